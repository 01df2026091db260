#include "campos.h"

#include "platform/dialogo.h"
#include "platform/formato.h"
#include "globales.h"
#include "platform/esquema.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QToolTip>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace shell {
namespace {

// The line that takes the typing of a field (the field itself, or an editable combo's line).
QLineEdit* lineaDe(QWidget* w) {
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
    return nullptr;
}

const char* const kPropiedad = "opcionesTeclas";
const char* const kPropiedadLongitud = "longitudMaxima";

class FiltroTeclas : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(objeto);
        if (!w) return false;
        const int opciones = w->property(kPropiedad).toInt();
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (enter && (opciones & (kEnterTabula | kNumerico | kSoloDigitos))) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &tab);
            return true;
        }
        const QString texto = tecla->text();
        if ((opciones & kSinApostrofo) && texto == "'") return true;
        if ((opciones & kMayusculas) && !texto.isEmpty() && texto[0].isPrint() && texto.toUpper() != texto) {
            if (auto* linea = qobject_cast<QLineEdit*>(w)) {
                QKeyEvent mayus(QEvent::KeyPress, tecla->key(), tecla->modifiers(), texto.toUpper());
                return QCoreApplication::sendEvent(linea, &mayus) || true;
            }
        }
        if (opciones & (kNumerico | kSoloDigitos)) {
            // Ctrl+V pastes as the context menu does: the box takes the text, its length check
            // refuses what does not fit, and the strict reader judges it where it is taken.
            if (tecla->matches(QKeySequence::Paste)) return false;
            if (texto.isEmpty() || !texto[0].isPrint()) return false;  // Backspace, arrows, shortcuts
            QLineEdit* linea = lineaDe(w);
            if (!linea) return true;
            // Blanks are never part of a number: the blank entry of a list (a vintage not given)
            // goes when the first key is typed, wherever the mouse put the cursor in it.
            if (!linea->text().isEmpty() && linea->text().trimmed().isEmpty()) linea->clear();
            QString actual = linea->text();
            int cursor = linea->cursorPosition();
            if (linea->hasSelectedText()) {
                cursor = linea->selectionStart();
                actual.remove(cursor, linea->selectedText().size());
            }
            const std::optional<Tecleo> t =
                teclaNumerica(texto, actual, cursor, opciones, w->property(kPropiedadLongitud).toInt());
            if (!t) return true;
            // The key itself, typed as it is: the box and the filters after this one take it.
            if (t->convertir < 0 && t->insertar == texto && !t->soloEnteros) return false;
            if (t->convertir >= 0) {
                // The separator typed before was a group separator: it becomes one.
                linea->setSelection(t->convertir, 1);
                linea->insert(Separador_miles);
                linea->end(false);
            }
            linea->insert(t->insertar);
            if (t->soloEnteros)
                QToolTip::showText(linea->mapToGlobal(QPoint(0, linea->height())), kSoloEnteros, linea);
            return true;
        }
        return false;
    }
};

// Typing stops at a field's length; see limitarLongitud.
class LimiteLongitud : public QObject {
public:
    LimiteLongitud(int maximo, QObject* padre) : QObject(padre), maximo_(maximo) {
        padre->setProperty(kPropiedadLongitud, maximo);
    }

    void fijar(int maximo) { maximo_ = maximo; }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* tecla = static_cast<QKeyEvent*>(e);
        const QString t = tecla->text();
        if (t.isEmpty() || !t[0].isPrint() || tecla->matches(QKeySequence::Paste)) return false;
        // A number box counts its length in the key filter (teclaNumerica, longitudContada).
        if (o->property(kPropiedad).toInt() & (kNumerico | kSoloDigitos)) return false;
        int largo = 0, seleccion = 0;
        if (auto* l = qobject_cast<QLineEdit*>(o)) {
            largo = int(l->text().size());
            seleccion = int(l->selectedText().size());
        } else if (auto* c = qobject_cast<QComboBox*>(o); c && c->lineEdit()) {
            largo = int(c->lineEdit()->text().size());
            seleccion = int(c->lineEdit()->selectedText().size());
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(o)) {
            largo = int(p->toPlainText().size());
            seleccion = int(p->textCursor().selectedText().size());
        } else {
            return false;
        }
        return largo - seleccion + int(t.size()) > maximo_;
    }

