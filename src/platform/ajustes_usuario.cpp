#include "ajustes_usuario.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace plataforma {
namespace {
QString g_carpetaAjustes;

QString fichero(const QString& aplicacion) {
    QDir().mkpath(carpetaAjustes());
    return ficheroAjustes(aplicacion);
}
QString ruta(const QString& seccion, const QString& clave) { return seccion + "/" + clave; }
}  // namespace

void establecerCarpetaAjustes(const QString& carpeta) { g_carpetaAjustes = carpeta; }

QString carpetaAjustes() {
    if (!g_carpetaAjustes.isEmpty()) return g_carpetaAjustes;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Restaurante";
}

QString ficheroAjustes(const QString& aplicacion) { return QDir(carpetaAjustes()).filePath(aplicacion + ".ini"); }

QString LeerAjuste(const QString& aplicacion, const QString& seccion, const QString& clave, const QString& defecto) {
    QSettings s(fichero(aplicacion), QSettings::IniFormat);
    return s.value(ruta(seccion, clave), defecto).toString();
}

bool GuardarAjuste(const QString& aplicacion, const QString& seccion, const QString& clave, const QString& valor) {
    QSettings s(fichero(aplicacion), QSettings::IniFormat);
    s.setValue(ruta(seccion, clave), valor);
    s.sync();
    return s.status() == QSettings::NoError;
}

void BorrarAjuste(const QString& aplicacion, const QString& seccion, const QString& clave) {
    QSettings s(fichero(aplicacion), QSettings::IniFormat);
    s.remove(ruta(seccion, clave));
    s.sync();
}

}  // namespace plataforma
