#include "intercambio.h"

#include "copia_filas.h"
#include "herramientas.h"
#include "platform/bd.h"
#include "platform/destino.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/esquema.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"
#include "shell/preguntar_item.h"
#include "sheets/impresion_fichas.h"
#include "sheets/tablas_ficha.h"

#include <cmath>
#include <optional>

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

namespace bdadmin {

namespace {

using plataforma::ConexionBD;
using plataforma::ErrorBD;

const QString kFichas = "FICHASPRODUCCION";
const QString kLineas = "FICHASPRODUCTO";
const QString kPasos = "FICHASPROELABORACIONES";
const QString kMateriales = "Materiales Restaurante";

// The rows of `tabla` that belong to sheet `id` (only production materials: Banquete 0 or Null).
QString sqlFilasDeFicha(const QString& tabla) {
    QString sql = "SELECT * FROM " + plataforma::nombreSql(tabla) + " WHERE IDFICHA = ?";
    if (tabla == kMateriales) sql += " AND COALESCE(Banquete, 0) = 0";
    return sql;
}

// Every row of `tabla` that a sheet may hold (only production materials).
QString sqlFilasDeTabla(const QString& tabla) {
    QString sql = "SELECT * FROM " + plataforma::nombreSql(tabla);
    if (tabla == kMateriales) sql += " WHERE COALESCE(Banquete, 0) = 0";
    return sql;
}

QStringList columnasDe(const QSqlQuery& q) {
    QStringList c;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) c << r.fieldName(i);
    return c;
}

QVariantList valoresDe(const QSqlQuery& q, int n) {
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v << q.value(i);
    return v;
}

// A working copy in the private scratch folder, removed when the operation ends.
class CopiaTrabajo {
public:
    CopiaTrabajo() : f_(".Mdb") {}
    ~CopiaTrabajo() {
        plataforma::cerrarConexionesLibres();
        QFile::remove(f_.ruta());
    }
    const QString& ruta() const { return f_.ruta(); }

private:
    plataforma::FicheroTemporal f_;
};

// The template `plantilla` found damaged (the engine's text as the detail).
QString plantillaDanada(const QString& plantilla, const QString& detalle) {
    return plataforma::conDetalle(
        QString("la plantilla del fichero de intercambio '%1' está dañada: una parte de ella no se puede leer. "
                "Vuelva a instalar el programa para reponerla.")
            .arg(plantilla),
        detalle);
}

// What the template's check (below) misses without reason: the program's tables, views and
// triggers that an exchange file does not hold. What it misses of the four sheet tables, and
// every rule of a table it holds, counts.
bool faltaEnLaPlantilla(const QString& falta) {
    if (falta.startsWith("vista ") || falta.startsWith("disparador ")) return false;
    QString tabla;
    if (falta.startsWith("tabla ")) tabla = falta.mid(6);
    else if (falta.startsWith("columna ")) tabla = falta.mid(8).section('.', 0, 0);
    else return true;
    return !buscarNombre(tablasIntercambio(), tabla).isEmpty();
}

// The template `plantilla`, read into `copia`, checked as the edition-1 import checks its own
// template (plataforma::comprobarBaseDatos: every page, then the schema, none of it passed over
// for its name): a trigger, an index or a table rule of another program's would decide what the
// rows written into it become. Empty when it may be filled; else why not, naming it.
QString plantillaNoValida(const QString& copia, const QString& plantilla) {
    // Every page first, judged on its own: the whole check tells a page it cannot read as damage
    // only when the schema is whole, and the template lacks most of the program's tables. The
    // same reading of the pages then goes to the whole check.
    const plataforma::PaginasBD paginas = plataforma::leerPaginas(copia);
    if (!paginas.parada.isEmpty() || paginas.danadas()) return plantillaDanada(plantilla, paginas.detalle());
    plataforma::ComprobacionBD c = plataforma::comprobarBaseDatos(copia, paginas);
    plataforma::cerrarConexionesLibres();
    switch (c.estado) {
    case plataforma::ComprobacionBD::Correcta: return QString();
    case plataforma::ComprobacionBD::Danada:
    case plataforma::ComprobacionBD::NoEsBD: return plantillaDanada(plantilla, c.detalle);
    case plataforma::ComprobacionBD::Incorrecta: {
        QStringList faltas;
        for (const QString& f : c.faltas)
            if (faltaEnLaPlantilla(f)) faltas << f;
        if (faltas.isEmpty() && c.rechazados.isEmpty()) return QString();
        c.faltas = faltas;
        break;
    }
    default: break;
    }
    return QString("la plantilla del fichero de intercambio '%1' no es válida: %2 Vuelva a instalar el programa para "
                   "reponerla.")
        .arg(plantilla, c.motivo());
}

}  // namespace

const QStringList& tablasIntercambio() {
    static const QStringList t{kFichas, kLineas, kPasos, kMateriales};
    return t;
}

bool exportarFichas(const QString& rutaBD, const QList<qint64>& ids, const QString& plantilla, const QString& destino,
                    QString* error, const std::function<void(double)>& avance) {
    auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    if (QFileInfo::exists(destino)) return fallo(QString("El archivo '%1' ya existe.").arg(destino));
    // Never a name the engine reads as part of the database, nor beside what it would read as
    // the new file's own, nor one of the program's files. The file is written in a private scratch
    // folder beside its place and takes its name when whole, as the backup's archive does: a
    // folder that does not exist or takes nothing more is told before the database is read.
    plataforma::EscrituraConNombre escritura(destino, {{rutaBD}});
    if (!escritura.ok()) return fallo(escritura.error());
    QString causa;
    if (!plataforma::esFicheroNormal(plantilla))
        return fallo(QString("No se encuentra la plantilla del fichero de intercambio '%1'.").arg(plantilla));
    if (const QString sinCarpeta = plataforma::errorCarpetaTemporal(); !sinCarpeta.isEmpty()) return fallo(sinCarpeta);
    CopiaTrabajo copia;
    // The template is read as the engine reads it, never by its bytes, and checked before a row
    // goes into it: a damaged template is named, never taken for the database.
    QString danado;
    if (!copiarComoElMotor(plantilla, copia.ruta(),
                           QString("la plantilla del fichero de intercambio '%1'").arg(plantilla), &causa, &danado))
        return fallo(danado.isEmpty() ? causa : plantillaDanada(plantilla, danado));
    causa = plantillaNoValida(copia.ruta(), plantilla);
    if (!causa.isEmpty()) return fallo(causa);
    try {
        {
            ConexionBD origen(rutaBD, true);
            // One read of the database, checked by the session where it begins: what goes out
            // is what the check found.
            const plataforma::LecturaComprobada lectura(origen);
            ConexionBD destinoBD(copia.ruta());
            plataforma::Transaccion t(destinoBD);
            // Rows go sheet by sheet in the order asked: its row, lines, steps, materials.
            QHash<QString, std::shared_ptr<InsercionFilas>> inserciones;
            qsizetype hechas = 0;
            for (qint64 id : ids) {
                for (const QString& tabla : tablasIntercambio()) {
                    QSqlQuery q = origen.consulta(sqlFilasDeFicha(tabla), {id});
                    const QStringList cols = columnasDe(q);
                    auto& ins = inserciones[tabla];
                    if (!ins) ins = std::make_shared<InsercionFilas>(destinoBD, tabla, cols);
                    while (plataforma::siguienteFila(q)) ins->insertar(valoresDe(q, cols.size()));
                }
                if (avance) avance(double(++hechas) / double(ids.size()));
            }
            t.confirmar();
        }
        plataforma::cerrarConexionesLibres();
    } catch (const ErrorBD& e) {
        plataforma::cerrarConexionesLibres();
        return fallo(plataforma::explicarErrorBD(e));
    }
    // Written for others to read (another kitchen, another account): as the user's other files,
    // not as the private scratch copy it comes from.
    if (!copiarFicheroNuevo(copia.ruta(), escritura.provisional(), &causa, plataforma::Lectores::SegunMascara) ||
        !escritura.nombrar(false, &causa))
        return fallo(plataforma::enLinea(causa));
    return true;
}

