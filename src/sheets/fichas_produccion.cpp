#include "fichas_produccion.h"

#include "sesion/perfil.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "etiquetas_ficha.h"
#include "impresion_fichas.h"
#include "ordenar_paras.h"
#include "shell/informe.h"
#include "registro/filas_enlazadas.h"
#include "registro/indice_registros.h"
#include "registro/refresco_dependientes.h"
#include "shell/comandos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/recarga_listas.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>

namespace fichas {

bool Registro_modificado_Fichas = false;

registro::DescripcionRegistro descripcionComunFichas(QList<registro::EntradaMenu> impresiones,
                                                     const registro::EntradaMenu& buscar, const QString& ayudaComo) {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.modulo = acceso::kFichas;
    d.tabla = "FICHASPRODUCCION";
    d.columnaClave = "IDFICHA";
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.columnaNombre = "NOMBREFICHA";
    // 1320 × 580 pixels: with its title bar the window fits the work area of a maximised main
    // window on a 1366 × 768 screen whose desktop keeps a panel (a 1366 × 698 main window), its
    // totals in view (the composition grid takes what is left).
    d.anchoTwips = 19800;
    d.altoTwips = 8700;
    d.botones = registro::botonesEdicion();
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes", std::move(impresiones))
              << BotonBarra::separador() << BotonBarra::desplegable("Buscar", "Buscar registro", {buscar})
              << BotonBarra::separador();
    BotonBarra desplegables = BotonBarra::desplegable("Desplegables", "Modificar menús desplegables",
                                                      {{"Clasificaciones", "Clasificaciones"}});
    desplegables.fijoEnNuevo = true;
    desplegables.activoEnDetalle = true;
    d.botones << desplegables << BotonBarra::separador() << BotonBarra::boton("Guardar_como", ayudaComo)
              << BotonBarra::separador();
    d.botones << registro::botonesNavegacion();
    return d;
}

registro::DescripcionRegistro descripcionFichas() {
    registro::DescripcionRegistro d = descripcionComunFichas(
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
         {"Imprimir_fotos", "Imprimir fotos de Fichas de Producción"}},
        {"Buscar_ficha_nombre", "Buscar por Nombre de la Ficha"}, "Guardar la Ficha con otro nombre");
    d.nombre = "Fichas_de_Produccion";
    d.titulo = "Fichas de Producción";
    d.tituloNuevo = "Fichas de Producción - Nueva ficha de producción";
    d.mensajeVacia = "No hay ninguna Ficha de producción dada de alta; se comenzará a crear una nueva.";
    d.ayuda = "Ayuda/fichas_produccion/index.htm";
    d.sqlRegistros = Fichas_de_Produccion::kSqlRegistros;
    d.condicionNombre = "RB = 0";  // a base recipe of the same name does not count
    d.mensajeDuplicado = "Ya existe otra Ficha de Producción con el mismo Nombre";
    return d;
}

namespace {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

QList<qint64> leerClaves(plataforma::ConexionBD& bd, const QString& sql) {
    QList<qint64> r;
    QSqlQuery q = bd.consulta(sql);
    while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
    return r;
}

VarianteFichas varianteFichas() {
    VarianteFichas v;
    v.descripcion = descripcionFichas();
    return v;
}

// "NOMBREFICHA <> '' AND RB = 0": the named rows of the set (the RB value is the set's own
// constant, never typed text).
QString filasDelJuego(const JuegoTablasFicha& j) {
    return QString("NOMBREFICHA <> '' AND RB = %1").arg(j.rb);
}

// "SELECT * FROM FICHASPRODUCCION": the set's header table (a name of the set, never typed).
QString desdeCabecera(const JuegoTablasFicha& j, const QString& columnas = "*") {
    return QString("SELECT %1 FROM %2").arg(columnas, j.cabecera);
}

}  // namespace

const QString Fichas_de_Produccion::kSqlRegistros =
    "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 ORDER BY idclasi_ficha, " +
    plataforma::sqlOrdenNombre("NOMBREFICHA");
const QString Fichas_de_Produccion::kSqlNumero =
    "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 ORDER BY NUMFICHA";

Fichas_de_Produccion::Fichas_de_Produccion(QWidget* padre) : Fichas_de_Produccion(varianteFichas(), padre) {}

namespace {

// The window's description, with the rows its sheets are made of and its search's title.
registro::DescripcionRegistro descripcionDe(const VarianteFichas& v) {
    registro::DescripcionRegistro d = v.descripcion;
    d.filasRegistro = filasRegistroFicha(*v.juego);
    d.tituloBusqueda = v.tituloBusqueda;
    return d;
}

}  // namespace

