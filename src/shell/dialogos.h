#pragma once
// The program's binding to the dialog library Quorvel (libQuorvel.so).
//
// Every prompt of the library goes through the prompt seam (platform/dialogo.h):
//
//     plataforma::Peticion p;
//     p.tipo = "Preguntar_Password";           // the library method's name
//     p.titulo = "Comprobación de claves";      // Titulo
//     p.texto = "Introduzca la clave ...";      // Texto_de_la_Pregunta
//     p.datos = {{"PosX", PosX_dialogos}, {"PosY", PosY_dialogos}, {"PassChar", "*"}};
//     plataforma::Respuesta r = plataforma::preguntar(p);
//     // r.texto: the answer, "|" when cancelled; r.cancelada: true only for a real cancel
//     // (Cancelar or the close box), so an accepted "|" can be told apart; r.boton: Aceptar or Cancelar.
//
// instalarDialogos() registers the real handlers, which call the library through `Dialogos`;
// tests answer the same requests with a script. The typed functions below build the request
// and ask it, so callers stay short.
//
// The `datos` keys of each kind (missing keys count as "" or 0; positions and sizes in twips,
// 0 keeping the window's own):
//   "Preguntar_Fecha"            Mascara ("##/##/####" when missing), Default, PosX, PosY, Alto, Ancho
//   "Preguntar_Password"         Default, PosX, PosY, Alto, Ancho, PassChar
//   "Preguntar_Importe"          Tipo (the kind's name), Formato and Longitud (the kind's pattern and
//                                length), Default, PosX, PosY, Alto, Ancho, Separador_solo_es_cero
//                                (true where one separator alone is 0)
//                                (the answer: the number shown in Formato, plataforma::respuestaImporte)
//   "Modificar_password"         PosX, PosY, Clave_actual                      (titulo only, no texto)
//                                or, instead of Clave_actual, "Comprobar_clave": a
//                                plataforma::ComprobadorClave that checks the typed current key
//   "Mostrar_Impresoras"         PosX, PosY                                    (no titulo, no texto)
//   "Preguntar_Texto"            Longitud, Caracteres_permitidos, Default, PosX, PosY, Alto, Ancho
//   "Preguntar_ListBox"          Default, PosX, PosY, Alto, Ancho; the items in `lista`
//                                (or, when given, "Argumento": a QVariantList of values);
//                                at most 21 are shown. A list of records has "Registros" true:
//                                every entry of `lista` is shown, in its order, after an empty
//                                item when "Vacio" is 1, dropped down when "Desplegado" is 1.
//   "Preguntar_ListBox_RS"       Default, Ruta_BD, Tabla_RS, Campo, Password, PosX, PosY, Alto,
//   "Preguntar_ListBox_RS_Libre"   Ancho, Desplegado (1 opens the list dropped down).
//                                Ruta_BD and Password default to Ruta_base_datos and
//                                Password_base_datos. Tabla_RS (a table name or a SELECT) and
//                                Campo are the program's own text, never a user's.
#include "dialogs/quorvel.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "shell/globales.h"

#include <QLibrary>
#include <QStringList>
#include <memory>

namespace shell {

// The one Class1 object of the run: the library is loaded and the object created at the first
// question, and both stay until the program ends.
class EnlaceDialogos {
public:
    EnlaceDialogos() = default;
    // The library stays mapped to the end: the object is freed, the library never unloaded.
    ~EnlaceDialogos() { (void)biblioteca_.release(); }
    EnlaceDialogos(const EnlaceDialogos&) = delete;
    EnlaceDialogos& operator=(const EnlaceDialogos&) = delete;

