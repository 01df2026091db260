/*
 * Runs the wine card window: its fields, its grids of grape varieties, stock movements and
 * distributors, and the saving, searching and printing around them. Showing a record fills the
 * boxes and three lists in memory, and the grids are painted from those lists. Adding, changing or
 * removing a row alters the list first, then repaints the grid and marks the record as modified;
 * the save later gathers boxes and lists into one FichaVino and writes that. New and changed
 * movements also alter stock and prices, which travel through FichaAlmacen. Two grids have a
 * heading in row 0, so their row numbers are one above the list positions.
 */
#include "vinos.h"

#include "bodegas.h"
#include "impresion_vinos.h"
#include "menus/menus.h"

#include "sesion/perfil.h"
#include "partners/apariencia.h"
#include "partners/enlaces.h"
#include "partners/proveedores.h"
#include "platform/nombres.h"
#include "platform/iconos.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "products/proveedores_ficha.h"
#include "products/proveedores_producto.h"
#include "registro/filas_enlazadas.h"
#include "registro/lista_registros.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/recarga_listas.h"
#include "shell/rejilla.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace vinoteca {
namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;
using shell::celdaTexto;

// What the save says of the fields it cannot store, and each command that reads one of them.
const QString kNoValidos = "Los siguientes campos no tienen un valor válido:";
// Added to the questions that remove movements and distributors, because the removal touches the
// window's lists and reaches the database with the save.
const QString kAvisoGuardar = "[Los cambios no se harán efectivos hasta que no guarde el Vino]";
const QString kTituloVariedad = "Varieda de uva";
const QString kAvisoVariedad = "Variedad de uva";
// Suggestions for the volume box. That box is editable, so the text in it may differ from all of
// these.
const QStringList kVolumenes{"0,375 l", "0,5 l", "0,75 l", "1,5 l", "3 l", "4,5 l",
                             "6 l",     "9 l",   "12 l",   "15 l",  "18 l"};
// The gate of menuPropio for printing: a key missing here is ignored. A key added here needs its
// own branch there too, because the last else takes whatever is left as the volume report.
const QStringList kImprimir{"imprimir_vino",     "imprimir_todo_vinos",         "imprimir_carta_vinos",
                            "vinos_mas_vendidos", "Total_facturado",            "Ganancias_netas",
                            "informe_movimientos_almacén", "informe_volumenes_botella"};
// The combo boxes of the card and the column of Vinos each one offers the values of: the
// vintages, and names (each once, as names are compared, shown as a name is stored).
struct Lista {
    // Both names are UTF-8 bytes and have to go through fromUtf8 before they are compared or
    // looked up, since "añada" is not plain ASCII.
    const char* control;
    const char* columna;
};
const Lista kListas[] = {
    {"añada", "añada"},
    {"denominacionorigen", "denominacionorigen"},
    {"zona", "zona"},
    {"Tipodecopa", "Tipodecopa"},
    {"clasificacionvino", "clasificacionvino"},
};

// The values are grid positions, and the last one is the column count handed to rejilla. The
// headings and widths in pintarAlmacen are listed in the same order, so a new column has to be
// added in those places as well.
enum ColAlmacen { kAMarca = 0, kAFecha, kACantidad, kAMotivo, kACompra, kAVenta, kAColumnas };
// The key column comes first here and second in the distributors' grid. Both are hidden, because
// anchos receives a 0 at their position; the code that handles clicks takes the key from the list,
// not from the cell.
enum ColVariedad { kVId = 0, kVMarca, kVNombre, kVPorcentaje, kVColumnas };
enum ColDistribuidor { kDMarca = 0, kDId, kDNombre, kDContacto, kDTelefono, kDPrecio, kDColumnas };

// Gathers what the general record form needs to know about this window: texts, table, key column,
// size and toolbar. The query named here has to be one that situar can serve from its key lists.
registro::DescripcionRegistro descripcionVinos() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "vinos";
    // One wine to a name and volume, checked in its own save.
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.titulo = "Vinos";
    d.tituloBusqueda = "Nombre del Vino";
    d.tituloNuevo = "Vinos - Nuevo vino";
    d.mensajeVacia = "No hay ningún Vino dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kVinos;
    d.ayuda = "Ayuda/vinos/index.htm";
    d.sqlRegistros = vinos::kSqlCarga;
    d.tabla = "Vinos";
    d.columnaClave = "Idvino";
    d.filasRegistro = GuardadoVino::filasRegistro();
    d.anchoTwips = 14505;
    d.altoTwips = 8055;
    d.botones = registro::botonesEdicion();
    // The first text of a pair is the key that menuPropio compares, so the printing keys must
    // match kImprimir letter for letter, accents included. The second text is what the user reads;
    // the pairs with "-" only divide the menu.
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes",
                                         {{"imprimir_vino", "Imprimir ficha del Vino"},
                                          {"imprimir_todo_vinos", "Imprimir todas las fichas"},
                                          {"imprimir_carta_vinos", "Imprimir Carta de Vinos"},
                                          {"g7", "-"},
                                          {"vinos_mas_vendidos", "Vinos más vendidos"},
                                          {"Total_facturado", "Total facturado"},
                                          {"Ganancias_netas", "Ganancias netas"},
                                          {"g43", "-"},
                                          {"informe_movimientos_almacén", "Movimientos del almacén"},
                                          {"informe_volumenes_botella", "Volúmenes de botellas de cada vino"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro", {{"Buscar_nombre", "Buscar por Nombre"}})
              << BotonBarra::separador();
    // Kept in a variable because its flag has to be set before the button is copied into the
    // toolbar.
    BotonBarra desplegables = BotonBarra::desplegable(
        "Desplegables", "Modificar menús desplegables",
        {{"tipos_uvas", "Variedades de uvas"}, {"g1", "-"}, {"Tipos_movimientos", "Tipos de movimientos del Almacén"}});
    desplegables.fijoEnNuevo = true;
    d.botones << desplegables << BotonBarra::hueco(300) << registro::botonesNavegacion();
    return d;
}

QTableWidget* rejilla(QWidget* padre, const QString& nombre, int columnas) {
    auto* t = new QTableWidget(padre);
    t->setObjectName(nombre);
    t->setColumnCount(columnas);
    shell::prepararRejilla(t);
    return t;
}

// Takes the widths in twips, from the leftmost column on. A 0 hides the column, another value
// shows and sizes it, and columns beyond the list stay as they are. The movement and distributor
// grids call this at each painting, which puts their columns back to the given widths before
// ajustar widens them; the variety grid calls it once, when it is built.
void anchos(QTableWidget* t, std::initializer_list<int> twips) {
    int c = 0;
    for (int w : twips) {
        t->setColumnHidden(c, w == 0);
        if (w) t->setColumnWidth(c, plataforma::twipsAPixeles(w));
        ++c;
    }
}

// After the rows are written: the columns of `ajustadas` at least as wide as their texts, and
// column `estirada` taking the rest of the grid's width. All of it stays inside the grid: when
// the texts need more room than the grid has, the adjusted columns come down from their given
// widths to their texts, and the stretched column to its heading; when even that is too much (the
// largest prices and quantities), the rows' letters get smaller, down to three fifths of the
// grid's own, as a figure box's do, so that no figure goes behind the grid's edge. The headings
// keep their size.
void ajustar(QTableWidget* t, std::initializer_list<int> ajustadas, int estirada) {
    QHeaderView* h = t->horizontalHeader();
    // The grid's own font is stored at the first call and later calls start from it. Without this,
    // a grid whose letters were reduced for large figures would keep the small letters after those
    // figures were gone, and would shrink further from there.
    if (!t->property("fuentePropia").isValid()) t->setProperty("fuentePropia", t->font());
    const QFont propia = t->property("fuentePropia").value<QFont>();
    QFont letra = propia;
    t->setFont(letra);
    for (;;) {
        QHash<int, int> textos;  // column → the width its texts need
        for (int c : ajustadas) {
            // The present width is read first, because resizeColumnToContents overwrites it. The
            // column then keeps the larger of the two: with 80 pixels given, texts of 60 need 66
            // and the column stays at 80, while texts of 90 make it 96.
            const int minimo = t->columnWidth(c);
            t->resizeColumnToContents(c);
            textos[c] = t->columnWidth(c) + 6;
            t->setColumnWidth(c, std::max(minimo, textos[c]));
        }
        // A section in Stretch mode takes its size from the header and cannot be resized by code,
        // so it is made interactive while it is measured. The mode goes back to Stretch after the
        // loop.
        h->setSectionResizeMode(estirada, QHeaderView::Interactive);
        t->resizeColumnToContents(estirada);
        // The stretched column shortens its texts with "…", never its heading.
        const QTableWidgetItem* titulo = t->property(shell::kSinTitulos).toBool() ? nullptr : t->item(0, estirada);
        // The least width of the stretched column: its heading text plus 2 * 3 + 1 + 6 = 13 pixels
        // of room. A grid without a heading row has nothing to protect and counts 0.
        const int propio =
            titulo ? QFontMetrics(titulo->font()).horizontalAdvance(titulo->text()) + 2 * 3 + 1 + 6 : 0;
        const int alto = t->height() - 2 * t->frameWidth() - (t->horizontalHeader()->isVisible() ? h->height() : 0);
        // Whether the scroll bar will take up width is worked out from the row heights and the
        // room inside the frame, so the result does not depend on the bar being shown already.
        const bool barra = t->verticalHeader()->length() > alto;
        const int disponible =
            t->width() - 2 * t->frameWidth() - (barra ? t->verticalScrollBar()->sizeHint().width() : 0);
        // The width needed now: the visible columns as they stand, with the stretched one counted
        // at its heading's width. It is a function because the loops below change the columns and
        // have to measure again after each change.
        auto ocupado = [&] {
            int total = propio;
            for (int c = 0; c < t->columnCount(); ++c)
                if (c != estirada && !t->isColumnHidden(c)) total += t->columnWidth(c);
            return total;
        };
        // First down to the texts with their margin, then without it.
        for (int margen : {6, 0})
            for (int c : ajustadas)
                if (const int sobra = ocupado() - disponible; sobra > 0)
                    t->setColumnWidth(c, std::max(textos[c] - 6 + margen, t->columnWidth(c) - sobra));
        // The header would otherwise hold the stretched column at its minimum section size, which
        // can be wider than the heading, and push the figures past the edge. The minimum is
        // lowered here and not raised again.
        h->setMinimumSectionSize(std::min(h->minimumSectionSize(), std::max(propio, 1)));
        // Each further round takes a quarter of a point off the letters. With a font of 10 points
        // the floor is 6: at 6.25 there is one more round, at 6 the next step would be 5.75 and
        // the loop ends, whether or not the columns fit.
        if (ocupado() <= disponible || letra.pointSizeF() - 0.25 < propia.pointSizeF() * 3 / 5) break;
        letra.setPointSizeF(letra.pointSizeF() - 0.25);
        t->setFont(letra);
    }
    h->setSectionResizeMode(estirada, QHeaderView::Stretch);
}

// The headings are ordinary cells of row 0. The row count must therefore be set before the call,
// since a cell outside the grid is not stored, and the data rows start at 1.
void cabecera(QTableWidget* t, const QStringList& textos) {
    for (int c = 0; c < textos.size(); ++c) t->setItem(0, c, shell::celdaTitulo(t, textos[c]));
}

QTableWidgetItem* centrada(const QString& texto, Qt::Alignment a = Qt::AlignCenter) {
    auto* i = celdaTexto(texto);
    i->setTextAlignment(a);
    return i;
}

// The order goes into the SQL as it is given, so it must come from fixed texts, as in the
// constructor. Both orders used there end in Idvino: wines that are equal in the other terms then
// have one settled place, and stepping through the records does not depend on how the database
// breaks the tie.
QList<qint64> clavesEnOrden(plataforma::ConexionBD& bd, const QString& orden) {
    QList<qint64> r;
    QSqlQuery q = bd.consulta("SELECT Idvino FROM Vinos ORDER BY " + orden);
    while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
    return r;
}

}  // namespace

