#pragma once
#include "registro/lista_registros.h"
#include "tablas_ficha.h"

#include <QString>

namespace plataforma {
class ConexionBD;
}

// The lookups of the sheet windows: a key into a name or a name into a key in one table, with
// the exact values callers rely on when nothing matches. Every value reaches SQL bound, so
// names holding an apostrophe (L'ALIOLI) are found like any other. Text comparisons are the
// database's: without regard to case, Unicode included (ñ = Ñ).
//
// Products: only the rows whose NUMPRODUCTO is not 0 are looked at (rows with 0 are the teas
// and infusions, which no sheet uses). A product lookup returns the unit and the average
// purchase price with the name, so no caller reads them from a shared variable.
//
// The family lookup (Id_Familia) and the product numbering are the catalogue's
// (products/catalogo.h).
namespace fichas {

// A product as the sheet editor uses it.
struct DatosProducto {
    bool hallado = false;
    qint64 id = 0;       // IDPRODUCTO; 0 when not found
    QString nombre;      // PRODUCTO as stored; empty when not found
    QString unidad;      // UNIDADES; empty when not found or empty
    double precio = 0;   // preciomediodecompra; 0 when not found or empty
    // The key as the window's text lookups give it: "0" when not found.
    QString idTexto() const { return QString::number(id); }
};

// The product whose IDPRODUCTO is `id` (Nombre_Producto).
DatosProducto Nombre_Producto(plataforma::ConexionBD& bd, qint64 id);
// The first product (key order) whose PRODUCTO equals `nombre` as given, untrimmed (Id_producto):
// "  cebolla " finds nothing where "cebolla" finds CEBOLLA.
DatosProducto Id_producto(plataforma::ConexionBD& bd, const QString& nombre);
// Whether a product has that name, as names are compared (plataforma::claveNombre): the check
// of a new product's name, which is stored as plataforma::nombreGuardado makes it.
bool Producto_existe(plataforma::ConexionBD& bd, const QString& nombre);

// CLASIFICACION of the set's classification numbered `id`; " " (one blank) when none has that
// number; "" when the classification table is empty.
QString Nombre_Clasificacion(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id);
// The set's classifications as a pick list offers them: each by its key (NUMCLASI), two of
// one name saying it (registro::elegirEntrada), in the program's order of texts; kept until the
// set's classifications may have changed (registro::entradasGuardadas). Never a window list's
// source (cargarLista reads its own).
QList<registro::EntradaLista> clasificacionesGuardadas(plataforma::ConexionBD& bd, const JuegoTablasFicha& j);

// A pick list of sheets whose answer carries the sheet chosen: the rows of the set's header table
// meeting `condicion` (the program's own SQL text) as NOMBREFICHA, a name two of them share
// shown with each one's number, "ARROZ (nº 1903)" (its key where they share the number too), and
// IDFICHA beside it.
QString sqlListaFichas(const JuegoTablasFicha& j, const QString& condicion);
// The key of the item `texto` of that list; 0 when it is none of its items.
qint64 claveListaFichas(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& condicion,
                        const QString& texto);

}  // namespace fichas
