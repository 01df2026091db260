/*
 * Runs the lookup-table editor against a freshly made test database and checks what it asks, what
 * it shows and what it stores. A test prepares its rows with SQL, opens the editor filled, queues
 * the answers in a Guion and then calls the editor's action. The Guion stands in for the user and
 * records the requests. Results are read from that record, from the grid cells and from the
 * database through a separate connection. Answers must be queued before the action that asks for
 * them, and a modal editor has to be closed from a timer set beforehand.
 */
#include "entorno_ventanas.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "guion.h"
#include "lookup_tables/modif_tabla.h"
#include "platform/bd.h"
#include "platform/informes/pagina.h"
#include "platform/informes/vista_previa.h"
#include "platform/ventanas.h"
#include "products/productos.h"
#include "prueba_main.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mostrar_dsr.h"
#include "shell/recarga_listas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <memory>

using namespace plataforma;
using tablas::Modif_tabla;

namespace {

// The blanks between "Texto" and the size in a type label. Labels are compared as whole strings,
// so a different count fails the tests.
const QString kBlancos11(11, ' ');

// The editor as an opener leaves it, filled.
std::unique_ptr<Modif_tabla> abrirEditor(const QString& clave) {
    // The pointer is used without a check, so the key must be one that definicion knows.
    const tablas::DefinicionTabla* d = tablas::definicion(clave);
    auto e = std::make_unique<Modif_tabla>(clave, d->sql, d->titulo);
    // Called by hand, because no event loop runs here to fire the timer. The tests read the rows
    // and labels as soon as this helper returns.
    e->Timer1_Timer();
    return e;
}

// Looks for an exact match, capitals and blanks included, in column 1, which holds the name. Gives
// the first row that matches, or -1.
int filaDe(Modif_tabla& e, const QString& nombre) {
    for (int f = 0; f < e.Tabla()->rowCount(); ++f)
        if (e.celda(f, 1) == nombre) return f;
    return -1;
}

// Eliminar and Tabla_DblClick work on the current row, so the tests call this first. On a missing
// name QVERIFY2 marks the test as failed but leaves this helper alone: the caller goes on with the
// row that was current before.
void elegirFila(Modif_tabla& e, const QString& nombre) {
    const int f = filaDe(e, nombre);
    QVERIFY2(f >= 0, qPrintable(nombre));
    e.Tabla()->setCurrentCell(f, 1);
}

}  // namespace

// The lookup-table editor as the user drives it: the grid and its labels, adding, deleting,
// modifying, sorting, the prints, and the lists reloaded when it closes.
class PruebaModifTabla : public QObject {
    Q_OBJECT
    EntornoVentanas e_;

    void ejecutar(const QString& sql) { e_.ejecutar(sql); }
    // Opens a connection of its own for each query, so it reads what the editor has really written
    // and not what its grid shows.
    QVariant valor(const QString& sql, const QVariantList& v = {}) { return e_.valor(sql, v); }

private slots:
    // Each test gets its own database, which is why a test may empty whole tables without putting
    // them back.
    void init() { e_.preparar(); }
    // Qt Test also calls this after a failed test, so kept windows and access keys do not pass on
    // to the next one.
    void cleanup() { e_.limpiar(); }

    // ---- Opening and the grid -------------------------------------------------------------

