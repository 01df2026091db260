/*
 * Drives the covers window as a user would and compares its fields, its messages and the rows of
 * the database with fixed expectations. Before each test the fixture is prepared and two covers
 * records are added to its own one, so the expected record counts and positions rest on three
 * rows. A test queues the answers to the dialogs in a Guion, triggers the action, then reads back
 * from the same Guion what was asked or told. The print checks build a report job, compose it to a
 * PDF in the fixture's folder and search its text.
 */
#include "../lookup_tables/entorno_ventanas.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "service_control/control_cubiertos.h"
#include "service_control/impresion_control.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace plataforma;
using control::Control_cubiertos;

namespace {

// Covers of 06/01/2025 and 20/11/2024 besides the fixture's 01/10/2024; portion controls of
// 02/02/2025 with service totals 3 and 2,5, and 4,5 and 1.
const char* kDatos = R"(
INSERT INTO Control_cubiertos (Fecha, Tipo_1_A, Tipo_2_A, Tipo_3_A, Tipo_4_A, Tipo_5_A, Tipo_6_A,
                               Tipo_1_B, Tipo_2_B, Tipo_3_B, Tipo_4_B, Tipo_5_B, Tipo_6_B) VALUES
    ('2025-01-06', 30, 0, 0, 0, 0, 0, 12, NULL, 0, 0, 0, 0),
    ('2024-11-20', 11, 2, 0, 0, 0, 1, 9, 0, 0, 3, 0, 0);
INSERT INTO Control_raciones (Fecha, Id_Carta, Num_raciones_S1, Num_raciones_S2) VALUES
    ('2025-02-02', 1, 3, 2.5), ('2025-02-02', 1, 4.5, 1);
)";

// The caller owns the window, so it is destroyed when the test function returns, before cleanup()
// takes the fixture down.
std::unique_ptr<Control_cubiertos> abrir() { return pruebas::abrirPropia<Control_cubiertos>(); }

}  // namespace

// The covers control window: record steps, cells and totals, typologies, the portion summary
// and the five prints.
class PruebaControlCubiertos : public QObject {
    Q_OBJECT
    EntornoVentanas e_;
    // Spans the whole test with no answers queued. A test that expects a dialog makes its own
    // Guion, usually in a narrow scope, so that its message count starts at zero.
    std::unique_ptr<Guion> sinPreguntas_;

