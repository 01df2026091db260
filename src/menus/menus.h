#pragma once
#include "altura_menu.h"
#include "descripcion_menus.h"
#include "formulario_composicion.h"
#include "platform/informes/trabajo.h"
#include "registro/lista_registros.h"

#include <QHash>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;

// The tasting-menu window: menus (name, date, sale price, persons, client), one at a time, with
// their dishes under classifications and their wines, the menu cost and a what-if price.
namespace menus {

// The window's unsaved-changes flag and the menu it showed last, which the sheet windows consult
// after a sheet was corrected from here. The banquet-menu window keeps its own pair.
extern bool Registro_modificado_Menus;
extern qint64 Id_menu_actual;

// The menu window. Built from the tasting description by default; the banquet-menu window is the
// same class built from its own description (banquets/menus_banquetes.h). What it shares with the
// carta window (the dishes grid's commands, searches, save-as) comes from Formulario_composicion.
class Menus : public Formulario_composicion {
    Q_OBJECT
public:
    explicit Menus(const DescripcionMenus& descripcion = descripcionMenusDegustacion(), QWidget* padre = nullptr);
    ~Menus() override;

    const DescripcionMenus& descripcionMenus() const { return dm_; }
    // Where the prints go: the report engine's preview or viewer (`diseno` for a designer
    // layout). Tests put a catcher here.
    using Impresora = std::function<void(const informes::TrabajoImpresion& trabajo, bool diseno)>;
    static Impresora& impresora();

    // The record queries: by date (at load), by name (after a search by name and a lookup by
    // key), by date ascending (after a search by date).
    static const QString kSqlRegistros;
    static const QString kSqlNombre;
    static const QString kSqlFecha;

    void cargar_listas() override;
    // Shows the menu with that key, browsing by name; nothing changes when there is none.
    bool Localizar_Menu_Id(qint64 id);

    void Calcular_coste_del_menu();
    void Verificar_PVP();
    void Activar_y_desactivar_botones() override;
    void Quitar_vino_Click();
    // The wine wizard (Añadir_vino) and the client button.
    void Anadir_vino_Click();
    void Command1_Click();
    // The wines grid's pop-up commands, on the grid's current row.
    void ver_detalle_vino();
    void cambiar_vino();
    // Mirar_Altura for the menu on screen (the single-menu print). Throws plataforma::ErrorBD.
    long Mirar_Altura(const MedidaTexto& medir = medidaMenuImpreso());

    // The print entries after the unsaved-changes question and the rights.
    void imprimir(const QString& clave);
    // Up to four menus side by side, ticked in a list of every menu.
    void Imprimir_varios_menus();

    RejillaVinos* Bodega() const { return bodega_; }
    qint64 Id_cliente_menu() const { return idClienteMenu_; }

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void menuComposicion(const QString& clave) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The shared commands' hooks: a dish's cost, the menu cost, both grids' editors, save-as.
    PlatoEnRejilla platoDeFicha(qint64 idFicha, bool reemplazo) override;
    void costeCambiado() override;
    void confirmarEdiciones() override;
    void aplicarColumnas() override;
    bool comprobarGuardarComo() override;
    qint64 escribirCopia(const QString& nombre) override;

private:
    void construir();
    void lanzar(const informes::TrabajoImpresion& t, bool diseno, bool enVentanaPrincipal = true);
    // A print whose own rows `preparar` works out and writes first: one job with its layout
    // (shell::Lanzar_informe_preparado). False when `preparar` found nothing to print.
    bool lanzarPreparado(const informes::TrabajoImpresion& t, const std::function<bool()>& preparar);
    void Visualizar_composicion_menu(plataforma::ConexionBD& bd, qint64 idMenu);
    void Visualizar_vinos_menu(plataforma::ConexionBD& bd, qint64 idMenu);
    void recargarRejillas();
    // The client list: each client's entry carries its key (registro/lista_registros.h).
    void llenarClientes(plataforma::ConexionBD& bd);
    static QList<registro::EntradaLista> entradasClientes(plataforma::ConexionBD& bd);
    // Shows the client with key `id` under its name now (" " for none, or one that no longer
    // exists); one that another copy added since the list was filled is shown as well.
    void elegirCliente(plataforma::ConexionBD& bd, qint64 id);
    // The key of the client shown; 0 for none.
    qint64 clienteElegido() const;
    void cambioPvpJugar();
    void cambioPorcentajeJugar();
    // The wine and volume prompts of Añadir_vino and Cambiar_vino, and the wine's cost; nullopt
    // when cancelled or the wine is not in the cellar (said).
    std::optional<VinoEnRejilla> elegirVino(const QString& titulo1, const QString& titulo2, const QString& sql);
    Menu menuEnPantalla() const;
    ColumnasVisibles columnas() const;

    DescripcionMenus dm_;
    QLineEdit* precio_ = nullptr;
    QLineEdit* pax_ = nullptr;
    QComboBox* cliente_ = nullptr;
    QToolButton* verCliente_ = nullptr;
    RejillaVinos* bodega_ = nullptr;
    QToolButton* anadirVino_ = nullptr;
    QToolButton* quitarVino_ = nullptr;
    QLineEdit* costoMenu_ = nullptr;
    QLineEdit* pvpJugar_ = nullptr;
    QLineEdit* porcentajeJugar_ = nullptr;
    bool jugarConPvp_ = false;
    qint64 idClienteMenu_ = 0;
    QStringList sinRaciones_;
};

// A text step of a print's questions; false when cancelled.
bool preguntarPaso(const QString& titulo, const QString& pregunta, QString& texto);

// How "Ver detalle del Vino" opens a wine: the wine cellar registers it when it is built.
void registrarVerVino(std::function<void(qint64 idVino)> ver);

// Makes the main window's "Menús" open this window.
void registrarVentanaMenus();

}  // namespace menus
