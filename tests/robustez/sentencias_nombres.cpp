#include "sentencias_nombres.h"

#include "platform/esquema.h"

#include <QHash>
#include <QList>

namespace robustez {

namespace {

enum class Tipo { Palabra, Citado, Texto, Numero, Parametro, Operador, Abre, Cierra, Coma, Punto, Fin };

struct Pieza {
    Tipo tipo;
    QString texto;  // a word in capitals; a quoted name without its quotes
};

QList<Pieza> piezas(const QString& sql) {
    QList<Pieza> r;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto hasta = [&](QChar cierre, qsizetype desde) {
        // The end of a quoted run; a doubled quote stays inside it.
        qsizetype j = desde;
        while (j < n) {
            if (sql[j] == cierre) {
                if (j + 1 < n && sql[j + 1] == cierre && cierre != ']') {
                    j += 2;
                    continue;
                }
                return j;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype f = sql.indexOf("*/", i + 2);
            i = f < 0 ? n : f + 2;
        } else if (c == '\'') {
            const qsizetype f = hasta('\'', i + 1);
            r << Pieza{Tipo::Texto, sql.mid(i + 1, f - i - 1).replace("''", "'")};
            i = f + 1;
        } else if (c == '"' || c == '`' || c == '[') {
            const QChar cierre = c == '[' ? QChar(']') : c;
            const qsizetype f = hasta(cierre, i + 1);
            r << Pieza{Tipo::Citado, sql.mid(i + 1, f - i - 1).replace(QString(2, cierre), QString(cierre))};
            i = f + 1;
        } else if (c.isLetter() || c == '_' || c.unicode() > 127) {
            qsizetype f = i;
            while (f < n && (sql[f].isLetterOrNumber() || sql[f] == '_' || sql[f] == '$' || sql[f].unicode() > 127)) ++f;
            r << Pieza{Tipo::Palabra, sql.mid(i, f - i).toUpper()};
            i = f;
        } else if (c.isDigit()) {
            qsizetype f = i;
            while (f < n && (sql[f].isLetterOrNumber() || sql[f] == '.')) ++f;
            r << Pieza{Tipo::Numero, sql.mid(i, f - i)};
            i = f;
        } else if (c == '?' || c == ':' || c == '@' || c == '$') {
            qsizetype f = i + 1;
            while (f < n && (sql[f].isLetterOrNumber() || sql[f] == '_' || sql[f] == '@')) ++f;
            r << Pieza{Tipo::Parametro, sql.mid(i, f - i)};
            i = f;
        } else if (c == '(') {
            r << Pieza{Tipo::Abre, "("};
            ++i;
        } else if (c == ')') {
            r << Pieza{Tipo::Cierra, ")"};
            ++i;
        } else if (c == ',') {
            r << Pieza{Tipo::Coma, ","};
            ++i;
        } else if (c == '.') {
            r << Pieza{Tipo::Punto, "."};
            ++i;
        } else if (c == ';') {
            ++i;
        } else {
            static const QStringList dobles{"==", "<>", "!=", "<=", ">=", "||", "<<", ">>", "->"};
            const QString dos = sql.mid(i, 2);
            if (dobles.contains(dos)) {
                r << Pieza{Tipo::Operador, dos};
                i += 2;
            } else {
                r << Pieza{Tipo::Operador, QString(c)};
                ++i;
            }
        }
    }
    r << Pieza{Tipo::Fin, QString()};
    return r;
}

// Words that are never a column nor a function before "(".
const QSet<QString>& reservadas() {
    static const QSet<QString> k{
        "SELECT", "FROM",   "WHERE",    "GROUP",   "ORDER",  "BY",      "HAVING", "LIMIT",   "OFFSET",   "UNION",
        "ALL",    "EXCEPT", "INTERSECT", "AND",    "OR",     "NOT",     "IN",     "LIKE",    "GLOB",     "IS",
        "NULL",   "AS",     "ON",       "JOIN",    "LEFT",   "INNER",   "OUTER",  "CROSS",   "USING",    "CASE",
        "WHEN",   "THEN",   "ELSE",     "END",     "EXISTS", "DISTINCT", "VALUES", "INSERT",  "INTO",     "UPDATE",
        "SET",    "DELETE", "WITH",     "OVER",    "PARTITION", "ASC",  "DESC",   "COLLATE", "ESCAPE",   "BETWEEN",
        "REPLACE", "OR",    "DEFAULT",  "RETURNING", "RECURSIVE", "WINDOW", "FILTER", "CAST",   "NATURAL",  "ROWID"};
    return k;
}

bool esPalabra(const Pieza& p, const char* w) { return p.tipo == Tipo::Palabra && p.texto == QLatin1String(w); }

// A paren that is open at a point of the statement, and what it opens.
struct Parentesis {
    qsizetype inicio;  // the index of "("
    QString funcion;   // the function it calls (capitals), or empty for a group or a subquery
};

}  // namespace

namespace {

// The schema's tables by name (capitals): their columns (capitals) and declared text sizes.
const QHash<QString, QHash<QString, int>>& tablasEsquema() {
    static const QHash<QString, QHash<QString, int>> k = [] {
        QHash<QString, QHash<QString, int>> r;
        for (const plataforma::ObjetoEsquema& o : plataforma::esquemaPrograma()) {
            if (o.vista) continue;
            QHash<QString, int>& c = r[o.nombre.toUpper()];
            for (const plataforma::ColumnaEsquema& col : o.columnas) c.insert(col.nombre.toUpper(), col.longitud);
        }
        return r;
    }();
    return k;
}

bool esNombre(int longitud) { return longitud >= 10; }

}  // namespace

QSet<QString> columnasDeNombre() {
    QSet<QString> r;
    for (auto t = tablasEsquema().cbegin(); t != tablasEsquema().cend(); ++t)
        for (auto c = t->cbegin(); c != t->cend(); ++c)
            if (esNombre(c.value())) r.insert(c.key());
    return r;
}

namespace {

// Whether the statement reads or writes rows (the only ones that can compare a name).
bool leeOEscribe(const QList<Pieza>& t) {
    return !t.isEmpty() && (esPalabra(t[0], "SELECT") || esPalabra(t[0], "WITH") || esPalabra(t[0], "UPDATE") ||
                            esPalabra(t[0], "DELETE") || esPalabra(t[0], "INSERT") || esPalabra(t[0], "REPLACE"));
}

// The tables the statement names, and their aliases: a column of a known table is a name only
// when that table declares it so (a two-letter mark named as another table's name is not).
struct TablasNombradas {
    QHash<QString, QString> alias;  // alias or table (capitals) -> table
    QSet<QString> tablas;

