#pragma once
// The whole program on the shared test data with the dialog library loaded, so that a test can
// show the library's prompts for real (a test program defining RUTA_QUORVEL).
#include "../dialogs/conductor.h"
#include "arranque_programa.h"
#include "guion.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <memory>

struct ProgramaConDialogos {
    std::unique_ptr<EntornoPrueba> entorno;
    std::unique_ptr<quorvel::_Class1> dialogos;

    // False when the library or the program did not come up.
    bool arrancar(plataforma::Interlocutor* interlocutor) {
        if (!bibliotecaQuorvel().load()) return false;
        dialogos = crearClass1();
        entorno = std::make_unique<EntornoPrueba>();
        return dialogos && arrancarProgramaConDatos(*entorno, interlocutor);
    }
    void terminar() {
        plataforma::instalarInterlocutor(plataforma::interlocutorReal());
        shell::MDI::descargar();
    }

    // The window `nombre` opened and loaded (its first load run at once).
    static QWidget* abrir(const QString& nombre) { return abrirVentanaCargada(nombre); }
    // Pastes `texto` over what box `l` holds, emptied first: what it holds then, and how many
    // messages the script `g` was told.
    static QString pegar(QLineEdit* l, const QString& texto, const Guion& g, int* avisos) {
        l->clear();
        l->selectAll();
        QGuiApplication::clipboard()->setText(texto);
        const qsizetype antes = g.mensajes().size();
        l->paste();
        QCoreApplication::processEvents();  // a paste refused is told once it is over
        *avisos = int(g.mensajes().size() - antes);
        return l->text();
    }
    // A message box answered as a user going ahead would: accepted, or "No" where it asks.
    static plataforma::Respuesta contestarMensaje(const plataforma::Peticion& p) {
        using plataforma::Boton;
        using plataforma::Botones;
        return plataforma::Respuesta::boton_(p.botones == Botones::Aceptar ? Boton::Aceptar
                                             : p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar
                                                 ? Boton::No
                                                 : Boton::Cancelar);
    }
};
