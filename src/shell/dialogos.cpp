/*
 * Carries questions to the user from the program to a dialog library loaded at run time, and
 * brings the answers back. The asking functions pack their arguments into a request under a type
 * name; the handlers registered here unpack the same keys and call the matching method of the
 * library's object. Those key names are therefore a contract between both halves, and a change in
 * one needs the same change in the other. The object is created at the first question and shared
 * until it is reset. Lists taken from the database are read through beforehand, so that a read
 * error is told before anything is asked.
 */
#include "dialogos.h"

#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/programa.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace shell {

// The one instance that the handlers share. They look it up at each question, so a reset takes
// effect at the next one without registering anything again.
EnlaceDialogos Dialogos;

namespace {
using plataforma::Peticion;
using plataforma::Respuesta;

// The default stands in for a missing key only. A key that is present with an empty text gives the
// empty text.
QString texto(const Peticion& p, const char* clave, const QString& defecto = {}) {
    const auto it = p.datos.constFind(QString::fromLatin1(clave));
    return it == p.datos.constEnd() ? defecto : it->toString();
}

// The library takes 16-bit integers, so values are held at the limits instead of wrapping: 40000
// becomes 32767, where a plain cast would give -25536. A missing key or a text that is no number
// gives 0.
std::int16_t entero(const Peticion& p, const char* clave) {
    const qlonglong v = p.datos.value(QString::fromLatin1(clave)).toLongLong();
    return std::int16_t(std::clamp<qlonglong>(v, std::numeric_limits<std::int16_t>::min(),
                                              std::numeric_limits<std::int16_t>::max()));
}

// The button is derived from the cancelled flag, so the two cannot contradict each other.
Respuesta respuesta(quorvel::_Class1* o, const QString& t) {
    Respuesta r;
    r.texto = t;
    r.cancelada = o->Ultima_cancelada();
    r.boton = r.cancelada ? plataforma::Boton::Cancelar : plataforma::Boton::Aceptar;
    return r;
}

// Runs one method on the library's object; a missing library answers as cancelled.
template <class F>
plataforma::Manejador manejador(F metodo) {
    // The method is captured by value, because the handler stays registered long after the call
    // that made it.
    return [metodo](const Peticion& p) -> Respuesta {
        quorvel::_Class1* o = Dialogos.objeto();
        if (!o) return Respuesta::cancelar();
        // The dialog runs while the arguments are evaluated, hence before `respuesta` asks the
        // object whether its last dialog was cancelled. The other way round, the flag would be
        // that of an earlier dialog.
        return respuesta(o, metodo(o, p));
    };
}

QVariantList argumentos(const Peticion& p) {
    const auto it = p.datos.constFind("Argumento");
    // A list given under "Argumento" wins, even an empty one; only without that key are the
    // request's plain strings used, one value for each.
    if (it != p.datos.constEnd()) return it->toList();
    QVariantList r;
    for (const QString& s : p.lista) r << s;
    return r;
}

// Serves both column lists, which take the same arguments and differ in the method called. A
// request that names no database or password gets the program's own.
QString columna(quorvel::_Class1* o, const Peticion& p, bool libre) {
    const QString defecto = texto(p, "Default"), ruta = texto(p, "Ruta_BD", Ruta_base_datos),
                  tabla = texto(p, "Tabla_RS"), campo = texto(p, "Campo"),
                  clave = texto(p, "Password", Password_base_datos);
    // The library expects the height before the width, and the two are of the same type, so a swap
    // would go unnoticed by the compiler.
    const std::int16_t x = entero(p, "PosX"), y = entero(p, "PosY"), alto = entero(p, "Alto"),
                       ancho = entero(p, "Ancho"), desplegado = entero(p, "Desplegado");
    return libre ? o->Preguntar_ListBox_RS_Libre(p.titulo, p.texto, defecto, ruta, tabla, campo, clave, x, y, alto,
                                                 ancho, desplegado)
                 : o->Preguntar_ListBox_RS(p.titulo, p.texto, defecto, ruta, tabla, campo, clave, x, y, alto, ancho,
                                           desplegado);
}

// The only place in this file that sends a request, so every dialog asked from here can be
// answered by whatever handler is registered for its type.
Respuesta pedir(const QString& tipo, const QString& titulo, const QString& pregunta, const QVariantMap& datos,
                const QStringList& lista = {}) {
    Peticion p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.texto = pregunta;
    p.datos = datos;
    p.lista = lista;
    return plataforma::preguntar(p);
}

QVariantMap sitio(int posX, int posY, int alto, int ancho) {
    return {{"PosX", posX}, {"PosY", posY}, {"Alto", alto}, {"Ancho", ancho}};
}

}  // namespace

