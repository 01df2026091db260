#include "ventanas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <QList>
#include <QPointer>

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

}  // namespace plataforma
