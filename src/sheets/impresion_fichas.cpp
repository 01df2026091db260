/*
 * Builds the print jobs of the sheets: each one names a layout and carries a selection formula,
 * the texts the layout shows and its subreports. Cost and portion figures travel as functions
 * attached to the job, which take a connection and a list of keys and return rows by key. The
 * functions that ask first go through the shell's dialogs and give no job on a cancel. The tick
 * list leaves its result in the shell's globals, so fichasElegidas has to be read after the picker
 * and before another one runs.
 */
#include "impresion_fichas.h"

#include "consultas_ficha.h"
#include "coste_ficha.h"
#include "lectura_ficha.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/preguntar_item.h"

#include <QSqlQuery>

namespace fichas {

namespace {

// `campoMoneda` is the number of the currency formula inside Productos.rpt. It depends on the
// layout: the callers pass 16 for the portrait one and 3 for the landscape one.
void subinformesProduccion(informes::TrabajoImpresion& t, int campoMoneda) {
    t.subinforme("Productos.rpt").formula(campoMoneda, shell::Simbolo_moneda);
    t.subinforme("Elaboraciones");
    t.subinforme("MaterialPrep");
    t.subinforme("MaterialPase");
}

// "{FICHASPRODUCCION.RB}": a column of the set's header table in a selection formula.
QString campo(const JuegoTablasFicha& j, const QString& columna) { return "{" + j.cabecera + "." + columna + "}"; }

// The set's sheets of the listings: never the reserved row -1 nor a row of the other RB value.
QString soloFichas(const JuegoTablasFicha& j) {
    // For production sheets this reads "{FICHASPRODUCCION.IDFICHA}>0 And {FICHASPRODUCCION.RB} =
    // False". It is a plain chain of And, so it can be joined to another condition with And
    // without parentheses.
    return campo(j, "IDFICHA") + ">0 And " + campo(j, "RB") + " = " + (j.rb ? "True" : "False");
}

// The tick list filled from `sql`: column 0 the key, column 1 the text.
void rellenarLista(const QString& titulo, const QString& pregunta, const QString& sql, const QVariantList& valores) {
    QStringList nombres;
    QList<qint64> ids;
    {
        // The inner block ends the query and the connection before the dialog opens, so neither is
        // held while the user is ticking.
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        QSqlQuery q = bd.consulta(sql, valores);
        while (plataforma::siguienteFila(q)) {
            const QString n = q.value(1).toString();
            // A row without a name is skipped before either list grows, which keeps ids and names
            // matched by position.
            if (n.isEmpty()) continue;
            ids << q.value(0).toLongLong();
            nombres << n;
        }
    }
    shell::Preguntar_item_check(titulo, pregunta, nombres, ids);
}

// An empty text counts as a cancel too, so no caller goes on with a blank choice.
bool cancelada(const plataforma::Respuesta& r) { return r.sinRespuesta() || r.texto.isEmpty(); }

// The kind and orientation questions shared by the multi-sheet prints, then the job for the
// selection; nothing on a cancel at either question.
std::optional<informes::TrabajoImpresion> trabajoTipoYOrientacion(const QString& seleccion, const QString& tituloTipo,
                                                                  const QString& tituloOrientacion,
                                                                  const JuegoTablasFicha& j, bool nombresApaisada) {
    // The answers are compared below with these same captions, so a caption and its comparison
    // have to change together.
    const plataforma::Respuesta tipo = shell::Preguntar_ListBox(
        tituloTipo, "A continuación, seleccione el tipo de ficha a imprimir:", QString(), shell::PosX_dialogos,
        int(shell::PosY_dialogos), 0, 0, {"Ficha de Producción", "Ficha Técnica"});
    if (cancelada(tipo)) return std::nullopt;
    const plataforma::Respuesta orientacion = shell::Preguntar_ListBox(
        tituloOrientacion, "A continuación, seleccione la orientación de las fichas:", QString(), shell::PosX_dialogos,
        int(shell::PosY_dialogos), 0, 0, {"Horizontal", "Vertical"});
    if (cancelada(orientacion)) return std::nullopt;
    const bool vertical = orientacion.texto == "Vertical";
    // `nombresApaisada` has no effect on a technical sheet; it only reaches the production
    // layouts.
    if (tipo.texto == "Ficha Técnica") return trabajoFichaTecnica(seleccion, vertical, j);
    return trabajoFichasProduccion(seleccion, vertical, j, nombresApaisada);
}

// A sheet costed for a print: as loaded, or with the portions given.
struct CosteImpreso {
    // Held by value: the row functions capture a copy of the whole struct and do not depend on the
    // arguments of the call that built the job.
    JuegoTablasFicha juego;
    QString numRaciones, racionesElaborar, simbolo;

