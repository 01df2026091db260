#pragma once
#include <QList>
#include <QString>

#include "registro/estado_guardado.h"

namespace plataforma {
class ConexionBD;
}

// The storage of a carta: its row of `Carta` and its dishes (`Carta_fichas`). A save writes both
// in one transaction, with the new keys read inside it; a failure leaves the file as it was. A new
// carta's key is above every stored carta and every portion control's carta, so a control left
// behind by a deleted carta never names the new one.
namespace cartas {

// One row of the composition grid, top-down: a classification heading or a dish. A removed dish
// (hidden row) is not written; a heading counts for the places whatever its state.
struct LineaCarta {
    bool cabecera = false;
    QString texto;       // the classification of a heading
    qint64 idFicha = 0;
    QString factor{};    // as shown ("1,5")
    QString porcentaje{};  // the % M.P. as shown ("40,000"); empty stores 0
    bool quitada = false;
    QString nombre{};    // the dish's name as shown, for the message when its sheet is gone
};

struct CartaEnPantalla {
    QString nombre;  // as typed
    QString fecha;   // "dd/mm/yyyy"
    QList<LineaCarta> lineas;
};

struct LineaGuardada {
    qint64 idMenuFicha = 0;
    qint64 idFicha = 0;
    QString clasif;
    double factor = 0;
    double porcen = 0;
    int orden = 0;
};

struct PrecioFicha {
    qint64 idFicha = 0;
    double pvp = 0;
};

class AlmacenCartas {
public:
    // The checks before a save: empty when it may be written; otherwise the message and its title.
    struct Aviso {
        QString texto;
        QString titulo;
        bool vacio() const { return texto.isEmpty(); }
    };
    static Aviso comprobar(const CartaEnPantalla& c);
    static Aviso comprobarComo(const CartaEnPantalla& c);

    // A new carta's key: one above the highest the table has ever given and the highest
    // `Control_raciones.Id_Carta` (ConexionBD::siguienteId).
    static qint64 nuevaClave(plataforma::ConexionBD& bd);
    // Whether another carta than `id` has that name (trimmed, case ignored).
    static bool nombreOcupado(plataforma::ConexionBD& bd, const QString& nombre, qint64 id);

    // Inside the caller's transaction: the header under `id` (0: new), then the dishes replaced.
    // A dish whose sheet no longer exists (deleted meanwhile from another window or another
    // copy) is not written: the save in course names it (registro::registroVigente). Returns
    // the key. Throws plataforma::ErrorBD.
    static qint64 escribir(plataforma::ConexionBD& bd, qint64 id, const CartaEnPantalla& c);
    static void escribirComposicion(plataforma::ConexionBD& bd, qint64 idMenu, const QList<LineaCarta>& lineas);
    // The whole save in its own transaction on file `ruta`.
    static qint64 guardar(const QString& ruta, qint64 id, const CartaEnPantalla& c);
    // Save-as: a new carta named `nuevoNombre` (upper-cased); 0, with nothing written, when a carta
    // has that name.
    static qint64 guardarComo(const QString& ruta, const QString& nuevoNombre, const CartaEnPantalla& c);
    // The carta and its dishes (inside the caller's transaction). False when it was no longer there.
    static bool borrar(plataforma::ConexionBD& bd, qint64 id);
    // The rows a carta is made of (its row and dishes), which a save compares with those shown.
    static QList<registro::FilasRegistro> filasRegistro();

    // The stored dishes, by `orden` then `IdMenuficha`.
    static QList<LineaGuardada> lineas(plataforma::ConexionBD& bd, qint64 idMenu);
    // The sheets of the stored dishes in the table's own order (a sheet on two lines twice).
    static QList<qint64> fichas(plataforma::ConexionBD& bd, qint64 idMenu);
};

// Writes the PVPs shown into the sheets' PRECIOVENTA, in one transaction: a sheet that no longer
// exists or has no name is skipped. Returns the sheets written. Throws plataforma::ErrorBD (nothing
// is then written).
int Transferir_PVP(const QString& ruta, const QList<PrecioFicha>& precios);

inline const QString kMensajeDuplicado = "Ya existe otra Carta con el mismo Nombre";
inline const QString kTituloGuardarComo = "Guardar Carta como ...";

}  // namespace cartas
