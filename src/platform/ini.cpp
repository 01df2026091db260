#include "ini.h"

#include "destino.h"
#include "errores.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plataforma {
namespace {

// Characters 0x80..0x9F of Windows-1252; the rest of the page is Latin-1.
constexpr char16_t kCp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One line of the file: its bytes as they were read (written back unchanged unless the line
// itself changes) and its text.
struct Linea {
    QByteArray bytes;
    QString texto;
};

// What tells a file apart from the one read before: a file replaced, rewritten or touched
// gets a new identity.
struct IdentidadIni {
    mode_t modo = 0;  // the type of what stands at the name
    dev_t dispositivo = 0;
    ino_t inodo = 0;
    off_t tamano = -1;
    timespec modificado{};
    timespec cambiado{};
    bool operator==(const IdentidadIni& o) const {
        return dispositivo == o.dispositivo && inodo == o.inodo && tamano == o.tamano &&
               modificado.tv_sec == o.modificado.tv_sec && modificado.tv_nsec == o.modificado.tv_nsec &&
               cambiado.tv_sec == o.cambiado.tv_sec && cambiado.tv_nsec == o.cambiado.tv_nsec;
    }
};

bool leerIdentidadIni(const QString& ruta, IdentidadIni& id) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return false;
    id.modo = st.st_mode;
    id.dispositivo = st.st_dev;
    id.inodo = st.st_ino;
    id.tamano = st.st_size;
    id.modificado = st.st_mtim;
    id.cambiado = st.st_ctim;
    return true;
}

struct Contenido {
    IdentidadIni identidad;
    QList<Linea> lineas;
    QByteArray finDeLinea = "\r\n";  // the file's own line ending, kept on writing
    bool bom = false;
};

// The files read, by absolute path: each is read again only when it changes on disk.
QMutex g_mutex;
QHash<QString, Contenido> g_ficheros;
std::atomic<int> g_lecturas{0};

Contenido trocear(const QByteArray& datos) {
    Contenido c;
    QByteArray todo = datos;
    if (todo.startsWith("\xEF\xBB\xBF")) {
        c.bom = true;
        todo.remove(0, 3);
    }
    const int primerSalto = int(todo.indexOf('\n'));
    if (primerSalto >= 0 && (primerSalto == 0 || todo.at(primerSalto - 1) != '\r')) c.finDeLinea = "\n";
    qsizetype inicio = 0;
    while (inicio < todo.size()) {
        qsizetype fin = todo.indexOf('\n', inicio);
        const bool ultima = fin < 0;
        if (ultima) fin = todo.size();
        QByteArray bytes = todo.mid(inicio, fin - inicio);
        if (bytes.endsWith('\r')) bytes.chop(1);
        // A lone carriage return also ends a line (files written by old editors).
        const QList<QByteArray> partes = bytes.split('\r');
        for (const QByteArray& p : partes) c.lineas.append({p, decodificarTextoWindows(p)});
        inicio = fin + 1;
    }
    return c;
}

// What stands at a settings file's name when it is no regular file, as a reason to follow "...: "
// (a folder, a named pipe, a device): never opened as a file, which for a pipe would wait until
// another program writes into it.
QString noEsFichero(mode_t modo) {
    if (S_ISDIR(modo)) return "no es un fichero, sino una carpeta.";
    if (S_ISFIFO(modo)) return "no es un fichero, sino una tubería con nombre (FIFO), que el programa no lee.";
    if (S_ISSOCK(modo)) return "no es un fichero, sino un socket, que el programa no lee.";
    return "no es un fichero normal, sino un dispositivo, que el programa no lee.";
}

// Every byte of the file at `ruta`; false with the error's number in `codigo` when it cannot be
// opened or read to its end, or with `modo` the type of what was opened when it is no regular
// file (`codigo` 0 then). Opened without waiting (a named pipe put in the file's place opens at
// once) and judged by what was opened.
bool leerEntero(const QString& ruta, QByteArray& datos, int& codigo, mode_t& modo) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        codigo = errno;
        return false;
    }
    struct stat st {};
    const bool medido = ::fstat(fd, &st) == 0;
    if (!medido || !S_ISREG(st.st_mode)) {
        codigo = medido ? 0 : errno;
        modo = st.st_mode;
        ::close(fd);
        return false;
    }
    datos.clear();
    char bloque[65536];
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            codigo = errno;
            ::close(fd);
            return false;
        }
        datos.append(bloque, n);
    }
    ::close(fd);
    return true;
}

