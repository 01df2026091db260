#include "apoyo_copias.h"
#include "db_admin/copia_seguridad.h"
#include "platform/carpeta_privada.h"
#include "prueba_main.h"

#include <QDir>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

using namespace plataforma;

namespace {
// A disk that makes no second name for a file (hard links refused), while set.
bool sinEnlaces = false;
}  // namespace

// The system's link(), refused while `sinEnlaces` is set: the program's own code, linked into
// this test, calls this one.
extern "C" int link(const char* desde, const char* hacia) noexcept {
    if (sinEnlaces) {
        errno = EPERM;
        return -1;
    }
    using Real = int (*)(const char*, const char*);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "link"));
    return real(desde, hacia);
}

namespace {
// Whether another process finds the file at `ruta` locked by this one: the engine's lock bytes
// (from its pending byte at 1 GiB, through its shared range) asked of the system with F_GETLK by
// a child. (A child's own engine would not do: it inherits this process's record of the locks.)
bool retenidaParaOtroProceso(const QString& ruta) {
    const QByteArray r = QFile::encodeName(ruta);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::alarm(20);
        const int fd = ::open(r.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) ::_exit(2);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0x40000000;
        l.l_len = 512;
        if (::fcntl(fd, F_GETLK, &l) != 0) ::_exit(3);
        ::_exit(l.l_type == F_UNLCK ? 0 : 1);
    }
    int estado = 0;
    return hijo > 0 && ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 1;
}
}  // namespace

