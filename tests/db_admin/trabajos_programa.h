#pragma once
// Every writer of the program, in one table: the jobs that write a file under a name, shared by
// the tests that run them: every job that
// writes a file the user names (the commands of the main window, of the windows it registers and
// of the print previews: a query's export, a report's PDF, its print to a file, the edition-1
// import...), the jobs that write the working database (the restore, the compaction) and those
// that write one of the program's own files they keep (the settings, the per-user key store), each
// run as the user runs it; the walk over every command of the program that finds them
// (PruebaTrabajos::recorrerPrograma, checked against the table by comprobarTrabajos); and the
// program folder's own files as the build lays it out.
#include "apoyo_copias.h"
#include "gestos_ventana.h"
#include "guion.h"
#include "platform/dialogo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/types.h>

class QWidget;
namespace consultas {
class Consulta_predefinida;
}

// A job that writes a file.
struct Trabajo {
    const char* nombre;
    const char* orden;    // the command of the main window that runs it ("" for a window's own)
    const char* fichero;  // the file it writes, in the folder "salida"; empty: the working database
    const char* tabla;    // a database it writes: the table whose rows say what it holds (else "")
    int filas = 0;        // its rows
    const char* dialogos = "";  // a window's own: the titles of the dialogs its commands ask ("a|b")
    // It writes one of the program's own files, `fichero`: "Fichero.INI" (the settings) or
    // "Lunor.ini" (the per-user key store); nobody names it.
    bool propio = false;
    // It writes a file whose name the program derives from the one the user names, `de` (the
    // exchange import's log beside the exchange file; the kept-apart archive of a damaged
    // database beside the backup's chosen name): `fichero` is where it lands (elegidoPara goes
    // back from it to the name the user gives).
    const char* de = "";

    // Whether the user names the file it writes.
    bool conNombre() const { return fichero && *fichero && !propio && !derivado(); }
    // Whether the name of the file it writes is derived from the one the user names.
    bool derivado() const { return de && *de; }
    // Whether it writes the working database.
    bool escribeLaBase() const { return !(fichero && *fichero); }
};

// Every job, in one order (the walk checks the table against the program's commands; the
// program's own files' writers run from a command or, the master key's, from the command line and
// the log-in).
const QList<Trabajo>& trabajos();
// The jobs that write a file the user names.
QList<Trabajo> trabajosConNombre();
// The job named `nombre`; null when there is none.
const Trabajo* trabajo(const QString& nombre);

// For a job whose file's name is derived (Trabajo::de), the name the user gives so that its file
// lands at `destino`, gone back to by the program's own derivation (empty when none leads there).
QString elegidoPara(const Trabajo& t, const QString& destino);

// The dialogs that name a file no job writes under that name.
const QStringList& dialogosSinEscritura();

// An edition-1 database at `ruta`: the five tables the import requires and every table it
// copies, `productos` products.
QString crearV1(const QString& ruta, int productos = 1);

// The program folder's own files as the program tells them (plataforma::ficherosDelPrograma) for
// the folder the build lays out (PROGRAMA_DIR), each by its path inside it: each file of the folder
// itself, and for each of its subfolders the first (in name order) of each kind the program tells
// there and each extension. `todos` counts every file the program told in the folder, `pasados`
// those left out (a second file of a kind and extension already taken).
QStringList ficherosDelProgramaConstruido(int* todos, int* pasados);
// The build's copy of the program folder.
QString carpetaDelPrograma();

// A folder mounted in a mount namespace of a child process of its own, so that the machine's
// mounts are left alone and the mount goes with the child: the test reaches it through the
// child's root (/proc/<pid>/root). Either the folder `carpeta` mounted a second time at `punto` (a
// bind mount: the folder's files are the same files, device and inode, under other paths), or,
// with `carpeta` empty, a folder of its own at `punto` that is full (a memory disk of a few pages,
// filled up before the test sees it). Where the system lets no mount be made here, ok() is false
// and motivo() says why.
class MontajeAjeno {
public:
    MontajeAjeno(const QString& carpeta, const QString& punto);
    ~MontajeAjeno();
    MontajeAjeno(const MontajeAjeno&) = delete;
    MontajeAjeno& operator=(const MontajeAjeno&) = delete;

