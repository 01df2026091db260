// The runs of a job with and without a gesture of the user while it runs (nada_cambia.h).
#include "nada_cambia.h"

#include "../queries/apoyo_consultas.h"
#include "apoyo_bd.h"
#include "platform/ejecutar.h"
#include "platform/ordenes.h"
#include "platform/progreso.h"
#include "shell/comandos.h"
#include "shell/mdi.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

using namespace plataforma;
using shell::MDI;

namespace nada_cambia {

void Sonda::poner() { QCoreApplication::postEvent(this, new QEvent(kSenal)); }

bool Sonda::event(QEvent* e) {
    if (e->type() != kSenal) return QObject::event(e);
    ++leidas;
    return true;
}

const QList<QPair<Gesto, QString>>& perturbaciones() {
    static const QList<QPair<Gesto, QString>> g{{Gesto::Escape, "Escape"},
                                                 {Gesto::Cierre, "el botón de cierre"},
                                                 {Gesto::Clic, "un clic en otra ventana"},
                                                 {Gesto::Tecla, "una tecla a su ventana"}};
    return g;
}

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
    if (bytes.startsWith("%PDF")) {
        // The time it was written and the identifiers made for it differ from run to run.
        QByteArray contenido = bytes;
        static const QRegularExpression kFechas(R"((/CreationDate|/ModDate) *\([^)]*\)|<xmp:\w+Date>[^<]*</xmp:\w+Date>)"
                                                R"(|uuid:[0-9a-fA-F-]+|/ID *\[[^\]]*\])");
        contenido = QString::fromLatin1(contenido).replace(kFechas, "").toLatin1();
        static const QRegularExpression kPagina(R"(/Type\s*/Page\b(?!s))");
        int paginas = 0;
        for (auto it = kPagina.globalMatch(QString::fromLatin1(bytes)); it.hasNext(); it.next()) ++paginas;
        return QString("PDF de %1 páginas: %2").arg(paginas).arg(huella(contenido));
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

namespace {

// A user who goes ahead with whatever a command asks while a job runs (UsuarioQueSigue), noting
// what was asked.
struct UsuarioQueAnota : UsuarioQueSigue {
    QStringList preguntas;
    Respuesta atender(const Peticion& p) override {
        preguntas << p.tipo + " «" + p.titulo + "»";
        return UsuarioQueSigue::atender(p);
    }
};

// A click and the key Space on `b` left in the program's queue, as the window system leaves what
// the user gives while the program is busy: read at the job's next step or at its end.
void dejarEnLaCola(QWidget* b) {
    const QPointF c = QRectF(b->rect()).center();
    const QPointF g = b->mapToGlobal(c);
    QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonPress, c, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonRelease, c, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(b, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(b, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
}

}  // namespace

QStringList perturbar(Gesto g, QWidget* v, const QList<QPointer<QWidget>>& ventanas) {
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
        dejarEnLaCola(b);
    }
    // Every button command the windows on screen declare (the window the job reads from
    // among them: a query's sorts), by its key, the last declared first (a query run
    // again before the sorts of its grid).
    QList<QPointer<QAbstractButton>> botones;
    for (const QPointer<QWidget>& w : ventanas)
        for (const OrdenDeclarada& d : w ? ordenesDeclaradas(w) : QList<OrdenDeclarada>())
            if (auto* b = qobject_cast<QAbstractButton*>(d.emisor.data()); b && !botones.contains(b)) botones.prepend(b);
    for (const QPointer<QAbstractButton>& b : std::as_const(botones))
        if (b && b->isVisible() && b->isEnabled()) QTest::keyClick(b, Qt::Key_Space);
    return usuario.preguntas;
}

}  // namespace nada_cambia

using namespace nada_cambia;

QPair<QString, QString> PruebaNadaCambia::correr(const Corrida& c, Gesto g, Observacion& o) {
    // The windows the run before closed go first: the job's own opens anew; what they left to
    // do (another window made active) is done before the run starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    o = {};
    Sonda sonda;
    bool sondaPuesta = false;
    auto comprobarVentanas = [&o](const QString& cuando) {
        const QStringList ahora = ventanasAbiertas();
        if (ahora != o.inicio) o.cambios << cuando + ": " + ahora.join(", ");
    };
    const MostradorProgreso antes = establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
        mostrarVentanaProgreso(titulo, texto, f);
        if (!o.enCurso) {
            // A job of the run starts (a run may hold several: a print lays its report out, then
            // prints it): the windows on screen now are those it must leave as they are.
            o.enCurso = true;
            o.inicio = ventanasAbiertas();
            if (!o.progreso)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w != ventanaProgreso()) o.ventanas << w;
            o.progreso = true;
        }
        if (o.textos.isEmpty() || o.textos.last() != texto) o.textos << texto;
        comprobarVentanas(QString("paso %1").arg(f));
        if (f >= 1) o.enCurso = false;
        QWidget* v = ventanaProgreso();
        if (f >= 1 && !v && sondaPuesta) {
            // A job of the run has ended (its window gone): it must have read the probe's event.
            if (sonda.leidas == 0) o.sinLeer = true;
            sondaPuesta = false;
            sonda.leidas = 0;
        }
        if (f >= 1 || !v || !v->isVisible()) return;
        if (!sondaPuesta) {
            sonda.poner();
            sondaPuesta = true;
        }
        if (!o.mostrada && g == Gesto::Ninguno && !captura_.isEmpty()) {
            // With RESTAURANTE_CAPTURAS naming a folder: the screen as the job's window first shows.
            v->repaint();
            if (QScreen* pantalla = QGuiApplication::primaryScreen())
                pantalla->grabWindow(0).save(QDir(qEnvironmentVariable("RESTAURANTE_CAPTURAS")).filePath(captura_ + ".png"));
        }
        o.mostrada = true;
        o.detenible = v->findChild<QPushButton*>() != nullptr;
        if (g == Gesto::Ninguno || o.hecho) return;
        o.hecho = true;
        o.preguntas = perturbar(g, v, o.ventanas);
        comprobarVentanas("tras el gesto");
    });
    QList<QPointer<QWidget>> estaban;
    for (QWidget* w : QApplication::topLevelWidgets()) estaban << w;
    QElapsedTimer reloj;
    reloj.start();
    const QList<Peticion> m = c.ejecutar();
    o.milisegundos = reloj.elapsed();
    establecerMostradorProgreso(antes);
    {
        // What the user gave during the run and is still in the queue is read now, the run
        // ended: carried out, it would show here.
        UsuarioQueAnota usuario;
        QCoreApplication::processEvents();
        o.preguntas << usuario.preguntas;
    }
    o.despues = ventanasAbiertas();
    const QString resultado = c.resultado ? c.resultado() : QString();
    // A window a gesture opened goes, so that the next run finds the job's own.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!estaban.contains(w) && w != MDI::existente() && !w->parentWidget()) {
            w->close();
            w->deleteLater();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {textos(m), resultado};
}

