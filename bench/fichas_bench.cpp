// The costing of sheets on the sample database: the 50-line sheet that holds the lines of two
// base recipes added to it ("Carrillera estofada con fondo y salsa de la casa"), read and
// costed as its window does on load, and the two recipes costed as well, beside the raw SQLite
// reading of the same rows (/crudo: the three headers and the three sheets' lines joined with
// their products, every column read, the cost added up in plain doubles).
//
// - fichas/coste_50_lineas: what the sheet window, a menu or a carta pays to cost those three
//   stored sheets: an operation opening the database, header and lines read through
//   LecturaFicha, every text of CosteFicha made.
// - fichas/calculo_50_lineas: CosteFicha alone on the lines already read (no reference:
//   the share of the texts in the figure above).
//
// The production-sheet window on the sample's 3 000 sheets, browsed by classification and name:
// - fichas/siguiente, fichas/anterior, fichas/localizar_id: the window's data step (the order
//   kept in memory, only the row shown read), opening the database as a step does, beside the
//   raw keyset query that returns the same row on a connection the engine keeps open (/crudo);
// - fichas/ventana/siguiente: the whole step as the user waits for it (fields, both grids
//   costed, caption), beside the raw reading of every row it shows (/crudo);
// - fichas/ventana/primera_carga: the first load of a window built and shown (its lists, the
//   order of the sheets, the first sheet), beside the raw reading of the rows it shows (/crudo).
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/muestra.h"
#include "platform/bd.h"
#include "sheets/fichas_produccion.h"
#include "sheets/consultas_ficha.h"
#include "sheets/coste_ficha.h"
#include "sheets/lectura_ficha.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <string>
#include <array>

namespace {

const QString kMuestra = bench::rutaMuestra();
const QString kFicha = QStringLiteral("Carrillera estofada con fondo y salsa de la casa");
const std::array<QString, 2> kRecetas{QStringLiteral("Fondo oscuro de la casa"),
                                      QStringLiteral("Salsa de ñoras de la casa")};

// The keys of the sheet and its two recipes, found by name once.
const std::array<qint64, 3>& claves() {
    static const std::array<qint64, 3> k = [] {
        plataforma::ConexionBD bd(kMuestra, true);
        return std::array<qint64, 3>{fichas::Id_Receta(bd, fichas::kFichasProduccion, kFicha).id.toLongLong(),
                                     fichas::Id_Receta(bd, fichas::kRecetasBase, kRecetas[0]).id.toLongLong(),
                                     fichas::Id_Receta(bd, fichas::kRecetasBase, kRecetas[1]).id.toLongLong()};
    }();
    return k;
}

bool clavesHalladas(benchmark::State& st) {
    for (qint64 id : claves())
        if (id == 0) {
            st.SkipWithError("la muestra no tiene la ficha de 50 líneas: make_sample_db la añade");
            return false;
        }
    return true;
}

void BM_Coste_50_lineas(benchmark::State& st) {
    if (!clavesHalladas(st)) return;
    for (auto _ : st) {
        plataforma::ConexionBD bd(kMuestra, true);
        for (qint64 id : claves()) {
            const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, id, "€");
            benchmark::DoNotOptimize(f.coste.costoUnitario.size());
        }
    }
    plataforma::ConexionBD bd(kMuestra, true);
    const int lineas = int(fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, claves()[0]).coste.lineas.size());
    if (lineas != 50) st.SkipWithError(qPrintable(QString("la ficha tiene %1 líneas").arg(lineas)));
}
BENCHMARK(BM_Coste_50_lineas)->Name("fichas/coste_50_lineas");

void BM_Coste_50_lineas_crudo(benchmark::State& st) {
    if (!clavesHalladas(st)) return;
    crudo::Conexion c(kMuestra.toUtf8().constData());
    for (auto _ : st) {
        for (qint64 id : claves()) {
            crudo::Sentencia cab(c.h(), "SELECT NOMBREFICHA, NUMRACIONES, PRECIOVENTA FROM FICHASPRODUCCION "
                                        "WHERE IDFICHA = ?");
            cab.entero(1, id);
            if (!cab.paso()) continue;
            cab.leerFila();
            const double raciones = sqlite3_column_double(cab.s(), 1);
            crudo::Sentencia l(c.h(),
                               "SELECT l.Id_fichasproducto, l.IDPRODUCTO, l.Cantidad, l.Para, "
                               "l.Observacionesdecompra, l.orden, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra "
                               "FROM FICHASPRODUCTO AS l LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO "
                               "AND p.NUMPRODUCTO <> 0 WHERE l.idficha = ? ORDER BY l.orden, l.Id_fichasproducto");
            l.entero(1, id);
            double total = 0;
            while (l.paso()) {
                l.leerFila();
                total += sqlite3_column_double(l.s(), 2) * sqlite3_column_double(l.s(), 8);
            }
            benchmark::DoNotOptimize(total / (raciones != 0 ? raciones : 1));
        }
    }
}
BENCHMARK(BM_Coste_50_lineas_crudo)->Name("fichas/coste_50_lineas/crudo");

