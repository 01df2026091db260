// The jobs that write a file under a name, run as the user runs them, and the walk over the
// program's commands that finds them (trabajos_programa.h).
#include "trabajos_programa.h"

#include "abrir_ventana.h"
#include "db_admin/bd_importar.h"
#include "db_admin/comandos_bd.h"
#include "db_admin/compactar.h"
#include "db_admin/copia_seguridad.h"
#include "db_admin/intercambio.h"
#include "escritor_jet.h"
#include "access/clave_maestra.h"
#include "db_admin/bd_red.h"
#include "platform/ajustes_usuario.h"
#include "platform/ejecutar.h"
#include "platform/ini.h"
#include "platform/informes/pagina.h"
#include "platform/informes/vista_previa.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "queries/formulario_consulta.h"
#include "shell/comandos.h"
#include "shell/configuracion.h"
#include "shell/inicio_sesion.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"
#include "yield_tests/test_rendimiento.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace plataforma;
using shell::MDI;

// Makes a disk that lives only in a child process's mount namespace. The child mounts on `punto`
// either `carpeta` again or, when `carpeta` is empty, a small tmpfs that it fills up. It then
// reports one int through the pipe: 0 for ready, otherwise an errno. After a 0, `raiz_` is the
// path by which the test reaches the mount; after a failure `motivo_` says why and `raiz_` is not
// set here.
MontajeAjeno::MontajeAjeno(const QString& carpeta, const QString& punto) {
    QDir().mkpath(punto);
    const QByteArray origen = QFile::encodeName(QFileInfo(carpeta).absoluteFilePath());
    const QByteArray destino = QFile::encodeName(QFileInfo(punto).absoluteFilePath());
    const bool lleno = carpeta.isEmpty();
    int tubo[2];
    if (::pipe(tubo) != 0) {
        motivo_ = "pipe";
        return;
    }
    // Read before the fork: once the child has entered a user namespace, its ids read as the
    // unmapped ones until the maps are written.
    const uid_t usuario = ::geteuid();
    const gid_t grupo = ::getegid();
    hijo_ = ::fork();
    // From here to the endless pause is the child alone, and it must not fall through into the
    // parent's code. The alarm ends it after 120 seconds, so a test that dies without running the
    // destructor leaves no process or mount behind for long.
    if (hijo_ == 0) {
        ::close(tubo[0]);
        ::alarm(120);
        int codigo = 0;
        // Its user is the test's own (a file it makes belongs to the test).
        auto escribir = [](const char* ruta, const QByteArray& texto) {
            // No O_CREAT, since the files under /proc exist already. The text goes out in a single
            // write because the kernel takes an id map in one write or not at all.
            const int fd = ::open(ruta, O_WRONLY | O_CLOEXEC);
            const bool hecho = fd >= 0 && ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
            if (fd >= 0) ::close(fd);
            return hecho;
        };
        // A namespace of its own (as any user, or as the administrator), its mounts made private
        // first so that nothing reaches the machine's.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            // A user without privileges may write gid_map only once setgroups is denied, hence the
            // order. Each map has a single entry: with user 1000, "0 1000 1" makes id 0 inside the
            // namespace stand for 1000 outside.
            escribir("/proc/self/setgroups", "deny");
            escribir("/proc/self/uid_map", "0 " + QByteArray::number(usuario) + " 1");
            escribir("/proc/self/gid_map", "0 " + QByteArray::number(grupo) + " 1");
        } else if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) {
            // Reached when user namespaces are refused and the process is not root, or when root's
            // own unshare failed too; errno is that of the last unshare tried.
            codigo = errno;
        }
        // The empty branch skips the mounts when there is no namespace to hold them. The private
        // remount must come before the mount on `destino`, which could otherwise propagate to the
        // machine's own tree.
        if (codigo != 0) {
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            codigo = errno;
        else if (lleno ? ::mount("tmpfs", destino.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0
                       : ::mount(origen.constData(), destino.constData(), nullptr, MS_BIND, nullptr) != 0)
            codigo = errno;
        // The tmpfs holds 64 KiB, so blocks of 4096 bytes stop after at most 16 of them. The loop
        // of single bytes then takes whatever a whole block did not fit in, leaving no room for
        // even one byte more.
        if (codigo == 0 && lleno) {
            // Filled up: every byte the disk has taken.
            const int fd = ::open((destino + "/relleno").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            char bloque[4096] = {};
            while (fd >= 0 && ::write(fd, bloque, sizeof bloque) > 0) {
            }
            while (fd >= 0 && ::write(fd, bloque, 1) > 0) {
            }
            // The failed write that ends the loops is the aim and is not reported; the job fails
            // only if the filler could not be created.
            if (fd < 0 || ::close(fd) != 0) codigo = fd < 0 ? errno : 0;
        }
        // The code is sent once the mount is in place and filled, so the parent cannot go on too
        // early. _exit leaves without running the exit handlers and buffers inherited from the
        // parent. On success the child just waits: its namespace, and the mount with it, lasts
        // while a process is in it.
        if (::write(tubo[1], &codigo, sizeof codigo) != sizeof codigo || codigo != 0) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(tubo[1]);
    // The parent has closed its writing end first, so a child that dies without a word gives end
    // of file here and not an endless wait. A failed fork leaves `hijo_` negative and skips the
    // read.
    int codigo = -1;
    const bool leido = hijo_ > 0 && ::read(tubo[0], &codigo, sizeof codigo) == sizeof codigo;
    ::close(tubo[0]);
    // /proc/PID/root shows the file system as that process sees it. With child 4321 and the mount
    // on /tmp/p/disco, the path is /proc/4321/root/tmp/p/disco, while /tmp/p/disco itself still
    // shows the plain folder.
    if (leido && codigo == 0) raiz_ = QString("/proc/%1/root%2").arg(hijo_).arg(QString::fromLocal8Bit(destino));
    else motivo_ = leido ? QString::fromLocal8Bit(std::strerror(codigo)) : QString("el proceso no responde");
}

// Killing the child ends the namespace, and the kernel drops its mounts. The wait also reaps a
// child that had already left after a failed mount. With no child (no pipe, or a failed fork)
// there is nothing to do, and kill must not be given -1, which means every process.
MontajeAjeno::~MontajeAjeno() {
    if (hijo_ <= 0) return;
    ::kill(hijo_, SIGKILL);
    ::waitpid(hijo_, nullptr, 0);
}

// The table is built once and lives to the end of the process, so references and pointers to its
// rows stay valid. The first text of a row is its key: elegidoPara, preparar, prepararElegido,
// ejecutar and terminarTrabajo compare against it letter by letter, so a renamed row has to be
// renamed there too. An empty command marks a job that no command of the main window is required
// to ask for; several dialog titles are parted by "|".
const QList<Trabajo>& trabajos() {
    static const QList<Trabajo> t{
        {"copia de seguridad", "hac_seg", "copia.zip", "", 0},
        {"nueva base de datos", "crear_BD", "Nueva.mdb", "PRODUCTOS", 3},
        {"exportar fichas", "Exportar_fichas", "fichas.par", "FICHASPRODUCCION", 1},
        {"exportar consulta", "", "clientes.xlsx", "", 0, "Exportar resultados de la consulta"},
        {"exportar pdf", "", "informe.pdf", "", 0, "Exportar a PDF"},
        {"imprimir en fichero", "", "impreso.pdf", "", 0, "Imprimir"},
        {"impresora en fichero", "cambimp", "impresora.pdf", "", 0},
        {"importar datos", "", "Importada.mdb", "PRODUCTOS", 1,
         "Indicar la ubicación de la Base de Datos a importar|Indicar Base de Datos de destino"},
        {"recuperar copia", "rec_seg", "", "PRODUCTOS", 3},
        {"compactar", "compact", "", "PRODUCTOS", 3},
        {"configuración", "Menu_configuracion", "Fichero.INI", "", 0, "", true},
        {"base de datos en red", "localizar_BD", "Fichero.INI", "", 0, "", true},
        {"clave maestra", "", "Fichero.INI", "", 0, "", true},
        {"acceso maestro", "", "Fichero.INI", "", 0, "", true},
        {"clave de acceso", "Contraseña_acceso", "Lunor.ini", "", 0, "", true},
        {"información de la importación", "Importar_fichas", "fichas.Log", "", 0, "", false, "fichas.par"},
        {"copia apartada", "hac_seg", "copia (base de datos dañada).zip", "", 0, "", false, "copia.zip"},
    };
    return t;
}

QList<Trabajo> trabajosConNombre() {
    QList<Trabajo> r;
    for (const Trabajo& t : trabajos())
        if (t.conNombre()) r << t;
    return r;
}

// Points into the static table, so the caller does not own the row; null when no row has that
// name.
const Trabajo* trabajo(const QString& nombre) {
    for (const Trabajo& t : trabajos())
        if (nombre == t.nombre) return &t;
    return nullptr;
}

QString elegidoPara(const Trabajo& t, const QString& destino) {
    const QString carpeta = QFileInfo(destino).absolutePath() + "/";
    if (QString(t.nombre) == "información de la importación") {
        // The exchange file's name, whatever its last four characters (".par").
        const QString elegido = destino.chopped(4) + ".par";
        return bdadmin::rutaLogIntercambio(elegido) == destino ? elegido : QString();
    }
    if (QString(t.nombre) == "copia apartada") {
        // The backup's chosen name, the kept-apart name's number read back.
        static const QRegularExpression kApartada(R"(^(.*) \(base de datos dañada( \d+)?\)(\.[^.]*)?$)");
        // For "copia (base de datos dañada 2).zip" the parts are "copia", " 2" and ".zip": the
        // choice is "copia.zip" and the number 2. Without a number, as in "copia (base de datos
        // dañada).zip", it counts as 1.
        const QRegularExpressionMatch m = kApartada.match(QFileInfo(destino).fileName());
        if (!m.hasMatch()) return {};
        const QString elegido = carpeta + m.captured(1) + m.captured(3);
        const int n = m.captured(2).isEmpty() ? 1 : m.captured(2).trimmed().toInt();
        if (bdadmin::rutaCopiaDanada(elegido, n) == destino) return elegido;
    }
    return {};
}

// "Base de Datos en red" names the database the program works on, which it only opens (a name
// that is not one, ".mdb-journal" among them, is refused for its extension).
const QStringList& dialogosSinEscritura() {
    static const QStringList d{"Indicar la ubicación de la Base de Datos"};
    return d;
}

// Writes an edition-1 database whose PRODUCTOS holds Arroz and then numbered products: with
// `productos` = 3 the rows are 1 Arroz 1001, 2 "Producto 2" 1002 and 3 "Producto 3" 1003. Arroz is
// there even when fewer than one are asked for. The other tables get one column and no rows.
QString crearV1(const QString& ruta, int productos) {
    const jet::Columna nada{"Nada", jet::Tipo::Largo};
    QList<jet::Tabla> t;
    QList<QVariantList> filas{{1, "Arroz", 1001}};
    for (int i = 2; i <= productos; ++i) filas << QVariantList{i, QString("Producto %1").arg(i), 1000 + i};
    t << jet::Tabla{"PRODUCTOS",
                    {{"IDPRODUCTO", jet::Tipo::Largo}, {"PRODUCTO", jet::Tipo::Texto}, {"NUMPRODUCTO", jet::Tipo::Largo}},
                    filas};
    for (const char* n : {"MATERIAL", "FAMILIA", "clasificacion", "Fichasproduccion", "Materiales Restaurante",
                          "FICHASPRODUCTO", "Clientes", "Menus", "Menus_fichas", "Carta", "Carta_fichas",
                          "Fichasproelaboraciones", "Costos", "Control_cubiertos_nombres", "Control_cubiertos",
                          "Proveedores", "Prodpro", "Bodega", "Variedaduva", "Vinos", "Vinovariedad", "Vino_ficha_SOLV",
                          "Clasifichasdeproduccion", "Fichasdeproduccion", "Relacionalfichasproductos",
                          "Fichaselaboraciones", "HISTORICOS_MENUS", "historicos_menusfichas", "vino_ficha_histo_SOLV"})
        t << jet::Tabla{n, {nada}, {}};
    QString error;
    // QVERIFY2 fails with a bare return, which a function that returns a value cannot hold, so it
    // sits in a lambda of its own. The failure is recorded but the code after it still runs: the
    // path is returned even if nothing was written. The same pattern below has the same effect.
    [&] { QVERIFY2(jet::escribir(ruta, t, &error), qPrintable(error)); }();
    return ruta;
}

QString carpetaDelPrograma() { return PROGRAMA_DIR; }

QStringList ficherosDelProgramaConstruido(int* todos, int* pasados) {
    const QString antes = carpetaPrograma();
    // The program's folder is global state that the list is computed from; it is pointed at the
    // build just for this call and put back at once.
    establecerCarpetaPrograma(carpetaDelPrograma());
    const QList<FicheroPropio> lista = plataforma::ficherosDelPrograma();
    establecerCarpetaPrograma(antes);
    const QDir carpeta(carpetaDelPrograma());
    QMap<QString, QString> clases;  // path inside the folder → what it is to the program
    for (const FicheroPropio& f : lista) {
        const QString dentro = carpeta.relativeFilePath(f.ruta);
        // The running executable and the per-user store lie elsewhere; a name not written yet is
        // no file to copy.
        if (dentro.startsWith("../") || QDir::isAbsolutePath(dentro) || !QFileInfo::exists(f.ruta)) continue;
        clases.insert(dentro, f.clase);
    }
    QStringList r;
    QSet<QString> tomadas;
    // The map is sorted by path, so the sample kept of each kind is the first by name and the same
    // on every run.
    for (auto it = clases.cbegin(); it != clases.cend(); ++it) {
        ++*todos;
        if (!it.key().contains('/')) {
            r << it.key();
            continue;
        }
        // A kind is the top folder, what the file is to the program, and its extension in lower
        // case. Of informes/dos.json and informes/uno.json, of the same class, the first is taken
        // and the second counts in `pasados`. Deeper folders count under their top one.
        const QString clave = it.key().section('/', 0, 0) + "|" + it.value() + "|" + QFileInfo(it.key()).suffix().toLower();
        if (tomadas.contains(clave)) {
            ++*pasados;
            continue;
        }
        tomadas.insert(clave);
        r << it.key();
    }
    return r;
}

// The previous interlocutor is kept and put back on destruction, so these objects must be nested:
// the last one made is the first to go.
UsuarioQueSigue::UsuarioQueSigue() : anterior_(instalarInterlocutor(this)) {}
UsuarioQueSigue::~UsuarioQueSigue() { instalarInterlocutor(anterior_); }

// Answers as a user who goes ahead up to the point of writing: file and printer requests are noted
// by title and cancelled, so the walk learns what a command asks without the file being named.
// Anything not recognised is cancelled too, so no dialog is left waiting.
Respuesta UsuarioQueSigue::atender(const Peticion& p) {
    if (p.tipo == "guardar_fichero" || p.tipo == "ubicacion_fichero" || p.tipo == "imprimir" ||
        p.tipo == "impresora") {
        ficheros << p.titulo;
        return Respuesta::cancelar();
    }
    if (p.tipo == "mensaje") {
        // While windows are being closed, a question gets No, whatever its default. Otherwise the
        // default button is pressed; without one, a question gets Yes and a plain notice gets
        // Accept.
        const bool pregunta = p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar;
        if (cerrando && pregunta) return Respuesta::boton_(Boton::No);
        return Respuesta::boton_(p.defecto != Boton::Ninguno ? p.defecto : pregunta ? Boton::Si : Boton::Aceptar);
    }
    if (p.tipo == "Preguntar_item_check" && !p.lista.isEmpty()) {
        Respuesta r;
        r.valor = QVariantList{0};
        return r;
    }
    if (p.tipo == "Login") acceso::InicioSesion::cancelar();
    return Respuesta::cancelar();
}

// Readies the folder, the data and the open program for one job. The rows and any link are made on
// `bd_` before the program opens it, with idle connections let go in between; the program then
// works under the link's name, if there is one, while the data stays in `bd_`.
void PruebaTrabajos::preparar(const Trabajo& t, Enlace enlace) {
    QDir(e_->carpeta()).mkpath("salida");
    EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA) VALUES "
                                    "(1, 1, 'Tarta de queso');"
                                    "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (5, 'Luis');");
    // The templates of the exchange file and of the edition-1 import, as the build makes them.
    EntornoPrueba::ejecutarSql(e_->crearBaseDatos("Export.dll"), "DELETE FROM FICHASPRODUCCION;");
    e_->crearBaseDatos("Template.dll");
    if (QString(t.nombre) == "importar datos") v1_ = crearV1(e_->ruta("Trebalu.mdb"));
    if (QString(t.nombre) == "recuperar copia") zip_ = copiaActual();
    danada_ = false;
    if (QString(t.nombre) == "información de la importación") {
        // Sheets enough for a log of some pages: each one the import meets it tells.
        QString fichas;
        // Forty sheets with ids 100 to 139 and numbers 4001 to 4040; the name carries the id.
        // Their class, 4000, is what prepararElegido selects them by, so the two must change
        // together.
        for (int i = 0; i < 40; ++i)
            fichas += QString("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha) VALUES "
                              "(%1, %2, 'Ficha de producción número %1 con un nombre largo', 4000);")
                          .arg(100 + i)
                          .arg(4001 + i);
        EntornoPrueba::ejecutarSql(bd_, fichas);
    }
    cerrarConexionesLibres();
    QString nombre = bd_;
    if (enlace != Enlace::Ninguno) {
        nombre = e_->ruta("enlace/Restaurante.mdb");
        enlazar(enlace, nombre, bd_);
        // A failed check inside `enlazar` returns from that function alone, so the failure has to
        // be looked up here before the program is opened on a link that may not exist.
        if (QTest::currentTestFailed()) return;
    }
    abrirProgramaConHerramientas(*e_, nombre);
    programa::registrarComandos(MDI::existente());
    if (!t.propio) return;
    // The program's own file holds more than its writer's entry: a comment in the settings, a
    // note in the store.
    const QString relleno = QString("Restaurante de prueba ").repeated(100);
    // The filler is 22 characters repeated 100 times, 2200 in all. In the settings file it goes in
    // as a line starting with ";", a comment, so no setting changes.
    if (QString(t.fichero) == "Fichero.INI") {
        QFile f(shell::rutaFicheroIni());
        QVERIFY(f.open(QIODevice::Append));
        f.write(("\r\n; " + relleno + "\r\n").toUtf8());
    } else {
        QVERIFY(GuardarAjuste(kAplicacionAjustes, "Notas", "Texto", relleno));
    }
}

