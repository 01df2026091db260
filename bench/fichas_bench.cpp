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
//
// The print of 300 production sheets (the first 300 of the tick list, which prints at most
// 300), portrait, to a PDF file:
// - fichas/imprimir_300_pdf: the print job the window makes, laid out by the report engine
//   (definition informes/Dsr_Ficha_produccion_Vertical.json with its four subreports) and
//   written as PDF, as the preview's export does;
// - /crudo: a hand-written report of the same rows: the headers in one raw query, each sheet's
//   lines, steps and materials by statements prepared once, and every value drawn as a line of
//   text with QPainter on a QPdfWriter, a page (or more) a sheet; it draws about as many lines
//   of text as ours (checked: within 20 %).
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/muestra.h"
#include "comun/ventana_abierta.h"
#include "platform/bd.h"
#include "platform/informes/motor.h"
#include "platform/informes/pagina.h"
#include "shell/informe.h"
#include "sheets/fichas_produccion.h"
#include "sheets/impresion_fichas.h"
#include "sheets/consultas_ficha.h"
#include "sheets/coste_ficha.h"
#include "sheets/lectura_ficha.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <string>
#include <array>
#include <cmath>

namespace {

const QString kMuestra = bench::rutaMuestra();
const QString kFicha = QStringLiteral("Carrillera estofada con fondo y salsa de la casa");
const std::array<QString, 2> kRecetas{QStringLiteral("Fondo oscuro de la casa"),
                                      QStringLiteral("Salsa de ñoras de la casa")};

// The keys of the sheet and its two recipes, found once as the program's pick lists of sheets
// find the entry picked.
const std::array<qint64, 3>& claves() {
    static const std::array<qint64, 3> k = [] {
        plataforma::ConexionBD bd(kMuestra, true);
        const QString todas = QStringLiteral("NOMBREFICHA<>''");
        return std::array<qint64, 3>{fichas::claveListaFichas(bd, fichas::kFichasProduccion, todas, kFicha),
                                     fichas::claveListaFichas(bd, fichas::kRecetasBase, todas, kRecetas[0]),
                                     fichas::claveListaFichas(bd, fichas::kRecetasBase, todas, kRecetas[1])};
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

// ---- The largest sheet -----------------------------------------------------------------------
// The sheet of most lines of the sample ("Cocido completo de la casa con sus recetas base": the
// lines of whole base recipes and its own, 300 in all), read and costed by the costing module
// (fichas/coste_300_lineas) as an operation does (opening the database), beside the raw reading
// of its header and lines with the cost added up in plain doubles on a connection the engine
// keeps open (/crudo); both give the same cost.

const QString kFichaMayor = QStringLiteral("Cocido completo de la casa con sus recetas base");

qint64 claveFichaMayor() {
    static const qint64 k = [] {
        plataforma::ConexionBD bd(kMuestra, true);
        return fichas::claveListaFichas(bd, fichas::kFichasProduccion, QStringLiteral("NOMBREFICHA<>''"), kFichaMayor);
    }();
    return k;
}

// The raw cost of one sheet: Σ quantity × price over its lines ÷ its portions.
double costeCrudo(sqlite3* h, qint64 id) {
    crudo::Sentencia cab(h, "SELECT NOMBREFICHA, NUMRACIONES, PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA = ?");
    cab.entero(1, id);
    if (!cab.paso()) return 0;
    cab.leerFila();
    const double raciones = sqlite3_column_double(cab.s(), 1);
    crudo::Sentencia l(h, "SELECT l.Id_fichasproducto, l.IDPRODUCTO, l.Cantidad, l.Para, "
                          "l.Observacionesdecompra, l.orden, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra "
                          "FROM FICHASPRODUCTO AS l LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO "
                          "AND p.NUMPRODUCTO <> 0 WHERE l.idficha = ? ORDER BY l.orden, l.Id_fichasproducto");
    l.entero(1, id);
    double total = 0;
    while (l.paso()) {
        l.leerFila();
        total += sqlite3_column_double(l.s(), 2) * sqlite3_column_double(l.s(), 8);
    }
    return total / (raciones != 0 ? raciones : 1);
}

void BM_Coste_300_lineas(benchmark::State& st) {
    const qint64 id = claveFichaMayor();
    if (id == 0) return st.SkipWithError("la muestra no tiene la ficha de 300 líneas: make_sample_db la añade");
    double coste = 0;
    for (auto _ : st) {
        plataforma::ConexionBD bd(kMuestra, true);
        const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, id, "€");
        coste = f.coste.sumaExacta / f.coste.raciones;
        benchmark::DoNotOptimize(f.coste.costoUnitario.size());
    }
    plataforma::ConexionBD bd(kMuestra, true);
    const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, id, "€");
    const int lineas = int(f.coste.lineas.size());
    if (lineas != 300) return st.SkipWithError(qPrintable(QString("la ficha tiene %1 líneas").arg(lineas)));
    // The same cost as the raw reading (the module's exact sum, before the rounding it shows).
    crudo::Conexion c(kMuestra.toUtf8().constData());
    const double crudo = costeCrudo(c.h(), id);
    if (std::abs(coste - crudo) > 1e-9 * std::max(1.0, std::abs(crudo)))
        st.SkipWithError(qPrintable(QString("coste %1, el crudo %2").arg(coste, 0, 'g', 17).arg(crudo, 0, 'g', 17)));
}
BENCHMARK(BM_Coste_300_lineas)->Name("fichas/coste_300_lineas");

void BM_Coste_300_lineas_crudo(benchmark::State& st) {
    const qint64 id = claveFichaMayor();
    if (id == 0) return st.SkipWithError("la muestra no tiene la ficha de 300 líneas: make_sample_db la añade");
    crudo::Conexion c(kMuestra.toUtf8().constData());
    for (auto _ : st) benchmark::DoNotOptimize(costeCrudo(c.h(), id));
}
BENCHMARK(BM_Coste_300_lineas_crudo)->Name("fichas/coste_300_lineas/crudo");

// ---- The production-sheet window ------------------------------------------------------------

struct EntornoVentana : bench::CopiaMuestra {
    QList<qint64> claves;  // the sheets by classification and name
    EntornoVentana() : CopiaMuestra("fichas.mdb") {
        plataforma::ConexionBD bd(ruta);
        QSqlQuery q = bd.consulta("SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                                  "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA");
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

Sonda& ventana() { return bench::ventanaAbierta<Sonda>([] { entornoVentana(); }, bench::kTamFicha); }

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
                     "IDFICHA > ?3)))) ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA"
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

// A sheet's lines with their products, and its steps, read raw as the window shows them.
void lineasYPasosCrudos(sqlite3* h, std::int64_t id) {
    crudo::Sentencia l(h, "SELECT l.Id_fichasproducto, l.IDPRODUCTO, l.Cantidad, l.Para, "
                          "l.Observacionesdecompra, l.orden, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra "
                          "FROM FICHASPRODUCTO AS l LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO "
                          "AND p.NUMPRODUCTO <> 0 WHERE l.idficha = ? ORDER BY l.orden, l.Id_fichasproducto");
    l.entero(1, id);
    l.leerTodo();
    crudo::Sentencia e(h, "SELECT * FROM FICHASPROELABORACIONES WHERE idficha = ? ORDER BY orden, IdElaboracion");
    e.entero(1, id);
    e.leerTodo();
}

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
        lineasYPasosCrudos(c.h(), id);
        if (id == claves.last()) id = claves[claves.size() / 2];
    }
}
BENCHMARK(BM_Ventana_siguiente_crudo)->Name("fichas/ventana/siguiente/crudo");

// The first load of a window built and shown: classifications, the four lists of typed values,
// the kitchen materials, the sheets' order and the first sheet.
void BM_Ventana_primera_carga(benchmark::State& st) {
    bench::primeraCarga<Sonda>(st, entornoVentana().claves.first(), "primera ficha no mostrada");
    entornoVentana().preguntado(st);
}
BENCHMARK(BM_Ventana_primera_carga)->Name("fichas/ventana/primera_carga")->Unit(benchmark::kMillisecond);

void BM_Ventana_primera_carga_crudo(benchmark::State& st) {
    for (auto _ : st) {
        ConexionCruda c;
        crudo::Sentencia cl(c.h(), "SELECT CLASIFICACION FROM CLASIFICACION WHERE CLASIFICACION <> '' ORDER BY CLASIFICACION");
        cl.leerTodo();
        // Each name once, as names are compared, in the order they first appear.
        const auto parte = [](int i, const char* columna) {
            return QString("SELECT %1, %2, n FROM f WHERE n IN (SELECT min(n) FROM f WHERE clave_nombre(%2) <> '' "
                           "GROUP BY clave_nombre(%2))")
                .arg(i)
                .arg(columna);
        };
        crudo::Sentencia d(c.h(), ("WITH f AS MATERIALIZED (SELECT rowid AS n, TEMPERATURA, PARTIDA, TIPOPLATO, ESTACION "
                                   "FROM FICHASPRODUCCION WHERE RB = 0) SELECT * FROM (" +
                                   parte(0, "TEMPERATURA") + " UNION ALL " + parte(1, "PARTIDA") + " UNION ALL " +
                                   parte(2, "TIPOPLATO") + " UNION ALL " + parte(3, "ESTACION") + ") ORDER BY 1, 3")
                                      .toUtf8()
                                      .constData());
        d.leerTodo();
        crudo::Sentencia mat(c.h(), "SELECT * FROM Material");
        mat.leerTodo();
        crudo::Sentencia k(c.h(), "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                                  "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA");
        k.leerTodo();
        const std::int64_t id = entornoVentana().claves.first();
        crudo::Sentencia f(c.h(), "SELECT * FROM FICHASPRODUCCION WHERE IDFICHA = ?");
        f.entero(1, id);
        f.leerTodo();
        lineasYPasosCrudos(c.h(), id);
        crudo::Sentencia m(c.h(), "SELECT * FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 0");
        m.entero(1, id);
        m.leerTodo();
    }
}
BENCHMARK(BM_Ventana_primera_carga_crudo)->Name("fichas/ventana/primera_carga/crudo")->Unit(benchmark::kMillisecond);

// ---- The print of 300 sheets -------------------------------------------------------------------

struct EntornoImpresion {
    QList<qint64> ids;  // the first 300 sheets of the tick list (by name)
    QString pdf;
    EntornoImpresion() {
        bench::CopiaMuestra& e = entornoVentana();
        QDir().mkpath(e.carpeta.filePath("informes"));
        for (const QString& f : QDir(INFORMES_DIR).entryList({"*.json"}, QDir::Files))
            QFile::copy(QDir(INFORMES_DIR).filePath(f), e.carpeta.filePath("informes/" + f));
        pdf = e.carpeta.filePath("fichas.pdf");
        plataforma::ConexionBD bd(e.ruta, true);
        QSqlQuery q = bd.consulta("SELECT IDFICHA FROM FICHASPRODUCCION WHERE RB = 0 AND IDFICHA <> -1 AND "
                                  "NOMBREFICHA <> '' ORDER BY NOMBREFICHA, IDFICHA LIMIT 300");
        while (q.next()) ids << q.value(0).toLongLong();
    }
};

EntornoImpresion& entornoImpresion() {
    static EntornoImpresion e;
    return e;
}

informes::Documento imprimirFichas(const QList<qint64>& ids, const QString& pdf) {
    shell::registrarDisenos();
    informes::TrabajoImpresion t = fichas::trabajoFichasProduccion(fichas::seleccionPorIds(ids), true);
    t.baseDatos = entornoVentana().ruta;
    t.moneda = "€";
    informes::Documento d = informes::componer(t);
    if (!informes::exportarPdf(d, pdf)) throw informes::ErrorInforme("no se ha podido escribir el PDF");
    return d;
}

// The hand-written report, drawn straight onto a PDF writer: a sheet after another, each in
// its sections (head, figures, ingredients, steps, materials, texts), a page's header and footer
// where the page ends. Counts the lines of text it draws.
class ImpresionCruda {
public:
    explicit ImpresionCruda(const QString& pdf) : w_(pdf) {
        w_.setResolution(1440);
        w_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        p_.begin(&w_);
    }

    // The sheets `ids`, in the print's order; the number of lines of text drawn.
    int imprimir(const QList<qint64>& ids) {
        QStringList claves;
        for (qint64 id : ids) claves << QString::number(id);
        const std::string sqlCab =
            "SELECT f.IDFICHA, f.NUMFICHA, f.NOMBREFICHA, c.CLASIFICACION, f.NUMRACIONES, f.TIPOPLATO, f.PARTIDA, "
            "f.ESTACION, f.TEMPERATURA, f.\"PUNTUACIÓNPLATO\", f.\"añodiseño\", f.PRECIOVENTA, f.MISEPLACE, "
            "f.PRESENTACION, f.OBSERVACIONES, (SELECT TOTAL(l.Cantidad * p.preciomediodecompra) FROM FICHASPRODUCTO "
            "AS l JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO AND p.NUMPRODUCTO <> 0 WHERE l.idficha = "
            "f.IDFICHA) FROM FICHASPRODUCCION AS f LEFT JOIN CLASIFICACION AS c ON c.NUMCLASI = f.idclasi_ficha "
            "WHERE f.IDFICHA IN (" + claves.join(',').toStdString() + ") ORDER BY f.NUMFICHA, f.IDFICHA";
        crudo::Sentencia cab(c_.h(), sqlCab.c_str());
        while (cab.paso()) {
            sqlite3_stmt* s = cab.s();
            const qint64 id = sqlite3_column_int64(s, 0);
            cabecera(s);
            cifras(s);
            ingredientes(id);
            elaboracion(id);
            materiales(id);
            apartados(s);
        }
        nuevaPagina();  // the last page's footer
        p_.end();
        return textos_;
    }

private:
    static QString texto(sqlite3_stmt* s, int col) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(s, col)) : QString();
    }
    QString dinero(double v) const { return es_.toString(v, 'f', 2) + " €"; }
    static QFont fuente(double puntos, bool negrita) {
        QFont f("DejaVu Sans");
        f.setPixelSize(int(puntos * 20));
        f.setBold(negrita);
        return f;
    }

