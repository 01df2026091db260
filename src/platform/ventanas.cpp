#include "ventanas.h"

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

}  // namespace plataforma