QString EnlaceDialogos::buscarBiblioteca() {
    const QString registrada =
        plataforma::LeerAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesRuta);
    // The registered path is tried first, but it counts only if it is a normal file with the
    // library's exact file name. Otherwise the program's own folder is searched.
    if (plataforma::esFicheroNormal(registrada) &&
        QFileInfo(registrada).fileName() == QLatin1String(quorvel::kFichero))
        return QFileInfo(registrada).absoluteFilePath();
    const QString local = QDir(plataforma::carpetaPrograma()).filePath(QLatin1String(quorvel::kFichero));
    if (plataforma::esFicheroNormal(local)) return local;
    // An empty path means that the library was found in neither place; `objeto` turns that into a
    // message.
    return {};
}

quorvel::_Class1* EnlaceDialogos::objeto() {
    // Once created, the object is returned without looking at the disk again.
    if (objeto_) return objeto_.get();
    const QString ruta = buscarBiblioteca();
    // A failure is not remembered: the next question searches again, and tells the user again if
    // the library is still missing.
    if (ruta.isEmpty()) {
        plataforma::MsgBox("No se encuentra la biblioteca de diálogos Quorvel (libQuorvel.so) en la carpeta del "
                           "programa. Vuelva a instalar el programa.",
                           plataforma::Icono::Critico, plataforma::Botones::Aceptar, Titulo_aplicacion);
        return nullptr;
    }
    // After a reset, the library already loaded is used again if the search gives the same path.
    // No object is held at this point, so replacing the loader for another path leaves none behind
    // in `objeto_`.
    if (!biblioteca_ || biblioteca_->fileName() != ruta) {
        biblioteca_ = std::make_unique<QLibrary>(ruta);
        biblioteca_->load();
    }
    void* creado = nullptr;
    // The result of `load` needs no test of its own: if loading failed, `resolve` gives null, and
    // the check below covers that case too.
    const auto crear = reinterpret_cast<QuorvelFnDllGetClassObject>(biblioteca_->resolve("DllGetClassObject"));
    // Three failures share one message: no entry point, a call that returns an error, and a call
    // that reports success without giving an object.
    if (!crear || crear(quorvel::kCLSID_Class1, quorvel::kIID__Class1, &creado) != quorvel::S_OK_ || !creado) {
        // The loader's error text helps only when loading failed. If the library did load and the
        // object could not be made, the path tells the user which file is meant.
        const QString detalle = biblioteca_->isLoaded() ? ruta : biblioteca_->errorString();
        plataforma::MsgBox(QString("No se puede cargar la biblioteca de diálogos Quorvel (%1). Vuelva a instalar el "
                                   "programa.")
                               .arg(detalle),
                           plataforma::Icono::Critico, plataforma::Botones::Aceptar, Titulo_aplicacion);
        return nullptr;
    }
    // From here on `objeto_` owns the object. The cast from `void*` is unchecked and relies on the
    // factory having stored a pointer of exactly the interface asked for.
    objeto_.reset(static_cast<quorvel::_Class1*>(creado));
    ruta_ = ruta;
    return objeto_.get();
}

// Drops the object but not the loaded library. A pointer obtained earlier from `objeto` must not
// be used after this, and the next question searches for the path anew.
void EnlaceDialogos::reiniciar() {
    objeto_.reset();
    ruta_.clear();
}

