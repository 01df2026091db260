#include "comandos_bd.h"

#include "sesion/perfil.h"
#include "bd_red.h"
#include "compactar.h"
#include "copia_seguridad.h"
#include "nueva_bd.h"
#include "orden_para.h"
#include "intercambio.h"
#include "bd_importar.h"
#include "platform/informes/vista_previa.h"
#include "precios.h"
#include "platform/dialogo.h"
#include "shell/informe.h"
#include "shell/mdi.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace bdadmin {

namespace {

// The save-style dialog that names a database file, existing or not, without Qt's question
// about replacing an existing one (the tools decide what an existing file means).
plataforma::Respuesta ubicacionFichero(const plataforma::Peticion& p) {
    const QString ruta = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), p.titulo, p.datos.value("fichero").toString(),
        plataforma::filtroDeFicheros(p.datos.value("filtro").toString()), nullptr, QFileDialog::DontConfirmOverwrite);
    if (ruta.isEmpty()) return plataforma::Respuesta::cancelar();
    return plataforma::Respuesta::texto_(QFileInfo(ruta).absoluteFilePath());
}

}  // namespace

void registrarComandos(shell::MDI* mdi) {
    if (!mdi) return;
    informes::registrarDialogosInforme();  // the save dialog of the backup
    if (!plataforma::hayManejador("ubicacion_fichero")) plataforma::registrarManejador("ubicacion_fichero", ubicacionFichero);
    registrarVentanaBDRed();
    registrarVentanaBDImportar();
    mdi->registrarComando("hac_seg", Crear_copia_seguridad);
    mdi->registrarComando("rec_seg", Recuperar_Base_de_Datos);
    mdi->registrarComando("compact", Compactar);
    mdi->registrarComando("localizar_BD", Localizar_BD);
    mdi->registrarComando("crear_BD", Crear_BD);
    mdi->registrarComando("opcion_actualizar_precios", Actualizar_precios);
    mdi->registrarComando("adaptar_fichas", Adaptar_fichas);
    mdi->registrarComando("importar_datos", importar_datos);
    // The exchange file carries production sheets out and in: taking them out follows the sheets'
    // print right, bringing them in their add right.
    mdi->registrarComando("Exportar_fichas", [] {
        if (shell::permisoImprimir(acceso::kFichas,
                                   "No tiene permiso para imprimir informes de Fichas de Producción, ni por lo tanto "
                                   "para exportarlas.",
                                   "Exportar Fichas de Producción"))
            Exportar_fichas();
    });
    mdi->registrarComando("Importar_fichas", [] {
        if (!acceso::Permisos_A[acceso::kFichas]) {
            plataforma::MsgBox("No tiene permiso para añadir nuevos registros de Fichas de Producción, ni por lo tanto "
                               "para importarlas.",
                               plataforma::Icono::Informacion, plataforma::Botones::Aceptar,
                               "Importar Fichas de Producción");
            return;
        }
        Importar_fichas();
    });
}

}  // namespace bdadmin
