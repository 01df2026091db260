#include "../lookup_tables/entorno_ventanas.h"
#include "db_admin/precios.h"
#include "glossary_teas/tes_e_infusiones.h"
#include "guion.h"
#include "mayor_precio.h"
#include "partners/impresion.h"
#include "partners/proveedores.h"
#include "partners/tabla_precios.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/informes/motor.h"
#include "platform/informes/vista_previa.h"
#include "products/impresion_productos.h"
#include "products/productos.h"
#include "products/proveedores_ficha.h"
#include "products/tabla_proveedores.h"
#include "prueba_main.h"
#include "queries/catalogo.h"
#include "sheets/lectura_ficha.h"
#include "shell/rejilla.h"

#include <QLineEdit>
#include <memory>

using namespace plataforma;

namespace {

// Every place where a purchase price per unit is shown or edited.
enum class Lugar {
    Ficha,                   // the product card: its price box and its supplier grid
    FichaEscrita,            // a price written in the card's box
    AnadirProveedor,         // "Añadir proveedor": its price prompt
    CambiarPrecioProveedor,  // a double click on a supplier's price in the card
    CalcularPrecio,          // "Calcular precio"
    ProveedorProductos,      // the supplier window's product list
    ProveedorCambiarPrecio,  // a double click on a product's price there, with the purchase price worked out again
    ProveedorVinos,          // the supplier window's wine list
    Te,                      // the tea window
    ActualizarPrecios,       // the bulk update of every product's purchase price
    Consulta,                // the product query and the supplier query
    Impresiones,             // the product, supplier and tea prints
};

constexpr qint64 kProducto = 8;   // ÑAME, sold by HUERTA DE ÁVILA (1) alone
constexpr qint64 kTe = 13;
constexpr qint64 kFicha = 90;     // a sheet with 875 of the product

template <class Ventana>
std::unique_ptr<Ventana> abrir() {
    return pruebas::abrirPropia<Ventana>();
}

}  // namespace

// A purchase price per unit keeps its sub-cent digits from the place where it is typed or
// worked out to every place that shows it and to the sheets that cost it; a save of another
// field writes it as stored.
class PruebaPrecioCompra : public QObject {
    Q_OBJECT
    EntornoVentanas e_;
    std::unique_ptr<Guion> sinPreguntas_;

