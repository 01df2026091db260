#pragma once
#include "modelo_ficha.h"
#include "platform/formato.h"
#include "vistas_ficha.h"
#include "tablas_ficha.h"
#include "guardado_ficha.h"
#include "materiales_ficha.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSqlRecord;
class QTabWidget;
class QToolButton;

namespace plataforma {
class ConexionBD;
class RelojArena;
}
namespace productos {
class FotoFicha;
}

// The body of a sheet window: the header "Datos generales", the five tabs (composition with its
// cost frames, elaborations, materials, finishing and photo, vacuum packing) and the grid tools
// beside them. The production-sheet, base-recipe and banquet-sheet windows each put one in their
// record window, with their table set; it names no table itself.
//
//     editor_ = new fichas::EditorFicha(fichas::kFichasProduccion,
//                                       [this](QWidget* w, int teclas) { registrarCampo(w, teclas); }, {}, this);
//     connect(editor_, &fichas::EditorFicha::modificado, this, [this] { establecerModificado(true); });
//
// The record window registers the fields it is given (focus colours, key rules, every change
// marks the record); the editor reports the changes made through its grids and buttons with
// `modificado`. Every change of the lines or of the fields that steer the costing runs
// `CosteFicha` and writes its result back.
namespace fichas {

struct LineaFicha;

// The words of the messages that name the record ("la Ficha de Producción").
struct TextosEditor {
    QString registro = "Ficha de Producción";
    // A base recipe: no sale price (the cost share reads "-"), no dish fields, finishing or
    // packing tabs (the remarks and the photo go to the elaborations tab), the German name kept
    // in `aleman`, whole portions of at least 1, and no base recipe inside another.
    bool recetaBase = false;
    // The title of the question before removing ticked steps.
    QString tituloQuitarElaboraciones = "Quitar elaboraciones de la Ficha";
    // A cleared purchase note or step stays empty; otherwise it is written "0". A cleared
    // quantity is "0" either way.
    bool textosVaciables = false;
    // Said when a quantity typed or pasted in a composition cell is no quantity (the cell keeps
    // its value); empty: said nothing.
    QString avisoCantidadNoNumerica =
        "La cantidad '%1' no es un número válido; el ingrediente conserva la cantidad que tenía.";
    // Whether `Ordenar_paras` (which saves first) is offered while the window is open at one
    // record for another window (detail mode).
    bool ordenarEnDetalle = true;
    // A banquet sheet: weight and size in the header instead of the rating, the language names
    // kept off screen and never stored, six tabs (the seven mise-en-place texts on a tab of
    // their own, the finishing texts and the photo last), a base-recipe para that clashes with
    // one on screen renamed instead of replaced, and the wizard's and the step removal's
    // questions naming "la Ficha de Producción de Banquetes".
    bool banquete = false;
    // The main window's pop-up menus of the name cell of a line and of a para header.
    QString menuLinea = "opciones_fichas";
    QString menuPara = "opciones_fichas_paras";
};

class EditorFicha : public QWidget {
    Q_OBJECT
public:
    using Registrar = std::function<void(QWidget* campo, int teclas)>;
    EditorFicha(const JuegoTablasFicha& juego, Registrar registrar, TextosEditor textos = {}, QWidget* padre = nullptr);

    const JuegoTablasFicha& juego() const { return juego_; }
    const TextosEditor& textos() const { return textos_; }

    // Fields by control name ("nombre", "Clasificacion", "num_raciones", "Costo_ficha", ...).
    QWidget* campo(const QString& control) const { return campos_.value(control); }
    QString texto(const QString& control) const;
    void escribir(const QString& control, const QString& texto);
    // The key of the classification shown (its list keeps it with the entry shown or picked,
    // registro/lista_registros.h); Null for none, or for a name no classification holds.
    QVariant claveClasificacion() const;
    QComboBox* combo(const QString& control) const;
    QPushButton* boton(const QString& control) const { return botones_.value(control); }

    QTabWidget* Solapas() const { return solapas_; }
    VistaComposicion* Productos() const { return productos_; }
    VistaElaboraciones* Elaboraciones() const { return elaboraciones_; }
    ModeloComposicion& composicion() { return composicion_; }
    ModeloElaboraciones& elaboraciones() { return elaboracionesModelo_; }
    QListWidget* Columnas_visibles() const { return columnas_; }
    QGroupBox* Frame_costes_Ficha() const { return marcoCostes_; }
    QGroupBox* Frame_costes_Escandallo() const { return marcoEscandallo_; }
    productos::FotoFicha* foto() const { return foto_; }
    QLabel* Ruta() const { return ruta_; }
    QLabel* Image_no() const { return imageNo_; }
    // The geometry that the "Escandallo" tick set last (twips), for the tests.
    const DisposicionEscandallo& disposicion() const { return disposicion_; }
    const AnchosComposicion& anchos() const { return anchos_; }