// These queries also serve as names for an order. situar compares the current one with
// kSqlBusqueda and takes the search index when they are equal, the name index otherwise, so a
// change to an ORDER BY here needs the same change in the matching key list of the constructor.
const QString vinos::kSqlCarga = "SELECT * FROM [vinos] ORDER BY " + plataforma::sqlOrdenNombre("nombre");
const QString vinos::kSqlNombre = "SELECT * FROM [Vinos] ORDER BY " + plataforma::sqlOrdenNombre("[nombre]") + " ASC";
const QString vinos::kSqlBusqueda = "SELECT * FROM [Vinos] ORDER BY " + plataforma::sqlOrdenNombre("[nombre]") +
                                    " ASC, [añada]DESC, " + plataforma::sqlOrdenNombre("[VOLBOTELLAS]") + " ASC";

vinos::vinos(QWidget* padre)
    : registro::Formulario_registro(descripcionVinos(), padre),
      porNombre_([](plataforma::ConexionBD& bd) {
          return clavesEnOrden(bd, plataforma::sqlOrdenNombre("nombre") + ", Idvino");
      }),
      porBusqueda_([](plataforma::ConexionBD& bd) {
          return clavesEnOrden(bd, plataforma::sqlOrdenNombre("nombre") + " ASC, \"añada\" DESC, " +
                                       plataforma::sqlOrdenNombre("volbotellas") + " ASC, Idvino");
      }) {
    // The order of these calls matters. construirRejillas copies the font of the captions that
    // construir made, and limpiar_pantalla writes to the fields and grids of both.
    construir();
    construirRejillas();
    limpiar_pantalla();
}

void vinos::mostrarGuardado() {
    // A blank decanting or menu choice is stored as "No".
    for (const char* c : {"Decantacion", "Incluir_carta"})
        if (texto(QString::fromUtf8(c)) != "Sí") escribir(QString::fromUtf8(c), "No");
}

registro::Formulario_registro::Situacion vinos::situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) {
    // Every record query of this window is one of two orders of all wines: the order is kept
    // as keys, and only the wine shown is read.
    return situarPorIndice(bd, paso, clave, SQL_registros() == kSqlBusqueda ? porBusqueda_ : porNombre_,
                           "SELECT * FROM Vinos WHERE Idvino = ?");
}

// ---------------------------------------------------------------------------------------------
// Building the window

