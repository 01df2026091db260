#pragma once
#include "pagina.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;
class QAction;
class QPrinter;

// The preview of a laid-out report: one page at a time with zoom, page by page, print and
// export to PDF. The print and export dialogs go through the prompt seam ("imprimir",
// "guardar_fichero").
namespace informes {

class HojaVista;

class VistaPrevia : public QWidget {
    Q_OBJECT
public:
    explicit VistaPrevia(QWidget* padre = nullptr);

    void mostrar(const Documento& d);  // replaces the shown document, back to its first page
    const Documento& documento() const { return doc_; }

    int paginaActual() const { return pagina_; }  // from 0
    void irAPagina(int pagina);
    void primera() { irAPagina(0); }
    void anterior() { irAPagina(pagina_ - 1); }
    void siguiente() { irAPagina(pagina_ + 1); }
    void ultima() { irAPagina(doc_.numPaginas() - 1); }

    // 1.0 shows the page at its real size on the screen.
    void fijarZoom(double factor);
    double zoom() const { return zoom_; }
    void ajustarAncho();
    void paginaCompleta();

    // Asks for a file name and writes the PDF there; false when cancelled or not written.
    bool exportarPdf();
    // Asks for the printer and prints; false when cancelled or not printed. A print to a file
    // follows the rule of every file the user names (imprimirDocumento): a name refused is told.
    bool imprimir();

    QToolBar* barra() const { return barra_; }
    QString textoPagina() const;

signals:
    void paginaCambiada(int pagina);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void actualizar();

    Documento doc_;
    int pagina_ = 0;
    double zoom_ = 1.0;
    QToolBar* barra_ = nullptr;
    QScrollArea* desplazable_ = nullptr;
    HojaVista* hoja_ = nullptr;
    QLabel* etiquetaPagina_ = nullptr;
    QComboBox* zoomCombo_ = nullptr;
    QAction* accPrimera_ = nullptr;
    QAction* accAnterior_ = nullptr;
    QAction* accSiguiente_ = nullptr;
    QAction* accUltima_ = nullptr;
};

// The printer the previews print on (the program's chosen printer); null: a printer of
// their own with the system's defaults. Not owned.
void establecerImpresora(QPrinter* impresora);

// Installs the real print and save-file dialogs used by the preview (once; an existing handler
// of the same kind is kept).
void registrarDialogosInforme();

}  // namespace informes
