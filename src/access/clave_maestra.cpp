/*
 * Asks for a new password twice, hashes it and writes only the hash to the settings file. Each
 * check returns before the write, so a cancel, an empty first entry or a mismatch leaves the
 * stored setting untouched. A cancel ends without a message; the other outcomes show one.
 */
#include "clave_maestra.h"

#include "sesion/claves.h"
#include "platform/dialogo.h"
#include "shell/dialogos.h"
#include "shell/modulos.h"

namespace acceso {

bool Establecer_clave_maestra() {
    using plataforma::Botones;
    using plataforma::Icono;
    using plataforma::MsgBox;
    const plataforma::Respuesta primera =
        shell::Preguntar_Password(kTituloClaveMaestra, "Escriba la nueva clave del inicio de sesión maestro:");
    if (primera.cancelada) return false;
    if (primera.texto.isEmpty()) {
        MsgBox("La clave maestra no puede estar vacía. No se ha cambiado.", Icono::Exclamacion, Botones::Aceptar,
               kTituloClaveMaestra);
        return false;
    }
    const plataforma::Respuesta segunda =
        shell::Preguntar_Password(kTituloClaveMaestra, "Vuelva a escribir la clave para confirmarla:");
    if (segunda.cancelada) return false;
    // The comparison is exact, with no trimming: "abc" and "abc " do not match.
    if (segunda.texto != primera.texto) {
        MsgBox("Las dos claves no coinciden. No se ha cambiado la clave maestra.", Icono::Exclamacion,
               Botones::Aceptar, kTituloClaveMaestra);
        return false;
    }
    const QString hash = hashClave(primera.texto);
    // This text is shown when hashClave gives an empty result, since the || then skips the write;
    // EscribirEnIni receives the pointer to put its own cause here.
    QString causa = "no se ha podido cifrar la clave.";
    if (hash.isEmpty() || !shell::EscribirEnIni("Seguridad", "Clave_maestra", hash, &causa)) {
        MsgBox("No se ha podido escribir la clave maestra en '" + shell::rutaFicheroIni() + "': " + causa +
                   "\n\nLa clave maestra no se ha cambiado.",
               Icono::Critico, Botones::Aceptar, kTituloClaveMaestra);
        return false;
    }
    MsgBox("La clave maestra ha quedado guardada, cifrada, en '" + shell::rutaFicheroIni() +
               "'. El inicio de sesión maestro queda activado.",
           Icono::Informacion, Botones::Aceptar, kTituloClaveMaestra);
    return true;
}

}  // namespace acceso
