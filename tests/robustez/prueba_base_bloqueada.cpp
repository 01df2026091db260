// Another program holds the database locked: every command of every record window, reached as
// the user reaches it (toolbar keys and their drop-down entries, the card's buttons, clicks and
// double clicks on the grids, the pop-up menus they open, the lists, the tabs, leaving a box),
// either runs without the database, or tells the user in Spanish that the database is in use
// and leaves the window showing what it showed before. Nothing ends the program.
//
// The windows are a table: a window is one more row (its registry name, the rows it needs in
// the test data, and the commands it has beyond the ones found on it).
#include "sesion/perfil.h"
#include "arranque_administrador.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"
#include "ventanas_registro.h"
#include "vfs_fallos.h"
#include "yield_tests/test_rendimiento.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace plataforma;
using robustez::FallosEscritura;
using registro::Formulario_registro;

namespace {

// One record window of the table.
struct Ventana {
    QString nombre;       // its name in the main window's registry
    QString preparacion;  // SQL run on the test data before the window opens
};

// Every record window.
const QList<Ventana>& ventanas() {
    static const QList<Ventana> k{
        {"Productos", {}},
        {"Menus", {}},
        {"Cartas", {}},
        {"Menus_banquetes", {}},
        {"Fichas_de_Produccion", {}},
        {"Recetas_Base", {}},
        {"Fichas_de_Produccion_banquetes", {}},
        {"Test_rendimiento", "DELETE FROM Test_rendimiento WHERE Id = 2"},
        {"Proveedores", {}},
        {"Clientes", {}},
        {"vinos", {}},
        {"Bodega", {}},
        {"Glosario", {}},
        {"Tes_e_infusiones", {}},
        {"Usuarios", {}},
        {"Control_raciones", {}},
        {"Control_cubiertos", {}},
    };
    return k;
}

const QString kEnUso = "está en uso por otro programa";

QByteArray leerFichero(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another program holding the database: an exclusive transaction on a connection of its own,
// while the program waits only 20 ms for a lock.
class Bloqueo {
public:
    explicit Bloqueo(const QString& ruta) {
        cerrarConexionesLibres();
        if (sqlite3_open(QFile::encodeName(ruta).constData(), &h_) != SQLITE_OK ||
            sqlite3_exec(h_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            soltar();
        establecerEsperaBloqueo(20);
    }
    ~Bloqueo() {
        soltar();
        establecerEsperaBloqueo(5000);
    }
    bool activo() const { return h_ != nullptr; }

private:
    void soltar() {
        if (!h_) return;
        sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h_);
        h_ = nullptr;
    }
    sqlite3* h_ = nullptr;
};

// Answers every prompt as a user going ahead would: Yes and Accept, the first item of a list,
// a date, a text; cancels file dialogs and anything it does not know. Records what was asked.
class Contestador : public Interlocutor {
public:
    Contestador() { anterior_ = instalarInterlocutor(this); }
    ~Contestador() override { instalarInterlocutor(anterior_); }
    void reiniciar() {
        pedidas.clear();
        bloqueo.reset();
        bloquearEn = 0;
    }
    bool cerrando = false;  // closing windows between commands: changes are not saved
    // Another program takes the database `rutaBloqueo` once prompt number `bloquearEn` (from 1)
    // has been answered, and holds it until `bloqueo` is reset.
    int bloquearEn = 0;
    QString rutaBloqueo;
    std::optional<Bloqueo> bloqueo;
    // The answer to the lists of the database, when not the usual one.
    QString eleccion;
    // Text prompts answered with 10 000 characters, cut where the prompt stops typing (its
    // length; none when it has none), as the dialog library and the input box do.
    bool largos = false;

    Respuesta atender(const Peticion& p) override {
        pedidas << p;
        if (bloquearEn > 0 && pedidas.size() == bloquearEn && !bloqueo) {
            bloqueo.emplace(rutaBloqueo);
            FallosEscritura::reiniciarBloqueos();
        }
        if (pedidas.size() > 40) return Respuesta::cancelar();  // a command that asks without end
        if (p.tipo == "mensaje") {
            switch (p.botones) {
            case Botones::Aceptar:
            case Botones::AceptarCancelar: return Respuesta::boton_(Boton::Aceptar);
            case Botones::SiNo: return Respuesta::boton_(cerrando ? Boton::No : Boton::Si);
            case Botones::SiNoCancelar: return Respuesta::boton_(cerrando ? Boton::No : Boton::Si);
            case Botones::ReintentarCancelar: return Respuesta::boton_(Boton::Cancelar);
            }
        }
        if (p.tipo == "Preguntar_Fecha") return Respuesta::texto_(QDate::currentDate().toString("dd/MM/yyyy"));
        if (p.tipo == "Preguntar_Importe") return Respuesta::texto_("1");
        if ((p.tipo == "Preguntar_Texto" || p.tipo == "InputBox") && largos) {
            const int longitud = p.datos.value(p.tipo == "InputBox" ? "longitud" : "Longitud").toInt();
            const QString largo(10000, QChar(u'ñ'));
            return Respuesta::texto_(longitud > 0 ? largo.left(longitud) : largo);
        }
        if (p.tipo == "Preguntar_Texto" || p.tipo == "InputBox") return Respuesta::texto_("Prueba");
        if (p.tipo == "Preguntar_Password") return Respuesta::texto_("");
        if (p.tipo.startsWith("Preguntar_ListBox_RS")) return Respuesta::texto_(eleccion.isEmpty() ? QString("a") : eleccion);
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
    QList<Peticion> mensajes() const {
        QList<Peticion> m;
        for (const Peticion& p : pedidas)
            if (p.tipo == "mensaje") m << p;
        return m;
    }

    QList<Peticion> pedidas;

private:
    Interlocutor* anterior_ = nullptr;
};

// A widget's place in its window: the names of its named ancestors and its own name, or, for
// a widget without a name, its class and its place among the unnamed widgets of that class.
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

template <class T>
QList<T*> hijos(QWidget* ventana) {
    QList<T*> r;
    for (T* w : ventana->findChildren<T*>())
        if (w->isVisibleTo(ventana)) r << w;
    return r;
}

template <class T>
T* buscar(QWidget* ventana, const QString& ruta) {
    for (T* w : ventana->findChildren<T*>())
        if (camino(w, ventana) == ruta) return w;
    return nullptr;
}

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
    for (QWidget* c : w->findChildren<QWidget*>()) {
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
                    celdas << (it ? it->text() + (it->flags() & Qt::ItemIsUserCheckable
                                                      ? QString("(%1)").arg(int(it->checkState()))
                                                      : QString())
                                  : QString("-"));
                }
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
            r << QString("%1=%2 %3").arg(n, e->text()).arg(e->pixmap().isNull() ? "" : "imagen");
        }
    }
    return r;
}

QString diferencias(const QStringList& a, const QStringList& b) {
    QStringList d;
    for (int i = 0; i < std::max(a.size(), b.size()) && d.size() < 12; ++i) {
        if (a.value(i) == b.value(i)) continue;
        d << "    antes:   " + a.value(i).left(160) << "    después: " + b.value(i).left(160);
    }
    return d.join('\n');
}

// The commands found on a window, by name. A command that opens a pop-up menu adds the menu's
// entries when it runs.
QStringList ordenesDe(Formulario_registro* w) {
    QStringList r;
    for (QAction* a : w->Toolbar1()->actions()) {
        if (a->objectName().isEmpty() || !a->isEnabled()) continue;
        if (a->menu()) {
            for (QAction* e : a->menu()->actions())
                if (!e->objectName().isEmpty()) r << "menu:" + e->objectName();
        } else {
            r << "barra:" + a->objectName();
        }
    }
    const QList<QWidget*> campos = w->camposDatos();
    for (QAbstractButton* b : hijos<QAbstractButton>(w)) {
        if (qobject_cast<QToolBar*>(b->parentWidget()) || !b->isEnabled()) continue;
        if (qobject_cast<QCheckBox*>(b) && campos.contains(b)) continue;  // a tick of the record
        if (b->parentWidget() && qobject_cast<QTabBar*>(b->parentWidget())) continue;
        r << "boton:" + camino(b, w);
    }
    for (QTableWidget* g : hijos<QTableWidget>(w)) {
        const QString n = camino(g, w);
        for (int f = 0; f < std::min(g->rowCount(), 3); ++f)
            for (int c = 0; c < g->columnCount(); ++c) {
                if (g->isColumnHidden(c) || g->isRowHidden(f)) continue;
                r << QString("clic:%1:%2:%3").arg(n).arg(f).arg(c) << QString("doble:%1:%2:%3").arg(n).arg(f).arg(c);
            }
    }
    for (QComboBox* b : hijos<QComboBox>(w)) {
        if (!b->isEnabled() || b->count() == 0) continue;
        r << QString("lista:%1:%2").arg(camino(b, w)).arg(b->currentIndex() < 0 ? 0 : b->currentIndex());
        if (b->count() > 1) r << QString("lista:%1:%2").arg(camino(b, w)).arg((std::max(0, b->currentIndex()) + 1) % b->count());
    }
    for (QTabWidget* s : hijos<QTabWidget>(w))
        for (int i = 0; i < s->count(); ++i)
            if (s->isTabEnabled(i)) r << QString("solapa:%1:%2").arg(camino(s, w)).arg(i);
    for (QLineEdit* e : hijos<QLineEdit>(w)) {
        if (!e->isEnabled() || e->isReadOnly() || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        r << "salir:" + camino(e, w);
    }
    for (QListWidget* l : hijos<QListWidget>(w))
        for (int i = 0; i < std::min(l->count(), 2); ++i) r << QString("elemento:%1:%2").arg(camino(l, w)).arg(i);
    return r;
}

// The commands of every tab of the window: those on a tab not shown carry the tab they need
// ("en:<tabs>:<i>|<command>"), which is chosen before the command runs.
QStringList ordenesConSolapas(Formulario_registro* w) {
    QStringList r = ordenesDe(w);
    for (QTabWidget* s : hijos<QTabWidget>(w)) {
        const int actual = s->currentIndex();
        for (int i = 0; i < s->count(); ++i) {
            if (i == actual || !s->isTabEnabled(i)) continue;
            s->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString& id : ordenesDe(w)) {
                const QString conSolapa = QString("en:%1:%2|%3").arg(camino(s, w)).arg(i).arg(id);
                if (!r.contains(id) && !r.contains(conSolapa)) r << conSolapa;
            }
        }
        s->setCurrentIndex(actual);
        QCoreApplication::processEvents();
    }
    return r;
}

// Chooses the tab a command needs (outside the lock) and gives the command itself.
QString elegirSolapa(Formulario_registro* w, const QString& id) {
    if (!id.startsWith("en:")) return id;
    const int barra = int(id.indexOf('|'));
    const QStringList p = id.left(barra).split(':');
    if (QTabWidget* s = buscar<QTabWidget>(w, p.value(1))) {
        s->setCurrentIndex(p.value(2).toInt());
        QCoreApplication::processEvents();
    }
    return id.mid(barra + 1);
}

QMenu* menuAbierto() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void cerrarMenus() {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
}

// Runs the command `id` on the window; pop-up entries it opens are added to `mas`. False when
// the command is not there (any more) on this window.
bool ejecutar(Formulario_registro* w, const QString& id, QStringList* mas) {
    const QStringList p = id.split(':');
    const QString tipo = p.value(0);
    if (tipo == "barra") {
        QAction* a = w->boton(p.value(1));
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    if (tipo == "menu") {
        QAction* a = w->entradaMenu(p.value(1));
        if (!a) return false;
        a->trigger();
        return true;
    }
    if (tipo == "boton") {
        QAbstractButton* b = buscar<QAbstractButton>(w, p.value(1));
        if (!b || !b->isEnabled() || !b->isVisibleTo(w)) return false;
        b->click();
        return true;
    }
    if (tipo == "clic" || tipo == "doble" || tipo == "emergente") {
        QTableWidget* g = buscar<QTableWidget>(w, p.value(1));
        const int f = p.value(2).toInt(), c = p.value(3).toInt();
        if (!g || f >= g->rowCount() || c >= g->columnCount()) return false;
        if (tipo == "doble") {
            emit g->cellDoubleClicked(f, c);
            return true;
        }
        cerrarMenus();
        emit g->cellClicked(f, c);
        QMenu* m = menuAbierto();
        if (tipo == "clic") {
            if (m && mas)
                for (QAction* a : m->actions())
                    if (!a->isSeparator()) *mas << QString("emergente:%1:%2:%3:%4").arg(p.value(1)).arg(f).arg(c).arg(a->text());
            cerrarMenus();
            return true;
        }
        if (!m) return false;
        QAction* elegida = nullptr;
        for (QAction* a : m->actions())
            if (a->text() == p.value(4)) elegida = a;
        cerrarMenus();
        if (!elegida || !elegida->isEnabled()) return false;
        elegida->trigger();
        return true;
    }
    if (tipo == "lista") {
        QComboBox* b = buscar<QComboBox>(w, p.value(1));
        const int i = p.value(2).toInt();
        if (!b || !b->isEnabled() || i >= b->count()) return false;
        b->setCurrentIndex(i);
        emit b->activated(i);
        return true;
    }
    if (tipo == "solapa") {
        QTabWidget* s = buscar<QTabWidget>(w, p.value(1));
        const int i = p.value(2).toInt();
        if (!s || i >= s->count()) return false;
        emit s->tabBar()->tabBarClicked(i);
        s->setCurrentIndex(i);
        return true;
    }
    if (tipo == "salir") {
        QLineEdit* e = buscar<QLineEdit>(w, p.value(1));
        if (!e || !e->isEnabled()) return false;
        emit e->editingFinished();
        return true;
    }
    if (tipo == "elemento") {
        QListWidget* l = buscar<QListWidget>(w, p.value(1));
        const int i = p.value(2).toInt();
        if (!l || i >= l->count()) return false;
        emit l->itemClicked(l->item(i));
        emit l->itemDoubleClicked(l->item(i));
        return true;
    }
    return false;
}

// What a command must not do while the database is held: show a list of the database (it would
// be empty; the command says that the database is in use instead), or ask about changes that a
// window it failed to open never had ("El registro se ha visto modificado...").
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

}  // namespace

class PruebaBaseBloqueada : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString base_;
    QString bd_;
    int copia_ = 0;

