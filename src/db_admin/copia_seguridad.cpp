#include "copia_seguridad.h"

#include "herramientas.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"
#include "shell/modulos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <vector>

namespace bdadmin {

namespace {

const QString kTituloCrear = "Crear copia de seguridad";
const QString kTituloRecuperar = "Recuperar copia de seguridad";
const QString kFiltro = "*.zip | *.zip";

// The archive library's own texts, explained in Spanish (the library's text kept below).
QString errorZip(zip_t* z, const QString& ruta = QString()) {
    return plataforma::explicarError(QString::fromUtf8(zip_strerror(z)), ruta);
}

QString errorZipCodigo(int codigo) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString t = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return plataforma::explicarError(t);
}

// A reason that follows "...: " in a message: its first letter in lower case.
QString enLinea(const QString& motivo) { return motivo.isEmpty() ? motivo : motivo.left(1).toLower() + motivo.mid(1); }

bool mismoFichero(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.absoluteFilePath() == fb.absoluteFilePath()) return true;
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// The reason an entry's name is refused, or empty when its base name may be written.
QString nombreNoPermitido(const QString& nombre) {
    if (nombre.isEmpty()) return "una entrada sin nombre";
    if (nombre.startsWith('/') || nombre.startsWith('\\')) return "un nombre absoluto";
    if (nombre.size() >= 2 && nombre[1] == ':') return "una letra de unidad";
    const QStringList partes = nombre.split(QRegularExpression("[/\\\\]"));
    if (partes.contains("..")) return "una ruta que sale de la carpeta";
    const QString base = partes.last();
    if (base == ".") return "un nombre no válido";
    const QString b = base.toLower();
    // A journal beside the database would be played back into it at its next opening.
    if (b.endsWith("-journal") || b.endsWith("-wal") || b.endsWith("-shm")) return "un diario de base de datos";
    return QString();
}

}  // namespace

ResultadoCopia crearCopiaSeguridad(const QString& rutaBD, const QString& rutaZip) {
    ResultadoCopia r;
    if (!plataforma::esFicheroNormal(rutaBD)) {
        r.estado = ResultadoCopia::NoEncontrada;
        return r;
    }
    if (mismoFichero(rutaBD, rutaZip)) {
        r.detalle = "la copia de seguridad no puede sustituir a la propia base de datos.";
        return r;
    }
    plataforma::FicheroTemporal copia(".mdb");
    if (!copiarBaseDatos(rutaBD, copia.ruta(), &r.detalle)) return r;

    const QFileInfo destino(rutaZip);
    QTemporaryFile provisional(destino.absolutePath() + "/." + destino.fileName() + ".XXXXXX");
    if (!provisional.open()) {
        r.detalle = provisional.errorString();
        return r;
    }
    provisional.close();
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(provisional.fileName()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        r.detalle = errorZipCodigo(codigo);
        return r;
    }
    zip_source_t* fuente = zip_source_file(z, QFile::encodeName(copia.ruta()).constData(), 0, -1);
    if (!fuente) {
        r.detalle = errorZip(z);
        zip_discard(z);
        return r;
    }
    const QByteArray entrada = QFileInfo(rutaBD).fileName().toUtf8();
    if (zip_file_add(z, entrada.constData(), fuente, ZIP_FL_ENC_UTF_8) < 0) {
        r.detalle = errorZip(z);
        zip_source_free(fuente);
        zip_discard(z);
        return r;
    }
    if (zip_close(z) != 0) {
        r.detalle = errorZip(z, provisional.fileName());
        zip_discard(z);
        return r;
    }
    // A new archive gets the folder's ordinary permissions, an earlier one keeps its own.
    QFile::setPermissions(provisional.fileName(),
                          destino.exists() ? QFile::permissions(rutaZip)
                                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther);
    if (!reemplazarFichero(provisional.fileName(), destino.absoluteFilePath(), &r.detalle)) return r;
    provisional.setAutoRemove(false);
    r.estado = ResultadoCopia::Correcto;
    return r;
}

