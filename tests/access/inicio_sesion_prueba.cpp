/*
 * Shared fixture of the login tests: before each test function it rebuilds the database, the
 * globals and a fixed set of users, and afterwards it unloads the main window. Scripted answers
 * stand in for the dialogs, so a login or a master password runs unattended.
 */
#include "inicio_sesion_prueba.h"

#include "access/clave_maestra.h"
#include "guion.h"
#include "platform/programa.h"
#include "sesion/claves.h"
#include "sesion/perfil.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "usuarios_prueba.h"

#include <QAction>
#include <QTest>

using shell::MDI;

// The script answers two password prompts and one message, hence the 3 requests checked. A failed
// check returns from this helper only; the calling test goes on.
void PruebaInicioSesion::ponerClaveMaestra(const QString& clave) {
    Guion g;
    g.responderTexto("Preguntar_Password", clave).responderTexto("Preguntar_Password", clave);
    g.responder("mensaje", plataforma::Boton::Aceptar);
    QVERIFY(acceso::Establecer_clave_maestra());
    QCOMPARE(g.pedidas().size(), 3);
    QCOMPARE(g.pedidas().first().titulo, QString("Clave maestra"));
}

// Needs the main window already created and `control` present in it: neither pointer is checked.
bool PruebaInicioSesion::activo(const QString& control) { return MDI::existente()->item(control)->isEnabled(); }

// The permission arrays and current user are globals, so they are cleared here or one test's login
// would leak into the next. `terminado_` stays -1 until the program asks to end.
void PruebaInicioSesion::init() {
    MDI::descargar();
    entorno_ = std::make_unique<EntornoPrueba>();
    bd_ = entorno_->crearBaseDatos();
    entorno_->apuntarBaseDatos(bd_);
    shell::Ruta_base_datos = bd_;
    terminado_ = -1;
    plataforma::establecerTerminador([this](int c) { terminado_ = c; });
    plataforma::establecerMedidorPantalla([] { return QSize(1280, 800); });
    acceso::Usuario_actual.clear();
    for (auto* p : {&acceso::Permisos_A, &acceso::Permisos_I, &acceso::Permisos_M, &acceso::Permisos_B}) p->fill(false);
    // The passwords' hashes are made once: a hash takes a good part of a second of processor
    // time by design, and every test function starts from these users.
    static const QString kSecreto = acceso::hashPasswordUsuario("Secreto");
    static const QString kPina = acceso::hashPasswordUsuario("piña");
    insertarUsuario(bd_, "ANA", kSecreto, {{"Vinos_Ac", 1}, {"Vinos_M", 1}, {"Herramientas_Ac", 1}});
    insertarUsuario(bd_, "LUIS", QVariant());
    insertarUsuario(bd_, "EVA", "");
    insertarUsuario(bd_, "PEPE", "Clave");  // from an older version, in clear
    insertarUsuario(bd_, "ÑOÑO", kPina);
}

// QtTest runs this after a failed test too.
void PruebaInicioSesion::cleanup() { MDI::descargar(); }

#include "moc_inicio_sesion_prueba.cpp"
