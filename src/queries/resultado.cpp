/*
 * Holds the result's cells in one flat list, row after row, so the cell at row f and column c sits
 * at f × number of columns + c. `disponer` has to come first: it sets the column count that every
 * later index is computed from and drops the old rows. The two `anadirFila` forms then grow the
 * list by exactly one row's worth of cells, and `ordenar` rebuilds it whole.
 */
#include "resultado.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/orden_textos.h"

#include <algorithm>
#include <vector>

namespace consultas {

int anchoPorcentaje(int base, double porcentaje) {
    return int(plataforma::CLng(double(base) * porcentaje / 100.0));
}

QString ResultadoConsulta::celda(int fila, int columna) const {
    if (fila < 0 || fila >= filas_ || columna < 0 || columna >= columnas.size()) return {};
    return celdas_[qsizetype(fila) * columnas.size() + columna];
}

void ResultadoConsulta::disponer(QList<ColumnaResultado> cols) {
    columnas = std::move(cols);
    celdas_.clear();
    filas_ = 0;
}

int ResultadoConsulta::anadirFila() {
    celdas_.resize(celdas_.size() + columnas.size());
    return filas_++;
}

int ResultadoConsulta::anadirFila(QStringList celdas) {
    const qsizetype n = columnas.size();
    // Padding or cutting to the column count keeps the block a whole number of rows; one cell more
    // or less would shift every row after it.
    celdas.resize(n);
    celdas_.append(std::move(celdas));
    return filas_++;
}

void ResultadoConsulta::escribir(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= filas_ || columna < 0 || columna >= columnas.size()) return;
    celdas_[qsizetype(fila) * columnas.size() + columna] = texto;
}

void ResultadoConsulta::ordenar(bool ascendente) {
    // Column 1 is the sort key, so with fewer than two columns there is nothing to sort by.
    if (columnas.size() < 2) return;
    // Each cell read as a number once, not at every comparison.
    const qsizetype n = columnas.size();
    struct Clave {
        int fila;
        plataforma::ClaveGenerica clave;
    };
    std::vector<Clave> claves;
    claves.reserve(size_t(filas_));
    for (int i = 0; i < filas_; ++i) claves.push_back({i, plataforma::ClaveGenerica(celdas_[i * n + 1])});
    // Descending turns the test round instead of reversing the sorted rows, so rows with equal
    // keys keep their earlier order in both directions.
    std::stable_sort(claves.begin(), claves.end(), [ascendente](const Clave& a, const Clave& b) {
        const int c = plataforma::compararGenerico(a.clave, b.clave);
        return ascendente ? c < 0 : c > 0;
    });
    QStringList ordenadas;
    ordenadas.reserve(celdas_.size());
    for (const Clave& c : claves)
        for (qsizetype k = 0; k < n; ++k) ordenadas.append(std::move(celdas_[c.fila * n + k]));
    celdas_ = std::move(ordenadas);
}

}  // namespace consultas
