#include "formulario_registro.h"

#include "filas_enlazadas.h"
#include "platform/busqueda_lista.h"
#include "platform/iconos.h"
#include "indice_registros.h"
#include "lista_registros.h"

#include "platform/reloj_arena.h"
#include "sesion/perfil.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "shell/campos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace registro {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace {

const QStringList kTeclasConAviso{"Nuevo", "Primero", "Anterior", "Posterior", "Ultimo"};

}  // namespace

QList<BotonBarra> botonesEdicion() {
    return {BotonBarra::boton("Nuevo", "Nuevo registro"), BotonBarra::boton("Guardar", "Guardar registro"),
            BotonBarra::boton("Borrar", "Borrar registro"), BotonBarra::separador()};
}

QList<BotonBarra> botonesNavegacion() {
    return {BotonBarra::boton("Primero", "Ir al primer registro"),
            BotonBarra::boton("Anterior", "Ir al registro anterior"),
            BotonBarra::boton("Posterior", "Ir al registro siguiente"),
            BotonBarra::boton("Ultimo", "Ir al último registro"), BotonBarra::separador(),
            BotonBarra::boton("Ayuda", "Mostrar Ayuda")};
}

Formulario_registro::Formulario_registro(DescripcionRegistro descripcion, QWidget* padre)
    : QWidget(padre), d_(std::move(descripcion)) {
    // Load: nothing is read yet; the first tick of the timer loads the first record.
    setObjectName(d_.nombre);
    setWindowTitle(" " + d_.titulo);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(plataforma::twipsAPixeles(d_.anchoTwips), plataforma::twipsAPixeles(d_.altoTwips));
    sql_ = d_.sqlRegistros;
    campos_ = new shell::GrupoCampos(this);
    construirBarra();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(200);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &Formulario_registro::Timer1_Timer);
    timer_->start();
}

Formulario_registro::~Formulario_registro() {
    if (cargaPendiente_) QApplication::restoreOverrideCursor();
}

void Formulario_registro::construirBarra() {
    barra_ = new QToolBar("Toolbar1", this);
    barra_->setObjectName("Toolbar1");
    barra_->setIconSize(QSize(20, 20));
    barra_->setGeometry(0, 0, width(), plataforma::twipsAPixeles(420));
    for (const BotonBarra& b : d_.botones) {
        switch (b.tipo) {
        case TipoBoton::Separador: barra_->addSeparator(); break;
        case TipoBoton::Hueco: {
            auto* hueco = new QWidget(barra_);
            hueco->setFixedWidth(plataforma::twipsAPixeles(b.anchoTwips));
            barra_->addWidget(hueco);
            break;
        }
        case TipoBoton::Boton:
        case TipoBoton::Desplegable: {
            QAction* a = new QAction(plataforma::icono(b.clave), b.ayuda, this);
            a->setObjectName(b.clave);
            a->setToolTip(b.ayuda);
            acciones_.insert(b.clave, a);
            ordenBotones_.append(a);
            const QString clave = b.clave;
            plataforma::conectarOrden(a, &QAction::triggered, this, [this, clave] { pulsarBoton(clave); });
            if (b.tipo == TipoBoton::Desplegable) {
                auto* menu = new QMenu(this);
                for (const EntradaMenu& e : b.entradas) {
                    if (e.texto == "-") {
                        menu->addSeparator();
                        continue;
                    }
                    QAction* sub = menu->addAction(e.texto);
                    sub->setObjectName(e.clave);
                    entradas_.insert(e.clave, sub);
                    const QString k = e.clave;
                    plataforma::conectarOrden(sub, &QAction::triggered, this, [this, k] { pulsarMenu(k); });
                }
                a->setMenu(menu);
            }
            barra_->addAction(a);
            if (b.tipo == TipoBoton::Desplegable)
                if (auto* tb = qobject_cast<QToolButton*>(barra_->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::InstantPopup);
            break;
        }
        }
    }
}

void Formulario_registro::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    cerrada_ = false;
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!activacionEnlazada_ && marco && marco->mdiArea()) {
        activacionEnlazada_ = true;
        connect(marco->mdiArea(), &QMdiArea::subWindowActivated, this, [this, marco](QMdiSubWindow* activa) {
            if (activa == marco) alVolverAlFrente();
        });
    }
    if (colocada_) return;
    colocada_ = true;
    shell::MDI::fijarVentanaHija(this);
}

bool Formulario_registro::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) alVolverAlFrente();
    return QWidget::event(e);
}

int Formulario_registro::ponerListasAlDia() { return leerListasAlDia(nullptr); }

