// The product window on the sample database (20 000 products), each step beside the raw
// SQLite reading that returns the same rows (named like it, ending in /crudo). The raw
// connections get the program's text rules (the Spanish NOCASE order, upper, lower, like), so
// that both sides compare and sort alike; where the order is the point, a second reference
// (/crudo_nocase_ascii) runs on SQLite's own ASCII-only rules.
//
// Two levels:
// - The data steps (productos/...): what the window's own logic reads for a step (the keyed
//   navigation of Productos::situar, the lookups of the catalogue, the save of
//   GuardadoProducto), each opening the database as the window's steps do, beside the raw
//   query that returns the same rows on a connection the engine keeps open.
// - The window (productos/ventana/...): the whole step as the user waits for it, fields,
//   family, supplier grid and caption included, beside the raw readings of every row the step
//   shows. The fields cost what Qt's widgets cost; the ratio says how much of a step is data.
// Every benchmark works on a copy of the sample database, made once per run.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/dialogos_quorvel.h"
#include "comun/main_qt.h"
#include "comun/muestra.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "registro/filas_enlazadas.h"
#include "sesion/perfil.h"
#include "products/catalogo.h"
#include "products/guardado_producto.h"
#include "products/productos.h"
#include "shell/globales.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace {

// ---- The set-up ----------------------------------------------------------------------------

struct Entorno : bench::CopiaMuestra {
    // Keys and names of the sample, read once.
    QList<qint64> porNumero;
    qint64 idMedio = 0;
    QString nombreMedio;

