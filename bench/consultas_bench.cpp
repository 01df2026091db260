// The query windows on the sample database, each beside the raw SQLite reading of the same rows
// (ending in /crudo) on a connection with the program's text rules, so that both sides return
// the same rows in the same order:
//  - every query of the six fixed-query windows that asks nothing (products, suppliers, wines,
//    clients, tasting menus, cartas), run as the window runs it (the statement, every row
//    formatted into the result model);
//  - the two condition windows (production sheets, base recipes) with only their base
//    condition, the sheets' raw-material cost included;
//  - the whole window step of "Todos los Productos" (the grid laid out and filled, the count),
//    beside its raw reading and beside a bare Qt form (/qt_forma) showing the same rows;
//  - the spreadsheet export of 20 000 result rows, beside the same cells written by the
//    spreadsheet library straight from UTF-8 strings.
// After its timed runs every benchmark checks that its rows (keys, in order) and computed
// totals are the raw reading's, and fails when they are not.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "queries/catalogo.h"
#include "queries/condiciones.h"
#include "queries/exportacion.h"
#include "queries/formulario_consulta.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

bench::CopiaMuestra& entorno() {
    static bench::CopiaMuestra e("consultas.mdb");
    return e;
}

// Column 0 (the key) of every row of a raw reading, as text, in order; every column read.
std::vector<std::string> clavesCrudas(sqlite3* h, const char* sql) {
    crudo::Sentencia s(h, sql);
    std::vector<std::string> claves;
    while (s.paso()) {
        s.leerFila();
        // A key stored as a real (the families' 22000.0) is the whole number the window shows.
        const double d = sqlite3_column_double(s.s(), 0);
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.s(), 0));
        if (sqlite3_column_type(s.s(), 0) == SQLITE_FLOAT && d == std::floor(d))
            claves.push_back(std::to_string(std::int64_t(d)));
        else
            claves.emplace_back(t ? t : "");
    }
    return claves;
}

// Fails the benchmark unless the result holds the raw reading's keys in the same order.
bool mismasFilas(benchmark::State& st, const consultas::ResultadoConsulta& r, const char* sql) {
    bench::ConexionCruda c(entorno().ruta);
    const std::vector<std::string> crudas = clavesCrudas(c.h(), sql);
    if (int(crudas.size()) != r.numFilas()) {
        st.SkipWithError(qPrintable(QString("la consulta da %1 filas y la lectura cruda %2")
                                        .arg(r.numFilas())
                                        .arg(crudas.size())));
        return false;
    }
    for (int f = 0; f < r.numFilas(); ++f)
        if (r.clave(f).toStdString() != crudas[size_t(f)]) {
            st.SkipWithError(qPrintable(QString("fila %1: clave %2 en la consulta, %3 en la lectura cruda")
                                            .arg(f)
                                            .arg(r.clave(f), QString::fromStdString(crudas[size_t(f)]))));
            return false;
        }
    return true;
}

// ---- The fixed-query windows -------------------------------------------------------------------

// A query of a fixed-query window that asks nothing, and the raw statement of its rows (the
// key first; joins where the window looks a name up row by row).
struct CasoFijo {
    const char* nombre;  // after "consultas/"
    const consultas::Catalogo& (*catalogo)();
    const char* consulta;  // as the window's list shows it
    const char* crudo;
};

#define PRODUCTOS_ "SELECT IDPRODUCTO, PRODUCTO, preciomediodecompra, UNIDADES FROM PRODUCTOS "
#define USADO_ "EXISTS (SELECT 1 FROM FICHASPRODUCTO f WHERE f.IDPRODUCTO = PRODUCTOS.IDPRODUCTO)"
#define PROVEEDORES_ "SELECT IDPROVEEDOR, PROVEEDOR, Personadecontacto, Telefono, TIPODEPRODUCTO FROM PROVEEDORES "
#define CON_PRODUCTOS_ "EXISTS (SELECT 1 FROM PRODPRO p WHERE p.IDPROVEEDOR = PROVEEDORES.IDPROVEEDOR)"
#define VINOS_ "SELECT Idvino, nombre, volbotellas, \"añada\", clasificacionvino FROM Vinos WHERE nombre <> '' "
#define VINO_USADO_ "EXISTS (SELECT 1 FROM vino_ficha_SOLV s WHERE s.IDVINO = Vinos.Idvino)"
#define PLATOS_SIN_(lineas)                                                                                        \
    "SELECT f.IDFICHA, f.NOMBREFICHA, c.CLASIFICACION FROM FICHASPRODUCCION AS f LEFT JOIN CLASIFICACION AS c "   \
    "ON c.NUMCLASI = f.idclasi_ficha WHERE f.NOMBREFICHA <> '' AND NOT EXISTS (SELECT 1 FROM " lineas            \
    " AS l WHERE l.idficha = f.IDFICHA) ORDER BY f.rowid"

