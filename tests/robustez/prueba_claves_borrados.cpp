#include "clases_registro.h"
#include "entorno.h"
#include "partners/clientes_datos.h"
#include "platform/bd.h"
#include "products/catalogo.h"
#include "prueba_main.h"
#include "cartas/almacen_carta.h"
#include "menus/almacen_menu.h"
#include "registro/filas_enlazadas.h"
#include "service_control/datos_raciones.h"
#include "sheets/guardado_ficha.h"
#include "wine_cellar/datos_vino.h"
#include "yield_tests/almacen_rendimiento.h"

#include <QSqlQuery>
#include <functional>
#include <random>

using namespace plataforma;

// Every kind of record, one row each: create two records, make another record refer to the
// second where the program allows it, delete the second the way its window does, create a new
// one. The new record has a key never given before, and the only rows that name it are those
// its own save wrote: nothing of the deleted record (a menu's wine, a client's menus, a
// winery's wines, a test's uses, a sheet's dishes) passes to it. The rows the delete keeps on
// purpose (a menu keeps the wine it served, a portion control its carta) keep naming the
// deleted key, which no new record takes.
namespace {

// A column that may hold a key, on the rows that `condicion` selects (empty: all).
struct Columna {
    QString tabla;
    QString columna;
    QString condicion{};
};

struct Clase {
    QString nombre;
    // A new record, saved as its window saves it (`n` tells records apart); its key.
    std::function<qint64(ConexionBD&, int n)> crear;
    // How many rows naming its key the record's own save wrote.
    std::function<int(ConexionBD&, qint64 id)> propias;
    // Another record refers to it, where the program allows it (empty: nothing may).
    std::function<void(ConexionBD&, qint64 id)> referir;
    // The delete of its window, inside the caller's transaction.
    std::function<void(ConexionBD&, qint64 id)> borrar;
    // Every column that may hold a key of this kind: the record's child rows and the rows of
    // other records.
    QList<Columna> nombran;
    // The columns among them whose rows the delete keeps on purpose.
    QList<Columna> conservadas;
};

int contar(ConexionBD& bd, const Columna& c, qint64 id) {
    QString sql = QString("SELECT count(*) FROM %1 WHERE %2 = ?").arg(nombreSql(c.tabla), nombreSql(c.columna));
    if (!c.condicion.isEmpty()) sql += " AND " + c.condicion;
    return bd.valor(sql, {id}).toInt();
}

// A kind that the crash test also saves: its store writes the record with child rows whose
// counts its name tells.
Clase deRobustez(const QString& nombre, std::function<void(ConexionBD&, qint64)> borrar, QList<Columna> nombran,
                 std::function<void(ConexionBD&, qint64)> referir = {}, QList<Columna> conservadas = {}) {
    const robustez::ClaseRegistro* r = robustez::claseRegistro(nombre);
    Clase c;
    c.nombre = nombre;
    c.crear = [r](ConexionBD& bd, int n) {
        // Records are saved until one holds child rows of every kind it has, so that the
        // deleted record leaves something behind to inherit.
        for (int intento = 0;; ++intento) {
            std::mt19937 azar(quint32(n * 100 + intento));
            const qint64 iteracion = n * 100 + intento;
            r->guardar(bd, iteracion, 0, azar);
            QSqlQuery q = bd.consulta(r->sqlRegistros);
            while (q.next()) {
                const QString nombreRegistro = q.value(1).toString();
                if (!nombreRegistro.startsWith(QString("CB %1 ").arg(iteracion))) continue;
                const QList<int> hijos = robustez::hijosDelNombre(nombreRegistro);
                if (!hijos.contains(0) || intento > 40) return q.value(0).toLongLong();
            }
        }
    };
    // As its name tells: what was written, not what the file holds under its key.
    c.propias = [r](ConexionBD& bd, qint64 id) {
        QSqlQuery q = bd.consulta(r->sqlRegistros);
        while (q.next()) {
            if (q.value(0).toLongLong() != id) continue;
            int n = 0;
            for (int h : robustez::hijosDelNombre(q.value(1).toString())) n += h;
            return n;
        }
        return -1;
    };
    c.referir = std::move(referir);
    c.borrar = std::move(borrar);
    c.nombran = std::move(nombran);
    c.conservadas = std::move(conservadas);
    return c;
}

// A kind saved by a store of its own, whose save writes `propias` rows naming its key.
Clase propia(const QString& nombre, std::function<qint64(ConexionBD&, int)> crear, int propias,
             std::function<void(ConexionBD&, qint64)> borrar, QList<Columna> nombran,
             std::function<void(ConexionBD&, qint64)> referir = {}) {
    Clase c;
    c.nombre = nombre;
    c.crear = std::move(crear);
    c.propias = [propias](ConexionBD&, qint64) { return propias; };
    c.referir = std::move(referir);
    c.borrar = std::move(borrar);
    c.nombran = std::move(nombran);
    return c;
}

// A record without child rows, written as its window writes it (a key from siguienteId).
Clase simple(const QString& nombre, const QString& tabla, const QString& columna, const QString& texto,
             QList<Columna> nombran = {}) {
    return propia(
        nombre,
        [tabla, columna, texto](ConexionBD& bd, int n) {
            const qint64 id = bd.siguienteId(tabla, columna);
            bd.ejecutar(QString("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(nombreSql(tabla), nombreSql(columna), nombreSql(texto)),
                        {id, QString("R %1").arg(n)});
            return id;
        },
        0,
        [tabla, columna](ConexionBD& bd, qint64 id) {
            bd.ejecutar(QString("DELETE FROM %1 WHERE %2 = ?").arg(nombreSql(tabla), nombreSql(columna)), {id});
        },
        std::move(nombran));
}

const QList<Columna> kNombranFicha{{"FICHASPRODUCTO", "idficha"},
                                   {"FICHASPROELABORACIONES", "idficha"},
                                   {"Materiales Restaurante", "Idficha", "Banquete = 0"},
                                   {"menus_fichas", "idficha"},
                                   {"Carta_fichas", "idficha"},
                                   {"Control_raciones_fichas", "Id_ficha"},
                                   {"Imprimir_control_raciones", "Id_Ficha"}};

// A dish of a carta and of a menu, and a portion control that served it.
void servirFicha(ConexionBD& bd, qint64 id) {
    bd.ejecutar("INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, orden) VALUES (?, 1, ?, 'X', 1)",
                {bd.siguienteId("menus_fichas", "idmenuficha"), id});
    bd.ejecutar("INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, orden) VALUES (?, 1, ?, 'X', 1)",
                {bd.siguienteId("Carta_fichas", "IdMenuficha"), id});
    bd.ejecutar("INSERT INTO Control_raciones_fichas (Id_control_raciones, Id_ficha, Raciones_S1) VALUES (1, ?, 3)", {id});
    bd.ejecutar("INSERT INTO Imprimir_control_raciones (Id_Control, Id_Ficha, Ficha) VALUES (1, ?, 'servida')", {id});
}

QList<Clase> clases() {
    QList<Clase> r;
    r << deRobustez("producto", productos::borrarProducto,
                    {{"PRODPRO", "IDPRODUCTO"}, {"FICHASPRODUCTO", "IDPRODUCTO"}, {"RELACIONALFICHASPRODUCTOS", "idproducto"},
                     {"Test_rendimiento", "Id_producto"}});
    r << deRobustez(
        "ficha",
        [](ConexionBD& bd, qint64 id) {
            fichas::borrarFicha(bd, fichas::kFichasProduccion, id, fichas::relacionadasFichaProduccion());
        },
        kNombranFicha, servirFicha, {{"Imprimir_control_raciones", "Id_Ficha"}});
    // A base recipe that a carta served once: the portion control keeps it.
    r << deRobustez(
        "receta_base", [](ConexionBD& bd, qint64 id) { fichas::borrarFicha(bd, fichas::kRecetasBase, id); }, kNombranFicha,
        [](ConexionBD& bd, qint64 id) {
            bd.ejecutar("INSERT INTO Control_raciones_fichas (Id_control_raciones, Id_ficha) VALUES (1, ?)", {id});
        },
        {{"Control_raciones_fichas", "Id_ficha"}});
    r << deRobustez(
        "ficha_banquete", [](ConexionBD& bd, qint64 id) { fichas::borrarFicha(bd, fichas::kFichasBanquete, id); },
        {{"RELACIONALFICHASPRODUCTOS", "IDFICHA"}, {"fichaselaboraciones", "IDFICHA"},
         {"Materiales Restaurante", "Idficha", "Banquete = 1"}});
    for (const char* menu : {"menu", "menu_banquete"})
        r << deRobustez(
            menu, [](ConexionBD& bd, qint64 id) { menus::AlmacenMenus::borrar(bd, id); },
            {{"menus_fichas", "idmenu"}, {"vino_ficha_SOLV", "idmenu"}});
    // A carta whose portion control stays: the control keeps naming the deleted carta.
    r << deRobustez(
        "carta", [](ConexionBD& bd, qint64 id) { cartas::AlmacenCartas::borrar(bd, id); },
        {{"Carta_fichas", "IdMenu"}, {"Control_raciones", "Id_Carta"}, {"Imprimir_control_raciones", "Id_Carta"}},
        [](ConexionBD& bd, qint64 id) {
            bd.ejecutar("INSERT INTO Control_raciones (Id, Fecha, Id_Carta) VALUES (?, '2026-12-01', ?)",
                        {bd.siguienteId("Control_raciones", "Id"), id});
        },
        {{"Control_raciones", "Id_Carta"}});
    r << deRobustez("control_raciones", control::borrarControl,
                    {{"Control_raciones_fichas", "Id_control_raciones"}, {"Imprimir_control_raciones", "Id_Control"}});
    // A supplier is deleted once its price lists are empty (the window refuses it before).
    r << deRobustez(
        "proveedor",
        [](ConexionBD& bd, qint64 id) {
            bd.ejecutar("DELETE FROM PRODPRO WHERE IDPROVEEDOR = ?", {id});
            bd.ejecutar("DELETE FROM PROVVINO WHERE IDPROVEEDOR = ?", {id});
            bd.ejecutar("DELETE FROM PROVEEDORES WHERE IDPROVEEDOR = ?", {id});
        },
        {{"PRODPRO", "IDPROVEEDOR"}, {"PROVVINO", "IDPROVEEDOR"}});
    // A wine served by a menu: the menu keeps it, and so the client's history.
    r << deRobustez(
        "vino", [](ConexionBD& bd, qint64 id) { vinoteca::GuardadoVino::borrar(bd, id); },
        {{"Almacen_vinos", "ID_VINO"}, {"Vinovariedad", "idvino"}, {"PROVVINO", "IDVINO"}, {"vino_ficha_SOLV", "IDVINO"},
         {"Consulta Clientes - Vinos", "IDVINO"}},
        [](ConexionBD& bd, qint64 id) {
            bd.ejecutar("INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (?, 1, 1, 9)", {id});
        },
        {{"vino_ficha_SOLV", "IDVINO"}});
    // A winery with wines: they are left without winery.
    r << propia(
        "bodega", [](ConexionBD& bd, int n) { return vinoteca::escribirBodega(bd, {QString("Bodega %1").arg(n)}, 0); }, 0,
        vinoteca::borrarBodega, {{"Vinos", "idbodega"}},
        [](ConexionBD& bd, qint64 id) { bd.ejecutar("UPDATE Vinos SET idbodega = ?", {id}); });
    // A yield test with its two uses.
    r << propia(
        "test_rendimiento",
        [](ConexionBD& bd, int n) {
            rendimiento::CosteoTest m("€");
            m.elegirProducto("kg", 10);
            m.cantidad = "10";
            m.cambiarCantidad();
            for (int i = 0; i < 2; ++i) m.escribirAplicacion(m.anadirAplicacion(), QString("USO %1").arg(i), 4, 40, 12.5);
            const qint64 producto = bd.valor("SELECT MIN(IDPRODUCTO) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0").toLongLong();
            return rendimiento::guardarTest(bd, std::nullopt, {producto, QDate(2026, 1, n), {}, {}}, m).id;
        },
        2, rendimiento::borrarTest, {{"Test_rendimiento_aplicacion", "Id_test"}});
    // A client: deleted only while no menu names it.
    r << propia(
        "cliente",
        [](ConexionBD& bd, int n) {
            return socios::GuardadoCliente::escribir(bd, {{"nombre", QString("Cliente %1").arg(n)}}, QVariant());
        },
        0, [](ConexionBD& bd, qint64 id) { bd.ejecutar("DELETE FROM CLIENTES WHERE IdClientes = ?", {id}); },
        {{"Menus", "idclientes"}, {"Consulta Clientes - Vinos", "IdClientes"}});
    r << simple("control_cubiertos", "Control_cubiertos", "Id", "Fecha");
    r << simple("glosario", "Glosario", "Id", "termino");
    r << simple("te", "PRODUCTOS", "IDPRODUCTO", "PRODUCTO",
                {{"PRODPRO", "IDPRODUCTO"}, {"FICHASPRODUCTO", "IDPRODUCTO"}, {"Test_rendimiento", "Id_producto"}});
    return r;
}

}  // namespace

class PruebaClavesBorrados : public QObject {
    Q_OBJECT
    EntornoPrueba entorno_;
    QString base_;

private slots:
    void initTestCase() { base_ = entorno_.crearBaseDatosConDatos("base.mdb"); }