    Entorno() : CopiaMuestra("productos.mdb") {
        plataforma::ConexionBD bd(ruta);
        porNumero = productos::clavesPorNumero(bd);
        idMedio = porNumero.value(porNumero.size() / 2);
        nombreMedio = bd.valor("SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?", {idMedio}).toString();
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

std::string rutaCruda() { return entorno().ruta.toStdString(); }

// A raw connection with the program's text rules (or SQLite's own).
struct ConexionCruda : crudo::Conexion {
    explicit ConexionCruda(bool reglasPrograma = true, bool soloLectura = true)
        : crudo::Conexion(rutaCruda().c_str(), soloLectura) {
        if (reglasPrograma) plataforma::registrarFuncionesTexto(h());
    }
};

// The product window with its data steps within reach.
class Sonda : public productos::Productos {
public:
    using Productos::Paso;
    using Productos::Situacion;
    using Productos::situar;
};

// A product window loaded on the sample (first product shown), shown offscreen.
Sonda& ventana() {
    static std::unique_ptr<Sonda> w = [] {
        entorno();
        bench::alTerminar([] { w.reset(); });
        auto v = std::make_unique<Sonda>();
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->resize(1100, 760);
        v->show();
        v->Timer1_Timer();
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

// ---- Raw readings --------------------------------------------------------------------------

const char* const kConNombre = "PRODUCTO <> '' COLLATE BINARY AND NUMPRODUCTO <> 0";

// Every row a product's card shows: the product, its family's name, its supplier prices.
void leerFichaCruda(sqlite3* h, std::int64_t id) {
    crudo::Sentencia p(h, "SELECT * FROM PRODUCTOS WHERE IDPRODUCTO = ?");
    p.entero(1, id);
    if (!p.paso()) return;
    p.leerFila();
    const int colNumero = [&] {
        for (int c = 0; c < sqlite3_column_count(p.s()); ++c)
            if (sqlite3_stricmp(sqlite3_column_name(p.s(), c), "NUMPRODUCTO") == 0) return c;
        return 0;
    }();
    const std::int64_t numero = sqlite3_column_int64(p.s(), colNumero);
    crudo::Sentencia f(h, "SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA = ? ORDER BY rowid LIMIT 1");
    f.entero(1, numero / 1000 * 1000);
    f.leerTodo();
    crudo::Sentencia s(h, "SELECT \"Prodpro.IDPROVEEDOR\", PROVEEDOR, Personadecontacto, TELEFONO, costo "
                          "FROM informe_prodpro WHERE \"Productos.IDPRODUCTO\" = ? ORDER BY clave_nombre(PROVEEDOR) COLLATE NOCASE ASC");
    s.entero(1, id);
    s.leerTodo();
}

// The row after (or before) a product in number order, by the index on NUMPRODUCTO; its key.
std::int64_t vecinoCrudo(sqlite3* h, std::int64_t numero, std::int64_t id, bool siguiente) {
    const std::string sql =
        std::string("SELECT * FROM PRODUCTOS WHERE ") + kConNombre +
        (siguiente ? " AND (NUMPRODUCTO > ?1 OR (NUMPRODUCTO = ?1 AND IDPRODUCTO > ?2)) ORDER BY NUMPRODUCTO, IDPRODUCTO"
                   : " AND (NUMPRODUCTO < ?1 OR (NUMPRODUCTO = ?1 AND IDPRODUCTO < ?2)) ORDER BY NUMPRODUCTO DESC, "
                     "IDPRODUCTO DESC") +
        " LIMIT 1";
    crudo::Sentencia s(h, sql.c_str());
    s.entero(1, numero).entero(2, id);
    if (!s.paso()) return id;
    s.leerFila();
    return s.entero(0);
}

std::int64_t extremoCrudo(sqlite3* h, bool primero) {
    const std::string sql = std::string("SELECT * FROM PRODUCTOS WHERE ") + kConNombre +
                            (primero ? " ORDER BY NUMPRODUCTO, IDPRODUCTO" : " ORDER BY NUMPRODUCTO DESC, IDPRODUCTO DESC") +
                            " LIMIT 1";
    crudo::Sentencia s(h, sql.c_str());
    if (!s.paso()) return 0;
    s.leerFila();
    return s.entero(0);
}

std::int64_t numeroDe(sqlite3* h, std::int64_t id) {
    crudo::Sentencia s(h, "SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?");
    s.entero(1, id);
    return s.paso() ? s.entero(0) : 0;
}

int leerClavesCrudas(sqlite3* h, const char* sql) {
    crudo::Sentencia s(h, sql);
    int n = 0;
    while (s.paso()) {
        benchmark::DoNotOptimize(s.entero(0));
        ++n;
    }
    return n;
}

const char* const kClavesPorNumero =
    "SELECT IDPRODUCTO FROM PRODUCTOS WHERE PRODUCTO <> '' COLLATE BINARY AND NUMPRODUCTO <> 0 "
    "ORDER BY NUMPRODUCTO, IDPRODUCTO";
const char* const kClavesPorNombre =
    "SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY clave_nombre(PRODUCTO) COLLATE NOCASE, IDPRODUCTO";
// The same order by the stored text alone, for a connection with SQLite's own rules (which has no
// name rule): what the engine's stock ASCII case folding costs.
const char* const kClavesPorTexto = "SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY PRODUCTO, IDPRODUCTO";

// ---- Navigation: the data steps ------------------------------------------------------------

void pasoDatos(benchmark::State& st, Sonda::Paso paso) {
    Sonda& w = ventana();
    w.establecerSQL(productos::Productos::kSqlNumero);
    const QList<qint64>& claves = entorno().porNumero;
    int i = paso == Sonda::Paso::Anterior ? int(claves.size()) - 1 : 0;
    for (auto _ : st) {
        plataforma::ConexionBD bd(entorno().ruta);  // every step opens the database, as the window's do
        const Sonda::Situacion s = w.situar(bd, paso, claves[i]);
        if (!s.hallada) {
            st.SkipWithError("registro no encontrado");
            break;
        }
        i = s.posicion;
        if (i == 0 || i == claves.size() - 1) i = int(claves.size()) / 2;  // never stuck at an end
    }
}

void BM_Siguiente(benchmark::State& st) { pasoDatos(st, Sonda::Paso::Siguiente); }
BENCHMARK(BM_Siguiente)->Name("productos/siguiente");
void BM_Anterior(benchmark::State& st) { pasoDatos(st, Sonda::Paso::Anterior); }
BENCHMARK(BM_Anterior)->Name("productos/anterior");
void BM_Primero(benchmark::State& st) { pasoDatos(st, Sonda::Paso::Primero); }
BENCHMARK(BM_Primero)->Name("productos/primero");
void BM_Ultimo(benchmark::State& st) { pasoDatos(st, Sonda::Paso::Ultimo); }
BENCHMARK(BM_Ultimo)->Name("productos/ultimo");

// The raw step: the neighbouring row by the index (keyset), or an end of the order.
void pasoCrudo(benchmark::State& st, int clase) {
    ConexionCruda c;
    const QList<qint64>& claves = entorno().porNumero;
    std::int64_t id = clase == 1 ? claves.last() : claves.first();
    std::int64_t numero = numeroDe(c.h(), id);
    for (auto _ : st) {
        if (clase <= 1) {
            id = vecinoCrudo(c.h(), numero, id, clase == 0);
            st.PauseTiming();
            numero = numeroDe(c.h(), id);
            if (id == claves.first() || id == claves.last()) {
                id = claves[claves.size() / 2];
                numero = numeroDe(c.h(), id);
            }
            st.ResumeTiming();
        } else {
            benchmark::DoNotOptimize(extremoCrudo(c.h(), clase == 2));
        }
    }
}
void BM_Siguiente_crudo(benchmark::State& st) { pasoCrudo(st, 0); }
BENCHMARK(BM_Siguiente_crudo)->Name("productos/siguiente/crudo");
void BM_Anterior_crudo(benchmark::State& st) { pasoCrudo(st, 1); }
BENCHMARK(BM_Anterior_crudo)->Name("productos/anterior/crudo");
void BM_Primero_crudo(benchmark::State& st) { pasoCrudo(st, 2); }
BENCHMARK(BM_Primero_crudo)->Name("productos/primero/crudo");
void BM_Ultimo_crudo(benchmark::State& st) { pasoCrudo(st, 3); }
BENCHMARK(BM_Ultimo_crudo)->Name("productos/ultimo/crudo");

// ---- Lookup by key and search by name: the data steps ----------------------------------------

// The lookup by key shows the product in name order (the order kept in memory). The order's
// own reading, once per window and again only when the file has changed, is
// productos/orden_por_nombre: it is done before the timing, so that a short run does not charge
// the step with it.
void BM_Localizar_id(benchmark::State& st) {
    Sonda& w = ventana();
    w.establecerSQL(productos::Productos::kSqlNombre);
    const QList<qint64>& claves = entorno().porNumero;
    {
        plataforma::ConexionBD bd(entorno().ruta);
        w.situar(bd, Sonda::Paso::Actual, claves.first());
    }
    int i = 0;
    for (auto _ : st) {
        plataforma::ConexionBD bd(entorno().ruta);
        const Sonda::Situacion s = w.situar(bd, Sonda::Paso::Actual, claves[(i += 7919) % claves.size()]);
        if (!s.hallada) {
            st.SkipWithError("registro no encontrado");
            break;
        }
    }
    w.establecerSQL(productos::Productos::kSqlNumero);
}
BENCHMARK(BM_Localizar_id)->Name("productos/localizar_id");

void BM_Localizar_id_crudo(benchmark::State& st) {
    ConexionCruda c;
    const QList<qint64>& claves = entorno().porNumero;
    int i = 0;
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), "SELECT * FROM PRODUCTOS WHERE IDPRODUCTO = ?");
        s.entero(1, claves[(i += 7919) % claves.size()]);
        if (s.paso()) s.leerFila();
    }
}
BENCHMARK(BM_Localizar_id_crudo)->Name("productos/localizar_id/crudo");

void BM_Buscar_por_nombre(benchmark::State& st) {
    const QString nombre = entorno().nombreMedio.toUpper();
    for (auto _ : st) {
        plataforma::ConexionBD bd(entorno().ruta);
        if (!productos::buscarPorNombre(bd, nombre)) {
            st.SkipWithError("no encontrado");
            break;
        }
    }
}
BENCHMARK(BM_Buscar_por_nombre)->Name("productos/buscar_por_nombre");

void buscarCrudo(benchmark::State& st, bool reglasPrograma) {
    ConexionCruda c(reglasPrograma);
    const std::string nombre = entorno().nombreMedio.trimmed().toLower().toStdString();
    const std::string sql = std::string("SELECT IDPRODUCTO FROM PRODUCTOS WHERE ") + kConNombre +
                            " AND lower(trim(PRODUCTO)) = ? ORDER BY NUMPRODUCTO, IDPRODUCTO LIMIT 1";
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), sql.c_str());
        s.texto(1, nombre);
        if (!s.paso() && reglasPrograma) {
            st.SkipWithError("no encontrado");
            break;
        }
    }
}
void BM_Buscar_por_nombre_crudo(benchmark::State& st) { buscarCrudo(st, true); }
BENCHMARK(BM_Buscar_por_nombre_crudo)->Name("productos/buscar_por_nombre/crudo");
void BM_Buscar_por_nombre_ascii(benchmark::State& st) { buscarCrudo(st, false); }
BENCHMARK(BM_Buscar_por_nombre_ascii)->Name("productos/buscar_por_nombre/crudo_nocase_ascii");

