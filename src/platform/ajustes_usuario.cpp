#include "ajustes_usuario.h"

#include "destino.h"
#include "errores.h"
#include "ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>

namespace plataforma {
namespace {
QString g_carpetaAjustes;

QString fichero(const QString& aplicacion) {
    QDir().mkpath(carpetaAjustes());
    return ficheroAjustes(aplicacion);
}
QString ruta(const QString& seccion, const QString& clave) { return seccion + "/" + clave; }

// Whether `datos`, a file the store's own writer wrote, holds `claves` entries whole: each on a
// line of its own ("key=value", a line break in a value escaped), the last line ended. A write the
// writer did not see fail (its last flush) leaves the file cut or empty.
bool almacenEntero(const QByteArray& datos, int claves) {
    if (claves == 0) return true;
    if (!datos.endsWith('\n')) return false;
    int entradas = 0;
    for (const QByteArray& linea : datos.split('\n')) {
        const QByteArray l = linea.trimmed();
        if (!l.isEmpty() && !l.startsWith('[') && !l.startsWith(';') && l.contains('=')) ++entradas;
    }
    return entradas == claves;
}

// Changes the store's file of `aplicacion` as `cambiar` does, as every file the program keeps is
// written (EscrituraConNombre): the store copied whole into a private scratch folder beside it,
// changed there, read back whole, then put in place of the old one in one step. Nothing is
// deleted before the new file is whole: on failure the store keeps every byte, and `error` (a
// reason to follow "...: ") says why.
bool cambiarAlmacen(const QString& aplicacion, const std::function<void(QSettings&)>& cambiar, QString* error) {
    auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    const QString almacen = fichero(aplicacion);
    const QString real = rutaSinEnlaces(almacen);
    // A store that is there but cannot be read whole is never written anew from what could be
    // read: every other key would go.
    if (const QString ilegible = errorLecturaIni(real); !ilegible.isEmpty()) return fallo(noSeReescribe(ilegible));
    EscrituraConNombre escritura(real, reglaFicheroPropio(almacen));
    if (!escritura.ok()) return fallo(escritura.error());
    QString causa;
    if (QFileInfo(real).isFile() && !copiarFicheroNuevo(real, escritura.provisional(), &causa))
        return fallo(enLinea(causa));
    int claves = 0;
    bool escrito = false;
    {
        QSettings s(escritura.provisional(), QSettings::IniFormat);
        cambiar(s);
        claves = int(s.allKeys().size());
        s.sync();
        escrito = s.status() == QSettings::NoError;
    }
    QFile leido(escritura.provisional());
    if (escrito) escrito = claves == 0 || (leido.open(QIODevice::ReadOnly) && almacenEntero(leido.readAll(), claves));
    if (!escrito) {
        // The store's writer tells no reason: a disk without room left is the one it can have here.
        const QString carpeta = QFileInfo(real).absolutePath();
        const qint64 libre = espacioLibre(carpeta);
        return fallo(libre >= 0 && libre < 65536 ? enLinea(explicarErrorSistema(ENOSPC, carpeta))
                                                 : QString("no se ha podido escribir el fichero '%1'.").arg(real));
    }
    // The store keeps its permissions.
    if (QFileInfo(real).isFile()) QFile::setPermissions(escritura.provisional(), QFile::permissions(real));
    if (!escritura.nombrar(true, &causa)) return fallo(enLinea(causa));
    return true;
}
}  // namespace

void establecerCarpetaAjustes(const QString& carpeta) { g_carpetaAjustes = carpeta; }

QString carpetaAjustes() {
    if (!g_carpetaAjustes.isEmpty()) return g_carpetaAjustes;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Restaurante";
}

QString ficheroAjustes(const QString& aplicacion) { return QDir(carpetaAjustes()).filePath(aplicacion + ".ini"); }

QString LeerAjuste(const QString& aplicacion, const QString& seccion, const QString& clave, const QString& defecto) {
    // A store that is there but cannot be read (no permission, a folder or a named pipe in its
    // place) is never opened by the settings reader, which would wait on a pipe: its values are
    // unknown, and whoever needs them asks errorLecturaIni first.
    const QString almacen = fichero(aplicacion);
    if (!errorLecturaIni(almacen).isEmpty()) return defecto;
    QSettings s(almacen, QSettings::IniFormat);
    return s.value(ruta(seccion, clave), defecto).toString();
}

bool GuardarAjuste(const QString& aplicacion, const QString& seccion, const QString& clave, const QString& valor,
                   QString* error) {
    return cambiarAlmacen(aplicacion, [&](QSettings& s) { s.setValue(ruta(seccion, clave), valor); }, error);
}

bool BorrarAjuste(const QString& aplicacion, const QString& seccion, const QString& clave, QString* error) {
    return cambiarAlmacen(aplicacion, [&](QSettings& s) { s.remove(ruta(seccion, clave)); }, error);
}

}  // namespace plataforma
