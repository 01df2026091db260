#include "recetas_base.h"

#include "access/perfil.h"
#include "shell/mdi.h"

#include <QAction>

namespace recetas {

bool Registro_modificado_Recetas_Base = false;

namespace {

registro::DescripcionRegistro descripcionRecetas() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Recetas_Base";
    d.titulo = "Recetas Base";
    d.tituloNuevo = "Recetas Base - Nueva receta base";
    d.mensajeVacia = "No hay ninguna Receta base dada de alta; se comenzará a crear una nueva.";
    d.modulo = acceso::kFichas;
    d.ayuda = "Ayuda/recetas_base/index.htm";
    d.sqlRegistros = "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 1 ORDER BY idclasi_ficha, NOMBREFICHA";
    d.tabla = "FICHASPRODUCCION";
    d.columnaClave = "IDFICHA";
    d.columnaNombre = "NOMBREFICHA";
    d.condicionNombre = "RB <> 0";  // a production sheet of the same name does not count
    d.mensajeDuplicado = "Ya existe otra Receta Base con el mismo Nombre";
    d.anchoTwips = 17400;
    d.altoTwips = 11400;
    d.botones = registro::botonesEdicion();
    d.botones << BotonBarra::desplegable(
                     "Imprimir", "Imprimir informes",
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
                      {"imprimir_etiquetas", "Imprimir etiquetas de Productos"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_receta_base_nombre", "Buscar por Nombre de la Receta base"}})
              << BotonBarra::separador();
    BotonBarra desplegables = BotonBarra::desplegable("Desplegables", "Modificar menús desplegables",
                                                      {{"Clasificaciones", "Clasificaciones"}});
    desplegables.fijoEnNuevo = true;
    desplegables.activoEnDetalle = true;
    d.botones << desplegables << BotonBarra::separador()
              << BotonBarra::boton("Guardar_como", "Guardar la Receta base con otro nombre") << BotonBarra::separador();
    d.botones << registro::botonesNavegacion();
    return d;
}

}  // namespace

fichas::VarianteFichas varianteRecetasBase() {
    fichas::VarianteFichas v;
    v.juego = &fichas::kRecetasBase;
    v.descripcion = descripcionRecetas();
    v.textosEditor.registro = "Receta Base";
    v.textosEditor.recetaBase = true;
    v.indicador = &Registro_modificado_Recetas_Base;
    v.dependiente = productos::Dependiente::RecetasBase;
    v.recargaClasificaciones = "Clasificaciones_RB";
    v.desplegableClasificaciones = "Desplegable_clasificacion_recetas_base";
    v.menuBuscar = "Buscar_receta_base_nombre";
    v.tituloBusqueda = "Búsqueda por Nombre de la Receta base";
    v.preguntaBusqueda =
        "Introduzca el nombre de la Receta base a localizar (basta con introducir las primeras letras):";
    v.tituloComo = "Guardar Receta base como ...";
    v.textoComo = "Mediante esta opción, se generará una copia exacta de la Receta Base que se está visualizando en "
                  "pantalla.\n\nIntroduzca el nombre de la Receta Base que se va a generar:";
    v.camposComo = {"Clasificación"};
    v.duplicada = "Receta Base duplicada correctamente.";
    v.desaparecida =
        "La Receta Base que está en pantalla ya no se encuentra en la base de datos (se ha eliminado desde otro "
        "puesto). Los cambios no se han guardado; puede guardarla como una receta base nueva con \"Guardar como\".";
    v.materialesOmitidos = "Algunos materiales de cocina elegidos ya no existen en el catálogo de materiales (se han "
                           "eliminado desde otro puesto) y no se han guardado con la receta base.";
    v.borradoEnCascada = false;
    return v;
}

Recetas_Base::Recetas_Base(QWidget* padre) : fichas::Fichas_de_Produccion(varianteRecetasBase(), padre) {
    // The printouts come later.
    for (const char* k : {"Imprimir_Ficha_de_Produccion", "Imprimir_varias_Ficha_de_Produccion",
                          "Imprimir_Recetas_base_clasificacion", "Imprimir_listado_Recetas_base",
                          "Imprimir_clasificacion_precio_coste", "Imprimir_Ficha_Tecnica", "Imprimir_escandallo",
                          "imprimir_etiquetas"})
        if (QAction* a = entradaMenu(k)) a->setEnabled(false);
}

Recetas_Base* Recetas_Base::Ver_detalle_receta(qint64 id, Origen origen) {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    auto* w = qobject_cast<Recetas_Base*>(mdi->abrirVentana("Recetas_Base"));
    if (w) w->abrirEnDetalle(id, origen);
    return w;
}

void registrarVentanaRecetasBase() {
    shell::MDI::registrarVentana("Recetas_Base", "Recetas Base", [] { return new Recetas_Base; });
}

}  // namespace recetas
