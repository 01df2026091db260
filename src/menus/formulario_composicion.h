#pragma once
#include "rejillas_menu.h"
#include "platform/errores.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"

#include <QPointer>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

// What the menu windows (tasting and banquet menus) and the carta window share: a record of
// `Menus` or `Carta` (key IdMenu, name, date) whose dishes stand under free-text classifications
// in a dishes grid, with the add-dish wizard, the replace command, renaming and removing a
// classification, the sheet's detail, moving and removing dishes, the searches by name and date,
// save-as, and the error handling of every command. Each window builds its own widgets and fills
// in what is its own (the cost of a dish, the copy a save-as writes, its prints); what differs in
// the shared commands is a text of `TextosComposicion` or one of the hooks below.
namespace menus {

// The characters a new name may hold (save-as): no apostrophe.
inline const QString kCaracteresNombre =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZñÑ 0123456789,.;:-´`!%&/()=?¿+";

// The captions of these windows, in twips from the parent's top left: a field caption in bold
// dark blue, and a small note in dark blue that wraps.
QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho, Qt::Alignment a = Qt::AlignLeft);
QLabel* nota(QWidget* padre, const QString& texto, int x, int y, int ancho, int alto);

// The record queries of a table of these windows: by date, newest first (at load), by name
// (searches by name and lookups by key), by date, oldest first (searches by date); `columnas`
// "*" or the key alone.
enum class OrdenComposicion { PorFecha, PorNombre, PorFechaAscendente };
QString sqlComposicion(const QString& tabla, OrdenComposicion orden, const QString& columnas = "*");
// What the record windows of `tabla` share in their description: the table, its key IdMenu,
// the name kept unique (refused with `mensajeDuplicado`), the record query by date, the size,
// the editing keys of the toolbar. Each window adds its own.
registro::DescripcionRegistro descripcionComposicion(const QString& tabla, const QString& mensajeDuplicado);

// The texts by which the windows' shared commands differ.
struct TextosComposicion {
    QString tabla;  // the records' table: "Menus", "Carta"
    // The sheet opened in detail returns to the carta window, not to the menu window.
    bool detalleDesdeCarta = false;
    // Searches by name and date.
    QString tituloBuscarNombre;
    QString preguntaBuscarNombre;
    QString tituloBuscarFecha;
    QString preguntaBuscarFecha;
    // The dish wizard: its title ("Añadir Ficha de Producción al Menú"), the message of an
    // empty classification, the questions of its two lists (the sheets of every classification
    // or of one), the closing question and its title.
    QString tituloAnadir;
    QString sinClasificacion;
    QString preguntaClasificacion;
    QString preguntaFichasTodas;
    QString preguntaFichasUna;
    QString preguntaOtra;  // followed by the classification and "'?"
    QString tituloOtra;
    // A sheet stands once in the whole composition (the carta), or once in each classification
    // (the menus); the message names the composition as "Menú" or "Carta".
    bool unaVezEnTodas = false;
    QString enLaComposicion;
    // The replace command's question.
    QString preguntaCambiar;
    // Renaming and removing a classification, and removing the ticked dishes.
    QString clasificacionRepetida;
    QString preguntaEliminarClasificacion;  // followed by the classification and "' ?"
    QString preguntaQuitar;
    QString tituloQuitar;
    // Save-as: the question of the new name.
    QString preguntaGuardarComo;
    QString tituloGuardarComo;
    QString nombreRepetido;
    // The toolbar entries of the two searches.
    QString claveBuscarNombre;
    QString claveBuscarFecha;
};

class Formulario_composicion : public registro::Formulario_registro {
    Q_OBJECT
public:
    Formulario_composicion(registro::DescripcionRegistro descripcion, TextosComposicion textos,
                           QWidget* padre = nullptr);

    const TextosComposicion& textos() const { return t_; }
    QWidget* campo(const QString& nombre) const;
    QComboBox* Clasificaciones() const { return clasificaciones_; }
    RejillaPlatos* Fichas() const { return fichas_; }

    // The record queries: by name (searches by name and lookups by key), by date, oldest first
    // (searches by date).
    QString sqlPorNombre() const;
    QString sqlPorFechaAscendente() const;

    // The dish wizard: sheets added one per pass under the classification of the combo, or a new
    // bare sheet created on the way.
    void Anadir_fichas_Click();
    // The pop-up commands of the dishes grid, on its current row.
    void cambiar_ficha();
    void modificar_nombre_clasificacion();
    void eliminar_clasificacion();
    void ver_detalle_ficha();
    // The grid buttons.
    void Subir_ficha_Click();
    void Bajar_ficha_Click();
    void Quitar_fichas_Click();
    virtual void Activar_y_desactivar_botones();
    // The two searches of the toolbar.
    void Buscar_por_nombre();
    void Buscar_por_fecha();
    // A copy of the record on screen under a new name, asked until it is free.
    void Guardar_como();
    // The date box left: "Fecha incorrecta" (titled "Error") for a text that is not a date, the
    // box selected again. False then.
    bool Fecha_LostFocus();
    // The sheet window's steps after a sheet was corrected from this window: the toolbar's
    // save, with its messages.
    void Guardar_datos_para_ver_detalle();

protected:
    // ---- Hooks -------------------------------------------------------------------------------
    // The dish row of sheet `idFicha` as the add (`reemplazo` false) or the replace command
    // writes it: its cost and, in the carta, its prices. Reads its own connection; may tell the
    // user about the sheet (portions missing).
    virtual PlatoEnRejilla platoDeFicha(qint64 idFicha, bool reemplazo) = 0;
    // The composition's cost changed (a dish added, replaced or removed).
    virtual void costeCambiado() {}
    // Commits the open cell editors of the window's grids.
    virtual void confirmarEdiciones();
    // Save-as: the window's checks (each failure says why), and the copy written under `nombre`
    // (trimmed, in capitals) in one transaction: its key, or 0 when that name is taken.
    virtual bool comprobarGuardarComo() = 0;
    virtual qint64 escribirCopia(const QString& nombre) = 0;
    // The window's own toolbar keys and entries, each a command of the user.
    virtual void botonComposicion(const QString&) {}
    virtual void menuComposicion(const QString&) {}

    // ---- For the windows ---------------------------------------------------------------------
    Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) override;
    void botonPropio(const QString& clave) override;
    void menuPropio(const QString& clave) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    bool soloConsulta() const;
    // The classification combo (no longer than the `clasif` column of `tablaPlatos`, the
    // dishes' table) and the visible-columns list, in `fuente`; the window places them.
    void crearListas(const QFont& fuente, const QString& tablaPlatos);
    // Connects the grid buttons, the dishes grid, the visible-columns list and the date box (the
    // widgets below must exist).
    void conectarControles();
    // A record's name and date on their boxes.
    void mostrarNombreYFecha(const QSqlRecord& fila);
    // The visible-columns list: these columns, all ticked (the first cannot be unticked).
    void llenarColumnas(const QStringList& columnas);
    // Applies the visible-columns list to the grids.
    virtual void aplicarColumnas() = 0;
    // The classification combo: the classifications stored in any menu, or those given.
    void cargarClasificaciones(plataforma::ConexionBD& bd);
    void mostrarClasificaciones(QStringList clasificaciones);
    // A check of the record's header before a save: false when `texto` (titled `titulo`) was said,
    // the date box ("Error") or the name box selected.
    bool avisoCabecera(const QString& texto, const QString& titulo);
    // A grid cell whose editor is open must not be left empty: false, said, when it is.
    bool celdaEditadaLlena(RejillaMenu* rejilla);
    // The ticked rows of `rejilla` go, after the question (Quitar_fichas, Quitar_vino).
    void quitarMarcadas(RejillaMenu* rejilla, const QString& pregunta, const QString& titulo);
    // The print rights: the sheets' print right too for the prints of sheets.
    bool puedeImprimir(bool deFichas);
    // The main window's pop-up menu `control` at the mouse, its commands acting on this window.
    void mostrarEmergente(const QString& control);
    // The main window's pop-up commands of window class `V`: each acts on the window of that
    // class whose grid showed a pop-up last, as a command of the user.
    template <class V>
    void registrarEmergentes(V* ventana, std::initializer_list<std::pair<const char*, void (V::*)()>> ordenes);

    QLineEdit* nombre_ = nullptr;
    QLineEdit* fecha_ = nullptr;
    RejillaPlatos* fichas_ = nullptr;
    QComboBox* clasificaciones_ = nullptr;
    QToolButton* anadirFicha_ = nullptr;
    QToolButton* subir_ = nullptr;
    QToolButton* bajar_ = nullptr;
    QToolButton* quitarFichas_ = nullptr;
    QListWidget* columnas_ = nullptr;

private:
    // The bare-sheet prompts of the add and replace commands: after the right to add sheets, the
    // sheet classification (asked again while empty, and after it was deleted meanwhile, which
    // the shared rule names), then the name until one is free; the sheet is written at once.
    // Its key and the name as typed, or nullopt when cancelled or refused.
    std::optional<std::pair<qint64, QString>> crearFichaConPreguntas(const QString& titulo1, const QString& titulo2);
    // Its first question: the classification picked, by its key (registro::elegirEntrada), and its name.
    std::optional<std::pair<QVariant, QString>> elegirClasificacionNueva(const QString& titulo);
    // The classification a dish of sheet `idFicha` already stands under, where the composition
    // holds it once (in `clasificacion`, or anywhere); null when it does not.
    QString clasificacionOcupada(qint64 idFicha, const QString& clasificacion, int excepto = -1) const;
    void registrarOrden(const char* control, std::function<void(Formulario_composicion*)> orden);
    static QPointer<Formulario_composicion>& ventanaEmergente();

    TextosComposicion t_;
    bool columnasCargadas_ = false;
    // The order of each record query, kept in memory.
    registro::IndiceRegistros porFecha_;
    registro::IndiceRegistros porNombre_;
    registro::IndiceRegistros porFechaAsc_;
};

template <class V>
void Formulario_composicion::registrarEmergentes(V* ventana,
                                                 std::initializer_list<std::pair<const char*, void (V::*)()>> ordenes) {
    QPointer<V> esta(ventana);
    for (const auto& [control, orden] : ordenes)
        registrarOrden(control, [esta, o = orden](Formulario_composicion* ultima) {
            V* w = qobject_cast<V*>(ultima);
            if (!w) w = esta.data();
            if (w) plataforma::ejecutarOrdenDelUsuario([w, o] { (w->*o)(); });
        });
}

}  // namespace menus
