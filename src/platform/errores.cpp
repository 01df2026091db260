#include "errores.h"

#include "bd.h"
#include "dialogo.h"
#include "formato.h"
#include "informes/trabajo.h"
#include "programa.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QScopeGuard>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace plataforma {
namespace {

// The system's temporary folder that holds the program's scratch folder (the one the system names
// now while that folder is not made): never asks for a new scratch folder, since the words of its
// own failure come through here.
QString carpetaTemporalDelSistema() {
    const QString hecha = carpetaTemporalHecha();
    return hecha.isEmpty() ? carpetaTemporalSistema() : QFileInfo(hecha).absolutePath();
}

// What happened, as the user can understand it and act on it.
enum class Motivo {
    Ninguno,
    // The database
    EnUso, SoloLectura, DiscoLlenoBD, ErrorDiscoBD, NoEsBD, Danada, Estructura, Regla, NoSeAbreBD, OtroBD,
    // Archives (backups) and workbooks
    NoEsZip, ZipDanado, ZipNoAdmitido, LibroNoSeCrea,
    // Files in general
    Escritura, DiscoLleno, SinPermiso, NoEncontrado, ErrorDisco, Grande, Memoria, Sistema,
    // A folder where a file was to be read or written (the name chosen is a folder's)
    EsCarpeta,
    // A write past the size the system lets this program give a file, on a disk with room
    LimiteTamano,
    // The disk of the program's scratch folder (in the system's temporary folder) full
    TemporalLleno,
};

// The size the system lets this program give a file (its file-size limit), in bytes; -1 when
// there is none.
qint64 limiteTamanoFichero() {
    rlimit l{};
    if (::getrlimit(RLIMIT_FSIZE, &l) != 0 || l.rlim_cur == RLIM_INFINITY) return -1;
    return qint64(l.rlim_cur);
}

QString frase(Motivo m) {
    switch (m) {
    case Motivo::EnUso:
        return "La base de datos está en uso por otro programa, que la tiene bloqueada en este momento: no se ha "
               "podido completar la operación. Vuelva a intentarlo dentro de unos instantes.";
    case Motivo::SoloLectura:
        return "La base de datos es de solo lectura: no se puede guardar ningún cambio en ella. Compruebe los "
               "permisos del fichero y de su carpeta.";
    case Motivo::DiscoLlenoBD:
        return "El disco donde está la base de datos está lleno: no se ha podido guardar. Libere espacio y vuelva "
               "a intentarlo.";
    case Motivo::ErrorDiscoBD:
        return "El disco donde está la base de datos ha dado un error de lectura o escritura: la operación no se ha "
               "completado y la base de datos queda como estaba. Compruebe el disco y vuelva a intentarlo.";
    case Motivo::NoEsBD:
        return "El fichero no es una base de datos del programa, o está dañado: no se puede leer. Elija la base de "
               "datos correcta o recupérela de una copia de seguridad.";
    case Motivo::Danada: return textoBaseDanada();
    case Motivo::Estructura:
        return "La base de datos no tiene la forma que espera el programa (le falta una tabla o una columna): puede "
               "ser de otra versión o estar incompleta. Importe sus datos a una base de datos nueva o recupere una "
               "copia de seguridad.";
    case Motivo::Regla:
        return "La base de datos ha rechazado el cambio porque no cumple una de sus reglas (un dato repetido, vacío "
               "o no válido): no se ha guardado.";
    case Motivo::NoSeAbreBD:
        return "No se ha podido abrir la base de datos: compruebe que el fichero existe y que tiene permiso para "
               "usarlo.";
    case Motivo::OtroBD: return "La base de datos ha dado un error y la operación no se ha completado.";
    case Motivo::NoEsZip:
        return "El fichero no es un archivo ZIP como los que hace la copia de seguridad del programa: no se puede "
               "recuperar.";
    case Motivo::ZipDanado:
        return "El archivo ZIP está dañado o incompleto: sus datos no se pueden descomprimir.";
    case Motivo::ZipNoAdmitido:
        return "El archivo ZIP está comprimido o cifrado de una forma que el programa no admite.";
    case Motivo::LibroNoSeCrea:
        return "No se ha podido crear el fichero: compruebe que la carpeta existe, que tiene permiso para escribir "
               "en ella y que el fichero no está abierto en otro programa.";
    case Motivo::Escritura:
        return "No se ha podido escribir el fichero y el sistema no ha dado el motivo: compruebe que queda espacio "
               "en el disco y que tiene permiso para escribir en la carpeta.";
    case Motivo::DiscoLleno:
        return "El disco está lleno: no se ha podido escribir el fichero. Libere espacio y vuelva a intentarlo.";
    case Motivo::SinPermiso:
        return "No tiene permiso para escribir en esa carpeta, o el disco es de solo lectura.";
    case Motivo::NoEncontrado: return "No se encuentra el fichero o la carpeta indicados.";
    case Motivo::ErrorDisco:
        return "El disco ha dado un error de lectura o escritura: el fichero no se ha podido leer o escribir. "
               "Compruebe el disco y vuelva a intentarlo.";
    case Motivo::Grande: return "El fichero es demasiado grande para el disco donde se escribe.";
    case Motivo::TemporalLleno:
        return QString("No se ha podido escribir en la carpeta temporal del sistema, donde el programa prepara sus "
                       "ficheros de trabajo ('%1'): el disco está lleno. Libere espacio en ese disco y vuelva a "
                       "intentarlo.")
            .arg(QDir::toNativeSeparators(carpetaTemporalDelSistema()));
    case Motivo::LimiteTamano:
        return QString("El fichero ha llegado al tamaño máximo que el sistema deja escribir a este programa (%1 "
                       "bytes), aunque en el disco queda espacio: no se ha podido escribir entero. Pida a quien "
                       "administra el equipo que amplíe ese límite y vuelva a intentarlo.")
            .arg(FormatoEntero(limiteTamanoFichero()));
    case Motivo::Memoria:
        return "No hay memoria suficiente para completar la operación. Cierre alguna ventana o programa y vuelva a "
               "intentarlo.";
    case Motivo::EsCarpeta:
        return "Hay una carpeta con ese nombre, y un fichero no puede ocupar su lugar.";
    case Motivo::Sistema:
        return "El sistema no ha permitido leer o escribir el fichero: compruebe la carpeta, sus permisos y el "
               "disco, y vuelva a intentarlo.";
    case Motivo::Ninguno: break;
    }
    return QString();
}

// The cause an error number (errno) stands for.
Motivo motivoDelErrno(int codigo) {
    switch (codigo) {
    case ENOSPC:
    case EDQUOT: return Motivo::DiscoLleno;
    case EACCES:
    case EPERM:
    case EROFS: return Motivo::SinPermiso;
    case ENOENT:
    case ENOTDIR: return Motivo::NoEncontrado;
    case EIO: return Motivo::ErrorDisco;
    case EFBIG: return Motivo::Grande;
    case EISDIR: return Motivo::EsCarpeta;
    case ENOMEM: return Motivo::Memoria;
    default: return Motivo::Sistema;
    }
}

// True when the text holds a detail (comoDetalle): it is already explained.
bool tieneDetalle(const QString& texto) { return texto.contains(comoDetalle("x").at(0)); }

// The libraries' texts, in the order they are looked for (a text that holds several is told by
// the first: "database is locked Unable to fetch row" is a database in use).
struct Patron {
    const char* texto;
    Motivo motivo;
};
const Patron kPatrones[] = {
    // The database engine (SQLite)
    {"database is locked", Motivo::EnUso},
    {"database table is locked", Motivo::EnUso},
    {"database schema is locked", Motivo::EnUso},
    {"attempt to write a readonly database", Motivo::SoloLectura},
    {"database or disk is full", Motivo::DiscoLlenoBD},
    {"disk I/O error", Motivo::ErrorDiscoBD},
    {"file is not a database", Motivo::NoEsBD},
    {"file is encrypted or is not a database", Motivo::NoEsBD},
    {"database disk image is malformed", Motivo::Danada},
    {"malformed database schema", Motivo::Danada},
    {"no such column", Motivo::Estructura},
    {"no such table", Motivo::Estructura},
    {"has no column named", Motivo::Estructura},
    {"constraint failed", Motivo::Regla},
    {"unable to open database file", Motivo::NoSeAbreBD},
    {"Error opening database", Motivo::NoSeAbreBD},
    {"out of memory", Motivo::Memoria},
    // The archive library (libzip)
    {"Not a zip archive", Motivo::NoEsZip},
    {"Zlib error", Motivo::ZipDanado},
    {"CRC error", Motivo::ZipDanado},
    {"Compressed data invalid", Motivo::ZipDanado},
    {"Zip archive inconsistent", Motivo::ZipDanado},
    {"Premature end of file", Motivo::ZipDanado},
    {"Compression method not supported", Motivo::ZipNoAdmitido},
    {"Encryption method not supported", Motivo::ZipNoAdmitido},
    {"No password provided", Motivo::ZipNoAdmitido},
    {"Wrong password provided", Motivo::ZipNoAdmitido},
    {"Malloc failure", Motivo::Memoria},
    // The workbook library (libxlsxwriter)
    {"Error creating output xlsx file", Motivo::LibroNoSeCrea},
    {"Memory error, failed to malloc", Motivo::Memoria},
    // The system's own texts (strerror)
    {"No space left on device", Motivo::DiscoLleno},
    {"Disk quota exceeded", Motivo::DiscoLleno},
    {"Permission denied", Motivo::SinPermiso},
    {"Read-only file system", Motivo::SinPermiso},
    {"Operation not permitted", Motivo::SinPermiso},
    {"No such file or directory", Motivo::NoEncontrado},
    {"Input/output error", Motivo::ErrorDisco},
    {"File too large", Motivo::Grande},
    {"Is a directory", Motivo::EsCarpeta},
    {"Cannot allocate memory", Motivo::Memoria},
    // Writes that fail without saying why (a full disk, most of the time)
    {"Zip generic error ZIP_ERRNO", Motivo::Escritura},
    {"when creating a tmpfile", Motivo::Escritura},
    {"Error reading a tmpfile", Motivo::Escritura},
    {"while creating the xlsx file", Motivo::Escritura},
    {"when adding sub file to xlsx file", Motivo::Escritura},
    {"when closing xlsx file", Motivo::Escritura},
    {"Unknown error", Motivo::Escritura},
    // The toolkit's database driver: what it was doing, with no reason of its own
    {"Unable to fetch row", Motivo::OtroBD},
    {"Unable to execute statement", Motivo::OtroBD},
    {"Unable to execute multiple statements", Motivo::OtroBD},
    {"Unable to bind parameters", Motivo::OtroBD},
    {"Unable to reset statement", Motivo::OtroBD},
    {"Unable to begin transaction", Motivo::OtroBD},
    {"Unable to commit transaction", Motivo::OtroBD},
    {"Unable to rollback transaction", Motivo::OtroBD},
    {"Parameter count mismatch", Motivo::OtroBD},
};

Motivo motivoDelTexto(const QString& texto) {
    for (const Patron& p : kPatrones)
        if (texto.contains(QLatin1String(p.texto), Qt::CaseInsensitive)) return p.motivo;
    return Motivo::Ninguno;
}

}  // namespace

