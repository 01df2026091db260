/*
 * Checks printing at three depths. The trabajo... functions return a job whose report, title,
 * selection and named values are compared directly; componer() then lays the job out against the
 * test database, and the text of the result shows which rows got in. Two slots go on through a
 * window's menu and look at the preview it opens. The jobs take centre, restaurant and currency
 * from shell globals, so init() has to set those before a job is built.
 */
#include "../shell/apoyo_informes.h"
#include "apoyo_socios.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "guion.h"
#include "partners/clientes.h"
#include "partners/impresion.h"
#include "partners/proveedores.h"
#include "platform/informes/motor.h"
#include "platform/informes/vista_previa.h"
#include "prueba_main.h"
#include "shell/globales.h"

#include <QFileInfo>
#include <QPointer>
#include <memory>

using namespace plataforma;
using namespace socios;

// The six supplier and two client printouts: their reports, titles, selections and values,
// laid out from the test data and written as PDF.
class PruebaImpresionSocios : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    // The file name joins the running slot with a hash of title and selection, so two different
    // jobs laid out in one slot do not overwrite each other's PDF.
    informes::Documento componer(const informes::TrabajoImpresion& t) {
        return apoyo::componerPdf(t, bd_,
                                  entorno_->ruta(QString::fromUtf8(QTest::currentTestFunction()) + "_" +
                                                 QString::number(qHash(t.titulo + t.seleccion)) + ".pdf"));
    }
    // The preview windows open now (the caller deletes them).
    static QList<QPointer<informes::VistaPrevia>> vistas() {
        // Two passes: the first finds previews that are windows of their own, the second those
        // placed inside another widget. A top-level preview turns up in both lists, hence the
        // contains() check. QPointer goes null if a preview is destroyed meanwhile, and deleting
        // null does nothing.
        QList<QPointer<informes::VistaPrevia>> r;
        for (QWidget* v : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<informes::VistaPrevia*>(v)) r << p;
        for (QWidget* v : QApplication::allWidgets())
            if (auto* p = qobject_cast<informes::VistaPrevia*>(v); p && !r.contains(p)) r << p;
        return r;
    }
    static QString valor(const informes::TrabajoImpresion& t, const QString& n) { return apoyo::valorNombrado(t, n); }

