#include "comandos_bd.h"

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
    mdi->registrarComando("Exportar_fichas", Exportar_fichas);
    mdi->registrarComando("Importar_fichas", Importar_fichas);
}

}  // namespace bdadmin
