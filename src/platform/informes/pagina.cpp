#include "pagina.h"

#include "avance.h"
#include "platform/destino.h"
#include "platform/errores.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace informes {

QStringList Pagina::textos() const {
    QStringList r;
    for (const auto& e : elementos)
        if (e.tipo == Elemento::Tipo::Texto) r << e.texto;
    return r;
}

int Pagina::imagenes() const {
    int n = 0;
    for (const auto& e : elementos)
        if (e.tipo == Elemento::Tipo::Imagen) ++n;
    return n;
}

QStringList Documento::textos() const {
    QStringList r;
    for (const auto& p : paginas) r << p.textos();
    return r;
}

bool Documento::contiene(const QString& texto) const {
    for (const auto& p : paginas)
        for (const auto& e : p.elementos)
            if (e.tipo == Elemento::Tipo::Texto && e.texto.contains(texto)) return true;
    return false;
}

int Documento::imagenes() const {
    int n = 0;
    for (const auto& p : paginas) n += p.imagenes();
    return n;
}

QList<Elemento> Documento::elementosDe(const QString& origen) const {
    QList<Elemento> r;
    for (const auto& p : paginas)
        for (const auto& e : p.elementos)
            if (e.origen.compare(origen, Qt::CaseInsensitive) == 0) r << e;
    return r;
}

void pintarPagina(QPainter& p, const Pagina& pagina) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const auto& e : pagina.elementos) {
        switch (e.tipo) {
        case Elemento::Tipo::Rect: {
            QPen lapiz = e.grosor > 0 ? QPen(e.color, e.grosor) : QPen(Qt::NoPen);
            lapiz.setJoinStyle(Qt::MiterJoin);
            p.setPen(lapiz);
            p.setBrush(e.fondo.isValid() ? QBrush(e.fondo) : QBrush(Qt::NoBrush));
            if (e.redondeo > 0)
                p.drawRoundedRect(e.caja, e.redondeo, e.redondeo);
            else
                p.drawRect(e.caja);
            break;
        }
        case Elemento::Tipo::Linea:
            p.setPen(QPen(e.color, std::max(1.0, e.grosor), Qt::SolidLine, Qt::FlatCap));
            p.drawLine(e.caja.topLeft(), e.caja.bottomRight());
            break;
        case Elemento::Tipo::Imagen:
            p.drawImage(e.caja, e.imagen);
            break;
        case Elemento::Tipo::Texto:
            p.setPen(e.color);
            p.setFont(e.fuente);
            p.drawText(e.caja, e.alineacion | Qt::TextSingleLine | Qt::TextDontClip, e.texto);
            break;
        }
    }
    p.restore();
}

