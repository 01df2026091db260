/*
 * Drives the production sheet window against a database that init() builds before each test,
 * answers its dialogs from a script, and then checks the screen and the stored rows. A test
 * usually calls abrir(), edits through the window's editor, queues answers in a Guion and fires a
 * command. Answers must be queued before the command that asks for them, in the order the
 * questions come. The Guion's mensajes() holds only the message boxes, while pedidas() also holds
 * the lists and amounts asked for, so their indexes differ. Stored rows are read back through
 * connections opened apart from the window, which shows what was really saved rather than what the
 * screen holds.
 */
#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/ventanas.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "registro/refresco_dependientes.h"
#include "sheets/fichas_produccion.h"
#include "sheets/guardado_ficha.h"
#include "sheets/materiales_ficha.h"
#include "sheets/vistas_ficha.h"
#include "shell/globales.h"
#include "shell/mdi.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <memory>

using namespace plataforma;
using fichas::Fichas_de_Produccion;

namespace {

// Sheet 6 "Ensalada de la casa" (4 portions): FONDO (B1, B2) and GUARNICIÓN (G1), steps under
// "Para Fondo" and "Emplatado", the pase material 1. Base recipe 7 "FONDO OSCURO" for 8
// portions: FONDO (CEBOLLA 2, AJO 4000) and SALSA (ÑORAS 1), steps "Para FONDO" and
// "Para SALSA", pase material 1 and preparación material 6.
const QString kFichas =
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, "
    "prioridad, Zanet) VALUES (6, 1002, 'Ensalada de la casa', 4, 25, 1000, 0, 'NOIN', 1), "
    "(7, 4002, 'FONDO OSCURO', 8, 10, 4000, 1, NULL, 1);"
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(41, 'B1', 'kg', 2, 99001), (42, 'B2', 'kg', 4, 99002), (43, 'G1', 'ud', 1, 99003);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, orden) VALUES "
    "(6, 41, 1, 'FONDO', 'del día', 1), (6, 42, 0.5, 'FONDO', NULL, 1), (6, 43, 2, 'GUARNICIÓN', NULL, 2),"
    "(7, 10, 2, 'FONDO', NULL, 1), (7, 11, 4000, 'FONDO', NULL, 1), (7, 9, 1, 'SALSA', 'secas', 2);"
    "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, idficha, \"Paraelaboración\", \"Elaboración\", orden) VALUES "
    "(50, 6, 'Para Fondo', 'Tostar los huesos', 1), (51, 6, 'Emplatado', 'Servir', 2),"
    "(60, 7, 'Para FONDO', 'Dorar', 1), (61, 7, 'Para SALSA', 'Triturar', 2);"
    "INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) VALUES "
    "(6, 1, 'PA', 0), (7, 1, 'PA', 0), (7, 6, 'PR', 0);";

// Runs a query for a single value on a connection of its own, closed on return. The value goes
// through toInt(), so a NULL comes out as 0.
int contar(const QString& bd, const QString& sql, const QVariantList& valores = {}) {
    ConexionBD c(bd);
    return c.valor(sql, valores).toInt();
}

// Collects the first column of the result as text, in the order the query gives the rows; a NULL
// becomes an empty string. Where the order of several rows matters the query needs its own ORDER
// BY. Two columns can be checked in one text by joining them in the SQL, as in "1PA" for
// Idmaterial 1 and Para 'PA'.
QStringList columna(const QString& bd, const QString& sql, const QVariantList& valores = {}) {
    ConexionBD c(bd);
    QSqlQuery q = c.consulta(sql, valores);
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r;
}

// Flattens the composition grid into one list, with para headers marked by "#". Positions in it
// are the grid's row numbers, the ones passed to fila(), alternarMarca() and cambiar_producto().
// For sheet 6 as loaded: 0 #FONDO, 1 B1, 2 B2, 3 #GUARNICIÓN, 4 G1.
QStringList nombres(fichas::EditorFicha* e) {
    QStringList r;
    for (const auto& f : e->composicion().filas()) r << (f.cabecera ? "#" : "") + f.texto(fichas::kColNombre);
    return r;
}

// Item texts in the order the list shows them, so a comparison checks the sorting as well as the
// contents. Tick states are not included.
QStringList textos(QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

}  // namespace

