/*
 * Makes throw-away databases in a temporary folder, changes or damages them through SQL or raw
 * bytes, and turns lists of such changes into rows for data-driven tests. Databases are written
 * through a plain sqlite3 connection, while valoresPorColumna reads them back through the
 * program's own one. A case's change is meant for a file already made from the schema, so the
 * creation calls come first and aplicarCambio after. The SQL texts are read from disk once and
 * shared by all the objects.
 */
#include "entorno.h"

#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/ini.h"
#include "platform/programa.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

QString sqlEsquema() {
    static QString sql;
    // An empty text means not read yet, so a call that read nothing tries again the next time. The
    // files run in the order the macro lists them, with a line break after each so that the last
    // statement of one does not join the first of the next.
    if (sql.isEmpty()) {
        for (const QString& f : QString(RESTAURANTE_ESQUEMA).split('|', Qt::SkipEmptyParts)) {
            QFile fichero(f);
            if (fichero.open(QIODevice::ReadOnly)) sql += QString::fromUtf8(fichero.readAll()) + "\n";
        }
    }
    return sql;
}

QString sqlDatosPrueba() {
    static QString sql;
    if (sql.isEmpty()) {
        QFile fichero(RESTAURANTE_DATOS_PRUEBA);
        if (fichero.open(QIODevice::ReadOnly)) sql = QString::fromUtf8(fichero.readAll());
    }
    return sql;
}

EntornoPrueba::EntornoPrueba() {
    // dir_ is built before this body runs, so its folder exists by now. The settings subfolder is
    // just named here, not created.
    plataforma::establecerCarpetaPrograma(dir_.path());
    plataforma::establecerCarpetaAjustes(dir_.filePath("ajustes"));
}

EntornoPrueba::~EntornoPrueba() = default;

void EntornoPrueba::ejecutarSql(const QString& ruta, const QString& sql, const char* vfs) {
    sqlite3* db = nullptr;
    const int abierta = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    // sqlite3 may hand back a handle even when opening fails, and QVERIFY2 leaves the function on
    // failure, so the handle is let go first.
    if (abierta != SQLITE_OK) sqlite3_close(db);
    QVERIFY2(abierta == SQLITE_OK, "no se abre la base de datos");
    // Waits up to five seconds for a lock held by another connection instead of failing at once
    // with "busy".
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int r = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message belongs to sqlite3: it is copied before being freed, and the connection is
    // closed before QVERIFY2 can return, so a failing statement leaves no lock on the file.
    const QString texto = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(r == SQLITE_OK, qPrintable(texto));
}

void EntornoPrueba::aplicarCambio(const QString& ruta, const QString& cambio) {
    if (cambio == kCabeceraConMasPaginas) {
        // The header's page count (bytes 28 to 31, big-endian), a hundred above the file's.
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray cabecera = f.read(32);
        QCOMPARE(cabecera.size(), 32);
        // Bytes 16 and 17 hold the page size, big-endian, where 1 stands for 65536. With 0x10 0x00
        // the page is 4096 bytes; a file of 40960 bytes then has 10 pages, and 110 is written as
        // 00 00 00 6E.
        const quint32 pagina = quint32(quint8(cabecera[16])) << 8 | quint8(cabecera[17]);
        const quint32 paginas = quint32(f.size() / (pagina == 1 ? 65536 : pagina)) + 100;
        const char bytes[4] = {char(paginas >> 24), char(paginas >> 16), char(paginas >> 8), char(paginas)};
        QVERIFY(f.seek(28));
        QCOMPARE(f.write(bytes, 4), qint64(4));
        return;
    }
    // The two markers are themselves SQL comments, so they must be told apart by their text before
    // anything runs: handed to the engine, they would succeed and change nothing.
    if (cambio != kFicheroVacio) return ejecutarSql(ruta, cambio);
    QFile f(ruta);
    // Opening with Truncate is what empties the file; nothing needs to be written.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
}