void BM_Coste_50_lineas_calculo(benchmark::State& st) {
    if (!clavesHalladas(st)) return;
    std::array<fichas::EntradaCoste, 3> entradas;
    {
        plataforma::ConexionBD bd(kMuestra, true);
        for (size_t i = 0; i < 3; ++i) {
            const fichas::CabeceraCoste cab = fichas::LecturaFicha::cabecera(bd, fichas::kFichasProduccion, claves()[i]);
            entradas[i] = fichas::LecturaFicha::entradaCoste(
                cab, fichas::LecturaFicha::composicion(bd, fichas::kFichasProduccion, claves()[i]), "€");
        }
    }
    for (auto _ : st)
        for (const fichas::EntradaCoste& e : entradas)
            benchmark::DoNotOptimize(fichas::CosteFicha::calcular(e).costoUnitario.size());
}
BENCHMARK(BM_Coste_50_lineas_calculo)->Name("fichas/calculo_50_lineas");

// ---- The production-sheet window ------------------------------------------------------------

struct EntornoVentana : bench::CopiaMuestra {
    QList<qint64> claves;  // the sheets by classification and name
    EntornoVentana() : CopiaMuestra("fichas.mdb") {
        plataforma::ConexionBD bd(ruta);
        QSqlQuery q = bd.consulta("SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                                  "ORDER BY idclasi_ficha, NOMBREFICHA, IDFICHA");
        while (q.next()) claves << q.value(0).toLongLong();
    }
};

EntornoVentana& entornoVentana() {
    static EntornoVentana e;
    return e;
}

class Sonda : public fichas::Fichas_de_Produccion {
public:
    using Fichas_de_Produccion::Paso;
    using Fichas_de_Produccion::Situacion;
    using Fichas_de_Produccion::situar;
};

Sonda& ventana() {
    static std::unique_ptr<Sonda> w = [] {
        entornoVentana();
        bench::alTerminar([] { w.reset(); });
        auto v = std::make_unique<Sonda>();
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->resize(1160, 760);
        v->show();
        v->Timer1_Timer();
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

struct ConexionCruda : crudo::Conexion {
    ConexionCruda() : crudo::Conexion(entornoVentana().ruta.toUtf8().constData()) {
        plataforma::registrarFuncionesTexto(h());
    }
};

void pasoDatos(benchmark::State& st, Sonda::Paso paso) {
    Sonda& w = ventana();
    const QList<qint64>& claves = entornoVentana().claves;
    int i = int(claves.size()) / 2;
    for (auto _ : st) {
        plataforma::ConexionBD bd(entornoVentana().ruta);  // every step opens the database, as the window's do
        const Sonda::Situacion s = w.situar(bd, paso, claves[i]);
        if (!s.hallada) {
            st.SkipWithError("ficha no encontrada");
            break;
        }
        i = s.posicion;
        if (i == 0 || i == claves.size() - 1) i = int(claves.size()) / 2;
    }
}
void BM_Siguiente(benchmark::State& st) { pasoDatos(st, Sonda::Paso::Siguiente); }
BENCHMARK(BM_Siguiente)->Name("fichas/siguiente");
void BM_Anterior(benchmark::State& st) { pasoDatos(st, Sonda::Paso::Anterior); }
BENCHMARK(BM_Anterior)->Name("fichas/anterior");

// The neighbouring sheet in (classification, name, key) order, by a keyset query.
std::int64_t vecinoCrudo(sqlite3* h, std::int64_t id, bool siguiente) {
    crudo::Sentencia k(h, "SELECT idclasi_ficha, NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?");
    k.entero(1, id);
    if (!k.paso()) return id;
    const std::int64_t clasi = k.entero(0);
    const std::string nombre = reinterpret_cast<const char*>(sqlite3_column_text(k.s(), 1));
    const std::string sql =
        std::string("SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 AND ") +
        (siguiente ? "(idclasi_ficha > ?1 OR (idclasi_ficha = ?1 AND (NOMBREFICHA > ?2 OR (NOMBREFICHA = ?2 AND "
                     "IDFICHA > ?3)))) ORDER BY idclasi_ficha, NOMBREFICHA, IDFICHA"
                   : "(idclasi_ficha < ?1 OR (idclasi_ficha = ?1 AND (NOMBREFICHA < ?2 OR (NOMBREFICHA = ?2 AND "
                     "IDFICHA < ?3)))) ORDER BY idclasi_ficha DESC, NOMBREFICHA DESC, IDFICHA DESC") +
        " LIMIT 1";
    crudo::Sentencia s(h, sql.c_str());
    s.entero(1, clasi).texto(2, nombre).entero(3, id);
    if (!s.paso()) return id;
    s.leerFila();
    return s.entero(0);
}

void pasoCrudo(benchmark::State& st, bool siguiente) {
    ConexionCruda c;
    const QList<qint64>& claves = entornoVentana().claves;
    std::int64_t id = claves[claves.size() / 2];
    for (auto _ : st) {
        id = vecinoCrudo(c.h(), id, siguiente);
        if (id == claves.first() || id == claves.last()) id = claves[claves.size() / 2];
    }
}
void BM_Siguiente_crudo(benchmark::State& st) { pasoCrudo(st, true); }
BENCHMARK(BM_Siguiente_crudo)->Name("fichas/siguiente/crudo");
void BM_Anterior_crudo(benchmark::State& st) { pasoCrudo(st, false); }
BENCHMARK(BM_Anterior_crudo)->Name("fichas/anterior/crudo");

void BM_Localizar_id(benchmark::State& st) {
    Sonda& w = ventana();
    const QList<qint64>& claves = entornoVentana().claves;
    int i = 0;
    for (auto _ : st) {
        plataforma::ConexionBD bd(entornoVentana().ruta);
        if (!w.situar(bd, Sonda::Paso::Actual, claves[(i += 997) % claves.size()]).hallada) {
            st.SkipWithError("ficha no encontrada");
            break;
        }
    }
}
BENCHMARK(BM_Localizar_id)->Name("fichas/localizar_id");

void BM_Localizar_id_crudo(benchmark::State& st) {
    ConexionCruda c;
    const QList<qint64>& claves = entornoVentana().claves;
    int i = 0;
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), "SELECT * FROM FICHASPRODUCCION WHERE IDFICHA = ?");
        s.entero(1, claves[(i += 997) % claves.size()]);
        if (s.paso()) s.leerFila();
    }
}
BENCHMARK(BM_Localizar_id_crudo)->Name("fichas/localizar_id/crudo");

