// The window of ventana_texto.h as a program of its own, maximised on the screen.
#include "ventana_texto.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow ventana;
    construirVentanaTexto(ventana);
    if (auto* s = QGuiApplication::primaryScreen()) ventana.setGeometry(s->availableGeometry());
    ventana.showMaximized();
    return app.exec();
}
