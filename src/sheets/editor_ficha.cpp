/*
 * Builds and runs the editing pane of one sheet, serving production sheets, banquet sheets and
 * base recipes alike through the settings in textos_ and juego_. construir makes the tabs and
 * tools, and the fields and buttons are filed in campos_ and botones_ under control names, by
 * which the other methods reach them. cargar_listas fills the lists, mostrar_datos shows a stored
 * record, comprobarCampos checks what a save needs and valoresCabecera turns the header back into
 * column values. Changed lines, portions or prices end in Calcular_coste_de_la_ficha, which writes
 * the costs back. The flags mostrando_ and calculando_ hold off handlers while the program itself
 * is changing things.
 */
#include "editor_ficha.h"

#include "consultas_ficha.h"
#include "lectura_ficha.h"

#include "platform/iconos.h"
#include "platform/bd.h"
#include "platform/busqueda_lista.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "products/foto_producto.h"
#include "registro/filas_enlazadas.h"
#include "registro/lista_registros.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/rotulos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace fichas {
namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;


// The position in this list is also the index into kCajasNombre: choosing "Francés", index 2,
// shows the box "Nombre_frances". A language added here needs its box at the same position there,
// and the upper bound of 3 in Idiomas_Click moved with it.
const QStringList kIdiomas{"Español", "Inglés", "Francés", "Italiano"};
const char* const kCajasNombre[4] = {"nombre", "Nombre_ingles", "Nombre_frances", "Nombre_italiano"};
// The captions of the seven mise-en-place boxes of a banquet sheet, "Missemplace(0)" to
// "Missemplace(6)" (their columns: the banquet table set).
const char* const kTitulosMissemplace[7] = {"Preparación previa", "Día de antes",   "Día del evento", "Missemplace",
                                            "Otras opciones",     "Almacenamiento", "Transporte"};

QLabel* etiqueta(const QString& texto) { return shell::etiquetaCampo(texto); }
QGroupBox* marco(const QString& titulo) { return shell::marcoTitulado(titulo); }
using shell::conEtiqueta;

// The text of a column of the record; empty for null.
QString valorTexto(const QSqlRecord& fila, const QString& columna) {
    // A column the record does not have gives an invalid QVariant, which also counts as null, so
    // it reads as empty text like a stored null.
    const QVariant v = fila.value(columna);
    if (v.isNull()) return QString();
    // Doubles go through the program's own number writer, not through QVariant's text, so that a
    // stored number takes the same form as numbers written elsewhere in the pane.
    if (v.typeId() == QMetaType::Double) return plataforma::TextoNumero(v.toDouble());
    return v.toString();
}

}  // namespace

// The constructor needs no database: it builds every widget, while the lists that come from stored
// data stay empty until cargar_listas runs. registrar may be an empty function, since each builder
// tests it before calling it.
EditorFicha::EditorFicha(const JuegoTablasFicha& juego, Registrar registrar, TextosEditor textos, QWidget* padre)
    : QWidget(padre), juego_(juego), registrar_(std::move(registrar)), textos_(std::move(textos)) {
    construir();
}

// ---------------------------------------------------------------------------------------------
// Building

QLineEdit* EditorFicha::linea(const QString& control, int maximo, int teclas) {
    // The control name does double duty as the Qt object name and as the key in campos_. The
    // header column set (juego_.camposCabecera) refers to fields by that same name, so a renamed
    // control must be renamed there and in every campo, texto and escribir call.
    auto* l = new QLineEdit;
    l->setObjectName(control);
    campos_.insert(control, l);
    if (registrar_) registrar_(l, teclas);
    shell::limitarLongitud(l, maximo);
    return l;
}

// The general length limit is passed as 0 because the numeric set-up just below receives its own
// limit in largo. The box still goes through linea, so it is registered and filed in campos_ like
// a text box.
QLineEdit* EditorFicha::numero(const QString& control, plataforma::TipoValor tipo, int opciones, int largo) {
    QLineEdit* l = linea(control, 0, shell::kTeclasNormales);
    shell::cajaNumerica(l, tipo, opciones, largo);
    return l;
}

// Fixed and editable combos share this builder, but maximo only has an effect on editable ones; a
// fixed list passes 0 for it.
QComboBox* EditorFicha::lista(const QString& control, const QStringList& items, bool editable, int maximo,
                              int teclas) {
    auto* c = new QComboBox;
    c->setObjectName(control);
    c->setEditable(editable);
    // Without NoInsert, Enter in an editable combo would add the typed text to its list. The lists
    // are meant to hold the stored values that cargar_listas reads, so typed text must stay in the
    // edit box alone.
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    c->addItems(items);
    campos_.insert(control, c);
    if (registrar_) registrar_(c, teclas);
    // A combo at its length limit still takes Backspace and the other editing keys.
    if (editable) shell::limitarLongitud(c, maximo);
    return c;
}

QPlainTextEdit* EditorFicha::multilinea(const QString& control, int maximo) {
    auto* p = new QPlainTextEdit;
    p->setObjectName(control);
    // Tab would otherwise be typed into the text; with this set it moves on to the next field as
    // it does in the single-line boxes.
    p->setTabChangesFocus(true);
    p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    campos_.insert(control, p);
    if (registrar_) registrar_(p, shell::kTeclasNormales);
    shell::limitarLongitud(p, maximo);
    return p;
}

// With a number kind in editable the box takes typing, as for the portions to make or the what-if
// pair. Without one it is a read-only result that Calcular_coste_de_la_ficha fills. Both sorts
// land in campos_, so results are written by name just like fields.
QLineEdit* EditorFicha::coste(const QString& control, std::optional<plataforma::TipoValor> editable) {
    QLineEdit* l = editable ? numero(control, *editable, shell::kSinGuardar) : linea(control, 0, shell::kTeclasNormales);
    l->setReadOnly(!editable);
    l->setAlignment(Qt::AlignRight);
    l->setFixedWidth(80);
    shell::cifraEntera(l, editable ? QString() : shell::mayorImporte());
    return l;
}

QPushButton* EditorFicha::botonHerramienta(const QString& control, const QString& texto, const QString& ayuda) {
    auto* b = new QPushButton(texto);
    b->setObjectName(control);
    b->setToolTip(ayuda);
    // Buttons have a map of their own, apart from campos_, so the loop in limpiar_pantalla that
    // empties every field never meets one.
    botones_.insert(control, b);
    return b;
}

