#include "bd.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <atomic>
#include <cctype>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace plataforma {
namespace {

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

int cotejarNocase(void*, int n1, const void* p1, int n2, const void* p2) {
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    // Plain ASCII letters and digits compare fast; anything else goes through the collator.
    bool simple = true;
    for (int i = 0; i < n1 && simple; ++i) simple = std::isalnum(a[i]) || a[i] == ' ';
    for (int i = 0; i < n2 && simple; ++i) simple = std::isalnum(b[i]) || b[i] == ' ';
    if (simple) {
        const int n = std::min(n1, n2);
        for (int i = 0; i < n; ++i) {
            const int ca = std::tolower(a[i]), cb = std::tolower(b[i]);
            if (ca != cb) {
                // The collator puts the blank before digits and digits before letters, as ASCII does.
                return ca < cb ? -1 : 1;
            }
        }
        if (n1 != n2) return n1 < n2 ? -1 : 1;
        return 0;
    }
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

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    devolverTexto(ctx, textoArg(argv[0]).toUpper());
}
void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    devolverTexto(ctx, textoArg(argv[0]).toLower());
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

void cerrar(QSqlDatabase& db, const QString& nombre) {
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
    const int r = cotejador().compare(a, b);
    if (r != 0) return r;
    // The collator may call two different texts equal (ignorable characters); equality must
    // still mean "the same but for case".
    const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
    return fa < fb ? -1 : (fa == fb ? 0 : 1);
}

void registrarFuncionesTexto(sqlite3* h) {
    if (!h) return;
    sqlite3_create_collation_v2(h, "NOCASE", SQLITE_UTF8, nullptr, cotejarNocase, nullptr);
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "upper", 1, banderas, nullptr, fnUpper, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "lower", 1, banderas, nullptr, fnLower, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "like", 2, banderas, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "like", 3, banderas, nullptr, fnLike, nullptr, nullptr, nullptr);
}

ConexionBD::ConexionBD(const QString& ruta, bool soloLectura) : ruta_(ruta) {
    const QFileInfo fi(ruta);
    if (ruta.trimmed().isEmpty() || !fi.exists() || !fi.isFile())
        throw ErrorBD(QString("No se encuentra la base de datos '%1'.").arg(ruta));
    absoluta_ = fi.absoluteFilePath();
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
    escritura_ = !soloLectura;
    db_ = QSqlDatabase::addDatabase("QSQLITE", nombre_);
    QUrl url = QUrl::fromLocalFile(absoluta_);
    url.setQuery(soloLectura ? "mode=ro" : "mode=rw");
    db_.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db_.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000");
    if (!db_.open()) {
        const QSqlError e = db_.lastError();
        cerrar(db_, nombre_);
        lanzar(e, "No se puede abrir la base de datos.");
    }
    registrarFuncionesTexto(manejador());
}

ConexionBD::~ConexionBD() {
    if (!db_.isValid()) return;
    sqlite3* h = db_.isOpen() ? manejador() : nullptr;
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

sqlite3* ConexionBD::manejador() {
    const QVariant v = db_.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

QSqlQuery ConexionBD::consulta(const QString& sql, const QVariantList& valores) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) lanzar(q.lastError(), sql);
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (!q.exec()) lanzar(q.lastError(), sql);
    return q;
}

int ConexionBD::ejecutar(const QString& sql, const QVariantList& valores) {
    QSqlQuery q = consulta(sql, valores);
    return q.numRowsAffected();
}

QVariant ConexionBD::valor(const QString& sql, const QVariantList& valores) {
    QSqlQuery q = consulta(sql, valores);
    if (q.next()) return q.value(0);
    return {};
}

bool ConexionBD::hayFilas(const QString& sql, const QVariantList& valores) {
    QSqlQuery q = consulta(sql, valores);
    return q.next();
}

qint64 ConexionBD::siguienteId(const QString& tabla, const QString& columna, qint64 minimo) {
    const QVariant v = valor(QString("SELECT MAX(%1) FROM %2").arg(nombreSql(columna), nombreSql(tabla)));
    const qint64 siguiente = (v.isNull() ? 0 : v.toLongLong()) + 1;
    return std::max(siguiente, minimo);
}

qint64 ConexionBD::ultimoIdInsertado() { return sqlite3_last_insert_rowid(manejador()); }

QStringList ConexionBD::tablas() {
    QStringList r;
    QSqlQuery q = consulta("SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name");
    while (q.next()) r << q.value(0).toString();
    return r;
}

QStringList ConexionBD::columnas(const QString& tabla) {
    QStringList r;
    QSqlQuery q = consulta("SELECT name FROM pragma_table_info(?)", {tabla});
    while (q.next()) r << q.value(0).toString();
    return r;
}

Transaccion::Transaccion(ConexionBD& bd) : bd_(bd) {
    bd_.ejecutar("BEGIN IMMEDIATE");
    abierta_ = true;
}

Transaccion::~Transaccion() {
    if (abierta_) {
        QSqlQuery q(bd_.db());
        q.exec("ROLLBACK");
    }
}

void Transaccion::confirmar() {
    bd_.ejecutar("COMMIT");
    abierta_ = false;
}

QString nombreSql(const QString& nombre) {
    QString n = nombre;
    n.replace('"', "\"\"");
    return '"' + n + '"';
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
