/*
 * Checks the record side of the banquet sheet window by driving the real window against a real
 * database: a case opens it, types into its editor, presses its buttons or menus, and then
 * compares what the tables hold with what was expected. A Guion stands in for the user, giving the
 * scripted answers and keeping the messages and questions for later checks. initTestCase() builds
 * one database, init() gives each case its own copy, and the small helpers read that copy directly
 * rather than through the window. Sheet 9 exists both as a banquet sheet and as a production
 * sheet, so a query aimed at the wrong table set shows up as a wrong row or a wrong name. The
 * print cases put a collector in the window's static hooks, which outlive a case and so must be
 * given another function before the collected list goes out of scope.
 */
#include "abrir_ventana.h"
#include "../shell/apoyo_informes.h"
#include "sesion/perfil.h"
#include "banquets/fichas_banquetes.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "sheets/materiales_ficha.h"
#include "sheets/tablas_ficha.h"
#include "shell/globales.h"
#include "shell/informe.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QSqlQuery>
#include <memory>

using namespace plataforma;
using banquetes::Fichas_de_Produccion_banquetes;

namespace {

// Banquet sheet 9 "ALBÓNDIGAS DE GALA" (classification 100, 3 portions, PVP 4,00): SALSA with
// P1 and P2, one step, pase material 1 (Banquete 1). Production sheet 9 "SOPA DEL DÍA" with the
// same NUMFICHA 102, its own line, step, material (Banquete 0) and menu line. Classifications
// 800 (sheets 801 and 803) and 900 (sheet 900).
const QString kFichas =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(51, 'P1', 'kg', 2, 99051), (52, 'P2', 'kg', 1, 99052);"
    "INSERT INTO clasifichasdeproduccion (NUMCLASI, CLASIFICACION) VALUES (800, 'POSTRES'), (900, 'CÓCTELES');"
    "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, Zanet, RB) VALUES "
    "(9, 102, 100, 'ALBÓNDIGAS DE GALA', 3, 4, 1, 0), (21, 801, 800, 'TARTA', 4, 3, 1, 0), "
    "(22, 803, 800, 'FLAN', 4, 3, 1, 0), (23, 900, 900, 'MOJITO', 1, 5, 1, 0), (-1, 0, 0, '', 0, 0, 0, 0);"
    "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES "
    "(9, 51, 1, 'SALSA', 1), (9, 52, 2, 'SALSA', 1);"
    "INSERT INTO fichaselaboraciones (\"IdElaboración\", IDFICHA, \"ParaElaboración\", \"Elaboración\", Orden) VALUES "
    "(30, 9, 'Para SALSA', 'Ligar', 1);"
    "INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) VALUES (9, 1, 'PA', 1), "
    "(9, 2, 'PR', 0);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, idclasi_ficha, RB, Zanet) VALUES "
    "(9, 102, 'SOPA DEL DÍA', 2, 1000, 0, 1);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES (9, 52, 5, 'CALDO', 1);"
    "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, idficha, \"Paraelaboración\", \"Elaboración\", orden) VALUES "
    "(90, 9, 'Para CALDO', 'Cocer', 1);";

// Ticks the items named.
std::function<Respuesta(const Peticion&)> marcar(QStringList nombres) {
    // The names are captured by value, because the Guion runs this function long after marcar()
    // has returned. The answer is a list of positions in the offered list, not of names: with P1
    // and P2 on offer, marcar({"P1"}) answers 0. A name that is not on offer adds nothing.
    return [nombres](const Peticion& p) {
        Respuesta r;
        QVariantList v;
        for (int i = 0; i < p.lista.size(); ++i)
            if (nombres.contains(p.lista[i])) v << i;
        r.valor = v;
        return r;
    };
}

// The banquet window keeps no print function of its own: the print entry and the hooks are
// the sheet window's, which prints every kind of sheet on its table set.
static_assert(std::is_same_v<decltype(&Fichas_de_Produccion_banquetes::Imprimir),
                             bool (fichas::Fichas_de_Produccion::*)(const QString&)>);
// The assertion above works because the address of an inherited member function keeps the base
// class in its type; redeclaring Imprimir in the banquet class would change that type and stop the
// build. impresora is called without an object, so here the plain function signatures are
// compared.
static_assert(std::is_same_v<decltype(&Fichas_de_Produccion_banquetes::impresora),
                             decltype(&fichas::Fichas_de_Produccion::impresora)>);
// True as soon as one of these names can be used on W, since the alternatives are joined with ||.
// The assertion below negates it, so adding a single one of them to the banquet window, or to a
// base it inherits from, breaks the build.
template <class W>
concept ImprimePorSuCuenta = requires(W& w) { w.Imprimir_Ficha_actual(); } || requires(W& w) { w.Imprimir_fotos(); } ||
                             requires(W& w) { w.Imprimir_escandallo(); } ||
                             requires(W& w) { w.Imprimir_listado_Ficha_de_Produccion(); } ||
                             requires { &W::trabajoEscandallo; } || requires { &W::trabajoFichaTecnica; };
static_assert(!ImprimePorSuCuenta<Fichas_de_Produccion_banquetes>);

}  // namespace

