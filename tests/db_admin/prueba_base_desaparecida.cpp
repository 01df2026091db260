// The database gone while the program runs: deleted (or its disk unmounted) on the path the
// program names it by, or reached through a symbolic link whose target is gone. A command of a
// window that reads the file says that the database is not found, once, naming where it was looked
// for: the path the program names it by, and for a link the file the link points at.
#include "abrir_ventana.h"
#include "apoyo_bd.h"
#include "gestos_ventana.h"
#include "platform/dialogo.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "ventanas_programa.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>

using namespace plataforma;
using shell::MDI;

namespace {

// A user who goes ahead: each message answered with its default (Sí, Aceptar), every other
// question cancelled; the messages noted.
class UsuarioQueSigue : public Interlocutor {
public:
    UsuarioQueSigue() : anterior_(instalarInterlocutor(this)) {}
    ~UsuarioQueSigue() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        if (p.tipo != "mensaje") return Respuesta::cancelar();
        mensajes << p.texto;
        const bool pregunta = p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar;
        if (cerrando && pregunta) return Respuesta::boton_(Boton::No);
        return Respuesta::boton_(p.defecto != Boton::Ninguno ? p.defecto : pregunta ? Boton::Si : Boton::Aceptar);
    }
    QStringList mensajes;
    bool cerrando = false;  // closing windows: a question is answered No, nothing typed is saved

private:
    Interlocutor* anterior_;
};

// Closes the main window's child windows, saving nothing.
void cerrarVentanas() {
    UsuarioQueSigue u;
    u.cerrando = true;
    if (MDI* mdi = MDI::existente()) mdi->area()->closeAllSubWindows();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cerrarConexionesLibres();
}

const char* const kNoEncontrada = "No se encuentra la base de datos";
// The record windows walked: the first ones the main window registers (each walk of every
// declared command is slow, and one window shows the seam as well as all would).
const int kVentanas = 2;

}  // namespace

Q_DECLARE_METATYPE(Enlace)

class PruebaBaseDesaparecida : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> e_;

