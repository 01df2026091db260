#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

// The commands that the main window carries out itself: area and query windows, help pages,
// calculator, printer, lookup tables, mail link and about box.
namespace shell {

class MDI;

// Plugs every command into a newly built main window.
void instalarComandos(MDI* mdi);

// A menu item that opens a window of an area or a query window.
struct VentanaDelMenu {
    QString control;  // menu item
    QString ventana;  // window name
    QString titulo;   // the area's name, as the refusal of the right to open it says it
    bool consulta;    // query windows open at 120, 120 twips
};
const QList<VentanaDelMenu>& ventanasDelMenu();
// Shows that window normal and in front, creating it the first time.
QWidget* abrirVentanaDelMenu(const VentanaDelMenu& v);

// Starting another program: the first of `programas` that is installed is started, and its
// name returned; "" when none is installed. Tests replace the starter.
using Lanzador = std::function<QString(const QStringList& programas)>;
void establecerLanzador(Lanzador l);
QString lanzarPrograma(const QStringList& programas);

// The calculators and system-information tools looked for, in order.
const QStringList& calculadoras();
const QStringList& herramientasInformacionSistema();

// The printer of the program, chosen with "Cambiar impresora" and used by later printing.
QPrinter& impresoraPrograma();

// The lookup-table editor `Modif_tabla`, shown modally through the prompt seam (kind
// "Modif_tabla", datos "Tabla_a_modificar" and "SQL_tabla_a_modificar", titulo the caption).
// When it returns, the lists that depend on the table have been reloaded (recarga_listas.h).
void Mostrar_Modif_tabla(const QString& tabla, const QString& sql, const QString& titulo);
void Visualizar_tipos_de_uvas();
void Visualizar_tipos_movimientos();
void Visualizar_unidades();
void Visualizar_familias();
void Visualizar_familias_proveedores();
void Visualizar_clasificaciones_recetas_base();
void Visualizar_clasificaciones_fichas();
// Reached only from the banquet-sheet window.
void Visualizar_clasificaciones_banquetes();

// The toolbar's "Modificar menús" entry of that key: runs its table when the user may modify
// the area, otherwise shows its refusal message (title "Menús desplegables").
void ejecutarDesplegable(const QString& clave);

}  // namespace shell
