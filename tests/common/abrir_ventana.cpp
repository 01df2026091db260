/*
 * Brings a window to its loaded state without waiting: pending single-shot timers are fired by
 * hand, then queued events are processed before the window is returned.
 */
#include "abrir_ventana.h"

#include "shell/mdi.h"

#include <QCoreApplication>
#include <QTimer>

namespace pruebas {

QWidget* cargarYa(QWidget* w) {
    if (w)
        for (QTimer* t : w->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            if (t->isActive() && t->isSingleShot()) {
                // Stopped first, so that the event processing below cannot fire it a second time.
                t->stop();
                QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection);
            }
    QCoreApplication::processEvents();
    return w;
}

QWidget* abrirRegistrada(const QString& nombre) {
    shell::MDI* mdi = shell::MDI::existente();
    return cargarYa(mdi ? mdi->abrirVentana(nombre) : nullptr);
}

}  // namespace pruebas
