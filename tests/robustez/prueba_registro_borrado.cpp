// A window closed under a command is never used again. Every command that shows a record in
// another window is found by walking the commands each window the main window registers declares
// (plataforma::ordenesDeclaradas, made by the gesture that reaches them: tests/common/gestos_ventana.h)
// on the sound file: the commands after which a record window that was not open shows a record.
// Each is then run again with that record deleted by another program, and with the page of the
// file that holds it damaged: the command tells the failed look-up with one message, the program
// goes on, and no window opened for the record is left showing nothing. A message box is answered
// through the seam, but runs an event loop of its own as the real box does (what a window closed
// under the command leaves for later happens there).
#include "abrir_ventana.h"
#include "arranque_administrador.h"
#include "entorno.h"
#include "gestos_ventana.h"
#include "pagina_danada.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "prueba_main.h"
#include "recorrido_ordenes.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace plataforma;
using registro::Formulario_registro;

namespace {

shell::MDI* mdi() { return shell::MDI::existente(); }

// The records of a window's query a command that does nothing is tried on.
constexpr int kRegistrosProbados = 3;
// The commands found, over the whole run, that show a record in another window, and how many each
// run finds at least (the wine's winery, a supplier's product, a product's supplier...).
int g_muestran = 0;
constexpr int kMuestranAlMenos = 3;

// Answers as recorrido::Contestador does; every message box stands a modal event loop of its own
// that takes the activation, as the real box does.
class ContestadorModal : public recorrido::Contestador {
public:
    bool modal = true;
    Respuesta atender(const Peticion& p) override {
        if (modal && p.tipo == "mensaje") recorrido::comoUnaCajaModal();
        return recorrido::Contestador::atender(p);
    }
    // The boxes that tell something, as "title: main text".
    QStringList avisos() const { return recorrido::avisos(mensajes()); }
};

// The record a command showed in another window.
struct Mostrado {
    QString ventana, tabla, clave;
    QVariant id;
};

// The record windows open now, but `w`.
QList<Formulario_registro*> otrasVentanas(QWidget* w) {
    QList<Formulario_registro*> r;
    for (QMdiSubWindow* s : mdi()->area()->subWindowList())
        if (auto* f = qobject_cast<Formulario_registro*>(s->widget()); f && f != w) r << f;
    return r;
}

}  // namespace

class PruebaRegistroBorrado : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    QByteArray sano_;

    // The file in use made `bytes` in place, nothing of the program holding it.
    void poner(const QByteArray& bytes) {
        cerrarConexionesLibres();
        QVERIFY(robustez::ponerContenido(bd_, bytes));
    }
    void cerrarVentanas() {
        ContestadorModal c;
        c.modal = false;
        c.cerrando = true;
        robustez::cerrarVentanasAbiertas(mdi());
        QCoreApplication::processEvents();
    }
    QPointer<QWidget> abrir(const QString& nombre) {
        poner(sano_);
        cerrarVentanas();
        ContestadorModal c;
        c.modal = false;
        QPointer<QWidget> w = pruebas::abrirRegistrada(nombre);
        // A window that is no record window (a query) has its lists on their first entry, as a
        // user leaves them before a command: its commands then have something to act on (a query
        // to run, whose results lead to records).
        if (w && !qobject_cast<Formulario_registro*>(w.data()))
            for (QComboBox* l : w->findChildren<QComboBox*>())
                if (l->isEnabled() && l->isVisibleTo(w) && l->currentIndex() < 0)
                    for (int i = 0; i < l->count(); ++i)
                        if (!l->itemText(i).trimmed().isEmpty()) {
                            l->setCurrentIndex(i);
                            break;
                        }
        return w;
    }
    // The window as opened (one window, nothing typed, on a record where it keeps records).
    bool comoAbierta(QWidget* w) const {
        if (!w || mdi()->area()->subWindowList().size() != 1) return false;
        auto* f = qobject_cast<Formulario_registro*>(w);
        return !f || (f->estado() == Formulario_registro::Estado::Navegar && !f->Registro_modificado());
    }

    // The record deleted by another program. False (with `error`) when it cannot be.
    bool borrar(const Mostrado& m, QString* error) {
        robustez::Crudo c(bd_);
        const QVariantList borradas =
            c.columna(QString("DELETE FROM %1 WHERE %2 = ?1 RETURNING 1").arg(nombreSql(m.tabla), nombreSql(m.clave)),
                      m.id.toString());
        if (borradas.size() != 1) *error = QString("%1 filas borradas").arg(borradas.size());
        return borradas.size() == 1;
    }
    // The page of the file that holds the record damaged: the leaf of its table whose damage makes
    // the record unreadable. False (with `error`) when none does.
    bool danar(const Mostrado& m, QString* error) {
        QList<qint64> hojas;
        {
            robustez::Crudo c(bd_);
            hojas = c.hojas(m.tabla);
        }
        const QString lectura =
            QString("SELECT * FROM %1 WHERE %2 = ?1").arg(nombreSql(m.tabla), nombreSql(m.clave));
        for (qint64 h : std::as_const(hojas)) {
            const QByteArray antes = robustez::danarPagina(bd_, h);
            robustez::Crudo c(bd_);
            // The read fails there, or no longer finds the record.
            if (c.columna(lectura, m.id.toString()).size() != 1) return true;
            robustez::reponerPagina(bd_, h, antes);
        }
        *error = QString("ninguna de sus %1 hojas hace ilegible el registro").arg(hojas.size());
        return false;
    }

