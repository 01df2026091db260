#pragma once
#include <QString>
#include <functional>

// The progress of a long step the user waits for and that the program cannot cut into parts
// of its own (the engine reading every page of a file): a window with a bar and no buttons,
// shown once the step lasts more than a moment. Tests replace how it is shown.
namespace plataforma {

// `fraccion` runs from 0 (the step starts) to 1 (it has ended: the window goes).
using MostradorProgreso = std::function<void(const QString& titulo, const QString& texto, double fraccion)>;
// Installs who shows the progress; an empty function puts the real window back.
void establecerMostradorProgreso(MostradorProgreso m);

// One step's progress: started when made, ended when it goes out of scope.
class AvisoProgreso {
public:
    AvisoProgreso(const QString& titulo, const QString& texto);
    ~AvisoProgreso();
    AvisoProgreso(const AvisoProgreso&) = delete;
    AvisoProgreso& operator=(const AvisoProgreso&) = delete;
    // Tells how far the step is (0 to 1); a value below the last one told changes nothing.
    void avanzar(double fraccion);

private:
    QString titulo_, texto_;
    int milesimas_ = 0;
};

}  // namespace plataforma