const QList<CasoBaseDanada>& casosBasesDanadas() {
    // With writable_schema on, the rows enter sqlite_master without being parsed, so ejecutarSql
    // succeeds while it makes the damage. The error in `detalle` comes when a later connection
    // reads the schema.
    static const QList<CasoBaseDanada> casos{
        {"disparador sobre una tabla del sistema",
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
         "('trigger', 'secuencias', 'sqlite_sequence', 0, 'CREATE TRIGGER secuencias AFTER UPDATE ON sqlite_sequence "
         "BEGIN DELETE FROM CLIENTES; END'); PRAGMA writable_schema = OFF;",
         "malformed database schema (secuencias)"},
        // Stored in the file's own schema, each would stand for a table of the program's.
        {"vista temporal guardada",
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
         "('view', 'CLIENTES', 'CLIENTES', 0, 'CREATE TEMP VIEW CLIENTES AS SELECT 1 AS IDCLIENTES'); "
         "PRAGMA writable_schema = OFF;",
         "malformed database schema (CLIENTES)"},
        {"tabla temporal guardada",
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
         "('table', 'Glosario', 'Glosario', 2, 'CREATE TEMP TABLE Glosario (Id INTEGER)'); "
         "PRAGMA writable_schema = OFF;",
         "malformed database schema (Glosario)"},
        {"cabecera con mas paginas que el fichero", kCabeceraConMasPaginas, "database disk image is malformed"},
    };
    return casos;
}

void filasBasesDanadas() {
    // The columns are declared before the first row, and their order and types must match what
    // each row streams in.
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("detalle");
    for (const CasoBaseDanada& c : casosBasesDanadas()) QTest::newRow(c.fila) << c.cambio << c.detalle;
}

QString EntornoPrueba::crearFoto(const QString& nombre, int ancho, int alto, const QColor& color) const {
    QImage img(ancho, alto, QImage::Format_RGB888);
    img.fill(color);
    const QString ruta = dir_.filePath(nombre);
    // QVERIFY returns without a value, which a function giving back a path cannot do, so a failed
    // save ends the whole run.
    if (!img.save(ruta, "JPG", 60)) qFatal("no se puede escribir %s", qPrintable(ruta));
    return ruta;
}

QString EntornoPrueba::crearBaseDatosSql(const QString& nombre, const QString& sql) {
    const QString ruta = dir_.filePath(nombre);
    // ejecutarSql opens whatever file is there; without this, CREATE TABLE would meet the tables
    // of an earlier database of the same name.
    QFile::remove(ruta);
    ejecutarSql(ruta, sql);
    return ruta;
}

QString EntornoPrueba::copiarBaseDatos(const QString& origen, const QString& nombre) {
    const QString ruta = dir_.filePath(nombre);
    // QFile::copy does not overwrite, so a previous copy has to go first.
    QFile::remove(ruta);
    if (!QFile::copy(origen, ruta)) return {};
    // The copy takes over the permissions of its source: one made from a read-only template could
    // not be written.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    return ruta;
}

QString EntornoPrueba::crearBaseDatos(const QString& nombre) { return crearBaseDatosSql(nombre, sqlEsquema()); }

QString EntornoPrueba::crearBaseDatosConDatos(const QString& nombre) {
    const QString datos = sqlDatosPrueba();
    // qFail records the failure but does not leave the function; the path of a database with the
    // schema alone is still returned.
    if (datos.isEmpty()) QTest::qFail("no se leen los datos de prueba", __FILE__, __LINE__);
    return crearBaseDatosSql(nombre, sqlEsquema() + "\n" + datos);
}

void EntornoPrueba::apuntarBaseDatos(const QString& ruta) {
    plataforma::EscribirEnIni("Servidor", "Localizacion", ruta, dir_.filePath("Fichero.INI"));
}

QString CasoObjetoAjeno::motivo() const {
    // The first text that is filled decides, and the cases fill at most one of the three. With all
    // of them empty the result is empty too, which is how entra() knows a file that is let in.
    if (!rechazado.isEmpty()) return "contiene " + rechazado + ", que el programa no tiene";
    if (!falta.isEmpty()) return "le falta: " + falta;
    return causa;
}

