#include "esquema.h"

#include "bd.h"
#include "consulta_preparada.h"
#include "progreso.h"
#include "sentencia.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace plataforma {

extern const unsigned char kEsquemaSql[];
extern const std::size_t kLongitudEsquemaSql;

namespace {

// The schema run into a database in memory, to be read back the way the engine understands it:
// once a run, kept open for the reading of each of its parts.
sqlite3* esquemaEnMemoria() {
    static sqlite3* const memoria = [] {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(h);
            qFatal("No se puede leer el esquema de la base de datos del programa.");
        }
        registrarFuncionesTexto(h);
        const QByteArray sql(reinterpret_cast<const char*>(kEsquemaSql), qsizetype(kLongitudEsquemaSql));
        char* error = nullptr;
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString e = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            sqlite3_close(h);
            qFatal("El esquema de la base de datos del programa no es válido: %s", qPrintable(e));
        }
        return h;
    }();
    return memoria;
}

// The pieces of a statement as the engine reads them: each quoted name, string and comment
// whole, each word, each sign; the blanks between them left out.
QStringList piezasSql(const QString& sql) {
    QStringList piezas;
    const qsizetype n = sql.size();
    auto palabra = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        qsizetype fin = i + 1;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const QChar cierre = c == '[' ? QChar(']') : c;
            while (fin < n) {
                if (sql[fin] != cierre) ++fin;
                else if (cierre != ']' && fin + 1 < n && sql[fin + 1] == cierre) fin += 2;  // a doubled quote
                else {
                    ++fin;
                    break;
                }
            }
        } else if (c == '-' && fin < n && sql[fin] == '-') {
            fin = sql.indexOf('\n', i);
            if (fin < 0) fin = n;
        } else if (c == '/' && fin < n && sql[fin] == '*') {
            fin = sql.indexOf("*/", i + 2);
            fin = fin < 0 ? n : fin + 2;
        } else if (palabra(c)) {
            while (fin < n && palabra(sql[fin])) ++fin;
        }
        piezas << sql.mid(i, fin - i);
        i = fin;
    }
    return piezas;
}

// A definition as compared: exactly as written, but for the blanks between its pieces, and
// without a closing semicolon. Case and quotes count: "OLD.Id" between double quotes is a
// string where OLD.Id is a column.
QString definicionNormalizada(const QString& sql) {
    QStringList piezas = piezasSql(sql);
    while (!piezas.isEmpty() && piezas.last() == QLatin1String(";")) piezas.removeLast();
    return piezas.join(' ');
}

// The names of the collations a statement's text asks for (after each COLLATE), unquoted and
// upper-cased as the engine looks them up.
QStringList intercalacionesEn(const QString& sql) {
    QStringList r;
    if (!sql.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive)) return r;
    const QStringList piezas = piezasSql(sql);
    auto comentario = [](const QString& p) { return p.startsWith(QLatin1String("--")) || p.startsWith(QLatin1String("/*")); };
    for (qsizetype i = 0; i < piezas.size(); ++i) {
        if (piezas[i].compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) != 0) continue;
        qsizetype j = i + 1;
        while (j < piezas.size() && comentario(piezas[j])) ++j;
        if (j >= piezas.size()) break;
        QString nombre = piezas[j];
        const QChar c = nombre.isEmpty() ? QChar() : nombre[0];
        if ((c == '"' || c == '\'' || c == '`') && nombre.size() >= 2)
            nombre = nombre.mid(1, nombre.size() - 2).replace(QString(2, c), QString(c));
        else if (c == '[' && nombre.size() >= 2)
            nombre = nombre.mid(1, nombre.size() - 2);
        if (!r.contains(nombre.toUpper())) r << nombre.toUpper();
    }
    return r;
}

// The schema's triggers and views (by upper-cased name: the name as the schema spells it and
// the normalized definition), the upper-cased names of its indexes, and the text of its tables,
// views and indexes as the engine keeps it (by kind and upper-cased name).
struct DefinicionEsquema {
    QString nombre;
    QString definicion;
    QString texto;  // as the schema writes it
};
struct ObjetosEsquema {
    QHash<QString, DefinicionEsquema> disparadores;
    QHash<QString, DefinicionEsquema> vistas;
    QSet<QString> indices;
    QHash<QString, QString> textos;
};
const ObjetosEsquema& objetosEsquema() {
    static const ObjetosEsquema d = [] {
        ObjetosEsquema r;
        Sentencia s(esquemaEnMemoria(),
                    "SELECT type, name, sql FROM sqlite_master WHERE type IN ('trigger', 'index', 'table', 'view')");
        while (s.paso()) {
            const QString tipo = s.texto(0), nombre = s.texto(1), sql = s.texto(2);
            if (tipo == QLatin1String("trigger"))
                r.disparadores.insert(nombre.toUpper(), {nombre, definicionNormalizada(sql), sql});
            else if (tipo == QLatin1String("view"))
                r.vistas.insert(nombre.toUpper(), {nombre, definicionNormalizada(sql), sql});
            if (tipo != QLatin1String("trigger"))
                r.textos.insert(tipo + ":" + nombre.toUpper(), sql);
            if (tipo == QLatin1String("index")) r.indices.insert(nombre.toUpper());
        }
        return r;
    }();
    return d;
}

// True when the file's table, view or index is written exactly as the schema writes it: the
// engine then understands it exactly as the schema's.
bool comoEnEsquema(const QString& tipo, const QString& nombre, const QString& sql) {
    const auto it = objetosEsquema().textos.constFind(tipo + ":" + nombre.toUpper());
    return it != objetosEsquema().textos.cend() && !sql.isEmpty() && *it == sql;
}