// Has to run before the first question. Each name must be the same as the type that the asking
// function below passes to `pedir`, as nothing else links the two.
void instalarDialogos() {
    using plataforma::registrarManejador;
    registrarManejador("Preguntar_Fecha", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           return o->Preguntar_Fecha(p.titulo, p.texto, texto(p, "Mascara", "##/##/####"),
                                                     texto(p, "Default"), entero(p, "PosX"), entero(p, "PosY"),
                                                     entero(p, "Alto"), entero(p, "Ancho"));
                       }));
    registrarManejador("Preguntar_Password", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           return o->Preguntar_Password(p.titulo, p.texto, texto(p, "Default"), entero(p, "PosX"),
                                                        entero(p, "PosY"), entero(p, "Alto"), entero(p, "Ancho"),
                                                        texto(p, "PassChar"));
                       }));
    registrarManejador("Preguntar_Importe", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           // The rule for a lone separator travels to the library as an option
                           // bit; any rule other than `EsCero` sends no option.
                           const std::int16_t opciones =
                               plataforma::separadorSoloDe(p) == plataforma::SeparadorSolo::EsCero
                                   ? quorvel::kSeparadorSoloEsCero
                                   : 0;
                           return o->Preguntar_Importe_con_opciones(
                               p.titulo, p.texto, texto(p, "Formato"), texto(p, "Default"), entero(p, "PosX"),
                               entero(p, "PosY"), entero(p, "Alto"), entero(p, "Ancho"), entero(p, "Longitud"),
                               opciones);
                       }));
    registrarManejador("Modificar_password", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           // A missing key gives an invalid value, which converts to no checker,
                           // so such a request falls through to the comparison with the key text.
                           const QVariant comprobar = p.datos.value("Comprobar_clave");
                           if (comprobar.canConvert<plataforma::ComprobadorClave>())
                               return o->Modificar_password_comprobada(
                                   p.titulo, entero(p, "PosX"), entero(p, "PosY"),
                                   comprobar.value<plataforma::ComprobadorClave>());
                           return o->Modificar_password(p.titulo, entero(p, "PosX"), entero(p, "PosY"),
                                                        texto(p, "Clave_actual"));
                       }));
    registrarManejador("Mostrar_Impresoras", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           return o->Mostrar_Impresoras(entero(p, "PosX"), entero(p, "PosY"));
                       }));
    registrarManejador("Preguntar_Texto", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           return o->Preguntar_Texto(p.titulo, p.texto, entero(p, "Longitud"),
                                                     texto(p, "Caracteres_permitidos"), texto(p, "Default"),
                                                     entero(p, "PosX"), entero(p, "PosY"), entero(p, "Alto"),
                                                     entero(p, "Ancho"));
                       }));
    registrarManejador("Preguntar_ListBox", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           // One request type serves two kinds of list. The "Registros" mark
                           // selects the records dialog, which also takes the empty-entry and
                           // unfolded settings; without it the plain list is shown.
                           if (p.datos.value("Registros").toBool())
                               return o->Preguntar_ListBox_Registros(
                                   p.titulo, p.texto, texto(p, "Default"), entero(p, "PosX"), entero(p, "PosY"),
                                   entero(p, "Alto"), entero(p, "Ancho"), p.lista, entero(p, "Vacio"),
                                   entero(p, "Desplegado"));
                           return o->Preguntar_ListBox(p.titulo, p.texto, texto(p, "Default"), entero(p, "PosX"),
                                                       entero(p, "PosY"), entero(p, "Alto"), entero(p, "Ancho"),
                                                       argumentos(p));
                       }));
    // This handler and the next share `columna`, and only the last argument tells them apart.
    registrarManejador("Preguntar_ListBox_RS", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           return columna(o, p, false);
                       }));
    registrarManejador("Preguntar_ListBox_RS_Libre", manejador([](quorvel::_Class1* o, const Peticion& p) {
                           return columna(o, p, true);
                       }));
}

Respuesta Preguntar_Fecha(const QString& titulo, const QString& pregunta, const QString& mascara,
                          const QString& defecto, int posX, int posY, int alto, int ancho) {
    QVariantMap d = sitio(posX, posY, alto, ancho);
    // The mask is inserted even when empty, so the handler's own default mask applies only to
    // requests that leave the key out.
    d.insert("Mascara", mascara);
    d.insert("Default", defecto);
    return pedir("Preguntar_Fecha", titulo, pregunta, d);
}

Respuesta Preguntar_Password(const QString& titulo, const QString& pregunta, const QString& defecto, int posX,
                             int posY, int alto, int ancho, const QString& passChar) {
    QVariantMap d = sitio(posX, posY, alto, ancho);
    d.insert("Default", defecto);
    d.insert("PassChar", passChar);
    return pedir("Preguntar_Password", titulo, pregunta, d);
}

Respuesta Preguntar_Importe(const QString& titulo, const QString& pregunta, plataforma::TipoValor tipo,
                            const QString& defecto, int posX, int posY, int alto, int ancho) {
    // The shorter form settles the question of a lone separator: it is not taken as a number.
    return Preguntar_Importe(titulo, pregunta, tipo, plataforma::SeparadorSolo::NoEsNumero, defecto, posX, posY, alto,
                             ancho);
}

