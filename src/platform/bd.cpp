#include "bd.h"
#include "estado_bd.h"
#include "consulta_preparada.h"
#include "formato.h"
#include "orden_textos.h"
#include "progreso.h"
#include "sentencia.h"

#include <QApplication>
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plataforma {
namespace {

// The gate's watch on the handles (estado_bd.cpp).
using estado::abrirPuerta;
using estado::avisarEscrituraSinPuerta;
using estado::dejarDeVigilar;
using estado::kEscrituraSinPuerta;
using estado::puertaCerrada;
using estado::vigilar;

std::atomic<quint64> g_contador{0};

const QCollator& cotejador() {
    thread_local QCollator c = [] {
        QCollator x(QLocale(QLocale::Spanish, QLocale::Spain));
        x.setCaseSensitivity(Qt::CaseInsensitive);
        x.setNumericMode(false);
        return x;
    }();
    return c;
}

// ---- Fast comparison -----------------------------------------------------------------------
//
// Most texts of a kitchen are made of ASCII characters and the accented letters of Spanish.
// For those the collator's answer is known in advance: each such character stands for one
// primary weight (letters regardless of case and accent, ñ a letter of its own after n;
// blanks, punctuation and digits each their own), and two texts are ordered by the first
// primary weight that differs. The weights are read from the collator itself once, so they
// agree with it by construction. Only texts whose weights are all alike (the same text but
// for case or accents) or that hold any other character go to the collator.

constexpr char32_t kUltimoConocido = 0x17F;

struct TablaPrimaria {
    std::array<quint16, kUltimoConocido + 1> peso{};  // 0: not known, ask the collator
};

// Orders two characters by their primary weights alone: "cb" against "da" and "ca" against
// "db" differ in sign exactly when c and d weigh the same.
int compararPrimario(QChar c, QChar d) {
    const QCollator& col = cotejador();
    const int r1 = col.compare(QString(c) + 'b', QString(d) + 'a');
    const int r2 = col.compare(QString(c) + 'a', QString(d) + 'b');
    if (r1 > 0 && r2 < 0) return 0;
    return r1 < 0 ? -1 : 1;
}

const TablaPrimaria& tablaPrimaria() {
    static const TablaPrimaria tabla = [] {
        TablaPrimaria t;
        QList<QChar> conocidos;
        for (char16_t c = 0x20; c < 0x7F; ++c) conocidos << QChar(c);
        for (QChar c : QStringLiteral("ÀÁÂÄÇÈÉÊËÌÍÎÏÑÒÓÔÖÙÚÛÜÝàáâäçèéêëìíîïñòóôöùúûüýÿ")) conocidos << c;
        std::stable_sort(conocidos.begin(), conocidos.end(),
                         [](QChar a, QChar b) { return compararPrimario(a, b) < 0; });
        quint16 peso = 1;
        for (int i = 0; i < conocidos.size(); ++i) {
            if (i > 0 && compararPrimario(conocidos[i - 1], conocidos[i]) != 0) ++peso;
            t.peso[conocidos[i].unicode()] = peso;
        }
        return t;
    }();
    return tabla;
}

// Reads the code points of a UTF-8 or UTF-16 text, one at a time.
struct LectorUtf8 {
    const unsigned char* p;
    const unsigned char* fin;
    bool quedan() const { return p < fin; }
    char32_t siguiente() {
        const unsigned char c = *p++;
        if (c < 0x80) return c;
        if ((c & 0xE0) == 0xC0 && p < fin && (*p & 0xC0) == 0x80) return char32_t(c & 0x1F) << 6 | (*p++ & 0x3F);
        return 0x110000;  // anything longer is never known
    }
};
struct LectorUtf16 {
    const QChar* p;
    const QChar* fin;
    bool quedan() const { return p < fin; }
    char32_t siguiente() { return (p++)->unicode(); }
};

// -1, 0 or 1 when the primary weights decide; 2 when the collator must.
template <class Lector>
int compararRapido(Lector a, Lector b) {
    const TablaPrimaria& t = tablaPrimaria();
    auto peso = [&t](char32_t c) -> quint16 { return c <= kUltimoConocido ? t.peso[c] : 0; };
    while (a.quedan() && b.quedan()) {
        const quint16 pa = peso(a.siguiente()), pb = peso(b.siguiente());
        if (!pa || !pb) return 2;
        if (pa != pb) return pa < pb ? -1 : 1;
    }
    // One text is the start of the other: the shorter goes first, as long as the rest of the
    // longer one weighs something.
    const bool aMasLargo = a.quedan();
    Lector& resto = aMasLargo ? a : b;
    if (!resto.quedan()) return 2;  // alike but for case or accents
    while (resto.quedan())
        if (!peso(resto.siguiente())) return 2;
    return aMasLargo ? 1 : -1;
}

int cotejarNocase(void*, int n1, const void* p1, int n2, const void* p2) {
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    if (n1 == n2 && std::memcmp(a, b, size_t(n1)) == 0) return 0;
    const int r = compararRapido(LectorUtf8{a, a + n1}, LectorUtf8{b, b + n2});
    if (r != 2) return r;
    return compararTexto(QString::fromUtf8(static_cast<const char*>(p1), n1),
                         QString::fromUtf8(static_cast<const char*>(p2), n2));
}

QString textoArg(sqlite3_value* v) {
    const auto* p = sqlite3_value_text16(v);
    if (!p) return QString();
    return QString(static_cast<const QChar*>(p), sqlite3_value_bytes16(v) / 2);
}

void devolverTexto(sqlite3_context* ctx, const QString& s) {
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// A text of ASCII characters only changes case byte by byte; true when it was one.
bool cambiarAscii(sqlite3_context* ctx, sqlite3_value* v, bool mayusculas) {
    const auto* p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (!p) return false;
    char corto[256];
    std::string largo;
    char* r = corto;
    if (n > int(sizeof corto)) {
        largo.resize(size_t(n));
        r = largo.data();
    }
    for (int i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c >= 0x80) return false;
        r[i] = char(mayusculas ? (c >= 'a' && c <= 'z' ? c - 32 : c) : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
    sqlite3_result_text(ctx, r, n, SQLITE_TRANSIENT);
    return true;
}

// redondear(x, n): the program's own rounding (half away from zero on the number's 15-digit
// decimal form), so that a printout rounds a cost exactly as the windows do; SQLite's round()
// works on the binary value and can differ by one unit in the last place.
void fnRedondear(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, redondear(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1])));
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (!cambiarAscii(ctx, argv[0], true)) devolverTexto(ctx, textoArg(argv[0]).toUpper());
}
void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (!cambiarAscii(ctx, argv[0], false)) devolverTexto(ctx, textoArg(argv[0]).toLower());
}

