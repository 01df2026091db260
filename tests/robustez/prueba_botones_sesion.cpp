// Another program turns the database to WAL mode and commits a user into it while the
// administrator works on it without users: every command of every window the main window
// registers (its buttons, the toolbar keys and the entries of their drop-down menus, the double
// clicks on its grids), found on the window itself, asks for the log-in before it reaches the
// file, and the file is back in the program's journal mode afterwards. Whether a command reached
// the file is seen by the engine: a thin VFS counts every time the database file is opened.
//
// The windows are shared out between the programs built from this file (PARTE of PARTES), so that
// none of them runs much over half a minute on two cores.
#include "arranque_administrador.h"
#include "camino_widget.h"
#include "entorno.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "prueba_main.h"
#include "shell/inicio_sesion.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <atomic>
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
// The commands found on a window.

using pruebas::camino;

template <class T>
QList<T*> visibles(QWidget* ventana) {
    QList<T*> r;
    for (T* w : ventana->findChildren<T*>())
        if (w->isVisibleTo(ventana) && w->isEnabled()) r << w;
    return r;
}

QString textoAccion(const QAction* a) { return a->objectName().isEmpty() ? a->text() : a->objectName(); }

// The entries of a drop-down menu, by their names or texts.
QStringList entradas(const QMenu* m, const QString& prefijo) {
    QStringList r;
    for (QAction* e : m->actions())
        if (!e->isSeparator() && e->isEnabled() && !e->menu()) r << prefijo + "|" + textoAccion(e);
    return r;
}

// Every command of the window: "accion:<toolbar>|<key>", "entrada:<toolbar or button>|<key>|<entry>",
// "boton:<path>", "doble:<grid>:<row>:<column>".
QStringList ordenesDe(QWidget* w) {
    QStringList r;
    for (QToolBar* barra : visibles<QToolBar>(w))
        for (QAction* a : barra->actions()) {
            if (a->isSeparator() || !a->isEnabled() || !a->isVisible()) continue;
            const QString id = camino(barra, w) + "|" + textoAccion(a);
            if (a->menu()) r << entradas(a->menu(), "entrada:" + id);
            else r << "accion:" + id;
        }
    for (QAbstractButton* b : visibles<QAbstractButton>(w)) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) continue;  // ticks of the data
        if (qobject_cast<QToolBar*>(b->parentWidget()) || qobject_cast<QTabBar*>(b->parentWidget())) continue;
        auto* t = qobject_cast<QToolButton*>(b);
        if (t && t->menu()) r << entradas(t->menu(), "entrada:" + camino(b, w));
        else r << "boton:" + camino(b, w);
    }
    for (QTableWidget* g : visibles<QTableWidget>(w))
        for (int f = 0; f < std::min(g->rowCount(), 3); ++f)
            for (int c = 0; c < g->columnCount(); ++c)
                if (!g->isColumnHidden(c) && !g->isRowHidden(f)) r << QString("doble:%1:%2:%3").arg(camino(g, w)).arg(f).arg(c);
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

// Runs the command `id` on the window; false when it is not there (any more).
bool ejecutar(QWidget* w, const QString& id) {
    const int dosPuntos = int(id.indexOf(':'));
    const QString tipo = id.left(dosPuntos);
    const QString resto = id.mid(dosPuntos + 1);
    if (tipo == "accion" || tipo == "entrada") {
        const QStringList p = resto.split('|');
        QAction* a = nullptr;
        if (auto* barra = buscar<QToolBar>(w, p.value(0))) a = accion(barra->actions(), p.value(1));
        else if (auto* b = buscar<QToolButton>(w, p.value(0)); b && b->menu()) a = accion(b->menu()->actions(), p.value(1));
        if (a && tipo == "entrada") a = a->menu() ? accion(a->menu()->actions(), p.value(2)) : nullptr;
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
    if (tipo == "doble") {
        const QStringList p = resto.split(':');
        QTableWidget* g = buscar<QTableWidget>(w, p.value(0));
        const int f = p.value(1).toInt(), c = p.value(2).toInt();
        if (!g || f >= g->rowCount() || c >= g->columnCount()) return false;
        g->setCurrentCell(f, c);
        emit g->cellDoubleClicked(f, c);
        return true;
    }
    return false;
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
    }
    void cleanupTestCase() {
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

    // Each command of the window, on the window as opened (opened again after a command that
    // changed what it shows), after another program turned the file to WAL mode and committed
    // a user into it: a command that reaches the file asks for the log-in first (nothing but the
    // session's own message before it) and leaves the file in the program's journal mode.
    void botones_tras_cambio_ajeno() {
        QFETCH(QString, ventana);
        empezar();
        QPointer<QWidget> w = abrir(ventana);
        QVERIFY2(w, "la ventana no se abre");
        const QStringList ordenes = ordenesDe(w);
        QVERIFY2(!ordenes.isEmpty(), "la ventana no tiene órdenes");
        QStringList fallos;
        int llegan = 0, piden = 0;
        bool reabrir = false;
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        for (const QString& id : ordenes) {
            if (!solo.isEmpty() && !id.contains(solo)) continue;
            empezar();
            if (reabrir || !w || mdi()->area()->subWindowList().size() != 1) {
                cerrarVentanas();
                w = abrir(ventana);
                QVERIFY(w);
                reabrir = false;
            }
            cerrarConexionesLibres();
            otroPrograma(bd_, "PRAGMA journal_mode = WAL; INSERT INTO USUARIOS (NOMBRE) VALUES ('ANA')");
            QVERIFY(!enDiarioDelPrograma(bd_));
            aperturas = 0;
            Contestador c;
            const bool hecha = ejecutar(w, id);
            QCoreApplication::processEvents();
            while (QWidget* p = QApplication::activePopupWidget()) p->close();
            const int abiertas = aperturas;
            cerrarConexionesLibres();
            const bool enDiario = enDiarioDelPrograma(bd_);
            int inicio = -1;
            for (int i = 0; i < c.pedidas.size() && inicio < 0; ++i)
                if (c.pedidas[i].tipo == "Login") inicio = i;
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                qInfo("%s: %s, %d aperturas, %s", qPrintable(id), hecha ? "hecha" : "no está", abiertas,
                      inicio >= 0 ? "pide iniciar sesión" : "no pide iniciar sesión");
            if (!hecha) continue;
            if (inicio < 0) reabrir = true;  // it ran: it may have changed the window
            if (abiertas == 0) continue;
            ++llegan;
            if (inicio < 0) {
                fallos << id + ": llega al fichero sin pedir el inicio de sesión";
            } else {
                ++piden;
                for (int i = 0; i < inicio; ++i)
                    if (c.pedidas[i].tipo != "mensaje" || c.pedidas[i].titulo != "Inicio de sesión")
                        fallos << id + ": antes del inicio de sesión pregunta «" + c.pedidas[i].titulo + "» (" +
                                      c.pedidas[i].tipo + ")";
            }
            if (!enDiario) fallos << id + ": deja el fichero en modo WAL";
        }
        qInfo("%s: %d órdenes, %d llegan al fichero, %d piden antes iniciar sesión", qPrintable(ventana),
              int(ordenes.size()), llegan, piden);
        for (const QString& f : fallos) qWarning("%s", qPrintable(ventana + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " órdenes fallan (arriba)"));
        QVERIFY2(llegan > 0, "ninguna orden de la ventana llega al fichero");
    }
};

PRUEBA_MAIN(PruebaBotonesSesion)
#include "prueba_botones_sesion.moc"
