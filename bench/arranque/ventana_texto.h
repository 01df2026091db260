#pragma once
// A main window with text and icons and nothing of the program, shaped like the program's own
// main window: the same menu bar (13 entries: 8 menus and 5 commands, 6 submenus, 77 entries
// in all counting separators), a toolbar of the same 11 standard icons between separators, two
// of them with a drop-down menu (13 and 4 entries), 11 pop-up menus of 22 entries that are
// built but not shown, and a status bar of ten panels around a grey MDI area. What Qt alone
// needs to show a window of the kind the program shows.
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <vector>

inline void construirVentanaTexto(QMainWindow& ventana) {
    ventana.setWindowTitle("Menús e iconos");
    auto* area = new QMdiArea;
    area->setBackground(QColor(128, 128, 128));
    ventana.setCentralWidget(area);

    // The menu tree, depth first: level and kind of each entry (m menu, a command, - separator).
    static const char kArbol[] =
        "0m 1a 1a 0a 0m 1a 1- 1a 0a 0m 1a 1a 1a 1a 1- 1a 1- 1m 2a 2a 0m 1a 1a 0a 0a 0m 1a 1a 1- 1a 1a 1a 1a 1a 1- 1a "
        "0m 1m 2a 2- 2a 2a 2- 2a 2a 1m 2a 2a 1m 2a 2- 2a 2- 2m 3a 3- 3a 3a 1- 1a 1- 1a 1- 1a 1- 1a 1a 0m 1a 1m 2a 2a "
        "2a 1- 1a 0m 0a";
    std::vector<QMenu*> abiertos;
    int n = 0;
    for (const char* p = kArbol; *p; p += (p[2] ? 3 : 2)) {
        const int nivel = p[0] - '0';
        const char tipo = p[1];
        abiertos.resize(size_t(nivel));
        const QString titulo = QString("Elemento %1").arg(++n);
        if (tipo == '-') {
            abiertos.back()->addSeparator();
        } else if (tipo == 'm') {
            QMenu* m = nivel ? abiertos.back()->addMenu(titulo) : ventana.menuBar()->addMenu(titulo);
            abiertos.push_back(m);
        } else if (nivel) {
            abiertos.back()->addAction(titulo);
        } else {
            ventana.menuBar()->addAction(titulo);
        }
    }
    for (int i = 0; i < 11; ++i) {
        auto* m = new QMenu(QString("Emergente %1").arg(i + 1), &ventana);
        for (int j = 0; j < 2; ++j) m->addAction(QString("Opción %1.%2").arg(i + 1).arg(j + 1));
    }

    QToolBar* barra = ventana.addToolBar("Barra");
    barra->setMovable(false);
    barra->setIconSize(QSize(24, 24));
    static const QStyle::StandardPixmap kIconos[11] = {
        QStyle::SP_DriveHDIcon,         QStyle::SP_DialogSaveButton,     QStyle::SP_DialogOpenButton,
        QStyle::SP_DriveNetIcon,        QStyle::SP_ComputerIcon,         QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DialogApplyButton,   QStyle::SP_FileDialogListView,   QStyle::SP_MessageBoxInformation,
        QStyle::SP_DialogHelpButton,    QStyle::SP_DialogCloseButton};
    // Separators (-) and icons (i) in the toolbar's order; the sixth and seventh icons open a menu.
    int icono = 0;
    for (const char* p = "-i-ii-i-i-i-i-i-i-i-i"; *p; ++p) {
        if (*p == '-') {
            barra->addSeparator();
            continue;
        }
        const int i = icono++;
        auto* a = new QAction(ventana.style()->standardIcon(kIconos[i]), QString("Botón %1").arg(i + 1), &ventana);
        a->setToolTip(a->text());
        if (i == 5 || i == 6) {
            auto* m = new QMenu(&ventana);
            for (const char* e = i == 5 ? "a-a-a-a-a-a-a" : "a-aa"; *e; ++e) {
                if (*e == '-') m->addSeparator();
                else m->addAction(QString("Elemento %1").arg(m->actions().size() + 1));
            }
            a->setMenu(m);
            barra->addAction(a);
            if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a))) b->setPopupMode(QToolButton::MenuButtonPopup);
        } else {
            barra->addAction(a);
        }
    }
    for (int i = 0; i < 10; ++i) {
        auto* l = new QLabel(i == 4 ? "NÚM" : i == 5 ? "MAYÚS" : QString("Panel %1").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        ventana.statusBar()->addWidget(l, i == 2 ? 1 : 0);
    }
}