    void escribir(double x, double anchoMm, double altoMm, const QFont& f, const QString& t, int alinear = 0) {
        p_.setFont(f);
        p_.drawText(QRectF(izq_ + x * mm_, y_, anchoMm * mm_, altoMm * mm_), alinear | Qt::TextSingleLine | Qt::TextDontClip,
                    t);
        ++textos_;
    }
    // The footer of the page that ends (if any), then the header of a new one.
    void nuevaPagina() {
        if (paginas_ > 0) {
            const double yy = y_;
            y_ = fin_ + 2 * mm_;
            escribir(0, 50, 4, pequena_, hoy_);
            escribir(50, 86, 4, pequena_, pie_, Qt::AlignHCenter);
            escribir(136, 50, 4, pequena_, "Página " + QString::number(paginas_), Qt::AlignRight);
            y_ = yy;
            w_.newPage();
        }
        ++paginas_;
        y_ = 12 * mm_;
        escribir(0, 102, 6, negrita_, "Restaurante");
        escribir(0, 102, 5, pequena_, "Escuela de Cocina");
        escribir(65, 121, 7, titulo_, "FICHA DE PRODUCCIÓN", Qt::AlignRight);
        p_.drawLine(QPointF(izq_, y_ + 13.6 * mm_), QPointF(izq_ + ancho_, y_ + 13.6 * mm_));
        y_ += 17 * mm_;
    }
    void renglon(double altoMm) {
        y_ += altoMm * mm_;
        if (y_ > fin_) nuevaPagina();
    }

