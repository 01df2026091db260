/*
 * Shows the program's settings in a fixed-size window, checks what the user typed and writes it to
 * the INI file in one go. Data runs in a circle: the global settings fill the boxes, the boxes go
 * to the file, and the main window then reads the file back into the globals. Margin texts pass
 * through one reader on the way in and on the way out, so box, check and file agree. Two flags
 * steer closing: one says that a box has changed since the last load or save, the other that the
 * last save was refused.
 */
#include "configuracion.h"

#include "campos.h"
#include "globales.h"
#include "mdi.h"
#include "modulos.h"

#include "platform/iconos.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ini.h"
#include "platform/ordenes.h"
#include "platform/programa.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace shell {
namespace {

using plataforma::twipsAPixeles;

// The leading space belongs to the title bar; the registry at the end of the file gets the trimmed
// text.
const QString kCaption = " Configuración";
const QColor kRojoOscuro(0x40, 0x00, 0x00);  // headings and rules
const QColor kAzulOscuro(0x00, 0x00, 0x40);  // field labels

// Takes twips relative to the parent widget. Pixel values such as `width()` must not be passed
// here, as they would be converted once more.
void colocar(QWidget* w, int x, int y, int ancho, int alto) {
    w->setGeometry(twipsAPixeles(x), twipsAPixeles(y), twipsAPixeles(ancho), twipsAPixeles(alto));
}

// Font and palette are changed on copies and set back, because the widget hands out only constant
// references. The parent owns the label, so the callers need not keep the pointer.
QLabel* etiqueta(QWidget* padre, const QString& texto, const QColor& color, bool negrita = true,
                 Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(negrita);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setAlignment(alineacion);
    return l;
}

// A double rule across a group, under its heading.
void reglaDoble(QWidget* padre, int x, int y, int ancho) {
    for (int d : {0, 45}) {
        auto* r = new QFrame(padre);
        r->setFrameShape(QFrame::HLine);
        r->setFrameShadow(QFrame::Plain);
        // A plain frame is drawn in the palette's foreground colour, so that is the role to
        // change.
        QPalette p = r->palette();
        p.setColor(QPalette::WindowText, kRojoOscuro);
        r->setPalette(p);
        colocar(r, x, y + d, ancho, 15);
    }
}

// A label with arrows marking its four margins.
class DibujoEtiqueta : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Every position is derived from `rect()`, so the drawing follows the size of the widget and
    // holds no fixed coordinates apart from small pixel insets.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 4 pixels keeps the outline and the arrow tips at the sheet's edge inside
        // the widget.
        const QRectF hoja = QRectF(rect()).adjusted(4, 4, -4, -4);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(Qt::white);
        p.drawRect(hoja);
        // The text area keeps half the width and 56 % of the height: a sheet of 100 by 200 gives
        // an area of 50 by 112 that starts at 25, 44.
        const QRectF texto = hoja.adjusted(hoja.width() * 0.25, hoja.height() * 0.22, -hoja.width() * 0.25,
                                           -hoja.height() * 0.22);
        p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(texto);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        // Lines at one, two and three quarters of the height; 0 and 4 are left out because they
        // would fall on the dashed border.
        for (int i = 1; i <= 3; ++i) {
            const qreal y = texto.top() + texto.height() * i / 4.0;
            p.drawLine(QPointF(texto.left() + 4, y), QPointF(texto.right() - 4, y));
        }
        p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 1.2));
        // Draws a line with a filled head at both ends. `u` is the unit vector from `a` to `b` and
        // `n` is its perpendicular; each head has its tip on the end point and its base 5 pixels
        // inwards, 3 pixels to either side.
        auto flecha = [&p](QPointF a, QPointF b) {
            p.drawLine(a, b);
            const QPointF d = b - a;
            const qreal l = std::hypot(d.x(), d.y());
            // In a tiny widget the two ends can coincide, and the division by the length below
            // would then fail to give a direction.
            if (l < 1) return;
            const QPointF u = d / l, n(-u.y(), u.x());
            for (const QPointF& extremo : {a, b}) {
                // The base of a head lies towards the other end, so the direction is reversed at
                // `b`.
                const QPointF dir = extremo == a ? u : -u;
                QPainterPath punta;
                punta.moveTo(extremo);
                punta.lineTo(extremo + dir * 5 + n * 3);
                punta.lineTo(extremo + dir * 5 - n * 3);
                punta.closeSubpath();
                p.fillPath(punta, QColor(0xC0, 0x00, 0x00));
            }
        };
        const qreal cx = texto.center().x(), cy = texto.center().y();
        // Each arrow spans the gap between the sheet and the text area on one side, in the order
        // top, bottom, left, right.
        flecha({cx, hoja.top()}, {cx, texto.top()});
        flecha({cx, texto.bottom()}, {cx, hoja.bottom()});
        flecha({hoja.left(), cy}, {texto.left(), cy});
        flecha({texto.right(), cy}, {hoja.right(), cy});
    }
};

