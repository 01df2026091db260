#include "intercambio.h"

#include "copia_filas.h"
#include "herramientas.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"
#include "shell/preguntar_item.h"
#include "sheets/tablas_ficha.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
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

// Copies a byte-for-byte file into a path that does not exist yet.
void copiarFichero(const QString& origen, const QString& destino) {
    QFile::remove(destino);
    if (!QFile::copy(origen, destino))
        throw ErrorBD(QString("No se ha podido copiar '%1' en '%2'.").arg(origen, destino));
}

}  // namespace

const QStringList& tablasIntercambio() {
    static const QStringList t{kFichas, kLineas, kPasos, kMateriales};
    return t;
}

QList<FichaExportable> fichasExportables(const QString& rutaBD) {
    ConexionBD bd(rutaBD, true);
    QSqlQuery q = bd.consulta(
        "SELECT IDFICHA, NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA <> -1 AND NOMBREFICHA IS NOT NULL "
        "AND NOMBREFICHA <> '' ORDER BY IDFICHA");
    QList<FichaExportable> l;
    while (q.next()) l.append({q.value(0).toLongLong(), q.value(1).toString()});
    return l;
}

bool exportarFichas(const QString& rutaBD, const QList<qint64>& ids, const QString& plantilla, const QString& destino,
                    QString* error) {
    auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    if (QFileInfo::exists(destino)) return fallo(QString("El archivo '%1' ya existe.").arg(destino));
    if (!plataforma::esFicheroNormal(plantilla))
        return fallo(QString("No se encuentra la plantilla del fichero de intercambio '%1'.").arg(plantilla));
    CopiaTrabajo copia;
    try {
        copiarFichero(plantilla, copia.ruta());
        {
            ConexionBD origen(rutaBD, true);
            ConexionBD destinoBD(copia.ruta());
            plataforma::Transaccion t(destinoBD);
            // Rows go sheet by sheet in the order asked: its row, lines, steps, materials.
            QHash<QString, std::shared_ptr<InsercionFilas>> inserciones;
            for (qint64 id : ids) {
                for (const QString& tabla : tablasIntercambio()) {
                    QSqlQuery q = origen.consulta(sqlFilasDeFicha(tabla), {id});
                    const QStringList cols = columnasDe(q);
                    auto& ins = inserciones[tabla];
                    if (!ins) ins = std::make_shared<InsercionFilas>(destinoBD, tabla, cols);
                    while (q.next()) ins->insertar(valoresDe(q, cols.size()));
                }
            }
            t.confirmar();
        }
        plataforma::cerrarConexionesLibres();
        if (!QFile::copy(copia.ruta(), destino))
            throw ErrorBD(QString("No se ha podido escribir el fichero '%1'.").arg(destino));
    } catch (const ErrorBD& e) {
        plataforma::cerrarConexionesLibres();
        return fallo(plataforma::explicarErrorBD(e));
    }
    return true;
}

qint64 Hueco(ConexionBD& bd, qint64 idClasi) {
    QSqlQuery q = bd.consulta("SELECT NUMFICHA FROM FICHASPRODUCCION WHERE IDCLASI_FICHA = ? AND NUMFICHA IS NOT NULL "
                              "ORDER BY NUMFICHA ASC",
                              {idClasi});
    qint64 anterior = idClasi;
    while (q.next()) {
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

// The log: lines ended by CR LF, in UTF-8.
class Log {
public:
    explicit Log(const QString& ruta) : f_(ruta) {
        if (!f_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ErrorBD(QString("No se ha podido crear el fichero '%1'.").arg(ruta));
    }
    void linea(const QString& t = QString()) {
        const QByteArray b = t.toUtf8() + "\r\n";
        if (f_.write(b) != b.size()) throw ErrorBD(QString("No se ha podido escribir en '%1'.").arg(f_.fileName()));
    }
    void cerrar() { f_.close(); }

private:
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
            if (!q.prepare(sql)) throw ErrorBD(q.lastError().text());
            it = qs_.insert(sql, q);
        }
        for (int i = 0; i < valores.size(); ++i) it->bindValue(i, valores[i]);
        if (!it->exec()) throw ErrorBD(it->lastError().text(), it->lastError().nativeErrorCode());
        return *it;
    }
    bool hay(const QString& sql, const QVariantList& valores) {
        QSqlQuery& q = ejecutar(sql, valores);
        const bool r = q.next();
        q.finish();
        return r;
    }

private:
    ConexionBD& bd_;
    QHash<QString, QSqlQuery> qs_;
};

}  // namespace

