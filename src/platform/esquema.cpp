#include "esquema.h"

#include "bd.h"
#include "consulta_preparada.h"

#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <sqlite3.h>

#include <cstddef>

namespace plataforma {

extern const unsigned char kEsquemaSql[];
extern const std::size_t kLongitudEsquemaSql;

namespace {

QString texto(sqlite3_stmt* s, int columna) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, columna));
    return t ? QString::fromUtf8(t) : QString();
}

// The schema run into a database in memory, to be read back the way the engine understands it.
sqlite3* esquemaEnMemoria() {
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
}

// A definition as compared: case, quotes and spacing left out, no closing semicolon.
QString definicionNormalizada(const QString& sql) {
    QString s = sql.toUpper();
    s.remove(QRegularExpression("[\"`\\[\\]]"));
    s = s.simplified();
    static const QRegularExpression kSignos("\\s*([;,()=<>+*/-])\\s*");
    s.replace(kSignos, "\\1");
    while (s.endsWith(';')) s.chop(1);
    return s;
}

// The schema's triggers (by upper-cased name: the name as the schema spells it and the
// normalized definition) and the upper-cased names of its indexes.
struct DisparadorEsquema {
    QString nombre;
    QString definicion;
};
struct ObjetosEsquema {
    QHash<QString, DisparadorEsquema> disparadores;
    QSet<QString> indices;
};
const ObjetosEsquema& objetosEsquema() {
    static const ObjetosEsquema d = [] {
        ObjetosEsquema r;
        sqlite3* h = esquemaEnMemoria();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT type, name, sql FROM sqlite_master WHERE type IN ('trigger', 'index')", -1, &s,
                           nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString nombre = texto(s, 1);
            if (texto(s, 0) == QLatin1String("trigger"))
                r.disparadores.insert(nombre.toUpper(), {nombre, definicionNormalizada(texto(s, 2))});
            else
                r.indices.insert(nombre.toUpper());
        }
        sqlite3_finalize(s);
        sqlite3_close(h);
        return r;
    }();
    return d;
}

