#pragma once
#include "../shell/apoyo_informes.h"
#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "platform/bd.h"
#include "shell/globales.h"
#include "shell/mostrar_dsr.h"

#include <QPointer>
#include <QWidget>
#include <memory>

// What the window tests of the lookup tables, the glossary and the teas share: a program folder
// with the report definitions, the shared test data, the centre's names, every right and no
// keys, and the print windows they open, closed at the end.
class EntornoVentanas {
public:
    void preparar() {
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos();
        prepararSesionPrueba(bd_);
        shell::Nombre_del_centro = "Escuela de Cocina";
        shell::Nombre_restaurante = "Restaurante Arbola";
    }
    void limpiar() {
        for (const auto& w : ventanas_) delete w.data();
        ventanas_.clear();
        delete shell::Mostrar_DSR::cargada();
        acceso::Clave_modificar.clear();
        acceso::Clave_eliminar.clear();
    }

    EntornoPrueba& entorno() { return *entorno_; }
    const QString& bd() const { return bd_; }
    void usarBaseDatos(const QString& ruta) { bd_ = shell::Ruta_base_datos = ruta; }
    // Keeps a print window until the end of the test.
    QWidget* guardar(QWidget* w) {
        ventanas_ << w;
        return w;
    }
    void ejecutar(const QString& sql) const { EntornoPrueba::ejecutarSql(bd_, sql); }
    QVariant valor(const QString& sql, const QVariantList& v = {}) const {
        plataforma::ConexionBD bd(bd_);
        return bd.valor(sql, v);
    }

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    QList<QPointer<QWidget>> ventanas_;
};

