#pragma once
#include "coste_ficha.h"
#include "tablas_ficha.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace plataforma {
class ConexionBD;
}

// Reading a stored sheet as its editor shows it: the ingredient lines grouped in para runs and
// the elaboration steps, on any table set (production sheets, base recipes, banquet sheets).
//
//   plataforma::ConexionBD bd(ruta, true);
//   for (const fichas::TramoPara& t : fichas::LecturaFicha::composicion(bd, fichas::kFichasProduccion, id))
//       ... a para header row showing t.para, then one row per t.lineas ...
//
// Lines come from one query, in orden, then Id_fichasproducto order (the grid's order at the
// last save), each with its product's name, unit and average purchase price; a line whose
// product no longer exists or is a tea gets an empty name and unit and a price of 0.
// A new run opens every time the trimmed para differs from the line before (exactly, case
// included), so a para met in two separate places makes two runs: FONDO, GUARNICIÓN,
// GUARNICIÓN, FONDO, FONDO read as FONDO (1), GUARNICIÓN (1, 2), FONDO (1, 2).
namespace fichas {

struct LineaFicha {
    qint64 idLinea = 0;     // Id_fichasproducto
    qint64 idProducto = 0;  // IDPRODUCTO
    QString nombre;         // the product's name ("" when gone or a tea)
    QString unidad;
    double precio = 0;      // the product's average purchase price
    QString cantidad;       // the stored quantity as plain number text ("0" when empty), column 4
    QString para;           // the para, trimmed and in capitals
    QString observaciones;  // purchase notes ("" when empty)
    qint64 orden = 0;       // stored ordinal of the para
    int posicion = 0;       // 1-based position of the line in its run (column 11)
};

// A run of consecutive lines of one para: one header row and its lines in the grid.
struct TramoPara {
    QString para;  // trimmed and in capitals, as the header row shows it
    QList<LineaFicha> lineas;
};

struct PasoFicha {
    qint64 id = 0;   // the step's key
    QString para;    // trimmed; "" when empty
    QString texto;   // "" when empty
    qint64 orden = 0;
};

// The header values the costing of a stored sheet needs.
struct CabeceraCoste {
    bool hallada = false;
    QString nombre;
    QVariant numRaciones;  // NUMRACIONES as stored (null when empty)
    QVariant precioVenta;  // the sale price as stored (null when empty)
};

// A stored sheet costed as its window shows it when it is loaded.
struct FichaCosteada {
    CabeceraCoste cabecera;
    QList<TramoPara> tramos;
    ResultadoCoste coste;
};

class LecturaFicha {
public:
    // The sheet's lines in para runs; an empty list for a sheet without lines.
    static QList<TramoPara> composicion(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha);
    // The costing's view of the lines of many sheets in one reading (a query window costs
    // thousands): those of every sheet whose key the statement `fichas` returns (one column;
    // `valores` bound to its placeholders), each sheet's lines as `lineasCoste(composicion(...))`
    // gives them, handed to `cadaFicha` in key order. A sheet without lines is not handed.
    static void lineasCoste(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& fichas,
                            const QVariantList& valores,
                            const std::function<void(qint64 idFicha, const QList<LineaCoste>& lineas)>& cadaFicha);
    // The sheet's steps in orden, ties in key order.
    static QList<PasoFicha> elaboraciones(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha);
    // NOMBREFICHA, NUMRACIONES and the sale price of the sheet.
    static CabeceraCoste cabecera(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha);
    // The same header values for every sheet whose key the statement `fichas` returns (or the
    // list of placeholders it is), `valores` bound to its placeholders, in one reading: each
    // header row found handed to `cadaFicha` as `cabecera` reads it, in no given order.
    static void cabeceras(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& fichas,
                          const QVariantList& valores,
                          const std::function<void(qint64 idFicha, const CabeceraCoste& cabecera)>& cadaFicha);

    // The costing's view of the lines (every line counted).
    static QList<LineaCoste> lineasCoste(const QList<TramoPara>& tramos);
    // The costing's input for a stored sheet: its lines, NUMRACIONES as the portions and as
    // the portions to make, the sale price "#,##0.00".
    static EntradaCoste entradaCoste(const CabeceraCoste& cabecera, const QList<TramoPara>& tramos,
                                     const QString& simbolo = shell::Simbolo_moneda);
};

// Reads the sheet's header and lines and costs them (the menus, cartas and queries cost a
// stored sheet through this). A sheet that does not exist gives hallada false and zero costs.
FichaCosteada costearFichaGuardada(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha,
                                   const QString& simbolo = shell::Simbolo_moneda);

}  // namespace fichas