void Formulario_registro::alVolverAlFrente() {
    if (registro::listasConFuente(this).isEmpty()) return;
    if (!listasPendientes_) {
        listasPendientes_ = new QTimer(this);
        listasPendientes_->setObjectName("ListasPendientes");
        listasPendientes_->setSingleShot(true);
        listasPendientes_->setInterval(500);
        connect(listasPendientes_, &QTimer::timeout, this, &Formulario_registro::alVolverAlFrente);
    }
    listasPendientes_->stop();
    // A job reads the windows as they were at its click: the lists wait for its end.
    bool enUso = plataforma::ventanaProgreso() != nullptr;
    if (!enUso) {
        const plataforma::SinEsperar sinEsperar;
        leerListasAlDia(&enUso);
    }
    if (enUso) listasPendientes_->start();
}

int Formulario_registro::leerListasAlDia(bool* enUso) {
    // Nothing is opened for a window without such lists, or before its lists were first filled.
    if (registro::listasConFuente(this).isEmpty()) return 0;
    const bool antes = Registro_modificado();
    int n = 0;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        n = registro::ponerAlDia(this, bd);
    } catch (const plataforma::ErrorBD& e) {
        // An unreadable file leaves the lists as they were, until the next time.
        if (enUso) *enUso = plataforma::motivoErrorBD(e) == plataforma::MotivoErrorBD::EnUso;
    }
    establecerModificado(antes);
    if (n > 0) listasPuestasAlDia();
    return n;
}

void Formulario_registro::colocar(QWidget* w, int x, int y, int ancho, int alto) const {
    w->setGeometry(plataforma::twipsAPixeles(x), plataforma::twipsAPixeles(y), plataforma::twipsAPixeles(ancho),
                   plataforma::twipsAPixeles(alto));
}

void Formulario_registro::registrarCampo(QWidget* campo, int opciones, bool marcaCambios) {
    campos_->anadir(campo);
    shell::configurarTeclas(campo, opciones);
    if (!marcaCambios) return;
    // A change made while a failure's box is open is none the user typed.
    auto marcar = [this] {
        if (!plataforma::avisoAbierto()) *modificado_ = true;
    };
    if (auto* l = qobject_cast<QLineEdit*>(campo)) connect(l, &QLineEdit::textChanged, this, marcar);
    else if (auto* c = qobject_cast<QComboBox*>(campo)) {
        connect(c, &QComboBox::currentIndexChanged, this, marcar);
        // A text typed over with the same text is no change.
        connect(c, &QComboBox::editTextChanged, this, [c, marcar](const QString& t) {
            if (plataforma::textoCambiado(c, t)) marcar();
        });
    } else if (auto* t = qobject_cast<QTextEdit*>(campo)) connect(t, &QTextEdit::textChanged, this, marcar);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo)) connect(p, &QPlainTextEdit::textChanged, this, marcar);
    else if (auto* b = qobject_cast<QAbstractButton*>(campo)) connect(b, &QAbstractButton::toggled, this, marcar);
}

QList<QWidget*> Formulario_registro::camposDatos() const { return campos_->campos(); }

void Formulario_registro::Formatear_control(QWidget* foco) { campos_->formatear(foco); }

void Formulario_registro::enlazarIndicador(bool* externo) {
    const bool valor = *modificado_;
    modificado_ = externo ? externo : &propio_;
    *modificado_ = valor;
}

void Formulario_registro::establecerSQL(const QString& sql, const QVariantList& valores) {
    sql_ = sql;
    valores_ = valores;
}

bool Formulario_registro::tienePermiso(char derecho) const {
    if (d_.modulo < 0 || d_.modulo >= acceso::kNumModulos) return true;
    switch (derecho) {
    case 'A': return acceso::Permisos_A[d_.modulo];
    case 'M': return acceso::Permisos_M[d_.modulo];
    case 'B': return acceso::Permisos_B[d_.modulo];
    case 'I': return acceso::Permisos_I[d_.modulo];
    default: return false;
    }
}