// The order of building matters. The header and the tabs must exist before the signals are
// connected, because campo finds only what a builder has already filed. The tool panel must exist
// before adaptarARecetaBase and the two button updates at the end, which reach for its buttons.
void EditorFicha::construir() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 2, 8, 8);
    v->setSpacing(6);
    v->addWidget(construirCabecera());

    solapas_ = new QTabWidget;
    solapas_->setObjectName("Solapas");
    solapas_->addTab(construirComposicion(), "Composición de la " + textos_.registro);
    solapas_->addTab(construirElaboraciones(), "Elaboraciones");
    solapas_->addTab(construirMateriales(), "Materiales a emplear");
    QWidget* acabado = construirAcabado();
    if (textos_.banquete) {
        // The mise en place before the packing; the finishing and the photo last.
        solapas_->addTab(construirMissenplace(), "Missenplace");
        solapas_->addTab(paginaVacio_ = construirVacio(), "Envasado al vacio");
        solapas_->addTab(acabado, "Acabado y presentación");
    } else {
        solapas_->addTab(acabado, "Acabado y presentación");
        solapas_->addTab(paginaVacio_ = construirVacio(), "Envasado al vacio");
    }
    // In both tab orders the vacuum page has index 4: after the finishing page at 3 on an ordinary
    // sheet, after the Missenplace page at 3 on a banquet sheet. The other methods use the bare
    // number 4 for it, so a tab inserted before it would make them show and hide the wrong page.
    // It starts hidden and appears when the packing field says "Sí".
    solapas_->setTabVisible(4, false);
    // Connected only after the tabs are in place, since adding the first tab to a QTabWidget
    // already emits currentChanged. Solapas_Click would then look for the Paras list and the tool
    // buttons, which construirHerramientas creates a few lines further down.
    plataforma::conectarOrden(solapas_, &QTabWidget::currentChanged, this, &EditorFicha::Solapas_Click);

    auto* h = new QHBoxLayout;
    h->setSpacing(8);
    h->addWidget(solapas_, 1);
    h->addWidget(construirHerramientas());
    v->addLayout(h, 1);

    // Numbers that steer the costing.
    auto* raciones = qobject_cast<QLineEdit*>(campo("num_raciones"));
    // The portions are costed when the entry is finished, not per key as the sale price is. Typing
    // "12" therefore does not cost the sheet for 1 portion on the way, and clearing the box to
    // retype it does not put a "1" under the cursor.
    plataforma::conectarOrden(raciones, &QLineEdit::editingFinished, this, &EditorFicha::num_raciones_LostFocus);
    // The sale price is part of the record; the portions to make only scale the costs shown.
    connect(qobject_cast<QLineEdit*>(campo("precioventa")), &QLineEdit::textEdited, this, [this] {
        // textEdited comes from the user's typing and not from setText, so the costing can write
        // the price box back, a lone separator turned into "0" for instance, without starting this
        // handler again.
        Calcular_coste_de_la_ficha();
        marcar();
    });
    // Unlike the sale price, this box does not call marcar: a sheet looked at for another number
    // of portions is not a changed sheet.
    connect(qobject_cast<QLineEdit*>(campo("Raciones_a_elaborar")), &QLineEdit::textEdited, this,
            [this] { Calcular_coste_de_la_ficha(); });
    auto* pj = qobject_cast<QLineEdit*>(campo("Porcentaje_jugar"));
    auto* pvj = qobject_cast<QLineEdit*>(campo("PVP_jugar"));
    // Figures worked out as each key is typed: no command of the user, so no session check (a
    // look at the file) per key; an error still reaches the user as a command's does.
    connect(pj, &QLineEdit::textEdited, this, [this] { plataforma::ejecutarAvisandoErrores([this] { jugar(false); }); });
    connect(pvj, &QLineEdit::textEdited, this, [this] { plataforma::ejecutarAvisandoErrores([this] { jugar(true); }); });

    connect(productos_, &VistaComposicion::editado, this, [this] { marcar(); });
    // Changed lines and changed ticks arrive as separate signals: only the first costs the sheet
    // again, while ticking a line merely changes which buttons can be used. editado, connected
    // just above, is what marks the sheet as edited.
    connect(productos_, &VistaComposicion::lineasCambiadas, this, [this] { Calcular_coste_de_la_ficha(); });
    connect(productos_, &VistaComposicion::marcasCambiadas, this, [this] { Activar_y_desactivar_botones(); });
    connect(productos_, &VistaComposicion::menuFila, this, &EditorFicha::mostrarMenuFila);
    connect(elaboraciones_, &VistaElaboraciones::editado, this, [this] { marcar(); });
    connect(elaboraciones_, &VistaElaboraciones::marcasCambiadas, this,
            [this] { Activar_y_desactivar_botones_elaboraciones(); });

    // This runs once everything is built, because it moves widgets from one tab to another and
    // hides buttons of the tool panel.
    if (textos_.recetaBase) adaptarARecetaBase();
    // The list of visible columns is still empty here, so the first layout comes straight from
    // kMarcasIniciales. cargar_listas later ticks its entries from the same constant, which keeps
    // the list and the grid in agreement from the start.
    aplicarDisposicion(disposicionEscandallo(kMarcasIniciales));
    anchos_ = Preparar_tabla_fichas(kMarcasIniciales);
    productos_->aplicarAnchos(anchos_);
    Activar_y_desactivar_botones();
    Activar_y_desactivar_botones_elaboraciones();
}

QWidget* EditorFicha::construirCabecera() {
    QGroupBox* g = marco("Datos generales");
    auto* r = new QGridLayout(g);
    r->setContentsMargins(8, 4, 8, 6);
    r->setHorizontalSpacing(10);
    r->setVerticalSpacing(2);

    // The name and its translations share one place; the language list chooses the one shown.
    auto* nombres = new QWidget;
    // A QStackedLayout shows one of its widgets at a time and starts with the first one added. The
    // boxes go in following kCajasNombre, so "nombre" is on show until Idiomas_Click chooses
    // another. Only that box is given the capitals and no-apostrophe key rules; the translations
    // get the plain text rules.
    auto* pila = new QStackedLayout(nombres);
    for (const char* c : kCajasNombre)
        pila->addWidget(linea(c, 150, c == QString("nombre")
                                          ? shell::kEnterTabula | shell::kSinApostrofo | shell::kMayusculas
                                          : shell::kEnterTabula));
    QLineEdit* aleman = linea("Nombre_aleman", 150, shell::kEnterTabula);
    aleman->hide();  // no entry of the language list shows it
    QComboBox* idiomas = lista("Idiomas", kIdiomas, false, 0, shell::kTeclasNormales);
    idiomas->setFixedWidth(100);
    plataforma::conectarOrden(idiomas, &QComboBox::activated, this, [this] { Idiomas_Click(); });

    auto* filaNombre = new QWidget;
    auto* hn = new QHBoxLayout(filaNombre);
    hn->setContentsMargins(0, 0, 0, 0);
    hn->addWidget(nombres, 1);
    hn->addWidget(idiomas);
    if (textos_.banquete) idiomas->hide();  // the translations are no part of a banquet sheet's screen
    QComboBox* clasi = lista("Clasificacion", {" "}, false, 0, shell::kEnterTabula);
    clasi->setMinimumWidth(180);
    // The name and the classification, each caption beside its box: one line of text less in
    // height, so that the window fits the work area of a desktop with a panel.
    QLabel* rotuloNombre = etiqueta("Nombre");
    rotuloNombre->setBuddy(filaNombre);
    QLabel* rotuloClasificacion = etiqueta("Clasificación");
    rotuloClasificacion->setBuddy(clasi);
    auto* primera = new QHBoxLayout;
    primera->setSpacing(6);
    primera->addWidget(rotuloNombre);
    primera->addWidget(filaNombre, 3);
    primera->addSpacing(10);
    primera->addWidget(rotuloClasificacion);
    primera->addWidget(clasi, 1);
    r->addLayout(primera, 0, 0, 1, -1);  // placed before the second row: the Tab key visits it first

    // Portions: a whole number of five digits.
    QLineEdit* raciones = numero("num_raciones", plataforma::TipoValor::Entero, shell::kTeclasNormales, 5);
    raciones->setAlignment(Qt::AlignRight);
    r->addWidget(conEtiqueta("Nº Raciones", raciones), 1, 0);
    r->addWidget(conEtiqueta("Temperatura", lista("Temperatura", {}, true, 50, shell::kEnterTabula)), 1, 1);
    r->addWidget(conEtiqueta("Partida", lista("Partida", {}, true, 255, shell::kEnterTabula)), 1, 2);
    r->addWidget(conEtiqueta("Tipo de Plato", lista("Tipo_de_plato", {}, true, 50, shell::kEnterTabula)), 1, 3);
    r->addWidget(conEtiqueta("Estación", lista("Estacion", {}, true, 50, shell::kEnterTabula)), 1, 4);
    QWidget* calificacion = conEtiqueta("Calific.", lista("Calificacion", {}, true, 50, shell::kEnterTabula));
    int col = 5;
    if (textos_.banquete) {
        // Weight and size take the rating's place, which a banquet sheet does not keep.
        calificacion->hide();
        QLineEdit* peso = linea("Peso", 10, shell::kEnterTabula);
        QLineEdit* medida = linea("Medida", 10, shell::kEnterTabula);
        r->addWidget(conEtiqueta("Peso", peso), 1, col++);
        r->addWidget(conEtiqueta("Medida", medida), 1, col++);
    } else {
        r->addWidget(calificacion, 1, col++);
    }
    QLineEdit* anio = numero("Año_diseño", plataforma::TipoValor::Entero, shell::kSinSeparadores, 4);
    r->addWidget(conEtiqueta("Año diseño", anio), 1, col++);
    QLineEdit* pvp = numero("precioventa", plataforma::TipoValor::PrecioVenta);
    pvp->setAlignment(Qt::AlignRight);
    r->addWidget(conEtiqueta("PVP", pvp), 1, col++);
    // The handler is on currentIndexChanged, so it also runs when the program sets the packing
    // value, not just when the user picks one. That is why Envasado_Click starts by testing
    // mostrando_.
    QComboBox* envasado = lista("Envasado", {" ", "Sí", "No"}, false, 0, shell::kEnterTabula);
    connect(envasado, &QComboBox::currentIndexChanged, this, [this] { Envasado_Click(); });
    r->addWidget(conEtiqueta(textos_.banquete ? "Env.vacio" : "Envasado vacio", envasado), 1, col++);
    for (int c : {1, 2, 3, 4, 5}) r->setColumnStretch(c, 1);
    return g;
}