private slots:
    void initTestCase() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos("base.mdb");
        QFile f(bd_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        sano_ = f.readAll();
        f.close();
        prepararProgramaEntero();
        entorno_->apuntarBaseDatos(bd_);
        QVERIFY(arrancarComoAdministrador<robustez::Libre>(bd_));
        QFile g(bd_);
        QVERIFY(g.open(QIODevice::ReadOnly));
        sano_ = g.readAll();  // with the users back
    }
    void cleanupTestCase() {
        // The walk found the commands it tries (the wine's winery, a sheet's product...).
        if (qEnvironmentVariableIsEmpty("RESTAURANTE_ORDEN") && qEnvironmentVariableIsEmpty("RESTAURANTE_SOLO_FILAS"))
            QVERIFY2(g_muestran >= kMuestranAlMenos, qPrintable(QString::number(g_muestran)));
        if (mdi()) cerrarVentanas();
        shell::MDI::descargar();
        cerrarConexionesLibres();
        entorno_.reset();
    }
    void cleanup() {
        poner(sano_);
        cerrarVentanas();
    }

    void orden_con_registro_borrado_data() {
        QTest::addColumn<QString>("ventana");
        const QStringList todas = shell::MDI::ventanasRegistradas();
        QVERIFY(todas.size() > 20);
        // The windows shared out between the runs of the program (each well under a minute).
        const int parte = qMax(1, variantePrueba("PRUEBA_PARTE").toInt()), partes = qMax(1, variantePrueba("PRUEBA_PARTES").toInt());
        for (int i = 0; i < todas.size(); ++i)
            if (i % partes == parte - 1) QTest::newRow(qPrintable(todas[i])) << todas[i];
    }

    void orden_con_registro_borrado() {
        QFETCH(QString, ventana);
        QPointer<QWidget> w = abrir(ventana);
        QVERIFY2(w, "la ventana no se abre");
        QStringList sinGesto;
        gestos::Pasadas pasadas, noHechas;
        QStringList ids;
        {
            ContestadorModal c;
            c.modal = false;
            ids = gestos::declarados(w, sinGesto, pasadas);
        }
        QStringList fallos;
        for (const QString& o : sinGesto) fallos << "la orden declarada «" + o + "» no tiene un gesto que la prueba sepa hacer";
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        // The window as opened, on record `paso` of its query (from 0), on the sound file.
        int pasoActual = 0;
        int hechas = 0, muestran = 0, casos = 0;
        QVariant idActual = qobject_cast<Formulario_registro*>(w.data()) ? qobject_cast<Formulario_registro*>(w.data())->Id_registro() : QVariant();
        auto colocar = [&](int paso) -> bool {
            auto* f = qobject_cast<Formulario_registro*>(w.data());
            if (comoAbierta(w) && paso == pasoActual && (!f || f->Id_registro() == idActual)) {
                poner(sano_);
                return true;
            }
            w = abrir(ventana);
            f = qobject_cast<Formulario_registro*>(w.data());
            if (!w) return false;
            ContestadorModal c;
            c.modal = false;
            for (int i = 0; f && i < paso; ++i) f->Ir_registro_siguiente();
            pasoActual = paso;
            idActual = f ? f->Id_registro() : QVariant();
            return true;
        };
        // Runs the gesture on the window so placed; what it left open besides the window. The
        // entries of a pop-up menu it opened are added to `emergentes`.
        // A command found once another had filled the window (a query's results) runs after it.
        QHash<QString, QString> previo;
        auto correr = [&](const QString& gesto, int paso, ContestadorModal& c, const std::function<bool()>& antes,
                          QList<QPointer<Formulario_registro>>* abiertas,
                          QStringList* emergentes) -> std::optional<gestos::Resultado> {
            if (!colocar(paso)) return std::nullopt;
            if (const QString antesQue = previo.value(gesto); !antesQue.isEmpty()) {
                ContestadorModal p;
                p.modal = false;
                QString id = antesQue;
                if (gestos::elegirSolapa(w, id)) gestos::ejecutar(w, id);
                QCoreApplication::processEvents();
            }
            QString id = gesto;
            {
                ContestadorModal eleccion;
                eleccion.modal = false;
                if (!gestos::elegirSolapa(w, id)) return gestos::Resultado{false, "su solapa no está"};
            }
            if (antes && !antes()) return std::nullopt;
            mdi()->activateWindow();
            c.reiniciar();
            const gestos::Resultado r = gestos::ejecutar(w, id);
            QTest::qWait(2);
            if (emergentes) gestos::anadirEmergentes(*emergentes, gesto);
            gestos::cerrarMenus();
            QCoreApplication::processEvents();
            for (Formulario_registro* f : otrasVentanas(w)) *abiertas << f;
            return r;
        };
        // On the sound file, which commands show a record in another window. One that shows none on
        // a record (a wine without a winery) is tried on the next ones of the window's query, all
        // the commands on one record before the next.
        auto* registroAbierto = qobject_cast<Formulario_registro*>(w.data());
        const int pasos = registroAbierto ? qBound(1, registroAbierto->Num_registros(), kRegistrosProbados) : 1;
        QStringList pendientes;
        for (const QString& g : std::as_const(ids))
            if (solo.isEmpty() || g.contains(solo)) pendientes << g;
        QList<std::tuple<QString, int, Mostrado>> encontrados;  // gesture, record, what it showed
        for (int paso = 0; paso < pasos && !pendientes.isEmpty(); ++paso) {
            QStringList siguen;
            for (int i = 0; i < pendientes.size(); ++i) {
                const QString gesto = pendientes[i];
                ContestadorModal c;
                c.modal = false;
                QList<QPointer<Formulario_registro>> abiertas;
                const std::optional<gestos::Resultado> r =
                    correr(gesto, paso, c, {}, &abiertas, paso == 0 ? &pendientes : nullptr);
                QVERIFY2(r, "la ventana no se vuelve a abrir");
                std::optional<Mostrado> m;
                for (const QPointer<Formulario_registro>& f : std::as_const(abiertas))
                    if (f && !f->Id_registro().isNull() && !f->descripcion().tabla.isEmpty())
                        m = Mostrado{f->descripcion().nombre, f->descripcion().tabla, f->descripcion().columnaClave,
                                     f->Id_registro()};
                if (!abiertas.isEmpty()) cerrarVentanas();
                if (!r->hecho) {
                    if (r->desconocido()) fallos << gesto + ": la prueba no sabe hacer el gesto";
                    if (paso == 0) ++noHechas[r->motivo];
                    continue;
                }
                if (paso == 0) ++hechas;
                // A window that is no record window (a query) shows the commands of its results once
                // a command filled them: they are walked too.
                if (paso == 0 && !registroAbierto && w) {
                    QStringList sin;
                    gestos::Pasadas fuera;
                    for (const QString& g : gestos::declarados(w, sin, fuera))
                        if (!pendientes.contains(g)) {
                            pendientes << g;
                            previo.insert(g, gesto);
                        }
                }
                if (m) encontrados.append({gesto, paso, *m});
                else siguen << gesto;
            }
            pendientes = siguen;
        }
        const int sinEfecto = int(pendientes.size());
        // One command per way of reaching one record: the other cells of a row that leads to the
        // same record are counted, not run again.
        QSet<QString> vistos;
        int repetidas = 0;
        static const QRegularExpression kCelda(":\\d+");
        for (const auto& [gesto, paso, mostrado] : std::as_const(encontrados)) {
            const Mostrado* m = &mostrado;
            const QString forma = QString(gesto).remove(kCelda) + " " + m->ventana + " " + m->id.toString();
            if (vistos.contains(forma)) {
                ++repetidas;
                continue;
            }
            vistos.insert(forma);
            ++muestran;
            const QString quien = gesto + (paso > 0 ? QString(" (registro %1)").arg(paso + 1) : QString()) + " → " +
                                  m->ventana + " " + m->tabla + " " + m->id.toString();
            for (const QString& caso : {QStringLiteral("borrado por otro programa"), QStringLiteral("su página dañada")}) {
                ++casos;
                QString error;
                ContestadorModal d;
                QList<QPointer<Formulario_registro>> quedan;
                const std::optional<gestos::Resultado> s = correr(gesto, paso, d, [&] {
                    return caso.startsWith("borrado") ? borrar(*m, &error) : danar(*m, &error);
                }, &quedan, nullptr);
                if (!s) {
                    QVERIFY2(error.isEmpty(), qPrintable(quien + ", " + caso + ": " + error));
                    QFAIL("la ventana no se vuelve a abrir");
                }
                const QStringList avisos = d.avisos();
                // A command that looks for what it shows (a carta's first control) may find another.
                bool otro = false;
                for (const QPointer<Formulario_registro>& f : std::as_const(quedan))
                    otro = otro || (f && f->descripcion().nombre == m->ventana && !f->Id_registro().isNull() &&
                                    f->Id_registro() != m->id);
                if (!s->hecho) fallos << quien + ", " + caso + ": la orden no se hace (" + s->motivo + ")";
                else if (avisos.size() != 1 && !(otro && avisos.isEmpty()))
                    fallos << quien + ", " + caso + QString(": %1 avisos: ").arg(avisos.size()) + avisos.join(" | ");
                for (const QPointer<Formulario_registro>& f : std::as_const(quedan))
                    if (f && f->Id_registro().isNull())
                        fallos << quien + ", " + caso + ": queda abierta «" + f->descripcion().nombre + "» sin registro";
                if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                    qInfo("%s, %s: %s", qPrintable(quien), qPrintable(caso), qPrintable(avisos.join(" | ")));
                poner(sano_);
                cerrarVentanas();
            }
        }
        g_muestran += muestran;
        qInfo("%s: %d órdenes hechas (%d no muestran registro en otra ventana en los %d primeros registros), %d sí "
              "(%d más llevan al mismo registro por otra celda), %d casos, %d fallos; no hechas: %s; fuera de alcance "
              "al abrir: %s",
              qPrintable(ventana), hechas, sinEfecto, pasos, muestran, repetidas, casos, int(fallos.size()),
              qPrintable(gestos::resumen(noHechas)), qPrintable(gestos::resumen(pasadas)));
        for (const QString& f : std::as_const(fallos)) qWarning("%s", qPrintable(ventana + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " casos fallan (arriba)"));
    }
};

PRUEBA_MAIN(PruebaRegistroBorrado)
#include "prueba_registro_borrado.moc"
