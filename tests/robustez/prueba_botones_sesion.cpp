// Another program turns the database to WAL mode and commits a user into it while the
// administrator works on it without users: every gesture on every window the main window
// registers asks for the log-in before it reaches the file or asks anything, and the file is back
// in the program's journal mode afterwards. The gestures are those of the commands the window
// declares (plataforma::ordenesDeclaradas: buttons, toolbar keys and their drop-down entries,
// clicks and double clicks on grids and lists, combos, tabs, leaving a box, events such as a
// double click on a label), and every one the test can produce on the window's widgets, on each
// of its tabs, with the entries of the pop-up menus they open: a command reached outside the
// declared ones (a command of the user the window does not declare, or a prompt or a read of the
// file outside the seam) fails. The gestures are found and made by tests/common/gestos_ventana.h.
// Whether a gesture reached the file is seen by the engine: a thin VFS counts every time the
// database file is opened.
//
// The windows are shared out between the runs of this program (PRUEBA_PARTE of PRUEBA_PARTES;
// variantePrueba), so that none of them runs much over half a minute on two cores.
#include "abrir_ventana.h"
#include "arranque_administrador.h"
#include "entorno.h"
#include "gestos_ventana.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/informes/trabajo.h"
#include "platform/programa.h"
#include "platform/ordenes.h"
#include "prueba_main.h"
#include "shell/informe.h"
#include "shell/inicio_sesion.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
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

// The outermost commands of the user begun since the last gesture, by the names they were
// declared under (empty: run through the seam without a declaration).
QStringList observadas;