qint64 Hueco(ConexionBD& bd, qint64 idClasi) {
    QSqlQuery q = bd.consulta("SELECT NUMFICHA FROM FICHASPRODUCCION WHERE IDCLASI_FICHA = ? AND NUMFICHA IS NOT NULL "
                              "ORDER BY NUMFICHA ASC",
                              {idClasi});
    qint64 anterior = idClasi;
    while (plataforma::siguienteFila(q)) {
        const qint64 n = q.value(0).toLongLong();
        if (n - anterior > 1) return anterior + 1;
        anterior = n;
    }
    return anterior + 1;
}

QString rutaLogIntercambio(const QString& fichero) { return fichero.left(fichero.size() - 4) + ".Log"; }

QString textoPreguntaReemplazo(const QString& actual, const QString& delFichero) {
    QString t = "Ya existe la Ficha de Producción ó Receta Base '" + actual.toUpper() + "'.";
    // The file's sheet may carry the id of a sheet of another name: both are named.
    if (!mismoNombre(actual.trimmed(), delFichero.trimmed()))
        t += "\n\nLa Ficha de Producción ó Receta Base '" + delFichero.toUpper() +
             "' del fichero que está importando tiene el mismo Id que ella.";
    return t + "\n\n¿Desea borrar la información que haya en la base de datos de la Ficha de Producción o Receta Base "
               "e importar la información que haya en el fichero que está importando?";
}

namespace {

// The log: lines ended by CR LF, in UTF-8. It is written as every file the program writes under
// a name (plataforma::destino): never under a name of the program's databases, in a private
// scratch folder beside its place, and it takes its name (replacing the log of an earlier
// import of that file) once closed, what another program's engine left beside the name gone.
class Log {
public:
    Log(const QString& ruta, const QString& rutaBD)
        : ruta_(ruta), escritura_(ruta, {{rutaBD}, "el fichero de información de la importación", QString()}) {
        if (!escritura_.ok()) throw plataforma::ErrorFichero(noSeCrea(escritura_.error()));
        f_.setFileName(escritura_.provisional());
        if (!f_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw plataforma::ErrorFichero(noSeCrea(plataforma::explicarFallo(
                "no se puede escribir en su carpeta.", f_.errorString(), QFileInfo(ruta).absolutePath())));
    }
    void linea(const QString& t = QString()) {
        // The log says what happened in Spanish, as a message's main text does; a library's text
        // marked as a message's detail has no place in it (a box shows it behind "Mostrar
        // detalles...") and is left out.
        QString plano;
        plataforma::separarDetalle(t, &plano, nullptr);
        plano.replace("\n\n", " ");
        const QByteArray b = plano.toUtf8() + "\r\n";
        if (f_.write(b) != b.size())
            throw plataforma::ErrorFichero(plataforma::conDetalle(
                QString("No se ha podido escribir en '%1'.").arg(ruta_),
                plataforma::explicarError(f_.errorString(), ruta_)));
    }
    void lineas(const QStringList& l) {
        for (const QString& t : l) linea(t);
    }
    // Closes the log and gives it its name; ErrorFichero when it cannot take it.
    void cerrar() {
        if (!f_.isOpen()) return;
        const bool escrito = f_.flush();
        const QString sistema = f_.errorString();
        f_.close();
        QString error;
        if (!escrito)
            error = plataforma::explicarFallo("no se ha podido escribir entero.", sistema, QFileInfo(ruta_).absolutePath());
        else
            escritura_.nombrar(true, &error);  // `error`: why, in Spanish
        if (!error.isEmpty()) throw plataforma::ErrorFichero(noSeCrea(error));
    }

private:
    QString noSeCrea(const QString& causa) const {
        return "No se ha podido crear el fichero de información de la importación '" + ruta_ +
               "': " + plataforma::enLinea(causa);
    }
    QString ruta_;
    plataforma::EscrituraConNombre escritura_;
    QFile f_;
};

QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Statements prepared once per import and run again for every row.
class Preparadas {
public:
    explicit Preparadas(ConexionBD& bd) : bd_(bd) {}
    QSqlQuery& ejecutar(const QString& sql, const QVariantList& valores) {
        auto it = qs_.find(sql);
        if (it == qs_.end()) {
            QSqlQuery q(bd_.db());
            q.setForwardOnly(true);
            if (!q.prepare(sql)) throw ErrorBD(q.lastError().text(), q.lastError().nativeErrorCode());
            it = qs_.insert(sql, q);
        }
        for (int i = 0; i < valores.size(); ++i) it->bindValue(i, valores[i]);
        if (!it->exec()) throw ErrorBD(it->lastError().text(), it->lastError().nativeErrorCode());
        return *it;
    }
    bool hay(const QString& sql, const QVariantList& valores) {
        QSqlQuery& q = ejecutar(sql, valores);
        const bool r = plataforma::siguienteFila(q);
        q.finish();
        return r;
    }

private:
    ConexionBD& bd_;
    QHash<QString, QSqlQuery> qs_;
};

// ---- Checking the file's values ----------------------------------------------------------------

// What a column of the database holds: whole numbers, numbers, or text (of at most `longitud`
// characters when the schema gives the column a size); an amount or a count is never below zero.
enum class TipoColumna { Texto, Entero, Numero };
struct Clase {
    TipoColumna tipo = TipoColumna::Texto;
    int longitud = 0;
    bool sinNegativos = false;
};

// The columns of amounts and counts (portions, prices, quantities), which the windows never
// take below zero.
bool sinNegativos(const QString& columna) {
    static const QSet<QString> k{QString("NUMRACIONES").toCaseFolded(), QString("NºRACESCAND").toCaseFolded(),
                                 QString("PRECIOVENTA").toCaseFolded(), QString("cantidad").toCaseFolded()};
    return k.contains(columna.toCaseFolded());
}

// The class of each of the file's `columnas` in the table `tabla` of the database, in their
// order, worked out once per table: a column the database lacks is plain text (it is not
// imported, and nothing of it is looked at).
QList<Clase> clasesDeColumnas(ConexionBD& bd, const QString& tabla, const QStringList& columnas) {
    QHash<QString, Clase> porNombre;
    QSqlQuery q = bd.consulta("SELECT name, type FROM pragma_table_info(?)", {tabla});
    while (plataforma::siguienteFila(q)) {
        const QString tipo = q.value(1).toString().toUpper();
        Clase c;
        if (tipo.contains("INT")) c.tipo = TipoColumna::Entero;
        else if (tipo.contains("REAL") || tipo.contains("FLOA") || tipo.contains("DOUB") || tipo.contains("NUM"))
            c.tipo = TipoColumna::Numero;
        else c.longitud = plataforma::longitudColumna(tabla, q.value(0).toString());
        c.sinNegativos = c.tipo != TipoColumna::Texto && sinNegativos(q.value(0).toString());
        porNombre.insert(q.value(0).toString().toCaseFolded(), c);
    }
    QList<Clase> r;
    r.reserve(columnas.size());
    for (const QString& c : columnas) r << porNombre.value(c.toCaseFolded());
    return r;
}

bool esEntero(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return true;
    case QMetaType::Double: {
        const double d = v.toDouble();
        return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18;
    }
    case QMetaType::QString: {
        // A text the database itself turns into a whole number.
        bool ok = false;
        v.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    default: return false;
    }
}

bool esNumero(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return true;
    case QMetaType::Double: return std::isfinite(v.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d);
    }
    default: return false;
    }
}

