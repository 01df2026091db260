#pragma once
#include "editor_ficha.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"

// The production-sheet window: the kitchen's sheets (FICHASPRODUCCION rows with RB 0), one at a
// time, browsed by classification and name, each with its ingredients by para and their costs,
// its steps, materials, finishing texts, photo and vacuum-packing data, edited on screen by the
// sheet editor (sheets/editor_ficha.h).
namespace fichas {

// The sheet window's unsaved-changes flag, which the products window consults through the
// dependent-refresh registry. The banquet-sheet window keeps its own.
extern bool Registro_modificado_Fichas;

class Fichas_de_Produccion : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Fichas_de_Produccion(QWidget* padre = nullptr);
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
    // The key and number of the sheet on screen (each window keeps its own).
    qint64 Id_ficha_actual() const { return idFichaActual_; }
    qint64 Num_ficha_actual() const { return editor_->numFicha(); }
    const QString& Clasificacion_anterior() const { return clasificacionAnterior_; }

    // Where another window opens this one at one sheet.
    enum class Origen { Menu, Carta, Consulta };
    // A menu or carta line ("Ver detalle de la Ficha"): detail mode, the line buttons off, the
    // drop-down lists only from a menu; a query window: browse only. Null when the main window
    // is not loaded.
    static Fichas_de_Produccion* Ver_detalle_ficha(qint64 id, Origen origen);
    void abrirEnDetalle(qint64 id, Origen origen);

    // The products window's steps after a product was corrected (dependent-refresh registry).
    void Guardar_datos_para_ver_detalle();

    // The sheet on screen, unsaved edits included, stored as a new sheet under a name asked for.
    void Guardar_como();
    void Buscar_ficha_nombre();
    // The click on `Ordenar_paras`: the silent save, then the para-ordering dialog.
    void Ordenar_paras_Click();
    // An entry of the Imprimir menu, after the print right.
    void Imprimir(const QString& clave);
    // Set only around the save that the para ordering runs (`Guardando_para_ordenar`).
    bool Guardando_para_ordenar() const { return guardandoParaOrdenar_; }

protected:
    Situacion situar(plataforma::ConexionBD& bd, Paso paso, const QVariant& clave) override;
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    void prepararNuevo() override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    bool guardiasBorrado(plataforma::ConexionBD& bd) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void guardadoEnDetalle() override;
    void botonPropio(const QString& clave) override;
    void menuPropio(const QString& clave) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool cambiaClasificacion() const;
    // Writes the screen as sheet `id` (a new key when `nueva`) with its lines, steps and
    // materials, inside the caller's transaction; `nombre`, when not null, replaces the name.
    qint64 escribirFicha(plataforma::ConexionBD& bd, qint64 id, bool nueva, bool cambiaClasi, const QString& nombre);
    void mostrarGuardada();

    EditorFicha* editor_ = nullptr;
    int materialesOmitidos_ = 0;
    registro::IndiceRegistros porClasificacion_;
    registro::IndiceRegistros porNumero_;
    qint64 idFichaActual_ = 0;
    QString clasificacionAnterior_;
    bool guardandoParaOrdenar_ = false;
};

// Makes the main window's "Fichas de Producción" open this window.
void registrarVentanaFichas();

}  // namespace fichas
