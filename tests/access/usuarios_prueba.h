#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Rows of USUARIOS for the tests. `derechos` maps a right column to 1, 0 or a null QVariant;
// the columns left out keep their default (0).
void insertarUsuario(const QString& ruta, const QString& nombre, const QVariant& contrasena,
                     const QVariantMap& derechos = {});
QVariant leerContrasena(const QString& ruta, const QString& nombre);
