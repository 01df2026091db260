#include "campos.h"

#include "platform/caja_fecha.h"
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
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace shell {
namespace {

// A paste a box refused, told as the box's message.
void avisarPegado(const QString& aviso) {
    plataforma::MsgBox(aviso, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, kTituloPegar);
}

// The line that takes the typing of a field (the field itself, or an editable combo's line).
QLineEdit* lineaDe(QWidget* w) {
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
    return nullptr;
}

const char* const kPropiedad = "opcionesTeclas";
// The options given by configurarTeclas, and those a number box's maker gave (cajaNumerica).
const char* const kPropiedadDadas = "opcionesDadas";
const char* const kPropiedadCaja = "opcionesCaja";
// A line box's maximum length when it has none of its own (QLineEdit's default).
constexpr int kSinMaximoQt = 32767;
const char* const kPropiedadLongitud = "longitudMaxima";
// Set on a number box (and on the line it types into) while the key filter writes a typed key.
const char* const kPropiedadTecleo = "tecleando";

// Marks a box's typing while it lasts.
class MarcaTecleo {
public:
    MarcaTecleo(QWidget* campo, QWidget* linea) : campo_(campo), linea_(linea) {
        campo_->setProperty(kPropiedadTecleo, true);
        if (linea_) linea_->setProperty(kPropiedadTecleo, true);
    }
    ~MarcaTecleo() {
        if (campo_) campo_->setProperty(kPropiedadTecleo, false);
        if (linea_) linea_->setProperty(kPropiedadTecleo, false);
    }
    MarcaTecleo(const MarcaTecleo&) = delete;
    MarcaTecleo& operator=(const MarcaTecleo&) = delete;

private:
    QPointer<QWidget> campo_, linea_;
};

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
            // Ctrl+V pastes as the context menu does: the box's validator types the pasted text
            // key by key by this same rule (ValidadorCampo, pegarNumero).
            if (tecla->matches(QKeySequence::Paste)) return false;
            if (texto.isEmpty() || !texto[0].isPrint()) return false;  // Backspace, arrows, shortcuts
            // The key sent on below, marked as typed.
            if (w->property(kPropiedadTecleo).toBool()) return false;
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
            // What the key writes is marked as typed, so that the box's validator does not read it
            // again as a paste.
            MarcaTecleo marca(w, linea);
            // The key itself, typed as it is: the box and the filters after this one take it.
            if (t->convertir < 0 && t->insertar == texto && !t->soloEnteros) {
                QCoreApplication::sendEvent(w, evento);
                return true;
            }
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

    void fijar(int maximo) {
        maximo_ = maximo;
        parent()->setProperty(kPropiedadLongitud, maximo);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || maximo_ <= 0) return false;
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
    if (maximo <= 0 || ahora <= maximo || ahora <= antes) return 0;
    return int(std::min(ahora - maximo, ahora - antes));
}

// The key options of a line: its own, or those of the editable combo it types for.
int opcionesDeLinea(const QLineEdit* l) {
    int o = opcionesTeclas(l);
    if (auto* c = qobject_cast<const QComboBox*>(l->parentWidget()); c && c->lineEdit() == l) o |= opcionesTeclas(c);
    return o;
}

// What reaches a one-line box other than a typed key (a paste, a drop, an input method), before
// anybody hears of the change; changes made by the program (setText) are left as they are, and
// another validator of the box keeps judging what remains.
//  - A number box (kNumerico, kSoloDigitos) types what came key by key by its own key rule
//    (pegarNumero): a paste reads as typing the same keys does. What the key rule would refuse,
//    or what does not fit the box's length, is refused whole and told (a number with a key
//    dropped or cut short would be another number); the box keeps what it held. Blanks and line
//    breaks around the number go, and so does the blank entry of a list (a vintage not given),
//    wherever the mouse put the cursor in it.
//  - Another box: line breaks around what came go, those inside become one blank (a one-line box
//    holds one line); what would go beyond the box's length (0: none) is refused whole and told
//    (plataforma::pegarTexto): a text cut short would be another text. A name box (kSinApostrofo)
//    refuses whole, and tells, a paste holding an apostrophe, which typing would drop: "D'Or"
//    never stands beside "DOr" as another name. A box that writes capitals (kMayusculas) writes
//    a paste in capitals too.
// Lengths are counted as the box counts them (longitudContada: a number box's group separators
// are free).
class ValidadorCampo : public QValidator {
public:
    explicit ValidadorCampo(QLineEdit* caja) : QValidator(caja), caja_(caja) {
        anterior_ = caja->text();
        previo_ = caja->validator();
        connect(caja, &QLineEdit::textChanged, this, [this](const QString& t) { anterior_ = t; });
        // Qt's own maximum length, given to the box after its maker (setMaxLength), cuts what
        // came before the validator sees it, and says so only by this signal: what came is
        // refused whole and told, as a paste longer than the box's length is; a key typed there
        // stops, as typing does at the length.
        connect(caja, &QLineEdit::inputRejected, this, [this] {
            if (tecleo_ || caja_->maxLength() >= kSinMaximoQt || !caja_->inputMask().isEmpty()) return;
            cortado_ = true;
            QMetaObject::invokeMethod(this, [this] { cortado_ = false; }, Qt::QueuedConnection);
            avisar(mensajeNoCabe());
        });
        // Keys typed into an editable list reach the list first.
        caja->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(caja->parentWidget()); c && c->lineEdit() == caja) c->installEventFilter(this);
        // Where a change can begin: the selection's start, or the cursor, as they stood before it.
        const auto inicio = [this] { inicio_ = caja_->hasSelectedText() ? caja_->selectionStart() : caja_->cursorPosition(); };
        connect(caja, &QLineEdit::selectionChanged, this, inicio);
        connect(caja, &QLineEdit::cursorPositionChanged, this, inicio);
    }

    State validate(QString& texto, int& pos) const override {
        // The box's length (limitarLongitud, or Qt's own where that is shorter; 0: none).
        const int maximo = largo();
        if (std::exchange(cortado_, false)) return Invalid;  // cut short by Qt's own length: told already
        if (caja_->isModified() && !caja_->property(kPropiedadTecleo).toBool() && texto != anterior_) {
            const plataforma::Cambio cambio = plataforma::cambioDe(anterior_, texto, pos, inicio_);
            const QString& puesto = cambio.puesto;
            QString base = cambio.base;
            const int desde = cambio.desde;
            const int opciones = opcionesDeLinea(caja_);
            if (opciones & (kNumerico | kSoloDigitos)) {
                if (!puesto.isEmpty()) {
                    int cursor = desde;
                    if (base.trimmed().isEmpty()) {
                        base.clear();
                        cursor = 0;
                    }
                    const plataforma::Pegado p = plataforma::pegarNumero(
                        puesto, base, cursor,
                        [opciones](const QString& tecla, const QString& t, int c) {
                            return teclaNumerica(tecla, t, c, opciones, 0);
                        },
                        maximo, Separador_miles.isEmpty() ? QChar(u'.') : Separador_miles[0]);
                    if (p.aviso) {
                        avisar(*p.aviso);
                        return Invalid;  // the box keeps what it held
                    }
                    // Nothing came of it (a line break, blanks): the box stays as it was and
                    // hears of no change, as when Enter is typed.
                    if (p.texto == anterior_) return Invalid;
                    texto = p.texto;
                    pos = p.cursor;
                    if (p.soloEnteros)
                        QToolTip::showText(caja_->mapToGlobal(QPoint(0, caja_->height())), kSoloEnteros, caja_);
                }
            } else {
                // A name box takes no apostrophe: typed, the key is dropped; pasted, the text is refused.
                // A box that writes capitals writes a paste in capitals, as its keys typed.
                const plataforma::Pegado p = plataforma::pegarTexto(
                    opciones & kMayusculas ? puesto.toUpper() : puesto, base, desde, maximo, anterior_.size(),
                    opciones & kSinApostrofo ? [](QChar c) { return c != u'\''; } : std::function<bool(QChar)>());
                if (p.aviso) {
                    avisar(*p.aviso);
                    return Invalid;  // the box keeps what it held
                }
                if (p.texto == anterior_) return Invalid;  // nothing came of it
                if (p.texto != texto) {
                    texto = p.texto;
                    pos = p.cursor;
                }
            }
        }
        return previo_ ? previo_->validate(texto, pos) : Acceptable;
    }
    void fixup(QString& texto) const override {
        if (previo_) previo_->fixup(texto);
    }

    // Whether a key is being typed: what it brings is the key filters' to judge.
    bool eventFilter(QObject*, QEvent* e) override {
        if (const std::optional<bool> t = plataforma::tecleoTras(e)) tecleo_ = *t;
        return false;
    }

private:
    int largo() const {
        const int propio = caja_->property(kPropiedadLongitud).toInt();
        if (caja_->maxLength() >= kSinMaximoQt) return propio;
        return propio > 0 ? std::min(propio, caja_->maxLength()) : caja_->maxLength();
    }
    QString mensajeNoCabe() const {
        return opcionesDeLinea(caja_) & (kNumerico | kSoloDigitos) ? kNumeroNoCabe.arg(largo()) : kTextoNoCabe.arg(largo());
    }

    void avisar(const QString& aviso) const { aviso_.avisar(aviso, avisarPegado); }

    QLineEdit* caja_;
    QString anterior_;
    int inicio_ = -1;
    QPointer<const QValidator> previo_;
    mutable plataforma::AvisoDiferido aviso_{caja_};
    mutable bool cortado_ = false;
    bool tecleo_ = false;
};