    // The sheet's name, number, classification and data, on a page of its own.
    void cabecera(sqlite3_stmt* s) {
        pie_ = "Ficha nº " + texto(s, 1) + " · " + texto(s, 2);
        if (paginas_ > 0) p_.drawLine(QPointF(izq_, fin_), QPointF(izq_ + ancho_, fin_));
        nuevaPagina();
        escribir(0, 118, 8, plato_, texto(s, 2));
        renglon(9.2);
        escribir(0, 118, 5, normal_, "Ficha nº " + texto(s, 1) + "   ·   " + texto(s, 3));
        renglon(6.8);
        static const char* etiquetas[] = {"Raciones", "Tipo de plato", "Partida", "Temporada",
                                          "Tª de servicio", "Calificación", "Año de diseño"};
        for (int k = 0; k < 7; ++k) {
            const double x = k < 4 ? 0 : 59, yy = y_ + (k % 4) * 5.4 * mm_;
            const double y0 = y_;
            y_ = yy;
            escribir(x, 25, 5.4, pequena_, etiquetas[k]);
            escribir(x + 25, 32, 5.4, normal_, texto(s, 4 + k));
            y_ = y0;
        }
        renglon(24.1);
    }

    // The costs: total, per serving, sale price and their ratio.
    void cifras(sqlite3_stmt* s) {
        const double coste = sqlite3_column_double(s, 15), raciones = sqlite3_column_double(s, 4),
                     pvp = sqlite3_column_double(s, 11);
        static const char* cifras[] = {"Coste total", "Coste por ración", "PVP", "% coste / PVP"};
        const QString valores[] = {dinero(coste), raciones ? dinero(coste / raciones) : QString(), dinero(pvp),
                                   raciones && pvp ? es_.toString(100 * coste / raciones / pvp, 'f', 1) + " %" : QString()};
        for (int k = 0; k < 4; ++k) {
            escribir(29.5 * k, 29.5, 4, pequena_, cifras[k], Qt::AlignHCenter);
            y_ += 4 * mm_;
            escribir(29.5 * k, 29.5, 5.5, negrita_, valores[k], Qt::AlignHCenter);
            y_ -= 4 * mm_;
        }
        renglon(14);
    }