void PruebaNadaCambia::comprobarNadaCambia(const QString& nombre, const Corrida& c, bool debeMostrarse,
                                           const QList<Gesto>& gestos) {
    struct Espera {
        Espera() { establecerEsperaProgreso(0); }
        ~Espera() { establecerEsperaProgreso(-1); }
    } espera;
    Observacion tranquila;
    if (!qEnvironmentVariableIsEmpty("RESTAURANTE_CAPTURAS")) captura_ = "Trabajo_" + QString(nombre).replace(' ', '_');
    const QPair<QString, QString> solo = correr(c, Gesto::Ninguno, tranquila);
    captura_.clear();
    if (QTest::currentTestFailed()) return;
    if (!tranquila.progreso) {
        QVERIFY2(!debeMostrarse, "no muestra su avance");
        ++sinProgreso_;
        pasados_ << nombre;
        qInfo("%s no muestra su avance", qPrintable(nombre));
        return;
    }
    ++conProgreso_;
    QVERIFY2(tranquila.mostrada, "su ventana de avance no se muestra");
    QVERIFY2(!tranquila.sinLeer, "no lee los eventos mientras se muestra su ventana");
    QVERIFY2(tranquila.cambios.isEmpty(), qPrintable(tranquila.cambios.join("\n")));
    qInfo("%s: %s; %lld ms, %d textos de avance (%s … %s); resultado %s", qPrintable(nombre),
          tranquila.detenible ? "se puede detener" : "no se detiene", tranquila.milisegundos, int(tranquila.textos.size()),
          qPrintable(tranquila.textos.value(0).replace('\n', ' ')), qPrintable(tranquila.textos.last().replace('\n', ' ')),
          qPrintable(solo.second.left(200)));

    QStringList fallos;
    int conFallos = 0;
    int hechos = 0;
    for (const auto& [gesto, nombreGesto] : perturbaciones()) {
        if (!gestos.isEmpty() && !gestos.contains(gesto)) continue;
        ++hechos;
        // The working database as it was, for a job that can stop (read only then: it takes time).
        const QString antesBD = tranquila.detenible ? resultadoDe(bd_) : QString();
        Observacion o;
        const QPair<QString, QString> r = correr(c, gesto, o);
        if (QTest::currentTestFailed()) return;
        QStringList mal;
        if (!o.hecho) mal << "su ventana no se muestra";
        if (o.sinLeer) mal << "no lee los eventos mientras se muestra su ventana";
        if (!o.preguntas.isEmpty()) mal << "se ha preguntado: " + o.preguntas.join(", ");
        if (!o.cambios.isEmpty()) mal << "ventanas abiertas o cerradas: antes " + o.inicio.join(", ") + "; " + o.cambios.join("; ");
        if (o.hecho && o.detenible && (gesto == Gesto::Escape || gesto == Gesto::Cierre)) {
            // Stopped: said so, and the working database as it was.
            if (r.first == solo.first) mal << "no se ha detenido: " + r.first;
            if (resultadoDe(bd_) != antesBD) mal << "la base de datos ha cambiado";
            qInfo("%s, %s: %s", qPrintable(nombre), qPrintable(nombreGesto), qPrintable(r.first.section(" | ", -1)));
        } else if (o.hecho) {
            if (r.first != solo.first) mal << "mensajes «" + r.first + "» en lugar de «" + solo.first + "»";
            if (r.second != solo.second) mal << "resultado " + r.second + " en lugar de " + solo.second;
            if (o.despues != tranquila.despues)
                mal << "ventanas al terminar " + o.despues.join(", ") + " en lugar de " + tranquila.despues.join(", ");
        }
        conFallos += !mal.isEmpty();
        for (const QString& m : mal) {
            fallos << nombreGesto + ": " + m;
            qInfo("%s, %s: %s", qPrintable(nombre), qPrintable(nombreGesto), qPrintable(m.left(300)));
        }
    }
    qInfo("%s: %d de %d gestos con fallos", qPrintable(nombre), conFallos, hechos);
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join("\n")));
}

void PruebaNadaCambia::comprobarTrabajoDeLaTabla(const QString& trabajo) {
    const Trabajo* t = ::trabajo(trabajo);
    QVERIFY(t);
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
    Corrida c;
    c.ejecutar = [this, t, destino] {
        if (!t->escribeLaBase()) QFile::remove(destino);
        return ejecutar(*t, destino);
    };
    c.resultado = [destino] { return resultadoDe(destino); };
    // Every job shows its progress but those that write one of the program's own small files,
    // which have no step to wait for.
    comprobarNadaCambia(trabajo, c, !t->propio);
}

void PruebaNadaCambia::resumir(int filas) {
    qInfo("%d trabajos muestran su avance; %d no lo muestran: %s", conProgreso_, sinProgreso_, qPrintable(pasados_.join(", ")));
    // Run whole, some of its jobs show their progress.
    if (filas > 0 && conProgreso_ + sinProgreso_ == filas) QVERIFY(conProgreso_ > 0);
}
