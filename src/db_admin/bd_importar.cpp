/*
 * Runs the import window of an old database, from the choice of the source file to the closing
 * message. The constructor offers the path found through the old settings file, and the user may
 * replace it. Importar_informacion_Click then checks the source, asks for a destination that does
 * not exist yet and calls importarV1. During that call ProgresoVentana turns the reported tables
 * and rows into bar positions and reads the pending events at intervals. The window has to be
 * registered by registrarVentanaBDImportar before importar_datos opens it by name.
 */
#include "bd_importar.h"

#include "herramientas.h"
#include "importar_v1.h"
#include "lector_mdb.h"
#include "platform/iconos.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/ini.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace bdadmin {

namespace {

using plataforma::twipsAPixeles;

const QString kTituloVentanaImportar = " Importar datos del Trebalu V1";
const QString kTituloAvisoImportar = "Importar información";
// Window sizes in twips: kAlto before an import, kAltoProgreso while the progress frame shows,
// kAltoFinal once it is hidden again. The window doesn't go back to kAlto after an import.
constexpr int kAncho = 7575, kAlto = 3555, kAltoProgreso = 5670, kAltoFinal = 4110;

// Position and size are given in twips and turned into pixels here, so callers must not convert
// them first.
QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho, int alto) {
    auto* l = new QLabel(texto, padre);
    l->setGeometry(twipsAPixeles(x), twipsAPixeles(y), twipsAPixeles(ancho), twipsAPixeles(alto));
    l->setWordWrap(true);
    return l;
}

// A database drawn as a cylinder: the pictures of the two editions.
class DibujoBD : public QWidget {
public:
    DibujoBD(QWidget* padre, const QColor& color) : QWidget(padre), color_(color) {}

protected:
    // Draws three stacked discs that fill the widget less a 4 pixel margin. At 48 x 52 the body is
    // 40 x 44 and an ellipse is 44 / 5 = 8.8 high; the discs start at 4, 15.7 and 27.5, each 20.5
    // high, so the lowest ends at 48, the bottom of the body.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(4, 4, width() - 8, height() - 8);
        const qreal e = r.height() / 5;
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
        // From the lowest disc to the top one, so that each disc covers the upper ellipse of the
        // one below it.
        for (int i = 2; i >= 0; --i) {
            const qreal y = r.top() + i * (r.height() - e) / 3;
            const QRectF capa(r.left(), y, r.width(), (r.height() - e) / 3 + e);
            QPainterPath cuerpo;
            cuerpo.moveTo(capa.left(), capa.top() + e / 2);
            cuerpo.lineTo(capa.left(), capa.bottom() - e / 2);
            // Qt counts angles counterclockwise from the right: starting at 180 and sweeping 180
            // goes from the left edge through the bottom to the right edge, which gives the
            // rounded base.
            cuerpo.arcTo(QRectF(capa.left(), capa.bottom() - e, capa.width(), e), 180, 180);
            cuerpo.lineTo(capa.right(), capa.top() + e / 2);
            cuerpo.closeSubpath();
            p.setBrush(color_.darker(100 + 12 * i));
            p.drawPath(cuerpo);
            p.setBrush(color_.lighter(130));
            p.drawEllipse(QRectF(capa.left(), capa.top(), capa.width(), e));
        }
    }

private:
    QColor color_;
};

