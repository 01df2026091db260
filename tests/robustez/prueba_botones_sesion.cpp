// Another program turns the database to WAL mode and commits a user into it while the
// administrator works on it without users: every gesture on every window the main window
// registers asks for the log-in before it reaches the file or asks anything, and the file is back
// in the program's journal mode afterwards. The gestures are those of the commands the window
// declares (plataforma::ordenesDeclaradas: buttons, toolbar keys and their drop-down entries,
// clicks and double clicks on grids and lists, combos, tabs, leaving a box, events such as a
// double click on a label), and every one the test can produce on the window's widgets, on each
// of its tabs, with the entries of the pop-up menus they open: a command reached outside the
// declared ones (a command of the user the window does not declare, or a prompt or a read of the
// file outside the seam) fails. Whether a gesture reached the file is seen by the engine: a thin
// VFS counts every time the database file is opened.
//
// The windows are shared out between the programs built from this file (PARTE of PARTES), so that
// none of them runs much over half a minute on two cores.
#include "arranque_administrador.h"
#include "camino_widget.h"
#include "entorno.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ordenes.h"
#include "prueba_main.h"
#include "shell/inicio_sesion.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <optional>
#include <sqlite3.h>

using namespace plataforma;

namespace {

// ---------------------------------------------------------------------------------------------
// The engine's opens of the database file, counted by a VFS over the default one: its xOpen
// counts and hands every open to the real one, whose methods then serve the file (its WAL
// included) as always.

sqlite3_vfs* vfsReal = nullptr;
sqlite3_vfs vfsEspia;
QByteArray ficheroVigilado;  // the name of the database file (its last path component)
std::atomic<int> aperturas{0};

int abrirEspiado(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida) {
    if (nombre && (flags & SQLITE_OPEN_MAIN_DB) && QByteArray(nombre).endsWith("/" + ficheroVigilado)) ++aperturas;
    return vfsReal->xOpen(vfsReal, nombre, f, flags, salida);
}

void instalarEspia() {
    if (vfsReal) return;
    vfsReal = sqlite3_vfs_find(nullptr);
    vfsEspia = *vfsReal;
    vfsEspia.zName = "espia_aperturas";
    vfsEspia.pNext = nullptr;
    vfsEspia.xOpen = abrirEspiado;
    sqlite3_vfs_register(&vfsEspia, 1);
}

// Another program runs `sql` on the file and lets it go (through the engine's own VFS: the
// spy counts the program's opens only).
void otroPrograma(const QString& ruta, const char* sql) { EntornoPrueba::ejecutarSql(ruta, sql, "unix"); }

// Answers as a user who goes no further: messages accepted ("No" to a question), every prompt
// cancelled, the log-in cancelled as its window's "Cancelar" does. Records what was asked.
class Contestador : public Interlocutor {
public:
    Contestador() { anterior_ = instalarInterlocutor(this); }
    ~Contestador() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        pedidas << p;
        if (p.tipo == "Login") {
            acceso::InicioSesion::cancelar();
            return Respuesta::cancelar();
        }
        if (p.tipo == "mensaje")
            return Respuesta::boton_(p.botones == Botones::Aceptar || p.botones == Botones::AceptarCancelar ? Boton::Aceptar
                                     : p.botones == Botones::ReintentarCancelar                            ? Boton::Cancelar
                                                                                                           : Boton::No);
        return Respuesta::cancelar();
    }
    QList<Peticion> pedidas;

private:
    Interlocutor* anterior_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The gestures of a window: those that reach the commands it declares, and every one the test can
// produce on its widgets (a command reached outside the declared ones shows there).
//
// "accion:<toolbar>|<key>", "entrada:<toolbar>|<key>|<entry>" or "entrada:<button>|<entry>" (a
// drop-down's entry), "boton:<path>", "clic:<view>:<row>:<column>", "doble:<view>:<row>:<column>",
// "marca:<list>:<row>" (an item's tick), "lista:<combo>:<index>" (an entry chosen),
// "solapa:<tabs>:<index>", "salir:<box>" (leaving a box), "doble-clic:<widget>" (a double click
// on the widget itself), "emergente:<gesture>|<entry>" (an entry of the pop-up menu a gesture
// opened). A gesture on a tab not shown carries the tab ("en:<tabs>:<index>|<gesture>"), chosen
// before the other program's change.

using pruebas::camino;

// The outermost commands of the user begun since the last gesture, by the names they were
// declared under (empty: run through the seam without a declaration).
QStringList observadas;

template <class T>
QList<T*> visibles(QWidget* ventana) {
    QList<T*> r;
    for (T* w : ventana->findChildren<T*>())
        if (w->isVisibleTo(ventana) && w->isEnabled()) r << w;
    return r;
}

QString textoAccion(const QAction* a) { return a->objectName().isEmpty() ? a->text() : a->objectName(); }

bool alcanzable(const QAction* a) { return !a->isSeparator() && a->isEnabled() && a->isVisible(); }

// The entries of a drop-down menu, by their names or texts.
QStringList entradas(const QMenu* m, const QString& prefijo) {
    QStringList r;
    for (QAction* e : m->actions())
        if (alcanzable(e) && !e->menu()) r << prefijo + "|" + textoAccion(e);
    return r;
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
    for (int i = 0; i < std::min(l->count(), 2); ++i)
        if (l->item(i)->flags() & Qt::ItemIsUserCheckable) r << QString("marca:%1:%2").arg(camino(l, w)).arg(i);
    return r;
}

// Every gesture the test produces on the widgets the window shows now.
QStringList gestosEncontrados(QWidget* w) {
    QStringList r;
    for (QToolBar* barra : visibles<QToolBar>(w))
        for (QAction* a : barra->actions()) {
            if (!alcanzable(a)) continue;
            const QString id = camino(barra, w) + "|" + textoAccion(a);
            if (a->menu()) r << entradas(a->menu(), "entrada:" + id);
            else r << "accion:" + id;
        }
    for (QAbstractButton* b : visibles<QAbstractButton>(w)) {
        if (qobject_cast<QToolBar*>(b->parentWidget()) || qobject_cast<QTabBar*>(b->parentWidget())) continue;
        auto* t = qobject_cast<QToolButton*>(b);
        if (t && t->menu()) r << entradas(t->menu(), "entrada:" + camino(b, w));
        else r << "boton:" + camino(b, w);
    }
    for (QAbstractItemView* v : visibles<QAbstractItemView>(w)) r << gestosCeldas(v, w, "clic") << gestosCeldas(v, w, "doble");
    for (QListWidget* l : visibles<QListWidget>(w)) r << gestosMarcas(l, w);
    for (QComboBox* b : visibles<QComboBox>(w)) r << gestosCombo(b, w);
    for (QTabWidget* s : visibles<QTabWidget>(w)) r << gestosSolapas(s, w);
    for (QLineEdit* e : visibles<QLineEdit>(w))
        if (!e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget())) r << "salir:" + camino(e, w);
    for (QLabel* l : visibles<QLabel>(w)) r << "doble-clic:" + camino(l, w);
    return r;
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

// The commands the window declares, as gestures. A command whose gesture the test does not know
// is told in `sinGesto` (a failure); one out of reach on the window as opened (hidden, disabled,
// on an empty grid, the head of a drop-down, whose gesture opens it) in `pasadas`, by reason.
QStringList gestosDeclarados(QWidget* w, QStringList& sinGesto, QMap<QString, int>& pasadas) {
    QStringList r;
    const auto pasar = [&](const QString& motivo) { ++pasadas[motivo]; };
    for (const plataforma::OrdenDeclarada& o : plataforma::ordenesDeclaradas(w)) {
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
            QString id;
            for (QToolBar* barra : w->findChildren<QToolBar*>())
                for (QAction* c : barra->actions()) {
                    const QString sitio = camino(barra, w) + "|" + textoAccion(c);
                    if (c == a) id = "accion:" + sitio;
                    else if (c->menu() && c->menu()->actions().contains(a))
                        id = alcanzable(c) ? "entrada:" + sitio + "|" + textoAccion(a) : QString("-");
                }
            for (QToolButton* b : w->findChildren<QToolButton*>())
                if (b->menu() && b->menu()->actions().contains(a)) id = "entrada:" + camino(b, w) + "|" + textoAccion(a);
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
        if (o.evento == QEvent::MouseButtonDblClick) g << "doble-clic:" + camino(x, w);
        else if (o.evento != QEvent::None) conocido = false;
        else if (qobject_cast<QAbstractButton*>(x) && QStringList{"clicked", "pressed", "released", "toggled"}.contains(senal))
            g << "boton:" + camino(x, w);
        else if (auto* v = qobject_cast<QAbstractItemView*>(x)) {
            static const QStringList clic{"clicked", "pressed", "cellClicked", "cellPressed", "itemClicked", "itemPressed"};
            static const QStringList doble{"doubleClicked", "activated", "cellDoubleClicked", "cellActivated",
                                           "itemDoubleClicked", "itemActivated"};
            if (clic.contains(senal)) g << gestosCeldas(v, w, "clic");
            else if (doble.contains(senal)) g << gestosCeldas(v, w, "doble");
            else if (senal == "itemChanged" && qobject_cast<QListWidget*>(v)) g << gestosMarcas(static_cast<QListWidget*>(v), w);
            else conocido = false;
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

// The gestures found on every tab of the window, those of a tab not shown with the tab they need.
QStringList gestosEnSolapas(QWidget* w) {
    QStringList r = gestosEncontrados(w);
    for (QTabWidget* s : visibles<QTabWidget>(w)) {
        const int actual = s->currentIndex();
        for (int i = 0; i < s->count(); ++i) {
            if (i == actual || !s->isTabEnabled(i)) continue;
            s->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString en = QString("en:%1:%2|").arg(camino(s, w)).arg(i);
            for (const QString& id : gestosEncontrados(w))
                if (!r.contains(id)) r << en + id;
        }
        s->setCurrentIndex(actual);
        QCoreApplication::processEvents();
    }
    return r;
}

template <class T>
T* buscar(QWidget* ventana, const QString& ruta) {
    return pruebas::buscarEn<T>(ventana, ruta);
}

QAction* accion(const QList<QAction*>& acciones, const QString& nombre) {
    for (QAction* a : acciones)
        if (!a->isSeparator() && textoAccion(a) == nombre) return a;
    return nullptr;
}

// Chooses the tab a gesture needs and gives the gesture itself; false when the tab is not there.
bool elegirSolapa(QWidget* w, QString& id) {
    if (!id.startsWith("en:")) return true;
    const int barra = int(id.indexOf('|'));
    const QStringList p = id.left(barra).split(':');
    id = id.mid(barra + 1);
    QTabWidget* s = buscar<QTabWidget>(w, p.value(1));
    const int i = p.value(2).toInt();
    if (!s || i >= s->count() || !s->isTabEnabled(i)) return false;
    s->setCurrentIndex(i);
    QCoreApplication::processEvents();
    return true;
}

QMenu* menuAbierto() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void cerrarMenus() {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
}

// A click of the mouse at `p` on `x`, or a double click: the events a real one sends (the
// second press comes with the double click), to the widget's event filters and its own handlers.
void pulsar(QWidget* x, QPoint p, bool doble) {
    const QPointer<QWidget> vivo(x);  // a step may close the window
    using Paso = void (*)(QWidget*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint, int);
    const QList<Paso> pasos = doble ? QList<Paso>{QTest::mousePress, QTest::mouseRelease, QTest::mousePress,
                                                   QTest::mouseDClick, QTest::mouseRelease}
                                    : QList<Paso>{QTest::mousePress, QTest::mouseRelease};
    for (Paso paso : pasos)
        if (vivo) paso(x, Qt::LeftButton, Qt::NoModifier, p, -1);
}

// Produces the gesture `id` on the window; false when it is not there (any more).
bool ejecutar(QWidget* w, const QString& id) {
    const int dosPuntos = int(id.indexOf(':'));
    const QString tipo = id.left(dosPuntos);
    const QString resto = id.mid(dosPuntos + 1);
    if (tipo == "emergente") {
        const int barra = int(resto.lastIndexOf('|'));
        cerrarMenus();
        if (!ejecutar(w, resto.left(barra))) return false;
        QMenu* m = menuAbierto();
        QAction* a = m ? accion(m->actions(), resto.mid(barra + 1)) : nullptr;
        cerrarMenus();
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    if (tipo == "accion" || tipo == "entrada") {
        const QStringList p = resto.split('|');
        QAction* a = nullptr;
        if (auto* barra = buscar<QToolBar>(w, p.value(0))) a = accion(barra->actions(), p.value(1));
        else if (auto* b = buscar<QToolButton>(w, p.value(0)); b && b->menu()) a = accion(b->menu()->actions(), p.value(1));
        if (a && tipo == "entrada" && p.size() > 2) a = a->menu() ? accion(a->menu()->actions(), p.value(2)) : nullptr;
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    if (tipo == "boton") {
        QAbstractButton* b = buscar<QAbstractButton>(w, resto);
        if (!b || !b->isEnabled() || !b->isVisibleTo(w)) return false;
        b->click();
        return true;
    }
    const QStringList p = resto.split(':');
    if (tipo == "clic" || tipo == "doble") {
        QAbstractItemView* v = buscar<QAbstractItemView>(w, p.value(0));
        const QModelIndex i = v && v->model() ? v->model()->index(p.value(1).toInt(), p.value(2).toInt(), v->rootIndex())
                                              : QModelIndex();
        if (!i.isValid()) return false;
        v->scrollTo(i);
        const QRect r = v->visualRect(i);
        if (r.isEmpty() || !v->viewport()->rect().contains(r.center())) return false;
        pulsar(v->viewport(), r.center(), tipo == "doble");
        return true;
    }
    if (tipo == "marca") {
        QListWidget* l = buscar<QListWidget>(w, p.value(0));
        const int i = p.value(1).toInt();
        if (!l || i >= l->count()) return false;
        QListWidgetItem* it = l->item(i);
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    if (tipo == "lista") {
        QComboBox* b = buscar<QComboBox>(w, p.value(0));
        const int i = p.value(1).toInt();
        if (!b || !b->isEnabled() || i >= b->count()) return false;
        b->setCurrentIndex(i);
        emit b->activated(i);
        emit b->textActivated(b->itemText(i));
        return true;
    }
    if (tipo == "solapa") {
        QTabWidget* s = buscar<QTabWidget>(w, p.value(0));
        const int i = p.value(1).toInt();
        if (!s || i >= s->count() || !s->isTabEnabled(i)) return false;
        emit s->tabBar()->tabBarClicked(i);
        s->setCurrentIndex(i);
        return true;
    }
    if (tipo == "salir") {
        QLineEdit* e = buscar<QLineEdit>(w, p.value(0));
        if (!e || !e->isEnabled()) return false;
        emit e->editingFinished();
        return true;
    }
    if (tipo == "doble-clic") {
        QWidget* x = buscar<QWidget>(w, resto);
        if (!x || !x->isVisibleTo(w)) return false;
        pulsar(x, x->rect().center(), true);
        return true;
    }
    return false;
}

// The entries of the pop-up menu a gesture left open, as gestures of their own.
QStringList emergentes(const QString& id) {
    QStringList r;
    if (QMenu* m = menuAbierto())
        for (QAction* a : m->actions())
            if (alcanzable(a) && !a->menu()) {
                const QString en = id.startsWith("en:") ? id.left(id.indexOf('|') + 1) : QString();
                r << en + "emergente:" + id.mid(en.size()) + "|" + textoAccion(a);
            }
    return r;
}

}  // namespace

class PruebaBotonesSesion : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    static shell::MDI* mdi() { return shell::MDI::existente(); }

    void cerrarVentanas() {
        Contestador c;
        for (QMdiSubWindow* s : mdi()->area()->subWindowList()) {
            s->close();
            if (s->widget()) delete s;
        }
        QCoreApplication::processEvents();
    }

    // The administrator's start on the file without users, in the program's journal mode.
    void empezar() {
        cerrarConexionesLibres();
        otroPrograma(bd_, "PRAGMA journal_mode = DELETE; DELETE FROM USUARIOS");
        Contestador c;
        shell::Iniciar_de_nuevo();
    }

    // The window `nombre` opened from the main window and loaded.
    QWidget* abrir(const QString& nombre) {
        Contestador c;
        QWidget* w = mdi()->abrirVentana(nombre);
        // Its first load at once, not 200 ms later.
        if (w)
            for (QTimer* t : w->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
                if (t->isActive() && t->isSingleShot()) {
                    t->stop();
                    QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection);
                }
        QCoreApplication::processEvents();
        return w;
    }

private slots:
    void initTestCase() {
        instalarEspia();
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos("base.mdb");
        ficheroVigilado = QFile::encodeName(QFileInfo(bd_).fileName());
        QDir().mkpath(entorno_->ruta("informes"));
        for (const QString& f : QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files))
            QVERIFY(QFile::copy(QDir(RESTAURANTE_INFORMES).filePath(f), entorno_->ruta("informes/" + f)));
        prepararProgramaEntero();
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
        entorno_->apuntarBaseDatos(bd_);
        {
            Contestador c;
            shell::Main();
        }
        QVERIFY(mdi());
        programa::registrarComandos(mdi());
        mdi()->show();
        establecerObservadorOrdenes([](const QString& declarada) { observadas << declarada; });
    }
    void cleanupTestCase() {
        establecerObservadorOrdenes({});
        cerrarVentanas();
        shell::MDI::descargar();
        cerrarConexionesLibres();
        entorno_.reset();
    }

    void botones_tras_cambio_ajeno_data() {
        QTest::addColumn<QString>("ventana");
        const QStringList todas = shell::MDI::ventanasRegistradas();
        QVERIFY(todas.size() > 20);
        for (int i = 0; i < todas.size(); ++i)
            if (i % PARTES == PARTE - 1) QTest::newRow(qPrintable(todas[i])) << todas[i];
    }

    // Every gesture of the window (those of the commands it declares, and every one found on its
    // widgets, on each tab), on the window as opened, after another program turned the file to
    // WAL mode and committed a user into it: one that reaches the file or asks anything asks for
    // the log-in first (nothing but the session's own message before it) and leaves the file in
    // the program's journal mode; a command of the user it reaches is one the window declares.
    void botones_tras_cambio_ajeno() {
        QFETCH(QString, ventana);
        empezar();
        QPointer<QWidget> w = abrir(ventana);
        QVERIFY2(w, "la ventana no se abre");
        QStringList sinGesto;
        QMap<QString, int> pasadas;
        QStringList gestos;
        {
            Contestador c;
            gestos = gestosDeclarados(w, sinGesto, pasadas);
            const int declarados = int(gestos.size());
            for (const QString& id : gestosEnSolapas(w))
                if (!gestos.contains(id)) gestos << id;
            qInfo("%s: %d gestos de las órdenes declaradas, %d en total", qPrintable(ventana), declarados,
                  int(gestos.size()));
        }
        QVERIFY2(!gestos.isEmpty(), "la ventana no tiene órdenes");
        QStringList fallos;
        for (const QString& o : sinGesto) fallos << "la orden declarada «" + o + "» no tiene un gesto que la prueba sepa hacer";
        int llegan = 0, piden = 0, noEstan = 0;
        bool preparar = true;
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        for (int n = 0; n < gestos.size(); ++n) {
            const QString gesto = gestos[n];
            if (!solo.isEmpty() && !gesto.contains(solo)) continue;
            bool hecho = false;
            std::optional<Contestador> c;
            int abiertas = 0;
            // A gesture not found on the window left by the ones before is tried again on the
            // window opened anew.
            for (int intento = 0; intento < 2 && !hecho; ++intento) {
                if (preparar || intento > 0 || gesto.startsWith("en:")) {
                    empezar();
                    if (intento > 0 || !w || mdi()->area()->subWindowList().size() != 1) {
                        cerrarVentanas();
                        w = abrir(ventana);
                        QVERIFY(w);
                    }
                }
                QString id = gesto;
                {
                    Contestador eleccion;
                    if (!elegirSolapa(w, id)) continue;
                }
                if (preparar || intento > 0 || gesto.startsWith("en:")) {
                    cerrarConexionesLibres();
                    otroPrograma(bd_, "PRAGMA journal_mode = WAL; INSERT INTO USUARIOS (NOMBRE) VALUES ('ANA')");
                    QVERIFY(!enDiarioDelPrograma(bd_));
                }
                aperturas = 0;
                observadas.clear();
                c.emplace();
                hecho = ejecutar(w, id);
                QCoreApplication::processEvents();
                for (const QString& e : emergentes(gesto))
                    if (!gestos.contains(e)) gestos << e;
                cerrarMenus();
                abiertas = aperturas;
                // Nothing happened: the window and the file stay as the next gesture needs them.
                preparar = abiertas > 0 || !c->pedidas.isEmpty() || !observadas.isEmpty();
            }
            if (!hecho) {
                ++noEstan;
                if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR")) qInfo("%s: no está", qPrintable(gesto));
                continue;
            }
            cerrarConexionesLibres();
            const bool enDiario = enDiarioDelPrograma(bd_);
            int inicio = -1;
            for (int i = 0; i < c->pedidas.size() && inicio < 0; ++i)
                if (c->pedidas[i].tipo == "Login") inicio = i;
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                qInfo("%s: %d aperturas, %d preguntas, órdenes «%s», %s", qPrintable(gesto), abiertas,
                      int(c->pedidas.size()), qPrintable(observadas.join("», «")),
                      inicio >= 0 ? "pide iniciar sesión" : "no pide iniciar sesión");
            for (const QString& o : observadas)
                if (o.isEmpty()) fallos << gesto + ": llega a una orden que la ventana no declara";
            if (abiertas > 0) ++llegan;
            if (abiertas == 0 && c->pedidas.isEmpty()) continue;
            if (inicio < 0) {
                fallos << gesto + (abiertas > 0 ? ": llega al fichero sin pedir el inicio de sesión"
                                                : ": pregunta «" + c->pedidas[0].titulo + "» (" + c->pedidas[0].tipo +
                                                      ") sin pedir el inicio de sesión");
            } else {
                ++piden;
                for (int i = 0; i < inicio; ++i)
                    if (c->pedidas[i].tipo != "mensaje" || c->pedidas[i].titulo != "Inicio de sesión")
                        fallos << gesto + ": antes del inicio de sesión pregunta «" + c->pedidas[i].titulo + "» (" +
                                      c->pedidas[i].tipo + ")";
            }
            if (abiertas > 0 && !enDiario) fallos << gesto + ": deja el fichero en modo WAL";
        }
        QStringList motivos;
        for (auto it = pasadas.cbegin(); it != pasadas.cend(); ++it) motivos << QString("%1 %2").arg(it.value()).arg(it.key());
        qInfo("%s: %d gestos, %d llegan al fichero, %d piden antes iniciar sesión, %d no están al repetirlos; "
              "órdenes declaradas fuera de alcance: %s",
              qPrintable(ventana), int(gestos.size()), llegan, piden, noEstan,
              motivos.isEmpty() ? "ninguna" : qPrintable(motivos.join(", ")));
        for (const QString& f : fallos) qWarning("%s", qPrintable(ventana + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " gestos fallan (arriba)"));
        QVERIFY2(llegan > 0, "ninguna orden de la ventana llega al fichero");
    }
};

PRUEBA_MAIN(PruebaBotonesSesion)
#include "prueba_botones_sesion.moc"
