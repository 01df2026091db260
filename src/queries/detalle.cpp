#include "detalle.h"

#include "partners/enlaces.h"
#include "platform/bd.h"
#include "platform/reloj_arena.h"
#include "platform/ventanas.h"
#include "registro/formulario_registro.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"

#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace consultas {

VentanaDetalle ventanaDetalle(Destino destino, qint64 id, const QString& ruta) {
    switch (destino) {
    case Destino::Ninguno: return {};
    case Destino::Productos: return {"Productos", 16};
    case Destino::Proveedores: return {"Proveedores", 14};
    case Destino::Vinos: return {"vinos", 14};
    case Destino::Clientes: return {"Clientes", 12};
    case Destino::Menus: return {"Menus", 16};
    case Destino::Cartas: return {"Cartas", 17};
    case Destino::Fichas: {
        bool receta = false;
        try {
            plataforma::ConexionBD bd(ruta, true);
            receta = bd.valor("SELECT RB FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id}).toInt() == 1;
        } catch (const plataforma::ErrorBD&) {
        }
        return {receta ? "Recetas_Base" : "Fichas_de_Produccion", 16};
    }
    case Destino::RecetasBase: return {"Recetas_Base", 16};
    }
    return {};
}

QWidget* abrirResultado(Destino destino, const QString& clave) {
    if (destino == Destino::Ninguno || clave.trimmed().isEmpty()) return nullptr;
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    const qint64 id = clave.trimmed().toLongLong();
    const VentanaDetalle v = ventanaDetalle(destino, id, shell::Ruta_base_datos);
    const shell::VentanaDelMenu* entrada = nullptr;
    for (const shell::VentanaDelMenu& m : shell::ventanasDelMenu())
        if (m.ventana.compare(v.ventana, Qt::CaseInsensitive) == 0) entrada = &m;
    if (entrada && !socios::conAcceso(entrada->control, entrada->titulo)) return nullptr;
    // What the user typed in an open record window is not replaced without asking.
    if (auto* abierta = qobject_cast<registro::Formulario_registro*>(plataforma::ventanaCargada(v.ventana)))
        if (!abierta->cederRegistro()) return nullptr;

    plataforma::RelojArena reloj;
    QWidget* w = entrada ? shell::abrirVentanaDelMenu(*entrada) : mdi->abrirVentana(v.ventana);
    auto* r = qobject_cast<registro::Formulario_registro*>(w);
    if (!r) return w;  // not a record window: it only comes to the front
    r->Timer1()->stop();
    // Looked for in the window's query, then in its whole query; not shown (told once), the
    // window opened for it alone has closed and is not touched again.
    QPointer<registro::Formulario_registro> vive(r);
    if (!r->abrirDetalle(id, false) || !vive) return nullptr;
    const QList<QAction*> acciones = r->Toolbar1()->actions();
    for (int i = 0; i < v.botones && i < acciones.size(); ++i) acciones[i]->setEnabled(false);
    return w;
}

}  // namespace consultas