// The import's progress, one job from the new file's making to its last fix-up: its window tells
// the table being copied and how far the whole import has got (the table copies take most of its
// bar, the fix-ups the rest), and the import window's own two bars follow the same steps (the
// tables begun, the rows of the one being copied). The job reads the program's events every
// kPorLectura units of work (a row read, copied or fixed up): the bars are painted then, and what
// the user gives meanwhile is read and refused by the job's hold as it goes, never carried out
// after it.
class ProgresoVentana : public ProgresoImportacion {
public:
    // At least one table is assumed, because enElTrabajo divides by tablas_. The window and the
    // notice are not owned and must outlive this object.
    ProgresoVentana(BD_Importar* v, plataforma::AvisoProgreso& aviso, int tablas)
        : v_(v), aviso_(aviso), tablas_(std::max(tablas, 1)) {}
    // `numero` counts from 1. The row total goes back to 0 until filas gives the new table's, and
    // the events are read at once so that the new name is painted even if the table has few rows.
    void tabla(const QString& nombre, int numero) override {
        numero_ = numero;
        filas_ = 0;
        const QString texto = "Migrando tabla '" + nombre + "'";
        v_->Label_parcial()->setText(texto);
        v_->Proceso_total()->setValue(std::min(numero, v_->Proceso_total()->maximum()));
        aviso_.avanzar(enElTrabajo(0), texto);
        leer();
    }
    void filas(qint64 total) override {
        filas_ = total;
        v_->Proceso_parcial()->setMinimum(0);
        // A total of 0 leaves the old maximum, since a QProgressBar with both ends at 0 turns into
        // a busy indicator. Totals beyond INT_MAX are cut to it, as the bar counts in int.
        if (total > 0) v_->Proceso_parcial()->setMaximum(int(std::min<qint64>(total, INT_MAX)));
    }
    // Notes the row without touching the bar, which ponerFila moves later; setting it for each row
    // of a large table would cost a repaint for little visible change. A table whose total is 0
    // counts as fully copied.
    void fila(qint64 n) override {
        fila_ = n;
        filaPendiente_ = true;
        if (n == filas_) ponerFila();  // the bar ends at the table's rows
        aviso_.avanzar(enElTrabajo(filas_ > 0 ? double(n) / double(filas_) : 1.0));
        paso();
    }
    // Every fix-up passes the same share, the one at which the copies end; the text is what
    // changes from one to the next.
    void ajuste(const QString& texto) override {
        aviso_.avanzar(kParteCopia, texto);
        leer();
    }
    void paso() override {
        // The counter runs on across tables and is not reset, so many small tables add up to a
        // reading as one large table does: at units 64, 128 and so on.
        if (++trabajo_ % kPorLectura == 0) leer();
    }

private:
    static constexpr double kParteCopia = 0.9;
    static constexpr int kPorLectura = 64;
    // Share of the whole job done when fraction f of the current table is copied; each table
    // weighs the same, whatever its rows. With 10 tables, halfway through the third: 0.9 * (3 - 1
    // + 0.5) / 10 = 0.225.
    double enElTrabajo(double f) const { return kParteCopia * (numero_ - 1 + std::clamp(f, 0.0, 1.0)) / tablas_; }
    // Moves the row bar if a row was noted since the last time, and clears the mark. The value is
    // held to the bar's maximum, as setValue ignores a number out of range.
    void ponerFila() {
        if (!filaPendiente_) return;
        filaPendiente_ = false;
        v_->Proceso_parcial()->setValue(int(std::min<qint64>(fila_, v_->Proceso_parcial()->maximum())));
    }
    // The bar is set before the events are read, so that the same reading paints it.
    void leer() {
        ponerFila();
        plataforma::leerEventosDelTrabajo();
    }

    BD_Importar* v_;
    plataforma::AvisoProgreso& aviso_;
    int tablas_;
    int numero_ = 0;
    qint64 filas_ = 0, fila_ = 0, trabajo_ = 0;
    bool filaPendiente_ = false;
};

// Follows two settings files: the program's own names the old one, and that one names the
// database. Gives an empty text if the first entry is empty or is not a file, or if the second has
// no entry. The database itself is not looked for here.
QString baseDatosV1() {
    const QString ini = shell::LeerIni(kSeccionImportacion, kClaveFicheroV1).trimmed();
    if (ini.isEmpty() || !QFileInfo(ini).isFile()) return {};
    return plataforma::LeerDeIni("Servidor", "Base_de_Datos", ini).trimmed();
}

}  // namespace

