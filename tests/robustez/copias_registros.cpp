/*
 * Fills the record tables of a database with copies under shifted keys, and counts where a given
 * key turns up, in the linked columns of the database or in the cells of a window's snapshot. The
 * tables come from the program's own links and pointers, so a table newly linked there is copied
 * too. escribirCopias must run first if the key to count is one of a copy.
 */
#include "copias_registros.h"

#include "entorno.h"
#include "platform/bd.h"
#include "registro/filas_enlazadas.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

using namespace plataforma;

namespace copias {

QString comoSeLee(const QString& t) { return t.trimmed().toUpper(); }

const QRegularExpression kClaveEnNombre(" \\(nº (\\d+)\\)$");

QList<TablaRegistro> tablasDeRegistros() {
    QList<TablaRegistro> r;
    QSet<QString> vistas;
    // Table names are compared without regard to case, and the first link that names a table
    // decides its key column; links go before pointers.
    const auto anadir = [&](const registro::Enlace& e) {
        if (vistas.contains(e.tablaRegistro.toUpper())) return;
        vistas.insert(e.tablaRegistro.toUpper());
        r.append({e.tablaRegistro, e.claveRegistro});
    };
    for (const registro::Enlace& e : registro::enlaces()) anadir(e);
    for (const registro::Enlace& e : registro::punteros()) anadir(e);
    return r;
}

Copias escribirCopias(const QString& ruta, int veces, int minimo) {
    Copias g;
    ConexionBD bd(ruta);
    for (const TablaRegistro& t : tablasDeRegistros()) {
        QSqlQuery info = bd.consulta("SELECT name FROM pragma_table_info(?)", {t.tabla});
        QStringList columnas;
        while (info.next()) columnas << info.value(0).toString();
        if (columnas.isEmpty()) {
            g.sinCopias << t.tabla + " (no está en el esquema)";
            continue;
        }
        QStringList nombres;
        for (const QString& c : columnas) nombres << nombreSql(c);
        QSqlQuery textos = bd.consulta("SELECT * FROM " + nombreSql(t.tabla));
        QList<qint64> originales;
        while (textos.next()) {
            for (int i = 0; i < textos.record().count(); ++i)
                if (textos.value(i).typeId() == QMetaType::QString && !textos.value(i).toString().trimmed().isEmpty())
                    g.textos.insert(comoSeLee(textos.value(i).toString()));
            const qint64 k = textos.value(t.clave).toLongLong();
            if (k >= 0 && k < kDesfase) originales << k;  // not a row of the program's own (-1)
        }
        int n = veces;
        // The originals count towards minimo, so one is taken off the rounded-up quotient: 30
        // records and a minimo of 100 give 4 - 1 = 3 copies, 120 rows in all. A larger veces wins.
        if (!originales.isEmpty() && minimo > 0)
            n = std::max(n, int((minimo + originales.size() - 1) / originales.size()) - 1);
        // Every copy in one statement: copy j of each record, for j from 1 to n.
        QStringList valores;
        // Only the key changes. Originals lie below kDesfase, so copy j has its own range of keys
        // and meets neither an original nor another copy.
        for (const QString& c : columnas)
            valores << (c.compare(t.clave, Qt::CaseInsensitive) == 0
                            ? nombreSql(c) + " + copia.j * " + QString::number(kDesfase)
                            : nombreSql(c));
        bool escrita = true;
        try {
            EntornoPrueba::ejecutarSql(
                ruta, QString("WITH RECURSIVE copia(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM copia WHERE j < %1) "
                              "INSERT INTO %2 (%3) SELECT %4 FROM %2, copia WHERE %5 >= 0 AND %5 < %6")
                          .arg(n)
                          .arg(nombreSql(t.tabla), nombres.join(", "), valores.join(", "), nombreSql(t.clave))
                          .arg(kDesfase));
        } catch (...) {
            // A table that refuses the insert is noted and skipped: its keys, record count and
            // place in the table total are left out.
            g.sinCopias << t.tabla + " (la tabla no admite otro registro igual)";
            escrita = false;
        }
        if (escrita)
            for (int j = 1; j <= n; ++j)
                for (const qint64 k : std::as_const(originales)) g.claves.insert(k + j * kDesfase);
        if (!escrita) continue;
        g.registros.insert(t.tabla, int(originales.size()) * (n + 1));
        ++g.tablas;
    }
    return g;
}

int vecesEnBase(const QString& ruta, qint64 clave) {
    int n = 0;
    ConexionBD bd(ruta, true);
    const auto contar = [&](const registro::Enlace& e) {
        n += bd.valor(QString("SELECT count(*) FROM %1 WHERE %2 = ?").arg(nombreSql(e.tabla), nombreSql(e.columna)),
                      {clave})
                 .toInt();
    };
    for (const registro::Enlace& e : registro::enlaces()) contar(e);
    // Of the pointers, only those of the form Clave are compared with the key.
    for (const registro::Enlace& e : registro::punteros())
        if (e.forma == registro::Enlace::Forma::Clave) contar(e);
    return n;
}

int vecesEnVentana(const QStringList& foto, qint64 clave) {
    const QString k = QString::number(clave);
    int n = 0;
    for (const QString& linea : foto) {
        const int igual = int(linea.indexOf('='));
        if (igual < 0) continue;
        // Whole cells are compared: for key 12, "x=12|12 1|312" counts 2. Lines without '=' are
        // skipped.
        for (const QString& celda : linea.mid(igual + 1).split('|'))
            if (celda.trimmed() == k || celda.trimmed() == k + " 1" || celda.trimmed() == k + " 0") ++n;
    }
    return n;
}

}  // namespace copias
