// The database tools on the sample database (20 000 products): the bulk update of purchase
// prices from the suppliers' prices beside the one raw SQL statement that writes the same
// prices (rounded to two decimals) on a connection the engine keeps open.
// The backup of the whole file ("Crear copia de seguridad": a consistent copy of the database
// zipped as the archive's one entry) beside the same work done with the engine's backup API
// and libzip directly (/crudo), beside libzip alone over the file as it lies (/solo_zip:
// what compressing costs, with no consistent copy first), and beside the system's plain `zip`
// of the same file (/zip_sistema).
// "Crear nueva Base de Datos" (a consistent copy of the file, cleared of the season's rows)
// beside the same copy and the same deletions done raw with the engine (/crudo: the backup API
// and one transaction on a plain connection) and beside the file copied byte for byte
// (/copia_fichero: what any new file of that size costs).
// Every benchmark works on a copy of the sample database, made once per run.
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/muestra.h"
#include "db_admin/copia_seguridad.h"
#include "db_admin/nueva_bd.h"
#include "db_admin/precios.h"
#include "platform/bd.h"
#include "platform/programa.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Entorno {
    QTemporaryDir carpeta;
    QString ruta;
    Entorno() {
        ruta = carpeta.filePath("precios.mdb");
        QFile::copy(bench::rutaMuestra(), ruta);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        plataforma::establecerCarpetaPrograma(carpeta.path());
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

void precios(benchmark::State& estado, productos::CriterioPrecio criterio) {
    const QString ruta = entorno().ruta;
    int actualizados = 0;
    for (auto _ : estado) {
        try {
            actualizados = bdadmin::actualizarPreciosCompra(ruta, criterio).actualizados;
        } catch (const plataforma::ErrorBD& e) {
            estado.SkipWithError(e.what());
            return;
        }
    }
    estado.counters["productos"] = actualizados;
}

// The same prices in one statement: each product with supplier prices gets their rounded mean
// (or highest, or lowest).
void preciosCrudo(benchmark::State& estado, const char* agregado) {
    const std::string ruta = QFile::encodeName(entorno().ruta).toStdString();
    crudo::Conexion c(ruta.c_str(), false);
    const std::string sql =
        std::string("UPDATE PRODUCTOS SET preciomediodecompra = (SELECT round(") + agregado +
        "(costo), 2) FROM PRODPRO WHERE PRODPRO.IDPRODUCTO = PRODUCTOS.IDPRODUCTO AND costo IS NOT NULL) "
        "WHERE EXISTS (SELECT 1 FROM PRODPRO WHERE PRODPRO.IDPRODUCTO = PRODUCTOS.IDPRODUCTO AND costo IS NOT NULL)";
    int cambiados = 0;
    for (auto _ : estado) {
        try {
            c.ejecutar("BEGIN IMMEDIATE");
            c.ejecutar(sql.c_str());
            cambiados = sqlite3_changes(c.h());
            c.ejecutar("COMMIT");
        } catch (const std::exception& e) {
            estado.SkipWithError(e.what());
            return;
        }
    }
    estado.counters["productos"] = cambiados;
}

}  // namespace

