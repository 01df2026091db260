#pragma once
#include "sesion/perfil.h"

#include <QString>
#include <QStringList>
#include <functional>

// The log-in: who may enter, the rights each user brings, and the change of user. The
// window `Login` only gathers the two texts and calls these steps.
namespace acceso {

class InicioSesion {
public:
    enum class Resultado {
        Usuario,            // a user of USUARIOS entered; profile loaded
        FormatoIncorrecto,  // right user, database of the wrong format: reduced menus
        Maestro,            // master log-in: administrator profile
        Incorrecto,         // refused; the message has been shown, the window stays open
        Terminado           // the main window's load ended the program (access key cancelled)
    };

    // The accept button: checks the two texts as typed and applies the outcome. `cerrar`
    // closes the log-in window at the point where the window closes on each path.
    static Resultado aceptar(const QString& nombre, const QString& contrasena,
                             const std::function<void()>& cerrar = {});
    // The cancel button (not the close box): during a run, the reduced menus that still let
    // the user log in again, restore a backup or choose another database.
    static void cancelar();

    // True when USUARIOS holds that user (name without regard to case, not trimmed) with
    // that password (without regard to case; a Null password is matched by an empty one).
    // A password still stored in clear is stored again as a hash once it has matched; given
    // `enClaro`, nothing is written and it is set when that is still to be done (a file the
    // program does not accept is never written).
    static bool Usuario_correcto(const QString& usuario, const QString& contrasena, bool* enClaro = nullptr);
    // Loads that user's rights into the profile arrays and onto the main window's items.
    static void Ver_perfiles_usuario(const QString& usuario);
    // The master log-in: empty name and the master password, kept as a hash in the setting
    // [Seguridad] Clave_maestra of Fichero.INI (see clave_maestra.h). Off without the setting.
    static bool esAccesoMaestro(const QString& nombre, const QString& contrasena);
};

inline const QString kMensajeAccesoIncorrecto = "Nombre de usuario o contraseña incorrecto. Vuelva a intentarlo";

// The command "Cambiar de Usuario".
void Cambiar_usuario();

}  // namespace acceso
