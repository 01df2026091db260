#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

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
    kSinApostrofo = 2,  // the apostrophe key is dropped
    kNumerico = 4,      // only digits, one decimal separator (either separator key types it) and Backspace
    kSoloDigitos = 8,   // only the digits 0 to 9 and Backspace (Enter moves on and types nothing)
    kMayusculas = 16,   // every typed character is written in capitals (ñ gives Ñ)
};
// A line box with kNumerico or kSoloDigitos also shows its whole figure (cifraEntera).
void configurarTeclas(QWidget* campo, int opciones);

// Typing stops at `maximo` characters in a line, multi-line or editable combo box, and what a
// paste, a drop or an input method brings beyond them is cut; text set by the program is never
// cut. Deleting, moving and Enter keep working at the limit.
void limitarLongitud(QWidget* campo, int maximo);
// The same at the size of a text column of the program's schema (TEXT(n)); a column without a
// size leaves the box as it is.
void limitarAColumna(QWidget* campo, const QString& tabla, const QString& columna);
// The length a box stops at (limitarLongitud or its own maximum length); 0 when it has none.
int longitudLimitada(const QWidget* campo);

// What a numeric field does with one typed character, given its current text: the character
// to insert, or an empty string when it is dropped.
// The width a one-line box needs to show `texto` whole (its frame and margins included), such as
// the largest amount a money box takes, formatted.
int anchoParaTexto(const QLineEdit* caja, const QString& texto);

QString teclaNumerica(const QString& tecla, const QString& textoActual);

// A box that shows a figure (a cost, a total, a percentage) always shows it whole: it is at
// least wide enough for `referencia` (such as mayorImporte()) at its own font, and a wider
// figure is written in a smaller font, down to three fifths of it, until it fits.
void cifraEntera(QLineEdit* caja, const QString& referencia = QString());
// The reference of the boxes that show computed amounts: 9.999.999.999,99 in the locale's form.
QString mayorImporte();

// The text of a data field (line, multi-line box, list or combo box); empty for other widgets.
QString textoCampo(const QWidget* campo);
// Writes `texto` into a data field: a line or multi-line box takes it as it is (a multi-line box
// only when it differs); a combo box selects the entry of exactly that text, or, when it is
// editable and has no such entry, shows the text typed. False for a list without that entry
// (the caller decides what such a list shows) and for other widgets.
bool escribirCampo(QWidget* campo, const QString& texto);

// "Los siguientes campos son obligatorios:" and one line per field.
QString mensajeObligatorios(const QString& cabecera, const QStringList& etiquetas, const QString& separacion = "\n\n");

}  // namespace shell
