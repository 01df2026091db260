#pragma once
// The dialog library Quorvel: its one class `Class1`, reached through the interface `_Class1`,
// and the entry points of the shared library libQuorvel.so.
//
// Both sides include this header: the library implements it, the program loads the library at
// run time (QLibrary), asks `DllGetClassObject` for the class by its identifiers and calls the
// methods directly through the interface's table of methods.
//
// Every method shows one modal window over the active window of the calling program and returns
// the answer as text; "|" means the user cancelled (Cancelar or the close box). An accepted
// answer may itself be "|" (a user who types exactly that); `Ultima_cancelada()` tells the two
// apart. Parameters are passed by reference and never written. Positions and sizes are in twips
// (15 per pixel); 0 keeps the window's own value.
//
// The column pickers (`Preguntar_ListBox_RS`, `Preguntar_ListBox_RS_Libre`) open `Ruta_BD` with a
// connection of their own and close it before the window shows. `Tabla_RS` is a table name or an
// SQL SELECT and `Campo` a column name: both are the program's own text, written in its code,
// never anything a user typed or a file holds. `Password` is accepted for the interface's sake;
// the database files carry no password. A missing file, a bad query or a field that cannot be
// read leaves the list with what it holds so far, without a message.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>

class QWidget;

namespace quorvel {

// Identifiers of the type library, the class and its default interface.
inline constexpr const char* kLIBID_Quorvel = "{17F4EC6E-BC59-4F36-8119-FF064A51BAD5}";
inline constexpr const char* kCLSID_Class1 = "{B430F89A-617C-4951-9B10-ABCF7C3AD543}";
inline constexpr const char* kIID__Class1 = "{CB3B03C0-AF0B-490B-A9D6-280E9B6786C8}";
inline constexpr const char* kProgID = "Quorvel.Class1";
inline constexpr int kVersionMayor = 1;
inline constexpr int kVersionMenor = 0;

// File name of the library in a program folder.
inline constexpr const char* kFichero = "libQuorvel.so";

// Where registration leaves its entries in the per-user settings store
// (plataforma::LeerAjuste(kAjustesAplicacion, kAjustesSeccion, kAjustesRuta) → library path).
inline const QString kAjustesAplicacion = QStringLiteral("Quorvel");
inline const QString kAjustesSeccion = QStringLiteral("CLSID/") + QLatin1String(kCLSID_Class1);
inline const QString kAjustesRuta = QStringLiteral("InprocServer32");
inline const QString kAjustesProgID = QStringLiteral("ProgID");

// Result codes of the entry points.
enum : std::int32_t {
    S_OK_ = 0,
    S_FALSE_ = 1,
    E_POINTER_ = std::int32_t(0x80004003u),
    E_NOINTERFACE_ = std::int32_t(0x80004002u),
    CLASS_E_CLASSNOTAVAILABLE_ = std::int32_t(0x80040111u),
    SELFREG_E_CLASS_ = std::int32_t(0x80040201u),
};

// Options of an amount prompt (Preguntar_Importe_con_opciones). kSeparadorSoloEsCero: an answer
// made of one separator alone (the decimal or the group separator) is answered as 0 is; without
// it the window says that it is no number and stays open.
inline constexpr std::int16_t kSeparadorSoloEsCero = 1;

// The default interface of Class1. The nine methods keep this order in the table of methods.
class _Class1 {
public:
    // 1. A date; the answer is "dd/mm/yyyy". `Mascara` "##/##/####".
    virtual QString Preguntar_Fecha(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                    const QString& Mascara, const QString& Default, const std::int16_t& PosX,
                                    const std::int16_t& PosY, const std::int16_t& Alto,
                                    const std::int16_t& Ancho) = 0;
    // 2. A password, as typed (possibly empty). `PassChar` empty shows it in clear.
    virtual QString Preguntar_Password(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                       const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                                       const std::int16_t& Alto, const std::int16_t& Ancho,
                                       const QString& PassChar) = 0;
    // 3. An amount: digits and one decimal separator, answered formatted with `Formato`
    //    ("#,##0.00" → "1.234,50"); an empty box answers "".
    virtual QString Preguntar_Importe(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                      const QString& Formato, const QString& Default, const std::int16_t& PosX,
                                      const std::int16_t& PosY, const std::int16_t& Alto,
                                      const std::int16_t& Ancho) = 0;
    // 4. A new key, after the current one (`Clave_actual`, empty for none).
    virtual QString Modificar_password(const QString& Titulo, const std::int16_t& PosX, const std::int16_t& PosY,
                                       const QString& Clave_actual) = 0;
    // 5. A printer: its position in the system's printer list ("0" for the first).
    virtual QString Mostrar_Impresoras(const std::int16_t& PosX, const std::int16_t& PosY) = 0;
    // 6. A text; only `Caracteres_permitidos` (when not empty), at most `Longitud` (when not 0).
    virtual QString Preguntar_Texto(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                    const std::int16_t& Longitud, const QString& Caracteres_permitidos,
                                    const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                                    const std::int16_t& Alto, const std::int16_t& Ancho) = 0;
    // 7. One of the items (at most the first 21: short fixed lists, never records); "" when none
    //    is chosen.
    virtual QString Preguntar_ListBox(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                      const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                                      const std::int16_t& Alto, const std::int16_t& Ancho,
                                      const QVariantList& Argumento) = 0;
    // 8. A value of column `Campo` of `Tabla_RS` in `Ruta_BD` (closed list, empty item first).
    virtual QString Preguntar_ListBox_RS(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                         const QString& Default, const QString& Ruta_BD, const QString& Tabla_RS,
                                         const QString& Campo, const QString& Password, const std::int16_t& PosX,
                                         const std::int16_t& PosY, const std::int16_t& Alto,
                                         const std::int16_t& Ancho, const std::int16_t& Desplegado = 0) = 0;
    // 9. As 8, in an editable list: a value of the column or any typed text.
    virtual QString Preguntar_ListBox_RS_Libre(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                               const QString& Default, const QString& Ruta_BD,
                                               const QString& Tabla_RS, const QString& Campo,
                                               const QString& Password, const std::int16_t& PosX,
                                               const std::int16_t& PosY, const std::int16_t& Alto,
                                               const std::int16_t& Ancho, const std::int16_t& Desplegado = 0) = 0;