QString textoBaseDanada() {
    return "La base de datos está dañada: una parte de ella no se puede leer.\n\nRecupérela de una copia de "
           "seguridad.";
}

namespace {

// The engine's result code (extended codes carry the primary one in their low byte).
Motivo motivoDelCodigo(const QString& codigo) {
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok) & 0xFF;
    if (!ok || c == SQLITE_OK) return Motivo::Ninguno;
    switch (c) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Motivo::EnUso;
    case SQLITE_READONLY: return Motivo::SoloLectura;
    case SQLITE_FULL: return Motivo::DiscoLlenoBD;
    case SQLITE_IOERR: return Motivo::ErrorDiscoBD;
    case SQLITE_CORRUPT: return Motivo::Danada;
    case SQLITE_NOTADB: return Motivo::NoEsBD;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return Motivo::NoSeAbreBD;
    case SQLITE_CONSTRAINT: return Motivo::Regla;
    case SQLITE_NOMEM: return Motivo::Memoria;
    default: return Motivo::OtroBD;  // SQLITE_ERROR and the rest: the text may say more
    }
}

Motivo motivoDe(const ErrorBD& e) {
    const Motivo porCodigo = motivoDelCodigo(e.codigo());
    if (porCodigo != Motivo::OtroBD && porCodigo != Motivo::Ninguno) return porCodigo;
    const Motivo porTexto = motivoDelTexto(e.texto());
    if (porTexto != Motivo::Ninguno) {
        // A text about files in general, reported by the engine, is about the database's disk.
        switch (porTexto) {
        case Motivo::DiscoLleno:
        case Motivo::Escritura: return Motivo::DiscoLlenoBD;
        case Motivo::ErrorDisco: return Motivo::ErrorDiscoBD;
        case Motivo::SinPermiso: return Motivo::SoloLectura;
        default: return porTexto;
        }
    }
    return porCodigo;
}

