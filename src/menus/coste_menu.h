#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plataforma {
class ConexionBD;
}

// The costs of a tasting menu. A dish costs its sheet's cost per portion, which comes from the
// one costing module of the sheets (the sheet's total as its window shows it, each line the
// quantity × the stored price rounded to cents, ÷ the portions), times
// its factor; a wine costs its bottle's cost times its coefficient. Lines are added as shown,
// rounded to cents.
namespace menus {

// Why a sheet adds nothing to a menu.
enum class MotivoCosto { Ninguno, NoExiste, RacionesVacias, RacionesCero };

struct CostoFicha {
    double coste = 0.0;  // per portion, unrounded
    MotivoCosto motivo = MotivoCosto::Ninguno;
    QString nombre;      // the sheet's name in capitals
    QString nombreFicha; // the sheet's name as stored (empty when it does not exist)
    QVariant precioVenta; // the sheet's sale price as stored (invalid when it does not exist)
};

// The cost per portion of sheet `id` (Costo_ficha). Portions empty or 0 give 0 with their reason;
// the costing module's "1" for missing portions never applies here.
CostoFicha Costo_ficha(plataforma::ConexionBD& bd, qint64 id);
// `Costo_ficha` of each of the sheets `ids` (repeats allowed), with the same figures, from one
// reading of their headers and one of their lines (a carta or menu shows dozens of dishes).
QHash<qint64, CostoFicha> Costos_fichas(plataforma::ConexionBD& bd, const QList<qint64>& ids);

// The message of a sheet with empty portions ("Coste del Menú"), and the one that names the sheets
// of 0 portions after a menu's dishes are listed.
QString mensajeRacionesVacias(const QString& nombreMayusculas);
QString mensajeFichasSinRaciones(const QStringList& lineas);
inline const QString kTituloCosteMenu = "Coste del Menú";

// ---- A menu's lines as its grids show them ------------------------------------------------------

// A dish's cost per portion as the dishes grid shows it, in cents ("#,##0.00"); a wine's bottle
// purchase price is shown with its sub-cent digits (plataforma::TextoPrecioCompra).
QString textoPrecioLinea(double precio);
// A line of Calcular_coste_del_menu: the number cell (factor or coefficient) × the price cell, both
// read as shown (an empty or unreadable cell counts as 0), rounded to cents as the line shows it.
// The menu cost is the sum of the lines as shown.
double costeLinea(const QString& numero, const QString& precio);

// The stored wines of a menu as its wines grid shows them once loaded: the row's key in
// vino_ficha_SOLV, the wine's key, name and bottle volume, the coefficient and the bottle cost.
struct VinoDelMenu {
    qint64 fila = 0;
    qint64 idVino = 0;
    QString nombre;
    QString volumen;
    QString coeficiente;
    double precio = 0;
};
QList<VinoDelMenu> vinosDelMenu(plataforma::ConexionBD& bd, qint64 idMenu);

// One line of a menu as its grid shows it: a dish (factor × cost per portion) or a wine
// (coefficient × bottle cost).
struct LineaMenu {
    qint64 clave = 0;  // the dish's idmenuficha, the wine's row in vino_ficha_SOLV
    QString nombre;
    QString numero;    // factor or coefficient, as the cell shows it
    QString precio;    // cost per portion ("#,##0.00") or bottle purchase price (up to four decimals)
    QString coste;     // the line, "#,##0.00 €"
    QString volumen;   // wines only
};
// A stored menu costed as its window shows it once loaded: its dishes in grid order, its wines,
// and Costo_menu ("#,##0.00", dishes and wines together).
struct MenuCosteado {
    QList<LineaMenu> platos;
    QList<LineaMenu> vinos;
    QString costoMenu;
};
MenuCosteado costearMenu(plataforma::ConexionBD& bd, qint64 idMenu);

// The what-if pair of the menu (PVP_jugar, Porcentaje_jugar) against the menu cost.
struct JugarMenu {
    // The what-if PVP changed (it drives): the new percentage text, or the percentage as it was.
    // A lone separator counts as 1 (`pvpReescrito` then holds "1").
    static QString desdePvp(const QString& costoMenu, const QString& pvp, const QString& porcentaje,
                            QString* pvpReescrito = nullptr);
    // The percentage changed (it drives): the new what-if PVP text, or the PVP as it was.
    static QString desdePorcentaje(const QString& costoMenu, const QString& porcentaje, const QString& pvp);
    // A text that is only a decimal or thousands separator (no number).
    static bool separadorSolo(const QString& texto);
};

}  // namespace menus