    // The ingredients by para, each line with its cost, and the raw material's total.
    void ingredientes(qint64 id) {
        escribir(0, 186, 6.4, negrita_, "INGREDIENTES");
        renglon(7.6);
        for (const char* t : {"Producto", "Cantidad", "Unidad", "Precio unit.", "Coste"}) escribir(0, 30, 6, pequena_, t);
        renglon(6.5);
        lineas_.entero(1, id);
        QString para;
        bool primera = true;
        double suma = 0;
        while (lineas_.paso()) {
            sqlite3_stmt* l = lineas_.s();
            if (primera || texto(l, 0) != para) {
                para = texto(l, 0);
                primera = false;
                if (!para.trimmed().isEmpty()) {
                    escribir(0, 186, 5.4, negrita_, para);
                    renglon(6.2);
                }
            }
            suma += sqlite3_column_double(l, 5);
            escribir(0, 82, 5.2, tabla_, texto(l, 1));
            escribir(82, 24, 5.2, tabla_, es_.toString(sqlite3_column_double(l, 2), 'f', 3), Qt::AlignRight);
            escribir(106, 18, 5.2, tabla_, texto(l, 3));
            escribir(124, 30, 5.2, tabla_, dinero(sqlite3_column_double(l, 4)), Qt::AlignRight);
            escribir(154, 32, 5.2, tabla_, dinero(sqlite3_column_double(l, 5)), Qt::AlignRight);
            renglon(5.2);
            if (!texto(l, 6).isEmpty()) {
                escribir(6, 180, 4.4, pequena_, texto(l, 6));
                renglon(4.4);
            }
        }
        sqlite3_reset(lineas_.s());
        escribir(0, 154, 5.5, negrita_, "Coste total de la materia prima", Qt::AlignRight);
        escribir(154, 32, 5.5, negrita_, dinero(suma), Qt::AlignRight);
        renglon(10);
    }

