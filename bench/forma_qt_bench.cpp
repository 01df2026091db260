// The floor of every whole-window step: a bare Qt form with the same widgets as the record
// window (bench/comun/forma_qt.h: built from a census of the real window), filled from the raw
// SQLite reading of the rows the step shows. Each is named like the window's own benchmark,
// ending in /qt_forma (productos/ventana/siguiente/qt_forma beside productos/ventana/siguiente
// of productos_bench), so that bench/tabla.awk pairs them when the CSV files are read together.
//
// The raw readings are the ones of each window's /crudo benchmark, the same rows with the same
// statements; the difference is that here every value becomes text and lands in a widget. As
// in the window's own benchmarks, no event is processed inside the timed loop (the window is
// shown, so what a step queues is painted afterwards, on both sides alike).
//
// RESTAURANTE_CENSO=1 prints the census of each window (kinds and counts of widgets, grids and
// their columns, the labels a step changes).
#include "banquets/fichas_banquetes.h"
#include "base_recipes/recetas_base.h"
#include "cartas/cartas.h"
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/forma_qt.h"
#include "comun/main_qt.h"
#include "menus/menus.h"
#include "partners/clientes.h"
#include "products/productos.h"
#include "service_control/control_raciones.h"
#include "sheets/fichas_produccion.h"
#include "wine_cellar/vinos.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <map>
#include <memory>

