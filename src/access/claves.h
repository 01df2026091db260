#pragma once
#include "sesion/claves.h"
