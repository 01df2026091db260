/*
 * Shows which database file the program uses and lets the user point it to another. Command1_Click
 * puts the chosen name through a series of checks, writes it to the settings file, then changes
 * shell::Ruta_base_datos and calls shell::Iniciar_de_nuevo. The labels are not tied to that global
 * path: mostrarEstado copies it to them and has to be called after each change. The window is
 * opened by name through Localizar_BD, so registrarVentanaBDRed must have run before.
 */
#include "bd_red.h"

#include "sesion/perfil.h"
#include "herramientas.h"
#include "platform/iconos.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/esquema.h"
#include "platform/errores.h"
#include "platform/ini.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace bdadmin {

namespace {

const QString kTituloUbicacion = "Ubicación de Bases de Datos";
const QString kTituloVentana = "Base de Datos en Red";

// The drawing at the left: computers linked to the one that holds the database.
class DibujoRed : public QWidget {
public:
    // The width is fixed and the height comes from the layout, so paintEvent takes its vertical
    // positions from height().
    explicit DibujoRed(QWidget* padre) : QWidget(padre) { setFixedWidth(200); }

protected:
    // Draws around c, which is the middle of the screen part and not of the whole figure: it
    // reaches 18 pixels above c and 21 below, with the stand.
    static void equipo(QPainter& p, const QPoint& c) {
        // A monitor on its stand.
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
        p.setBrush(QColor(0xe8, 0xe8, 0xe8));
        p.drawRoundedRect(QRectF(c.x() - 22, c.y() - 18, 44, 30), 3, 3);
        p.setBrush(QColor(0x3a, 0x6e, 0xa5));
        p.drawRect(QRectF(c.x() - 18, c.y() - 14, 36, 22));
        p.setBrush(QColor(0xb0, 0xb0, 0xb0));
        p.drawRect(QRectF(c.x() - 4, c.y() + 12, 8, 5));
        p.drawRoundedRect(QRectF(c.x() - 14, c.y() + 17, 28, 4), 2, 2);
    }
    static void servidor(QPainter& p, const QPoint& c) {
        // A tower with its disks.
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
        p.setBrush(QColor(0xd0, 0xd0, 0xd0));
        p.drawRoundedRect(QRectF(c.x() - 16, c.y() - 26, 32, 52), 3, 3);
        p.setBrush(QColor(0x80, 0x80, 0x80));
        // Three slots 5 pixels high, 10 apart, at 20 and 10 above the centre and level with it;
        // they stay inside the tower, which goes from 26 above to 26 below.
        for (int i = 0; i < 3; ++i) p.drawRect(QRectF(c.x() - 11, c.y() - 20 + i * 10, 22, 5));
        p.setBrush(QColor(0x2e, 0xa0, 0x40));
        p.drawEllipse(QPointF(c.x() + 8, c.y() + 17), 2.5, 2.5);
    }
    // The order of drawing does the layering: the dashed links first, then the filled circle that
    // hides where they meet, then the server inside it and the computers over the outer ends.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The centre is 10 pixels above the middle to match the computers, placed at 55 from the
        // top and 75 from the bottom. With a height of 340 they stand at 55 and 265, whose middle
        // is 160, the same as 340 / 2 - 10.
        const QPoint centro(width() / 2, height() / 2 - 10);
        const QList<QPoint> puestos{{42, 55}, {width() - 42, 55}, {42, height() - 75}, {width() - 42, height() - 75}};
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2, Qt::DashLine));
        for (const QPoint& q : puestos) p.drawLine(centro, q);
        p.setPen(QPen(QColor(0x80, 0, 0), 2));
        // Filled with the palette's base colour; without a fill the links would show through
        // behind the server.
        p.setBrush(palette().base());
        p.drawEllipse(centro, 40, 40);
        servidor(p, centro);
        for (const QPoint& q : puestos) equipo(p, q);
    }
};

