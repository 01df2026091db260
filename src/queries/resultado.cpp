#include "resultado.h"

#include "platform/bd.h"
#include "platform/formato.h"

#include <algorithm>
#include <vector>

namespace consultas {

int anchoPorcentaje(int base, double porcentaje) {
    return int(plataforma::CLng(double(base) * porcentaje / 100.0));
}

namespace {

bool leerNumero(const QString& t, double& v) {
    const QString s = t.trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    v = plataforma::LeerNumero(s, &ok);
    if (!ok) return false;
    // Only texts made of a number (digits, separators, a sign): "12 kg" is text.
    for (QChar c : s)
        if (!c.isDigit() && c != plataforma::separadorDecimal() && c != plataforma::separadorMiles() && c != '-' &&
            c != '+')
            return false;
    return true;
}

}  // namespace

int compararGenerico(const QString& a, const QString& b) {
    double x = 0, y = 0;
    if (leerNumero(a, x) && leerNumero(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
    return plataforma::compararTexto(a, b);
}

QString ResultadoConsulta::celda(int fila, int columna) const {
    if (fila < 0 || fila >= filas_ || columna < 0 || columna >= columnas.size()) return {};
    return celdas_[qsizetype(fila) * columnas.size() + columna];
}

void ResultadoConsulta::disponer(QList<ColumnaResultado> cols) {
    columnas = std::move(cols);
    celdas_.clear();
    filas_ = 0;
}

int ResultadoConsulta::anadirFila() {
    celdas_.resize(celdas_.size() + columnas.size());
    return filas_++;
}

int ResultadoConsulta::anadirFila(QStringList celdas) {
    const qsizetype n = columnas.size();
    celdas.resize(n);
    celdas_.append(std::move(celdas));
    return filas_++;
}

void ResultadoConsulta::escribir(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= filas_ || columna < 0 || columna >= columnas.size()) return;
    celdas_[qsizetype(fila) * columnas.size() + columna] = texto;
}

void ResultadoConsulta::quitarUltimaFila() {
    if (filas_ == 0) return;
    celdas_.resize(celdas_.size() - columnas.size());
    --filas_;
}

void ResultadoConsulta::ordenar(bool ascendente) {
    if (columnas.size() < 2) return;
    // Each cell read as a number once, not at every comparison.
    struct Clave {
        int fila;
        bool numero;
        double valor;
    };
    std::vector<Clave> claves;
    claves.reserve(size_t(filas_));
    for (int i = 0; i < filas_; ++i) {
        Clave c{i, false, 0};
        c.numero = leerNumero(celda(i, 1), c.valor);
        claves.push_back(c);
    }
    std::stable_sort(claves.begin(), claves.end(), [this, ascendente](const Clave& a, const Clave& b) {
        const qsizetype n = columnas.size();
        const int c = a.numero && b.numero ? (a.valor < b.valor ? -1 : (a.valor > b.valor ? 1 : 0))
                                           : plataforma::compararTexto(celdas_[a.fila * n + 1], celdas_[b.fila * n + 1]);
        return ascendente ? c < 0 : c > 0;
    });
    const qsizetype n = columnas.size();
    QStringList ordenadas;
    ordenadas.reserve(celdas_.size());
    for (const Clave& c : claves)
        for (qsizetype k = 0; k < n; ++k) ordenadas.append(std::move(celdas_[c.fila * n + k]));
    celdas_ = std::move(ordenadas);
}

}  // namespace consultas