// Turns the file a job is to write into the name to give its dialog, and prepares what the two
// derived jobs need. For the others it is `destino` itself.
QString PruebaTrabajos::prepararElegido(const Trabajo& t, const QString& destino) {
    if (QString(t.nombre) == "copia apartada") {
        // The pages are damaged once per prepared database, however many times the job runs on it;
        // preparar clears the flag. Connections are let go first so that none is open on the file
        // while its bytes change.
        if (!danada_) {
            cerrarConexionesLibres();
            EntornoPrueba::danarPaginas(bd_);
            danada_ = true;
        }
        const QString elegido = elegidoPara(t, destino);
        [&] { QVERIFY2(!elegido.isEmpty(), qPrintable(destino)); }();
        return elegido;
    }
    if (QString(t.nombre) != "información de la importación") return destino;
    const QString par = elegidoPara(t, destino);
    [&] { QVERIFY2(!par.isEmpty(), qPrintable(destino)); }();
    // An exchange file already there is used again, so running the job twice on one destination
    // imports the same sheets. An empty name goes back as it is, its failure recorded above.
    if (par.isEmpty() || QFileInfo::exists(par)) return par;
    QList<qint64> ids;
    for (const QVariantList& f :
         leerFilas(bd_, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE idclasi_ficha = 4000 ORDER BY IDFICHA"))
        ids << f.value(0).toLongLong();
    QString error;
    const bool exportado = bdadmin::exportarFichas(bd_, ids, e_->ruta("Export.dll"), par, &error);
    [&] { QVERIFY2(exportado, qPrintable(error)); }();
    return exportado ? par : QString();
}

// Runs one job as the user would and returns the messages it showed. The answers are queued in the
// script before the command is launched, because the command asks for them while it runs.
// `durante`, for the jobs that take it, is called at a point in the middle of the work.
QList<Peticion> PruebaTrabajos::ejecutar(const Trabajo& t, const QString& destino, const std::function<void()>& durante) {
    const QString nombre = t.nombre;
    MDI* mdi = MDI::existente();
    Guion g;
    g.aceptarMensajesSinGuion(true);
    // Stands in front of the script so that the test's own hook sees each request first, and
    // passes on to the script what the hook leaves.
    struct Delante : Interlocutor {
        PruebaTrabajos* prueba;
        Interlocutor* siguiente;
        explicit Delante(PruebaTrabajos* p) : prueba(p), siguiente(instalarInterlocutor(this)) {}
        ~Delante() override { instalarInterlocutor(siguiente); }
        Respuesta atender(const Peticion& p) override {
            return prueba->responderDelTrabajo(p, [&] { return siguiente->atender(p); });
        }
    };
    // Declared after the script and so destroyed before it, which puts the interlocutors back in
    // the reverse order of their installation.
    std::optional<Delante> delante;
    if (preguntaDelTrabajo_) delante.emplace(this);
    // Holds a value when a step could not go on. The job then returns that list at once and
    // terminarTrabajo is skipped: its checks on the script would only add failures to the one that
    // matters.
    FinAnticipado fin;
    if (nombre == "copia de seguridad") {
        g.responderTexto("guardar_fichero", destino);
        mdi->ejecutarComando("hac_seg");
    } else if (nombre == "nueva base de datos") {
        g.responderTexto("ubicacion_fichero", destino);
        // A refused name makes the dialog ask again; the queued cancel ends that second round. If
        // the name is taken, the cancel stays unused, which terminarTrabajo allows for the jobs
        // that queue it.
        if (otraVez_) g.cancelar("ubicacion_fichero");
        mdi->ejecutarComando("crear_BD");
    } else if (nombre == "exportar fichas") {
        g.responderCon("Preguntar_item_check", [](const Peticion&) {
            Respuesta r;
            r.valor = QVariantList{0};
            return r;
        });
        g.responderTexto("ubicacion_fichero", destino);
        if (otraVez_) g.cancelar("ubicacion_fichero");
        mdi->ejecutarComando("Exportar_fichas");
    } else if (nombre == "exportar consulta") {
        fin = exportarConsulta(g, destino);
    } else if (nombre == "exportar pdf") {
        exportarPdf(g, destino);
    } else if (nombre == "imprimir en fichero" || nombre == "impresora en fichero") {
        fin = imprimirEnFichero(g, nombre == "impresora en fichero", destino, durante);
    } else if (nombre == "importar datos") {
        fin = importarDatos(g, destino);
    } else if (nombre == "configuración" || nombre == "base de datos en red") {
        fin = cambiarAjuste(g, t);
    } else if (nombre == "clave maestra" || nombre == "acceso maestro" || nombre == "clave de acceso") {
        cambiarClave(g, t, durante);
    } else if (nombre == "información de la importación") {
        fin = importarConLog(g, t, destino, durante);
    } else if (nombre == "copia apartada") {
        copiaApartada(g, t, destino, durante);
    } else if (nombre == "recuperar copia") {
        g.responderTexto("abrir_fichero", zip_);
        mdi->ejecutarComando("rec_seg");
    } else if (nombre == "compactar") {
        compactar(durante);
    }
    if (fin) return *fin;
    terminarTrabajo(g, nombre);
    return g.mensajes();
}

// The clients' query window, opened from the main window with every client listed; null (a
// failure, unless the job may stop early) when it does not open.
consultas::Consulta_predefinida* PruebaTrabajos::consultaDeClientes() {
    MDI* mdi = MDI::existente();
    mdi->ejecutarComando("consulta_clientes");
    auto* w = qobject_cast<consultas::Consulta_predefinida*>(pruebas::cargarYa(mdi->primeraVentanaHija()));
    [&] { QVERIFY(w || hastaDondeLlegue_); }();
    if (!w) return nullptr;
    w->Consulta()->setCurrentText("Todos los Clientes");
    w->Ejecutar();
    return w;
}

// A query's result exported to a workbook from its window.
PruebaTrabajos::FinAnticipado PruebaTrabajos::exportarConsulta(Guion& g, const QString& destino) {
    auto* w = consultaDeClientes();
    if (!w) return g.mensajes();
    // The No answers a message the export shows besides the dialog. It counts as a scripted
    // answer, so an export that ends without that message fails the check on unused ones.
    g.responderTexto("guardar_fichero", destino).responder("mensaje", Boton::No);
    if (otraVez_) g.cancelar("guardar_fichero");
    w->Exportar_Xls();
    return std::nullopt;
}

// A one-page document's PDF, from its preview.
void PruebaTrabajos::exportarPdf(Guion& g, const QString& destino) {
    informes::Documento d;
    d.titulo = "Listado";
    informes::Elemento texto;
    texto.caja = QRectF(1000, 1000, 4000, 300);
    texto.texto = "Listado de prueba";
    d.paginas << informes::Pagina{{texto}};
    // The preview is a local object outside the main window, so it is gone when this method
    // returns and leaves nothing to close.
    informes::VistaPrevia v;
    v.mostrar(d);
    g.responderTexto("guardar_fichero", destino);
    v.exportarPdf();
}

// A query's result printed from its preview: the print dialog names the file (its "print to
// file"), or, with `impresora`, the program's printer was set to print to it beforehand.
PruebaTrabajos::FinAnticipado PruebaTrabajos::imprimirEnFichero(Guion& g, bool impresora, const QString& destino,
                                                                const std::function<void()>& durante) {
    MDI* mdi = MDI::existente();
    ponerInformes();
    // Takes the path by value; its parameter hides the outer flag of the same name inside the
    // lambda.
    auto aFichero = [destino](QPrinter* impresora) {
        impresora->setOutputFormat(QPrinter::PdfFormat);
        impresora->setOutputFileName(destino);
    };
    if (impresora) {
        g.responderCon("impresora", [&](const Peticion&) {
            aFichero(&shell::impresoraPrograma());
            return Respuesta::boton_(Boton::Aceptar);
        });
        mdi->ejecutarComando("cambimp");
    }
    auto* w = consultaDeClientes();
    if (!w) return g.mensajes();
    w->Imprimir();
    auto* v = mdi->findChild<informes::VistaPrevia*>("Informe");
    [&] { QVERIFY2(v || hastaDondeLlegue_, qPrintable(textos(g.mensajes()))); }();
    if (!v) return g.mensajes();
    // The request carries the address of the dialog's QPrinter as a number, and the file is set on
    // that very object. When the program's printer was set beforehand, the dialog is accepted
    // untouched, so that the earlier setting is what counts. The lambda refers to locals of this
    // method, so the print must happen before it returns.
    g.responderCon("imprimir", [&](const Peticion& p) {
        if (!impresora) aFichero(reinterpret_cast<QPrinter*>(p.datos.value("impresora").value<quintptr>()));
        return Respuesta::boton_(Boton::Aceptar);
    });
    if (durante) durante();  // the query's print wrote its rows: the print itself follows
    v->imprimir();
    shell::impresoraPrograma().setOutputFileName({});  // the next print goes to the printer again
    return std::nullopt;
}

// The edition-1 database imported into a new one named `destino`, from the import's window.
PruebaTrabajos::FinAnticipado PruebaTrabajos::importarDatos(Guion& g, const QString& destino) {
    MDI* mdi = MDI::existente();
    mdi->ejecutarComando("importar_datos");
    auto* w = mdi->findChild<bdadmin::BD_Importar*>("BD_Importar");
    [&] { QVERIFY(w || hastaDondeLlegue_); }();
    if (!w) return g.mensajes();
    // Both dialogs are the same kind of request, so the order tells them apart: the first click
    // uses up the old database's name before the new one's is queued.
    g.responderTexto("ubicacion_fichero", v1_);
    w->Cambiar_ubicacion_BD_Click();
    g.responderTexto("ubicacion_fichero", destino);
    if (otraVez_) g.cancelar("ubicacion_fichero");
    w->Importar_informacion_Click();
    return std::nullopt;
}

// A setting of the program's own files changed through its window: the settings window's
// centre's name, or the database "Base de Datos en red" picks.
PruebaTrabajos::FinAnticipado PruebaTrabajos::cambiarAjuste(Guion& g, const Trabajo& t) {
    MDI* mdi = MDI::existente();
    if (QString(t.nombre) == "configuración") {
        mdi->ejecutarComando(t.orden);
        auto* w = mdi->findChild<shell::Configuracion*>();
        [&] { QVERIFY(w); }();
        if (!w) return QList<Peticion>();
        // The counter makes the name differ on every run (Centro 1, Centro 2), so a run can be
        // told from the one before by what it leaves in the file.
        w->Nombre_centro_Txt()->setText("Centro " + QString::number(++cambios_));
        w->pulsarBoton("Guardar");
        return std::nullopt;
    }
    g.responderTexto("ubicacion_fichero", elegidaRed_.isEmpty() ? bd_ : elegidaRed_);
    mdi->ejecutarComando(t.orden);
    auto* w = qobject_cast<bdadmin::BD_Red*>(mdi->primeraVentanaHija());
    [&] { QVERIFY(w); }();
    // An empty list is still a value and ends the job early; std::nullopt, below, is what lets it
    // go on.
    if (!w) return QList<Peticion>();
    w->Command1()->click();
    return std::nullopt;
}

// A key the program keeps: the master key set, the master key stored in clear (an older
// program's) stored as a hash by the log-in that gives it, or the user's key changed.
void PruebaTrabajos::cambiarClave(Guion& g, const Trabajo& t, const std::function<void()>& durante) {
    const QString nombre = t.nombre;
    if (nombre == "clave maestra") {
        const QString clave = "maestra" + QString::number(++cambios_);
        // The key is asked for twice, and both answers are the same text.
        g.responderTexto("Preguntar_Password", clave).responderTexto("Preguntar_Password", clave);
        acceso::Establecer_clave_maestra();
    } else if (nombre == "acceso maestro") {
        // The clear key is written first, and `durante` runs between that and the log-in, so it
        // finds the file with the clear key still in it.
        [&] { QVERIFY(EscribirEnIni("Seguridad", "Clave_maestra", "maestra", shell::rutaFicheroIni())); }();
        if (durante) durante();
        acceso::InicioSesion::esAccesoMaestro("", "maestra");
    } else {
        g.responderTexto("Modificar_password", "clave" + QString::number(++cambios_));
        MDI::existente()->ejecutarComando(t.orden);
    }
}

// The exchange file of every sheet of the database, imported into it: each sheet there already,
// and kept (the question answered No), so that the import writes its log alone. `durante` runs at
// the first sheet, the exchange file read and the log begun.
PruebaTrabajos::FinAnticipado PruebaTrabajos::importarConLog(Guion& g, const Trabajo& t, const QString& destino,
                                                             const std::function<void()>& durante) {
    const QString par = prepararElegido(t, destino);
    if (par.isEmpty()) return QList<Peticion>();
    // Goes in front of the script, and of the test's hook if there is one, and keeps for itself
    // just the question about a sheet that exists already.
    struct Conserva : Interlocutor {
        PruebaTrabajos* prueba;
        std::function<void()> durante;
        Interlocutor* siguiente = instalarInterlocutor(this);
        ~Conserva() override { instalarInterlocutor(siguiente); }
        Respuesta atender(const Peticion& p) override {
            if (p.tipo != "mensaje" || !p.texto.startsWith("Ya existe la Ficha de Producción"))
                return siguiente->atender(p);
            // The callback is emptied before it is called, so it runs once even if it brings up
            // the same question itself. With forty sheets it runs at the first question and not at
            // the other thirty-nine.
            if (durante) std::exchange(durante, {})();
            // This answer does not pass through the script, so the test's hook is offered the
            // question here.
            return prueba->responderDelTrabajo(p, [] { return Respuesta::boton_(Boton::No); });
        }
    } conserva;
    conserva.prueba = this;
    conserva.durante = durante;
    g.responderTexto("abrir_fichero", par);
    MDI::existente()->ejecutarComando(t.orden);
    return std::nullopt;
}

// A backup of a database with a damaged page: its archive is kept apart. `durante` runs as the
// archive is being written, the database copied.
void PruebaTrabajos::copiaApartada(Guion& g, const Trabajo& t, const QString& destino,
                                   const std::function<void()>& durante) {
    const QString elegido = prepararElegido(t, destino);
    g.responderTexto("guardar_fichero", elegido);
    bool hecho = false;
    // Declared on its own line because the new handler refers to it, so that the progress still
    // reaches the one it replaces. Both live in this method, which is why the old handler is put
    // back before returning.
    MostradorProgreso antes;
    antes = establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
        if (antes) antes(titulo, texto, f);
        // The moment is told by the fraction shown: with 0.1, 0.25 and 0.6, `durante` runs at 0.25
        // alone.
        if (!hecho && f > 0.2 && durante) durante();
        hecho = hecho || f > 0.2;
    });
    MDI::existente()->ejecutarComando(t.orden);
    establecerMostradorProgreso(antes);
}