// The orders the window keeps in memory, read at its first load and again whenever the file
// has changed (after a save, here or in another copy of the program).
void BM_Claves_por_numero(benchmark::State& st) {
    for (auto _ : st) {
        plataforma::ConexionBD bd(entorno().ruta);
        benchmark::DoNotOptimize(productos::clavesPorNumero(bd).size());
    }
}
BENCHMARK(BM_Claves_por_numero)->Name("productos/orden_por_numero");
void BM_Claves_por_numero_crudo(benchmark::State& st) {
    ConexionCruda c;
    for (auto _ : st) benchmark::DoNotOptimize(leerClavesCrudas(c.h(), kClavesPorNumero));
}
BENCHMARK(BM_Claves_por_numero_crudo)->Name("productos/orden_por_numero/crudo");

void BM_Claves_por_nombre(benchmark::State& st) {
    for (auto _ : st) {
        plataforma::ConexionBD bd(entorno().ruta);
        benchmark::DoNotOptimize(productos::clavesPorNombre(bd).size());
    }
}
BENCHMARK(BM_Claves_por_nombre)->Name("productos/orden_por_nombre");
void BM_Claves_por_nombre_crudo(benchmark::State& st) {
    ConexionCruda c;
    for (auto _ : st) benchmark::DoNotOptimize(leerClavesCrudas(c.h(), kClavesPorNombre));
}
BENCHMARK(BM_Claves_por_nombre_crudo)->Name("productos/orden_por_nombre/crudo");
void BM_Claves_por_nombre_ascii(benchmark::State& st) {
    ConexionCruda c(false);
    for (auto _ : st) benchmark::DoNotOptimize(leerClavesCrudas(c.h(), kClavesPorTexto));
}
BENCHMARK(BM_Claves_por_nombre_ascii)->Name("productos/orden_por_nombre/crudo_nocase_ascii");

