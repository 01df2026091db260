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
    if (fila < 0 || fila >= filas.size()) return {};
    const QStringList& f = filas[fila];
    return columna >= 0 && columna < f.size() ? f[columna] : QString();
}

void ResultadoConsulta::disponer(QList<ColumnaResultado> cols) {
    columnas = std::move(cols);
    filas.clear();
}

int ResultadoConsulta::anadirFila() {
    QStringList f;
    for (int i = 0; i < columnas.size(); ++i) f << QString();
    filas << f;
    return int(filas.size()) - 1;
}

void ResultadoConsulta::escribir(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= filas.size() || columna < 0 || columna >= filas[fila].size()) return;
    filas[fila][columna] = texto;
}

void ResultadoConsulta::quitarUltimaFila() {
    if (!filas.isEmpty()) filas.removeLast();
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
    claves.reserve(size_t(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        Clave c{i, false, 0};
        c.numero = leerNumero(filas[i].value(1), c.valor);
        claves.push_back(c);
    }
    std::stable_sort(claves.begin(), claves.end(), [this, ascendente](const Clave& a, const Clave& b) {
        const int c = a.numero && b.numero ? (a.valor < b.valor ? -1 : (a.valor > b.valor ? 1 : 0))
                                           : plataforma::compararTexto(filas[a.fila].value(1), filas[b.fila].value(1));
        return ascendente ? c < 0 : c > 0;
    });
    QList<QStringList> ordenadas;
    ordenadas.reserve(filas.size());
    for (const Clave& c : claves) ordenadas << std::move(filas[c.fila]);
    filas = std::move(ordenadas);
}

}  // namespace consultas
