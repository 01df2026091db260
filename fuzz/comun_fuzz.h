#pragma once
#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// What every fuzz target shares: the Spanish locale the program runs under, the input as text,
// and a stop that libFuzzer reports as a crash when a parser breaks one of its own promises.
namespace fuzz {

inline void localeEspanol() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

inline QString texto(const uint8_t* datos, size_t n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(n));
}

[[noreturn]] inline void fallo(const char* que, const QString& detalle = QString()) {
    std::fprintf(stderr, "FALLO: %s %s\n", que, detalle.toUtf8().constData());
    std::abort();
}

// Writes the input as the file `ruta` (replacing it), as a user would hand it to the program.
inline void escribirFichero(const QString& ruta, const uint8_t* datos, size_t n) {
    QFile::remove(ruta);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(datos), qint64(n)) != qint64(n))
        fallo("no se escribe el fichero", ruta);
}

// Reads the input piece by piece: a byte, a number, a text up to the next NUL.
class Lector {
public:
    Lector(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    bool fin() const { return i_ >= n_; }
    uint8_t byte() { return i_ < n_ ? d_[i_++] : 0; }
    double real() {
        double v = 0;
        if (n_ - i_ >= sizeof v) {
            std::memcpy(&v, d_ + i_, sizeof v);
            i_ += sizeof v;
        }
        return v;
    }
    QString texto() {
        const size_t inicio = i_;
        while (i_ < n_ && d_[i_] != 0) ++i_;
        const QString t = QString::fromUtf8(reinterpret_cast<const char*>(d_ + inicio), qsizetype(i_ - inicio));
        if (i_ < n_) ++i_;
        return t;
    }

private:
    const uint8_t* d_;
    size_t n_;
    size_t i_ = 0;
};

}  // namespace fuzz