bool Formulario_registro::mismaClave(const QVariant& a, const QVariant& b) const {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

void Formulario_registro::avisarErrorBD(const plataforma::ErrorBD& e) { plataforma::avisarErrorBD(e); }

// ---------------------------------------------------------------------------------------------
// Loading, showing and the toolbar states

void Formulario_registro::Timer1_Timer() {
    timer_->stop();
    if (!cargaPendiente_) return;  // it never runs again while the window stays loaded
    cargaPendiente_ = false;
    comprobarReglaNombre();
    QApplication::restoreOverrideCursor();  // the hourglass of the load
    plataforma::RelojArena espera;
    const bool cargada = plataforma::ejecutarAvisandoErrores([&] {
        {
            // The lists and the first record are read from one state of the file: a database
            // that another program holds fails here, once, before anything else is read.
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
            cargar_listas();
            limpiar_pantalla();
            *modificado_ = false;  // filling the lists and clearing are nothing the user typed
            const Situacion s = situar(bd, Paso::Primero, QVariant());
            if (s.hallada) {
                mostrarRegistro(bd, s);
                return;
            }
        }
        setWindowTitle(d_.titulo + " - No hay registros");
        espera.liberar();
        empezarNuevo();
    });
    if (!cargada) {
        // Nothing half shown stays, and closing the window asks nothing about it.
        plataforma::ejecutarAvisandoErrores([this] { limpiar_pantalla(); });
        *modificado_ = false;
    }
}

void Formulario_registro::detenerPrimeraCarga() {
    timer_->stop();
    if (!cargaPendiente_) return;
    cargaPendiente_ = false;
    QApplication::restoreOverrideCursor();  // the hourglass of the load
}

void Formulario_registro::comprobarCambiosResueltos(const char* paso) const {
    if (*modificado_ && !cedido_)
        plataforma::avisarReglaRota(QString("the record window %1 %2 while the changes on screen were not settled "
                                            "(neither saved nor given up after the unsaved-changes question)")
                                        .arg(objectName(), QString::fromLatin1(paso)));
}

void Formulario_registro::mostrarRegistro(plataforma::ConexionBD& bd, const Situacion& s) {
    comprobarCambiosResueltos("shows another record");
    const QVariant clave = s.fila.value(d_.columnaClave);
    // Read before anything on screen changes: it reads every row the record is made of (its
    // child rows included), so a record that cannot be read whole (a damaged page, the file held
    // by another program) leaves the window as it was, the record it showed whole. It also makes
    // the next save ask rather than overwrite a change saved elsewhere while the window fills.
    QByteArray guardado = leerEstadoGuardado(bd, clave);
    try {
        limpiarAntesDeMostrar();
        guardado_ = std::move(guardado);
        mostrar_datos(bd, s.fila);
    } catch (...) {
        // A record shown halfway (a later read failed on the way) is not left on screen as if it
        // were whole, nor counted as work the user typed, nor bound to the record shown before.
        limpiar_pantalla();
        *modificado_ = false;
        volverTrasLecturaFallida();
        throw;
    }
    id_ = clave;
    if (s.total > 0) num_ = s.total;
    setWindowTitle(QString("%1 - %2 / %3").arg(d_.titulo).arg(s.posicion + 1).arg(num_));
    *modificado_ = false;
    cedido_ = false;
    descartePendiente_ = false;
    if (estado_ == Estado::Nuevo) aplicarEstado(Estado::Navegar);  // a stored record ends a new one
}

void Formulario_registro::volverTrasLecturaFallida() {
    // What the user chose to give up is gone with the screen; the step that failed tells its error.
    descartePendiente_ = false;
    cedido_ = false;
    if (recuperando_) return;  // the record shown before failed too: the caller starts an empty card
    recuperando_ = true;
    const auto fin = qScopeGuard([this] { recuperando_ = false; });
    // The stored record shown before, read again whole; its errors are the step's own, told by it.
    if (!esNuevo() && !id_.isNull()) {
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
            const Situacion s = situar(bd, Paso::Actual, id_);
            if (s.hallada) {
                mostrarRegistro(bd, s);
                return;
            }
        } catch (...) {
        }
    }
    // Nothing stored can be shown whole: an empty card of a new record, bound to no stored record,
    // so that no save writes it over one.
    limpiar_pantalla();
    if (!esNuevo() && !id_.isNull()) idAntesDeNuevo_ = id_;
    id_ = QVariant();
    guardado_.reset();
    aplicarEstado(Estado::Nuevo);
    try {
        prepararNuevo();
    } catch (...) {
        limpiar_pantalla();
    }
    *modificado_ = false;
    setWindowTitle(d_.tituloNuevo);
}

