/*
 * Builds the client card and the panel of tasted menus and wines beside it, and moves one record
 * at a time between the database and the screen. The fields are laid out from a table in the
 * constructor and kept under their column names, so loading, clearing and saving all go through
 * the same names. The panel hangs on `idMenu_`, the menu now shown: it is set first, and the
 * dishes are then read from it. In both grids row 0 is a heading and the data starts at row 1. The
 * order in which clients are walked is chosen by comparing the text of the current record query.
 */
#include "clientes.h"

#include "menus/consultas_menu.h"

#include "apariencia.h"
#include "consultas.h"
#include "enlaces.h"
#include "impresion.h"

#include "sesion/perfil.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "platform/ventanas.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"
#include "shell/rejilla.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace socios {
namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

// The entry keys given to the drop-downs, such as "Buscar_nombre", are the same strings that
// menuPropio compares. A key changed on one side only would leave its entry without effect.
registro::DescripcionRegistro descripcionClientes() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Clientes";
    // One client to a name and surnames, checked in its own save (GuardadoCliente::duplicado).
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.titulo = "Clientes";
    d.tituloBusqueda = "Buscar por Nombre del Cliente";
    d.tituloNuevo = "Clientes - Nuevo cliente";
    d.mensajeVacia = "No hay ningún Cliente dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kClientes;
    d.ayuda = "Ayuda/clientes/index.htm";
    d.sqlRegistros = Clientes::kSqlCarga;
    d.tabla = "CLIENTES";
    d.columnaClave = "IdClientes";
    d.anchoTwips = 14400;
    d.altoTwips = 7290;
    d.botones = registro::botonesEdicion();
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes",
                                         {{"imprimir_cliente", "Imprimir Ficha del Cliente"},
                                          {"imprimir_todos_clientes", "Imprimir todas las Fichas"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_nombre", "Buscar por Nombre"},
                                          {"Buscar_razoncomercial", "Buscar por Razón comercial"}})
              << BotonBarra::separador() << registro::botonesNavegacion();
    return d;
}

// A read-only grid with one heading row and no headers of its own.
QTableWidget* rejilla(QWidget* padre, const QString& nombre, int columnas) {
    auto* t = new QTableWidget(padre);
    t->setObjectName(nombre);
    t->setColumnCount(columnas);
    shell::prepararRejilla(t);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

// Only the heading row, with its text in bold in column `columna`.
void cabeceraSola(QTableWidget* t, int columna, const QString& texto) {
    // Clearing the contents keeps the rows, so the row count is cut to 1 as well. Every column
    // then gets a cell, which is why item(0, columna) can be used without a null check; `columna`
    // must be below the grid's column count.
    t->clearContents();
    t->setRowCount(1);
    for (int i = 0; i < t->columnCount(); ++i) t->setItem(0, i, shell::celdaTitulo(t, i == columna ? texto : QString()));
    t->item(0, columna)->setTextAlignment(Qt::AlignCenter);
}

}  // namespace

// The three queries leave out key 0, the reserved client. This one and kSqlNombre sort alike but
// differ as text; situar compares the text with kSqlRazon only, so both end in the name order.
const QString Clientes::kSqlCarga =
    "SELECT * FROM [Clientes] WHERE [idclientes]<>0 ORDER BY " + plataforma::sqlOrdenNombre("Nombre");
const QString Clientes::kSqlNombre =
    "SELECT * FROM [Clientes] WHERE [idclientes]<>0 ORDER BY " + plataforma::sqlOrdenNombre("[nombre]") + " ASC";
const QString Clientes::kSqlRazon = "SELECT * FROM [Clientes] WHERE [idclientes]<>0 ORDER BY " +
                                    plataforma::sqlOrdenNombre("[razoncomercial]") + " ASC";

namespace {

// `orden` is joined to the SQL as it comes, so it must be an expression built by the program, not
// text typed by a user. The filter on key 0 has to match that of the record queries, or the walk
// would stop at a client they leave out.
QList<qint64> clavesEnOrden(plataforma::ConexionBD& bd, const QString& orden) {
    QList<qint64> r;
    QSqlQuery q = bd.consulta("SELECT IdClientes FROM CLIENTES WHERE IdClientes <> 0 ORDER BY " + orden);
    while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
    return r;
}

}  // namespace

