#include "copia_seguridad.h"

#include "herramientas.h"
#include "sesion/perfil.h"
#include "platform/bd.h"
#include "platform/carpeta_privada.h"
#include "platform/destino.h"
#include "platform/esquema.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"
#include "shell/modulos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace bdadmin {

namespace {

const QString kTituloCrear = "Crear copia de seguridad";
const QString kTituloRecuperar = "Recuperar copia de seguridad";
const QString kFiltro = "*.zip | *.zip";

// The deflate level of the archive (that of a plain zip).
constexpr zip_uint32_t kNivelCompresion = 6;

// How many archives of damaged databases may be kept apart beside one chosen name.
constexpr int kMaximoCopiasDanadas = 99;

const QString kTextoProgresoCopia =
    "Se está copiando la base de datos en el archivo de la copia de seguridad.\nEspere unos instantes, por favor.";

// The archive library's error, explained in Spanish (the library's text kept as its detail): a
// failure of the system is told by its number.
QString errorZip(zip_error_t* e, const QString& ruta = QString()) {
    const QString texto = QString::fromUtf8(zip_error_strerror(e));
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        return plataforma::explicarErrorSistema(zip_error_code_system(e), ruta, texto);
    return plataforma::explicarFallo("no se ha podido escribir el archivo.", texto, ruta);
}
QString errorZip(zip_t* z, const QString& ruta = QString()) { return errorZip(zip_get_error(z), ruta); }

QString textoZipCodigo(int codigo) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString t = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return t;
}

QString errorZipCodigo(int codigo, const QString& ruta) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString t = errorZip(&e, ruta);
    zip_error_fini(&e);
    return t;
}

using plataforma::enLinea;

// The reason of a failed step: the library's or the system's text explained in Spanish or,
// when there is no more to say about it, `frase` with that text as its detail.
QString motivo(const QString& frase, const QString& texto, const QString& ruta = QString()) {
    return enLinea(plataforma::explicarFallo(frase, texto, ruta));
}

