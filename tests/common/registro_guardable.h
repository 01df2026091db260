#pragma once
#include "guion.h"
#include "registro/formulario_registro.h"

namespace pruebas {

// Shows in the record window `r` the first of its next five records whose save goes through as it
// stands (a record naming a product that no longer exists cannot be saved without a new one): the
// record the tests that type and save start from. False when none does.
inline bool irARegistroGuardable(registro::Formulario_registro* r) {
    for (int i = 0; i < 5; ++i) {
        Guion g;
        g.aceptarMensajesSinGuion(true);
        r->pulsarBoton("Guardar");
        const bool guardable = !r->Fallo_al_guardar();
        r->establecerModificado(false);
        if (guardable) return true;
        r->Ir_registro_siguiente();
    }
    return false;
}

}  // namespace pruebas
