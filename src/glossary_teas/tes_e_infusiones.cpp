/*
 * Keeps the cards of teas and infusions, which live in the general products table as the rows with
 * NUMPRODUCTO 0 and a suffix on their names. The constructor files each input box under a text
 * name in campos_, and loading, clearing and saving reach the boxes through those names. A single
 * table pairs ten of them with their columns and drives both reading and writing, while name and
 * price take their own path because one carries the suffix and the other is a number. The search
 * reads the names first and closes its connection before asking the user, and printing first
 * checks the print right.
 */
#include "tes_e_infusiones.h"

#include "apariencia.h"

#include "sesion/perfil.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "shell/campos.h"
#include "shell/rotulos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextCursor>

namespace glosario {
namespace {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

const QString kTituloBusquedaTes = "Nombre del Te o Infusión";
// The digits of the longest real amount of grams or minutes ("1.000,500" grams and more).
constexpr int kCifrasReales = 10;

// The text columns and the fields that show them, as stored.
struct CampoTexto {
    // The name the box is filed under in campos_, matched with its case: "Cata", not "cata".
    const char* control;
    // The column in PRODUCTOS. Its name often says nothing about the box: the text of
    // "propiedades" is kept in "historia" and that of "Servicio" in "9".
    const char* columna;
};
// Read by both mostrar_datos and escribirRegistro, so one entry here is enough to load and save a
// box. The box itself must be created in the constructor and blanked in limpiar_pantalla.
const CampoTexto kCamposTexto[] = {
    {"unidad", "UNIDADES"},       {"variedad", "conservacion"}, {"procedencia", "procedencia"},
    {"propiedades", "historia"},  {"Caracteristicas", "presentacion"}, {"Cata", "cientifico"},
    {"Maridaje", "8"},            {"Servicio", "9"},             {"Gramaje", "3"},
    {"Tiempo_infusionado", "4"},
};

registro::DescripcionRegistro descripcionTes() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Tes_e_infusiones";
    d.titulo = "Tes e Infusiones";
    d.tituloBusqueda = kTituloBusquedaTes;
    d.tituloNuevo = "Tes e Infusiones - Nuevo te / infusión";
    d.mensajeVacia = "No hay ningún Te o Infusión dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kTes;
    d.ayuda = "Ayuda/tes/index.htm";
    d.sqlRegistros = Tes_e_infusiones::kSqlRegistros;
    d.tabla = "PRODUCTOS";
    d.columnaClave = "IDPRODUCTO";
    // Only teas take part: a product of the same name is no clash. A tea's stored name carries
    // the suffix after the name typed.
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.columnaNombre = "PRODUCTO";
    d.sufijoNombre = Tes_e_infusiones::kSufijo;
    // This test is what separates teas from the other products. It is repeated in kSqlRegistros,
    // in the search, in the UPDATE and in the print of all cards, and escribirRegistro stores the
    // 0, so these have to change together.
    d.condicionNombre = "NUMPRODUCTO = 0";
    d.mensajeDuplicado = "Ya existe otro Te o Infusión con el mismo Nombre";
    d.anchoTwips = 8625;
    d.altoTwips = 6720;
    d.botones = registro::botonesEdicion();
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes",
                                         {{"imprimir_te_o_infusion", "Imprimir ficha del Te o Infusión"},
                                          {"imprimir_todas_fichas", "Imprimir todas las fichas de Tes o Infusiones"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro", {{"Buscar_nombre", "Buscar por Nombre"}})
              << BotonBarra::separador() << BotonBarra::hueco(2900);
    d.botones << registro::botonesNavegacion();
    return d;
}

// The selection is a required argument, unlike in the glossary's job, because the table also holds
// rows that are not teas.
informes::TrabajoImpresion trabajoTes(const QString& titulo, const QString& seleccion) {
    informes::TrabajoImpresion t("Tes_e_infusiones.rpt", titulo);
    t.seleccion = seleccion;
    t.valor("nombre_rte", shell::Nombre_restaurante)
        .valor("nombre_centro", shell::Nombre_del_centro)
        .valor("moneda", shell::Simbolo_moneda);
    return t;
}

// A NULL column becomes empty text, and escribirRegistro turns an empty box back into NULL, so an
// untouched NULL survives a save.
QString textoColumna(const QSqlRecord& fila, const QString& columna) {
    const QVariant v = fila.value(columna);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

// This string and the suffix below are set during static initialisation and read when a window is
// built, so none may be built before that has finished.
const QString Tes_e_infusiones::kSqlRegistros =
    "SELECT * FROM [Productos] WHERE [NUMPRODUCTO]=0 ORDER BY " + plataforma::sqlOrdenNombre("[PRODUCTO]") + " ASC";
// Its length is tied to the 5 in nombreMostrado; a suffix of another length needs both changed.
const QString Tes_e_infusiones::kSufijo = "TEINF";

// Takes the suffix off by length, counting on it being there: "RooibosTEINF" has 12 letters, so
// the first 7 remain. A stored name of five letters or fewer gives an empty one. The lower bound
// of 0 matters because QString::left returns the whole string for a negative count.
QString Tes_e_infusiones::nombreMostrado(const QString& almacenado) {
    return almacenado.isEmpty() ? QString() : almacenado.left(std::max<qsizetype>(0, almacenado.size() - 5));
}

// Filing the box in campos_ is what lets the constructor find it again by name for placing and tab
// order; the caller still has to place it.
QLineEdit* Tes_e_infusiones::linea(const QString& control, int maximo, int opciones) {
    auto* l = new QLineEdit(this);
    l->setObjectName(control);
    shell::limitarLongitud(l, maximo);
    campos_.insert(control, l);
    registrarCampo(l, opciones);
    return l;
}

// Created without items; cargar_listas fills it. The user may type a value outside the list, which
// NoInsert keeps from being added to the items, so the length limit applies to free text too.
QComboBox* Tes_e_infusiones::lista(const QString& control, int maximo) {
    auto* c = new QComboBox(this);
    c->setObjectName(control);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    shell::limitarLongitud(c, maximo);
    campos_.insert(control, c);
    registrarCampo(c, shell::kEnterTabula);
    return c;
}

// A maximo of 0 leaves the text unlimited. Tab moves on to the next field instead of being typed
// into the text.
QPlainTextEdit* Tes_e_infusiones::multilinea(const QString& control, int maximo) {
    auto* p = new QPlainTextEdit(this);
    p->setObjectName(control);
    p->setTabChangesFocus(true);
    p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    campos_.insert(control, p);
    registrarCampo(p, shell::kTeclasNormales);
    if (maximo > 0) {
        // Typing or pasting stops at the column's size.
        connect(p, &QPlainTextEdit::textChanged, p, [p, maximo] {
            // QPlainTextEdit has no length limit of its own, so the excess is cut after the change
            // has happened.
            const QString t = p->toPlainText();
            if (t.size() <= maximo) return;
            QTextCursor c = p->textCursor();
            // Noted before the text is replaced, since that sends the cursor back to the start.
            // With a limit of 150, a paste that leaves the cursor at 170 puts it at 150, while an
            // insertion ending at 20 keeps it at 20.
            const int pos = std::min<int>(c.position(), maximo);
            // Replacing the text would emit textChanged again and enter this handler a second
            // time.
            const QSignalBlocker bloqueo(p);
            p->setPlainText(t.left(maximo));
            c = p->textCursor();
            c.setPosition(pos);
            p->setTextCursor(c);
        });
    }
    return p;
}

// The base constructor receives the whole description before any box exists, so the overrides that
// use nombre_ or campos_ can run only after this body. Positions must fit the width of 8625 given
// there.
Tes_e_infusiones::Tes_e_infusiones(QWidget* padre) : registro::Formulario_registro(descripcionTes(), padre) {
    fuenteVentana(this);
    colocar(etiqueta(this, "Datos generales", kRojoOscuro), 60, 480, 4000, 240);
    colocar(shell::regla(this, kRojoOscuro, 2), 0, 705, 8625, 30);
    colocar(shell::regla(this, kRojoOscuro, 1), 0, 750, 8625, 15);

    struct Rotulo {
        const char* texto;
        int x, y;
    };
    // Each caption stands 240, its own height, above its box: "Nombre" at 840, the box at 1080.
    // The width is cut at 8490, so "Unidad" at 6360 gets 2130 instead of 2400 and ends level with
    // its box.
    for (const Rotulo& r : {Rotulo{"Nombre", 120, 840}, Rotulo{"Unidad", 6360, 840}, Rotulo{"Precio de Costo", 120, 1440},
                            Rotulo{"Variedad", 1920, 1440}, Rotulo{"Procedencia", 5400, 1440},
                            Rotulo{"Propiedades", 120, 2040}, Rotulo{"Maridaje", 4380, 2040},
                            Rotulo{"Características", 120, 3060}, Rotulo{"Servicio", 4380, 3060},
                            Rotulo{"Cata", 120, 4080}, Rotulo{"Gramaje", 120, 5640},
                            Rotulo{"Tiempo de infusionado", 3840, 5640}})
        // No caption reaches past the right edge of the boxes (nor out of the window).
        colocar(etiqueta(this, QString::fromUtf8(r.texto), kAzulOscuro), r.x, r.y, qMin(2400, 8490 - r.x), 240);
    colocar(etiqueta(this, "Preparación", kRojoOscuro), 60, 5160, 4000, 240);
    colocar(shell::regla(this, kRojoOscuro, 2), 0, 5400, 8625, 30);
    colocar(shell::regla(this, kRojoOscuro, 1), 0, 5445, 8625, 15);

    // The 45 letters allowed here and the five of the suffix make a stored name of 50 at most.
    nombre_ = linea("nombre", 45, shell::kEnterTabula | shell::kSinApostrofo);
    registrarNombre(nombre_);
    colocar(nombre_, 120, 1080, 6120, 300);
    colocar(lista("unidad", 10), 6360, 1080, 2130, 315);
    // The price is the one box handled as a number throughout: set up here by cajaNumerica, filled
    // by mostrarValor and read by valorCaja. It is therefore left out of kCamposTexto.
    QLineEdit* precio = linea("preciocosto", 0, shell::kEnterTabula);
    shell::cajaNumerica(precio, plataforma::TipoValor::PrecioCompra);
    precio->setAlignment(Qt::AlignRight);
    colocar(precio, 120, 1680, 1680, 300);
    colocar(lista("variedad", 255), 1920, 1680, 3360, 315);
    colocar(lista("procedencia", 100), 5400, 1680, 3090, 315);
    colocar(multilinea("propiedades", 0), 120, 2280, 4140, 735);
    colocar(multilinea("Maridaje", 150), 4380, 2280, 4110, 735);
    colocar(multilinea("Caracteristicas", 0), 120, 3300, 4140, 735);
    colocar(multilinea("Servicio", 150), 4380, 3300, 4110, 735);
    colocar(multilinea("Cata", 0), 120, 4320, 4140, 735);
    QWidget* imagen = dibujo(this, true);
    imagen->setObjectName("Image1");
    colocar(imagen, 4380, 4080, 4110, 975);
    // The columns take fifty characters, far beyond any amount of grams or minutes: the boxes
    // show a real one whole and scroll past it.
    for (const char* c : {"Gramaje", "Tiempo_infusionado"}) {
        // Digits and one decimal separator, typed or pasted: no group separators.
        QLineEdit* l = linea(c, 50, shell::kEnterTabula | shell::kNumerico | shell::kSinSeparadores);
        l->setAlignment(Qt::AlignRight);
        shell::cifraDesplazable(l, kCifrasReales);
    }
    // The loop above did not keep its pointers, so both boxes are fetched by the names they were
    // filed under.
    colocar(campos_.value("Gramaje"), 120, 5880, 2520, 300);
    colocar(etiqueta(this, "gramos", kAzulOscuro, false), 2700, 5910, 900, 240);
    colocar(campos_.value("Tiempo_infusionado"), 3840, 5880, 2520, 300);
    colocar(etiqueta(this, "minutos", kAzulOscuro, false), 6420, 5910, 900, 240);

    // Tab follows the rows from left to right. Each name must already be in campos_, as an unknown
    // one would give setTabOrder a null widget.
    const char* orden[] = {"nombre", "unidad", "preciocosto", "variedad", "procedencia", "propiedades", "Maridaje",
                           "Caracteristicas", "Servicio", "Cata", "Gramaje", "Tiempo_infusionado"};
    for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(campos_.value(orden[i - 1]), campos_.value(orden[i]));
}

// The kind of box is found by trying each cast. A null widget or one of another kind gives empty
// text, which escribirRegistro would save as NULL, so a misspelt name goes unnoticed.
QString Tes_e_infusiones::texto(const QString& control) const {
    QWidget* w = campo(control);
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return QString();
}

void Tes_e_infusiones::escribir(const QString& control, const QString& t) {
    QWidget* w = campo(control);
    if (auto* l = qobject_cast<QLineEdit*>(w)) {
        l->setText(t);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(t);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A stored value that is not in the list, say "500 g" as the unit, gives -1. Selecting -1
        // empties the edit box, so the free text has to be set after it, not before.
        const int i = c->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
        c->setCurrentIndex(i);
        if (i < 0) c->setEditText(t);
    }
}

// Replaces the items without changing what the user sees: the text of each list and the modified
// mark are noted first and put back at the end.
void Tes_e_infusiones::cargar_listas() {
    const bool modificado = Registro_modificado();
    const QHash<QString, QStringList> listas{
        {"unidad", {" ", "1 K", "1 bolsa"}},
        {"variedad",
         {" ", "Te blanco", "Te verde", "Te verde aromatizado", "Te rojo", "Te rojo aromatizado", "Te negro",
          "Te negro aromatizado", "Rooibos", "Infusiones de hoja", "Infusiones de grano", "Verbenas"}},
        {"procedencia", {" ", "India", "Nepal", "Zeylan", "China", "Taiwan", "Japón", "Otros"}},
    };
    for (auto it = listas.constBegin(); it != listas.constEnd(); ++it) {
        auto* c = qobject_cast<QComboBox*>(campo(it.key()));
        // Has to be read before clear, which also empties the edit box.
        const QString actual = c->currentText();
        QStringList elementos = it.value();
        plataforma::ordenarTextos(elementos);  // the lists show their items in order
        // This silences the combo but not the line edit inside it, so the modified mark is still
        // put back at the end.
        const QSignalBlocker bloqueo(c);
        c->clear();
        c->addItems(elementos);
        // Adding items to an empty combo selects the first one, so the earlier text must be chosen
        // again. An empty text is not in the list and goes back as free text, not as the " " item.
        const int i = c->findText(actual, Qt::MatchExactly | Qt::MatchCaseSensitive);
        c->setCurrentIndex(i);
        if (i < 0) c->setEditText(actual);
    }
    establecerModificado(modificado);
}

void Tes_e_infusiones::limpiar_pantalla() {
    for (const char* c : {"nombre", "preciocosto", "propiedades", "Caracteristicas", "Cata", "Maridaje", "Servicio",
                          "Gramaje", "Tiempo_infusionado"})
        escribir(c, QString());
    // The lists are blanked with the single space that is one of their items, not with empty text.
    // Left so, they are saved as a space and not as NULL.
    for (const char* c : {"unidad", "variedad", "procedencia"}) escribir(c, " ");
}

void Tes_e_infusiones::mostrar_datos(plataforma::ConexionBD&, const QSqlRecord& fila) {
    // The suffix is taken off for display only; escribirRegistro builds the stored name again from
    // what the box holds.
    nombre_->setText(nombreMostrado(textoColumna(fila, "PRODUCTO")));
    const QVariant precio = fila.value("preciomediodecompra");
    // With its sub-cent digits; an unchanged box saves the stored price itself.
    shell::mostrarValor(campo("preciocosto"), precio, "0,00");
    // Texts are shown as stored: a note that reads as a number is not reformatted.
    for (const CampoTexto& c : kCamposTexto) escribir(c.control, textoColumna(fila, c.columna));
}

QWidget* Tes_e_infusiones::primerCampo() const { return nombre_; }

// Checks run from the right to the single fields and stop at the first failure, so one message at
// most is shown.
bool Tes_e_infusiones::validarGuardado() {
    // A tea is saved with the modify right, also a new one.
    if (esNuevo() && !tienePermiso('M')) {
        MsgBox(registro::kSinPermisoModificar, Icono::Informacion, Botones::Aceptar, "Modificar registro");
        return false;
    }
    if (nombre_->text().trimmed().isEmpty()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Nombre"}), Icono::Exclamacion,
               Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    // Read strictly: a pasted "12abc" is refused, never stored as 12.
    const QString precio = texto("preciocosto").trimmed();
    const std::optional<double> valor = plataforma::LeerNumeroEstricto(precio);
    // The price may be left empty. "0" passes and "-1" is refused; the test for a missing value
    // comes first because an empty optional must not be dereferenced.
    if (!precio.isEmpty() && (!valor || *valor < 0)) {
        MsgBox("El precio de costo no es un número válido.", Icono::Exclamacion, Botones::Aceptar, "Guardar datos");
        return false;
    }
    return true;
}

QString Tes_e_infusiones::nombreTecleado() const { return nombre_->text(); }

// Columns and values grow side by side, three fixed ones and then the ten of kCamposTexto, so
// position alone ties each value to its column. Returns the id that was updated or the new key.
QVariant Tes_e_infusiones::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    QStringList columnas{"PRODUCTO", "preciomediodecompra", "NUMPRODUCTO"};
    QVariantList valores{nombreAlmacenado(nombre_->text()),
                         shell::valorCaja(campo("preciocosto")), 0};
    for (const CampoTexto& c : kCamposTexto) {
        columnas << QString::fromUtf8(c.columna);
        const QString t = texto(c.control);
        valores << (t.isEmpty() ? QVariant() : QVariant(t));
    }
    // Names such as 8 or 9 would be read as numbers if placed bare in the SQL, hence nombreSql.
    // The UPDATE joins the names with " = ?, " and its text adds the last " = ?", so A and B
    // become "A = ?, B = ?". Its NUMPRODUCTO test means that an id no longer belonging to a tea
    // changes no row and falls through to the insert.
    QStringList nombres;
    for (const QString& c : columnas) nombres << plataforma::nombreSql(c);
    // A stored tea is written over; one that another copy of the program removed meanwhile is
    // written again as a new tea, so that the edits on screen are not lost.
    if (!id.isNull() &&
        bd.ejecutar(QString("UPDATE PRODUCTOS SET %1 = ? WHERE IDPRODUCTO = ? AND NUMPRODUCTO = 0").arg(nombres.join(" = ?, ")),
                    valores + QVariantList{id}) > 0)
        return id;
    // The key is unique over every product, teas included.
    const qint64 clave = bd.siguienteId("PRODUCTOS", "IDPRODUCTO");
    // One placeholder for the key and one more per column: 13 columns give 14, matching the key
    // put before the values.
    bd.ejecutar(QString("INSERT INTO PRODUCTOS (IDPRODUCTO, %1) VALUES (?%2)")
                    .arg(nombres.join(", "), QString(", ?").repeated(nombres.size())),
                QVariantList{clave} + valores);
    return clave;
}

// Shows the refusal itself, so the two prints only have to return nullptr when it says no.
bool Tes_e_infusiones::puedeImprimir() {
    if (tienePermiso('I')) return true;
    MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
    return false;
}

// These keys repeat the ones in descripcionTes and must match them exactly; an unknown key is
// ignored.
void Tes_e_infusiones::menuPropio(const QString& clave) {
    if (clave == "Buscar_nombre") Buscar_nombre();
    else if (clave == "imprimir_te_o_infusion") imprimir_te_o_infusion();
    else if (clave == "imprimir_todas_fichas") imprimir_todas_fichas();
}

// Offers the names from the form's current record query. The connection and the query end with the
// try block, so the database is not held open while the dialog waits. A database error is reported
// and ends the search.
void Tes_e_infusiones::Buscar_nombre() {
    QStringList nombres;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        QSqlQuery q = bd.consulta(SQL_registros(), valoresRegistros());
        while (plataforma::siguienteFila(q)) {
            const QString almacenado = q.value("PRODUCTO").toString();
            if (!almacenado.isEmpty()) nombres << nombreMostrado(almacenado);
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    shell::Preguntar_item(kTituloBusquedaTes,
                          "Introduzca el nombre del te o infusión a localizar (basta con introducir las primeras "
                          "letras):",
                          shell::aElementos(nombres));
    // The choice comes back through a global, not as a return value, so it has to be read before
    // another dialog can overwrite it.
    if (shell::Elemento_elegido.isEmpty()) return;
    // Matching only the beginning lets the typed letters find the stored name despite its suffix:
    // "Roo" finds "RooibosTEINF".
    buscarRegistro(QString(), "NUMPRODUCTO = 0 AND " + plataforma::sqlInicioNombre("PRODUCTO"),
                   {plataforma::patronInicioNombre(shell::Elemento_elegido)}, kTituloBusquedaTes);
}

// Prints one card, chosen by key: record 12 gives "{Productos.IdProducto}=12".
QWidget* Tes_e_infusiones::imprimir_te_o_infusion() {
    if (!puedeImprimir()) return nullptr;
    return shell::Lanzar_informe(
        trabajoTes("Ficha del Te o Infusión", "{Productos.IdProducto}=" + QString::number(Id_registro().toLongLong())));
}

// The filter keeps the other products of the table out of the report.
QWidget* Tes_e_infusiones::imprimir_todas_fichas() {
    if (!puedeImprimir()) return nullptr;
    return shell::Lanzar_informe(trabajoTes("Fichas de Te o Infusiones", "{Productos.numproducto}=0"));
}

// Registers a factory, not a window: nothing is built until it is called, and each call gives a
// new window without a parent.
void registrarVentanaTes() {
    shell::MDI::registrarVentana("Tes_e_infusiones", "Tes e Infusiones", [] { return new Tes_e_infusiones; });
}

}  // namespace glosario

#include "moc_tes_e_infusiones.cpp"
