/*
 * Runs the sheet printouts end to end with Qt Test and compares both the print job and the laid
 * out document with known figures. Each test gets a new database filled from the base data plus
 * kFichas, and the shell globals are pointed at it. Where a job asks questions, a Guion object is
 * loaded with the answers first, in the order the dialogs will come, and the call under test then
 * uses them up. The returned job is checked for layout, selection and named values, then passed to
 * apoyo::componerPdf and the resulting document searched for texts that must or must not be there.
 */
#include "../shell/apoyo_informes.h"
#include "entorno.h"
#include "sheets/coste_ficha.h"
#include "guion.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "sheets/etiquetas_ficha.h"
#include "sheets/impresion_fichas.h"
#include "sheets/lectura_ficha.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/preguntar_item.h"

#include <QDir>
#include <QSqlQuery>
#include <memory>

using namespace plataforma;

namespace {

// Production sheet 6 "SALSA VERDE" and base recipe 7 of the same name; sheet 6 takes 1,5 of
// a product at 2,00.
const QString kFichas =
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB) VALUES "
    "(6, 1002, 'SALSA VERDE', 4, 12, 1000, 0), (7, 4002, 'SALSA VERDE', 8, NULL, 4000, 1);"
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(41, 'PEREJIL FRESCO', 'kg', 2, 99001);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES (6, 41, 1.5, 'SALSA', 1),"
    "(7, 41, 3, 'SALSA', 1);"
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(45, 'TÉ ROJO', 'ud', 1, 0);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES (6, 45, 1, 'SALSA', 1);";

// Ticks the items named, remembering the list offered.
std::function<Respuesta(const Peticion&)> marcar(QStringList nombres, QStringList* ofrecidos) {
    // The answer is worked out when the dialog asks, not here, so the names are captured by value
    // while the list behind ofrecidos must still be alive at that moment.
    return [nombres, ofrecidos](const Peticion& p) {
        *ofrecidos = p.lista;
        Respuesta r;
        // The answer holds positions in the offered list, in ascending order, whatever the order
        // of the names. A name that is not offered is skipped without notice, a name offered twice
        // is ticked twice, and an empty name list gives an empty answer, which stands for nothing
        // ticked.
        QVariantList v;
        for (int i = 0; i < p.lista.size(); ++i)
            if (nombres.contains(p.lista[i])) v << i;
        r.valor = v;
        return r;
    };
}

bool contiene(const informes::Documento& d, const QString& texto) { return d.contiene(texto); }

}  // namespace

// The sheet window's printouts: the pickers, the chosen-sheets wizard and the jobs of the
// designer layouts, laid out from the fixture.
class PruebaImpresionFichas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Path of the current test's database. The shell global gets the same value, so the rows a
    // test inserts here are the ones the print jobs read.
    QString bd_;

