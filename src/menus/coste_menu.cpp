#include "coste_menu.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "sheets/coste_ficha.h"
#include "sheets/lectura_ficha.h"
#include "sheets/tablas_ficha.h"

namespace menus {

CostoFicha Costo_ficha(plataforma::ConexionBD& bd, qint64 id) {
    CostoFicha r;
    const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, id);
    if (!f.cabecera.hallada) {
        r.motivo = MotivoCosto::NoExiste;
        return r;
    }
    r.nombreFicha = f.cabecera.nombre;
    r.precioVenta = f.cabecera.precioVenta;
    r.nombre = f.cabecera.nombre.toUpper();
    const QVariant& nr = f.cabecera.numRaciones;
    if (nr.isNull() || nr.toString().trimmed().isEmpty()) {
        r.motivo = MotivoCosto::RacionesVacias;
        return r;
    }
    // Portions are a whole number, of any size.
    bool ok = false;
    const double leidas = nr.toDouble(&ok);
    const qint64 raciones = ok ? plataforma::CLng(leidas) : 0;
    if (raciones == 0) {
        r.motivo = MotivoCosto::RacionesCero;
        return r;
    }
    r.coste = f.coste.sumaExacta / double(raciones);
    return r;
}

QString mensajeRacionesVacias(const QString& nombreMayusculas) {
    return "La Ficha '" + nombreMayusculas +
           "' no se tendrá en cuenta en el Coste Total del menú ya que el Nº de raciones es 0";
}

QString mensajeFichasSinRaciones(const QStringList& lineas) {
    return "Las siguientes Fichas no se tendrá en cuenta en el Coste Total del menú ya que el Nº de raciones de "
           "éstas es 0:\n\n" +
           lineas.join("\r\n");
}

bool JugarMenu::separadorSolo(const QString& t) {
    const QString s = t.trimmed();
    return s == QString(plataforma::separadorDecimal()) || s == QString(plataforma::separadorMiles());
}

QString JugarMenu::desdePvp(const QString& costoMenu, const QString& pvp, const QString& porcentaje,
                            QString* pvpReescrito) {
    if (pvp.isEmpty() || costoMenu.isEmpty()) return porcentaje;
    QString precio = pvp;
    if (separadorSolo(precio)) {
        precio = "1";
        if (pvpReescrito) *pvpReescrito = precio;
    }
    const fichas::ParJugar par =
        fichas::CosteFicha::jugar(costoMenu, {porcentaje, precio}, fichas::CampoJugar::Pvp, true);
    return par.porcentaje;
}

QString JugarMenu::desdePorcentaje(const QString& costoMenu, const QString& porcentaje, const QString& pvp) {
    if (costoMenu.isEmpty() || porcentaje.isEmpty()) return pvp;
    const fichas::ParJugar par =
        fichas::CosteFicha::jugar(costoMenu, {porcentaje, pvp}, fichas::CampoJugar::Porcentaje, false);
    return par.pvp;
}

}  // namespace menus