// ---- Saving a product with 10 supplier prices ----------------------------------------------

productos::FichaProducto fichaDiezPrecios(plataforma::ConexionBD& bd, qint64 id) {
    productos::FichaProducto f;
    QSqlQuery q = bd.consulta("SELECT * FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id});
    q.next();
    f.nombre = q.value("PRODUCTO").toString();
    f.precio = "12,50";
    f.unidad = q.value("UNIDADES").toString();
    f.familia = productos::Nombre_Familia(bd, q.value("NUMPRODUCTO").toLongLong());
    f.claveFamilia = productos::inicioBloque(q.value("NUMPRODUCTO").toLongLong());
    for (const QString& c : productos::columnasTextoFijas()) f.textos[c] = "Texto de " + c;
    f.categoria = productos::Categoria::General;
    // A value every generic box takes, the number boxes among them.
    for (const auto& g : productos::camposDeCategoria(f.categoria)) f.genericas[g.columna] = "12";
    for (int i = 0; i < 24; i += 3) f.temporadas[size_t(i)] = true;
    QSqlQuery p = bd.consulta("SELECT IDPROVEEDOR FROM PROVEEDORES ORDER BY IDPROVEEDOR LIMIT 10");
    int n = 0;
    while (p.next()) f.proveedores << productos::PrecioProveedor{p.value(0).toLongLong(), {}, {}, {}, QString("%1,25").arg(10 + n++)};
    return f;
}

void BM_Guardar(benchmark::State& st) {
    const qint64 id = entorno().idMedio;
    productos::FichaProducto f;
    {
        plataforma::ConexionBD bd(entorno().ruta);
        f = fichaDiezPrecios(bd, id);
    }
    registro::FilasSinRegistro recogida;  // the save names what it leaves out
    for (auto _ : st) {
        plataforma::ConexionBD bd(entorno().ruta);
        plataforma::Transaccion t(bd);
        productos::GuardadoProducto::escribir(bd, f, id, f.claveFamilia);
        t.confirmar();
    }
}
BENCHMARK(BM_Guardar)->Name("productos/guardar_10_precios");

// The same writes: the product's row (the same columns), its supplier prices deleted and the
// ten written again, in one transaction.
void BM_Guardar_crudo(benchmark::State& st) {
    const qint64 id = entorno().idMedio;
    productos::FichaProducto f;
    {
        plataforma::ConexionBD bd(entorno().ruta);
        f = fichaDiezPrecios(bd, id);
    }
    QStringList columnas{"PRODUCTO", "preciomediodecompra", "UNIDADES"};
    columnas << productos::columnasTextoFijas();
    for (const auto& g : productos::camposDeCategoria(f.categoria)) columnas << g.columna;
    for (const QString& c : productos::columnasTemporada()) columnas << c;
    QStringList asignaciones;
    for (const QString& c : columnas) asignaciones << plataforma::nombreSql(c) + " = ?";
    const std::string update = ("UPDATE PRODUCTOS SET " + asignaciones.join(", ") + " WHERE IDPRODUCTO = ?").toStdString();
    ConexionCruda c(true, false);
    for (auto _ : st) {
        c.ejecutar("BEGIN IMMEDIATE");
        {
            crudo::Sentencia u(c.h(), update.c_str());
            u.texto(1, f.nombre.toStdString()).real(2, 12.5).texto(3, f.unidad.toStdString());
            int i = 4;
            for (int k = 3; k < columnas.size() - 24; ++k) u.texto(i++, "12");
            for (int k = 0; k < 24; ++k) u.entero(i++, f.temporadas[size_t(k)] ? 1 : 0);
            u.entero(i, id);
            u.paso();
            crudo::Sentencia d(c.h(), "DELETE FROM PRODPRO WHERE IDPRODUCTO = ?");
            d.entero(1, id);
            d.paso();
            for (const auto& p : f.proveedores) {
                crudo::Sentencia ins(c.h(), "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (?, ?, ?)");
                ins.entero(1, id).entero(2, p.idProveedor).real(3, 10.25);
                ins.paso();
            }
        }
        c.ejecutar("COMMIT");
    }
}
BENCHMARK(BM_Guardar_crudo)->Name("productos/guardar_10_precios/crudo");

// ---- The window ------------------------------------------------------------------------------

// The first load of a new window: lists, the order by number, the first product on the card.
void BM_Ventana_primera_carga(benchmark::State& st) {
    entorno();
    for (auto _ : st) {
        st.PauseTiming();
        auto w = std::make_unique<Sonda>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1100, 760);
        w->show();
        QApplication::processEvents();
        st.ResumeTiming();
        w->Timer1_Timer();
        st.PauseTiming();
        if (w->Id_registro().toLongLong() != entorno().porNumero.first()) st.SkipWithError("primer producto no mostrado");
        w.reset();
        st.ResumeTiming();
    }
    entorno().preguntado(st);
}
BENCHMARK(BM_Ventana_primera_carga)->Name("productos/ventana/primera_carga")->Unit(benchmark::kMillisecond);

