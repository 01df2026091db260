/*
 * Describes what a user can do in a window as text ids ("boton:path", "clic:path:row:column") and
 * carries those ids out. declarados takes them from the declared orders, encontrados and enSolapas
 * from the widgets on show, and deLaVentana joins both. Recorrido walks the list, reopens the
 * window when needed and appends the entries of pop-up menus that come up on the way. An
 * "en:tabs:index|" prefix has to be taken off by elegirSolapa before ejecutar gets the id. Ids
 * hold paths, not pointers, so they outlive the window they came from.
 */
#include "gestos_ventana.h"

#include "camino_widget.h"
#include "platform/ordenes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace gestos {
namespace {

using pruebas::buscarEn;
using pruebas::camino;

// These reasons are also the keys under which failures are counted, so a second spelling would
// split a count; Resultado::desconocido compares with the last one.
const QString kNoEsta = "no está";
const QString kDesactivado = "desactivado";
const QString kDesplegableDesactivado = "desplegable desactivado";
const QString kDesconocido = "gesto desconocido";
// Between the entries of a pop-up menu's sub-menu in an "emergente:" gesture.
const QString kSubmenu = " › ";

Resultado hecho() { return {true, {}}; }
Resultado no(const QString& motivo) { return {false, motivo}; }

using pruebas::mostrados;

// The widgets of class T the window shows and that are enabled.
template <class T>
QList<T*> visibles(QWidget* ventana) {
    QList<T*> r;
    for (T* w : mostrados<T>(ventana))
        if (w->isEnabled()) r << w;
    return r;
}

// The ids are written and looked up again through this same text, so a change here must serve
// both. An entry with no name depends on its visible text.
QString textoAccion(const QAction* a) { return a->objectName().isEmpty() ? a->text() : a->objectName(); }

bool alcanzable(const QAction* a) { return !a->isSeparator() && a->isEnabled() && a->isVisible(); }

// The entries of a menu, by their names or texts, after `prefijo`: "<prefijo>|<entry>", a
// sub-menu's "<prefijo>|<head><entreSubmenus><entry>".
QStringList entradas(const QMenu* m, const QString& prefijo, const QString& entreSubmenus = "|",
                     const QString& separador = "|") {
    QStringList r;
    // A sub-menu's head gives no id of its own, just its entries. From "entrada:Barra|Archivo",
    // PDF under Exportar becomes "entrada:Barra|Archivo|Exportar|PDF". With kSubmenu as the inner
    // separator the end reads "|Exportar › PDF", since the recursion passes it on as the separator
    // for the deeper levels.
    for (QAction* e : m->actions()) {
        if (!alcanzable(e)) continue;
        const QString id = prefijo + separador + textoAccion(e);
        if (e->menu()) r << entradas(e->menu(), id, entreSubmenus, entreSubmenus);
        else r << id;
    }
    return r;
}

// Where `a` lies in the menu `m`: "|<entry>", or "|<head>|<entry>" in a sub-menu; "-" when a
// sub-menu's head on the way is out of reach; empty when it is not there.
QString rutaEnMenu(const QMenu* m, const QAction* a) {
    for (QAction* e : m->actions()) {
        // Whether `a` itself is within reach is not looked at here; declarados has checked that
        // before it asks for the path.
        if (e == a) return "|" + textoAccion(a);
        if (!e->menu()) continue;
        const QString r = rutaEnMenu(e->menu(), a);
        if (r.isEmpty()) continue;
        // A "-" from below is passed up unchanged, so one head out of reach anywhere on the way
        // spoils the whole path.
        return r == "-" || !alcanzable(e) ? QString("-") : "|" + textoAccion(e) + r;
    }
    return QString();
}

QAction* accion(const QList<QAction*>& acciones, const QString& nombre) {
    // The first match wins when two entries share a text.
    for (QAction* a : acciones)
        if (!a->isSeparator() && textoAccion(a) == nombre) return a;
    return nullptr;
}

// The action at the end of `ruta` (entries by name) from `acciones`, each sub-menu's head on the
// way within reach.
Resultado accionEn(QList<QAction*> acciones, const QStringList& ruta, QAction*& a) {
    a = nullptr;
    for (const QString& nombre : ruta) {
        // `a` is null for the first name, which is sought in the given actions; from then on it is
        // the head whose menu holds the next name. The state of the last action is left to the
        // caller, so that it can give a reason of its own.
        if (a) {
            if (!a->menu()) return no(kNoEsta);
            if (!alcanzable(a)) return no(kDesplegableDesactivado);
            acciones = a->menu()->actions();
        }
        a = accion(acciones, nombre);
        if (!a) return no(kNoEsta);
    }
    return a ? hecho() : no(kNoEsta);
}

// The rows and columns of a view the gestures reach: its first three rows (two of a list), its
// columns shown.
QList<QModelIndex> celdas(QAbstractItemView* v) {
    QList<QModelIndex> r;
    QAbstractItemModel* m = v->model();
    if (!m) return r;
    auto* t = qobject_cast<QTableView*>(v);
    const int filas = std::min(m->rowCount(v->rootIndex()), t ? 3 : 2);
    const int columnas = t ? m->columnCount(v->rootIndex()) : 1;
    for (int f = 0; f < filas; ++f)
        for (int c = 0; c < columnas; ++c) {
            // Hidden rows still count towards the three: with row 1 hidden, a table gives rows 0
            // and 2 and does not go on to row 3.
            if (t && (t->isRowHidden(f) || t->isColumnHidden(c))) continue;
            r << m->index(f, c, v->rootIndex());
        }
    return r;
}

QStringList gestosCeldas(QAbstractItemView* v, QWidget* w, const QString& tipo) {
    QStringList r;
    for (const QModelIndex& i : celdas(v)) r << QString("%1:%2:%3:%4").arg(tipo, camino(v, w)).arg(i.row()).arg(i.column());
    return r;
}

QStringList gestosCombo(QComboBox* b, QWidget* w) {
    QStringList r;
    if (b->count() == 0) return r;
    // An index of -1, nothing chosen, counts as 0. The second gesture is the entry after it, going
    // round: with three entries and the last one current, the ids carry 2 and 0. That way one
    // gesture keeps the value and the other changes it.
    const int actual = std::max(0, b->currentIndex());
    r << QString("lista:%1:%2").arg(camino(b, w)).arg(actual);
    if (b->count() > 1) r << QString("lista:%1:%2").arg(camino(b, w)).arg((actual + 1) % b->count());
    return r;
}

QStringList gestosSolapas(QTabWidget* s, QWidget* w) {
    QStringList r;
    for (int i = 0; i < s->count(); ++i)
        if (s->isTabEnabled(i)) r << QString("solapa:%1:%2").arg(camino(s, w)).arg(i);
    return r;
}

QStringList gestosMarcas(QListWidget* l, QWidget* w) {
    QStringList r;
    // Looks at the first two items, the same rows that celdas gives for a list, and passes over
    // those without a check box.
    for (int i = 0; i < std::min(l->count(), 2); ++i)
        if (l->item(i)->flags() & Qt::ItemIsUserCheckable) r << QString("marca:%1:%2").arg(camino(l, w)).arg(i);
    return r;
}

bool botonDeBarra(const QWidget* b) {
    // A toolbar's buttons are already reached through its actions; as buttons they would be listed
    // twice.
    return qobject_cast<QToolBar*>(b->parentWidget()) || qobject_cast<QTabBar*>(b->parentWidget());
}

// The tab, not the one shown, whose page holds `x` ("en:<tabs>:<index>|"), or nothing.
QString solapaDe(QWidget* x, QWidget* w) {
    for (QWidget* p = x; p && p != w; p = p->parentWidget())
        if (auto* s = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) {
            const int i = s->indexOf(p);
            if (i >= 0 && i != s->currentIndex()) return QString("en:%1:%2|").arg(camino(s, w)).arg(i);
        }
    return QString();
}

QMenu* menuAbierto() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// A click of the mouse at `p` on `x`, or a double click: the events a real one sends (the
// second press comes with the double click), to the widget's event filters and its own handlers.
void pulsar(QWidget* x, QPoint p, bool doble) {
    const QPointer<QWidget> vivo(x);  // a step may close the window
    using Paso = void (*)(QWidget*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint, int);
    // Paso also picks, among the overloads of each QTest function, the one that takes a widget;
    // the -1 asks for QTest's default delay.
    const QList<Paso> pasos = doble ? QList<Paso>{QTest::mousePress, QTest::mouseRelease, QTest::mousePress,
                                                   QTest::mouseDClick, QTest::mouseRelease}
                                    : QList<Paso>{QTest::mousePress, QTest::mouseRelease};
    for (Paso paso : pasos)
        if (vivo) paso(x, Qt::LeftButton, Qt::NoModifier, p, -1);
}

}  // namespace

