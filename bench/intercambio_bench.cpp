// The exchange files on the sample database: importing a file of 300 sheets (with their lines,
// steps and materials, and its log) beside the raw ATTACH + INSERT ... SELECT of the same rows.
// Each iteration starts from a copy of the sample database without those 300 sheets, made
// outside the timing.
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "db_admin/intercambio.h"
#include "platform/bd.h"
#include "platform/programa.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const char* kTablas[] = {"FICHASPRODUCCION", "FICHASPRODUCTO", "FICHASPROELABORACIONES", "\"Materiales Restaurante\""};

struct Entorno {
    QTemporaryDir carpeta;
    QString limpia;  // the sample without the 300 sheets
    QString par;
    QList<qint64> ids;
    Entorno() {
        plataforma::establecerCarpetaPrograma(carpeta.path());
        const QString muestra = carpeta.filePath("muestra.mdb");
        QFile::copy(QStringLiteral(BENCH_MUESTRA), muestra);
        QFile::setPermissions(muestra, QFile::ReadOwner | QFile::WriteOwner);
        // The template: the sample's four sheet tables, empty.
        const QString plantilla = carpeta.filePath("Export.dll");
        {
            plataforma::ConexionBD bd(muestra);
            bd.ejecutar("VACUUM INTO ?", {plantilla});
            QSqlQuery q = bd.consulta("SELECT IDFICHA FROM FICHASPRODUCCION WHERE IDFICHA > 0 AND NOMBREFICHA <> '' "
                                      "ORDER BY IDFICHA LIMIT 300");
            while (q.next()) ids << q.value(0).toLongLong();
        }
        {
            plataforma::ConexionBD t(plantilla);
            for (const char* tabla : kTablas) t.ejecutar(QString("DELETE FROM ") + tabla);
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

}  // namespace

BENCHMARK(importar)->Name("intercambio/importar_300_fichas")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(importarCrudo)->Name("intercambio/importar_300_fichas/crudo")->Unit(benchmark::kMillisecond)->Iterations(10);
