#pragma once
#include "trabajo.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

// Report definitions: JSON files in the program's "informes" folder, one per report, named
// like the report the callers print ("Bodega.rpt" → informes/Bodega.json, "Dsr_Menu" →
// informes/Dsr_Menu.json; the name is found without regard to case). The format is described
// in informes/README.md. Measures are millimetres in the file and twips (1/1440 inch) here.
namespace informes {

constexpr double kTwipsPorMm = 1440.0 / 25.4;

struct EstiloTexto {
    QString familia = "DejaVu Sans";
    double puntos = 9;
    bool negrita = false;
    bool cursiva = false;
    bool subrayada = false;
};

// A piece of a text template: literal text or a value to look up.
//   {COLUMNA}  {COLUMNA|formato}  a column of the current record
//   {@21}  {@21,10}                a formula field (the first of the numbers that is not empty)
//   {$nombre}                      a named value
//   {#pagina} {#paginas} {#fecha} {#titulo} {#moneda}
//   {suma:COLUMNA|formato}  {cuenta}  {cuenta:COLUMNA}   totals of the band's scope
// Formats: "#,##0.00" and the other number patterns, "moneda" (number, blank, currency
// symbol; "moneda@16" takes the symbol from formula field 16), "fecha" (dd/mm/yyyy),
// "sino" (Sí / No), "mayusculas", "minusculas".
struct PiezaTexto {
    enum class Tipo { Literal, Columna, Formula, Valor, Especial, Suma, Cuenta };
    Tipo tipo = Tipo::Literal;
    QString texto;          // literal text, column, named value or special name
    QList<int> formulas;    // Formula
    QString formato;
};
using Plantilla = QList<PiezaTexto>;
Plantilla compilarPlantilla(const QString& texto);

struct ElementoDef {
    enum class Tipo { Texto, Linea, Rect, Imagen, Subinforme };
    Tipo tipo = Tipo::Texto;
    double x = 0, y = 0, ancho = 0, alto = 0;  // twips, relative to the band; ancho <= 0: to the band's
                                               // right edge, less -ancho
    Plantilla texto;
    EstiloTexto estilo;
    int alineacion = 0;           // Qt::AlignmentFlag (horizontal | vertical)
    bool unaLinea = false;        // cut at the width instead of wrapping
    bool ocultarSiVacio = false;  // hidden when every value of the template is empty
    QString visibleSi;            // shown only when this column holds a true / non-empty value
    QString visibleSiNo;          // shown only when it does not
    QColor color = Qt::black;
    QColor fondo;                 // invalid: none
    QColor borde;                 // invalid: none
    double grosor = 0;            // line width, twips
    double relleno = 0;           // inner padding of a text, twips
    double redondeo = 0;          // corner radius of a rect, twips
    bool hastaAbajo = false;      // a rect or vertical line that reaches the bottom of the band
    Plantilla ruta;               // picture: the path
    bool ajustarImagen = true;    // keep the picture's proportions inside the box
    QString subinforme;           // name of the subreport
};

struct BandaDef {
    bool existe = false;
    QString nombre;               // for the layout hooks ("Section8")
    double alto = 0;              // twips (minimum; texts and subreports make it grow)
    QList<ElementoDef> elementos;
    bool nuevaPaginaAntes = false;
    bool nuevaPaginaDespues = false;
    bool mantenerJunta = true;
    QStringList ocultarSiVacio;   // the band is left out when all these columns are empty
    QString enBlancoSiVacio;      // the band keeps its place but prints nothing
    int columnas = 1;             // detail only: records side by side (labels)
    int filas = 0;                // detail only: records per column on a page (labels)
    double separacion = 0;        // gap between columns, twips
    QColor fondo;
    QColor borde;
    double reserva = 0;           // space that must remain below the band on its page, twips
};
// A band slot holds one band or several in a row (sections a, b, c...), each placed,
// hidden and kept together on its own.
using Bandas = QList<BandaDef>;

struct DatosDef {
    QString campos = "*";
    QString desde;
    QString donde;
    QString orden;
    QList<QPair<QString, QString>> enlace;  // subreports: SQL expression → column of the parent record
    QList<QPair<QString, QString>> unir;    // the job's scratch rows joined by key: rows' name → record column
    // Sorted again once the rows are joined ("FACTURADO DESC, nombre"): the joined figures may
    // lead the order. Numbers compare as numbers, texts in the program's order; ties keep the
    // order of `orden`.
    QList<QPair<QString, bool>> ordenUnido;  // column → descending
};

struct GrupoDef {
    QString campo;                // result column that forms the group
    QString orden;                // SQL to sort by (default: the column itself)
    bool descendente = false;
    // The group is a stored name: the rows of one name as names are compared (clave_nombre)
    // form one group, and the groups follow the program's letter order (NOCASE) of `orden`.
    bool nombre = false;
    Bandas cabecera, pie;
    bool nuevaPagina = false;
};

struct Definicion {
    QString nombre;
    QString titulo;
    QSizeF papel{11906, 16838};   // twips, as laid out (orientation applied)
    bool horizontal = false;
    double margenSup = 567, margenInf = 567, margenIzq = 567, margenDer = 567;
    DatosDef datos;
    QList<GrupoDef> grupos;
    Bandas cabeceraInforme, cabeceraPagina, detalle, piePagina, pieInforme, sinDatos;
    QMap<QString, std::shared_ptr<Definicion>> subinformes;  // key: name in lower case
    QJsonObject variantes;        // table name → partial definition merged in when the selection names it
    QJsonObject json;             // the definition as read (after inheritance)

    const Definicion* subinforme(const QString& nombre) const;
};

// Path of the definition of a report, or "" when there is none. `informe` may carry a
// folder and an extension ("informes\\Bodega.rpt"); only its base name counts.
QString rutaDefinicion(const QString& informe);
// Reads a definition (with the one it inherits from, "hereda"). Throws ErrorInforme.
QJsonObject leerJsonDefinicion(const QString& informe);
// Objects merged key by key, `encima` winning; arrays, plain values and "enlace" objects are
// replaced.
QJsonObject fundir(const QJsonObject& base, const QJsonObject& encima);
// Builds the definition from its JSON. Throws ErrorInforme on a wrong definition.
Definicion interpretarDefinicion(const QString& nombre, const QJsonObject& json);

}  // namespace informes
