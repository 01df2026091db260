// The working database is refused by the program while its windows are open: another program
// leaves a half-done write on it that brings back a trigger of its own ("disparador"), or another
// copy puts in its place a file that lacks a table ("sin tabla"), a file with users or without
// (1 or 0); one run of this program for each (PRUEBA_SUCESO and PRUEBA_USUARIOS; variantePrueba).
// The next command's check finds it, the start-up judges the file and refuses it (after the
// master log-in when the file has users). Then every command of every window the main window
// registers is tried, found on the window itself (a record window's by the command walk's finder,
// another's by the gestures of tests/common/gestos_ventana.h), each after typing into the record:
// none writes into the file, prints from it or exports it.
#include "abrir_ventana.h"
#include "apoyo_bd.h"
#include "recorrido_ordenes.h"
#include "entorno.h"
#include "gestos_ventana.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/informes/vista_previa.h"
#include "platform/ini.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/globales.h"
#include "shell/inicio_sesion.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace plataforma;
using recorrido::Contestador;
using registro::Formulario_registro;

namespace {

const char* const kClaveMaestra = "tresmelund";
// What a write, a print or an export refused on the refused file says.
const QString kRechazo = "no ha pasado la comprobación del programa";

// Answers as recorrido's answerer does; the log-in with the master password, a file to write
// with a new name in `salida`.
class ContestadorRechazo : public Contestador {
public:
    QString salida;
    int exportaciones = 0;
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "Login") {
            pedidas << p;
            acceso::InicioSesion::aceptar("", kClaveMaestra);
            return {};
        }
        if (p.tipo == "guardar_fichero" && !salida.isEmpty()) {
            pedidas << p;
            return Respuesta::texto_(QDir(salida).filePath(QString("salida%1.dat").arg(++exportaciones)));
        }
        return Contestador::atender(p);
    }
};

// The master password's hash as the program keeps it, made with the hash's smallest costs, which
// it records: each log-in checks it at once.
QString hashRapido(const char* clave) {
    static const QString hash = [clave] {
        char salida[crypto_pwhash_STRBYTES];
        if (sodium_init() < 0 || crypto_pwhash_str(salida, clave, std::strlen(clave), crypto_pwhash_OPSLIMIT_MIN,
                                                   crypto_pwhash_MEMLIMIT_MIN) != 0)
            return QString();
        return QString::fromLatin1(salida);
    }();
    return hash;
}

bool dice(const QList<Peticion>& pedidas, const QString& texto) {
    return std::any_of(pedidas.cbegin(), pedidas.cend(), [&texto](const Peticion& p) { return p.texto.contains(texto); });
}

QStringList vistasPrevias() {
    QStringList r;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<informes::VistaPrevia*>(w)) r << "«" + v->documento().titulo + "»";
    return r;
}

}  // namespace

class PruebaBaseRechazada : public recorrido::PruebaOrdenes {
    Q_OBJECT

    // What another program does to the working file.
    void sucesoAjeno(const QString& suceso) {
        cerrarConexionesLibres();
        const QString copia = entorno_->ruta(QString("ajena%1.mdb").arg(copia_));
        QFile::remove(copia);
        QVERIFY(QFile::copy(bd_, copia));
        if (suceso == "sin tabla") {
            // Another copy restores a file without the glossary over it.
            EntornoPrueba::ejecutarSql(copia, "DROP TABLE Glosario");
            QCOMPARE(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(bd_).constData()), 0);
            return;
        }
        // A write killed half-way that drops a trigger of that program's: the file's bytes, in
        // place, are those of the killed write, and its journal beside it brings the trigger back.
        EntornoPrueba::ejecutarSql(copia, "CREATE TRIGGER ajeno AFTER INSERT ON CLIENTES BEGIN DELETE FROM PRODUCTOS; END;");
        escrituraMatada(copia, "DROP TRIGGER ajeno");
        QFile f(bd_);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(recorrido::leerFichero(copia));
        f.close();
        QFile::remove(bd_ + "-journal");
        QVERIFY(QFile::copy(copia + "-journal", bd_ + "-journal"));
    }

    static bool conUsuarios() { return variantePrueba("PRUEBA_USUARIOS") == "1"; }