// Why the restored database could not be written beside the database in `carpeta`: a full disk
// as such (its message names the folder), any other cause naming that folder.
QString escrituraFallida(const QFile& t, const QString& carpeta) {
    const QString causa = motivo("no se ha podido escribir la base de datos.", t.errorString(), carpeta);
    const qint64 libre = espacioLibre(carpeta);
    if (t.error() == QFileDevice::ResourceError || (libre >= 0 && libre < 1024 * 1024)) return causa;
    return QString("no se ha podido escribir la base de datos recuperada en la carpeta '%1': ").arg(carpeta) + causa;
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

QString rutaCopiaDanada(const QString& rutaZip, int numero) {
    const QFileInfo fi(rutaZip);
    const QString sufijo = fi.suffix();
    return fi.absolutePath() + "/" + fi.completeBaseName() + " (base de datos dañada" +
           (numero > 1 ? QString(" %1").arg(numero) : QString()) + ")" + (sufijo.isEmpty() ? QString() : "." + sufijo);
}

namespace {

// Keeps the archive of a damaged database, written whole at `provisional`, apart from the chosen
// name: under the first name rutaCopiaDanada gives that no file has (an earlier one is never
// replaced), through the one way of writing under a name, with the database's permissions. Its
// place goes to `r.apartada`, or why it could not be kept to `r.noApartada`.
void apartarCopia(const QString& provisional, const QString& rutaZip, const QString& rutaBD, ResultadoCopia& r) {
    QString nombre;
    for (int n = 1; n <= kMaximoCopiasDanadas && nombre.isEmpty(); ++n) {
        const QFileInfo candidato(rutaCopiaDanada(rutaZip, n));
        if (!candidato.exists() && !candidato.isSymLink()) nombre = candidato.absoluteFilePath();
    }
    if (nombre.isEmpty()) {
        r.noApartada = QString("ya hay un archivo con cada nombre que se le da ('%1' y los %2 siguientes); "
                               "guárdelos en otra carpeta.")
                           .arg(rutaCopiaDanada(rutaZip))
                           .arg(kMaximoCopiasDanadas - 1);
        return;
    }
    plataforma::EscrituraConNombre apartada(nombre, {{rutaBD}, "la copia de la base de datos dañada", QString()});
    if (!apartada.ok()) {
        r.noApartada = apartada.error();
        return;
    }
    const QString carpeta = QFileInfo(nombre).absolutePath();
    if (std::rename(QFile::encodeName(provisional).constData(), QFile::encodeName(apartada.provisional()).constData()) !=
        0) {
        r.noApartada = enLinea(plataforma::explicarErrorSistema(errno, carpeta));
        return;
    }
    QFile::setPermissions(apartada.provisional(), permisosDeLaBaseDatos(rutaBD));
    QString error;
    if (!apartada.nombrar(false, &error)) {
        r.noApartada = motivo("no se ha podido escribir el archivo.", error, carpeta);
        return;
    }
    r.apartada = nombre;
}

}  // namespace

ResultadoCopia crearCopiaSeguridad(const QString& rutaBD, const QString& rutaZip) {
    ResultadoCopia r;
    // A file in a folder the program may not enter is not missing: the copy names the permission.
    if (!plataforma::esFicheroNormal(rutaBD) && !plataforma::sinPermisoLectura(rutaBD)) {
        r.estado = ResultadoCopia::NoEncontrada;
        return r;
    }
    // Never over the working database, whatever name reaches it (a link, a second name of the
    // file that another copy may be using), nor under a name the engine reads as its own.
    // What the engine left beside the name goes (or the copy is refused) before the long copy.
    // The archive is written in a private scratch folder beside its place (one a killed run left
    // goes at the next start) and renamed into place when whole. Made first: a folder that does
    // not exist or takes nothing more is told before the long copy.
    const QFileInfo destino(rutaZip);
    plataforma::EscrituraConNombre escritura(rutaZip,
                                             {{rutaBD}, "la copia de seguridad", " Elija otro nombre para la copia."});
    if (!escritura.ok()) {
        r.detalle = escritura.error();
        return r;
    }
    // The consistent copy takes the first part of the progress, the archive the rest.
    constexpr double kParteCopia = 0.15;
    // The consistent copy goes to the program's scratch folder: one without room for it is
    // named (before the copy, or after a copy that failed for want of room), not the database;
    // one that cannot be made at all is named with its cause.
    if (const QString sinCarpeta = plataforma::errorCarpetaTemporal(); !sinCarpeta.isEmpty()) {
        r.detalle = enLinea(sinCarpeta);
        return r;
    }
    const QString temporal = plataforma::carpetaTemporal();
    auto sinSitio = [&temporal, &rutaBD] {
        const qint64 libre = espacioLibre(temporal);
        return libre >= 0 && libre <= QFileInfo(rutaBD).size();
    };
    auto carpetaLlena = [&temporal] {
        return QString("no se puede copiar la base de datos en la carpeta temporal del programa ('%1'): ").arg(temporal) +
               enLinea(plataforma::explicarErrorSistema(ENOSPC));
    };
    if (sinSitio()) {
        r.detalle = carpetaLlena();
        return r;
    }
    plataforma::AvisoProgreso aviso(kTituloCrear, kTextoProgresoCopia);
    plataforma::FicheroTemporal copia(".mdb");
    QString error;
    if (!copiarBaseDatos(rutaBD, copia.ruta(), &error, [&aviso](double f) { aviso.avanzar(f * kParteCopia); })) {
        r.detalle = sinSitio() ? carpetaLlena() : error;
        return r;
    }
    // What goes into the archive is judged as its restore judges it, by the one check of a file:
    // the start-up reads only the pages of the schema, so a page damaged elsewhere, or an index
    // that has lost rows of its table, would otherwise go into every backup without a word and be
    // found only by the restore. The check of every page reads the copy beside the compression,
    // which reads it too, on a thread of its own (its answer waited for before the archive takes a
    // name; on every other path before the copy goes, as it goes first); its schema is judged
    // once the archive is written.
    std::future<plataforma::PaginasBD> paginas = std::async(
        std::launch::async, [ruta = copia.ruta()] { return plataforma::leerPaginas(ruta); });
    auto fallo = [&r](const QString& detalle) {
        r.detalle = detalle;
        return r;
    };

    QFile provisional(escritura.provisional());
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(provisional.fileName()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) return fallo(enLinea(errorZipCodigo(codigo, QFileInfo(escritura.provisional()).absolutePath())));
    zip_source_t* fuente = zip_source_file(z, QFile::encodeName(copia.ruta()).constData(), 0, -1);
    if (!fuente) {
        const QString detalle = enLinea(errorZip(z));
        zip_discard(z);
        return fallo(detalle);
    }
    const QByteArray entrada = QFileInfo(rutaBD).fileName().toUtf8();
    const zip_int64_t indice = zip_file_add(z, entrada.constData(), fuente, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
        const QString detalle = enLinea(errorZip(z));
        zip_source_free(fuente);
        zip_discard(z);
        return fallo(detalle);
    }
    // Deflated at the level a plain zip uses: the library's own default (its highest level)
    // takes more than twice as long for an archive hardly smaller.
    if (zip_set_file_compression(z, zip_uint64_t(indice), ZIP_CM_DEFLATE, kNivelCompresion) != 0) {
        const QString detalle = enLinea(errorZip(z));
        zip_discard(z);
        return fallo(detalle);
    }
    // The archive is compressed and written as it closes: its progress is told from there.
    zip_register_progress_callback_with_state(
        z, 0.01,
        [](zip_t*, double f, void* a) {
            static_cast<plataforma::AvisoProgreso*>(a)->avanzar(kParteCopia + f * (1 - kParteCopia));
        },
        nullptr, &aviso);
    if (zip_close(z) != 0) {
        const QString detalle = enLinea(errorZip(z, QFileInfo(escritura.provisional()).absolutePath()));
        zip_discard(z);
        return fallo(detalle);
    }
    // A database its restore would refuse makes no backup under the chosen name (where yesterday's
    // sound one may lie). A damaged one's archive is kept apart, under a name that says what it
    // holds, for whoever tries to rescue its rows.
    const plataforma::PaginasBD leidas = paginas.get();
    if (leidas.fallida()) {
        r.detalle = motivo("no se ha podido comprobar la copia de la base de datos.", leidas.parada, temporal);
        return r;
    }
    const plataforma::ComprobacionBD c = plataforma::comprobarBaseDatos(copia.ruta(), leidas);
    plataforma::cerrarConexionesLibres();
    switch (c.estado) {
    case plataforma::ComprobacionBD::Correcta: break;
    case plataforma::ComprobacionBD::Danada:
    case plataforma::ComprobacionBD::NoEsBD:
        r.estado = ResultadoCopia::Danada;
        r.detalle = c.detalle;
        apartarCopia(escritura.provisional(), rutaZip, rutaBD, r);
        return r;
    case plataforma::ComprobacionBD::SinTablas:
    case plataforma::ComprobacionBD::Incorrecta:
        r.estado = ResultadoCopia::NoValida;
        r.detalle = QString(c.rechazados.isEmpty() && !c.faltas.isEmpty() ? "a la base de datos ('%1') "
                                                                           : "la base de datos ('%1') ")
                        .arg(rutaBD) +
                    c.motivo();
        return r;
    default:
        r.detalle = "no se ha podido comprobar la copia de la base de datos: " + c.motivo();
        return r;
    }
    // The archive holds every record and the users' password hashes: it gets the database's own
    // permissions, and an earlier archive it replaces never opens wider than it was.
    QFileDevice::Permissions permisos = permisosDeLaBaseDatos(rutaBD);
    if (destino.exists()) permisos &= QFile::permissions(destino.absoluteFilePath());
    QFile::setPermissions(provisional.fileName(), permisos);
    if (!escritura.nombrar(true, &error))
        return fallo(motivo("no se ha podido escribir el archivo.", error, destino.absolutePath()));
    r.estado = ResultadoCopia::Correcto;
    return r;
}

QString rutaAnterior(const QString& rutaBD) { return plataforma::rutaConservada(rutaBD); }

namespace {

ObservadorRecuperacion& observador() {
    static ObservadorRecuperacion o;
    return o;
}

void paso(PasoRecuperacion p) {
    if (observador()) observador()(p);
}

// The archive open for reading, closed (never written) when it goes.
using ArchivoZip = std::unique_ptr<zip_t, void (*)(zip_t*)>;

ArchivoZip abrirArchivo(const QString& rutaZip, ResultadoRecuperacion& r) {
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(rutaZip).constData(), ZIP_RDONLY, &codigo);
    if (!z) {
        r.estado = ResultadoRecuperacion::ArchivoNoValido;
        r.detalle = motivo("el fichero elegido no es un archivo zip o está dañado.", textoZipCodigo(codigo));
    }
    return ArchivoZip(z, [](zip_t* a) { zip_discard(a); });
}

// The entry of the archive that holds the database.
struct EntradaBD {
    zip_uint64_t indice = 0;
    QString nombre;
    zip_uint64_t tamano = 0;  // what its header says it holds
};

// Every entry is looked at before anything is read: one bad name or a link refuses the archive.
// The database's entry is the one whose base name is `nombreBD` (in any folder, any case); the
// others are named in `r.otras`. Nothing when the archive holds the database not once.
std::optional<EntradaBD> entradaDeLaBaseDatos(zip_t* z, const QString& nombreBD, ResultadoRecuperacion& r) {
    std::vector<EntradaBD> candidatas;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            r.estado = ResultadoRecuperacion::ArchivoNoValido;
            r.detalle = "el archivo está dañado: no se puede leer la lista de su contenido.";
            return std::nullopt;
        }
        const QString nombre = QString::fromUtf8(st.name);
        const QString porQue = nombreNoPermitido(nombre);
        if (!porQue.isEmpty()) {
            r.estado = ResultadoRecuperacion::EntradaNoPermitida;
            r.detalle = QString("la entrada '%1' tiene %2.").arg(nombre, porQue);
            return std::nullopt;
        }
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX && ((atributos >> 16) & S_IFMT) == S_IFLNK) {
            r.estado = ResultadoRecuperacion::EntradaNoPermitida;
            r.detalle = QString("la entrada '%1' es un enlace.").arg(nombre);
            return std::nullopt;
        }
        if (nombre.endsWith('/') || nombre.endsWith('\\')) continue;  // a folder
        const QString base = nombre.split(QRegularExpression("[/\\\\]")).last();
        if (base.compare(nombreBD, Qt::CaseInsensitive) == 0)
            candidatas.push_back({zip_uint64_t(i), nombre, (st.valid & ZIP_STAT_SIZE) ? st.size : 0});
        else
            r.otras << nombre;
    }
    if (candidatas.empty()) {
        r.estado = ResultadoRecuperacion::SinBaseDatos;
        r.detalle = QString("el archivo no contiene la base de datos '%1'.").arg(nombreBD);
        return std::nullopt;
    }
    if (candidatas.size() > 1) {
        r.estado = ResultadoRecuperacion::ArchivoNoValido;
        r.detalle = QString("el archivo contiene la base de datos '%1' más de una vez.").arg(nombreBD);
        return std::nullopt;
    }
    return candidatas.front();
}

