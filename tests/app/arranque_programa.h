#pragma once
#include "entorno.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "shell/comandos.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

// The whole program started as its main() starts it, every prompt put to `interlocutor`: the
// dialogs, the windows, the main window and the commands that need it. The main window, or null
// when none came up.
inline shell::MDI* arrancarPrograma(plataforma::Interlocutor* interlocutor) {
    shell::instalarDialogos();
    programa::registrarVentanas();
    plataforma::instalarInterlocutor(interlocutor);
    shell::Main();
    shell::MDI* mdi = shell::MDI::existente();
    if (mdi) programa::registrarComandos(mdi);
    return mdi;
}

// The same on a fresh copy of the shared test data in `entorno`'s program folder, logged in as
// the administrator (every right), on a 1366 × 768 screen, with nothing ending the process and
// no other program started.
inline shell::MDI* arrancarProgramaConDatos(EntornoPrueba& entorno, plataforma::Interlocutor* interlocutor) {
    shell::nombrarAplicacion();
    plataforma::establecerCarpetaPrograma(entorno.carpeta());
    const QString bd = entorno.crearBaseDatosConDatos();
    EntornoPrueba::ejecutarSql(bd, "DELETE FROM USUARIOS");  // the administrator: every right
    entorno.apuntarBaseDatos(bd);
    plataforma::establecerMedidorPantalla([] { return QSize(1366, 768); });
    plataforma::establecerTerminador([](int) {});
    shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
    return arrancarPrograma(interlocutor);
}