QList<ObjetoEsquema> leerEsquema() {
    QList<ObjetoEsquema> r;
    sqlite3* h = esquemaEnMemoria();
    sqlite3_stmt* objetos = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid",
                       -1, &objetos, nullptr);
    sqlite3_stmt* columnas = nullptr;
    sqlite3_prepare_v2(h, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid", -1, &columnas, nullptr);
    static const QRegularExpression kTexto("^\\s*TEXT\\s*\\(\\s*(\\d+)\\s*\\)", QRegularExpression::CaseInsensitiveOption);
    while (sqlite3_step(objetos) == SQLITE_ROW) {
        ObjetoEsquema o;
        o.nombre = texto(objetos, 0);
        o.vista = texto(objetos, 1) == QLatin1String("view");
        sqlite3_reset(columnas);
        const QByteArray nombre = o.nombre.toUtf8();
        sqlite3_bind_text(columnas, 1, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(columnas) == SQLITE_ROW) {
            ColumnaEsquema c;
            c.nombre = texto(columnas, 0);
            const QRegularExpressionMatch m = kTexto.match(texto(columnas, 1));
            if (m.hasMatch()) c.longitud = m.captured(1).toInt();
            o.columnas << c;
        }
        r << o;
    }
    sqlite3_finalize(columnas);
    sqlite3_finalize(objetos);
    sqlite3_close(h);
    return r;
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

int longitudColumna(const QString& tabla, const QString& columna) {
    const ObjetoEsquema* o = indice().value(tabla.toUpper());
    if (!o) return 0;
    for (const ColumnaEsquema& c : o->columnas)
        if (c.nombre.compare(columna, Qt::CaseInsensitive) == 0) return c.longitud;
    return 0;
}

QStringList faltasEsquema(ConexionBD& bd) {
    // The file's tables and views by upper-cased name: their name as stored, whether a view, and
    // their upper-cased columns.
    struct Presente {
        QString nombre;
        bool vista = false;
        QSet<QString> columnas;
    };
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
        while (q.next())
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

ObjetosAjenos objetosAjenos(ConexionBD& bd) {
    ObjetosAjenos r;
    const QHash<QString, DisparadorEsquema>& disparadores = objetosEsquema().disparadores;
    struct Objeto {
        QString tipo, nombre, tabla, sql;
    };
    QList<Objeto> objetos;
    {
        QSqlQuery q = bd.consulta("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                  "WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY type, name");
        while (q.next())
            objetos.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }
    QSet<QString> presentes;
    for (const Objeto& o : objetos) {
        const QString de = o.tabla.compare(o.nombre, Qt::CaseInsensitive) == 0 ? QString()
                                                                                : " de la tabla " + o.tabla;
        if (o.tipo == QLatin1String("trigger")) {
            presentes.insert(o.nombre.toUpper());
            const auto it = disparadores.constFind(o.nombre.toUpper());
            if (it == disparadores.constEnd() || it->definicion != definicionNormalizada(o.sql))
                r.rechazados << QString("el disparador «%1»%2").arg(o.nombre, de);
        } else if (o.tipo == QLatin1String("index")) {
            // Unique, with a condition, on an expression or the rowid, or under a collation other
            // than BINARY: it can refuse a save, or go wrong under another tool's NOCASE.
            bool inocuo = !o.sql.isEmpty();
            QSqlQuery l = bd.consulta("SELECT \"unique\", partial FROM pragma_index_list(?) WHERE name = ?",
                                      {o.tabla, o.nombre});
            if (!l.next() || l.value(0).toInt() != 0 || l.value(1).toInt() != 0) inocuo = false;
            QSqlQuery c = bd.consulta("SELECT cid, coll FROM pragma_index_xinfo(?) WHERE key = 1", {o.nombre});
            int columnas = 0;
            while (c.next()) {
                ++columnas;
                if (c.value(0).toInt() < 0 || c.value(1).toString().compare("BINARY", Qt::CaseInsensitive) != 0)
                    inocuo = false;
            }
            if (columnas == 0) inocuo = false;
            const QString nombre = QString("el índice «%1»%2").arg(o.nombre, de);
            if (!inocuo) r.rechazados << nombre;
            else if (!objetosEsquema().indices.contains(o.nombre.toUpper()))
                r.aceptados << nombre;
        } else if (!indice().contains(o.nombre.toUpper())) {
            r.aceptados << QString(o.tipo == QLatin1String("view") ? "la vista «%1»" : "la tabla «%1»").arg(o.nombre);
        }
    }
    for (auto it = disparadores.constBegin(); it != disparadores.constEnd(); ++it)
        if (!presentes.contains(it.key())) r.faltas << "disparador " + it->nombre;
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
    case EnUso: return "otro programa la tiene bloqueada; no se puede comprobar ahora (" + detalle + ").";
    case NoEsBD: return "no es una base de datos (" + detalle + ").";
    case Danada: return "está dañada: la comprobación de sus páginas ha encontrado errores (" + detalle + ").";
    case Incorrecta: break;
    }
    QStringList partes;
    if (!rechazados.isEmpty())
        partes << "contiene " + lista(rechazados) + ", que el programa no tiene";
    if (!faltas.isEmpty())
        partes << "le falta: " + QStringList(faltas.mid(0, 5)).join(", ") + (faltas.size() > 5 ? ", ..." : "");
    if (partes.isEmpty()) return "no tiene el formato de la base de datos del programa.";
    return partes.join("; ") + ".";
}

ComprobacionBD comprobarBaseDatos(const QString& ruta) {
    ComprobacionBD r;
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
    try {
        ConexionBD bd(ruta, true);
        {
            // Every page first: a file with broken pages is damaged whatever its schema says.
            QSqlQuery q = bd.consulta("PRAGMA integrity_check(20)");
            QStringList errores;
            while (q.next()) errores << q.value(0).toString();
            if (errores != QStringList{"ok"}) {
                r.estado = ComprobacionBD::Danada;
                r.detalle = errores.join("; ");
                return r;
            }
        }
        r.faltas = faltasEsquema(bd);
        const ObjetosAjenos o = objetosAjenos(bd);
        r.faltas << o.faltas;
        r.rechazados = o.rechazados;
        r.aceptados = o.aceptados;
    } catch (const ErrorBD& e) {
        return fallo(e);
    }
    r.estado = r.faltas.isEmpty() && r.rechazados.isEmpty() ? ComprobacionBD::Correcta : ComprobacionBD::Incorrecta;
    return r;
}

}  // namespace plataforma