void vinos::construir() {
    struct Sitio {
        const char* control;
        const char* titulo;
        int x, y, ancho, alto;
    };
    // One entry per field, and its height also decides the kind of control: 345 makes a combo box
    // and other heights a line edit, except for the two long texts, which are picked by name.
    // Giving a field another height can therefore turn it into another control.
    const Sitio sitios[] = {
        {"nombre", "Nombre", 120, 1080, 4575, 285},
        {"añada", "Añada", 4800, 1050, 1095, 345},
        {"Vol_botella", "Volumen botella", 6000, 1050, 1455, 345},
        {"Num_botellas", "Stock", 7560, 1080, 975, 285},
        {"denominacionorigen", "D. O.", 120, 1650, 2175, 345},
        {"zona", "Zona", 2400, 1650, 1935, 345},
        {"clasificacionvino", "Tipo de Vino", 4440, 1650, 2655, 345},
        {"Incluir_carta", "Incluir en carta", 7200, 1650, 1335, 345},
        {"Decantacion", "Decantación", 120, 2370, 1695, 345},
        {"Tipodecopa", "Tipo de Copa", 1920, 2370, 2775, 345},
        {"Nom_Bodega", "Bodega", 4800, 2370, 3375, 345},
        {"Observaciones", "Observaciones", 120, 3120, 2655, 2325},
        {"Otros", "Otras variedades de uva", 2880, 4800, 3735, 645},
        {"precioventa", "Precio de Venta", 120, 5760, 2055, 285},
        {"preciocosto", "Precio medio de compra", 2280, 5760, 2055, 285},
        {"ultpreciocosto", "Último precio de compra", 4560, 5760, 2055, 285},
    };
    colocar(socios::etiqueta(this, "Datos generales", socios::kTextoSeccion), 120, 480, 3000, 240);
    colocar(socios::linea(this, false), 0, 720, 8490, 60);
    QList<QWidget*> orden;
    QList<QLabel*> rotulos;  // the fields' captions
    // The vintage and the stock take digits (whole-number fields; the stock may show the sign of a
    // stock below zero). A separator typed stays, so that no digits join: the save refuses what is
    // no year or no whole number.
    for (const Sitio& s : sitios) {
        const QString control = QString::fromUtf8(s.control);
        QWidget* w = nullptr;
        if (control == "Observaciones" || control == "Otros") {
            auto* p = new QPlainTextEdit(this);
            p->setTabChangesFocus(true);
            shell::limitarAColumna(p, "Vinos", control.toLower());  // the other grapes: 250; the notes: any
            w = p;
            registrarCampo(w, shell::kTeclasNormales);
        } else if (s.alto == 345) {
            auto* c = new QComboBox(this);
            // The two yes/no boxes and the winery are closed lists. The other combo boxes take
            // typed text and so have a line edit, which is what the length limits further down
            // test for.
            const bool lista = control == "Incluir_carta" || control == "Decantacion" || control == "Nom_Bodega";
            c->setEditable(!lista);
            // The blank comes first, so index 0 stands for no value. escribir falls back on that
            // index when a text is not in the list.
            c->addItem(" ");
            c->setMaxVisibleItems(20);
            if (control == "Incluir_carta" || control == "Decantacion") c->addItems({"No", "Sí"});
            if (control == "Vol_botella") c->addItems(kVolumenes);
            // A list the user may type into stops at its column's size; the vintage is a year.
            static const QHash<QString, QString> kColumnas{{"Vol_botella", "volbotellas"},
                                                          {"denominacionorigen", "denominacionorigen"},
                                                          {"zona", "zona"},
                                                          {"clasificacionvino", "clasificacionvino"},
                                                          {"Tipodecopa", "Tipodecopa"}};
            if (c->lineEdit()) {
                // The vintage is the one editable list missing from the table above. It gets this
                // general limit, and cajaNumerica then narrows it to four digits.
                if (kColumnas.contains(control)) shell::limitarAColumna(c, "Vinos", kColumnas.value(control));
                else shell::limitarLongitud(c, 150);
            }
            w = c;
            registrarCampo(w, shell::kEnterTabula | (control == "Vol_botella" ? shell::kSinApostrofo : 0));
            // The vintage is a year: four digits.
            if (control == "añada") shell::cajaNumerica(c, plataforma::TipoValor::Entero, shell::kTeclasNormales, 4);
            if (control == "Nom_Bodega") {
                bodega_ = c;
                // The wineries are read by this callback, through the link registered for
                // Vinos.idbodega, and not while the window is built. The link is dereferenced
                // without a test, so it must have been registered by the time the callback runs.
                registro::enlazarFuente(bodega_, [](plataforma::ConexionBD& bd) {
                    return registro::registrosDe(bd, *registro::puntero("Vinos", "idbodega"));
                });
            }
        } else {
            auto* l = new QLineEdit(this);
            w = l;
            int opciones = shell::kEnterTabula;
            if (control == "nombre") {
                shell::limitarLongitud(l, 50);
                opciones |= shell::kSinApostrofo;
                nombre_ = l;
                registrarNombre(l);
            } else {
                // Ten characters typed; the stock or price the program shows, with its
                // separators and decimals, whole. The stock may fall below zero by the exits;
                // the last purchase price is only shown.
                l->setAlignment(Qt::AlignRight);
                if (control == "Num_botellas") shell::cajaNumerica(l, plataforma::TipoValor::Entero, shell::kBajoCero, 10);
                else if (control == "precioventa") shell::cajaNumerica(l, plataforma::TipoValor::PrecioVenta, 0, 10);
                else shell::cajaNumerica(l, plataforma::TipoValor::PrecioCompra, control == "ultpreciocosto" ? shell::kSinGuardar : 0, 10);
                // This price is not typed: mostrar_datos takes it from the movements. ficha()
                // leaves it out, so it takes no part in the save.
                if (control == "ultpreciocosto") l->setReadOnly(true);
            }
            registrarCampo(w, opciones);
        }
        w->setObjectName(control);
        colocar(w, s.x, s.y, s.ancho, s.alto);
        QLabel* e = socios::etiqueta(this, QString::fromUtf8(s.titulo));
        e->setBuddy(w);
        // A caption may run on over the free space right of its field, up to the next field of
        // its row (or the frame's edge).
        const auto arribaRotulo = [](const Sitio& x) { return (x.alto == 345 ? x.y + 30 : x.y) - 240; };
        // Fields belong to one row when their captions have the same top: a combo box at 1050 and
        // a line edit at 1080 both give 840. For the name at 120 the next field starts at 4800, so
        // the limit is 4740 and the caption gets 4620 instead of the field's 4575. A field with no
        // neighbour to its right may use the room up to 8490.
        int limite = 8490;
        for (const Sitio& otro : sitios)
            if (arribaRotulo(otro) == arribaRotulo(s) && otro.x > s.x) limite = std::min(limite, otro.x - 60);
        colocar(e, s.x, arribaRotulo(s), std::max(s.ancho, limite - s.x), 240);
        rotulos << e;
        // campo() finds the controls by these names, so the texts used in texto() and escribir()
        // must be spelled as in the table.
        campos_.insert(control, w);
        orden << w;
    }
    // The tab order follows the order of the table, not the positions on the screen. Moving an
    // entry in the table changes it.
    for (int i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
    // A caption longer than its room is set a little smaller rather than cut, and so are the
    // other captions of the card: one type for all, one baseline a row.
    if (!rotulos.isEmpty()) {
        // One font is carried from caption to caption and it can only shrink, so the caption that
        // lacks the most room decides the size for the others. The loop stops at about 6.5 points
        // even when a text is still too wide.
        QFont f = rotulos.first()->font();
        for (QLabel* e : rotulos)
            while (QFontMetrics(f).horizontalAdvance(e->text()) > e->width() && f.pointSizeF() > 6.5)
                f.setPointSizeF(f.pointSizeF() - 0.25);
        for (QLabel* e : rotulos) e->setFont(f);
    }

    command1_ = new QToolButton(this);
    command1_->setObjectName("Command1");
    command1_->setToolTip("Ver datos de la Bodega");
    command1_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    colocar(command1_, 8220, 2385, 315, 330);
    plataforma::conectarOrden(command1_, &QToolButton::clicked, this, &vinos::Command1_Click);
}

// Gives null for a name that construirRejillas has not registered.
QToolButton* vinos::botonLista(const QString& nombre) const { return botones_.value(nombre); }

void vinos::construirRejillas() {
    // Creates a button and files it in botones_ under its name. The connections further down and
    // actualizarBotones look it up by the same text, so a name changed here alone would give them
    // a null pointer.
    auto boton = [this](const QString& nombre, const QString& ayuda, bool anadir, int x, int y) {
        auto* b = new QToolButton(this);
        b->setObjectName(nombre);
        b->setToolTip(ayuda);
        b->setIcon(plataforma::icono(anadir ? "Anadir" : "Quitar"));
        b->setAutoRaise(true);
        colocar(b, x, y, 330, 330);
        botones_.insert(nombre, b);
        return b;
    };
    auto pista = [this](const QString& texto, int x, int y, int ancho) {
        auto* l = new QLabel(texto, this);
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        l->setFont(f);
        l->setStyleSheet("color: #707070");
        colocar(l, x, y, ancho, 220);
    };

    // Grape varieties, beside the remarks.
    {
        // The grid's caption in the type of the card's captions.
        QLabel* e = socios::etiqueta(this, "Variedad de uva");
        // A label with a buddy is a field caption, and construir has already given those one
        // common font, so the first one found is enough. The new label has no buddy and cannot be
        // taken for one of them.
        for (const QLabel* rotulo : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (rotulo->buddy()) {
                e->setFont(rotulo->font());
                break;
            }
        colocar(e, 2880, 2880, 3195, 240);
    }
    tablaVariedades_ = rejilla(this, "Variedades", kVColumnas);
    shell::prepararMarcas(tablaVariedades_, kVMarca);
    // Without a heading row, the row number here is also the position in variedades_. The other
    // two grids have a heading, and their handlers subtract 1.
    shell::sinFilaTitulos(tablaVariedades_);  // one row per variety, no heading
    anchos(tablaVariedades_, {0, 300, 2044, 576});
    colocar(tablaVariedades_, 2880, 3120, 3195 + 60, 1170);
    pista("Para modificar una variedad, haga doble click sobre ella", 2880, 4310, 3800);
    boton("Añadir_variedad", "Añadir variedad de uva", true, 6180, 3120);
    boton("Eliminar_variedad", "Eliminar variedad de uva", false, 6180, 3480);

    // Stock movements, right of the card.
    colocar(socios::etiqueta(this, "Movimientos del Almacén", socios::kTextoSeccion), 8760, 480, 4000, 240);
    colocar(socios::linea(this, false), 8760, 720, 5640, 60);
    tablaAlmacen_ = rejilla(this, "Tabla_Almacen", kAColumnas);
    shell::prepararMarcas(tablaAlmacen_, kAMarca);
    colocar(tablaAlmacen_, 8760, 840, 5220, 5200);
    pista("Para modificar un movimiento, haga doble click sobre él", 8760, 6060, 5200);
    boton("Añadir_movimiento", "Añadir movimiento de Entrada o Salida al almacén", true, 14070, 840);
    boton("Eliminar_movimiento", "Eliminar movimiento de Entrada o Salida del almacén", false, 14070, 1200);

    // Distributors, under the card.
    colocar(socios::etiqueta(this, "Distribuidores", socios::kTextoSeccion), 120, 6300, 3000, 240);
    colocar(socios::linea(this, false), 0, 6540, 14400, 60);
    tablaDistribuidores_ = rejilla(this, "Tabla_Distribuidores", kDColumnas);
    shell::prepararMarcas(tablaDistribuidores_, kDMarca);
    colocar(tablaDistribuidores_, 120, 6660, 8400, 1300);
    boton("Añadir_distribuidor", "Añadir distribuidor del Vino", true, 8580, 6660);
    boton("Eliminar_distribuidor", "Eliminar distribuidor del Vino", false, 8580, 7020);

    plataforma::conectarOrden(botones_["Añadir_variedad"], &QToolButton::clicked, this, &vinos::Anadir_variedad_Click);
    plataforma::conectarOrden(botones_["Eliminar_variedad"], &QToolButton::clicked, this,
        &vinos::Eliminar_variedad_Click);
    plataforma::conectarOrden(botones_["Añadir_movimiento"], &QToolButton::clicked, this,
        &vinos::Anadir_movimiento_Click);
    plataforma::conectarOrden(botones_["Eliminar_movimiento"], &QToolButton::clicked, this,
        &vinos::Eliminar_movimiento_Click);
    plataforma::conectarOrden(botones_["Añadir_distribuidor"], &QToolButton::clicked, this,
        &vinos::Anadir_distribuidor_Click);
    plataforma::conectarOrden(botones_["Eliminar_distribuidor"], &QToolButton::clicked, this,
        &vinos::Eliminar_distribuidor_Click);
    // A single click counts in the mark column alone and is connected directly, since it just
    // switches a mark. The buttons and the double clicks, which may open dialogs or windows, go
    // through conectarOrden instead.
    connect(tablaAlmacen_, &QTableWidget::cellClicked, this, [this](int f, int c) {
        if (c == kAMarca) Seleccionar_Fila_Almacen(f);
    });
    plataforma::conectarOrden(tablaAlmacen_, &QTableWidget::cellDoubleClicked, this,
        [this](int f, int) { modificarMovimiento(f); });
    connect(tablaVariedades_, &QTableWidget::cellClicked, this, [this](int f, int c) {
        if (c == kVMarca) Seleccionar_Fila_Uva(f);
    });
    plataforma::conectarOrden(tablaVariedades_, &QTableWidget::cellDoubleClicked, this,
        [this](int f, int) { modificarVariedad(f); });
    connect(tablaDistribuidores_, &QTableWidget::cellClicked, this, [this](int f, int c) {
        if (c == kDMarca) Seleccionar_Fila(f);
    });
    plataforma::conectarOrden(tablaDistribuidores_, &QTableWidget::cellDoubleClicked, this,
        &vinos::dobleClicDistribuidores);
    // The lookup-table editor, wherever it is opened from, reloads nothing here: the grids keep
    // the names they read; the type list of the movement prompt is read at each prompt.
    shell::registrarRecargaLista("variedaduva", this, [] {});
    shell::registrarRecargaLista("Tipos_Movimientos", this, [] {});
}

// ---------------------------------------------------------------------------------------------
// The grids

void vinos::pintarAlmacen() {
    QTableWidget* t = tablaAlmacen_;
    // Drawing is held back while the cells are replaced, so no half-filled grid is shown. An early
    // return added below would leave the grid frozen, because updates are turned on again in the
    // last line.
    t->setUpdatesEnabled(false);
    t->clearContents();
    // One row more than there are movements, for the heading: the movement at position i is shown
    // in row i + 1.
    t->setRowCount(1 + almacen_.size());
    // Every heading of the row on one baseline; the prices' centred over their figures.
    cabecera(t, {QString(), "Fecha", "Cant.", "Motivo", "P.Compra", "PVP"});
    t->item(0, kACompra)->setTextAlignment(Qt::AlignCenter);
    t->item(0, kAVenta)->setTextAlignment(Qt::AlignCenter);
    anchos(t, {300, 1038, 542, 1490, 768, 677});
    for (int i = 0; i < almacen_.size(); ++i) {
        const vinoteca::Movimiento& m = almacen_.movimiento(i);
        const int r = i + 1;
        t->setItem(r, kAMarca, shell::celdaMarca());
        t->setItem(r, kAFecha, centrada(m.fecha));
        t->setItem(r, kACantidad, centrada(m.cantidad));
        t->setItem(r, kAMotivo, celdaTexto(m.motivo));
        t->setItem(r, kACompra, centrada(m.precioCompra, Qt::AlignRight | Qt::AlignVCenter));
        t->setItem(r, kAVenta, centrada(m.precioVenta, Qt::AlignRight | Qt::AlignVCenter));
        // An exit is written in red across its row, from the date to the sale price. The mark cell
        // is left out of the loop and keeps its own look.
        const QColor color = m.salida() ? QColor(255, 0, 0) : QColor(0, 0, 0);
        for (int c = kAFecha; c < kAColumnas; ++c) t->item(r, c)->setForeground(color);
        // The marks are kept in the list, not in the grid. clearContents has destroyed the old
        // cells, so the mark is drawn again from there.
        if (m.marcada) shell::marcar(t, r, kAMarca, true);
    }
    ajustar(t, {kAFecha, kACantidad, kACompra, kAVenta}, kAMotivo);
    t->setUpdatesEnabled(true);
}

// Rows and positions coincide here, as there is no heading to write. The widths are not reset
// either: the percentage column starts from the width it had after the last painting.
void vinos::pintarVariedades() {
    QTableWidget* t = tablaVariedades_;
    t->clearContents();
    t->setRowCount(variedades_.size());
    for (int i = 0; i < variedades_.size(); ++i) {
        const Variedad& v = variedades_.variedad(i);
        t->setItem(i, kVId, celdaTexto(QString::number(v.iduva)));
        t->setItem(i, kVMarca, shell::celdaMarca());
        t->setItem(i, kVNombre, celdaTexto(v.nombre));
        t->setItem(i, kVPorcentaje, centrada(QString::number(v.porcentaje) + " %", Qt::AlignRight | Qt::AlignVCenter));
        if (v.marcada) shell::marcar(t, i, kVMarca, true);
    }
    ajustar(t, {kVPorcentaje}, kVNombre);
}

void vinos::pintarDistribuidores() {
    QTableWidget* t = tablaDistribuidores_;
    t->setUpdatesEnabled(false);
    t->clearContents();
    // As in the movements' grid, row 0 is the heading and the distributor at position i goes to
    // row i + 1.
    t->setRowCount(1 + distribuidores_.size());
    cabecera(t, {QString(), "Id Proveedor", "Proveedor", "Persona de contacto", "Teléfono",
                 "Precio (" + shell::Simbolo_moneda + ")"});
    t->item(0, kDPrecio)->setTextAlignment(Qt::AlignCenter);
    anchos(t, {300, 0, 2910, 2182, 1091, 1091});
    for (int i = 0; i < distribuidores_.size(); ++i) {
        const Distribuidor& d = distribuidores_.distribuidor(i);
        const int r = i + 1;
        t->setItem(r, kDMarca, shell::celdaMarca());
        t->setItem(r, kDId, celdaTexto(QString::number(d.idProveedor)));
        t->setItem(r, kDNombre, celdaTexto(d.nombre));
        t->setItem(r, kDContacto, celdaTexto(d.contacto));
        t->setItem(r, kDTelefono, celdaTexto(d.telefono));
        t->setItem(r, kDPrecio, centrada(d.precio, Qt::AlignRight | Qt::AlignVCenter));
        if (d.marcada) shell::marcar(t, r, kDMarca, true);
    }
    ajustar(t, {kDContacto, kDTelefono, kDPrecio}, kDNombre);
    t->setUpdatesEnabled(true);
}

// A removal button works while at least one row of its list is marked. The removal handlers do not
// test for an empty selection themselves, so this has to run after whatever changes the marks or
// the lists.
void vinos::actualizarBotones() {
    botones_["Eliminar_movimiento"]->setEnabled(almacen_.marcadas() > 0);
    botones_["Eliminar_variedad"]->setEnabled(variedades_.marcadas() > 0);
    botones_["Eliminar_distribuidor"]->setEnabled(distribuidores_.marcadas() > 0);
}

// ---------------------------------------------------------------------------------------------
// The card

QString vinos::texto(const QString& control) const { return shell::textoCampo(campo(control)); }

void vinos::escribir(const QString& control, const QString& t) {
    QWidget* w = campo(control);
    if (shell::escribirCampo(w, t)) return;
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(0);  // a list without that entry: blank
}

// The purchase price is handed over twice, as the text shown and as the value kept behind the box,
// because that value can have digits the text leaves out.
FichaAlmacen vinos::fichaAlmacen() const {
    return {texto("Num_botellas"), texto("preciocosto"), texto("precioventa"), shell::valorCaja(campo("preciocosto"))};
}

void vinos::escribirFichaAlmacen(const FichaAlmacen& f) {
    // A box is written when its text differs from the result, so a field the movement did not
    // change keeps what it holds.
    if (texto("Num_botellas") != f.stock) escribir("Num_botellas", f.stock);
    // The weighted price a movement worked out is shown and kept as the box's value.
    if (texto("preciocosto") != f.precioCosto) shell::mostrarValor(campo("preciocosto"), f.costo);
    if (texto("precioventa") != f.precioVenta) escribir("precioventa", f.precioVenta);
}

// Takes a picture of the whole card: texts as they stand in the boxes, the two editable prices
// also as values, the winery by name and by key, and the three lists. Nothing is checked here.
// validarGuardado tests one such picture and escribirRegistro takes a new one to store.
FichaVino vinos::ficha() const {
    FichaVino f;
    f.nombre = texto("nombre");
    f.anada = texto("añada");
    f.volumen = texto("Vol_botella");
    f.denominacion = texto("denominacionorigen");
    f.zona = texto("zona");
    f.clasificacion = texto("clasificacionvino");
    f.tipoCopa = texto("Tipodecopa");
    f.decantacion = texto("Decantacion");
    f.incluirCarta = texto("Incluir_carta");
    f.bodega = texto("Nom_Bodega");
    f.idBodega = registro::claveEnLista(bodega_);
    f.observaciones = texto("Observaciones");
    f.otros = texto("Otros");
    f.precioVenta = texto("precioventa");
    f.venta = shell::valorCaja(campo("precioventa"));
    f.precioCosto = texto("preciocosto");
    f.costo = shell::valorCaja(campo("preciocosto"));
    f.stock = texto("Num_botellas");
    f.variedades = variedades_.variedades();
    f.distribuidores = distribuidores_.distribuidores();
    f.movimientos = almacen_.movimientos();
    return f;
}

void vinos::cargarListas(plataforma::ConexionBD& bd) {
    // Refilling the lists is no edit by the user, so the modified mark is noted here and put back
    // once the lists are written.
    const bool modificado = Registro_modificado();
    for (const Lista& l : kListas) {
        auto* c = qobject_cast<QComboBox*>(campo(QString::fromUtf8(l.control)));
        const QString columna = QString::fromUtf8(l.columna);
        const bool anada = columna == QString::fromUtf8("añada");
        QStringList valores;
        // The vintage is a number in which 0 stands for none, so it has its own query that leaves
        // 0 out. The other columns hold names and are read so that one name appears once.
        QSqlQuery q = bd.consulta(anada ? "SELECT DISTINCT \"añada\" FROM Vinos WHERE \"añada\" <> 0"
                                        : shell::sqlNombresUnaVez("Vinos", columna));
        while (plataforma::siguienteFila(q))
            valores << (anada ? q.value(0).toString() : plataforma::nombreGuardado(q.value(0).toString()));
        plataforma::ordenarTextos(valores);
        // The text shown is taken before the list is cleared and written back afterwards. A value
        // typed but not yet stored is not among the entries read and would otherwise be lost. The
        // blocker keeps the combo box from announcing these changes meanwhile.
        const QString actual = c->currentText();
        const QSignalBlocker bloqueo(c);
        c->clear();
        c->addItem(" ");
        c->addItems(valores);
        shell::escribirCampo(c, actual.isEmpty() ? QString(" ") : actual);
    }
    establecerModificado(modificado);
    // Opens a connection of its own, and an error from it passes through here to cargar_listas,
    // which tells the user. The lists above are already refilled by then.
    Cargar_bodegas();
}

void vinos::cargar_listas() {
    try {
        // The connection and the reading are inside the try, so an error in opening the file is
        // told in the same way as one in a query.
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        cargarListas(bd);
    } catch (const plataforma::ErrorBD& e) {
        // An unreadable table leaves the lists as they were.
        avisarErrorBD(e);
    }
}

void vinos::Cargar_bodegas() {
    // The winery shown stays, by its key: under its new name when it was renamed, and as it was
    // when it was deleted meanwhile, so that the save names it. Bringing the window back to the
    // front does the same when the file changed (ponerListasAlDia). A file that cannot be read
    // is told by the caller (the window's lists).
    plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
    const bool modificado = Registro_modificado();
    registro::cargarLista(bodega_, bd);
    establecerModificado(modificado);
}

// Empties the boxes and the winery, then the three lists, and paints the grids last. The grids are
// painted from the lists, so painting earlier would bring the old rows back. The constructor uses
// it too, to give the new window its headings and blank entries.
void vinos::limpiar_pantalla() {
    for (const char* c : {"nombre", "precioventa", "preciocosto", "ultpreciocosto", "Num_botellas"})
        if (auto* l = qobject_cast<QLineEdit*>(campo(QString::fromUtf8(c))); l && !l->text().isEmpty()) l->clear();
    for (const char* c : {"Observaciones", "Otros"})
        if (auto* p = qobject_cast<QPlainTextEdit*>(campo(QString::fromUtf8(c))); p && !p->document()->isEmpty())
            p->clear();
    // The blank entry is written and not an empty text, because a blank is what these lists hold
    // for no value.
    for (const char* c : {"añada", "Vol_botella", "denominacionorigen", "zona", "clasificacionvino", "Decantacion",
                          "Tipodecopa", "Incluir_carta"})
        escribir(QString::fromUtf8(c), " ");
    registro::vaciarLista(bodega_);
    almacen_.vaciar();
    variedades_.vaciar();
    distribuidores_.vaciar();
    pintarAlmacen();
    pintarVariedades();
    pintarDistribuidores();
    actualizarBotones();
}

// Puts a stored wine on the screen. The boxes come from the row itself, while the varieties,
// distributors and movements are read through bd by the wine's key, so the row must include
// Idvino.
void vinos::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    auto col = [&fila](const char* c) { return fila.value(QString::fromUtf8(c)); };
    auto textoDe = [&col](const char* c) { return col(c).isNull() ? QString() : col(c).toString(); };
    escribir("nombre", textoDe("nombre"));
    // A null vintage and a stored 0 both come out as 0 here and are shown as the blank entry, in
    // line with cargarListas, which does not offer 0.
    const qint64 anada = col("añada").toLongLong();
    escribir("añada", anada == 0 ? QString(" ") : QString::number(anada));
    // In these pairs the first name is the control and the second the column; they differ for the
    // volume. An empty or null column is shown as the blank entry.
    for (auto [control, columna] : {std::pair{"Vol_botella", "volbotellas"}, {"denominacionorigen", "denominacionorigen"},
                                    {"zona", "zona"}, {"clasificacionvino", "clasificacionvino"},
                                    {"Tipodecopa", "Tipodecopa"}}) {
        const QString t = textoDe(columna);
        escribir(QString::fromUtf8(control), t.isEmpty() ? QString(" ") : t);
    }
    escribir("Observaciones", textoDe("observaciones"));
    escribir("Otros", textoDe("otros"));
    escribir("Decantacion", col("decantacion").toInt() != 0 ? "Sí" : "No");
    // The sale price in cents; the purchase price with its sub-cent digits, and kept behind
    // the box for a save that leaves it alone.
    shell::mostrarValor(campo("precioventa"), col("precioventa"));
    shell::mostrarValor(campo("preciocosto"), col("preciocosto"));
    shell::mostrarValor(campo("Num_botellas"), col("numbotellas"), "0");
    // The winery by its key, which the list keeps with the entry.
    const QVariant bodega = col("idbodega");
    // The name is looked up by the key, so the box shows what the wineries' table says now. A wine
    // without a winery gets a null key and the blank entry, with no look-up.
    registro::elegirEnLista(bodega_, bodega.isNull() ? QVariant() : QVariant(bodega.toLongLong()),
                            bodega.isNull() ? QString(" ") : Nombre_Bodega(bd, bodega.toLongLong()));
    const QString carta = textoDe("incluir_carta");
    // Three cases: null or empty stays blank, "1" is shown as Sí and other values as No.
    // mostrarGuardado later turns a blank into No.
    escribir("Incluir_carta", carta.isEmpty() ? " " : carta == "1" ? "Sí" : "No");

    const qint64 id = col("Idvino").toLongLong();
    // The order counts. Reading the distributors takes the purchase price from its box, which must
    // be filled by now, and the last purchase price comes from the movements, so it is written
    // after almacen_ has been read. The grids are painted once the lists are complete.
    variedades_.leer(bd, id);
    distribuidores_.leer(bd, id, texto("preciocosto"));
    almacen_.leer(bd, id);
    escribir("ultpreciocosto", almacen_.ultimoPrecioCompra());
    pintarVariedades();
    pintarDistribuidores();
    pintarAlmacen();
    actualizarBotones();
}

QWidget* vinos::primerCampo() const { return nombre_; }
// A new wine starts with a stock of 0 and not with an empty box, so the first movement has a
// number to start from.
void vinos::prepararNuevo() { escribir("Num_botellas", "0"); }
QString vinos::nombreTecleado() const { return nombre_->text(); }

// Checks run from the simplest to the one that needs the database, and the first that fails shows
// its message and stops the save. The card is read once, after the name test, and the same picture
// serves the checks on fields and duplicates.
bool vinos::validarGuardado() {
    if (nombre_->text().trimmed().isEmpty()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Nombre"}), Icono::Exclamacion,
               Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    const FichaVino f = ficha();
    const QStringList malos = GuardadoVino::camposNoValidos(f);
    if (!malos.isEmpty()) {
        MsgBox(shell::mensajeObligatorios(kNoValidos, malos),
               Icono::Exclamacion, Botones::Aceptar, "Guardar datos");
        return false;
    }
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // The wine's own id goes along so that it is not taken for its own duplicate; a new wine
        // has none yet and passes a null. An error in this query also refuses the save, since the
        // rule could not be checked.
        if (GuardadoVino::duplicado(bd, f.nombre, f.volumen, esNuevo() ? QVariant() : Id_registro())) {
            MsgBox("Ya existe otro Vino con el mismo Nombre", Icono::Exclamacion, Botones::Aceptar, "Guardar datos");
            return false;
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    return true;
}

// Takes the card from the screen again and stores it. A duplicate found at this point is thrown as
// an error before this method has written anything, so the caller does not receive a key and
// cannot take the save for a finished one.
QVariant vinos::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    const FichaVino f = ficha();
    // Checked again inside the transaction: another copy may have stored the same wine.
    if (GuardadoVino::duplicado(bd, f.nombre, f.volumen, id))
        throw plataforma::ErrorBD("Ya existe otro Vino con el mismo Nombre");
    return GuardadoVino::escribir(bd, f, id);
}

bool vinos::guardiasBorrado(plataforma::ConexionBD& bd) {
    // True lets the deletion go on. With no menu using the wine there is no question; otherwise
    // the user's answer decides, and anything but Sí keeps the wine.
    if (!registro::Registro_relacionado(bd, Id_registro(), "vino_ficha_SOLV", "IDVINO")) return true;
    return MsgBox("Actualmente hay Menús con el Vino que está intentando eliminar; ¿está seguro de que desea "
                  "eliminarlo?.",
                  Icono::Exclamacion, Botones::SiNo, "Eliminar registro") == Boton::Si;
}

void vinos::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) {
    // The menus keep their rows (the user was warned).
    GuardadoVino::borrar(bd, id.toLongLong());
}

bool vinos::Localizar_vino_id(qint64 id) {
    return localizarId(id, kSqlNombre);
}

// Searches in two steps, name and then vintage. An empty or cancelled name ends the search before
// the database is read, and leaving the vintage prompt ends it without moving from the present
// record.
void vinos::Buscar_registro() {
    const plataforma::Respuesta nombre = shell::Preguntar_ListBox_RS(
        descripcion().tituloBusqueda, "Introduzca el nombre del vino a localizar (basta con introducir las primeras letras):",
        QString(), shell::sqlNombresUnaVez("Vinos", "nombre"), "nombre");
    if (nombre.sinRespuesta() || nombre.texto.isEmpty()) return;
    // The vintages of that wine, read with the name bound: every one of them, newest first, after
    // the empty item (the search without a vintage), in a list of records opened dropped down, as
    // the first step's list of names is.
    QList<registro::EntradaLista> anadas;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        const QString clave = plataforma::claveNombre(nombre.texto);
        // The key joins a fixed word and the name in its compared form, so the vintages of one
        // wine are not taken for those of another, while two spellings that compare equal share
        // one entry.
        anadas = registro::entradasGuardadas(bd, "añadas\n" + clave, [&](plataforma::ConexionBD& b) {
            QList<registro::EntradaLista> r;
            QSqlQuery q = b.consulta("SELECT DISTINCT \"añada\" FROM Vinos WHERE \"añada\" <> 0 AND " +
                                         plataforma::sqlMismoNombre("nombre") + " AND corcho = 0 ORDER BY \"añada\" DESC",
                                     {clave});
            while (plataforma::siguienteFila(q)) r << registro::EntradaLista{q.value(0), q.value(0).toString()};
            return r;
        });
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const registro::EntradaElegida anada = registro::elegirEntrada(
        "Volumen del Vino", "A continuación, seleccione la añada del Vino que desea localizar:", anadas);
    if (anada.respuesta.sinRespuesta()) return;
    // The name is matched by its beginning, so the first letters are enough. The vintage is added
    // when one was picked, that is, when its key is not null. Condition and values grow together,
    // because the values are bound to the question marks in order.
    QString condicion = plataforma::sqlInicioNombre("nombre");
    QVariantList valores{plataforma::patronInicioNombre(nombre.texto)};
    if (!anada.clave.isNull()) {
        condicion += " AND \"añada\" = ?";
        valores << anada.clave;
    }
    // situar serves this query from porBusqueda_, in which the vintages of one name run from the
    // newest to the oldest.
    buscarRegistro(kSqlBusqueda, condicion, valores, descripcion().tituloBusqueda);
}

void vinos::Visualizar_tipos_de_uvas() { shell::Visualizar_tipos_de_uvas(); }
void vinos::Visualizar_tipos_movimientos() { shell::Visualizar_tipos_movimientos(); }

// Receives the keys of the toolbar menus set up in descripcionVinos. The search asks for no
// permission here, the two look-up tables need 'M' and printing needs 'I'.
void vinos::menuPropio(const QString& clave) {
    if (clave == "Buscar_nombre") return Buscar_registro();
    if (clave == "tipos_uvas" || clave == "Tipos_movimientos") {
        const bool uvas = clave == "tipos_uvas";
        if (!tienePermiso('M')) {
            MsgBox(uvas ? "No tiene permiso para modificar Vinos y por lo tanto no puede crear, modificar o eliminar las "
                          "Variedades de uvas."
                        : "No tiene permiso para modificar Vinos y por lo tanto no puede crear, modificar o eliminar los "
                          "Tipos de movimientos del almacén.",
                   Icono::Informacion, Botones::Aceptar, "Menús desplegables");
            return;
        }
        return uvas ? Visualizar_tipos_de_uvas() : Visualizar_tipos_movimientos();
    }
    // A key that belongs to none of the groups ends here without a message, before the printing
    // permission is tested.
    if (!kImprimir.contains(clave)) return;
    if (!tienePermiso('I')) {
        MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
        return;
    }
    // The card is printed for the id of the record shown. The jobs the functions return are not
    // used, since a cancelled prompt calls for nothing more here.
    if (clave == "imprimir_vino") imprimir_vino(Id_registro().toLongLong());
    else if (clave == "imprimir_todo_vinos") imprimir_todo_vinos();
    else if (clave == "imprimir_carta_vinos") imprimir_carta_vinos();
    else if (clave == "vinos_mas_vendidos") Imprimir_vinos_mas_vendidos();
    else if (clave == "Total_facturado") Imprimir_Total_facturado();
    else if (clave == "Ganancias_netas") Imprimir_Ganancias_netas();
    else if (clave == "informe_movimientos_almacén") Imprimir_movimientos();
    else Imprimir_volumenes();
}

void vinos::Command1_Click() {
    // Access to the wineries is tested first, and a wine without a winery has nothing to open, so
    // in both cases no window is created.
    if (!socios::conAcceso("menu_bodega", "Bodegas")) return;
    if (bodega_->currentText().trimmed().isEmpty()) return;
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return;
    QPointer<Bodegas> b = qobject_cast<Bodegas*>(mdi->abrirVentana("Bodega"));
    if (!b) return;
    // The winery shown, by its key: of two wineries of one name, the wine's own. A look-up that
    // failed has told why, and the window opened for it has closed: it is not touched again.
    if (!b->verDetalle(registro::claveEnLista(bodega_)) || !b) return;
    // Inside the MDI area the parent of each form is its subwindow, and that is what has to be
    // moved. The winery is placed 240 twips to the right of and below this window, which leaves
    // the edge of the wine card in view. If either form has no such parent, the position stays as
    // it is.
    auto* mio = qobject_cast<QMdiSubWindow*>(parentWidget());
    auto* suyo = qobject_cast<QMdiSubWindow*>(b->parentWidget());
    if (mio && suyo) suyo->move(mio->pos() + QPoint(plataforma::twipsAPixeles(240), plataforma::twipsAPixeles(240)));
}

// ---------------------------------------------------------------------------------------------
// Stock movements

std::optional<DatosMovimiento> vinos::preguntarMovimiento(const vinoteca::Movimiento* actual) {
    const QString titulo = actual ? "Modificar movimiento del Almacén" : "Añadir movimiento al Almacén";
    const plataforma::Respuesta fecha =
        shell::Preguntar_Fecha("Paso 1/4 - " + titulo, "A continuación, indique la fecha del movimiento:", "##/##/####",
                               actual ? actual->fecha : plataforma::FormatoFecha(QDate::currentDate()));
    // The second text is the date mask with nothing filled in, which counts as no answer.
    if (fecha.sinRespuesta() || fecha.texto == "__/__/____") return std::nullopt;
    DatosMovimiento d;
    d.fecha = plataforma::LeerFecha(fecha.texto.trimmed());
    if (!d.fecha.isValid()) return std::nullopt;
    // An answer made of one separator alone is 0, as in every amount prompt of the wine window.
    const plataforma::Respuesta cantidad = shell::Preguntar_Importe(
        "Paso 2/4 - " + titulo,
        "A continuación, indique la cantidad de botellas de Vino que han entrado o salido del almacén:",
        plataforma::TipoValor::Entero, plataforma::SeparadorSolo::EsCero,
        actual ? QString(actual->cantidad).remove(0, actual->salida() ? 1 : 0) : QString());
    if (cantidad.sinRespuesta() || cantidad.texto.trimmed().isEmpty()) return std::nullopt;
    // The quantity is asked without a sign: of an exit the first character is taken off before the
    // text is offered, so "-6" appears as "6". The direction comes from the type chosen in the
    // next step, and a quantity of 0 or less is refused.
    d.cantidad = plataforma::CLng(plataforma::LeerNumero(cantidad.texto));
    if (d.cantidad <= 0) return std::nullopt;
    const plataforma::Respuesta tipo =
        shell::Preguntar_ListBox_RS("Paso 3/4 - " + titulo, "A continuación, indique el tipo de movimiento:",
                                    actual ? actual->motivo : QString(), "SELECT Tipo FROM [Tipos_Movimientos]", "Tipo");
    if (tipo.sinRespuesta() || tipo.texto.isEmpty()) return std::nullopt;
    d.tipo = tipo.texto;
    // Empty price boxes are set to zero before the last step, which offers them as the default
    // price, and before the caller takes the card's figures for the calculation.
    if (texto("preciocosto").isEmpty()) escribir("preciocosto", "0,00");
    if (texto("precioventa").isEmpty()) escribir("precioventa", "0,00");
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // The sign of the type decides the direction: "+" is an entry and any other sign an exit.
        // It also settles which price the last step asks for, the purchase price or the sale
        // price.
        d.entrada = Signo(bd, d.tipo) == "+";
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return std::nullopt;
    }
    // A purchase price is asked and kept with its sub-cent digits; a sale price in cents.
    double defecto = 0;
    // A changed movement offers its own price and a new one the price of the card. For an entry
    // the default comes from the value behind the text, so accepting it as offered does not cut
    // the purchase price to what the box shows.
    if (d.entrada)
        defecto = actual ? precioCompraAGuardar(actual->precioCompra, actual->costo).toDouble()
                         : shell::valorCaja(campo("preciocosto")).toDouble();
    else defecto = plataforma::LeerNumero(actual ? actual->precioVenta : texto("precioventa"));
    const QString precio = productos::preguntarPrecio(
        "Paso 4/4 - " + titulo,
        d.entrada ? "A continuación, indique el Precio de Compra de cada botella:"
                  : "A continuación, indique el Precio de Venta de cada botella:",
        plataforma::TextoNumero(defecto), plataforma::SeparadorSolo::EsCero, d.entrada);
    if (precio.isEmpty()) return std::nullopt;
    d.precio = plataforma::LeerNumero(precio);
    return d;
}

