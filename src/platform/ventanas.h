#pragma once
#include <QString>
#include <QWidget>

// Registry of the program's loaded windows. Every window of the program registers itself
// under its name (its objectName) when created and leaves when destroyed.
namespace plataforma {

void registrarVentana(QWidget* ventana);  // uses ventana->objectName()
// True when a window of that name is loaded (shown or not), compared without regard to case.
bool Formulario_cargado(const QString& nombre);
QWidget* ventanaCargada(const QString& nombre);

}  // namespace plataforma