// A whole navigation step of the window, from a sheet in the middle.
void BM_Ventana_siguiente(benchmark::State& st) {
    Sonda& w = ventana();
    const QList<qint64>& claves = entornoVentana().claves;
    w.Localizar_ficha_id(claves[claves.size() / 2]);
    for (auto _ : st) {
        w.Ir_registro_siguiente();
        const qint64 id = w.Id_registro().toLongLong();
        if (id == claves.last()) {
            st.PauseTiming();
            w.Localizar_ficha_id(claves[claves.size() / 2]);
            st.ResumeTiming();
        }
    }
    QApplication::processEvents();
    entornoVentana().preguntado(st);
}
BENCHMARK(BM_Ventana_siguiente)->Name("fichas/ventana/siguiente");

// Every row the step shows: the sheet, its classification's name, its lines with their products
// and its steps.
void BM_Ventana_siguiente_crudo(benchmark::State& st) {
    ConexionCruda c;
    const QList<qint64>& claves = entornoVentana().claves;
    std::int64_t id = claves[claves.size() / 2];
    for (auto _ : st) {
        id = vecinoCrudo(c.h(), id, true);
        crudo::Sentencia cl(c.h(), "SELECT CLASIFICACION FROM CLASIFICACION WHERE NUMCLASI = "
                                   "(SELECT idclasi_ficha FROM FICHASPRODUCCION WHERE IDFICHA = ?)");
        cl.entero(1, id);
        cl.leerTodo();
        crudo::Sentencia l(c.h(), "SELECT l.Id_fichasproducto, l.IDPRODUCTO, l.Cantidad, l.Para, "
                                  "l.Observacionesdecompra, l.orden, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra "
                                  "FROM FICHASPRODUCTO AS l LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO "
                                  "AND p.NUMPRODUCTO <> 0 WHERE l.idficha = ? ORDER BY l.orden, l.Id_fichasproducto");
        l.entero(1, id);
        l.leerTodo();
        crudo::Sentencia e(c.h(), "SELECT * FROM FICHASPROELABORACIONES WHERE idficha = ? ORDER BY orden, "
                                  "IdElaboracion");
        e.entero(1, id);
        e.leerTodo();
        if (id == claves.last()) id = claves[claves.size() / 2];
    }
}
BENCHMARK(BM_Ventana_siguiente_crudo)->Name("fichas/ventana/siguiente/crudo");

