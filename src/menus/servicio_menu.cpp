/*
 * Reads and writes the database for menus: wine and sheet lookups, the creation of a bare sheet,
 * and the scratch rows that the printouts read. The functions keep no state of their own; they
 * share the connection passed in and the tables behind it. `platosDelMenu` feeds `fichasDelMenu`,
 * whose keys suit `Calcular_Costos` and `seleccionFichas`, while `prepararPedidoProveedor` takes
 * the dishes with their factors. Costos and Rdos_consultas are emptied and refilled on each run,
 * so they hold the result of the last one only. Writers open a transaction first and confirm it as
 * their last database step.
 */
#include "servicio_menu.h"

#include "consultas_menu.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/nombres.h"
#include "sheets/consultas_ficha.h"
#include "sheets/lectura_ficha.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

using plataforma::ConexionBD;

namespace menus {

// The query grows with its conditions, and each value is appended in the order its placeholder
// appears in the text. Without a match the default result comes back, with key 0 and price 0.
VinoHallado Costo_del_Vino(ConexionBD& bd, const QString& nombre, const QString& volumen) {
    QString sql = "SELECT Idvino, preciocosto FROM Vinos WHERE " + plataforma::sqlMismoNombre("nombre");
    QVariantList valores{plataforma::claveNombre(nombre)};
    if (volumen != "-") {
        sql += " AND " + plataforma::sqlMismoNombre("volbotellas");
        valores << plataforma::claveNombre(volumen);
    }
    // The comparison gives 0 for a CORCHO that is zero or null and 1 otherwise, so those rows sort
    // first; Idvino then makes the choice repeatable among equals.
    sql += " ORDER BY (COALESCE(corcho, 0) <> 0), Idvino LIMIT 1";
    QSqlQuery q = bd.consulta(sql, valores);
    VinoHallado v;
    if (plataforma::siguienteFila(q)) {
        v.idVino = q.value(0).toLongLong();
        if (!q.value(1).isNull()) v.precio = q.value(1).toDouble();
    }
    return v;
}

QList<qint64> fichasDelMenu(ConexionBD& bd, qint64 idMenu) {
    QList<qint64> r;
    for (const PlatoPedido& p : platosDelMenu(bd, idMenu)) r << p.idFicha;
    return r;
}

double redondearPar(double valor, int decimales) {
    const double escala = std::pow(10.0, decimales);
    // The 15-significant-digit form first, so that 0,625 × 100 is read as the 62,5 it shows.
    const double x = QString::number(valor * escala, 'g', 15).toDouble();
    return std::nearbyint(x) / escala;  // the default rounding mode: half to even
}

// Deleting and refilling share one transaction, so an exception on one sheet does not commit a
// half-filled table. An empty list still clears Costos.
void Calcular_Costos(ConexionBD& bd, const QList<qint64>& fichasMenu) {
    plataforma::Transaccion t(bd);
    bd.ejecutar("DELETE FROM Costos");
    QSet<qint64> hechas;
    for (qint64 id : fichasMenu) {
        if (hechas.contains(id)) continue;  // a sheet on two dishes keeps its first row
        hechas.insert(id);
        const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, id);
        // Null portions become 0, which the next test catches before it can divide. The quotient
        // itself is not rounded: a total of 12.50 over 4 portions is stored as 3.125.
        const double raciones = f.cabecera.numRaciones.isNull() ? 0 : f.cabecera.numRaciones.toDouble();
        // The sheet's total as the sheet shows it (already in cents) over its portions.
        const double coste = (f.cabecera.hallada && raciones != 0) ? f.coste.total / raciones : 0;
        bd.ejecutar("INSERT INTO Costos (IdFicha, Costo) VALUES (?, ?)", {id, coste});
    }
    t.confirmar();
}

