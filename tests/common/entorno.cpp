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
