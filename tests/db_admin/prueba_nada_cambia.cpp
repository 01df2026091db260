// A job that shows its progress holds the program from its first step to its end. Every job of
// the program's one table (trabajos()) is run as the user runs it, its progress shown in the real
// window (plataforma::mostrarVentanaProgreso, shown at once); each one that tells its progress is
// run again with a gesture of the user made while its window shows: Escape, the window's close
// button, a click on a command of another window, a key to its own window. Each gesture is
// followed by a click (and the same command by its key) on the main window's first toolbar
// command, and by the key of every button command the windows on screen declare (the query
// window's sort among them), delivered for real: the mouse through the window system, the keys
// straight to the buttons, past Qt's own modality. The job's result is that of the run left alone (its messages
// and its file: the workbook cell by cell, the archive's entries, every row of a database), no
// window opens or closes meanwhile; a job that can stop cleanly (its window has "Detener") stops
// at Escape and the close button, with a message of its own and the working database as it was.
#include "../queries/apoyo_consultas.h"
#include "apoyo_bd.h"
#include "platform/ejecutar.h"
#include "platform/ordenes.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "trabajos_programa.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

using namespace plataforma;
using shell::MDI;

namespace {

enum class Gesto { Ninguno, Escape, Cierre, Clic, Tecla };

const QList<QPair<Gesto, QString>>& perturbaciones() {
    static const QList<QPair<Gesto, QString>> g{{Gesto::Escape, "Escape"},
                                                 {Gesto::Cierre, "el botón de cierre"},
                                                 {Gesto::Clic, "un clic en otra ventana"},
                                                 {Gesto::Tecla, "una tecla a su ventana"}};
    return g;
}

// The windows on screen but the job's progress window: the top-level ones and the main window's
// child windows, each by its class, name and title.
QStringList ventanasAbiertas() {
    QStringList r;
    auto nombre = [](const QWidget* w) {
        return QString("%1 '%2' «%3»").arg(w->metaObject()->className(), w->objectName(), w->windowTitle());
    };
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != ventanaProgreso()) r << nombre(w);
    if (MDI* m = MDI::existente())
        for (QMdiSubWindow* s : m->area()->subWindowList())
            if (s->isVisible() && s->widget()) r << "hija " + nombre(s->widget());
    r.sort();
    return r;
}

// The main window's first command on its toolbar (a key that opens no drop-down list).
QToolButton* ordenDeLaVentanaPrincipal() {
    MDI* m = MDI::existente();
    auto* barra = m ? m->findChild<QToolBar*>("Toolbar1") : nullptr;
    if (!barra) return nullptr;
    for (QAction* a : barra->actions()) {
        auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a));
        if (b && !a->isSeparator() && !a->menu() && a->isEnabled() && b->isVisible()) return b;
    }
    return nullptr;
}

// What a job left in its file, to be compared: a workbook's cells, an archive's entries, a
// database's rows table by table, or the file's bytes.
QString resultadoDe(const QString& ruta) {
    if (!QFileInfo(ruta).isFile()) return "(ningún fichero)";
    const QByteArray bytes = leerFichero(ruta);
    auto huella = [](const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex()); };
    if (ruta.endsWith(".xlsx", Qt::CaseInsensitive)) {
        QStringList celdas;
        const QMap<QString, Celda> c = celdasLibro(ruta);
        for (auto it = c.cbegin(); it != c.cend(); ++it) celdas << it.key() + "=" + it.value().texto;
        return QString("%1 celdas: %2").arg(celdas.size()).arg(huella(celdas.join('\n').toUtf8()));
    }
    if (bytes.startsWith("PK")) {
        const LecturaZip z = leerZip(ruta);
        QStringList entradas;
        for (int i = 0; i < z.nombres.size(); ++i) entradas << z.nombres[i] + " " + huella(z.datos.value(i));
        return entradas.join(", ");
    }
    if (bytes.startsWith("SQLite format 3")) {
        QStringList tablas;
        for (const QVariantList& t :
             leerFilas(ruta, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")) {
            QStringList filas;
            for (const QVariantList& f : leerFilas(ruta, "SELECT * FROM \"" + t.value(0).toString() + "\"")) {
                QStringList valores;
                for (const QVariant& v : f) valores << (v.isNull() ? QString("NULL") : v.toString());
                filas << valores.join('|');
            }
            filas.sort();
            tablas << t.value(0).toString() + ": " + QString::number(filas.size()) + " " + huella(filas.join('\n').toUtf8());
        }
        cerrarConexionesLibres();
        return tablas.join(", ");
    }
    return huella(bytes);
}