void BM_Ventana_primera_carga_crudo(benchmark::State& st) {
    ConexionCruda c;
    for (auto _ : st) {
        crudo::Sentencia f(c.h(), "SELECT FAMILIA FROM FAMILIA ORDER BY FAMILIA");
        f.leerTodo();
        crudo::Sentencia u(c.h(), "SELECT UNIDAD FROM UNIDADES ORDER BY UNIDAD");
        u.leerTodo();
        benchmark::DoNotOptimize(leerClavesCrudas(c.h(), kClavesPorNumero));
        leerFichaCruda(c.h(), extremoCrudo(c.h(), true));
    }
}
BENCHMARK(BM_Ventana_primera_carga_crudo)->Name("productos/ventana/primera_carga/crudo")->Unit(benchmark::kMillisecond);

// A whole navigation step of the window, from a record in the middle.
void pasoVentana(benchmark::State& st, void (Sonda::*paso)()) {
    Sonda& w = ventana();
    w.Localizar_Producto_Id(entorno().idMedio);  // name order
    w.establecerSQL(productos::Productos::kSqlNumero);
    w.Ir_primer_registro();
    const QList<qint64>& claves = entorno().porNumero;
    for (auto _ : st) {
        (w.*paso)();
        const qint64 id = w.Id_registro().toLongLong();
        if (id == claves.first() || id == claves.last()) {
            st.PauseTiming();
            w.localizarId(claves[claves.size() / 2]);
            st.ResumeTiming();
        }
    }
    QApplication::processEvents();
    entorno().preguntado(st);
}
void BM_Ventana_siguiente(benchmark::State& st) { pasoVentana(st, &Sonda::Ir_registro_siguiente); }
BENCHMARK(BM_Ventana_siguiente)->Name("productos/ventana/siguiente");
void BM_Ventana_anterior(benchmark::State& st) { pasoVentana(st, &Sonda::Ir_registro_anterior); }
BENCHMARK(BM_Ventana_anterior)->Name("productos/ventana/anterior");
void BM_Ventana_ultimo(benchmark::State& st) { pasoVentana(st, &Sonda::Ir_ultimo_registro); }
BENCHMARK(BM_Ventana_ultimo)->Name("productos/ventana/ultimo");