// No connection is at hand while the window is built, so each index is given a function that takes
// one and reads the keys with it. construir() runs in the body, once the members it fills exist.
Clientes::Clientes(QWidget* padre)
    : registro::Formulario_registro(descripcionClientes(), padre),
      porNombre_([](plataforma::ConexionBD& bd) { return clavesEnOrden(bd, plataforma::sqlOrdenNombre("nombre")); }),
      porRazon_(
          [](plataforma::ConexionBD& bd) { return clavesEnOrden(bd, plataforma::sqlOrdenNombre("razoncomercial")); }) {
    construir();
}

// Any query other than kSqlRazon is walked by name. A third order would need its own constant and
// index and a case here; without them it would be walked by name with no error.
registro::Formulario_registro::Situacion Clientes::situar(plataforma::ConexionBD& bd, Paso paso,
                                                          const QVariant& clave) {
    // Every record query of this window is one of two orders of all clients but the reserved
    // one; the order is kept as keys, and only the client shown is read.
    return situarPorIndice(bd, paso, clave, SQL_registros() == kSqlRazon ? porRazon_ : porNombre_,
                           "SELECT * FROM CLIENTES WHERE IdClientes = ?");
}

namespace {

// Fits a caption's text into `ancho` pixels as its neighbours stand: first its letters closer
// together (a pixel at most), so that it keeps their size and line; only then smaller letters
// (down to 6 points), standing on the same bottom line as theirs.
void ajustarRotulo(QLabel* l, int ancho) {
    QFont f = l->font();
    // Captures the font by reference, so each call measures it as the loops below have changed it
    // so far.
    auto cabe = [&] { return QFontMetrics(f).horizontalAdvance(l->text()) <= ancho; };
    // Tries -0.25, -0.5, -0.75 and -1.0 and stops at the first that fits. Quarters are exact in
    // floating point, so -1.0 is really reached. A text that fits from the start is left as it
    // was.
    for (qreal junto = -0.25; !cabe() && junto >= -1.0; junto -= 0.25) f.setLetterSpacing(QFont::AbsoluteSpacing, junto);
    // The spacing stays at -1.0 while the size goes down by half points, for example 8, 7.5, 7. A
    // text too wide even at the smallest size keeps that size and is cut by the label. A font
    // sized in pixels reports -1 points, so the loop does not run for it.
    if (!cabe()) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        while (!cabe() && f.pointSizeF() > 6.0) f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    l->setFont(f);
}

}  // namespace

