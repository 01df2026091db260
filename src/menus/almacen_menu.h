#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "registro/estado_guardado.h"

namespace plataforma {
class ConexionBD;
}

// The storage of a tasting menu: its row of `Menus`, its dishes (`menus_fichas`) and its wines
// (`vino_ficha_SOLV`). A save writes the three together in one transaction, with the new keys
// (one above the highest ever given, ConexionBD::siguienteId) read inside it; a failure leaves
// the file as it was.
namespace menus {

// The header as typed on screen.
struct CabeceraMenu {
    QString nombre;
    QString fecha;   // "dd/mm/yyyy"; "" or "__/__/____" when empty
    QString precio;  // the sale price (PVP) as typed or shown ("1.234,50")
    QString pax;     // persons; "" stores Null
    qint64 idCliente = 0;  // 0 stores Null
    QString cliente{};     // the client's name as shown, for the message when the client is gone
    QVariant valorPrecio{};  // the amount `precio` stands for (shell::valorCaja); invalid: `precio` read
};

// One row of the dishes grid, top-down: a classification heading or a dish. A removed dish
// (hidden row) is not written; a heading counts for the places whatever its state.
struct FilaComposicion {
    bool cabecera = false;
    QString texto;  // the classification of a heading
    qint64 idFicha = 0;
    QString factor{};  // the factor as shown ("1,5")
    bool quitada = false;
    QString nombre{};  // the dish's name as shown, for the message when its sheet is gone
};

struct VinoMenu {
    qint64 idVino = 0;
    QString coeficiente;  // a whole number as shown
    bool quitada = false;
    QString nombre{};  // the wine's name as shown, for the message when it is gone
};

struct Menu {
    CabeceraMenu cabecera;
    QList<FilaComposicion> composicion;
    QList<VinoMenu> vinos;
};

// The stored rows of a menu, in their order.
struct PlatoGuardado {
    qint64 idMenuFicha = 0;
    qint64 idFicha = 0;
    QString clasif;
    double factor = 0;
};
struct VinoGuardado {
    qint64 idVino = 0;
    qint64 coeficiente = 0;
    qint64 fila = 0;  // the row's own key (rowid): the table has no key column
};

class AlmacenMenus {
public:
    // The checks before writing: the mandatory fields (the "Campos obligatorios" text) and the
    // date. Empty when the header may be written; otherwise the message and its title.
    struct Aviso {
        QString texto;
        QString titulo;
        bool vacio() const { return texto.isEmpty(); }
    };
    static Aviso comprobarCabecera(const CabeceraMenu& c);
    static Aviso comprobarCabeceraComo(const CabeceraMenu& c);
    // A date box's text: empty ("__/__/____") or a real "dd/mm/yyyy" date.
    static bool fechaValida(const QString& texto);
    static bool fechaVacia(const QString& texto);

    // Whether another menu than `id` (0: none) has that name (trimmed, case ignored).
    static bool nombreOcupado(plataforma::ConexionBD& bd, const QString& nombre, qint64 id);

    // Writes the menu on the open connection, inside the caller's transaction: the header under
    // `id` (0: a new menu, ConexionBD::siguienteId), then its dishes and wines replaced. Returns the key.
    // A dish whose sheet or a wine that no longer exists (deleted meanwhile from another window
    // or another copy) is not written, and a client deleted meanwhile leaves the menu without
    // client: the save in course names them (registro::registroVigente, registro::claveVigente).
    // Throws plataforma::ErrorBD.
    static qint64 escribir(plataforma::ConexionBD& bd, qint64 id, const Menu& m);
    // The two child writers (inside the caller's transaction).
    static void escribirComposicion(plataforma::ConexionBD& bd, qint64 idMenu, const QList<FilaComposicion>& filas);
    static void escribirVinos(plataforma::ConexionBD& bd, qint64 idMenu, const QList<VinoMenu>& vinos);
    // The message that names the lines a menu's save left out ("   - Ficha: name").
    static QString mensajeSinRegistro(const QStringList& sinRegistro);

    // The whole save in its own transaction on file `ruta`. Returns the key.
    static qint64 guardar(const QString& ruta, qint64 id, const Menu& m);
    // Save-as: a copy of the menu under `nuevoNombre` (upper-cased), as a new menu.
    static qint64 guardarComo(const QString& ruta, const QString& nuevoNombre, const Menu& m);
    // Deletes the menu with its dishes and wines (inside the caller's transaction). False when it
    // was no longer there.
    static bool borrar(plataforma::ConexionBD& bd, qint64 id);
    // The rows a menu is made of (its row, dishes and wines), which a save compares with
    // those shown to find a change saved elsewhere (the other menu window, another copy).
    static QList<registro::FilasRegistro> filasRegistro();

    static QList<PlatoGuardado> platos(plataforma::ConexionBD& bd, qint64 idMenu);
    static QList<VinoGuardado> vinos(plataforma::ConexionBD& bd, qint64 idMenu);

    static QString mensajeObligatorios();
    static QString mensajeObligatoriosComo();
};

inline const QString kTituloGuardarComo = "Guardar Menú como ...";
inline const QString kMensajeDuplicado = "Ya existe otro Menú con el mismo Nombre";

}  // namespace menus
