#include "abrir_ventana.h"
#include "apoyo_enlaces.h"
#include "cartas/almacen_carta.h"
#include "cartas/cartas.h"
#include "entorno.h"
#include "guion.h"
#include "menus/almacen_menu.h"
#include "platform/bd.h"
#include "platform/esquema.h"
#include "products/escritor_precios.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "service_control/control_raciones.h"
#include "service_control/datos_raciones.h"
#include "sesion_prueba.h"
#include "sheets/guardado_ficha.h"
#include "sheets/modelo_ficha.h"
#include "ventanas_registro.h"
#include "wine_cellar/datos_vino.h"

#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

using namespace plataforma;

// Rows that name another record, written back by a save after that record was deleted: the
// save stores none of them and names each. The tables come from the schema and the program's
// own list of such columns (registro::enlaces()); the writers are the stores the windows use.
namespace {

// One writer of rows of a column that names another record: it writes, inside the caller's
// transaction, the rows of owner 1 naming the living record and the deleted one (names given).
using Escritor = std::function<void(ConexionBD&)>;

// By "tabla.columna" in lower case.
QHash<QString, Escritor> escritores() {
    QHash<QString, Escritor> r;
    r["menus_fichas.idficha"] = [](ConexionBD& bd) {
        QList<menus::FilaComposicion> filas;
        filas << menus::FilaComposicion{true, "SOPAS"};
        for (auto [id, nombre] : {std::pair{kVivo, kNombreVivo}, std::pair{kBorrado, kNombreBorrado}}) {
            menus::FilaComposicion f;
            f.idFicha = id;
            f.factor = "1";
            f.nombre = nombre;
            filas << f;
        }
        menus::AlmacenMenus::escribirComposicion(bd, 1, filas);
    };
    r["vino_ficha_SOLV.IDVINO"] = [](ConexionBD& bd) {
        menus::AlmacenMenus::escribirVinos(bd, 1, {{kVivo, "1", false, kNombreVivo}, {kBorrado, "1", false, kNombreBorrado}});
    };
    r["Carta_fichas.idficha"] = [](ConexionBD& bd) {
        QList<cartas::LineaCarta> lineas;
        lineas << cartas::LineaCarta{true, "SOPAS"};
        for (auto [id, nombre] : {std::pair{kVivo, kNombreVivo}, std::pair{kBorrado, kNombreBorrado}}) {
            cartas::LineaCarta l;
            l.idFicha = id;
            l.factor = "1";
            l.nombre = nombre;
            lineas << l;
        }
        cartas::AlmacenCartas::escribirComposicion(bd, 1, lineas);
    };
    // A portion control's dish rows and its print rows are written by one save.
    const Escritor control = [](ConexionBD& bd) {
        bd.ejecutar("INSERT INTO Carta (IdMenu, nombre) VALUES (1, 'CARTA')");
        control::RejillaRaciones rejilla;
        rejilla.cargarComposicion({{1, kVivo, kNombreVivo, "SOPAS"}, {2, kBorrado, kNombreBorrado, "SOPAS"}});
        control::CabeceraControl c;
        c.fecha = QDate(2025, 4, 10);
        c.idCarta = 1;
        c.carta = "CARTA";
        control::guardarControl(bd, 0, c, rejilla);
    };
    r["Control_raciones_fichas.Id_ficha"] = control;
    r["Imprimir_control_raciones.Id_Ficha"] = control;
    for (const fichas::JuegoTablasFicha* j : {&fichas::kFichasProduccion, &fichas::kFichasBanquete})
        r[j->lineas + "." + j->colLineaProducto] = [j](ConexionBD& bd) {
            fichas::ModeloComposicion m;
            m.Anadir_para("X");
            for (auto [id, nombre] : {std::pair{kVivo, kNombreVivo}, std::pair{kBorrado, kNombreBorrado}}) {
                fichas::DatosProducto p;
                p.hallado = true;
                p.id = id;
                p.nombre = nombre;
                m.Meter_producto_en_fila(p, nombre, "1", "X", m.numFilas(), "€");
            }
            fichas::Guardar_composicion_ficha(bd, *j, 1, m);
        };
    r["Materiales Restaurante.Idmaterial"] = [](ConexionBD& bd) {
        fichas::Guardar_Materiales(bd, fichas::kFichasProduccion, 1,
                                   {{kVivo, "PA", kNombreVivo}, {kBorrado, "PA", kNombreBorrado}});
    };
    using productos::EscritorPrecios;
    using productos::PrecioFila;
    const QList<PrecioFila> precios{{kVivo, "1,00", QVariant(), kNombreVivo}, {kBorrado, "1,00", QVariant(), kNombreBorrado}};
    r["PRODPRO.IDPROVEEDOR"] = [precios](ConexionBD& bd) {
        EscritorPrecios::porProducto(bd, 1, precios);
    };
    r["PRODPRO.IDPRODUCTO"] = [precios](ConexionBD& bd) {
        EscritorPrecios::productosDeProveedor(bd, 1, precios);
    };
    r["PROVVINO.IDPROVEEDOR"] = [precios](ConexionBD& bd) {
        EscritorPrecios::porVino(bd, 1, precios);
    };
    r["PROVVINO.IDVINO"] = [precios](ConexionBD& bd) {
        EscritorPrecios::vinosDeProveedor(bd, 1, precios);
    };
    r["Vinovariedad.iduva"] = [](ConexionBD& bd) {
        vinoteca::VariedadesVino v;
        v.establecer({{kVivo, kNombreVivo, 60}, {kBorrado, kNombreBorrado, 40}});
        v.escribir(bd, 1);
    };
    return enMinusculas(r);
}

// The windows of the scenario below and how the test drives them.
enum class Modo { Guardar, Conflicto, GuardarComo };

// Sheets 1 GAZPACHO and 2 ARROZ on carta 1 and on its portion control 10.
const QString kCarta =
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, RB, idclasi_ficha) VALUES "
    "(1, 1001, 'GAZPACHO', 1, 5, 0, 1000), (2, 1002, 'ARROZ', 1, 8, 0, 1000);"
    "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (1, 'PRIMAVERA', '2025-05-05');"
    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
    "(11, 1, 1, 'SOPAS', 1, 0, 1), (12, 1, 2, 'SOPAS', 1, 0, 1);"
    "INSERT INTO Control_raciones (Id, Fecha, Num_comensales, Id_Carta, Num_raciones_S1, Num_raciones_S2) VALUES "
    "(10, '2025-04-10', 20, 1, 8, 3);"
    "INSERT INTO Control_raciones_fichas (Id_control_raciones, Id_ficha, Raciones_S1, Raciones_S2, Para) VALUES "
    "(10, 1, 5, 1, 'SOPAS'), (10, 2, 3, 2, 'SOPAS');";

}  // namespace

