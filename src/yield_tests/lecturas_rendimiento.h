#pragma once
#include "costeo_rendimiento.h"

#include <QStringList>

// The three readings of what one application of a yield test really costs, written with the
// figures the grid shows at that moment: (1) the cost as the grid shares it, (2) the whole
// product's cost on the chosen application alone, (3) the other applications valued at their
// own unit costs and the chosen one carrying the rest.
namespace rendimiento {

inline const QString kTituloLectura1 =
    "Suponiendo que el coste del producto se reparte entre todas las aplicaciones del producto";
inline const QString kTituloLectura2 =
    "Suponiendo que el coste del producto únicamente lo asume la aplicación seleccionada";
inline const QString kTituloLectura3 = "Suponiendo que el coste del producto se reparte entre todas las aplicaciones "
                                       "del producto, pero con distintos precios unitarios";
// Shown in place of a figure whose divisor is 0.
inline const QString kSinValor = QStringLiteral("—");

struct Lecturas {
    QString introduccion;
    QString lectura1, lectura2, lectura3;
    // The three unit figures as written into the texts.
    QString k2, r2, k3;
};

// The names of the application rows, in grid order (for the pick list).
QStringList nombresAplicaciones(const CosteoTest& m);

// The readings of the application named `elegida` (exactly as listed) of product `producto`.
Lecturas interpretar(const CosteoTest& m, const QString& elegida, const QString& producto);

// The explanation as one text, with the a), b), c) headings (what the copy button copies).
QString textoCompleto(const Lecturas& l);

// The fixed text of the techniques window.
QString textoTecnicas();

}  // namespace rendimiento