Fichas_de_Produccion::Fichas_de_Produccion(const VarianteFichas& variante, QWidget* padre)
    : registro::Formulario_registro(descripcionDe(variante), padre),
      v_(variante),
      sqlRegistros_(desdeCabecera(*variante.juego) + " WHERE " + filasDelJuego(*variante.juego) +
                    " ORDER BY idclasi_ficha, " + plataforma::sqlOrdenNombre("NOMBREFICHA")),
      sqlNumero_(desdeCabecera(*variante.juego) + " WHERE " + filasDelJuego(*variante.juego) + " ORDER BY NUMFICHA"),
      porClasificacion_([f = desdeCabecera(*variante.juego, "IDFICHA") + " WHERE " +
                             filasDelJuego(*variante.juego)](plataforma::ConexionBD& bd) {
          return leerClaves(bd,
                            f + " ORDER BY idclasi_ficha, " + plataforma::sqlOrdenNombre("NOMBREFICHA") + ", IDFICHA");
      }),
      porNumero_([f = desdeCabecera(*variante.juego, "IDFICHA") + " WHERE " + filasDelJuego(*variante.juego)](
                     plataforma::ConexionBD& bd) { return leerClaves(bd, f + " ORDER BY NUMFICHA, IDFICHA"); }) {
    enlazarIndicador(v_.indicador);
    *v_.indicador = false;

    editor_ = new EditorFicha(
        *v_.juego, [this](QWidget* w, int teclas) { registrarCampo(w, teclas); }, v_.textosEditor, this);
    const int arriba = plataforma::twipsAPixeles(450);
    editor_->setGeometry(0, arriba, width(), height() - arriba);
    connect(editor_, &EditorFicha::modificado, this, [this] { establecerModificado(true); });
    registrarNombre(qobject_cast<QLineEdit*>(editor_->campo("nombre")));
    // The language, para and what-if boxes are no part of the record, nor the portions to make
    // (it only scales the costs shown).
    for (const char* c : {"Idiomas", "Paras", "Porcentaje_jugar", "PVP_jugar", "Costo_ficha", "Costo_unitario",
                          "Porcentaje_MP", "Costo_ficha_Esc", "Raciones_a_elaborar"}) {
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


    shell::registrarRecargaLista(v_.recargaClasificaciones, this, [this] {
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            const bool antes = Registro_modificado();
            editor_->Recargar_clasificaciones(bd);
            establecerModificado(antes);
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
        }
    });

    plataforma::conectarOrden(editor_->boton("Ordenar_paras"), &QPushButton::clicked, this,
        [this] { Ordenar_paras_Click(); });

    // After a save the stored sheet is shown again, as it was written.
    connect(this, &registro::Formulario_registro::registroGuardado, this, [this] { mostrarGuardada(); });

    QPointer<Fichas_de_Produccion> yo(this);
    // The main window's pop-up menus of the name cells act on the row clicked last.
    if (shell::MDI* mdi = shell::MDI::existente()) {
        using Orden = void (EditorFicha::*)(int);
        const Orden kOrdenes[] = {&EditorFicha::ver_detalle_producto, &EditorFicha::cambiar_producto,
                                  &EditorFicha::fichas_modificar_nombre_para, &EditorFicha::fichas_eliminar_para};
        for (int i = 0; i < 4 && i < v_.comandosEmergentes.size(); ++i)
            mdi->registrarComando(v_.comandosEmergentes[i], [yo, orden = kOrdenes[i]] {
                if (yo) (yo->editor_->*orden)(yo->editor_->filaMenu());
            });
    }
    productos::registrarDependiente(
        v_.dependiente,
        {[yo] { return yo && yo->Registro_modificado(); }, [yo] { if (yo) yo->Guardar_datos_para_ver_detalle(); },
         [yo] { if (yo) yo->establecerModificado(false); },
         [yo] { if (yo) yo->Localizar_ficha_id(yo->Id_ficha_actual()); }});
}

Fichas_de_Produccion::~Fichas_de_Produccion() { productos::quitarDependiente(v_.dependiente); }

void Fichas_de_Produccion::cargar_listas() { leerListas(true); }

void Fichas_de_Produccion::leerListas(bool escandallo) {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
        const bool antes = Registro_modificado();
        editor_->cargar_listas(bd, escandallo);
        establecerModificado(antes);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
}