void Formulario_registro::aplicarEstado(Estado e) {
    estado_ = e;
    QAction* borrar = boton("Borrar");
    const QSet<QString> fijosNuevo = [this] {
        QSet<QString> s;
        for (const auto& b : d_.botones)
            if (b.fijoEnNuevo) s.insert(b.clave);
        return s;
    }();
    const QSet<QString> enDetalle = [this] {
        QSet<QString> s;
        for (const auto& b : d_.botones)
            if (b.activoEnDetalle) s.insert(b.clave);
        return s;
    }();
    for (QAction* a : ordenBotones_) {
        const QString k = a->objectName();
        switch (e) {
        case Estado::Navegar: a->setEnabled(true); break;
        case Estado::Nuevo:
            if (!fijosNuevo.contains(k)) a->setEnabled(k == "Guardar" || k == "Borrar" || k == "Ayuda");
            break;
        case Estado::DetalleEdicion:
            a->setEnabled(k == "Guardar" || k == "Borrar" || k == "Ayuda" || enDetalle.contains(k));
            break;
        case Estado::DetalleConsulta: a->setEnabled(k == "Ayuda"); break;
        }
    }
    if (!borrar) return;
    switch (e) {
    case Estado::Navegar:
    case Estado::DetalleConsulta:
        borrar->setIcon(plataforma::icono("Borrar"));
        borrar->setToolTip("Borrar registro");
        break;
    case Estado::Nuevo:
        borrar->setIcon(plataforma::icono("Cancelar"));
        borrar->setToolTip("Cancelar operación");
        break;
    case Estado::DetalleEdicion:
        borrar->setIcon(plataforma::icono("Cancelar"));
        borrar->setToolTip("Cancelar modificaciones y mostrar los datos originales");
        break;
    }
    borrar->setText(borrar->toolTip());
}

// ---------------------------------------------------------------------------------------------
// The toolbar

bool Formulario_registro::avisoCambiosSinPermiso() {
    // Changes that the user may not save are dropped by the step that follows, and said so.
    if (!*modificado_) return false;
    const bool nuevo = esNuevo();
    if (tienePermiso(nuevo ? 'A' : 'M')) return false;
    MsgBox(nuevo ? "El registro se ha visto modificado pero usted no tiene permiso para añadir nuevos registros, por "
                   "lo que no se guardarán los cambios realizados."
                 : "El registro se ha visto modificado pero usted no tiene permiso para modificar registros, por lo "
                   "que no se guardarán los cambios realizados.",
           Icono::Informacion, Botones::Aceptar, nuevo ? "Añadir nuevo registro" : "Modificar registro");
    *modificado_ = false;
    programarDescarte();
    return true;
}

void Formulario_registro::pulsarBoton(const QString& clave) {
    const EnOrden orden(*this);
    // The rights belong to the file logged in on: when it changed, the command seam asks for the
    // log-in first.
    plataforma::ejecutarOrdenDelUsuario([&] { atenderBoton(clave); });
}

void Formulario_registro::pulsarMenu(const QString& clave) {
    const EnOrden orden(*this);
    plataforma::ejecutarOrdenDelUsuario([&] {
        antesDeBoton();
        if (!Preguntar_guardar_cambios(false)) return;
        menuPropio(clave);
    });
}

Formulario_registro::EnOrden::EnOrden(Formulario_registro& f) : f_(f) {
    if (f_.ordenes_++ == 0) f_.cedido_ = false;
}

Formulario_registro::EnOrden::~EnOrden() {
    if (--f_.ordenes_ != 0) return;
    // The command is over: what the user chose not to keep and no step replaced goes now.
    if (f_.descartePendiente_ && !f_.cerrada_) plataforma::ejecutarAvisandoErrores([this] { f_.descartarCambios(); });
    f_.cedido_ = false;
}

void Formulario_registro::marcarCedido() {
    cedido_ = true;
    // Outside a toolbar command, what was settled lasts while the caller's command runs: it
    // ends with the event that started it.
    if (ordenes_ == 0)
        QTimer::singleShot(0, this, [this] {
            if (ordenes_ == 0) cedido_ = false;
        });
}

void Formulario_registro::atenderBoton(const QString& clave) {
    antesDeBoton();
    if (kTeclasConAviso.contains(clave)) avisoCambiosSinPermiso();
    if (clave == "Nuevo") {
        // The question comes before the right is looked at.
        if (!cederRegistro()) return;
        if (tienePermiso('A')) Nuevo_registro();
        else MsgBox(kSinPermisoAnadir, Icono::Informacion, Botones::Aceptar, "Añadir nuevo registro");
    } else if (clave == "Guardar") {
        guardarConPermiso(false);
    } else if (clave == "Borrar") {
        switch (estado_) {
        case Estado::Navegar:
            if (tienePermiso('B')) Borrar_registro();
            else MsgBox(kSinPermisoEliminar, Icono::Informacion, Botones::Aceptar, "Eliminar registro");
            break;
        case Estado::Nuevo: Cancelar_nuevo(); break;
        case Estado::DetalleEdicion: cancelarCorrecciones(); break;
        case Estado::DetalleConsulta: break;
        }
    } else if (clave == "Primero" || clave == "Anterior" || clave == "Posterior" || clave == "Ultimo") {
        if (clave == "Primero") Ir_primer_registro();
        else if (clave == "Anterior") Ir_registro_anterior();
        else if (clave == "Posterior") Ir_registro_siguiente();
        else Ir_ultimo_registro();
    } else if (clave == "Ayuda") {
        plataforma::Ejecutar_fichero(shell::MDI::existente(), plataforma::rutaPrograma(d_.ayuda), "Open");
    } else {
        botonPropio(clave);
    }
}

