#pragma once
// The gestures of a window, for the tests that walk every command a user can reach on it: those
// of the commands the window declares (plataforma::ordenesDeclaradas), each made by the gesture
// its signal or event stands for, and every gesture of those kinds found on the window's widgets,
// on each of its tabs, with the entries of the pop-up menus they open (a command reached outside
// the declared ones shows there). A gesture is a text naming where it lies, so that it is found
// again on the window opened anew:
//
//   "accion:<toolbar>|<key>"              a toolbar key triggered
//   "entrada:<toolbar>|<key>|<entry>"     an entry of a key's drop-down menu
//   "entrada:<button>|<entry>"            an entry of a tool button's own menu
//                                         (a sub-menu's entry: one "|<entry>" more)
//   "boton:<path>"                        a click on a button
//   "clic:<view>:<row>:<column>"          a click of the mouse on a grid's or list's cell
//   "doble:<view>:<row>:<column>"         a double click there
//   "marca:<list>:<row>"                  an item's tick
//   "lista:<combo>:<index>"               an entry of a combo chosen
//   "elegir:<combo>:<index>"              a click of the mouse on an entry of the combo's open
//                                         list (the list opened as its arrow opens it)
//   "solapa:<tabs>:<index>"               a tab
//   "salir:<box>"                         leaving a box
//   "doble-clic:<widget>"                 a double click on the widget itself (a label)
//   "emergente:<gesture>|<entry>"         an entry of the pop-up menu the gesture opened
//                                         (a sub-menu's entry: "<head> › <entry>")
//
// A gesture on a tab not shown carries the tab ("en:<tabs>:<index>|<gesture>"), which
// elegirSolapa chooses before the gesture runs. Paths are those of pruebas::camino.
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace gestos {

// What a walk passed over, counted by reason.
using Pasadas = QMap<QString, int>;
// "2 cabecera de un desplegable, 1 control desactivado", or "ninguna".
QString resumen(const Pasadas& pasadas);

// The gestures of the commands the window declares. A command whose gesture the walk does not
// know is told in `sinGesto` (a failure for the caller); one out of reach on the window as it is
// (hidden, disabled, on an empty grid, the head of a drop-down, whose gesture only opens it) is
// counted in `pasadas`, by reason.
QStringList declarados(QWidget* w, QStringList& sinGesto, Pasadas& pasadas);
// Every gesture the walk can produce on the widgets the window shows now (enabled ones); the
// gestures of the disabled ones, in `desactivados` when given.
QStringList encontrados(QWidget* w, QStringList* desactivados = nullptr);
// The same on every tab of the window: a gesture of a tab not shown carries the tab.
QStringList enSolapas(QWidget* w, QStringList* desactivados = nullptr);
// The gestures of the declared commands, then every other one found on the window's tabs;
// `nDeclarados`, how many of them are the declared commands'. The controls found disabled are
// counted in `pasadas` ("control hallado desactivado").
QStringList deLaVentana(QWidget* w, QStringList& sinGesto, Pasadas& pasadas, int* nDeclarados = nullptr);

// Chooses the tab a gesture needs and leaves in `id` the gesture itself; false when the tab is
// not there or is disabled.
bool elegirSolapa(QWidget* w, QString& id);

// What running a gesture gave: done, or why not (the widget, entry or cell is not there, it is
// disabled or hidden, the gesture no longer opens its pop-up menu...).
struct Resultado {
    bool hecho = false;
    QString motivo;
    // A gesture the runner does not know how to make: a walk that meets one fails.
    bool desconocido() const;
};

// Produces the gesture `id` (without its tab) on the window.
Resultado ejecutar(QWidget* w, const QString& id);

// The entries of the pop-up menu the gesture `id` left open, as gestures of their own (on the
// gesture's tab), added to `gestos` when they are not there yet; how many were added.
int anadirEmergentes(QStringList& gestos, const QString& id);
// Closes every pop-up menu open.
void cerrarMenus();

// The one walk over a window's gestures, which every test that runs them uses: each gesture of
// `gestos` in turn (the list grows with the entries of the pop-up menus they open), on the window
// as the gestures before left it, or opened anew (`abrir`) when it is gone or the caller asked
// for it (reabrir); its tab chosen, the caller's step before it (`antes`, on the window, with the
// gesture itself), the gesture made, the events it left processed, the entries of the pop-up menu
// it opened added to the walk, every menu closed. What was not done is counted by reason.
//
//     gestos::Recorrido r(gestos::deLaVentana(w, sinGesto, pasadas), w, [&] { return abrir(nombre); });
//     while (r.quedan()) {
//         Contestador c;
//         r.siguiente();
//         if (!r.resultado().hecho) continue;
//         ... judge r.gesto() on r.ventana() ...
//     }
class Recorrido {
public:
    using Abridor = std::function<QWidget*()>;
    Recorrido(QStringList gestos, QWidget* ventana, Abridor abrir = {});

    // Whether a gesture is left (a caller installs its answerer around siguiente()).
    bool quedan();
    // Makes the next gesture; false when none is left. `antes` runs once the tab is chosen, just
    // before the gesture (a step of the caller's: an answerer installed, the focus placed).
    bool siguiente(const std::function<void(QWidget* ventana, const QString& id)>& antes = {});
    // The window opened anew before the next gesture.
    void reabrir() { reabrir_ = true; }
    // The next gesture, as listed (quedan() first).
    QString proximo() const { return gestos_.value(n_); }
    // The gesture just made (or not) is made again by the next siguiente(), its first try
    // uncounted (a gesture tried again on the window opened anew).
    void repetir();
    // Gestures found meanwhile (a query's results once a gesture filled them), walked after the
    // others; those already listed are not added again. How many were added.
    int anadir(const QStringList& gestos);

    QWidget* ventana() const { return ventana_; }
    const QString& gesto() const { return gesto_; }  // as listed, with its tab
    const QString& id() const { return id_; }        // the gesture itself
    const Resultado& resultado() const { return resultado_; }
    const QStringList& gestos() const { return gestos_; }
    int hechos() const { return hechos_; }
    const Pasadas& noHechos() const { return noHechos_; }
    // Only the gestures that hold this text (RESTAURANTE_ORDEN, to run one while looking into it).
    QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
    // The entries of the pop-up menus the gestures open are walked too.
    bool emergentes = true;

private:
    QStringList gestos_;
    QPointer<QWidget> ventana_;
    Abridor abrir_;
    bool reabrir_ = false;
    int n_ = 0;
    int hechos_ = 0;
    Pasadas noHechos_;
    QString gesto_, id_;
    Resultado resultado_;
};

}  // namespace gestos
