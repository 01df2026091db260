#pragma once
#include "arranque_administrador.h"
#include "entorno.h"
#include "platform/bd.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QPointer>
#include <QTest>
#include <memory>

// What the walks through every record window of the program share: the whole program started
// as the administrator on a throw-away copy of the test data, and one record window open at a
// time, reused by the rows of that window and closed when a row fails. Each test program calls
// its three steps from its initTestCase, cleanup and cleanupTestCase.
namespace robustez {

class RecorridoRegistro {
public:
    static shell::MDI* mdi() { return shell::MDI::existente(); }
    const QString& bd() const { return bd_; }

    void iniciar() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos("base.mdb");
        entorno_->apuntarBaseDatos(bd_);
        prepararProgramaEntero();
        QVERIFY(arrancarComoAdministrador<Libre>(bd_));
    }
    void trasFila() {
        if (QTest::currentTestFailed() || !abierta) cerrarVentanas();
    }
    void terminar() {
        shell::MDI::descargar();
        plataforma::cerrarConexionesLibres();
        entorno_.reset();
    }
    void cerrarVentanas() {
        Libre libre;
        cerrarVentanasAbiertas(mdi());
    }

    // The window of the rows under way.
    QPointer<registro::Formulario_registro> abierta;

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
};

}  // namespace robustez
