#pragma once
#include <QString>

// Program-wide values of the shell, filled at start-up and on every activation of the main
// window, read by every area.
namespace shell {

inline const QString kFicheroIni = "Fichero.INI";

inline QString Titulo_aplicacion = "Trebalu";
inline QString Ruta_base_datos;
inline QString Password_base_datos;

inline int PosX_dialogos = 4500;   // twips
inline long PosY_dialogos = 0;
inline bool Informe_en_ventana_principal = true;

inline QString Separador_decimal = ",";
inline QString Separador_miles = ".";
inline QString Simbolo_moneda = "€";
inline QString Nombre_del_centro;
inline QString Nombre_restaurante;
inline QString Ruta_fondo;
inline QString Margen_sup_2x7 = "0", Margen_inf_2x7 = "0", Margen_izq_2x7 = "0", Margen_der_2x7 = "0";
inline QString Margen_sup_3x8 = "0", Margen_inf_3x8 = "0", Margen_izq_3x8 = "0", Margen_der_3x8 = "0";

// Estimated printed height of the menu about to be printed, in twips: written by the tasting-
// and banquet-menu windows right before they print the menu card, read by its layout, which
// centres the card in 16000 twips with it.
inline long Altura_menu = 0;

// The contact address of the status bar and the mail link.
inline const QString kCorreoContacto = "soporte@restaurante-cocina.es";

}  // namespace shell
