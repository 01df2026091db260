/*
 * Runs the banquet sheet window against a scratch database and compares fields, grids, prompts and
 * stored rows with expected texts. One database is filled once and each case works on its own
 * copy, so edits in one case do not reach the next. Cases act on the window's editor by writing
 * fields, calling its click methods or pressing buttons by name. Prompts are met by a Guion: the
 * answers must be queued before the call that asks, and a count of zero pending answers afterwards
 * shows that every one was used. Checks read the editor's models for what is on screen and open a
 * separate connection for what was saved.
 */
#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "banquets/fichas_banquetes.h"
#include "banquets/ordenar_paras_banquetes.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/ejecutar.h"
#include "products/foto_producto.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "sheets/vistas_ficha.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <memory>

using namespace plataforma;
using banquetes::Fichas_de_Produccion_banquetes;

namespace {

// Banquet sheet 9 "ALBÓNDIGAS DE GALA" (classification 100, 1 portion, PVP 1,10, weight and
// size, two mise-en-place texts, vacuum "No"): GUISO with P1, P2, P3 (0,444 each at 1,00) and
// the step "Para GUISO". Production sheet 9 and base recipe 8 "FONDO BLANCO" (4 portions, FONDO
// with P1 0,25, step "Para FONDO", preparación material 5) share keys with it; the banquet
// material of sheet 8 (material 2) must never come with the recipe.
const QString kFicha =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(51, 'P1', 'kg', 1, 99051), (52, 'P2', 'kg', 1, 99052), (53, 'P3', 'kg', 1, 99053);"
    "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, PESO, MEDIDAS, "
    "\"MISEE PLACE1\", transporte, CARTA, prioridad, Zanet, RB) VALUES "
    "(9, 102, 100, 'ALBÓNDIGAS DE GALA', 1, 1.1, '250 g', '12 cm', 'Picar la cebolla', 'En isotermo', 'NO', 'SIDI', 1, 0);"
    "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES "
    "(9, 51, 0.444, 'GUISO', 1), (9, 52, 0.444, 'GUISO', 1), (9, 53, 0.444, 'GUISO', 1);"
    "INSERT INTO fichaselaboraciones (\"IdElaboración\", IDFICHA, \"ParaElaboración\", \"Elaboración\", Orden) VALUES "
    "(20, 9, 'Para GUISO', 'Guisar despacio', 1);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, idclasi_ficha, RB, Zanet) VALUES "
    "(8, 4008, 'FONDO BLANCO', 4, 4000, 1, 1), (9, 1009, 'SOPA DE PRODUCCIÓN', 2, 1000, 0, 1);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES (8, 51, 0.25, 'FONDO', 1);"
    "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, idficha, \"Paraelaboración\", \"Elaboración\", orden) VALUES "
    "(80, 8, 'Para FONDO', 'Blanquear', 1);"
    "INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) VALUES "
    "(8, 5, 'PR', 0), (8, 2, 'PA', 1);";

// Names of the composition rows in order, para headers marked with "#". Rows flagged as removed
// are left out, so a position in this list equals the model row only while nothing has been
// removed.
QStringList nombres(fichas::EditorFicha* e) {
    QStringList r;
    for (const auto& f : e->composicion().filas())
        if (!f.quitada) r << (f.cabecera ? "#" : "") + f.texto(fichas::kColNombre);
    return r;
}

// Model row, counted from 0, of the first line or header with this exact name, or -1. Removed rows
// are searched too. Callers hand the result straight to fila(), so the name must exist; the grid
// needs one more for its caption row.
int filaDe(fichas::EditorFicha* e, const QString& nombre) {
    for (int i = 0; i < e->composicion().numFilas(); ++i)
        if (e->composicion().fila(i).texto(fichas::kColNombre) == nombre) return i;
    return -1;
}

// Builds the answer to the para-ordering prompt. `orden` lists old positions in their new order:
// {1, 0} puts the second para first. If `pedida` is not null the request is copied there for later
// checks, so it must outlive the prompt.
std::function<Respuesta(const Peticion&)> ordenar(QList<int> orden, Peticion* pedida) {
    return [orden, pedida](const Peticion& p) {
        if (pedida) *pedida = p;
        Respuesta r;
        QVariantList v;
        for (int i : orden) v << i;
        r.valor = v;
        return r;
    };
}

}  // namespace