// A movement alters the stock, so there must be a number to start from. On a text that cannot be
// read, the message names the field and the cursor goes to it.
bool vinos::stockLegible(const QString& titulo) {
    if (vinoteca::leerStock(texto("Num_botellas"))) return true;
    MsgBox(shell::mensajeObligatorios(kNoValidos, {"Stock"}), Icono::Exclamacion, Botones::Aceptar, titulo);
    campo("Num_botellas")->setFocus();
    return false;
}

void vinos::Anadir_movimiento_Click() {
    // The stock is read as the save reads it: one the save refuses is said, and nothing is asked.
    if (!stockLegible("Añadir movimiento al Almacén")) return;
    const auto d = preguntarMovimiento(nullptr);
    if (!d) return;
    // anadir works on a copy of the card's figures. When it refuses the movement the method ends
    // here and the boxes keep what they had; otherwise the new stock and prices are written back
    // before the grid is painted.
    FichaAlmacen f = fichaAlmacen();
    if (!almacen_.anadir(f, *d)) return;
    escribirFichaAlmacen(f);
    pintarAlmacen();
    actualizarBotones();
    establecerModificado(true);
}

void vinos::modificarMovimiento(int fila) {
    // A grid without movements has nothing to change.
    const int i = fila - 1;
    // Row 0 is the heading and gives -1, which is turned away here. A double click on row 3
    // changes the movement at position 2.
    if (i < 0 || i >= almacen_.size()) return;
    if (!stockLegible("Modificar movimiento del Almacén")) return;
    if (texto("Num_botellas").isEmpty()) escribir("Num_botellas", "0");
    // A copy, not a reference: preguntarMovimiento holds a pointer to it through four dialogs, and
    // the copy stays valid whatever happens to the list meanwhile.
    const vinoteca::Movimiento actual = almacen_.movimiento(i);
    const auto d = preguntarMovimiento(&actual);
    if (!d) return;
    FichaAlmacen f = fichaAlmacen();
    if (!almacen_.modificar(i, f, *d)) return;
    escribirFichaAlmacen(f);
    pintarAlmacen();
    actualizarBotones();
    establecerModificado(true);
}

