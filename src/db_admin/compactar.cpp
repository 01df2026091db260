#include "compactar.h"

#include "herramientas.h"
#include "sesion/perfil.h"
#include "platform/bd.h"
#include "platform/carpeta_privada.h"
#include "platform/destino.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "platform/esquema.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <sqlite3.h>

namespace bdadmin {

namespace {
const QString kTitulo = "Reparación y Compactación de la Base de Datos";

// The change counter in a database file's header (bytes 24 to 27): every commit in the program's
// journal mode moves it. Read through the engine's own descriptor of the handle that holds the
// file: closing another descriptor of it would let go of the handle's lock.
quint32 contadorCambios(sqlite3* h) {
    sqlite3_file* f = nullptr;
    unsigned char c[4] = {0, 0, 0, 0};
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
        f->pMethods->xRead(f, c, 4, 24) != SQLITE_OK)
        return 0;
    return quint32(c[0]) << 24 | quint32(c[1]) << 16 | quint32(c[2]) << 8 | c[3];
}
}

QString formatoTamano(qint64 bytes) {
    return plataforma::textoValor(plataforma::TipoValor::Entero, double(bytes));
}

namespace {

const QString kEnUso = "la base de datos está en uso por otro programa, que la tiene bloqueada; vuelva a intentarlo "
                       "cuando quede libre.";

// A damaged page, wherever the compaction meets it: told as every step that meets one tells it
// (plataforma::textoBaseDanada), after "...: ". The compaction cannot mend it.
QString paginaDanada(ResultadoCompactacion& r) {
    r.danada = true;
    return plataforma::enLinea(plataforma::textoBaseDanada());
}

// Why the file could not be held, read or put in the program's journal mode (the engine's error
// `e`), named as the restore names it: "in use" only when another program holds it, a damaged
// page as every step tells it, any other cause (a file or folder that cannot be written, a full
// disk) by what the engine said.
QString causaDe(const plataforma::ErrorBD& e, ResultadoCompactacion& r) {
    const QString texto = e.texto();
    switch (plataforma::motivoErrorBD(e)) {
    case plataforma::MotivoErrorBD::EnUso: return plataforma::conDetalle(kEnUso, texto);
    case plataforma::MotivoErrorBD::Danada:
    case plataforma::MotivoErrorBD::NoEsBD: return plataforma::conDetalle(paginaDanada(r), texto);
    default: break;
    }
    // The program's own message (a half-done write it names) comes back as it is.
    return plataforma::enLinea(plataforma::explicarErrorBD(e));
}

// The file as its check finds it, every page read (another program's half-done write undone
// first), with its progress shown: a damaged page is told before anything is written, since the
// rewrite cannot mend it. One that cannot be read as a database is named as the check names it;
// what it holds of its own is named by the check of the copy. Then the file in the program's journal mode: one in WAL mode
// would leave its journals beside the copy that takes its place.
bool comprobarAntes(const QFileInfo& fi, ResultadoCompactacion& r) {
    {
        using plataforma::ComprobacionBD;
        const ComprobacionBD c = plataforma::comprobarBaseDatos(fi.absoluteFilePath(), plataforma::Lectura::Entera);
        QString causa;
        switch (c.estado) {
        case ComprobacionBD::EnUso: causa = kEnUso; break;
        case ComprobacionBD::SinPermiso:
            causa = plataforma::enLinea(plataforma::mensajeSinPermisoLectura(fi.absoluteFilePath()));
            break;
        case ComprobacionBD::Danada:
            causa = paginaDanada(r);
            break;
        case ComprobacionBD::NoEsBD: causa = "el fichero no es una base de datos."; break;
        case ComprobacionBD::EscrituraAMedias:
            causa = "la base de datos tiene a medias una escritura de otro programa, que no se ha podido deshacer: "
                    "el programa ha de poder escribir en el fichero y en su carpeta.";
            break;
        default: break;
        }
        if (!causa.isEmpty()) r.detalle = plataforma::conDetalle(causa, c.detalle);
        plataforma::cerrarConexionesLibres();
        if (!r.detalle.isEmpty()) return false;
    }
    try {
        plataforma::ponerDiarioDelPrograma(fi.absoluteFilePath());
    } catch (const plataforma::ErrorBD& e) {
        r.detalle = causaDe(e, r);
        return false;
    }
    r.tamanoInicial = QFileInfo(fi.absoluteFilePath()).size();
    return true;
}

// Holds the file through `bloqueo`: other copies may go on reading while the copy is made, but
// none may write. Held, the rights of the session are those of this very file (`ruta`, as the
// session names it).
bool tomarFichero(Manejador& bloqueo, const QString& ruta, ResultadoCompactacion& r) {
    if (!bloqueo.ok() || !bloqueo.ejecutar("BEGIN IMMEDIATE")) {
        r.detalle = causaDe(plataforma::ErrorBD(bloqueo.error()), r);
        return false;
    }
    try {
        const plataforma::LecturaComprobada lectura(bloqueo, ruta);
    } catch (const plataforma::ErrorBD& e) {
        r.detalle = e.texto();
        r.rechazoSesion = e.codigo() == plataforma::kCodigoErrorSesion;
        if (!r.rechazoSesion) r.detalle = causaDe(e, r);
        return false;
    }
    return true;
}

// Rewrites the database `fi` into the new file `nuevo` without its free space (VACUUM INTO).
bool escribirCompactada(const QFileInfo& fi, const QString& nuevo, ResultadoCompactacion& r) {
    Manejador lector(fi.absoluteFilePath(), SQLITE_OPEN_READONLY);
    if (!lector.ok()) {
        r.detalle = plataforma::enLinea(
            plataforma::explicarFallo("no se ha podido abrir la base de datos.", lector.error(), fi.absolutePath()));
        return false;
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray destino = QFile::encodeName(nuevo);
    int rc = sqlite3_prepare_v2(lector.h(), "VACUUM INTO ?", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, destino.constData(), int(destino.size()), SQLITE_TRANSIENT);
        // The rewrite's progress, shown from its start: how much of the file's size the new file
        // has reached (it is written in page order, without the free pages).
        plataforma::AvisoProgreso aviso("Compactando la base de datos",
                                        "Se está escribiendo la base de datos de nuevo, sin su espacio libre.\n"
                                        "Espere unos instantes, por favor.");
        struct Avance {
            plataforma::AvisoProgreso* aviso;
            QString nuevo;
            double total;
        } avance{&aviso, nuevo, double(std::max<qint64>(1, fi.size()))};
        sqlite3_progress_handler(
            lector.h(), 20000,
            [](void* p) {
                auto* a = static_cast<Avance*>(p);
                a->aviso->avanzar(double(QFileInfo(a->nuevo).size()) / a->total);
                return 0;
            },
            &avance);
        // Through the gate, as every VACUUM of the program (the handle only reads the file).
        const plataforma::PasoSentencia paso(s, lector.ruta());
        rc = sqlite3_step(s);
        sqlite3_progress_handler(lector.h(), 0, nullptr, nullptr);
    }
    if (rc != SQLITE_DONE) {
        const QString motor = QString::fromUtf8(sqlite3_errmsg(lector.h()));
        // A page the rewrite could not read.
        if ((sqlite3_errcode(lector.h()) & 0xFF) == SQLITE_CORRUPT)
            r.detalle = plataforma::conDetalle(paginaDanada(r), motor);
        else
            r.detalle = plataforma::explicarFallo("la copia compactada no se ha podido escribir.", motor,
                                                  fi.absolutePath());
    }
    sqlite3_finalize(s);
    if (rc == SQLITE_DONE) return true;
    // What of the file's own keeps the engine from writing it anew (a collation the program
    // lacks) is named, as every check of a file names it: its schema only, its pages having been
    // read whole before the rewrite.
    const plataforma::ComprobacionBD c =
        plataforma::comprobarBaseDatos(fi.absoluteFilePath(), plataforma::Lectura::Esquema);
    if (!c.rechazados.isEmpty() || c.estado == plataforma::ComprobacionBD::SinTablas)
        r.detalle = "la copia compactada no se ha podido escribir: la base de datos " + c.motivo();
    else if (!c.faltas.isEmpty())
        r.detalle = "la copia compactada no se ha podido escribir: a la base de datos " + c.motivo();
    else
        return false;
    r.danada = false;  // told by what the file holds of its own
    return false;
}

// The rewritten file becomes the working database: checked whole, once (every page, then the
// schema), in the program's journal mode, with the database's permissions.
bool comprobarCompactada(const QFileInfo& fi, const QString& nuevo, ResultadoCompactacion& r) {
    {
        const plataforma::ComprobacionBD c = plataforma::comprobarBaseDatos(nuevo, plataforma::Lectura::Entera);
        plataforma::cerrarConexionesLibres();
        if (c.estado == plataforma::ComprobacionBD::Danada) {
            // What the rewrite could not read well came into the copy.
            r.detalle = plataforma::conDetalle(paginaDanada(r), c.detalle);
            return false;
        }
        if (!c.correcta()) {
            r.detalle = "la copia compactada no es válida: " + c.motivo();
            return false;
        }
        try {
            plataforma::ponerDiarioDelPrograma(nuevo);
        } catch (const plataforma::ErrorBD& e) {
            r.detalle = plataforma::conDetalle("la copia compactada no se puede abrir.", e.texto());
            return false;
        }
    }
    QFile::setPermissions(nuevo, QFile::permissions(fi.absoluteFilePath()));
    r.puesta = acceso::identidadFichero(nuevo);  // the rename keeps it
    return true;
}

// Puts `nuevo` in the place of the database `fi`, which `bloqueo` holds.
// The file is replaced only while nobody else holds it open (another program reading it would
// go on on the replaced file, and write there what nobody reads again): the write lock is
// given up and the file taken whole, waiting a moment for whoever reads it; a commit that
// came in between leaves the copy behind the file, which then stays as it is.
// What the engine would read beside the name as the new file's own goes while the file is
// held (nobody else is writing it): a journal left there would otherwise be played into the
// database as the file is taken whole.
bool ponerEnSuLugar(const QFileInfo& fi, const QString& nuevo, Manejador& bloqueo, ResultadoCompactacion& r) {
    if (!plataforma::despejarDestino(fi.absoluteFilePath(), &r.detalle, true)) return false;
    const quint32 contador = contadorCambios(bloqueo.h());
    bloqueo.ejecutar("ROLLBACK");  // it only held the file: nothing to commit
    BloqueoExclusivo exclusivo(fi.absoluteFilePath());
    if (!exclusivo.tomado()) {
        r.detalle = plataforma::conDetalle("la base de datos está abierta en otro programa, que la está leyendo o "
                                           "escribiendo; ciérrelo (o espere a que termine con ella) y vuelva a "
                                           "intentarlo.",
                                           exclusivo.error());
        return false;
    }
    if (contadorCambios(exclusivo.h()) != contador) {
        r.detalle = "otro programa ha escrito en la base de datos mientras se compactaba; vuelva a intentarlo.";
        return false;
    }
    QString error;
    if (!reemplazarFichero(nuevo, fi.absoluteFilePath(), &error, true)) {
        r.detalle = plataforma::conDetalle(QString("no se ha podido poner la copia compactada en lugar de '%1'.")
                                               .arg(fi.absoluteFilePath()),
                                           plataforma::explicarError(error, fi.absolutePath()));
        return false;
    }
    r.tamanoFinal = QFileInfo(fi.absoluteFilePath()).size();
    return true;
}

}  // namespace