// LIKE with % and _ and an optional escape character, case ignored for all of Unicode.
bool coincide(const QString& patron, int ip, const QString& texto, int it, QChar escape, bool hayEscape) {
    while (ip < patron.size()) {
        QChar c = patron[ip];
        if (hayEscape && c == escape && ip + 1 < patron.size()) {
            if (it >= texto.size() || patron[ip + 1] != texto[it]) return false;
            ip += 2;
            ++it;
            continue;
        }
        if (c == '%') {
            while (ip < patron.size() && patron[ip] == '%') ++ip;
            if (ip == patron.size()) return true;
            for (int k = it; k <= texto.size(); ++k)
                if (coincide(patron, ip, texto, k, escape, hayEscape)) return true;
            return false;
        }
        if (it >= texto.size()) return false;
        if (c != '_' && c != texto[it]) return false;
        ++ip;
        ++it;
    }
    return it == texto.size();
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // like(pattern, text[, escape])
    const QString patron = textoArg(argv[0]).toCaseFolded();
    const QString texto = textoArg(argv[1]).toCaseFolded();
    QChar escape;
    bool hayEscape = false;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = textoArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
        hayEscape = true;
    }
    sqlite3_result_int(ctx, coincide(patron, 0, texto, 0, escape, hayEscape) ? 1 : 0);
}

// ---- Handles kept between operations -------------------------------------------------------

// What tells one state of a file from another: the same path may name a replaced file (another
// inode), a file rewritten in place (size or modification time) or one whose rights changed.
struct Identidad {
    dev_t dispositivo = 0;
    ino_t inodo = 0;
    mode_t modo = 0;
    off_t tamano = 0;
    timespec modificado{};
    bool operator==(const Identidad& o) const {
        return dispositivo == o.dispositivo && inodo == o.inodo && modo == o.modo && tamano == o.tamano &&
               modificado.tv_sec == o.modificado.tv_sec && modificado.tv_nsec == o.modificado.tv_nsec;
    }
};

bool leerIdentidad(const QString& ruta, Identidad& id) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id = {st.st_dev, st.st_ino, st.st_mode, st.st_size, st.st_mtim};
    return true;
}

// The statements of ConsultaPreparada kept on each handle, by the name of its connection (a
// name per handle opened, never used again) and the statement's text. Nodes stay in place, so
// a run holds on to its entry.
struct Guardada {
    sqlite3_stmt* sentencia = nullptr;
    bool enUso = false;
};
using SentenciasGuardadas = std::map<QString, std::map<QString, Guardada>>;

SentenciasGuardadas& sentenciasGuardadas() {
    thread_local SentenciasGuardadas s;
    return s;
}