    void cada_entrada_abre_el_editor_con_su_titulo_data() {
        // These keys are the entries that ejecutarDesplegable takes. They differ from the table
        // keys given to abrirEditor, such as "Familia".
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("uvas") << "Desplegable_variedades_de_uva" << "Variedades de Uva";
        QTest::newRow("movimientos") << "Desplegable_tipo_movimientos_vinos" << "Tipos de movimientos del Almacén";
        QTest::newRow("unidades") << "Desplegable_unidades_productos" << "Unidades";
        QTest::newRow("familias") << "Desplegable_familias_productos" << "Familias";
        QTest::newRow("familias de proveedores") << "Desplegable_familias_proveedores" << "Familias de Proveedores";
        QTest::newRow("recetas base") << "Desplegable_clasificacion_recetas_base" << "Clasificaciones de Recetas base";
        QTest::newRow("fichas") << "Desplegable_clasificacion_fichas" << "Clasificaciones de Fichas de Producción";
    }
    void cada_entrada_abre_el_editor_con_su_titulo() {
        QFETCH(QString, clave);
        QFETCH(QString, titulo);
        // Has to come before ejecutarDesplegable, which is expected to open the real editor.
        tablas::instalarModifTabla();
        QString visto;
        // Start values that cannot pass: if the timer finds no editor, the title stays empty, the
        // count stays -1 and both checks below fail.
        int filas = -1;
        // The real editor, modal: read what it shows, then close it.
        QTimer::singleShot(0, [&] {
            // The timer is set before the blocking call and fires inside the modal event loop,
            // when the editor is the active modal window. The cast gives null for a window of
            // another kind.
            auto* e = qobject_cast<Modif_tabla*>(QApplication::activeModalWidget());
            if (!e) return;
            // Fills the grid now, since the count is read two lines below and must not depend on
            // when the editor's own timer fires.
            e->Timer1_Timer();
            visto = e->windowTitle();
            filas = e->filasDatos();
            // Ends the modal loop. Without it ejecutarDesplegable would not return and the test
            // would hang.
            e->close();
        });
        shell::ejecutarDesplegable(clave);
        QCOMPARE(visto, titulo);
        QVERIFY(filas > 0);
    }

    void tres_familias_y_etiquetas_de_tipo() {
        // The numbers and the names are in different orders on purpose: CARNES has the highest
        // number, 3000, but must come first in the grid.
        ejecutar("DELETE FROM FAMILIA; INSERT INTO FAMILIA VALUES (1000, 'QUESOS'), (2000, 'SETAS Y HONGOS'), "
                 "(3000, 'CARNES')");
        auto e = abrirEditor("Familia");
        QCOMPARE(e->Num_registros()->text(), QString("Nº de familias: 3"));
        QCOMPARE(e->Label_detalle()->text(), QString("Para modificar una familia, haga doble click sobre ella"));
        QCOMPARE(e->Prefijo_busqueda(), QString("[NUMFAMILIA]="));
        // The number column is hidden from the user but still filled: celda(0, 0) below reads
        // "3000" from it.
        QVERIFY(e->Tabla()->isColumnHidden(0));
        QCOMPARE(e->Tabla()->horizontalHeaderItem(1)->text(), QString("Familia"));
        QCOMPARE(e->celda(0, 1), QString("CARNES"));  // in name order
        QCOMPARE(e->celda(0, 0), QString("3000"));
        QVERIFY(e->boton("Imprimir")->isVisible());

        auto u = abrirEditor("Unidades");
        // The size is padded to three digits when the table has rows: 10 gives "010" and 25 gives
        // "025". The empty table in the next test shows "10" instead.
        QCOMPARE(u->campos().at(1).etiqueta, QString("Texto" + kBlancos11 + "010"));
        QCOMPARE(u->campos().at(2).etiqueta, QString("Texto" + kBlancos11 + "025"));
        QVERIFY(!u->boton("Imprimir")->isVisible());
        // Rows alternate from the first: button face, light grey.
        QCOMPARE(u->Tabla()->item(1, 1)->background().color(), QColor(0xE0, 0xE0, 0xE0));
        // The first row is only checked to be different from light grey, with no exact colour
        // expected.
        QVERIFY(u->Tabla()->item(0, 1)->background().color() != QColor(0xE0, 0xE0, 0xE0));
        // Right after the fill the last row is the current one.
        QCOMPARE(u->Tabla()->currentRow(), u->Tabla()->rowCount() - 1);
    }