const CasoFijo kCasosFijos[] = {
    {"todos_los_productos", consultas::catalogoProductos, "Todos los Productos",
     PRODUCTOS_ "WHERE NUMPRODUCTO <> 0 ORDER BY clave_nombre(PRODUCTO) COLLATE NOCASE"},
    {"productos_usados", consultas::catalogoProductos, "Productos usados en el Restaurante",
     PRODUCTOS_ "WHERE " USADO_ " AND NUMPRODUCTO <> 0 ORDER BY clave_nombre(PRODUCTO) COLLATE NOCASE"},
    {"productos_no_usados", consultas::catalogoProductos, "Productos NO usados en el Restaurante",
     PRODUCTOS_ "WHERE NOT " USADO_ " AND NUMPRODUCTO <> 0 ORDER BY clave_nombre(PRODUCTO) COLLATE NOCASE"},
    {"familias", consultas::catalogoProductos, "Familias", "SELECT NUMFAMILIA, FAMILIA FROM FAMILIA ORDER BY clave_nombre(FAMILIA) COLLATE NOCASE"},
    {"todos_los_proveedores", consultas::catalogoProveedores, "Todos los Proveedores",
     PROVEEDORES_ "ORDER BY clave_nombre(PROVEEDOR) COLLATE NOCASE"},
    {"proveedores_con_productos", consultas::catalogoProveedores, "Proveedores que tienen Productos",
     PROVEEDORES_ "WHERE " CON_PRODUCTOS_ " ORDER BY clave_nombre(PROVEEDOR) COLLATE NOCASE"},
    {"proveedores_sin_productos", consultas::catalogoProveedores, "Proveedores que NO tienen Productos",
     PROVEEDORES_ "WHERE NOT " CON_PRODUCTOS_ " ORDER BY clave_nombre(PROVEEDOR) COLLATE NOCASE"},
    {"todos_los_vinos", consultas::catalogoVinos, "Todos los Vinos", VINOS_ "ORDER BY clave_nombre(nombre) COLLATE NOCASE"},
    {"vinos_usados", consultas::catalogoVinos, "Vinos usados en los Menús", VINOS_ "AND " VINO_USADO_ " ORDER BY clave_nombre(nombre) COLLATE NOCASE"},
    {"vinos_no_usados", consultas::catalogoVinos, "Vinos NO usados en los Menús",
     VINOS_ "AND NOT " VINO_USADO_ " ORDER BY clave_nombre(nombre) COLLATE NOCASE"},
    {"todos_los_clientes", consultas::catalogoClientes, "Todos los Clientes",
     "SELECT IdClientes, nombre, apellido1, apellido2, telefono, ciudad FROM CLIENTES WHERE IdClientes <> 0 "
     "ORDER BY clave_nombre(apellido1) COLLATE NOCASE, clave_nombre(apellido2) COLLATE NOCASE, clave_nombre(nombre) COLLATE NOCASE"},
    {"todos_los_menus", consultas::catalogoMenus, "Todos los Menús de Degustación",
     "SELECT IdMenu, nombre, Fecha FROM Menus ORDER BY Fecha"},
    {"platos_sin_menu", consultas::catalogoMenus, "Platos no usados en la elaboración de menús",
     PLATOS_SIN_("menus_fichas")},
    {"todas_las_cartas", consultas::catalogoCartas, "Todas las Cartas",
     "SELECT IdMenu, nombre, Fecha FROM Carta ORDER BY Fecha"},
    {"platos_sin_carta", consultas::catalogoCartas, "Platos no usados en la elaboración de cartas",
     PLATOS_SIN_("Carta_fichas")},
};

consultas::Ejecucion ejecutar(const CasoFijo& c) {
    consultas::MemoriaVentana m;
    consultas::Ejecucion r;
    consultas::ejecutarConsulta(*c.catalogo().buscar(QString::fromUtf8(c.consulta)), m, r, entorno().ruta);
    return r;
}

