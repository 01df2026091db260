#pragma once
#include "platform/tipografia.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

// main() of a test program: a widget application in the program's type under the Spanish locale.
#define PRUEBA_MAIN(Clase)                                                         \
    int main(int argc, char** argv) {                                              \
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()            \
                                       ? QByteArray("offscreen")                   \
                                       : qgetenv("QT_QPA_PLATFORM"));              \
        QApplication app(argc, argv);                                              \
        plataforma::establecerFuentePrograma();                                    \
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));            \
        QApplication::setQuitOnLastWindowClosed(false);                            \
        Clase prueba;                                                              \
        return QTest::qExec(&prueba, argc, argv);                                  \
    }
