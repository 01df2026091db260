#pragma once
#include "trabajo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

// Record selection formulas, as the printing windows write them:
//
//     {FICHASPRODUCCION.NUMFICHA}>=1001 And {FICHASPRODUCCION.NUMFICHA}<=1001
//     {FICHASPRODUCCION.IDFICHA}=12 Or {FICHASPRODUCCION.IDFICHA}=40 Or ...
//     ({T.A}>=0 And {T.A}<=10000000) And {T.B}<>-1 And {T.RB} = False
//     {PRODUCTOS.PRODUCTO}='Queso de cabra'
//
// The formula is parsed into a tree (comparisons joined by And / Or / Not, parentheses, numbers,
// quoted text, True / False); the tree gives SQL with `?` for every value, never the values
// themselves; a field equal (or not) to a text compares as names are compared (clave_nombre on
// both sides: blanks at the ends and letter case aside). Keywords are read without regard to
// case. A quote inside quoted text is kept as part of the text unless what follows it ends the
// value (the end, ')', And, Or), so a name such as 'Ca'n Pere' reads as it stands; a doubled
// quote is always one quote of the text.
// Parentheses and Not nest at most kProfundidadMaxima deep.
//
// A value taken from the data never goes into a formula as it stands: select the record by
// its key, or write the text through textoFormula():
//
//     t.seleccion = "{PRODUCTOS.PRODUCTO}=" + informes::textoFormula(nombre);
namespace informes {

// How deep parentheses and Not may nest in one formula.
inline constexpr int kProfundidadMaxima = 32;

// A text as a quoted literal of the formula language: between single quotes, every quote in it
// doubled. The formula then compares with exactly that text, whatever it holds.
QString textoFormula(const QString& texto);

struct NodoSeleccion {
    enum class Tipo { O, Y, No, Comparacion, Constante };
    struct Operando {
        bool esCampo = false;
        QString tabla, campo;  // a field {tabla.campo}
        QVariant valor;        // a literal: qint64, double, QString, or bool
    };
    Tipo tipo = Tipo::Constante;
    QList<NodoSeleccion> hijos;  // O, Y: two or more; No: one
    Operando izq, der;           // Comparacion
    QString operador;            // = <> < > <= >=
    bool constante = true;       // Constante
};

class Seleccion {
public:
    Seleccion() = default;
    // Parses a formula; an empty or blank formula selects every record. Throws ErrorInforme
    // with a Spanish message when the formula cannot be read.
    static Seleccion analizar(const QString& formula);

    bool vacia() const { return !raiz_; }
    const NodoSeleccion* raiz() const { return raiz_.get(); }
    // The tables the formula names (as written, each once, compared without case).
    QStringList tablas() const;
    // Every field the formula names, as {tabla, campo}.
    QList<QPair<QString, QString>> campos() const;

    // SQL condition for a WHERE clause. `resolver` turns a field into SQL (it must quote the
    // names); values are appended to `valores` in the order of the `?` marks.
    using Resolutor = std::function<QString(const QString& tabla, const QString& campo)>;
    QString sql(const Resolutor& resolver, QVariantList& valores) const;

private:
    std::shared_ptr<NodoSeleccion> raiz_;
};

}  // namespace informes