// Sizes, before anything is written: what the entry says it holds against its archive and
// against the free room of the disk of `carpeta`.
bool cabeLaEntrada(const EntradaBD& e, const QString& rutaZip, const QString& carpeta, ResultadoRecuperacion& r) {
    const qint64 tamanoZip = QFileInfo(rutaZip).size();
    const qint64 maximo = std::max(kMinimoExtraible, tamanoZip * kMultiploArchivo);
    if (e.tamano > zip_uint64_t(maximo)) {
        r.estado = ResultadoRecuperacion::Excesiva;
        r.detalle = QString("la base de datos del archivo ocuparía %1, demasiado para un archivo de %2: no es una "
                            "copia de seguridad del programa o está dañada.")
                        .arg(QLocale().formattedDataSize(qint64(e.tamano)), QLocale().formattedDataSize(tamanoZip));
        return false;
    }
    const qint64 libre = espacioLibre(carpeta);
    if (libre >= 0 && qint64(e.tamano) >= libre) {
        r.estado = ResultadoRecuperacion::SinEspacio;
        r.necesario = qint64(e.tamano);
        r.libre = libre;
        return false;
    }
    return true;
}

// Copies the entry's data into the open file `t`, stopping as soon as it passes what the entry
// said it holds. `lleno` tells a write that failed for want of room.
bool copiarEntrada(zip_file_t* f, const EntradaBD& e, QFile& t, const QString& carpeta, bool* lleno,
                   ResultadoRecuperacion& r) {
    QByteArray bloque(1 << 16, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t leidos = zip_fread(f, bloque.data(), zip_uint64_t(bloque.size()));
        if (leidos < 0) {
            r.estado = ResultadoRecuperacion::ArchivoNoValido;
            r.detalle = motivo(QString("la entrada '%1' del archivo está dañada.").arg(e.nombre),
                               QString::fromUtf8(zip_file_strerror(f)));
            return false;
        }
        if (leidos == 0) break;
        total += zip_uint64_t(leidos);
        if (total > e.tamano) {
            // More than the entry said it holds: not a file the backup wrote.
            r.estado = ResultadoRecuperacion::Excesiva;
            r.detalle = QString("la entrada '%1' contiene más de lo que su cabecera indica (%2); el archivo no es "
                                "una copia de seguridad del programa o está dañado.")
                            .arg(e.nombre, QLocale().formattedDataSize(qint64(e.tamano)));
            return false;
        }
        if (t.write(bloque.constData(), leidos) != leidos) {
            *lleno = t.error() == QFileDevice::ResourceError;
            r.detalle = escrituraFallida(t, carpeta);
            return false;
        }
    }
    if (total != e.tamano) {
        r.estado = ResultadoRecuperacion::ArchivoNoValido;
        r.detalle = QString("la entrada '%1' del archivo está incompleta.").arg(e.nombre);
        return false;
    }
    if (!t.flush()) {
        *lleno = t.error() == QFileDevice::ResourceError;
        r.detalle = escrituraFallida(t, carpeta);
        return false;
    }
    return true;
}