    void tabla_vacia() {
        ejecutar("DELETE FROM UNIDADES");
        auto e = abrirEditor("Unidades");
        QCOMPARE(e->Num_registros()->text(), QString("Nº de unidades de medida: 0"));
        // An empty table still shows one placeholder row in the grid. rowCount therefore gives 1
        // while filasDatos, which counts real records, gives 0.
        QCOMPARE(e->Tabla()->rowCount(), 1);
        QCOMPARE(e->filasDatos(), 0);
        QCOMPARE(e->campos().at(2).nombre, QString("Descripcion"));
        // With no rows the size comes without leading zeros, "10" and not "010".
        QCOMPARE(e->campos().at(1).etiqueta, QString("Texto" + kBlancos11 + "10"));
        // Deleting or modifying the placeholder row does nothing.
        Guion g;
        // Makes the placeholder current, so that the silence below comes from the table being
        // empty and not from a missing selection.
        e->Tabla()->setCurrentCell(0, 1);
        e->Eliminar();
        e->Tabla_DblClick();
        // Not even the confirmation is asked: the script has recorded no request from either
        // action.
        QVERIFY(g.pedidas().isEmpty());
    }

    void ordenar_numeros_por_valor_y_textos() {
        // Chosen so that the two orders differ: compared as text they would run 10, 100, 9, while
        // by value 9 comes before 10 and 100. The one real text tells where names go among
        // numbers.
        ejecutar("DELETE FROM variedaduva; INSERT INTO variedaduva (variedad) VALUES ('100'), ('9'), ('10'), ('Airén')");
        auto e = abrirEditor("variedaduva");
        e->Tabla()->setCurrentCell(0, 1);
        e->Ordenar("Asc");
        QStringList orden;
        for (int f = 0; f < e->Tabla()->rowCount(); ++f) orden << e->celda(f, 1);
        // Numbers by value first, then text. The descending sort below is the exact reverse, with
        // "Airén" in row 0 and "9" in row 3.
        QCOMPARE(orden, (QStringList{"9", "10", "100", "Airén"}));
        e->Ordenar("Desc");
        QCOMPARE(e->celda(0, 1), QString("Airén"));
        QCOMPARE(e->celda(3, 1), QString("9"));
        // After a sort no row is chosen: "Borrar" deletes nothing.
        Guion g;
        e->Eliminar();
        QVERIFY(g.pedidas().isEmpty());
    }

    // ---- Adding ---------------------------------------------------------------------------

    void una_familia_vacia_se_rechaza() {
        auto e = abrirEditor("Familia");
        const int familias = e->filasDatos();
        Guion g;
        // Three answers in the order they are needed: an empty name, yes to saving, and accept for
        // the refusal. The empty name is not refused when typed but after the user has confirmed.
        g.responderTexto("Preguntar_Texto", "").responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        e->Nuevo();
        // pedidas holds requests of every kind and mensajes just the message boxes. Here the name
        // question is pedidas 0, while the confirmation that follows it is mensajes 0.
        QCOMPARE(g.pedidas().at(0).titulo, QString("Añadir Registro"));
        QCOMPARE(g.pedidas().at(0).texto, QString("Introduzca el valor del campo 'Familia':"));
        QCOMPARE(g.pedidas().at(0).datos.value("Longitud").toInt(), 50);
        // An empty value gets no line in the confirmation, so the text ends right after the
        // question. A filled one is listed, as in the next test.
        QCOMPARE(g.mensajes().at(0).texto, QString("¿Desea guardar el nuevo registro?\n"));
        QCOMPARE(g.mensajes().at(1).texto, QString("La familia no puede estar vacia."));
        QCOMPARE(g.mensajes().at(1).titulo, QString("Nueva Familia"));
        QCOMPARE(g.mensajes().at(1).icono, Icono::Exclamacion);
        // The grid's count from before the attempt serves as the expected number of rows in the
        // table.
        QCOMPARE(valor("SELECT count(*) FROM FAMILIA").toInt(), familias);
    }

