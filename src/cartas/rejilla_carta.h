#pragma once
#include "almacen_carta.h"
#include "costes_carta.h"
#include "menus/rejillas_menu.h"

// The composition grid of a carta (`Fichas`): the menus' dishes grid with two more columns, the
// raw-material percentage and the PVP, both edited in place; the cost columns hold the line cost.
// Columns 0 to 7 are the menus' (tick, line key, sheet key, name, classification key, factor,
// cost, plain cost).
namespace cartas {

enum ColCarta { kCPorcentaje = 8, kCPvp = 9, kCColumnas = 10 };

struct ColumnasCarta {
    bool coste = true;
    bool porcentaje = true;
    bool pvp = true;
};

class RejillaCarta : public menus::RejillaPlatos {
    Q_OBJECT
public:
    explicit RejillaCarta(QWidget* padre = nullptr);

    // Preparar_tabla_fichas: headings and widths (the shown columns always add up to 11800 twips).
    void prepararCarta(const ColumnasCarta& v);
    // Visualizar_composicion_Carta's filling; `medias` is each run's mean, in order.
    void cargarCarta(const QList<menus::PlatoEnRejilla>& platos, const QStringList& medias);
    // The commit's other cell: a new percentage gives the PVP, a new PVP the percentage.
    void recalcularFila(int fila, int columnaEditada);
    // What the save writes and the transfer reads.
    QList<LineaCarta> lineas() const;
    QList<PrecioFicha> precios() const;

protected:
    void llenarPlato(int fila, const menus::PlatoEnRejilla& p) override;
    QString textoAlConfirmar(int columna, const QString& texto) const override;
};

}  // namespace cartas