// Writes the entry whole as the new file `extraida`; a disk that filled up meanwhile is told
// as such.
bool extraerEntrada(zip_t* z, const EntradaBD& e, const QString& extraida, const QString& carpeta,
                    ResultadoRecuperacion& r) {
    QFile t(extraida);
    if (!t.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        r.detalle = motivo(QString("no se puede escribir en la carpeta '%1'.").arg(carpeta), t.errorString(), carpeta);
        return false;
    }
    zip_file_t* f = zip_fopen_index(z, e.indice, 0);
    if (!f) {
        r.estado = ResultadoRecuperacion::ArchivoNoValido;
        r.detalle = QString("no se puede leer la entrada '%1' del archivo: está dañada o cifrada.").arg(e.nombre);
        return false;
    }
    bool lleno = false;
    const bool ok = copiarEntrada(f, e, t, carpeta, &lleno, r);
    zip_fclose(f);
    if (lleno) {
        r.estado = ResultadoRecuperacion::SinEspacio;
        r.necesario = qint64(e.tamano);
        r.libre = espacioLibre(carpeta);
    }
    return ok;
}

// The extracted file whole: the engine's own check of every page, then the program's schema.
bool comprobarExtraida(const QString& extraida, const QString& nombreBD, ResultadoRecuperacion& r) {
    const plataforma::ComprobacionBD c = plataforma::comprobarBaseDatos(extraida, plataforma::Lectura::Entera);
    plataforma::cerrarConexionesLibres();
    if (c.estado == plataforma::ComprobacionBD::Danada) {
        r.estado = ResultadoRecuperacion::Danada;
        r.detalle = plataforma::conDetalle("la base de datos del archivo está dañada.", c.detalle);
        return false;
    }
    if (!c.correcta()) {
        r.estado = ResultadoRecuperacion::FormatoIncorrecto;
        r.detalle = QString("'%1' no es una base de datos con el formato del programa").arg(nombreBD);
        r.detalle += c.rechazados.isEmpty() && c.faltas.isEmpty() && c.estado != plataforma::ComprobacionBD::SinTablas
                         ? QString(".")
                         : ": " + c.motivo();
        return false;
    }
    return true;
}

