// Start-up on the sample database, beside the floor of any Qt desktop program (an empty
// main window), measured two ways:
//
// - Process (the figure that counts): a start is timed from the spawn of a new process to the
//   end of the first paint of its main window; an iteration is the median of five starts. `arranque_restaurante`
//   is the program's own main() on the sample database; `arranque_vacio` shows an empty
//   maximised QMainWindow. Both take the mark the same way (arranque/marca_pintado.cpp)
//   and run offscreen on a 1280 x 800 screen. A third program, `arranque_texto`, shows a
//   main window with menus, a toolbar of standard icons and a status bar, and nothing of the
//   program: the part of our start-up that is Qt showing such a window. This counts everything a user waits for:
//   loading the libraries, Qt's platform, fonts and style, and the program's own steps.
//   The three run from a private copy of their folder (build/bench/arranque) whose Fichero.INI
//   names the sample chosen: the build tree is only read.
// - In process: shell::Main() (Fichero.INI, the keys, the users' query, the format check,
//   building and showing the main window) until the window has been painted, then the
//   window is unloaded (MDI::descargar) for the next round; beside it the window of
//   arranque/ventana_texto.h built, shown and painted the same way. Qt's one-time costs
//   (platform, fonts, style) are paid before the first round, so this isolates the
//   program's own start-up work from Qt's.
// - The check of the database at start-up (in process, with the log-in too): the same
//   shell::Main() on the sample database with no users (the administrator's start), and on a
//   copy of it holding one user whose log-in is answered ("Aceptar" as that user: a user
//   without a password, so that no key is hashed), each to the painted main window, beside the
//   same start-up with the check of the schema left out (plataforma::sustituirComprobacionEsquema).
//   The ratio is what the check adds to what the user waits for.
#include "shell/inicio_sesion.h"
#include "arranque/ventana_texto.h"
#include "comun/muestra.h"
#include "platform/ajustes_usuario.h"
#include "platform/dialogo.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const QString kMuestra = bench::rutaMuestra();

// The start-up programs' folder: a private copy of the build's one (the programs hard-linked
// where the file system allows it, copied otherwise), its Fichero.INI naming kMuestra. Made on
// first use, removed when the benchmark program ends.
class CarpetaArranque {
public:
    CarpetaArranque() {
        dir_.setAutoRemove(true);
        const QString origen = QStringLiteral(ARRANQUE_DIR);
        for (const char* n : {"arranque_restaurante", "arranque_vacio", "arranque_texto", "Fondo.jpg", "pantalla.json"}) {
            const QString de = origen + "/" + n, a = dir_.filePath(n);
            if (::link(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) != 0 && !QFile::copy(de, a))
                error_ = "no se puede copiar " + de.toStdString() + " a " + a.toStdString();
        }
        // Fichero.INI is written: a copy, never a link to the build's file.
        const QString ini = dir_.filePath("Fichero.INI");
        if (!QFile::copy(origen + "/Fichero.INI", ini)) error_ = "no se puede copiar " + ini.toStdString();
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        plataforma::EscribirEnIni("Servidor", "Localizacion", kMuestra, ini);
    }
    std::string ruta() const { return dir_.path().toStdString(); }
    const std::string& error() const { return error_; }

private:
    QTemporaryDir dir_;
    std::string error_;
};

const CarpetaArranque& carpetaArranque() {
    static const CarpetaArranque c;
    return c;
}

std::int64_t ahora() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// ---- Process start-up ----------------------------------------------------------------------

