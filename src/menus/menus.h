#pragma once
#include "altura_menu.h"
#include "descripcion_menus.h"
#include "rejillas_menu.h"
#include "platform/informes/trabajo.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"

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
// same class built from its own description (banquets/menus_banquetes.h).
class Menus : public registro::Formulario_registro {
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
    // The sheet windows' steps after a sheet was corrected from this window.
    void Guardar_datos_para_ver_detalle();
    void No_guardar_datos_para_ver_detalle() {}

    // The activation refresh of the client list (the unsaved state stays).
    void Cargar_clientes();
    void Buscar_menu_nombre();
    void Buscar_menu_fecha();
    void Guardar_como();
    void Calcular_coste_del_menu();
    void Verificar_PVP();
    void Activar_y_desactivar_botones();
    // The grid buttons.
    void Subir_ficha_Click();
    void Bajar_ficha_Click();
    void Quitar_fichas_Click();
    void Quitar_vino_Click();
    // The dish wizard (Añadir_fichas_M) and the wine wizard (Añadir_vino).
    void Anadir_fichas_M_Click();
    void Anadir_vino_Click();
    void Command1_Click();
    // The grids' pop-up commands, on the grid's current row.
    void ver_detalle_ficha();
    void cambiar_ficha();
    void menus_modificar_nombre_clasificacion();
    void menus_eliminar_clasificacion();
    void ver_detalle_vino();
    void cambiar_vino();
    // The date box left: "Fecha incorrecta" for a text that is not a date. False then.
    bool Fecha_LostFocus();
    // Mirar_Altura for the menu on screen (the single-menu print).
    long Mirar_Altura(const MedidaTexto& medir = medidaMenuImpreso());

    // The print entries after the unsaved-changes question and the rights. The prints come later:
    // until then each says so.
    void imprimir(const QString& clave);
    // Up to four menus side by side, ticked in a list of every menu.
    void Imprimir_varios_menus();

    RejillaPlatos* Fichas() const { return fichas_; }
    RejillaVinos* Bodega() const { return bodega_; }
    QWidget* campo(const QString& nombre) const;
    qint64 Id_cliente_menu() const { return idClienteMenu_; }
    const QStringList& Fichas_sin_raciones() const { return sinRaciones_; }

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
    bool event(QEvent* e) override;

private:
    void construir();
    void lanzar(const informes::TrabajoImpresion& t, bool diseno, bool enVentanaPrincipal = true);
    void Visualizar_composicion_menu(plataforma::ConexionBD& bd, qint64 idMenu);
    void Visualizar_vinos_menu(plataforma::ConexionBD& bd, qint64 idMenu);
    void recargarRejillas();
    void llenarClientes(plataforma::ConexionBD& bd);
    void elegirCliente(qint64 id);
    // The client list's entry of a key, or -1.
    int posicionCliente(qint64 id) const;
    void aplicarColumnas();
    void cambioPvpJugar();
    void cambioPorcentajeJugar();
    void confirmarEdiciones();
    void quitarMarcadas(RejillaMenu* rejilla, const QString& pregunta, const QString& titulo);
    bool soloConsulta() const;
    // The bare-sheet prompts of the dish wizard and of Cambiar_ficha: the classification, then the
    // name until one is free, after the right to add sheets. The sheet written, or nullopt when
    // cancelled or refused.
    std::optional<std::pair<qint64, QString>> crearFichaNueva(const QString& titulo1, const QString& titulo2);
    void mostrarEmergente(const QString& control);
    // The wine and volume prompts of Añadir_vino and Cambiar_vino, and the wine's cost; nullopt
    // when cancelled or the wine is not in the cellar (said).
    std::optional<VinoEnRejilla> elegirVino(const QString& titulo1, const QString& titulo2, const QString& sql);
    void recalcularTrasCambio();
    Menu menuEnPantalla() const;
    ColumnasVisibles columnas() const;

    DescripcionMenus dm_;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* fecha_ = nullptr;
    QLineEdit* precio_ = nullptr;
    QLineEdit* pax_ = nullptr;
    QComboBox* cliente_ = nullptr;
    QHash<qint64, int> posicionesClientes_;  // each client's entry, as the list was filled
    QToolButton* verCliente_ = nullptr;
    RejillaPlatos* fichas_ = nullptr;
    RejillaVinos* bodega_ = nullptr;
    QComboBox* clasificaciones_ = nullptr;
    QToolButton* anadirFicha_ = nullptr;
    QToolButton* subir_ = nullptr;
    QToolButton* bajar_ = nullptr;
    QToolButton* quitarFichas_ = nullptr;
    QToolButton* anadirVino_ = nullptr;
    QToolButton* quitarVino_ = nullptr;
    QLineEdit* costoMenu_ = nullptr;
    QLineEdit* pvpJugar_ = nullptr;
    QLineEdit* porcentajeJugar_ = nullptr;
    QListWidget* columnas_ = nullptr;
    bool columnasCargadas_ = false;
    bool jugarConPvp_ = false;
    qint64 idClienteMenu_ = 0;
    QStringList sinRaciones_;
    // The three orders of the record query, as keys kept in memory.
    registro::IndiceRegistros porFecha_;
    registro::IndiceRegistros porNombre_;
    registro::IndiceRegistros porFechaAsc_;
};

// The bare-sheet prompts that the menus' and the cartas' add and replace commands share: after
// the right to add sheets, the sheet classification (asked again while empty), then the name until
// one is free; the sheet is written at once. Its key and the name as typed, or nullopt when
// cancelled or refused (said).
std::optional<std::pair<qint64, QString>> Crear_ficha_con_preguntas(const QString& titulo1, const QString& titulo2);

// The date box of a menu or carta on leaving it: a valid date, or "Fecha incorrecta" (titled
// "Error") with the box selected again.
bool Comprobar_fecha(QLineEdit* fecha);
// A text step of a print's questions; false when cancelled.
bool preguntarPaso(const QString& titulo, const QString& pregunta, QString& texto);

// How "Ver detalle del Vino" opens a wine: the wine cellar registers it when it is built.
void registrarVerVino(std::function<void(qint64 idVino)> ver);

// Makes the main window's "Menús" open this window.
void registrarVentanaMenus();

}  // namespace menus