void pasoVentanaCrudo(benchmark::State& st, bool siguiente) {
    ConexionCruda c;
    const QList<qint64>& claves = entorno().porNumero;
    std::int64_t id = claves[claves.size() / 2];
    for (auto _ : st) {
        id = vecinoCrudo(c.h(), numeroDe(c.h(), id), id, siguiente);
        leerFichaCruda(c.h(), id);
        if (id == claves.first() || id == claves.last()) id = claves[claves.size() / 2];
    }
}
void BM_Ventana_siguiente_crudo(benchmark::State& st) { pasoVentanaCrudo(st, true); }
BENCHMARK(BM_Ventana_siguiente_crudo)->Name("productos/ventana/siguiente/crudo");
void BM_Ventana_anterior_crudo(benchmark::State& st) { pasoVentanaCrudo(st, false); }
BENCHMARK(BM_Ventana_anterior_crudo)->Name("productos/ventana/anterior/crudo");
void BM_Ventana_ultimo_crudo(benchmark::State& st) {
    ConexionCruda c;
    for (auto _ : st) leerFichaCruda(c.h(), extremoCrudo(c.h(), false));
}
BENCHMARK(BM_Ventana_ultimo_crudo)->Name("productos/ventana/ultimo/crudo");

// The name order is read before the timing (see productos/localizar_id).
void BM_Ventana_localizar_id(benchmark::State& st) {
    Sonda& w = ventana();
    const QList<qint64>& claves = entorno().porNumero;
    w.Localizar_Producto_Id(claves.first());
    int i = 0;
    for (auto _ : st) {
        if (!w.Localizar_Producto_Id(claves[(i += 7919) % claves.size()])) {
            st.SkipWithError("no localizado");
            break;
        }
    }
    w.establecerSQL(productos::Productos::kSqlNumero);
    entorno().preguntado(st);
}
BENCHMARK(BM_Ventana_localizar_id)->Name("productos/ventana/localizar_id");