Respuesta Preguntar_Importe(const QString& titulo, const QString& pregunta, plataforma::TipoValor tipo,
                            plataforma::SeparadorSolo separador, const QString& defecto, int posX, int posY, int alto,
                            int ancho) {
    // Pattern, name and length all come from the rule of the value type, so a caller chooses a
    // type and cannot combine a pattern with a length that does not fit it.
    const plataforma::ReglaValor& regla = plataforma::reglaValor(tipo);
    QVariantMap d = sitio(posX, posY, alto, ancho);
    d.insert("Formato", regla.patron);
    d.insert("Tipo", QString::fromLatin1(regla.nombre));
    d.insert("Longitud", regla.largo);
    d.insert("Default", defecto);
    // Stated in both cases, as true or false, and not left out for the usual one.
    d.insert("Separador_solo_es_cero", separador == plataforma::SeparadorSolo::EsCero);
    return pedir("Preguntar_Importe", titulo, pregunta, d);
}

// This form puts the current key itself into the request, for the dialog to compare. No size is
// sent, because the library's method takes only a position.
Respuesta Modificar_password(const QString& titulo, int posX, int posY, const QString& claveActual) {
    return pedir("Modificar_password", titulo, QString(),
                 {{"PosX", posX}, {"PosY", posY}, {"Clave_actual", claveActual}});
}

// This form sends a function instead of the key, so the current key does not appear in the
// request. The handler prefers it by looking for a value of that type. The request holds its own
// copy of the function.
Respuesta Modificar_password(const QString& titulo, int posX, int posY, const plataforma::ComprobadorClave& comprobar) {
    return pedir("Modificar_password", titulo, QString(),
                 {{"PosX", posX}, {"PosY", posY}, {"Comprobar_clave", QVariant::fromValue(comprobar)}});
}

Respuesta Mostrar_Impresoras(int posX, int posY) {
    return pedir("Mostrar_Impresoras", QString(), QString(), {{"PosX", posX}, {"PosY", posY}});
}

Respuesta Preguntar_Texto(const QString& titulo, const QString& pregunta, int longitud,
                          const QString& caracteresPermitidos, const QString& defecto, int posX, int posY, int alto,
                          int ancho) {
    QVariantMap d = sitio(posX, posY, alto, ancho);
    // Sent as a full integer; the handler brings it into the 16-bit range.
    d.insert("Longitud", longitud);
    d.insert("Caracteres_permitidos", caracteresPermitidos);
    d.insert("Default", defecto);
    return pedir("Preguntar_Texto", titulo, pregunta, d);
}

Respuesta Preguntar_ListBox(const QString& titulo, const QString& pregunta, const QString& defecto, int posX,
                            int posY, int alto, int ancho, const QStringList& items) {
    QVariantMap d = sitio(posX, posY, alto, ancho);
    d.insert("Default", defecto);
    // The items travel as the request's list and not among its named values; `argumentos` turns
    // them into the values that the library takes.
    return pedir("Preguntar_ListBox", titulo, pregunta, d, items);
}

Respuesta Preguntar_ListBox_Registros(const QString& titulo, const QString& pregunta, const QString& defecto,
                                      int posX, int posY, int alto, int ancho, const QStringList& entradas,
                                      bool vacio, bool desplegado, bool guardadas) {
    QVariantMap d = sitio(posX, posY, alto, ancho);
    d.insert("Default", defecto);
    // This mark sends the request to the records dialog, although its type is the same as that of
    // the plain list.
    d.insert("Registros", true);
    // Left out when false, since a missing key reads as false anyway.
    if (guardadas) d.insert("Guardadas", true);
    // Both settings are sent as 1 or 0, the form in which the handler passes them on as 16-bit
    // integers.
    d.insert("Vacio", vacio ? 1 : 0);
    d.insert("Desplegado", desplegado ? 1 : 0);
    return pedir("Preguntar_ListBox", titulo, pregunta, d, entradas);
}

