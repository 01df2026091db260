/*
 * Runs the window that records how many covers were served on a date, as a grid of six typologies
 * by two services with totals. The record-window base drives it through the overrides:
 * cargar_listas puts the typology names on the labels, mostrar_datos fills the boxes from a row,
 * and validarGuardado must accept them before escribirRegistro turns them into a row. The boxes
 * are the only working copy of the data. Cells and totals sit in flat arrays whose index order is
 * shared by the layout, the sums and the SQL, so it must change everywhere at once.
 */
#include "control_cubiertos.h"

#include "apariencia_control.h"
#include "cubiertos.h"
#include "datos_raciones.h"
#include "impresion_control.h"

#include "sesion/perfil.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/reloj_arena.h"
#include "platform/tipografia.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rotulos.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlRecord>

namespace control {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace {

// Paired by position with kFicherosPeriodo: menuPropio looks the menu key up here and prints the
// file at the same index, so both lists must grow and be reordered together.
const QStringList kInformesPeriodo{"informeentrefechas", "informeprimerservicio", "informesegundoservicio",
                                   "informetotales"};
const QStringList kFicherosPeriodo{"Control_cubiertos_periodo.rpt", "Control_cubiertos_periodo_primer.rpt",
                                   "Control_cubiertos_periodo_segundo.rpt", "Control_cubiertos_periodo_total.rpt"};

// The keys given to the buttons and menu entries here are the strings that botonPropio and
// menuPropio compare with; a key changed on one side only leaves its entry doing nothing.
registro::DescripcionRegistro descripcionCubiertos() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Control_cubiertos";
    d.reglaNombre = registro::ReglaNombre::Repetible;
    d.titulo = Control_cubiertos::kTitulo;
    d.tituloBusqueda = "Búsqueda por Fecha";
    d.tituloNuevo = Control_cubiertos::kTitulo + " - Nuevo control de cubiertos";
    d.mensajeVacia = "No hay ningún Control de cubiertos dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kCubiertos;
    d.ayuda = "Ayuda/control_cubiertos/index.htm";
    d.sqlRegistros = Control_cubiertos::kSqlRegistros;
    d.tabla = "Control_cubiertos";
    d.columnaClave = "Id";
    d.anchoTwips = 10425;
    d.altoTwips = 4170;
    d.botones = registro::botonesEdicion();
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes",
                                         {{"informediario", "Informe diario"},
                                          {"informeentrefechas", "Informe entre fechas"},
                                          {"informeprimerservicio", "Informe entre fechas - Primer Servicio"},
                                          {"informesegundoservicio", "Informe entre fechas - Segundo Servicio"},
                                          {"informetotales", "Informe entre fechas con Totales"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro", {{"Buscar_Fecha", "Buscar por Fecha"}})
              << BotonBarra::separador()
              << BotonBarra::boton("Control_raciones", "Calcular las raciones de las cartas de una fecha")
              << BotonBarra::hueco(3400);
    d.botones << registro::botonesNavegacion();
    return d;
}

// A locked box is read-only and also refuses the focus, so neither Tab nor a click stops on a
// total.
QLineEdit* caja(QWidget* padre, const QString& nombre, bool bloqueada) {
    auto* l = new QLineEdit(padre);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    l->setReadOnly(bloqueada);
    if (bloqueada) l->setFocusPolicy(Qt::NoFocus);
    return l;
}

}  // namespace

const QString Control_cubiertos::kTitulo = "Control de Cubiertos";
// The window walks its records newest first, while the search query below goes oldest first; Id
// settles the order of rows with equal dates.
const QString Control_cubiertos::kSqlRegistros = "SELECT * FROM [Control_cubiertos] ORDER BY [FECHA]DESC, Id";
const QString Control_cubiertos::kSqlBusqueda = "SELECT * FROM [Control_cubiertos] ORDER BY [Fecha]ASC, Id";

Control_cubiertos::Control_cubiertos(QWidget* padre) : registro::Formulario_registro(descripcionCubiertos(), padre) {
    setWindowTitle(" Control de Cubiertos");
    setFont(plataforma::fuente("Comic Sans MS", 8.25));

    shell::seccion(this, "Datos generales", 120, 480, 4500);
    QLabel* lf = shell::rotulo(this, "Fecha", kAzulOscuro);
    lf->setObjectName("Lbl_Fecha");
    colocar(lf, 120, 870, 720, 240);
    fecha_ = new QLineEdit(this);
    fecha_->setObjectName("Fecha");
    shell::cajaFecha(fecha_);
    colocar(fecha_, 840, 810, 1215, 330);
    registrarCampo(fecha_, shell::kEnterTabula);
    // Lets eventFilter see the focus leave the date, which is when a wrong one is reported.
    fecha_->installEventFilter(this);

    auto cabecera = [this](const QString& t, int x, int ancho) {
        QLabel* l = shell::rotulo(this, t, kAzulOscuro);
        l->setAlignment(Qt::AlignCenter);
        colocar(l, x, 840, ancho, 240);
    };
    cabecera("1er. servicio", 4785, 1125);
    cabecera("2º. servicio", 5985, 1125);
    cabecera("TOTAL", 7275, 1185);
    QLabel* pista = shell::rotulo(this, "Para modificar una Tipología, haga doble click sobre ella", QColor(0x80, 0x80, 0x80),
                                  6.75, false);
    pista->setWordWrap(true);
    colocar(pista, 8760, 840, 1500, 555);

    auto* regla1 = shell::regla(this, kAzulOscuro);
    colocar(regla1, 120, 1200, 8400, 15);
    auto* regla2 = shell::regla(this, kAzulOscuro);
    colocar(regla2, 120, 3600, 8400, 15);
    auto* vertical = new QFrame(this);
    vertical->setStyleSheet("background: rgb(0, 0, 64);");
    colocar(vertical, 7200, 840, 15, 3240);

    // One pass builds a whole row: name, one cell per service and the row's total. Rows are 360
    // twips apart, so the sixth starts at 1320 + 360 * 5 = 3120 and ends above the rule at 3600.
    for (int n = 1; n <= 6; ++n) {
        const int y = 1320 + 360 * (n - 1);
        QLabel* nombre = shell::rotulo(this, "-", kAzulOscuro);
        nombre->setObjectName(QString("Nombre_tipo_%1").arg(n));
        nombre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        nombre->setAutoFillBackground(true);
        nombre->setStyleSheet("background: rgb(224, 224, 224);");
        // A double click on the name renames the typology: a command of the user.
        plataforma::ordenAlEvento(nombre, QEvent::MouseButtonDblClick, [this, n] { Renombrar_tipologia(n); });
        colocar(nombre, 480, y, 4215, 240);
        nombres_[size_t(n - 1)] = nombre;
        for (int s = 0; s < 2; ++s) {
            QLineEdit* c = caja(this, QString("Tipo_%1_%2").arg(n).arg(s == 0 ? 'A' : 'B'), false);
            // Digits only, nine at most: a separator, a letter or the minus sign typed does not
            // appear, and a paste that holds one, or more digits than fit, is refused and told.
            registrarCampo(c, shell::kEnterTabula);
            shell::cajaNumerica(c, plataforma::TipoValor::Entero, shell::kSinSeparadores, kMaxDigitosCubiertos);
            c->installEventFilter(this);
            colocar(c, s == 0 ? 4800 : 6000, y, 1095, 315);
            // Cells are stored by service, then typology: 0 to 5 hold the first service and 6 to
            // 11 the second. Typology 2 of the second service is 2 - 1 + 6 = 7.
            celdas_[size_t(n - 1 + 6 * s)] = c;
        }
        QLineEdit* h = caja(this, QString("Suma_%1_H").arg(n), true);
        colocar(h, 7320, y, 1095, 315);
        sumas_[size_t(n - 1)] = h;
    }
    QLabel* total = shell::rotulo(this, "TOTAL CUBIERTOS", kAzulOscuro);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setStyleSheet("background: rgb(224, 224, 224);");
    colocar(total, 120, 3720, 4545, 240);
    const char* nombresSumas[] = {"Suma_1_V", "Suma_2_V", "Suma_Total"};
    // The bottom totals line up with the columns above: 4800, 6000 and, with the extra 120 that
    // clears the vertical rule, 7320. They take places 6, 7 and 8 of sumas_, after the six row
    // totals.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* s = caja(this, nombresSumas[i], true);
        colocar(s, 4800 + 1200 * i + (i == 2 ? 120 : 0), 3720, 1095, 315);
        sumas_[size_t(6 + i)] = s;
    }
    // Runs once both loops above have filled the nine places of sumas_; earlier, some pointers
    // would not be set yet.
    for (QLineEdit* s : sumas_) {
        shell::pintarCampo(s, QColor(0xF0, 0xF0, 0xF0), kTextoCampo);
        // A total of ten digits or more is written smaller, whole inside its box.
        shell::cifraEntera(s);
    }
    shell::pintarCampo(fecha_, shell::kFondoCampo, kTextoCampo);
    for (QLineEdit* c : celdas_) shell::pintarCampo(c, shell::kFondoCampo, kTextoCampo);
    // Tab follows the array order, so it goes from the date down the whole first service and then
    // down the second, not across the rows.
    QWidget* anterior = fecha_;
    for (QLineEdit* c : celdas_) {
        setTabOrder(anterior, c);
        anterior = c;
    }
}

// Maps a typology from 1 to 6 and a service letter to its box. A letter other than 'B' means the
// first service, and a typology out of range gives null.
QLineEdit* Control_cubiertos::celda(int n, char servicio) const {
    if (n < 1 || n > 6) return nullptr;
    return celdas_[size_t(n - 1 + (servicio == 'B' ? 6 : 0))];
}

void Control_cubiertos::cargar_listas() {
    // Emptied before the read, so that a failed one leaves blank labels and not names that may be
    // out of date.
    for (QLabel* l : nombres_) l->clear();
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        const auto nombres = nombresTipologias(bd);
        for (int n = 0; n < 6; ++n) nombres_[size_t(n)]->setText(nombres[size_t(n)]);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
}

// Recomputes the nine totals from the text in the cells, saved or not. The texts go in the order
// of celdas_, the order control::Sumar receives them in.
void Control_cubiertos::Sumar() {
    std::array<QString, 12> textos;
    for (int i = 0; i < 12; ++i) textos[size_t(i)] = celdas_[size_t(i)]->text();
    // The qualifier is needed: inside the class, plain Sumar would find this method and not the
    // free function.
    const SumasCubiertos s = control::Sumar(textos);
    for (int n = 0; n < 6; ++n) sumas_[size_t(n)]->setText(s.tipologias[size_t(n)]);
    sumas_[6]->setText(s.servicio1);
    sumas_[7]->setText(s.servicio2);
    sumas_[8]->setText(s.total);
}

// Checks the range and the permission to modify before asking. The name is written in its own
// transaction straight away, apart from the record's save.
void Control_cubiertos::Renombrar_tipologia(int n) {
    if (n < 1 || n > 6) return;
    if (!tienePermiso('M')) {
        MsgBox(registro::kSinPermisoModificar, Icono::Informacion, Botones::Aceptar, "Modificar registro");
        return;
    }
    QLabel* l = nombres_[size_t(n - 1)];
    const plataforma::Respuesta r =
        shell::Preguntar_Texto("Cambiar Tipología", "Introduzca la nueva Tipología:", 30, QString(), l->text());
    // A cancelled prompt and the answer "|" both mean that no new name was given.
    if (r.cancelada || r.texto == "|") return;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::Transaccion t(bd);
        renombrarTipologia(bd, n, r.texto);
        t.confirmar();
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    // Reached only after the commit, so a failed write leaves the old name on screen.
    l->setText(r.texto);
}

bool Control_cubiertos::fechaVacia() const { return shell::estadoFechaCaja(fecha_) == plataforma::EstadoFecha::Vacia; }

// Rejects only a date that is filled in wrongly. An empty one passes, so callers that need a date
// test fechaVacia first. On failure the focus returns to the box with its text selected, ready to
// be typed over.
bool Control_cubiertos::comprobarFecha(const QString& titulo) {
    if (shell::estadoFechaCaja(fecha_) != plataforma::EstadoFecha::Incorrecta) return true;
    MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, titulo);
    fecha_->setFocus();
    fecha_->selectAll();
    return false;
}

