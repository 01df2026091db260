#pragma once
#include "clientes_datos.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"

#include <QHash>

class QLabel;
class QTableWidget;
class QToolButton;

// The client window: one client at a time (names, contact data, tastes, dislikes, allergies),
// and beside it what the client has tasted: its tasting menus, walked newest first with their
// dishes, and every wine served with them.
namespace socios {

class Clientes : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Clientes(QWidget* padre = nullptr);

    static const QString kSqlCarga;
    static const QString kSqlNombre;
    static const QString kSqlRazon;

    QWidget* campo(const QString& control) const { return campos_.value(control); }
    QString texto(const QString& control) const;
    void escribir(const QString& control, const QString& texto);

    // Public steps other windows call.
    void cargar_listas() override;
    // Shows the first client, in name order, whose full name equals `nombre` exactly; after
    // asking about unsaved changes. False when none (nothing shown) or the user cancelled.
    bool Localizar_Cliente(const QString& nombre);
    void Buscar_nombre();
    void Buscar_razoncomercial();

    // The panel of tasted menus and wines.
    enum class PasoMenu { Primero, Anterior, Siguiente, Ultimo };
    void caminarMenus(PasoMenu paso);  // the buttons Menu_ini, Menu_pre, Menu_sig, Menu_fin
    void Ver_menu_Click();
    void dobleClicVino(int fila);
    QLabel* Label_menus() const { return labelMenus_; }
    QLabel* Nombre_menu() const { return nombreMenu_; }
    QLabel* Fecha_menu() const { return fechaMenu_; }
    QTableWidget* Fichas() const { return fichas_; }
    QTableWidget* Vinos_cliente() const { return vinos_; }
    QToolButton* boton_menu(const QString& nombre) const;

protected:
    Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) override;
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    bool guardiasBorrado(plataforma::ConexionBD& bd) override;
    void menuPropio(const QString& clave) override;

private:
    void construir();
    void construirPanel();
    void vaciarPanel();
    void mostrarPlatos(plataforma::ConexionBD& bd);
    void caminarMenus(plataforma::ConexionBD& bd, PasoMenu paso);

    QHash<QString, QWidget*> campos_;
    QList<QWidget*> orden_;
    QLabel* labelMenus_ = nullptr;
    QLabel* nombreMenu_ = nullptr;
    QLabel* fechaMenu_ = nullptr;
    QTableWidget* fichas_ = nullptr;
    QTableWidget* vinos_ = nullptr;
    QList<QToolButton*> botonesMenu_;
    qint64 idMenu_ = 0;
    // The two orders of the record queries, as keys kept in memory.
    registro::IndiceRegistros porNombre_;
    registro::IndiceRegistros porRazon_;
};

// Opens the client window at the client keyed `id`, browse-only ("Ver datos del Cliente" of the
// tasting-menu and banquet-menu windows). Returns the window, or nullptr.
QWidget* Localizar_Cliente(qint64 id);

// Makes the main window's "Clientes" open this window.
void registrarVentanaClientes();

}  // namespace socios