bool Fichas_de_Produccion::leerAntesDeNuevo() {
    // The lists are read again once the card is empty (prepararNuevo); a database that
    // another program holds is found out first, while the sheet is still on screen.
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
        return true;
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
}

registro::Formulario_registro::Situacion Fichas_de_Produccion::situar(plataforma::ConexionBD& bd, Paso paso,
                                                                      const QVariant& clave) {
    // The order comes from the keys kept in memory (read again when the file has changed); only
    // the row shown is read.
    registro::IndiceRegistros& indice = SQL_registros() == sqlNumero_ ? porNumero_ : porClasificacion_;
    return situarPorIndice(bd, paso, clave, indice, desdeCabecera(*v_.juego) + " WHERE IDFICHA = ?");
}

bool Fichas_de_Produccion::Localizar_ficha_id(qint64 id) { return localizarId(id, sqlRegistros_); }

void Fichas_de_Produccion::limpiar_pantalla() { editor_->limpiar_pantalla(); }

void Fichas_de_Produccion::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    editor_->mostrar_datos(bd, fila);
    clasificacionAnterior_ = editor_->texto("Clasificacion");
    claveClasificacionAnterior_ = editor_->claveClasificacion();
    idFichaActual_ = fila.value("IDFICHA").toLongLong();
}

QWidget* Fichas_de_Produccion::primerCampo() const { return editor_->campo("nombre"); }

void Fichas_de_Produccion::prepararNuevo() {
    leerListas(v_.escandalloAlNuevo);
    clasificacionAnterior_.clear();
    claveClasificacionAnterior_.clear();
    idFichaActual_ = 0;
    establecerModificado(false);
}

bool Fichas_de_Produccion::validarGuardado() {
    if (!editor_->comprobarCampos()) return false;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        if (cambiaClasificacion()) {
            // The classification by the key its list keeps: one deleted meanwhile (here or by
            // another copy) numbers nothing, and the shared rule names it.
            registro::FilasSinRegistro sinRegistro;
            const qint64 idClasi = clasificacionAGuardar(bd, *v_.juego, editor_->claveClasificacion(),
                                                         editor_->texto("Clasificacion"))
                                       .toLongLong();
            if (!siguienteNumFicha(bd, *v_.juego, idClasi)) {
                MsgBox(mensajeBloqueCompleto(bd, *v_.juego, idClasi), Icono::Exclamacion, Botones::Aceptar,
                       "Guardar datos");
                return false;
            }
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    return true;
}

QString Fichas_de_Produccion::nombreTecleado() const { return editor_->texto("nombre"); }

bool Fichas_de_Produccion::cambiaClasificacion() const {
    // Another record than the one shown (a classification renamed meanwhile is the same one).
    const QVariant clave = editor_->claveClasificacion();
    return esNuevo() || clave.isNull() != claveClasificacionAnterior_.isNull() ||
           clave.toLongLong() != claveClasificacionAnterior_.toLongLong();
}

qint64 Fichas_de_Produccion::escribirFicha(plataforma::ConexionBD& bd, qint64 id, bool nueva, bool cambiaClasi,
                                          const QString& nombre) {
    // A sheet deleted elsewhere that the user chose to store again (the save's question) is
    // stored as a new one, numbered anew: its key is never given again, and what was left
    // under it (when no row of the table holds it) goes.
    if (!nueva && !fichaGuardada(bd, *v_.juego, id)) {
        if (!bd.hayFilas(desdeCabecera(*v_.juego, "1") + " WHERE IDFICHA = ?", {id})) borrarFilasDeFicha(bd, *v_.juego, id);
        nueva = true;
        cambiaClasi = true;
    }
    QList<ValorColumna> columnas = editor_->valoresCabecera();
    if (!nombre.isNull()) columnas[0].valor = nombre;
    if (cambiaClasi) {
        const qint64 idClasi =
            clasificacionAGuardar(bd, *v_.juego, editor_->claveClasificacion(), editor_->texto("Clasificacion"))
                .toLongLong();
        const std::optional<qint64> num = siguienteNumFicha(bd, *v_.juego, idClasi);
        if (!num) throw plataforma::ErrorBD(mensajeBloqueCompleto(bd, *v_.juego, idClasi));
        columnas << ValorColumna{"idclasi_ficha", idClasi} << ValorColumna{"NUMFICHA", *num};
    }
    if (nueva) id = siguienteIdFicha(bd, *v_.juego);
    escribirCabeceraFicha(bd, *v_.juego, id, nueva, columnas);
    Guardar_composicion_ficha(bd, *v_.juego, id, editor_->composicion());
    Guardar_elaboraciones_ficha(bd, *v_.juego, id, editor_->elaboraciones());
    Guardar_Materiales(bd, *v_.juego, id, editor_->materiales());
    return id;
}

QVariant Fichas_de_Produccion::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    const bool nueva = id.isNull() || id.toLongLong() == 0;
    return escribirFicha(bd, nueva ? 0 : id.toLongLong(), nueva, cambiaClasificacion(), QString());
}