void vinos::Seleccionar_Fila_Almacen(int fila) {
    // A click on the heading passes -1. The method relies on alternarMarca answering false for it,
    // so that movimiento is not read at that position in the next line.
    if (!almacen_.alternarMarca(fila - 1)) return;
    // The mark is switched in the list first and the one cell is then drawn from it, without
    // painting the whole grid. A mark is no change to the wine, so the record is not set as
    // modified.
    shell::marcar(tablaAlmacen_, fila, kAMarca, almacen_.movimiento(fila - 1).marcada);
    tablaAlmacen_->setCurrentCell(fila, kAMarca);
    actualizarBotones();
}

void vinos::Eliminar_movimiento_Click() {
    if (MsgBox("¿Está seguro de que desea quitar del almacén los movimientos del Vino seleccionados?\n\n" + kAvisoGuardar,
               Icono::Pregunta, Botones::SiNo, "Quitar movimientos de la ficha del Vino") != Boton::Si)
        return;
    // Unlike adding and changing, this takes no FichaAlmacen: the marked movements leave the list,
    // and the stock and price boxes keep their values.
    almacen_.quitarMarcadas();
    pintarAlmacen();
    actualizarBotones();
    establecerModificado(true);
}

// ---------------------------------------------------------------------------------------------
// Grape varieties

