/*
 * Shows, edits and stores the users of table USUARIOS on top of the generic record form.
 * descripcionUsuarios tells the base form which table, key, queries and buttons to use, and the
 * overrides fill, check and write the fields. Rights travel between the grid and the table columns
 * through the matrix kAreasPermisos, in mostrar_datos one way and in Meter_informacion the other.
 * The grid must have been prepared by limpiar_pantalla or prepararNuevo before mostrar_datos
 * writes rights into it. Passwords go only one way: a typed one is hashed for storage, and the
 * boxes are emptied after the save.
 */
#include "usuarios.h"

#include "sesion/claves.h"
#include "login.h"
#include "matriz_permisos.h"
#include "sesion/perfil.h"
#include "rejilla_permisos.h"

#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/esquema.h"
#include "shell/campos.h"
#include "shell/mdi.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QSqlRecord>

namespace acceso {
namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

const QColor kRojoOscuro(0x40, 0x00, 0x00);  // headings and their rules
const QColor kAzulOscuro(0x00, 0x00, 0x40);  // field captions
const QColor kAzulMarino(0x00, 0x00, 0x80);  // hints

const QString kSqlRegistros = "SELECT * FROM USUARIOS ORDER BY " + plataforma::sqlOrdenNombre("NOMBRE");
const QString kSqlBusqueda = "SELECT * FROM USUARIOS ORDER BY " + plataforma::sqlOrdenNombre("NOMBRE") + " ASC";

// NOMBRE is both the key and the column under the unique-name rule, so renaming a user changes its
// key. That is why escribirRegistro finds the row by the old id and returns the new name.
registro::DescripcionRegistro descripcionUsuarios() {
    registro::DescripcionRegistro d;
    d.nombre = "Usuarios";
    d.titulo = "Usuarios";
    d.tituloBusqueda = "Nombre";
    d.tituloNuevo = "Usuarios - Nuevo usuario";
    d.mensajeVacia = "No hay ningún Usuario dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = kUsuarios;
    d.ayuda = "Ayuda/usuarios/index.htm";
    d.sqlRegistros = kSqlRegistros;
    d.tabla = "USUARIOS";
    d.columnaClave = "NOMBRE";
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.columnaNombre = "NOMBRE";
    d.mensajeDuplicado = "Ya existe otro Usuario con el mismo Nombre";
    d.anchoTwips = 11520;
    d.altoTwips = 6270;
    d.botones = registro::botonesEdicion();
    d.botones << registro::BotonBarra::boton("Imprimir", "Imprimir registro") << registro::BotonBarra::separador()
              << registro::BotonBarra::desplegable("Buscar", "Buscar registro", {{"Buscar_nombre", "Buscar por Nombre"}})
              << registro::BotonBarra::hueco(6600);
    d.botones << registro::botonesNavegacion();
    return d;
}

// Password boxes show "*" for every character.
class EstiloAsterisco : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Only the password character is replaced; the other hints go to the base style.
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
        if (h == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(h, o, w, r);
    }
};

// The colour goes into WindowText, the palette role a QLabel uses for its text. The parent owns
// the label.
QLabel* etiqueta(QWidget* padre, const QString& texto, const QColor& color, qreal puntos, bool negrita) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// The picture below the hints: a padlock.
class Candado : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // All measures derive from 80 % of the shorter side, so the drawing keeps its proportions at
    // any size; a widget 81 pixels high and wider than that gives 64.8. The shackle is drawn
    // first, so that the body covers the ends of its legs.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal lado = std::min(width(), height()) * 0.8;
        const QRectF cuerpo(width() / 2.0 - lado * 0.4, height() / 2.0 - lado * 0.05, lado * 0.8, lado * 0.5);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), lado * 0.09));
        p.setBrush(Qt::NoBrush);
        const QRectF arco(cuerpo.left() + lado * 0.14, cuerpo.top() - lado * 0.38, lado * 0.52, lado * 0.62);
        // drawArc counts in sixteenths of a degree, so this is the upper half of the ellipse. The
        // two lines below carry its ends down to the body.
        p.drawArc(arco, 0, 180 * 16);
        p.drawLine(QPointF(arco.left(), arco.center().y()), QPointF(arco.left(), cuerpo.top()));
        p.drawLine(QPointF(arco.right(), arco.center().y()), QPointF(arco.right(), cuerpo.top()));
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
        p.setBrush(QColor(0xE0, 0xB0, 0x30));
        p.drawRoundedRect(cuerpo, 4, 4);
        p.setBrush(QColor(0x40, 0x30, 0x00));
        p.setPen(Qt::NoPen);
        p.drawEllipse(cuerpo.center(), lado * 0.05, lado * 0.05);
    }
};

}  // namespace

