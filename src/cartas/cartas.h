#pragma once
#include "rejilla_carta.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"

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

class Cartas : public registro::Formulario_registro {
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
    // The carta whose trimmed name equals `nombre` trimmed, case ignored (no wildcard).
    bool Localizar_Carta(const QString& nombre);
    void Guardar_datos_para_ver_detalle();
    void No_guardar_datos_para_ver_detalle() {}

    void Buscar_Carta_nombre();
    void Buscar_Carta_fecha();
    void Guardar_como();
    void Transferir_PVP();
    void Activar_y_desactivar_botones();
    void Subir_ficha_Click();
    void Bajar_ficha_Click();
    void Quitar_fichas_Click();
    void Anadir_fichas_C_Click();
    // The main window's pop-up commands, on the grid's current row.
    void ver_detalle_ficha_carta();
    void cambiar_ficha_carta();
    void cartas_modificar_nombre_clasificacion();
    void cartas_eliminar_clasificacion();
    bool Fecha_LostFocus();
    // The print entries, after the unsaved-changes question and the rights.
    void imprimir(const QString& clave);
    void Imprimir_control();
    void Ver_control_de_raciones();
    void Nuevo_control_de_raciones();

    RejillaCarta* Fichas() const { return fichas_; }
    QComboBox* Clasificaciones() const { return clasificaciones_; }
    QListWidget* Columnas_visibles() const { return columnas_; }
    QWidget* campo(const QString& nombre) const;

protected:
    Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) override;
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void botonPropio(const QString& clave) override;
    void menuPropio(const QString& clave) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construir();
    void Visualizar_composicion_Carta(plataforma::ConexionBD& bd, qint64 idCarta);
    void recargarRejilla();
    void aplicarColumnas();
    bool soloConsulta() const;
    bool avisoSinPermisoModificar();
    void mostrarEmergente(const QString& control);
    void anadirClasificacionALista(const QString& c);
    CartaEnPantalla cartaEnPantalla() const;
    // The portion-control window opened by name, its first load stopped; nullptr when the hooks
    // are not registered.
    QWidget* abrirControlRaciones();

    QLineEdit* nombre_ = nullptr;
    QLineEdit* fecha_ = nullptr;
    RejillaCarta* fichas_ = nullptr;
    QComboBox* clasificaciones_ = nullptr;
    QToolButton* anadirFicha_ = nullptr;
    QToolButton* subir_ = nullptr;
    QToolButton* bajar_ = nullptr;
    QToolButton* quitarFichas_ = nullptr;
    QListWidget* columnas_ = nullptr;
    bool columnasCargadas_ = false;
    // The order of each record query, kept in memory (read again when the file has changed).
    registro::IndiceRegistros porFecha_;
    registro::IndiceRegistros porNombre_;
    registro::IndiceRegistros porFechaAsc_;
};

// Makes the main window's "Cartas" open this window, registers its side of the portion-control
// link and the portion sheet.
void registrarVentanaCartas();

}  // namespace cartas
