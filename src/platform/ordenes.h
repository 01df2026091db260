#pragma once
#include "platform/errores.h"

#include <QEvent>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

// The commands a window declares. Every command of a window, whatever gesture reaches it (a
// button, a toolbar key or its drop-down entry, a grid's click or double click, a list's item, a
// combo's activation, a tab, leaving a box, an event such as a double click on a label), is
// connected here: the connection declares it (the object and the signal or event that reach it,
// and a name) and runs it as a command of the user, through the one seam
// (ejecutarOrdenDelUsuario: the session's check first). Tests read the declarations
// (ordenesDeclaradas) and reach each command by its own gesture.
//
//     plataforma::conectarOrden(boton, &QToolButton::clicked, this, &Ventana::Imprimir_Click);
//     plataforma::conectarOrden(rejilla, &QTableWidget::cellDoubleClicked, this, [this](int f, int) { abrir(f); });
//     plataforma::ordenAlEvento(rotulo, QEvent::MouseButtonDblClick, [this] { Renombrar(); });
//
// A gesture that only changes what the window shows (a row's tick, a tab, a pop-up menu opened)
// is no command; one that reads or writes the file or asks the user anything is.
namespace plataforma {

// One declared command: the object whose signal or event reaches it, that signal (or the event's
// type) and its name.
struct OrdenDeclarada {
    QPointer<QObject> emisor;
    QMetaMethod senal;                   // the signal, for a command reached by a signal
    QEvent::Type evento = QEvent::None;  // the event, for one reached by an event
    QString nombre;
};

// Every command declared on `ventana` or on an object inside it, in the order they were declared;
// those whose object is gone are left out.
QList<OrdenDeclarada> ordenesDeclaradas(const QObject* ventana);

// Records the declaration and gives its name (`nombre`, or the object's name and the signal's or
// event's when empty). conectarOrden and ordenAlEvento call it.
QString declararOrden(QObject* emisor, const QMetaMethod& senal, QEvent::Type evento, const QString& nombre);

// A slot that runs `f` as the declared command `nombre`, with as many of the signal's arguments as
// `f` takes.
template <class F>
auto slotDeOrden(QString nombre, F f) {
    return [n = std::move(nombre), g = std::move(f)](auto&&... a)
               -> decltype(std::declval<const F&>()(std::forward<decltype(a)>(a)...), void()) {
        ejecutarOrdenDelUsuario([&] { g(std::forward<decltype(a)>(a)...); }, n);
    };
}

// Connects the signal `senal` of `emisor` to the command `f` (a function, or a member function of
// `contexto`) and declares it. The connection lives as long as both objects.
template <class E, class S, class F>
QMetaObject::Connection conectarOrden(E* emisor, S senal, const QObject* contexto, F f, const QString& nombre = QString()) {
    const QString n = declararOrden(emisor, QMetaMethod::fromSignal(senal), QEvent::None, nombre);
    return QObject::connect(emisor, senal, contexto, slotDeOrden(n, std::move(f)));
}
template <class E, class S, class O, class C, class R, class... A>
QMetaObject::Connection conectarOrden(E* emisor, S senal, O* objeto, R (C::*metodo)(A...),
                                      const QString& nombre = QString()) {
    return conectarOrden(emisor, senal, objeto, [objeto, metodo](A... a) { (static_cast<C*>(objeto)->*metodo)(a...); },
                         nombre);
}

// Runs `f` as a declared command each time `objeto` receives an event of type `tipo` (the event
// goes no further), and declares it. The filter that does it is a child of `objeto`.
void ordenAlEvento(QObject* objeto, QEvent::Type tipo, std::function<void()> f, const QString& nombre = QString());

}  // namespace plataforma
