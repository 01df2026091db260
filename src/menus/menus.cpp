#include "menus.h"

#include "access/perfil.h"
#include "consultas_menu.h"
#include "coste_menu.h"
#include "impresion_menu.h"
#include "servicio_menu.h"
#include "shell/informe.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "sheets/consultas_ficha.h"
#include "sheets/fichas_produccion.h"
#include "registro/refresco_dependientes.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"
#include "shell/rejilla.h"
#include "shell/rotulos.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace menus {

bool Registro_modificado_Menus = false;
qint64 Id_menu_actual = 0;

namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

constexpr int px(int twips) { return plataforma::twipsAPixeles(twips); }

const QString kTituloNombre = "Búsqueda por Nombre del Menú";
const QString kTituloFecha = "Búsqueda por Fecha del Menú";
const QString kFechaVacia = "__/__/____";
const QString kRojo = "rgb(64, 0, 0)";
// The characters a new name may hold (save-as): no apostrophe.
const QString kCaracteresNombre = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZñÑ 0123456789,.;:-´`!%&/()=?¿+";

// The print entries, and those that need the sheets' print right first.
const QStringList kImpresiones = {"Imprimir_menu_con_costos", "Imprimir_menu", "Imprimir_varios_menus",
                                  "Imprimir_menu_carta", "Imprimir_fichas_menu", "Imprimir_fichas_menu_sin_costo",
                                  "Imprimir_comanda_menu", "Imprimir_missemplace_segun_partida",
                                  "Imprimir_missemplace_segun_clasificacion", "Pedido_menu_segun_producto",
                                  "Pedido_menu_total", "Pedido_menu_con_proveedor", "Pedido_menu_agrupado_proveedor"};
const QStringList kImpresionesFichas = {"Imprimir_fichas_menu", "Imprimir_fichas_menu_sin_costo"};

registro::DescripcionRegistro descripcionRegistro(const DescripcionMenus& m) {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = m.nombre;
    d.titulo = m.titulo;
    d.tituloNuevo = m.tituloNuevo;
    d.mensajeVacia = "No hay ningún Menú dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kMenus;
    d.ayuda = m.ayuda;
    d.sqlRegistros = Menus::kSqlRegistros;
    d.tabla = "Menus";
    d.columnaClave = "IdMenu";
    d.columnaNombre = "nombre";
    d.mensajeDuplicado = kMensajeDuplicado;
    d.anchoTwips = 14835;
    d.altoTwips = 8790;
    d.botones = registro::botonesEdicion();
    QList<registro::EntradaMenu> impresiones{
        {"Imprimir_menu_con_costos", "Imprimir Menú de Degustación con costos"},
        {"Imprimir_menu", "Imprimir Menú de Degustación"},
        {"Imprimir_varios_menus", "Imprimir varios Menús de Degustación"},
        {"Imprimir_menu_carta", "Imprimir Menú de Degustación carta"},
        {"g2", "-"},
        {"Imprimir_fichas_menu", "Imprimir Fichas del Menú"},
        {"Imprimir_fichas_menu_sin_costo", "Imprimir Fichas del Menú sin costo"},
        {"g3", "-"},
        {"Imprimir_comanda_menu", "Imprimir Comanda del menu"},
        {"g4", "-"},
        {"Imprimir_missemplace_segun_partida", "Imprimir Missemplace del menú según Partida"},
        {"Imprimir_missemplace_segun_clasificacion", "Imprimir Missemplace del menú según Clasificación"},
        {"g1", "-"},
        {"Pedido_menu_segun_producto", "Imprimir Pedido del menu según producto"},
        {"Pedido_menu_total", "Imprimir Pedido del menu total según producto"},
        {"Pedido_menu_con_proveedor", "Imprimir Pedido del menu con proveedor"}};
    if (m.pedidoAgrupado)
        impresiones.append(
            registro::EntradaMenu{"Pedido_menu_agrupado_proveedor", "Imprimir Pedido del menú agrupado por Proveedor"});
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes", impresiones)
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_menu_nombre", "Buscar por Nombre del Menú"},
                                          {"Buscar_menu_fecha", "Buscar por Fecha del Menú"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Desplegables", "Modificar menús desplegables", {{"d1", ""}})
              << BotonBarra::separador()
              << BotonBarra::boton("Guardar_como", "Guardar el Menú con otro nombre") << BotonBarra::hueco(60);
    d.botones << registro::botonesNavegacion();
    return d;
}

QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho, Qt::Alignment a = Qt::AlignLeft) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet("color: rgb(0, 0, 64);");
    l->setAlignment(a | Qt::AlignVCenter);
    l->setGeometry(px(x), px(y), px(ancho), px(240));
    return l;
}

}  // namespace

const DescripcionMenus& descripcionMenusDegustacion() {
    static const DescripcionMenus d = [] {
        DescripcionMenus m;
        m.nombre = "Menus";
        m.titulo = "Menús";
        m.tituloNuevo = "Menús - Nuevo menú";
        m.ayuda = "Ayuda/menus/index.htm";
        m.modificado = &Registro_modificado_Menus;
        m.idActual = &Id_menu_actual;
        m.tituloVarios = "Paso 1/1 - Imprimir Menús de Degustación";
        m.preguntaVarios = "Seleccione los menús a imprimir:\r\n\r\n[Nota: Únicamente podrá seleccionar como máximo 4 "
                           "menús]";
        return m;
    }();
    return d;
}

const QString Menus::kSqlRegistros = "SELECT * FROM Menus ORDER BY Fecha DESC, IdMenu";
const QString Menus::kSqlNombre = "SELECT * FROM Menus ORDER BY nombre ASC, IdMenu";
const QString Menus::kSqlFecha = "SELECT * FROM Menus ORDER BY Fecha ASC, IdMenu";

namespace {

// The window whose grid showed the main window's pop-up last: its commands act there.
QPointer<Menus>& ventanaEmergente() {
    static QPointer<Menus> v;
    return v;
}

}  // namespace

Menus::Impresora& Menus::impresora() {
    static Impresora i;
    return i;
}

void Menus::lanzar(const informes::TrabajoImpresion& t, bool diseno, bool enVentanaPrincipal) {
    if (impresora()) {
        impresora()(t, diseno);
        return;
    }
    if (diseno) shell::Lanzar_DSR(t);
    else shell::Lanzar_informe(t, {.enVentanaPrincipal = enVentanaPrincipal});
}

Menus::Menus(const DescripcionMenus& descripcion, QWidget* padre)
    : registro::Formulario_registro(descripcionRegistro(descripcion), padre),
      dm_(descripcion),
      porFecha_(registro::IndiceRegistros::deConsulta("SELECT IdMenu FROM Menus ORDER BY Fecha DESC, IdMenu")),
      porNombre_(registro::IndiceRegistros::deConsulta("SELECT IdMenu FROM Menus ORDER BY nombre ASC, IdMenu")),
      porFechaAsc_(registro::IndiceRegistros::deConsulta("SELECT IdMenu FROM Menus ORDER BY Fecha ASC, IdMenu")) {
    enlazarIndicador(dm_.modificado);
    establecerModificado(false);
    construir();
    // The "Desplegables" button has no use in this window.
    if (QAction* a = boton("Desplegables")) a->setVisible(false);
    // A click on the toolbar commits the open cell editors first.
    Toolbar1()->installEventFilter(this);
    connect(Toolbar1(), &QToolBar::actionTriggered, this, [this] { confirmarEdiciones(); });
    connect(this, &Formulario_registro::registroGuardado, this, [this] {
        *dm_.idActual = Id_registro().toLongLong();
        idClienteMenu_ = cliente_->currentText().trimmed().isEmpty() ? 0 : cliente_->currentData().toLongLong();
        recargarRejillas();
    });

    QPointer<Menus> yo(this);
    // The main window's pop-ups of the grids act on the row clicked last (the grid's current row).
    connect(fichas_, &RejillaMenu::menuFila, this, [this](int fila) {
        if (!fichas_->esCabecera(fila)) mostrarEmergente("opciones_menus");
        else if (dm_.emergenteClasificaciones) mostrarEmergente("opciones_menus_clasificaciones");
    });
    connect(bodega_, &RejillaMenu::menuFila, this, [this](int) { mostrarEmergente("opciones_vinos"); });
    if (shell::MDI* mdi = shell::MDI::existente()) {
        using Orden = void (Menus::*)();
        const std::pair<const char*, Orden> kOrdenes[] = {
            {"ver_detalle_ficha", &Menus::ver_detalle_ficha},
            {"cambiar_ficha", &Menus::cambiar_ficha},
            {"menus_modificar_nombre_clasificacion", &Menus::menus_modificar_nombre_clasificacion},
            {"menus_eliminar_clasificacion", &Menus::menus_eliminar_clasificacion},
            {"ver_detalle_vino", &Menus::ver_detalle_vino},
            {"cambiar_vino", &Menus::cambiar_vino}};
        // Both menu windows show these pop-ups: a command acts on the window that showed it.
        for (const auto& [control, orden] : kOrdenes)
            mdi->registrarComando(control, [yo, o = orden] {
                Menus* w = ventanaEmergente() ? ventanaEmergente().data() : yo.data();
                if (w) (w->*o)();
            });
    }
    if (dm_.refrescoTrasFicha) {
        qint64* actual = dm_.idActual;
        productos::registrarDependiente(
            productos::Dependiente::Menus,
            {[yo] { return yo && yo->Registro_modificado(); }, [yo] { if (yo) yo->Guardar_datos_para_ver_detalle(); },
             [yo] { if (yo) yo->establecerModificado(false); },
             [yo, actual] { if (yo) yo->Localizar_Menu_Id(*actual); }});
    }
}

Menus::~Menus() {
    if (dm_.refrescoTrasFicha) productos::quitarDependiente(productos::Dependiente::Menus);
}

void Menus::construir() {
    QFont fuente("Comic Sans MS");
    fuente.setPointSizeF(8.25);
    auto linea = [&](const QString& nombre, int maximo, Qt::Alignment a = Qt::AlignLeft) {
        auto* l = new QLineEdit(this);
        l->setObjectName(nombre);
        l->setFont(fuente);
        // Typing stops at the length; a text the program writes is never cut.
        shell::limitarLongitud(l, maximo);
        l->setAlignment(a);
        return l;
    };

    shell::seccion(this, "Datos generales", 120, 480, 14595, kRojo);
    etiqueta(this, "Nombre del Menú", 120, 780, 5400);
    etiqueta(this, "Fecha", 5640, 780, 1215);
    etiqueta(this, "PVP", 6960, 780, 975, Qt::AlignRight);
    etiqueta(this, "Pax", 8040, 780, 600, Qt::AlignRight);
    etiqueta(this, "Cliente", 8760, 780, 4500);
    nombre_ = linea("nombre", 50);
    colocar(nombre_, 120, 1020, 5400, 330);
    registrarCampo(nombre_, shell::kSinApostrofo | shell::kEnterTabula);
    fecha_ = linea("Fecha", 10);
    fecha_->setInputMask("99/99/9999;_");
    colocar(fecha_, 5640, 1020, 1215, 330);
    registrarCampo(fecha_, shell::kEnterTabula);
    fecha_->installEventFilter(this);
    precio_ = linea("precioventa", 7, Qt::AlignRight);
    colocar(precio_, 6960, 1020, 975, 330);
    registrarCampo(precio_, shell::kNumerico);
    pax_ = linea("pax", 3, Qt::AlignRight);
    colocar(pax_, 8040, 1020, 600, 330);
    registrarCampo(pax_, shell::kSoloDigitos);
    cliente_ = new QComboBox(this);
    cliente_->setObjectName("Cliente");
    cliente_->setFont(fuente);
    colocar(cliente_, 8760, 1020, 4500, 330);
    registrarCampo(cliente_, shell::kEnterTabula);
    verCliente_ = shell::botonImagen(this, "Command1", "Ver datos del Cliente", QStyle::SP_FileDialogContentsView, 13320, 975);
    connect(verCliente_, &QToolButton::clicked, this, &Menus::Command1_Click);

    // Dishes.
    shell::seccion(this, "Composición del Menú", 120, 1440, 12225, kRojo);
    fichas_ = new RejillaPlatos(this);
    colocar(fichas_, 120, 1740, 12225, 3900);
    fichas_->setFont(fuente);
    etiqueta(this, "Clasificación", 12480, 1440, 2220);
    clasificaciones_ = new QComboBox(this);
    clasificaciones_->setObjectName("Clasificaciones");
    clasificaciones_->setEditable(true);
    clasificaciones_->setInsertPolicy(QComboBox::NoInsert);
    clasificaciones_->setFont(fuente);
    colocar(clasificaciones_, 12480, 1740, 2220, 330);
    anadirFicha_ = shell::botonImagen(this, dm_.botonAnadirFicha, "Añadir Ficha de Producción al Menú",
                               QStyle::SP_FileDialogNewFolder, 12480, 2160);
    subir_ = shell::botonImagen(this, "Subir_ficha", "Subir Ficha de Producción seleccionada", QStyle::SP_ArrowUp,
                                12480, 2640);
    bajar_ = shell::botonImagen(this, "Bajar_ficha", "Bajar Ficha de Producción seleccionada", QStyle::SP_ArrowDown,
                                12480, 3120);
    quitarFichas_ = shell::botonImagen(this, "Quitar_fichas", "Quitar Fichas de Producción seleccionadas del Menú",
                                       QStyle::SP_TrashIcon, 12480, 3600);
    connect(subir_, &QToolButton::clicked, this, &Menus::Subir_ficha_Click);
    connect(bajar_, &QToolButton::clicked, this, &Menus::Bajar_ficha_Click);
    connect(quitarFichas_, &QToolButton::clicked, this, &Menus::Quitar_fichas_Click);

    // Visible columns.
    etiqueta(this, "Columnas a visualizar", 12480, 4200, 2220);
    columnas_ = new QListWidget(this);
    columnas_->setObjectName("Columnas_visibles");
    columnas_->setFont(fuente);
    colocar(columnas_, 12480, 4500, 2220, 1140);
    connect(columnas_, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (!columnasCargadas_) return;
        if (columnas_->row(it) == 0 && it->checkState() != Qt::Checked) {
            MsgBox("Esta columna es obligatoria", Icono::Informacion, Botones::Aceptar, "Columnas visibles");
            QSignalBlocker b(columnas_);
            it->setCheckState(Qt::Checked);
        }
        aplicarColumnas();
    });

    // Wines.
    bodega_ = new RejillaVinos(this);
    colocar(bodega_, 120, 5760, 9840, 2880);
    bodega_->setFont(fuente);
    anadirVino_ = shell::botonImagen(this, "Añadir_vino", "Añadir nuevo Vino al Menú de Degustación",
                              QStyle::SP_FileDialogNewFolder, 10080, 5760);
    quitarVino_ = shell::botonImagen(this, "Quitar_vino", "Quitar Vino del Menú de Degustación", QStyle::SP_TrashIcon,
                                     10080, 6240);
    connect(quitarVino_, &QToolButton::clicked, this, &Menus::Quitar_vino_Click);
    connect(anadirFicha_, &QToolButton::clicked, this, &Menus::Anadir_fichas_M_Click);
    connect(anadirVino_, &QToolButton::clicked, this, &Menus::Anadir_vino_Click);

    // Cost and what-if price.
    shell::seccion(this, "Coste del Menú", 10680, 5760, 4020, kRojo);
    etiqueta(this, "Coste Menú", 10680, 6120, 1500);
    costoMenu_ = linea("Costo_menu", 32767, Qt::AlignRight);
    costoMenu_->setReadOnly(true);
    colocar(costoMenu_, 12300, 6090, 2280, 330);
    etiqueta(this, "PVP", 10680, 6540, 1500);
    pvpJugar_ = linea("PVP_jugar", 7, Qt::AlignRight);
    colocar(pvpJugar_, 12300, 6510, 2280, 330);
    etiqueta(this, "% Coste MP", 10680, 6960, 1500);
    porcentajeJugar_ = linea("Porcentaje_jugar", 7, Qt::AlignRight);
    colocar(porcentajeJugar_, 12300, 6930, 2280, 330);
    auto* formula = new QLabel("% Coste MP = Coste Menú / PVP x 100", this);
    formula->setStyleSheet("color: rgb(128, 128, 128);");
    formula->setGeometry(px(10680), px(7440), px(4020), px(300));
    for (QLineEdit* l : {costoMenu_, pvpJugar_, porcentajeJugar_}) shell::cifraEntera(l);
    for (QLineEdit* l : {pvpJugar_, porcentajeJugar_}) {
        shell::configurarTeclas(l, shell::kNumerico);
        l->installEventFilter(this);
    }
    connect(precio_, &QLineEdit::textChanged, this, [this](const QString& t) {
        jugarConPvp_ = true;
        pvpJugar_->setText(t);
        cambioPvpJugar();
    });
    connect(pvpJugar_, &QLineEdit::textChanged, this, [this] { cambioPvpJugar(); });
    connect(porcentajeJugar_, &QLineEdit::textChanged, this, [this] { cambioPorcentajeJugar(); });

    // The grids' edits.
    for (RejillaMenu* r : {static_cast<RejillaMenu*>(fichas_), static_cast<RejillaMenu*>(bodega_)}) {
        connect(r, &RejillaMenu::editado, this, [this] { establecerModificado(true); });
        connect(r, &RejillaMenu::marcasCambiadas, this, &Menus::Activar_y_desactivar_botones);
        connect(r, &RejillaMenu::confirmado, this, [this] {
            Calcular_coste_del_menu();
            Verificar_PVP();
        });
    }
    Activar_y_desactivar_botones();
}

registro::Formulario_registro::Situacion Menus::situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) {
    registro::IndiceRegistros& indice =
        SQL_registros() == kSqlNombre ? porNombre_ : SQL_registros() == kSqlFecha ? porFechaAsc_ : porFecha_;
    return situarPorIndice(bd, paso, clave, indice, "SELECT * FROM Menus WHERE IdMenu = ?");
}

QWidget* Menus::campo(const QString& nombre) const { return findChild<QWidget*>(nombre); }

bool Menus::soloConsulta() const { return estado() == Estado::DetalleConsulta; }

ColumnasVisibles Menus::columnas() const {
    ColumnasVisibles v;
    if (columnas_->count() == 3) {
        v.factor = columnas_->item(1)->checkState() == Qt::Checked;
        v.coste = columnas_->item(2)->checkState() == Qt::Checked;
    }
    return v;
}

void Menus::aplicarColumnas() {
    fichas_->preparar(columnas());
    bodega_->preparar(columnas());
}

// ---------------------------------------------------------------------------------------------
// Lists

void Menus::llenarClientes(plataforma::ConexionBD& bd) {
    QSignalBlocker b(cliente_);
    cliente_->clear();
    cliente_->addItem(" ", qint64(0));
    posicionesClientes_.clear();
    for (const auto& c : clientesMenu(bd)) {
        posicionesClientes_.insert(c.first, cliente_->count());  // a key is listed once
        cliente_->addItem(c.second, c.first);
    }
}

int Menus::posicionCliente(qint64 id) const {
    // The place kept when the list was filled, checked against the entry (a search otherwise):
    // a step through the menus does not walk the whole client list.
    const int i = posicionesClientes_.value(id, -1);
    if (i >= 0 && i < cliente_->count() && cliente_->itemData(i).toLongLong() == id) return i;
    return cliente_->findData(id);
}

void Menus::elegirCliente(qint64 id) {
    const int i = posicionCliente(id);
    cliente_->setCurrentIndex(i < 0 ? 0 : i);
}

void Menus::cargar_listas() {
    const bool antes = Registro_modificado();
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        llenarClientes(bd);
        QStringList clasif;
        QSqlQuery q = bd.consulta("SELECT DISTINCT clasif FROM menus_fichas WHERE clasif <> ''");
        while (q.next()) clasif << q.value(0).toString();
        plataforma::ordenarTextos(clasif);
        clasificaciones_->clear();
        clasificaciones_->addItems(clasif);
        clasificaciones_->setCurrentIndex(-1);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
    columnasCargadas_ = false;
    columnas_->clear();
    for (const char* t : {"Fichas de Producción", "Factor de Escandallo", "Costo de la Ficha"}) {
        auto* it = new QListWidgetItem(QString::fromUtf8(t), columnas_);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    columnasCargadas_ = true;
    aplicarColumnas();
    establecerModificado(antes);
}

void Menus::Cargar_clientes() {
    // The client on screen stays chosen while it still exists: its key rides with its entry.
    const bool antes = Registro_modificado();
    const qint64 elegido = cliente_->currentData().toLongLong();
    const QString texto = cliente_->currentText();
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        llenarClientes(bd);
    } catch (const plataforma::ErrorBD&) {
        return;
    }
    QSignalBlocker b(cliente_);
    // The blank entry chosen stays chosen.
    if (cliente_->count() > 0 && texto == " " && elegido == 0) {
        cliente_->setCurrentIndex(0);
        establecerModificado(antes);
        return;
    }
    int i = elegido ? posicionCliente(elegido) : -1;
    if (i < 0 && !texto.trimmed().isEmpty()) i = cliente_->findText(texto, Qt::MatchFixedString);
    if (i < 0) i = std::max(0, posicionCliente(idClienteMenu_));
    cliente_->setCurrentIndex(i);
    establecerModificado(antes);
}

bool Menus::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && cliente_->count() > 0) Cargar_clientes();
    return registro::Formulario_registro::event(e);
}

// ---------------------------------------------------------------------------------------------
// Showing a menu

void Menus::limpiar_pantalla() {
    QSignalBlocker b1(nombre_), b2(fecha_), b3(pax_), b4(cliente_);
    nombre_->clear();
    fecha_->clear();
    pax_->clear();
    {
        QSignalBlocker b5(precio_);
        precio_->clear();
    }
    cliente_->setCurrentIndex(0);
    clasificaciones_->clear();
    fichas_->vaciar();
    bodega_->vaciar();
    aplicarColumnas();
    costoMenu_->clear();
    sinRaciones_.clear();
    Activar_y_desactivar_botones();
}

void Menus::Visualizar_composicion_menu(plataforma::ConexionBD& bd, qint64 idMenu) {
    plataforma::RelojArena reloj;
    sinRaciones_.clear();
    QList<PlatoEnRejilla> platos;
    QStringList clasif;
    // A sheet served twice in the menu is read and costed once; all the dishes' sheets in one
    // reading, before any message.
    const QList<PlatoGuardado> guardados = AlmacenMenus::platos(bd, idMenu);
    QList<qint64> ids;
    ids.reserve(guardados.size());
    for (const PlatoGuardado& g : guardados) ids << g.idFicha;
    const QHash<qint64, CostoFicha> costes = Costos_fichas(bd, ids);
    QSet<qint64> vistas;
    for (const PlatoGuardado& g : guardados) {
        PlatoEnRejilla p;
        p.idMenuFicha = g.idMenuFicha;
        p.idFicha = g.idFicha;
        p.clasif = g.clasif;
        p.factor = plataforma::TextoNumero(g.factor);
        const bool repetida = vistas.contains(g.idFicha);
        vistas.insert(g.idFicha);
        const CostoFicha c = costes.value(g.idFicha);
        p.nombre = c.motivo == MotivoCosto::NoExiste ? Nombre_Ficha(bd, g.idFicha) : c.nombreFicha;
        // Each sheet left out is named once, however often the menu serves it.
        if (!repetida && c.motivo == MotivoCosto::RacionesVacias) {
            reloj.liberar();
            MsgBox(mensajeRacionesVacias(c.nombre), Icono::Informacion, Botones::Aceptar, kTituloCosteMenu);
        } else if (!repetida && c.motivo == MotivoCosto::RacionesCero) {
            sinRaciones_ << "* " + c.nombre;
        }
        p.costeRacion = c.coste;
        platos << p;
        if (!clasif.contains(g.clasif.toUpper())) clasif << g.clasif.toUpper();
    }
    fichas_->cargar(platos);
    clasificaciones_->clear();
    plataforma::ordenarTextos(clasif);
    clasificaciones_->addItems(clasif);
    clasificaciones_->setCurrentIndex(-1);
    reloj.liberar();
    if (!sinRaciones_.isEmpty())
        MsgBox(mensajeFichasSinRaciones(sinRaciones_), Icono::Informacion, Botones::Aceptar, kTituloCosteMenu);
}

void Menus::Visualizar_vinos_menu(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<VinoEnRejilla> vinos;
    for (const VinoGuardado& g : AlmacenMenus::vinos(bd, idMenu)) {
        DatosVino d;
        VinoEnRejilla v;
        v.idVino = g.idVino;
        v.nombre = Nombre_Vino(bd, g.idVino, &d);
        v.volumen = d.volumen;
        v.precio = d.precio;
        v.coeficiente = QString::number(g.coeficiente);
        vinos << v;
    }
    bodega_->cargar(vinos);
}

void Menus::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    const bool consulta = soloConsulta();
    nombre_->setText(fila.value("nombre").toString());
    const QDate f = plataforma::FechaDesdeBD(fila.value("Fecha"));
    fecha_->setText(f.isValid() ? plataforma::FormatoFecha(f) : QString());
    const QVariant coste = fila.value("coste");
    precio_->setText(coste.isNull() || coste.toString().isEmpty() ? QString() : plataforma::Format(coste.toDouble(), "#,##0.00"));
    pax_->setText(fila.value("pax").isNull() ? QString() : fila.value("pax").toString());
    idClienteMenu_ = fila.value("idclientes").toLongLong();
    elegirCliente(idClienteMenu_);
    const qint64 id = fila.value("IdMenu").toLongLong();
    *dm_.idActual = id;
    Visualizar_composicion_menu(bd, id);
    Visualizar_vinos_menu(bd, id);
    Calcular_coste_del_menu();
    Verificar_PVP();
    Activar_y_desactivar_botones();
    // Browse-only: nothing on screen can be changed.
    for (QLineEdit* l : {nombre_, fecha_, precio_, pax_}) l->setReadOnly(consulta);
    cliente_->setEnabled(!consulta);
    for (QWidget* w : {static_cast<QWidget*>(fichas_), static_cast<QWidget*>(bodega_),
                       static_cast<QWidget*>(clasificaciones_)})
        w->setEnabled(!consulta);
    if (consulta) {
        for (QToolButton* b : {subir_, bajar_, quitarFichas_, quitarVino_}) b->setEnabled(false);
    }
    anadirFicha_->setEnabled(!consulta);
    anadirVino_->setEnabled(!consulta);
}

void Menus::recargarRejillas() {
    const qint64 id = Id_registro().toLongLong();
    if (id == 0) return;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        Visualizar_composicion_menu(bd, id);
        Visualizar_vinos_menu(bd, id);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const bool antes = Registro_modificado();
    Calcular_coste_del_menu();
    Verificar_PVP();
    Activar_y_desactivar_botones();
    establecerModificado(antes);
}

QWidget* Menus::primerCampo() const { return nombre_; }

void Menus::prepararNuevo() {
    idClienteMenu_ = 0;
    *dm_.idActual = 0;
    for (QLineEdit* l : {nombre_, fecha_, precio_, pax_}) l->setReadOnly(false);
    cliente_->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(fichas_), static_cast<QWidget*>(bodega_),
                       static_cast<QWidget*>(clasificaciones_)})
        w->setEnabled(true);
}

bool Menus::Localizar_Menu_Id(qint64 id) { return localizarId(id, kSqlNombre); }

void Menus::Guardar_datos_para_ver_detalle() { guardarConPermiso(true); }

// ---------------------------------------------------------------------------------------------
// Saving

Menu Menus::menuEnPantalla() const {
    Menu m;
    m.cabecera.nombre = nombre_->text();
    m.cabecera.fecha = fecha_->text();
    m.cabecera.precio = precio_->text();
    m.cabecera.pax = pax_->text();
    m.cabecera.idCliente = cliente_->currentText().trimmed().isEmpty() ? 0 : cliente_->currentData().toLongLong();
    m.composicion = fichas_->composicion();
    m.vinos = bodega_->vinos();
    return m;
}

bool Menus::validarGuardado() {
    const AlmacenMenus::Aviso a = AlmacenMenus::comprobarCabecera(menuEnPantalla().cabecera);
    if (!a.vacio()) {
        MsgBox(a.texto, Icono::Exclamacion, Botones::Aceptar, a.titulo);
        QLineEdit* foco = a.titulo == "Error" ? fecha_ : nombre_;
        foco->setFocus();
        foco->selectAll();
        return false;
    }
    for (RejillaMenu* r : {static_cast<RejillaMenu*>(fichas_), static_cast<RejillaMenu*>(bodega_)}) {
        if (r->editando() && r->editor()->text().isEmpty()) {
            MsgBox("La celda no puede estar vacía.", Icono::Exclamacion, Botones::Aceptar, "Verificación");
            r->editor()->setFocus();
            return false;
        }
    }
    return true;
}

QString Menus::nombreTecleado() const { return nombre_->text(); }

QVariant Menus::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    return AlmacenMenus::escribir(bd, id.toLongLong(), menuEnPantalla());
}

void Menus::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) { AlmacenMenus::borrar(bd, id.toLongLong()); }

void Menus::Guardar_como() {
    Menu m = menuEnPantalla();
    const AlmacenMenus::Aviso a = AlmacenMenus::comprobarCabeceraComo(m.cabecera);
    if (!a.vacio()) {
        MsgBox(a.texto, Icono::Exclamacion, Botones::Aceptar, a.titulo);
        return;
    }
    if (fichas_->editando() && fichas_->editor()->text().isEmpty()) {
        MsgBox("La celda no puede estar vacía.", Icono::Exclamacion, Botones::Aceptar, "Verificación");
        fichas_->editor()->setFocus();
        return;
    }
    confirmarEdiciones();
    m = menuEnPantalla();
    for (;;) {
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            kTituloGuardarComo,
            "Mediante esta opción, se generará una copia exacta del Menú que se está visualizando en pantalla.\n\n"
            "Introduzca el nombre del Menú de Degustación que se va a generar:",
            50, kCaracteresNombre);
        if (r.cancelada || r.texto == "|" || r.texto.trimmed().isEmpty()) return;
        const QString nuevo = r.texto.trimmed().toUpper();
        try {
            qint64 id = 0;
            {
                plataforma::ConexionBD bd(shell::Ruta_base_datos);
                plataforma::Transaccion t(bd);
                if (AlmacenMenus::nombreOcupado(bd, nuevo, 0)) {
                    MsgBox(kMensajeDuplicado, Icono::Exclamacion, Botones::Aceptar, kTituloGuardarComo);
                    continue;
                }
                Menu copia = m;
                copia.cabecera.nombre = nuevo;
                id = AlmacenMenus::escribir(bd, 0, copia);
                t.confirmar();
            }
            *dm_.idActual = id;
            localizarId(id);
            MsgBox("Información guardada correctamente.", Icono::Informacion, Botones::Aceptar, kTituloGuardarComo);
            return;
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Toolbar

void Menus::confirmarEdiciones() {
    fichas_->confirmarEdicion();
    bodega_->confirmarEdicion();
}

void Menus::botonPropio(const QString& clave) {
    if (clave != "Guardar_como") return;
    if (Registro_modificado() && !tienePermiso('M')) {
        MsgBox("El registro se ha visto modificado pero usted no tiene permiso para modificar registros, por lo que "
               "no se guardarán los cambios realizados.",
               Icono::Informacion, Botones::Aceptar, "Modificar registro");
        establecerModificado(false);
    }
    if (!Preguntar_guardar_cambios(false)) return;
    if (!tienePermiso('A')) {
        MsgBox(registro::kSinPermisoAnadir, Icono::Informacion, Botones::Aceptar, "Añadir nuevo registro");
        return;
    }
    Guardar_como();
}

void Menus::menuPropio(const QString& clave) {
    if (clave == "Buscar_menu_nombre") return Buscar_menu_nombre();
    if (clave == "Buscar_menu_fecha") return Buscar_menu_fecha();
    // Only the entries this window offers.
    if (!kImpresiones.contains(clave) || !entradaMenu(clave)) return;
    if (dm_.fichasPidenDerechoFichas && kImpresionesFichas.contains(clave) && !acceso::Permisos_I[acceso::kFichas]) {
        MsgBox("No tiene permiso para imprimir informes de Fichas de Producción.", Icono::Informacion,
               Botones::Aceptar, "Imprimir informes");
        return;
    }
    if (!tienePermiso('I')) {
        MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
        return;
    }
    imprimir(clave);
}

namespace {

// The language question of the menu card and the carte; empty when cancelled.
QString preguntarIdioma() {
    const plataforma::Respuesta r =
        shell::Preguntar_ListBox("Paso 1/3 - Imprimir Menú de Degustación",
                                 "Seleccione el idioma en el que desea mostrar el Menú:", "Español",
                                 shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, idiomasMenu());
    if (r.cancelada || r.texto == "|") return {};
    return codigoIdioma(r.texto);
}

}  // namespace

bool preguntarPaso(const QString& titulo, const QString& pregunta, QString& texto) {
    const plataforma::Respuesta r = shell::Preguntar_Texto(titulo, pregunta, 100);
    if (r.cancelada || r.texto == "|") return false;
    texto = r.texto;
    return true;
}

void Menus::imprimir(const QString& clave) {
    const qint64 idMenu = Id_registro().toLongLong();
    if (clave == "Imprimir_varios_menus") {
        Imprimir_varios_menus();
        return;
    }
    if (clave == "Imprimir_menu") {
        const QString codigo = preguntarIdioma();
        if (codigo.isEmpty()) return;
        Mirar_Altura();
        QString chef, slogan;
        if (!preguntarPaso("Paso 2/3 - Imprimir Menú de Degustación",
                           "A continuación, introduzca el nombre del Chef de Cocina:", chef))
            return;
        if (!preguntarPaso("Paso 3/3 - Imprimir Menú de Degustación", "A continuación, introduzca el 'Slogan':", slogan))
            return;
        lanzar(trabajoMenu(idMenu, codigo, chef, slogan), true);
        return;
    }
    if (clave == "Imprimir_menu_carta") {
        const QString codigo = preguntarIdioma();
        if (codigo.isEmpty()) return;
        QString s1, s2;
        if (!preguntarPaso("Paso 2/3 - Imprimir Menú de Degustación",
                           "A continuación, introduzca la fila 1 del 'Slogan':", s1))
            return;
        if (!preguntarPaso("Paso 3/3 - Imprimir Menú de Degustación",
                           "A continuación, introduzca la fila 2 del 'Slogan':", s2))
            return;
        lanzar(trabajoMenuCarta(idMenu, codigo, s1, s2), false);
        return;
    }
    if (clave == "Imprimir_menu_con_costos") {
        double pvp = plataforma::LeerNumero(precio_->text());
        if (dm_.costosPreguntaPvp) {
            // The sale price is asked; the chef and the slogan only let the print go on.
            const plataforma::Respuesta r =
                shell::Preguntar_Importe("Paso 1/3 - Imprimir Menú de Degustación",
                                         "A continuación, introduzca el PVP del menú:", "#,##0.00", QString(),
                                         shell::PosX_dialogos, int(shell::PosY_dialogos));
            if (r.cancelada || r.texto == "|") return;
            pvp = r.texto.trimmed().isEmpty() ? 0.0 : plataforma::LeerNumero(r.texto.trimmed());
            QString chef, slogan;
            if (!preguntarPaso("Paso 2/3 - Imprimir Menú de Degustación",
                               "A continuación, introduzca el nombre del Chef de Cocina:", chef))
                return;
            if (!preguntarPaso("Paso 3/3 - Imprimir Menú de Degustación", "A continuación, introduzca el 'Slogan':",
                               slogan))
                return;
        }
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            Calcular_Costos(bd, fichasDelMenu(bd, idMenu));
        }
        lanzar(trabajoMenuCostos(idMenu, pvp), false);
        return;
    }
    if (clave == "Pedido_menu_segun_producto" || clave == "Pedido_menu_total" || clave == "Pedido_menu_con_proveedor") {
        const PedidoMenu tipo = clave == "Pedido_menu_segun_producto" ? PedidoMenu::SegunProducto
                                : clave == "Pedido_menu_total"        ? PedidoMenu::Total
                                                                      : PedidoMenu::ConProveedor;
        lanzar(trabajoPedido(tipo, idMenu), false);
        return;
    }
    if (clave == "Pedido_menu_agrupado_proveedor" && dm_.pedidoAgrupado) {
        PedidoAgrupado p;
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            p = prepararPedidoProveedor(bd, platosDelMenu(bd, idMenu), pax_->text());
        }
        if (!p.preparado) {
            MsgBox(kPaxVacio, Icono::Informacion, Botones::Aceptar, kTituloPedidoAgrupado);
            pax_->setFocus();
            return;
        }
        if (p.pax != pax_->text()) pax_->setText(p.pax);  // 0 diners become 1, a change like any other
        lanzar(trabajoPedido(PedidoMenu::AgrupadoProveedor, idMenu, nombre_->text()), false);
        MsgBox(kAvisoMenorPrecio, Icono::Informacion, Botones::Aceptar, kTituloAvisoMenorPrecio);
        return;
    }
    if (clave == "Imprimir_comanda_menu") {
        const QString titulo = "Comanda del Menú de Degustación";
        plataforma::Respuesta r =
            shell::Preguntar_Texto("Paso 1/4 - " + titulo, "Introduzca el Nombre del comensal:", 50);
        if (r.cancelada || r.texto == "|") return;
        const QString comensal = r.texto;
        r = shell::Preguntar_Texto("Paso 2/4 - " + titulo, "Introduzca el Nº de la mesa:", 5, "0123456789");
        if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
        const QString mesa = r.texto;
        r = shell::Preguntar_Texto("Paso 3/4 - " + titulo, "Introduzca el Nº de comensales:", 5, "0123456789");
        if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
        const QString comensales = r.texto;
        r = shell::Preguntar_Fecha("Paso 4/4 - " + titulo, "Introduzca la fecha:", "##/##/####",
                                   plataforma::FormatoFecha(QDate::currentDate()));
        if (r.cancelada || r.texto == "|") return;
        const QDate fecha = plataforma::LeerFecha(r.texto.trimmed());
        if (!fecha.isValid()) return;
        lanzar(trabajoComanda(idMenu, mesa, comensal, comensales, fecha), false);
        return;
    }
    const bool fichasMenu = clave == "Imprimir_fichas_menu" || clave == "Imprimir_fichas_menu_sin_costo";
    const bool mise = clave == "Imprimir_missemplace_segun_partida" || clave == "Imprimir_missemplace_segun_clasificacion";
    if (fichasMenu || mise) {
        QList<qint64> ids;
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            if (fichasMenu || dm_.miseVaciaCostos) bd.ejecutar("DELETE FROM Costos");
            ids = fichasDelMenu(bd, idMenu);
        }
        // An empty selection would print every sheet of the file: a menu without dishes prints none.
        if (ids.isEmpty()) {
            MsgBox("El Menú no tiene ninguna Ficha de Producción.", Icono::Informacion, Botones::Aceptar,
                   "Imprimir informes");
            return;
        }
        lanzar(fichasMenu ? trabajoFichasMenu(clave == "Imprimir_fichas_menu", ids)
                          : trabajoMiseEnPlace(clave == "Imprimir_missemplace_segun_partida", ids),
               true);
        return;
    }
    MsgBox("Este informe de los Menús de Degustación todavía no está disponible en esta versión.",
           Icono::Informacion, Botones::Aceptar, "Imprimir informes");
}

void Menus::Imprimir_varios_menus() {
    QStringList nombres;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        QSqlQuery q = bd.consulta("SELECT nombre FROM Menus WHERE COALESCE(nombre, '') <> '' ORDER BY IdMenu");
        while (q.next()) nombres << q.value(0).toString();
    }
    shell::Preguntar_item_check(dm_.tituloVarios, dm_.preguntaVarios, nombres);
    if (shell::Num_menus_elegidos == 0) return;
    QStringList elegidos;
    for (int k = 1; k <= shell::kCapacidadMenus; ++k) elegidos << shell::Menus_elegidos[k];
    plataforma::RelojArena espera;
    lanzar(trabajoVariosMenus(elegidos), false, false);
}

void Menus::Buscar_menu_nombre() {
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        kTituloNombre, "Introduzca el nombre del Menú a localizar (basta con introducir las primeras letras):",
        QString(), "SELECT * FROM [Menus] WHERE [nombre] <>''", "nombre", 0, 0, 0, 7500, 1);
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    buscarRegistro(kSqlNombre, "lower(trim(nombre)) LIKE ? ESCAPE '\\'",
                   {plataforma::escaparLike(r.texto.trimmed().toLower()) + "%"}, kTituloNombre);
}

void Menus::Buscar_menu_fecha() {
    const plataforma::Respuesta r = shell::Preguntar_Fecha(
        kTituloFecha, "Introduzca la Fecha del Menú a localizar (en formato DD/MM/AAAA):", "##/##/####", kFechaVacia);
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    const QDate f = plataforma::LeerFecha(r.texto.trimmed());
    // A date compares as a date: the stored day, whatever the time part.
    buscarRegistro(kSqlFecha, "substr(Fecha, 1, 10) = ?", {f.isValid() ? plataforma::FechaBD(f) : QString("-")},
                   kTituloFecha);
}

// ---------------------------------------------------------------------------------------------
// Grids, cost and what-if

void Menus::Activar_y_desactivar_botones() {
    const int platos = fichas_->marcadas();
    const bool consulta = soloConsulta();
    quitarFichas_->setEnabled(!consulta && platos != 0);
    subir_->setEnabled(!consulta && platos == 1);
    bajar_->setEnabled(!consulta && platos == 1);
    quitarVino_->setEnabled(!consulta && bodega_->marcadas() != 0);
}

void Menus::Anadir_fichas_M_Click() {
    const QString c = clasificaciones_->currentText();
    const QString c2 = c.trimmed().toUpper();
    const QString titulo = "Añadir Ficha de Producción al Menú";
    if (c2.isEmpty()) {
        MsgBox("Selecciona de la lista la Clasificación de la Ficha de Producción qué quieres añadir al Menú de "
               "Degustación o añade una nueva 'Clasificación'",
               Icono::Exclamacion, Botones::Aceptar, titulo);
        clasificaciones_->setFocus();
        return;
    }
    const QString saltos = "\r\n\r\n";
    for (;;) {
        plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
            "Paso 1/2 - Añadir Ficha de Producción al Menú",
            "A continuación, seleccione la Clasificación de la Ficha de Producción que desea añadir al menú:" + saltos +
                "[Si no selecciona ninguna Clasificación, se tendrán en cuenta TODAS las Clasificaciones]",
            QString(), "SELECT * FROM [CLASIFICACION]", "CLASIFICACION");
        if (r.cancelada || r.texto == "|") return;
        qint64 clasi = -1;
        if (!r.texto.isEmpty()) {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            clasi = fichas::Id_Clasificacion(bd, fichas::kFichasProduccion, r.texto).toLongLong();
        }
        // The classification's number comes from the file, never from what was typed.
        const QString sql = clasi == -1 ? QString("SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA<>'' AND "
                                                  "[RB]=False ORDER BY [NOMBREFICHA]ASC")
                                        : QString("SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA<>'' AND "
                                                  "IDCLASI_FICHA=%1 ORDER BY [NOMBREFICHA]ASC")
                                              .arg(clasi);
        r = shell::Preguntar_ListBox_RS(
            "Paso 2/2 - Añadir Ficha de Producción al Menú",
            QString(clasi == -1 ? "A continuación, seleccione la Ficha de Producción a añadir al Menú:"
                                : "A continuación, seleccione la Ficha de Producción a añadir al menú:") +
                saltos + "[Si desea añadir una nueva Ficha de Producción, no seleccione nada]",
            QString(), sql, "NOMBREFICHA", shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 9000);
        if (r.cancelada || r.texto == "|") return;
        QString nombre;
        qint64 idFicha = 0;
        if (!r.texto.isEmpty()) {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            idFicha = Ficha_existe(bd, r.texto);
            if (idFicha == 0) return;
            nombre = r.texto;
        } else {
            const auto nueva = crearFichaNueva("Paso 1/2 - Crear nueva Ficha", "Paso 2/2 - Crear nueva Ficha");
            if (!nueva) return;
            idFicha = nueva->first;
            nombre = nueva->second;
        }
        if (fichas_->contienePlato(nombre, c2)) {
            MsgBox("La ficha seleccionada (" + nombre.trimmed().toUpper() + ") ya se encuentra en el Menú dentro de '" +
                       c2 + "'.",
                   Icono::Informacion, Botones::Aceptar, titulo);
            return;
        }
        CostoFicha coste;
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            coste = Costo_ficha(bd, idFicha);
        }
        if (coste.motivo == MotivoCosto::RacionesVacias)
            MsgBox(mensajeRacionesVacias(coste.nombre), Icono::Informacion, Botones::Aceptar, kTituloCosteMenu);
        PlatoEnRejilla p;
        p.idFicha = idFicha;
        p.nombre = nombre;
        p.clasif = c;
        p.factor = "1";
        p.costeRacion = coste.coste;
        fichas_->anadirPlato(p);
        if (clasificaciones_->findText(c2, Qt::MatchFixedString) < 0) clasificaciones_->addItem(c2);
        clasificaciones_->setCurrentText(c);
        Calcular_coste_del_menu();
        establecerModificado(true);
        Activar_y_desactivar_botones();
        if (MsgBox("¿Desea añadir otra ficha de producción al " + dm_.menuEnPregunta +
                       " dentro de la clasificación '" + c + "'?",
                   Icono::Pregunta, Botones::SiNo,
                   "Añadir ficha de producción al " + dm_.menuEnPregunta) != plataforma::Boton::Si)
            return;
    }
}

std::optional<std::pair<qint64, QString>> Menus::crearFichaNueva(const QString& titulo1, const QString& titulo2) {
    return Crear_ficha_con_preguntas(titulo1, titulo2);
}

std::optional<std::pair<qint64, QString>> Crear_ficha_con_preguntas(const QString& titulo1, const QString& titulo2) {
    // Creating a sheet needs the right to add sheets, from the wizard and from Cambiar_ficha alike.
    if (!acceso::Permisos_A[acceso::kFichas]) {
        MsgBox(kSinPermisoCrearFicha, Icono::Informacion, Botones::Aceptar, "Añadir nueva ficha de producción");
        return std::nullopt;
    }
    plataforma::Respuesta r;
    QString clasNueva;
    do {
        r = shell::Preguntar_ListBox_RS(
            titulo1, "A continuación, seleccione la Clasificación a la cual pertenece la nueva Ficha de Producción:",
            QString(), "SELECT * FROM [CLASIFICACION] WHERE CLASIFICACION<>''", "CLASIFICACION");
        if (r.cancelada || r.texto == "|") return std::nullopt;
        clasNueva = r.texto;
    } while (clasNueva.isEmpty());
    for (;;) {
        r = shell::Preguntar_Texto(titulo2, "A continuación, introduzca el Nombre de la Ficha de Producción:", 150);
        if (r.cancelada || r.texto == "|") return std::nullopt;
        FichaCreada f;
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            const qint64 n = fichas::Id_Clasificacion(bd, fichas::kFichasProduccion, clasNueva).toLongLong();
            f = crearFichaBasica(bd, r.texto, n);
        }
        if (f.vacia) continue;
        if (f.repetida) {
            MsgBox(kFichaRepetida, Icono::Exclamacion, Botones::Aceptar, "Crear nueva Ficha");
            continue;
        }
        if (!f) {
            MsgBox(f.alta.error, Icono::Exclamacion, Botones::Aceptar, "Crear nueva Ficha");
            return std::nullopt;
        }
        return std::make_pair(f.alta.idFicha, r.texto);
    }
}

void Menus::mostrarEmergente(const QString& control) {
    ventanaEmergente() = this;
    shell::MDI* mdi = shell::MDI::existente();
    if (QMenu* menu = mdi ? mdi->menuEmergente(control) : nullptr) menu->popup(QCursor::pos());
}

void Menus::recalcularTrasCambio() {
    Calcular_coste_del_menu();
    Verificar_PVP();
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

void Menus::cambiar_ficha() {
    const int fila = fichas_->currentRow();
    if (soloConsulta() || fila < 1 || fichas_->esCabecera(fila)) return;
    const QString titulo = "Modificar Ficha de Producción";
    const QString k = shell::textoCelda(fichas_, fila, kPClasif).trimmed().toUpper();
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo,
        "A continuación, seleccione la Ficha de Producción a añadir al menú:\r\n\r\n[Si desea añadir una nueva Ficha "
        "de Producción, no seleccione nada]",
        QString(), "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA<>'' ORDER BY [NOMBREFICHA]ASC",
        "NOMBREFICHA", shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 9000);
    if (r.cancelada || r.texto == "|") return;
    QString nombre = r.texto;
    if (nombre.isEmpty()) {
        const auto nueva = crearFichaNueva("Paso 1/3 - Crear nueva Ficha", "Paso 2/3 - Crear nueva Ficha");
        if (!nueva) return;
        nombre = nueva->second;
    }
    if (fichas_->contienePlato(nombre, k, fila)) {
        MsgBox("La ficha seleccionada (" + nombre.trimmed().toUpper() + ") ya se encuentra en el Menú dentro de '" + k +
                   "'.",
               Icono::Informacion, Botones::Aceptar, titulo);
        return;
    }
    CostoFicha coste;
    qint64 idFicha = 0;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        idFicha = Ficha_existe(bd, nombre);
        if (idFicha == 0) return;
        coste = Costo_ficha(bd, idFicha);
    }
    if (coste.motivo == MotivoCosto::RacionesVacias)
        MsgBox(mensajeRacionesVacias(coste.nombre), Icono::Informacion, Botones::Aceptar, kTituloCosteMenu);
    PlatoEnRejilla p;
    p.idFicha = idFicha;
    p.nombre = nombre;
    p.costeRacion = coste.coste;
    fichas_->reemplazarPlato(fila, p);
    recalcularTrasCambio();
}

void Menus::menus_modificar_nombre_clasificacion() {
    const int fila = fichas_->currentRow();
    if (soloConsulta() || fichas_->currentColumn() != kPNombre || !fichas_->esCabecera(fila)) return;
    const QString titulo = "Modificar la Clasificación";
    for (;;) {
        const QString actual = shell::textoCelda(fichas_, fila, kPNombre);
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            titulo, "A continuación, introduzca el nuevo texto de la 'Clasificación':", 50, QString(), actual);
        const QString nuevo = r.texto.trimmed();
        if (r.cancelada || nuevo == "|" || nuevo.isEmpty()) return;
        if (fichas_->existeCabecera(nuevo, fila)) {
            MsgBox("Ya existe esa misma 'Clasificación' en el Menú.", Icono::Informacion, Botones::Aceptar, titulo);
            continue;
        }
        fichas_->renombrarClasificacion(fila, nuevo);
        establecerModificado(true);
        return;
    }
}

void Menus::menus_eliminar_clasificacion() {
    const int fila = fichas_->currentRow();
    if (soloConsulta() || fichas_->currentColumn() != kPNombre || !fichas_->esCabecera(fila)) return;
    const QString l = shell::textoCelda(fichas_, fila, kPNombre);
    if (MsgBox("¿Está seguro de que desea eliminar del menú la Clasificación '" + l + "' ?", Icono::Pregunta,
               Botones::SiNo, "Eliminar la Clasificación") != Boton::Si)
        return;
    // Only this classification's dishes go: other dishes ticked before stay, still ticked.
    fichas_->quitarClasificacion(fila);
    recalcularTrasCambio();
}

void Menus::ver_detalle_ficha() {
    plataforma::RelojArena espera;
    const int fila = fichas_->currentRow();
    if (fila < 1 || fichas_->esCabecera(fila)) return;
    fichas_->setCurrentCell(fila, kPIdFicha);
    const QString clave = shell::textoCelda(fichas_, fila, kPIdFicha).trimmed();
    if (clave.isEmpty()) return;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        QSqlQuery q = bd.consulta("SELECT RB FROM FICHASPRODUCCION WHERE IDFICHA = ?", {clave.toLongLong()});
        if (q.next() && q.value(0).toInt() != 0) {
            MsgBox("La Ficha seleccionada es una Receta Base: consúltela en el módulo de Recetas Base.",
                   Icono::Informacion, Botones::Aceptar, "Ver detalle de la Ficha");
            return;
        }
    }
    fichas::Fichas_de_Produccion::Ver_detalle_ficha(clave.toLongLong(), fichas::Fichas_de_Produccion::Origen::Menu);
}

namespace {
std::function<void(qint64)>& verVino() {
    static std::function<void(qint64)> f;
    return f;
}
}  // namespace

void registrarVerVino(std::function<void(qint64)> ver) { verVino() = std::move(ver); }

void Menus::ver_detalle_vino() {
    plataforma::RelojArena espera;
    const int fila = bodega_->currentRow();
    if (fila < 1) return;
    bodega_->setCurrentCell(fila, kVIdVino);
    const QString clave = shell::textoCelda(bodega_, fila, kVIdVino).trimmed();
    if (clave.isEmpty() || !verVino()) return;
    verVino()(clave.toLongLong());
}

void Menus::cambiar_vino() {
    const int fila = bodega_->currentRow();
    if (soloConsulta() || fila < 1) return;
    const QString titulo = "Modificar Vino del Menú";
    const std::optional<VinoEnRejilla> elegido =
        elegirVino(titulo, titulo, "SELECT DISTINCT NOMBRE FROM VINOS WHERE NOMBRE<>'' ORDER BY [NOMBRE]ASC");
    if (!elegido) return;
    const QString v = elegido->nombre;
    if (bodega_->contieneNombreVino(v, fila)) {
        MsgBox("El vino seleccionado (" + v.trimmed().toUpper() + ") ya se encuentra en el Menú.", Icono::Informacion,
               Botones::Aceptar, "Añadir Vino al Menú");
        return;
    }
    bodega_->reemplazarVino(fila, *elegido);
    Calcular_coste_del_menu();
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

std::optional<VinoEnRejilla> Menus::elegirVino(const QString& titulo1, const QString& titulo2, const QString& sql) {
    plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo1, "A continuación, seleccione el Vino a añadir al menú:", QString(), sql, "NOMBRE");
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return std::nullopt;
    const QString v = r.texto;
    // The volumes of the chosen wine, read with the name bound, offered as a plain list.
    QStringList volumenes;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        QSqlQuery q = bd.consulta("SELECT volbotellas FROM Vinos WHERE upper(trim(nombre)) = ? AND corcho = 0 "
                                  "ORDER BY volbotellas",
                                  {v.trimmed().toUpper()});
        while (q.next()) volumenes << q.value(0).toString();
    }
    r = shell::Preguntar_ListBox(titulo2,
                                 "A continuación, seleccione el Volumen de la botella del Vino a añadir al menú:",
                                 QString(), shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, volumenes);
    if (r.cancelada || r.texto == "|") return std::nullopt;
    const QString l = r.texto.isEmpty() ? QString("-") : r.texto;
    VinoHallado hallado;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        hallado = Costo_del_Vino(bd, v, l);
    }
    if (!hallado.hallado()) {
        MsgBox("El vino seleccionado (" + v.trimmed().toUpper() + ") no se encuentra en la Bodega.",
               Icono::Exclamacion, Botones::Aceptar, "Añadir Vino al Menú");
        return std::nullopt;
    }
    VinoEnRejilla nuevo;
    nuevo.idVino = hallado.idVino;
    nuevo.nombre = v;
    nuevo.volumen = l;
    nuevo.coeficiente = "1";
    nuevo.precio = hallado.precio;
    return nuevo;
}

void Menus::Anadir_vino_Click() {
    const std::optional<VinoEnRejilla> nuevo =
        elegirVino("Paso 1/2 - Añadir Vino al Menú", "Paso 2/2 - Añadir Vino al Menú",
                   "SELECT DISTINCT NOMBRE FROM VINOS WHERE NOMBRE<>'' AND CORCHO=0 ORDER BY [NOMBRE]ASC");
    if (!nuevo) return;
    const QString v = nuevo->nombre;
    const QString l = nuevo->volumen;
    const QString titulo = "Añadir Vino al Menú";
    if (bodega_->contieneVino(v, l)) {
        MsgBox("El vino seleccionado (" + v.trimmed().toUpper() + (l == "-" ? QString() : " [" + l + "] ") +
                   ") ya se encuentra en el Menú.",
               Icono::Informacion, Botones::Aceptar, titulo);
        return;
    }
    bodega_->anadirVino(*nuevo);
    Calcular_coste_del_menu();
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

void Menus::Subir_ficha_Click() {
    fichas_->subir();
    establecerModificado(true);
}

void Menus::Bajar_ficha_Click() {
    fichas_->bajar();
    establecerModificado(true);
}

void Menus::quitarMarcadas(RejillaMenu* rejilla, const QString& pregunta, const QString& titulo) {
    if (MsgBox(pregunta + "\n\n[Los cambios no se harán efectivos hasta que no guarde el Menú]", Icono::Pregunta,
               Botones::SiNo, titulo) != Boton::Si)
        return;
    rejilla->quitarMarcadas();
    Activar_y_desactivar_botones();
    Calcular_coste_del_menu();
    establecerModificado(true);
}

void Menus::Quitar_fichas_Click() {
    quitarMarcadas(fichas_, "¿Está seguro de que desea quitar del Menú las Fichas seleccionadas?",
                   "Quitar Fichas del Menú");
}

void Menus::Quitar_vino_Click() {
    quitarMarcadas(bodega_, "¿Está seguro de que desea quitar del Menú los Vinos seleccionados?",
                   "Quitar Vino del Menú");
}

void Menus::Calcular_coste_del_menu() {
    const double total = fichas_->calcularCoste() + bodega_->calcularCoste();
    costoMenu_->setText(plataforma::Format(total, "#,##0.00"));
}

void Menus::cambioPvpJugar() {
    if (!jugarConPvp_) return;
    // Where a lone separator is no price, it counts as an empty one: nothing is derived.
    if (!dm_.separadorPvpEsUno && JugarMenu::separadorSolo(pvpJugar_->text())) return;
    QString reescrito;
    const QString pct =
        JugarMenu::desdePvp(costoMenu_->text(), pvpJugar_->text(), porcentajeJugar_->text(), &reescrito);
    if (!reescrito.isEmpty()) {
        // A lone separator counts as 1: in the PVP field too when it was typed there.
        if (precio_->text().trimmed() == pvpJugar_->text().trimmed()) precio_->setText(reescrito);
        else pvpJugar_->setText(reescrito);
        return;
    }
    QSignalBlocker b(porcentajeJugar_);
    porcentajeJugar_->setText(pct);
}

void Menus::cambioPorcentajeJugar() {
    if (jugarConPvp_) return;
    const QString pvp = JugarMenu::desdePorcentaje(costoMenu_->text(), porcentajeJugar_->text(), pvpJugar_->text());
    QSignalBlocker b(pvpJugar_);
    pvpJugar_->setText(pvp);
}

void Menus::Verificar_PVP() {
    jugarConPvp_ = true;
    cambioPvpJugar();
    jugarConPvp_ = false;
}

bool Comprobar_fecha(QLineEdit* fecha) {
    if (AlmacenMenus::fechaValida(fecha->text())) return true;
    MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, "Error");
    fecha->setFocus();
    fecha->selectAll();
    return false;
}

bool Menus::Fecha_LostFocus() { return Comprobar_fecha(fecha_); }

void Menus::Command1_Click() {
    if (cliente_->currentText().trimmed().isEmpty()) {
        // Without a client the button only checks the right.
        if (shell::MDI* mdi = shell::MDI::existente())
            if (QAction* it = mdi->item("menu_clientes"); it && !it->isEnabled())
                MsgBox("No tiene permiso para acceder al módulo de Clientes.", Icono::Informacion, Botones::Aceptar,
                       "Ver detalle");
        return;
    }
    Ver_cliente(cliente_->currentText());
}

long Menus::Mirar_Altura(const MedidaTexto& medir) {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        return menus::Mirar_Altura(bd, Id_registro().toLongLong(), medir);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return shell::Altura_menu;
    }
}

bool Menus::eventFilter(QObject* o, QEvent* e) {
    if (o == Toolbar1() && e->type() == QEvent::MouseButtonPress) confirmarEdiciones();
    if (o == fecha_ && e->type() == QEvent::FocusOut && !fecha_->isReadOnly()) {
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) Fecha_LostFocus();
    }
    if (o == pvpJugar_ && e->type() == QEvent::FocusIn) jugarConPvp_ = true;
    if (o == porcentajeJugar_ && e->type() == QEvent::FocusIn) jugarConPvp_ = false;
    return registro::Formulario_registro::eventFilter(o, e);
}

void registrarVentanaMenus() {
    shell::MDI::registrarVentana("Menus", "Menús", [] { return new Menus; });
}

}  // namespace menus
