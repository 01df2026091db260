#include "apoyo_enlaces.h"
#include "entorno.h"
#include "guion.h"
#include "menus/almacen_menu.h"
#include "menus/menus.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/esquema.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "service_control/datos_raciones.h"
#include "sesion_prueba.h"
#include "sheets/guardado_ficha.h"
#include "sheets/tablas_ficha.h"
#include "ventanas_registro.h"
#include "wine_cellar/datos_vino.h"
#include "yield_tests/almacen_test.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using namespace plataforma;

// A column of a record's own row that names another record (a menu's client, a wine's winery),
// written by a save after that record was deleted: the column is emptied and the save names it;
// where the record cannot be stored without it (a portion control's carta), the save stops,
// names it and writes nothing. The columns come from the schema and the record windows; the
// writers are the stores the windows use.
namespace {

// One writer of a record's own row: inside the caller's transaction it writes a new record whose
// column names the record keyed `clave` shown as `nombre`, and returns the new record's key. A
// writer that picks the record by its name first gives the living record that name.
using Escritor = std::function<qint64(ConexionBD&, qint64 clave, const QString& nombre)>;

Escritor clasificacion(const fichas::JuegoTablasFicha& j) {
    return [&j](ConexionBD& bd, qint64, const QString& nombre) {
        bd.ejecutar(QString("UPDATE %1 SET CLASIFICACION = ? WHERE NUMCLASI = ?").arg(nombreSql(j.clasificaciones)),
                    {kNombreVivo, kVivo});
        const QVariant idClasi = fichas::clasificacionAGuardar(bd, j, nombre);
        const qint64 id = fichas::siguienteIdFicha(bd, j);
        fichas::escribirCabeceraFicha(bd, j, id, true, {{"NOMBREFICHA", "FICHA"}, {"idclasi_ficha", idClasi}});
        return id;
    };
}

// By "tabla.columna.tablaRegistro" in lower case.
QHash<QString, Escritor> escritores() {
    QHash<QString, Escritor> r;
    r["Menus.idclientes.CLIENTES"] = [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        menus::Menu m;
        m.cabecera = {"MENÚ", "07/04/2025", "45,50", "", clave, nombre};
        return menus::AlmacenMenus::escribir(bd, 0, m);
    };
    r["Vinos.idbodega.Bodega"] = [](ConexionBD& bd, qint64, const QString& nombre) {
        bd.ejecutar("UPDATE Bodega SET nombrebodega = ? WHERE IdBodega = ?", {kNombreVivo, kVivo});
        vinoteca::FichaVino f;
        f.nombre = "VINO";
        f.volumen = "0,75 l";
        f.decantacion = f.incluirCarta = " ";
        f.bodega = nombre;
        return vinoteca::GuardadoVino::escribir(bd, f, QVariant());
    };
    r["Control_raciones.Id_Carta.Carta"] = [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        return control::guardarControl(bd, 0, {QDate(2025, 4, 10), "20", QString(), clave, nombre},
                                       control::RejillaRaciones());
    };
    r["Test_rendimiento.Id_producto.PRODUCTOS"] = [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        rendimiento::CosteoTest m("€");
        m.elegirProducto("kg", 10);
        m.cantidad = "10";
        m.cambiarCantidad();
        return rendimiento::guardarTest(bd, std::nullopt, {clave, QDate(2026, 1, 5), {}, {}, nombre}, m).id;
    };
    r["FICHASPRODUCCION.idclasi_ficha.CLASIFICACION"] = clasificacion(fichas::kFichasProduccion);
    r["FICHASPRODUCCION.idclasi_ficha.CLASIFICACION_RB"] = clasificacion(fichas::kRecetasBase);
    r["FICHASDEPRODUCCION.idclasi_ficha.clasifichasdeproduccion"] = clasificacion(fichas::kFichasBanquete);
    return enMinusculas(r);
}

}  // namespace

class PruebaPunterosPropios : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> plantilla_;  // one database made from the schema, copied by each case
    QString origen_;
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    void nuevaBase() {
        cerrarConexionesLibres();
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->copiarBaseDatos(origen_);
        QVERIFY(!bd_.isEmpty());
        prepararSesionPrueba(bd_);
    }
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        ConexionBD bd(bd_);
        return bd.valor(sql, v);
    }