Boton Formulario_registro::preguntarCambios() {
    return MsgBox(kMensajeCambios, Icono::Informacion, Botones::SiNoCancelar, Caption());
}

bool Formulario_registro::Preguntar_guardar_cambios(bool antesDeNavegar) {
    if (!*modificado_ || cedido_) return true;
    const Boton r = preguntarCambios();
    if (r == Boton::Si) {
        fallo_ = false;
        if (!guardarConPermiso(antesDeNavegar)) return false;
    } else if (r != Boton::No) {
        return false;
    }
    marcarCedido();  // saved, or given up
    if (r == Boton::No) programarDescarte();
    return true;
}

bool Formulario_registro::cederRegistro(bool antesDeNavegar) {
    if (cargaPendiente_) return true;  // nothing shown yet
    if (!cedido_) {                    // not already settled in this command
        antesDeBoton();                // an open cell editor's text counts as typed
        avisoCambiosSinPermiso();
        if (!Preguntar_guardar_cambios(antesDeNavegar)) return false;
        marcarCedido();
    }
    return true;
}

void Formulario_registro::programarDescarte() {
    descartePendiente_ = true;
    if (ordenes_ == 0) descartarCambios();
}

void Formulario_registro::descartarCambios() {
    descartePendiente_ = false;
    if (cargaPendiente_) return;  // nothing shown yet
    const bool modificado = *modificado_;
    const bool cedido = cedido_;
    // Given up: the record shown again is no change left unsettled.
    *modificado_ = false;
    cedido_ = false;
    bool hecho = true;
    if (!esNuevo()) hecho = mostrarTrasPerderRegistro(id_, false);
    else if (!idAntesDeNuevo_.isNull()) hecho = mostrarTrasPerderRegistro(idAntesDeNuevo_, false);
    else empezarNuevo();
    if (hecho) return;
    // The file could not be read (and the user was told): the typed work stays, still unsaved.
    *modificado_ = modificado;
    cedido_ = cedido;
}

// ---------------------------------------------------------------------------------------------
// New, cancel, save

void Formulario_registro::Nuevo_registro() {
    if (cederRegistro()) empezarNuevo();
}

void Formulario_registro::empezarNuevo() {
    comprobarCambiosResueltos("starts a new record");
    // What the new record needs from the database is read first: a failure leaves the window
    // as it was.
    if (!leerAntesDeNuevo()) return;
    if (Caption().trimmed().toUpper().endsWith("NO HAY REGISTROS")) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        MsgBox(d_.mensajeVacia, Icono::Informacion, Botones::Aceptar, Caption());
    }
    limpiar_pantalla();
    if (!esNuevo()) idAntesDeNuevo_ = id_;
    id_ = QVariant();
    guardado_.reset();
    aplicarEstado(Estado::Nuevo);
    prepararNuevo();
    if (QWidget* w = primerCampo()) w->setFocus();
    *modificado_ = false;
    cedido_ = false;
    descartePendiente_ = false;
    setWindowTitle(d_.tituloNuevo);
}

void Formulario_registro::Cancelar_nuevo() {
    if (MsgBox("¿Desea cancelar la operación y salir sin guardar los datos?", Icono::Pregunta, Botones::SiNo,
               "Cancelar operación") != Boton::Si)
        return;
    // The new record is given up: the first record of the query, or another new one.
    *modificado_ = false;
    mostrarTrasPerderRegistro(QVariant(), false);
}

void Formulario_registro::cancelarCorrecciones() {
    if (MsgBox("¿Desea rechazar las modificaciones que hubiese realizado y volver a los datos originales?",
               Icono::Pregunta, Botones::SiNo, "Cancelar operación") != Boton::Si)
        return;
    const bool modificado = *modificado_;
    *modificado_ = false;  // given up
    const int errores = plataforma::erroresAvisados();
    if (mostrarClave(id_, QString(), {})) return;
    if (plataforma::erroresAvisados() != errores) {
        *modificado_ = modificado;  // the file could not be read: nothing is given up
        return;
    }
    // The record was removed meanwhile: the window, opened for it alone, has nothing to go back to.
    MsgBox("El registro ya no se encuentra en la base de datos.", Icono::Exclamacion, Botones::Aceptar,
           "Cancelar operación");
    cerrarMarco();
}

