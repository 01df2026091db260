/*
 * One timer closes the active modal window and records its title; the other, started by responder,
 * offers that window to the answer every 10 ms until it is taken.
 */
#include "vigia_modal.h"

#include <QApplication>
#include <QWidget>

namespace pruebas {

VigiaModal::VigiaModal(int intervaloMs, bool unaVez) {
    reloj_.setInterval(intervaloMs);
    reloj_.setSingleShot(unaVez);
    QObject::connect(&reloj_, &QTimer::timeout, [this] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            cerradas_ << m->windowTitle();
            m->close();
        }
    });
    reloj_.start();
    paso_.setInterval(10);
    QObject::connect(&paso_, &QTimer::timeout, [this] {
        // Null while no modal window is open, so the answer has to accept null.
        if (responder_(QApplication::activeModalWidget())) paso_.stop();
    });
}

void VigiaModal::responder(std::function<bool(QWidget*)> paso) {
    responder_ = std::move(paso);
    paso_.start();
}

}  // namespace pruebas