private slots:
    void initTestCase() {
        plantilla_ = std::make_unique<EntornoPrueba>();
        origen_ = plantilla_->crearBaseDatos("plantilla.mdb");
        cerrarConexionesLibres();
    }
    void init() { nuevaBase(); }
    void cleanup() {
        cerrarConexionesLibres();
        entorno_.reset();
    }

    // Every column of a record's own row (the first table of every record window) that holds
    // another record's key is in the program's list: a column holds a key when it bears the
    // name of another table's key, or is indexed (the schema indexes only key columns and
    // display numbers) and named as a key ("Id..."). Then, for each entry, through the store
    // that writes it: the living record's key is written, and after that record's deletion the
    // column is emptied and named, or the save stops naming it and writes nothing.
    void puntero_propio_a_registro_borrado() {
        const ClavesEsquema esquema = ClavesEsquema::leer(bd_);
        // The record's own table of every record window.
        QSet<QString> propias;
        for (const robustez::Ventana& v : robustez::ventanas()) {
            std::unique_ptr<registro::Formulario_registro> w(v.crear());
            const registro::DescripcionRegistro& d = w->descripcion();
            propias << (d.filasRegistro.isEmpty() ? d.tabla : d.filasRegistro.first().tabla).toLower();
        }
        QStringList halladas, faltan;
        for (const ObjetoEsquema& t : esquemaPrograma()) {
            if (t.vista || !propias.contains(t.nombre.toLower())) continue;
            for (const ColumnaEsquema& c : t.columnas) {
                if (esquema.esClave(t.nombre, c.nombre)) continue;
                const bool clave =
                    esquema.nombreDeClaveAjena(t.nombre, c.nombre) ||
                    (esquema.indexada(t.nombre, c.nombre) && c.nombre.startsWith("id", Qt::CaseInsensitive));
                if (!clave) continue;
                halladas << (t.nombre + "." + c.nombre).toLower();
                if (!registro::puntero(t.nombre, c.nombre)) faltan << t.nombre + "." + c.nombre;
            }
        }
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(", ")));
        QVERIFY2(halladas.size() >= 5, qPrintable(halladas.join(", ")));

        const QHash<QString, Escritor> escribir = escritores();
        for (const registro::Enlace& p : registro::punteros()) {
            const QString caso = p.tabla + "." + p.columna + "." + p.tablaRegistro;
            QVERIFY2(halladas.contains((p.tabla + "." + p.columna).toLower()), qPrintable(caso));
            QVERIFY2(esquema.esClave(p.tablaRegistro, p.claveRegistro), qPrintable(caso));
            const Escritor escritor = escribir.value(caso.toLower());
            QVERIFY2(escritor, qPrintable("Ningún caso escribe " + caso));
            const QString clavePropia = *esquema.claves.value(p.tabla.toLower()).cbegin();
            const QString leer = QString("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(nombreSql(p.columna), nombreSql(p.tabla), nombreSql(clavePropia));
            const QString contar = QString("SELECT count(*) FROM %1").arg(nombreSql(p.tabla));
            nuevaBase();
            EntornoPrueba::ejecutarSql(bd_, QString("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(nombreSql(p.tablaRegistro), nombreSql(p.claveRegistro))
                                                .arg(kVivo));
            // The living record: its key, nothing named.
            {
                registro::FilasSinRegistro sinRegistro;
                qint64 id = 0;
                {
                    ConexionBD bd(bd_);
                    Transaccion t(bd);
                    id = escritor(bd, kVivo, kNombreVivo);
                    t.confirmar();
                }
                QVERIFY2(valor(leer, {id}).toLongLong() == kVivo, qPrintable(caso));
                QVERIFY2(sinRegistro.vacia(), qPrintable(caso + ": " + sinRegistro.mensaje()));
            }
            // The deleted one.
            const int antes = valor(contar).toInt();
            const QString linea = "   - " + p.etiqueta + ": " + kNombreBorrado;
            registro::FilasSinRegistro sinRegistro;
            std::optional<ErrorBD> error;
            qint64 id = 0;
            try {
                ConexionBD bd(bd_);
                Transaccion t(bd);
                id = escritor(bd, kBorrado, kNombreBorrado);
                t.confirmar();
            } catch (const ErrorBD& e) {
                error = e;
            }
            if (p.obligatorio) {
                QVERIFY2(error, qPrintable(caso + ": guardado sin " + p.etiqueta));
                QCOMPARE(error->texto(), registro::mensajeRegistroObligatorio(linea, p.de));
                QCOMPARE(error->codigo(), kCodigoErrorGuardado);
                QVERIFY2(valor(contar).toInt() == antes, qPrintable(caso + ": se ha escrito algo"));
                QVERIFY(sinRegistro.vacia());
                continue;
            }
            QVERIFY2(!error, qPrintable(caso + ": " + (error ? error->texto() : QString())));
            QVERIFY2(valor(leer, {id}).isNull(), qPrintable(caso + ": " + valor(leer, {id}).toString()));
            QCOMPARE(sinRegistro.datos(), QStringList{linea});
            QVERIFY(sinRegistro.lineas().isEmpty());
            QCOMPARE(sinRegistro.mensaje(), registro::mensajeSinRegistroPropio({linea}, p.de));
        }
    }

    // As the user meets it: in "Menús" a client is chosen and not saved, the client is deleted
    // (no stored menu names him), then the menu is changed and saved: the menu is stored without
    // client, the save says so before its confirmation, and the window shows what was stored.
    void menu_con_cliente_borrado() {
        EntornoPrueba::ejecutarSql(
            bd_, "INSERT INTO CLIENTES (IdClientes, nombre, apellido1) VALUES (1, 'Ana', 'Ruiz'), (2, 'Luis', NULL);"
                 "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax, idclientes) VALUES "
                 "(1, 'MENÚ OTOÑO', '2025-04-07', 45.5, 20, 1);");
        menus::Menus w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.Timer1_Timer();
        QCOMPARE(w.Id_registro().toLongLong(), qint64(1));
        auto* cliente = w.findChild<QComboBox*>("Cliente");
        QVERIFY(cliente);
        QCOMPARE(cliente->currentText(), QString("Ana Ruiz"));
        cliente->setCurrentIndex(cliente->findText("Luis"));
        QVERIFY(w.Registro_modificado());
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM CLIENTES WHERE IdClientes = 2");
        auto* nombre = w.findChild<QLineEdit*>("nombre");
        QVERIFY(nombre);
        nombre->setText("MENÚ OTOÑO 2");
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w.pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].texto, registro::mensajeSinRegistroPropio({"   - Cliente: Luis"}, "del menú"));
        QCOMPARE(m[0].titulo, QString("Guardar datos"));
        QCOMPARE(m[1].texto, QString("Información guardada correctamente."));
        QVERIFY(valor("SELECT idclientes FROM Menus WHERE IdMenu = 1").isNull());
        QCOMPARE(valor("SELECT nombre FROM Menus WHERE IdMenu = 1").toString(), QString("MENÚ OTOÑO 2"));
        QCOMPARE(cliente->currentText(), QString(" "));
        QVERIFY(!w.Registro_modificado());
    }

    // A writer of rows that name another record, asked while no save collects what it leaves
    // out, is a fault of the program: it is told (which fails any test) and writes nothing.
    void sin_recogida_es_un_fallo_data() {
        QTest::addColumn<bool>("propia");
        QTest::newRow("fila hija") << false;
        QTest::newRow("columna propia") << true;
    }
    void sin_recogida_es_un_fallo() {
        QFETCH(bool, propia);
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (1, 'Ana');"
                                        "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA) VALUES (1, 'SOPA');");
        QStringList fallos;
        const AvisoReglaRota anterior = establecerAvisoReglaRota([&fallos](const QString& t) { fallos << t; });
        QString error;
        try {
            ConexionBD bd(bd_);
            Transaccion t(bd);
            menus::Menu m;
            m.cabecera = {"MENÚ", "07/04/2025", "45,50", "", 1, "Ana"};
            m.composicion = {{true, "SOPAS"}, {false, {}, 1, "1", false, "SOPA"}};
            if (propia) menus::AlmacenMenus::escribir(bd, 0, m);
            else menus::AlmacenMenus::escribirComposicion(bd, 1, m.composicion);
            t.confirmar();
        } catch (const ErrorBD& e) {
            error = e.texto();
        }
        establecerAvisoReglaRota(anterior);
        QCOMPARE(error, registro::kSinRecogida);
        QCOMPARE(fallos.size(), 1);
        QCOMPARE(valor("SELECT count(*) FROM Menus").toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM menus_fichas").toInt(), 0);
        // Inside a save it writes.
        registro::FilasSinRegistro sinRegistro;
        {
            ConexionBD bd(bd_);
            Transaccion t(bd);
            menus::Menu m;
            m.cabecera = {"MENÚ", "07/04/2025", "45,50", "", 1, "Ana"};
            menus::AlmacenMenus::escribir(bd, 0, m);
            t.confirmar();
        }
        QCOMPARE(valor("SELECT idclientes FROM Menus").toInt(), 1);
        QVERIFY(sinRegistro.vacia());
    }
};

PRUEBA_MAIN(PruebaPunterosPropios)
#include "prueba_punteros_propios.moc"
