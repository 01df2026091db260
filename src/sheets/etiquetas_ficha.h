#pragma once
#include "platform/informes/trabajo.h"
#include "tablas_ficha.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// Adhesive labels for the products of a sheet: a five-step wizard (products, label sheet,
// labels left blank, and for each product how many and with what text), the rows of the
// scratch table ETIQUETAS and the label layout. Production sheets, base recipes and banquet
// sheets run the same wizard, each with its own pick list of products.
//
//     if (auto t = fichas::Imprimir_etiquetas(idFicha, nombre, ruta)) shell::Lanzar_DSR(*t, {true, true});
namespace fichas {

struct FilaEtiqueta {
    QString producto;      // "" on a label left blank
    QString ficha;         // the sheet's name as typed
    QVariant path;         // the photo path when that file exists; null otherwise
};

// The most label pages one print lays out.
inline constexpr int kMaxPaginasEtiquetas = 100;

// The wizard. `preguntarProductos` fills the tick list (the sheet's stored products). Nothing
// is written and nothing shown on a cancel at any step, or when a count is too large (said in
// a message). The rows are written in one transaction, the table emptied first, and the job of
// the layout chosen is returned.
//
// `blancasMenosDeUnaHoja`: the labels left blank must be fewer than one sheet holds (14 or 24);
// a larger count is said and asked again (base recipes). Otherwise only the 100-page cap of the
// whole print applies.
std::optional<informes::TrabajoImpresion> Imprimir_etiquetas(qint64 idFicha, const QString& nombreFicha,
                                                             const QString& rutaFoto, bool blancasMenosDeUnaHoja = false,
                                                             const JuegoTablasFicha& juego = kFichasProduccion);
// The rows asked for, without writing them (the wizard's steps 2 to 5 after the products).
struct PedidoEtiquetas {
    QString formato;  // "2 x 7" or "3 x 8"
    QList<FilaEtiqueta> filas;
};
std::optional<PedidoEtiquetas> preguntarEtiquetas(const QStringList& productos, const QString& nombreFicha,
                                                  const QString& rutaFoto, bool blancasMenosDeUnaHoja = false);
// The labels one sheet of the format holds: 24 on "3 x 8", 14 on "2 x 7".
int etiquetasPorHoja(const QString& formato);
// Empties ETIQUETAS and writes the rows in order, in one transaction.
void escribirEtiquetas(plataforma::ConexionBD& bd, const QList<FilaEtiqueta>& filas);
// The layout of a label sheet over the rows of ETIQUETAS.
informes::TrabajoImpresion trabajoEtiquetas(const QString& formato);

}  // namespace fichas