bool Formulario_registro::guardarConPermiso(bool silencioso) {
    const bool nuevo = esNuevo();
    if (!tienePermiso(nuevo ? 'A' : 'M')) {
        MsgBox(nuevo ? kSinPermisoAnadir : kSinPermisoModificar, Icono::Informacion, Botones::Aceptar,
               nuevo ? "Añadir nuevo registro" : "Modificar registro");
        fallo_ = true;
        return false;
    }
    return Guardar_registro(silencioso);
}

bool Formulario_registro::nombreRepetido(plataforma::ConexionBD& bd, bool nuevo) {
    if (d_.columnaNombre.isEmpty()) return false;
    // Both sides as names are compared: a name stored by an older program as "Caldo " stands in
    // the way of "Caldo", as "Caldo" stands in the way of "Caldo\u00A0" or "Caldo\u200B".
    const QString columna = plataforma::nombreSql(d_.columnaNombre);
    QVariantList valores;
    QString nombre = columna;
    const QString clave = plataforma::sqlClaveNombre(columna);
    if (!d_.sufijoNombre.isEmpty()) {
        // The part before the suffix, of the names that end with it (both as names are compared).
        nombre = "substr(" + clave + ", 1, length(" + clave + ") - ?)";
        valores << d_.sufijoNombre.size();
    }
    QString sql = QString("SELECT 1 FROM %1 WHERE %2 AND (? IS NULL OR %3 IS NOT ? COLLATE BINARY)")
                      .arg(plataforma::nombreSql(d_.tabla), plataforma::sqlMismoNombre(nombre),
                           plataforma::nombreSql(d_.columnaClave));
    if (!d_.sufijoNombre.isEmpty()) sql += " AND substr(" + clave + ", -?) = ?";
    if (!d_.condicionNombre.isEmpty()) sql += " AND (" + d_.condicionNombre + ")";
    sql += " LIMIT 1";
    const QVariant propio = nuevo ? QVariant() : id_;
    valores << plataforma::claveNombre(nombreTecleado()) << propio << propio;
    if (!d_.sufijoNombre.isEmpty()) valores << d_.sufijoNombre.size() << plataforma::claveNombre(d_.sufijoNombre);
    return bd.hayFilas(sql, valores);
}

void Formulario_registro::registrarNombre(QLineEdit* caja) { nombres_ << caja; }

void Formulario_registro::comprobarReglaNombre() const {
    const QString ventana = "la ventana «" + d_.nombre + "» ";
    switch (d_.reglaNombre) {
    case ReglaNombre::SinDeclarar:
        plataforma::avisarReglaRota(ventana + "no dice si sus nombres son únicos (DescripcionRegistro::reglaNombre)");
        break;
    case ReglaNombre::Unico:
        if (cajasDeNombre().isEmpty())
            plataforma::avisarReglaRota(ventana + "exige nombres únicos pero no dice en qué caja se escriben");
        break;
    case ReglaNombre::Repetible:
        if (!d_.columnaNombre.isEmpty())
            plataforma::avisarReglaRota(ventana + "compara nombres pero dice que pueden repetirse");
        break;
    }
}

QList<QLineEdit*> Formulario_registro::cajasDeNombre() const {
    QList<QLineEdit*> r;
    for (const QPointer<QLineEdit>& c : nombres_)
        if (c) r << c;
    return r;
}

QList<std::pair<QPointer<QLineEdit>, QString>> Formulario_registro::recortarNombres() {
    QList<std::pair<QPointer<QLineEdit>, QString>> r;
    for (QLineEdit* c : cajasDeNombre()) {
        const QString t = c->text();
        const QString guardado = plataforma::nombreGuardado(t);
        if (t == guardado) continue;
        r.append({c, t});
        c->setText(guardado);
    }
    return r;
}

QByteArray Formulario_registro::leerEstadoGuardado(plataforma::ConexionBD& bd, const QVariant& id) const {
    if (d_.filasRegistro.isEmpty()) return huellaRegistro(bd, {{d_.tabla, d_.columnaClave}}, id);
    return huellaRegistro(bd, d_.filasRegistro, id);
}

void Formulario_registro::releerEstadoGuardado() {
    if (esNuevo() || id_.isNull()) return;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        guardado_ = leerEstadoGuardado(bd, id_);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
}

