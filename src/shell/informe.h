#pragma once
#include "platform/informes/pagina.h"
#include "platform/informes/trabajo.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The two print sequences of the program. A printing window builds a fresh job for every print
// and hands it over; nothing of one print reaches the next.
//
//     informes::TrabajoImpresion t("Bodega.rpt", "INFORME DE BODEGAS");
//     t.valor("nombre_centro", Nombre_del_centro).valor("nombre_rte", Nombre_restaurante);
//     shell::Lanzar_informe(t);
//
//     informes::TrabajoImpresion d("Dsr_Test_rendimiento", "Test de Rendimiento");
//     d.seleccion = "{Test_rendimiento.Id}=" + QString::number(id);
//     d.formula(1, Nombre_restaurante).formula(2, Nombre_del_centro);
//     shell::Lanzar_DSR(d, {.maximizar = true, .alFrente = true});
//
// The job's database defaults to Ruta_base_datos and its currency symbol to Simbolo_moneda.
// A missing report, a selection that cannot be read or a database that cannot be read is told
// in a message; the print then ends and the program goes on.
namespace shell {

struct OpcionesInforme {
    // False for the prints that open their preview as a window of its own (the side-by-side
    // tasting menus); otherwise the preview is a child window of the main window when
    // Informe_en_ventana_principal holds.
    bool enVentanaPrincipal = true;
};

// A report file into a new maximised preview window titled with the job's title. Returns the
// preview window, or nullptr when the print failed.
QWidget* Lanzar_informe(informes::TrabajoImpresion trabajo, const OpcionesInforme& opciones = {});

// A print that works out and writes rows of its own before its layout (a scratch table its report
// reads): one job from the click, `preparar` its first step, the layout nested in it with the rest
// of its bar; the preview opens once the job has ended. `preparar` gives false when there is
// nothing to print (then nothing is laid out and nullptr comes back); what it throws ends the job
// and reaches the caller.
QWidget* Lanzar_informe_preparado(informes::TrabajoImpresion trabajo, const std::function<bool()>& preparar,
                                  const OpcionesInforme& opciones = {});

// Lanzar_informe in two steps, for a print that is one job from its first step (a query's print
// writes its rows first, then lays its report out): prepararInforme lays the report out (itself
// a job, nested in the caller's) and gives the document, or nothing and in `avisar` what tells
// why, to be called once the caller's job has ended; mostrarInforme opens the preview of the
// document as Lanzar_informe does.
std::optional<informes::Documento> prepararInforme(informes::TrabajoImpresion& trabajo, std::function<void()>* avisar);
QWidget* mostrarInforme(const informes::TrabajoImpresion& trabajo, const informes::Documento& doc,
                        const OpcionesInforme& opciones = {});

struct OpcionesVisor {
    bool maximizar = false;  // set the viewer window maximised
    bool alFrente = false;   // bring it in front of the other child windows
};

// A designer layout ("Dsr_...") into the viewer window Mostrar_DSR, created on first use and
// reused; its caption becomes the job's title. Returns the viewer window, or nullptr when the
// print failed (the viewer then keeps what it showed).
QWidget* Lanzar_DSR(informes::TrabajoImpresion trabajo, const OpcionesVisor& opciones = {});

// The print right of an area (acceso::Permisos_I, by `Modulo_permiso`), which also covers
// exporting the area's data. Without it: `texto` (information icon, titled `titulo`) and false.
inline const QString kSinPermisoImprimir = "No tiene permiso para imprimir informes.";
bool permisoImprimir(int modulo, const QString& texto = kSinPermisoImprimir,
                     const QString& titulo = "Imprimir informes");

// The layouts' own behaviour, registered with the report engine on the first designer print.
void registrarDisenos();
// A label margin of the settings ("1,5" cm) in twips: centimetres × 567, rounded half to even.
int margenEtiquetaTwips(const QString& centimetros);
// Where the menu card starts: (16000 − altura) / 2 twips, rounded half to even; never above
// the top of the page.
int desplazamientoMenu(long alturaMenu);

}  // namespace shell
