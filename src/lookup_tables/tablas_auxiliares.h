#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace plataforma {
class ConexionBD;
class ErrorBD;
}

// The eight lookup tables (units, product families, supplier families, the classifications of
// sheets, base recipes and banquet sheets, grape varieties and wine movement types) and what
// the lookup-table editor does with their rows: read them with the type of each column, number
// the classifications and families, refuse empty and repeated names, refuse deleting a row
// that other data still uses, and carry a renamed unit or supplier family into the products
// and suppliers that name it. Each change runs in one write transaction, its checks included.
namespace tablas {

// One visible or hidden column of the editor's grid, as laid out for a table key.
struct ColumnaRejilla {
    QString titulo;      // heading
    int anchoTwips = 0;  // 0: hidden (the key column)
    bool centrada = false;
    QString campoVacia;     // field name when the table is empty
    QString etiquetaVacia;  // type label when the table is empty
};

// Where a row of the table may be used, for the delete check.
enum class Referencia { Ninguna, Numero, Nombre };

struct DefinicionTabla {
    QString clave;   // table key given by the opener ("Familia")
    QString tabla;   // table name ("FAMILIA")
    QString sql;     // record source the openers give
    QString titulo;  // caption the openers give
    QList<ColumnaRejilla> columnas;
    QString ayuda;          // the double-click hint
    QString prefijoCuenta;  // "Nº de familias: "
    // Names: refused empty or repeated (six tables) and stored as plataforma::nombreGuardado makes
    // them; upper-cased too on modify (classifications and families).
    bool compruebaNombre = false;
    bool nombreEnMayusculas = false;
    QString vacio{}, tituloVacio{};                        // the empty-name message
    QString repetidoAlta1{}, repetidoAlta2{}, tituloAlta{};  // repeated name when adding
    QString repetidoMod1{}, repetidoMod2{}, repetidoMod3{}, tituloMod{};  // repeated name when modifying
    // Delete check.
    Referencia referencia = Referencia::Ninguna;
    QString tablaReferencia{}, campoReferencia{}, mensajeReferencia{};
    QString condicionReferencia{};  // extra SQL condition of a number check (program text)
    int bloque = 0;               // width of a classification's or family's block of numbers
    // Numbering of new rows: 0 none; otherwise the step added to the last number.
    int paso = 0;
};

// The eight lookup tables the editor edits.
const QList<DefinicionTabla>& definiciones();
// The definition of a table key (compared exactly, with case); null for an unknown key.
const DefinicionTabla* definicion(const QString& clave);

// The type label of a declared column type: "TEXT(40)" → "Texto" + 11 blanks + "040",
// "TEXT" → "Memo", "REAL" → "Doble", "INTEGER" → "Autonumérico", others as the labels go.
QString etiquetaTipo(const QString& tipoDeclarado);
// The type a label names (its first 12 characters, trimmed) and the size of a text (its last
// three characters).
QString tipoDeEtiqueta(const QString& etiqueta);
int tamanoDeEtiqueta(const QString& etiqueta);

// A name as the checks compare it (plataforma::claveNombre); also the name stored by the tables
// that keep their names in capitals.
QString normalizar(const QString& nombre);
// One of the seven families that can be neither deleted nor renamed (the name upper-cased,
// blanks kept).
bool familiaEspecial(const QString& nombre);

// The grid's content: the columns' field names and type labels (rows 1 and 2 of the grid), the
// rows as texts, and the key criterion prefix ("[NUMFAMILIA]=").
struct CampoRejilla {
    QString nombre;
    QString etiqueta;
};
struct Contenido {
    QList<CampoRejilla> campos;
    QList<QStringList> filas;
    QString prefijoBusqueda;
};
// Reads the record source `sql` (the opener's text) of the table. Throws ErrorBD.
Contenido leer(plataforma::ConexionBD& bd, const DefinicionTabla& d, const QString& sql);

// The number a new row gets: classifications the greater of the last CLASIFICACION and
// CLASIFICACION_RB number plus 1000; banquet classifications the last plus 100; families the
// last, as a whole number, plus 1000. Null for the other tables.
QVariant siguienteNumero(plataforma::ConexionBD& bd, const DefinicionTabla& d);

// An answer to a question, turned into the value its column stores ("" → Null).
QVariant valorDeRespuesta(const QString& etiqueta, const QString& texto);

enum class Resultado { Hecho, NombreVacio, NombreRepetido, NoEncontrado, Especial, Referenciado };

// Adds a row: `valores` holds the value of each grid column (the hidden key column is
// ignored). The name check and the number are done inside the write transaction.
Resultado anadir(plataforma::ConexionBD& bd, const DefinicionTabla& d, const QList<CampoRejilla>& campos,
                 const QList<QVariant>& valores, QVariant* numero = nullptr);

// Writes the visible columns of the row with key `clave`, and carries a unit's or a supplier
// family's name from `antiguo` to the new one (trimmed and upper-cased) into the products or
// suppliers that name it. With `almacenada` the stored row comes back on a refusal.
Resultado modificar(plataforma::ConexionBD& bd, const DefinicionTabla& d, const QList<CampoRejilla>& campos,
                    const QVariant& clave, const QList<QVariant>& valores, const QString& antiguo,
                    QStringList* almacenada = nullptr);

// Deletes the row with key `clave` whose name is `nombre`: refused for a special family and for
// a row that other data uses; NoEncontrado when no row has that key any more.
Resultado eliminar(plataforma::ConexionBD& bd, const DefinicionTabla& d, const QVariant& clave,
                   const QString& nombre);

// True when other data uses the row (key `clave`, name `nombre`).
bool referenciado(plataforma::ConexionBD& bd, const DefinicionTabla& d, const QVariant& clave,
                  const QString& nombre);

// Carries a unit's new name into the products (`Modificar_unidad`) or a supplier family's into
// the suppliers (`Modificar_familia`): every row whose name, trimmed and without regard to
// case, is `antiguo` gets `nuevo`. Returns the rows changed; nothing for an empty old name.
int Modificar_unidad(plataforma::ConexionBD& bd, const QString& antiguo, const QString& nuevo);
int Modificar_familia(plataforma::ConexionBD& bd, const QString& antiguo, const QString& nuevo);

// The product numbers of the family numbered `numFamilia` (picked by its key): that number and
// that plus 999. Nothing when no family has that number (deleted meanwhile).
struct Rango {
    qint64 inicio = 0;
    qint64 fin = 0;
};
std::optional<Rango> Buscar_Rango_Productos(plataforma::ConexionBD& bd, qint64 numFamilia);

// The messages of a refused name.
QString mensajeRepetidoAlta(const DefinicionTabla& d, const QString& nombre);
QString mensajeRepetidoModificacion(const DefinicionTabla& d, const QString& nombre);

}  // namespace tablas
