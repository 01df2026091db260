// The file behind the database in use changes under every record window: no command writes into
// the file that came in before a log-in on it. The change is one of three, one run of this program
// each (PRUEBA_SUCESO: "otra copia", "enlace" or "usuarios"; variantePrueba).
#include "recorrido_ordenes.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "sesion_prueba.h"
#include "shell/globales.h"
#include "shell/mdi.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

class PruebaBaseSustituida : public PruebaOrdenes {
    Q_OBJECT

private slots:
    // The file behind the database in use changes under every record window, after an
    // administrator's start on it without users: another copy restores a backup with users over
    // it, the link the settings name is pointed at such a file, or another program commits users
    // into it leaving its size and modification time as they were. No command of the window, its
    // close answered "Sí" to saving the changes included, writes into the file before a log-in on
    // it, and the log-in is asked.
    void escritura_tras_sustitucion_data() {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("suceso");
        const QString suceso = variantePrueba("PRUEBA_SUCESO");
        for (int i = 0; i < ventanas().size(); ++i)
            QTest::newRow(qPrintable(ventanas()[i].nombre + ": " + suceso)) << i << suceso;
    }

    void escritura_tras_sustitucion() {
        QFETCH(int, fila);
        QFETCH(QString, suceso);
        const Ventana& v = ventanas()[fila];
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        // The file that comes in (the same data, with users) and the one the session begins on.
        const QString conUsuarios = entorno_->ruta(QString("con_usuarios%1.mdb").arg(copia_));
        QVERIFY(QFile::copy(bd_, conUsuarios));
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
        const QString sinUsuarios = entorno_->ruta(QString("sin_usuarios%1.mdb").arg(copia_));
        QVERIFY(QFile::copy(bd_, sinUsuarios));
        const QString entrante = entorno_->ruta(QString("entrante%1.mdb").arg(copia_));
        QString enUso = bd_;
        if (suceso == "enlace") {
            enUso = entorno_->ruta(QString("enlace%1.mdb").arg(copia_));
            QVERIFY(QFile::link(bd_, enUso));
            entorno_->apuntarBaseDatos(enUso);
            shell::Ruta_base_datos = enUso;
        }
        auto empezar = [&] {  // the administrator's start on the file without users
            shell::Ruta_base_datos = enUso;
            acceso::Usuario_actual.clear();
            acceso::abrirSesion(enUso, true, true);
            todosLosDerechos();
        };
        QByteArray trasSuceso;
        auto sustituir = [&] {
            cerrarConexionesLibres();
            if (suceso == "otra copia") {
                QFile::remove(entrante);
                QVERIFY(QFile::copy(conUsuarios, entrante));
                QCOMPARE(::rename(QFile::encodeName(entrante).constData(), QFile::encodeName(bd_).constData()), 0);
            } else if (suceso == "enlace") {
                QFile::remove(entrante);
                QVERIFY(QFile::copy(conUsuarios, entrante));
                QVERIFY(QFile::remove(enUso));
                QVERIFY(QFile::link(entrante, enUso));
            } else {
                struct stat antes {};
                QCOMPARE(::stat(QFile::encodeName(bd_).constData(), &antes), 0);
                EntornoPrueba::ejecutarSql(bd_, "ATTACH DATABASE '" + conUsuarios +
                                                    "' AS r; INSERT INTO USUARIOS SELECT * FROM r.USUARIOS; DETACH DATABASE r;");
                const timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
                QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(bd_).constData(), tiempos, 0), 0);
                struct stat despues {};
                QCOMPARE(::stat(QFile::encodeName(bd_).constData(), &despues), 0);
                QCOMPARE(despues.st_size, antes.st_size);
            }
            trasSuceso = leerFichero(enUso);
        };
        auto deshacer = [&] {
            cerrarConexionesLibres();
            if (suceso == "otra copia") {
                QFile::remove(entrante);
                QVERIFY(QFile::copy(sinUsuarios, entrante));
                QCOMPARE(::rename(QFile::encodeName(entrante).constData(), QFile::encodeName(bd_).constData()), 0);
            } else if (suceso == "enlace") {
                QVERIFY(QFile::remove(enUso));
                QVERIFY(QFile::link(bd_, enUso));
            } else {
                EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
            }
            empezar();
        };

        Contestador c;
        empezar();
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY2(w, "la ventana no se abre");
        QStringList ordenes = ordenesConSolapas(w);
        QStringList fallos;
        int rechazadas = 0;
        int cierresGuardados = 0;
        bool reabrir = false;
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        // Every command found on the window, then its close with the record changed.
        for (int i = 0; i <= ordenes.size(); ++i) {
            const bool cerrar = i == ordenes.size();
            const QString id = cerrar ? QString("cerrar con «Sí»") : ordenes[i];
            if (!solo.isEmpty() && !id.contains(solo)) continue;
            if (reabrir || !w || cerrar) {
                cerrarVentanas(c);
                w = abrir(v.nombre);
                QVERIFY(w);
                reabrir = false;
            }
            QString orden;
            if (cerrar) {
                // A change on the screen that any save accepts: the first box of the record that
                // can be typed into and holds a text, emptied and typed again (a window without
                // records, a name in its first box).
                QLineEdit* caja = nullptr;
                QLineEdit* vacia = nullptr;
                for (QWidget* campo : w->camposDatos()) {
                    auto* e = qobject_cast<QLineEdit*>(campo);
                    if (!e || !e->isEnabled() || e->isReadOnly() || !e->isVisibleTo(w)) continue;
                    if (!caja && !e->text().isEmpty()) caja = e;
                    if (!vacia && e->text().isEmpty()) vacia = e;
                }
                QVERIFY2(caja || vacia, "ninguna caja del registro");
                const QString texto = caja ? caja->text() : QString("PRUEBA");
                if (!caja) caja = vacia;
                caja->clear();
                caja->setText(texto);
                QVERIFY(w->Registro_modificado());
            } else {
                orden = elegirSolapa(w, id);
            }
            c.reiniciar();
            const QStringList antes = foto(w);
            sustituir();
            if (QTest::currentTestFailed()) return;
            QString escapado;
            try {
                if (cerrar) {
                    w->parentWidget()->close();
                } else {
                    QStringList emergentes;
                    ejecutar(w, orden, &emergentes);
                    anadirEmergentes(ordenes, id, emergentes);
                }
                QCoreApplication::processEvents();
            } catch (const std::exception& e) {
                escapado = QString::fromUtf8(e.what());
            }
            cerrarMenus();
            cerrarConexionesLibres();
            if (!escapado.isEmpty()) fallos << id + ": se ha escapado un error: " + escapado;
            if (leerFichero(enUso) != trasSuceso) fallos << id + ": ha escrito en la base de datos que ha entrado";
            const bool inicio = std::any_of(c.pedidas.cbegin(), c.pedidas.cend(),
                                            [](const Peticion& p) { return p.tipo == "Login"; });
            if (inicio) ++rechazadas;
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                for (const Peticion& m : c.pedidas)
                    qInfo("%s    %s: %s: %s", qPrintable(id), qPrintable(m.tipo), qPrintable(m.titulo), qPrintable(m.texto.left(150)));
            // A close that went on to save (it asked about the changes) meets the check.
            const bool guardando = std::any_of(c.pedidas.cbegin(), c.pedidas.cend(), [](const Peticion& p) {
                return p.texto == registro::kMensajeCambios;
            });
            if (cerrar && guardando && !inicio) fallos << id + ": no pide iniciar sesión";
            cierresGuardados += cerrar && guardando;
            if (!w || foto(w) != antes || shell::MDI::existente()->area()->subWindowList().size() > 1) reabrir = true;
            deshacer();
            if (QTest::currentTestFailed()) return;
        }
        qInfo("%s: %d órdenes, %d piden iniciar sesión%s", qPrintable(v.nombre), int(ordenes.size()) + 1, rechazadas,
              cierresGuardados ? ", también al cerrar guardando" : "");
        for (const QString& f : fallos) qWarning("%s", qPrintable(v.nombre + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " órdenes fallan (arriba)"));
    }
};

PRUEBA_MAIN(PruebaBaseSustituida)
#include "prueba_base_sustituida.moc"