QWidget* EditorFicha::construirComposicion() {
    auto* pagina = new QWidget;
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    // The model is told whether its notes can be emptied before the view is created on it. The
    // view keeps working on this same composicion_ object, which the costing and the commands of
    // the pane also change.
    composicion_.establecerNotasVaciables(textos_.textosVaciables);
    productos_ = new VistaComposicion(composicion_);
    productos_->establecerAvisoNoNumerico(textos_.avisoCantidadNoNumerica);
    v->addWidget(productos_, 1);

    marcoCostes_ = marco(QString());
    marcoCostes_->setObjectName("Frame_costes_Ficha");
    // The costs and the what-if price on one line below the grid.
    auto* hc = new QHBoxLayout(marcoCostes_);
    hc->setContentsMargins(6, 3, 6, 3);
    hc->setSpacing(4);
    hc->addWidget(etiqueta("Coste Total"));
    hc->addWidget(coste("Costo_ficha"));
    hc->addSpacing(6);
    hc->addWidget(etiqueta("Coste Unitario"));
    hc->addWidget(coste("Costo_unitario"));
    hc->addSpacing(6);
    hc->addWidget(etiqueta("% de Coste MP"));
    hc->addWidget(coste("Porcentaje_MP"));
    hc->addStretch(1);
    hc->addWidget(etiqueta("PVP recomendado para un"));
    // The what-if pair is typed by the user and recalculated by jugar. Calcular_coste_de_la_ficha
    // writes neither box, so a new cost leaves both figures as they stand until one of them is
    // typed in again.
    QLineEdit* pj = coste("Porcentaje_jugar", plataforma::TipoValor::Porcentaje);
    pj->setFixedWidth(60);
    hc->addWidget(pj);
    hc->addWidget(etiqueta("%"));
    hc->addWidget(coste("PVP_jugar", plataforma::TipoValor::PrecioVenta));
    QPushButton* formulas = botonHerramienta("Mostrar_formulas", QString(), "Mostrar fórmulas utilizadas");
    formulas->setIcon(plataforma::icono("Ayuda"));
    formulas->setFixedWidth(28);
    plataforma::conectarOrden(formulas, &QPushButton::clicked, this, [this] {
        MsgBox(CosteFicha::textoFormulas(), Icono::Informacion, Botones::Aceptar,
               CosteFicha::tituloFormulas(textos_.registro));
    });
    hc->addWidget(formulas);
    marcoCostes_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    v->addWidget(marcoCostes_);

    marcoEscandallo_ = marco("Escandallo");
    marcoEscandallo_->setObjectName("Frame_costes_Escandallo");
    auto* he = new QHBoxLayout(marcoEscandallo_);
    he->setContentsMargins(6, 2, 6, 2);
    he->addWidget(etiqueta("Raciones a elaborar"));
    he->addWidget(coste("Raciones_a_elaborar", plataforma::TipoValor::Raciones));
    he->addWidget(etiqueta("Coste Total"));
    he->addWidget(coste("Costo_ficha_Esc"));
    he->addStretch(1);
    marcoEscandallo_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    v->addWidget(marcoEscandallo_);
    // The portions to make need a number before the first costing. limpiar_pantalla leaves this
    // box out, and mostrar_datos overwrites it with the portions of the sheet being shown.
    escribir("Raciones_a_elaborar", "1");
    return pagina;
}

QWidget* EditorFicha::construirElaboraciones() {
    auto* pagina = new QWidget;
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(6, 6, 6, 6);
    auto* h = new QHBoxLayout;
    elaboracionesModelo_.establecerPasosVaciables(textos_.textosVaciables);
    elaboraciones_ = new VistaElaboraciones(elaboracionesModelo_);
    h->addWidget(elaboraciones_, 1);
    auto* b = new QVBoxLayout;
    QPushButton* anadir = botonHerramienta("Añadir_elaboración", "Añadir", "Añadir nuevo 'para' en Elaboraciones");
    QPushButton* quitar = botonHerramienta("Quitar_elaboraciones", "Quitar", "Quitar las Elaboraciones seleccionadas");
    plataforma::conectarOrden(anadir, &QPushButton::clicked, this, &EditorFicha::Anadir_elaboracion_Click);
    // Both step buttons call methods that change elaboracionesModelo_ first and then ask the view
    // to show it; the view is not expected to follow the model by itself.
    plataforma::conectarOrden(quitar, &QPushButton::clicked, this, &EditorFicha::Quitar_elaboraciones_Click);
    b->addWidget(anadir);
    b->addWidget(quitar);
    b->addStretch(1);
    h->addLayout(b);
    v->addLayout(h, 3);
    QWidget* preparaciones = conEtiqueta("Preparaciones", multilinea("Preparaciones", 0));
    v->addWidget(preparaciones, 1);
    if (textos_.banquete) preparaciones->hide();  // a banquet sheet keeps its mise en place on its own tab
    return pagina;
}

QWidget* EditorFicha::construirMateriales() {
    materiales_ = new PanelMateriales;
    connect(materiales_, &PanelMateriales::modificado, this, [this] { marcar(); });
    return materiales_;
}

QList<MaterialElegido> EditorFicha::materiales() const { return materiales_->materialesElegidos(); }

QWidget* EditorFicha::construirAcabado() {
    auto* pagina = new QWidget;
    auto* h = new QHBoxLayout(pagina);
    h->setContentsMargins(6, 6, 6, 6);
    h->setSpacing(10);
    auto* textos = new QVBoxLayout;
    textos->addWidget(conEtiqueta("Acabado y Presentación", multilinea("Presentacion", 1000)), 2);
    textos->addWidget(conEtiqueta("Explicación del plato", multilinea("Explicacion", 500)), 1);
    // What is kept in observaciones_ is the captioned wrapper, not the text box, so that
    // adaptarARecetaBase can move box and caption together. marcoFoto_ serves the same purpose for
    // the photo.
    textos->addWidget(observaciones_ = conEtiqueta("Observaciones", multilinea("Observaciones", 500)), 1);
    QWidget* cambios = conEtiqueta("Cambios", multilinea("Cambios", 500));
    textos->addWidget(cambios, 1);
    if (textos_.banquete) cambios->hide();
    h->addLayout(textos, 1);

    QGroupBox* g = marco("Foto del plato");
    marcoFoto_ = g;
    auto* v = new QVBoxLayout(g);
    ruta_ = new QLabel;
    ruta_->setObjectName("Ruta");
    ruta_->setWordWrap(true);
    imageNo_ = new QLabel;
    imageNo_->setObjectName("Image_no");
    imageNo_->setAlignment(Qt::AlignCenter);
    QFont f = imageNo_->font();
    f.setBold(true);
    f.setPointSize(14);
    imageNo_->setFont(f);
    fotoImagen_ = new QLabel;
    fotoImagen_->setObjectName("Foto");
    fotoImagen_->setAlignment(Qt::AlignCenter);
    fotoImagen_->setMinimumSize(plataforma::twipsAPixeles(3000), plataforma::twipsAPixeles(3000));
    auto* zona = new QWidget;
    auto* pila = new QStackedLayout(zona);
    // StackAll keeps both labels visible in the same area, so the text label and the picture label
    // overlap instead of replacing each other. FotoFicha receives both of them and the path label,
    // and it is through foto_ that the rest of the pane changes the photo.
    pila->setStackingMode(QStackedLayout::StackAll);
    pila->addWidget(imageNo_);
    pila->addWidget(fotoImagen_);
    v->addWidget(zona, 1);
    v->addWidget(ruta_);
    auto* botones = new QHBoxLayout;
    productos::TextosFoto t;
    t.tituloBuscar = "Indicar la ubicación de la foto del plato";
    t.ayudaBuscar = "Seleccionar foto del plato";
    t.ayudaEliminar = "Quitar foto del plato";
    t.ayudaMostrar = "Editar imagen";
    t.preguntaEliminar = "¿Está seguro de que desea quitar de la Ficha la foto del plato?";
    t.tituloEliminar = "Quitar foto de la Ficha";
    t.tituloMostrar = "Foto del plato";
    foto_ = new productos::FotoFicha(ruta_, fotoImagen_, imageNo_, botones, this, t);
    connect(foto_, &productos::FotoFicha::modificado, this, [this] { marcar(); });
    v->addLayout(botones);
    h->addWidget(g, 1);
    return pagina;
}