// Positions use the same scale as the size in the description: the rules start at 120 and are
// 11280 wide, so they end at 11400, inside the 11520 of the window.
Usuarios::Usuarios(QWidget* padre) : registro::Formulario_registro(descripcionUsuarios(), padre) {
    auto colocarEtiqueta = [this](QLabel* l, int x, int y, int ancho, int alto) { colocar(l, x, y, ancho, alto); };
    colocarEtiqueta(etiqueta(this, "Datos generales", kRojoOscuro, 8.25, true), 120, 480, 4000, 240);
    colocarEtiqueta(etiqueta(this, "Acceso a módulos y permisos", kRojoOscuro, 8.25, true), 120, 1560, 6000, 240);
    // Two rules 30 units apart make a double line under each of the two headings.
    for (int y : {720, 750, 1800, 1830}) {
        auto* regla = new QFrame(this);
        regla->setFrameShape(QFrame::HLine);
        regla->setFrameShadow(QFrame::Plain);
        QPalette p = regla->palette();
        p.setColor(QPalette::WindowText, kRojoOscuro);
        regla->setPalette(p);
        colocar(regla, 120, y, 11280, 15);
    }
    colocarEtiqueta(etiqueta(this, "Nombre", kAzulOscuro, 8.25, true), 120, 840, 3000, 225);
    colocarEtiqueta(etiqueta(this, "Contraseña", kAzulOscuro, 8.25, true), 7440, 840, 1935, 225);
    colocarEtiqueta(etiqueta(this, "Confimar Contraseña", kAzulOscuro, 8.25, true), 9480, 840, 2040, 225);

    nombre_ = new QLineEdit(this);
    nombre_->setObjectName("nombre");
    contrasena_ = new QLineEdit(this);
    contrasena_->setObjectName("Contraseña");
    confirmacion_ = new QLineEdit(this);
    confirmacion_->setObjectName("Contraseña_conf");
    // setStyle does not take ownership, so the window is made the parent of the style. Both
    // password boxes share this one object.
    auto* estilo = new EstiloAsterisco;
    estilo->setParent(this);
    for (QLineEdit* c : {nombre_, contrasena_, confirmacion_}) shell::limitarLongitud(c, 50);
    for (QLineEdit* c : {contrasena_, confirmacion_}) {
        c->setEchoMode(QLineEdit::Password);
        c->setStyle(estilo);
    }
    colocar(nombre_, 120, 1080, 7215, 300);
    colocar(contrasena_, 7440, 1080, 1935, 300);
    colocar(confirmacion_, 9480, 1080, 1935, 300);
    registrarCampo(nombre_, shell::kEnterTabula | shell::kSinApostrofo);
    registrarNombre(nombre_);
    registrarCampo(contrasena_, shell::kEnterTabula);
    registrarCampo(confirmacion_, shell::kEnterTabula);

    // This disabled grey box lies behind the grid and shows in its place while the grid is still
    // hidden, before the first Preparar_tabla. The grid is created after it and therefore lies on
    // top.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setEnabled(false);
    panel->setAutoFillBackground(true);
    QPalette pp = panel->palette();
    pp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(pp);
    colocar(panel, 120, 2040, 8295, 4095);
    permisos_ = new RejillaPermisos(this);
    colocar(permisos_, 150, 2070, 8235, 4065);
    // Only user clicks and double-click toggles emit modificado, so loading a record into the grid
    // does not mark it as changed.
    connect(permisos_, &RejillaPermisos::modificado, this, [this] { establecerModificado(true); });

    auto* vertical = new QFrame(this);
    vertical->setFrameShape(QFrame::VLine);
    vertical->setFrameShadow(QFrame::Plain);
    QPalette pv = vertical->palette();
    pv.setColor(QPalette::WindowText, kAzulMarino);
    vertical->setPalette(pv);
    colocar(vertical, 8520, 2040, 30, 4080);
    const char* const pistas[4] = {
        "* Para activar o desactivar un permiso, pulse sobre la celda correspondiente.",
        "* Para activar o desactivar todos los permisos de un módulo, haga doble click sobre el nombre del módulo",
        "* Para activar o desactivar todos los permisos de un mismo tipo, haga doble click sobre el nombre del permiso",
        ("* Para activar o desactivar todos los permisos, haga doble click sobre la celda situada en la parte superior "
         "derecha")};
    // The hints are named Label4 to Label7 and stand 660 units apart, at 2100, 2760, 3420 and
    // 4080.
    for (int i = 0; i < 4; ++i) {
        QLabel* l = etiqueta(this, QString::fromUtf8(pistas[i]), kAzulMarino, 6.75, false);
        l->setObjectName(QString("Label%1").arg(i + 4));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        colocar(l, 8700, 2100 + i * 660, 2700, 660);
    }
    auto* candado = new Candado(this);
    colocar(candado, 9240, 4800, 1695, 1215);

    setTabOrder(nombre_, contrasena_);
    setTabOrder(contrasena_, confirmacion_);

    // The boxes that held a typed password are emptied once it is stored.
    connect(this, &Formulario_registro::registroGuardado, this, [this] {
        // This must be worked out before the boxes are cleared. A password is stored if one was
        // just typed or if the record already had one; saving with empty boxes therefore keeps the
        // earlier answer.
        const bool guardada = !contrasena_->text().isEmpty() || contrasena_->property("guardada").toBool();
        // The blockers keep clear() from emitting change signals, so emptying the boxes after a
        // save is not taken for a new edit.
        const QSignalBlocker b1(contrasena_), b2(confirmacion_);
        contrasena_->clear();
        confirmacion_->clear();
        mostrarAvisoContrasena(guardada);
    });
}

