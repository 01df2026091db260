#include "cartas.h"

#include "access/perfil.h"
#include "control_cartas.h"
#include "impresion_carta.h"
#include "menus/consultas_menu.h"
#include "menus/coste_menu.h"
#include "menus/impresion_menu.h"
#include "menus/menus.h"
#include "menus/servicio_menu.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "registro/enlace_control_raciones.h"
#include "registro/refresco_dependientes.h"
#include "sheets/consultas_ficha.h"
#include "sheets/fichas_produccion.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"
#include "shell/rotulos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace cartas {

bool Registro_modificado_Cartas = false;
qint64 Id_carta_actual = 0;

namespace {

using menus::PlatoEnRejilla;
using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

constexpr int px(int twips) { return plataforma::twipsAPixeles(twips); }

const QString kTituloNombre = "Búsqueda por Nombre de la Carta";
const QString kTituloFecha = "Búsqueda por Fecha de la Carta";
const QString kFechaVacia = "__/__/____";
const QString kRojo = "rgb(64, 0, 0)";
const QString kSaltos = "\r\n\r\n";
const QString kCaracteresNombre = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZñÑ 0123456789,.;:-´`!%&/()=?¿+";
const QString kSinPermisoModificarCambios =
    "El registro se ha visto modificado pero usted no tiene permiso para modificar registros, por lo que no se "
    "guardarán los cambios realizados.";

const QStringList kImpresiones = {"Imprimir_Carta",
                                  "Imprimir_carta_con_costos_mp",
                                  "Imprimir_carta_postres",
                                  "Imprimir_clasificacion_costos",
                                  "Imprimir_fichas_carta",
                                  "Imprimir_missemplace_carta_partida",
                                  "Imprimir_missemplace_carta_clasificacion",
                                  "Imprimir_informe_cocina",
                                  "Imprimir_informe_sala",
                                  "Imprimir_pedido",
                                  "Pedido_carta_agrupado_proveedor",
                                  "Imprimir_control"};

registro::DescripcionRegistro descripcionCartas() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Cartas";
    d.titulo = "Cartas";
    d.tituloNuevo = "Cartas - Nueva carta";
    d.mensajeVacia = "No hay ninguna Carta dada de alta; se comenzará a crear una nueva.";
    d.modulo = acceso::kCartas;
    d.ayuda = "Ayuda/cartas/index.htm";
    d.sqlRegistros = Cartas::kSqlRegistros;
    d.tabla = "Carta";
    d.columnaClave = "IdMenu";
    d.filasRegistro = AlmacenCartas::filasRegistro();
    d.columnaNombre = "nombre";
    d.mensajeDuplicado = kMensajeDuplicado;
    d.anchoTwips = 14835;
    d.altoTwips = 8790;
    d.botones = registro::botonesEdicion();
    d.botones << BotonBarra::desplegable(
                     "Imprimir", "Imprimir informes",
                     {{"Imprimir_Carta", "Imprimir Carta"},
                      {"Imprimir_carta_con_costos_mp", "Imprimir Carta con Costos de Materia Prima"},
                      {"Imprimir_carta_postres", "Imprimir Carta de Postres"},
                      {"Imprimir_clasificacion_costos", "Imprimir Clasificación con costos de la carta"},
                      {"g2", "-"},
                      {"Imprimir_fichas_carta", "Imprimir Fichas de la carta"},
                      {"g3", "-"},
                      {"Imprimir_missemplace_carta_partida", "Imprimir Missemplace de la Carta según Partida"},
                      {"Imprimir_missemplace_carta_clasificacion", "Imprimir Missemplace de la Carta según Clasificación"},
                      {"g4", "-"},
                      {"Imprimir_informe_cocina", "Imprimir Informe para Cocina"},
                      {"Imprimir_informe_sala", "Imprimir Informe para Sala"},
                      {"g1", "-"},
                      {"Imprimir_pedido", "Imprimir Pedido de la Carta"},
                      {"Pedido_carta_agrupado_proveedor", "Imprimir Pedido de la Carta agrupado por Proveedor"},
                      {"g10", "-"},
                      {"Imprimir_control", "Imprimir control de la Carta"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_Carta_nombre", "Buscar por Nombre de la Carta"},
                                          {"Buscar_Carta_fecha", "Buscar por Fecha de la Carta"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Desplegables", "Modificar menús desplegables", {{"d1", ""}})
              << BotonBarra::separador() << BotonBarra::boton("Guardar_como", "Guardar el Menú con otro nombre")
              << BotonBarra::separador()
              << BotonBarra::boton("Transferir_PVP", "Transferir PVP a las Fichas de Producción")
              << BotonBarra::separador()
              << BotonBarra::desplegable("Control_de_raciones", "Control de raciones de la Carta",
                                         {{"Ver_control_de_raciones", "Ver controles de raciones de la Carta"},
                                          {"Nuevo_control_de_raciones", "Crear nuevo control de raciones de la Carta"}})
              << BotonBarra::hueco(60);
    d.botones << registro::botonesNavegacion();
    return d;
}

QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet("color: rgb(0, 0, 64);");
    l->setGeometry(px(x), px(y), px(ancho), px(240));
    return l;
}

QLabel* nota(QWidget* padre, const QString& texto, int x, int y, int ancho, int alto) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setPointSizeF(6.75);
    l->setFont(f);
    l->setWordWrap(true);
    l->setStyleSheet("color: rgb(0, 0, 128);");
    l->setGeometry(px(x), px(y), px(ancho), px(alto));
    return l;
}

bool cancelada(const plataforma::Respuesta& r) { return r.cancelada || r.texto == "|"; }

}  // namespace

const QString Cartas::kSqlRegistros = "SELECT * FROM Carta ORDER BY Fecha DESC, IdMenu";
const QString Cartas::kSqlNombre = "SELECT * FROM Carta ORDER BY nombre ASC, IdMenu";
const QString Cartas::kSqlFecha = "SELECT * FROM Carta ORDER BY Fecha ASC, IdMenu";

namespace {

registro::IndiceRegistros::Lector clavesCartas(const QString& orden) {
    return registro::IndiceRegistros::deConsulta("SELECT IdMenu FROM Carta ORDER BY " + orden);
}

}  // namespace

Cartas::Cartas(QWidget* padre)
    : registro::Formulario_registro(descripcionCartas(), padre),
      porFecha_(clavesCartas("Fecha DESC, IdMenu")),
      porNombre_(clavesCartas("nombre ASC, IdMenu")),
      porFechaAsc_(clavesCartas("Fecha ASC, IdMenu")) {
    enlazarIndicador(&Registro_modificado_Cartas);
    Registro_modificado_Cartas = false;
    construir();
    if (QAction* a = boton("Desplegables")) a->setVisible(false);
    Toolbar1()->installEventFilter(this);
    connect(Toolbar1(), &QToolBar::actionTriggered, this, [this] { fichas_->confirmarEdicion(); });
    connect(this, &Formulario_registro::registroGuardado, this, [this] {
        // The first save and save-as make the stored carta the portion sheet's too.
        Id_carta_actual = Id_registro().toLongLong();
        Id_carta_control = Id_carta_actual;
        recargarRejilla();
    });

    QPointer<Cartas> yo(this);
    connect(fichas_, &menus::RejillaMenu::menuFila, this, [this](int fila) {
        mostrarEmergente(fichas_->esCabecera(fila) ? "opciones_cartas_clasificaciones" : "opciones_cartas");
    });
    if (shell::MDI* mdi = shell::MDI::existente()) {
        using Orden = void (Cartas::*)();
        const std::pair<const char*, Orden> kOrdenes[] = {
            {"ver_detalle_ficha_carta", &Cartas::ver_detalle_ficha_carta},
            {"cambiar_ficha_carta", &Cartas::cambiar_ficha_carta},
            {"cartas_modificar_nombre_clasificacion", &Cartas::cartas_modificar_nombre_clasificacion},
            {"cartas_eliminar_clasificacion", &Cartas::cartas_eliminar_clasificacion}};
        for (const auto& [control, orden] : kOrdenes)
            mdi->registrarComando(control, [yo, orden] {
                if (yo) (yo->*orden)();
            });
    }
    productos::registrarDependiente(
        productos::Dependiente::Cartas,
        {[yo] { return yo && yo->Registro_modificado(); }, [yo] { if (yo) yo->Guardar_datos_para_ver_detalle(); },
         [yo] { if (yo) yo->establecerModificado(false); },
         [yo] { if (yo) yo->Localizar_Carta_Id(Id_carta_actual); }});
}

Cartas::~Cartas() { productos::quitarDependiente(productos::Dependiente::Cartas); }

void Cartas::construir() {
    QFont fuente("Comic Sans MS");
    fuente.setPointSizeF(8.25);
    shell::seccion(this, "Datos generales", 120, 480, 14595, kRojo);
    etiqueta(this, "Nombre", 120, 780, 6000);
    etiqueta(this, "Fecha", 6240, 780, 1215);
    nombre_ = new QLineEdit(this);
    nombre_->setObjectName("nombre");
    nombre_->setFont(fuente);
    shell::limitarLongitud(nombre_, 50);
    colocar(nombre_, 120, 1020, 6000, 330);
    registrarCampo(nombre_, shell::kSinApostrofo | shell::kEnterTabula);
    fecha_ = new QLineEdit(this);
    fecha_->setObjectName("Fecha");
    fecha_->setFont(fuente);
    fecha_->setInputMask("99/99/9999;_");
    colocar(fecha_, 6240, 1020, 1215, 330);
    registrarCampo(fecha_, shell::kEnterTabula);
    fecha_->installEventFilter(this);

    shell::seccion(this, "Composición de la Carta", 120, 1440, 12225, kRojo);
    fichas_ = new RejillaCarta(this);
    colocar(fichas_, 120, 1740, 12225, 5760);
    fichas_->setFont(fuente);
    auto* detalle = nota(this,
                         "Los PVP que aparecen en la tabla se calculan a partir del costo de la ficha y el porcentaje "
                         "de materia prima (% MP)",
                         120, 7560, 12225, 240);
    detalle->setObjectName("Label_detalle");
    detalle->setStyleSheet("color: rgb(128, 128, 128);");
    nota(this, "* Para visualizar una Ficha de Producción en detalle, haga doble click sobre ella", 120, 7800, 12225, 240);
    nota(this, "* Para seleccionar una Ficha de Producción, pulsar sobre la casilla de selección situada a su izquierda",
         120, 8040, 12225, 240);

    shell::seccion(this, "Fichas de la Carta", 12480, 1440, 2235, kRojo);
    etiqueta(this, "Clasificación", 12480, 1740, 2220);
    clasificaciones_ = new QComboBox(this);
    clasificaciones_->setObjectName("Clasificaciones");
    clasificaciones_->setEditable(true);
    clasificaciones_->setInsertPolicy(QComboBox::NoInsert);
    clasificaciones_->setFont(fuente);
    colocar(clasificaciones_, 12480, 2010, 1740, 330);
    clasificaciones_->view()->setMinimumWidth(180);
    anadirFicha_ = shell::botonImagen(this, "Añadir_fichas_C", "Añadir Ficha de Producción al Menú",
                                      QStyle::SP_FileDialogNewFolder, 14265, 1950);
    subir_ = shell::botonImagen(this, "Subir_ficha", "Subir Ficha de Producción seleccionada", QStyle::SP_ArrowUp,
                                12480, 2520);
    bajar_ = shell::botonImagen(this, "Bajar_ficha", "Bajar Ficha de Producción seleccionada", QStyle::SP_ArrowDown,
                                13000, 2520);
    quitarFichas_ = shell::botonImagen(this, "Quitar_fichas", "Quitar Fichas de Producción seleccionadas del Menú",
                                       QStyle::SP_TrashIcon, 13520, 2520);
    connect(subir_, &QToolButton::clicked, this, &Cartas::Subir_ficha_Click);
    connect(bajar_, &QToolButton::clicked, this, &Cartas::Bajar_ficha_Click);
    connect(quitarFichas_, &QToolButton::clicked, this, &Cartas::Quitar_fichas_Click);
    connect(anadirFicha_, &QToolButton::clicked, this, &Cartas::Anadir_fichas_C_Click);

    shell::seccion(this, "Columnas a visualizar", 12480, 3180, 2235, kRojo);
    columnas_ = new QListWidget(this);
    columnas_->setObjectName("Columnas_visibles");
    columnas_->setFont(fuente);
    colocar(columnas_, 12480, 3480, 2235, 1560);
    columnas_->setWordWrap(true);
    columnas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(columnas_, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (!columnasCargadas_) return;
        if (columnas_->row(it) == 0 && it->checkState() != Qt::Checked) {
            MsgBox("Esta columna es obligatoria", Icono::Informacion, Botones::Aceptar, "Columnas visibles");
            QSignalBlocker b(columnas_);
            it->setCheckState(Qt::Checked);
        }
        aplicarColumnas();
    });

    connect(fichas_, &menus::RejillaMenu::editado, this, [this] { establecerModificado(true); });
    connect(fichas_, &menus::RejillaMenu::marcasCambiadas, this, &Cartas::Activar_y_desactivar_botones);
    connect(fichas_, &menus::RejillaMenu::confirmado, this, [this] {
        fichas_->recalcularFila(fichas_->filaConfirmada(), fichas_->columnaEditada());
        establecerModificado(true);
    });
    Activar_y_desactivar_botones();
}

QWidget* Cartas::campo(const QString& nombre) const { return findChild<QWidget*>(nombre); }

bool Cartas::soloConsulta() const { return estado() == Estado::DetalleConsulta; }

void Cartas::aplicarColumnas() {
    ColumnasCarta v;
    if (columnas_->count() == 4) {
        v.coste = columnas_->item(1)->checkState() == Qt::Checked;
        v.porcentaje = columnas_->item(2)->checkState() == Qt::Checked;
        v.pvp = columnas_->item(3)->checkState() == Qt::Checked;
    }
    fichas_->prepararCarta(v);
}

void Cartas::cargar_listas() {
    const bool antes = Registro_modificado();
    columnasCargadas_ = false;
    columnas_->clear();
    for (const char* t : {"Fichas de Producción", "Costo de la Ficha", "Porcentaje Materia Prima (% M.P.)", "PVP de la Ficha"}) {
        auto* it = new QListWidgetItem(QString::fromUtf8(t), columnas_);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    columnasCargadas_ = true;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        QStringList clasif;
        QSqlQuery q = bd.consulta("SELECT DISTINCT clasif FROM menus_fichas WHERE COALESCE(clasif, '') <> ''");
        while (q.next()) clasif << q.value(0).toString();
        plataforma::ordenarTextos(clasif);
        clasificaciones_->clear();
        clasificaciones_->addItems(clasif);
        clasificaciones_->setCurrentIndex(-1);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
    aplicarColumnas();
    establecerModificado(antes);
}

// ---------------------------------------------------------------------------------------------
// Showing a carta

void Cartas::limpiar_pantalla() {
    QSignalBlocker b1(nombre_), b2(fecha_);
    nombre_->clear();
    fecha_->clear();
    clasificaciones_->clear();
    fichas_->vaciar();
    aplicarColumnas();
    Activar_y_desactivar_botones();
}

void Cartas::Visualizar_composicion_Carta(plataforma::ConexionBD& bd, qint64 idCarta) {
    plataforma::RelojArena reloj;
    QList<PlatoEnRejilla> platos;
    QStringList clasif;
    QStringList medias;
    MediaClasificacion media;
    QString anterior;
    bool primera = true;
    // A sheet on two lines is read and costed once; all the dishes' sheets in one reading.
    QHash<qint64, std::pair<double, double>> precios;
    QHash<qint64, QString> nombres;
    const QList<LineaGuardada> lineas = AlmacenCartas::lineas(bd, idCarta);
    QList<qint64> ids;
    ids.reserve(lineas.size());
    for (const LineaGuardada& g : lineas) ids << g.idFicha;
    const QHash<qint64, menus::CostoFicha> costes = menus::Costos_fichas(bd, ids);
    for (const LineaGuardada& g : lineas) {
        if (primera || g.clasif != anterior) {
            if (!primera) medias << media.texto();
            media.reiniciar();
        }
        primera = false;
        anterior = g.clasif;
        if (!precios.contains(g.idFicha)) {
            // The costing's read of the sheet gives its name and sale price too.
            const menus::CostoFicha f = costes.value(g.idFicha);
            const double pvp = f.precioVenta.isValid() && !f.precioVenta.isNull() ? f.precioVenta.toDouble() : 0.0;
            precios.insert(g.idFicha, {f.coste, pvp});
            nombres.insert(g.idFicha, f.motivo == menus::MotivoCosto::NoExiste ? menus::Nombre_Ficha(bd, g.idFicha)
                                                                               : f.nombreFicha);
        }
        const auto [coste, pvp] = precios.value(g.idFicha);
        const CeldasPrecio c = celdasCargada(coste, g.factor, g.porcen, pvp);
        media.anadir(c);
        PlatoEnRejilla p;
        p.idMenuFicha = g.idMenuFicha;
        p.idFicha = g.idFicha;
        p.nombre = nombres.value(g.idFicha);
        p.clasif = g.clasif;
        p.factor = plataforma::TextoNumero(g.factor);
        p.costeRacion = leerCelda(c.costePlano);
        p.porcentaje = c.porcentaje;
        p.pvp = c.pvp;
        platos << p;
        if (!clasif.contains(g.clasif.toUpper())) clasif << g.clasif.toUpper();
    }
    if (!primera) medias << media.texto();
    fichas_->cargarCarta(platos, medias);
    clasificaciones_->clear();
    plataforma::ordenarTextos(clasif);
    clasificaciones_->addItems(clasif);
    clasificaciones_->setCurrentIndex(-1);
    Activar_y_desactivar_botones();
}

void Cartas::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    const bool consulta = soloConsulta();
    nombre_->setText(fila.value("nombre").toString());
    const QDate f = plataforma::FechaDesdeBD(fila.value("Fecha"));
    fecha_->setText(f.isValid() ? plataforma::FormatoFecha(f) : QString());
    const qint64 id = fila.value("IdMenu").toLongLong();
    Id_carta_actual = id;
    Id_carta_control = id;
    Visualizar_composicion_Carta(bd, id);
    for (QLineEdit* l : {nombre_, fecha_}) l->setReadOnly(consulta);
    fichas_->setEnabled(!consulta);
    clasificaciones_->setEnabled(!consulta);
    anadirFicha_->setEnabled(!consulta);
    Activar_y_desactivar_botones();
}

void Cartas::recargarRejilla() {
    const qint64 id = Id_registro().toLongLong();
    if (id == 0) return;
    const bool antes = Registro_modificado();
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        Visualizar_composicion_Carta(bd, id);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
    establecerModificado(antes);
}

QWidget* Cartas::primerCampo() const { return nombre_; }

void Cartas::prepararNuevo() {
    for (QLineEdit* l : {nombre_, fecha_}) l->setReadOnly(false);
    fichas_->setEnabled(true);
    clasificaciones_->setEnabled(true);
    anadirFicha_->setEnabled(true);
}

registro::Formulario_registro::Situacion Cartas::situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) {
    // The order comes from the keys kept in memory; only the carta shown is read.
    registro::IndiceRegistros& indice =
        SQL_registros() == kSqlNombre ? porNombre_ : SQL_registros() == kSqlFecha ? porFechaAsc_ : porFecha_;
    return situarPorIndice(bd, paso, clave, indice, "SELECT * FROM Carta WHERE IdMenu = ?");
}

bool Cartas::Localizar_Carta_Id(qint64 id) { return localizarId(id, kSqlNombre); }

bool Cartas::Localizar_Carta(const QString& nombre) {
    qint64 id = 0;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        id = bd.valor("SELECT IdMenu FROM Carta WHERE lower(trim(nombre)) = ? ORDER BY nombre, IdMenu LIMIT 1",
                      {nombre.trimmed().toLower()})
                 .toLongLong();
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    if (id == 0) {
        establecerSQL(kSqlNombre);
        return false;
    }
    return localizarId(id, kSqlNombre);
}

void Cartas::Guardar_datos_para_ver_detalle() { guardarConPermiso(true); }

// ---------------------------------------------------------------------------------------------
// Saving

CartaEnPantalla Cartas::cartaEnPantalla() const {
    CartaEnPantalla c;
    c.nombre = nombre_->text();
    c.fecha = fecha_->text();
    c.lineas = fichas_->lineas();
    return c;
}

bool Cartas::validarGuardado() {
    const AlmacenCartas::Aviso a = AlmacenCartas::comprobar(cartaEnPantalla());
    if (!a.vacio()) {
        MsgBox(a.texto, Icono::Exclamacion, Botones::Aceptar, a.titulo);
        QLineEdit* foco = a.titulo == "Error" ? fecha_ : nombre_;
        foco->setFocus();
        foco->selectAll();
        return false;
    }
    if (fichas_->editando() && fichas_->editor()->text().isEmpty()) {
        MsgBox("La celda no puede estar vacía.", Icono::Exclamacion, Botones::Aceptar, "Verificación");
        fichas_->editor()->setFocus();
        return false;
    }
    fichas_->confirmarEdicion();
    return true;
}

QString Cartas::nombreTecleado() const { return nombre_->text(); }

QVariant Cartas::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    return AlmacenCartas::escribir(bd, id.toLongLong(), cartaEnPantalla());
}

void Cartas::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) { AlmacenCartas::borrar(bd, id.toLongLong()); }

void Cartas::Guardar_como() {
    const AlmacenCartas::Aviso a = AlmacenCartas::comprobarComo(cartaEnPantalla());
    if (!a.vacio()) {
        MsgBox(a.texto, Icono::Exclamacion, Botones::Aceptar, a.titulo);
        return;
    }
    for (;;) {
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            kTituloGuardarComo,
            "Mediante esta opción, se generará una copia exacta de la Carta que se está visualizando en pantalla.\n\n"
            "Introduzca el nombre de la Carta que se va a generar:",
            50, kCaracteresNombre);
        if (cancelada(r) || r.texto.trimmed().isEmpty()) return;
        if (fichas_->editando() && fichas_->editor()->text().isEmpty()) {
            MsgBox("La celda no puede estar vacía.", Icono::Exclamacion, Botones::Aceptar, "Verificación");
            fichas_->editor()->setFocus();
            return;
        }
        fichas_->confirmarEdicion();
        qint64 id = 0;
        try {
            id = AlmacenCartas::guardarComo(shell::Ruta_base_datos, r.texto, cartaEnPantalla());
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
            return;
        }
        if (id == 0) {
            MsgBox(kMensajeDuplicado, Icono::Exclamacion, Botones::Aceptar, kTituloGuardarComo);
            continue;
        }
        Id_carta_actual = id;
        Id_carta_control = id;
        localizarId(id);
        MsgBox("Información guardada correctamente.", Icono::Informacion, Botones::Aceptar, kTituloGuardarComo);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Toolbar

bool Cartas::avisoSinPermisoModificar() {
    if (Registro_modificado() && !tienePermiso('M')) {
        MsgBox(kSinPermisoModificarCambios, Icono::Informacion, Botones::Aceptar, "Modificar registro");
        establecerModificado(false);
    }
    return true;
}

void Cartas::botonPropio(const QString& clave) {
    if (clave == "Guardar_como") {
        avisoSinPermisoModificar();
        if (!Preguntar_guardar_cambios(false)) return;
        if (!tienePermiso('A')) {
            MsgBox(registro::kSinPermisoAnadir, Icono::Informacion, Botones::Aceptar, "Añadir nuevo registro");
            return;
        }
        Guardar_como();
    } else if (clave == "Transferir_PVP") {
        avisoSinPermisoModificar();
        if (!Preguntar_guardar_cambios(false)) return;
        shell::MDI* mdi = shell::MDI::existente();
        QAction* fichas = mdi ? mdi->item("menu_fichas_de_produccion") : nullptr;
        if ((fichas && !fichas->isEnabled()) || !acceso::Permisos_M[acceso::kFichas]) {
            MsgBox("No tiene permiso para modificar Fichas de Producción.", Icono::Informacion, Botones::Aceptar,
                   "Transferir PVP");
            return;
        }
        Transferir_PVP();
    }
}

void Cartas::menuPropio(const QString& clave) {
    if (clave == "Buscar_Carta_nombre") return Buscar_Carta_nombre();
    if (clave == "Buscar_Carta_fecha") return Buscar_Carta_fecha();
    if (clave == "Ver_control_de_raciones" || clave == "Nuevo_control_de_raciones") {
        if (!Preguntar_guardar_cambios(false)) return;
        shell::MDI* mdi = shell::MDI::existente();
        QAction* control = mdi ? mdi->item("menu_control_cartas") : nullptr;
        if (control && !control->isEnabled()) {
            MsgBox("No tiene permiso para acceder al módulo de Control de Raciones.", Icono::Informacion,
                   Botones::Aceptar, "Ver control de raciones de la Carta");
            return;
        }
        if (clave == "Ver_control_de_raciones") Ver_control_de_raciones();
        else Nuevo_control_de_raciones();
        return;
    }
    if (!kImpresiones.contains(clave)) return;
    if (clave == "Imprimir_fichas_carta" && !acceso::Permisos_I[acceso::kFichas]) {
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

void Cartas::Transferir_PVP() {
    const QString blancos(48, ' ');
    if (MsgBox("Mediante esta opción transferirá los PVP de las Fichas de Producción que aparecen en la Carta a las "
               "correspondientes fichas de producción." +
                   kSaltos + blancos + "¿Está seguro de que desea transferir los PVP?" + kSaltos + blancos +
                   "[Nota: Esta operación no se podrá deshacer.]",
               Icono::Informacion, Botones::SiNo, "Transferir PVP") != Boton::Si)
        return;
    // The sheets are written with the modify key, in one transaction; success is said after it.
    if (!acceso::Comprobar_clave("M")) return;
    try {
        plataforma::RelojArena reloj;
        cartas::Transferir_PVP(shell::Ruta_base_datos, fichas_->precios());
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    MsgBox("Transferencia de PVP completada con éxito.", Icono::Informacion, Botones::Aceptar, "Transferir PVP");
}

// ---------------------------------------------------------------------------------------------
// Searches

void Cartas::Buscar_Carta_nombre() {
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        kTituloNombre, "Introduzca el nombre de la Carta a localizar (basta con introducir las primeras letras):",
        QString(), "SELECT * FROM [Carta] WHERE [nombre] <>''", "nombre", 0, 0, 0, 7500, 1);
    if (cancelada(r) || r.texto.isEmpty()) return;
    buscarRegistro(kSqlNombre, "lower(trim(nombre)) LIKE ? ESCAPE '\\'",
                   {plataforma::escaparLike(r.texto.trimmed().toLower()) + "%"}, kTituloNombre);
}

void Cartas::Buscar_Carta_fecha() {
    const plataforma::Respuesta r = shell::Preguntar_Fecha(kTituloFecha, "Introduzca la Fecha de la Carta a localizar:",
                                                           "##/##/####", kFechaVacia);
    if (cancelada(r) || r.texto.isEmpty()) return;
    const QDate f = plataforma::LeerFecha(r.texto.trimmed());
    buscarRegistro(kSqlFecha, "substr(Fecha, 1, 10) = ?", {f.isValid() ? plataforma::FechaBD(f) : QString("-")},
                   kTituloFecha);
}

// ---------------------------------------------------------------------------------------------
// Grid

void Cartas::Activar_y_desactivar_botones() {
    const int n = fichas_->marcadas();
    const bool consulta = soloConsulta();
    quitarFichas_->setEnabled(!consulta && n != 0);
    subir_->setEnabled(!consulta && n == 1);
    bajar_->setEnabled(!consulta && n == 1);
}

void Cartas::Subir_ficha_Click() {
    fichas_->subir();
    establecerModificado(true);
}

void Cartas::Bajar_ficha_Click() {
    fichas_->bajar();
    establecerModificado(true);
}

void Cartas::Quitar_fichas_Click() {
    if (MsgBox("¿Está seguro de que desea quitar de la Carta las Fichas seleccionadas?\r\n\r\n[Los cambios no se harán "
               "efectivos hasta que no guarde el Carta]",
               Icono::Pregunta, Botones::SiNo, "Quitar Fichas de la Carta") != Boton::Si)
        return;
    fichas_->quitarMarcadas();
    Activar_y_desactivar_botones();
    establecerModificado(true);
}

void Cartas::anadirClasificacionALista(const QString& c) {
    if (clasificaciones_->findText(c, Qt::MatchFixedString) < 0) clasificaciones_->addItem(c);
}

void Cartas::Anadir_fichas_C_Click() {
    const QString c = clasificaciones_->currentText();
    const QString c2 = c.trimmed().toUpper();
    const QString titulo = "Añadir Ficha de Producción a la Carta";
    if (c2.isEmpty()) {
        MsgBox("Selecciona de la lista la Clasificación de la Ficha de Producción qué quieres añadir a la Carta o "
               "añade una nueva 'Clasificación'",
               Icono::Exclamacion, Botones::Aceptar, titulo);
        clasificaciones_->setFocus();
        clasificaciones_->showPopup();
        return;
    }
    for (;;) {
        plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
            "Paso 1/2 - Añadir Ficha de Producción a la Carta",
            "A continuación, seleccione la Clasificación de la Ficha de Producción que desea añadir a la Carta:" +
                kSaltos + "[Si no selecciona ninguna Clasificación, se tendrán en cuenta TODAS las Clasificaciones]",
            QString(), "SELECT * FROM [CLASIFICACION]", "Clasificacion", shell::PosX_dialogos,
            int(shell::PosY_dialogos), 0, 0, 1);
        if (cancelada(r)) return;
        qint64 clasi = -1;
        if (!r.texto.isEmpty()) {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            clasi = fichas::Id_Clasificacion(bd, fichas::kFichasProduccion, r.texto).toLongLong();
        }
        // Without a filter only production sheets are listed (RB = 0), never base recipes.
        const QString sql = clasi == -1 ? QString("SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA<>'' AND "
                                                  "[RB]=False ORDER BY [NOMBREFICHA]ASC")
                                        : QString("SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA<>'' AND "
                                                  "IDCLASI_FICHA=%1 ORDER BY [NOMBREFICHA]ASC")
                                              .arg(clasi);
        r = shell::Preguntar_ListBox_RS(
            "Paso 2/2 - Añadir Ficha de Producción a la Carta",
            "A continuación, seleccione la Ficha de Producción a añadir a la Carta:" + kSaltos +
                "[Si desea añadir una nueva Ficha de Producción, no seleccione nada]",
            QString(), sql, "NOMBREFICHA", 0, 0, 0, 9000, 0);
        if (cancelada(r)) return;
        QString nombre = r.texto;
        // The duplicate test comes before a bare sheet is created.
        if (!nombre.isEmpty()) {
            const QString dentro = fichas_->clasificacionDePlato(nombre);
            if (!dentro.isNull()) {
                MsgBox("La ficha seleccionada (" + nombre.trimmed().toUpper() + ") ya se encuentra en el Carta dentro de '" +
                           dentro + "'.",
                       Icono::Informacion, Botones::Aceptar, titulo);
                return;
            }
        }
        qint64 idFicha = 0;
        if (!nombre.isEmpty()) {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            idFicha = menus::Ficha_existe(bd, nombre);
            if (idFicha == 0) return;
        } else {
            const auto nueva = menus::Crear_ficha_con_preguntas("Paso 1/2 - Crear nueva Ficha", "Paso 2/2 - Crear nueva Ficha");
            if (!nueva) return;
            idFicha = nueva->first;
            nombre = nueva->second;
        }
        double coste = 0, pvp = 0;
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            coste = Costo_ficha(bd, idFicha);
            pvp = PVP_Ficha(bd, idFicha);
        }
        const CeldasPrecio celdas = celdasNueva(coste, pvp);
        PlatoEnRejilla p;
        p.idFicha = idFicha;
        p.nombre = nombre;
        p.clasif = c;
        p.factor = "1";
        p.costeRacion = leerCelda(celdas.costePlano);
        p.porcentaje = celdas.porcentaje;
        p.pvp = celdas.pvp;
        fichas_->anadirPlato(p);
        anadirClasificacionALista(c2);
        clasificaciones_->setCurrentText(c);
        establecerModificado(true);
        Activar_y_desactivar_botones();
        if (MsgBox("¿Desea añadir otra ficha de producción a la Carta dentro de la clasificación '" + c + "'?",
                   Icono::Pregunta, Botones::SiNo, "Añadir ficha de producción a la Carta") != Boton::Si)
            return;
    }
}

void Cartas::mostrarEmergente(const QString& control) {
    shell::MDI* mdi = shell::MDI::existente();
    if (QMenu* menu = mdi ? mdi->menuEmergente(control) : nullptr) menu->popup(QCursor::pos());
}

void Cartas::cambiar_ficha_carta() {
    const int fila = fichas_->currentRow();
    if (soloConsulta() || fila < 1 || fila >= fichas_->rowCount() || fichas_->esCabecera(fila)) return;
    const QString titulo = "Modificar Ficha de Producción";
    const QString k = shell::textoCelda(fichas_, fila, menus::kPClasif).trimmed().toUpper();
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo,
        "A continuación, seleccione la Ficha de Producción a añadir a la carta:" + kSaltos +
            "[Si desea añadir una nueva Ficha de Producción, no seleccione nada]",
        QString(), "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA<>'' ORDER BY [NOMBREFICHA]ASC",
        "NOMBREFICHA", 0, 0, 0, 9000, 0);
    if (cancelada(r)) return;
    QString nombre = r.texto;
    if (!nombre.isEmpty() && fichas_->contienePlato(nombre, k, fila)) {
        MsgBox("La ficha seleccionada (" + nombre.trimmed().toUpper() + ") ya se encuentra en el Menú dentro de '" + k +
                   "'.",
               Icono::Informacion, Botones::Aceptar, titulo);
        return;
    }
    if (nombre.isEmpty()) {
        // Creating a sheet needs the right to add sheets here too.
        const auto nueva = menus::Crear_ficha_con_preguntas("Paso 1/3 - Crear nueva Ficha", "Paso 2/3 - Crear nueva Ficha");
        if (!nueva) return;
        nombre = nueva->second;
    }
    qint64 idFicha = 0;
    double coste = 0, pvp = 0;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        idFicha = menus::Ficha_existe(bd, nombre);
        if (idFicha == 0) return;
        coste = Costo_ficha(bd, idFicha);
        pvp = PVP_Ficha(bd, idFicha);
    }
    const CeldasPrecio celdas = celdasReemplazo(coste, pvp);
    PlatoEnRejilla p;
    p.idFicha = idFicha;
    p.nombre = nombre;
    p.costeRacion = leerCelda(celdas.costePlano);
    p.porcentaje = celdas.porcentaje;
    p.pvp = celdas.pvp;
    // The replaced line is shown unticked, and the count of ticked lines follows.
    fichas_->reemplazarPlato(fila, p);
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

void Cartas::cartas_modificar_nombre_clasificacion() {
    const int fila = fichas_->currentRow();
    if (soloConsulta() || fichas_->currentColumn() != menus::kPNombre || !fichas_->esCabecera(fila)) return;
    const QString titulo = "Modificar la Clasificación";
    for (;;) {
        const QString actual = shell::textoCelda(fichas_, fila, menus::kPNombre);
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            titulo, "A continuación, introduzca el nuevo texto de la 'Clasificación':", 50, QString(), actual);
        const QString nuevo = r.texto.trimmed();
        if (r.cancelada || nuevo == "|" || nuevo.isEmpty()) return;
        if (fichas_->existeCabecera(nuevo, fila)) {
            MsgBox("Ya existe esa misma 'Clasificación' en la Carta.", Icono::Informacion, Botones::Aceptar, titulo);
            continue;
        }
        fichas_->renombrarClasificacion(fila, nuevo);
        establecerModificado(true);
        return;
    }
}

void Cartas::cartas_eliminar_clasificacion() {
    const int fila = fichas_->currentRow();
    if (soloConsulta() || fichas_->currentColumn() != menus::kPNombre || !fichas_->esCabecera(fila)) return;
    const QString t = shell::textoCelda(fichas_, fila, menus::kPNombre);
    if (MsgBox("¿Está seguro de que desea eliminar de la carta la Clasificación '" + t + "' ?", Icono::Pregunta,
               Botones::SiNo, "Eliminar la Clasificación") != Boton::Si)
        return;
    // Only this classification's lines go: lines ticked beforehand elsewhere stay, still ticked.
    fichas_->quitarClasificacion(fila);
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

void Cartas::ver_detalle_ficha_carta() {
    plataforma::RelojArena espera;
    const int fila = fichas_->currentRow();
    if (fila < 1 || fila >= fichas_->rowCount() || fichas_->esCabecera(fila)) return;
    fichas_->setCurrentCell(fila, menus::kPIdFicha);
    const QString clave = shell::textoCelda(fichas_, fila, menus::kPIdFicha).trimmed();
    if (clave.isEmpty()) return;
    fichas::Fichas_de_Produccion::Ver_detalle_ficha(clave.toLongLong(), fichas::Fichas_de_Produccion::Origen::Carta);
}

bool Cartas::Fecha_LostFocus() { return menus::Comprobar_fecha(fecha_); }

bool Cartas::eventFilter(QObject* o, QEvent* e) {
    if (o == Toolbar1() && e->type() == QEvent::MouseButtonPress) fichas_->confirmarEdicion();
    if (o == fecha_ && e->type() == QEvent::FocusOut && !fecha_->isReadOnly()) {
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) Fecha_LostFocus();
    }
    return registro::Formulario_registro::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// Prints

namespace {

// The persons of an order: a 32-bit count; 0 when cancelled or empty.
qint64 preguntarPax() {
    const plataforma::Respuesta r = shell::Preguntar_Importe(
        "Paso 1/1 - Imprimir Pedido de la Carta", "A continuación, introduzca el Número de personas (pax):", "#,##", "1");
    if (cancelada(r) || r.texto.trimmed().isEmpty()) return 0;
    const qint64 n = plataforma::CLng(plataforma::LeerNumero(r.texto.trimmed()));
    return std::clamp<qint64>(n, 0, std::numeric_limits<qint32>::max());
}

}  // namespace

void Cartas::imprimir(const QString& clave) {
    const qint64 id = Id_registro().toLongLong();
    try {
        if (clave == "Imprimir_Carta") {
            const plataforma::Respuesta r = shell::Preguntar_ListBox(
                "Paso 1/3 - Imprimir Carta del Restaurante", "Seleccione el idioma en el que desea mostrar la Carta:",
                "Español", shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, menus::idiomasMenu());
            if (cancelada(r)) return;
            const QString codigo = menus::codigoIdioma(r.texto).isEmpty() ? r.texto : menus::codigoIdioma(r.texto);
            QString s1, s2;
            if (!menus::preguntarPaso("Paso 2/3 - Imprimir Carta del Restaurante",
                               "A continuación, introduzca la fila 1 del 'Slogan':", s1))
                return;
            if (!menus::preguntarPaso("Paso 3/3 - Imprimir Carta del Restaurante",
                               "A continuación, introduzca la fila 2 del 'Slogan':", s2))
                return;
            {
                plataforma::ConexionBD bd(shell::Ruta_base_datos);
                menus::Calcular_Costos(bd, AlmacenCartas::fichas(bd, id));
            }
            shell::Lanzar_informe(trabajoCarta(id, codigo, s1, s2));
            return;
        }
        if (clave == "Imprimir_carta_con_costos_mp") {
            {
                plataforma::ConexionBD bd(shell::Ruta_base_datos);
                menus::Calcular_Costos(bd, AlmacenCartas::fichas(bd, id));
            }
            shell::Lanzar_informe(trabajoCartaCostos(id));
            return;
        }
        if (clave == "Imprimir_carta_postres") {
            QStringList lista;
            for (int i = 0; i < clasificaciones_->count(); ++i) lista << clasificaciones_->itemText(i);
            if (!hayPostres(lista)) {
                MsgBox(kSinPostres, Icono::Informacion, Botones::Aceptar, kTituloPostres);
                return;
            }
            const plataforma::Respuesta r = shell::Preguntar_Importe(
                "Paso 1/3 - Imprimir Carta de Postres", "A continuación, introduzca el PVP:", "#,##0.00", "");
            if (cancelada(r) || r.texto.trimmed().isEmpty()) return;
            const double pvp = plataforma::LeerNumero(r.texto.trimmed());
            QString chef, slogan;
            if (!menus::preguntarPaso("Paso 2/3 - Imprimir Carta de Postres",
                               "A continuación, introduzca el nombre del Chef de Pastelería:", chef))
                return;
            if (!menus::preguntarPaso("Paso 3/3 - Imprimir Carta de Postres", "A continuación, introduzca el 'Slogan':", slogan))
                return;
            shell::Lanzar_informe(trabajoCartaPostres(id, pvp, chef, slogan));
            return;
        }
        if (clave == "Imprimir_informe_cocina" || clave == "Imprimir_informe_sala") {
            shell::Lanzar_informe(clave == "Imprimir_informe_cocina" ? trabajoInformeCocina(id) : trabajoInformeSala(id));
            return;
        }
        if (clave == "Imprimir_pedido") {
            const qint64 pax = preguntarPax();
            if (pax == 0) return;
            shell::Lanzar_informe(trabajoPedidoCarta(id, pax));
            return;
        }
        if (clave == "Pedido_carta_agrupado_proveedor") {
            const qint64 pax = preguntarPax();
            if (pax == 0) return;
            {
                plataforma::ConexionBD bd(shell::Ruta_base_datos);
                QList<menus::PlatoPedido> platos;
                QSqlQuery q = bd.consulta("SELECT idficha, factorescandallo FROM Carta_fichas WHERE IdMenu = ? ORDER BY rowid",
                                          {id});
                while (q.next()) platos.append({q.value(0).toLongLong(), q.value(1).toDouble()});
                menus::prepararPedidoProveedor(bd, platos, QString::number(pax));
            }
            shell::Lanzar_informe(trabajoPedidoAgrupado(id, nombre_->text()));
            MsgBox(kAvisoMenorPrecio, Icono::Informacion, Botones::Aceptar, kTituloAvisoMenorPrecio);
            return;
        }
        if (clave == "Imprimir_control") return Imprimir_control();
        // The designer layouts over the carta's sheets.
        QList<qint64> ids;
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            bd.ejecutar("DELETE FROM Costos");
            ids = AlmacenCartas::fichas(bd, id);
        }
        // An empty selection would print every sheet of the file: a carta without dishes prints none.
        if (ids.isEmpty()) {
            MsgBox("La Carta no tiene ninguna Ficha de Producción.", Icono::Informacion, Botones::Aceptar,
                   "Imprimir informes");
            return;
        }
        if (clave == "Imprimir_clasificacion_costos") shell::Lanzar_DSR(trabajoClasificacionCostos(ids), {.maximizar = true});
        else if (clave == "Imprimir_fichas_carta") shell::Lanzar_DSR(trabajoFichasCarta(ids), {.maximizar = true});
        else shell::Lanzar_DSR(trabajoMiseEnPlaceCarta(clave == "Imprimir_missemplace_carta_partida", ids), {.maximizar = true});
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
}

void Cartas::Imprimir_control() {
    shell::MDI* mdi = shell::MDI::existente();
    auto* w = qobject_cast<Control_cartas*>(mdi ? mdi->abrirVentana("Control_cartas") : nullptr);
    if (w) w->Visualizar_composicion_Carta();
}

// ---------------------------------------------------------------------------------------------
// Portion control

QWidget* Cartas::abrirControlRaciones() {
    const EnlaceControlRaciones& e = enlaceControlRaciones();
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    QWidget* w = mdi->abrirVentana("Control_raciones");
    if (!w || !e.cargar_listas) return nullptr;
    if (e.detenerPrimeraCarga) e.detenerPrimeraCarga(w);
    e.cargar_listas(w);
    return w;
}

void Cartas::Ver_control_de_raciones() {
    plataforma::RelojArena reloj;
    // The controls of the carta as stored (its key), whatever its name box holds now.
    const qint64 id = Id_registro().toLongLong();
    QString guardado;
    bool hay = false;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        hay = id != 0 && bd.hayFilas("SELECT 1 FROM Control_raciones WHERE Id_Carta = ? LIMIT 1", {id});
        if (hay) guardado = Nombre_Carta(shell::Ruta_base_datos, id);
    } catch (const plataforma::ErrorBD& e) {
        reloj.liberar();
        avisarErrorBD(e);
        return;
    }
    if (!hay) {
        reloj.liberar();
        MsgBox("No se ha encontrado ningún Control de raciones para la carta '" + nombre_->text().toUpper() + "'.",
               Icono::Exclamacion, Botones::Aceptar, "Control de raciones");
        return;
    }
    QWidget* w = abrirControlRaciones();
    if (!w) return;
    const EnlaceControlRaciones& e = enlaceControlRaciones();
    if (e.desactivarBotones) e.desactivarBotones(w, 7);
    if (e.Localizar_Carta) e.Localizar_Carta(w, guardado);
}

void Cartas::Nuevo_control_de_raciones() {
    if (Registro_modificado()) {
        MsgBox("La carta se ha visto modificada. Debe guardarla para crear un nuevo control de raciones de la carta.",
               Icono::Exclamacion, Botones::Aceptar, "Control de raciones");
        return;
    }
    if (!acceso::Permisos_A[acceso::kRaciones]) {
        MsgBox("No tiene permiso para añadir nuevos Controles de raciones.", Icono::Informacion, Botones::Aceptar,
               "Añadir nuevo registro");
        return;
    }
    QWidget* w = abrirControlRaciones();
    if (!w) return;
    const EnlaceControlRaciones& e = enlaceControlRaciones();
    if (e.nuevo_Click) e.nuevo_Click(w);
    if (e.fijarCartaYFecha) e.fijarCartaYFecha(w, nombre_->text(), plataforma::FormatoFecha(QDate::currentDate()));
}

// ---------------------------------------------------------------------------------------------

void registrarVentanaCartas() {
    shell::MDI::registrarVentana("Cartas", "Cartas", [] { return new Cartas; });
    registrarVentanaControlCartas();
    EnlaceCartas e;
    e.detenerPrimeraCarga = [](QWidget* w) {
        if (auto* c = qobject_cast<Cartas*>(w)) c->Timer1()->stop();
    };
    e.cargar_listas = [](QWidget* w) {
        if (auto* c = qobject_cast<Cartas*>(w)) c->cargar_listas();
    };
    e.Localizar_Carta = [](QWidget* w, const QString& nombre) {
        if (auto* c = qobject_cast<Cartas*>(w)) c->Localizar_Carta(nombre);
    };
    e.desactivarBotones = [](QWidget* w, int hasta) {
        auto* c = qobject_cast<Cartas*>(w);
        if (!c) return;
        const QList<QAction*> acciones = c->Toolbar1()->actions();
        for (int i = 0; i < hasta && i < acciones.size(); ++i) acciones.at(i)->setEnabled(false);
    };
    registrarEnlaceCartas(std::move(e));
}

}  // namespace cartas