// The first value of a row that its column of the database cannot take, described; empty when
// the row is good. `clases` are those of the row's `columnas` (clasesDeColumnas).
QString valorNoValido(const QStringList& columnas, const QVariantList& valores, const QList<Clase>& clases) {
    for (int i = 0; i < columnas.size(); ++i) {
        const Clase& c = clases[i];
        if (c.tipo == TipoColumna::Texto && c.longitud <= 0) continue;
        const QVariant v = valorCopiado(valores.value(i));
        if (v.isNull()) continue;
        if (c.tipo == TipoColumna::Entero && !esEntero(v))
            return QString("el valor '%1' de la columna %2 no es un número entero").arg(texto(v), columnas[i].toUpper());
        if (c.tipo == TipoColumna::Numero && !esNumero(v))
            return QString("el valor '%1' de la columna %2 no es un número").arg(texto(v), columnas[i].toUpper());
        if (c.sinNegativos && v.toDouble() < 0)
            return QString("el valor '%1' de la columna %2 es menor que 0").arg(texto(v), columnas[i].toUpper());
        if (c.tipo == TipoColumna::Texto && c.longitud > 0 && texto(v).size() > c.longitud)
            return QString("el texto de la columna %1 tiene %2 caracteres y la columna admite %3")
                .arg(columnas[i].toUpper())
                .arg(texto(v).size())
                .arg(c.longitud);
    }
    return QString();
}

// The key of a sheet: a whole number above 0 (-1 is the database's reserved row).
bool claveValida(const QVariant& v, qint64* id) {
    const QVariant c = valorCopiado(v);
    if (c.isNull() || !esEntero(c)) return false;
    *id = c.toLongLong();
    return *id > 0;
}

// The import stopped by the user.
struct Detenida {};

// How far the import has got, told through the caller's function at the end of every sheet,
// and every 50 ms within a long one.
class Avance {
public:
    Avance(const AvanceImportacion& f, qint64 total) : f_(f), total_(std::max<qint64>(total, 1)) { reloj_.start(); }
    void sumar(qint64 n = 1) {
        hechas_ += n;
        if (f_ && reloj_.elapsed() >= 50) decir();
    }
    void finFicha() {
        if (f_) decir();
    }
    void terminar() {
        if (f_) f_(total_, total_);
    }

private:
    void decir() {
        reloj_.restart();
        if (!f_(std::min(hechas_, total_), total_)) throw Detenida{};
    }
    const AvanceImportacion& f_;
    qint64 total_;
    qint64 hechas_ = 0;
    QElapsedTimer reloj_;
};

// A failure of the database as a whole (in use, full, read-only, damaged, of another form): it
// stops the import. Any other failure is the sheet's own.
bool falloDeLaBase(const ErrorBD& e) {
    switch (plataforma::motivoErrorBD(e)) {
    case plataforma::MotivoErrorBD::Otro: return false;
    default: return true;
    }
}

// The identity of a child row, as the database compares it: numbers as such, text without
// regard to case (the columns' NOCASE), Null apart.
QString identidad(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("\x01");
    if (v.typeId() == QMetaType::QString) return v.toString().toCaseFolded();
    return QString::number(v.toLongLong());
}

// One kind of child row of a sheet: where it is read from and written to, its identity and
// its log lines.
struct Hijos {
    QString tabla;
    QString sqlExistentes;  // the identities the database holds for a sheet (IDFICHA bound)
    QStringList identidad;  // the columns that tell two rows apart
    QList<int> posiciones;  // their places among the file's columns
    QStringList columnas;   // the file's columns
    QList<Clase> clases;    // each column's rule in the database
    InsercionFilas* insercion = nullptr;
    std::function<void(QVariantList&)> completar;  // the values of the columns the import fixes
    std::function<QString(const QVariantList&)> importada, yaEstaba;
    QString ninguna;
};

