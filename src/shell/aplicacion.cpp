#include "aplicacion.h"

#include "platform/errores.h"

#include <exception>

namespace shell {

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        plataforma::atenderErrorEscapado(receptor, evento, &e);
    } catch (...) {
        plataforma::atenderErrorEscapado(receptor, evento, nullptr);
    }
    return false;
}

}  // namespace shell
