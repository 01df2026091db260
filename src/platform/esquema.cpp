#include "esquema.h"

#include "bd.h"
#include "consulta_preparada.h"

#include <QHash>
#include <QRegularExpression>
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

// The schema run into a database in memory, then read back the way the engine understands it.
QList<ObjetoEsquema> leerEsquema() {
    QList<ObjetoEsquema> r;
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

}  // namespace plataforma