    // True when the last answer of this object came from Cancelar or the close box; false when
    // the user accepted (also an accepted "|").
    virtual bool Ultima_cancelada() const = 0;

    // As 4, for a caller that keeps the current key only as a hash: `Comprobar_clave` answers
    // whether the text typed as the current key is that key (called with the empty text too,
    // which is right only when there is no key). A refused key gives the window's own message
    // "Clave actual incorrecta." and the window stays open, as in 4.
    virtual QString Modificar_password_comprobada(const QString& Titulo, const std::int16_t& PosX,
                                                  const std::int16_t& PosY,
                                                  const std::function<bool(const QString&)>& Comprobar_clave) = 0;

    // As 3, for an amount of a kind whose box takes at most `Longitud` characters (its group
    // separators not counted; 0: any length): typing stops there, a longer paste is refused whole
    // with a message, and so is a longer answer at Aceptar, unless it is `Default` as given.
    virtual QString Preguntar_Importe_con_longitud(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                                   const QString& Formato, const QString& Default,
                                                   const std::int16_t& PosX, const std::int16_t& PosY,
                                                   const std::int16_t& Alto, const std::int16_t& Ancho,
                                                   const std::int16_t& Longitud) = 0;

    // As Preguntar_Importe_con_longitud, with the prompt's `Opciones` (the flags below, added
    // together; 0: none).
    virtual QString Preguntar_Importe_con_opciones(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                                   const QString& Formato, const QString& Default,
                                                   const std::int16_t& PosX, const std::int16_t& PosY,
                                                   const std::int16_t& Alto, const std::int16_t& Ancho,
                                                   const std::int16_t& Longitud, const std::int16_t& Opciones) = 0;

    // As 8, with the entries of a list of records that the program read itself (`Entradas`, in
    // the program's order of texts, each one once: entries of one name say what tells them
    // apart): every entry, however many, in the order given, in a closed list that opens as a
    // long list does (one line measured for all). `Vacio` 1 puts an empty item first when there
    // are entries, as 8 does; `Desplegado` 1 opens the list dropped down. The answer is the text
    // of the entry chosen, "" for the empty item or none, or "|".
    virtual QString Preguntar_ListBox_Registros(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                                const QString& Default, const std::int16_t& PosX,
                                                const std::int16_t& PosY, const std::int16_t& Alto,
                                                const std::int16_t& Ancho, const QStringList& Entradas,
                                                const std::int16_t& Vacio, const std::int16_t& Desplegado) = 0;

    // Deleting the object through the interface frees it inside the library.
    virtual ~_Class1() = default;
};

}  // namespace quorvel

// Entry points of libQuorvel.so (C names, resolved with QLibrary::resolve).
extern "C" {
// Creates a Class1 when `clsid` is kCLSID_Class1 and `iid` is kIID__Class1 (identifiers compared
// without regard to case) and stores it, as a quorvel::_Class1*, in *objeto. The caller owns it.
typedef std::int32_t (*QuorvelFnDllGetClassObject)(const char* clsid, const char* iid, void** objeto);
// S_OK_ when no object of the library is alive, S_FALSE_ otherwise.
typedef std::int32_t (*QuorvelFnDllCanUnloadNow)();
// Records the library's path, ProgID and version under its class identifier in the per-user
// settings store; DllUnregisterServer removes them.
typedef std::int32_t (*QuorvelFnDllRegisterServer)();
typedef std::int32_t (*QuorvelFnDllUnregisterServer)();

// Test hooks. Every modal window the library shows (its three windows and its own message boxes,
// which are QMessageBoxes titled with the window's caption) is handed to the observer once it is
// shown and its own activation steps (focus, selection, drop-down) have run, from inside its modal
// loop: the observer may read it, type into it, press its buttons or close it there and then.
// A window the observer leaves open waits for the user. Null removes the observer.
typedef void (*QuorvelObservador)(QWidget* ventana, void* contexto);
typedef void (*QuorvelFnEstablecerObservador)(QuorvelObservador observador, void* contexto);
// Replaces the system's printer list and default printer name; null `nombres` goes back to the
// system's.
typedef void (*QuorvelFnEstablecerImpresoras)(const QStringList* nombres, const QString* predeterminada);
}
