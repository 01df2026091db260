#pragma once
#include "menus/formulario_composicion.h"
#include "rejilla_carta.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;

// The carta window: cartas (name and date), one at a time, with their dishes under free-text
// classifications, each priced from its sheet's cost per portion by a raw-material percentage or
// the sheet's own price; the prices edited in place and passed back to the sheets; ten prints,
// the grouped order, the portion sheet and the links to the portion control.
namespace cartas {

// The window's unsaved-changes flag and the carta it showed last (the sheet windows consult them
// after a sheet was corrected from here).
extern bool Registro_modificado_Cartas;
extern qint64 Id_carta_actual;

class Cartas : public menus::Formulario_composicion {
    Q_OBJECT
public:
    explicit Cartas(QWidget* padre = nullptr);
    ~Cartas() override;

    // The record queries: by date (at load), by name (searches by name, lookups), by date ascending.
    static const QString kSqlRegistros;
    static const QString kSqlNombre;
    static const QString kSqlFecha;

    void cargar_listas() override;
    bool Localizar_Carta_Id(qint64 id);

    void Transferir_PVP();
    // The print entries, after the unsaved-changes question and the rights.
    void imprimir(const QString& clave);
    void Imprimir_control();
    void Ver_control_de_raciones();
    void Nuevo_control_de_raciones();

    RejillaCarta* Fichas() const { return rejilla_; }
    QListWidget* Columnas_visibles() const { return columnas_; }

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void botonComposicion(const QString& clave) override;
    void menuComposicion(const QString& clave) override;
    // The shared commands' hooks: a line's cost and prices, save-as.
    menus::PlatoEnRejilla platoDeFicha(qint64 idFicha, bool reemplazo) override;
    void aplicarColumnas() override;
    bool comprobarGuardarComo() override;
    qint64 escribirCopia(const QString& nombre) override;

private:
    void construir();
    void Visualizar_composicion_Carta(plataforma::ConexionBD& bd, qint64 idCarta);
    void recargarRejilla();
    CartaEnPantalla cartaEnPantalla() const;
    // The portion-control window opened by name, its first load stopped; nullptr when the hooks
    // are not registered.
    QWidget* abrirControlRaciones();

    RejillaCarta* rejilla_ = nullptr;  // the dishes grid (the base's `fichas_`) as the carta's grid
};

// Makes the main window's "Cartas" open this window, registers its side of the portion-control
// link and the portion sheet.
void registrarVentanaCartas();

}  // namespace cartas