// The free space of the disk that holds `ruta` or, when it does not exist yet, its nearest
// existing folder.
qint64 espacioDelSistema(const QString& ruta) {
    QString carpeta = QFileInfo(ruta).absoluteFilePath();
    while (!QFileInfo(carpeta).isDir()) {
        const QString arriba = QFileInfo(carpeta).absolutePath();
        if (arriba == carpeta) break;
        carpeta = arriba;
    }
    const QStorageInfo s(carpeta);
    return s.isValid() ? s.bytesAvailable() : -1;
}

MedidorEspacio& medidorEspacio() {
    static MedidorEspacio m;
    return m;
}

// Below this much free space a write that failed without a reason is a full disk.
constexpr qint64 kDiscoLleno = 1024 * 1024;

}  // namespace

void establecerMedidorEspacio(MedidorEspacio m) { medidorEspacio() = std::move(m); }

qint64 espacioLibre(const QString& ruta) { return medidorEspacio() ? medidorEspacio()(ruta) : espacioDelSistema(ruta); }

QString conDetalle(const QString& f, const QString& detalle) {
    const QString d = detalle.trimmed();
    if (d.isEmpty() || d == f) return f;
    // The library's text goes to the message box's details; a text that is already the
    // program's own explanation (it holds a detail of its own) stays in the message.
    if (d.contains(comoDetalle("x").at(0))) return f + "\n\n" + d;
    return f + comoDetalle(d);
}