    void una_familia_de_proveedores_repetida_no_se_escribe() {
        ejecutar("INSERT INTO Familias_proveedores (Familia_proveedor) VALUES ('VINOS')");
        auto e = abrirEditor("Familia_proveedor");
        const int filas = valor("SELECT count(*) FROM Familias_proveedores").toInt();
        Guion g;
        // " vinos " differs from the stored 'VINOS' in capitals and in the blanks around it. It
        // must still count as the same name.
        g.responderTexto("Preguntar_Texto", " vinos ").responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        e->Nuevo();
        // The confirmation shows the value as typed, with its own blanks and five more after it.
        // The refusal below shows it trimmed and in capitals.
        QCOMPARE(g.mensajes().at(0).texto, QString("¿Desea guardar el nuevo registro?\n\n       Familia =  vinos      "));
        QCOMPARE(g.mensajes().at(0).titulo, QString("Familias de Proveedores"));
        QCOMPARE(g.mensajes().at(1).texto, QString("Ya existe la Familia de proveedores 'VINOS'.\n\nNo se ha podido dar "
                                                   "de alta la nueva Familia de Proveedores."));
        QCOMPARE(g.mensajes().at(1).titulo, QString("Nueva Familia de Proveedores"));
        QCOMPARE(valor("SELECT count(*) FROM Familias_proveedores").toInt(), filas);
    }

    void un_tipo_de_movimiento_con_su_signo() {
        auto e = abrirEditor("Tipos_Movimientos");
        const int antes = e->filasDatos();
        Guion g;
        // Answers are queued by kind of request: a text box for the type, a list for the sign,
        // then the confirmation.
        g.responderTexto("Preguntar_Texto", "Regalo").responderTexto("Preguntar_ListBox", "-").responder("mensaje", Boton::Si);
        e->Nuevo();
        // The list is the second request, after the text box. It offers the two signs and nothing
        // else.
        QCOMPARE(g.pedidas().at(1).lista, (QStringList{"+", "-"}));
        QCOMPARE(g.pedidas().at(1).texto,
                 QString("Introduzca el sentido del movimiento:\n\n* Entran al almacén => +\n* Salen del almacén => -"));
        QCOMPARE(g.mensajes().at(0).texto, QString("¿Desea guardar el nuevo registro?\n\n       Motivo del movimiento = "
                                                   "Regalo     \n       Signo = -     "));
        // The editor reads the table again after adding, so the new row counts without reopening
        // it.
        QCOMPARE(e->filasDatos(), antes + 1);
        QCOMPARE(valor("SELECT Signo FROM Tipos_Movimientos WHERE Tipo = 'Regalo'").toString(), QString("-"));
        // Cancelling the second question abandons the whole row.
        Guion c;
        // The type is answered and the sign cancelled. No answer to a confirmation is queued,
        // since none should be reached, and the type already typed must not be stored.
        c.responderTexto("Preguntar_Texto", "Merma").cancelar("Preguntar_ListBox");
        e->Nuevo();
        QCOMPARE(valor("SELECT count(*) FROM Tipos_Movimientos WHERE Tipo = 'Merma'").toInt(), 0);
    }

    // ---- Deleting and modifying -----------------------------------------------------------

    void setas_y_hongos_ni_se_borra_ni_se_renombra() {
        ejecutar("UPDATE FAMILIA SET FAMILIA = 'setas y hongos' WHERE NUMFAMILIA = 2000");
        auto e = abrirEditor("Familia");
        elegirFila(*e, "setas y hongos");
        Guion g;
        // One yes to the delete confirmation and two accepts, for the refusal to delete and the
        // refusal to modify. The special-family check comes after the user has confirmed.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        e->Eliminar();
        QCOMPARE(g.mensajes().at(0).texto,
                 QString("¿Está seguro de que desea eliminar el registro seleccionado?\n\n[Familia = setas y hongos]"));
        QCOMPARE(g.mensajes().at(1).texto, QString("La familia seleccionada no se puede eliminar ya que es una Familia "
                                                   "especial."));
        QCOMPARE(g.mensajes().at(1).titulo, QString("Eliminar Familia"));
        // Chosen again, so that the double click does not depend on which row the refused deletion
        // left current.
        elegirFila(*e, "setas y hongos");
        // No answer to a text question is queued: a special family is refused before a new name is
        // asked for.
        e->Tabla_DblClick();
        QCOMPARE(g.mensajes().at(2).texto, QString("La familia seleccionada no se puede modificar ya que es una Familia "
                                                   "especial."));
        QCOMPARE(g.mensajes().at(2).titulo, QString("Modificar Familia"));
        QCOMPARE(valor("SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA = 2000").toString(), QString("setas y hongos"));
    }

