#pragma once
#include "platform/dialogo.h"

#include <QList>
#include <functional>

// A scripted answerer for the prompt seam: answers prompts in the order they were scripted,
// records every request, and fails the running test on a prompt nobody expected.
//
//     Guion g;                                      // installs itself; uninstalls when destroyed
//     g.responder("mensaje", Boton::Si);            // next message box answers Yes
//     g.responderTexto("Preguntar_Password", "x");  // next password prompt answers "x"
//     ... code under test ...
//     QCOMPARE(g.pedidas().size(), 2);
//
// An answer to a prompt of the dialog library reaches the program as the library's window would
// give it (the prompt seam reads it as the window does): the seam shows an amount in the prompt's format, so
// "0,004" scripted to a "#,##0.00" prompt comes back "0,00". An answer the window would refuse
// ("2,5" to a whole number, letters to an amount, more characters than the box takes, a
// character a text prompt does not allow, an invalid date) raises the window's own message, and
// the question is asked again, as the window stays open:
//     g.responderTexto("Preguntar_Importe", "2,5")   // refused: "'2,5' no es un número entero. ..."
//      .responder("mensaje", Boton::Aceptar)
//      .responderTexto("Preguntar_Importe", "2");
// A script that does not expect the message fails the test with its text. An amount prompt that
// does not name the kind of its value (plataforma::TipoValor, with its format and length) fails
// the test too. An answer to the program's input box ("InputBox") is read as the box reads a paste
// at its length: tabs and line breaks as blanks, a text longer than the box refused with its
// "Pegar" message and asked again.
class Guion : public plataforma::Interlocutor {
public:
    Guion();
    ~Guion() override;

    Guion& responder(const QString& tipo, plataforma::Boton boton);
    Guion& responderTexto(const QString& tipo, const QString& texto);
    Guion& cancelar(const QString& tipo);
    Guion& responderCon(const QString& tipo, std::function<plataforma::Respuesta(const plataforma::Peticion&)> f);
    // Every message box is answered with its default (or Aceptar) without being scripted.
    void aceptarMensajesSinGuion(bool si) { mensajesLibres_ = si; }
    // From now on, in every script of the test program: a message box whose main text holds a
    // library's own English text ("database is locked", "Not a zip archive", ...) fails the
    // test; that text belongs in the message's details (Peticion::detalle).
    static void exigirTextoEnEspanol(bool si);

    plataforma::Respuesta atender(const plataforma::Peticion& p) override;

    const QList<plataforma::Peticion>& pedidas() const { return pedidas_; }
    QList<plataforma::Peticion> mensajes() const;  // only the message boxes
    int pendientes() const { return int(guion_.size()); }
    bool inesperada() const { return inesperada_; }

private:
    struct Paso {
        QString tipo;
        std::function<plataforma::Respuesta(const plataforma::Peticion&)> respuesta;
    };
    QList<Paso> guion_;
    QList<plataforma::Peticion> pedidas_;
    plataforma::Interlocutor* anterior_ = nullptr;
    bool mensajesLibres_ = false;
    bool inesperada_ = false;
};