QString Fichas_de_Produccion::mensajeGuardadoDeNuevo(plataforma::ConexionBD& bd, const QVariant& id) {
    // Stored as a new sheet (escribirFicha): a key of its own and a number of its classification.
    const QVariant n = bd.valor(desdeCabecera(*v_.juego, "NUMFICHA") + " WHERE IDFICHA = ?", {id});
    const QString& registro = v_.nombreRegistro.isEmpty() ? v_.textosEditor.registro : v_.nombreRegistro;
    return "Se ha guardado como una nueva " + registro + ", con el número " +
           QString::number(n.toLongLong()) + ".";
}

void Fichas_de_Produccion::mostrarGuardada() {
    // The record was just saved: nothing is left to ask about.
    localizarId(Id_registro());
}

void Fichas_de_Produccion::guardadoEnDetalle() {
    // The save before a para ordering leaves the window open and refreshes no other window.
    if (guardandoParaOrdenar_) return;
    // Corrected for a menu or a carta: the window closes, and those windows show it again.
    registro::Formulario_registro::guardadoEnDetalle();
    productos::Refrescar_ventanas_de_fichas();
}

bool Fichas_de_Produccion::guardiasBorrado(plataforma::ConexionBD& bd) {
    if (v_.borradoDirecto) return true;
    if (!v_.borradoEnCascada) {
        // Refused while a menu or a carta still names it (menus first).
        static const std::pair<const char*, const char*> kGuardas[] = {
            {"menus_fichas", "La %1 no se puede eliminar ya que actualmente hay Menús asociados a ésta."},
            {"Carta_fichas", "La %1 no se puede eliminar ya que actualmente hay Cartas asociadas a ésta."}};
        for (const auto& [tabla, texto] : kGuardas) {
            if (!registro::Registro_relacionado(bd, Id_registro(), tabla, "idficha")) continue;
            MsgBox(QString::fromUtf8(texto).arg(v_.textosEditor.registro), Icono::Exclamacion, Botones::Aceptar,
                   "Eliminar registro");
            return false;
        }
        return true;
    }
    static const char* const kPreguntas[] = {"Menús", "Cartas", "Controles de raciones"};
    const QList<TablaRelacionada>& tablas = relacionadasFichaProduccion();
    for (int i = 0; i < tablas.size(); ++i) {
        if (!registro::Registro_relacionado(bd, Id_registro(), tablas[i].tabla, tablas[i].columna)) continue;
        if (MsgBox(QString("Actualmente hay %1 con la Ficha de Producción que está intentando eliminar; ¿está seguro "
                           "de que desea eliminarla?.")
                       .arg(QString::fromUtf8(kPreguntas[i])),
                   Icono::Exclamacion, Botones::SiNo, "Eliminar registro") != plataforma::Boton::Si)
            return false;
    }
    return true;
}

void Fichas_de_Produccion::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) {
    borrarFicha(bd, *v_.juego, id.toLongLong(),
                v_.borradoEnCascada && !v_.borradoDirecto ? relacionadasFichaProduccion() : QList<TablaRelacionada>{});
}

void Fichas_de_Produccion::Buscar_ficha_nombre() {
    const QString filas = filasDelJuego(*v_.juego);
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        v_.tituloBusqueda, v_.preguntaBusqueda, QString(), shell::sqlNombresUnaVez(v_.juego->cabecera, "NOMBREFICHA", filas),
        "NOMBREFICHA", shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 7500, 1);
    if (r.cancelada || r.texto.isEmpty() || r.texto == "|") return;
    // The name picked as names are compared: every sheet of that name, whatever blanks its ends hold.
    buscarRegistro(sqlNumero_, filas + " AND " + plataforma::sqlMismoNombre("NOMBREFICHA"),
                   {plataforma::claveNombre(r.texto)}, v_.tituloBusqueda);
}

