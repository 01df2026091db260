#include "avance.h"

#include "motor.h"
#include "platform/formato.h"
#include "trabajo.h"

#include <utility>

namespace informes {

namespace interno {

namespace {

thread_local AvanceInforme* t_actual = nullptr;

std::function<void()>& observadorPaginas() {
    static std::function<void()> o;
    return o;
}

void paginaHecha() {
    if (observadorPaginas()) observadorPaginas()();
}

}  // namespace

AvanceInforme::AvanceInforme(const QString& titulo, const QString& que)
    : que_(que), aviso_(titulo, que), anterior_(std::exchange(t_actual, this)) {
    // What the dialog that asked for the job (the file's name, the printer) uncovered is painted
    // again before the job's first page; the user's input met meanwhile is read, and refused by
    // the job's hold.
    plataforma::leerEventosDelTrabajo();
}

AvanceInforme::~AvanceInforme() { t_actual = anterior_; }

AvanceInforme* AvanceInforme::actual() { return t_actual; }

bool AvanceInforme::aTiempo() {
    if (reloj_.isValid() && reloj_.elapsed() < kIntervalo) return false;
    reloj_.start();
    return true;
}

void AvanceInforme::pagina(int pagina, int total) {
    paginaHecha();
    // Told as the pages go, so that the input the user gives meanwhile is read (and refused) as
    // the job goes on, not carried out after it.
    if (!aTiempo()) return plataforma::leerEventosDelTrabajo();
    aviso_.avanzar(total > 0 ? double(pagina - 1) / total : 0.0,
                   que_ + "\n" + QString("Página %1 de %2").arg(plataforma::FormatoEntero(pagina), plataforma::FormatoEntero(total)));
}

void AvanceInforme::filas(int filas) {
    if (!aTiempo()) return plataforma::leerEventosDelTrabajo();
    aviso_.avanzar(0.0, que_ + "\n" +
                            (filas > 0 ? QString("Leyendo sus datos: fila %1").arg(plataforma::FormatoEntero(filas))
                                       : QString("Leyendo sus datos")));
}

void AvanceInforme::calculo(int hechas, int total) {
    // Once the pages have begun, a subreport's rows are worked out page by page: the window goes
    // on telling the pages.
    if (enPaginas_ || !aTiempo()) return plataforma::leerEventosDelTrabajo();
    aviso_.avanzar(total > 0 ? kParteLectura * hechas / total : 0.0,
                   que_ + "\n" +
                       QString("Calculando sus cifras: %1 de %2")
                           .arg(plataforma::FormatoEntero(hechas), plataforma::FormatoEntero(total)));
}

void AvanceInforme::paginas(int paginas, double fraccion) {
    paginaHecha();
    enPaginas_ = true;
    if (!aTiempo()) return plataforma::leerEventosDelTrabajo();
    aviso_.avanzar(kParteLectura + (1 - kParteLectura) * fraccion,
                   que_ + "\n" + QString("Página %1").arg(plataforma::FormatoEntero(paginas)));
}

}  // namespace interno

void establecerObservadorPaginas(std::function<void()> observador) {
    interno::observadorPaginas() = std::move(observador);
}

void avanceCalculo(int hechas, int total) {
    if (interno::AvanceInforme* a = interno::AvanceInforme::actual()) a->calculo(hechas, total);
}

}  // namespace informes
