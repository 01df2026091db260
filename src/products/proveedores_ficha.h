#pragma once
#include "proveedores_producto.h"
#include "tabla_proveedores.h"

#include <QObject>
#include <QPixmap>
#include <functional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the user does with the supplier grid `Tabla_Proveedores` of the product card: tick
// rows, add a supplier with its price, change a price, remove the ticked suppliers, work out
// the purchase price from the suppliers' prices and open a supplier's own window.
//
// The grid is the card's `TablaProveedores` (row 0 its heading, one row per supplier below
// it); the card fills it when a product is shown, and the product's save writes back whatever
// it holds. This object works on those rows: it reads them, edits them through
// `FilasProveedores` and hands them back to the grid. The ticks follow the tick-grid
// conventions of shell/rejilla.h. Every edit emits `modificado`.
namespace productos {

class ProveedoresFicha : public QObject {
    Q_OBJECT
public:
    // `botones`: where the buttons and the hints go (under the grid); `precio` and `unidad`:
    // the card's price box `Preciomediocompra` (read, and written by the price calculation and
    // by an add on a blank price) and unit list `Unidad` (read for the prompts).
    ProveedoresFicha(TablaProveedores* tabla, QBoxLayout* botones, QLineEdit* precio, QComboBox* unidad,
                     QObject* padre = nullptr);

    TablaProveedores* Tabla_Proveedores() const { return tabla_; }
    QPushButton* Anadir_proveedor() const { return anadir_; }
    QPushButton* Quitar_proveedor() const { return quitar_; }
    QPushButton* Calcular_precio() const { return calcular_; }
    QPushButton* Ayuda_precio() const { return ayuda_; }

    // The supplier rows as the grid holds them (ticks included).
    FilasProveedores filas() const;
    int Proveedores_seleccionados() const { return filas().marcadas(); }

    // The buttons follow the grid: `Quitar_proveedor` while a row is ticked, `Calcular_precio`
    // while there is a supplier row. Called by itself whenever the grid's rows change.
    void actualizarBotones();

    // What the user does.
    void Seleccionar_Fila(int fila);            // toggles the tick of a supplier row
    void pulsarTabla(int fila, int columna);     // Click of the grid
    void dobleClicTabla(int fila, int columna);  // DblClick of the grid
    void Anadir_proveedor_Click();
    void Quitar_proveedor_Click();
    void Calcular_precio_Click();

signals:
    void modificado();

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void escribir(const FilasProveedores& filas);
    QString lineaUnidad() const;
    void cambiarPrecio(int fila);

    TablaProveedores* tabla_;
    QLineEdit* precio_;
    QComboBox* unidad_;
    QPushButton* anadir_;
    QPushButton* quitar_;
    QPushButton* calcular_;
    QPushButton* ayuda_;
    QLabel* ayudaPrecio_;
    QLabel* ayudaFicha_;
};

// The unit-price help of the card (its button `Ayuda_añadir_receta_base`).
void Ayuda_precio_unitario();

// The supplier window opened at one supplier, browse-only. The supplier window, when it is
// built, registers how it is positioned on a supplier; until then a window of the record
// pattern is opened in its browse-only detail mode, and any other window is just shown. A
// localizer returns false when the supplier was not shown (it told why).
using LocalizadorProveedor = std::function<bool(QWidget* ventana, qint64 idProveedor)>;
void registrarLocalizadorProveedor(LocalizadorProveedor l);
// Opens the supplier window at `idProveedor` when the user may use the suppliers (the main
// window's item `menu_proveedores` is enabled); otherwise tells the user and opens nothing.
// Returns the window showing the supplier, or nullptr (a supplier not shown was told once, and a
// window opened for it alone has closed).
QWidget* Ver_ficha_proveedor(qint64 idProveedor);

// Messages and prompts of the supplier grid.
inline const QString kTituloAnadir1 = "Paso 1/2 - Añadir proveedor a la ficha del Producto";
inline const QString kPreguntaAnadir1 = "A continuación, seleccione el proveedor que desea añadir a la ficha del Producto:";
inline const QString kTituloAnadir2 = "Paso 2/2 - Añadir proveedor a la ficha del Producto";
inline const QString kTituloDuplicado = "Añadir Proveedor a la ficha del Producto";
inline const QString kTituloModificarPrecio = "Modificar Precio de venta del Producto";
inline const QString kTituloQuitar = "Quitar Tabla_Proveedores de la ficha del Producto";
inline const QString kTituloCalcular = "Recalcular Precio de compra del Producto";
inline const QString kSinPermisoProveedores = "No tiene permiso para acceder al módulo de Proveedores.";

}  // namespace productos
