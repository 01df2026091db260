/*
 * Imports an old Jet database into a new SQLite one, mostly through the import window, and checks
 * the result with SQL. In-memory tables are written out as the old file, scripted answers serve
 * the file choosers and messages, and the messages shown are collected for the checks. Most tests
 * take their data from one shared fixture, so a changed row there changes the expected results
 * further down. The failure tests take a table out of that fixture, alter the template or make the
 * destination unwritable, then look at the wording of the message and at what is left on disk.
 */
#include "sesion/claves.h"
#include "apoyo_copias.h"
#include "db_admin/bd_importar.h"
#include "db_admin/importar_v1.h"
#include "escritor_jet.h"
#include "prueba_main.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <clocale>

using namespace plataforma;
using jet::Tipo;
using shell::MDI;

namespace {

// An edition-1 database: every table the import copies, in the old spellings and cases,
// with a few rows that show each fix-up, and a system table.
QList<jet::Tabla> tablasV1() {
    // A lone column for tables that have to be present in the old file but bring no rows.
    const jet::Columna nada{"Nada", Tipo::Largo};
    QList<jet::Tabla> t;
    t << jet::Tabla{"MATERIAL", {{"Id", Tipo::Largo}, {"Material", Tipo::Texto}}, {{1, "Cazo"}}};
    // The number is a Double here, while the new database is searched with the integer 1000. That
    // number also belongs to a family the template already has.
    t << jet::Tabla{"FAMILIA", {{"NUMFAMILIA", Tipo::Doble}, {"FAMILIA", Tipo::Texto}}, {{1000.0, "CARNES"}}};
    // The unit texts take three ways: " 1 k " and "KG" both end as "kg", "Kilo" is not recognised
    // and stays as it is, and the empty one becomes Null. A Single cannot hold 0.8 exactly, so the
    // second price shows whether the import rounds, while 12.5 and 0.5 are exact.
    t << jet::Tabla{"PRODUCTOS",
                    {{"IDPRODUCTO", Tipo::Largo}, {"PRODUCTO", Tipo::Texto}, {"UNIDADES", Tipo::Texto, 10},
                     {"preciomediodecompra", Tipo::Simple}, {"NUMPRODUCTO", Tipo::Largo}},
                    {{1, "Ternera", " 1 k ", 12.5, 1001}, {2, "Leche", "KG", 0.8, 1002}, {3, "Sal", "Kilo", 0.5, 1003},
                     {4, "Agua", "", QVariant(), 1004}}};
    // The second name starts with "Recetas base", so 2000 leaves for CLASIFICACION_RB as "carnes"
    // and only 1000 remains in CLASIFICACION.
    t << jet::Tabla{"clasificacion", {{"NUMCLASI", Tipo::Largo}, {"CLASIFICACION", Tipo::Texto}},
                    {{1000, "ENTRANTES"}, {2000, "Recetas base carnes"}}};
    // Sheet 2 hangs from classification 2000 and so must get RB 1; sheet 3 has no classification
    // and gets RB 0. Zanet is given both false and true, yet 1 is expected for all three. A Null
    // price has to stay apart from a price of 0.
    t << jet::Tabla{"Fichasproduccion",
                    {{"IDFICHA", Tipo::Largo}, {"NUMFICHA", Tipo::Largo}, {"NOMBREFICHA", Tipo::Texto, 150},
                     {"idclasi_ficha", Tipo::Largo}, {"PRECIOVENTA", Tipo::Simple}, {"Zanet", Tipo::Booleano},
                     {"ESTACION", Tipo::Texto}, {"explicacion", Tipo::Memo}},
                    {{1, 1001, "Ensalada de la huerta", 1000, 12.5, false, "", "Lavar y cortar."},
                     {2, 2001, "Fondo oscuro", 2000, QVariant(), true, "Todo el año", QVariant()},
                     {3, 1002, "Sin clasificar", QVariant(), 0.0, false, QVariant(), QVariant()}}};
    t << jet::Tabla{"Materiales Restaurante", {{"Idficha", Tipo::Largo}, {"Idmaterial", Tipo::Largo}, {"Para", Tipo::Texto, 2}},
                    {{1, 1, "PR"}}};
    // There is no order column here: the two lines of sheet 1 are expected to come out numbered 1
    // and 2, with " Base " trimmed.
    t << jet::Tabla{"FICHASPRODUCTO",
                    {{"idficha", Tipo::Largo}, {"IDPRODUCTO", Tipo::Largo}, {"Cantidad", Tipo::Doble}, {"Para", Tipo::Texto}},
                    {{1, 1, 0.25, " Base "}, {1, 2, 0.0, "Salsa"}, {2, 3, 1.0, ""}}};
    // Client 5 is the only one, so the menu "Boda" keeps its client while the historic menu, which
    // points to 99, loses it.
    t << jet::Tabla{"Clientes", {{"IDCLIENTES", Tipo::Largo}, {"NOMBRE", Tipo::Texto}}, {{5, "Ana"}}};
    t << jet::Tabla{"Menus",
                    {{"IdMenu", Tipo::Largo}, {"nombre", Tipo::Texto}, {"Fecha", Tipo::Fecha}, {"coste", Tipo::Moneda},
                     {"pax", Tipo::Entero}, {"idclientes", Tipo::Largo}},
                    {{1, "Boda", QDate(2003, 5, 17), 45.5, 120, 5}}};
    // Both dishes lack an order, which the import has to fill in as 1 and 2 within the menu.
    t << jet::Tabla{"Menus_fichas",
                    {{"idficha", Tipo::Largo}, {"idmenu", Tipo::Largo}, {"idmenuficha", Tipo::Largo}, {"orden", Tipo::Largo}},
                    {{1, 1, 10, QVariant()}, {2, 1, 11, QVariant()}}};
    t << jet::Tabla{"Carta", {nada}, {}};
    t << jet::Tabla{"Carta_fichas", {{"IdMenuficha", Tipo::Largo}, {"IdMenu", Tipo::Largo}, {"idficha", Tipo::Largo}},
                    {{1, 1, 1}}};
    // The accented names are in capitals. Folding only ASCII letters would not match "ELABORACIÓN"
    // with "Elaboración", so this table fails to arrive whole if the columns are looked up that
    // way.
    t << jet::Tabla{"Fichasproelaboraciones",
                    {{"IdElaboracion", Tipo::Largo}, {"PARAELABORACIÓN", Tipo::Texto}, {"ELABORACIÓN", Tipo::Memo},
                     {"idficha", Tipo::Largo}},
                    {{1, "Base  ", "Cortar en juliana", 1}}};
    // Present but empty, so that the import finds them; the half-way failure test takes "Costos"
    // out of this group.
    for (const char* n : {"Costos", "Control_cubiertos_nombres", "Control_cubiertos", "Prodpro", "Bodega", "Variedaduva",
                          "Vinos", "Vinovariedad", "Vino_ficha_SOLV", "Clasifichasdeproduccion", "Fichasdeproduccion",
                          "Relacionalfichasproductos", "Fichaselaboraciones", "vino_ficha_histo_SOLV"})
        t << jet::Tabla{n, {nada}, {}};
    // The two types differ only in case and a trailing space, so they must add a single supplier
    // family, "Carnicería".
    t << jet::Tabla{"Proveedores", {{"IDPROVEEDOR", Tipo::Largo}, {"TIPODEPRODUCTO", Tipo::Texto, 40}},
                    {{1, "Carnicería"}, {2, "carnicería "}}};
    // Menu 7 joins the ordinary menus under the next free number, 2, because "Boda" holds 1.
    t << jet::Tabla{"HISTORICOS_MENUS",
                    {{"IdMenu", Tipo::Largo}, {"nombre", Tipo::Texto}, {"coste", Tipo::Moneda}, {"pax", Tipo::Entero},
                     {"Fecha", Tipo::Fecha}, {"idclientes", Tipo::Largo}},
                    {{7, "Comunión", 30.0, 40, QDate(2001, 6, 2), 99}}};
    // The two rows of menu 7 follow it to its new number. The row of menu 8 has no historic menu
    // to belong to and does not appear in the result.
    t << jet::Tabla{"historicos_menusfichas",
                    {{"idmenu", Tipo::Largo}, {"idficha", Tipo::Largo}, {"clasif", Tipo::Texto}, {"orden", Tipo::Largo}},
                    {{7, 1, "Entrantes", 1}, {7, 2, "Carnes", 2}, {8, 1, "Otro menú", 1}}};
    // Lookup rows the template holds already (in another case) are not copied; an empty unit is
    // no unit of the template.
    t << jet::Tabla{"UNIDADES", {{"Id", Tipo::Largo}, {"Unidad", Tipo::Texto, 10}, {"Descripcion", Tipo::Texto, 25}},
                    {{1, "KG ", "Kilogramo viejo"}, {2, "", "Sin nombre"}, {3, "Pieza", "Pieza"}}};
    // The first name is in the template in capitals and must not be doubled; the second is new and
    // is added.
    t << jet::Tabla{"Familias_proveedores", {{"Id", Tipo::Largo}, {"Familia_proveedor", Tipo::Texto, 40}},
                    {{1, "vinos y licores"}, {2, "Pescadería"}}};
    t << jet::Tabla{"Usuarios", {{"NOMBRE", Tipo::Texto}, {"CONTRASEÑA", Tipo::Texto}, {"Productos_Ac", Tipo::Booleano}},
                    {{"Luis", "secreto", true}}};
    t << jet::Tabla{"MSysACEs", {{"ObjectId", Tipo::Largo}}, {{1}}, true};
    return t;
}

// Returns the path it was given, so that a call can stand where the path is needed. A fixture that
// cannot be written ends the whole run through qFatal, since the checks after it would mean
// nothing.
QString crearV1(const QString& ruta, const QList<jet::Tabla>& tablas) {
    QString error;
    if (!jet::escribir(ruta, tablas, &error)) qFatal("%s", qPrintable(error));
    return ruta;
}

// The list comes by value, so the caller's copy keeps its tables. The name is compared exactly,
// case included: with another spelling than the fixture's nothing is removed, and the test would
// import a complete database.
QList<jet::Tabla> sinTabla(QList<jet::Tabla> t, const QString& nombre) {
    t.removeIf([&](const jet::Tabla& x) { return x.nombre == nombre; });
    return t;
}


}  // namespace

