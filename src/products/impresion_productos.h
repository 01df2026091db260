#pragma once
#include "platform/informes/trabajo.h"
#include "registro/lista_registros.h"

#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

// The printouts of the product window: the product sheets in the layout of their family's
// category, the season chart of a family, and the three lists (every product, every product
// with its suppliers, the products of one family). Each print builds a fresh print job; the
// builders below give that job as a value, and the procedures hand it to the print sequences.
namespace productos {

// The layout of a family's product sheets: the family's name, trimmed and in small letters,
// chooses the fish, cheese, mushroom or general layout.
QString disenoDeFamilia(const QString& familia);

// The products of the family whose NUMFAMILIA is `n`: numbers n to n + 999.
QString seleccionFamilia(qint64 n);

// The selection of one product's sheet: the product of key `id` (null for one not yet saved)
// stored under the name `nombre`.
QString seleccionProducto(const QVariant& id, const QString& nombre);

// The jobs of the six prints.
informes::TrabajoImpresion trabajoFichaProducto(const QVariant& id, const QString& nombre, const QString& familia);
informes::TrabajoImpresion trabajoFichasFamilia(const QString& familia, qint64 n);
informes::TrabajoImpresion trabajoTemporada(const QString& familia, qint64 n);
informes::TrabajoImpresion trabajoListadoProductos();
informes::TrabajoImpresion trabajoListadoProveedores();
informes::TrabajoImpresion trabajoListadoFamilia(const QString& familia, qint64 n);

// A family picked: its name and its number (NUMFAMILIA, as a whole number: its block's first).
struct FamiliaElegida {
    QString nombre;
    qint64 numero = 0;
};
// The family question of the family prints, on the family table of the program's database: the
// family picked, by the key of its entry (two of one name say it, and the one picked is the
// one printed); nothing when the user cancelled or the file refused (told). The list opens as
// `forma` says (the product window's prints drop it down, the lookup editor's opens it closed).
std::optional<FamiliaElegida> preguntarFamilia(const QString& titulo, const QString& pregunta,
                                               registro::FormaLista forma = registro::FormaLista::Desplegada);

// The six procedures of the print menu. Each returns the window that shows the print, or
// nullptr when nothing was printed (the question was cancelled, or the print failed and said
// why).
QWidget* Imprimir_producto_Click(const QVariant& id, const QString& nombre, const QString& familia);
QWidget* Imprimir_productos_familia();
QWidget* Imprimir_todos_prods();
QWidget* Imprimir_prod_prov();
QWidget* Imprimir_listado_prods_familia();
QWidget* Imprimir_Temporada();

// The print of a menu key of the product window (compared without regard to case), for the
// product of key `id` shown on the card as `nombre` of family `familia`. Nothing for another key.
QWidget* imprimirPorClave(const QString& clave, const QVariant& id, const QString& nombre, const QString& familia);

// Titles and questions of the family prints.
inline const QString kTituloFichasFamilia = "Imprimir fichas de los Productos de una Familia";
inline const QString kTituloListadoFamilia = "Imprimir listado de Productos de una Familia";
inline const QString kTituloTemporada = "Imprimir Temporada de Productos de una Familia";
inline const QString kPreguntaFamilia = "A continuación, seleccione la Familia cuyos productos desea imprimir:";
inline const QString kPreguntaTemporada =
    "A continuación, seleccione la Familia de Productos cuyas temporadas desea imprimir:";

}  // namespace productos
