// The query windows and the session: a database another program changed since the log-in (a user
// committed into a file without users, in either journal mode) asks for the log-in again from
// every button of every query window, which writes nothing and puts a file found in WAL mode
// back to the rollback journal; the export checks after its file dialog.
#include "apoyo_consultas.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "prueba_main.h"
#include "queries/formulario_consulta.h"
#include "queries/ventana_condiciones.h"
#include "sesion/perfil.h"
#include "shell/comandos.h"
#include "shell/inicio_sesion.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QToolButton>
#include <sqlite3.h>

using namespace plataforma;

namespace {

// Another program runs `sql` on the file and lets it go.
void otroPrograma(const QString& ruta, const char* sql) { EntornoPrueba::ejecutarSql(ruta, sql); }

// The log-in asked again, cancelled.
Respuesta cancelarInicio(const Peticion&) {
    acceso::InicioSesion::cancelar();
    return Respuesta::boton_(Boton::Cancelar);
}

QStringList contenido(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

}  // namespace

class PruebaConsultaSesion : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    // The query windows of the main window's menu.
    static QList<shell::VentanaDelMenu> ventanasDeConsulta() {
        QList<shell::VentanaDelMenu> r;
        for (const shell::VentanaDelMenu& v : shell::ventanasDelMenu())
            if (v.consulta) r << v;
        return r;
    }

    // The administrator's start on the database without users, and the query window of menu
    // entry `control` opened in it.
    consultas::Formulario_consulta* empezar(const QString& control) {
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
        shell::MDI::existente()->area()->closeAllSubWindows();
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            shell::Iniciar_de_nuevo();
        }
        return abrirDelMenu<consultas::Formulario_consulta>(control);
    }

private slots:
    void initTestCase() {
        Guion::exigirTextoEnEspanol(true);
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, "
                                        "NUMPRODUCTO) VALUES (1, 'Tomate', 'kg', 2.5, 1001), (2, 'Cebolla', 'kg', 1.2, 1002);");
        consultas::registrarVentanasConsulta();
        consultas::registrarVentanasCondiciones();
        entorno_->apuntarBaseDatos(bd_);
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        establecerAbridor([](const QUrl&) { return true; });  // nothing is opened on the desktop
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            shell::Main();
        }
        QVERIFY(shell::MDI::existente());
        QVERIFY(!ventanasDeConsulta().isEmpty());
    }
    void cleanupTestCase() { terminarPrueba(entorno_); }

    // A user committed by another program while "Exportar resultados de la consulta" asks for
    // the name, in every query window: the log-in is asked and no workbook is written. Then a
    // user committed in WAL mode while a query window is open: every button of every query
    // window asks for the log-in before anything else, writes nothing and leaves the file in the
    // rollback journal.
    void cambio_ajeno_en_ventana_de_consulta() {
        QStringList exportadas, sinInicio, leidos, escritos, sinDiario;
        for (const shell::VentanaDelMenu& v : ventanasDeConsulta()) {
            consultas::Formulario_consulta* w = empezar(v.control);
            QVERIFY2(w, qPrintable(v.control));
            const QString libro = entorno_->ruta(v.control + ".xlsx");
            Guion g;
            g.aceptarMensajesSinGuion(true);
            g.responderCon("guardar_fichero", [&](const Peticion&) {
                otroPrograma(bd_, "INSERT INTO USUARIOS (NOMBRE) VALUES ('ANA')");
                return Respuesta::texto_(libro);
            });
            g.responderCon("Login", cancelarInicio);
            w->boton("Exportar_Xls")->click();
            QCoreApplication::processEvents();
            if (g.pendientes() != 0 || QFile::exists(libro)) exportadas << v.control;
            for (const Peticion& p : g.mensajes())
                if (p.texto.startsWith("Resultados exportados")) exportadas << v.control + " (" + p.texto + ")";
        }
        for (const shell::VentanaDelMenu& v : ventanasDeConsulta()) {
            QStringList botones;
            {
                consultas::Formulario_consulta* w = empezar(v.control);
                QVERIFY2(w, qPrintable(v.control));
                for (QToolButton* b : w->findChildren<QToolButton*>())
                    if (b->isEnabled() && b->isVisibleTo(w) && !b->objectName().isEmpty()) botones << b->objectName();
            }
            QVERIFY2(botones.size() >= 5, qPrintable(v.control + ": " + botones.join(", ")));
            for (const QString& nombre : botones) {
                const QString caso = v.control + ":" + nombre;
                consultas::Formulario_consulta* w = empezar(v.control);
                QVERIFY(w);
                cerrarConexionesLibres();
                const QStringList antes = contenido(entorno_->carpeta());
                otroPrograma(bd_, "PRAGMA journal_mode = WAL; INSERT INTO USUARIOS (NOMBRE) VALUES ('ANA')");
                QVERIFY(!enDiarioDelPrograma(bd_));
                Guion g;
                g.aceptarMensajesSinGuion(true);
                g.responderCon("Login", cancelarInicio);
                w->findChild<QToolButton*>(nombre)->click();
                QCoreApplication::processEvents();
                if (g.pendientes() != 0) sinInicio << caso;
                for (const Peticion& p : g.pedidas())
                    if (p.tipo != "mensaje" && p.tipo != "Login") leidos << caso + " (" + p.tipo + ")";
                cerrarConexionesLibres();
                if (!enDiarioDelPrograma(bd_)) sinDiario << caso;
                if (contenido(entorno_->carpeta()) != antes) escritos << caso;
            }
        }
        QVERIFY2(exportadas.isEmpty(), qPrintable("Exportadas sin inicio de sesión: " + exportadas.join(", ")));
        QVERIFY2(sinInicio.isEmpty(), qPrintable("Sin inicio de sesión: " + sinInicio.join(", ")));
        QVERIFY2(leidos.isEmpty(), qPrintable("Siguen sin inicio de sesión: " + leidos.join(", ")));
        QVERIFY2(escritos.isEmpty(), qPrintable("Ficheros escritos: " + escritos.join(", ")));
        QVERIFY2(sinDiario.isEmpty(), qPrintable("En modo WAL tras: " + sinDiario.join(", ")));
    }
};

PRUEBA_MAIN(PruebaConsultaSesion)
#include "prueba_consulta_sesion.moc"