    void ejecutar(const QString& sql, const QVariantList& v = {}) {
        ConexionBD bd(e_.bd());
        bd.ejecutar(sql, v);
    }
    QVariant valor(const QString& sql, const QVariantList& v = {}) { return e_.valor(sql, v); }
    double precioProducto(qint64 id) {
        return valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id}).toDouble();
    }
    double precioProveedor(qint64 producto, qint64 proveedor) {
        return valor("SELECT costo FROM PRODPRO WHERE IDPRODUCTO = ? AND IDPROVEEDOR = ?", {producto, proveedor})
            .toDouble();
    }

    // The save of a record window, its confirmation accepted.
    static void guardar(registro::Formulario_registro& w, QList<Boton> antes = {}) {
        Guion g;
        for (Boton b : antes) g.responder("mensaje", b);
        g.responder("mensaje", Boton::Aceptar);
        w.pulsarBoton("Guardar");
        QVERIFY(!g.inesperada());
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
    }

    static int filaDe(const QTableWidget* t, const QString& nombre, int columna) {
        for (int f = 1; f < t->rowCount(); ++f)
            if (shell::textoCelda(t, f, columna) == nombre) return f;
        return -1;
    }

    // The product card at the product; its supplier grid's price of HUERTA DE ÁVILA.
    static QString precioEnRejilla(productos::Productos& w) {
        const productos::TablaProveedores* t = w.Tabla_Proveedores();
        const int f = filaDe(t, "HUERTA DE ÁVILA", productos::TablaProveedores::kProveedor);
        return f < 0 ? QString("<sin fila>") : shell::textoCelda(t, f, productos::TablaProveedores::kPrecio);
    }
    std::unique_ptr<productos::Productos> abrirProducto() {
        auto w = abrir<productos::Productos>();
        [&] { QVERIFY(w->Localizar_Producto_Id(kProducto)); }();
        return w;
    }
    // Another field of the card changed and saved: the prices stay as stored.
    void guardarOtroCampo(productos::Productos& w) {
        w.nombre()->setText(w.nombre()->text() + " BLANCO");
        guardar(w);
    }

    // The place's part: brings the price `p` in (typed, answered, worked out or stored), checks
    // it is shown as `texto` and survives a save of another field; `guardado`: the stored price
    // it leaves.
    void recorrer(Lugar lugar, double p, const QString& texto, double& guardado) {
        const QString productoPrecio = "UPDATE PRODUCTOS SET preciomediodecompra = ? WHERE IDPRODUCTO = ?";
        const QString proveedorPrecio = "UPDATE PRODPRO SET costo = ? WHERE IDPRODUCTO = ?";
        switch (lugar) {
        case Lugar::Ficha: {
            ejecutar(productoPrecio, {p, kProducto});
            ejecutar(proveedorPrecio, {p, kProducto});
            auto w = abrirProducto();
            QCOMPARE(w->Preciomediocompra()->text(), texto);
            QCOMPARE(precioEnRejilla(*w), texto);
            guardarOtroCampo(*w);
            QCOMPARE(precioProveedor(kProducto, 1), p);
            guardado = precioProducto(kProducto);
            return;
        }
        case Lugar::FichaEscrita: {
            auto w = abrirProducto();
            w->Preciomediocompra()->setText(texto);
            guardar(*w);
            auto otra = abrirProducto();
            QCOMPARE(otra->Preciomediocompra()->text(), texto);
            guardarOtroCampo(*otra);
            guardado = precioProducto(kProducto);
            return;
        }
        case Lugar::AnadirProveedor: {
            ejecutar(productoPrecio, {p, kProducto});
            auto w = abrirProducto();
            Guion g;
            g.responderTexto("Preguntar_ListBox", "PESCADOS DEL CANTÁBRICO");
            g.responderTexto("Preguntar_Importe", texto);
            w->accionesProveedores()->Anadir_proveedor_Click();
            // The prompt offers the product's price with its digits.
            QCOMPARE(g.pedidas().last().datos.value("Default").toString(), texto);
            const productos::TablaProveedores* t = w->Tabla_Proveedores();
            const int f = filaDe(t, "PESCADOS DEL CANTÁBRICO", productos::TablaProveedores::kProveedor);
            QCOMPARE(shell::textoCelda(t, f, productos::TablaProveedores::kPrecio), texto);
            guardar(*w);
            QCOMPARE(precioProducto(kProducto), p);
            guardado = precioProveedor(kProducto, 3);
            return;
        }
        case Lugar::CambiarPrecioProveedor: {
            auto w = abrirProducto();
            const int f = filaDe(w->Tabla_Proveedores(), "HUERTA DE ÁVILA", productos::TablaProveedores::kProveedor);
            {
                Guion g;
                g.responderTexto("Preguntar_Importe", texto);
                w->accionesProveedores()->dobleClicTabla(f, productos::TablaProveedores::kPrecio);
            }
            QCOMPARE(precioEnRejilla(*w), texto);
            guardar(*w);
            auto otra = abrirProducto();
            Guion g;
            g.responderTexto("Preguntar_Importe", "|");
            otra->accionesProveedores()->dobleClicTabla(f, productos::TablaProveedores::kPrecio);
            QCOMPARE(g.pedidas().last().datos.value("Default").toString(), texto);
            guardarOtroCampo(*otra);
            guardado = precioProveedor(kProducto, 1);
            return;
        }
        case Lugar::CalcularPrecio: {
            ejecutar(proveedorPrecio, {p, kProducto});
            auto w = abrirProducto();
            {
                Guion g;
                g.responderTexto("Preguntar_ListBox", productos::kPrecioMedio);
                w->accionesProveedores()->Calcular_precio_Click();
            }
            QCOMPARE(w->Preciomediocompra()->text(), texto);
            guardar(*w);
            QCOMPARE(precioProveedor(kProducto, 1), p);
            guardado = precioProducto(kProducto);
            return;
        }
        case Lugar::ProveedorProductos: {
            ejecutar(proveedorPrecio, {p, kProducto});
            auto w = abrir<socios::Proveedores>();
            [&] { QVERIFY(w->Localizar_Proveedor_Id(1)); }();
            const socios::TablaPrecios* t = w->Tabla_Productos();
            QCOMPARE(t->fila(filaDe(t, "ÑAME", socios::TablaPrecios::kNombre)).precio, texto);
            w->PROVEEDOR()->setText("HUERTA DE ÁVILA S.L.");
            guardar(*w);
            guardado = precioProveedor(kProducto, 1);
            return;
        }
        case Lugar::ProveedorCambiarPrecio: {
            auto w = abrir<socios::Proveedores>();
            [&] { QVERIFY(w->Localizar_Proveedor_Id(1)); }();
            const int f = filaDe(w->Tabla_Productos(), "ÑAME", socios::TablaPrecios::kNombre);
            {
                Guion g;
                g.responderTexto("Preguntar_Importe", texto);
                w->dobleClicProductos(f, socios::TablaPrecios::kPrecio);
            }
            QCOMPARE(w->Tabla_Productos()->fila(f).precio, texto);
            // Yes to working out the purchase price again: the mean of its one supplier price.
            guardar(*w, {Boton::Si});
            QCOMPARE(precioProveedor(kProducto, 1), p);
            guardado = precioProducto(kProducto);
            return;
        }
        case Lugar::ProveedorVinos: {
            ejecutar("UPDATE PROVVINO SET costo = ? WHERE IDPROVEEDOR = 4 AND IDVINO = 1", {p});
            auto w = abrir<socios::Proveedores>();
            [&] { QVERIFY(w->Localizar_Proveedor_Id(4)); }();
            const socios::TablaPrecios* t = w->Tabla_vinos();
            QCOMPARE(t->fila(filaDe(t, "VIÑA ARDANZA", socios::TablaPrecios::kNombre)).precio, texto);
            w->PROVEEDOR()->setText("BODEGAS PEÑA S.L.");
            guardar(*w);
            guardado = valor("SELECT costo FROM PROVVINO WHERE IDPROVEEDOR = 4 AND IDVINO = 1").toDouble();
            return;
        }
        case Lugar::Te: {
            ejecutar(productoPrecio, {p, kTe});
            auto w = abrir<glosario::Tes_e_infusiones>();
            [&] { QVERIFY(w->localizarId(kTe)); }();
            QCOMPARE(w->texto("preciocosto"), texto);
            w->nombre()->setText("TÉ VERDE CON HIERBABUENA");
            guardar(*w);
            auto* una = qobject_cast<informes::VistaPrevia*>(w->imprimir_te_o_infusion());
            e_.guardar(una);
            [&] { QVERIFY(una && una->documento().contiene(texto + " €")); }();
            guardado = precioProducto(kTe);
            return;
        }
        case Lugar::ActualizarPrecios: {
            ejecutar(proveedorPrecio, {p, kProducto});
            bdadmin::actualizarPreciosCompra(e_.bd(), productos::CriterioPrecio::Medio);
            auto w = abrirProducto();
            QCOMPARE(w->Preciomediocompra()->text(), texto);
            guardarOtroCampo(*w);
            guardado = precioProducto(kProducto);
            return;
        }
        case Lugar::Consulta: {
            ejecutar(productoPrecio, {p, kProducto});
            const consultas::EntradaCatalogo* c = consultas::catalogoProductos().buscar("Todos los Productos");
            [&] { QVERIFY(c); }();
            consultas::MemoriaVentana m;
            consultas::Ejecucion ej;
            [&] { QVERIFY(consultas::ejecutarConsulta(*c, m, ej, e_.bd())); }();
            QString mostrado = "<sin fila>";
            for (int f = 0; f < ej.resultado.numFilas(); ++f)
                if (ej.resultado.celda(f, 1) == "ÑAME") mostrado = ej.resultado.celda(f, 2);
            QCOMPARE(mostrado, texto);
            // The supplier query: the price each supplier sells the product at.
            ejecutar(proveedorPrecio, {p, kProducto});
            const consultas::EntradaCatalogo* s =
                consultas::catalogoProveedores().buscar("Proveedores que sirven un Producto");
            [&] { QVERIFY(s); }();
            consultas::Ejecucion ep;
            {
                Guion g;
                g.responderTexto("Preguntar_ListBox_RS", "ÑAME");
                [&] { QVERIFY(consultas::ejecutarConsulta(*s, m, ep, e_.bd())); }();
            }
            QCOMPARE(ep.resultado.numFilas(), 1);
            QCOMPARE(ep.resultado.celda(0, 5), texto);
            guardado = precioProducto(kProducto);
            return;
        }
        case Lugar::Impresiones: {
            ejecutar(productoPrecio, {p, kProducto});
            ejecutar(proveedorPrecio, {p, kProducto});
            const QList<informes::TrabajoImpresion> trabajos{
                productos::trabajoFichaProducto(kProducto, "ÑAME", "VERDURAS Y HORTALIZAS"),
                productos::trabajoListadoProductos(), productos::trabajoListadoProveedores(),
                productos::trabajoListadoFamilia("VERDURAS Y HORTALIZAS", 8000), socios::trabajoProveedorProductos(1)};
            for (informes::TrabajoImpresion t : trabajos) {
                t.baseDatos = e_.bd();
                t.moneda = "€";
                const informes::Documento d = informes::componer(t);
                QVERIFY2(d.contiene(texto + " €"), qPrintable(t.informe + ": " + d.textos().join("|")));
            }
            guardado = precioProducto(kProducto);
            return;
        }
        }
    }