// A stored margin that `leerMargen` refuses is shown as zero, so the box starts with a text that
// can be saved.
QString comoMargen(const QString& global) { return plataforma::Format(leerMargen(global).value_or(0.0), "#,##0.00"); }

}  // namespace

QString textoMargen(const QString& texto) {
    QString t = texto;
    // Both separators must be set: replacing an empty string would insert the decimal separator
    // between all the characters, and an empty decimal separator would turn "1.5" into "15".
    if (!Separador_miles.isEmpty() && !Separador_decimal.isEmpty()) t.replace(Separador_miles, Separador_decimal);
    return t;
}

std::optional<double> leerMargen(const QString& texto) {
    const QString t = textoMargen(texto).trimmed();
    // Blank is a valid margin of zero, which leaves the empty result to mean a refusal and nothing
    // else.
    if (t.isEmpty()) return 0.0;
    const std::optional<double> v = plataforma::LeerNumeroEstricto(t);
    // The box shows a margin with two decimals in its five characters: 99,99 at most.
    if (!v || *v < 0 || *v >= 100) return std::nullopt;
    // Decimals are counted in the text, since the number alone no longer shows how many were
    // typed. With a decimal comma, "1,25" has 4 - 1 - 1 = 2 and passes, while "1,234" has 3 and is
    // refused.
    const qsizetype decimal = t.indexOf(Separador_decimal);
    if (decimal >= 0 && t.size() - decimal - 1 > 2) return std::nullopt;
    return v;
}

// Quotes the text as the user typed it, before any change of separator, so that it can be
// recognised in the box.
QString avisoMargen(const QString& texto) {
    return "'" + texto.trimmed() +
           "' no es un margen válido: exprese los márgenes en centímetros, de 0 a 99,99, con dos decimales "
           "como máximo (por ejemplo, 1,25).";
}