qint64 Ficha_existe(ConexionBD& bd, const QString& nombre) {
    return bd
        .valor("SELECT IDFICHA FROM FICHASPRODUCCION WHERE " + plataforma::sqlMismoNombre("NOMBREFICHA") +
                   " ORDER BY IDFICHA LIMIT 1",
               {plataforma::claveNombre(nombre)})
        .toLongLong();
}

// `sql` and `clave` both build on this text, which keeps the rows offered and the rows looked up
// the same. With the defaults it reads NOMBREFICHA<>'' AND [RB]=False; a classification of 1000
// adds AND IDCLASI_FICHA=1000.
QString ListaFichas::condicion() const {
    QString c = "NOMBREFICHA<>''";
    if (!conRecetasBase) c += " AND [RB]=False";
    if (clasificacion != -1) c += " AND IDCLASI_FICHA=" + QString::number(clasificacion);
    return c;
}

QString ListaFichas::sql() const {
    // A name that two rows share gets each row's number: every item stands for one record.
    return fichas::sqlListaFichas(fichas::kFichasProduccion, condicion());
}

qint64 ListaFichas::clave(ConexionBD& bd, const QString& nombre) const {
    // The item as listed is tried first, since a shared name carries its row's number and would
    // not match a plain name search. A result of 0 falls through to the search by name.
    if (const qint64 elegida = fichas::claveListaFichas(bd, fichas::kFichasProduccion, condicion(), nombre)) return elegida;
    return bd
        .valor("SELECT IDFICHA FROM FICHASPRODUCCION WHERE " + condicion() +
                   " AND " + plataforma::sqlMismoNombre("NOMBREFICHA") +
                   " ORDER BY (NOMBREFICHA = ? COLLATE BINARY) DESC, COALESCE(RB, 0) <> 0, IDFICHA LIMIT 1",
               {plataforma::claveNombre(nombre), nombre})
        .toLongLong();
}

// The early returns leave the transaction unconfirmed, as does a failed `altaFichaBasica`. The
// name check must stay after the transaction opens, so that check and insert belong to the same
// unit.
FichaCreada crearFichaBasica(ConexionBD& bd, const QString& nombre, const QVariant& idClasi,
                             const QString& clasificacion) {
    FichaCreada r;
    if (nombre.trimmed().isEmpty()) {
        r.vacia = true;
        return r;
    }
    plataforma::Transaccion t(bd);
    if (Ficha_existe(bd, nombre) != 0) {
        r.repetida = true;
        return r;
    }
    r.alta = fichas::altaFichaBasica(bd, fichas::kFichasProduccion, nombre, idClasi, 0.0, clasificacion);
    if (r.alta) t.confirmar();
    return r;
}

// Ordering by rowid keeps the stored order, and a sheet used by two dishes yields two entries,
// each with its own factor.
QList<PlatoPedido> platosDelMenu(ConexionBD& bd, qint64 idMenu) {
    QList<PlatoPedido> r;
    QSqlQuery q = bd.consulta("SELECT idficha, factorescandallo FROM menus_fichas WHERE idmenu = ? ORDER BY rowid",
                              {idMenu});
    while (plataforma::siguienteFila(q)) r.append({q.value(0).toLongLong(), q.value(1).toDouble()});
    return r;
}

// For example, 2.5 becomes "250000". The cast needs the scaled value to fit 64 bits, so the input
// must stay below roughly 92 billion... in magnitude.
QString escalado(double valor) {
    return QString::number(static_cast<qint64>(redondearPar(valor * 100000.0, 0)));
}

