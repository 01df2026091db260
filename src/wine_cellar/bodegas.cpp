/*
 * Supplies what the generic record form needs to show, search, save and delete wineries. A
 * description names the table, its key, the messages and the toolbar; construir lays out one line
 * edit per column and keeps it in campos_ under the column's own name. That shared name is the
 * link between screen and database: loading and saving both walk columnasBodega() and look each
 * edit up by it. Searches turn a name into an id or a name pattern and leave the positioning to
 * the form, while the e-mail and web buttons check the typed text before opening it.
 */
#include "bodegas.h"

#include "datos_vino.h"
#include "impresion_vinos.h"

#include "sesion/perfil.h"
#include "partners/apariencia.h"
#include "platform/nombres.h"
#include "platform/iconos.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/ordenes.h"
#include "platform/reloj_arena.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>

namespace vinoteca {
namespace {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

// The table, key and name columns given here are written out again in the SQL constants and in
// idPorNombre, so a renamed column has to change in all of them.
registro::DescripcionRegistro descripcionBodegas() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Bodega";
    d.titulo = "Bodegas";
    d.tituloBusqueda = "Nombre de la Bodega";
    d.tituloNuevo = "Bodegas - Nueva bodega";
    d.mensajeVacia = "No hay ninguna Bodega dada de alta; se comenzará a crear una nueva.";
    d.modulo = acceso::kBodegas;
    d.ayuda = "Ayuda/bodegas/index.htm";
    d.sqlRegistros = Bodegas::kSqlCarga;
    d.tabla = "Bodega";
    d.columnaClave = "IdBodega";
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.columnaNombre = "nombrebodega";
    d.mensajeDuplicado = "Ya existe otra Bodega con el mismo Nombre";
    d.anchoTwips = 9060;
    d.altoTwips = 3330;
    d.botones = registro::botonesEdicion();
    // The keys "imprimir_bodegas" and "Buscar_nombrebodega" are the ones menuPropio compares; a
    // key changed here alone would make its menu entry do nothing.
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes",
                                         {{"imprimir_bodegas", "Imprimir fichas de las Bodegas"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_nombrebodega", "Buscar por Nombre de la bodega"}})
              << BotonBarra::separador() << registro::botonesNavegacion();
    return d;
}

}  // namespace

// The condition leaves out empty names and Null ones too, since a comparison with Null is not true
// in SQL. kSqlNombre has no such condition, so the searches and verDetalle, which use it, also
// cover wineries without a name.
const QString Bodegas::kSqlCarga =
    "SELECT * FROM [Bodega] WHERE [nombrebodega]<>'' ORDER BY " + plataforma::sqlOrdenNombre("nombrebodega");
const QString Bodegas::kSqlNombre =
    "SELECT * FROM [Bodega] ORDER BY " + plataforma::sqlOrdenNombre("[nombrebodega]") + " ASC";

Bodegas::Bodegas(QWidget* padre) : registro::Formulario_registro(descripcionBodegas(), padre) { construir(); }

// Places and widths are in the same twips as the window's size in descripcionBodegas. The order of
// `sitios` is also the tab order, so moving an entry changes how the keyboard goes through the
// card.
void Bodegas::construir() {
    struct Sitio {
        const char* control;
        const char* titulo;
        int x, y, ancho, maximo;
    };
    // Each entry gives the column, the caption, x, y, the width and the most characters accepted.
    // The column must be spelt as in columnasBodega(), because mostrar_datos finds the edit by
    // that name.
    const Sitio sitios[] = {
        {"nombrebodega", "Nombre", 120, 1080, 3615, 50}, {"telefono", "Teléfono", 3840, 1080, 1575, 50},
        {"fax", "Fax", 5520, 1080, 1575, 50},            {"direccion", "Dirección", 120, 1680, 6975, 100},
        {"pueblo", "Localidad", 120, 2280, 3615, 50},    {"ciudad", "Provincia", 3840, 2280, 3255, 50},
        {"email", "E-mail", 120, 2880, 2505, 50},        {"www", "URL", 3120, 2880, 3600, 50},
    };
    colocar(socios::etiqueta(this, "Datos generales", socios::kTextoSeccion), 60, 480, 3000, 240);
    colocar(socios::linea(this, false), 0, 720, 9060, 60);
    QList<QWidget*> orden;
    for (const Sitio& s : sitios) {
        auto* l = new QLineEdit(this);
        const QString control = QString::fromUtf8(s.control);
        l->setObjectName(control);
        shell::limitarLongitud(l, s.maximo);
        registrarCampo(l, shell::kEnterTabula | (control == "nombrebodega" ? shell::kSinApostrofo : 0));
        if (control == "nombrebodega") registrarNombre(l);
        colocar(l, s.x, s.y, s.ancho, 285);
        QLabel* e = socios::etiqueta(this, QString::fromUtf8(s.titulo));
        e->setBuddy(l);
        // The caption sits 240 twips above its edit: "nombrebodega" at y = 1080 has its caption at
        // 840.
        colocar(e, s.x, s.y - 240, s.ancho, 240);
        campos_.insert(control, l);
        orden << l;
    }
    // Starts at 1 because each edit is linked to the one before it; together the pairs form one
    // chain from the name to the URL.
    for (int i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
    auto boton = [this](const QString& nombre, const QString& ayuda, const QString& icono) {
        auto* b = new QToolButton(this);
        b->setObjectName(nombre);
        b->setToolTip(ayuda);
        b->setIcon(plataforma::icono(icono));
        b->setAutoRaise(true);
        return b;
    };
    email_ = boton("Escribir_email", "Escribir email", "Correo");
    url_ = boton("Ver_url", "Ver URL", "Web");
    colocar(email_, 2700, 2860, 315, 300);
    colocar(url_, 6780, 2860, 315, 300);
    plataforma::conectarOrden(email_, &QToolButton::clicked, this, &Bodegas::Escribir_email_Click);
    plataforma::conectarOrden(url_, &QToolButton::clicked, this, &Bodegas::Ver_url_Click);
}

// A control without an edit reads as empty text instead of failing.
QString Bodegas::texto(const QString& control) const {
    QLineEdit* l = campo(control);
    return l ? l->text() : QString();
}

// std::as_const keeps the loop from detaching the shared Qt container.
void Bodegas::limpiar_pantalla() {
    for (QLineEdit* l : std::as_const(campos_))
        if (!l->text().isEmpty()) l->clear();
}

// Values are taken by column name, so the order of the query's columns does not matter, and a Null
// becomes empty text. Every column in columnasBodega() needs an edit in campos_: value() gives a
// null pointer for a missing one, and it is used unchecked.
void Bodegas::mostrar_datos(plataforma::ConexionBD&, const QSqlRecord& fila) {
    for (const QString& c : columnasBodega()) campos_.value(c)->setText(fila.value(c).toString());
}

QWidget* Bodegas::primerCampo() const { return campos_.value("nombrebodega"); }
QString Bodegas::nombreTecleado() const { return texto("nombrebodega"); }

// A name made only of spaces counts as missing. The trimming serves this test alone:
// escribirRegistro passes the text on as typed.
bool Bodegas::validarGuardado() {
    if (texto("nombrebodega").trimmed().isEmpty()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Nombre de la Bodega"}),
               Icono::Exclamacion, Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    return true;
}

// The list carries no column names, so a text's position is what identifies it: it must follow
// columnasBodega(). A Null id is passed as 0.
QVariant Bodegas::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    QStringList textos;
    for (const QString& c : columnasBodega()) textos << texto(c);
    return escribirBodega(bd, textos, id.isNull() ? 0 : id.toLongLong());
}

// Without related wines the deletion goes ahead unasked; with them, only a Yes lets it continue.
bool Bodegas::guardiasBorrado(plataforma::ConexionBD& bd) {
    if (!registro::Registro_relacionado(bd, Id_registro(), "Vinos", "idbodega")) return true;
    return MsgBox("Actualmente hay Vinos con la Bodega que está intentando eliminar; ¿está seguro de que desea "
                  "eliminarla?.",
                  Icono::Exclamacion, Botones::SiNo, "Eliminar registro") == plataforma::Boton::Si;
}

void Bodegas::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) { borrarBodega(bd, id.toLongLong()); }

// When several rows match the name, IdBodega as the last sort key makes the choice repeatable. A
// database error is announced here and gives a Null result, which Localizar_Bodega handles like a
// name not found.
QVariant Bodegas::idPorNombre(const QString& nombre) {
    plataforma::RelojArena reloj;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        return bd.valor("SELECT IdBodega FROM Bodega WHERE " + plataforma::sqlMismoNombre("nombrebodega") +
                            " ORDER BY " + plataforma::sqlOrdenNombre("nombrebodega") + ", IdBodega LIMIT 1",
                        {plataforma::claveNombre(nombre)});
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return QVariant();
    }
}

// localizarId runs only with a real id; a Null id and a failed positioning end in the same
// message.
bool Bodegas::Localizar_Bodega(const QString& nombre) {
    const QVariant id = idPorNombre(nombre);
    if (!id.isNull() && localizarId(id, kSqlNombre)) return true;
    MsgBox(registro::kNoEncontrado, Icono::Exclamacion, Botones::Aceptar, descripcion().tituloBusqueda);
    return false;
}

bool Bodegas::verDetalle(const QVariant& id) {
    if (!id.isNull()) return abrirDetalle(id, false, kSqlNombre);  // which tells a failure itself
    plataforma::avisarFallo(registro::kNoEncontrado, descripcion().tituloBusqueda);
    return false;
}

void Bodegas::Buscar_nombre() {
    const QString& titulo = descripcion().tituloBusqueda;
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo, "Introduzca el nombre de la bodega a localizar (basta con introducir las primeras letras):", QString(),
        shell::sqlNombresUnaVez("Bodega", "nombrebodega"), "nombrebodega");
    // An empty answer stops here as a cancelled one does, so no search starts without at least one
    // character.
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    buscarRegistro(kSqlNombre, plataforma::sqlInicioNombre("nombrebodega"),
                   {plataforma::patronInicioNombre(r.texto)}, titulo);
}