Configuracion::Configuracion(QWidget* padre) : QWidget(padre) {
    setObjectName("Configuracion");
    setWindowTitle(kCaption);
    // An accepted close destroys the window, so a pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);
    // The size has to be fixed because most of the contents stand at absolute positions and would
    // not follow a resize.
    setFixedSize(twipsAPixeles(11475), twipsAPixeles(3735));
    campos_ = new GrupoCampos(this);

    barra_ = new QToolBar("Toolbar1", this);
    barra_->setObjectName("Toolbar1");
    barra_->setIconSize(QSize(20, 20));
    // The toolbar is a plain child here, not docked in a main window, so it is placed by hand.
    // `width()` is already right because the fixed size was set above.
    barra_->setGeometry(0, 0, width(), twipsAPixeles(420));
    // The key serves as the action's object name and as the argument of `pulsarBoton`, so a new
    // button needs a branch there too. The handler captures the key by value, as it runs long
    // after this call has ended.
    auto boton = [this](const QString& clave, const QString& ayuda, const QIcon& icono) {
        QAction* a = barra_->addAction(icono, ayuda);
        a->setObjectName(clave);
        a->setToolTip(ayuda);
        plataforma::conectarOrden(a, &QAction::triggered, this, [this, clave] { pulsarBoton(clave); });
    };
    boton("Guardar", "Guardar configuración", style()->standardIcon(QStyle::SP_DialogSaveButton));
    barra_->addSeparator();
    boton("Ayuda", "Mostrar Ayuda", plataforma::icono("Ayuda"));

    // Left group: general data.
    colocar(etiqueta(this, "Datos generales", kRojoOscuro), 120, 520, 3000, 255);
    reglaDoble(this, 120, 780, 5460);
    // The fields stand in a form, so that the labels fit whatever the desktop's font.
    auto* grupo = new QWidget(this);
    auto* forma = new QFormLayout(grupo);
    forma->setContentsMargins(0, 0, 0, 0);
    forma->setHorizontalSpacing(8);
    forma->setVerticalSpacing(6);
    forma->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Puts several widgets in one form row. A null entry stands for a stretch, and `estirar` adds
    // one at the end so that a narrow box keeps to the left. The row has no parent until the
    // form's `addRow` gives it one.
    auto fila = [](std::initializer_list<QWidget*> ws, bool estirar) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        for (QWidget* x : ws) {
            if (x) h->addWidget(x);
            else h->addStretch(1);
        }
        if (estirar) h->addStretch(1);
        return w;
    };
    nombreCentro_ = nuevaCaja(50, Qt::AlignLeft);
    nombreCentro_->setObjectName("Nombre_centro_Txt");
    forma->addRow(etiqueta(grupo, "Nombre del Centro", kAzulOscuro), nombreCentro_);
    nombreRte_ = nuevaCaja(50, Qt::AlignLeft);
    nombreRte_->setObjectName("Nombre_Rte_Txt");
    forma->addRow(etiqueta(grupo, "Nombre del Restaurante", kAzulOscuro), nombreRte_);
    moneda_ = nuevaCaja(1, Qt::AlignHCenter);
    moneda_->setObjectName("Moneda_Txt");
    moneda_->setFixedWidth(twipsAPixeles(540));
    forma->addRow(etiqueta(grupo, "Moneda", kAzulOscuro), fila({moneda_}, true));
    sepDecimal_ = nuevaCaja(1, Qt::AlignHCenter);
    sepDecimal_->setObjectName("Separador_decimal_Txt");
    sepMiles_ = nuevaCaja(1, Qt::AlignHCenter);
    sepMiles_->setObjectName("Separador_miles_Txt");
    // The separators are for show: they cannot be edited here, and saving does not write them.
    for (QLineEdit* c : {sepDecimal_, sepMiles_}) {
        c->setReadOnly(true);
        c->setFixedWidth(twipsAPixeles(540));
        QFont fb = c->font();
        fb.setBold(true);
        fb.setPointSizeF(9.75);
        c->setFont(fb);
    }
    forma->addRow(etiqueta(grupo, "Separador decimal", kAzulOscuro),
                  fila({sepDecimal_, nullptr, etiqueta(grupo, "Separador de miles", kAzulOscuro), sepMiles_}, false));
    fondo_ = nuevaCaja(500, Qt::AlignLeft);
    fondo_->setObjectName("Imagen_fondo");
    // The path cannot be typed. It changes through the picture dialog or the fallback to the
    // default picture, and both of those still raise `textChanged`.
    fondo_->setReadOnly(true);
    auto* buscar = new QToolButton;
    buscar->setObjectName("Buscar_foto");
    buscar->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    buscar->setToolTip("Seleccionar imagen de fondo");
    auto* mostrar = new QToolButton;
    mostrar->setObjectName("Mostrar_imagen");
    mostrar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    mostrar->setToolTip("Editar imagen");
    forma->addRow(etiqueta(grupo, "Imagen de fondo", kAzulOscuro), fila({fondo_, buscar, mostrar}, false));
    colocar(grupo, 120, 960, 5460, 2000);
    plataforma::conectarOrden(buscar, &QToolButton::clicked, this, [this] { Buscar_foto(); });
    plataforma::conectarOrden(mostrar, &QToolButton::clicked, this, [this] { Mostrar_imagen(); });

    auto* vertical = new QFrame(this);
    vertical->setFrameShape(QFrame::VLine);
    vertical->setFrameShadow(QFrame::Sunken);
    colocar(vertical, 5700, 600, 60, 2900);

    // Right group: label sheets.
    colocar(etiqueta(this, "Etiquetas", kRojoOscuro), 5880, 520, 3000, 255);
    reglaDoble(this, 5880, 780, 5475);
    colocar(etiqueta(this, "2 x 7", kAzulOscuro, true, Qt::AlignCenter), 7800, 960, 840, 255);
    colocar(etiqueta(this, "3 x 8", kAzulOscuro, true, Qt::AlignCenter), 8760, 960, 840, 255);
    const char* const filas[4] = {"Margen superior", "Margen inferior", "Margen izquierdo", "Margen derecho"};
    const char* const nombres27[4] = {"Margen_superior_27_Txt", "Margen_inferior_27_Txt", "Margen_izquierdo_27_Txt",
                                      "Margen_derecho_27_Txt"};
    const char* const nombres38[4] = {"Margen_superior_38_Txt", "Margen_inferior_38_Txt", "Margen_izquierdo_38_Txt",
                                      "Margen_derecho_38_Txt"};
    // The rows are 380 twips apart: 1240, 1620, 2000 and 2380. The index follows the enum `Margen`
    // (top, bottom, left, right), and the load and the INI keys rely on the same order.
    for (int i = 0; i < 4; ++i) {
        const int y = 1240 + i * 380;
        colocar(etiqueta(this, filas[i], kAzulOscuro), 5880, y, 1860, 285);
        margenes27_[i] = nuevaCaja(5, Qt::AlignRight);
        margenes27_[i]->setObjectName(nombres27[i]);
        colocar(margenes27_[i], 7800, y, 840, 300);
    }
    // The second column repeats the heights of the first, so one row label serves both sheets; a
    // change of spacing must be made in both loops.
    for (int i = 0; i < 4; ++i) {
        margenes38_[i] = nuevaCaja(5, Qt::AlignRight);
        margenes38_[i]->setObjectName(nombres38[i]);
        colocar(margenes38_[i], 8760, 1240 + i * 380, 840, 300);
    }
    for (int i = 0; i < 4; ++i) configurarTeclas(margenes27_[i], kNumerico);
    for (int i = 0; i < 4; ++i) configurarTeclas(margenes38_[i], kNumerico);
    auto* nota = etiqueta(this, "Expresar las distancias en centímetros", kAzulOscuro, false);
    QFont fn = nota->font();
    fn.setItalic(true);
    nota->setFont(fn);
    colocar(nota, 5880, 2840, 3720, 285);
    auto* dibujo = new DibujoEtiqueta(this);
    dibujo->setObjectName("Dibujo_etiqueta");
    colocar(dibujo, 9840, 960, 1500, 2160);

    for (QLineEdit* c : {nombreCentro_, nombreRte_, moneda_, fondo_}) configurarTeclas(c, kEnterTabula);
    // The two separator boxes are left out, as the user cannot change them.
    QList<QLineEdit*> editables{nombreCentro_, nombreRte_, moneda_, fondo_};
    for (QLineEdit* c : margenes27_) editables << c;
    for (QLineEdit* c : margenes38_) editables << c;
    // Text set by the program counts as a change just like typing. That is why the flag is cleared
    // once more after the first load below.
    for (QLineEdit* c : editables)
        connect(c, &QLineEdit::textChanged, this, [this] { modificado_ = true; });
    for (QWidget* c : std::initializer_list<QWidget*>{nombreCentro_, nombreRte_, moneda_, sepDecimal_, sepMiles_,
                                                      fondo_})
        campos_->anadir(c);
    for (QLineEdit* c : margenes27_) campos_->anadir(c);
    for (QLineEdit* c : margenes38_) campos_->anadir(c);
    // Each call places its second widget right after its first, so the chain is built from front
    // to back: the general data, then the 2 x 7 column downwards, then the 3 x 8 column.
    setTabOrder(nombreCentro_, nombreRte_);
    setTabOrder(nombreRte_, moneda_);
    setTabOrder(moneda_, fondo_);
    setTabOrder(fondo_, margenes27_[0]);
    for (int i = 0; i < 3; ++i) setTabOrder(margenes27_[i], margenes27_[i + 1]);
    setTabOrder(margenes27_[3], margenes38_[0]);
    for (int i = 0; i < 3; ++i) setTabOrder(margenes38_[i], margenes38_[i + 1]);

    // Load: the boxes show the settings, which is not a change.
    Leer_configuracion();
    modificado_ = false;
}

