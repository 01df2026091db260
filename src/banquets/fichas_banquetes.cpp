/*
 * Sets up the banquet version of the production sheet window without any logic of its own.
 * varianteFichasBanquetes gathers the texts, query, commands and flags, and the window's
 * constructor hands them to the general class fichas::Fichas_de_Produccion, which does the work.
 */
#include "fichas_banquetes.h"

#include "platform/nombres.h"

#include "ordenar_paras_banquetes.h"

#include "shell/mdi.h"

namespace banquetes {

// The variant carries the address of this flag, so it must live as long as any window built from
// it; a global does.
bool Registro_modificado_Fichas_banquetes = false;

namespace {

const QString kTitulo = "Fichas de Producción de banquetes";

// Starts from the description shared by all sheets and replaces only what differs; fields not set
// here keep the shared values. The query leaves out sheets with an empty or NULL name and orders
// by classification first, then by name.
registro::DescripcionRegistro descripcionBanquetes() {
    registro::DescripcionRegistro d = fichas::descripcionFichas();
    d.nombre = "Fichas_de_Produccion_banquetes";
    d.tabla = "FICHASDEPRODUCCION";
    d.titulo = kTitulo;
    d.tituloNuevo = "Fichas de Producción de banquetes - Nueva ficha de producción de banquetes";
    d.ayuda = "Ayuda/fichas_banquetes/index.htm";
    d.sqlRegistros = "SELECT * FROM FICHASDEPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 ORDER BY idclasi_ficha, " +
                     plataforma::sqlOrdenNombre("NOMBREFICHA");
    return d;
}

}  // namespace

fichas::VarianteFichas varianteFichasBanquetes() {
    fichas::VarianteFichas v;
    // Stored as a pointer, not a copy, so kFichasBanquete must outlive the variant.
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
    v.escandalloAlNuevo = false;
    v.comandosEmergentes = {"ver_detalle_producto_banquetes", "cambiar_producto_banquetes",
                            "fichas_banquetes_modificar_nombre_para", "fichas_banquetes_eliminar_para"};
    v.dialogoOrdenar = kOrdenarParasBanquetes;
    v.nombreRegistro = "Ficha de Producción de Banquetes";
    return v;
}

Fichas_de_Produccion_banquetes::Fichas_de_Produccion_banquetes(QWidget* padre)
    : fichas::Fichas_de_Produccion(varianteFichasBanquetes(), padre) {
    setWindowTitle(" " + kTitulo);
}

void registrarVentanaFichasBanquetes() {
    shell::MDI::registrarVentana("Fichas_de_Produccion_banquetes", "Fichas de Producción de banquetes",
                                 [] { return new Fichas_de_Produccion_banquetes; });
}

}  // namespace banquetes

#include "moc_fichas_banquetes.cpp"
