// Typed work is never dropped without a question. A record window holding a new record or an
// edited one is asked about its changes on every path that would replace what it shows: each
// link by which another window opens a record in it, and its own navigation, search, "Nuevo"
// and closing. "Cancelar" keeps the window as it was: the text typed, the record, the state.
//
// The paths are a table: a path is one more row (the window it reaches and how it is taken).
#include "sesion/perfil.h"
#include "arranque_administrador.h"
#include "cartas/cartas.h"
#include "entorno.h"
#include "guion.h"
#include "partners/clientes.h"
#include "partners/clientes_datos.h"
#include "partners/enlaces.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "products/enlaces_producto.h"
#include "products/productos.h"
#include "products/proveedores_ficha.h"
#include "prueba_main.h"
#include "queries/detalle.h"
#include "registro/formulario_registro.h"
#include "registro/refresco_dependientes.h"
#include "service_control/control_raciones.h"
#include "sesion_prueba.h"
#include "sheets/fichas_produccion.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"
#include "ventanas_registro.h"
#include "wine_cellar/vinos.h"
#include "yield_tests/test_rendimiento.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <functional>
#include <memory>

using namespace plataforma;
using registro::Formulario_registro;

namespace {

// Answers the unsaved-changes question with "Cancelar" and every other prompt as a user going
// ahead would (Yes, Accept; a text prompt is cancelled). Records what was asked.
class Contestador : public Interlocutor {
public:
    Contestador() { anterior_ = instalarInterlocutor(this); }
    ~Contestador() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        pedidas << p;
        if (p.tipo != "mensaje") return Respuesta::cancelar();
        if (p.texto == registro::kMensajeCambios) return Respuesta::boton_(cerrando ? Boton::No : Boton::Cancelar);
        switch (p.botones) {
        case Botones::SiNo:
        case Botones::SiNoCancelar: return Respuesta::boton_(Boton::Si);
        case Botones::ReintentarCancelar: return Respuesta::boton_(Boton::Cancelar);
        default: return Respuesta::boton_(Boton::Aceptar);
        }
    }
    int preguntasCambios() const {
        int n = 0;
        for (const Peticion& p : pedidas) n += p.tipo == "mensaje" && p.texto == registro::kMensajeCambios;
        return n;
    }
    QList<Peticion> pedidas;
    bool cerrando = false;

private:
    Interlocutor* anterior_ = nullptr;
};

shell::MDI* mdi() { return shell::MDI::existente(); }

Formulario_registro* abrir(const QString& nombre) {
    auto* w = qobject_cast<Formulario_registro*>(mdi()->abrirVentana(nombre));
    if (w) w->Timer1_Timer();
    QCoreApplication::processEvents();
    return w;
}

template <class W>
W* abrirComo(const QString& nombre) {
    return qobject_cast<W*>(abrir(nombre));
}

// One way of replacing the record a window shows.
struct Camino {
    QString ventana;  // the window whose record is replaced
    std::function<void(Formulario_registro* w)> tomar;
    bool enNuevo = true;  // also taken while a new record is entered (its own keys are off then)
};