// The window is only the first parent: a box added to a form row is handed over to that group,
// while the margin boxes stay direct children and are placed with `colocar`. Vertical centring is
// added here because `setAlignment` replaces both directions at once.
QLineEdit* Configuracion::nuevaCaja(int maximo, Qt::Alignment alineacion) {
    auto* c = new QLineEdit(this);
    limitarLongitud(c, maximo);
    c->setAlignment(alineacion | Qt::AlignVCenter);
    return c;
}

void Configuracion::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window can receive many show events in its life; the placing is meant for the first one
    // only.
    if (colocada_) return;
    // Set before the call, so that a show event raised while placing the window returns at once.
    colocada_ = true;
    shell::MDI::fijarVentanaHija(this);
}

// Overwrites every box, unsaved edits included, and marks the window as modified wherever a text
// differs. A caller that wants a clean state has to clear the flag itself, as the constructor
// does.
void Configuracion::Leer_configuracion() {
    nombreCentro_->setText(Nombre_del_centro);
    nombreRte_->setText(Nombre_restaurante);
    moneda_->setText(Simbolo_moneda);
    sepDecimal_->setText(Separador_decimal);
    sepMiles_->setText(Separador_miles);
    fondo_->setText(Ruta_fondo);
    // Both arrays must keep the order of the enum `Margen`, or a margin would land in another
    // margin's box.
    const QString m27[4] = {Margen_sup_2x7, Margen_inf_2x7, Margen_izq_2x7, Margen_der_2x7};
    const QString m38[4] = {Margen_sup_3x8, Margen_inf_3x8, Margen_izq_3x8, Margen_der_3x8};
    for (int i = 0; i < 4; ++i) {
        margenes27_[i]->setText(comoMargen(m27[i]));
        margenes38_[i]->setText(comoMargen(m38[i]));
    }
}

