#pragma once
#include <QCursor>
#include <QGuiApplication>

namespace plataforma {

// The hourglass pointer while a step works; the arrow comes back when the step ends, or
// earlier (before a message) with liberar().
class RelojArena {
public:
    RelojArena() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelojArena() { liberar(); }
    RelojArena(const RelojArena&) = delete;
    RelojArena& operator=(const RelojArena&) = delete;
    void liberar() {
        if (activa_) QGuiApplication::restoreOverrideCursor();
        activa_ = false;
    }

private:
    bool activa_ = true;
};

}  // namespace plataforma
