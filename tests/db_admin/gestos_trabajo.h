#pragma once
// What a user does to the program while a job holds it, and what a test sees of it: the gestures
// made while the job's window shows (Escape, its close button, a click on another window's
// command, a key to its window; each followed by the main window's first toolbar command, clicked
// and by its key, and by the key of every button command the windows on screen declare), the
// windows on screen, and what a job left in its file.
#include "platform/dialogo.h"
#include "trabajos_programa.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

class QToolButton;
class QWidget;

namespace gestos_trabajo {

enum class Gesto { Ninguno, Escape, Cierre, Clic, Tecla };

// Every gesture but Ninguno, with its name.
const QList<QPair<Gesto, QString>>& perturbaciones();

// The windows on screen but the job's progress window: the top-level ones and the main window's
// child windows, each by its class, name and title.
QStringList ventanasAbiertas();

// The main window's first command on its toolbar (a key that opens no drop-down list).
QToolButton* ordenDeLaVentanaPrincipal();

// What a job left in its file, to be compared: a workbook's cells, an archive's entries, a
// database's rows table by table, or the file's bytes.
QString resultadoDe(const QString& ruta);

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
