/*
 * Drives the real sheet window against a fresh test database and checks the order of paras on
 * screen and in the tables. Before each test init() creates the database, inserts sheet 6 and
 * opens a session; abrir() then loads that sheet. A click on the sort button first tries to save
 * and then asks for the new order through a Peticion. A Guion created before the click answers it
 * with a list of indexes, because the answer is needed while the click is still running. The last
 * test works on the dialog alone.
 */
#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "sheets/fichas_produccion.h"
#include "sheets/ordenar_paras.h"
#include "sheets/vistas_ficha.h"
#include "shell/globales.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace plataforma;
using fichas::Fichas_de_Produccion;

namespace {

// Sheet 6 "Tarta" (4 portions), paras stored in the order CREMA, ALMÍBAR, BIZCOCHO; its steps
// "Para Bizcocho" (two of them) and "Montaje".
const QString kFicha =
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, "
    "prioridad, Zanet) VALUES (6, 1002, 'Tarta', 4, 25, 1000, 0, 'NOIN', 1);"
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(41, 'NATA', 'l', 2, 99001), (42, 'AZÚCAR', 'kg', 1, 99002), (43, 'HARINA', 'kg', 1, 99003),"
    "(44, 'HUEVO', 'ud', 0.2, 99004);"
    "INSERT INTO FICHASPRODUCTO (Id_fichasproducto, idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, orden) "
    "VALUES (101, 6, 41, 1, 'CREMA', 'fresca', 1), (102, 6, 42, 0.2, 'CREMA', NULL, 1), "
    "(103, 6, 42, 0.5, 'ALMÍBAR', NULL, 2), (104, 6, 43, 0.3, 'BIZCOCHO', NULL, 3), (105, 6, 44, 6, 'BIZCOCHO', NULL, 3);"
    "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, idficha, \"Paraelaboración\", \"Elaboración\", orden) VALUES "
    "(50, 6, 'Para Bizcocho', 'Batir', 1), (51, 6, 'Montaje', 'Montar', 2), (52, 6, 'Para Bizcocho', 'Hornear', 3);";

// Headers get a "#" so that a para and a product with the same name cannot be confused in the
// expected lists.
QStringList nombres(fichas::EditorFicha* e) {
    QStringList r;
    for (const auto& f : e->composicion().filas()) r << (f.cabecera ? "#" : "") + f.texto(fichas::kColNombre);
    return r;
}

// Gives the header and text rows of the elaborations in the same "#" notation, so each step shows
// right after its own header.
QStringList pasos(fichas::EditorFicha* e) {
    QStringList r;
    for (const auto& f : e->elaboraciones().filas()) r << (f.cabecera ? "#" : "") + f.texto;
    return r;
}

// The dialog's answer: the items in the order given, remembering what it was asked.
std::function<Respuesta(const Peticion&)> ordenar(QList<int> orden, Peticion* pedida) {
    // The order is copied into the function but pedida is only a pointer, so the Peticion must
    // outlive the Guion. The tests declare it outside the Guion's block for that reason.
    return [orden, pedida](const Peticion& p) {
        *pedida = p;
        Respuesta r;
        QVariantList v;
        // Each number is an index into the list that was offered, placed where that item should
        // end up. With CREMA, ALMÍBAR, BIZCOCHO the answer {1, 2, 0} gives ALMÍBAR, BIZCOCHO,
        // CREMA.
        for (int i : orden) v << i;
        r.valor = v;
        return r;
    };
}

}  // namespace