private slots:
    void initTestCase() { programa::registrarVentanas(); }
    void cleanup() {
        MDI::descargar();
        cerrarConexionesLibres();
        e_.reset();
    }

    // The database is deleted under the first record windows the main window registers, opened on
    // it: by its own path, or through an absolute or a relative link (the link stays, its target
    // goes). Every command the window declares is made in turn, as a user who goes ahead: those
    // that read the file say that the database is not found, each once, naming the path the
    // program names it by and, through a link, the file the link points at; no window goes on
    // as if the file were there (at least one command of each window says it).
    void base_desaparecida_se_nombra_data() {
        QTest::addColumn<Enlace>("enlace");
        QTest::newRow("ruta propia") << Enlace::Ninguno;
        for (const TipoEnlace& t : tiposEnlace())
            if (t.enlace != Enlace::Cadena) QTest::newRow(t.nombre) << t.enlace;
    }
    void base_desaparecida_se_nombra() {
        QFETCH(Enlace, enlace);
        e_ = std::make_unique<EntornoPrueba>();
        QVERIFY(QDir(e_->carpeta()).mkpath("datos"));
        const QString fichero = e_->ruta("datos/Restaurante.mdb");
        QString nombre = fichero;
        if (enlace != Enlace::Ninguno) nombre = e_->ruta("enlace/Restaurante.mdb");
        auto crear = [&] {
            e_->crearBaseDatosConDatos("datos/Restaurante.mdb");
            EntornoPrueba::ejecutarSql(fichero, "DELETE FROM USUARIOS");  // the administrator, no log-in
        };
        crear();
        if (enlace != Enlace::Ninguno) enlazar(enlace, nombre, fichero);
        if (QTest::currentTestFailed()) return;
        abrirProgramaConHerramientas(*e_, nombre);
        programa::registrarComandos(MDI::existente());
        programa::registrarVentanas();  // the program's own windows, not the tools' stand-in

        const QString real = QFileInfo(fichero).canonicalFilePath();
        int ventanas = 0, hechos = 0, avisos = 0;
        gestos::Pasadas pasadas;
        QStringList fallos;
        for (const QString& v : MDI::ventanasRegistradas()) {
            if (ventanas == kVentanas) break;
            QWidget* w = nullptr;
            {
                UsuarioQueSigue u;
                w = pruebas::abrirRegistrada(v);
                if (!qobject_cast<registro::Formulario_registro*>(w)) {
                    cerrarVentanas();
                    continue;
                }
                QVERIFY2(u.mensajes.isEmpty(), qPrintable(v + ": " + u.mensajes.join(" | ")));
            }
            ++ventanas;
            cerrarConexionesLibres();
            QVERIFY(QFile::remove(fichero));
            QVERIFY(QFileInfo(nombre).isSymLink() == (enlace != Enlace::Ninguno));
            QStringList sinGesto;
            const QStringList ids = gestos::declarados(w, sinGesto, pasadas);
            QVERIFY2(sinGesto.isEmpty(), qPrintable(sinGesto.join(", ")));
            int dichos = 0;
            gestos::Recorrido paso(ids, w);
            paso.solo.clear();
            paso.emergentes = false;
            while (paso.quedan()) {
                UsuarioQueSigue u;
                paso.siguiente();
                const QString& id = paso.gesto();
                if (!paso.resultado().hecho) {
                    ++pasadas[paso.resultado().motivo];
                    continue;
                }
                ++hechos;
                const QStringList dicen = u.mensajes.filter(kNoEncontrada);
                if (dicen.isEmpty()) continue;
                ++dichos;
                const QString t = dicen.first();
                if (dicen.size() > 1) fallos << v + " " + id + ": lo dice " + QString::number(dicen.size()) + " veces";
                if (!t.contains("'" + nombre + "'")) fallos << v + " " + id + ": no nombra " + nombre + ": " + t;
                if (enlace != Enlace::Ninguno && !t.contains("'" + real + "'"))
                    fallos << v + " " + id + ": no nombra el destino del enlace, " + real + ": " + t;
            }
            avisos += dichos;
            if (dichos == 0) fallos << v + ": ninguna orden dice que no se encuentra la base de datos";
            cerrarVentanas();
            crear();
        }
        qInfo("%d ventanas, %d órdenes hechas, %d dicen que no se encuentra la base de datos; pasadas por alto: %s",
              ventanas, hechos, avisos, qPrintable(gestos::resumen(pasadas)));
        QCOMPARE(ventanas, kVentanas);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join("\n")));
    }

    // The database deleted while the program runs, and then every window the main window registers
    // opened, one after another: the first load of each record window says that the database is not
    // found, once, naming where it was looked for; none shows empty lists without a word, the
    // first as much as the last. A window that is no record window reads nothing as it opens:
    // counted and passed over when it says nothing.
    void ventanas_abiertas_despues_lo_dicen() {
        e_ = std::make_unique<EntornoPrueba>();
        const QString fichero = e_->crearBaseDatosConDatos("Restaurante.mdb");
        EntornoPrueba::ejecutarSql(fichero, "DELETE FROM USUARIOS");  // the administrator, no log-in
        abrirProgramaConHerramientas(*e_, fichero);
        programa::registrarComandos(MDI::existente());
        programa::registrarVentanas();
        cerrarConexionesLibres();
        QVERIFY(QFile::remove(fichero));
        int registro = 0, otras = 0;
        QStringList fallos;
        for (const QString& v : MDI::ventanasRegistradas()) {
            UsuarioQueSigue u;
            QWidget* w = pruebas::abrirRegistrada(v);
            const QStringList dicen = u.mensajes.filter(kNoEncontrada);
            if (!qobject_cast<registro::Formulario_registro*>(w)) {
                if (dicen.isEmpty()) ++otras;
                cerrarVentanas();
                continue;
            }
            ++registro;
            if (dicen.size() != 1)
                fallos << v + ": lo dice " + QString::number(dicen.size()) + " veces (" + u.mensajes.join(" | ") + ")";
            else if (!dicen.first().contains("'" + fichero + "'"))
                fallos << v + ": no nombra " + fichero + ": " + dicen.first();
            cerrarVentanas();
        }
        qInfo("%d ventanas de registro abiertas tras borrar la base de datos; %d ventanas más que no la leen al abrirse, "
              "pasadas por alto",
              registro, otras);
        QVERIFY(registro > 10);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join("\n")));
    }
};

PRUEBA_MAIN(PruebaBaseDesaparecida)
#include "prueba_base_desaparecida.moc"
