#include "apoyo_informes.h"
#include "access/perfil.h"
#include "banquets/fichas_banquetes.h"
#include "base_recipes/recetas_base.h"
#include "cartas/cartas.h"
#include "cartas/impresion_carta.h"
#include "cartas/rejilla_carta.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "menus/menus.h"
#include "menus/rejillas_menu.h"
#include "menus/servicio_menu.h"
#include "menus/impresion_menu.h"
#include "wine_cellar/impresion_vinos.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "sheets/editor_ficha.h"
#include "sheets/fichas_produccion.h"
#include "sheets/modelo_ficha.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "yield_tests/test_rendimiento.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <memory>

using namespace plataforma;
using informes::Documento;
using informes::TrabajoImpresion;

namespace {

// Records whose costs round, one of each kind, alone in a database:
//  - sheet 900 and base recipe 901: three lines of 1 × 0,505 (0,51 € each, 1,53 in all, not the
//    1,52 of the exact sum), one portion, the sheet at 10,00 (15,30 %);
//  - banquet sheet 900: two lines of 0,335 × 1,00 (0,34 € each, 0,68 in all), at 10,00;
//  - sheet 903: 10,00 for 3 portions (3,33 a portion); sheet 904 of the same, with no sale price;
//  - menu 900: sheet 903 three times (9,99, not 10,00) and a wine 2 × 7,25;
//  - carta 900: sheet 903 at 25 %, sheet 900 at its own price, sheet 904 twice, without a price;
//  - yield test 900: 3 kg at 100,00 with 1 kg of waste (66,67 % net, 149,99 a kilo) and a use of
//    1,125 kg.
const QString kDatos =
    "INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1000, 'ENTRANTES');"
    "INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (4000, 'SALSAS');"
    "INSERT INTO clasifichasdeproduccion (NUMCLASI, CLASIFICACION) VALUES (100, 'APERITIVOS');"
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(901, 'PIMIENTA ROSA', 'kg', 0.505, 99901), (902, 'SAL EN ESCAMAS', 'kg', 1, 99902), "
    "(903, 'AZAFRÁN', 'g', 10, 99903), (905, 'RAPE', 'kg', 100, 99905);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, "
    "Zanet) VALUES (900, 1900, 'FICHA QUE REDONDEA', 1, 10, 1000, 0, 1), "
    "(901, 4901, 'RECETA QUE REDONDEA', 1, NULL, 4000, 1, 1), (903, 1903, 'ARROZ AL AZAFRÁN', 3, 12, 1000, 0, 1), "
    "(904, 1904, 'ARROZ SIN PRECIO', 3, NULL, 1000, 0, 1);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(900, 901, 1, 'SALSA', 1), (900, 901, 1, 'SALSA', 1), (900, 901, 1, 'SALSA', 1), "
    "(901, 901, 1, 'SALSA', 1), (901, 901, 1, 'SALSA', 1), (901, 901, 1, 'SALSA', 1), "
    "(903, 903, 1, 'BASE', 1), (904, 903, 1, 'BASE', 1);"
    "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, Zanet, RB) "
    "VALUES (900, 190, 100, 'BANQUETE QUE REDONDEA', 1, 10, 1, 0);"
    "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES "
    "(900, 902, 0.335, 'SALSA', 1), (900, 902, 0.335, 'SALSA', 1);"
    "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto, precioventa) VALUES "
    "(900, 'VIÑA DE PRUEBA', '75 cl', 7.25, 20);"
    "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax) VALUES (900, 'MENÚ QUE REDONDEA', '2025-03-01', 60, 4);"
    "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
    "(900, 900, 903, 'ARROCES', 3, 1);"
    "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (900, 900, 2, 1);"
    "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (900, 'CARTA QUE REDONDEA', '2025-03-01');"
    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
    "(900, 900, 903, 'ARROCES', 1, 25, 1), (901, 900, 900, 'ARROCES', 1, 0, 1), "
    "(902, 900, 904, 'POSTRES', 2, 0, 2);"
    "INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant, Peso_perdida_cant, Peso_perdida_porc) "
    "VALUES (900, 905, '2025-03-01', 3, 1, 33.33);"
    "INSERT INTO Test_rendimiento_aplicacion (Id, Id_test, Nombre_aplicacion, Aplicacion_peso, \"Aplicación_porc\", "
    "\"Aplicación_coste\", Aplicacion_peso_racion, Aplicacion_num_raciones, Aplicacion_coste_racion, Orden) VALUES "
    "(900, 900, 'Lomos', 1.125, 37.5, 149.99, 0.2, 5, 33.75, 1);";

// What a printout shows for one figure: the texts laid out from that column, page after page.
QStringList impreso(const Documento& d, const QString& columna) {
    QStringList r;
    for (const informes::Elemento& e : d.elementosDe(columna)) r << e.texto;
    return r;
}

QString texto(QWidget* w) {
    auto* l = qobject_cast<QLineEdit*>(w);
    return l ? l->text() : QStringLiteral("(sin campo)");
}

// Column `c` of the composition grid's ingredient rows.
QStringList columnaFicha(fichas::EditorFicha* e, int c) {
    QStringList r;
    for (const auto& f : e->composicion().filas())
        if (!f.cabecera) r << f.texto(c);
    return r;
}

// Column `c` of a menu or carta grid's rows for which `fila` holds, top-down.
QStringList columnaRejilla(const QTableWidget* t, int c, const std::function<bool(int)>& fila) {
    QStringList r;
    for (int f = 1; f < t->rowCount(); ++f)
        if (fila(f)) r << (t->item(f, c) ? t->item(f, c)->text() : QString());
    return r;
}

// Records at the largest figures a field takes, each of them 9.999.999,99 €: product 950 at
// that price, one of it on sheet 950, base recipe 951 and banquet sheet 950 (one portion, sold
// at that price), on carta 950 and menu 950; a yield test of 1 kg of it with one use of 1 kg;
// wine 950 sold at that price; and a supplier selling product 950 at that price.
const QString kMaximos =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(950, 'CAVIAR IMPERIAL', 'kg', 9999999.99, 99950);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, "
    "Zanet) VALUES (950, 1950, 'FICHA MÁXIMA', 1, 9999999.99, 1000, 0, 1), "
    "(951, 4951, 'RECETA MÁXIMA', 1, NULL, 4000, 1, 1);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(950, 950, 1, 'BASE', 1), (951, 950, 1, 'BASE', 1);"
    "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, Zanet, RB) "
    "VALUES (950, 195, 100, 'BANQUETE MÁXIMO', 1, 9999999.99, 1, 0);"
    "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES "
    "(950, 950, 1, 'BASE', 1);"
    "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (950, 'CARTA MÁXIMA', '2025-03-01');"
    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
    "(950, 950, 950, 'CAVIARES', 1, 0, 1);"
    "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax) VALUES (950, 'MENÚ MÁXIMO', '2025-03-01', 0, 1);"
    "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
    "(950, 950, 950, 'CAVIARES', 1, 1);"
    "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto, precioventa, incluir_carta) VALUES "
    "(950, 'GRAN RESERVA MÁXIMO', '75 cl', 9999999.99, 9999999.99, '1');"
    "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (950, 'CAVIARES DEL NORTE');"
    "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (950, 950, 9999999.99);"
    "INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant, Peso_perdida_cant, Peso_perdida_porc) "
    "VALUES (950, 950, '2025-03-02', 1, 0, 0);"
    "INSERT INTO Test_rendimiento_aplicacion (Id, Id_test, Nombre_aplicacion, Aplicacion_peso, \"Aplicación_porc\", "
    "\"Aplicación_coste\", Aplicacion_peso_racion, Aplicacion_num_raciones, Aplicacion_coste_racion, Orden) VALUES "
    "(950, 950, 'Entero', 1, 100, 9999999.99, 1, 1, 9999999.99, 1);";

const QString kCifraMaxima = "9.999.999,99";

// What is wrong with how a printout sets its largest figures: each one whole on one line and
// inside its field (no "9." / "999.999,99" / "€" pieces, nothing cut short); at least `cuantas`.
QStringList defectosCifras(const Documento& d, int cuantas) {
    QStringList r;
    const QString entera = kCifraMaxima + " €";
    int enteras = 0;
    for (int p = 0; p < d.numPaginas(); ++p)
        for (const informes::Elemento& e : d.paginas[p].elementos) {
            if (e.tipo != informes::Elemento::Tipo::Texto) continue;
            const QString t = e.texto.trimmed();
            if (t.contains(kCifraMaxima)) {
                ++enteras;
                const double ancho = QFontMetricsF(e.fuente).horizontalAdvance(e.texto);
                if (ancho > e.caja.width() + 1)
                    r << QString("«%1» (%2) no cabe: %3 de %4").arg(t, e.origen).arg(ancho).arg(e.caja.width());
            } else if ((t.size() >= 2 && entera.contains(t) && t.contains(QRegularExpression("\\d"))) || t == "€" ||
                       (t.contains(QChar(0x2026)) && t.contains(QRegularExpression("\\d")))) {
                r << QString("«%1» (%2): un trozo de cifra").arg(t, e.origen);
            }
        }
    if (enteras < cuantas) r << QString("%1 cifras enteras, se esperaban al menos %2").arg(enteras).arg(cuantas);
    return r;
}

QStringList con(const QStringList& l, const QString& sufijo) {
    QStringList r;
    for (const QString& s : l) r << s + sufijo;
    return r;
}

}  // namespace