void Fichas_de_Produccion::Guardar_como() {
    // The fields the copy needs, all named whenever one is missing; portions that the save
    // could not store count as missing.
    bool falta = editor_->texto("Clasificacion").trimmed().isEmpty();
    if (v_.camposComo.contains("Precio de Venta (PVP)"))
        falta = falta || editor_->texto("precioventa").trimmed().isEmpty();
    if (v_.camposComo.contains("Número de raciones")) falta = falta || !editor_->racionesGuardables();
    if (falta) {
        MsgBox("Los siguientes campos deben estar rellenados:\n\n   - " + v_.camposComo.join("\n   - "),
               Icono::Exclamacion, Botones::Aceptar, v_.tituloComo);
        return;
    }
    // Portions given that the save would refuse ("0", "-3", "12abc") are refused here too.
    if (!editor_->texto("num_raciones").trimmed().isEmpty() && !editor_->racionesGuardables()) {
        editor_->avisarRaciones();
        return;
    }
    if (!editor_->comprobarAnio()) return;
    const QString& tituloAvisos = v_.tituloAvisosComo.isEmpty() ? v_.tituloComo : v_.tituloAvisosComo;
    for (;;) {
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            v_.tituloComo, v_.textoComo, 150, "abcdefghijklmnñopqrstuvwxyzABCDEFGHIJKLMNÑOPQRSTUVWXYZ ,.;:-´`1234567890!%&/()=?¿+");
        if (r.cancelada || r.texto == "|" || plataforma::nombreGuardado(r.texto).isEmpty()) return;
        // The name as stored, in capitals.
        const QString nombre = plataforma::claveNombre(r.texto);
        qint64 id = 0;
        // The lines the copy leaves out because the product they name was deleted meanwhile.
        registro::FilasSinRegistro sinRegistro;
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            plataforma::Transaccion t(bd);
            if (bd.hayFilas(desdeCabecera(*v_.juego, "1") + " WHERE RB = ? AND " +
                                plataforma::sqlMismoNombre("NOMBREFICHA") + " LIMIT 1",
                            {v_.juego->rb, plataforma::claveNombre(nombre)})) {
                MsgBox(descripcion().mensajeDuplicado, Icono::Exclamacion, Botones::Aceptar, tituloAvisos);
                continue;
            }
            id = escribirFicha(bd, 0, true, true, nombre);
            t.confirmar();
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
            return;
        }
        // Saved, but the copy could not be shown (a damaged page, say): the error told is the
        // command's one box, and the window keeps what it showed (a new record stays one: showing
        // the copy is what ends it).
        const int avisados = plataforma::erroresAvisados();
        localizarId(id);
        sinRegistro.avisar("Guardar datos");
        if (plataforma::erroresAvisados() == avisados) MsgBox(v_.duplicada, Icono::Informacion, Botones::Aceptar, tituloAvisos);
        return;
    }
}

void Fichas_de_Produccion::botonPropio(const QString& clave) {
    if (clave != "Guardar_como") return;
    avisoCambiosSinPermiso();
    if (!Preguntar_guardar_cambios(false)) return;
    if (!tienePermiso('A')) {
        MsgBox(registro::kSinPermisoAnadir, Icono::Informacion, Botones::Aceptar, "Añadir nuevo registro");
        return;
    }
    Guardar_como();
}

