#include "entorno.h"

#include "platform/ajustes_usuario.h"
#include "platform/ini.h"
#include "platform/programa.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <sqlite3.h>

QString sqlEsquema() {
    static QString sql;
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
    plataforma::establecerCarpetaPrograma(dir_.path());
    plataforma::establecerCarpetaAjustes(dir_.filePath("ajustes"));
}

EntornoPrueba::~EntornoPrueba() = default;

void EntornoPrueba::ejecutarSql(const QString& ruta, const QString& sql) {
    sqlite3* db = nullptr;
    QVERIFY2(sqlite3_open(QFile::encodeName(ruta).constData(), &db) == SQLITE_OK, "no se abre la base de datos");
    char* error = nullptr;
    const int r = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString texto = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(r == SQLITE_OK, qPrintable(texto));
}

QString EntornoPrueba::crearFoto(const QString& nombre, int ancho, int alto, const QColor& color) const {
    QImage img(ancho, alto, QImage::Format_RGB888);
    img.fill(color);
    const QString ruta = dir_.filePath(nombre);
    if (!img.save(ruta, "JPG", 60)) qFatal("no se puede escribir %s", qPrintable(ruta));
    return ruta;
}

QString EntornoPrueba::crearBaseDatosSql(const QString& nombre, const QString& sql) {
    const QString ruta = dir_.filePath(nombre);
    QFile::remove(ruta);
    ejecutarSql(ruta, sql);
    return ruta;
}

QString EntornoPrueba::copiarBaseDatos(const QString& origen, const QString& nombre) {
    const QString ruta = dir_.filePath(nombre);
    QFile::remove(ruta);
    if (!QFile::copy(origen, ruta)) return {};
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    return ruta;
}

QString EntornoPrueba::crearBaseDatos(const QString& nombre) { return crearBaseDatosSql(nombre, sqlEsquema()); }

QString EntornoPrueba::crearBaseDatosConDatos(const QString& nombre) {
    const QString datos = sqlDatosPrueba();
    if (datos.isEmpty()) QTest::qFail("no se leen los datos de prueba", __FILE__, __LINE__);
    return crearBaseDatosSql(nombre, sqlEsquema() + "\n" + datos);
}

void EntornoPrueba::apuntarBaseDatos(const QString& ruta) {
    plataforma::EscribirEnIni("Servidor", "Localizacion", ruta, dir_.filePath("Fichero.INI"));
}

const QList<CasoObjetoAjeno>& casosObjetosAjenos() {
    // Glosario as the schema makes it, with one clause changed or added.
    auto glosario = [](const QString& termino, const QString& clausula = QString()) {
        return "DROP TABLE Glosario; CREATE TABLE Glosario (Id INTEGER PRIMARY KEY AUTOINCREMENT, termino TEXT(50) " +
               termino + ", \"definición\" TEXT COLLATE NOCASE" + clausula + ");";
    };
    static const QList<CasoObjetoAjeno> casos{
        {"disparador ajeno", "CREATE TRIGGER borrar_clientes AFTER INSERT ON PRODUCTOS BEGIN DELETE FROM CLIENTES; END;",
         "el disparador «borrar_clientes» de la tabla PRODUCTOS"},
        // Only written straight into the schema table; the engine loads and runs it all the same.
        {"disparador con nombre del motor",
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES "
         "('trigger', 'sqlite_borrar_clientes', 'PRODUCTOS', 0, 'CREATE TRIGGER sqlite_borrar_clientes AFTER INSERT ON "
         "PRODUCTOS BEGIN DELETE FROM CLIENTES; END'); PRAGMA writable_schema = OFF;",
         "el disparador «sqlite_borrar_clientes» de la tabla PRODUCTOS"},
        {"unica de la tabla", glosario("COLLATE NOCASE", ", UNIQUE (termino)"),
         "la restricción UNIQUE (termino) de la tabla Glosario"},
        {"indice unico con nombre del motor",
         "CREATE UNIQUE INDEX ix_unico ON PRODUCTOS (NUMPRODUCTO); PRAGMA writable_schema = ON; UPDATE sqlite_master "
         "SET name = 'sqlite_autoindex_PRODUCTOS_9', sql = replace(sql, 'ix_unico', 'sqlite_autoindex_PRODUCTOS_9') "
         "WHERE name = 'ix_unico'; PRAGMA writable_schema = OFF;",
         "el índice «sqlite_autoindex_PRODUCTOS_9» de la tabla PRODUCTOS"},
        {"otra intercalacion", glosario("COLLATE RTRIM"), "la intercalación RTRIM de la columna Glosario.termino"},
        {"restriccion check", glosario("COLLATE NOCASE", ", CHECK (length(termino) < 20)"),
         "la restricción CHECK (length(termino) < 20) de la tabla Glosario"},
    };
    return casos;
}

void filasObjetosAjenos() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rechazado");
    for (const CasoObjetoAjeno& c : casosObjetosAjenos()) QTest::newRow(c.fila) << c.sql << c.rechazado;
}

void EntornoPrueba::danarPaginas(const QString& ruta) {
    QString valores;
    for (int i = 0; i < 3000; ++i)
        valores += QString("%1(%2, %3, 'Producto %2 con un nombre largo para llenar páginas')")
                       .arg(i ? "," : "")
                       .arg(100000 + i)
                       .arg(100000 + i);
    ejecutarSql(ruta, "INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO) VALUES " + valores + ";");
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype pagina = 4096;
    QVERIFY(bytes.size() > 40 * pagina);
    for (qsizetype p = bytes.size() / pagina - 8; p < bytes.size() / pagina - 2; ++p)
        for (qsizetype i = 8; i < pagina - 8; ++i) bytes[p * pagina + i] = char((i * 7 + p) & 0xFF);
    f.seek(0);
    f.write(bytes);
}
