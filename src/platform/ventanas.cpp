#include "ventanas.h"

#include "busqueda_lista.h"

#include <algorithm>
#include <cmath>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QChildEvent>
#include <QGuiApplication>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSpacerItem>

#include <QList>
#include <QPointer>
#include <QProxyStyle>

namespace plataforma {
namespace {
QList<QPointer<QWidget>>& registro() {
    static QList<QPointer<QWidget>> r;
    return r;
}
}  // namespace

void registrarVentana(QWidget* ventana) {
    auto& r = registro();
    r.removeAll(nullptr);
    if (ventana && !r.contains(ventana)) r.append(ventana);
    // Its editable lists take typing into their box when opened dropped down, as when closed; every
    // list takes the same keys (tecladoEnListas).
    tecleoEnListasAbiertas(ventana);
}

QWidget* ventanaCargada(const QString& nombre) {
    const QString buscado = nombre.toLower();
    for (const auto& v : registro())
        if (v && v->objectName().toLower() == buscado) return v;
    return nullptr;
}

bool Formulario_cargado(const QString& nombre) { return ventanaCargada(nombre) != nullptr; }

namespace {

// Watches the windows of one area (each joins as it is added to the area's viewport) and puts
// back inside the area's view any that is shown, moved or resized past its edges.
class DentroDelArea : public QObject {
public:
    explicit DentroDelArea(QMdiArea* area) : QObject(area), area_(area) {
        area->viewport()->installEventFilter(this);
        for (QMdiSubWindow* s : area->subWindowList()) s->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == area_->viewport()) {
            if (e->type() == QEvent::ChildAdded)
                if (auto* s = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child()))
                    s->installEventFilter(this);
            return false;
        }
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (auto* s = qobject_cast<QMdiSubWindow*>(o)) colocar(s);
            break;
        default: break;
        }
        return false;
    }

private:
    void colocar(QMdiSubWindow* s) {
        if (colocando_ || !s->isVisible() || s->isMaximized() || s->isMinimized() || s->mdiArea() != area_) return;
        // A window the user drags goes where the mouse takes it.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
        const QSize vista = area_->viewport()->size();
        const QRect g = s->geometry();
        const QPoint dentro(std::clamp(g.x(), 0, std::max(0, vista.width() - g.width())),
                            std::clamp(g.y(), 0, std::max(0, vista.height() - g.height())));
        if (dentro == g.topLeft()) return;
        colocando_ = true;
        s->move(dentro);
        colocando_ = false;
    }

    QMdiArea* area_;
    bool colocando_ = false;
};

}  // namespace

void mantenerDentroDelArea(QMdiArea* area) {
    if (!area || area->findChild<DentroDelArea*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new DentroDelArea(area);
}

int anchoParaTitulo(const QString& titulo) {
    QFont letra = QApplication::font("QMdiSubWindowTitleBar");
    letra.setBold(true);
    // The window's icon, up to three buttons (window managers may add minimise and maximise
    // even to a dialog) and the frame's edges take about 130 pixels more.
    return QFontMetrics(letra).horizontalAdvance(titulo) + 130;
}

void ensancharParaTitulo(QMessageBox& caja) {
    if (auto* rejilla = qobject_cast<QGridLayout*>(caja.layout()))
        rejilla->addItem(new QSpacerItem(anchoParaTitulo(caja.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                         rejilla->rowCount(), 0, 1, rejilla->columnCount());
}

namespace {

class EstiloPrograma : public QProxyStyle {
public:
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        const int v = QProxyStyle::pixelMetric(m, o, w);
        // Lists are measured to fit their longest entry: they keep the platform's frame.
        if (m != PM_DefaultFrameWidth || v <= 0 || !qobject_cast<const QAbstractScrollArea*>(w) ||
            qobject_cast<const QListView*>(w))
            return v;
        const qreal r = w->devicePixelRatioF();
        return std::abs(r - std::round(r)) < 1e-6 ? v : v + 1;
    }
};

}  // namespace

void establecerEstiloPrograma() {
    if (!dynamic_cast<EstiloPrograma*>(QApplication::style())) QApplication::setStyle(new EstiloPrograma);
}

}  // namespace plataforma