QWidget* EditorFicha::construirVacio() {
    auto* pagina = new QWidget;
    auto* h = new QHBoxLayout(pagina);
    h->setContentsMargins(6, 6, 6, 6);
    h->setSpacing(10);
    auto* izquierda = new QVBoxLayout;

    QGroupBox* envase = marco("Características del Envasado");
    auto* ge = new QGridLayout(envase);
    ge->addWidget(etiqueta("Tipo de bolsa"), 0, 0);
    ge->addWidget(lista("Tipobolsa", {" ", "Bolsa de cocción", "Bolsa retractil de cocción"}, false, 0,
                        shell::kEnterTabula),
                  0, 1, 1, 3);
    ge->addWidget(etiqueta("Medidas de la bolsa"), 1, 0);
    ge->addWidget(etiqueta("Ancho"), 1, 1);
    ge->addWidget(numero("Ancho_bolsa", plataforma::TipoValor::Entero, shell::kSinSeparadores, 4), 1, 2);
    ge->addWidget(etiqueta("mm"), 1, 3);
    ge->addWidget(etiqueta("Alto"), 2, 1);
    ge->addWidget(numero("Alto_bolsa", plataforma::TipoValor::Entero, shell::kSinSeparadores, 4), 2, 2);
    ge->addWidget(etiqueta("mm"), 2, 3);
    izquierda->addWidget(envase);

    QGroupBox* coccion = marco("Características de la Cocción");
    auto* gc = new QGridLayout(coccion);
    gc->addWidget(etiqueta("Enfriamiento rápido"), 0, 0);
    gc->addWidget(lista("Enfriamiento", {" ", "Sí", "No"}, false, 0, shell::kEnterTabula), 0, 1);
    gc->addWidget(etiqueta("Temperatura a corazón de producto (ºC)"), 1, 0);
    gc->addWidget(numero("Temperatura_cor_prod", plataforma::TipoValor::Entero, shell::kSinSeparadores, 4), 1, 1);
    gc->addWidget(etiqueta("Tiempo"), 2, 0);
    gc->addWidget(linea("Tiempo_coccion", 50, shell::kEnterTabula), 2, 1);
    gc->addWidget(new QLabel("(Indicar unidad de tiempo empleada)"), 3, 1);
    gc->addWidget(etiqueta("Tipo de cocción"), 4, 0);
    gc->addWidget(lista("Tipo_coccion", {" ", "Cocción directa", "Cocción indirecta"}, false, 0, shell::kEnterTabula),
                  4, 1);
    izquierda->addWidget(coccion);
    izquierda->addStretch(1);
    for (const char* c : {"Ancho_bolsa", "Alto_bolsa", "Temperatura_cor_prod"}) campo(c)->setMaximumWidth(70);
    h->addLayout(izquierda, 1);

    // The vacuum-cooking process, as a fixed diagram.
    QGroupBox* esquema = marco(QString());
    auto* ve = new QVBoxLayout(esquema);
    ve->setSpacing(0);
    // One centred line of the diagram, boxed and bold when destacado is true. It always adds to
    // the main column ve, so the diagram reads from top to bottom in the order of the calls below.
    auto paso = [&](const QString& texto, bool destacado = false) {
        auto* l = new QLabel(texto);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(destacado ? QFrame::Box : QFrame::NoFrame);
        if (destacado) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        ve->addWidget(l);
    };
    auto flecha = [&] { paso("↓"); };
    paso("ALIMENTOS CRUDOS", true);
    flecha();
    paso("Preelaboraciones (limpieza, corte, racionado)");
    flecha();
    // The two branches gather in this row, which is added to the column only after the "COCCIÓN"
    // box. The calls to rama above that point fill the row without fixing its place in the
    // diagram.
    auto* ramas = new QHBoxLayout;
    auto rama = [&](const QStringList& textos) {
        auto* r = new QVBoxLayout;
        r->setSpacing(0);
        for (const QString& t : textos) {
            auto* l = new QLabel(t);
            l->setAlignment(Qt::AlignCenter);
            l->setWordWrap(true);
            // Here the box is chosen from the text itself: a step equal to its own upper-case form
            // gets a frame and bold type. "COCCIÓN INMEDIATA" passes and "Envasado" does not. The
            // arrow has no upper case and so equals itself, which is why it must be excluded by
            // name.
            if (t == t.toUpper() && t != "↓") {
                l->setFrameShape(QFrame::Box);
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
            }
            r->addWidget(l);
        }
        r->addStretch(1);  // the shorter branch keeps its boxes at their own height
        ramas->addLayout(r, 1);
    };
    ramas->setSpacing(12);  // the two branches' boxes never touch
    rama({"COCCIÓN INMEDIATA", "↓", "Envasado", "↓", "Elaboración (Cocción y enfriamiento rápido)"});
    rama({"COCCIÓN INDIRECTA", "↓", "Precocción por sistema tradicional", "↓", "Envasado", "↓",
          "Enfriamiento rápido"});
    ve->addWidget(new QLabel);
    paso("COCCIÓN", true);
    ve->addSpacing(4);
    ve->addLayout(ramas);
    flecha();
    paso("Etiquetado y Almacenamiento");
    flecha();
    paso("CONSERVACIÓN", true);
    flecha();
    paso("Regeneración");
    paso("Ensamblaje y cocción final");
    paso("Finalización y servicio");
    flecha();
    paso("Servicio ó Venta");
    paso("PRODUCTO ELABORADO", true);
    ve->addStretch(1);
    h->addWidget(esquema, 1);
    return pagina;
}

QWidget* EditorFicha::construirMissenplace() {
    auto* pagina = new QWidget;
    // The boxes run along rows of four: number 3 goes to row 0, column 3, and number 5 to row 1,
    // column 1 (5 / 4 = 1, 5 % 4 = 1). The number also forms the control name, "Missemplace(5)",
    // by which the field is read and written.
    auto* g = new QGridLayout(pagina);
    g->setContentsMargins(6, 6, 6, 6);
    g->setSpacing(8);
    // Four boxes above, three below, each caption above its box.
    for (int i = 0; i < 7; ++i) {
        QPlainTextEdit* caja = multilinea(QString("Missemplace(%1)").arg(i), 500);
        g->addWidget(conEtiqueta(QString::fromUtf8(kTitulosMissemplace[i]), caja), i / 4, i % 4);
    }
    for (int c = 0; c < 4; ++c) g->setColumnStretch(c, 1);
    for (int f = 0; f < 2; ++f) g->setRowStretch(f, 1);
    return pagina;
}

// The base recipe uses the same widgets as a sheet, rearranged after building. What it lacks is
// hidden, not deleted, so the methods that reach fields by name, such as limpiar_pantalla, find
// them all whatever the kind of sheet.
void EditorFicha::adaptarARecetaBase() {
    // Three tabs: the remarks and the photo move beside the steps.
    solapas_->setTabVisible(3, false);
    // Hiding tabs 3 and 4 instead of removing them leaves the numbering of the tabs alone.
    // mostrar_datos and Envasado_Click also test recetaBase, so the vacuum tab does not come back
    // for a base recipe.
    solapas_->setTabVisible(4, false);
    solapas_->setTabText(0, "Composición de la Ficha de Producción");
    auto* pagina = solapas_->widget(1);
    auto* h = new QHBoxLayout;
    h->addWidget(observaciones_, 1);
    h->addWidget(marcoFoto_, 1);
    // Adding a widget to this layout takes it out of the one it was in, so the remarks and the
    // photo leave the hidden finishing tab. The cast relies on construirElaboraciones giving its
    // page a QVBoxLayout; another kind of layout there would make the cast return null.
    qobject_cast<QVBoxLayout*>(pagina->layout())->addLayout(h, 2);
    // The Preparaciones box is a sheet's.
    campo("Preparaciones")->parentWidget()->hide();
    // No sale price, no dish data.
    for (const char* c : {"precioventa", "Temperatura", "Tipo_de_plato", "Estacion", "Calificacion", "Envasado"})
        campo(c)->parentWidget()->hide();
    for (const char* b : {"Añadir_receta_base", "Ayuda_añadir_receta_base"}) boton(b)->hide();
    boton("Añadir_producto")->setText("Añadir Producto a la Receta Base");
    boton("Añadir_producto")->setToolTip("Añadir Producto a la Receta Base");
}