    bool ok() const { return !raiz_.isEmpty(); }
    const QString& motivo() const { return motivo_; }
    // The path of the folder's file `dentro` through the mount (the folder itself when empty).
    QString ruta(const QString& dentro) const { return dentro.isEmpty() ? raiz_ : raiz_ + "/" + dentro; }

private:
    pid_t hijo_ = -1;
    QString raiz_, motivo_;
};

// A user who goes ahead with every command: each message answered with its default (Sí,
// Aceptar), a pick list with its first item ticked, a dialog that can name a file to write (a
// file dialog, the print dialog, the printer's set-up) noted by its title and cancelled, the
// log-in and every other question cancelled. While windows are closed (`cerrando`), a question
// is answered No: nothing typed is saved.
class UsuarioQueSigue : public plataforma::Interlocutor {
public:
    UsuarioQueSigue();
    ~UsuarioQueSigue() override;
    UsuarioQueSigue(const UsuarioQueSigue&) = delete;
    UsuarioQueSigue& operator=(const UsuarioQueSigue&) = delete;
    plataforma::Respuesta atender(const plataforma::Peticion& p) override;
    QStringList ficheros;  // the titles of the dialogs that asked for a file to write
    bool cerrando = false;

private:
    plataforma::Interlocutor* anterior_;
};

// What a walk over the gestures of windows found: for each gesture that asked for a file to
// write (where it lies), the titles of the dialogs it asked; how many gestures it made and print
// previews it walked, and what it passed over (gestos::Pasadas, by reason); and what it could
// not walk (a declared command without a gesture it knows, a gesture it does not know how to make,
// a registered window that does not open).
struct Recorrido {
    QMap<QString, QStringList> preguntan;
    int hechas = 0, vistas = 0;
    gestos::Pasadas pasadas;
    QStringList fallos;
    QStringList sinAbrir;
    int principal = 0;  // of `hechas`, the main window's commands
    int ventanas = 0;   // the registered windows walked
};

// The base of the tests that run the jobs: PruebaCopias's program folder and database, the job
// prepared and run as the user runs it, and the walk over the program's commands.
class PruebaTrabajos : public PruebaCopias {
    Q_OBJECT

protected:
    QString zip_;  // a backup of the working database (the restore's)
    QString v1_;   // an edition-1 database (the import's)
    // The file dialog of a new database, of an import's target or of a query's export may ask
    // again (a name that exists): the second time it is cancelled.
    bool otraVez_ = false;
    int cambios_ = 0;  // the values the program's own files' writers wrote (each a new one)
    bool danada_ = false;  // the working database damaged (the kept-apart archive's job)
    // A job may stop before its last step (its window or preview does not open, a prompt is not
    // asked): what it told comes back, and that is no failure of ejecutar.
    bool hastaDondeLlegue_ = false;
    // The file "Base de Datos en red" picks (the working database when empty).
    QString elegidaRed_;
    // Who answers first every question a job asks while it runs (its progress window made): given
    // the question and what would answer it otherwise (the run's script), it gives the answer.
    // None: the script answers.
    std::function<plataforma::Respuesta(const plataforma::Peticion&, const std::function<plataforma::Respuesta()>&)>
        preguntaDelTrabajo_;
    // The answer to `p`: preguntaDelTrabajo_'s while a job runs, else `otra`'s.
    plataforma::Respuesta responderDelTrabajo(const plataforma::Peticion& p,
                                              const std::function<plataforma::Respuesta()>& otra);

