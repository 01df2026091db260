#pragma once
#include <QList>
#include <QString>
#include <functional>

// The windows that show another window's records inside their own. After a product is corrected
// from one of them (the product window's detail mode) and saved, the production sheet, banquet
// sheet, base recipe and yield test windows that are open are brought up to date, in that order;
// after a production sheet is corrected from a carta or a menu (the sheet window's detail mode)
// and saved, the carta and menu windows are. Each window registers how it is asked, saved and
// re-read when it is built; a window not registered, or not open, is skipped.
namespace productos {

enum class Dependiente { Fichas, FichasBanquetes, RecetasBase, TestRendimiento, Cartas, Menus };

struct EnganchesDependiente {
    std::function<bool()> modificada;    // its unsaved-changes flag
    // Its own save step, with its own checks and messages. A save that fails leaves `modificada`
    // true, and the window is then left as it is (not read again).
    std::function<void()> guardar;
    std::function<void()> descartar;     // drops its unsaved changes (the flag becomes false)
    std::function<void()> reposicionar;  // reads its current record again from the database
};

void registrarDependiente(Dependiente d, EnganchesDependiente e);
void quitarDependiente(Dependiente d);

// The registry name of the window (for `Formulario_cargado`), and the explanation and the
// question asked when it has unsaved changes.
QString nombreDependiente(Dependiente d);
QString explicacionDependiente(Dependiente d);
QString preguntaDependiente(Dependiente d);

// The windows brought up to date after a product saved in the product window's detail mode,
// and after a sheet saved in the sheet window's detail mode, in their order.
const QList<Dependiente>& dependientesDeProductos();
const QList<Dependiente>& dependientesDeFichas();

// For each dependent window of a product in order, when it is open: asks about its unsaved
// changes (Yes runs its save, No drops them), then reads its record again.
void Refrescar_formularios_dependientes();
// The same for the carta and menu windows, after a sheet saved in the sheet window's detail mode.
void Refrescar_ventanas_de_fichas();

}  // namespace productos