QWidget* EditorFicha::construirHerramientas() {
    herramientas_ = new QWidget;
    herramientas_->setFixedWidth(200);
    auto* v = new QVBoxLayout(herramientas_);
    v->setContentsMargins(0, 24, 0, 0);
    v->setSpacing(4);
    // The text typed in this box is the para to work on, and its list holds the paras of the
    // composition. It belongs to no stored column, so it is refilled from composicion_ by
    // mostrar_datos and listarParas.
    QComboBox* paras = lista("Paras", {}, true, 50, shell::kEnterTabula);
    paras->view()->setMinimumWidth(180);
    v->addWidget(conEtiqueta("Para ...", paras));
    QPushButton* anadir = botonHerramienta("Añadir_producto", "Añadir Producto a la Ficha", "Añadir Producto a la Ficha");
    QPushButton* receta = botonHerramienta("Añadir_receta_base", "Añadir receta base ...", "Añadir receta base");
    QPushButton* ayudaReceta = botonHerramienta("Ayuda_añadir_receta_base", QString(), "Ayuda");
    ayudaReceta->setIcon(plataforma::icono("Ayuda"));
    ayudaReceta->setFixedWidth(28);
    plataforma::conectarOrden(ayudaReceta, &QPushButton::clicked, this, [this] {
        MsgBox("Al añadir una receta base a una " + textos_.registro +
                   ", se añadirá a la composición, elaboración y materiales a emplear actuales la composición, "
                   "elaboración y materiales a emplear de la receta base. En caso de que en la composición o "
                   "elaboración actual ya exista un 'Para' de los existentes en la receta base, se preguntará un "
                   "nombre alternativo para el 'Para' correspondiente. Una vez añadida una receta base a una ficha "
                   "de producción, los cambios que se efectuen posteriormente en la receta base no se verán "
                   "reflejados en la ficha de producción.",
               Icono::Informacion, Botones::Aceptar, "Añadir receta base a la " + textos_.registro);
    });
    v->addWidget(anadir);
    auto* hr = new QHBoxLayout;
    hr->addWidget(receta, 1);
    hr->addWidget(ayudaReceta);
    v->addLayout(hr);
    QPushButton* quitar = botonHerramienta("Quitar_productos", "Quitar Prods.", "Quitar los ingredientes seleccionados");
    v->addWidget(quitar);
    v->addWidget(etiqueta("Mover dentro del mismo Para"));
    auto* hm = new QHBoxLayout;
    QPushButton* subir = botonHerramienta("Subir_producto", "▲", "Subir el ingrediente dentro de su Para");
    QPushButton* bajar = botonHerramienta("Bajar_producto", "▼", "Bajar el ingrediente dentro de su Para");
    hm->addWidget(subir);
    hm->addWidget(bajar);
    v->addLayout(hm);
    plataforma::conectarOrden(quitar, &QPushButton::clicked, this, &EditorFicha::Quitar_productos_Click);
    plataforma::conectarOrden(subir, &QPushButton::clicked, this, &EditorFicha::Subir_producto_Click);
    plataforma::conectarOrden(bajar, &QPushButton::clicked, this, &EditorFicha::Bajar_producto_Click);
    plataforma::conectarOrden(anadir, &QPushButton::clicked, this, &EditorFicha::Anadir_producto_Click);
    plataforma::conectarOrden(receta, &QPushButton::clicked, this, &EditorFicha::Anadir_receta_base_Click);
    // Ordering the paras comes later.

    grupoOrdenar_ = botonHerramienta("Ordenar_paras", "Ordenar Paras", "Ordenar los Paras de la Composición");
    v->addWidget(grupoOrdenar_);

    // The list is created empty and gets its entries in cargar_listas. Until then marcasColumnas
    // answers with kMarcasIniciales.
    columnas_ = new QListWidget;
    columnas_->setObjectName("Columnas_visibles");
    columnas_->setMaximumHeight(7 * 18 + 6);
    // itemChanged is emitted for any change of an item, those made by the program included. Code
    // that ticks items must therefore block the signals or clear columnasCargadas_ first, or the
    // layout is worked out again for each item.
    plataforma::conectarOrden(columnas_, &QListWidget::itemChanged, this,
        [this](QListWidgetItem* it) { Columnas_visibles_ItemCheck(columnas_->row(it)); });
    v->addWidget(conEtiqueta("Columnas a visualizar", columnas_));
    auto* nota1 = new QLabel("* Para seleccionar un Ingrediente, pulsar sobre la casilla de selección situada a su "
                             "izquierda");
    nota1->setWordWrap(true);
    v->addWidget(nota1);
    v->addStretch(1);
    return herramientas_;
}

// ---------------------------------------------------------------------------------------------
// Fields

QComboBox* EditorFicha::combo(const QString& control) const { return qobject_cast<QComboBox*>(campo(control)); }

// "Ruta" is a label that belongs to the photo and is not filed in campos_, so it is answered
// before the lookup. This lets the header columns treat the photo path like any other field.
QString EditorFicha::texto(const QString& control) const {
    if (control == "Ruta") return ruta_->text();
    return shell::textoCampo(campo(control));
}

// All writing of fields by name passes through here, because three cases need more than setting a
// text: the photo path goes to foto_, the classification is chosen by the name of its entry, and a
// fixed list may lack the value to be shown.
void EditorFicha::escribir(const QString& control, const QString& texto) {
    if (control == "Ruta") {
        foto_->establecerRuta(texto);
        return;
    }
    QWidget* w = campo(control);
    // The classification's entries carry their keys: a name is shown by the entry of that name.
    if (control == "Clasificacion") {
        registro::elegirEnLista(combo(control), QVariant(), texto);
        return;
    }
    if (!shell::escribirCampo(w, texto))
        if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
            // A stored value that the list does not offer is shown as stored.
            c->addItem(texto);
            c->setCurrentIndex(c->count() - 1);
        }
}

// ---------------------------------------------------------------------------------------------
// Filling and clearing

void EditorFicha::cargar_listas(plataforma::ConexionBD& bd, bool escandallo) {
    Recargar_clasificaciones(bd);
    materiales_->recargarCatalogo(bd);
    // The values typed before in each of these columns, each name once (as names are compared,
    // shown as a name is stored), in the order they first appear. The header table is read once
    // for the four (its rows are wide: one pass each was most of the first load); each column
    // keeps its own collation through the materialised set.
    static const std::pair<const char*, const char*> kListas[] = {
        {"Temperatura", "TEMPERATURA"}, {"Partida", "PARTIDA"}, {"Tipo_de_plato", "TIPOPLATO"}, {"Estacion", "ESTACION"}};
    QStringList columnas, partes;
    // Each pass builds one branch of the query, tagged with its position i so that the rows can be
    // told apart afterwards. The inner SELECT groups the names by their comparison key and keeps
    // the lowest rowid of each group: if rows 3 and 8 hold names that compare equal, only row 3 is
    // returned, with the spelling it has. Empty names are left out by the <> '' test.
    for (int i = 0; i < 4; ++i) {
        const QString columna = plataforma::nombreSql(kListas[i].second);
        const QString clave = plataforma::sqlClaveNombre(columna);
        columnas << columna;
        partes << QString("SELECT %1, %2, n FROM f WHERE n IN (SELECT min(n) FROM f WHERE %3 <> '' GROUP BY %3)")
                      .arg(i)
                      .arg(columna, clave);
    }
    QStringList valores[4];
    // The branches are joined with UNION ALL and read from one materialised set limited to this
    // kind of sheet by RB. ORDER BY 1, 3 sorts by the branch number and then by rowid, which keeps
    // the lists apart and each one in order of first appearance.
    QSqlQuery q = bd.consulta(QString("WITH f AS MATERIALIZED (SELECT rowid AS n, %1 FROM %2 WHERE RB = ?) "
                                      "SELECT * FROM (%3) ORDER BY 1, 3")
                                  .arg(columnas.join(", "), plataforma::nombreSql(juego_.cabecera),
                                       partes.join(" UNION ALL ")),
                              {juego_.rb});
    while (plataforma::siguienteFila(q)) {
        const int i = q.value(0).toInt();
        if (i >= 0 && i < 4) valores[i] << plataforma::nombreGuardado(q.value(1).toString());
    }
    for (int i = 0; i < 4; ++i) {
        // Clearing an editable combo also clears its text, and filling an empty one selects its
        // first entry. The typed text is therefore saved and put back, and the blocker keeps the
        // handlers from taking the refill for a choice of the user.
        QComboBox* c = combo(kListas[i].first);
        const QSignalBlocker b(c);
        const QString actual = c->currentText();
        c->clear();
        c->addItems(valores[i]);
        c->setEditText(actual);
    }
    {
        QComboBox* c = combo("Calificacion");
        const QSignalBlocker b(c);
        const QString actual = c->currentText();
        c->clear();
        c->addItems({"*", "**", "***", "****"});
        c->setEditText(actual);
    }
    // Setting the flags and tick of each new item emits itemChanged, and
    // Columnas_visibles_ItemCheck returns at once while this flag is false. The entries are
    // created only when the list is empty, so a later reload keeps the ticks the user has set.
    columnasCargadas_ = false;
    if (columnas_->count() == 0) {
        for (int i = 0; i < itemsColumnasVisibles().size(); ++i) {
            auto* it = new QListWidgetItem(itemsColumnasVisibles()[i], columnas_);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            it->setCheckState(kMarcasIniciales[size_t(i)] ? Qt::Checked : Qt::Unchecked);
        }
    }
    columnasCargadas_ = true;
    // Item 6 is past the plain columns, so this call takes the branch that applies the whole
    // layout, frames included, from the ticks as they now stand.
    if (escandallo) Columnas_visibles_ItemCheck(6);
}

void EditorFicha::Recargar_clasificaciones(plataforma::ConexionBD& bd) {
    // Read first: a database that cannot be read leaves the list as it was. The classification
    // shown stays, by its key (renamed: under its new name; deleted: as shown, for the save to
    // name it).
    registro::enlazarFuente(combo("Clasificacion"), [this](plataforma::ConexionBD& b) {
        return registro::registrosDe(b, *registro::puntero(juego_.cabecera, "idclasi_ficha", juego_.clasificaciones));
    });
    registro::cargarLista(combo("Clasificacion"), bd);
}

QVariant EditorFicha::claveClasificacion() const { return registro::claveEnLista(combo("Clasificacion")); }

