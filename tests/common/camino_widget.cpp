#include "camino_widget.h"

#include <QStringList>

namespace pruebas {

bool sinNombre(const QObject* o) { return o->objectName().isEmpty() || o->objectName().startsWith("qt_"); }

QString camino(const QWidget* w, const QWidget* ventana) {
    QStringList partes;
    for (const QObject* o = w->parent(); o && o != ventana; o = o->parent())
        if (!sinNombre(o)) partes.prepend(o->objectName());
    QString hoja = w->objectName();
    if (sinNombre(w)) {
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

}  // namespace pruebas