sqlite3* manejadorDe(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

// BEGIN IMMEDIATE or BEGIN EXCLUSIVE: it takes the file and writes nothing; what is written
// after it passes the gate (or is refused) on its own.
bool tomaElFichero(sqlite3_stmt* s) {
    const char* sql = sqlite3_sql(s);
    if (!sql) return false;
    while (std::isspace(static_cast<unsigned char>(*sql))) ++sql;
    return sqlite3_strnicmp(sql, "BEGIN", 5) == 0;
}

// Set in the dialog library's copy of this code: its connections only read.
bool g_soloLectura = false;

void cerrar(QSqlDatabase& db, const QString& nombre) {
    if (sqlite3* h = manejadorDe(db)) dejarDeVigilar(h);
    // A handle with statements of its own would not close: they go first.
    SentenciasGuardadas& guardadas = sentenciasGuardadas();
    if (const auto it = guardadas.find(nombre); it != guardadas.end()) {
        for (auto& [sql, g] : it->second) sqlite3_finalize(g.sentencia);
        guardadas.erase(it);
    }
    if (db.isValid()) db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
}

struct Libre {
    QString ruta;  // absolute
    bool escritura = false;
    QString nombre;
    QSqlDatabase db;
    Identidad identidad;
};

// The handles kept by one thread (a Qt connection belongs to the thread that made it), the
// most recently used last.
class Reserva {
public:
    static constexpr std::size_t kMaximo = 4;
    ~Reserva() { vaciar(); }
    // A kept handle of the file `ruta`, still `actual`, that can serve an operation that
    // writes (only a handle for writing) or only reads (either kind); stale ones are closed.
    bool tomar(const QString& ruta, bool escritura, const Identidad& actual, Libre& libre) {
        for (std::size_t i = libres_.size(); i-- > 0;) {
            if (libres_[i].ruta != ruta || (escritura && !libres_[i].escritura)) continue;
            Libre l = std::move(libres_[i]);
            libres_.erase(libres_.begin() + std::ptrdiff_t(i));
            if (l.identidad == actual) {
                libre = std::move(l);
                return true;
            }
            cerrar(l.db, l.nombre);
        }
        return false;
    }
    void guardar(Libre l) {
        libres_.push_back(std::move(l));
        while (libres_.size() > kMaximo) {
            cerrar(libres_.front().db, libres_.front().nombre);
            libres_.erase(libres_.begin());
        }
    }
    void vaciar() {
        for (Libre& l : libres_) cerrar(l.db, l.nombre);
        libres_.clear();
    }

private:
    std::vector<Libre> libres_;
};

bool ejecutarCrudo(sqlite3* h, const char* sql) {
    return h && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Reserva& reserva() {
    // The kept statements outlive the handles (made first, they are destroyed last).
    sentenciasGuardadas();
    thread_local Reserva r;
    // The application's thread closes its handles while Qt is still whole.
    thread_local const bool registrada = [] {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine([] { reserva().vaciar(); });
        return true;
    }();
    Q_UNUSED(registrada);
    return r;
}

// Leaves a handle as a new one: no statement running, no transaction open. False when it
// cannot be brought there (it is then closed, not kept).
bool dejarEnReposo(sqlite3* h) {
    if (!h) return false;
    for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
    if (!sqlite3_get_autocommit(h)) ejecutarCrudo(h, "ROLLBACK");
    return sqlite3_get_autocommit(h) != 0;
}

[[noreturn]] void lanzar(const QSqlError& e, const QString& contexto) {
    QString texto = e.text().trimmed();
    if (texto.isEmpty()) texto = contexto;
    throw ErrorBD(texto, e.nativeErrorCode());
}

}  // namespace

int compararTexto(const QString& a, const QString& b) {
    if (a == b) return 0;
    const int rapido = compararRapido(LectorUtf16{a.constData(), a.constData() + a.size()},
                                      LectorUtf16{b.constData(), b.constData() + b.size()});
    if (rapido != 2) return rapido;
    const int r = cotejador().compare(a, b);
    if (r != 0) return r;
    // The collator may call two different texts equal (ignorable characters); equality must
    // still mean "the same but for case".
    const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
    return fa < fb ? -1 : (fa == fb ? 0 : 1);
}

void ordenarTextos(QStringList& textos) {
    const std::vector<int> orden = ordenTextos(textos);
    QStringList r;
    r.reserve(textos.size());
    for (int i : orden) r << std::move(textos[i]);
    textos = std::move(r);
}

ClaveGenerica::ClaveGenerica(const QString& celda) : texto(&celda), numero(LeerNumeroEstricto(celda)) {}

int compararGenerico(const ClaveGenerica& a, const ClaveGenerica& b) {
    if (a.numero && b.numero) return *a.numero < *b.numero ? -1 : (*a.numero > *b.numero ? 1 : 0);
    if (a.numero || b.numero) return a.numero ? -1 : 1;
    return compararTexto(*a.texto, *b.texto);
}

int compararGenerico(const QString& a, const QString& b) { return compararGenerico(ClaveGenerica(a), ClaveGenerica(b)); }

std::vector<int> ordenTextos(const QStringList& textos) {
    // Each text's primary weights, read once into one buffer (a byte each: the table has far
    // fewer than 256 weights), the first 16 of them also packed into two numbers kept in the
    // key itself. Most comparisons then read nothing but the two keys, so that sorting tens of
    // thousands of names stays in the processor's cache: with a string of weights per text on
    // the heap, every comparison chased two pointers and the sort grew much faster than the
    // list (8 times the time for 4 times the names). Two texts made only of known characters
    // whose weights differ are ordered by them, any other pair by compararTexto.
    struct Clave {
        quint64 cabeza[2] = {0, 0};  // weights 1-8 and 9-16, the first in the highest byte
        quint32 inicio = 0;          // the weights in `pesos`
        quint32 largo = 0;
        int indice = 0;
        bool completa = true;
    };
    const TablaPrimaria& t = tablaPrimaria();
    const int n = int(textos.size());
    std::vector<Clave> claves(static_cast<size_t>(n));
    std::vector<unsigned char> pesos;
    qsizetype total = 0;
    for (const QString& s : textos) total += s.size();
    pesos.reserve(size_t(total));
    for (int i = 0; i < n; ++i) {
        Clave& c = claves[size_t(i)];
        c.indice = i;
        c.inicio = quint32(pesos.size());
        int k = 0;
        for (QChar ch : textos[i]) {
            const quint16 peso = ch.unicode() <= kUltimoConocido ? t.peso[ch.unicode()] : 0;
            if (!peso || peso > 0xFF) {
                c.completa = false;
                break;
            }
            if (k < 16) c.cabeza[k / 8] |= quint64(peso) << (56 - 8 * (k % 8));
            pesos.push_back(static_cast<unsigned char>(peso));
            ++k;
        }
        c.largo = quint32(pesos.size()) - c.inicio;
    }
    std::stable_sort(claves.begin(), claves.end(), [&](const Clave& x, const Clave& y) {
        if (x.completa && y.completa) {
            // Weights are never 0, so a shorter text's padding orders it before a longer one
            // that begins alike.
            if (x.cabeza[0] != y.cabeza[0]) return x.cabeza[0] < y.cabeza[0];
            if (x.cabeza[1] != y.cabeza[1]) return x.cabeza[1] < y.cabeza[1];
            const quint32 comun = std::min(x.largo, y.largo);
            if (comun > 16) {
                const int r = std::memcmp(pesos.data() + x.inicio + 16, pesos.data() + y.inicio + 16, comun - 16);
                if (r != 0) return r < 0;
            }
            if (x.largo != y.largo) return x.largo < y.largo;
        }
        return compararTexto(textos[x.indice], textos[y.indice]) < 0;
    });
    std::vector<int> orden;
    orden.reserve(size_t(n));
    for (const Clave& c : claves) orden.push_back(c.indice);
    return orden;
}

void registrarFuncionesTexto(sqlite3* h) {
    if (!h) return;
    sqlite3_create_collation_v2(h, "NOCASE", SQLITE_UTF8, nullptr, cotejarNocase, nullptr);
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "upper", 1, banderas, nullptr, fnUpper, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "lower", 1, banderas, nullptr, fnLower, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "like", 2, banderas, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "like", 3, banderas, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "redondear", 2, banderas, nullptr, fnRedondear, nullptr, nullptr, nullptr);
    registrarFuncionesNombre(h);
}

