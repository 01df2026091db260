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

QString FormatoFecha(const QDate& fecha);                 // dd/MM/yyyy
QDate LeerFecha(const QString& texto);                    // strict dd/MM/yyyy; invalid QDate when wrong
QString FechaBD(const QDate& fecha);                      // yyyy-MM-dd
QDate FechaDesdeBD(const QVariant& valor);
// The locale's long date with its first letter in upper case ("Lunes, 14 de diciembre de 2026").
QString FechaLarga(const QDate& fecha);

}  // namespace plataforma