void BM_Fijo(benchmark::State& st, const CasoFijo& c) {
    auto& e = entorno();
    if (!c.catalogo().buscar(QString::fromUtf8(c.consulta))) {
        st.SkipWithError("la ventana no tiene esa consulta");
        return;
    }
    int filas = 0;
    for (auto _ : st) {
        const consultas::Ejecucion r = ejecutar(c);
        filas = r.resultado.numFilas();
        benchmark::DoNotOptimize(r);
    }
    // The counter first, and only the one every benchmark of this program sets: the CSV report
    // stops the program when a run names a counter the first one did not.
    st.counters["filas"] = filas;
    if (e.preguntado(st)) return;
    mismasFilas(st, ejecutar(c).resultado, c.crudo);
}

// The raw reading of a case: its statement stepped through every row.
void BM_Crudo(benchmark::State& st, const char* sql) { bench::leerCrudoEnBucle(st, entorno().ruta, sql); }

// The window step as the user waits for it: the run, the grid of every row, the count.
void BM_Ventana_todos_los_productos(benchmark::State& st) {
    auto& e = entorno();
    static std::unique_ptr<consultas::Consulta_predefinida> w;
    if (!w) {
        w = std::make_unique<consultas::Consulta_predefinida>(consultas::catalogoProductos());
        w->Timer1_Timer();
        w->Consulta()->setCurrentText("Todos los Productos");
        bench::alTerminar([] { w.reset(); });
    }
    for (auto _ : st) w->Ejecutar();
    st.counters["filas"] = w->ejecucion().resultado.numFilas();
    if (e.preguntado(st)) return;
    mismasFilas(st, w->ejecucion().resultado, kCasosFijos[0].crudo);
}

// The floor of that step: the same rows shown as a plain Qt program would show them. The raw
// reading (the /crudo statement) into a list of texts, then a bare QTableWidget with the same
// four columns (the key hidden, kept beside the grid for the double click), the title row in
// bold and one item per shown cell, aligned as the window aligns it, and the count in a label.
// Nothing is shown, as in the window benchmark; the font and row settings are the window's.
struct FormaTabla {
    QWidget forma;
    QTableWidget* tabla = new QTableWidget(&forma);
    QLabel* cuenta = new QLabel(&forma);
    QStringList claves;
    FormaTabla() {
        tabla->horizontalHeader()->hide();
        tabla->verticalHeader()->hide();
        tabla->verticalHeader()->setDefaultSectionSize(18);
        tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
        tabla->setSelectionMode(QAbstractItemView::SingleSelection);
        tabla->setWordWrap(false);
        QFont f = tabla->font();
        f.setPointSizeF(7.5);
        tabla->setFont(f);
    }
    void llenar(sqlite3* h, const char* sql) {
        crudo::Sentencia s(h, sql);
        QList<QStringList> filas;
        while (s.paso()) {
            QStringList fila;
            for (int c = 0; c < 4; ++c) {
                const auto* t = static_cast<const QChar*>(sqlite3_column_text16(s.s(), c));
                fila << QString(t, sqlite3_column_bytes16(s.s(), c) / 2);
            }
            filas << std::move(fila);
        }
        static const char* const kTitulos[] = {"ID", "NOMBRE DEL PRODUCTO", "PRECIO", "UNIDAD"};
        static const Qt::Alignment kTitulo[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                                Qt::AlignHCenter | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignTop};
        static const Qt::Alignment kCelda[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                               Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter};
        static const int kAnchos[] = {0, plataforma::twipsAPixeles(consultas::anchoPorcentaje(5465, 65)),
                                      plataforma::twipsAPixeles(consultas::anchoPorcentaje(5465, 15)),
                                      plataforma::twipsAPixeles(consultas::anchoPorcentaje(5465, 20))};
        tabla->setUpdatesEnabled(false);
        tabla->clear();
        tabla->setColumnCount(4);
        tabla->setRowCount(int(filas.size()) + 1);
        QFont negrita = tabla->font();
        negrita.setBold(true);
        claves.clear();
        claves.reserve(filas.size());
        for (const QStringList& fila : filas) claves << fila[0];
        for (int c = 0; c < 4; ++c) {
            auto* t = new QTableWidgetItem(QString::fromUtf8(kTitulos[c]));
            t->setFont(negrita);
            t->setTextAlignment(kTitulo[c]);
            tabla->setItem(0, c, t);
            tabla->setColumnHidden(c, c == 0);
            if (c == 0) continue;
            tabla->setColumnWidth(c, kAnchos[c]);
            for (int f = 0; f < filas.size(); ++f) {
                auto* it = new QTableWidgetItem(filas[f][c]);
                it->setTextAlignment(kCelda[c]);
                tabla->setItem(f + 1, c, it);
            }
        }
        tabla->setUpdatesEnabled(true);
        cuenta->setText(QString("Nº Resultados: %1").arg(filas.size()));
    }
};

