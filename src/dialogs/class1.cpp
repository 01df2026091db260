/*
 * Turns each question into one modal window and one returned string. A call creates its form in an
 * Instancia, sets it up in the order the form needs, shows it, and reads the answer before the
 * form is destroyed. The question windows pass through preparar, disponerEntrada and terminar; the
 * password change and printer windows go straight to mostrarYLeer. The outcome of the last call is
 * left in cancelada_, the only state an object carries between calls, while a process-wide counter
 * tracks live objects.
 */
#include "class1.h"

#include "formulario_cambio_password.h"
#include "formulario_pregunta.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <atomic>

namespace quorvel {
namespace {
// Shared by the whole process and atomic, so objects may be created and destroyed on different
// threads without losing a count.
std::atomic<int> g_vivos{0};

using Entrada = Formulario_pregunta::Entrada;

// Steps 1 to 4 of every question: a new window, its caption and question, its place and size,
// its one input.
void preparar(Formulario_pregunta& f, const QString& titulo, const QString& pregunta, std::int16_t posX,
              std::int16_t posY, std::int16_t alto, std::int16_t ancho, Entrada entrada) {
    f.setWindowTitle(" " + titulo);
    f.Texto_pregunta->setText(pregunta);
    f.situar(posX, posY, alto, ancho);
    // The kind of input is settled here, before the callers add a mask, format, limits or default
    // text to it.
    f.mostrarEntrada(entrada);
}

// Gives the size used to centre a window; 1024 by 768 stands in when Qt reports no primary screen.
QSize pantalla() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
    return {1024, 768};
}

}  // namespace

// One window for one call. The window sits over the caller's active window; should that
// window go away meanwhile, the call answers as cancelled.
template <class F>
class Instancia {
public:
    // The form is created as a child of the caller's window, and Qt destroys children along with
    // their parent. QPointer turns null when that happens, so the wrapper can notice that its form
    // has gone.
    Instancia() : f_(new F(ventanaLlamante())) {}
    // Deleting a null pointer does nothing, so a form already destroyed by its parent is not
    // deleted twice.
    ~Instancia() { delete f_.data(); }
    // A copy would be a second owner and would delete the same form again.
    Instancia(const Instancia&) = delete;
    Instancia& operator=(const Instancia&) = delete;
    F& operator*() { return *f_; }
    F* operator->() { return f_.data(); }
    // Ask this after any call that runs an event loop, since the two operators above do not check
    // for null.
    bool viva() const { return !f_.isNull(); }

private:
    QPointer<F> f_;
};

// Shows the form, waits for it to close and reads the result. The caller's flag is written on both
// paths, so no earlier value survives a call.
template <class F>
QString mostrarYLeer(Instancia<F>& f, bool& cancelada) {
    f->mostrar();
    // While the form was open its parent may have been destroyed, taking the form with it. Nothing
    // may be read from it then, so "|" is returned together with the cancelled flag.
    if (!f.viva()) {
        cancelada = true;
        return "|";
    }
    // Both reads need the living form, which lasts until the caller's Instancia leaves scope. The
    // string is returned by value and outlives it.
    cancelada = !f->aceptada();
    return f->respuesta();
}

Class1::Class1() { ++g_vivos; }
Class1::~Class1() { --g_vivos; }
int Class1::vivos() { return g_vivos; }

// Common ending of the Formulario_pregunta calls. The caller must have run disponerEntrada
// already, because the rest of the window is laid out here, just before it is shown.
QString Class1::terminar(Instancia<Formulario_pregunta>& f) {
    f->disponerResto();
    return mostrarYLeer(f, cancelada_);
}

// The mask goes in before the default date, and the layout follows once both are set. An empty
// Mascara or Default is skipped and leaves the form as it was built.
QString Class1::Preguntar_Fecha(const QString& Titulo, const QString& Texto_de_la_Pregunta, const QString& Mascara,
                                const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                                const std::int16_t& Alto, const std::int16_t& Ancho) {
    Instancia<Formulario_pregunta> f;
    preparar(*f, Titulo, Texto_de_la_Pregunta, PosX, PosY, Alto, Ancho, Entrada::Fecha);
    if (!Mascara.isEmpty()) f->ponerMascara(Mascara);
    if (!Default.isEmpty()) f->ponerTexto(Default);
    f->disponerEntrada();
    return terminar(f);
}

