/*
 * Asks the user, prompt by prompt, for the waste of a yield test or for one of its applications,
 * and writes the answers to the CosteoTest model in memory. Each numeric prompt repeats until its
 * answer is within its limit, and its figure feeds the default or the limit of later ones. Answers
 * stay in local variables until the last numbered prompt has been accepted, so stopping earlier
 * leaves the waste and application rows as they were. Once an application row is written, a
 * further question may follow about product left over after dividing it into portions.
 */
#include "asistentes_rendimiento.h"

#include "platform/dialogo.h"
#include "platform/formato.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

namespace rendimiento {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;
using plataforma::Respuesta;

namespace {

// Tells whether an answer ends the assistant: cancelled, a single bar, or blank. A quantity of
// zero therefore has to be given as a figure, not by clearing the box.
bool detiene(const Respuesta& r) { return r.cancelada || r.texto == "|" || r.texto.trimmed().isEmpty(); }

// An amount of the waste edit or of an application: an answer made of one separator alone is 0.
Respuesta importe(const QString& titulo, const QString& pregunta, plataforma::TipoValor tipo, const QString& defecto) {
    // The quantity, percentage and cost prompts all pass through here, so they open at the same
    // shared position and treat a lone separator alike. The answer comes back as text, which the
    // callers convert with `leerRespuesta`.
    return shell::Preguntar_Importe(titulo, pregunta, tipo, plataforma::SeparadorSolo::EsCero, defecto,
                                    shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0);
}

// The default of the unit-cost prompt, taken from a unit-cost cell: its figure with its sub-cent
// digits ("0,00" when empty), so that accepting it keeps the cost the cell shows.
QString defectoImporte(const CosteoTest& m, int fila, int columna) {
    return plataforma::textoValor(plataforma::TipoValor::PrecioCompra,
                                  m.vacia(fila, columna) ? 0.0 : m.importeEn(fila, columna));
}

}  // namespace

// Returns true only after `aplicarMerma` has run; on false the model has not been changed.
bool Modificar_merma(CosteoTest& m) {
    const QString titulo = "Modificar mermas del Producto";
    const double g = m.bruto();
    // The gross quantity is the divisor of the percentage proposed in step 2, so zero has to stop
    // here.
    if (g == 0) {
        MsgBox("Para poder modificar las mermas del producto, debe seleccionar previamente el producto e indicar la "
               "cantidad de producto de la cual se parte.",
               Icono::Exclamacion, Botones::Aceptar, titulo);
        return false;
    }
    const QString defecto1 = textoCantidad(m.vacia(kFilaMermas, 3) ? 0.0 : m.cantidadEn(kFilaMermas, 3));
    double merma = 0;
    for (;;) {
        const Respuesta r = importe("Paso 1/2 - " + titulo,
                                    "A continuación, indique la cantidad correspondiente a mermas del producto "
                                    "(expresada en " + m.unidad + "):",
                                    plataforma::TipoValor::Peso, defecto1);
        if (detiene(r)) return false;
        merma = leerRespuesta(r.texto);
        if (merma <= g) break;
        MsgBox("La cantidad que desea destinar a mermas no puede ser superior a " + textoDosDecimales(g) +
                   "\n\nNota: La cantidad debe ir indicada en " + m.unidad,
               Icono::Exclamacion, Botones::Aceptar, titulo);
    }
    // The share the quantity represents, kept as two-decimal text because the answer is later
    // compared with it in that form. With a gross quantity of 12 and a waste of 1.5 it proposes
    // 12.5 %.
    const QString defecto2 = textoDosDecimales(merma / g * 100);
    double porcentaje = 0;
    QString respuesta2;
    for (;;) {
        const Respuesta r = importe("Paso 2/2 - " + titulo,
                                    "A continuación, indique el porcentaje del producto correspondiente a mermas:",
                                    plataforma::TipoValor::Porcentaje, defecto2);
        if (detiene(r)) return false;
        respuesta2 = r.texto.trimmed();
        porcentaje = leerRespuesta(respuesta2);
        // This limit also covers a quantity recalculated from the percentage: at most 100 % of the
        // gross quantity cannot exceed it, so the quantity needs no second check.
        if (porcentaje <= 100) break;
        MsgBox("El porcentaje que desea destinar a mermas no puede ser superior al 100 %.", Icono::Exclamacion,
               Botones::Aceptar, titulo);
    }
    // A percentage other than the one proposed sets the quantity; the proposal keeps step 1's.
    if (textoDosDecimales(porcentaje) != defecto2) merma = g * porcentaje / 100;
    m.aplicarMerma(merma, porcentaje);
    return true;
}

// A negative `filaEditada` adds an application; otherwise it is the model row to change. `Escrita`
// means the row was written, `SinFila` that a new application came out with no quantity and got no
// row, and `Detenida` that the assistant ended without touching the application rows.
FinAplicacion asistenteAplicacion(CosteoTest& m, const QString& producto, int filaEditada) {
    const bool edicion = filaEditada >= 0;
    const QString tarea = edicion ? "Modificar aplicación" : "Añadir nueva aplicación";
    auto titulo = [&tarea](int paso) { return QString("Paso %1/5 - ").arg(paso) + tarea; };

    // Precondition: a product and a gross quantity.
    if (m.cantidad.trimmed().isEmpty()) {
        // A blank quantity is turned into a written zero, which stays in the model even though the
        // check below then stops the assistant.
        m.cantidad = "0" + QString(plataforma::separadorDecimal()) + "00";
        m.cambiarCantidad();
    }
    const double g = m.bruto();
    // Besides asking for a product, this keeps zero away from the divisions by `g` that follow.
    if (producto.trimmed().isEmpty() || g == 0) {
        MsgBox(edicion ? "Para poder modificar una aplicación del producto, debe seleccionar previamente el producto e "
                         "indicar la cantidad de producto de la cual se parte."
                       : "Para poder añadir una nueva aplicación del producto, debe seleccionar previamente el "
                         "producto e indicar la cantidad de producto de la cual se parte.",
               Icono::Exclamacion, Botones::Aceptar, tarea);
        return FinAplicacion::Detenida;
    }

    const double neto = m.vacia(kFilaNeto, 3) ? 0.0 : m.cantidadEn(kFilaNeto, 3);
    // Rounded through the same two-decimal text as the percentage proposed in step 3, so that
    // accepting the proposal is not refused. With a net quantity of 2 out of 3, both are 66.67;
    // against an unrounded limit of 66.666... the proposal would be too high.
    const double np = plataforma::LeerNumero(textoDosDecimales(100 * neto / g));
    // Starts from the net quantity and takes off the other applications. The edited row is
    // skipped, so its own quantity stays available to it: with 10 net, other rows of 4 and 3 and
    // an edited row of 2, the free quantity is 3.
    double libre = neto;
    for (int f = kPrimeraAplicacion; f < m.filas(); ++f)
        if (f != filaEditada && !m.vacia(f, 3)) libre -= m.cantidadEn(f, 3);
    // Quantities have three decimals: the free quantity is offered with them (0,542, not 0,540).
    const QString textoLibre = textoCantidad(libre);
    // The limit is read back from the text offered, so the two agree. Otherwise a free 0.5426,
    // offered as 0.543, would be refused when accepted.
    libre = plataforma::LeerNumero(textoLibre);

    // 1: the name.
    const Respuesta r1 = shell::Preguntar_Texto(titulo(1), "A continuación, indique la aplicación del producto:", 50,
                                                QString(), edicion ? m.celda(filaEditada, 2) : QString(),
                                                shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0);
    if (detiene(r1)) return FinAplicacion::Detenida;
    // Upper case here matches `mostrarAplicaciones`, which shows stored names in upper case.
    const QString nombre = r1.texto.toUpper();

    // 2: the quantity, at most what the other applications leave. Its default is one the prompt
    // takes: the edited row's own quantity while it fits, else the free quantity; none when the
    // applications already take more than the net quantity (every answer is refused then, and the
    // empty answer stops).
    QString defecto2 = libre < 0 ? QString() : textoLibre;
    if (edicion && m.cantidadEn(filaEditada, 3) <= libre) defecto2 = textoCantidad(m.cantidadEn(filaEditada, 3));
    double q2 = 0;
    for (;;) {
        const Respuesta r = importe(titulo(2),
                                    "A continuación, indique la cantidad del producto (expresada en " + m.unidad +
                                        ") a destinar a la aplicación '" + nombre +
                                        "' :\n\n[ Nota: Si desea que la cantidad se calcule en base a un porcentaje, "
                                        "pulse directamente Aceptar ]",
                                    plataforma::TipoValor::Peso, defecto2);
        if (detiene(r)) return FinAplicacion::Detenida;
        q2 = leerRespuesta(r.texto);
        if (q2 <= libre) break;
        MsgBox("La cantidad que desea destinar a la aplicación '" + nombre + "' no puede ser superior a " +
                   textoCantidad(libre) + "\n\nNota: La cantidad debe ir indicada en " + m.unidad,
               Icono::Exclamacion, Botones::Aceptar, tarea);
    }

    // 3: the percentage, at most the net percentage; another percentage sets the quantity.
    const QString p = textoDosDecimales(q2 / g * 100);
    double pc = 0;
    for (;;) {
        const Respuesta r = importe(titulo(3),
                                    "A continuación, indique el porcentaje del producto a destinar a la aplicación '" +
                                        nombre +
                                        "' :\n\n[ Nota: Si desea mantener la cantidad indicada anteriormente, pulse "
                                        "directamente Aceptar ]",
                                    plataforma::TipoValor::Porcentaje, p);
        if (detiene(r)) return FinAplicacion::Detenida;
        pc = leerRespuesta(r.texto);
        if (pc <= np) break;
        MsgBox("El porcentaje que desea destinar a la aplicación '" + nombre + "' no puede ser superior a " +
                   textoDosDecimales(np),
               Icono::Exclamacion, Botones::Aceptar, tarea);
    }
    // The comparison is made on the two-decimal text, so accepting the proposal keeps the exact
    // quantity. With a gross quantity of 3 and 1 entered, the proposal is 33.33: accepting it
    // keeps 1 rather than 0.9999, while answering 50 gives 1.5.
    double q = textoDosDecimales(pc) != p ? g * pc / 100 : q2;

    // 4: the unit cost.
    const Respuesta r4 = importe(titulo(4), "A continuación, indique el precio unitario de la aplicación '" + nombre + "' :",
                                 plataforma::TipoValor::PrecioCompra,
                                 edicion ? defectoImporte(m, filaEditada, 5) : defectoImporte(m, kFilaNeto, 5));
    // The default came from column 5: the row's own unit cost when editing, that of the net row
    // for a new application.
    if (detiene(r4)) return FinAplicacion::Detenida;
    const double u = leerRespuesta(r4.texto);

    // 5: the portion weight (0: no portions); a weight that makes more portions than can be
    // stored is asked again.
    double peso = 0;
    for (;;) {
        const Respuesta r = importe(titulo(5),
                                    "A continuación, indique el peso de cada una de las raciones que quiere obtener de "
                                    "la aplicación '" + nombre + "' :\n\n[ Nota: El peso debe ir expresado en la "
                                    "unidad de medida '" + m.unidad + "' ]",
                                    // Grams of a kilogram: three decimals, adding as editing
                                    // (two would turn a 5 g portion into 0,01 kg).
                                    plataforma::TipoValor::Peso,
                                    edicion ? numeroPlano(m.vacia(filaEditada, 7) ? 0.0 : m.cantidadEn(filaEditada, 7))
                                            : QString());
        // `detiene` is not used here because a blank answer is valid: a new application is offered
        // an empty box, and accepting it means no portions.
        if (r.cancelada || r.texto == "|") return FinAplicacion::Detenida;
        peso = leerRespuesta(r.texto);
        // The order of the tests matters: portions are counted only when both weight and quantity
        // are above zero. A quantity of 40 at 0.001 per portion would make 40,000, so the weight
        // is asked again.
        if (peso <= 0 || q <= 0 || CosteoTest::racionesEnteras(q, peso) <= kMaximoRaciones) break;
        MsgBox("Con ese peso por ración saldrían " + numeroPlano(double(CosteoTest::racionesEnteras(q, peso))) +
                   " raciones, y el número de raciones de una aplicación no puede ser superior a 32.767.\n\n"
                   "Indique un peso por ración mayor.",
               Icono::Exclamacion, Botones::Aceptar, tarea);
    }
    // Checked before a row is appended, so a new application without quantity leaves no empty row.
    // When editing, the row keeps its earlier figures.
    if (q <= 0) return edicion ? FinAplicacion::Detenida : FinAplicacion::SinFila;

    // The row.
    const int fila = edicion ? filaEditada : m.anadirAplicacion();
    // Only the choice to subtract the leftover goes round again; every other outcome leaves after
    // one pass. With a quantity of 1 and portions of 0.3 there are 3 portions and 0.1 left over:
    // subtracting rewrites the row with 0.9, raising makes 3 portions of 0.333, and lowering makes
    // 4 of 0.25.
    for (;;) {
        m.escribirAplicacion(fila, nombre, q, pc, u);
        if (peso <= 0) break;
        const qint64 n = m.escribirRaciones(fila, q, peso, u);
        // Rounding to nine decimals removes floating-point residue, which could otherwise pass for
        // a leftover when the portions fit exactly.
        const double sobra = plataforma::redondear(q - peso * double(n), 9);
        if (sobra <= 0) break;
        const QString textoSobra = textoCantidad(sobra);
        // A leftover that shows as zero, such as 0.0004, is ignored. Subtracting its displayed
        // figure would change nothing, and the same question would come back on every pass.
        if (plataforma::LeerNumero(textoSobra) == 0) break;
        const Respuesta r = shell::Preguntar_ListBox(
            tarea,
            "Teniendo en cuenta el peso destinado a esta aplicación (" + textoCantidad(q) + " " + m.unidad +
                ") y el peso de cada ración (" + textoCantidad(peso) + " " + m.unidad + "), sobran " + textoSobra +
                " " + m.unidad + ".\n\n¿Qué desea hacer al respecto?:",
            QString(), 0, 0, 0, 8250, {kRestarSobrante, kAlzaSobrante, kBajaSobrante});
        if (r.cancelada || r.texto == kRestarSobrante) {
            // Cancelling this question does not undo the application: the row stays as just
            // written, leftover included, and the result is still `Escrita`.
            if (r.cancelada) break;
            q -= plataforma::LeerNumero(textoSobra);
            continue;  // written again with the new quantity; the percentage stays
        }
        if (r.texto == kAlzaSobrante || r.texto == kBajaSobrante) {
            // When one portion weighs more than the whole quantity `n` is 0; the minimum of 1
            // avoids a division by zero and makes a single portion of everything.
            const qint64 raciones = r.texto == kAlzaSobrante ? std::max<qint64>(n, 1) : n + 1;
            m.poner(fila, 7, textoCantidad(q / double(raciones)));
            m.poner(fila, 8, textoRaciones(raciones));
            // Called after the new weight and count are in their cells, as when a stored
            // application is loaded, so that the cost per portion follows them.
            m.costearRacion(fila);
        }
        break;
    }
    return FinAplicacion::Escrita;
}

// Builds its text from the same constants that `asistenteAplicacion` offers and compares, so the
// names explained match the choices in the list.
void explicarAjusteSobrantes() {
    MsgBox("En función de la cantidad destinada a una determinada aplicación y del peso medio de cada una de las "
           "raciones, es posible que sobre parte del producto. Para corregir la desviación que produciría dicho "
           "sobrante, es posible realizar las siguientes operaciones:\n\n"
           "* " + kRestarSobrante + ": Se restará el sobrante de la cantidad inicial que se haya destinado a la "
           "aplicación, de forma que no sobre nada.\n\n"
           "* " + kAlzaSobrante + ": La aplicación incrementará automáticamente el peso medio de cada ración para "
           "repartir el sobrante entre las distintas raciones.\n\n"
           "* " + kBajaSobrante + ": La aplicación reducirá automáticamente el peso medio de cada ración, de forma "
           "que con el sobrante anterior y con la nueva diferencia, haya suficiente para generar una nueva ración.",
           Icono::Informacion, Botones::Aceptar, "Ajuste de sobrantes");
}

}  // namespace rendimiento