namespace {

GuardaBD& guardaBD() {
    static GuardaBD g;
    return g;
}

// Asks the guard about the operation on the file at `ruta` that `h` holds; throws its refusal.
void preguntarGuarda(const QString& ruta, sqlite3* h) {
    const GuardaBD& g = guardaBD();
    if (!g) return;
    const QString rechazo = g(ruta, h);
    if (!rechazo.isEmpty()) throw ErrorBD(rechazo, kCodigoErrorSesion);
}
}  // namespace

void establecerGuardaBD(GuardaBD guarda) { guardaBD() = std::move(guarda); }

LecturaComprobada::LecturaComprobada(ConexionBD& bd, GuardaLectura guarda)
    : bd_(&bd), h_(bd.manejador()), ruta_(bd.ruta()) {
    // A record window's read inside a transaction already open, or without a handle: nothing.
    if (guarda == GuardaLectura::Omitir && (!h_ || !sqlite3_get_autocommit(h_))) return;
    empezar(guarda);
}

LecturaComprobada::LecturaComprobada(ManejadorBD& m, const QString& ruta)
    : h_(m.h()), ruta_(ruta.isEmpty() ? m.ruta() : ruta) {
    if (!h_) throw ErrorBD("No se puede abrir la base de datos.");
    empezar(GuardaLectura::Preguntar);
}

void LecturaComprobada::leer(const char* sql) {
    if (bd_) {
        bd_->valor(QString::fromLatin1(sql));
        return;
    }
    if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h_)), QString::number(sqlite3_extended_errcode(h_)));
}

void LecturaComprobada::empezar(GuardaLectura guarda) {
    comprobarQueNoEspera(h_);
    if (h_ && sqlite3_get_autocommit(h_)) {
        leer("BEGIN");
        propia_ = true;
    }
    try {
        // The shared lock (or, in WAL mode, the snapshot) is taken by the first read and kept to
        // the end: the guard reads the state the operation reads after it.
        leer("SELECT count(*) FROM sqlite_master");
        terminarEspera(h_);
        if (guarda == GuardaLectura::Preguntar) preguntarGuarda(ruta_, h_);
    } catch (...) {
        if (propia_) ejecutarCrudo(h_, "ROLLBACK");
        throw;
    }
}

LecturaComprobada::~LecturaComprobada() {
    // Nothing was written in it: ending it only lets the file go.
    if (propia_) ejecutarCrudo(h_, "ROLLBACK");
}

