#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/esquema.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "shell/modulos.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

#include <algorithm>
#include <sqlite3.h>

using namespace plataforma;

// The database files of the program folder against the schema: Template.dll is a fresh
// database made from the schema files, object for object and row for row; Export.dll holds
// the four sheet tables with the columns of the schema's tables and no rows; every database
// a user can open passes the format check and keeps the reserved rows.
namespace {

const QString kPrograma = QStringLiteral(PROGRAMA_DIR);

QString enPrograma(const QString& nombre) { return QDir(kPrograma).filePath(nombre); }

// Tables, views, indexes and triggers: "type name" → their SQL text.
QMap<QString, QString> objetos(ConexionBD& bd) {
    QMap<QString, QString> r;
    auto q = bd.consulta("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    while (q.next()) r.insert(q.value(0).toString() + ' ' + q.value(1).toString(), q.value(2).toString());
    return r;
}

QStringList tablasDe(ConexionBD& bd, const QString& tipo = "table") {
    QStringList r;
    auto q = bd.consulta(
        "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name", {tipo});
    while (q.next()) r << q.value(0).toString();
    return r;
}

// One line per column: name, declared type, not null, default, key position.
QStringList columnasDe(ConexionBD& bd, const QString& tabla) {
    QStringList r;
    auto q = bd.consulta("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid", {tabla});
    while (q.next())
        r << QString("%1|%2|%3|%4|%5")
                 .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString());
    return r;
}

// Every row of a table, in rowid order, as text (NULL told apart from the empty text).
QStringList filasDe(ConexionBD& bd, const QString& tabla) {
    QStringList r;
    auto q = bd.consulta("SELECT * FROM " + nombreSql(tabla) + " ORDER BY rowid");
    while (q.next()) {
        QStringList celdas;
        for (int i = 0; i < q.record().count(); ++i)
            celdas << (q.value(i).isNull() ? QString("<NULL>") : q.value(i).toString());
        r << celdas.join('|');
    }
    return r;
}

int cuenta(ConexionBD& bd, const QString& tabla) {
    return bd.valor("SELECT COUNT(*) FROM " + nombreSql(tabla)).toInt();
}

bool contieneSinMayusculas(const QStringList& lista, const QString& nombre) {
    return lista.contains(nombre, Qt::CaseInsensitive);
}

}  // namespace

