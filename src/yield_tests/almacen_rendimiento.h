#pragma once
#include "costeo_rendimiento.h"

#include <QDate>
#include <QSqlRecord>
#include <QStringList>
#include <optional>

#include "registro/estado_guardado.h"

namespace plataforma {
class ConexionBD;
}

// Storage of yield tests: the tests (Test_rendimiento), their applications
// (Test_rendimiento_aplicacion) and the product look-ups. Unit and price are never stored with
// a test: they come from the product's current row each time a test is shown. Every figure
// saved is read back from the grid's display text. The writers run inside the caller's
// transaction; every function throws plataforma::ErrorBD.
namespace rendimiento {

// A product as the yield test sees it (teas, NUMPRODUCTO 0, are left out of the look-ups).
struct ProductoTest {
    qint64 id = 0;  // 0: not found
    QString nombre;
    QString unidad;
    double precio = 0;
};

ProductoTest productoPorId(plataforma::ConexionBD& bd, qint64 id);
// Whether the product keyed `clave` is a tea or infusion (NUMPRODUCTO 0): the window's list
// offers teas (registro::registrosDe), but a tea cannot be tested.
bool esTeOInfusion(plataforma::ConexionBD& bd, const QVariant& clave);

// Shows the stored test `fila` (a row of Test_rendimiento_productos) on the model, whose
// product (unit and price) has already been chosen: the gross quantity (as its kind shows a
// weight, "1.234,500"), the waste and net rows as stored, then its applications with their
// stored costs. Returns the applications' keys in row order.
QList<qint64> mostrarTest(plataforma::ConexionBD& bd, const QSqlRecord& fila, CosteoTest& m);
// Appends the stored applications of test `id`, in their order; returns their keys in that order.
QList<qint64> mostrarAplicaciones(plataforma::ConexionBD& bd, qint64 id, CosteoTest& m);
// The stored test `fila` as its window shows it once loaded: its product chosen (when it still
// exists, with today's unit and price), then `mostrarTest`. Returns the product found.
ProductoTest mostrarTestGuardado(plataforma::ConexionBD& bd, const QSqlRecord& fila, CosteoTest& m,
                                 QList<qint64>* aplicaciones = nullptr);

// What a save writes besides the grid.
struct CabeceraTest {
    qint64 idProducto = 0;
    QDate fecha;
    QString ruta;
    QString rutaTerminado;
    QString producto{};  // the product's name as shown, for the message when the product is gone
};

struct Guardado {
    qint64 id = 0;
};

// Writes the test on screen: the row with key `id` (a new row when `id` is empty or no longer
// there, deleted by another copy: keyed by ConexionBD::siguienteId) and its applications, rewritten from the grid. A
// product deleted meanwhile stops the save, naming it (registro::claveVigente).
Guardado guardarTest(plataforma::ConexionBD& bd, std::optional<qint64> id, const CabeceraTest& c,
                     const CosteoTest& m);
// Rewrites the applications of test `id` from the grid's application rows.
void guardarAplicaciones(plataforma::ConexionBD& bd, qint64 id, const CosteoTest& m);
// A stored test of the same product (by its key: never another product of the same name),
// unit, gross quantity and date.
bool hayDuplicado(plataforma::ConexionBD& bd, const QVariant& idProducto, const QString& unidad, double bruto,
                  const QDate& fecha);
// Removes a test and its applications.
void borrarTest(plataforma::ConexionBD& bd, qint64 id);
// The rows a test is made of (its row and applications), which a save compares with those
// shown to find a change saved elsewhere.
QList<registro::FilasRegistro> filasRegistroTest();

}  // namespace rendimiento
