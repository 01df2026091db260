#pragma once
#include <QString>

// Stored passwords and keys are salted hashes (Argon2id through libsodium), never clear text.
// Values stored in clear by older versions are still recognised, so that they can be checked
// once and stored again as hashes.
namespace acceso {

QString hashClave(const QString& clave);
bool esHash(const QString& guardado);
// True when `tecleada` is the key stored in `guardado` (a hash, or an older clear value).
bool claveCoincide(const QString& guardado, const QString& tecleada);

// User passwords match without regard to case: they are hashed upper-cased.
inline QString hashPasswordUsuario(const QString& password) { return hashClave(password.toUpper()); }
inline bool passwordUsuarioCoincide(const QString& guardado, const QString& tecleada) {
    return esHash(guardado) ? claveCoincide(guardado, tecleada.toUpper())
                            : guardado.compare(tecleada, Qt::CaseInsensitive) == 0;
}

}  // namespace acceso