// A user who goes ahead with whatever a command asks while a job runs (UsuarioQueSigue), noting
// what was asked.
struct UsuarioQueAnota : UsuarioQueSigue {
    QStringList preguntas;
    Respuesta atender(const Peticion& p) override {
        preguntas << p.tipo + " «" + p.titulo + "»";
        return UsuarioQueSigue::atender(p);
    }
};

// What one run of a job showed.
struct Observacion {
    bool progreso = false;   // it told its progress
    bool mostrada = false;   // its window showed
    bool detenible = false;  // its window has a button to stop it
    bool hecho = false;      // the gesture was made
    QStringList inicio;      // the windows on screen at its first step
    QList<QPointer<QWidget>> ventanas;  // those windows
    QStringList cambios;     // the windows opened or closed meanwhile
    QStringList preguntas;   // what the commands of the gesture asked
};

}  // namespace

class PruebaNadaCambia : public PruebaTrabajos {
    Q_OBJECT

    int conProgreso_ = 0, sinProgreso_ = 0;
    QStringList pasados_;

    // One run of `t` writing `destino`, `g` made at the first step its window shows: its messages
    // and what it left in `destino`.
    QPair<QString, QString> correr(const Trabajo& t, const QString& destino, Gesto g, Observacion& o) {
        if (!t.escribeLaBase()) QFile::remove(destino);
        // The windows the run before closed go first: the job's own opens anew.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        o = {};
        auto comprobarVentanas = [&o](const QString& cuando) {
            const QStringList ahora = ventanasAbiertas();
            if (ahora != o.inicio) o.cambios << cuando + ": " + ahora.join(", ");
        };
        const MostradorProgreso antes = establecerMostradorProgreso([&](const QString& titulo, const QString& texto,
                                                                         double f) {
            mostrarVentanaProgreso(titulo, texto, f);
            if (!o.progreso) {
                o.progreso = true;
                o.inicio = ventanasAbiertas();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w != ventanaProgreso()) o.ventanas << w;
            }
            comprobarVentanas(QString("paso %1").arg(f));
            QWidget* v = ventanaProgreso();
            if (f >= 1 || !v || !v->isVisible()) return;
            o.mostrada = true;
            o.detenible = v->findChild<QPushButton*>() != nullptr;
            if (g == Gesto::Ninguno || o.hecho) return;
            o.hecho = true;
            switch (g) {
            case Gesto::Escape: QTest::keyClick(v, Qt::Key_Escape); break;
            case Gesto::Cierre:
                if (QWindow* w = v->windowHandle()) w->close();
                break;
            case Gesto::Tecla: QTest::keyClick(v, Qt::Key_A); break;
            default: break;
            }
            UsuarioQueAnota usuario;
            if (QToolButton* b = ordenDeLaVentanaPrincipal()) {
                QTest::mouseClick(b, Qt::LeftButton);
                QTest::keyClick(b, Qt::Key_Space);
            }
            // Every button command the windows on screen declare (the window the job reads from
            // among them: a query's sorts), by its key, the last declared first (a query run
            // again before the sorts of its grid).
            QList<QPointer<QAbstractButton>> botones;
            for (const QPointer<QWidget>& w : std::as_const(o.ventanas))
                for (const OrdenDeclarada& d : w ? ordenesDeclaradas(w) : QList<OrdenDeclarada>())
                    if (auto* b = qobject_cast<QAbstractButton*>(d.emisor.data()); b && !botones.contains(b))
                        botones.prepend(b);
            for (const QPointer<QAbstractButton>& b : std::as_const(botones))
                if (b && b->isVisible() && b->isEnabled()) QTest::keyClick(b, Qt::Key_Space);
            o.preguntas = usuario.preguntas;
            comprobarVentanas("tras el gesto");
        });
        QList<QPointer<QWidget>> estaban;
        for (QWidget* w : QApplication::topLevelWidgets()) estaban << w;
        const QList<Peticion> m = ejecutar(t, destino);
        establecerMostradorProgreso(antes);
        // A window a gesture opened goes, so that the next run finds the job's own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!estaban.contains(w) && w != MDI::existente() && !w->parentWidget()) {
                w->close();
                w->deleteLater();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {textos(m), resultadoDe(destino)};
    }