// For the length of an import: the working copy is read in one read transaction (one lock,
// not one per query); the database keeps the pages the import changes, and the copies a
// savepoint needs, in memory (its settings as they were afterwards: the handle is kept for
// other operations).
class AjustesImportacion {
public:
    AjustesImportacion(ConexionBD& origen, ConexionBD& destino) : origen_(origen), destino_(destino) {
        origen_.ejecutar("BEGIN");
        cache_ = destino_.valor("PRAGMA cache_size");
        temp_ = destino_.valor("PRAGMA temp_store");
        destino_.ejecutar("PRAGMA cache_size = -65536");
        destino_.ejecutar("PRAGMA temp_store = MEMORY");
    }
    ~AjustesImportacion() {
        try {
            origen_.ejecutar("COMMIT");
            destino_.ejecutar("PRAGMA cache_size = " + QString::number(cache_.toLongLong()));
            destino_.ejecutar("PRAGMA temp_store = " + QString::number(temp_.toInt()));
        } catch (const ErrorBD&) {
        }
    }

private:
    ConexionBD& origen_;
    ConexionBD& destino_;
    QVariant cache_, temp_;
};

// Hueco for the sheets of one import: the numbers taken in each classification are read once,
// and kept as sheets are added and removed in the import's transaction (which holds the
// database for writing: nobody else numbers a sheet meanwhile).
class Huecos {
public:
    explicit Huecos(ConexionBD& bd) : bd_(bd) {}
    // The same walk as Hueco over the numbers kept.
    qint64 hueco(qint64 idClasi) {
        qint64 anterior = idClasi;
        for (qint64 n : numeros(idClasi)) {
            if (n - anterior > 1) return anterior + 1;
            anterior = n;
        }
        return anterior + 1;
    }
    void tomar(qint64 idClasi, qint64 n) {
        QList<qint64>& l = numeros(idClasi);
        l.insert(std::upper_bound(l.begin(), l.end(), n), n);
    }
    void soltar(qint64 idClasi, qint64 n) {
        QList<qint64>& l = numeros(idClasi);
        const auto it = std::lower_bound(l.begin(), l.end(), n);
        if (it != l.end() && *it == n) l.erase(it);
    }
    // After a sheet rolled back: read again from the database when next needed.
    void olvidar() { numeros_.clear(); }

private:
    QList<qint64>& numeros(qint64 idClasi) {
        auto it = numeros_.find(idClasi);
        if (it != numeros_.end()) return *it;
        QList<qint64> l;
        QSqlQuery q = bd_.consulta("SELECT NUMFICHA FROM FICHASPRODUCCION WHERE IDCLASI_FICHA = ? AND NUMFICHA IS NOT NULL "
                                   "ORDER BY NUMFICHA ASC",
                                   {idClasi});
        while (plataforma::siguienteFila(q)) l << q.value(0).toLongLong();
        return *numeros_.insert(idClasi, l);
    }
    ConexionBD& bd_;
    QHash<qint64, QList<qint64>> numeros_;
};

// The tables of the exchange file `fichero` opened at `origen`, which must hold the four.
QStringList tablasDelFichero(ConexionBD& origen, const QString& fichero) {
    const QStringList tablas = origen.tablas();
    for (const QString& t : tablasIntercambio())
        if (buscarNombre(tablas, t).isEmpty())
            throw ErrorBD(QString("El fichero '%1' no es un fichero de intercambio de Fichas de Producción: le "
                                  "falta la tabla %2.")
                              .arg(fichero, t.toUpper()));
    return tablas;
}

// The exchange file `fichero` found damaged (its schema or a page; the engine's text as the
// detail): named as the file the user chose, never as the database in use.
QString ficheroDanado(const QString& fichero, const QString& detalle) {
    return plataforma::conDetalle(
        QString("El fichero de intercambio '%1' está dañado: una parte de él no se puede leer. Vuelva a exportar "
                "las Fichas de Producción desde la base de datos de la que proceden.")
            .arg(fichero),
        detalle);
}

// Every page of the exchange file `fichero`, read through its copy `copia` before anything of it
// is taken: a damaged file is named as the file the user chose, never as the database in use.
void comprobarPaginas(const QString& copia, const QString& fichero) {
    const plataforma::PaginasBD paginas = plataforma::leerPaginas(copia);
    if (paginas.danadas()) throw plataforma::ErrorFichero(ficheroDanado(fichero, paginas.detalle()));
    if (paginas.fallida()) throw ErrorBD(paginas.parada, paginas.codigo);
}

void empezarLog(Log& log, const QString& fichero, const QString& rutaBD) {
    log.linea("Importando Fichas de Producción ...");
    log.linea(QString(71, '-'));
    log.linea();
    log.linea("Fichero a importar: " + fichero);
    log.linea();
    log.linea("Ubicación BD de destino: " + rutaBD);
}

// One import under way, from the working copy `origen` into `destino`: the file's sheets and
// their rows are read and checked, the user is asked about the sheets the database holds, and
// the sheets are written.
class Importacion {
public:
    Importacion(ConexionBD& origen, ConexionBD& destino, const QStringList& tablasOrigen, Log& log,
                ResultadoImportacionFichas& res)
        : origen_(origen), destino_(destino), tablasOrigen_(tablasOrigen), log_(log), res_(res), po_(origen),
          pd_(destino) {}
    void ejecutar(const PreguntaReemplazo& preguntar, const AvanceImportacion& avance);

private:
    enum class Que { Importar, NoReemplazar, NoValida };
    struct Plan {
        Que que = Que::Importar;
        qint64 id = 0;
        bool existe = false;
        QString motivo;
    };

    void leerFichas();
    QStringList columnasOrigen(const QString& tabla) { return origen_.columnas(buscarNombre(tablasOrigen_, tabla)); }
    void prepararHijos();
    Hijos hijoLineas();
    Hijos hijoPasos();
    Hijos hijoMateriales();
    QHash<qint64, QString> filasMalas(Avance& progreso);
    QList<Plan> planear(const PreguntaReemplazo& preguntar, Avance& progreso);
    void escribir(const QList<Plan>& planes, Avance& progreso);
    void importarFicha(const QVariantList& fila, const Plan& plan, Huecos& huecos, Avance& progreso);
    void noReemplazada(qint64 id);
    void quitarFicha(qint64 id, Huecos& huecos);
    QVariantList numerada(const QVariantList& fila, Huecos& huecos);
    void copiarHijos(Hijos& h, qint64 id, Avance& progreso, QStringList& lineas);

