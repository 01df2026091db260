#pragma once
// A file-size limit and a disk filled to its last byte, for the tests that meet a full disk or a
// size limit where the program writes.
#include <QByteArray>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace pruebas {

// Writes the file `fichero` until its disk takes no more byte (blocks halved down to one).
inline void llenarHastaElFinal(const QByteArray& fichero) {
    const int fd = ::open(fichero.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const QByteArray bloque(1 << 16, 'x');
    for (int tam = bloque.size(); fd >= 0 && tam > 0;)
        if (::write(fd, bloque.constData(), size_t(tam)) <= 0) tam /= 2;
    if (fd >= 0) ::close(fd);
}

// A limit on the size of every file the process writes, its signal ignored, from poner() (at
// once when `inmediato`) until it goes; then both as they were. RLIM_INFINITY puts nothing.
class LimiteTamano {
public:
    explicit LimiteTamano(rlim_t limite, bool inmediato = false) : limite_(limite) {
        if (inmediato) poner();
    }
    LimiteTamano(const LimiteTamano&) = delete;
    LimiteTamano& operator=(const LimiteTamano&) = delete;
    ~LimiteTamano() {
        if (!puesto_) return;
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    void poner() {
        if (puesto_ || limite_ == RLIM_INFINITY) return;
        puesto_ = true;
        ::getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = antes_;
        l.rlim_cur = limite_;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }

private:
    rlim_t limite_;
    bool puesto_ = false;
    rlimit antes_{};
    void (*senal_)(int) = SIG_DFL;
};

}  // namespace pruebas