ResultadoRecuperacion recuperarCopiaSeguridad(const QString& rutaZip, const QString& carpeta, const QString& rutaBD) {
    ResultadoRecuperacion r;
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(rutaZip).constData(), ZIP_RDONLY, &codigo);
    if (!z) {
        r.estado = ResultadoRecuperacion::ArchivoNoValido;
        r.detalle = errorZipCodigo(codigo);
        return r;
    }
    std::unique_ptr<zip_t, void (*)(zip_t*)> cierre(z, [](zip_t* a) { zip_discard(a); });

    // Every entry is looked at before anything is written: one bad name refuses the archive.
    struct Entrada {
        zip_uint64_t indice;
        QString base;
        zip_uint64_t tamano;
    };
    std::vector<Entrada> entradas;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            r.estado = ResultadoRecuperacion::ArchivoNoValido;
            r.detalle = errorZip(z);
            return r;
        }
        const QString nombre = QString::fromUtf8(st.name);
        const QString motivo = nombreNoPermitido(nombre);
        if (!motivo.isEmpty()) {
            r.estado = ResultadoRecuperacion::EntradaNoPermitida;
            r.detalle = QString("la entrada '%1' tiene %2.").arg(nombre, motivo);
            return r;
        }
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX && ((atributos >> 16) & S_IFMT) == S_IFLNK) {
            r.estado = ResultadoRecuperacion::EntradaNoPermitida;
            r.detalle = QString("la entrada '%1' es un enlace.").arg(nombre);
            return r;
        }
        if (nombre.endsWith('/') || nombre.endsWith('\\')) continue;  // a folder: entries land flat
        entradas.push_back({zip_uint64_t(i), nombre.split(QRegularExpression("[/\\\\]")).last(),
                            (st.valid & ZIP_STAT_SIZE) ? st.size : 0});
    }
    if (entradas.empty()) {
        r.estado = ResultadoRecuperacion::ArchivoNoValido;
        r.detalle = "el archivo no contiene ningún fichero.";
        return r;
    }

    // Each file into a temporary file of the database folder.
    const QString carpetaAbs = QDir(carpeta).absolutePath();
    std::vector<std::unique_ptr<QTemporaryFile>> temporales;
    QStringList destinos;
    int indiceBD = -1;
    for (const Entrada& e : entradas) {
        auto t = std::make_unique<QTemporaryFile>(carpetaAbs + "/.recuperando-XXXXXX");
        if (!t->open()) {
            r.detalle = QString("no se puede escribir en la carpeta '%1' (%2).").arg(carpetaAbs, t->errorString());
            return r;
        }
        zip_file_t* f = zip_fopen_index(z, e.indice, 0);
        if (!f) {
            r.detalle = errorZip(z);
            return r;
        }
        QByteArray bloque(1 << 16, Qt::Uninitialized);
        zip_uint64_t total = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t leidos = zip_fread(f, bloque.data(), zip_uint64_t(bloque.size()));
            if (leidos < 0) {
                r.detalle = plataforma::explicarError(QString::fromUtf8(zip_file_strerror(f)));
                ok = false;
                break;
            }
            if (leidos == 0) break;
            if (t->write(bloque.constData(), leidos) != leidos) {
                r.detalle = plataforma::explicarError(t->errorString(), carpetaAbs);
                ok = false;
                break;
            }
            total += zip_uint64_t(leidos);
        }
        zip_fclose(f);
        if (ok && total != e.tamano) {
            r.detalle = QString("la entrada '%1' está incompleta.").arg(e.base);
            ok = false;
        }
        if (ok && !t->flush()) {
            r.detalle = plataforma::explicarError(t->errorString(), carpetaAbs);
            ok = false;
        }
        if (!ok) return r;
        t->close();
        const QString destino = carpetaAbs + "/" + e.base;
        if (mismoFichero(destino, rutaBD)) indiceBD = int(temporales.size());
        destinos << destino;
        temporales.push_back(std::move(t));
    }

    if (indiceBD >= 0) {
        const QString t = temporales[size_t(indiceBD)]->fileName();
        const bool correcto = shell::Formato_BD_correcto(t);
        plataforma::cerrarConexionesLibres();
        if (!correcto) {
            r.estado = ResultadoRecuperacion::FormatoIncorrecto;
            r.detalle = QString("'%1' no es una base de datos con el formato del programa.").arg(QFileInfo(rutaBD).fileName());
            return r;
        }
    }

    // The working database is replaced only while nobody else holds it.
    std::unique_ptr<BloqueoExclusivo> bloqueo;
    if (indiceBD >= 0 && QFileInfo::exists(rutaBD)) {
        plataforma::cerrarConexionesLibres();
        bloqueo = std::make_unique<BloqueoExclusivo>(rutaBD);
        if (!bloqueo->tomado()) {
            r.estado = ResultadoRecuperacion::EnUso;
            r.detalle = bloqueo->error();
            return r;
        }
    }
    for (size_t i = 0; i < temporales.size(); ++i) {
        QTemporaryFile& t = *temporales[i];
        const QString& destino = destinos[int(i)];
        QFile::setPermissions(t.fileName(), QFileInfo::exists(destino)
                                                ? QFile::permissions(destino)
                                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (!reemplazarFichero(t.fileName(), destino, &r.detalle)) {
            r.detalle = QString("no se ha podido escribir '%1' (%2).").arg(destino, r.detalle);
            return r;
        }
        t.setAutoRemove(false);
        r.ficheros << destino;
    }
    bloqueo.reset();
    plataforma::cerrarConexionesLibres();
    r.bdActualReemplazada = indiceBD >= 0;
    r.estado = ResultadoRecuperacion::Correcto;
    return r;
}