    void clasificacion_de_recetas_base_con_recetas() {
        // Sheet 61 has classification 6500, which falls in the block of 6000, and RB = 1 marks it
        // as a base recipe. Both together make it hold 'MASAS'.
        ejecutar("INSERT INTO CLASIFICACION_RB VALUES (6000, 'MASAS');"
                 "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES (61, 'Receta', 6500, 1)");
        auto e = abrirEditor("Clasificaciones_RB");
        elegirFila(*e, "MASAS");
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        e->Eliminar();
        QCOMPARE(g.mensajes().at(1).texto, QString("La clasificación de recetas base no se puede eliminar ya que "
                                                   "actualmente hay Recetas Base asociadas a ésta."));
        QCOMPARE(g.mensajes().at(1).titulo, QString("Eliminar registro"));
        QCOMPARE(valor("SELECT count(*) FROM CLASIFICACION_RB WHERE NUMCLASI = 6000").toInt(), 1);
        // Once the recipe is a production sheet, the classification goes.
        ejecutar("UPDATE FICHASPRODUCCION SET RB = 0 WHERE IDFICHA = 61");
        // A new script, holding just the yes. If the deletion were refused again, its message
        // would find no answer here.
        Guion h;
        h.responder("mensaje", Boton::Si);
        elegirFila(*e, "MASAS");
        e->Eliminar();
        QCOMPARE(valor("SELECT count(*) FROM CLASIFICACION_RB WHERE NUMCLASI = 6000").toInt(), 0);
        // The name must be gone from the grid as well as from the table.
        QCOMPARE(filaDe(*e, "MASAS"), -1);
    }

    void tipo_de_movimiento_usado_se_borra_con_la_clave() {
        // With a key set, Eliminar asks for the password before it deletes. With the key empty, as
        // in the other deletion tests, it goes straight to the confirmation.
        acceso::Clave_eliminar = "borrar";
        auto e = abrirEditor("Tipos_Movimientos");
        elegirFila(*e, "Compra");
        Guion g;
        // Cancelling the password ends the deletion without a message, so no other answer is
        // queued at this point.
        g.cancelar("Preguntar_Password");
        e->Eliminar();
        QCOMPARE(valor("SELECT count(*) FROM Tipos_Movimientos WHERE Tipo = 'Compra'").toInt(), 1);
        g.responderTexto("Preguntar_Password", "borrar").responder("mensaje", Boton::Si);
        // The row is not chosen again: the cancelled attempt must have left 'Compra' as the
        // current one.
        e->Eliminar();
        QCOMPARE(valor("SELECT count(*) FROM Tipos_Movimientos WHERE Tipo = 'Compra'").toInt(), 0);
        acceso::Clave_eliminar.clear();
    }

    void renombrar_familia_de_proveedores_lleva_el_nombre_a_sus_proveedores() {
        // The supplier's ' carnes ' has other capitals and extra blanks than the family 'Carnes'.
        // The rename has to find it all the same.
        ejecutar("INSERT INTO Familias_proveedores (Familia_proveedor) VALUES ('Carnes');"
                 "INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR) VALUES (20, ' carnes ', 'CARNICAS')");
        auto e = abrirEditor("Familia_proveedor");
        elegirFila(*e, "Carnes");
        Guion g;
        g.responderTexto("Preguntar_Texto", "Carnes frescas").responder("mensaje", Boton::Si);
        e->Tabla_DblClick();
        QCOMPARE(g.pedidas().at(0).titulo, QString("Modificar Registro"));
        QCOMPARE(g.pedidas().at(0).texto, QString("Introduzca el nuevo valor del campo 'Familia':"));
        // The name in use is offered as the default, so the user edits it rather than typing it
        // whole.
        QCOMPARE(g.pedidas().at(0).datos.value("Default").toString(), QString("Carnes"));
        QCOMPARE(g.mensajes().at(0).texto, QString("El registro se ha visto modificado.\n\n¿Desea guardar los cambios?"));
        // The supplier gets the new name in capitals, while the family itself keeps it as typed,
        // "Carnes frescas".
        QCOMPARE(valor("SELECT TIPODEPRODUCTO FROM PROVEEDORES WHERE IDPROVEEDOR = 20").toString(),
                 QString("CARNES FRESCAS"));
        QVERIFY(filaDe(*e, "Carnes frescas") >= 0);
    }

