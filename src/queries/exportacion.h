#pragma once
#include "resultado.h"

#include <QString>
#include <functional>

class QWidget;

// Exporting a query result to a spreadsheet workbook (.xlsx): A1 the title (bold, wrapped,
// on the dark grey band of row 1), A2 the conditions of a condition window (small type), row 3
// the headings of the shown columns (bold, light grey), the result rows from row 4 in the
// order they are shown, the shown columns packed from column A. Every cell is written as text
// with thin borders, aligned left and to the top; columns are as wide as their texts.
namespace consultas {

struct HojaExportacion {
    QString a1;                // the title
    QString a2{};              // the conditions (condition windows)
    bool condiciones = false;  // A2:B2 wrap their text
    // The sheet's name (the window's title, "Consulta de Proveedores"): what a sheet name cannot
    // hold ([ ] : * ? / \) dropped, cut after its last whole word within 31 characters; the
    // title `a1` when empty.
    QString nombreHoja{};
};

// The name the sheet of `h` gets in the workbook (never empty, never the library's "Sheet1").
QString nombreHoja(const HojaExportacion& h);

// How far a long write is, from 0 to 1.
using AvanceLibro = std::function<void(double fraccion)>;

// Writes the workbook at `ruta`, the library's own scratch files in the folder `temporal` (the
// system's temporary folder when empty), and reads it back (libroIncompleto). False when it could
// not be saved, with the reason in `error`: what happened in Spanish, the library's own text
// below it. `avance` hears how far it is.
bool escribirLibro(const QString& ruta, const ResultadoConsulta& r, const HojaExportacion& h, QString* error = nullptr,
                   const QString& temporal = QString(), const AvanceLibro& avance = {});

// Why the workbook at `ruta` is not whole, or "" when it is: every part of its archive read to
// its end (its checksum checked) as one whole, well-formed XML document, the parts every workbook
// has and those its table of contents lists there, a table of strings holding the strings it
// counts, and the sheet holding `filas` rows. `avance` hears how much of it has been read.
QString libroIncompleto(const QString& ruta, int filas, const AvanceLibro& avance = {});

// Writes the workbook as the new file `destino`, as every job writes a file under a name the user
// chose: never a name the engine reads as part of a database of the program, what it left beside
// the name gone first, written in a private scratch folder beside its place and given its name
// when whole (never over a file that took it meanwhile). False with `error`, a reason to follow
// "...: " naming the cause (a folder that does not exist or cannot be written, a read-only or a
// full disk), the library's or the system's words as its detail; nothing is left at `destino`.
bool guardarLibro(const QString& destino, const ResultadoConsulta& r, const HojaExportacion& h,
                  QString* error = nullptr, const AvanceLibro& avance = {});

// The export as the user runs it: asks the file name (an existing file is refused and the name
// asked again; ".xlsx" added when missing), writes the workbook, tells the outcome and offers
// to open the file; a long write shows its progress (plataforma::AvisoProgreso), and nothing but its
// window takes input meanwhile. It works on its own copy of the result and the sheet's texts, as
// they were when it was asked for. Returns the path written, or "" (cancelled or failed).
QString exportarResultado(QWidget* ventana, ResultadoConsulta r, HojaExportacion h);

inline const QString kTituloExportar = "Exportar resultados de la consulta";
// The text of the export's progress window.
inline const QString kTextoProgresoExportar =
    "Se están escribiendo los resultados en el libro.\nEspere unos instantes, por favor.";

}  // namespace consultas