// What follows "mailto:" is the checked result, never the raw text: a "?" or "&" in it would be
// read as extra mail fields. Either refusal returns the focus to the field.
void Bodegas::Escribir_email_Click() {
    const QString correo = texto("email").trimmed();
    if (correo.isEmpty()) {
        MsgBox("El email está vacio.", Icono::Exclamacion, Botones::Aceptar, "Escribir email");
        campo("email")->setFocus();
        return;
    }
    const QString direccion = direccionCorreo(correo);
    if (direccion.isEmpty()) {
        MsgBox("El email '" + correo + "' no es una dirección de correo válida: indique una sola dirección, como "
               "bodega@ejemplo.es, sin espacios ni los signos ? & , ; < > ni comillas.",
               Icono::Exclamacion, Botones::Aceptar, "Escribir email");
        campo("email")->setFocus();
        return;
    }
    plataforma::RelojArena reloj;
    plataforma::abrirDireccion("mailto:" + direccion);
}

// Gives the trimmed address, or empty text when it does not fit. Before the "@" come runs of
// letters, digits or _ + ' - joined by single dots, so "a..b" is refused there. After it at least
// two dot-separated labels are needed, each starting and ending with a letter or digit. Letters
// may be of any alphabet, and \z ties the match to the very end of the text.
QString Bodegas::direccionCorreo(const QString& texto) {
    static const QRegularExpression kDireccion(
        "^[\\p{L}\\p{N}_+'-]+(\\.[\\p{L}\\p{N}_+'-]+)*@[\\p{L}\\p{N}]([\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?"
        "(\\.[\\p{L}\\p{N}]([\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?)+\\z",
        QRegularExpression::UseUnicodePropertiesOption);
    const QString t = texto.trimmed();
    return t.size() <= 254 && kDireccion.match(t).hasMatch() ? t : QString();
}

