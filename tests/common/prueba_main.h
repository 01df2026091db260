#pragma once
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/tipografia.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

// A write on a connection of the program that did not pass the session's guard fails the test
// that made it (the program itself refuses it; a test must never make one); so does any other
// fault of the program it finds as it runs (plataforma::avisarFalloPrograma).
inline void vigilarEscriturasSinPuerta() {
    plataforma::establecerAvisoEscrituraSinPuerta([](const QString& sql) {
        QTest::qFail(qPrintable("A write did not pass the session's guard: " + sql), __FILE__, __LINE__);
    });
    plataforma::establecerAvisoFalloPrograma([](const QString& texto) {
        QTest::qFail(qPrintable("A fault of the program: " + texto), __FILE__, __LINE__);
    });
}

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
        vigilarEscriturasSinPuerta();                                              \
        Clase prueba;                                                              \
        return QTest::qExec(&prueba, argc, argv);                                  \
    }
