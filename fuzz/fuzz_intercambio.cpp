// The sheet exchange file (.par) import: any bytes given as the exchange file either import or
// end in a Spanish message; the database keeps working either way.
//
// FUZZ_SEMILLAS=<folder> writes the seed files (exchange files made by the export itself, with
// every other table of the template dropped and small pages, so that they stay small) and ends.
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

const char* kFichas = R"(
INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (4000, 'POSTRES');
INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (7000, 'SALSAS');
INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB, ESTACION, PRECIOVENTA, Zanet, RUTA)
VALUES (10, 4001, 'Tarta de queso', 4000, 0, '', 0, 0, '/fotos/tarta.jpg'),
       (11, 4002, 'Tarta de queso', 4000, 0, 'Invierno', 12.5, 1, NULL),
       (20, 7001, 'Salsa de tomate', 7000, 1, 'Todo el año', NULL, 1, NULL);
INSERT INTO FICHASPRODUCTO (Id_fichasproducto, idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, orden)
VALUES (100, 10, 5, 0.25, 'Base', '', 1), (101, 10, 6, 0, 'Crema', 'fresco', 2), (102, 20, 7, 1, NULL, NULL, 1);
INSERT INTO FICHASPROELABORACIONES (IdElaboracion, "Paraelaboración", "Elaboración", idficha, orden)
VALUES (200, 'Base', 'Triturar', 10, 1), (201, 'Crema', 'Montar', 10, 2), (202, NULL, 'Reducir', 20, 1);
INSERT INTO "Materiales Restaurante" (Id, Idficha, Idmaterial, Para, Banquete)
VALUES (300, 10, 1, 'PR', 0), (301, 10, 1, 'PA', NULL), (303, 11, 2, 'PA', 0), (304, 11, 2, 'PA', 0);
)";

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
    const QString origen = g_entorno->crearBaseDatos("Origen.mdb");
    EntornoPrueba::ejecutarSql(origen, kFichas);
    const QList<QList<qint64>> juegos{{10, 11, 20}, {10}, {20}, {}};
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
    QFile::remove(g_par);
    if (!QFile::copy(g_limpia, g_trabajo)) fuzz::fallo("no se copia la base de datos");
    {
        QFile f(g_par);
        if (!f.open(QIODevice::WriteOnly)) fuzz::fallo("no se escribe el fichero");
        f.write(reinterpret_cast<const char*>(datos), qint64(n));
    }
    int preguntas = 0;
    const auto r = bdadmin::importarFichas(g_par, g_trabajo, [&](const QString&, const QString&) {
        return (++preguntas + (n ? datos[n - 1] : 0)) % 2 == 0;
    });
    if (!r.ok && r.error.trimmed().isEmpty()) fuzz::fallo("importación fallida sin mensaje");
    // The database is still whole.
    try {
        plataforma::ConexionBD bd(g_trabajo, true);
        if (bd.valor("PRAGMA integrity_check").toString() != "ok") fuzz::fallo("base de datos dañada");
    } catch (const plataforma::ErrorBD& e) {
        fuzz::fallo("la base de datos no se abre tras importar", QString::fromUtf8(e.what()));
    }
    return 0;
}