void Crear_copia_seguridad() {
    if (!sinVentanasAbiertas(mensajeCopiaSeguridad())) return;
    const QString rutaBD = shell::Ruta_base_datos;
    plataforma::Peticion p;
    p.tipo = "guardar_fichero";
    p.titulo = kTituloCrear;
    p.datos = {{"fichero", QFileInfo(rutaBD).absolutePath() + "/"}, {"filtro", kFiltro}, {"extension", "*.zip"}};
    const plataforma::Respuesta respuesta = plataforma::preguntar(p);
    QString ruta = respuesta.texto.trimmed();
    if (respuesta.cancelada || !rutaAceptable(ruta)) return;
    if (QFileInfo(ruta).suffix().isEmpty()) ruta += ".zip";

    plataforma::RelojArena reloj;
    const ResultadoCopia r = crearCopiaSeguridad(rutaBD, ruta);
    reloj.liberar();
    switch (r.estado) {
    case ResultadoCopia::Correcto:
        plataforma::MsgBox("Copia de seguridad creada con éxito.", plataforma::Icono::Informacion,
                           plataforma::Botones::Aceptar, kTituloCrear);
        break;
    case ResultadoCopia::NoEncontrada:
        plataforma::MsgBox("No se ha encontrado la base de datos de la cual desea realizar la copia de seguridad en la "
                           "ubicación especificada (" +
                               rutaBD + "); verifique la ubicación de la base de datos y que se puede conectar a ella.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloCrear);
        break;
    case ResultadoCopia::Fallo:
        plataforma::MsgBox("No se ha podido crear la copia de seguridad en '" + ruta + "': " + enLinea(r.detalle),
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloCrear);
        break;
    }
}

void Recuperar_Base_de_Datos() {
    if (!sinVentanasAbiertas(mensajeCopiaSeguridad())) return;
    if (!rutaAceptable(shell::Ruta_base_datos)) {
        plataforma::MsgBox("No se ha indicado la ubicación de la base de datos; indíquela antes de recuperar una copia "
                           "de seguridad.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        return;
    }
    const QString carpeta = QFileInfo(shell::Ruta_base_datos).absolutePath();
    plataforma::Peticion p;
    p.tipo = "abrir_fichero";
    p.titulo = kTituloRecuperar;
    p.datos = {{"fichero", plataforma::carpetaPrograma() + "/"}, {"filtro", kFiltro}, {"extension", "*.zip"}};
    const plataforma::Respuesta respuesta = plataforma::preguntar(p);
    const QString ruta = respuesta.texto.trimmed();
    if (respuesta.cancelada || !rutaAceptable(ruta)) return;
    Unzip(ruta, carpeta);
}

void Unzip(const QString& zip, const QString& carpeta) {
    plataforma::cerrarConexionesLibres();
    plataforma::RelojArena reloj;
    const ResultadoRecuperacion r = recuperarCopiaSeguridad(zip, carpeta, shell::Ruta_base_datos);
    reloj.liberar();
    switch (r.estado) {
    case ResultadoRecuperacion::Correcto: {
        QString texto = "Copia de seguridad recuperada con éxito.";
        if (!r.bdActualReemplazada) {
            QStringList nombres;
            for (const QString& f : r.ficheros) nombres << "'" + QFileInfo(f).fileName() + "'";
            texto += "\n\nSe ha recuperado " + nombres.join(", ") + " en la carpeta de la base de datos; la base de "
                     "datos en uso ('" + shell::Ruta_base_datos + "') no se ha modificado.";
        }
        plataforma::MsgBox(texto, plataforma::Icono::Informacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        break;
    }
    case ResultadoRecuperacion::EnUso:
        plataforma::MsgBox("La copia de seguridad no se ha podido recuperar; verifique que nadie está conectado a ella o "
                           "la tiene abierta.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        break;
    default:
        plataforma::MsgBox("La copia de seguridad no se ha podido recuperar: " + enLinea(r.detalle) +
                               (r.ficheros.isEmpty() ? "\n\nNo se ha modificado ningún fichero." : QString()),
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        break;
    }
}

}  // namespace bdadmin
