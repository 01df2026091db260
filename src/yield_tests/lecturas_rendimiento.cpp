/*
 * Turns the costing grid of a yield test into Spanish prose. interpretar walks the application
 * rows once, separating the chosen application's figures from the cost of the others, derives the
 * unit costs of the second and third readings and writes the texts into a Lecturas. textoCompleto
 * then joins those texts under their headings, while textoTecnicas depends on no test at all. The
 * model is read and never changed here.
 */
#include "lecturas_rendimiento.h"

namespace rendimiento {

// Rows with a blank name are left out; a name found on two rows is listed twice.
QStringList nombresAplicaciones(const CosteoTest& m) {
    QStringList r;
    for (int f = kPrimeraAplicacion; f < m.filas(); ++f)
        if (!m.celda(f, 2).isEmpty()) r << m.celda(f, 2);
    return r;
}

// A is matched against the name cell exactly, so it has to be a name as nombresAplicaciones
// returns it. With no match q stays 0 and the second and third unit costs become kSinValor.
Lecturas interpretar(const CosteoTest& m, const QString& A, const QString& P) {
    const QString& U = m.unidad;
    const QString& S = m.simbolo;
    const QString PR = m.precio;
    // G is the gross quantity and W the waste; Cu and Ct are the unit cost and the total cost of
    // the net row.
    const double G = m.bruto();
    const double W = m.cantidadEn(kFilaMermas, 3);
    const double Cu = m.importeEn(kFilaNeto, 5);
    const double Ct = m.importeEn(kFilaNeto, 6);

    // n starts at 1, not 0, so that dividing by the servings has a meaning before any row has
    // given a number.
    double q = 0, u = 0, t = 0, n = 1, p = 0, O = 0;
    QString L;
    QStringList otras;
    for (int f = kPrimeraAplicacion; f < m.filas(); ++f) {
        const QString nombre = m.celda(f, 2);
        if (nombre == A) {
            q = m.cantidadEn(f, 3);
            u = m.importeEn(f, 5);
            t = m.importeEn(f, 6);
            // A blank servings cell counts as one serving, and a blank cost per serving then takes
            // the application's whole cost t, so the sentence on servings still reads.
            n = m.vacia(f, 8) ? 1 : m.cantidadEn(f, 8);
            p = m.vacia(f, 9) ? t : m.importeEn(f, 9);
            // L gathers the breakdown in row order, the first piece opening the bracket:
            // quantities printed as 2 and 1 give "(2 kg para A + 1 kg para B)" once the bracket is
            // closed after the loop.
            L += (L.isEmpty() ? " (" : " + ") + numeroPlano(q) + " " + U + " para " + A;
        } else if (!nombre.isEmpty()) {
            otras << nombre;
            L += (L.isEmpty() ? "(" : " + ") + numeroPlano(m.cantidadEn(f, 3)) + " " + U + " para " + nombre;
            // O adds up the cost of the other applications; a row whose cost cell is blank adds
            // nothing.
            if (!m.vacia(f, 6)) O += m.importeEn(f, 6);
        }
    }
    L += ")";
    // N is set in the middle of a sentence, so it brings its own punctuation: others B and C give
    // " (B, C, ...), ", and no others leave just a comma.
    const QString N = otras.isEmpty() ? QString(", ") : " (" + otras.join(", ") + ", ...), ";

    Lecturas l;
    // With Ct = 20, O = 5, q = 3 and n = 4, k2 is 20 / 3 = 6.67, r2 is 20 / 4 = 5 and k3 is (20 -
    // 5) / 3 = 5. Each divisor is tested first, so a zero quantity shows the dash and no division
    // takes place.
    l.k2 = q == 0 ? kSinValor : textoDosDecimales(Ct / q);
    l.r2 = n == 0 ? kSinValor : textoDosDecimales(Ct / n);
    l.k3 = q == 0 ? kSinValor : textoDosDecimales((Ct - O) / q);
    // Formatted once, because the same figures return in several texts and must read alike in
    // them.
    const QString sq = numeroPlano(q), sCt = numeroPlano(Ct), sD = numeroPlano(G - W);
    const QString su = textoDosDecimales(u), sp = textoDosDecimales(p);

    l.introduccion = "Se parte de " + numeroPlano(G) + " " + U + " de " + P +
                     ", cuyo precio medio en el mercado es de " + PR + " / " + U +
                     ".\n\nSi a esa cantidad de partida se le quitan las mermas, quedan " + sD + " " + U +
                     " de producto aprovechable. Dado que las mermas no proporcionan beneficio alguno, el coste de "
                     "éstas repercute sobre el resto del producto, de forma que el nuevo coste del producto es de " +
                     numeroPlano(Cu) + " " + S + " / " + U + ".";
    // First reading: the unit cost u and the serving cost p are the grid's own, with no new
    // calculation.
    l.lectura1 = "Suponiendo que a pesar de comprar el producto para hacer " + A +
                 " se puede aprovechar para hacer otras aplicaciones " + N +
                 "cada una de éstas llevaría asociado el coste del producto correspondiente, de forma que aunque se "
                 "esté pagando " + sCt + " " + S + " por " + sq + " " + U + " de " + A +
                 " , el caso es que este precio no lo asumiría únicamente esa aplicación, sino que se vería repartido "
                 "entre los distintos usos que se le diese al producto de forma que en realidad el coste unitario "
                 "sería " + su + " " + S + " / " + U + L + ". Dado que para hacer " + A +
                 " únicamente se destinan " + sq + " " + U + " del producto, el coste de éste sería " +
                 numeroPlano(t) + " " + S + "; si de esa cantidad saliesen " + numeroPlano(n) +
                 " raciones, el coste de cada una de ellas sería de " + sp + " " + S +
                 " / ración. Coste unitario para la aplicación seleccionada => " + su + " " + S + " / " + U;
    // Second reading: the whole net cost Ct falls on the quantity q, hence k2 and r2 instead of u
    // and p.
    l.lectura2 = "Suponiendo que únicamente se compra el producto para hacer " + A + ", resulta que de los " +
                 numeroPlano(G) + " " + U + " iniciales únicamente se podrían aprovechar para este propósito " + sq +
                 " " + U + ", de forma que en realidad se estaría pagando " + sCt + " " + S + " por " + sq + " " + U +
                 " de producto, por lo que el nuevo coste unitario sería " + l.k2 + " " + S + " / " + U +
                 ". Si de esa cantidad saliesen " + numeroPlano(n) +
                 " raciones, el coste de cada una de ellas sería de " + l.r2 + " " + S +
                 " / ración. Coste unitario para la aplicación seleccionada => " + l.k2 + " " + S + " / " + U;
    // Third reading: the others keep their cost O and the chosen application carries what is left
    // of Ct, which gives k3.
    l.lectura3 = "Suponiendo que a pesar de comprar el producto para hacer " + A +
                 " se puede aprovechar para hacer otras aplicaciones " + N +
                 "cada una de éstas llevaría asociado un coste. A las demás aplicaciones " + N +
                 "en vez de asociarlas el mismo coste unitario que a la aplicación principal (" + A +
                 "), se las asociará el precio que en ese momento marque el mercado para cada una de ellas. En este "
                 "sentido, la oportunidad de poder obtener más aplicaciones del producto que la deseada inicialmente (" +
                 A + ") puede generar cierto beneficio, el cual repercute directamente sobre ésta, minorando su coste. "
                 "Dado que se está pagando " + sCt + " " + S + " por " + sD + " " + U + " de " + P +
                 ", y teniendo en cuenta el coste de las demás aplicaciones (" + textoDosDecimales(O) + " " + S +
                 "), la aplicación " + A + " asumirá el resto del coste, lo que supone un coste unitario de " + l.k3 +
                 " " + S + " / " + U + ". Coste unitario para la aplicación seleccionada => " + l.k3 + " " + S +
                 " / " + U;
    return l;
}

QString textoCompleto(const Lecturas& l) {
    return l.introduccion + "\n\na) " + kTituloLectura1 + ":\n\n" + l.lectura1 + "\n\nb) " + kTituloLectura2 +
           ":\n\n" + l.lectura2 + "\n\nc) " + kTituloLectura3 + ":\n\n" + l.lectura3;
}

QString textoTecnicas() {
    return "1.- A la hora de dar de alta las distintas aplicaciones del producto, los cálculos que aparecen en la parte "
           "de 'aplicaciones del producto' en la tabla se realizan teniendo en cuenta que el coste total del "
           "producto se reparte entre todas las aplicaciones que se le dan al producto, independientemente de que "
           "la aplicación principal o el objetivo buscado sea únicamente una de ellas.\n\n"
           "2.- Otra forma de realizar un test de rendimiento es basándose en la idea de que únicamente hay una "
           "aplicación principal para la cual se compra el producto, y que el resto de aplicaciones son "
           "secundarias, asumiendo todo el coste del producto la aplicación buscada.\n\n"
           "3.- Una tercera forma de realizar un test de rendimiento es basándose en la idea de que a pesar de que "
           "haya una aplicación principal, es posible que las otras aplicaciones hagan más rentable la producción "
           "de ésta, dado que al adquirir el producto entero permite generar una serie de aplicaciones extras que de "
           "comprar en el mercado saldrían más caras, de forma que hay un gasto menor y ésto repercute en un "
           "beneficio indirecto sobre la aplicación principal.";
}

}  // namespace rendimiento