// The program's files keep their journal beside them only while they write (never WAL).
bool prepararExtraida(const QString& extraida, const QString& carpeta, ResultadoRecuperacion& r) {
    try {
        plataforma::ponerDiarioDelPrograma(extraida);
    } catch (const plataforma::ErrorBD& e) {
        r.detalle = motivo("no se ha podido preparar la base de datos recuperada.", e.texto(), carpeta);
        return false;
    }
    return true;
}

// Keeps the working database under `anterior` (the one kept before goes): a second name for the
// same file where the disk allows it, else a copy. The copy reads the file through `fuente`,
// which the caller keeps open until it lets the file go: closing a second descriptor of a file
// drops every lock the process holds on it (the engine's included). The name follows the rule of
// every target: what another program's engine left beside it goes first (or the restore stops,
// naming it), so that the kept copy opens as the database it replaced.
bool conservarAnterior(const QString& rutaBD, const QString& anterior, QFile& fuente, QString* error) {
    // The kept file goes first: it may be a second name of the database held here, whose locks a
    // look at its own would let go.
    QFile::remove(anterior);
    QString causa;
    if (!plataforma::despejarDestino(anterior, &causa)) {
        if (error)
            *error = QString("no se puede conservar la base de datos sustituida en '%1': ").arg(anterior) + causa;
        return false;
    }
    if (::link(QFile::encodeName(rutaBD).constData(), QFile::encodeName(anterior).constData()) == 0) return true;
    fuente.setFileName(rutaBD);
    // Made no more readable than the database, then given its permissions.
    if (fuente.open(QIODevice::ReadOnly) && plataforma::copiarFicheroNuevo(fuente.handle(), anterior, nullptr)) {
        QFile::setPermissions(anterior, fuente.permissions());
        return true;
    }
    if (error) *error = QString("no se ha podido conservar la base de datos sustituida en '%1'.").arg(anterior);
    return false;
}

// The session's rights are those of the file at `rutaBD`, held with the shared lock (no user
// committed into it while the file dialog was shown), read through a connection of its own inside
// that lock. A file the engine cannot read (its header, its schema or its users damaged, or no
// database at all) is what the restore is for: its users cannot apply, and anybody may put a backup
// in its place; so may anybody over a database the program refused. False with `r.detalle` when
// the guard refuses, or the file cannot be read for another reason (named).
bool derechosSobreLaBase(const QString& rutaBD, ResultadoRecuperacion& r) {
    if (acceso::baseRechazada(rutaBD)) return true;
    auto ilegible = [](const plataforma::ErrorBD& e) {
        const plataforma::MotivoErrorBD m = plataforma::motivoErrorBD(e);
        return e.codigo() != plataforma::kCodigoErrorSesion &&
               (m == plataforma::MotivoErrorBD::Danada || m == plataforma::MotivoErrorBD::NoEsBD);
    };
    try {
        plataforma::ManejadorBD m(rutaBD, SQLITE_OPEN_READWRITE);
        if (!m.ok()) throw plataforma::ErrorBD(m.error());
        const plataforma::LecturaComprobada lectura(m);
    } catch (const plataforma::ErrorBD& e) {
        if (ilegible(e)) return true;
        r.detalle = e.codigo() == plataforma::kCodigoErrorSesion ? e.texto() : plataforma::explicarErrorBD(e);
        return false;
    }
    return true;
}

