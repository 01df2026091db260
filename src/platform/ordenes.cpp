/*
 * Keeps one process-wide list of declared commands and runs those reached by an event through a
 * filter on their object. An event command is declared before its filter is built, because the
 * filter carries the name the declaration settles on. The list holds weak pointers, so an entry
 * may outlast its object until a later declaration sweeps it out; reads skip it meanwhile.
 */
#include "ordenes.h"

#include <QAction>
#include <QMetaEnum>
#include <algorithm>
#include <vector>

namespace plataforma {
namespace {

std::vector<OrdenDeclarada>& declaradas() {
    static std::vector<OrdenDeclarada> d;
    return d;
}

// The declarations whose object is gone go, now and then (never one by one).
void olvidarLasPerdidas() {
    // The threshold follows the survivors, which spreads the cost of sweeping: 40 left of 64 put
    // the next sweep at 80 entries, 10 left keep it at 64.
    static size_t tras = 64;
    auto& d = declaradas();
    if (d.size() < tras) return;
    std::erase_if(d, [](const OrdenDeclarada& o) { return o.emisor.isNull(); });
    tras = std::max<size_t>(64, 2 * d.size());
}

// The window counts as inside itself; a null `ventana` matches nothing.
bool dentroDe(const QObject* o, const QObject* ventana) {
    for (; o; o = o->parent())
        if (o == ventana) return true;
    return false;
}

// Runs its command when its object receives the event.
class FiltroOrden : public QObject {
public:
    FiltroOrden(QObject* objeto, QEvent::Type tipo, std::function<void()> f, QString nombre)
        : QObject(objeto), tipo_(tipo), f_(std::move(f)), nombre_(std::move(nombre)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != parent() || e->type() != tipo_) return false;
        ejecutarOrdenDelUsuario(f_, nombre_);
        return true;
    }

private:
    QEvent::Type tipo_;
    std::function<void()> f_;
    QString nombre_;
};

}  // namespace

QList<OrdenDeclarada> ordenesDeclaradas(const QObject* ventana) {
    QList<OrdenDeclarada> r;
    for (const OrdenDeclarada& o : declaradas())
        if (!o.emisor.isNull() && dentroDe(o.emisor.data(), ventana)) r << o;
    return r;
}

QString declararOrden(QObject* emisor, const QMetaMethod& senal, QEvent::Type evento, const QString& nombre) {
    QString n = nombre;
    // A given name is kept whole; a made-up one gets the signal or event as suffix, so an unnamed
    // QLabel's double click becomes "QLabel:MouseButtonDblClick".
    if (n.isEmpty()) {
        n = emisor->objectName();
        if (auto* a = qobject_cast<QAction*>(emisor); a && n.isEmpty()) n = a->text();
        if (n.isEmpty()) n = QString::fromLatin1(emisor->metaObject()->className());
        n += ":" + (senal.isValid() ? QString::fromLatin1(senal.name())
                                    : QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(evento)));
    }
    olvidarLasPerdidas();
    declaradas().push_back({emisor, senal, evento, n});
    return n;
}

void ordenAlEvento(QObject* objeto, QEvent::Type tipo, std::function<void()> f, const QString& nombre) {
    const QString n = declararOrden(objeto, QMetaMethod(), tipo, nombre);
    // Qt asks the newest filter first, so a second command for the same event type on one object
    // keeps the earlier one from running.
    objeto->installEventFilter(new FiltroOrden(objeto, tipo, std::move(f), n));
}

}  // namespace plataforma