    void nuevo_tras_borrar_no_hereda_data() {
        QTest::addColumn<QString>("clase");
        for (const Clase& c : clases()) QTest::newRow(qPrintable(c.nombre)) << c.nombre;
    }
    void nuevo_tras_borrar_no_hereda() {
        QFETCH(QString, clase);
        Clase c;
        for (const Clase& k : clases())
            if (k.nombre == clase) c = k;
        const QString ruta = entorno_.ruta(clase + ".mdb");
        QFile::remove(ruta);
        QVERIFY(QFile::copy(base_, ruta));
        const robustez::ClaseRegistro* r = robustez::claseRegistro(clase);
        if (r && !r->preparacion.isEmpty()) EntornoPrueba::ejecutarSql(ruta, r->preparacion);
        registro::FilasSinRegistro recogida;  // the stores are called as a save calls them
        ConexionBD bd(ruta);
        auto enTransaccion = [&bd](const std::function<void()>& f) {
            Transaccion t(bd);
            f();
            t.confirmar();
        };
        qint64 primero = 0, segundo = 0, nuevo = 0;
        enTransaccion([&] { primero = c.crear(bd, 1); });
        enTransaccion([&] { segundo = c.crear(bd, 2); });
        QVERIFY(segundo > primero);
        if (c.referir) enTransaccion([&] { c.referir(bd, segundo); });
        QMap<QString, int> conservadas;
        for (const Columna& k : c.conservadas) conservadas[k.tabla] = contar(bd, k, segundo);
        enTransaccion([&] { c.borrar(bd, segundo); });
        enTransaccion([&] { nuevo = c.crear(bd, 3); });
        QVERIFY2(nuevo > segundo, qPrintable(QString("%1 <= %2").arg(nuevo).arg(segundo)));
        // Only the new record's own rows name it.
        int nombran = 0;
        for (const Columna& k : c.nombran) nombran += contar(bd, k, nuevo);
        QCOMPARE(nombran, c.propias(bd, nuevo));
        // What the delete left behind: only the rows it keeps on purpose.
        for (const Columna& k : c.nombran) {
            const int quedan = contar(bd, k, segundo);
            QVERIFY2(quedan == conservadas.value(k.tabla), qPrintable(k.tabla + "." + k.columna));
        }
        for (auto it = conservadas.cbegin(); it != conservadas.cend(); ++it) QVERIFY(it.value() > 0);
    }