// The links between windows: each opens a record (or a new one) in `ventana`.
const QList<std::pair<QString, Camino>>& enlaces() {
    using Origen = fichas::Fichas_de_Produccion::Origen;
    static const QList<std::pair<QString, Camino>> k{
        {"Control de raciones: Ver datos de la Carta",
         {"Cartas", [](Formulario_registro*) { abrirComo<control::Control_raciones>("Control_raciones")->Command1_Click(); }}},
        {"Clientes: Ver menú", {"Menus", [](Formulario_registro*) { socios::Ver_menu(1); }}},
        {"Proveedores: Ver vino", {"vinos", [](Formulario_registro*) { socios::Ver_vino(2); }}},
        {"Proveedores: Ver producto", {"Productos", [](Formulario_registro*) { socios::Ver_producto(4); }}},
        {"Fichas: Ver detalle del Producto",
         {"Productos", [](Formulario_registro*) { productos::Productos::Ver_detalle_producto(4, true); }}},
        {"Productos: Ver proveedor", {"Proveedores", [](Formulario_registro*) { productos::Ver_ficha_proveedor(3); }}},
        {"Menús: Ver datos del Cliente",
         {"Clientes", [](Formulario_registro*) { socios::Localizar_Cliente(3); }}},
        {"Vinos: Ver bodega",
         {"Bodega",
          [](Formulario_registro*) {
              auto* v = abrirComo<vinoteca::vinos>("vinos");
              QVERIFY(v->localizarId(1));  // VIÑA ARDANZA, of La Rioja Alta
              v->Command1_Click();
          }}},
        {"Menús: Ver detalle de la Ficha",
         {"Fichas_de_Produccion", [](Formulario_registro*) { fichas::Fichas_de_Produccion::Ver_detalle_ficha(2, Origen::Menu); }}},
        {"Consultas: una receta base",
         {"Recetas_Base", [](Formulario_registro*) { consultas::abrirResultado(consultas::Destino::Fichas, "3"); }}},
        {"Fichas de banquetes: abrir en detalle",
         {"Fichas_de_Produccion_banquetes",
          [](Formulario_registro* w) { qobject_cast<fichas::Fichas_de_Produccion*>(w)->abrirEnDetalle(1, Origen::Menu); }}},
        {"Productos: Test de rendimiento", {"Test_rendimiento", [](Formulario_registro*) { productos::Visualizar_Test(4, "MERLUZA"); }}},
        {"Productos: crear Test de rendimiento",
         {"Test_rendimiento", [](Formulario_registro*) { productos::Visualizar_Test(2, "QUESO DE CABRA"); }}},
        {"Cartas: Ver controles de raciones",
         {"Control_raciones", [](Formulario_registro*) { abrirComo<cartas::Cartas>("Cartas")->Ver_control_de_raciones(); }}},
        {"Cartas: Crear nuevo control de raciones",
         {"Control_raciones", [](Formulario_registro*) { abrirComo<cartas::Cartas>("Cartas")->Nuevo_control_de_raciones(); }}},
        {"Consultas: un producto", {"Productos", [](Formulario_registro*) { consultas::abrirResultado(consultas::Destino::Productos, "4"); }}},
        {"Consultas: un menú", {"Menus", [](Formulario_registro*) { consultas::abrirResultado(consultas::Destino::Menus, "3"); }}},
        {"Consultas: una carta", {"Cartas", [](Formulario_registro*) { consultas::abrirResultado(consultas::Destino::Cartas, "1"); }}},
    };
    return k;
}

// Every record window (robustez::ventanas(), the registry's), for its own steps.
QStringList ventanas() {
    QStringList r;
    for (const robustez::Ventana& v : robustez::ventanas()) r << v.nombre;
    return r;
}

// The window's own steps that show another record.
const QList<std::pair<QString, Camino>>& pasosPropios() {
    static const QList<std::pair<QString, Camino>> k{
        {"Nuevo", {QString(), [](Formulario_registro* w) { w->pulsarBoton("Nuevo"); }, false}},
        {"Posterior", {QString(), [](Formulario_registro* w) { w->pulsarBoton("Posterior"); }, false}},
        {"Buscar",
         {QString(),
          [](Formulario_registro* w) {
              for (const auto& b : w->descripcion().botones)
                  for (const auto& e : b.entradas)
                      if (e.clave.startsWith("Buscar", Qt::CaseInsensitive)) {
                          w->pulsarMenu(e.clave);
                          return;
                      }
              QFAIL("la ventana no tiene búsqueda");
          },
          false}},
        {"cerrar",
         {QString(),
          [](Formulario_registro* w) {
              if (auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget())) marco->close();
              else w->close();
          }}},
    };
    return k;
}

using robustez::teclear;

}  // namespace

class PruebaRegistroAbierto : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString base_;
    QString bd_;
    int copia_ = 0;
    QStringList ventanasRegistro_;  // the program's record windows

    void cerrarVentanas() {
        Contestador c;
        c.cerrando = true;
        robustez::cerrarVentanasAbiertas(mdi());
    }

