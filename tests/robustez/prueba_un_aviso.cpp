// One click, one box. On a database whose tables each have a damaged middle page, every command
// each registered record window declares (plataforma::ordenesDeclaradas, made by the gesture that
// reaches it: tests/common/gestos_ventana.h) and every report of the program (its definitions)
// tells the user at most once that something failed, however many of its reads meet the damaged
// pages and whatever runs while its box is open. A message box is answered through the seam, but
// the window beneath it meets what the real box does to it: a modal window of its own takes the
// activation and the focus for as long as the box is open, in an event loop of its own, and gives
// them back (the focus is, as a command starts, in a box whose leaving is a command of the window,
// where the window has one). A command that tells an error leaves the window's unsaved-changes flag as it was: no
// command asks about changes when nothing was typed.
#include "abrir_ventana.h"
#include "camino_widget.h"
#include "arranque_administrador.h"
#include "entorno.h"
#include "gestos_ventana.h"
#include "pagina_danada.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/ordenes.h"
#include "platform/informes/trabajo.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace plataforma;
using registro::Formulario_registro;

namespace {

shell::MDI* mdi() { return shell::MDI::existente(); }

// What a real message box does to the window beneath it while it is open: a modal window that
// takes the activation (and the focus) in an event loop of its own, and closes once it has them.
void comoUnaCajaModal() {
    QDialog caja(QApplication::activeWindow());
    caja.setModal(true);
    caja.resize(200, 80);
    QTimer vigilar;
    vigilar.setInterval(1);
    int vueltas = 0;
    QObject::connect(&vigilar, &QTimer::timeout, &caja, [&] {
        if (caja.isActiveWindow() || ++vueltas > 25) caja.accept();
    });
    vigilar.start();
    caja.exec();
}

// Answers as a user going ahead would: Accept, Yes (No to keeping unsaved changes, which a test
// never types), the first entry of a list, a date, a text; cancels file dialogs and anything it
// does not know. Every message box stands its modal loop. Records what was asked.
class Contestador : public Interlocutor {
public:
    Contestador() : anterior_(instalarInterlocutor(this)) {}
    ~Contestador() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        pedidas << p;
        if (pedidas.size() > 40) return Respuesta::cancelar();  // a command that asks without end
        if (p.tipo == "mensaje") {
            if (modal) comoUnaCajaModal();
            if (p.texto == registro::kMensajeCambios) return Respuesta::boton_(Boton::No);
            switch (p.botones) {
            case Botones::Aceptar:
            case Botones::AceptarCancelar: return Respuesta::boton_(Boton::Aceptar);
            case Botones::SiNo:
            case Botones::SiNoCancelar: return Respuesta::boton_(Boton::Si);
            case Botones::ReintentarCancelar: return Respuesta::boton_(Boton::Cancelar);
            }
        }
        if (p.tipo == "Preguntar_Fecha") return Respuesta::texto_(QDate::currentDate().toString("dd/MM/yyyy"));
        if (p.tipo == "Preguntar_Importe") return Respuesta::texto_("1");
        if (p.tipo == "Preguntar_Texto" || p.tipo == "InputBox") return Respuesta::texto_("1");
        if (p.tipo.startsWith("Preguntar_ListBox_RS")) return Respuesta::texto_("a");
        for (const QString& t : p.lista)
            if (!t.trimmed().isEmpty()) {
                Respuesta r = Respuesta::texto_(t);
                r.valor = QVariantList{t};
                return r;
            }
        return Respuesta::cancelar();
    }
    // The boxes that tell something (a message with only "Aceptar"), as "title: main text".
    QStringList avisos() const {
        QStringList r;
        for (const Peticion& p : pedidas)
            if (p.tipo == "mensaje" && p.botones == Botones::Aceptar) {
                QString principal;
                separarDetalle(p.texto, &principal, nullptr);
                r << p.titulo + ": " + principal.left(110).replace('\n', ' ');
            }
        return r;
    }
    bool preguntaPorCambios() const {
        for (const Peticion& p : pedidas)
            if (p.texto == registro::kMensajeCambios) return true;
        return false;
    }
    QList<Peticion> pedidas;
    bool modal = true;

private:
    Interlocutor* anterior_;
};

// What a window shows as a command starts: its record, the tab each tab widget shows, and the
// rows of each of its lists and grids. A command may leave another tab shown, or (failing on the
// damaged file) another record or its grids emptied: the next one starts on the window opened
// anew, so that every command runs on the record the window opened on.
QString vista(Formulario_registro* w) {
    QStringList r{w->Id_registro().toString()};
    for (QTabWidget* t : w->findChildren<QTabWidget*>()) r << t->objectName() + ":" + QString::number(t->currentIndex());
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (v->model()) r << v->objectName() + "=" + QString::number(v->model()->rowCount(v->rootIndex()));
    return r.join(' ');
}

// The row of the program's reports, printed from their definitions.
const QString kInformes = QStringLiteral("informes de sus definiciones");

}  // namespace