void comprobarLecturaBD(const QString& ruta) {
    if (!guardaBD()) return;
    std::optional<ConexionBD> bd;
    try {
        bd.emplace(ruta, true);
    } catch (const ErrorBD&) {
        return;  // no file to read: nothing of it can go out
    }
    const LecturaComprobada lectura(*bd);
}

void soloLecturaEnEstaCopia() { g_soloLectura = true; }

PasoSentencia::PasoSentencia(sqlite3_stmt* s, const QString& ruta) : esperado_(s ? sqlite3_db_handle(s) : nullptr) {
    comprobarQueNoEspera(esperado_);
    if (!s || sqlite3_stmt_readonly(s) || tomaElFichero(s)) return;
    if (g_soloLectura) {
        // The dialog library only reads: whatever would write is refused before it runs.
        avisarEscrituraSinPuerta(QString::fromUtf8(sqlite3_sql(s)));
        throw ErrorBD(kEscrituraSinPuerta);
    }
    sqlite3* h = sqlite3_db_handle(s);
    QString rutaVigilada;
    if (!puertaCerrada(h, &rutaVigilada)) return;  // not the program's, or inside a Transaccion
    if (!sqlite3_get_autocommit(h)) {
        // Inside a read transaction, or one begun by hand: nothing asked the guard.
        avisarEscrituraSinPuerta(QString::fromUtf8(sqlite3_sql(s)));
        throw ErrorBD(kEscrituraSinPuerta);
    }
    // A write of its own, outside a transaction: it begins here.
    if (!sqlite3_db_readonly(h, "main")) preguntarGuarda(ruta.isEmpty() ? rutaVigilada : ruta, h);
    abrirPuerta(h, true);
    h_ = h;
    abierta_ = true;
}

PasoSentencia::~PasoSentencia() {
    terminarEspera(esperado_);
    if (abierta_) abrirPuerta(h_, false);
}

