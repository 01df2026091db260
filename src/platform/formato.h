#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Numbers, money and dates, shown and read the same way in every window.
//  - Display patterns "#,##0.00", "#,##0.000", "#,##0.0000", "#,##", "0.00", "0": the locale's
//    separators, rounding half away from zero applied to the number's 15-significant-digit form.
//  - Conversions to whole numbers round half to even.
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
// Whole number, half to even (2.5 → 2, 3.5 → 4).
qint64 CLng(double valor);
// The plain text of a number, as a quantity is shown and kept in a cell: at most 15 significant
// digits, the locale's decimal separator, no group separators, no trailing zeros
// (0,333333333333333; 1,125; 12; -0,5). Very small or very large numbers take an exponent
// (1E-05, 1E+15).
QString TextoNumero(double valor);

// Reads a number typed or shown in the locale: the decimal separator of the locale, group
// separators ignored, a trailing currency symbol ignored. Empty or unreadable → 0 with ok=false.
double LeerNumero(const QString& texto, bool* ok = nullptr);

// The strict reading of what reaches a save: the whole text, blanks around it aside, is one
// number in the locale: an optional minus sign, the integer digits (group separators only
// between groups of three: "1.500.000"), then optionally the decimal separator and its digits
// ("12.345,678", "5,", ",5"), and optionally an exponent as the program writes small and large
// numbers ("1E-05"). Anything else gives nothing: "12abc", "12.5" (a group of one), "1,2,3",
// "3 €", "," and the empty text. Each caller decides what an empty box means.
std::optional<double> LeerNumeroEstricto(const QString& texto);
// A whole number read as strictly: digits (grouped as above), no decimal separator, a minus
// sign only when `negativos`; nothing for "2,5", "-3" (unless `negativos`), "12abc" or a number
// out of range.
std::optional<qint64> LeerEnteroEstricto(const QString& texto, bool negativos = false);

QString FormatoFecha(const QDate& fecha);                 // dd/MM/yyyy
QDate LeerFecha(const QString& texto);                    // strict dd/MM/yyyy; invalid QDate when wrong
QString FechaBD(const QDate& fecha);                      // yyyy-MM-dd
QDate FechaDesdeBD(const QVariant& valor);
// The locale's long date with its first letter in upper case ("Lunes, 14 de diciembre de 2026").
QString FechaLarga(const QDate& fecha);

}  // namespace plataforma
