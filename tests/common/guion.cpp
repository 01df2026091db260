/*
 * Answers the program's prompts from a queue of scripted steps, so that a test runs with nobody at
 * the screen. The scripting calls append a step holding a prompt type and a function that builds
 * the answer; atender records each request, checks it, then answers from the head of the queue.
 * Steps must therefore be scripted in the order the prompts will come.
 */
#include "guion.h"

#include "platform/errores.h"
#include "platform/formato.h"

#include <QTest>

using namespace plataforma;

namespace {
// Shared by every script in the process and not reset when one is destroyed.
bool g_exigirEspanol = false;
}

void Guion::exigirTextoEnEspanol(bool si) { g_exigirEspanol = si; }

// The answerer replaced is kept and put back by the destructor, so nested scripts must go in
// reverse order of creation.
Guion::Guion() { anterior_ = instalarInterlocutor(this); }
Guion::~Guion() { instalarInterlocutor(anterior_); }

Guion& Guion::responder(const QString& tipo, Boton boton) {
    guion_.append({tipo, [boton](const Peticion&) { return Respuesta::boton_(boton); }});
    return *this;
}

Guion& Guion::responderTexto(const QString& tipo, const QString& texto) {
    guion_.append({tipo, [texto](const Peticion&) { return Respuesta::texto_(texto); }});
    return *this;
}

Guion& Guion::cancelar(const QString& tipo) {
    guion_.append({tipo, [](const Peticion&) { return Respuesta::cancelar(); }});
    return *this;
}

Guion& Guion::responderCon(const QString& tipo, std::function<Respuesta(const Peticion&)> f) {
    guion_.append({tipo, std::move(f)});
    return *this;
}

Respuesta Guion::atender(const Peticion& p) {
    pedidas_.append(p);
    if (p.tipo == "Preguntar_Importe") {
        // An amount prompt names the kind of its value, which gives its format and its length.
        const ReglaValor* regla = reglaValor(p.datos.value("Tipo").toString());
        // The null test comes first because an unknown kind has no rule to read; an absent
        // "Longitud" reads as 0.
        if (!regla || p.datos.value("Formato").toString() != regla->patron ||
            p.datos.value("Longitud").toInt() != regla->largo)
            QTest::qFail(qPrintable(QString("Pregunta de importe sin el tipo de su valor (%1 | %2): Tipo '%3', "
                                            "Formato '%4', Longitud %5")
                                        .arg(p.titulo, p.texto, p.datos.value("Tipo").toString(),
                                             p.datos.value("Formato").toString())
                                        .arg(p.datos.value("Longitud").toInt())),
                         __FILE__, __LINE__);
    }
    if (g_exigirEspanol && p.tipo == "mensaje" && contieneTextoBiblioteca(p.texto))
        QTest::qFail(qPrintable(QString("Mensaje con el texto de una biblioteca a la vista (%1 | %2)").arg(p.titulo, p.texto)),
                     __FILE__, __LINE__);
    // Only the head is compared: with a password step first, a "mensaje" leaves the queue
    // untouched and falls to the cases below.
    if (!guion_.isEmpty() && guion_.first().tipo == p.tipo) {
        // Taken off before it runs, so a prompt raised inside the answer meets the following step.
        Paso paso = guion_.takeFirst();
        return paso.respuesta(p);
    }
    if (mensajesLibres_ && p.tipo == "mensaje") {
        return Respuesta::boton_(p.defecto != Boton::Ninguno ? p.defecto
                                 : p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar ? Boton::Si
                                                                                                    : Boton::Aceptar);
    }
    inesperada_ = true;
    const QString esperado = guion_.isEmpty() ? QString("nada") : guion_.first().tipo;
    QTest::qFail(qPrintable(QString("Petición inesperada '%1' (%2 | %3); se esperaba %4")
                                .arg(p.tipo, p.titulo, p.texto, esperado)),
                 __FILE__, __LINE__);
    // qFail only records the failure and returns, so the caller still needs an answer.
    return Respuesta::cancelar();
}

QList<Peticion> Guion::mensajes() const {
    QList<Peticion> r;
    for (const auto& p : pedidas_)
        if (p.tipo == "mensaje") r.append(p);
    return r;
}