// The answer is kept as a property of the password box, where the handler of registroGuardado
// reads it back. The placeholder is visible only while a box is empty, so typing hides it.
void Usuarios::mostrarAvisoContrasena(bool guardada) {
    contrasena_->setProperty("guardada", guardada);
    // Empty boxes keep the stored password; the hint says whether there is one.
    const QString aviso = guardada ? "(sin cambios)" : "(sin contraseña)";
    contrasena_->setPlaceholderText(aviso);
    confirmacion_->setPlaceholderText(aviso);
}

QWidget* Usuarios::primerCampo() const { return nombre_; }

// Preparar_tabla also drops the rights of the previous user, leaving the applicable cells blank
// until mostrar_datos fills them.
void Usuarios::limpiar_pantalla() {
    nombre_->clear();
    contrasena_->clear();
    confirmacion_->clear();
    mostrarAvisoContrasena(false);
    permisos_->Preparar_tabla();
}

// A new user starts with every applicable right granted. The grid is prepared first because
// Activar_todo skips only the cells already marked "N/A".
void Usuarios::prepararNuevo() {
    permisos_->Preparar_tabla();
    permisos_->Activar_todo();
}

// Expects a freshly prepared grid, since it writes only the pairs that have a column. A right
// counts as granted only when its value is exactly 1; NULL converts to 0 and shows as denied.
void Usuarios::mostrar_datos(plataforma::ConexionBD&, const QSqlRecord& fila) {
    nombre_->setText(fila.value("NOMBRE").toString());
    // The stored password is a hash: it is never shown, not even as its length.
    contrasena_->clear();
    confirmacion_->clear();
    // Only whether the hash is empty is used here, to choose the hint; NULL and an empty text both
    // mean that there is no password.
    mostrarAvisoContrasena(!fila.value("CONTRASEÑA").toString().isEmpty());
    for (const AreaPermisos& a : kAreasPermisos)
        for (int k = 0; k < kNumAcciones; ++k)
            if (a.columnas[k])
                permisos_->Escribir_Permiso(QString::fromUtf8(a.clave), QString::fromUtf8(kClavesAccion[k]),
                                            fila.value(QString::fromUtf8(a.columnas[k])).toInt() == 1);
}