private slots:
    // The reports and the database are put in place anew for each slot. The two names come back as
    // nombre_centro and nombre_rte in the jobs, and the currency sign shows in the printed prices,
    // such as "13,10 €".
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos();
        shell::Ruta_base_datos = bd_;
        shell::Simbolo_moneda = "€";
        shell::Nombre_del_centro = "Escuela de Cocina";
        shell::Nombre_restaurante = "Restaurante Arbola";
        // Rights are global, and la_ventana_pregunta_por_los_menus ends with one switched off, so
        // they are granted again before each slot.
        todosLosDerechos();
    }

    void ficha_del_proveedor() {
        // The key ends up in the selection formula, and the layout proves that the formula works:
        // supplier 2 is printed and supplier 1 is not.
        const informes::TrabajoImpresion t = trabajoFichaProveedor(2);
        QCOMPARE(t.informe, QString("Ficha_proveedor.rpt"));
        QCOMPARE(t.titulo, QString("Imprimir Ficha del Proveedor"));
        QCOMPARE(t.seleccion, QString("{Proveedores.idproveedor}=2"));
        QCOMPARE(valor(t, "nombre_centro"), QString("Escuela de Cocina"));
        QCOMPARE(valor(t, "nombre_rte"), QString("Restaurante Arbola"));
        const informes::Documento d = componer(t);
        QVERIFY(d.contiene("LÁCTEOS MUÑOZ"));
        QVERIFY(d.contiene("Begoña Muñoz"));
        QVERIFY(!d.contiene("HUERTA DE ÁVILA"));
        QVERIFY(d.contiene("Imprimir Ficha del Proveedor"));
        QVERIFY(d.contiene("Restaurante Arbola"));
    }

    void fichas_de_todos_los_proveedores() {
        const informes::TrabajoImpresion t = trabajoFichasProveedores();
        QCOMPARE(t.titulo, QString("Imprimir Fichas de los Proveedores"));
        // An empty selection means no filter, so the five suppliers of the test data are printed.
        QVERIFY(t.seleccion.isEmpty());
        const informes::Documento d = componer(t);
        for (const char* p : {"HUERTA DE ÁVILA", "LÁCTEOS MUÑOZ", "PESCADOS DEL CANTÁBRICO", "BODEGAS PEÑA",
                              "ÁLVAREZ E HIJOS"})
            QVERIFY2(d.contiene(QString::fromUtf8(p)), p);
    }

    void proveedor_con_sus_productos() {
        const informes::TrabajoImpresion t = trabajoProveedorProductos(1);
        QCOMPARE(t.informe, QString("prov_pro.rpt"));
        QCOMPARE(t.titulo, QString("Imprimir Proveedor actual con sus Productos"));
        QCOMPARE(t.seleccion, QString("{PROVEEDORES.IDPROVEEDOR}=1"));
        // The products come from a subreport nested in the supplier's. It has to be in the job
        // under this name for the product lines checked below to appear.
        QVERIFY(t.buscarSubinforme("prov_productos"));
        const informes::Documento d = componer(t);
        QVERIFY(d.contiene("HUERTA DE ÁVILA"));
        QVERIFY(d.contiene("QUESO MANCHEGO"));
        QVERIFY(d.contiene("13,10 €"));
        QVERIFY(!d.contiene("LÁCTEOS MUÑOZ"));
    }

    void todos_los_proveedores_con_sus_productos() {
        const informes::TrabajoImpresion t = trabajoProveedoresProductos();
        QCOMPARE(t.titulo, QString("Imprimir Fichas de los Proveedores con sus Productos"));
        QVERIFY(t.seleccion.isEmpty());
        const informes::Documento d = componer(t);
        QVERIFY(d.contiene("MERLUZA"));
        QVERIFY(d.contiene("11,00 €"));
        QVERIFY(d.contiene("Sin productos."));  // the wine supplier
    }

    void proveedores_de_una_familia() {
        // Supplier 6 writes its family in another case than supplier 2, and its name has an
        // apostrophe. Supplier 7 has no family and must stay out of the selection.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR) VALUES "
                                        "(6, 'Lácteos', 'QUESERÍA D''ALBA'), (7, NULL, 'SIN FAMILIA')");
        Guion g;
        QStringList ofrecidas;
        g.responderCon("Preguntar_ListBox_RS", [&](const Peticion& p) {
            ofrecidas << p.datos.value("Tabla_RS").toString();
            return Respuesta::texto_("LÁCTEOS");
        });
        // The direct call is given the family and asks nothing; the handler above serves the
        // window's menu further down. "Lácteos" matches "LÁCTEOS", accented letter included.
        const QList<qint64> ids = proveedoresDeFamilia("LÁCTEOS");
        QCOMPARE(ids, (QList<qint64>{2, 6}));
        const informes::TrabajoImpresion t = trabajoProveedoresFamilia(ids);
        QCOMPARE(t.titulo, QString("Imprimir Fichas de los Proveedores de una Familia"));
        // The job filters by the keys found, one comparison for each, joined with Or. The family's
        // text never reaches the formula, so its case and quotes cannot matter there.
        QCOMPARE(t.seleccion, QString("{PROVEEDORES.IDPROVEEDOR}=2 Or {PROVEEDORES.IDPROVEEDOR}=6"));
        const informes::Documento d = componer(t);
        QVERIFY(d.contiene("QUESERÍA D'ALBA"));
        QVERIFY(d.contiene("LÁCTEOS MUÑOZ"));
        QVERIFY(!d.contiene("SIN FAMILIA"));
        // Through the window's menu: the family prompt, then the preview.
        auto w = pruebas::abrirPropia<Proveedores>();
        w->pulsarMenu("imprimir_proveedores_familia");
        QCOMPARE(g.pedidas().last().titulo, QString("Proveedores de una Familia de Productos"));
        QCOMPARE(g.pedidas().last().texto,
                 QString("A continuación, seleccione la Familia de Productos cuyos proveedores desea imprimir:"));
        const auto abiertas = vistas();
        QCOMPARE(abiertas.size(), 1);
        QCOMPARE(abiertas.first()->documento().titulo, QString("Imprimir Fichas de los Proveedores de una Familia"));
        QVERIFY(abiertas.first()->documento().contiene("QUESERÍA D'ALBA"));
        // The previews belong to nobody else in the test. Left open, they would be counted by the
        // next call to vistas().
        for (const auto& v : abiertas) delete v.data();
    }

    void proveedores_segun_la_familia() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR) VALUES "
                                        "(7, NULL, 'SIN FAMILIA')");
        const informes::TrabajoImpresion t = trabajoProveedoresPorFamilia();
        QCOMPARE(t.informe, QString("proveedores.rpt"));
        QCOMPARE(t.titulo, QString("Imprimir listado de Proveedores clasificados según el Tipo de Producto"));
        const informes::Documento d = componer(t);
        const QStringList lineas = d.textos();
        // indexOf() gives -1 for a missing heading. Asking for lacteos >= 0 and vinos > lacteos
        // therefore checks both that the two headings exist and that families are in alphabetical
        // order.
        const int lacteos = int(lineas.indexOf("LÁCTEOS"));
        const int vinos = int(lineas.indexOf("VINOS Y LICORES"));
        QVERIFY(lacteos >= 0 && vinos > lacteos);
        // A supplier without a family is printed under a heading of its own instead of dropping
        // out of the list.
        QVERIFY(d.contiene("(Sin familia)"));
        QVERIFY(d.contiene("SIN FAMILIA"));
    }

    void fichas_de_clientes_data() {
        QTest::addColumn<bool>("uno");
        QTest::addColumn<bool>("menus");
        QTest::newRow("uno con menús") << true << true;
        QTest::newRow("uno sin menús") << true << false;
        QTest::newRow("todos con menús") << false << true;
    }
    void fichas_de_clientes() {
        QFETCH(bool, uno);
        QFETCH(bool, menus);
        const informes::TrabajoImpresion t = uno ? trabajoFichaCliente(1, menus) : trabajoFichasClientes(menus);
        QCOMPARE(t.informe, QString("Ficha_cliente.rpt"));
        QCOMPARE(t.titulo, QString("FICHAS DE CLIENTES"));
        // For the full list, the "<>0" keeps the reserved client row with key 0 off the paper.
        QCOMPARE(t.seleccion, uno ? QString("{clientes.idclientes}=1") : QString("{clientes.idclientes}<>0"));
        QCOMPARE(valor(t, "Ver_menus"), menus ? QString("S") : QString("N"));
        QVERIFY(t.buscarSubinforme("Menusdegustados"));
        const informes::Documento d = componer(t);
        QVERIFY(d.contiene("José Núñez Ibáñez"));
        // The expected text follows from the two flags. With uno and menus both true, client 1 and
        // his wedding menu are printed, but neither Ángela nor "Comida de empresa", which belongs
        // to another client. With uno false and menus true, the four texts appear.
        QCOMPARE(d.contiene("Menú de boda Núñez"), menus);
        QCOMPARE(d.contiene("Ángela Álvarez Peña"), !uno);
        QCOMPARE(d.contiene("Comida de empresa"), !uno && menus);
    }

    void la_ventana_pregunta_por_los_menus() {
        auto w = pruebas::abrirPropia<Clientes>();
        Guion g;
        // No is an answer about the menus, not about printing: the card is still previewed, just
        // without them.
        g.responder("mensaje", Boton::No);
        w->pulsarMenu("imprimir_cliente");
        QCOMPARE(g.mensajes().last().texto,
                 QString("¿Desea imprimir la relación de menús degustados (en caso de que haya)?"));
        QCOMPARE(g.mensajes().last().titulo, QString("Imprimir ficha de cliente"));
        const auto abiertas = vistas();
        QCOMPARE(abiertas.size(), 1);
        QCOMPARE(abiertas.first()->documento().titulo, QString("FICHAS DE CLIENTES"));
        QVERIFY(abiertas.first()->documento().contiene("anabel Arnau"));  // the first client by name
        QVERIFY(!abiertas.first()->documento().contiene("Menú de boda Núñez"));
        for (const auto& v : abiertas) delete v.data();
        // Without the print right: the refusal, no question.
        acceso::Permisos_I[acceso::kClientes] = false;
        g.responder("mensaje", Boton::Aceptar);
        // With the right withdrawn, the last message is the refusal, so the question about menus
        // did not follow it.
        w->pulsarMenu("imprimir_todos_clientes");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes."));
    }
};

PRUEBA_MAIN(PruebaImpresionSocios)
#include "prueba_impresion_socios.moc"
