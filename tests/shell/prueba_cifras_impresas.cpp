#include "abrir_ventana.h"
#include "apoyo_informes.h"
#include "platform/informes/vista_previa.h"
#include "sesion/perfil.h"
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
#include "banquets/menus_banquetes.h"
#include "menus/impresion_menu.h"
#include "menus/servicio_menu.h"
#include "sheets/impresion_fichas.h"
#include "wine_cellar/impresion_vinos.h"

#include <QFontMetricsF>
#include <cmath>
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
//  - yield test 900: 3 kg at 100,00 with 1 kg of waste (66,67 % net, 149,9925 a kilo) and a use of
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
// wine 950 sold at that price; and a supplier selling product 950 at that price. Sheet 952 costs
// the same and sells at one cent (the widest cost percentage, 99.999.999.900,00), alone on carta 952.
const QString kMaximos =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(950, 'CAVIAR IMPERIAL', 'kg', 9999999.99, 99950);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, "
    "Zanet) VALUES (950, 1950, 'FICHA MÁXIMA', 1, 9999999.99, 1000, 0, 1), "
    "(951, 4951, 'RECETA MÁXIMA', 1, NULL, 4000, 1, 1), (952, 1952, 'FICHA A UN CÉNTIMO', 1, 0.01, 1000, 0, 1);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(950, 950, 1, 'BASE', 1), (951, 950, 1, 'BASE', 1), (952, 950, 1, 'BASE', 1);"
    "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, Zanet, RB) "
    "VALUES (950, 195, 100, 'BANQUETE MÁXIMO', 1, 9999999.99, 1, 0);"
    "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES "
    "(950, 950, 1, 'BASE', 1);"
    "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (950, 'CARTA MÁXIMA', '2025-03-01'), "
    "(952, 'CARTA A UN CÉNTIMO', '2025-03-01');"
    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
    "(950, 950, 950, 'CAVIARES', 1, 0, 1), (952, 952, 952, 'CAVIARES', 1, 0, 1);"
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
// inside its field (no "9." / "999.999,99" / "€" pieces, nothing cut short), none set below 6
// points; at least `cuantas`.
QStringList defectosCifras(const Documento& d, int cuantas) {
    QStringList r;
    const QString entera = kCifraMaxima + " €";
    int enteras = 0;
    for (int p = 0; p < d.numPaginas(); ++p)
        for (const informes::Elemento& e : d.paginas[p].elementos) {
            if (e.tipo != informes::Elemento::Tipo::Texto) continue;
            const QString t = e.texto.trimmed();
            // Never below 6 points (120 twips).
            if (e.fuente.pixelSize() < 120 && t.contains(QRegularExpression("\\d")))
                r << QString("«%1» (%2) a %3 puntos").arg(t, e.origen).arg(e.fuente.pixelSize() / 20.0);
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

// Records whose totals would not be the sum of their rows if added unrounded:
//  - menu 910: sheet 903 (3,33 a portion) at factors 0,5, 1,5 and 2,25 and three bottles of the
//    wine (rows 1,67 + 5,00 + 7,49 + 21,75 = 35,91; the exact sum rounds to 35,90);
//  - products at four-decimal prices (2,3456, 1,0049, 3,3333) in sheets 910 (3 portions) and
//    911 (7 portions), ordered for menu 911 (6 diners, factors 1,5 and 0,75) and carta 910;
//  - wines 920 and 921 (which sorts first by name) sold at half-cent prices (19,995 and 10,005)
//    in May 2025;
//  - yield test 910: 3 kg at 100,00, 1 kg of waste (149,9925 a kilo net), no applications yet;
//  - sheet 920, base recipe 921 and banquet sheet 920 stored with 0 or no portions.
const QString kDatosTotales =
    "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax) VALUES (910, 'MENÚ FRACCIONADO', '2025-03-01', 0, 2), "
    "(911, 'MENÚ DE PEDIDO', '2025-03-01', 0, 6);"
    "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
    "(910, 910, 903, 'ARROCES', 0.5, 1), (911, 910, 903, 'CENAS', 1.5, 2), (912, 910, 903, 'COMIDAS', 2.25, 3), "
    "(913, 911, 910, 'MASAS', 1.5, 1), (914, 911, 911, 'SALSAS', 0.75, 2);"
    "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (900, 910, 3, 1);"
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(910, 'ACEITE DE OLIVA', 'l', 2.3456, 99910), (911, 'HARINA', 'kg', 1.0049, 99911), "
    "(912, 'NATA', 'l', 3.3333, 99912);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, Zanet) "
    "VALUES (910, 1910, 'MASA FINA', 3, 9, 1000, 0, 1), (911, 1911, 'SALSA FINA', 7, 5, 1000, 0, 1), "
    "(920, 1920, 'FICHA SIN RACIONES', 0, 10, 1000, 0, 1), (921, 4921, 'RECETA SIN RACIONES', 0, NULL, 4000, 1, 1);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(910, 910, 0.37, 'MASA', 1), (910, 911, 0.555, 'MASA', 1), (910, 912, 0.1234, 'MASA', 1), "
    "(911, 910, 0.5, 'SALSA', 1), (911, 912, 0.333, 'SALSA', 1), "
    "(920, 901, 2, 'SALSA', 1), (921, 901, 2, 'SALSA', 1);"
    "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, Zanet, RB) "
    "VALUES (920, 192, 100, 'BANQUETE SIN RACIONES', NULL, 10, 1, 0);"
    "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES "
    "(920, 902, 0.335, 'SALSA', 1);"
    "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (910, 'CARTA DE PEDIDO', '2025-03-01');"
    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
    "(910, 910, 910, 'MASAS', 1, 0, 1), (911, 910, 911, 'SALSAS', 2, 0, 2);"
    "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (910, 'PROVEEDOR UNO'), (911, 'PROVEEDOR DOS');"
    "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (910, 910, 2.3456), (911, 911, 1.0049), "
    "(912, 910, 3.3333);"
    "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto, precioventa) VALUES "
    "(920, 'VIÑA MEDIA', '75 cl', 7.125, 19.995), (921, 'ALBARIÑO MEDIO', '37,5 cl', 3.335, 10.005);"
    "INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, Precio_venta) VALUES "
    "(920, '2025-05-10', -4, 'Venta', NULL, NULL), (921, '2025-05-11', -3, 'Venta', NULL, 10.005), "
    "(920, '2025-05-12', -1, 'Venta', 7.125, 19.995), (920, '2025-06-01', -9, 'Venta', NULL, NULL);"
    "INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant, Peso_perdida_cant, Peso_perdida_porc) "
    "VALUES (910, 905, '2025-03-02', 3, 1, 33.33);";

// A product bought by the gram at 0,004 € (its price shows "0,004 €", and no row or total may
// lose it), 125 g of it (0,50 €) and two lines of 1 × 0,505 (0,51 € each) on sheet 930 and
// banquet sheet 930, one portion each: 1,52 € (the exact sum would give 1,51, the price cut to
// cents 1,02). Menu 930 (7 diners) and carta 930 serve sheet 930 once: 875 g of the product on
// their orders (3,50 €); supplier 930 sells both products at the same prices.
const QString kDatosGramo =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(930, 'AZAFRÁN EN HEBRA', 'g', 0.004, 99930);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, Zanet) "
    "VALUES (930, 1930, 'ARROZ AL GRAMO', 1, 10, 1000, 0, 1);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(930, 930, 125, 'BASE', 1), (930, 901, 1, 'BASE', 1), (930, 901, 1, 'BASE', 1);"
    "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, Zanet, RB) "
    "VALUES (930, 193, 100, 'BANQUETE AL GRAMO', 1, 10, 1, 0);"
    "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES "
    "(930, 930, 125, 'BASE', 1), (930, 901, 1, 'BASE', 1), (930, 901, 1, 'BASE', 1);"
    "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax) VALUES (930, 'MENÚ AL GRAMO', '2025-03-01', 0, 7);"
    "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
    "(930, 930, 930, 'ARROCES', 1, 1);"
    "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (930, 'CARTA AL GRAMO', '2025-03-01');"
    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
    "(930, 930, 930, 'ARROCES', 1, 0, 1);"
    "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (930, 'ESPECIAS AL GRAMO');"
    "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (930, 930, 0.004), (901, 930, 0.505);";

// The number a printed figure starts with ("2,09 €", "0,888 kg", "1.234,50"); 0 when none.
double numero(const QString& t) {
    static const QRegularExpression cifra("^\\s*(-?[0-9.]*,?[0-9]+)");
    const auto m = cifra.match(t);
    return m.hasMatch() ? LeerNumero(m.captured(1)) : 0.0;
}

// What is wrong with an order's rows: each is the exact quantity × the stored price, rounded to
// cents once, so the printed quantity (three decimals) × the printed price (its sub-cent digits
// kept) checks it to within the cent it was rounded to and the quantity's last half-thousandth.
QStringList filasQueNoCuadran(const Documento& d) {
    const QStringList q = impreso(d, "CANTIDAD"), p = impreso(d, "PRECIO"), i = impreso(d, "IMPORTE");
    if (q.size() != i.size() || p.size() != i.size()) return {"filas incompletas"};
    QStringList r;
    for (int k = 0; k < i.size(); ++k)
        if (std::abs(numero(q[k]) * numero(p[k]) - numero(i[k])) > 0.005 + 0.0005 * numero(p[k]) + 1e-9)
            r << q[k] + " × " + p[k] + " ≠ " + i[k];
    return r;
}

// The sum of the printed figures, as a money text.
QString suma(const QStringList& cifras) {
    double s = 0;
    for (const QString& c : cifras) s += numero(c);
    return FormatoMoneda(s, "€");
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
        return pruebas::abrirPropia<Ventana>();
    }
    // The sheet window (0), the base recipe window (1) or the banquet sheet window (2).
    static std::unique_ptr<fichas::Fichas_de_Produccion> abrirFicha(int ventana) {
        if (ventana == 0) return abrir<fichas::Fichas_de_Produccion>();
        if (ventana == 1) return abrir<recetas::Recetas_Base>();
        return abrir<banquetes::Fichas_de_Produccion_banquetes>();
    }
    // The cost breakdown printed for `raciones` portions typed in, declining to save the change.
    static void imprimirEscandallo(fichas::Fichas_de_Produccion& w, const QString& raciones) {
        auto* elaborar = qobject_cast<QLineEdit*>(w.editor()->campo("Raciones_a_elaborar"));
        elaborar->setText(raciones);
        emit elaborar->textEdited(raciones);
        Guion g;
        if (w.Registro_modificado()) g.responder("mensaje", Boton::No);
        w.pulsarMenu("Imprimir_escandallo");
    }
    // The menu with costs as the menu window prints it (the banquet menu window asks for a sale
    // price, the chef and a slogan first).
    Documento imprimirMenuConCostos(menus::Menus& w, bool banquete, const QString& nombre) {
        Guion g;
        if (banquete)
            g.responderTexto("Preguntar_Importe", "50,00")
                .responderTexto("Preguntar_Texto", "Chef")
                .responderTexto("Preguntar_Texto", "Eslogan");
        w.pulsarMenu("Imprimir_menu_con_costos");
        if (g.pendientes() != 0) return Documento();
        return componer(ultimo(), nombre);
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
        auto w = abrirFicha(ventana);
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
        imprimirEscandallo(*w, "3");
        d = componer(ultimo(), "escandallo");
        QCOMPARE(impreso(d, "COSTE"), costes);
        QCOMPARE(impreso(d, "COSTE_ESC"), columnaFicha(e, fichas::kColCosteEsc));
        QCOMPARE(impreso(d, "COSTE_TOTAL"), QStringList{totalImpreso});
        QCOMPARE(impreso(d, "COSTE_TOTAL_ESC"), QStringList{texto(e->campo("Costo_ficha_Esc")) + " €"});
    }

    // Every costed printout at the largest figures: each figure whole, on one line, inside its
    // field (set smaller when it has to be), never broken into pieces, and no two texts drawn
    // over each other.
    void cifras_maximas_enteras() {
        EntornoPrueba::ejecutarSql(bd_, kMaximos);
        QList<QPair<QString, Documento>> impresos;
        auto imprimir = [&](const QString& nombre) { impresos << qMakePair(nombre, componer(ultimo(), nombre)); };

        // The three sheet windows: the sheet on screen (its cost box), the classification with
        // costs, the cost breakdown for one portion.
        const qint64 ids[] = {950, 951, 950};
        for (int ventana = 0; ventana < 3; ++ventana) {
            auto w = abrirFicha(ventana);
            QVERIFY(w->Localizar_ficha_id(ids[ventana]));
            fichas::EditorFicha* e = w->editor();
            QCOMPARE(texto(e->campo("Costo_ficha")), kCifraMaxima);
            const QString tipo = QString::number(ventana);
            w->pulsarMenu("Imprimir_Ficha_de_Produccion");
            imprimir("ficha " + tipo);
            w->pulsarMenu("Imprimir_clasificacion_precio_coste");
            imprimir("clasificación " + tipo);
            imprimirEscandallo(*w, "1");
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
        // The carta with its sale prices, and with its costs; its sheets by classification.
        impresos << qMakePair(QString("carta"), componer(cartas::trabajoCarta(950, "ESP", "", ""), "carta"));
        for (qint64 carta : {950, 952})
            impresos << qMakePair("carta con costos " + QString::number(carta),
                                  componer(cartas::trabajoCartaCostos(carta), "carta_costos" + QString::number(carta)));
        impresos << qMakePair(QString("clasificación de la carta"),
                              componer(cartas::trabajoClasificacionCostos({950, 952}), "carta_clasificacion"));
        // The two sheets with their costs, portrait and landscape, alone and as a menu's sheets;
        // the menu with its costs.
        const QString dos = fichas::seleccionPorIds({950, 952});
        impresos << qMakePair(QString("fichas"), componer(fichas::trabajoFichasProduccion(dos, true), "fichas"));
        impresos << qMakePair(QString("fichas apaisadas"),
                              componer(fichas::trabajoFichasProduccion(dos, false), "fichas_apaisadas"));
        impresos << qMakePair(QString("fichas del menú"),
                              componer(menus::trabajoFichasMenu(true, {950, 952}), "fichas_menu"));
        impresos << qMakePair(QString("menú con costos"),
                              componer(menus::trabajoMenuCostos(950, 9999999.99), "menu_costos"));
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
        // The carta's order for one person, its price column included.
        impresos << qMakePair(QString("pedido de la carta"), componer(cartas::trabajoPedidoCarta(950, 1), "pedido_carta"));

        QStringList defectos;
        for (const auto& [nombre, d] : impresos) {
            for (const QString& x : defectosCifras(d, 1)) defectos << nombre + ": " + x;
            for (const QString& x : apoyo::textosSolapados(d)) defectos << nombre + ": " + x;
        }
        QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join("\n")));
        // Every money column of the cost breakdown: the line's price, cost and scaled cost, and
        // both totals.
        const Documento& escandallo = impresos[2].second;
        for (const char* c : {"PRECIO", "COSTE", "COSTE_ESC", "COSTE_TOTAL", "COSTE_TOTAL_ESC"})
            QCOMPARE(impreso(escandallo, c), QStringList{kCifraMaxima + " €"});
    }

    // The yield test: the net unit cost of the grid (149,9925, from 66,67 %), quantities with
    // their three decimals, every cell of the gross, waste, net and use rows.
    void test_de_rendimiento() {
        auto w = abrir<rendimiento::Test_rendimiento>();
        const QTableWidget* t = w->Tabla_test();
        auto celda = [t](int f, int c) { return t->item(f, c) ? t->item(f, c)->text() : QString(); };
        QCOMPARE(celda(4, 4), QString("66,67 %"));
        QCOMPARE(celda(4, 5), QString("149,9925 €"));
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
        QCOMPARE(impreso(d, "NETO_COSTE_UNIDAD"), QStringList{"149,9925 € / kg"});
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

    // Menus and banquet menus with fractional factors: each line is its number × the price as
    // shown, rounded as shown, and the menu cost, in the window and on paper, is the sum of the
    // lines shown above it (35,91, where the exact sum rounds to 35,90).
    void totales_de_menus_con_factores_fraccionarios_data() {
        QTest::addColumn<bool>("banquete");
        QTest::newRow("menú") << false;
        QTest::newRow("menú de banquetes") << true;
    }
    void totales_de_menus_con_factores_fraccionarios() {
        QFETCH(bool, banquete);
        EntornoPrueba::ejecutarSql(bd_, kDatosTotales);
        std::unique_ptr<menus::Menus> w;
        if (banquete) w = abrir<banquetes::Menus_banquetes>();
        else w = abrir<menus::Menus>();
        QVERIFY(w->Localizar_Menu_Id(910));
        const menus::RejillaPlatos* platos = w->Fichas();
        const menus::RejillaVinos* vinos = w->Bodega();
        auto plato = [platos](int f) { return !platos->esCabecera(f); };
        auto vino = [](int) { return true; };
        const QStringList costes =
            columnaRejilla(platos, menus::kPCoste, plato) + columnaRejilla(vinos, menus::kVCoste, vino);
        QCOMPARE(costes, QStringList({"1,67 €", "5,00 €", "7,49 €", "21,75 €"}));
        QCOMPARE(texto(w->campo("Costo_menu")) + " €", suma(costes));
        const Documento d = imprimirMenuConCostos(*w, banquete, "menu_fraccionado");
        QCOMPARE(impreso(d, "COSTE"), costes);
        QCOMPARE(impreso(d, "COSTE_MENU"), QStringList{suma(impreso(d, "COSTE"))});
        QCOMPARE(impreso(d, "COSTE_MENU"), QStringList{texto(w->campo("Costo_menu")) + " €"});
    }

    // The purchase orders of a menu and of a carta, from products at four-decimal prices: every
    // row is the quantity × the price as printed, every product's and supplier's total the sum of
    // its rows, and the order's total the sum of every row printed.
    void totales_de_pedidos() {
        EntornoPrueba::ejecutarSql(bd_, kDatosTotales);
        shell::Simbolo_moneda = "€";
        auto filasMultiplican = [](const Documento& d) {
            const QStringList defectos = filasQueNoCuadran(d);
            QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join("\n")));
        };
        using menus::PedidoMenu;
        // By product, line by line: products' totals and the order's.
        Documento d = componer(menus::trabajoPedido(PedidoMenu::SegunProducto, 911), "pedido_producto");
        filasMultiplican(d);
        QCOMPARE(impreso(d, "IMPORTE").size(), 5);
        QVERIFY(impreso(d, "PRECIO").contains("2,3456 €"));  // the stored price, its sub-cent digits shown
        QCOMPARE(impreso(d, "IMPORTE_PRODUCTO").size(), 3);
        QCOMPARE(suma(impreso(d, "IMPORTE_PRODUCTO")), suma(impreso(d, "IMPORTE")));
        double cantidades = 0, productos = 0;
        for (const QString& c : impreso(d, "CANTIDAD")) cantidades += numero(c);
        for (const QString& c : impreso(d, "CANTIDAD_PRODUCTO")) productos += numero(c);
        QCOMPARE(Format(productos, "#,##0.000"), Format(cantidades, "#,##0.000"));
        QCOMPARE(impreso(d, "TOTAL_PEDIDO"), QStringList{suma(impreso(d, "IMPORTE"))});
        // In total by product, and with the suppliers.
        for (PedidoMenu tipo : {PedidoMenu::Total, PedidoMenu::ConProveedor}) {
            d = componer(menus::trabajoPedido(tipo, 911), "pedido_total");
            filasMultiplican(d);
            QCOMPARE(impreso(d, "IMPORTE").size(), 3);
            QCOMPARE(impreso(d, "TOTAL_PEDIDO"), QStringList{suma(impreso(d, "IMPORTE"))});
        }
        // Grouped by supplier, over the rows the menu window stages.
        {
            ConexionBD bd(bd_);
            QVERIFY(menus::prepararPedidoProveedor(bd, menus::platosDelMenu(bd, 911), "6").preparado);
        }
        d = componer(menus::trabajoPedido(PedidoMenu::AgrupadoProveedor, 911, "MENÚ DE PEDIDO"), "pedido_proveedor");
        filasMultiplican(d);
        QCOMPARE(impreso(d, "IMPORTE_GRUPO").size(), 2);
        QCOMPARE(suma(impreso(d, "IMPORTE_GRUPO")), suma(impreso(d, "IMPORTE")));
        QCOMPARE(impreso(d, "TOTAL_PEDIDO"), QStringList{suma(impreso(d, "IMPORTE"))});
        // The carta's order for 10 persons.
        d = componer(cartas::trabajoPedidoCarta(910, 10), "pedido_carta");
        QCOMPARE(impreso(d, "IMPORTE").size(), 3);
        QCOMPARE(impreso(d, "TOTAL_PEDIDO"), QStringList{suma(impreso(d, "IMPORTE"))});
        // One row worked by hand: oil, 10 × (0,37 ÷ 3 + 2 × 0,5 ÷ 7) = 2,6619… l at 2,3456 € = 6,24 €
        // (not 6,26 €, from the price cut to 2,35).
        filasMultiplican(d);
        QVERIFY(impreso(d, "CANTIDAD").contains("2,662 l"));
        QVERIFY(impreso(d, "PRECIO").contains("2,3456 €"));
        QVERIFY(impreso(d, "IMPORTE").contains("6,24 €"));
    }

    // The wine sales and profit between two dates, at half-cent prices: each exit bills its bottles ×
    // the sale price shown (19,995 shows 20,00: four bottles bill 80,00) and costs its bottles × the
    // stored cost price, rounded once (4 × 7,125 = 28,50, not 4 × 7,13); each wine the sum of its
    // exits and the total the sum of the wines printed; the wines by what they billed, then by name.
    void totales_de_ventas_de_vinos() {
        EntornoPrueba::ejecutarSql(bd_, kDatosTotales);
        const shell::Periodo mayo{"01/05/2025", "31/05/2025", QDate(2025, 5, 1), QDate(2025, 5, 31)};
        Documento d = componer(vinoteca::trabajoTotalFacturado(mayo), "facturacion");
        QCOMPARE(impreso(d, "FACTURADO"), QStringList({"100,00 €", "30,03 €"}));
        QCOMPARE(impreso(d, "VENDIDAS"), QStringList({"5", "3"}));
        QCOMPARE(impreso(d, "TOTAL_FACTURADO"), QStringList{"Total facturado: " + suma(impreso(d, "FACTURADO"))});
        d = componer(vinoteca::trabajoGananciasNetas(mayo), "ganancia");
        QCOMPARE(impreso(d, "FACTURADO"), QStringList({"100,00 €", "30,03 €"}));
        QCOMPARE(impreso(d, "COSTE"), QStringList({"35,63 €", "10,01 €"}));
        QCOMPARE(impreso(d, "GANANCIA"), QStringList({"64,37 €", "20,02 €"}));
        QCOMPARE(impreso(d, "TOTAL_GANANCIA"), QStringList{"Ganancia neta: " + suma(impreso(d, "GANANCIA"))});
    }

    // A yield application added in the window, then saved and shown again: the same figures (its
    // cost is the quantity × the exact net unit cost: 2 × 149,9925 = 299,99), and the print shows them
    // with the applications' total the sum of their rows.
    void test_de_rendimiento_con_aplicacion_anadida() {
        EntornoPrueba::ejecutarSql(bd_, kDatosTotales);
        auto w = abrir<rendimiento::Test_rendimiento>();
        QVERIFY(w->localizarId(910));
        const QTableWidget* t = w->Tabla_test();
        auto fila = [t](int f) {
            QStringList r;
            for (int c = 2; c <= 9; ++c) r << (t->item(f, c) ? t->item(f, c)->text() : QString());
            return r;
        };
        QCOMPARE(t->item(4, 5)->text(), QString("149,9925 €"));
        Guion g;
        g.responderTexto("Preguntar_Texto", "Lomos")
            .responderTexto("Preguntar_Importe", "2,000")
            .responderTexto("Preguntar_Importe", "66,67")
            .responderTexto("Preguntar_Importe", "149,99")
            .responderTexto("Preguntar_Importe", "0,250");
        w->Anadir_uso_producto_Click();
        const QStringList anadida = fila(8);
        QCOMPARE(anadida, QStringList({"LOMOS", "2,000", "66,67 %", "149,9925 €", "299,99 €", "0,250", "8", "37,50 €"}));
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(w->localizarId(910));
        QCOMPARE(fila(8), anadida);
        w->pulsarMenu("Imprimir_test");
        const Documento d = componer(ultimo(), "test_anadida");
        const QStringList columnas{"NOMBRE", "CANT", "PORC", "COSTE_UNIDAD", "COSTE", "PESO_RACION", "RACIONES",
                                   "COSTE_RACION"};
        for (int c = 0; c < columnas.size(); ++c) QCOMPARE(impreso(d, columnas[c]), QStringList{anadida[c]});
        QCOMPARE(impreso(d, "APLICACIONES_COSTE"), QStringList{suma(impreso(d, "COSTE"))});
    }

    // A sheet, a base recipe and a banquet sheet stored with 0 or no portions: costed for one
    // portion, the window shows "1", and so do their prints (costed or not).
    void fichas_sin_raciones_data() {
        QTest::addColumn<int>("ventana");
        QTest::addColumn<qint64>("id");
        QTest::newRow("ficha de producción") << 0 << qint64(920);
        QTest::newRow("receta base") << 1 << qint64(921);
        QTest::newRow("ficha de banquete") << 2 << qint64(920);
    }
    void fichas_sin_raciones() {
        QFETCH(int, ventana);
        QFETCH(qint64, id);
        EntornoPrueba::ejecutarSql(bd_, kDatosTotales);
        auto w = abrirFicha(ventana);
        QVERIFY(w->Localizar_ficha_id(id));
        fichas::EditorFicha* e = w->editor();
        const QString raciones = texto(e->campo("num_raciones"));
        QCOMPARE(raciones, QString("1"));
        QCOMPARE(texto(e->campo("Costo_unitario")), texto(e->campo("Costo_ficha")));
        w->pulsarMenu("Imprimir_Ficha_de_Produccion");
        Documento d = componer(ultimo(), "sin_raciones");
        QCOMPARE(impreso(d, "RACIONES"), QStringList{raciones});
        QCOMPARE(impreso(d, "COSTE_RACION"), QStringList{texto(e->campo("Costo_unitario")) + " €"});
        // The technical sheet, without costs.
        const fichas::JuegoTablasFicha& juego =
            ventana == 2 ? fichas::kFichasBanquete : ventana == 1 ? fichas::kRecetasBase : fichas::kFichasProduccion;
        d = componer(fichas::trabajoFichaTecnica(fichas::seleccionPorIds({id}, juego), true, juego), "tecnica");
        QCOMPARE(impreso(d, "RACIONES"), QStringList{raciones});
        // The carta's kitchen report.
        if (ventana == 0) {
            EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (920, 'CARTA', '2025-03-01');"
                                            "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, "
                                            "Porcen, orden) VALUES (920, 920, 920, 'SALSAS', 1, 0, 1);");
            d = componer(cartas::trabajoInformeCocina(920), "cocina");
            QCOMPARE(impreso(d, "RACIONES"), QStringList{"Raciones: " + raciones});
        }
    }

    // The product at 0,004 €/g on the sheet and the banquet sheet windows: its price shown with its
    // sub-cent digits, each line costed from the stored price, and the sheet's cost (1,52) the
    // same in the window, its print and its cost breakdown.
    void precio_por_gramo_en_fichas_data() {
        QTest::addColumn<int>("ventana");
        QTest::newRow("ficha de producción") << 0;
        QTest::newRow("ficha de banquete") << 2;
    }
    void precio_por_gramo_en_fichas() {
        QFETCH(int, ventana);
        EntornoPrueba::ejecutarSql(bd_, kDatosGramo);
        auto w = abrirFicha(ventana);
        QVERIFY(w->Localizar_ficha_id(930));
        fichas::EditorFicha* e = w->editor();
        const QStringList precios = columnaFicha(e, fichas::kColPrecio);
        const QStringList costes = columnaFicha(e, fichas::kColCoste);
        QCOMPARE(precios, QStringList({"0,004 €", "0,505 €", "0,505 €"}));
        QCOMPARE(costes, QStringList({"0,50 €", "0,51 €", "0,51 €"}));
        QCOMPARE(texto(e->campo("Costo_ficha")), QString("1,52"));
        QCOMPARE(texto(e->campo("Costo_unitario")), QString("1,52"));
        QCOMPARE(texto(e->campo("Porcentaje_MP")), QString("15,20"));

        w->pulsarMenu("Imprimir_Ficha_de_Produccion");
        Documento d = componer(ultimo(), "ficha_gramo");
        QCOMPARE(impreso(d, "PRECIO"), precios);
        QCOMPARE(impreso(d, "COSTE"), costes);
        QCOMPARE(impreso(d, "COSTE_TOTAL"), QStringList({"1,52 €", "1,52 €"}));
        QCOMPARE(impreso(d, "COSTE_RACION"), QStringList{"1,52 €"});

        imprimirEscandallo(*w, "2");
        d = componer(ultimo(), "escandallo_gramo");
        QCOMPARE(impreso(d, "PRECIO"), precios);
        QCOMPARE(impreso(d, "COSTE"), costes);
        QCOMPARE(impreso(d, "COSTE_ESC"), QStringList({"1,00 €", "1,01 €", "1,01 €"}));
        QCOMPARE(impreso(d, "COSTE_TOTAL"), QStringList{"1,52 €"});
        QCOMPARE(impreso(d, "COSTE_TOTAL_ESC"), QStringList{texto(e->campo("Costo_ficha_Esc")) + " €"});
        QCOMPARE(texto(e->campo("Costo_ficha_Esc")), QString("3,02"));
    }

    // The same sheet on the menu, banquet menu and carta windows and their costed prints: one
    // cost, 1,52, wherever the sheet's cost shows. Their orders (by product, in total, with and
    // grouped by supplier) keep the 875 g of it (3,50 €) in a row and in the total, and every
    // total is the sum of its rows.
    void precio_por_gramo_en_menus_cartas_y_pedidos() {
        EntornoPrueba::ejecutarSql(bd_, kDatosGramo);
        shell::Simbolo_moneda = "€";
        const QString coste = "1,52";
        auto pedidoCompleto = [](const Documento& d, const QString& cantidad) {
            const QStringList defectos = filasQueNoCuadran(d);
            QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join("\n")));
            QVERIFY2(impreso(d, "CANTIDAD").contains(cantidad), qPrintable(impreso(d, "CANTIDAD").join(" | ")));
            QVERIFY2(impreso(d, "PRECIO").contains("0,004 €"), qPrintable(impreso(d, "PRECIO").join(" | ")));
            QVERIFY2(impreso(d, "IMPORTE").contains("3,50 €"), qPrintable(impreso(d, "IMPORTE").join(" | ")));
            QCOMPARE(impreso(d, "TOTAL_PEDIDO"), QStringList{suma(impreso(d, "IMPORTE"))});
            if (!impreso(d, "IMPORTE_GRUPO").isEmpty())
                QCOMPARE(suma(impreso(d, "IMPORTE_GRUPO")), suma(impreso(d, "IMPORTE")));
            if (!impreso(d, "IMPORTE_PRODUCTO").isEmpty())
                QCOMPARE(suma(impreso(d, "IMPORTE_PRODUCTO")), suma(impreso(d, "IMPORTE")));
        };
        for (bool banquete : {false, true}) {
            std::unique_ptr<menus::Menus> w;
            if (banquete) w = abrir<banquetes::Menus_banquetes>();
            else w = abrir<menus::Menus>();
            QVERIFY(w->Localizar_Menu_Id(930));
            const menus::RejillaPlatos* platos = w->Fichas();
            auto plato = [platos](int f) { return !platos->esCabecera(f); };
            QCOMPARE(columnaRejilla(platos, menus::kPCosteRacion, plato), QStringList{coste});
            QCOMPARE(columnaRejilla(platos, menus::kPCoste, plato), QStringList{coste + " €"});
            QCOMPARE(texto(w->campo("Costo_menu")), coste);
            const Documento d = imprimirMenuConCostos(*w, banquete, "menu_gramo");
            QCOMPARE(impreso(d, "PRECIO"), QStringList{coste + " €"});
            QCOMPARE(impreso(d, "COSTE"), QStringList{coste + " €"});
            QCOMPARE(impreso(d, "COSTE_MENU"), QStringList{coste + " €"});
            // The orders the window prints, for its 7 diners.
            for (const char* pedido : {"Pedido_menu_segun_producto", "Pedido_menu_total", "Pedido_menu_con_proveedor"}) {
                w->pulsarMenu(pedido);
                const Documento d = componer(ultimo(), pedido);
                pedidoCompleto(d, "875,000 g");
                // Under each product, its suppliers at their prices, the sub-cent digits kept.
                if (QByteArray(pedido) == "Pedido_menu_con_proveedor")
                    QCOMPARE(impreso(d, "COSTO"), QStringList({"0,004 €", "0,505 €"}));
            }
            shell::MDI::descargar();
            capturar();
        }
        // The menu's order grouped by supplier.
        {
            ConexionBD bd(bd_);
            QVERIFY(menus::prepararPedidoProveedor(bd, menus::platosDelMenu(bd, 930), "7").preparado);
        }
        pedidoCompleto(componer(menus::trabajoPedido(menus::PedidoMenu::AgrupadoProveedor, 930, "MENÚ AL GRAMO"),
                                "pedido_menu_proveedor_gramo"),
                       "875,000 g");

        // The carta: the dish's cost, its costed print, and its orders for 7 persons.
        auto w = abrir<cartas::Cartas>();
        QVERIFY(w->Localizar_Carta_Id(930));
        const cartas::RejillaCarta* f = w->Fichas();
        auto plato = [f](int r) { return !f->esCabecera(r); };
        QCOMPARE(columnaRejilla(f, menus::kPCosteRacion, plato), QStringList{coste});
        QCOMPARE(columnaRejilla(f, menus::kPCoste, plato), QStringList{coste + " €"});
        QCOMPARE(columnaRejilla(f, cartas::kCPorcentaje, plato), QStringList{"15,200"});
        Documento d = componer(cartas::trabajoCartaCostos(930), "carta_costos_gramo");
        QCOMPARE(impreso(d, "COSTE"), QStringList{coste + " €"});
        pedidoCompleto(componer(cartas::trabajoPedidoCarta(930, 7), "pedido_carta_gramo"), "875,000 g");
        {
            ConexionBD bd(bd_);
            QVERIFY(menus::prepararPedidoProveedor(bd, {{930, 1.0}}, "7").preparado);
        }
        pedidoCompleto(componer(cartas::trabajoPedidoAgrupado(930, "CARTA AL GRAMO"), "pedido_carta_proveedor_gramo"),
                       "875,000 g");
    }

    // For looking at them: RESTAURANTE_CAPTURAS=<folder> saves the preview of three orders.
    void captura() {
        const QString carpeta = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
        if (carpeta.isEmpty()) QSKIP("RESTAURANTE_CAPTURAS not set");
        EntornoPrueba::ejecutarSql(bd_, kDatosTotales);
        shell::Simbolo_moneda = "€";
        {
            ConexionBD bd(bd_);
            menus::prepararPedidoProveedor(bd, menus::platosDelMenu(bd, 911), "6");
        }
        EntornoPrueba::ejecutarSql(bd_, kDatosGramo);
        const std::pair<TrabajoImpresion, QString> casos[] = {
            {menus::trabajoPedido(menus::PedidoMenu::SegunProducto, 911, "MENÚ DE PEDIDO"), "pedido_producto"},
            {menus::trabajoPedido(menus::PedidoMenu::AgrupadoProveedor, 911, "MENÚ DE PEDIDO"), "pedido_proveedor"},
            {cartas::trabajoPedidoCarta(930, 7), "pedido_carta_gramo"}};
        for (const auto& [trabajo, nombre] : casos) {
            informes::VistaPrevia v;
            v.resize(1000, 900);
            v.mostrar(componer(trabajo, nombre));
            v.show();
            QTest::qWait(200);
            v.ajustarAncho();
            QTest::qWait(300);
            v.grab().save(carpeta + "/" + nombre + ".png");
        }
    }
};

PRUEBA_MAIN(PruebaCifrasImpresas)
#include "prueba_cifras_impresas.moc"
