/*
 * Composes the printed layouts over a freshly filled test database and checks the resulting
 * document: its texts, pages, pictures and positions. Qt Test calls init() before each test
 * function and each data row, so a case starts from its own database and from reset shell
 * settings. A test then asks trabajo() for a job, which conCostes() fills with the figures that
 * layout needs, adds formulas or changes a setting, and passes the job to componer(). The shell
 * settings are globals that outlive a test, which is why init() puts them back. The last test
 * reads the job's records instead of composing pages.
 */
#include "apoyo_informes.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/informes/motor.h"
#include "prueba_main.h"
#include "sheets/impresion_fichas.h"
#include "sheets/lectura_ficha.h"
#include "yield_tests/impresion_rendimiento.h"
#include "shell/globales.h"
#include "shell/informe.h"

using namespace informes;

// The twenty designer layouts over a database with rows for each of them.
class PruebaDisenos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Path of the database and of the sample photo; init() sets both anew, so a test may alter the
    // rows without affecting the next one.
    QString bd_, foto_;

    // Builds a job the way the tests share it. The report name and the selection must be in place
    // before conCostes() runs, because it decides from those two which figures to attach; a caller
    // that changes them afterwards keeps the figures of the first choice.
    TrabajoImpresion trabajo(const QString& diseno, const QString& seleccion = QString()) {
        TrabajoImpresion t(diseno, "Prueba");
        t.baseDatos = bd_;
        t.moneda = "€";
        t.seleccion = seleccion;
        conCostes(t);
        return t;
    }

    // The costed layouts print the figures their window shows, handed to the job.
    static void conCostes(TrabajoImpresion& t) {
        // The figures belong to test 1, whatever the selection says, so a case for this layout has
        // to select Id 1 as well.
        if (t.informe == "Dsr_Test_rendimiento") {
            t.tablas = rendimiento::trabajoTest(1).tablas;
            return;
        }
        // The selection tells banquet sheets from ordinary ones, since both print through the same
        // layouts. "FICHASPRODUCCION" does not contain "FICHASDEPRODUCCION", so the search cannot
        // mistake one for the other.
        const fichas::JuegoTablasFicha& juego = t.seleccion.contains("FICHASDEPRODUCCION", Qt::CaseInsensitive)
                                                    ? fichas::kFichasBanquete
                                                    : fichas::kFichasProduccion;
        // This test has to come before the one on the "Dsr_Ficha_produccion" prefix:
        // "Dsr_Ficha_produccion_sin_costos" starts with that prefix too, and would otherwise be
        // handed costs instead of portions alone.
        if (t.informe.contains("sin_costos") || t.informe.startsWith("Dsr_Ficha_tecnica") ||
            t.informe.startsWith("Dsr_Missemplace") || t.informe.startsWith("fichasSolvar_revista")) {
            // Portions come from the same set of tables as the sheet: the banquet ones for a
            // banquet selection, the ordinary ones otherwise.
            fichas::ponerRaciones(t, juego);  // the portions as the windows show them
            return;
        }
        // Product cards, the menu, the photo sheets and the labels leave here with no figures
        // attached.
        if (!t.informe.startsWith("Dsr_Ficha_produccion") || t.informe.contains("Fotos") || t.informe.contains("Etiquetas"))
            return;
        // The banquet selection is tried first, then the "_RB" ending, then ordinary sheets.
        // "Dsr_Ficha_produccion_clasif_Vertical_RB" with a FICHASPRODUCCION selection therefore
        // takes the base recipes' tables.
        fichas::ponerCostes(t, t.seleccion.contains("FICHASDEPRODUCCION", Qt::CaseInsensitive) ? fichas::kFichasBanquete
                               : t.informe.endsWith("_RB")                                         ? fichas::kRecetasBase
                                                                                                   : fichas::kFichasProduccion);
    }

    static void volcar(const Documento& d, const QString& nombre) {
        // For looking at the printouts: RESTAURANTE_VOLCAR_INFORMES=<folder> writes each as PDF.
        const QString carpeta = qEnvironmentVariable("RESTAURANTE_VOLCAR_INFORMES");
        // With the variable unset or empty nothing is written, so a normal run leaves no PDF
        // behind.
        if (!carpeta.isEmpty()) exportarPdf(d, carpeta + "/" + nombre + ".pdf");
    }

