#pragma once
#include "shell/inicio_sesion.h"