ResultadoCompactacion compactarBaseDatos(const QString& ruta) {
    ResultadoCompactacion r;
    // Through a link, the file it points at is compacted and replaced, never the link.
    const QFileInfo fi(rutaSinEnlaces(ruta));
    // A file in a folder the program may not enter is not missing: its check names the permission.
    if (!fi.isFile() && !plataforma::sinPermisoLectura(fi.absoluteFilePath())) {
        r.detalle = plataforma::enLinea(plataforma::mensajeBaseNoEncontrada(ruta));
        return r;
    }
    plataforma::cerrarConexionesLibres();
    // One job, one window from its start to its end: each step (the check of the file, its
    // rewrite, the check of the copy) fills its part of the one bar.
    plataforma::AvisoProgreso aviso(kTitulo, "Se está compactando la base de datos.\nEspere unos instantes, por favor.");
    aviso.anidarHasta(0.25);
    if (!comprobarAntes(fi, r)) return r;
    Manejador bloqueo(fi.absoluteFilePath(), SQLITE_OPEN_READWRITE);
    if (!tomarFichero(bloqueo, ruta, r)) return r;
    // The copy is written in a private scratch folder beside the database (the same disk, so that
    // it takes the database's place in one step): it goes when the job ends, whatever its end,
    // and one that a killed run left goes at the next start.
    plataforma::CarpetaPrivada trabajo(fi.absolutePath());
    if (!trabajo.ok()) {
        r.detalle = trabajo.error();
        return r;
    }
    const QString nuevo = trabajo.fichero(fi.fileName());
    aviso.anidarHasta(0.7);
    if (!escribirCompactada(fi, nuevo, r)) return r;
    aviso.anidarHasta(0.97);
    if (!comprobarCompactada(fi, nuevo, r) || !ponerEnSuLugar(fi, nuevo, bloqueo, r)) return r;
    r.correcto = true;
    return r;
}

