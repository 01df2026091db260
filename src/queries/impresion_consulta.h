#pragma once
#include "resultado.h"

#include <QString>

class QWidget;

// Printing a query result: the scratch table Rdos_consultas is emptied and filled with the
// result rows (grid order, cells trimmed, hidden columns Null or "-") in one transaction, and
// the query's report is laid out from exactly those rows with its title, headings and names.
namespace consultas {

struct TrabajoConsulta {
    QString informe;  // "Consultas_Productos_3Col.rpt"
    // The title; apostrophes become double quotes (also in the caller's value, which keeps it).
    QString* titulo = nullptr;
    // The condition windows: hidden columns print "-", every heading is sent, and the
    // conditions text goes as `Condiciones`; `ultimaColumna` is the last grid column copied.
    bool condiciones = false;
    int ultimaColumna = -1;  // -1: every column
    QString textoCondiciones;
};

// The rows as written to Rdos_consultas: per result row, Columna_1 … Columna_10.
QList<QVariantList> filasRdos(const ResultadoConsulta& r, const TrabajoConsulta& t);

// Writes the scratch table (one transaction) and opens the preview. Writing the rows and laying
// the report out are one job (plataforma::AvisoProgreso: it holds the program and tells the rows,
// then the pages, it has got to); a failure is told once it has ended, and the preview opens
// then. Returns the preview window, or nullptr when the print failed (the user was told).
QWidget* imprimirResultado(const ResultadoConsulta& r, const TrabajoConsulta& t);

inline const QString kTituloImprimir = "Imprimir resultados de la consulta";
// The text of the print's progress window while it writes the rows the report reads.
inline const QString kTextoProgresoImprimir = "Se están preparando los resultados de la consulta para el informe.";

}  // namespace consultas