    // Sets up what `t` needs and opens the program on the working database, by its own name or
    // through a link of kind `enlace` (the file stays at `bd_`).
    void preparar(const Trabajo& t, Enlace enlace = Enlace::Ninguno);
    // Where `t` writes by default: its file in the folder "salida" (a derived name: where it lands
    // for the name the user gives there), or the working database.
    QString destinoDe(const Trabajo& t) const;
    // What the user picks for a job whose file's name is derived from it (the exchange file whose
    // import writes the log; the backup's name, its database damaged first), made while the
    // database can still be read; `destino` for the others.
    QString prepararElegido(const Trabajo& t, const QString& destino);
    // The job `t` as the user runs it, its file named `destino`: the messages it showed. `durante`
    // runs while it works (the compaction's check of its new file; a print, before its dialog). A
    // shower of progress the caller installed (plataforma::establecerMostradorProgreso) hears
    // every step of it.
    QList<plataforma::Peticion> ejecutar(const Trabajo& t, const QString& destino,
                                         const std::function<void()>& durante = {});
    // The program's report definitions in its folder: the prints read them.
    void ponerInformes();
    // The steps of ejecutar, one for each kind of job. A step that ends the job early (its window
    // or preview does not open) gives what the job told: ejecutar gives it as it is.
    using FinAnticipado = std::optional<QList<plataforma::Peticion>>;
    consultas::Consulta_predefinida* consultaDeClientes();
    FinAnticipado exportarConsulta(Guion& g, const QString& destino);
    void exportarPdf(Guion& g, const QString& destino);
    FinAnticipado imprimirEnFichero(Guion& g, bool impresora, const QString& destino,
                                    const std::function<void()>& durante);
    FinAnticipado importarDatos(Guion& g, const QString& destino);
    FinAnticipado cambiarAjuste(Guion& g, const Trabajo& t);
    void cambiarClave(Guion& g, const Trabajo& t, const std::function<void()>& durante);
    FinAnticipado importarConLog(Guion& g, const Trabajo& t, const QString& destino,
                                 const std::function<void()>& durante);
    void copiaApartada(Guion& g, const Trabajo& t, const QString& destino, const std::function<void()>& durante);
    void compactar(const std::function<void()>& durante);
    void terminarTrabajo(const Guion& g, const QString& nombre);

    // Every command of the program, run by a user who goes ahead (UsuarioQueSigue): those of the
    // main window (but the end of the program), those found on each window it registers (run one
    // after the other on the window, opened anew when one closed it) and those of every print
    // preview any of them opened; the dialogs each asked. The program is prepared as for the
    // first job and shown. Counted in `r`.
    void recorrerPrograma(Recorrido& r);
    // The jobs of the table are those of the program, as the walk `r` found them: every command
    // that asks for a file to write asks what one of the jobs asks, and each job is asked for;
    // every registered window opened, and the walk met nothing it could not walk.
    // `RESTAURANTE_LISTAR=1` lists the commands that asked, and what.
    static void comprobarTrabajos(const Recorrido& r);

    // Closes every window the commands left open but `queda`: the main window's child windows and
    // the dialogs and previews outside it; nothing typed is saved.
    static void cerrarVentanas(QWidget* queda = nullptr);
    // The registered window `nombre`, opened from the main window and loaded.
    static QWidget* abrirVentana(const QString& nombre);
    // Every gesture of the window `w` (those of the commands it declares, then every other one
    // found on its tabs, with the pop-up entries they open: gestos::deLaVentana), one after the
    // other on the window as the gestures before left it (opened anew by `abrir` once one closed
    // it; a print preview is walked as it is): the dialogs each asked, counted in `r`, named
    // "<donde> <gesture>". With `vistas`, the gestures of every print preview a gesture opened
    // are walked too, and whatever else it opened is closed.
    static void recorrerOrdenes(QWidget* w, const QString& donde, Recorrido& r, const std::function<QWidget*()>& abrir,
                                bool vistas);
    // Every command of the print previews on screen.
    static void recorrerVistas(const QString& donde, Recorrido& r);

    // The main texts of `mensajes`, joined by " | ".
    static QString textos(const QList<plataforma::Peticion>& mensajes);
};
