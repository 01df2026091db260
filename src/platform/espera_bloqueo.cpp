#include "espera_bloqueo.h"

#include "bd.h"
#include "progreso.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <sqlite3.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plataforma {

namespace {
std::atomic<int> g_esperaBloqueo{5000};
}  // namespace

struct EsperaBloqueo::Estado {
    sqlite3* h = nullptr;  // the handle that waits (none for a loop of one's own)
    QString ruta;
    int limite = -1;
    QElapsedTimer reloj;
    bool empezada = false;  // a loop of one's own has begun its wait
    std::unique_ptr<AvisoProgreso> aviso;
};

namespace {
// A wait shows itself once it has lasted this long (its window then shows after the progress
// window's own delay): a commit of another copy, which takes a moment, shows nothing.
constexpr int kAntesDeAvisar = 250;
const QString kTituloEspera = QStringLiteral("Base de datos en uso");

// The waits of this thread that show a window, by the handle that waits; and the handles whose
// wait is reading the user's events now (nothing may run a statement on them meanwhile).
thread_local std::unordered_map<sqlite3*, EsperaBloqueo::Estado*> t_avisadas;
thread_local std::vector<sqlite3*> t_atendiendo;
thread_local bool t_leyendo = false;  // a wait is reading the user's events (a nested one does not)
thread_local int t_sinEsperar = 0;     // SinEsperar objects alive
thread_local int t_empezadas = 0;      // the waits begun

// A wait begins: false when it must give up at once (inside SinEsperar, or inside another wait's
// reading of the user's events, where it could neither show nor be held).
bool empezarEspera(EsperaBloqueo::Estado& e) {
    if (t_sinEsperar > 0 || t_leyendo) return false;
    e.reloj.start();
    // A wait of a moment (the session's check before a command) never shows: it is not counted.
    if ((e.limite >= 0 ? e.limite : esperaBloqueo()) > kAntesDeAvisar) ++t_empezadas;
    return true;
}

bool enElHiloDelPrograma() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QThread::currentThread() == qApp->thread();
}

QString textoEspera(const QString& ruta, qint64 quedan) {
    const qint64 segundos = std::max<qint64>(1, (quedan + 999) / 1000);
    return QString("Otro programa está usando la base de datos ('%1') y la tiene bloqueada.\nSe espera a que "
                   "termine con ella, %2 como máximo.")
        .arg(ruta, segundos == 1 ? QString("1 segundo") : QString("%1 segundos").arg(segundos));
}

// Runs `f` reading the user's events for the wait of `h`: nothing may run a statement on `h`
// meanwhile, and a wait that begins inside it reads none.
//
// The marks are put back by a guard, so that a throw out of `f` (an error shown, a window that
// failed to open) leaves no handle refused for the rest of the run.
class MarcaLeyendo {
public:
    explicit MarcaLeyendo(sqlite3* h) : antes_(std::exchange(t_leyendo, true)) { t_atendiendo.push_back(h); }
    ~MarcaLeyendo() {
        t_atendiendo.pop_back();
        t_leyendo = antes_;
    }
    MarcaLeyendo(const MarcaLeyendo&) = delete;
    MarcaLeyendo& operator=(const MarcaLeyendo&) = delete;

private:
    bool antes_;
};

template <typename F>
void leyendoEventos(sqlite3* h, F&& f) {
    const MarcaLeyendo marca(h);
    f();
}

void terminarAviso(EsperaBloqueo::Estado& e) {
    if (!e.aviso) return;
    if (e.h) t_avisadas.erase(e.h);
    // Its end reads what the user gave during the wait, refused by the hold.
    leyendoEventos(e.h, [&e] { e.aviso.reset(); });
}

