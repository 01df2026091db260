#include "impresion_fichas.h"

#include "platform/bd.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/preguntar_item.h"

#include <QSqlQuery>

namespace fichas {

namespace {

void subinformesProduccion(informes::TrabajoImpresion& t, int campoMoneda) {
    t.subinforme("Productos.rpt").formula(campoMoneda, shell::Simbolo_moneda);
    t.subinforme("Elaboraciones");
    t.subinforme("MaterialPrep");
    t.subinforme("MaterialPase");
}

// The tick list filled from `sql`: column 0 the key, column 1 the text.
void rellenarLista(const QString& titulo, const QString& pregunta, const QString& sql, const QVariantList& valores) {
    QStringList nombres;
    QList<qint64> ids;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        QSqlQuery q = bd.consulta(sql, valores);
        while (q.next()) {
            const QString n = q.value(1).toString();
            if (n.isEmpty()) continue;
            ids << q.value(0).toLongLong();
            nombres << n;
        }
    }
    shell::Preguntar_item_check(titulo, pregunta, nombres, ids);
}

}  // namespace

QString seleccionPorIds(const QList<qint64>& ids) {
    QStringList t;
    for (qint64 id : ids) t << "{FICHASPRODUCCION.IDFICHA}=" + QString::number(id);
    return t.isEmpty() ? QString("False") : t.join(" Or ");
}

informes::TrabajoImpresion trabajoFichaActual(qint64 idFicha) {
    informes::TrabajoImpresion t("Dsr_Ficha_produccion_Vertical", "Imprimir Ficha de Producción");
    t.seleccion = seleccionPorIds({idFicha});
    t.formula(21, shell::Nombre_del_centro).formula(22, shell::Nombre_restaurante);
    subinformesProduccion(t, 16);
    return t;
}

informes::TrabajoImpresion trabajoFichasProduccion(const QString& seleccion, bool vertical) {
    informes::TrabajoImpresion t(vertical ? "Dsr_Ficha_produccion_Vertical" : "Dsr_Ficha_produccion_Horizontal",
                                 "Fichas de Producción");
    t.seleccion = seleccion;
    t.formula(21, shell::Nombre_del_centro).formula(22, shell::Nombre_restaurante);
    subinformesProduccion(t, vertical ? 16 : 3);
    return t;
}

informes::TrabajoImpresion trabajoFichaTecnica(const QString& seleccion, bool vertical) {
    informes::TrabajoImpresion t(vertical ? "Dsr_Ficha_tecnica_Vertical" : "Dsr_Ficha_tecnica_Horizontal",
                                 "Fichas de Producción");
    t.seleccion = seleccion;
    // The two layouts number the centre and the restaurant the other way round.
    if (vertical) t.formula(9, shell::Nombre_restaurante).formula(10, shell::Nombre_del_centro);
    else t.formula(9, shell::Nombre_del_centro).formula(10, shell::Nombre_restaurante);
    t.subinforme("Productos.rpt");
    t.subinforme("Elaboraciones");
    return t;
}

informes::TrabajoImpresion trabajoClasificacionPrecioCoste() {
    informes::TrabajoImpresion t("Dsr_Ficha_produccion_clasif_Vertical", "Fichas de Producción");
    t.seleccion = "{FICHASPRODUCCION.NUMFICHA}>=0 And {FICHASPRODUCCION.NUMFICHA}<=1000000 And "
                  "{FICHASPRODUCCION.RB} = False And {FICHASPRODUCCION.IDFICHA}>0";
    t.formula(22, shell::Nombre_restaurante).formula(21, shell::Nombre_del_centro).formula(23, shell::Simbolo_moneda);
    t.subinforme("suma").formula(2, shell::Simbolo_moneda);
    return t;
}

void Preguntar_productos(qint64 idFicha, const QString& pregunta, const QString& titulo, const JuegoTablasFicha& j) {
    rellenarLista(titulo, pregunta,
                  QString("SELECT DISTINCT p.IDPRODUCTO, p.PRODUCTO FROM %1 AS l JOIN PRODUCTOS AS p "
                          "ON p.IDPRODUCTO = l.%2 AND p.NUMPRODUCTO <> 0 WHERE l.%3 = ?")
                      .arg(plataforma::nombreSql(j.lineas), plataforma::nombreSql(j.colLineaProducto),
                           plataforma::nombreSql(j.colLineaFicha)),
                  {idFicha});
}

