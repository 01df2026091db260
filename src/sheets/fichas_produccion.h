#pragma once
#include "editor_ficha.h"
#include "platform/informes/trabajo.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"
#include "registro/refresco_dependientes.h"

#include <functional>

// The production-sheet window: the kitchen's sheets (FICHASPRODUCCION rows with RB 0), one at a
// time, browsed by classification and name, each with its ingredients by para and their costs,
// its steps, materials, finishing texts, photo and vacuum-packing data, edited on screen by the
// sheet editor (sheets/editor_ficha.h).
namespace fichas {

// The sheet window's unsaved-changes flag, which the products window consults through the
// dependent-refresh registry. The banquet-sheet window keeps its own.
extern bool Registro_modificado_Fichas;

// What makes one kind of sheet window differ from another: its table set, its toolbar and
// captions, its messages, its flag and its hooks. The production-sheet window is the default;
// the base-recipe window passes its own (base_recipes/recetas_base.h).
struct VarianteFichas {
    const JuegoTablasFicha* juego = &kFichasProduccion;
    registro::DescripcionRegistro descripcion;
    TextosEditor textosEditor;
    bool* indicador = &Registro_modificado_Fichas;
    productos::Dependiente dependiente = productos::Dependiente::Fichas;
    QString recargaClasificaciones = "Clasificaciones";
    QString desplegableClasificaciones = "Desplegable_clasificacion_fichas";
    QString menuBuscar = "Buscar_ficha_nombre";
    QString tituloBusqueda = "Búsqueda por Nombre de la Ficha de Producción";
    QString preguntaBusqueda =
        "Introduzca el nombre de la Ficha de Producción a localizar (basta con introducir las primeras letras):";
    QString tituloComo = "Guardar Ficha como ...";
    // The title of the copy's duplicate-name warning and of its closing message; empty: the
    // copy's own title above.
    QString tituloAvisosComo;
    QString textoComo = "Mediante esta opción, se generará una copia exacta de la Ficha de Producción que se está "
                        "visualizando en pantalla.\n\nIntroduzca el nombre de la Ficha de Producción que se va a generar:";
    // The fields the copy needs ("Clasificación", "Precio de Venta (PVP)").
    QStringList camposComo{"Clasificación", "Precio de Venta (PVP)"};
    QString duplicada = "Ficha de Producción duplicada correctamente.";
    // The delete: true cascades over the related tables after asking (sheets); false refuses a
    // record still named by a menu or a carta (base recipes).
    bool borradoEnCascada = true;
    // Banquet sheets: the delete removes the sheet with its lines, steps and materials and asks
    // nothing about other tables (no menu, carta or control names a banquet sheet).
    bool borradoDirecto = false;
    // The main window's commands of the pop-up menus on the name cells: product detail,
    // replace product, rename para, delete para.
    QStringList comandosEmergentes{"ver_detalle_producto", "cambiar_producto", "fichas_modificar_nombre_para",
                                   "fichas_eliminar_para"};
    // The para-ordering dialog's name.
    QString dialogoOrdenar = "Ordenar_paras_fichas";
    // A new record reads the lists again; true: that reading also lays the composition grid out
    // for the "Escandallo" tick, as at the end of every reading of the lists (production sheets),
    // false: the grid keeps the layout the clearing gave it.
    bool escandalloAlNuevo = true;
    // What the window's own messages call one of its records where the editor's texts keep the
    // plain sheet's name (a sheet stored again under a new number); empty: textosEditor.registro.
    QString nombreRegistro;
};

// The descriptor every sheet window shares: the sheet table and its columns, the window size,
// and the toolbar (edit buttons, the print menu given, a search menu with its one entry, the
// classification drop-downs, save-as and navigation). The caller sets names, captions and texts.
registro::DescripcionRegistro descripcionComunFichas(QList<registro::EntradaMenu> impresiones,
                                                     const registro::EntradaMenu& buscar, const QString& ayudaComo);

// The production-sheet window's descriptor (the banquet sheet window starts from it).
registro::DescripcionRegistro descripcionFichas();

class Fichas_de_Produccion : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Fichas_de_Produccion(QWidget* padre = nullptr);
    // A window of another kind of sheet (base recipes), on its own table set and texts.
    Fichas_de_Produccion(const VarianteFichas& variante, QWidget* padre);
    ~Fichas_de_Produccion() override;

