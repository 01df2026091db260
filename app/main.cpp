#include "access/clave_maestra.h"
#include "platform/programa.h"
#include "shell/aplicacion.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <thread>

int main(int argc, char** argv) {
    shell::Aplicacion app(argc, argv);
    shell::nombrarAplicacion();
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
    // `Restaurante --clave-maestra`: sets the master log-in's password and ends.
    if (QApplication::arguments().contains("--clave-maestra")) return acceso::Establecer_clave_maestra() ? 0 : 1;
    programa::registrarVentanas();
    shell::Main();
    if (!shell::MDI::existente()) return 0;  // log-in cancelled at the first start
    programa::registrarComandos(shell::MDI::existente());
    return app.exec();
}