// The banquet sheet window, editing side: the banquet header and tabs, costs and scaling, cell
// commits, the add-product wizard, paras and steps, the base-recipe copy, para ordering and the
// main window's pop-up commands.
class PruebaFichasBanquetes : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // A script with no answers queued that exists throughout each case. Cases that expect prompts
    // make a local Guion of their own while this one is alive.
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;
    // Kept for the whole run, because it made the database at plantilla_ that init() copies before
    // each case.
    std::unique_ptr<EntornoPrueba> base_;
    QString plantilla_;

    // Changes the case's own copy, never the template. Run it before abrir() when the sheet itself
    // must load the change; recipe data can also be changed with the window open, as it is read
    // when the recipe is picked.
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    // The window on the first banquet sheet by classification and name (ALBÓNDIGAS DE GALA).
    std::unique_ptr<Fichas_de_Produccion_banquetes> abrir() {
        auto w = pruebas::abrirPropia<Fichas_de_Produccion_banquetes>();
        // The caption later reads "1 / 2", so the data holds one more banquet sheet than kFicha
        // inserts. Pressing "Primero" fixes which of them the cases work on.
        w->pulsarBoton("Primero");
        return w;
    }

    // Reads through a connection of its own, so the result is what reached the database and not
    // what the editor is holding unsaved.
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        ConexionBD c(bd_);
        return c.valor(sql, v);
    }

