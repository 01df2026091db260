/*
 * Turns a path or address into a QUrl and hands it to the opener in g_abridor or, when that is
 * empty, to QDesktopServices. Ejecutar_fichero checks a local path first, and shows each failure
 * in a message box before returning its code. abrirDireccion makes no checks and leaves the
 * failure to its caller.
 */
#include "ejecutar.h"

#include "dialogo.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace plataforma {
namespace {
Abridor g_abridor;
}

void establecerAbridor(Abridor a) { g_abridor = std::move(a); }

int Ejecutar_fichero(QWidget*, const QString& ruta, const QString&) {
    QString r = ruta.trimmed();
    QUrl url;
    static const QStringList esquemas{"mailto:", "http:", "https:", "file:"};
    bool esDireccion = false;
    for (const auto& e : esquemas)
        if (r.startsWith(e, Qt::CaseInsensitive)) esDireccion = true;
    if (esDireccion) {
        // An address skips the disk checks below, so a "file:" one that names nothing can fail
        // only at the opener, as 31.
        url = QUrl(r.replace("mailto: ", "mailto:", Qt::CaseInsensitive));
    } else {
        // Where the backslash is no separator, "docs\a.pdf" would otherwise be looked up as a
        // single name.
        r.replace('\\', '/');
        QFileInfo fi(r);
        if (!fi.exists()) {
            // With "/a/b.txt" missing, the code is 2 if "/a" is a folder and 3 if not.
            const int codigo = QFileInfo(fi.absolutePath()).isDir() ? kFicheroNoEncontrado : kRutaNoEncontrada;
            Mostrar_error_ejecucion(codigo);
            return codigo;
        }
        if (!fi.isReadable()) {
            Mostrar_error_ejecucion(kAccesoDenegado);
            return kAccesoDenegado;
        }
        url = QUrl::fromLocalFile(fi.absoluteFilePath());
    }
    const bool hecho = g_abridor ? g_abridor(url) : QDesktopServices::openUrl(url);
    if (!hecho) {
        Mostrar_error_ejecucion(kSinAsociacion);
        return kSinAsociacion;
    }
    return kExito;
}

bool abrirDireccion(const QString& direccion) {
    QString d = direccion.trimmed();
    d.replace("mailto: ", "mailto:", Qt::CaseInsensitive);
    const QUrl url(d);
    return g_abridor ? g_abridor(url) : QDesktopServices::openUrl(url);
}

void Mostrar_error_ejecucion(int codigo) {
    QString texto;
    // Ejecutar_fichero passes only 2, 3, 5 and 31; other callers may pass the rest.
    switch (codigo) {
    case 0: case 8: case 28: case 29: case 30: texto = "Error de Memoria. Reinicie de nuevo el ordenador"; break;
    case 2: texto = "No se encuentra el fichero"; break;
    case 3: texto = "Directorio no encontrado"; break;
    case 5: texto = "Acceso denegado"; break;
    case 11: texto = "Formato erroneo"; break;
    case 26: texto = "Violación de permisos"; break;
    case 27: texto = "Asociación de programa incompleta"; break;
    case 31: texto = "No hay ninguna aplicación asociada para el tipo de fichero seleccionado"; break;
    default: texto = "Error desconocido!, Por favor inténtelo de nuevo"; break;
    }
    MsgBox(texto, Icono::Exclamacion, Botones::Aceptar, "Error al intentar ejecutar el fichero");
}

}  // namespace plataforma