// Goes through its checks before touching the file, and leaves at the first failure with a message
// and `falloAlGuardar_` set. It never clears that flag, so a caller that wants to test it must
// reset it first.
void Configuracion::Guardar_configuracion() {
    // The currency is the one field without a substitute: blanks alone count as missing and stop
    // the save.
    if (moneda_->text().trimmed().isEmpty()) {
        plataforma::MsgBox("Los siguientes datos son obligatorios:\n\n   - Moneda", plataforma::Icono::Exclamacion,
                           plataforma::Botones::Aceptar, "Campos obligatorios");
        falloAlGuardar_ = true;
        return;
    }
    // The names get a visible dash instead of being refused, so the user sees in the box what is
    // written.
    for (QLineEdit* c : {nombreCentro_, nombreRte_})
        if (c->text().trimmed().isEmpty()) c->setText("-");
    // `leerMargen` would accept the blank as zero, but the file receives the text of the box, so
    // the box itself must hold a number.
    for (QLineEdit* c : margenes27_)
        if (c->text().trimmed().isEmpty()) c->setText("0,00");
    for (QLineEdit* c : margenes38_)
        if (c->text().trimmed().isEmpty()) c->setText("0,00");
    // A margin pasted as "12abc", "-3" or "1.234" is refused, never written; one that is taken is
    // written as it is read ("1.5" as "1,5").
    for (const auto& margenes : {margenes27_, margenes38_})
        for (QLineEdit* c : margenes)
            if (!leerMargen(c->text())) {
                plataforma::MsgBox(avisoMargen(c->text()), plataforma::Icono::Exclamacion,
                                   plataforma::Botones::Aceptar, "Guardar datos");
                // The first refused margin gets the focus with its text selected, so that typing
                // replaces it. The 2 x 7 column is searched first.
                c->setFocus();
                c->selectAll();
                falloAlGuardar_ = true;
                return;
            }
    // Runs only when all eight margins have passed, so a refusal leaves the separators of the
    // others as they were typed.
    for (const auto& margenes : {margenes27_, margenes38_})
        for (QLineEdit* c : margenes)
            if (textoMargen(c->text()) != c->text()) c->setText(textoMargen(c->text()));

    // A line break would write lines of its own into Fichero.INI: nothing is written.
    QList<QLineEdit*> todas{moneda_, nombreCentro_, nombreRte_, fondo_};
    // The texts are tested after the substitutions above, that is, exactly as they would be
    // written.
    for (int i = 0; i < 4; ++i) todas << margenes27_[i] << margenes38_[i];
    for (QLineEdit* c : todas) {
        if (!plataforma::tieneCaracteresControl(c->text())) continue;
        plataforma::MsgBox("La configuración no se ha guardado: sus datos no pueden contener saltos de línea ni otros "
                           "caracteres de control. Corríjalos y vuelva a intentarlo.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Guardar datos");
        c->setFocus();
        falloAlGuardar_ = true;
        return;
    }

    // Both label sections use the same four key names; only the section tells the sheets apart.
    // The order must match the margin arrays.
    static const char* const kClaves[4] = {"Margen_sup", "Margen_inf", "Margen_izq", "Margen_der"};
    // Every value in one write of the file: all of them, or none.
    QList<plataforma::EntradaIni> entradas{{"General", "Moneda", moneda_->text()},
                                           {"General", "Nombre_Centro", nombreCentro_->text()},
                                           {"General", "Nombre_Rte", nombreRte_->text()},
                                           {"General", "Fondo", fondo_->text()}};
    for (int i = 0; i < 4; ++i) entradas.append({"Etiquetas_2x7", kClaves[i], margenes27_[i]->text()});
    for (int i = 0; i < 4; ++i) entradas.append({"Etiquetas_3x8", kClaves[i], margenes38_[i]->text()});
    QString causa;
    // The result is kept and not acted upon yet, because the main window reads the file again
    // after a failed write too.
    const bool escrito = plataforma::EscribirEnIni(entradas, rutaFicheroIni(), &causa);

    // The globals follow the file.
    if (MDI* mdi = MDI::existente()) mdi->Leer_parametros_configuracion();

    // The boxes keep what the user typed and `modificado_` stays as it was, so the save can be
    // tried again and closing still asks.
    if (!escrito) {
        plataforma::MsgBox("No se ha podido guardar la configuración en el fichero '" + rutaFicheroIni() + "': " +
                               causa + "\n\nEl fichero sigue como estaba.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Guardar datos");
        falloAlGuardar_ = true;
        return;
    }
    // Saving with nothing changed writes the file all the same, but without a message.
    if (modificado_)
        plataforma::MsgBox("Información guardada correctamente.", plataforma::Icono::Informacion,
                           plataforma::Botones::Aceptar, "Guardar datos");
    modificado_ = false;
}