QString resumen(const Pasadas& pasadas) {
    QStringList motivos;
    // A count of 2 under "control oculto" comes out as "2 control oculto".
    for (auto it = pasadas.cbegin(); it != pasadas.cend(); ++it) motivos << QString("%1 %2").arg(it.value()).arg(it.key());
    return motivos.isEmpty() ? QString("ninguna") : motivos.join(", ");
}

bool Resultado::desconocido() const { return !hecho && motivo == kDesconocido; }

QStringList encontrados(QWidget* w, QStringList* desactivados) {
    QStringList r, fuera;
    for (QToolBar* barra : mostrados<QToolBar>(w))
        for (QAction* a : barra->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QString id = camino(barra, w) + "|" + textoAccion(a);
            // What is disabled is noted once, by its own id and without the entries of its menu;
            // an enabled head of a drop-down is replaced by the entries within reach.
            if (!barra->isEnabled() || !a->isEnabled()) fuera << (a->menu() ? "entrada:" : "accion:") + id;
            else if (a->menu()) r << entradas(a->menu(), "entrada:" + id);
            else r << "accion:" + id;
        }
    for (QAbstractButton* b : mostrados<QAbstractButton>(w)) {
        if (botonDeBarra(b)) continue;
        auto* t = qobject_cast<QToolButton*>(b);
        if (!b->isEnabled()) fuera << "boton:" + camino(b, w);
        else if (t && t->menu()) r << entradas(t->menu(), "entrada:" + camino(b, w));
        else r << "boton:" + camino(b, w);
    }
    // A view gives both gestures for each cell reached, but a disabled one is noted a single time
    // and without cells.
    for (QAbstractItemView* v : mostrados<QAbstractItemView>(w))
        if (v->isEnabled()) r << gestosCeldas(v, w, "clic") << gestosCeldas(v, w, "doble");
        else fuera << "clic:" + camino(v, w);
    // A QListWidget is an item view too, so its check boxes come on top of the clicks above.
    // Disabled lists are skipped here because that loop has already noted them.
    for (QListWidget* l : visibles<QListWidget>(w)) r << gestosMarcas(l, w);
    for (QComboBox* b : mostrados<QComboBox>(w))
        if (b->isEnabled()) r << gestosCombo(b, w);
        else fuera << "lista:" + camino(b, w);
    for (QTabWidget* s : mostrados<QTabWidget>(w))
        if (s->isEnabled()) r << gestosSolapas(s, w);
        else fuera << "solapa:" + camino(s, w);
    for (QLineEdit* e : mostrados<QLineEdit>(w)) {
        // The line edit inside an editable combo box belongs to the combo, which the "lista:"
        // gestures cover.
        if (e->isReadOnly() || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        if (e->isEnabled()) r << "salir:" + camino(e, w);
        else fuera << "salir:" + camino(e, w);
    }
    for (QLabel* l : mostrados<QLabel>(w))
        if (l->isEnabled()) r << "doble-clic:" + camino(l, w);
        else fuera << "doble-clic:" + camino(l, w);
    // Appends to the caller's list, which is not cleared first.
    if (desactivados) *desactivados << fuera;
    return r;
}

QStringList enSolapas(QWidget* w, QStringList* desactivados) {
    QStringList fuera;
    // The tabs on show are listed first, without a prefix. What lies outside the tabs turns up
    // again on each one and is dropped by comparing its bare id with these.
    QStringList r = encontrados(w, &fuera);
    // The tab widgets are collected once, before any tab is changed, so one lying inside a page
    // not yet shown is not walked.
    for (QTabWidget* s : visibles<QTabWidget>(w)) {
        const int actual = s->currentIndex();
        for (int i = 0; i < s->count(); ++i) {
            if (i == actual || !s->isTabEnabled(i)) continue;
            // This is a real change of tab: the handlers of currentChanged run, and the events
            // after it let the page settle before it is searched.
            s->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString en = QString("en:%1:%2|").arg(camino(s, w)).arg(i);
            QStringList fueraAqui;
            for (const QString& id : encontrados(w, &fueraAqui))
                if (!r.contains(id)) r << en + id;
            for (const QString& id : fueraAqui)
                if (!fuera.contains(id)) fuera << id;
        }
        // The next tab widget must be walked from the state in which the window was received.
        s->setCurrentIndex(actual);
        QCoreApplication::processEvents();
    }
    if (desactivados) *desactivados << fuera;
    return r;
}

QStringList declarados(QWidget* w, QStringList& sinGesto, Pasadas& pasadas) {
    QStringList r;
    // The orders part three ways: ids go to the result, the names of those no gesture can stand
    // for go to `sinGesto`, and those that have a gesture but are out of reach now are counted in
    // `pasadas` by reason.
    const auto pasar = [&](const QString& motivo) { ++pasadas[motivo]; };
    for (const plataforma::OrdenDeclarada& o : plataforma::ordenesDeclaradas(w)) {
        // A null sender fails both casts below and ends in `sinGesto`.
        QObject* e = o.emisor.data();
        const QString senal = o.senal.isValid() ? QString::fromLatin1(o.senal.name()) : QString();
        if (auto* a = qobject_cast<QAction*>(e)) {
            if (senal != "triggered") {
                sinGesto << o.nombre;
                continue;
            }
            if (!alcanzable(a)) {
                pasar("acción desactivada u oculta");
                continue;
            }
            if (a->menu()) {
                pasar("cabecera de un desplegable");
                continue;
            }
            // A toolbar's key, an entry of a key's drop-down menu, or of a tool button's own menu
            // ("-": the head of the drop-down, or of a sub-menu on the way, out of reach).
            QString id;
            // findChildren also gives bars that are hidden. The search does not stop at a match,
            // so an action found in several places keeps the last one, and the menus of tool
            // buttons, searched second, win over the toolbars.
            for (QToolBar* barra : w->findChildren<QToolBar*>())
                for (QAction* c : barra->actions()) {
                    const QString sitio = camino(barra, w) + "|" + textoAccion(c);
                    if (c == a) id = "accion:" + sitio;
                    else if (const QString ruta = c->menu() ? rutaEnMenu(c->menu(), a) : QString(); !ruta.isEmpty())
                        id = alcanzable(c) && ruta != "-" ? "entrada:" + sitio + ruta : QString("-");
                }
            for (QToolButton* b : w->findChildren<QToolButton*>()) {
                if (botonDeBarra(b) || !b->menu()) continue;
                // A "-" stands for found but out of reach. It is kept apart from an empty id,
                // which means the action hangs from no bar or menu and so has no gesture.
                if (const QString ruta = rutaEnMenu(b->menu(), a); !ruta.isEmpty())
                    id = b->isEnabled() && b->isVisibleTo(w) && ruta != "-" ? "entrada:" + camino(b, w) + ruta
                                                                           : QString("-");
            }
            if (id == "-") pasar("entrada de un desplegable desactivado");
            else if (id.isEmpty()) sinGesto << o.nombre;
            else r << id;
            continue;
        }
        auto* x = qobject_cast<QWidget*>(e);
        if (!x) {
            sinGesto << o.nombre;
            continue;
        }
        QStringList g;
        bool conocido = true;
        // A declared event is considered before the signal: a double click has its gesture, and
        // any other event is unknown.
        if (o.evento == QEvent::MouseButtonDblClick) g << "doble-clic:" + camino(x, w);
        else if (o.evento != QEvent::None) conocido = false;
        else if (qobject_cast<QAbstractButton*>(x) && QStringList{"clicked", "pressed", "released", "toggled"}.contains(senal))
            g << "boton:" + camino(x, w);
        else if (auto* v = qobject_cast<QAbstractItemView*>(x)) {
            // Several signals share a gesture, so an order on cellClicked and another on
            // itemClicked give the same ids.
            static const QStringList clic{"clicked", "pressed", "cellClicked", "cellPressed", "itemClicked", "itemPressed"};
            static const QStringList doble{"doubleClicked", "activated", "cellDoubleClicked", "cellActivated",
                                           "itemDoubleClicked", "itemActivated"};
            if (clic.contains(senal)) g << gestosCeldas(v, w, "clic");
            else if (doble.contains(senal)) g << gestosCeldas(v, w, "doble");
            else if (senal == "itemChanged" && qobject_cast<QListWidget*>(v)) g << gestosMarcas(static_cast<QListWidget*>(v), w);
            else conocido = false;
            // The gesture is known, but there is no cell or check box to try it on; that is a
            // matter of the data, so the order is not reported as lacking a gesture.
            if (conocido && g.isEmpty()) {
                pasar("rejilla o lista vacía");
                continue;
            }
        } else if (auto* b = qobject_cast<QComboBox*>(x);
                   b && QStringList{"activated", "textActivated", "currentIndexChanged", "currentTextChanged"}.contains(senal))
            g << gestosCombo(b, w);
        else if (auto* s = qobject_cast<QTabWidget*>(x); s && QStringList{"tabBarClicked", "currentChanged"}.contains(senal))
            g << gestosSolapas(s, w);
        else if (qobject_cast<QLineEdit*>(x) && QStringList{"editingFinished", "returnPressed"}.contains(senal))
            g << "salir:" + camino(x, w);
        else conocido = false;
        if (!conocido) {
            sinGesto << o.nombre;
            continue;
        }
        if (!x->isEnabled()) {
            pasar("control desactivado");
            continue;
        }
        QString en;
        // A widget on a tab not chosen is still reachable and gets the prefix that chooses it, for
        // instance "en:Fichas:2|boton:Guardar". Hidden for another reason, it is counted and left
        // out.
        if (!x->isVisibleTo(w)) {
            en = solapaDe(x, w);
            if (en.isEmpty()) {
                pasar("control oculto");
                continue;
            }
        }
        for (const QString& id : g) r << en + id;
    }
    return r;
}

QStringList deLaVentana(QWidget* w, QStringList& sinGesto, Pasadas& pasadas, int* nDeclarados) {
    QStringList r = declarados(w, sinGesto, pasadas);
    if (nDeclarados) *nDeclarados = int(r.size());
    QStringList desactivados;
    // Both sources write the tab prefix in the same form, so a control already declared is
    // recognised and not added again. The declared ids stay at the front, and `nDeclarados` marks
    // where they end.
    for (const QString& id : enSolapas(w, &desactivados))
        if (!r.contains(id)) r << id;
    if (!desactivados.isEmpty()) pasadas["control hallado desactivado"] += int(desactivados.size());
    return r;
}

bool elegirSolapa(QWidget* w, QString& id) {
    if (!id.startsWith("en:")) return true;
    const int barra = int(id.indexOf('|'));
    // From "en:Fichas:2|boton:Guardar" come the path "Fichas", the index 2 and the remaining id
    // "boton:Guardar". The id is cut even when the tab turns out to be missing or disabled.
    const QStringList p = id.left(barra).split(':');
    id = id.mid(barra + 1);
    QTabWidget* s = buscarEn<QTabWidget>(w, p.value(1));
    const int i = p.value(2).toInt();
    if (!s || i >= s->count() || !s->isTabEnabled(i)) return false;
    s->setCurrentIndex(i);
    QCoreApplication::processEvents();
    return true;
}

void cerrarMenus() {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
}

Resultado ejecutar(QWidget* w, const QString& id) {
    // Just the first colon separates the kind; the rest may have more, as in "clic:Rejilla:0:2".
    const int dosPuntos = int(id.indexOf(':'));
    const QString tipo = id.left(dosPuntos);
    const QString resto = id.mid(dosPuntos + 1);
    if (tipo == "emergente") {
        // The inner gesture may contain bars itself, so the last one is the cut:
        // "emergente:accion:Barra|Ver|Copiar" runs "accion:Barra|Ver" and then looks for Copiar.
        // That is why the levels of a pop-up's sub-menus are joined with kSubmenu instead.
        const int barra = int(resto.lastIndexOf('|'));
        // A menu left open by an earlier gesture would be taken for the one this gesture opens.
        cerrarMenus();
        const Resultado abre = ejecutar(w, resto.left(barra));
        if (!abre.hecho) return abre;
        QMenu* m = menuAbierto();
        QAction* a = nullptr;
        const Resultado r = m ? accionEn(m->actions(), resto.mid(barra + 1).split(kSubmenu), a)
                              : no("no abre su menú emergente");
        // The action is sought while the menu is open and triggered once it is closed, so its
        // handler does not start with a pop-up holding the input.
        cerrarMenus();
        if (!r.hecho) return r;
        if (!a->isEnabled()) return no(kDesactivado);
        a->trigger();
        return hecho();
    }
    if (tipo == "accion" || tipo == "entrada") {
        // From a toolbar's keys, or from the menu of a tool button of the window.
        const QStringList p = resto.split('|');
        QList<QAction*> acciones;
        if (auto* barra = buscarEn<QToolBar>(w, p.value(0))) {
            acciones = barra->actions();
        } else if (auto* b = buscarEn<QToolButton>(w, p.value(0)); b && b->menu()) {
            if (!b->isEnabled() || !b->isVisibleTo(w)) return no(kDesplegableDesactivado);
            acciones = b->menu()->actions();
        } else {
            return no(kNoEsta);
        }
        QAction* a = nullptr;
        const Resultado r = accionEn(acciones, p.mid(1), a);
        // accionEn vouches for the way to the action, not for the action's own state, which is
        // checked next.
        if (!r.hecho) return r;
        if (!a->isEnabled()) return no(kDesactivado);
        if (!a->isVisible()) return no("oculto");
        a->trigger();
        return hecho();
    }
    if (tipo == "boton") {
        QAbstractButton* b = buscarEn<QAbstractButton>(w, resto);
        if (!b) return no(kNoEsta);
        // A hidden button gives the same reason as a disabled one.
        if (!b->isEnabled() || !b->isVisibleTo(w)) return no(kDesactivado);
        b->click();
        return hecho();
    }
    const QStringList p = resto.split(':');
    if (tipo == "clic" || tipo == "doble") {
        QAbstractItemView* v = buscarEn<QAbstractItemView>(w, p.value(0));
        // An index outside the model comes back invalid, as does the default one used when there
        // is no view or no model.
        const QModelIndex i = v && v->model() ? v->model()->index(p.value(1).toInt(), p.value(2).toInt(), v->rootIndex())
                                              : QModelIndex();
        if (!i.isValid()) return no(kNoEsta);
        // Scrolling comes first: visualRect gives the place after it, and a cell whose centre
        // still falls outside the viewport could not take the click.
        v->scrollTo(i);
        const QRect r = v->visualRect(i);
        if (r.isEmpty() || !v->viewport()->rect().contains(r.center())) return no("fuera de la vista");
        // An item view receives the mouse on its viewport, in whose coordinates the rectangle is
        // given.
        pulsar(v->viewport(), r.center(), tipo == "doble");
        return hecho();
    }
    if (tipo == "marca") {
        QListWidget* l = buscarEn<QListWidget>(w, p.value(0));
        const int i = p.value(1).toInt();
        if (!l || i >= l->count()) return no(kNoEsta);
        QListWidgetItem* it = l->item(i);
        // Toggling raises itemChanged; running the gesture twice brings the mark back.
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return hecho();
    }
    if (tipo == "lista") {
        QComboBox* b = buscarEn<QComboBox>(w, p.value(0));
        const int i = p.value(1).toInt();
        if (!b || i >= b->count()) return no(kNoEsta);
        if (!b->isEnabled()) return no(kDesactivado);
        // Setting the index by code raises currentIndexChanged just when it changes, and not
        // activated, which Qt keeps for a choice by the user. The two signals are therefore
        // emitted by hand, after the new index is in place.
        b->setCurrentIndex(i);
        emit b->activated(i);
        emit b->textActivated(b->itemText(i));
        return hecho();
    }
    if (tipo == "elegir") {
        QComboBox* b = buscarEn<QComboBox>(w, p.value(0));
        const int i = p.value(1).toInt();
        if (!b || i >= b->count()) return no(kNoEsta);
        if (!b->isEnabled()) return no(kDesactivado);
        if (!b->isVisibleTo(w)) return no("oculto");
        // Unlike "lista:", this opens the real list and clicks the entry, so it depends on the
        // list showing and on the entry fitting in it.
        b->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* v = b->view();
        if (!v->isVisible()) return no("no abre su lista");
        QTest::qWait(QApplication::doubleClickInterval() + 20);  // the open list takes no click sooner
        const QModelIndex m = b->model()->index(i, b->modelColumn(), b->rootModelIndex());
        v->scrollTo(m);
        // On the part of the entry the open list shows (a list dropped narrower than its rows
        // shows their start).
        const QRect fila = v->visualRect(m).intersected(v->viewport()->rect());
        if (fila.isEmpty()) {
            b->hidePopup();
            return no("fuera de la vista");
        }
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, fila.center());
        QCoreApplication::processEvents();
        // A list that the click did not close would stay as the active pop-up for the next
        // gesture.
        if (v->isVisible()) b->hidePopup();
        return hecho();
    }
    if (tipo == "solapa") {
        QTabWidget* s = buscarEn<QTabWidget>(w, p.value(0));
        const int i = p.value(1).toInt();
        if (!s || i >= s->count()) return no(kNoEsta);
        if (!s->isTabEnabled(i)) return no(kDesactivado);
        // In a real click the bar reports the press before the tab changes, so the handlers see
        // the old index here as well.
        emit s->tabBar()->tabBarClicked(i);
        s->setCurrentIndex(i);
        return hecho();
    }
    if (tipo == "salir") {
        QLineEdit* e = buscarEn<QLineEdit>(w, p.value(0));
        if (!e) return no(kNoEsta);
        if (!e->isEnabled()) return no(kDesactivado);
        emit e->editingFinished();
        return hecho();
    }
    if (tipo == "doble-clic") {
        // Any widget is accepted, not just labels, because declarados gives this gesture to
        // whichever one declares a double click.
        QWidget* x = buscarEn<QWidget>(w, resto);
        if (!x) return no(kNoEsta);
        if (!x->isVisibleTo(w)) return no("oculto");
        pulsar(x, x->rect().center(), true);
        return hecho();
    }
    return no(kDesconocido);
}