// Set on a box made by cajaFecha.
const char* const kPropiedadFecha = "cajaFecha";

// The box's own ValidadorCampo, installed on first use; none on a date box, whose paste the date's
// rule judges.
ValidadorCampo* validadorDe(QLineEdit* caja) {
    if (esCajaFecha(caja)) return nullptr;
    if (auto* v = dynamic_cast<ValidadorCampo*>(const_cast<QValidator*>(caja->validator()))) return v;
    auto* v = new ValidadorCampo(caja);
    caja->setValidator(v);
    return v;
}

void limitarLinea(QLineEdit* caja, int maximo) {
    if (!caja) return;
    // A box limited again takes the new length (a grid's editor set by its base, then by the grid).
    LimiteLongitud* filtro = nullptr;
    for (QObject* hijo : caja->children())
        if (!filtro) filtro = dynamic_cast<LimiteLongitud*>(hijo);
    if (filtro) filtro->fijar(maximo);
    else caja->installEventFilter(new LimiteLongitud(maximo, caja));
    caja->setProperty(kPropiedadLongitud, maximo);
    validadorDe(caja);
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
    // A box made from a kind keeps the kind's number keys and its own options (cajaNumerica),
    // whichever is given first.
    campo->setProperty(kPropiedadDadas, opciones);
    opciones |= campo->property(kPropiedadCaja).toInt();
    campo->setProperty(kPropiedad, opciones);
    campo->removeEventFilter(filtro());
    if (opciones != kTeclasNormales) campo->installEventFilter(filtro());
    // What is pasted into it is judged as typing is.
    if (QLineEdit* l = lineaDe(campo)) {
        validadorDe(l);
        // Qt's own maximum length would cut a paste before anybody sees it: the box stops at that
        // length by this rule instead, which refuses a paste that does not fit. A masked box (a
        // date) keeps its mask's own length.
        if (l->maxLength() < kSinMaximoQt && l->inputMask().isEmpty()) {
            const int maximo = l->maxLength();
            l->setMaxLength(kSinMaximoQt);
            limitarLongitud(campo, maximo);
        }
    }
    // A numeric box shows its whole figure, however long.
    if (auto* l = qobject_cast<QLineEdit*>(campo); l && (opciones & (kNumerico | kSoloDigitos))) cifraEntera(l);
}

