#pragma once
#include "registro/lista_registros.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace plataforma {
class ConexionBD;
}

// Lookups of the tasting-menu area, which the banquet menus, the client window and the query
// windows use too. Each reads on the connection it is given and touches no window.
namespace menus {

// The name of production sheet `id`: " " when there is no such sheet, "" when there is no sheet
// at all.
QString Nombre_Ficha(plataforma::ConexionBD& bd, qint64 id);

// What `Nombre_Vino` found besides the name: the bottle's cost price (0 when it has none or the
// wine is missing) and its volume ("-" when it has none or the wine is missing).
struct DatosVino {
    double precio = 0.0;
    QString volumen = "-";
};
// The name of wine `id`: " " when there is no such wine, "" when there is no wine at all.
QString Nombre_Vino(plataforma::ConexionBD& bd, qint64 id, DatosVino* datos = nullptr);

// The bottles of the wines named `nombre` (trimmed, case aside) that a pick list offers once a
// wine's name is picked: each wine's bottle volume with its key, in volume order. Two bottles of
// one volume (the same wine of two vintages) say their vintage, "0,75 l (2016)", or their key.
// `soloBodega`: cellar rows only (CORCHO 0); `conVolumen`: bottles with a volume only.
QList<registro::EntradaLista> botellasDelVino(plataforma::ConexionBD& bd, const QString& nombre, bool soloBodega,
                                              bool conVolumen);

// A client's display name: name, first and second surname, the empty ones left out, joined by
// single blanks and trimmed ("María", Null, "Pérez" → "María Pérez").
QString nombreMostradoCliente(const QString& nombre, const QString& apellido1, const QString& apellido2);
// The display name of client `id` (the reserved client 0 never); " " when there is none.
QString Nombre_Cliente(plataforma::ConexionBD& bd, qint64 id);
// The clients a menu may name (client 0 never), as (key, display name), in Spanish order of the
// names; two clients of one name stay apart by their keys, and say them: "Ana Gil (nº 3)".
QList<QPair<qint64, QString>> clientesMenu(plataforma::ConexionBD& bd);
// The entry of client `id` of display name `nombre` in that list when another client shares the
// name: "Ana Gil (nº 3)".
QString nombreClienteNumerado(const QString& nombre, qint64 id);

// One value of a table: column `devolver` of the first row, in key order of `campo`, whose
// column `campo` equals `valor` — as a number when `tipo` is "N", as a name (plataforma::claveNombre)
// when it is "T". Empty when nothing matches, the value is empty, or the table or a
// column is not one this lookup serves (names come only from its fixed list, never from input).
QString Valor_tabla(plataforma::ConexionBD& bd, const QString& tabla, const QString& campo, const QString& tipo,
                    const QString& valor, const QString& devolver);

// The highest `idmenuficha` the menus' dishes have ever been given, and the highest menu key
// ever given (ConexionBD::ultimoIdDado); 0 when none.
qint64 Ultimo_Id(plataforma::ConexionBD& bd);
qint64 Ultimo_Id_Menu(plataforma::ConexionBD& bd);

// "Ver datos del Cliente": how the client window is opened at the client a menu holds, by its
// key. The client window registers it; until then the button does nothing.
using LocalizadorCliente = std::function<void(qint64 id)>;
void registrarLocalizadorCliente(LocalizadorCliente l);
void Ver_cliente(qint64 id);

}  // namespace menus