    ConexionBD& origen_;
    ConexionBD& destino_;
    const QStringList tablasOrigen_;
    Log& log_;
    ResultadoImportacionFichas& res_;
    // One prepared insert per table and one prepared read per kind of row.
    Preparadas po_, pd_;
    QStringList colsFicha_;
    std::unique_ptr<InsercionFilas> insFicha_, insLineas_, insPasos_, insMateriales_;
    int iId_ = -1, iNombre_ = -1, iNum_ = -1, iClasi_ = -1, iRB_ = -1;
    QList<QVariantList> filasFicha_;
    QList<Clase> clasesFicha_;
    QList<Hijos> hijos_;
    qint64 filasHijos_ = 0;
};

void Importacion::ejecutar(const PreguntaReemplazo& preguntar, const AvanceImportacion& avance) {
    leerFichas();
    prepararHijos();
    // Every row is read twice (checked, then written).
    Avance progreso(avance, 2 * (filasHijos_ + filasFicha_.size()));
    escribir(planear(preguntar, progreso), progreso);
    progreso.terminar();
    if (!res_.noValidas.isEmpty()) {
        log_.linea();
        log_.linea(QString("Fichas de Producción no importadas por tener datos no válidos: %1.").arg(res_.noValidas.size()));
    }
}

void Importacion::leerFichas() {
    QSqlQuery fichas = origen_.consulta("SELECT * FROM FICHASPRODUCCION");
    colsFicha_ = columnasDe(fichas);
    insFicha_ = std::make_unique<InsercionFilas>(destino_, kFichas, colsFicha_);
    iId_ = insFicha_->indice("IDFICHA");
    if (iId_ < 0) throw ErrorBD("La tabla FICHASPRODUCCION del fichero no tiene la columna IDFICHA.");
    iNombre_ = insFicha_->indice("NOMBREFICHA");
    iNum_ = insFicha_->indice("NUMFICHA");
    iClasi_ = insFicha_->indice("IDCLASI_FICHA");
    iRB_ = insFicha_->indice("RB");
    while (plataforma::siguienteFila(fichas)) filasFicha_ << valoresDe(fichas, colsFicha_.size());
    fichas.finish();
    clasesFicha_ = clasesDeColumnas(destino_, insFicha_->tabla(), colsFicha_);
}

void Importacion::prepararHijos() {
    insLineas_ = std::make_unique<InsercionFilas>(destino_, kLineas, columnasOrigen(kLineas));
    insPasos_ = std::make_unique<InsercionFilas>(destino_, kPasos, columnasOrigen(kPasos));
    insMateriales_ = std::make_unique<InsercionFilas>(destino_, kMateriales, columnasOrigen(kMateriales));
    hijos_ = {hijoLineas(), hijoPasos(), hijoMateriales()};
    for (Hijos& h : hijos_) {
        for (const QString& c : h.identidad) h.posiciones << h.insercion->indice(c);
        h.clases = clasesDeColumnas(destino_, h.insercion->tabla(), h.columnas);
        filasHijos_ += origen_.valor("SELECT count(*) FROM " + plataforma::nombreSql(buscarNombre(tablasOrigen_, h.tabla)))
                           .toLongLong();
    }
}

Hijos Importacion::hijoLineas() {
    Hijos h;
    h.tabla = kLineas;
    h.sqlExistentes = "SELECT IDPRODUCTO, Para FROM FICHASPRODUCTO WHERE IDFICHA = ?";
    h.identidad = {"IDPRODUCTO", "PARA"};
    h.columnas = columnasOrigen(kLineas);
    h.insercion = insLineas_.get();
    const bool clave = insLineas_->fijarColumna("Id_fichasproducto");  // child rows get new keys
    h.completar = [clave](QVariantList& v) {
        if (clave) v << QVariant();
    };
    const int iProd = insLineas_->indice("IDPRODUCTO"), iPara = insLineas_->indice("PARA");
    h.importada = [=](const QVariantList& v) {
        return "    · Producto con Id '" + texto(valorCopiado(v.value(iProd))) + "' asociado a la Ficha en el Para '" +
               texto(valorCopiado(v.value(iPara))) + "' importado con éxito.";
    };
    h.yaEstaba = [=](const QVariantList& v) {
        return "    · El producto con Id '" + texto(valorCopiado(v.value(iProd))) +
               "' ya se encontraba asociado a la Ficha en el Para '" + texto(valorCopiado(v.value(iPara))) +
               "' => Información de producto no importada.";
    };
    h.ninguna = "    · La Ficha de Producción no tiene productos asociados.";
    return h;
}

Hijos Importacion::hijoPasos() {
    Hijos h;
    h.tabla = kPasos;
    h.sqlExistentes = "SELECT \"Paraelaboración\" FROM FICHASPROELABORACIONES WHERE IDFICHA = ?";
    h.identidad = {"PARAELABORACIÓN"};
    h.columnas = columnasOrigen(kPasos);
    h.insercion = insPasos_.get();
    // Keys given one after another from the table's next key, read once inside the import's
    // transaction.
    h.completar = [clave = insPasos_->fijarColumna("IdElaboracion"), &destino = destino_,
                   siguiente = qint64(0)](QVariantList& v) mutable {
        if (!clave) return;
        if (siguiente == 0) siguiente = destino.siguienteId("FICHASPROELABORACIONES", "IdElaboracion");
        v << siguiente++;
    };
    const int iPara = insPasos_->indice("PARAELABORACIÓN");
    h.importada = [=](const QVariantList& v) {
        return "    · Elaboración asociada a la Ficha en el Para '" + texto(valorCopiado(v.value(iPara))) +
               "' importada con éxito.";
    };
    h.yaEstaba = [=](const QVariantList& v) {
        return "    · La Elaboración del Para '" + texto(valorCopiado(v.value(iPara))) +
               "' ya se encontraba asociada a la Ficha de Producción => Información de elaboración no importada.";
    };
    h.ninguna = "    · La Ficha de Producción no tiene elaboraciones.";
    return h;
}

Hijos Importacion::hijoMateriales() {
    // A material used both for preparation and for service is two rows: the identity includes
    // Para.
    Hijos h;
    h.tabla = kMateriales;
    h.sqlExistentes =
        "SELECT IDMATERIAL, Para FROM \"Materiales Restaurante\" WHERE IDFICHA = ? AND COALESCE(Banquete, 0) = 0";
    h.identidad = {"IDMATERIAL", "PARA"};
    h.columnas = columnasOrigen(kMateriales);
    h.insercion = insMateriales_.get();
    const bool clave = insMateriales_->fijarColumna("Id");
    const bool banquete = insMateriales_->fijarColumna("Banquete");
    h.completar = [clave, banquete](QVariantList& v) {
        if (clave) v << QVariant();
        if (banquete) v << 0;
    };
    const int iMat = insMateriales_->indice("IDMATERIAL");
    h.importada = [=](const QVariantList& v) {
        return "    · Material asociado a la Ficha de Producción con Id '" + texto(valorCopiado(v.value(iMat))) +
               "' importado con éxito.";
    };
    h.yaEstaba = [=](const QVariantList& v) {
        return "    · El Material con Id '" + texto(valorCopiado(v.value(iMat))) +
               "' ya se encuentra asociado a la Ficha de Producción => Información del material no importada.";
    };
    h.ninguna = "    · La Ficha de Producción no tiene materiales asociados.";
    return h;
}

