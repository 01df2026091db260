// What a user does to the program while a job holds it (gestos_trabajo.h).
#include "gestos_trabajo.h"

#include "platform/ordenes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace plataforma;

namespace gestos_trabajo {

Respuesta UsuarioQueAnota::atender(const Peticion& p) {
    preguntas << p.tipo + " «" + p.titulo + "»";
    return UsuarioQueSigue::atender(p);
}

QStringList perturbar(Gesto g, QWidget* v, const QList<QPointer<QWidget>>& ventanas) {
    switch (g) {
    case Gesto::Escape: QTest::keyClick(v, Qt::Key_Escape); break;
    case Gesto::Cierre:
        if (QWindow* w = v->windowHandle()) w->close();
        break;
    case Gesto::Tecla: QTest::keyClick(v, Qt::Key_A); break;
    default: break;
    }
    UsuarioQueAnota usuario;
    if (QToolButton* b = ordenDeLaVentanaPrincipal()) {
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::keyClick(b, Qt::Key_Space);
        // The same key given and not read yet: the program reads it later, while the job holds it
        // or after.
        QCoreApplication::postEvent(b, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(b, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    }
    // Every button command the windows on screen declare, by its key, the last declared first.
    QList<QPointer<QAbstractButton>> botones;
    for (const QPointer<QWidget>& w : ventanas)
        for (const OrdenDeclarada& d : w ? ordenesDeclaradas(w) : QList<OrdenDeclarada>())
            if (auto* b = qobject_cast<QAbstractButton*>(d.emisor.data()); b && !botones.contains(b)) botones.prepend(b);
    for (const QPointer<QAbstractButton>& b : std::as_const(botones))
        if (b && b->isVisible() && b->isEnabled()) QTest::keyClick(b, Qt::Key_Space);
    return usuario.preguntas;
}

}  // namespace gestos_trabajo