class PruebaUnAviso : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    QByteArray sano_, danado_;  // the whole file, sound and with its middle pages damaged

    // The file in use made `bytes` in place (the same file: the session goes on), nothing of the
    // program holding it.
    void poner(const QByteArray& bytes) {
        cerrarConexionesLibres();
        QFile f(bd_);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(bytes), bytes.size());
        QVERIFY(f.resize(bytes.size()));
    }

    void cerrarVentanas() {
        Contestador c;
        c.modal = false;
        robustez::cerrarVentanasAbiertas(mdi());
    }

    // The record window `nombre`, opened and loaded on the sound file, the damaged one then put in
    // its place.
    QPointer<Formulario_registro> abrir(const QString& nombre) {
        poner(sano_);
        cerrarVentanas();
        QPointer<Formulario_registro> w;
        {
            Contestador c;
            c.modal = false;
            w = qobject_cast<Formulario_registro*>(pruebas::abrirRegistrada(nombre));
        }
        poner(danado_);
        return w;
    }

private slots:
    void initTestCase() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos("base.mdb");
        QDir().mkpath(entorno_->ruta("informes"));
        for (const QString& f : QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files))
            QVERIFY(QFile::copy(QDir(RESTAURANTE_INFORMES).filePath(f), entorno_->ruta("informes/" + f)));
        // The tables the record windows keep their records in stay sound, so that each opens on
        // its first records and every command reaches past them; every other table with rows but
        // the users' is made big enough to have a middle page. The file as it is then, and with
        // each of those pages damaged.
        QSet<QString> deRegistros{"USUARIOS"};
        for (const robustez::Ventana& v : robustez::ventanas()) {
            std::unique_ptr<Formulario_registro> w(v.crear());
            deRegistros.insert(w->descripcion().tabla.toUpper());
        }
        int danadas = 0;
        QStringList sinPagina;
        QList<qint64> medias;
        {
            robustez::Crudo c(bd_);
            for (const QVariant& t :
                 c.columna("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")) {
                if (deRegistros.contains(t.toString().toUpper())) continue;
                QString error;
                if (!robustez::agrandar(c, t.toString(), &error)) {
                    sinPagina << t.toString() + " (" + error + ")";
                    continue;
                }
                const QList<qint64> hojas = c.hojas(t.toString());
                medias << hojas.at(hojas.size() / 2);
            }
        }
        QFile f(bd_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        sano_ = f.readAll();
        f.close();
        for (qint64 m : std::as_const(medias)) danadas += robustez::danarPagina(bd_, m).isEmpty() ? 0 : 1;
        QVERIFY(f.open(QIODevice::ReadOnly));
        danado_ = f.readAll();
        f.close();
        QVERIFY(danadas > 20);
        qInfo("%d tablas con su página del medio dañada; %d de los registros de las ventanas, sanas; %d sin filas que "
              "agrandar: %s",
              danadas, int(deRegistros.size()), int(sinPagina.size()), qPrintable(sinPagina.join(", ")));
        poner(sano_);
        prepararProgramaEntero();
        entorno_->apuntarBaseDatos(bd_);
        QVERIFY(arrancarComoAdministrador<robustez::Libre>(bd_));
    }
    void cleanupTestCase() {
        if (mdi()) cerrarVentanas();
        shell::MDI::descargar();
        cerrarConexionesLibres();
        entorno_.reset();
    }
    void cleanup() {
        poner(sano_);
        cerrarVentanas();
    }

    void un_aviso_por_orden_data() {
        QTest::addColumn<QString>("ventana");
        for (const robustez::Ventana& v : robustez::ventanas()) QTest::newRow(qPrintable(v.nombre)) << v.nombre;
        QTest::newRow(qPrintable(kInformes)) << kInformes;
    }

    void un_aviso_por_orden() {
        QFETCH(QString, ventana);
        QStringList fallos;
        int hechas = 0, conAviso = 0;
        gestos::Pasadas pasadas, noHechas;
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        // One command: what it told, each box once at most, and no question about changes that
        // were never typed.
        auto juzgar = [&](const QString& quien, const Contestador& c, bool modificadaAntes, bool modificadaDespues,
                          bool cambioDelUsuario) {
            const QStringList avisos = c.avisos();
            if (!avisos.isEmpty()) ++conAviso;
            if (avisos.size() > 1)
                fallos << quien + QString(": %1 cajas: ").arg(avisos.size()) + avisos.join(" | ");
            if (c.preguntaPorCambios() && !modificadaAntes)
                fallos << quien + ": pregunta por cambios que nadie ha tecleado";
            if (!avisos.isEmpty() && !modificadaAntes && modificadaDespues && !cambioDelUsuario)
                fallos << quien + ": tras el aviso la ventana queda con cambios que nadie ha tecleado";
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                qInfo("%s: %s", qPrintable(quien), qPrintable(avisos.join(" | ")));
        };

        if (ventana == kInformes) {
            const QDir informes(plataforma::rutaPrograma("informes"));
            const QStringList definiciones = informes.entryList({"*.json"}, QDir::Files, QDir::Name);
            QVERIFY(definiciones.size() > 20);
            poner(danado_);
            for (const QString& f : definiciones) {
                const QString informe = QFileInfo(f).completeBaseName();
                if (!solo.isEmpty() && !informe.contains(solo)) continue;
                Contestador c;
                ejecutarOrdenDelUsuario([&] { shell::Lanzar_informe(informes::TrabajoImpresion(informe, informe)); });
                QTest::qWait(2);
                ++hechas;
                juzgar(informe, c, false, false, false);
                cerrarVentanas();
            }
        } else {
            QPointer<Formulario_registro> w = abrir(ventana);
            QVERIFY2(w, "la ventana no se abre");
            const QString comoAbierta = vista(w);
            // The declared commands the record as opened keeps out of reach (disabled until a line
            // is ticked, say), named.
            QStringList desactivadas;
            for (const OrdenDeclarada& o : ordenesDeclaradas(w)) {
                auto* x = qobject_cast<QWidget*>(o.emisor.data());
                auto* a = qobject_cast<QAction*>(o.emisor.data());
                if ((x && !x->isEnabled()) || (a && !a->isEnabled())) desactivadas << o.nombre;
            }
            if (!desactivadas.isEmpty())
                qInfo("%s: %d órdenes desactivadas en el registro abierto: %s", qPrintable(ventana),
                      int(desactivadas.size()), qPrintable(desactivadas.join(", ")));
            QStringList sinGesto;
            const QStringList ids = gestos::declarados(w, sinGesto, pasadas);
            for (const QString& o : sinGesto) fallos << "la orden declarada «" + o + "» no tiene un gesto que la prueba sepa hacer";
            QVERIFY2(!ids.isEmpty(), "la ventana no declara órdenes");
            // Where a user working on the record leaves the focus as a command starts: in the first
            // box whose leaving is a command of the window (a real box, taking the focus, leaves it).
            QString salida;
            for (const QString& g : ids)
                if (salida.isEmpty() && g.startsWith("salir:")) salida = g.mid(6);
            int conFoco = 0;
            for (const QString& gesto : ids) {
                if (!solo.isEmpty() && !gesto.contains(solo)) continue;
                // Each command on the window as opened, on the damaged file.
                if (!w || w->estado() != Formulario_registro::Estado::Navegar || w->Registro_modificado() ||
                    mdi()->area()->subWindowList().size() != 1 || mdi()->area()->activeSubWindow() == nullptr ||
                    vista(w) != comoAbierta) {
                    w = abrir(ventana);
                    QVERIFY(w);
                    QCOMPARE(vista(w), comoAbierta);
                } else {
                    poner(danado_);
                }
                QString id = gesto;
                {
                    Contestador eleccion;
                    eleccion.modal = false;
                    if (!gestos::elegirSolapa(w, id)) {
                        fallos << gesto + ": su solapa no está";
                        ++noHechas["su solapa no está"];
                        continue;
                    }
                }
                mdi()->activateWindow();
                if (QWidget* foco = salida.isEmpty() ? nullptr : pruebas::buscarEn<QWidget>(w, salida);
                    foco && foco->isEnabled() && foco->isVisible()) {
                    foco->setFocus(Qt::MouseFocusReason);
                    ++conFoco;
                }
                const bool antes = w->Registro_modificado();
                Contestador c;
                const gestos::Resultado r = gestos::ejecutar(w, id);
                QTest::qWait(2);  // what the window's activation, given back, brings
                gestos::cerrarMenus();
                if (!r.hecho) {
                    // Every command within reach of the window as opened runs on it.
                    fallos << gesto + (r.desconocido() ? ": la prueba no sabe hacer el gesto"
                                                       : ": no se ha podido hacer (" + r.motivo + ")");
                    ++noHechas[r.motivo];
                    continue;
                }
                ++hechas;
                const bool cambio = id.startsWith("lista:") || id.startsWith("marca:") || id.startsWith("salir:");
                juzgar(gesto, c, antes, w && w->Registro_modificado(), cambio);
            }
            if (!salida.isEmpty()) qInfo("%s: %d órdenes empezadas con el foco en «%s»", qPrintable(ventana), conFoco, qPrintable(salida));
        }
        qInfo("%s: %d órdenes hechas en la base dañada, %d de ellas con aviso, %d fallos; no hechas: %s; fuera de "
              "alcance: %s",
              qPrintable(ventana), hechas, conAviso, int(fallos.size()), qPrintable(gestos::resumen(noHechas)),
              qPrintable(gestos::resumen(pasadas)));
        for (const QString& f : std::as_const(fallos)) qWarning("%s", qPrintable(ventana + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " órdenes fallan (arriba)"));
        QVERIFY2(conAviso > 0, "ninguna orden dice que la base de datos está dañada");
    }
};

PRUEBA_MAIN(PruebaUnAviso)
#include "prueba_un_aviso.moc"