BENCHMARK_CAPTURE(precios, medio, productos::CriterioPrecio::Medio)
    ->Name("precios/actualizar_medio")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preciosCrudo, medio, "avg")
    ->Name("precios/actualizar_medio/crudo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(precios, minimo, productos::CriterioPrecio::Minimo)
    ->Name("precios/actualizar_minimo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preciosCrudo, minimo, "min")
    ->Name("precios/actualizar_minimo/crudo")->Unit(benchmark::kMillisecond);

namespace {

// ---- The backup of the whole file ----------------------------------------------------------

// The size and CRC of the archive's one entry (size -1 when it cannot be read).
std::pair<qint64, quint32> entradaZip(const QString& zip) {
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &codigo);
    if (!z) return {-1, 0};
    zip_stat_t st;
    std::pair<qint64, quint32> r{-1, 0};
    if (zip_get_num_entries(z, 0) == 1 && zip_stat_index(z, 0, 0, &st) == 0) r = {qint64(st.size), st.crc};
    zip_discard(z);
    return r;
}

// The archive of `fichero` as its one entry, named `entrada`, deflated at the level the program
// uses (that of a plain zip, 6).
bool zipCrudo(const QString& fichero, const QString& entrada, const QString& zip) {
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) return false;
    zip_source_t* f = zip_source_file(z, QFile::encodeName(fichero).constData(), 0, -1);
    const zip_int64_t i = f ? zip_file_add(z, entrada.toUtf8().constData(), f, ZIP_FL_ENC_UTF_8) : -1;
    if (i < 0 || zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 6) != 0) {
        if (f && i < 0) zip_source_free(f);
        zip_discard(z);
        return false;
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

// A consistent copy of the database by the engine's backup API, in one step.
bool copiaCruda(const QString& origen, const QString& destino) {
    QFile::remove(destino);
    crudo::Conexion o(QFile::encodeName(origen).constData());
    sqlite3* d = nullptr;
    if (sqlite3_open(QFile::encodeName(destino).constData(), &d) != SQLITE_OK) {
        sqlite3_close(d);
        return false;
    }
    sqlite3_backup* b = sqlite3_backup_init(d, "main", o.h(), "main");
    const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    if (b) sqlite3_backup_finish(b);
    sqlite3_close(d);
    return rc == SQLITE_DONE;
}

// The archive's size as a label: the report's columns of counters are those of its first run,
// which counts products.
void etiquetarArchivo(benchmark::State& estado, const QString& zip) {
    estado.SetLabel(QString("archivo de %1 bytes").arg(QFileInfo(zip).size()).toStdString());
}

void BM_CopiaSeguridad(benchmark::State& estado) {
    const QString ruta = entorno().ruta;
    const QString zip = entorno().carpeta.filePath("copia.zip");
    for (auto _ : estado) {
        const bdadmin::ResultadoCopia r = bdadmin::crearCopiaSeguridad(ruta, zip);
        if (r.estado != bdadmin::ResultadoCopia::Correcto) return estado.SkipWithError(qPrintable(r.detalle));
    }
    // The archive holds the whole file (the reference checks it holds the same bytes as its own).
    etiquetarArchivo(estado, zip);
    const auto nuestra = entradaZip(zip);
    if (nuestra.first != QFileInfo(ruta).size())
        estado.SkipWithError(qPrintable(QString("la copia tiene %1 bytes, el fichero %2")
                                            .arg(nuestra.first).arg(QFileInfo(ruta).size())));
}

void BM_CopiaSeguridad_crudo(benchmark::State& estado) {
    const QString ruta = entorno().ruta;
    const QString copia = entorno().carpeta.filePath("copia_cruda.mdb");
    const QString zip = entorno().carpeta.filePath("copia_cruda.zip");
    for (auto _ : estado) {
        if (!copiaCruda(ruta, copia) || !zipCrudo(copia, QFileInfo(ruta).fileName(), zip))
            return estado.SkipWithError("la copia cruda ha fallado");
        QFile::remove(copia);
    }
    // The same entry as the program's archive, byte for byte (when it ran first).
    const QString nuestro = entorno().carpeta.filePath("copia.zip");
    if (QFileInfo::exists(nuestro) && entradaZip(nuestro) != entradaZip(zip)) {
        const auto a = entradaZip(nuestro), b = entradaZip(zip);
        estado.SkipWithError(qPrintable(QString("la copia cruda tiene %1 bytes (crc %2), la del programa %3 (crc %4)")
                                            .arg(b.first).arg(b.second).arg(a.first).arg(a.second)));
    }
    QFile::remove(zip);
}

void BM_CopiaSeguridad_solo_zip(benchmark::State& estado) {
    const QString ruta = entorno().ruta;
    const QString zip = entorno().carpeta.filePath("solo.zip");
    for (auto _ : estado)
        if (!zipCrudo(ruta, QFileInfo(ruta).fileName(), zip)) return estado.SkipWithError("zip ha fallado");
    etiquetarArchivo(estado, zip);
    QFile::remove(zip);
}

// The system's plain `zip` (Info-ZIP, its default level 6) over the file as it lies: what a user
// who zips the file by hand waits for. Wall time: the work is another process's.
void BM_CopiaSeguridad_zip_sistema(benchmark::State& estado) {
    const QString ruta = entorno().ruta;
    const QString zip = entorno().carpeta.filePath("sistema.zip");
    const QString programa = QStandardPaths::findExecutable("zip");
    if (programa.isEmpty()) return estado.SkipWithError("no hay ningún programa zip en el sistema");
    for (auto _ : estado) {
        QFile::remove(zip);
        QProcess p;
        p.setWorkingDirectory(QFileInfo(ruta).absolutePath());
        p.start(programa, {"-q", zip, QFileInfo(ruta).fileName()});
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return estado.SkipWithError("zip ha fallado");
    }
    etiquetarArchivo(estado, zip);
    QFile::remove(zip);
}

}  // namespace

BENCHMARK(BM_CopiaSeguridad)->Name("copia_seguridad/archivo_entero")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopiaSeguridad_crudo)
    ->Name("copia_seguridad/archivo_entero/crudo")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopiaSeguridad_solo_zip)
    ->Name("copia_seguridad/archivo_entero/solo_zip")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopiaSeguridad_zip_sistema)
    ->Name("copia_seguridad/archivo_entero/zip_sistema")->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// ---- The new database ------------------------------------------------------------------------