private slots:
    // Runs once, ahead of the first init(); the layouts are registered for the whole run and not
    // again for each case.
    void initTestCase() { shell::registrarDisenos(); }

    // Rebuilds the whole environment. The order matters: the database and the photo live in the
    // new environment's folder, and the sample rows need both paths.
    void init() {
        // Assigning the new environment destroys the previous one, so paths kept from an earlier
        // case must not be used after this line.
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos();
        foto_ = apoyo::crearFoto(entorno_->ruta("foto.png"), QColor(0x9a, 0x5b, 0x2f));
        apoyo::cargarDatosDisenos(bd_, foto_);
        // One test switches the symbol to "£" and others change the menu height and the margins;
        // without these resets the outcome would depend on the order of the tests.
        shell::Simbolo_moneda = "€";
        // Full height: desplazamientoMenu(16000) is 0, so the menu card starts with no shift.
        shell::Altura_menu = 16000;
        // Margins are kept as text in centimetres, as the settings hold them, hence "0" and not a
        // number.
        for (QString* m : {&shell::Margen_sup_2x7, &shell::Margen_inf_2x7, &shell::Margen_izq_2x7, &shell::Margen_der_2x7,
                           &shell::Margen_sup_3x8, &shell::Margen_inf_3x8, &shell::Margen_izq_3x8, &shell::Margen_der_3x8})
            *m = "0";
    }

    // One row per printout. The numbers in the formula columns are the layout's own, so the same
    // two names go under 26 and 27 in one layout, 21 and 22 or 9 and 10 in another, and not always
    // in the same order.
    void cada_diseno_data() {
        QTest::addColumn<QString>("diseno");
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<QString>("formulas");     // "n=valor;n=valor"
        QTest::addColumn<QString>("subinformes");  // "Nombre:n=valor,n=valor|Nombre"
        QTest::addColumn<QStringList>("textos");
        // Two sheets in one job, for the layouts that must print or group more than one.
        const QString dosFichas = "{FICHASPRODUCCION.IDFICHA}=1 Or {FICHASPRODUCCION.IDFICHA}=2";
        const QString nombres = "Escuela de Cocina", rte = "Restaurante Arbola";
        QTest::newRow("pescados") << "Dsr_Productos_pescados" << "{PRODUCTOS.NUMPRODUCTO}>=3000 And {PRODUCTOS.NUMPRODUCTO}<3999"
                                  << "26=Escuela de Cocina;27=Restaurante Arbola" << "PROVEED"
                                  << QStringList{nombres, rte, "MERLUZA", "Gadiformes", "PESCADOS DEL CANTÁBRICO", "11,00 €",
                                                 "11,20 € / kg", "PESCADOS BLANCOS", "86 Kcal"};
        QTest::newRow("quesos") << "Dsr_Productos_quesos" << "{PRODUCTOS.PRODUCTO}='QUESO MANCHEGO'"
                                << "26=Escuela de Cocina;27=Restaurante Arbola" << "PROVEED"
                                << QStringList{nombres, rte, "QUESO MANCHEGO", "Tinto crianza", "LÁCTEOS MUÑOZ", "12,00 €",
                                               "ÁLVAREZ E HIJOS", "13,10 €", "Ciudad Real"};
        // The case of a product without suppliers: the subreport has to print its "Sin
        // proveedores." text instead of vanishing.
        QTest::newRow("setas") << "Dsr_Productos_setas" << "{PRODUCTOS.NUMPRODUCTO}>=2000 And {PRODUCTOS.NUMPRODUCTO}<2999"
                               << "26=Escuela de Cocina" << "PROVEED"
                               << QStringList{nombres, "BOLETUS EDULIS", "Ceps", "Onddo zuri", "Sin proveedores."};
        QTest::newRow("otros") << "Dsr_Productos_otros" << "{PRODUCTOS.NUMPRODUCTO}>=8000 And {PRODUCTOS.NUMPRODUCTO}<8999"
                               << "26=Escuela de Cocina;27=Restaurante Arbola" << "PROVEED"
                               << QStringList{rte, "ÑAME", "CEBOLLA", "ÁRBOL DEL PAN", "Usos en cocina",
                                              "Frito, en puré o asado.", "HUERTA DE ÁVILA", "3,80 €"};
        QTest::newRow("temporada") << "Dsr_Productos_Temporada"
                                   << "{PRODUCTOS.NUMPRODUCTO}>=8000 And {PRODUCTOS.NUMPRODUCTO}<8999"
                                   << "26=Escuela de Cocina;27=Restaurante Arbola" << ""
                                   << QStringList{nombres, rte, "Familia: VERDURAS Y HORTALIZAS", "ÑAME", "AJO"};
        QTest::newRow("test") << "Dsr_Test_rendimiento" << "{Test_rendimiento.Id}=1"
                              << "1=Restaurante Arbola;2=Escuela de Cocina" << ""
                              << QStringList{rte, nombres, "MERLUZA", "01/03/2024", "3,500 kg", "30,00 %", "LOMOS",
                                             "ESPINAS PARA FUMET", "70,00 €", "16,00 € / kg", "Producto terminado"};
        // Formula 16 carries the language of the card, "ESP" here and "ING" in the next row; the
        // selection is the same menu in both.
        QTest::newRow("menu") << "Dsr_Menu" << "{Menus.Idmenu}=1"
                              << "2=Cocina de mercado;15=Chef de Cocina: Ane Goikoetxea;16=ESP" << "Vinos"
                              << QStringList{"MENÚ DEGUSTACIÓN OTOÑO", "ENTRANTES", "Ñoquis de calabaza con queso",
                                             "MERLUZA EN SALSA VERDE", "Arroz con leche", "Vinos", "VIÑA ARDANZA 2016",
                                             "PESQUERA CRIANZA 2019", "Precio: 65,00 €", "Cocina de mercado",
                                             "Chef de Cocina: Ane Goikoetxea"};
        // Headings and dishes are expected in English, yet "Arroz con leche" stays in Spanish
        // among them: a card in another language may still carry a Spanish name.
        QTest::newRow("menu en ingles") << "Dsr_Menu" << "{Menus.Idmenu}=1" << "2=Market cuisine;15=Chef: Ane;16=ING" << "Vinos"
                                        << QStringList{"STARTERS", "DESSERTS", "Pumpkin gnocchi with cheese",
                                                       "Hake in green sauce", "Arroz con leche", "Wines", "Price: 65,00 €",
                                                       "Chef: Ane", "Market cuisine"};
        QTest::newRow("mise en place por partida") << "Dsr_Missemplace_partida" << dosFichas
                                                   << "9=Restaurante Arbola;10=Escuela de Cocina" << ""
                                                   << QStringList{rte, nombres, "Cuarto frío", "Pescados", "Rallar el queso.",
                                                                  "4 raciones", "Limpiar la merluza en lomos."};
        QTest::newRow("mise en place por clasificacion") << "Dsr_Missemplace_clasificacion" << dosFichas
                                                         << "9=Escuela de Cocina;10=Restaurante Arbola" << ""
                                                         << QStringList{rte, nombres, "ENTRANTES", "PESCADOS", "Asar la calabaza."};
        // The money texts come from the figures conCostes() attached, while the symbol in the
        // product list comes from formula 16 of the subreport. The cost figures fit together: 1,37
        // € is a quarter of 5,48 €.
        QTest::newRow("vertical") << "Dsr_Ficha_produccion_Vertical"
                                  << "{FICHASPRODUCCION.NUMFICHA}>=1001 And {FICHASPRODUCCION.NUMFICHA}<=1001"
                                  << "21=Escuela de Cocina;22=Restaurante Arbola"
                                  << "Productos.rpt:16=€|Elaboraciones|MaterialPrep|MaterialPase"
                                  << QStringList{nombres, rte, "Ñoquis de calabaza con queso", "QUESO MANCHEGO", "2,50 €",
                                                 "5,48 €", "1,37 €", "14,50 €", "Masa", "Salsa", "Cazuela de barro",
                                                 "Plato llano 28 cm", "Reducir la nata con el queso.", "Sí",
                                                 "Cocción indirecta", "200 × 300 mm", "85 ºC", "Servir al momento."};
        // The subreport gets "$" while trabajo() gives the job "€". Expecting "16,80 $" proves
        // that the subreport's own formula decides its symbol. Here that formula is number 3, not
        // 16 as in the vertical layout.
        QTest::newRow("horizontal") << "Dsr_Ficha_produccion_Horizontal" << dosFichas
                                    << "21=Escuela de Cocina;22=Restaurante Arbola"
                                    << "Productos.rpt:3=$|Elaboraciones|MaterialPrep|MaterialPase"
                                    << QStringList{nombres, rte, "MERLUZA EN SALSA VERDE", "Copa de vino tinto", "16,80 $",
                                                   "Vaso medidor", "Hacer la salsa verde con el ajo y el perejil; añadir la merluza."};
        // Same layout as the ordinary sheet; the FICHASDEPRODUCCION in the selection is what makes
        // conCostes() use the banquet tables. No formulas are given, so the heading names are not
        // among the expected texts.
        QTest::newRow("vertical de banquete") << "Dsr_Ficha_produccion_Vertical" << "{FICHASDEPRODUCCION.idficha}=1"
                                              << "" << "Productos.rpt:16=€|Elaboraciones|MaterialPrep|MaterialPase"
                                              << QStringList{"CANAPÉS DE SALMÓN", "APERITIVOS", "QUESO DE CABRA", "4,90 €",
                                                             "Montar los canapés.", "Copa de vino tinto", "Cortar el salmón.",
                                                             "3,00 €"};
        QTest::newRow("horizontal de banquete") << "Dsr_Ficha_produccion_Horizontal" << "{FICHASDEPRODUCCION.idficha}=1"
                                                << "9=Restaurante Arbola;10=Escuela de Cocina"
                                                << "Productos.rpt:3=€|Elaboraciones|MaterialPrep|MaterialPase"
                                                << QStringList{rte, nombres, "CANAPÉS DE SALMÓN"};
        // The second figure shows the rounding to cents: a tenth of 3,36 € is 0,336 €, printed as
        // 0,34 €.
        QTest::newRow("receta base") << "Dsr_Ficha_produccion_Vertical_RB" << "{FICHASPRODUCCION.IDFICHA}=3"
                                     << "21=Escuela de Cocina;22=Restaurante Arbola"
                                     << "Productos.rpt:16=€|Elaboraciones|MaterialPrep|MaterialPase"
                                     << QStringList{"RECETA BASE", nombres, rte, "SALSA DE ÑORAS", "SALSAS Y FONDOS",
                                                    "3,36 €", "0,34 €", "Hidratar las ñoras"};
        QTest::newRow("tecnica horizontal") << "Dsr_Ficha_tecnica_Horizontal" << "{FICHASPRODUCCION.IDFICHA}=1"
                                            << "9=Escuela de Cocina;10=Restaurante Arbola" << "Productos.rpt|Elaboraciones"
                                            << QStringList{"FICHA TÉCNICA", nombres, rte, "Un plato de otoño.", "ÑAME"};
        QTest::newRow("tecnica vertical") << "Dsr_Ficha_tecnica_Vertical" << "{FICHASPRODUCCION.IDFICHA}=1"
                                          << "9=Restaurante Arbola;10=Escuela de Cocina" << "Productos.rpt|Elaboraciones"
                                          << QStringList{"FICHA TÉCNICA", nombres, rte, "En plato llano, con la salsa por encima."};
        // Here the symbol is needed twice: formula 23 for the report and formula 2 for its "suma"
        // subreport. The condition on RB keeps base recipes out; the next row asks for them alone.
        QTest::newRow("por clasificacion")
            << "Dsr_Ficha_produccion_clasif_Vertical"
            << "{FICHASPRODUCCION.NUMFICHA}>=0 And {FICHASPRODUCCION.NUMFICHA}<=1000000 And {FICHASPRODUCCION.RB} = False"
            << "21=Escuela de Cocina;22=Restaurante Arbola;23=€" << "suma:2=€"
            << QStringList{nombres, rte, "ENTRANTES", "PESCADOS", "POSTRES", "5,48 €", "17,66 €", "2,94 €", "22,00 €",
                           "ÁRBOL DE CHOCOLATE", "2,40 €"};
        QTest::newRow("recetas por clasificacion") << "Dsr_Ficha_produccion_clasif_Vertical_RB" << "{FICHASPRODUCCION.RB} = True"
                                                   << "21=Escuela de Cocina;22=Restaurante Arbola;23=€" << "suma:2=€"
                                                   << QStringList{nombres, "SALSAS Y FONDOS", "SALSA DE ÑORAS", "3,36 €", "0,34 €"};
        // "Sin fotografía" is expected because at least one of the selected sheets has no picture;
        // such a sheet is printed and not skipped.
        QTest::newRow("fotos") << "Dsr_Ficha_produccion_Fotos"
                               << "{FICHASPRODUCCION.NUMFICHA}>=0 And {FICHASPRODUCCION.NUMFICHA}<=10000"
                               << "21=Restaurante Arbola;22=Escuela de Cocina" << ""
                               << QStringList{rte, nombres, "Ñoquis de calabaza con queso", "ÁRBOL DE CHOCOLATE",
                                              "Sin fotografía"};
        QTest::newRow("sin costos") << "Dsr_Ficha_produccion_sin_costos" << dosFichas
                                    << "9=Restaurante Arbola;10=Escuela de Cocina" << "Productos.rpt|Elaboraciones"
                                    << QStringList{rte, nombres, "Ñoquis de calabaza con queso", "MERLUZA EN SALSA VERDE",
                                                   "Aceite de oliva virgen extra"};
        // Labels take no selection: the job prints the rows found in ETIQUETAS.
        QTest::newRow("etiquetas 2x7") << "Dsr_Ficha_produccion_Etiquetas_2x7" << "" << "" << ""
                                       << QStringList{"Ñoquis de calabaza con queso", "Ficha 1001", "MERLUZA EN SALSA VERDE",
                                                      "SALSA DE ÑORAS"};
        // In this narrower label the first name breaks into two lines, each an element of its own,
        // so the row looks for the first words and not the whole name.
        QTest::newRow("etiquetas 3x8") << "Dsr_Ficha_produccion_Etiquetas_3x8" << "" << "" << ""
                                       << QStringList{"Ñoquis de calabaza", "Receta 4001"};
    }
    // Rebuilds a job from the packed columns of its data row, composes it and checks both the
    // texts and that nothing leaves the paper.
    void cada_diseno() {
        QFETCH(QString, diseno);
        QFETCH(QString, seleccion);
        QFETCH(QString, formulas);
        QFETCH(QString, subinformes);
        QFETCH(QStringList, textos);
        TrabajoImpresion t = trabajo(diseno, seleccion);
        // The number is what precedes the first "=", the value all that follows, so "15=Chef de
        // Cocina: Ane Goikoetxea" gives formula 15 with its colon intact. A value cannot hold a
        // ";", which separates the formulas.
        for (const QString& f : formulas.split(';', Qt::SkipEmptyParts)) t.formula(f.section('=', 0, 0).toInt(), f.section('=', 1));
        // "Productos.rpt:16=€|Elaboraciones" gives two subreports: the first with formula 16 set
        // to "€", the second with none. Values here cannot contain a comma or a bar.
        for (const QString& s : subinformes.split('|', Qt::SkipEmptyParts)) {
            // The call is made even when no formulas follow the name, so the subreport is still
            // part of the job. The reference writes into the job itself; a copy would lose the
            // formulas.
            TrabajoSubinforme& sub = t.subinforme(s.section(':', 0, 0));
            for (const QString& f : s.section(':', 1).split(',', Qt::SkipEmptyParts))
                sub.formula(f.section('=', 0, 0).toInt(), f.section('=', 1));
        }
        Documento d;
        try {
            // An ErrorInforme is turned into a failure that shows the report's own message; left
            // to escape, it would say nothing about the layout at fault.
            d = componer(t);
        } catch (const ErrorInforme& e) {
            QFAIL(qPrintable(e.texto()));
        }
        // Written before the checks, so that the PDF of a failing layout can be looked at too.
        // Spaces in the row's name become underscores: "menu en ingles" is saved as
        // menu_en_ingles.pdf.
        volcar(d, QString(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(d.numPaginas() >= 1);
        // The message lists all the texts of the document, which tells a missing figure from one
        // printed with another value or symbol.
        for (const QString& x : textos) QVERIFY2(d.contiene(x), qPrintable(x + " no aparece en " + d.textos().join(" | ")));
        // Nothing is drawn outside the paper.
        for (const auto& p : d.paginas)
            for (const auto& e : p.elementos) {
                // Boxes and paper are measured in twips; one twip of slack absorbs rounding at the
                // edges.
                QVERIFY2(e.caja.left() >= -1 && e.caja.right() <= d.papel.width() + 1, qPrintable(e.texto));
                QVERIFY2(e.caja.top() >= -1 && e.caja.bottom() <= d.papel.height() + 1, qPrintable(e.texto));
            }
    }

    // The job carries "€" as its currency, so the symbol would show if the layout printed a single
    // amount with it.
    void sin_costos_no_muestra_precios() {
        TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_sin_costos", "{FICHASPRODUCCION.IDFICHA}=1");
        const Documento d = componer(t);
        QVERIFY(!d.textos().join(' ').contains("€"));
        // Without this check a blank document would satisfy the one above.
        QVERIFY(d.contiene("QUESO MANCHEGO"));
    }

    void formulas_sin_rellenar() {
        // The banquet-menu window fills none: the layout prints without the names.
        const Documento d = componer(trabajo("Dsr_Missemplace_partida", "{FICHASPRODUCCION.IDFICHA}=1"));
        QVERIFY(d.contiene("Ñoquis de calabaza con queso"));
        // "@9" is the origin of the elements that print formula 9: left unfilled, it must produce
        // no element at all, not an empty one.
        QVERIFY(d.elementosDe("@9").isEmpty());
    }

    // --- hooks

    void margenes_de_etiquetas_data() {
        // The expected values fit 567 twips to the centimetre, with an exact half going to the
        // even number: 1,5 gives 850,5 and so 850, while 2,5 gives 1417,5 and so 1418. Ordinary
        // rounding up would break the first of them.
        QTest::addColumn<QString>("cm");
        QTest::addColumn<int>("twips");
        QTest::newRow("1,5") << "1,5" << 850;
        QTest::newRow("2,5") << "2,5" << 1418;
        QTest::newRow("cero") << "0,00" << 0;
        QTest::newRow("vacio") << "" << 0;
        QTest::newRow("1") << "1" << 567;
        QTest::newRow("0,3") << "0,3" << 170;
        // Read as the settings window reads a margin: either separator is the decimal one, two
        // decimals at most; what it refuses is no margin.
        QTest::newRow("punto") << "1.5" << 850;
        // A third decimal makes the text invalid as a whole: the result is 0, not 1,23 cm, nor
        // 1234 read with a thousands separator.
        QTest::newRow("tres decimales") << "1.234" << 0;
        QTest::newRow("letras") << "12abc" << 0;
    }
    void margenes_de_etiquetas() {
        QFETCH(QString, cm);
        QFETCH(int, twips);
        QCOMPARE(shell::margenEtiquetaTwips(cm), twips);
    }

    void etiquetas_con_margenes() {
        // Short names take a single line, so each label yields exactly one "Producto" element and
        // the indexes below match the labels. Blank names are left blank, as the empty place is
        // part of the test.
        EntornoPrueba::ejecutarSql(bd_, "UPDATE ETIQUETAS SET Producto = 'P' || Id WHERE Producto <> '';");
        // Three different values over four sides, so that a mix-up between top, left and bottom
        // would show.
        shell::Margen_sup_2x7 = "2,5";
        shell::Margen_izq_2x7 = "1,5";
        shell::Margen_inf_2x7 = "1";
        shell::Margen_der_2x7 = "1,5";
        const Documento d = componer(trabajo("Dsr_Ficha_produccion_Etiquetas_2x7"));
        QCOMPARE(d.margenSup, 1418.0);
        QCOMPARE(d.margenIzq, 850.0);
        QCOMPARE(d.margenInf, 567.0);
        // A4 upright in twips, 210 by 297 mm: the margins reduce the cells and not the paper.
        QCOMPARE(d.papel, QSizeF(11906, 16838));
        const auto primera = d.elementosDe("Producto").first();
        // The first name starts 3,6 mm below the top margin, and moves with it.
        QCOMPARE(qRound(primera.caja.top()), qRound(1418 + 3 * kTwipsPorMm + 0.6 * kTwipsPorMm));
        // Fourteen places to a page, two across: the fourth row starts the second column.
        const double altoCelda = (16838 - 1418 - 567) / 7.0;
        // With these margins a cell is 10206 / 2 = 5103 twips wide and 14853 / 7, about 2122,
        // high. The margins come off before dividing, so changing one resizes all the cells.
        const double anchoCelda = (11906 - 850 - 850) / 2.0;
        const auto productos = d.elementosDe("Producto");
        QCOMPARE(productos.size(), 3);  // the blank place prints nothing
        // Labels run across and then down. The second is to the right of the first; the last is
        // one row down and again on the right, which proves that the blank label before it kept
        // its place on the left.
        QCOMPARE(qRound(productos[1].caja.left() - productos[0].caja.left()), qRound(anchoCelda));
        QCOMPARE(qRound(productos[2].caja.top() - productos[0].caja.top()), qRound(altoCelda));
        QCOMPARE(qRound(productos[2].caja.left() - productos[0].caja.left()), qRound(anchoCelda));
        // A margin changed in the settings applies from the next print on.
        shell::Margen_izq_3x8 = "2,5";
        // Each label size has its own margins: the new value reaches the 3x8 sheet while the 2x7
        // one keeps its 850.
        QCOMPARE(componer(trabajo("Dsr_Ficha_produccion_Etiquetas_3x8")).margenIzq, 1418.0);
        QCOMPARE(componer(trabajo("Dsr_Ficha_produccion_Etiquetas_2x7")).margenIzq, 850.0);
    }

    void fotos_de_etiquetas() {
        // The first label has a photo, the second none, the fourth a path to no file.
        const Documento d = componer(trabajo("Dsr_Ficha_produccion_Etiquetas_3x8"));
        // An image element is found by the path of its file, so the two checks together say that
        // the one picture printed is the sample photo.
        QCOMPARE(d.imagenes(), 1);
        QCOMPARE(d.elementosDe(foto_).size(), 1);
        // A damaged photo prints nothing and the next label's photo still prints.
        QFile danada(entorno_->ruta("danada.jpg"));
        QVERIFY(danada.open(QIODevice::WriteOnly));
        // The bytes open like a JPEG and then turn to plain text, so the file exists and looks
        // like a picture but cannot be decoded.
        danada.write("\xff\xd8\xff nada");
        // Closed before composing, so the bytes are on disk when the layout reads the file.
        danada.close();
        plataforma::ConexionBD bd(bd_);
        bd.ejecutar("UPDATE ETIQUETAS SET Path = ? WHERE Producto = 'Ñoquis de calabaza con queso'", {danada.fileName()});
        bd.ejecutar("UPDATE ETIQUETAS SET Path = ? WHERE Producto = 'MERLUZA EN SALSA VERDE'", {foto_});
        const Documento d2 = componer(trabajo("Dsr_Ficha_produccion_Etiquetas_3x8"));
        // Still one picture: the damaged one counts for nothing, and the photo now given to the
        // second label takes its place in the count.
        QCOMPARE(d2.imagenes(), 1);
        // Elements 0 and 1 are the two lines of the first name, so index 2 is the second label.
        const auto merluza = d2.elementosDe("Producto").at(2);  // the first label takes two lines
        const auto foto = d2.elementosDe(foto_).first();
        // Photo and name do not share a centre line inside a label; 20 mm is close enough to tie
        // the photo to this row.
        QVERIFY(std::abs(foto.caja.center().y() - merluza.caja.center().y()) < 20 * kTwipsPorMm);
        QVERIFY(foto.caja.left() > d2.elementosDe("Producto").at(0).caja.left());  // in the second place
    }

    // The shift is half of what the menu lacks to reach 16000, with an exact half going to the
    // even number: 15001 leaves 999, so 499,5 becomes 500; 14997 gives 501,5 and so 502; 14999
    // gives 500,5 and so 500. A menu taller than 16000 gets 0, never a negative shift.
    void desplazamiento_del_menu_data() {
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("desplazamiento");
        QTest::newRow("16000") << 16000 << 0;
        QTest::newRow("15001") << 15001 << 500;
        QTest::newRow("14997") << 14997 << 502;
        QTest::newRow("14999") << 14999 << 500;
        QTest::newRow("500") << 500 << 7750;
        QTest::newRow("mas alto que la pagina") << 17001 << 0;
    }
    void desplazamiento_del_menu() {
        QFETCH(int, altura);
        QFETCH(int, desplazamiento);
        QCOMPARE(shell::desplazamientoMenu(altura), desplazamiento);
        // In the card: the block starts that much lower than with a full-height menu.
        TrabajoImpresion t = trabajo("Dsr_Menu", "{Menus.Idmenu}=1");
        t.formula(16, "ESP");
        // The full-height menu is composed first as the zero point, so the test measures a
        // difference and does not depend on where the layout places its heading.
        shell::Altura_menu = 16000;
        const double arriba = componer(t).elementosDe("MENU").first().caja.top();
        // The job is the same object as before; the new height has to be read while composing, or
        // the difference would be 0.
        shell::Altura_menu = altura;
        const Documento d = componer(t);
        QCOMPARE(qRound(d.elementosDe("MENU").first().caja.top() - arriba), desplazamiento);
        // Large shifts such as 7750 may push the menu past the page, so one page is required just
        // for the small ones.
        if (desplazamiento <= 1000) QCOMPARE(d.numPaginas(), 1);
    }

    void moneda_de_las_fichas_de_producto() {
        // Set after init() has put "€" back, and before the job is composed.
        shell::Simbolo_moneda = "£";
        TrabajoImpresion t = trabajo("Dsr_Productos_quesos", "{PRODUCTOS.NUMPRODUCTO}=1001");
        t.moneda = "€";  // the layout takes the symbol of the settings at every print
        const Documento d = componer(t);
        QVERIFY(d.contiene("12,50 £ / kg"));
        QVERIFY(d.contiene("12,75 £"));
        // No "€" may remain anywhere, which also covers amounts the two checks above do not name.
        QVERIFY(!d.textos().join(' ').contains("€"));
    }

    void test_con_una_sola_foto() {
        plataforma::ConexionBD bd(bd_);
        // An empty path here, NULL further down: the layout must treat both as having no photo.
        bd.ejecutar("UPDATE Test_rendimiento SET Ruta_producto = '' WHERE Id = 1");
        const QString terminado = apoyo::crearFoto(entorno_->ruta("terminado.jpg"), QColor(0x30, 0x60, 0x90));
        bd.ejecutar("UPDATE Test_rendimiento SET Ruta_producto_terminado = ? WHERE Id = 1", {terminado});
        Documento d = componer(trabajo("Dsr_Test_rendimiento", "{Test_rendimiento.Id}=1"));
        QCOMPARE(d.imagenes(), 1);
        QCOMPARE(d.elementosDe(terminado).size(), 1);
        QVERIFY(d.contiene("Producto terminado"));
        // textos() is a list, so this looks for an entry that is exactly "Producto", the caption
        // of the absent photo; "Producto terminado" does not match it.
        QVERIFY(!d.textos().contains("Producto"));
        // The first photo names a file that is gone: the second still prints.
        bd.ejecutar("UPDATE Test_rendimiento SET Ruta_producto = ? WHERE Id = 1", {entorno_->ruta("borrada.png")});
        d = componer(trabajo("Dsr_Test_rendimiento", "{Test_rendimiento.Id}=1"));
        QCOMPARE(d.imagenes(), 1);
        QCOMPARE(d.elementosDe(terminado).size(), 1);
        // Neither: no photo band at all.
        bd.ejecutar("UPDATE Test_rendimiento SET Ruta_producto = NULL, Ruta_producto_terminado = NULL WHERE Id = 1");
        d = componer(trabajo("Dsr_Test_rendimiento", "{Test_rendimiento.Id}=1"));
        QCOMPARE(d.imagenes(), 0);
        // The heading has to go along with the pictures, or an empty section would be printed.
        QVERIFY(!d.contiene("FOTOGRAFÍAS"));
    }

    void fotos_de_las_fichas_salteadas() {
        // Sheet 1 has a photo, 2 none, 3 a photo: each prints its own.
        const Documento d = componer(trabajo("Dsr_Ficha_produccion_Fotos", "{FICHASPRODUCCION.IDFICHA} <= 3"));
        QCOMPARE(d.imagenes(), 2);
        // The sheet without a photo still prints its name, so there are three names for two
        // pictures.
        QCOMPARE(d.elementosDe("NOMBREFICHA").size(), 3);
        QCOMPARE(d.elementosDe("NOMBREFICHA").at(1).texto, QString("MERLUZA EN SALSA VERDE"));
    }

    // A large job, with a selection of 300 conditions joined by Or: no sheet may be lost and the
    // page total must be right.
    void trescientas_fichas() {
        QStringList filas, seleccion;
        for (int i = 0; i < 300; ++i) {
            // arg() replaces both "%1" with the id, so sheet 100 is numbered 1100 and named "Plato
            // de prueba 100"; the ids run to 399.
            filas << QString("(%1, %2, 'Plato de prueba %1', 1000, 4, 0, 'Preparar.', 12.5)").arg(100 + i).arg(1100 + i);
            seleccion << QString("{FICHASPRODUCCION.IDFICHA}=%1").arg(100 + i);
        }
        // The second statement gives one ingredient line to each sheet from id 100 up, which picks
        // out the new ones. Both must run before trabajo(), since that call already attaches the
        // sheets' costs.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, NUMRACIONES, RB, "
                                        "MISEPLACE, PRECIOVENTA) VALUES " + filas.join(",") + ";"
                                        "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) "
                                        "SELECT IDFICHA, 10, 1, 'BASE', 1 FROM FICHASPRODUCCION WHERE IDFICHA >= 100;");
        TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_Vertical", seleccion.join(" Or "));
        t.formula(21, "Escuela").formula(22, "Arbola");
        t.subinforme("Productos.rpt").formula(16, "€");
        const Documento d = componer(t);
        // One page for each sheet; the footer of the last confirms that the total was known when
        // the pages were numbered.
        QCOMPARE(d.numPaginas(), 300);
        QCOMPARE(d.elementosDe("NOMBREFICHA").size(), 300);
        QVERIFY(d.paginas.last().textos().contains("Página 300 de 300"));
        const Documento m = componer(trabajo("Dsr_Missemplace_partida", seleccion.join(" Or ")));
        // Sheets share pages in this layout, so the names are counted and not the pages.
        QCOMPARE(m.elementosDe("NOMBREFICHA").size(), 300);
    }

    // The costed sheet layouts print, for every sheet and base recipe they read, the figures of the
    // costing module as the sheet window shows them; the layouts that print no cost read none.
    // One function for the ten layouts: each data row would build the test database again.
    void coste_de_cada_ficha() {
        // Each layout goes with the RB value it is run for: "False" selects sheets, "True" base
        // recipes.
        const QList<std::pair<QString, QString>> casos{
            {"Dsr_Ficha_produccion_Vertical", "False"},         {"Dsr_Ficha_produccion_Horizontal", "False"},
            {"Dsr_Ficha_produccion_clasif_Vertical", "False"},  {"Dsr_Missemplace_clasificacion", "False"},
            {"Dsr_Missemplace_partida", "False"},               {"Dsr_Ficha_tecnica_Vertical", "False"},
            {"Dsr_Ficha_produccion_Vertical_RB", "True"},       {"Dsr_Ficha_produccion_clasif_Vertical_RB", "True"},
            {"escandallo_Solvar_RB", "True"},                   {"fichasSolvar_revista_RB", "True"}};
        plataforma::ConexionBD bd(bd_, true);
        for (const auto& [diseno, rb] : casos) {
            // Every job carries the sheets' costs: the layouts that print none do not read them.
            TrabajoImpresion t = trabajo(diseno, "{FICHASPRODUCCION.RB} = " + rb);
            // trabajo() has already attached what each layout normally gets; adding costs and
            // portions to all ten means that a layout lacking COSTE_TOTAL lacks it because its
            // query does not ask for it.
            fichas::ponerCostes(t, rb == "True" ? fichas::kRecetasBase : fichas::kFichasProduccion);
            fichas::ponerRaciones(t, rb == "True" ? fichas::kRecetasBase : fichas::kFichasProduccion);
            // True for the five layouts with that prefix; the mise en place, technical and Solvar
            // ones must show no cost column.
            const bool costeado = diseno.startsWith("Dsr_Ficha_produccion") && !diseno.contains("tecnica");
            const QList<QVariantMap> filas = registros(t);
            // With no records the loop below would pass without checking anything.
            QVERIFY2(!filas.isEmpty(), qPrintable(diseno));
            for (const QVariantMap& f : filas) {
                QCOMPARE(f.contains("COSTE_TOTAL"), costeado);
                QVERIFY2(!f.contains("COSTE_RACION") || costeado, qPrintable(diseno));
                if (!costeado) continue;
                // Costed again from the stored sheet, one by one, and compared with what the job
                // carried. Base recipes are looked up in the ordinary tables too, as both kinds
                // are rows of FICHASPRODUCCION told apart by RB.
                const fichas::ResultadoCoste c =
                    fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, f.value("IDFICHA").toLongLong()).coste;
                // The module returns its costs as text already formatted, so the record's number
                // goes through the same two-decimal pattern before comparing; the percentage is
                // text on both sides.
                QCOMPARE(plataforma::Format(f.value("COSTE_TOTAL").toDouble(), "#,##0.00"), c.costoFicha);
                QCOMPARE(plataforma::Format(f.value("COSTE_RACION").toDouble(), "#,##0.00"), c.costoUnitario);
                QCOMPARE(f.value("PORC_COSTE").toString(), c.porcentajeMP);
            }
        }
    }
};

// The .moc file included after this line holds the meta-object code Qt generates for a Q_OBJECT
// class declared in a .cpp; without it the program does not link.
PRUEBA_MAIN(PruebaDisenos)
#include "prueba_disenos.moc"
