#pragma once
// A file-size limit and a disk filled to its last byte, for the tests that meet a full disk or a
// size limit where the program writes.
#include <QByteArray>

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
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

// The process (one thread: before main()) in a mount namespace of its own, where the memory disks
// it mounts stay its own and go with it; a user namespace mapping the same user first where the
// process is not root. Empty, or why it could not.
inline QString enEspacioDeMontajePropio() {
    auto escribir = [](const char* fichero, const QByteArray& texto) {
        const int fd = ::open(fichero, O_WRONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
        if (fd >= 0) ::close(fd);
        return ok;
    };
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    bool dentro = uid == 0 && ::unshare(CLONE_NEWNS) == 0;
    if (!dentro && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        escribir("/proc/self/setgroups", "deny");
        dentro = escribir("/proc/self/uid_map", QByteArray::number(uid) + " " + QByteArray::number(uid) + " 1") &&
                 escribir("/proc/self/gid_map", QByteArray::number(gid) + " " + QByteArray::number(gid) + " 1");
    }
    if (!dentro || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "unshare/mount: " + QString::fromLocal8Bit(std::strerror(errno));
    return {};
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
