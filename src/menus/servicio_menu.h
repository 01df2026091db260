#pragma once
#include "sheets/tablas_ficha.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace plataforma {
class ConexionBD;
}

// What a menu, a carta or a banquet menu asks of the database when it is filled and printed:
// the bottle cost of a wine, the per-portion costs the costed printouts read, the bare sheet
// that the add and replace commands create, the supplier-grouped purchase order's rows, the
// selection of the menu's sheets and the kitchen order's date. Plain functions on the
// connection they are given; no window, no prompt.
//
//   plataforma::ConexionBD bd(ruta);
//   const menus::VinoHallado v = menus::Costo_del_Vino(bd, "Viña alta", "75 cl");
//   menus::Calcular_Costos(bd, menus::fichasDelMenu(bd, idMenu));
namespace menus {

// ---- Wines ---------------------------------------------------------------------------------

// What Costo_del_Vino found: the wine's key (0 when none) and the cost of one bottle.
struct VinoHallado {
    qint64 idVino = 0;
    double precio = 0;
    bool hallado() const { return idVino != 0; }
};
// The first wine (key order) whose name, in capitals, is `nombre` in capitals, and, unless
// `volumen` is "-", whose bottle volume in capitals is `volumen` in capitals. Among the rows
// that match, a cellar row (CORCHO 0) is preferred to a corkage row, so a bottle's cost is
// its purchase cost. A wine without a cost price costs 0.
VinoHallado Costo_del_Vino(plataforma::ConexionBD& bd, const QString& nombre, const QString& volumen);

// ---- Costs for the printouts ------------------------------------------------------------------

// The sheets of a stored menu, in the table's own order (a sheet on two dishes twice).
QList<qint64> fichasDelMenu(plataforma::ConexionBD& bd, qint64 idMenu);
// Rebuilds the scratch table Costos: one row per sheet (the first time it appears), its cost per
// portion = the sheet's exact total (the sheets' costing module over the stored lines) rounded
// to cents half to even, ÷ NUMRACIONES; 0 for empty or 0 portions or a missing sheet. One
// transaction.
void Calcular_Costos(plataforma::ConexionBD& bd, const QList<qint64>& fichas);
// Rounds to `decimales` half to even, on the number's 15-significant-digit decimal form
// (0,625 → 0,62; 0,635 → 0,64).
double redondearPar(double valor, int decimales);

// ---- Bare sheets --------------------------------------------------------------------------------

// The first sheet or base recipe whose name, trimmed and in capitals, is `nombre` trimmed and in
// capitals (Ficha_existe): its IDFICHA, 0 when none. The test of a new sheet's name; a name chosen
// from a list is read back with that list's `ListaFichas::clave`.
qint64 Ficha_existe(plataforma::ConexionBD& bd, const QString& nombre);

// A list of sheets offered by name (the list prompt shows one column and answers with its text),
// and the record each of its items stands for: the row of that same list, never one outside it,
// so a list of production sheets never yields a base recipe of the same name. Each item names one
// row: a name that two rows of the list share (imported data) is shown with each row's number,
// "ARROZ (nº 1903)", so the answer carries the record chosen.
//
//   const menus::ListaFichas lista{.clasificacion = 1000};
//   ... shell::Preguntar_ListBox_RS(..., lista.sql(), "NOMBREFICHA", ...) ...
//   const qint64 id = lista.clave(bd, r.texto);
struct ListaFichas {
    // The replace commands list base recipes too; the add wizards only production sheets.
    bool conRecetasBase = false;
    // The NUMCLASI of the sheet classification the list is narrowed to; -1: every one.
    qint64 clasificacion = -1;