namespace {

using bench::Censo;
using bench::FormaQt;
using bench::Lectura;

// The copy is created on the first call and kept until the program ends, so each caller shares one
// database path. Other functions reach the path only through here, which fixes the order: first
// the copy, then whatever opens it.
bench::CopiaMuestra& entorno() {
    static bench::CopiaMuestra e("forma.mdb");
    return e;
}

// Asking entorno() for the path makes sure that the copy exists before the connection opens, even
// when this is the first thing a benchmark does.
struct Conexion : bench::ConexionCruda {
    Conexion() : bench::ConexionCruda(entorno().ruta, true) {}
};

// The keys a query returns, in its order.
QList<qint64> claves(const char* sql) {
    // The connection lives only for this query. The statement is declared after it and so is
    // destroyed before it; keep that order, since a statement must be finalized before its
    // connection closes.
    Conexion c;
    crudo::Sentencia s(c.h(), sql);
    QList<qint64> k;
    while (s.paso()) k << s.entero(0);
    return k;
}

// The census of window V: opened as its benchmark opens it (shown at `tamano`, first load),
// then four steps (`paso`) to tell the widgets a step writes. The window is closed afterwards.
template <class V>
Censo censoDe(const char* nombre, QSize tamano, const std::function<void(V&)>& paso) {
    // Called only for its effect: the database copy must exist before the window's constructor
    // runs.
    entorno();
    auto v = std::make_unique<V>();
    // The unique_ptr owns the window. With this attribute set, closing it would make Qt delete the
    // object as well, and the reset below would delete it a second time.
    v->setAttribute(Qt::WA_DeleteOnClose, false);
    // A default QSize() is invalid (-1 by -1), so windows registered with it keep the size they
    // give themselves.
    if (tamano.isValid()) v->resize(tamano);
    v->show();
    // The load is called directly instead of waiting for a timer event, so the records are in
    // place before the first census is taken.
    v->Timer1_Timer();
    QApplication::processEvents();
    Censo c = bench::censar(v.get());
    for (int i = 0; i < 4; ++i) {
        paso(*v);
        QApplication::processEvents();
        const Censo despues = bench::censar(v.get());
        bench::marcarCambios(c, despues);
        // Each new value replaces the old one, so the next step is compared with the step just
        // before it and not with the first load. Widgets are paired by position, and the double
        // bound covers a step that changes how many there are.
        for (size_t k = 0; k < c.piezas.size() && k < despues.piezas.size(); ++k) c.piezas[k].valor = despues.piezas[k].valor;
    }
    // Only the presence of the variable counts, so even an empty value or 0 prints the census.
    if (qEnvironmentVariableIsSet("RESTAURANTE_CENSO")) bench::listarCenso(nombre, c);
    // The window is destroyed here, and the event pass after it handles what the destruction
    // queued, so that it does not spill into a later measurement.
    v.reset();
    QApplication::processEvents();
    return c;
}

// The bare form of a window, built once from its census and shown; kept until the end.
FormaQt& forma(const char* nombre, const std::function<Censo()>& censo) {
    // Keyed by name: the second request for a name returns the existing form and never calls its
    // census function. The forms sit behind unique_ptr, so the references that callers store stay
    // valid while other forms are added, until the map is cleared.
    static std::map<std::string, std::unique_ptr<FormaQt>> formas;
    static bool registrado = false;
    if (!registrado) {
        registrado = true;
        // Widgets must not outlive the QApplication, and a static map would only be destroyed
        // after main returns. The hook empties it instead; the flag registers the hook once,
        // however many forms are built.
        bench::alTerminar([] { formas.clear(); });
    }
    auto& f = formas[nombre];
    if (!f) {
        // Looking up a new name inserts an empty pointer, which is what leads here. Showing the
        // form and running the events now keeps its first layout and paint out of the timed loops.
        f = std::make_unique<FormaQt>(censo());
        f->show();
        QApplication::processEvents();
    }
    return *f;
}

// The index, among the grids of a census, of the one named `nombre` (its object name), or
// of the `n`-th visible grid when no grid has that name.
int rejilla(const Censo& c, const QString& nombre, int n = 0) {
    // Here i counts all grids, hidden ones included, because it is the index poner uses; visibles
    // counts only those on show. With a hidden grid followed by two visible ones and n = 1, the
    // fallback is index 2. The result is -1 when neither the name nor the position exists.
    int i = 0, visibles = 0, porOrden = -1;
    for (const bench::Pieza& p : c.piezas) {
        if (p.clase != bench::Clase::Rejilla) continue;
        // A name match returns at once, even after a positional candidate has been noted, so the
        // name wins over the order.
        if (p.nombre == nombre && !nombre.isEmpty()) return i;
        if (p.visible && visibles++ == n && porOrden < 0) porOrden = i;
        ++i;
    }
    return porOrden;
}

// Stores the rows of one grid by its census index. A negative index, meaning the grid was not
// found, drops the rows. Otherwise the list grows as needed: placing index 2 in an empty reading
// creates three entries and leaves 0 and 1 without rows.
void poner(Lectura& l, int rejilla, QList<QStringList> filas) {
    if (rejilla < 0) return;
    if (l.rejillas.size() <= size_t(rejilla)) l.rejillas.resize(size_t(rejilla) + 1);
    l.rejillas[size_t(rejilla)] = std::move(filas);
}

// The position comes in counted from zero and is shown counted from one: position 4 of 10 reads "5
// / 10".
QString titulo(const char* ventana, int posicion, int total) {
    return QString("%1  %2 / %3").arg(QLatin1String(ventana)).arg(posicion + 1).arg(total);
}

// ---- Products --------------------------------------------------------------------------------

const char* const kProductosPorNumero =
    "SELECT IDPRODUCTO FROM PRODUCTOS WHERE PRODUCTO <> '' COLLATE BINARY AND NUMPRODUCTO <> 0 "
    "ORDER BY NUMPRODUCTO, IDPRODUCTO";

// Members are initialised in the order they are declared, and the grid index and the form both
// read censo, so censo must stay above them. The leading :: reaches the free function that the
// member of the same name hides.
struct Productos {
    QList<qint64> claves = ::claves(kProductosPorNumero);
    Censo censo = censoDe<productos::Productos>("productos", QSize(1100, 760),
                                                [](productos::Productos& w) { w.Ir_registro_siguiente(); });
    // An empty name never matches, so this is the first visible grid of the window.
    int proveedores = rejilla(censo, QString());
    FormaQt& f = forma("productos", [this] { return censo; });
};
// The first call opens the real window, takes its census and builds the form, which is slow. The
// benchmarks therefore call it before their loop starts.
Productos& prod() {
    static Productos p;
    return p;
}

// The product's row and its family's name as the fields, its supplier prices in the grid
// (the statements of productos/ventana/.../crudo).
void leerProducto(sqlite3* h, sqlite3_stmt* fila, Lectura& l) {
    // The caller has already stepped the statement onto its row. Column 0 must be the product key,
    // as the supplier query below is bound to it.
    l.campos = bench::filaTextos(fila);
    // NUMPRODUCTO is looked up by column name, ignoring case, because the row comes from SELECT *
    // and its place there is not fixed by this code. It stays 0 if no column has that name.
    std::int64_t id = sqlite3_column_int64(fila, 0), numero = 0;
    for (int c = 0; c < sqlite3_column_count(fila); ++c)
        if (sqlite3_stricmp(sqlite3_column_name(fila, c), "NUMPRODUCTO") == 0) numero = sqlite3_column_int64(fila, c);
    crudo::Sentencia f(h, "SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA = ? ORDER BY rowid LIMIT 1");
    // Integer division drops the last three digits, which gives the number the family is stored
    // under: 12345 / 1000 is 12, times 1000 is 12000.
    f.entero(1, numero / 1000 * 1000);
    if (f.paso()) l.campos << bench::filaTextos(f);
    // The quoted names with a dot are single column names of informe_prodpro, not a table and a
    // column, so the quotes cannot be removed.
    crudo::Sentencia s(h, "SELECT \"Prodpro.IDPROVEEDOR\", PROVEEDOR, Personadecontacto, TELEFONO, costo "
                          "FROM informe_prodpro WHERE \"Productos.IDPRODUCTO\" = ? ORDER BY PROVEEDOR ASC");
    s.entero(1, id);
    poner(l, prod().proveedores, bench::filasTextos(s));
}

// Runs one product query and fills the form with its row. Zero for a or b means that the statement
// has no such parameter, so nothing is bound to it. If no row comes back, the form keeps what it
// showed before.
void mostrarProducto(sqlite3* h, const std::string& sql, std::int64_t a, std::int64_t b, int posicion) {
    crudo::Sentencia s(h, sql.c_str());
    if (a) s.entero(1, a);
    if (b) s.entero(2, b);
    if (!s.paso()) return;
    Lectura l;
    l.titulo = titulo("Productos", posicion, int(prod().claves.size()));
    leerProducto(h, s.s(), l);
    prod().f.llenar(l);
}

const std::string kProducto = "SELECT * FROM PRODUCTOS WHERE IDPRODUCTO = ?1";
// Builds the query for the neighbour of the product with number ?1 and key ?2. The key breaks ties
// between equal numbers: after (1200, 7) comes (1200, 9), and only then (1300, 2). Going back,
// both comparisons and both sort directions are reversed, so that LIMIT 1 still picks the nearest
// row.
std::string vecinoProducto(bool siguiente) {
    return std::string("SELECT * FROM PRODUCTOS WHERE PRODUCTO <> '' COLLATE BINARY AND NUMPRODUCTO <> 0") +
           (siguiente ? " AND (NUMPRODUCTO > ?1 OR (NUMPRODUCTO = ?1 AND IDPRODUCTO > ?2)) ORDER BY NUMPRODUCTO, IDPRODUCTO"
                      : " AND (NUMPRODUCTO < ?1 OR (NUMPRODUCTO = ?1 AND IDPRODUCTO < ?2)) ORDER BY NUMPRODUCTO DESC, "
                        "IDPRODUCTO DESC") +
           " LIMIT 1";
}

// The row shown is found by the neighbour query, not by the list. The list supplies the key to
// start from and the position for the title, so its order has to match the ORDER BY of that query.
void pasoProducto(benchmark::State& st, bool siguiente) {
    Productos& p = prod();
    Conexion c;
    const std::string sql = vecinoProducto(siguiente);
    int i = int(p.claves.size()) / 2;
    for (auto _ : st) {
        // The list holds only keys, so the number that the neighbour query also needs is read on
        // each step, inside the measured time.
        crudo::Sentencia n(c.h(), "SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?");
        n.entero(1, p.claves[i]);
        const std::int64_t numero = n.paso() ? n.entero(0) : 0;
        const std::int64_t actual = p.claves[i];
        // Advanced before the row is shown, so the title carries the position of the new record
        // and not of the one being left.
        i += siguiente ? 1 : -1;
        mostrarProducto(c.h(), sql, numero, actual, i);
        // At either end the walk jumps back to the middle, so that the next step has a neighbour
        // to find. With five products going forward, the index runs 2, 3, 4 and then 2 again.
        if (i == 0 || i == p.claves.size() - 1) i = int(p.claves.size()) / 2;
    }
}
void BM_Productos_siguiente(benchmark::State& st) { pasoProducto(st, true); }
BENCHMARK(BM_Productos_siguiente)->Name("productos/ventana/siguiente/qt_forma");
void BM_Productos_anterior(benchmark::State& st) { pasoProducto(st, false); }
BENCHMARK(BM_Productos_anterior)->Name("productos/ventana/anterior/qt_forma");

// The last product comes from sorting in reverse and taking one row. The statement has no
// parameters, hence the two zeros, and the title position is simply the last index.
void BM_Productos_ultimo(benchmark::State& st) {
    Productos& p = prod();
    Conexion c;
    const std::string sql = "SELECT * FROM PRODUCTOS WHERE PRODUCTO <> '' COLLATE BINARY AND NUMPRODUCTO <> 0 "
                            "ORDER BY NUMPRODUCTO DESC, IDPRODUCTO DESC LIMIT 1";
    for (auto _ : st) mostrarProducto(c.h(), sql, 0, 0, int(p.claves.size()) - 1);
}
BENCHMARK(BM_Productos_ultimo)->Name("productos/ventana/ultimo/qt_forma");

void BM_Productos_localizar_id(benchmark::State& st) {
    Productos& p = prod();
    Conexion c;
    int i = 0;
    for (auto _ : st) {
        // The long stride spreads the lookups over the table instead of reading neighbours in
        // turn. With 5000 products the index goes 2919, 838 and so on. As 7919 is prime, it
        // reaches every product unless the count is a multiple of it.
        i = (i + 7919) % int(p.claves.size());
        mostrarProducto(c.h(), kProducto, p.claves[i], 0, i);
    }
}
BENCHMARK(BM_Productos_localizar_id)->Name("productos/ventana/localizar_id/qt_forma");

// ---- Production sheets, base recipes, banquet sheets ------------------------------------------

// A sheet window's rows: the sheet, its classification's name, its lines with their products,
// its steps and (where the /crudo reading has them) its materials.
struct TablasFicha {
    // This and clasificacion are table names that mostrar joins into its own SQL. The other three
    // are complete statements, each with a single parameter for the sheet key.
    const char* fichas;
    const char* clasificacion;
    const char* lineas;
    const char* elaboraciones;
    const char* materiales;  // null: not read
};

// The condition on NUMPRODUCTO belongs to the join and not to the WHERE: a line whose product is
// missing or numbered 0 stays in the grid with empty product columns, where a WHERE would remove
// it.
const TablasFicha kProduccion{
    "FICHASPRODUCCION", "CLASIFICACION",
    "SELECT l.Id_fichasproducto, l.IDPRODUCTO, l.Cantidad, l.Para, l.Observacionesdecompra, l.orden, p.PRODUCTO, "
    "p.UNIDADES, p.preciomediodecompra FROM FICHASPRODUCTO AS l LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = "
    "l.IDPRODUCTO AND p.NUMPRODUCTO <> 0 WHERE l.idficha = ? ORDER BY l.orden, l.Id_fichasproducto",
    "SELECT * FROM FICHASPROELABORACIONES WHERE idficha = ? ORDER BY orden, IdElaboracion", nullptr};
// Base recipes share the sheet, line and step tables with production sheets; the RB value in the
// query for the keys tells them apart. It copies pointers from kProduccion, which must therefore
// be defined above.
const TablasFicha kRecetas{
    "FICHASPRODUCCION", "CLASIFICACION_RB", kProduccion.lineas, kProduccion.elaboraciones,
    "SELECT * FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 0"};
// Banquet sheets have tables of their own, but their materials share one table with the base
// recipes, and Banquete = 1 picks their rows.
const TablasFicha kBanquetes{
    "FICHASDEPRODUCCION", "clasifichasdeproduccion",
    "SELECT l.Id_fichasproducto, l.idproducto, l.cantidad, l.para, l.Observacionesdecompra, l.Orden, p.PRODUCTO, "
    "p.UNIDADES, p.preciomediodecompra FROM RELACIONALFICHASPRODUCTOS AS l LEFT JOIN PRODUCTOS AS p ON "
    "p.IDPRODUCTO = l.idproducto AND p.NUMPRODUCTO <> 0 WHERE l.IDFICHA = ? ORDER BY l.Orden, l.Id_fichasproducto",
    "SELECT * FROM fichaselaboraciones WHERE IDFICHA = ? ORDER BY Orden",
    "SELECT * FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 1"};

// One sheet window: its keys in list order, its census, its grid indices and its bare form. The
// declaration order matters, since the indices and the form are initialised from censo. The tables
// are held by reference and must outlive the object, as the constants above do.
struct VentanaFicha {
    const char* nombre;
    const TablasFicha& tablas;
    QList<qint64> claves;
    Censo censo;
    // Indices among the grids of the census, or -1 when the window has no such grid, in which case
    // poner ignores its rows.
    int lineas, elaboraciones, materiales;
    FormaQt& f;
    VentanaFicha(const char* n, const TablasFicha& t, const char* sqlClaves, Censo c, const char* rLineas,
                 const char* rElaboraciones, const char* rMateriales)
        : nombre(n), tablas(t), claves(::claves(sqlClaves)), censo(std::move(c)),
          lineas(rejilla(censo, rLineas, 0)), elaboraciones(rejilla(censo, rElaboraciones, 1)),
          materiales(rejilla(censo, rMateriales, 2)), f(forma(n, [this] { return censo; })) {}