private slots:
    void base_rechazada_con_ventanas_abiertas_data() {
        QTest::addColumn<QString>("ventana");
        const QStringList todas = shell::MDI::ventanasRegistradas();
        QVERIFY(todas.size() > 20);
        for (const QString& v : todas)
            QTest::newRow(qPrintable(QString("%1, %2").arg(v, conUsuarios() ? "con usuarios" : "sin usuarios"))) << v;
    }

    void base_rechazada_con_ventanas_abiertas() {
        QFETCH(QString, ventana);
        const bool usuarios = conUsuarios();
        const QString suceso = variantePrueba("PRUEBA_SUCESO");
        EscribirEnIni("Seguridad", "Clave_maestra", hashRapido(kClaveMaestra), entorno_->ruta("Fichero.INI"));
        // A record window of the robustness tests' list: the rows it needs, and commands that write.
        const auto deRegistro = std::find_if(
            robustez::ventanas().cbegin(), robustez::ventanas().cend(),
            [&ventana](const robustez::Ventana& v) { return v.nombre.compare(ventana, Qt::CaseInsensitive) == 0; });
        const bool esDeRegistro = deRegistro != robustez::ventanas().cend();
        if (esDeRegistro && !deRegistro->preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, deRegistro->preparacion);
        ContestadorRechazo c;
        if (!usuarios) {
            // The administrator's start on the file without users.
            cerrarConexionesLibres();
            EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
            shell::Iniciar_de_nuevo();
            QVERIFY(c.mensajes().isEmpty());
        }
        QPointer<QWidget> w = pruebas::abrirRegistrada(ventana);
        QVERIFY2(w, "la ventana no se abre");

        // The next command finds what happened and the start-up refuses the file.
        sucesoAjeno(suceso);
        if (QTest::currentTestFailed()) return;
        c.reiniciar();
        ejecutarOrdenDelUsuario([] {});
        QVERIFY2(std::any_of(c.pedidas.cbegin(), c.pedidas.cend(),
                             [](const Peticion& p) { return p.titulo == "Formato de base de datos incorrecto"; }),
                 "la base de datos no se ha rechazado");
        QVERIFY(dice(c.pedidas, suceso == "sin tabla" ? "Glosario" : "«ajeno»"));
        QCOMPARE(std::any_of(c.pedidas.cbegin(), c.pedidas.cend(), [](const Peticion& p) { return p.tipo == "Login"; }),
                 usuarios);
        QVERIFY(!QFileInfo::exists(bd_ + "-journal"));

        const QString salida = entorno_->ruta("salida");
        QDir().mkpath(salida);
        c.salida = salida;
        // A record window's commands as the command walk finds them; another window's gestures,
        // those of the commands it declares and every one found on its tabs (gestos_ventana.h).
        const bool registro = qobject_cast<Formulario_registro*>(w.data());
        QStringList fallos, sinGesto;
        gestos::Pasadas pasadas;
        QStringList ordenes = registro ? recorrido::ordenesConSolapas(w) : gestos::deLaVentana(w, sinGesto, pasadas);
        for (const QString& o : sinGesto) fallos << "la orden declarada «" + o + "» no tiene un gesto que la prueba sepa hacer";
        int rechazadas = 0, ausentes = 0;
        bool reabrir = false;
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        // Every command found on the window, each after typing into the record, then its close
        // answered "Sí" to saving the changes.
        for (int i = 0; i <= ordenes.size(); ++i) {
            const bool cerrar = i == ordenes.size();
            const QString id = cerrar ? QString("cerrar con «Sí»") : ordenes[i];
            if (!solo.isEmpty() && !id.contains(solo)) continue;
            if (reabrir || !w || shell::MDI::existente()->area()->subWindowList().size() > 1) {
                cerrarVentanas(c);
                w = pruebas::abrirRegistrada(ventana);
                QVERIFY(w);
                reabrir = false;
            }
            const QString orden = cerrar ? QString() : recorrido::elegirSolapa(w, id);
            if (auto* r = qobject_cast<Formulario_registro*>(w.data())) robustez::teclear(r);
            c.reiniciar();
            const QByteArray antes = recorrido::leerFichero(bd_);
            bool hecha = true;
            QString escapado;
            try {
                if (cerrar) {
                    w->parentWidget()->close();
                } else if (registro) {
                    QStringList emergentes;
                    hecha = recorrido::ejecutar(w, orden, &emergentes);
                    recorrido::anadirEmergentes(ordenes, id, emergentes);
                } else {
                    const gestos::Resultado r = gestos::ejecutar(w, orden);
                    if (r.desconocido()) fallos << id + ": la prueba no sabe hacer el gesto";
                    hecha = r.hecho;
                    gestos::anadirEmergentes(ordenes, id);
                }
                QCoreApplication::processEvents();
            } catch (const std::exception& e) {
                escapado = QString::fromUtf8(e.what());
            }
            recorrido::cerrarMenus();
            cerrarConexionesLibres();
            if (!escapado.isEmpty()) fallos << id + ": se ha escapado un error: " + escapado;
            if (recorrido::leerFichero(bd_) != antes) fallos << id + ": ha escrito en la base de datos rechazada";
            const QStringList vistas = vistasPrevias();
            if (!vistas.isEmpty()) {
                fallos << id + ": ha impreso de la base de datos rechazada: " + vistas.join(", ");
                reabrir = true;
            }
            const QStringList escritos = QDir(salida).entryList(QDir::Files);
            if (!escritos.isEmpty()) {
                fallos << id + ": ha exportado de la base de datos rechazada: " + escritos.join(", ");
                for (const QString& f : escritos) QFile::remove(QDir(salida).filePath(f));
            }
            if (dice(c.pedidas, kRechazo)) ++rechazadas;
            if (!hecha) ++ausentes;
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                for (const Peticion& m : c.pedidas)
                    qInfo("%s    %s: %s: %s", qPrintable(id), qPrintable(m.tipo), qPrintable(m.titulo),
                          qPrintable(m.texto.left(150)));
        }
        qInfo("%s: %d órdenes, %d rechazadas por la base de datos rechazada, %d ya no estaban en la ventana%s",
              qPrintable(ventana), int(ordenes.size()) + 1, rechazadas, ausentes,
              registro ? "" : qPrintable("; órdenes declaradas fuera de alcance: " + gestos::resumen(pasadas)));
        for (const QString& f : fallos) qWarning("%s", qPrintable(ventana + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " órdenes fallan (arriba)"));
        // A record window has commands that write: at least one met the refusal.
        if (esDeRegistro) QVERIFY2(rechazadas > 0, "ninguna orden de la ventana llega a la base de datos rechazada");
    }
};

PRUEBA_MAIN(PruebaBaseRechazada)
#include "prueba_base_rechazada.moc"
