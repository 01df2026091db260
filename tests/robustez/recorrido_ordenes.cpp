/*
 * Drives the program's windows through commands written as strings, such as "barra:" plus a key's
 * name or "clic:" plus a grid, row and column. The widgets on a window are turned into such
 * strings, and `ejecutar` later splits one, finds its widget again and acts on it, so a list of
 * commands outlives the window it was read from. Meanwhile a `Contestador` answers and records the
 * prompts, and `foto` turns the window into lines that can be compared before and after. The test
 * class ties these together: a fresh database copy and program start for each test function, then
 * windows opened, run and reopened when a command has altered them.
 */
#include "recorrido_ordenes.h"

#include "caja_modal.h"
#include "camino_widget.h"
#include "gestos_ventana.h"

#include "arranque_administrador.h"
#include "platform/bd.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"
#include "vfs_fallos.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

namespace recorrido {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Peticion;
using plataforma::Respuesta;
using registro::Formulario_registro;
using robustez::FallosEscritura;

// Built on the first call and kept for the whole run, so references to its rows stay valid and a
// row's index can serve as test data.
const QList<Ventana>& ventanas() {
    static const QList<Ventana> k = [] {
        QList<Ventana> r;
        for (const robustez::Ventana& v : robustez::ventanas()) r.append({v.nombre, v.preparacion});
        return r;
    }();
    return k;
}

const QString kEnUso = "está en uso por otro programa";

// A file that cannot be opened and an empty one both give an empty array; a caller that must tell
// them apart has to check that the file exists.
QByteArray leerFichero(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The wait is a setting of the whole program, so the old value is kept and put back at the end of
// the scope. Nested objects must end in reverse order, as locals do.
EsperaCorta::EsperaCorta() : antes_(plataforma::esperaBloqueo()) { plataforma::establecerEsperaBloqueo(20); }
EsperaCorta::~EsperaCorta() { plataforma::establecerEsperaBloqueo(antes_); }

// Takes the place of the current answerer and remembers it, and the destructor puts that one back.
// Two of these must therefore be destroyed in reverse order of creation, or a dead one would be
// left installed.
Contestador::Contestador() { anterior_ = plataforma::instalarInterlocutor(this); }
Contestador::~Contestador() { plataforma::instalarInterlocutor(anterior_); }

// Forgets the prompts, releases the held database and disarms the lock, so the next prompt is
// number 1 again. `bloquearEn` has to be set after this call; `rutaBloqueo`, `eleccion`, `largos`
// and `cerrando` keep their values.
void Contestador::reiniciar() {
    pedidas.clear();
    bloqueo.reset();
    bloquearEn = 0;
}

Respuesta Contestador::atender(const Peticion& p) {
    // Recorded before anything is decided, so the size of `pedidas` is this prompt's own number,
    // counted from 1.
    pedidas << p;
    // With `bloquearEn` at 2, the first prompt passes (size 1) and the second takes the lock here,
    // before its answer is returned: the command finds the database held as soon as it goes on.
    if (bloquearEn > 0 && pedidas.size() == bloquearEn && !bloqueo) {
        bloqueo.emplace(rutaBloqueo);
        FallosEscritura::reiniciarBloqueos();
    }
    // Prompts 1 to 40 get their usual answer; from the 41st on every one is cancelled whatever its
    // type, though still recorded, until `reiniciar` empties the list.
    if (pedidas.size() > 40) return Respuesta::cancelar();  // a command that asks without end
    if (p.tipo == "mensaje") {
        switch (p.botones) {
        case Botones::Aceptar:
        case Botones::AceptarCancelar: return Respuesta::boton_(Boton::Aceptar);
        case Botones::SiNo: return Respuesta::boton_(cerrando ? Boton::No : Boton::Si);
        case Botones::SiNoCancelar: return Respuesta::boton_(cerrando ? Boton::No : Boton::Si);
        // Retry could bring the same box back for as long as the test holds the database, so the
        // command is made to give up.
        case Botones::ReintentarCancelar: return Respuesta::boton_(Boton::Cancelar);
        }
    }
    if (p.tipo == "Preguntar_Fecha") return Respuesta::texto_(QDate::currentDate().toString("dd/MM/yyyy"));
    if (p.tipo == "Preguntar_Importe") return Respuesta::texto_("1");
    if ((p.tipo == "Preguntar_Texto" || p.tipo == "InputBox") && largos) {
        // The two kinds of prompt spell the key differently. A missing key reads as 0, which means
        // no limit: a length of 50 gives 50 characters, a length of 0 gives the full 10000.
        const int longitud = p.datos.value(p.tipo == "InputBox" ? "longitud" : "Longitud").toInt();
        const QString largo(10000, QChar(u'ñ'));
        return Respuesta::texto_(longitud > 0 ? largo.left(longitud) : largo);
    }
    if (p.tipo == "Preguntar_Texto" || p.tipo == "InputBox") return Respuesta::texto_("Prueba");
    if (p.tipo == "Preguntar_Password") return Respuesta::texto_("");
    if (p.tipo.startsWith("Preguntar_ListBox_RS")) return Respuesta::texto_(eleccion.isEmpty() ? QString("a") : eleccion);
    // Picks the first entry that is not blank and gives it both as text and as a one-item list in
    // `valor`. A list with nothing but blank entries falls through to the cancel below.
    if (!p.lista.isEmpty()) {
        for (const QString& t : p.lista)
            if (!t.trimmed().isEmpty()) {
                Respuesta r = Respuesta::texto_(t);
                r.valor = QVariantList{t};
                return r;
            }
    }
    return Respuesta::cancelar();
}

QList<Peticion> Contestador::mensajes() const {
    QList<Peticion> m;
    for (const Peticion& p : pedidas)
        if (p.tipo == "mensaje") m << p;
    return m;
}

namespace {

using pruebas::camino;

template <class T>
T* buscar(QWidget* ventana, const QString& ruta) {
    return pruebas::buscarEn<T>(ventana, ruta);
}

QMenu* menuAbierto() {
    // The active pop-up may also be something else, such as the drop-down of a combo box; the cast
    // then gives null.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The keys of the window's toolbar: a record window's own, or those of every toolbar of another
// window.
QList<QAction*> accionesBarra(QWidget* w) {
    if (auto* r = qobject_cast<Formulario_registro*>(w)) return r->Toolbar1()->actions();
    QList<QAction*> acciones;
    for (QToolBar* b : pruebas::mostrados<QToolBar>(w)) acciones << b->actions();
    return acciones;
}

// A key of the toolbar (`menu`: an entry of a key's drop-down menu) by its name.
QAction* accionBarra(QWidget* w, const QString& nombre, bool menu) {
    if (auto* r = qobject_cast<Formulario_registro*>(w)) return menu ? r->entradaMenu(nombre) : r->boton(nombre);
    for (QAction* a : accionesBarra(w)) {
        // A key that has a menu is not matched as a plain key, in step with `ordenesDe`, which
        // lists the entries of such a key and not the key itself.
        if (!menu && !a->menu() && a->objectName() == nombre) return a;
        if (menu && a->menu())
            for (QAction* e : a->menu()->actions())
                if (e->objectName() == nombre) return e;
    }
    return nullptr;
}

// The commands found on a window, by name. A command that opens a pop-up menu adds the menu's
// entries when it runs.
QStringList ordenesDe(QWidget* w) {
    QStringList r;
    for (QAction* a : accionesBarra(w)) {
        // An action without a name, such as a separator, could not be found again by
        // `accionBarra`.
        if (a->objectName().isEmpty() || !a->isEnabled()) continue;
        if (a->menu()) {
            for (QAction* e : a->menu()->actions())
                if (!e->objectName().isEmpty()) r << "menu:" + e->objectName();
        } else {
            r << "barra:" + a->objectName();
        }
    }
    auto* registro = qobject_cast<Formulario_registro*>(w);
    // Empty for a window that is not a record window, so there every tick box counts as a command.
    const QList<QWidget*> campos = registro ? registro->camposDatos() : QList<QWidget*>();
    for (QAbstractButton* b : pruebas::mostrados<QAbstractButton>(w)) {
        // Toolbar buttons are skipped because their actions were listed above.
        if (qobject_cast<QToolBar*>(b->parentWidget()) || !b->isEnabled()) continue;
        if (qobject_cast<QCheckBox*>(b) && campos.contains(b)) continue;  // a tick of the record
        // Buttons that belong to a tab bar, such as its scroll arrows, are not commands; the tabs
        // get their own "solapa:" entries.
        if (b->parentWidget() && qobject_cast<QTabBar*>(b->parentWidget())) continue;
        r << "boton:" + camino(b, w);
    }
    for (QTableWidget* g : pruebas::mostrados<QTableWidget>(w)) {
        const QString n = camino(g, w);
        // Three rows at most keep the walk short: a grid of 5 rows with 4 visible columns gives 3
        // x 4 cells and two commands for each, 24 in all.
        for (int f = 0; f < std::min(g->rowCount(), 3); ++f)
            for (int c = 0; c < g->columnCount(); ++c) {
                if (g->isColumnHidden(c) || g->isRowHidden(f)) continue;
                r << QString("clic:%1:%2:%3").arg(n).arg(f).arg(c) << QString("doble:%1:%2:%3").arg(n).arg(f).arg(c);
            }
    }
    for (QComboBox* b : pruebas::mostrados<QComboBox>(w)) {
        if (!b->isEnabled() || b->count() == 0) continue;
        // Two choices for a combo: the entry it already has, then the following one, wrapping
        // round. With 3 entries and index 2 these are 2 and (2 + 1) % 3 = 0; with nothing chosen
        // (index -1) they are 0 and 1.
        r << QString("lista:%1:%2").arg(camino(b, w)).arg(b->currentIndex() < 0 ? 0 : b->currentIndex());
        if (b->count() > 1) r << QString("lista:%1:%2").arg(camino(b, w)).arg((std::max(0, b->currentIndex()) + 1) % b->count());
    }
    for (QTabWidget* s : pruebas::mostrados<QTabWidget>(w))
        for (int i = 0; i < s->count(); ++i)
            if (s->isTabEnabled(i)) r << QString("solapa:%1:%2").arg(camino(s, w)).arg(i);
    for (QLineEdit* e : pruebas::mostrados<QLineEdit>(w)) {
        // The edit box inside an editable combo is left out, since the combo has its own commands.
        if (!e->isEnabled() || e->isReadOnly() || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        r << "salir:" + camino(e, w);
    }
    for (QListWidget* l : pruebas::mostrados<QListWidget>(w))
        for (int i = 0; i < std::min(l->count(), 2); ++i) r << QString("elemento:%1:%2").arg(camino(l, w)).arg(i);
    return r;
}

}  // namespace

// What the window shows: every box, list, tick, grid cell, tab, label, toolbar state, caption.
QStringList foto(Formulario_registro* w) {
    QStringList r;
    r << "titulo=" + w->windowTitle();
    r << QString("estado=%1 id=%2 modificado=%3")
             .arg(int(w->estado()))
             .arg(w->Id_registro().toString())
             .arg(w->Registro_modificado());
    for (QAction* a : w->Toolbar1()->actions())
        if (!a->objectName().isEmpty()) r << QString("barra/%1=%2 %3").arg(a->objectName()).arg(a->isEnabled()).arg(a->toolTip());
    // The order of the child widgets fixes the order of the lines, which is what lets two pictures
    // be compared position by position.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // Visibility is asked relative to `w`, so the picture does not depend on whether the
        // window itself is on screen. Pages behind the current tab are left out.
        if (!c->isVisibleTo(w)) continue;
        const QString n = camino(c, w);
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            if (qobject_cast<QComboBox*>(e->parentWidget())) continue;  // the combo's own box
            r << QString("%1=%2 %3").arg(n, e->text()).arg(e->isEnabled());
        } else if (auto* b = qobject_cast<QComboBox*>(c)) {
            QStringList items;
            for (int i = 0; i < b->count(); ++i) items << b->itemText(i);
            r << QString("%1=%2 [%3] %4").arg(n, b->currentText(), items.join('|')).arg(b->isEnabled());
        } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
            r << n + "=" + t->toPlainText();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
            r << n + "=" + p->toPlainText();
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            if (qobject_cast<QToolBar*>(b->parentWidget())) continue;
            r << QString("%1=%2 %3").arg(n).arg(b->isChecked()).arg(b->isEnabled());
        } else if (auto* g = qobject_cast<QTableWidget*>(c)) {
            r << QString("%1=%2x%3").arg(n).arg(g->rowCount()).arg(g->columnCount());
            for (int f = 0; f < g->rowCount(); ++f) {
                QStringList celdas;
                for (int k = 0; k < g->columnCount(); ++k) {
                    const QTableWidgetItem* it = g->item(f, k);
                    // A cell without an item gives "-", which keeps it apart from an item with
                    // empty text. The tick state is added just for cells the user can tick.
                    celdas << (it ? it->text() + (it->flags() & Qt::ItemIsUserCheckable
                                                      ? QString("(%1)").arg(int(it->checkState()))
                                                      : QString())
                                  : QString("-"));
                }
                // Hidden rows are kept and marked, so hiding or showing a row changes the picture
                // even when no text does.
                r << QString("%1[%2]%3=%4").arg(n).arg(f).arg(g->isRowHidden(f) ? "oculta" : "").arg(celdas.join('|'));
            }
        } else if (auto* l = qobject_cast<QListWidget*>(c)) {
            QStringList items;
            for (int i = 0; i < l->count(); ++i)
                items << l->item(i)->text() + QString("(%1)").arg(int(l->item(i)->checkState()));
            r << n + "=" + items.join('|');
        } else if (auto* s = qobject_cast<QTabWidget*>(c)) {
            r << QString("%1=%2").arg(n).arg(s->currentIndex());
        } else if (auto* e = qobject_cast<QLabel*>(c)) {
            // For an image just its presence is noted; swapping one picture for another leaves the
            // line the same.
            r << QString("%1=%2 %3").arg(n, e->text()).arg(e->pixmap().isNull() ? "" : "imagen");
        }
    }
    return r;
}

QString diferencias(const QStringList& a, const QStringList& b) {
    QStringList d;
    // Each difference adds two strings, so the limit of 12 stops after six differences. Lines are
    // paired by position, and past the end of the shorter list `value` gives an empty string; one
    // line inserted early therefore makes the following ones differ too.
    for (int i = 0; i < std::max(a.size(), b.size()) && d.size() < 12; ++i) {
        if (a.value(i) == b.value(i)) continue;
        d << "    antes:   " + a.value(i).left(160) << "    después: " + b.value(i).left(160);
    }
    return d.join('\n');
}

// The commands of every tab of the window: those on a tab not shown carry the tab they need
// ("en:<tabs>:<i>|<command>"), which is chosen before the command runs.
QStringList ordenesConSolapas(QWidget* w) {
    // The tab on show comes first, so its commands stay without a prefix.
    QStringList r = ordenesDe(w);
    for (QTabWidget* s : pruebas::mostrados<QTabWidget>(w)) {
        const int actual = s->currentIndex();
        for (int i = 0; i < s->count(); ++i) {
            if (i == actual || !s->isTabEnabled(i)) continue;
            s->setCurrentIndex(i);
            // Lets the page just chosen be shown and laid out before its widgets are searched.
            QCoreApplication::processEvents();
            for (const QString& id : ordenesDe(w)) {
                const QString conSolapa = QString("en:%1:%2|%3").arg(camino(s, w)).arg(i).arg(id);
                // Widgets outside the tabs turn up again on every page; testing the bare name as
                // well as the prefixed one keeps them from being listed once per tab.
                if (!r.contains(id) && !r.contains(conSolapa)) r << conSolapa;
            }
        }
        s->setCurrentIndex(actual);
        QCoreApplication::processEvents();
    }
    return r;
}

// Chooses the tab a command needs (outside the lock) and gives the command itself: the walk's
// own choice (gestos::elegirSolapa), whose steps carry their tab alike.
QString elegirSolapa(QWidget* w, const QString& id) {
    QString orden = id;
    gestos::elegirSolapa(w, orden);
    return orden;
}

void cerrarMenus() { gestos::cerrarMenus(); }

// Runs the command `id` on the window; pop-up entries it opens are added to `mas`. False when
// the command is not there (any more) on this window.
bool ejecutar(QWidget* w, const QString& id, QStringList* mas) {
    // The colon separates the fields, so "clic:g:0:2" gives type, grid, row and column. The
    // "en:...|" prefix must already have been removed by `elegirSolapa`: with it the type would be
    // "en" and the result false.
    const QStringList p = id.split(':');
    const QString tipo = p.value(0);
    if (tipo == "barra") {
        QAction* a = accionBarra(w, p.value(1), false);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    if (tipo == "menu") {
        QAction* a = accionBarra(w, p.value(1), true);
        if (!a) return false;
        a->trigger();
        return true;
    }
    // The steps the walk of gestures names alike, made by it.
    if (tipo == "boton" || tipo == "lista" || tipo == "solapa" || tipo == "salir") return gestos::ejecutar(w, id).hecho;
    if (tipo == "clic" || tipo == "doble" || tipo == "emergente") {
        QTableWidget* g = buscar<QTableWidget>(w, p.value(1));
        const int f = p.value(2).toInt(), c = p.value(3).toInt();
        // An earlier command may have shortened the grid since the list was made, so the cell is
        // checked again.
        if (!g || f >= g->rowCount() || c >= g->columnCount()) return false;
        if (tipo == "doble") {
            // The signal is emitted directly, without mouse events: the connected code runs, but
            // the grid's current cell and selection are not moved by it.
            emit g->cellDoubleClicked(f, c);
            return true;
        }
        // Any menu left over is closed first, so that the one found after the click is the one
        // this click opened.
        cerrarMenus();
        emit g->cellClicked(f, c);
        QMenu* m = menuAbierto();
        if (tipo == "clic") {
            // Each entry becomes a command that holds the cell and the entry's text, because the
            // menu is built by the click and has to be opened again to reach it. `mas` may be null
            // when the caller does not want them.
            if (m && mas)
                for (QAction* a : m->actions())
                    if (!a->isSeparator()) *mas << QString("emergente:%1:%2:%3:%4").arg(p.value(1)).arg(f).arg(c).arg(a->text());
            cerrarMenus();
            return true;
        }
        // For "emergente" the click above has reopened the menu, and the entry is now looked up by
        // its text. No menu, no such entry or a disabled one counts as a command that is gone.
        if (!m) return false;
        QAction* elegida = nullptr;
        for (QAction* a : m->actions())
            if (a->text() == p.value(4)) elegida = a;
        cerrarMenus();
        if (!elegida || !elegida->isEnabled()) return false;
        elegida->trigger();
        return true;
    }
    if (tipo == "elemento") {
        QListWidget* l = buscar<QListWidget>(w, p.value(1));
        const int i = p.value(2).toInt();
        if (!l || i >= l->count()) return false;
        // A real double click also sends the click first, so both signals go out in that order.
        emit l->itemClicked(l->item(i));
        emit l->itemDoubleClicked(l->item(i));
        return true;
    }
    return false;
}

// What a command must not do while the database is held: show a list of the database (it would
// be empty; the command says that the database is in use instead), or ask about changes that a
// window it failed to open never had ("El registro se ha visto modificado...").
void comoUnaCajaModal() { pruebas::cajaModal(); }

QStringList avisos(const QList<plataforma::Peticion>& pedidas) {
    QStringList r;
    // Boxes with more buttons are questions and are left out. The main text is cut to 110
    // characters on a single line so that it fits in a report.
    for (const plataforma::Peticion& p : pedidas)
        if (p.tipo == "mensaje" && p.botones == plataforma::Botones::Aceptar) {
            QString principal;
            plataforma::separarDetalle(p.texto, &principal, nullptr);
            r << p.titulo + ": " + principal.left(110).replace('\n', ' ');
        }
    return r;
}

// Looks at everything asked since the last `reiniciar`, so the answerer must be reset before the
// command under test. An empty result means that none of the three unwanted prompts appeared, the
// third being a demand for mandatory fields.
QStringList trasElAviso(const Contestador& c, const QString& id) {
    QStringList r;
    for (const Peticion& p : c.pedidas) {
        if (p.tipo.startsWith("Preguntar_ListBox_RS"))
            r << id + ": muestra una lista de la base de datos bloqueada: " + p.titulo;
        if (p.texto == registro::kMensajeCambios) r << id + ": pregunta por cambios que no ha habido: " + p.titulo;
        if (p.texto.contains("obligatorios")) r << id + ": pide campos obligatorios: " + p.titulo;
    }
    return r;
}

void anadirEmergentes(QStringList& ordenes, const QString& id, const QStringList& emergentes) {
    // From "en:s:1|clic:g:0:2" the part up to and including the bar, "en:s:1|", is put before each
    // entry. Since `ordenes` grows here, `id` must be a copy and not a reference to one of its
    // elements, and the caller should walk the list by index.
    for (const QString& e : emergentes) ordenes << (id.startsWith("en:") ? id.left(id.indexOf('|') + 1) + e : e);
}

// `cerrando` turns the answer to save questions into No while the windows close. The reset at the
// end also releases a held database and clears `bloquearEn`, so a lock for the next command is
// armed after this call.
void PruebaOrdenes::cerrarVentanas(Contestador& c) {
    c.cerrando = true;
    robustez::cerrarVentanasAbiertas(shell::MDI::existente());
    c.cerrando = false;
    c.reiniciar();
}

Formulario_registro* PruebaOrdenes::abrir(const QString& nombre) {
    auto* w = qobject_cast<Formulario_registro*>(shell::MDI::existente()->abrirVentana(nombre));
    // Calls the window's timer step directly instead of waiting for the timer to fire. The result
    // is null when the name opens nothing or something other than a record window.
    if (w) w->Timer1_Timer();
    QCoreApplication::processEvents();
    return w;
}

const Ventana& PruebaOrdenes::ventanaDeLaFila() {
    QFETCH(int, fila);
    const Ventana& v = ventanas()[fila];
    // Has to run before the window is opened, so that it loads the rows written here.
    if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
    return v;
}

bool PruebaOrdenes::reabrirSiHaceFalta(QPointer<Formulario_registro>& w, const QString& nombre, Contestador& c,
                                       bool& reabrir) {
    // The guarded pointer turns null by itself when a command deletes the window, which is enough
    // to open it again. After a failed opening it stays null, so the next call tries once more.
    if (reabrir || !w) {
        cerrarVentanas(c);
        w = abrir(nombre);
        reabrir = false;
    }
    return w;
}

bool PruebaOrdenes::hacerOrden(QWidget* w, QStringList& ordenes, const QString& id, const QString& orden) {
    QStringList emergentes;
    const bool hecha = ejecutar(w, orden, &emergentes);
    anadirEmergentes(ordenes, id, emergentes);
    // Events come before the last closing of menus, so a menu opened by a delayed event is closed
    // too. The window may be gone after this.
    QCoreApplication::processEvents();
    cerrarMenus();
    return hecha;
}

bool PruebaOrdenes::haCambiado(Formulario_registro* w, const QStringList& antes) {
    // The null test must come first because `foto` dereferences the window. More than one
    // subwindow means the command opened another, as the walk keeps a single one.
    return !w || foto(w) != antes || shell::MDI::existente()->area()->subWindowList().size() > 1;
}

void PruebaOrdenes::filasVentanas(int parte, int partes) {
    QTest::addColumn<int>("fila");
    // With 3 parts, part 2 takes the indexes where i % 3 is 1: 1, 4, 7 and so on. The value stored
    // is the place in the whole table, not in the part.
    for (int i = 0; i < ventanas().size(); ++i)
        if (i % partes == parte - 1) QTest::newRow(qPrintable(ventanas()[i].nombre)) << i;
}

void PruebaOrdenes::initTestCase() {
    entorno_ = std::make_unique<EntornoPrueba>();
    FallosEscritura::instalar();
    // Made once, then copied by `init` for each test function, so what one function writes cannot
    // reach the next.
    base_ = entorno_->crearBaseDatosConDatos("base.mdb");
    QDir().mkpath(entorno_->ruta("informes"));
    for (const QString& f : QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files))
        QVERIFY(QFile::copy(QDir(RESTAURANTE_INFORMES).filePath(f), entorno_->ruta("informes/" + f)));
    prepararProgramaEntero();
}

void PruebaOrdenes::init() {
    shell::MDI::descargar();
    // The counter gives every copy a new name; `QFile::copy` does not overwrite, so a repeated
    // name would fail the check below.
    bd_ = entorno_->ruta(QString("copia%1.mdb").arg(++copia_));
    QVERIFY(QFile::copy(base_, bd_));
    entorno_->apuntarBaseDatos(bd_);
    // The administrator on the database with its users, as after the master log-in (the
    // session begun without users would ask for the log-in now that there are users).
    QVERIFY(arrancarComoAdministrador<Contestador>(bd_));
}

void PruebaOrdenes::cleanup() {
    {
        // Closing the windows can raise prompts, so an answerer lives for just this block and is
        // uninstalled before the main window is unloaded.
        Contestador c;
        cerrarVentanas(c);
    }
    shell::MDI::descargar();
    plataforma::cerrarConexionesLibres();
}

void PruebaOrdenes::cleanupTestCase() { entorno_.reset(); }

}  // namespace recorrido

#include "moc_recorrido_ordenes.cpp"
