/*
 * Shows a laid-out document one page at a time, with a toolbar for paging, zooming, printing and
 * exporting to PDF. The view holds its own copy of the document, the current page and the zoom;
 * after a change to these, actualizar passes them to the sheet widget and brings the label,
 * buttons and zoom box into line. The sheet keeps the drawn page as a pixmap until the next such
 * update. Printing and exporting first put a question through plataforma::preguntar, answered by
 * handlers that registrarDialogosInforme installs when there are none yet, and then work on a copy
 * of the document.
 */
#include "vista_previa.h"

#include "platform/dialogo.h"
#include "platform/ordenes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace informes {

// The page itself, drawn on a grey desk with a shadow.
class HojaVista : public QWidget {
public:
    explicit HojaVista(VistaPrevia* vista) : QWidget(nullptr), vista_(vista) {
        // Qt will not clear the background first, so paintEvent has to cover the whole widget; it
        // does so with its first fill.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Keeps the pointer without copying, so the document must outlive its use here. The scale is
    // pixels per twip: paper 12000 twips wide at 1/15 gives 800 pixels, and the widget is 832 wide
    // with both borders.
    void fijar(const Documento* d, int pagina, double escala) {
        doc_ = d;
        pagina_ = pagina;
        escala_ = escala;
        const QSizeF s = d ? d->papel * escala : QSizeF(200, 280);
        setFixedSize(int(s.width()) + 2 * kBorde, int(s.height()) + 2 * kBorde);
        // The same pointer comes back with other contents after a new document is shown, so the
        // pixmap is dropped on each call rather than compared.
        cache_ = QPixmap();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x86, 0x8c));
        if (!doc_) return;
        const QRect hoja(kBorde, kBorde, width() - 2 * kBorde, height() - 2 * kBorde);
        // The shadow goes down before the page, which then covers all but a 4-pixel strip at the
        // right and bottom.
        p.fillRect(hoja.translated(4, 4), QColor(0, 0, 0, 70));
        const qreal dpr = devicePixelRatioF();
        // The page is drawn once per fijar call; later paints, such as those from scrolling, just
        // copy the pixmap.
        if (cache_.isNull()) {
            // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 1.5,
            // a sheet 800 wide gets 1200 pixels and stays sharp.
            cache_ = QPixmap(hoja.size() * dpr);
            cache_.setDevicePixelRatio(dpr);
            cache_.fill(Qt::white);
            // A document with no pages fails this test and leaves a blank white sheet.
            if (pagina_ >= 0 && pagina_ < doc_->paginas.size()) {
                QPainter q(&cache_);
                q.scale(escala_, escala_);
                pintarPagina(q, doc_->paginas[pagina_]);
            }
        }
        p.drawPixmap(hoja.topLeft(), cache_);
        p.setPen(QColor(0x50, 0x50, 0x50));
        // An outline drawn by drawRect reaches one pixel past the rectangle at the right and
        // bottom, so it is shrunk to stay on the sheet.
        p.drawRect(hoja.adjusted(0, 0, -1, -1));
    }

    void wheelEvent(QWheelEvent* e) override {
        if (e->modifiers() & Qt::ControlModifier) {
            // The factors are inverses (1.25 × 0.8 = 1), so one step up and one down return to the
            // same zoom, unless a limit was hit.
            vista_->fijarZoom(vista_->zoom() * (e->angleDelta().y() > 0 ? 1.25 : 0.8));
            e->accept();
            return;
        }
        // The base class ignores the event, which lets it travel up to the scroll area and scroll
        // the page.
        QWidget::wheelEvent(e);
    }

private:
    static constexpr int kBorde = 16;
    VistaPrevia* vista_;
    const Documento* doc_ = nullptr;
    int pagina_ = 0;
    double escala_ = 1;
    QPixmap cache_;
};

namespace {

// Borrowed printer used by imprimir; null makes each print create its own.
QPrinter* g_impresora = nullptr;

// A twip is 1/1440 inch, so at 96 dpi one pixel is 15 twips. Multiplying by the zoom gives the
// scale of the sheet.
double pixelesPorTwip(const QWidget* w) {
    const double ppp = w->logicalDpiX() > 0 ? w->logicalDpiX() : 96.0;
    return ppp / 1440.0;
}

// Turns a title into a file name to offer: "Pedidos 3/4" becomes "Pedidos 3_4.pdf", and a blank
// title "Informe.pdf". Control characters are replaced too.
QString nombreFicheroPara(const QString& titulo) {
    QString n = titulo.trimmed();
    static const QString prohibidos = "\\/:*?\"<>|";
    for (QChar& c : n)
        if (prohibidos.contains(c) || c.unicode() < 32) c = '_';
    if (n.isEmpty()) n = "Informe";
    return n + ".pdf";
}

}  // namespace