    explicit TablasNombradas(const QList<Pieza>& t) {
        for (qsizetype i = 1; i + 1 < t.size(); ++i) {
            const bool tras = esPalabra(t[i - 1], "FROM") || esPalabra(t[i - 1], "JOIN") ||
                              esPalabra(t[i - 1], "UPDATE") || esPalabra(t[i - 1], "INTO") ||
                              (t[i - 1].tipo == Tipo::Coma);
            if (!tras || (t[i].tipo != Tipo::Palabra && t[i].tipo != Tipo::Citado)) continue;
            const QString tabla = t[i].texto.toUpper();
            if (!tablasEsquema().contains(tabla)) continue;
            tablas.insert(tabla);
            alias.insert(tabla, tabla);
            qsizetype j = i + 1;
            if (esPalabra(t[j], "AS")) ++j;
            if ((t[j].tipo == Tipo::Palabra && !reservadas().contains(t[j].texto)) || t[j].tipo == Tipo::Citado)
                alias.insert(t[j].texto.toUpper(), tabla);
        }
    }

    // Whether `columna` (of the table or alias `calificador`, when given) is a name column;
    // `columnas`, the name columns of the schema, for a column of no table the statement names.
    bool esColumnaDeNombre(const QString& calificador, const QString& columna, const QSet<QString>& columnas) const {
        if (!calificador.isEmpty()) {
            const QString tabla = alias.value(calificador);
            if (!tabla.isEmpty()) return esNombre(tablasEsquema()[tabla].value(columna));
            return columnas.contains(columna);
        }
        bool conocida = false;
        for (const QString& tabla : tablas) {
            const auto it = tablasEsquema()[tabla].constFind(columna);
            if (it == tablasEsquema()[tabla].cend()) continue;
            if (esNombre(it.value())) return true;
            conocida = true;
        }
        return !conocida && columnas.contains(columna);
    }
};

// The clause the token `i` opens, or empty when it opens none.
QString clausulaDe(const QList<Pieza>& t, qsizetype i) {
    const Pieza& p = t[i];
    if (p.tipo != Tipo::Palabra) return QString();
    static const QSet<QString> k{"SELECT", "FROM", "WHERE", "HAVING", "LIMIT", "SET", "VALUES", "ON",
                                 "JOIN",   "UNION", "EXCEPT", "INTERSECT", "RETURNING", "WINDOW", "USING"};
    if (p.texto == "GROUP" || p.texto == "ORDER" || p.texto == "PARTITION")
        return esPalabra(t[i + 1], "BY") ? p.texto : QString();
    if (p.texto == "DISTINCT") return "DISTINCT";
    return k.contains(p.texto) ? p.texto : QString();
}

// Whether the name at `inicio` names a table or an alias, not a column.
bool nombraTablaOAlias(const QList<Pieza>& t, qsizetype inicio, const QString& clausula) {
    if (inicio == 0) return false;
    const Pieza& antes = t[inicio - 1];
    if (esPalabra(antes, "FROM") || esPalabra(antes, "JOIN") || esPalabra(antes, "INTO") ||
        esPalabra(antes, "UPDATE") || esPalabra(antes, "AS") || esPalabra(antes, "TABLE"))
        return true;
    return (antes.tipo == Tipo::Palabra || antes.tipo == Tipo::Citado) && !reservadas().contains(antes.texto) &&
           clausula == "FROM";  // "FROM Tabla alias"
}

// The operand a column at `i` is part of: the column with the calls around it, from `inicio` to
// `fin`, at paren depth `nivel`. `regla`: one of the calls around it is the name rule.
struct Operando {
    qsizetype inicio, fin, nivel;
    bool regla = false;
};
Operando operandoDe(const QList<Pieza>& t, qsizetype i, qsizetype inicio, const QList<Parentesis>& abiertos) {
    Operando o{inicio, i, abiertos.size()};
    while (o.nivel > 0 && !abiertos[o.nivel - 1].funcion.isEmpty()) {
        const Parentesis& a = abiertos[o.nivel - 1];
        if (a.funcion == "CLAVE_NOMBRE") {
            o.regla = true;
            break;
        }
        o.inicio = a.inicio - 1;
        // Its closing paren.
        int prof = 0;
        qsizetype j = a.inicio;
        for (; j < t.size(); ++j) {
            if (t[j].tipo == Tipo::Abre) ++prof;
            else if (t[j].tipo == Tipo::Cierra && --prof == 0) break;
        }
        o.fin = j;
        --o.nivel;
    }
    for (qsizetype k = 0; k < o.nivel && !o.regla; ++k) o.regla = abiertos[k].funcion == "CLAVE_NOMBRE";
    return o;
}

// Whether the operand is an assignment's target or value in an UPDATE's SET clause.
bool esAsignacion(const QList<Pieza>& t, qsizetype inicio) {
    if (t[inicio - 1].tipo == Tipo::Coma || esPalabra(t[inicio - 1], "SET")) return true;
    return t[inicio - 1].texto == "=" && inicio >= 3 && (t[inicio - 3].tipo == Tipo::Coma || esPalabra(t[inicio - 3], "SET"));
}

// How the operand from `inicio` to `fin` is compared ("=", "LIKE", "NOT IN", "IS"...), or empty
// when it is not compared with another name.
QString comparacionDe(const QList<Pieza>& t, qsizetype inicio, qsizetype fin) {
    qsizetype despues = fin + 1;
    if (esPalabra(t[despues], "COLLATE")) despues += 2;
    const Pieza& d = t[despues];
    static const QSet<QString> comparaciones{"=", "==", "<>", "!="};
    // Whether the name is there at all (= '', <> ''): no other name is compared. A comparison
    // said to be exact (COLLATE BINARY) is a stored value's identity on purpose (the record's
    // own key, the entry of a list the program made, a spelling preferred among those of one
    // name), not a look-up by a name.
    const auto vacio = [](const Pieza& x) { return x.tipo == Tipo::Texto && x.texto.isEmpty(); };
    const auto exacta = [&](qsizetype k) {
        return (esPalabra(t[k], "COLLATE") && esPalabra(t[k + 1], "BINARY")) ||
               (k >= 2 && esPalabra(t[k - 2], "COLLATE") && esPalabra(t[k - 1], "BINARY"));
    };
    QString uso;
    if (d.tipo == Tipo::Operador && comparaciones.contains(d.texto)) {
        if (!vacio(t[despues + 1]) && !exacta(despues + 2) && !exacta(fin + 1)) uso = d.texto;
    } else if (esPalabra(d, "IN") || esPalabra(d, "LIKE") || esPalabra(d, "GLOB")) {
        uso = d.texto;
    } else if (esPalabra(d, "NOT") && (esPalabra(t[despues + 1], "IN") || esPalabra(t[despues + 1], "LIKE"))) {
        uso = "NOT " + t[despues + 1].texto;
    } else if (esPalabra(d, "IS") && !esPalabra(t[despues + 1], "NULL") &&
               !(esPalabra(t[despues + 1], "NOT") && esPalabra(t[despues + 2], "NULL"))) {
        const qsizetype valor = despues + (esPalabra(t[despues + 1], "NOT") ? 2 : 1);
        if (!exacta(valor + 1) && !exacta(fin + 1)) uso = "IS";
    }
    if (uso.isEmpty() && inicio > 0) {
        const Pieza& a = t[inicio - 1];
        if (a.tipo == Tipo::Operador && comparaciones.contains(a.texto)) {
            if ((inicio < 2 || !vacio(t[inicio - 2])) && !exacta(fin + 1)) uso = a.texto;
        } else if (esPalabra(a, "LIKE") || esPalabra(a, "GLOB")) {
            uso = a.texto;
        }
    }
    return uso;
}

}  // namespace

QStringList usosFueraDeLaRegla(const QString& sql, const QSet<QString>& columnas) {
    const QList<Pieza> t = piezas(sql);
    if (!leeOEscribe(t)) return {};
    const TablasNombradas nombradas(t);
    QStringList usos;
    // For each token: the parens open around it, and the clause it lies in at its own depth.
    QList<Parentesis> abiertos;
    QList<QString> clausula{QString()};
    for (qsizetype i = 0; i < t.size(); ++i) {
        const Pieza& p = t[i];
        if (p.tipo == Tipo::Abre) {
            const bool funcion = i > 0 && t[i - 1].tipo == Tipo::Palabra && !reservadas().contains(t[i - 1].texto);
            abiertos << Parentesis{i, funcion ? t[i - 1].texto : QString()};
            clausula << QString();
            continue;
        }
        if (p.tipo == Tipo::Cierra) {
            if (!abiertos.isEmpty()) abiertos.removeLast();
            if (clausula.size() > 1) clausula.removeLast();
            continue;
        }
        if (const QString c = clausulaDe(t, i); !c.isEmpty()) {
            // DISTINCT belongs to the SELECT (or the aggregate's parens) it follows.
            if (c != "DISTINCT" || clausula.last().isEmpty() || clausula.last() == "SELECT") clausula.last() = c;
            continue;
        }
        // A column: a name, or the last part of a dotted one, that is a name column.
        if (p.tipo != Tipo::Palabra && p.tipo != Tipo::Citado) continue;
        if (p.tipo == Tipo::Palabra && reservadas().contains(p.texto)) continue;
        if (t[i + 1].tipo == Tipo::Punto || t[i + 1].tipo == Tipo::Abre) continue;
        const bool calificada = i >= 2 && t[i - 1].tipo == Tipo::Punto;
        const qsizetype inicio = calificada ? i - 2 : i;
        if (!nombradas.esColumnaDeNombre(calificada ? t[i - 2].texto.toUpper() : QString(), p.texto.toUpper(), columnas))
            continue;
        if (nombraTablaOAlias(t, inicio, clausula.last())) continue;
        // The operand: the column with the calls around it; the rule, when one of them is it.
        const Operando o = operandoDe(t, i, inicio, abiertos);
        if (o.regla) continue;
        const QString c = clausula[o.nivel];
        const QString columna = p.texto;
        if (c == "DISTINCT" || c == "GROUP" || c == "PARTITION" || c == "ORDER") {
            usos << (c == "DISTINCT" ? "DISTINCT " : c + " BY ") + columna;
            continue;
        }
        if (c == "SET" && esAsignacion(t, o.inicio)) continue;
        if (const QString uso = comparacionDe(t, o.inicio, o.fin); !uso.isEmpty()) usos << uso + " " + columna;
    }
    usos.removeDuplicates();
    return usos;
}

}  // namespace robustez