// Builds the window with fixed positions, without layouts, and ends by offering the source path
// found in the settings.
BD_Importar::BD_Importar(QWidget* padre) : QWidget(padre) {
    setObjectName("BD_Importar");
    setWindowTitle(kTituloVentanaImportar);
    setFixedSize(twipsAPixeles(kAncho), twipsAPixeles(kAlto));

    auto* l3 = etiqueta(this, "Trebalu V1", 240, 120, 1800, 255);
    auto* l4 = etiqueta(this, "Trebalu V2", 5520, 120, 1800, 255);
    for (QLabel* l : {l3, l4}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
    }
    // The two editions and the arrow between them.
    (new DibujoBD(this, QColor(0xb0, 0x8d, 0x57)))->setGeometry(twipsAPixeles(870), twipsAPixeles(390), 48, 52);
    (new DibujoBD(this, QColor(0x4a, 0x7d, 0xb5)))->setGeometry(twipsAPixeles(6150), twipsAPixeles(390), 48, 52);
    auto* flecha = new QLabel(this);
    flecha->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(32, 32));
    flecha->setGeometry(twipsAPixeles(3540), twipsAPixeles(480), 40, 40);

    etiqueta(this, "Base de Datos a importar:", 2040, 1080, 3500, 255);
    ubicacion_ = etiqueta(this, QString(), 240, 1380, 7095, 540);
    ubicacion_->setObjectName("Ubicación");
    ubicacion_->setFrameShape(QFrame::Panel);
    ubicacion_->setFrameShadow(QFrame::Sunken);
    ubicacion_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ubicacion_->setMargin(3);

    cambiar_ = new QPushButton("Indicar ubicación de la Base de Datos a importar", this);
    cambiar_->setObjectName("Cambiar_ubicacion_BD");
    cambiar_->setToolTip("Modificar ubicación de la Base de Datos");
    cambiar_->setGeometry(twipsAPixeles(240), twipsAPixeles(2040), twipsAPixeles(4575), twipsAPixeles(375));

    auto* l1 = etiqueta(this, "Para poder realizar la importación, es necesario que tenga instalado el \"Trebalu V1\".", 240,
                        2520, 7095, 255);
    auto* l5 = etiqueta(this,
                        "En caso de que no lo tenga instalado en este ordenador, indique manualmente la ubicación de la "
                        "base de datos a importar.",
                        240, 2775, 7095, 480);
    for (QLabel* l : {l1, l5}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.9);
        l->setFont(f);
    }

    importar_ = new QPushButton("Importar información", this);
    importar_->setObjectName("Importar_informacion");
    importar_->setToolTip("Importar información del Trebalu V1 al Trebalu V2");
    importar_->setGeometry(twipsAPixeles(4890), twipsAPixeles(2040), twipsAPixeles(2130), twipsAPixeles(375));

    ayuda_ = new QToolButton(this);
    ayuda_->setObjectName("Ayuda_añadir_receta_base");
    ayuda_->setToolTip("Mostrar ayuda");
    ayuda_->setIcon(plataforma::icono("Ayuda"));
    ayuda_->setGeometry(twipsAPixeles(7080), twipsAPixeles(2040), twipsAPixeles(375), twipsAPixeles(375));

    frame1_ = new QFrame(this);
    frame1_->setObjectName("Frame1");
    frame1_->setFrameShape(QFrame::StyledPanel);
    // The frame starts at 3480 twips and ends at 5055, almost wholly below the idle height of
    // 3555; mostrarProgreso makes the window taller before it shows it.
    frame1_->setGeometry(twipsAPixeles(120), twipsAPixeles(3480), twipsAPixeles(7335), twipsAPixeles(1575));
    auto* l6 = etiqueta(frame1_, "Proceso total", 120, 120, 7000, 255);
    Q_UNUSED(l6);
    // The ranges of both bars are left for Importar_informacion_Click, which knows the number of
    // tables once the source has been read.
    total_ = new QProgressBar(frame1_);
    total_->setObjectName("Proceso_total");
    total_->setGeometry(twipsAPixeles(120), twipsAPixeles(390), twipsAPixeles(7095), twipsAPixeles(300));
    labelParcial_ = etiqueta(frame1_, "Proceso total", 120, 810, 7000, 255);
    labelParcial_->setObjectName("Label_parcial");
    parcial_ = new QProgressBar(frame1_);
    parcial_->setObjectName("Proceso_parcial");
    parcial_->setGeometry(twipsAPixeles(120), twipsAPixeles(1080), twipsAPixeles(7095), twipsAPixeles(300));
    frame1_->hide();

    plataforma::conectarOrden(cambiar_, &QPushButton::clicked, this, [this] { Cambiar_ubicacion_BD_Click(); });
    plataforma::conectarOrden(importar_, &QPushButton::clicked, this, [this] { Importar_informacion_Click(); });
    plataforma::conectarOrden(ayuda_, &QToolButton::clicked, this, [this] { Ayuda_Click(); });

    // Load: the old database named by the edition-1 settings file, when there is one.
    const QString v1 = baseDatosV1();
    ubicacion_->setText(v1);
    // Without a path there is nothing to import, so the button waits until
    // Cambiar_ubicacion_BD_Click sets one.
    importar_->setEnabled(!v1.isEmpty());
}

