#pragma once
#include "catalogo.h"
#include "registro/formulario_registro.h"
#include "guardado_producto.h"
#include "registro/indice_registros.h"

#include <QHash>
#include <QLabel>
#include <array>
#include <functional>

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace productos {

class FotoFicha;
class ProveedoresFicha;
class TablaProveedores;

// One fortnight of the season frame: a label that a click selects (green) or leaves.
class EtiquetaQuincena : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaQuincena(int indice, QWidget* padre = nullptr);
    bool seleccionada() const { return seleccionada_; }
    void seleccionar(bool si);

signals:
    void pulsada();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool seleccionada_ = false;
    bool pintada_ = false;  // its colour set at least once
};

// The product window: the catalogue of products (ingredients), one at a time, with the
// product's family, unit, purchase price, supplier prices, seasons, notes and the data of the
// category tab that its family selects. Browses in number order (by family blocks), or in
// name order after a lookup by key.
class Productos : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Productos(QWidget* padre = nullptr);

    // The record queries: at load and after a search (number order), and after a lookup by
    // key (name order, unnamed products included).
    static const QString kSqlNumero;
    static const QString kSqlNombre;

    // Fills the family and unit lists and the cheese suggestions; other windows call it
    // before a lookup.
    void cargar_listas() override;
    // Shows the product with that key, browsing by name from then on; nothing happens when no
    // product (teas excluded) has it.
    bool Localizar_Producto_Id(qint64 id);
    // The search by name behind "Buscar_nombreproducto".
    void Buscar_registro();
    // The family and unit lists read again, keeping the entry shown when it still exists
    // (after the lookup-table editor changed them).
    void Recargar_familias();
    void Recargar_unidades();
    // Opens the product window at one product for another window: to correct it
    // (`conEdicion`) or only to look at it. Null when the main window is not loaded.
    static Productos* Ver_detalle_producto(qint64 id, bool conEdicion);

    // The card.
    QWidget* campo(const QString& control) const { return campos_.value(control); }
    QString texto(const QString& control) const;
    void escribir(const QString& control, const QString& texto);
    QLineEdit* nombre() const { return nombre_; }
    QLineEdit* Preciomediocompra() const { return precio_; }
    QComboBox* Unidad() const { return unidad_; }
    QComboBox* Familia() const { return familia_; }
    QTabWidget* Solapas() const { return solapas_; }
    TablaProveedores* Tabla_Proveedores() const { return tablaProveedores_; }
    EtiquetaQuincena* Temporada(int i) const { return temporadas_.at(size_t(i - 1)); }  // 1..24
    QLabel* Ruta() const { return ruta_; }
    QLabel* Image_no() const { return imageNo_; }
    // What the user does with the supplier grid and with the photo (their buttons included).
    ProveedoresFicha* accionesProveedores() const { return accionesProveedores_; }
    FotoFicha* fotoFicha() const { return fotoFicha_; }
    const QString& Familia_mostrada() const { return familiaMostrada_; }
    Categoria categoriaVisible() const { return categoria_; }
    // The card as data, as the save writes it.
    FichaProducto ficha() const;

    // Clears the season (all 24 fortnights unselected).
    void Limpiar_temporadas();
    // Shows the photo named by `Ruta`, or the text that says why not.
    void Verificar_ruta();

    // What the window hands to other code: the printouts and the yield-test link (by default
    // the product printouts and the yield-test window; tests may replace them).
    struct Enlaces {
        std::function<void(Productos&, const QString& clave)> imprimir;
        std::function<void(Productos&)> visualizarTest;
    };
    static Enlaces& enlaces();

protected:
    Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) override;
    void limpiar_pantalla() override;
    void limpiarAntesDeMostrar() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    QString mensajeGuardadoDeNuevo(plataforma::ConexionBD& bd, const QVariant& id) override;
    void mostrarGuardado() override;
    bool guardiasBorrado(plataforma::ConexionBD& bd) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void botonPropio(const QString& clave) override;
    void menuPropio(const QString& clave) override;
    void guardadoEnDetalle() override;

private:
    void construir();
    QWidget* construirCabecera();
    QWidget* construirInformacion();
    QWidget* construirTemporada();
    QWidget* construirObservaciones();
    QWidget* construirGeneral();
    QWidget* construirQuesos();
    QWidget* construirSetas();
    QWidget* construirPescados();
    QWidget* construirNutricion(const QString& prefijo, bool hidratos);

    // Fields: made, named and given their input rules.
    QLineEdit* linea(const QString& control, int maximo, int opciones);
    QPlainTextEdit* multilinea(const QString& control, int maximo = 0);
    QComboBox* comboEditable(const QString& control, int maximo);

    void aplicarCategoria(Categoria c);
    void limpiarCampos();
    void limpiarCampo(const QString& control, QWidget* w);
    void Familia_Click();
    // Fills the list of the records that PRODUCTOS.`columna` names (UNIDADES, NUMPRODUCTO).
    void llenarLista(QComboBox* lista, const QString& columna);
    registro::IndiceRegistros& indiceActual();

    QHash<QString, QWidget*> campos_;
    QList<QWidget*> ordenTab_;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* precio_ = nullptr;
    QComboBox* unidad_ = nullptr;
    QComboBox* familia_ = nullptr;
    QTabWidget* solapas_ = nullptr;
    std::array<QWidget*, 5> paginas_{};
    TablaProveedores* tablaProveedores_ = nullptr;
    QBoxLayout* botonesProveedores_ = nullptr;
    std::array<EtiquetaQuincena*, 24> temporadas_{};
    QLabel* ruta_ = nullptr;
    QLabel* imageNo_ = nullptr;
    QLabel* foto_ = nullptr;
    ProveedoresFicha* accionesProveedores_ = nullptr;
    FotoFicha* fotoFicha_ = nullptr;

    Categoria categoria_ = Categoria::Ninguna;
    QString familiaMostrada_;
    QVariant claveFamiliaMostrada_;  // the key of the family shown (Null: none, or a new product)
    registro::IndiceRegistros porNumero_;
    registro::IndiceRegistros porNombre_;
};

// Makes the main window's "Productos" open this window.
void registrarVentanaProductos();

}  // namespace productos