CompactarBD::CompactarBD(const QString& rutaBD, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint),
      ruta_(rutaBD) {
    setObjectName("CompactarBD");
    setWindowTitle(kTitulo);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* principal = new QVBoxLayout(this);
    auto* marcos = new QHBoxLayout;
    auto marco = [&](const QString& nombre, const QString& titulo, QStyle::StandardPixmap icono, QLabel*& valor) {
        auto* g = new QGroupBox(titulo, this);
        g->setObjectName(nombre);
        auto* l = new QHBoxLayout(g);
        auto* dibujo = new QLabel(g);
        dibujo->setPixmap(style()->standardIcon(icono).pixmap(24, 24));
        valor = new QLabel(g);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setMinimumWidth(90);
        l->addWidget(dibujo);
        l->addWidget(valor, 1);
        marcos->addWidget(g);
    };
    marco("Frame1", "Tamaño Inicial", QStyle::SP_DriveHDIcon, inicial_);
    marco("Frame2", "Tamaño Final", QStyle::SP_DialogSaveButton, final_);
    marco("Frame3", "Espacio Ahorrado", QStyle::SP_DialogApplyButton, ahorro_);
    inicial_->setObjectName("Inicial");
    final_->setObjectName("Final");
    ahorro_->setObjectName("Ahorro");
    principal->addLayout(marcos);

    auto* frame4 = new QGroupBox(this);
    frame4->setObjectName("Frame4");
    auto* l4 = new QVBoxLayout(frame4);
    titulo_ = new QLabel(frame4);
    titulo_->setObjectName("Titulo");
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->setAutoFillBackground(true);
    titulo_->setMinimumHeight(40);
    QFont negrita = titulo_->font();
    negrita.setBold(true);
    titulo_->setFont(negrita);
    l4->addWidget(titulo_);
    principal->addWidget(frame4);

    auto* botones = new QHBoxLayout;
    command1_ = new QPushButton("&Reparar y Compactar", this);
    command1_->setObjectName("Command1");
    command3_ = new QPushButton("&Finalizar", this);
    command3_->setObjectName("Command3");
    command2_ = new QPushButton("&Cancelar", this);
    command2_->setObjectName("Command2");
    for (QPushButton* b : {command1_, command3_, command2_}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    principal->addLayout(botones);
    plataforma::conectarOrden(command1_, &QPushButton::clicked, this, &CompactarBD::Command1_Click);
    plataforma::conectarOrden(command2_, &QPushButton::clicked, this, &CompactarBD::Command2_Click);
    plataforma::conectarOrden(command3_, &QPushButton::clicked, this, &CompactarBD::Command3_Click);

    setFixedSize(plataforma::twipsAPixeles(7335), plataforma::twipsAPixeles(2730));
    const QSize pantalla = plataforma::tamanoPantalla();
    move((pantalla.width() - width()) / 2,
         std::max(0, (pantalla.height() - height()) / 2 - plataforma::twipsAPixeles(400)));

    // Loading: idle, with the file's present size.
    estadoTitulo("Reposo", false);
    command1_->setEnabled(true);
    command2_->setEnabled(true);
    command3_->setEnabled(false);
    iniciopaso_ = QFileInfo(ruta_).size();
    inicial_->setText(formatoTamano(iniciopaso_));
    final_->setText("-");
    ahorro_->setText("-");
}

void CompactarBD::estadoTitulo(const QString& texto, bool trabajando) {
    QPalette p = palette();
    if (trabajando) {
        p.setColor(QPalette::Window, Qt::red);
        p.setColor(QPalette::WindowText, Qt::white);
    } else {
        p.setColor(QPalette::WindowText, Qt::black);
    }
    titulo_->setPalette(p);
    titulo_->setText(texto);
    titulo_->repaint();
}

void CompactarBD::vaciarTamanos() {
    inicial_->clear();
    final_->clear();
    ahorro_->clear();
}

void CompactarBD::Command1_Click() {
    using namespace plataforma;
    // The tools right belongs to the file logged in on.
    if (!acceso::comprobarSesion()) return;
    if (MsgBox("¿Está seguro que todos los terminales están fuera del programa?. ", Icono::Pregunta, Botones::SiNo,
               kTitulo) != Boton::Si)
        return;
    MsgBox("ATENCION: Este proceso puede durar algunos minutos. No Apague el Ordenador durante el proceso. Tenga "
           "paciencia por favor",
           Icono::Informacion, Botones::Aceptar, kTitulo);
    RelojArena reloj;
    estadoTitulo("R E P A R A N D O  Y  C O M P A C T A N D O\nEspere unos instantes por favor...", true);
    command1_->setEnabled(false);
    command2_->setEnabled(false);
    const ResultadoCompactacion r = compactarBaseDatos(ruta_);
    if (!r.correcto) {
        estadoTitulo("Proceso NO terminado - La base de datos no se ha modificado", false);
        command1_->setEnabled(true);
        command2_->setEnabled(true);
        reloj.liberar();
        if (r.danada)  // as every step that finds a damaged page tells it
            MsgBox(r.detalle.left(1).toUpper() + r.detalle.mid(1), Icono::Exclamacion, Botones::Aceptar,
                   kTituloBaseDanada);
        else
            MsgBox((r.rechazoSesion ? r.detalle
                                    : "No se ha podido compactar la base de datos: " + plataforma::enLinea(r.detalle)) +
                       "\n\nLa base de datos ('" + ruta_ + "') no se ha modificado.",
                   Icono::Exclamacion, Botones::Aceptar, kTitulo);
        return;
    }
    // The same data in a new file: the session goes on on it.
    acceso::renovarSesion(ruta_, r.puesta);
    final_->setText(formatoTamano(r.tamanoFinal));
    ahorro_->setText(formatoTamano(iniciopaso_ - r.tamanoFinal));
    final_->repaint();
    ahorro_->repaint();
    estadoTitulo("Proceso Terminado - Base de Datos optimizada con éxito", false);
    command3_->setEnabled(true);
}

void CompactarBD::Command2_Click() {
    vaciarTamanos();
    close();
}

void CompactarBD::Command3_Click() {
    vaciarTamanos();
    command1_->setEnabled(true);
    command2_->setEnabled(true);
    command3_->setEnabled(false);
    close();
}

CompactarBD* CompactarBD::mostrar() {
    auto* w = new CompactarBD(shell::Ruta_base_datos, QApplication::activeWindow());
    w->show();
    w->raise();
    return w;
}

void Compactar() {
    if (!sinVentanasAbiertas({"Esta Utilizando el Formulario ",
                              ". Si desea compactar y reparar la base de datos ha de cerrar todos los formularios "
                              "abiertos.",
                              "Imposible Compactar / Reparar la base de datos", false}))
        return;
    CompactarBD::mostrar();
}

}  // namespace bdadmin

#include "moc_compactar.cpp"