// Empties the pane for a new or another sheet: first the fields, then the models, then the views
// that show them. It writes nothing to the database and leaves the ticks of the visible columns
// alone.
void EditorFicha::limpiar_pantalla() {
    for (auto it = campos_.constBegin(); it != campos_.constEnd(); ++it) {
        QWidget* w = it.value();
        // These controls are kept out of the general emptying. The language and the paras need
        // their own steps further down, while the portions to make and the scaled cost keep their
        // text until the next record or costing replaces it.
        if (it.key() == "Idiomas" || it.key() == "Paras" || it.key() == "Raciones_a_elaborar" ||
            it.key() == "Costo_ficha_Esc")
            continue;
        if (auto* l = qobject_cast<QLineEdit*>(w)) l->clear();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // An editable combo just loses its text. A fixed one goes to its blank entry " " if it
            // has one and otherwise to its first entry, as a list such as the packing must always
            // show one of its values.
            if (c->isEditable()) c->setEditText(QString());
            else c->setCurrentIndex(c->findText(" ") >= 0 ? c->findText(" ") : 0);
        }
    }
    registro::vaciarLista(combo("Clasificacion"));
    // Idiomas_Click is connected to activated, which Qt emits only for a choice made by the user.
    // Setting the index here would change the list and leave the translated name box on show, so
    // the method is called by hand.
    if (combo("Idiomas")->currentIndex() != 0) {
        combo("Idiomas")->setCurrentIndex(0);
        Idiomas_Click();
    }
    solapas_->setTabVisible(4, false);
    foto_->establecerRuta(QString());
    foto_->Verificar_ruta();
    {
        QComboBox* p = combo("Paras");
        const QSignalBlocker b(p);
        p->clear();
        p->setEditText(QString());
    }
    // The models are emptied before the views are asked to show them below; in the opposite order
    // the grids would go on showing the lines of the previous sheet.
    composicion_.vaciar();
    elaboracionesModelo_.vaciar();
    // The catalogue lists are filled again by the next showing or by the lists of a new sheet.
    materiales_->vaciarElegidos();
    productos_->mostrar();
    elaboraciones_->mostrar();
    // Laid out afresh from the ticks (not the widths a change of "Escandallo" left).
    anchos_ = Preparar_tabla_fichas(marcasColumnas());
    productos_->aplicarAnchos(anchos_);
    numFicha_ = 0;
    zanet_ = false;
    // Disabled directly and not through Activar_y_desactivar_botones, which returns without
    // touching anything while detalle_ is set.
    for (const char* b : {"Subir_producto", "Bajar_producto", "Quitar_productos"}) boton(b)->setEnabled(false);
    Activar_y_desactivar_botones_elaboraciones();
}

// Shows one stored record in a fixed order: the header fields, the state that depends on them, and
// then lines, costs, steps and materials read by the sheet's id. The fields must come first,
// because the costing takes the portions and the sale price from the boxes and not from the
// record.
void EditorFicha::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    mostrando_ = true;
    // Also when a read fails on the way: what is typed afterwards counts as typed.
    const auto fin = qScopeGuard([this] { mostrando_ = false; });
    // The columns of this kind of sheet, and no other.
    for (const CampoCabecera& c : juego_.camposCabecera) {
        const QString v = valorTexto(fila, c.columna);
        switch (c.clase) {
        case CampoCabecera::Precio:
        case CampoCabecera::Raciones:
        case CampoCabecera::Entero: {
            // A number box shows the stored number as its kind does, and keeps it; a column that
            // holds no number is shown as stored.
            const QVariant n = fila.value(c.columna);
            // Only the success flag of this conversion matters. It separates a stored number,
            // shown through the box's own format, from a text that must appear as it was stored.
            bool numero = false;
            n.toDouble(&numero);
            if (n.isNull() || n.toString().isEmpty() || numero) shell::mostrarValor(campo(c.control), n, c.siVacio);
            else escribir(c.control, v);
            break;
        }
        case CampoCabecera::Envasado:
            // The column stores "SI" and "NO" while the list shows "Sí" and "No". Any other stored
            // value is passed on unchanged, and escribir adds it to the list if it is missing
            // there.
            escribir(c.control, v.isEmpty() ? c.siVacio : v == "SI" ? QString("Sí") : v == "NO" ? QString("No") : v);
            break;
        case CampoCabecera::Prioridad: {
            const QString prioridad = v.toUpper();
            if (prioridad.isEmpty()) break;
            // Two lists share one column of two-letter halves: "SIDI" gives "Sí" for the rapid
            // cooling and "Cocción directa" for the type, and "NA" in either half gives the blank
            // entry. A half with other letters leaves its list as it was. valoresCabecera builds
            // the same code when saving.
            const QString enf = prioridad.mid(0, 2), coc = prioridad.mid(2, 2);
            if (enf == "SI") escribir("Enfriamiento", "Sí");
            else if (enf == "NO") escribir("Enfriamiento", "No");
            else if (enf == "NA") escribir("Enfriamiento", " ");
            if (coc == "DI") escribir("Tipo_coccion", "Cocción directa");
            else if (coc == "IN") escribir("Tipo_coccion", "Cocción indirecta");
            else if (coc == "NA") escribir("Tipo_coccion", " ");
            break;
        }
        default:
            escribir(c.control, v.isEmpty() ? c.siVacio : v);
        }
    }
    // The key chooses the entry and the name is looked up to go with it, so a classification that
    // is no longer in the list can still be shown by name. A record without a key gets the blank
    // entry.
    const QVariant clasi = fila.value("idclasi_ficha");
    registro::elegirEnLista(combo("Clasificacion"), clasi.isNull() ? QVariant() : QVariant(clasi.toLongLong()),
                            clasi.isNull() ? QString(" ") : Nombre_Clasificacion(bd, juego_, clasi.toLongLong()));
    zanet_ = fila.value("Zanet").toInt() != 0;
    // Envasado_Click returned early while the fields were being filled, so the visibility of the
    // vacuum tab has to be set here. It reads the field and not the record, which is why it comes
    // after the loop.
    solapas_->setTabVisible(4, !textos_.recetaBase && texto("Envasado") == "Sí");
    foto_->Verificar_ruta();
    numFicha_ = fila.value("NUMFICHA").toLongLong();

    // The grids: the lines in para runs, costed, and the steps.
    const qint64 id = fila.value("IDFICHA").toLongLong();
    composicion_.cargar(LecturaFicha::composicion(bd, juego_, id), shell::Simbolo_moneda);
    {
        QComboBox* p = combo("Paras");
        const QSignalBlocker b(p);
        p->clear();
        p->addItems(composicion_.paras());
        p->setEditText(QString());
    }
    // The sheet opens scaled to its own portions, so scaled and plain quantities agree: 2 units
    // for 4 portions, with 4 to make, give 2 / 4 * 4 = 2. This must precede the costing, which
    // reads the box.
    escribir("Raciones_a_elaborar", texto("num_raciones"));
    Calcular_coste_de_la_ficha();
    elaboracionesModelo_.cargar(LecturaFicha::elaboraciones(bd, juego_, id));
    elaboraciones_->mostrar();
    materiales_->cargar(bd, leerMateriales(bd, juego_, id));
    Activar_y_desactivar_botones();
    Activar_y_desactivar_botones_elaboraciones();
}

// ---------------------------------------------------------------------------------------------
// Saving

QList<ValorColumna> EditorFicha::valoresCabecera() const {
    // The result has an entry for every header column of this kind of sheet. A field that is empty
    // or cannot be used leaves its value as a null QVariant, so the column is still listed and
    // carries the null with it.
    QList<ValorColumna> r;
    for (const CampoCabecera& c : juego_.camposCabecera) {
        QVariant valor;
        switch (c.clase) {
        case CampoCabecera::Entero:
            if (const auto n = numeroEntero(texto(c.control))) valor = *n;
            break;
        case CampoCabecera::Raciones:
            if (const auto n = racionesGuardables()) valor = *n;
            break;
        case CampoCabecera::Precio:
            // An amount in cents: what is written is what the box shows.
            valor = shell::valorCaja(campo(c.control));
            break;
        case CampoCabecera::Prioridad: {
            // The reverse of the reading in mostrar_datos: "No" with "Cocción indirecta" becomes
            // "NOIN", and two blank lists become "NANA". Anything that is not one of the known
            // texts is written as "NA".
            const QString enf = texto("Enfriamiento"), coc = texto("Tipo_coccion");
            valor = QString(enf == "Sí" ? "SI" : enf == "No" ? "NO" : "NA") +
                    (coc == "Cocción directa" ? "DI" : coc == "Cocción indirecta" ? "IN" : "NA");
            break;
        }
        default: {
            const QString t = texto(c.control);
            // The two flags act separately: blancosVacio decides whether a text of blanks alone
            // counts as empty, and recortado whether the text kept loses its outer blanks. With
            // only the first set, " a " is stored with its blanks and "   " is stored as null.
            if (!(c.blancosVacio ? t.trimmed() : t).isEmpty()) valor = c.recortado ? t.trimmed() : t;
        }
        }
        r << ValorColumna{c.columna, valor};
    }
    r << ValorColumna{"Zanet", 1};
    return r;
}

// Gives the portions as a whole number of at least 1, or nothing. "12" gives 12, while "2,5",
// "-3", "0" and an empty box give nothing. comprobarCampos refuses the save on that answer, and
// valoresCabecera reads the same method, so what was checked is what gets written.
std::optional<qint64> EditorFicha::racionesGuardables() const {
    const std::optional<double> v = plataforma::LeerNumeroEstricto(texto("num_raciones"));
    if (!v || *v < 0) return std::nullopt;
    // Portions are whole: a number with decimals is refused, never rounded.
    if (std::floor(*v) != *v) return std::nullopt;
    const qint64 n = plataforma::CLng(*v);
    if (n < 1) return std::nullopt;
    return n;
}