void BD_Importar::mostrarProgreso(bool si) {
    const int alto = twipsAPixeles(si ? kAltoProgreso : kAltoFinal);
    // The frame of the child window grows with it.
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Taken before the resize, while both heights still belong together. If the frame is 30 pixels
    // taller than this widget, it is made 30 taller than the new height as well. Outside an MDI
    // frame marco is null and the widget alone changes.
    const int borde = marco ? marco->height() - height() : 0;
    setFixedSize(width(), alto);
    if (marco) marco->setFixedSize(marco->width(), alto + borde);
    frame1_->setVisible(si);
    // Painted with what the dialogs just closed left unpainted, as the job reads its events (its
    // hold refuses what the user gives meanwhile).
    plataforma::leerEventosDelTrabajo();
}

void BD_Importar::Cambiar_ubicacion_BD_Click() {
    plataforma::Peticion p;
    p.tipo = "ubicacion_fichero";
    p.titulo = "Indicar la ubicación de la Base de Datos a importar";
    p.datos = {{"fichero", QString()}, {"filtro", "Base de Datos *.mdb | *.mdb"}, {"extension", "*.mdb"}};
    const plataforma::Respuesta r = plataforma::preguntar(p);
    const QString nombre = r.cancelada ? QString() : r.texto.trimmed();
    // A cancelled, empty or refused answer leaves the path shown and the state of the button as
    // they were.
    if (nombre.isEmpty() || nombre == "|" || !rutaAceptable(nombre)) return;
    ubicacion_->setText(nombre);
    importar_->setEnabled(true);
}

void BD_Importar::Ayuda_Click() {
    plataforma::Ejecutar_fichero(window(), plataforma::rutaPrograma("Ayuda/herramientas/index.htm"), "Open");
}