// Works on the date in the box, which need not be saved yet.
void Control_cubiertos::Control_raciones() {
    const QString titulo = "Control de raciones";
    if (fechaVacia()) {
        MsgBox("La fecha no puede estar vacia.", Icono::Exclamacion, Botones::Aceptar, titulo);
        return;
    }
    if (!comprobarFecha(titulo)) return;
    const QString texto = shell::textoFecha(fecha_);
    std::optional<QPair<double, double>> r;
    try {
        plataforma::RelojArena espera;
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        r = racionesDeFecha(bd, shell::fechaCaja(fecha_));
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    // No value means that the date has no portion controls, which is told apart from controls
    // whose figures are zero.
    if (!r) {
        MsgBox("No hay controles de raciones con fecha " + texto + ".", Icono::Exclamacion, Botones::Aceptar, titulo);
        return;
    }
    MsgBox(textoResumenRaciones(texto, r->first, r->second), Icono::Informacion, Botones::Aceptar, titulo);
}

void Control_cubiertos::Buscar_Fecha() {
    const QString& titulo = descripcion().tituloBusqueda;
    const plataforma::Respuesta r = shell::Preguntar_Fecha(
        titulo, "Introduzca la Fecha del Control de Cubiertos a localizar (en formato DD/MM/AAAA):", "##/##/####",
        plataforma::kFechaVaciaMascara);
    // Cancelling, "|" and an empty text all end the search quietly; only a text that is not a date
    // gets a message.
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    const QDate d = plataforma::LeerFecha(r.texto.trimmed());
    if (!d.isValid()) {
        MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, titulo);
        return;
    }
    // Compares just the first ten characters of the stored date, so anything stored after the day
    // does not prevent a match.
    buscarRegistro(kSqlBusqueda, "substr(Fecha, 1, 10) = ?", {plataforma::FechaBD(d)}, titulo);
}