namespace {
// Every row of the list's table (a table's name, or the program's SQL text), read to the end: a
// file that cannot be read there throws ErrorBD. A text that is no table or query is the dialog
// library's to tell, as before.
void leerFilasDeLaLista(plataforma::ConexionBD& bd, const QString& tablaRS) {
    const QString t = tablaRS.trimmed();
    // The first word, up to a blank or an opening parenthesis, tells a query from a table name:
    // "select(a) from t" gives "SELECT", whereas "[Tipos de uvas]" gives "[TIPOS" and is taken as
    // a name. A text that begins with a parenthesis has an empty first word, so it is tested
    // separately.
    const QString inicio = t.section(QRegularExpression("[\\s(]"), 0, 0).toUpper();
    QString sql = t;
    if (inicio != "SELECT" && inicio != "WITH" && !t.startsWith('(')) {
        QString nombre = t;
        // The brackets are taken off so that `nombreSql` receives the bare name: "[Tipos de uvas]"
        // becomes "Tipos de uvas".
        if (nombre.startsWith('[') && nombre.endsWith(']')) nombre = nombre.mid(1, nombre.size() - 2);
        sql = "SELECT * FROM " + plataforma::nombreSql(nombre);
    }
    try {
        QSqlQuery q = bd.consulta(sql);
        // The body is empty on purpose: stepping through the rows is what makes the database read
        // their pages, and a damaged one shows only then.
        while (plataforma::siguienteFila(q)) {
        }
    } catch (const plataforma::ErrorBD& e) {
        // Only errors about the file itself go on to the caller: damaged, not a database, disk
        // error or in use. The rest, such as a wrong column name, end here and the dialog is still
        // asked.
        switch (plataforma::motivoErrorBD(e)) {
        case plataforma::MotivoErrorBD::Danada:
        case plataforma::MotivoErrorBD::NoEsBD:
        case plataforma::MotivoErrorBD::ErrorDisco:
        case plataforma::MotivoErrorBD::EnUso: throw;
        default: break;
        }
    }
}

Respuesta pedirColumna(const QString& tipo, const QString& titulo, const QString& pregunta, const QString& defecto,
                       const QString& tablaRS, const QString& campo, int posX, int posY, int alto, int ancho,
                       int desplegado) {
    // The list is read from the database: a database that cannot be read (another program holds
    // it, say) is told here, as every command tells it, and nothing is asked, rather than a list
    // that shows nothing and says nothing.
    // The column is read whole here as well: a damaged page among its rows is told, never a
    // shorter list (the dialog library ends its list at a failed step without a word).
    try {
        plataforma::ConexionBD bd(Ruta_base_datos, true);
        // SQLite opens a file lazily, so opening alone proves little; this small query forces a
        // first read. Unlike the reading of the rows, which lets some errors pass, any database
        // error raised here stops the question.
        bd.valor("SELECT count(*) FROM sqlite_master");
        leerFilasDeLaLista(bd, tablaRS);
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        // The caller gets the same answer as when the user cancels. The reason has already been
        // shown, so it needs no message of its own.
        return Respuesta::cancelar();
    }
    // The connection above lived only inside the `try` block, so it is gone before the dialog
    // opens the database by the path and password sent here.
    QVariantMap d = sitio(posX, posY, alto, ancho);
    d.insert("Default", defecto);
    d.insert("Ruta_BD", Ruta_base_datos);
    d.insert("Tabla_RS", tablaRS);
    d.insert("Campo", campo);
    d.insert("Password", Password_base_datos);
    d.insert("Desplegado", desplegado);
    return pedir(tipo, titulo, pregunta, d);
}
}  // namespace

Respuesta Preguntar_ListBox_RS(const QString& titulo, const QString& pregunta, const QString& defecto,
                               const QString& tablaRS, const QString& campo, int posX, int posY, int alto, int ancho,
                               int desplegado) {
    return pedirColumna("Preguntar_ListBox_RS", titulo, pregunta, defecto, tablaRS, campo, posX, posY, alto, ancho,
                        desplegado);
}

Respuesta Preguntar_ListBox_RS_Libre(const QString& titulo, const QString& pregunta, const QString& defecto,
                                     const QString& tablaRS, const QString& campo, int posX, int posY, int alto,
                                     int ancho, int desplegado) {
    return pedirColumna("Preguntar_ListBox_RS_Libre", titulo, pregunta, defecto, tablaRS, campo, posX, posY, alto,
                        ancho, desplegado);
}

// Builds a query that lists each name once: rows are grouped by the comparison key of the name,
// and `min` picks one spelling from each group. The result keeps the column's own name, so the
// list can ask for it as its field.
QString sqlNombresUnaVez(const QString& tabla, const QString& columna, const QString& condicion) {
    const QString c = plataforma::nombreSql(columna);
    // The extra condition is put in parentheses so that an OR inside it cannot undo the test for
    // empty names: "a = 1 OR b = 2" becomes "... AND (a = 1 OR b = 2)". It enters the query as it
    // stands, so it must be SQL text written by the program.
    return QString("SELECT min(%1) AS %1 FROM %2 WHERE %3 <> ''%4 GROUP BY %3")
        .arg(c, plataforma::nombreSql(tabla), plataforma::sqlClaveNombre(c),
             condicion.isEmpty() ? QString() : " AND (" + condicion + ")");
}

}  // namespace shell