private:
    int maximo_;
};

// How many characters of what the user just put in (a paste, a drop, an input method) go beyond
// the field's length, given the text before and after the change: never more than were added,
// so that a longer text the program set is never cut, only kept from growing.
int exceso(qsizetype antes, qsizetype ahora, int maximo) {
    if (ahora <= maximo || ahora <= antes) return 0;
    return int(std::min(ahora - maximo, ahora - antes));
}

// The key options of a line: its own, or those of the editable combo it types for.
int opcionesDeLinea(const QLineEdit* l) {
    int o = opcionesTeclas(l);
    if (auto* c = qobject_cast<const QComboBox*>(l->parentWidget()); c && c->lineEdit() == l) o |= opcionesTeclas(c);
    return o;
}

// The same for whatever reaches a one-line box other than a key: the excess of a user's change
// is cut before anybody hears of the change; in a number box a change that does not fit is
// refused whole and told (a number cut short would be another number). Changes made by the
// program (setText) are left as they are. Another validator of the box keeps judging what
// remains. Lengths are counted as the box counts them (longitudContada: a number box's group
// separators are free).
class ValidadorLongitud : public QValidator {
public:
    ValidadorLongitud(QLineEdit* caja, int maximo) : QValidator(caja), caja_(caja), maximo_(maximo) {
        anterior_ = longitudContada(caja, caja->text());
        previo_ = caja->validator();
        connect(caja, &QLineEdit::textChanged, this, [this](const QString& t) { anterior_ = longitudContada(caja_, t); });
    }

    void fijar(int maximo) { maximo_ = maximo; }

    State validate(QString& texto, int& pos) const override {
        if (caja_->isModified()) {
            const qsizetype ahora = longitudContada(caja_, texto);
            int sobra = exceso(anterior_, ahora, maximo_);
            // A paste brings several characters at once (a key that gets this far, one).
            if (sobra > 0 && ahora - anterior_ > 1 && (opcionesDeLinea(caja_) & (kNumerico | kSoloDigitos))) {
                avisarNoCabe();
                return Invalid;  // the box keeps what it held
            }
            // The counted characters before the cursor go, last first.
            while (sobra > 0 && pos > 0) {
                if (longitudContada(caja_, texto.mid(pos - 1, 1)) > 0) --sobra;
                texto.remove(--pos, 1);
            }
        }
        return previo_ ? previo_->validate(texto, pos) : Acceptable;
    }
    void fixup(QString& texto) const override {
        if (previo_) previo_->fixup(texto);
    }

private:
    // Told once the paste is over (the box is in the middle of its change here); one message for
    // one refused change.
    void avisarNoCabe() const {
        if (avisoPendiente_) return;
        avisoPendiente_ = true;
        const int maximo = maximo_;
        QMetaObject::invokeMethod(
            caja_,
            [this, maximo] {
                avisoPendiente_ = false;
                plataforma::MsgBox(kNumeroNoCabe.arg(maximo), plataforma::Icono::Exclamacion,
                                   plataforma::Botones::Aceptar, kTituloPegar);
            },
            Qt::QueuedConnection);
    }

    QLineEdit* caja_;
    int maximo_;
    qsizetype anterior_ = 0;
    QPointer<const QValidator> previo_;
    mutable bool avisoPendiente_ = false;
};

void limitarLinea(QLineEdit* caja, int maximo) {
    if (!caja) return;
    // A box limited again takes the new length (a grid's editor set by its base, then by the grid).
    LimiteLongitud* filtro = nullptr;
    for (QObject* hijo : caja->children())
        if (!filtro) filtro = dynamic_cast<LimiteLongitud*>(hijo);
    if (filtro) filtro->fijar(maximo);
    else caja->installEventFilter(new LimiteLongitud(maximo, caja));
    if (auto* v = dynamic_cast<ValidadorLongitud*>(const_cast<QValidator*>(caja->validator()))) v->fijar(maximo);
    else caja->setValidator(new ValidadorLongitud(caja, maximo));
}