void Fichas_de_Produccion::menuPropio(const QString& clave) {
    if (Imprimir(clave)) return;
    if (clave.compare("Clasificaciones", Qt::CaseInsensitive) == 0)
        shell::ejecutarDesplegable(v_.desplegableClasificaciones);
    else if (clave.compare(v_.menuBuscar, Qt::CaseInsensitive) == 0)
        Buscar_ficha_nombre();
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

Fichas_de_Produccion::Impresora& Fichas_de_Produccion::impresora() {
    static Impresora f = [](const informes::TrabajoImpresion& t) {
        return shell::Lanzar_DSR(t, {.maximizar = true, .alFrente = true});
    };
    return f;
}

Fichas_de_Produccion::Impresora& Fichas_de_Produccion::lanzadorInformes() {
    static Impresora f = [](const informes::TrabajoImpresion& t) { return shell::Lanzar_informe(t); };
    return f;
}

bool Fichas_de_Produccion::Imprimir(const QString& clave) {
    const auto es = [&clave](const char* k) { return clave.compare(QString::fromUtf8(k), Qt::CaseInsensitive) == 0; };
    static const char* const kClaves[] = {
        "Imprimir_Ficha_de_Produccion", "Imprimir_varias_Ficha_de_Produccion", "Imprimir_clasificacion_precio_coste",
        "Imprimir_Ficha_Tecnica",       "Imprimir_ficha_blanco",              "Imprimir_escandallo",
        "Imprimir_listado_Ficha_de_Produccion", "Imprimir_Ficha_de_Produccion_clasificacion", "imprimir_etiquetas",
        "Imprimir_fotos"};
    if (std::none_of(std::begin(kClaves), std::end(kClaves), es)) return false;
    if (!tienePermiso('I')) {
        MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
        return true;
    }
    const JuegoTablasFicha& j = *v_.juego;
    // The prints show what is stored: a sheet not saved yet has nothing to print.
    const bool hayFicha = !esNuevo() && Id_ficha_actual() > 0;
    try {
        if (es("Imprimir_Ficha_de_Produccion")) {
            if (hayFicha) impresora()(trabajoFichaActual(Id_ficha_actual(), j));
        } else if (es("Imprimir_varias_Ficha_de_Produccion")) {
            if (const auto t = trabajoVariasFichas(j)) impresora()(*t);
        } else if (es("Imprimir_clasificacion_precio_coste")) {
            impresora()(trabajoClasificacionPrecioCoste(j));
        } else if (es("Imprimir_Ficha_Tecnica")) {
            if (hayFicha)
                lanzadorInformes()(
                    trabajoFichaRevista(Id_ficha_actual(), Num_ficha_actual(), editor_->texto("Clasificacion"), j));
        } else if (es("Imprimir_ficha_blanco")) {
            if (const auto t = trabajoFichaBlancoPreguntado()) lanzadorInformes()(*t);
        } else if (es("Imprimir_escandallo")) {
            // The sheet as stored (the save question may have been answered "No"), scaled to the
            // portions to make on screen.
            if (hayFicha) {
                plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
                lanzadorInformes()(
                    trabajoEscandalloGuardado(bd, Id_ficha_actual(), editor_->texto("Raciones_a_elaborar"), j));
            }
        } else if (es("Imprimir_listado_Ficha_de_Produccion")) {
            if (const auto t = trabajoListadoFichas(j)) impresora()(*t);
        } else if (es("Imprimir_Ficha_de_Produccion_clasificacion")) {
            if (const auto t = trabajoFichasClasificacion(j)) impresora()(*t);
        } else if (es("imprimir_etiquetas")) {
            if (!hayFicha) return true;
            if (const auto t =
                    Imprimir_etiquetas(Id_ficha_actual(), editor_->texto("nombre"), editor_->texto("Ruta"), false, j))
                impresora()(*t);
        } else if (es("Imprimir_fotos")) {
            impresora()(trabajoFotos(j));
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
    return true;
}

void Fichas_de_Produccion::Ordenar_paras_Click() {
    if (editor_->ordenarBloqueado()) return;
    Ordenar_paras_fichas(
        *v_.juego, *editor_,
        [this] {
            guardandoParaOrdenar_ = true;
            const bool guardada = guardarConPermiso(true);
            guardandoParaOrdenar_ = false;
            return guardada;
        },
        [this] { return Id_ficha_actual(); }, v_.dialogoOrdenar, [this] { releerEstadoGuardado(); });
}

void Fichas_de_Produccion::Guardar_datos_para_ver_detalle() { guardarConPermiso(); }

bool Fichas_de_Produccion::abrirEnDetalle(qint64 id, Origen origen) {
    const bool conEdicion = origen != Origen::Consulta;
    if (!cederRegistro()) return false;  // the user keeps what is typed
    // Not shown (told once): a window opened for it alone has closed and is not touched again.
    if (!abrirDetalle(id, conEdicion, sqlRegistros_)) return false;
    if (!v_.textosEditor.ordenarEnDetalle) editor_->establecerOrdenarBloqueado(true);
    if (conEdicion) {
        editor_->establecerDetalle(true);
        if (QAction* a = boton("Desplegables")) a->setEnabled(origen == Origen::Menu);
    }
    return true;
}

Fichas_de_Produccion* Fichas_de_Produccion::Ver_detalle_ficha(qint64 id, Origen origen) {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    auto* w = qobject_cast<Fichas_de_Produccion*>(mdi->abrirVentana("Fichas_de_Produccion"));
    if (!w || !w->abrirEnDetalle(id, origen)) return nullptr;
    return w;
}

void registrarVentanaFichas() {
    shell::MDI::registrarVentana("Fichas_de_Produccion", "Fichas de Producción", [] { return new Fichas_de_Produccion; });
}

}  // namespace fichas

#include "moc_fichas_produccion.cpp"