// One moment of a wait: false once its limit has passed (the wait's window goes then).
bool seguirEsperando(EsperaBloqueo::Estado& e) {
    const qint64 limite = e.limite >= 0 ? e.limite : esperaBloqueo();
    const qint64 pasado = e.reloj.elapsed();
    if (pasado >= limite) {
        terminarAviso(e);
        return false;
    }
    if (!e.aviso && pasado >= kAntesDeAvisar && !t_leyendo && enElHiloDelPrograma()) {
        // Made as it reads events too (a window already due shows at once).
        leyendoEventos(e.h, [&] {
            e.aviso = std::make_unique<AvisoProgreso>(kTituloEspera, textoEspera(e.ruta, limite - pasado));
            // Within a job, the bar follows the wait's seconds while its text counts them.
            e.aviso->barraPropia();
        });
        if (e.h) t_avisadas[e.h] = &e;
    }
    if (e.aviso && !t_leyendo)
        leyendoEventos(e.h, [&] {
            e.aviso->avanzar(double(pasado) / double(limite), textoEspera(e.ruta, limite - pasado));
            leerEventosDelTrabajo();
        });
    // Short sleeps first (another copy's commit ends in a moment), then steps the window follows.
    QThread::msleep(ulong(std::clamp<qint64>(std::min<qint64>(pasado / 10 + 1, 10), 1, limite - pasado)));
    return true;
}

int alEsperarBloqueo(void* datos, int veces) {
    auto* e = static_cast<EsperaBloqueo::Estado*>(datos);
    // A new wait: its own clock (a window still shown for the handle's last one goes on).
    if (veces == 0 && !empezarEspera(*e)) return 0;
    return seguirEsperando(*e) ? 1 : 0;
}

void noHaceNada(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }

// Frees a handle's wait when the handle closes (the engine destroys a function's data then).
void liberarEspera(void* datos) {
    auto* e = static_cast<EsperaBloqueo::Estado*>(datos);
    terminarAviso(*e);
    delete e;
}

}  // namespace

void comprobarQueNoEspera(sqlite3* h) {
    if (h && !t_atendiendo.empty() && std::find(t_atendiendo.cbegin(), t_atendiendo.cend(), h) != t_atendiendo.cend())
        throw ErrorBD("La base de datos está en uso por otro programa: la operación espera a que la deje libre.",
                      QString::number(SQLITE_BUSY));
}

void esperarComoElPrograma(sqlite3* h, int ms) {
    if (!h) return;
    auto* e = new EsperaBloqueo::Estado;
    e->h = h;
    const char* fichero = sqlite3_db_filename(h, "main");
    e->ruta = fichero ? QString::fromUtf8(fichero) : QString();
    e->limite = ms;
    // The function's data lives as long as the handle (one installed before goes with its own).
    const int rc = sqlite3_create_function_v2(h, "espera_del_programa", 0, SQLITE_UTF8, e, noHaceNada, nullptr,
                                              nullptr, liberarEspera);
    if (rc != SQLITE_OK) {
        // The engine has freed `e` already (a refused function's data goes through its
        // destructor). Never a wait that is no job (the engine's own sleeps read no events): refused as a
        // redefinition while a statement of the handle runs, the wait set before stays; else the
        // handle waits for nothing, and an operation that meets a lock fails as "in use".
        if (rc != SQLITE_BUSY) sqlite3_busy_handler(h, nullptr, nullptr);
        return;
    }
    sqlite3_busy_handler(h, alEsperarBloqueo, e);
}

void terminarEspera(sqlite3* h) {
    if (t_avisadas.empty() || t_leyendo) return;
    const auto it = t_avisadas.find(h);
    if (it != t_avisadas.end()) terminarAviso(*it->second);
}

EsperaBloqueo::EsperaBloqueo(const QString& ruta, int ms) : e_(new Estado) {
    e_->ruta = ruta;
    e_->limite = ms;
}

EsperaBloqueo::~EsperaBloqueo() {
    terminarAviso(*e_);
    delete e_;
}

bool EsperaBloqueo::otraVez() {
    if (!e_->empezada) {
        if (!empezarEspera(*e_)) return false;
        e_->empezada = true;
    }
    return seguirEsperando(*e_);
}

SinEsperar::SinEsperar() { ++t_sinEsperar; }

SinEsperar::~SinEsperar() { --t_sinEsperar; }

int esperasEmpezadas() { return t_empezadas; }

void establecerEsperaBloqueo(int ms) { g_esperaBloqueo = std::max(0, ms); }

int esperaBloqueo() { return g_esperaBloqueo; }

}  // namespace plataforma
