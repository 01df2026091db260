// The edition-1 (Jet) reader: any bytes given as an older database file either open and read
// table by table, or end in a Spanish message.
//
// FUZZ_SEMILLAS=<folder> writes the seed files (made by the tests' Jet writer) and ends.
#include "comun_fuzz.h"
#include "db_admin/lector_mdb.h"
#include "escritor_jet.h"
#include "platform/bd.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Holds the one file that each input overwrites.
QTemporaryDir* g_dir = nullptr;

// Writes v1_1.mdb to v1_4.mdb, one per set of tables, from a full one to a database with no
// tables, so the fuzzer starts from files the reader can get deep into.
void semillas(const QString& carpeta) {
    using jet::Tipo;
    QDir().mkpath(carpeta);
    // One column of each type used, with rows that mix ordinary values, nulls, an empty memo,
    // negatives and 255, the highest a byte holds.
    jet::Tabla todos{"PRODUCTOS",
                     {{"IDPRODUCTO", Tipo::Largo}, {"PRODUCTO", Tipo::Texto, 50}, {"ACTIVO", Tipo::Booleano},
                      {"UNIDADES", Tipo::Byte}, {"ORDEN", Tipo::Entero}, {"PRECIO", Tipo::Moneda},
                      {"MERMA", Tipo::Simple}, {"PESO", Tipo::Doble}, {"ALTA", Tipo::Fecha},
                      {"NOTAS", Tipo::Memo}},
                     {{1, "Queso de cabra", true, 3, 12, 4.5, 0.25, 1.125, QDate(2001, 5, 17), "Curado"},
                      {2, "Ñora", false, QVariant(), -4, 0.0, QVariant(), 1e-5, QDateTime(QDate(1999, 12, 31), QTime(13, 5)), ""},
                      {3, QVariant(), QVariant(), 255, 0, -12.75, 3.5, QVariant(), QVariant(), QVariant()}}};
    jet::Tabla clasificacion{"CLASIFICACION",
                             {{"NUMCLASI", Tipo::Largo}, {"CLASIFICACION", Tipo::Texto, 30}},
                             {{4000, "POSTRES"}, {7000, "SALSAS"}}};
    // Columns but no rows.
    jet::Tabla vacia{"VINOS", {{"IDVINO", Tipo::Largo}, {"VINO", Tipo::Texto, 80}}, {}};
    jet::Tabla sistema{"MSysAccessStorage", {{"Id", Tipo::Largo}}, {{1}}, true};
    const QList<QList<jet::Tabla>> juegos{{todos, clasificacion}, {clasificacion}, {vacia, sistema}, {}};
    int i = 0;
    for (const auto& tablas : juegos) {
        QString error;
        if (!jet::escribir(QDir(carpeta).filePath(QString("v1_%1.mdb").arg(++i)), tablas, &error))
            fuzz::fallo("semilla", error);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);
    fuzz::localeEspanol();
    g_dir = new QTemporaryDir;
    // In this mode the program ends here, before any input is run.
    if (qEnvironmentVariableIsSet("FUZZ_SEMILLAS")) {
        semillas(qEnvironmentVariable("FUZZ_SEMILLAS"));
        std::exit(0);
    }
    return 0;
}

// Two outcomes are accepted: the file is rejected with a message, or it opens and each table
// either reads or throws an ErrorBD with a message. Any other exception escapes and libFuzzer
// reports it as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    const QString ruta = g_dir->filePath("Restaurante_v1.mdb");
    fuzz::escribirFichero(ruta, datos, n);
    bdadmin::LectorMdb lector(ruta);
    if (!lector.ok()) {
        // A message of blanks alone counts as none, since the user would see nothing.
        if (lector.error().trimmed().isEmpty()) fuzz::fallo("fichero rechazado sin mensaje");
        return 0;
    }
    for (const QString& t : lector.tablas()) {
        // The try is inside the loop, so a table that cannot be read does not keep the following
        // ones from being tried.
        try {
            const bdadmin::TablaMdb tabla = lector.leer(t);
            // Each row must have one value per column, nulls included, so that values can be
            // matched to columns by position. fallo aborts instead of throwing, so the catch below
            // cannot swallow it.
            for (const QVariantList& fila : tabla.filas)
                if (fila.size() != tabla.columnas.size()) fuzz::fallo("fila de otra anchura", t);
        } catch (const plataforma::ErrorBD& e) {
            if (QString::fromUtf8(e.what()).trimmed().isEmpty()) fuzz::fallo("error sin mensaje", t);
        }
    }
    return 0;
}