VistaPrevia::VistaPrevia(QWidget* padre) : QWidget(padre) {
    // Must come before the first print or export, whose questions need a handler to answer them.
    registrarDialogosInforme();
    setObjectName("VistaPrevia");
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    barra_ = new QToolBar(this);
    barra_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra_->setIconSize(QSize(18, 18));
    QStyle* st = style();
    // Its two commands (they write or print what the file held): declared, through the command
    // seam, whatever reaches them (the key, or Ctrl+P on the preview and what it holds).
    auto* accImprimir = barra_->addAction(QIcon::fromTheme("document-print", st->standardIcon(QStyle::SP_FileIcon)),
                                          "Imprimir");
    accImprimir->setObjectName("imprimir");
    accImprimir->setToolTip("Imprimir el informe (Ctrl+P)");
    accImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    accImprimir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut works for the widgets that hold the action and their children. Adding it to the
    // view as well makes Ctrl+P work while the focus is on the page, not just in the toolbar.
    addAction(accImprimir);
    plataforma::conectarOrden(accImprimir, &QAction::triggered, this, [this] { imprimir(); });
    auto* accPdf = barra_->addAction(QIcon::fromTheme("document-save-as", st->standardIcon(QStyle::SP_DialogSaveButton)),
                                     "Exportar a PDF");
    accPdf->setObjectName("exportar_pdf");
    accPdf->setToolTip("Guardar el informe como documento PDF");
    plataforma::conectarOrden(accPdf, &QAction::triggered, this, [this] { exportarPdf(); });
    barra_->addSeparator();
    accPrimera_ = barra_->addAction(st->standardIcon(QStyle::SP_MediaSkipBackward), QString(), this, [this] { primera(); });
    accPrimera_->setToolTip("Primera página");
    accAnterior_ = barra_->addAction(st->standardIcon(QStyle::SP_MediaSeekBackward), QString(), this, [this] { anterior(); });
    accAnterior_->setToolTip("Página anterior");
    etiquetaPagina_ = new QLabel(this);
    etiquetaPagina_->setMinimumWidth(120);
    etiquetaPagina_->setAlignment(Qt::AlignCenter);
    barra_->addWidget(etiquetaPagina_);
    accSiguiente_ = barra_->addAction(st->standardIcon(QStyle::SP_MediaSeekForward), QString(), this, [this] { siguiente(); });
    accSiguiente_->setToolTip("Página siguiente");
    accUltima_ = barra_->addAction(st->standardIcon(QStyle::SP_MediaSkipForward), QString(), this, [this] { ultima(); });
    accUltima_->setToolTip("Última página");
    barra_->addSeparator();
    auto* accAlejar = barra_->addAction("−", this, [this] { fijarZoom(zoom_ / 1.25); });
    accAlejar->setToolTip("Alejar");
    zoomCombo_ = new QComboBox(this);
    zoomCombo_->setEditable(false);
    zoomCombo_->addItems({"50%", "75%", "100%", "125%", "150%", "200%", "300%", "Ancho de página", "Página completa"});
    zoomCombo_->setToolTip("Tamaño de la vista");
    barra_->addWidget(zoomCombo_);
    auto* accAcercar = barra_->addAction("+", this, [this] { fijarZoom(zoom_ * 1.25); });
    accAcercar->setToolTip("Acercar");
    // The activated signal comes from the user's choice alone, so the setCurrentIndex calls in
    // actualizar do not come back here and change the zoom again.
    connect(zoomCombo_, &QComboBox::activated, this, [this](int i) {
        const QString t = zoomCombo_->itemText(i);
        if (t == "Ancho de página")
            ajustarAncho();
        else if (t == "Página completa")
            paginaCompleta();
        else
            fijarZoom(QString(t).remove('%').toDouble() / 100.0);
    });
    capa->addWidget(barra_);
    desplazable_ = new QScrollArea(this);
    desplazable_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    desplazable_->setBackgroundRole(QPalette::Dark);
    desplazable_->setStyleSheet("QScrollArea { background: #80868c; border: none; }");
    hoja_ = new HojaVista(this);
    // The scroll area takes ownership of the sheet, which was created without a parent.
    desplazable_->setWidget(hoja_);
    capa->addWidget(desplazable_, 1);
    setFocusPolicy(Qt::StrongFocus);
    // Comes last because it touches the sheet, the label, the four paging actions and the zoom
    // box, which must all exist by now.
    actualizar();
}

