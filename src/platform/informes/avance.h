#pragma once
// What the report engine's jobs share (its own files include it): laying out a report, writing
// its PDF, printing it or printing it to a file is a job the user waits on. It holds the program
// from its first step to its end (plataforma::AvisoProgreso) and, past the progress window's
// delay, tells how many pages it has got through; nothing the user gives meanwhile is carried
// out, during it or after it.
#include "platform/progreso.h"

#include <QElapsedTimer>
#include <QString>

namespace informes::interno {

class AvanceInforme {
public:
    // `titulo`: the window's title; `que`: what is being done ("Se está imprimiendo ...").
    AvanceInforme(const QString& titulo, const QString& que);
    AvanceInforme(const AvanceInforme&) = delete;
    AvanceInforme& operator=(const AvanceInforme&) = delete;

    // The page `pagina` (counted from 1) of `total` is being written or printed.
    void pagina(int pagina, int total);
    // The layout has `paginas` pages so far, `fraccion` (0 to 1) of the way through its records.
    void paginas(int paginas, double fraccion);

private:
    // Whether a page is told now: the first one, then one every kIntervalo ms at most (the
    // window's repaint would cost the job more than its pages, page after page; the input the
    // user gives is read at each).
    bool aTiempo();
    static constexpr int kIntervalo = 40;

    QString que_;
    plataforma::AvisoProgreso aviso_;
    QElapsedTimer reloj_;
};

}  // namespace informes::interno