void BM_Ventana_todos_los_productos_qt(benchmark::State& st) {
    bench::ConexionCruda cx(entorno().ruta);
    static std::unique_ptr<FormaTabla> forma;
    if (!forma) {
        forma = std::make_unique<FormaTabla>();
        bench::alTerminar([] { forma.reset(); });
    }
    for (auto _ : st) forma->llenar(cx.h(), kCasosFijos[0].crudo);
    const int filas = forma->tabla->rowCount() - 1;
    st.counters["filas"] = filas;
    // The form holds the window's rows: the same keys, and the same names row by row.
    const consultas::ResultadoConsulta r = ejecutar(kCasosFijos[0]).resultado;
    if (!mismasFilas(st, r, kCasosFijos[0].crudo)) return;
    if (filas != r.numFilas() || forma->claves.size() != filas) {
        st.SkipWithError("la forma no tiene las filas de la ventana");
        return;
    }
    for (int f = 0; f < filas; ++f)
        if (forma->claves[f] != r.clave(f) || forma->tabla->item(f + 1, 1)->text() != r.celda(f, 1)) {
            st.SkipWithError(qPrintable(QString("fila %1: %2 en la forma, %3 en la ventana")
                                            .arg(f)
                                            .arg(forma->tabla->item(f + 1, 1)->text(), r.celda(f, 1))));
            return;
        }
}

// ---- The condition windows ---------------------------------------------------------------------

// A condition window with only its base condition, and the raw join of the same rows: key
// first; for the sheets the cost last, one correlated sum of quantity × average price per sheet.
struct CasoCondiciones {
    const char* nombre;
    const consultas::VarianteCondiciones& (*variante)();
    const char* crudo;
};

const CasoCondiciones kCasosCondiciones[] = {
    {"fichas_condiciones", consultas::varianteFichas,
     "SELECT f.IDFICHA, f.NOMBREFICHA, c.CLASIFICACION, f.ESTACION, f.TIPOPLATO, f.\"PUNTUACIÓNPLATO\", "
     "f.TEMPERATURA, f.PARTIDA, f.MISEPLACE, f.PRECIOVENTA, f.\"añodiseño\", "
     "(SELECT TOTAL(IFNULL(l.Cantidad, 0) * IFNULL(p.preciomediodecompra, 0)) FROM FICHASPRODUCTO AS l "
     " LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO AND p.NUMPRODUCTO <> 0 WHERE l.IDFICHA = f.IDFICHA) "
     "FROM FICHASPRODUCCION AS f LEFT JOIN CLASIFICACION AS c ON c.NUMCLASI = f.idclasi_ficha "
     "WHERE f.NOMBREFICHA <> '' AND IFNULL(f.RB, 0) = 0 ORDER BY clave_nombre(f.NOMBREFICHA) COLLATE NOCASE ASC"},
    {"recetas_condiciones", consultas::varianteRecetas,
     "SELECT f.IDFICHA, f.NOMBREFICHA, c.CLASIFICACION, f.PARTIDA, f.MISEPLACE, f.\"añodiseño\" "
     "FROM FICHASPRODUCCION AS f LEFT JOIN CLASIFICACION_RB AS c ON c.NUMCLASI = f.idclasi_ficha "
     "WHERE f.NOMBREFICHA <> '' AND IFNULL(f.RB, 0) = 1 ORDER BY clave_nombre(f.NOMBREFICHA) COLLATE NOCASE ASC"},
};

consultas::ResultadoConsulta condiciones(const CasoCondiciones& c) {
    plataforma::ConexionBD bd(entorno().ruta, true);
    const consultas::ListaCondiciones l(c.variante());
    return consultas::rellenarFichas(bd, l.variante(), {}, l.componer(false));
}