void vinos::preguntarVariedad(int fila) {
    // A row of -1 means a new variety, another value the one being changed. The pointer leads into
    // the list itself, so the list must not be altered before the last prompt that reads from it.
    const Variedad* actual = fila >= 0 ? &variedades_.variedad(fila) : nullptr;
    // The varieties by their keys: two of one name say it, and the one picked is the one stored.
    QList<registro::EntradaLista> uvas;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        uvas = registro::entradasDeGuardadas(bd, "SELECT iduva, variedad FROM variedaduva");
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const registro::EntradaElegida r =
        registro::elegirEntrada(kTituloVariedad, "Seleccione la variedad de uva:", uvas, registro::FormaLista::Cerrada,
                                actual ? QVariant(actual->iduva) : QVariant());
    // An answer without a key names no stored variety and is treated like a cancelled one.
    if (r.respuesta.sinRespuesta() || r.clave.isNull()) return;
    const qint64 iduva = r.clave.toLongLong();
    QString variedad = r.respuesta.texto;
    // The text of the answer may carry something that tells two entries of one name apart, so the
    // plain name is taken from the entry with the same key.
    for (const registro::EntradaLista& e : std::as_const(uvas))
        if (e.clave == r.clave) variedad = e.nombre;
    const QString mayusculas = variedad.toUpper();
    int porcentaje = 0;
    // Asks until the number is at most 100 or the user cancels. A blank counts as 0, -5 is raised
    // to 0, and 120 brings the message and the prompt again. The clamping is done in 64 bits
    // before the value is narrowed to int.
    for (;;) {
        const plataforma::Respuesta p = shell::Preguntar_Importe(
            kTituloVariedad,
            "Introduzca el porcentaje (número entero) que representa la variedad de uva '" + mayusculas + "':",
            plataforma::TipoValor::Entero, plataforma::SeparadorSolo::EsCero,
            actual ? QString::number(actual->porcentaje) : QString("0"));
        if (p.sinRespuesta()) return;
        const qint64 n = p.texto.trimmed().isEmpty() ? 0 : plataforma::CLng(plataforma::LeerNumero(p.texto));
        if (n <= 100) {
            porcentaje = int(std::max<qint64>(0, n));
            break;
        }
        MsgBox("El porcentaje no puede ser mayor del 100 %", Icono::Exclamacion, Botones::Aceptar, kAvisoVariedad);
    }
    // The row being changed is passed along so that keeping its variety and altering just the
    // percentage does not count as a repetition. With -1 there is no such row.
    if (variedades_.buscar(iduva, fila) >= 0) {
        MsgBox("Ya ha seleccionado previamente la variedad de uva '" + mayusculas + "'.", Icono::Exclamacion,
               Botones::Aceptar, kAvisoVariedad);
        return;
    }
    if (fila >= 0) variedades_.cambiar(fila, iduva, variedad, porcentaje);
    else variedades_.anadir({iduva, variedad, porcentaje, false});
    pintarVariedades();
    actualizarBotones();
    establecerModificado(true);
}