// A name made only of spaces is refused, but the trimming serves this test alone and the name is
// stored as typed. Two empty password boxes are equal and pass, which is how a save leaves the
// password unchanged.
bool Usuarios::validarGuardado() {
    if (nombre_->text().trimmed().isEmpty()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Nombre"}), Icono::Exclamacion,
               Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    if (contrasena_->text() != confirmacion_->text()) {
        MsgBox("Verifique que ha introducido la misma contraseña en la confirmación de contraseña.", Icono::Exclamacion,
               Botones::Aceptar, "Validación de contraseña");
        confirmacion_->setFocus();
        return false;
    }
    return true;
}

QString Usuarios::nombreTecleado() const { return nombre_->text(); }

// Builds the list of columns and values that escribirRegistro uses for both UPDATE and INSERT, so
// the two statements cover the same columns.
QList<QPair<QString, QVariant>> Usuarios::Meter_informacion() const {
    QList<QPair<QString, QVariant>> r;
    const QString nombre = nombre_->text();
    r.append({"NOMBRE", nombre.isEmpty() ? QVariant() : QVariant(nombre)});
    // With empty boxes the column is left out altogether, so an UPDATE does not touch the stored
    // hash and an INSERT gives the new user none.
    if (!contrasena_->text().isEmpty()) r.append({"CONTRASEÑA", hashPasswordUsuario(contrasena_->text())});
    for (const AreaPermisos& a : kAreasPermisos) {
        for (int k = 0; k < kNumAcciones; ++k) {
            const QString area = QString::fromUtf8(a.clave);
            // Pairs without a column are skipped, except action index 4 of area "Usuarios": the
            // table does have a column for it, which is always written as 0.
            if (a.columnas[k])
                r.append({QString::fromUtf8(a.columnas[k]),
                          permisos_->Leer_Permiso(area, QString::fromUtf8(kClavesAccion[k])) ? 1 : 0});
            else if (area == "Usuarios" && k == 4)
                r.append({QString::fromUtf8(kColumnaUsuariosI), 0});  // its cell never holds a right
        }
    }
    return r;
}

// Updates the row whose name is id, or inserts one when id is null or no row matched. The new name
// is among the assignments: with id "Ana" and "Ana María" typed, the row found as "Ana" is
// renamed. The typed name is returned as the record's key from then on.
QVariant Usuarios::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    const auto valores = Meter_informacion();
    QStringList columnas;
    QVariantList datos;
    for (const auto& [c, v] : valores) {
        columnas << plataforma::nombreSql(c);
        datos << v;
    }
    int cambiadas = 0;
    if (!id.isNull()) {
        QStringList asignaciones;
        for (const QString& c : columnas) asignaciones << c + " = ?";
        // The id is appended last because the placeholder of the WHERE clause comes after those of
        // the assignments.
        QVariantList conClave = datos;
        conClave << id;
        // COLLATE BINARY asks for an exact match of the name, upper and lower case included, and
        // the subquery with LIMIT 1 keeps the change to one row even if several share it.
        cambiadas = bd.ejecutar("UPDATE USUARIOS SET " + asignaciones.join(", ") +
                                    " WHERE rowid IN (SELECT rowid FROM USUARIOS WHERE NOMBRE = ? COLLATE BINARY "
                                    "LIMIT 1)",
                                conClave);
    }
    // A new user, or one no longer in the table: a new row (without a password unless typed).
    if (cambiadas == 0) {
        QStringList marcas;
        for (int i = 0; i < columnas.size(); ++i) marcas << "?";
        bd.ejecutar("INSERT INTO USUARIOS (" + columnas.join(", ") + ") VALUES (" + marcas.join(", ") + ")", datos);
    }
    return nombre_->text();
}

QString Usuarios::mensajeGuardado() const {
    return "Información guardada correctamente.\n\nLos permisos harán efecto la próxima vez que inicie la aplicación "
           "con este usuario.";
}

void Usuarios::botonPropio(const QString& clave) {
    // The window has no printout: the key only offers to save the changes.
    if (clave == "Imprimir") Preguntar_guardar_cambios(false);
}

void Usuarios::menuPropio(const QString& clave) {
    if (clave == "Buscar_nombre") Buscar_registro();
}

// Cancelling or accepting an empty text leaves the current record as it is. The typed letters
// become a pattern passed as a bound value, not as part of the SQL text.
void Usuarios::Buscar_registro() {
    plataforma::Peticion p;
    p.tipo = "InputBox";
    p.titulo = descripcion().tituloBusqueda;
    p.texto = "Introduzca el Nombre del Usuario a localizar (basta con introducir las primeras letras):";
    p.datos.insert("longitud", plataforma::longitudColumna("USUARIOS", "NOMBRE"));
    const plataforma::Respuesta r = plataforma::preguntar(p);
    if (r.cancelada || r.texto.isEmpty()) return;
    buscarRegistro(kSqlBusqueda, plataforma::sqlInicioNombre("NOMBRE"),
                   {plataforma::patronInicioNombre(r.texto)}, descripcion().tituloBusqueda);
}

// Also installs the login window. The lambda creates a user window only when it is called, so
// registering builds none.
void registrarVentanaUsuarios() {
    instalarVentanaLogin();
    shell::MDI::registrarVentana("Usuarios", "Usuarios", [] { return new Usuarios; });
}

}  // namespace acceso

#include "moc_usuarios.cpp"