private slots:
    // Qt Test calls this before every test function and again for every data row, so rows inserted
    // by one case never reach the next. The assignment builds the new environment before it
    // destroys the previous one.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos();
        // The fixture only adds rows, so the tables must exist already. Names such as 'Arroz con
        // leche' and 'SALSA DE ÑORAS' are not in kFichas; they come from the base data.
        EntornoPrueba::ejecutarSql(bd_, kFichas);
        // Functions such as trabajoVariasFichas() take no database argument, so the path has to
        // reach them through this global. The names below are read back from the jobs: the centre
        // as formula 9 of the technical sheet, the restaurant as nombre_rte of the blank one.
        shell::Ruta_base_datos = bd_;
        shell::Simbolo_moneda = "€";
        shell::Nombre_del_centro = "Escuela de Cocina";
        shell::Nombre_restaurante = "Restaurante Arbola";
    }

    void selectores() {
        Guion g;
        // The local list named fichas does not get in the way of calls like
        // fichas::Preguntar_fichas, because a name before :: is looked up only among namespaces
        // and types.
        QStringList fichas, todas, productos;
        // Three answers for the same dialog are used up in turn, one for each picker called below.
        // None of them ticks anything, since only the lists offered are of interest.
        g.responderCon("Preguntar_item_check", marcar({}, &fichas))
            .responderCon("Preguntar_item_check", marcar({}, &todas))
            .responderCon("Preguntar_item_check", marcar({}, &productos));
        fichas::Preguntar_fichas("¿Cuáles?", "Paso 1/3 - Imprimir varias Fichas de Producción");
        fichas::Preguntar_fichas_RB("¿Cuáles?", "Exportar Fichas de Producción");
        fichas::Preguntar_productos(6, "¿Cuáles?", "Paso 1/5 - Imprimir etiquetas");
        // Sheet 6 and base recipe 7 share the name 'SALSA VERDE'. The first picker must offer it
        // once, for sheet 6 alone, and the second twice, once for each record.
        QCOMPARE(fichas.count("SALSA VERDE"), 1);
        QVERIFY(!fichas.contains("SALSA DE ÑORAS"));
        QCOMPARE(todas.count("SALSA VERDE"), 2);
        QVERIFY(todas.contains("SALSA DE ÑORAS"));
        QCOMPARE(productos, QStringList({"PEREJIL FRESCO"}));  // the tea of the sheet is left out
    }

    // The chosen name maps to the production sheet, never to the base recipe of that name.
    void varias_fichas() {
        Guion g;
        QStringList ofrecidas;
        g.responderCon("Preguntar_item_check", marcar({"SALSA VERDE", "Arroz con leche"}, &ofrecidas))
            .responderTexto("Preguntar_ListBox", "Ficha de Producción")
            .responderTexto("Preguntar_ListBox", "Vertical");
        const auto t = fichas::trabajoVariasFichas();
        QCOMPARE(g.pendientes(), 0);
        // QVERIFY leaves the test function when it fails, which is what keeps the dereferences of
        // t further down from running on an empty result.
        QVERIFY(t);
        QCOMPARE(t->informe, QString("Dsr_Ficha_produccion_Vertical"));
        // The text is compared whole, so the order of the ids counts too: 4 comes before 6
        // although 'SALSA VERDE', which is 6, is named first in the script.
        QCOMPARE(t->seleccion, QString("{FICHASPRODUCCION.IDFICHA}=4 Or {FICHASPRODUCCION.IDFICHA}=6"));
        // Request 0 is the tick list, so 1 and 2 are the questions for the type of sheet and the
        // orientation.
        QCOMPARE(g.pedidas()[1].titulo, QString("Paso 2/3 - Imprimir varias Fichas de Producción"));
        QCOMPARE(g.pedidas()[2].titulo, QString("Paso 3/3 - Imprimir varias Fichas de Producción"));
        const informes::Documento d = apoyo::componerPdf(*t, bd_, entorno_->carpeta() + "/varias.pdf");
        QVERIFY(contiene(d, "SALSA VERDE"));
        QVERIFY(contiene(d, "Arroz con leche"));
    }

    // Two sheets of one name in each of the three sets: the tick list shows each with its number
    // (a name of one sheet alone), and the one ticked is the one printed.
    void varias_fichas_del_mismo_nombre_data() {
        // The column name and type here must match the QFETCH in the test of the same name without
        // _data, which runs once for each row added.
        QTest::addColumn<int>("juego");
        QTest::newRow("fichas") << 0;
        QTest::newRow("recetas base") << 1;
        QTest::newRow("fichas de banquete") << 2;
    }
    void varias_fichas_del_mismo_nombre() {
        QFETCH(int, juego);
        const fichas::JuegoTablasFicha& j =
            juego == 0 ? fichas::kFichasProduccion : juego == 1 ? fichas::kRecetasBase : fichas::kFichasBanquete;
        // The first arg() fills %1 with the table of the set and the second fills all three %2
        // with its RB value. 'CREMA' and 'Crema ' differ in case and in a trailing space, yet they
        // must count as one name.
        EntornoPrueba::ejecutarSql(bd_, QString("INSERT INTO %1 (IDFICHA, NUMFICHA, NOMBREFICHA, RB) VALUES "
                                                "(81, 5081, 'CREMA', %2), (82, 5082, 'Crema ', %2), (83, 5083, 'NATA', %2)")
                                            .arg(j.cabecera)
                                            .arg(j.rb));
        Guion g;
        QStringList ofrecidas;
        // The two spaces are intended: one is the trailing space stored in the name, the other
        // separates the name from the number.
        g.responderCon("Preguntar_item_check", marcar({"Crema  (nº 5082)"}, &ofrecidas));
        fichas::Preguntar_fichas("¿Cuáles?", "Paso 1/3 - Imprimir varias " + j.nombreImpresion, j);
        QVERIFY(ofrecidas.contains("CREMA (nº 5081)"));
        QVERIFY(ofrecidas.contains("NATA"));
        // The picker's choice is read through a separate call without arguments, so it outlives
        // the dialog. Ticking number 5082 must give the key 82, not the 81 of its namesake.
        QCOMPARE(fichas::fichasElegidas(), QList<qint64>{82});
        // The complete job is tried for production sheets only; the other two sets end with the
        // picker. The second round ticks the other namesake, so a choice left at 82 would show up
        // in the selection.
        if (juego != 0) return;
        g.responderCon("Preguntar_item_check", marcar({"CREMA (nº 5081)"}, &ofrecidas))
            .responderTexto("Preguntar_ListBox", "Ficha de Producción")
            .responderTexto("Preguntar_ListBox", "Vertical");
        const auto t = fichas::trabajoVariasFichas(j);
        QVERIFY(t);
        QCOMPARE(t->seleccion, QString("{FICHASPRODUCCION.IDFICHA}=81"));
        QVERIFY(!g.inesperada());
    }

    void varias_fichas_cancelada_data() {
        // The step at which the wizard is abandoned: 1 for the tick list, 2 for the type of sheet,
        // 3 for the orientation.
        QTest::addColumn<int>("paso");
        QTest::newRow("nada marcado") << 1;
        QTest::newRow("tipo") << 2;
        QTest::newRow("orientacion") << 3;
    }
    void varias_fichas_cancelada() {
        QFETCH(int, paso);
        Guion g;
        QStringList ofrecidas;
        g.responderCon("Preguntar_item_check", marcar(paso == 1 ? QStringList() : QStringList{"SALSA VERDE"}, &ofrecidas));
        // Answers are queued only as far as the step under test. Step 2 replies "|" to the type
        // question, while step 3 gives a valid type and then cancels the orientation.
        if (paso >= 2) g.responderTexto("Preguntar_ListBox", paso == 2 ? "|" : "Ficha Técnica");
        if (paso >= 3) g.cancelar("Preguntar_ListBox");
        QVERIFY(!fichas::trabajoVariasFichas());
        // With no answers left over, the wizard is known to have reached the intended step and not
        // to have given up at an earlier one.
        QCOMPARE(g.pendientes(), 0);
    }

    void tecnica() {
        Guion g;
        QStringList ofrecidas;
        g.responderCon("Preguntar_item_check", marcar({"SALSA VERDE"}, &ofrecidas))
            .responderTexto("Preguntar_ListBox", "Ficha Técnica")
            .responderTexto("Preguntar_ListBox", "Horizontal");
        const auto t = fichas::trabajoVariasFichas();
        QVERIFY(t);
        // The two list answers together pick the layout: type 'Ficha Técnica' and 'Horizontal'
        // give this one, where varias_fichas gets Dsr_Ficha_produccion_Vertical from the other
        // pair.
        QCOMPARE(t->informe, QString("Dsr_Ficha_tecnica_Horizontal"));
        QCOMPARE(t->formulas.value(9), QString("Escuela de Cocina"));
        QCOMPARE(t->seleccion, QString("{FICHASPRODUCCION.IDFICHA}=6"));
        const informes::Documento d = apoyo::componerPdf(*t, bd_, entorno_->carpeta() + "/tecnica.pdf");
        QVERIFY(contiene(d, "SALSA VERDE"));
    }

    // The sheet on screen by its key; the line's cost as the window shows it.
    void ficha_actual() {
        const informes::TrabajoImpresion t = fichas::trabajoFichaActual(6);
        QCOMPARE(t.seleccion, QString("{FICHASPRODUCCION.IDFICHA}=6"));
        QCOMPARE(t.titulo, QString("Imprimir Ficha de Producción"));
        ConexionBD bd(bd_);
        const fichas::FichaCosteada c = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, 6, "€");
        // 1,5 kg of parsley at 2,00 makes 3,00.
        QCOMPARE(c.coste.lineas.value(0).coste, QString("3,00 €"));
        const informes::Documento d = apoyo::componerPdf(t, bd_, entorno_->carpeta() + "/actual.pdf");
        QVERIFY(contiene(d, "SALSA VERDE"));
        // The text searched for is the one costearFichaGuardada returned, so the printed cost and
        // the calculated one must agree down to their format.
        QVERIFY(contiene(d, c.coste.lineas.value(0).coste));
        QVERIFY(!contiene(d, "Arroz con leche"));
    }

    void clasificacion_precio_coste() {
        const informes::TrabajoImpresion t = fichas::trabajoClasificacionPrecioCoste();
        const informes::Documento d = apoyo::componerPdf(t, bd_, entorno_->carpeta() + "/clasif.pdf");
        QVERIFY(contiene(d, "SALSA VERDE"));
        QVERIFY(contiene(d, "Arroz con leche"));
        // This name is offered only by the picker that includes base recipes, as selectores shows,
        // so its absence means that base recipes stay out of this printout.
        QVERIFY(!contiene(d, "SALSA DE ÑORAS"));
    }

    void blanco_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("informe");
        QTest::newRow("corto") << "Corto" << "FichasSolvar_blanco.rpt";
        QTest::newRow("largo") << "Largo" << "FichasSolvar_blanco_largo.rpt";
        // An empty layout name marks the row where no job is expected.
        QTest::newRow("cancelado") << "|" << "";
    }
    void blanco() {
        QFETCH(QString, respuesta);
        QFETCH(QString, informe);
        Guion g;
        g.responderTexto("Preguntar_ListBox", respuesta);
        const auto t = fichas::trabajoFichaBlancoPreguntado();
        // Checked ahead of the early return so that the cancelled row covers the title as well.
        QCOMPARE(g.pedidas()[0].titulo, QString("Imprimir Ficha en blanco"));
        if (informe.isEmpty()) {
            QVERIFY(!t);
            return;
        }
        QVERIFY(t);
        QCOMPARE(t->informe, informe);
        QCOMPARE(apoyo::valorNombrado(*t, "nombre_rte"), QString("Restaurante Arbola"));
        const informes::Documento d = apoyo::componerPdf(*t, bd_, entorno_->carpeta() + "/blanco.pdf");
        QCOMPARE(d.numPaginas(), respuesta == "Largo" ? 2 : 1);  // the long one gives the steps a page
        QVERIFY(contiene(d, "Restaurante Arbola"));
        QVERIFY(contiene(d, "ELABORACIÓN"));
        QVERIFY(contiene(d, "INGREDIENTES"));
    }

    void revista() {
        const informes::TrabajoImpresion t = fichas::trabajoFichaRevista(6, 1002, "ENTRANTES NUEVOS");
        QCOMPARE(t.titulo, QString("Imprimir Ficha Técnica"));
        // The layout is limited by a range of sheet numbers instead of by key. Both ends are 1002,
        // so a single sheet is printed.
        QCOMPARE(apoyo::valorNombrado(t, "Seleccion_Ini"), QString("1002"));
        QCOMPARE(apoyo::valorNombrado(t, "Seleccion_Fin"), QString("1002"));
        const informes::Documento d = apoyo::componerPdf(t, bd_, entorno_->carpeta() + "/revista.pdf");
        QVERIFY(contiene(d, "SALSA VERDE"));
        QVERIFY(contiene(d, "ENTRANTES NUEVOS"));
        QVERIFY(!contiene(d, "Arroz con leche"));
    }

    // The portions to make as on screen (15), the sheet's own portions (4).
    void escandallo() {
        const informes::TrabajoImpresion t = fichas::trabajoEscandallo(6, 1002, "ENTRANTES", "4", "15");
        QCOMPARE(t.titulo, QString("Escandallo de Fichas de Producción"));
        // The main report receives the portions to make, 15, whereas the products subreport needs
        // both figures: 4 to know what the stored quantities are for and 15 to scale them.
        QCOMPARE(apoyo::valorNombrado(t, "Nu_rac"), QString("15"));
        const informes::TrabajoSubinforme* p = t.buscarSubinforme("Productos.rpt");
        QVERIFY(p);
        QCOMPARE(p->valores.size(), 3);
        QCOMPARE(p->valores[0].nombre, QString("Num_rac"));
        QCOMPARE(p->valores[0].valor, QString("4"));
        QCOMPARE(p->valores[1].nombre, QString("Num_rac_elab"));
        QCOMPARE(p->valores[1].valor, QString("15"));
        const informes::Documento d = apoyo::componerPdf(t, bd_, entorno_->carpeta() + "/escandallo.pdf");
        QVERIFY(contiene(d, "SALSA VERDE"));
        QVERIFY(contiene(d, "PEREJIL FRESCO"));
        QVERIFY(contiene(d, "3,00 €"));   // 1,5 × 2,00 for the sheet's 4 portions
        // 3,00 for 4 portions is 0,75 each, and 15 times that is 11,25.
        QVERIFY(contiene(d, "11,25 €"));  // for 15 portions
        // Recipe 7 uses 3 kg of the same parsley, 3 × 2,00 = 6,00, so this amount would give away
        // a mix-up between the two records.
        QVERIFY(!contiene(d, "6,00 €"));  // the base recipe's line is not there
        QVERIFY(!contiene(d, "TÉ ROJO"));  // a tea shows no name, as on screen
    }

    // A price with more than two decimals: the printed price keeps them and the printed costs are
    // the window's, from the stored price rounded once (3 × 0,505 = 1,52 €, not 3 × 0,51 = 1,53 €).
    void escandallo_como_la_ventana() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, "
                                        "NUMPRODUCTO) VALUES (47, 'PIMIENTA ROSA', 'kg', 0.505, 1047);"
                                        "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) "
                                        "VALUES (6, 47, 3, 'SALSA', 1);");
        // Quantity and price repeat those of the row just inserted, and 4 and 15 are the portions
        // passed to the job below. The strings obtained here are then looked for in the printed
        // document.
        const fichas::LineaCosteada l = fichas::CosteFicha::costearLinea({"3", 0.505, false}, 4, 15, "€");
        QCOMPARE(l.precio, QString("0,505 €"));
        QCOMPARE(l.coste, QString("1,52 €"));
        const informes::TrabajoImpresion t = fichas::trabajoEscandallo(6, 1002, "ENTRANTES", "4", "15");
        const informes::Documento d = apoyo::componerPdf(t, bd_, entorno_->carpeta() + "/escandallo2.pdf");
        QVERIFY(contiene(d, "PIMIENTA ROSA"));
        QVERIFY(contiene(d, l.precio));
        QVERIFY(contiene(d, l.coste));
        QVERIFY(contiene(d, l.costeEsc));
    }

    void fotos_y_listado() {
        // Sheet 8 is inserted without ingredient lines or sale price and must still appear in both
        // the photo printout and the listing.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, "
                                        "idclasi_ficha, RB) VALUES (8, 12001, 'SORBETE DE LIMÓN', 1, 12000, 0);");
        const informes::TrabajoImpresion f = fichas::trabajoFotos();
        QCOMPARE(f.titulo, QString("Fotos de las Fichas de Producción"));
        const informes::Documento d = apoyo::componerPdf(f, bd_, entorno_->carpeta() + "/fotos.pdf");
        QVERIFY(contiene(d, "SORBETE DE LIMÓN"));
        QVERIFY(!contiene(d, "SALSA DE ÑORAS"));
        Guion g;
        // The listing has no tick list, so two answers are enough and the steps are numbered out
        // of 2 instead of 3.
        g.responderTexto("Preguntar_ListBox", "Ficha de Producción").responderTexto("Preguntar_ListBox", "Vertical");
        const auto t = fichas::trabajoListadoFichas();
        QVERIFY(t);
        QCOMPARE(g.pedidas()[0].titulo, QString("Paso 1/2 - Imprimir Fichas de Producción"));
        const informes::Documento l = apoyo::componerPdf(*t, bd_, entorno_->carpeta() + "/listado.pdf");
        QVERIFY(contiene(l, "SORBETE DE LIMÓN"));
        QVERIFY(!contiene(l, "SALSA DE ÑORAS"));
    }

    // ---- Labels ---------------------------------------------------------------------------------

    void etiquetas() {
        // Products 10 and 11 come from the base data. The row 'de antes' plays the part of labels
        // left by an earlier print and must be gone when the table is read below.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) "
                                        "VALUES (6, 10, 1, 'SALSA', 1), (6, 11, 1, 'SALSA', 1);"
                                        "INSERT INTO ETIQUETAS (Producto) VALUES ('de antes');");
        Guion g;
        QStringList ofrecidos;
        // After the ticks and the label size, the first amount is the number of empty labels to
        // put ahead. Then come an amount and a text for each product, in the order AJO, CEBOLLA,
        // PEREJIL FRESCO, not in the order of the names given to marcar.
        g.responderCon("Preguntar_item_check", marcar({"CEBOLLA", "AJO", "PEREJIL FRESCO"}, &ofrecidos))
            .responderTexto("Preguntar_ListBox", "3 x 8")
            .responderTexto("Preguntar_Importe", "1")
            .responderTexto("Preguntar_Importe", "2")   // AJO
            .responderTexto("Preguntar_Texto", "Ajo picado")
            .responderTexto("Preguntar_Importe", "3")   // CEBOLLA
            .responderTexto("Preguntar_Texto", "CEBOLLA")
            .responderTexto("Preguntar_Importe", "5")   // PEREJIL FRESCO: no text, no labels
            .responderTexto("Preguntar_Texto", "");
        // The photo path names a file that does not exist, and Path must then be stored as NULL.
        const auto t = fichas::Imprimir_etiquetas(6, "Salsa nueva", entorno_->carpeta() + "/no_existe.jpg");
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(t);
        QCOMPARE(t->informe, QString("Dsr_Ficha_produccion_Etiquetas_3x8"));
        QCOMPARE(t->titulo, QString("Imprimir etiquetas - 3 x 8"));
        QCOMPARE(g.pedidas()[0].titulo, QString("Paso 1/5 - Imprimir etiquetas"));
        QCOMPARE(g.pedidas()[1].titulo, QString("Paso 2/5 - Imprimir etiquetas"));
        // Requests 0 to 2 are the tick list, the size and the empty labels, so 3 is the first
        // question about a product.
        QCOMPARE(g.pedidas()[3].texto, QString("Indique la cantidad de etiquetas a imprimir del producto 'AJO':"));
        ConexionBD c(bd_);
        QSqlQuery q = c.consulta("SELECT Producto, Ficha_Produccion, Path IS NULL FROM ETIQUETAS ORDER BY Id");
        QStringList filas;
        while (q.next()) filas << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        // Six rows are expected: 1 empty label that still carries the sheet name, 2 for AJO under
        // the text typed in, and 3 for CEBOLLA. The final 1 on each is the result of Path IS NULL.
        QCOMPARE(filas, QStringList({"|Salsa nueva|1", "Ajo picado|Salsa nueva|1", "Ajo picado|Salsa nueva|1",
                                     "CEBOLLA|Salsa nueva|1", "CEBOLLA|Salsa nueva|1", "CEBOLLA|Salsa nueva|1"}));
        // The margin is set first, the layouts are registered next and the page is laid out last;
        // the closing check expects these 1,5 as the top margin of the document.
        shell::Margen_sup_3x8 = "1,5";
        shell::registrarDisenos();
        const informes::Documento d = apoyo::componerPdf(*t, bd_, entorno_->carpeta() + "/etiquetas.pdf");
        QVERIFY(contiene(d, "CEBOLLA"));
        QVERIFY(contiene(d, "Salsa nueva"));
        // Page measures are in twips, 1440 to the inch, so 210 × 297 mm becomes 11906 × 16838.
        QCOMPARE(d.papel, QSizeF(11906, 16838));  // A4
        QCOMPARE(int(d.margenSup), shell::margenEtiquetaTwips("1,5"));
    }

    void etiquetas_con_foto_y_separadores() {
        const QString foto = apoyo::crearFoto(entorno_->carpeta() + "/foto.jpg", Qt::red);
        Guion g;
        g.responderTexto("Preguntar_ListBox", "2 x 7")
            .responderTexto("Preguntar_Importe", "")
            .responderTexto("Preguntar_Importe", "1.400")   // 100 pages of 14: allowed
            .responderTexto("Preguntar_Texto", "AJO");
        // This entry point receives the product names directly, so there is no tick list to
        // script. The dot in "1.400" separates thousands: read as a decimal point it would give
        // one label, not 1400.
        const auto p = fichas::preguntarEtiquetas({"AJO"}, "Salsa", foto);
        QVERIFY(p);
        QCOMPARE(p->filas.size(), 1400);
        QCOMPARE(p->filas[0].path.toString(), foto);
    }

    void etiquetas_demasiadas() {
        Guion g;
        g.responderTexto("Preguntar_ListBox", "2 x 7")
            .responderTexto("Preguntar_Importe", "1")
            .responderTexto("Preguntar_Importe", "1.400")
            .responderTexto("Preguntar_Texto", "AJO")
            .responder("mensaje", Boton::Aceptar);
        QVERIFY(!fichas::preguntarEtiquetas({"AJO"}, "Salsa", QString()));
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.mensajes().value(0).texto.startsWith("Son demasiadas etiquetas"));
    }

    void etiquetas_canceladas() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO ETIQUETAS (Producto) VALUES ('de antes');");
        Guion g;
        QStringList ofrecidos;
        g.responderCon("Preguntar_item_check", marcar({"PEREJIL FRESCO"}, &ofrecidos))
            .responderTexto("Preguntar_ListBox", "2 x 7")
            .responderTexto("Preguntar_Importe", "0")
            .cancelar("Preguntar_Importe");
        QVERIFY(!fichas::Imprimir_etiquetas(6, "Salsa", QString()));
        QCOMPARE(g.pendientes(), 0);
        ConexionBD c(bd_);
        // The earlier row must survive, which means the table is cleared and refilled only once
        // all the questions have been answered.
        QCOMPARE(c.valor("SELECT COUNT(*) FROM ETIQUETAS").toInt(), 1);  // nothing written
    }
};

// The test class is declared in a .cpp file, so the moc output for Q_OBJECT has to be included
// here, after the class definition, under the name of this source file.
PRUEBA_MAIN(PruebaImpresionFichas)
#include "prueba_impresion_fichas.moc"
