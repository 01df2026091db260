/*
 * Drives the base-recipe window against a fresh test database and checks what it shows, stores,
 * refuses and prints. init() builds the database, adds the sample rows and prepares the session; a
 * test then opens the window on a known recipe and works it through its buttons, menus and editor.
 * Answers to the window's questions are queued in a Guion before the action that raises them.
 * Results are read from the editor for the screen and from the database for what was saved.
 * Rights, the delete key and the print hooks are global state that the tests change.
 */
#include "abrir_ventana.h"
#include "../shell/apoyo_informes.h"
#include "sesion/perfil.h"
#include "platform/programa.h"
#include "shell/informe.h"
#include "base_recipes/recetas_base.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "sheets/etiquetas_ficha.h"
#include "sheets/guardado_ficha.h"
#include "sheets/materiales_ficha.h"
#include "sheets/ordenar_paras.h"
#include "shell/globales.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <memory>

using namespace plataforma;
using recetas::Recetas_Base;

namespace {

// Base recipe 7 "CALDO OSCURO" (4 portions, classification 4000): FONDO (B1 1 kg at 2,
// B2 0,5 kg at 4) and SALSA (G1 2 ud at 1), steps "Para FONDO" and "Para SALSA", German name
// "Dunkle Brühe"; pase material 1. A production sheet 8 "CALDO CLARO".
const QString kRecetas =
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, idclasi_ficha, RB, aleman, Zanet) "
    "VALUES (7, 4002, 'CALDO OSCURO', 4, 4000, 1, 'Dunkle Brühe', 1), (8, 1002, 'CALDO CLARO', 4, 1000, 0, NULL, 1);"
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(41, 'B1', 'kg', 2, 99001), (42, 'B2', 'kg', 4, 99002), (43, 'G1', 'ud', 1, 99003);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, orden) VALUES "
    "(7, 41, 1, 'FONDO', NULL, 1), (7, 42, 0.5, 'FONDO', NULL, 1), (7, 43, 2, 'SALSA', NULL, 2);"
    "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, idficha, \"Paraelaboración\", \"Elaboración\", orden) VALUES "
    "(60, 7, 'Para FONDO', 'Dorar', 1), (61, 7, 'Para SALSA', 'Triturar', 2);"
    "INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) VALUES (7, 1, 'PA', 0);";

// Goes to the database through a connection of its own, so it sees what was stored and not what
// the editor still holds unsaved. It serves for counts and also for single numbers such as
// NUMFICHA.
int contar(const QString& bd, const QString& sql, const QVariantList& valores = {}) {
    ConexionBD c(bd);
    return c.valor(sql, valores).toInt();
}

// Collects the first column of each row as text, in the order the query gives, so a caller that
// expects several rows needs an ORDER BY. NULL turns into an empty string. The connection is
// declared before the query so that it outlives it.
QStringList columna(const QString& bd, const QString& sql, const QVariantList& valores = {}) {
    ConexionBD c(bd);
    QSqlQuery q = c.consulta(sql, valores);
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r;
}

// Flattens the composition grid into one list: a para heading gets a leading '#', a product line
// is its bare name. Recipe 7 reads #FONDO, B1, B2, #SALSA, G1, so the list positions are also the
// row indexes 0 to 4 that alternarMarca, fila and the para methods take.
QStringList nombres(fichas::EditorFicha* e) {
    QStringList r;
    for (const auto& f : e->composicion().filas()) r << (f.cabecera ? "#" : "") + f.texto(fichas::kColNombre);
    return r;
}

}  // namespace

// The base-recipe window: the sheet window and editor on the base-recipe table set.
class PruebaRecetasBase : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // A script with no answers that stands from init to cleanup. Tests that expect questions
    // declare their own Guion on top of it.
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;

    // Takes several statements at once when semicolons separate them. It works on bd_, so init
    // must have run first.
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    // The window on the first recipe by classification and name (SALSA DE ÑORAS, then CALDO
    // OSCURO: both in 4000).
    std::unique_ptr<Recetas_Base> abrir() {
        // Pressing Primero fixes the starting record instead of relying on where the window
        // happens to open. The caller owns the window through the unique_ptr.
        auto w = pruebas::abrirPropia<Recetas_Base>();
        w->pulsarBoton("Primero");
        return w;
    }
    // Goes by the key IDFICHA and not by NUMFICHA, which a production sheet can share with a
    // recipe.
    std::unique_ptr<Recetas_Base> abrirEn(qint64 id) {
        auto w = abrir();
        w->Localizar_ficha_id(id);
        return w;
    }

    // The definitions in the program folder, and a production sheet 40 that shares recipe 7's
    // number (it must never print with it); the print hook keeps the jobs in `trabajos`.
    std::function<QWidget*(const informes::TrabajoImpresion&)> prepararImpresion(QList<informes::TrabajoImpresion>* trabajos) {
        apoyo::copiarInformes(entorno_->carpeta());
        establecerCarpetaPrograma(entorno_->carpeta());
        shell::registrarDisenos();
        // Sheet 40 has the classification 4000 of recipe 7 as well as its number 4002, so a
        // selection by number or by classification alone would bring it into the recipe's report.
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES "
                 "(40, 4002, 'SOPA DE LA CASA', 4000, 0)");
        // The hook keeps a pointer to the caller's list, so it has to be taken off before that
        // list goes out of scope. It records the job and returns no widget.
        return [trabajos](const informes::TrabajoImpresion& t) {
            *trabajos << t;
            return nullptr;
        };
    }

