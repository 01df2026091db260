#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

// The two pick lists: one item of a list (`Preguntar_item`) or several ticked items
// (`Preguntar_item_check`). The caller gives the caption, which is at once the title the user
// sees and the mode that decides which results are recorded; the outcome is left in the
// result globals below, which keep their values from one showing to the next.
//
// Both go through the prompt seam ("Preguntar_item" / "Preguntar_item_check"): the request
// carries the caption as `titulo`, the question as `texto` and the items, already sorted, as
// `lista` (the ids of the pick-one items in datos["ids"]). The answer:
//  - cancelled (Cancelar or the close box): `cancelada` or the button Cancelar;
//  - pick one: `valor` the index of the chosen item (-1 for none), or else `texto` the chosen
//    item's text ("" for none);
//  - tick several: `valor` the list of ticked indexes (or of ticked texts).
namespace shell {

inline constexpr int kCapacidadEtiquetas = 300;
inline constexpr int kCapacidadMenus = 4;
inline constexpr int kCapacidadFichas = 300;

// Pick-one results.
inline QString Elemento_elegido;     // trimmed text of the chosen item; "" after Cancelar
inline qint32 Id_elegido = 0;        // id of the chosen item in the id modes; 1 in the base-recipe step
inline QString Explicacion_elegida;  // chosen text, untrimmed, in the yield-test explanation mode

// Tick results. The names stand in slots 1 up to the smaller of the count and the capacity,
// in list order; every other slot (slot 0 included) holds "". A count may exceed its capacity.
inline int Num_productos_etiquetas = 0;
inline std::array<QString, kCapacidadEtiquetas + 1> Productos_etiquetas;
inline int Num_menus_elegidos = 0;
inline std::array<QString, kCapacidadMenus + 1> Menus_elegidos;
// The keys of the ticked menus, slot by slot with Menus_elegidos, when the list was given ids;
// 0 in every other slot.
inline std::array<qint64, kCapacidadMenus + 1> Ids_menus_elegidos{};
inline int Num_fichas_elegidas = 0;
inline std::array<QString, kCapacidadFichas + 1> Fichas_elegidas;
// The ids of the ticked sheets, slot by slot with Fichas_elegidas, when the list was given ids
// (two sheets of one name are told apart by them); 0 in every other slot.
inline std::array<qint64, kCapacidadFichas + 1> Ids_fichas_elegidas{};

// The captions that are modes.
inline const QString kModoExplicacion = "Explicación del Test de rendimiento";
inline const QString kModoRecetaBase = "Paso 1/2 - Añadir receta base";
inline const QString kModoEtiquetas = "Paso 1/5 - Imprimir etiquetas";

// One item of a pick-one list: the text shown and, in the id modes, the record's id.
struct ElementoLista {
    ElementoLista(const QString& texto_, std::optional<qint32> id_ = std::nullopt) : texto(texto_), id(id_) {}
    ElementoLista(const char* texto_) : texto(QString::fromUtf8(texto_)) {}
    QString texto;
    std::optional<qint32> id;
};
QList<ElementoLista> aElementos(const QStringList& textos);

// Shows the pick-one list and records the outcome.
void Preguntar_item(const QString& caption, const QString& pregunta, const QList<ElementoLista>& elementos);

// Shows the tick list and records the outcome.
// `ids`, when given, holds an id for each item (in the order of `elementos`): the ticked
// items' ids are recorded beside their names (Ids_fichas_elegidas, Ids_menus_elegidos).
void Preguntar_item_check(const QString& caption, const QString& pregunta, const QStringList& elementos,
                          const QList<qint64>& ids = {});

// True when the caption refuses an empty choice of the pick-one list; the real window asks it
// before closing, and `avisarEleccionVacia` shows the warning (clearing the explanation in
// its mode).
bool eleccionVaciaRechazada(const QString& caption);
void avisarEleccionVacia(const QString& caption);

// The items in list order: the order of names (plataforma::ordenNombres; texts of one name keep
// their order).
QList<ElementoLista> ordenarElementos(QList<ElementoLista> elementos);

// Installs the real windows as the handlers of the two kinds of prompt.
void registrarListas();

}  // namespace shell
