/*
 * Stores, reads back and deletes the rows that make up one sheet: its header, composition lines,
 * steps and materials. Table and column names come from the JuegoTablasFicha, so one set of
 * statements serves several kinds of sheet. The three Guardar functions replace instead of
 * merging: each deletes what the sheet had and inserts what the grid or list holds now, so a
 * failure in between loses rows unless the caller's transaction undoes it. Materials sit in one
 * table for all the sets and are told apart by Banquete.
 */
#include "guardado_ficha.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "registro/filas_enlazadas.h"

#include <QSqlQuery>
#include <cmath>

namespace fichas {

using plataforma::nombreSql;

namespace {

// Only a text of length zero becomes Null; one made of blanks is stored as it is.
QVariant nuloSiVacio(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

}  // namespace

std::optional<qint64> numeroEntero(const QString& texto, bool* conDecimales) {
    if (conDecimales) *conDecimales = false;
    if (texto.trimmed().isEmpty()) return std::nullopt;
    const double v = plataforma::LeerNumero(texto);
    if (conDecimales) *conDecimales = std::floor(v) != v;
    return plataforma::CLng(v);
}

int escribirCabeceraFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id, bool nueva,
                          const QList<ValorColumna>& columnas) {
    QList<ValorColumna> todas = columnas;
    // Only the sets with banquete 0 get RB here; a banquet header is written with just the columns
    // given.
    if (j.banquete == 0) todas << ValorColumna{"RB", j.rb};
    QStringList nombres;
    QVariantList valores;
    for (const ValorColumna& c : todas) {
        nombres << nombreSql(c.columna);
        valores << c.valor;
    }
    if (nueva) {
        // The key goes in front of both lists, because names and values are matched by position.
        // The placeholders are counted afterwards: two columns plus RB and IDFICHA give four.
        nombres.prepend("IDFICHA");
        valores.prepend(id);
        return bd.ejecutar(QString("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(nombreSql(j.cabecera), nombres.join(", "),
                                    QStringList(nombres.size(), "?").join(", ")),
                           valores);
    }
    QStringList asignaciones;
    for (const QString& n : nombres) asignaciones << n + " = ?";
    // The key is bound last, since its placeholder stands in the WHERE, after those of the SET.
    // The row is found by IDFICHA alone.
    valores << id;
    return bd.ejecutar(
        QString("UPDATE %1 SET %2 WHERE IDFICHA = ?").arg(nombreSql(j.cabecera), asignaciones.join(", ")), valores);
}

void Guardar_composicion_ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id,
                               const ModeloComposicion& m) {
    bd.ejecutar(QString("DELETE FROM %1 WHERE %2 = ?").arg(nombreSql(j.lineas), nombreSql(j.colLineaFicha)), {id});
    const QString insertar = QString("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                                 .arg(nombreSql(j.lineas), nombreSql(j.colLineaFicha), nombreSql(j.colLineaProducto),
                                      nombreSql(j.colLineaCantidad), nombreSql(j.colLineaPara),
                                      nombreSql(j.colLineaObservaciones), nombreSql(j.colLineaOrden));
    QString para;
    // Lines under one header share its orden. With line A, header "Salsa", line B, header "Pase"
    // and line C, the rows stored are A ("", 0), B ("SALSA", 1) and C ("PASE", 2).
    int orden = 0;
    for (const FilaComposicion& f : m.filas()) {
        if (f.cabecera) {
            // A removed header still counts: the paras keep their numbers.
            para = f.texto(kColNombre).toUpper();
            ++orden;
            continue;
        }
        // The delete above already took its stored row, so leaving it out here is what removes the
        // line.
        if (f.quitada) continue;
        // The one check of rows that name another record; a line keeps its product's key even
        // when the product is gone (registro::Enlace::conservada).
        const qint64 producto = f.texto(kColIdProducto).trimmed().toLongLong();
        if (!registro::registroVigente(bd, j.lineas, j.colLineaProducto, producto, f.texto(kColNombre))) continue;
        // A blank quantity is stored as Null, which keeps it apart from a typed 0.
        const QString cantidad = f.texto(kColCantidad).trimmed();
        bd.ejecutar(insertar, {id, producto,
                               cantidad.isEmpty() ? QVariant() : QVariant(plataforma::LeerNumero(cantidad)), para,
                               nuloSiVacio(f.texto(kColObservaciones)), orden});
    }
}

void Guardar_elaboraciones_ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id,
                                 const ModeloElaboraciones& m) {
    bd.ejecutar(QString("DELETE FROM %1 WHERE %2 = ?").arg(nombreSql(j.pasos), nombreSql(j.colPasoFicha)), {id});
    const QString insertar = QString("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                                 .arg(nombreSql(j.pasos), nombreSql(j.colPasoId), nombreSql(j.colPasoPara),
                                      nombreSql(j.colPasoTexto), nombreSql(j.colPasoFicha), nombreSql(j.colPasoOrden));
    int orden = 0;
    const QList<FilaElaboracion>& filas = m.filas();
    // Rows go in pairs, a header at an even index and its step at the odd one after it. Starting
    // at 1 guarantees that r - 1 exists, and a last header without a step is not stored: five rows
    // give the steps at 1 and 3.
    for (int r = 1; r < filas.size(); r += 2) {
        const FilaElaboracion& paso = filas.at(r);
        const FilaElaboracion& cabecera = filas.at(r - 1);
        // The key is asked for again on each turn, once the previous step has been inserted. An
        // empty header text is stored as an empty text, while an empty step becomes Null.
        bd.ejecutar(insertar, {siguienteIdElab(bd, j), cabecera.texto, nuloSiVacio(paso.texto), id, ++orden});
    }
}