QString Class1::Preguntar_Password(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                   const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                                   const std::int16_t& Alto, const std::int16_t& Ancho, const QString& PassChar) {
    Instancia<Formulario_pregunta> f;
    preparar(*f, Titulo, Texto_de_la_Pregunta, PosX, PosY, Alto, Ancho, Entrada::Password);
    if (!Default.isEmpty()) f->ponerTexto(Default);
    // An empty PassChar keeps the form's own masking character.
    if (!PassChar.isEmpty()) f->ponerCaracterPassword(PassChar);
    f->disponerEntrada();
    return terminar(f);
}

// The three amount calls form a chain, each adding one argument: this one passes length 0, the
// next passes options 0, and the last does the work. A change to amount entry therefore belongs in
// Preguntar_Importe_con_opciones.
QString Class1::Preguntar_Importe(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                  const QString& Formato, const QString& Default, const std::int16_t& PosX,
                                  const std::int16_t& PosY, const std::int16_t& Alto, const std::int16_t& Ancho) {
    return Preguntar_Importe_con_longitud(Titulo, Texto_de_la_Pregunta, Formato, Default, PosX, PosY, Alto, Ancho, 0);
}

QString Class1::Preguntar_Importe_con_longitud(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                               const QString& Formato, const QString& Default,
                                               const std::int16_t& PosX, const std::int16_t& PosY,
                                               const std::int16_t& Alto, const std::int16_t& Ancho,
                                               const std::int16_t& Longitud) {
    return Preguntar_Importe_con_opciones(Titulo, Texto_de_la_Pregunta, Formato, Default, PosX, PosY, Alto, Ancho,
                                          Longitud, 0);
}

QString Class1::Preguntar_Importe_con_opciones(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                               const QString& Formato, const QString& Default,
                                               const std::int16_t& PosX, const std::int16_t& PosY,
                                               const std::int16_t& Alto, const std::int16_t& Ancho,
                                               const std::int16_t& Longitud, const std::int16_t& Opciones) {
    Instancia<Formulario_pregunta> f;
    preparar(*f, Titulo, Texto_de_la_Pregunta, PosX, PosY, Alto, Ancho, Entrada::Importe);
    if (!Formato.isEmpty()) f->ponerFormato(Formato);
    // Passed on even when it is 0, which is what the two shorter calls send; the form decides what
    // 0 means.
    f->ponerLongitudImporte(Longitud);
    // Only this one bit of Opciones is tested, so other bits have no effect. Options 0 selects
    // NoEsNumero. It is set before the default text goes in.
    f->ponerSeparadorSolo((Opciones & kSeparadorSoloEsCero) ? plataforma::SeparadorSolo::EsCero
                                                            : plataforma::SeparadorSolo::NoEsNumero);
    if (!Default.isEmpty()) f->ponerTexto(Default);
    f->disponerEntrada();
    return terminar(f);
}

// This form has its own layout, so disponerEntrada and terminar are not involved and the result is
// read directly. The form receives the current password itself.
QString Class1::Modificar_password(const QString& Titulo, const std::int16_t& PosX, const std::int16_t& PosY,
                                   const QString& Clave_actual) {
    Instancia<Formulario_cambio_password> f;
    f->setWindowTitle(" " + Titulo);
    f->situar(PosX, PosY);
    f->ponerClaveActual(Clave_actual);
    return mostrarYLeer(f, cancelada_);
}

// Same window as Modificar_password, but the form gets a function to test the current password
// with, so the caller need not hand over the password.
QString Class1::Modificar_password_comprobada(const QString& Titulo, const std::int16_t& PosX,
                                             const std::int16_t& PosY,
                                             const std::function<bool(const QString&)>& Comprobar_clave) {
    Instancia<Formulario_cambio_password> f;
    f->setWindowTitle(" " + Titulo);
    f->situar(PosX, PosY);
    f->ponerComprobacion(Comprobar_clave);
    return mostrarYLeer(f, cancelada_);
}

QString Class1::Mostrar_Impresoras(const std::int16_t&, const std::int16_t&) {
    // The window always stands centred, whatever PosX and PosY hold.
    Instancia<Formulario_impresoras> f;
    // Centring replaces situar here, which is why both position arguments are left unnamed.
    f->centrar(pantalla());
    return mostrarYLeer(f, cancelada_);
}

