#pragma once
#include "entorno.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "shell/comandos.h"
#include "queries/formulario_consulta.h"
#include "registro/formulario_registro.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

// The whole program started as its main() starts it, every prompt put to `interlocutor`: the
// dialogs, the windows, the main window and the commands that need it. The main window, or null
// when none came up.
inline shell::MDI* arrancarPrograma(plataforma::Interlocutor* interlocutor) {
    shell::instalarDialogos();
    programa::registrarVentanas();
    plataforma::instalarInterlocutor(interlocutor);
    shell::Main();
    shell::MDI* mdi = shell::MDI::existente();
    if (mdi) programa::registrarComandos(mdi);
    return mdi;
}

// The same on a fresh copy of the shared test data in `entorno`'s program folder, logged in as
// the administrator (every right), on a 1366 × 768 screen, with nothing ending the process and
// no other program started.
inline shell::MDI* arrancarProgramaConDatos(EntornoPrueba& entorno, plataforma::Interlocutor* interlocutor) {
    shell::nombrarAplicacion();
    plataforma::establecerCarpetaPrograma(entorno.carpeta());
    const QString bd = entorno.crearBaseDatosConDatos();
    EntornoPrueba::ejecutarSql(bd, "DELETE FROM USUARIOS");  // the administrator: every right
    entorno.apuntarBaseDatos(bd);
    plataforma::establecerMedidorPantalla([] { return QSize(1366, 768); });
    plataforma::establecerTerminador([](int) {});
    shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
    return arrancarPrograma(interlocutor);
}

// The window `nombre` opened from the main window and loaded (its first load run at once).
inline QWidget* abrirVentanaCargada(const QString& nombre) {
    QWidget* w = shell::MDI::existente()->abrirVentana(nombre);
    if (auto* r = qobject_cast<registro::Formulario_registro*>(w); r && r->Timer1()->isActive()) r->Timer1_Timer();
    if (auto* c = qobject_cast<consultas::Formulario_consulta*>(w); c && c->Timer1()->isActive()) c->Timer1_Timer();
    QCoreApplication::processEvents();
    return w;
}

// Every window of the main window closed; the record window `w` (when given) drops its unsaved
// changes first, so that closing asks nothing.
inline void cerrarVentanas(QWidget* w) {
    if (auto* r = qobject_cast<registro::Formulario_registro*>(w)) r->establecerModificado(false);
    for (QMdiSubWindow* s : shell::MDI::existente()->area()->subWindowList()) s->close();
    QCoreApplication::processEvents();
}

// One data row per window of the main window's registry, in the column "ventana".
inline void filasPorVentana() {
    QTest::addColumn<QString>("ventana");
    const QStringList ventanas = shell::MDI::ventanasRegistradas();
    QVERIFY(ventanas.size() > 20);
    for (const QString& v : ventanas) QTest::newRow(qPrintable(v)) << v;
}

// The line a field types into: the field itself, or an editable list's line.
inline QLineEdit* lineaDeCampo(QWidget* campo) {
    if (auto* c = qobject_cast<QComboBox*>(campo)) return c->isEditable() ? c->lineEdit() : nullptr;
    return qobject_cast<QLineEdit*>(campo);
}

// A field's name in a failure: its own, or its nearest named parent's.
inline QString nombreCampo(const QWidget* w) {
    QString n = w->objectName();
    for (const QWidget* p = w->parentWidget(); p && n.isEmpty(); p = p->parentWidget()) n = p->objectName() + "/?";
    return n;
}
