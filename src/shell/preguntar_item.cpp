/*
 * Shows a single-choice or a tick list through the prompt seam and leaves the outcome in the
 * shared result globals, the caption deciding which of them are written. Items are sorted before
 * the request is built, so the indexes in an answer refer to the sorted list and not to the
 * caller's order. The single choice asks again while an empty answer is refused; the tick list
 * asks once. Callers read the globals after the call returns, before another list overwrites them.
 */
#include "preguntar_item.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/nombres.h"

#include <QApplication>
#include <algorithm>

namespace shell {
namespace {

const QStringList kModosId{"Vinos que ha tomado un Cliente", "Buscar por Nombre del Cliente",
                           "Menús que ha tomado un Cliente"};
const QStringList kModosMenus{"Paso 1/1 - Imprimir Menús de Degustación",
                              "Paso 1/1 - Imprimir Menús de banquetes de Degustación"};
const QStringList kModosFichas{"Paso 1/3 - Imprimir varias Recetas Base", "Exportar Fichas de Producción",
                               "Paso 1/3 - Imprimir varias Fichas de Producción",
                               "Paso 1/3 - Imprimir varias Fichas de Producción de banquetes"};

const QString kSeleccioneElemento = "Seleccione un elemento de la lista";

// The button No counts as a cancellation too, besides the flag and Cancelar.
bool esCancelacion(const plataforma::Respuesta& r) {
    return r.cancelada || r.boton == plataforma::Boton::Cancelar || r.boton == plataforma::Boton::No;
}

// Index of the chosen item in the answer, or -1 for none.
int indiceElegido(const plataforma::Respuesta& r, const QList<ElementoLista>& lista) {
    bool ok = false;
    const int i = r.valor.isValid() ? r.valor.toInt(&ok) : -1;
    // A numeric answer settles the matter: out of range it means no choice, and the text is not
    // tried. Only without a number is the text looked up, and of equal texts the first wins.
    if (ok) return (i >= 0 && i < lista.size()) ? i : -1;
    if (r.texto.isEmpty()) return -1;
    for (int k = 0; k < lista.size(); ++k)
        if (lista[k].texto == r.texto) return k;
    return -1;
}

// Slots are filled from 1, so an array of N holds N - 1 names. Walking the list instead of the
// ticks gives list order, counts a repeated tick once and ignores indexes outside the list. With
// Menus_elegidos (N = 5) and six ticks, slots 1 to 4 are filled and the count ends at 6, which
// lets the caller notice the excess.
template <std::size_t N>
void registrarTicks(const QStringList& lista, const QList<int>& marcados, int& contador,
                    std::array<QString, N>& nombres, const QList<ElementoLista>* elementos = nullptr,
                    std::array<qint64, N>* ids = nullptr) {
    constexpr int capacidad = int(N) - 1;
    contador = 0;
    // Emptied first, so that a shorter selection leaves no names or ids of the previous one
    // behind.
    for (auto& n : nombres) n.clear();
    if (ids) ids->fill(0);
    for (int i = 0; i < lista.size(); ++i) {
        if (!marcados.contains(i)) continue;
        ++contador;
        if (contador > capacidad) continue;
        nombres[contador] = lista[i];
        if (ids && elementos && (*elementos)[i].id) (*ids)[contador] = *(*elementos)[i].id;
    }
}

}  // namespace

QList<ElementoLista> ordenarElementos(QList<ElementoLista> elementos) {
    // The order of names computed once (the weights of each text read a single time), as the
    // dialog library's lists are sorted: a list of every client or every sheet fills at once.
    QStringList textos;
    textos.reserve(elementos.size());
    for (const ElementoLista& e : elementos) textos << e.texto;
    QList<ElementoLista> r;
    r.reserve(elementos.size());
    // Each item is moved out of its old place, which relies on the order naming every index once.
    for (int i : plataforma::ordenNombres(textos)) r << std::move(elementos[i]);
    return r;
}

// Only the base-recipe step accepts an empty choice; it then records an empty Elemento_elegido
// with Id_elegido 1.
bool eleccionVaciaRechazada(const QString& caption) { return caption != kModoRecetaBase; }

void avisarEleccionVacia(const QString& caption) {
    if (caption == kModoExplicacion) Explicacion_elegida.clear();
    plataforma::MsgBox(kSeleccioneElemento, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, caption);
}

void Preguntar_item(const QString& caption, const QString& pregunta, const QList<ElementoLista>& elementos) {
    const QList<ElementoLista> lista = ordenarElementos(elementos);
    plataforma::Peticion p;
    p.tipo = "Preguntar_item";
    p.titulo = caption;
    p.texto = pregunta;
    QVariantList ids;
    for (const auto& e : lista) {
        p.lista << e.texto;
        // An item without id still adds an invalid QVariant, keeping ids and texts in step
        // position by position.
        ids << (e.id ? QVariant(*e.id) : QVariant());
    }
    p.datos = {{"ids", ids}};
    for (;;) {
        const plataforma::Respuesta r = plataforma::preguntar(p);
        if (esCancelacion(r)) {
            Elemento_elegido.clear();
            Explicacion_elegida.clear();
            Id_elegido = 0;
            return;
        }
        const int i = indiceElegido(r, lista);
        const QString texto = i >= 0 ? lista[i].texto : QString();
        // An empty choice: the list stays open where the mode refuses it.
        if (texto.isEmpty() && eleccionVaciaRechazada(caption)) {
            avisarEleccionVacia(caption);
            continue;
        }
        // Only the explanation is written in this mode; Elemento_elegido and Id_elegido keep their
        // earlier values.
        if (caption == kModoExplicacion) {
            Explicacion_elegida = texto;
            return;
        }
        Elemento_elegido = texto.trimmed();
        if (kModosId.contains(caption)) {
            // The item's own id comes first. Failing that, a text ending in "        42" gives 42,
            // and an ending that is not a number gives 0. Outside the id modes and the base-recipe
            // step, Id_elegido is left as it was.
            const std::optional<qint32> id = i >= 0 ? lista[i].id : std::nullopt;
            // Items built the older way carry the id in their last ten characters.
            Id_elegido = id ? *id : texto.right(10).trimmed().toInt();
        } else if (caption == kModoRecetaBase) {
            Id_elegido = 1;
        }
        return;
    }
}

QList<ElementoLista> aElementos(const QStringList& textos) {
    QList<ElementoLista> l;
    for (const QString& t : textos) l.append(ElementoLista(t));
    return l;
}

void Preguntar_item_check(const QString& caption, const QString& pregunta, const QStringList& elementos,
                          const QList<qint64>& ids) {
    QList<ElementoLista> conIds;
    // Ids are paired with their texts before sorting, so each follows its item; when `ids` is
    // shorter, the remaining items have none.
    for (int i = 0; i < elementos.size(); ++i)
        conIds.append(ElementoLista(elementos[i], i < ids.size() ? std::optional<qint32>(qint32(ids[i])) : std::nullopt));
    const QList<ElementoLista> ordenados = ordenarElementos(conIds);
    plataforma::Peticion p;
    p.tipo = "Preguntar_item_check";
    p.titulo = caption;
    p.texto = pregunta;
    for (const auto& e : ordenados) p.lista << e.texto;
    const plataforma::Respuesta r = plataforma::preguntar(p);
    // Zeroing the three counts, whatever the mode, is how a caller recognises the cancellation.
    if (esCancelacion(r)) {
        // The names of an earlier selection stay, but no caller acts on them.
        Num_productos_etiquetas = 0;
        Num_menus_elegidos = 0;
        Num_fichas_elegidas = 0;
        return;
    }
    QList<int> marcados;
    // Ticks may come as texts or as indexes. A text not in the list is dropped, and a repeated
    // text stands for its first item.
    for (const QVariant& v : r.valor.toList()) {
        if (v.typeId() == QMetaType::QString) {
            const int i = p.lista.indexOf(v.toString());
            if (i >= 0) marcados << i;
        } else {
            marcados << v.toInt();
        }
    }
    if (caption == kModoEtiquetas) {
        registrarTicks(p.lista, marcados, Num_productos_etiquetas, Productos_etiquetas);
    } else if (kModosMenus.contains(caption)) {
        registrarTicks(p.lista, marcados, Num_menus_elegidos, Menus_elegidos, &ordenados, &Ids_menus_elegidos);
        // The selection is already recorded here and the count stays above 4. Every stacked
        // override cursor is removed so that the warning appears with the normal pointer.
        if (Num_menus_elegidos > kCapacidadMenus) {
            while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
            plataforma::MsgBox("Únicamente se mostrarán los primeros 4 menús seleccionados",
                               plataforma::Icono::Informacion, plataforma::Botones::Aceptar,
                               "Paso 1/1 - Imprimir Menús de Degustación");
        }
    } else if (kModosFichas.contains(caption)) {
        registrarTicks(p.lista, marcados, Num_fichas_elegidas, Fichas_elegidas, &ordenados, &Ids_fichas_elegidas);
        if (Num_fichas_elegidas > kCapacidadFichas)
            plataforma::MsgBox("Sólo se tendrán en cuenta las primeras 300 Fichas de Producción seleccionadas.",
                               plataforma::Icono::Informacion, plataforma::Botones::Aceptar, caption);
    }
}

}  // namespace shell
