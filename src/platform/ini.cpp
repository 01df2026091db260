#include "ini.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace plataforma {
namespace {

// Characters 0x80..0x9F of Windows-1252; the rest of the page is Latin-1.
constexpr char16_t kCp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QStringList leerLineas(const QString& fichero, bool* existe) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) {
        if (existe) *existe = false;
        return {};
    }
    if (existe) *existe = true;
    QString texto = decodificarTextoWindows(f.readAll());
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    texto.replace("\r\n", "\n");
    texto.replace('\r', '\n');
    QStringList lineas = texto.split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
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

QString LeerDeIni(const QString& seccion, const QString& clave, const QString& fichero) {
    bool existe = false;
    const QStringList lineas = leerLineas(fichero, &existe);
    bool dentro = false;
    for (const QString& l : lineas) {
        QString nombre, k, v;
        if (esSeccion(l, &nombre)) {
            dentro = nombre.compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (dentro && esClave(l, &k, &v) && k.compare(clave, Qt::CaseInsensitive) == 0) return v;
    }
    return QString("");
}

bool EscribirEnIni(const QString& seccion, const QString& clave, const QString& valor, const QString& fichero) {
    bool existe = false;
    QStringList lineas = leerLineas(fichero, &existe);
    const QString nueva = clave + "=" + valor;
    int inicio = -1;  // line of the section header
    int ultimaDeSeccion = -1;
    bool hecho = false;
    for (int i = 0; i < lineas.size() && !hecho; ++i) {
        QString nombre, k;
        if (esSeccion(lineas[i], &nombre)) {
            if (inicio >= 0) break;  // the section ended
            if (nombre.compare(seccion, Qt::CaseInsensitive) == 0) {
                inicio = i;
                ultimaDeSeccion = i;
            }
            continue;
        }
        if (inicio < 0) continue;
        if (!lineas[i].trimmed().isEmpty()) ultimaDeSeccion = i;
        if (esClave(lineas[i], &k, nullptr) && k.compare(clave, Qt::CaseInsensitive) == 0) {
            lineas[i] = nueva;
            hecho = true;
        }
    }
    if (!hecho) {
        if (inicio >= 0) {
            lineas.insert(ultimaDeSeccion + 1, nueva);
        } else {
            if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty()) lineas.append(QString());
            lineas.append("[" + seccion + "]");
            lineas.append(nueva);
        }
    }
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray datos = (lineas.join("\r\n") + "\r\n").toUtf8();
    if (f.write(datos) != datos.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace plataforma