QLabel* etiquetaEstado(QWidget* padre, const QString& nombre) {
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    // QLabel paints its text with the WindowText colour, so changing this role colours the text
    // and leaves the background alone.
    p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    l->setPalette(p);
    return l;
}

// Wraps its text, as the explanations are longer than the column is wide.
QLabel* textoGris(QWidget* padre, const QString& nombre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    l->setPalette(p);
    return l;
}

}  // namespace

// Builds the drawing on the left and the column of data on the right. The status labels are made
// empty, and mostrarEstado fills them at the end, when all the widgets it touches exist.
BD_Red::BD_Red(QWidget* padre) : QWidget(padre) {
    setObjectName("BD_Red");
    setWindowTitle(kTituloVentana);
    auto* principal = new QHBoxLayout(this);
    principal->addWidget(new DibujoRed(this));

    auto* derecha = new QVBoxLayout;
    auto* lblUbicacion = new QLabel("Ubicación de la Base de Datos:", this);
    lblUbicacion->setObjectName("Lbl_apellido1");
    derecha->addWidget(lblUbicacion);
    command1_ = new QPushButton("Indicar ubicación de la Base de Datos", this);
    command1_->setObjectName("Command1");
    command1_->setToolTip("Modificar ubicación de la Base de Datos");
    derecha->addWidget(command1_);
    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    // A plain QFrame does not paint its own background; without this the grey set below would not
    // be seen.
    marco->setAutoFillBackground(true);
    QPalette gris = marco->palette();
    gris.setColor(QPalette::Window, QColor(0xd8, 0xd8, 0xd8));
    marco->setPalette(gris);
    auto* lm = new QVBoxLayout(marco);
    ubicacion_ = new QLabel(marco);
    ubicacion_->setObjectName("Ubicación");
    ubicacion_->setWordWrap(true);
    // Lets the user select the path with the mouse and copy it.
    ubicacion_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lm->addWidget(ubicacion_);
    derecha->addWidget(marco);
    localizacion_ = etiquetaEstado(this, "Localizacion");
    derecha->addWidget(localizacion_);

    auto* lbl1 = new QLabel("Disponibilidad de la conexión:", this);
    lbl1->setObjectName("Label1");
    derecha->addWidget(lbl1);
    auto* filaConexion = new QHBoxLayout;
    // Both icons go into the same row and mostrarEstado shows one of them; a hidden widget takes
    // no room in the layout, so the text stays beside the visible one.
    disponible_ = new QLabel(this);
    disponible_->setObjectName("Disponible");
    disponible_->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(24, 24));
    noDisponible_ = new QLabel(this);
    noDisponible_->setObjectName("No_disponible");
    noDisponible_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(24, 24));
    conexion_ = etiquetaEstado(this, "Conexion");
    filaConexion->addWidget(disponible_);
    filaConexion->addWidget(noDisponible_);
    filaConexion->addWidget(conexion_, 1);
    derecha->addLayout(filaConexion);

    derecha->addWidget(textoGris(this, "Label2",
                                 "Para cambiar la ubicación de la Base de Datos, pulsar el botón situado en la parte "
                                 "superior y seleccionar la carpeta y el nombre de la base de datos (*.mdb)"));
    derecha->addWidget(textoGris(this, "Label3",
                                 "En caso de que se desee acceder a una base de datos de otro ordenador, es necesario "
                                 "acceder a ella a través de una carpeta de red montada en este equipo (por ejemplo, "
                                 "/mnt/servidor)."));
    derecha->addStretch(1);
    // Left out of the layouts on purpose of its place: it is positioned by hand over the drawing,
    // which a layout would not allow.
    auto* ayuda = new QToolButton(this);
    ayuda->setObjectName("Ayuda_añadir_receta_base");
    ayuda->setIcon(plataforma::icono("Ayuda"));
    ayuda->setIconSize(QSize(24, 24));
    ayuda->setToolTip("Mostrar ayuda");
    principal->addLayout(derecha, 1);
    // The help button sits at the bottom left, over the drawing.
    ayuda->move(8, 0);
    // Keeps the button above the other child widgets, so that the drawing does not cover it.
    ayuda->raise();

    plataforma::conectarOrden(command1_, &QPushButton::clicked, this, &BD_Red::Command1_Click);
    plataforma::conectarOrden(ayuda, &QToolButton::clicked, this, &BD_Red::Ayuda_Click);
    // The window's size is fixed before the button is placed, since the position below is worked
    // out from height(); the button's own height must be settled first too.
    setFixedSize(plataforma::twipsAPixeles(9030), plataforma::twipsAPixeles(5130));
    ayuda->setFixedSize(ayuda->sizeHint());
    ayuda->move(12, height() - ayuda->height() - 12);
    mostrarEstado();
}

