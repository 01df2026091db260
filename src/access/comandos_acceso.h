#pragma once
#include "shell/comandos_acceso.h"