// Every test runs between init and cleanup, so none sees files or windows of another. The window
// under test is found among the children of the main window, and the tests do not delete it.
class PruebaImportarV1 : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    // Path of the working database. The tests compare it with shell::Ruta_base_datos afterwards,
    // because an import must not switch the program over to the new file.
    QString bd_;

    // Goes through the program's command, as the menu would, instead of building the window
    // directly. The result is null if the command opened no window.
    bdadmin::BD_Importar* abrirVentana() {
        Guion g;
        MDI::existente()->ejecutarComando("importar_datos");
        return MDI::existente()->findChild<bdadmin::BD_Importar*>("BD_Importar");
    }

    // Imports the old database `v1` into `nueva` through the window, every message accepted;
    // the messages shown.
    static QList<Peticion> importar(bdadmin::BD_Importar* w, const QString& v1, const QString& nueva) {
        // The answers are queued before the click that asks for them, in the order of the
        // questions: old file, first message, new file, closing message. The outcome is therefore
        // the second message returned, which is why the callers read m[1].
        Guion g;
        responderFichero(g, "ubicacion_fichero", v1);
        w->Cambiar_ubicacion_BD_Click();
        g.responder("mensaje", Boton::Aceptar);
        responderFichero(g, "ubicacion_fichero", nueva);
        g.responder("mensaje", Boton::Aceptar);
        w->Importar_informacion_Click();
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a list, so it runs inside a void lambda. A failure is still recorded, but the
        // messages are returned all the same.
        [&] { QVERIFY(!g.inesperada()); }();
        return g.mensajes();
    }