// Starts again at the first page but keeps the zoom. It does not emit paginaCambiada.
void VistaPrevia::mostrar(const Documento& d) {
    doc_ = d;
    pagina_ = 0;
    actualizar();
}

void VistaPrevia::irAPagina(int pagina) {
    const int n = doc_.numPaginas();
    // Pages count from zero. The inner max keeps the upper bound at 0 for an empty document, since
    // std::clamp needs its bounds in order.
    pagina = std::clamp(pagina, 0, std::max(0, n - 1));
    // Asking for the page already shown, or going past either end, neither redraws nor emits the
    // signal.
    if (pagina == pagina_) return;
    pagina_ = pagina;
    actualizar();
    desplazable_->verticalScrollBar()->setValue(0);
    emit paginaCambiada(pagina_);
}

// Buttons, wheel, zoom box and fit commands all set the zoom through here, so the limits of 10%
// and 800% hold for each of them.
void VistaPrevia::fijarZoom(double factor) {
    zoom_ = std::clamp(factor, 0.1, 8.0);
    actualizar();
}

void VistaPrevia::ajustarAncho() {
    // The 40 pixels cover the sheet's two 16-pixel borders and leave 8 to spare. With 840
    // available and paper 800 pixels wide at 100%, the zoom becomes 1.0.
    const double disponible = desplazable_->viewport()->width() - 40;
    fijarZoom(disponible / (doc_.papel.width() * pixelesPorTwip(this)));
}

void VistaPrevia::paginaCompleta() {
    const double w = desplazable_->viewport()->width() - 40;
    const double h = desplazable_->viewport()->height() - 40;
    const double e = pixelesPorTwip(this);
    // The smaller of the two ratios is the one at which both width and height fit.
    fijarZoom(std::min(w / (doc_.papel.width() * e), h / (doc_.papel.height() * e)));
}

QString VistaPrevia::textoPagina() const {
    const int n = doc_.numPaginas();
    return n == 0 ? QString("Sin páginas") : QString("Página %1 de %2").arg(pagina_ + 1).arg(n);
}

// Call after any change to the document, page or zoom; nothing else refreshes the sheet and the
// controls.
void VistaPrevia::actualizar() {
    hoja_->fijar(&doc_, pagina_, zoom_ * pixelesPorTwip(this));
    etiquetaPagina_->setText(textoPagina());
    const int n = doc_.numPaginas();
    accPrimera_->setEnabled(pagina_ > 0);
    accAnterior_->setEnabled(pagina_ > 0);
    // With no pages n - 1 is -1, so both forward buttons are disabled, as the backward ones are at
    // page 0.
    accSiguiente_->setEnabled(pagina_ < n - 1);
    accUltima_->setEnabled(pagina_ < n - 1);
    const QString z = QString::number(qRound(zoom_ * 100)) + "%";
    // The box shows the zoom reached, not the command chosen: 1.25 selects "125%", while a fit
    // giving 1.21 matches no entry, so the selection is cleared and "121%" appears as placeholder
    // text.
    const int i = zoomCombo_->findText(z);
    if (i >= 0) {
        zoomCombo_->setCurrentIndex(i);
    } else {
        zoomCombo_->setItemText(zoomCombo_->count() - 1, "Página completa");
        zoomCombo_->setCurrentIndex(-1);
        zoomCombo_->setPlaceholderText(z);
    }
}