class PruebaFilasEnlazadas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> plantilla_;  // one database made from the schema, copied by each test
    QString origen_;
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    int contar(const QString& sql, const QVariantList& v = {}) {
        ConexionBD bd(bd_);
        return bd.valor(sql, v).toInt();
    }

private slots:
    void initTestCase() {
        plantilla_ = std::make_unique<EntornoPrueba>();
        origen_ = plantilla_->crearBaseDatos("plantilla.mdb");
        cerrarConexionesLibres();
    }
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->copiarBaseDatos(origen_);
        QVERIFY(!bd_.isEmpty());
        prepararSesionPrueba(bd_);
    }
    void cleanup() {
        cerrarConexionesLibres();
        entorno_.reset();
        cartas::Registro_modificado_Cartas = false;
    }

    // Every table whose rows belong to a record (a record window's rows after its own) and hold
    // the key of another record in a column of the schema: that column is in the program's list,
    // and the list names only columns and records of the schema. A column holds a key when it is
    // indexed (the schema indexes only key columns) or bears the name of another table's key.
    void cada_columna_que_nombra_otro_registro_esta_en_la_lista() {
        const ClavesEsquema esquema = ClavesEsquema::leer(bd_);
        // The rows each record is made of, from every record window.
        QList<registro::FilasRegistro> hijas;
        for (const robustez::Ventana& v : robustez::ventanas()) {
            std::unique_ptr<registro::Formulario_registro> w(v.crear());
            const QList<registro::FilasRegistro> f = w->descripcion().filasRegistro;
            for (int i = 1; i < f.size(); ++i) hijas << f[i];
        }
        QVERIFY(hijas.size() > 5);
        QStringList comprobadas, faltan;
        for (const registro::FilasRegistro& h : hijas) {
            const ObjetoEsquema* tabla = nullptr;
            for (const ObjetoEsquema& t : esquemaPrograma())
                if (t.nombre.compare(h.tabla, Qt::CaseInsensitive) == 0) tabla = &t;
            QVERIFY2(tabla, qPrintable(h.tabla));
            for (const ColumnaEsquema& c : tabla->columnas) {
                if (c.nombre.compare(h.columna, Qt::CaseInsensitive) == 0 || esquema.esClave(h.tabla, c.nombre))
                    continue;
                if (!esquema.indexada(h.tabla, c.nombre) && !esquema.nombreDeClaveAjena(h.tabla, c.nombre)) continue;
                comprobadas << h.tabla + "." + c.nombre;
                if (!registro::enlace(h.tabla, c.nombre)) faltan << h.tabla + "." + c.nombre;
            }
        }
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(", ")));
        QVERIFY2(comprobadas.size() >= 8, qPrintable(comprobadas.join(", ")));
        // The list names the schema's own tables, columns and keys.
        for (const registro::Enlace& e : registro::enlaces()) {
            QVERIFY2(contar(QString("SELECT count(*) FROM pragma_table_info(?) WHERE lower(name) = lower(?)"),
                            {e.tabla, e.columna}) == 1,
                     qPrintable(e.tabla + "." + e.columna));
            QVERIFY2(esquema.esClave(e.tablaRegistro, e.claveRegistro),
                     qPrintable(e.tablaRegistro + "." + e.claveRegistro));
        }
    }

    // Each column of the program's list, through the store that writes it: the row naming the
    // deleted record is not stored, the living one is, and the save names the deleted one (a
    // column whose rows keep the key on purpose stores it and names nothing).
    void filas_de_un_registro_borrado_data() {
        QTest::addColumn<int>("enlace");
        for (int i = 0; i < registro::enlaces().size(); ++i) {
            const registro::Enlace& e = registro::enlaces()[i];
            QTest::newRow(qPrintable(e.tabla + "." + e.columna)) << i;
        }
    }
    void filas_de_un_registro_borrado() {
        QFETCH(int, enlace);
        const registro::Enlace& e = registro::enlaces()[enlace];
        const Escritor escribir = escritores().value((e.tabla + "." + e.columna).toLower());
        QVERIFY2(escribir, qPrintable("Ningún caso escribe " + e.tabla + "." + e.columna));
        EntornoPrueba::ejecutarSql(bd_, QString("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(nombreSql(e.tablaRegistro), nombreSql(e.claveRegistro))
                                            .arg(kVivo));
        registro::FilasSinRegistro sinRegistro;
        {
            ConexionBD bd(bd_);
            Transaccion t(bd);
            escribir(bd);
            t.confirmar();
        }
        const QString sql = QString("SELECT count(*) FROM %1 WHERE %2 = ?").arg(nombreSql(e.tabla), nombreSql(e.columna));
        if (e.conservada) {
            // Kept on purpose, and so not named.
            QCOMPARE(contar(sql, {kBorrado}), 1);
            QVERIFY(sinRegistro.vacia());
            return;
        }
        QCOMPARE(contar(sql, {kBorrado}), 0);
        QVERIFY(contar(sql, {kVivo}) > 0);
        QCOMPARE(sinRegistro.lineas(), QStringList{"   - " + e.etiqueta + ": " + kNombreBorrado});
        QCOMPARE(sinRegistro.mensaje(), registro::mensajeSinRegistro({"   - " + e.etiqueta + ": " + kNombreBorrado}, e.de));
    }

    // The windows: a carta or a portion control on screen, one of its dishes' sheets deleted
    // meanwhile (only the sheet, as for a dish not yet stored; or the way the sheet window deletes
    // it, with the rows that name it, so that the save finds the record changed and is told to
    // overwrite it, or save-as copies it), then "Guardar" or "Guardar como": the deleted sheet is written nowhere, and
    // the save names it before its confirmation; the window shows what was stored.
    void ventanas_de_un_registro_borrado_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<int>("modo");
        for (const char* v : {"Cartas", "Control_raciones"}) {
            QTest::addRow("%s guardar", v) << QString(v) << int(Modo::Guardar);
            QTest::addRow("%s conflicto", v) << QString(v) << int(Modo::Conflicto);
        }
        QTest::addRow("Cartas guardar como") << QString("Cartas") << int(Modo::GuardarComo);
    }
    void ventanas_de_un_registro_borrado() {
        QFETCH(QString, ventana);
        QFETCH(int, modo);
        EntornoPrueba::ejecutarSql(bd_, kCarta);
        std::unique_ptr<registro::Formulario_registro> w;
        if (ventana == "Cartas") w = std::make_unique<cartas::Cartas>();
        else w = std::make_unique<control::Control_raciones>();
        w = pruebas::abrirPropia(std::move(w));
        QVERIFY(!w->Id_registro().isNull());
        if (Modo(modo) != Modo::Guardar) {
            ConexionBD bd(bd_);
            Transaccion t(bd);
            fichas::borrarFicha(bd, fichas::kFichasProduccion, 1, fichas::relacionadasFichaProduccion());
            t.confirmar();
        } else {
            EntornoPrueba::ejecutarSql(bd_, "DELETE FROM FICHASPRODUCCION WHERE IDFICHA = 1");
        }
        const bool carta = ventana == "Cartas";
        const QString de = carta ? "de la carta" : "del control de raciones";
        Guion g;
        if (Modo(modo) == Modo::GuardarComo) {
            g.responderTexto("Preguntar_Texto", "VERANO").responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
            w->pulsarBoton("Guardar_como");
        } else {
            if (carta) qobject_cast<QLineEdit*>(static_cast<cartas::Cartas*>(w.get())->campo("nombre"))->setText("PRIMAVERA 2");
            else static_cast<control::Control_raciones*>(w.get())->pax()->setText("21");
            w->establecerModificado(true);
            if (Modo(modo) == Modo::Conflicto) g.responder("mensaje", Boton::Si);
            g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
            w->pulsarBoton("Guardar");
        }
        QCOMPARE(g.pendientes(), 0);
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m.size(), Modo(modo) == Modo::Conflicto ? 3 : 2);
        if (Modo(modo) == Modo::Conflicto) QCOMPARE(m[0].texto, registro::kCambiadoFuera);
        QCOMPARE(m[m.size() - 2].texto, registro::mensajeSinRegistro({"   - Ficha: GAZPACHO"}, de));
        QCOMPARE(m[m.size() - 2].titulo, QString("Guardar datos"));
        QCOMPARE(m.last().texto, QString("Información guardada correctamente."));
        QVERIFY(!g.inesperada());
        if (carta) {
            QCOMPARE(contar("SELECT count(*) FROM Carta_fichas WHERE idficha = 1"), 0);
            QCOMPARE(contar("SELECT count(*) FROM Carta_fichas WHERE idficha = 2 AND IdMenu = ?", {w->Id_registro()}), 1);
            for (const cartas::LineaCarta& l : static_cast<cartas::Cartas*>(w.get())->Fichas()->lineas())
                QVERIFY2(l.cabecera || l.idFicha != 1, "el plato de la ficha borrada sigue en la rejilla");
        } else {
            QCOMPARE(contar("SELECT count(*) FROM Control_raciones_fichas WHERE Id_ficha = 1"), 0);
            QCOMPARE(contar("SELECT count(*) FROM Imprimir_control_raciones WHERE Id_Ficha = 1"), 0);
            QCOMPARE(contar("SELECT count(*) FROM Control_raciones_fichas WHERE Id_ficha = 2"), 1);
            QCOMPARE(contar("SELECT count(*) FROM Imprimir_control_raciones WHERE Id_Ficha = 2"), 1);
            // The control's totals are those of the rows it stores.
            QCOMPARE(contar("SELECT count(*) FROM Control_raciones WHERE Num_raciones_S1 = 3 AND Num_raciones_S2 = 2"), 1);
        }
        QVERIFY(!w->Registro_modificado());
    }
};

PRUEBA_MAIN(PruebaFilasEnlazadas)
#include "prueba_filas_enlazadas.moc"
