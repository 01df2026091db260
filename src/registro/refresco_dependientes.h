#pragma once
#include <QString>
#include <functional>

// The windows that show products inside their own records (the production sheet, the banquet
// sheet, the base recipe and the yield test). After a product is corrected from one of them
// (the product window's detail mode) and saved, each of them that is open is brought up to
// date, in that order. Each window registers how it is asked, saved and re-read when it is
// built; a window not registered, or not open, is skipped.
namespace productos {

enum class Dependiente { Fichas, FichasBanquetes, RecetasBase, TestRendimiento };

struct EnganchesDependiente {
    std::function<bool()> modificada;    // its unsaved-changes flag
    std::function<void()> guardar;       // its own save step, with its own checks and messages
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

// For each dependent window in order, when it is open: asks about its unsaved changes (Yes
// saves them, No drops them), then reads its record again.
void Refrescar_formularios_dependientes();

}  // namespace productos
