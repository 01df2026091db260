#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

// The about box: program version and the system-information button. One box at a time,
// shown without blocking; it stays until its close button is pressed.
class AcercaDe : public QDialog {
    Q_OBJECT
public:
    // Shows the box (creating it the first time) and returns it.
    static AcercaDe* mostrar();

    // "Versión Actual: " and the three parts of the program's version.
    static QString textoVersion();

    QLabel* titulo() const { return titulo_; }
    QPushButton* cmdSysInfo() const { return sysInfo_; }

    // Starts the desktop's system-information tool, or says that none is available.
    void StartSysInfo();

private:
    explicit AcercaDe(QWidget* padre);
    void colocar();

    QLabel* titulo_ = nullptr;
    QPushButton* sysInfo_ = nullptr;
};

}  // namespace shell