// Why the file at `ruta`, which exists, cannot be read whole: the error's number `codigo` told, or
// for 0 the type `modo` of what stands at its name.
QString causaIlegible(const QString& ruta, int codigo, mode_t modo = S_IFREG) {
    const QString porQue =
        codigo == 0 && !S_ISREG(modo)       ? noEsFichero(modo)
        : codigo == EACCES || codigo == EPERM
            ? conDetalle("no tiene permiso para leerlo; el sistema no deja a este programa abrirlo.",
                         QString::fromLocal8Bit(std::strerror(codigo)))
            : enLinea(explicarErrorSistema(codigo, ruta));
    return QString("No se puede leer el fichero '%1': %2").arg(ruta, porQue);
}

// The lines of the file (empty when it cannot be read: `error`, when given, then says why, empty
// for a file that is not there). Reads it only when it is not known or changed since it was read.
QList<Linea> lineasDe(const QString& fichero, Contenido* contenido = nullptr, QString* error = nullptr) {
    const QString ruta = QFileInfo(fichero).absoluteFilePath();
    if (error) error->clear();
    IdentidadIni id;
    if (!leerIdentidadIni(ruta, id)) {
        // Missing (nothing to read), or in a folder the program may not enter.
        const int codigo = errno;
        QMutexLocker l(&g_mutex);
        g_ficheros.remove(ruta);
        if (contenido) *contenido = Contenido();
        if (error && codigo != ENOENT && codigo != ENOTDIR) *error = causaIlegible(ruta, codigo);
        return {};
    }
    // A folder, a named pipe or a device at the name is never opened as the file.
    if (!S_ISREG(id.modo)) {
        QMutexLocker l(&g_mutex);
        g_ficheros.remove(ruta);
        if (contenido) *contenido = Contenido();
        if (error) *error = causaIlegible(ruta, 0, id.modo);
        return {};
    }
    {
        QMutexLocker l(&g_mutex);
        const auto it = g_ficheros.constFind(ruta);
        if (it != g_ficheros.constEnd() && it->identidad == id) {
            if (contenido) *contenido = *it;
            return it->lineas;
        }
    }
    QByteArray datos;
    int codigo = 0;
    mode_t modo = S_IFREG;
    if (!leerEntero(ruta, datos, codigo, modo)) {
        if (contenido) *contenido = Contenido();
        if (error) *error = causaIlegible(ruta, codigo, modo);
        return {};
    }
    ++g_lecturas;
    Contenido c = trocear(datos);
    // Kept only when the file did not change while it was read.
    IdentidadIni despues;
    if (leerIdentidadIni(ruta, despues) && despues == id) {
        c.identidad = id;
        QMutexLocker l(&g_mutex);
        g_ficheros.insert(ruta, c);
    }
    if (contenido) *contenido = c;
    return c.lineas;
}

bool esSeccion(const QString& linea, QString* nombre) {
    const QString t = linea.trimmed();
    if (!t.startsWith('[')) return false;
    const int fin = t.indexOf(']');
    if (fin < 0) return false;
    if (nombre) *nombre = t.mid(1, fin - 1).trimmed();
    return true;
}

bool esClave(const QString& linea, QString* clave, QString* valor) {
    const QString t = linea.trimmed();
    if (t.isEmpty() || t.startsWith(';')) return false;
    const int igual = t.indexOf('=');
    if (igual < 0) return false;
    if (clave) *clave = t.left(igual).trimmed();
    if (valor) {
        QString v = t.mid(igual + 1).trimmed();
        if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
            v = v.mid(1, v.size() - 2);
        *valor = v;
    }
    return true;
}

}  // namespace

QString decodificarTextoWindows(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError()) return texto;
    texto.clear();
    texto.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F)
            texto.append(QChar(kCp1252[b - 0x80]));
        else
            texto.append(QChar(b));
    }
    return texto;
}

int lecturasDeIni() { return g_lecturas.load(); }