void Control_cubiertos::limpiar_pantalla() {
    fecha_->clear();
    for (QLineEdit* c : celdas_) c->clear();
    // The totals are emptied directly instead of through Sumar, so that a cleared window does not
    // depend on what the sums give for empty cells.
    for (QLineEdit* s : sumas_) s->clear();
}

void Control_cubiertos::mostrar_datos(plataforma::ConexionBD&, const QSqlRecord& fila) {
    shell::mostrarFecha(fecha_, plataforma::FechaDesdeBD(fila.value("Fecha")));
    for (int n = 1; n <= 6; ++n)
        for (char s : {'A', 'B'}) {
            const QVariant v = fila.value(QString("Tipo_%1_%2").arg(n).arg(s));
            shell::mostrarValor(celda(n, s), v, "0");
        }
    // Needed here because filling a box from code moves no focus, and the totals otherwise follow
    // only when a cell loses it.
    Sumar();
}

QWidget* Control_cubiertos::primerCampo() const { return fecha_; }

// Goes from the cheap checks to the one that reads the database, and stops at the first failure
// with its own message. The date must be known to be present and correct before the duplicate
// query uses it.
bool Control_cubiertos::validarGuardado() {
    if (fechaVacia()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Fecha"}), Icono::Exclamacion,
               Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    if (!comprobarFecha("Error")) return false;
    // Covers the cells' content whatever way it got there, and puts the focus on the first one
    // refused.
    for (QLineEdit* c : celdas_)
        if (!celdaCubiertosValida(c->text())) {
            MsgBox("Los cubiertos deben ser números enteros de " + QString::number(kMaxDigitosCubiertos) +
                       " cifras como máximo.",
                   Icono::Exclamacion, Botones::Aceptar, "Guardar datos");
            c->setFocus();
            return false;
        }
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // A new record excludes no row of its own, so 0 is bound in place of its key. A null would
        // make "Id <> ?" unknown for every row in SQL, and no duplicate would ever be found.
        const QVariant propio = esNuevo() ? QVariant(0) : Id_registro();
        if (bd.hayFilas("SELECT 1 FROM Control_cubiertos WHERE substr(Fecha, 1, 10) = ? AND Id <> ? LIMIT 1",
                        {plataforma::FechaBD(shell::fechaCaja(fecha_)), propio})) {
            MsgBox("Ya existe otro Control de cubiertos con la misma Fecha", Icono::Exclamacion, Botones::Aceptar,
                   "Guardar datos");
            return false;
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    return true;
}

// Returns the key the record is stored under, which may differ from the one passed in. Relies on
// validarGuardado having accepted the date and the cells.
QVariant Control_cubiertos::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    QVariantList valores{plataforma::FechaBD(shell::fechaCaja(fecha_))};
    // An empty cell is stored as 0. Values follow celdas_, and the column names below are built in
    // the same order, service first and typology second; swapping those two loops would store
    // counts under the wrong columns.
    for (QLineEdit* c : celdas_) valores << (c->text().isEmpty() ? 0 : c->text().toLongLong());
    QStringList columnas;
    for (char s : {'A', 'B'})
        for (int n = 1; n <= 6; ++n) columnas << QString("Tipo_%1_%2").arg(n).arg(s);
    if (!id.isNull()) {
        // The join puts " = ?" between the names and the last one is added by hand, giving 13
        // assignments and then the key, 14 values in all. When no row was updated, because the
        // record is no longer there, the code goes on and inserts it again under a new key.
        if (bd.ejecutar("UPDATE Control_cubiertos SET Fecha = ?, " + columnas.join(" = ?, ") + " = ? WHERE Id = ?",
                        valores + QVariantList{id}) > 0)
            return id;
    }
    const qint64 clave = bd.siguienteId("Control_cubiertos", "Id");
    // Here the key comes first: two placeholders for Id and Fecha plus twelve for the cells match
    // the 14 values bound.
    bd.ejecutar("INSERT INTO Control_cubiertos (Id, Fecha, " + columnas.join(", ") + ") VALUES (?, ?" +
                    QString(", ?").repeated(12) + ")",
                QVariantList{clave} + valores);
    return clave;
}

void Control_cubiertos::botonPropio(const QString& clave) {
    if (clave == "Control_raciones") Control_raciones();
}

void Control_cubiertos::menuPropio(const QString& clave) {
    if (clave == "Buscar_Fecha") {
        Buscar_Fecha();
        return;
    }
    const bool diario = clave == "informediario";
    const int i = kInformesPeriodo.indexOf(clave);
    // A key that is no report leaves before the permission check, so it raises no message about
    // printing.
    if (!diario && i < 0) return;
    if (!tienePermiso('I')) {
        MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
        return;
    }
    // A record not saved yet has no key and goes as 0, with the date as shown in the box.
    if (diario) Imprimir_informediario(Id_registro().isNull() ? 0 : Id_registro().toLongLong(), shell::textoFecha(fecha_));
    else Imprimir_cubiertos_periodo(kFicherosPeriodo[i]);
}

bool Control_cubiertos::eventFilter(QObject* o, QEvent* e) {
    // The totals are brought up to date when a cell is left, not at each digit typed.
    if (e->type() == QEvent::FocusOut)
        for (QLineEdit* c : celdas_)
            if (o == c) Sumar();
    if (o == fecha_ && e->type() == QEvent::FocusOut) {
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup also takes the focus away, but the user
        // has not finished with the date then, so no message appears.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) comprobarFecha("Error");
    }
    // The event goes on to the base in every case, since the filter only watches.
    return registro::Formulario_registro::eventFilter(o, e);
}

void registrarVentanaControlCubiertos() {
    // Registers a way to build the window, not a window: one is created each time the function is
    // called.
    shell::MDI::registrarVentana("Control_cubiertos", "Control de Cubiertos", [] { return new Control_cubiertos; });
}

}  // namespace control

#include "moc_control_cubiertos.cpp"