QString CasoObjetoAjeno::frase() const {
    // The Spanish verb decides the opening: "contiene" and "no tiene" take the database as
    // subject, "le falta" needs "A la base de datos". The tests must agree with the order in
    // motivo(), or the opening would not fit the words after it.
    if (!rechazado.isEmpty() || !causa.isEmpty()) return "La base de datos " + motivo();
    if (!falta.isEmpty()) return "A la base de datos " + motivo();
    return QString();
}

const QList<CasoObjetoAjeno>& casosObjetosAjenos() {
    // Glosario as the schema makes it, with one clause changed or added.
    auto glosario = [](const QString& termino, const QString& clausula = QString(),
                       const QString& id = " PRIMARY KEY AUTOINCREMENT") {
        // `clausula` brings its own leading comma, and an empty `id` leaves Id a plain INTEGER
        // column. glosario("COLLATE RTRIM") changes just the collation of termino and keeps the
        // key.
        return "DROP TABLE Glosario; CREATE TABLE Glosario (Id INTEGER" + id + ", termino TEXT(50) " + termino +
               ", \"definición\" TEXT COLLATE NOCASE" + clausula + ");";
    };
    // The fields go in the order fila, sql, rechazado, falta, causa, so an empty QString holds the
    // place of an earlier one. Where a column is added to CLIENTES, rtrim(rtrim(sql), ')') takes
    // the closing parenthesis off the stored text, and the new column is appended with one of its
    // own. The case without tables needs writable_schema = RESET, which drops the schema held in
    // memory, before VACUUM rebuilds the file. The WAL case leaves all three texts empty: it is
    // one that enters.
    static const QList<CasoObjetoAjeno> casos{
        {"disparador ajeno", "CREATE TRIGGER borrar_clientes AFTER INSERT ON PRODUCTOS BEGIN DELETE FROM CLIENTES; END;",
         "el disparador «borrar_clientes» de la tabla PRODUCTOS"},
        // Only written straight into the schema table; the engine loads and runs it all the same.
        {"disparador con nombre del motor",
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
         "('trigger', 'sqlite_borrar_clientes', 'PRODUCTOS', 0, 'CREATE TRIGGER sqlite_borrar_clientes AFTER INSERT ON "
         "PRODUCTOS BEGIN DELETE FROM CLIENTES; END'); PRAGMA writable_schema = OFF;",
         "el disparador «sqlite_borrar_clientes» de la tabla PRODUCTOS"},
        // The schema's trigger but for two quotes: "OLD.Id" is a string, and the trigger deletes nothing.
        {"disparador del esquema con otras comillas",
         "DROP TRIGGER Test_rendimiento_productos_delete; CREATE TRIGGER Test_rendimiento_productos_delete\n"
         "INSTEAD OF DELETE ON Test_rendimiento_productos\nBEGIN\n    DELETE FROM Test_rendimiento WHERE Id = "
         "\"OLD.Id\";\nEND;",
         "el disparador «Test_rendimiento_productos_delete» de la tabla Test_rendimiento_productos"},
        {"unica de la tabla", glosario("COLLATE NOCASE", ", UNIQUE (termino)"),
         "la restricción UNIQUE (termino) de la tabla Glosario"},
        {"indice unico con nombre del motor",
         "CREATE UNIQUE INDEX ix_unico ON PRODUCTOS (NUMPRODUCTO); PRAGMA writable_schema = ON; UPDATE sqlite_master "
         "SET name = 'sqlite_autoindex_PRODUCTOS_9', sql = replace(sql, 'ix_unico', 'sqlite_autoindex_PRODUCTOS_9') "
         "WHERE name = 'ix_unico'; PRAGMA writable_schema = OFF;",
         "el índice «sqlite_autoindex_PRODUCTOS_9» de la tabla PRODUCTOS"},
        // Built by another tool under its own NOCASE: the program reads it out of order.
        {"indice de otra herramienta sobre un texto",
         "INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO) VALUES (1, 1001, 'Ñame'), (2, 1002, 'árbol'), "
         "(3, 1003, 'Zanahoria'), (4, 1004, 'nata'), (5, 1005, 'Óregano'), (6, 1006, 'arroz'); "
         "CREATE INDEX ix_producto ON PRODUCTOS (PRODUCTO);",
         "el índice «ix_producto» de la tabla PRODUCTOS"},
        {"otra intercalacion", glosario("COLLATE RTRIM"), "la intercalación RTRIM de la columna Glosario.termino"},
        {"restriccion check", glosario("COLLATE NOCASE", ", CHECK (length(termino) < 20)"),
         "la restricción CHECK (length(termino) < 20) de la tabla Glosario"},
        // Every new client would fail to save ("integer overflow"). Written into the table's text:
        // the engine adds such a column to a table with rows only that way.
        {"columna de mas con un valor por omision que desborda",
         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = rtrim(rtrim(sql), ')') || ', Puntos INTEGER "
         "DEFAULT (abs(-9223372036854775808)))' WHERE name = 'CLIENTES'; PRAGMA writable_schema = OFF;",
         "la columna CLIENTES.Puntos con el valor por omisión «abs(-9223372036854775808)»"},
        {"sin la clave primaria", glosario("COLLATE NOCASE", QString(), QString()), QString(),
         "clave primaria (Id) de la tabla Glosario"},
        // The same columns, each cost a hundred times what it is: the supplier grids and queries
        // read it.
        {"vista del esquema con las mismas columnas",
         "DROP VIEW informe_prodpro; CREATE VIEW informe_prodpro AS SELECT pp.IDPROVEEDOR AS \"Prodpro.IDPROVEEDOR\", "
         "p.IDPRODUCTO AS \"Productos.IDPRODUCTO\", p.PRODUCTO, p.UNIDADES, pp.costo * 100 AS costo, v.PROVEEDOR, "
         "v.Personadecontacto, v.Telefono AS TELEFONO, v.TIPODEPRODUCTO FROM PRODPRO AS pp JOIN PRODUCTOS AS p ON "
         "p.IDPRODUCTO = pp.IDPRODUCTO JOIN PROVEEDORES AS v ON v.IDPROVEEDOR = pp.IDPROVEEDOR;",
         "la vista «informe_prodpro»"},
        // A column of the file's own under a collation another tool registers: the engine can
        // write the table anew nowhere the program works (a compaction).
        {"columna de mas con una intercalacion desconocida",
         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = rtrim(rtrim(sql), ')') || ', Nota TEXT COLLATE "
         "Espanol_ci)' WHERE name = 'CLIENTES'; PRAGMA writable_schema = OFF;",
         "la intercalación ESPANOL_CI de la columna CLIENTES.Nota"},
        {"indice con una intercalacion desconocida",
         "CREATE INDEX ix_orden ON PRODUCTOS (NUMPRODUCTO); PRAGMA writable_schema = ON; UPDATE sqlite_master SET "
         "sql = 'CREATE INDEX ix_orden ON PRODUCTOS (NUMPRODUCTO COLLATE Espanol_ci)' WHERE name = 'ix_orden'; "
         "PRAGMA writable_schema = OFF;",
         "el índice «ix_orden» de la tabla PRODUCTOS"},
        {"sin ninguna tabla",
         "PRAGMA writable_schema = ON; DELETE FROM sqlite_master; PRAGMA writable_schema = RESET; VACUUM;", QString(),
         QString(), "no tiene ninguna tabla"},
        {"fichero de 0 bytes", kFicheroVacio, QString(), QString(), "no tiene ninguna tabla"},
        {"base en modo WAL",
         "PRAGMA journal_mode = WAL; INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO) VALUES (9, 1009, "
         "'Del diario');",
         QString()},
    };
    return casos;
}