    void cerrarVentanas(Contestador& c) {
        c.cerrando = true;
        shell::MDI* mdi = shell::MDI::existente();
        for (QMdiSubWindow* s : mdi->area()->subWindowList()) {
            s->close();
            if (s->widget()) delete s;
        }
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != mdi && t->isVisible() && !qobject_cast<QMenu*>(t)) t->close();
        QCoreApplication::processEvents();
        c.cerrando = false;
        c.reiniciar();
    }

    Formulario_registro* abrir(const QString& nombre) {
        auto* w = qobject_cast<Formulario_registro*>(shell::MDI::existente()->abrirVentana(nombre));
        if (w) w->Timer1_Timer();
        QCoreApplication::processEvents();
        return w;
    }

private slots:
    void initTestCase() {
        entorno_ = std::make_unique<EntornoPrueba>();
        FallosEscritura::instalar();
        base_ = entorno_->crearBaseDatosConDatos("base.mdb");
        // The program's report definitions: the prints reach the database.
        QDir().mkpath(entorno_->ruta("informes"));
        for (const QString& f : QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files))
            QVERIFY(QFile::copy(QDir(RESTAURANTE_INFORMES).filePath(f), entorno_->ruta("informes/" + f)));

        prepararProgramaEntero();
    }
    void init() {
        shell::MDI::descargar();
        bd_ = entorno_->ruta(QString("copia%1.mdb").arg(++copia_));
        QVERIFY(QFile::copy(base_, bd_));
        entorno_->apuntarBaseDatos(bd_);
        // The administrator on the database with its users, as after the master log-in (the
        // session begun without users would ask for the log-in now that there are users).
        QVERIFY(arrancarComoAdministrador<Contestador>(bd_));
    }
    void cleanup() {
        {
            Contestador c;
            cerrarVentanas(c);
        }
        shell::MDI::descargar();
        cerrarConexionesLibres();
    }
    void cleanupTestCase() { entorno_.reset(); }

    void cada_orden_de_la_ventana_data() {
        QTest::addColumn<int>("fila");
        for (int i = 0; i < ventanas().size(); ++i) QTest::newRow(qPrintable(ventanas()[i].nombre)) << i;
    }

    void cada_orden_de_la_ventana() {
        QFETCH(int, fila);
        const Ventana& v = ventanas()[fila];
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        Contestador c;
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY2(w, "la ventana no se abre");
        QVERIFY2(c.mensajes().isEmpty(), qPrintable(c.mensajes().value(0).texto));
        QStringList ordenes = ordenesConSolapas(w);
        QVERIFY(ordenes.size() > 5);
        if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR")) qInfo("%s", qPrintable(ordenes.join('\n')));
        int conBase = 0, sinBase = 0, reaperturas = 0;
        QStringList fallos;
        bool reabrir = false;
        // RESTAURANTE_ORDEN runs only the commands whose name holds that text (to look at one).
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            if (!solo.isEmpty() && !id.contains(solo)) continue;
            if (reabrir || !w) {
                cerrarVentanas(c);
                w = abrir(v.nombre);
                QVERIFY(w);
                ++reaperturas;
                reabrir = false;
            }
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            const QStringList antes = foto(w);
            QString escapado;
            bool tocada = false;
            bool hecha = false;
            {
                Bloqueo b(bd_);
                QVERIFY(b.activo());
                FallosEscritura::reiniciarBloqueos();
                try {
                    QStringList emergentes;
                    hecha = ejecutar(w, orden, &emergentes);
                    // The entries of a pop-up menu the command opened, on the same tab.
                    for (const QString& e : emergentes)
                        ordenes << (id.startsWith("en:") ? id.left(id.indexOf('|') + 1) + e : e);
                    QCoreApplication::processEvents();
                } catch (const std::exception& e) {
                    escapado = QString::fromUtf8(e.what());
                } catch (...) {
                    escapado = "?";
                }
                tocada = FallosEscritura::bloqueosRechazados() > 0;
            }
            cerrarMenus();
            if (!escapado.isEmpty()) fallos << id + ": se ha escapado un error: " + escapado;
            if (!hecha) {
                if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR")) qInfo("no hecha: %s", qPrintable(id));
                continue;
            }
            const QStringList despues = w ? foto(w) : QStringList{"cerrada"};
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR")) {
                qInfo("hecha: %s (%s)", qPrintable(id), tocada ? "con la base" : "sin ella");
                for (const Peticion& m : c.pedidas) qInfo("    %s: %s: %s", qPrintable(m.tipo), qPrintable(m.titulo), qPrintable(m.texto.left(150)));
            }
            if (tocada) {
                ++conBase;
                bool avisada = false;
                for (const Peticion& m : c.mensajes()) {
                    if (m.texto.contains(kEnUso)) avisada = true;
                    // The engine's words ("database is locked ...") only in the details.
                    if (contieneTextoBiblioteca(m.texto)) fallos << id + ": texto del motor a la vista: " + m.texto;
                }
                QStringList vistos;
                for (const Peticion& m : c.pedidas) vistos << "    " + m.tipo + ": " + m.titulo + ": " + m.texto.left(150);
                if (!avisada) fallos << id + ": no dice que la base de datos está en uso; pedidas:\n" + vistos.join('\n');
                if (antes != despues) fallos << id + ": la ventana ha cambiado:\n" + diferencias(antes, despues);
                fallos += trasElAviso(c, id);
            } else {
                ++sinBase;
            }
            // Another window opened by the command, a changed card: the next command starts afresh.
            if (antes != despues || shell::MDI::existente()->area()->subWindowList().size() > 1) reabrir = true;
        }
        qInfo("%s: %d órdenes con la base de datos, %d sin ella, %d reaperturas", qPrintable(v.nombre), conBase, sinBase,
              reaperturas);
        for (const QString& f : fallos) qWarning("%s", qPrintable(v.nombre + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " órdenes fallan (arriba)"));
        QVERIFY(conBase > 0);
    }

    // The file behind the database in use changes under every record window, after an
    // administrator's start on it without users: another copy restores a backup with users over
    // it, the link the settings name is pointed at such a file, or another program commits users
    // into it leaving its size and modification time as they were. No command of the window, its
    // close answered "Sí" to saving the changes included, writes into the file before a log-in on
    // it, and the log-in is asked.
    void escritura_tras_sustitucion_data() {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("suceso");
        for (const char* suceso : {"otra copia", "enlace", "usuarios"})
            for (int i = 0; i < ventanas().size(); ++i)
                QTest::newRow(qPrintable(ventanas()[i].nombre + ": " + suceso)) << i << QString(suceso);
    }

    void escritura_tras_sustitucion() {
        QFETCH(int, fila);
        QFETCH(QString, suceso);
        const Ventana& v = ventanas()[fila];
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        // The file that comes in (the same data, with users) and the one the session begins on.
        const QString conUsuarios = entorno_->ruta(QString("con_usuarios%1.mdb").arg(copia_));
        QVERIFY(QFile::copy(bd_, conUsuarios));
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
        const QString sinUsuarios = entorno_->ruta(QString("sin_usuarios%1.mdb").arg(copia_));
        QVERIFY(QFile::copy(bd_, sinUsuarios));
        const QString entrante = entorno_->ruta(QString("entrante%1.mdb").arg(copia_));
        QString enUso = bd_;
        if (suceso == "enlace") {
            enUso = entorno_->ruta(QString("enlace%1.mdb").arg(copia_));
            QVERIFY(QFile::link(bd_, enUso));
            entorno_->apuntarBaseDatos(enUso);
            shell::Ruta_base_datos = enUso;
        }
        auto empezar = [&] {  // the administrator's start on the file without users
            shell::Ruta_base_datos = enUso;
            acceso::Usuario_actual.clear();
            acceso::abrirSesion(enUso, true, true);
            todosLosDerechos();
        };
        QByteArray trasSuceso;
        auto sustituir = [&] {
            cerrarConexionesLibres();
            if (suceso == "otra copia") {
                QFile::remove(entrante);
                QVERIFY(QFile::copy(conUsuarios, entrante));
                QCOMPARE(::rename(QFile::encodeName(entrante).constData(), QFile::encodeName(bd_).constData()), 0);
            } else if (suceso == "enlace") {
                QFile::remove(entrante);
                QVERIFY(QFile::copy(conUsuarios, entrante));
                QVERIFY(QFile::remove(enUso));
                QVERIFY(QFile::link(entrante, enUso));
            } else {
                struct stat antes {};
                QCOMPARE(::stat(QFile::encodeName(bd_).constData(), &antes), 0);
                EntornoPrueba::ejecutarSql(bd_, "ATTACH DATABASE '" + conUsuarios +
                                                    "' AS r; INSERT INTO USUARIOS SELECT * FROM r.USUARIOS; DETACH DATABASE r;");
                const timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
                QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(bd_).constData(), tiempos, 0), 0);
                struct stat despues {};
                QCOMPARE(::stat(QFile::encodeName(bd_).constData(), &despues), 0);
                QCOMPARE(despues.st_size, antes.st_size);
            }
            trasSuceso = leerFichero(enUso);
        };
        auto deshacer = [&] {
            cerrarConexionesLibres();
            if (suceso == "otra copia") {
                QFile::remove(entrante);
                QVERIFY(QFile::copy(sinUsuarios, entrante));
                QCOMPARE(::rename(QFile::encodeName(entrante).constData(), QFile::encodeName(bd_).constData()), 0);
            } else if (suceso == "enlace") {
                QVERIFY(QFile::remove(enUso));
                QVERIFY(QFile::link(bd_, enUso));
            } else {
                EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
            }
            empezar();
        };

        Contestador c;
        empezar();
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY2(w, "la ventana no se abre");
        QStringList ordenes = ordenesConSolapas(w);
        QStringList fallos;
        int rechazadas = 0;
        int cierresGuardados = 0;
        bool reabrir = false;
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        // Every command found on the window, then its close with the record changed.
        for (int i = 0; i <= ordenes.size(); ++i) {
            const bool cerrar = i == ordenes.size();
            const QString id = cerrar ? QString("cerrar con «Sí»") : ordenes[i];
            if (!solo.isEmpty() && !id.contains(solo)) continue;
            if (reabrir || !w || cerrar) {
                cerrarVentanas(c);
                w = abrir(v.nombre);
                QVERIFY(w);
                reabrir = false;
            }
            QString orden;
            if (cerrar) {
                // A change on the screen that any save accepts: the first box of the record that
                // can be typed into and holds a text, emptied and typed again (a window without
                // records, a name in its first box).
                QLineEdit* caja = nullptr;
                QLineEdit* vacia = nullptr;
                for (QWidget* campo : w->camposDatos()) {
                    auto* e = qobject_cast<QLineEdit*>(campo);
                    if (!e || !e->isEnabled() || e->isReadOnly() || !e->isVisibleTo(w)) continue;
                    if (!caja && !e->text().isEmpty()) caja = e;
                    if (!vacia && e->text().isEmpty()) vacia = e;
                }
                QVERIFY2(caja || vacia, "ninguna caja del registro");
                const QString texto = caja ? caja->text() : QString("PRUEBA");
                if (!caja) caja = vacia;
                caja->clear();
                caja->setText(texto);
                QVERIFY(w->Registro_modificado());
            } else {
                orden = elegirSolapa(w, id);
            }
            c.reiniciar();
            const QStringList antes = foto(w);
            sustituir();
            if (QTest::currentTestFailed()) return;
            QString escapado;
            try {
                if (cerrar) {
                    w->parentWidget()->close();
                } else {
                    QStringList emergentes;
                    ejecutar(w, orden, &emergentes);
                    for (const QString& e : emergentes)
                        ordenes << (id.startsWith("en:") ? id.left(id.indexOf('|') + 1) + e : e);
                }
                QCoreApplication::processEvents();
            } catch (const std::exception& e) {
                escapado = QString::fromUtf8(e.what());
            }
            cerrarMenus();
            cerrarConexionesLibres();
            if (!escapado.isEmpty()) fallos << id + ": se ha escapado un error: " + escapado;
            if (leerFichero(enUso) != trasSuceso) fallos << id + ": ha escrito en la base de datos que ha entrado";
            const bool inicio = std::any_of(c.pedidas.cbegin(), c.pedidas.cend(),
                                            [](const Peticion& p) { return p.tipo == "Login"; });
            if (inicio) ++rechazadas;
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                for (const Peticion& m : c.pedidas)
                    qInfo("%s    %s: %s: %s", qPrintable(id), qPrintable(m.tipo), qPrintable(m.titulo), qPrintable(m.texto.left(150)));
            // A close that went on to save (it asked about the changes) meets the check.
            const bool guardando = std::any_of(c.pedidas.cbegin(), c.pedidas.cend(), [](const Peticion& p) {
                return p.texto == registro::kMensajeCambios;
            });
            if (cerrar && guardando && !inicio) fallos << id + ": no pide iniciar sesión";
            cierresGuardados += cerrar && guardando;
            if (!w || foto(w) != antes || shell::MDI::existente()->area()->subWindowList().size() > 1) reabrir = true;
            deshacer();
            if (QTest::currentTestFailed()) return;
        }
        qInfo("%s: %d órdenes, %d piden iniciar sesión%s", qPrintable(v.nombre), int(ordenes.size()) + 1, rechazadas,
              cierresGuardados ? ", también al cerrar guardando" : "");
        for (const QString& f : fallos) qWarning("%s", qPrintable(v.nombre + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " órdenes fallan (arriba)"));
    }

    // Every command of the window, with the database free and every text prompt answered with
    // 10 000 characters (cut where the prompt stops typing): nothing stored is longer than its
    // column. A modal window that does not go through the prompt seam is closed and named.
    void cada_orden_con_textos_largos_data() { cada_orden_de_la_ventana_data(); }
    void cada_orden_con_textos_largos() {
        QFETCH(int, fila);
        const Ventana& v = ventanas()[fila];
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        const QHash<QString, int> antes = robustez::textosMasLargos(bd_);
        Contestador c;
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        QStringList ordenes = ordenesConSolapas(w);
        QStringList modales;
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, [&modales] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                modales << m->windowTitle();
                m->close();
            }
        });
        vigia.start(500);
        int textos = 0;
        bool reabrir = false;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            if (reabrir || !w) {
                cerrarVentanas(c);
                w = abrir(v.nombre);
                QVERIFY(w);
                reabrir = false;
            }
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            c.largos = true;
            const QStringList antesOrden = foto(w);
            QStringList emergentes;
            const bool hecha = ejecutar(w, orden, &emergentes);
            for (const QString& e : emergentes) ordenes << (id.startsWith("en:") ? id.left(id.indexOf('|') + 1) + e : e);
            QCoreApplication::processEvents();
            cerrarMenus();
            for (const Peticion& p : c.pedidas) textos += p.tipo == "Preguntar_Texto" || p.tipo == "InputBox";
            if (!hecha) continue;
            if (!w || foto(w) != antesOrden || shell::MDI::existente()->area()->subWindowList().size() > 1) reabrir = true;
        }
        vigia.stop();
        cerrarVentanas(c);
        const QStringList largas = robustez::textosDemasiadoLargos(antes, robustez::textosMasLargos(bd_));
        qInfo("%s: %d órdenes, %d preguntas de texto", qPrintable(v.nombre), int(ordenes.size()), textos);
        QVERIFY2(modales.isEmpty(), qPrintable("ventanas modales fuera del guion: " + modales.join(", ")));
        QVERIFY2(largas.isEmpty(), qPrintable("guardado más largo que su columna: " + largas.join(", ")));
    }

    // The lists of the database (the dialog library's column pickers) read the database before
    // they show: one that another program holds is told as every command tells it, and no empty
    // list is shown.
    void lista_de_la_base_bloqueada_dice_en_uso_data() {
        QTest::addColumn<bool>("libre");
        QTest::newRow("lista") << false;
        QTest::newRow("lista libre") << true;
    }
    void lista_de_la_base_bloqueada_dice_en_uso() {
        QFETCH(bool, libre);
        Contestador c;
        Respuesta r;
        {
            Bloqueo b(bd_);
            QVERIFY(b.activo());
            r = libre ? shell::Preguntar_ListBox_RS_Libre("Buscar", "Nombre:", QString(), "PRODUCTOS", "PRODUCTO")
                      : shell::Preguntar_ListBox_RS("Buscar", "Nombre:", QString(), "PRODUCTOS", "PRODUCTO");
        }
        QVERIFY(r.cancelada);
        QCOMPARE(c.pedidas.size(), 1);
        QCOMPARE(c.pedidas[0].tipo, QString("mensaje"));
        QVERIFY2(c.pedidas[0].texto.contains(kEnUso), qPrintable(c.pedidas[0].texto));
        // Free again, the list is asked.
        c.reiniciar();
        r = shell::Preguntar_ListBox_RS("Buscar", "Nombre:", QString(), "PRODUCTOS", "PRODUCTO");
        QCOMPARE(c.pedidas.size(), 1);
        QCOMPARE(c.pedidas[0].tipo, QString("Preguntar_ListBox_RS"));
    }

    // Commands that ask several questions and change the window only once all is read: the
    // database taken by another program after each of their prompts in turn. Where the command
    // then needs the database it says that it is in use, and the window shows what it showed
    // before the command (nothing of a half-done change).
    void orden_bloqueada_tras_cada_pregunta_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("eleccion");
        // The base recipe's para ('') is also the banquet sheet's: a new name is asked for it in
        // the composition and in the elaborations, between the readings of the recipe.
        QTest::newRow("ficha de banquete: añadir receta base")
            << "Fichas_de_Produccion_banquetes" << "boton:Añadir_receta_base" << "SALSA DE ÑORAS";
        QTest::newRow("ficha: añadir receta base")
            << "Fichas_de_Produccion" << "boton:Añadir_receta_base" << "SALSA DE ÑORAS";
    }
    void orden_bloqueada_tras_cada_pregunta() {
        QFETCH(QString, ventana);
        QFETCH(QString, orden);
        QFETCH(QString, eleccion);
        Contestador c;
        QStringList fallos;
        int conBase = 0;
        for (int n = 1;; ++n) {
            QVERIFY2(n < 30, "la orden pregunta sin fin");
            cerrarVentanas(c);
            QPointer<Formulario_registro> w = abrir(ventana);
            QVERIFY(w);
            c.reiniciar();
            c.rutaBloqueo = bd_;
            c.bloquearEn = n;
            c.eleccion = eleccion;
            const QStringList antes = foto(w);
            QVERIFY2(ejecutar(w, orden, nullptr), qPrintable(orden));
            QCoreApplication::processEvents();
            const bool bloqueada = c.bloqueo.has_value();
            if (bloqueada) QVERIFY(c.bloqueo->activo());
            const bool tocada = bloqueada && FallosEscritura::bloqueosRechazados() > 0;
            c.bloqueo.reset();
            cerrarMenus();
            QStringList vistos;
            for (const Peticion& m : c.pedidas) vistos << "    " + m.tipo + ": " + m.titulo + ": " + m.texto.left(150);
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                qInfo("bloqueada tras la pregunta %d%s:\n%s", n, tocada ? " (con la base)" : "", qPrintable(vistos.join('\n')));
            if (!bloqueada) break;  // the command asked fewer questions
            if (!tocada) continue;
            ++conBase;
            const QString id = QString("%1 bloqueada tras la pregunta %2").arg(orden).arg(n);
            bool avisada = false;
            for (const Peticion& m : c.pedidas.mid(n)) {
                if (m.tipo == "mensaje" && m.texto.contains(kEnUso)) avisada = true;
                if (m.tipo == "mensaje" && contieneTextoBiblioteca(m.texto))
                    fallos << id + ": texto del motor a la vista: " + m.texto;
            }
            if (!avisada) fallos << id + ": no dice que la base de datos está en uso; pedidas:\n" + vistos.join('\n');
            const QStringList despues = w ? foto(w) : QStringList{"cerrada"};
            if (antes != despues) fallos << id + ": la ventana ha cambiado:\n" + diferencias(antes, despues);
            Contestador resto;
            resto.pedidas = c.pedidas.mid(n);
            fallos += trasElAviso(resto, id);
        }
        for (const QString& f : fallos) qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " casos fallan (arriba)"));
        QVERIFY2(conBase >= 2, "la orden no llega a leer la base de datos entre sus preguntas");
    }
};

PRUEBA_MAIN(PruebaBaseBloqueada)
#include "prueba_base_bloqueada.moc"