    // The steps, by para.
    void elaboracion(qint64 id) {
        escribir(0, 186, 6.4, negrita_, "ELABORACIÓN");
        renglon(7.6);
        pasos_.entero(1, id);
        while (pasos_.paso()) {
            if (!texto(pasos_.s(), 0).trimmed().isEmpty()) {
                escribir(0, 186, 5.2, negrita_, texto(pasos_.s(), 0));
                renglon(5.8);
            }
            escribir(0, 186, 5, normal_, texto(pasos_.s(), 1));
            renglon(6.2);
        }
        sqlite3_reset(pasos_.s());
        renglon(3);
    }

    // The preparation's and the pass's materials, side by side.
    void materiales(qint64 id) {
        escribir(0, 90, 6.4, negrita_, "MATERIAL DE PREPARACIÓN");
        escribir(96, 90, 6.4, negrita_, "MATERIAL DE PASE");
        renglon(7.6);
        const double yMateriales = y_;
        double yFin = y_;
        for (int k = 0; k < 2; ++k) {
            y_ = yMateriales;
            materiales_.entero(1, id).texto(2, k == 0 ? "PR" : "PA");
            while (materiales_.paso()) {
                escribir(96 * k, 90, 4.8, tabla_, "•  " + texto(materiales_.s(), 0));
                y_ += 4.8 * mm_;
            }
            sqlite3_reset(materiales_.s());
            yFin = std::max(yFin, y_);
        }
        y_ = yFin;
        renglon(3);
    }

