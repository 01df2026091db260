#include "access/usuarios.h"
#include "db_admin/comandos_bd.h"
#include "products/productos.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "shell/ventanas_comunes.h"
#include "yield_tests/test_rendimiento.h"
#include "platform/programa.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <thread>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Restaurante");
    QApplication::setApplicationDisplayName("Trebalu");
    QApplication::setOrganizationName("Lunor");
    QApplication::setApplicationVersion(QStringLiteral("2.0.0"));
    // The system's font list (reading fontconfig's configuration and caches takes a few
    // milliseconds) is gathered while the database is read and the main window is built; the
    // first text laid out waits for it. Joined before the application ends.
    std::jthread tipografias([] { QFontDatabase::families(); });

    // A Spanish program: without a locale of its own the machine's plain "C" locale is
    // replaced by Spanish (Spain), for separators and long dates.
    if (QLocale::system().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QTranslator traductor;
    if (traductor.load(QLocale(QLocale::Spanish, QLocale::Spain), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traductor);

    plataforma::establecerCarpetaPrograma(QApplication::applicationDirPath());
    QApplication::setQuitOnLastWindowClosed(false);
    shell::instalarDialogos();
    shell::iniciarVentanasComunes();
    acceso::registrarVentanaUsuarios();
    productos::registrarVentanaProductos();
    rendimiento::registrarVentanaTest();
    shell::Main();
    if (!shell::MDI::existente()) return 0;  // log-in cancelled at the first start
    bdadmin::registrarComandos(shell::MDI::existente());
    return app.exec();
}
