#include "abrir_ventana.h"
#include "../shell/apoyo_informes.h"
#include "sesion/perfil.h"
#include "banquets/fichas_banquetes.h"
#include "base_recipes/recetas_base.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "mayor_precio.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "sheets/fichas_produccion.h"
#include "sheets/vistas_ficha.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"

#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <memory>

using namespace plataforma;
using fichas::Fichas_de_Produccion;

namespace {

// The same record in each of the three kinds, key 50, 4 portions, sale price 10 (9 stored on
// the base recipe, which has none of its own): SALSA with P1 (1 at 2,00), GUARNICIÓN with P2 (2
// at 1,00), and SALSA again, in a block of its own, with P3 (3 at 0,70).
const QString kDatos =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(61, 'P1', 'kg', 2, 99061), (62, 'P2', 'kg', 1, 99062), (63, 'P3', 'kg', 0.7, 99063);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, "
    "Zanet) VALUES (50, 1050, 'PRUEBA DE FICHA', 4, 10, 1000, 0, 1), (51, 4050, 'PRUEBA DE RECETA', 4, 9, 4000, 1, 1);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(50, 61, 1, 'SALSA', 1), (50, 62, 2, 'GUARNICIÓN', 2), (50, 63, 3, 'SALSA', 3),"
    "(51, 61, 1, 'SALSA', 1), (51, 62, 2, 'GUARNICIÓN', 2), (51, 63, 3, 'SALSA', 3);"
    "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, Zanet, RB) "
    "VALUES (50, 150, 100, 'PRUEBA DE BANQUETE', 4, 10, 1, 0);"
    "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES "
    "(50, 61, 1, 'SALSA', 1), (50, 62, 2, 'GUARNICIÓN', 2), (50, 63, 3, 'SALSA', 3);";

enum Ventana { kProduccion, kRecetas, kBanquetes };

// The header table and key of each window's record.
const char* const kTabla[] = {"FICHASPRODUCCION", "FICHASPRODUCCION", "FICHASDEPRODUCCION"};
const qint64 kId[] = {50, 51, 50};

QStringList nombres(fichas::EditorFicha* e) {
    QStringList r;
    for (const auto& f : e->composicion().filas()) r << (f.cabecera ? "#" : "") + f.texto(fichas::kColNombre);
    return r;
}

QLineEdit* caja(fichas::EditorFicha* e, const char* control) { return qobject_cast<QLineEdit*>(e->campo(control)); }

// Types `texto` into "Nº Raciones" and leaves the box.
void salirDeRaciones(fichas::EditorFicha* e, const QString& texto) {
    caja(e, "num_raciones")->setText(texto);
    emit caja(e, "num_raciones")->editingFinished();
}

// Types `texto` into "Raciones a elaborar".
void racionesAElaborar(fichas::EditorFicha* e, const QString& texto) {
    caja(e, "Raciones_a_elaborar")->setText(texto);
    emit caja(e, "Raciones_a_elaborar")->textEdited(texto);
}

}  // namespace

