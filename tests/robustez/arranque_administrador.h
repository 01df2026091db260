#pragma once
#include "access/perfil.h"
#include "entorno.h"
#include "platform/bd.h"
#include "sesion_prueba.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QString>

// Starts the whole program on the database `bd` (which has users) as the administrator with
// every right, as after the master log-in: the users are put aside while the program starts, so
// that no log-in is asked, and put back; the session is then opened on the file with its users.
// `Contestador` is the test's own answerer of the prompts the start may show. False when the
// main window did not come up.
template <class Contestador>
bool arrancarComoAdministrador(const QString& bd) {
    EntornoPrueba::ejecutarSql(bd, "CREATE TABLE usuarios_aparte AS SELECT * FROM USUARIOS; DELETE FROM USUARIOS;");
    {
        Contestador c;
        shell::Main();
    }
    if (!shell::MDI::existente()) return false;
    plataforma::cerrarConexionesLibres();
    EntornoPrueba::ejecutarSql(bd, "INSERT INTO USUARIOS SELECT * FROM usuarios_aparte; DROP TABLE usuarios_aparte;");
    acceso::abrirSesion(bd, true);
    shell::MDI::existente()->show();
    todosLosDerechos();
    return true;
}
