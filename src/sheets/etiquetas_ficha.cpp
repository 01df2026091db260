/*
 * Turns the products picked from a sheet into rows of labels and a print job for them.
 * Imprimir_etiquetas drives the run: the product picker leaves its choice in shell globals,
 * preguntarEtiquetas asks the remaining questions and builds every row in memory,
 * escribirEtiquetas stores the rows, and trabajoEtiquetas names the layout. The database is
 * written only after the last answer, so giving up earlier leaves the previous rows in place. The
 * job carries no rows itself, so they must be stored before it is launched.
 */
#include "etiquetas_ficha.h"

#include "impresion_fichas.h"
#include "platform/errores.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/preguntar_item.h"

#include <QFileInfo>
#include <cmath>

namespace fichas {

namespace {

// A count as the amount prompt gives it ("1.500": thousands grouped); "" counts as 0.
qint64 leerCantidad(const QString& texto) {
    // Text that is no number, zero and negatives all give 0, so callers never get a negative
    // count. Fractions go to the nearest whole number, with halves to the even one under the
    // default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double v = plataforma::LeerNumero(t, &ok);
    if (!ok || v <= 0) return 0;
    return qint64(std::nearbyint(v));
}

}  // namespace

// Any text other than "3 x 8" counts as 14, the same fallback trabajoEtiquetas uses; the two must
// agree, or the page cap and the blank-label check would be worked out for another layout.
int etiquetasPorHoja(const QString& formato) { return formato == "3 x 8" ? 24 : 14; }

std::optional<PedidoEtiquetas> preguntarEtiquetas(const QStringList& productos, const QString& nombreFicha,
                                                  const QString& rutaFoto, bool blancasMenosDeUnaHoja) {
    const plataforma::Respuesta hoja = shell::Preguntar_ListBox("Paso 2/5 - Imprimir etiquetas",
                                                                "Seleccione el formato de las etiquetas:", "2 x 7",
                                                                shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0,
                                                                {"2 x 7", "3 x 8"});
    if (hoja.sinRespuesta() || hoja.texto.isEmpty()) return std::nullopt;
    PedidoEtiquetas p;
    p.formato = hoja.texto;
    const int porHoja = etiquetasPorHoja(p.formato);
    // The cap depends on the format: 100 pages hold 1400 labels on "2 x 7" and 2400 on "3 x 8".
    const qint64 maximo = qint64(kMaxPaginasEtiquetas) * porHoja;
    const QFileInfo foto(rutaFoto);
    // Checked once and shared by every row, blank ones included; a folder or a path that no longer
    // exists gives a null.
    const QVariant path = !rutaFoto.trimmed().isEmpty() && foto.exists() && foto.isFile() ? QVariant(rutaFoto) : QVariant();
    qint64 total = 0;
    // Keeps a running total over blanks and products, and must be called before the rows are
    // appended so that an oversized count never fills the list. On "2 x 7", 10 blanks plus 1390
    // labels just fit; one more label ends the wizard.
    auto demasiadas = [&](qint64 n) {
        total += n;
        if (total <= maximo) return false;
        plataforma::MsgBox(QString("Son demasiadas etiquetas: en una impresión caben como máximo %1 etiquetas (%2 "
                                   "páginas). Indique una cantidad menor.")
                               .arg(plataforma::textoValor(plataforma::TipoValor::Entero, double(maximo)))
                               .arg(kMaxPaginasEtiquetas),
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Imprimir etiquetas");
        return true;
    };

    qint64 b = 0;
    for (;;) {
        const plataforma::Respuesta blancas = shell::Preguntar_Importe(
            "Paso 3/5 - Imprimir etiquetas",
            "Indique la cantidad de etiquetas que desea dejar sin imprimir; empiece a contar de izquierda a derecha y "
            "de arriba a abajo:",
            plataforma::TipoValor::Entero, "0");
        if (blancas.sinRespuesta()) return std::nullopt;
        // An unreadable answer becomes 0 and so leaves the loop with no blanks. With the flag set
        // on "2 x 7", 13 is accepted and 14 is asked again.
        b = leerCantidad(blancas.texto);
        // Blank labels fill the start of the first sheet only: a whole sheet or more is asked again.
        if (!blancasMenosDeUnaHoja || b < porHoja) break;
        plataforma::MsgBox(QString("Las etiquetas que se dejan sin imprimir deben ser menos de las que caben en una "
                                   "hoja (%1 en el formato %2). Indique una cantidad menor.")
                               .arg(porHoja)
                               .arg(p.formato),
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Imprimir etiquetas");
    }
    if (demasiadas(b)) return std::nullopt;
    // Blank rows go in first because the rows are stored in list order; they still carry the
    // sheet's name and photo path, and only the product text is empty.
    for (qint64 i = 0; i < b; ++i) p.filas.append({QString(""), nombreFicha, path});

    for (const QString& producto : productos) {
        const plataforma::Respuesta cantidad = shell::Preguntar_Importe(
            "Paso 4/5 - Imprimir etiquetas",
            "Indique la cantidad de etiquetas a imprimir del producto '" + producto + "':",
            plataforma::TipoValor::Entero, "1");
        if (cantidad.sinRespuesta()) return std::nullopt;
        const qint64 n = leerCantidad(cantidad.texto);
        const plataforma::Respuesta texto = shell::Preguntar_Texto(
            "Paso 5/5 - Imprimir etiquetas",
            "Indique el texto que quiere poner en la etiqueta para el producto '" + producto + "':", 255, QString(),
            producto);
        if (texto.sinRespuesta()) return std::nullopt;
        if (texto.texto.isEmpty()) continue;  // an empty text skips the product
        // Counted only once the text is known, so a product skipped by an empty text uses up none
        // of the cap. A count of 0 passes and adds no rows.
        if (demasiadas(n)) return std::nullopt;
        for (qint64 i = 0; i < n; ++i) p.filas.append({texto.texto, nombreFicha, path});
    }
    return p;
}

void escribirEtiquetas(plataforma::ConexionBD& bd, const QList<FilaEtiqueta>& filas) {
    plataforma::Transaccion t(bd);
    // Clears the whole table, whichever sheet filled it, so it holds the rows of one print at a
    // time.
    bd.ejecutar("DELETE FROM ETIQUETAS");
    for (const FilaEtiqueta& f : filas)
        bd.ejecutar("INSERT INTO ETIQUETAS (Producto, Ficha_Produccion, Path) VALUES (?, ?, ?)",
                    {f.producto, f.ficha, f.path});
    t.confirmar();
}

informes::TrabajoImpresion trabajoEtiquetas(const QString& formato) {
    const bool tres = formato == "3 x 8";
    return informes::TrabajoImpresion(tres ? "Dsr_Ficha_produccion_Etiquetas_3x8" : "Dsr_Ficha_produccion_Etiquetas_2x7",
                                      tres ? "Imprimir etiquetas - 3 x 8" : "Imprimir etiquetas - 2 x 7");
}

std::optional<informes::TrabajoImpresion> Imprimir_etiquetas(qint64 idFicha, const QString& nombreFicha,
                                                             const QString& rutaFoto, bool blancasMenosDeUnaHoja,
                                                             const JuegoTablasFicha& juego) {
    // Reset before the picker runs, so that a count left by an earlier run cannot be taken for a
    // new choice; a count still at 0 afterwards ends the wizard.
    shell::Num_productos_etiquetas = 0;
    try {
        Preguntar_productos(idFicha, "Seleccione los productos de la ficha a imprimir en las etiquetas:",
                            shell::kModoEtiquetas, juego);
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return std::nullopt;
    }
    if (shell::Num_productos_etiquetas <= 0) return std::nullopt;
    QStringList productos;
    // The global array is read from index 1, and the count is capped so the loop never goes past
    // the capacity constant.
    const int n = std::min(shell::Num_productos_etiquetas, shell::kCapacidadEtiquetas);
    for (int i = 1; i <= n; ++i) productos << shell::Productos_etiquetas[size_t(i)];
    const std::optional<PedidoEtiquetas> p = preguntarEtiquetas(productos, nombreFicha, rutaFoto, blancasMenosDeUnaHoja);
    if (!p) return std::nullopt;
    try {
        // Opened only now, so this connection is not held while the questions wait for the user.
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        escribirEtiquetas(bd, p->filas);
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return std::nullopt;
    }
    return trabajoEtiquetas(p->formato);
}

}  // namespace fichas