void Clientes::construir() {
    // Positions and sizes are in twips, like the window's own size. `control` is at once the
    // widget's object name, its key in `campos_` and the column it shows.
    struct Sitio {
        const char* control;
        int x, y, ancho, alto;
    };
    // The order of the entries is the tab order. The height also picks the kind of widget: above
    // 400 a multi-line text, otherwise a single line; "ciudad" and "pais" are told apart by name
    // before that test.
    const Sitio sitios[] = {
        {"nombre", 120, 1080, 2415, 285},    {"apellido1", 2640, 1080, 1455, 285},
        {"apellido2", 4200, 1080, 1455, 285}, {"razoncomercial", 5760, 1080, 2535, 285},
        {"ciudad", 120, 1680, 1815, 345},     {"pais", 2040, 1680, 1335, 345},
        {"telefono", 3480, 1680, 1455, 285},  {"movil", 5040, 1680, 1455, 285},
        {"fax", 120, 2280, 1815, 285},        {"email", 2040, 2280, 4455, 285},
        {"coment", 120, 3480, 5775, 1005},    {"alergico", 6000, 3480, 2295, 1005},
        {"gusta", 120, 4800, 5775, 1005},     {"aquien", 6000, 4800, 2295, 1005},
        {"nogusta", 120, 6120, 5775, 1005},   {"aquien1", 6000, 6120, 2295, 1005},
    };
    // Looked up by column, so this table and camposCliente() may be in different orders, but both
    // need the same names. A name known only here gets a default-constructed entry; one known only
    // there has no widget, and campo() returns nullptr for it when the record is shown or saved.
    QHash<QString, CampoCliente> porColumna;
    for (const CampoCliente& c : camposCliente()) porColumna.insert(c.columna, c);

    colocar(etiqueta(this, "Datos generales", kTextoSeccion), 60, 480, 3000, 240);
    colocar(linea(this, false), 0, 720, 8460, 60);
    colocar(etiqueta(this, "Observaciones", kTextoSeccion), 60, 2760, 3000, 240);
    colocar(linea(this, false), 0, 3000, 8460, 60);
    colocar(linea(this, true), 8490, 480, 60, 6720);

    for (const Sitio& s : sitios) {
        const QString control = QString::fromUtf8(s.control);
        const CampoCliente c = porColumna.value(control);
        QWidget* w = nullptr;
        if (control == "ciudad" || control == "pais") {
            auto* combo = new QComboBox(this);
            // Editable, so a place that is not in the list can still be typed; NoInsert keeps that
            // typed text from being added to the list on Enter.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(20);
            w = combo;
            registrarCampo(w, shell::kEnterTabula);
        } else if (s.alto > 400) {
            auto* p = new QPlainTextEdit(this);
            // Without this, Tab would put a tab character into the text instead of moving to the
            // next field.
            p->setTabChangesFocus(true);
            p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            w = p;
            registrarCampo(w, shell::kEnterTabula);
        } else {
            auto* l = new QLineEdit(this);
            shell::limitarLongitud(l, c.maximo);
            w = l;
            // Only the three parts that make up the full name, the ones checked for duplicates
            // before saving, are registered as name fields; "razoncomercial" is an ordinary line.
            const bool nombre = control == "nombre" || control == "apellido1" || control == "apellido2";
            registrarCampo(w, shell::kEnterTabula | (nombre ? shell::kSinApostrofo : 0));
            if (nombre) registrarNombre(l);
        }
        w->setObjectName(control);
        colocar(w, s.x, s.y, s.ancho, s.alto);
        campos_.insert(control, w);
        orden_ << w;
        QLabel* l = etiqueta(this, QString::fromUtf8(c.titulo));
        l->setBuddy(w);
        // A caption may run past a narrow field's width (labels draw no background), but never
        // into the caption of the next field on its row: there its letters shrink to fit.
        int ancho = s.ancho + 400;
        for (const Sitio& otro : sitios)
            if (otro.y == s.y && otro.x > s.x) ancho = std::min(ancho, otro.x - s.x - 60);
        // For "pais" (x 2040, width 1335) the width starts at 1735, and "telefono" at 3480 cuts it
        // to 3480 - 2040 - 60 = 1380. "ciudad" is on the same row but to the left, so it does not
        // count. "email" is the last of its row and keeps 4455 + 400 = 4855. The letters are
        // fitted to this same width in pixels.
        ajustarRotulo(l, plataforma::twipsAPixeles(ancho));
        colocar(l, s.x, s.y - 240, ancho, 240);
    }
    // Qt links the tab order in pairs, so the pairs must be set from first to last, each one
    // starting where the previous one ended.
    for (int i = 1; i < orden_.size(); ++i) setTabOrder(orden_[i - 1], orden_[i]);
    construirPanel();
}

