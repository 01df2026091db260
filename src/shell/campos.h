#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "platform/formato.h"

class QWidget;

// Conventions shared by the data fields of every window: the focus colours, Enter moving to
// the next field, names without apostrophes and numeric fields.
class QLineEdit;

namespace shell {

// A data field without the focus: white, navy text.
inline const QColor kFondoCampo(0xFF, 0xFF, 0xFF);
inline const QColor kTextoCampo(0x00, 0x00, 0x80);
// The field with the focus: light grey; its text in the desktop colour of the platform.
inline const QColor kFondoFoco(0xE0, 0xE0, 0xE0);
inline const QColor kTextoFoco(0x00, 0x00, 0x00);

// Colours of one field.
void pintarCampo(QWidget* campo, const QColor& fondo, const QColor& texto);
// Paints every field with the plain colours, then `foco` (one of them or any other control)
// with the focus colours.
void Formatear_control(const QList<QWidget*>& campos, QWidget* foco);

// The data fields of one window: when one of them takes the focus, every field is painted
// with the plain colours and that one with the focus colours (`Formatear_control`).
class GrupoCampos : public QObject {
public:
    explicit GrupoCampos(QObject* padre) : QObject(padre) {}
    void anadir(QWidget* campo);
    QList<QWidget*> campos() const;
    void formatear(QWidget* foco) const { Formatear_control(campos(), foco); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<QPointer<QWidget>> campos_;
};

// Key handling of a field (options may be combined).
enum OpcionTeclas : int {
    kTeclasNormales = 0,
    kEnterTabula = 1,   // Enter moves the focus to the next control
    kSinApostrofo = 2,  // the apostrophe key is dropped; a paste holding one is refused whole, and told
    // A number: digits, the decimal separator once (either separator key types it) and Backspace;
    // Enter moves on and types nothing. See teclaNumerica.
    kNumerico = 4,
    // A whole number: digits and Backspace; either separator key types the decimal separator and
    // the box says that it takes whole numbers (the number is refused where it is taken, never
    // read with a group separator); a second separator is dropped. Enter moves on.
    kSoloDigitos = 8,
    kMayusculas = 16,   // every typed or pasted character is written in capitals (ñ gives Ñ)
    // With kSoloDigitos: a separator key is dropped like any other key that is no digit. With
    // kNumerico: no group separator is typed (digits and one decimal separator only).
    kSinSeparadores = 32,
    // With kSoloDigitos or kNumerico: the box may show a number below zero that the program wrote
    // (a stock after its exits), which a save takes; the minus sign is still no key it takes.
    kBajoCero = 64,
    // A number box whose figure the save does not write (a what-if price, the portions to make):
    // a save leaves it as it is (mostrarValorGuardado).
    kSinGuardar = 128,
    // A number box where a separator alone stands for 0 (the covers boxes, whose save writes what
    // their text reads as a whole number): what a save writes from it (valorCaja), and what the box
    // shows after the save, is 0.
    kSeparadorSoloEsCero = 256,
};
// A line box with kNumerico or kSoloDigitos also shows its whole figure (cifraEntera).
void configurarTeclas(QWidget* campo, int opciones);

// Typing stops at `maximo` characters in a line, multi-line or editable combo box; text set by
// the program is never cut. Deleting, moving and Enter keep working at the limit. In a line box
// or an editable combo, a paste, a drop or an input method that brings more than fits is refused
// whole: the box keeps what it held and, once the change is over, kNumeroNoCabe (a number box:
// configurarTeclas with kNumerico or kSoloDigitos) or kTextoNoCabe is shown (title kTituloPegar).
// A multi-line box loses what such a change brings beyond the length. This is a box's length: no
// window gives a box Qt's own (setMaxLength), which would cut a paste before the box sees it. One
// given all the same cuts nothing: what it would cut is refused whole, with the message, and a line
// box given it before configurarTeclas is put on this rule at that length. A date box's length is
// its mask's (cajaFecha): this leaves it alone.
void limitarLongitud(QWidget* campo, int maximo);
using plataforma::kNumeroNoCabe;
using plataforma::kTextoNoCabe;
using plataforma::kTituloPegar;
// The same at the size of a text column of the program's schema (TEXT(n)); a column without a
// size leaves the box as it is.
void limitarAColumna(QWidget* campo, const QString& tabla, const QString& columna);
// The length a box stops at (limitarLongitud or its own maximum length); 0 when it has none.
int longitudLimitada(const QWidget* campo);

// The width a one-line box needs to show `texto` whole (its frame and margins included), such as
// the largest amount a money box takes, formatted.
int anchoParaTexto(const QLineEdit* caja, const QString& texto);

// What a number box does with one typed character, given its text (without the selection,
// which the typing replaces) and the cursor in it: nothing when the key is refused; otherwise
// the separator at `convertir` (when not -1) becomes a group separator, then `insertar` is typed
// at the cursor (after a conversion, at the end).
//  - kNumerico: digits; the first separator, by either key, is the decimal one ("1.5" gives
//    "1,5"); a further separator is refused, except right after a first separator followed by
//    exactly three digits at the end, which was a group separator: "12.345,678" gives
//    "12.345,678" and "1.500.000" gives "1.500.000", never "12,3456" or "1,500000". Then the
//    full stop types further group separators.
//  - kSoloDigitos: digits; either separator key types the decimal separator and `soloEnteros`
//    asks the box to say that it takes whole numbers ("2.5" gives "2,5", "1.500" gives "1,500":
//    refused where it is taken, never read as 25 or 1 500); a second separator is dropped
//    ("2.." gives "2,"), as is one the box's length has no room for.
// `maximo` (0: none) is the box's length (limitarLongitud), which a number box counts without
// its group separators (longitudContada): a price box of 10 takes "1.500.000,00".
using plataforma::Tecleo;
std::optional<Tecleo> teclaNumerica(const QString& tecla, const QString& texto, int cursor, int opciones,
                                    int maximo = 0);

// The length of `texto` as box `campo` counts it against its limit: every character, but the
// group separators in a number box (kNumerico, kSoloDigitos).
qsizetype longitudContada(const QWidget* campo, const QString& texto);

// What a whole-number box says of a separator typed into it, and of a number it cannot take.
using plataforma::kSoloEnteros;

// The key options a field was given (configurarTeclas).
int opcionesTeclas(const QWidget* campo);
// What is wrong with `texto` as the number of a number box (a whole-number box when `enteros`);
// see plataforma::numeroNoValido.
using plataforma::numeroNoValido;
// The check of a save on one field: a number box (kNumerico, kSoloDigitos) that the user may
// edit (enabled, not read-only) and whose text numeroNoValido refuses gets the message, titled
// `titulo`, and the focus with its text selected; false then. Any other field passes; with
// kBajoCero, so does a number below zero that is otherwise one the box takes.
bool comprobarNumero(QWidget* campo, const QString& titulo);

// A box that shows a figure (a cost, a total, a percentage) always shows it whole: it is at
// least wide enough for `referencia` (such as mayorImporte()) at its own font, and a wider
// figure is written in a smaller font, down to three fifths of it, until it fits.
void cifraEntera(QLineEdit* caja, const QString& referencia = QString());
// A number box whose length is far beyond any real value (fifty digits of grams or minutes) keeps
// its own font and scrolls past what it shows, as a text box does, instead of shrinking its
// figure; it still shows `cifras` digits (the longest real value) whole, which the window test
// checks instead of its length. Its property "cifrasReales" holds `cifras`.
void cifraDesplazable(QLineEdit* caja, int cifras);
// The reference of the boxes that show computed amounts: 9.999.999.999,99 in the locale's form.
QString mayorImporte();

// The text of a data field (line, multi-line box, list or combo box); empty for other widgets.
QString textoCampo(const QWidget* campo);
// Writes `texto` into a data field: a line or multi-line box takes it as it is (a multi-line box
// only when it differs); a combo box selects the entry of exactly that text, or, when it is
// editable and has no such entry, shows the text typed. False for a list without that entry
// (the caller decides what such a list shows) and for other widgets.
bool escribirCampo(QWidget* campo, const QString& texto);
// Empties a data field: a line or multi-line box (left alone, with no change signal, when already
// empty), a combo box with no entry chosen and no text.
void vaciarCampo(QWidget* campo);

// A number box is made from the kind of the value it holds (plataforma::TipoValor), by this one
// maker, whatever the window: the kind brings its keys (a whole number: digits; any other number:
// digits and the decimal separator once, by either separator key; teclaNumerica), its paste rule
// (a paste is typed key by key, or refused whole with one message; pegarNumero), its length (the
// kind's, or `largo` where the box's own is another; limitarLongitud), its display (textoValor,
// the figure always whole: cifraEntera) and its reader (plataforma::leerValor: a save refuses what
// the reader refuses, comprobarNumero, and keeps what it takes to the kind's decimals). `opciones`
// adds the box's own key options (kEnterTabula, kSinSeparadores, kBajoCero, kSinGuardar); a
// later configurarTeclas keeps the kind's number keys. `campo` is a line box or an editable combo.
//
//     shell::cajaNumerica(precio, plataforma::TipoValor::PrecioVenta);
//     shell::mostrarValor(precio, fila.value("precioventa"));   // showing a record
//     valores << shell::valorCaja(precio);                      // saving it
void cajaNumerica(QWidget* campo, plataforma::TipoValor tipo, int opciones = kTeclasNormales, int largo = 0);
// A box that edits text again after it was a number box (a grid's editor moved from a number column
// to a column of notes): no kind, the key options `opciones`, and `largo` characters (0: any).
void cajaDeTexto(QWidget* campo, int largo, int opciones = kTeclasNormales);
// The kind a number box was made with; nothing for any other field.
std::optional<plataforma::TipoValor> tipoDeCaja(const QWidget* campo);
// A number box shows the stored value `valor` as its kind shows it (a Null value: `vacio`) and
// keeps the value beside its text: what a save writes (valorCaja) is that value while the box
// still shows that text, and the text read by the kind only once the user changed the box (going
// back to the same text later is still a change): a save never reads a number back from a rounded
// display.
void mostrarValor(QWidget* campo, const QVariant& valor, const QString& vacio = QString());
// The value a save writes for a number box (see mostrarValor): kept to its kind's decimals, a
// whole number as such; Null when it holds no number (a separator alone too, but with
// kSeparadorSoloEsCero, which makes it 0).
QVariant valorCaja(const QWidget* campo);
// After a save: a number box shows the value the save wrote from it (valorCaja), as a reload would
// show it, and keeps it. A box made with kSinGuardar (a figure the save does not write) and any
// other field are left as they are.
void mostrarValorGuardado(QWidget* campo);
using plataforma::kLargoPrecioCompra;

// A date box is made by one maker, whatever the window: its mask "dd/mm/yyyy" (kMascaraFecha,
// "__/__/____" while empty), which is its length (limitarLongitud and configurarTeclas leave it
// alone); its paste and drop rule (plataforma::reglaPegadoFecha: a paste is typed key by key, or
// refused whole with one message, titled kTituloPegar; a drop is a paste over the whole date); and
// its reader, which reads what the box shows: a date only when every place holds its digit and they
// make a date ("1_/3_/2025" is a date half typed, never the 1st of March). The window adds its own
// key options (configurarTeclas, registrarCampo) before or after.
//
//     shell::cajaFecha(fecha_);
//     shell::mostrarFecha(fecha_, plataforma::FechaDesdeBD(fila.value("Fecha")));   // showing a record
//     const QDate d = shell::fechaCaja(fecha_);                                      // saving it
void cajaFecha(QLineEdit* caja);
// Whether `campo` was made by cajaFecha.
bool esCajaFecha(const QWidget* campo);
// What a date box shows, the mask's blanks included ("12/03/2025", "1_/3_/2025", "__/__/____"):
// the text its reader reads.
QString textoFecha(const QWidget* caja);
// Empty, a date, or wrong (plataforma::estadoFecha of textoFecha).
plataforma::EstadoFecha estadoFechaCaja(const QWidget* caja);
// The date the box shows; an invalid date when it is empty or wrong.
QDate fechaCaja(const QWidget* caja);
// Shows `fecha` as "dd/mm/yyyy"; an invalid date leaves the box empty ("__/__/____").
void mostrarFecha(QWidget* caja, const QDate& fecha);

// "Los siguientes campos son obligatorios:" and one line per field.
QString mensajeObligatorios(const QString& cabecera, const QStringList& etiquetas, const QString& separacion = "\n\n");

}  // namespace shell