private slots:
    // Qt Test calls this once before the first case. Filling the database is done here and init()
    // only copies the result.
    void initTestCase() {
        base_ = std::make_unique<EntornoPrueba>();
        plantilla_ = base_->crearBaseDatosConDatos("plantilla.mdb");
        EntornoPrueba::ejecutarSql(plantilla_, kFicha);
    }
    void init() {
        acceso::cerrarSesion();  // a database made afresh: nobody has logged in to it yet
        // Each case starts from a copy of one database made once.
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->copiarBaseDatos(plantilla_);
        // A failed check in init() makes Qt Test skip the case, so no case runs without its
        // database.
        QVERIFY(!bd_.isEmpty());
        prepararSesionPrueba(bd_);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // Qt Test calls this after each case, also when a failed check made the case return early. The
    // main window and the screen measure set by menus_emergentes are therefore undone here and not
    // at the end of that case.
    void cleanup() {
        sinPreguntas_.reset();
        shell::MDI::descargar();
        establecerMedidorPantalla({});
    }

    // ---- Header and tabs ------------------------------------------------------------------------

    void cabecera_y_solapas() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(w->Caption(), QString("Fichas de Producción de banquetes - 1 / 2"));
        QCOMPARE(e->texto("nombre"), QString("ALBÓNDIGAS DE GALA"));
        QCOMPARE(e->texto("Peso"), QString("250 g"));
        QCOMPARE(e->texto("Medida"), QString("12 cm"));
        // Index 0 of this control group comes from the column "MISEE PLACE1" and index 6 from
        // transporte, as the two texts inserted by kFicha show.
        QCOMPARE(e->texto("Missemplace(0)"), QString("Picar la cebolla"));
        QCOMPARE(e->texto("Missemplace(6)"), QString("En isotermo"));
        QCOMPARE(e->texto("Enfriamiento"), QString("Sí"));
        QCOMPARE(e->texto("Tipo_coccion"), QString("Cocción directa"));
        QCOMPARE(e->texto("precioventa"), QString("1,10"));
        // 9 is the key IDFICHA and 102 the number NUMFICHA. The production sheet inserted by
        // kFicha also has key 9 but number 1009, so the pair tells which table was read.
        QCOMPARE(w->Id_ficha_actual(), 9);
        QCOMPARE(w->Num_ficha_actual(), 102);
        // Six tabs; the packing tab only for "Sí".
        const QStringList titulos{"Composición de la Ficha de Producción", "Elaboraciones", "Materiales a emplear",
                                  "Missenplace", "Envasado al vacio", "Acabado y presentación"};
        QCOMPARE(e->Solapas()->count(), 6);
        for (int i = 0; i < 6; ++i) QCOMPARE(e->Solapas()->tabText(i), titulos[i]);
        // Hiding a tab in a QTabWidget keeps its place, which is why the count above is still 6
        // and the tab after this one keeps index 5.
        QVERIFY(!e->Solapas()->isTabVisible(4));
        // The language names and the rating are no part of the screen.
        QVERIFY(!e->combo("Idiomas")->isVisibleTo(w.get()));
        QVERIFY(!e->campo("Calificacion")->isVisibleTo(w.get()));
        QVERIFY(e->campo("Peso")->isVisibleTo(w.get()));
        QVERIFY(!e->campo("Preparaciones")->isVisibleTo(w.get()));
        // Changing the index raises the combo's change signal, so the editor reacts as it does to
        // a user's choice: it shows tab 4, moves to it and marks the sheet as changed, both in the
        // window and in the module's own flag.
        e->combo("Envasado")->setCurrentIndex(e->combo("Envasado")->findText("Sí"));
        QVERIFY(e->Solapas()->isTabVisible(4));
        QCOMPARE(e->Solapas()->currentIndex(), 4);
        QVERIFY(w->Registro_modificado());
        QVERIFY(banquetes::Registro_modificado_Fichas_banquetes);
        e->combo("Envasado")->setCurrentIndex(e->combo("Envasado")->findText("No"));
        QVERIFY(!e->Solapas()->isTabVisible(4));
        // The photo opens only as a picture file of the dialog's types.
        QList<QUrl> abiertas;
        // This opener only records each URL and reports success, so no outside program starts
        // during the test.
        plataforma::establecerAbridor([&abiertas](const QUrl& u) {
            abiertas << u;
            return true;
        });
        const QString png = entorno_->crearFoto("plato.png", 40, 30, Qt::red);
        const QString jpg = entorno_->crearFoto("plato.jpg", 40, 30, Qt::red);
        // The copy holds real JPEG bytes under another ending, so its refusal shows that the file
        // name decides and not the content. The PNG is a real picture as well, yet it is not
        // opened either.
        QVERIFY(QFile::copy(jpg, entorno_->ruta("plato.sh")));
        Guion fotos;
        fotos.aceptarMensajesSinGuion(true);
        for (const QString& r : {png, entorno_->ruta("plato.sh"), jpg}) {
            e->escribir("Ruta", r);
            e->foto()->Mostrar_imagen_Click();
        }
        QCOMPARE(abiertas, QList<QUrl>{QUrl::fromLocalFile(jpg)});
        plataforma::establecerAbridor({});
        // Backspace still works at a length limit.
        auto* peso = qobject_cast<QLineEdit*>(e->campo("Peso"));
        // Ten characters are set with the cursor after the last one. The real key event passes
        // through the field's key handling and must leave nine.
        peso->setText("1234567890");
        peso->setCursorPosition(10);
        QTest::keyClick(peso, Qt::Key_Backspace);
        QCOMPARE(peso->text(), QString("123456789"));
    }

    // ---- Costs ---------------------------------------------------------------------------------

    void costes_y_precio_deseado() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        for (const char* p : {"P1", "P2", "P3"})
            QCOMPARE(e->composicion().fila(filaDe(e, p)).texto(fichas::kColCoste), QString("0,44 €"));
        // The sheet's cost is the sum of line costs already rounded to cents. Each line is 0,444 ×
        // 1,00 = 0,44 and 3 × 0,44 = 1,32, while the unrounded sum 1,332 would show 1,33. The
        // percentage builds on that figure: 1,32 / 1,10 = 120 %.
        QCOMPARE(e->texto("Costo_ficha"), QString("1,32"));
        QCOMPARE(e->texto("Porcentaje_MP"), QString("120,00"));
        auto* raciones = qobject_cast<QLineEdit*>(e->campo("num_raciones"));
        raciones->setText("4");
        // setText() does not raise editingFinished, so it is raised by hand to start the
        // recalculation. With 4 portions the unit cost is 1,32 / 4 = 0,33 and the percentage 0,33
        // / 1,10 = 30 %.
        emit raciones->editingFinished();
        QCOMPARE(e->texto("Costo_unitario"), QString("0,33"));
        QCOMPARE(e->texto("Porcentaje_MP"), QString("30,00"));
        auto* pvp = qobject_cast<QLineEdit*>(e->campo("precioventa"));
        pvp->clear();
        QTest::keyClicks(pvp, "x");
        pvp->clear();
        // Qt raises textEdited for a user's edits but not for clear(), so it is raised here. With
        // no price there is nothing to divide by, and the percentage shows "-".
        emit pvp->textEdited(QString());
        QCOMPARE(e->texto("Porcentaje_MP"), QString("-"));

        // The what-if pair at 4,00 a portion.
        e->escribir("Costo_unitario", "4,00");
        auto* pj = qobject_cast<QLineEdit*>(e->campo("Porcentaje_jugar"));
        auto* pvj = qobject_cast<QLineEdit*>(e->campo("PVP_jugar"));
        pj->clear();
        // Typed as keys so that the other field follows: a cost of 4,00 that is to be 20 % of the
        // price gives 4 / 0,20 = 20,00. The reverse below is 4 / 12,50 = 32 %, and a price of 0
        // leaves the percentage empty rather than dividing by it.
        QTest::keyClicks(pj, "20");
        QCOMPARE(e->texto("PVP_jugar"), QString("20,00"));
        pvj->clear();
        QTest::keyClicks(pvj, "12,50");
        QCOMPARE(e->texto("Porcentaje_jugar"), QString("32,00"));
        pvj->clear();
        QTest::keyClicks(pvj, "0");
        QCOMPARE(e->texto("Porcentaje_jugar"), QString());
    }

    void escalado_y_celdas() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        fichas::VistaComposicion* v = e->Productos();
        const int p1 = filaDe(e, "P1") + 1;  // the grid's row 0 is its caption row
        // Commits a quantity as a user would and returns what the grid then shows. The click comes
        // first because it places the cell editor on the quantity of P1; the text is only taken
        // over by the last call.
        auto confirmar = [&](const QString& texto) {
            v->clicCelda(p1, fichas::kColCantidad);
            v->Txt_Cambiar()->setText(texto);
            v->Cambiar_valor_de_la_celda();
            return v->item(p1, fichas::kColCantidad)->text();
        };
        // The cell is rewritten from the number, not from the typed text, so a trailing zero is
        // dropped. Blanks count as 0.
        QCOMPARE(confirmar("3,10"), QString("3,1"));
        QCOMPARE(confirmar("   "), QString("0"));
        QCOMPARE(confirmar("2"), QString("2"));
        {
            // A quantity that is no number: the cell keeps its value and the window says why.
            Guion aviso;
            aviso.responder("mensaje", Boton::Aceptar);
            // A negative amount is refused like any text that is no number. The 2 expected here
            // was left by the commit just before, and the scaling below starts from it too.
            QCOMPARE(confirmar("-3"), QString("2"));
            QCOMPARE(aviso.mensajes().size(), 1);
            QCOMPARE(aviso.mensajes()[0].texto,
                     QString("La cantidad '-3' no es un número válido; el ingrediente conserva la cantidad que tenía."));
        }
        // 5 portions made 8: the scaled quantity follows; 6 made 1 keeps 15 digits.
        auto escalar = [&](const char* raciones, const char* elaborar) {
            // Neither setText() raises the signal its field listens to, so each is followed by its
            // own: editingFinished for the sheet's portions, textEdited for the portions to make.
            auto* r = qobject_cast<QLineEdit*>(e->campo("num_raciones"));
            r->setText(raciones);
            emit r->editingFinished();
            auto* el = qobject_cast<QLineEdit*>(e->campo("Raciones_a_elaborar"));
            el->setText(elaborar);
            emit el->textEdited(elaborar);
            return v->item(p1, fichas::kColCantidadEsc)->text();
        };
        // Scaled quantity = quantity × portions to make / portions of the sheet: 2 × 8 / 5 = 3,2.
        // After the quantity becomes 1, the next one is 1 × 1 / 6, which does not end and is cut
        // at 15 significant digits.
        QCOMPARE(escalar("5", "8"), QString("3,2"));
        confirmar("1");
        QCOMPARE(escalar("6", "1"), QString("0,166666666666667"));
        QCOMPARE(e->composicion().fila(filaDe(e, "P1")).texto(fichas::kColCantidadEsc), QString("0,166666666666667"));

        // "Guardar" with the cell editor open stores the value typed first.
        v->clicCelda(p1, fichas::kColCantidad);
        v->Txt_Cambiar()->setText("1,5");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT cantidad FROM RELACIONALFICHASPRODUCTOS WHERE IDFICHA = 9 AND idproducto = 51").toDouble(),
                 1.5);
        // Columns 5 and 9 follow the load.
        QCOMPARE(v->item(p1, fichas::kColCantidadEsc)->text(), QString("1,5"));
        // Just before saving the sheet was scaled from 6 portions to 1, which would turn 1,5 into
        // 0,25. Showing the full 1,5 means the factor is 1 again after the save, and the cost is
        // 1,5 × 1,00.
        QCOMPARE(v->item(p1, fichas::kColCosteEsc)->text(), QString("1,50 €"));
    }

    // ---- The add-product wizard --------------------------------------------------------------

    void asistente_producto() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        e->Anadir_producto_Click();
        // value(0) gives an empty entry when no message was shown, so a missing message fails as a
        // plain comparison instead of reading outside the list.
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("Selecciona de la lista para qué quieres el producto o introduce un nuevo 'para'."));
        QCOMPARE(g.mensajes().value(0).titulo, QString("Añadir producto a la Ficha de Producción"));

        e->combo("Paras")->setEditText("salsa de piñones");
        // The para is now given and the portions are blank, so the second check of the wizard is
        // reached. Messages add up over the life of one Guion, hence index 1 for this one.
        e->escribir("num_raciones", "");
        g.responder("mensaje", Boton::Aceptar);
        e->Anadir_producto_Click();
        QCOMPARE(g.mensajes().value(1).texto,
                 QString("Debe indicar el número de raciones que saldrán de la Ficha de Producción."));

        e->escribir("num_raciones", "1");
        // The wizard loops over product, amount and "another one?". The third product, "ajo",
        // matches AJO whatever its case, so no amount is asked for it and the notice ends the
        // loop.
        g.responderTexto("Preguntar_ListBox", "CEBOLLA")
            .responderTexto("Preguntar_Importe", "2")
            .responder("mensaje", Boton::Si)
            .responderTexto("Preguntar_ListBox", "AJO")
            .responderTexto("Preguntar_Importe", "1")
            .responder("mensaje", Boton::Si)
            .responderTexto("Preguntar_ListBox", "ajo")
            .responder("mensaje", Boton::Aceptar);
        e->Anadir_producto_Click();
        QCOMPARE(g.pendientes(), 0);
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m[2].texto, QString("¿Desea añadir otro producto a la Ficha de Producción de Banquetes dentro del para "
                                     "'salsa de piñones'?"));
        QCOMPARE(m[2].titulo, QString("Añadir producto a la Ficha de Producción de Banquetes"));
        QCOMPARE(m.last().texto, QString("El producto seleccionado (AJO) ya se encuentra en la Ficha de Producción dentro "
                                         "de 'SALSA DE PIÑONES'."));
        QCOMPARE(nombres(e), QStringList({"#GUISO", "P1", "P2", "P3", "#SALSA DE PIÑONES", "CEBOLLA", "AJO"}));
        // Steps are kept as pairs of rows, the title and then its text, so the title of the last
        // pair is two rows from the end. It keeps the case typed by the user, while the
        // composition header is put in capitals.
        QCOMPARE(e->elaboraciones().fila(e->elaboraciones().numFilas() - 2).texto, QString("Para salsa de piñones"));

        // The para typed again, with blanks and in other case, keeps its one header.
        e->combo("Paras")->setEditText(" Salsa de piñones");
        // P1 is already under GUISO, but repeats are looked for within one para only, so it is
        // accepted here.
        g.responderTexto("Preguntar_ListBox", "P1").responderTexto("Preguntar_Importe", "1").responder("mensaje", Boton::No);
        e->Anadir_producto_Click();
        int cabeceras = 0;
        for (const auto& f : e->composicion().filas())
            if (f.cabecera && !f.quitada && f.texto(fichas::kColNombre) == "SALSA DE PIÑONES") ++cabeceras;
        QCOMPARE(cabeceras, 1);
        // Two pairs, for GUISO and for the new para: typing the para again added no third one.
        QCOMPARE(e->elaboraciones().numFilas(), 4);

        // Without the products add right neither the wizard nor the replace creates one.
        acceso::Permisos_A[acceso::kProductos] = false;
        // An empty answer from the product list leads to creating a product, and that is the point
        // where the missing right is reported.
        g.responderTexto("Preguntar_ListBox", "").responder("mensaje", Boton::Aceptar);
        e->Anadir_producto_Click();
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para crear nuevos productos."));
        g.responderTexto("Preguntar_ListBox", "").responder("mensaje", Boton::Aceptar);
        e->cambiar_producto(filaDe(e, "P1"));
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para crear nuevos productos."));
        QCOMPARE(g.pendientes(), 0);
    }

    // ---- Steps and para names ------------------------------------------------------------------

    void pasos_y_nombres_de_para() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        // The tick is set in the model directly, so the grid and then the buttons must be
        // refreshed before the remove command is used. Row 1 is the text of the only pair.
        e->elaboraciones().alternarMarca(1);
        e->Elaboraciones()->mostrar();
        e->Activar_y_desactivar_botones_elaboraciones();
        Guion g;
        g.responder("mensaje", Boton::No);
        e->Quitar_elaboraciones_Click();
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("¿Está seguro de que desea quitar de la Ficha de Producción de Banquetes las Elaboraciones "
                         "seleccionadas?\r\n\r\n[Los cambios no se harán efectivos hasta que no guarde la Ficha]"));
        QCOMPARE(g.mensajes().value(0).titulo, QString("Quitar Elaboraciones de la Ficha"));
        QCOMPARE(e->elaboraciones().numFilas(), 2);

        e->Anadir_para("postre");
        // The new name is compared without its outer blanks and without regard to case, so " guiso
        // " clashes with GUISO. After the notice the name is asked for again, and only the cancel
        // ends the loop.
        g.responderTexto("Preguntar_Texto", " guiso ").responder("mensaje", Boton::Aceptar).cancelar("Preguntar_Texto");
        e->fichas_modificar_nombre_para(filaDe(e, "POSTRE"));
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe ese mismo 'Para' en la Ficha de Producción."));
        g.responderTexto("Preguntar_Texto", "para guiso").responder("mensaje", Boton::Aceptar).cancelar("Preguntar_Texto");
        e->Elaboraciones()->dobleClicCelda(2, 2);
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe ese mismo 'Para' en las Elaboraciones."));
        QCOMPARE(g.pendientes(), 0);
    }

    // ---- Base recipe -------------------------------------------------------------------------

    void receta_base() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        e->escribir("num_raciones", "12");
        e->escribir("Raciones_a_elaborar", "12");
        e->Anadir_para("fondo");  // a para of the recipe's name is already on screen
        e->combo("Paras")->setEditText("fondo");
        {
            Guion a;
            // FONDO gets a line P2 of its own before the recipe arrives, so the recipe's P1 has to
            // end up under the renamed para and not be mixed with it.
            a.responderTexto("Preguntar_ListBox", "P2").responderTexto("Preguntar_Importe", "1").responder("mensaje", Boton::No);
            e->Anadir_producto_Click();
        }
        Peticion pedida;
        Guion g;
        // Answers are taken in the order of the dialogue: the first prompt left empty, the recipe,
        // two tries at a name for the composition para and one for the step title.
        g.responderTexto("Preguntar_item", "")
            .responderTexto("Preguntar_ListBox_RS", "FONDO BLANCO")
            .responderCon("Preguntar_Texto",
                          [&pedida](const Peticion& p) {
                              // Copied because the checks on title, text and default value run
                              // after the click has returned. Only the first of the three name
                              // prompts is kept.
                              pedida = p;
                              return Respuesta::texto_("fondo");  // still taken: asked again
                          })
            .responderTexto("Preguntar_Texto", "fondo de la receta")
            .responderTexto("Preguntar_Texto", "Para fondo de la receta");  // the step "Para FONDO" clashes too
        e->Anadir_receta_base_Click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(pedida.titulo, QString("Añadir receta base a la Ficha de Producción"));
        QCOMPARE(pedida.texto, QString("Ya existe el para 'FONDO' en la composición de la Ficha de Producción; introduzca "
                                       "un nuevo nombre para el 'Para' de la Receta Base:"));
        QCOMPARE(pedida.datos.value("Default").toString(), QString("FONDO"));
        // The line after the header. If the header is missing, indexOf() gives -1 and the sum is
        // 0, which the next check rejects. Using it as a model row is valid because nothing has
        // been removed from this sheet.
        const int linea = nombres(e).indexOf("#FONDO DE LA RECETA") + 1;
        QVERIFY(linea > 0);
        QCOMPARE(e->composicion().fila(linea).texto(fichas::kColNombre), QString("P1"));
        // The recipe's quantity is brought to the sheet's portions: 0,25 × 12 / 4 = 0,75, written
        // with three decimals.
        QCOMPARE(e->composicion().fila(linea).texto(fichas::kColCantidad), QString("0,750"));
        // Made for the sheet's own portions, column 5 shows column 4 as it is written.
        QCOMPARE(e->composicion().fila(linea).texto(fichas::kColCantidadEsc), QString("0,750"));
        QCOMPARE(e->composicion().fila(linea).texto(fichas::kColPara), QString("fondo de la receta"));
        QCOMPARE(e->elaboraciones().fila(e->elaboraciones().numFilas() - 2).texto, QString("Para fondo de la receta"));
        QCOMPARE(e->elaboraciones().fila(e->elaboraciones().numFilas() - 1).texto, QString("Blanquear"));
        // Only the recipe's own materials: never the banquet material of sheet 8.
        QCOMPARE(e->materiales(), (QList<fichas::MaterialElegido>{{5, "PR"}}));
        QVERIFY(w->Registro_modificado());

        // A recipe without portions is refused.
        ejecutar("UPDATE FICHASPRODUCCION SET NUMRACIONES = NULL WHERE IDFICHA = 8");
        // The portions divide the quantities when a recipe is copied, so a null there must stop
        // the copy before it adds a line. The names are noted first to show that the composition
        // did not change.
        const QStringList antes = nombres(e);
        g.responderTexto("Preguntar_item", "")
            .responderTexto("Preguntar_ListBox_RS", "FONDO BLANCO")
            .responder("mensaje", Boton::Aceptar);
        e->Anadir_receta_base_Click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.mensajes().last().texto.contains("no tiene indicado su número de raciones"));
        QCOMPARE(nombres(e), antes);

        // The recipe list holds base recipes only.
        QString consulta;
        // The handler takes the SQL of the list from the request and cancels. Running that SQL on
        // the case's database below shows what a user would be offered: FONDO BLANCO has RB 1,
        // SOPA DE PRODUCCIÓN has RB 0.
        g.responderTexto("Preguntar_item", "").responderCon("Preguntar_ListBox_RS", [&consulta](const Peticion& p) {
            consulta = p.datos.value("Tabla_RS").toString();
            return Respuesta::cancelar();
        });
        e->Anadir_receta_base_Click();
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta(consulta);
        QStringList recetas;
        while (q.next()) recetas << q.value("NOMBREFICHA").toString();
        QVERIFY(recetas.contains("FONDO BLANCO"));
        QVERIFY(!recetas.contains("SOPA DE PRODUCCIÓN"));
    }

    void receta_base_cancelada_en_elaboraciones() {
        // Only the step title is changed, before the window loads it; the composition para stays
        // GUISO. The recipe's para FONDO therefore goes in without a question, and the clash
        // appears later, at the steps. Cancelling there stops the copy before the materials.
        ejecutar("UPDATE fichaselaboraciones SET \"ParaElaboración\" = 'Para FONDO' WHERE IDFICHA = 9");
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        e->escribir("num_raciones", "4");
        Guion g;
        g.responderTexto("Preguntar_item", "")
            .responderTexto("Preguntar_ListBox_RS", "FONDO BLANCO")
            .cancelar("Preguntar_Texto");
        e->Anadir_receta_base_Click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.pedidas().last().texto.contains("en las elaboraciones de la Ficha de Producción"));
        // The lines copied stay and count as a change; the materials are not copied.
        QVERIFY(nombres(e).contains("#FONDO"));
        QVERIFY(w->Registro_modificado());
        QVERIFY(e->materiales().isEmpty());
    }

    // ---- Para ordering ----------------------------------------------------------------------

    void ordenar_paras() {
        auto w = abrir();
        fichas::EditorFicha* e = w->editor();
        // A second para is needed for an order to exist. The wizard creates POSTRE with one
        // product in it, as yet unsaved.
        e->combo("Paras")->setEditText("POSTRE");
        {
            Guion a;
            a.responderTexto("Preguntar_ListBox", "AJO").responderTexto("Preguntar_Importe", "1").responder("mensaje", Boton::No);
            e->Anadir_producto_Click();
        }
        Peticion pedida;
        Guion g;
        g.responderCon(fichas::kPeticionOrdenarParas, ordenar({1, 0}, &pedida));
        w->Ordenar_paras_Click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(pedida.datos.value("nombre").toString(), QString("Ordenar_paras_fichas_banquetes"));
        QCOMPARE(pedida.lista, QStringList({"GUISO", "POSTRE"}));
        QCOMPARE(nombres(e), QStringList({"#POSTRE", "AJO", "#GUISO", "P1", "P2", "P3"}));
        // The silent save stored the sheet first, keeping its lines.
        QCOMPARE(valor("SELECT count(*) FROM RELACIONALFICHASPRODUCTOS WHERE IDFICHA = 9").toInt(), 4);
        // FICHASPRODUCTO belongs to the production sheets, one of which also has key 9. A banquet
        // sheet saved there by mistake would leave its lines under that sheet.
        QCOMPARE(valor("SELECT count(*) FROM FICHASPRODUCTO WHERE IDFICHA = 9").toInt(), 0);

        // Without the modify right the save is refused: the edits on screen stay.
        acceso::Permisos_M.fill(false);
        e->escribir("Peso", "300 g");
        e->composicion().alternarMarca(filaDe(e, "AJO"));
        e->Productos()->mostrar();
        e->Activar_y_desactivar_botones();
        QVERIFY(e->boton("Subir_producto")->isEnabled());
        g.aceptarMensajesSinGuion(true);
        // The screen now shows POSTRE before GUISO, so the same {1, 0} brings GUISO back to the
        // top.
        g.responderCon(fichas::kPeticionOrdenarParas, ordenar({1, 0}, nullptr));
        w->Ordenar_paras_Click();
        QCOMPARE(e->texto("Peso"), QString("300 g"));
        QCOMPARE(nombres(e), QStringList({"#GUISO", "P1", "P2", "P3", "#POSTRE", "AJO"}));
        // Ticks and button states go with the rows.
        QVERIFY(e->composicion().fila(filaDe(e, "AJO")).marcada);
        QVERIFY(e->boton("Subir_producto")->isEnabled());
        // The stored weight is still the old one while the screen shows the new one, so the paras
        // were reordered without a save.
        QCOMPARE(valor("SELECT PESO FROM FICHASDEPRODUCCION WHERE IDFICHA = 9").toString(), QString("250 g"));

        // Two step paras of one name stay apart.
        e->Solapas()->setCurrentIndex(1);
        e->elaboraciones().anadirPar("Para GUISO");
        e->Elaboraciones()->mostrar();
        g.responderCon(fichas::kPeticionOrdenarParas, ordenar({2, 0, 1}, &pedida));
        w->Ordenar_paras_Click();
        QCOMPARE(pedida.lista, QStringList({"Para GUISO", "Para POSTRE", "Para GUISO"}));
        // The paras are told apart by position. {2, 0, 1} puts the new, empty "Para GUISO" pair in
        // rows 0 and 1, the old one with its text in rows 2 and 3, and POSTRE last. Matching by
        // name would confuse the two.
        QCOMPARE(e->elaboraciones().fila(1).texto, QString());
        QCOMPARE(e->elaboraciones().fila(3).texto, QString("Guisar despacio"));
    }

    void dialogo_ordenar() {
        // The last argument becomes the object name, the same text that the ordering request
        // carries as "nombre".
        fichas::DialogoOrdenarParas d("Ordenar composición de la ficha", "¿Orden?", {"A", "B"}, nullptr,
                                      banquetes::kOrdenarParasBanquetes);
        QCOMPARE(d.objectName(), QString("Ordenar_paras_fichas_banquetes"));
    }

    // ---- Screenshots -----------------------------------------------------------------------------

    // With RESTAURANTE_CAPTURAS naming a folder: the composition tab with "Escandallo" ticked,
    // the materials tab and the para-ordering dialog, as pictures for a look by eye.
    void capturas() {
        const QString carpeta = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
        // QSKIP returns from the case at once, so an ordinary run without the variable draws
        // nothing and writes no file.
        if (carpeta.isEmpty()) QSKIP("RESTAURANTE_CAPTURAS no indicada");
        auto w = abrir();
        w->resize(1240, 800);
        w->show();
        fichas::EditorFicha* e = w->editor();
        e->combo("Envasado")->setCurrentIndex(e->combo("Envasado")->findText("Sí"));
        // Choosing "Sí" has just moved the editor to the packing tab, so the composition tab is
        // brought back before the first picture.
        e->Solapas()->setCurrentIndex(0);
        e->Columnas_visibles()->item(6)->setCheckState(Qt::Checked);
        QTest::qWait(200);
        // save() does not create folders: the one named by the variable must exist or this check
        // fails. The waits let the event loop lay out and paint before each grab.
        QVERIFY(w->grab().save(carpeta + "/banquete_composicion.png"));
        e->Solapas()->setCurrentIndex(2);
        QTest::qWait(100);
        QVERIFY(w->grab().save(carpeta + "/banquete_materiales.png"));
        e->Solapas()->setCurrentIndex(3);
        QTest::qWait(100);
        QVERIFY(w->grab().save(carpeta + "/banquete_missenplace.png"));
        e->Solapas()->setCurrentIndex(4);
        QTest::qWait(100);
        QVERIFY(w->grab().save(carpeta + "/banquete_vacio.png"));
        e->escribir("Ruta", entorno_->crearFoto("plato.jpg", 320, 240, Qt::darkGreen));
        e->Solapas()->setCurrentIndex(5);
        QTest::qWait(100);
        QVERIFY(w->grab().save(carpeta + "/banquete_acabado.png"));
        fichas::DialogoOrdenarParas d("Ordenar composición de la ficha",
                                      "Indique el orden que quiere dar a los distintos 'Paras' que hay en la "
                                      "composición de la Ficha de Producción:",
                                      {"GUISO", "SALSA DE PIÑONES", "GUARNICIÓN"}, nullptr,
                                      banquetes::kOrdenarParasBanquetes);
        // show() and not exec(), so the case goes on and can grab the dialog while it is open.
        d.show();
        QTest::qWait(100);
        QVERIFY(d.grab().save(carpeta + "/ordenar_paras_banquetes.png"));
    }

    // ---- The main window's pop-up commands ---------------------------------------------------

    void menus_emergentes() {
        // The application first starts on a separate database of its own; after Main() the path is
        // turned to the case's copy, so the window opened below reads the sheet from kFicha.
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos("inicio.mdb"));
        // A fixed screen size keeps the start from depending on the monitor of the machine.
        // cleanup() takes it out again.
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        {
            Guion g;
            shell::Main();
        }
        shell::Ruta_base_datos = bd_;
        acceso::cerrarSesion();  // the administrator of the start, now on the test's own database
        // Must come before abrirVentana(), which asks for the window by its name.
        banquetes::registrarVentanaFichasBanquetes();
        shell::MDI* mdi = shell::MDI::existente();
        QVERIFY(mdi);
        // The "Banquetes" menu stays hidden.
        auto* w = qobject_cast<Fichas_de_Produccion_banquetes*>(mdi->abrirVentana("Fichas_de_Produccion_banquetes"));
        QVERIFY(w);
        // The timer's work is called directly, so the case need not wait for it to fire before
        // reading the fields.
        w->Timer1_Timer();
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(e->texto("nombre"), QString("ALBÓNDIGAS DE GALA"));
        QVERIFY(mdi->menuEmergente("opciones_fichas_banquetes"));
        QVERIFY(mdi->menuEmergente("opciones_fichas_banquetes_paras"));
        // The pop-up commands take no row: they work on the one noted when the menu was shown.
        // Each change of target below therefore calls this again before its command.
        e->mostrarMenuFila(filaDe(e, "P2"));
        QCOMPARE(e->filaMenu(), filaDe(e, "P2"));
        Guion g;
        g.responderTexto("Preguntar_ListBox", "CEBOLLA").responderTexto("Preguntar_Importe", "3");
        mdi->ejecutarComando("cambiar_producto_banquetes");
        // The new product takes the place of P2 instead of going to the end of the para.
        QCOMPARE(nombres(e), QStringList({"#GUISO", "P1", "CEBOLLA", "P3"}));
        e->mostrarMenuFila(0);
        g.responderTexto("Preguntar_Texto", "estofado");
        mdi->ejecutarComando("fichas_banquetes_modificar_nombre_para");
        QCOMPARE(nombres(e).first(), QString("#ESTOFADO"));
        // Renaming the para in the composition also renames its step, which keeps the word "Para"
        // in front.
        QCOMPARE(e->elaboraciones().fila(0).texto, QString("Para ESTOFADO"));
        // The product detail needs the access right of products.
        e->mostrarMenuFila(filaDe(e, "P1"));
        // The right is read from the menu entry of the products module: disabling that entry is
        // enough for the command to be refused.
        mdi->item("Menu_productos")->setEnabled(false);
        g.responder("mensaje", Boton::Aceptar);
        mdi->ejecutarComando("ver_detalle_producto_banquetes");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para acceder al módulo de Productos."));
        e->mostrarMenuFila(0);
        g.responder("mensaje", Boton::Si);
        mdi->ejecutarComando("fichas_banquetes_eliminar_para");
        // Deleting the para takes its product lines with it. Here it was the only one, so no
        // visible row is left.
        QVERIFY(nombres(e).isEmpty());
        QCOMPARE(g.pendientes(), 0);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc file has to be included at the
// end, after the class; without it the program would not link.
PRUEBA_MAIN(PruebaFichasBanquetes)
#include "prueba_fichas_banquetes.moc"