    // The object, created on first use; null after a Spanish message (through the seam) when
    // the library cannot be found, loaded or asked for the class.
    quorvel::_Class1* objeto();
    // The library file in use (empty before the first question or when missing).
    QString ruta() const { return ruta_; }
    // Where the library is: the path registered under its class identifier in the per-user
    // settings store, when that is an existing libQuorvel.so; otherwise the program folder's.
    static QString buscarBiblioteca();
    // Forgets the object (the library stays loaded); the next question creates a new one.
    void reiniciar();

private:
    std::unique_ptr<quorvel::_Class1> objeto_;
    std::unique_ptr<QLibrary> biblioteca_;
    QString ruta_;
};

extern EnlaceDialogos Dialogos;

// Registers the nine handlers of the seam ("Preguntar_Fecha" ... "Preguntar_ListBox_RS_Libre").
void instalarDialogos();

// Typed requests through the seam; the arguments keep the library's order and names.
plataforma::Respuesta Preguntar_Fecha(const QString& titulo, const QString& pregunta,
                                      const QString& mascara = "##/##/####", const QString& defecto = {},
                                      int posX = PosX_dialogos, int posY = int(PosY_dialogos), int alto = 0,
                                      int ancho = 0);
plataforma::Respuesta Preguntar_Password(const QString& titulo, const QString& pregunta, const QString& defecto = {},
                                         int posX = PosX_dialogos, int posY = int(PosY_dialogos), int alto = 0,
                                         int ancho = 0, const QString& passChar = "*");
// An amount prompt asks for a value of a kind (plataforma::TipoValor), which gives its format and
// its length: the request records the kind under "Tipo" (its name) beside "Formato" and
// "Longitud".
plataforma::Respuesta Preguntar_Importe(const QString& titulo, const QString& pregunta, plataforma::TipoValor tipo,
                                        const QString& defecto = {}, int posX = PosX_dialogos,
                                        int posY = int(PosY_dialogos), int alto = 0, int ancho = 0);
// The same for a prompt that states what an answer made of one separator alone is (where its
// window counts it as 0: plataforma::SeparadorSolo::EsCero); the request records it under
// "Separador_solo_es_cero", and the library's window and the seam's reader of a scripted answer
// both read it so.
plataforma::Respuesta Preguntar_Importe(const QString& titulo, const QString& pregunta, plataforma::TipoValor tipo,
                                        plataforma::SeparadorSolo separador, const QString& defecto = {},
                                        int posX = PosX_dialogos, int posY = int(PosY_dialogos), int alto = 0,
                                        int ancho = 0);
plataforma::Respuesta Modificar_password(const QString& titulo, int posX, int posY, const QString& claveActual);
plataforma::Respuesta Modificar_password(const QString& titulo, int posX, int posY,
                                         const plataforma::ComprobadorClave& comprobar);
plataforma::Respuesta Mostrar_Impresoras(int posX = 0, int posY = 0);
plataforma::Respuesta Preguntar_Texto(const QString& titulo, const QString& pregunta, int longitud = 0,
                                      const QString& caracteresPermitidos = {}, const QString& defecto = {},
                                      int posX = PosX_dialogos, int posY = int(PosY_dialogos), int alto = 0,
                                      int ancho = 0);
plataforma::Respuesta Preguntar_ListBox(const QString& titulo, const QString& pregunta, const QString& defecto,
                                        int posX, int posY, int alto, int ancho, const QStringList& items);
// A list of records the program read itself (registro::elegirEntrada): every entry, however
// many, in the order given; `vacio`: an empty item first; `desplegado`: opened dropped down;
// `guardadas`: entries kept between two picks (registro::entradasGuardadas), which the request
// records under "Guardadas".
plataforma::Respuesta Preguntar_ListBox_Registros(const QString& titulo, const QString& pregunta,
                                                  const QString& defecto, int posX, int posY, int alto, int ancho,
                                                  const QStringList& entradas, bool vacio, bool desplegado,
                                                  bool guardadas = false);
// The column pickers on the program's database (Ruta_base_datos, Password_base_datos).
plataforma::Respuesta Preguntar_ListBox_RS(const QString& titulo, const QString& pregunta, const QString& defecto,
                                           const QString& tablaRS, const QString& campo, int posX = PosX_dialogos,
                                           int posY = int(PosY_dialogos), int alto = 0, int ancho = 0,
                                           int desplegado = 1);
plataforma::Respuesta Preguntar_ListBox_RS_Libre(const QString& titulo, const QString& pregunta,
                                                 const QString& defecto, const QString& tablaRS,
                                                 const QString& campo, int posX = PosX_dialogos,
                                                 int posY = int(PosY_dialogos), int alto = 0, int ancho = 0,
                                                 int desplegado = 1);

// The statement of a column picker that offers names to search by (every record of the name
// picked is found): each name once, those that read alike (blanks around and case aside) as one,
// read as `columna` of `tabla` from the rows with a name that meet `condicion` (the program's own
// SQL text; none when empty).
QString sqlNombresUnaVez(const QString& tabla, const QString& columna, const QString& condicion = {});

}  // namespace shell