// The compaction from its window. `durante` runs at the check of the new file: the first step
// shown once the rewrite has shown its own.
void PruebaTrabajos::compactar(const std::function<void()>& durante) {
    bool reescrita = false, hecho = false;
    MostradorProgreso antes;
    antes = establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
        if (antes) antes(titulo, texto, f);
        // The rewrite is known by its title. Any other title seen before it is ignored, and the
        // first one seen after it starts `durante`. The flag is raised before the call, so
        // progress shown by `durante` itself does not start it again.
        if (titulo == "Compactando la base de datos") reescrita = true;
        else if (reescrita && !hecho && durante) {
            hecho = true;
            durante();
        }
    });
    MDI::existente()->ejecutarComando("compact");
    bdadmin::CompactarBD* w = nullptr;
    // Looked for among all the application's widgets, so it is found whether or not it hangs from
    // the main window.
    for (QWidget* x : QApplication::allWidgets())
        if (auto* c = qobject_cast<bdadmin::CompactarBD*>(x)) w = c;
    [&] { QVERIFY(w); }();
    if (w) {
        w->Command1()->click();
        w->close();
    }
    establecerMostradorProgreso(antes);
}

// After a job: the windows it left closed, every scripted answer used (a file dialog that may ask
// again, once), nothing asked that the script did not expect, the connections let go.
void PruebaTrabajos::terminarTrabajo(const Guion& g, const QString& nombre) {
    QCoreApplication::processEvents();
    if (MDI* m = MDI::existente()) m->area()->closeAllSubWindows();
    // Inside the lambda a failed check returns from the lambda alone, so the connections are let
    // go below in any case.
    [&] {
        // One answer may be left over for these four jobs when the dialog was allowed to ask
        // again: the cancel queued for a second round that never came. A leftover in any other job
        // means a dialog the script expected did not appear.
        const bool repetible = otraVez_ && (nombre == "nueva base de datos" || nombre == "importar datos" ||
                                            nombre == "exportar fichas" || nombre == "exportar consulta");
        QVERIFY2(hastaDondeLlegue_ || g.pendientes() == 0 || (repetible && g.pendientes() == 1), qPrintable(QString::number(g.pendientes())));
        QVERIFY(!g.inesperada());
    }();
    cerrarConexionesLibres();
}

