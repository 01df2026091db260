#include "pagina.h"

#include "platform/destino.h"
#include "platform/errores.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cerrno>
#include <functional>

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

// Writes the file `ruta` the user named as every job writes one (plataforma::EscrituraConNombre):
// `escribir` writes it at the path it is given, in a private scratch folder beside `ruta`, and the
// file takes the name when whole. False with `error` (a reason to follow "...: ") when it cannot.
bool escribirFicheroElegido(const QString& ruta, QString* error, const std::function<bool(const QString&)>& escribir) {
    auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    plataforma::EscrituraConNombre escritura(ruta);
    if (!escritura.ok()) return fallo(escritura.error());
    if (!escribir(escritura.provisional())) {
        // The writers tell no reason: a disk without room left is the one it can have here.
        const QString carpeta = QFileInfo(ruta).absolutePath();
        const qint64 libre = plataforma::espacioLibre(carpeta);
        return fallo(libre >= 0 && libre < 65536 ? plataforma::enLinea(plataforma::explicarErrorSistema(ENOSPC, carpeta))
                                                 : QString("no se ha podido escribir el documento."));
    }
    QString causa;
    if (!escritura.nombrar(true, &causa)) return fallo(plataforma::enLinea(causa));
    return true;
}

// Paints the pages the printer's range asks for; false when the printer took nothing.
bool pintarEnImpresora(const Documento& d, QPrinter& impresora) {
    impresora.setFullPage(true);
    impresora.setPageLayout(disposicion(d));
    impresora.setDocName(d.titulo);
    QPainter p;
    if (!p.begin(&impresora)) return false;
    const double escala = impresora.resolution() / 1440.0;
    int desde = 1, hasta = d.numPaginas();
    if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
        desde = std::max(1, impresora.fromPage());
        hasta = std::min(hasta, impresora.toPage() > 0 ? impresora.toPage() : hasta);
    }
    bool primera = true;
    for (int i = desde; i <= hasta; ++i) {
        if (!primera) impresora.newPage();
        primera = false;
        p.save();
        p.scale(escala, escala);
        pintarPagina(p, d.paginas[i - 1]);
        p.restore();
    }
    return p.end();
}

}  // namespace

bool exportarPdf(const Documento& d, const QString& ruta, QString* error) {
    return escribirFicheroElegido(ruta, error, [&d](const QString& escrito) {
        QPdfWriter pdf(escrito);
        pdf.setTitle(d.titulo);
        pdf.setCreator("Restaurante");
        pdf.setResolution(1440);  // one device unit per twip
        pdf.setPageLayout(disposicion(d));
        QPainter p;
        if (!p.begin(&pdf)) return false;
        for (int i = 0; i < d.paginas.size(); ++i) {
            if (i > 0) pdf.newPage();
            pintarPagina(p, d.paginas[i]);
        }
        if (d.paginas.isEmpty()) p.drawText(QPointF(0, 0), QString());
        return p.end();
    });
}

bool imprimirDocumento(const Documento& d, QPrinter& impresora, QString* error) {
    const QString fichero = impresora.outputFileName();
    if (fichero.isEmpty()) {
        if (pintarEnImpresora(d, impresora)) return true;
        if (error) *error = "la impresora no ha aceptado el trabajo.";
        return false;
    }
    // The printer's output to a file is a file under a name the user chose: the printer writes it
    // in the scratch folder, and keeps the name it was given for the next print.
    return escribirFicheroElegido(QFileInfo(fichero).absoluteFilePath(), error, [&](const QString& escrito) {
        impresora.setOutputFileName(escrito);
        const bool impreso = pintarEnImpresora(d, impresora);
        impresora.setOutputFileName(fichero);
        return impreso;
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
