#pragma once
#include "resultado.h"
#include "sheets/tablas_ficha.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// The condition queries over production sheets and base recipes, free of widgets.
//
// A condition is a field of the sheet (from a fixed list), a comparison and a value, asked in
// three steps (`asistenteCondicion`, through the prompt seam). The list keeps per row what the
// user sees (the three captions), the field's column and type, the value as answered and a
// readable fragment for show; the statement is composed from the rows with every value bound
// (`ListaCondiciones::componer`), so no answer ever becomes SQL text:
//
//   ListaCondiciones lista(varianteFichas());
//   if (auto c = asistenteCondicion(lista.variante(), nullptr, ruta)) lista.anadir(*c);
//   const Composicion q = lista.componer(false);        // false: AND, true: OR
//   plataforma::ConexionBD bd(ruta, true);
//   ResultadoConsulta r = rellenarFichas(bd, lista.variante(), visibles, q);
namespace consultas {

// How a field's value is asked.
enum class PreguntaValor { Texto, EnUso, Entero, Importe, Clasificacion, Producto };

// A field of step 1.
struct CampoCondicion {
    QString caption;   // "Temperatura"
    QString columna;   // column of FICHASPRODUCCION as shown in the hidden column ("" for products)
    QString columnaSql;// the column as the schema spells it
    QString tipo;      // "TXT", "MEMO", "NUM", "DECIM"
    QString longitud;  // "150", "0"
    PreguntaValor pregunta = PreguntaValor::Texto;
};

// What tells the two windows apart.
struct VarianteCondiciones {
    QString ventana;         // "Cs_Fichas_de_produccion"
    QString caption;         // " Consulta de Fichas de Producción"
    QString ayuda;           // help folder
    QString campoBase;       // "Nombre de la Ficha"
    QList<CampoCondicion> campos;
    const fichas::JuegoTablasFicha* juego = nullptr;  // classification table and RB
    QString palabra;         // "fichas" / "recetas" (the add wizard's family and product questions)
    QString preguntaClasificacion;
    QString informe;         // "Consultas_Fichas.rpt"
    QString titulo;          // "FICHAS DE PRODUCCIÓN CON LAS SIGUIENTES CONDICIONES"
    QString tituloTodas;     // "TODAS LAS FICHAS DE PRODUCCIÓN"
    QString textoTodas;      // "[ Todas las Fichas de Producción ]"
    QStringList visibles;    // items of `Campos`
    QList<ColumnaResultado> columnas;  // the result grid at full width (column 0 the key)
    // Where each grid column comes from: the index of the statement's column (see
    // `kColumnasFichas`), kOrigenClasificacion or kOrigenCoste.
    QList<int> origen;
    bool conCoste = false;   // the last column is the raw-material cost
    int ultimaImpresa = 0;   // last grid column copied to the print
    int anchoOpcionY = 5055;

    const CampoCondicion* campo(const QString& caption) const;
};

const VarianteCondiciones& varianteFichas();
const VarianteCondiciones& varianteRecetas();

inline const QString kContieneProducto = "Contiene el Producto";
QStringList comparacionesTexto();
QStringList comparacionesNumero();
// The comparisons step 2 offers for a field (empty for the product field: no prompt).
QStringList comparacionesDe(const CampoCondicion& c);

// One condition row.
struct Condicion {
    QString campo;        // column 1: the field's caption
    QString columna;      // column 2
    QString columnaSql;   // the same column as the schema spells it (not shown)
    QString tipo;         // column 3
    QString longitud;     // column 4
    QString comparacion;  // column 5
    QString valor;        // column 6: the value as answered (the name for a classification or product)
    QString fragmento;    // column 7: readable, for show only
    QVariant dato;        // what the statement binds: the text, the number, the classification or product id
    bool marcada = false; // ticked
    bool quitada = false; // removed: hidden, kept in its place, never used again
};

// Builds a row from a field, a comparison, the answered value and (classification and product)
// the id it resolved to. The statement fragment is `fragmentoSql`.
Condicion nuevaCondicion(const CampoCondicion& campo, const QString& comparacion, const QString& valor,
                         qint64 id = 0);
// The statement fragment of a row and the values it binds, in order.
QString fragmentoSql(const Condicion& c, QVariantList& valores);

// The statement of a run, its bound values and the readable conditions.
struct Composicion {
    QString sql;
    QVariantList valores;
    QString condiciones;  // Condiciones_consulta: " ]" when no shown row
    int filas = 0;        // shown condition rows used
};

class ListaCondiciones {
public:
    explicit ListaCondiciones(const VarianteCondiciones& v) : v_(&v) {}
    const VarianteCondiciones& variante() const { return *v_; }

    // The rows, the removed ones included (they keep their place).
    const QList<Condicion>& filas() const { return filas_; }
    int anadir(const Condicion& c);
    // Rewrites row `i` keeping its tick.
    void modificar(int i, const Condicion& c);
    // Ticks or unticks a shown row; false (nothing changes) for a removed or missing one.
    bool alternarMarca(int i);
    // Removes a shown ticked row.
    void quitar(int i);
    int numMarcadas() const;

    // The statement: the base condition, the shown rows joined by AND (`o` false) or OR, the
    // kind of record; every value bound.
    Composicion componer(bool o) const;

private:
    const VarianteCondiciones* v_;
    QList<Condicion> filas_;
};

// The wizard: step 1 (field), 2 (comparison) and 3 (value), through the prompt seam. `actual`
// is the row being modified (nullptr to add one). Nothing when a step was cancelled or
// answered empty. The lookups of step 3 read the database at `ruta`.
std::optional<Condicion> asistenteCondicion(const VarianteCondiciones& v, const Condicion* actual, const QString& ruta);

// The picker statement of the product prompt: products of the family numbered `familia` (its
// block of 1000), or of every family when it is 0; teas (NUMPRODUCTO 0) never.
QString tablaProductos(qint64 familia);

// Runs the statement and fills the result: the grid's columns with the hidden ones (by
// `visibles`, one flag per item of `Campos`) at width 0, the name column widened so that the
// shown ones fill 14320 twips, every cell filled; the cost of each sheet from the costing
// module of the sheets, "#,##0.000". Throws plataforma::ErrorBD.
ResultadoConsulta rellenarFichas(plataforma::ConexionBD& bd, const VarianteCondiciones& v, const QList<bool>& visibles,
                                 const Composicion& q);
// The grid's columns for the ticks of `Campos`.
QList<ColumnaResultado> columnasVisibles(const VarianteCondiciones& v, const QList<bool>& visibles);

// The raw-material cost of a stored sheet for the query grid: the costing module's unrounded
// whole-sheet sum (every para, not divided by the portions).
double costeMateriaPrima(plataforma::ConexionBD& bd, const fichas::JuegoTablasFicha& j, qint64 idFicha);

inline constexpr int kAnchoAjuste = 14320;
inline constexpr int kOrigenClasificacion = -1;
inline constexpr int kOrigenCoste = -2;

}  // namespace consultas