// The rules of the sheet editor that production sheets, base recipes and banquet sheets share,
// each case run on the three windows: the portions and the portions to make, the scaled cells,
// the add buttons by tab, the removal of a para held in two blocks, the formula help and the cost
// share, the portions a save stores, and the cost breakdown printed after declining to save.
class PruebaEditorTresVentanas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;
    std::unique_ptr<EntornoPrueba> base_;
    QString plantilla_;

    // The window loaded as on its first showing.
    static std::unique_ptr<Fichas_de_Produccion> crear(int ventana) {
        std::unique_ptr<Fichas_de_Produccion> w;
        if (ventana == kProduccion) w = std::make_unique<Fichas_de_Produccion>();
        else if (ventana == kRecetas) w = std::make_unique<recetas::Recetas_Base>();
        else w = std::make_unique<banquetes::Fichas_de_Produccion_banquetes>();
        return pruebas::abrirPropia(std::move(w));
    }
    // The window on its record.
    static std::unique_ptr<Fichas_de_Produccion> abrir(int ventana) {
        auto w = crear(ventana);
        w->Localizar_ficha_id(kId[ventana]);
        return w;
    }
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        ConexionBD c(bd_);
        return c.valor(sql, v);
    }
    QVariant racionesGuardadas(int ventana) {
        return valor(QString("SELECT NUMRACIONES FROM %1 WHERE IDFICHA = ?").arg(kTabla[ventana]), {kId[ventana]});
    }

    // The cost breakdown of window `w` declining to save ("No"), laid out and written as PDF `pdf`.
    informes::Documento escandalloSinGuardar(Fichas_de_Produccion& w, const QString& pdf) {
        apoyo::copiarInformes(entorno_->carpeta());
        establecerCarpetaPrograma(entorno_->carpeta());
        QList<informes::TrabajoImpresion> trabajos;
        const auto anterior = Fichas_de_Produccion::lanzadorInformes();
        Fichas_de_Produccion::lanzadorInformes() = [&trabajos](const informes::TrabajoImpresion& t) -> QWidget* {
            trabajos << t;
            return nullptr;
        };
        Guion g;
        if (w.Registro_modificado()) g.responder("mensaje", Boton::No);
        w.pulsarMenu("Imprimir_escandallo");
        Fichas_de_Produccion::lanzadorInformes() = anterior;
        if (g.pendientes() != 0 || trabajos.size() != 1) {
            QTest::qFail("no cost breakdown", __FILE__, __LINE__);
            return {};
        }
        return apoyo::componerPdf(trabajos[0], bd_, entorno_->ruta(pdf));
    }
    static QStringList textosDe(const informes::Documento& d, const QString& origen) {
        QStringList r;
        for (const informes::Elemento& x : d.elementosDe(origen)) r << x.texto;
        return r;
    }

    static void tresVentanas() {
        QTest::addColumn<int>("ventana");
        QTest::newRow("fichas de producción") << int(kProduccion);
        QTest::newRow("recetas base") << int(kRecetas);
        QTest::newRow("fichas de banquete") << int(kBanquetes);
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<EntornoPrueba>();
        plantilla_ = base_->crearBaseDatosConDatos("plantilla.mdb");
        EntornoPrueba::ejecutarSql(plantilla_, kDatos);
    }
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->copiarBaseDatos(plantilla_);
        QVERIFY(!bd_.isEmpty());
        prepararSesionPrueba(bd_);
        shell::Nombre_restaurante = "Restaurante Arbola";
        shell::Nombre_del_centro = "Escuela de Cocina";
        sinPreguntas_ = std::make_unique<Guion>();
    }
    void cleanup() {
        sinPreguntas_.reset();
        shell::MDI::descargar();
    }

    // The composition grid at the first load and after "Nuevo", each window by its own layout:
    // the clearing lays the grid out from the ticks (the name column 3940 + 1620 without
    // "Escandallo"); a new production sheet then reads its lists again, whose "Escandallo" step
    // leaves 5760; a new base recipe or banquet sheet keeps the clearing's layout.
    void anchos_de_la_rejilla_data() {
        QTest::addColumn<int>("ventana");
        QTest::addColumn<int>("nombreTrasNuevo");
        QTest::newRow("fichas de producción") << int(kProduccion) << 5760;
        QTest::newRow("recetas base") << int(kRecetas) << 5560;
        QTest::newRow("fichas de banquete") << int(kBanquetes) << 5560;
    }
    void anchos_de_la_rejilla() {
        QFETCH(int, ventana);
        QFETCH(int, nombreTrasNuevo);
        auto w = crear(ventana);
        fichas::EditorFicha* e = w->editor();
        const std::array<int, fichas::kColumnasComposicion> alCargar{300, 0, 5560, 0, 720, 0, 500, 900, 900, 0, 2620, 0};
        QCOMPARE(e->anchos().anchos, alCargar);
        QCOMPARE(e->Productos()->item(0, fichas::kColCosteEsc)->text(), QString());
        Guion g;
        if (w->Registro_modificado()) g.responder("mensaje", Boton::No);
        w->pulsarBoton("Nuevo");
        std::array<int, fichas::kColumnasComposicion> trasNuevo = alCargar;
        trasNuevo[fichas::kColNombre] = nombreTrasNuevo;
        QCOMPARE(e->anchos().anchos, trasNuevo);
        // Another record shown: laid out afresh again.
        w->pulsarBoton("Anterior");
        QCOMPARE(e->anchos().anchos, alCargar);
    }

    // Portions 4 made 8 and the box left: 8 to make, every scaled cell rescaled to the new
    // portions (the scaled quantities and costs are the sheet's own again).
    void raciones_a_elaborar_siguen_las_raciones_data() { tresVentanas(); }
    void raciones_a_elaborar_siguen_las_raciones() {
        QFETCH(int, ventana);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(e->texto("num_raciones"), QString("4"));
        racionesAElaborar(e, "2");  // half the sheet: 1 → 0,5
        QCOMPARE(e->composicion().fila(1).texto(fichas::kColCantidadEsc), QString("0,5"));
        salirDeRaciones(e, "8");
        QCOMPARE(e->texto("Raciones_a_elaborar"), QString("8"));
        int lineas = 0;
        for (const fichas::FilaComposicion& f : e->composicion().filas()) {
            if (f.cabecera) continue;
            ++lineas;
            QCOMPARE(f.texto(fichas::kColCantidadEsc), f.texto(fichas::kColCantidad));
            QCOMPARE(f.texto(fichas::kColCosteEsc), f.texto(fichas::kColCoste));
        }
        QCOMPARE(lineas, 3);
        QCOMPARE(e->texto("Costo_ficha"), QString("6,10"));
        QCOMPARE(e->texto("Costo_ficha_Esc"), QString("6,10"));
        QCOMPARE(e->texto("Costo_unitario"), QString("0,76"));
    }

    // "Raciones a elaborar" only scales the costs shown: typed there alone, the costs follow and
    // the sheet is not changed, so moving on asks nothing.
    void raciones_a_elaborar_no_cambian_la_ficha_data() { tresVentanas(); }
    void raciones_a_elaborar_no_cambian_la_ficha() {
        QFETCH(int, ventana);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        QVERIFY(!w->Registro_modificado());
        QLineEdit* elaborar = caja(e, "Raciones_a_elaborar");
        elaborar->selectAll();
        QTest::keyClicks(elaborar, "8");
        QCOMPARE(e->texto("Raciones_a_elaborar"), QString("8"));
        QCOMPARE(e->texto("Costo_ficha_Esc"), QString("12,20"));  // twice the 4 portions' 6,10
        QVERIFY(!w->Registro_modificado());
        Guion g;  // no question expected
        w->pulsarBoton("Primero");
        QVERIFY(g.pedidas().isEmpty());
        QVERIFY(!g.inesperada());
    }

    // A base recipe merged into a sheet whose line names a product that no longer exists: the
    // merged line keeps that product's key, and the save stores it so.
    void receta_fusionada_conserva_el_producto_data() {
        QTest::addColumn<int>("ventana");
        QTest::newRow("fichas de producción") << int(kProduccion);
        QTest::newRow("fichas de banquete") << int(kBanquetes);
    }
    void receta_fusionada_conserva_el_producto() {
        QFETCH(int, ventana);
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS WHERE IDPRODUCTO = 63;"
                                        "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, "
                                        "idclasi_ficha, RB) VALUES (52, 4052, 'RECETA FUSIONADA', 4, 4000, 1);"
                                        "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
                                        "(52, 63, 3, 'ADORNO', 1)");
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        {
            ConexionBD bd(bd_, true);
            e->Anadir_receta(bd, 52, 4);
        }
        QString clave;
        for (const fichas::FilaComposicion& f : e->composicion().filas())
            if (!f.cabecera && f.texto(fichas::kColPara).trimmed().toUpper() == "ADORNO")
                clave = f.texto(fichas::kColIdProducto);
        QCOMPARE(clave, QString("63"));
        Guion g;
        g.aceptarMensajesSinGuion(true);
        w->pulsarBoton("Guardar");
        const QString lineas = ventana == kBanquetes ? "RELACIONALFICHASPRODUCTOS" : "FICHASPRODUCTO";
        QCOMPARE(valor(QString("SELECT count(*) FROM %1 WHERE IDFICHA = ? AND upper(trim(para)) = 'ADORNO' AND "
                               "idproducto = 63").arg(lineas), {kId[ventana]}).toInt(), 1);
        QCOMPARE(valor(QString("SELECT count(*) FROM %1 WHERE IDFICHA = ? AND (idproducto = 0 OR idproducto IS NULL)")
                           .arg(lineas), {kId[ventana]}).toInt(), 0);
    }

    // An amount prompt answers as the dialog library does, a scripted answer too: in the prompt's
    // format, rounded half away from zero (0,004 to a "#,##0.00" prompt gives 0,00), and an answer
    // the library's window refuses ("2,5" to a whole number, letters, more characters than the
    // kind's box takes) is refused with the window's own message, the question asked again. With
    // that, a product created on the way ("Añadir producto" with no product chosen, or the
    // replacement of a line's product) is asked its purchase price by kind and stores it exactly,
    // sub-cent digits and all; its line shows and costs that price.
    void respuesta_con_el_formato_del_dialogo_data() {
        QTest::addColumn<int>("ventana");
        QTest::addColumn<bool>("reemplazo");
        QTest::addColumn<QString>("rechazado");  // given first, and refused
        QTest::addColumn<QString>("aviso");      // what the window says of it
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<double>("guardado");
        QTest::addColumn<QString>("precioLinea");
        QTest::addColumn<QString>("costeLinea");  // for 1.000 units
        const char* const ventanas[] = {"fichas de producción", "recetas base", "fichas de banquete"};
        struct Caso {
            QString tecleado;
            double guardado;
            QString precio;
            QString coste;
        };
        // The largest price the kind's box takes, up to 9.999.999,9999; 1.000 of it.
        const MayorPrecio mayor = mayorPrecioCompra();
        const Caso casos[] = {{"0,004", 0.004, "0,004 €", "4,00 €"},
                              {mayor.texto, mayor.valor, mayor.texto + " €",
                               agruparCifras(QString(mayor.enteras + 3, u'9')) + ",90 €"}};
        for (int v : {kProduccion, kRecetas, kBanquetes})
            for (bool reemplazo : {false, true})
                for (const Caso& c : casos)
                    QTest::addRow("%s, %s, %s", ventanas[v], reemplazo ? "reemplazo" : "añadir", qPrintable(c.tecleado))
                        << v << reemplazo << QString() << QString() << c.tecleado << c.guardado << c.precio << c.coste;
        // What the window refuses, then a price it takes.
        const QString cifras(10000, u'9');
        const struct {
            const char* nombre;
            QString rechazado;
            QString aviso;
        } rechazos[] = {{"letras", "abc", "'abc' no es un número válido."},
                        {"10 000 cifras", cifras,
                         QString("El número no cabe en este campo, que admite como máximo %1 caracteres.")
                             .arg(reglaValor(TipoValor::PrecioCompra).largo)}};
        for (int v : {kProduccion, kRecetas, kBanquetes})
            for (const auto& r : rechazos)
                QTest::addRow("%s, rechazo: %s", ventanas[v], r.nombre)
                    << v << false << r.rechazado << r.aviso << casos[0].tecleado << casos[0].guardado << casos[0].precio
                    << casos[0].coste;
    }
    void respuesta_con_el_formato_del_dialogo() {
        QFETCH(int, ventana);
        QFETCH(bool, reemplazo);
        QFETCH(QString, rechazado);
        QFETCH(QString, aviso);
        QFETCH(QString, tecleado);
        QFETCH(double, guardado);
        QFETCH(QString, precioLinea);
        QFETCH(QString, costeLinea);
        {
            Guion g;
            g.responderTexto("Preguntar_Importe", "0,004").responderTexto("Preguntar_Importe", "0,005");
            QCOMPARE(shell::Preguntar_Importe("Importe", "Importe:", TipoValor::PrecioVenta).texto, QString("0,00"));
            QCOMPARE(shell::Preguntar_Importe("Importe", "Importe:", TipoValor::PrecioVenta).texto, QString("0,01"));
            // A decimal to a whole number is refused as the window refuses it, and asked again.
            g.responderTexto("Preguntar_Importe", "2,5")
                .responder("mensaje", Boton::Aceptar)
                .responderTexto("Preguntar_Importe", "2");
            QCOMPARE(shell::Preguntar_Importe("Raciones", "Nº de raciones:", TipoValor::Entero).texto, QString("2"));
            QCOMPARE(g.pendientes(), 0);
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes()[0].titulo, QString(" Raciones"));
            QCOMPARE(g.mensajes()[0].texto, QString("'2,5' no es un número entero. Este campo sólo admite números enteros."));
            QCOMPARE(g.mensajes()[0].icono, Icono::Exclamacion);
        }
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        e->combo("Paras")->setEditText("SALSA");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "")  // no product: a new one
            .responderTexto("Preguntar_ListBox", "")  // no family: VARIOS
            .responderTexto("Preguntar_Texto", "especia nueva")
            .responderTexto(reemplazo ? "Preguntar_ListBox_RS_Libre" : "Preguntar_ListBox", reemplazo ? "g" : "gr.");
        if (!rechazado.isEmpty()) g.responderTexto("Preguntar_Importe", rechazado).responder("mensaje", Boton::Aceptar);
        g.responderTexto("Preguntar_Importe", tecleado).responderTexto("Preguntar_Importe", "1000");  // the quantity
        if (!reemplazo) g.responder("mensaje", Boton::No);  // no other product
        if (reemplazo) e->cambiar_producto(1);
        else e->Anadir_producto_Click();
        QCOMPARE(g.pendientes(), 0);
        const Peticion paso4 = g.pedidas().value(4);
        QCOMPARE(paso4.titulo, QString("Paso 4/4 - Crear nuevo Producto"));
        QCOMPARE(paso4.datos.value("Tipo").toString(), QString("PrecioCompra"));
        QCOMPARE(paso4.datos.value("Formato").toString(), kPatronPrecioUnitario);
        QCOMPARE(paso4.datos.value("Default").toString(), QString("0,00"));
        if (!rechazado.isEmpty()) {
            // The window said why, once, and asked the price again.
            const Peticion dicho = g.pedidas().value(5);
            QCOMPARE(dicho.tipo, QString("mensaje"));
            QCOMPARE(dicho.titulo, " " + paso4.titulo);
            QCOMPARE(dicho.texto, aviso);
            QCOMPARE(g.pedidas().value(6).titulo, paso4.titulo);
            const QList<Peticion> mensajes = g.mensajes();
            QCOMPARE(std::count_if(mensajes.cbegin(), mensajes.cend(), [&](const Peticion& m) { return m.texto == aviso; }), 1);
        }
        QCOMPARE(valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE PRODUCTO = 'ESPECIA NUEVA'").toDouble(),
                 guardado);
        int lineas = 0;
        for (const fichas::FilaComposicion& f : e->composicion().filas()) {
            if (f.cabecera || f.texto(fichas::kColNombre) != "ESPECIA NUEVA") continue;
            ++lineas;
            QCOMPARE(f.precio, guardado);
            QCOMPARE(f.texto(fichas::kColPrecio), precioLinea);
            QCOMPARE(f.texto(fichas::kColCoste), costeLinea);
        }
        QCOMPARE(lineas, 1);
        if (reemplazo) QCOMPARE(e->composicion().fila(1).texto(fichas::kColNombre), QString("ESPECIA NUEVA"));
    }

    // Portions emptied and left: one portion, one to make.
    void raciones_vaciadas_data() { tresVentanas(); }
    void raciones_vaciadas() {
        QFETCH(int, ventana);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        racionesAElaborar(e, "4");
        salirDeRaciones(e, "");
        QCOMPARE(e->texto("num_raciones") + " | " + e->texto("Raciones_a_elaborar"), QString("1 | 1"));
        QCOMPARE(e->composicion().fila(1).texto(fichas::kColCantidadEsc), QString("1"));
        QCOMPARE(e->texto("Costo_unitario"), QString("6,10"));
    }

    // 10 000 000 portions, one to make: the scaled quantities are written out, never with an
    // exponent, in the model and on the grid.
    void diez_millones_de_raciones_data() { tresVentanas(); }
    void diez_millones_de_raciones() {
        QFETCH(int, ventana);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        salirDeRaciones(e, "10000000");
        racionesAElaborar(e, "1");
        QCOMPARE(e->composicion().fila(1).texto(fichas::kColCantidadEsc), QString("0,0000001"));
        QCOMPARE(e->composicion().fila(5).texto(fichas::kColCantidadEsc), QString("0,0000003"));
        fichas::VistaComposicion* v = e->Productos();
        for (int r = 1; r < v->rowCount(); ++r)
            for (int c = 0; c < v->columnCount(); ++c)
                if (const QTableWidgetItem* it = v->item(r, c))
                    QVERIFY2(!it->text().contains('E') && !it->text().contains('e'),
                             qPrintable(QString("%1,%2: %3").arg(r).arg(c).arg(it->text())));
    }

    // The add buttons belong to the composition: off on every other tab, on again back there.
    void anadir_solo_en_la_composicion_data() { tresVentanas(); }
    void anadir_solo_en_la_composicion() {
        QFETCH(int, ventana);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        QTabWidget* s = e->Solapas();
        s->setTabVisible(4, true);  // the vacuum-packing tab too, where the kind has it
        int probadas = 0;
        for (int tab = 1; tab < s->count(); ++tab) {
            if (!s->isTabVisible(tab)) continue;
            s->setCurrentIndex(tab);
            ++probadas;
            QVERIFY2(!e->boton("Añadir_producto")->isEnabled(), qPrintable(s->tabText(tab)));
            QVERIFY2(!e->boton("Añadir_receta_base")->isEnabled(), qPrintable(s->tabText(tab)));
        }
        QVERIFY(probadas >= 2);
        s->setCurrentIndex(0);
        QVERIFY(e->boton("Añadir_producto")->isEnabled());
        if (ventana != kRecetas) QVERIFY(e->boton("Añadir_receta_base")->isEnabled());
    }

    // "Eliminar para" on SALSA, which stands in two blocks: both blocks go, headers included;
    // GUARNICIÓN stays whole.
    void eliminar_para_en_dos_bloques_data() { tresVentanas(); }
    void eliminar_para_en_dos_bloques() {
        QFETCH(int, ventana);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(nombres(e), QStringList({"#SALSA", "P1", "#GUARNICIÓN", "P2", "#SALSA", "P3"}));
        Guion g;
        g.responder("mensaje", Boton::Si);
        e->fichas_eliminar_para(0);
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(nombres(e), QStringList({"#GUARNICIÓN", "P2"}));
        QCOMPARE(e->Productos()->rowCount(), 3);  // the caption row, the header and its line
        QCOMPARE(e->texto("Costo_ficha"), QString("2,00"));
    }

    // The formula help names the record; the cost share is computed from the sale price of a
    // sheet, and is "-" on a base recipe whatever its row holds in the sheet's price column.
    void formulas_y_porcentaje_data() { tresVentanas(); }
    void formulas_y_porcentaje() {
        QFETCH(int, ventana);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(e->texto("Porcentaje_MP"), ventana == kRecetas ? QString("-") : QString("15,30"));
        QCOMPARE(e->texto("precioventa"), ventana == kRecetas ? QString() : QString("10,00"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        e->boton("Mostrar_formulas")->click();
        QCOMPARE(g.mensajes().value(0).titulo,
                 ventana == kRecetas ? QString("Coste de la Receta Base") : QString("Coste de la Ficha de Producción"));
    }

    // Portions the save could not store: refused by the save and by "Guardar como", never written
    // as -3 or 12; the message says why a text is no whole number, and asks for the portions
    // when there are none.
    void raciones_que_no_se_guardan_data() {
        QTest::addColumn<int>("ventana");
        QTest::addColumn<QString>("raciones");
        QTest::addColumn<QString>("mensaje");
        const QString entero = " no es un número entero. Este campo sólo admite números enteros.";
        const QList<std::pair<const char*, QString>> casos{
            {"-3", "'-3' no es válido: este campo no admite números negativos."},
            {"12abc", "'12abc'" + entero},
            {"0", "Debe de poner el Número de raciones"},
            {"2,5", "'2,5'" + entero}};
        for (const auto& [r, m] : casos) {
            QTest::addRow("fichas de producción %s", r) << int(kProduccion) << r << m;
            QTest::addRow("recetas base %s", r) << int(kRecetas) << r << m;
            QTest::addRow("fichas de banquete %s", r) << int(kBanquetes) << r << m;
        }
    }
    void raciones_que_no_se_guardan() {
        QFETCH(int, ventana);
        QFETCH(QString, raciones);
        QFETCH(QString, mensaje);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        e->escribir("num_raciones", raciones);
        const QVariant filas = valor(QString("SELECT count(*) FROM %1").arg(kTabla[ventana]));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->guardarConPermiso());
        QCOMPARE(g.mensajes().value(0).titulo, QString("Nº de raciones"));
        QVERIFY2(g.mensajes().value(0).texto.startsWith(mensaje), qPrintable(g.mensajes().value(0).texto));
        // The copy refuses it as well (a base recipe counts it among the fields to fill).
        g.responder("mensaje", Boton::Aceptar);
        w->Guardar_como();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas().size(), 2);  // no name was asked
        QCOMPARE(racionesGuardadas(ventana).toInt(), 4);
        QCOMPARE(valor(QString("SELECT count(*) FROM %1").arg(kTabla[ventana])), filas);
    }

    // A base recipe's copy needs its classification and portions, a whole number of at least
    // one: "0", "" and "2,5" give the two-field message and write nothing; "4" is copied.
    void receta_guardada_como_data() {
        QTest::addColumn<QString>("raciones");
        QTest::addColumn<bool>("copiada");
        QTest::newRow("cero") << "0" << false;
        QTest::newRow("vacío") << "" << false;
        QTest::newRow("decimales") << "2,5" << false;
        QTest::newRow("cuatro") << "4" << true;
    }
    void receta_guardada_como() {
        QFETCH(QString, raciones);
        QFETCH(bool, copiada);
        auto w = abrir(kRecetas);
        w->editor()->escribir("num_raciones", raciones);
        const int antes = valor("SELECT count(*) FROM FICHASPRODUCCION").toInt();
        Guion g;
        if (copiada) g.responderTexto("Preguntar_Texto", "copia de la receta");
        g.responder("mensaje", Boton::Aceptar);
        w->Guardar_como();
        QCOMPARE(g.pendientes(), 0);
        // The missing fields under the copy's own title; the copy made, under the sheets' one.
        QCOMPARE(g.mensajes().value(0).titulo,
                 QString(copiada ? "Guardar Ficha como ..." : "Guardar Receta base como ..."));
        if (!copiada) {
            QCOMPARE(g.mensajes().value(0).texto,
                     QString("Los siguientes campos deben estar rellenados:\n\n   - Clasificación\n   - Número de raciones"));
            QCOMPARE(valor("SELECT count(*) FROM FICHASPRODUCCION").toInt(), antes);
            return;
        }
        QCOMPARE(g.mensajes().value(0).texto, QString("Receta Base duplicada correctamente."));
        QCOMPARE(valor("SELECT NUMRACIONES FROM FICHASPRODUCCION WHERE NOMBREFICHA = 'COPIA DE LA RECETA' AND RB = 1")
                     .toInt(),
                 4);
    }

    // The cost breakdown asked for with the portions changed and not saved ("No" to the save
    // question): the stored sheet, for its stored 4 portions, scaled to the 6 to make. P3's 3 at
    // 0,70 makes 3,15 € for 6; priced on the unsaved 8 portions it would read 1,58 €.
    void escandallo_tras_no_guardar_data() { tresVentanas(); }
    void escandallo_tras_no_guardar() {
        QFETCH(int, ventana);
        auto w = abrir(ventana);
        fichas::EditorFicha* e = w->editor();
        salirDeRaciones(e, "8");
        racionesAElaborar(e, "6");
        const informes::Documento d = escandalloSinGuardar(*w, QString("escandallo%1.pdf").arg(ventana));
        QCOMPARE(racionesGuardadas(ventana).toInt(), 4);
        QVERIFY(d.contiene("P3"));
        QVERIFY(d.contiene("3,15 €"));
        QVERIFY(!d.contiene("1,58 €"));
        QVERIFY(d.contiene("2,10 €"));  // the line's cost for the stored portions
        // "Raciones de la ficha" with its number: the portions it is costed for.
        QVERIFY(d.contiene("Raciones de la ficha"));
        QCOMPARE(textosDe(d, "$Num_rac"), QStringList{"4"});
    }

    // Stored for 3 portions and made for 1, the scaled quantities are fifteen-digit quotients
    // (0,333333333333333): each prints at 6 points or more, inside its column, rounded to the
    // decimals that fit (three at least); the portions of the sheet print beside their label.
    void escandallo_con_cocientes_largos_data() { tresVentanas(); }
    void escandallo_con_cocientes_largos() {
        QFETCH(int, ventana);
        EntornoPrueba::ejecutarSql(bd_, QString("UPDATE %1 SET NUMRACIONES = 3 WHERE IDFICHA = %2")
                                            .arg(kTabla[ventana])
                                            .arg(kId[ventana]));
        auto w = abrir(ventana);
        racionesAElaborar(w->editor(), "1");
        QCOMPARE(w->editor()->composicion().fila(1).texto(fichas::kColCantidadEsc), QString("0,333333333333333"));
        const informes::Documento d = escandalloSinGuardar(*w, QString("cocientes%1.pdf").arg(ventana));
        QCOMPARE(textosDe(d, "$Num_rac"), QStringList{"3"});
        const QList<informes::Elemento> escaladas = d.elementosDe("CANTIDAD_ESC");
        QCOMPARE(escaladas.size(), 3);
        for (const informes::Elemento& x : escaladas) {
            QVERIFY2(x.fuente.pixelSize() >= 120, qPrintable(x.texto));
            QVERIFY2(QFontMetricsF(x.fuente).horizontalAdvance(x.texto) <= x.caja.width() + 1, qPrintable(x.texto));
        }
        QVERIFY(escaladas[0].texto.startsWith("0,333"));
        QCOMPARE(escaladas[2].texto, QString("1"));
    }
};

PRUEBA_MAIN(PruebaEditorTresVentanas)
#include "prueba_editor_tres_ventanas.moc"
