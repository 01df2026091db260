#pragma once
#include "platform/informes/trabajo.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The print jobs of a tasting menu, as values: which report, which selection, which named values
// and formula fields. Texts the user typed (chef, slogan, diner, table) travel as values, never
// inside a formula's text. The window asks, checks the rights and hands the job to
// shell::Lanzar_informe / Lanzar_DSR; tests read the job.
namespace menus {

// The languages of the menu card, in the order the prompt lists them, and their codes.
QStringList idiomasMenu();                          // "Español", "Inglés", "Francés", "Italiano"
QString codigoIdioma(const QString& idioma);        // "ESP", "ING", "FRA", "ITA"; empty when unknown

// Dsr_Menu: field 2 the slogan, 15 "Chef de Cocina: …" (Spanish) or "Chef: …", 16 the code.
informes::TrabajoImpresion trabajoMenu(qint64 idMenu, const QString& codigo, const QString& chef,
                                       const QString& slogan);
// Menu degustacion_i.rpt with four copies of Menu degustacion_i1.rpt, each given its menu's key
// as the value "IdMenu" (empty for the slots left over, and for a key of 0); at most the first
// four keys.
informes::TrabajoImpresion trabajoVariosMenus(const QList<qint64>& ids);
// Menu degustacion_costos.rpt: the stored menu's dishes and wines with the figures its window
// shows once loaded (factor or coefficient, cost per portion or bottle cost, line cost) and its
// menu cost, dishes and wines together ("COSTE_PLATO", "COSTE_VINO", "COSTE_MENU", worked out
// by the menu costing), and the sale price given.
informes::TrabajoImpresion trabajoMenuCostos(qint64 idMenu, double precioVenta);
// menu_degust_carta.rpt with the two slogan lines and the language code.
informes::TrabajoImpresion trabajoMenuCarta(qint64 idMenu, const QString& codigo, const QString& slogan1,
                                            const QString& slogan2);
// Comanda.rpt with four copies of Sub_Comanda.rpt, each given table, diner, diners and the long date.
informes::TrabajoImpresion trabajoComanda(qint64 idMenu, const QString& mesa, const QString& comensal,
                                          const QString& pax, const QDate& fecha);

// The purchase orders: Pedido_proveedor.rpt (over Rdos_consultas, shared with the cartas),
// Pedido_menu_Solvar_Prod.rpt, Pedido_menu_Solvar.rpt, Pedido_proveedor_menu_Solvar.rpt.
enum class PedidoMenu { AgrupadoProveedor, SegunProducto, Total, ConProveedor };
informes::TrabajoImpresion trabajoPedido(PedidoMenu tipo, qint64 idMenu, const QString& nombreMenu = {});

// Mise en place by station or by classification, over the menu's sheets. Empty selection → the
// caller prints nothing.
informes::TrabajoImpresion trabajoMiseEnPlace(bool porPartida, const QList<qint64>& fichas);
// The sheets of a menu, with costs (Dsr_Ficha_produccion_Vertical) or without.
informes::TrabajoImpresion trabajoFichasMenu(bool conCostos, const QList<qint64>& fichas);

inline const QString kSinPermisoFichas = "No tiene permiso para imprimir informes de Fichas de Producción.";

}  // namespace menus