void Preguntar_fichas(const QString& pregunta, const QString& titulo) {
    rellenarLista(titulo, pregunta,
                  "SELECT IDFICHA, NOMBREFICHA FROM FICHASPRODUCCION WHERE RB = 0 AND IDFICHA <> -1 "
                  "ORDER BY NOMBREFICHA",
                  {});
}

void Preguntar_fichas_RB(const QString& pregunta, const QString& titulo) {
    rellenarLista(titulo, pregunta, "SELECT IDFICHA, NOMBREFICHA FROM FICHASPRODUCCION ORDER BY NOMBREFICHA", {});
}

QList<qint64> fichasElegidas() {
    QList<qint64> r;
    const int n = std::min(shell::Num_fichas_elegidas, shell::kCapacidadFichas);
    for (int i = 1; i <= n; ++i)
        if (!shell::Fichas_elegidas[size_t(i)].isEmpty()) r << shell::Ids_fichas_elegidas[size_t(i)];
    return r;
}

std::optional<informes::TrabajoImpresion> trabajoTipoYOrientacion(const QString& seleccion, const QString& tituloTipo,
                                                                  const QString& tituloOrientacion) {
    const plataforma::Respuesta tipo = shell::Preguntar_ListBox(
        tituloTipo, "A continuación, seleccione el tipo de ficha a imprimir:", QString(), shell::PosX_dialogos,
        int(shell::PosY_dialogos), 0, 0, {"Ficha de Producción", "Ficha Técnica"});
    if (tipo.cancelada || tipo.texto.isEmpty() || tipo.texto == "|") return std::nullopt;
    const plataforma::Respuesta orientacion = shell::Preguntar_ListBox(
        tituloOrientacion, "A continuación, seleccione la orientación de las fichas:", QString(), shell::PosX_dialogos,
        int(shell::PosY_dialogos), 0, 0, {"Horizontal", "Vertical"});
    if (orientacion.cancelada || orientacion.texto.isEmpty() || orientacion.texto == "|") return std::nullopt;
    const bool vertical = orientacion.texto == "Vertical";
    if (tipo.texto == "Ficha Técnica") return trabajoFichaTecnica(seleccion, vertical);
    return trabajoFichasProduccion(seleccion, vertical);
}

std::optional<informes::TrabajoImpresion> trabajoVariasFichas() {
    shell::Num_fichas_elegidas = 0;
    try {
        Preguntar_fichas("Seleccione las Fichas de Producción a imprimir:",
                         "Paso 1/3 - Imprimir varias Fichas de Producción");
    } catch (const plataforma::ErrorBD& e) {
        plataforma::MsgBox(plataforma::explicarErrorBD(e), plataforma::Icono::Critico, plataforma::Botones::Aceptar, "Imprimir informes");
        return std::nullopt;
    }
    if (shell::Num_fichas_elegidas == 0) return std::nullopt;
    return trabajoTipoYOrientacion(seleccionPorIds(fichasElegidas()), "Paso 2/3 - Imprimir varias Fichas de Producción",
                                   "Paso 3/3 - Imprimir varias Fichas de Producción");
}

void Imprimir_varias_Ficha_de_Produccion() {
    if (const auto t = trabajoVariasFichas()) shell::Lanzar_DSR(*t);
}

}  // namespace fichas

