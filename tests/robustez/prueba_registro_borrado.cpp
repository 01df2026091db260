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
        filasDeEstaParte(todas);
    }

    void orden_con_registro_borrado() {
        QFETCH(QString, ventana);
        QPointer<QWidget> w = abrir(ventana);
        QVERIFY2(w, "la ventana no se abre");
        QStringList sinGesto;
        gestos::Pasadas pasadas;
        QStringList ids;
        {
            ContestadorModal c;
            c.modal = false;
            ids = gestos::declarados(w, sinGesto, pasadas);
        }
        QStringList fallos;
        for (const QString& o : sinGesto) fallos << "la orden declarada «" + o + "» no tiene un gesto que la prueba sepa hacer";
        // The window as opened, on record `paso` of its query (from 0), on the sound file.
        int pasoActual = 0;
        int muestran = 0, casos = 0;
        QVariant idActual = qobject_cast<Formulario_registro*>(w.data()) ? qobject_cast<Formulario_registro*>(w.data())->Id_registro() : QVariant();
        auto abrirEn = [&](int paso) -> QWidget* {
            w = abrir(ventana);
            auto* f = qobject_cast<Formulario_registro*>(w.data());
            if (!w) return nullptr;
            ContestadorModal c;
            c.modal = false;
            for (int i = 0; f && i < paso; ++i) f->Ir_registro_siguiente();
            pasoActual = paso;
            idActual = f ? f->Id_registro() : QVariant();
            return w;
        };
        // A command found once another had filled the window (a query's results) runs after it.
        QHash<QString, QString> previo;
        // The next gesture of the walk `r`, on the window placed on record `paso` as opened (opened
        // anew when it is not), the caller's step (`antes`: another program deletes or damages the
        // record) just before it; what it left open besides the window in `abiertas`, the boxes
        // that told something in `avisos`. Its boxes stand a modal loop of their own with `modal`.
        auto correr = [&](gestos::Recorrido& r, int paso, bool modal, const std::function<bool()>& antes,
                          QList<QPointer<Formulario_registro>>* abiertas, QStringList* avisos) {
            auto* f = qobject_cast<Formulario_registro*>(w.data());
            if (comoAbierta(w) && paso == pasoActual && (!f || f->Id_registro() == idActual)) poner(sano_);
            else r.reabrir();
            const QString gesto = r.proximo();
            ContestadorModal eleccion;  // what opening the window and choosing the tab ask
            eleccion.modal = false;
            std::optional<ContestadorModal> c;
            r.siguiente([&](QWidget* v, const QString&) {
                if (const QString antesQue = previo.value(gesto); !antesQue.isEmpty()) {
                    QString id = antesQue;
                    if (gestos::elegirSolapa(v, id)) gestos::ejecutar(v, id);
                    QCoreApplication::processEvents();
                    QString propio = gesto;
                    gestos::elegirSolapa(v, propio);
                }
                if (antes) antes();
                mdi()->activateWindow();
                c.emplace();
                c->modal = modal;
            });
            QTest::qWait(2);
            QCoreApplication::processEvents();
            for (Formulario_registro* o : otrasVentanas(r.ventana())) *abiertas << o;
            if (c && avisos) *avisos = c->avisos();
        };
        // On the sound file, which commands show a record in another window. One that shows none on
        // a record (a wine without a winery) is tried on the next ones of the window's query, all
        // the commands on one record before the next.
        auto* registroAbierto = qobject_cast<Formulario_registro*>(w.data());
        const int pasos = registroAbierto ? qBound(1, registroAbierto->Num_registros(), kRegistrosProbados) : 1;
        QList<std::tuple<QString, int, Mostrado>> encontrados;  // gesture, record, what it showed
        // What a gesture showed in another window, the windows it opened closed.
        const auto mostradoPor = [&](const QList<QPointer<Formulario_registro>>& abiertas) {
            std::optional<Mostrado> m;
            for (const QPointer<Formulario_registro>& o : abiertas)
                if (o && !o->Id_registro().isNull() && !o->descripcion().tabla.isEmpty())
                    m = Mostrado{o->descripcion().nombre, o->descripcion().tabla, o->descripcion().columnaClave,
                                 o->Id_registro()};
            if (!abiertas.isEmpty()) cerrarVentanas();
            return m;
        };
        // The first record: every gesture through the one walk (the entries of the pop-up menus
        // they open, and the commands of a query's results, walked too).
        QStringList pendientes;
        gestos::Recorrido walk(ids, w, [&] { return abrirEn(0); });
        while (walk.quedan()) {
            QList<QPointer<Formulario_registro>> abiertas;
            correr(walk, 0, false, {}, &abiertas, nullptr);
            const QString gesto = walk.gesto();
            const std::optional<Mostrado> m = mostradoPor(abiertas);
            if (!walk.resultado().hecho) {
                if (walk.resultado().desconocido()) fallos << gesto + ": la prueba no sabe hacer el gesto";
                if (walk.resultado().motivo == "su ventana ya no está") QFAIL("la ventana no se vuelve a abrir");
                continue;
            }
            // A window that is no record window (a query) shows the commands of its results once
            // a command filled them: they are walked too.
            if (!registroAbierto && w) {
                QStringList sin;
                gestos::Pasadas fuera;
                for (const QString& g : gestos::declarados(w, sin, fuera))
                    if (!walk.gestos().contains(g) && walk.anadir({g})) previo.insert(g, gesto);
            }
            if (m) encontrados.append({gesto, 0, *m});
            else pendientes << gesto;
        }
        const int hechas = walk.hechos();
        const gestos::Pasadas noHechas = walk.noHechos();
        // The next records, for the commands that showed none.
        for (int paso = 1; paso < pasos && !pendientes.isEmpty(); ++paso) {
            QStringList siguen;
            for (const QString& gesto : std::as_const(pendientes)) {
                gestos::Recorrido una({gesto}, w, [&, paso] { return abrirEn(paso); });
                una.emergentes = false;
                una.solo.clear();
                QList<QPointer<Formulario_registro>> abiertas;
                correr(una, paso, false, {}, &abiertas, nullptr);
                QVERIFY2(una.resultado().motivo != "su ventana ya no está", "la ventana no se vuelve a abrir");
                const std::optional<Mostrado> m = mostradoPor(abiertas);
                if (una.resultado().hecho && m) encontrados.append({gesto, paso, *m});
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
                QList<QPointer<Formulario_registro>> quedan;
                QStringList avisos;
                gestos::Recorrido una({gesto}, w, [&, paso = paso] { return abrirEn(paso); });
                una.emergentes = false;
                una.solo.clear();
                correr(una, paso, true, [&] {
                    return caso.startsWith("borrado") ? borrar(*m, &error) : danar(*m, &error);
                }, &quedan, &avisos);
                QVERIFY2(error.isEmpty(), qPrintable(quien + ", " + caso + ": " + error));
                QVERIFY2(una.resultado().motivo != "su ventana ya no está", "la ventana no se vuelve a abrir");
                // A command that looks for what it shows (a carta's first control) may find another.
                bool otro = false;
                for (const QPointer<Formulario_registro>& f : std::as_const(quedan))
                    otro = otro || (f && f->descripcion().nombre == m->ventana && !f->Id_registro().isNull() &&
                                    f->Id_registro() != m->id);
                if (!una.resultado().hecho) fallos << quien + ", " + caso + ": la orden no se hace (" + una.resultado().motivo + ")";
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