void filasObjetosAjenos() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rechazado");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("frase");
    // entra() splits the list between this function and filasBasesQueEntran, so a new case reaches
    // one of the two by the texts it fills, with no list to keep by hand.
    for (const CasoObjetoAjeno& c : casosObjetosAjenos())
        if (!c.entra()) QTest::newRow(c.fila) << c.sql << c.rechazado << c.motivo() << c.frase();
}

void filasBasesQueEntran() {
    QTest::addColumn<QString>("sql");
    for (const CasoObjetoAjeno& c : casosObjetosAjenos())
        if (c.entra()) QTest::newRow(c.fila) << c.sql;
}

bool enDiarioDelPrograma(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray cabecera = f.read(20);
    // Bytes 18 and 19 are the write and read versions of the file format: 1 for a rollback
    // journal, 2 for WAL. A file shorter than 20 bytes, an empty one among them, gives false.
    return cabecera.size() == 20 && cabecera.at(18) == 1 && cabecera.at(19) == 1 && !QFile::exists(ruta + "-wal") &&
           !QFile::exists(ruta + "-shm");
}

void EntornoPrueba::danarPaginas(const QString& ruta) {
    QString valores;
    for (int i = 0; i < 3000; ++i)
        valores += QString("%1(%2, %3, 'Producto %2 con un nombre largo para llenar páginas')")
                       .arg(i ? "," : "")
                       .arg(100000 + i)
                       .arg(100000 + i);
    ejecutarSql(ruta, "INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO) VALUES " + valores + ";");
    danarPaginasFinales(ruta);
}