    // The record queries: by classification and name (at load and after a lookup by key), and
    // by sheet number (after a search by name).
    static const QString kSqlRegistros;
    static const QString kSqlNumero;

    EditorFicha* editor() const { return editor_; }

    void cargar_listas() override;
    // Shows the sheet with that key, browsing by classification and name again; nothing changes
    // when there is no such sheet.
    bool Localizar_ficha_id(qint64 id);
    const VarianteFichas& variante() const { return v_; }
    // The record queries of this window's table set (the statics above for the sheets).
    QString sqlRegistros() const { return sqlRegistros_; }
    // The key and number of the sheet on screen (each window keeps its own).
    qint64 Id_ficha_actual() const { return idFichaActual_; }
    qint64 Num_ficha_actual() const { return editor_->numFicha(); }
    const QString& Clasificacion_anterior() const { return clasificacionAnterior_; }

    // Where another window opens this one at one sheet.
    enum class Origen { Menu, Carta, Consulta };
    // A menu or carta line ("Ver detalle de la Ficha"): detail mode, the line buttons off, the
    // drop-down lists only from a menu; a query window: browse only. Null when the main window
    // is not loaded, or when the sheet was not shown (told once; a window opened for it alone
    // has closed).
    static Fichas_de_Produccion* Ver_detalle_ficha(qint64 id, Origen origen);
    // False when the sheet was not shown: the window may be closing and is not touched again.
    bool abrirEnDetalle(qint64 id, Origen origen);

    // The products window's steps after a product was corrected (dependent-refresh registry):
    // the toolbar's save, with its messages.
    void Guardar_datos_para_ver_detalle();

    // The sheet on screen, unsaved edits included, stored as a new sheet under a name asked for.
    void Guardar_como();
    void Buscar_ficha_nombre();
    // The click on `Ordenar_paras`: the silent save, then the para-ordering dialog.
    void Ordenar_paras_Click();
    // An entry of the Imprimir menu, after the print right, on the window's table set: false
    // when the key is no print of the menu. Production and banquet sheets print through here.
    bool Imprimir(const QString& clave);
    // Every print goes through these: a layout to the viewer, maximised and in front
    // (shell::Lanzar_DSR), a report file to its preview (shell::Lanzar_informe). Tests put their own.
    using Impresora = std::function<QWidget*(const informes::TrabajoImpresion&)>;
    static Impresora& impresora();
    static Impresora& lanzadorInformes();

protected:
    Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) override;
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    bool leerAntesDeNuevo() override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    QString mensajeGuardadoDeNuevo(plataforma::ConexionBD& bd, const QVariant& id) override;
    bool guardiasBorrado(plataforma::ConexionBD& bd) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void guardadoEnDetalle() override;
    void antesDeBoton() override { editor_->confirmarEdiciones(); }
    void botonPropio(const QString& clave) override;
    void menuPropio(const QString& clave) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The lists read again; `escandallo`: the grid then laid out for the "Escandallo" tick.
    void leerListas(bool escandallo);
    bool cambiaClasificacion() const;
    // Writes the screen as sheet `id` (a new key when `nueva`) with its lines, steps and
    // materials, inside the caller's transaction; `nombre`, when not null, replaces the name.
    qint64 escribirFicha(plataforma::ConexionBD& bd, qint64 id, bool nueva, bool cambiaClasi, const QString& nombre);
    void mostrarGuardada();

    EditorFicha* editor_ = nullptr;
    VarianteFichas v_;
    QString sqlRegistros_, sqlNumero_;
    registro::IndiceRegistros porClasificacion_;
    registro::IndiceRegistros porNumero_;
    qint64 idFichaActual_ = 0;
    QString clasificacionAnterior_;
    QVariant claveClasificacionAnterior_;  // the key of the classification shown (Null: none)
    bool guardandoParaOrdenar_ = false;  // set only around the save that the para ordering runs
};

// Makes the main window's "Fichas de Producción" open this window.
void registrarVentanaFichas();

}  // namespace fichas