    // The list's query, in name order (the program's own text: the classification is a number
    // read from the file).
    QString sql() const;
    // The key of the list's item `texto` (an answer of the list); a text that is no item: the
    // list's row of that name (trimmed, case ignored; spelt exactly first, a production sheet
    // before a base recipe, then the lowest key); 0 when none is.
    qint64 clave(plataforma::ConexionBD& bd, const QString& texto) const;

private:
    QString condicion() const;
};

inline const QString kFichaRepetida = "Ya existe una Ficha de Producción con ese mismo nombre.";
inline const QString kSinPermisoCrearFicha = "No tiene permiso para crear nuevas fichas de producción.";

// The outcome of creating a bare sheet: the keys given, or why nothing was written
// (`repetida` for a name in use, `vacia` for a blank name, else `alta.error`, a full block).
struct FichaCreada {
    fichas::AltaFicha alta;
    bool repetida = false;
    bool vacia = false;
    explicit operator bool() const { return !repetida && !vacia && static_cast<bool>(alta); }
};
// Writes the bare production sheet every add and replace command creates: the name as typed
// (untrimmed), the classification keyed `idClasi` (picked as `clasificacion`), NUMFICHA next in
// its block, IDFICHA highest + 1 (never 0), Zanet 1, PRECIOVENTA 0, RB 0. The duplicate test
// runs first, inside the same write transaction; a blank name, a name in use or a full block
// write nothing. A classification deleted meanwhile throws plataforma::ErrorBD naming it
// (registro::claveVigente; the caller's save collects), and nothing is written.
FichaCreada crearFichaBasica(plataforma::ConexionBD& bd, const QString& nombre, const QVariant& idClasi,
                             const QString& clasificacion = QString());

// ---- Supplier-grouped purchase order --------------------------------------------------------

struct PlatoPedido {
    qint64 idFicha = 0;
    double factor = 0;
};
// The stored dishes of a menu as (sheet, factor), in the table's own order.
QList<PlatoPedido> platosDelMenu(plataforma::ConexionBD& bd, qint64 idMenu);

inline const QString kPaxVacio = "Debe indicar el número de comensales del menú.";
// An order of a menu of 0 diners is made for 1 (and the grouped order makes its diners 1), and
// says so.
inline const QString kPedidoParaUno = "El menú tiene 0 comensales: el pedido se hace para 1 comensal.";
inline const QString kTituloPedido = "Imprimir pedido del menú";
inline const QString kTituloPedidoAgrupado = "Imprimir pedido del menú agrupado por proveedor";
inline const QString kAvisoMenorPrecio =
    "Este informe se ha elaborado teniendo en cuenta el proveedor que sirve cada producto al menor precio, es "
    "decir, que si un producto puede ser servido por varios proveedores, se ha seleccionado aquel que vende "
    "dicho producto al precio más bajo.";
inline const QString kTituloAvisoMenorPrecio = "Pedido del Menú agrupado por Proveedor";
inline const QString kSinProveedor = "SIN PROVEEDOR ASOCIADO";

// A value × 100000, rounded half to even, as the whole-number text the order's rows carry
// (64-bit: 30000 → "3000000000").
QString escalado(double valor);

struct PedidoAgrupado {
    bool preparado = false;  // false: pax was empty, nothing was touched
    QString pax;             // the diners' text after its rule ("0" → "1")
    int filas = 0;
};
// Empties Rdos_consultas and writes one row per ingredient line of each dish, in one
// transaction: sheet name, factor, cheapest supplier's price, quantity (the three scaled),
// product, unit, supplier or "SIN PROVEEDOR ASOCIADO", "", portions (scaled), diners.
PedidoAgrupado prepararPedidoProveedor(plataforma::ConexionBD& bd, const QList<PlatoPedido>& platos,
                                       const QString& pax);

// ---- Printouts ---------------------------------------------------------------------------------

// "{FICHASPRODUCCION.IDFICHA}=5 Or {FICHASPRODUCCION.IDFICHA}=9"; empty for no sheets (the
// caller then prints nothing: an empty selection would select every sheet).
QString seleccionFichas(const QList<qint64>& fichas);
// The date a kitchen order prints ("Lunes, 2 de junio de 2025").
QString fechaComanda(const QDate& fecha);

}  // namespace menus
