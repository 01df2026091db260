// A window a job opens once its progress window shows takes input and is not covered by it: a
// window that is not modal, a modal dialog of the program's window, a modal dialog of the progress
// window itself. A click through the window system (as a user's, so that Qt's modality decides)
// reaches its button; the progress window, modal, makes room for any window that is not its own
// and comes back once it has gone, and only once the job has gone on for its delay again (not
// between two questions). Whatever its steps say, it keeps the size and place it showed with.
#include "platform/progreso.h"
#include "prueba_main.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using namespace plataforma;

class PruebaProgreso : public QObject {
    Q_OBJECT

private slots:
    void ventana_del_trabajo_sobre_su_avance_data() {
        QTest::addColumn<int>("modalidad");
        QTest::addColumn<bool>("deLaVentanaDeAvance");
        QTest::addColumn<QStringList>("textos");  // what its steps tell next (a nested step's, after "+")
        QTest::newRow("ventana sin modalidad") << int(Qt::NonModal) << false << QStringList();
        QTest::newRow("diálogo modal de la ventana del programa") << int(Qt::ApplicationModal) << false << QStringList();
        QTest::newRow("diálogo modal de la ventana de avance") << int(Qt::ApplicationModal) << true << QStringList();
        // Texts of every length, a nested step's among them (a lock wait's, which names a file):
        // the window keeps the size and the place it showed with.
        const QString ruta = "/home/cocina/Documentos/Restaurante/copias de la temporada de invierno/Restaurante.mdb";
        QTest::newRow("su tamaño y su sitio mientras se muestra")
            << int(Qt::NonModal) << false
            << QStringList{"Fila 12.000 de 20.003", "Se está preparando el informe «PRODUCTOS DE TODAS LAS FAMILIAS Y SUBFAMILIAS».",
                           "+Otro programa está usando la base de datos ('" + ruta +
                               "') y la tiene bloqueada.\nSe espera a que termine con ella, 5 segundos como máximo.",
                           "Página 1", "+" + ruta + ruta, "Página 2.128 de 2.128"};
    }
    void ventana_del_trabajo_sobre_su_avance() {
        QFETCH(int, modalidad);
        QFETCH(bool, deLaVentanaDeAvance);
        QFETCH(QStringList, textos);
        QWidget programa;  // on screen before the job: held
        programa.resize(600, 400);
        programa.show();
        establecerEsperaProgreso(0);
        {
            AvisoProgreso aviso("Trabajo", "Primer paso");
            aviso.avanzar(0.1);
            QWidget* avance = ventanaProgreso();
            QVERIFY(avance && avance->isVisible());
            // Its size and place, as it showed, whatever its steps say next.
            const QRect sitio = avance->frameGeometry();
            QStringList movida;
            for (int i = 0; i < textos.size(); ++i) {
                const double f = 0.11 + 0.01 * i;  // below the next step's
                if (textos[i].startsWith('+')) {
                    AvisoProgreso anidado("Anidado", textos[i].mid(1));
                    anidado.avanzar(0.5, textos[i].mid(1) + " ");
                    if (avance->frameGeometry() != sitio) movida << textos[i];
                } else {
                    aviso.avanzar(f, textos[i]);
                }
                QVERIFY(avance->isVisible());
                if (avance->frameGeometry() != sitio) movida << textos[i];
            }
            QVERIFY2(movida.isEmpty(), qPrintable(QString("de %1 x %2 en (%3, %4) a otro tamaño o sitio con: %5")
                                                      .arg(sitio.width()).arg(sitio.height()).arg(sitio.x()).arg(sitio.y())
                                                      .arg(movida.join(" | "))));
            QDialog propia(deLaVentanaDeAvance ? avance : &programa);
            propia.setWindowModality(Qt::WindowModality(modalidad));
            auto* boton = new QPushButton("Aceptar", &propia);
            (new QVBoxLayout(&propia))->addWidget(boton);
            int pulsado = 0;
            connect(boton, &QPushButton::clicked, [&pulsado] { ++pulsado; });
            propia.show();
            QVERIFY(QTest::qWaitForWindowExposed(&propia));
            QTest::mouseClick(propia.windowHandle(), Qt::LeftButton, {}, boton->mapTo(&propia, boton->rect().center()));
            QCOMPARE(pulsado, 1);
            // Under its own question it stays; any other window it leaves uncovered.
            QCOMPARE(avance->isVisible(), deLaVentanaDeAvance);
            propia.hide();
            aviso.avanzar(0.2);
            QVERIFY(avance->isVisible());  // back once that window has gone
            // The program's window stays held.
            int delPrograma = 0;
            auto* otro = new QPushButton("Otro", &programa);
            otro->show();
            connect(otro, &QPushButton::clicked, [&delPrograma] { ++delPrograma; });
            QTest::mouseClick(programa.windowHandle(), Qt::LeftButton, {}, otro->mapTo(&programa, otro->rect().center()));
            QCOMPARE(delPrograma, 0);
        }
        establecerEsperaProgreso(-1);
        QVERIFY(!ventanaProgreso());
    }

    // Between two questions of a job its window does not come back: once a window of the job has
    // gone, it shows only when the job has gone on for its delay again.
    void entre_dos_preguntas_no_aparece() {
        QWidget programa;
        programa.resize(600, 400);
        programa.show();
        constexpr int kEspera = 2000;  // longer than any pause of a loaded machine between two steps
        establecerEsperaProgreso(kEspera);
        {
            AvisoProgreso aviso("Trabajo", "Primer paso");
            QTRY_VERIFY_WITH_TIMEOUT(ventanaProgreso() && ventanaProgreso()->isVisible(), 4 * kEspera);
            QWidget* avance = ventanaProgreso();
            int vista = 0;
            for (int i = 0; i < 3; ++i) {
                QDialog pregunta(&programa);
                pregunta.show();
                QVERIFY(!avance->isVisible());
                pregunta.hide();
                aviso.avanzar(0.1 * (i + 1));  // the job's next step, at once, then its next question
                vista += avance->isVisible();
            }
            QCOMPARE(vista, 0);
            // It comes back once the job has gone on for its delay.
            QTRY_VERIFY_WITH_TIMEOUT(avance->isVisible(), 4 * kEspera);
        }
        establecerEsperaProgreso(-1);
    }
};

PRUEBA_MAIN(PruebaProgreso)
#include "prueba_progreso.moc"