int anadirEmergentes(QStringList& gestos, const QString& id) {
    QMenu* m = menuAbierto();
    if (!m) return 0;
    // The tab prefix has to stay in front, where elegirSolapa looks for it:
    // "en:Fichas:1|clic:Lista:0:0" with an entry Copiar becomes
    // "en:Fichas:1|emergente:clic:Lista:0:0|Copiar".
    const QString en = id.startsWith("en:") ? id.left(id.indexOf('|') + 1) : QString();
    int n = 0;
    for (const QString& e : entradas(m, en + "emergente:" + id.mid(en.size()), kSubmenu))
        if (!gestos.contains(e)) {
            gestos << e;
            ++n;
        }
    return n;
}

Recorrido::Recorrido(QStringList gestos, QWidget* ventana, Abridor abrir)
    : gestos_(std::move(gestos)), ventana_(ventana), abrir_(std::move(abrir)) {}

bool Recorrido::quedan() {
    while (n_ < gestos_.size() && !solo.isEmpty() && !gestos_[n_].contains(solo)) ++n_;
    return n_ < gestos_.size();
}

// Undoes the count of the last gesture and steps back to it. One step is all it can undo, since
// `resultado_` keeps a single outcome. A reason that falls to 0 is removed so that resumen does
// not list it.
void Recorrido::repetir() {
    if (n_ == 0) return;
    --n_;
    if (resultado_.hecho) --hechos_;
    else if (--noHechos_[resultado_.motivo] <= 0) noHechos_.remove(resultado_.motivo);
}

