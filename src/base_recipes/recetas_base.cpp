/*
 * Shapes the production-sheet window into the base-recipe window and builds its printouts. A
 * variant supplies the table set, texts and changed flag to the inherited window; menu clicks
 * arrive at menuPropio, which keeps the eight print entries and passes the rest to the base class.
 * The layout prints start from the private job builder, add a selection formula and go to
 * impresora(). The technical sheet and the escandallo reuse the sheets' own jobs with another
 * report file and go to lanzadorInformes(). Print rights are checked in menuPropio, not in the
 * print methods.
 */
#include "recetas_base.h"

#include "sesion/perfil.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "registro/formulario_registro.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"
#include "sheets/consultas_ficha.h"
#include "sheets/etiquetas_ficha.h"
#include "sheets/impresion_fichas.h"

#include <QSqlQuery>

#include <QAction>

namespace recetas {

bool Registro_modificado_Recetas_Base = false;

namespace {

// Starts from the description shared with the sheet windows and then sets what differs. The print
// keys listed here are matched again by the constructor and by menuPropio, so a key renamed in one
// place alone leaves its entry without its print.
registro::DescripcionRegistro descripcionRecetas() {
    registro::DescripcionRegistro d = fichas::descripcionComunFichas(
        {{"Imprimir_Ficha_de_Produccion", "Imprimir Receta Base actual"},
         {"Imprimir_varias_Ficha_de_Produccion", "Imprimir varias Recetas Base"},
         {"g4", "-"},
         {"Imprimir_Recetas_base_clasificacion", "Imprimir Recetas base de una clasificación"},
         {"g8", "-"},
         {"Imprimir_listado_Recetas_base", "Imprimir todas las Recetas base"},
         {"g3", "-"},
         {"Imprimir_clasificacion_precio_coste", "Imprimir clasificación de Recetas base con su precio-coste"},
         {"g5", "-"},
         {"Imprimir_Ficha_Tecnica", "Imprimir Ficha Técnica de la Receta base"},
         {"g1", "-"},
         {"Imprimir_escandallo", "Imprimir Escandallo"},
         {"g2", "-"},
         {"imprimir_etiquetas", "Imprimir etiquetas de Productos"}},
        {"Buscar_receta_base_nombre", "Buscar por Nombre de la Receta base"}, "Guardar la Receta base con otro nombre");
    d.nombre = "Recetas_Base";
    d.titulo = "Recetas Base";
    d.tituloNuevo = "Recetas Base - Nueva receta base";
    d.mensajeVacia = "No hay ninguna Receta base dada de alta; se comenzará a crear una nueva.";
    d.ayuda = "Ayuda/recetas_base/index.htm";
    // Takes the FICHASPRODUCCION rows marked RB = 1, grouped by classification and then by name. A
    // row whose name is empty or NULL fails the <> '' test and is left out of the window.
    d.sqlRegistros = "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 1 ORDER BY idclasi_ficha, " +
                     plataforma::sqlOrdenNombre("NOMBREFICHA");
    d.condicionNombre = "RB <> 0";  // a production sheet of the same name does not count
    d.mensajeDuplicado = "Ya existe otra Receta Base con el mismo Nombre";
    return d;
}

}  // namespace

fichas::VarianteFichas varianteRecetasBase() {
    fichas::VarianteFichas v;
    // The variant stores the addresses of the table set and, below, of the changed flag. Both have
    // to outlive the windows built from it, which is why the flag stands at namespace level.
    v.juego = &fichas::kRecetasBase;
    v.descripcion = descripcionRecetas();
    v.textosEditor.registro = "Receta Base";
    v.textosEditor.recetaBase = true;
    v.textosEditor.tituloQuitarElaboraciones = "Quitar Elaboraciones de la Receta Base";
    v.textosEditor.textosVaciables = true;
    v.textosEditor.ordenarEnDetalle = false;
    v.indicador = &Registro_modificado_Recetas_Base;
    v.dependiente = productos::Dependiente::RecetasBase;
    v.recargaClasificaciones = "Clasificaciones_RB";
    v.desplegableClasificaciones = "Desplegable_clasificacion_recetas_base";
    v.menuBuscar = "Buscar_receta_base_nombre";
    v.tituloBusqueda = "Búsqueda por Nombre de la Receta base";
    v.preguntaBusqueda =
        "Introduzca el nombre de la Receta base a localizar (basta con introducir las primeras letras):";
    v.tituloComo = "Guardar Receta base como ...";
    v.tituloAvisosComo = "Guardar Ficha como ...";
    v.escandalloAlNuevo = false;
    v.textoComo = "Mediante esta opción, se generará una copia exacta de la Receta Base que se está visualizando en "
                  "pantalla.\n\nIntroduzca el nombre de la Receta Base que se va a generar:";
    v.camposComo = {"Clasificación", "Número de raciones"};
    v.duplicada = "Receta Base duplicada correctamente.";
    v.borradoEnCascada = false;
    return v;
}

// Enables the eight print entries whatever the user's rights are; the refusal comes with a message
// in menuPropio when one is clicked. A key that is missing from the menu is skipped by the null
// test.
Recetas_Base::Recetas_Base(QWidget* padre) : fichas::Fichas_de_Produccion(varianteRecetasBase(), padre) {
    for (const char* k : {"Imprimir_Ficha_de_Produccion", "Imprimir_varias_Ficha_de_Produccion",
                          "Imprimir_Recetas_base_clasificacion", "Imprimir_listado_Recetas_base",
                          "Imprimir_clasificacion_precio_coste", "Imprimir_Ficha_Tecnica", "Imprimir_escandallo",
                          "imprimir_etiquetas"})
        if (QAction* a = entradaMenu(k)) a->setEnabled(true);
    // The kitchen-materials catalogue is edited with this window's rights.
    editor()->materialesPanel()->establecerPermisos([this](char derecho) { return tienePermiso(derecho); });
}

// Static, so the job can be built without a window. The selection and formulas are those of the
// sheets' technical sheet; the report file alone is replaced afterwards.
informes::TrabajoImpresion Recetas_Base::trabajoFichaTecnica(qint64 idFicha, qint64 numFicha, const QString& clasificacion) {
    // The sheet's technical sheet, on the recipe's own definition (its classifications).
    informes::TrabajoImpresion t = fichas::trabajoFichaRevista(idFicha, numFicha, clasificacion);
    t.informe = "fichasSolvar_revista_RB.rpt";
    return t;
}

// The recipe table set is passed so that the job reads base recipes. The portions arrive as text,
// just as typed in the editor, and the report file is swapped once the job is complete.
informes::TrabajoImpresion Recetas_Base::trabajoEscandallo(plataforma::ConexionBD& bd, qint64 idFicha,
                                                           const QString& racionesElaborar) {
    // The sheet window's job on the recipe as stored, on the recipe's own definition.
    informes::TrabajoImpresion t = fichas::trabajoEscandalloGuardado(bd, idFicha, racionesElaborar, fichas::kRecetasBase);
    t.informe = "escandallo_Solvar_RB.rpt";
    return t;
}

// Common start of the layout jobs; the caller still has to add the selection. The flag follows the
// layout: the classification list takes the currency in formula 23 and in formula 2 of its "suma"
// subreport, while the recipe layout takes it in formula 16 of "Productos.rpt" and names three
// more subreports.
informes::TrabajoImpresion Recetas_Base::trabajo(const QString& disenio, const QString& titulo, bool clasificacion) {
    informes::TrabajoImpresion t(disenio, titulo);
    t.formula(21, shell::Nombre_del_centro).formula(22, shell::Nombre_restaurante);
    if (clasificacion) {
        t.formula(23, shell::Simbolo_moneda);
        t.subinforme("suma").formula(2, shell::Simbolo_moneda);
    } else {
        t.subinforme("Productos.rpt").formula(16, shell::Simbolo_moneda);
        for (const char* sub : {"Elaboraciones", "MaterialPrep", "MaterialPase"}) t.subinforme(sub);
    }
    fichas::ponerCostes(t, fichas::kRecetasBase);
    return t;
}

void Recetas_Base::Imprimir_Ficha_actual() {
    // The recipe as last shown or saved, by its key.
    if (Id_ficha_actual() <= 0) return;
    informes::TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_Vertical_RB", "Imprimir Receta Base", false);
    t.seleccion = "{FICHASPRODUCCION.IDFICHA}=" + QString::number(Id_ficha_actual());
    impresora()(t);
}

// Preguntar_fichas leaves its answer in shell globals: a count, and the keys in an array read from
// position 1. They are turned into one selection right away, before another dialog can overwrite
// them.
void Recetas_Base::Imprimir_varias_Ficha_de_Produccion() {
    // The base recipes by name, each with its key (two of one name shown with their numbers).
    try {
        fichas::Preguntar_fichas("Seleccione las Recetas Base a imprimir:", "Paso 1/3 - Imprimir varias Recetas Base",
                                 fichas::kRecetasBase);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    // Nothing was picked, so there is no job to build.
    if (shell::Num_fichas_elegidas == 0) return;
    QStringList terminos;
    // The count is capped at the array's capacity to keep the index in range, and slots holding 0
    // are skipped. Keys 12 and 40 give "{FICHASPRODUCCION.IDFICHA}=12 Or
    // {FICHASPRODUCCION.IDFICHA}=40".
    for (int i = 1; i <= std::min(shell::Num_fichas_elegidas, shell::kCapacidadFichas); ++i)
        if (shell::Ids_fichas_elegidas[size_t(i)] != 0)
            terminos << "{FICHASPRODUCCION.IDFICHA}=" + QString::number(shell::Ids_fichas_elegidas[size_t(i)]);
    // Without terms the selection would be empty and would filter nothing, so the print is dropped
    // instead.
    if (terminos.isEmpty()) return;
    informes::TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_Vertical_RB", "Recetas Base", false);
    t.seleccion = terminos.join(" Or ");
    impresora()(t);
}

void Recetas_Base::Imprimir_Ficha_de_Produccion_clasificacion() {
    // The classification picked, by its key: another of the same name is another classification.
    QList<registro::EntradaLista> clasificaciones;
    // The connection lives inside the try block and is closed before the dialog opens, so the file
    // is not held while the user chooses.
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        clasificaciones = fichas::clasificacionesGuardadas(bd, fichas::kRecetasBase);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const registro::EntradaElegida r = registro::elegirEntrada(
        "Imprimir Recetas base", "A continuación, seleccione la Clasificación cuyas recetas base desea imprimir:",
        clasificaciones, registro::FormaLista::Desplegada, QVariant(), 7500);
    // A null key means that no stored classification was chosen; going on would turn it into
    // number 0.
    if (r.respuesta.sinRespuesta() || r.clave.isNull()) return;
    informes::TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_Vertical_RB", "Recetas Base", false);
    // Only base recipes, also when a sheet classification shares the number.
    t.seleccion = "({FICHASPRODUCCION.IDCLASI_FICHA} = " + QString::number(r.clave.toLongLong()) +
                  ") And {FICHASPRODUCCION.RB} = True";
    impresora()(t);
}

void Recetas_Base::Imprimir_listado_Ficha_de_Produccion() {
    informes::TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_Vertical_RB", "Recetas Base", false);
    // The RB condition keeps production sheets out, since they share the table. Number 0 is inside
    // the range, negative numbers are outside, and the row with key -1 is excluded by name.
    t.seleccion = "({FICHASPRODUCCION.NUMFICHA}>=0 And {FICHASPRODUCCION.NUMFICHA}<=10000000) And "
                  "{FICHASPRODUCCION.IDFICHA}<>-1 And {FICHASPRODUCCION.RB} = True";
    impresora()(t);
}

// Asks the job builder for the classification shape, whose currency formulas differ from those of
// the recipe layout.
void Recetas_Base::Imprimir_clasificacion_precio_coste() {
    informes::TrabajoImpresion t = trabajo("Dsr_Ficha_produccion_clasif_Vertical_RB", "Recetas Base", true);
    t.seleccion = "{FICHASPRODUCCION.NUMFICHA}>=0 And {FICHASPRODUCCION.NUMFICHA}<=1000000 And "
                  "{FICHASPRODUCCION.IDFICHA}<>-1 And {FICHASPRODUCCION.RB} = True";
    impresora()(t);
}

void Recetas_Base::menuPropio(const QString& clave) {
    // The dispatch below goes by position in this list, so its order is fixed: moving an entry
    // would make a click print something else. It differs from the order of the menu.
    static const QStringList kImpresiones{"Imprimir_Ficha_de_Produccion", "Imprimir_Recetas_base_clasificacion",
                                          "Imprimir_listado_Recetas_base", "Imprimir_clasificacion_precio_coste",
                                          "Imprimir_varias_Ficha_de_Produccion", "Imprimir_Ficha_Tecnica",
                                          "Imprimir_escandallo", "imprimir_etiquetas"};
    if (!kImpresiones.contains(clave, Qt::CaseInsensitive)) {
        fichas::Fichas_de_Produccion::menuPropio(clave);
        return;
    }
    // One check covers the eight prints. It comes before any question or database access, and the
    // print methods themselves do not repeat it.
    if (!tienePermiso('I')) {
        plataforma::MsgBox("No tiene permiso para imprimir informes.", plataforma::Icono::Informacion,
                           plataforma::Botones::Aceptar, "Imprimir informes");
        return;
    }
    if (clave.compare(kImpresiones[0], Qt::CaseInsensitive) == 0) Imprimir_Ficha_actual();
    else if (clave.compare(kImpresiones[1], Qt::CaseInsensitive) == 0) Imprimir_Ficha_de_Produccion_clasificacion();
    else if (clave.compare(kImpresiones[2], Qt::CaseInsensitive) == 0) Imprimir_listado_Ficha_de_Produccion();
    else if (clave.compare(kImpresiones[3], Qt::CaseInsensitive) == 0) Imprimir_clasificacion_precio_coste();
    else if (clave.compare(kImpresiones[4], Qt::CaseInsensitive) == 0) Imprimir_varias_Ficha_de_Produccion();
    else {
        // The recipe as stored: a new one, not saved yet, has nothing to print.
        if (esNuevo() || Id_ficha_actual() <= 0) return;
        if (clave.compare(kImpresiones[5], Qt::CaseInsensitive) == 0) {
            // The key and number are those of the stored recipe, while the classification is the
            // text now in the editor, which may not be saved yet.
            lanzadorInformes()(trabajoFichaTecnica(Id_ficha_actual(), Num_ficha_actual(), editor()->texto("Clasificacion")));
        } else if (clave.compare(kImpresiones[6], Qt::CaseInsensitive) == 0) {
            // This branch opens a connection of its own to read the stored recipe, so a database
            // error can arise here and is reported without leaving the window.
            try {
                plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
                lanzadorInformes()(trabajoEscandallo(bd, Id_ficha_actual(), editor()->texto("Raciones_a_elaborar")));
            } catch (const plataforma::ErrorBD& e) {
                avisarErrorBD(e);
            }
        } else if (const auto t = fichas::Imprimir_etiquetas(Id_ficha_actual(), editor()->texto("nombre"),
                                                             editor()->texto("Ruta"), true, fichas::kRecetasBase)) {
            // Reached when a labels job came back; an empty result ends the click with nothing
            // printed.
            impresora()(*t);
        }
    }
}

void registrarVentanaRecetasBase() {
    shell::MDI::registrarVentana("Recetas_Base", "Recetas Base", [] { return new Recetas_Base; });
}

}  // namespace recetas

#include "moc_recetas_base.cpp"
