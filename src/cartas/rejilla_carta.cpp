/*
 * Fills, recalculates and reads back the grid of a carta, built on the menus' dishes grid with a
 * percentage and a PVP column added. cargarCarta passes the dishes to the base class, and the
 * llenarPlato override adds the two extra cells of a row. After an edit, textoAlConfirmar gives
 * the text to keep and recalcularFila derives the other of the two values from it. The cells
 * themselves hold the data: lineas and precios read it back from their text. Row 0 is a title row,
 * so the loops over the lines start at 1.
 */
#include "rejilla_carta.h"

#include "platform/programa.h"
#include "shell/campos.h"
#include "shell/globales.h"
#include "shell/rejilla.h"

#include <QLineEdit>

namespace cartas {

using menus::kPClasif;
using menus::kPCoste;
using menus::kPCosteRacion;
using menus::kPFactor;
using menus::kPIdFicha;
using menus::kPMarca;
using menus::kPNombre;
using menus::PlatoEnRejilla;

namespace {

QTableWidgetItem* derecha(const QString& t) {
    QTableWidgetItem* c = shell::celdaTexto(t);
    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

}  // namespace

// The percentage and the PVP, eight characters each.
RejillaCarta::RejillaCarta(QWidget* padre)
    : RejillaPlatos(kCColumnas,
                    {{kCPorcentaje, plataforma::TipoValor::PorcentajeFino, 8}, {kCPvp, plataforma::TipoValor::PrecioVenta, 8}},
                    padre) {
    // A default ColumnasCarta has its three flags true, so a new grid starts with cost, percentage
    // and PVP shown.
    prepararCarta({});
}

void RejillaCarta::prepararCarta(const ColumnasCarta& v) {
    setItem(0, kPNombre, shell::celdaTitulo(this, "Fichas de Producción"));
    setItem(0, kPFactor, shell::celdaTitulo(this, QString()));
    setItem(0, kPCoste, shell::celdaTitulo(this, "Costo (" + shell::Simbolo_moneda + ")"));
    setItem(0, kCPorcentaje, shell::celdaTitulo(this, "% M.P."));
    setItem(0, kCPvp, shell::celdaTitulo(this, "PVP (" + shell::Simbolo_moneda + ")"));
    for (int c : {int(kPNombre), int(kPFactor), int(kPCoste), int(kCPorcentaje), int(kCPvp)})
        item(0, c)->setTextAlignment(Qt::AlignCenter);
    // The name column takes the 1000 twips of each hidden column. With the cost hidden it is 9500,
    // and 300 + 9500 + 1000 + 1000 still makes 11800.
    const int nombre = 8500 + (v.coste ? 0 : 1000) + (v.porcentaje ? 0 : 1000) + (v.pvp ? 0 : 1000);
    // One width for each column, by index; 0 hides the column, whose cells can still be read and
    // written.
    const QList<int> twips{300, 0, 0, nombre, 0, 0, v.coste ? 1000 : 0, 0, v.porcentaje ? 1000 : 0, v.pvp ? 1000 : 0};
    for (int c = 0; c < twips.size(); ++c) {
        setColumnHidden(c, twips[c] == 0);
        if (twips[c] > 0) setColumnWidth(c, plataforma::twipsAPixeles(twips[c]));
    }
}

void RejillaCarta::llenarPlato(int fila, const PlatoEnRejilla& p) {
    RejillaPlatos::llenarPlato(fila, p);
    // A line stored without a classification stands under a heading without a name, keyed "-".
    if (shell::textoCelda(this, fila, kPClasif).isEmpty()) item(fila, kPClasif)->setText("-");
    setItem(fila, kCPorcentaje, derecha(p.porcentaje));
    setItem(fila, kCPvp, derecha(p.pvp));
    // Painted last, once the two new items are in place, as setItem replaces a cell together with
    // its format.
    shell::pintarFila(this, fila, shell::esMarcada(this, fila, kPMarca));
}

void RejillaCarta::cargarCarta(const QList<PlatoEnRejilla>& platos, const QStringList& medias) {
    cargar(platos);
    // k counts headings, not rows, so it pairs the n-th heading with the n-th mean. If `medias` is
    // shorter, value(k) gives an empty text.
    int k = 0;
    for (int f = 1; f < rowCount(); ++f) {
        if (!esCabecera(f)) continue;
        QTableWidgetItem* it = item(f, kCPorcentaje);
        if (it) it->setText(medias.value(k));
        if (it) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ++k;
    }
}

QString RejillaCarta::textoAlConfirmar(int columna, const QString& texto) const {
    return columna == kCPvp ? textoPvpEditado(texto) : textoPorcentajeEditado(texto);
}

void RejillaCarta::recalcularFila(int fila, int columnaEditada) {
    if (fila < 1 || fila >= rowCount() || esCabecera(fila)) return;
    // Both directions start from the plain cost cell, not from the cost shown with its format.
    const QString plano = shell::textoCelda(this, fila, kPCosteRacion);
    if (columnaEditada == kCPorcentaje) {
        if (QTableWidgetItem* it = item(fila, kCPvp)) it->setText(pvpTrasPorcentaje(plano, shell::textoCelda(this, fila, kCPorcentaje)));
    } else if (columnaEditada == kCPvp) {
        if (QTableWidgetItem* it = item(fila, kCPorcentaje))
            it->setText(porcentajeTrasPvp(plano, shell::textoCelda(this, fila, kCPvp)));
    }
}

QList<LineaCarta> RejillaCarta::lineas() const {
    QList<LineaCarta> r;
    for (int f = 1; f < rowCount(); ++f) {
        LineaCarta l;
        // Removed rows are returned too, flagged, so entry i of the list is grid row i + 1.
        l.quitada = shell::filaQuitada(this, f);
        if (esCabecera(f)) {
            l.cabecera = true;
            l.texto = shell::textoCelda(this, f, kPNombre);
        } else {
            l.idFicha = shell::textoCelda(this, f, kPIdFicha).toLongLong();
            l.factor = shell::textoCelda(this, f, kPFactor);
            l.porcentaje = shell::textoCelda(this, f, kCPorcentaje);
            l.nombre = shell::textoCelda(this, f, kPNombre);
        }
        r << l;
    }
    return r;
}

QList<PrecioFicha> RejillaCarta::precios() const {
    QList<PrecioFicha> r;
    for (int f = 1; f < rowCount(); ++f) {
        const QString clave = shell::textoCelda(this, f, kPIdFicha).trimmed();
        // Unlike lineas, this leaves out headings, removed rows and rows without a sheet key.
        if (esCabecera(f) || clave.isEmpty() || shell::filaQuitada(this, f)) continue;
        r.append({clave.toLongLong(), leerCelda(shell::textoCelda(this, f, kCPvp))});
    }
    return r;
}

}  // namespace cartas

#include "moc_rejilla_carta.cpp"