void Clientes::construirPanel() {
    labelMenus_ = etiqueta(this, "Menús degustados", kTextoSeccion);
    labelMenus_->setObjectName("Label_menus");
    colocar(labelMenus_, 8640, 480, 3800, 240);
    colocar(linea(this, false), 8640, 720, 5640, 60);
    struct BotonMenu {
        const char* nombre;
        const char* ayuda;
        QStyle::StandardPixmap icono;
    };
    // The connections below take these buttons by position, 0 to 4, so a button moved or inserted
    // here must be moved there too.
    const BotonMenu botones[] = {{"Menu_ini", "Ver el primer menú", QStyle::SP_MediaSkipBackward},
                                 {"Menu_pre", "Ver el menú anterior", QStyle::SP_MediaSeekBackward},
                                 {"Menu_sig", "Ver el siguiente menú", QStyle::SP_MediaSeekForward},
                                 {"Menu_fin", "Ver el último menú", QStyle::SP_MediaSkipForward},
                                 {"Ver_menu", "Ver detalle del menú", QStyle::SP_FileDialogContentsView}};
    int x = 12600;
    for (const BotonMenu& b : botones) {
        auto* t = new QToolButton(this);
        t->setObjectName(b.nombre);
        t->setToolTip(QString::fromUtf8(b.ayuda));
        t->setIcon(style()->standardIcon(b.icono));
        t->setAutoRaise(true);
        // Disabled until a client with at least one menu is shown.
        t->setEnabled(false);
        colocar(t, x, 420, 330, 330);
        // The four walking buttons touch each other, at 12600, 12930, 13260 and 13590. The wider
        // step after "Menu_fin" puts "Ver_menu" at 14010, 90 twips clear of them.
        x += QString(b.nombre) == "Menu_fin" ? 420 : 330;
        botonesMenu_ << t;
    }
    // The lambdas call the overload with one argument, which opens its own connection and reports
    // database errors itself.
    plataforma::conectarOrden(botonesMenu_[0], &QToolButton::clicked, this,
        [this] { caminarMenus(PasoMenu::Primero); });
    plataforma::conectarOrden(botonesMenu_[1], &QToolButton::clicked, this,
        [this] { caminarMenus(PasoMenu::Anterior); });
    plataforma::conectarOrden(botonesMenu_[2], &QToolButton::clicked, this,
        [this] { caminarMenus(PasoMenu::Siguiente); });
    plataforma::conectarOrden(botonesMenu_[3], &QToolButton::clicked, this, [this] { caminarMenus(PasoMenu::Ultimo); });
    plataforma::conectarOrden(botonesMenu_[4], &QToolButton::clicked, this, &Clientes::Ver_menu_Click);

    nombreMenu_ = etiqueta(this, "-");
    nombreMenu_->setParent(this);
    nombreMenu_->setObjectName("Nombre_menu");
    nombreMenu_->setAlignment(Qt::AlignCenter);
    colocar(nombreMenu_, 8640, 840, 3900, 285);
    fechaMenu_ = new QLabel(this);
    fechaMenu_->setObjectName("Fecha_menu");
    fechaMenu_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colocar(fechaMenu_, 12600, 840, 1680, 285);

    // Only column 3, the text, is seen. Columns 1 and 2 carry the keys of each dish line, hidden;
    // mostrarPlatos leaves 0 and 4 blank.
    fichas_ = rejilla(this, "Fichas", 5);
    for (int c : {0, 1, 2, 4}) fichas_->setColumnHidden(c, true);
    fichas_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    colocar(fichas_, 8640, 1200, 5640, 3420);

    colocar(etiqueta(this, "Vinos degustados", kTextoSeccion), 8640, 4740, 3800, 240);
    colocar(linea(this, false), 8640, 4980, 5640, 60);
    // The hidden column 0 holds the wine's key, which dobleClicVino reads back from the row.
    vinos_ = rejilla(this, "Vinos_cliente", 2);
    vinos_->setColumnHidden(0, true);
    vinos_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    colocar(vinos_, 8640, 5100, 5640, 2070);
    plataforma::conectarOrden(vinos_, &QTableWidget::cellDoubleClicked, this,
        [this](int fila, int) { dobleClicVino(fila); });
    // Must come last: it writes to the labels, the buttons and `fichas_`, which all have to exist
    // by now.
    vaciarPanel();
}

// Returns nullptr when no button has that object name.
QToolButton* Clientes::boton_menu(const QString& nombre) const {
    for (QToolButton* b : botonesMenu_)
        if (b->objectName() == nombre) return b;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The card

QString Clientes::texto(const QString& control) const { return shell::textoCampo(campo(control)); }

void Clientes::escribir(const QString& control, const QString& t) { shell::escribirCampo(campo(control), t); }

void Clientes::cargar_listas() {
    // Refilling the lists is not an edit by the user, so the modified mark is noted here and put
    // back at the end, whatever the widgets report in between.
    const bool modificado = Registro_modificado();
    const struct {
        const char* control;
        QString sql;
    } listas[] = {
        {"ciudad", "SELECT CIUDAD FROM [CIUDADES] ORDER BY " + plataforma::sqlOrdenNombre("[CIUDAD]") + " ASC"},
        {"pais", "SELECT PAIS FROM [PAISES] ORDER BY " + plataforma::sqlOrdenNombre("[PAIS]") + " ASC"}};
    // Each list has its own connection and its own try, so a failure in one does not stop the
    // other. All rows are read before the combo is touched.
    for (const auto& l : listas) {
        QStringList valores;
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            QSqlQuery q = bd.consulta(l.sql);
            while (plataforma::siguienteFila(q)) valores << q.value(0).toString();
        } catch (const plataforma::ErrorBD& e) {
            // An unreadable table is told and leaves the list as it was, never a shorter one.
            avisarErrorBD(e);
            continue;
        }
        plataforma::ordenarTextos(valores);
        auto* c = qobject_cast<QComboBox*>(campo(l.control));
        // Taken before clear(), which also empties the edit text. The blocker holds back the
        // combo's signals until the end of this turn of the loop.
        const QString actual = c->currentText();
        const QSignalBlocker bloqueo(c);
        c->clear();
        c->addItem(" ");
        c->addItems(valores);
        // The match is exact and case-sensitive, so a stored "madrid" is not turned into "Madrid".
        // When nothing matches, the index is -1 and setting it blanks the text, so the old value
        // is written back: a city no longer in the table stays on the client.
        const int i = c->findText(actual, Qt::MatchExactly | Qt::MatchCaseSensitive);
        c->setCurrentIndex(i);
        if (i < 0) c->setEditText(actual);
    }
    establecerModificado(modificado);
}

