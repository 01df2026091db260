// The question window of the dialog library: its date box (with any input mask), its amount
// box (pasted text, read as if typed key by key or refused whole with a warning, then read by the
// strict number reader and shown in a caller's format) and its text
// box with allowed characters (a paste with a character it does not allow is refused whole,
// with a warning, and leaves the box as it was). Accepting any of them either stores an answer or shows a
// warning ("Fecha incorrecta." for a date, why the number is refused for an amount); an amount
// answered is one the strict reader reads; nothing crashes.
#include "comun_fuzz.h"
#include "dialogs/formulario_pregunta.h"
#include "dialogs/quorvel.h"
#include "platform/formato.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

namespace quorvel {
void establecerObservador(QuorvelObservador o, void* contexto);
}

namespace {
quorvel::Formulario_pregunta* g_ventana = nullptr;
int g_avisos = 0;
bool g_importe = false;  // an amount is being accepted: its refusals are warnings too
bool g_pegado = false;   // a text is being pasted: a refused paste is told

// The library's own message boxes are answered at once.
void observador(QWidget* w, void*) {
    if (auto* caja = qobject_cast<QMessageBox*>(w)) {
        const bool pegado = g_pegado && caja->windowTitle() == plataforma::kTituloPegar;
        if (!g_importe && !pegado && caja->text() != "Fecha incorrecta.")
            fuzz::fallo("aviso inesperado", caja->text());
        ++g_avisos;
        caja->done(QMessageBox::Ok);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    fuzz::localeEspanol();
    quorvel::establecerObservador(observador, nullptr);
    g_ventana = new quorvel::Formulario_pregunta;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    using E = quorvel::Formulario_pregunta::Entrada;
    static const QString formatos[] = {"#,##0.00", "#,##0.000", "#,##0.0000", "#,##", "0.00", "0", ""};
    fuzz::Lector l(datos, n);
    const uint8_t modo = l.byte();
    const QString ajuste = l.texto();
    const QString texto = l.texto();
    auto* v = g_ventana;
    switch (modo % 3) {
    case 0: {
        v->mostrarEntrada(E::Fecha);
        v->ponerMascara((modo & 8) ? ajuste : QString("##/##/####"));
        v->Caja_de_texto->clear();
        if (modo & 16) v->Caja_de_texto->insert(texto);
        else v->ponerTexto(texto);
        const int antes = g_avisos;
        v->Aceptar();
        if (g_avisos == antes && !plataforma::LeerFecha(v->respuesta()).isValid())
            fuzz::fallo("fecha aceptada que no es una fecha", v->respuesta());
        break;
    }
    case 1:
        v->mostrarEntrada(E::Importe);
        v->ponerFormato((modo & 8) ? ajuste : formatos[(modo >> 4) % 7]);
        v->Caja_de_texto_importe->clear();
        g_importe = true;
        // Put in as a paste: one that typing would partly drop is refused whole, with a
        // warning shown once the queued events run.
        v->Caja_de_texto_importe->insert(texto);
        QCoreApplication::processEvents();
        {
            const QString escrito = v->Caja_de_texto_importe->text();
            const int antes = g_avisos;
            v->Aceptar();
            g_importe = false;
            if (g_avisos == antes && !escrito.trimmed().isEmpty() && !plataforma::LeerNumeroEstricto(escrito))
                fuzz::fallo("importe aceptado que no es un número", escrito);
        }
        break;
    default: {
        v->mostrarEntrada(E::Texto);
        v->ponerCaracteresPermitidos(ajuste);
        v->Caja_de_texto_texto->clear();
        // The refusal's warning is queued: it is shown (and answered) before the next input.
        g_pegado = true;
        const int antes = g_avisos;
        v->Caja_de_texto_texto->insert(texto);
        QCoreApplication::processEvents();
        g_pegado = false;
        if (g_avisos != antes && !v->Caja_de_texto_texto->text().isEmpty())
            fuzz::fallo("pegado rechazado que deja texto", v->Caja_de_texto_texto->text());
        v->Aceptar();
        break;
    }
    }
    (void)v->respuesta();
    return 0;
}