// Returns true only once the file is written; a cancelled question returns false without a
// message, a failed write shows one.
bool VistaPrevia::exportarPdf() {
    plataforma::Peticion p;
    p.tipo = "guardar_fichero";
    p.titulo = "Exportar a PDF";
    p.texto = "Guardar el informe como documento PDF";
    p.datos.insert("filtro", "Documento PDF *.pdf | *.pdf");
    p.datos.insert("fichero", nombreFicheroPara(doc_.titulo));
    p.datos.insert("extension", "*.pdf");
    const plataforma::Respuesta r = plataforma::preguntar(p);
    QString ruta = r.texto.trimmed();
    if (r.cancelada || ruta.isEmpty() || ruta == "|") return false;
    // An extension the user typed is kept: "informe" becomes "informe.pdf", but "informe.txt"
    // stays as it is.
    if (QFileInfo(ruta).suffix().isEmpty()) ruta += ".pdf";
    QString error;
    const Documento d = doc_;  // what the preview showed at the command, whatever runs meanwhile
    // The namespace is needed because the member function of the same name would hide the free
    // one.
    if (!informes::exportarPdf(d, ruta, &error)) {
        plataforma::MsgBox(QString("No se ha podido guardar el documento PDF en «%1»: ").arg(ruta) + error,
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Exportar a PDF");
        return false;
    }
    return true;
}

bool VistaPrevia::imprimir() {
    if (doc_.numPaginas() == 0) return false;
    QPrinter propia(QPrinter::HighResolution);
    // A printer set through establecerImpresora keeps its settings from one print to the next; the
    // local one lasts for this call.
    QPrinter& impresora = g_impresora ? *g_impresora : propia;
    impresora.setDocName(doc_.titulo);
    // Resets the range, which a shared printer could still hold from an earlier document with a
    // different page count.
    impresora.setPrintRange(QPrinter::AllPages);
    impresora.setFromTo(1, doc_.numPaginas());
    plataforma::Peticion p;
    p.tipo = "imprimir";
    p.titulo = "Imprimir";
    p.texto = doc_.titulo;
    // The printer's address travels as an integer inside the request. It is valid for the length
    // of the question, so a handler must not keep it.
    p.datos.insert("impresora", QVariant::fromValue(reinterpret_cast<quintptr>(&impresora)));
    p.datos.insert("paginas", doc_.numPaginas());
    const plataforma::Respuesta r = plataforma::preguntar(p);
    if (r.cancelada || r.boton != plataforma::Boton::Aceptar) return false;
    QString error;
    const Documento d = doc_;
    if (!imprimirDocumento(d, impresora, &error)) {
        // A printer's own refusal is told by the system's print queue; a file is the program's.
        if (impresora.outputFileName().isEmpty()) return false;
        plataforma::MsgBox(QString("No se ha podido imprimir el informe en el fichero «%1»: ").arg(impresora.outputFileName()) +
                               error,
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Imprimir");
        return false;
    }
    return true;
}

// Home and End act only with Ctrl; without it they go to the base class like the other keys, so
// the parent can still handle them.
void VistaPrevia::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown: siguiente(); return;
    case Qt::Key_PageUp: anterior(); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) {
            primera();
            return;
        }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) {
            ultima();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

// Ownership stays with the caller, who must keep the printer alive until another one, or null, is
// set.
void establecerImpresora(QPrinter* impresora) { g_impresora = impresora; }

// Does its work once per process, however many previews are built. A handler registered earlier
// for either request is left in place.
void registrarDialogosInforme() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    if (!plataforma::hayManejador("imprimir"))
        plataforma::registrarManejador("imprimir", [](const plataforma::Peticion& p) {
            auto* impresora = reinterpret_cast<QPrinter*>(p.datos.value("impresora").value<quintptr>());
            // A request without "impresora" yields address 0 and is answered as cancelled.
            if (!impresora) return plataforma::Respuesta::cancelar();
            QPrintDialog dlg(impresora, QApplication::activeWindow());
            dlg.setWindowTitle(p.titulo);
            const int n = p.datos.value("paginas").toInt();
            if (n > 0) dlg.setMinMax(1, n);
            dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
            dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
            // The dialog writes the user's choices into the caller's own printer, so the answer
            // needs to carry no more than the button.
            return dlg.exec() == QDialog::Accepted ? plataforma::Respuesta::boton_(plataforma::Boton::Aceptar)
                                                   : plataforma::Respuesta::cancelar();
        });
    if (!plataforma::hayManejador("guardar_fichero"))
        plataforma::registrarManejador("guardar_fichero", [](const plataforma::Peticion& p) {
            // datos: "fichero" (the name offered), "filtro" ("Descripción | patrones | ...").
            QString inicial = p.datos.value("fichero").toString();
            // A bare name such as "Carta.pdf" is offered in the documents folder; an absolute path
            // is offered unchanged.
            if (QFileInfo(inicial).isRelative())
                inicial = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" + inicial;
            const QString ruta = QFileDialog::getSaveFileName(QApplication::activeWindow(), p.titulo, inicial,
                                                              plataforma::filtroDeFicheros(p.datos.value("filtro").toString()));
            // An empty path is how the file dialog reports that the user cancelled.
            if (ruta.isEmpty()) return plataforma::Respuesta::cancelar();
            return plataforma::Respuesta::texto_(QFileInfo(ruta).absoluteFilePath());
        });
}

}  // namespace informes

#include "moc_vista_previa.cpp"
