/*
 * Builds one parameterised INSERT from the columns that source and target share and runs it once
 * per row. The constructor matches the names and keeps two parallel lists, source positions and
 * target names. Fixing a column moves it out of those lists into a separate one and drops the
 * statement, which the next inserted row prepares again. Column text and bound values must follow
 * the same order: matched columns first, fixed ones after.
 */
#include "copia_filas.h"

#include "platform/bd.h"
#include "platform/sentencia.h"

namespace bdadmin {

bool mismoNombre(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0 || a.toCaseFolded() == b.toCaseFolded();
}

QString buscarNombre(const QStringList& nombres, const QString& nombre) {
    for (const QString& n : nombres)
        if (mismoNombre(n, nombre)) return n;
    return {};
}

QVariant valorCopiado(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    // Only text and byte arrays are tested for emptiness, so a number 0 or false passes through
    // unchanged.
    if ((v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) && v.toString().isEmpty())
        return QVariant();
    return v;
}

InsercionFilas::InsercionFilas(plataforma::ConexionBD& destino, const QString& tabla, const QStringList& columnasOrigen,
                               bool reemplazar)
    : bd_(destino), origen_(columnasOrigen), reemplazar_(reemplazar) {
    tabla_ = buscarNombre(destino.tablas(), tabla);
    if (tabla_.isEmpty()) throw plataforma::ErrorBD("La base de datos de destino no tiene la tabla '" + tabla + "'.");
    destino_ = destino.columnas(tabla_);
    for (int i = 0; i < origen_.size(); ++i) {
        const QString d = buscarNombre(destino_, origen_[i]);
        // When two source columns match the same target column, the first one supplies the value.
        if (d.isEmpty() || buscarNombre(nombresUsados_, d).size()) continue;
        usadas_ << i;
        nombresUsados_ << d;
    }
}

InsercionFilas::~InsercionFilas() = default;

int InsercionFilas::indice(const QString& columna) const {
    for (int i = 0; i < origen_.size(); ++i)
        if (mismoNombre(origen_[i], columna)) return i;
    return -1;
}

bool InsercionFilas::fijarColumna(const QString& columna) {
    const QString d = buscarNombre(destino_, columna);
    if (d.isEmpty()) return false;
    // A source column of that name no longer takes its value from the source.
    for (int k = 0; k < nombresUsados_.size(); ++k) {
        if (!mismoNombre(nombresUsados_[k], d)) continue;
        nombresUsados_.removeAt(k);
        // Both lists lose the same index, or later values would be bound to the wrong columns.
        usadas_.removeAt(k);
        break;
    }
    fijas_ << d;
    s_.reset();
    return true;
}

void InsercionFilas::preparar() {
    QStringList cols, marcas;
    for (const QString& n : nombresUsados_) cols << plataforma::nombreSql(n), marcas << "?";
    for (const QString& n : fijas_) cols << plataforma::nombreSql(n), marcas << "?";
    const QString insert = reemplazar_ ? "INSERT OR REPLACE INTO " : "INSERT INTO ";
    // With no column to write, an empty column list would be invalid SQL.
    const QString sql = cols.isEmpty() ? insert + plataforma::nombreSql(tabla_) + " DEFAULT VALUES"
                                       : insert + plataforma::nombreSql(tabla_) + " (" + cols.join(", ") + ") VALUES (" +
                                             marcas.join(", ") + ")";
    s_ = std::make_unique<plataforma::Sentencia>(bd_, sql);
}

void InsercionFilas::insertar(const QVariantList& valores) {
    if (!s_) preparar();
    s_->reiniciar();
    int pos = 0;
    for (int i : usadas_) s_->enlazar(++pos, valorCopiado(valores.value(i)));
    // Fixed values start after all source values, including unmatched ones: with three source
    // columns of which two match, the first fixed value is valores[3] but binds to parameter 3.
    for (int k = 0; k < fijas_.size(); ++k) s_->enlazar(++pos, valorCopiado(valores.value(origen_.size() + k)));
    s_->paso();
}

}  // namespace bdadmin