// The lines, steps and materials: each table read once, the sheets with a bad row noted (with
// what is wrong).
QHash<qint64, QString> Importacion::filasMalas(Avance& progreso) {
    QHash<qint64, QString> malas;
    for (const Hijos& h : hijos_) {
        const int iFicha = int(h.columnas.indexOf(buscarNombre(h.columnas, "IDFICHA")));
        QSqlQuery q = origen_.consulta(sqlFilasDeTabla(h.tabla));
        while (plataforma::siguienteFila(q)) {
            progreso.sumar();
            const QVariantList v = valoresDe(q, h.columnas.size());
            qint64 id = 0;
            if (!claveValida(v.value(iFicha), &id) || malas.contains(id)) continue;
            const QString m = valorNoValido(h.columnas, v, h.clases);
            if (!m.isEmpty()) malas.insert(id, m);
        }
    }
    return malas;
}

// First the file alone: each sheet and its rows are checked, and the user is asked about the
// sheets the database holds already (before anything is written, so that the database is not
// held while the user answers).
QList<Importacion::Plan> Importacion::planear(const PreguntaReemplazo& preguntar, Avance& progreso) {
    const QHash<qint64, QString> malas = filasMalas(progreso);
    QList<Plan> planes;
    for (const QVariantList& fila : filasFicha_) {
        Plan plan;
        if (!claveValida(fila.value(iId_), &plan.id)) {
            plan.que = Que::NoValida;
            plan.motivo = QString("su Id ('%1') no es un número entero mayor que 0").arg(texto(fila.value(iId_)));
        } else {
            plan.motivo = valorNoValido(colsFicha_, fila, clasesFicha_);
            if (plan.motivo.isEmpty()) plan.motivo = malas.value(plan.id);
            if (!plan.motivo.isEmpty()) plan.que = Que::NoValida;
        }
        progreso.sumar();
        progreso.finFicha();
        if (plan.que == Que::Importar) {
            plan.existe = pd_.hay("SELECT 1 FROM FICHASPRODUCCION WHERE IDFICHA = ?", {plan.id});
            if (plan.existe) {
                const QVariant actual = destino_.valor("SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?", {plan.id});
                if (!preguntar(texto(actual), texto(fila.value(iNombre_)))) plan.que = Que::NoReemplazar;
            }
        }
        planes << plan;
    }
    return planes;
}

// Then the writing: one transaction, each sheet under a savepoint of its own.
void Importacion::escribir(const QList<Plan>& planes, Avance& progreso) {
    bool hayQueEscribir = false;
    for (const Plan& p : planes) hayQueEscribir = hayQueEscribir || p.que == Que::Importar;
    std::optional<plataforma::Transaccion> t;
    if (hayQueEscribir) t.emplace(destino_);
    Huecos huecos(destino_);
    for (int i = 0; i < filasFicha_.size(); ++i) {
        const Plan& plan = planes[i];
        const QString nombre = texto(filasFicha_[i].value(iNombre_));
        log_.linea();
        log_.linea("+ Importando Ficha de Producción '" + nombre + "'.");
        log_.linea();
        if (plan.que == Que::NoValida) {
            log_.linea("  - Ficha de Producción no importada: " + plan.motivo + ".");
            res_.noValidas << nombre;
        } else if (plan.que == Que::NoReemplazar) {
            noReemplazada(plan.id);
        } else {
            importarFicha(filasFicha_[i], plan, huecos, progreso);
        }
    }
    if (t) t->confirmar();
}