bool contieneTextoBiblioteca(const QString& texto) { return motivoDelTexto(texto) != Motivo::Ninguno; }

namespace {

// True when the disk of the folder `carpeta` takes no new file, whatever bytes it has left (its
// table of files is full).
bool sinFicherosNuevos(const QString& carpeta) {
    struct statvfs s {};
    return ::statvfs(QFile::encodeName(carpeta).constData(), &s) == 0 && s.f_files > 0 && s.f_favail == 0;
}

// True when `ruta` lies in the program's scratch folder.
bool enCarpetaTemporal(const QString& ruta) {
    const QString temporal = carpetaTemporalHecha();  // never a new one: this may be why it failed
    const QString r = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    return !temporal.isEmpty() && (r == temporal || r.startsWith(temporal + '/'));
}

// `m` for a failure while `ruta` was read or written (the database's file when none is given).
Motivo enLaRuta(Motivo m, const QString& ruta) {
    // A scratch file that could not even be made (the engine cannot open it, the system finds no
    // such file or folder) in the program's scratch folder, on a disk with no room left: that
    // folder could not be made there whole, and the full disk is the cause, never the file.
    if ((m == Motivo::NoSeAbreBD || m == Motivo::NoEncontrado) && !ruta.isEmpty() && enCarpetaTemporal(ruta)) {
        const qint64 libre = espacioLibre(ruta);
        if (libre >= 0 && libre < kDiscoLleno) return Motivo::TemporalLleno;
    }
    // The engine's full disk on a read, or on a file it names by no path: its scratch files (a
    // sort, a statement's journal) go to the temporary folder, which is told when its disk is full.
    if (m == Motivo::DiscoLlenoBD && ruta.isEmpty()) {
        const QString temporal = carpetaTemporalDelSistema();
        const qint64 libre = espacioLibre(temporal);
        if ((libre >= 0 && libre < kDiscoLleno) || sinFicherosNuevos(temporal)) return Motivo::TemporalLleno;
    }
    const bool escritura = m == Motivo::DiscoLlenoBD || m == Motivo::ErrorDiscoBD || m == Motivo::Escritura ||
                           m == Motivo::Grande || m == Motivo::ErrorDisco || m == Motivo::Sistema;
    if (escritura) {
        // A write that failed on a disk with no room left: a full disk, whatever the words.
        const qint64 libre = ruta.isEmpty() && !medidorEspacio() ? -1 : espacioLibre(ruta);
        if (libre >= 0 && libre < kDiscoLleno)
            return ruta.isEmpty()                ? Motivo::DiscoLlenoBD
                   : enCarpetaTemporal(ruta) ? Motivo::TemporalLleno
                                             : Motivo::DiscoLleno;
        // On a disk with room, under a limit on the size of the files the program writes: that
        // limit (the engine tells it as a full disk, the system as a file too large).
        if (limiteTamanoFichero() >= 0 && (libre < 0 || libre >= kDiscoLleno)) return Motivo::LimiteTamano;
    }
    if (ruta.isEmpty()) return m;
    if (m == Motivo::DiscoLleno && enCarpetaTemporal(ruta)) return Motivo::TemporalLleno;
    // The engine's full disk while it wrote a file given by its path (a copy, a new database).
    if (m == Motivo::DiscoLlenoBD) return enCarpetaTemporal(ruta) ? Motivo::TemporalLleno : Motivo::DiscoLleno;
    return m;
}

}  // namespace