private slots:
    // Qt Test calls this before each test slot, so a test never sees rows that another one
    // changed. The sample rows are in place before the session is prepared on the database.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        ejecutar(kRecetas);
        prepararSesionPrueba(bd_);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // Qt Test calls this after each test, a failed one included, so the default script is gone
    // before the next init puts up another.
    void cleanup() { sinPreguntas_.reset(); }

    // ---- Showing ------------------------------------------------------------------------------

    void muestra_solo_recetas() {
        auto w = abrir();
        // Both recipes are in classification 4000, so the name decides: CALDO OSCURO comes before
        // SALSA DE ÑORAS.
        QCOMPARE(w->editor()->texto("nombre"), QString("CALDO OSCURO"));
        // The total counts recipes 7 and 3. Production sheet 8 is in the same table, but with RB =
        // 0.
        QCOMPARE(w->windowTitle(), QString("Recetas Base - 1 / 2"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->editor()->texto("nombre"), QString("SALSA DE ÑORAS"));
        w->pulsarBoton("Posterior");  // the sheets never show
        // Posterior on the last record leaves the window there; it does not wrap round to the
        // first.
        QCOMPARE(w->editor()->texto("nombre"), QString("SALSA DE ÑORAS"));
        // Three tabs, no sale price, no base recipe inside a recipe.
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(e->Solapas()->isTabVisible(3), false);
        QCOMPARE(e->Solapas()->isTabVisible(4), false);
        QCOMPARE(e->Solapas()->tabText(0), QString("Composición de la Ficha de Producción"));
        // The price box counts as absent if it is hidden itself or if the container holding it is.
        // isVisibleTo asks about visibility relative to the window, so the answer holds even when
        // the window is not on the screen.
        QVERIFY(e->campo("precioventa")->isHidden() || !e->campo("precioventa")->parentWidget()->isVisibleTo(w.get()));
        QVERIFY(!e->boton("Añadir_receta_base")->isVisibleTo(w.get()));
        // With no sale price to divide by, the percentage is shown as a dash and not as a zero.
        QCOMPARE(e->texto("Porcentaje_MP"), QString("-"));
    }

    // ---- Costing --------------------------------------------------------------------------------

    void costes_y_escandallo() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        // 1 × 2 + 0,5 × 4 + 2 × 1 = 6,00 for 4 portions.
        QCOMPARE(e->texto("Costo_ficha"), QString("6,00"));
        // Cost per portion: 6,00 / 4 = 1,50.
        QCOMPARE(e->texto("Costo_unitario"), QString("1,50"));
        QCOMPARE(e->texto("Porcentaje_MP"), QString("-"));
        // The recipe is for 6 portions and 15 are to be made, so the scaled columns differ from
        // the plain ones by a factor of 15 / 6 = 2,5.
        e->escribir("num_raciones", "6");
        e->escribir("Raciones_a_elaborar", "15");
        e->composicion().vaciar();
        // The price 4,5 given here is the one the line uses, not the 2 stored for product 41.
        fichas::DatosProducto p{true, 41, "B1", "kg", 4.5};
        e->composicion().Meter_producto_en_fila(p, "FONDO", "1,2", "", 0, "€");
        e->Calcular_coste_de_la_ficha();
        const fichas::FilaComposicion& f = e->composicion().fila(0);
        QCOMPARE(f.texto(fichas::kColCantidadEsc), QString("3"));
        QCOMPARE(f.texto(fichas::kColCoste), QString("5,40 €"));
        QCOMPARE(f.texto(fichas::kColCosteEsc), QString("13,50 €"));
        QCOMPARE(e->texto("Porcentaje_MP"), QString("-"));
        // What-if price from the cost per portion.
        e->escribir("num_raciones", "1");
        e->composicion().vaciar();
        fichas::DatosProducto q{true, 41, "B1", "kg", 3.2};
        e->composicion().Meter_producto_en_fila(q, "FONDO", "1", "", 0, "€");
        e->Calcular_coste_de_la_ficha();
        // One kilo at 3,20 for one portion, so the cost per portion equals the price and the sums
        // below stay plain.
        QCOMPARE(e->texto("Costo_unitario"), QString("3,20"));
        qobject_cast<QLineEdit*>(e->campo("Porcentaje_jugar"))->setText("40");
        // Qt raises textEdited for typing but not for setText, so the signal is emitted by hand to
        // set off the calculation. The price comes out as 3,20 / 0,40 = 8,00.
        emit qobject_cast<QLineEdit*>(e->campo("Porcentaje_jugar"))->textEdited("40");
        QCOMPARE(e->texto("PVP_jugar"), QString("8,00"));
        // The other way round, from price to percentage: 3,20 / 16 = 0,20, shown as 20,00.
        qobject_cast<QLineEdit*>(e->campo("PVP_jugar"))->setText("16");
        emit qobject_cast<QLineEdit*>(e->campo("PVP_jugar"))->textEdited("16");
        QCOMPARE(e->texto("Porcentaje_jugar"), QString("20,00"));
        // The what-if price does not become a sale price: the recipe's own percentage is still a
        // dash.
        QCOMPARE(e->texto("Porcentaje_MP"), QString("-"));
    }

    // ---- Editing texts --------------------------------------------------------------------------

    void textos_de_receta() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        // The product is to go into the para named in this box. B1 is already in FONDO, so
        // choosing it again is the duplicate case.
        e->combo("Paras")->setEditText("FONDO");
        Guion g;
        // The refusal does not end the dialog: after the message the product list is offered
        // again, and that second request is cancelled to get out.
        g.responderTexto("Preguntar_ListBox", "B1").responder("mensaje", Boton::Aceptar).cancelar(
            "Preguntar_ListBox");
        e->Anadir_producto_Click();
        QCOMPARE(g.pedidas().value(0).titulo, QString("Paso 1/2 - Añadir producto a la Receta Base"));
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("El producto seleccionado (B1) ya se encuentra en la Receta Base dentro de 'FONDO'."));
        // Renaming a para to another's name, in any case.
        Guion r;
        // Row 0 is the heading FONDO. The typed name is compared trimmed and without regard to
        // case, so ' salsa ' clashes with SALSA. The name is then asked again, and the cancel ends
        // it.
        r.responderTexto("Preguntar_Texto", " salsa ").responder("mensaje", Boton::Aceptar).cancelar("Preguntar_Texto");
        e->fichas_modificar_nombre_para(0);
        QCOMPARE(r.mensajes().value(0).texto, QString("Ya existe ese mismo 'Para' en la Receta Base."));
        // Deleting para FONDO keeps a line of SALSA that is ticked.
        QCOMPARE(nombres(e), QStringList({"#FONDO", "B1", "B2", "#SALSA", "G1"}));
        // Row 4 is G1, which lies below the para about to be deleted.
        e->composicion().alternarMarca(4);
        Guion b;
        b.responder("mensaje", Boton::Si);
        e->fichas_eliminar_para(0);
        QCOMPARE(b.mensajes().value(0).texto,
                 QString("¿Está seguro de que desea eliminar de la Receta Base el Para 'FONDO' ?"));
        QCOMPARE(nombres(e), QStringList({"#SALSA", "G1"}));
        // The tick moves with its line. Deleting FONDO takes away three rows, the heading, B1 and
        // B2, so G1 goes from row 4 to row 1 and is still the one ticked line.
        QVERIFY(e->composicion().fila(1).marcada);
        QCOMPARE(e->composicion().numMarcadas(), 1);
    }

    void para_largo() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        const QString largo = QString(50, QChar('x'));
        e->Anadir_para(largo);
        // A step takes a heading row and a text row, so the heading of the para just added is the
        // last row but one. 'Para ' plus 50 letters makes 55 characters, and the heading is cut to
        // 50: the prefix and 45 letters.
        QCOMPARE(e->elaboraciones().fila(e->elaboraciones().numFilas() - 2).texto, ("Para " + largo).left(50));
    }

    void reemplazar_con_producto_nuevo() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        Guion g;
        // The answers follow the steps of the dialog. An empty choice in the product list starts a
        // new product; family, name, unit and two amounts come after it.
        g.responderTexto("Preguntar_ListBox", "")            // a new product
            .responderTexto("Preguntar_ListBox", "")         // no family
            .responderTexto("Preguntar_Texto", "fumet")
            .responderTexto("Preguntar_ListBox_RS_Libre", "BANDEJA   GRANDE")
            .responderTexto("Preguntar_Importe", "3")
            .responderTexto("Preguntar_Importe", "2");          // the quantity
        e->cambiar_producto(1);
        // Nothing left in the script shows that each queued answer was asked for, so no step was
        // skipped.
        QCOMPARE(g.pendientes(), 0);
        // The name typed in lower case is stored in capitals, and the unit 'BANDEJA   GRANDE' is
        // stored as BANDEJA.
        QCOMPARE(columna(bd_, "SELECT UNIDADES FROM PRODUCTOS WHERE PRODUCTO = 'FUMET'"), QStringList({"BANDEJA"}));
        // Row 1 held B1; the new product takes over that row.
        QCOMPARE(e->composicion().fila(1).texto(fichas::kColNombre), QString("FUMET"));
        // Without the products add right nothing is created.
        acceso::Permisos_A[acceso::kProductos] = false;
        Guion s;
        // The list is still offered, so the right is checked after the empty choice. It is checked
        // before a name is asked for, as the script has no answer for one.
        s.responderTexto("Preguntar_ListBox", "").responder("mensaje", Boton::Aceptar);
        e->cambiar_producto(2);
        QCOMPARE(s.mensajes().value(0).texto, QString("No tiene permiso para crear nuevos productos."));
        QCOMPARE(contar(bd_, "SELECT count(*) FROM PRODUCTOS WHERE PRODUCTO = 'FUMET'"), 1);
    }

    // ---- Saving ---------------------------------------------------------------------------------

    void primera_receta() {
        // A sheet table that never gave a key but the reserved -1.
        ejecutar("DELETE FROM FICHASPRODUCCION WHERE IDFICHA <> -1;"
                 "DELETE FROM sqlite_sequence WHERE name = 'FICHASPRODUCCION';"
                 "INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (2000, 'FONDOS');");
        // The window is built here and not by abrir(), because the message about the empty table
        // comes from Timer1_Timer and the script that answers it has to be ready before that call.
        auto w = std::make_unique<Recetas_Base>();
        // The unique_ptr owns the window. If closing it deleted it as well, it would be destroyed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->Timer1_Timer();
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("No hay ninguna Receta base dada de alta; se comenzará a crear una nueva."));
        QCOMPARE(w->windowTitle(), QString("Recetas Base - Nueva receta base"));
        fichas::EditorFicha* e = w->editor();
        e->escribir("nombre", "FONDO BLANCO");
        e->escribir("Clasificacion", "FONDOS");
        e->escribir("num_raciones", "10");
        e->escribir("Nombre_aleman", "Weißer Fond");
        // An answer is queued before guardarConPermiso for a save that should succeed as well as
        // for one that should be refused, since either may end in a message.
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT IDFICHA, NUMFICHA, RB, Zanet, aleman, PRECIOVENTA, prioridad FROM "
                                  "FICHASPRODUCCION WHERE NOMBREFICHA = 'FONDO BLANCO'");
        QVERIFY(q.next());
        // The key is 1 and not 0, although the highest key left in the table is -1: with its
        // sqlite_sequence row gone, SQLite starts an autoincrement key at 1.
        QCOMPARE(q.value(0).toLongLong(), 1);
        // No recipe is in classification 2000 yet, so its numbering starts at 2000 + 1.
        QCOMPARE(q.value(1).toLongLong(), 2001);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toString(), QString("Weißer Fond"));
        // PRECIOVENTA and prioridad have to be NULL; a stored 0 or empty text would not pass.
        QVERIFY(q.value(5).isNull());
        QVERIFY(q.value(6).isNull());
    }

    void numeracion_del_bloque() {
        // Block 7000 has a gap between 7001 and 7004, which tells 'one after the highest' from
        // 'the first free number'.
        ejecutar("INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (7000, 'MASAS'), (8000, 'OTRAS');"
                 "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES "
                 "(30, 7001, 'MASA A', 7000, 1), (31, 7004, 'MASA B', 7000, 1), (32, 8002, 'OTRA', 8000, 1);");
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        // A classification changed only in case keeps its number.
        e->escribir("Partida", "Fríos");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        // Partida is the one field changed, so the number 4002 stays. The German name, which was
        // not touched, has to survive the save as well.
        QCOMPARE(contar(bd_, "SELECT NUMFICHA FROM FICHASPRODUCCION WHERE IDFICHA = 7"), 4002);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 7 AND aleman = 'Dunkle Brühe'"), 1);
        e->escribir("Clasificacion", "MASAS");
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        // Moving to another classification gives a number in its block. The highest in use there
        // is 7004, so the recipe gets 7005 and the free 7002 is not filled.
        QCOMPARE(contar(bd_, "SELECT NUMFICHA FROM FICHASPRODUCCION WHERE IDFICHA = 7"), 7005);
        // A full block refuses and writes nothing.
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES "
                 "(33, 8999, 'OTRA MÁS', 8000, 1)");
        // The highest number in block 8000 is now 8999, and the next would be 9000, outside the
        // block. The save is refused even though lower numbers such as 8001 are free.
        e->escribir("Clasificacion", "OTRAS");
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QVERIFY(g.mensajes().last().texto.startsWith("La clasificación 'OTRAS' no admite más recetas base"));
        // The stored number is still the one from the last good save, and the window stays marked
        // as modified because the change on screen has not been stored.
        QCOMPARE(contar(bd_, "SELECT NUMFICHA FROM FICHASPRODUCCION WHERE IDFICHA = 7"), 7005);
        QVERIFY(w->Registro_modificado());
    }

    void raciones_y_nombre() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        // Neither value may be rounded into an accepted one: 0,4 would become 0, and 2,5 would
        // become 2 or 3.
        for (const char* raciones : {"0,4", "2,5"}) {
            e->escribir("num_raciones", raciones);
            // A new script for each value, so mensajes() starts empty and index 0 is the message
            // for this value.
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QVERIFY(!w->guardarConPermiso());
            QCOMPARE(g.mensajes().value(0).titulo, QString("Nº de raciones"));
            QCOMPARE(g.mensajes().value(0).texto,
                     "'" + QString(raciones) + "' no es un número entero. Este campo sólo admite números enteros.");
        }
        // A whole number again, so that the name is the one thing left to refuse.
        e->escribir("num_raciones", "4");
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES "
                 "(30, 4010, 'CALDO MARRÓN', 4000, 1)");
        // The clash has to be found in spite of the blanks, the lower case and the accented ó.
        // SQLite's built-in case folding covers ASCII letters alone, so the accented letter is the
        // hard part.
        e->escribir("nombre", " caldo marrón ");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(0).texto, QString("Ya existe otra Receta Base con el mismo Nombre"));
        // A production sheet's name is no obstacle; the name is stored trimmed.
        e->escribir("nombre", " CALDO CLARO ");
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        // Sheet 8 has the same name with RB = 0, so the count filters on RB = 1 to see the recipe
        // alone. The exact match shows that the blanks were dropped.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE NOMBREFICHA = 'CALDO CLARO' AND RB = 1"), 1);
    }

    void obligatorios() {
        auto w = abrirEn(7);
        // One empty field is enough for the message to list all the required ones: name and
        // classification are filled in here and are named all the same.
        w->editor()->escribir("num_raciones", "");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("Los siguientes campos son obligatorios:\n\n   - Nombre de la Receta base\n   - Clasificación\n"
                         "   - Número de raciones"));
    }

    void fallo_tras_la_cabecera() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        // A change in the header to look for after the failure. PARTIDA is NULL in the stored row.
        e->escribir("Partida", "Caliente");
        // The trigger makes the insert of the steps fail. RAISE(ABORT) undoes just the statement
        // that fired it, so whatever the save wrote earlier has to be undone by rolling back the
        // whole save.
        ejecutar("CREATE TRIGGER fallo BEFORE INSERT ON FICHASPROELABORACIONES BEGIN SELECT RAISE(ABORT, 'disco'); END;");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().size(), 1);
        // All or nothing: the three product lines, the two steps and the empty PARTIDA are as they
        // were before the save.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 7"), 3);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPROELABORACIONES WHERE idficha = 7"), 2);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 7 AND PARTIDA IS NULL"), 1);
        // What was typed stays on screen and marked as modified, so the user loses nothing and can
        // save again once the cause is gone.
        QCOMPARE(e->texto("Partida"), QString("Caliente"));
        QVERIFY(w->Registro_modificado());
    }

    // ---- Deleting -------------------------------------------------------------------------------

    void borrar_con_carta_se_niega() {
        // A row in Carta_fichas is what ties the recipe to a carta and blocks its deletion.
        ejecutar("INSERT INTO Carta_fichas (idficha) VALUES (7)");
        auto w = abrirEn(7);
        Guion g;
        // The confirmation comes first and the refusal after it, so the refusal is the second
        // message, at index 1.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().value(1).texto,
                 QString("La Receta Base no se puede eliminar ya que actualmente hay Cartas asociadas a ésta."));
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 7"), 1);
        // The refusal must come before any child row is deleted, not just before the header goes.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 7"), 3);
    }

    void borrar() {
        auto w = abrirEn(7);
        Guion g;
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        // The recipe's rows have to go from the child tables too, or lines, steps and materials
        // without an owner would stay behind.
        for (const QString& sql :
             QStringList{"SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 7", "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 7",
              "SELECT count(*) FROM FICHASPROELABORACIONES WHERE idficha = 7",
              "SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = 7"})
            QCOMPARE(contar(bd_, sql), 0);
        // With recipe 7 gone, the window moves to the recipe that is left.
        QCOMPARE(w->editor()->texto("nombre"), QString("SALSA DE ÑORAS"));
    }

    void borrar_no_toca_una_ficha() {
        // A key that names a production sheet deletes nothing through the base-recipe table set.
        ConexionBD bd(bd_);
        // Called directly because the window goes through base recipes alone and could not be
        // brought to sheet 8. The key does exist, so it is the table set that keeps the row from
        // being deleted.
        fichas::borrarFicha(bd, fichas::kRecetasBase, 8, {});
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 8"), 1);
    }

    // ---- Copying and finding -------------------------------------------------------------------

    void guardar_como() {
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES "
                 "(30, 4007, 'SALSA X', 4000, 1)");
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        // Row 1 is B1. Once it is ticked and removed, the screen has two products and the database
        // three, which tells a copy of the screen from a copy of the stored recipe.
        e->composicion().alternarMarca(1);
        e->composicion().Eliminar_para();  // unsaved: B1 gone from the screen
        Guion g;
        // The name is that of production sheet 8, which does not count as a duplicate. It is
        // stored trimmed and in capitals.
        g.responderTexto("Preguntar_Texto", " caldo claro ")
            .responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas().value(0).titulo, QString("Guardar Receta base como ..."));
        QCOMPARE(g.mensajes().last().texto, QString("Receta Base duplicada correctamente."));
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT IDFICHA, NUMFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA = 'CALDO CLARO' "
                                  "AND RB = 1");
        QVERIFY(q.next());
        const qint64 id = q.value(0).toLongLong();
        // The copy is numbered one after the highest in the block: 4007 + 1 = 4008.
        QCOMPARE(q.value(1).toLongLong(), 4008);
        // Two lines, because the copy is made from the screen with B1 gone. The original still has
        // its three, so copying did not store the pending removal in it.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = ?", {id}), 2);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 7"), 3);
        // Empty classification: the copy asks for it.
        e->escribir("Clasificacion", " ");
        Guion v;
        // The question about pending changes is raised just when the window counts as modified, so
        // its answer is queued under the same condition. A spare No would otherwise be used up by
        // the message that follows.
        if (w->Registro_modificado()) v.responder("mensaje", Boton::No);
        v.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(v.mensajes().last().titulo, QString("Guardar Receta base como ..."));
        // As with a normal save, the message names each required field and not just the empty one:
        // the portions are filled in here.
        QCOMPARE(v.mensajes().last().texto, QString("Los siguientes campos deben estar rellenados:\n\n   - Clasificación\n"
                                                     "   - Número de raciones"));
    }

    // Every caption and title of the copy, word for word: the name prompt, the duplicate-name
    // warning (then the prompt again), and the closing message of a copy made.
    void guardar_como_textos() {
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES "
                 "(30, 4007, 'SALSA X', 4000, 1)");
        auto w = abrirEn(7);
        Guion g;
        // 'salsa x' clashes with SALSA X whatever the case. The name is asked for again in the
        // same run, so one press of the button uses all four answers.
        g.responderTexto("Preguntar_Texto", "salsa x")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Texto", "Salsa nueva")
            .responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.pendientes(), 0);
        const QString pregunta = "Mediante esta opción, se generará una copia exacta de la Receta Base que se está "
                                 "visualizando en pantalla.\n\nIntroduzca el nombre de la Receta Base que se va a "
                                 "generar:";
        struct Esperada {
            const char* tipo;
            const char* titulo;
            QString texto;
        };
        // The requests in the order they appear. The prompts have one title and the messages
        // another.
        const Esperada esperadas[] = {
            {"Preguntar_Texto", "Guardar Receta base como ...", pregunta},
            {"mensaje", "Guardar Ficha como ...", "Ya existe otra Receta Base con el mismo Nombre"},
            {"Preguntar_Texto", "Guardar Receta base como ...", pregunta},
            {"mensaje", "Guardar Ficha como ...", "Receta Base duplicada correctamente."},
        };
        // Compared before the loop, because a QCOMPARE that fails leaves the function and i can
        // then not run past the end of esperadas.
        QCOMPARE(g.pedidas().size(), qsizetype(std::size(esperadas)));
        for (qsizetype i = 0; i < g.pedidas().size(); ++i) {
            const Peticion& p = g.pedidas().at(i);
            QCOMPARE(p.tipo, QString(esperadas[i].tipo));
            QCOMPARE(p.titulo, QString::fromUtf8(esperadas[i].titulo));
            QCOMPARE(p.texto, esperadas[i].texto);
        }
        // Indexes 1 and 3 are the messages: the duplicate name is a warning, the finished copy is
        // information.
        QCOMPARE(g.pedidas().at(1).icono, Icono::Exclamacion);
        QCOMPARE(g.pedidas().at(3).icono, Icono::Informacion);
        // After copying, the window stands on the copy and no longer on recipe 7. The name has
        // been put in capitals.
        QCOMPARE(w->editor()->texto("nombre"), QString("SALSA NUEVA"));
    }

    void buscar() {
        auto w = abrir();
        Guion g;
        // Leading blanks and case make no difference to the search.
        g.responderTexto("Preguntar_ListBox_RS", "  Caldo Oscuro");
        w->pulsarMenu("Buscar_receta_base_nombre");
        // A search by name leaves the window in sheet-number order, where recipe 3 (4001) comes
        // before recipe 7 (4002). In the order abrir() starts with, recipe 7 is the first.
        QCOMPARE(w->Id_ficha_actual(), 7);
        w->pulsarBoton("Posterior");  // sheet-number order: 4001 came before 4002, so it stays last
        QCOMPARE(w->Id_ficha_actual(), 7);
        w->pulsarBoton("Anterior");
        QCOMPARE(w->Id_ficha_actual(), 3);
        // This name belongs to no base recipe. The first search raised no message, so the one
        // about nothing found is at index 0.
        g.responderTexto("Preguntar_ListBox_RS", "MERLUZA EN SALSA VERDE").responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_receta_base_nombre");
        QCOMPARE(g.mensajes().value(0).texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(g.mensajes().value(0).titulo, QString("Búsqueda por Nombre de la Receta base"));
    }

    // ---- Printing -------------------------------------------------------------------------------

    void impresiones() {
        QList<informes::TrabajoImpresion> trabajos;
        // impresora() gives a reference to a hook held by the class and not by a window, so the
        // previous one is kept here and put back at the end.
        auto anterior = Recetas_Base::impresora();
        Recetas_Base::impresora() = prepararImpresion(&trabajos);
        auto w = abrirEn(7);
        // Jobs are recorded in the order of the menu calls, which gives the indexes used below: 0
        // the recipe on screen, 1 one classification, 2 the full list, 3 the classification list
        // with cost price, 4 several chosen recipes.
        w->pulsarMenu("Imprimir_Ficha_de_Produccion");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "SALSAS Y FONDOS");
        w->pulsarMenu("Imprimir_Recetas_base_clasificacion");
        w->pulsarMenu("Imprimir_listado_Recetas_base");
        w->pulsarMenu("Imprimir_clasificacion_precio_coste");
        // Several: the recipe list only (not the sheet of the same number), by key.
        QStringList lista;
        g.responderCon("Preguntar_item_check", [&lista](const Peticion& p) {
            lista = p.lista;
            Respuesta r;
            // The answer holds positions in the offered list. The window has to turn 0 and 1 into
            // the keys 7 and 3.
            r.valor = QVariantList{0, 1};
            return r;
        });
        w->pulsarMenu("Imprimir_varias_Ficha_de_Produccion");
        QCOMPARE(lista, QStringList({"CALDO OSCURO", "SALSA DE ÑORAS"}));
        QCOMPARE(trabajos.size(), 5);
        // The selection goes by IDFICHA, because NUMFICHA 4002 would also match sheet 40.
        QCOMPARE(trabajos[4].seleccion, QString("{FICHASPRODUCCION.IDFICHA}=7 Or {FICHASPRODUCCION.IDFICHA}=3"));
        // Job 4 has been checked. Taking it off leaves four jobs, and the count must still be four
        // after the refused print at the end.
        trabajos.removeLast();
        QCOMPARE(trabajos.size(), 4);
        QCOMPARE(trabajos[0].informe, QString("Dsr_Ficha_produccion_Vertical_RB"));
        QCOMPARE(trabajos[0].titulo, QString("Imprimir Receta Base"));
        QCOMPARE(trabajos[0].seleccion, QString("{FICHASPRODUCCION.IDFICHA}=7"));
        // The classification is not enough by itself: sheet 40 is in 4000 too, so the condition on
        // RB is what keeps it out.
        QCOMPARE(trabajos[1].seleccion,
                 QString("({FICHASPRODUCCION.IDCLASI_FICHA} = 4000) And {FICHASPRODUCCION.RB} = True"));
        QCOMPARE(trabajos[3].informe, QString("Dsr_Ficha_produccion_clasif_Vertical_RB"));
        // The job is composed into a PDF and its text searched, since a correct selection string
        // does not prove that the report applies it.
        const informes::Documento actual = apoyo::componerPdf(trabajos[0], bd_, entorno_->ruta("actual.pdf"));
        QVERIFY(actual.contiene("CALDO OSCURO"));
        QVERIFY(!actual.contiene("SOPA DE LA CASA"));
        const informes::Documento todas = apoyo::componerPdf(trabajos[2], bd_, entorno_->ruta("todas.pdf"));
        QVERIFY(todas.contiene("CALDO OSCURO"));
        QVERIFY(todas.contiene("SALSA DE ÑORAS"));
        QVERIFY(!todas.contiene("SOPA DE LA CASA"));
        QVERIFY(!todas.contiene("MERLUZA"));
        const informes::Documento clasif = apoyo::componerPdf(trabajos[3], bd_, entorno_->ruta("clasif.pdf"));
        QVERIFY(clasif.contiene("CALDO OSCURO"));
        // Without the print right: a message and no print.
        acceso::Permisos_I.fill(false);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Imprimir_Ficha_de_Produccion");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes."));
        QCOMPARE(trabajos.size(), 4);
        // Put back before trabajos goes out of scope, because the hook holds its address.
        Recetas_Base::impresora() = anterior;
    }

    // The technical sheet and the escandallo of the recipe on screen, on the recipe's own
    // definitions; the label wizard offers the recipe's products.
    void ficha_tecnica_escandallo_y_etiquetas() {
        QList<informes::TrabajoImpresion> trabajos;
        // A different hook from impresora(): the technical sheet and the escandallo go through
        // this one.
        auto anterior = Recetas_Base::lanzadorInformes();
        Recetas_Base::lanzadorInformes() = prepararImpresion(&trabajos);
        auto w = abrirEn(7);
        // The entry is tested for null before it is asked whether it is enabled. Its name is the
        // failure text, so a failure tells which of the three it was.
        for (const char* k : {"Imprimir_Ficha_Tecnica", "Imprimir_escandallo", "imprimir_etiquetas"})
            QVERIFY2(w->entradaMenu(k) && w->entradaMenu(k)->isEnabled(), k);
        // Holds no answers yet, because neither of the two prints should ask anything.
        Guion g;
        w->pulsarMenu("Imprimir_Ficha_Tecnica");
        // The portions to make as shown: a display box, so nothing is asked about saving.
        w->editor()->escribir("Raciones_a_elaborar", "8");
        w->pulsarMenu("Imprimir_escandallo");
        QCOMPARE(trabajos.size(), 2);
        QCOMPARE(trabajos[0].informe, QString("fichasSolvar_revista_RB.rpt"));
        QCOMPARE(trabajos[0].titulo, QString("Imprimir Ficha Técnica"));
        QCOMPARE(trabajos[0].seleccion, QString("{FICHASPRODUCCION.IDFICHA}=7"));
        // The report is selected by key, while the number 4002 travels apart as a named value.
        QCOMPARE(apoyo::valorNombrado(trabajos[0], "Seleccion_Ini"), QString("4002"));
        QCOMPARE(trabajos[1].informe, QString("escandallo_Solvar_RB.rpt"));
        QCOMPARE(trabajos[1].titulo, QString("Escandallo de Recetas Base"));
        QCOMPARE(apoyo::valorNombrado(trabajos[1], "Nu_rac"), QString("8"));
        // The main report is given the 8 portions to make, and the first value of the products
        // subreport is 4, the portions the recipe is written for. The scale is 8 / 4 = 2.
        QCOMPARE(trabajos[1].buscarSubinforme("Productos.rpt")->valores.value(0).valor, QString("4"));
        const informes::Documento tecnica = apoyo::componerPdf(trabajos[0], bd_, entorno_->ruta("tecnica.pdf"));
        QVERIFY(tecnica.contiene("CALDO OSCURO"));
        QVERIFY(tecnica.contiene("B1"));
        QVERIFY(!tecnica.contiene("SOPA DE LA CASA"));
        // 6,00 for 4 portions: 12,00 for 8.
        const informes::Documento esc = apoyo::componerPdf(trabajos[1], bd_, entorno_->ruta("escandallo.pdf"));
        QVERIFY(esc.contiene("CALDO OSCURO"));
        QVERIFY(esc.contiene("6,00 €"));
        QVERIFY(esc.contiene("12,00 €"));
        Recetas_Base::lanzadorInformes() = anterior;
        // Labels: the wizard lists this recipe's products; a cancel prints nothing.
        QStringList ofrecidos;
        g.responderCon("Preguntar_item_check", [&ofrecidos](const Peticion& p) {
            ofrecidos = p.lista;
            Respuesta r;
            r.cancelada = true;
            return r;
        });
        w->pulsarMenu("imprimir_etiquetas");
        QCOMPARE(g.pedidas().last().titulo, QString("Paso 1/5 - Imprimir etiquetas"));
        // Sorted first, since what counts is which products are offered and not their order in the
        // list.
        ofrecidos.sort();
        QCOMPARE(ofrecidos, QStringList({"B1", "B2", "G1"}));
        QCOMPARE(trabajos.size(), 2);
    }

    // ---- Para ordering --------------------------------------------------------------------------

    // The recipe is saved silently, the dialog lists its paras and the grid and the stored
    // order follow the answer.
    void ordenar_paras() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        QVERIFY(e->boton("Ordenar_paras")->isEnabled());
        Guion g;
        // Messages without a scripted answer are accepted, because the ordering saves the recipe
        // first and what that save says is not checked here.
        g.aceptarMensajesSinGuion(true);
        QStringList pedidos;
        g.responderCon(fichas::kPeticionOrdenarParas, [&pedidos](const Peticion& p) {
            pedidos = p.lista;
            Respuesta r;
            // The answer {1, 0} swaps the two paras.
            r.valor = QVariantList{1, 0};
            return r;
        });
        w->Ordenar_paras_fichas_RB();
        QCOMPARE(g.pedidas().last().texto, QString("Indique el orden que quiere dar a los distintos 'Paras' que hay en "
                                                    "la composición de la Receta Base:"));
        QCOMPARE(pedidos, QStringList({"FONDO", "SALSA"}));
        // The product lines move with their heading and keep their order under it: B1 is still
        // before B2.
        QCOMPARE(nombres(e), QStringList({"#SALSA", "G1", "#FONDO", "B1", "B2"}));
        // The new order is at first a change on screen. The save that follows is what writes it to
        // the table.
        QVERIFY(w->Registro_modificado());
        QVERIFY(w->guardarConPermiso());
        // The lines of one para share its orden, so DISTINCT leaves one row for each para: SALSA
        // with 1, and FONDO with 2 for both B1 and B2.
        QCOMPARE(columna(bd_, "SELECT DISTINCT Para || orden FROM FICHASPRODUCTO WHERE idficha = 7 ORDER BY orden"),
                 QStringList({"SALSA1", "FONDO2"}));
        // The saves made along the way must keep the RB mark; without it the recipe would count as
        // a production sheet.
        QCOMPARE(contar(bd_, "SELECT COUNT(*) FROM FICHASPRODUCCION WHERE IDFICHA = 7 AND RB = 1"), 1);
    }

    // The elaborations tab asks about the recipe's elaborations; the step removal asks under the
    // recipe's own title.
    void textos_de_elaboraciones() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        // The tab in front decides what Ordenar_paras_fichas_RB orders: index 1 is the
        // elaborations, index 0 the composition.
        e->Solapas()->setCurrentIndex(1);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        g.cancelar(fichas::kPeticionOrdenarParas);
        w->Ordenar_paras_fichas_RB();
        QCOMPARE(g.pedidas().last().titulo, QString("Ordenar elaboraciones de la ficha"));
        QCOMPARE(g.pedidas().last().texto, QString("Indique el orden que quiere dar a los distintos 'Paras' que hay en "
                                                    "las elaboraciones de la Receta Base:"));
        Guion q;
        q.responder("mensaje", Boton::No);
        // Row 1 is the text row of the first step. The removal works on ticked rows.
        e->elaboraciones().alternarMarca(1);
        e->Quitar_elaboraciones_Click();
        QCOMPARE(q.mensajes().value(0).titulo, QString("Quitar Elaboraciones de la Receta Base"));
        QCOMPARE(q.mensajes().value(0).texto,
                 QString("¿Está seguro de que desea quitar de la Receta Base las Elaboraciones seleccionadas?\r\n\r\n"
                         "[Los cambios no se harán efectivos hasta que no guarde la Receta Base]"));
        // Two steps of two rows each, a heading and a text, make the 4 rows.
        QCOMPARE(e->elaboraciones().numFilas(), 4);  // No: nothing removed
    }

    // Opened at one recipe by another window (menu, carta or query), the recipe cannot be
    // reordered: the ordering would save it.
    void ordenar_paras_en_detalle() {
        for (const Recetas_Base::Origen origen :
             {Recetas_Base::Origen::Menu, Recetas_Base::Origen::Carta, Recetas_Base::Origen::Consulta}) {
            auto w = std::make_unique<Recetas_Base>();
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->abrirEnDetalle(7, origen);
            QCOMPARE(w->Id_ficha_actual(), 7);
            fichas::EditorFicha* e = w->editor();
            QVERIFY(!e->boton("Ordenar_paras")->isEnabled());
            // Both tabs are gone through because a change of tab must not enable the button again.
            // Tab 0 comes last, so the composition is in front for the call below.
            for (int tab : {1, 0}) {
                e->Solapas()->setCurrentIndex(tab);
                QVERIFY(!e->boton("Ordenar_paras")->isEnabled());
            }
            // An unsaved change that would reach the database if the ordering saved the recipe.
            e->escribir("Partida", "Fría");
            Guion g;  // nothing asked, nothing saved
            // Called directly, because a disabled button stops clicks alone; the method has to
            // refuse by itself.
            w->Ordenar_paras_fichas_RB();
            QCOMPARE(g.pedidas().size(), 0);
            QCOMPARE(nombres(e), QStringList({"#FONDO", "B1", "B2", "#SALSA", "G1"}));
            QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCCION WHERE IDFICHA = 7 AND PARTIDA IS NULL"), 1);
        }
    }

    // ---- In-cell editing ------------------------------------------------------------------------

    // A cleared note or step stays empty (stored Null); a cleared quantity is "0"; a pasted
    // quantity that is no number is said and the cell keeps its value.
    void celdas_vaciadas_y_cantidad_pegada() {
        auto w = abrirEn(7);
        fichas::EditorFicha* e = w->editor();
        fichas::VistaComposicion* v = e->Productos();
        // The grid has a row of column headings that composicion() lacks, so B1 is row 2 here and
        // fila(1) there.
        const int b1 = 2;  // heading, FONDO, B1
        QCOMPARE(v->item(b1, fichas::kColNombre)->text(), QString("B1"));
        // Follows the user's steps: click the cell, put the text in the edit box, apply it. It
        // returns what the cell shows afterwards, which need not be the text that was typed.
        auto escribirCelda = [&](int col, const QString& texto) {
            v->clicCelda(b1, col);
            v->Txt_Cambiar()->setText(texto);
            v->Cambiar_valor_de_la_celda();
            return v->item(b1, col)->text();
        };
        QCOMPARE(escribirCelda(fichas::kColObservaciones, "Del mercado"), QString("Del mercado"));
        // Blanks alone count as cleared, both in the grid and in the data behind it.
        QCOMPARE(escribirCelda(fichas::kColObservaciones, "   "), QString());
        QCOMPARE(e->composicion().fila(1).texto(fichas::kColObservaciones), QString());
        // A quantity cannot be left empty because the cost is worked out from it. The total
        // follows the cell at once, without a call to recalculate.
        QCOMPARE(escribirCelda(fichas::kColCantidad, ""), QString("0"));
        QCOMPARE(e->texto("Costo_ficha"), QString("4,00"));  // 0 × 2 + 0,5 × 4 + 2 × 1
        QCOMPARE(escribirCelda(fichas::kColCantidad, "1,5"), QString("1,5"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        // Text that is no number does not fall to 0 as a cleared cell does: 1,5 stays, and so does
        // the cost 1,5 × 2 + 0,5 × 4 + 2 × 1 = 7,00.
        QCOMPARE(escribirCelda(fichas::kColCantidad, "dos kilos"), QString("1,5"));
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("La cantidad 'dos kilos' no es un número válido; el ingrediente conserva la cantidad que tenía."));
        QCOMPARE(e->composicion().fila(1).texto(fichas::kColCantidad), QString("1,5"));
        QCOMPARE(e->texto("Costo_ficha"), QString("7,00"));
        // A refused quantity must not leave the cell in editing.
        QVERIFY(!v->editando());

        fichas::VistaElaboraciones* el = e->Elaboraciones();
        // Here grid and data rows agree: row 1 is fila(1), the text of the first step.
        QCOMPARE(el->item(1, 2)->text(), QString("Dorar"));
        el->clicCelda(1, 2);
        // A line break among blanks still counts as a cleared step.
        el->Txt_cambiar_elab()->setPlainText(" \n ");
        el->Cambiar_valor_de_la_celda_elab();
        QCOMPARE(el->item(1, 2)->text(), QString());
        QCOMPARE(e->elaboraciones().fila(1).texto, QString());

        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        // The comma typed on screen has to be stored as the number 1.5, and the cleared note as
        // NULL and not as an empty text.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 7 AND IDPRODUCTO = 41 AND "
                             "Cantidad = 1.5 AND Observacionesdecompra IS NULL"), 1);
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPROELABORACIONES WHERE idficha = 7 AND "
                             "\"Paraelaboración\" = 'Para FONDO' AND \"Elaboración\" IS NULL"), 1);
        // The rule that turns a cleared cell into '0' belongs to quantities and must not reach the
        // steps.
        QCOMPARE(contar(bd_, "SELECT count(*) FROM FICHASPROELABORACIONES WHERE idficha = 7 AND \"Elaboración\" = '0'"), 0);
    }

    // ---- Labels ---------------------------------------------------------------------------------

    // The labels left blank are fewer than one sheet holds: a whole sheet is said and asked again.
    void etiquetas_en_blanco() {
        struct Caso {
            const char* formato;
            const char* blancas;
            bool aviso;
            int filasEnBlanco;
        };
        // A sheet of 2 x 7 holds 14 labels and one of 3 x 8 holds 24, so 13 and 23 are the most
        // that pass and 14 and 24 the fewest that are refused. '1.400' is 1400 with a thousands
        // dot; read as 1,4 it would pass. After a refusal the script answers 2, hence the 2
        // blanks.
        const Caso casos[] = {{"2 x 7", "13", false, 13}, {"2 x 7", "14", true, 2}, {"2 x 7", "1.400", true, 2},
                              {"3 x 8", "23", false, 23}, {"3 x 8", "24", true, 2}};
        for (const Caso& c : casos) {
            const QString caso = QString("%1: %2").arg(c.formato, c.blancas);
            Guion g;
            g.responderTexto("Preguntar_ListBox", c.formato).responderTexto("Preguntar_Importe", c.blancas);
            if (c.aviso) g.responder("mensaje", Boton::Aceptar).responderTexto("Preguntar_Importe", "2");
            g.responderTexto("Preguntar_Importe", "1").responderTexto("Preguntar_Texto", "A");
            const std::optional<fichas::PedidoEtiquetas> p =
                fichas::preguntarEtiquetas({"B1"}, "CALDO OSCURO", QString(), true);
            // p is tested first because the checks below read through it.
            QVERIFY2(p && g.pendientes() == 0, qPrintable(caso));
            QVERIFY2(g.mensajes().size() == (c.aviso ? 1 : 0), qPrintable(caso));
            if (c.aviso)
                QVERIFY2(g.mensajes()[0].texto.startsWith("Las etiquetas que se dejan sin imprimir deben ser menos de "
                                                          "las que caben en una hoja"),
                         qPrintable(caso));
            // The blanks come first as empty rows and the one label after them: 13 blanks give 14
            // rows, with A at index 13.
            QVERIFY2(p->filas.size() == c.filasEnBlanco + 1, qPrintable(caso));
            QVERIFY2(p->filas[c.filasEnBlanco].producto == "A", qPrintable(caso));
            QVERIFY2(p->filas[c.filasEnBlanco - 1].producto.isEmpty(), qPrintable(caso));
        }
        // The window's label print applies the rule.
        auto w = abrirEn(7);
        Guion g;
        // From the menu the product is picked first, then come format and blanks. The amount asked
        // for again after the message shows that the rule holds here too, and the cancel ends the
        // wizard.
        g.responderCon("Preguntar_item_check", [](const Peticion&) {
             Respuesta r;
             r.valor = QVariantList{0};
             return r;
         }).responderTexto("Preguntar_ListBox", "2 x 7")
            .responderTexto("Preguntar_Importe", "14")
            .responder("mensaje", Boton::Aceptar)
            .cancelar("Preguntar_Importe");
        w->pulsarMenu("imprimir_etiquetas");
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.mensajes().value(0).texto.startsWith("Las etiquetas que se dejan sin imprimir"));
    }

    // ---- Materials ------------------------------------------------------------------------------

    // Catalogue edits with the window's rights: add and rename need the modify right, delete the
    // delete right and then the delete key. A refusal is said (a cancelled key is not) and the
    // catalogue stays as it was.
    void catalogo_de_materiales() {
        struct Caso {
            const char* accion;   // "añadir", "renombrar", "eliminar"
            const char* falta;    // "M", "B", "E" (the key cancelled) or "" (nothing)
            QString mensaje;      // the refusal said, if any
            const char* catalogo;  // the preparation catalogue afterwards
        };
        const char* todos = "Cazuela de barro|Cuchara de madera|Vaso medidor";
        // Besides the refusals there are cases that lack a right the action does not need: adding
        // works without the delete right, and deleting without the modify right.
        const Caso casos[] = {
            {"añadir", "M", registro::kSinPermisoModificar, todos},
            {"añadir", "", {}, "Cazuela de barro|Cuchara de madera|Embudo|Vaso medidor"},
            {"añadir", "B", {}, "Cazuela de barro|Cuchara de madera|Embudo|Vaso medidor"},
            {"renombrar", "M", registro::kSinPermisoModificar, todos},
            {"renombrar", "", {}, "Cazuela de barro|Cuchara de madera|Jarra medidora"},
            {"eliminar", "B", registro::kSinPermisoEliminar, todos},
            {"eliminar", "E", {}, todos},
            {"eliminar", "M", {}, "Cazuela de barro|Cuchara de madera"},
        };
        auto w = abrirEn(7);
        fichas::PanelMateriales* p = w->editor()->materialesPanel();
        using Panel = fichas::PanelMateriales;
        for (const Caso& c : casos) {
            const QString accion = QString::fromUtf8(c.accion), falta = c.falta;
            const QString caso = accion + " sin " + falta;
            // Each case starts from the same three materials, with all rights and no delete key,
            // whatever the one before it left behind.
            ejecutar("DELETE FROM Material WHERE Categoria LIKE 'R%';"
                     "INSERT INTO Material (Id, Material, Categoria) VALUES (4, 'Cazuela de barro', 'RL'), "
                     "(5, 'Cuchara de madera', 'RC'), (6, 'Vaso medidor', 'RV');");
            // The table was changed behind the panel's back, so its lists are loaded again before
            // entries are ticked in them.
            p->Cargar_materiales();
            acceso::Permisos_M.fill(true);
            acceso::Permisos_B.fill(true);
            acceso::Clave_eliminar.clear();
            if (falta == "M") acceso::Permisos_M[acceso::kFichas] = false;
            if (falta == "B") acceso::Permisos_B[acceso::kFichas] = false;
            if (falta == "E") acceso::Clave_eliminar = "clave";
            Guion g;
            // A cancelled key stops the deletion as well, but without a message, so it is counted
            // as refused although mensaje is empty.
            const bool refusado = !c.mensaje.isEmpty() || falta == "E";
            if (!c.mensaje.isEmpty()) g.responder("mensaje", Boton::Aceptar);
            if (accion == "añadir") {
                // No further answers are queued where a refusal is expected, so a question asked
                // in spite of it shows up in inesperada().
                if (!refusado) g.responderTexto("Preguntar_ListBox", "Varios").responderTexto("Preguntar_Texto", "Embudo");
                p->Nuevo_material(Panel::Preparacion);
            } else {
                // Vaso medidor is the one material in this list, so item 0 is the entry to rename
                // or delete. Both actions work on ticked entries.
                p->catalogo(Panel::Preparacion, Panel::Varios)->item(0)->setCheckState(Qt::Checked);
                if (falta == "E") g.cancelar("Preguntar_Password");
                else if (!refusado && accion == "renombrar") g.responderTexto("Preguntar_Texto", "Jarra medidora");
                else if (!refusado) g.responder("mensaje", Boton::Si);
                if (accion == "renombrar") p->Modificar_material(Panel::Preparacion);
                else p->Eliminar_material(Panel::Preparacion);
            }
            QVERIFY2(!g.inesperada() && g.pendientes() == 0, qPrintable(caso));
            if (!c.mensaje.isEmpty()) {
                // The refusal is the sole request: the right is checked before a name or a
                // confirmation is asked for.
                QVERIFY2(g.pedidas().size() == 1, qPrintable(caso));
                QCOMPARE(g.mensajes().value(0).texto, c.mensaje);
            }
            QCOMPARE(columna(bd_, "SELECT Material FROM Material WHERE Categoria LIKE 'R%' ORDER BY Material").join('|'),
                     QString::fromUtf8(c.catalogo));
        }
        // The delete key is a global that outlives this window, so it is left empty for whatever
        // runs next.
        acceso::Clave_eliminar.clear();
    }

    // After a save the chosen materials are read back: one removed from the catalogue meanwhile
    // is neither stored nor still shown as chosen.
    void materiales_releidos_tras_guardar() {
        auto w = abrirEn(7);
        fichas::PanelMateriales* p = w->editor()->materialesPanel();
        using Panel = fichas::PanelMateriales;
        // The first entries of these two lists are materials 4 and 6.
        for (Panel::Categoria c : {Panel::Cuchillos, Panel::Varios})
            p->catalogo(Panel::Preparacion, c)->item(0)->setCheckState(Qt::Checked);
        p->boton("Bajar_material_prep")->click();
        QCOMPARE(p->elegidos(Panel::Preparacion)->count(), 2);
        ejecutar("DELETE FROM Material WHERE Id = 4");  // another station removes "Cazuela de barro"
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(w->guardarConPermiso());
        // 1PA is the pase material of the sample rows and 6PR the preparation choice that is left.
        // Material 4 is passed over and does not make the save fail.
        QCOMPARE(columna(bd_, "SELECT Idmaterial || Para FROM \"Materiales Restaurante\" WHERE Idficha = 7 ORDER BY Id"),
                 QStringList({"1PA", "6PR"}));
        QStringList elegidos;
        for (const fichas::MaterialElegido& m : p->materialesElegidos()) elegidos << QString::number(m.id);
        // This list covers pase as well as preparation, so it has two entries, while the
        // preparation list on screen has one.
        QCOMPARE(elegidos, QStringList({"1", "6"}));
        QCOMPARE(p->elegidos(Panel::Preparacion)->count(), 1);
    }

    // ---- Materials ------------------------------------------------------------------------------

    void material_varios() {
        auto w = abrirEn(7);
        fichas::PanelMateriales* p = w->editor()->materialesPanel();
        QListWidget* varios = p->catalogo(fichas::PanelMateriales::Preparacion, fichas::PanelMateriales::Varios);
        QCOMPARE(varios->count(), 1);
        varios->item(0)->setCheckState(Qt::Checked);
        // Ticking an entry does not choose it yet. The button moves the ticked materials into the
        // chosen list.
        p->boton("Bajar_material_prep")->click();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        // The new material is stored beside the pase one, whose row has to survive the save.
        QCOMPARE(columna(bd_, "SELECT Idmaterial || Para FROM \"Materiales Restaurante\" WHERE Idficha = 7 ORDER BY Id"),
                 QStringList({"1PA", "6PR"}));
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the moc output has to be included after it,
// once the class is complete. Without it the program would not link.
PRUEBA_MAIN(PruebaRecetasBase)
#include "prueba_recetas_base.moc"
