// The floor of any Qt desktop program: an application that shows an empty main window,
// maximised on the screen as the program's main window is.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow ventana;
    ventana.setWindowTitle("Vacía");
    if (auto* s = QGuiApplication::primaryScreen()) ventana.setGeometry(s->availableGeometry());
    ventana.showMaximized();
    return app.exec();
}
