/*
 * Opens the yield-test window for a product through two registered callbacks, so this code needs
 * no knowledge of that window's class. Visualizar_Test checks the database, asks the user when
 * there is no test, opens the window and then runs the matching callback.
 */
#include "enlaces_producto.h"

#include "platform/reloj_arena.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "shell/globales.h"
#include "shell/mdi.h"

#include <QGuiApplication>

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace productos {
namespace {

// Holds the single shared link; registering again replaces both callbacks.
EnlaceTestRendimiento& enlaceTest() {
    static EnlaceTestRendimiento e;
    return e;
}

}  // namespace

void registrarEnlaceTest(EnlaceTestRendimiento enlace) { enlaceTest() = std::move(enlace); }

bool hayTestRendimiento(const QString& rutaBD, const QVariant& id) {
    // A null key is answered before any connection is opened.
    if (id.isNull()) return false;
    plataforma::ConexionBD bd(rutaBD, true);
    return bd.hayFilas("SELECT 1 FROM Test_rendimiento_productos WHERE Id_producto = ? LIMIT 1", {id});
}

QWidget* Visualizar_Test(const QVariant& id, const QString& nombre) {
    shell::MDI* mdi = shell::MDI::existente();
    bool hay = false;
    QString error;
    {
        // The hourglass lasts only for this block, so it is gone before a message box waits for
        // the user; the error text is carried out for that reason.
        plataforma::RelojArena reloj;
        try {
            hay = hayTestRendimiento(shell::Ruta_base_datos, id);
        } catch (const plataforma::ErrorBD& e) {
            error = plataforma::explicarErrorBD(e);
        }
    }
    if (!error.isEmpty()) {
        MsgBox("No se han podido leer los Test de rendimiento.\n\n" + error, Icono::Exclamacion, Botones::Aceptar,
               "Test de rendimiento");
        return nullptr;
    }
    if (!hay) {
        if (MsgBox("No se ha encontrado ningún Test de rendimiento para el producto '" + nombre.toUpper() +
                       "'.\n\n¿Desea crear uno?",
                   Icono::Informacion, Botones::SiNo, "Test de rendimiento") != Boton::Si)
            return nullptr;
    }
    if (!mdi) return nullptr;
    QWidget* w = mdi->abrirVentana("Test_rendimiento");
    if (!w) return nullptr;
    const auto& enlace = enlaceTest();
    // Calling an empty std::function throws, so each callback is tested first.
    if (hay && enlace.localizar)
        enlace.localizar(w, id, nombre);
    else if (!hay && enlace.nuevo)
        enlace.nuevo(w, id, nombre);
    return w;
}

}  // namespace productos