    void renombrar_a_un_nombre_repetido_o_vacio_restaura_la_fila() {
        auto e = abrirEditor("Familia");
        elegirFila(*e, "LÁCTEOS");
        Guion g;
        // Trimmed and in capitals, " quesos" is 'QUESOS', which another family already has.
        g.responderTexto("Preguntar_Texto", " quesos").responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        e->Tabla_DblClick();
        QCOMPARE(g.mensajes().at(1).texto, QString("Ya existe una Familia con el nombre 'QUESOS'. Por favor, modifique de "
                                                   "nuevo el nombre de la Familia.\n\nNo se ha podido modificar la Familia."));
        QCOMPARE(g.mensajes().at(1).titulo, QString("Modificar Familia"));
        // The grid has to show the stored name again and not the one that was refused.
        QVERIFY(filaDe(*e, "LÁCTEOS") >= 0);
        elegirFila(*e, "LÁCTEOS");
        // The same script goes on, so its messages keep counting: 0 and 1 belong to the repeated
        // name, 2 and 3 to the empty one.
        g.responderTexto("Preguntar_Texto", "").responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        e->Tabla_DblClick();
        QCOMPARE(g.mensajes().at(3).texto, QString("La familia no puede estar vacia."));
        QVERIFY(filaDe(*e, "LÁCTEOS") >= 0);
        QCOMPARE(valor("SELECT count(*) FROM FAMILIA WHERE FAMILIA = 'LÁCTEOS'").toInt(), 1);
        // A name typed in small letters with blanks is stored and shown trimmed in capitals.
        elegirFila(*e, "LÁCTEOS");
        g.responderTexto("Preguntar_Texto", "  lácteos y huevos ").responder("mensaje", Boton::Si);
        e->Tabla_DblClick();
        QVERIFY(filaDe(*e, "LÁCTEOS Y HUEVOS") >= 0);
        // COLLATE BINARY makes SQLite compare byte by byte, so a name stored in small letters
        // would not be counted.
        QCOMPARE(valor("SELECT count(*) FROM FAMILIA WHERE FAMILIA = 'LÁCTEOS Y HUEVOS' COLLATE BINARY").toInt(), 1);
    }

    // ---- Closing: the dependent lists -----------------------------------------------------

