#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace plataforma {
class ConexionBD;
class Sentencia;
}

// Copying rows from one database into another column by column, by name: each value goes
// into the target column of the same name (names compared without regard to case, accents
// and Ñ included), always bound. A Null or an empty text arrives as Null; 0 and false arrive
// as themselves. A source column the target table lacks is left out.
namespace bdadmin {

// True when two table or column names are the same without regard to case (all of Unicode:
// "PARAELABORACIÓN" is "Paraelaboración").
bool mismoNombre(const QString& a, const QString& b);
// The name in `nombres` that is `nombre` without regard to case; empty when none.
QString buscarNombre(const QStringList& nombres, const QString& nombre);

// The prepared INSERT of one target table for a given list of source columns, run on the
// engine's statement (plataforma::Sentencia): a copy writes thousands of rows, and binding each
// value through the toolkit's query cost as much as the engine's insert of it.
class InsercionFilas {
public:
    // `columnasOrigen`: the source's column names, in the order the values will be given.
    // Throws plataforma::ErrorBD when the target table does not exist.
    // `reemplazar`: a row whose key the target already holds takes that row's place.
    InsercionFilas(plataforma::ConexionBD& destino, const QString& tabla, const QStringList& columnasOrigen,
                   bool reemplazar = false);
    ~InsercionFilas();
    InsercionFilas(const InsercionFilas&) = delete;
    InsercionFilas& operator=(const InsercionFilas&) = delete;

    // Position of a source column by name (case ignored); -1 when absent.
    int indice(const QString& columna) const;
    // Replaces the value of a target column in every row inserted from now on: when the source
    // lacks the column it is added to the statement. False (and nothing changes) when the
    // target table has no such column: then no value is to be appended for it.
    bool fijarColumna(const QString& columna);

    // Inserts one row: `valores` in the order of the source columns, then the values of the
    // columns fixed by fijarColumna in their order. Throws plataforma::ErrorBD.
    void insertar(const QVariantList& valores);
    const QString& tabla() const { return tabla_; }

private:
    void preparar();
    plataforma::ConexionBD& bd_;
    QString tabla_;
    QStringList origen_;
    QStringList destino_;   // target columns, as stored
    QList<int> usadas_;     // value positions written (source columns the target has, then fixed ones)
    QStringList nombresUsados_;
    QStringList fijas_;
    std::unique_ptr<plataforma::Sentencia> s_;  // prepared at the first row, again after fijarColumna
    bool reemplazar_ = false;
};

// The value as it is written: Null for a Null or an empty text, else unchanged.
QVariant valorCopiado(const QVariant& v);

}  // namespace bdadmin
