/*
 * Gives stored lines their order numbers, working on rows read whole into memory and then written
 * back by key. A query fixes the sequence, numerarParas turns it into ordinals by comparing
 * neighbours, and a prepared UPDATE stores the result. Both public passes share that route and
 * differ in the rows they pick and the sort they ask for. Each opens its own connection and
 * transaction, and the numbers stand only once confirmar is reached.
 */
#include "orden_para.h"

#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"

#include <QSqlError>
#include <optional>

namespace bdadmin {

// Only neighbours are compared, so the caller's sort decides the result. In one sheet the paras
// Null, "Salsa", "salsa ", "Base", Null get 0, 1, 1, 2, 2, while "A", "B", "A" get 1, 2, 3 because
// the second "A" is a new change.
int numerarParas(QList<LineaPara>& lineas) {
    int fichas = 0;
    // The flag marks the first line, since 0 in fichaAnterior could also be a real sheet number.
    bool primera = true;
    qint64 fichaAnterior = 0;
    // The previous para: none at the start of a sheet (differs from every para text).
    std::optional<QString> paraAnterior;
    qint64 ordinal = 0;
    for (LineaPara& l : lineas) {
        if (primera || l.idficha != fichaAnterior) {
            primera = false;
            fichaAnterior = l.idficha;
            paraAnterior.reset();
            ordinal = 0;
            ++fichas;
        }
        // A Null para leaves paraAnterior alone, so "A", Null, "A" stays at ordinal 1 throughout.
        if (!l.para.isNull()) {
            const QString para = plataforma::claveNombre(l.para.toString());
            if (!paraAnterior || *paraAnterior != para) {
                paraAnterior = para;
                ++ordinal;
            }
        }
        l.orden = ordinal;
    }
    return fichas;
}

namespace {

// Reads the lines in the query's order, numbers them and writes each line's order; `porFila`
// (when given) runs for each line read and each written.
int numerarConsulta(plataforma::ConexionBD& bd, const QString& sql, const std::function<void()>& porFila = {}) {
    // The two lists run in step: index i is the same row in both. Rows are read to the end before
    // the first UPDATE, because the writes change `orden`, which the queries sort or filter by.
    QList<LineaPara> lineas;
    QList<qint64> claves;
    {
        QSqlQuery q = bd.consulta(sql);
        while (plataforma::siguienteFila(q)) {
            if (porFila) porFila();
            LineaPara l;
            // A NULL idficha converts to 0 here.
            l.idficha = q.value(1).toLongLong();
            l.para = q.value(2);
            lineas << l;
            claves << q.value(0).toLongLong();
        }
    }
    const int fichas = numerarParas(lineas);
    QSqlQuery u(bd.db());
    if (!u.prepare("UPDATE FICHASPRODUCTO SET orden = ? WHERE Id_fichasproducto = ?"))
        throw plataforma::ErrorBD(u.lastError().text());
    for (int i = 0; i < lineas.size(); ++i) {
        if (porFila) porFila();
        u.bindValue(0, lineas[i].orden);
        u.bindValue(1, claves[i]);
        if (!u.exec()) throw plataforma::ErrorBD(u.lastError().text());
    }
    return fichas;
}

}  // namespace

void Mirar_orden_fichas_produccion(const QString& ruta, const std::function<void()>& porFila) {
    plataforma::ConexionBD bd(ruta);
    plataforma::Transaccion t(bd);
    numerarConsulta(bd,
                    "SELECT Id_fichasproducto, idficha, Para FROM FICHASPRODUCTO "
                    "ORDER BY idficha ASC, orden ASC, Id_fichasproducto ASC",
                    porFila);
    // One counter serves the whole table: two steps in the first sheet and one in the second get
    // 1, 2 and 3.
    QList<qint64> pasos;
    {
        QSqlQuery q = bd.consulta("SELECT IdElaboracion FROM FICHASPROELABORACIONES "
                                  "ORDER BY idficha ASC, IdElaboracion ASC, orden ASC");
        while (plataforma::siguienteFila(q)) {
            if (porFila) porFila();
            pasos << q.value(0).toLongLong();
        }
    }
    QSqlQuery u(bd.db());
    if (!u.prepare("UPDATE FICHASPROELABORACIONES SET orden = ? WHERE IdElaboracion = ?"))
        throw plataforma::ErrorBD(u.lastError().text());
    for (int i = 0; i < pasos.size(); ++i) {
        if (porFila) porFila();
        u.bindValue(0, i + 1);
        u.bindValue(1, pasos[i]);
        if (!u.exec()) throw plataforma::ErrorBD(u.lastError().text());
    }
    // Reached only when lines and steps have both been written, so neither table is renumbered
    // without the other.
    t.confirmar();
}

int adaptarFichas(const QString& ruta) {
    plataforma::ConexionBD bd(ruta);
    plataforma::Transaccion t(bd);
    // Sorting by para within the sheet brings equal paras together, which numerarParas needs to
    // give them one ordinal: "B", "A", "b" sorted as "A", "B", "b" yields 1, 2, 2.
    const int fichas = numerarConsulta(bd,
                                       "SELECT Id_fichasproducto, idficha, Para FROM FICHASPRODUCTO "
                                       "WHERE orden IS NULL OR orden = '' "
                                       "ORDER BY idficha ASC, " +
                                           plataforma::sqlOrdenNombre("Para") + " ASC, Id_fichasproducto ASC");
    t.confirmar();
    return fichas;
}

void Adaptar_fichas() {
    using namespace plataforma;
    RelojArena reloj;
    int fichas = 0;
    try {
        fichas = adaptarFichas(shell::Ruta_base_datos);
    } catch (const ErrorBD& e) {
        // The wait pointer is released before the message box opens, here and on the successful
        // path.
        reloj.liberar();
        MsgBox("No se han podido adaptar las Fichas de Producción.\n\n" + plataforma::explicarErrorBD(e) + "\n\nNo se ha modificado ninguna.",
               Icono::Exclamacion, Botones::Aceptar, shell::Titulo_aplicacion);
        return;
    }
    reloj.liberar();
    MsgBox(QString("Se han adaptado %1 Fichas de Producción o Recetas Base").arg(fichas), Icono::Ninguno,
           Botones::Aceptar, shell::Titulo_aplicacion);
}

}  // namespace bdadmin
