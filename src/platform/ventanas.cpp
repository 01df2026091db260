#include "ventanas.h"

#include <QApplication>
#include <QFontMetrics>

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
    // The window's icon, its close box and the frame's edges take about 80 pixels more.
    return QFontMetrics(letra).horizontalAdvance(titulo) + 80;
}

}  // namespace plataforma