void limitarLongitud(QWidget* campo, int maximo) {
    // 0 lifts the limit of a box limited before (a grid's editor moved to a column without one).
    if (!campo || maximo < 0 || (maximo == 0 && campo->property(kPropiedadLongitud).toInt() <= 0)) return;
    if (esCajaFecha(campo)) return;  // its mask is its length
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
    if (auto* l = qobject_cast<const QLineEdit*>(campo); l && l->maxLength() < kSinMaximoQt) return l->maxLength();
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
    if (t && (opciones & kSinSeparadores) &&
        (t->soloEnteros || t->convertir >= 0 || (!Separador_miles.isEmpty() && t->insertar == Separador_miles)))
        return std::nullopt;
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
    const bool enteros = opciones & kSoloDigitos;
    const std::optional<QString> aviso = numeroNoValido(linea->text(), enteros);
    if (!aviso) return true;
    if (const QString t = linea->text().trimmed();
        (opciones & kBajoCero) && t.startsWith(u'-') && t.size() > 1 && !numeroNoValido(t.mid(1), enteros))
        return true;
    plataforma::MsgBox(*aviso, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, titulo);
    campo->setFocus();
    linea->selectAll();
    return false;
}

namespace {
// What a number box was made from and shown from: its kind, the stored value, the text it was
// shown as and the text that stands for no value.
const char* const kTipoValor = "tipoValor";
const char* const kValorGuardado = "valorGuardado";
const char* const kValorMostrado = "valorMostrado";
const char* const kValorVacio = "valorVacio";
}  // namespace

