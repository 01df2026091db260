#pragma once
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace plataforma {
class ConexionBD;
}

// The client window's data: the card's columns, the duplicate rule, the save, the two ways of
// writing a client's full name, and what the client has tasted (its tasting menus, their
// dishes and the wines served with them). The row of key 0 is reserved: nothing here lists,
// finds or counts it.
namespace socios {

struct CampoCliente {
    const char* columna;  // also the name of the control that shows it
    const char* titulo;
    int maximo;           // input limit; 0: none
};
// The 16 columns of CLIENTES the card shows, in the order they are written.
const QList<CampoCliente>& camposCliente();

class GuardadoCliente {
public:
    // Whether another client (not `id`; a new one when null) has the same name and surnames:
    // the typed texts trimmed, compared upper-cased with the stored ones; an empty surname and
    // a Null one count as equal.
    static bool duplicado(plataforma::ConexionBD& bd, const QString& nombre, const QString& apellido1,
                          const QString& apellido2, const QVariant& id);
    // Writes the client (texts by column, exactly as typed; empty as Null); a new one (`id`
    // null, or deleted meanwhile by another copy) gets a key never given before. Returns its key.
    static qint64 escribir(plataforma::ConexionBD& bd, const QMap<QString, QString>& textos, const QVariant& id);
};

// The full name as the client picker writes it: the non-empty fields joined by one blank, the
// whole trimmed.
QString nombreSelector(const QString& nombre, const QString& apellido1, const QString& apellido2);
// The full name as the tasting-menu window's client list writes it (the name trimmed, each
// surname appended after a blank and the whole trimmed again).
QString nombreLocalizar(const QString& nombre, const QString& apellido1, const QString& apellido2);
// The first client, in name order, whose full name (`nombreLocalizar`) equals `nombre`
// exactly, case included; 0 when none.
qint64 idClientePorNombre(plataforma::ConexionBD& bd, const QString& nombre);

// Fills the pick-one list (`shell::Preguntar_item`) with every client by full name (with its
// key) and shows it; `shell::Id_elegido` holds the chosen client, 0 after a cancel.
void Preguntar_cliente(const QString& pregunta, const QString& titulo);

// A tasting menu of a client.
struct MenuCliente {
    qint64 id = 0;
    QString nombre;
    QDate fecha;
};
// The client's menus, newest first.
QList<MenuCliente> menusCliente(plataforma::ConexionBD& bd, qint64 idCliente);

// A line of the dishes grid: a classification heading, or a dish.
struct LineaMenu {
    bool cabecera = false;
    QString texto;  // the classification in capitals, or the sheet's name
    qint64 idMenuFicha = 0;
    qint64 idFicha = 0;
};
// The dishes of menu `idMenu` in their order, each run of one classification under a heading
// (a classification that comes back after another gets a heading again; a dish without
// classification gets none).
QList<LineaMenu> platosMenu(plataforma::ConexionBD& bd, qint64 idMenu);

struct VinoCliente {
    qint64 id = 0;
    QString nombre;
};
// The wines served with any of the client's menus, each once.
QList<VinoCliente> vinosCliente(plataforma::ConexionBD& bd, qint64 idCliente);

}  // namespace socios