QString explicarError(const QString& textoBiblioteca, const QString& ruta) {
    if (tieneDetalle(textoBiblioteca)) return textoBiblioteca;
    const Motivo m = motivoDelTexto(textoBiblioteca);
    if (m == Motivo::Ninguno) return textoBiblioteca;
    return conDetalle(frase(enLaRuta(m, ruta)), textoBiblioteca);
}

QString explicarErrorSistema(int codigo, const QString& ruta, const QString& detalle) {
    const QString texto = detalle.isEmpty() ? QString::fromLocal8Bit(std::strerror(codigo)) : detalle;
    return conDetalle(frase(enLaRuta(motivoDelErrno(codigo), ruta)), texto);
}

QString explicarFallo(const QString& f, const QString& texto, const QString& ruta) {
    if (tieneDetalle(texto)) return texto;
    const QString explicado = explicarError(texto, ruta);
    return explicado != texto ? explicado : conDetalle(f, texto);
}

QString enLinea(const QString& texto) {
    return texto.isEmpty() ? texto : texto.left(1).toLower() + texto.mid(1);
}

QString explicarDefinicionDanada(const QString& informe, const QString& detalle) {
    return conDetalle(QString("La definición del informe «%1» está dañada y no se puede leer: recupere su fichero en la "
                              "carpeta de informes del programa o vuelva a instalar el programa.")
                          .arg(informe),
                      detalle);
}

MotivoErrorBD motivoErrorBD(const ErrorBD& e) {
    switch (motivoDe(e)) {
    case Motivo::EnUso: return MotivoErrorBD::EnUso;
    case Motivo::SoloLectura: return MotivoErrorBD::SoloLectura;
    case Motivo::DiscoLlenoBD: return MotivoErrorBD::DiscoLleno;
    case Motivo::ErrorDiscoBD: return MotivoErrorBD::ErrorDisco;
    case Motivo::Danada: return MotivoErrorBD::Danada;
    case Motivo::NoEsBD: return MotivoErrorBD::NoEsBD;
    case Motivo::Estructura: return MotivoErrorBD::Estructura;
    default: return MotivoErrorBD::Otro;
    }
}

