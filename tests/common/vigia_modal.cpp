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
}

}  // namespace pruebas