bool Formulario_registro::Guardar_registro(bool silencioso) {
    fallo_ = false;
    const bool nuevo = esNuevo();
    // A refused key is a save that did not happen: the changes stay on screen.
    if (!nuevo && !acceso::Comprobar_clave("M")) {
        fallo_ = true;
        return false;
    }
    // A name is stored, checked and shown as names are stored (plataforma::nombreGuardado); a
    // save that stops with the typed work kept leaves the boxes as the user typed them.
    const QList<std::pair<QPointer<QLineEdit>, QString>> tecleados = recortarNombres();
    const auto restaurar = qScopeGuard([this, &tecleados] {
        if (!fallo_ || !*modificado_) return;
        for (const auto& [caja, texto] : tecleados)
            if (caja) caja->setText(texto);
    });
    if (!validarGuardado()) {
        fallo_ = true;
        return false;
    }
    // A number box whose text is no number it takes ("12abc" or "-3" pasted, "2,5" in a box of
    // whole numbers) stops the save: nothing is written, nothing on screen is lost.
    for (QWidget* campo : campos_->campos())
        if (!shell::comprobarNumero(campo, "Guardar datos")) {
            fallo_ = true;
            return false;
        }
    // The stored record as it was shown: the save finds out whether it changed elsewhere since.
    std::optional<QByteArray> esperado = nuevo || !escribeSobreElRegistro() ? std::nullopt : guardado_;
    QVariant id;
    QByteArray guardado;
    // The rows the write leaves out because the record they name was deleted meanwhile.
    FilasSinRegistro sinRegistro;
    // The record was deleted elsewhere and the user chose to store it again: what is said of it.
    bool deNuevo = false;
    QString guardadoDeNuevo;
    for (;;) {
        enum class Resultado { Escrito, Duplicado, CambiadoFuera } resultado = Resultado::Escrito;
        QByteArray actual;
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            plataforma::Transaccion t(bd);
            if (nombreRepetido(bd, nuevo)) {
                resultado = Resultado::Duplicado;
            } else if (esperado && (actual = leerEstadoGuardado(bd, id_)) != *esperado) {
                resultado = Resultado::CambiadoFuera;
            } else {
                sinRegistro.vaciar();
                id = escribirRegistro(bd, nuevo ? QVariant() : id_);
                guardado = leerEstadoGuardado(bd, id);
                guardadoDeNuevo = deNuevo ? mensajeGuardadoDeNuevo(bd, id) : QString();
                t.confirmar();
            }
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
            fallo_ = true;
            return false;
        }
        // The questions come once the file is free again: nothing waits on the user.
        if (resultado == Resultado::Duplicado) {
            MsgBox(d_.mensajeDuplicado, Icono::Exclamacion, Botones::Aceptar, "Guardar datos");
            fallo_ = true;
            return false;
        }
        if (resultado == Resultado::Escrito) break;
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        const Boton r = MsgBox(actual.isEmpty() ? kBorradoFuera : kCambiadoFuera, Icono::Exclamacion,
                               Botones::SiNoCancelar, "Guardar datos");
        fallo_ = true;
        if (r == Boton::Si) {
            esperado = actual;  // what the user chose to overwrite; a further change asks again
            deNuevo = actual.isEmpty();
            fallo_ = false;
            continue;
        }
        if (r == Boton::No) {
            *modificado_ = false;
            if (actual.isEmpty() || !mostrarClave(id_, QString(), {})) mostrarTrasPerderRegistro(QVariant(), true);
        }
        return false;
    }
    guardado_ = guardado;
    id_ = id;
    // The screen is what the file now holds (a copy saved from the screen included): nothing on
    // it is left to give up when the command ends.
    descartePendiente_ = false;
    {
        const bool modificado = *modificado_;
        // Rows were left out: the window shows the record as stored, and the user is told which.
        if (!sinRegistro.vacia()) {
            try {
                plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
                const Situacion s = situar(bd, Paso::Actual, id_);
                *modificado_ = false;  // just saved
                if (s.hallada) mostrarRegistro(bd, s);
            } catch (const plataforma::ErrorBD& e) {
                avisarErrorBD(e);
            }
        }
        // Every number box shows the value the save wrote from it, as a reload would show it.
        for (QWidget* campo : campos_->campos()) shell::mostrarValorGuardado(campo);
        mostrarGuardado();
        *modificado_ = modificado;
    }
    sinRegistro.avisar("Guardar datos");
    // The caption: the record's place in the record query, and the count.
    int posicion = 0;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        const Situacion s = situar(bd, Paso::Actual, id_);
        if (s.hallada) posicion = s.posicion;
        if (s.total > 0) num_ = s.total;
    } catch (const plataforma::ErrorBD&) {
    }
    if (num_ == 0) num_ = 1;
    setWindowTitle(QString("%1 - %2 / %3").arg(d_.titulo).arg(posicion + 1).arg(num_));
    if (*modificado_ && !silencioso)
        MsgBox(guardadoDeNuevo.isEmpty() ? mensajeGuardado() : mensajeGuardado() + "\n\n" + guardadoDeNuevo,
               Icono::Informacion, Botones::Aceptar, "Guardar datos");
    else if (!guardadoDeNuevo.isEmpty())
        MsgBox(guardadoDeNuevo, Icono::Informacion, Botones::Aceptar, "Guardar datos");
    const bool detalle = estado_ == Estado::DetalleEdicion;
    if (!detalle) aplicarEstado(Estado::Navegar);
    *modificado_ = false;
    emit registroGuardado();
    if (detalle) guardadoEnDetalle();
    return true;
}

