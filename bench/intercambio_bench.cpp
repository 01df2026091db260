// The exchange files on the sample database (bench::rutaMuestra): importing a file of 300 sheets (with their lines,
// steps and materials, and its log) beside the raw ATTACH + INSERT ... SELECT of the same rows.
// Each iteration starts from a copy of the sample database without those 300 sheets, made
// outside the timing.
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/muestra.h"
#include "db_admin/intercambio.h"
#include "platform/bd.h"
#include "platform/programa.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {

const char* kTablas[] = {"FICHASPRODUCCION", "FICHASPRODUCTO", "FICHASPROELABORACIONES", "\"Materiales Restaurante\""};

struct Entorno {
    QTemporaryDir carpeta;
    QString limpia;  // the sample without the 300 sheets
    QString par;
    QString plantilla;
    QList<qint64> ids;
    QHash<int, QString> grandes;  // exchange files of one sheet, by its number of lines
    Entorno() {
        plataforma::establecerCarpetaPrograma(carpeta.path());
        const QString muestra = carpeta.filePath("muestra.mdb");
        if (!QFile::copy(bench::rutaMuestra(), muestra)) qFatal("No se puede copiar %s", qPrintable(bench::rutaMuestra()));
        QFile::setPermissions(muestra, QFile::ReadOwner | QFile::WriteOwner);
        // The template, as the delivered Export.dll: the sample's tables, every one empty.
        plantilla = carpeta.filePath("Export.dll");
        {
            plataforma::ConexionBD bd(muestra);
            bd.ejecutar("VACUUM INTO ?", {plantilla});
            QSqlQuery q = bd.consulta("SELECT IDFICHA FROM FICHASPRODUCCION WHERE IDFICHA > 0 AND NOMBREFICHA <> '' "
                                      "ORDER BY IDFICHA LIMIT 300");
            while (q.next()) ids << q.value(0).toLongLong();
        }
        {
            plataforma::ConexionBD t(plantilla);
            for (const QString& tabla : t.tablas()) {
                const bool vista = t.hayFilas("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ?", {tabla});
                if (!vista && !tabla.startsWith("sqlite_")) t.ejecutar("DELETE FROM " + plataforma::nombreSql(tabla));
            }
            t.ejecutar("VACUUM");
        }
        par = carpeta.filePath("fichas.par");
        QString error;
        if (!bdadmin::exportarFichas(muestra, ids, plantilla, par, &error)) qFatal("%s", qPrintable(error));
        limpia = carpeta.filePath("limpia.mdb");
        QFile::copy(muestra, limpia);
        plataforma::ConexionBD bd(limpia);
        plataforma::Transaccion tr(bd);
        for (qint64 id : ids)
            for (const char* tabla : kTablas) bd.ejecutar(QString("DELETE FROM ") + tabla + " WHERE IDFICHA = ?", {id});
        tr.confirmar();
    }
    // An exchange file holding one sheet of `lineas` ingredient lines (each product in its own
    // para: no line is a repeat), a few steps and materials.
    QString unaFicha(int lineas) {
        if (grandes.contains(lineas)) return grandes.value(lineas);
        const QString r = carpeta.filePath(QString("una_ficha_%1.par").arg(lineas));
        QFile::copy(plantilla, r);
        QFile::setPermissions(r, QFile::ReadOwner | QFile::WriteOwner);
        plataforma::ConexionBD bd(r);
        plataforma::Transaccion t(bd);
        bd.ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB, NUMRACIONES) "
                    "VALUES (900000, 1, 'FICHA GRANDE', 0, 0, 10)");
        for (int i = 0; i < lineas; ++i)
            bd.ejecutar("INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES (900000, ?, ?, ?, ?)",
                        {1 + i % 500, 0.25, QString("Para %1").arg(i / 500), i});
        for (int i = 0; i < 20; ++i)
            bd.ejecutar("INSERT INTO FICHASPROELABORACIONES (IdElaboracion, \"Paraelaboración\", \"Elaboración\", idficha, orden) "
                        "VALUES (?, ?, 'Mezclar', 900000, ?)",
                        {900000 + i, QString("Para %1").arg(i), i});
        for (int i = 0; i < 10; ++i)
            bd.ejecutar("INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) VALUES (900000, ?, 'PR', 0)",
                        {1 + i});
        t.confirmar();
        grandes.insert(lineas, r);
        return r;
    }
    // A fresh copy of the clean sample.
    QString copia() {
        plataforma::cerrarConexionesLibres();
        const QString r = carpeta.filePath("destino.mdb");
        QFile::remove(r);
        QFile::copy(limpia, r);
        QFile::setPermissions(r, QFile::ReadOwner | QFile::WriteOwner);
        return r;
    }
};

Entorno& entorno() {
    static Entorno* e = [] {
        auto* x = new Entorno;
        bench::alTerminar([x] {
            plataforma::cerrarConexionesLibres();
            delete x;
        });
        return x;
    }();
    return *e;
}

void importar(benchmark::State& estado) {
    Entorno& e = entorno();
    int fichas = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        const QString destino = e.copia();
        estado.ResumeTiming();
        const auto r = bdadmin::importarFichas(e.par, destino, [](const QString&, const QString&) { return true; });
        if (!r.ok) {
            estado.SkipWithError(qPrintable(r.error));
            return;
        }
        fichas = r.importadas;
    }
    estado.counters["fichas"] = fichas;
}

// The same rows in four statements: every column copied as it is, on a connection of its own.
void importarCrudo(benchmark::State& estado) {
    Entorno& e = entorno();
    const std::string par = QFile::encodeName(e.par).toStdString();
    for (auto _ : estado) {
        estado.PauseTiming();
        const std::string destino = QFile::encodeName(e.copia()).toStdString();
        estado.ResumeTiming();
        try {
            crudo::Conexion c(destino.c_str(), false);
            c.ejecutar(("ATTACH DATABASE '" + par + "' AS par").c_str());
            c.ejecutar("BEGIN IMMEDIATE");
            for (const char* t : kTablas)
                c.ejecutar((std::string("INSERT INTO main.") + t + " SELECT * FROM par." + t).c_str());
            c.ejecutar("COMMIT");
        } catch (const std::exception& ex) {
            estado.SkipWithError(ex.what());
            return;
        }
    }
}

// One sheet of 2 000 or 20 000 lines: the import's cost grows with the lines, not with their
// square (each line's repeat check is a lookup among the sheet's lines already seen).
void importarUnaFicha(benchmark::State& estado) {
    Entorno& e = entorno();
    const QString par = e.unaFicha(int(estado.range(0)));
    for (auto _ : estado) {
        estado.PauseTiming();
        const QString destino = e.copia();
        estado.ResumeTiming();
        const auto r = bdadmin::importarFichas(par, destino, [](const QString&, const QString&) { return true; });
        if (!r.ok || r.importadas != 1) {
            estado.SkipWithError(qPrintable(r.error));
            return;
        }
    }
    // The lines are in the benchmark's name; one counter name across the file, as the CSV
    // report needs.
    estado.counters["fichas"] = 1;
}

}  // namespace

BENCHMARK(importarUnaFicha)->Name("intercambio/importar_una_ficha")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(importar)->Name("intercambio/importar_300_fichas")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(importarCrudo)->Name("intercambio/importar_300_fichas/crudo")->Unit(benchmark::kMillisecond)->Iterations(10);