QString errorLecturaIni(const QString& fichero) {
    QString error;
    lineasDe(fichero, nullptr, &error);
    return error;
}

QString noSeReescribe(const QString& ilegible) {
    return enLinea(ilegible) + "\n\nEl programa no lo modifica mientras no pueda leerlo entero, para no perder nada de "
                               "lo que guarda.";
}

bool tieneCaracteresControl(const QString& texto) {
    for (const QChar c : texto) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

QString LeerDeIni(const QString& seccion, const QString& clave, const QString& fichero) {
    const QList<Linea> lineas = lineasDe(fichero);
    bool dentro = false;
    for (const Linea& l : lineas) {
        QString nombre, k, v;
        if (esSeccion(l.texto, &nombre)) {
            dentro = nombre.compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (dentro && esClave(l.texto, &k, &v) && k.compare(clave, Qt::CaseInsensitive) == 0) return v;
    }
    return QString("");
}

namespace {

// `entrada` put in the lines `lineas` (its section or key added when missing).
void ponerEntrada(QList<Linea>& lineas, const EntradaIni& entrada) {
    const QString texto = entrada.clave + "=" + entrada.valor;
    const Linea nueva{texto.toUtf8(), texto};
    int inicio = -1;  // line of the section header
    int ultimaDeSeccion = -1;
    for (int i = 0; i < lineas.size(); ++i) {
        QString nombre, k;
        if (esSeccion(lineas[i].texto, &nombre)) {
            if (inicio >= 0) break;  // the section ended
            if (nombre.compare(entrada.seccion, Qt::CaseInsensitive) == 0) {
                inicio = i;
                ultimaDeSeccion = i;
            }
            continue;
        }
        if (inicio < 0) continue;
        if (!lineas[i].texto.trimmed().isEmpty()) ultimaDeSeccion = i;
        if (esClave(lineas[i].texto, &k, nullptr) && k.compare(entrada.clave, Qt::CaseInsensitive) == 0) {
            lineas[i] = nueva;
            return;
        }
    }
    if (inicio >= 0) {
        lineas.insert(ultimaDeSeccion + 1, nueva);
        return;
    }
    if (!lineas.isEmpty() && !lineas.last().texto.trimmed().isEmpty()) lineas.append(Linea());
    const QString cabecera = "[" + entrada.seccion + "]";
    lineas.append({cabecera.toUtf8(), cabecera});
    lineas.append(nueva);
}

}  // namespace

bool EscribirEnIni(const QList<EntradaIni>& entradas, const QString& fichero, QString* error) {
    for (const EntradaIni& e : entradas)
        if (tieneCaracteresControl(e.seccion) || tieneCaracteresControl(e.clave) || tieneCaracteresControl(e.valor)) {
            if (error) *error = QString("el valor de '%1' tiene un salto de línea u otro carácter de control.").arg(e.clave);
            return false;
        }
    Contenido c;
    QString ilegible;
    lineasDe(fichero, &c, &ilegible);
    // A file that is there but cannot be read whole is never written anew from what could be
    // read: every key and section it holds would go.
    if (!ilegible.isEmpty()) {
        if (error) *error = noSeReescribe(ilegible);
        return false;
    }
    for (const EntradaIni& e : entradas) ponerEntrada(c.lineas, e);
    QByteArray datos = c.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const Linea& l : c.lineas) datos += l.bytes + c.finDeLinea;
    const QString ruta = QFileInfo(fichero).absoluteFilePath();
    // The whole file, checked, replacing the old one in one step: on failure it keeps every byte.
    if (!escribirFicheroPropio(ruta, datos, error)) return false;
    // What was written is what the next read would find.
    IdentidadIni id;
    QMutexLocker l(&g_mutex);
    if (leerIdentidadIni(ruta, id)) {
        c.identidad = id;
        g_ficheros.insert(ruta, c);
    } else {
        g_ficheros.remove(ruta);
    }
    return true;
}

bool EscribirEnIni(const QString& seccion, const QString& clave, const QString& valor, const QString& fichero,
                   QString* error) {
    return EscribirEnIni({{seccion, clave, valor}}, fichero, error);
}

}  // namespace plataforma