// Starts `programa` and returns the nanoseconds from the spawn to its mark, or -1 with
// `error` filled when it ended without one (or took longer than 30 s).
std::int64_t arrancar(const std::string& programa, const std::string& ajustes, std::string& error) {
    int tubo[2];
    if (pipe(tubo) != 0) {
        error = "pipe";
        return -1;
    }
    fcntl(tubo[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> entorno;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
            v.rfind("BENCH_MARCA_FD=", 0) == 0 || v.rfind("TMPDIR=", 0) == 0)
            continue;
        entorno.push_back(v);
    }
    const std::string carpeta = carpetaArranque().ruta();
    entorno.push_back("QT_QPA_PLATFORM=offscreen:configfile=" + carpeta + "/pantalla.json");
    entorno.push_back("XDG_CONFIG_HOME=" + ajustes);
    // The program ends at once after its mark, before it can remove its temporary folder:
    // keep that folder inside the settings folder, which the benchmark removes.
    entorno.push_back("TMPDIR=" + ajustes);
    entorno.push_back("BENCH_MARCA_FD=" + std::to_string(tubo[1]));
    std::vector<char*> env;
    for (auto& v : entorno) env.push_back(v.data());
    env.push_back(nullptr);
    std::string ruta = carpeta + "/" + programa;
    char* argv[] = {ruta.data(), nullptr};

    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    const std::int64_t inicio = ahora();
    pid_t pid = 0;
    const int r = posix_spawn(&pid, ruta.c_str(), &acciones, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    if (r != 0) {
        close(tubo[0]);
        error = "no se puede lanzar " + ruta + ": " + std::strerror(r);
        return -1;
    }
    std::string leido;
    char bufer[64];
    pollfd p{tubo[0], POLLIN, 0};
    while (poll(&p, 1, 30000) > 0) {
        const ssize_t n = read(tubo[0], bufer, sizeof bufer);
        if (n <= 0) break;
        leido.append(bufer, size_t(n));
    }
    close(tubo[0]);
    int estado = 0;
    if (leido.empty()) kill(pid, SIGKILL);
    waitpid(pid, &estado, 0);
    if (leido.empty()) {
        error = programa + " terminó sin mostrar su ventana (estado " + std::to_string(estado) + ")";
        return -1;
    }
    return std::stoll(leido) - inicio;
}

// Each iteration is the median of five starts, so that a start slowed down by another
// program on the machine weighs nothing.
void arranqueProceso(benchmark::State& st, const char* programa) {
    // The program started reads the database its Fichero.INI names: the sample chosen.
    if (!carpetaArranque().error().empty()) {
        st.SkipWithError(carpetaArranque().error().c_str());
        return;
    }
    QTemporaryDir ajustes;
    for (auto _ : st) {
        std::vector<std::int64_t> tiempos;
        std::string error;
        for (int i = 0; i < 5 && error.empty(); ++i) tiempos.push_back(arrancar(programa, ajustes.path().toStdString(), error));
        if (!error.empty()) {
            st.SkipWithError(error.c_str());
            break;
        }
        std::sort(tiempos.begin(), tiempos.end());
        st.SetIterationTime(double(tiempos[2]) / 1e9);
    }
}

void BM_Arranque_proceso_Restaurante(benchmark::State& st) { arranqueProceso(st, "arranque_restaurante"); }
BENCHMARK(BM_Arranque_proceso_Restaurante)->Name("arranque/proceso")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Arranque_proceso_ventana_vacia(benchmark::State& st) { arranqueProceso(st, "arranque_vacio"); }
BENCHMARK(BM_Arranque_proceso_ventana_vacia)
    ->Name("arranque/proceso/qt_vacio")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Context: the same kind of window with text and icons but none of the program (menus, a
// toolbar of standard icons, a status bar): what Qt alone needs to show such a window.
void BM_Arranque_proceso_ventana_con_texto(benchmark::State& st) { arranqueProceso(st, "arranque_texto"); }
BENCHMARK(BM_Arranque_proceso_ventana_con_texto)
    ->Name("arranque/proceso/qt_menus_iconos")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- In process ----------------------------------------------------------------------------

// Any prompt during start-up is a fault of the set-up: it is counted and cancelled.
class SinPreguntas : public plataforma::Interlocutor {
public:
    plataforma::Respuesta atender(const plataforma::Peticion& p) override {
        ultima = p.titulo + ": " + p.texto;
        ++pedidas;
        return plataforma::Respuesta::cancelar();
    }
    int pedidas = 0;
    QString ultima;
};

class VigiaPintado : public QObject {
public:
    bool pintado = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) pintado = true;
        return false;
    }
};