void BM_Ventana_localizar_id_crudo(benchmark::State& st) {
    ConexionCruda c;
    const QList<qint64>& claves = entorno().porNumero;
    int i = 0;
    for (auto _ : st) leerFichaCruda(c.h(), claves[(i += 7919) % claves.size()]);
}
BENCHMARK(BM_Ventana_localizar_id_crudo)->Name("productos/ventana/localizar_id/crudo");

// The search list: the dialog library's pick list of every product name, filled and shown
// (the observer closes it as soon as it is on screen), as "Buscar por Nombre del producto"
// opens it.
void cerrarAlMostrar(QWidget* ventana, void*) { ventana->close(); }

void BM_Ventana_lista_busqueda(benchmark::State& st) {
    entorno();
    const bench::DialogosQuorvel biblioteca = bench::cargarDialogos(st);
    if (!biblioteca) return;
    quorvel::_Class1* const dialogos = biblioteca.clase.get();
    const auto observar = biblioteca.observar;
    observar(&cerrarAlMostrar, nullptr);
    for (auto _ : st) {
        const QString r = dialogos->Preguntar_ListBox_RS(
            "Buscar producto", "Introduzca el nombre del Producto a localizar:", QString(), entorno().ruta,
            "SELECT PRODUCTO FROM [PRODUCTOS] WHERE [PRODUCTO] <>'' AND [NUMPRODUCTO]<>0", "PRODUCTO", QString(), 0,
            0, 0, 7500, 0);
        benchmark::DoNotOptimize(r);
    }
    observar(nullptr, nullptr);
}
BENCHMARK(BM_Ventana_lista_busqueda)->Name("productos/ventana/lista_busqueda")->Unit(benchmark::kMillisecond);

// The same names read and put in the program's order.
void BM_Ventana_lista_busqueda_crudo(benchmark::State& st) {
    ConexionCruda c;
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), "SELECT PRODUCTO FROM PRODUCTOS WHERE PRODUCTO <>'' AND NUMPRODUCTO<>0 ORDER BY PRODUCTO");
        benchmark::DoNotOptimize(s.leerTodo());
    }
}
BENCHMARK(BM_Ventana_lista_busqueda_crudo)->Name("productos/ventana/lista_busqueda/crudo")->Unit(benchmark::kMillisecond);

// The save of the window: checks, the unique-name rule over the table, the write, the caption.
void BM_Ventana_guardar(benchmark::State& st) {
    Sonda& w = ventana();
    w.establecerSQL(productos::Productos::kSqlNumero);
    w.localizarId(entorno().idMedio);
    for (auto _ : st) {
        w.establecerModificado(true);
        if (!w.Guardar_registro(true)) {
            st.SkipWithError("no guardado");
            break;
        }
    }
    entorno().preguntado(st);
}
BENCHMARK(BM_Ventana_guardar)->Name("productos/ventana/guardar")->Unit(benchmark::kMillisecond);

}  // namespace
