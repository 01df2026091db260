/*
 * Names widgets by climbing their parent links up to the window, and climbs the same way to judge
 * or bring about that a widget is within reach.
 */
#include "camino_widget.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>

namespace pruebas {

bool sinNombre(const QObject* o) { return o->objectName().isEmpty() || o->objectName().startsWith("qt_"); }

QString camino(const QWidget* w, const QWidget* ventana) {
    QStringList partes;
    for (const QObject* o = w->parent(); o && o != ventana; o = o->parent())
        if (!sinNombre(o)) partes.prepend(o->objectName());
    QString hoja = w->objectName();
    if (sinNombre(w)) {
        // The count runs over the whole window, not one parent: the third unnamed QToolButton
        // found is "QToolButton#2", whichever bar holds it.
        int n = 0;
        for (const QWidget* x : ventana->findChildren<QWidget*>()) {
            if (x == w) break;
            if (x->metaObject() == w->metaObject() && sinNombre(x)) ++n;
        }
        hoja = QString("%1#%2").arg(QString::fromLatin1(w->metaObject()->className())).arg(n);
    }
    partes << hoja;
    return partes.join('/');
}

bool mostrarEnSuPagina(QWidget* w, QWidget* ventana) {
    for (QWidget* p = w; p && p != ventana; p = p->parentWidget())
        if (auto* pila = qobject_cast<QStackedWidget*>(p->parentWidget())) {
            // A QTabWidget keeps its pages in an inner QStackedWidget; switching through the outer
            // one keeps the tab bar in step with the page.
            if (auto* pestanas = qobject_cast<QTabWidget*>(pila->parentWidget())) pestanas->setCurrentWidget(p);
            else pila->setCurrentWidget(p);
        }
    QCoreApplication::processEvents();
    return w->isVisibleTo(ventana) && w->isEnabled();
}

bool alAlcance(const QWidget* w, const QWidget* ventana) {
    for (; w && w != ventana; w = w->parentWidget()) {
        if (!w->isHidden()) continue;
        const auto* paginas = qobject_cast<const QStackedWidget*>(w->parentWidget());
        const auto* solapas = paginas ? qobject_cast<const QTabWidget*>(paginas->parentWidget()) : nullptr;
        // A hidden page is forgiven when its tab can be chosen; a hidden page of a plain stack is
        // not.
        if (!solapas || !solapas->isTabVisible(solapas->indexOf(const_cast<QWidget*>(w)))) return false;
    }
    // Null here means that `ventana` is no ancestor of the widget.
    return w == ventana;
}

}  // namespace pruebas
