#pragma once
#include "sesion/perfil.h"
#include "shell/globales.h"

#include <QString>

// The user the window tests play: every right, and no program-wide keys.
inline void todosLosDerechos() {
    for (auto* p : {&acceso::Permisos_A, &acceso::Permisos_M, &acceso::Permisos_B, &acceso::Permisos_I}) p->fill(true);
    acceso::Clave_modificar.clear();
    acceso::Clave_eliminar.clear();
}

// A session on the database `bd` as a Spanish kitchen has it: euros, "," for decimals and
// "." for thousands, and every right.
inline void prepararSesionPrueba(const QString& bd) {
    shell::Ruta_base_datos = bd;
    shell::Simbolo_moneda = "€";
    shell::Separador_decimal = ",";
    shell::Separador_miles = ".";
    todosLosDerechos();
}
