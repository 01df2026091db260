#pragma once
#include "almacen_carta.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace plataforma {
class ConexionBD;
}

// The prices of a carta's dishes. Each line costs its sheet's cost per portion (the one costing
// module of the sheets: the exact total of the stored lines ÷ the portions; 0, silently, for a
// missing sheet or empty or 0 portions) times its factor, and is priced either by its stored
// raw-material percentage (the cost grossed up to it) or by the sheet's own sale price (and the
// percentage that price means). Texts follow the locale; money carries the currency symbol.
//
//   const cartas::CeldasPrecio c = cartas::celdasCargada(coste, factor, porcen, pvpFicha);
//   // c.coste "6,00 €", c.costePlano "6,00", c.porcentaje "40,000", c.pvp "15,00 €"
namespace cartas {

// Cost per portion of sheet `id` (Costo_ficha), and its sale price (PVP_Ficha, 0 when missing).
double Costo_ficha(plataforma::ConexionBD& bd, qint64 id);
double PVP_Ficha(plataforma::ConexionBD& bd, qint64 id);

// The four price cells of a line (cost, plain cost, % M.P., PVP) and what it adds to its
// classification's mean.
struct CeldasPrecio {
    QString coste;
    QString costePlano;
    QString porcentaje;
    QString pvp;
    bool cuentaMedia = false;
    double paraMedia = 0;
};

// A stored line: cost per portion `coste`, factor, stored percentage `porcen` (0: none), sheet price.
CeldasPrecio celdasCargada(double coste, double factor, double porcen, double pvpFicha);
// A line added since the load (the factor is not applied; the percentage with two decimals).
CeldasPrecio celdasNueva(double coste, double pvpFicha);
// A line whose sheet was replaced ("Cambiar Ficha actual por otra"): the percentage is first
// rounded to two decimals and the PVP follows from it.
CeldasPrecio celdasReemplazo(double coste, double pvpFicha);

// After an edit: a new percentage gives the PVP ("0,00 €" for 0), a new PVP the percentage
// (empty for 0). `costePlano` is the plain cost cell.
QString pvpTrasPorcentaje(const QString& costePlano, const QString& porcentaje);
QString porcentajeTrasPvp(const QString& costePlano, const QString& pvp);
// The texts an edit commits: the percentage in plain form, the PVP as money.
QString textoPorcentajeEditado(const QString& editor);
QString textoPvpEditado(const QString& editor);

// A grid text read back as a number: a money cell without its symbol; 0 when empty or unreadable.
double leerCelda(const QString& texto);

// The mean percentage of one classification: the lines that show a percentage count.
class MediaClasificacion {
public:
    void anadir(const CeldasPrecio& c) {
        if (!c.cuentaMedia) return;
        ++cuenta_;
        suma_ += c.paraMedia;
    }
    // "#,##0.000", or empty when no line counted.
    QString texto() const;
    void reiniciar() { cuenta_ = 0, suma_ = 0; }

private:
    int cuenta_ = 0;
    double suma_ = 0;
};

// One stored line of a carta as its window shows it once loaded.
struct LineaCartaCosteada {
    LineaGuardada guardada;
    QString nombre;       // the sheet's name (" " when the sheet is gone)
    CeldasPrecio celdas;
    int tramo = 0;        // its run of one classification: the index of its mean in `medias`
};
// A stored carta as its window shows it once loaded (Visualizar_composicion_Carta): its lines in
// grid order, priced as `celdasCargada` prices them (each sheet read and costed once), and the
// mean percentage of each run of one classification, in order.
struct CartaCosteada {
    QList<LineaCartaCosteada> lineas;
    QStringList medias;
};
CartaCosteada costearCarta(plataforma::ConexionBD& bd, qint64 idCarta);

}  // namespace cartas