    // A file whose tables have given the largest key the engine keeps: no kind of record gives
    // another (never a key given before), the save says why in Spanish, naming the table, and
    // nothing is written.
    void claves_agotadas_data() { nuevo_tras_borrar_no_hereda_data(); }
    void claves_agotadas() {
        QFETCH(QString, clase);
        Clase c;
        for (const Clase& k : clases())
            if (k.nombre == clase) c = k;
        const QString ruta = entorno_.ruta(clase + "_agotada.mdb");
        QFile::remove(ruta);
        QVERIFY(QFile::copy(base_, ruta));
        const robustez::ClaseRegistro* r = robustez::claseRegistro(clase);
        if (r && !r->preparacion.isEmpty()) EntornoPrueba::ejecutarSql(ruta, r->preparacion);
        EntornoPrueba::ejecutarSql(ruta, "INSERT INTO sqlite_sequence (name, seq) SELECT name, 0 FROM sqlite_master "
                                         "WHERE type = 'table' AND sql LIKE '%AUTOINCREMENT%' AND name NOT IN "
                                         "(SELECT name FROM sqlite_sequence); "
                                         "UPDATE sqlite_sequence SET seq = 9223372036854775807;");
        auto leer = [&ruta] {
            cerrarConexionesLibres();
            QFile f(ruta);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray antes = leer();
        try {
            registro::FilasSinRegistro recogida;
            ConexionBD bd(ruta);
            Transaccion t(bd);
            c.crear(bd, 1);
            t.confirmar();
            QFAIL("se ha guardado un registro nuevo");
        } catch (const ErrorBD& e) {
            QVERIFY2(e.texto().startsWith("La tabla ") &&
                         e.texto().contains("ya ha dado el mayor número de registro que admite la base de datos "
                                            "(9.223.372.036.854.775.807)"),
                     qPrintable(e.texto()));
            QCOMPARE(explicarErrorBD(e), e.texto());
        }
        QCOMPARE(leer(), antes);
    }
};

PRUEBA_MAIN(PruebaClavesBorrados)
#include "prueba_claves_borrados.moc"
