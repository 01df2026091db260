#pragma once
#include "platform/informes/trabajo.h"

#include <QList>
#include <QString>

namespace plataforma {
class ConexionBD;
}

// The print jobs of a carta, as values. Every print reads the carta as stored, by its key; texts
// the user typed (slogans, chef) travel as named values, never inside a formula's text. The
// kitchen and room reports get the carta's key as a named value and list its sheets in the order
// of their last line: nothing is written into the sheets for them.
namespace cartas {

// The carta prints with prices show each line as the carta window shows the stored carta
// ("PRECIO_CARTA", by IdMenuficha: NOMBRE, FACTOR, COSTE, PORCENTAJE, PVP and its
// classification's MEDIA, worked out by `costearCarta`).
//
// cartaSolvar.rpt: the carta in one language (code "ESP", "ING", "FRA", "ITA").
informes::TrabajoImpresion trabajoCarta(qint64 idCarta, const QString& codigo, const QString& slogan1,
                                        const QString& slogan2);
// menu carta Solvar.rpt: the carta with its raw-material costs.
informes::TrabajoImpresion trabajoCartaCostos(qint64 idCarta);
// menu carta Solvar - Postres.rpt: the desserts at one price.
informes::TrabajoImpresion trabajoCartaPostres(qint64 idCarta, double pvp, const QString& chef, const QString& slogan);
// The designer layouts over the carta's sheets (an empty list: the caller prints nothing).
informes::TrabajoImpresion trabajoClasificacionCostos(const QList<qint64>& fichas);
informes::TrabajoImpresion trabajoFichasCarta(const QList<qint64>& fichas);
informes::TrabajoImpresion trabajoMiseEnPlaceCarta(bool porPartida, const QList<qint64>& fichas);
// Trebalu Solvar_cocina_mas.rpt / Trebalu Solvar_sala.rpt.
informes::TrabajoImpresion trabajoInformeCocina(qint64 idCarta);
informes::TrabajoImpresion trabajoInformeSala(qint64 idCarta);
// Pedido_carta.rpt for `pax` persons.
informes::TrabajoImpresion trabajoPedidoCarta(qint64 idCarta, qint64 pax);
// Pedido_proveedor.rpt over the rows staged in Rdos_consultas.
informes::TrabajoImpresion trabajoPedidoAgrupado(qint64 idCarta, const QString& nombreCarta);
// Control_carta.rpt over the portion sheet's rows staged in Rdos_consultas.
informes::TrabajoImpresion trabajoControlCarta(const QString& nombreCarta);

// The order the kitchen and room reports list the carta's sheets in: by the key of each sheet's
// last line of the carta (a sheet on two lines goes where its later line stands).
QList<qint64> ordenImpresion(plataforma::ConexionBD& bd, qint64 idCarta);

// Whether a classification list holds "POSTRES" (trimmed, case ignored).
bool hayPostres(const QStringList& clasificaciones);
inline const QString kSinPostres =
    "No hay ninguna clasificación que sea 'Postres'.\n\nPara poder imprimir la carta de postres es necesario tener "
    "alguna Ficha de Producción dentro de la clasificación 'Postres'.";
inline const QString kTituloPostres = "Menú de la Carta de Solvar - Postres";
inline const QString kAvisoMenorPrecio =
    "Este informe se ha elaborado teniendo en cuenta el proveedor que sirve cada producto al menor precio, es "
    "decir, que si un producto puede ser servido por varios proveedores, se ha seleccionado aquel que vende "
    "dicho producto al precio más bajo.";
inline const QString kTituloAvisoMenorPrecio = "Pedido de la Carta agrupado por Proveedor";

}  // namespace cartas
