#include "comandos_bd.h"

#include "bd_red.h"
#include "compactar.h"
#include "copia_seguridad.h"
#include "nueva_bd.h"
#include "orden_para.h"
#include "platform/informes/vista_previa.h"
#include "precios.h"
#include "shell/mdi.h"

namespace bdadmin {

void registrarComandos(shell::MDI* mdi) {
    if (!mdi) return;
    informes::registrarDialogosInforme();  // the save dialog of the backup and the new database
    registrarVentanaBDRed();
    mdi->registrarComando("hac_seg", Crear_copia_seguridad);
    mdi->registrarComando("rec_seg", Recuperar_Base_de_Datos);
    mdi->registrarComando("compact", Compactar);
    mdi->registrarComando("localizar_BD", Localizar_BD);
    mdi->registrarComando("crear_BD", Crear_BD);
    mdi->registrarComando("opcion_actualizar_precios", Actualizar_precios);
    mdi->registrarComando("adaptar_fichas", Adaptar_fichas);
}

}  // namespace bdadmin
