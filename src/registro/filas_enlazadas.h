#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plataforma {
class ConexionBD;
}

// Rows that name another record: a dish names its production sheet, a menu its wines, a product
// its suppliers, a wine its grape varieties (child rows), and a menu its client, a wine its
// winery (a column of the record's own row). A save writes them from what the screen shows, and
// the record a row names may have been deleted since it was shown (from another window, or
// another copy of the program on the same file). Every writer of such rows asks here before it
// writes one: a child row whose record is gone is not written and a column of the record's own
// row is emptied (they would name nothing, or a record that later takes the key), and the save
// names them to the user once it is stored. Every save that writes them collects these names
// (FilasSinRegistro) and shows them; a writer asked with no save collecting is a fault of the
// program (told to plataforma::avisarReglaRota, which fails any test) and writes nothing.
namespace registro {

// A column of child rows, or of a record's own row, that holds the key of another record.
struct Enlace {
    QString tabla;          // the rows' table
    QString columna;        // the column that holds the other record's key
    QString tablaRegistro;  // the table of the record it names
    QString claveRegistro;  // that record's key column
    QString etiqueta;       // what a line of the message calls the record ("Ficha", "Cliente")
    QString de;             // whose lines or data they are, in the message ("del menú", "del vino")
    // Child rows: the rows keep the key on purpose: the record is never deleted while a stored
    // row names it (a product used by a sheet), and a row that names one gone before it was
    // shown stays, shown as missing. registroVigente lets them through.
    bool conservada = false;
    // A record's own row: the record cannot be stored without it (a portion control without
    // carta, a yield test without product, a sheet without classification): when the record it
    // names is gone the save stops, names it and writes nothing, instead of emptying the column.
    bool obligatorio = false;
    // How a column of a record's own row holds the record: its key; its name, the record's
    // column `nombreRegistro` (a product's unit, a supplier's family); or a number of the block
    // of `bloque` numbers that starts at the record's key (a product's number in its family's).
    enum class Forma { Clave, Nombre, Bloque };
    Forma forma = Forma::Clave;
    // The record's name column: what a list of these records shows (registro/lista_registros.h).
    QString nombreRegistro{};
    qint64 bloque = 0;
};

// Every column of child rows in the program that names another record, one entry each.
const QList<Enlace>& enlaces();
// The entry of `tabla`.`columna` (names without regard to case); nullptr when there is none.
const Enlace* enlace(const QString& tabla, const QString& columna);

// Whether the record that a row of `tabla`.`columna` holding `clave` would name is stored. When
// it is not, the row must not be written: the line "   - <etiqueta>: <nombre>" goes to the save
// in course (FilasSinRegistro). Throws plataforma::ErrorBD, also when no save collects (a fault
// of the program, told first); a column without an entry of `enlaces()` is a fault of the
// program too (std::logic_error).
bool registroVigente(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave,
                     const QString& nombre);

// The message that names the lines a save left out.
QString mensajeSinRegistro(const QStringList& lineas, const QString& de = QStringLiteral("del menú"));

// Every column of a record's own row in the program that names another record (a menu's
// client, a wine's winery, a portion control's carta, a yield test's product, a sheet's
// classification by key; a product's unit and a supplier's family by name; a product's family
// by the block its number lies in), one entry per table it names (the sheets and the base
// recipes keep their classifications in two tables). The window keeps the key of the record
// it showed or the user picked, and its save passes that key here: a record is never looked up
// again from the name a list shows.
const QList<Enlace>& punteros();
// The entry of `tabla`.`columna` (names without regard to case) that names records of
// `tablaRegistro` (any, when empty); nullptr when there is none.
const Enlace* puntero(const QString& tabla, const QString& columna, const QString& tablaRegistro = QString());

// What a save writes into `tabla`.`columna` for the record keyed `clave` and shown as `nombre`
// (a record looked up by its name comes with a null key when no record has that name). No record
// named (a null key, no name): Null. The record stored: its key. The record gone: Null, and
// the line "   - <etiqueta>: <nombre>" goes to the save in course (FilasSinRegistro); for an
// obligatory one, plataforma::ErrorBD naming it (mensajeRegistroObligatorio, titled "Guardar
// datos"), so that the save writes nothing. `tablaRegistro` picks the entry when the column names
// records of several tables. Throws plataforma::ErrorBD, also when no save collects (a fault of
// the program, told first); a column without an entry of `punteros()` is a fault of the program
// too (std::logic_error).
// A column held as a number block takes the key it gives (the block's first number) the same way.
QVariant claveVigente(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave,
                      const QString& nombre, const QString& tablaRegistro = QString());
// The same for a column that names the record by its name: what the save writes is the name
// the record keyed `clave` has now (one renamed meanwhile, by this window or another copy, keeps
// its pointer); `nombre` itself where it is that name in other letters or blanks (a spelling
// stored and left alone is written back as it was). A null key names no record of the table (a value typed, or stored by another
// program, that the table does not list): `nombre` is written as shown, Null when empty. The
// record gone: as claveVigente, named by `nombre`.
QVariant nombreVigente(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave,
                       const QString& nombre);

// The message that names the columns of a record's own row a save emptied.
QString mensajeSinRegistroPropio(const QStringList& lineas, const QString& de);
// The message of a save stopped because the record an obligatory column names is gone.
QString mensajeRegistroObligatorio(const QString& linea, const QString& de);

// The text of the error a writer of such rows gives when no save collects what it leaves out.
inline const QString kSinRecogida = "No se ha podido guardar: el guardado no recoge las filas que nombran registros "
                                    "eliminados desde otra ventana o desde otro puesto, y no se ha hecho.";

// The lines left out and the columns emptied by the saves run while it lives (the innermost one
// collects; when it ends, what it holds passes to the one around it).
class FilasSinRegistro {
public:
    FilasSinRegistro();
    ~FilasSinRegistro();
    FilasSinRegistro(const FilasSinRegistro&) = delete;
    FilasSinRegistro& operator=(const FilasSinRegistro&) = delete;

    // The innermost collection in course; nullptr when no save collects.
    static FilasSinRegistro* actual();

    // The child rows left out.
    const QStringList& lineas() const { return lineas_; }
    // The columns of a record's own row emptied.
    const QStringList& datos() const { return datos_; }
    bool vacia() const { return lineas_.isEmpty() && datos_.isEmpty(); }
    // Forgets what was collected (a write that was rolled back, or is written again).
    void vaciar();
    void anotar(const QString& linea, const QString& de);
    void anotarDato(const QString& linea, const QString& de);
    // The rows left out, then the columns emptied; empty when there is neither.
    QString mensaje() const;
    // One warning that names them, titled `titulo`; nothing when there is none.
    void avisar(const QString& titulo) const;

private:
    QStringList lineas_;
    QString de_;
    QStringList datos_;
    QString deDatos_;
    FilasSinRegistro* exterior_ = nullptr;
};

}  // namespace registro