    void al_cerrar_se_recarga_la_lista_de_familias_de_productos() {
        // Product 60 has number 20001, which lies in the block of family 20000. That is how the
        // products window comes to show VERDURAS for it.
        ejecutar("INSERT INTO FAMILIA VALUES (20000, 'VERDURAS');"
                 "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, NUMPRODUCTO) VALUES (60, 'ACELGA', 'kg', 20001)");
        Guion sinPreguntas;
        auto p = pruebas::abrirPropia<productos::Productos>();
        QVERIFY(p->Localizar_Producto_Id(60));
        QCOMPARE(p->Familia()->currentText(), QString("VERDURAS"));
        tablas::instalarModifTabla();
        Guion g;
        // The request for the editor is passed on to the real handler, so the real window opens.
        // The questions asked inside it are still answered by this script.
        g.responderCon("Modif_tabla", [](const Peticion& pe) { return interlocutorReal()->atender(pe); })
            .responderTexto("Preguntar_Texto", "LEGUMBRES")
            .responder("mensaje", Boton::Si);
        bool cerrado = false;
        QTimer::singleShot(0, [&] {
            auto* e = qobject_cast<Modif_tabla*>(QApplication::activeModalWidget());
            if (!e) return;
            e->Timer1_Timer();
            // Adds a family while the products window is open behind the editor. Its list must
            // show it once the editor has closed.
            e->Nuevo();
            e->close();
            // Read inside the timer, while the editor is sure to exist. After Visualizar_familias
            // returns the pointer may no longer be valid.
            cerrado = e->cerrado();
        });
        shell::Visualizar_familias();
        QVERIFY(cerrado);
        // Entry 0 is a single blank, so the findText checks below ask for more than 0: found, and
        // among the real families.
        QCOMPARE(p->Familia()->itemText(0), QString(" "));
        QVERIFY(p->Familia()->findText("LEGUMBRES") > 0);
        QVERIFY(p->Familia()->findText("VERDURAS") > 0);
        // The reload replaces the entries of the list but must keep the family that was chosen.
        QCOMPARE(p->Familia()->currentText(), QString("VERDURAS"));
        // Refilling the list must not count as an edit by the user.
        QVERIFY(!p->Registro_modificado());

        // A closed window stays closed: nothing reloads it, nothing opens it.
        p.reset();
        shell::Recargar_listas_dependientes("Familia");
        QVERIFY(!Formulario_cargado("Productos"));
    }

    void una_unidad_renombrada_se_muestra_como_estaba() {
        Guion sinPreguntas;
        auto p = pruebas::abrirPropia<productos::Productos>();
        QCOMPARE(p->Unidad()->currentText(), QString("kg"));
        auto e = abrirEditor("Unidades");
        elegirFila(*e, "kg");
        Guion g;
        // Two text answers, one for each field of the unit in column order: the name and then the
        // description.
        g.responderTexto("Preguntar_Texto", "Kg").responderTexto("Preguntar_Texto", "Kilogramo").responder("mensaje", Boton::Si);
        e->Tabla_DblClick();
        // Closing is what reloads the open products window, so the list is checked after it.
        e->close();
        // The match minds capitals, because the old "kg" would otherwise be taken for the new
        // "Kg".
        QVERIFY(p->Unidad()->findText("Kg", Qt::MatchExactly | Qt::MatchCaseSensitive) > 0);
        // Compared in small letters, so either spelling of the unit is accepted as the one shown.
        QCOMPARE(p->Unidad()->currentText().toLower(), QString("kg"));
    }

    // ---- Prints ---------------------------------------------------------------------------

    void listado_de_familias_en_pdf() {
        auto e = abrirEditor("Familia");
        QWidget* w = e->Imprimir_listado_familias();
        // Kept before the first check, so that cleanup deletes the window even if a check ends the
        // test early.
        e_.guardar(w);
        // Printing closes the editor, but the preview it returned lives on.
        QVERIFY(e->cerrado());
        auto* vista = qobject_cast<informes::VistaPrevia*>(w);
        QVERIFY(vista);
        QCOMPARE(vista->windowTitle(), QString("LISTADO DE FAMILIA DE LOS PRODUCTOS"));
        const QStringList textos = vista->documento().textos();
        // The centre's name in the heading comes from the global that preparar sets.
        QVERIFY(textos.contains("Escuela de Cocina"));
        QVERIFY(textos.contains("CEFALOPODOS"));
        QVERIFY(informes::exportarPdf(vista->documento(), e_.entorno().ruta("familias.pdf")));
        // QFileInfo gives size 0 for a file that does not exist, so this also proves that the file
        // was written.
        QVERIFY(QFileInfo(e_.entorno().ruta("familias.pdf")).size() > 0);
    }