// Puts the extracted file in the place of the database at `rutaBD`, in `carpeta` (the archive's permissions
// when there is none yet). An existing database is replaced only while nobody else holds it,
// once the session's rights are found to be those of this very file, and is kept beside it. The
// file is locked as the engine locks it, by hand (BloqueoDelFichero): one whose header the engine
// cannot read is replaced all the same, and "in use" is said only when another program holds it.
bool ponerEnLugarDeLaBase(const QString& extraida, const QString& rutaBD, const QString& carpeta,
                          const QString& rutaZip, ResultadoRecuperacion& r) {
    QFile fuente;  // closed only after the lock below is let go
    std::unique_ptr<BloqueoDelFichero> bloqueo;
    const bool existia = QFileInfo(rutaBD).isFile();
    if (existia) {
        plataforma::cerrarConexionesLibres();
        bloqueo = std::make_unique<BloqueoDelFichero>(rutaBD);
        auto sinBloqueo = [&](BloqueoDelFichero::Estado e) {
            if (e == BloqueoDelFichero::Estado::EnUso) {
                r.estado = ResultadoRecuperacion::EnUso;
                r.detalle = bloqueo->error();
            } else {
                r.detalle = motivo(QString("no se puede bloquear la base de datos ('%1') para sustituirla.").arg(rutaBD),
                                   bloqueo->error(), carpeta);
            }
            return false;
        };
        BloqueoDelFichero::Estado e = bloqueo->compartido();
        if (e != BloqueoDelFichero::Estado::Tomado) return sinBloqueo(e);
        const bool permitido = derechosSobreLaBase(rutaBD, r);
        // The connection that read the file is let go before the exclusive lock is asked.
        plataforma::cerrarConexionesLibres();
        if (!permitido) return false;
        e = bloqueo->exclusivo();
        if (e != BloqueoDelFichero::Estado::Tomado) return sinBloqueo(e);
        // Held alone: a journal with a write beside the file is one whose writer is gone, which the
        // engine would play into the kept copy. The check before the restore undoes it.
        if (plataforma::diarioPendiente(rutaBD)) {
            r.detalle = QString("otro programa dejó a medias una escritura en la base de datos ('%1'): su diario ('%2') "
                                "sigue junto a ella. Vuelva a intentarlo: antes de recuperar, el programa deshace "
                                "esa escritura.")
                            .arg(rutaBD, plataforma::diarioDelMotor(rutaBD));
            return false;
        }
        r.anterior = rutaAnterior(rutaBD);
        if (!conservarAnterior(rutaBD, r.anterior, fuente, &r.detalle)) {
            r.anterior.clear();
            return false;
        }
        paso(PasoRecuperacion::Conservada);
    }
    QFile::setPermissions(extraida, existia ? QFile::permissions(rutaBD) : QFile::permissions(rutaZip));
    // What the engine left beside the name goes first: held here, nobody else can be using it;
    // with no database there, one that another program holds open refuses the restore.
    if (!existia && !plataforma::despejarDestino(rutaBD, &r.detalle)) return false;
    QString error;
    if (!reemplazarFichero(extraida, rutaBD, &error, existia)) {
        r.detalle = motivo(QString("no se ha podido escribir '%1'.").arg(rutaBD), error, carpeta);
        return false;
    }
    paso(PasoRecuperacion::Sustituida);
    bloqueo.reset();
    plataforma::cerrarConexionesLibres();
    return true;
}

}  // namespace

void establecerObservadorRecuperacion(ObservadorRecuperacion o) { observador() = std::move(o); }

