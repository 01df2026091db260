// A job that shows its progress holds the program from its first step to its end. Every job of
// the program's one table (trabajos()) is run as the user runs it, its progress shown in the real
// window (plataforma::mostrarVentanaProgreso, shown at once); each one that tells its progress is
// run again with a gesture of the user made while its window shows: Escape, the window's close
// button, a click on a command of another window, a key to its own window. Each gesture is
// followed by a click (and the same command by its key) on the main window's first toolbar
// command, and by the key of every button command the windows on screen declare (the query
// window's sort among them), delivered for real: the mouse through the window system, the keys
// straight to the buttons, past Qt's own modality. The job's result is that of the run left alone (its messages
// and its file: the workbook cell by cell, the archive's entries, every row of a database), no
// window opens or closes meanwhile; a job that can stop cleanly (its window has "Detener") stops
// at Escape and the close button, with a message of its own and the working database as it was.
// The jobs are shared out between the runs of the program (PRUEBA_PARTE of PRUEBA_PARTES); the
// runs and their checks are those of nada_cambia.h.
#include "nada_cambia.h"
#include "prueba_main.h"

class PruebaNadaCambiaTabla : public PruebaNadaCambia {
    Q_OBJECT

    int filas_ = 0;

private slots:
    void nada_cambia_mientras_dura_un_trabajo_data() {
        QTest::addColumn<QString>("trabajo");
        QStringList nombres;
        for (const Trabajo& t : trabajos()) nombres << t.nombre;
        filasDeEstaParte(nombres);
    }
    void nada_cambia_mientras_dura_un_trabajo() {
        QFETCH(QString, trabajo);
        ++filas_;
        comprobarTrabajoDeLaTabla(trabajo);
    }
    void cleanupTestCase() {
        const int parte = variantePrueba("PRUEBA_PARTE").toInt(), partes = variantePrueba("PRUEBA_PARTES").toInt();
        int deEstaParte = 0;
        for (int i = 0; i < trabajos().size(); ++i) deEstaParte += i % partes == parte - 1;
        resumir(filas_ == deEstaParte ? filas_ : 0);
    }
};

PRUEBA_MAIN(PruebaNadaCambiaTabla)
#include "prueba_nada_cambia.moc"
