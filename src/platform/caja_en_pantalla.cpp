#include "caja_en_pantalla.h"

#include "programa.h"

#include <algorithm>

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

namespace plataforma {

namespace {

// The part of the screen's height the box's text may take: the rest is for its title bar, its
// buttons, the details button and its margins.
constexpr double kParteDelAlto = 0.6;
// The longest last paragraph that stays out of the scrolled part.
constexpr int kUltimoParrafo = 400;

}  // namespace

void caberEnPantalla(QMessageBox& caja) {
    auto* texto = caja.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* rejilla = qobject_cast<QGridLayout*>(caja.layout());
    if (!texto || !rejilla || rejilla->indexOf(texto) < 0) return;
    QScreen* pantalla = caja.screen() ? caja.screen() : QGuiApplication::primaryScreen();
    const QSize disponible = pantalla ? pantalla->availableGeometry().size() : tamanoPantalla();
    const int alto = std::min(disponible.height(), tamanoPantalla().height());
    // The width the box wraps a long text at (the toolkit's own rule: half the screen, at most
    // 500 pixels).
    const int ancho = std::min(disponible.width() / 2, 500);
    const int altoMaximo = int(alto * kParteDelAlto);
    const bool partia = texto->wordWrap();
    texto->setWordWrap(true);
    const int altoTexto = texto->heightForWidth(ancho);
    if (altoTexto <= altoMaximo) {
        texto->setWordWrap(partia);  // as the box had it: it decides itself when to wrap
        return;
    }
    // Its last paragraph, when short (the question the buttons answer: "¿desea verlo...?"),
    // stays in view under the scrolled part, in a label of its own.
    QLabel* ultimo = nullptr;
    const QString entero = caja.text();
    const qsizetype corte = entero.lastIndexOf(QStringLiteral("\n\n"));
    if (caja.informativeText().isEmpty() && !Qt::mightBeRichText(entero) && corte > 0 &&
        entero.size() - corte <= kUltimoParrafo) {
        caja.setText(entero.left(corte));
        texto->setWordWrap(true);
        ultimo = new QLabel(entero.mid(corte + 2), &caja);
        ultimo->setObjectName(QStringLiteral("ultimo_parrafo"));
        ultimo->setTextFormat(Qt::PlainText);
        ultimo->setWordWrap(true);
        ultimo->setTextInteractionFlags(texto->textInteractionFlags());
    }
    int fila = 0, columna = 0, filas = 1, columnas = 1;
    rejilla->getItemPosition(rejilla->indexOf(texto), &fila, &columna, &filas, &columnas);
    rejilla->removeWidget(texto);
    auto* area = new QScrollArea(&caja);
    area->setObjectName(QStringLiteral("texto_desplazable"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidget(texto);
    // Its size is the box's: the box measures it by its minimum (the text inside scrolls).
    const int barra = area->verticalScrollBar()->sizeHint().width();
    area->setMinimumSize(ancho + barra, altoMaximo);
    area->setMaximumHeight(altoMaximo);
    rejilla->addWidget(area, fila, columna, filas, columnas);
    // The row under the text is free when the box has no informative text.
    if (ultimo) rejilla->addWidget(ultimo, fila + filas, columna, 1, columnas);
}

}  // namespace plataforma
