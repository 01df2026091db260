#include "aplicacion.h"

#include "platform/errores.h"
#include "platform/tipografia.h"

#include <exception>

namespace shell {

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) { plataforma::establecerFuentePrograma(); }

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

#include "moc_aplicacion.cpp"