namespace {
// Quoted because the name has a space; filasRegistroFicha takes the quotes off again.
const QString kMateriales = "\"Materiales Restaurante\"";
}

void Guardar_Materiales(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id,
                        const QList<MaterialElegido>& materiales) {
    // Without the Banquete condition this would also delete the materials of another set's sheet
    // that has the same key.
    bd.ejecutar("DELETE FROM " + kMateriales + " WHERE Idficha = ? AND Banquete = ?", {id, j.banquete});
    // One pass for each use gives the storing order: a (PR), b (PA), c (PR) are inserted as b, a,
    // c. The stored text is the loop's own capitals, whatever the case given, and a material with
    // any other para is not stored.
    for (const char* para : {"PA", "PR"}) {
        for (const MaterialElegido& m : materiales) {
            if (m.para.compare(QLatin1String(para), Qt::CaseInsensitive) != 0) continue;
            // A material removed from the catalogue meanwhile is never replaced by another Id.
            if (!registro::registroVigente(bd, "Materiales Restaurante", "Idmaterial", m.id, m.nombre)) continue;
            bd.ejecutar("INSERT INTO " + kMateriales + " (Idficha, Idmaterial, Para, Banquete) VALUES (?, ?, ?, ?)",
                        {id, m.id, QString::fromLatin1(para), j.banquete});
        }
    }
}

QList<MaterialElegido> leerMateriales(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id) {
    QList<MaterialElegido> r;
    // The para comes back in capitals because MaterialElegido compares it case-sensitively; the
    // name takes no part in that comparison.
    QSqlQuery q = bd.consulta("SELECT r.Idmaterial, upper(r.Para), m.Material FROM " + kMateriales +
                                  " AS r JOIN Material AS m ON m.Id = r.Idmaterial "
                                  "WHERE r.Idficha = ? AND r.Banquete = ? "
                                  "ORDER BY CASE upper(r.Para) WHEN 'PA' THEN 0 ELSE 1 END, r.Id",
                              {id, j.banquete});
    while (plataforma::siguienteFila(q))
        r << MaterialElegido{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
    return r;
}

// The header row is left alone, so this also serves to empty a sheet that stays.
void borrarFilasDeFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id) {
    bd.ejecutar(QString("DELETE FROM %1 WHERE %2 = ?").arg(nombreSql(j.lineas), nombreSql(j.colLineaFicha)), {id});
    bd.ejecutar(QString("DELETE FROM %1 WHERE %2 = ?").arg(nombreSql(j.pasos), nombreSql(j.colPasoFicha)), {id});
    bd.ejecutar("DELETE FROM " + kMateriales + " WHERE Idficha = ? AND Banquete = ?", {id, j.banquete});
}

bool fichaGuardada(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id) {
    return bd.hayFilas(QString("SELECT 1 FROM %1 WHERE IDFICHA = ? AND RB = ?").arg(nombreSql(j.cabecera)), {id, j.rb});
}

void borrarFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id,
                 const QList<TablaRelacionada>& relacionadas) {
    // Sheets and base recipes share the header table: only a row of the set's own RB goes, and
    // nothing else is touched when there is none (a key of the other kind).
    if (j.banquete == 0) {
        if (bd.ejecutar(QString("DELETE FROM %1 WHERE IDFICHA = ? AND RB = ?").arg(nombreSql(j.cabecera)), {id, j.rb}) == 0)
            return;
    } else {
        // Here the count is not looked at: lines, steps and materials under the key go even if the
        // header row was already missing.
        bd.ejecutar(QString("DELETE FROM %1 WHERE IDFICHA = ?").arg(nombreSql(j.cabecera)), {id});
    }
    borrarFilasDeFicha(bd, j, id);
    for (const TablaRelacionada& t : relacionadas)
        bd.ejecutar(QString("DELETE FROM %1 WHERE %2 = ?").arg(nombreSql(t.tabla), nombreSql(t.columna)), {id});
}

QList<registro::FilasRegistro> filasRegistroFicha(const JuegoTablasFicha& j) {
    return {{j.cabecera, "IDFICHA"},
            {j.lineas, j.colLineaFicha},
            {j.pasos, j.colPasoFicha},
            {kMateriales.mid(1, kMateriales.size() - 2), "Idficha", QString("Banquete = %1").arg(j.banquete)}};
}

const QList<TablaRelacionada>& relacionadasFichaProduccion() {
    // Static, so that the reference returned stays valid after the call.
    static const QList<TablaRelacionada> r{
        {"menus_fichas", "idficha"}, {"Carta_fichas", "idficha"}, {"Control_raciones_fichas", "Id_ficha"}};
    return r;
}

}  // namespace fichas