void BM_Condiciones(benchmark::State& st, const CasoCondiciones& c) {
    auto& e = entorno();
    int filas = 0;
    for (auto _ : st) {
        const consultas::ResultadoConsulta r = condiciones(c);
        filas = r.numFilas();
        benchmark::DoNotOptimize(r);
    }
    st.counters["filas"] = filas;
    if (e.preguntado(st)) return;
    const consultas::ResultadoConsulta r = condiciones(c);
    if (!mismasFilas(st, r, c.crudo) || !c.variante().conCoste) return;
    // Each sheet's cost as shown (thousandths) is the raw sum's.
    bench::ConexionCruda cx(e.ruta);
    crudo::Sentencia s(cx.h(), c.crudo);
    const int ultima = r.numColumnas() - 1;
    for (int f = 0; s.paso(); ++f) {
        const double crudo = sqlite3_column_double(s.s(), sqlite3_column_count(s.s()) - 1);
        const double nuestro = plataforma::LeerNumero(r.celda(f, ultima));
        if (std::abs(nuestro - crudo) > 0.0005 + 1e-6) {
            st.SkipWithError(qPrintable(QString("ficha %1: coste %2 en la consulta, %3 en la lectura cruda")
                                            .arg(r.clave(f), r.celda(f, ultima))
                                            .arg(crudo, 0, 'f', 6)));
            return;
        }
    }
}

// The sort buttons on "Todos los Productos", descending then ascending (one press each).
void BM_Ordenar(benchmark::State& st) {
    consultas::Ejecucion r = ejecutar(kCasosFijos[0]);
    bool asc = false;
    for (auto _ : st) {
        r.resultado.ordenar(asc);
        asc = !asc;
    }
    st.counters["filas"] = r.resultado.numFilas();
}
BENCHMARK(BM_Ordenar)->Name("consultas/ordenar_20000")->Unit(benchmark::kMillisecond);

// ---- The spreadsheet export --------------------------------------------------------------------

constexpr int kFilasExportadas = 20000;

// The first 20 000 rows of "Todos los Productos" as the window holds them.
const consultas::ResultadoConsulta& resultadoExportado() {
    static const consultas::ResultadoConsulta r = [] {
        const consultas::ResultadoConsulta todo = ejecutar(kCasosFijos[0]).resultado;
        consultas::ResultadoConsulta x;
        x.disponer(todo.columnas);
        for (int f = 0; f < todo.numFilas() && f < kFilasExportadas; ++f) {
            QStringList celdas;
            for (int c = 0; c < todo.numColumnas(); ++c) celdas << todo.celda(f, c);
            x.anadirFila(celdas);
        }
        return x;
    }();
    return r;
}

const QString kTituloExportado = "PRODUCTOS";

// "Exportar" of the query windows: the workbook of the held result written to a file.
void BM_Exportar(benchmark::State& st) {
    const consultas::ResultadoConsulta& r = resultadoExportado();
    const QString ruta = entorno().carpeta.filePath("exportado.xlsx");
    for (auto _ : st)
        if (!consultas::escribirLibro(ruta, r, consultas::HojaExportacion{kTituloExportado})) {
            st.SkipWithError("no se ha escrito el libro");
            return;
        }
    st.counters["filas"] = r.numFilas();
}
BENCHMARK(BM_Exportar)->Name("consultas/exportar_20000")->Unit(benchmark::kMillisecond);

