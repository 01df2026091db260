#pragma once
#include "almacen_rendimiento.h"
#include "costeo_rendimiento.h"
#include "platform/informes/trabajo.h"
#include "registro/formulario_registro.h"

#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace productos {
class FotoFicha;
struct TextosFoto;
}

// The yield-test window: a product weighed as bought, its waste and the uses its net quantity
// is shared among, with the costs that follow, two photos, copies and the printout. The
// figures live in the costing model (CosteoTest); the grid `Tabla_test` shows it.
namespace rendimiento {

class Test_rendimiento : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Test_rendimiento(QWidget* padre = nullptr);
    ~Test_rendimiento() override;

    // The record queries: all tests by product and gross quantity (load), the tests of one
    // product (`Localizar_Producto`), all tests by product (search and price refresh).
    static const QString kSqlCarga;
    static const QString kSqlProducto;
    static const QString kSqlNombre;

    // What the product window calls.
    void cargar_listas() override;
    void listasPuestasAlDia() override;
    // Shows the first test of the product keyed `idProducto` (named `nombre` in the message
    // when it has none) and walks that product's tests only.
    void Localizar_Producto(qint64 idProducto, const QString& nombre);
    // Starts a new test (for `Producto_por_defecto` when set).
    void nuevo_Click();
    // After the product of the test was corrected: only the price and the costs change; the
    // test on screen stays, unsaved edits included.
    void Localizar_test_id(qint64 id);
    void Guardar_datos_para_ver_detalle();
    // The product window opens this one at a product, by its key (null: a product not stored,
    // which has no test and is not chosen for a new one): its tests, or a new test for it. The
    // test's own unsaved edits are asked about first; false when the user kept them.
    bool abrirEnProducto(const QVariant& idProducto, const QString& nombre, bool nuevo);

    // The controls.
    QComboBox* Producto() const { return producto_; }
    QLineEdit* Cantidad() const { return cantidad_; }
    QLineEdit* Unidad() const { return unidad_; }
    QLineEdit* Precio() const { return precio_; }
    QLineEdit* Fecha() const { return fecha_; }
    QTableWidget* Tabla_test() const { return tabla_; }
    QToolButton* botonLateral(const QString& nombre) const;
    QLabel* Ruta() const { return ruta_; }
    QLabel* Ruta_terminado() const { return rutaTerminado_; }
    productos::FotoFicha* foto() const { return foto_; }
    const CosteoTest& costeo() const { return m_; }
    QString Producto_por_defecto;

    // The user's actions, as the controls run them.
    void elegirProducto();                             // a product picked in the list, by its key
    void aplicarProducto(const ProductoTest& p);       // the product of the entry shown
    void teclearCantidad(const QString& texto);        // the gross box's text changed
    void salirDeCantidad();                            // the gross box lost the focus
    bool comprobarFecha();                             // the date box lost the focus
    void pulsarCelda(int fila, int columna);           // click on the grid
    void dobleClicCelda(int fila);                     // double click on the grid
    void Anadir_uso_producto_Click();
    void Quitar_uso_producto_Click();
    void Interpretacion_Click();
    void Interpretar_Click();
    void Ver_producto_Click();
    void Guardar_como();
    void Imprimir_test_Click();
    void Buscar_nombre_producto();

    // Where prints go (tests may replace it); by default the designer viewer.
    static std::function<QWidget*(const informes::TrabajoImpresion&)>& impresora();
    // The explanation window of the readings, modal (tests may replace it).
    static std::function<void(QWidget* ventana)>& mostrarModal();

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    bool leerAntesDeNuevo() override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    QString mensajeGuardadoDeNuevo(plataforma::ConexionBD& bd, const QVariant& id) override;
    void mostrarGuardado() override;
    bool escribeSobreElRegistro() const override { return !copiando_; }
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void botonPropio(const QString& clave) override;
    void menuPropio(const QString& clave) override;

private:
    void construir();
    void construirDatosGenerales();
    void construirRejilla();
    void construirFotos();
    void construirNotas();
    productos::FotoFicha* marcoFoto(const QString& titulo, int x, const QString& sufijo, QLabel*& ruta,
                                    productos::TextosFoto textos);
    void mostrarRejilla();
    void mostrarCampos();
    // The gross quantity box shows the model's gross quantity as its kind shows a weight
    // ("1.234,500"), and keeps it as the value it was shown from; nothing is recomputed.
    void mostrarBruto();
    void marcarModificado() { establecerModificado(true); }
    // The product on screen is one the look-ups take (not a tea); otherwise says why: false.
    bool productoTestable();

    // The entry the list shows for the card (its key and name), to go back to.
    void recordarProducto();
    void volverAlProducto();

    CosteoTest m_;
    qint64 idProducto_ = 0;
    QVariant claveMostrada_;    // the product of the card: the key of the list's entry
    QString productoMostrado_;  // and its name
    QVariant idProductoPorDefecto_;  // the key of the default product the product window hands over
    std::optional<ProductoTest> productoNuevo_;  // the default product of a new test, read
    bool volcando_ = false;
    // The copy: the date it is stored under while the save runs.
    bool copiando_ = false;
    // The test as the save wrote it, shown once the save is over (mostrarGuardado).
    std::optional<CosteoTest> escrito_;

    QComboBox* producto_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QLineEdit* unidad_ = nullptr;
    QLineEdit* precio_ = nullptr;
    QLineEdit* fecha_ = nullptr;
    QTableWidget* tabla_ = nullptr;
    QLabel* ruta_ = nullptr;
    QLabel* rutaTerminado_ = nullptr;
    productos::FotoFicha* foto_ = nullptr;
    productos::FotoFicha* fotoTerminado_ = nullptr;
};

// Makes the main window's "Test de rendimiento" open this window, and gives the product
// window its link and its price refresh.
void registrarVentanaTest();

}  // namespace rendimiento