// What a restore, or any run, killed part-way leaves behind, and how the next start or restore
// removes it and nothing else.
class PruebaRestosRecuperacion : public PruebaCopias {
    Q_OBJECT

private slots:
    // A restore killed (SIGKILL, as kill -9) at the end of each of its steps leaves its scratch
    // folder; the next start, or the next restore, removes it. The database is whole: the one
    // before, or the restored one once it took its place.
    void recuperacion_interrumpida_data() {
        QTest::addColumn<int>("paso");
        QTest::addColumn<bool>("alArrancar");  // removed by the next start, else by the next restore
        using P = bdadmin::PasoRecuperacion;
        QTest::newRow("carpeta hecha") << int(P::Carpeta) << true;
        QTest::newRow("entrada extraida") << int(P::Extraida) << false;
        QTest::newRow("comprobada") << int(P::Comprobada) << true;
        QTest::newRow("diario cambiado") << int(P::Preparada) << false;
        QTest::newRow("anterior conservada") << int(P::Conservada) << true;
        QTest::newRow("sustituida") << int(P::Sustituida) << false;
    }
    void recuperacion_interrumpida() {
        QFETCH(int, paso);
        QFETCH(bool, alArrancar);
        const QString zip = copiaActual();
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS;");
        cerrarConexionesLibres();
        QVERIFY(matadoEnUnHijo([&] {
                    bdadmin::establecerObservadorRecuperacion([paso](bdadmin::PasoRecuperacion p) {
                        if (int(p) == paso) ::kill(::getpid(), SIGKILL);
                    });
                    bdadmin::recuperarCopiaSeguridad(zip, bd_);
                }) > 0);
        // What the killed run left: its scratch folder beside the database, and its record.
        QCOMPARE(contenido(e_->ruta("datos")).filter(".restaurante-").size(), 1);
        QCOMPARE(registrosDeTemporales().size(), 1);

        const bool sustituida = paso == int(bdadmin::PasoRecuperacion::Sustituida);
        QStringList esperado{"Restaurante.mdb"};
        if (paso >= int(bdadmin::PasoRecuperacion::Conservada)) esperado << "Restaurante_anterior.mdb";
        if (alArrancar) {
            abrirProgramaConHerramientas(*e_, bd_);
            cerrarConexionesLibres();
        } else {
            QCOMPARE(bdadmin::recuperarCopiaSeguridad(zip, bd_).estado, bdadmin::ResultadoRecuperacion::Correcto);
            esperado = QStringList{"Restaurante.mdb", "Restaurante_anterior.mdb"};
        }
        QCOMPARE(contenido(e_->ruta("datos")), esperado);
        QCOMPARE(registrosDeTemporales(), QStringList{});
        QCOMPARE(integridad(bd_), QString("ok"));
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), alArrancar && !sustituida ? 0 : 3);
    }

    // While the restore keeps the database it replaces (under a second name, or, on a disk that
    // makes none, as a copy), it holds the file: another program cannot write it between the
    // check of the session's rights and the replacement.
    void la_base_sigue_retenida_mientras_se_conserva_data() {
        QTest::addColumn<bool>("enlaces");
        QTest::newRow("segundo nombre") << true;
        QTest::newRow("copia") << false;
    }
    void la_base_sigue_retenida_mientras_se_conserva() {
        QFETCH(bool, enlaces);
        const QString zip = copiaActual();
        cerrarConexionesLibres();
        QVERIFY(QFile::setPermissions(bd_, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QFileDevice::Permissions permisos = QFile::permissions(bd_);
        std::optional<bool> retenida;
        bdadmin::establecerObservadorRecuperacion([&](bdadmin::PasoRecuperacion p) {
            if (p == bdadmin::PasoRecuperacion::Conservada) retenida = retenidaParaOtroProceso(bd_);
        });
        sinEnlaces = !enlaces;
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        sinEnlaces = false;
        bdadmin::establecerObservadorRecuperacion({});
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Correcto);
        QVERIFY(retenida.has_value());
        QVERIFY2(*retenida, "otro programa puede escribir la base de datos antes de sustituirla");
        QCOMPARE(contarFilas(r.anterior, "PRODUCTOS"), 3);
        QCOMPARE(QFile::permissions(r.anterior), permisos);
        QCOMPARE(integridad(r.anterior), QString("ok"));
    }

    // A run killed while its private folder of the system's temporary folder held a file leaves
    // it; the next start removes it.
    void carpeta_temporal_de_un_proceso_matado() {
        const pid_t hijo = matadoEnUnHijo([] {
            plataforma::CarpetaPrivada c(QDir::tempPath());
            QFile f(c.fichero("copia.mdb"));
            if (c.ok() && f.open(QIODevice::WriteOnly) && f.write("datos") == 5) {
                f.close();
                QFile r(QDir::tempPath() + "/restaurante-prueba-ruta-" + QString::number(::getpid()));
                if (r.open(QIODevice::WriteOnly)) r.write(c.ruta().toUtf8());
                r.close();
                ::kill(::getpid(), SIGKILL);
            }
        });
        QVERIFY(hijo > 0);
        QFile r(QDir::tempPath() + "/restaurante-prueba-ruta-" + QString::number(hijo));
        QVERIFY(r.open(QIODevice::ReadOnly));
        const QString dejada = QString::fromUtf8(r.readAll());
        r.remove();
        QVERIFY(QFile::exists(dejada + "/copia.mdb"));
        abrirProgramaConHerramientas(*e_, bd_);
        QVERIFY(!QFileInfo::exists(dejada));
    }

    // Only folders of runs that are over are removed: a live run's folder stays, and a record
    // that names anything but such a folder (a folder without the marker, a link) removes nothing.
    void solo_se_quitan_carpetas_abandonadas() {
        plataforma::CarpetaPrivada viva(e_->ruta("datos"));
        QVERIFY(viva.ok());
        QFile dentro(viva.fichero("en_uso"));
        QVERIFY(dentro.open(QIODevice::WriteOnly));
        dentro.close();
        QDir().mkpath(e_->ruta("ajena"));
        QFile dato(e_->ruta("ajena/dato"));
        QVERIFY(dato.open(QIODevice::WriteOnly));
        dato.close();
        QVERIFY(QFile::link(e_->ruta("ajena"), e_->ruta("enlace")));
        const QDir registro(carpetaRegistroTemporales());
        for (const auto& [token, ruta] : {std::pair{"0123456789abcdef0123456789abcdef", e_->ruta("ajena")},
                                          std::pair{"fedcba9876543210fedcba9876543210", e_->ruta("enlace")}}) {
            QFile f(registro.filePath(token));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ruta.toUtf8());
        }
        QCOMPARE(plataforma::limpiarCarpetasAbandonadas(), 0);
        QVERIFY(QFile::exists(viva.fichero("en_uso")));
        QVERIFY(QFile::exists(e_->ruta("ajena/dato")));
        QCOMPARE(registrosDeTemporales().size(), 1);  // the live run's record only
    }

    // A run killed in the instant between making its scratch folder's marker and writing it
    // whole leaves the folder with an empty or partial marker: the next start removes it. The same
    // folder of a run that lives (its record and marker locked) stays.
    void marcador_a_medio_escribir_data() {
        QTest::addColumn<int>("escritos");  // bytes of the token the marker kept
        QTest::addColumn<bool>("viva");
        for (const bool viva : {false, true})
            for (const int escritos : {0, 1, 20}) {
                const QString nombre = QString("%1, %2 bytes").arg(viva ? "copia viva" : "copia matada").arg(escritos);
                QTest::newRow(qPrintable(nombre)) << escritos << viva;
            }
    }
    void marcador_a_medio_escribir() {
        QFETCH(int, escritos);
        QFETCH(bool, viva);
        int listo[2], fin[2];
        QVERIFY(::pipe(listo) == 0 && ::pipe(fin) == 0);
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            ::alarm(60);
            ::close(listo[0]);
            ::close(fin[1]);
            const int codigo = [&] {
                plataforma::CarpetaPrivada c(e_->ruta("datos"));  // a live run removes it at its end
                // The marker cut back to what a write stopped part-way had put in it.
                const bool cortado = c.ok() && ::truncate(QFile::encodeName(c.marcador()).constData(), escritos) == 0;
                const QByteArray ruta = c.ruta().toUtf8();
                if (!cortado || ::write(listo[1], ruta.constData(), size_t(ruta.size())) != ssize_t(ruta.size()))
                    return 2;
                ::close(listo[1]);
                if (!viva) ::kill(::getpid(), SIGKILL);
                char x = 0;
                return ::read(fin[0], &x, 1) == 1 ? 0 : 3;
            }();
            ::_exit(codigo);
        }
        ::close(listo[1]);
        ::close(fin[0]);
        QByteArray leido;
        char b[4096];
        for (ssize_t n; (n = ::read(listo[0], b, sizeof b)) > 0;) leido.append(b, n);
        ::close(listo[0]);
        if (!viva) ::waitpid(hijo, nullptr, 0);  // killed: nothing of it holds a lock any more
        const QString carpeta = QString::fromUtf8(leido);
        const bool dejada = !carpeta.isEmpty() && QFileInfo(carpeta).isDir();
        const int registros = int(registrosDeTemporales().size());
        if (dejada) abrirProgramaConHerramientas(*e_, bd_);
        const bool sigue = QFileInfo(carpeta).isDir();
        const int registrosDespues = int(registrosDeTemporales().size());
        const char c = 'x';
        if (viva) QCOMPARE(::write(fin[1], &c, 1), ssize_t(1));  // the live run ends now
        ::close(fin[1]);
        int estado = 0;
        if (viva) ::waitpid(hijo, &estado, 0);
        QVERIFY2(dejada, qPrintable(carpeta));
        QCOMPARE(registros, 1);
        if (viva) {
            QVERIFY(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
            QVERIFY2(sigue, qPrintable(carpeta));
            QCOMPARE(registrosDespues, 1);
        } else {
            QVERIFY2(!sigue, qPrintable(carpeta + " sigue ahí tras el arranque"));
            QCOMPARE(registrosDespues, 0);
        }
        // The live run removed its own at its end: nothing is left either way.
        QCOMPARE(contenido(e_->ruta("datos")).filter(".restaurante-").size(), 0);
        QCOMPARE(registrosDeTemporales().size(), 0);
    }

    // Another copy of the program making its scratch folder while this one starts: the folder
    // made, its marker not yet (the moment between the two, held in the other copy by taking the
    // marker away). The start leaves that folder alone, as it leaves the folder of any run that
    // lives; what the other copy makes in it next finds it there.
    void carpeta_a_medio_hacer_de_otra_copia() {
        int listo[2], fin[2];
        QVERIFY(::pipe(listo) == 0 && ::pipe(fin) == 0);
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            ::alarm(60);
            ::close(listo[0]);
            ::close(fin[1]);
            const bool bien = [&] {
                plataforma::CarpetaPrivada c(e_->ruta("datos"));  // removed with its record at the end
                const bool hecha = c.ok() && QFile::remove(c.marcador());
                const QByteArray ruta = c.ruta().toUtf8();
                if (!hecha || ::write(listo[1], ruta.constData(), size_t(ruta.size())) != ssize_t(ruta.size()))
                    return false;
                ::close(listo[1]);
                char x = 0;
                return ::read(fin[0], &x, 1) == 1;
            }();
            ::_exit(bien ? 0 : 2);
        }
        ::close(listo[1]);
        ::close(fin[0]);
        QByteArray leido;
        char b[4096];
        for (ssize_t n; (n = ::read(listo[0], b, sizeof b)) > 0;) leido.append(b, n);
        ::close(listo[0]);
        const QString carpeta = QString::fromUtf8(leido);
        const bool hecha = QFileInfo(carpeta).isDir();
        const int quitadas = hecha ? plataforma::limpiarCarpetasAbandonadas() : -1;
        const bool sigue = QFileInfo(carpeta).isDir();
        const char c = 'x';
        const bool avisado = ::write(fin[1], &c, 1) == 1;
        ::close(fin[1]);
        int estado = 0;
        ::waitpid(hijo, &estado, 0);
        QVERIFY2(hecha, qPrintable(carpeta));
        QVERIFY(avisado);
        QVERIFY(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
        QCOMPARE(quitadas, 0);
        QVERIFY2(sigue, qPrintable(carpeta));
    }

    // The clean-up of a killed run's scratch folder never follows a link: a link put in the
    // folder's place between its check and its removal leads nowhere, and nothing outside the
    // scratch folder goes (the database's folder is often a shared one).
    void limpieza_con_un_enlace_puesto_entre_medias() {
        QVERIFY(matadoEnUnHijo([this] {
                    plataforma::CarpetaPrivada c(e_->ruta("datos"));
                    QFile f(c.fichero("Restaurante.mdb"));
                    if (c.ok() && f.open(QIODevice::WriteOnly) && f.write("datos") == 5) {
                        f.close();
                        ::kill(::getpid(), SIGKILL);
                    }
                }) > 0);
        const QStringList dejadas = contenido(e_->ruta("datos")).filter(".restaurante-");
        QCOMPARE(dejadas.size(), 1);
        QDir().mkpath(e_->ruta("ajena/dentro"));
        const QStringList ajenos{"ajena/dato", "ajena/dentro/otro", "ajena/Restaurante.mdb"};
        for (const QString& nombre : ajenos) {
            QFile f(e_->ruta(nombre));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ajeno");
        }
        const QString movida = e_->ruta("datos/movida");
        int llamadas = 0;
        plataforma::establecerObservadorLimpieza([&](const QString& ruta) {
            ++llamadas;
            QVERIFY(QDir().rename(ruta, movida));
            QVERIFY(QFile::link(e_->ruta("ajena"), ruta));
        });
        plataforma::limpiarCarpetasAbandonadas();
        plataforma::establecerObservadorLimpieza({});
        QCOMPARE(llamadas, 1);
        for (const QString& nombre : ajenos) QCOMPARE(leerFichero(e_->ruta(nombre)), QByteArray("ajeno"));
        QVERIFY(QFileInfo(e_->ruta("datos/" + dejadas[0])).isSymLink());  // the link itself is not ours either
        QVERIFY(!QFile::exists(movida + "/Restaurante.mdb"));                // what the run left did go
        QCOMPARE(registrosDeTemporales(), QStringList{});
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 3);
    }
};

PRUEBA_MAIN(PruebaRestosRecuperacion)
#include "prueba_restos_recuperacion.moc"