QString Class1::Preguntar_Texto(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                const std::int16_t& Longitud, const QString& Caracteres_permitidos,
                                const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                                const std::int16_t& Alto, const std::int16_t& Ancho) {
    Instancia<Formulario_pregunta> f;
    preparar(*f, Titulo, Texto_de_la_Pregunta, PosX, PosY, Alto, Ancho, Entrada::Texto);
    // The character set and the length are in place before the default text is entered. A Longitud
    // of 0 is not passed to the form at all, unlike in the amount questions.
    if (!Caracteres_permitidos.isEmpty()) f->ponerCaracteresPermitidos(Caracteres_permitidos);
    if (Longitud != 0) f->ponerLongitud(Longitud);
    if (!Default.isEmpty()) f->ponerTexto(Default);
    f->disponerEntrada();
    return terminar(f);
}

QString Class1::Preguntar_ListBox(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                  const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                                  const std::int16_t& Alto, const std::int16_t& Ancho,
                                  const QVariantList& Argumento) {
    Instancia<Formulario_pregunta> f;
    preparar(*f, Titulo, Texto_de_la_Pregunta, PosX, PosY, Alto, Ancho, Entrada::Lista);
    // Lists are prepared in a different order from text: the drop-down wish comes before the
    // layout, the entries after it, and the default last, when the entries it refers to are
    // present.
    f->pedirDesplegado(false);
    f->disponerEntrada();
    f->llenarLista(Argumento);
    f->aplicarDefault(Default);
    return terminar(f);
}

QString Class1::Preguntar_ListBox_Registros(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                            const QString& Default, const std::int16_t& PosX,
                                            const std::int16_t& PosY, const std::int16_t& Alto,
                                            const std::int16_t& Ancho, const QStringList& Entradas,
                                            const std::int16_t& Vacio, const std::int16_t& Desplegado) {
    Instancia<Formulario_pregunta> f;
    preparar(*f, Titulo, Texto_de_la_Pregunta, PosX, PosY, Alto, Ancho, Entrada::Lista);
    // Desplegado and Vacio mean yes only when exactly 1. Any other value means no, including the
    // -1 that some callers use for true.
    f->pedirDesplegado(Desplegado == 1);
    f->disponerEntrada();
    f->llenarRegistros(Entradas, Vacio == 1);
    f->aplicarDefault(Default);
    return terminar(f);
}

// Shared body of the two questions fed from a database column. `libre` acts twice: it picks
// ListaLibre instead of Lista, and its opposite is passed to llenarDesdeBD, so both settings
// change together.
QString Class1::columna(bool libre, const QString& Titulo, const QString& Texto_de_la_Pregunta,
                        const QString& Default, const QString& Ruta_BD, const QString& Tabla_RS,
                        const QString& Campo, std::int16_t PosX, std::int16_t PosY, std::int16_t Alto,
                        std::int16_t Ancho, std::int16_t Desplegado) {
    Instancia<Formulario_pregunta> f;
    preparar(*f, Titulo, Texto_de_la_Pregunta, PosX, PosY, Alto, Ancho, libre ? Entrada::ListaLibre : Entrada::Lista);
    f->pedirDesplegado(Desplegado == 1);
    f->disponerEntrada();
    // A failed filling keeps what it got and leaves Default unapplied, without a message.
    if (f->llenarDesdeBD(Ruta_BD, Tabla_RS, Campo, !libre)) f->aplicarDefault(Default);
    return terminar(f);
}

// Differs from the Libre call only in the first argument given to columna.
QString Class1::Preguntar_ListBox_RS(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                     const QString& Default, const QString& Ruta_BD, const QString& Tabla_RS,
                                     const QString& Campo, const QString&, const std::int16_t& PosX,
                                     const std::int16_t& PosY, const std::int16_t& Alto, const std::int16_t& Ancho,
                                     const std::int16_t& Desplegado) {
    return columna(false, Titulo, Texto_de_la_Pregunta, Default, Ruta_BD, Tabla_RS, Campo, PosX, PosY, Alto, Ancho,
                   Desplegado);
}

QString Class1::Preguntar_ListBox_RS_Libre(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                           const QString& Default, const QString& Ruta_BD, const QString& Tabla_RS,
                                           const QString& Campo, const QString&, const std::int16_t& PosX,
                                           const std::int16_t& PosY, const std::int16_t& Alto,
                                           const std::int16_t& Ancho, const std::int16_t& Desplegado) {
    return columna(true, Titulo, Texto_de_la_Pregunta, Default, Ruta_BD, Tabla_RS, Campo, PosX, PosY, Alto, Ancho,
                   Desplegado);
}

}  // namespace quorvel
