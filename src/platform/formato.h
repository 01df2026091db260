#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// Numbers, money and dates, shown and read the same way in every window.
//  - Display patterns "#,##0.00", "#,##0.000", "#,##0.0000", "#,##", "0.00", "0": the locale's
//    separators, rounding half away from zero applied to the number's 15-significant-digit form.
//  - Conversions to whole numbers round half to even.
//  - "#" after the decimal separator is a decimal shown only when it is not a trailing zero:
//    "#,##0.00##" gives 12,50, 0,004 and 2,3456.
//  - Money: the number, a blank and the currency symbol.
//  - Dates: "dd/mm/yyyy" on screen, 'yyyy-MM-dd' in the database.
namespace plataforma {

QChar separadorDecimal();
QChar separadorMiles();

// Rounds half away from zero on the 15-significant-digit decimal form of the value.
double redondear(double valor, int decimales);
// `mostrado`, when given, receives the number the text shows (the value rounded as above).
QString Format(double valor, const QString& patron, double* mostrado = nullptr);
QString FormatoMoneda(double valor, const QString& simbolo, double* mostrado = nullptr);
// A purchase price per unit of measure (per gram, kilogram, litre): its sub-cent digits kept,
// up to four decimals ("12,50 €", "0,004 €", "2,3456 €"). What it multiplies is the exact price.
inline const QString kPatronPrecioUnitario = QStringLiteral("#,##0.00##");
QString FormatoPrecioUnitario(double valor, const QString& simbolo, double* mostrado = nullptr);
// A purchase price per unit as a box, a grid cell, a prompt or a list shows it, without the
// symbol: "12,50", "0,004", "2,3456", "9.999.999,9999".
QString TextoPrecioCompra(double valor);
// A purchase price per unit is kept with up to four decimals: the number typed or worked out,
// rounded there (halves away from zero).
double precioCompra(double valor);
// The characters a box where a purchase price per unit is typed takes (the product card's "Precio
// unit."), its group separators not counted: the purchase price's length in the table below.
inline constexpr int kLargoPrecioCompra = 7;

// The kind of a value decides how it is shown and how a typed text is read, in this one table:
// a prompt, box, grid cell or report field names the kind, never a format of its own.
//   kind            pattern       kept to     length  read as
//   PrecioCompra    "#,##0.00##"  4 decimals  7       a number (a purchase price per unit of measure)
//   PrecioVenta     "#,##0.00"    2 decimals  7       a number (an amount in cents: a sale price, a cost)
//   Cantidad        "#,##0.0000"  4 decimals  7       a number (a quantity in its unit)
//   Porcentaje      "#,##0.00"    2 decimals  7       a number
//   Entero          "#,##"        whole       10      a whole number (a decimal is refused, never rounded)
//   Peso            "#,##0.000"   3 decimals  7       a number (a weight, a yield test's quantity)
//   Raciones        "#,##0.0"     1 decimal   7       a number (portions served)
//   PorcentajeFino  "#,##0.000"   3 decimals  8       a number (a carta's raw-material percentage)
// What is kept is what the pattern shows, so a value read is the value shown. The length is what
// a box or prompt of the kind takes typed or pasted, group separators not counted (typing stops
// there and a longer paste or answer is refused whole); a box whose own length is another names
// it beside the kind.
enum class TipoValor { PrecioCompra, PrecioVenta, Cantidad, Porcentaje, Entero, Peso, Raciones, PorcentajeFino };
struct ReglaValor {
    TipoValor tipo;
    const char* nombre;  // as a prompt records it ("PrecioCompra")
    QString patron;      // Format's pattern
    int decimales;       // the decimals a value read is kept to (0 for a whole number)
    bool entero;         // read by the whole-number rule (LeerEnteroEstricto)
    int largo;           // the characters a box or prompt of the kind takes, group separators aside
};
// The table, one row per kind, in the order of TipoValor.
const QList<ReglaValor>& reglasValor();
const ReglaValor& reglaValor(TipoValor tipo);
inline QString patronDe(TipoValor tipo) { return reglaValor(tipo).patron; }
// The row of the kind a prompt records by name ("PrecioCompra"); null for a name of no kind.
const ReglaValor* reglaValor(const QString& nombre);
// The value as its kind shows it, without a currency symbol ("0,004", "12,50", "1.234");
// `mostrado`, when given, receives the number the text shows.
QString textoValor(TipoValor tipo, double valor, double* mostrado = nullptr);
// The number a value of the kind is kept as: rounded to the kind's decimals, halves away from
// zero (a whole number: half to even, as every conversion to a whole number).
double valorTipo(TipoValor tipo, double valor);
// What a box of the kind reads in `texto`: Null when it holds no number (empty, blanks or a lone
// separator); nothing when it is no number the box takes (numeroNoValido; `aviso` says why);
// otherwise the number kept to the kind's decimals (valorTipo), a whole number as a qint64.
std::optional<QVariant> leerValor(TipoValor tipo, const QString& texto, QString* aviso = nullptr);
// The value a save writes for a number field of kind `tipo` that shows `texto`. While the field
// still shows the text `mostrado` it was given from the stored value `guardado`, the answer is
// `guardado` itself: a save never reads a number back from its rounded display. Once the text
// differs (the user changed the field) it is the text read (LeerNumero) and kept to the kind's
// decimals; Null when the text holds no number.
QVariant valorAGuardar(const QString& texto, const QString& mostrado, const QVariant& guardado,
                       TipoValor tipo = TipoValor::PrecioCompra);
// A purchase price carried as its text and, when known, the exact value the text stands for:
// that value, or else the text read and kept to four decimals; Null when neither is a number.
inline QVariant valorPrecio(const QString& texto, const QVariant& valor) { return valorAGuardar(texto, texto, valor); }

// What an amount prompt makes of an answer made of one separator alone (the decimal or the group
// separator, blanks around it aside): no number, or 0 where the prompt's window counts it so.
// Each prompt states it once, when it asks (shell::Preguntar_Importe).
enum class SeparadorSolo { NoEsNumero, EsCero };
// What the dialog library's amount prompt answers for the text in its box, under the prompt's
// format `patron`: the empty text for a blank box; else the number the box's reader takes
// (numeroNoValido; a whole number when the pattern has no decimals) shown in the pattern
// (Format: rounded half away from zero; 0 under "#,##" shows empty), or the text as typed
// when the prompt has no pattern. Nothing, with the message in `aviso`, for a text the reader
// refuses (the prompt says it and stays open), and for one longer than `largo` characters (0:
// any length; group separators not counted), which the prompt's box would not have taken
// (kRespuestaNoCabe). An answer made of one separator alone is no number (refused as any other
// text that is none), unless the prompt takes it as 0 (`separador`: SeparadorSolo::EsCero),
// which it then answers as it answers "0". The library answers through this function, and the
// prompt seam passes every answer of an amount prompt through it, a test's scripted answer
// included.
std::optional<QString> respuestaImporte(const QString& texto, const QString& patron, QString* aviso = nullptr,
                                        int largo = 0, SeparadorSolo separador = SeparadorSolo::NoEsNumero);
// True when `texto`, blanks around it aside, is the decimal or the group separator alone.
bool separadorSolo(const QString& texto);
// An amount pattern without decimals ("#,##", "###") asks for a whole number.
bool patronEntero(const QString& patron);

// Whole number, half to even (2.5 → 2, 3.5 → 4).
qint64 CLng(double valor);
// A whole number with the locale's thousands separator between each group of three digits,
// exactly, whatever its size ("9.223.372.036.854.775.807", "-1.234", "999").
QString FormatoEntero(qint64 valor);
// A whole number read strictly (LeerNumeroEstricto without a decimal separator), for a box
// of whole numbers or a count: digits grouped or not ("1.250"), a minus sign only when
// `negativos`. Nothing for "2,5", "30,", "2.5", "-3" (unless `negativos`), "12abc" or a number
// out of range.
std::optional<qint64> LeerEnteroEstricto(const QString& texto, bool negativos = false);
// The plain text of a number, as a quantity is shown and kept in a cell: at most 15 significant
// digits, the locale's decimal separator, no group separators, no trailing zeros
// (0,333333333333333; 1,125; 12; -0,5), and never an exponent: very small or very large numbers
// are written out (0,00001; 0,0000000800000080000008; 1000000000000000).
QString TextoNumero(double valor);

// Reads a number typed or shown in the locale: the decimal separator of the locale, group
// separators ignored, a trailing currency symbol ignored. Empty or unreadable → 0 with ok=false.
double LeerNumero(const QString& texto, bool* ok = nullptr);
// The strict reading of a number that reaches a save: the whole text, blanks around it aside,
// is one number in the locale (an optional minus sign, digits with group separators only
// between groups of three, optionally the decimal separator and its digits). Nothing for
// "12abc", "3 €", "12.5" (a group of one), "," or the empty text.
std::optional<double> LeerNumeroEstricto(const QString& texto);

// What a number box (or a prompt's amount box) does with one typed character, given its text
// (without the selection, which the typing replaces) and the cursor in it: nothing when the key
// is refused; otherwise the separator at `convertir` (when not -1) becomes a group separator,
// then `insertar` is typed at the cursor (after a conversion, at the end).
//  - A number: digits; the first separator, by either key, is the decimal one ("1.5" gives
//    "1,5"); a further separator is refused, except right after a first separator followed by
//    exactly three digits at the end, which was a group separator: "12.345,678" gives
//    "12.345,678" and "1.500.000" gives "1.500.000", never "12,3456" or "1,500000". Then the
//    full stop types further group separators.
//  - A whole number (`enteros`): digits; either separator key types the decimal separator and
//    `soloEnteros` asks the box to say that it takes whole numbers ("2.5" and "2,5" give "2,5",
//    "1.500" gives "1,500": refused where it is taken, never read as 25 or 1 500). A separator is
//    dropped when the text already holds the decimal one ("2.." gives "2,", "12.345.678" gives
//    "12,345678") or when the box is full.
// `maximo` (0: none) is the box's length counted without its group separators.
struct Tecleo {
    int convertir = -1;
    QString insertar;
    bool soloEnteros = false;
};
std::optional<Tecleo> teclaNumerica(const QString& tecla, const QString& texto, int cursor, bool enteros,
                                    int maximo, QChar decimal, QChar miles);

// What a number box (or a prompt's amount box) makes of a pasted or dropped text: the paste,
// blanks and line breaks around it aside, typed key by key at the cursor by the box's own key
// rule `tecla` (teclaNumerica as the box calls it, without a length), so that a paste reads
// exactly as typing the same keys does ("1.5" gives 1,5 and "1.234,5" gives 1.234,5 on both
// paths). `texto` is the box's text without the selection the paste replaces. A key the rule
// refuses (a letter, the minus sign, a blank inside) would be dropped by typing, which would make
// of the paste another number: the paste is refused whole, with `aviso` (kPegadoNoValido). A
// result longer than `maximo` (0: none; group separators not counted) is refused whole too, with
// kNumeroNoCabe: a number cut short would be another number.
struct Pegado {
    QString texto;                 // the box's text after the paste
    int cursor = 0;                // the cursor after it
    std::optional<QString> aviso;  // refused: why; nothing is pasted
    bool soloEnteros = false;      // a separator went into a whole-number box (kSoloEnteros)
};
// The change a box's validator is shown: `nuevo` (the cursor at `cursor`, after what was put) took
// the place of `anterior`. What was put, and the text it went into (`anterior` without what it
// replaced) with the place it went to. `inicio` (when not -1), where the box's selection began or
// its cursor stood before the change, is the latest place the change can begin ("1.234" pasted over
// "1234" is all of "1.234", not ".234" after a "1" kept).
struct Cambio {
    QString puesto;
    QString base;
    int desde = 0;
};
Cambio cambioDe(const QString& anterior, const QString& nuevo, int cursor, int inicio = -1);
using ReglaTecla = std::function<std::optional<Tecleo>(const QString& tecla, const QString& texto, int cursor)>;
Pegado pegarNumero(const QString& pegado, const QString& texto, int cursor, const ReglaTecla& tecla, int maximo,
                   QChar miles);
// What a text box (not a number box) makes of a pasted or dropped text `pegado` put at `desde`
// of `texto` (the box's text without the selection the paste replaces): line breaks around it
// go and those inside become one blank (a one-line box holds one line); another control
// character (one no key types) goes. A box that takes only
// some characters (`admite`, when given: a prompt's list of allowed characters, a name box that
// takes no apostrophe) reads the paste as its keys typed: blanks around it go when the box takes
// no blank, as typing drops them; a character inside that typing would drop would make another
// text of it ("1.234" typed into a box of digits gives 1234, "D'Or" into a name box "DOr"), so
// the paste is refused whole, with caracteresNoAdmitidos. A result longer than `maximo` (0:
// none) that is also longer than the box was (`antes` characters: a longer text the program set
// is only kept from growing) is refused whole, with kTextoNoCabe: a text cut short would be
// another text, and nothing says where it was cut.
Pegado pegarTexto(const QString& pegado, const QString& texto, int desde, int maximo, qsizetype antes,
                  const std::function<bool(QChar)>& admite = {});
// What a date box (kMascaraFecha) makes of a pasted or dropped text put at `cursor` of `texto`
// (the box's text as shown, "__/__/____" when empty, the selection the paste replaces already
// blank): the paste, blanks, tabs and line breaks around it aside, typed key by key as the box
// takes keys (a digit fills the next place, past a slash; a slash moves past the next slash, or
// does nothing right after one). A key typing would drop inside would make another date of it
// ("12.03.2025", "1 3 2025", a digit past the last place): the paste is refused whole, with
// caracteresNoAdmitidos or kTextoNoCabe.
Pegado pegarFecha(const QString& pegado, const QString& texto, int cursor);
// What the box itself does with a text put at `cursor` of `texto` at once (a masked box's own
// insertion, which drops what does not fit its places without a word): the date box's rule tells
// by it a paste from another change.
Pegado insercionFecha(const QString& puesto, const QString& texto, int cursor);
// The rule of a box with a list of allowed characters (empty: every character).
std::function<bool(QChar)> admiteDeLista(const QString& permitidos);
// A message that names a box's length: "como máximo 1 carácter", "como máximo 7 caracteres".
// arg(n) gives the message for a length of n.
class MensajeLargo {
public:
    constexpr MensajeLargo(const char* antes, const char* despues) : antes_(antes), despues_(despues) {}
    QString arg(int maximo) const;

private:
    const char* antes_;
    const char* despues_;
};
inline constexpr MensajeLargo kTextoNoCabe{"El texto pegado no cabe en este campo, que admite", "; no se ha pegado nada."};
inline const QString kPegadoNoValido = "'%1' no es un número que admita este campo; no se ha pegado nada.";
inline constexpr MensajeLargo kNumeroNoCabe{"El número pegado no cabe en este campo, que admite", "; no se ha pegado nada."};
// An amount prompt's answer longer than the prompt's box takes (a default the program gave is
// always taken as it stands).
inline constexpr MensajeLargo kRespuestaNoCabe{"El número no cabe en este campo, que admite", "."};
inline const QString kTituloPegar = "Pegar";

// What a whole-number box says of a separator typed into it, and of a number it cannot take.
inline const QString kSoloEnteros = "Este campo sólo admite números enteros.";
// What is wrong with `texto` as the number of a number box (a whole-number box when `enteros`):
// empty text and a lone separator pass (each caller says what they stand for); otherwise the
// strict reading (LeerNumeroEstricto), never below zero, and at most 15 significant digits (a
// double keeps no more: 20 digits would be stored as another number). Nothing when the box takes
// it; else the message that says why ("'12abc' no es un número válido.").
std::optional<QString> numeroNoValido(const QString& texto, bool enteros);

QString FormatoFecha(const QDate& fecha);                 // dd/MM/yyyy
QDate LeerFecha(const QString& texto);                    // strict dd/MM/yyyy; invalid QDate when wrong
// The answer of a date prompt: `texto` when it is a valid date written in full as dd/MM/yyyy,
// nothing (and the prompt says kFechaIncorrecta) otherwise.
std::optional<QString> respuestaFecha(const QString& texto);
inline const QString kFechaIncorrecta = QStringLiteral("Fecha incorrecta.");
// The input mask of every date box and date prompt: "dd/mm/yyyy", a digit at each place, shown
// "__/__/____" while empty.
inline const QString kMascaraFecha = QStringLiteral("99/99/9999;_");
inline const QString kFechaVaciaMascara = QStringLiteral("__/__/____");
// A date box, masked or not, tells empty from wrong one way: it is empty when its text holds
// nothing but blanks, the mask's placeholders and slashes ("", "__/__/____", and "//" as a
// masked box reads when empty); anything else is a date (LeerFecha) or wrong.
bool fechaVacia(const QString& texto);
enum class EstadoFecha { Vacia, Valida, Incorrecta };
EstadoFecha estadoFecha(const QString& texto);
QString FechaBD(const QDate& fecha);                      // yyyy-MM-dd
QDate FechaDesdeBD(const QVariant& valor);
// The locale's long date with its first letter in upper case ("Lunes, 14 de diciembre de 2026").
QString FechaLarga(const QDate& fecha);

}  // namespace plataforma
