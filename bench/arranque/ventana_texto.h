#pragma once
// A main window with text and icons and nothing of the program: a menu bar of fifteen
// menus, a toolbar of ten standard icons and a status bar of nine panels around a grey MDI
// area. What Qt alone needs to show a window of the kind the program shows.
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

inline void construirVentanaTexto(QMainWindow& ventana) {
    ventana.setWindowTitle("Menús e iconos");
    auto* area = new QMdiArea;
    area->setBackground(QColor(128, 128, 128));
    ventana.setCentralWidget(area);
    for (int i = 1; i <= 15; ++i) {
        QMenu* m = ventana.menuBar()->addMenu(QString("Menú %1").arg(i));
        for (int j = 1; j <= 6; ++j) m->addAction(QString("Elemento %1.%2").arg(i).arg(j));
    }
    QToolBar* barra = ventana.addToolBar("Barra");
    barra->setIconSize(QSize(24, 24));
    for (int i = 0; i < 10; ++i) {
        barra->addAction(ventana.style()->standardIcon(QStyle::StandardPixmap(QStyle::SP_DriveHDIcon + i)),
                         QString("Botón %1").arg(i));
        barra->addSeparator();
    }
    for (int i = 1; i <= 9; ++i) {
        auto* l = new QLabel(QString("Panel %1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        ventana.statusBar()->addWidget(l, i == 2 ? 1 : 0);
    }
}