// An empty path, or one that is not an existing file, is replaced by the program's own
// `Fondo.jpg`; that fallback is not looked for in turn.
void Configuracion::Verificar_ruta() {
    // Override cursors are stacked, so every path has to reach the restore below. A return added
    // in between would leave the waiting cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString ruta = fondo_->text();
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) fondo_->setText(plataforma::rutaPrograma("Fondo.jpg"));
    QApplication::restoreOverrideCursor();
}

void Configuracion::Buscar_foto() {
    plataforma::MsgBox("A continuación seleccione la imagen que desea tener de fondo en la aplicación.\n\nLa "
                       "resolución óptima de la imagen es 1024 x 682.",
                       plataforma::Icono::Informacion, plataforma::Botones::Aceptar, "Foto de Fondo");
    plataforma::Peticion p;
    p.tipo = "abrir_fichero";
    p.titulo = "Foto de fondo";
    // The current path goes along as the file to start from, and the filter lists descriptions and
    // patterns in turn, separated by bars.
    p.datos = {{"fichero", fondo_->text()},
               {"filtro", "Imagen Jpeg *.jpg | *.jpg; *.jpeg |Mapa de bits *.bmp | *.bmp | CompuServe GIF *.gif | *.gif"},
               {"extension", "*.jpg"}};
    const plataforma::Respuesta r = plataforma::preguntar(p);
    // A cancelled dialog leaves the file name it was given.
    if (!r.cancelada && !r.texto.isEmpty()) fondo_->setText(r.texto);
    // Runs after a cancelled dialog as well, so a path whose file has disappeared is replaced then
    // too.
    Verificar_ruta();
    modificado_ = true;
}

