/*
 * Holds the grid as rows of text and computes from the text of the cells. The carta is loaded
 * first, since that clears the grid, then its stored portions, then the specials, which must stay
 * last because emptying their group cuts the grid from their heading to the end. Totals and shares
 * are only as fresh as the last Calcular_porcentajes, so it has to run after portions or rows
 * change and before the print rows are taken. A removed special stays in the list, flagged, and
 * the sums and the output pass over it.
 */
#include "rejilla_raciones.h"

#include "platform/formato.h"
#include "platform/nombres.h"

#include <QSet>

namespace control {

using plataforma::LeerNumero;
using plataforma::TextoNumero;

namespace {

const QString kCero = "0,00 %";

// Leaves the sheet key, the classification and the portions empty: later passes tell a heading
// from a dish by those empty cells.
FilaRacion cabeceraGrupo(const QString& nombre) {
    FilaRacion f;
    f.cabecera = true;
    f[Col_ficha] = nombre;
    return f;
}

// The "0" mark is what makes a row a special that can be ticked; carta dishes leave it empty. The
// group name goes into Col_clasif, used to match groups, and into Col_para, which is saved.
FilaRacion filaEspecial(const RejillaRaciones::Especial& e) {
    FilaRacion f;
    f[Col_marca] = "0";
    f[Col_id_menuficha] = "0";
    f[Col_id_ficha] = QString::number(e.idFicha);
    f[Col_ficha] = e.nombre;
    f[Col_clasif] = kPlatosDelDia;
    f[Col_raciones_S1] = textoRaciones(e.s1);
    f[Col_porc_S1] = kCero;
    f[Col_raciones_S2] = textoRaciones(e.s2);
    f[Col_porc_S2] = kCero;
    f[Col_para] = kPlatosDelDia;
    return f;
}

// A heading has no classification and so does not count, but a carta dish classified under this
// same name does, marked or not.
bool esDelDia(const FilaRacion& f) { return !f.quitada && plataforma::claveNombre(f[Col_clasif]) == kPlatosDelDia; }

}  // namespace

QString porcentaje(double valor, double suma) {
    // A zero sum is caught before the division, so a group without portions shows zero shares; 1
    // of 4 gives 25.
    if (valor == 0 || suma == 0) return kCero;
    return plataforma::textoValor(plataforma::TipoValor::Porcentaje, valor / suma * 100.0) + " %";
}

double leerPorcentaje(const QString& celda) {
    QString t = celda.trimmed();
    if (t.isEmpty()) return 0;
    // The last character is dropped without being looked at, so the cell must end in its sign:
    // "25,00 %" leaves "25,00", while a bare "12" would read as 1.
    t.chop(1);
    return LeerNumero(t.trimmed());
}

double leerRaciones(const QString& celda) { return celda.trimmed().isEmpty() ? 0.0 : LeerNumero(celda); }

QString textoRaciones(double valor) { return TextoNumero(plataforma::redondear(valor, 1)); }

// With "3" in the cell, an answer of 2 gives 5 in sum mode and 2 otherwise; an empty answer leaves
// 3 in sum mode and sets 0 otherwise.
QString nuevasRaciones(const QString& actual, const QString& respuesta, bool sumar) {
    const QString r = respuesta.trimmed();
    double v = 0;
    if (!r.isEmpty() && r != QString(plataforma::separadorDecimal()) && r != QString(plataforma::separadorMiles()))
        v = LeerNumero(r);
    if (sumar) v += leerRaciones(actual);
    return TextoNumero(v);
}

void RejillaRaciones::cargarComposicion(const QList<LineaCarta>& lineas) {
    filas_.clear();
    bool primera = true;
    QString anterior;
    for (const LineaCarta& l : lineas) {
        // The flag is needed because a first classification that is empty equals the initial
        // `anterior` and would get no heading. Classifications A, B, A give three headings.
        if (primera || l.clasif != anterior) filas_ << cabeceraGrupo(l.clasif.toUpper());
        primera = false;
        anterior = l.clasif;
        FilaRacion f;
        f[Col_id_menuficha] = QString::number(l.idMenuficha);
        f[Col_id_ficha] = QString::number(l.idFicha);
        f[Col_ficha] = l.nombre;
        f[Col_clasif] = l.clasif.toUpper();
        f[Col_raciones_S1] = "0";
        f[Col_porc_S1] = kCero;
        f[Col_raciones_S2] = "0";
        f[Col_porc_S2] = kCero;
        f[Col_para] = l.clasif;
        filas_ << f;
    }
}

void RejillaRaciones::ponerRaciones(const RacionesPorFicha& guardadas) {
    for (FilaRacion& f : filas_) {
        // Skips headings, and also dishes without a classification, which keep the portions they
        // have.
        if (f[Col_clasif].isEmpty()) continue;
        const auto r = guardadas.value({f[Col_id_ficha].toLongLong(), plataforma::claveNombre(f[Col_clasif])});
        f[Col_raciones_S1] = textoRaciones(r.first);
        f[Col_raciones_S2] = textoRaciones(r.second);
    }
}

// Adds its heading without looking for an existing one, so it is meant to be called once on a
// freshly loaded carta.
void RejillaRaciones::anadirEspecialesGuardados(const QList<Especial>& especiales) {
    if (especiales.isEmpty()) return;
    filas_ << cabeceraGrupo(kPlatosDelDia);
    for (const Especial& e : especiales) filas_ << filaEspecial(e);
}

bool RejillaRaciones::especialRepetido(qint64 idFicha) const {
    const QString buscado = QString::number(idFicha);
    // The mark must be present, so a carta dish under the same group name is no repeat; a removed
    // special is none either and can be added again.
    for (const FilaRacion& f : filas_)
        if (!f.quitada && !f[Col_marca].trimmed().isEmpty() && esDelDia(f) && f[Col_id_ficha].trimmed() == buscado)
            return true;
    return false;
}

int RejillaRaciones::anadirEspecial(const Especial& e, double totalPrevio) {
    int ultima = -1;
    for (int i = 0; i < filas_.size(); ++i)
        if (esDelDia(filas_[i])) ultima = i;
    FilaRacion f = filaEspecial(e);
    // Rounds as the portion cells do, so the total agrees with them: 10 before, plus 2.5 and 1,
    // gives 13.5.
    f[Col_total] = TextoNumero(totalPrevio + plataforma::redondear(e.s1, 1) + plataforma::redondear(e.s2, 1));
    f[Col_porc_total] = kCero;
    if (ultima < 0) {
        filas_ << cabeceraGrupo(kPlatosDelDia) << f;
        return int(filas_.size()) - 1;
    }
    filas_.insert(ultima + 1, f);
    return ultima + 1;
}

bool RejillaRaciones::alternarMarca(int fila) {
    if (fila < 0 || fila >= filas_.size()) return false;
    QString& m = filas_[fila][Col_marca];
    if (m == "0") m = "1";
    else if (m == "1") m = "0";
    else return false;
    return true;
}

int RejillaRaciones::numMarcadas() const {
    int n = 0;
    for (const FilaRacion& f : filas_)
        if (!f.quitada && f[Col_marca] == "1") ++n;
    return n;
}

int RejillaRaciones::quitarMarcadas(const std::function<bool(const QString&)>& confirmar) {
    int quitadas = 0, cabecera = -1;
    bool quedan = false;
    for (int i = 0; i < filas_.size(); ++i) {
        // Rows are only flagged in this loop, so the indexes stay valid; a special whose removal
        // is not confirmed stays ticked and keeps the group alive.
        FilaRacion& f = filas_[i];
        if (!f.quitada && f[Col_marca] == "1" && confirmar(f[Col_ficha].toUpper())) {
            f.quitada = true;
            ++quitadas;
        }
        if (f[Col_ficha] == kPlatosDelDia && f.cabecera) cabecera = i;
        if (f[Col_clasif] == kPlatosDelDia && !f.quitada) quedan = true;
    }
    // Erases everything from the heading down, flagged rows included, which is right only while
    // the specials are the last group.
    if (!quedan && cabecera >= 0) filas_.erase(filas_.begin() + cabecera, filas_.end());
    return quitadas;
}

void RejillaRaciones::Calcular_porcentajes(const RacionesPorFicha& anteriores) {
    // Running totals of the shown dishes.
    for (FilaRacion& f : filas_) {
        if (f.quitada || f[Col_id_ficha].isEmpty()) continue;
        const auto prev = anteriores.value({f[Col_id_ficha].toLongLong(), plataforma::claveNombre(f[Col_clasif])});
        // `anteriores` must leave out the control on screen, or its portions would count twice.
        // With 4 and 6 before and 2 and 3 on screen the total is 15.
        const double total = (prev.second + leerRaciones(f[Col_raciones_S2])) +
                             (prev.first + leerRaciones(f[Col_raciones_S1]));
        f[Col_total] = TextoNumero(total);
    }
    // Shares within each group: a group is every shown dish whose classification (capitals)
    // is the name a row of the grid carries; its sums are taken over all of them.
    QSet<QString> grupos;
    for (const FilaRacion& f : filas_) grupos.insert(plataforma::claveNombre(f[Col_ficha]));
    struct Sumas {
        double s1 = 0, s2 = 0, t = 0;
    };
    // Sums are complete before a share is written, hence two passes; `t` reads the totals set by
    // the first loop. Blocks of one classification standing apart share one sum: 6 and 2 portions
    // give 75 and 25.
    QHash<QString, Sumas> sumas;
    for (const FilaRacion& f : filas_) {
        if (f.quitada) continue;
        const QString g = plataforma::claveNombre(f[Col_clasif]);
        if (!grupos.contains(g)) continue;
        Sumas& s = sumas[g];
        s.s1 += leerRaciones(f[Col_raciones_S1]);
        s.s2 += leerRaciones(f[Col_raciones_S2]);
        s.t += leerRaciones(f[Col_total]);
    }
    for (FilaRacion& f : filas_) {
        if (f.quitada) continue;
        const QString g = plataforma::claveNombre(f[Col_clasif]);
        if (!grupos.contains(g)) continue;
        const Sumas& s = sumas[g];
        f[Col_porc_S1] = porcentaje(leerRaciones(f[Col_raciones_S1]), s.s1);
        f[Col_porc_S2] = porcentaje(leerRaciones(f[Col_raciones_S2]), s.s2);
        f[Col_porc_total] = porcentaje(leerRaciones(f[Col_total]), s.t);
    }
}

QPair<double, double> RejillaRaciones::totalesServicio() const {
    double s1 = 0, s2 = 0;
    for (const FilaRacion& f : filas_) {
        if (f.quitada) continue;
        if (!f[Col_raciones_S1].isEmpty()) s1 += LeerNumero(f[Col_raciones_S1]);
        if (!f[Col_raciones_S2].isEmpty()) s2 += LeerNumero(f[Col_raciones_S2]);
    }
    return {s1, s2};
}

QList<LineaGuardada> RejillaRaciones::lineasGuardar() const {
    QList<LineaGuardada> r;
    for (const FilaRacion& f : filas_) {
        // An empty first-service cell marks a heading; a blank name marks a dish whose sheet is
        // gone, and its portions are not stored.
        if (f.quitada || f[Col_raciones_S1].isEmpty() || f[Col_ficha].trimmed().isEmpty()) continue;
        r << LineaGuardada{f[Col_id_ficha].toLongLong(), leerRaciones(f[Col_raciones_S1]),
                           leerRaciones(f[Col_raciones_S2]), f[Col_para], f[Col_ficha]};
    }
    return r;
}

QList<FilaImpresion> RejillaRaciones::filasImpresion() const {
    QList<FilaImpresion> r;
    int ordenPara = 0, ordenFicha = 0;
    QString grupo;
    for (const FilaRacion& f : filas_) {
        if (f.quitada) continue;
        ++ordenFicha;
        // An empty sheet key means a heading, which opens a group and restarts the inner count:
        // two dishes, a heading and one more dish are numbered (1,1), (1,2), (2,1).
        if (f[Col_id_ficha].isEmpty()) {
            grupo = f[Col_ficha];
            ordenFicha = 0;
            ++ordenPara;
            continue;
        }
        if (f[Col_ficha].trimmed().isEmpty()) continue;  // a sheet that no longer exists keeps its place
        FilaImpresion p;
        p.idFicha = f[Col_id_ficha].toLongLong();
        p.ficha = f[Col_ficha];
        p.clasificacion = grupo;
        p.s1 = leerRaciones(f[Col_raciones_S1]);
        p.porcS1 = leerPorcentaje(f[Col_porc_S1]);
        p.s2 = leerRaciones(f[Col_raciones_S2]);
        p.porcS2 = leerPorcentaje(f[Col_porc_S2]);
        p.total = leerRaciones(f[Col_total]);
        p.porcTotal = leerPorcentaje(f[Col_porc_total]);
        p.ordenPara = ordenPara;
        p.ordenFicha = ordenFicha;
        r << p;
    }
    return r;
}

}  // namespace control