QString palabrasDeLaRegla(const ErrorBD& e) {
    if (motivoDe(e) != Motivo::Regla) return {};
    // The driver's words for what it was doing follow the rule's own.
    QString t = e.texto();
    for (const Patron& p : kPatrones)
        if (p.motivo == Motivo::OtroBD) t.remove(QLatin1String(p.texto), Qt::CaseInsensitive);
    t = t.simplified();
    // The engine's own words for a rule it checks ("UNIQUE constraint failed: ...") are no rule's.
    if (t.isEmpty() || motivoDelTexto(t) != Motivo::Ninguno) return {};
    return t;
}

QString explicarErrorBD(const ErrorBD& e) {
    const Motivo m = enLaRuta(motivoDe(e), QString());
    // The program's own message (no engine code, no library text in it) stays as it is.
    if (m == Motivo::Ninguno) return e.texto();
    return conDetalle(frase(m), e.texto());
}

namespace {
std::atomic<int> g_avisados{0};

int& ordenesEnCurso() {
    static int n = 0;
    return n;
}

// The messages told during the outermost command now running, by title and main text (the
// library's text in the details left out): one failure that several reads of one command meet
// (a damaged page, a file gone) is told once, not once per read.
QSet<QString>& dichosEnLaOrden() {
    static QSet<QString> d;
    return d;
}
// The event loop level at which the outermost command began: a command of the user reached from
// a deeper loop (a modal window the command opened) is another gesture, whose messages are told
// afresh.
int& nivelDeLaOrden() {
    static int n = 0;
    return n;
}
int nivelBucle() { return QThread::currentThread()->loopLevel(); }

// The boxes of failures open now, by their keys (clave): what runs inside such a box's event loop
// belongs to the command that opened it, and never opens the same box over it.
QSet<QString>& enPantalla() {
    static QSet<QString> a;
    return a;
}

// A message's key: its title and main text (the library's text in the details left out).
QString clave(const QString& texto, const QString& titulo) {
    QString principal;
    separarDetalle(texto, &principal, nullptr);
    return titulo + QChar(0) + principal.trimmed();
}

// True when the message of key `k` is to be shown: never while the same box, or one telling its
// cause, is open; outside a command always; inside one, the first time it or its cause is told.
bool primeraVezEnLaOrden(const QString& k, const QString& causa) {
    if (enPantalla().contains(k) || (!causa.isEmpty() && enPantalla().contains(causa))) return false;
    if (ordenesEnCurso() == 0 || !qApp || QThread::currentThread() != qApp->thread()) return true;
    if (dichosEnLaOrden().contains(k) || (!causa.isEmpty() && dichosEnLaOrden().contains(causa))) return false;
    dichosEnLaOrden().insert(k);
    if (!causa.isEmpty()) dichosEnLaOrden().insert(causa);
    return true;
}

// Tells a failure (see avisarError): the hourglass put away, the box shown once.
void mostrarAviso(const QString& texto, const QString& titulo, const QString& k, const QString& causa = QString()) {
    ++g_avisados;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (!primeraVezEnLaOrden(k, causa)) return;
    enPantalla().insert(k);
    const auto cerrada = qScopeGuard([&k] { enPantalla().remove(k); });
    MsgBox(texto, Icono::Exclamacion, Botones::Aceptar, titulo);
}

// The message of a database error, its title and its key.
struct AvisoBD {
    QString texto, titulo, clave;
};
AvisoBD avisoDe(const ErrorBD& e) {
    // A broken page found as an operation reads it, or a file no longer readable as a
    // database: told as the start-up tells a damaged file.
    const Motivo m = motivoDe(e);
    const bool danada = m == Motivo::Danada || m == Motivo::NoEsBD;
    AvisoBD a;
    a.texto = explicarErrorBD(e);
    a.titulo = tituloErrorBD(e);
    a.clave = clave(a.texto, danada ? a.titulo : QString());
    return a;
}
}  // namespace

