#pragma once
#include <QString>
#include <QtGlobal>

// What tells one menu window from the other. The tasting-menu window and the banquet-menu window
// are the same window (menus::Menus) over the same tables; each is built from one of these
// descriptions, which holds its own unsaved-changes flag and current menu, its captions, help
// page, print entries and the texts that name its kind of menu.
namespace menus {

struct DescripcionMenus {
    QString nombre;       // the window's name in the registry ("Menus")
    QString titulo;       // the caption's first words ("Menús")
    QString tituloNuevo;  // the caption of a new menu ("Menús - Nuevo menú")
    QString ayuda;        // help page under the program folder
    // The window's own unsaved-changes flag and the menu it shows last (never shared between
    // the two windows).
    bool* modificado = nullptr;
    qint64* idActual = nullptr;
    // The dish wizard's button, and how its closing question names the menu ("Menú",
    // "Menú de Banquetes").
    QString botonAnadirFicha = "Añadir_fichas_M";
    QString menuEnPregunta = "Menú";
    // The several-menus list: its caption and question.
    QString tituloVarios;
    QString preguntaVarios;
    // The print entry "Imprimir Pedido del menú agrupado por Proveedor".
    bool pedidoAgrupado = true;
    // The pop-up of a classification heading (rename, remove).
    bool emergenteClasificaciones = true;
    // The sheet prints ask the sheets' print right besides the menus' one.
    bool fichasPidenDerechoFichas = true;
    // A sale price that is only a separator: true, it becomes 1; false, it counts as empty.
    bool separadorPvpEsUno = true;
    // The menu with costs asks its sale price (then a chef and a slogan) instead of taking the
    // menu's own.
    bool costosPreguntaPvp = false;
    // The mise-en-place prints empty Costos too, as the sheet prints do.
    bool miseVaciaCostos = false;
    // The sheet window brings this window up to date after a sheet corrected from it is saved.
    bool refrescoTrasFicha = true;
};

// The tasting-menu window.
const DescripcionMenus& descripcionMenusDegustacion();

}  // namespace menus