void cajaNumerica(QWidget* campo, plataforma::TipoValor tipo, int opciones, int largo) {
    if (!campo) return;
    campo->setProperty(kTipoValor, int(tipo));
    campo->setProperty(kPropiedadCaja, opciones | (plataforma::reglaValor(tipo).entero ? kSoloDigitos : kNumerico));
    configurarTeclas(campo, campo->property(kPropiedadDadas).toInt());
    limitarLongitud(campo, largo > 0 ? largo : plataforma::reglaValor(tipo).largo);
    if (QLineEdit* l = lineaDe(campo); l && !l->property("valorVigilado").toBool()) {
        // Once the text is another (typed, pasted, cleared or written by the program), the box
        // holds what its text says: going back to the same text later is still a change.
        l->setProperty("valorVigilado", true);
        QObject::connect(l, &QLineEdit::textChanged, campo, [campo](const QString& t) {
            if (t != campo->property(kValorMostrado).toString()) campo->setProperty(kValorGuardado, QVariant());
        });
    }
}

void cajaDeTexto(QWidget* campo, int largo, int opciones) {
    if (!campo) return;
    campo->setProperty(kTipoValor, QVariant());
    campo->setProperty(kPropiedadCaja, QVariant());
    configurarTeclas(campo, opciones);
    limitarLongitud(campo, largo);
}

std::optional<plataforma::TipoValor> tipoDeCaja(const QWidget* campo) {
    const QVariant v = campo ? campo->property(kTipoValor) : QVariant();
    if (!v.isValid()) return std::nullopt;
    return plataforma::TipoValor(v.toInt());
}

void mostrarValor(QWidget* campo, const QVariant& valor, const QString& vacio) {
    QLineEdit* l = lineaDe(campo);
    const std::optional<plataforma::TipoValor> tipo = tipoDeCaja(campo);
    if (!l || !tipo) return;
    const bool nulo = valor.isNull() || valor.toString().trimmed().isEmpty();
    QString texto = nulo ? vacio : plataforma::textoValor(*tipo, valor.toDouble());
    // A box that takes no group separator (a year, millimetres) shows none.
    if (!nulo && (opcionesTeclas(campo) & kSinSeparadores)) texto.remove(plataforma::separadorMiles());
    campo->setProperty(kValorVacio, vacio);
    campo->setProperty(kValorMostrado, texto);
    // A Null value shown as a number ("0,00") is that number; shown empty, it stays Null: a save
    // of the untouched box writes what the box shows.
    QVariant guardado = QVariant(QMetaType(QMetaType::Double));
    if (!nulo) guardado = valor.toDouble();
    else if (const std::optional<QVariant> v = plataforma::leerValor(*tipo, vacio); v && !v->isNull()) guardado = *v;
    // Dropped first: a Null number compares equal to a stored 0, which setProperty would keep.
    campo->setProperty(kValorGuardado, QVariant());
    campo->setProperty(kValorGuardado, guardado);
    if (l->text() != texto) l->setText(texto);
}

