#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The result of a query as every query window holds it, free of widgets: one header row (the
// columns) and the result rows, in the order of the fill or of the last sort. Column 0 holds
// the key of the row's record and has width 0; a column of width 0 is hidden. Print, export
// and the opening of a result read this model; the window only shows it.
namespace consultas {

// Cell alignments as the grids write them: 1 left and vertically centred, 3 centred at the top,
// 7 right and vertically centred; 0 the grid's default.
enum Alineacion { kAlinDefecto = 0, kAlinIzquierda = 1, kAlinCentroArriba = 3, kAlinDerecha = 7 };

struct ColumnaResultado {
    QString cabecera;
    int ancho = 0;  // twips; 0 hidden
    int alineacionCabecera = kAlinDefecto;
    int alineacion = kAlinDefecto;
};

// A column width: `porcentaje` per cent of `base` twips, the half going to the even neighbour
// (50 % of 1001 → 500, of 1003 → 502).
int anchoPorcentaje(int base, double porcentaje);

struct ResultadoConsulta {
    QList<ColumnaResultado> columnas;

    int numColumnas() const { return int(columnas.size()); }
    int numFilas() const { return filas_; }
    QString celda(int fila, int columna) const;
    QString clave(int fila) const { return celda(fila, 0); }
    bool visible(int columna) const { return columna >= 0 && columna < columnas.size() && columnas[columna].ancho > 0; }

    // Starts a layout: the columns, no rows.
    void disponer(QList<ColumnaResultado> cols);
    // Appends a row with empty cells and returns its index.
    int anadirFila();
    // Appends a row of these cells (missing ones empty, extra ones left out) and returns its index.
    int anadirFila(QStringList celdas);
    void escribir(int fila, int columna, const QString& texto);

    // Sorts the rows by column 1 (stable) in the generic order of the grids
    // (plataforma::compararGenerico), keys and other columns moving with their rows.
    void ordenar(bool ascendente);

private:
    // Every cell, row after row (tens of thousands of rows: one block, not a list per row).
    QStringList celdas_;
    int filas_ = 0;
};

}  // namespace consultas
