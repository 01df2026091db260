#include "nombres.h"
#include "bd.h"
#include "orden_textos.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace plataforma {

namespace {

bool sinAnchura(char16_t c) { return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF; }

bool asciiEnBlanco(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The key of a UTF-8 name made of ASCII and of the Latin-1 letters and signs whose capital is
// one of them (Spanish names: á, ñ, ü, ç, º, ¿...), byte by byte, into `r`; false, with `r`
// undefined, for any other text (a blank other than ASCII's at an end, a sign that shows nothing,
// ß, ÿ, µ...), which claveNombre keys.
bool claveLatina(const unsigned char* p, int n, std::string& r) {
    int a = 0, b = n;
    while (a < b && asciiEnBlanco(p[a])) ++a;
    while (b > a && asciiEnBlanco(p[b - 1])) --b;
    r.resize(size_t(b - a));
    char* o = r.data();
    for (int i = a; i < b; ++i) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            *o++ = char(c >= 'a' && c <= 'z' ? c - 32 : c);
            continue;
        }
        if (i + 1 >= b || (p[i + 1] & 0xC0) != 0x80) return false;
        const unsigned char d = p[i + 1];
        if (c == 0xC2) {
            // U+00A1-U+00BF but µ: signs without a capital (¡ ª º ¿ « »...).
            if (d < 0xA1 || d == 0xB5) return false;
        } else if (c == 0xC3) {
            // U+00C0-U+00FF but ß, ÷, ÿ: the small letters' capitals are 32 below.
            if (d == 0x9F || d == 0xB7 || d == 0xBF) return false;
        } else {
            return false;
        }
        *o++ = char(c);
        *o++ = char(c == 0xC3 && d >= 0xA0 ? d - 0x20 : d);
        ++i;
    }
    return true;
}

void fnClaveNombre(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // Most names are ASCII or Spanish: trimmed and put in capitals byte by byte, as upper() does.
    const auto* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (!p) return sqlite3_result_null(ctx);
    thread_local std::string r;
    if (claveLatina(p, n, r)) return sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
    const QByteArray s = claveNombre(QString::fromUtf8(reinterpret_cast<const char*>(p), n)).toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString nombreGuardado(const QString& texto) {
    // Most names hold no zero-width character: they are only trimmed, without a copy to clean.
    if (std::none_of(texto.cbegin(), texto.cend(), [](QChar c) { return sinAnchura(c.unicode()); }))
        return texto.trimmed();
    QString r = texto;
    r.removeIf([](QChar c) { return sinAnchura(c.unicode()); });
    return r.trimmed();
}

QString claveNombre(const QString& texto) { return nombreGuardado(texto).toUpper(); }

QString sqlClaveNombre(const QString& expresion) { return "clave_nombre(" + expresion + ")"; }

QString sqlMismoNombre(const QString& expresion) { return sqlClaveNombre(expresion) + " = ?"; }

QString sqlOrdenNombre(const QString& expresion) { return sqlClaveNombre(expresion) + " COLLATE NOCASE"; }

std::vector<int> ordenNombres(const QStringList& nombres) {
    QStringList claves;
    claves.reserve(nombres.size());
    for (const QString& n : nombres) claves.append(claveNombre(n));
    return ordenTextos(claves);
}

QString sqlInicioNombre(const QString& expresion) { return sqlClaveNombre(expresion) + " LIKE ? ESCAPE '\\'"; }

QString patronInicioNombre(const QString& tecleado) { return escaparLike(claveNombre(tecleado)) + "%"; }

void registrarFuncionesNombre(sqlite3* h) {
    if (!h) return;
    sqlite3_create_function_v2(h, "clave_nombre", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnClaveNombre,
                               nullptr, nullptr, nullptr);
}

}  // namespace plataforma