ResultadoImportacionFichas importarFichas(const QString& fichero, const QString& rutaBD,
                                          const PreguntaReemplazo& preguntar) {
    ResultadoImportacionFichas res;
    res.rutaLog = rutaLogIntercambio(fichero);
    CopiaTrabajo copia;
    std::unique_ptr<Log> log;
    try {
        if (!plataforma::esFicheroNormal(fichero)) throw ErrorBD(QString("No existe el fichero '%1'.").arg(fichero));
        copiarFichero(fichero, copia.ruta());
        ConexionBD origen(copia.ruta(), true);
        const QStringList tablasOrigen = origen.tablas();
        for (const QString& t : tablasIntercambio())
            if (buscarNombre(tablasOrigen, t).isEmpty())
                throw ErrorBD(QString("El fichero '%1' no es un fichero de intercambio de Fichas de Producción: le "
                                      "falta la tabla %2.")
                                  .arg(fichero, t.toUpper()));
        ConexionBD destino(rutaBD);
        log = std::make_unique<Log>(res.rutaLog);
        log->linea("Importando Fichas de Producción ...");
        log->linea(QString(71, '-'));
        log->linea();
        log->linea("Fichero a importar: " + fichero);
        log->linea();
        log->linea("Ubicación BD de destino: " + rutaBD);

        QSqlQuery fichas = origen.consulta("SELECT * FROM FICHASPRODUCCION");
        const QStringList colsFicha = columnasDe(fichas);
        const int iId = InsercionFilas(destino, kFichas, colsFicha).indice("IDFICHA");
        if (iId < 0) throw ErrorBD("La tabla FICHASPRODUCCION del fichero no tiene la columna IDFICHA.");
        QList<QVariantList> filasFicha;
        while (fichas.next()) filasFicha << valoresDe(fichas, colsFicha.size());
        fichas.finish();

        // One prepared insert per table and one prepared read or check per kind of row.
        Preparadas po(origen), pd(destino);
        auto columnasOrigen = [&](const QString& t) { return origen.columnas(buscarNombre(tablasOrigen, t)); };
        const QStringList colsLineas = columnasOrigen(kLineas), colsPasos = columnasOrigen(kPasos),
                          colsMateriales = columnasOrigen(kMateriales);
        InsercionFilas insFicha(destino, kFichas, colsFicha);
        InsercionFilas insLineas(destino, kLineas, colsLineas);
        InsercionFilas insPasos(destino, kPasos, colsPasos);
        InsercionFilas insMateriales(destino, kMateriales, colsMateriales);
        const bool claveLinea = insLineas.fijarColumna("Id_fichasproducto");  // child rows get new keys
        const bool clavePaso = insPasos.fijarColumna("IdElaboracion");
        const bool claveMaterial = insMateriales.fijarColumna("Id");
        const bool banquete = insMateriales.fijarColumna("Banquete");

        for (const QVariantList& fila : filasFicha) {
            const int iNombre = insFicha.indice("NOMBREFICHA");
            const int iNum = insFicha.indice("NUMFICHA");
            const int iClasi = insFicha.indice("IDCLASI_FICHA");
            const qint64 id = fila.value(iId).toLongLong();
            const QString nombre = texto(fila.value(iNombre));
            log->linea();
            log->linea("+ Importando Ficha de Producción '" + nombre + "'.");
            log->linea();
            const bool existe = pd.hay("SELECT 1 FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id});
            const QVariant actual =
                existe ? destino.valor("SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id}) : QVariant();
            if (existe) {
                if (!preguntar(texto(actual), nombre)) {
                    log->linea("  - Ya existe una Ficha de Producción con el Id " + QString::number(id) +
                               " en la Base de Datos => Se ha decidido NO machacar la información => Ficha de "
                               "Producción no importada");
                    ++res.rechazadas;
                    continue;
                }
            }
            QStringList lineas;  // the sheet's log lines, written once its transaction is committed
            plataforma::Transaccion t(destino);
            if (existe) {
                lineas << "  - Ya existe una Ficha de Producción con el Id " + QString::number(id) +
                              " en la Base de Datos => Se ha decidido machacar la información";
                // The sheet is replaced whole: its row and what belongs to it.
                destino.ejecutar("DELETE FROM FICHASPRODUCTO WHERE IDFICHA = ?", {id});
                destino.ejecutar("DELETE FROM FICHASPROELABORACIONES WHERE IDFICHA = ?", {id});
                destino.ejecutar("DELETE FROM \"Materiales Restaurante\" WHERE IDFICHA = ? AND COALESCE(Banquete, 0) = 0",
                                 {id});
                destino.ejecutar("DELETE FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id});
            }
            QVariantList valores = fila;
            if (iNum >= 0) {
                const QVariant clasi = fila.value(iClasi);
                const qint64 idClasi = clasi.isNull() ? 0 : clasi.toLongLong();
                const qint64 num = Hueco(destino, idClasi);
                // A sheet is never numbered in the next classification's block.
                if (num >= idClasi + fichas::kFichasProduccion.bloque) {
                    const int iRB = insFicha.indice("RB");
                    const bool rb = iRB >= 0 && fila.value(iRB).toInt() != 0;
                    throw ErrorBD(fichas::mensajeBloqueCompleto(destino, rb ? fichas::kRecetasBase : fichas::kFichasProduccion,
                                                                idClasi));
                }
                valores[iNum] = num;
            }
            insFicha.insertar(valores);
            lineas << "  - Información básica de la Ficha de Producción importada con éxito." << QString();

            // Ingredient lines: identity sheet, product and para.
            {
                QSqlQuery& q = po.ejecutar(sqlFilasDeFicha(kLineas), {id});
                const QStringList& cols = colsLineas;
                InsercionFilas& ins = insLineas;
                const bool clave = claveLinea;
                const int iProd = ins.indice("IDPRODUCTO"), iPara = ins.indice("PARA");
                int n = 0;
                while (q.next()) {
                    ++n;
                    QVariantList v = valoresDe(q, cols.size());
                    const QVariant prod = valorCopiado(v.value(iProd)), para = valorCopiado(v.value(iPara));
                    if (pd.hay("SELECT 1 FROM FICHASPRODUCTO WHERE IDFICHA = ? AND IDPRODUCTO IS ? AND "
                                         "Para IS ?",
                                         {id, prod, para})) {
                        lineas << "    · El producto con Id '" + texto(prod) + "' ya se encontraba asociado a la Ficha en el Para '" +
                                      texto(para) + "' => Información de producto no importada.";
                        continue;
                    }
                    if (clave) v << QVariant();
                    ins.insertar(v);
                    lineas << "    · Producto con Id '" + texto(prod) + "' asociado a la Ficha en el Para '" + texto(para) +
                                  "' importado con éxito.";
                }
                if (n == 0) lineas << "    · La Ficha de Producción no tiene productos asociados.";
                lineas << QString();
            }
            // Elaboration steps: identity sheet and para.
            {
                QSqlQuery& q = po.ejecutar(sqlFilasDeFicha(kPasos), {id});
                const QStringList& cols = colsPasos;
                InsercionFilas& ins = insPasos;
                const bool clave = clavePaso;
                const int iPara = ins.indice("PARAELABORACIÓN");
                int n = 0;
                while (q.next()) {
                    ++n;
                    QVariantList v = valoresDe(q, cols.size());
                    const QVariant para = valorCopiado(v.value(iPara));
                    if (pd.hay("SELECT 1 FROM FICHASPROELABORACIONES WHERE IDFICHA = ? AND \"Paraelaboración\" IS ?",
                                         {id, para})) {
                        lineas << "    · La Elaboración del Para '" + texto(para) +
                                      "' ya se encontraba asociada a la Ficha de Producción => Información de elaboración "
                                      "no importada.";
                        continue;
                    }
                    if (clave) v << destino.siguienteId("FICHASPROELABORACIONES", "IdElaboracion");
                    ins.insertar(v);
                    lineas << "    · Elaboración asociada a la Ficha en el Para '" + texto(para) + "' importada con éxito.";
                }
                if (n == 0) lineas << "    · La Ficha de Producción no tiene elaboraciones.";
                lineas << QString();
            }
            // Materials: identity sheet and material (preparation or service alike).
            {
                QSqlQuery& q = po.ejecutar(sqlFilasDeFicha(kMateriales), {id});
                const QStringList& cols = colsMateriales;
                InsercionFilas& ins = insMateriales;
                const bool clave = claveMaterial;
                const int iMat = ins.indice("IDMATERIAL"), iParaMat = ins.indice("PARA");
                int n = 0;
                while (q.next()) {
                    ++n;
                    QVariantList v = valoresDe(q, cols.size());
                    const QVariant mat = valorCopiado(v.value(iMat));
                    // A material used both for preparation and for service is two rows: the
                    // identity includes Para.
                    const QVariant para = valorCopiado(v.value(iParaMat));
                    if (pd.hay("SELECT 1 FROM \"Materiales Restaurante\" WHERE IDFICHA = ? AND IDMATERIAL IS ? "
                               "AND Para IS ? AND COALESCE(Banquete, 0) = 0",
                               {id, mat, para})) {
                        lineas << "    · El Material con Id '" + texto(mat) +
                                      "' ya se encuentra asociado a la Ficha de Producción => Información del material no "
                                      "importada.";
                        continue;
                    }
                    if (clave) v << QVariant();
                    if (banquete) v << 0;
                    ins.insertar(v);
                    lineas << "    · Material asociado a la Ficha de Producción con Id '" + texto(mat) +
                                  "' importado con éxito.";
                }
                if (n == 0) lineas << "    · La Ficha de Producción no tiene materiales asociados.";
                lineas << QString();
            }
            t.confirmar();
            for (const QString& l : lineas) log->linea(l);
            ++res.importadas;
        }
        log->cerrar();
        res.ok = true;
    } catch (const ErrorBD& e) {
        res.error = plataforma::explicarErrorBD(e);
        if (log) {
            try {
                log->linea();
                log->linea("Importación interrumpida: " + res.error);
            } catch (const ErrorBD&) {
            }
            log->cerrar();
        }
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
    QStringList nombres;
    QList<qint64> idsLista;
    try {
        for (const FichaExportable& f : fichasExportables(rutaBD)) nombres << f.nombre, idsLista << f.id;
    } catch (const ErrorBD& e) {
        MsgBox(explicarErrorBD(e), Icono::Exclamacion, Botones::Aceptar, kTituloExportar);
        return;
    }
    shell::Preguntar_item_check(kTituloExportar, "Seleccione las Fichas de Producción a exportar:", nombres, idsLista);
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
    const bool ok = exportarFichas(rutaBD, ids, rutaPrograma("Export.dll"), fichero, &error);
    reloj.liberar();
    if (!ok) {
        MsgBox("No se han podido exportar las Fichas de Producción: " + error + "\n\nNo se ha creado ningún fichero.",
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
    const ResultadoImportacionFichas r =
        importarFichas(fichero, shell::Ruta_base_datos, [&](const QString& actual, const QString& delFichero) {
            reloj.reset();
            const bool si = MsgBox(textoPreguntaReemplazo(actual, delFichero), Icono::Pregunta, Botones::SiNo,
                                   "Importar Fichas de Producción / Recetas Base") == Boton::Si;
            reloj.emplace();
            return si;
        });
    reloj.reset();
    if (!r.ok) {
        QString t = "No se ha podido completar la importación de Fichas de Producción: " + r.error;
        if (r.importadas > 0)
            t += QString("\n\nLas %1 Fichas de Producción importadas antes del error se conservan; la Ficha en curso no se "
                         "ha importado.")
                     .arg(r.importadas);
        else
            t += "\n\nNo se ha importado ninguna Ficha de Producción.";
        if (QFileInfo::exists(r.rutaLog)) t += "\n\nEl detalle está en el fichero '" + r.rutaLog + "'.";
        MsgBox(t, Icono::Exclamacion, Botones::Aceptar, kTituloImportar);
        return;
    }
    if (MsgBox("Importación de Fichas de Producción efectuada con éxito.\n\nSe ha generado el fichero '" + r.rutaLog +
                   "' con información referente a la importación, ¿desea verlo en este momento?",
               Icono::Informacion, Botones::SiNo, kTituloImportar, Boton::No) == Boton::Si)
        Ejecutar_fichero(nullptr, r.rutaLog, "Open");
}

}  // namespace bdadmin
