#include "dialogo.h"

#include "caja_en_pantalla.h"
#include "formato.h"
#include "programa.h"
#include "ventanas.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QRegularExpression>

namespace plataforma {
namespace {

QMessageBox::StandardButton aQt(Boton b) {
    switch (b) {
    case Boton::Aceptar: return QMessageBox::Ok;
    case Boton::Cancelar: return QMessageBox::Cancel;
    case Boton::Si: return QMessageBox::Yes;
    case Boton::No: return QMessageBox::No;
    case Boton::Reintentar: return QMessageBox::Retry;
    default: return QMessageBox::NoButton;
    }
}

Respuesta mostrarMensaje(const Peticion& p) {
    QMessageBox caja(QApplication::activeWindow());
    caja.setWindowTitle(p.titulo.isEmpty() ? tituloPrograma() : p.titulo);
    caja.setText(p.texto);
    if (!p.detalle.isEmpty()) caja.setDetailedText(p.detalle);
    switch (p.icono) {
    case Icono::Critico: caja.setIcon(QMessageBox::Critical); break;
    case Icono::Pregunta: caja.setIcon(QMessageBox::Question); break;
    case Icono::Exclamacion: caja.setIcon(QMessageBox::Warning); break;
    case Icono::Informacion: caja.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QMessageBox::StandardButtons botones;
    switch (p.botones) {
    case Botones::Aceptar: botones = QMessageBox::Ok; break;
    case Botones::AceptarCancelar: botones = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Botones::SiNo: botones = QMessageBox::Yes | QMessageBox::No; break;
    case Botones::SiNoCancelar: botones = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Botones::ReintentarCancelar: botones = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    caja.setStandardButtons(botones);
    if (p.defecto != Boton::Ninguno) caja.setDefaultButton(aQt(p.defecto));
    ensancharParaTitulo(caja);  // a short message still shows its whole title
    caberEnPantalla(caja);      // a long one scrolls, its buttons in view
    const int r = caja.exec();
    const Boton elegido = botonDeQt(r);
    Respuesta res = Respuesta::boton_(elegido == Boton::Ninguno ? Boton::Cancelar : elegido);
    return res;
}

QHash<QString, Manejador>& manejadores() {
    static QHash<QString, Manejador> m;
    return m;
}

class Real : public Interlocutor {
public:
    Respuesta atender(const Peticion& p) override {
        const auto it = manejadores().constFind(p.tipo);
        if (it != manejadores().constEnd()) return (*it)(p);
        if (p.tipo == "mensaje") return mostrarMensaje(p);
        qWarning("No hay ventana para la petición '%s'", qPrintable(p.tipo));
        return Respuesta::cancelar();
    }
};

Real g_real;
Interlocutor* g_actual = &g_real;

}  // namespace

Boton botonDeQt(int b) {
    switch (b) {
    case QMessageBox::Ok: return Boton::Aceptar;
    case QMessageBox::Cancel: return Boton::Cancelar;
    case QMessageBox::Yes: return Boton::Si;
    case QMessageBox::No: return Boton::No;
    case QMessageBox::Retry: return Boton::Reintentar;
    default: return Boton::Ninguno;
    }
}

Interlocutor* instalarInterlocutor(Interlocutor* i) {
    Interlocutor* anterior = g_actual;
    g_actual = i ? i : &g_real;
    return anterior;
}
Interlocutor* interlocutor() { return g_actual; }
Interlocutor* interlocutorReal() { return &g_real; }
void registrarManejador(const QString& tipo, Manejador m) { manejadores().insert(tipo, std::move(m)); }
bool hayManejador(const QString& tipo) { return manejadores().contains(tipo); }

SeparadorSolo separadorSoloDe(const Peticion& p) {
    return p.datos.value("Separador_solo_es_cero").toBool() ? SeparadorSolo::EsCero : SeparadorSolo::NoEsNumero;
}

namespace {
// Private-use characters that no text of the program or of a library holds.
const QChar kInicioDetalle(0xE000);
const QChar kFinDetalle(0xE001);
}  // namespace

QString comoDetalle(const QString& texto) {
    QString t = texto.trimmed();
    t.remove(kInicioDetalle);
    t.remove(kFinDetalle);
    return t.isEmpty() ? QString() : kInicioDetalle + t + kFinDetalle;
}

void separarDetalle(const QString& texto, QString* principal, QString* detalle) {
    QString resto;
    QStringList partes;
    qsizetype i = 0;
    while (i < texto.size()) {
        const qsizetype inicio = texto.indexOf(kInicioDetalle, i);
        if (inicio < 0) {
            resto += texto.mid(i);
            break;
        }
        resto += texto.mid(i, inicio - i);
        qsizetype fin = texto.indexOf(kFinDetalle, inicio + 1);
        if (fin < 0) fin = texto.size();
        const QString parte = texto.mid(inicio + 1, fin - inicio - 1).trimmed();
        if (!parte.isEmpty() && !partes.contains(parte)) partes << parte;
        i = fin + 1;
    }
    // Where a detail stood between two paragraphs, one blank line is left; none at the ends.
    static const QRegularExpression kLineasVacias("\\n[ \\t]*\\n(\\s*\\n)+");
    resto.replace(kLineasVacias, "\n\n");
    // Trailing space goes; leading space is the text's own (an indented line of a log).
    while (!resto.isEmpty() && resto.back().isSpace()) resto.chop(1);
    if (principal) *principal = resto;
    if (detalle) *detalle = partes.join("\n\n");
}

QString textoPlano(const QString& texto) {
    if (!texto.contains(kInicioDetalle)) return texto;
    QString principal, detalle;
    separarDetalle(texto, &principal, &detalle);
    return detalle.isEmpty() ? principal : principal + "\n\n" + detalle;
}

namespace {

// What the dialog library's window makes of `texto` as what its input holds when the user accepts
// prompt `p`: the answer it gives, or (`aviso` not empty) the message it shows, titled `titulo`,
// while it stays open. An amount is read and shown in the prompt's format (respuestaImporte),
// no longer than its length unless it is the default given, one separator alone as the prompt
// states ("Separador_solo_es_cero"); a text is read as typed or pasted into the box (pegarTexto
// with the prompt's allowed characters and length; the program's input box with its length; a
// free list's line without either); a date must be a valid "dd/mm/yyyy" ("Fecha incorrecta.").
// Any other prompt's answer is taken as it is.
struct LecturaDialogo {
    QString respuesta;
    QString aviso;
    QString titulo;
};
LecturaDialogo leerComoElDialogo(const Peticion& p, const QString& texto) {
    LecturaDialogo l;
    l.respuesta = texto;
    const QString defecto = p.datos.value("Default").toString();
    if (p.tipo == QLatin1String("Preguntar_Importe")) {
        // A default the program gave is taken whatever its length.
        const int largo = texto == defecto ? 0 : p.datos.value("Longitud").toInt();
        if (const std::optional<QString> t =
                respuestaImporte(texto, p.datos.value("Formato").toString(), &l.aviso, largo, separadorSoloDe(p)))
            l.respuesta = *t;
        else
            l.titulo = " " + p.titulo;
    } else if (p.tipo == QLatin1String("Preguntar_Texto")) {
        if (texto == defecto) return l;
        // What the box holds is what the user typed or pasted into it: read as a paste into the
        // empty box.
        const Pegado pegado =
            pegarTexto(texto, QString(), 0, p.datos.value("Longitud").toInt(), 0,
                       admiteDeLista(p.datos.value("Caracteres_permitidos").toString()));
        if (pegado.aviso) {
            l.aviso = *pegado.aviso;
            l.titulo = kTituloPegar;
        } else {
            l.respuesta = pegado.texto;
        }
    } else if (p.tipo == QLatin1String("InputBox")) {
        // The program's input box: a line box of the keys of any text box, at most "longitud"
        // characters; what it holds is read as a paste into it, emptied.
        if (texto == p.datos.value("defecto").toString()) return l;
        const Pegado pegado = pegarTexto(texto, QString(), 0, p.datos.value("longitud").toInt(), 0);
        if (pegado.aviso) {
            l.aviso = *pegado.aviso;
            l.titulo = kTituloPegar;
        } else {
            l.respuesta = pegado.texto;
        }
    } else if (p.tipo == QLatin1String("Preguntar_ListBox_RS_Libre")) {
        // A text typed or pasted into the free list's line (one the list offers is taken as it is).
        if (texto != defecto && !p.lista.contains(texto)) l.respuesta = pegarTexto(texto, QString(), 0, 0, 0).texto;
    } else if (p.tipo == QLatin1String("Preguntar_Fecha")) {
        if (!respuestaFecha(texto)) {
            l.aviso = kFechaIncorrecta;
            l.titulo = " " + p.titulo;
        }
    }
    return l;
}

// Whoever answers a prompt of the dialog library or the program's input box other than their
// window (a test's script) answers it as that window would: the answer is what the window's reader makes of it
// (an amount shown in the prompt's format, by respuestaImporte, so that a prompt too narrow for
// its value gives the narrowed value in the tests as on screen), and an answer the window would
// refuse gets the window's own message, after which the question is asked again, as the window
// stays open. A script that did not expect that message fails there, with its text.
Respuesta atenderComoElDialogo(const Peticion& p) {
    constexpr int kVueltas = 20;  // an answerer that keeps giving what is refused gives up
    for (int vuelta = 0;; ++vuelta) {
        Respuesta r = g_actual->atender(p);
        if (g_actual == &g_real || r.sinRespuesta()) return r;
        const LecturaDialogo l = leerComoElDialogo(p, r.texto);
        if (l.aviso.isEmpty()) {
            r.texto = l.respuesta;
            return r;
        }
        MsgBox(l.aviso, Icono::Exclamacion, Botones::Aceptar, l.titulo);
        if (vuelta == kVueltas) return Respuesta::cancelar();
    }
}

}  // namespace

Respuesta preguntar(const Peticion& p) {
    if (!p.texto.contains(kInicioDetalle)) return atenderComoElDialogo(p);
    Peticion q = p;
    QString detalle;
    separarDetalle(p.texto, &q.texto, &detalle);
    q.detalle = q.detalle.isEmpty() ? detalle : q.detalle + "\n\n" + detalle;
    return atenderComoElDialogo(q);
}

QString filtroDeFicheros(const QString& filtro) {
    const QStringList partes = filtro.split('|');
    QStringList r;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QStringList patrones = partes[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patrones) p = p.trimmed();
        r << partes[i].trimmed() + " (" + patrones.join(' ') + ")";
    }
    return r.join(";;");
}

Boton MsgBox(const QString& texto, Icono icono, Botones botones, const QString& titulo, Boton defecto) {
    Peticion p;
    p.tipo = "mensaje";
    p.texto = texto;
    p.icono = icono;
    p.botones = botones;
    p.titulo = titulo;
    p.defecto = defecto;
    return preguntar(p).boton;
}

}  // namespace plataforma
