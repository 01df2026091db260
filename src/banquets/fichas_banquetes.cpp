#include "fichas_banquetes.h"

#include "ordenar_paras_banquetes.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "sheets/consultas_ficha.h"
#include "sheets/etiquetas_ficha.h"
#include "sheets/impresion_fichas.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"

#include <QAction>
#include <QSqlQuery>

namespace banquetes {

bool Registro_modificado_Fichas_banquetes = false;

namespace {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

const QString kTitulo = "Fichas de Producción de banquetes";

registro::DescripcionRegistro descripcionBanquetes() {
    registro::DescripcionRegistro d = fichas::descripcionFichas();
    d.nombre = "Fichas_de_Produccion_banquetes";
    d.tabla = "FICHASDEPRODUCCION";
    d.titulo = kTitulo;
    d.tituloNuevo = "Fichas de Producción de banquetes - Nueva ficha de producción de banquetes";
    d.ayuda = "Ayuda/fichas_banquetes/index.htm";
    d.sqlRegistros = "SELECT * FROM FICHASDEPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 ORDER BY idclasi_ficha, "
                     "NOMBREFICHA";
    return d;
}

// "{FICHASDEPRODUCCION.IDFICHA}=a Or ..."; "False" for no key.
QString seleccionPorIds(const QList<qint64>& ids) {
    QStringList t;
    for (qint64 id : ids) t << "{FICHASDEPRODUCCION.IDFICHA}=" + QString::number(id);
    return t.isEmpty() ? QString("False") : t.join(" Or ");
}

// The banquet sheets of the listings: never the reserved row -1 nor a row marked RB.
const QString kSoloBanquetes = "{FICHASDEPRODUCCION.IDFICHA}>0 And {FICHASDEPRODUCCION.RB} = False";

}  // namespace

fichas::VarianteFichas varianteFichasBanquetes() {
    fichas::VarianteFichas v;
    v.juego = &fichas::kFichasBanquete;
    v.descripcion = descripcionBanquetes();
    v.textosEditor.registro = "Ficha de Producción";
    v.textosEditor.banquete = true;
    v.textosEditor.menuLinea = "opciones_fichas_banquetes";
    v.textosEditor.menuPara = "opciones_fichas_banquetes_paras";
    v.indicador = &Registro_modificado_Fichas_banquetes;
    v.dependiente = productos::Dependiente::FichasBanquetes;
    v.recargaClasificaciones = "Clasificaciones_B";
    v.desplegableClasificaciones = "Desplegable_clasificacion_banquetes";
    v.borradoDirecto = true;
    v.comandosEmergentes = {"ver_detalle_producto_banquetes", "cambiar_producto_banquetes",
                            "fichas_banquetes_modificar_nombre_para", "fichas_banquetes_eliminar_para"};
    v.dialogoOrdenar = kOrdenarParasBanquetes;
    v.materialesOmitidos = "Algunos materiales de cocina elegidos ya no existen en el catálogo de materiales (se han "
                           "eliminado desde otro puesto) y no se han guardado con la ficha de banquete.";
    return v;
}

Fichas_de_Produccion_banquetes::Fichas_de_Produccion_banquetes(QWidget* padre)
    : fichas::Fichas_de_Produccion(varianteFichasBanquetes(), padre) {
    setWindowTitle(" " + kTitulo);
}

std::function<QWidget*(const informes::TrabajoImpresion&)>& Fichas_de_Produccion_banquetes::impresora() {
    static std::function<QWidget*(const informes::TrabajoImpresion&)> f = [](const informes::TrabajoImpresion& t) {
        return shell::Lanzar_DSR(t, {.maximizar = true, .alFrente = true});
    };
    return f;
}

std::function<QWidget*(const informes::TrabajoImpresion&)>& Fichas_de_Produccion_banquetes::lanzadorInformes() {
    static std::function<QWidget*(const informes::TrabajoImpresion&)> f = [](const informes::TrabajoImpresion& t) {
        return shell::Lanzar_informe(t);
    };
    return f;
}

informes::TrabajoImpresion Fichas_de_Produccion_banquetes::trabajo(const QString& disenio, const QString& titulo,
                                                                  bool clasificacion) {
    informes::TrabajoImpresion t(disenio, titulo);
    t.formula(21, shell::Nombre_del_centro).formula(22, shell::Nombre_restaurante);
    if (clasificacion) {
        t.formula(23, shell::Simbolo_moneda);
        t.subinforme("suma").formula(2, shell::Simbolo_moneda);
    } else {
        t.subinforme("Productos.rpt").formula(16, shell::Simbolo_moneda);
        for (const char* sub : {"Elaboraciones", "MaterialPrep", "MaterialPase"}) t.subinforme(sub);
    }
    fichas::ponerCostes(t, fichas::kFichasBanquete);
    return t;
}

informes::TrabajoImpresion Fichas_de_Produccion_banquetes::trabajoFichaTecnica(qint64 idFicha, qint64 numFicha,
                                                                              const QString& clasificacion) {
    informes::TrabajoImpresion t = fichas::trabajoFichaRevista(idFicha, numFicha, clasificacion);
    t.seleccion = seleccionPorIds({idFicha});
    return t;
}

informes::TrabajoImpresion Fichas_de_Produccion_banquetes::trabajoEscandallo(qint64 idFicha, qint64 numFicha,
                                                                            const QString& clasificacion,
                                                                            const QString& numRaciones,
                                                                            const QString& racionesElaborar) {
    informes::TrabajoImpresion t =
        fichas::trabajoEscandallo(idFicha, numFicha, clasificacion, numRaciones, racionesElaborar, fichas::kFichasBanquete);
    t.seleccion = seleccionPorIds({idFicha});
    t.titulo = "Escandallo de Fichas de Producción de banquetes";
    return t;
}

void Fichas_de_Produccion_banquetes::Imprimir_Ficha_actual() {
    // The sheet as last shown or saved, by its key: a production sheet may share its number.
    if (esNuevo() || Id_ficha_actual() <= 0) return;
    informes::TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_Vertical", "Imprimir Ficha de Producción", false);
    t.seleccion = seleccionPorIds({Id_ficha_actual()});
    impresora()(t);
}

namespace {

// The type and orientation steps shared by the multi-sheet prints: the job, or nothing on a
// cancel.
std::optional<informes::TrabajoImpresion> trabajoTipoYOrientacion(const QString& seleccion, const QString& pasoTipo,
                                                                  const QString& pasoOrientacion) {
    const plataforma::Respuesta tipo = shell::Preguntar_ListBox(
        pasoTipo, "A continuación, seleccione el tipo de ficha a imprimir:", QString(), shell::PosX_dialogos,
        int(shell::PosY_dialogos), 0, 0, {"Ficha de Producción", "Ficha Técnica"});
    if (tipo.cancelada || tipo.texto.isEmpty() || tipo.texto == "|") return std::nullopt;
    const plataforma::Respuesta orientacion = shell::Preguntar_ListBox(
        pasoOrientacion, "A continuación, seleccione la orientación de las fichas:", QString(), shell::PosX_dialogos,
        int(shell::PosY_dialogos), 0, 0, {"Horizontal", "Vertical"});
    if (orientacion.cancelada || orientacion.texto.isEmpty() || orientacion.texto == "|") return std::nullopt;
    const bool vertical = orientacion.texto == "Vertical";
    informes::TrabajoImpresion t = tipo.texto == "Ficha Técnica" ? fichas::trabajoFichaTecnica(seleccion, vertical)
                                                                 : fichas::trabajoFichasProduccion(seleccion, vertical,
                                                                                                   fichas::kFichasBanquete);
    // The banquet prints name the restaurant and the centre in the landscape sheet's fields 9 and 10.
    if (t.informe == "Dsr_Ficha_produccion_Horizontal")
        t.formula(9, shell::Nombre_restaurante).formula(10, shell::Nombre_del_centro);
    t.titulo = kTitulo;
    return t;
}

}  // namespace

void Fichas_de_Produccion_banquetes::Imprimir_varias_Ficha_de_Produccion() {
    // The banquet sheets by name, each with its key.
    QStringList nombres;
    QList<qint64> ids;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        QSqlQuery q = bd.consulta("SELECT IDFICHA, NOMBREFICHA FROM FICHASDEPRODUCCION WHERE RB = 0 AND NOMBREFICHA <> '' "
                                  "AND IDFICHA <> -1 ORDER BY NOMBREFICHA");
        while (q.next()) {
            ids << q.value(0).toLongLong();
            nombres << q.value(1).toString();
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    shell::Num_fichas_elegidas = 0;
    shell::Preguntar_item_check("Paso 1/3 - Imprimir varias Fichas de Producción de banquetes",
                                "Seleccione las Fichas de Producción de banquetes a imprimir:", nombres, ids);
    if (shell::Num_fichas_elegidas == 0) return;
    const QList<qint64> elegidas = fichas::fichasElegidas();
    if (elegidas.isEmpty()) return;
    if (const auto t = trabajoTipoYOrientacion(seleccionPorIds(elegidas),
                                               "Paso 2/3 - Imprimir varias Fichas de Producción de banquetes",
                                               "Paso 3/3 - Imprimir varias Fichas de Producción de banquetes"))
        impresora()(*t);
}

void Fichas_de_Produccion_banquetes::Imprimir_Ficha_de_Produccion_clasificacion() {
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        "Paso 1/3 - Imprimir Fichas de Producción de banquetes",
        "A continuación, seleccione la Clasificación cuyas fichas desea imprimir:", QString(),
        "SELECT * FROM clasifichasdeproduccion", "CLASIFICACION", shell::PosX_dialogos, int(shell::PosY_dialogos), 0,
        7500, 1);
    if (r.cancelada || r.texto == "|" || r.texto.trimmed().isEmpty()) return;
    QStringList terminos;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        QSqlQuery q = bd.consulta(
            "SELECT NUMCLASI FROM clasifichasdeproduccion WHERE CLASIFICACION = ? ORDER BY CLASIFICACION", {r.texto});
        while (q.next())
            terminos << "{FICHASDEPRODUCCION.IDCLASI_FICHA} = " + QString::number(q.value(0).toLongLong());
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const QString seleccion =
        "(" + (terminos.isEmpty() ? QString("False") : terminos.join(" Or ")) + ") And " + kSoloBanquetes;
    if (const auto t = trabajoTipoYOrientacion(seleccion, "Paso 2/3 - Imprimir Fichas de Producción de banquetes",
                                               "Paso 3/3 - Imprimir Fichas de Producción de banquetes"))
        impresora()(*t);
}

void Fichas_de_Produccion_banquetes::Imprimir_listado_Ficha_de_Produccion() {
    if (const auto t = trabajoTipoYOrientacion(kSoloBanquetes, "Paso 1/2 - Imprimir Fichas de Producción de banquetes",
                                               "Paso 2/2 - Imprimir Fichas de Producción de banquetes"))
        impresora()(*t);
}

void Fichas_de_Produccion_banquetes::Imprimir_clasificacion_precio_coste() {
    informes::TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_clasif_Vertical", kTitulo, true);
    t.seleccion = "{FICHASDEPRODUCCION.NUMFICHA}>=0 And " + kSoloBanquetes;
    impresora()(t);
}

void Fichas_de_Produccion_banquetes::Imprimir_Ficha_Tecnica() {
    if (esNuevo() || Id_ficha_actual() <= 0) return;
    lanzadorInformes()(trabajoFichaTecnica(Id_ficha_actual(), Num_ficha_actual(), editor()->texto("Clasificacion")));
}

void Fichas_de_Produccion_banquetes::Imprimir_Ficha_blanco() {
    if (const auto t = fichas::trabajoFichaBlancoPreguntado()) lanzadorInformes()(*t);
}

void Fichas_de_Produccion_banquetes::Imprimir_escandallo() {
    if (esNuevo() || Id_ficha_actual() <= 0) return;
    lanzadorInformes()(trabajoEscandallo(Id_ficha_actual(), Num_ficha_actual(), editor()->texto("Clasificacion"),
                                         editor()->texto("num_raciones"), editor()->texto("Raciones_a_elaborar")));
}

void Fichas_de_Produccion_banquetes::Imprimir_etiquetas() {
    if (esNuevo() || Id_ficha_actual() <= 0) return;
    if (const auto t = fichas::Imprimir_etiquetas(Id_ficha_actual(), editor()->texto("nombre"), editor()->texto("Ruta"), false,
                                                  fichas::kFichasBanquete))
        impresora()(*t);
}

void Fichas_de_Produccion_banquetes::Imprimir_fotos() {
    informes::TrabajoImpresion t("Dsr_Ficha_produccion_Fotos", "Fotos de las Fichas de Producción de banquetes");
    t.seleccion = kSoloBanquetes;
    t.formula(21, shell::Nombre_restaurante).formula(22, shell::Nombre_del_centro);
    impresora()(t);
}

void Fichas_de_Produccion_banquetes::menuPropio(const QString& clave) {
    using Impresion = void (Fichas_de_Produccion_banquetes::*)();
    static const std::pair<const char*, Impresion> kImpresiones[] = {
        {"Imprimir_Ficha_de_Produccion", &Fichas_de_Produccion_banquetes::Imprimir_Ficha_actual},
        {"Imprimir_varias_Ficha_de_Produccion", &Fichas_de_Produccion_banquetes::Imprimir_varias_Ficha_de_Produccion},
        {"Imprimir_Ficha_de_Produccion_clasificacion",
         &Fichas_de_Produccion_banquetes::Imprimir_Ficha_de_Produccion_clasificacion},
        {"Imprimir_listado_Ficha_de_Produccion", &Fichas_de_Produccion_banquetes::Imprimir_listado_Ficha_de_Produccion},
        {"Imprimir_clasificacion_precio_coste", &Fichas_de_Produccion_banquetes::Imprimir_clasificacion_precio_coste},
        {"Imprimir_Ficha_Tecnica", &Fichas_de_Produccion_banquetes::Imprimir_Ficha_Tecnica},
        {"Imprimir_ficha_blanco", &Fichas_de_Produccion_banquetes::Imprimir_Ficha_blanco},
        {"Imprimir_escandallo", &Fichas_de_Produccion_banquetes::Imprimir_escandallo},
        {"imprimir_etiquetas", &Fichas_de_Produccion_banquetes::Imprimir_etiquetas},
        {"Imprimir_fotos", &Fichas_de_Produccion_banquetes::Imprimir_fotos}};
    for (const auto& [k, imprimir] : kImpresiones) {
        if (clave.compare(QString::fromUtf8(k), Qt::CaseInsensitive) != 0) continue;
        if (!tienePermiso('I')) {
            MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar,
                   "Imprimir informes");
            return;
        }
        (this->*imprimir)();
        return;
    }
    fichas::Fichas_de_Produccion::menuPropio(clave);
}

Fichas_de_Produccion_banquetes* Fichas_de_Produccion_banquetes::Ver_detalle_ficha_banquete(qint64 id, Origen origen) {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    auto* w = qobject_cast<Fichas_de_Produccion_banquetes*>(mdi->abrirVentana("Fichas_de_Produccion_banquetes"));
    if (w) w->abrirEnDetalle(id, origen);
    return w;
}

void registrarVentanaFichasBanquetes() {
    shell::MDI::registrarVentana("Fichas_de_Produccion_banquetes", "Fichas de Producción de banquetes",
                                 [] { return new Fichas_de_Produccion_banquetes; });
}

}  // namespace banquetes
