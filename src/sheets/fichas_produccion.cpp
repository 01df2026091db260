#include "fichas_produccion.h"

#include "access/perfil.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "registro/refresco_dependientes.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/recarga_listas.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>

namespace fichas {

bool Registro_modificado_Fichas = false;

namespace {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

const QString kSinGuardado = "El guardado de las Fichas de Producción todavía no está disponible en esta versión; "
                             "los cambios hechos en pantalla no se guardarán.";

registro::DescripcionRegistro descripcionFichas() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Fichas_de_Produccion";
    d.titulo = "Fichas de Producción";
    d.tituloNuevo = "Fichas de Producción - Nueva ficha de producción";
    d.mensajeVacia = "No hay ninguna Ficha de producción dada de alta; se comenzará a crear una nueva.";
    d.modulo = acceso::kFichas;
    d.ayuda = "Ayuda/fichas_produccion/index.htm";
    d.sqlRegistros = Fichas_de_Produccion::kSqlRegistros;
    d.tabla = "FICHASPRODUCCION";
    d.columnaClave = "IDFICHA";
    d.columnaNombre = "NOMBREFICHA";
    d.condicionNombre = "RB = 0";  // a base recipe of the same name does not count
    d.mensajeDuplicado = "Ya existe otra Ficha de Producción con el mismo Nombre";
    d.anchoTwips = 17400;
    d.altoTwips = 11400;
    d.botones = registro::botonesEdicion();
    d.botones << BotonBarra::desplegable(
                     "Imprimir", "Imprimir informes",
                     {{"Imprimir_Ficha_de_Produccion", "Imprimir Ficha de Producción actual"},
                      {"Imprimir_varias_Ficha_de_Produccion", "Imprimir varias Fichas de Producción"},
                      {"g1", "-"},
                      {"Imprimir_Ficha_de_Produccion_clasificacion", "Imprimir Fichas de Producción de una clasificación"},
                      {"g2", "-"},
                      {"Imprimir_listado_Ficha_de_Produccion", "Imprimir todas las Fichas de Producción"},
                      {"g3", "-"},
                      {"Imprimir_clasificacion_precio_coste", "Imprimir clasificación de Fichas con su precio-coste"},
                      {"g4", "-"},
                      {"Imprimir_Ficha_Tecnica", "Imprimir Ficha Técnica"},
                      {"Imprimir_ficha_blanco", "Imprimir Ficha en blanco"},
                      {"g5", "-"},
                      {"Imprimir_escandallo", "Imprimir Escandallo"},
                      {"g6", "-"},
                      {"imprimir_etiquetas", "Imprimir etiquetas de Productos"},
                      {"Imprimir_fotos", "Imprimir fotos de Fichas de Producción"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_ficha_nombre", "Buscar por Nombre de la Ficha"}})
              << BotonBarra::separador();
    BotonBarra desplegables = BotonBarra::desplegable("Desplegables", "Modificar menús desplegables",
                                                      {{"Clasificaciones", "Clasificaciones"}});
    desplegables.fijoEnNuevo = true;
    desplegables.activoEnDetalle = true;
    d.botones << desplegables << BotonBarra::separador()
              << BotonBarra::boton("Guardar_como", "Guardar la Ficha con otro nombre") << BotonBarra::separador();
    d.botones << registro::botonesNavegacion();
    return d;
}

QList<qint64> leerClaves(plataforma::ConexionBD& bd, const QString& sql) {
    QList<qint64> r;
    QSqlQuery q = bd.consulta(sql);
    while (q.next()) r << q.value(0).toLongLong();
    return r;
}

}  // namespace

const QString Fichas_de_Produccion::kSqlRegistros =
    "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 ORDER BY idclasi_ficha, NOMBREFICHA";
const QString Fichas_de_Produccion::kSqlNumero =
    "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 ORDER BY NUMFICHA";

Fichas_de_Produccion::Fichas_de_Produccion(QWidget* padre)
    : registro::Formulario_registro(descripcionFichas(), padre),
      porClasificacion_([](plataforma::ConexionBD& bd) {
          return leerClaves(bd, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                                "ORDER BY idclasi_ficha, NOMBREFICHA, IDFICHA");
      }),
      porNumero_([](plataforma::ConexionBD& bd) {
          return leerClaves(bd, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                                "ORDER BY NUMFICHA, IDFICHA");
      }) {
    enlazarIndicador(&Registro_modificado_Fichas);
    Registro_modificado_Fichas = false;

    editor_ = new EditorFicha(
        kFichasProduccion, [this](QWidget* w, int teclas) { registrarCampo(w, teclas); }, {}, this);
    const int arriba = plataforma::twipsAPixeles(450);
    editor_->setGeometry(0, arriba, width(), height() - arriba);
    connect(editor_, &EditorFicha::modificado, this, [this] { establecerModificado(true); });
    // The language, para and what-if boxes are no part of the record.
    for (const char* c : {"Idiomas", "Paras", "Porcentaje_jugar", "PVP_jugar", "Costo_ficha", "Costo_unitario",
                          "Porcentaje_MP", "Costo_ficha_Esc"}) {
        QWidget* w = editor_->campo(c);
        if (auto* l = qobject_cast<QLineEdit*>(w)) disconnect(l, &QLineEdit::textChanged, this, nullptr);
        if (auto* b = qobject_cast<QComboBox*>(w)) {
            disconnect(b, &QComboBox::currentIndexChanged, this, nullptr);
            disconnect(b, &QComboBox::editTextChanged, this, nullptr);
        }
    }
    // A click on the toolbar commits the open cell editors first.
    Toolbar1()->installEventFilter(this);
    connect(Toolbar1(), &QToolBar::actionTriggered, this, [this] { editor_->confirmarEdiciones(); });

    // Printouts, the search and the save under a new name come with the sheet's saving.
    for (QAction* a : Toolbar1()->actions())
        if (a->objectName() == "Guardar_como") a->setEnabled(false);
    for (const char* k : {"Imprimir_Ficha_de_Produccion", "Imprimir_varias_Ficha_de_Produccion",
                          "Imprimir_Ficha_de_Produccion_clasificacion", "Imprimir_listado_Ficha_de_Produccion",
                          "Imprimir_clasificacion_precio_coste", "Imprimir_Ficha_Tecnica", "Imprimir_ficha_blanco",
                          "Imprimir_escandallo", "imprimir_etiquetas", "Imprimir_fotos", "Buscar_ficha_nombre"})
        if (QAction* a = entradaMenu(k)) a->setEnabled(false);

    shell::registrarRecargaLista("Clasificaciones", this, [this] {
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            const bool antes = Registro_modificado();
            editor_->Recargar_clasificaciones(bd);
            establecerModificado(antes);
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
        }
    });

    QPointer<Fichas_de_Produccion> yo(this);
    productos::registrarDependiente(
        productos::Dependiente::Fichas,
        {[yo] { return yo && yo->Registro_modificado(); }, [yo] { if (yo) yo->Guardar_datos_para_ver_detalle(); },
         [yo] { if (yo) yo->establecerModificado(false); },
         [yo] { if (yo) yo->Localizar_ficha_id(yo->Id_ficha_actual()); }});
}

Fichas_de_Produccion::~Fichas_de_Produccion() { productos::quitarDependiente(productos::Dependiente::Fichas); }

void Fichas_de_Produccion::cargar_listas() {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        const bool antes = Registro_modificado();
        editor_->cargar_listas(bd);
        establecerModificado(antes);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
}

registro::Formulario_registro::Situacion Fichas_de_Produccion::situar(plataforma::ConexionBD& bd, Paso paso,
                                                                      const QVariant& clave) {
    // The order comes from the keys kept in memory (read again when the file has changed); only
    // the row shown is read.
    registro::IndiceRegistros& indice = SQL_registros() == kSqlNumero ? porNumero_ : porClasificacion_;
    return situarPorIndice(bd, paso, clave, indice, "SELECT * FROM FICHASPRODUCCION WHERE IDFICHA = ?");
}

bool Fichas_de_Produccion::Localizar_ficha_id(qint64 id) { return localizarId(id, kSqlRegistros); }

void Fichas_de_Produccion::limpiar_pantalla() { editor_->limpiar_pantalla(); }

void Fichas_de_Produccion::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    editor_->mostrar_datos(bd, fila);
    clasificacionAnterior_ = editor_->texto("Clasificacion");
    idFichaActual_ = fila.value("IDFICHA").toLongLong();
}

QWidget* Fichas_de_Produccion::primerCampo() const { return editor_->campo("nombre"); }

void Fichas_de_Produccion::prepararNuevo() {
    cargar_listas();
    clasificacionAnterior_.clear();
    idFichaActual_ = 0;
    establecerModificado(false);
}

bool Fichas_de_Produccion::validarGuardado() {
    MsgBox(kSinGuardado, Icono::Informacion, Botones::Aceptar, "Guardar datos");
    return false;
}

QString Fichas_de_Produccion::nombreTecleado() const { return editor_->texto("nombre"); }

QVariant Fichas_de_Produccion::escribirRegistro(plataforma::ConexionBD&, const QVariant& id) { return id; }

bool Fichas_de_Produccion::guardiasBorrado(plataforma::ConexionBD&) {
    MsgBox("El borrado de las Fichas de Producción todavía no está disponible en esta versión.", Icono::Informacion,
           Botones::Aceptar, "Eliminar registro");
    return false;
}

void Fichas_de_Produccion::menuPropio(const QString& clave) {
    if (clave.compare("Clasificaciones", Qt::CaseInsensitive) == 0)
        shell::ejecutarDesplegable("Desplegable_clasificacion_fichas");
}

bool Fichas_de_Produccion::eventFilter(QObject* o, QEvent* e) {
    if (o == Toolbar1() && e->type() == QEvent::MouseButtonPress) editor_->confirmarEdiciones();
    return registro::Formulario_registro::eventFilter(o, e);
}

void Fichas_de_Produccion::resizeEvent(QResizeEvent* e) {
    registro::Formulario_registro::resizeEvent(e);
    const int arriba = plataforma::twipsAPixeles(450);
    editor_->setGeometry(0, arriba, width(), height() - arriba);
}

void Fichas_de_Produccion::Guardar_datos_para_ver_detalle() { guardarConPermiso(true); }

void Fichas_de_Produccion::abrirEnDetalle(qint64 id, Origen origen) {
    const bool conEdicion = origen != Origen::Consulta;
    abrirDetalle(id, conEdicion, kSqlRegistros);
    if (conEdicion) {
        editor_->establecerDetalle(true);
        if (QAction* a = boton("Desplegables")) a->setEnabled(origen == Origen::Menu);
    }
}

Fichas_de_Produccion* Fichas_de_Produccion::Ver_detalle_ficha(qint64 id, Origen origen) {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    auto* w = qobject_cast<Fichas_de_Produccion*>(mdi->abrirVentana("Fichas_de_Produccion"));
    if (w) w->abrirEnDetalle(id, origen);
    return w;
}

void registrarVentanaFichas() {
    shell::MDI::registrarVentana("Fichas_de_Produccion", "Fichas de Producción", [] { return new Fichas_de_Produccion; });
}

}  // namespace fichas
