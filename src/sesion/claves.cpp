/*
 * Hashes keys with libsodium and checks typed ones against the stored value, telling a hash from
 * clear text by its prefix.
 */
#include "claves.h"

#include <sodium.h>

namespace acceso {
namespace {
bool iniciar() {
    static const bool listo = sodium_init() >= 0;
    return listo;
}
}  // namespace

QString hashClave(const QString& clave) {
    iniciar();
    const QByteArray bytes = clave.toUtf8();
    char salida[crypto_pwhash_STRBYTES];
    // Fails mostly for lack of memory; the result is then empty, and callers must test for that
    // before storing it.
    if (crypto_pwhash_str(salida, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(salida);
}

bool esHash(const QString& guardado) { return guardado.startsWith("$argon2"); }

bool claveCoincide(const QString& guardado, const QString& tecleada) {
    if (!esHash(guardado)) return guardado == tecleada;
    iniciar();
    const QByteArray h = guardado.toLatin1();
    const QByteArray t = tecleada.toUtf8();
    // Salt and cost limits are read from the stored hash itself.
    return crypto_pwhash_str_verify(h.constData(), t.constData(), static_cast<unsigned long long>(t.size())) == 0;
}

}  // namespace acceso