    // The sheet `id`, its row already stepped on in `fila` (or read here when null).
    void mostrar(sqlite3* h, std::int64_t id, int posicion, crudo::Sentencia* fila = nullptr) {
        Lectura l;
        l.titulo = titulo(nombre, posicion, int(claves.size()));
        // A caller that found the sheet by a query of its own passes that statement, still on its
        // row, and the sheet is not read twice.
        if (fila) {
            l.campos = bench::filaTextos(*fila);
        } else {
            // A table name cannot be a bound parameter in SQLite, so it is joined into the text;
            // only the key is bound.
            crudo::Sentencia r(h, (std::string("SELECT * FROM ") + tablas.fichas + " WHERE IDFICHA = ?").c_str());
            r.entero(1, id);
            if (r.paso()) l.campos = bench::filaTextos(r);
        }
        // The inner query fetches the classification number from the sheet itself, so this works
        // the same whether the row was passed in or read here. Without a match, no field is added.
        crudo::Sentencia cl(h, (std::string("SELECT CLASIFICACION FROM ") + tablas.clasificacion +
                                " WHERE NUMCLASI = (SELECT idclasi_ficha FROM " + tablas.fichas + " WHERE IDFICHA = ?)")
                                   .c_str());
        cl.entero(1, id);
        if (cl.paso()) l.campos << bench::filaTextos(cl);
        crudo::Sentencia li(h, tablas.lineas);
        li.entero(1, id);
        poner(l, lineas, bench::filasTextos(li));
        crudo::Sentencia e(h, tablas.elaboraciones);
        e.entero(1, id);
        poner(l, elaboraciones, bench::filasTextos(e));
        if (tablas.materiales) {
            crudo::Sentencia m(h, tablas.materiales);
            m.entero(1, id);
            poner(l, materiales, bench::filasTextos(m));
        }
        // The form is filled once, after all the readings, so every grid and field of the sheet
        // arrives in the same call.
        f.llenar(l);
    }
};

template <class V>
void siguienteFicha(V& w) {
    // A template, so that one function serves the three sheet windows as the census step. It does
    // not return to the first record, unlike siguienteCircular.
    w.Ir_registro_siguiente();
}

// Built on the first call, census included, so it has to be called before the timed loop. The key
// query uses clave_nombre, which is not an SQLite built-in: the connection must have it registered
// before the query is prepared.
VentanaFicha& fichasProduccion() {
    static VentanaFicha v("Fichas de producción", kProduccion,
                          "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                          "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA",
                          censoDe<fichas::Fichas_de_Produccion>("fichas", QSize(1160, 760),
                                                                siguienteFicha<fichas::Fichas_de_Produccion>),
                          "Productos", "Elaboraciones", "Materiales_Pase_Cuchillos");
    return v;
}

// The next sheet by the keyset of (classification, name, key), as fichas/ventana/siguiente/crudo.
void BM_Fichas_siguiente(benchmark::State& st) {
    VentanaFicha& v = fichasProduccion();
    Conexion c;
    int i = int(v.claves.size()) / 2;
    for (auto _ : st) {
        const std::int64_t id = v.claves[i];
        crudo::Sentencia k(c.h(), "SELECT idclasi_ficha, NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?");
        k.entero(1, id);
        k.paso();
        const std::int64_t clasi = k.entero(0);
        // Copied into a string because SQLite owns the text and frees it when the statement moves
        // on or ends. The key list leaves out NULL names as well as empty ones, since NULL <> ''
        // is not true, so there is text to copy.
        const std::string nombre = reinterpret_cast<const char*>(sqlite3_column_text(k.s(), 1));
        // Three levels of order: a higher classification, or the same one with a later name, or
        // the same name with a higher key. After (2, Arroz, 10) come (2, Arroz, 14), then (2,
        // Bacalao, 3), then classification 3.
        crudo::Sentencia s(c.h(), "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 AND "
                                  "(idclasi_ficha > ?1 OR (idclasi_ficha = ?1 AND (NOMBREFICHA > ?2 OR "
                                  "(NOMBREFICHA = ?2 AND IDFICHA > ?3)))) ORDER BY idclasi_ficha, NOMBREFICHA, IDFICHA "
                                  "LIMIT 1");
        s.entero(1, clasi).texto(2, nombre).entero(3, id);
        if (!s.paso()) break;
        ++i;
        // The statement is handed over on its row, so mostrar only has to read the classification,
        // the lines and the steps. Column 0 of the sheet table is taken as its key.
        v.mostrar(c.h(), s.entero(0), i, &s);
        if (i == v.claves.size() - 1) i = int(v.claves.size()) / 2;
    }
}
BENCHMARK(BM_Fichas_siguiente)->Name("fichas/ventana/siguiente/qt_forma");

// Walks the list by index and lets mostrar read each sheet by its key. The remainder brings it
// back to the start after the last one, and it needs a list that is not empty. The first sheet
// shown is the one at index 1.
void pasoPorClaves(benchmark::State& st, VentanaFicha& v) {
    Conexion c;
    int i = 0;
    for (auto _ : st) {
        i = (i + 1) % int(v.claves.size());
        v.mostrar(c.h(), v.claves[i], i);
    }
}

void BM_Recetas_siguiente(benchmark::State& st) {
    // Static because the benchmark library may call this function several times while it looks for
    // a suitable number of iterations; the window is opened and counted only in the first call.
    static VentanaFicha v("Recetas base", kRecetas,
                          "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 1 "
                          "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA",
                          censoDe<recetas::Recetas_Base>("recetas_base", QSize(1160, 760),
                                                         siguienteFicha<recetas::Recetas_Base>),
                          "Productos", "Elaboraciones", "Materiales_Pase_Cuchillos");
    pasoPorClaves(st, v);
}
BENCHMARK(BM_Recetas_siguiente)->Name("recetas_base/ventana/siguiente/qt_forma");

void BM_Banquetes_siguiente(benchmark::State& st) {
    using banquetes::Fichas_de_Produccion_banquetes;
    // The grids have the same names as in the other two sheet windows, while the keys and rows
    // come from the banquet tables through kBanquetes.
    static VentanaFicha v("Fichas de banquetes", kBanquetes,
                          "SELECT IDFICHA FROM FICHASDEPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                          "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA",
                          censoDe<Fichas_de_Produccion_banquetes>("banquetes", QSize(1160, 760),
                                                                  siguienteFicha<Fichas_de_Produccion_banquetes>),
                          "Productos", "Elaboraciones", "Materiales_Pase_Cuchillos");
    pasoPorClaves(st, v);
}
BENCHMARK(BM_Banquetes_siguiente)->Name("banquetes/ventana/siguiente/qt_forma");

// ---- Menus, cartas, portion controls, wines, clients: keys in the list order ------------------

// A dish of a menu or carta with its sheet's name, portions, price and the cost of its lines.
QStringList platoCosteado(sqlite3* h, const crudo::Sentencia& plato, int colFicha) {
    // Starts from the dish's own columns, then appends those of its sheet and finally the cost.
    // colFicha is the column of the dish query that holds the sheet key.
    QStringList fila = bench::filaTextos(plato);
    const std::int64_t ficha = plato.entero(colFicha);
    crudo::Sentencia f(h, "SELECT NOMBREFICHA, NUMRACIONES, PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA = ?");
    f.entero(1, ficha);
    // Stays at 1 when the sheet is not found, so the division below leaves the cost as it is.
    double raciones = 1;
    if (f.paso()) {
        fila << bench::filaTextos(f);
        raciones = sqlite3_column_double(f.s(), 1);
    }
    crudo::Sentencia l(h, "SELECT l.Cantidad, p.preciomediodecompra FROM FICHASPRODUCTO AS l LEFT JOIN PRODUCTOS AS p "
                          "ON p.IDPRODUCTO = l.IDPRODUCTO AND p.NUMPRODUCTO <> 0 WHERE l.idficha = ?");
    l.entero(1, ficha);
    double coste = 0;
    while (l.paso()) coste += sqlite3_column_double(l.s(), 0) * sqlite3_column_double(l.s(), 1);
    // Cost per portion, from quantity times average price. Lines of 2 at 3.00 and 1 at 4.00 add up
    // to 10, and with 4 portions give "2.50". With zero portions the whole cost is shown, which
    // avoids dividing by zero. A line without a product adds nothing, as SQLite reads NULL as 0.
    fila << QString::number(raciones > 0 ? coste / raciones : coste, 'f', 2);
    return fila;
}

template <class V>
void siguienteCircular(V& w) {
    w.Ir_registro_siguiente();
    // A caption ending in "12 / 12" in a window of 12 records means the last one was reached.
    // Going back to the first at once leaves the next step somewhere to go, so the census can see
    // which widgets change.
    if (w.Caption().endsWith(QString("%1 / %1").arg(w.Num_registros()))) w.Ir_primer_registro();
}

struct Simple {
    Censo censo;
    FormaQt& f;
    // The census is moved into the member first and the form is built from it afterwards. The
    // lambda can capture this because forma calls it, if at all, before the constructor ends.
    Simple(const char* n, Censo c) : censo(std::move(c)), f(forma(n, [this] { return censo; })) {}
    int rejilla(const QString& nombre, int n) const { return ::rejilla(censo, nombre, n); }
};

void BM_Menus_siguiente(benchmark::State& st) {
    static Simple v("menus", censoDe<menus::Menus>("menus", QSize(), siguienteCircular<menus::Menus>));
    // Looked up once, outside the loop. The number is the visible position used if no grid has
    // that name: the first for the dishes, the third for the wines.
    static const int platos = v.rejilla("Fichas", 0), vinos = v.rejilla("Bodega", 2);
    Conexion c;
    std::int64_t actual = 0;
    for (auto _ : st) {
        int pos = 0, total = 0;
        // The key returned here is the starting point of the next pass, and the call also gives
        // the position and total for the title, all within the measured time.
        actual = crudo::siguienteClave(c.h(), "SELECT IdMenu FROM Menus ORDER BY Fecha DESC, IdMenu", actual, pos, total);
        Lectura l;
        l.titulo = titulo("Menús", pos, total);
        crudo::Sentencia r(c.h(), "SELECT * FROM Menus WHERE IdMenu = ?");
        r.entero(1, actual);
        r.paso();
        l.campos = bench::filaTextos(r);
        crudo::Sentencia cl(c.h(), "SELECT nombre, apellido1, apellido2 FROM CLIENTES WHERE IdClientes = ?");
        // Column 5 of SELECT * is used as the client's key, so this depends on the column order of
        // Menus. The statement r must still be on its row here.
        cl.entero(1, r.entero(5));
        if (cl.paso()) l.campos << bench::filaTextos(cl);
        // Each dish read here runs two more queries in platoCosteado, one for its sheet and one
        // for the sheet's lines. The 1 passed to it is the position of idficha in this column
        // list.
        crudo::Sentencia p(c.h(), "SELECT idmenuficha, idficha, clasif, factorescandallo FROM menus_fichas "
                                  "WHERE idmenu = ? ORDER BY orden, idmenuficha");
        p.entero(1, actual);
        QList<QStringList> filas;
        while (p.paso()) filas << platoCosteado(c.h(), p, 1);
        poner(l, platos, std::move(filas));
        crudo::Sentencia w(c.h(), "SELECT s.IDVINO, s.COEFICIENTE, v.nombre, v.volbotellas, v.preciocosto FROM "
                                  "vino_ficha_SOLV AS s LEFT JOIN Vinos AS v ON v.Idvino = s.IDVINO "
                                  "WHERE s.idmenu = ? ORDER BY s.ORDEN");
        w.entero(1, actual);
        poner(l, vinos, bench::filasTextos(w));
        v.f.llenar(l);
    }
}
BENCHMARK(BM_Menus_siguiente)->Name("menus/siguiente/qt_forma")->Unit(benchmark::kMillisecond);

void BM_Cartas_mostrar(benchmark::State& st) {
    // Picks the carta whose number of dishes is closest to 30, and the lowest key if two are
    // equally close. With cartas of 28, 31 and 35 dishes the distances are 2, 1 and 5, so the one
    // with 31 is chosen. The result is 0 if no carta has dishes.
    static const std::int64_t id = [] {
        Conexion c;
        crudo::Sentencia s(c.h(), "SELECT IdMenu FROM Carta_fichas GROUP BY IdMenu ORDER BY abs(count(*) - 30), IdMenu "
                                  "LIMIT 1");
        return s.paso() ? s.entero(0) : std::int64_t(0);
    }();
    static Simple v("cartas", censoDe<cartas::Cartas>("cartas", QSize(), siguienteCircular<cartas::Cartas>));
    static const int platos = v.rejilla("Fichas", 0);
    Conexion c;
    for (auto _ : st) {
        int pos = 0, total = 0;
        crudo::Sentencia k(c.h(), "SELECT IdMenu FROM Carta ORDER BY clave_nombre(nombre) COLLATE NOCASE ASC, IdMenu");
        while (k.paso()) {
            // total still counts only the cartas before this one, so it is the position from zero:
            // for the third carta it is 2, and the title shows 3. The loop goes on to the end
            // because the title also needs the full count.
            if (k.entero(0) == id) pos = total;
            ++total;
        }
        Lectura l;
        l.titulo = titulo("Cartas", pos, total);
        crudo::Sentencia r(c.h(), "SELECT * FROM Carta WHERE IdMenu = ?");
        r.entero(1, id);
        if (r.paso()) l.campos = bench::filaTextos(r);
        crudo::Sentencia p(c.h(), "SELECT IdMenuficha, idficha, clasif, factorescandallo, Porcen FROM Carta_fichas "
                                  "WHERE IdMenu = ? ORDER BY orden, IdMenuficha");
        p.entero(1, id);
        QList<QStringList> filas;
        while (p.paso()) filas << platoCosteado(c.h(), p, 1);
        poner(l, platos, std::move(filas));
        v.f.llenar(l);
    }
}
BENCHMARK(BM_Cartas_mostrar)->Name("cartas/mostrar_30_platos/qt_forma")->Unit(benchmark::kMillisecond);

void BM_Raciones_siguiente(benchmark::State& st) {
    using control::Control_raciones;
    static Simple v("raciones", censoDe<Control_raciones>("raciones", QSize(), siguienteCircular<Control_raciones>));
    static const int platos = v.rejilla("Fichas", 0);
    Conexion c;
    std::int64_t actual = 0;
    for (auto _ : st) {
        int pos = 0, total = 0;
        actual = crudo::siguienteClave(c.h(), "SELECT Id FROM Control_raciones ORDER BY Fecha DESC, Id_Carta, Num_comensales, Id",
                                actual, pos, total);
        Lectura l;
        l.titulo = titulo("Control de raciones", pos, total);
        crudo::Sentencia r(c.h(), "SELECT Id_Carta, Fecha FROM Control_raciones WHERE Id = ?");
        r.entero(1, actual);
        r.paso();
        const std::int64_t carta = r.entero(0);
        l.campos = bench::filaTextos(r);
        crudo::Sentencia n(c.h(), "SELECT nombre FROM Carta WHERE IdMenu = ?");
        n.entero(1, carta);
        if (n.paso()) l.campos << bench::filaTextos(n);
        // The dishes, each with its sheet's name, its stored portions and its running totals.
        crudo::Sentencia g(c.h(), "SELECT Id_ficha, Para, Raciones_S1, Raciones_S2 FROM Control_raciones_fichas "
                                  "WHERE Id_control_raciones = ?");
        g.entero(1, actual);
        // A sheet can have several rows, one for each value of Para. They are appended to the same
        // list, so all of them end up side by side in the one grid row of that dish.
        QHash<qint64, QStringList> guardadas;
        while (g.paso()) guardadas[g.entero(0)] << bench::filaTextos(g);
        // Adds up the other controls of the same carta, up to and including the date of this one.
        // The current control is left out, as its own portions are already in guardadas.
        crudo::Sentencia t(c.h(), "SELECT f.Id_ficha, f.Para, SUM(f.Raciones_S1), SUM(f.Raciones_S2) FROM "
                                  "Control_raciones_fichas AS f JOIN Control_raciones AS c ON c.Id = f.Id_control_raciones "
                                  "WHERE c.Id <> ? AND c.Id_Carta = ? AND c.Fecha <= (SELECT Fecha FROM Control_raciones "
                                  "WHERE Id = ?) GROUP BY f.Id_ficha, f.Para");
        // The control's key is bound twice: first to exclude it from the sums and then to find its
        // date.
        t.entero(1, actual).entero(2, carta).entero(3, actual);
        QHash<qint64, QStringList> totales;
        while (t.paso()) totales[t.entero(0)] << bench::filaTextos(t);
        crudo::Sentencia p(c.h(), "SELECT idficha, clasif FROM Carta_fichas WHERE IdMenu = ? ORDER BY orden, IdMenuficha");
        p.entero(1, carta);
        QList<QStringList> filas;
        while (p.paso()) {
            QStringList fila = bench::filaTextos(p);
            crudo::Sentencia f(c.h(), "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?");
            f.entero(1, p.entero(0));
            if (f.paso()) fila << bench::filaTextos(f);
            // Both hashes were filled before this loop, so a dish needs only lookups here and not
            // two more queries. value() gives an empty list for a dish without portions or totals,
            // and its row is simply shorter.
            fila << guardadas.value(p.entero(0)) << totales.value(p.entero(0));
            filas << fila;
        }
        poner(l, platos, std::move(filas));
        v.f.llenar(l);
    }
}
BENCHMARK(BM_Raciones_siguiente)->Name("raciones/siguiente/qt_forma")->Unit(benchmark::kMillisecond);

void BM_Vinos_siguiente(benchmark::State& st) {
    using vinoteca::vinos;
    static Simple v("vinos", censoDe<vinos>("vinos", QSize(), siguienteCircular<vinos>));
    // The fallback positions do not follow the order of the readings: if the names are missing,
    // the distributors go to the third visible grid and the stock movements to the second.
    static const int uvas = v.rejilla("Variedades", 0), distribuidores = v.rejilla("Tabla_Distribuidores", 2),
                     movimientos = v.rejilla("Tabla_Almacen", 1);
    Conexion c;
    std::int64_t actual = 0;
    for (auto _ : st) {
        int pos = 0, total = 0;
        actual = crudo::siguienteClave(c.h(), "SELECT Idvino FROM Vinos ORDER BY clave_nombre(nombre) COLLATE NOCASE, Idvino", actual, pos, total);
        Lectura l;
        l.titulo = titulo("Vinos", pos, total);
        crudo::Sentencia r(c.h(), "SELECT * FROM Vinos WHERE Idvino = ?");
        r.entero(1, actual);
        r.paso();
        l.campos = bench::filaTextos(r);
        crudo::Sentencia b(c.h(), "SELECT nombrebodega FROM Bodega WHERE IdBodega = ?");
        // The key of the bodega is taken from column 12 of SELECT *, so it depends on the column
        // order of Vinos.
        b.entero(1, r.entero(12));
        if (b.paso()) l.campos << bench::filaTextos(b);
        crudo::Sentencia u(c.h(), "SELECT vv.iduva, u.variedad, vv.tantoporciento FROM Vinovariedad AS vv LEFT JOIN "
                                  "variedaduva AS u ON u.iduva = vv.iduva WHERE vv.idvino = ? ORDER BY vv.rowid");
        u.entero(1, actual);
        poner(l, uvas, bench::filasTextos(u));
        crudo::Sentencia d(c.h(), "SELECT \"provvino.IDPROVEEDOR\", PROVEEDOR, Personadecontacto, TELEFONO, costo FROM "
                                  "informe_provvino WHERE \"Vinos.IDVINO\" = ? ORDER BY clave_nombre(PROVEEDOR) COLLATE NOCASE");
        d.entero(1, actual);
        poner(l, distribuidores, bench::filasTextos(d));
        crudo::Sentencia a(c.h(), "SELECT Fecha, Cantidad, Motivo, Precio_costo, Precio_venta FROM Almacen_vinos WHERE "
                                  "ID_VINO = ? ORDER BY Fecha DESC, rowid");
        a.entero(1, actual);
        poner(l, movimientos, bench::filasTextos(a));
        v.f.llenar(l);
    }
}
BENCHMARK(BM_Vinos_siguiente)->Name("vinos/siguiente/qt_forma")->Unit(benchmark::kMillisecond);

void BM_Clientes_siguiente(benchmark::State& st) {
    using socios::Clientes;
    static Simple v("clientes", censoDe<Clientes>("clientes", QSize(), siguienteCircular<Clientes>));
    // The client's menus are listed in no grid of the window; its newest menu's dishes and its wines are.
    static const int menus = -1, platos = v.rejilla("Fichas", 0), vinos = v.rejilla("Vinos_cliente", 1);
    Conexion c;
    std::int64_t actual = 0;
    for (auto _ : st) {
        int pos = 0, total = 0;
        actual = crudo::siguienteClave(c.h(), "SELECT IdClientes FROM CLIENTES WHERE IdClientes <> 0 ORDER BY clave_nombre(nombre) COLLATE NOCASE", actual,
                                pos, total);
        Lectura l;
        l.titulo = titulo("Clientes", pos, total);
        crudo::Sentencia r(c.h(), "SELECT * FROM CLIENTES WHERE IdClientes = ?");
        r.entero(1, actual);
        if (r.paso()) l.campos = bench::filaTextos(r);
        crudo::Sentencia m(c.h(), "SELECT idmenu, nombre, Fecha FROM Menus WHERE idclientes = ? ORDER BY Fecha DESC");
        m.entero(1, actual);
        QList<QStringList> filas = bench::filasTextos(m);
        // The menus come newest first, so the first cell of the first row is the key of the newest
        // one, turned back from text into a number. It is 0 for a client without menus. It must be
        // read before the rows are moved away on the next line.
        const std::int64_t menu = filas.isEmpty() ? 0 : filas.first().value(0).toLongLong();
        // The index is -1, so poner discards these rows. They are still read and turned into text,
        // and that work counts in the measured time.
        poner(l, menus, std::move(filas));
        crudo::Sentencia p(c.h(), "SELECT mf.idmenuficha, mf.clasif, f.NOMBREFICHA FROM menus_fichas mf LEFT JOIN "
                                  "FICHASPRODUCCION f ON f.IDFICHA = mf.idficha WHERE mf.idmenu = ? ORDER BY mf.orden");
        p.entero(1, menu);
        poner(l, platos, bench::filasTextos(p));
        // DISTINCT lists a wine once even if it appears on several of the client's menus. All the
        // menus are covered here, while the dishes above come only from the newest.
        crudo::Sentencia w(c.h(), "SELECT DISTINCT s.idvino, w.nombre FROM vino_ficha_SOLV s LEFT JOIN Vinos w ON "
                                  "w.Idvino = s.idvino WHERE s.idmenu IN (SELECT idmenu FROM Menus WHERE idclientes = ?)");
        w.entero(1, actual);
        poner(l, vinos, bench::filasTextos(w));
        v.f.llenar(l);
    }
}
BENCHMARK(BM_Clientes_siguiente)->Name("socios/clientes/siguiente/qt_forma")->Unit(benchmark::kMillisecond);

}  // namespace