// Closes the window and its frame in the workspace (a window outside it, itself).
void Formulario_registro::cerrarMarco() {
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) marco->close();
    else close();
}

void Formulario_registro::guardadoEnDetalle() {
    if (cerrando_) return;  // the window is already closing
    cerrarMarco();
}

// ---------------------------------------------------------------------------------------------
// Delete

bool Registro_relacionado(plataforma::ConexionBD& bd, const QVariant& clave, const QString& tabla,
                          const QString& columna) {
    return bd.hayFilas(QString("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                           .arg(plataforma::nombreSql(tabla), plataforma::nombreSql(columna)),
                       {clave});
}

void Formulario_registro::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) {
    const QString tabla = plataforma::nombreSql(d_.tabla);
    bd.ejecutar(QString("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2 IS ? COLLATE BINARY LIMIT 1)")
                    .arg(tabla, plataforma::nombreSql(d_.columnaClave)),
                {id});
}

void Formulario_registro::Borrar_registro() {
    if (!acceso::Comprobar_clave("E")) return;
    // The record that takes the deleted one's place: the next one; past the end, the first.
    QVariant destino;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        if (!situar(bd, Paso::Actual, id_).hallada) {
            // Another copy of the program removed it: nothing else is deleted in its place.
            MsgBox("El registro ya no se encuentra en la base de datos.", Icono::Exclamacion, Botones::Aceptar,
                   "Eliminar registro");
            return;
        }
        if (MsgBox("¿Está seguro de que desea eliminar este registro?", Icono::Pregunta, Botones::SiNo,
                   "Eliminar registro") != Boton::Si)
            return;
        if (!guardiasBorrado(bd)) return;
        const Situacion siguiente = situar(bd, Paso::Siguiente, id_);
        if (siguiente.hallada && !mismaClave(siguiente.fila.value(d_.columnaClave), id_))
            destino = siguiente.fila.value(d_.columnaClave);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::Transaccion t(bd);
        borrarFila(bd, id_);
        t.confirmar();
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    *modificado_ = false;  // what was typed on it went with the record
    mostrarTrasPerderRegistro(destino, true);
}

bool Formulario_registro::mostrarTrasPerderRegistro(const QVariant& destino, bool avisarVacia) {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
        Situacion s;
        if (!destino.isNull()) s = situar(bd, Paso::Actual, destino);
        if (!s.hallada) s = situar(bd, Paso::Primero, QVariant());
        if (s.hallada) {
            mostrarRegistro(bd, s);
            return true;
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    if (avisarVacia) setWindowTitle(d_.titulo + " - No hay registros");
    empezarNuevo();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Closing

void Formulario_registro::closeEvent(QCloseEvent* e) {
    if (cargaPendiente_) {
        // Closed before its first load: nothing is shown yet, so nothing typed is lost (the
        // load clears the screen anyway).
        detenerPrimeraCarga();
        cerrada_ = true;
        e->accept();
        return;
    }
    QAction* guardar = boton("Guardar");
    if (!*modificado_ || (guardar && !guardar->isEnabled())) {
        cerrada_ = true;
        e->accept();
        return;
    }
    const Boton r = preguntarCambios();
    if (r == Boton::No) {
        cerrada_ = true;
        e->accept();
        return;
    }
    if (r == Boton::Si) {
        fallo_ = false;
        cerrando_ = true;
        const bool guardado = guardarConPermiso(false);
        cerrando_ = false;
        if (guardado) {
            cerrada_ = true;
            e->accept();
            return;
        }
    }
    e->ignore();
}

}  // namespace registro

#include "moc_formulario_registro.cpp"