// The first load of a window built and shown: classifications, the four lists of typed values,
// the kitchen materials, the sheets' order and the first sheet.
void BM_Ventana_primera_carga(benchmark::State& st) {
    entornoVentana();
    for (auto _ : st) {
        st.PauseTiming();
        auto v = std::make_unique<Sonda>();
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->resize(1160, 760);
        v->show();
        QApplication::processEvents();
        st.ResumeTiming();
        v->Timer1_Timer();
        st.PauseTiming();
        if (v->Id_registro().toLongLong() != entornoVentana().claves.first()) st.SkipWithError("primera ficha no mostrada");
        v.reset();
        st.ResumeTiming();
    }
    QApplication::processEvents();
    entornoVentana().preguntado(st);
}
BENCHMARK(BM_Ventana_primera_carga)->Name("fichas/ventana/primera_carga")->Unit(benchmark::kMillisecond);

void BM_Ventana_primera_carga_crudo(benchmark::State& st) {
    for (auto _ : st) {
        ConexionCruda c;
        crudo::Sentencia cl(c.h(), "SELECT CLASIFICACION FROM CLASIFICACION WHERE CLASIFICACION <> '' ORDER BY CLASIFICACION");
        cl.leerTodo();
        crudo::Sentencia d(c.h(), "WITH f AS MATERIALIZED (SELECT TEMPERATURA, PARTIDA, TIPOPLATO, ESTACION "
                                  "FROM FICHASPRODUCCION WHERE RB = 0) "
                                  "SELECT * FROM (SELECT DISTINCT 0, TEMPERATURA FROM f WHERE TEMPERATURA <> '') UNION ALL "
                                  "SELECT * FROM (SELECT DISTINCT 1, PARTIDA FROM f WHERE PARTIDA <> '') UNION ALL "
                                  "SELECT * FROM (SELECT DISTINCT 2, TIPOPLATO FROM f WHERE TIPOPLATO <> '') UNION ALL "
                                  "SELECT * FROM (SELECT DISTINCT 3, ESTACION FROM f WHERE ESTACION <> '')");
        d.leerTodo();
        crudo::Sentencia mat(c.h(), "SELECT * FROM Material");
        mat.leerTodo();
        crudo::Sentencia k(c.h(), "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                                  "ORDER BY idclasi_ficha, NOMBREFICHA, IDFICHA");
        k.leerTodo();
        const std::int64_t id = entornoVentana().claves.first();
        crudo::Sentencia f(c.h(), "SELECT * FROM FICHASPRODUCCION WHERE IDFICHA = ?");
        f.entero(1, id);
        f.leerTodo();
        crudo::Sentencia l(c.h(), "SELECT l.Id_fichasproducto, l.IDPRODUCTO, l.Cantidad, l.Para, "
                                  "l.Observacionesdecompra, l.orden, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra "
                                  "FROM FICHASPRODUCTO AS l LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO "
                                  "AND p.NUMPRODUCTO <> 0 WHERE l.idficha = ? ORDER BY l.orden, l.Id_fichasproducto");
        l.entero(1, id);
        l.leerTodo();
        crudo::Sentencia e(c.h(), "SELECT * FROM FICHASPROELABORACIONES WHERE idficha = ? ORDER BY orden, "
                                  "IdElaboracion");
        e.entero(1, id);
        e.leerTodo();
        crudo::Sentencia m(c.h(), "SELECT * FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 0");
        m.entero(1, id);
        m.leerTodo();
    }
}
BENCHMARK(BM_Ventana_primera_carga_crudo)->Name("fichas/ventana/primera_carga/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