// ---------------------------------------------------------------------------------------------
// The record steps

void Clientes::limpiar_pantalla() {
    for (QWidget* w : orden_) shell::vaciarCampo(w);
    // mostrar_datos writes the wines from row 1 on and does not write row 0, so the heading has to
    // be put here before it runs.
    cabeceraSola(vinos_, 1, "Nombre del Vino");
}

void Clientes::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    for (const CampoCliente& c : camposCliente()) {
        // A NULL column is shown as an empty field, so the previous client's text does not stay in
        // it.
        const QVariant v = fila.value(QString::fromUtf8(c.columna));
        escribir(c.columna, v.isNull() ? QString() : v.toString());
    }
    // The base sets the key after this step; the panel needs it now.
    const qint64 id = fila.value("IdClientes").toLongLong();
    // caminarMenus cannot do this step, as it takes the client from Id_registro(), which still
    // lacks the new key. The menus are therefore read with the key from the row.
    const QList<MenuCliente> menus = menusCliente(bd, id);
    idMenu_ = menus.isEmpty() ? idMenu_ : menus.first().id;
    // Emptied first in every case, so a client without menus ends with the "-" placeholder, no
    // dishes and the buttons disabled.
    vaciarPanel();
    if (!menus.isEmpty()) {
        for (QToolButton* b : botonesMenu_) b->setEnabled(true);
        const MenuCliente& m = menus.first();
        nombreMenu_->setText(m.nombre.trimmed().toUpper());
        // The list comes newest first, so the menu shown on loading is number 1; with three menus
        // the title ends in "1/3".
        labelMenus_->setText(QString("Menús degustados - 1/%1").arg(menus.size()));
        fechaMenu_->setText(m.fecha.isValid() ? plataforma::FormatoFecha(m.fecha) : QString());
        mostrarPlatos(bd);
    }
    QList<VinoCliente> vinos = vinosCliente(bd, id);
    // One row more than there are wines, for the heading: wine i goes to row i + 1. With no wines
    // only the heading remains.
    vinos_->setRowCount(1 + int(vinos.size()));
    for (int i = 0; i < vinos.size(); ++i) {
        vinos_->setItem(i + 1, 0, shell::celdaTexto(QString::number(vinos[i].id)));
        auto* n = shell::celdaTexto(vinos[i].nombre);
        n->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        vinos_->setItem(i + 1, 1, n);
    }
}

// Resets the menu half of the panel only. The wine grid gets its heading in limpiar_pantalla and
// prepararNuevo.
void Clientes::vaciarPanel() {
    labelMenus_->setText("Menús degustados");
    nombreMenu_->setText("-");
    fechaMenu_->clear();
    for (QToolButton* b : botonesMenu_) b->setEnabled(false);
    cabeceraSola(fichas_, 3, "Fichas de Producción");
}

void Clientes::prepararNuevo() {
    vaciarPanel();
    cabeceraSola(vinos_, 1, "Nombre del Vino");
}

// Shows the dishes of `idMenu_`, so the caller must set it first. It writes from row 1 on and
// expects the heading to be in row 0 already.
void Clientes::mostrarPlatos(plataforma::ConexionBD& bd) {
    const QList<LineaMenu> lineas = platosMenu(bd, idMenu_);
    fichas_->setRowCount(1 + int(lineas.size()));
    for (int i = 0; i < lineas.size(); ++i) {
        const LineaMenu& l = lineas[i];
        const int fila = i + 1;
        // Every cell is created before any is used, because item() returns nullptr for a cell that
        // was not set.
        for (int c = 0; c < fichas_->columnCount(); ++c) fichas_->setItem(fila, c, shell::celdaTexto(QString()));
        // A heading line among the dishes stands for no dish, so its two key cells stay empty.
        fichas_->item(fila, 1)->setText(l.cabecera ? QString() : QString::number(l.idMenuFicha));
        fichas_->item(fila, 2)->setText(l.cabecera ? QString() : QString::number(l.idFicha));
        fichas_->item(fila, 3)->setText(l.texto);
        fichas_->item(fila, 3)->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Done after the cells exist and hold their text, as it works on the whole row.
        if (l.cabecera) shell::pintarCabecera(fichas_, fila);
    }
}

