#pragma once
// What a user does to the program while a job holds it, and what a test sees of it: the gestures
// made while the job's window shows (Escape, its close button, a click on another window's
// command, a key to its window; each followed by the main window's first toolbar command, clicked
// and by its key, and by the key of every button command the windows on screen declare), the
// windows on screen, and what a job left in its file.
#include "platform/dialogo.h"
#include "nada_cambia.h"
#include "trabajos_programa.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

class QToolButton;
class QWidget;

namespace gestos_trabajo {

// The gestures, the windows on screen, the main window's command and what a job left, as the
// tests of a job's hold tell them (nada_cambia.h).
using nada_cambia::Gesto;
using nada_cambia::ordenDeLaVentanaPrincipal;
using nada_cambia::perturbaciones;
using nada_cambia::resultadoDe;
using nada_cambia::ventanasAbiertas;

// A user who goes ahead with whatever a command asks while a job runs (UsuarioQueSigue), noting
// what was asked.
struct UsuarioQueAnota : UsuarioQueSigue {
    QStringList preguntas;
    plataforma::Respuesta atender(const plataforma::Peticion& p) override;
};

// Makes `g` on the progress window `v`, then the commands of the other windows (`ventanas`, those
// on screen when the job began): what those commands asked (nothing, while the job holds the
// program).
QStringList perturbar(Gesto g, QWidget* v, const QList<QPointer<QWidget>>& ventanas);

}  // namespace gestos_trabajo
