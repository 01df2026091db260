/*
 * Keeps one shared set of hooks per window; registering replaces the whole set, and references
 * already handed out see the new one.
 */
#include "enlace_control_raciones.h"

#include "platform/bd.h"

namespace cartas {
namespace {

EnlaceControlRaciones& control() {
    // Built on first use with empty hooks; calling one before registration throws
    // std::bad_function_call.
    static EnlaceControlRaciones e;
    return e;
}
EnlaceCartas& carta() {
    static EnlaceCartas e;
    return e;
}

}  // namespace

void registrarEnlaceControlRaciones(EnlaceControlRaciones enlace) { control() = std::move(enlace); }
const EnlaceControlRaciones& enlaceControlRaciones() { return control(); }
void registrarEnlaceCartas(EnlaceCartas enlace) { carta() = std::move(enlace); }
const EnlaceCartas& enlaceCartas() { return carta(); }

}  // namespace cartas