int erroresAvisados() { return g_avisados.load(); }

QString tituloErrorBD(const ErrorBD& e) {
    // A broken page found as an operation reads it, or a file no longer readable as a database:
    // told as the start-up tells a damaged file.
    const Motivo m = motivoDe(e);
    if (m == Motivo::Danada) return kTituloBaseDanada;
    // A file that is not a database of the program's: as the start-up's format check tells it.
    if (m == Motivo::NoEsBD) return kTituloFormatoIncorrecto;
    if (e.codigo() == kCodigoErrorSesion) return "Inicio de sesión";
    if (e.codigo() == kCodigoEscrituraAMedias) return kTituloEscrituraAMedias;
    if (e.codigo() == kCodigoErrorGuardado) return "Guardar datos";
    if (e.codigo() == kCodigoNoEncontrada) return kTituloBaseNoEncontrada;
    if (e.codigo() == kCodigoSinPermisoLectura) return kTituloSinPermisoLectura;
    if (m == Motivo::EnUso) return kTituloBaseEnUso;
    if (m == Motivo::Estructura) return kTituloFormatoIncorrecto;
    // A refusal of the engine's own (a rule of the file, a read-only file): its number.
    if (!e.codigo().isEmpty()) return "Error Nº " + e.codigo();
    return tituloPrograma();
}

QString causaDe(const ErrorBD& e) { return avisoDe(e).clave; }

bool avisoAbierto() { return !enPantalla().isEmpty(); }

void avisarErrorBD(const ErrorBD& e) {
    const AvisoBD a = avisoDe(e);
    mostrarAviso(a.texto, a.titulo, a.clave);
}

void avisarFallo(const QString& texto, const QString& titulo, const QString& causa) {
    mostrarAviso(texto, titulo, clave(texto, titulo), causa);
}

void avisarError(const std::exception& e) {
    if (const auto* bd = dynamic_cast<const ErrorBD*>(&e)) return avisarErrorBD(*bd);
    QString texto;
    QString titulo = tituloPrograma();
    QString causa;
    if (const auto* f = dynamic_cast<const ErrorFichero*>(&e)) texto = f->texto();
    else if (const auto* i = dynamic_cast<const informes::ErrorInforme*>(&e)) {
        texto = i->texto();
        titulo = kTituloInformes;
        causa = i->causa();
    }
    else if (dynamic_cast<const std::bad_alloc*>(&e)) texto = conDetalle(frase(Motivo::Memoria), QString::fromUtf8(e.what()));
    else
        texto = conDetalle("Se ha producido un error inesperado y la orden no se ha completado.",
                           explicarError(QString::fromUtf8(e.what())));
    avisarFallo(texto, titulo, causa);
}

namespace {
QList<std::function<void()>>& accionesPendientes() {
    static QList<std::function<void()>> a;
    return a;
}
// Runs what waits for the end of a command, in the order it was asked.
void hacerPendientes() {
    while (!accionesPendientes().isEmpty()) {
        const std::function<void()> accion = accionesPendientes().takeFirst();
        try {
            accion();
        } catch (const std::exception& e) {
            avisarError(e);
        }
    }
}

// Outside any command: from the event loop, once no modal window waits for an answer.
void hacerPendientesLuego() {
    QTimer::singleShot(QApplication::activeModalWidget() ? 200 : 0, qApp, [] {
        if (ordenesEnCurso() > 0) return;  // a command now running does them at its end
        if (QApplication::activeModalWidget()) return hacerPendientesLuego();
        hacerPendientes();
    });
}
}  // namespace

void despuesDeLaOrden(std::function<void()> accion) {
    if (!qApp || QThread::currentThread() != qApp->thread()) return;
    const bool primera = accionesPendientes().isEmpty();
    accionesPendientes() << std::move(accion);
    if (primera && ordenesEnCurso() == 0) hacerPendientesLuego();
}

