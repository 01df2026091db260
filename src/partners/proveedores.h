#pragma once
#include "registro/formulario_registro.h"
#include "guardado_proveedor.h"
#include "tabla_precios.h"

#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The supplier window: one supplier at a time (family, general data, two contacts) with the
// products it sells and, for the family "VINOS Y LICORES", the wines, each with its price. The
// price lists are the working copy of the supplier's PRODPRO and PROVVINO rows until the
// supplier is saved; the save writes the supplier, both lists and, when the user agrees, the
// purchase price of the products whose price changed, in one transaction.
namespace socios {

class Proveedores : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Proveedores(QWidget* padre = nullptr);

    static const QString kSqlCarga;   // load order
    static const QString kSqlNombre;  // after a search by name and a lookup by key
    static const QString kSqlFamilia; // after a search by family
    static inline const QString kFamiliaVinos = "VINOS Y LICORES";

    // The card.
    QWidget* campo(const QString& control) const { return campos_.value(control); }
    QString texto(const QString& control) const;
    void escribir(const QString& control, const QString& texto);
    QLineEdit* PROVEEDOR() const { return nombre_; }
    QComboBox* Familia() const { return familia_; }
    TablaPrecios* Tabla_Productos() const { return productos_; }
    TablaPrecios* Tabla_vinos() const { return vinos_; }
    QToolButton* Anadir_producto() const { return anadirProducto_; }
    QToolButton* Quitar_producto() const { return quitarProducto_; }
    QToolButton* Command1() const { return repreciar_; }
    QToolButton* Anadir_vino() const { return anadirVino_; }
    QToolButton* Quitar_vino() const { return quitarVino_; }
    QLabel* Num_productos() const { return numProductos_; }
    bool seccionVinosVisible() const;
    FichaProveedor ficha() const;

    // Public steps other windows and the lookup-table editor call.
    void cargar_listas() override;
    // The family list read again, keeping the family shown when it is still one.
    void Recargar_familias();
    // Shows the supplier with that key (name order from then on); after asking about unsaved
    // changes. False when there is no such supplier or the user cancelled.
    bool Localizar_Proveedor_Id(qint64 id);
    void Mostrar_Productos_Vinos();
    void Visualizar_familias();
    void Buscar_por_nombre();
    void Buscar_por_familia();

    // What the user does with the price lists.
    void Seleccionar_Fila(int fila);
    void Seleccionar_Fila_vinos(int fila);
    void Anadir_producto_Click();
    void Anadir_vino_Click();
    void Quitar_producto_Click();
    void Quitar_vino_Click();
    void Command1_Click();  // quick re-pricing of every product
    void dobleClicProductos(int fila, int columna);
    void dobleClicVinos(int fila, int columna);

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    bool guardiasBorrado(plataforma::ConexionBD& bd) override;
    void menuPropio(const QString& clave) override;

private:
    void construir();
    void cargarListas(plataforma::ConexionBD& bd);
    void recargarPrecios();
    void actualizarBotones();
    // Asks a product's new price for data row `fila`; false when cancelled.
    bool preguntarPrecioProducto(int fila);

    QHash<QString, QWidget*> campos_;
    QLineEdit* nombre_ = nullptr;
    QComboBox* familia_ = nullptr;
    TablaPrecios* productos_ = nullptr;
    TablaPrecios* vinos_ = nullptr;
    QToolButton* anadirProducto_ = nullptr;
    QToolButton* quitarProducto_ = nullptr;
    QToolButton* repreciar_ = nullptr;
    QToolButton* anadirVino_ = nullptr;
    QToolButton* quitarVino_ = nullptr;
    QLabel* numProductos_ = nullptr;
    QList<QWidget*> seccionVinos_;
    bool recalcular_ = false;  // the answer to the recompute question of the running save
};

// Makes the main window's "Proveedores" open this window, and the product window's supplier
// links open it at one supplier.
void registrarVentanaProveedores();

}  // namespace socios