    // ---- Filling and clearing ----------------------------------------------------------------
    // The lists: classifications, the values typed on stored records, the fixed choices, and the
    // visible-columns list (filled once; later calls keep the ticks).
    // `escandallo`: the reading ends by laying the grid out for the "Escandallo" tick.
    void cargar_listas(plataforma::ConexionBD& bd, bool escandallo = true);
    // The classification list read again, keeping the entry shown when it still exists.
    void Recargar_clasificaciones(plataforma::ConexionBD& bd);
    // Empties every field and grid.
    void limpiar_pantalla();
    // Shows the record `fila` of the set's header table: fields, grids and costs.
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila);
    bool mostrando() const { return mostrando_; }
    qint64 numFicha() const { return numFicha_; }
    // The kitchen materials chosen for the sheet (pase first), by the catalogue's Id.
    QList<MaterialElegido> materiales() const;
    PanelMateriales* materialesPanel() const { return materiales_; }

    // ---- Saving ---------------------------------------------------------------------------------
    // The header columns the save writes from the fields, as the engine stores them (an empty
    // field stores Null): names, portions, texts, year, sale price, packing and cooking data,
    // the photo path, and `prioridad` and Zanet. Neither the classification nor the keys.
    QList<ValorColumna> valoresCabecera() const;
    // The portions as a save stores them: a number with no sign and nothing after it, at least
    // 1 once rounded half to even, and whole on a base recipe. Nothing otherwise ("", "0",
    // "0,3", "-3", "12abc"; "2,5" on a base recipe).
    std::optional<qint64> racionesGuardables() const;
    // The field checks of a save, in order, each with its message: the mandatory fields,
    // portions the save cannot store, a design year with decimals. False at the first that fails.
    bool comprobarCampos();
    // The portions message, the focus on the box: why the text is no whole number ("'2,5' no es un
    // número entero. ..."), or "Debe de poner el Número de raciones ..." for an empty box or 0.
    void avisarRaciones();
    // The design year holds no decimals; otherwise says so: false.
    bool comprobarAnio();

    // ---- Editing --------------------------------------------------------------------------------
    void Calcular_coste_de_la_ficha();
    // Leaving "Nº Raciones": the portions to make take the sheet's portions (both "1" when
    // empty or 0) and the lines are rescaled.
    void num_raciones_LostFocus();
    void Activar_y_desactivar_botones();
    void Activar_y_desactivar_botones_elaboraciones();
    // Detail mode (opened at one sheet from a menu or a carta): the line buttons stay off.
    void establecerDetalle(bool si);
    // Detail mode of any origin (a query window too): `Ordenar_paras` stays off when the texts
    // say it is not offered there.
    void establecerOrdenarBloqueado(bool si);
    bool ordenarBloqueado() const { return ordenarBloqueado_; }

    void Quitar_productos_Click();
    void Quitar_elaboraciones_Click();
    void Subir_producto_Click();
    void Bajar_producto_Click();
    void Anadir_elaboracion_Click();
    // A new para of the composition typed in the chooser: its header in the composition and,
    // when the elaborations have none, its pair there (`Añadir_para`). Returns the header's row.
    int Anadir_para(const QString& paraTecleado);
    void Columnas_visibles_ItemCheck(int item);
    void Idiomas_Click();
    void Solapas_Click(int tab);
    void Envasado_Click();
    // A click on the toolbar: commits the open cell editors.
    void confirmarEdiciones();

    // ---- Adding products and base recipes, the grid's pop-up commands (composicion_ficha.cpp) --
    // The add-product wizard for the para typed in `Paras`.
    void Anadir_producto_Click();
    // A product created from the sheet: its name as stored, its unit as chosen, its key and price.
    struct ProductoCreado {
        DatosProducto producto;
        QString unidad;
    };
    // The four-step creation of a product (family, name, unit, price), written at once with the
    // catalogue's key and the next number of its family's block. The replace command's variant
    // (`desdeReemplazo`) asks the unit among the catalogue's and the price without the unit
    // line. Nothing on a missing right, a full block or a cancel.
    std::optional<ProductoCreado> Crear_nuevo_producto(bool desdeReemplazo = false);
    // The pop-up menu of the name cell of model row `fila` (`opciones_fichas` on a line,
    // `opciones_fichas_paras` on a para header) and its four commands on that row.
    void mostrarMenuFila(int fila);
    int filaMenu() const { return filaMenu_; }
    void ver_detalle_producto(int fila);
    void cambiar_producto(int fila);
    void fichas_modificar_nombre_para(int fila);
    void fichas_eliminar_para(int fila);
    // The base-recipe merge: the choice of the recipe (`Preguntar_RB`) and the merge itself.
    void Anadir_receta_base_Click();
    void Anadir_receta(plataforma::ConexionBD& bd, qint64 idReceta, qint64 racionesReceta);
    // The sheet's portions are given (not blank, not 0); otherwise says so: false.
    bool comprobarRaciones();

signals:
    void modificado();

private:
    // What the grids show (the composition, the elaborations, the para chooser), taken before a
    // command that reads the database between its changes: when it fails part-way, `restaurar`
    // puts the grids, their costs and buttons back as they were.
    struct Instantanea {
        ModeloComposicion composicion;
        ModeloElaboraciones elaboraciones;
        QStringList paras;
        QString paraTecleado;
    };
    Instantanea instantanea() const;
    void restaurar(const Instantanea& antes);
    // The para chooser lists the composition's paras again, keeping what is typed in it.
    void listarParas();

