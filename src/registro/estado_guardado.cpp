#include "estado_guardado.h"

#include "platform/bd.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace registro {
namespace {

// One value into the state of a record: its kind and its bytes, each with its length, so that
// no two different rows read alike.
void anadirValor(QCryptographicHash& h, const QVariant& v) {
    QByteArray datos;
    char tipo = 'N';
    if (!v.isNull() && v.isValid()) {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            tipo = 'R';
            datos = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QByteArray:
            tipo = 'B';
            datos = v.toByteArray();
            break;
        case QMetaType::QString:
            tipo = 'T';
            datos = v.toString().toUtf8();
            break;
        default:
            tipo = 'I';
            datos = v.toString().toUtf8();
            break;
        }
    }
    h.addData(QByteArray(1, tipo) + QByteArray::number(datos.size()) + ':');
    h.addData(datos);
}

}  // namespace

QByteArray huellaRegistro(plataforma::ConexionBD& bd, const QList<FilasRegistro>& filas, const QVariant& clave) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (int i = 0; i < filas.size(); ++i) {
        const FilasRegistro& f = filas[i];
        // The rows of the record's own key, exactly as held (a key that is a name is the stored text).
        QString sql = QString("SELECT * FROM %1 WHERE %2 = ? COLLATE BINARY")
                          .arg(plataforma::nombreSql(f.tabla), plataforma::nombreSql(f.columna));
        if (!f.condicion.isEmpty()) sql += " AND (" + f.condicion + ")";
        QSqlQuery q = bd.consulta(sql + " ORDER BY rowid", {clave});
        int n = 0;
        while (plataforma::siguienteFila(q)) {
            ++n;
            const QSqlRecord r = q.record();
            for (int c = 0; c < r.count(); ++c)
                if (!f.sinComparar.contains(r.fieldName(c), Qt::CaseInsensitive)) anadirValor(h, r.value(c));
            h.addData(QByteArrayView("|"));
        }
        if (i == 0 && n == 0) return {};
        h.addData(QByteArray::number(n) + '#');
    }
    return h.result();
}

}  // namespace registro
