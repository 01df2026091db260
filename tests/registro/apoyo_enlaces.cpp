#include "apoyo_enlaces.h"

#include "platform/bd.h"
#include "platform/esquema.h"

#include <QSqlQuery>
#include <QStringList>

using namespace plataforma;

namespace {

QString normalizado(const QString& columna) { return columna.toLower().remove('_'); }

}  // namespace

ClavesEsquema ClavesEsquema::leer(const QString& ruta) {
    ClavesEsquema r;
    ConexionBD bd(ruta, true);
    for (const ObjetoEsquema& t : esquemaPrograma()) {
        if (t.vista) continue;
        QSqlQuery q = bd.consulta(QString("PRAGMA table_info(%1)").arg(nombreSql(t.nombre)));
        while (q.next()) {
            r.tipos.insert((t.nombre + "." + q.value("name").toString()).toLower(),
                           q.value("type").toString().toUpper());
            // "pk" is the column's place in the primary key, from 1, and 0 outside it, so every
            // column of a composite key enters.
            if (q.value("pk").toInt() > 0) {
                r.claves[t.nombre.toLower()] << q.value("name").toString().toLower();
                r.tablaDeClave.insert(normalizado(q.value("name").toString()), t.nombre);
            }
        }
        QSqlQuery i = bd.consulta(QString("PRAGMA index_list(%1)").arg(nombreSql(t.nombre)));
        QStringList indices;
        while (i.next()) indices << i.value("name").toString();
        for (const QString& n : indices) {
            // Each column of a composite index counts as indexed, whatever its place; an INTEGER
            // PRIMARY KEY has no index to list here.
            QSqlQuery c = bd.consulta(QString("PRAGMA index_info(%1)").arg(nombreSql(n)));
            while (c.next()) r.indexadas[t.nombre.toLower()] << c.value("name").toString().toLower();
        }
    }
    return r;
}

bool ClavesEsquema::nombreDeClaveAjena(const QString& tabla, const QString& columna) const {
    const QString otra = tablaDeClave.value(normalizado(columna));
    // A table's own key is not foreign to it; case is ignored because the hash keeps the schema's
    // spelling.
    return !otra.isEmpty() && otra.compare(tabla, Qt::CaseInsensitive) != 0;
}
