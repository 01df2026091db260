#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/busqueda_lista.h"
#include "platform/programa.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "registro/indice_registros.h"
#include "registro/refresco_dependientes.h"
#include "sheets/fichas_produccion.h"
#include "sheets/vistas_ficha.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "shell/recarga_listas.h"

#include <QAction>
#include <QComboBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <memory>

using namespace plataforma;
using fichas::Fichas_de_Produccion;

namespace {

std::unique_ptr<Fichas_de_Produccion> abrir() {
    return pruebas::abrirPropia<Fichas_de_Produccion>();
}

// A sheet of its own: FONDO (b1 1 kg at 2,00, b2 0,5 kg at 4,00) and GUARNICIÓN (g1), three steps
// (FONDO twice, Emplatado), vacuum data, cooled without and cooked indirectly.
const QString kFicha =
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, "
    "prioridad, CARTA, ingles, tecnicas, Trebalu, Zanet) VALUES "
    "(6, 1002, 'Ensalada de la casa', 4, 2500, 1000, 0, 'NOIN', 'NO', 'House salad', NULL, 30, 1);"
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(41, 'B1', 'kg', 2, 99001), (42, 'B2', 'kg', 4, 99002), (43, 'G1', 'ud', 1, 99003);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(6, 41, 1, 'Fondo', 1), (6, 42, 0.5, 'Fondo', 1), (6, 43, 2, 'Guarnición', 2);"
    "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, idficha, \"Paraelaboración\", \"Elaboración\", orden) VALUES "
    "(50, 6, 'FONDO', 'Tostar los huesos', 1), (51, 6, 'FONDO', 'Reducir', 2), (52, 6, 'Emplatado', 'Servir', 3);";

int filaRejilla(fichas::VistaComposicion* v, const QString& nombre) {
    for (int r = 1; r < v->rowCount(); ++r)
        if (v->item(r, fichas::kColNombre) && v->item(r, fichas::kColNombre)->text() == nombre) return r;
    return -1;
}

QStringList nombresRejilla(fichas::VistaComposicion* v) {
    QStringList r;
    for (int f = 1; f < v->rowCount(); ++f) r << v->item(f, fichas::kColNombre)->text();
    return r;
}

}  // namespace

// The production-sheet window: browsing by classification and name, showing a sheet, editing its
// grids (commits, ticks, moves, removals, paras) with the costs following, the header fields'
// keys, the visible columns and the other windows' ways in.
class PruebaFichasProduccion : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    // The main window, loaded as the program starts it, with this window registered.
    shell::MDI* cargarVentanaPrincipal() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos("inicio.mdb"));
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        {
            Guion g;
            shell::Main();
        }
        shell::Ruta_base_datos = bd_;
        acceso::cerrarSesion();  // the administrator of the start, now on the test's own database
        fichas::registrarVentanaFichas();
        return shell::MDI::existente();
    }

    // The window on the fixture sheet (the first by classification and name).
    std::unique_ptr<Fichas_de_Produccion> enFicha() {
        auto w = abrir();
        w->pulsarBoton("Primero");
        return w;
    }