// "Exportar" of 100 000 rows (the rows of "Todos los Productos" again as often as needed), as
// the user runs it, with its progress: the longest time between two reports of how far it is
// (`mayor_pausa_ms`; the window shows the bar moving) and how many reports it gave.
void BM_Exportar_con_avance(benchmark::State& st) {
    const consultas::ResultadoConsulta todo = ejecutar(kCasosFijos[0]).resultado;
    if (todo.numFilas() == 0) {
        st.SkipWithError("la consulta no da filas");
        return;
    }
    consultas::ResultadoConsulta r;
    r.disponer(todo.columnas);
    for (int f = 0; f < 100000; ++f) {
        QStringList celdas;
        for (int c = 0; c < todo.numColumnas(); ++c) celdas << todo.celda(f % todo.numFilas(), c);
        r.anadirFila(celdas);
    }
    const QString ruta = entorno().carpeta.filePath("exportado_100000.xlsx");
    double mayorPausa = 0;
    int avisos = 0;
    for (auto _ : st) {
        QFile::remove(ruta);
        QElapsedTimer reloj;
        reloj.start();
        qint64 ultimo = 0;
        const auto avance = [&](double) {
            const qint64 ahora = reloj.nsecsElapsed();
            mayorPausa = std::max(mayorPausa, double(ahora - ultimo) / 1e6);
            ultimo = ahora;
            ++avisos;
        };
        QString error;
        if (!consultas::guardarLibro(ruta, r, consultas::HojaExportacion{kTituloExportado}, &error, avance)) {
            st.SkipWithError(qPrintable("no se ha escrito el libro: " + error));
            return;
        }
        mayorPausa = std::max(mayorPausa, double(reloj.nsecsElapsed() - ultimo) / 1e6);
    }
    st.counters["filas"] = r.numFilas();
    // Every benchmark of the program reports the same counters (the CSV output takes its columns
    // from the first): the longest pause and the reports per export go in the label.
    st.SetLabel(QString("mayor_pausa_ms=%1 avisos=%2")
                    .arg(mayorPausa, 0, 'f', 1)
                    .arg(double(avisos) / double(std::max<benchmark::IterationCount>(st.iterations(), 1)), 0, 'f', 0)
                    .toStdString());
}
BENCHMARK(BM_Exportar_con_avance)->Name("consultas/exportar_100000/avance")->Unit(benchmark::kMillisecond);

// The same workbook (same cells, formats and column widths) written by the library alone from
// the texts already in UTF-8: title, headings, every shown cell as a string with one format.
struct LibroCrudo {
    std::string titulo;
    std::vector<std::string> cabeceras;
    std::vector<std::vector<std::string>> columnas;  // shown columns, each with its rows
    std::vector<double> anchos;
};

LibroCrudo libroCrudo() {
    const consultas::ResultadoConsulta& r = resultadoExportado();
    LibroCrudo l;
    l.titulo = kTituloExportado.toStdString();
    for (int c = 0; c < r.numColumnas(); ++c) {
        if (!r.visible(c)) continue;
        l.cabeceras.push_back(r.columnas[c].cabecera.toStdString());
        qsizetype ancho = r.columnas[c].cabecera.size();
        std::vector<std::string> celdas;
        for (int f = 0; f < r.numFilas(); ++f) {
            celdas.push_back(r.celda(f, c).toStdString());
            ancho = std::max(ancho, r.celda(f, c).size());
        }
        l.columnas.push_back(std::move(celdas));
        l.anchos.push_back(double(std::min<qsizetype>(ancho, 80)) + 2);
    }
    return l;
}

bool escribirCrudo(const char* ruta, const LibroCrudo& l) {
    lxw_workbook* libro = workbook_new(ruta);
    if (!libro) return false;
    // The sheet named after the title, as the program names it (never the library's "Sheet1").
    lxw_worksheet* hoja = workbook_add_worksheet(libro, l.titulo.c_str());
    lxw_format* celda = workbook_add_format(libro);
    format_set_border(celda, LXW_BORDER_THIN);
    format_set_align(celda, LXW_ALIGN_LEFT);
    format_set_align(celda, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* cabecera = workbook_add_format(libro);
    format_set_border(cabecera, LXW_BORDER_THIN);
    format_set_align(cabecera, LXW_ALIGN_LEFT);
    format_set_align(cabecera, LXW_ALIGN_VERTICAL_TOP);
    format_set_bold(cabecera);
    format_set_pattern(cabecera, LXW_PATTERN_SOLID);
    format_set_bg_color(cabecera, 0xC0C0C0);
    for (size_t k = 0; k < l.columnas.size(); ++k) {
        worksheet_write_string(hoja, 2, lxw_col_t(k), l.cabeceras[k].c_str(), cabecera);
        for (size_t f = 0; f < l.columnas[k].size(); ++f)
            worksheet_write_string(hoja, lxw_row_t(f + 3), lxw_col_t(k), l.columnas[k][f].c_str(), celda);
        worksheet_set_column(hoja, lxw_col_t(k), lxw_col_t(k), l.anchos[k], nullptr);
    }
    lxw_format* titulo = workbook_add_format(libro);
    format_set_bold(titulo);
    format_set_text_wrap(titulo);
    format_set_pattern(titulo, LXW_PATTERN_SOLID);
    format_set_bg_color(titulo, 0x969696);
    lxw_format* banda = workbook_add_format(libro);
    format_set_pattern(banda, LXW_PATTERN_SOLID);
    format_set_bg_color(banda, 0x969696);
    worksheet_write_string(hoja, 0, 0, l.titulo.c_str(), titulo);
    for (size_t k = 1; k < std::max<size_t>(1, l.columnas.size()); ++k) worksheet_write_blank(hoja, 0, lxw_col_t(k), banda);
    lxw_format* pequena = workbook_add_format(libro);
    format_set_font_size(pequena, 8);
    worksheet_write_string(hoja, 1, 0, "", pequena);
    worksheet_write_blank(hoja, 1, 1, pequena);
    return workbook_close(libro) == LXW_NO_ERROR;
}

// Every part of a workbook (name → size and checksum of its contents), the document
// properties left out; empty if the file cannot be read.
std::map<std::string, std::pair<zip_uint64_t, zip_uint32_t>> partesLibro(const QString& ruta) {
    std::map<std::string, std::pair<zip_uint64_t, zip_uint32_t>> partes;
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &codigo);
    if (!z) return partes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t e;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &e) != 0) continue;
        if (std::string(e.name) != "docProps/core.xml") partes[e.name] = {e.size, e.crc};
    }
    zip_discard(z);
    return partes;
}

