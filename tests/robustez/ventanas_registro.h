#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/dialogo.h"

class QLineEdit;
class QMetaMethod;
namespace registro {
class Formulario_registro;
}
namespace shell {
class MDI;
}

// Every record window of the program, for the tests that go through them all.
namespace robustez {

using Fabrica = std::function<registro::Formulario_registro*()>;

struct Ventana {
    QString nombre;  // the name the window takes, as the main window's registry knows it
    Fabrica crear;
    // SQL run on the test data before the window opens: the first record can be saved (the
    // yield test of a product that is gone cannot) and the last one deleted (every supplier of
    // the test data has prices).
    QString preparacion;
};

// Every record window the program registers with its main window (the test
// `ventanas_de_prueba_son_las_del_registro` holds the two lists together).
const QList<Ventana>& ventanas();

// Types into the first data box of `w` that takes it, so that the record counts as changed.
// The box, or nullptr when none takes it.
QLineEdit* teclear(registro::Formulario_registro* w);

// Answers whatever opening and closing windows may ask as a user going ahead would (Yes,
// Accept; a text prompt is cancelled), and drops typed work when asked whether to save it.
class Libre : public plataforma::Interlocutor {
public:
    Libre();
    ~Libre() override;
    plataforma::Respuesta atender(const plataforma::Peticion& p) override;

private:
    plataforma::Interlocutor* anterior_ = nullptr;
};

// The record windows the program registers with its main window (shell::MDI::ventanasRegistradas),
// by the names their windows take: each is opened and closed to find out (what that asks is
// answered as Libre does).
QStringList ventanasDeRegistroDelPrograma(shell::MDI* principal);
// Opens the window registered as `nombre` and runs its first load.
registro::Formulario_registro* abrirRegistro(shell::MDI* principal, const QString& nombre);

// The steps of the record base that replace the record on screen, by signature: every method the
// base itself makes invokable (not its signals; one entry per method, not per default argument).
QList<QByteArray> pasosDelRegistro();
// Takes step `m` in `w`, each argument made from its type and name. Towards the stored record
// `destino`: the key, the detail with editing, the query's values, a condition on the key; empty
// texts leave the window's query and messages as they are. With `ausente`, towards a record that
// is not there: `destino` is a key no record has, and the query (`sql`) and the condition
// (`condicion`) given select nothing. False when the step could not be invoked.
bool tomarPaso(registro::Formulario_registro* w, const QMetaMethod& m, const QVariant& destino, bool ausente = false);
// The entries of the window's drop-down search button ("Buscar"), by key.
QStringList entradasDeBusqueda(const registro::Formulario_registro* w);

// Closes every child window of `principal` and every other visible top-level window; whoever
// calls it answers the questions a close may ask.
void cerrarVentanasAbiertas(shell::MDI* principal);

// The longest text of every sized text column (TEXT(n)) of the database at `ruta`, by
// "TABLA.columna", for the columns that hold any text.
QHash<QString, int> textosMasLargos(const QString& ruta);
// The columns whose longest text went past their size since `antes` (textosMasLargos): "TABLA.columna
// (largo > tamaño)". A text already that long before (a password hash) does not count.
QStringList textosDemasiadoLargos(const QHash<QString, int>& antes, const QHash<QString, int>& despues);

}  // namespace robustez
