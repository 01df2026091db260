#pragma once
#include "registro/formulario_registro.h"

#include <QList>
#include <QPair>

class QLineEdit;

namespace acceso {

class RejillaPermisos;

// The user window: the users of table USUARIOS, one at a time in name order, with each user's
// name, password and rights. Passwords are stored as hashes and never shown: empty password
// boxes keep the stored password of a user (or store none for a new one).
class Usuarios : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Usuarios(QWidget* padre = nullptr);

    QLineEdit* nombre() const { return nombre_; }
    QLineEdit* Contrasena() const { return contrasena_; }
    QLineEdit* Contrasena_conf() const { return confirmacion_; }
    RejillaPermisos* Permisos() const { return permisos_; }

    // The search by the first letters of the name.
    void Buscar_registro();
    // The columns of USUARIOS and their values from the screen: the name as typed (Null when
    // empty), the password's hash when one was typed, and the 73 rights.
    QList<QPair<QString, QVariant>> Meter_informacion() const;

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    QString mensajeGuardado() const override;
    void botonPropio(const QString& clave) override;
    void menuPropio(const QString& clave) override;

private:
    void mostrarAvisoContrasena(bool guardada);

    QLineEdit* nombre_ = nullptr;
    QLineEdit* contrasena_ = nullptr;
    QLineEdit* confirmacion_ = nullptr;
    RejillaPermisos* permisos_ = nullptr;
};

// Makes the main window's "Usuarios" open this window.
void registrarVentanaUsuarios();

}  // namespace acceso