// What differs between two workbooks, or nothing when they hold the same parts.
QString diferenciaLibros(const QString& a, const QString& b) {
    const auto pa = partesLibro(a), pb = partesLibro(b);
    if (pa.empty() || pb.empty()) return "no se han podido leer";
    for (const auto& [nombre, v] : pa) {
        const auto it = pb.find(nombre);
        if (it == pb.end()) return QString::fromStdString(nombre) + " falta en el segundo";
        if (it->second != v) return QString::fromStdString(nombre) + " no es igual";
    }
    return pa.size() == pb.size() ? QString() : "el segundo tiene más partes";
}

void BM_Exportar_crudo(benchmark::State& st) {
    const LibroCrudo l = libroCrudo();
    const std::string ruta = entorno().carpeta.filePath("crudo.xlsx").toStdString();
    for (auto _ : st)
        if (!escribirCrudo(ruta.c_str(), l)) {
            st.SkipWithError("no se ha escrito el libro");
            return;
        }
    st.counters["filas"] = int(l.columnas.empty() ? 0 : l.columnas[0].size());
    // Both workbooks hold the same cells: every part of the two files is the same (size and
    // checksum), but for the document properties, which record the time of writing.
    const QString nuestro = entorno().carpeta.filePath("comparado.xlsx");
    consultas::escribirLibro(nuestro, resultadoExportado(), consultas::HojaExportacion{kTituloExportado});
    const QString diferencia = diferenciaLibros(nuestro, QString::fromStdString(ruta));
    if (!diferencia.isEmpty()) st.SkipWithError(qPrintable("los libros difieren: " + diferencia));
}
BENCHMARK(BM_Exportar_crudo)->Name("consultas/exportar_20000/crudo")->Unit(benchmark::kMillisecond);

// Every case of the tables, each beside its raw reading.
const int kRegistrados = [] {
    for (const CasoFijo& c : kCasosFijos) {
        benchmark::RegisterBenchmark((std::string("consultas/") + c.nombre).c_str(),
                                     [&c](benchmark::State& st) { BM_Fijo(st, c); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("consultas/") + c.nombre + "/crudo").c_str(),
                                     [&c](benchmark::State& st) { BM_Crudo(st, c.crudo); })
            ->Unit(benchmark::kMillisecond);
        if (&c == &kCasosFijos[0]) {
            benchmark::RegisterBenchmark("consultas/ventana/todos_los_productos", BM_Ventana_todos_los_productos)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("consultas/ventana/todos_los_productos/crudo",
                                         [&c](benchmark::State& st) { BM_Crudo(st, c.crudo); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("consultas/ventana/todos_los_productos/qt_forma",
                                         BM_Ventana_todos_los_productos_qt)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const CasoCondiciones& c : kCasosCondiciones) {
        benchmark::RegisterBenchmark((std::string("consultas/") + c.nombre).c_str(),
                                     [&c](benchmark::State& st) { BM_Condiciones(st, c); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("consultas/") + c.nombre + "/crudo").c_str(),
                                     [&c](benchmark::State& st) { BM_Crudo(st, c.crudo); })
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}  // namespace
