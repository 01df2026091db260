/*
 * Gives the library's modal windows their common behaviour. mostrar widens the window to its
 * title, clears the default buttons and runs exec; showEvent then queues a step that activates the
 * window, lets the subclass run activar and hands the window to the observer. The observer and an
 * injected printer list sit in file-level variables, set through the entry points in
 * exportaciones.cpp and read at the moment of use, so they must be set before the window that
 * needs them.
 */
#include "comun.h"

#include "platform/programa.h"
#include "platform/caja_en_pantalla.h"
#include "platform/ventanas.h"
#include "quorvel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace quorvel {
namespace {
QuorvelObservador g_observador = nullptr;
void* g_contexto = nullptr;
// Unset means the system is asked; set but empty means there are no printers.
std::optional<QStringList> g_impresoras;
QString g_predeterminada;
}  // namespace

void establecerObservador(QuorvelObservador o, void* contexto) {
    g_observador = o;
    g_contexto = contexto;
}

// Copies both values, so the caller's may go afterwards. A null nombres returns to the system's
// printers and ignores predeterminada; names with a null predeterminada leave no default.
void establecerImpresoras(const QStringList* nombres, const QString* predeterminada) {
    if (nombres) {
        g_impresoras = *nombres;
        g_predeterminada = predeterminada ? *predeterminada : QString();
    } else {
        g_impresoras.reset();
        g_predeterminada.clear();
    }
}

void notificarObservador(QWidget* ventana) {
    if (g_observador) g_observador(ventana, g_contexto);
}

int px(int twips) { return plataforma::px(twips); }

void colocar(QWidget* w, int izquierda, int arriba, int ancho, int alto) {
    w->setGeometry(px(izquierda), px(arriba), px(ancho), px(alto));
}

QWidget* ventanaLlamante() {
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    return QApplication::activeWindow();
}

VentanaQuorvel::VentanaQuorvel(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setModal(true);
    setSizeGripEnabled(false);
}

// The title must be set before this call, since the width is measured from it. The frame's 90
// twips come off because width() counts the client area only.
int VentanaQuorvel::mostrar() {
    // Wide enough for its caption.
    const int paraTitulo = plataforma::anchoParaTitulo(windowTitle()) - px(kMarcoAnchoTwips);
    if (width() < paraTitulo) setFixedWidth(paraTitulo);
    sinBotonPorDefecto();
    return exec();
}

void VentanaQuorvel::sinBotonPorDefecto() {
    // No button of these windows is the default one: Enter in an input belongs to the window.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Qt makes buttons inside a dialog auto-default, so clearing the default flag alone would
        // let the focus bring it back.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void VentanaQuorvel::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        e->accept();  // Escape leaves the window open
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the focus in an input the cast gives null, and the key is swallowed.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && !enterNada_) b->click();
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void VentanaQuorvel::showEvent(QShowEvent* e) {
    sinBotonPorDefecto();  // however the window is shown
    QDialog::showEvent(e);
    QPointer<VentanaQuorvel> yo(this);
    // Queued so that it runs from the event loop once showing is complete; a window hidden or
    // destroyed by then is skipped.
    QTimer::singleShot(0, this, [yo] {
        if (!yo || !yo->isVisible()) return;
        yo->activateWindow();
        yo->activar();
        notificarObservador(yo);
    });
}

namespace {
class EstiloClave : public QProxyStyle {
public:
    explicit EstiloClave(QChar c) : caracter_(c) {}
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
        if (h == SH_LineEdit_PasswordCharacter) return caracter_.unicode();
        return QProxyStyle::styleHint(h, o, w, r);
    }

private:
    QChar caracter_;
};
}  // namespace

void enmascarar(QLineEdit* caja, QChar caracter) {
    auto* estilo = new EstiloClave(caracter);
    // setStyle does not take ownership, so the box as parent is what frees the style.
    estilo->setParent(caja);
    caja->setStyle(estilo);
    caja->setEchoMode(QLineEdit::Password);
}

QLabel* etiquetaOculta(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->hide();
    return l;
}

void avisar(QWidget* padre, const QString& titulo, const QString& texto) {
    QMessageBox caja(QMessageBox::Warning, titulo, texto, QMessageBox::Ok, padre);
    plataforma::ensancharParaTitulo(caja);
    plataforma::caberEnPantalla(caja);
    QPointer<QMessageBox> p(&caja);
    // exec blocks until the box closes, so the notice is queued first and runs inside its loop.
    QTimer::singleShot(0, &caja, [p] {
        if (p && p->isVisible()) notificarObservador(p);
    });
    caja.exec();
}

QStringList nombresImpresoras() {
    if (g_impresoras) return *g_impresoras;
    return QPrinterInfo::availablePrinterNames();
}

QString impresoraPredeterminada() {
    if (g_impresoras) return g_predeterminada;
    return QPrinterInfo::defaultPrinterName();
}

}  // namespace quorvel

#include "moc_comun.cpp"