namespace fichas {

const QString kSoloFichas = "{FICHASPRODUCCION.IDFICHA}>0 And {FICHASPRODUCCION.RB} = False";

std::optional<informes::TrabajoImpresion> trabajoListadoFichas() {
    return trabajoTipoYOrientacion(kSoloFichas, "Paso 1/2 - Imprimir Fichas de Producción",
                                   "Paso 2/2 - Imprimir Fichas de Producción");
}

std::optional<informes::TrabajoImpresion> trabajoFichasClasificacion() {
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        "Paso 1/3 - Imprimir Fichas de Producción",
        "A continuación, seleccione la Clasificación cuyas fichas desea imprimir:", QString(),
        "SELECT * FROM CLASIFICACION", "CLASIFICACION", shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 7500, 1);
    if (r.cancelada || r.texto == "|" || r.texto.trimmed().isEmpty()) return std::nullopt;
    QStringList terminos;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        QSqlQuery q = bd.consulta("SELECT NUMCLASI FROM CLASIFICACION WHERE CLASIFICACION = ? ORDER BY CLASIFICACION",
                                  {r.texto});
        while (q.next()) terminos << "{FICHASPRODUCCION.IDCLASI_FICHA} = " + QString::number(q.value(0).toLongLong());
    }
    // A classification without sheets gives an empty report.
    const QString seleccion =
        "(" + (terminos.isEmpty() ? QString("False") : terminos.join(" Or ")) + ") And " + kSoloFichas;
    return trabajoTipoYOrientacion(seleccion, "Paso 2/3 - Imprimir Fichas de Producción",
                                   "Paso 3/3 - Imprimir Fichas de Producción");
}

informes::TrabajoImpresion trabajoFotos() {
    informes::TrabajoImpresion t("Dsr_Ficha_produccion_Fotos", "Fotos de las Fichas de Producción");
    t.seleccion = kSoloFichas;
    t.formula(21, shell::Nombre_restaurante).formula(22, shell::Nombre_del_centro);
    return t;
}

informes::TrabajoImpresion trabajoFichaBlanco(bool largo) {
    informes::TrabajoImpresion t(largo ? "FichasSolvar_blanco_largo.rpt" : "FichasSolvar_blanco.rpt",
                                 "Imprimir Ficha de Producción en blanco");
    t.valor("nombre_rte", shell::Nombre_restaurante).valor("nombre_centro", shell::Nombre_del_centro);
    t.subinforme("Productos.rpt");
    t.subinforme("Elaboraciones");
    return t;
}

std::optional<informes::TrabajoImpresion> trabajoFichaBlancoPreguntado() {
    const plataforma::Respuesta r =
        shell::Preguntar_ListBox("Imprimir Ficha en blanco", "Seleccione el tipo de formato a emplear:", QString(),
                                 shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, {"Corto", "Largo"});
    if (r.cancelada || r.texto.isEmpty() || r.texto == "|") return std::nullopt;
    return trabajoFichaBlanco(r.texto == "Largo");
}

informes::TrabajoImpresion trabajoFichaRevista(qint64 idFicha, qint64 numFicha, const QString& clasificacion) {
    informes::TrabajoImpresion t("fichasSolvar_revista.rpt", "Imprimir Ficha Técnica");
    // The sheet goes by its key: a sheet number repeats in block 0 and on the reserved row.
    t.seleccion = seleccionPorIds({idFicha});
    t.valor("Nombre_Clasif", clasificacion)
        .valor("Seleccion_Ini", QString::number(numFicha))
        .valor("Seleccion_Fin", QString::number(numFicha))
        .valor("nombre_rte", shell::Nombre_restaurante)
        .valor("nombre_centro", shell::Nombre_del_centro);
    t.subinforme("Productos.rpt");
    t.subinforme("Elaboraciones");
    return t;
}

informes::TrabajoImpresion trabajoEscandallo(qint64 idFicha, qint64 numFicha, const QString& clasificacion,
                                             const QString& numRaciones, const QString& racionesElaborar) {
    informes::TrabajoImpresion t("escandallo_Solvar.rpt", "Escandallo de Fichas de Producción");
    t.seleccion = seleccionPorIds({idFicha});
    t.valor("Nombre_Clasif", clasificacion)
        .valor("Seleccion_Ini", QString::number(numFicha))
        .valor("Seleccion_Fin", QString::number(numFicha))
        .valor("Nu_rac", racionesElaborar)
        .valor("nombre_rte", shell::Nombre_restaurante)
        .valor("nombre_centro", shell::Nombre_del_centro)
        .valor("moneda", shell::Simbolo_moneda);
    t.subinforme("Productos.rpt")
        .valor("Num_rac", numRaciones)
        .valor("Num_rac_elab", racionesElaborar)
        .valor("moneda", shell::Simbolo_moneda);
    return t;
}

}  // namespace fichas