// Tells whether a regular file is at the path, without opening it. A folder or an empty path gives
// false, and a damaged database still gives true.
bool BD_Red::Conexion_disponible() { return QFileInfo(shell::Ruta_base_datos).isFile(); }

// Reads the global path and the disk again at each call, so it also picks up a file that has
// appeared or gone since the last one.
void BD_Red::mostrarEstado() {
    ubicacion_->setText(shell::Ruta_base_datos);
    localizacion_->setText(enRed(shell::Ruta_base_datos) ? "Base de datos en Red" : "Base de datos en modo Local");
    const bool disponible = Conexion_disponible();
    disponible_->setVisible(disponible);
    noDisponible_->setVisible(!disponible);
    conexion_->setText(disponible ? "Conexión disponible" : "Conexión NO disponible");
}

// Checks the name from the cheapest test to the dearest: its characters, its location, its ending,
// whether it is a program file, then the contents. Each refusal returns before the settings file
// or the path in use is touched.
void BD_Red::Command1_Click() {
    using namespace plataforma;
    Peticion p;
    p.tipo = "ubicacion_fichero";
    p.titulo = "Indicar la ubicación de la Base de Datos";
    p.datos = {{"fichero", shell::Ruta_base_datos}, {"filtro", "Base de Datos *.mdb | *.mdb"}, {"extension", "*.mdb"}};
    const Respuesta r = preguntar(p);
    const QString nombre = r.cancelada ? QString() : r.texto;
    if (nombre.isEmpty() || nombre == "|") return;
    // Comes before the other tests because the name is later put into messages and into a settings
    // entry that takes one line, which a line break would cut.
    if (plataforma::tieneCaracteresControl(nombre)) {
        MsgBox("La ubicación indicada contiene caracteres no permitidos (saltos de línea u otros caracteres de "
               "control). Indique otra ubicación.",
               Icono::Exclamacion, Botones::Aceptar, kTituloUbicacion);
        return;
    }
    if (!rutaAceptable(nombre)) {
        MsgBox("Únicamente se pueden manejar Base de Datos de carpetas de este equipo o de carpetas de red montadas en "
               "él (/mnt/servidor, /media/red, ...).\n\n"
               "La Base de Datos seleccionada se encuentra en una ubicación a la que no se puede acceder mediante una "
               "carpeta de red montada, por favor, pongase en contado con su responsable informático para que proceda "
               "a montar la carpeta de red en donde reside la Base de Datos.",
               Icono::Exclamacion, Botones::Aceptar, kTituloUbicacion);
        return;
    }
    // Compares the last three letters without regard to case: \"datos.Mdb\" passes, while
    // \"datos.accdb\" ends in CDB and is refused.
    if (nombre.right(3).toUpper() != "MDB") {
        MsgBox("Formato de base de datos desconocido.", Icono::Exclamacion, Botones::Aceptar, kTituloUbicacion);
        return;
    }
    // One of the program's own files (a template, reached through a link named as a database) is
    // never the database it works on and writes.
    if (const QString clase = plataforma::ficheroDelPrograma(nombre); !clase.isEmpty()) {
        MsgBox("El fichero indicado, '" + nombre + "', es uno de los del propio programa (" + clase +
                   "); no puede ser su base de datos. Indique otra ubicación.",
               Icono::Exclamacion, Botones::Aceptar, kTituloUbicacion);
        return;
    }
    // An existing file is checked whole, as a restored one is (every page, then the schema),
    // before anything is written or said; a name the program may not read (the file, or a folder
    // on its way that it may not enter, where whether a file is there cannot be known) is refused
    // for that, and named.
    if (QFileInfo(nombre).isFile() || plataforma::sinPermisoLectura(nombre)) {
        // The hourglass covers the full check, which can take long on a large file, and is
        // released by hand before a message may open, as the object lives to the end of the block.
        RelojArena reloj;
        const ComprobacionBD c = comprobarBaseDatos(nombre, Lectura::Entera);
        // Placed before the result is looked at, so idle connections are closed whether the
        // database is accepted or refused.
        plataforma::cerrarConexionesLibres();
        reloj.liberar();
        if (!c.correcta()) {
            // The message is built from the check's result, which carries the cause of the
            // refusal.
            shell::avisarBaseNoValida(c, nombre);
            return;
        }
    }
    // A name without a file is allowed if the user confirms it, so that the database can be put
    // there later. The question is asked just in that case, as the && stops at an existing file,
    // and anything but Sí leaves all as it was.
    if (!QFileInfo(nombre).isFile() &&
        MsgBox("No existe ningún fichero '" + nombre +
                   "'.\n\nSi indica esta ubicación, el programa no podrá trabajar hasta que la base de datos se copie "
                   "o se recupere en ella. ¿Desea indicar esta ubicación de todos modos?",
               Icono::Exclamacion, Botones::SiNo, kTituloUbicacion, Boton::No) != Boton::Si)
        return;

    RelojArena reloj;
    QString causa;
    // The file is written first and the path in memory changes after it succeeds. On a failure
    // both keep the old database, which is what the message tells the user.
    if (!shell::EscribirEnIni("Servidor", "Localizacion", nombre, &causa)) {
        reloj.liberar();
        MsgBox("No se ha podido guardar la nueva ubicación en el fichero de configuración ('" + shell::rutaFicheroIni() +
                   "'): " + causa + "\n\nLa base de datos en uso sigue siendo '" + shell::Ruta_base_datos + "'.",
               Icono::Exclamacion, Botones::Aceptar, kTituloUbicacion);
        return;
    }
    // From here on code that reads the global path gets the new file; the labels need the call
    // that follows.
    shell::Ruta_base_datos = nombre;
    mostrarEstado();
    reloj.liberar();
    MsgBox("Cambio de Base de Datos realizado con éxito.", Icono::Informacion, Botones::Aceptar, kTituloVentana);
    // Called after the user has closed the message, with the new path already saved and in memory.
    shell::Iniciar_de_nuevo();
    // The labels are filled again if the window is still shown, since the state of the file may
    // have changed during the restart.
    if (isVisible()) mostrarEstado();
}

void BD_Red::Ayuda_Click() {
    plataforma::Ejecutar_fichero(shell::MDI::existente(), plataforma::rutaPrograma("Ayuda/herramientas/index.htm"),
                                 "Open");
}

// Stops if sinVentanasAbiertas gives false or if there is no main window. The path itself is
// changed later, in Command1_Click.
void Localizar_BD() {
    if (!sinVentanasAbiertas({"Tiene abierto el módulo de ",
                              ". Si desea cambiar la ubicación de la base de datos ha de cerrar todos los formularios "
                              "abiertos.",
                              "Imposible cambiar la ubicación de la base de datos", true}))
        return;
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return;
    // The name must match the one registered in registrarVentanaBDRed.
    QWidget* w = mdi->abrirVentana("BD_Red");
    shell::MDI::fijarVentanaHija(w);
}

// Registers a function and not a window, so each BD_Red is built when opened and its constructor
// reads the path in use at that moment.
void registrarVentanaBDRed() {
    shell::MDI::registrarVentana("BD_Red", kTituloVentana, [] { return new BD_Red; });
}

}  // namespace bdadmin

#include "moc_bd_red.cpp"