private slots:
    void init() {
        e_.preparar();
        sinPreguntas_ = std::make_unique<Guion>();
        // A sheet of one portion with 875 of the product.
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, idclasi_ficha, RB) "
                 "VALUES (?, 1090, 'PRUEBA DE PRECIO', 1, 1000, 0)",
                 {kFicha});
        ejecutar("INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES (?, ?, 875, 'Base', 1)",
                 {kFicha, kProducto});
    }
    void cleanup() {
        sinPreguntas_.reset();
        e_.limpiar();
    }

    void precio_con_decimales_de_centimo_data() {
        QTest::addColumn<int>("lugar");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("coste");  // 875 of it on a sheet
        const struct {
            Lugar lugar;
            const char* nombre;
        } lugares[] = {
            {Lugar::Ficha, "ficha"},
            {Lugar::FichaEscrita, "ficha, precio escrito"},
            {Lugar::AnadirProveedor, "añadir proveedor"},
            {Lugar::CambiarPrecioProveedor, "precio de un proveedor de la ficha"},
            {Lugar::CalcularPrecio, "calcular precio"},
            {Lugar::ProveedorProductos, "productos del proveedor"},
            {Lugar::ProveedorCambiarPrecio, "precio cambiado en el proveedor"},
            {Lugar::ProveedorVinos, "vinos del proveedor"},
            {Lugar::Te, "té"},
            {Lugar::ActualizarPrecios, "actualizar precios"},
            {Lugar::Consulta, "consulta de productos"},
            {Lugar::Impresiones, "impresiones"},
        };
        // Where a new price is typed into a prompt, the largest the kind's box takes (up to
        // 9.999.999,9999); 875 of it.
        const MayorPrecio tecleado = mayorPrecioCompra();
        const QString costeTecleado = agruparCifras("874" + QString(tecleado.enteras, u'9')) + ",91 €";
        for (const auto& l : lugares) {
            QTest::addRow("%s, 0,004", l.nombre) << int(l.lugar) << 0.004 << "0,004" << "3,50 €";
            if (l.lugar == Lugar::CambiarPrecioProveedor || l.lugar == Lugar::ProveedorCambiarPrecio)
                QTest::addRow("%s, %s", l.nombre, qPrintable(tecleado.texto))
                    << int(l.lugar) << tecleado.valor << tecleado.texto << costeTecleado;
            else
                QTest::addRow("%s, 9.999.999,9999", l.nombre)
                    << int(l.lugar) << 9999999.9999 << "9.999.999,9999" << "8.749.999.999,91 €";
        }
    }
    void precio_con_decimales_de_centimo() {
        QFETCH(int, lugar);
        QFETCH(double, precio);
        QFETCH(QString, texto);
        QFETCH(QString, coste);
        double guardado = -1;
        recorrer(Lugar(lugar), precio, texto, guardado);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(guardado, precio);
        QVERIFY(guardado == precio);  // exactly, not only nearly
        // Costed from the stored price: 875 of it.
        QCOMPARE(fichas::CosteFicha::costearLinea({"875", guardado}, 1, 1, "€").coste, coste);
        // The product's own price, where it is the one brought in, on the stored sheet (a wine is
        // on no sheet, a tea costs 0 there; a supplier's price alone is not the product's).
        switch (Lugar(lugar)) {
        case Lugar::ProveedorVinos:
        case Lugar::Te:
        case Lugar::CambiarPrecioProveedor:
        case Lugar::ProveedorProductos: return;
        default: break;
        }
        ConexionBD bd(e_.bd(), true);
        const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, kFicha, "€");
        QCOMPARE(f.coste.lineas.value(0).coste, coste);
    }
};

PRUEBA_MAIN(PruebaPrecioCompra)
#include "prueba_precio_compra.moc"
