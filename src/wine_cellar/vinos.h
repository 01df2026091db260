#pragma once
#include "datos_vino.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"

#include <QHash>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

// The wine window: one wine at a time (a name in one bottle volume) with its card, its grape
// varieties, its distributors with their prices and its stock movements, which move the stock
// and the weighted purchase price on the card. The three lists are edited in memory; the save
// writes the wine and all three in one transaction.
namespace vinoteca {

class vinos : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit vinos(QWidget* padre = nullptr);

    static const QString kSqlCarga;     // load order: by name
    static const QString kSqlNombre;    // after Localizar_vino_id
    static const QString kSqlBusqueda;  // after a search: name, vintage (newest first), volume

    // The card.
    QWidget* campo(const QString& control) const { return campos_.value(control); }
    QString texto(const QString& control) const;
    void escribir(const QString& control, const QString& texto);
    FichaVino ficha() const;

    // The grids and their buttons.
    QTableWidget* Tabla_Almacen() const { return tablaAlmacen_; }
    QTableWidget* Variedades() const { return tablaVariedades_; }
    QTableWidget* Tabla_Distribuidores() const { return tablaDistribuidores_; }
    const AlmacenVino& almacen() const { return almacen_; }
    const VariedadesVino& variedades() const { return variedades_; }
    const DistribuidoresVino& distribuidores() const { return distribuidores_; }
    QToolButton* botonLista(const QString& nombre) const;
    QToolButton* Command1() const { return command1_; }

    // Public steps other windows call.
    void cargar_listas() override;
    // The winery list read again, keeping the winery shown by its key (registro/lista_registros.h).
    void Cargar_bodegas();
    // Shows the wine of that key (name order from then on), after asking about unsaved
    // changes. False when there is no such wine or the user cancelled.
    bool Localizar_vino_id(qint64 id);
    void Buscar_registro();
    void Visualizar_tipos_de_uvas();
    void Visualizar_tipos_movimientos();
    void Command1_Click();

    // Stock movements.
    void Anadir_movimiento_Click();
    void modificarMovimiento(int fila);  // double click on `Tabla_Almacen`
    void Seleccionar_Fila_Almacen(int fila);
    void Eliminar_movimiento_Click();
    // Grape varieties.
    void Anadir_variedad_Click();
    void modificarVariedad(int fila);  // double click on `Variedades`
    void Seleccionar_Fila_Uva(int fila);
    void Eliminar_variedad_Click();
    // Distributors.
    void Anadir_distribuidor_Click();
    void dobleClicDistribuidores(int fila, int columna);
    void Seleccionar_Fila(int fila);
    void Eliminar_distribuidor_Click();

protected:
    Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) override;
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    void mostrarGuardado() override;
    bool guardiasBorrado(plataforma::ConexionBD& bd) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void menuPropio(const QString& clave) override;

private:
    void construir();
    void construirRejillas();
    void cargarListas(plataforma::ConexionBD& bd);
    void pintarAlmacen();
    void pintarVariedades();
    void pintarDistribuidores();
    void actualizarBotones();
    FichaAlmacen fichaAlmacen() const;
    void escribirFichaAlmacen(const FichaAlmacen& f);
    // The four prompts of a movement (`actual`: the row being changed, or null for a new one).
    std::optional<DatosMovimiento> preguntarMovimiento(const vinoteca::Movimiento* actual);
    // The stock box read as the save reads it; one the save refuses gets the save's message,
    // titled `titulo`, and the focus: false then.
    bool stockLegible(const QString& titulo);
    // The variety and percentage prompts; `fila` the row being changed (-1 for a new one).
    void preguntarVariedad(int fila);

    QHash<QString, QWidget*> campos_;
    QLineEdit* nombre_ = nullptr;
    QComboBox* bodega_ = nullptr;
    QToolButton* command1_ = nullptr;
    QTableWidget* tablaAlmacen_ = nullptr;
    QTableWidget* tablaVariedades_ = nullptr;
    QTableWidget* tablaDistribuidores_ = nullptr;
    QHash<QString, QToolButton*> botones_;
    AlmacenVino almacen_;
    VariedadesVino variedades_;
    DistribuidoresVino distribuidores_;
    registro::IndiceRegistros porNombre_;
    registro::IndiceRegistros porBusqueda_;
};

// Makes the main window's "Vinos" and "Bodegas" open these windows, and the wine links of the
// other windows open the wine window at one wine.
void registrarVentanasBodega();

}  // namespace vinoteca