void Configuracion::Mostrar_imagen() {
    const QString ruta = fondo_->text();
    plataforma::MsgBox("La foto de fondo se encuentra ubicada en '" + ruta + "'", plataforma::Icono::Informacion,
                       plataforma::Botones::Aceptar, "Foto de Fondo");
    // The message above is shown even for an empty path; there is just nothing to open after it.
    if (ruta.isEmpty()) return;
    // Only an existing picture file is handed to the desktop.
    const QByteArray formato = QImageReader::imageFormat(ruta);
    // Two tests are needed: the path must be a normal file, and Qt must recognise a picture format
    // in it. A document or a program chosen by mistake gets the error for a file not found instead
    // of being opened.
    if (!plataforma::esFicheroNormal(ruta) || formato.isEmpty()) {
        plataforma::Mostrar_error_ejecucion(plataforma::kFicheroNoEncontrado);
        return;
    }
    plataforma::Ejecutar_fichero(MDI::existente(), ruta, "Open");
}

// The keys are those given to the buttons in the constructor; an unknown key does nothing.
void Configuracion::pulsarBoton(const QString& clave) {
    if (clave == "Guardar") {
        Guardar_configuracion();
    } else if (clave == "Ayuda") {
        plataforma::Ejecutar_fichero(MDI::existente(), plataforma::rutaPrograma("Ayuda/herramientas/index.htm"), "Open");
    }
}

void Configuracion::closeEvent(QCloseEvent* e) {
    if (!modificado_) {
        e->accept();
        return;
    }
    const auto r = plataforma::MsgBox("La configuración se ha visto modificada.\n\n¿Desea guardar los cambios?",
                                      plataforma::Icono::Informacion, plataforma::Botones::SiNoCancelar, windowTitle());
    if (r == plataforma::Boton::Si) {
        // The save only ever sets this flag, so one left from an earlier refusal would keep the
        // window open after a good save.
        falloAlGuardar_ = false;
        Guardar_configuracion();
        // The save has already told the user why it was refused; the window stays open so that the
        // data can be corrected.
        if (falloAlGuardar_) {
            e->ignore();
            return;
        }
        e->accept();
    } else if (r == plataforma::Boton::No) {
        // The edits are dropped with the window; file and globals were not touched by them.
        e->accept();
    } else {
        // Cancel, and whatever else is neither yes nor no, keeps the window and its edits.
        e->ignore();
    }
}

// Registers a maker, not a window: each call of the lambda builds a new one without a parent. It
// has to run before the main window is asked for "Configuracion" by name.
void registrarConfiguracion() {
    MDI::registrarVentana("Configuracion", kCaption.trimmed(), [] { return new Configuracion; });
}

}  // namespace shell

#include "moc_configuracion.cpp"
