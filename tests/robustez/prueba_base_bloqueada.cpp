// Another program holds the database locked: every command of every record window either runs
// without the database, or tells the user in Spanish that the database is in use and leaves the
// window showing what it showed before. Nothing ends the program.
#include "recorrido_ordenes.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "vfs_fallos.h"

#include <QMdiArea>
#include <QPointer>
#include <QTest>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;
using robustez::FallosEscritura;

class PruebaBaseBloqueada : public PruebaOrdenes {
    Q_OBJECT

private slots:
    void cada_orden_de_la_ventana_data() { filasVentanas(); }

    void cada_orden_de_la_ventana() {
        const Ventana& v = ventanaDeLaFila();
        Contestador c;
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY2(w, "la ventana no se abre");
        QVERIFY2(c.mensajes().isEmpty(), qPrintable(c.mensajes().value(0).texto));
        QStringList ordenes = ordenesConSolapas(w);
        QVERIFY(ordenes.size() > 5);
        if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR")) qInfo("%s", qPrintable(ordenes.join('\n')));
        int conBase = 0, sinBase = 0, reaperturas = 0;
        QStringList fallos;
        bool reabrir = false;
        // RESTAURANTE_ORDEN runs only the commands whose name holds that text (to look at one).
        const QString solo = qEnvironmentVariable("RESTAURANTE_ORDEN");
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            if (!solo.isEmpty() && !id.contains(solo)) continue;
            if (reabrir || !w) ++reaperturas;
            QVERIFY(reabrirSiHaceFalta(w, v.nombre, c, reabrir));
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            const QStringList antes = foto(w);
            QString escapado;
            bool tocada = false;
            bool hecha = false;
            {
                BloqueoBD b(bd_);
                QVERIFY(b.activo());
                FallosEscritura::reiniciarBloqueos();
                try {
                    QStringList emergentes;
                    hecha = ejecutar(w, orden, &emergentes);
                    anadirEmergentes(ordenes, id, emergentes);
                    QCoreApplication::processEvents();
                } catch (const std::exception& e) {
                    escapado = QString::fromUtf8(e.what());
                } catch (...) {
                    escapado = "?";
                }
                tocada = FallosEscritura::bloqueosRechazados() > 0;
            }
            cerrarMenus();
            if (!escapado.isEmpty()) fallos << id + ": se ha escapado un error: " + escapado;
            if (!hecha) {
                if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR")) qInfo("no hecha: %s", qPrintable(id));
                continue;
            }
            const QStringList despues = w ? foto(w) : QStringList{"cerrada"};
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR")) {
                qInfo("hecha: %s (%s)", qPrintable(id), tocada ? "con la base" : "sin ella");
                for (const Peticion& m : c.pedidas) qInfo("    %s: %s: %s", qPrintable(m.tipo), qPrintable(m.titulo), qPrintable(m.texto.left(150)));
            }
            if (tocada) {
                ++conBase;
                bool avisada = false;
                for (const Peticion& m : c.mensajes()) {
                    if (m.texto.contains(kEnUso)) avisada = true;
                    // The engine's words ("database is locked ...") only in the details.
                    if (contieneTextoBiblioteca(m.texto)) fallos << id + ": texto del motor a la vista: " + m.texto;
                }
                QStringList vistos;
                for (const Peticion& m : c.pedidas) vistos << "    " + m.tipo + ": " + m.titulo + ": " + m.texto.left(150);
                if (!avisada) fallos << id + ": no dice que la base de datos está en uso; pedidas:\n" + vistos.join('\n');
                if (antes != despues) fallos << id + ": la ventana ha cambiado:\n" + diferencias(antes, despues);
                fallos += trasElAviso(c, id);
            } else {
                ++sinBase;
            }
            // Another window opened by the command, a changed card: the next command starts afresh.
            if (antes != despues || shell::MDI::existente()->area()->subWindowList().size() > 1) reabrir = true;
        }
        qInfo("%s: %d órdenes con la base de datos, %d sin ella, %d reaperturas", qPrintable(v.nombre), conBase, sinBase,
              reaperturas);
        for (const QString& f : fallos) qWarning("%s", qPrintable(v.nombre + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " órdenes fallan (arriba)"));
        QVERIFY(conBase > 0);
    }

    // The lists of the database (the dialog library's column pickers) read the database before
    // they show: one that another program holds is told as every command tells it, and no empty
    // list is shown.
    void lista_de_la_base_bloqueada_dice_en_uso_data() {
        QTest::addColumn<bool>("libre");
        QTest::newRow("lista") << false;
        QTest::newRow("lista libre") << true;
    }
    void lista_de_la_base_bloqueada_dice_en_uso() {
        QFETCH(bool, libre);
        Contestador c;
        Respuesta r;
        {
            BloqueoBD b(bd_);
            QVERIFY(b.activo());
            r = libre ? shell::Preguntar_ListBox_RS_Libre("Buscar", "Nombre:", QString(), "PRODUCTOS", "PRODUCTO")
                      : shell::Preguntar_ListBox_RS("Buscar", "Nombre:", QString(), "PRODUCTOS", "PRODUCTO");
        }
        QVERIFY(r.cancelada);
        QCOMPARE(c.pedidas.size(), 1);
        QCOMPARE(c.pedidas[0].tipo, QString("mensaje"));
        QVERIFY2(c.pedidas[0].texto.contains(kEnUso), qPrintable(c.pedidas[0].texto));
        // Free again, the list is asked.
        c.reiniciar();
        r = shell::Preguntar_ListBox_RS("Buscar", "Nombre:", QString(), "PRODUCTOS", "PRODUCTO");
        QCOMPARE(c.pedidas.size(), 1);
        QCOMPARE(c.pedidas[0].tipo, QString("Preguntar_ListBox_RS"));
    }

    // Commands that ask several questions and change the window only once all is read: the
    // database taken by another program after each of their prompts in turn. Where the command
    // then needs the database it says that it is in use, and the window shows what it showed
    // before the command (nothing of a half-done change).
    void orden_bloqueada_tras_cada_pregunta_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("eleccion");
        // The base recipe's para ('') is also the banquet sheet's: a new name is asked for it in
        // the composition and in the elaborations, between the readings of the recipe.
        QTest::newRow("ficha de banquete: añadir receta base")
            << "Fichas_de_Produccion_banquetes" << "boton:Añadir_receta_base" << "SALSA DE ÑORAS";
        QTest::newRow("ficha: añadir receta base")
            << "Fichas_de_Produccion" << "boton:Añadir_receta_base" << "SALSA DE ÑORAS";
    }
    void orden_bloqueada_tras_cada_pregunta() {
        QFETCH(QString, ventana);
        QFETCH(QString, orden);
        QFETCH(QString, eleccion);
        Contestador c;
        QStringList fallos;
        int conBase = 0;
        for (int n = 1;; ++n) {
            QVERIFY2(n < 30, "la orden pregunta sin fin");
            cerrarVentanas(c);
            QPointer<Formulario_registro> w = abrir(ventana);
            QVERIFY(w);
            c.reiniciar();
            c.rutaBloqueo = bd_;
            c.bloquearEn = n;
            c.eleccion = eleccion;
            const QStringList antes = foto(w);
            // The database is free until the lock is taken: what the command opens meanwhile
            // waits for a lock as it would once the database is held.
            EsperaCorta espera;
            QVERIFY2(ejecutar(w, orden, nullptr), qPrintable(orden));
            QCoreApplication::processEvents();
            const bool bloqueada = c.bloqueo.has_value();
            if (bloqueada) QVERIFY(c.bloqueo->activo());
            const bool tocada = bloqueada && FallosEscritura::bloqueosRechazados() > 0;
            c.bloqueo.reset();
            cerrarMenus();
            QStringList vistos;
            for (const Peticion& m : c.pedidas) vistos << "    " + m.tipo + ": " + m.titulo + ": " + m.texto.left(150);
            if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
                qInfo("bloqueada tras la pregunta %d%s:\n%s", n, tocada ? " (con la base)" : "", qPrintable(vistos.join('\n')));
            if (!bloqueada) break;  // the command asked fewer questions
            if (!tocada) continue;
            ++conBase;
            const QString id = QString("%1 bloqueada tras la pregunta %2").arg(orden).arg(n);
            bool avisada = false;
            for (const Peticion& m : c.pedidas.mid(n)) {
                if (m.tipo == "mensaje" && m.texto.contains(kEnUso)) avisada = true;
                if (m.tipo == "mensaje" && contieneTextoBiblioteca(m.texto))
                    fallos << id + ": texto del motor a la vista: " + m.texto;
            }
            if (!avisada) fallos << id + ": no dice que la base de datos está en uso; pedidas:\n" + vistos.join('\n');
            const QStringList despues = w ? foto(w) : QStringList{"cerrada"};
            if (antes != despues) fallos << id + ": la ventana ha cambiado:\n" + diferencias(antes, despues);
            Contestador resto;
            resto.pedidas = c.pedidas.mid(n);
            fallos += trasElAviso(resto, id);
        }
        for (const QString& f : fallos) qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " casos fallan (arriba)"));
        QVERIFY2(conBase >= 2, "la orden no llega a leer la base de datos entre sus preguntas");
    }
};

PRUEBA_MAIN(PruebaBaseBloqueada)
#include "prueba_base_bloqueada.moc"