ResultadoRecuperacion recuperarCopiaSeguridad(const QString& rutaZip, const QString& rutaDada) {
    ResultadoRecuperacion r;
    // Through a link, the file it points at is replaced (the link stays, and whoever shares the
    // file sees the restored data); the archive's entry keeps the name the program knows.
    const QString nombreBD = QFileInfo(rutaDada).fileName();
    const QString rutaBD = rutaSinEnlaces(rutaDada);
    const QString carpeta = QFileInfo(rutaBD).absolutePath();
    // A database the program may not read is no damaged one: it stays, and the permission is
    // what is missing.
    // (The file, or a folder on its way that the program may not enter.)
    if (plataforma::sinPermisoLectura(rutaBD)) {
        r.detalle = enLinea(plataforma::mensajeSinPermisoLectura(rutaDada));
        return r;
    }
    // What a restore that was killed left behind goes first.
    plataforma::limpiarCarpetasAbandonadas();
    const ArchivoZip z = abrirArchivo(rutaZip, r);
    if (!z) return r;
    const std::optional<EntradaBD> e = entradaDeLaBaseDatos(z.get(), nombreBD, r);
    if (!e || !cabeLaEntrada(*e, rutaZip, carpeta, r)) return r;

    // The entry into a private scratch folder beside the database (the same disk, so that it
    // takes the database's place in one step). Whatever the engine writes beside the file while
    // it is checked (the journals of a database in WAL mode) stays in that folder and goes with it.
    plataforma::CarpetaPrivada trabajo(carpeta);
    if (!trabajo.ok()) {
        r.detalle = trabajo.error();
        return r;
    }
    paso(PasoRecuperacion::Carpeta);
    const QString extraida = trabajo.fichero(nombreBD);
    if (!extraerEntrada(z.get(), *e, extraida, carpeta, r)) return r;
    paso(PasoRecuperacion::Extraida);
    if (!comprobarExtraida(extraida, nombreBD, r)) return r;
    paso(PasoRecuperacion::Comprobada);
    if (!prepararExtraida(extraida, carpeta, r)) return r;
    paso(PasoRecuperacion::Preparada);
    if (!ponerEnLugarDeLaBase(extraida, rutaBD, carpeta, rutaZip, r)) return r;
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
    case ResultadoCopia::Danada: {
        // Said plainly: no backup was made, where its content went, and the remedy.
        QString t = "La base de datos está dañada: una parte de ella no se puede leer. No se ha creado la copia de "
                    "seguridad en '" +
                    ruta + "', porque no serviría para recuperarla.";
        if (QFileInfo::exists(ruta)) t += " El archivo que ya había con ese nombre sigue como estaba.";
        if (!r.apartada.isEmpty())
            t += "\n\nSu contenido, tal como está, se ha guardado aparte en '" + r.apartada +
                 "'; no sirve para recuperarla, solo para intentar rescatar sus datos.";
        t += "\n\nRecupere la base de datos de una copia de seguridad anterior que esté sana.";
        if (!r.noApartada.isEmpty())
            t += "\n\nTampoco se ha podido guardar aparte su contenido: " + enLinea(r.noApartada);
        plataforma::MsgBox(plataforma::conDetalle(t, r.detalle), plataforma::Icono::Exclamacion,
                           plataforma::Botones::Aceptar, kTituloCrear);
        break;
    }
    case ResultadoCopia::NoValida: {
        // As plainly: its restore would refuse what the archive would hold.
        QString t = r.detalle.left(1).toUpper() + r.detalle.mid(1) + "\n\nNo se ha creado la copia de seguridad en '" +
                    ruta + "', porque no serviría para recuperarla.";
        if (QFileInfo::exists(ruta)) t += " El archivo que ya había con ese nombre sigue como estaba.";
        t += "\n\nRecupere la base de datos de una copia de seguridad anterior que esté sana.";
        plataforma::MsgBox(t, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloCrear);
        break;
    }
    case ResultadoCopia::Fallo:
        plataforma::MsgBox("No se ha podido crear la copia de seguridad en '" + ruta + "': " + enLinea(r.detalle),
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloCrear);
        break;
    }
}