// On an error the hourglass and the connection are destroyed before the handler runs, so the
// message appears once both are gone.
void Clientes::caminarMenus(PasoMenu paso) {
    try {
        plataforma::RelojArena espera;
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        caminarMenus(bd, paso);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
}

void Clientes::caminarMenus(plataforma::ConexionBD& bd, PasoMenu paso) {
    // The list is read again at each step, so menus added or removed meanwhile count. For that
    // reason the place is kept as a menu key and not as a position.
    const QList<MenuCliente> menus = menusCliente(bd, Id_registro().toLongLong());
    // Drops the old dishes before the empty case is tested, so they are gone whichever way the
    // method ends.
    cabeceraSola(fichas_, 3, "Fichas de Producción");
    if (menus.isEmpty()) {
        nombreMenu_->setText("-");
        labelMenus_->setText("Menús degustados");
        fechaMenu_->clear();
        if (paso == PasoMenu::Primero)
            for (QToolButton* b : botonesMenu_) b->setEnabled(false);
        return;
    }
    // If the remembered menu is no longer in the list, the walk starts from the newest: Siguiente
    // then goes to the second and Anterior stays on the first.
    int i = 0;
    for (int k = 0; k < menus.size(); ++k)
        if (menus[k].id == idMenu_) i = k;
    // The steps stop at the ends and do not wrap. With three menus and i = 2, Siguiente gives
    // min(2, 3) = 2; with i = 0, Anterior gives max(0, -1) = 0.
    switch (paso) {
    case PasoMenu::Primero: i = 0; break;
    case PasoMenu::Anterior: i = std::max(0, i - 1); break;
    case PasoMenu::Siguiente: i = std::min(int(menus.size()) - 1, i + 1); break;
    case PasoMenu::Ultimo: i = int(menus.size()) - 1; break;
    }
    const MenuCliente& m = menus[i];
    // Set before mostrarPlatos, which reads the dishes by this key; it is also the starting point
    // of the next step.
    idMenu_ = m.id;
    nombreMenu_->setText(m.nombre.trimmed().toUpper());
    labelMenus_->setText(QString("Menús degustados - %1/%2").arg(i + 1).arg(menus.size()));
    fechaMenu_->setText(m.fecha.isValid() ? plataforma::FormatoFecha(m.fecha) : QString());
    if (paso == PasoMenu::Primero)
        for (QToolButton* b : botonesMenu_) b->setEnabled(true);
    mostrarPlatos(bd);
}

void Clientes::Ver_menu_Click() {
    // `idMenu_` starts at 0, so nothing opens until some menu has been shown.
    if (idMenu_ != 0) Ver_menu(idMenu_);
}

void Clientes::dobleClicVino(int fila) {
    // Row 0 is the heading and carries no wine, so a double click there is ignored, as is one on a
    // row without a name.
    if (fila < 1 || shell::textoCelda(vinos_, fila, 1).isEmpty()) return;
    Ver_vino(shell::textoCelda(vinos_, fila, 0).toLongLong());
}

QWidget* Clientes::primerCampo() const { return campo("nombre"); }

bool Clientes::validarGuardado() {
    // Trimmed, so a name made only of blanks counts as missing. The surnames are not required.
    if (texto("nombre").trimmed().isEmpty()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Nombre"}), Icono::Exclamacion,
               Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // A new client has no key yet and passes a null one; a stored client passes its own, so
        // that it can be told from the others with the same name.
        if (GuardadoCliente::duplicado(bd, texto("nombre"), texto("apellido1"), texto("apellido2"),
                                       esNuevo() ? QVariant() : Id_registro())) {
            MsgBox("Ya existe otro Cliente con el mismo Nombre y apellidos", Icono::Exclamacion, Botones::Aceptar,
                   "Guardar datos");
            return false;
        }
    } catch (const plataforma::ErrorBD& e) {
        // When the check cannot be made the save is refused, as nothing then shows that the name
        // is free.
        avisarErrorBD(e);
        return false;
    }
    return true;
}

// The reverse of mostrar_datos: the texts are gathered under their column names and passed on
// untrimmed. It works on the caller's connection and lets database errors reach the caller.
QVariant Clientes::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    QMap<QString, QString> textos;
    for (const CampoCliente& c : camposCliente()) textos.insert(c.columna, texto(c.columna));
    return GuardadoCliente::escribir(bd, textos, id);
}