// The checks run in order and stop at the first failure, so the user meets one message at a time.
// The required fields come first, then the portions and the year, each of which puts the focus on
// its box when it is refused.
bool EditorFicha::comprobarCampos() {
    using plataforma::Botones;
    using plataforma::Icono;
    // A base recipe has no sale price.
    const QStringList obligatorios = textos_.recetaBase
                                         ? QStringList{"nombre", "Clasificacion", "num_raciones"}
                                         : QStringList{"nombre", "precioventa", "Clasificacion", "num_raciones"};
    for (const QString& c : obligatorios) {
        // The text is trimmed before the test because the blank entry of the classification list
        // is a single space, which must count as not filled in.
        if (!texto(c).trimmed().isEmpty()) continue;
        plataforma::MsgBox(textos_.recetaBase
                               ? QString("Los siguientes campos son obligatorios:\n\n   - Nombre de la Receta base\n   - "
                                         "Clasificación\n   - Número de raciones")
                               : "Los siguientes campos son obligatorios:\n\n   - Nombre de la " + textos_.registro +
                                     "\n   - Clasificación\n   - Precio de Venta (PVP)\n   - Número de raciones",
                           Icono::Exclamacion, Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    if (!racionesGuardables()) {
        avisarRaciones();
        return false;
    }
    return comprobarAnio();
}

void EditorFicha::avisarRaciones() {
    // A text that is not a whole number (2,5, -3, letters) is told why, as every whole-number
    // entry tells it; an empty box or 0 gets the request for the portions.
    const std::optional<QString> motivo = plataforma::numeroNoValido(texto("num_raciones"), true);
    plataforma::MsgBox(motivo ? *motivo
                              : "Debe de poner el Número de raciones para el cual está escandallando la " +
                                    textos_.registro + ".",
                       plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Nº de raciones");
    campo("num_raciones")->setFocus();
}

// The value of numeroEntero is not needed here, only its flag for decimals. A year left empty does
// not stop the save, and valoresCabecera then gives a null for that column.
bool EditorFicha::comprobarAnio() {
    bool decimales = false;
    numeroEntero(texto("Año_diseño"), &decimales);
    if (!decimales) return true;
    plataforma::MsgBox("El Año de diseño debe ser un año sin decimales (por ejemplo, 2024).",
                       plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Año de diseño");
    campo("Año_diseño")->setFocus();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Editing

void EditorFicha::Calcular_coste_de_la_ficha() {
    // Writing the results back redraws the grid and sets fields, and signals raised on the way
    // could lead here again. The flag makes such a nested call return, so one change gives one
    // costing.
    if (calculando_) return;
    calculando_ = true;
    // The whole sheet is costed each time from the model and the three boxes. With lines adding up
    // to 10,00, 4 portions and a sale price of 10, the unit cost is 10 / 4 = 2,50 and the
    // raw-material percentage 2,5 / 10 * 100 = 25,00.
    const ResultadoCoste r = CosteFicha::calcular(composicion_.entradaCoste(
        texto("num_raciones"), texto("precioventa"), texto("Raciones_a_elaborar"), shell::Simbolo_moneda));
    // The costed cells go into the model before the grid is shown, since the view draws what the
    // model holds. Callers of this method therefore need no further redraw of the composition.
    composicion_.aplicarCoste(r);
    productos_->mostrar();
    // The three input boxes are written only when the costing replaced their text. Writing them
    // every time would disturb the box being typed in, because the price and the portions to make
    // are costed at each key.
    if (r.numRacionesReescrito) escribir("num_raciones", r.numRaciones);
    if (r.racionesElaborarReescrito) escribir("Raciones_a_elaborar", r.racionesElaborar);
    if (r.precioVentaReescrito) escribir("precioventa", r.precioVenta);
    escribir("Costo_ficha", r.costoFicha);
    escribir("Costo_unitario", r.costoUnitario);
    escribir("Porcentaje_MP", r.porcentajeMP);
    escribir("Costo_ficha_Esc", r.costoFichaEsc);
    calculando_ = false;
}

void EditorFicha::num_raciones_LostFocus() {
    // The portions to make follow the sheet's own portions; the costing then turns an empty or
    // zero pair into "1" and "1" and rescales every line.
    escribir("Raciones_a_elaborar", texto("num_raciones"));
    // The call is needed although the line above has just changed a box that costs the sheet: that
    // box is connected through textEdited, which typing emits and setText does not.
    Calcular_coste_de_la_ficha();
}

void EditorFicha::jugar(bool conPvp) {
    // The box being typed in always becomes the one that drives, so the other is worked out from
    // it. With a unit cost of 2,50, typing 25 as the percentage gives a price of 2,5 * 100 / 25 =
    // 10, and typing 12,50 as the price gives 2,5 * 100 / 12,5 = 20 %.
    jugarConPvp_ = conPvp;
    const ParJugar par{texto("Porcentaje_jugar"), texto("PVP_jugar")};
    const ParJugar r = CosteFicha::jugar(texto("Costo_unitario"), par, conPvp ? CampoJugar::Pvp : CampoJugar::Porcentaje,
                                         jugarConPvp_);
    // Only a text that differs is written back. CosteFicha::jugar returns the driving box
    // unchanged, so the cursor of the user who is typing in it is not moved.
    if (r.porcentaje != par.porcentaje) escribir("Porcentaje_jugar", r.porcentaje);
    if (r.pvp != par.pvp) escribir("PVP_jugar", r.pvp);
}

void EditorFicha::Activar_y_desactivar_botones() {
    // While the pane is open in detail mode establecerDetalle has disabled these buttons, and
    // ticking a line must not enable them again.
    if (detalle_) return;
    const int n = composicion_.numMarcadas();
    boton("Quitar_productos")->setEnabled(n != 0);
    // Moving works on a single line within its para, so it needs exactly one ticked line; removing
    // accepts one or more.
    boton("Subir_producto")->setEnabled(n == 1);
    boton("Bajar_producto")->setEnabled(n == 1);
}

void EditorFicha::Activar_y_desactivar_botones_elaboraciones() {
    boton("Quitar_elaboraciones")->setEnabled(elaboracionesModelo_.numMarcadas() != 0);
}

void EditorFicha::establecerDetalle(bool si) {
    // The flag is set before Solapas_Click is called, because that method and the button update it
    // makes both read it. Leaving the mode thus restores the buttons to what the current tab and
    // the ticked lines allow, not simply to enabled.
    detalle_ = si;
    if (si)
        for (const char* b : {"Subir_producto", "Bajar_producto", "Quitar_productos", "Añadir_producto"})
            boton(b)->setEnabled(false);
    else
        Solapas_Click(solapas_->currentIndex());
}

void EditorFicha::establecerOrdenarBloqueado(bool si) {
    ordenarBloqueado_ = si;
    // The ordering button needs two conditions at once, the right tab and no block. Solapas_Click
    // tests the same pair, so neither a change of tab nor the end of a block can enable it by
    // itself.
    const int tab = solapas_->currentIndex();
    grupoOrdenar_->setEnabled((tab == 0 || tab == 1) && !ordenarBloqueado_);
}

void EditorFicha::Quitar_productos_Click() {
    // The grid is asked to settle its current cell before the question and before any line goes.
    // The commands that move or remove lines or steps all begin this way, so that an open edit
    // does not meet a model that has changed under it.
    productos_->Cambiar_valor_de_la_celda();
    if (MsgBox("¿Está seguro de que desea quitar de la " + textos_.registro +
                   " los ingredientes seleccionados?\r\n\r\n[Los cambios no se harán efectivos hasta que no guarde la " +
                   textos_.registro + "]",
               Icono::Pregunta, Botones::SiNo, "Quitar ingredientes de la Ficha") != Boton::Si)
        return;
    // The lines are removed in the model only, so the stored sheet stays as it is until the user
    // saves, as the message says. The costing that follows drops them from the totals and redraws
    // the grid.
    composicion_.Eliminar_para();
    Activar_y_desactivar_botones();
    Calcular_coste_de_la_ficha();
    emit modificado();
}

void EditorFicha::Quitar_elaboraciones_Click() {
    elaboraciones_->Cambiar_valor_de_la_celda_elab();
    const QString pregunta =
        textos_.banquete
            ? QString("¿Está seguro de que desea quitar de la Ficha de Producción de Banquetes las Elaboraciones "
                      "seleccionadas?\r\n\r\n[Los cambios no se harán efectivos hasta que no guarde la Ficha]")
            : "¿Está seguro de que desea quitar de la " + textos_.registro +
                  " las Elaboraciones seleccionadas?\r\n\r\n[Los cambios no se harán efectivos hasta que no guarde "
                  "la " + textos_.registro + "]";
    if (MsgBox(pregunta, Icono::Pregunta, Botones::SiNo,
               textos_.banquete ? QString("Quitar Elaboraciones de la Ficha") : textos_.tituloQuitarElaboraciones) != Boton::Si)
        return;
    elaboracionesModelo_.quitarMarcadas();
    // Steps have no part in the costs, so nothing here leads to a costing that would redraw, and
    // the view has to be told to show the shorter list.
    elaboraciones_->mostrar();
    Activar_y_desactivar_botones_elaboraciones();
    emit modificado();
}

void EditorFicha::Subir_producto_Click() {
    productos_->Cambiar_valor_de_la_celda();
    // The grid is redrawn only when the model reports a move. The sheet is not costed again, since
    // moving a line within its para changes no quantity and no price.
    if (composicion_.Subir_dentro_para()) productos_->mostrar();
    Activar_y_desactivar_botones();
    emit modificado();
}

void EditorFicha::Bajar_producto_Click() {
    productos_->Cambiar_valor_de_la_celda();
    if (composicion_.Bajar_dentro_para()) productos_->mostrar();
    Activar_y_desactivar_botones();
    emit modificado();
}

void EditorFicha::Anadir_elaboracion_Click() {
    elaboraciones_->Cambiar_valor_de_la_celda_elab();
    const plataforma::Respuesta r = shell::Preguntar_Texto("Añadir nuevo 'para' en Elaboraciones",
                                                           "Introduzca el 'para' que desea añadir a la " +
                                                               textos_.registro + ":",
                                                           50);
    // Cancelling, an empty text and a lone "|" all end the command with nothing added.
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    const int paso = elaboracionesModelo_.anadirPar(r.texto);
    elaboraciones_->mostrar();
    elaboraciones_->scrollToBottom();
    // The new step is at the row anadirPar returned. The view must show it before it can scroll to
    // it, and the click on that row comes last so that the user can go on from there.
    elaboraciones_->clicCelda(paso, 2);
}

void EditorFicha::listarParas() {
    QComboBox* p = combo("Paras");
    const QSignalBlocker b(p);
    // The text in the box may be a para not yet in the list. It is saved before clear empties it
    // and put back afterwards, under the blocker so that no handler sees the change.
    const QString tecleado = p->currentText();
    p->clear();
    p->addItems(composicion_.paras());
    p->setEditText(tecleado);
}

int EditorFicha::Anadir_para(const QString& paraTecleado) {
    // Adding a para touches both models: the composition gets its line, and the elaborations get a
    // matching step unless one exists already. The returned row is that of the composition, for
    // the caller to work with.
    const int fila = composicion_.Anadir_para(paraTecleado);
    listarParas();
    // "Para X" typed as an elaboration header already names para X.
    const QString cabecera = ModeloComposicion::cabeceraElaboracion(paraTecleado);
    // Both forms are looked for, the text as typed and the header built from it, since either may
    // already stand among the steps. Only when neither is found is a step added, always under the
    // header form, so adding a para does not repeat a step.
    if (!elaboracionesModelo_.Ya_existe_para_en_elab(paraTecleado) &&
        !elaboracionesModelo_.Ya_existe_para_en_elab(cabecera)) {
        elaboracionesModelo_.anadirPar(cabecera);
        elaboraciones_->mostrar();
    }
    productos_->mostrar();
    emit modificado();
    return fila;
}

MarcasColumnas EditorFicha::marcasColumnas() const {
    // The initial marks are the base and the list overrides only the entries it has. Before
    // cargar_listas has filled the list, the answer is therefore exactly kMarcasIniciales, and the
    // double bound keeps the loop inside both the list and the array.
    MarcasColumnas m = kMarcasIniciales;
    for (int i = 0; i < columnas_->count() && i < int(m.size()); ++i)
        m[size_t(i)] = columnas_->item(i)->checkState() == Qt::Checked;
    return m;
}

void EditorFicha::aplicarDisposicion(const DisposicionEscandallo& d) {
    disposicion_ = d;
    // The grid takes the height the frames below leave; the frames keep their own.
    productos_->setMinimumHeight(plataforma::twipsAPixeles(d.altoRejilla) / 2);
    // The frame with the portions to make and the scaled total is shown or hidden as a whole. Its
    // boxes go on being written by the costing while hidden, so they are up to date when it
    // appears.
    marcoEscandallo_->setVisible(d.escandalloVisible);
}

void EditorFicha::Columnas_visibles_ItemCheck(int item) {
    // The first test ignores the signals sent while cargar_listas fills the list, and the range
    // test covers callers that pass an item number of their own.
    if (!columnasCargadas_ || item < 0 || item >= columnas_->count()) return;
    if (item <= 5) {
        // The first column cannot be hidden: its tick is put back after the message. The blocker
        // is needed because setCheckState emits itemChanged, which would call this method again
        // from inside itself.
        if (item == 0 && columnas_->item(0)->checkState() != Qt::Checked) {
            MsgBox("Esta columna es obligatoria", Icono::Informacion, Botones::Aceptar, "Columnas visibles");
            const QSignalBlocker b(columnas_);
            columnas_->item(0)->setCheckState(Qt::Checked);
        }
        anchos_ = Preparar_tabla_fichas(marcasColumnas());
        productos_->aplicarAnchos(anchos_);
        return;
    }
    // Items above 5 change more than a column width, so the frames and the height of the grid are
    // laid out again, and the widths come from that same layout and not from
    // Preparar_tabla_fichas.
    const DisposicionEscandallo d = disposicionEscandallo(marcasColumnas());
    aplicarDisposicion(d);
    anchos_ = d.columnas;
    productos_->aplicarAnchos(anchos_);
}

void EditorFicha::Idiomas_Click() {
    // qBound turns the -1 of a list without a selection into 0, the Spanish name, and keeps the
    // index inside kCajasNombre.
    const int i = qBound(0, combo("Idiomas")->currentIndex(), 3);
    QWidget* caja = campo(kCajasNombre[i]);
    // The parent of each name box is the small widget that holds the stack, so its layout is the
    // QStackedLayout made in construirCabecera. Wrapping a name box in another widget there would
    // make this cast return null, and the box would no longer change.
    if (auto* pila = qobject_cast<QStackedLayout*>(caja->parentWidget()->layout())) pila->setCurrentWidget(caja);
    // The focus goes to the box once the language is chosen: a language typed by its name gets
    // the rest of the name in the list, not in the box.
    plataforma::alAcabarBusqueda(combo("Idiomas"), [caja = QPointer<QWidget>(caja)] {
        // The focus is set later, when the search in the list ends, and the box may have been
        // destroyed by then. The QPointer turns null in that case and the call does nothing.
        if (caja) caja->setFocus();
    });
}

// Sets the state of every tool from the tab alone, so it can be called at any moment to bring the
// tools up to date, as establecerDetalle does with the current tab.
void EditorFicha::Solapas_Click(int tab) {
    // The composition tools belong to the first tab.
    const bool composicion = tab == 0;
    campo("Paras")->setEnabled(composicion);
    // Products are added on the composition only, and never while opened at one sheet for
    // another window.
    boton("Añadir_producto")->setEnabled(composicion && !detalle_);
    boton("Añadir_receta_base")->setEnabled(composicion);
    // The paras are put in order on the composition and on the elaborations.
    grupoOrdenar_->setEnabled((tab == 0 || tab == 1) && !ordenarBloqueado_);
    boton("Ayuda_añadir_receta_base")->setEnabled(composicion);
    columnas_->setEnabled(composicion);
    // On the composition tab the state depends on the ticked lines, so it is worked out from them.
    // On the other tabs the same buttons are disabled, whatever is ticked.
    if (composicion) Activar_y_desactivar_botones();
    else
        for (const char* b : {"Subir_producto", "Bajar_producto", "Quitar_productos"}) boton(b)->setEnabled(false);
    // The photo is drawn again at the size its tab now gives it (showing it changes nothing).
    if (tab == solapaFoto()) {
        // The earlier value is restored instead of plain false, because the tab can also change
        // while mostrar_datos is running, and its own mark must then stay set.
        const bool antes = mostrando_;
        mostrando_ = true;
        foto_->Verificar_ruta();
        mostrando_ = antes;
    }
}

void EditorFicha::Envasado_Click() {
    // mostrar_datos sets the packing field itself and then decides on the tab. Without this
    // return, opening a sheet would count as an edit and jump to the vacuum page.
    if (mostrando_) return;
    marcar();
    if (texto("Envasado") == "Sí" && !textos_.recetaBase) {
        // The tab is made visible before it is selected. Choosing any other value hides it again,
        // and the texts in its fields are left as they are.
        solapas_->setTabVisible(4, true);
        solapas_->setCurrentIndex(4);
    } else {
        solapas_->setTabVisible(4, false);
    }
}

// Settles the open cell in both grids. It is for callers about to read the sheet's contents, since
// a value still being edited in a cell may not be in the models yet.
void EditorFicha::confirmarEdiciones() {
    productos_->Cambiar_valor_de_la_celda();
    elaboraciones_->Cambiar_valor_de_la_celda_elab();
}

}  // namespace fichas

#include "moc_editor_ficha.cpp"
