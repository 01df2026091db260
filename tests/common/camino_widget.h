#pragma once
// A widget's place in its window, as the walks over every command name it: the names of its
// named ancestors and its own name, or, for a widget without a name, its class and its place
// among the unnamed widgets of that class ("Toolbar1/QToolButton#2").
#include <QString>

class QObject;
class QWidget;

namespace pruebas {

bool sinNombre(const QObject* o);
QString camino(const QWidget* w, const QWidget* ventana);

// Whether the user reaches `w` in `ventana`: neither it nor a frame around it is hidden, but for a
// page of a tab whose tab is shown (a box on a tab not chosen is reached by choosing it).
bool alAlcance(const QWidget* w, const QWidget* ventana);
// Shows `w` on the tab (or page) of `ventana` that holds it: false when the window still hides or
// disables it.
bool mostrarEnSuPagina(QWidget* w, QWidget* ventana);

// The widget of class T at `ruta` in `ventana`, or null.
template <class T>
T* buscarEn(QWidget* ventana, const QString& ruta);

// The widgets of class T inside `ventana` that it shows (isVisibleTo), in the order of the tree.
template <class T>
QList<T*> mostrados(QWidget* ventana);

}  // namespace pruebas

#include <QList>
#include <QWidget>

template <class T>
T* pruebas::buscarEn(QWidget* ventana, const QString& ruta) {
    for (T* w : ventana->findChildren<T*>())
        if (camino(w, ventana) == ruta) return w;
    return nullptr;
}

template <class T>
QList<T*> pruebas::mostrados(QWidget* ventana) {
    QList<T*> r;
    for (T* w : ventana->findChildren<T*>())
        if (w->isVisibleTo(ventana)) r << w;
    return r;
}
