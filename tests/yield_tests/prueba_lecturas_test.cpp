/*
 * Checks the written readings of a yield test against a small cost grid filled by the test itself.
 * The helper builds the grid with one or two applications, interpretar turns it into an
 * introduction, three paragraphs and the figures k2, r2 and k3 for the chosen application, and the
 * tests compare those figures and pieces of the text. The last test checks how the pieces are
 * joined into one text.
 */
#include "apoyo_costeo.h"
#include "prueba_main.h"
#include "yield_tests/lecturas_rendimiento.h"

using namespace rendimiento;

// The three readings of an application, from the grid as shown.
class PruebaLecturasTest : public QObject {
    Q_OBJECT

    // Price 8, gross 5: net cost 40,00. The chosen application: 2,5 kg in 5 portions.
    static CosteoTest test(bool conOtra) {
        CosteoTest m = apoyo::conProducto(8, "5");
        const int a = m.anadirAplicacion();
        m.escribirAplicacion(a, "LOMOS", 2.5, 50, 8);
        // 2,5 kg in portions of 0,5 kg are the 5 portions that the first reading prices at 4,00 €
        // (0,5 × 8,00).
        m.escribirRaciones(a, 2.5, 0.5, 8);
        if (conOtra) {
            const int b = m.anadirAplicacion();
            m.escribirAplicacion(b, "FUMET", 1.5, 30, 8);  // 12,00
        }
        return m;
    }

private slots:
    void tres_lecturas() {
        const CosteoTest m = test(true);
        QCOMPARE(m.celda(kFilaNeto, 6), QString("40,00 €"));
        const Lecturas l = interpretar(m, "LOMOS", "MERLUZA");
        // k2 puts the whole 40,00 € on the 2,5 kg of LOMOS: 40 ÷ 2,5 = 16,00, and a portion of 0,5
        // kg then costs r2 = 8,00. k3 first takes off the 12,00 of FUMET: (40 − 12) ÷ 2,5 = 11,20.
        QCOMPARE(l.k2, QString("16,00"));
        QCOMPARE(l.r2, QString("8,00"));
        QCOMPARE(l.k3, QString("11,20"));
        QVERIFY(l.introduccion.startsWith("Se parte de 5 kg de MERLUZA, cuyo precio medio en el mercado es de 8,00 € / "
                                          "kg.\n\nSi a esa cantidad de partida se le quitan las mermas, quedan 5 kg"));
        QVERIFY2(l.lectura1.contains("otras aplicaciones  (FUMET, ...), cada una"), qPrintable(l.lectura1));
        QVERIFY2(l.lectura1.contains("8,00 € / kg (2,5 kg para LOMOS + 1,5 kg para FUMET). Dado"),
                 qPrintable(l.lectura1));
        QVERIFY(l.lectura1.contains("si de esa cantidad saliesen 5 raciones, el coste de cada una de ellas sería de "
                                    "4,00 € / ración"));
        QVERIFY(l.lectura3.contains("el coste de las demás aplicaciones (12,00 €)"));
        QVERIFY(l.lectura3.endsWith("=> 11,20 € / kg"));
    }

    void una_sola_aplicacion() {
        const Lecturas l = interpretar(test(false), "LOMOS", "MERLUZA");
        // With no other application nothing is taken off the gross cost, so both figures agree.
        QCOMPARE(l.k3, l.k2);
        QVERIFY(l.lectura1.contains("otras aplicaciones , cada una"));
    }

    void otra_primero_y_divisor_cero() {
        CosteoTest m = apoyo::conProducto(8, "5");
        m.escribirAplicacion(m.anadirAplicacion(), "FUMET", 1, 20, 8);
        const int a = m.anadirAplicacion();
        // The quantity 0 would be the divisor, so the figures must come out as kSinValor.
        m.escribirAplicacion(a, "LOMOS", 0, 0, 8);
        m.escribirRaciones(a, 0, 0.5, 8);
        const Lecturas l = interpretar(m, "LOMOS", "MERLUZA");
        // The list follows the rows of the grid: FUMET stays first although LOMOS is the one
        // chosen.
        QVERIFY2(l.lectura1.contains("/ kg(1 kg para FUMET + 0 kg para LOMOS)"), qPrintable(l.lectura1));
        QCOMPARE(l.k2, kSinValor);
        QCOMPARE(l.r2, kSinValor);
        QCOMPARE(l.k3, kSinValor);
    }

    void copia_completa() {
        const Lecturas l = interpretar(test(true), "LOMOS", "MERLUZA");
        const QString t = textoCompleto(l);
        QVERIFY(t.startsWith(l.introduccion + "\n\na) " + kTituloLectura1 + ":\n\n" + l.lectura1));
        QVERIFY(t.contains("\n\nb) " + kTituloLectura2 + ":\n\n" + l.lectura2 + "\n\nc) " + kTituloLectura3 + ":\n\n"));
        QVERIFY(t.endsWith(l.lectura3));
        QCOMPARE(nombresAplicaciones(test(true)), (QStringList{"LOMOS", "FUMET"}));
    }
};

PRUEBA_MAIN(PruebaLecturasTest)
#include "prueba_lecturas_test.moc"
