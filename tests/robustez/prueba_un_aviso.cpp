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
#include "recorrido_ordenes.h"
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
#include <QHash>
#include <QImage>
#include <QSqlQuery>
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
            if (modal) recorrido::comoUnaCajaModal();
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
    // The boxes that tell something, as "title: main text".
    QStringList avisos() const { return recorrido::avisos(pedidas); }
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

// The declared commands of `w` that are out of reach (disabled) as it is.
QStringList desactivadas(Formulario_registro* w) {
    QStringList r;
    for (const OrdenDeclarada& o : ordenesDeclaradas(w)) {
        auto* x = qobject_cast<QWidget*>(o.emisor.data());
        auto* a = qobject_cast<QAction*>(o.emisor.data());
        if ((x && !x->isEnabled()) || (a && !a->isEnabled())) r << o.nombre;
    }
    return r;
}

// What a window shows as a command starts: its record, the tab each tab widget shows, the rows
// of each of its lists and grids, and its commands out of reach. A command may leave another tab
// shown, a line unticked, or (failing on the damaged file) another record or its grids emptied:
// the next one starts on the window opened anew, so that every command runs on the record the
// window opened on, as the walk prepared it.
QString vista(Formulario_registro* w) {
    QStringList r{w->Id_registro().toString(), desactivadas(w).join(',')};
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
        QVERIFY(robustez::ponerContenido(bd_, bytes));
    }

    void cerrarVentanas() {
        Contestador c;
        c.modal = false;
        robustez::cerrarVentanasAbiertas(mdi());
    }

    // The gestures a user makes on the window just opened so that its commands come within reach
    // (a line ticked, an entry of a list chosen): found on the sound file by the walk, replayed at
    // each opening.
    QStringList preparacion_;

    // One gesture on the window, as a step of preparing it: its tab chosen, every box answered,
    // and the tabs shown as they were.
    static void preparar(Formulario_registro* w, const QString& gesto) {
        QList<std::pair<QPointer<QTabWidget>, int>> solapas;
        for (QTabWidget* t : w->findChildren<QTabWidget*>()) solapas.append({t, t->currentIndex()});
        Contestador c;
        c.modal = false;
        QString id = gesto;
        if (gestos::elegirSolapa(w, id)) gestos::ejecutar(w, id);
        gestos::cerrarMenus();
        for (const auto& [t, i] : solapas)
            if (t) t->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }

    // The record window `nombre`, opened and loaded on the sound file and prepared, the damaged
    // one then put in its place (the sound one kept when `sano`).
    QPointer<Formulario_registro> abrir(const QString& nombre, bool sano = false) {
        poner(sano_);
        cerrarVentanas();
        QPointer<Formulario_registro> w;
        {
            Contestador c;
            c.modal = false;
            w = qobject_cast<Formulario_registro*>(pruebas::abrirRegistrada(nombre));
        }
        for (const QString& g : std::as_const(preparacion_))
            if (w) preparar(w, g);
        if (!sano) poner(danado_);
        return w;
    }

    // Finds, on the sound file, which of the ticks and clicks the window offers bring within reach
    // a declared command that the record as opened keeps disabled, and puts none out of it; those
    // are kept in preparacion_.
    void buscarPreparacion(const QString& nombre) {
        preparacion_.clear();
        QPointer<Formulario_registro> w = abrir(nombre, true);
        if (!w || desactivadas(w).isEmpty()) return;
        // The ticks and clicks the window shows, on each of its tabs: of a grid's row, a click on
        // its first two columns shown (where a line is ticked or chosen).
        QStringList candidatos;
        QHash<QString, int> porFila;
        for (const QString& g : gestos::enSolapas(w)) {
            const QString gesto = g.startsWith("en:") ? g.mid(g.indexOf('|') + 1) : g;
            if (gesto.startsWith("marca:")) candidatos << g;
            else if (gesto.startsWith("clic:") && ++porFila[g.left(g.lastIndexOf(':'))] <= 2) candidatos << g;
        }
        for (const QString& g : std::as_const(candidatos)) {
            if (desactivadas(w).isEmpty()) break;
            const QString antes = vista(w);
            const QStringList fuera = desactivadas(w);
            preparar(w, g);
            // Kept when it brought a command within reach and put none out of it.
            const bool sigue = w && w->estado() == Formulario_registro::Estado::Navegar && !w->Registro_modificado();
            const QStringList despues = sigue ? desactivadas(w) : QStringList();
            bool util = sigue && despues.size() < fuera.size();
            for (const QString& o : despues) util = util && fuera.contains(o);
            if (util) preparacion_ << g;
            else if (!sigue || vista(w) != antes) w = abrir(nombre, true);
            if (!w) return;
        }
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
        // Every record of those tables shows a picture, so that the commands on a shown picture
        // are within reach: each path column of theirs (its name begins with "ruta") names one.
        const QString foto = entorno_->ruta("foto.jpg");
        QImage imagen(40, 30, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        QVERIFY(imagen.save(foto, "JPG"));
        int conFoto = 0;
        try {
            ConexionBD bd(bd_);
            for (const QString& t : std::as_const(deRegistros)) {
                QSqlQuery q = bd.consulta("SELECT name FROM pragma_table_info(?) WHERE lower(name) LIKE 'ruta%' AND EXISTS "
                                          "(SELECT 1 FROM sqlite_schema WHERE type = 'table' AND lower(name) = lower(?))",
                                          {t, t});
                QStringList rutas;
                while (q.next()) rutas << q.value(0).toString();
                for (const QString& c : std::as_const(rutas)) {
                    bd.ejecutar(QString("UPDATE \"%1\" SET \"%2\" = ?").arg(t, c), {foto});
                    ++conFoto;
                }
            }
        } catch (const ErrorBD& e) {
            QFAIL(qPrintable(e.texto()));
        }
        QVERIFY(conFoto > 0);
        cerrarConexionesLibres();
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

    // The windows, then the reports; with PRUEBA_PARTE=<n> (0, 1 or 2) only every third of them
    // from the n-th, so that the walk runs in three programs of about one minute's third each.
    void un_aviso_por_orden_data() {
        QTest::addColumn<QString>("ventana");
        QStringList filas;
        for (const robustez::Ventana& v : robustez::ventanas()) filas << v.nombre;
        filas << kInformes;
        const bool enPartes = qEnvironmentVariableIsSet("PRUEBA_PARTE");
        const int parte = qEnvironmentVariableIntValue("PRUEBA_PARTE");
        for (qsizetype i = 0; i < filas.size(); ++i)
            if (!enPartes || i % 3 == parte) QTest::newRow(qPrintable(filas[i])) << filas[i];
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
            // The record as opened, with the gestures that bring its disabled commands within reach
            // (a line ticked) made.
            buscarPreparacion(ventana);
            QPointer<Formulario_registro> w = abrir(ventana);
            QVERIFY2(w, "la ventana no se abre");
            const QString comoAbierta = vista(w);
            // Those still out of reach (a picture to remove where the record has none), named.
            if (const QStringList fuera = desactivadas(w); !fuera.isEmpty() || !preparacion_.isEmpty())
                qInfo("%s: preparada con %s; %d órdenes desactivadas: %s", qPrintable(ventana),
                      qPrintable(preparacion_.isEmpty() ? QString("nada") : preparacion_.join(", ")), int(fuera.size()),
                      qPrintable(fuera.join(", ")));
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