bool ejecutarAvisandoErrores(const std::function<void()>& paso) {
    bool hecha = false;
    if (ordenesEnCurso()++ == 0) nivelDeLaOrden() = nivelBucle();
    try {
        paso();
        hecha = true;
    } catch (const std::exception& e) {
        avisarError(e);
    }
    if (--ordenesEnCurso() == 0) dichosEnLaOrden().clear();
    // What the command left for its end (the log-in after a refused write), once its own
    // messages have been told.
    hacerPendientes();
    return hecha;
}

namespace {
ComprobacionOrden& comprobacionOrden() {
    static ComprobacionOrden c;
    return c;
}

ObservadorOrdenes& observadorOrdenes() {
    static ObservadorOrdenes o;
    return o;
}
}  // namespace

void establecerComprobacionOrden(ComprobacionOrden comprobacion) { comprobacionOrden() = std::move(comprobacion); }

ObservadorOrdenes establecerObservadorOrdenes(ObservadorOrdenes observador) {
    return std::exchange(observadorOrdenes(), std::move(observador));
}

bool ejecutarOrdenDelUsuario(const std::function<void()>& orden, const QString& declarada) {
    // Inside a command the check was made when that command began.
    if (ordenesEnCurso() > 0) {
        // Reached while a box of a failure is open: no gesture of the user (who can only answer
        // the box), but what the box's coming or going set off (a box left by the focus).
        if (nivelBucle() <= nivelDeLaOrden() || !enPantalla().isEmpty()) return ejecutarAvisandoErrores(orden);
        // A gesture of the user in a modal window the command opened: its messages are its own.
        const QSet<QString> antes = std::exchange(dichosEnLaOrden(), {});
        const bool hecha = ejecutarAvisandoErrores(orden);
        dichosEnLaOrden() = antes;
        return hecha;
    }
    if (observadorOrdenes()) observadorOrdenes()(declarada);
    if (!comprobacionOrden()) return ejecutarAvisandoErrores(orden);
    bool vigente = false;
    const bool hecha = ejecutarAvisandoErrores([&] {
        vigente = comprobacionOrden()();
        if (vigente) orden();
    });
    return hecha && vigente;
}

namespace {
AvisoReglaRota& avisoReglaRota() {
    static AvisoReglaRota a;
    return a;
}
}  // namespace

AvisoReglaRota establecerAvisoReglaRota(AvisoReglaRota aviso) { return std::exchange(avisoReglaRota(), std::move(aviso)); }

void avisarReglaRota(const QString& regla) {
    if (avisoReglaRota()) avisoReglaRota()(regla);
    else qCritical("A rule of the program was broken: %s", qPrintable(regla));
}

void atenderErrorEscapado(const QObject* receptor, const QEvent* evento, const std::exception* e) {
    const QString que = e ? QString::fromUtf8(e->what()) : QString("error desconocido");
    const QString quien = receptor ? QString("%1 «%2»").arg(QString::fromLatin1(receptor->metaObject()->className()),
                                                            receptor->objectName())
                                   : QString("la aplicación");
    qCritical("Error no controlado al atender el evento %d de %s: %s", evento ? int(evento->type()) : -1,
              qPrintable(quien), qPrintable(que));
    ++g_avisados;
    static bool avisando = false;
    if (avisando) return;  // an error while the last one is being told: logged only
    avisando = true;
    try {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        QString detalle;
        if (const auto* bd = dynamic_cast<const ErrorBD*>(e)) detalle = explicarErrorBD(*bd);
        else if (const auto* f = dynamic_cast<const ErrorFichero*>(e)) detalle = f->texto();
        else if (const auto* i = dynamic_cast<const informes::ErrorInforme*>(e)) detalle = i->texto();
        else detalle = explicarError(que);
        MsgBox(conDetalle("Se ha producido un error y la última orden no se ha completado; el programa sigue en marcha. "
                          "Compruebe los datos de la ventana en la que estaba trabajando antes de seguir.",
                          detalle),
               Icono::Critico, Botones::Aceptar, tituloPrograma());
    } catch (...) {
    }
    avisando = false;
}

}  // namespace plataforma
