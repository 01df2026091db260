#pragma once
#include "guardado_ficha.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace plataforma {
class ConexionBD;
}

// Kitchen materials: the catalogue (table Material, one row per name and two-letter code: use
// 'P' pase or 'R' preparación, then 'L' Cuchillos, 'C' Calderería or 'V' Varios) and the panel
// of the tab "Materiales a emplear", where a sheet chooses its materials. Every material is
// handled by its Id, never found again by its name: a material renamed or deleted from another
// place never makes the sheet store another material in its stead.
namespace fichas {

struct MaterialCatalogo {
    qint64 id = 0;
    QString nombre;
    QString codigo;  // "PL", "PC", "PV", "RL", "RC", "RV"
};

// The catalogue, in Spanish name order; rows with another code are left out.
QList<MaterialCatalogo> leerCatalogoMateriales(plataforma::ConexionBD& bd);

enum class ResultadoMaterial { Hecho, Duplicado, Desaparecido, NombreVacio };
// Adds a material under `codigo`, its name trimmed; refused when another of the same code has
// that name (case aside).
ResultadoMaterial anadirMaterial(plataforma::ConexionBD& bd, const QString& nombre, const QString& codigo,
                                 qint64* id = nullptr);
// Renames the material `id` (the name trimmed); a change of case alone is accepted.
ResultadoMaterial renombrarMaterial(plataforma::ConexionBD& bd, qint64 id, const QString& nombre);
// Removes the material `id` from the catalogue; the sheets' rows that name it are no longer
// shown and go at their sheet's next save.
ResultadoMaterial eliminarMaterial(plataforma::ConexionBD& bd, qint64 id);
// How many sheets (production sheets, base recipes and banquet sheets alike) use material `id`.
int fichasConMaterial(plataforma::ConexionBD& bd, qint64 id);

// The two frames "Materiales de Pase " and "Materiales de Preparación": for each use three
// catalogue check lists (Cuchillos, Calderería, Varios) holding the materials not chosen, one
// check list of the chosen ones, and the buttons to add, delete and rename catalogue materials
// and to choose and discard the ticked ones. Every item keeps its material's Id.
class PanelMateriales : public QWidget {
    Q_OBJECT
public:
    explicit PanelMateriales(QWidget* padre = nullptr);

    enum Uso { Pase = 0, Preparacion = 1 };
    enum Categoria { Cuchillos = 0, Caldereria = 1, Varios = 2 };
    QListWidget* catalogo(Uso u, Categoria c) const { return listas_[u][c]; }
    QListWidget* elegidos(Uso u) const { return elegidosLista_[u]; }
    QPushButton* boton(const QString& nombre) const;

    // Shows the catalogue and, chosen, the materials given (the sheet's, as stored).
    void cargar(plataforma::ConexionBD& bd, const QList<MaterialElegido>& elegidos);
    // The catalogue read again (`Cargar_materiales`), the chosen lists kept; opens the program's
    // database.
    void Cargar_materiales();
    // The same on an open connection.
    void recargarCatalogo(plataforma::ConexionBD& bd);
    void vaciarElegidos();
    // The materials chosen, pase first, each list in its (name) order.
    QList<MaterialElegido> materialesElegidos() const;
    // Ticks the catalogue items of these materials (a base recipe's) and chooses every ticked
    // catalogue item; one already chosen is not in a catalogue list and so is not added twice.
    void elegir(const QList<MaterialElegido>& materiales);

    // The rights of the catalogue edits, asked of the window ('M' modify, 'B' delete): an add
    // or a rename needs 'M'; a delete needs 'B' and then the delete key ("E"). Each refusal
    // is said and changes nothing. Unset: the edits are not checked.
    void establecerPermisos(std::function<bool(char)> permiso) { permiso_ = std::move(permiso); }

    // The buttons' work.
    void Pasar_Materiales(Uso u);
    void Descartar(Uso u);
    void Nuevo_material(Uso u);
    void Modificar_material(Uso u);
    void Eliminar_material(Uso u);
    void Activar_y_desactivar_botones(Uso u);

signals:
    // The chosen lists changed (the sheet is modified).
    void modificado();

private:
    QWidget* construirMarco(Uso u);
    void llenarCatalogo(const QList<MaterialCatalogo>& catalogo);
    static void llenarLista(QListWidget* l, const QList<const MaterialCatalogo*>& materiales);
    static void insertarOrdenado(QListWidget* l, QListWidgetItem* item);
    // Moves every ticked item of `de`, unticked, to the list `a` gives for it, in its order.
    static void moverMarcados(QListWidget* de, const std::function<QListWidget*(QListWidgetItem*)>& a);
    QList<QPair<QListWidgetItem*, Categoria>> marcadosCatalogo(Uso u) const;

    const QList<MaterialCatalogo>& catalogoActual(plataforma::ConexionBD& bd);

    QList<MaterialCatalogo> catalogo_;  // as last read, with the file's version then
    std::optional<quint64> versionCatalogo_;
    QString rutaCatalogo_;
    std::array<std::array<QListWidget*, 3>, 2> listas_{};
    std::array<QListWidget*, 2> elegidosLista_{};
    QHash<QString, QPushButton*> botones_;
    std::function<bool(char)> permiso_;
    // Whether the edit may go on: the right `derecho` of the window, said when refused.
    bool permitido(char derecho, const QString& titulo) const;
};

}  // namespace fichas