QVariant valorCaja(const QWidget* campo) {
    QLineEdit* l = lineaDe(const_cast<QWidget*>(campo));
    const std::optional<plataforma::TipoValor> tipo = tipoDeCaja(campo);
    if (!l || !tipo) return QVariant();
    const QVariant guardado = campo->property(kValorGuardado);
    QString texto = l->text();
    if ((opcionesTeclas(campo) & kSeparadorSoloEsCero) && plataforma::separadorSolo(texto)) texto = QStringLiteral("0");
    const QVariant v = plataforma::valorAGuardar(texto, campo->property(kValorMostrado).toString(), guardado, *tipo);
    if (v.isNull()) return QVariant();
    return plataforma::reglaValor(*tipo).entero ? QVariant(qint64(plataforma::CLng(v.toDouble()))) : v;
}

void mostrarValorGuardado(QWidget* campo) {
    if (!tipoDeCaja(campo) || (opcionesTeclas(campo) & kSinGuardar)) return;
    const QVariant valor = valorCaja(campo);
    // A box whose text reads as exactly the number saved ("2,5" for 2,5) already shows it.
    if (QLineEdit* l = lineaDe(campo); l && !valor.isNull()) {
        bool ok = false;
        if (plataforma::LeerNumero(l->text(), &ok) == valor.toDouble() && ok) return;
    }
    // A box without a number that was never shown from a stored value keeps its blank.
    const QVariant vacio = campo->property(kValorVacio);
    if (valor.isNull() && !vacio.isValid()) return;
    mostrarValor(campo, valor, vacio.toString());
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

void vaciarCampo(QWidget* campo) {
    if (auto* l = qobject_cast<QLineEdit*>(campo)) {
        if (!l->text().isEmpty()) l->clear();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(campo)) {
        if (!p->document()->isEmpty()) p->clear();
    } else if (auto* c = qobject_cast<QComboBox*>(campo)) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

void cajaFecha(QLineEdit* caja) {
    if (!caja) return;
    caja->setProperty(kPropiedadFecha, true);
    // What another rule gave the box goes: the mask is its length, the date's rule its paste.
    if (auto* v = dynamic_cast<ValidadorCampo*>(const_cast<QValidator*>(caja->validator()))) {
        caja->setValidator(nullptr);
        delete v;
    }
    for (QObject* hijo : caja->children())
        if (auto* f = dynamic_cast<LimiteLongitud*>(hijo)) {
            caja->removeEventFilter(f);
            f->deleteLater();
        }
    caja->setProperty(kPropiedadLongitud, QVariant());
    caja->setInputMask(plataforma::kMascaraFecha);
    plataforma::reglaPegadoFecha(caja, avisarPegado);
}

bool esCajaFecha(const QWidget* campo) { return campo && campo->property(kPropiedadFecha).toBool(); }

QString textoFecha(const QWidget* caja) {
    auto* l = qobject_cast<const QLineEdit*>(caja);
    return l ? l->displayText() : QString();
}

plataforma::EstadoFecha estadoFechaCaja(const QWidget* caja) { return plataforma::estadoFecha(textoFecha(caja)); }

QDate fechaCaja(const QWidget* caja) { return plataforma::LeerFecha(textoFecha(caja)); }

void mostrarFecha(QWidget* caja, const QDate& fecha) {
    if (auto* l = qobject_cast<QLineEdit*>(caja)) l->setText(plataforma::FormatoFecha(fecha));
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
        // What the box's frame leaves, less its inner margin of 2 pixels a side, a pixel for the
        // cursor and a pixel of air a side: a figure that fits never touches the frame.
        QStyleOptionFrame o;
        o.initFrom(caja_);
        o.lineWidth = caja_->hasFrame() ? caja_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, caja_) : 0;
        o.features = QStyleOptionFrame::None;
        const int sitio = caja_->style()->subElementRect(QStyle::SE_LineEditContents, &o, caja_).width() - m.left() -
                          m.right() - 2 * 2 - 1 - 2;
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

QString mayorImporte() { return plataforma::textoValor(plataforma::TipoValor::PrecioVenta, 9999999999.99); }

}  // namespace shell
