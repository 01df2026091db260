#include "aplicacion.h"

#include "platform/errores.h"
#include "platform/tipografia.h"

#include <csignal>
#include <exception>

namespace shell {

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {
    // A write past the size the system lets the program give a file fails (EFBIG) and is told
    // with that limit, as every failed write is; the signal's default would end the program
    // there, with the work typed lost.
    std::signal(SIGXFSZ, SIG_IGN);
    plataforma::establecerFuentePrograma();
}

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
