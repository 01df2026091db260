#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <functional>

// The portion grid of a portion control, as plain data: the carta's dishes grouped by the
// classification under which each stands on the carta, then the group of the day's specials;
// the portions of the first and second service, the carta's running totals and each dish's
// share of its group. The window shows it row for row under its two heading rows; everything
// it computes is here, so that tests read it without a window.
namespace control {

inline const QString kPlatosDelDia = "PLATOS DEL DÍA";

// The grid's columns (the hidden ones keep keys and group names).
enum Columna {
    Col_marca = 0,
    Col_id_menuficha,
    Col_id_ficha,
    Col_ficha,
    Col_clasif,
    Col_raciones_S1,
    Col_porc_S1,
    Col_raciones_S2,
    Col_porc_S2,
    Col_para,
    Col_total,
    Col_porc_total,
    kNumColumnas
};

// One row below the headings: a group heading (the group's name in Col_ficha, no sheet key)
// or a dish. A removed special keeps its row, `quitada`, until its group empties.
struct FilaRacion {
    std::array<QString, kNumColumnas> c;
    bool quitada = false;
    bool cabecera = false;
    const QString& operator[](int col) const { return c[size_t(col)]; }
    QString& operator[](int col) { return c[size_t(col)]; }
    bool especial() const { return c[Col_marca] == "0" || c[Col_marca] == "1"; }
};

// A dish of the carta, in the carta's order.
struct LineaCarta {
    qint64 idMenuficha = 0;
    qint64 idFicha = 0;
    QString nombre;  // " " when the sheet no longer exists
    QString clasif;  // as the carta stores it
};

// A sheet under a group: (sheet key, group name in capitals).
using ClaveFicha = QPair<qint64, QString>;
// Portions of both services per sheet and group.
using RacionesPorFicha = QHash<ClaveFicha, QPair<double, double>>;

// A dish row as it is stored with the control.
struct LineaGuardada {
    qint64 idFicha = 0;
    double s1 = 0, s2 = 0;
    QString para;  // empty: stored as Null
    QString nombre;  // the sheet's name as shown, for the message when it is gone
};

// A row of the print table, as the grid shows it.
struct FilaImpresion {
    qint64 idFicha = 0;
    QString ficha, clasificacion;
    double s1 = 0, porcS1 = 0, s2 = 0, porcS2 = 0, total = 0, porcTotal = 0;
    int ordenPara = 0, ordenFicha = 0;
};

// share(v, s): "0,00 %" when either is 0, else v ÷ s × 100 as "#,##0.00 %".
QString porcentaje(double valor, double suma);
// A share cell read back as a number ("66,67 %" → 66.67).
double leerPorcentaje(const QString& celda);
// A portion cell read as a number; empty counts 0.
double leerRaciones(const QString& celda);
// Stored portions as the grid shows them: one decimal, the plain text of the number.
QString textoRaciones(double valor);
// The portions a prompt answer makes: an empty answer or a lone separator counts 0; in sum
// mode it is added to `actual`.
QString nuevasRaciones(const QString& actual, const QString& respuesta, bool sumar);

class RejillaRaciones {
public:
    const QList<FilaRacion>& filas() const { return filas_; }
    int size() const { return int(filas_.size()); }
    const FilaRacion& fila(int i) const { return filas_[i]; }
    void vaciar() { filas_.clear(); }

    // The carta's dishes: a heading row whenever the classification changes (exact text), then
    // the dish with "0" portions and "0,00 %" shares.
    void cargarComposicion(const QList<LineaCarta>& lineas);
    // The stored portions into the carta's dish rows (0 for a dish without a stored line).
    void ponerRaciones(const RacionesPorFicha& guardadas);
    // Appends the specials of a stored control, after a heading, with their portions.
    struct Especial {
        qint64 idFicha = 0;
        QString nombre;
        double s1 = 0, s2 = 0;
    };
    void anadirEspecialesGuardados(const QList<Especial>& especiales);

    // A special of sheet `idFicha` is already shown in the specials group (sheets told apart by
    // key: two of one name are two sheets).
    bool especialRepetido(qint64 idFicha) const;
    // Adds a special after the last one shown (the group heading first when there is none);
    // its running total is `totalPrevio` + its portions. Returns its row.
    int anadirEspecial(const Especial& e, double totalPrevio);

    // Toggles the tick of a special; false for any other row.
    bool alternarMarca(int fila);
    int numMarcadas() const;
    // Takes the ticked specials out, each after `confirmar`(its name in capitals); when none is
    // left shown, the group leaves the grid. Returns how many were taken out.
    int quitarMarcadas(const std::function<bool(const QString&)>& confirmar);

    // Writes the portions of a dish row (column Col_raciones_S1 or Col_raciones_S2).
    void ponerCelda(int fila, int columna, const QString& texto) { filas_[fila][columna] = texto; }

    // Running totals (the portions stored in the carta's other controls up to the date, plus
    // those on screen) and the three shares of every shown dish row.
    void Calcular_porcentajes(const RacionesPorFicha& anteriores);

    // Sums of the service portions over the shown rows.
    QPair<double, double> totalesServicio() const;
    // The rows the save stores: shown dish rows whose sheet still has a name.
    QList<LineaGuardada> lineasGuardar() const;
    // The rows of the print table, numbered by group and within the group.
    QList<FilaImpresion> filasImpresion() const;

private:
    QList<FilaRacion> filas_;
};

}  // namespace control
