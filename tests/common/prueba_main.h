#pragma once
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/tipografia.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

// A write on a connection of the program that did not pass the session's guard fails the test
// that made it (the program itself refuses it; a test must never make one).
inline void vigilarEscriturasSinPuerta() {
    plataforma::establecerAvisoEscrituraSinPuerta([](const QString& sql) {
        QTest::qFail(qPrintable("A write did not pass the session's guard: " + sql), __FILE__, __LINE__);
    });
}

// A rule of the program broken by its own code (plataforma::avisarReglaRota) fails the test that
// led to it; and so does a write that did not pass the session's guard.
inline void vigilarReglasDelPrograma() {
    vigilarEscriturasSinPuerta();
    plataforma::establecerAvisoReglaRota([](const QString& regla) {
        QTest::qFail(qPrintable("A rule of the program was broken: " + regla), __FILE__, __LINE__);
    });
}

// A test program that CTest runs several times, each run taking a share of its rows or one of its
// cases (variante_prueba, tests/common/CMakeLists.txt): the value of `variable` in its
// environment. Without it the program stops and names it (`ctest -V -R <test>` shows each run's).
inline QString variantePrueba(const char* variable) {
    const QString valor = qEnvironmentVariable(variable);
    if (valor.isEmpty()) qFatal("%s is not set: run the test through ctest, or set it as ctest -V shows", variable);
    return valor;
}

// The entries of `todas` this run of the program takes (PRUEBA_PARTE of PRUEBA_PARTES, every
// PRUEBA_PARTES-th from its own), as rows of one QString column: the windows of a walk shared out
// between the runs of its program.
// Whether the `i`-th entry of such a share-out is this run's.
inline bool esDeEstaParte(int i) {
    const int parte = qMax(1, variantePrueba("PRUEBA_PARTE").toInt());
    const int partes = qMax(1, variantePrueba("PRUEBA_PARTES").toInt());
    return i % partes == parte - 1;
}
inline void filasDeEstaParte(const QStringList& todas) {
    for (int i = 0; i < todas.size(); ++i)
        if (esDeEstaParte(i)) QTest::newRow(qPrintable(todas[i])) << todas[i];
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
        vigilarReglasDelPrograma();                                                \
        Clase prueba;                                                              \
        return QTest::qExec(&prueba, argc, argv);                                  \
    }
