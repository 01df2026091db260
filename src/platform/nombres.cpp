#include "nombres.h"
#include "bd.h"

#include <sqlite3.h>

#include <algorithm>

namespace plataforma {

namespace {

bool sinAnchura(char16_t c) { return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF; }

bool asciiEnBlanco(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void fnClaveNombre(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // Most names are ASCII: trimmed and put in capitals byte by byte, as upper() does.
    const auto* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (!p) return sqlite3_result_null(ctx);
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i) ascii = p[i] < 0x80;
    if (ascii) {
        int a = 0, b = n;
        while (a < b && asciiEnBlanco(p[a])) ++a;
        while (b > a && asciiEnBlanco(p[b - 1])) --b;
        std::string r(reinterpret_cast<const char*>(p) + a, size_t(b - a));
        for (char& c : r)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
        sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
        return;
    }
    const QString s = claveNombre(QString::fromUtf8(reinterpret_cast<const char*>(p), n));
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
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

QString sqlInicioNombre(const QString& expresion) { return sqlClaveNombre(expresion) + " LIKE ? ESCAPE '\\'"; }

QString patronInicioNombre(const QString& tecleado) { return escaparLike(claveNombre(tecleado)) + "%"; }

void registrarFuncionesNombre(sqlite3* h) {
    if (!h) return;
    sqlite3_create_function_v2(h, "clave_nombre", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnClaveNombre,
                               nullptr, nullptr, nullptr);
}

}  // namespace plataforma