private slots:
    void nada_cambia_mientras_dura_un_trabajo_data() {
        QTest::addColumn<QString>("trabajo");
        for (const Trabajo& t : trabajos()) QTest::newRow(t.nombre) << QString(t.nombre);
    }
    void nada_cambia_mientras_dura_un_trabajo() {
        QFETCH(QString, trabajo);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        struct Espera {
            Espera() { establecerEsperaProgreso(0); }
            ~Espera() { establecerEsperaProgreso(-1); }
        } espera;
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        // Rows enough for an archive of a few steps; for a workbook, enough for its cells to be
        // written in more than one step (a step every 4 096 rows of a column). Their names in one
        // order, their surnames (the order the query lists them in) in another.
        const int clientes = QFileInfo(t->fichero).suffix() == "xlsx" ? 4200 : 300;
        QString filas;
        for (int i = 0; i < clientes; ++i)
            filas += QString("INSERT INTO CLIENTES (IdClientes, nombre, apellido1) VALUES (%1, 'Cliente %2', '%3');")
                         .arg(100 + i)
                         .arg(i, 5, 10, QChar('0'))
                         .arg(QString::number(i * 7919 % 10007, 36));
        EntornoPrueba::ejecutarSql(bd_, filas);
        cerrarConexionesLibres();
        MDI::existente()->show();  // as the user sees it: the mouse reaches its toolbar
        // A help page or a file a command would open is not opened.
        establecerAbridor([](const QUrl&) { return true; });
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
        const QString destino = destinoDe(*t);

        Observacion tranquila;
        const QPair<QString, QString> solo = correr(*t, destino, Gesto::Ninguno, tranquila);
        if (QTest::currentTestFailed()) return;
        if (!tranquila.progreso) {
            ++sinProgreso_;
            pasados_ << trabajo;
            qInfo("%s no muestra su avance", qPrintable(trabajo));
            return;
        }
        ++conProgreso_;
        QVERIFY2(tranquila.mostrada, "su ventana de avance no se muestra");
        QVERIFY2(tranquila.cambios.isEmpty(), qPrintable(tranquila.cambios.join("\n")));
        qInfo("%s: %s; resultado %s", qPrintable(trabajo), tranquila.detenible ? "se puede detener" : "no se detiene",
              qPrintable(solo.second.left(200)));

        QStringList fallos;
        int conFallos = 0;
        for (const auto& [gesto, nombre] : perturbaciones()) {
            const QString antesBD = resultadoDe(bd_);
            Observacion o;
            const QPair<QString, QString> r = correr(*t, destino, gesto, o);
            if (QTest::currentTestFailed()) return;
            QStringList mal;
            if (!o.hecho) mal << "su ventana no se muestra";
            if (!o.preguntas.isEmpty()) mal << "se ha preguntado: " + o.preguntas.join(", ");
            if (!o.cambios.isEmpty())
                mal << "ventanas abiertas o cerradas: antes " + o.inicio.join(", ") + "; " + o.cambios.join("; ");
            if (o.hecho && o.detenible && (gesto == Gesto::Escape || gesto == Gesto::Cierre)) {
                // Stopped: said so, and the working database as it was.
                if (r.first == solo.first) mal << "no se ha detenido: " + r.first;
                if (resultadoDe(bd_) != antesBD) mal << "la base de datos ha cambiado";
                qInfo("%s, %s: %s", qPrintable(trabajo), qPrintable(nombre), qPrintable(r.first.section(" | ", -1)));
            } else if (o.hecho) {
                if (r.first != solo.first) mal << "mensajes «" + r.first + "» en lugar de «" + solo.first + "»";
                if (r.second != solo.second) mal << "resultado " + r.second + " en lugar de " + solo.second;
            }
            conFallos += !mal.isEmpty();
            for (const QString& m : mal) {
                fallos << nombre + ": " + m;
                qInfo("%s, %s: %s", qPrintable(trabajo), qPrintable(nombre), qPrintable(m.left(300)));
            }
        }
        qInfo("%s: %d de %d gestos con fallos", qPrintable(trabajo), conFallos, int(perturbaciones().size()));
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join("\n")));
    }
    void cleanupTestCase() {
        qInfo("%d trabajos muestran su avance; %d no lo muestran: %s", conProgreso_, sinProgreso_,
              qPrintable(pasados_.join(", ")));
        // Run whole, the table holds jobs that show their progress.
        if (conProgreso_ + sinProgreso_ == trabajos().size()) QVERIFY(conProgreso_ > 0);
    }
};

PRUEBA_MAIN(PruebaNadaCambia)
#include "prueba_nada_cambia.moc"