private slots:
    // The template and the working database have to exist before the program is opened on them. In
    // spite of its name, Template.dll is an SQLite database: other tests run SQL on it.
    void init() {
        e_ = std::make_unique<EntornoPrueba>();
        e_->crearBaseDatos("Template.dll");
        bd_ = e_->crearBaseDatos();
        abrirProgramaConHerramientas(*e_, bd_);
    }
    // Takes things down in the reverse order of init: the windows first, then the idle
    // connections, and last the environment that owns the files they were using.
    void cleanup() {
        MDI::descargar();
        cerrarConexionesLibres();
        e_.reset();
    }

    void presencia_de_tablas() {
        // The mixed cases show that table names are compared without regard to case.
        const auto p = bdadmin::BD_Correcta({"CARTA_FICHAS", "clientes", "Productos", "FICHASPRODUCCION", "fichasproducto",
                                             "MSysObjects", "msysAlmacen_vinos", "Glosario", "USUARIOS"});
        QVERIFY(p.requeridas);
        // "msysAlmacen_vinos" merely contains the name of the wine store table, which is not
        // enough to count as having it.
        QVERIFY(!p.almacenVinos);
        QVERIFY(p.glosario && p.usuarios);
        // The 30 tables that are always counted, plus Glosario and USUARIOS, both in the list
        // above.
        QCOMPARE(bdadmin::totalTablas(p), 32);
        // The same required tables as above except Fichasproducto: lacking that one is enough to
        // refuse the database.
        QVERIFY(!bdadmin::BD_Correcta({"Carta_fichas", "Clientes", "Productos", "Fichasproduccion"}).requeridas);
        // The split takes its place after the users, and counts no table.
        QCOMPARE(bdadmin::pasosCopia(p).mid(28), (QStringList{"historicos_menusfichas", "vino_ficha_histo_SOLV", "Usuarios",
                                                              QString(), "Glosario"}));
    }

    void unidades_y_recetas_base_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("1 k") << " 1 k " << "kg";
        QTest::newRow("KG") << "KG" << "kg";
        // An empty result means that the text is not a known unit. The import then keeps the
        // original text, as the product "Sal" shows in the full import.
        QTest::newRow("Kilo") << "Kilo" << "";
        QTest::newRow("unidad") << "1 Unidad" << "unid.";
        QTest::newRow("caja") << "caj." << "caja";
    }
    void unidades_y_recetas_base() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(bdadmin::unidadNormalizada(texto), esperado);
        QString resto;
        // Spaces before the prefix and after it are tolerated, and what is handed back is trimmed:
        // "  Recetas base  postres" leaves "postres".
        QVERIFY(bdadmin::esClasificacionRecetaBase("  Recetas base  postres", &resto));
        QCOMPARE(resto, QString("postres"));
        QVERIFY(!bdadmin::esClasificacionRecetaBase("POSTRES"));
    }

    void importacion_completa_desde_la_ventana() {
        // If the locale is not installed, setlocale returns null and changes nothing, so the test
        // still runs, only without the comma to trip over.
        setlocale(LC_NUMERIC, "es_ES.UTF-8");  // where installed: libmdb's numbers would carry a comma
        const QString v1 = crearV1(e_->ruta("Trebalu.mdb"), tablasV1());
        const QString nueva = e_->ruta("BD_Importada.Mdb");
        // Taken before the window is opened, to prove byte by byte at the end that the import
        // wrote nothing to the working database.
        const QByteArray antes = leerFichero(bd_);
        auto* w = abrirVentana();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString(" Importar datos del Trebalu V1"));
        QVERIFY(!w->Importar_informacion()->isEnabled());  // no edition-1 settings file
        {
            Guion g;
            responderFichero(g, "ubicacion_fichero", v1);
            w->Cambiar_ubicacion_BD_Click();
            QCOMPARE(w->Ubicacion()->text(), v1);
            QVERIFY(w->Importar_informacion()->isEnabled());
        }
        // Two choosers and three messages, in this order: the opening message, the existing file,
        // its refusal, the new file, the result. A destination that exists is thus never
        // overwritten, and the user gets another go.
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        responderFichero(g, "ubicacion_fichero", bd_);  // an existing file: asked again
        g.responder("mensaje", Boton::Aceptar);
        responderFichero(g, "ubicacion_fichero", nueva);
        g.responder("mensaje", Boton::Aceptar);
        w->Importar_informacion_Click();
        // The locale belongs to the whole process, so it is put back for the checks and tests that
        // follow.
        setlocale(LC_NUMERIC, "C");
        QVERIFY(!g.inesperada());
        const auto m = g.mensajes();
        QCOMPARE(m.size(), 3);
        QCOMPARE(m[1].titulo, QString("Archivo existente"));
        QCOMPARE(m[2].titulo, QString("Importar información"));
        QCOMPARE(m[2].texto, "La información se ha importado correctamente a la Base de Datos '" + nueva +
                                 "'.\n\n[Nota: En caso de que tuviese creados usuarios y perfiles, será necesario volver a "
                                 "darlos de alta]");
        QCOMPARE(w->Proceso_total()->maximum(), 33);  // 30 tables, units, supplier families, users
        QCOMPARE(w->Proceso_total()->value(), 33);
        QVERIFY(!w->Frame1()->isVisible());
        // The program goes on with its own database, untouched.
        QCOMPARE(shell::Ruta_base_datos, bd_);
        QCOMPARE(leerFichero(bd_), antes);

        // Sheets: Zanet true, a Single 12,5 as 12.5, RB from the classification, "" as Null.
        QCOMPARE(leerFilas(nueva, "SELECT IDFICHA, Zanet, RB, COALESCE(PRECIOVENTA, 'Nulo'), ESTACION IS NULL FROM FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY 1"),
                 (QList<QVariantList>{{1, 1, 0, 12.5, 1}, {2, 1, 1, "Nulo", 0}, {3, 1, 0, 0.0, 1}}));
        QCOMPARE(leerFilas(nueva, "SELECT explicacion FROM FICHASPRODUCCION WHERE IDFICHA = 1"),
                 (QList<QVariantList>{{"Lavar y cortar."}}));
        // The prefix is cut off as the row moves over, and the number 2000 is kept, so the sheets
        // that point to it still find it.
        QCOMPARE(leerFilas(nueva, "SELECT NUMCLASI, CLASIFICACION FROM CLASIFICACION_RB"), (QList<QVariantList>{{2000, "carnes"}}));
        QCOMPARE(leerFilas(nueva, "SELECT NUMCLASI FROM CLASIFICACION"), (QList<QVariantList>{{1000}}));
        // Menus: the date in its stored form; the historic menu of an unknown client, with its dishes.
        QCOMPARE(leerFilas(nueva, "SELECT IdMenu, nombre, Fecha, coste, pax, COALESCE(idclientes, 'Nulo') FROM Menus ORDER BY 1"),
                 (QList<QVariantList>{{1, "Boda", "2003-05-17", 45.5, 120, 5}, {2, "Comunión", "2001-06-02", 30.0, 40, "Nulo"}}));
        // Dishes 10 and 11 keep their numbers. Those of the historic menu had none, so they go on
        // from the highest, as 12 and 13, with menu 7 rewritten as 2.
        QCOMPARE(leerFilas(nueva, "SELECT idmenuficha, idmenu, idficha, orden FROM menus_fichas ORDER BY 1"),
                 (QList<QVariantList>{{10, 1, 1, 1}, {11, 1, 2, 2}, {12, 2, 1, 1}, {13, 2, 2, 2}}));
        // The historic rows have been moved into Menus and menus_fichas, not copied, so nothing
        // may stay here to be counted twice.
        QCOMPARE(contarFilas(nueva, "Historicos_menus"), 0);
        QCOMPARE(contarFilas(nueva, "Historicos_menusfichas"), 0);
        // The old table has no order column at all, so the 1 comes from the import.
        QCOMPARE(leerFilas(nueva, "SELECT orden FROM Carta_fichas"), (QList<QVariantList>{{1}}));
        // Paras trimmed; the accented column found in any case.
        QCOMPARE(leerFilas(nueva, "SELECT Para, orden FROM FICHASPRODUCTO WHERE idficha = 1 ORDER BY Id_fichasproducto"),
                 (QList<QVariantList>{{"Base", 1}, {"Salsa", 2}}));
        QCOMPARE(leerFilas(nueva, "SELECT \"Paraelaboración\", \"Elaboración\" FROM FICHASPROELABORACIONES"),
                 (QList<QVariantList>{{"Base", "Cortar en juliana"}}));
        // Units and supplier families.
        QCOMPARE(leerFilas(nueva, "SELECT COALESCE(UNIDADES, 'Nulo') FROM PRODUCTOS ORDER BY IDPRODUCTO"),
                 (QList<QVariantList>{{"kg"}, {"kg"}, {"Kilo"}, {"Nulo"}}));
        QCOMPARE(leerFilas(nueva, "SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = 1"), (QList<QVariantList>{{12.5}}));
        // A single-precision price comes in with four decimals at most: 0,80, not 0,80000001.
        QCOMPARE(leerFilas(nueva, "SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO IN (2, 3) ORDER BY 1"),
                 (QList<QVariantList>{{0.5}, {0.8}}));
        // Read from the newest down: "Kilo" was added last, from the text of a product, after the
        // two rows of the old units table. "caja" is then the last row of the template, which
        // shows that "KG " added nothing.
        QCOMPARE(leerFilas(nueva, "SELECT COALESCE(UNIDAD, 'Nulo'), DESCRIPCION FROM UNIDADES ORDER BY Id DESC LIMIT 4"),
                 (QList<QVariantList>{{"Kilo", "Kilo"}, {"Pieza", "Pieza"}, {"Nulo", "Sin nombre"}, {"caja", "Caja"}}));
        QCOMPARE(leerFilas(nueva, "SELECT COUNT(*) FROM UNIDADES WHERE UNIDAD = 'kg'"), (QList<QVariantList>{{1}}));
        QCOMPARE(leerFilas(nueva, "SELECT Familia_proveedor FROM Familias_proveedores ORDER BY Id"),
                 (QList<QVariantList>{{"VINOS Y LICORES"}, {"Pescadería"}, {"Carnicería"}}));
        // The old family 1000 takes the place of the delivered one.
        QCOMPARE(leerFilas(nueva, "SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA = 1000"), (QList<QVariantList>{{"CARNES"}}));
        // Families and classifications brought in record their highest number as given, as every
        // table does: the top one deleted, its number is not given again.
        for (const auto& [tabla, columna] : {std::pair<QString, QString>{"FAMILIA", "NUMFAMILIA"},
                                             {"CLASIFICACION", "NUMCLASI"}, {"CLASIFICACION_RB", "NUMCLASI"}}) {
            const QList<QVariantList> mayor = leerFilas(nueva, "SELECT MAX(" + columna + ") FROM " + tabla);
            QCOMPARE(leerFilas(nueva, "SELECT seq FROM sqlite_sequence WHERE name = '" + tabla + "'"),
                     (QList<QVariantList>{{mayor[0][0].toLongLong()}}));
        }
        {
            ConexionBD bd(nueva);
            const qint64 ultima = bd.valor("SELECT MAX(NUMFAMILIA) FROM FAMILIA").toLongLong();
            // SQLite does not lower a table's entry in sqlite_sequence when rows are deleted. A
            // number worked out from MAX would drop here and be handed out a second time, to a
            // family unrelated to the records that still carry it.
            bd.ejecutar("DELETE FROM FAMILIA WHERE NUMFAMILIA = ?", {ultima});
            QVERIFY(bd.ultimoIdDado("FAMILIA", "NUMFAMILIA") >= ultima);
        }
        // A clear password arrives hashed; True as 1.
        const auto u = leerFilas(nueva, "SELECT NOMBRE, \"CONTRASEÑA\", Productos_Ac FROM USUARIOS");
        QCOMPARE(u.size(), 1);
        QVERIFY(u[0][1].toString() != "secreto");
        // The stored text differs from the password, yet the program's own check accepts it, so
        // the user could still log in with "secreto".
        QVERIFY(acceso::passwordUsuarioCoincide(u[0][1].toString(), "secreto"));
        QCOMPARE(u[0][2].toInt(), 1);
    }

    void sin_fichasproducto_no_tiene_el_formato() {
        const QString v1 = crearV1(e_->ruta("Viejo.mdb"), sinTabla(tablasV1(), "FICHASPRODUCTO"));
        auto* w = abrirVentana();
        Guion g;
        responderFichero(g, "ubicacion_fichero", v1);
        w->Cambiar_ubicacion_BD_Click();
        g.responder("mensaje", Boton::Aceptar);
        w->Importar_informacion_Click();
        QVERIFY(!g.inesperada());
        const auto m = g.mensajes();
        // A single message and no question about a destination: the format is checked before the
        // user is asked where to put the new database.
        QCOMPARE(m.size(), 1);
        QCOMPARE(m[0].texto, QString("La Base de Datos que está intentado importar no tiene el formato correspondiente al "
                                     "Trebalu V1."));
        QCOMPARE(m[0].titulo, QString("Importar información"));
        // An SQLite file is no edition-1 database either.
        Guion g2;
        responderFichero(g2, "ubicacion_fichero", bd_);
        w->Cambiar_ubicacion_BD_Click();
        g2.responder("mensaje", Boton::Aceptar);
        w->Importar_informacion_Click();
        QVERIFY(g2.mensajes()[0].texto.contains("no tiene el formato"));
    }

    void un_fallo_a_medias_borra_el_destino_y_lo_dice() {
        // "Costos" is copied without condition: its absence stops the import half way.
        const QString v1 = crearV1(e_->ruta("Roto.mdb"), sinTabla(tablasV1(), "Costos"));
        const QString nueva = e_->ruta("Nueva.Mdb");
        const auto m = importar(abrirVentana(), v1, nueva);
        // The opening message and the failure. The import had already begun writing by then, so
        // the missing file checked below means that the half-made one was removed.
        QCOMPARE(m.size(), 2);
        QVERIFY2(m[1].texto.startsWith("No se ha podido importar la información del Trebalu V1: "), qPrintable(m[1].texto));
        QVERIFY(m[1].texto.contains("Costos"));
        QVERIFY(m[1].texto.endsWith("No se ha creado la Base de Datos '" + nueva + "'."));
        QVERIFY(!QFileInfo::exists(nueva));
        QCOMPARE(shell::Ruta_base_datos, bd_);
    }

    // A new database that cannot be written (into a folder that does not exist, one the user may
    // not write in, onto a read-only or a full disk): the message names the cause about the file
    // the user chose, in Spanish, the system's own words only in its details; no file is made and
    // nothing is left behind.
    void importacion_que_no_se_puede_escribir_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<int>("error");  // the system's error, whose words go to the details
        for (const CasoSinEscritura& f : casosSinEscritura())
            QTest::newRow(f.caso) << QString(f.caso) << QString(f.causa) << f.error;
    }
    void importacion_que_no_se_puede_escribir() {
        QFETCH(QString, caso);
        QFETCH(QString, causa);
        QFETCH(int, error);
        const QString v1 = crearV1(e_->ruta("Trebalu.mdb"), tablasV1());
        // For the missing folder the path is only named; making it, as the other cases do, would
        // let the import succeed.
        const QString carpeta = caso == "carpeta inexistente" ? e_->ruta("no/hay/carpeta") : e_->ruta("destino");
        if (caso != "carpeta inexistente") QVERIFY(QDir().mkpath(carpeta));
        // The row's text starts just after the folder's path, which is known only at run time, so
        // the beginning of the sentence is put before it here.
        if (caso == "carpeta inexistente") causa.prepend("la carpeta '" + carpeta);
        const QString nueva = carpeta + "/Nueva.Mdb";
        auto* w = abrirVentana();
        QVERIFY(w);
        // With no message at all it returns an empty notice, so the text checks below fail in the
        // ordinary way; last() must not be called on an empty list.
        auto ejecutar = [&] {
            const QList<Peticion> m = importar(w, v1, nueva);
            return m.isEmpty() ? Aviso() : Aviso{m.last().texto, m.last().detalle};
        };
        Aviso a;
        if (caso == "carpeta de solo lectura") {
            a = enCarpetaDeSoloLectura(carpeta, e_->carpeta(), ejecutar);
        } else if (caso.startsWith("disco")) {
            // In a child with a disk of its own, the import the window runs (the window paints its
            // progress, which a forked child cannot): the reason it gives, which the window's
            // message follows with its own words.
            const std::optional<Aviso> r = enDiscoPropio(
                carpeta, caso == "disco casi lleno" ? 8192 : 0,
                [&] {
                    QString e;
                    // A successful import yields an empty notice, which cannot pass the check on
                    // the beginning of the text.
                    if (bdadmin::importarV1(v1, nueva, rutaPrograma("Template.dll"), nullptr, &e)) return Aviso();
                    Aviso x;
                    // Rebuilds the sentence the window would show around the reason, so that the
                    // same checks serve the cases run in the child and those run through the
                    // window.
                    separarDetalle("No se ha podido importar la información del Trebalu V1: " + e +
                                       "\n\nNo se ha creado la Base de Datos '" + nueva + "'.",
                                   &x.texto, &x.detalle);
                    return x;
                },
                caso == "disco de solo lectura");
            if (!r) QSKIP("El sistema no permite montar un disco propio en un proceso hijo.");
            a = *r;
        } else {
            a = ejecutar();
        }
        // strerror answers in the process's locale encoding, hence fromLocal8Bit. These words must
        // be missing from the message and present in its details.
        const QString sistema = QString::fromLocal8Bit(std::strerror(error));
        QVERIFY2(a.texto.startsWith("No se ha podido importar la información del Trebalu V1: "), qPrintable(a.texto));
        QVERIFY2(a.texto.contains(causa), qPrintable(a.texto));
        // The import also works with the template, but the user chose the destination, and the
        // message has to speak of that one.
        QVERIFY2(!a.texto.contains("plantilla"), qPrintable(a.texto));
        QVERIFY2(a.texto.endsWith("\n\nNo se ha creado la Base de Datos '" + nueva + "'."), qPrintable(a.texto));
        QVERIFY2(!contieneTextoBiblioteca(a.texto), qPrintable(a.texto));
        QVERIFY2(!a.texto.contains(sistema, Qt::CaseInsensitive), qPrintable(a.texto));
        QVERIFY2(a.detalle.contains(sistema, Qt::CaseInsensitive), qPrintable(a.detalle));
        QVERIFY(!QFileInfo::exists(nueva));
        if (!caso.startsWith("disco")) QCOMPARE(contenido(carpeta), QStringList());
        QCOMPARE(shell::Ruta_base_datos, bd_);
    }

    // The new database is one the program can work on (a template without a column of the
    // schema makes none), and it is no more readable than the working database.
    void la_nueva_base_de_datos_tiene_el_formato_y_los_permisos() {
        const QString v1 = crearV1(e_->ruta("Trebalu.mdb"), tablasV1());
        auto* w = abrirVentana();
        // value(1) gives an empty request when there are fewer than two messages, so a missing
        // outcome shows as a failed text check and not as an access out of range.
        auto texto = [&](const QString& nueva) { return importar(w, v1, nueva).value(1).texto; };
        QCOMPARE(::chmod(QFile::encodeName(bd_).constData(), 0600), 0);
        // With this mask a file created in the usual way would be 0644 (0666 without 022). Finding
        // 0600 on the new one therefore shows that it took the permissions of the working
        // database.
        const mode_t mascara = ::umask(022);
        const QString nueva = e_->ruta("Nueva.Mdb");
        QVERIFY(texto(nueva).startsWith("La información se ha importado correctamente"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(nueva).constData(), &st), 0);
        // st_mode also carries the file type, so only the permission bits are compared.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        ::umask(mascara);

        // The template still opens and the old data does not touch this column, so only a
        // comparison with the program's schema can notice that it is gone.
        EntornoPrueba::ejecutarSql(e_->ruta("Template.dll"), "ALTER TABLE Glosario DROP COLUMN termino;");
        const QString otra = e_->ruta("Otra.Mdb");
        const QString fallo = texto(otra);
        QVERIFY2(fallo.startsWith("No se ha podido importar la información del Trebalu V1: la base de datos hecha con "
                                  "la plantilla"),
                 qPrintable(fallo));
        QVERIFY(fallo.contains("columna Glosario.termino"));
        QVERIFY(!QFileInfo::exists(otra));
    }

    // The new database is checked whole, as every file that may become the working database: a
    // template holding something of its own that would decide what the rows become (a trigger the
    // program does not have, a table's own rule), or broken pages, makes none, the
    // message names what is wrong, and the working database and Fichero.INI stay as they were.
    void plantilla_que_no_es_del_programa_data() {
        QTest::addColumn<QString>("cambio");  // SQL, or "danada"
        QTest::addColumn<QString>("motivo");
        // Cases that are allowed to enter are left out: with them the import would succeed and
        // there would be no reason to look for.
        for (const CasoObjetoAjeno& c : casosObjetosAjenos())
            if (!c.entra()) QTest::newRow(c.fila) << c.sql << "no es válida: " + c.motivo();
        QTest::newRow("paginas rotas") << "danada"
                                       << QString::fromUtf8("no es válida: está dañada: la comprobación de sus páginas "
                                                            "ha encontrado errores");
    }
    void plantilla_que_no_es_del_programa() {
        QFETCH(QString, cambio);
        QFETCH(QString, motivo);
        const QString plantilla = e_->ruta("Template.dll");
        if (cambio == "danada") EntornoPrueba::danarPaginas(plantilla);
        else EntornoPrueba::aplicarCambio(plantilla, cambio);
        const QString v1 = crearV1(e_->ruta("Trebalu.mdb"), tablasV1());
        auto* w = abrirVentana();
        // Closing an SQLite connection can still write to the file, for example by folding the WAL
        // back into it. Idle connections are closed before the bytes are taken, and again before
        // they are compared, so that a difference can only come from the import.
        cerrarConexionesLibres();
        const QByteArray bd = leerFichero(bd_), ini = leerFichero(shell::rutaFicheroIni());
        const QString nueva = e_->ruta("Nueva.Mdb");
        const auto m = importar(w, v1, nueva);
        QCOMPARE(m.size(), 2);
        QVERIFY2(m[1].texto.startsWith("No se ha podido importar la información del Trebalu V1: la base de datos hecha "
                                       "con la plantilla '" + plantilla + "' " + motivo),
                 qPrintable(m[1].texto));
        QVERIFY(!QFileInfo::exists(nueva));
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(bd_), bd);
        QCOMPARE(leerFichero(shell::rutaFicheroIni()), ini);
        QCOMPARE(shell::Ruta_base_datos, bd_);
    }

    // A template that enters as it is (in WAL mode) makes a new database in the program's journal
    // mode, one file with nothing beside it.
    void plantilla_que_entra_data() { filasBasesQueEntran(); }
    // The change is applied to the template before the import copies it, so the journal mode found
    // in the new file shows whether the import set its own or inherited the template's.
    void plantilla_que_entra() {
        QFETCH(QString, sql);
        EntornoPrueba::ejecutarSql(e_->ruta("Template.dll"), sql);
        const QString v1 = crearV1(e_->ruta("Trebalu.mdb"), tablasV1());
        const QString nueva = e_->ruta("Nueva.Mdb");
        const auto m = importar(abrirVentana(), v1, nueva);
        QCOMPARE(m.size(), 2);
        QVERIFY2(m[1].texto.startsWith("La información se ha importado correctamente"), qPrintable(m[1].texto));
        // SQLite removes the files beside a WAL database when its last connection closes, so the
        // check waits until no idle connection is left.
        cerrarConexionesLibres();
        QVERIFY(enDiarioDelPrograma(nueva));
    }

    void la_fuente_del_fichero_de_configuracion_v1() {
        const QString ini = e_->ruta("TrebaluV1.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Servidor]\r\nBase_de_Datos=/datos/Trebalu.mdb\r\n");
        f.close();
        // The program's own settings hold the path of the old edition's settings file, and that
        // one holds the path of the database. Both must be in place before the window opens,
        // because nothing is clicked before its location is read.
        QVERIFY(shell::EscribirEnIni(bdadmin::kSeccionImportacion, bdadmin::kClaveFicheroV1, ini));
        auto* w = abrirVentana();
        QCOMPARE(w->Ubicacion()->text(), QString("/datos/Trebalu.mdb"));
        // No file is created at that path by the test, so a location taken from the settings
        // enables the button without the database having to exist.
        QVERIFY(w->Importar_informacion()->isEnabled());
        // A second use of the command is refused with the window's own caption.
        Guion g;
        // The window opened above is still there, and that is what makes the second command answer
        // with a refusal.
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("importar_datos");
        QCOMPARE(g.mensajes()[0].titulo, QString("Imposible importar los datos"));
        QCOMPARE(g.mensajes()[0].texto, QString("Tiene abierto el módulo de \" Importar datos del Trebalu V1\". Si desea "
                                                "importar datos desde el 'Trebalu 1' ha de cerrar todos los formularios "
                                                "abiertos."));
    }
};

// The class is declared in a .cpp and uses Q_OBJECT, so the code moc generates for it has to be
// included here, after the declaration.
PRUEBA_MAIN(PruebaImportarV1)
#include "prueba_importar_v1.moc"