// Keeping sheets: adding products (and creating them), the name-cell commands, merging a base
// recipe, kitchen materials, and saving, copying, deleting and finding sheets.
class PruebaGuardadoFicha : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // A Guion with no answers, alive for the whole test. A Guion made later takes the questions
    // while it lives: in reemplazar_y_renombrar both g and r exist, and the messages land in the
    // newer r.
    std::unique_ptr<Guion> sinPreguntas_;
    // Names the database that init() creates. ejecutar() and the tests' own connections work on it
    // directly, so a change made that way after abrir() happens behind the open window, as if from
    // another workstation.
    QString bd_;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    // The window on sheet 6 (the first by classification and name).
    std::unique_ptr<Fichas_de_Produccion> abrir() {
        // The caller owns the window. Tests keep plain pointers to its editor and panels, so w has
        // to stay alive for as long as those are used.
        auto w = pruebas::abrirPropia<Fichas_de_Produccion>();
        w->pulsarBoton("Primero");
        return w;
    }

    // FONDO OSCURO merged into a sheet of 6 portions made for `elaborar`, its FONDO replacing the
    // sheet's ("Sí"), answered through `g`.
    static void fondoOscuro(fichas::EditorFicha* e, Guion& g, const QString& elaborar) {
        // Both portion counts have to be on the screen before the merge, which works out its
        // quantities from them. The recipe is for 8 portions, so its lines come in at 6/8, and the
        // scaled column then follows `elaborar`/6.
        e->escribir("num_raciones", "6");
        e->escribir("Raciones_a_elaborar", elaborar);
        // The empty answer picks no classification, and the recipe list is still offered after it.
        g.responderTexto("Preguntar_item", "")
            .responderTexto("Preguntar_ListBox_RS", "FONDO OSCURO")
            .responder("mensaje", Boton::Si);
        // The single "Sí" covers the clash over FONDO. SALSA is new to the sheet and raises no
        // question.
        e->Anadir_receta_base_Click();
        QCOMPARE(g.pendientes(), 0);
    }

    // Saves with one message scripted, the confirmation, so it suits saves that ask nothing else.
    // It returns void because QVERIFY leaves the function with a bare return when it fails; for
    // the same reason a failure here ends this helper and not the test that called it, though the
    // test is still marked as failed.
    static void g_guardar(Fichas_de_Produccion* w) {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
    }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        // The extra sheets go in before the session is prepared and before a window opens, so that
        // abrir() already finds sheet 6 in first place.
        ejecutar(kFichas);
        prepararSesionPrueba(bd_);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // QtTest calls this after each test, also after a failed one, so the empty script does not
    // outlast its test.
    void cleanup() { sinPreguntas_.reset(); }

    // ---- Adding products ---------------------------------------------------------------------

    void anadir_producto() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(e->texto("nombre"), QString("Ensalada de la casa"));
        // An editable combo: the text typed here is the para that the new product joins. FONDO
        // already exists, so no header is added.
        e->combo("Paras")->setEditText("FONDO");
        Guion g;
        // One click runs a loop: product, quantity, "another?", and then the next product.
        // "cebolla " differs from the stored name in case and by a trailing space and must still
        // count as CEBOLLA. The duplicate message comes before a quantity is asked for and ends
        // the loop.
        g.responderTexto("Preguntar_ListBox", "CEBOLLA")
            .responderTexto("Preguntar_Importe", "2")
            .responder("mensaje", Boton::Si)
            .responderTexto("Preguntar_ListBox", "cebolla ")
            .responder("mensaje", Boton::Aceptar);
        e->Anadir_producto_Click();
        QCOMPARE(g.pendientes(), 0);
        const QList<Peticion> m = g.mensajes();
        // The first message is the "another?" question and the second the refusal of the
        // duplicate.
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[1].texto,
                 QString("El producto seleccionado (CEBOLLA) ya se encuentra en la Ficha de Producción dentro de 'FONDO'."));
        QCOMPARE(m[1].icono, Icono::Informacion);
        // pedidas() counts the lists and amounts too: 0 is the product list and 1 the quantity.
        // The unit named in the text comes from the product's own record.
        QCOMPARE(g.pedidas()[1].texto,
                 QString("A continuación, indique la cantidad del producto 'CEBOLLA' que necesita:\r\n\r\n[Nota: La "
                         "cantidad debe ir expresada en 'kg']"));
        // The second product of FONDO goes to the end of its block, not of the grid.
        QCOMPARE(nombres(e), QStringList({"#FONDO", "B1", "B2", "CEBOLLA", "#GUARNICIÓN", "G1"}));
        QCOMPARE(e->composicion().fila(3).texto(fichas::kColPara), QString("FONDO"));
        QCOMPARE(e->composicion().fila(3).texto(fichas::kColCantidad), QString("2"));
        QVERIFY(w->Registro_modificado());
    }

    // Creating a product is the path taken when the product list is answered with empty text. The
    // product is stored as soon as its data are complete, before the quantity for the sheet is
    // asked, so cancelling that quantity leaves the product in PRODUCTOS but the sheet as it was.
    void crear_producto() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        e->combo("Paras")->setEditText("SALSA");
        const QStringList antes = nombres(e);
        Guion g;
        // Both empty list answers carry meaning here and are not cancellations, which are scripted
        // with cancelar(). The price is typed with a decimal comma, and "1,50" has to reach the
        // table as 1.5.
        g.responderTexto("Preguntar_ListBox", "")          // a new product
            .responderTexto("Preguntar_ListBox", "")       // no family: VARIOS
            .responderTexto("Preguntar_Texto", "  tomate pera ")
            .responderTexto("Preguntar_ListBox", "gr.")
            .responderTexto("Preguntar_Importe", "1,50")
            .cancelar("Preguntar_Importe");                   // the quantity
        e->Anadir_producto_Click();
        QCOMPARE(g.pendientes(), 0);
        // Stored at once: trimmed and upper-cased, the unit picked, numbered in block 0 (no VARIOS).
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT IDPRODUCTO, NUMPRODUCTO, UNIDADES, preciomediodecompra FROM PRODUCTOS "
                                  "WHERE PRODUCTO = 'TOMATE PERA'");
        QVERIFY(q.next());
        // The products of kFichas end at key 43, so the next key is 44.
        QCOMPARE(q.value(0).toLongLong(), 44);
        QCOMPARE(q.value(1).toLongLong(), 1);
        QCOMPARE(q.value(2).toString(), QString("gr."));
        QCOMPARE(q.value(3).toDouble(), 1.5);
        // The cancelled quantity adds no line.
        QCOMPARE(nombres(e), antes);
    }

    // The refusal comes right after the empty answer, before a family, name or unit is asked for,
    // so the script holds no answers for those.
    void crear_producto_sin_permiso() {
        acceso::Permisos_A[acceso::kProductos] = false;
        auto w = abrir();
        w->editor()->combo("Paras")->setEditText("SALSA");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "").responder("mensaje", Boton::Aceptar);
        w->editor()->Anadir_producto_Click();
        QCOMPARE(g.mensajes().value(0).texto, QString("No tiene permiso para crear nuevos productos."));
    }

    // ---- Name-cell commands ------------------------------------------------------------------

    void reemplazar_y_renombrar() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        // Row 1 is B1, ticked first so the test can tell whether a replacement carries the tick
        // over.
        e->composicion().alternarMarca(1);
        QCOMPARE(e->composicion().numMarcadas(), 1);
        Guion g;
        g.responderTexto("Preguntar_ListBox", "CEBOLLA").responderTexto("Preguntar_Importe", "3");
        // The replacement keeps the line's place, its para FONDO and position 1, but takes on the
        // new product's identity. B1's note 'del día' goes, since it was about the old product,
        // and so does the tick, with numMarcadas() falling back to 0 to match the rows.
        e->cambiar_producto(1);
        QCOMPARE(g.pendientes(), 0);
        const fichas::FilaComposicion& f = e->composicion().fila(1);
        QCOMPARE(f.texto(fichas::kColNombre), QString("CEBOLLA"));
        QCOMPARE(f.texto(fichas::kColIdProducto), QString("10"));
        QCOMPARE(f.texto(fichas::kColPara), QString("FONDO"));
        QCOMPARE(f.texto(fichas::kColObservaciones), QString());
        QCOMPARE(f.texto(fichas::kColPosicion), QString("1"));
        QVERIFY(!f.marcada);
        QCOMPARE(e->composicion().numMarcadas(), 0);

        // Renaming FONDO: its header, its lines and the step header "Para Fondo".
        Guion r;
        // " guarnición " is the existing GUARNICIÓN once trimmed and compared without regard to
        // case, so it is refused and the name is asked for again. The second answer is accepted
        // and stored in upper case.
        r.responderTexto("Preguntar_Texto", " guarnición ")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Texto", "fondo oscuro");
        // Row 0 is the header; the command is given the header's row rather than the para's name.
        e->fichas_modificar_nombre_para(0);
        QCOMPARE(r.mensajes().value(0).texto, QString("Ya existe ese mismo 'Para' en la Ficha de Producción."));
        QCOMPARE(nombres(e).first(), QString("#FONDO OSCURO"));
        QCOMPARE(e->composicion().fila(1).texto(fichas::kColPara), QString("FONDO OSCURO"));
        QCOMPARE(e->composicion().fila(2).texto(fichas::kColPara), QString("FONDO OSCURO"));
        // The step header reads "Para Fondo" and the para is FONDO, so the two are matched without
        // regard to case. A step header that does not name the para, such as "Emplatado", keeps
        // its text.
        QCOMPARE(e->elaboraciones().fila(0).texto, QString("Para FONDO OSCURO"));
        QCOMPARE(e->elaboraciones().fila(2).texto, QString("Emplatado"));
    }

    // With the portions empty the command stops at the message, before offering the product list,
    // and row 1 is still B1.
    void reemplazar_pide_raciones() {
        auto w = abrir();
        w->editor()->escribir("num_raciones", "");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->editor()->cambiar_producto(1);
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("Debe indicar el número de raciones que saldrán de la Ficha de Producción."));
        QCOMPARE(w->editor()->composicion().fila(1).texto(fichas::kColNombre), QString("B1"));
    }

    // Deleting a para works by its header row and ignores ticks, unlike Eliminar_para(), which
    // removes the ticked lines. A tick is therefore left on a line outside FONDO to see that it
    // neither deletes that line nor gets lost. G1 is row 4 before the deletion and row 1 after it.
    void eliminar_para() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        e->composicion().alternarMarca(4);  // G1, of another para
        Guion g;
        g.responder("mensaje", Boton::Si);
        e->fichas_eliminar_para(0);
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("¿Está seguro de que desea eliminar de la Ficha de Producción el Para 'FONDO' ?"));
        // Only FONDO goes: the line ticked in the other para stays, ticked.
        QCOMPARE(nombres(e), QStringList({"#GUARNICIÓN", "G1"}));
        QCOMPARE(e->composicion().numMarcadas(), 1);
        QVERIFY(e->composicion().fila(1).marcada);
    }

    // ---- Base recipe -------------------------------------------------------------------------

    void receta_base_si() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        // Portions to make other than the sheet's scale the merged lines too.
        Guion g;
        fondoOscuro(e, g, "12");
        // One question only: the step under "Para Fondo" is replaced without asking.
        QCOMPARE(g.mensajes().size(), 1);
        QVERIFY(g.mensajes()[0].texto.startsWith("Ya existe el para 'FONDO' en la composición"));
        // The replaced FONDO does not keep its old place: its block is removed and the recipe's
        // paras are appended after GUARNICIÓN.
        QCOMPARE(nombres(e), QStringList({"#GUARNICIÓN", "G1", "#FONDO", "CEBOLLA", "AJO", "#SALSA", "ÑORAS"}));
        // The recipe makes 8 portions and the sheet 6, so CEBOLLA is 2 × 6/8 = 1.5 and AJO 4000 ×
        // 6/8 = 3000. AJO's large amount is there to show the thousands dot beside the decimal
        // comma.
        QCOMPARE(e->composicion().fila(3).texto(fichas::kColCantidad), QString("1,500"));
        QCOMPARE(e->composicion().fila(4).texto(fichas::kColCantidad), QString("3.000,000"));
        QCOMPARE(e->composicion().fila(6).texto(fichas::kColObservaciones), QString("secas"));
        // Steps behave differently from lines: the text under "Para Fondo" is replaced where it
        // stands, at row 1, and only the new "Para SALSA" goes to the end. The four rows the sheet
        // had, two headers and two texts, plus two more make 6.
        QCOMPARE(e->elaboraciones().fila(1).texto, QString("Dorar"));
        QCOMPARE(e->elaboraciones().numFilas(), 6);
        QCOMPARE(e->elaboraciones().fila(4).texto, QString("Para SALSA"));
        QCOMPARE(e->elaboraciones().fila(5).texto, QString("Triturar"));
        // No step row may keep a mark after the merge.
        for (const auto& f : e->elaboraciones().filas()) QVERIFY(f.marca.isEmpty());
        // Materials: the plate the sheet had is not added twice.
        QCOMPARE(e->materiales(), (QList<fichas::MaterialElegido>{{1, "PA"}, {6, "PR"}}));
        QVERIFY(w->Registro_modificado());
        // The scaled column is the sheet quantity times portions to make over portions: 1.5 × 12/6
        // = 3.
        QCOMPARE(e->composicion().fila(3).texto(fichas::kColCantidadEsc), QString("3"));
    }

    // Merged for the sheet's own portions: columns 4 and 5 of every merged line show one text.
    void receta_base_columnas_4_y_5() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        Guion g;
        // With 6 to make and 6 in the sheet the factor is 1. The columns are compared as text, so
        // "1,5" beside "1,500" would fail although the amounts are equal.
        fondoOscuro(e, g, "6");
        QCOMPARE(e->composicion().fila(3).texto(fichas::kColCantidad), QString("1,500"));
        // The loop also takes in G1, the line the sheet had before the merge.
        for (const fichas::FilaComposicion& f : e->composicion().filas())
            if (!f.cabecera) QCOMPARE(f.texto(fichas::kColCantidadEsc), f.texto(fichas::kColCantidad));
    }

    void receta_base_no() {
        auto w = abrir();
        // "4,5" is a readable number but not a whole one. The merge has to stop before its first
        // list, since only one message is scripted, and the grid must not change.
        fichas::EditorFicha* e = w->editor();
        // Portions the save refuses are refused by the merge too, with the save's message.
        e->escribir("num_raciones", "4,5");
        {
            // A script of its own in a block, so that the message count of the second part starts
            // again from zero.
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            const QStringList antes = nombres(e);
            e->Anadir_receta_base_Click();
            QCOMPARE(g.pendientes(), 0);
            // The expected text comes from the function that words the message for unusable
            // numbers, so a change of wording there does not break this test.
            QCOMPARE(g.mensajes().value(0).texto, *plataforma::numeroNoValido("4,5", true));
            QCOMPARE(nombres(e), antes);
        }
        e->escribir("num_raciones", "4");
        Guion g;
        g.responderTexto("Preguntar_item", "")
            .responderTexto("Preguntar_ListBox_RS", "FONDO OSCURO")
            .responder("mensaje", Boton::No);
        e->Anadir_receta_base_Click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().size(), 1);
        // "No" keeps the sheet's own FONDO, both its lines and its step, but does not cancel the
        // merge: SALSA is still added, because it clashes with nothing.
        QCOMPARE(nombres(e), QStringList({"#FONDO", "B1", "B2", "#GUARNICIÓN", "G1", "#SALSA", "ÑORAS"}));
        // ÑORAS is 1 for 8 portions, so 4 portions take 1 × 4/8 = 0.5.
        QCOMPARE(e->composicion().fila(6).texto(fichas::kColCantidad), QString("0,500"));
        QCOMPARE(e->elaboraciones().fila(1).texto, QString("Tostar los huesos"));
        QCOMPARE(e->elaboraciones().fila(5).texto, QString("Triturar"));
    }

    // Two base recipes of one name: the list names each with its number, and the item chosen is
    // the recipe merged (here the one stored without portions, which is refused as such).
    void receta_base_de_nombre_repetido() {
        // NUMRACIONES is 0 on purpose. Scaling divides by the recipe's portions, so this recipe
        // cannot be merged, and the refusal shows that number 4017 was picked and not the usable
        // 4002.
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, idclasi_ficha, RB) VALUES "
                 "(17, 4017, 'FONDO OSCURO', 0, 4000, 1)");
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        Guion g;
        QStringList ofrecidas;
        g.responderTexto("Preguntar_item", "")
            .responderCon("Preguntar_ListBox_RS", [&](const Peticion& p) {
                // Runs the query the dialog was given, reading the field the dialog would show.
                // The names seen here are therefore the ones a user would be offered, not a copy
                // of the query kept in the test. The lambda holds references to locals, which is
                // fine as it is called during the click below.
                ConexionBD c(bd_, true);
                QSqlQuery q = c.consulta(p.datos.value("Tabla_RS").toString());
                while (q.next()) ofrecidas << q.value(p.datos.value("Campo").toString()).toString();
                return Respuesta::texto_("FONDO OSCURO (nº 4017)");
            })
            .responder("mensaje", Boton::Aceptar);
        const QStringList antes = nombres(e);
        e->Anadir_receta_base_Click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(ofrecidas.contains("FONDO OSCURO (nº 4002)") && ofrecidas.contains("FONDO OSCURO (nº 4017)"));
        // This is the last message and not necessarily the first; the unchanged grid confirms that
        // nothing was merged before the refusal.
        QVERIFY(g.mensajes().last().texto.contains("no tiene indicado su número de raciones"));
        QCOMPARE(nombres(e), antes);
    }

    // The dialog is cancelled each time, and the query it received is kept and run here. That
    // checks the SQL the window builds when it has no recipe, or no classification, to put in it.
    void receta_base_clasificacion_vacia() {
        // A classification that holds no base recipe offers an empty list, from a query that runs.
        ejecutar("INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (5000, 'MASAS')");
        auto w = abrir();
        Guion g;
        QString consulta;
        g.responderTexto("Preguntar_item", "MASAS")
            .responderCon("Preguntar_ListBox_RS", [&consulta](const Peticion& p) {
                consulta = p.datos.value("Tabla_RS").toString();
                return Respuesta::cancelar();
            });
        w->editor()->Anadir_receta_base_Click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!consulta.isEmpty());
        {
            // The block closes this query and its connection before the classifications are
            // deleted through another one.
            ConexionBD bd(bd_);
            QSqlQuery q = bd.consulta(consulta);
            QVERIFY(!q.next());
        }
        // No classification at all: the same.
        ejecutar("DELETE FROM CLASIFICACION_RB");
        // The same script goes on: new answers join the queue once the earlier ones have been
        // used.
        g.responderTexto("Preguntar_item", "")
            .responderCon("Preguntar_ListBox_RS", [&consulta](const Peticion& p) {
                consulta = p.datos.value("Tabla_RS").toString();
                return Respuesta::cancelar();
            });
        w->editor()->Anadir_receta_base_Click();
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta(consulta);
        QVERIFY(!q.next());
    }

    // ---- Saving -------------------------------------------------------------------------------

    void nueva_ficha() {
        // Deleting sheet 7 frees its number, 4002, and leaves a gap at the top of the keys, which
        // is what the checks on the key and number below depend on. SOPAS opens the block of
        // numbers that starts at 4000.
        ejecutar("DELETE FROM FICHASPRODUCCION WHERE IDFICHA IN (3, 7);"
                 "INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (4000, 'SOPAS');");
        auto w = abrir();
        w->cargar_listas();
        w->pulsarBoton("Nuevo");
        QVERIFY(w->esNuevo());
        fichas::EditorFicha* e = w->editor();
        // A new sheet has every catalogue material to choose from, and none chosen.
        using P = fichas::PanelMateriales;
        // The catalogue lists leave out what the sheet has already chosen, so a new sheet is where
        // they are seen in full.
        QCOMPARE(textos(e->materialesPanel()->catalogo(P::Pase, P::Cuchillos)),
                 QStringList({"Plato hondo", "Plato llano 28 cm"}));
        QCOMPARE(e->materialesPanel()->elegidos(P::Pase)->count(), 0);
        e->escribir("nombre", "SOPA DE AJO");
        e->escribir("Clasificacion", "SOPAS");
        e->escribir("num_raciones", "4");
        e->escribir("precioventa", "8,50");
        e->escribir("Enfriamiento", "Sí");
        e->escribir("Tipo_coccion", "Cocción directa");
        // A line above the first para, then a para.
        fichas::DatosProducto ajo{true, 11, "AJO", "kg", 4.5};
        // Inserted at row 0, above any header, so this line belongs to no para. It is stored with
        // an empty Para and orden 0, while the first real para gets orden 1.
        e->composicion().Meter_producto_en_fila(ajo, "AJO", "0,2", "suelto", 0, "€");
        // Typed in lower case: the para is stored as CALDO, while the step header made with it
        // keeps the typing, "Para caldo".
        e->combo("Paras")->setEditText("caldo");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "CEBOLLA").responderTexto("Preguntar_Importe", "1").responder(
            "mensaje", Boton::No);
        e->Anadir_producto_Click();
        // Queued after the product command has finished, so this answer can only go to the
        // confirmation of the save.
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT IDFICHA, NUMFICHA, RB, Zanet, prioridad, TEMPERATURA, ingles, PRECIOVENTA, "
                                  "NUMRACIONES, idclasi_ficha FROM FICHASPRODUCCION WHERE NOMBREFICHA = 'SOPA DE AJO'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 8);  // never the deleted 7
        // The block of SOPAS begins at 4000 and holds no sheet once 7 is deleted, so the first
        // number given is 4001.
        QCOMPARE(q.value(1).toLongLong(), 4001);
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toString(), QString("SIDI"));
        // Fields left blank on the screen are stored as NULL, not as empty text.
        QVERIFY(q.value(5).isNull());
        QVERIFY(q.value(6).isNull());
        // "8,50" is converted to a number on saving, and the classification chosen by name is
        // stored as its number, 4000.
        QCOMPARE(q.value(7).toDouble(), 8.5);
        QCOMPARE(q.value(8).toInt(), 4);
        QCOMPARE(q.value(9).toInt(), 4000);
        QSqlQuery l = bd.consulta("SELECT IDPRODUCTO, Para, orden FROM FICHASPRODUCTO WHERE idficha = 8 "
                                  "ORDER BY Id_fichasproducto");
        // Read in the order the lines were inserted, which must be the order of the grid: the
        // loose AJO first, then the line under CALDO.
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toInt(), 11);
        QCOMPARE(l.value(1).toString(), QString(""));
        QCOMPARE(l.value(2).toInt(), 0);
        QVERIFY(l.next());
        QCOMPARE(l.value(1).toString(), QString("CALDO"));
        QCOMPARE(l.value(2).toInt(), 1);
        QCOMPARE(columna(bd_, "SELECT \"Paraelaboración\" FROM FICHASPROELABORACIONES WHERE idficha = 8"),
                 QStringList({"Para caldo"}));
        // The stored sheet is shown again.
        QCOMPARE(w->Id_ficha_actual(), 8);
        QCOMPARE(w->Num_ficha_actual(), 4001);
        QVERIFY(!w->esNuevo());
        QVERIFY(!w->Registro_modificado());
    }

    // The name is compared trimmed and without regard to case, accents included. The Í matters:
    // SQLite's built-in case folding covers ASCII letters only, so a plain NOCASE comparison would
    // miss this pair. The refused save leaves the stored name as it was and the edit pending on
    // the screen.
    void nombre_duplicado() {
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, RB, idclasi_ficha) "
                 "VALUES (20, 3020, 'CREMA FRÍA', 0, 3000)");
        auto w = abrir();
        w->editor()->escribir("nombre", " crema fría ");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(0).texto, QString("Ya existe otra Ficha de Producción con el mismo Nombre"));
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE NOMBREFICHA = 'Ensalada de la casa'"), 1);
        QVERIFY(w->Registro_modificado());
    }

    // Two separate refusals from one window: first an empty required field, then, with the price
    // back in place, a year that is a number but not a whole one. The script is shared, so the
    // second message has index 1.
    void campos_obligatorios_y_anio() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        e->escribir("precioventa", "");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(0).titulo, QString("Campos obligatorios"));
        e->escribir("precioventa", "25");
        e->escribir("Año_diseño", "2024,5");
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(1).titulo, QString("Año de diseño"));
        // Sheet 6 is loaded without a design year, so a NULL here means the refused save wrote
        // nothing.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 6 AND \"añodiseño\" IS NULL"), 1);
    }

    // A save touches the sheet, its lines, its steps and its materials, and must store all of them
    // or none. The failure is forced at the steps, by which time other parts may already have been
    // written, so the counts show whether those were undone.
    void fallo_en_los_pasos() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        e->escribir("Partida", "Caliente");
        e->composicion().alternarMarca(1);
        // Takes the ticked B1 off the screen, which leaves two lines there against three stored.
        e->composicion().Eliminar_para();
        // The trigger is created once the sheet is loaded. It aborts inserts into the steps table
        // only, so reading and the other tables still work.
        ejecutar("CREATE TRIGGER fallo BEFORE INSERT ON FICHASPROELABORACIONES BEGIN SELECT RAISE(ABORT, 'disco'); END;");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().size(), 1);
        QVERIFY(w->Fallo_al_guardar());
        // Three lines, not the screen's two: the old ones are back. Partida is likewise still NULL
        // in the table, while the screen keeps "Caliente" and the shorter grid so the user can try
        // again.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 6"), 3);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPROELABORACIONES WHERE idficha = 6"), 2);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = 6"), 1);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 6 AND PARTIDA IS NULL"), 1);
        QCOMPARE(e->texto("Partida"), QString("Caliente"));
        QCOMPARE(nombres(e), QStringList({"#FONDO", "B2", "#GUARNICIÓN", "G1"}));
        QVERIFY(w->Registro_modificado());
    }

    void guardar_lineas_pasos_y_materiales() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        e->escribir("Partida", "Caliente");
        // A chosen material renamed elsewhere meanwhile stays the sheet's (by its Id).
        ejecutar("UPDATE Material SET Material = 'Plato llano 30 cm' WHERE Id = 1");
        fichas::PanelMateriales* p = e->materialesPanel();
        QListWidget* varios = p->catalogo(fichas::PanelMateriales::Preparacion, fichas::PanelMateriales::Varios);
        QCOMPARE(textos(varios), QStringList({"Vaso medidor"}));
        // Choosing a material takes two steps: tick it in the catalogue list, then press the
        // button that moves the ticked ones to the sheet.
        varios->item(0)->setCheckState(Qt::Checked);
        p->boton("Bajar_material_prep")->click();
        g_guardar(w.get());
        // Ordered by Id, that is, by insertion: the pase material comes before the preparación
        // one.
        QCOMPARE(columna(bd_, "SELECT Idmaterial || Para FROM \"Materiales Restaurante\" WHERE Idficha = 6 ORDER BY Id"),
                 QStringList({"1PA", "6PR"}));
        // orden numbers the paras, not the lines, so both lines of FONDO carry 1 and the line of
        // GUARNICIÓN carries 2.
        QCOMPARE(columna(bd_, "SELECT Para || orden FROM FICHASPRODUCTO WHERE idficha = 6 ORDER BY Id_fichasproducto"),
                 QStringList({"FONDO1", "FONDO1", "GUARNICIÓN2"}));
        QCOMPARE(columna(bd_, "SELECT \"Paraelaboración\" || '/' || orden FROM FICHASPROELABORACIONES WHERE idficha = 6 "
                              "ORDER BY orden"),
                 QStringList({"Para Fondo/1", "Emplatado/2"}));
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 6 AND Observacionesdecompra = 'del día'"), 1);
        // The panel is read again after the save, so it now shows the material's new name.
        QCOMPARE(textos(p->elegidos(fichas::PanelMateriales::Pase)), QStringList({"Plato llano 30 cm"}));
    }

    // ---- Deleting -------------------------------------------------------------------------------

    void borrar_con_relaciones() {
        auto w = abrir();
        // Moves on from sheet 6 to sheet 1, which the base data uses in menus, cartas and portion
        // controls.
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Id_ficha_actual(), 1);
        Guion g;
        // Four answers: the deletion itself, then one for each kind of record that uses the sheet.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Si).responder("mensaje", Boton::Si).responder(
            "mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.pendientes(), 0);
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m.size(), 4);
        QVERIFY(m[1].texto.startsWith("Actualmente hay Menús con la Ficha de Producción"));
        QVERIFY(m[2].texto.startsWith("Actualmente hay Cartas con la Ficha de Producción"));
        QVERIFY(m[3].texto.startsWith("Actualmente hay Controles de raciones con la Ficha de Producción"));
        QCOMPARE(m[1].icono, Icono::Exclamacion);
        for (const QString& sql :
             QStringList{"SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 1", "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 1",
              "SELECT count(*) FROM FICHASPROELABORACIONES WHERE idficha = 1",
              "SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = 1 AND Banquete = 0",
              "SELECT count(*) FROM menus_fichas WHERE idficha = 1", "SELECT count(*) FROM Carta_fichas WHERE idficha = 1",
              "SELECT count(*) FROM Control_raciones_fichas WHERE Id_ficha = 1"})
            QCOMPARE(contar(bd_, sql), 0);
        // The banquet sheet of the same number keeps its materials.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = 1 AND Banquete = 1"), 1);
        // The window moves to another sheet, since the one it showed is gone.
        QVERIFY(w->Id_ficha_actual() != 1);
    }

    // Refuses at the third question, after agreeing to the deletion and to the menus. The two menu
    // rows must still be there: nothing may be deleted until the last question has been answered.
    void borrar_no_en_cartas() {
        auto w = abrir();
        w->pulsarBoton("Posterior");
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Si).responder("mensaje", Boton::No);
        w->pulsarBoton("Borrar");
        QCOMPARE(contar(bd_, "SELECT count(*) FROM menus_fichas WHERE idficha = 1"), 2);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 1"), 1);
    }

    // A sheet deleted elsewhere (its row only: the lines left under its key) and then saved: the
    // record base's question; "No" drops the screen, "Sí" stores it as a new sheet, under a key
    // never given, numbered anew (and says its number), with its lines, and what was left under
    // the old key goes.
    void guardar_borrada_en_otro_puesto() {
        auto w = abrir();
        w->editor()->escribir("Partida", "Fría");
        ejecutar("DELETE FROM FICHASPRODUCCION WHERE IDFICHA = 6");
        Guion g;
        // "Cancelar" is the third way out: the save returns false and the screen keeps its edits,
        // so the same save can be tried again below.
        g.responder("mensaje", Boton::Cancelar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(0).texto, registro::kBorradoFuera);
        QCOMPARE(w->editor()->texto("Partida"), QString("Fría"));
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(1).texto, registro::kBorradoFuera);
        // The confirmation says the new number.
        QCOMPARE(g.mensajes().value(2).texto, QString("Información guardada correctamente.\n\nSe ha guardado como una nueva "
                                                      "Ficha de Producción, con el número 1002."));
        const qint64 id = w->Id_registro().toLongLong();
        // 7 is the highest key in the data, so the new one has to be above it and cannot be 6
        // again.
        QVERIFY(id > 7);
        QCOMPARE(w->Id_ficha_actual(), id);
        // The number is given anew, yet comes out the same: deleting the row freed 1002 in block
        // 1000.
        QCOMPARE(w->Num_ficha_actual(), qint64(1002));
        QCOMPARE(w->editor()->texto("nombre"), QString("Ensalada de la casa"));
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = ? AND PARTIDA = 'Fría' AND "
                             "NUMFICHA = 1002 AND idclasi_ficha = 1000 AND RB = 0",
                        {id}),
                 1);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = ?", {id}), 3);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPROELABORACIONES WHERE idficha = ?", {id}), 2);
        // SQLite ignores case in column names, so idficha also reaches the Idficha column of the
        // materials table.
        for (const char* t : {"FICHASPRODUCTO", "FICHASPROELABORACIONES", "\"Materiales Restaurante\""})
            QCOMPARE(contar(bd_, QString("SELECT count(*) FROM %1 WHERE idficha = 6").arg(t)), 0);
        // Deleted again: "No" drops the screen and shows a stored sheet.
        w->editor()->escribir("Partida", "Caliente");
        // Deletes the sheet under its new key, so the question comes up again for a record this
        // same window has just stored.
        ejecutar(QString("DELETE FROM FICHASPRODUCCION WHERE IDFICHA = %1").arg(id));
        g.responder("mensaje", Boton::No);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(3).texto, registro::kBorradoFuera);
        // Dropping the screen also returns false, since nothing was saved, but unlike "Cancelar"
        // it leaves no pending edits.
        QVERIFY(!w->Registro_modificado());
        QVERIFY(w->Id_registro().toLongLong() != id);
    }

    // ---- Materials ------------------------------------------------------------------------------

    void materiales_de_la_ficha() {
        auto w = abrir();
        w->pulsarBoton("Posterior");  // sheet 1
        fichas::PanelMateriales* p = w->editor()->materialesPanel();
        using P = fichas::PanelMateriales;
        // A material is either in the chosen list or in the catalogue, not in both. Sheet 1 has
        // both plates, so the Cuchillos list, which held them for a new sheet, is empty here.
        QCOMPARE(textos(p->elegidos(P::Pase)), QStringList({"Cuchillo de pescado", "Plato hondo", "Plato llano 28 cm"}));
        QCOMPARE(textos(p->elegidos(P::Preparacion)), QStringList({"Cazuela de barro", "Cuchara de madera"}));
        QCOMPARE(textos(p->catalogo(P::Pase, P::Cuchillos)), QStringList());
        QCOMPARE(textos(p->catalogo(P::Pase, P::Varios)), QStringList({"Copa de vino tinto"}));
        // The move buttons are enabled only while something is ticked on their side.
        QVERIFY(!p->boton("Bajar_material_pase")->isEnabled());
        p->catalogo(P::Pase, P::Varios)->item(0)->setCheckState(Qt::Checked);
        QVERIFY(p->boton("Bajar_material_pase")->isEnabled());
        p->boton("Bajar_material_pase")->click();
        QVERIFY(w->Registro_modificado());
        QCOMPARE(textos(p->elegidos(P::Pase)).size(), 4);
        // Discarding puts it back in its own list.
        p->elegidos(P::Pase)->item(0)->setCheckState(Qt::Checked);  // Copa de vino tinto
        QVERIFY(p->boton("Subir_material_pase")->isEnabled());
        p->boton("Subir_material_pase")->click();
        // Back under Varios, the list it came from, though the chosen list mixes all the
        // categories.
        QCOMPARE(textos(p->catalogo(P::Pase, P::Varios)), QStringList({"Copa de vino tinto"}));
        g_guardar(w.get());
        // Pase rows first; the vanished material 99 is not written again.
        QCOMPARE(columna(bd_, "SELECT Idmaterial || Para FROM \"Materiales Restaurante\" WHERE Idficha = 1 AND "
                              "Banquete = 0 ORDER BY Id"),
                 QStringList({"2PA", "7PA", "1PA", "4PR", "5PR"}));
    }

    // A chosen material deleted from the catalogue meanwhile is left out, named by the save as
    // every row whose record is gone is, before its confirmation, and no other material is
    // stored in its place.
    void material_desaparecido() {
        auto w = abrir();
        ejecutar("DELETE FROM Material WHERE Id = 1");
        w->editor()->escribir("Partida", "Fría");
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        // The vanished material does not stop the save, which warns, stores the rest and still
        // returns true.
        QVERIFY(w->guardarConPermiso());
        QCOMPARE(g.mensajes().size(), 2);
        QCOMPARE(g.mensajes()[0].texto,
                 registro::mensajeSinRegistro({"   - Material: Plato llano 28 cm"}, "de la ficha"));
        QCOMPARE(g.mensajes()[0].titulo, QString("Guardar datos"));
        QCOMPARE(g.mensajes()[1].texto, QString("Información guardada correctamente."));
        // Material 1 was the sheet's only one, so no rows remain, not even the old one with its
        // dead key.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = 6"), 0);
    }

    // Creates, renames and deletes a catalogue material from the panel. The name has an
    // apostrophe, which would break any SQL that pasted it in between quotes, and the leading and
    // trailing spaces check that it is trimmed.
    void catalogo_de_materiales() {
        auto w = abrir();
        fichas::PanelMateriales* p = w->editor()->materialesPanel();
        using P = fichas::PanelMateriales;
        Guion g;
        g.responderTexto("Preguntar_ListBox", "Varios").responderTexto("Preguntar_Texto", "  Mortero d'ajo ");
        p->boton("Nuevo_material_pase")->click();
        QCOMPARE(textos(p->catalogo(P::Pase, P::Varios)), QStringList({"Copa de vino tinto", "Mortero d'ajo"}));
        // The category is stored as a code, 'PV' for the Varios list of Pase. The doubled quote is
        // SQL's way of writing one apostrophe.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM Material WHERE Material = 'Mortero d''ajo' AND Categoria = 'PV'"), 1);
        // The same name in the same code, another case: refused.
        g.responderTexto("Preguntar_ListBox", "Varios")
            .responderTexto("Preguntar_Texto", "MORTERO D'AJO")
            .responder("mensaje", Boton::Aceptar);
        p->boton("Nuevo_material_pase")->click();
        QCOMPARE(g.mensajes().value(0).texto, QString("Ya hay otro material con el mismo nombre"));
        // Renamed, then deleted.
        p->catalogo(P::Pase, P::Varios)->item(1)->setCheckState(Qt::Checked);
        g.responderTexto("Preguntar_Texto", "Mortero d'Ajo grande");
        p->boton("Modificar_material_pase")->click();
        QCOMPARE(textos(p->catalogo(P::Pase, P::Varios)), QStringList({"Copa de vino tinto", "Mortero d'Ajo grande"}));
        // Ticked again, so that the deletion has its item after the renaming has refreshed the
        // list.
        p->catalogo(P::Pase, P::Varios)->item(1)->setCheckState(Qt::Checked);
        g.responder("mensaje", Boton::Si);
        p->boton("Eliminar_material_pase")->click();
        QCOMPARE(g.mensajes().last().texto,
                 QString("¿Está seguro de que desea eliminar de forma permanente el material 'Mortero d'Ajo grande' "
                         "(material de Pase - Varios) de la base de datos?"));
        QCOMPARE(textos(p->catalogo(P::Pase, P::Varios)), QStringList({"Copa de vino tinto"}));
        QCOMPARE(contar(bd_, "SELECT count(*) FROM Material WHERE Material LIKE 'Mortero%'"), 0);
        // With the ticked item gone nothing is left to act on, so the button is disabled again.
        QVERIFY(!p->boton("Eliminar_material_pase")->isEnabled());
    }

    // ---- Save as, search --------------------------------------------------------------------------

    void guardar_como() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        e->composicion().alternarMarca(1);
        e->composicion().Eliminar_para();  // unsaved: B1 gone from the screen
        e->escribir("Partida", "Fría");
        Guion g;
        // The name is asked for again after a refusal. "ensalada de la casa" is the source's own
        // name in another case, and the copy may not share it. The accepted name is trimmed and
        // stored in upper case.
        g.responder("mensaje", Boton::No)  // do not save into the source
            .responderTexto("Preguntar_Texto", "ensalada de la casa")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Texto", " ensalada templada ")
            .responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.pendientes(), 0);
        // Index 0 is the question about saving the pending edits into the source.
        QCOMPARE(g.mensajes()[1].texto, QString("Ya existe otra Ficha de Producción con el mismo Nombre"));
        QCOMPARE(g.mensajes()[2].texto, QString("Ficha de Producción duplicada correctamente."));
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT IDFICHA, NUMFICHA, PARTIDA, RB FROM FICHASPRODUCCION WHERE NOMBREFICHA = "
                                  "'ENSALADA TEMPLADA'");
        QVERIFY(q.next());
        // A new key after 7, and the next number after the source's 1002 in the same block.
        QCOMPARE(q.value(0).toLongLong(), 8);
        QCOMPARE(q.value(1).toLongLong(), 1003);
        QCOMPARE(q.value(2).toString(), QString("Fría"));
        QCOMPARE(q.value(3).toInt(), 0);
        // The copy is made from the screen, not from the stored source: two lines, without B1, and
        // with Partida "Fría".
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 8"), 2);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPROELABORACIONES WHERE idficha = 8"), 2);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = 8"), 1);
        // The source is unchanged.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 6"), 3);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 6 AND PARTIDA IS NULL"), 1);
        // The window now stands on the copy, so later edits go there and not to the source.
        QCOMPARE(w->Id_ficha_actual(), 8);
        QCOMPARE(e->texto("nombre"), QString("ENSALADA TEMPLADA"));
        QVERIFY(!w->Registro_modificado());
    }

    // Searches by name, trimmed and without regard to case. Finding a sheet also changes the order
    // in which Posterior moves; finding none shows a message and leaves the current sheet on the
    // screen.
    void buscar() {
        auto w = abrir();
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "  arroz CON leche ");
        w->pulsarMenu("Buscar_ficha_nombre");
        QCOMPARE(w->editor()->texto("nombre"), QString("Arroz con leche"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Num_ficha_actual(), 3002);  // sheet-number order now
        // Done behind the open window, so the search has to look at the stored names as they are
        // now.
        ejecutar("UPDATE FICHASPRODUCCION SET NOMBREFICHA = 'OTRO' WHERE IDFICHA = 2");
        g.responderTexto("Preguntar_ListBox_RS", "MERLUZA EN SALSA VERDE").responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_ficha_nombre");
        QCOMPARE(g.mensajes().value(0).texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(g.mensajes().value(0).titulo, QString("Búsqueda por Nombre de la Ficha de Producción"));
        QCOMPARE(w->Num_ficha_actual(), 3002);
    }

    // ---- The carta and menu windows after a save in detail mode ----------------------------------

    void detalle_refresca_cartas_y_menus() {
        // Plain widgets stand in for the Cartas and Menus windows; they are registered under those
        // object names so that they count as open.
        QWidget carta, menu;
        carta.setObjectName("Cartas");
        menu.setObjectName("Menus");
        registrarVentana(&carta);
        registrarVentana(&menu);
        QStringList pasos;
        bool menuModificado = true;
        // The four functions are: whether there are pending edits, save them, one not used here,
        // and read again. Cartas has no edits, so it is simply read again.
        productos::registrarDependiente(productos::Dependiente::Cartas,
                                        {[] { return false; }, nullptr, nullptr, [&] { pasos << "carta"; }});
        // The menu's own save fails: it stays as it is, not read again.
        productos::registrarDependiente(
            productos::Dependiente::Menus,
            {[&] { return menuModificado; }, [&] { pasos << "guardar menú"; }, nullptr, [&] { pasos << "menú"; }});
        auto w = std::make_unique<Fichas_de_Produccion>();
        // The unique_ptr owns the window; if closing it also deleted it, it would be destroyed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->abrirEnDetalle(6, Fichas_de_Produccion::Origen::Menu);
        w->editor()->escribir("Partida", "Fría");
        Guion g;
        // "Aceptar" closes the save's own message and "Sí" agrees to save the menu's edits.
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Si);
        QVERIFY(w->guardarConPermiso());
        // "menú" is absent: its save was tried and its reading skipped. The sheet itself is stored
        // all the same, as the next check shows.
        QCOMPARE(pasos, QStringList({"carta", "guardar menú"}));
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 6 AND PARTIDA = 'Fría'"), 1);
        // The registered functions refer to pasos and menuModificado, locals of this test, so they
        // are removed before those go out of scope.
        productos::quitarDependiente(productos::Dependiente::Cartas);
        productos::quitarDependiente(productos::Dependiente::Menus);
    }
};

// Q_OBJECT is used in a class declared in a .cpp, so the moc output has to be included here, after
// the class.
PRUEBA_MAIN(PruebaGuardadoFicha)
#include "prueba_guardado_ficha.moc"
