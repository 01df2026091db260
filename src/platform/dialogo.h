#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QMetaType>
#include <QVariantMap>
#include <functional>

// The one seam through which every message box and every prompt of the program passes.
// The program installs the real dialogs; a test installs a script that answers in order
// and records what was asked.
namespace plataforma {

enum class Icono { Ninguno, Critico, Pregunta, Exclamacion, Informacion };
enum class Botones { Aceptar, AceptarCancelar, SiNo, SiNoCancelar, ReintentarCancelar };
enum class Boton { Ninguno, Aceptar, Cancelar, Si, No, Reintentar };
// The button of a message box's standard button (QMessageBox::StandardButton); Ninguno for any other.
Boton botonDeQt(int boton);

// What is asked. `tipo` names the kind of prompt: "mensaje" for a message box; the dialog
// library's methods by their names ("Preguntar_Fecha", "Preguntar_Password", ...); the pick
// lists ("Preguntar_item", "Preguntar_item_check"); "abrir_fichero", "guardar_fichero",
// "impresora", "InputBox", "Login" and whatever a window adds.
struct Peticion {
    QString tipo = "mensaje";
    QString titulo;
    QString texto;
    Icono icono = Icono::Ninguno;
    Botones botones = Botones::Aceptar;
    Boton defecto = Boton::Ninguno;
    QStringList lista{};  // items offered, when the prompt offers a list
    QVariantMap datos{};  // anything else the kind of prompt needs (default value, mask, ...)
    QString detalle{};  // a message box's details ("Mostrar detalles..."): a library's own text
};

// A library's or the system's own text (mostly English) travels inside a message as a detail:
// `comoDetalle` marks it, and the seam takes every marked part out of the main text into the
// message box's details, where support can still read it. The main text stays Spanish.
QString comoDetalle(const QString& texto);
// The main text without its marked parts, and those parts (one per paragraph).
void separarDetalle(const QString& texto, QString* principal, QString* detalle);
// The text with its marked parts as paragraphs of their own: for a log or a label.
QString textoPlano(const QString& texto);

// What an amount prompt's request states of an answer made of one separator alone (datos
// "Separador_solo_es_cero"; formato.h): the real dialog's handler and the reader of a scripted
// answer both take it from here.
enum class SeparadorSolo;
SeparadorSolo separadorSoloDe(const Peticion& p);

// A check handed to a prompt: true when the text typed is the key kept by the caller (which
// keeps it only as a hash). Carried in `Peticion::datos` under "Comprobar_clave".
using ComprobadorClave = std::function<bool(const QString&)>;

struct Respuesta {
    Boton boton = Boton::Aceptar;
    QString texto;          // the text answer ("|" when a library prompt was cancelled)
    bool cancelada = false; // tells a cancel apart from an accepted "|"
    QVariant valor;         // any other answer (a list of ticked items, a number, ...)

    // Nothing chosen: a cancel, or a library prompt's "|".
    bool sinRespuesta() const { return cancelada || texto == "|"; }

    static Respuesta boton_(Boton b) { Respuesta r; r.boton = b; r.cancelada = (b == Boton::Cancelar); return r; }
    static Respuesta texto_(const QString& t) { Respuesta r; r.texto = t; return r; }
    static Respuesta cancelar() { Respuesta r; r.boton = Boton::Cancelar; r.texto = "|"; r.cancelada = true; return r; }
};

class Interlocutor {
public:
    virtual ~Interlocutor() = default;
    virtual Respuesta atender(const Peticion& p) = 0;
};

// Installs who answers; returns the previous one. Not owned.
Interlocutor* instalarInterlocutor(Interlocutor* i);
Interlocutor* interlocutor();

// The real dialogs: a handler per kind of prompt. "mensaje" has a built-in handler
// (a QMessageBox with Qt's translated buttons).
using Manejador = std::function<Respuesta(const Peticion&)>;
void registrarManejador(const QString& tipo, Manejador m);
// True when a real window is registered for that kind of prompt.
bool hayManejador(const QString& tipo);
// The interlocutor that shows the real windows (installed by default).
Interlocutor* interlocutorReal();

Respuesta preguntar(const Peticion& p);

// The file dialogs' filter as the program writes it ("Descripción | patrón; patrón | ...") in
// the form Qt's file dialogs take ("Descripción (patrón patrón);;...").
QString filtroDeFicheros(const QString& filtro);

// A message box: text, icon, buttons and title; returns the button pressed.
Boton MsgBox(const QString& texto, Icono icono = Icono::Ninguno, Botones botones = Botones::Aceptar,
             const QString& titulo = QString(), Boton defecto = Boton::Ninguno);

}  // namespace plataforma

Q_DECLARE_METATYPE(plataforma::ComprobadorClave)
