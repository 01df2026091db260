/*
 * Keeps one program-wide list of reload callbacks, each tied to a table key and a window.
 * Registering adds or replaces an entry, and asking for a key runs its callbacks in order. Entries
 * of destroyed windows are dropped on the way.
 */
#include "recarga_listas.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace shell {
namespace {

struct Recarga {
    QString clave;
    QPointer<QObject> ventana;
    std::function<void()> recargar;
};

QList<Recarga>& recargas() {
    static QList<Recarga> r;
    return r;
}

void quitarMuertas() {
    recargas().removeIf([](const Recarga& r) { return r.ventana.isNull(); });
}

}  // namespace

void registrarRecargaLista(const QString& clave, QObject* ventana, std::function<void()> recargar) {
    if (!ventana) return;
    quitarMuertas();
    for (Recarga& r : recargas())
        if (r.clave == clave && r.ventana == ventana) {
            r.recargar = std::move(recargar);
            return;
        }
    recargas().append({clave, ventana, std::move(recargar)});
    // By the time destroyed is emitted the QPointer is already null, so the sweep finds this
    // entry.
    QObject::connect(ventana, &QObject::destroyed, [] { quitarMuertas(); });
}

void Recargar_listas_dependientes(const QString& clave) {
    quitarMuertas();
    // A copy: a reload may register or close windows while it runs.
    const QList<Recarga> copia = recargas();
    // The window is checked again because an earlier reload may have destroyed it.
    for (const Recarga& r : copia)
        if (r.clave == clave && !r.ventana.isNull() && r.recargar) r.recargar();
}

QStringList listasRegistradas(const QObject* ventana) {
    QStringList r;
    for (const Recarga& x : recargas())
        if (x.ventana == ventana) r << x.clave;
    return r;
}

}  // namespace shell
