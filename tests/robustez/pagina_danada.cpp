/*
 * Works on a database in two ways: through SQL on a raw SQLite connection, and by rewriting bytes
 * of the file behind SQLite's back. Growing a table goes through Crudo, which counts its leaf
 * pages after each round of inserts. Damaging and restoring use QFile alone and share no state, so
 * the caller carries the page number and must keep the bytes danarPagina returns to undo the
 * damage.
 */
#include "pagina_danada.h"

#include "platform/bd.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

namespace robustez {

using plataforma::nombreSql;

Crudo::Crudo(const QString& ruta) {
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(h_);
        h_ = nullptr;
    }
    plataforma::registrarFuncionesTexto(h_);
    sqlite3_busy_timeout(h_, 5000);
}

Crudo::~Crudo() { sqlite3_close(h_); }

bool Crudo::ejecutar(const QString& sql, QString* error) {
    char* e = nullptr;
    const int r = sqlite3_exec(h_, sql.toUtf8().constData(), nullptr, nullptr, &e);
    if (e) *error = QString::fromUtf8(e);
    sqlite3_free(e);
    return r == SQLITE_OK;
}

QVariantList Crudo::columna(const QString& sql, const QString& valor) {
    QVariantList r;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h_, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) return r;
    // A null `valor` binds nothing, while an empty but non-null one is bound as empty text.
    // SQLITE_TRANSIENT makes SQLite take its own copy, since the UTF-8 buffer dies with this
    // statement.
    if (!valor.isNull()) sqlite3_bind_text(s, 1, valor.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        r << (sqlite3_column_type(s, 0) == SQLITE_INTEGER
                  ? QVariant(qint64(sqlite3_column_int64(s, 0)))
                  : QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))));
    sqlite3_finalize(s);
    return r;
}

QList<qint64> Crudo::hojas(const QString& tabla) {
    QList<qint64> r;
    for (const QVariant& v : columna("SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path", tabla))
        r << v.toLongLong();
    return r;
}

bool agrandar(Crudo& c, const QString& tabla, QString* error) {
    const QString t = nombreSql(tabla);
    // The columns (cid, name, type, notnull, dflt, pk) and those of its unique indexes.
    QStringList columnas, claves;
    QString tipoClave;
    for (const QVariant& v : c.columna("SELECT name FROM pragma_table_info(?1) ORDER BY cid", tabla)) columnas << v.toString();
    for (const QVariant& v : c.columna("SELECT name FROM pragma_table_info(?1) WHERE pk > 0", tabla)) claves << v.toString();
    // Only a single-column INTEGER key stands for the rowid; in a composite key an INTEGER column
    // is ordinary and needs new values, so the type stays empty there.
    if (claves.size() == 1)
        tipoClave = c.columna("SELECT upper(type) FROM pragma_table_info(?1) WHERE pk > 0", tabla).value(0).toString();
    QSet<QString> unicas;
    for (const QVariant& i : c.columna("SELECT name FROM pragma_index_list(?1) WHERE \"unique\" AND origin <> 'pk'", tabla))
        for (const QVariant& col : c.columna("SELECT name FROM pragma_index_info(?1)", i.toString())) unicas.insert(col.toString());
    // Each round inserts the whole table into itself, doubling its rows: 14 rounds turn 1 row into
    // 16384 before it gives up.
    for (int ronda = 1; c.hojas(tabla).size() < 3; ++ronda) {
        if (ronda > 14) {
            *error = "no llega a tres páginas";
            return false;
        }
        if (c.columna("SELECT count(*) FROM " + t).value(0).toLongLong() == 0) {
            *error = "no tiene filas";
            return false;
        }
        QStringList destino, origen;
        for (const QString& col : columnas) {
            const QString n = nombreSql(col);
            if (claves == QStringList{col} && tipoClave == "INTEGER") continue;  // the row's id: a new one
            destino << n;
            // With integers from -3 to 5 the shift is 5 × 2 + 1 = 11, so the copies run from 8 to
            // 16, clear of the originals. A text "a" becomes "a 1" in round 1; round 2 then adds
            // "a 2" and "a 1 2". NULL stays NULL.
            if (claves.contains(col) || unicas.contains(col)) {
                // Numbers moved past every value the column holds; texts numbered.
                const qint64 salto =
                    c.columna(QString("SELECT CAST(max(abs(%1)) AS INTEGER) * 2 + 1 FROM %2 WHERE typeof(%1) IN ('integer', 'real')")
                                  .arg(n, t))
                        .value(0)
                        .toLongLong();
                origen << QString("CASE WHEN typeof(%1) IN ('integer', 'real') THEN %1 + %2 ELSE %1 || ' %3' END")
                              .arg(n)
                              .arg(salto)
                              .arg(ronda);
            } else
                origen << n;
        }
        if (!c.ejecutar(QString("INSERT INTO %1 (%2) SELECT %3 FROM %1 ORDER BY rowid").arg(t, destino.join(", "), origen.join(", ")),
                        error))
            return false;
    }
    return true;
}

QByteArray danarPagina(const QString& ruta, qint64 pagina) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite)) return {};
    const QByteArray cabecera = f.read(18);
    // The SQLite header keeps the page size big-endian at bytes 16 and 17: 0x10 0x00 is 4096, and
    // the value 1 stands for 65536, which two bytes cannot hold.
    const int tamano = (quint8(cabecera[16]) << 8 | quint8(cabecera[17])) == 1 ? 65536
                                                                             : (quint8(cabecera[16]) << 8 | quint8(cabecera[17]));
    f.seek((pagina - 1) * tamano);
    const QByteArray antes = f.read(tamano);
    QByteArray basura = antes;
    // Spares 8 bytes at each end: in a 4096-byte page, bytes 8 to 4087 change. The pattern depends
    // only on position and page number, so each run does the same damage.
    for (int i = 8; i < tamano - 8; ++i) basura[i] = char((i * 7 + int(pagina)) & 0xFF);
    f.seek((pagina - 1) * tamano);
    f.write(basura);
    return antes;
}

// The page's offset comes from the size of `bytes`, so it must be the whole page.
bool reponerPagina(const QString& ruta, qint64 pagina, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::ReadWrite) && f.seek((pagina - 1) * bytes.size()) && f.write(bytes) == bytes.size();
}

// ReadWrite does not truncate on opening, so the final resize cuts off any tail left from a longer
// file.
bool ponerContenido(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::ReadWrite) && f.write(bytes) == bytes.size() && f.resize(bytes.size());
}

}  // namespace robustez
