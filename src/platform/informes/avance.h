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
    ~AvanceInforme();
    AvanceInforme(const AvanceInforme&) = delete;
    AvanceInforme& operator=(const AvanceInforme&) = delete;

    // The page `pagina` (counted from 1) of `total` is being written or printed.
    void pagina(int pagina, int total);
    // The layout has read `filas` of its records so far (before its first page).
    void filas(int filas);
    // The layout's scratch rows: `hechas` of the `total` keys worked out (informes::avanceCalculo).
    void calculo(int hechas, int total);
    // The layout has `paginas` pages so far, `fraccion` (0 to 1) of the way through its records.
    void paginas(int paginas, double fraccion);

    // The layout running now on this thread (null: none).
    static AvanceInforme* actual();

private:
    // Whether a step is told now: the first one, then one every kIntervalo ms at most (the
    // window's repaint would cost the job more than its pages, page after page); the events are
    // read at every one all the same, so that the input the user gives is read (and refused) as
    // the job goes on.
    bool aTiempo();
    static constexpr int kIntervalo = 40;
    // The part of the layout's bar its records and their scratch rows take, before its pages.
    static constexpr double kParteLectura = 0.2;

    QString que_;
    plataforma::AvisoProgreso aviso_;
    QElapsedTimer reloj_;
    AvanceInforme* anterior_;
    bool enPaginas_ = false;  // the layout has made its first page
};

}  // namespace informes::interno
