#include "avance.h"

#include "platform/formato.h"

namespace informes::interno {

AvanceInforme::AvanceInforme(const QString& titulo, const QString& que) : que_(que), aviso_(titulo, que) {
    // What the dialog that asked for the job (the file's name, the printer) uncovered is painted
    // again before the job's first page; the user's input met meanwhile is read, and refused by
    // the job's hold.
    plataforma::leerEventosDelTrabajo();
}

bool AvanceInforme::aTiempo() {
    if (reloj_.isValid() && reloj_.elapsed() < kIntervalo) return false;
    reloj_.start();
    return true;
}

void AvanceInforme::pagina(int pagina, int total) {
    // Told as the pages go, so that the input the user gives meanwhile is read (and refused) as
    // the job goes on, not carried out after it.
    if (!aTiempo()) return;
    aviso_.avanzar(total > 0 ? double(pagina - 1) / total : 0.0,
                   que_ + "\n" + QString("Página %1 de %2").arg(plataforma::FormatoEntero(pagina), plataforma::FormatoEntero(total)));
}

void AvanceInforme::paginas(int paginas, double fraccion) {
    if (!aTiempo()) return;
    aviso_.avanzar(fraccion, que_ + "\n" + QString("Página %1").arg(plataforma::FormatoEntero(paginas)));
}

}  // namespace informes::interno
