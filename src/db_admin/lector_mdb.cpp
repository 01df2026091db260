#include "lector_mdb.h"

#include "copia_filas.h"
#include "platform/bd.h"

#include <QFileInfo>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <mdbtools.h>
#include <vector>

namespace bdadmin {

namespace {

// Memo columns can be long: the bind buffer of every column takes this many bytes, enough for
// a memo of 65 535 characters in UTF-8.
constexpr size_t kTamanoEnlace = 256 * 1024;

// libmdb writes numbers through the C library's number format (LC_NUMERIC): while a table is
// read the thread uses the "C" format, so "12.5" is read whatever the program's locale.
class LocaleC {
public:
    LocaleC() {
        c_ = newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE));
        if (c_) anterior_ = uselocale(c_);
    }
    ~LocaleC() {
        if (c_) {
            uselocale(anterior_);
            freelocale(c_);
        }
    }

private:
    locale_t c_ = nullptr;
    locale_t anterior_ = nullptr;
};

TipoColumnaMdb tipoDe(int t) {
    switch (t) {
        case MDB_TEXT: case MDB_MEMO: return TipoColumnaMdb::Texto;
        case MDB_BYTE: case MDB_INT: case MDB_LONGINT: return TipoColumnaMdb::Entero;
        case MDB_FLOAT: case MDB_DOUBLE: case MDB_MONEY: case MDB_NUMERIC: return TipoColumnaMdb::Real;
        case MDB_BOOL: return TipoColumnaMdb::Booleano;
        case MDB_DATETIME: return TipoColumnaMdb::Fecha;
        default: return TipoColumnaMdb::Otro;
    }
}

// A number written by the C library, with a decimal comma accepted too.
QVariant numero(QString t, bool entero) {
    t = t.trimmed();
    if (t.contains(',') && !t.contains('.')) t.replace(',', '.');
    bool ok = false;
    if (entero) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok) return n;
    }
    const double x = t.toDouble(&ok);
    if (ok) return entero ? QVariant(qlonglong(llround(x))) : QVariant(x);
    return t;
}

// libmdb trusts a table's page-usage map: a damaged file whose map is missing or shorter than
// its header ends the program inside the library. Such a table is refused before any row is
// read (a map is its kind, one byte, and at least one 4-byte page number).
bool mapaSano(const MdbTableDef* t) { return t->usage_map && t->map_sz >= 5; }

// The catalogue (MSysObjects, always on page 2) is read by libmdb itself: its map is checked
// first the same way.
bool catalogoSano(MdbHandle* mdb) {
    MdbCatalogEntry e{};
    e.mdb = mdb;
    e.object_type = MDB_TABLE;
    e.table_pg = 2;
    std::strcpy(e.object_name, "MSysObjects");
    MdbTableDef* t = mdb_read_table(&e);
    if (!t) return false;
    const bool sano = mapaSano(t);
    mdb_free_tabledef(t);
    return sano;
}

}  // namespace

struct LectorMdb::Impl {
    MdbHandle* mdb = nullptr;
};

LectorMdb::LectorMdb(const QString& ruta) : d_(std::make_unique<Impl>()) {
    if (!QFileInfo(ruta).isFile()) {
        error_ = QString("No existe el fichero '%1'.").arg(ruta);
        return;
    }
    d_->mdb = mdb_open(QFile::encodeName(ruta).constData(), MDB_NOFLAGS);
    if (!d_->mdb) {
        error_ = QString("El fichero '%1' no es una Base de Datos que se pueda leer.").arg(ruta);
        return;
    }
    mdb_set_date_fmt(d_->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_bind_size(d_->mdb, kTamanoEnlace);
    mdb_set_boolean_fmt_numbers(d_->mdb);
    if (!catalogoSano(d_->mdb) || !mdb_read_catalog(d_->mdb, MDB_TABLE)) {
        error_ = QString("No se ha podido leer el catálogo de '%1'.").arg(ruta);
        return;
    }
    for (unsigned i = 0; i < d_->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d_->mdb->catalog, i));
        if (e->object_type == MDB_TABLE) tablas_ << QString::fromUtf8(e->object_name);
    }
    ok_ = true;
}

LectorMdb::~LectorMdb() {
    if (d_->mdb) mdb_close(d_->mdb);
}

TablaMdb LectorMdb::leer(const QString& nombre, const std::function<void()>& porFila) {
    if (!ok_) throw plataforma::ErrorBD(error_);
    MdbCatalogEntry* entrada = nullptr;
    for (unsigned i = 0; i < d_->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d_->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && mismoNombre(QString::fromUtf8(e->object_name), nombre)) {
            entrada = e;
            break;
        }
    }
    if (!entrada) throw plataforma::ErrorBD(QString("La Base de Datos a importar no tiene la tabla '%1'.").arg(nombre));
    LocaleC localeC;
    MdbTableDef* t = mdb_read_table(entrada);
    if (!t) throw plataforma::ErrorBD(QString("No se ha podido leer la tabla '%1'.").arg(nombre));
    struct Liberar {
        MdbTableDef* t;
        ~Liberar() { mdb_free_tabledef(t); }
    } liberar{t};
    // A damaged definition can claim any number of columns: a Jet table has at most 255, and
    // only the columns actually read are bound.
    if (!mapaSano(t) || t->num_cols > MDB_MAX_COLS || !mdb_read_columns(t) || !t->columns || t->columns->len != t->num_cols)
        throw plataforma::ErrorBD(QString("La tabla '%1' de la Base de Datos a importar está dañada.").arg(nombre));
    TablaMdb r;
    r.nombre = QString::fromUtf8(entrada->object_name);
    const int n = int(t->num_cols);
    std::vector<std::vector<char>> buffers(n, std::vector<char>(kTamanoEnlace + 1));
    std::vector<int> largos(n);
    for (int i = 0; i < n; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        r.columnas << QString::fromUtf8(c->name);
        r.tipos << tipoDe(c->col_type);
        mdb_bind_column(t, i + 1, buffers[i].data(), &largos[i]);
    }
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        QVariantList fila;
        fila.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QString texto =
                QString::fromUtf8(buffers[i].data(), std::clamp<qsizetype>(largos[i], 0, qsizetype(kTamanoEnlace)));
            if (texto.isEmpty()) {
                fila << QVariant();
                continue;
            }
            switch (r.tipos[i]) {
                case TipoColumnaMdb::Entero: fila << numero(texto, true); break;
                case TipoColumnaMdb::Booleano: fila << qlonglong(texto.trimmed() == "0" ? 0 : 1); break;
                case TipoColumnaMdb::Real: fila << numero(texto, false); break;
                case TipoColumnaMdb::Fecha: {
                    QString f = texto.trimmed();
                    if (f.endsWith(" 00:00:00")) f.chop(9);
                    fila << f;
                    break;
                }
                default: fila << texto; break;
            }
        }
        r.filas << fila;
        if (porFila) porFila();
    }
    return r;
}

}  // namespace bdadmin