// The banquet sheet window, record side: first load, keys, refusals, what a save writes, the
// production rows it never touches, transactions, save-as, delete, prints and labels.
class PruebaGuardadoBanquetes : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Stays alive for the whole of a case, beneath the Guion that most cases declare for
    // themselves. Answers and checks go through the local one.
    std::unique_ptr<Guion> sinPreguntas_;
    // Path of the running case's own copy; the helpers below read and write this database.
    QString bd_;
    // Kept as a member so that the environment that made the template lasts for the whole run,
    // because init() copies from plantilla_ before each case.
    std::unique_ptr<EntornoPrueba> base_;
    QString plantilla_;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }
    // Asks the database and not the window, so a check made with it sees what was really stored.
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        ConexionBD c(bd_);
        return c.valor(sql, v);
    }
    // First column of each row, in the order the query gives. Callers that compare with a fixed
    // list need an ORDER BY unless a single row is expected. A NULL comes out as an empty string.
    QStringList columna(const QString& sql) {
        ConexionBD c(bd_);
        QSqlQuery q = c.consulta(sql);
        QStringList r;
        while (q.next()) r << q.value(0).toString();
        return r;
    }
    // Every row of the tables a banquet save or delete may touch, as text.
    QStringList foto() {
        // Each row becomes "table:value|value|...", with the table name exactly as written in the
        // list, quotes included. produccion_intacta() relies on that form, picking rows by their
        // prefix and by their last value.
        QStringList r;
        for (const char* t : {"FICHASDEPRODUCCION", "RELACIONALFICHASPRODUCTOS", "fichaselaboraciones",
                              "\"Materiales Restaurante\"", "FICHASPRODUCCION", "FICHASPRODUCTO",
                              "FICHASPROELABORACIONES", "menus_fichas"}) {
            ConexionBD c(bd_);
            // Ordering by rowid gives two photos of unchanged tables the same sequence, so they
            // can be compared as whole lists.
            QSqlQuery q = c.consulta(QString("SELECT * FROM %1 ORDER BY rowid").arg(t));
            while (q.next()) {
                QStringList f;
                for (int i = 0; i < q.record().count(); ++i) f << q.value(i).toString();
                r << QString(t) + ":" + f.join("|");
            }
        }
        return r;
    }

    // Leaves the window on the first sheet, which with this data is ALBÓNDIGAS DE GALA, key 9.
    // Many cases count on that and never name the sheet they edit.
    std::unique_ptr<Fichas_de_Produccion_banquetes> abrir() {
        auto w = pruebas::abrirPropia<Fichas_de_Produccion_banquetes>();
        w->pulsarBoton("Primero");
        return w;
    }
    // Fills in the four fields a save demands: name, classification, portions and price. Nothing
    // is stored yet, so the caller can change the values or add lines before saving. The price
    // uses a decimal comma, as typed in the window.
    std::unique_ptr<Fichas_de_Produccion_banquetes> nueva(const QString& nombre, const QString& clasificacion) {
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        fichas::EditorFicha* e = w->editor();
        e->escribir("nombre", nombre);
        e->escribir("Clasificacion", clasificacion);
        e->escribir("num_raciones", "4");
        e->escribir("precioventa", "6,00");
        return w;
    }

