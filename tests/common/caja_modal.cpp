/*
 * Polls a modal dialog from a one-millisecond timer inside its own event loop and accepts it once
 * it is active or on the 26th tick, so the call returns even where activation never comes.
 */
#include "caja_modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace pruebas {

void cajaModal(bool devolverActivacion) {
    const QPointer<QWidget> bajo = QApplication::activeWindow();
    QDialog caja(bajo);
    caja.setModal(true);
    caja.resize(200, 80);
    QTimer vigilar;
    vigilar.setInterval(1);
    int vueltas = 0;
    QObject::connect(&vigilar, &QTimer::timeout, &caja, [&] {
        if (caja.isActiveWindow() || ++vueltas > 25) caja.accept();
    });
    vigilar.start();
    caja.exec();
    if (devolverActivacion && bajo) bajo->activateWindow();
}

}  // namespace pruebas