bool recuperacionPermitida(const QString& rutaBD) {
    // A file whose users cannot be read (a page of theirs damaged) is a damaged one, which the
    // program cannot open.
    const plataforma::ComprobacionBD c = shell::comprobarConUsuarios(rutaBD);
    plataforma::cerrarConexionesLibres();
    if (c.estado == plataforma::ComprobacionBD::EnUso) {
        plataforma::MsgBox("La copia de seguridad no se puede recuperar ahora: la base de datos ('" + rutaBD +
                               "') está en uso por otro programa, que la tiene bloqueada. Cierre ese programa o espere "
                               "a que termine con ella y vuelva a intentarlo.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        return false;
    }
    // Another program's half-done write that the check could not undo would be played back over
    // the restored file at its first opening.
    if (c.estado == plataforma::ComprobacionBD::EscrituraAMedias) {
        plataforma::MsgBox(plataforma::conDetalle("La copia de seguridad no se puede recuperar ahora: otro programa dejó "
                                                  "a medias una escritura en la base de datos ('" +
                                                      rutaBD +
                                                      "'), y no se ha podido deshacer; el programa ha de poder "
                                                      "escribir en el fichero y en su carpeta para hacerlo. Compruebe "
                                                      "sus permisos y vuelva a intentarlo.\n\nNo se ha modificado "
                                                      "ningún fichero.",
                                                  c.detalle),
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        return false;
    }
    // A file the program cannot open (missing, damaged, its users included, not of its format)
    // is what the restore is for: anybody may put a backup in its place. The restore puts back
    // only a checked database, whose own users then apply: it hands over no right.
    if (!c.correcta()) return true;
    bool hayUsuarios = true;
    try {
        plataforma::ConexionBD bd(rutaBD, true);
        hayUsuarios = bd.hayFilas("SELECT 1 FROM USUARIOS");
    } catch (const plataforma::ErrorBD&) {
    }
    plataforma::cerrarConexionesLibres();
    if (!hayUsuarios || acceso::sesionConHerramientas(rutaBD)) return true;
    plataforma::MsgBox("Para recuperar una copia de seguridad en lugar de la base de datos en uso ('" + rutaBD +
                           "'), que tiene usuarios dados de alta, ha de iniciar sesión en ella con un usuario con "
                           "acceso a Herramientas (o con la clave maestra). Use «Cambiar de Usuario» y vuelva a "
                           "intentarlo.\n\nNo se ha modificado ningún fichero.",
                       plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
    return false;
}

void Recuperar_Base_de_Datos() {
    if (!sinVentanasAbiertas(mensajeCopiaSeguridad())) return;
    if (!rutaAceptable(shell::Ruta_base_datos)) {
        plataforma::MsgBox("No se ha indicado la ubicación de la base de datos; indíquela antes de recuperar una copia "
                           "de seguridad.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        return;
    }
    if (!recuperacionPermitida(shell::Ruta_base_datos)) return;
    plataforma::Peticion p;
    p.tipo = "abrir_fichero";
    p.titulo = kTituloRecuperar;
    p.datos = {{"fichero", plataforma::carpetaPrograma() + "/"}, {"filtro", kFiltro}, {"extension", "*.zip"}};
    const plataforma::Respuesta respuesta = plataforma::preguntar(p);
    const QString ruta = respuesta.texto.trimmed();
    if (respuesta.cancelada || !rutaAceptable(ruta)) return;
    Unzip(ruta);
}

void Unzip(const QString& zip) {
    plataforma::cerrarConexionesLibres();
    plataforma::RelojArena reloj;
    const QString rutaBD = shell::Ruta_base_datos;
    const ResultadoRecuperacion r = recuperarCopiaSeguridad(zip, rutaBD);
    reloj.liberar();
    QStringList otras;
    for (const QString& o : r.otras) otras << "'" + o + "'";
    const QString otrasFuera = otras.isEmpty() ? QString()
                                               : "\n\nEl archivo contiene además otros ficheros, que no se han "
                                                 "recuperado ni escrito: " +
                                                     otras.join(", ") + ".";
    const QString nada = "\n\nNo se ha modificado ningún fichero.";
    switch (r.estado) {
    case ResultadoRecuperacion::Correcto: {
        QString texto = "Copia de seguridad recuperada con éxito.";
        if (!r.anterior.isEmpty())
            texto += "\n\nLa base de datos sustituida se conserva en '" + r.anterior +
                     "' hasta la próxima recuperación.";
        plataforma::MsgBox(texto + otrasFuera, plataforma::Icono::Informacion, plataforma::Botones::Aceptar,
                           kTituloRecuperar);
        // Whoever works now on the restored file logs in to it, as after a change of database.
        shell::Iniciar_de_nuevo();
        break;
    }
    case ResultadoRecuperacion::EnUso:
        plataforma::MsgBox("La copia de seguridad no se ha podido recuperar; verifique que nadie está conectado a ella o "
                           "la tiene abierta.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        break;
    case ResultadoRecuperacion::SinEspacio:
        plataforma::MsgBox(
            "La copia de seguridad no se ha podido recuperar: el disco donde está la base de datos ('" +
                QFileInfo(rutaBD).absolutePath() + "') no tiene espacio libre suficiente (la base de datos ocupa " +
                QLocale().formattedDataSize(r.necesario) + " y quedan " + QLocale().formattedDataSize(r.libre) +
                " libres). Libere espacio en el disco y vuelva a intentarlo." + nada,
            plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        break;
    default:
        plataforma::MsgBox("La copia de seguridad no se ha podido recuperar: " + enLinea(r.detalle) + otrasFuera + nada,
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloRecuperar);
        break;
    }
}

}  // namespace bdadmin
