/*
 * Exercises supplier-price logic without opening a window: price calculation, reading of a typed
 * answer, lookup by key in a test database, and the in-memory row list FilasProveedores. Prices
 * enter and leave the rows as text with Spanish separators, while the calculation works on
 * doubles. Where a slot has a twin ending in _data, Qt Test runs it once per row of that table.
 * The row-list tests build their own list, so they share no state with each other.
 */
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "products/proveedores_producto.h"
#include "prueba_main.h"

#include <memory>

using namespace plataforma;
using namespace productos;

// The suppliers of a product as plain rows: looking a supplier up, adding, ticking, removing,
// and the purchase price worked out from their prices.
class PruebaPreciosProveedores : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Database handle from init, renewed for each run; only the lookup by key reads it.
    QString bd_;

    // Sets no tick, so the tests that count ticked rows rely on a new row starting unticked.
    static FilaProveedor fila(qint64 id, const QString& nombre, const QString& precio) {
        FilaProveedor f;
        f.idProveedor = id;
        f.proveedor = nombre;
        f.precio = precio;
        return f;
    }

private slots:
    // Qt Test calls this before each test function and each data row. The new environment is built
    // before the assignment destroys the previous one.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
    }

    void precio_calculado_data() {
        QTest::addColumn<QList<double>>("precios");
        QTest::addColumn<QString>("medio");
        QTest::addColumn<QString>("maximo");
        QTest::addColumn<QString>("minimo");
        QTest::newRow("tres proveedores") << QList<double>{2, 3, 7} << "4,00" << "7,00" << "2,00";
        QTest::newRow("uno solo") << QList<double>{4.2} << "4,20" << "4,20" << "4,20";
        // The mean is (9.5 + 8.25 + 3.1) / 3 = 6.95; the minimum sits last, so the whole list must
        // be scanned.
        QTest::newRow("el más barato al final") << QList<double>{9.5, 8.25, 3.1} << "6,95" << "9,50" << "3,10";
        // The lowest price is the lowest of the prices, however high they all are.
        QTest::newRow("por encima del millón") << QList<double>{2500000, 1500000.5, 3000000} << "2.333.333,50"
                                               << "3.000.000,00" << "1.500.000,50";
        // A zero counts as a real price: it halves the mean to 2.50 and is the minimum, rather
        // than being skipped as unset.
        QTest::newRow("un precio cero") << QList<double>{0, 5} << "2,50" << "5,00" << "0,00";
    }
    void precio_calculado() {
        QFETCH(QList<double>, precios);
        QFETCH(QString, medio);
        QFETCH(QString, maximo);
        QFETCH(QString, minimo);
        // Comparing text at two decimals keeps binary rounding of the division out of the result.
        QCOMPARE(Format(Calcular_precio(precios, CriterioPrecio::Medio), "#,##0.00"), medio);
        QCOMPARE(Format(Calcular_precio(precios, CriterioPrecio::Maximo), "#,##0.00"), maximo);
        QCOMPARE(Format(Calcular_precio(precios, CriterioPrecio::Minimo), "#,##0.00"), minimo);
    }

    void criterio_por_texto() {
        QCOMPARE(criterioDeTexto("Precio medio"), std::optional(CriterioPrecio::Medio));
        QCOMPARE(criterioDeTexto("Precio máximo"), std::optional(CriterioPrecio::Maximo));
        QCOMPARE(criterioDeTexto("Precio mínimo"), std::optional(CriterioPrecio::Minimo));
        // The match is case-sensitive, and unknown text yields no criterion instead of a default.
        QVERIFY(!criterioDeTexto("precio medio").has_value());
        QVERIFY(!criterioDeTexto("").has_value());
    }

    // A price answer read as the price boxes read it: a negative price or a text that is no number
    // is refused with the boxes' own message, and nothing is taken.
    void precio_respondido_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("importe") << "12,5" << "12,50" << "";
        QTest::newRow("con miles") << "1.234,50" << "1.234,50" << "";
        // A lone separator reads as zero, which differs from the empty result of a cancelled or
        // blank answer.
        QTest::newRow("solo la coma") << "," << "0,00" << "";
        QTest::newRow("solo el punto") << "." << "0,00" << "";
        QTest::newRow("cero") << "0" << "0,00" << "";
        QTest::newRow("cancelado") << "|" << "" << "";
        QTest::newRow("vacío") << "" << "" << "";
        QTest::newRow("en blanco") << "   " << "" << "";
        QTest::newRow("negativo") << "-3" << ""
                                  << "'-3' no es válido: este campo no admite números negativos.";
        QTest::newRow("no es un número") << "12abc" << "" << "'12abc' no es un número válido.";
    }
    void precio_respondido() {
        QFETCH(QString, respuesta);
        QFETCH(QString, precio);
        QFETCH(QString, aviso);
        Guion g;
        // The reply must be queued before the call, because the message is raised inside it.
        // Afterwards, nothing pending proves it appeared, and nothing unexpected proves no other
        // prompt did.
        if (!aviso.isEmpty()) g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(precioRespondido(respuesta, "Modificar Precio"), precio);
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        if (aviso.isEmpty()) return;
        QCOMPARE(g.mensajes().last().texto, aviso);
        QCOMPARE(g.mensajes().last().titulo, QString("Modificar Precio"));
    }

    void lee_el_proveedor_por_su_clave() {
        ConexionBD bd(bd_);
        const ProveedorEncontrado p = Proveedor_de_clave(bd, 2);
        QCOMPARE(p.id, 2);
        QCOMPARE(p.nombre, QString("LÁCTEOS MUÑOZ"));
        QCOMPARE(p.contacto, QString("Begoña Muñoz"));
        QCOMPARE(p.telefono, QString("925333444"));
        // Another supplier of the same name is another supplier.
        EntornoPrueba::ejecutarSql(bd_, "UPDATE PROVEEDORES SET PROVEEDOR = 'LÁCTEOS MUÑOZ' WHERE IDPROVEEDOR = 3");
        // Supplier 3 now shares its name with 2, yet each key still finds its own record.
        QCOMPARE(Proveedor_de_clave(bd, 3).id, 3);
        QCOMPARE(Proveedor_de_clave(bd, 2).telefono, QString("925333444"));
        // Id 0 means not found, for an unknown key and for a null one alike.
        const ProveedorEncontrado nadie = Proveedor_de_clave(bd, 999);
        QCOMPARE(nadie.id, 0);
        QVERIFY(nadie.contacto.isEmpty());
        QCOMPARE(Proveedor_de_clave(bd, QVariant()).id, 0);
    }

    void anadir_ordena_y_conserva_las_marcas() {
        FilasProveedores f;
        f.anadir(fila(2, "LÁCTEOS MUÑOZ", "4,00"));
        f.anadir(fila(1, "HUERTA DE ÁVILA", "4,20"));
        f.alternarMarca(1);  // LÁCTEOS MUÑOZ
        // The returned value is the row's position after sorting: Á sorts as A, so this row goes
        // first and the ticked one moves from 1 to 2, keeping its tick.
        QCOMPARE(f.anadir(fila(5, "ÁLVAREZ E HIJOS", "3,90")), 0);
        QCOMPARE(f.anadir(fila(3, "ñame y cía", "1,00")), 3);  // Spanish order: n < ñ
        QCOMPARE(f.fila(0).proveedor, QString("ÁLVAREZ E HIJOS"));
        QCOMPARE(f.fila(2).proveedor, QString("LÁCTEOS MUÑOZ"));
        QVERIFY(f.fila(2).marcada);
        QCOMPARE(f.marcadas(), 1);
        // The argument is a supplier id, not a row; -1 means the supplier is absent.
        QCOMPARE(f.indiceDe(2), 2);
        QCOMPARE(f.indiceDe(4), -1);
    }

    void quitar_las_marcadas() {
        FilasProveedores f;
        for (const auto& [id, n] : QList<QPair<int, QString>>{{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}})
            f.anadir(fila(id, n, "1,00"));
        f.alternarMarca(0);
        f.alternarMarca(2);
        f.alternarMarca(3);
        f.alternarMarca(3);  // ticked and unticked again
        QCOMPARE(f.marcadas(), 2);
        // Rows 0 and 2 are still ticked, so A and C go and the count removed is returned.
        QCOMPARE(f.quitarMarcadas(), 2);
        QCOMPARE(f.size(), 2);
        QCOMPARE(f.fila(0).proveedor, QString("B"));
        QCOMPARE(f.fila(1).proveedor, QString("D"));
        QCOMPARE(f.marcadas(), 0);
    }

    void filas_para_guardar() {
        FilasProveedores f;
        f.anadir(fila(2, "B", "2,00"));
        f.anadir(fila(1, "A", "1,00"));
        f.alternarMarca(0);
        // Rows come out in sorted order, ticked or not: ticking A does not filter the list.
        const QList<PrecioProveedor> p = f.preciosProveedores();
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0].idProveedor, 1);
        QCOMPARE(p[0].precio, QString("1,00"));
        QCOMPARE(p[1].proveedor, QString("B"));
    }

    void precios_de_las_filas() {
        FilasProveedores f;
        f.anadir(fila(1, "A", "2,00"));
        f.anadir(fila(2, "B", "1.500.000,25"));
        f.anadir(fila(3, "C", "7"));
        f.alternarMarca(2);  // ticked rows count like the others
        // Text is parsed back to numbers in row order: "1.500.000,25" gives 1500000.25, and "7"
        // needs no decimals.
        QCOMPARE(f.precios(), (QList<double>{2.0, 1500000.25, 7.0}));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, not a header.
PRUEBA_MAIN(PruebaPreciosProveedores)
#include "prueba_precios_proveedores.moc"