// Putting the paras of a sheet in order: the composition's blocks and the elaboration pairs,
// the silent save before, the repair of a para held in two blocks, and the dialog itself.
class PruebaOrdenarParas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Stays in place for the whole test, while the tests create short-lived ones in inner blocks
    // for the answers they expect.
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    std::unique_ptr<Fichas_de_Produccion> abrir() {
        auto w = pruebas::abrirPropia<Fichas_de_Produccion>();
        w->Localizar_ficha_id(6);
        // Clears the modified mark after loading, so a later Registro_modificado() reports what
        // the test itself did.
        w->establecerModificado(false);
        return w;
    }

    QStringList ordenes() {
        ConexionBD c(bd_);
        // Reads the table directly, so it shows what was saved and not what is on screen. Lines of
        // one para share one orden, which is why the expected lists repeat entries such as "CREMA
        // 1".
        QSqlQuery q = c.consulta("SELECT Para, orden FROM FICHASPRODUCTO WHERE idficha = 6 ORDER BY orden, "
                                 "Id_fichasproducto");
        QStringList r;
        while (q.next()) r << q.value(0).toString() + " " + q.value(1).toString();
        return r;
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so changes one run
    // makes to the tables never reach the next. The database has to exist before the sheet is
    // inserted and the session is opened on it.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        ejecutar(kFicha);
        prepararSesionPrueba(bd_);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // Drops the outer Guion at the end of each test, while its environment still exists; entorno_
    // is only replaced by the next init().
    void cleanup() { sinPreguntas_.reset(); }

    void composicion_reordenada_y_guardada() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        QVERIFY(e->boton("Ordenar_paras")->isEnabled());
        Peticion pedida;
        {
            Guion g;
            g.responderCon(fichas::kPeticionOrdenarParas, ordenar({1, 2, 0}, &pedida));
            w->Ordenar_paras_Click();
            // No answers left over proves that the request was really made, since an unasked
            // question would otherwise pass unnoticed.
            QCOMPARE(g.pendientes(), 0);
            QCOMPARE(g.mensajes().size(), 0);  // the save before is silent
        }
        QCOMPARE(pedida.titulo, QString("Ordenar composición de la ficha"));
        QCOMPARE(pedida.texto, QString("Indique el orden que quiere dar a los distintos 'Paras' que hay en la "
                                       "composición de la Ficha de Producción:"));
        QCOMPARE(pedida.lista, QStringList({"CREMA", "ALMÍBAR", "BIZCOCHO"}));
        QCOMPARE(nombres(e), QStringList({"#ALMÍBAR", "AZÚCAR", "#BIZCOCHO", "HARINA", "HUEVO", "#CREMA", "NATA", "AZÚCAR"}));
        // The grid on screen follows, the note of NATA with it.
        QCOMPARE(e->Productos()->item(7, fichas::kColNombre)->text(), QString("NATA"));
        // Grid rows are one higher than model rows: NATA is row 6 in the model and row 7 here.
        QCOMPARE(e->Productos()->item(7, fichas::kColObservaciones)->text(), QString("fresca"));
        QVERIFY(w->Registro_modificado());
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            QVERIFY(w->guardarConPermiso());
        }
        // Saving renumbers orden from the new block positions. CREMA goes from 1 to 3 and both of
        // its lines get the same number.
        QCOMPARE(ordenes(), QStringList({"ALMÍBAR 1", "BIZCOCHO 2", "BIZCOCHO 2", "CREMA 3", "CREMA 3"}));
    }

    // With the save refused, ticks, colours and unsaved edits stay; rows move whole.
    void filas_enteras_con_guardado_rechazado() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        // An empty name makes the save that precedes the sort fail, so the sort has to work on the
        // rows in memory without reloading them.
        e->escribir("nombre", "");
        QVERIFY(e->composicion().confirmarCelda(6, fichas::kColCantidad, "0,4"));  // HARINA
        e->Productos()->clicCelda(8, fichas::kColMarca);                           // tick HUEVO
        QCOMPARE(e->composicion().numMarcadas(), 1);
        // HUEVO is row 7 in the model and was clicked at row 8 in the grid. The row is copied by
        // value because the sort will move it, and the copy is later compared cell by cell.
        const fichas::FilaComposicion huevo = e->composicion().fila(7);
        QVERIFY(huevo.marcada);
        const QColor fondo = e->Productos()->item(8, fichas::kColNombre)->background().color();
        Peticion pedida;
        {
            Guion g;
            // The refused save shows one message, and the order is still asked for afterwards: a
            // failed save does not stop the sort.
            g.responder("mensaje", Boton::Aceptar);  // the mandatory fields
            g.responderCon(fichas::kPeticionOrdenarParas, ordenar({2, 0, 1}, &pedida));
            w->Ordenar_paras_Click();
            QCOMPARE(g.pendientes(), 0);
        }
        QCOMPARE(nombres(e), QStringList({"#BIZCOCHO", "HARINA", "HUEVO", "#CREMA", "NATA", "AZÚCAR", "#ALMÍBAR", "AZÚCAR"}));
        QCOMPARE(e->composicion().fila(1).texto(fichas::kColCantidad), QString("0,4"));
        const fichas::FilaComposicion despues = e->composicion().fila(2);
        QCOMPARE(despues.celdas, huevo.celdas);
        QVERIFY(despues.marcada);
        QCOMPARE(e->composicion().numMarcadas(), 1);
        // HUEVO is now row 2 in the model and so row 3 in the grid, and its colour must have moved
        // with it.
        QCOMPARE(e->Productos()->item(3, fichas::kColNombre)->background().color(), fondo);
        QVERIFY(e->boton("Quitar_productos")->isEnabled());
        // Nothing written.
        QCOMPARE(ordenes(), QStringList({"CREMA 1", "CREMA 1", "ALMÍBAR 2", "BIZCOCHO 3", "BIZCOCHO 3"}));
    }

    void cancelar_marca_modificada() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        const QStringList antes = nombres(e), pasosAntes = pasos(e);
        {
            Guion g;
            g.cancelar(fichas::kPeticionOrdenarParas);
            w->Ordenar_paras_Click();
            QCOMPARE(g.pendientes(), 0);
        }
        QCOMPARE(nombres(e), antes);
        QCOMPARE(pasos(e), pasosAntes);
        // abrir() left the sheet unmodified, so this mark comes from the click, even though the
        // dialog was cancelled and no row moved.
        QVERIFY(w->Registro_modificado());
    }

    // CREMA, BASE, CREMA stored in two blocks.
    void para_en_dos_bloques_data() {
        QTest::addColumn<bool>("guardable");
        QTest::newRow("guardado rechazado") << false;
        QTest::newRow("guardado") << true;
    }
    void para_en_dos_bloques() {
        QFETCH(bool, guardable);
        ejecutar("UPDATE FICHASPRODUCTO SET Para = 'BASE', orden = 2 WHERE Id_fichasproducto = 103;"
                 "UPDATE FICHASPRODUCTO SET Para = 'CREMA', orden = 3 WHERE Id_fichasproducto IN (104, 105);");
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(nombres(e), QStringList({"#CREMA", "NATA", "AZÚCAR", "#BASE", "AZÚCAR", "#CREMA", "HARINA", "HUEVO"}));
        if (!guardable) e->escribir("nombre", "");
        QVERIFY(e->composicion().confirmarCelda(1, fichas::kColCantidad, "3"));  // NATA, not saved
        Peticion pedida;
        {
            Guion g;
            if (!guardable) g.responder("mensaje", Boton::Aceptar);
            // {0, 1} keeps the offered order, so any movement checked below comes from joining the
            // two CREMA blocks and not from the answer.
            g.responderCon(fichas::kPeticionOrdenarParas, ordenar({0, 1}, &pedida));
            w->Ordenar_paras_Click();
            QCOMPARE(g.pendientes(), 0);
        }
        QCOMPARE(pedida.lista, QStringList({"BASE", "CREMA"}));
        // The joined para takes the place of its last block, after BASE, with the lines of the
        // first block ahead of those of the second. The unsaved quantity of NATA must survive the
        // join, whether or not the save worked.
        QCOMPARE(nombres(e), QStringList({"#BASE", "AZÚCAR", "#CREMA", "NATA", "AZÚCAR", "HARINA", "HUEVO"}));
        QCOMPARE(e->composicion().fila(3).texto(fichas::kColCantidad), QString("3"));
        // No separate save follows the click, so the joined order found in the table was written
        // during the click itself. When the save is refused the table keeps its three blocks
        // although the screen shows two.
        if (guardable)
            QCOMPARE(ordenes(), QStringList({"BASE 1", "CREMA 2", "CREMA 2", "CREMA 2", "CREMA 2"}));
        else
            QCOMPARE(ordenes(), QStringList({"CREMA 1", "CREMA 1", "BASE 2", "CREMA 3", "CREMA 3"}));
    }

    // Each step moves with its header, also two steps of one para.
    void elaboraciones() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        // The button acts on the current tab: index 1 sorts the elaborations, and at index 2 it is
        // disabled.
        e->Solapas()->setCurrentIndex(1);
        QVERIFY(e->boton("Ordenar_paras")->isEnabled());
        Peticion pedida;
        {
            Guion g;
            g.responderCon(fichas::kPeticionOrdenarParas, ordenar({2, 1, 0}, &pedida));
            w->Ordenar_paras_Click();
            QCOMPARE(g.pendientes(), 0);
        }
        QCOMPARE(pedida.titulo, QString("Ordenar elaboraciones de la ficha"));
        // Repeated names stay separate here, unlike in the composition, where a para is listed
        // once. Only the indexes tell the two "Para Bizcocho" apart: {2, 1, 0} puts the one with
        // "Hornear" first.
        QCOMPARE(pedida.lista, QStringList({"Para Bizcocho", "Montaje", "Para Bizcocho"}));
        QCOMPARE(pasos(e), QStringList({"#Para Bizcocho", "Hornear", "#Montaje", "Montar", "#Para Bizcocho", "Batir"}));
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            QVERIFY(w->guardarConPermiso());
        }
        ConexionBD c(bd_);
        QSqlQuery q = c.consulta("SELECT \"Elaboración\" FROM FICHASPROELABORACIONES WHERE idficha = 6 ORDER BY orden");
        QStringList r;
        while (q.next()) r << q.value(0).toString();
        QCOMPARE(r, QStringList({"Hornear", "Montar", "Batir"}));
        e->Solapas()->setCurrentIndex(2);
        QVERIFY(!e->boton("Ordenar_paras")->isEnabled());
    }

    void dialogo() {
        fichas::DialogoOrdenarParas d("Ordenar composición de la ficha", "¿Orden?", {"A", "B", "C"});
        QCOMPARE(d.Lista()->currentRow(), -1);
        d.Subir_para_Click();  // nothing selected
        QCOMPARE(d.orden(), QList<int>({0, 1, 2}));
        d.Lista()->setCurrentRow(0);
        d.Subir_para_Click();  // already first
        QCOMPARE(d.orden(), QList<int>({0, 1, 2}));
        // orden() lists the original indexes in their present order, so {1, 0, 2} reads B, A, C.
        // The selection follows the moved item, which is why the next calls keep moving A without
        // selecting it again.
        d.Bajar_para_Click();
        QCOMPARE(d.orden(), QList<int>({1, 0, 2}));
        d.Bajar_para_Click();
        d.Bajar_para_Click();  // already last
        QCOMPARE(d.orden(), QList<int>({1, 2, 0}));
        d.Subir_para_Click();
        QCOMPARE(d.orden(), QList<int>({1, 0, 2}));
        QCOMPARE(d.findChild<QPushButton*>("Command1")->text(), QString("&Aceptar"));
        QCOMPARE(d.findChild<QPushButton*>("Command2")->text(), QString("&Cancelar"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The key goes to the list, not to the dialog, to check that Return pressed there accepts.
        // sendEvent handles it at once and does not take ownership, so an event on the stack is
        // fine.
        QApplication::sendEvent(d.Lista(), &enter);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

PRUEBA_MAIN(PruebaOrdenarParas)
#include "prueba_ordenar_paras.moc"
