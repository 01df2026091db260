#include "ventanas.h"

#include <cmath>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QListView>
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
}

QWidget* ventanaCargada(const QString& nombre) {
    const QString buscado = nombre.toLower();
    for (const auto& v : registro())
        if (v && v->objectName().toLower() == buscado) return v;
    return nullptr;
}

bool Formulario_cargado(const QString& nombre) { return ventanaCargada(nombre) != nullptr; }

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