    FichaCosteada costear(plataforma::ConexionBD& bd, qint64 id) const {
        // The stored portions are used only when both texts are empty. Once either is given, both
        // replace the loaded ones below, an empty one included.
        if (numRaciones.isEmpty() && racionesElaborar.isEmpty()) return costearFichaGuardada(bd, juego, id, simbolo);
        FichaCosteada f;
        f.cabecera = LecturaFicha::cabecera(bd, juego, id);
        // A sheet that is not found is left without lines, and the calculation still runs on that
        // empty entry.
        if (f.cabecera.hallada) f.tramos = LecturaFicha::composicion(bd, juego, id);
        EntradaCoste e = LecturaFicha::entradaCoste(f.cabecera, f.tramos, simbolo);
        // These have to come after entradaCoste, which builds the entry from the stored header,
        // and before calcular, which works from it.
        e.numRaciones = numRaciones;
        e.racionesElaborar = racionesElaborar;
        f.coste = CosteFicha::calcular(e);
        return f;
    }
};

// Keys read in groups well below the engine's smallest limit of bound values.
constexpr int kClavesPorLectura = 500;

// The sheets that hold the lines `lineas`.
QList<qint64> fichasDeLineas(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QStringList& lineas) {
    QList<qint64> r;
    // 1200 keys are read as 500, 500 and 200; mid() cuts the last group short by itself.
    for (qsizetype desde = 0; desde < lineas.size(); desde += kClavesPorLectura) {
        informes::avanceCalculo(0, int(lineas.size()));  // read in groups: the job's events read between them
        const QStringList grupo = lineas.mid(desde, kClavesPorLectura);
        QVariantList valores;
        for (const QString& k : grupo) valores << k.toLongLong();
        // One placeholder for each key of the group: for three keys, "?,?,?," loses its last comma
        // and becomes "?,?,?".
        QSqlQuery q = bd.consulta(QString("SELECT DISTINCT %1 FROM %2 WHERE %3 IN (%4)")
                                      .arg(plataforma::nombreSql(j.colLineaFicha), plataforma::nombreSql(j.lineas),
                                           plataforma::nombreSql(j.colLineaId),
                                           QString("?,").repeated(int(grupo.size())).chopped(1)),
                                  valores);
        while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
    }
    return r;
}

}  // namespace

void ponerCostes(informes::TrabajoImpresion& t, const JuegoTablasFicha& j, const QString& numRaciones,
                 const QString& racionesElaborar) {
    // Both row functions below copy this one value, so the sheet's totals and its line figures
    // come from the same portions and currency symbol.
    const CosteImpreso c{j, numRaciones, racionesElaborar, shell::Simbolo_moneda};
    t.filas("COSTE_FICHA", [c](plataforma::ConexionBD& bd, const QStringList& claves) {
        informes::FilasTrabajo f;
        // RACIONES: the portions the sheet is costed for, as its window shows them ("1" for a
        // sheet stored with none or 0), beside the cost per portion.
        f.columnas = QStringList{"COSTE_TOTAL", "COSTE_RACION", "PORC_COSTE", "COSTE_TOTAL_ESC", "RACIONES"};
        for (int i = 0; i < claves.size(); ++i) {
            informes::avanceCalculo(i, int(claves.size()));
            const ResultadoCoste r = c.costear(bd, claves[i].toLongLong()).coste;
            // The values follow the order of `columnas`; a column added there needs its value at
            // the same place here.
            f.poner(claves[i], {r.total, r.costeRacion, r.porcentajeMP, r.totalEsc, r.numRaciones});
        }
        return f;
    });
    t.filas("COSTE_LINEA", [c](plataforma::ConexionBD& bd, const QStringList& claves) {
        // Each line's sheet costed whole, as its grid shows it.
        informes::FilasTrabajo f;
        f.columnas = QStringList{"PRECIO", "COSTE", "CANTIDAD_ESC", "COSTE_ESC", "CANTIDAD_FICHA"};
        // The keys received here are those of lines, not of sheets. The sheets that hold them are
        // looked up first, and each is costed whole, so rows are also put for lines of those
        // sheets that were not asked for.
        const QList<qint64> fichas = fichasDeLineas(bd, c.juego, claves);
        for (int n = 0; n < fichas.size(); ++n) {
            informes::avanceCalculo(n, int(fichas.size()));
            const FichaCosteada ficha = c.costear(bd, fichas[n]);
            // The costed lines are one flat list over all the paras, so the index is not reset for
            // each tramo: with paras of 2 and 3 lines, the first line of the second para takes
            // index 2. This relies on calcular giving one result for each line, in the order of
            // the composition.
            int i = 0;
            for (const TramoPara& tramo : ficha.tramos)
                for (const LineaFicha& l : tramo.lineas) {
                    const LineaCosteada& lc = ficha.coste.lineas.at(i++);
                    f.poner(l.idLinea, {l.precio, lc.costeMostrado, lc.cantidadEsc,
                                        lc.costeEscMostrado, lc.cantidad});
                }
        }
        return f;
    });
}

void ponerRaciones(informes::TrabajoImpresion& t, const JuegoTablasFicha& j) {
    // The two empty texts make the sheet be costed with its stored portions.
    const CosteImpreso c{j, QString(), QString(), shell::Simbolo_moneda};
    t.filas("RACIONES_FICHA", [c](plataforma::ConexionBD& bd, const QStringList& claves) {
        informes::FilasTrabajo f;
        f.columnas = QStringList{"RACIONES"};
        for (int i = 0; i < claves.size(); ++i) {
            informes::avanceCalculo(i, int(claves.size()));
            // The sheet goes through the full costing just to take its portions, so this number
            // comes from the same calculation as the RACIONES of the costed layouts.
            f.poner(claves[i], {c.costear(bd, claves[i].toLongLong()).coste.numRaciones});
        }
        return f;
    });
}

QString seleccionPorIds(const QList<qint64>& ids, const JuegoTablasFicha& j) {
    QStringList t;
    for (qint64 id : ids) t << campo(j, "IDFICHA") + "=" + QString::number(id);
    // No keys give a condition that no row meets, instead of an empty text. The chain of Or has no
    // parentheses: wrap it before adding an And, which would otherwise bind to the last key alone.
    return t.isEmpty() ? QString("False") : t.join(" Or ");
}

informes::TrabajoImpresion trabajoFichaActual(qint64 idFicha, const JuegoTablasFicha& j) {
    informes::TrabajoImpresion t("Dsr_Ficha_produccion_Vertical", "Imprimir Ficha de Producción");
    t.seleccion = seleccionPorIds({idFicha}, j);
    t.formula(21, shell::Nombre_del_centro).formula(22, shell::Nombre_restaurante);
    // 16 is the portrait layout's currency formula, the same that trabajoFichasProduccion passes
    // for it.
    subinformesProduccion(t, 16);
    ponerCostes(t, j);
    return t;
}

informes::TrabajoImpresion trabajoFichasProduccion(const QString& seleccion, bool vertical, const JuegoTablasFicha& j,
                                                   bool nombresApaisada) {
    informes::TrabajoImpresion t(vertical ? "Dsr_Ficha_produccion_Vertical" : "Dsr_Ficha_produccion_Horizontal",
                                 j.nombreImpresion);
    t.seleccion = seleccion;
    t.formula(21, shell::Nombre_del_centro).formula(22, shell::Nombre_restaurante);
    // The second pair of names needs three things at once: a landscape sheet, a caller that asks
    // for it and a set that allows it. It goes restaurant first, the other way round from 21 and
    // 22.
    if (!vertical && nombresApaisada && j.nombresEnApaisada)
        t.formula(9, shell::Nombre_restaurante).formula(10, shell::Nombre_del_centro);
    subinformesProduccion(t, vertical ? 16 : 3);
    ponerCostes(t, j);
    return t;
}

informes::TrabajoImpresion trabajoFichaTecnica(const QString& seleccion, bool vertical, const JuegoTablasFicha& j) {
    informes::TrabajoImpresion t(vertical ? "Dsr_Ficha_tecnica_Vertical" : "Dsr_Ficha_tecnica_Horizontal",
                                 j.nombreImpresion);
    t.seleccion = seleccion;
    // The two layouts number the centre and the restaurant the other way round.
    if (vertical) t.formula(9, shell::Nombre_restaurante).formula(10, shell::Nombre_del_centro);
    else t.formula(9, shell::Nombre_del_centro).formula(10, shell::Nombre_restaurante);
    t.subinforme("Productos.rpt");
    t.subinforme("Elaboraciones");
    // No costs are attached, only the portions, and no currency symbol is passed to Productos.rpt.
    ponerRaciones(t, j);
    return t;
}

informes::TrabajoImpresion trabajoClasificacionPrecioCoste(const JuegoTablasFicha& j) {
    informes::TrabajoImpresion t("Dsr_Ficha_produccion_clasif_Vertical", j.nombreImpresion);
    // Besides the usual conditions, the sheet number must lie between 0 and 1000000, both
    // included.
    t.seleccion = campo(j, "NUMFICHA") + ">=0 And " + campo(j, "NUMFICHA") + "<=1000000 And " + soloFichas(j);
    t.formula(22, shell::Nombre_restaurante).formula(21, shell::Nombre_del_centro).formula(23, shell::Simbolo_moneda);
    // The subreport has its own formulas, so it gets the currency symbol again, under its own
    // number.
    t.subinforme("suma").formula(2, shell::Simbolo_moneda);
    ponerCostes(t, j);
    return t;
}

void Preguntar_productos(qint64 idFicha, const QString& pregunta, const QString& titulo, const JuegoTablasFicha& j) {
    // The grouping lists a product once even when several lines of the sheet use it. The join
    // leaves out lines whose product is no longer in PRODUCTOS and products numbered 0.
    rellenarLista(titulo, pregunta,
                  QString("SELECT p.IDPRODUCTO, p.PRODUCTO FROM %1 AS l JOIN PRODUCTOS AS p "
                          "ON p.IDPRODUCTO = l.%2 AND p.NUMPRODUCTO <> 0 WHERE l.%3 = ? GROUP BY p.IDPRODUCTO")
                      .arg(plataforma::nombreSql(j.lineas), plataforma::nombreSql(j.colLineaProducto),
                           plataforma::nombreSql(j.colLineaFicha)),
                  {idFicha});
}

// The outer SELECT cuts the list query down to key and name, the two columns that rellenarLista
// reads by position. The one placeholder is the set's RB.
void Preguntar_fichas(const QString& pregunta, const QString& titulo, const JuegoTablasFicha& j) {
    // Two sheets of one name are shown with their numbers: the user sees which one is ticked.
    rellenarLista(titulo, pregunta,
                  "SELECT IDFICHA, NOMBREFICHA FROM (" +
                      sqlListaFichas(j, "RB = ? AND IDFICHA <> -1 AND COALESCE(NOMBREFICHA, '') <> ''") + ")",
                  {j.rb});
}

// RB is not tested, so sheets and base recipes come in one list. IDFICHA after the name gives rows
// of equal name a fixed order, and rows without a name are dropped by rellenarLista.
void Preguntar_fichas_RB(const QString& pregunta, const QString& titulo) {
    rellenarLista(titulo, pregunta,
                  "SELECT IDFICHA, NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA <> -1 ORDER BY " +
                      plataforma::sqlOrdenNombre("NOMBREFICHA") + ", IDFICHA",
                  {});
}

QList<qint64> fichasElegidas() {
    QList<qint64> r;
    // The count is capped at the capacity, so the loop stays within the slots when more were
    // ticked.
    const int n = std::min(shell::Num_fichas_elegidas, shell::kCapacidadFichas);
    // Slots are numbered from 1. One with an empty text is passed over, and the key is taken from
    // the same index as the text.
    for (int i = 1; i <= n; ++i)
        if (!shell::Fichas_elegidas[size_t(i)].isEmpty()) r << shell::Ids_fichas_elegidas[size_t(i)];
    return r;
}

std::optional<informes::TrabajoImpresion> trabajoVariasFichas(const JuegoTablasFicha& j) {
    // Cleared before asking, so that a cancelled picker leaves 0 and the sheets of an earlier
    // choice are not printed.
    shell::Num_fichas_elegidas = 0;
    const QString paso = " - Imprimir varias " + j.nombreImpresion;
    Preguntar_fichas("Seleccione las " + j.nombreImpresion + " a imprimir:", "Paso 1/3" + paso, j);
    if (shell::Num_fichas_elegidas == 0) return std::nullopt;
    const QList<qint64> elegidas = fichasElegidas();
    // The count may be above 0 while every slot is empty; stopping here avoids asking two more
    // questions for a selection of "False".
    if (elegidas.isEmpty()) return std::nullopt;
    return trabajoTipoYOrientacion(seleccionPorIds(elegidas, j), "Paso 2/3" + paso, "Paso 3/3" + paso, j, true);
}

std::optional<informes::TrabajoImpresion> trabajoListadoFichas(const JuegoTablasFicha& j) {
    const QString paso = " - Imprimir " + j.nombreImpresion;
    // There are no sheets to pick, so the selection is the whole set and the steps are counted out
    // of 2.
    return trabajoTipoYOrientacion(soloFichas(j), "Paso 1/2" + paso, "Paso 2/2" + paso, j, true);
}

std::optional<informes::TrabajoImpresion> trabajoFichasClasificacion(const JuegoTablasFicha& j) {
    const QString paso = " - Imprimir " + j.nombreImpresion;
    // The classification picked, by its key: another of the same name is another classification.
    QList<registro::EntradaLista> clasificaciones;
    {
        // The connection lasts only for this block; the list is declared outside it so that it
        // outlives it.
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        clasificaciones = clasificacionesGuardadas(bd, j);
    }
    const registro::EntradaElegida r = registro::elegirEntrada(
        "Paso 1/3" + paso, "A continuación, seleccione la Clasificación cuyas fichas desea imprimir:", clasificaciones,
        registro::FormaLista::Desplegada, QVariant(), 7500);
    // The key is tested as well as the answer, because the selection below is built from the key
    // and not from the text shown.
    if (r.respuesta.sinRespuesta() || r.clave.isNull()) return std::nullopt;
    // A classification without sheets gives an empty report.
    const QString seleccion =
        "(" + campo(j, "IDCLASI_FICHA") + " = " + QString::number(r.clave.toLongLong()) + ") And " + soloFichas(j);
    // With key 4 the selection starts "({FICHASPRODUCCION.IDCLASI_FICHA} = 4) And" and goes on
    // with the conditions of soloFichas. The last argument is false, so landscape sheets go
    // without the names in 9 and 10, unlike in the other two multi-sheet prints.
    return trabajoTipoYOrientacion(seleccion, "Paso 2/3" + paso, "Paso 3/3" + paso, j, false);
}

informes::TrabajoImpresion trabajoFotos(const JuegoTablasFicha& j) {
    informes::TrabajoImpresion t("Dsr_Ficha_produccion_Fotos", "Fotos de las " + j.nombreImpresion);
    t.seleccion = soloFichas(j);
    // Here 21 receives the restaurant and 22 the centre, the reverse of the production sheets.
    t.formula(21, shell::Nombre_restaurante).formula(22, shell::Nombre_del_centro);
    return t;
}

informes::TrabajoImpresion trabajoFichaBlanco(bool largo) {
    informes::TrabajoImpresion t(largo ? "FichasSolvar_blanco_largo.rpt" : "FichasSolvar_blanco.rpt",
                                 "Imprimir Ficha de Producción en blanco");
    // The report files take their texts by parameter name, not by formula number. A blank sheet
    // needs neither a selection nor cost rows.
    t.valor("nombre_rte", shell::Nombre_restaurante).valor("nombre_centro", shell::Nombre_del_centro);
    t.subinforme("Productos.rpt");
    t.subinforme("Elaboraciones");
    return t;
}

std::optional<informes::TrabajoImpresion> trabajoFichaBlancoPreguntado() {
    const plataforma::Respuesta r =
        shell::Preguntar_ListBox("Imprimir Ficha en blanco", "Seleccione el tipo de formato a emplear:", QString(),
                                 shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, {"Corto", "Largo"});
    if (cancelada(r)) return std::nullopt;
    // Any answer other than "Largo" gives the short format, which is the only other one offered.
    return trabajoFichaBlanco(r.texto == "Largo");
}

informes::TrabajoImpresion trabajoFichaRevista(qint64 idFicha, qint64 numFicha, const QString& clasificacion,
                                               const JuegoTablasFicha& j) {
    informes::TrabajoImpresion t("fichasSolvar_revista.rpt", "Imprimir Ficha Técnica");
    // The sheet goes by its key: a sheet number repeats in block 0 and on the reserved row.
    t.seleccion = seleccionPorIds({idFicha}, j);
    // Both ends of the number range carry the same sheet number, as the job is for one sheet; the
    // rows are picked by the key above.
    t.valor("Nombre_Clasif", clasificacion)
        .valor("Seleccion_Ini", QString::number(numFicha))
        .valor("Seleccion_Fin", QString::number(numFicha))
        .valor("nombre_rte", shell::Nombre_restaurante)
        .valor("nombre_centro", shell::Nombre_del_centro);
    t.subinforme("Productos.rpt");
    t.subinforme("Elaboraciones");
    // Like the other technical sheets, it carries the portions and no costs.
    ponerRaciones(t, j);
    return t;
}

informes::TrabajoImpresion trabajoEscandallo(qint64 idFicha, qint64 numFicha, const QString& clasificacion,
                                             const QString& numRaciones, const QString& racionesElaborar,
                                             const JuegoTablasFicha& j) {
    informes::TrabajoImpresion t("escandallo_Solvar.rpt", "Escandallo de " + j.nombreImpresion);
    t.seleccion = seleccionPorIds({idFicha}, j);
    // Two parameter names differ by one letter: Nu_rac takes the portions to make and Num_rac
    // those of the sheet. In the Productos.rpt subreport below, the portions to make go as
    // Num_rac_elab instead.
    t.valor("Nombre_Clasif", clasificacion)
        .valor("Seleccion_Ini", QString::number(numFicha))
        .valor("Seleccion_Fin", QString::number(numFicha))
        .valor("Nu_rac", racionesElaborar)
        .valor("Num_rac", numRaciones)  // "Raciones de la ficha"
        .valor("nombre_rte", shell::Nombre_restaurante)
        .valor("nombre_centro", shell::Nombre_del_centro)
        .valor("moneda", shell::Simbolo_moneda);
    t.subinforme("Productos.rpt")
        .valor("Num_rac", numRaciones)
        .valor("Num_rac_elab", racionesElaborar)
        .valor("moneda", shell::Simbolo_moneda);
    // The breakdown's costs with the portions and the portions to make it prints.
    ponerCostes(t, j, numRaciones, racionesElaborar);
    return t;
}

informes::TrabajoImpresion trabajoEscandalloGuardado(plataforma::ConexionBD& bd, qint64 idFicha,
                                                     const QString& racionesElaborar, const JuegoTablasFicha& j) {
    QSqlQuery q = bd.consulta(QString("SELECT NUMFICHA, NUMRACIONES, idclasi_ficha FROM %1 WHERE IDFICHA = ?")
                                  .arg(plataforma::nombreSql(j.cabecera)),
                              {idFicha});
    // These starting values remain when the sheet is not found: number 0 and a blank
    // classification, with the portions then set to "1" below. A sheet stored without a
    // classification keeps the blank too.
    qint64 numFicha = 0;
    QString raciones, clasificacion = " ";
    if (plataforma::siguienteFila(q)) {
        numFicha = q.value(0).toLongLong();
        raciones = q.value(1).toString();
        if (!q.value(2).isNull()) clasificacion = Nombre_Clasificacion(bd, j, q.value(2).toLongLong());
    }
    // Portions stored empty or 0 count as one, as the window costs them.
    double n = 0;
    // A text that cannot be read as a number also becomes "1", while a stored 4 goes on as its own
    // text. The portions passed on are therefore never empty, and the costing uses these texts
    // instead of the sheet as loaded.
    if (!CosteFicha::leerNumero(raciones, &n) || n == 0) raciones = "1";
    return trabajoEscandallo(idFicha, numFicha, clasificacion, raciones, racionesElaborar, j);
}

}  // namespace fichas