// The row of the print preview: the window every print of the program opens, walked as the
// registered windows are (its commands print and export what the file held).
const QString kVistaPrevia = QStringLiteral("vista previa de un informe");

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

    // The window `nombre` opened from the main window and loaded; for the preview's row, the
    // preview of the first of the program's reports (its definitions, in name order) that prints.
    static QWidget* abrir(const QString& nombre) {
        Contestador c;
        if (nombre != kVistaPrevia) return pruebas::abrirRegistrada(nombre);
        const QDir informes(plataforma::rutaPrograma("informes"));
        for (const QString& f : informes.entryList({"*.json"}, QDir::Files, QDir::Name)) {
            const QString informe = QFileInfo(f).completeBaseName();
            if (QWidget* v = shell::Lanzar_informe(informes::TrabajoImpresion(informe, informe))) return v;
        }
        return nullptr;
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
        filasDeEstaParte(todas);
        if (variantePrueba("PRUEBA_PARTE") == variantePrueba("PRUEBA_PARTES"))
            QTest::newRow(qPrintable(kVistaPrevia)) << kVistaPrevia;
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
        gestos::Pasadas pasadas;
        QStringList ids;
        {
            Contestador c;
            int declarados = 0;
            ids = gestos::deLaVentana(w, sinGesto, pasadas, &declarados);
            qInfo("%s: %d gestos de las órdenes declaradas, %d en total", qPrintable(ventana), declarados,
                  int(ids.size()));
            // The preview prints and exports: those are commands it declares.
            if (ventana == kVistaPrevia) QVERIFY2(declarados > 0, "la vista previa no declara sus órdenes");
        }
        QVERIFY2(!ids.isEmpty(), "la ventana no tiene órdenes");
        QStringList fallos;
        for (const QString& o : sinGesto) fallos << "la orden declarada «" + o + "» no tiene un gesto que la prueba sepa hacer";
        int llegan = 0, piden = 0;
        gestos::Pasadas noHechos;  // by reason
        bool preparar = true;
        int intento = 0;
        // The one walk, on the window opened anew when the gestures before left it otherwise.
        gestos::Recorrido paso(ids, w, [&]() -> QWidget* {
            cerrarVentanas();
            w = abrir(ventana);
            return w;
        });
        while (paso.quedan()) {
            const QString gesto = paso.proximo();
            // The window and the file as the gesture needs them: the administrator's start, and
            // another program's commit in WAL mode made once the tab is chosen.
            const bool nuevo = preparar || intento > 0 || gesto.startsWith("en:");
            if (nuevo) {
                empezar();
                if (intento > 0 || !w || mdi()->area()->subWindowList().size() != 1) paso.reabrir();
            }
            QList<Peticion> pedidas;
            int abiertas = 0;
            bool corrido = false, enWal = true;
            {
                Contestador eleccion;  // what choosing the tab asks
                std::optional<Contestador> c;
                paso.siguiente([&](QWidget*, const QString&) {
                    if (nuevo) {
                        cerrarConexionesLibres();
                        otroPrograma(bd_, "PRAGMA journal_mode = WAL; INSERT INTO USUARIOS (NOMBRE) VALUES ('ANA')");
                        enWal = !enDiarioDelPrograma(bd_);
                    }
                    aperturas = 0;
                    observadas.clear();
                    c.emplace();
                });
                abiertas = aperturas;
                if (c) {
                    corrido = true;
                    pedidas = c->pedidas;
                }
            }
            QVERIFY(enWal);
            // Nothing happened: the window and the file stay as the next gesture needs them.
            if (corrido) preparar = abiertas > 0 || !pedidas.isEmpty() || !observadas.isEmpty();
            const gestos::Resultado hecho = paso.resultado();
            // A gesture not found on the window left by the ones before is tried again on the
            // window opened anew.
            if (!hecho.hecho && intento == 0) {
                intento = 1;
                paso.repetir();
                continue;
            }
            intento = 0;
            if (!hecho.hecho) {
                if (hecho.desconocido()) fallos << gesto + ": la prueba no sabe hacer el gesto";
                ++noHechos[hecho.motivo];
                if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                    qInfo("%s: no se hace (%s)", qPrintable(gesto), qPrintable(hecho.motivo));
                continue;
            }
            cerrarConexionesLibres();
            const bool enDiario = enDiarioDelPrograma(bd_);
            int inicio = -1;
            for (int i = 0; i < pedidas.size() && inicio < 0; ++i)
                if (pedidas[i].tipo == "Login") inicio = i;
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                qInfo("%s: %d aperturas, %d preguntas, órdenes «%s», %s", qPrintable(gesto), abiertas,
                      int(pedidas.size()), qPrintable(observadas.join("», «")),
                      inicio >= 0 ? "pide iniciar sesión" : "no pide iniciar sesión");
            for (const QString& o : observadas)
                if (o.isEmpty()) fallos << gesto + ": llega a una orden que la ventana no declara";
            if (abiertas > 0) ++llegan;
            if (abiertas == 0 && pedidas.isEmpty()) continue;
            if (inicio < 0) {
                fallos << gesto + (abiertas > 0 ? ": llega al fichero sin pedir el inicio de sesión"
                                                : ": pregunta «" + pedidas[0].titulo + "» (" + pedidas[0].tipo +
                                                      ") sin pedir el inicio de sesión");
            } else {
                ++piden;
                for (int i = 0; i < inicio; ++i)
                    if (pedidas[i].tipo != "mensaje" || pedidas[i].titulo != "Inicio de sesión")
                        fallos << gesto + ": antes del inicio de sesión pregunta «" + pedidas[i].titulo + "» (" +
                                      pedidas[i].tipo + ")";
            }
            if (abiertas > 0 && !enDiario) fallos << gesto + ": deja el fichero en modo WAL";
        }
        qInfo("%s: %d gestos, %d llegan al fichero, %d piden antes iniciar sesión; no hechos al repetirlos: %s; "
              "fuera de alcance: %s",
              qPrintable(ventana), int(paso.gestos().size()), llegan, piden, qPrintable(gestos::resumen(noHechos)),
              qPrintable(gestos::resumen(pasadas)));
        for (const QString& f : fallos) qWarning("%s", qPrintable(ventana + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " gestos fallan (arriba)"));
        QVERIFY2(llegan > 0, "ninguna orden de la ventana llega al fichero");
    }
};

PRUEBA_MAIN(PruebaBotonesSesion)
#include "prueba_botones_sesion.moc"
