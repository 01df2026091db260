#pragma once
#include <QString>
#include <functional>

class QWidget;

// The progress of a long job the user waits for: a window with a bar, shown once the job lasts
// more than a moment. From the job's first step to its end the program is the job's: no window
// but those the job opens itself (its progress window, its own questions) takes a click, a key,
// the wheel or a close, whether the progress window shows yet or not. A window the job opens
// itself takes input whenever it opens: the progress window never shows while one is on screen
// (it shows once that window has gone), and it makes room for one opened once it shows. Escape, the window's close
// button and its "Detener" stop a job that can stop cleanly (it tells how it ended); in one that
// cannot they do nothing, and the window stays until the job ends. Tests replace how it is shown.
namespace plataforma {

// Each step of a job is told (the job's first step and each step nested in it): `fraccion` runs
// from 0 (the step starts) to 1 (it has ended; the window goes when the job's first step ends).
using MostradorProgreso = std::function<void(const QString& titulo, const QString& texto, double fraccion)>;
// Installs who shows the progress and gives back the one it replaces; an empty function puts the
// real window back. The hold on the program's input does not depend on it.
MostradorProgreso establecerMostradorProgreso(MostradorProgreso m);
// The real window, as the program shows it when no other shower is installed (a test's shower
// may pass each step on to it).
void mostrarVentanaProgreso(const QString& titulo, const QString& texto, double fraccion);
// The real window of the job running now (null when none is made).
QWidget* ventanaProgreso();
// How long (ms) a job runs before its window shows; negative puts the program's own back.
void establecerEsperaProgreso(int milisegundos);

// Reads what the windows have been given (their paints, and the user's input, which the hold of
// a job refuses), as a job's step does. Nothing in a process forked from the program, which has
// the program's windows but not the threads that serve them.
void leerEventosDelTrabajo();

// Whether a job can stop before its end leaving nothing half-made.
enum class Parada { Imposible, Limpia };

// One job's progress, and its hold on the program's input: started when made, ended when it goes
// out of scope. Steps of a job may nest: the hold lasts until the outermost ends, and the job
// shows one window from its start to its end, whose bar never goes back (a nested step fills
// the part of the bar the step around it reserved for it, anidarHasta; its text is shown while
// it runs).
class AvisoProgreso {
public:
    AvisoProgreso(const QString& titulo, const QString& texto, Parada parada = Parada::Imposible);
    ~AvisoProgreso();
    AvisoProgreso(const AvisoProgreso&) = delete;
    AvisoProgreso& operator=(const AvisoProgreso&) = delete;
    // Tells how far the step is (0 to 1); a value below the last one told changes nothing.
    void avanzar(double fraccion);
    // The same, with a new text for the window (how far it has got: "Página 12 de 40").
    void avanzar(double fraccion, const QString& texto);
    // The steps nested in this one from now on fill its bar from where it has got to up to
    // `hasta` (0 to 1); when each ends, this step has got there. Without it they move nothing.
    void anidarHasta(double hasta);
    // A step nested with no share of the job's bar (a wait for another program's lock) shows its
    // own course in the bar while it runs, as its text tells it; the job's comes back when it ends.
    void barraPropia();
    // Whether the user asked this job to stop (only one made with Parada::Limpia is ever asked).
    bool detenido() const;

private:
    QString titulo_, texto_;
    Parada parada_;
    int milesimas_ = 0;
};

}  // namespace plataforma
