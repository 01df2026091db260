#pragma once
#include <QApplication>

namespace shell {

// The program's application object; it draws every window in the program's type
// (plataforma::establecerFuentePrograma). Every command catches its own database and file errors;
// this is the last line behind them: an error that still gets out of the handling of an event
// is logged and shown (plataforma::atenderErrorEscapado), and the program goes on instead of
// ending. A write past the system's limit on the size of the program's files fails and is told
// (its signal, SIGXFSZ, is ignored from here on), never ends the program.
class Aplicacion : public QApplication {
    Q_OBJECT
public:
    Aplicacion(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

}  // namespace shell
