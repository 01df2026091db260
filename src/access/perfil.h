#pragma once
// The profile, the keys and the session, and their commands on the main window.
#include "sesion/perfil.h"
#include "shell/sesion_menus.h"
