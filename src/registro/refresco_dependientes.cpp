/*
 * Keeps one set of hooks per dependent window and uses it to bring the open ones up to date.
 * Windows add their hooks with registrarDependiente and take them away with quitarDependiente; the
 * two public refresh functions hand their fixed list to refrescar, which walks it in order. Each
 * window is settled in turn: its pending changes are asked about first, and its record is read
 * again only once they are saved or dropped.
 */
#include "refresco_dependientes.h"

#include "platform/dialogo.h"
#include "platform/ventanas.h"

#include <QHash>
#include <QWidget>

namespace productos {
namespace {

using plataforma::Boton;

// A static inside the function is built on first use, so a registration made during static
// initialisation still finds the table ready.
QHash<int, EnganchesDependiente>& registrados() {
    static QHash<int, EnganchesDependiente> r;
    return r;
}

struct Textos {
    const char* nombre;
    const char* explicacion;
    const char* pregunta;
};
// Indexed by the enum's value, so the rows must keep the order of Dependiente: Cartas is 4 and
// takes the fifth row. A window added to the enum needs its row in the same place.
const Textos kTextos[] = {
    {"Fichas_de_produccion",
     "La Ficha de Producción se está intentando actualizar con los cambios que ha efectuado en el producto, pero "
     "ésta fue modificada antes y no se guardaron los cambios.",
     "¿Desea guardar los cambios que efectuó antes en la Ficha de Producción?"},
    {"Fichas_de_produccion_banquetes",
     "La Ficha de Producción de banquetes se está intentando actualizar con los cambios que ha efectuado en el "
     "producto, pero ésta fue modificada antes y no se guardaron los cambios.",
     "¿Desea guardar los cambios que efectuó antes en la Ficha de Producción de banquetes?"},
    {"Recetas_Base",
     "La Receta Base se está intentando actualizar con los cambios que ha efectuado en el producto, pero ésta fue "
     "modificada antes y no se guardaron los cambios.",
     "¿Desea guardar los cambios que efectuó antes en la Receta Base?"},
    {"Test_rendimiento",
     "El Test de rendimiento se está intentando actualizar con los cambios que ha efectuado en el producto, pero "
     "éste fue modificado antes y no se guardaron los cambios.",
     "¿Desea guardar los cambios que efectuó antes en el Test de rendimiento?"},
    {"Cartas",
     "La Carta se está intentando actualizar con los cambios que ha efectuado en la ficha de producción, pero ésta "
     "fue modificada antes y no se guardaron los cambios.",
     "¿Desea guardar los cambios que efectuó antes en la Carta?"},
    {"Menus",
     "El Menú se está intentando actualizar con los cambios que ha efectuado en la ficha de producción, pero éste "
     "fue modificado antes y no se guardaron los cambios.",
     "¿Desea guardar los cambios que efectuó antes en el Menú?"},
};

const Textos& textos(Dependiente d) { return kTextos[int(d)]; }

}  // namespace

// One entry per window: registering again replaces the earlier hooks, and removing an absent
// window does nothing.
void registrarDependiente(Dependiente d, EnganchesDependiente e) { registrados().insert(int(d), std::move(e)); }
void quitarDependiente(Dependiente d) { registrados().remove(int(d)); }

QString nombreDependiente(Dependiente d) { return QString::fromUtf8(textos(d).nombre); }
QString explicacionDependiente(Dependiente d) { return QString::fromUtf8(textos(d).explicacion); }
QString preguntaDependiente(Dependiente d) { return QString::fromUtf8(textos(d).pregunta); }

namespace {

// An open window without hooks gets a default entry whose functions are all empty, which is why
// each hook is tested before its call: calling an empty std::function throws.
void refrescar(const QList<Dependiente>& ventanas) {
    for (Dependiente d : ventanas) {
        if (!plataforma::Formulario_cargado(nombreDependiente(d))) continue;
        // A copy: a hook may register or remove windows while it runs.
        const EnganchesDependiente e = registrados().value(int(d));
        if (e.modificada && e.modificada()) {
            // The question takes the caption of the window concerned, so the user sees which one
            // is asking.
            QWidget* w = plataforma::ventanaCargada(nombreDependiente(d));
            const QString titulo = w ? w->windowTitle() : QString();
            const Boton r = plataforma::MsgBox(explicacionDependiente(d) + "\n\n" + preguntaDependiente(d),
                                               plataforma::Icono::Informacion, plataforma::Botones::SiNo, titulo);
            // Any answer but Yes counts as No: the changes are dropped and the record is read
            // again.
            if (r == Boton::Si) {
                if (e.guardar) e.guardar();
                // A save that failed (its own message said why) leaves the window as it is:
                // reading its record again would lose the changes.
                if (e.modificada()) continue;
            } else if (e.descartar) {
                e.descartar();
            }
        }
        if (e.reposicionar) e.reposicionar();
    }
}

}  // namespace

const QList<Dependiente>& dependientesDeProductos() {
    // The order here is the order in which the user is asked.
    static const QList<Dependiente> r{Dependiente::Fichas, Dependiente::FichasBanquetes, Dependiente::RecetasBase,
                                      Dependiente::TestRendimiento};
    return r;
}

const QList<Dependiente>& dependientesDeFichas() {
    static const QList<Dependiente> r{Dependiente::Cartas, Dependiente::Menus};
    return r;
}

void Refrescar_formularios_dependientes() { refrescar(dependientesDeProductos()); }

void Refrescar_ventanas_de_fichas() { refrescar(dependientesDeFichas()); }

}  // namespace productos
