/*
 * Adds a user row and reads its password column back for tests, each call through its own
 * connection to the database at `ruta`.
 */
#include "usuarios_prueba.h"

#include "platform/bd.h"

#include <QStringList>
#include <QTest>

void insertarUsuario(const QString& ruta, const QString& nombre, const QVariant& contrasena,
                     const QVariantMap& derechos) {
    try {
        plataforma::ConexionBD bd(ruta);
        QStringList columnas{"NOMBRE", plataforma::nombreSql(QString::fromUtf8("CONTRASEÑA"))};
        QStringList marcas{"?", "?"};
        QVariantList valores{nombre, contrasena};
        // The three lists grow in step, so each `?` meets its own value: two rights give four
        // columns, four marks and four values.
        for (auto it = derechos.cbegin(); it != derechos.cend(); ++it) {
            columnas << plataforma::nombreSql(it.key());
            marcas << "?";
            valores << it.value();
        }
        bd.ejecutar("INSERT INTO USUARIOS (" + columnas.join(", ") + ") VALUES (" + marcas.join(", ") + ")", valores);
    } catch (const plataforma::ErrorBD& e) {
        // QFAIL marks the running test as failed but returns only from this helper; the caller
        // carries on without the row.
        QFAIL(qPrintable(e.texto()));
    }
}

QVariant leerContrasena(const QString& ruta, const QString& nombre) {
    plataforma::ConexionBD bd(ruta);
    return bd.valor(QString::fromUtf8("SELECT \"CONTRASEÑA\" FROM USUARIOS WHERE NOMBRE = ?"), {nombre});
}
