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
#include "comun/crudo.h"
#include "comun/muestra.h"
#include "platform/bd.h"
#include "sheets/consultas_ficha.h"
#include "sheets/coste_ficha.h"
#include "sheets/lectura_ficha.h"

#include <benchmark/benchmark.h>

#include <QString>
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

}  // namespace