    // The sheet's texts that are not empty: mise en place, presentation, remarks.
    void apartados(sqlite3_stmt* s) {
        static const char* apartados[] = {"MISE EN PLACE", "PRESENTACIÓN", "OBSERVACIONES"};
        for (int k = 0; k < 3; ++k) {
            const QString t = texto(s, 12 + k);
            if (t.trimmed().isEmpty()) continue;
            escribir(0, 186, 6.4, negrita_, apartados[k]);
            renglon(7.2);
            escribir(0, 186, 5, normal_, t);
            renglon(7.8);
        }
    }

    ConexionCruda c_;
    crudo::Sentencia lineas_{c_.h(), "SELECT l.Para, p.PRODUCTO, l.Cantidad, p.UNIDADES, p.preciomediodecompra, "
                                     "CASE WHEN p.NUMPRODUCTO <> 0 THEN l.Cantidad * p.preciomediodecompra END, "
                                     "l.Observacionesdecompra FROM FICHASPRODUCTO AS l LEFT JOIN PRODUCTOS AS p ON "
                                     "p.IDPRODUCTO = l.IDPRODUCTO WHERE l.idficha = ? ORDER BY l.orden, l.Para, "
                                     "l.Id_fichasproducto"};
    crudo::Sentencia pasos_{c_.h(), "SELECT \"Paraelaboración\", \"Elaboración\" FROM FICHASPROELABORACIONES "
                                    "WHERE idficha = ? ORDER BY orden, IdElaboracion"};
    crudo::Sentencia materiales_{c_.h(), "SELECT m.Material FROM \"Materiales Restaurante\" AS r JOIN Material AS m "
                                         "ON m.Id = r.Idmaterial WHERE r.Idficha = ? AND r.Para = ? AND "
                                         "COALESCE(r.Banquete, 0) = 0 ORDER BY m.Material"};
    const QLocale es_{QLocale::Spanish, QLocale::Spain};
    const QFont titulo_ = fuente(15, true), plato_ = fuente(17, true), normal_ = fuente(9, false),
                negrita_ = fuente(9, true), pequena_ = fuente(7.5, false), tabla_ = fuente(8.5, false);
    QPdfWriter w_;
    QPainter p_;
    const double mm_ = 1440 / 25.4, izq_ = 12 * mm_, ancho_ = 186 * mm_, fin_ = (297 - 17) * mm_;
    const QString hoy_ = QDate::currentDate().toString("dd/MM/yyyy");
    int textos_ = 0, paginas_ = 0;
    double y_ = 0;
    QString pie_;
};

// The hand-written report: returns the number of lines of text drawn.
int imprimirCrudo(const QList<qint64>& ids, const QString& pdf) { return ImpresionCruda(pdf).imprimir(ids); }

// The lines of text of our print, for the reference to compare with (-1: not printed in this run).
int& lineasImpresas() {
    static int n = -1;
    return n;
}

void BM_Imprimir_300(benchmark::State& st) {
    const EntornoImpresion& e = entornoImpresion();
    if (e.ids.size() < 300) return st.SkipWithError("la muestra tiene menos de 300 fichas");
    informes::Documento d;
    try {
        for (auto _ : st) {
            d = imprimirFichas(e.ids, e.pdf);
            benchmark::DoNotOptimize(d.numPaginas());
        }
    } catch (const informes::ErrorInforme& x) {
        return st.SkipWithError(qPrintable(x.texto()));
    }
    // Every sheet printed, and about as much text as the hand-written report draws.
    const QStringList textos = d.textos();
    const QString todo = textos.join(' ');  // a long name takes two lines
    int halladas = 0;
    ConexionCruda c;
    for (qint64 id : e.ids) {
        crudo::Sentencia n(c.h(), "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?");
        n.entero(1, id);
        if (n.paso() && todo.contains(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(n.s(), 0)))))
            ++halladas;
    }
    if (halladas != 300 || d.numPaginas() < 300)
        return st.SkipWithError(qPrintable(QString("%1 fichas halladas, %2 páginas").arg(halladas).arg(d.numPaginas())));
    lineasImpresas() = int(textos.size());
    if (qEnvironmentVariableIsSet("RESTAURANTE_BENCH_DETALLE"))
        std::fprintf(stderr, "imprimir_300_pdf: %d páginas, %d líneas de texto\n", int(d.numPaginas()), int(textos.size()));
}
BENCHMARK(BM_Imprimir_300)->Name("fichas/imprimir_300_pdf")->Unit(benchmark::kMillisecond);

void BM_Imprimir_300_crudo(benchmark::State& st) {
    const EntornoImpresion& e = entornoImpresion();
    if (e.ids.size() < 300) return st.SkipWithError("la muestra tiene menos de 300 fichas");
    int lineas = 0;
    for (auto _ : st) benchmark::DoNotOptimize(lineas = imprimirCrudo(e.ids, e.pdf));
    // About as much text as ours.
    const int nuestras = lineasImpresas();
    if (nuestras >= 0 && (nuestras < lineas * 0.8 || nuestras > lineas * 1.25))
        st.SkipWithError(qPrintable(QString("%1 líneas de texto, las nuestras %2").arg(lineas).arg(nuestras)));
    if (qEnvironmentVariableIsSet("RESTAURANTE_BENCH_DETALLE"))
        std::fprintf(stderr, "imprimir_300_pdf/crudo: %d líneas de texto\n", lineas);
}
BENCHMARK(BM_Imprimir_300_crudo)->Name("fichas/imprimir_300_pdf/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
