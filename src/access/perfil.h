#pragma once
#include <QString>
#include <array>

// The rights profile of the person at the keyboard and the three program-wide keys.
namespace acceso {

// Areas of the rights profile (`Modulo_permiso`).
enum Modulo_permiso : int {
    kVinos = 0, kBodegas, kProductos, kTest_Rendimiento, kTes, kProveedores, kFichas, kMenus, kCartas,
    kClientes, kCubiertos, kRaciones, kUsuarios, kHerramientas, kNumModulos
};

using Permisos = std::array<bool, kNumModulos>;
inline Permisos Permisos_A{};  // add
inline Permisos Permisos_I{};  // print
inline Permisos Permisos_M{};  // modify
inline Permisos Permisos_B{};  // delete

inline QString Usuario_actual;

inline QString Clave_acceso;
inline QString Clave_modificar;
inline QString Clave_eliminar;

inline const QString kSeccionClaves = "Contraseñas";

// Reads the three keys from the per-user settings store.
void leerClaves();

// Asks for the key of the kind ("A" access, "M" modify, "E" delete) until it is given;
// true when it was given or no key is set, false when the prompt was cancelled.
bool Comprobar_clave(const QString& tipo);

// Every right granted; enables the areas' items of the main window (loading it if needed).
void Perfil_administrador();

// The log-in window, shown modally by start-up when users are defined.
void Mostrar_login();

}  // namespace acceso