class PruebaEsquema : public QObject {
    Q_OBJECT
    EntornoPrueba entorno_;
    QString fresca_;     // a database made now from the schema files

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(enPrograma("Template.dll")), qPrintable(enPrograma("Template.dll")));
        QVERIFY(QFile::exists(enPrograma("Export.dll")));
        QVERIFY(QFile::exists(enPrograma("Restaurante.mdb")));
        fresca_ = entorno_.crearBaseDatos("fresca.mdb");
    }

    // Template.dll is exactly what the schema files make: the same objects with the same SQL,
    // the same columns, the same delivered rows.
    void plantilla_igual_al_esquema() {
        ConexionBD esquema(fresca_, true);
        ConexionBD plantilla(enPrograma("Template.dll"), true);
        const auto esperados = objetos(esquema);
        const auto hallados = objetos(plantilla);
        for (auto it = esperados.cbegin(); it != esperados.cend(); ++it) {
            QVERIFY2(hallados.contains(it.key()), qPrintable("falta en Template.dll: " + it.key()));
            QCOMPARE(hallados.value(it.key()), it.value());
        }
        for (auto it = hallados.cbegin(); it != hallados.cend(); ++it)
            QVERIFY2(esperados.contains(it.key()), qPrintable("sobra en Template.dll: " + it.key()));
        for (const QString& t : tablasDe(esquema) + tablasDe(esquema, "view")) {
            QCOMPARE(columnasDe(plantilla, t), columnasDe(esquema, t));
            QVERIFY2(!columnasDe(esquema, t).isEmpty(), qPrintable(t));
        }
        for (const QString& t : tablasDe(esquema)) QCOMPARE(filasDe(plantilla, t), filasDe(esquema, t));
    }

    // Every table of the index of the database file exists, named as the program names it.
    void tablas_del_indice_data() {
        QTest::addColumn<QString>("tabla");
        for (const char* t :
             {"FICHASPRODUCCION", "FICHASPRODUCTO", "FICHASPROELABORACIONES", "Material", "Materiales Restaurante",
              "ETIQUETAS", "FICHASDEPRODUCCION", "RELACIONALFICHASPRODUCTOS", "fichaselaboraciones", "PRODUCTOS",
              "PRODPRO", "UNIDADES", "FAMILIA", "Familias_proveedores", "CLASIFICACION", "CLASIFICACION_RB",
              "clasifichasdeproduccion", "variedaduva", "Tipos_Movimientos", "Test_rendimiento",
              "Test_rendimiento_aplicacion", "Menus", "menus_fichas", "vino_ficha_SOLV", "Costos", "Carta",
              "Carta_fichas", "Control_raciones", "Control_raciones_fichas", "Control_cubiertos",
              "Control_cubiertos_nombres", "Imprimir_control_raciones", "PROVEEDORES", "PROVVINO", "CLIENTES",
              "CIUDADES", "PAISES", "Vinos", "Vinovariedad", "Almacen_vinos", "Bodega", "Rdos_consultas", "Glosario",
              "USUARIOS", "Historicos_menus", "Historicos_menusfichas", "vino_ficha_histo_SOLV", "clasif_menus"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void tablas_del_indice() {
        QFETCH(QString, tabla);
        ConexionBD bd(enPrograma("Template.dll"), true);
        QVERIFY2(contieneSinMayusculas(tablasDe(bd), tabla), qPrintable(tabla));
        QVERIFY(cuenta(bd, tabla) >= 0);
    }

    // The eight saved queries deliver the columns their readers name.
    void consultas_guardadas_data() {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QStringList>("columnas");
        QTest::newRow("Consulta6") << "Consulta6"
                                   << QStringList{"IdFicha", "NumRaciones", "Costo", "idficha", "NUMRACIONES",
                                                  "Suma De costo"};
        QTest::newRow("Consulta Materiales Restaurante")
            << "Consulta Materiales Restaurante" << QStringList{"IdFicha", "Para", "Categoria", "Material"};
        QTest::newRow("Test_rendimiento_productos")
            << "Test_rendimiento_productos"
            << QStringList{"Id", "Id_producto", "PRODUCTO", "UNIDADES", "Fecha", "Peso_bruto_cant",
                           "Peso_perdida_cant", "Peso_perdida_porc", "Ruta_producto", "Ruta_producto_terminado"};
        QTest::newRow("informe_prodpro")
            << "informe_prodpro"
            << QStringList{"Prodpro.IDPROVEEDOR", "Productos.IDPRODUCTO", "PRODUCTO", "UNIDADES", "costo",
                           "PROVEEDOR", "Personadecontacto", "TELEFONO", "TIPODEPRODUCTO"};
        QTest::newRow("informe_provvino")
            << "informe_provvino"
            << QStringList{"provvino.IDPROVEEDOR", "Vinos.IDVINO", "NOMBRE", "VOLBOTELLAS", "añada",
                           "CLASIFICACIONVINO", "costo", "PROVEEDOR", "Personadecontacto", "TELEFONO",
                           "TIPODEPRODUCTO"};
        QTest::newRow("Consulta Bodegas - Vinos")
            << "Consulta Bodegas - Vinos"
            << QStringList{"idvino", "nombre", "volbotellas", "añada", "clasificacionvino", "nombrebodega"};
        QTest::newRow("Consulta Clientes - Vinos")
            << "Consulta Clientes - Vinos"
            << QStringList{"IdClientes", "IDVINO", "NOMBRE", "VOLBOTELLAS", "añada", "CLASIFICACIONVINO"};
        QTest::newRow("CS_Control_raciones")
            << "CS_Control_raciones"
            << QStringList{"Control_raciones.Id", "Id_Carta", "Fecha", "Id_Ficha", "Para", "Raciones_S1",
                           "Raciones_S2"};
    }
    void consultas_guardadas() {
        QFETCH(QString, vista);
        QFETCH(QStringList, columnas);
        ConexionBD bd(enPrograma("Template.dll"), true);
        QVERIFY2(tablasDe(bd, "view").contains(vista), qPrintable(vista));
        const QStringList halladas = bd.columnas(vista);
        for (const QString& c : columnas) {
            QVERIFY2(contieneSinMayusculas(halladas, c), qPrintable(vista + ": falta " + c));
            // The reader's bracketed name reaches the column (a wrong name would be an error).
            bd.consulta(QString("SELECT [%1] FROM [%2] LIMIT 0").arg(c, vista));
        }
        // Names told apart only by case would be one name to a reader.
        QSet<QString> unicas;
        for (const QString& c : halladas) unicas.insert(c.toUpper());
        QCOMPARE(unicas.size(), halladas.size());
    }

    // Text columns compare without regard to case (the connection's NOCASE); dates keep plain
    // text order. No index covers a text column.
    void columnas_de_texto() {
        ConexionBD bd(fresca_, true);
        sqlite3* h = bd.manejador();
        QVERIFY(h);
        QStringList faltas;
        for (const QString& t : tablasDe(bd)) {
            for (const QString& c : bd.columnas(t)) {
                const char* tipo = nullptr;
                const char* cotejo = nullptr;
                QCOMPARE(sqlite3_table_column_metadata(h, nullptr, t.toUtf8().constData(), c.toUtf8().constData(),
                                                       &tipo, &cotejo, nullptr, nullptr, nullptr),
                         SQLITE_OK);
                const QString declarado = QString::fromUtf8(tipo).toUpper();
                const bool texto = declarado.startsWith("TEXT");
                if (texto && c.compare("Fecha", Qt::CaseInsensitive) != 0 && qstricmp(cotejo, "NOCASE") != 0)
                    faltas << t + '.' + c;
                if (!texto && !declarado.isEmpty() && !declarado.startsWith("INTEGER") && !declarado.startsWith("REAL"))
                    faltas << t + '.' + c + " (" + declarado + ')';
            }
        }
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(", ")));

        auto q = bd.consulta(
            "SELECT i.name, c.name, m.type FROM sqlite_master AS i "
            "JOIN pragma_index_info(i.name) AS c "
            "JOIN pragma_table_info(i.tbl_name) AS m ON m.name = c.name "
            "WHERE i.type = 'index' AND i.name NOT LIKE 'sqlite!_%' ESCAPE '!'");
        int indices = 0;
        while (q.next()) {
            ++indices;
            QVERIFY2(!q.value(2).toString().toUpper().startsWith("TEXT"),
                     qPrintable(q.value(0).toString() + " sobre " + q.value(1).toString()));
        }
        QVERIFY(indices > 0);
    }

    // Export.dll: the four sheet tables, each with the columns of the schema's table of the
    // same name, and no rows. It is not a working database, so the format check fails on it.
    void plantilla_de_exportacion() {
        const QStringList cuatro{"FICHASPRODUCCION", "FICHASPRODUCTO", "FICHASPROELABORACIONES",
                                 "Materiales Restaurante"};
        ConexionBD esquema(fresca_, true);
        ConexionBD entregada(enPrograma("Export.dll"), true);
        // Each table, index and trigger it holds is defined exactly as in the schema.
        const auto definidos = objetos(esquema);
        const auto hallados = objetos(entregada);
        for (auto it = hallados.cbegin(); it != hallados.cend(); ++it) QCOMPARE(it.value(), definidos.value(it.key()));
        QStringList tablas = tablasDe(entregada);
        std::sort(tablas.begin(), tablas.end());
        QStringList esperadas = cuatro;
        std::sort(esperadas.begin(), esperadas.end());
        QCOMPARE(tablas, esperadas);
        QVERIFY(tablasDe(entregada, "view").isEmpty());
        for (const QString& t : cuatro) {
            QCOMPARE(columnasDe(entregada, t), columnasDe(esquema, t));
            QCOMPARE(cuenta(entregada, t), 0);
        }
        QVERIFY(!shell::Formato_BD_correcto(enPrograma("Export.dll")));
    }

    // Every table whose key the program gives keeps a sequence of the keys it has given, in
    // the new databases, the import's template and the exchange files: a key deleted with its
    // record is never given again by the engine either.
    void claves_con_secuencia_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        const std::pair<const char*, const char*> claves[] = {
            {"PRODUCTOS", "IDPRODUCTO"},   {"FICHASPRODUCCION", "IDFICHA"},  {"FICHASPROELABORACIONES", "IdElaboracion"},
            {"FICHASPRODUCTO", "Id_fichasproducto"}, {"Material", "Id"},   {"FICHASDEPRODUCCION", "IDFICHA"},
            {"RELACIONALFICHASPRODUCTOS", "Id_fichasproducto"}, {"fichaselaboraciones", "IdElaboración"},
            {"Test_rendimiento", "Id"},    {"Test_rendimiento_aplicacion", "Id"}, {"Menus", "IdMenu"},
            {"menus_fichas", "idmenuficha"}, {"Carta", "IdMenu"},           {"Carta_fichas", "IdMenuficha"},
            {"Control_raciones", "Id"},    {"Control_cubiertos", "Id"},      {"PROVEEDORES", "IDPROVEEDOR"},
            {"CLIENTES", "IdClientes"},    {"Vinos", "Idvino"},              {"Bodega", "IdBodega"},
            {"Glosario", "Id"},            {"UNIDADES", "Id"},               {"Familias_proveedores", "Id"},
            {"variedaduva", "iduva"},      {"Tipos_Movimientos", "Id"},      {"Materiales Restaurante", "Id"}};
        const QStringList intercambio{"FICHASPRODUCCION", "FICHASPRODUCTO", "FICHASPROELABORACIONES",
                                      "Materiales Restaurante"};
        for (const auto& [t, c] : claves) {
            for (const char* f : {"Template.dll", "Export.dll", "nueva"}) {
                if (QString(f) == "Export.dll" && !intercambio.contains(QString::fromUtf8(t))) continue;
                QTest::newRow(qPrintable(QString("%1 %2").arg(f, QString::fromUtf8(t))))
                    << QString(f) << QString::fromUtf8(t) << QString::fromUtf8(c);
            }
        }
    }
    void claves_con_secuencia() {
        QFETCH(QString, fichero);
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        const QString copia = entorno_.ruta("secuencia.mdb");
        QFile::remove(copia);
        QVERIFY(QFile::copy(fichero == "nueva" ? fresca_ : enPrograma(fichero), copia));
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        {
            ConexionBD bd(copia);
            const QString t = nombreSql(tabla), c = nombreSql(columna);
            bd.ejecutar(QString("INSERT INTO %1 (%2) VALUES (1000000)").arg(t, c));
            bd.ejecutar(QString("DELETE FROM %1 WHERE %2 = 1000000").arg(t, c));
            bd.ejecutar(QString("INSERT INTO %1 DEFAULT VALUES").arg(t));
            QCOMPARE(bd.valor(QString("SELECT MAX(%1) FROM %2").arg(c, t)).toLongLong(), qint64(1000001));
        }
        cerrarConexionesLibres();
        QFile::remove(copia);
    }

    // Every database a user can open passes the format check.
    void formato_correcto_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("Template.dll") << enPrograma("Template.dll");
        QTest::newRow("Restaurante.mdb entregada") << enPrograma("Restaurante.mdb");
        QTest::newRow("nueva desde el esquema") << QString();
        QTest::newRow("con los datos de prueba") << QString("datos");
    }
    void formato_correcto() {
        QFETCH(QString, ruta);
        if (ruta.isEmpty()) ruta = fresca_;
        if (ruta == "datos") ruta = entorno_.crearBaseDatosConDatos("datos.mdb");
        QVERIFY(shell::Formato_BD_correcto(ruta));
    }

    // The reserved sheet -1 (empty name, so no sheet list shows it) and client 0 (no name)
    // are delivered; apart from them and the delivered lists, Template.dll holds no rows.
    void filas_reservadas_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("Template.dll") << enPrograma("Template.dll");
        QTest::newRow("Restaurante.mdb entregada") << enPrograma("Restaurante.mdb");
    }
    void filas_reservadas() {
        QFETCH(QString, ruta);
        ConexionBD bd(ruta, true);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FICHASPRODUCCION WHERE IDFICHA = -1").toInt(), 1);
        QCOMPARE(bd.valor("SELECT COALESCE(NOMBREFICHA, '') FROM FICHASPRODUCCION WHERE IDFICHA = -1").toString(),
                 QString());
        QVERIFY(!bd.hayFilas("SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND IDFICHA = -1"));
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM CLIENTES WHERE IdClientes = 0").toInt(), 1);
        QVERIFY(!bd.hayFilas("SELECT * FROM CLIENTES WHERE IdClientes = 0 AND (TRIM(COALESCE(nombre, '')) <> '' "
                             "OR TRIM(COALESCE(apellido1, '')) <> '' OR TRIM(COALESCE(razoncomercial, '')) <> '')"));
    }

    void plantilla_sin_filas_de_datos() {
        const QSet<QString> entregadas{"FICHASPRODUCCION", "CLIENTES", "Control_cubiertos_nombres", "FAMILIA",
                                       "UNIDADES", "Familias_proveedores", "Tipos_Movimientos", "CIUDADES", "PAISES"};
        ConexionBD bd(enPrograma("Template.dll"), true);
        QCOMPARE(cuenta(bd, "FICHASPRODUCCION"), 1);
        QCOMPARE(cuenta(bd, "CLIENTES"), 1);
        QCOMPARE(cuenta(bd, "Control_cubiertos_nombres"), 1);
        QVERIFY(cuenta(bd, "CIUDADES") > 0);
        QVERIFY(cuenta(bd, "PAISES") > 0);
        for (const QString& t : tablasDe(bd))
            if (!entregadas.contains(t)) QVERIFY2(cuenta(bd, t) == 0, qPrintable(t));
    }

    // The schema built into the program is data/'s: the same tables and views with the same
    // columns, in the same order, and the sizes of the text columns as declared.
    void esquema_del_programa_es_el_de_los_datos() {
        ConexionBD bd(fresca_, true);
        QStringList esperados, hallados;
        for (const QString& t : tablasDe(bd)) esperados << "table " + t + ": " + bd.columnas(t).join(',');
        for (const QString& v : tablasDe(bd, "view")) esperados << "view " + v + ": " + bd.columnas(v).join(',');
        for (const ObjetoEsquema& o : esquemaPrograma()) {
            QStringList columnas;
            for (const ColumnaEsquema& c : o.columnas) columnas << c.nombre;
            hallados << QString(o.vista ? "view " : "table ") + o.nombre + ": " + columnas.join(',');
        }
        std::sort(esperados.begin(), esperados.end());
        std::sort(hallados.begin(), hallados.end());
        QCOMPARE(hallados, esperados);
        QCOMPARE(longitudColumna("PRODUCTOS", "PRODUCTO"), 150);
        QCOMPARE(longitudColumna("menus", "NOMBRE"), 50);
        QCOMPARE(longitudColumna("USUARIOS", QString::fromUtf8("CONTRASEÑA")), 50);
        QCOMPARE(longitudColumna("Materiales Restaurante", "Para"), 2);
        QCOMPARE(longitudColumna("Glosario", QString::fromUtf8("definición")), 0);  // a memo
        QCOMPARE(longitudColumna("PRODUCTOS", "IDPRODUCTO"), 0);
        QCOMPARE(longitudColumna("PRODUCTOS", "no_existe"), 0);
        QCOMPARE(longitudColumna("no_existe", "PRODUCTO"), 0);
    }

    // A file is of the program's format when it holds every table (as a table) and saved query
    // (as a view) of the schema with all their columns; names are compared without regard to
    // case, extra tables and columns play no part.
    void faltas_del_esquema_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QStringList>("faltas");
        QTest::newRow("intacta") << QString() << QStringList{};
        QTest::newRow("tablas y columnas de más")
            << "CREATE TABLE Extra (A); ALTER TABLE PRODUCTOS ADD COLUMN Otra TEXT;" << QStringList{};
        QTest::newRow("nombres en otras mayúsculas")
            << "ALTER TABLE Carta_fichas RENAME TO cf_x; ALTER TABLE cf_x RENAME TO CARTA_FICHAS;"
               "ALTER TABLE Glosario RENAME COLUMN termino TO TERMINO;"
            << QStringList{};
        QTest::newRow("falta una columna") << "ALTER TABLE Glosario DROP COLUMN termino;"
                                           << QStringList{"columna Glosario.termino"};
        QTest::newRow("otras columnas con el mismo nombre de tabla")
            << "DROP TABLE Glosario; CREATE TABLE Glosario (A, B, C);"
            << QStringList{"columna Glosario.Id", "columna Glosario.termino", QString::fromUtf8("columna Glosario.definición")};
        QTest::newRow("falta una tabla") << "DROP TABLE Historicos_menus;" << QStringList{"tabla Historicos_menus"};
        QTest::newRow("una vista en lugar de la tabla")
            << "DROP TABLE Costos; CREATE VIEW Costos AS SELECT 1 AS IDFICHA, 2 AS COSTO, 3 AS NUMERO;"
            << QStringList{"tabla Costos"};
        QTest::newRow("falta una consulta guardada") << "DROP VIEW CS_Control_raciones;"
                                                     << QStringList{"vista CS_Control_raciones"};
    }
    void faltas_del_esquema() {
        QFETCH(QString, cambio);
        QFETCH(QStringList, faltas);
        const QString ruta = entorno_.crearBaseDatos("cambiada.mdb");
        if (!cambio.isEmpty()) EntornoPrueba::ejecutarSql(ruta, cambio);
        {
            ConexionBD bd(ruta, true);
            QCOMPARE(faltasEsquema(bd), faltas);
        }
        QCOMPARE(shell::Formato_BD_correcto(ruta), faltas.isEmpty());
        cerrarConexionesLibres();
        QFile::remove(ruta);
    }

    // What acts on the data behind the program's back is refused and named: a trigger the schema
    // lacks, the schema's trigger with another body, an index that could refuse a row or sort
    // under another NOCASE. Extra plain indexes, tables and views are accepted and named; the
    // schema's trigger written with other spacing, case and quotes is the schema's.
    void objetos_ajenos_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QStringList>("rechazados");
        QTest::addColumn<QStringList>("faltas");
        QTest::addColumn<QStringList>("aceptados");
        QTest::newRow("intacta") << QString() << QStringList{} << QStringList{} << QStringList{};
        for (const CasoObjetoAjeno& c : casosObjetosAjenos())
            if (c.causa.isEmpty())  // a file with no table at all: ficheros_sin_tablas
                QTest::newRow(c.fila) << c.sql << (c.rechazado.isEmpty() ? QStringList{} : QStringList{c.rechazado})
                                      << (c.falta.isEmpty() ? QStringList{} : QStringList{c.falta}) << QStringList{};
        // What the engine keeps of its own, or a table's own index on a table of the file's own,
        // is nobody's rule over the program's rows; a column of the file's own that cannot
        // refuse a row neither.
        QTest::newRow("tablas del motor") << "ANALYZE;" << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("unica en una tabla de mas")
            << "CREATE TABLE Extra_t (A UNIQUE);" << QStringList{} << QStringList{}
            << QStringList{QString::fromUtf8("la tabla «Extra_t»")};
        QTest::newRow("columna de mas con valor por omision")
            << "ALTER TABLE PRODUCTOS ADD COLUMN Otra TEXT NOT NULL DEFAULT 'x';" << QStringList{} << QStringList{}
            << QStringList{};
        // A default every new row takes: a value the engine stores as written, or the column is
        // refused (a number beyond what the engine keeps, an expression, NULL in a NOT NULL column).
        QTest::newRow("columnas de mas con valores que se guardan")
            << "ALTER TABLE PRODUCTOS ADD COLUMN A1 INTEGER DEFAULT -9223372036854775808; ALTER TABLE PRODUCTOS ADD "
               "COLUMN A2 REAL DEFAULT (1.5e300); ALTER TABLE PRODUCTOS ADD COLUMN A3 DEFAULT CURRENT_TIMESTAMP; "
               "ALTER TABLE PRODUCTOS ADD COLUMN A4 BLOB DEFAULT X'00ff'; ALTER TABLE PRODUCTOS ADD COLUMN A5 "
               "INTEGER NOT NULL DEFAULT 0x7FFFFFFFFFFFFFFF; ALTER TABLE PRODUCTOS ADD COLUMN A6 DEFAULT NULL; "
               "ALTER TABLE PRODUCTOS ADD COLUMN A7 TEXT DEFAULT 'it''s (x)';"
            << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("columnas de mas con valores que no se guardan")
            << "ALTER TABLE PRODUCTOS ADD COLUMN B1 REAL DEFAULT 1e999; ALTER TABLE PRODUCTOS ADD COLUMN B2 INTEGER "
               "DEFAULT 99999999999999999999; ALTER TABLE PRODUCTOS ADD COLUMN B3 DEFAULT (2 + 2); "
               "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, ' B3 DEFAULT (2 + 2)', "
               "' B3 DEFAULT (2 + 2), B4 TEXT NOT NULL DEFAULT (NULL)') WHERE name = 'PRODUCTOS'; "
               "PRAGMA writable_schema = OFF;"
            << QStringList{QString::fromUtf8("la columna PRODUCTOS.B1 con el valor por omisión «1e999»"),
                           QString::fromUtf8("la columna PRODUCTOS.B2 con el valor por omisión «99999999999999999999»"),
                           QString::fromUtf8("la columna PRODUCTOS.B3 con el valor por omisión «2 + 2»"),
                           QString::fromUtf8("la columna PRODUCTOS.B4 con el valor por omisión «NULL»")}
            << QStringList{} << QStringList{};
        QTest::newRow("otro tipo y sin valor por omision")
            << "DROP TABLE Glosario; CREATE TABLE Glosario (Id INTEGER PRIMARY KEY AUTOINCREMENT, termino INTEGER "
               "COLLATE NOCASE, \"definición\" TEXT COLLATE NOCASE NOT NULL DEFAULT '');"
            << QStringList{QString::fromUtf8("la restricción NOT NULL de la columna Glosario.definición"),
                           QString::fromUtf8("el valor por omisión «''» de la columna Glosario.definición"),
                           QString::fromUtf8("el tipo «INTEGER» de la columna Glosario.termino")}
            << QStringList{} << QStringList{};
        QTest::newRow("disparador del esquema con otro cuerpo")
            << "DROP TRIGGER Test_rendimiento_productos_delete; CREATE TRIGGER Test_rendimiento_productos_delete "
               "INSTEAD OF DELETE ON Test_rendimiento_productos BEGIN DELETE FROM CLIENTES; END;"
            << QStringList{QString::fromUtf8("el disparador «Test_rendimiento_productos_delete» de la tabla "
                                             "Test_rendimiento_productos")}
            << QStringList{} << QStringList{};
        QTest::newRow("disparador del esquema con otros espacios")
            << "DROP TRIGGER Test_rendimiento_productos_delete; CREATE TRIGGER Test_rendimiento_productos_delete "
               "INSTEAD OF DELETE ON Test_rendimiento_productos BEGIN\n\tDELETE FROM Test_rendimiento WHERE Id=OLD.Id ; "
               "END;"
            << QStringList{} << QStringList{} << QStringList{};
        // Statements are compared exactly, spacing aside: a name in quotes, or written in other
        // letters, is another statement.
        QTest::newRow("disparador del esquema con otras mayusculas")
            << "DROP TRIGGER Test_rendimiento_productos_delete; CREATE TRIGGER Test_rendimiento_productos_delete "
               "INSTEAD OF DELETE ON Test_rendimiento_productos BEGIN DELETE FROM test_rendimiento WHERE Id = OLD.Id; "
               "END;"
            << QStringList{QString::fromUtf8("el disparador «Test_rendimiento_productos_delete» de la tabla "
                                             "Test_rendimiento_productos")}
            << QStringList{} << QStringList{};
        // A saved query of the schema is compared as a trigger is.
        QTest::newRow("vista del esquema con otros espacios")
            << "DROP VIEW Consulta6; CREATE VIEW Consulta6 AS SELECT f.IDFICHA AS IdFicha, f.NUMRACIONES AS "
               "NumRaciones,\n\tTOTAL(l.Cantidad * p.preciomediodecompra) AS Costo, TOTAL(l.Cantidad * "
               "p.preciomediodecompra) AS \"Suma De costo\" FROM FICHASPRODUCCION AS f LEFT JOIN FICHASPRODUCTO AS l ON "
               "l.idficha = f.IDFICHA LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO AND p.NUMPRODUCTO <> 0 "
               "GROUP BY f.IDFICHA ;"
            << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("vista del esquema que no acaba")
            << "DROP VIEW Consulta6; CREATE VIEW Consulta6 AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
               "FROM n) SELECT f.IDFICHA AS IdFicha, f.NUMRACIONES AS NumRaciones, 0 AS Costo, 0 AS \"Suma De costo\" "
               "FROM FICHASPRODUCCION AS f, n;"
            << QStringList{QString::fromUtf8("la vista «Consulta6»")} << QStringList{} << QStringList{};
        QTest::newRow("tabla de mas con una intercalacion desconocida")
            << "CREATE TABLE Extra_t (A); PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE "
               "Extra_t (A TEXT COLLATE \"Otra\", B CHECK (B COLLATE [Tercera] <> ''''))' WHERE name = 'Extra_t'; "
               "PRAGMA writable_schema = OFF;"
            << QStringList{QString::fromUtf8("la intercalación OTRA de la columna Extra_t.A"),
                           QString::fromUtf8("la intercalación TERCERA de la tabla Extra_t")}
            << QStringList{} << QStringList{QString::fromUtf8("la tabla «Extra_t»")};
        QTest::newRow("falta el disparador del esquema")
            << "DROP TRIGGER Test_rendimiento_productos_delete;" << QStringList{}
            << QStringList{"disparador Test_rendimiento_productos_delete"} << QStringList{};
        QTest::newRow("indice inocuo") << "CREATE INDEX ix_extra ON PRODUCTOS (NUMPRODUCTO, IDPRODUCTO);"
                                       << QStringList{} << QStringList{}
                                       << QStringList{QString::fromUtf8("el índice «ix_extra» de la tabla PRODUCTOS")};
        QTest::newRow("indice unico") << "CREATE UNIQUE INDEX ix_unico ON PRODUCTOS (NUMPRODUCTO);"
                                      << QStringList{QString::fromUtf8("el índice «ix_unico» de la tabla PRODUCTOS")}
                                      << QStringList{} << QStringList{};
        QTest::newRow("indice sobre un texto") << "CREATE INDEX ix_nombre ON PRODUCTOS (PRODUCTO);"
                                               << QStringList{QString::fromUtf8("el índice «ix_nombre» de la tabla PRODUCTOS")}
                                               << QStringList{} << QStringList{};
        QTest::newRow("indice con condicion")
            << "CREATE INDEX ix_parcial ON PRODUCTOS (NUMPRODUCTO) WHERE NUMPRODUCTO > 5;"
            << QStringList{QString::fromUtf8("el índice «ix_parcial» de la tabla PRODUCTOS")} << QStringList{}
            << QStringList{};
        QTest::newRow("indice de una expresion")
            << "CREATE INDEX ix_expresion ON PRODUCTOS (NUMPRODUCTO + 1);"
            << QStringList{QString::fromUtf8("el índice «ix_expresion» de la tabla PRODUCTOS")} << QStringList{}
            << QStringList{};
        QTest::newRow("tabla y vista de mas")
            << "CREATE TABLE Extra_t (A); CREATE VIEW Extra_v AS SELECT 1 AS A;" << QStringList{} << QStringList{}
            << QStringList{QString::fromUtf8("la tabla «Extra_t»"), QString::fromUtf8("la vista «Extra_v»")};
        QTest::newRow("disparador en una tabla de mas")
            << "CREATE TABLE Extra_t (A); CREATE TRIGGER t_extra AFTER INSERT ON Extra_t BEGIN DELETE FROM "
               "CLIENTES; END;"
            << QStringList{QString::fromUtf8("el disparador «t_extra» de la tabla Extra_t")} << QStringList{}
            << QStringList{QString::fromUtf8("la tabla «Extra_t»")};
    }
    void objetos_ajenos() {
        QFETCH(QString, cambio);
        QFETCH(QStringList, rechazados);
        QFETCH(QStringList, faltas);
        QFETCH(QStringList, aceptados);
        const QString ruta = entorno_.crearBaseDatos("objetos.mdb");
        if (!cambio.isEmpty()) EntornoPrueba::ejecutarSql(ruta, cambio);
        {
            ConexionBD bd(ruta, true);
            const ObjetosAjenos o = objetosAjenos(bd);
            QCOMPARE(o.rechazados, rechazados);
            QCOMPARE(o.faltas, faltas);
            QCOMPARE(o.aceptados, aceptados);
        }
        const bool correcta = rechazados.isEmpty() && faltas.isEmpty();
        QCOMPARE(shell::Formato_BD_correcto(ruta), correcta);
        // The whole check tells the same, whatever an index of its own makes of the pages.
        for (const Lectura lectura : {Lectura::Esquema, Lectura::Entera}) {
            const ComprobacionBD c = comprobarBaseDatos(ruta, lectura);
            QCOMPARE(c.estado, correcta ? ComprobacionBD::Correcta : ComprobacionBD::Incorrecta);
            QCOMPARE(c.rechazados, rechazados);
            for (const QString& r : rechazados + faltas) QVERIFY2(c.motivo().contains(r), qPrintable(c.motivo()));
        }
        cerrarConexionesLibres();
        // A file that passes is the program's one file from then on.
        if (correcta) QVERIFY(enDiarioDelPrograma(ruta));
        QFile::remove(ruta);
    }

    // The whole check reads every page first, showing its progress: a file whose schema is right
    // but whose pages are broken is damaged. The check of the schema alone (start-up, log-in)
    // reads no page of the rows and shows nothing; a broken page an operation meets later is
    // told as a damaged database. A text file is no database; no file is none.
    void comprobacion_entera() {
        QList<double> avance;
        establecerMostradorProgreso([&avance](const QString& titulo, const QString&, double f) {
            QCOMPARE(titulo, QString("Comprobando la base de datos"));
            avance << f;
        });
        const QString buena = entorno_.crearBaseDatos("entera.mdb");
        QCOMPARE(comprobarBaseDatos(buena, Lectura::Entera).estado, ComprobacionBD::Correcta);
        QVERIFY(avance.size() >= 2 && avance.first() == 0.0 && avance.last() == 1.0);
        QVERIFY(std::is_sorted(avance.cbegin(), avance.cend()));
        avance.clear();
        QVERIFY(comprobarBaseDatos(buena, Lectura::Esquema).motivo().isEmpty());
        EntornoPrueba::danarPaginas(buena);
        cerrarConexionesLibres();
        QVERIFY(shell::Formato_BD_correcto(buena));  // the schema alone reads well
        QCOMPARE(comprobarBaseDatos(buena, Lectura::Esquema).estado, ComprobacionBD::Correcta);
        QVERIFY(avance.isEmpty());
        try {
            ConexionBD bd(buena, true);
            bd.valor("SELECT SUM(length(PRODUCTO)) FROM PRODUCTOS");
            QFAIL("las páginas rotas se han leído");
        } catch (const ErrorBD& e) {
            QCOMPARE(motivoErrorBD(e), MotivoErrorBD::Danada);
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            avisarErrorBD(e);
            QCOMPARE(g.mensajes().first().titulo, QString::fromUtf8("Base de datos dañada"));
            QVERIFY(g.mensajes().first().texto.startsWith(QString::fromUtf8("La base de datos está dañada")));
        }
        const ComprobacionBD danada = comprobarBaseDatos(buena, Lectura::Entera);
        establecerMostradorProgreso({});
        QCOMPARE(danada.estado, ComprobacionBD::Danada);
        QVERIFY2(danada.motivo().startsWith(QString::fromUtf8("está dañada: la comprobación de sus páginas ha encontrado "
                                                              "errores")),
                 qPrintable(danada.motivo()));
        const QString texto = entorno_.ruta("texto.mdb");
        QFile f(texto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        QCOMPARE(comprobarBaseDatos(texto, Lectura::Entera).estado, ComprobacionBD::NoEsBD);
        QCOMPARE(comprobarBaseDatos(entorno_.ruta("no_existe.mdb"), Lectura::Entera).estado, ComprobacionBD::NoEncontrada);
        QCOMPARE(comprobarBaseDatos(entorno_.carpeta(), Lectura::Entera).estado, ComprobacionBD::NoEncontrada);
        cerrarConexionesLibres();
    }

    // A saved query that cannot be read (it names a column the file lacks) is a wrong format too;
    // one that reads the same columns from elsewhere is refused by name, whether it reads or not.
    void vista_rota() {
        const QString ruta = entorno_.crearBaseDatos("rota.mdb");
        EntornoPrueba::ejecutarSql(ruta, "CREATE TABLE Aux (IdFicha, Para, Categoria, Material); "
                                         "DROP VIEW \"Consulta Materiales Restaurante\"; "
                                         "CREATE VIEW \"Consulta Materiales Restaurante\" AS "
                                         "SELECT 1 AS Id, IdFicha, 2 AS IdMaterial, Para, 0 AS Banquete, Categoria, "
                                         "Material FROM Aux;");
        QVERIFY(!shell::Formato_BD_correcto(ruta));
        QCOMPARE(comprobarBaseDatos(ruta, Lectura::Esquema).rechazados,
                 QStringList{QString::fromUtf8("la vista «Consulta Materiales Restaurante»")});
        EntornoPrueba::ejecutarSql(ruta, "DROP TABLE Aux;");
        QVERIFY(!shell::Formato_BD_correcto(ruta));
        QVERIFY(!comprobarBaseDatos(ruta, Lectura::Esquema).correcta());
    }

    // A file without a single table, of 0 bytes or not, is told as such by every check (not by
    // all the schema it lacks), and is left as it was.
    void ficheros_sin_tablas_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("motivo");
        for (const CasoObjetoAjeno& c : casosObjetosAjenos())
            if (!c.causa.isEmpty())
                QTest::newRow(c.fila) << c.sql
                                      << (c.sql == kFicheroVacio ? QString::fromUtf8("no tiene ninguna tabla: es un "
                                                                                     "fichero vacío (0 bytes).")
                                                                 : QString("no tiene ninguna tabla."));
    }
    void ficheros_sin_tablas() {
        QFETCH(QString, cambio);
        QFETCH(QString, motivo);
        const QString ruta = entorno_.crearBaseDatos("sin_tablas.mdb");
        EntornoPrueba::aplicarCambio(ruta, cambio);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray antes = f.readAll();
        f.close();
        for (const Lectura lectura : {Lectura::Esquema, Lectura::Entera}) {
            const ComprobacionBD c = comprobarBaseDatos(ruta, lectura);
            QCOMPARE(c.estado, ComprobacionBD::SinTablas);
            QCOMPARE(c.motivo(), motivo);
        }
        QVERIFY(!shell::Formato_BD_correcto(ruta));
        cerrarConexionesLibres();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    // A database made from the schema runs every saved query (a view naming a missing
    // column fails only when it is read).
    void consultas_se_leen() {
        const QString ruta = entorno_.crearBaseDatosConDatos("lectura.mdb");
        ConexionBD bd(ruta, true);
        for (const QString& v : tablasDe(bd, "view")) bd.consulta("SELECT * FROM " + nombreSql(v)).next();
        QCOMPARE(tablasDe(bd, "view").size(), 8);
    }
};

PRUEBA_MAIN(PruebaEsquema)
#include "prueba_esquema.moc"