// Goes through the checks in order, each able to end the command before anything is created: the
// location, the tables of the source, then the destination. The copy starts after these, and its
// result is told when the job has ended.
void BD_Importar::Importar_informacion_Click() {
    using namespace plataforma;
    const QString origen = ubicacion_->text().trimmed();
    // Checked again here because the path may come from the settings file, where baseDatosV1 does
    // not apply this rule.
    if (!rutaAceptable(origen)) {
        MsgBox("Únicamente se pueden manejar Base de Datos de carpetas de este equipo o de carpetas de red montadas en él "
               "(/mnt/servidor, /media/red, ...).\n\nLa Base de Datos que desea importar se encuentra en una ubicación a "
               "la que no se puede acceder mediante una carpeta de red montada, por favor, pongase en contado con su "
               "responsable informático para que proceda a montar la carpeta de red en donde reside su Base de Datos.",
               Icono::Exclamacion, Botones::Aceptar, "Ubicación de Bases de Datos");
        return;
    }
    PresenciaV1 presencia;
    {
        // The block ends the reader and the hourglass before any message is shown, so the source
        // is not held by this reader when importarV1 gets its path.
        RelojArena reloj;
        LectorMdb lector(origen);
        // A file that can't be read leaves presencia as it was built, and goes on to the same test
        // as a file with the wrong tables.
        if (lector.ok()) presencia = BD_Correcta(lector.tablas());
    }
    if (!presencia.requeridas) {
        MsgBox("La Base de Datos que está intentado importar no tiene el formato correspondiente al Trebalu V1.",
               Icono::Exclamacion, Botones::Aceptar, kTituloAvisoImportar);
        return;
    }
    MsgBox("A continuación, indique el nombre de la nueva Base de Datos a donde quiere que se importe la información del "
           "Trebalu V1.\n\n[La información se importará a una nueva Base de Datos, no siendo posible añadir la "
           "información a otras bases de datos que tuviese]",
           Icono::Informacion, Botones::Aceptar, kTituloAvisoImportar);
    QString destino;
    // Asks again just when the chosen file exists, so an import does not start over an existing
    // database. Cancelling, or giving a location that is not accepted, leaves the command with
    // nothing made.
    for (;;) {
        Peticion p;
        p.tipo = "ubicacion_fichero";
        p.titulo = "Indicar Base de Datos de destino";
        // The folder of the database in use is suggested, with a fixed file name; after a name
        // that exists, the question starts from this same suggestion.
        p.datos = {{"fichero", QFileInfo(shell::Ruta_base_datos).absolutePath() + "/BD_Importada.Mdb"},
                   {"filtro", "Base de Datos *.mdb | *.mdb"},
                   {"extension", "*.mdb"}};
        const Respuesta r = preguntar(p);
        destino = r.cancelada ? QString() : r.texto.trimmed();
        if (destino.isEmpty() || destino == "|" || !rutaAceptable(destino)) return;
        if (!QFileInfo::exists(destino)) break;
        MsgBox("El archivo '" + destino + "' ya existe; indique otro nombre.", Icono::Exclamacion, Botones::Aceptar,
               "Archivo existente");
    }
    // Set before ProgresoVentana is made, which takes its number of tables from this bar's
    // maximum. The bar starts at 1 because tables are numbered from 1.
    total_->setMinimum(1);
    total_->setMaximum(totalTablas(presencia));
    total_->setValue(1);
    parcial_->setMinimum(0);
    parcial_->setValue(0);
    QString error;
    bool ok = false;
    {
        // One job from the new file's making to the window's last change: it holds the program.
        AvisoProgreso aviso(kTituloAvisoImportar, "Se está preparando la nueva Base de Datos.");
        // The notice, the hourglass and the progress object end with this block, in the reverse
        // order of their making, so progreso never outlives the notice it refers to and the result
        // is told after the job is over.
        RelojArena reloj;
        mostrarProgreso(true);
        ProgresoVentana progreso(this, aviso, total_->maximum());
        ok = importarV1(origen, destino, rutaPrograma("Template.dll"), &progreso, &error,
                        permisosDeLaBaseDatos(shell::Ruta_base_datos));
        // Done inside the block, whether or not the import worked: mostrarProgreso reads events,
        // and the job's hold has to be in force while it does.
        mostrarProgreso(false);
    }
    if (!ok) {
        MsgBox("No se ha podido importar la información del Trebalu V1: " + plataforma::enLinea(error) +
                   "\n\nNo se ha creado la Base de Datos '" + destino + "'.",
               Icono::Exclamacion, Botones::Aceptar, kTituloAvisoImportar);
        return;
    }
    MsgBox("La información se ha importado correctamente a la Base de Datos '" + destino +
               "'.\n\n[Nota: En caso de que tuviese creados usuarios y perfiles, será necesario volver a darlos de alta]",
           Icono::Informacion, Botones::Aceptar, kTituloAvisoImportar);
}

// Does nothing more if sinVentanasAbiertas gives false or if there is no main window to open the
// form in.
void importar_datos() {
    if (!sinVentanasAbiertas({"Tiene abierto el módulo de ",
                              ". Si desea importar datos desde el 'Trebalu 1' ha de cerrar todos los formularios abiertos.",
                              "Imposible importar los datos", true}))
        return;
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return;
    // Opened by name: the text must be the same as the one given in registrarVentanaBDImportar.
    QWidget* w = mdi->abrirVentana("BD_Importar");
    shell::MDI::fijarVentanaHija(w);
}

// Stores a function that makes the window, so no BD_Importar is built until one is asked for.
void registrarVentanaBDImportar() {
    shell::MDI::registrarVentana("BD_Importar", kTituloVentanaImportar, [] { return new BD_Importar; });
}

}  // namespace bdadmin

#include "moc_bd_importar.cpp"