namespace {

QPageLayout disposicion(const Documento& d) {
    const QSizeF mmPapel(d.papel.width() * 25.4 / 1440.0, d.papel.height() * 25.4 / 1440.0);
    QSizeF vertical = mmPapel;
    if (d.horizontal) vertical.transpose();
    const QPageSize tam(vertical, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    return QPageLayout(tam, d.horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// A new file written through the system's own calls, for the PDF writer, which tells nothing of
// its device: the first write the system refused (a full disk, a failing one) is remembered, and
// every write after it fails too; cerrar() tells it.
class FicheroComprobado : public QIODevice {
public:
    explicit FicheroComprobado(const QString& ruta)
        : fd_(::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
        if (fd_ < 0) codigo_ = errno;
        else QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~FicheroComprobado() override { cerrar(); }
    bool isSequential() const override { return true; }
    // Closes the file; the first error the system gave on it, 0 when every byte went.
    int cerrar() {
        if (fd_ >= 0) {
            if (::close(fd_) != 0 && codigo_ == 0) codigo_ = errno;
            fd_ = -1;
            QIODevice::close();
        }
        return codigo_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* datos, qint64 n) override {
        if (fd_ < 0 || codigo_ != 0) return -1;
        for (qint64 hechos = 0; hechos < n;) {
            const ssize_t w = ::write(fd_, datos + hechos, size_t(n - hechos));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                codigo_ = w < 0 ? errno : EIO;
                return -1;
            }
            hechos += w;
        }
        return n;
    }

private:
    int fd_ = -1;
    int codigo_ = 0;
};

// Writes the file `ruta` the user named as every job writes one (plataforma::EscrituraConNombre):
// `escribir` writes it at the path it is given, in a private scratch folder beside `ruta`, and
// returns why it could not (a reason to follow "...: "), empty when the file is whole; the file
// takes the name only then (its bytes on the disk: nombrar). False with `error` when it cannot.
bool escribirFicheroElegido(const QString& ruta, QString* error, const std::function<QString(const QString&)>& escribir) {
    auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    plataforma::EscrituraConNombre escritura(ruta);
    if (!escritura.ok()) return fallo(escritura.error());
    if (const QString causa = escribir(escritura.provisional()); !causa.isEmpty()) return fallo(causa);
    QString causa;
    if (!escritura.nombrar(true, &causa)) return fallo(plataforma::enLinea(causa));
    return true;
}

// The pages of `d` the printer's range asks for: the first and the last, counted from 1.
std::pair<int, int> paginasPedidas(const Documento& d, const QPrinter& impresora) {
    int desde = 1, hasta = d.numPaginas();
    if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
        desde = std::max(1, impresora.fromPage());
        hasta = std::min(hasta, impresora.toPage() > 0 ? impresora.toPage() : hasta);
    }
    return {desde, hasta};
}

// Paints the pages the printer's range asks for, each told to `avance`; false when the printer
// took nothing.
bool pintarEnImpresora(const Documento& d, QPrinter& impresora, interno::AvanceInforme& avance) {
    impresora.setFullPage(true);
    impresora.setPageLayout(disposicion(d));
    impresora.setDocName(d.titulo);
    QPainter p;
    if (!p.begin(&impresora)) return false;
    const double escala = impresora.resolution() / 1440.0;
    const auto [desde, hasta] = paginasPedidas(d, impresora);
    bool primera = true;
    for (int i = desde; i <= hasta; ++i) {
        avance.pagina(i - desde + 1, hasta - desde + 1);
        if (!primera) impresora.newPage();
        primera = false;
        p.save();
        p.scale(escala, escala);
        pintarPagina(p, d.paginas[i - 1]);
        p.restore();
    }
    return p.end();
}

// `d` in shades of grey (a printer set to print in grey), transparency kept.
Documento enGris(Documento d) {
    auto gris = [](QRgb c) {
        const int g = qGray(c);
        return qRgba(g, g, g, qAlpha(c));
    };
    for (Pagina& pagina : d.paginas)
        for (Elemento& e : pagina.elementos) {
            e.color = QColor::fromRgba(gris(e.color.rgba()));
            if (e.fondo.isValid()) e.fondo = QColor::fromRgba(gris(e.fondo.rgba()));
            if (e.imagen.isNull()) continue;
            QImage imagen = e.imagen.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < imagen.height(); ++y) {
                auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
                for (int x = 0; x < imagen.width(); ++x) fila[x] = gris(fila[x]);
            }
            e.imagen = imagen;
        }
    return d;
}

// Writes the pages `desde` to `hasta` (counted from 1) of `d` as a PDF file at `escrito`, titled
// `titulo`, through a device whose every write, and its close, is checked (a painter's end says
// nothing of the disk). Why it could not (a reason to follow "...: ", the cause of the disk at
// `ruta`, the name the file will take), empty when every byte was written.
QString escribirPdf(const Documento& d, int desde, int hasta, const QString& titulo, const QString& escrito,
                    const QString& ruta, interno::AvanceInforme& avance) {
    FicheroComprobado fichero(escrito);
    bool pintado = false;
    {
        QPdfWriter pdf(&fichero);
        pdf.setTitle(titulo);
        pdf.setCreator("Restaurante");
        pdf.setResolution(1440);  // one device unit per twip
        pdf.setPageLayout(disposicion(d));
        QPainter p;
        if (fichero.isOpen() && p.begin(&pdf)) {
            for (int i = desde; i <= hasta; ++i) {
                avance.pagina(i - desde + 1, hasta - desde + 1);
                if (i > desde) pdf.newPage();
                pintarPagina(p, d.paginas[i - 1]);
            }
            if (desde > hasta) p.drawText(QPointF(0, 0), QString());
            pintado = p.end();
        }
    }
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (const int codigo = fichero.cerrar(); codigo != 0)
        return plataforma::enLinea(plataforma::explicarErrorSistema(codigo, carpeta));
    if (pintado) return {};
    // The writer tells no reason: a disk without room left is the one it can have here.
    const qint64 libre = plataforma::espacioLibre(carpeta);
    return libre >= 0 && libre < 65536 ? plataforma::enLinea(plataforma::explicarErrorSistema(ENOSPC, carpeta))
                                       : QString("no se ha podido escribir el documento.");
}

}  // namespace

bool exportarPdf(const Documento& d, const QString& ruta, QString* error) {
    // A job: each page is told as it is written.
    interno::AvanceInforme avance("Exportar a PDF",
                                  QString("Se está escribiendo el documento PDF «%1».").arg(QFileInfo(ruta).fileName()));
    return escribirFicheroElegido(ruta, error, [&](const QString& escrito) {
        return escribirPdf(d, 1, d.numPaginas(), d.titulo, escrito, ruta, avance);
    });
}

bool imprimirDocumento(const Documento& d, QPrinter& impresora, QString* error) {
    const QString fichero = impresora.outputFileName();
    // A job, to the printer or to a file alike: each page is told as it is printed.
    interno::AvanceInforme avance("Imprimir", d.titulo.isEmpty() ? QString("Se está imprimiendo el informe.")
                                                                  : QString("Se está imprimiendo el informe «%1».").arg(d.titulo));
    if (fichero.isEmpty()) {
        if (pintarEnImpresora(d, impresora, avance)) return true;
        if (error) *error = "la impresora no ha aceptado el trabajo.";
        return false;
    }
    // The printer's output to a file is a file under a name the user chose, written as the PDF
    // export writes its file (its engine, the printer's, tells no failure of the disk, and one it
    // met spoils its every later job): the pages of the printer's range, in grey when it prints
    // in grey. The printer keeps the name it was given for the next print.
    const QString ruta = QFileInfo(fichero).absoluteFilePath();
    const Documento pintado = impresora.colorMode() == QPrinter::GrayScale ? enGris(d) : d;
    const std::pair<int, int> paginas = paginasPedidas(d, impresora);
    return escribirFicheroElegido(ruta, error, [&](const QString& escrito) {
        return escribirPdf(pintado, paginas.first, paginas.second, impresora.docName().isEmpty() ? d.titulo : impresora.docName(),
                           escrito, ruta, avance);
    });
}

QImage imagenPagina(const Documento& d, int pagina, double ppp) {
    const double escala = ppp / 1440.0;
    QImage img(QSize(int(std::ceil(d.papel.width() * escala)), int(std::ceil(d.papel.height() * escala))),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    if (pagina < 0 || pagina >= d.paginas.size()) return img;
    QPainter p(&img);
    p.scale(escala, escala);
    pintarPagina(p, d.paginas[pagina]);
    p.end();
    return img;
}

}  // namespace informes