// Runs the event loop until `w` has been painted; false after 10 s.
bool esperarPintado(QWidget* w) {
    VigiaPintado vigia;
    w->installEventFilter(&vigia);
    QElapsedTimer reloj;
    reloj.start();
    while (!vigia.pintado && reloj.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // The rest of that paint (the children) happens in the same turn of the loop.
    QApplication::processEvents();
    w->removeEventFilter(&vigia);
    return vigia.pintado;
}

// Answers the log-in as the sample copy's user, as the log-in window's "Aceptar" does.
class EntradaUsuario : public SinPreguntas {
public:
    plataforma::Respuesta atender(const plataforma::Peticion& p) override {
        if (p.tipo != QLatin1String("Login")) return SinPreguntas::atender(p);
        return acceso::InicioSesion::aceptar("BENCH", "") == acceso::InicioSesion::Resultado::Usuario
                   ? plataforma::Respuesta::boton_(plataforma::Boton::Aceptar)
                   : SinPreguntas::atender(p);
    }
};

// A copy of the sample holding one user with every right and no password, made once.
const QString& muestraConUsuario() {
    static QTemporaryDir carpeta;
    static const QString ruta = [] {
        const QString r = carpeta.filePath("con_usuario.mdb");
        QFile::copy(kMuestra, r);
        QFile::setPermissions(r, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3* h = nullptr;
        if (sqlite3_open(QFile::encodeName(r).constData(), &h) == SQLITE_OK)
            sqlite3_exec(h, "DELETE FROM USUARIOS; INSERT INTO USUARIOS (NOMBRE, Herramientas_Ac) VALUES ('BENCH', 1);",
                         nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return r;
    }();
    return ruta;
}

// shell::Main() on `bd` until the main window is painted, then unloaded, each round; with the
// log-in answered when the file has users; with the check of the schema or without it.
void arranqueEnProceso(benchmark::State& st, const QString& bd, bool conComprobacion) {
    QTemporaryDir carpeta;
    {
        QFile ini(carpeta.filePath("Fichero.INI"));
        ini.open(QIODevice::WriteOnly);
        ini.write(("[Servidor]\r\nLocalizacion=" + bd + "\r\n\r\n[General]\r\nMoneda=€\r\nFondo=\r\n").toUtf8());
    }
    QFile::copy(QStringLiteral(ARRANQUE_DIR) + "/Fondo.jpg", carpeta.filePath("Fondo.jpg"));
    plataforma::establecerCarpetaPrograma(carpeta.path());
    plataforma::establecerCarpetaAjustes(carpeta.filePath("ajustes"));
    plataforma::establecerMedidorPantalla([] { return QSize(1280, 800); });
    if (!conComprobacion)
        plataforma::sustituirComprobacionEsquema([](const QString&) {
            plataforma::ComprobacionBD c;
            c.estado = plataforma::ComprobacionBD::Correcta;
            return c;
        });
    EntradaUsuario respuestas;
    plataforma::Interlocutor* anterior = plataforma::instalarInterlocutor(&respuestas);
    for (auto _ : st) {
        shell::Main();
        shell::MDI* mdi = shell::MDI::existente();
        if (!mdi || !esperarPintado(mdi) || respuestas.pedidas) {
            st.SkipWithError(respuestas.pedidas ? qPrintable("pregunta inesperada: " + respuestas.ultima)
                                                : "la ventana principal no se ha mostrado");
            break;
        }
        shell::MDI::descargar();
    }
    shell::MDI::descargar();
    plataforma::instalarInterlocutor(anterior);
    plataforma::sustituirComprobacionEsquema({});
}

void BM_Arranque_en_proceso_Main(benchmark::State& st) { arranqueEnProceso(st, kMuestra, true); }
BENCHMARK(BM_Arranque_en_proceso_Main)->Name("arranque/en_proceso")->Unit(benchmark::kMillisecond);

void BM_Arranque_en_proceso_sin_comprobacion(benchmark::State& st) { arranqueEnProceso(st, kMuestra, false); }
BENCHMARK(BM_Arranque_en_proceso_sin_comprobacion)
    ->Name("arranque/en_proceso/sin_comprobacion")
    ->Unit(benchmark::kMillisecond);

void BM_Arranque_en_proceso_inicio_sesion(benchmark::State& st) { arranqueEnProceso(st, muestraConUsuario(), true); }
BENCHMARK(BM_Arranque_en_proceso_inicio_sesion)->Name("arranque/inicio_sesion")->Unit(benchmark::kMillisecond);

void BM_Arranque_en_proceso_inicio_sesion_sin_comprobacion(benchmark::State& st) {
    arranqueEnProceso(st, muestraConUsuario(), false);
}
BENCHMARK(BM_Arranque_en_proceso_inicio_sesion_sin_comprobacion)
    ->Name("arranque/inicio_sesion/sin_comprobacion")
    ->Unit(benchmark::kMillisecond);

void BM_Arranque_en_proceso_ventana_con_texto(benchmark::State& st) {
    for (auto _ : st) {
        QMainWindow ventana;
        construirVentanaTexto(ventana);
        if (auto* s = QGuiApplication::primaryScreen()) ventana.setGeometry(s->availableGeometry());
        ventana.showMaximized();
        if (!esperarPintado(&ventana)) {
            st.SkipWithError("la ventana no se ha pintado");
            break;
        }
    }
}
BENCHMARK(BM_Arranque_en_proceso_ventana_con_texto)->Name("arranque/en_proceso/qt_menus_iconos")->Unit(benchmark::kMillisecond);

}  // namespace
