#pragma once
#include "platform/dialogo.h"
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