    QVariant valor(const QString& sql, const QVariantList& v = {}) { return e_.valor(sql, v); }

private slots:
    // Qt Test calls this before each test function. The order matters: the inserts need the
    // prepared database.
    void init() {
        e_.preparar();
        e_.ejecutar(kDatos);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // Runs after each test function, a failed one included, and undoes init() in reverse order.
    void cleanup() {
        sinPreguntas_.reset();
        e_.limpiar();
    }

    // Follows one window through three refused saves, an accepted insert and an update, so each
    // step depends on the state left by the one before.
    void primera_carga_y_fecha_repetida() {
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Control de Cubiertos - 1 / 3"));
        QCOMPARE(w->Fecha()->text(), QString("06/01/2025"));
        QCOMPARE(w->celda(2, 'B')->text(), QString("0"));  // Null shown as 0
        QCOMPARE(w->suma(1)->text(), QString("42"));
        // Total 9 is also 42: typology 1 gives 30 + 12, and the record's other cells are 0 or
        // null.
        QCOMPARE(w->suma(9)->text(), QString("42"));
        QCOMPARE(w->Nombre_tipo(2)->text(), QString("Menú del día"));
        // Counted before the refused saves and compared after them, which shows that none of the
        // three inserted a row.
        const int filas = valor("SELECT count(*) FROM Control_cubiertos").toInt();
        Guion g;
        w->pulsarBoton("Nuevo");
        QCOMPARE(w->Caption(), QString("Control de Cubiertos - Nuevo control de cubiertos"));
        // A blank date still shows its separators, so the field's text is not empty; the save
        // below must nevertheless report the date as missing.
        QCOMPARE(w->Fecha()->text(), QString("//"));
        // The answer is queued before the press because the message is raised and answered during
        // that call.
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Los siguientes campos son obligatorios:\n\n   - Fecha"));
        w->Fecha()->setText("06/01/2025");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otro Control de cubiertos con la misma Fecha"));
        QCOMPARE(g.mensajes().last().titulo, QString("Guardar datos"));
        // Complete in shape but no day of the calendar, so checking the digits alone would let it
        // through.
        w->Fecha()->setText("31/02/2025");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Fecha incorrecta"));
        QCOMPARE(valor("SELECT count(*) FROM Control_cubiertos").toInt(), filas);
        // A new date: empty cells are stored as 0.
        w->Fecha()->setText("07/01/2025");
        w->celda(1, 'A')->setText("0042");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        // "0042" is stored as the number 42. The untouched last cell must be 0 and not null: in
        // SQLite, joining a null with || gives null, and the comparison would fail.
        QCOMPARE(valor("SELECT Tipo_1_A || '/' || Tipo_6_B FROM Control_cubiertos WHERE Fecha = '2025-01-07'").toString(),
                 QString("42/0"));
        // The shown control saved again on its own date is accepted.
        w->celda(2, 'A')->setText("5");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT Tipo_2_A FROM Control_cubiertos WHERE Fecha = '2025-01-07'").toInt(), 5);
    }

    // Sumar() is called after each change whose total is checked.
    void celdas_y_totales() {
        auto w = abrir();
        w->celda(2, 'A')->setText("2500");
        w->celda(2, 'B')->setText("800");
        w->Sumar();
        // 2500 + 800, shown without a thousands separator.
        QCOMPARE(w->suma(2)->text(), QString("3300"));
        // Ten pasted digits are refused and told; nine are taken.
        QLineEdit* c = w->celda(3, 'A');
        c->clear();
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            // insert() passes through the line edit's validation as a paste does, while setText()
            // skips the validator.
            c->insert("1234567890");
            // Lets events queued by the insertion run, so that the message has been recorded
            // before the count is read.
            QCoreApplication::processEvents();
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes().first().texto, plataforma::kNumeroNoCabe.arg(9));
        }
        // The paste is not cut down to its first nine digits: the cell stays as empty as it was.
        QCOMPARE(c->text(), QString());
        c->insert("123456789");
        QCOMPARE(c->text(), QString("123456789"));
        // Letters, signs and separators typed do not appear: a cell holds digits only, and its row
        // total reads what it shows.
        c->clear();
        // Sends one key event per character, so each is accepted or dropped by itself: "a", "-"
        // and "." go, and 1234 stays.
        QTest::keyClicks(c, "a-1.234");
        QCOMPARE(c->text(), QString("1234"));
        w->Sumar();
        // Typology 3 has 0 in the second service of this record, so the row total equals the cell.
        QCOMPARE(w->suma(3)->text(), QString("1234"));
        // A paste that holds what typing would drop is refused whole and told; blanks around a
        // pasted number go.
        for (const char* pegado : {"-5", "1.234", "1,2"}) {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            // With everything selected the paste would replace 1234; the check after it shows that
            // a refusal keeps the old text.
            c->selectAll();
            c->insert(pegado);
            QCoreApplication::processEvents();
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes().first().texto, plataforma::kPegadoNoValido.arg(pegado));
            QCOMPARE(c->text(), QString("1234"));
        }
        c->selectAll();
        c->insert(" 7 ");
        QCOMPARE(c->text(), QString("7"));
        // A text set otherwise than by typing (a stored value) is refused at the save.
        c->setText("1,2");
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            w->pulsarBoton("Guardar");
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes().first().texto, QString("Los cubiertos deben ser números enteros de 9 cifras como máximo."));
            // The flag outlives the message, so code that started the save can tell that it did
            // not go through.
            QVERIFY(w->Fallo_al_guardar());
        }
        Guion g;
        // "Nuevo" finds unsaved changes and asks about them first. Answering No discards them, the
        // invalid "1,2" included, and leaves a blank record whose nine totals are 0.
        g.responder("mensaje", Boton::No);  // the changes are dropped
        w->pulsarBoton("Nuevo");
        w->Sumar();
        for (int i = 1; i <= 9; ++i) QCOMPARE(w->suma(i)->text(), QString("0"));
    }

    void tipologias() {
        auto w = abrir();
        // Taken before the rename and compared after it: the name is written at once to a table of
        // its own, so it must not mark the covers record as changed.
        const bool modificado = w->Registro_modificado();
        Guion g;
        // The apostrophe would end a quoted SQL literal early, so the name must reach the table
        // intact.
        g.responderTexto("Preguntar_Texto", "Menú O'Hara");
        w->Renombrar_tipologia(2);
        QCOMPARE(g.pedidas().last().titulo, QString("Cambiar Tipología"));
        QCOMPARE(g.pedidas().last().datos.value("Default").toString(), QString("Menú del día"));
        QCOMPARE(w->Nombre_tipo(2)->text(), QString("Menú O'Hara"));
        QCOMPARE(valor("SELECT Tipo_2_nombre FROM Control_cubiertos_nombres").toString(), QString("Menú O'Hara"));
        QCOMPARE(w->Registro_modificado(), modificado);
        // A cancelled prompt leaves the name as it was.
        g.cancelar("Preguntar_Texto");
        w->Renombrar_tipologia(2);
        QCOMPARE(w->Nombre_tipo(2)->text(), QString("Menú O'Hara"));
        // The rename needs the covers modify right.
        acceso::Permisos_M[acceso::kCubiertos] = false;
        g.responder("mensaje", Boton::Aceptar);
        w->Renombrar_tipologia(3);
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para modificar registros."));
        QCOMPARE(valor("SELECT Tipo_3_nombre FROM Control_cubiertos_nombres").toString(), QString("Menú degustación"));
    }

    // The summary takes the date typed on screen, which needs no covers record of its own. The
    // cases are a date with controls, one without, an empty one and an incomplete one.
    void resumen_de_raciones() {
        auto w = abrir();
        Guion g;
        w->Fecha()->setText("02/02/2025");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Control_raciones");
        const QString t = g.mensajes().last().texto;
        // The day's two controls are added per service: 3 + 4,5 = 7,5 and 2,5 + 1 = 3,5.
        QVERIFY(t.contains("      * Raciones primer servicio: 7,5"));
        QVERIFY(t.endsWith("      * Raciones segundo servicio: 3,5"));  // no rounding to a whole number
        QCOMPARE(g.mensajes().last().titulo, QString("Control de raciones"));
        w->Fecha()->setText("03/02/2025");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Control_raciones");
        QCOMPARE(g.mensajes().last().texto, QString("No hay controles de raciones con fecha 03/02/2025."));
        w->Fecha()->clear();
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Control_raciones");
        QCOMPARE(g.mensajes().last().texto, QString("La fecha no puede estar vacia."));
        w->Fecha()->setText("02/0");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Control_raciones");
        QCOMPARE(g.mensajes().last().texto, QString("Fecha incorrecta"));
    }

    void busqueda_por_fecha() {
        auto w = abrir();
        Guion g;
        g.responderTexto("Preguntar_Fecha", "20/11/2024");
        w->pulsarMenu("Buscar_Fecha");
        QCOMPARE(w->Fecha()->text(), QString("20/11/2024"));
        QCOMPARE(w->Caption(), QString("Control de Cubiertos - 2 / 3"));  // oldest first now
        // The answers are used in order: a date without a record, then the message that says so.
        // The record shown before must stay on screen.
        g.responderTexto("Preguntar_Fecha", "21/11/2024").responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_Fecha");
        QCOMPARE(g.mensajes().last().texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(w->Fecha()->text(), QString("20/11/2024"));
    }

    void impresiones() {
        const QString carpeta = e_.entorno().carpeta();
        const qint64 id = valor("SELECT Id FROM Control_cubiertos WHERE Fecha = '2025-01-06'").toLongLong();
        auto diario = control::trabajoCubiertosDiario(id, "06/01/2025");
        QCOMPARE(diario.titulo, QString("CONTROL DE CUBIERTOS - 06/01/2025"));
        // The texts are joined so that one search covers the whole document; 42 is the 30 + 12
        // covers of that date.
        QString texto = apoyo::componerPdf(diario, e_.bd(), carpeta + "/diario.pdf").textos().join("|");
        QVERIFY(texto.contains("Menú degustación") && texto.contains("42"));
        const QStringList ficheros{"Control_cubiertos_periodo.rpt", "Control_cubiertos_periodo_primer.rpt",
                                   "Control_cubiertos_periodo_segundo.rpt", "Control_cubiertos_periodo_total.rpt"};
        for (const QString& f : ficheros) {
            Guion g;
            // Two answers to the same kind of prompt are taken in turn, the start of the period
            // and then its end.
            g.responderTexto("Preguntar_Fecha", "01/11/2024").responderTexto("Preguntar_Fecha", "30/11/2024");
            const auto t = control::Imprimir_cubiertos_periodo(f);
            // Must come before the uses of t below: a failed QVERIFY leaves the test function, so
            // an empty result is not dereferenced.
            QVERIFY(t);
            QCOMPARE(g.pedidas().last().datos.value("Default").toString(), QString());  // no date proposed
            QCOMPARE(t->titulo, QString("CONTROL DE CUBIERTOS ENTRE FECHAS - [01/11/2024] - [30/11/2024]"));
            QCOMPARE(apoyo::valorNombrado(*t, "Periodo"), QString("[01/11/2024] - [30/11/2024]"));
            texto = apoyo::componerPdf(*t, e_.bd(), carpeta + "/" + f + ".pdf").textos().join("|");
            // One seeded date falls inside November 2024 and the other outside, so both sides of
            // the filter are tested; the message names the report that failed.
            QVERIFY2(texto.contains("20/11/2024"), qPrintable(f));
            QVERIFY2(!texto.contains("06/01/2025"), qPrintable(f));
        }
        // The menu asks the print right.
        auto w = abrir();
        acceso::Permisos_I[acceso::kCubiertos] = false;
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("informeentrefechas");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes."));
    }

    // Makes a picture instead of comparing anything, and is skipped unless the variable names a
    // folder.
    void captura() {
        const QString carpeta = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
        if (carpeta.isEmpty()) QSKIP("RESTAURANTE_CAPTURAS no definida");
        auto w = abrir();
        w->show();
        // Lets pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        // save() returns false when the file cannot be written, for example into a folder that
        // does not exist, and the test then fails.
        QVERIFY(w->grab().save(carpeta + "/control_cubiertos.png"));
    }
};

// The class declares Q_OBJECT inside a .cpp, so its moc output has to be included here, after the
// class, for its meta-object code to be compiled.
PRUEBA_MAIN(PruebaControlCubiertos)
#include "prueba_control_cubiertos.moc"
