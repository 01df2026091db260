/*
 * Adds up twelve covers cells given as text, checks what a cell may hold, reads and renames the
 * six typology names, and words a date's portion summary. The sums take strings and give strings
 * back without touching the database. Both name functions work on the names row with the lowest
 * rowid, so a rename shows at the next read.
 */
#include "cubiertos.h"

#include "platform/bd.h"
#include "platform/formato.h"

#include <QSqlQuery>

namespace control {

namespace {

// Blank text and text that is no whole number both give 0, so one odd cell leaves the rest of the
// sum intact.
qint64 valorCelda(const QString& t) {
    const QString s = t.trimmed();
    if (s.isEmpty()) return 0;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    return ok ? v : 0;
}

}  // namespace

SumasCubiertos Sumar(const std::array<QString, 12>& celdas) {
    SumasCubiertos r;
    qint64 a = 0, b = 0;
    for (int n = 0; n < 6; ++n) {
        // Cells n and n + 6 are one typology in its two services: "3" in cell 0 and "4" in cell 6
        // make tipologias[0] "7", with 3 going to servicio1 and 4 to servicio2.
        const qint64 va = valorCelda(celdas[size_t(n)]), vb = valorCelda(celdas[size_t(n + 6)]);
        r.tipologias[size_t(n)] = QString::number(va + vb);
        a += va;
        b += vb;
    }
    r.servicio1 = QString::number(a);
    r.servicio2 = QString::number(b);
    r.total = QString::number(valorCelda(r.servicio1) + valorCelda(r.servicio2));
    return r;
}

bool celdaCubiertosValida(const QString& texto) {
    if (texto.size() > kMaxDigitosCubiertos) return false;
    for (QChar c : texto)
        if (c < '0' || c > '9') return false;
    return true;
}

std::array<QString, 6> nombresTipologias(plataforma::ConexionBD& bd) {
    std::array<QString, 6> r;
    QSqlQuery q = bd.consulta("SELECT Tipo_1_nombre, Tipo_2_nombre, Tipo_3_nombre, Tipo_4_nombre, Tipo_5_nombre, "
                              "Tipo_6_nombre FROM Control_cubiertos_nombres ORDER BY rowid LIMIT 1");
    if (plataforma::siguienteFila(q))
        for (int n = 0; n < 6; ++n) r[size_t(n)] = q.value(n).isNull() ? QString() : q.value(n).toString();
    return r;
}

void renombrarTipologia(plataforma::ConexionBD& bd, int n, const QString& nombre) {
    // The number becomes part of a column name in the SQL, so one outside 1 to 6 is ignored
    // without a message.
    if (n < 1 || n > 6) return;
    const QString columna = "Tipo_" + QString::number(n) + "_nombre";  // one of six fixed names
    // The UPDATE below changes only an existing row; an empty table first gets one with its names
    // still Null.
    if (!bd.hayFilas("SELECT 1 FROM Control_cubiertos_nombres LIMIT 1"))
        bd.ejecutar("INSERT INTO Control_cubiertos_nombres (Tipo_1_nombre) VALUES (NULL)");
    bd.ejecutar("UPDATE Control_cubiertos_nombres SET " + plataforma::nombreSql(columna) +
                    " = ? WHERE rowid = (SELECT rowid FROM Control_cubiertos_nombres ORDER BY rowid LIMIT 1)",
                {nombre});
}

QString textoResumenRaciones(const QString& fechaTexto, double primerServicio, double segundoServicio) {
    return "Teniendo en cuenta los controles de raciones con fecha " + fechaTexto +
           ", y sumando las raciones totales de cada control de raciones según sean del primer o segundo servicio, se "
           "obtienen los siguientes resultados:\n\n      * Raciones primer servicio: " +
           plataforma::TextoNumero(primerServicio) + "\n\n      * Raciones segundo servicio: " +
           plataforma::TextoNumero(segundoServicio);
}

}  // namespace control
