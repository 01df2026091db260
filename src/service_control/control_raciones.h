#pragma once
#include "rejilla_raciones.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"
#include "registro/lista_registros.h"

#include <QDate>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

// The portion control: for one carta on one date, the portions of each of the carta's dishes
// and of each day's special served in the first and in the second service, each dish's share
// of its group and the carta's running totals up to the date.
namespace control {

struct CartaDeLista;

class Control_raciones : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Control_raciones(QWidget* padre = nullptr);

    static const QString kTitulo;
    static const QString kSqlRegistros;  // at load: newest date first
    static const QString kSqlBusqueda;   // after a search: by carta, then date

    QLineEdit* Fecha() const { return fecha_; }
    QComboBox* Carta() const { return carta_; }
    QLineEdit* pax() const { return pax_; }
    QPlainTextEdit* Observaciones() const { return observaciones_; }
    QTableWidget* Fichas() const { return fichas_; }
    QToolButton* Quitar_plato_del_dia() const { return quitar_; }
    const RejillaRaciones& rejilla() const { return rejilla_; }
    // Grid text of data row `fila` (0 = the first row under the headings).
    QString celda(int fila, int columna) const;
    // The data row of the dish or special named `ficha` under `grupo` (capitals); -1 if none.
    int filaDe(const QString& ficha, const QString& grupo = QString()) const;

    qint64 Id_control_actual() const { return Id_registro().isNull() ? 0 : Id_registro().toLongLong(); }
    qint64 Id_carta() const { return idCarta_; }
    bool Modo_sumar() const { return modoSumar_; }

    // The carta list (a blank entry, then the cartas newest first) and its refresh on each
    // activation, which keeps the carta shown, the grid and the unsaved-changes flag.
    void cargar_listas() override;
    // Chooses a carta in the list (its dishes into the grid) as the user does: the carta with
    // key `idCarta` (0: the blank entry).
    void elegirCartaId(qint64 idCarta);
    // The controls of the carta with key `idCarta` become the record list,
    // oldest first; the first is shown. False when none was.
    bool Localizar_Carta_Id(qint64 idCarta);
    void nuevo_Click() { Nuevo_registro(); }
    // Disables the toolbar's first `hasta` positions (separators counted).
    void desactivarBotones(int hasta);

    // The grid steps.
    // The percentages again; false (told) when the other controls' totals cannot be read.
    bool Calcular_porcentajes();
    // A double click on a portion cell of data row `fila` (Col_raciones_S1 or Col_raciones_S2).
    void entrarRaciones(int fila, int columna);
    void Sumar_valores_Click();
    void Sustituir_valores_Click();
    void Rellenar_num_raciones_Click();
    void Anadir_plato_dia_Click();
    void Quitar_plato_del_dia_Click();
    // A click in the tick column of data row `fila`.
    void Seleccionar_Fila(int fila);
    void Command1_Click();

    // Searches and prints behind the toolbar's menus.
    void Buscar_nombre_carta();
    void Buscar_fecha_control();
    void Buscar_nombre_carta_fecha_control();

protected:
    Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) override;
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void menuPropio(const QString& clave) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The keys of the record query in its order (date, newest first), read again only when the
    // file has changed: a step reads just the row it shows.
    registro::IndiceRegistros porFecha_;
    void construirRejilla();
    void pintarRejilla();
    bool Mostrar_carta();  // false (told, the grid as it was) when the carta cannot be read
    void cartaElegida();
    // The portions of the carta's earlier controls (empty without a whole date or a carta);
    // none (told) when they cannot be read.
    std::optional<RacionesPorFicha> anteriores();
    bool fechaVacia() const;
    QDate fechaControl() const;  // invalid when blank or incomplete
    bool comprobarFecha();       // "Fecha incorrecta" for an incomplete or impossible date
    void ponerModo(bool sumar);
    void actualizarQuitar();
    // Asks the portions of one cell; false when cancelled.
    bool preguntarRaciones(int fila, int columna);

    QLineEdit* fecha_ = nullptr;
    // The carta list: each carta's entry carries its key (registro/lista_registros.h).
    QComboBox* carta_ = nullptr;
    // Shows carta `id` (the blank entry for 0, or for one the list does not offer).
    void mostrarCarta(qint64 id);
    // The key of the carta chosen in the list (0 for the blank entry).
    qint64 cartaElegidaId() const;
    static QList<registro::EntradaLista> entradasCartas(const QList<CartaDeLista>& cartas);
    QLineEdit* pax_ = nullptr;
    QPlainTextEdit* observaciones_ = nullptr;
    QTableWidget* fichas_ = nullptr;
    QLabel* msgTitulo_ = nullptr;
    QToolButton* sumar_ = nullptr;
    QToolButton* sustituir_ = nullptr;
    QToolButton* rellenar_ = nullptr;
    QToolButton* anadir_ = nullptr;
    QToolButton* quitar_ = nullptr;
    QToolButton* verCarta_ = nullptr;

    RejillaRaciones rejilla_;
    qint64 idCarta_ = 0;
    qint64 idCartaDelControl_ = 0;
    qint64 idCartaGuardar_ = 0;
    bool modoSumar_ = false;
};

// Makes the main window's "Control de raciones" open this window and the carta window's links
// reach it.
void registrarVentanaControlRaciones();

}  // namespace control