// A multi-line box: a change the user made (the document keeps its undo steps; the program's
// setPlainText does not) that goes beyond the length loses what went beyond, before the cursor.
void limitarMultilinea(QPlainTextEdit* caja, int maximo) {
    caja->installEventFilter(new LimiteLongitud(maximo, caja));
    auto anterior = std::make_shared<qsizetype>(caja->toPlainText().size());
    auto delUsuario = std::make_shared<bool>(false);
    auto cortando = std::make_shared<bool>(false);
    QTextDocument* d = caja->document();
    QObject::connect(d, &QTextDocument::contentsChange, caja, [d, delUsuario](int, int, int) {
        *delUsuario = d->isUndoRedoEnabled();
    });
    QObject::connect(caja, &QPlainTextEdit::textChanged, caja, [caja, maximo, anterior, delUsuario, cortando] {
        const qsizetype ahora = caja->document()->characterCount() - 1;
        const int sobra = *delUsuario && !*cortando ? exceso(*anterior, ahora, maximo) : 0;
        *delUsuario = false;
        if (sobra > 0) {
            *cortando = true;
            QTextCursor c = caja->textCursor();
            c.setPosition(std::max(0, c.position() - sobra), QTextCursor::KeepAnchor);
            c.removeSelectedText();
            caja->setTextCursor(c);
            *cortando = false;
        }
        *anterior = caja->document()->characterCount() - 1;
    });
}

FiltroTeclas* filtro() {
    static FiltroTeclas* f = new FiltroTeclas(QCoreApplication::instance());
    return f;
}

}  // namespace

void pintarCampo(QWidget* campo, const QColor& fondo, const QColor& texto) {
    if (!campo) return;
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::WindowText, texto);
    if (qobject_cast<QComboBox*>(campo)) p.setColor(QPalette::Button, fondo);
    campo->setPalette(p);
    if (auto* combo = qobject_cast<QComboBox*>(campo); combo && combo->lineEdit()) combo->lineEdit()->setPalette(p);
}

void Formatear_control(const QList<QWidget*>& campos, QWidget* foco) {
    for (QWidget* c : campos) pintarCampo(c, kFondoCampo, kTextoCampo);
    pintarCampo(foco, kFondoFoco, kTextoFoco);
}

void GrupoCampos::anadir(QWidget* campo) {
    if (!campo) return;
    campos_.append(campo);
    campo->installEventFilter(this);
    pintarCampo(campo, kFondoCampo, kTextoCampo);
}

QList<QWidget*> GrupoCampos::campos() const {
    QList<QWidget*> r;
    for (const auto& c : campos_)
        if (c) r << c.data();
    return r;
}

bool GrupoCampos::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) formatear(qobject_cast<QWidget*>(objeto));
    return false;
}

void configurarTeclas(QWidget* campo, int opciones) {
    if (!campo) return;
    campo->setProperty(kPropiedad, opciones);
    campo->removeEventFilter(filtro());
    if (opciones != kTeclasNormales) campo->installEventFilter(filtro());
    // A numeric box shows its whole figure, however long.
    if (auto* l = qobject_cast<QLineEdit*>(campo); l && (opciones & (kNumerico | kSoloDigitos))) cifraEntera(l);
}

void limitarLongitud(QWidget* campo, int maximo) {
    if (!campo || maximo <= 0) return;
    campo->setProperty(kPropiedadLongitud, maximo);
    if (auto* l = qobject_cast<QLineEdit*>(campo)) {
        limitarLinea(l, maximo);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(campo)) {
        limitarMultilinea(p, maximo);
    } else if (auto* c = qobject_cast<QComboBox*>(campo)) {
        // Keys typed into an editable combo reach its line first.
        campo->installEventFilter(new LimiteLongitud(maximo, campo));
        if (c->lineEdit()) {
            c->lineEdit()->setProperty(kPropiedadLongitud, maximo);
            limitarLinea(c->lineEdit(), maximo);
        }
    }
}

