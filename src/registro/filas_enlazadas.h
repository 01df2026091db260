#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plataforma {
class ConexionBD;
}

// Child rows that name another record: a dish names its production sheet, a menu its wines, a
// product its suppliers, a wine its grape varieties. A save rewrites such rows from what the
// screen shows, and the record a row names may have been deleted since it was shown (from
// another window, or another copy of the program on the same file). Every writer of such rows
// asks here before it writes one: a row whose record is gone is not written (it would name
// nothing, or a record that later takes the key), and the save names it to the user once it is
// stored. The record window's save and save-as collect these names and show them.
namespace registro {

// A column of child rows that holds the key of another record.
struct Enlace {
    QString tabla;          // the child rows' table
    QString columna;        // the column that holds the other record's key
    QString tablaRegistro;  // the table of the record it names
    QString claveRegistro;  // that record's key column
    QString etiqueta;       // what a line of the message calls the record ("Ficha", "Vino")
    QString de;             // whose lines they are, in the message ("del menú", "de la carta")
    // The rows keep the key on purpose: the record is never deleted while a stored row names
    // it (a product used by a sheet), and a row that names one gone before it was shown stays,
    // shown as missing. registroVigente lets them through.
    bool conservada = false;
};

// Every column of child rows in the program that names another record, one entry each.
const QList<Enlace>& enlaces();
// The entry of `tabla`.`columna` (names without regard to case); nullptr when there is none.
const Enlace* enlace(const QString& tabla, const QString& columna);

// Whether the record that a row of `tabla`.`columna` holding `clave` would name is stored. When
// it is not, the row must not be written: the line "   - <etiqueta>: <nombre>" goes to the save
// in course (FilasSinRegistro). Throws plataforma::ErrorBD; a column without an entry of
// `enlaces()` is a fault of the program (std::logic_error).
bool registroVigente(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave,
                     const QString& nombre);
// The check alone, for a writer that names what it leaves out with a message of its own.
bool registroExiste(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave);

// The message that names the lines a save left out.
QString mensajeSinRegistro(const QStringList& lineas, const QString& de = QStringLiteral("del menú"));

// The lines left out by the saves run while it lives (the innermost one collects; when it ends,
// its lines pass to the one around it).
class FilasSinRegistro {
public:
    FilasSinRegistro();
    ~FilasSinRegistro();
    FilasSinRegistro(const FilasSinRegistro&) = delete;
    FilasSinRegistro& operator=(const FilasSinRegistro&) = delete;

    // The innermost collection in course; nullptr when no save collects.
    static FilasSinRegistro* actual();

    const QStringList& lineas() const { return lineas_; }
    bool vacia() const { return lineas_.isEmpty(); }
    // Forgets what was collected (a write that was rolled back, or is written again).
    void vaciar();
    void anotar(const QString& linea, const QString& de);
    QString mensaje() const { return mensajeSinRegistro(lineas_, de_); }
    // One warning that names the lines, titled `titulo`; nothing when none was left out.
    void avisar(const QString& titulo) const;

private:
    QStringList lineas_;
    QString de_;
    FilasSinRegistro* exterior_ = nullptr;
};

}  // namespace registro