    void fichas_de_productos_de_una_familia_en_pdf() {
        auto e = abrirEditor("Familia");
        Guion g;
        g.cancelar("Preguntar_ListBox");
        // Cancelling the choice of family gives no window and leaves the editor open, so the same
        // editor can be asked again.
        QVERIFY(!e->Imprimir_listado_prods_familia());
        QVERIFY(!e->cerrado());
        g.responderTexto("Preguntar_ListBox", "Quesos");
        QWidget* w = e->Imprimir_listado_prods_familia();
        e_.guardar(w);
        // Index 1, because the cancelled question was recorded as 0.
        QCOMPARE(g.pedidas().at(1).titulo, QString("Imprimir Productos de una Familia"));
        QCOMPARE(g.pedidas().at(1).texto, QString("Indique la Familia cuyos Productos desea Imprimir:"));
        QVERIFY(e->cerrado());
        auto* dsr = qobject_cast<shell::Mostrar_DSR*>(w);
        QVERIFY(dsr);
        QCOMPARE(dsr->windowTitle(), QString(" Imprimir Productos de la familia QUESOS"));
        const QStringList textos = dsr->CRViewer1()->documento().textos();
        // The texts are joined because contains on a list wants a whole element. In the joined
        // string the product is also found inside a longer text.
        QVERIFY(textos.join("|").contains("QUESO MANCHEGO"));
        // A product of another family must stay out, which shows that the report is limited to the
        // one chosen.
        QVERIFY(!textos.join("|").contains("BOLETUS"));
        QVERIFY(informes::exportarPdf(dsr->CRViewer1()->documento(), e_.entorno().ruta("quesos.pdf")));
    }

    // The families' prints are the products' reports: without the products' print right neither
    // entry prints, asks for a family or closes the editor.
    void sin_permiso_de_imprimir_productos_no_se_imprime() {
        acceso::Permisos_I[acceso::kProductos] = false;
        auto e = abrirEditor("Familia");
        for (const char* entrada : {"Imprimir productos", "Imprimir familias"}) {
            // A new script for each entry, so the single request counted below belongs to that
            // entry alone.
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            // Goes through the menu entry, as the user does, and not through the print methods
            // that the other tests call directly.
            e->entradaMenu(QString::fromUtf8(entrada))->trigger();
            // The refusal is the one request made: the question about the family must not come
            // before it.
            QCOMPARE(g.pedidas().size(), 1);
            QCOMPARE(g.pedidas()[0].texto, QString("No tiene permiso para imprimir informes."));
            QCOMPARE(g.pedidas()[0].titulo, QString("Imprimir informes"));
            QCOMPARE(g.pedidas()[0].icono, Icono::Informacion);
            QVERIFY(!e->cerrado());
            QVERIFY(!shell::Mostrar_DSR::cargada());
        }
        // With the right, the entry asks for the family.
        acceso::Permisos_I[acceso::kProductos] = true;
        Guion g;
        // The question is cancelled, because the test needs to see it asked and not to print.
        g.cancelar("Preguntar_ListBox");
        e->entradaMenu("Imprimir productos")->trigger();
        QCOMPARE(g.pedidas().size(), 1);
    }

    void una_familia_que_ya_no_existe_no_se_imprime() {
        auto e = abrirEditor("Familia");
        Guion g;
        // The family picked is deleted by another copy before the print reads it.
        const QString elegida = valor("SELECT FAMILIA FROM FAMILIA ORDER BY NUMFAMILIA LIMIT 1").toString();
        // The answer is worked out when the question arrives. That places the deletion after the
        // editor has asked for the family and before the print looks it up.
        g.responderCon("Preguntar_ListBox", [&](const Peticion&) {
             ejecutar("DELETE FROM FAMILIA WHERE FAMILIA = '" + elegida + "'");
             return Respuesta::texto_(elegida);
         }).responder("mensaje", Boton::Aceptar);
        QVERIFY(!e->Imprimir_listado_prods_familia());
        QCOMPARE(g.mensajes().at(0).texto, "No se ha encontrado la Familia '" + elegida + "'.");
        // Unlike a print that succeeds, the failed one leaves the editor open.
        QVERIFY(!e->cerrado());
    }
};

// The test class is declared in a source file, so its moc code is included below, after the class
// it refers to.
PRUEBA_MAIN(PruebaModifTabla)
#include "prueba_modif_tabla.moc"
