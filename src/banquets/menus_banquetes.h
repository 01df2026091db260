#pragma once
#include "menus/menus.h"

// The banquet-menu window: the menu window of the tasting menus over the same tables (Menus,
// menus_fichas, vino_ficha_SOLV, Costos), built from the banquet description: its captions, help
// page, twelve print entries, no pop-up on a classification heading, the texts that name
// banquet menus, the sheet prints under the menus' print right alone. Its unsaved-changes flag
// and its current menu are its own.
namespace banquetes {

extern bool Registro_modificado_Menus;
extern qint64 Id_menu_actual;

const menus::DescripcionMenus& descripcionMenusBanquetes();

class Menus_banquetes : public menus::Menus {
    Q_OBJECT
public:
    explicit Menus_banquetes(QWidget* padre = nullptr);
};

// Makes the main window's command menu_menus_banquetes open this window (its "Banquetes" menu
// stays hidden).
void registrarVentanaMenusBanquetes();

}  // namespace banquetes