private slots:
    void initTestCase() {
        entorno_ = std::make_unique<EntornoPrueba>();
        base_ = entorno_->crearBaseDatosConDatos("base.mdb");
        prepararProgramaEntero();
        init();
        ventanasRegistro_ = robustez::ventanasDeRegistroDelPrograma(mdi());
        cleanup();
    }
    void init() {
        shell::MDI::descargar();
        bd_ = entorno_->ruta(QString("copia%1.mdb").arg(++copia_));
        QVERIFY(QFile::copy(base_, bd_));
        entorno_->apuntarBaseDatos(bd_);
        QVERIFY(arrancarComoAdministrador<Contestador>(bd_));
    }
    void cleanup() {
        cerrarVentanas();
        shell::MDI::descargar();
        cerrarConexionesLibres();
    }
    void cleanupTestCase() { entorno_.reset(); }

    // The test data's yield test 2 names a product that is gone: it cannot be saved.
    void soloRegistrosQueSeGuardan() {
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM Test_rendimiento_aplicacion WHERE Id_test = 2;"
                                        "DELETE FROM Test_rendimiento WHERE Id = 2");
    }

    void registro_abierto_desde_otra_ventana_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("camino");
        QTest::addColumn<bool>("nuevo");
        for (const auto& [nombre, c] : enlaces())
            for (bool nuevo : {false, true})
                QTest::newRow(qPrintable(nombre + (nuevo ? " (registro nuevo)" : " (registro modificado)")))
                    << c.ventana << nombre << nuevo;
        for (const QString& v : ventanas())
            for (const auto& [paso, c] : pasosPropios())
                for (bool nuevo : {false, true}) {
                    if (nuevo && !c.enNuevo) continue;
                    QTest::newRow(qPrintable(v + ": " + paso + (nuevo ? " (registro nuevo)" : " (registro modificado)")))
                        << v << paso << nuevo;
                }
    }
    void registro_abierto_desde_otra_ventana() {
        QFETCH(QString, ventana);
        QFETCH(QString, camino);
        QFETCH(bool, nuevo);
        const Camino* c = nullptr;
        for (const auto& par : enlaces())
            if (par.first == camino) c = &par.second;
        for (const auto& par : pasosPropios())
            if (par.first == camino) c = &par.second;
        QVERIFY(c);

        QPointer<Formulario_registro> w;
        QLineEdit* caja = nullptr;
        {
            Contestador preparar;
            w = abrir(ventana);
            QVERIFY2(w, "la ventana no se abre");
            if (nuevo) {
                w->pulsarBoton("Nuevo");
                QVERIFY2(w->esNuevo(), "no empieza un registro nuevo");
            }
            caja = teclear(w);
            QVERIFY2(caja, "no hay caja en la que teclear");
        }
        const QString tecleado = caja->text();
        const QVariant id = w->Id_registro();
        const Formulario_registro::Estado estado = w->estado();
        const QString titulo = w->Caption();

        Contestador c2;
        c->tomar(w);
        QCoreApplication::processEvents();
        QVERIFY2(w, "la ventana se ha cerrado");
        QCOMPARE(c2.preguntasCambios(), 1);
        QCOMPARE(caja->text(), tecleado);
        QVERIFY(w->Registro_modificado());
        QCOMPARE(w->Id_registro(), id);
        QCOMPARE(int(w->estado()), int(estado));
        QCOMPARE(w->Caption(), titulo);
        QVERIFY(w->isVisible());
    }

    // A record window closed before its first load (the user closes it at once, or the program
    // closes every window) asks nothing: nothing was shown, so nothing typed can be lost.
    void cerrar_antes_de_la_primera_carga_data() {
        QTest::addColumn<QString>("ventana");
        QVERIFY(!ventanasRegistro_.isEmpty());
        for (const QString& v : ventanasRegistro_) QTest::newRow(qPrintable(v)) << v;
    }
    void cerrar_antes_de_la_primera_carga() {
        QFETCH(QString, ventana);
        Contestador c;
        QPointer<Formulario_registro> w = qobject_cast<Formulario_registro*>(mdi()->abrirVentana(ventana));
        QVERIFY2(w, "la ventana no se abre");
        QCoreApplication::processEvents();
        auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(marco ? marco->close() : w->close());
        QCoreApplication::processEvents();
        QStringList pedidas;
        for (const Peticion& p : c.pedidas) pedidas << p.titulo + ": " + p.texto.section('\n', 0, 0);
        QVERIFY2(c.pedidas.isEmpty(), qPrintable(pedidas.join(" | ")));
        QVERIFY(!w || !w->isVisible());
    }

    // A window handed back after a record opened from it was saved in another window's detail
    // mode (a product for the sheet and yield-test windows, a sheet for the carta and menu
    // windows): "Sí" to its question saves the changes on screen as the toolbar's save does,
    // with its messages, and the window then shows what was stored.
    void vuelta_tras_guardar_en_detalle_data() {
        QTest::addColumn<int>("dependiente");
        QTest::addColumn<bool>("trasProducto");
        for (const productos::Dependiente d : productos::dependientesDeProductos())
            QTest::newRow(qPrintable("producto: " + productos::nombreDependiente(d))) << int(d) << true;
        for (const productos::Dependiente d : productos::dependientesDeFichas())
            QTest::newRow(qPrintable("ficha: " + productos::nombreDependiente(d))) << int(d) << false;
    }
    void vuelta_tras_guardar_en_detalle() {
        QFETCH(int, dependiente);
        QFETCH(bool, trasProducto);
        const auto d = productos::Dependiente(dependiente);
        soloRegistrosQueSeGuardan();
        QPointer<Formulario_registro> w;
        QLineEdit* caja = nullptr;
        {
            Contestador preparar;
            w = abrir(productos::nombreDependiente(d));
            QVERIFY2(w, "la ventana no se abre");
            caja = teclear(w);
            QVERIFY2(caja, "no hay caja en la que teclear");
        }
        const QString tecleado = caja->text();
        const QVariant id = w->Id_registro();

        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        if (trasProducto) productos::Refrescar_formularios_dependientes();
        else productos::Refrescar_ventanas_de_fichas();
        QCoreApplication::processEvents();
        QVERIFY(!g.inesperada());
        QCOMPARE(g.pendientes(), 0);
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].texto, productos::explicacionDependiente(d) + "\n\n" + productos::preguntaDependiente(d));
        QCOMPARE(m[1].texto, QString("Información guardada correctamente."));
        QCOMPARE(m[1].titulo, QString("Guardar datos"));
        QVERIFY2(w, "la ventana se ha cerrado");
        QVERIFY(!w->Registro_modificado());
        QCOMPARE(w->Id_registro(), id);
        QCOMPARE(caja->text(), tecleado);
    }

    // A stored record deleted elsewhere (another copy of the program) after it was shown, then
    // saved: every record window asks the record base's question, and "Sí" writes the screen as
    // the pattern's save does when no row matches (a row is added), and shows what was stored.
    void guardar_registro_borrado_en_otra_parte_data() {
        QTest::addColumn<QString>("ventana");
        QVERIFY(!ventanasRegistro_.isEmpty());
        for (const QString& v : ventanasRegistro_) QTest::newRow(qPrintable(v)) << v;
    }
    void guardar_registro_borrado_en_otra_parte() {
        QFETCH(QString, ventana);
        soloRegistrosQueSeGuardan();
        QPointer<Formulario_registro> w;
        QLineEdit* caja = nullptr;
        {
            Contestador preparar;
            w = abrir(ventana);
            QVERIFY2(w, "la ventana no se abre");
            caja = teclear(w);
            QVERIFY2(caja, "no hay caja en la que teclear");
        }
        const QString tecleado = caja->text();
        const registro::DescripcionRegistro& d = w->descripcion();
        const auto filas = [&](const QVariant& id) {
            ConexionBD bd(bd_);
            return bd.valor(QString("SELECT count(*) FROM %1 WHERE %2 = ?").arg(nombreSql(d.tabla), nombreSql(d.columnaClave)),
                            {id})
                .toInt();
        };
        const QVariant id = w->Id_registro();
        QCOMPARE(filas(id), 1);
        {
            ConexionBD bd(bd_);
            bd.ejecutar(QString("DELETE FROM %1 WHERE %2 = ?").arg(nombreSql(d.tabla), nombreSql(d.columnaClave)), {id});
        }
        QCOMPARE(filas(id), 0);

        Contestador c;
        w->pulsarBoton("Guardar");
        QCoreApplication::processEvents();
        QVERIFY2(!c.pedidas.isEmpty(), "guarda sin preguntar");
        QCOMPARE(c.pedidas.first().texto, registro::kBorradoFuera);
        bool confirmado = false;
        for (const Peticion& p : c.pedidas)
            confirmado = confirmado || p.texto.startsWith("Información guardada correctamente.");
        QVERIFY2(confirmado, "no dice que ha guardado");
        QVERIFY2(w, "la ventana se ha cerrado");
        QVERIFY(!w->Registro_modificado());
        QVERIFY(!w->Fallo_al_guardar());
        QCOMPARE(filas(w->Id_registro()), 1);
        QCOMPARE(caja->text(), tecleado);
    }
};

PRUEBA_MAIN(PruebaRegistroAbierto)
#include "prueba_registro_abierto.moc"