// The test's hook is consulted only while the progress window is up, that is, in the middle of a
// job. It receives `otra` so that it can still give the normal answer; at other times that answer
// is used directly.
Respuesta PruebaTrabajos::responderDelTrabajo(const Peticion& p, const std::function<Respuesta()>& otra) {
    return preguntaDelTrabajo_ && ventanaProgreso() ? preguntaDelTrabajo_(p, otra) : otra();
}

// QFile::copy does not overwrite, so a second call leaves the copies already there as they are.
void PruebaTrabajos::ponerInformes() {
    QDir(e_->carpeta()).mkpath("informes");
    for (const QString& f : QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files))
        QFile::copy(QDir(RESTAURANTE_INFORMES).filePath(f), e_->ruta("informes/" + f));
}

// Closes everything but the main window and, if given, `queda`. The user installed here answers No
// to the questions a closing window asks, so none of them holds up the walk.
void PruebaTrabajos::cerrarVentanas(QWidget* queda) {
    UsuarioQueSigue u;
    u.cerrando = true;
    MDI* mdi = MDI::existente();
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    // For a window inside the main one, window() is the main window, which is spared anyway; it is
    // the loop over the subwindows that keeps `queda` open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != mdi && w->isVisible() && (!queda || w != queda->window())) w->close();
    if (mdi)
        for (QMdiSubWindow* s : mdi->area()->subWindowList())
            if (!queda || s->widget() != queda) s->close();
    QCoreApplication::processEvents();
    // processEvents does not deliver the deletions put off with deleteLater, so they are sent by
    // hand. Without this, closed windows would still turn up among the application's widgets in
    // the next search.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cerrarConexionesLibres();
}