void vinos::Anadir_variedad_Click() { preguntarVariedad(-1); }

void vinos::modificarVariedad(int fila) {
    // The row is used as the position as it stands, since this grid has no heading row.
    if (fila < 0 || fila >= variedades_.size()) return;
    preguntarVariedad(fila);
}

void vinos::Seleccionar_Fila_Uva(int fila) {
    if (!variedades_.alternarMarca(fila)) return;
    shell::marcar(tablaVariedades_, fila, kVMarca, variedades_.variedad(fila).marcada);
    tablaVariedades_->setCurrentCell(fila, kVId);
    actualizarBotones();
}

void vinos::Eliminar_variedad_Click() {
    bool quitada = false;
    // Asks about the marked varieties one by one. After a removal the next variety moves into
    // position i, so i advances only when nothing was removed: with A, B and C, removing B puts C
    // at position 1, which is looked at next. The reference v must not be used after quitar.
    for (int i = 0; i < variedades_.size();) {
        const Variedad& v = variedades_.variedad(i);
        if (v.marcada && MsgBox("¿Está seguro de que desea quitar del vino la variedad de uva '" + v.nombre.toUpper() +
                                    "'?",
                                Icono::Pregunta, Botones::SiNo, "Quitar Variedad de Uva") == Boton::Si) {
            variedades_.quitar(i);
            quitada = true;
            continue;
        }
        ++i;
    }
    pintarVariedades();
    actualizarBotones();
    // Refusing all the questions leaves the wine unchanged, and then the modified mark is not set.
    if (quitada) establecerModificado(true);
}