QList<ObjetoEsquema> leerEsquema() {
    QList<ObjetoEsquema> r;
    sqlite3* h = esquemaEnMemoria();
    Sentencia objetos(h,
                      "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                      "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid");
    Sentencia columnas(h, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
    static const QRegularExpression kTexto("^\\s*TEXT\\s*\\(\\s*(\\d+)\\s*\\)", QRegularExpression::CaseInsensitiveOption);
    while (objetos.paso()) {
        ObjetoEsquema o;
        o.nombre = objetos.texto(0);
        o.vista = objetos.texto(1) == QLatin1String("view");
        columnas.con({o.nombre});
        while (columnas.paso()) {
            ColumnaEsquema c;
            c.nombre = columnas.texto(0);
            const QRegularExpressionMatch m = kTexto.match(columnas.texto(1));
            if (m.hasMatch()) c.longitud = m.captured(1).toInt();
            o.columnas << c;
        }
        r << o;
    }
    return r;
}


// The clauses of a CREATE TABLE that no pragma reports: the text of each CHECK constraint and
// each conflict clause (ON CONFLICT ...). The text is read as the engine reads it: quoted
// names, strings and comments are passed over whole.
struct Clausulas {
    QStringList checks;      // the expression inside CHECK ( ... ), as written
    QStringList conflictos;  // "REPLACE", "IGNORE", ...
};
Clausulas clausulasTabla(const QString& sql) {
    Clausulas r;
    const qsizetype n = sql.size();
    // The index after the token starting at i (a quoted name or string, a comment, a word, a
    // sign); `palabra` gets the word, upper-cased, when it is one.
    auto token = [&](qsizetype i, QString* palabra) -> qsizetype {
        if (palabra) palabra->clear();
        const QChar c = sql[i];
        const auto hasta = [&](QChar fin) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == fin) {
                    if (fin != ']' && j + 1 < n && sql[j + 1] == fin) j += 2;  // a doubled quote
                    else return j + 1;
                } else ++j;
            }
            return n;
        };
        if (c == '\'' || c == '"' || c == '`') return hasta(c);
        if (c == '[') return hasta(']');
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const qsizetype j = sql.indexOf('\n', i);
            return j < 0 ? n : j + 1;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype j = sql.indexOf("*/", i + 2);
            return j < 0 ? n : j + 2;
        }
        if (c.isLetterOrNumber() || c == '_' || c == '$') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$')) ++j;
            if (palabra) *palabra = sql.mid(i, j - i).toUpper();
            return j;
        }
        return i + 1;
    };
    auto saltarBlancos = [&](qsizetype i) {
        while (i < n) {
            if (sql[i].isSpace()) ++i;
            else if ((sql[i] == '-' && i + 1 < n && sql[i + 1] == '-') || (sql[i] == '/' && i + 1 < n && sql[i + 1] == '*'))
                i = token(i, nullptr);
            else break;
        }
        return i;
    };
    QString anterior, palabra;
    for (qsizetype i = 0; i < n;) {
        if (sql[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype fin = token(i, &palabra);
        if (palabra.isEmpty()) {
            anterior.clear();
            i = fin;
            continue;
        }
        if (palabra == QLatin1String("CHECK")) {
            const qsizetype abre = saltarBlancos(fin);
            if (abre < n && sql[abre] == '(') {
                int nivel = 0;
                qsizetype j = abre;
                while (j < n) {
                    if (sql[j] == '(') ++nivel;
                    else if (sql[j] == ')' && --nivel == 0) break;
                    j = (sql[j] == '(' || sql[j] == ')') ? j + 1 : token(j, nullptr);
                }
                r.checks << sql.mid(abre + 1, j - abre - 1).simplified();
                i = j + 1;
                anterior.clear();
                continue;
            }
        }
        if (anterior == QLatin1String("ON") && palabra == QLatin1String("CONFLICT")) {
            QString que;
            token(saltarBlancos(fin), &que);
            r.conflictos << que;
        }
        anterior = palabra;
        i = fin;
    }
    return r;
}

// What decides what a table stores, each aspect by a key of its own: the value compared and
// the aspect as told to the user, with its article ("la intercalación RTRIM de la columna
// PRODUCTOS.PRODUCTO").
struct Rasgo {
    QString valor;
    QString descripcion;
};
using Rasgos = QMap<QString, Rasgo>;

// A table whose aspects are read: its name as told to the user, and the upper-cased columns
// looked at one by one (every other column of the file's own is judged on its own).
struct TablaLeida {
    QString nombre;
    QSet<QString> columnas;
    bool todas = false;  // every column is looked at (the schema's own tables)
};

// True when a column's default (as the engine reports it) is a value the engine stores as written
// whatever the row: NULL (not in a NOT NULL column), a string, a blob, TRUE or FALSE, the current
// date or time, or a number that fits (a whole number of 64 bits, a finite real), within
// parentheses or not. Any other expression may fail at every insert ("integer overflow") or
// change with the row, and is not.
bool omisionQueSeGuarda(QString omision, bool obligatoria) {
    static const QRegularExpression kParentesis("^\\((.*)\\)$", QRegularExpression::DotMatchesEverythingOption);
    for (QRegularExpressionMatch m; (m = kParentesis.match(omision)).hasMatch();) omision = m.captured(1).trimmed();
    if (omision.compare("NULL", Qt::CaseInsensitive) == 0) return !obligatoria;
    static const QRegularExpression kLiteral(
        "^(?:'(?:[^']|'')*'|[xX]'(?:[0-9A-Fa-f]{2})*'|TRUE|FALSE|CURRENT_DATE|CURRENT_TIME|CURRENT_TIMESTAMP)$",
        QRegularExpression::CaseInsensitiveOption);
    if (kLiteral.match(omision).hasMatch()) return true;
    static const QRegularExpression kHexadecimal("^[+-]?0[xX]0*([0-9A-Fa-f]+)$");
    if (const QRegularExpressionMatch m = kHexadecimal.match(omision); m.hasMatch()) return m.captured(1).size() <= 16;
    static const QRegularExpression kNumero("^[+-]?(?:\\d+(\\.\\d*)?|(\\.)\\d+)([eE][+-]?\\d+)?$");
    const QRegularExpressionMatch m = kNumero.match(omision);
    if (!m.hasMatch()) return false;
    const QString numero = omision.startsWith('+') ? omision.mid(1) : omision;
    bool ok = false;
    if (m.captured(1).isEmpty() && m.captured(2).isEmpty() && m.captured(3).isEmpty()) {
        numero.toLongLong(&ok);  // a whole number beyond 64 bits becomes a real
        return ok;
    }
    const double valor = numero.toDouble(&ok);
    return ok && std::isfinite(valor);
}

// The aspects of the tables of `tablas` (by upper-cased name) on the handle, as the engine
// understands them: its pragmas and column metadata, and the CHECK and conflict clauses of each
// table's text. A column of the file's own that can refuse a row (NOT NULL without a default, a
// default the engine cannot store) or computes one is named in `propiasRechazadas`.
QHash<QString, Rasgos> rasgosTablas(sqlite3* h, const QHash<QString, TablaLeida>& tablas,
                                    QStringList* propiasRechazadas) {
    QHash<QString, Rasgos> r;
    if (tablas.isEmpty()) return r;
    Sentencia nombres(h, "SELECT name, sql FROM sqlite_master WHERE type = 'table'");
    Sentencia columnas(h, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?) ORDER BY cid");
    Sentencia propios(h, "SELECT name, origin, partial FROM pragma_index_list(?) WHERE origin <> 'c'");
    Sentencia columnasIndice(h, "SELECT name, coll, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
    Sentencia ajenas(h, "SELECT id, \"table\", \"from\", \"to\", on_update, on_delete, match FROM "
                        "pragma_foreign_key_list(?) ORDER BY id, seq");
    Sentencia clase(h, "SELECT wr, strict FROM pragma_table_list WHERE schema = 'main' AND name = ?");
    while (nombres.paso()) {
        const QString tabla = nombres.texto(0);
        const QString mayusTabla = tabla.toUpper();
        const auto leida = tablas.constFind(mayusTabla);
        if (leida == tablas.cend()) continue;
        Rasgos& t = r[mayusTabla];
        auto poner = [&t](const QString& clave, const QString& valor, const QString& descripcion) {
            QString k = clave;
            for (int n = 2; t.contains(k); ++n) k = clave + "#" + QString::number(n);  // a clause written twice
            t.insert(k, {valor, descripcion});
        };
        const QString deTabla = " de la tabla " + leida->nombre;
        const QByteArray tablaUtf8 = tabla.toUtf8();
        QHash<QString, QString> intercalaciones;  // the collation of each upper-cased column
        QMap<int, QString> clave;                 // the primary key's columns by their place in it
        columnas.con({tabla});
        while (columnas.paso()) {
            const QString nombre = columnas.texto(0);
            const QString mayus = nombre.toUpper();
            const QString de = " de la columna " + leida->nombre + "." + nombre;
            const char* coll = nullptr;
            const QByteArray columnaUtf8 = nombre.toUtf8();
            if (sqlite3_table_column_metadata(h, "main", tablaUtf8.constData(), columnaUtf8.constData(), nullptr, &coll,
                                              nullptr, nullptr, nullptr) != SQLITE_OK)
                coll = nullptr;
            const QString intercalacion = QString::fromUtf8(coll ? coll : "BINARY").toUpper();
            intercalaciones.insert(mayus, intercalacion);
            const bool obligatoria = columnas.entero(2) != 0;
            const bool generada = columnas.entero(5) == 2 || columnas.entero(5) == 3;
            if (columnas.entero(4) > 0) clave.insert(int(columnas.entero(4)), nombre);
            if (!leida->todas && !leida->columnas.contains(mayus)) {
                // A column of the file's own: the program never names it, so it is accepted only
                // where it can neither refuse a row nor compute one: its default, which every new
                // row takes, must be a value the engine stores as written.
                const QString propia = "la columna " + leida->nombre + "." + nombre;
                const QString omision = columnas.nulo(3) ? QString() : columnas.texto(3).trimmed();
                if (generada) *propiasRechazadas << "la columna calculada " + leida->nombre + "." + nombre;
                else if (obligatoria && omision.isEmpty())
                    *propiasRechazadas << propia + " obligatoria y sin valor por omisión";
                else if (!omision.isEmpty() && !omisionQueSeGuarda(omision, obligatoria))
                    *propiasRechazadas << propia + " con el valor por omisión «" + omision + "»";
                continue;
            }
            const QString tipo = columnas.texto(1).simplified().toUpper();
            poner("tipo:" + mayus, definicionNormalizada(tipo),
                  "el tipo «" + (tipo.isEmpty() ? QString("ninguno") : tipo) + "»" + de);
            poner("intercalacion:" + mayus, intercalacion, "la intercalación " + intercalacion + de);
            if (obligatoria) poner("obligatoria:" + mayus, QString(), "la restricción NOT NULL" + de);
            if (!columnas.nulo(3)) {
                const QString omision = columnas.texto(3).simplified();
                poner("omision:" + mayus, omision, "el valor por omisión «" + omision + "»" + de);
            }
            if (generada) poner("calculada:" + mayus, QString(), "el cálculo" + de);
        }
        if (!clave.isEmpty()) {
            const QStringList n = clave.values();
            poner("clave", n.join(',').toUpper(), "la clave primaria (" + n.join(", ") + ")" + deTabla);
        }
        // Unique constraints and a primary key kept in an index of its own: the engine's
        // indexes of the table's text (whatever their names).
        propios.con({tabla});
        while (propios.paso()) {
            const bool primaria = propios.texto(1) == QLatin1String("pk");
            QStringList valor, nombresIndice;
            columnasIndice.con({propios.texto(0)});
            while (columnasIndice.paso()) {
                const QString columna = columnasIndice.texto(0);
                const QString coll = columnasIndice.texto(1).toUpper();
                const bool desc = columnasIndice.entero(2) != 0;
                valor << columna.toUpper() + " " + coll + (desc ? " DESC" : "");
                QString n = columna.isEmpty() ? QString("rowid") : columna;
                if (coll != intercalaciones.value(columna.toUpper(), "BINARY")) n += " COLLATE " + coll;
                if (desc) n += " DESC";
                nombresIndice << n;
            }
            const QString v = valor.join(',') + (propios.entero(2) ? " WHERE" : "");
            poner((primaria ? "indice_clave:" : "unica:") + v, v,
                  (primaria ? "el índice de la clave primaria (" : "la restricción UNIQUE (") + nombresIndice.join(", ") +
                      ")" + deTabla);
        }
        {
            QMap<int, QStringList> valor, desde;
            QMap<int, QString> hacia;
            ajenas.con({tabla});
            while (ajenas.paso()) {
                const int id = int(ajenas.entero(0));
                valor[id] << ajenas.texto(2).toUpper() + ">" + ajenas.texto(1).toUpper() + "." +
                                 ajenas.texto(3).toUpper() + " " + ajenas.texto(4) + " " + ajenas.texto(5) + " " +
                                 ajenas.texto(6);
                desde[id] << ajenas.texto(2);
                hacia[id] = ajenas.texto(1);
            }
            for (auto it = valor.cbegin(); it != valor.cend(); ++it) {
                const QString v = it->join(',').toUpper();
                poner("ajena:" + v, v, "la clave ajena (" + desde[it.key()].join(", ") + ") hacia " + hacia[it.key()] + deTabla);
            }
        }
        clase.con({tabla});
        if (clase.paso()) {
            if (clase.entero(0)) poner("sin_rowid", QString(), "la forma WITHOUT ROWID" + deTabla);
            if (clase.entero(1)) poner("estricta", QString(), "la forma STRICT" + deTabla);
        }
        const Clausulas cl = clausulasTabla(nombres.texto(1));
        for (const QString& c : cl.checks) {
            const QString v = definicionNormalizada(c);
            poner("check:" + v, v, "la restricción CHECK (" + c + ")" + deTabla);
        }
        for (const QString& c : cl.conflictos) poner("conflicto:" + c, c, "la cláusula ON CONFLICT " + c + deTabla);
    }
    return r;
}

// The aspects of every table of the schema, by upper-cased name.
const QHash<QString, Rasgos>& rasgosEsquema() {
    static const QHash<QString, Rasgos> r = [] {
        sqlite3* h = esquemaEnMemoria();
        QHash<QString, TablaLeida> tablas;
        {
            Sentencia s(h, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
            while (s.paso()) tablas.insert(s.texto(0).toUpper(), {s.texto(0), {}, true});
        }
        return rasgosTablas(h, tablas, nullptr);
    }();
    return r;
}

// An aspect as missing: without its article ("intercalación NOCASE de la columna ...").
QString sinArticulo(const QString& d) {
    for (const char* a : {"el ", "la ", "los ", "las "})
        if (d.startsWith(QLatin1String(a))) return d.mid(qsizetype(std::strlen(a)));
    return d;
}

std::function<ComprobacionBD(const QString&)>& sustitutoEsquema() {
    static std::function<ComprobacionBD(const QString&)> f;
    return f;
}

// Objects by upper-cased name.
const QHash<QString, const ObjetoEsquema*>& indice() {
    static const QHash<QString, const ObjetoEsquema*> i = [] {
        QHash<QString, const ObjetoEsquema*> r;
        for (const ObjetoEsquema& o : esquemaPrograma()) r.insert(o.nombre.toUpper(), &o);
        return r;
    }();
    return i;
}

}  // namespace

const QList<ObjetoEsquema>& esquemaPrograma() {
    static const QList<ObjetoEsquema> esquema = leerEsquema();
    return esquema;
}

namespace {
const ColumnaEsquema* columnaEsquema(const QString& tabla, const QString& columna) {
    const ObjetoEsquema* o = indice().value(tabla.toUpper());
    if (!o) return nullptr;
    for (const ColumnaEsquema& c : o->columnas)
        if (c.nombre.compare(columna, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}
}  // namespace

int longitudColumna(const QString& tabla, const QString& columna) {
    const ColumnaEsquema* c = columnaEsquema(tabla, columna);
    return c ? c->longitud : 0;
}

QString nombreColumna(const QString& tabla, const QString& columna) {
    const ColumnaEsquema* c = columnaEsquema(tabla, columna);
    return c ? c->nombre : QString();
}

const QList<ColumnaTabla>& columnasPrecioCompra() {
    static const QList<ColumnaTabla> c{{"PRODUCTOS", "preciomediodecompra"},
                                       {"PRODPRO", "costo"},
                                       {"PROVVINO", "costo"},
                                       {"Vinos", "preciocosto"},
                                       {"Almacen_vinos", "Precio_costo"}};
    return c;
}

bool esPrecioCompra(const QString& tabla, const QString& columna) {
    return std::any_of(columnasPrecioCompra().begin(), columnasPrecioCompra().end(), [&](const ColumnaTabla& c) {
        return c.tabla.compare(tabla, Qt::CaseInsensitive) == 0 && c.columna.compare(columna, Qt::CaseInsensitive) == 0;
    });
}

QStringList faltasEsquema(ConexionBD& bd) {
    // The file's tables and views by upper-cased name: their name as stored, whether a view, and
    // their upper-cased columns.
    struct Presente {
        QString nombre;
        bool vista = false;
        QSet<QString> columnas;
    };
    {
        // A file whose every table and saved query is written exactly as the schema writes them
        // has the schema's columns: nothing is missing.
        sqlite3* h = bd.manejador();
        if (!h) throw ErrorBD("No se puede abrir la base de datos.");
        Sentencia q(h, "SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
        qsizetype iguales = 0;
        while (q.paso())
            if (comoEnEsquema(q.texto(0), q.texto(1), q.texto(2))) ++iguales;
        if (iguales == esquemaPrograma().size()) return {};
    }
    QHash<QString, Presente> presentes;
    try {
        // One reading of every column of every table and view.
        ConsultaPreparada q(bd,
                            "SELECT m.name, m.type = 'view', p.name FROM sqlite_master AS m, "
                            "pragma_table_info(m.name) AS p WHERE m.type IN ('table', 'view') ORDER BY m.name");
        Presente* p = nullptr;
        while (q.siguiente()) {
            const QString nombre = q.valor(0).toString();
            if (!p || p->nombre != nombre) {
                p = &presentes[nombre.toUpper()];
                p->nombre = nombre;
                p->vista = q.valor(1).toInt() != 0;
            }
            p->columnas.insert(q.valor(2).toString().toUpper());
        }
    } catch (const ErrorBD&) {
        // A view of the file that cannot be read: each object alone, so that only one the program
        // reads counts.
        presentes.clear();
        QSqlQuery q = bd.consulta("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view')");
        while (plataforma::siguienteFila(q))
            presentes.insert(q.value(0).toString().toUpper(),
                             {q.value(0).toString(), q.value(1).toString() == QLatin1String("view"), {}});
        for (Presente& p : presentes) {
            if (!indice().contains(p.nombre.toUpper())) continue;
            for (const QString& c : bd.columnas(p.nombre)) p.columnas.insert(c.toUpper());
        }
    }
    // The schema's names upper-cased once.
    static const QList<QPair<QString, QStringList>> kMayusculas = [] {
        QList<QPair<QString, QStringList>> r;
        for (const ObjetoEsquema& o : esquemaPrograma()) {
            QStringList columnas;
            for (const ColumnaEsquema& c : o.columnas) columnas << c.nombre.toUpper();
            r.append({o.nombre.toUpper(), columnas});
        }
        return r;
    }();
    QStringList faltas;
    for (qsizetype i = 0; i < kMayusculas.size(); ++i) {
        const ObjetoEsquema& o = esquemaPrograma()[i];
        const auto it = presentes.constFind(kMayusculas[i].first);
        if (it == presentes.constEnd() || it->vista != o.vista) {
            faltas << (o.vista ? "vista " : "tabla ") + o.nombre;
            continue;
        }
        for (qsizetype c = 0; c < o.columnas.size(); ++c)
            if (!it->columnas.contains(kMayusculas[i].second[c])) faltas << "columna " + o.nombre + "." + o.columnas[c].nombre;
    }
    return faltas;
}

namespace {

// Every collation a table or a view of the file asks for and the program lacks, named in
// `rechazados` (unless named there already): the engine cannot write such a table anew (a
// compaction, a copy) nor sort or compare by it. Objects written as the schema writes them ask
// only for the program's.
template <class Objetos>
void intercalacionesDesconocidas(sqlite3* h, const Objetos& objetos, QStringList* rechazados) {
    // Whether the connection can compare by a collation: the engine lists every name a schema it
    // read asks for, whether it has the collation or not; only a comparison says.
    QHash<QString, bool> disponibles;
    auto disponible = [h, &disponibles](const QString& nombre) {
        const auto it = disponibles.constFind(nombre);
        if (it != disponibles.cend()) return *it;
        const QByteArray sql =
            "SELECT 'a' = 'b' COLLATE \"" + nombre.toUtf8().replace('"', "\"\"") + "\"";
        sqlite3_stmt* s = nullptr;
        const bool r = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) == SQLITE_OK;
        sqlite3_finalize(s);
        disponibles.insert(nombre, r);
        return r;
    };
    auto anadir = [rechazados](const QString& r) {
        if (!rechazados->contains(r)) *rechazados << r;
    };
    for (const auto& o : objetos) {
        const bool tabla = o.tipo == QLatin1String("table");
        if ((!tabla && o.tipo != QLatin1String("view")) || comoEnEsquema(o.tipo, o.nombre, o.sql)) continue;
        for (const QString& nombre : intercalacionesEn(o.sql)) {
            if (disponible(nombre)) continue;
            bool nombrada = false;
            if (tabla) {
                // The columns declared with it, by name; else the table (a CHECK, an expression).
                const QByteArray t = o.nombre.toUtf8();
                Sentencia c(h, "SELECT name FROM pragma_table_xinfo(?) ORDER BY cid");
                for (c.con({o.nombre}); c.paso();) {
                    const QByteArray columna = c.texto(0).toUtf8();
                    const char* coll = nullptr;
                    if (sqlite3_table_column_metadata(h, "main", t.constData(), columna.constData(), nullptr, &coll,
                                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
                        coll && QString::fromUtf8(coll).toUpper() == nombre) {
                        anadir(QString("la intercalación %1 de la columna %2.%3").arg(nombre, o.nombre, c.texto(0)));
                        nombrada = true;
                    }
                }
            }
            if (!nombrada)
                anadir(QString(tabla ? "la intercalación %1 de la tabla %2" : "la intercalación %1 de la vista «%2»")
                           .arg(nombre, o.nombre));
        }
    }
}

}  // namespace

ObjetosAjenos objetosAjenos(ConexionBD& bd) {
    ObjetosAjenos r;
    const QHash<QString, DefinicionEsquema>& disparadores = objetosEsquema().disparadores;
    sqlite3* h = bd.manejador();
    if (!h) throw ErrorBD("No se puede abrir la base de datos.");
    struct Objeto {
        QString tipo, nombre, tabla, sql;
    };
    QList<Objeto> objetos;
    {
        // Every object, whatever its name: the engine loads a trigger named sqlite_... too.
        Sentencia q(h, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
        while (q.paso()) objetos.append({q.texto(0), q.texto(1), q.texto(2), q.texto(3)});
    }
    QSet<QString> presentes;
    QHash<QString, TablaLeida> tablas;  // the schema's tables to compare, by upper-cased name
    QHash<QString, QString> textoTabla;  // each table's text, by its name
    for (const Objeto& o : objetos)
        if (o.tipo == QLatin1String("table")) textoTabla.insert(o.nombre, o.sql);
    // Made at the first index that is not the schema's.
    std::unique_ptr<Sentencia> lista, columnasIndice;
    for (const Objeto& o : objetos) {
        const QString de = o.tabla.compare(o.nombre, Qt::CaseInsensitive) == 0 ? QString()
                                                                                : " de la tabla " + o.tabla;
        if (o.tipo == QLatin1String("trigger")) {
            presentes.insert(o.nombre.toUpper());
            const auto it = disparadores.constFind(o.nombre.toUpper());
            if (it == disparadores.constEnd() || (it->texto != o.sql && it->definicion != definicionNormalizada(o.sql)))
                r.rechazados << QString("el disparador «%1»%2").arg(o.nombre, de);
        } else if (o.tipo == QLatin1String("index")) {
            // The schema's index, written as the schema writes it, on its table written so too.
            if (comoEnEsquema(o.tipo, o.nombre, o.sql) && comoEnEsquema("table", o.tabla, textoTabla.value(o.tabla)))
                continue;
            // The engine's index of a table's own UNIQUE or PRIMARY KEY is that table's: it is
            // compared with the table below (an extra table's own only acts on that table).
            if (!lista) {
                lista = std::make_unique<Sentencia>(
                    h, "SELECT \"unique\", partial, origin FROM pragma_index_list(?) WHERE name = ?");
                columnasIndice = std::make_unique<Sentencia>(h, "SELECT cid, coll FROM pragma_index_xinfo(?) WHERE key = 1");
            }
            lista->con({o.tabla, o.nombre});
            const bool hallado = lista->paso();
            if (hallado && lista->texto(2) != QLatin1String("c")) continue;
            // Unique, with a condition, on an expression or the rowid, or under a collation other
            // than BINARY: it can refuse a save, or go wrong under another tool's NOCASE.
            bool inocuo = hallado && !o.sql.isEmpty() && lista->entero(0) == 0 && lista->entero(1) == 0;
            columnasIndice->con({o.nombre});
            int columnas = 0;
            while (columnasIndice->paso()) {
                ++columnas;
                if (columnasIndice->entero(0) < 0 ||
                    columnasIndice->texto(1).compare("BINARY", Qt::CaseInsensitive) != 0)
                    inocuo = false;
            }
            if (columnas == 0) inocuo = false;
            const QString nombre = QString("el índice «%1»%2").arg(o.nombre, de);
            if (!inocuo) r.rechazados << nombre;
            else if (!objetosEsquema().indices.contains(o.nombre.toUpper()))
                r.aceptados << nombre;
        } else if (o.tipo == QLatin1String("table") && indice().contains(o.nombre.toUpper())) {
            // A table of the schema: one written as the schema writes it is the schema's;
            // any other is compared below with the schema's, by what the engine makes of it.
            const ObjetoEsquema* e = indice().value(o.nombre.toUpper());
            if (e->vista || comoEnEsquema(o.tipo, o.nombre, o.sql)) continue;
            TablaLeida t{e->nombre, {}, false};
            for (const ColumnaEsquema& c : e->columnas) t.columnas.insert(c.nombre.toUpper());
            tablas.insert(o.nombre.toUpper(), t);
        } else if (o.tipo == QLatin1String("table") && o.nombre.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
            // The engine's own tables (sqlite_sequence, sqlite_stat1...) hold no rule of their own.
        } else if (o.tipo == QLatin1String("view") && objetosEsquema().vistas.contains(o.nombre.toUpper())) {
            // A saved query of the schema reads what the schema's reads only when it is written as
            // the schema writes it: the same columns may come from any table, computed any way.
            const DefinicionEsquema& v = objetosEsquema().vistas[o.nombre.toUpper()];
            if (v.texto != o.sql && v.definicion != definicionNormalizada(o.sql))
                r.rechazados << QString("la vista «%1»").arg(o.nombre);
        } else if (!indice().contains(o.nombre.toUpper())) {
            r.aceptados << QString(o.tipo == QLatin1String("view") ? "la vista «%1»" : "la tabla «%1»").arg(o.nombre);
        }
    }
    // Each table of the schema stores what the schema makes it store. One that lacks a column of
    // the schema is missing that column already (faltasEsquema), and is not compared.
    if (!tablas.isEmpty()) {
        Sentencia c(h, "SELECT name FROM pragma_table_info(?)");
        for (auto it = tablas.begin(); it != tablas.end();) {
            QSet<QString> columnas;
            for (c.con({it->nombre}); c.paso();) columnas.insert(c.texto(0).toUpper());
            it = columnas.contains(it->columnas) ? std::next(it) : tablas.erase(it);
        }
    }
    const QHash<QString, Rasgos> halladas = rasgosTablas(h, tablas, &r.rechazados);
    QStringList claves = tablas.keys();
    claves.sort();
    for (const QString& t : claves) {
        const Rasgos esperados = rasgosEsquema().value(t);
        const Rasgos hallados = halladas.value(t);
        for (auto it = hallados.cbegin(); it != hallados.cend(); ++it) {
            const auto esperado = esperados.constFind(it.key());
            if (esperado == esperados.cend() || esperado->valor != it->valor) r.rechazados << it->descripcion;
        }
        for (auto it = esperados.cbegin(); it != esperados.cend(); ++it)
            if (!hallados.contains(it.key())) r.faltas << sinArticulo(it->descripcion);
    }
    for (auto it = disparadores.constBegin(); it != disparadores.constEnd(); ++it)
        if (!presentes.contains(it.key())) r.faltas << "disparador " + it->nombre;
    intercalacionesDesconocidas(h, objetos, &r.rechazados);
    return r;
}

QString ComprobacionBD::motivo() const {
    auto lista = [](const QStringList& l) {
        if (l.size() == 1) return l.first();
        return QStringList(l.mid(0, l.size() - 1)).join(", ") + " y " + l.last();
    };
    switch (estado) {
    case Correcta: return QString();
    case NoEncontrada: return "no se encuentra el fichero.";
    case SinPermiso: return "no tiene permiso para leerla: el sistema no deja a este programa abrir el fichero.";
    case EnUso: return "otro programa la tiene bloqueada; no se puede comprobar ahora (" + detalle + ").";
    case EscrituraAMedias:
        return "tiene a medias una escritura de otro programa, que no se ha podido deshacer (" + detalle + ").";
    case NoEsBD: return "no es una base de datos (" + detalle + ").";
    case Danada: return "está dañada: la comprobación de sus páginas ha encontrado errores (" + detalle + ").";
    case SinTablas: return vacia ? "no tiene ninguna tabla: es un fichero vacío (0 bytes)." : "no tiene ninguna tabla.";
    case Incorrecta: break;
    }
    QStringList partes;
    if (!rechazados.isEmpty())
        partes << "contiene " + lista(rechazados) + ", que el programa no tiene";
    if (!faltas.isEmpty())
        partes << "le falta: " + (faltas.size() > 5 ? QStringList(faltas.mid(0, 5)).join(", ") +
                                                           QString(" y %1 más").arg(faltas.size() - 5)
                                                     : lista(faltas));
    if (partes.isEmpty()) return "no tiene el formato de la base de datos del programa.";
    return partes.join("; ") + ".";
}

namespace {

// What the engine's check of every page of the file runs, in the engine's instructions,
// estimated: the engine tells nothing of how far it is. The check walks every table's rows and
// runs, per row, about a fifth of the instructions of that table's loop in its own program (the
// rest report faults a sound row does not have); the loop's size follows the table's columns and
// indexes. Measured on files of the program from empty to large: within a fifth of what the check
// runs. A fixed count per page of the file left the bar at a few hundredths on a small file and at
// a third on a large one of long texts before the window went.
double instruccionesDeLaComprobacion(sqlite3* h) {
    constexpr double kPorInstruccionDelBucle = 0.19;
    constexpr double kPorInstruccionDelPrograma = 0.3;
    QHash<qint64, QString> tablas;  // by root page
    {
        Sentencia t(h, "SELECT rootpage, name FROM sqlite_master WHERE type = 'table'");
        while (t.paso()) tablas.insert(t.entero(0), t.texto(1));
    }
    double enBucles = 0;
    qint64 programa = 0;
    qint64 raiz = 0;
    // Each table's loop: the table opened on cursor 1, its rows walked from Rewind to Next.
    Sentencia p(h, "EXPLAIN PRAGMA integrity_check(20)");
    while (p.paso()) {
        ++programa;
        if (p.entero(2) != 1) continue;
        const QString op = p.texto(1);
        if (op == "OpenRead") {
            raiz = p.entero(3);
        } else if (op == "Next" && tablas.contains(raiz)) {
            Sentencia filas(h, "SELECT count(*) FROM " + nombreSql(tablas.value(raiz)));
            if (filas.paso()) enBucles += double(p.entero(0) - p.entero(3) + 1) * double(filas.entero(0));
            raiz = 0;
        }
    }
    return kPorInstruccionDelPrograma * double(programa) + kPorInstruccionDelBucle * enBucles;
}

// True when every error the check of the pages found is an index of the file that the schema
// check refuses (`rechazados`): an index another tool built under its own NOCASE reads out of
// order under the program's, and is told by its name, as the check of the schema tells it.
bool enIndicesRechazados(const QStringList& errores, const QStringList& rechazados) {
    static const QRegularExpression kIndice("(?:missing from|entries in|entry in) index (.+)$");
    for (const QString& e : errores) {
        const QRegularExpressionMatch m = kIndice.match(e);
        const QString nombre = QString("el índice «%1»").arg(m.captured(1));
        if (!m.hasMatch() || std::none_of(rechazados.cbegin(), rechazados.cend(),
                                          [&nombre](const QString& r) { return r.startsWith(nombre); }))
            return false;
    }
    return true;
}

}  // namespace

void sustituirComprobacionEsquema(std::function<ComprobacionBD(const QString&)> f) { sustitutoEsquema() = std::move(f); }

bool PaginasBD::danadas() const {
    if (!errores.isEmpty()) return true;
    if (parada.isEmpty()) return false;
    const MotivoErrorBD m = motivoErrorBD(ErrorBD(parada, codigo));
    return m == MotivoErrorBD::Danada || m == MotivoErrorBD::NoEsBD;
}

QString PaginasBD::detalle() const { return errores.isEmpty() ? parada : errores.join("; "); }

PaginasBD leerPaginas(const QString& ruta, const std::function<void(double)>& avance) {
    PaginasBD r;
    auto parar = [&r](const ErrorBD& e) {
        r.parada = e.texto();
        r.codigo = e.codigo();
        return r;
    };
    // Judged with its companions, as every file read as a database: a write another program left
    // half done is finished or undone first (or the check stops, naming it).
    try {
        deshacerEscrituraAjena(ruta);
    } catch (const ErrorBD& e) {
        return parar(e);
    }
    ManejadorBD m(ruta, SQLITE_OPEN_READONLY);
    if (!m.ok()) return parar(ErrorBD(m.error()));
    sqlite3* h = m.h();
    struct Cuenta {
        const std::function<void(double)>* avance;
        double total;
        int porAviso;
        double hechas = 0;
    } cuenta{&avance, 1, 1};
    try {
        if (avance) {
            avance(0.0);
            cuenta.total = std::max(1.0, instruccionesDeLaComprobacion(h));
            // Some thousand steps, whatever the file's size.
            cuenta.porAviso = int(std::clamp(cuenta.total / 1000, 1.0, 10000.0));
            sqlite3_progress_handler(
                h, cuenta.porAviso,
                [](void* p) {
                    auto* c = static_cast<Cuenta*>(p);
                    c->hechas += c->porAviso;
                    (*c->avance)(c->hechas / c->total);
                    return 0;
                },
                &cuenta);
        }
        Sentencia q(h, "PRAGMA integrity_check(20)");
        while (q.paso()) r.errores << q.texto(0);
    } catch (const ErrorBD& e) {
        parar(e);
    }
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    if (r.errores == QStringList{"ok"}) r.errores.clear();
    return r;
}

namespace {

// The verdict on the file at `ruta`: its schema, and, when `paginas` is given, what the check of
// every page found.
ComprobacionBD juzgar(const QString& ruta, const PaginasBD* paginas) {
    ComprobacionBD r;
    // A file that cannot be opened for want of permission (its own, or its folder's: then it
    // cannot even be seen) says nothing of its content, and is not missing.
    if (!ruta.trimmed().isEmpty() && sinPermisoLectura(ruta)) {
        r.estado = ComprobacionBD::SinPermiso;
        return r;
    }
    if (ruta.trimmed().isEmpty() || !QFileInfo(ruta).isFile()) {
        r.estado = ComprobacionBD::NoEncontrada;
        return r;
    }
    auto fallo = [&r](const ErrorBD& e) {
        r.detalle = e.texto();
        switch (motivoErrorBD(e)) {
        case MotivoErrorBD::EnUso: r.estado = ComprobacionBD::EnUso; break;
        case MotivoErrorBD::NoEsBD: r.estado = ComprobacionBD::NoEsBD; break;
        case MotivoErrorBD::Danada: r.estado = ComprobacionBD::Danada; break;
        default: r.estado = ComprobacionBD::Incorrecta; break;
        }
        return r;
    };
    // What is judged is the file as the engine reads it: another program's half-done write first
    // undone (or the file refused, saying so).
    try {
        deshacerEscrituraAjena(ruta);
    } catch (const ErrorBD& e) {
        if (motivoErrorBD(e) == MotivoErrorBD::EnUso) return fallo(e);
        r.estado = ComprobacionBD::EscrituraAMedias;
        r.detalle = e.texto();
        return r;
    }
    QStringList errores;  // what the check of every page found
    std::optional<ErrorBD> parada;  // the check of the pages could not run to its end
    if (paginas) {
        // A file with broken pages is damaged whatever its schema says, unless what is broken is
        // only an index its schema check refuses (below). A check the engine stopped (an index
        // under a collation the program lacks) is told by what the schema check names, when it
        // names something.
        errores = paginas->errores;
        if (!paginas->parada.isEmpty()) {
            const ErrorBD e(paginas->parada, paginas->codigo);
            const MotivoErrorBD m = motivoErrorBD(e);
            if (m == MotivoErrorBD::EnUso || m == MotivoErrorBD::NoEsBD) return fallo(e);
            parada = e;
        }
    }
    try {
        ConexionBD bd(ruta, true);
        {
            // A file without a single table (one of 0 bytes among them) is no database of the
            // program's at all: told as such, not by the whole schema it lacks.
            Sentencia t(bd.manejador(), "SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1");
            if (!t.paso()) {
                r.estado = ComprobacionBD::SinTablas;
                r.vacia = QFileInfo(ruta).size() == 0;
                return r;
            }
        }
        r.faltas = faltasEsquema(bd);
        const ObjetosAjenos o = objetosAjenos(bd);
        r.faltas << o.faltas;
        r.rechazados = o.rechazados;
        r.aceptados = o.aceptados;
    } catch (const ErrorBD& e) {
        if (errores.isEmpty()) return fallo(parada ? *parada : e);
    }
    if (parada && r.rechazados.isEmpty() && r.faltas.isEmpty()) return fallo(*parada);
    if (!errores.isEmpty() && !enIndicesRechazados(errores, r.rechazados)) {
        r = ComprobacionBD();
        r.estado = ComprobacionBD::Danada;
        r.detalle = errores.join("; ");
        return r;
    }
    r.estado = r.faltas.isEmpty() && r.rechazados.isEmpty() ? ComprobacionBD::Correcta : ComprobacionBD::Incorrecta;
    // The file that enters is the program's one file: out of WAL mode, its journal played into
    // it. Another program that holds it open in that mode keeps it from entering now; a file
    // that cannot be written to stays as it is (the program only reads it).
    if (r.correcta()) {
        try {
            ponerDiarioDelPrograma(ruta);
        } catch (const ErrorBD& e) {
            if (motivoErrorBD(e) == MotivoErrorBD::EnUso) return fallo(e);
        }
    }
    return r;
}

}  // namespace

ComprobacionBD comprobarBaseDatos(const QString& ruta, Lectura lectura) {
    if (lectura == Lectura::Esquema) return sustitutoEsquema() ? sustitutoEsquema()(ruta) : juzgar(ruta, nullptr);
    if (ruta.trimmed().isEmpty() || !QFileInfo(ruta).isFile() || sinPermisoLectura(ruta)) return juzgar(ruta, nullptr);
    // Every page first, with its progress shown from the start to the end (its window opens once
    // the check starts: a file the engine cannot open shows none).
    PaginasBD paginas;
    {
        std::optional<AvisoProgreso> aviso;
        paginas = leerPaginas(ruta, [&aviso](double f) {
            if (!aviso)
                aviso.emplace("Comprobando la base de datos",
                              "Se están leyendo todas las páginas de la base de datos para comprobar que está "
                              "entera.\nEspere unos instantes, por favor.");
            if (f > 0) aviso->avanzar(f);
        });
    }
    return juzgar(ruta, &paginas);
}

ComprobacionBD comprobarBaseDatos(const QString& ruta, const PaginasBD& paginas) { return juzgar(ruta, &paginas); }

namespace {
// Runs `sql` on a connection of its own to the file at `ruta` that may write, waiting up to
// `espera` ms for a lock; the engine's error is thrown.
void ejecutarEnConexionPropia(const QString& ruta, const char* sql, int espera) {
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        esperarComoElPrograma(h, espera);
        rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const ErrorBD e(h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc)),
                        QString::number(h ? sqlite3_extended_errcode(h) : rc));
        sqlite3_close_v2(h);
        throw e;
    }
    sqlite3_close_v2(h);
}
}  // namespace

void deshacerEscrituraAjena(const QString& ruta) {
    if (!escrituraAMedias(ruta)) return;
    // One connection that may write: its first read finds the journal nobody holds, takes the
    // file's lock and plays the journal back into the file, as the engine does for any program.
    // A file the program may only read is opened for reading only: the engine says it cannot
    // write it back.
    ejecutarEnConexionPropia(ruta, "PRAGMA schema_version", esperaBloqueo());
    // A journal played back but left beside the file (its folder cannot be written) would be
    // played back again over whatever the file holds next.
    if (escrituraAMedias(ruta))
        throw ErrorBD(QString("no se ha podido quitar el diario '%1'.").arg(diarioDelMotor(ruta)));
}

void ponerDiarioDelPrograma(const QString& ruta) {
    {
        // The header's write and read versions (bytes 18 and 19) are 2 in WAL mode.
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray cabecera = f.read(20);
        if (cabecera.size() < 20 || (cabecera.at(18) != 2 && cabecera.at(19) != 2)) return;
    }
    // The engine leaves WAL mode only on the file's one connection: the kept ones go first.
    cerrarConexionesLibres();
    ejecutarEnConexionPropia(ruta, "PRAGMA journal_mode = DELETE", 5000);
}

}  // namespace plataforma