// The user is in place while the window loads, so whatever it asks on opening is answered. Titles
// noted here are dropped with the object and do not count as asked by a gesture.
QWidget* PruebaTrabajos::abrirVentana(const QString& nombre) {
    UsuarioQueSigue u;
    return pruebas::abrirRegistrada(nombre);
}

// Makes each gesture of `w` in turn and notes what files it asks for. `abrir` gives the window
// anew when a gesture closed it; without it, as for a preview, the walk has no way to reopen. With
// `vistas` the previews that each gesture opens are walked too.
void PruebaTrabajos::recorrerOrdenes(QWidget* w, const QString& donde, Recorrido& r, const std::function<QWidget*()>& abrir,
                                     bool vistas) {
    QStringList sinGesto, ids;
    {
        UsuarioQueSigue u;
        ids = gestos::deLaVentana(w, sinGesto, r.pasadas);
    }
    for (const QString& o : sinGesto) r.fallos << donde + ": la orden declarada «" + o + "» no tiene gesto";
    gestos::Recorrido paso(ids, w, abrir ? gestos::Recorrido::Abridor([&] {
        cerrarVentanas();
        return abrir();
    })
                                        : gestos::Recorrido::Abridor());
    paso.solo.clear();
    while (paso.quedan()) {
        QStringList ficheros;
        {
            // A new user for each gesture, so the titles it noted belong to that gesture and no
            // other. It is gone before cerrarVentanas installs its own.
            UsuarioQueSigue u;
            paso.siguiente();
            ficheros = u.ficheros;
        }
        const QString& id = paso.gesto();
        const gestos::Resultado& e = paso.resultado();
        if (!ficheros.isEmpty()) r.preguntan[donde + " " + id] = ficheros;
        if (e.desconocido()) r.fallos << donde + " " + id + ": la prueba no sabe hacer el gesto";
        // A gesture that could not be made is counted under its reason and is not a failure by
        // itself; the summary in comprobarTrabajos shows these counts.
        if (!e.hecho) {
            ++r.pasadas[e.motivo];
            continue;
        }
        ++r.hechas;
        // Previews are walked with `vistas` false, which is what ends the recursion between this
        // method and recorrerVistas.
        if (!vistas) continue;
        recorrerVistas(donde + " " + id, r);
        cerrarVentanas(paso.ventana());
    }
}