// ---------------------------------------------------------------------------------------------
// Distributors

void vinos::Anadir_distribuidor_Click() {
    const QString titulo = "Añadir distribuidor del Vino";
    // The suppliers by their keys: two of one name say it, and the one picked is the one added.
    QList<registro::EntradaLista> proveedores;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // The family as names are compared: stored with a blank or in other letters, it is the same.
        proveedores = registro::entradasDeGuardadas(
            bd, "SELECT IDPROVEEDOR, PROVEEDOR FROM PROVEEDORES WHERE " + plataforma::sqlMismoNombre("TIPODEPRODUCTO"),
            {plataforma::claveNombre(socios::Proveedores::kFamiliaVinos)});
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const registro::EntradaElegida r = registro::elegirEntrada(
        "Paso 1/2 - " + titulo,
        "A continuación, seleccione el distribuidor que desea añadir a la ficha del Vino:\n\n[Nota: Únicamente "
        "aparecen listados los proveedores con la familia 'Vinos y licores']",
        proveedores);
    if (r.respuesta.sinRespuesta() || r.clave.isNull()) return;
    // As with the varieties, the plain name is taken by the key, since the text picked may say
    // more than the name.
    QString nombre = r.respuesta.texto;
    for (const registro::EntradaLista& e : std::as_const(proveedores))
        if (e.clave == r.clave) nombre = e.nombre;
    // Used for the message alone; the test for a repeated supplier goes by the key.
    const QString clave = nombre.trimmed().toUpper();
    // The same supplier twice, by its key: another of the same name is another supplier.
    if (distribuidores_.buscar(r.clave.toLongLong()) >= 0) {
        MsgBox("El Distribuidor seleccionado (" + clave + ") ya se encuentra en la ficha del Vino.", Icono::Informacion,
               Botones::Aceptar, "Añadir distribuidor a la ficha del Vino");
        return;
    }
    // The card's purchase price is the default offered in the next step, so an empty box is given
    // a zero first.
    if (texto("preciocosto").trimmed().isEmpty()) escribir("preciocosto", "0,00");
    const QString precio = productos::preguntarPrecio(
        "Paso 2/2 - " + titulo,
        "A continuación, introduzca el precio al que vende el distribuidor:\n\n[ 1 botella = ... " +
            shell::Simbolo_moneda + " ]",
        plataforma::TextoPrecioCompra(shell::valorCaja(campo("preciocosto")).toDouble()),
        plataforma::SeparadorSolo::EsCero, true);
    if (precio.isEmpty()) return;
    // The list of the first step held keys and names. The contact and the telephone are read here
    // by the key, after the prompts, so the row shows the supplier as stored at this moment.
    productos::ProveedorEncontrado p;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        p = productos::Proveedor_de_clave(bd, r.clave);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    if (p.id == 0) return;  // deleted meanwhile
    distribuidores_.anadir({p.id, p.nombre, p.contacto, p.telefono, precio, false});
    pintarDistribuidores();
    actualizarBotones();
    establecerModificado(true);
}

void vinos::dobleClicDistribuidores(int fila, int columna) {
    // A grid without distributors has nothing to open or change.
    const int i = fila - 1;
    if (i < 0 || i >= distribuidores_.size()) return;
    // A copy, since the price prompt and the supplier's card open while these data are in use.
    const Distribuidor d = distribuidores_.distribuidor(i);
    // The column decides what a double click does: the price asks for a new one, and the name
    // opens the supplier's card, provided the row has a supplier key other than 0.
    if (columna == kDPrecio) {
        const QString precio = productos::preguntarPrecio(
            "Modificar Precio de venta del Vino",
            "A continuación, introduzca el precio al que vende el distribuidor '" + d.nombre.trimmed().toUpper() +
                "':\n\n[ 1 botella = ... " + shell::Simbolo_moneda + " ]",
            d.precio, plataforma::SeparadorSolo::EsCero, true);
        if (precio.isEmpty()) return;
        distribuidores_.cambiarPrecio(i, precio);
        pintarDistribuidores();
    } else if (columna == kDNombre && d.idProveedor != 0) {
        productos::Ver_ficha_proveedor(d.idProveedor);
    }
    establecerModificado(true);
}

void vinos::Seleccionar_Fila(int fila) {
    // As with the movements, the heading gives -1 and the method relies on alternarMarca to refuse
    // it before the distributor is read.
    if (!distribuidores_.alternarMarca(fila - 1)) return;
    shell::marcar(tablaDistribuidores_, fila, kDMarca, distribuidores_.distribuidor(fila - 1).marcada);
    tablaDistribuidores_->setCurrentCell(fila, kDMarca);
    actualizarBotones();
}

void vinos::Eliminar_distribuidor_Click() {
    if (MsgBox("¿Está seguro de que desea quitar de la ficha del Vino los Distribuidores seleccionados?\n\n" +
                   kAvisoGuardar,
               Icono::Pregunta, Botones::SiNo, "Quitar Distribuidores de la ficha del Vino") != Boton::Si)
        return;
    // One question covers all the marked distributors, whereas the varieties are asked about
    // singly.
    distribuidores_.quitarMarcadas();
    pintarDistribuidores();
    actualizarBotones();
    establecerModificado(true);
}

// ---------------------------------------------------------------------------------------------

void registrarVentanasBodega() {
    shell::MDI::registrarVentana("vinos", "Vinos", [] { return new vinos; });
    shell::MDI::registrarVentana("Bodega", "Bodega", [] { return new Bodegas; });
    // The callback receives a plain widget. The cast gives null for a window that is not a wine
    // card, and the answer is then false instead of a call on the wrong type.
    socios::registrarLocalizadorVino([](QWidget* w, qint64 id) {
        // A wine window already open with unsaved changes asks about them first (abrirDetalle).
        auto* v = qobject_cast<vinos*>(w);
        return v && v->abrirDetalle(id, false, vinos::kSqlNombre);
    });
    // The tasting menus' "Ver detalle del Vino" opens the wine browse-only, as the partners do.
    menus::registrarVerVino([](qint64 id) { socios::Ver_vino(id); });
}

}  // namespace vinoteca

#include "moc_vinos.cpp"