void Importacion::importarFicha(const QVariantList& fila, const Plan& plan, Huecos& huecos, Avance& progreso) {
    const qint64 id = plan.id;
    QStringList lineas;  // the sheet's log lines, written once its savepoint is released
    pd_.ejecutar("SAVEPOINT ficha", {});
    try {
        const bool existe = pd_.hay("SELECT 1 FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id});
        if (existe && !plan.existe) {
            // Added by another copy of the program since the question: not replaced.
            pd_.ejecutar("RELEASE ficha", {});
            noReemplazada(id);
            return;
        }
        if (existe) {
            lineas << "  - Ya existe una Ficha de Producción con el Id " + QString::number(id) +
                          " en la Base de Datos => Se ha decidido machacar la información";
            quitarFicha(id, huecos);
        }
        insFicha_->insertar(numerada(fila, huecos));
        lineas << "  - Información básica de la Ficha de Producción importada con éxito." << QString();
        for (Hijos& h : hijos_) copiarHijos(h, id, progreso, lineas);
        pd_.ejecutar("RELEASE ficha", {});
    } catch (const ErrorBD& e) {
        huecos.olvidar();
        try {
            pd_.ejecutar("ROLLBACK TO ficha", {});
            pd_.ejecutar("RELEASE ficha", {});
        } catch (const ErrorBD&) {
        }
        if (falloDeLaBase(e)) throw;
        // The database refused this sheet alone: the others go on. A rule of the file's own that
        // refused it is quoted in its own words.
        const QString regla = plataforma::palabrasDeLaRegla(e);
        log_.linea("  - Ficha de Producción no importada: " + plataforma::enLinea(plataforma::explicarErrorBD(e)) +
                   (regla.isEmpty() ? QString() : " La regla dice: «" + regla + "»."));
        res_.noValidas << texto(fila.value(iNombre_));
        return;
    }
    log_.lineas(lineas);
    ++res_.importadas;
    progreso.finFicha();
}

void Importacion::noReemplazada(qint64 id) {
    log_.linea("  - Ya existe una Ficha de Producción con el Id " + QString::number(id) +
               " en la Base de Datos => Se ha decidido NO machacar la información => Ficha de "
               "Producción no importada");
    ++res_.rechazadas;
}

// The sheet is replaced whole: its row and what belongs to it. Its number is free.
void Importacion::quitarFicha(qint64 id, Huecos& huecos) {
    {
        QSqlQuery& n = pd_.ejecutar("SELECT idclasi_ficha, NUMFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id});
        if (plataforma::siguienteFila(n) && !n.value(0).isNull() && !n.value(1).isNull())
            huecos.soltar(n.value(0).toLongLong(), n.value(1).toLongLong());
        n.finish();
    }
    destino_.ejecutar("DELETE FROM FICHASPRODUCTO WHERE IDFICHA = ?", {id});
    destino_.ejecutar("DELETE FROM FICHASPROELABORACIONES WHERE IDFICHA = ?", {id});
    destino_.ejecutar("DELETE FROM \"Materiales Restaurante\" WHERE IDFICHA = ? AND COALESCE(Banquete, 0) = 0", {id});
    destino_.ejecutar("DELETE FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id});
}

// The file's row of a sheet with the number it takes in its classification (Hueco).
QVariantList Importacion::numerada(const QVariantList& fila, Huecos& huecos) {
    QVariantList valores = fila;
    if (iNum_ < 0) return valores;
    const QVariant clasi = valorCopiado(fila.value(iClasi_));
    const qint64 idClasi = clasi.isNull() ? 0 : clasi.toLongLong();
    const qint64 num = huecos.hueco(idClasi);
    // A sheet is never numbered in the next classification's block.
    if (num >= idClasi + fichas::kFichasProduccion.bloque) {
        const bool rb = iRB_ >= 0 && fila.value(iRB_).toInt() != 0;
        throw ErrorBD(fichas::mensajeBloqueCompleto(destino_, rb ? fichas::kRecetasBase : fichas::kFichasProduccion,
                                                    idClasi));
    }
    valores[iNum_] = num;
    huecos.tomar(idClasi, num);
    return valores;
}

// Lines, steps and materials: a row whose identity the sheet already holds (in the database, or
// earlier in the file) is not added again. The identities are read once per sheet and kept as
// the rows are added.
void Importacion::copiarHijos(Hijos& h, qint64 id, Avance& progreso, QStringList& lineas) {
    QSet<QString> vistas;
    {
        QSqlQuery& e = pd_.ejecutar(h.sqlExistentes, {id});
        while (plataforma::siguienteFila(e)) {
            QString k;
            for (int c = 0; c < h.identidad.size(); ++c) k += identidad(valorCopiado(e.value(c))) + QChar(0x1f);
            vistas.insert(k);
        }
        e.finish();
    }
    QSqlQuery& q = po_.ejecutar(sqlFilasDeFicha(h.tabla), {id});
    int n = 0;
    while (plataforma::siguienteFila(q)) {
        ++n;
        progreso.sumar();
        QVariantList v = valoresDe(q, h.columnas.size());
        QString k;
        for (int p : h.posiciones) k += identidad(valorCopiado(v.value(p))) + QChar(0x1f);
        if (vistas.contains(k)) {
            lineas << h.yaEstaba(v);
            continue;
        }
        vistas.insert(k);
        const QString linea = h.importada(v);
        h.completar(v);
        h.insercion->insertar(v);
        lineas << linea;
    }
    q.finish();
    if (n == 0) lineas << h.ninguna;
    lineas << QString();
}

}  // namespace

ResultadoImportacionFichas importarFichas(const QString& fichero, const QString& rutaBD,
                                          const PreguntaReemplazo& preguntar, const AvanceImportacion& avance) {
    ResultadoImportacionFichas res;
    res.rutaLog = rutaLogIntercambio(fichero);
    // The file is read through a scratch copy: a scratch folder that cannot be made is named.
    if (const QString sinCarpeta = plataforma::errorCarpetaTemporal(); !sinCarpeta.isEmpty()) {
        res.error = sinCarpeta;
        return res;
    }
    CopiaTrabajo copia;
    std::unique_ptr<Log> log;
    // Closes the log, which then takes its name (why it could not, in `res`).
    auto cerrarLog = [&] {
        try {
            log->cerrar();
            res.conLog = true;
        } catch (const plataforma::ErrorFichero& e) {
            res.errorLog = e.texto();
        }
    };
    auto interrumpir = [&](const QString& motivo) {
        res.importadas = 0;
        if (!log) return;
        try {
            log->linea();
            log->linea(motivo);
        } catch (const plataforma::ErrorFichero&) {
        }
        cerrarLog();
    };
    try {
        const QString nombre = QString("el fichero de intercambio '%1'").arg(fichero);
        // One the program may not read is named with that cause, never as missing.
        if (plataforma::sinPermisoLectura(fichero))
            throw plataforma::ErrorFichero(plataforma::mensajeSinPermisoLectura(fichero, nombre));
        if (!plataforma::esFicheroNormal(fichero)) throw ErrorBD(QString("No existe el fichero '%1'.").arg(fichero));
        // The file is read as the engine reads it, through a copy of its own.
        QString causa, danado;
        if (!copiarComoElMotor(fichero, copia.ruta(), nombre, &causa, &danado))
            throw plataforma::ErrorFichero(danado.isEmpty() ? causa.left(1).toUpper() + causa.mid(1)
                                                            : ficheroDanado(fichero, danado));
        ConexionBD origen(copia.ruta(), true);
        comprobarPaginas(copia.ruta(), fichero);
        const QStringList tablasOrigen = tablasDelFichero(origen, fichero);
        ConexionBD destino(rutaBD);
        AjustesImportacion ajustes(origen, destino);
        log = std::make_unique<Log>(res.rutaLog, rutaBD);
        empezarLog(*log, fichero, rutaBD);
        Importacion(origen, destino, tablasOrigen, *log, res).ejecutar(preguntar, avance);
        res.ok = true;
        cerrarLog();
    } catch (const Detenida&) {
        res.detenida = true;
        res.error = "Importación detenida por el usuario: no se ha importado ninguna Ficha de Producción.";
        interrumpir(res.error);
    } catch (const ErrorBD& e) {
        res.error = plataforma::explicarErrorBD(e);
        interrumpir("Importación interrumpida: " + plataforma::enLinea(res.error));
    } catch (const plataforma::ErrorFichero& e) {
        res.error = e.texto();
        interrumpir("Importación interrumpida: " + plataforma::enLinea(res.error));
    }
    plataforma::cerrarConexionesLibres();
    return res;
}

// ---- Commands ---------------------------------------------------------------------------------

namespace {

// The exchange file's name from a save or open dialog; empty when cancelled or refused.
QString pedirFichero(const QString& tipo, const QString& titulo) {
    plataforma::Peticion p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.datos = {{"fichero", plataforma::carpetaPrograma() + "/"},
               {"filtro", "Fichero de intercambio (*.par) | *.par"},
               {"extension", "*.par"}};
    const plataforma::Respuesta r = plataforma::preguntar(p);
    QString nombre = r.cancelada ? QString() : r.texto.trimmed();
    if (nombre.isEmpty() || nombre == "|" || !rutaAceptable(nombre)) return {};
    if (tipo != "abrir_fichero" && QFileInfo(nombre).suffix().isEmpty()) nombre += ".par";
    return nombre;
}

}  // namespace

void Exportar_fichas() {
    using namespace plataforma;
    const QString rutaBD = shell::Ruta_base_datos;
    shell::Num_fichas_elegidas = 0;
    try {
        fichas::Preguntar_fichas_RB("Seleccione las Fichas de Producción a exportar:", kTituloExportar);
    } catch (const ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return;
    }
    if (shell::Num_fichas_elegidas == 0) return;
    QList<qint64> ids;
    for (int i = 1; i <= std::min(shell::Num_fichas_elegidas, shell::kCapacidadFichas); ++i)
        if (!shell::Fichas_elegidas[i].isEmpty() && shell::Ids_fichas_elegidas[i] != 0) ids << shell::Ids_fichas_elegidas[i];
    MsgBox("A continuación, indique el nombre del fichero a donde quiere que se exporte la información de las Fichas de "
           "Producción seleccionadas.\n\n[Nota: Al exportar información de una Ficha de Producción o Receta base no se "
           "exporta la información de los productos o materiales que ésta tenga asociados, por lo que al efectuar la "
           "importación de la información, únicamente se tendrán en cuenta los productos y materiales que existan en la "
           "base de datos en donde efectue la importación]",
           Icono::Informacion, Botones::Aceptar, kTituloExportar);
    QString fichero;
    for (;;) {
        fichero = pedirFichero("ubicacion_fichero", "Indicar fichero de destino");
        if (fichero.isEmpty()) return;
        if (!QFileInfo::exists(fichero)) break;
        MsgBox("El archivo '" + fichero + "' ya existe; indique otro nombre.", Icono::Exclamacion, Botones::Aceptar,
               "Archivo existente");
    }
    RelojArena reloj;
    QString error;
    bool ok = false;
    {
        // It shows how far it has got, a sheet at a time, and holds the program until it ends.
        AvisoProgreso aviso(kTituloExportar, "Exportando Fichas de Producción ...");
        ok = exportarFichas(rutaBD, ids, rutaPrograma("Export.dll"), fichero, &error,
                            [&aviso](double f) { aviso.avanzar(f); });
    }
    reloj.liberar();
    if (!ok) {
        MsgBox("No se han podido exportar las Fichas de Producción: " + enLinea(error) + "\n\nNo se ha creado el fichero '" +
                   fichero + "'.",
               Icono::Exclamacion, Botones::Aceptar, kTituloExportar);
        return;
    }
    MsgBox("Exportación concluida con éxito.", Icono::Informacion, Botones::Aceptar, kTituloExportar);
}

void Importar_fichas() {
    using namespace plataforma;
    MsgBox("A continuación, indique el nombre del fichero cuya información de Fichas de Producción desea importar.\n\n"
           "[Nota: Recuerde que al importar información de una Ficha de Producción o Receta base no se importa la "
           "información de los productos o materiales que ésta tenga asociados, por lo que únicamente se tendrán en "
           "cuenta los productos y materiales que existan en la base de datos actual]",
           Icono::Informacion, Botones::Aceptar, kTituloImportar);
    const QString fichero = pedirFichero("abrir_fichero", "Indicar fichero a importar");
    if (fichero.isEmpty()) return;
    std::optional<RelojArena> reloj;
    reloj.emplace();
    // A long import shows how far it has got; it can stop at any sheet ("Detener", Escape or the
    // window's close button), nothing imported.
    std::optional<AvisoProgreso> aviso;
    aviso.emplace(kTituloImportar, "Importando Fichas de Producción ...", Parada::Limpia);
    const ResultadoImportacionFichas r = importarFichas(
        fichero, shell::Ruta_base_datos,
        [&](const QString& actual, const QString& delFichero) {
            reloj.reset();
            const bool si = MsgBox(textoPreguntaReemplazo(actual, delFichero), Icono::Pregunta, Botones::SiNo,
                                   "Importar Fichas de Producción / Recetas Base") == Boton::Si;
            reloj.emplace();
            return si;
        },
        [&](qint64 hechas, qint64 total) {
            aviso->avanzar(double(hechas) / double(std::max<qint64>(total, 1)));
            return !aviso->detenido();
        });
    aviso.reset();
    reloj.reset();
    QString noValidas;
    if (!r.noValidas.isEmpty()) {
        QStringList nombres;
        for (const QString& n : r.noValidas) nombres << "'" + n + "'";
        noValidas = "\n\nNo se han importado, por tener datos no válidos, las Fichas de Producción " + nombres.join(", ") +
                    " (el motivo está en el fichero de información de la importación).";
    }
    if (!r.ok) {
        QString t = r.detenida ? r.error
                               : "No se ha podido completar la importación de Fichas de Producción.\n\n" + r.error +
                                     "\n\nNo se ha importado ninguna Ficha de Producción.";
        if (r.conLog) t += "\n\nEl detalle está en el fichero '" + r.rutaLog + "'.";
        else if (!r.errorLog.isEmpty()) t += "\n\n" + r.errorLog;
        MsgBox(t, r.detenida ? Icono::Informacion : Icono::Exclamacion, Botones::Aceptar, kTituloImportar);
        return;
    }
    const QString hecha = r.noValidas.isEmpty() ? QString("Importación de Fichas de Producción efectuada con éxito.")
                                                : QString("Importación de Fichas de Producción efectuada.") + noValidas;
    if (!r.conLog) {
        // Imported, but the log could not take its name.
        MsgBox(hecha + "\n\n" + r.errorLog, Icono::Exclamacion, Botones::Aceptar, kTituloImportar);
        return;
    }
    if (MsgBox(hecha + "\n\nSe ha generado el fichero '" + r.rutaLog +
                   "' con información referente a la importación, ¿desea verlo en este momento?",
               r.noValidas.isEmpty() ? Icono::Informacion : Icono::Exclamacion, Botones::SiNo, kTituloImportar,
               Boton::No) == Boton::Si)
        Ejecutar_fichero(nullptr, r.rutaLog, "Open");
}

}  // namespace bdadmin