PedidoAgrupado prepararPedidoProveedor(ConexionBD& bd, const QList<PlatoPedido>& platos, const QString& pax) {
    PedidoAgrupado r;
    // Leaves before the transaction starts, so the rows of an earlier order stay in Rdos_consultas
    // and `preparado` remains false.
    if (pax.trimmed().isEmpty()) return r;
    double comensales = plataforma::LeerNumero(pax);
    r.pax = pax;
    if (comensales == 0) {
        comensales = 1;
        r.pax = "1";
    }
    const QString textoComensales = plataforma::TextoNumero(comensales);

    plataforma::Transaccion t(bd);
    bd.ejecutar("DELETE FROM Rdos_consultas");
    // One statement compiled for every row written.
    QSqlQuery alta(bd.db());
    // Ten columns but nine placeholders: Columna_8 is the literal empty text, so the eighth and
    // ninth bound values go to Columna_9 and Columna_10.
    if (!alta.prepare("INSERT INTO Rdos_consultas (Columna_1, Columna_2, Columna_3, Columna_4, Columna_5, "
                      "Columna_6, Columna_7, Columna_8, Columna_9, Columna_10) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?)"))
        throw plataforma::ErrorBD(alta.lastError().text().trimmed(), alta.lastError().nativeErrorCode());
    // The names by key, through the menus' lookup (an empty name when the row is gone).
    const auto nombre = [&bd](const char* tabla, const char* clave, const QVariant& valor, const char* columna) {
        return Valor_tabla(bd, tabla, clave, "N", valor.isNull() ? QString() : valor.toString(), columna);
    };
    for (const PlatoPedido& p : platos) {
        const QString nombreFicha = nombre("FICHASPRODUCCION", "IDFICHA", p.idFicha, "NOMBREFICHA");
        const double raciones = nombre("FICHASPRODUCCION", "IDFICHA", p.idFicha, "NUMRACIONES").toDouble();
        // Each line with its cheapest supplier price (the first stored among equals); a product
        // without supplier prices has no such row.
        QSqlQuery l = bd.consulta(
            "SELECT l.Cantidad, l.IDPRODUCTO, pp.rowid IS NOT NULL, pp.costo, pp.IDPROVEEDOR "
            "FROM FICHASPRODUCTO l LEFT JOIN PRODPRO pp ON pp.rowid = "
            "  (SELECT rowid FROM PRODPRO WHERE IDPRODUCTO = l.IDPRODUCTO ORDER BY costo ASC, rowid LIMIT 1) "
            "WHERE l.idficha = ? ORDER BY l.rowid",
            {p.idFicha});
        while (plataforma::siguienteFila(l)) {
            // The flag comes from the joined row's rowid, not from its price, so a supplier whose
            // price is 0 is still named.
            const bool conProveedor = l.value(2).toBool();
            const double precio = conProveedor ? l.value(3).toDouble() : 0;
            const QString proveedor =
                conProveedor ? nombre("PROVEEDORES", "IDPROVEEDOR", l.value(4), "PROVEEDOR") : kSinProveedor;
            // The order here is the order of the placeholders; moving an entry would put it in
            // another column without any error.
            const QVariant valores[] = {nombreFicha,
                                        escalado(p.factor),
                                        escalado(precio),
                                        escalado(l.value(0).toDouble()),
                                        nombre("PRODUCTOS", "IDPRODUCTO", l.value(1), "PRODUCTO"),
                                        nombre("PRODUCTOS", "IDPRODUCTO", l.value(1), "UNIDADES"),
                                        proveedor,
                                        escalado(raciones),
                                        textoComensales};
            for (int i = 0; i < 9; ++i) alta.bindValue(i, valores[i]);
            if (!alta.exec()) throw plataforma::ErrorBD(alta.lastError().text().trimmed(), alta.lastError().nativeErrorCode());
            ++r.filas;
        }
    }
    t.confirmar();
    r.preparado = true;
    return r;
}

// Keys 5 and 9 give two conditions joined by Or. Repeated keys are kept, which only repeats a
// condition.
QString seleccionFichas(const QList<qint64>& ids) {
    QStringList partes;
    for (qint64 id : ids) partes << QString("{FICHASPRODUCCION.IDFICHA}=%1").arg(id);
    return partes.join(" Or ");
}

QString fechaComanda(const QDate& fecha) { return plataforma::FechaLarga(fecha); }

}  // namespace menus