private slots:
    void init() {
        acceso::cerrarSesion();  // a database made afresh: nobody has logged in to it yet
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        ejecutar(kFicha);
        prepararSesionPrueba(bd_);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    void cleanup() {
        sinPreguntas_.reset();
        shell::MDI::descargar();
        establecerMedidorPantalla({});
    }

    // ---- Browsing ------------------------------------------------------------------------------

    void navegacion() {
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Fichas de Producción - 1 / 5"));
        QCOMPARE(w->editor()->texto("nombre"), QString("Ensalada de la casa"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Fichas de Producción - 2 / 5"));
        QCOMPARE(w->editor()->texto("nombre"), QString("Ñoquis de calabaza con queso"));
        QCOMPARE(w->Id_ficha_actual(), 1);
        QCOMPARE(w->Num_ficha_actual(), 1001);
        QCOMPARE(w->Clasificacion_anterior(), QString("ENTRANTES"));
        w->pulsarBoton("Ultimo");
        QCOMPARE(w->Caption(), QString("Fichas de Producción - 5 / 5"));
        const QString ultimo = w->editor()->texto("nombre");
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Fichas de Producción - 5 / 5"));
        QCOMPARE(w->editor()->texto("nombre"), ultimo);
        // An edit, then "Primero": the unsaved-changes prompt (No moves on).
        w->editor()->escribir("Partida", "Caliente");
        QVERIFY(w->Registro_modificado());
        QVERIFY(fichas::Registro_modificado_Fichas);
        Guion g;
        g.responder("mensaje", Boton::No);
        w->pulsarBoton("Primero");
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas()[0].texto, QString("El registro se ha visto modificado.\n\n¿Desea guardar los cambios?"));
        QCOMPARE(w->Caption(), QString("Fichas de Producción - 1 / 5"));
        QVERIFY(!w->Registro_modificado());
    }

    void mostrar_cabecera() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        QCOMPARE(e->texto("Enfriamiento"), QString("No"));
        QCOMPARE(e->texto("Tipo_coccion"), QString("Cocción indirecta"));
        QCOMPARE(e->texto("Envasado"), QString("No"));
        QVERIFY(!e->Solapas()->isTabVisible(4));
        QCOMPARE(e->texto("precioventa"), QString("2.500,00"));
        QCOMPARE(e->texto("Clasificacion"), QString("ENTRANTES"));
        QCOMPARE(e->texto("Nombre_ingles"), QString("House salad"));
        QCOMPARE(e->texto("Tipobolsa"), QString(" "));
        QCOMPARE(e->texto("Tiempo_coccion"), QString(" "));
        QCOMPARE(e->texto("Alto_bolsa"), QString("30"));
        QCOMPARE(e->Image_no()->text(), QString("SIN IMAGEN"));
        QVERIFY(!w->Registro_modificado());
        // Costs: 1 × 2 + 0,5 × 4 + 2 × 1 = 6,00 for 4 portions; 1,50 a portion, 0,06 % of 2.500.
        QCOMPARE(e->texto("Costo_ficha"), QString("6,00"));
        QCOMPARE(e->texto("Costo_unitario"), QString("1,50"));
        QCOMPARE(e->texto("Porcentaje_MP"), QString("0,06"));
        QCOMPARE(nombresRejilla(e->Productos()), QStringList({"FONDO", "B1", "B2", "GUARNICIÓN", "G1"}));
        QCOMPARE(e->combo("Paras")->count(), 2);
        QCOMPARE(e->Elaboraciones()->rowCount(), 6);

        // "SI" shows the vacuum tab without selecting it or marking the sheet.
        ejecutar("UPDATE FICHASPRODUCCION SET CARTA = 'SI', prioridad = 'sidi' WHERE IDFICHA = 6");
        w->Localizar_ficha_id(6);
        QCOMPARE(e->texto("Envasado"), QString("Sí"));
        QVERIFY(e->Solapas()->isTabVisible(4));
        QCOMPARE(e->Solapas()->currentIndex(), 0);
        QCOMPARE(e->texto("Enfriamiento"), QString("Sí"));
        QCOMPARE(e->texto("Tipo_coccion"), QString("Cocción directa"));
        QVERIFY(!w->Registro_modificado());
        // Choosing "Sí" by hand selects it; "No" hides it.
        e->combo("Envasado")->setCurrentIndex(2);
        QVERIFY(!e->Solapas()->isTabVisible(4));
        QVERIFY(w->Registro_modificado());
        e->combo("Envasado")->setCurrentIndex(1);
        QCOMPARE(e->Solapas()->currentIndex(), 4);
    }

    // ---- Cell commits and costs -------------------------------------------------------------------

    void confirmar_celda() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        fichas::VistaComposicion* v = e->Productos();
        const int b1 = filaRejilla(v, "B1");
        auto escribirCantidad = [&](const QString& texto) -> QString {
            v->clicCelda(b1, fichas::kColCantidad);
            if (!v->editando()) return "(sin editor)";
            v->Txt_Cambiar()->setText(texto);
            v->Cambiar_valor_de_la_celda();
            if (v->editando()) return "(editor abierto)";
            return v->item(b1, fichas::kColCantidad)->text();
        };
        QCOMPARE(escribirCantidad("3,50"), QString("3,5"));
        QCOMPARE(e->texto("Costo_ficha"), QString("11,00"));  // 7 + 2 + 2
        QCOMPARE(v->item(b1, fichas::kColCoste)->text(), QString("7,00 €"));
        QVERIFY(w->Registro_modificado());
        QCOMPARE(escribirCantidad(""), QString("0"));
        QCOMPARE(e->texto("Costo_ficha"), QString("4,00"));
        QCOMPARE(escribirCantidad(","), QString("0"));
        QCOMPARE(escribirCantidad("2"), QString("2"));
        // Pasted text that is no quantity: the cell keeps its value and the window says why.
        Guion aviso;
        aviso.responder("mensaje", Boton::Aceptar);
        QCOMPARE(escribirCantidad("dos"), QString("2"));
        QCOMPARE(aviso.mensajes().size(), 1);
        QCOMPARE(aviso.mensajes()[0].texto,
                 QString("La cantidad 'dos' no es un número válido; el ingrediente conserva la cantidad que tenía."));
        QCOMPARE(aviso.mensajes()[0].titulo, QString("Cantidad del ingrediente"));
        QCOMPARE(e->texto("Costo_ficha"), QString("8,00"));

        // Keys: a second comma is refused, the full stop types a comma, letters are dropped.
        v->clicCelda(b1, fichas::kColCantidad);
        v->Txt_Cambiar()->clear();
        QTest::keyClicks(v->Txt_Cambiar(), "1.5,a");
        QCOMPARE(v->Txt_Cambiar()->text(), QString("1,5"));
        QTest::keyClicks(v->Txt_Cambiar(), "23456789");
        QCOMPARE(v->Txt_Cambiar()->text(), QString("1,52345"));  // at most 7 typed characters
        v->Cambiar_valor_de_la_celda();
        QCOMPARE(v->item(b1, fichas::kColCantidad)->text(), QString("1,52345"));

        // A note takes any text; a header row opens nothing.
        v->clicCelda(b1, fichas::kColObservaciones);
        v->Txt_Cambiar()->setText("Del mercado, sin hueso");
        e->confirmarEdiciones();
        QCOMPARE(v->item(b1, fichas::kColObservaciones)->text(), QString("Del mercado, sin hueso"));
        v->clicCelda(filaRejilla(v, "FONDO"), fichas::kColCantidad);
        QVERIFY(!v->editando());
    }

    void raciones_y_precio_siguen_el_coste() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        auto* raciones = qobject_cast<QLineEdit*>(e->campo("num_raciones"));
        raciones->setText("2");
        emit raciones->editingFinished();
        QCOMPARE(e->texto("Costo_unitario"), QString("3,00"));
        auto* pvp = qobject_cast<QLineEdit*>(e->campo("precioventa"));
        pvp->clear();
        QTest::keyClicks(pvp, "30");
        QCOMPARE(e->texto("Porcentaje_MP"), QString("10,00"));
    }

    // ---- Ticks and buttons -----------------------------------------------------------------------

    void botones_por_marcas() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        fichas::VistaComposicion* v = e->Productos();
        auto activos = [&] {
            return QList<bool>{e->boton("Quitar_productos")->isEnabled(), e->boton("Subir_producto")->isEnabled(),
                               e->boton("Bajar_producto")->isEnabled()};
        };
        QCOMPARE(activos(), QList<bool>({false, false, false}));
        v->clicCelda(filaRejilla(v, "B1"), fichas::kColMarca);
        QCOMPARE(activos(), QList<bool>({true, true, true}));
        QCOMPARE(v->item(filaRejilla(v, "B1"), 0)->text(), QString("1"));
        v->clicCelda(filaRejilla(v, "G1"), fichas::kColMarca);
        QCOMPARE(activos(), QList<bool>({true, false, false}));
        v->clicCelda(filaRejilla(v, "FONDO"), fichas::kColMarca);  // a header: nothing
        QCOMPARE(e->composicion().numMarcadas(), 2);
        // Other tabs switch them off; back on the first they follow the ticks again.
        e->Solapas()->setCurrentIndex(1);
        QCOMPARE(activos(), QList<bool>({false, false, false}));
        e->Solapas()->setCurrentIndex(0);
        QCOMPARE(activos(), QList<bool>({true, false, false}));
    }

    void detalle_desde_menu_y_consulta() {
        QVERIFY(cargarVentanaPrincipal());
        Fichas_de_Produccion* w = Fichas_de_Produccion::Ver_detalle_ficha(6, Fichas_de_Produccion::Origen::Menu);
        QVERIFY(w);
        QCOMPARE(w->estado(), registro::Formulario_registro::Estado::DetalleEdicion);
        QCOMPARE(w->editor()->texto("nombre"), QString("Ensalada de la casa"));
        fichas::VistaComposicion* v = w->editor()->Productos();
        v->clicCelda(filaRejilla(v, "B1"), fichas::kColMarca);
        for (const char* b : {"Quitar_productos", "Subir_producto", "Bajar_producto", "Añadir_producto"})
            QVERIFY2(!w->editor()->boton(b)->isEnabled(), b);
        QVERIFY(w->boton("Desplegables")->isEnabled());
        QVERIFY(!w->boton("Primero")->isEnabled());
        // A sheet can still be reordered there (its ordering saves and keeps the window open).
        QVERIFY(w->editor()->boton("Ordenar_paras")->isEnabled());

    }

    void detalle_desde_carta() {
        QVERIFY(cargarVentanaPrincipal());
        Fichas_de_Produccion* w = Fichas_de_Produccion::Ver_detalle_ficha(1, Fichas_de_Produccion::Origen::Carta);
        QVERIFY(w);
        QVERIFY(!w->boton("Desplegables")->isEnabled());
        QCOMPARE(w->Id_ficha_actual(), 1);
        shell::MDI::descargar();
        QVERIFY(cargarVentanaPrincipal());
        Fichas_de_Produccion* c = Fichas_de_Produccion::Ver_detalle_ficha(2, Fichas_de_Produccion::Origen::Consulta);
        QVERIFY(c);
        QCOMPARE(c->estado(), registro::Formulario_registro::Estado::DetalleConsulta);
        QCOMPARE(c->editor()->texto("nombre"), QString("MERLUZA EN SALSA VERDE"));
        QVERIFY(!c->boton("Guardar")->isEnabled());
    }

    // ---- Moves and removals ------------------------------------------------------------------------

    void subir_dentro_del_para() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        fichas::VistaComposicion* v = e->Productos();
        v->clicCelda(filaRejilla(v, "B2"), fichas::kColMarca);
        QVERIFY(!w->Registro_modificado());
        e->boton("Subir_producto")->click();
        QCOMPARE(nombresRejilla(v), QStringList({"FONDO", "B2", "B1", "GUARNICIÓN", "G1"}));
        QCOMPARE(v->item(2, 0)->text(), QString("1"));
        QCOMPARE(v->item(3, 0)->text(), QString("0"));
        QVERIFY(w->Registro_modificado());
        w->establecerModificado(false);
        e->boton("Subir_producto")->click();
        QCOMPARE(nombresRejilla(v), QStringList({"FONDO", "B2", "B1", "GUARNICIÓN", "G1"}));
        QVERIFY(w->Registro_modificado());
    }

    void quitar_lineas_y_pasos() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        fichas::VistaComposicion* v = e->Productos();
        v->clicCelda(filaRejilla(v, "G1"), fichas::kColMarca);
        Guion g;
        g.responder("mensaje", Boton::No);
        e->boton("Quitar_productos")->click();
        QCOMPARE(nombresRejilla(v).size(), 5);
        g.responder("mensaje", Boton::Si);
        e->boton("Quitar_productos")->click();
        QCOMPARE(g.pedidas()[1].titulo, QString("Quitar ingredientes de la Ficha"));
        QCOMPARE(g.pedidas()[1].texto,
                 QString("¿Está seguro de que desea quitar de la Ficha de Producción los ingredientes seleccionados?"
                         "\r\n\r\n[Los cambios no se harán efectivos hasta que no guarde la Ficha de Producción]"));
        QCOMPARE(nombresRejilla(v), QStringList({"FONDO", "B1", "B2"}));
        QCOMPARE(e->texto("Costo_ficha"), QString("4,00"));
        QVERIFY(!e->boton("Quitar_productos")->isEnabled());
        // Its step stays: the elaborations are apart.
        QCOMPARE(e->Elaboraciones()->rowCount(), 6);

        // One of three steps: exactly its two rows.
        fichas::VistaElaboraciones* el = e->Elaboraciones();
        el->clicCelda(3, 0);
        QVERIFY(e->boton("Quitar_elaboraciones")->isEnabled());
        g.responder("mensaje", Boton::Si);
        e->boton("Quitar_elaboraciones")->click();
        QCOMPARE(el->rowCount(), 4);
        QCOMPARE(el->item(1, 2)->text(), QString("Tostar los huesos"));
        QCOMPARE(el->item(3, 2)->text(), QString("Servir"));
        QVERIFY(!e->boton("Quitar_elaboraciones")->isEnabled());
    }

    // ---- Paras ---------------------------------------------------------------------------------------

    void anadir_para_y_renombrar_paso() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        e->Anadir_para(" guarnición ");
        fichas::VistaComposicion* v = e->Productos();
        QCOMPARE(v->item(v->rowCount() - 1, fichas::kColNombre)->text(), QString("GUARNICIÓN"));
        fichas::VistaElaboraciones* el = e->Elaboraciones();
        QCOMPARE(el->rowCount(), 8);
        QCOMPARE(el->item(6, 2)->text(), QString("Para  guarnición "));
        QCOMPARE(el->item(7, 0)->text(), QString("0"));
        e->Anadir_para("Para el fondo");
        QCOMPARE(el->item(8, 2)->text(), QString("Para el fondo"));
        // An elaboration header "Para el fondo" already names the para "el fondo".
        e->Anadir_para("el fondo");
        QCOMPARE(el->rowCount(), 10);

        // Renaming "Emplatado" to " fondo " beside "FONDO": refused, asked again.
        Guion g;
        g.responderTexto("Preguntar_Texto", " fondo ");
        g.responder("mensaje", Boton::Aceptar);
        g.responderTexto("Preguntar_Texto", "Acabado ");
        el->dobleClicCelda(4, 2);
        QCOMPARE(g.pedidas().size(), 3);
        QCOMPARE(g.pedidas()[0].titulo, QString("Modificar el Para"));
        QCOMPARE(g.pedidas()[1].texto, QString("Ya existe ese mismo 'Para' en las Elaboraciones."));
        QCOMPARE(g.pedidas()[1].titulo, QString("Modificar el Para"));
        QCOMPARE(el->item(4, 2)->text(), QString("Acabado"));
        QVERIFY(w->Registro_modificado());
        // A step row, or another column: nothing asked.
        el->dobleClicCelda(5, 2);
        el->dobleClicCelda(4, 0);
        QCOMPARE(g.pedidas().size(), 3);
    }

    void anadir_elaboracion() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        Guion g;
        g.cancelar("Preguntar_Texto");
        e->boton("Añadir_elaboración")->click();
        QCOMPARE(e->Elaboraciones()->rowCount(), 6);
        g.responderTexto("Preguntar_Texto", "FONDO");  // a name already there is not refused
        e->boton("Añadir_elaboración")->click();
        QCOMPARE(e->Elaboraciones()->rowCount(), 8);
        QVERIFY(e->Elaboraciones()->editando());
        e->Elaboraciones()->Txt_cambiar_elab()->setPlainText("Colar y reservar");
        e->confirmarEdiciones();
        QCOMPARE(e->Elaboraciones()->item(7, 2)->text(), QString("Colar y reservar"));
        QVERIFY(w->Registro_modificado());
    }

    // ---- Visible columns ----------------------------------------------------------------------------

    void columnas_visibles() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        QListWidget* l = e->Columnas_visibles();
        QCOMPARE(l->count(), 7);
        QCOMPARE(l->item(6)->checkState(), Qt::Unchecked);
        l->item(5)->setCheckState(Qt::Unchecked);
        QCOMPARE(e->anchos().anchos[fichas::kColObservaciones], 0);
        QCOMPARE(e->anchos().anchos[fichas::kColNombre], 8180);
        QVERIFY(e->Productos()->isColumnHidden(fichas::kColObservaciones));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        l->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas()[0].texto, QString("Esta columna es obligatoria"));
        QCOMPARE(g.pedidas()[0].titulo, QString("Columnas visibles"));
        QCOMPARE(l->item(0)->checkState(), Qt::Checked);
        // "Escandallo": its columns, headings and frame.
        l->item(6)->setCheckState(Qt::Checked);
        QVERIFY(e->disposicion().escandalloVisible);
        QCOMPARE(e->disposicion().altoRejilla, 4750);
        QCOMPARE(e->anchos().anchos[fichas::kColNombre], 6760);  // 4140 + 2620
        QCOMPARE(e->Productos()->item(0, fichas::kColCosteEsc)->text(), QString("Escand."));
        // A second list loading keeps the ticks.
        w->cargar_listas();
        QCOMPARE(l->item(5)->checkState(), Qt::Unchecked);
        QCOMPARE(l->item(6)->checkState(), Qt::Checked);
        QVERIFY(!w->Registro_modificado());
    }

    // ---- Header keys ------------------------------------------------------------------------------

    void teclas_de_los_campos() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        auto* ancho = qobject_cast<QLineEdit*>(e->campo("Ancho_bolsa"));
        ancho->clear();
        QTest::keyClick(ancho, Qt::Key_3);
        QTest::keyClick(ancho, Qt::Key_Minus);
        QTest::keyClick(ancho, Qt::Key_0);
        QCOMPARE(ancho->text(), QString("30"));
        // The bag's width and height and the core temperature take digits alone: a separator key
        // is dropped like any other.
        for (const char* c : {"Ancho_bolsa", "Alto_bolsa", "Temperatura_cor_prod"}) {
            auto* caja = qobject_cast<QLineEdit*>(e->campo(c));
            caja->clear();
            QTest::keyClicks(caja, "6,5.3");
            QCOMPARE(caja->text(), QString("653"));
        }
        ancho->setText("30");
        auto* nombre = qobject_cast<QLineEdit*>(e->campo("nombre"));
        nombre->clear();
        QTest::keyClicks(nombre, "pan d'oro ");
        QTest::sendKeyEvent(QTest::Click, nombre, Qt::Key_unknown, QString("ñ"), Qt::NoModifier);
        QCOMPARE(nombre->text(), QString("PAN DORO Ñ"));
        auto* anio = qobject_cast<QLineEdit*>(e->campo("Año_diseño"));
        anio->clear();
        QTest::keyClicks(anio, "2003,5,");
        QCOMPARE(anio->text(), QString("2003"));  // at most 4 characters
        // A combo at its limit still takes Backspace.
        QComboBox* calif = e->combo("Calificacion");
        calif->setEditText(QString(50, 'x'));
        QTest::keyClicks(calif->lineEdit(), "y");
        QCOMPARE(calif->currentText().size(), 50);
        calif->lineEdit()->end(false);
        QTest::keyClick(calif->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(calif->currentText().size(), 49);
    }

    void idiomas() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        QComboBox* idiomas = e->combo("Idiomas");
        QCOMPARE(idiomas->currentText(), QString("Español"));
        idiomas->setCurrentIndex(1);
        e->Idiomas_Click();
        QVERIFY(e->campo("Nombre_ingles")->isVisibleTo(e));
        QVERIFY(!e->campo("nombre")->isVisibleTo(e));
        QVERIFY(!w->Registro_modificado());
        // Clearing the window shows the Spanish name again.
        w->pulsarBoton("Posterior");
        QVERIFY(e->campo("nombre")->isVisibleTo(e));
    }

    // The language typed by its name at a typist's pace (300 ms a key, "é" by the dead key): the
    // whole name stays in the list, which chose "Inglés" at its first letter and shows the English
    // box, and no letter reaches that box (it keeps the sheet's English name): the sheet stays
    // unchanged. Once the search's pause has
    // run out (its timer, driven here) the English box has the focus, as after a click.
    // The dead key comes as the input method gives it: as text still being composed, or, from a
    // Spanish keyboard through Qt's compose input method, only as the key released; either way
    // it starts the search's pause again (the pause stopped here just before it: only the dead key
    // can start it).
    void idioma_tecleado_data() {
        QTest::addColumn<bool>("soloSoltada");
        QTest::newRow("acento en composición") << false;
        QTest::newRow("teclado español, tecla soltada") << true;
    }
    void idioma_tecleado() {
        QFETCH(bool, soloSoltada);
        auto w = enFicha();
        plataforma::tecladoEnListas(w.get());  // as for every window the program registers
        fichas::EditorFicha* e = w->editor();
        QComboBox* idiomas = e->combo("Idiomas");
        auto* ingles = qobject_cast<QLineEdit*>(e->campo("Nombre_ingles"));
        const QString nombreIngles = ingles->text();
        w->show();
        QApplication::setActiveWindow(w.get());
        idiomas->setFocus();
        QCOMPARE(QApplication::focusWidget(), idiomas);
        for (const QChar c : QStringLiteral("Inglés")) {
            QObject* foco = QApplication::focusWidget();
            if (c == u'é') {
                auto* pausa = idiomas->findChild<QTimer*>("pausaBusqueda");
                QVERIFY(pausa);
                pausa->stop();
                QInputMethodEvent compuesto(QStringLiteral("´"), {});
                QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_Dead_Acute, Qt::NoModifier);
                QCoreApplication::sendEvent(foco, soloSoltada ? static_cast<QEvent*>(&soltada) : &compuesto);
                QVERIFY(pausa->isActive());
                QTest::qWait(300);
                QInputMethodEvent letra;
                letra.setCommitString(QString(c));
                QCoreApplication::sendEvent(QApplication::focusWidget(), &letra);
            } else {
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            }
            QTest::qWait(300);
        }
        QCOMPARE(idiomas->currentText(), QString("Inglés"));
        QVERIFY(ingles->isVisibleTo(e));
        QCOMPARE(ingles->text(), nombreIngles);
        QVERIFY(!w->Registro_modificado());
        QCOMPARE(QApplication::focusWidget(), idiomas);
        auto* pausa = idiomas->findChild<QTimer*>("pausaBusqueda");
        QVERIFY(pausa && pausa->isActive());
        pausa->start(0);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ingles));
        QVERIFY(!w->Registro_modificado());
        // A click on an entry moves the focus at once.
        idiomas->setFocus();
        idiomas->setCurrentIndex(2);
        emit idiomas->activated(2);
        QCOMPARE(QApplication::focusWidget(), e->campo("Nombre_frances"));
    }

    // ---- Links with other windows -----------------------------------------------------------------

    void dependiente_de_productos() {
        shell::MDI* mdi = cargarVentanaPrincipal();
        QVERIFY(mdi);
        auto* w = qobject_cast<Fichas_de_Produccion*>(mdi->abrirVentana("Fichas_de_Produccion"));
        QVERIFY(w);
        w->Timer1_Timer();
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Id_ficha_actual(), 1);
        ejecutar("UPDATE PRODUCTOS SET preciomediodecompra = 100 WHERE IDPRODUCTO = 1");
        const QString antes = w->editor()->texto("Costo_ficha");
        productos::Refrescar_formularios_dependientes();
        QVERIFY(w->editor()->texto("Costo_ficha") != antes);
        QCOMPARE(w->Id_ficha_actual(), 1);
        shell::MDI::descargar();
    }

    void recarga_clasificaciones() {
        auto w = enFicha();
        ejecutar("INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (5000, 'BEBIDAS')");
        QCOMPARE(w->editor()->combo("Clasificacion")->findText("BEBIDAS"), -1);
        shell::Recargar_listas_dependientes("Clasificaciones");
        QVERIFY(w->editor()->combo("Clasificacion")->findText("BEBIDAS") > 0);
        QCOMPARE(w->editor()->texto("Clasificacion"), QString("ENTRANTES"));
        QVERIFY(!w->Registro_modificado());
    }

    // The lists of values typed before (temperature, partida, dish type, season): each column's
    // distinct values among the sheets (a case variant or a base recipe's value adds nothing, an
    // empty one never shows), in the order they first appear, as one query per column gives them.
    void listas_de_valores() {
        ejecutar("UPDATE FICHASPRODUCCION SET TEMPERATURA = 'Caliente', PARTIDA = 'Cuarto frío', ESTACION = '' "
                 "WHERE IDFICHA = 1;"
                 "UPDATE FICHASPRODUCCION SET TEMPERATURA = 'CALIENTE', PARTIDA = 'Salsas', TIPOPLATO = 'Primero', "
                 "ESTACION = 'OTOÑO' WHERE IDFICHA = 6;"
                 "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB, TEMPERATURA, "
                 "PARTIDA, TIPOPLATO, ESTACION) VALUES (60, 1060, 'Sin nombre', 1000, 0, 'Frío', 'salsas', '', "
                 "'Verano'), (61, 1061, 'Fondo oscuro', 1, 1, 'Templado', 'Carnes', 'Base', 'INVIERNO');");
        auto w = abrir();
        ConexionBD bd(bd_);
        for (const auto& [control, columna] : {std::pair{"Temperatura", "TEMPERATURA"}, {"Partida", "PARTIDA"},
                                               {"Tipo_de_plato", "TIPOPLATO"}, {"Estacion", "ESTACION"}}) {
            QStringList esperados;
            QSqlQuery q = bd.consulta(QString("SELECT DISTINCT %1 FROM FICHASPRODUCCION WHERE %1 <> '' AND RB = 0").arg(columna));
            while (q.next()) esperados << q.value(0).toString();
            QStringList vistos;
            for (int i = 0; i < w->editor()->combo(control)->count(); ++i) vistos << w->editor()->combo(control)->itemText(i);
            QCOMPARE(vistos, esperados);
        }
        QCOMPARE(w->editor()->combo("Temperatura")->count(), 2);  // Caliente (CALIENTE too), Frío
        QCOMPARE(w->editor()->combo("Partida")->findText("Carnes"), -1);
    }

    // The keyed step reads the row shown through the engine's handle: the same values, of the
    // same types, as a query gives.
    void fila_por_clave() {
        ConexionBD bd(bd_);
        const QString sql = "SELECT * FROM FICHASPRODUCCION WHERE IDFICHA = ?";
        const std::optional<QSqlRecord> fila = registro::leerFilaPorClave(bd, sql, 6);
        QVERIFY(fila);
        QSqlQuery q = bd.consulta(sql, {6});
        QVERIFY(q.next());
        const QSqlRecord esperada = q.record();
        QCOMPARE(fila->count(), esperada.count());
        for (int c = 0; c < esperada.count(); ++c) {
            QCOMPARE(fila->fieldName(c), esperada.fieldName(c));
            QCOMPARE(fila->value(c).isNull(), esperada.value(c).isNull());
            QCOMPARE(fila->value(c).toString(), esperada.value(c).toString());
            QCOMPARE(fila->value(c).typeId(), esperada.value(c).typeId());
        }
        QCOMPARE(fila->value("NUMRACIONES").typeId(), int(QMetaType::LongLong));
        QCOMPARE(fila->value("PRECIOVENTA").typeId(), int(QMetaType::Double));
        QCOMPARE(fila->value("NOMBREFICHA").toString(), QString("Ensalada de la casa"));
        QVERIFY(fila->value("RUTA").isNull());
        QVERIFY(!registro::leerFilaPorClave(bd, sql, 999));
        QVERIFY_THROWS_EXCEPTION(ErrorBD, registro::leerFilaPorClave(bd, "SELECT * FROM NO_EXISTE WHERE ID = ?", 1));
    }

    // "30,5" in the bag width (a whole number) and a number the save cannot take elsewhere are
    // refused with a message; nothing is written and the screen keeps what was typed.
    void numeros_no_validos_al_guardar() {
        auto w = enFicha();
        fichas::EditorFicha* e = w->editor();
        auto* ancho = qobject_cast<QLineEdit*>(e->campo("Ancho_bolsa"));
        ConexionBD bd(bd_);
        const QString antes = bd.valor("SELECT quote(\"NºRACESCAND\") || quote(PRECIOVENTA) FROM FICHASPRODUCCION WHERE IDFICHA = 6").toString();
        // Pasted, a separator the box does not type is refused and told, as typing drops it; a
        // stored value set otherwise is refused at the save.
        ancho->clear();
        QGuiApplication::clipboard()->setText("30,5");
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            ancho->paste();
            QCoreApplication::processEvents();
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes()[0].texto, plataforma::kPegadoNoValido.arg("30,5"));
            QCOMPARE(g.mensajes()[0].titulo, plataforma::kTituloPegar);
        }
        QCOMPARE(ancho->text(), QString());
        ancho->setText("30,5");
        struct Caso {
            const char* campo;
            const char* texto;
            const char* aviso;
        };
        for (const Caso& c :
             {Caso{"Ancho_bolsa", "30,5", "'30,5' no es un número entero. Este campo sólo admite números enteros."},
              Caso{"precioventa", "12abc", "'12abc' no es un número válido."},
              Caso{"precioventa", "-3", "'-3' no es válido: este campo no admite números negativos."}}) {
            if (QString(c.campo) != "Ancho_bolsa") {
                ancho->setText("30");
                qobject_cast<QLineEdit*>(e->campo(c.campo))->setText(c.texto);
            }
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QVERIFY2(!w->guardarConPermiso(), c.texto);
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes()[0].texto, QString(c.aviso));
            QCOMPARE(g.mensajes()[0].titulo, QString("Guardar datos"));
            QVERIFY(w->Fallo_al_guardar());
            QVERIFY(w->Registro_modificado());
            QCOMPARE(e->texto(c.campo), QString(c.texto));
            QCOMPARE(bd.valor("SELECT quote(\"NºRACESCAND\") || quote(PRECIOVENTA) FROM FICHASPRODUCCION WHERE IDFICHA = 6").toString(), antes);
        }
        qobject_cast<QLineEdit*>(e->campo("precioventa"))->setText("12,5");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(w->guardarConPermiso());
        QCOMPARE(bd.valor("SELECT \"NºRACESCAND\" FROM FICHASPRODUCCION WHERE IDFICHA = 6").toInt(), 30);
    }

    // A header field saved: stored, the sheet shown again, nothing left unsaved.
    void guardar_cabecera() {
        auto w = enFicha();
        w->editor()->escribir("Partida", "Caliente");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(w->guardarConPermiso());
        QVERIFY(!w->Registro_modificado());
        QCOMPARE(w->editor()->texto("Partida"), QString("Caliente"));
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT PARTIDA FROM FICHASPRODUCCION WHERE IDFICHA = 6").toString(), QString("Caliente"));
        QCOMPARE(bd.valor("SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 6").toInt(), 3);
    }
};

PRUEBA_MAIN(PruebaFichasProduccion)
#include "prueba_fichas_produccion.moc"
