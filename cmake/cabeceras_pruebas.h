// The tests' precompiled headers (cmake/velocidad.cmake): the common ones and QtTest's, which
// every test program includes.
#include "cabeceras_comunes.h"

#include <QSignalSpy>
#include <QTest>
