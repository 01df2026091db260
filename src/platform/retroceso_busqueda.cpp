#include "retroceso_busqueda.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QSignalBlocker>

namespace plataforma {
namespace {

// The list of items whose search Qt runs for `o`: its own, or a closed list's (QComboBox
// searches through its view).
QAbstractItemView* vistaDe(const QObject* o) {
    if (auto* lista = qobject_cast<const QComboBox*>(o)) return lista->view();
    return qobject_cast<QAbstractItemView*>(const_cast<QObject*>(o));
}

QModelIndex entradaDeLista(const QComboBox* lista) {
    return lista->model()->index(lista->currentIndex(), lista->modelColumn(), lista->rootModelIndex());
}

// Chooses `entrada` as Qt's search chooses what it finds: in a list of items (an open list's too)
// it becomes the current item; a closed list, whose search runs in its view (QComboBox's keyboard
// search), takes it and is activated, when it changed.
void elegirComoQt(QComboBox* lista, QAbstractItemView* vista, const QModelIndex& entrada) {
    if (!lista) {
        if (vista->currentIndex() != entrada) vista->setCurrentIndex(entrada);
        return;
    }
    const int fila = entrada.row();
    if (fila == lista->currentIndex()) return;
    vista->setCurrentIndex(entradaDeLista(lista));
    vista->setCurrentIndex(entrada);
    lista->setCurrentIndex(fila);
    emit lista->activated(fila);
    emit lista->textActivated(lista->itemText(fila));
}

// Qt's own search in `vista` made to go on from `texto`, its pause counted from now, with nothing
// seen: an empty search starts it anew, and `texto` searched at once after it is its text (from
// the entry the list stands on, which matches it when anything did); the current item and the
// selection are put back as they were, the signals held meanwhile.
void seguirEnQt(QComboBox* lista, QAbstractItemView* vista, const QString& texto) {
    QItemSelectionModel* seleccion = vista->selectionModel();
    if (!seleccion || !vista->model()) return;
    const QPersistentModelIndex actual = seleccion->currentIndex();
    const QItemSelection elegidas = seleccion->selection();
    const QPersistentModelIndex desde = lista ? QPersistentModelIndex(entradaDeLista(lista)) : actual;
    {
        const QSignalBlocker callarSeleccion(seleccion);
        const QSignalBlocker callarVista(vista);
        const QSignalBlocker callarLista(lista);
        vista->keyboardSearch(QString());
        if (!texto.isEmpty()) {
            seleccion->setCurrentIndex(desde, QItemSelectionModel::NoUpdate);
            vista->keyboardSearch(texto);
        }
        seleccion->setCurrentIndex(actual, QItemSelectionModel::NoUpdate);
        seleccion->select(elegidas, QItemSelectionModel::ClearAndSelect);
    }
    vista->viewport()->update();
}

}  // namespace

void RetrocesoBusquedaQt::anotar(QObject* lista, const QString& caracter) {
    QPersistentModelIndex entrada;
    if (auto* c = qobject_cast<QComboBox*>(lista)) entrada = entradaDeLista(c);
    else if (QAbstractItemView* vista = vistaDe(lista)) entrada = vista->currentIndex();
    pasos_.push_back({texto_, entrada});
    texto_ += caracter;
}

bool RetrocesoBusquedaQt::puede(const QObject* lista) const {
    const QAbstractItemView* vista = vistaDe(lista);
    const QWidget* foco = QApplication::focusWidget();
    return !pasos_.empty() && vista && !(foco && foco != vista && vista->isAncestorOf(foco));
}

void RetrocesoBusquedaQt::retroceder(QObject* lista) {
    if (pasos_.empty()) return;
    const Paso paso = pasos_.back();
    pasos_.pop_back();
    texto_ = paso.texto;
    auto* c = qobject_cast<QComboBox*>(lista);
    QAbstractItemView* vista = vistaDe(lista);
    if (!vista) return;
    if (!texto_.isEmpty() && paso.entrada.isValid()) elegirComoQt(c, vista, paso.entrada);
    seguirEnQt(c, vista, texto_);
}

void RetrocesoBusquedaQt::olvidar() {
    pasos_.clear();
    texto_.clear();
}

}  // namespace plataforma
