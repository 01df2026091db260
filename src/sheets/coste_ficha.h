#pragma once
#include "shell/globales.h"

#include <QList>
#include <QString>

// The costing of a sheet: the one place where production sheets, base recipes and banquet
// sheets, and everything that costs a stored sheet later (menus, cartas, condition queries),
// price their ingredient lines. No widget, no table, no database: texts and numbers in,
// the texts the sheet window shows out.
//
// The rules, in the order the window applies them:
//  - A line's price is its product's stored average purchase price, exact: the grid shows it
//    with its sub-cent digits (up to four decimals: "12,50 €", "0,004 €"), and the line's cost
//    (column 8) is quantity × the stored price, rounded to cents once, shown "#,##0.00 €".
//    Nothing is costed from a cell's text.
//  - The total (Costo_ficha) adds the line costs as shown, rounded to two decimals each, over
//    the lines not removed: three lines of 0,335 show 0,34 € each and a total of 1,02.
//    A removed line keeps its cost cells but counts in no total.
//  - The cost per portion (Costo_unitario) is the total as shown ÷ the portions; the
//    raw-material percentage (Porcentaje_MP) is the cost per portion as shown ÷ the sale price
//    × 100, or "-" without a sale price (empty, 0 or not a number).
//  - Scaling (columns 5 and 9, Costo_ficha_Esc): each quantity ÷ the portions × the portions
//    to make, written as plain number text (up to 15 significant digits); its cost is the
//    exact scaled quantity × the stored price; the scaled total adds the scaled costs as shown.
//  - Empty, zero or unreadable portions and portions to make become "1" before any division,
//    and the result says which were rewritten (the window writes them back and marks the
//    sheet as changed); a sale price typed as a lone separator becomes "0".
//  - An empty or unreadable quantity counts as 0 and its cell becomes "0"; an unreadable price
//    never reaches here (prices are numbers). Nothing throws.
//
// The window runs `calcular` after every change of the grid or of the three fields it reads,
// and writes back every text of the result: the end state is the one a single run on the
// final texts gives, whatever order the changes came in. The what-if pair is apart: it follows
// the user's typing only (`jugar`), and a new cost leaves it as it was.
//
// For a stored sheet, `costearFichaGuardada` (sheets/lectura_ficha.h) reads and costs it in one
// call; `total` is the sheet's Costo_ficha without the cells, which the menus, cartas and
// banquet menus divide by the portions, so that a dish costs there what its sheet shows.
namespace fichas {

// One ingredient line of the composition grid, as the costing sees it.
struct LineaCoste {
    QString cantidad;      // "Cant." (column 4): the quantity for the sheet's portions, as text
    double precio = 0;     // the product's average purchase price (0 for a gone product or tea)
    bool quitada = false;  // a removed line (hidden row): priced, counted in no total
};

// What the costing reads: the lines and the texts of the fields that steer it.
struct EntradaCoste {
    QList<LineaCoste> lineas;
    QString numRaciones;       // num_raciones
    QString precioVenta;       // precioventa
    QString racionesElaborar;  // Raciones_a_elaborar
    QString simbolo = shell::Simbolo_moneda;
};

// The cells of one line.
struct LineaCosteada {
    QString cantidad;           // column 4: as given, or "0" when it was empty or unreadable
    QString cantidadEsc;        // column 5: quantity ÷ portions × portions to make, plain text
    QString precio;             // column 7: "12,50 €", "0,004 €"
    QString coste;              // column 8: "0,34 €"
    QString costeEsc;           // column 9
    double costeMostrado = 0;   // column 8 as a number (two decimals): what the total adds
    double costeEscMostrado = 0;
    double costeExacto = 0;     // quantity × the unrounded price
};

struct ResultadoCoste {
    QList<LineaCosteada> lineas;  // one per line given, in order
    QString costoFicha;           // Costo_ficha, "#,##0.00"
    QString costoUnitario;        // Costo_unitario, "#,##0.00"
    QString porcentajeMP;         // Porcentaje_MP, "#,##0.00" or "-"
    QString costoFichaEsc;        // Costo_ficha_Esc, "#,##0.00"
    // The three fields after their rules; the flags say which the run rewrote.
    QString numRaciones;
    QString racionesElaborar;
    QString precioVenta;
    bool numRacionesReescrito = false;
    bool racionesElaborarReescrito = false;
    bool precioVentaReescrito = false;
    // The same figures as numbers.
    double total = 0;          // Costo_ficha
    double totalEsc = 0;       // Costo_ficha_Esc
    double costeRacion = 0;    // Costo_unitario
    double raciones = 1;       // num_raciones (never 0)
    double sumaExacta = 0;     // Σ quantity × unrounded price over the lines counted
};

// The what-if pair: a desired raw-material percentage and the sale price it implies.
struct ParJugar {
    QString porcentaje;  // Porcentaje_jugar
    QString pvp;         // PVP_jugar
};
enum class CampoJugar { Porcentaje, Pvp };

class CosteFicha {
public:
    // Calcular_coste_de_la_ficha with every rule that follows from it.
    static ResultadoCoste calcular(const EntradaCoste& entrada);

    // `calcular(...).total` alone, for those that need no cell (a menu costs many sheets): the
    // line costs rounded to cents, added over the lines not removed.
    static double total(const QList<LineaCoste>& lineas);
    // `calcular(...).sumaExacta` alone, for those that need no cell (a query costs thousands of
    // sheets): Σ quantity × unrounded price over the lines not removed, in the same order.
    static double sumaExacta(const QList<LineaCoste>& lineas);

    // The cells of one line for the given portions and portions to make (both not 0), as
    // `calcular` writes them (an added product's row before the whole sheet is costed again).
    static LineaCosteada costearLinea(const LineaCoste& linea, double raciones, double racionesElaborar,
                                      const QString& simbolo);

    // The user changed one box of the what-if pair; `jugarConPvp` (Jugar_con_PVP) says which box
    // drives: the percentage box sets it false when it takes the focus, the price box true.
    //  - The percentage drives: PVP_jugar = cost per portion × 100 ÷ percentage, when both are
    //    numbers other than 0; otherwise PVP_jugar keeps its text.
    //  - The price drives: Porcentaje_jugar = cost per portion × 100 ÷ price, when both are
    //    numbers; a price of 0 empties it; otherwise it keeps its text.
    //  - A change of the box that does not drive alters nothing.
    static ParJugar jugar(const QString& costoUnitario, const ParJugar& par, CampoJugar cambiado, bool jugarConPvp);

    // A money cell read back: "12.345,60 €" → 12345.6; empty or unreadable → 0.
    static double leerImporte(const QString& celda);
    // A quantity or a field read as the costing reads it: empty or unreadable → no value.
    static bool leerNumero(const QString& texto, double* valor);
    // The price cell (column 7) of a product's price: its sub-cent digits kept (up to four).
    static QString textoPrecio(double precio, const QString& simbolo = shell::Simbolo_moneda);

    // The formula help (Mostrar_formulas): an information box with this title and text.
    // `registro`: "Ficha de Producción" or "Receta Base".
    static QString tituloFormulas(const QString& registro);
    static QString textoFormulas();
};

}  // namespace fichas
