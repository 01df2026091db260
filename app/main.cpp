#include "access/usuarios.h"
#include "products/productos.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "shell/ventanas_comunes.h"
#include "platform/programa.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Restaurante");
    QApplication::setApplicationDisplayName("Trebalu");
    QApplication::setOrganizationName("Lunor");
    QApplication::setApplicationVersion(QStringLiteral("2.0.0"));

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
    shell::Main();
    if (!shell::MDI::existente()) return 0;  // log-in cancelled at the first start
    return app.exec();
}