void PruebaTrabajos::recorrerVistas(const QString& donde, Recorrido& r) {
    // The list is taken before any gesture is made, and its guarded pointers turn null if a
    // gesture in one preview destroys another.
    QList<QPointer<informes::VistaPrevia>> abiertas;
    for (QWidget* x : QApplication::allWidgets())
        if (auto* v = qobject_cast<informes::VistaPrevia*>(x); v && v->isVisible()) abiertas << v;
    for (const QPointer<informes::VistaPrevia>& v : abiertas) {
        if (!v) continue;
        ++r.vistas;
        recorrerOrdenes(v, donde + " › vista previa", r, {}, false);
    }
}

QString PruebaTrabajos::textos(const QList<Peticion>& mensajes) {
    QStringList t;
    for (const Peticion& m : mensajes) t << m.texto;
    return t.join(" | ");
}

// Where the job's result is to be looked for: the settings file or the per-user store for the
// program's own files, the "salida" folder that preparar makes for chosen or derived names, and
// otherwise the working database itself.
QString PruebaTrabajos::destinoDe(const Trabajo& t) const {
    if (t.propio)
        return QString(t.fichero) == "Fichero.INI" ? shell::rutaFicheroIni() : ficheroAjustes(kAplicacionAjustes);
    return t.conNombre() || t.derivado() ? e_->ruta(QString("salida/") + t.fichero) : bd_;
}

