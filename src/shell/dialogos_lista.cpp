// The real windows of the two pick lists.
#include "dialogos_lista.h"

#include "globales.h"
#include "preguntar_item.h"

#include "platform/busqueda_lista.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "platform/ventanas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace shell {
namespace {

using plataforma::twipsAPixeles;

void colocarEnLista(QWidget* w, int x, int y, int ancho, int alto) {
    w->setGeometry(twipsAPixeles(x), twipsAPixeles(y), twipsAPixeles(ancho), twipsAPixeles(alto));
}

// The frame both lists share: a fixed dialog at 1560 twips from the top and PosX_dialogos from
// the left, the question, Aceptar and Cancelar (neither of them default), Escape ignored and
// the close box acting as Cancelar.
class DialogoLista : public QDialog {
public:
    DialogoLista(const plataforma::Peticion& p, int ancho, int alto, int anchoPregunta, int xBotones) {
        setWindowTitle(p.titulo);
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // Wide enough for the caption: the question, the list and the buttons move with the edge.
        ensanche_ = std::max(0, plataforma::pixelesATwips(plataforma::anchoParaTitulo(p.titulo)) - ancho);
        ancho += ensanche_;
        anchoPregunta += ensanche_;
        xBotones += ensanche_;
        setFixedSize(twipsAPixeles(ancho), twipsAPixeles(alto));
        pregunta_ = new QLabel(p.texto, this);
        pregunta_->setObjectName("Pregunta");
        pregunta_->setWordWrap(true);
        pregunta_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        colocarEnLista(pregunta_, 120, 240, anchoPregunta, 1035);
        aceptar_ = new QPushButton("&Aceptar", this);
        aceptar_->setObjectName("Command1");
        cancelar_ = new QPushButton("&Cancelar", this);
        cancelar_->setObjectName("Command2");
        for (QPushButton* b : {aceptar_, cancelar_}) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }
        colocarEnLista(aceptar_, xBotones, 120, 1095, 375);
        colocarEnLista(cancelar_, xBotones, 600, 1095, 375);
        connect(aceptar_, &QPushButton::clicked, this, [this] { aceptar(); });
        connect(cancelar_, &QPushButton::clicked, this, [this] { reject(); });
        const QRect pantalla = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
        move(pantalla.left() + twipsAPixeles(PosX_dialogos), pantalla.top() + twipsAPixeles(1560));
    }

    virtual void aceptar() = 0;
    virtual plataforma::Respuesta respuesta() const = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) return;  // Escape does nothing
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        e->accept();
        reject();
    }
    // Enter accepts only inside the list.
    void aceptarConEnter(QWidget* lista) { lista->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                aceptar();
                return true;
            }
        }
        return QDialog::eventFilter(o, e);
    }

    int ensanche_ = 0;  // twips added to the width for the caption
    QLabel* pregunta_;
    QPushButton* aceptar_;
    QPushButton* cancelar_;
};

class DialogoPreguntarItem : public DialogoLista {
public:
    explicit DialogoPreguntarItem(const plataforma::Peticion& p) : DialogoLista(p, 5040, 2040, 3660, 3840) {
        setObjectName("Preguntar_item");
        caption_ = p.titulo;
        lista_ = new QComboBox(this);
        lista_->setObjectName("Lista");
        lista_->setEditable(false);
        plataforma::prepararListaLarga(lista_);  // every client, say
        lista_->addItems(p.lista);
        lista_->setCurrentIndex(-1);
        lista_->setMaxVisibleItems(16);
        colocarEnLista(lista_, 120, 1680, 4815 + ensanche_, 315);
        // A long item can be read whole in the tool tip.
        connect(lista_, &QComboBox::activated, this, [this](int i) { lista_->setToolTip(lista_->itemText(i)); });
        aceptarConEnter(lista_);
        plataforma::buscarAlTeclear(lista_);
        // The list drops down once, 200 ms after the dialog opened.
        auto* timer = new QTimer(this);
        timer->setObjectName("Timer1");
        timer->setSingleShot(true);
        timer->setInterval(200);
        connect(timer, &QTimer::timeout, this, [this] {
            if (isVisible()) lista_->showPopup();
        });
        timer->start();
    }

