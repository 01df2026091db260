#pragma once
#include "sesion/perfil.h"
#include "entorno.h"
#include "platform/bd.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "sesion_prueba.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"
#include "yield_tests/test_rendimiento.h"

#include <QSize>
#include <QString>
#include <QUrl>

// The whole program as the tests run it: its name, a 1366 × 768 screen, nothing opened outside
// it, the yield test's modal windows not shown, every window registered.
inline void prepararProgramaEntero() {
    shell::nombrarAplicacion();
    plataforma::establecerMedidorPantalla([] { return QSize(1366, 768); });
    plataforma::establecerAbridor([](const QUrl&) { return true; });
    rendimiento::Test_rendimiento::mostrarModal() = [](QWidget*) {};
    programa::registrarVentanas();
}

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