ConexionBD::ConexionBD(const QString& ruta, bool soloLectura) : ruta_(ruta) {
    soloLectura = soloLectura || g_soloLectura;
    const QFileInfo fi(ruta);
    if (ruta.trimmed().isEmpty()) throw ErrorBD(mensajeBaseNoEncontrada(ruta), kCodigoNoEncontrada);
    absoluta_ = fi.absoluteFilePath();
    // The permission first: a file in a folder the program may not enter cannot even be seen,
    // and is no file that is missing.
    if (sinPermisoLectura(absoluta_)) throw ErrorBD(mensajeSinPermisoLectura(ruta), kCodigoSinPermisoLectura);
    if (!fi.exists() || !fi.isFile()) throw ErrorBD(mensajeBaseNoEncontrada(ruta), kCodigoNoEncontrada);
    // The engine would undo it at this connection's first read, unseen by any check.
    if (escrituraAMedias(absoluta_)) {
        estado::avisarEscrituraAMedias(absoluta_);
        throw ErrorBD(mensajeEscrituraAMedias(ruta), kCodigoEscrituraAMedias);
    }
    Identidad actual;
    Libre libre;
    if (leerIdentidad(absoluta_, actual) && reserva().tomar(absoluta_, !soloLectura, actual, libre)) {
        nombre_ = libre.nombre;
        db_ = libre.db;
        escritura_ = libre.escritura;
        soloConsulta_ = soloLectura && escritura_;
        if (!soloConsulta_ || ejecutarCrudo(manejador(), "PRAGMA query_only = ON")) return;
        cerrar(db_, nombre_);
        soloConsulta_ = false;
    }
    // The counter's address tells apart the copies of this code (the program's and the dialog
    // library's), whose counters would otherwise hand out the same connection names.
    nombre_ = QString("bd-%1-%2").arg(quintptr(&g_contador), 0, 16).arg(++g_contador);
    db_ = QSqlDatabase::addDatabase("QSQLITE", nombre_);
    QUrl url = QUrl::fromLocalFile(absoluta_);
    // A file marked read-only is opened for reading only, whoever runs the program (the
    // engine would otherwise write into it with the administrator's rights).
    const bool soloLecturaMarcado = marcadoSoloLectura(absoluta_);
    // A read-only operation on any other file gets a handle that may write, for queries only
    // while it lasts: a journal of another program's write that is just ending is then judged by
    // the engine under the file's lock, and waited for; a handle that may only read would take
    // it for a half-done write and fail.
    escritura_ = !soloLectura || (!g_soloLectura && !soloLecturaMarcado);
    soloConsulta_ = soloLectura && escritura_;
    url.setQuery(escritura_ && !soloLecturaMarcado ? "mode=rw" : "mode=ro");
    db_.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db_.setConnectOptions(QString("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(esperaBloqueo()));
    if (!db_.open() || (soloConsulta_ && !ejecutarCrudo(manejador(), "PRAGMA query_only = ON"))) {
        const QSqlError e = db_.lastError();
        cerrar(db_, nombre_);
        lanzar(e, "No se puede abrir la base de datos.");
    }
    registrarFuncionesTexto(manejador());
    esperarComoElPrograma(manejador());
    vigilar(manejador(), absoluta_);
}

ConexionBD::~ConexionBD() {
    if (!db_.isValid()) return;
    sqlite3* h = db_.isOpen() ? manejador() : nullptr;
    terminarEspera(h);
    Identidad identidad;
    if (dejarEnReposo(h) && (!soloConsulta_ || ejecutarCrudo(h, "PRAGMA query_only = OFF")) &&
        leerIdentidad(absoluta_, identidad)) {
        reserva().guardar({absoluta_, escritura_, nombre_, db_, identidad});
        db_ = QSqlDatabase();
        return;
    }
    cerrar(db_, nombre_);
}

void cerrarConexionesLibres() { reserva().vaciar(); }

sqlite3* ConexionBD::manejador() { return manejadorDe(db_); }

VersionDatos ConexionBD::versionDatos() {
    sqlite3* h = db_.isOpen() ? manejador() : nullptr;
    if (!h) return {};
    VersionDatos v;
    v.ruta = absoluta_;
    v.manejo = nombre_;
    // The program's own commits first: one made meanwhile leaves the file's counter ahead of them,
    // which the next comparison takes for another program's commit.
    estado::asentarPendientes(absoluta_);
    const estado::CuentaPropia propia = estado::cuentaPropia(absoluta_);
    v.secuencia = propia.secuencia;
    v.dudas = propia.dudas;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v.ajenos = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    v.propios = qint64(sqlite3_total_changes64(h));
    // Read after the handle's: a commit between the two leaves the file's state newer than
    // the handle's, and the next comparison by the file's state tells it.
    v.fichero = estado::estadoFichero(absoluta_, &v);
    return v;
}

bool siguienteFila(QSqlQuery& q) {
    if (q.next()) return true;
    // The end of the rows leaves no error; a failed step leaves the engine's.
    if (q.lastError().isValid()) lanzar(q.lastError(), q.lastQuery());
    return false;
}

QSqlQuery ConexionBD::consulta(const QString& sql, const QVariantList& valores) {
    comprobarQueNoEspera(manejador());
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) lanzar(q.lastError(), sql);
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    // The gate of the statement: a write outside a transaction asks the guard first; inside a
    // transaction only a Transaccion's may write.
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    sqlite3_stmt* s = v.isValid() && qstrcmp(v.typeName(), "sqlite3_stmt*") == 0
                          ? *static_cast<sqlite3_stmt* const*>(v.constData())
                          : nullptr;
    const PasoSentencia paso(s, ruta_);
    if (!q.exec()) lanzar(q.lastError(), sql);
    return q;
}

int ConexionBD::ejecutar(const QString& sql, const QVariantList& valores) {
    QSqlQuery q = consulta(sql, valores);
    return q.numRowsAffected();
}

QVariant ConexionBD::valor(const QString& sql, const QVariantList& valores) {
    QSqlQuery q = consulta(sql, valores);
    if (siguienteFila(q)) return q.value(0);
    return {};
}

bool ConexionBD::hayFilas(const QString& sql, const QVariantList& valores) {
    QSqlQuery q = consulta(sql, valores);
    return siguienteFila(q);
}

namespace {

// The engine keeps its table of sequences only in a file that has an AUTOINCREMENT table.
bool haySecuencias(ConexionBD& bd) {
    return bd.hayFilas("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'");
}

}  // namespace

qint64 ConexionBD::ultimoIdDado(const QString& tabla, const QString& columna, const QList<ColumnaSql>& tambien) {
    std::optional<qint64> r;
    auto mayor = [&r](const QVariant& v) {
        if (!v.isNull() && v.isValid()) r = std::max(r.value_or(v.toLongLong()), v.toLongLong());
    };
    mayor(valor(QString("SELECT MAX(%1) FROM %2").arg(nombreSql(columna), nombreSql(tabla))));
    for (const ColumnaSql& c : tambien)
        mayor(valor(QString("SELECT MAX(%1) FROM %2").arg(nombreSql(c.columna), nombreSql(c.tabla))));
    // The engine numbers from 1: a sequence of 0 (only reserved keys stored) tells nothing.
    if (haySecuencias(*this)) {
        const QVariant s = valor("SELECT MAX(seq) FROM sqlite_sequence WHERE name = ? COLLATE NOCASE", {tabla});
        if (!s.isNull() && s.toLongLong() > 0) mayor(s);
    }
    return r.value_or(0);
}

qint64 ConexionBD::siguienteId(const QString& tabla, const QString& columna, qint64 minimo,
                               const QList<ColumnaSql>& tambien) {
    const qint64 dado = ultimoIdDado(tabla, columna, tambien);
    // The engine's keys end at 2^63 - 1: a table that has given that one gives no other.
    if (dado == std::numeric_limits<qint64>::max())
        throw ErrorBD(QString("La tabla %1 ya ha dado el mayor número de registro que admite la base de datos (%2): "
                              "no se puede añadir ningún registro nuevo en ella. Los registros que tiene se pueden "
                              "seguir consultando y modificando.")
                          .arg(tabla, FormatoEntero(dado)));
    const qint64 siguiente = std::max(dado + 1, minimo);
    // Outside a transaction the key is only read: nothing is given until a row is inserted.
    if (!sqlite3_get_autocommit(manejador())) subirSecuencia(tabla, siguiente);
    return siguiente;
}

void ConexionBD::fijarSecuencia(const QString& tabla, const QString& columna) {
    const qint64 dado = ultimoIdDado(tabla, columna);
    if (dado > 0) subirSecuencia(tabla, dado);
}

void ConexionBD::subirSecuencia(const QString& tabla, qint64 valor) {
    if (haySecuencias(*this) &&
        ejecutar("UPDATE sqlite_sequence SET seq = ? WHERE name = ? COLLATE NOCASE AND seq < ?", {valor, tabla, valor}) ==
            0 &&
        !hayFilas("SELECT 1 FROM sqlite_sequence WHERE name = ? COLLATE NOCASE", {tabla}))
        ejecutar("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", {tabla, valor});
}

qint64 ConexionBD::ultimoIdInsertado() { return sqlite3_last_insert_rowid(manejador()); }

QStringList ConexionBD::tablas() {
    QStringList r;
    QSqlQuery q = consulta("SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name");
    while (siguienteFila(q)) r << q.value(0).toString();
    return r;
}

QStringList ConexionBD::columnas(const QString& tabla) {
    QStringList r;
    QSqlQuery q = consulta("SELECT name FROM pragma_table_info(?)", {tabla});
    while (siguienteFila(q)) r << q.value(0).toString();
    return r;
}

ConsultaPreparada::ConsultaPreparada(ConexionBD& bd, const QString& sql) : bd_(bd) {
    sqlite3* h = bd.manejador();
    if (!h) throw ErrorBD("No se puede abrir la base de datos.");
    comprobarQueNoEspera(h);
    Guardada& g = sentenciasGuardadas()[bd.db().connectionName()][sql];
    if (g.sentencia && !g.enUso) {
        estado::anotarSentenciaGuardada(h);  // prepared before: what it reads is not seen again
        s_ = g.sentencia;
        g.enUso = true;
        return;
    }
    const QByteArray texto = sql.toUtf8();
    if (sqlite3_prepare_v3(h, texto.constData(), int(texto.size()), g.sentencia ? 0 : SQLITE_PREPARE_PERSISTENT, &s_,
                           nullptr) != SQLITE_OK) {
        s_ = nullptr;
        throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)), QString::number(sqlite3_extended_errcode(h)));
    }
    if (g.sentencia) {
        propia_ = true;
    } else {
        g.sentencia = s_;
        g.enUso = true;
    }
}