int Recorrido::anadir(const QStringList& gestos) {
    int n = 0;
    for (const QString& g : gestos)
        if (!gestos_.contains(g)) {
            // New gestures go at the end, so the position of the walk stays valid.
            gestos_ << g;
            ++n;
        }
    return n;
}

bool Recorrido::siguiente(const std::function<void(QWidget*, const QString&)>& antes) {
    // quedan() also moves past the gestures that do not contain `solo`, so it has to come before
    // the read below.
    if (!quedan()) return false;
    // The position advances before the gesture runs. `gesto_` keeps the full id, while
    // elegirSolapa takes the prefix off `id_`.
    gesto_ = gestos_[n_++];
    id_ = gesto_;
    if ((reabrir_ || !ventana_) && abrir_) ventana_ = abrir_();
    reabrir_ = false;
    if (!ventana_) resultado_ = {false, "su ventana ya no está"};
    else if (!elegirSolapa(ventana_, id_)) resultado_ = {false, "su solapa no está"};
    else {
        if (antes) antes(ventana_, id_);
        // `antes` may have closed the window, hence the second look.
        resultado_ = ventana_ ? ejecutar(ventana_, id_) : Resultado{false, "su ventana ya no está"};
        QCoreApplication::processEvents();
        // The entries must be read before cerrarMenus closes the menu they come from, and from
        // `gesto_`, which still has its tab prefix. They join the end of this same list and are
        // run later in the walk.
        if (emergentes) anadirEmergentes(gestos_, gesto_);
        cerrarMenus();
    }
    if (resultado_.hecho) ++hechos_;
    else ++noHechos_[resultado_.motivo];
    // True means that a gesture was taken, even one that could not be done; false, that none is
    // left.
    return true;
}

}  // namespace gestos