// The rows the new database leaves out, as the program removes them.
const char* const kBorradosCrudo =
    "BEGIN;"
    "DELETE FROM FICHASPRODUCCION WHERE IDFICHA <> -1;"
    "DELETE FROM CLIENTES WHERE idclientes <> 0;"
    "DELETE FROM MENUS; DELETE FROM MENUS_FICHAS; DELETE FROM CARTA; DELETE FROM CARTA_FICHAS;"
    "DELETE FROM CONTROL_CUBIERTOS; DELETE FROM CONTROL_RACIONES; DELETE FROM CONTROL_RACIONES_FICHAS;"
    "DELETE FROM FICHASPRODUCTO WHERE idficha IS NULL OR idficha NOT IN (SELECT IDFICHA FROM FICHASPRODUCCION);"
    "DELETE FROM FICHASPROELABORACIONES WHERE idficha IS NULL OR idficha NOT IN (SELECT IDFICHA FROM FICHASPRODUCCION);"
    "DELETE FROM \"Materiales Restaurante\" WHERE IFNULL(Banquete, 0) = 0 AND (Idficha IS NULL OR Idficha NOT IN "
    "(SELECT IDFICHA FROM FICHASPRODUCCION));"
    "DELETE FROM vino_ficha_SOLV WHERE idmenu IS NULL OR idmenu NOT IN (SELECT IdMenu FROM MENUS);"
    "COMMIT;";

void BM_NuevaBD(benchmark::State& estado) {
    const QString ruta = entorno().ruta;
    const QString nueva = entorno().carpeta.filePath("Nueva.mdb");
    for (auto _ : estado) {
        QFile::remove(nueva);
        QString error;
        if (!bdadmin::crearNuevaBaseDatos(ruta, nueva, &error)) return estado.SkipWithError(qPrintable(error));
    }
    // The file's size as a label: the report's columns of counters are those of its first run.
    estado.SetLabel(QString("%1 MB").arg(double(QFileInfo(ruta).size()) / (1 << 20), 0, 'f', 1).toStdString());
    QFile::remove(nueva);
}

void BM_NuevaBD_crudo(benchmark::State& estado) {
    const QString ruta = entorno().ruta;
    const QString nueva = entorno().carpeta.filePath("NuevaCruda.mdb");
    for (auto _ : estado) {
        try {
            if (!copiaCruda(ruta, nueva)) return estado.SkipWithError("la copia cruda ha fallado");
            crudo::Conexion c(QFile::encodeName(nueva).constData(), false);
            c.ejecutar(kBorradosCrudo);
        } catch (const std::exception& e) {
            return estado.SkipWithError(e.what());
        }
    }
    QFile::remove(nueva);
}

void BM_NuevaBD_copia_fichero(benchmark::State& estado) {
    const QString ruta = entorno().ruta;
    const QString nueva = entorno().carpeta.filePath("NuevaCopia.mdb");
    for (auto _ : estado) {
        QFile::remove(nueva);
        if (!QFile::copy(ruta, nueva)) return estado.SkipWithError("la copia ha fallado");
    }
    QFile::remove(nueva);
}

}  // namespace

BENCHMARK(BM_NuevaBD)->Name("nueva_bd/crear")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NuevaBD_crudo)->Name("nueva_bd/crear/crudo")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NuevaBD_copia_fichero)->Name("nueva_bd/crear/copia_fichero")->Unit(benchmark::kMillisecond);