ConsultaPreparada::~ConsultaPreparada() {
    if (!s_) return;
    if (propia_) {
        sqlite3_finalize(s_);
        return;
    }
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    SentenciasGuardadas& guardadas = sentenciasGuardadas();
    const auto it = guardadas.find(bd_.db().connectionName());
    if (it == guardadas.end()) return;
    for (auto& [sql, g] : it->second)
        if (g.sentencia == s_) g.enUso = false;
}

void ConsultaPreparada::enlazar(int parametro, qint64 valor) { sqlite3_bind_int64(s_, parametro, valor); }

void ConsultaPreparada::enlazar(int parametro, const QVariant& valor) { enlazarValor(s_, parametro, valor); }

bool ConsultaPreparada::siguiente() {
    std::optional<PasoSentencia> paso;
    if (!sqlite3_stmt_busy(s_)) paso.emplace(s_);
    const int r = sqlite3_step(s_);
    if (r == SQLITE_ROW) return true;
    if (r == SQLITE_DONE) return false;
    sqlite3* h = sqlite3_db_handle(s_);
    const ErrorBD e(QString::fromUtf8(sqlite3_errmsg(h)), QString::number(sqlite3_extended_errcode(h)));
    sqlite3_reset(s_);
    throw e;
}

QVariant ConsultaPreparada::valor(int columna) const {
    switch (sqlite3_column_type(s_, columna)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(s_, columna));
    case SQLITE_FLOAT: return sqlite3_column_double(s_, columna);
    case SQLITE_TEXT:
        return QString(static_cast<const QChar*>(sqlite3_column_text16(s_, columna)),
                       sqlite3_column_bytes16(s_, columna) / 2);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(s_, columna)), sqlite3_column_bytes(s_, columna));
    default: return QVariant(QMetaType::fromType<QString>());  // a null, as Qt's driver gives it
    }
}

ManejadorBD::ManejadorBD(const QString& ruta, int modo) : ruta_(QFileInfo(ruta).absoluteFilePath()) {
    if (escrituraAMedias(ruta_)) {
        estado::avisarEscrituraAMedias(ruta_);
        error_ = mensajeEscrituraAMedias(ruta);
        return;
    }
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, modo, nullptr);
    if (rc != SQLITE_OK) {
        error_ = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(h);
        return;
    }
    h_ = h;
    registrarFuncionesTexto(h_);
    esperarComoElPrograma(h_);
    vigilar(h_, ruta_);
}

ManejadorBD::~ManejadorBD() {
    if (!h_) return;
    terminarEspera(h_);
    dejarDeVigilar(h_);
    sqlite3_close_v2(h_);
}