// True means the client may be deleted. Only the Menus table is looked at, and a database error
// goes to the caller instead of counting as an answer.
bool Clientes::guardiasBorrado(plataforma::ConexionBD& bd) {
    if (!registro::Registro_relacionado(bd, Id_registro(), "Menus", "idclientes")) return true;
    MsgBox("El cliente no se puede eliminar ya que actualmente hay Menús asociados a éste.", Icono::Exclamacion,
           Botones::Aceptar, "Eliminar registro");
    return false;
}

bool Clientes::Localizar_Cliente(const QString& nombre) {
    // 0 stands for not found; no client shown here has that key, since the queries leave it out.
    // The lookup's connection is closed at the end of the try, before localizarId moves the
    // window.
    qint64 id = 0;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        id = idClientePorNombre(bd, nombre);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    return id != 0 && localizarId(id, kSqlNombre);
}

void Clientes::Buscar_nombre() {
    const QString& titulo = descripcion().tituloBusqueda;
    Preguntar_cliente("Introduzca el nombre del Cliente a localizar (basta con introducir las primeras letras):",
                      titulo);
    // The choice comes back in the global shell::Id_elegido and not as a return value, so it must
    // be read straight after the question; 0 means that no client was chosen.
    if (shell::Id_elegido == 0) return;
    buscarRegistro(kSqlNombre, "IdClientes = ?", {qint64(shell::Id_elegido)}, titulo);
}

void Clientes::Buscar_razoncomercial() {
    const QString titulo = "Buscar por Razón comercial del Cliente";
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo, "Introduzca la razón comercial del Cliente a localizar (basta con introducir las primeras letras):",
        QString(), shell::sqlNombresUnaVez("Clientes", "razoncomercial", "idclientes <> 0"), "razoncomercial");
    // A cancelled question, the lone "|" and an empty text all end the search, leaving the current
    // client on screen.
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    // The list returns a text and not a key, and several clients may share a trade name, so the
    // search goes by the beginning of the name. Passing kSqlRazon gives the text that situar
    // recognises as the trade-name order.
    buscarRegistro(kSqlRazon, plataforma::sqlInicioNombre("razoncomercial"),
                   {plataforma::patronInicioNombre(r.texto)}, titulo);
}

void Clientes::menuPropio(const QString& clave) {
    // The searches return before the permission test, since only printing needs it. The next test
    // drops unknown keys, so they do not bring up the message about printing.
    if (clave == "Buscar_nombre") return Buscar_nombre();
    if (clave == "Buscar_razoncomercial") return Buscar_razoncomercial();
    if (clave != "imprimir_cliente" && clave != "imprimir_todos_clientes") return;
    if (!tienePermiso('I')) {
        MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
        return;
    }
    if (clave == "imprimir_cliente") Imprimir_cliente(Id_registro().toLongLong());
    else Imprimir_todos_clientes();
}

// ---------------------------------------------------------------------------------------------

QWidget* Localizar_Cliente(qint64 id) {
    // Neither the main window nor access to the clients can be taken for granted when another
    // window asks, so both are tested before anything is opened.
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi || !conAcceso("menu_clientes", "Clientes")) return nullptr;
    auto* w = qobject_cast<Clientes*>(mdi->abrirVentana("Clientes"));
    if (!w || !w->abrirDetalle(id, false, Clientes::kSqlNombre)) return nullptr;  // told; never used again
    return w;
}

void registrarVentanaClientes() {
    // The name must be the one that Localizar_Cliente passes to abrirVentana. The window is
    // created without a parent, so whoever calls this function has to take charge of it.
    shell::MDI::registrarVentana("Clientes", "Clientes", [] { return new Clientes; });
    // "Ver datos del Cliente" of the tasting-menu window.
    menus::registrarLocalizadorCliente([](qint64 id) { Localizar_Cliente(id); });
}

}  // namespace socios

#include "moc_clientes.cpp"