    // The steps of the base-recipe merge (Anadir_receta). `espera` is the wait pointer, given
    // up around each question. False: the user stopped the merge (a banquet sheet's clashing
    // para left without a new name); what was merged until then stays.
    using Espera = std::optional<plataforma::RelojArena>;
    bool fundirLineasReceta(plataforma::ConexionBD& bd, qint64 idReceta, double factor, Espera& espera,
                            bool* copiado);
    void anadirLineaReceta(plataforma::ConexionBD& bd, const LineaFicha& l, const QString& para, int posicion,
                           double factor);
    bool fundirPasosReceta(plataforma::ConexionBD& bd, qint64 idReceta, Espera& espera);
    // A para already in the composition: a header, a line or an entry of the para list.
    bool paraEnComposicion(const QString& para) const;
    // `para`, or a new name asked until `ocupado` lets it go; none on a cancel or an empty name.
    std::optional<QString> nombreParaLibre(Espera& espera, const QString& para, const QString& donde,
                                           const std::function<bool(const QString&)>& ocupado);
    // The question whether a para of the sheet takes the recipe's: true on Yes.
    bool reemplazarConReceta(Espera& espera, const QString& texto);

    void construir();
    QWidget* construirCabecera();
    QWidget* construirComposicion();
    QWidget* construirElaboraciones();
    QWidget* construirMateriales();
    QWidget* construirAcabado();
    QWidget* construirVacio();
    QWidget* construirMissenplace();
    // The tab that holds the photo.
    int solapaFoto() const { return textos_.recetaBase ? 1 : textos_.banquete ? 5 : 3; }
    QWidget* construirHerramientas();
    void adaptarARecetaBase();

    QLineEdit* linea(const QString& control, int maximo, int teclas);
    // A number box of the header, made from its kind (shell::cajaNumerica).
    QLineEdit* numero(const QString& control, plataforma::TipoValor tipo, int opciones = 0, int largo = 0);
    QComboBox* lista(const QString& control, const QStringList& items, bool editable, int maximo, int teclas);
    QPlainTextEdit* multilinea(const QString& control, int maximo);
    // A figure of the cost frames: shown only, or typed as a number of kind `editable` that the
    // save does not write (the what-if pair, the portions to make).
    QLineEdit* coste(const QString& control, std::optional<plataforma::TipoValor> editable = std::nullopt);
    QPushButton* botonHerramienta(const QString& control, const QString& texto, const QString& ayuda);
    void marcar() { if (!mostrando_) emit modificado(); }
    MarcasColumnas marcasColumnas() const;
    void aplicarDisposicion(const DisposicionEscandallo& d);
    void jugar(bool conPvp);

    JuegoTablasFicha juego_;
    Registrar registrar_;
    TextosEditor textos_;
    ModeloComposicion composicion_;
    ModeloElaboraciones elaboracionesModelo_;

    QHash<QString, QWidget*> campos_;
    QHash<QString, QPushButton*> botones_;
    QTabWidget* solapas_ = nullptr;
    VistaComposicion* productos_ = nullptr;
    VistaElaboraciones* elaboraciones_ = nullptr;
    QListWidget* columnas_ = nullptr;
    QGroupBox* marcoCostes_ = nullptr;
    QGroupBox* marcoEscandallo_ = nullptr;
    QWidget* herramientas_ = nullptr;
    QWidget* grupoOrdenar_ = nullptr;
    QWidget* paginaVacio_ = nullptr;
    productos::FotoFicha* foto_ = nullptr;
    QLabel* ruta_ = nullptr;
    QLabel* imageNo_ = nullptr;
    QLabel* fotoImagen_ = nullptr;
    QWidget* marcoFoto_ = nullptr;
    QWidget* observaciones_ = nullptr;

    AnchosComposicion anchos_;
    DisposicionEscandallo disposicion_;
    bool columnasCargadas_ = false;  // Columnas_cargadas / Columnas_activas
    bool mostrando_ = false;          // Mostrando_datos
    bool calculando_ = false;
    bool jugarConPvp_ = false;
    bool detalle_ = false;
    bool ordenarBloqueado_ = false;
    int filaMenu_ = -1;
    bool zanet_ = false;
    qint64 numFicha_ = 0;
    PanelMateriales* materiales_ = nullptr;
};

}  // namespace fichas
