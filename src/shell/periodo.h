#pragma once
#include <QDate>
#include <QString>
#include <optional>

// The period of a printout: a start and an end date asked one after the other, both
// inclusive. The end is asked again, without asking the start again, while it lies before the
// start ("La fecha final no puede ser anterior a la inicial", titled "Fecha incorrecta").
// The wine cellar's sales and movement reports and the service-control prints use it.
//
//     if (auto p = shell::Preguntar_periodo("Imprimir informe de vinos más vendidos")) {
//         p->inicio;  // "03/06/2024", as typed
//         p->desde;   // the date it denotes
//     }
namespace shell {

struct Periodo {
    QString inicio;  // as typed, "dd/mm/yyyy"
    QString fin;
    QDate desde;
    QDate hasta;

    // "[03/06/2024] - [10/06/2024]": how titles and the `Periodo` value name it.
    QString texto() const { return "[" + inicio + "] - [" + fin + "]"; }
};

// Asks the period under `titulo`; empty when either date prompt was cancelled.
// `proponerInicio`: the end prompt opens with the start date typed in it.
std::optional<Periodo> Preguntar_periodo(const QString& titulo, bool proponerInicio = false);

}  // namespace shell