    void aceptar() override {
        if (lista_->currentText().isEmpty() && eleccionVaciaRechazada(caption_)) {
            avisarEleccionVacia(caption_);
            return;
        }
        accept();
    }

    plataforma::Respuesta respuesta() const override {
        plataforma::Respuesta r;
        r.boton = plataforma::Boton::Aceptar;
        r.valor = lista_->currentIndex();
        r.texto = lista_->currentText();
        return r;
    }

private:
    QString caption_;
    QComboBox* lista_;
};

// The items of a tick list are one line each in the same font: the list measures one item for
// all of them (instead of laying out each of thousands of names), as high as the first and as
// wide as the widest of the longest texts, so that the longest names can still be scrolled to.
class DelegadoUniforme : public QStyledItemDelegate {
public:
    DelegadoUniforme(const QStringList& textos, QObject* padre) : QStyledItemDelegate(padre) {
        std::vector<int> filas(size_t(textos.size()));
        std::iota(filas.begin(), filas.end(), 0);
        const size_t n = std::min<size_t>(filas.size(), kMedidas);
        std::partial_sort(filas.begin(), filas.begin() + std::ptrdiff_t(n), filas.end(),
                          [&](int a, int b) { return textos[a].size() > textos[b].size(); });
        largas_.assign(filas.begin(), filas.begin() + std::ptrdiff_t(n));
    }
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        QSize r = QStyledItemDelegate::sizeHint(opcion, indice);
        for (int fila : largas_)
            r.setWidth(std::max(r.width(), QStyledItemDelegate::sizeHint(opcion, indice.siblingAtRow(fila)).width()));
        return r;
    }

private:
    static constexpr size_t kMedidas = 32;  // texts measured: the longest by characters
    std::vector<int> largas_;
};

class DialogoPreguntarItemCheck : public DialogoLista {
public:
    explicit DialogoPreguntarItemCheck(const plataforma::Peticion& p) : DialogoLista(p, 7095, 3435, 5700, 5880) {
        setObjectName("Preguntar_item_check");
        lista_ = new QListWidget(this);
        lista_->setObjectName("Lista");
        lista_->setUniformItemSizes(true);
        lista_->setItemDelegate(new DelegadoUniforme(p.lista, lista_));
        for (const QString& t : p.lista) {
            auto* item = new QListWidgetItem(t);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            lista_->addItem(item);
        }
        colocarEnLista(lista_, 120, 1680, 6855 + ensanche_, 1635);
        connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { lista_->setToolTip(i->text()); });
        aceptarConEnter(lista_);
    }

    void aceptar() override { accept(); }

    plataforma::Respuesta respuesta() const override {
        plataforma::Respuesta r;
        r.boton = plataforma::Boton::Aceptar;
        QVariantList marcados;
        for (int i = 0; i < lista_->count(); ++i)
            if (lista_->item(i)->checkState() == Qt::Checked) marcados << i;
        r.valor = marcados;
        return r;
    }

private:
    QListWidget* lista_;
};

plataforma::Respuesta mostrar(const plataforma::Peticion& p) {
    std::unique_ptr<QDialog> d(crearDialogoLista(p));
    d->exec();
    return respuestaDialogoLista(d.get());
}

}  // namespace

QDialog* crearDialogoLista(const plataforma::Peticion& p) {
    if (p.tipo == "Preguntar_item_check") return new DialogoPreguntarItemCheck(p);
    return new DialogoPreguntarItem(p);
}

plataforma::Respuesta respuestaDialogoLista(const QDialog* d) {
    const auto* lista = dynamic_cast<const DialogoLista*>(d);
    if (!lista || d->result() != QDialog::Accepted) return plataforma::Respuesta::cancelar();
    return lista->respuesta();
}

void registrarListas() {
    plataforma::registrarManejador("Preguntar_item", mostrar);
    plataforma::registrarManejador("Preguntar_item_check", mostrar);
}

}  // namespace shell