// Fills `r` without judging it; comprobarTrabajos does that. Its own checks return from here
// alone, so the caller must look at the test's state before using the result.
void PruebaTrabajos::recorrerPrograma(Recorrido& r) {
    preparar(trabajos().first());
    ponerInformes();
    programa::registrarVentanas();  // the query windows themselves, not the tools' stand-in
    rendimiento::Test_rendimiento::mostrarModal() = [](QWidget*) {};  // its help windows, not shown
    // Opening an address and launching a program are replaced by stubs that report back without
    // starting anything, since the walk runs every command it finds.
    establecerAbridor([](const QUrl&) { return true; });
    shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
    MDI* mdi = MDI::existente();
    mdi->show();  // as the user sees it: the mouse's gestures reach the cells shown
    for (const QString& orden : mdi->comandos()) {
        if (orden == "fin") continue;
        {
            UsuarioQueSigue u;
            mdi->ejecutarComando(orden);
            QCoreApplication::processEvents();
            if (!u.ficheros.isEmpty()) r.preguntan[orden] = u.ficheros;
        }
        ++r.hechas;
        recorrerVistas(orden, r);
        cerrarVentanas();
        QVERIFY2(MDI::existente(), qPrintable(orden));
    }
    // What has been done so far, including the gestures in previews opened by the main window's
    // commands; the rest of `hechas` belongs to the registered windows.
    r.principal = r.hechas;
    for (const QString& nombre : MDI::ventanasRegistradas()) {
        ++r.ventanas;
        // The name is copied into the lambda, which recorrerOrdenes calls again whenever the
        // window has to be opened anew.
        const auto abrir = [nombre] { return abrirVentana(nombre); };
        QWidget* w = abrir();
        if (!w) r.sinAbrir << nombre;
        else recorrerOrdenes(w, nombre, r, abrir, true);
        cerrarVentanas();
        QVERIFY2(MDI::existente(), qPrintable(nombre));
    }
}