void limitarAColumna(QWidget* campo, const QString& tabla, const QString& columna) {
    limitarLongitud(campo, plataforma::longitudColumna(tabla, columna));
}

int longitudLimitada(const QWidget* campo) {
    if (!campo) return 0;
    if (const int n = campo->property(kPropiedadLongitud).toInt(); n > 0) return n;
    if (auto* l = qobject_cast<const QLineEdit*>(campo); l && l->maxLength() < 32767) return l->maxLength();
    if (auto* c = qobject_cast<const QComboBox*>(campo); c && c->lineEdit()) return longitudLimitada(c->lineEdit());
    return 0;
}

int anchoParaTexto(const QLineEdit* caja, const QString& texto) {
    QStyleOptionFrame o;
    o.initFrom(caja);
    o.lineWidth = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, caja);
    const QMargins m = caja->textMargins();
    // The box's own inner margin (2 pixels a side), room for the cursor and half a digit of air
    // on either side, so that even the largest value does not look squeezed.
    const QFontMetrics fm = caja->fontMetrics();
    const int contenido = fm.horizontalAdvance(texto) + 2 * 2 + m.left() + m.right() + 2 + fm.horizontalAdvance(u'0');
    return caja->style()->sizeFromContents(QStyle::CT_LineEdit, &o, QSize(contenido, fm.height()), caja)
        .width();
}

std::optional<Tecleo> teclaNumerica(const QString& tecla, const QString& texto, int cursor, int opciones,
                                    int maximo) {
    std::optional<Tecleo> t = plataforma::teclaNumerica(
        tecla, texto, cursor, opciones & kSoloDigitos, maximo,
        Separador_decimal.isEmpty() ? QChar(u',') : Separador_decimal[0],
        Separador_miles.isEmpty() ? QChar(u'.') : Separador_miles[0]);
    if (t && t->soloEnteros && (opciones & kSinSeparadores)) return std::nullopt;
    return t;
}

qsizetype longitudContada(const QWidget* campo, const QString& texto) {
    return opcionesTeclas(campo) & (kNumerico | kSoloDigitos) ? texto.size() - texto.count(Separador_miles)
                                                               : texto.size();
}

int opcionesTeclas(const QWidget* campo) { return campo ? campo->property(kPropiedad).toInt() : 0; }

bool comprobarNumero(QWidget* campo, const QString& titulo) {
    const int opciones = opcionesTeclas(campo);
    QLineEdit* linea = lineaDe(campo);
    if (!(opciones & (kNumerico | kSoloDigitos)) || !linea || linea->isReadOnly() || !campo->isEnabled()) return true;
    const std::optional<QString> aviso = numeroNoValido(linea->text(), opciones & kSoloDigitos);
    if (!aviso) return true;
    plataforma::MsgBox(*aviso, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, titulo);
    campo->setFocus();
    linea->selectAll();
    return false;
}

namespace {
// What a purchase-price box was shown from: the stored value and the text it was shown as.
const char* const kPrecioGuardado = "precioGuardado";
const char* const kPrecioMostrado = "precioMostrado";
}  // namespace

void mostrarPrecioCompra(QLineEdit* caja, const QVariant& valor, const QString& vacio) {
    const bool nulo = valor.isNull() || valor.toString().trimmed().isEmpty();
    const double v = nulo ? 0.0 : valor.toDouble();
    const QString texto = nulo ? vacio : plataforma::TextoPrecioCompra(v);
    caja->setProperty(kPrecioGuardado, v);
    caja->setProperty(kPrecioMostrado, texto);
    if (!caja->property("precioVigilado").toBool()) {
        // Once the text is another (typed, pasted, cleared or written by the program), the box
        // holds what its text says: going back to the same text later is still a change.
        caja->setProperty("precioVigilado", true);
        QObject::connect(caja, &QLineEdit::textChanged, caja, [caja](const QString& t) {
            if (t != caja->property(kPrecioMostrado).toString()) caja->setProperty(kPrecioGuardado, QVariant());
        });
    }
    caja->setText(texto);
}

