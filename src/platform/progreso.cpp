#include "progreso.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>

namespace plataforma {

namespace {

MostradorProgreso& mostrador() {
    static MostradorProgreso m;
    return m;
}

// The real window: one at a time, made when a step starts and deleted when it ends. It shows
// itself only after a moment, so that a quick step shows nothing.
void mostrarVentana(const QString& titulo, const QString& texto, double fraccion) {
    static QPointer<QProgressDialog> ventana;
    if (fraccion >= 1.0) {
        // The bar full, then the window goes.
        if (ventana) ventana->setValue(ventana->maximum());
        delete ventana.data();
        return;
    }
    if (!ventana) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        ventana = new QProgressDialog(texto, QString(), 0, 1000, QApplication::activeWindow());
        ventana->setObjectName("AvisoProgreso");
        ventana->setWindowTitle(titulo);
        ventana->setCancelButton(nullptr);
        ventana->setWindowModality(Qt::ApplicationModal);
        ventana->setAutoClose(false);
        ventana->setAutoReset(false);
        ventana->setMinimumDuration(400);
        ventana->setMinimumWidth(420);
    }
    // A modal progress window handles its own painting when its value changes.
    ventana->setValue(int(fraccion * 1000));
}

void mostrar(const QString& titulo, const QString& texto, double fraccion) {
    if (mostrador()) mostrador()(titulo, texto, fraccion);
    else mostrarVentana(titulo, texto, fraccion);
}

}  // namespace

void establecerMostradorProgreso(MostradorProgreso m) { mostrador() = std::move(m); }

AvisoProgreso::AvisoProgreso(const QString& titulo, const QString& texto) : titulo_(titulo), texto_(texto) {
    mostrar(titulo_, texto_, 0.0);
}

AvisoProgreso::~AvisoProgreso() { mostrar(titulo_, texto_, 1.0); }

void AvisoProgreso::avanzar(double fraccion) {
    // The window keeps below its end until the step ends.
    const int m = std::clamp(int(fraccion * 1000), 0, 999);
    if (m <= milesimas_) return;
    milesimas_ = m;
    mostrar(titulo_, texto_, m / 1000.0);
}

}  // namespace plataforma
