/*
 * Checks the printouts of products: single cards, the cards, list or season chart of one family,
 * and the full lists with or without suppliers. Most tests work at two levels. They build a job
 * with a trabajo... function and compare its layout, selection and values, then call the matching
 * Imprimir_... function and search the text of the finished document. Jobs take the centre,
 * restaurant and currency from shell globals, which init sets along with a new database. Windows
 * pass through guardar so that cleanup can delete them.
 */
#include "../shell/apoyo_informes.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/informes/motor.h"
#include "platform/informes/vista_previa.h"
#include "products/impresion_productos.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mostrar_dsr.h"

#include <QPointer>
#include <memory>

using namespace plataforma;
using namespace productos;

// The printouts of the product window: which layout or report each print uses, with which
// selection and values, and what reaches the page.
class PruebaImpresionProductos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    // Windows opened by the current test. QPointer turns null when a window is destroyed
    // elsewhere, so cleanup cannot delete it twice.
    QList<QPointer<QWidget>> ventanas_;

    // For looking at the printouts: RESTAURANTE_VOLCAR_INFORMES=<folder> writes each as PDF.
    QWidget* guardar(QWidget* w) {
        // Stored before anything else, null included, as deleting a null pointer does nothing. The
        // PDF takes the name of the test function, so several prints within one test share one
        // path.
        ventanas_ << w;
        const QString carpeta = qEnvironmentVariable("RESTAURANTE_VOLCAR_INFORMES");
        if (w && !carpeta.isEmpty())
            informes::exportarPdf(documento(w), carpeta + "/" + QString::fromUtf8(QTest::currentTestFunction()) + ".pdf");
        return w;
    }
    // Reaches the document through whichever of the two window types w is. Any other type, or
    // null, makes the second cast null and the call on it invalid, so callers check w first. Use
    // the reference only while the window lives.
    static const informes::Documento& documento(QWidget* w) {
        if (auto* dsr = qobject_cast<shell::Mostrar_DSR*>(w)) return dsr->CRViewer1()->documento();
        return qobject_cast<informes::VistaPrevia*>(w)->documento();
    }
    // Returns "<ninguno>" for a missing value, so that a value the job lacks is not mistaken for
    // one that is present but empty.
    static QString valor(const informes::TrabajoImpresion& t, const QString& nombre) {
        const informes::ValorNombrado* v = t.buscarValor(nombre);
        return v ? v->valor : QString("<ninguno>");
    }
    // Runs the job's query and returns the product numbers in the order of the rows. Comparing the
    // lists therefore checks order and repeats as well as content. The job needs a database, which
    // conBase supplies.
    static QList<qint64> numeros(const informes::TrabajoImpresion& t) {
        QList<qint64> r;
        for (const QVariantMap& fila : informes::registros(t)) r << fila.value("NUMPRODUCTO").toLongLong();
        return r;
    }
    // Works on its own copy, so the caller's job stays as the trabajo... function built it and can
    // still be compared.
    informes::TrabajoImpresion conBase(informes::TrabajoImpresion t) const {
        t.baseDatos = bd_;
        t.moneda = "€";
        return t;
    }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        // The layouts are looked up on disk under names such as informes\Producto.rpt, so the
        // environment's folder needs them before a print.
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos();
        // These globals feed the jobs: the names and the currency set here are the very values the
        // tests expect back, so they must be in place before a job is built.
        shell::Ruta_base_datos = bd_;
        shell::Simbolo_moneda = "€";
        shell::Nombre_del_centro = "Escuela de Cocina";
        shell::Nombre_restaurante = "Restaurante Arbola";
    }
    void cleanup() {
        for (const auto& w : ventanas_) delete w.data();
        ventanas_.clear();
        // Removes a report window that did not pass through guardar, for example after a failed
        // check; with none loaded this deletes null and does nothing.
        delete shell::Mostrar_DSR::cargada();
    }

    void diseno_de_cada_familia_data() {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QString>("diseno");
        // Five fish and seafood families share one layout. The last entry shows that case and
        // outer blanks are ignored when the family is matched.
        for (const char* f : {"PESCADOS BLANCOS", "PESCADO AZUL", "CRUSTACEOS", "MOLUSCOS", "CEFALOPODOS", " crustaceos "})
            QTest::newRow(f) << f << "Dsr_Productos_pescados";
        QTest::newRow("quesos") << "QUESOS" << "Dsr_Productos_quesos";
        QTest::newRow("Quesos") << "Quesos" << "Dsr_Productos_quesos";
        QTest::newRow("setas con blancos") << " SETAS Y HONGOS " << "Dsr_Productos_setas";
        // A family without a layout of its own, an empty name and a blank name fall back to the
        // general layout.
        QTest::newRow("otra") << "VERDURAS Y HORTALIZAS" << "Dsr_Productos_otros";
        QTest::newRow("vacía") << "" << "Dsr_Productos_otros";
        QTest::newRow("en blanco") << " " << "Dsr_Productos_otros";
    }
    void diseno_de_cada_familia() {
        QFETCH(QString, familia);
        QFETCH(QString, diseno);
        QCOMPARE(disenoDeFamilia(familia), diseno);
    }

    void seleccion_de_una_familia() {
        // A family owns a block of 1000 numbers starting at its own: 3000 covers 3000 to 3999, and
        // the upper limit is excluded because 4000 starts the next block.
        QCOMPARE(seleccionFamilia(3000), QString("{PRODUCTOS.NUMPRODUCTO}>=3000 And {PRODUCTOS.NUMPRODUCTO}<4000"));
        QCOMPARE(seleccionFamilia(0), QString("{PRODUCTOS.NUMPRODUCTO}>=0 And {PRODUCTOS.NUMPRODUCTO}<1000"));
    }

    void ficha_del_producto() {
        const informes::TrabajoImpresion t = trabajoFichaProducto(4, "MERLUZA", "PESCADOS BLANCOS");
        QCOMPARE(t.informe, QString("Dsr_Productos_pescados"));
        // The card is selected by key and by name together, so both must match the stored row.
        QCOMPARE(t.seleccion, QString("{PRODUCTOS.IDPRODUCTO}=4 And {PRODUCTOS.PRODUCTO}='MERLUZA'"));
        QCOMPARE(t.titulo, QString(" Imprimir Producto"));
        // The texts at positions 26 and 27 of the formulas are the centre and the restaurant, the
        // same positions the season chart uses.
        QCOMPARE(t.formulas.value(26), QString("Escuela de Cocina"));
        QCOMPARE(t.formulas.value(27), QString("Restaurante Arbola"));
        QWidget* w = guardar(Imprimir_producto_Click(4, "MERLUZA", "PESCADOS BLANCOS"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString(" Imprimir Producto"));
        const informes::Documento& d = documento(w);
        QVERIFY(d.contiene("MERLUZA"));
        QVERIFY(d.contiene("PESCADOS DEL CANTÁBRICO"));
        QVERIFY(d.contiene("Escuela de Cocina"));
        QVERIFY(d.contiene("Restaurante Arbola"));
        QVERIFY(!d.contiene("QUESO MANCHEGO"));
    }

    void ficha_de_un_producto_sin_guardar_sale_vacia() {
        // A product not yet saved has no key, so a null QVariant is passed; a window still opens,
        // but no card is in it.
        QWidget* w = guardar(Imprimir_producto_Click(QVariant(), "PRODUCTO NUEVO", "QUESOS"));
        QVERIFY(w);
        QVERIFY(!documento(w).contiene("PRODUCTO NUEVO"));
        // Renamed on screen and not saved: the stored product is not printed under the new name.
        QWidget* r = guardar(Imprimir_producto_Click(4, "MERLUZA FRESCA", "PESCADOS BLANCOS"));
        QVERIFY(r);
        // Key 4 exists, but its stored name is MERLUZA, so the selection finds nothing. Searching
        // for MERLUZA would also catch the new name, as it is part of it.
        QVERIFY(!documento(r).contiene("MERLUZA"));
    }

    // A camera photo of 48 megapixels reaches the printout.
    void ficha_con_foto_de_48_megapixeles() {
        const QString ruta = entorno_->crearFoto("camara.jpg", 8000, 6000, QColor(0x20, 0x60, 0xC0));
        {
            // The block closes the connection before the print reads the same database.
            ConexionBD bd(bd_);
            bd.ejecutar("UPDATE PRODUCTOS SET ruta = ? WHERE IDPRODUCTO = 4", {ruta});
        }
        QWidget* w = guardar(Imprimir_producto_Click(4, "MERLUZA", "PESCADOS BLANCOS"));
        QVERIFY(w);
        // Looks up the page elements by the path of the photo: there must be one, and it must hold
        // a decoded picture instead of an empty frame.
        const auto fotos = documento(w).elementosDe(ruta);
        QCOMPARE(fotos.size(), 1);
        QVERIFY(!fotos.first().imagen.isNull());
    }

    // Names holding quotes print exactly their own card: the name never becomes formula text.
    void ficha_de_nombres_con_comillas() {
        // The doubled quotes are SQL escapes. The first name is stored as X' Or 'a'='a, which,
        // pasted raw into the selection, would close the text and add a condition true for any
        // product.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, NUMPRODUCTO) VALUES "
                                        "(901, 'X'' Or ''a''=''a', 'kg', 8901), (902, 'Queso ''curado''', 'kg', 8902);");
        const QStringList nombres{"X' Or 'a'='a", "Queso 'curado'"};
        for (int i = 0; i < nombres.size(); ++i) {
            const informes::TrabajoImpresion t = conBase(trabajoFichaProducto(901 + i, nombres[i], "QUESOS"));
            // With i = 0 the key is 901 and the one number expected is 8901; with i = 1 they are
            // 902 and 8902.
            QCOMPARE(numeros(t), QList<qint64>{8901 + i});
            QWidget* w = guardar(Imprimir_producto_Click(901 + i, nombres[i], "QUESOS"));
            QVERIFY(w);
            const informes::Documento& d = documento(w);
            QVERIFY(d.contiene(nombres[i]));
            // 1 - i picks the other name of the pair, so the two cards are checked against each
            // other.
            QVERIFY(!d.contiene(nombres[1 - i]));
            QVERIFY(!d.contiene("MERLUZA"));
        }
    }

    void preguntas_de_familia_data() {
        QTest::addColumn<int>("impresion");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("pregunta");
        QTest::newRow("fichas") << 0 << "Imprimir fichas de los Productos de una Familia"
                                << "A continuación, seleccione la Familia cuyos productos desea imprimir:";
        QTest::newRow("listado") << 1 << "Imprimir listado de Productos de una Familia"
                                 << "A continuación, seleccione la Familia cuyos productos desea imprimir:";
        QTest::newRow("temporada") << 2 << "Imprimir Temporada de Productos de una Familia"
                                   << "A continuación, seleccione la Familia de Productos cuyas temporadas desea imprimir:";
    }
    // Cancelled, or the empty first entry chosen: nothing is printed and nothing is said.
    void preguntas_de_familia() {
        QFETCH(int, impresion);
        QFETCH(QString, titulo);
        QFETCH(QString, pregunta);
        // The column impresion picks the function: 0 prints cards, 1 the list and 2 the season
        // chart. They share the family question and differ in its wording.
        const auto imprimir = [impresion] {
            return impresion == 0 ? Imprimir_productos_familia()
                                  : impresion == 1 ? Imprimir_listado_prods_familia() : Imprimir_Temporada();
        };
        Guion g;
        g.cancelar("Preguntar_ListBox");
        QVERIFY(!imprimir());
        g.responderTexto("Preguntar_ListBox", "");
        QVERIFY(!imprimir());
        // One question per call: neither the cancellation nor the empty choice leads to a second
        // request, such as a message.
        QCOMPARE(g.pedidas().size(), 2);
        const Peticion p = g.pedidas()[0];
        QCOMPARE(p.titulo, titulo);
        QCOMPARE(p.texto, pregunta);
        // Every family, by its key.
        QVERIFY(p.lista.contains("VERDURAS Y HORTALIZAS") && p.lista.contains("QUESOS"));
        // No family is preselected, so accepting straight away amounts to the empty choice.
        QCOMPARE(p.datos.value("Default").toString(), QString());
        QCOMPARE(p.datos.value("Alto").toInt(), 0);
        QVERIFY(!shell::Mostrar_DSR::cargada());
    }

    void fichas_de_una_familia() {
        Guion g;
        g.responderTexto("Preguntar_ListBox", "VERDURAS Y HORTALIZAS");
        QWidget* w = guardar(Imprimir_productos_familia());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Fichas de los Productos de la Familia 'VERDURAS Y HORTALIZAS'"));
        // The window gives the printed text but not the selection, so the same job is built again
        // to compare its range and its rows.
        const informes::TrabajoImpresion t = conBase(trabajoFichasFamilia("VERDURAS Y HORTALIZAS", 8000));
        QCOMPARE(t.informe, QString("Dsr_Productos_otros"));
        QCOMPARE(t.seleccion, QString("{PRODUCTOS.NUMPRODUCTO}>=8000 And {PRODUCTOS.NUMPRODUCTO}<9000"));
        QCOMPARE(numeros(t), (QList<qint64>{8001, 8002, 8003, 8004}));
        const informes::Documento& d = documento(w);
        QVERIFY(d.contiene("ÑAME"));
        QVERIFY(d.contiene("ÁRBOL DEL PAN"));
        QVERIFY(!d.contiene("ARROZ BOMBA"));  // 9001, the next family
    }

    void fichas_de_una_familia_de_pescado() {
        // The numbers sit on the edges of the block of 5000: 5001 and 5999 belong to it, while
        // 6000 is the first number of the next.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, NUMPRODUCTO) VALUES "
                                        "(40, 'BOGAVANTE', 'kg', 5001), (41, 'NÉCORA', 'kg', 5999), (42, 'PULPO', 'kg', 6000)");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "CRUSTACEOS");
        QWidget* w = guardar(Imprimir_productos_familia());
        QVERIFY(w);
        const informes::Documento& d = documento(w);
        QVERIFY(d.contiene("BOGAVANTE"));
        QVERIFY(d.contiene("NÉCORA"));
        QVERIFY(!d.contiene("PULPO"));
        QCOMPARE(numeros(conBase(trabajoFichasFamilia("CRUSTACEOS", 5000))), (QList<qint64>{5001, 5999}));
        QCOMPARE(trabajoFichasFamilia("CRUSTACEOS", 5000).informe, QString("Dsr_Productos_pescados"));
    }

    // The season chart uses its own layout whatever the family's category.
    void temporada_de_una_familia() {
        Guion g;
        g.responderTexto("Preguntar_ListBox", "QUESOS");
        QWidget* w = guardar(Imprimir_Temporada());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Temporada de los Productos de la Familia 'QUESOS'"));
        const informes::TrabajoImpresion t = trabajoTemporada("QUESOS", 1000);
        // QUESOS has a layout of its own for cards, Dsr_Productos_quesos, which makes it a good
        // family to show that the chart ignores it.
        QCOMPARE(t.informe, QString("Dsr_Productos_Temporada"));
        QCOMPARE(t.seleccion, QString("{PRODUCTOS.NUMPRODUCTO}>=1000 And {PRODUCTOS.NUMPRODUCTO}<2000"));
        QCOMPARE(t.formulas.value(26), QString("Escuela de Cocina"));
        QCOMPARE(t.formulas.value(27), QString("Restaurante Arbola"));
        QCOMPARE(t.subinformes.size(), 0);
        const informes::Documento& d = documento(w);
        QVERIFY(d.contiene("QUESO MANCHEGO"));
        QVERIFY(d.contiene("QUESO DE CABRA"));
        QVERIFY(!d.contiene("BOLETUS EDULIS"));
    }

    // Two families of one name: the one picked by its entry is the block printed; the range of
    // the family numbered 0 is 0 to 999.
    void familia_de_nombre_repetido() {
        // Adds a second QUESOS, numbered 14000, with one cheese in its block, and a product
        // numbered 12, which lies in the block of 0.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, NUMPRODUCTO) VALUES "
                                        "(43, 'SIN FAMILIA', 'kg', 12), (44, 'QUESO AZUL', 'kg', 14001);"
                                        "INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (14000, 'QUESOS')");
        Guion g;
        QStringList ofrecidas;
        // A callback is used in place of a fixed answer so that the entries offered can be kept
        // for the check below.
        g.responderCon("Preguntar_ListBox", [&](const Peticion& p) {
            ofrecidas = p.lista;
            return Respuesta::texto_("QUESOS (nº 14000)");
        });
        QWidget* w = guardar(Imprimir_Temporada());
        QVERIFY(w);
        // A repeated name is offered with its number added, which is the one thing that tells the
        // two entries apart.
        QVERIFY(ofrecidas.contains("QUESOS (nº 1000)") && ofrecidas.contains("QUESOS (nº 14000)"));
        QVERIFY(documento(w).contiene("QUESO AZUL"));
        QVERIFY(!documento(w).contiene("QUESO MANCHEGO"));
        // The name passed is not in the table; the number 0 alone sets the range 0 to 999, where
        // 12 is the single product.
        QCOMPARE(numeros(conBase(trabajoTemporada("FAMILIA BORRADA", 0))), QList<qint64>{12});
    }

    void listado_de_productos() {
        const informes::TrabajoImpresion t = trabajoListadoProductos();
        QCOMPARE(t.informe, QString("informes\\Producto.rpt"));
        QCOMPARE(t.titulo, QString("Listado de Productos"));
        // An empty selection means no filter, so the whole catalogue is listed.
        QCOMPARE(t.seleccion, QString());
        QCOMPARE(valor(t, "nombre_centro"), QString("Escuela de Cocina"));
        QCOMPARE(valor(t, "nombre_rte"), QString("Restaurante Arbola"));
        QCOMPARE(valor(t, "moneda"), QString("€"));
        QWidget* w = guardar(Imprimir_todos_prods());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Listado de Productos"));
        const informes::Documento& d = documento(w);
        for (const char* texto : {"LISTADO DE PRODUCTOS", "Restaurante Arbola", "Escuela de Cocina", "QUESOS",
                                  "QUESO MANCHEGO", "12,50 €", "VERDURAS Y HORTALIZAS", "ÑAME", "CHOCOLATE 705"})
            QVERIFY2(d.contiene(QString::fromUtf8(texto)), texto);
        QVERIFY(!d.contiene("TÉ VERDE CON MENTA"));  // teas are not products of the catalogue
        QCOMPARE(numeros(conBase(t)).size(), 15);
    }

    void listado_de_productos_con_proveedores() {
        const informes::TrabajoImpresion t = trabajoListadoProveedores();
        QCOMPARE(t.informe, QString("informes\\Productos_Prov.rpt"));
        QCOMPARE(t.titulo, QString("Listado de Proveedores por Producto"));
        QCOMPARE(t.seleccion, QString());
        QCOMPARE(valor(t, "nombre_centro"), QString("Escuela de Cocina"));
        QCOMPARE(valor(t, "nombre_rte"), QString("Restaurante Arbola"));
        QCOMPARE(valor(t, "moneda"), QString("€"));
        // The supplier rows come from a subreport, which carries a currency value of its own
        // beside that of the main report.
        const informes::TrabajoSubinforme* s = t.buscarSubinforme("PROVEED");
        QVERIFY(s);
        QCOMPARE(s->valores.value(0).nombre, QString("moneda"));
        QCOMPARE(s->valores.value(0).valor, QString("€"));
        QWidget* w = guardar(Imprimir_prod_prov());
        QVERIFY(w);
        const informes::Documento& d = documento(w);
        for (const char* texto : {"PROVEEDORES POR PRODUCTO", "QUESO MANCHEGO", "ÁLVAREZ E HIJOS", "12,75 €",
                                  "HUERTA DE ÁVILA", "13,10 €", "LÁCTEOS MUÑOZ", "Begoña Muñoz", "MERLUZA",
                                  "PESCADOS DEL CANTÁBRICO", "11,00 €", "ÑORAS"})
            QVERIFY2(d.contiene(QString::fromUtf8(texto)), texto);
        QVERIFY(!d.contiene("ARROZ BOMBA"));  // no supplier
        // Supplier rows stay with their product: MERLUZA sells at 11,00 only.
        const QStringList lineas = d.textos();
        const int merluza = int(lineas.indexOf("MERLUZA"));
        // indexOf gives -1 when no entry is exactly MERLUZA, and the slice below would then start
        // in the wrong place.
        QVERIFY(merluza >= 0);
        // The slice holds the product's own entry and the 11 after it; the price has to appear
        // there, not merely somewhere in the document.
        QVERIFY(lineas.mid(merluza, 12).contains("11,00 €"));
    }

    void listado_de_una_familia() {
        Guion g;
        g.responderTexto("Preguntar_ListBox", "VERDURAS Y HORTALIZAS");
        QWidget* w = guardar(Imprimir_listado_prods_familia());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Listado de Productos de una Familia"));
        const informes::TrabajoImpresion t = trabajoListadoFamilia("VERDURAS Y HORTALIZAS", 8000);
        QCOMPARE(t.informe, QString("informes\\Producto_familia.rpt"));
        QCOMPARE(t.seleccion, QString());  // the report learns the family only by its number
        const informes::ValorNombrado* codigo = t.buscarValor("Codigo_Familia");
        QVERIFY(codigo);
        QCOMPARE(codigo->valor, QString("8000"));
        // The value is kept as the text "8000" but marked as a number.
        QVERIFY(codigo->numero);
        QCOMPARE(valor(t, "Titulo"), QString("Listado de Productos - Familia VERDURAS Y HORTALIZAS"));
        QCOMPARE(valor(t, "nombre_centro"), QString("Escuela de Cocina"));
        QCOMPARE(valor(t, "nombre_rte"), QString("Restaurante Arbola"));
        QCOMPARE(valor(t, "moneda"), QString("€"));
        // Five values in total: the family code, the title, the centre, the restaurant and the
        // currency. The first two are also checked by position.
        QCOMPARE(t.valores.size(), 5);
        QCOMPARE(t.valores[0].nombre, QString("Codigo_Familia"));
        QCOMPARE(t.valores[1].nombre, QString("Titulo"));
        // Although the selection is empty, the rows are limited to the family, so the filtering
        // comes from Codigo_Familia.
        QCOMPARE(numeros(conBase(t)), (QList<qint64>{8001, 8002, 8003, 8004}));
        const informes::Documento& d = documento(w);
        QVERIFY(d.contiene("Listado de Productos - Familia VERDURAS Y HORTALIZAS"));
        QVERIFY(d.contiene("CEBOLLA"));
        QVERIFY(d.contiene("1,20 €"));
        QVERIFY(!d.contiene("ARROZ BOMBA"));
    }

    // A product numbered at the very end of its family's block is still the family's.
    void listado_de_una_familia_hasta_el_final_del_bloque() {
        // 8999 is the last number of the block of 8000 and 9000 the first of the next. Key 44 also
        // appears in another test; that causes no clash, as init creates the database again for
        // each test.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, NUMPRODUCTO) VALUES "
                                        "(44, 'ÚLTIMO', 'kg', 8999), (45, 'SIGUIENTE', 'kg', 9000)");
        QCOMPARE(numeros(conBase(trabajoListadoFamilia("VERDURAS Y HORTALIZAS", 8000))),
                 (QList<qint64>{8001, 8002, 8003, 8004, 8999}));
    }
};

PRUEBA_MAIN(PruebaImpresionProductos)
#include "prueba_impresion_productos.moc"