private slots:
    // Qt Test calls this once, before the first case. The sheets are added to the template and not
    // to the copies, so they are inserted only once.
    void initTestCase() {
        base_ = std::make_unique<EntornoPrueba>();
        plantilla_ = base_->crearBaseDatosConDatos("plantilla.mdb");
        EntornoPrueba::ejecutarSql(plantilla_, kFichas);
    }
    void init() {
        // Each case starts from a copy of one database made once.
        entorno_ = std::make_unique<EntornoPrueba>();
        // The copy has to exist before the session is prepared with its path. If the path is empty
        // the check fails inside init(), and Qt Test then skips the case instead of running it
        // without a database.
        bd_ = entorno_->copiarBaseDatos(plantilla_);
        QVERIFY(!bd_.isEmpty());
        prepararSesionPrueba(bd_);
        // These two names are the ones impresiones_del_juego_de_tablas() looks for in the printed
        // fields: the restaurant in field 9, the centre in field 10.
        shell::Nombre_del_centro = "Escuela de Cocina";
        shell::Nombre_restaurante = "Restaurante Arbola";
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // Runs after each case, so no Guion is left alive when init() replaces the environment for the
    // next one.
    void cleanup() { sinPreguntas_.reset(); }

    // ---- First load and browsing ------------------------------------------------------------

    void tabla_vacia_y_posicion() {
        {
            // Each window lives in its own block and is gone before the rows change, so the next
            // one counts afresh.
            auto w = abrir();
            w->pulsarBoton("Posterior");
            // The total is 5: keys 9, 21, 22 and 23 plus CANAPÉS DE SALMÓN, which comes with the
            // base data. The reserved row with key -1 is not counted.
            QCOMPARE(w->Caption(), QString("Fichas de Producción de banquetes - 2 / 5"));
            QCOMPARE(w->editor()->texto("nombre"), QString("CANAPÉS DE SALMÓN"));
        }
        // Two more sheets take the total from 5 to 7 while the second position stays the same.
        // Both belong to classification 900, so they do not push in before the second sheet.
        ejecutar("INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, RB) VALUES "
                 "(30, 901, 900, 'ZUMO', 0), (31, 902, 900, 'BATIDO', 0);");
        {
            auto w = abrir();
            w->pulsarBoton("Posterior");
            QCOMPARE(w->Caption(), QString("Fichas de Producción de banquetes - 2 / 7"));
        }
        // The reserved row stays in the table, so this also checks that a table holding only that
        // row is treated as empty.
        ejecutar("DELETE FROM FICHASDEPRODUCCION WHERE IDFICHA <> -1");
        // Built by hand instead of with abrir(), so that the Guion is in place before the first
        // load; Timer1_Timer() is then called directly to run that load and raise the message.
        auto w = std::make_unique<Fichas_de_Produccion_banquetes>();
        // The unique_ptr owns the window; if closing it deleted it too, it would be destroyed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->Timer1_Timer();
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("No hay ninguna Ficha de producción dada de alta; se comenzará a crear una nueva."));
        QCOMPARE(w->Caption(), QString("Fichas de Producción de banquetes - Nueva ficha de producción de banquetes"));
        QVERIFY(w->esNuevo());
    }

    // ---- Keys -----------------------------------------------------------------------------------

    void claves() {
        // Makes 41 the highest key in the table, so the next sheet stored must get 42.
        ejecutar("INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, RB) VALUES "
                 "(41, 150, 100, 'BROCHETA', 0)");
        auto w = nueva("TARTA DE QUESO", "POSTRES");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(w->guardarConPermiso());
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(valor("SELECT IDFICHA FROM FICHASDEPRODUCCION WHERE NOMBREFICHA = 'TARTA DE QUESO'").toInt(), 42);
        // The number comes from the classification's own block: POSTRES starts at 800 and holds
        // 801 and 803, so the new sheet gets 804. The gap at 802 is not filled.
        QCOMPARE(valor("SELECT NUMFICHA FROM FICHASDEPRODUCCION WHERE IDFICHA = 42").toInt(), 804);
        QCOMPARE(w->Id_ficha_actual(), 42);
        // A change of case only keeps the number.
        ejecutar("INSERT INTO clasifichasdeproduccion (NUMCLASI, CLASIFICACION) VALUES (1000, 'postres')");
        // A full block is refused: nothing written.
        ejecutar("INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, RB) VALUES "
                 "(50, 899, 800, 'ÚLTIMA', 0)");
        // The two classifications that read alike say their keys in the list.
        auto n = nueva("OTRA TARTA", "POSTRES (nº 800)");
        // Number 899 is now taken, and the next one, 900, is where CÓCTELES begins, so the block
        // has no number left to give. The photo is taken after the form is filled in, leaving the
        // save as the only thing between the two.
        const QStringList antes = foto();
        QVERIFY(!n->guardarConPermiso());
        QVERIFY(g.mensajes().last().texto.startsWith("La clasificación 'POSTRES' no admite más fichas de banquete"));
        QCOMPARE(foto(), antes);
    }

    // A banquet sheet deleted elsewhere and stored again with "Sí": the confirmation names what
    // was stored, a banquet sheet, with its new number.
    void guardar_borrada_en_otro_puesto() {
        auto w = abrir();  // ALBÓNDIGAS DE GALA, key 9
        w->editor()->escribir("Partida", "Fría");
        // The row disappears behind the open window, which still holds the sheet and an edit not
        // yet saved.
        ejecutar("DELETE FROM FICHASDEPRODUCCION WHERE IDFICHA = 9");
        Guion g;
        // The order matters: "Sí" answers the warning that the record was deleted elsewhere, and
        // "Aceptar" closes the confirmation that follows.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        QVERIFY(w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(0).texto, registro::kBorradoFuera);
        // The expected number is read from the window after the save, so the message and the
        // window must agree on it.
        QCOMPARE(g.mensajes().value(1).texto,
                 "Información guardada correctamente.\n\nSe ha guardado como una nueva Ficha de Producción de "
                 "Banquetes, con el número " +
                     QString::number(w->Num_ficha_actual()) + ".");
        // The freed key 9 is not used again; the sheet is stored as a new record.
        QVERIFY(w->Id_ficha_actual() != 9);
    }

    void clasificacion_en_otra_caja() {
        auto w = abrir();  // ALBÓNDIGAS DE GALA, APERITIVOS, number 102
        ejecutar("UPDATE clasifichasdeproduccion SET CLASIFICACION = 'Aperitivos' WHERE NUMCLASI = 100");
        // The list was filled when the window opened, before the UPDATE, so it must be loaded
        // again for the new spelling to be known.
        w->cargar_listas();
        w->editor()->escribir("Clasificacion", "Aperitivos");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(w->guardarConPermiso());
        // Only the case of the classification's name differs, so the sheet stays in its block and
        // keeps 102 instead of being given a new number.
        QCOMPARE(valor("SELECT NUMFICHA FROM FICHASDEPRODUCCION WHERE IDFICHA = 9").toInt(), 102);
    }

    // ---- Refusals ------------------------------------------------------------------------------

    void rechazos_data() {
        // Each row takes the valid first sheet and spoils a single field. The column names must
        // match the variables fetched in rechazos().
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        // One text serves the three rows for missing fields, because the message lists the four
        // required fields whichever of them is blank.
        const QString obligatorios = "Los siguientes campos son obligatorios:\n\n   - Nombre de la Ficha de Producción\n   - "
                                     "Clasificación\n   - Precio de Venta (PVP)\n   - Número de raciones";
        const QString raciones =
            "Debe de poner el Número de raciones para el cual está escandallando la Ficha de Producción.";
        QTest::newRow("nombre en blanco") << "nombre" << "   " << obligatorios;
        QTest::newRow("sin pvp") << "precioventa" << "" << obligatorios;
        QTest::newRow("sin clasificación") << "Clasificacion" << " " << obligatorios;
        // The comma is read as a decimal mark, so "0,3" is refused for not being whole. A comma on
        // its own, in the next row, counts as no number and gets the message about missing
        // portions instead.
        QTest::newRow("raciones 0,3") << "num_raciones" << "0,3"
                                      << "'0,3' no es un número entero. Este campo sólo admite números enteros.";
        QTest::newRow("raciones coma") << "num_raciones" << "," << raciones;
        // A name no classification holds: the shared rule's message, true whoever deleted it.
        QTest::newRow("clasificación desconocida")
            << "Clasificacion" << "DESAPARECIDA"
            << registro::mensajeRegistroObligatorio("   - Clasificación: DESAPARECIDA", "de la ficha");
        // The stored name is in capitals, accents included; typing it in small letters must still
        // count as the same name.
        QTest::newRow("otro nombre") << "nombre" << "canapés de salmón" << "Ya existe otra Ficha de Producción con el mismo Nombre";
    }
    void rechazos() {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        auto w = abrir();
        w->editor()->escribir(campo, texto);
        // Taken after typing and before saving, so a difference afterwards can only come from the
        // refused save.
        const QStringList antes = foto();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(0).texto, mensaje);
        QCOMPARE(foto(), antes);
        // After a refusal the edit must still count as unsaved, so that it is not lost unnoticed.
        // The classification rows are exempt from this check.
        QVERIFY(w->Registro_modificado() || campo == "Clasificacion");
    }

    // ---- What a save writes ------------------------------------------------------------------

    void lo_que_se_guarda() {
        auto w = nueva("BUÑUELOS", "POSTRES");
        fichas::EditorFicha* e = w->editor();
        // Replaces the 4 portions that nueva() typed.
        e->escribir("num_raciones", "3");
        e->escribir("Enfriamiento", "No");
        e->escribir("Tipo_coccion", "Cocción directa");
        e->escribir("Peso", "80 g");
        e->escribir("Missemplace(2)", "Freír al momento");
        e->escribir("Nombre_ingles", "Fritters");
        const fichas::DatosProducto p1{true, 51, "P1", "kg", 2}, p2{true, 52, "P2", "kg", 1};
        // The heading is added before the lines that go under it. Each line is inserted at
        // numFilas(), which is asked again every time, so the lines are appended in this order.
        e->Anadir_para("salsa");
        e->composicion().Meter_producto_en_fila(p1, "P1", "1", "salsa", e->composicion().numFilas(), "€");
        e->composicion().Meter_producto_en_fila(p2, "P2", "1", "salsa", e->composicion().numFilas(), "€");
        e->Anadir_para("guarnición");
        e->composicion().Meter_producto_en_fila(p1, "P1", "2", "guarnición", e->composicion().numFilas(), "€");
        // The sheet is expected to end up with three steps once this one is added.
        e->elaboraciones().anadirPar("Emplatado");
        // Step keys run through the whole table and not per sheet, so the highest is read before
        // saving. If it were 30, the three new steps would get 31, 32 and 33.
        const int m = valor("SELECT max(\"IdElaboración\") FROM fichaselaboraciones").toInt();
        // A preparación material chosen from the catalogue.
        using P = fichas::PanelMateriales;
        QListWidget* cat = e->materialesPanel()->catalogo(P::Preparacion, P::Caldereria);
        // item(0) gives a null pointer on an empty list, so the count is checked before the tick.
        QVERIFY(cat->count() > 0);
        cat->item(0)->setCheckState(Qt::Checked);
        // Ticking only marks the material in the catalogue; this call passes the ticked ones to
        // the sheet.
        e->materialesPanel()->Pasar_Materiales(P::Preparacion);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(w->guardarConPermiso());
        const qint64 id = w->Id_ficha_actual();
        QCOMPARE(valor("SELECT NUMRACIONES FROM FICHASDEPRODUCCION WHERE IDFICHA = ?", {id}).toInt(), 3);
        // Cooling and cooking share one column of four letters. "No" with "Cocción directa" gives
        // NO + DI; further down, a blank with "Cocción indirecta" gives NA + IN. The editor must
        // turn the code back into the two texts.
        QCOMPARE(valor("SELECT prioridad FROM FICHASDEPRODUCCION WHERE IDFICHA = ?", {id}).toString(), QString("NODI"));
        // The third note, index 2 in the editor, goes to the column numbered 3.
        QCOMPARE(valor("SELECT MISEENPLACE3 FROM FICHASDEPRODUCCION WHERE IDFICHA = ?", {id}).toString(),
                 QString("Freír al momento"));
        QCOMPARE(valor("SELECT PESO FROM FICHASDEPRODUCCION WHERE IDFICHA = ?", {id}).toString(), QString("80 g"));
        QCOMPARE(e->texto("Enfriamiento"), QString("No"));
        QCOMPARE(e->texto("Tipo_coccion"), QString("Cocción directa"));
        QCOMPARE(e->texto("Nombre_ingles"), QString());  // never stored
        // The headings typed in small letters are stored in capitals, and lines under the same
        // heading share its position: both SALSA lines have 1 and the GUARNICIÓN line has 2.
        QCOMPARE(columna(QString("SELECT para || ' ' || Orden FROM RELACIONALFICHASPRODUCTOS WHERE IDFICHA = %1 "
                                 "ORDER BY Id_fichasproducto").arg(id)),
                 QStringList({"SALSA 1", "SALSA 1", "GUARNICIÓN 2"}));
        QCOMPARE(columna(QString("SELECT \"IdElaboración\" FROM fichaselaboraciones WHERE IDFICHA = %1 ORDER BY Orden")
                             .arg(id)),
                 QStringList({QString::number(m + 1), QString::number(m + 2), QString::number(m + 3)}));
        // "PR1" is the preparation code PR joined to Banquete 1. The flag is what tells banquet
        // materials from production ones, as both live in this table.
        QCOMPARE(columna(QString("SELECT Para || Banquete FROM \"Materiales Restaurante\" WHERE Idficha = %1").arg(id)),
                 QStringList({"PR1"}));

        // Nothing chosen and indirect cooking.
        e->escribir("Enfriamiento", " ");
        e->escribir("Tipo_coccion", "Cocción indirecta");
        // Marks the sheet as changed by hand, so the second save does not depend on the editor
        // having done it. It updates the record already stored, hence the same id in the query.
        w->establecerModificado(true);
        QVERIFY(w->guardarConPermiso());
        QCOMPARE(valor("SELECT prioridad FROM FICHASDEPRODUCCION WHERE IDFICHA = ?", {id}).toString(), QString("NAIN"));
        QCOMPARE(e->texto("Tipo_coccion"), QString("Cocción indirecta"));
    }

    // ---- The production rows are never touched -------------------------------------------------

    void produccion_intacta() {
        // Puts production sheet 9 on a menu. The banquet sheet has the same key, so a delete that
        // mistook one for the other would touch this line or object to it.
        ejecutar("INSERT INTO Menus (IdMenu, Nombre) VALUES (70, 'MENÚ');"
                 "INSERT INTO menus_fichas (idmenu, idficha) VALUES (70, 9);");
        // Picks the production rows out of the photo. Materials are told apart by the final "|0",
        // which works because Banquete is the last column of that table.
        const QStringList produccion = [this] {
            QStringList r;
            for (const QString& f : foto())
                if (f.startsWith("FICHASPRODUCCION:9") || f.startsWith("FICHASPRODUCTO:") ||
                    f.startsWith("FICHASPROELABORACIONES:") || f.startsWith("menus_fichas:") ||
                    (f.startsWith("\"Materiales Restaurante\":") && f.endsWith("|0")))
                    r << f;
            return r;
        }();
        // Keeps the rows of a later photo that are identical to the original ones. A production
        // row that was changed or deleted drops out, and the comparison with produccion fails.
        auto filtrar = [&](const QStringList& todas) {
            QStringList r;
            for (const QString& f : todas)
                if (produccion.contains(f)) r << f;
            return r;
        };
        auto w = abrir();
        w->editor()->escribir("Peso", "1 kg");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(w->guardarConPermiso());
        QCOMPARE(filtrar(foto()), produccion);
        // The delete asks only whether to delete, and takes the banquet rows along.
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        // No answer is left over, so the question was really asked. The next check wants it to be
        // the last message too: no further message follows, not even about the menu that uses
        // production sheet 9.
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().last().texto, QString("¿Está seguro de que desea eliminar este registro?"));
        QCOMPARE(valor("SELECT count(*) FROM FICHASDEPRODUCCION WHERE IDFICHA = 9").toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM RELACIONALFICHASPRODUCTOS WHERE IDFICHA = 9").toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM fichaselaboraciones WHERE IDFICHA = 9").toInt(), 0);
        // The filter on Banquete is needed because the production sheet's material, under the same
        // Idficha, must survive the delete.
        QCOMPARE(valor("SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = 9 AND Banquete = 1").toInt(), 0);
        QCOMPARE(filtrar(foto()), produccion);
    }

    // ---- Transactions --------------------------------------------------------------------------

    void fallo_forzado_data() {
        QTest::addColumn<QString>("operacion");
        QTest::newRow("guardar") << "guardar";
        QTest::newRow("guardar como") << "como";
        QTest::newRow("borrar") << "borrar";
    }
    void fallo_forzado() {
        QFETCH(QString, operacion);
        // The steps table depends on the sheet, so the failure comes in the middle of the
        // operation, when other rows may already have been written. ABORT undoes only the
        // statement that failed and leaves the transaction open, so the photo can match only if
        // the window rolls back the rest.
        ejecutar("CREATE TRIGGER falla_ins BEFORE INSERT ON fichaselaboraciones BEGIN SELECT RAISE(ABORT, 'forzado'); END;"
                 "CREATE TRIGGER falla_del BEFORE DELETE ON fichaselaboraciones BEGIN SELECT RAISE(ABORT, 'forzado'); END;");
        auto w = abrir();
        w->editor()->escribir("Peso", "2 kg");
        // Taken with the triggers in place and the edit typed but unsaved, so it shows the tables
        // exactly as the failed operation must leave them.
        const QStringList antes = foto();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        if (operacion == "guardar") {
            QVERIFY(!w->guardarConPermiso());
        } else if (operacion == "como") {
            g.responderTexto("Preguntar_Texto", "COPIA");
            w->Guardar_como();
        } else {
            g.responder("mensaje", Boton::Si);
            w->pulsarBoton("Borrar");
        }
        QCOMPARE(foto(), antes);
        // The user has to be told something, it must not be either of the success texts, and the
        // last message must not carry the information icon.
        QVERIFY(!g.mensajes().isEmpty());
        for (const Peticion& m : g.mensajes()) {
            QVERIFY(m.texto != "Información guardada correctamente.");
            QVERIFY(m.texto != "Ficha de Producción duplicada correctamente.");
        }
        QVERIFY(g.mensajes().last().icono != Icono::Informacion);
        // The failure must not cost the user the typed text, whichever operation was tried.
        QCOMPARE(w->editor()->texto("Peso"), QString("2 kg"));
    }

    void guardar_como() {
        auto w = abrir();
        Guion g;
        // The answer has spaces around it and small letters to show that the name is trimmed and
        // put in capitals, ñ included: it is stored as PIÑA DE GALA.
        g.responderTexto("Preguntar_Texto", " piña de gala ").responder("mensaje", Boton::Aceptar);
        w->Guardar_como();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().last().texto, QString("Ficha de Producción duplicada correctamente."));
        const qint64 id = valor("SELECT IDFICHA FROM FICHASDEPRODUCCION WHERE NOMBREFICHA = 'PIÑA DE GALA'").toLongLong();
        // 23 is the highest key among the sheets inserted for these cases, so a larger one proves
        // that a new record was made.
        QVERIFY(id > 23);
        QCOMPARE(w->Id_ficha_actual(), id);
        QCOMPARE(w->editor()->texto("nombre"), QString("PIÑA DE GALA"));
        // The copy takes the two SALSA lines and the one banquet material of sheet 9. The
        // production material stored under the same Idficha stays behind, hence the 0 for Banquete
        // 0.
        QCOMPARE(valor("SELECT count(*) FROM RELACIONALFICHASPRODUCTOS WHERE IDFICHA = ?", {id}).toInt(), 2);
        QCOMPARE(valor("SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 1", {id}).toInt(), 1);
        QCOMPARE(valor("SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 0", {id}).toInt(), 0);
    }

    // A catalogue delete says how many sheets use the material.
    void material_en_uso() {
        // Adds one use of material 7. The message below counts 2 sheets, the other use being in
        // the base data.
        ejecutar("INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) VALUES (21, 7, 'PA', 1)");
        auto w = abrir();
        using P = fichas::PanelMateriales;
        fichas::PanelMateriales* p = w->editor()->materialesPanel();
        QListWidget* l = p->catalogo(P::Pase, P::Cuchillos);
        // Confirms that the first entry is the material with Id 7 before it is ticked; otherwise
        // the checks below would be about some other one.
        QCOMPARE(l->item(0)->text(), QString("Plato hondo"));
        l->item(0)->setCheckState(Qt::Checked);
        Guion g;
        g.responder("mensaje", Boton::No);
        p->Eliminar_material(P::Pase);
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("¿Está seguro de que desea eliminar de forma permanente el material 'Plato hondo' (material de "
                         "Pase - Cuchillos) de la base de datos?\r\n\r\n[Actualmente lo emplean 2 fichas]"));
        // The answer was "No", so the material must still be in the catalogue.
        QCOMPARE(valor("SELECT count(*) FROM Material WHERE Id = 7").toInt(), 1);
    }

    // ---- Rights ----------------------------------------------------------------------------------

    void clasificaciones_sin_permiso() {
        // Permissions are withdrawn before the window is opened, so it works without them from its
        // first load.
        acceso::Permisos_M.fill(false);
        auto w = abrir();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Clasificaciones");
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("No tiene permiso para modificar Fichas de Producción de Banquetes y por lo tanto no puede "
                         "crear, modificar o eliminar las Clasificaciones de Fichas de Producción."));
        QCOMPARE(g.mensajes().value(0).titulo, QString("Menús desplegables"));
    }

    // ---- Prints --------------------------------------------------------------------------------

    void impresiones() {
        // The PDFs composed at the end need the report files, so these are copied first, then the
        // program folder is pointed at them and the designs are registered.
        apoyo::copiarInformes(entorno_->carpeta());
        establecerCarpetaPrograma(entorno_->carpeta());
        shell::registrarDisenos();
        QList<informes::TrabajoImpresion> trabajos;
        auto guardar = [&trabajos](const informes::TrabajoImpresion& t) -> QWidget* {
            trabajos << t;
            return nullptr;
        };
        // Both ways out, the printer and the report launcher, feed the same list, so jobs are
        // collected in the order the menus are pressed.
        Fichas_de_Produccion_banquetes::impresora() = guardar;
        Fichas_de_Produccion_banquetes::lanzadorInformes() = guardar;
        auto w = abrir();
        w->editor()->escribir("Raciones_a_elaborar", "6");
        // The portions to prepare have just been typed. With the sheet marked as unchanged, no
        // print has edits to ask about, and the script below has no answer for such a question.
        w->establecerModificado(false);
        Guion g;
        // Answers are used up in menu order. The chosen sheets take the ticks, "Ficha Técnica" and
        // "Vertical"; the classification print takes "POSTRES" and the next two; the listing takes
        // the following two; the blank sheet takes "Largo". The other entries ask nothing, so
        // moving a menu in the loop means moving its answers too.
        g.responderCon("Preguntar_item_check", marcar({"ALBÓNDIGAS DE GALA", "MOJITO"}))
            .responderTexto("Preguntar_ListBox", "Ficha Técnica")
            .responderTexto("Preguntar_ListBox", "Vertical")
            .responderTexto("Preguntar_ListBox", "POSTRES")
            .responderTexto("Preguntar_ListBox", "Ficha de Producción")
            .responderTexto("Preguntar_ListBox", "Horizontal")
            .responderTexto("Preguntar_ListBox", "Ficha de Producción")
            .responderTexto("Preguntar_ListBox", "Vertical")
            .responderTexto("Preguntar_ListBox", "Largo");
        for (const char* k : {"Imprimir_Ficha_de_Produccion", "Imprimir_varias_Ficha_de_Produccion",
                              "Imprimir_Ficha_de_Produccion_clasificacion", "Imprimir_listado_Ficha_de_Produccion",
                              "Imprimir_clasificacion_precio_coste", "Imprimir_Ficha_Tecnica", "Imprimir_ficha_blanco",
                              "Imprimir_escandallo", "Imprimir_fotos"})
            w->pulsarMenu(k);
        QCOMPARE(g.pendientes(), 0);
        // One job per menu entry, so trabajos[i] belongs to the entry at position i in the loop
        // above.
        QCOMPARE(trabajos.size(), 9);
        QCOMPARE(trabajos[0].seleccion, QString("{FICHASDEPRODUCCION.IDFICHA}=9"));
        // The two ticked names become their keys: ALBÓNDIGAS DE GALA is 9 and MOJITO is 23.
        QCOMPARE(trabajos[1].seleccion, QString("{FICHASDEPRODUCCION.IDFICHA}=9 Or {FICHASDEPRODUCCION.IDFICHA}=23"));
        QCOMPARE(trabajos[6].informe, QString("FichasSolvar_blanco_largo.rpt"));
        QCOMPARE(trabajos[8].titulo, QString("Fotos de las Fichas de Producción de banquetes"));
        const informes::TrabajoImpresion& esc = trabajos[7];
        QCOMPARE(esc.titulo, QString("Escandallo de Fichas de Producción de banquetes"));
        // 6 is the number of portions typed for preparation. The product subreport gets it too,
        // together with the 3 portions the sheet itself is written for; mixing up the two would
        // spoil any scaling between them.
        QCOMPARE(apoyo::valorNombrado(esc, "Nu_rac"), QString("6"));
        const auto* sub = esc.buscarSubinforme("Productos.rpt");
        QVERIFY(sub);
        QMap<QString, QString> sv;
        for (const informes::ValorNombrado& v : sub->valores) sv.insert(v.nombre, v.valor);
        QCOMPARE(sv.value("Num_rac_elab"), QString("6"));
        QCOMPARE(sv.value("Num_rac"), QString("3"));
        // So far only the jobs' data has been checked. Composing each one against the case's
        // database shows that its selection really brings the right sheets.
        for (int i = 0; i < trabajos.size(); ++i) {
            const informes::Documento d =
                apoyo::componerPdf(trabajos[i], bd_, entorno_->carpeta() + QString("/banquete%1.pdf").arg(i));
            // Positions 0, 5 and 7 are the prints of the current sheet alone: production sheet,
            // technical sheet and cost breakdown.
            if (i == 0 || i == 5 || i == 7) {
                // The banquet sheet, never the production sheet of the same number.
                QVERIFY2(d.contiene("ALBÓNDIGAS DE GALA"), qPrintable(QString::number(i)));
                QVERIFY2(!d.contiene("SOPA DEL DÍA"), qPrintable(QString::number(i)));
            }
            // Position 1 is the print of the ticked sheets, so TARTA, which was not ticked, must
            // be absent.
            if (i == 1) {
                QVERIFY(d.contiene("MOJITO"));
                QVERIFY(!d.contiene("TARTA"));
            }
            // Position 3 is the full listing.
            if (i == 3) {
                QVERIFY(d.contiene("FLAN"));
                QVERIFY(!d.contiene("SOPA DEL DÍA"));
            }
        }
        // An unsaved new sheet prints nothing of its own.
        trabajos.clear();
        w->pulsarBoton("Nuevo");
        for (const char* k : {"Imprimir_Ficha_de_Produccion", "Imprimir_Ficha_Tecnica", "Imprimir_escandallo",
                              "imprimir_etiquetas"})
            w->pulsarMenu(k);
        QVERIFY(trabajos.isEmpty());
        // The hooks are static and still hold a function that refers to the local list, so both
        // are pointed at the shell's own launchers before the case ends.
        Fichas_de_Produccion_banquetes::impresora() = [](const informes::TrabajoImpresion& t) {
            return shell::Lanzar_DSR(t, {.maximizar = true, .alFrente = true});
        };
        Fichas_de_Produccion_banquetes::lanzadorInformes() = [](const informes::TrabajoImpresion& t) {
            return shell::Lanzar_informe(t);
        };
    }

    // The multi-sheet prints on the banquet table set: the banquet captions, the banquet
    // classifications, selections over FICHASDEPRODUCCION, and the restaurant and centre also in
    // fields 9 and 10 of the landscape sheet of the chosen sheets and the listing (not of the
    // classification print).
    void impresiones_del_juego_de_tablas() {
        QList<informes::TrabajoImpresion> trabajos;
        // The current hook is kept and put back right after the menus, before any check. A failed
        // check returns from the case at once, and the hook would otherwise be left referring to a
        // list that no longer exists.
        const auto anterior = Fichas_de_Produccion_banquetes::impresora();
        Fichas_de_Produccion_banquetes::impresora() = [&trabajos](const informes::TrabajoImpresion& t) -> QWidget* {
            trabajos << t;
            return nullptr;
        };
        auto w = abrir();
        Guion g;
        QStringList ofrecidas;
        // Notes the names on offer and then lets marcar() give the answer, so one reply serves
        // both the choice and the later check of the list.
        g.responderCon("Preguntar_item_check",
                       [&ofrecidas](const Peticion& p) {
                           ofrecidas = p.lista;
                           return marcar({"MOJITO"})(p);
                       })
            .responderTexto("Preguntar_ListBox", "Ficha de Producción")
            .responderTexto("Preguntar_ListBox", "Horizontal")
            .responderTexto("Preguntar_ListBox", "Ficha de Producción")
            .responderTexto("Preguntar_ListBox", "Horizontal")
            .responderTexto("Preguntar_ListBox", "POSTRES")
            .responderTexto("Preguntar_ListBox", "Ficha de Producción")
            .responderTexto("Preguntar_ListBox", "Horizontal");
        for (const char* k : {"Imprimir_varias_Ficha_de_Produccion", "Imprimir_listado_Ficha_de_Produccion",
                              "Imprimir_Ficha_de_Produccion_clasificacion", "Imprimir_clasificacion_precio_coste"})
            w->pulsarMenu(k);
        Fichas_de_Produccion_banquetes::impresora() = anterior;
        QCOMPARE(g.pendientes(), 0);
        // The banquet sheets, never the production sheet of the same key nor the reserved row.
        QVERIFY(ofrecidas.contains("ALBÓNDIGAS DE GALA") && ofrecidas.contains("MOJITO"));
        QVERIFY(!ofrecidas.contains("SOPA DEL DÍA") && !ofrecidas.contains(""));
        QStringList titulos;
        // Titles in the order asked: three for the chosen sheets, two for the listing and three
        // for the classification. The cost price print adds none, as it asks nothing.
        for (const Peticion& p : g.pedidas()) titulos << p.titulo;
        QCOMPARE(titulos, QStringList({"Paso 1/3 - Imprimir varias Fichas de Producción de banquetes",
                                       "Paso 2/3 - Imprimir varias Fichas de Producción de banquetes",
                                       "Paso 3/3 - Imprimir varias Fichas de Producción de banquetes",
                                       "Paso 1/2 - Imprimir Fichas de Producción de banquetes",
                                       "Paso 2/2 - Imprimir Fichas de Producción de banquetes",
                                       "Paso 1/3 - Imprimir Fichas de Producción de banquetes",
                                       "Paso 2/3 - Imprimir Fichas de Producción de banquetes",
                                       "Paso 3/3 - Imprimir Fichas de Producción de banquetes"}));
        // Requests 0 to 2 belong to the chosen sheets and 3 and 4 to the listing, so 5 is the
        // first question of the classification print, the one that offers the classifications.
        QCOMPARE(g.pedidas()[5].tipo, QString("Preguntar_ListBox"));
        QVERIFY(g.pedidas()[5].lista.contains("POSTRES"));
        QCOMPARE(trabajos.size(), 4);
        QCOMPARE(trabajos[0].seleccion, QString("{FICHASDEPRODUCCION.IDFICHA}=23"));
        // The condition on IDFICHA leaves out the reserved row, whose key is -1. The
        // classification print below adds the block number of POSTRES, 800, in front of the same
        // conditions.
        QCOMPARE(trabajos[1].seleccion, QString("{FICHASDEPRODUCCION.IDFICHA}>0 And {FICHASDEPRODUCCION.RB} = False"));
        QCOMPARE(trabajos[2].seleccion, QString("({FICHASDEPRODUCCION.IDCLASI_FICHA} = 800) And "
                                                "{FICHASDEPRODUCCION.IDFICHA}>0 And {FICHASDEPRODUCCION.RB} = False"));
        // The first three jobs share the landscape design. Position 2 is the classification print,
        // where fields 9 and 10 are expected to be empty.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(trabajos[i].informe, QString("Dsr_Ficha_produccion_Horizontal"));
            QCOMPARE(trabajos[i].titulo, QString("Fichas de Producción de banquetes"));
            QCOMPARE(trabajos[i].buscarSubinforme("Productos.rpt")->formulas.value(3), QString("€"));
            QCOMPARE(trabajos[i].formulas.value(9), i < 2 ? QString("Restaurante Arbola") : QString());
            QCOMPARE(trabajos[i].formulas.value(10), i < 2 ? QString("Escuela de Cocina") : QString());
        }
        QCOMPARE(trabajos[3].informe, QString("Dsr_Ficha_produccion_clasif_Vertical"));
        QVERIFY(trabajos[3].seleccion.startsWith("{FICHASDEPRODUCCION.NUMFICHA}>=0"));
    }

    void etiquetas() {
        QList<informes::TrabajoImpresion> trabajos;
        Fichas_de_Produccion_banquetes::impresora() = [&trabajos](const informes::TrabajoImpresion& t) -> QWidget* {
            trabajos << t;
            return nullptr;
        };
        auto w = abrir();
        Guion g;
        QStringList ofrecidos;
        // The answers follow the order of the questions: products, label layout, the two amounts
        // and the text. The list on offer is noted before P1 is ticked.
        g.responderCon("Preguntar_item_check",
                       [&ofrecidos](const Peticion& p) {
                           ofrecidos = p.lista;
                           return marcar({"P1"})(p);
                       })
            .responderTexto("Preguntar_ListBox", "2 x 7")
            .responderTexto("Preguntar_Importe", "2")
            .responderTexto("Preguntar_Importe", "3")
            .responderTexto("Preguntar_Texto", "P1");
        w->pulsarMenu("imprimir_etiquetas");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(ofrecidos, QStringList({"P1", "P2"}));  // the banquet sheet's products
        // The rows left in ETIQUETAS are the sum of the two amounts answered, 2 + 3.
        QCOMPARE(valor("SELECT count(*) FROM ETIQUETAS").toInt(), 5);
        QCOMPARE(trabajos.size(), 1);
        // The collector refers to the local list, so the shell's launcher is put back before that
        // list is destroyed.
        Fichas_de_Produccion_banquetes::impresora() = [](const informes::TrabajoImpresion& t) {
            return shell::Lanzar_DSR(t, {.maximizar = true, .alFrente = true});
        };
    }
};

// The class is declared in a .cpp, so the moc output included after this line is what supplies the
// code Q_OBJECT needs to link.
PRUEBA_MAIN(PruebaGuardadoBanquetes)
#include "prueba_guardado_banquetes.moc"