QString Bodegas::direccionWeb(const QString& texto) {
    const QString t = texto.trimmed();
    static const QRegularExpression conBarras("^([A-Za-z][A-Za-z0-9+.-]*)://");
    static const QRegularExpression otroEsquema("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)");
    const QRegularExpressionMatch m = conBarras.match(t);
    if (m.hasMatch()) {
        const QString esquema = m.captured(1).toLower();
        return esquema == "http" || esquema == "https" ? t : QString();
    }
    if (otroEsquema.match(t).hasMatch()) return QString();
    return "http://" + t;
}

void Bodegas::Ver_url_Click() {
    const QString www = texto("www");
    if (www.trimmed().isEmpty()) {
        MsgBox("La URL está vacia.", Icono::Exclamacion, Botones::Aceptar, "Ver URL");
        campo("www")->setFocus();
        return;
    }
    const QString direccion = direccionWeb(www);
    if (direccion.isEmpty()) {
        MsgBox("La URL no es una dirección web (http o https).", Icono::Exclamacion, Botones::Aceptar, "Ver URL");
        campo("www")->setFocus();
        return;
    }
    plataforma::RelojArena reloj;
    plataforma::abrirDireccion(direccion);
}

// Unknown keys are ignored. Printing requires the 'I' right, while searching is open to whoever
// has the window.
void Bodegas::menuPropio(const QString& clave) {
    if (clave == "Buscar_nombrebodega") return Buscar_nombre();
    if (clave != "imprimir_bodegas") return;
    if (!tienePermiso('I')) {
        MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
        return;
    }
    Imprimir_bodegas();
}

}  // namespace vinoteca

#include "moc_bodegas.cpp"
