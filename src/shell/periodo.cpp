/*
 * Asks for a start date and then an end date, returning each both as typed and as a QDate. An end
 * before the start is asked again with the start kept, while a cancelled or invalid date at either
 * prompt gives no period at all.
 */
#include "periodo.h"

#include "dialogos.h"
#include "platform/dialogo.h"
#include "platform/formato.h"

namespace shell {
namespace {


// One date prompt: the date typed, or empty when cancelled or not a valid date.
std::optional<QPair<QString, QDate>> fecha(const QString& titulo, const QString& pregunta,
                                           const QString& defecto = {}) {
    const plataforma::Respuesta r = Preguntar_Fecha(titulo, pregunta, "##/##/####", defecto);
    // A lone "|" counts as a cancel, compared before the text is trimmed.
    if (r.cancelada || r.texto == "|") return std::nullopt;
    const QString texto = r.texto.trimmed();
    const QDate d = plataforma::LeerFecha(texto);
    if (!d.isValid()) return std::nullopt;
    return qMakePair(texto, d);
}

}  // namespace

std::optional<Periodo> Preguntar_periodo(const QString& titulo, bool proponerInicio) {
    const auto inicio =
        fecha(titulo, "Introduzca la fecha inicial del periodo (inclusive):\n\n[" + plataforma::kFechaVaciaMascara + "] - [" + plataforma::kFechaVaciaMascara + "]");
    if (!inicio) return std::nullopt;
    for (;;) {
        const auto fin = fecha(titulo, "Introduzca la fecha final del periodo (inclusive):\n\n[" + inicio->first +
                                           "] - [" + plataforma::kFechaVaciaMascara + "]",
                               proponerInicio ? inicio->first : QString());
        if (!fin) return std::nullopt;
        // Dates are compared, not their texts, and equal ones pass: 5 March to 5 March is a
        // one-day period, while 4 March as its end warns and asks again.
        if (inicio->second <= fin->second) return Periodo{inicio->first, fin->first, inicio->second, fin->second};
        plataforma::MsgBox("La fecha final no puede ser anterior a la inicial", plataforma::Icono::Exclamacion,
                           plataforma::Botones::Aceptar, "Fecha incorrecta");
    }
}

}  // namespace shell
