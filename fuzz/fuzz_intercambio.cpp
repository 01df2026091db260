// The sheet exchange file (.par) import: any bytes given as the exchange file either import or
// end in a Spanish message; the database keeps working either way.
//
// FUZZ_SEMILLAS=<folder> writes the seed files (exchange files of the shared test kitchen made by
// the export itself, with every other table of the template dropped and small pages, so that
// they stay small) and ends.
#include "comun_fuzz.h"
#include "entorno.h"
#include "db_admin/intercambio.h"
#include "platform/bd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {
EntornoPrueba* g_entorno = nullptr;
QString g_limpia, g_trabajo, g_par;


// Drops every table but the four of the exchange, with pages of 512 bytes.
void reducir(const QString& ruta) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(ruta).constData(), &db);
    sqlite3_stmt* st = nullptr;
    QStringList otras;
    sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString tipo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (tipo == "view") otras << "DROP VIEW IF EXISTS \"" + nombre + "\"";
        else if (tipo == "table" && !bdadmin::tablasIntercambio().contains(nombre, Qt::CaseInsensitive))
            otras << "DROP TABLE IF EXISTS \"" + nombre + "\"";
    }
    sqlite3_finalize(st);
    otras << "PRAGMA page_size=512" << "VACUUM";
    for (const QString& s : otras) sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void semillas(const QString& carpeta) {
    QDir().mkpath(carpeta);
    const QString plantilla = g_entorno->crearBaseDatos("Export.dll");
    EntornoPrueba::ejecutarSql(plantilla, "DELETE FROM FICHASPRODUCCION; DELETE FROM FICHASPRODUCTO; "
                                          "DELETE FROM FICHASPROELABORACIONES; DELETE FROM \"Materiales Restaurante\";");
    // The shared test kitchen: sheets 1, 2 and 4, base recipe 3; they are in the importing
    // database too, so an import asks to replace them.
    const QString origen = g_entorno->crearBaseDatosConDatos("Origen.mdb");
    const QList<QList<qint64>> juegos{{1, 2, 3, 4}, {1}, {3}, {}};
    int i = 0;
    for (const auto& ids : juegos) {
        const QString destino = QDir(carpeta).filePath(QString("fichas%1.par").arg(++i));
        QFile::remove(destino);
        QString error;
        if (!bdadmin::exportarFichas(origen, ids, plantilla, destino, &error)) fuzz::fallo("semilla", error);
        plataforma::cerrarConexionesLibres();
        reducir(destino);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);
    fuzz::localeEspanol();
    g_entorno = new EntornoPrueba;
    if (qEnvironmentVariableIsSet("FUZZ_SEMILLAS")) {
        semillas(qEnvironmentVariable("FUZZ_SEMILLAS"));
        std::exit(0);
    }
    g_limpia = g_entorno->crearBaseDatosConDatos("Limpia.mdb");
    g_trabajo = g_entorno->ruta("Restaurante.mdb");
    g_par = g_entorno->ruta("fichas.par");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    plataforma::cerrarConexionesLibres();
    QFile::remove(g_trabajo);
    if (!QFile::copy(g_limpia, g_trabajo)) fuzz::fallo("no se copia la base de datos");
    fuzz::escribirFichero(g_par, datos, n);
    int preguntas = 0;
    const auto r = bdadmin::importarFichas(g_par, g_trabajo, [&](const QString&, const QString&) {
        return (++preguntas + (n ? datos[n - 1] : 0)) % 2 == 0;
    });
    if (!r.ok && r.error.trimmed().isEmpty()) fuzz::fallo("importación fallida sin mensaje");
    if (qEnvironmentVariableIsSet("FUZZ_VER"))  // to look at what one input does
        std::fprintf(stderr, "importadas %d, rechazadas %d, %s\n", r.importadas, r.rechazadas,
                     r.ok ? "bien" : r.error.toUtf8().constData());
    // The database is still whole.
    try {
        plataforma::ConexionBD bd(g_trabajo, true);
        if (bd.valor("PRAGMA integrity_check").toString() != "ok") fuzz::fallo("base de datos dañada");
    } catch (const plataforma::ErrorBD& e) {
        fuzz::fallo("la base de datos no se abre tras importar", QString::fromUtf8(e.what()));
    }
    return 0;
}
