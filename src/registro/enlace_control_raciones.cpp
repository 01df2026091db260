#include "enlace_control_raciones.h"

#include "platform/bd.h"

namespace cartas {
namespace {

EnlaceControlRaciones& control() {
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

int Id_de_Carta(const QString& rutaBD, const QString& nombre) {
    plataforma::ConexionBD bd(rutaBD, true);
    const QVariant v = bd.valor("SELECT IDMENU FROM Carta WHERE upper(trim(NOMBRE)) = ? ORDER BY rowid LIMIT 1",
                                {nombre.trimmed().toUpper()});
    return v.isValid() ? v.toInt() : 0;
}

}  // namespace cartas
