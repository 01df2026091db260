#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace plataforma {
class ConexionBD;
}

// A print job: everything one print hands to the report engine. It is a plain value, built
// afresh for every print, so nothing of one print ever reaches the next.
//
//     informes::TrabajoImpresion t("Bodega.rpt", "INFORME DE BODEGAS");
//     t.valor("nombre_centro", centro).valor("nombre_rte", restaurante);
//     t.seleccion = "{Bodega.IdBodega}=" + QString::number(id);
//     t.subinforme("Vinos").formula(2, moneda);
namespace informes {

// What goes wrong in a print (missing definition, bad selection, unreadable database); the
// text is a Spanish message ready to show.
class ErrorInforme : public std::runtime_error {
public:
    // `causa`: for a database that cannot be read, what the database's own message tells
    // (plataforma::causaDe), so that a command that has told it already does not tell it again in
    // the report's words.
    explicit ErrorInforme(const QString& texto, const QString& causa = QString())
        : std::runtime_error(texto.toStdString()), texto_(texto), causa_(causa) {}
    QString texto() const { return texto_; }
    QString causa() const { return causa_; }

private:
    QString texto_;
    QString causa_;
};

// A named value (a "named formula" of the caller): text, or a bare number.
struct ValorNombrado {
    QString nombre;
    QString valor;
    bool numero = false;
};

// Scratch rows of a job: the figures a window shows (a cost, a total, a percentage), worked out
// by the code that fills that window and laid out by the definition, which does no money
// arithmetic of its own. A definition joins them to its records by a key column
// ("datos": {"unir": {"COSTE_FICHA": "IDFICHA"}}): each record gets the columns of the row whose
// key is the record's value of that column (empty values when there is none).
struct FilasTrabajo {
    QStringList columnas;                // the columns each row gives, the key not among them
    QHash<QString, QVariantList> filas;  // key (as `claveFila` writes it) → values, in `columnas` order

    // A row; a key given twice keeps the last values.
    void poner(const QVariant& clave, QVariantList valores);
};
// The rows for the keys the records hold, worked out when the report reads its records (on the
// report's own connection). It may give rows for more keys than asked.
using CalculoFilas = std::function<FilasTrabajo(plataforma::ConexionBD& bd, const QStringList& claves)>;
// Told by a calculation of scratch rows as it goes, at each key it has worked out (`hechas` of
// `total`): the layout's job says how far it has got and reads the events. Outside a layout,
// nothing.
void avanceCalculo(int hechas, int total);
// A key value as the rows and the records compare it: a whole number as its digits, anything
// else as its text.
QString claveFila(const QVariant& v);

// Values handed to one subreport of the job.
struct TrabajoSubinforme {
    QString nombre;
    QList<ValorNombrado> valores;
    QMap<int, QString> formulas;  // formula fields by number

    TrabajoSubinforme& valor(const QString& nombre, const QString& valor);
    TrabajoSubinforme& formula(int numero, const QString& valor);
};

struct TrabajoImpresion {
    QString informe;    // "Bodega.rpt", "Dsr_Menu": the definition of the same base name is used
    QString titulo;     // caption of the preview window and title of the document
    QString seleccion;  // record selection formula ({TABLA.CAMPO} = n And ...), or empty
    QList<ValorNombrado> valores;        // named values, in the order given
    QMap<int, QString> formulas;         // formula fields by number
    QList<TrabajoSubinforme> subinformes;
    QString orden;      // sort field: "+{Tabla.Campo}" ascending, "-{Tabla.Campo}" descending
    QString baseDatos;  // the database file the report reads
    QString moneda;     // currency symbol of money formats (a layout hook may replace it)
    QMap<QString, CalculoFilas> tablas;  // scratch rows by name (see FilasTrabajo)

    TrabajoImpresion() = default;
    explicit TrabajoImpresion(const QString& informe, const QString& titulo = QString());

    // A text value. A name given twice keeps the last value.
    TrabajoImpresion& valor(const QString& nombre, const QString& valor);
    // A number value (bound to the report's SQL as a number).
    TrabajoImpresion& valorNumero(const QString& nombre, double valor);
    // A named formula as the callers write it: "nombre='texto'" or "nombre=5". The text goes
    // from the first apostrophe after '=' to the last one, apostrophes inside kept as they
    // are. Throws ErrorInforme when there is no '='.
    TrabajoImpresion& formulaNombrada(const QString& texto);
    TrabajoImpresion& formula(int numero, const QString& valor);
    // Scratch rows under a name (compared without regard to case; a name given twice keeps the
    // last): given as they are, or worked out for the keys the records hold.
    TrabajoImpresion& filas(const QString& nombre, FilasTrabajo filas);
    TrabajoImpresion& filas(const QString& nombre, CalculoFilas calculo);
    // The scratch rows of that name, or an empty function.
    CalculoFilas buscarFilas(const QString& nombre) const;
    // The subreport of that name (compared without regard to case), added when missing.
    TrabajoSubinforme& subinforme(const QString& nombre);

    const ValorNombrado* buscarValor(const QString& nombre) const;
    const TrabajoSubinforme* buscarSubinforme(const QString& nombre) const;
};

// Splits "nombre='valor'" / "nombre=5" into a named value (see formulaNombrada).
ValorNombrado leerFormulaNombrada(const QString& texto);

}  // namespace informes
