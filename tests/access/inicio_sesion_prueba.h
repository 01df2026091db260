#pragma once
#include "entorno.h"

#include <QObject>
#include <QString>
#include <memory>

// The log-in's test functions start from a fresh program folder and database with five users:
// ANA ("Secreto", some rights), LUIS (a Null password), EVA (an empty one), PEPE ("Clave" in
// clear, from an older version) and ÑOÑO ("piña"); nobody logged in, no rights, no main window.
class PruebaInicioSesion : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    int terminado_ = -1;  // the code the program ended with; -1 while it has not ended

    // Sets the master password through the installer's option.
    static void ponerClaveMaestra(const QString& clave);
    // Whether the main window's entry `control` can be chosen.
    static bool activo(const QString& control);

private slots:
    void init();
    void cleanup();
};
