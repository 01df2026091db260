// Linked into the start-up programs of the benchmarks: when the first main window of the
// program has been painted, writes the moment (CLOCK_MONOTONIC, nanoseconds) to the file
// descriptor named by BENCH_MARCA_FD and ends the process at once. Without that variable it
// does nothing.
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

int g_fd = -1;

void marcarYSalir() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    char texto[32];
    const int n = std::snprintf(texto, sizeof texto, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    if (write(g_fd, texto, size_t(n)) != n) _exit(3);
    _exit(0);
}

// Waits for the first paint of a main window; the mark is taken once that whole paint is
// over (the next turn of the event loop).
class Vigia : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !visto_) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && qobject_cast<QMainWindow*>(w->window()) && w->window()->isVisible()) {
                visto_ = true;
                QTimer::singleShot(0, [] { marcarYSalir(); });
            }
        }
        return false;
    }

private:
    bool visto_ = false;
};

void instalar() {
    bool ok = false;
    g_fd = qEnvironmentVariableIntValue("BENCH_MARCA_FD", &ok);
    if (!ok || g_fd < 0) return;
    QCoreApplication::instance()->installEventFilter(new Vigia(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(instalar)