QVariant valorPrecioCompra(const QLineEdit* caja) {
    return plataforma::valorAGuardar(caja->text(), caja->property(kPrecioMostrado).toString(),
                                     caja->property(kPrecioGuardado));
}

QString textoCampo(const QWidget* campo) {
    if (auto* l = qobject_cast<const QLineEdit*>(campo)) return l->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(campo)) return p->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(campo)) return c->currentText();
    return QString();
}

bool escribirCampo(QWidget* campo, const QString& texto) {
    if (auto* l = qobject_cast<QLineEdit*>(campo)) {
        l->setText(texto);
        return true;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(campo)) {
        if (p->toPlainText() != texto) p->setPlainText(texto);
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(campo)) {
        const int i = c->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i < 0 && !c->isEditable()) return false;
        c->setCurrentIndex(i);
        if (i < 0) c->setEditText(texto);
        return true;
    }
    return false;
}

QString mensajeObligatorios(const QString& cabecera, const QStringList& etiquetas, const QString& separacion) {
    QString r = cabecera + separacion;
    for (int i = 0; i < etiquetas.size(); ++i) r += (i ? "\n" : "") + QString("   - ") + etiquetas[i];
    return r;
}

namespace {

// Shrinks the font of a figure box while its figure does not fit; see cifraEntera.
class CifraEntera : public QObject {
public:
    explicit CifraEntera(QLineEdit* caja) : QObject(caja), caja_(caja), base_(caja->font()) {
        setObjectName("cifraEntera");
        caja->installEventFilter(this);
        connect(caja, &QLineEdit::textChanged, this, &CifraEntera::ajustar);
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) ajustar();
        if (e->type() == QEvent::FontChange && !ajustando_) {
            base_ = caja_->font();  // the window chose another font: it is the box's own
            ajustar();
        }
        return false;
    }

    void ajustar() {
        const QMargins m = caja_->textMargins();
        // The box's inner margin of 2 pixels a side, and a pixel for the cursor.
        const int sitio = caja_->contentsRect().width() - m.left() - m.right() - 2 * 2 - 1;
        const QString texto = caja_->text();
        QFont f = base_;
        const qreal minimo = base_.pointSizeF() * 3 / 5;
        const bool desplaza = caja_->property("cifrasReales").toInt() > 0;  // cifraDesplazable
        while (!desplaza && f.pointSizeF() - 0.25 >= minimo && QFontMetrics(f).horizontalAdvance(texto) > sitio)
            f.setPointSizeF(f.pointSizeF() - 0.25);
        if (f == caja_->font()) return;
        ajustando_ = true;
        caja_->setFont(f);
        ajustando_ = false;
    }

private:
    QLineEdit* caja_;
    QFont base_;
    bool ajustando_ = false;
};

}  // namespace

void cifraEntera(QLineEdit* caja, const QString& referencia) {
    if (!caja || caja->property("cifraEntera").toBool()) return;
    caja->setProperty("cifraEntera", true);
    if (!referencia.isEmpty()) {
        const int ancho = anchoParaTexto(caja, referencia);
        caja->setMaximumWidth(std::max(caja->maximumWidth(), ancho));
        caja->setMinimumWidth(std::max(caja->minimumWidth(), ancho));
    }
    (new CifraEntera(caja))->ajustar();
}

void cifraDesplazable(QLineEdit* caja, int cifras) {
    if (!caja) return;
    caja->setProperty("cifrasReales", cifras);
    if (auto* c = caja->findChild<QObject*>("cifraEntera", Qt::FindDirectChildrenOnly))
        static_cast<CifraEntera*>(c)->ajustar();
}

QString mayorImporte() { return plataforma::Format(9999999999.99, "#,##0.00"); }

}  // namespace shell