// Every costed printout shows, figure by figure, the text its window shows for the same record:
// each record is opened in its window, printed as the window prints it, and the page model read
// back column by column.
class PruebaCifrasImpresas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;
    QList<TrabajoImpresion> trabajos_;

    Documento componer(TrabajoImpresion t, const QString& nombre) {
        return apoyo::componerPdf(std::move(t), bd_, entorno_->ruta(nombre + ".pdf"));
    }
    // A window of the kind given, loaded as on its first showing.
    template <class Ventana>
    static std::unique_ptr<Ventana> abrir() {
        auto w = std::make_unique<Ventana>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Timer1_Timer();
        return w;
    }
    // The last job the window handed to its printer.
    TrabajoImpresion ultimo() { return trabajos_.isEmpty() ? TrabajoImpresion("(nada impreso)") : trabajos_.takeLast(); }

    // The three sheet windows print through these; the base recipe window has its own.
    void capturar() {
        auto guardar = [this](const TrabajoImpresion& t) {
            trabajos_ << t;
            return static_cast<QWidget*>(nullptr);
        };
        fichas::Fichas_de_Produccion::impresora() = guardar;
        fichas::Fichas_de_Produccion::lanzadorInformes() = guardar;
        recetas::Recetas_Base::impresora() = guardar;
        recetas::Recetas_Base::lanzadorInformes() = guardar;
        rendimiento::Test_rendimiento::impresora() = guardar;
        menus::Menus::impresora() = [this](const TrabajoImpresion& t, bool) { trabajos_ << t; };
    }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(bd_, kDatos);
        prepararSesionPrueba(bd_);
        shell::Nombre_restaurante = "Restaurante Arbola";
        shell::Nombre_del_centro = "Escuela de Cocina";
        sinPreguntas_ = std::make_unique<Guion>();
        trabajos_.clear();
        capturar();
    }
    void cleanup() {
        sinPreguntas_.reset();
        shell::MDI::descargar();
    }

    // The sheet window, the base recipe window and the banquet sheet window, each on its
    // record: the sheet on screen, the chosen sheets in landscape, the classification with
    // costs and the cost breakdown.
    void fichas_data() {
        QTest::addColumn<int>("ventana");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("lineas");  // the line cost every line shows
        QTest::addColumn<QString>("total");
        QTest::newRow("ficha de producción") << 0 << qint64(900) << "0,51 €" << "1,53";
        QTest::newRow("receta base") << 1 << qint64(901) << "0,51 €" << "1,53";
        QTest::newRow("ficha de banquete") << 2 << qint64(900) << "0,34 €" << "0,68";
    }
    void fichas() {
        QFETCH(int, ventana);
        QFETCH(qint64, id);
        QFETCH(QString, lineas);
        QFETCH(QString, total);
        std::unique_ptr<fichas::Fichas_de_Produccion> w;
        if (ventana == 0) w = abrir<fichas::Fichas_de_Produccion>();
        else if (ventana == 1) w = abrir<recetas::Recetas_Base>();
        else w = abrir<banquetes::Fichas_de_Produccion_banquetes>();
        QVERIFY(w->Localizar_ficha_id(id));
        fichas::EditorFicha* e = w->editor();
        // The window first: the sum of the lines as shown, not of the exact products.
        QCOMPARE(texto(e->campo("Costo_ficha")), total);
        const QStringList costes = columnaFicha(e, fichas::kColCoste);
        QVERIFY(!costes.isEmpty());
        for (const QString& c : costes) QCOMPARE(c, lineas);
        const QString totalImpreso = texto(e->campo("Costo_ficha")) + " €";
        const QString racion = texto(e->campo("Costo_unitario")) + " €";

        // The sheet on screen, portrait.
        w->pulsarMenu("Imprimir_Ficha_de_Produccion");
        Documento d = componer(ultimo(), "actual");
        QCOMPARE(impreso(d, "COSTE"), costes);
        QCOMPARE(impreso(d, "PRECIO"), columnaFicha(e, fichas::kColPrecio));
        QCOMPARE(impreso(d, "COSTE_TOTAL"), QStringList({totalImpreso, totalImpreso}));  // the header and the lines' foot
        QCOMPARE(impreso(d, "COSTE_RACION"), QStringList{racion});
        if (ventana != 1) QCOMPARE(impreso(d, "PORC_COSTE"), QStringList{texto(e->campo("Porcentaje_MP"))});

        // The chosen sheets, landscape (the production and banquet sheets' listing layout).
        if (ventana != 1) {
            Guion g;
            const QString nombre = texto(e->campo("nombre"));
            g.responderCon("Preguntar_item_check",
                           [nombre](const Peticion& p) {
                               Respuesta r;
                               r.valor = QVariantList{int(p.lista.indexOf(nombre))};
                               return r;
                           })
                .responderTexto("Preguntar_ListBox", "Ficha de Producción")
                .responderTexto("Preguntar_ListBox", "Horizontal");
            w->pulsarMenu("Imprimir_varias_Ficha_de_Produccion");
            QCOMPARE(g.pendientes(), 0);
            d = componer(ultimo(), "apaisada");
            QCOMPARE(impreso(d, "COSTE"), costes);
            QCOMPARE(impreso(d, "COSTE_TOTAL"), QStringList({totalImpreso, totalImpreso}));
            QCOMPARE(impreso(d, "COSTE_RACION"), QStringList{racion});
            QCOMPARE(impreso(d, "PORC_COSTE"), QStringList{texto(e->campo("Porcentaje_MP"))});
        }

        // Every sheet of the kind by classification, with its costs: this one among them.
        w->pulsarMenu("Imprimir_clasificacion_precio_coste");
        d = componer(ultimo(), "clasificacion");
        QVERIFY(impreso(d, "COSTE_TOTAL").contains(totalImpreso));
        QVERIFY(impreso(d, "COSTE_RACION").contains(racion));
        if (ventana != 1) QVERIFY(impreso(d, "PORC_COSTE").contains(texto(e->campo("Porcentaje_MP"))));
        QVERIFY(!d.contiene("1,52 €"));  // the exact sum, rounded once

        // The cost breakdown, made for 3 portions (nothing to save).
        auto* elaborar = qobject_cast<QLineEdit*>(e->campo("Raciones_a_elaborar"));
        elaborar->setText("3");
        emit elaborar->textEdited("3");
        Guion g;
        if (w->Registro_modificado()) g.responder("mensaje", Boton::No);
        w->pulsarMenu("Imprimir_escandallo");
        d = componer(ultimo(), "escandallo");
        QCOMPARE(impreso(d, "COSTE"), costes);
        QCOMPARE(impreso(d, "COSTE_ESC"), columnaFicha(e, fichas::kColCosteEsc));
        QCOMPARE(impreso(d, "COSTE_TOTAL"), QStringList{totalImpreso});
        QCOMPARE(impreso(d, "COSTE_TOTAL_ESC"), QStringList{texto(e->campo("Costo_ficha_Esc")) + " €"});
    }

    // Every costed printout at the largest figures: each figure whole, on one line, inside its
    // field (set smaller when it has to be), never broken into pieces.
    void cifras_maximas_enteras() {
        EntornoPrueba::ejecutarSql(bd_, kMaximos);
        QList<QPair<QString, Documento>> impresos;
        auto imprimir = [&](const QString& nombre) { impresos << qMakePair(nombre, componer(ultimo(), nombre)); };

        // The three sheet windows: the sheet on screen (its cost box), the classification with
        // costs, the cost breakdown for one portion.
        const qint64 ids[] = {950, 951, 950};
        for (int ventana = 0; ventana < 3; ++ventana) {
            std::unique_ptr<fichas::Fichas_de_Produccion> w;
            if (ventana == 0) w = abrir<fichas::Fichas_de_Produccion>();
            else if (ventana == 1) w = abrir<recetas::Recetas_Base>();
            else w = abrir<banquetes::Fichas_de_Produccion_banquetes>();
            QVERIFY(w->Localizar_ficha_id(ids[ventana]));
            fichas::EditorFicha* e = w->editor();
            QCOMPARE(texto(e->campo("Costo_ficha")), kCifraMaxima);
            const QString tipo = QString::number(ventana);
            w->pulsarMenu("Imprimir_Ficha_de_Produccion");
            imprimir("ficha " + tipo);
            w->pulsarMenu("Imprimir_clasificacion_precio_coste");
            imprimir("clasificación " + tipo);
            auto* elaborar = qobject_cast<QLineEdit*>(e->campo("Raciones_a_elaborar"));
            elaborar->setText("1");
            emit elaborar->textEdited("1");
            Guion g;
            if (w->Registro_modificado()) g.responder("mensaje", Boton::No);
            w->pulsarMenu("Imprimir_escandallo");
            imprimir("escandallo " + tipo);
            shell::MDI::descargar();
            capturar();
        }
        // The yield test's uses.
        {
            auto w = abrir<rendimiento::Test_rendimiento>();
            w->Localizar_test_id(950);
            w->pulsarMenu("Imprimir_test");
            imprimir("test");
        }
        // The carta with its sale prices, and with its costs.
        impresos << qMakePair(QString("carta"), componer(cartas::trabajoCarta(950, "ESP", "", ""), "carta"));
        impresos << qMakePair(QString("carta con costos"), componer(cartas::trabajoCartaCostos(950), "carta_costos"));
        // The wine list.
        impresos << qMakePair(QString("carta de vinos"), componer(vinoteca::trabajoCartaVinos(), "vinos"));
        // The menu's order grouped by supplier.
        {
            ConexionBD bd(bd_);
            menus::prepararPedidoProveedor(bd, menus::platosDelMenu(bd, 950), "1");
        }
        impresos << qMakePair(QString("pedido"),
                              componer(menus::trabajoPedido(menus::PedidoMenu::AgrupadoProveedor, 950, "MENÚ MÁXIMO"),
                                       "pedido"));

        QStringList defectos;
        for (const auto& [nombre, d] : impresos)
            for (const QString& x : defectosCifras(d, 1)) defectos << nombre + ": " + x;
        QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join("\n")));
        // Every money column of the cost breakdown: the line's price, cost and scaled cost, and
        // both totals.
        const Documento& escandallo = impresos[2].second;
        for (const char* c : {"PRECIO", "COSTE", "COSTE_ESC", "COSTE_TOTAL", "COSTE_TOTAL_ESC"})
            QCOMPARE(impreso(escandallo, c), QStringList{kCifraMaxima + " €"});
    }

    // The yield test: the net unit cost of the grid (149,99, from 66,67 %), quantities with
    // their three decimals, every cell of the gross, waste, net and use rows.
    void test_de_rendimiento() {
        auto w = abrir<rendimiento::Test_rendimiento>();
        const QTableWidget* t = w->Tabla_test();
        auto celda = [t](int f, int c) { return t->item(f, c) ? t->item(f, c)->text() : QString(); };
        QCOMPARE(celda(4, 4), QString("66,67 %"));
        QCOMPARE(celda(4, 5), QString("149,99 €"));
        QCOMPARE(celda(8, 3), QString("1,125"));
        w->pulsarMenu("Imprimir_test");
        const Documento d = componer(ultimo(), "test");
        const QString kg = " kg";
        QCOMPARE(impreso(d, "BRUTO_CANT"), QStringList{celda(1, 3) + kg});
        QCOMPARE(impreso(d, "BRUTO_COSTE"), QStringList{celda(1, 6)});
        QCOMPARE(impreso(d, "BRUTO_COSTE_UNIDAD"), QStringList{celda(1, 5) + " / kg"});
        QCOMPARE(impreso(d, "MERMA_CANT"), QStringList{celda(2, 3) + kg});
        QCOMPARE(impreso(d, "MERMA_PORC"), QStringList{celda(2, 4)});
        QCOMPARE(impreso(d, "NETO_CANT"), QStringList{celda(4, 3) + kg});
        QCOMPARE(impreso(d, "NETO_PORC"), QStringList{celda(4, 4)});
        QCOMPARE(impreso(d, "NETO_COSTE"), QStringList{celda(4, 6)});
        QCOMPARE(impreso(d, "NETO_COSTE_UNIDAD"), QStringList{"149,99 € / kg"});
        const QStringList columnas{"NOMBRE", "CANT", "PORC", "COSTE_UNIDAD", "COSTE", "PESO_RACION", "RACIONES",
                                   "COSTE_RACION"};
        for (int c = 0; c < columnas.size(); ++c)
            QCOMPARE(impreso(d, columnas[c]), QStringList{celda(8, c + 2)});
        QVERIFY(!d.contiene("1,13"));  // the use's quantity is not cut to two decimals
    }

    // The costed menu: each row as the grids show it and the menu cost of the window, wines
    // included; every row multiplies out as printed.
    void menu_con_costos() {
        auto w = abrir<menus::Menus>();
        QVERIFY(w->Localizar_Menu_Id(900));
        const menus::RejillaPlatos* platos = w->Fichas();
        const menus::RejillaVinos* vinos = w->Bodega();
        auto plato = [platos](int f) { return !platos->esCabecera(f); };
        auto vino = [](int) { return true; };
        QCOMPARE(columnaRejilla(platos, menus::kPCoste, plato), QStringList{"9,99 €"});
        QCOMPARE(texto(w->campo("Costo_menu")), QString("24,49"));
        w->pulsarMenu("Imprimir_menu_con_costos");
        const Documento d = componer(ultimo(), "menu");
        QCOMPARE(impreso(d, "NUMERO"), columnaRejilla(platos, menus::kPFactor, plato) +
                                           columnaRejilla(vinos, menus::kVCoef, vino));
        QCOMPARE(impreso(d, "PRECIO"), con(columnaRejilla(platos, menus::kPCosteRacion, plato) +
                                               columnaRejilla(vinos, menus::kVPrecio, vino),
                                           " €"));
        QCOMPARE(impreso(d, "COSTE"), columnaRejilla(platos, menus::kPCoste, plato) +
                                          columnaRejilla(vinos, menus::kVCoste, vino));
        QCOMPARE(impreso(d, "COSTE_MENU"), QStringList{texto(w->campo("Costo_menu")) + " €"});
        // Each row: the number × the price as printed gives the cost as printed.
        const QStringList n = impreso(d, "NUMERO"), p = impreso(d, "PRECIO"), c = impreso(d, "COSTE");
        for (int i = 0; i < n.size(); ++i)
            QCOMPARE(FormatoMoneda(LeerNumero(n[i]) * LeerNumero(p[i].chopped(2)), "€"), c[i]);
        QVERIFY(d.contiene("Coste de materia prima del menú (platos y vinos)"));
    }

    // The carta with costs and the carta: a line priced by its percentage, one by its sheet's
    // price and one whose sheet has none; the classifications' means.
    void cartas() {
        auto w = abrir<cartas::Cartas>();
        QVERIFY(w->Localizar_Carta_Id(900));
        const cartas::RejillaCarta* f = w->Fichas();
        auto plato = [f](int r) { return !f->esCabecera(r); };
        auto cabecera = [f](int r) { return f->esCabecera(r); };
        const QStringList pvp = columnaRejilla(f, cartas::kCPvp, plato);
        QCOMPARE(pvp, QStringList({"13,32 €", "10,00 €", "0,00 €"}));
        Documento d = componer(cartas::trabajoCartaCostos(900), "carta_costos");
        QCOMPARE(impreso(d, "COSTE"), columnaRejilla(f, menus::kPCoste, plato));
        QCOMPARE(impreso(d, "PORCENTAJE"), columnaRejilla(f, cartas::kCPorcentaje, plato).filter(QRegularExpression(".")));
        QCOMPARE(impreso(d, "PVP"), pvp);
        QCOMPARE(impreso(d, "MEDIA"), columnaRejilla(f, cartas::kCPorcentaje, cabecera).filter(QRegularExpression(".")));
        d = componer(cartas::trabajoCarta(900, "ESP", "", ""), "carta");
        QCOMPARE(impreso(d, "PVP"), pvp);
    }
};

PRUEBA_MAIN(PruebaCifrasImpresas)
#include "prueba_cifras_impresas.moc"
