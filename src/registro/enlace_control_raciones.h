#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

// The carta window and the portion-control window open each other. The carta window opens the
// portion control at the controls of its carta, or on a new control for it; the portion control
// opens the carta window at its carta. Each window registers its side when it is built; until
// then the window of that name is only opened.
namespace cartas {

// What the carta window asks of the portion-control window `Control_raciones`. Every hook gets
// the window opened (by name, through the main window) and settles that window's unsaved
// changes itself first where it has to.
struct EnlaceControlRaciones {
    // Switches off the window's own first load (its first-load timer).
    std::function<void(QWidget* ventana)> detenerPrimeraCarga;
    // Fills the carta list: a blank item, then every stored carta's name, newest first.
    std::function<void(QWidget* ventana)> cargar_listas;
    // Limits the record list to the controls of carta `idCarta`, oldest first, and shows the
    // first of them; false when none was shown.
    std::function<bool(QWidget* ventana, qint64 idCarta)> Localizar_Carta;
    // Starts a new control (clears the window, new-record toolbar, today's date).
    std::function<void(QWidget* ventana)> nuevo_Click;
    // Gives the carta list the carta with key `idCarta` (its dishes into the grid) and the date
    // box `fecha`.
    std::function<void(QWidget* ventana, qint64 idCarta, const QString& fecha)> fijarCartaYFecha;
    // Disables toolbar buttons 1 to `hasta` (browse only).
    std::function<void(QWidget* ventana, int hasta)> desactivarBotones;
};
void registrarEnlaceControlRaciones(EnlaceControlRaciones enlace);
const EnlaceControlRaciones& enlaceControlRaciones();

// What the portion-control window asks of the carta window `Cartas`.
struct EnlaceCartas {
    std::function<void(QWidget* ventana)> detenerPrimeraCarga;
    std::function<void(QWidget* ventana)> cargar_listas;
    // Shows the carta with key `idCarta`; false (nothing said) when there is none.
    std::function<bool(QWidget* ventana, qint64 idCarta)> Localizar_Carta;
    std::function<void(QWidget* ventana, int hasta)> desactivarBotones;
};
void registrarEnlaceCartas(EnlaceCartas enlace);
const EnlaceCartas& enlaceCartas();

}  // namespace cartas