void EntornoPrueba::danarPaginasFinales(const QString& ruta) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype pagina = 4096;
    // The positions below assume pages of 4096 bytes; the minimum size keeps the damage well away
    // from the schema in page 1.
    QVERIFY(bytes.size() > 40 * pagina);
    // In a file of 50 pages, p goes from 42 to 47, counted from 0, and the last two stay whole.
    // The first 8 and last 8 bytes of each page are kept, so the start of its header still reads.
    // The bytes follow from i and p, so each run does the same damage.
    for (qsizetype p = bytes.size() / pagina - 8; p < bytes.size() / pagina - 2; ++p)
        for (qsizetype i = 8; i < pagina - 8; ++i) bytes[p * pagina + i] = char((i * 7 + p) & 0xFF);
    // Reading left the position at the end. The same number of bytes goes back, so the file's size
    // still agrees with its header.
    f.seek(0);
    f.write(bytes);
}

EntornoPrueba::Valores EntornoPrueba::valoresPorColumna(const QString& ruta) {
    Valores r;
    plataforma::ConexionBD bd(ruta, true);
    QStringList tablas;
    // Leaves out the engine's own tables, such as sqlite_sequence. The names are gathered before
    // any table is read, so no second query runs while this one is being stepped through.
    QSqlQuery t = bd.consulta("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    while (t.next()) tablas << t.value(0).toString();
    for (const QString& tabla : tablas) {
        QSqlQuery q = bd.consulta("SELECT * FROM \"" + tabla + "\"");
        while (q.next()) {
            const QSqlRecord f = q.record();
            for (int c = 0; c < f.count(); ++c) {
                const QVariant v = f.value(c);
                if (v.isNull()) continue;
                // Seventeen significant digits tell any two doubles apart, and the "#" keeps the
                // real 5.0 ("#5") from being counted with the integer or the text "5".
                const QString clave =
                    v.typeId() == QMetaType::Double ? "#" + QString::number(v.toDouble(), 'g', 17) : v.toString();
                // A key not seen before starts at 0. Two rows with 'Pan' in PRODUCTOS.PRODUCTO
                // leave 2 under "Pan".
                ++r[tabla + "." + f.fieldName(c)][clave];
            }
        }
    }
    return r;
}

void sinSaltarPermisos(const std::function<void()>& orden) {
    // Version 3 of the interface fills two blocks of 32 bits each, hence the array of two; pid 0
    // means the calling thread, so what `orden` does on other threads is not covered.
    __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct datos[2]{};
    const bool leidas = ::syscall(SYS_capget, &cabecera, datos) == 0;
    const __u32 antes = datos[0].effective;
    if (leidas) {
        // Both capabilities have numbers below 32, so they lie in the first block. Just the
        // effective set is cut: the permitted one keeps them, which is what allows them to be
        // raised again afterwards.
        datos[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &cabecera, datos);
    }
    orden();
    // When the rights could not be read nothing was changed, and `orden` ran with those the
    // process had.
    if (leidas) {
        datos[0].effective = antes;
        ::syscall(SYS_capset, &cabecera, datos);
    }
}