bool ManejadorBD::ejecutar(const QString& sql) {
    if (!h_) return false;
    const QByteArray texto = sql.toUtf8();
    const char* resto = texto.constData();
    while (*resto) {
        sqlite3_stmt* s = nullptr;
        const char* siguiente = nullptr;
        if (sqlite3_prepare_v2(h_, resto, -1, &s, &siguiente) != SQLITE_OK) {
            error_ = QString::fromUtf8(sqlite3_errmsg(h_));
            return false;
        }
        resto = siguiente;
        if (!s) continue;  // blanks or a comment
        int rc = SQLITE_OK;
        try {
            const PasoSentencia paso(s, ruta_);
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            }
        } catch (const ErrorBD& e) {
            error_ = e.texto();
            sqlite3_finalize(s);
            return false;
        }
        if (rc != SQLITE_DONE) error_ = QString::fromUtf8(sqlite3_errmsg(h_));
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return false;
    }
    return true;
}

bool copiarConElMotor(ManejadorBD& destino, sqlite3* origen, QString* error, const std::function<void(double)>& avance) {
    sqlite3* h = destino.h();
    if (!h || !origen) throw ErrorBD("No se puede abrir la base de datos.");
    // A write of its own, outside a transaction: the guard first, then the gate is open for the
    // copy's run (the engine's copy interface commits without the commit hook).
    if (!sqlite3_get_autocommit(h)) {
        avisarEscrituraSinPuerta("sqlite3_backup_init");
        throw ErrorBD(kEscrituraSinPuerta);
    }
    preguntarGuarda(destino.ruta(), h);
    abrirPuerta(h, true);
    struct Cerrar {
        sqlite3* h;
        ~Cerrar() { abrirPuerta(h, false); }
    } cerrarPuerta{h};
    sqlite3_backup* b = sqlite3_backup_init(h, "main", origen, "main");
    if (!b) {
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    constexpr int kPaginasPorPaso = 1024;
    int rc = SQLITE_OK;
    // A busy or locked source: another connection is committing; wait (as every wait for a lock)
    // and go on.
    std::optional<EsperaBloqueo> espera;
    for (;;) {
        rc = sqlite3_backup_step(b, kPaginasPorPaso);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (!espera) espera.emplace(QString::fromUtf8(sqlite3_db_filename(origen, "main")));
            if (!espera->otraVez()) break;
            continue;
        }
        espera.reset();
        if (rc != SQLITE_OK) break;
        const int total = sqlite3_backup_pagecount(b);
        if (avance && total > 0) avance(double(total - sqlite3_backup_remaining(b)) / total);
    }
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) return true;
    // The engine's own words for what happened, as the destination's handle holds them.
    if (error)
        *error = sqlite3_errcode(h) != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(h))
                                                 : QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

Transaccion::Transaccion(ConexionBD& bd) : bd_(&bd), h_(bd.manejador()), ruta_(bd.ruta()) { empezar(); }

Transaccion::Transaccion(ManejadorBD& m) : h_(m.h()), ruta_(m.ruta()) {
    if (!h_) throw ErrorBD("No se puede abrir la base de datos.");
    empezar();
}

void Transaccion::ordenar(const char* sql) {
    comprobarQueNoEspera(h_);
    // The file held (or the wait given up): a wait's window goes.
    struct Fin {
        sqlite3* h;
        ~Fin() { terminarEspera(h); }
    } fin{h_};
    if (bd_) {
        // Not through the statement seam: the guard is asked once, when the file is held, so
        // that what it finds is what the transaction would write into.
        QSqlQuery q(bd_->db());
        if (!q.exec(QString::fromLatin1(sql))) lanzar(q.lastError(), QString::fromLatin1(sql));
        return;
    }
    if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h_)), QString::number(sqlite3_extended_errcode(h_)));
}

void Transaccion::empezar() {
    ordenar("BEGIN IMMEDIATE");
    abierta_ = true;
    try {
        preguntarGuarda(ruta_, h_);
    } catch (...) {
        ejecutarCrudo(h_, "ROLLBACK");
        abierta_ = false;
        throw;
    }
    abrirPuerta(h_, true);
}

Transaccion::~Transaccion() {
    if (abierta_) ejecutarCrudo(h_, "ROLLBACK");
    abrirPuerta(h_, false);
}

void Transaccion::confirmar() {
    ordenar("COMMIT");
    abierta_ = false;
    abrirPuerta(h_, false);
}

QString nombreSql(const QString& nombre) {
    QString n = nombre;
    n.replace('"', "\"\"");
    return '"' + n + '"';
}

QString sqlNombreConNumero(const QString& columna, const QString& numero) {
    return QString("CASE WHEN COUNT(*) OVER (PARTITION BY %3) > 1 THEN %1 || ' (nº ' || %2 || ')' ELSE %1 END")
        .arg(columna, numero, sqlClaveNombre(columna));
}

QString escaparLike(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c == '%' || c == '_' || c == '\\') r.append('\\');
        r.append(c);
    }
    return r;
}

}  // namespace plataforma
