#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

// The page model: a report laid out once into pages of positioned items. The preview shows
// it, the printer prints it and the PDF export writes it; tests read it. Coordinates are twips
// from the top-left corner of the paper.
namespace informes {

struct Elemento {
    enum class Tipo { Texto, Linea, Rect, Imagen };
    Tipo tipo = Tipo::Texto;
    QRectF caja;            // Linea: from the top-left to the bottom-right corner of the box
    QString texto;          // one line of text
    QFont fuente;           // pixel size in twips
    int alineacion = 0;     // Qt::Alignment
    QColor color = Qt::black;
    QColor fondo;           // Rect: fill (invalid: none)
    double grosor = 0;      // pen width in twips (0: no outline for a Rect)
    double redondeo = 0;
    QImage imagen;
    QString origen;         // what the item shows: a column name, "@21", "$nombre", or the image path
    bool partible = false;  // a frame or rule that may be cut where a page ends
};

struct Pagina {
    QList<Elemento> elementos;
    QStringList textos() const;
    int imagenes() const;
};

struct Documento {
    QString titulo;
    QSizeF papel{11906, 16838};  // twips
    bool horizontal = false;
    double margenSup = 0, margenInf = 0, margenIzq = 0, margenDer = 0;  // as laid out
    QList<Pagina> paginas;

    int numPaginas() const { return int(paginas.size()); }
    // Every line of text, page after page.
    QStringList textos() const;
    bool contiene(const QString& texto) const;  // some line holds it
    int imagenes() const;
    // Every item of every page that came from `origen` (compared without case).
    QList<Elemento> elementosDe(const QString& origen) const;
};

// Writing a document (exportarPdf) and printing it (imprimirDocumento) are jobs, as laying it out
// is (componer): each holds the program from its start to its end and, past the progress
// window's delay, tells the page it has got to (plataforma::AvisoProgreso).

// Draws a page with the painter's coordinates in twips (the caller sets the scale).
void pintarPagina(QPainter& p, const Pagina& pagina);
// Writes the whole document as PDF at `ruta` (a file there is replaced), as every job writes a file
// under a name the user chose (plataforma::EscrituraConNombre): in a private scratch
// folder beside it, given the name when every byte is on the disk (the file's writes and close
// checked, and its flush). False when it cannot be written, with `error` (a reason to follow
// "...: ") naming the cause (a full disk among them); a file there stays as it was.
bool exportarPdf(const Documento& d, const QString& ruta, QString* error = nullptr);
// Prints on a printer already set up (its page range, copies...). A printer set to print to a file
// (the print dialog's "print to file", or the program's printer chosen so) writes it as exportarPdf
// writes its file, the same way (the pages of the printer's range; in grey when it prints in
// grey). False when nothing was printed, with `error` (a reason to follow "...: ").
bool imprimirDocumento(const Documento& d, QPrinter& impresora, QString* error = nullptr);
// A page as a picture, at `ppp` dots per inch (the preview's page view).
QImage imagenPagina(const Documento& d, int pagina, double ppp);

}  // namespace informes