// Compares the walk with the table both ways: every title asked for must belong to a job or to the
// dialogs that write nothing, and every listed title that must appear has to have been asked for.
void PruebaTrabajos::comprobarTrabajos(const Recorrido& r) {
    qInfo("%d órdenes de la ventana principal; %d ventanas registradas, %d gestos hechos en ellas y en %d vistas "
          "previas; pasados por alto: %s",
          r.principal, r.ventanas, r.hechas - r.principal, r.vistas, qPrintable(gestos::resumen(r.pasadas)));
    if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
        for (auto it = r.preguntan.cbegin(); it != r.preguntan.cend(); ++it)
            qInfo("%s: %s", qPrintable(it.key()), qPrintable(it.value().join(", ")));
    QVERIFY2(r.sinAbrir.isEmpty(), qPrintable("Ventanas que no se abren: " + r.sinAbrir.join(", ")));
    QVERIFY2(r.fallos.isEmpty(), qPrintable(r.fallos.join("\n")));
    // With no preview walked, the comparison would pass without having looked at their commands.
    QVERIFY(r.vistas > 0);

    QStringList titulos = dialogosSinEscritura(), pedidos, sinTrabajo;
    for (const Trabajo& t : trabajos()) {
        // What a job's own command asked is accepted as that job's, besides the titles in its row.
        // So a new command that writes a file fails below unless it asks with a title already
        // known.
        titulos << r.preguntan.value(t.orden) << QString(t.dialogos).split('|', Qt::SkipEmptyParts);
        if (*t.orden && t.conNombre())
            QVERIFY2(r.preguntan.contains(t.orden), qPrintable(QString(t.orden) + " no ha pedido fichero: " +
                                                                QStringList(r.preguntan.keys()).join(", ")));
    }
    for (auto it = r.preguntan.cbegin(); it != r.preguntan.cend(); ++it)
        for (const QString& titulo : it.value()) {
            pedidos << titulo;
            if (!titulos.contains(titulo)) sinTrabajo << it.key() + " (" + titulo + ")";
        }
    QVERIFY2(sinTrabajo.isEmpty(), qPrintable("Órdenes que escriben un fichero sin su fila: " + sinTrabajo.join(", ")));
    QStringList sinOrden;
    // Just the first title of a row has to have been asked for. Of the two of "importar datos",
    // the one for the database to import is required, and the one for the destination is accepted
    // if it appears.
    for (const Trabajo& t : trabajos())
        if (*t.dialogos && !pedidos.contains(QString(t.dialogos).section('|', 0, 0))) sinOrden << t.nombre;
    for (const QString& titulo : dialogosSinEscritura())
        if (!pedidos.contains(titulo)) sinOrden << titulo;
    QVERIFY2(sinOrden.isEmpty(), qPrintable("Ninguna orden pide el fichero de: " + sinOrden.join(", ")));
}

#include "moc_trabajos_programa.cpp"
