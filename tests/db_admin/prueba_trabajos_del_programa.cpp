// The jobs that write a file under a name (trabajos_programa.h, which the tests of what lies
// beside a job's file and of the program's own files run) are those of the program, found by
// running every command of the main window, of every window it registers and of every print
// preview they open; and the one answer to whether a name is the working database.
#include "platform/destino.h"
#include "prueba_main.h"
#include "sesion/perfil.h"
#include "shell/globales.h"
#include "trabajos_programa.h"

#include <unistd.h>

using namespace plataforma;

Q_DECLARE_METATYPE(Enlace)

class PruebaTrabajosDelPrograma : public PruebaTrabajos {
    Q_OBJECT

private slots:
    // The jobs of the test are those of the program: every command, run by a user who goes ahead,
    // that asks for a file to write (a file dialog, the print dialog, the printer's set-up) asks
    // what one of the jobs asks, and each job is asked for. The commands are those of the main
    // window (but the end of the program), those found on each window it registers (run one after
    // the other on the window, opened anew when one closed it) and those of every print preview
    // any of them opened. `RESTAURANTE_LISTAR=1` lists the commands that asked, and what.
    void los_trabajos_son_los_del_programa() {
        Recorrido r;
        recorrerPrograma(r);
        if (QTest::currentTestFailed()) return;
        comprobarTrabajos(r);
    }

    // The one answer to "is this name the working database": the target rule (which refuses it as
    // a job's target) and the refusal of a database the program's check turned down (which keeps
    // every write and print off it) agree for every name of the file: its own, each kind of link,
    // a second hard link; and neither takes a copy of it for it.
    void un_fichero_una_respuesta_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<Enlace>("enlace");
        QTest::addColumn<bool>("mismo");
        QTest::newRow("su propio nombre") << "propio" << Enlace::Ninguno << true;
        for (const TipoEnlace& e : tiposEnlace()) QTest::newRow(e.nombre) << "enlace" << e.enlace << true;
        QTest::newRow("segundo enlace duro") << "duro" << Enlace::Ninguno << true;
        QTest::newRow("una copia") << "copia" << Enlace::Ninguno << false;
    }
    void un_fichero_una_respuesta() {
        QFETCH(QString, nombre);
        QFETCH(Enlace, enlace);
        QFETCH(bool, mismo);
        abrirProgramaConHerramientas(*e_, bd_);
        QString otro = bd_;
        if (nombre == "enlace") {
            otro = e_->ruta("enlace/Restaurante.mdb");
            enlazar(enlace, otro, bd_);
            if (QTest::currentTestFailed()) return;
        } else if (nombre == "duro") {
            otro = e_->ruta("Segundo.mdb");
            QCOMPARE(::link(QFile::encodeName(bd_).constData(), QFile::encodeName(otro).constData()), 0);
        } else if (nombre == "copia") {
            otro = e_->copiarBaseDatos(bd_, "Copia.mdb");
        }
        QCOMPARE(mismoFichero(otro, bd_), mismo);
        QCOMPARE(destinoReservado(otro).contains("es la propia base de datos en uso"), mismo);
        acceso::rechazarBaseEnUso(shell::Ruta_base_datos);
        QCOMPARE(acceso::baseRechazada(otro), mismo);
        QVERIFY(acceso::baseRechazada(bd_));
    }
};

PRUEBA_MAIN(PruebaTrabajosDelPrograma)
#include "prueba_trabajos_del_programa.moc"
