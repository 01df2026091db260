#include <algorithm>
#include "formulario_pregunta.h"

#include "platform/bd.h"
#include "platform/caja_fecha.h"
#include "platform/busqueda_lista.h"
#include "platform/formato.h"
#include "platform/nombres.h"
#include "platform/programa.h"
#include "platform/ventanas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTimer>
#include <QValidator>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace quorvel {
namespace {

// A validator from a function: guards pasted and dropped text the way the key filters guard
// typed text.
class Validador : public QValidator {
public:
    using Regla = std::function<State(QString&, int&)>;
    Validador(Regla r, QObject* padre) : QValidator(padre), regla_(std::move(r)) {}
    State validate(QString& texto, int& pos) const override { return regla_(texto, pos); }

private:
    Regla regla_;
};

// A text pasted or dropped into a line of text of the window (the text box, the free list's line)
// is read as its keys typed (plataforma::pegarTexto, as in a text box of the program): line breaks
// and tabs around it go, those inside become one blank; blanks around it that the box does not take
// go, as typing drops them; a character inside that typing would drop, or a text longer than the
// box (`largo`, 0: none), is refused whole and told once the change is over (`avisar`): a text with
// a character dropped or cut short would be another. Typed keys pass as the key filter left them.
class ValidadorTexto : public QValidator {
public:
    ValidadorTexto(QLineEdit* caja, std::function<int()> largo, std::function<QString()> permitidos,
                   std::function<void(const QString&)> avisar)
        : QValidator(caja), caja_(caja), largo_(std::move(largo)), permitidos_(std::move(permitidos)),
          avisar_(std::move(avisar)) {
        anterior_ = caja->text();
        connect(caja, &QLineEdit::textChanged, this, [this](const QString& t) { anterior_ = t; });
        // Where a change can begin: the selection's start, or the cursor, as they stood before it.
        const auto inicio = [this] { inicio_ = caja_->hasSelectedText() ? caja_->selectionStart() : caja_->cursorPosition(); };
        connect(caja, &QLineEdit::selectionChanged, this, inicio);
        connect(caja, &QLineEdit::cursorPositionChanged, this, inicio);
    }

    State validate(QString& t, int& pos) const override {
        if (!caja_->isModified() || t == anterior_) return Acceptable;
        const plataforma::Cambio c = plataforma::cambioDe(anterior_, t, pos, inicio_);
        if (c.puesto.isEmpty()) return Acceptable;
        const plataforma::Pegado p = plataforma::pegarTexto(c.puesto, c.base, c.desde, largo_(), anterior_.size(),
                                                            plataforma::admiteDeLista(permitidos_()));
        if (p.aviso) {
            aviso_.avisar(*p.aviso, avisar_);
            return Invalid;
        }
        if (p.texto == anterior_) return Invalid;  // nothing came of it (blanks, a line break)
        if (p.texto != t) {
            t = p.texto;
            pos = p.cursor;
        }
        return Acceptable;
    }

private:
    QLineEdit* caja_;
    std::function<int()> largo_;
    std::function<QString()> permitidos_;
    std::function<void(const QString&)> avisar_;
    QString anterior_;
    int inicio_ = -1;
    mutable plataforma::AvisoDiferido aviso_{caja_};
};

// The text of a list value: numbers as the runtime writes them (locale decimal separator, no
// grouping), everything else as it stands.
QString textoDe(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

bool convertible(const QVariant& v) { return v.isValid() && !v.isNull() && v.canConvert<QString>(); }

// Adds the texts to the list in the program's order of names, the order records take by their
// names (Spanish, case ignored, blanks around and characters that show nothing aside: a name
// stored " HUERTA" among the H's); texts of one name keep the order they came in, after those
// already listed. One sort and one insertion, so that a list of thousands fills at once.
void anadirOrdenados(QComboBox* lista, const QStringList& textos) {
    QStringList todos;
    todos.reserve(lista->count() + textos.size());
    for (int i = 0; i < lista->count(); ++i) todos << lista->itemText(i);
    todos += textos;
    QStringList ordenados;
    ordenados.reserve(todos.size());
    for (const int i : plataforma::ordenNombres(todos)) ordenados.append(std::move(todos[i]));
    plataforma::ponerTextosComoModelo(lista, ordenados);
}

// The column `campo` of every row of `sql`, read through the engine's own handle and asking the
// engine for that column alone (the query is read as a table: "SELECT campo FROM (sql)"),
// each value written as textoDe writes what a QSqlQuery gives for it. A list over a table of
// tens of thousands of rows with some sixty columns then reads one value a row instead of
// converting every column. Empty when that query cannot be prepared (the column is not one of
// the query's, say): the caller reads it the general way. `bien` false when a row has no text
// (a null), which ends the list there.
std::optional<QStringList> leerColumna(plataforma::ConexionBD& bd, const QString& sql, const QString& campo,
                                       bool conVacio, bool& bien) {
    sqlite3* h = bd.manejador();
    if (!h) return std::nullopt;
    // In brackets, a name that is no column of the query is an error (in double quotes the
    // engine would take it for a text).
    if (campo.contains(u']')) return std::nullopt;
    const QByteArray consulta = ("SELECT [" + campo + "] FROM (" + sql + ")").toUtf8();
    sqlite3_stmt* s = nullptr;
    const int preparada = sqlite3_prepare_v2(h, consulta.constData(), int(consulta.size()), &s, nullptr);
    if (preparada != SQLITE_OK || sqlite3_column_count(s) != 1) {
        sqlite3_finalize(s);
        // A file another program holds has been waited for once already: the list ends here,
        // empty, rather than wait for it a second time the general way.
        const int motivo = preparada & 0xff;
        if (motivo == SQLITE_BUSY || motivo == SQLITE_LOCKED) {
            bien = false;
            return QStringList();
        }
        return std::nullopt;
    }
    QStringList textos;
    int r = SQLITE_ROW;
    bool primera = true;
    while ((r = sqlite3_step(s)) == SQLITE_ROW) {
        if (primera && conVacio) textos << QString();
        primera = false;
        switch (sqlite3_column_type(s, 0)) {
        case SQLITE_INTEGER: textos << QString::number(sqlite3_column_int64(s, 0)); continue;
        case SQLITE_FLOAT: textos << textoDe(sqlite3_column_double(s, 0)); continue;
        case SQLITE_TEXT:
            textos << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(s, 0)),
                                         sqlite3_column_bytes16(s, 0) / 2);
            continue;
        case SQLITE_BLOB:
            textos << QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
            continue;
        default: bien = false; break;  // a null
        }
        break;
    }
    if (r != SQLITE_ROW && r != SQLITE_DONE) bien = false;
    sqlite3_finalize(s);
    return textos;
}

// A table name is read whole; an SQL text of the program is run as it stands.
QString consultaDe(const QString& tabla) {
    const QString t = tabla.trimmed();
    const QString inicio = t.section(QRegularExpression("[\\s(]"), 0, 0).toUpper();
    if (inicio == "SELECT" || inicio == "WITH" || t.startsWith('(')) return t;
    QString nombre = t;
    if (nombre.startsWith('[') && nombre.endsWith(']')) nombre = nombre.mid(1, nombre.size() - 2);
    return "SELECT * FROM " + plataforma::nombreSql(nombre);
}

}  // namespace

QString mascaraQt(const QString& mascara) {
    static const QString kEspeciales = "AaNnXx90Dd#HhBb><!{}[]\\";
    QString r;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        switch (c.unicode()) {
        case '#': r += '9'; break;   // a digit
        case '9': r += '0'; break;   // a digit, optional
        case '?': r += 'A'; break;   // a letter
        case 'A': r += 'N'; break;   // a letter or digit
        case 'a': r += 'n'; break;   // a letter or digit, optional
        case '&': r += 'X'; break;   // any character
        case 'C': r += 'x'; break;   // any character, optional
        case '>': r += '>'; break;
        case '<': r += '<'; break;
        case '\\':
            if (i + 1 < mascara.size()) {
                const QChar s = mascara[++i];
                if (kEspeciales.contains(s)) r += '\\';
                r += s;
            }
            break;
        case '.': r += QString(plataforma::separadorDecimal()); break;
        case ',': r += QString(plataforma::separadorMiles()); break;
        default:
            if (kEspeciales.contains(c)) r += '\\';
            r += c;
        }
    }
    return r + ";_";
}

Formulario_pregunta::Formulario_pregunta(QWidget* padre) : VentanaQuorvel(padre) {
    setObjectName("Formulario_pregunta");

    Texto_pregunta = new QLabel(this);
    Texto_pregunta->setObjectName("Texto_pregunta");
    Texto_pregunta->setWordWrap(true);
    Texto_pregunta->setTextFormat(Qt::PlainText);
    Texto_pregunta->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    colocar(Texto_pregunta, 120, 120, 3735, 1215);

    List_box_libre = new QComboBox(this);
    List_box_libre->setObjectName("List_box_libre");
    List_box_libre->setEditable(true);
    List_box_libre->setInsertPolicy(QComboBox::NoInsert);
    colocar(List_box_libre, 120, 0, 4815, kAltoLista);

    List_box = new QComboBox(this);
    List_box->setObjectName("List_box");
    colocar(List_box, 120, 240, 4815, kAltoLista);

    Caja_de_texto_texto = new QLineEdit(this);
    Caja_de_texto_texto->setObjectName("Caja_de_texto_texto");
    colocar(Caja_de_texto_texto, 120, 600, 4815, kAltoCaja);

    Caja_de_texto_importe = new QLineEdit(this);
    Caja_de_texto_importe->setObjectName("Caja_de_texto_importe");
    colocar(Caja_de_texto_importe, 120, 960, 4815, kAltoCaja);

    Caja_de_texto_password = new QLineEdit(this);
    Caja_de_texto_password->setObjectName("Caja_de_texto_password");
    colocar(Caja_de_texto_password, 120, 1320, 4815, kAltoCaja);

    Caja_de_texto = new QLineEdit(this);
    Caja_de_texto->setObjectName("Caja_de_texto");
    colocar(Caja_de_texto, 120, 1680, 4815, kAltoCaja);

    Btn_Aceptar = new QPushButton("&Aceptar", this);
    Btn_Aceptar->setObjectName("Btn_Aceptar");
    colocar(Btn_Aceptar, 3960, 120, 975, 330);
    Btn_Cancelar = new QPushButton("&Cancelar", this);
    Btn_Cancelar->setObjectName("Btn_Cancelar");
    colocar(Btn_Cancelar, 3960, 520, 975, 330);

    Resp = etiquetaOculta(this, "Resp", "|");
    Carac_perm = etiquetaOculta(this, "Carac_perm", QString());

    // Typed amounts: digits and separators, as a number box of the program takes them (see
    // filtrarImporte). Pasted or dropped text is typed key by key by the same rule, as in a number
    // box of the program (plataforma::pegarNumero): a paste reads as typing does, and what typing
    // would not take is refused whole and told.
    Caja_de_texto_importe->setValidator(new Validador(
        [this](QString& t, int& pos) {
            if (!Caja_de_texto_importe->isModified() || tecleando_ || t == anteriorImporte_) return QValidator::Acceptable;
            const plataforma::Cambio c = plataforma::cambioDe(anteriorImporte_, t, pos, inicioImporte_);
            if (c.puesto.isEmpty()) return QValidator::Acceptable;
            const plataforma::Pegado p = plataforma::pegarNumero(
                c.puesto, c.base.trimmed().isEmpty() ? QString() : c.base, c.base.trimmed().isEmpty() ? 0 : c.desde,
                [this](const QString& tecla, const QString& texto, int cursor) {
                    return plataforma::teclaNumerica(tecla, texto, cursor, importeEntero(), 0, separador_,
                                                     otroSeparador_);
                },
                longitudImporte_, otroSeparador_);
            if (p.aviso) {
                QMetaObject::invokeMethod(
                    this, [this, aviso = *p.aviso] { avisar(this, plataforma::kTituloPegar, aviso); },
                    Qt::QueuedConnection);
                return QValidator::Invalid;
            }
            t = p.texto;
            pos = p.cursor;
            return QValidator::Acceptable;
        },
        this));
    connect(Caja_de_texto_importe, &QLineEdit::textChanged, this, [this](const QString& t) { anteriorImporte_ = t; });
    // Where a change can begin: the selection's start, or the cursor, as they stood before it.
    const auto inicio = [this] {
        inicioImporte_ = Caja_de_texto_importe->hasSelectedText() ? Caja_de_texto_importe->selectionStart()
                                                                   : Caja_de_texto_importe->cursorPosition();
    };
    connect(Caja_de_texto_importe, &QLineEdit::selectionChanged, this, inicio);
    connect(Caja_de_texto_importe, &QLineEdit::cursorPositionChanged, this, inicio);
    // A text pasted or dropped into the text box, with the prompt's length and allowed characters,
    // or into the free list's line, is read as its keys typed (ValidadorTexto).
    const auto avisarPegado = [this](const QString& aviso) { avisar(this, plataforma::kTituloPegar, aviso); };
    Caja_de_texto_texto->setValidator(new ValidadorTexto(
        Caja_de_texto_texto, [this] { return longitudTexto_; }, [this] { return Carac_perm->text(); }, avisarPegado));
    List_box_libre->setValidator(new ValidadorTexto(
        List_box_libre->lineEdit(), [] { return 0; }, [] { return QString(); }, avisarPegado));

    for (QWidget* w : {static_cast<QWidget*>(List_box_libre), static_cast<QWidget*>(List_box_libre->lineEdit()),
                       static_cast<QWidget*>(List_box), static_cast<QWidget*>(Caja_de_texto_texto),
                       static_cast<QWidget*>(Caja_de_texto_importe), static_cast<QWidget*>(Caja_de_texto_password),
                       static_cast<QWidget*>(Caja_de_texto)})
        w->installEventFilter(this);
    // The free list opened dropped down: what the user types goes into its box, as when it is
    // closed, and Enter answers the box's text unless the user moved in the list.
    plataforma::tecleoEnListaAbierta(List_box_libre);

    // Typing in the closed list searches it, spaces included.
    plataforma::buscarAlTeclear(List_box);

    connect(Btn_Aceptar, &QPushButton::clicked, this, &Formulario_pregunta::Aceptar);
    connect(Btn_Cancelar, &QPushButton::clicked, this, &Formulario_pregunta::cancelar);

    leerSeparadores();
    situar(0, 0, 0, 0);
    mostrarEntrada(Entrada::Texto);
}

void Formulario_pregunta::situar(int posX, int posY, int alto, int ancho) {
    if (posX != 0) izq_ = posX;
    if (posY != 0) arr_ = posY;
    if (alto != 0) alto_ = alto;
    if (ancho != 0) ancho_ = ancho;
    move(px(izq_), px(arr_));
    setFixedSize(std::max(1, px(ancho_ - kMarcoAnchoTwips)), std::max(1, px(alto_ - kMarcoAltoTwips)));
}

QWidget* Formulario_pregunta::visible() const {
    switch (entrada_) {
    case Entrada::Fecha: return Caja_de_texto;
    case Entrada::Password: return Caja_de_texto_password;
    case Entrada::Importe: return Caja_de_texto_importe;
    case Entrada::Texto: return Caja_de_texto_texto;
    case Entrada::Lista: return List_box;
    case Entrada::ListaLibre: return List_box_libre;
    }
    return Caja_de_texto_texto;
}

void Formulario_pregunta::mostrarEntrada(Entrada e) {
    entrada_ = e;
    for (QWidget* w : {static_cast<QWidget*>(List_box_libre), static_cast<QWidget*>(List_box),
                       static_cast<QWidget*>(Caja_de_texto_texto), static_cast<QWidget*>(Caja_de_texto_importe),
                       static_cast<QWidget*>(Caja_de_texto_password), static_cast<QWidget*>(Caja_de_texto)})
        w->setVisible(w == visible());
    // Tab goes from the input to Aceptar and Cancelar.
    setTabOrder(visible(), Btn_Aceptar);
    setTabOrder(Btn_Aceptar, Btn_Cancelar);
}

void Formulario_pregunta::ponerMascara(const QString& mascara) {
    Caja_de_texto->setInputMask(mascaraQt(mascara));
    // A date box reads a paste, and a drop, as the program's date boxes do.
    if (Caja_de_texto->inputMask() == plataforma::kMascaraFecha)
        plataforma::reglaPegadoFecha(Caja_de_texto,
                                     [this](const QString& aviso) { avisar(this, plataforma::kTituloPegar, aviso); });
}

void Formulario_pregunta::ponerFormato(const QString& formato) { formato_ = formato; }

void Formulario_pregunta::ponerCaracteresPermitidos(const QString& c) { Carac_perm->setText(c); }

void Formulario_pregunta::ponerLongitud(int longitud) {
    // Typing stops there (filtrarTexto); a longer paste is refused whole (the box's validator).
    if (longitud > 0) longitudTexto_ = longitud;
}

void Formulario_pregunta::ponerCaracterPassword(const QString& c) {
    if (c.isEmpty()) return;
    enmascarar(Caja_de_texto_password, c.at(0));
}

void Formulario_pregunta::ponerLongitudImporte(int longitud) {
    // Typing stops there (filtrarImporte); a longer paste or answer is refused whole.
    if (longitud > 0) longitudImporte_ = longitud;
}

void Formulario_pregunta::ponerTexto(const QString& texto) {
    auto* caja = qobject_cast<QLineEdit*>(visible());
    if (!caja) return;
    if (caja == Caja_de_texto_importe) textoDado_ = texto;
    // A text given longer than the text box's length starts at that length.
    caja->setText(caja == Caja_de_texto_texto && longitudTexto_ > 0 ? texto.left(longitudTexto_) : texto);
}

void Formulario_pregunta::disponerEntrada() {
    const bool lista = entrada_ == Entrada::Lista || entrada_ == Entrada::ListaLibre;
    colocar(visible(), 120, arribaEntrada(), ancho_ - 300, lista ? kAltoLista : kAltoCaja);
}

int Formulario_pregunta::arribaEntrada() const {
    const bool lista = entrada_ == Entrada::Lista || entrada_ == Entrada::ListaLibre;
    return alto_ - (lista ? kAltoLista : kAltoCaja) - 480;
}

void Formulario_pregunta::disponerResto() {
    // The window is wide enough for its caption, and high enough for the whole question: it
    // grows (the input and the buttons follow their rules) rather than hide any of it.
    const int anchoTitulo = plataforma::pixelesATwips(plataforma::anchoParaTitulo(windowTitle()));
    if (anchoTitulo > ancho_) {
        situar(0, 0, 0, anchoTitulo);
        disponerEntrada();
    }
    const int izqBotones = ancho_ - 975 - 240;
    colocar(Btn_Aceptar, izqBotones, 120, 975, 330);
    colocar(Btn_Cancelar, izqBotones, 520, 975, 330);
    const int anchoEtiqueta = std::max(0, izqBotones - 300);
    // What the question needs, in twips, and where its visible part ends: 360 twips above a date
    // box, a little above any other input, which is drawn over the label.
    const int necesario = plataforma::pixelesATwips(Texto_pregunta->heightForWidth(px(anchoEtiqueta)));
    const int finVisible = entrada_ == Entrada::Fecha ? arribaEntrada() - 360 : arribaEntrada() - 60;
    if (120 + necesario > finVisible) {
        situar(0, 0, alto_ + 120 + necesario - finVisible, 0);
        disponerEntrada();
    }
    // The label ends 360 twips above the date box, wherever that box stands (hidden or not).
    const int arribaFecha = entrada_ == Entrada::Fecha ? arribaEntrada() : 1680;
    colocar(Texto_pregunta, 120, 120, anchoEtiqueta, std::max({0, arribaFecha - 360, necesario}));
}

bool Formulario_pregunta::llenarLista(const QVariantList& items) {
    bool completa = true;
    QStringList textos;
    for (int i = 0; i < items.size() && i < kMaxItems; ++i) {
        if (!convertible(items[i])) {
            completa = false;
            break;
        }
        textos << textoDe(items[i]);
    }
    anadirOrdenados(List_box, textos);
    List_box->setCurrentIndex(-1);
    return completa;
}

void Formulario_pregunta::llenarRegistros(const QStringList& entradas, bool conVacio) {
    // Every entry, in the program's order (which already puts them as the list shows them): no
    // cap and no second sort, so that 100 000 records open as fast as 20.
    // The same entries as the last pick (entries kept between picks) take the type-ahead index and
    // the dropped width made for them then.
    plataforma::ponerTextosLargos(List_box, entradas, conVacio);
    List_box->setCurrentIndex(-1);
}

bool Formulario_pregunta::llenarDesdeBD(const QString& ruta, const QString& tabla, const QString& campo,
                                         bool conVacio) {
    QComboBox* lista = entrada_ == Entrada::ListaLibre ? List_box_libre : List_box;
    bool bien = true;
    QStringList textos;
    try {
        plataforma::ConexionBD bd(ruta, true);
        if (std::optional<QStringList> columna = leerColumna(bd, consultaDe(tabla), campo, conVacio, bien)) {
            anadirOrdenados(lista, *columna);
            lista->setCurrentIndex(-1);
            return bien;
        }
        QSqlQuery q = bd.consulta(consultaDe(tabla));
        bool primera = true;
        int columna = -1;
        while (plataforma::siguienteFila(q)) {
            if (primera) {
                if (conVacio) textos << QString();
                columna = q.record().indexOf(campo);
                primera = false;
            }
            const QVariant v = columna >= 0 ? q.value(columna) : QVariant();
            if (!convertible(v)) {
                bien = false;
                break;
            }
            textos << textoDe(v);
        }
    } catch (const plataforma::ErrorBD&) {
        bien = false;
    }
    anadirOrdenados(lista, textos);
    lista->setCurrentIndex(-1);
    return bien;
}

void Formulario_pregunta::aplicarDefault(const QString& defecto) {
    if (defecto.isEmpty()) return;
    if (entrada_ == Entrada::ListaLibre) {
        const int i = List_box_libre->findText(defecto, Qt::MatchExactly | Qt::MatchCaseSensitive);
        List_box_libre->setCurrentIndex(i);
        if (i < 0) List_box_libre->setEditText(defecto);
        return;
    }
    int i = List_box->findText(defecto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) i = List_box->findText(defecto, Qt::MatchFixedString);  // same text but for case
    List_box->setCurrentIndex(i);  // none equal: nothing selected
}

void Formulario_pregunta::activar() {
    switch (entrada_) {
    case Entrada::Importe:
        leerSeparadores();
        [[fallthrough]];
    case Entrada::Fecha:
    case Entrada::Password:
    case Entrada::Texto: {
        auto* caja = static_cast<QLineEdit*>(visible());
        caja->setFocus();
        caja->selectAll();
        break;
    }
    case Entrada::Lista:
    case Entrada::ListaLibre: {
        auto* lista = static_cast<QComboBox*>(visible());
        if (desplegar_) lista->showPopup();
        lista->setFocus();
        break;
    }
    }
}

bool Formulario_pregunta::filtrarImporte(QKeyEvent* k) {
    const QString t = k->text();
    if (t.isEmpty() || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7f) return false;  // Backspace, keys, shortcuts
    if (k->matches(QKeySequence::Paste)) return false;  // pasted as from the context menu
    if (tecleando_) return false;                        // the key sent on below
    QLineEdit* caja = Caja_de_texto_importe;
    QString actual = caja->text();
    int cursor = caja->cursorPosition();
    if (caja->hasSelectedText()) {
        cursor = caja->selectionStart();
        actual.remove(cursor, caja->selectedText().size());
    }
    const std::optional<plataforma::Tecleo> tecleo =
        plataforma::teclaNumerica(t, actual, cursor, importeEntero(), longitudImporte_, separador_, otroSeparador_);
    if (!tecleo) return true;
    // What the key writes is marked as typed: the box's validator does not read it as a paste.
    tecleando_ = true;
    const auto fin = qScopeGuard([this] { tecleando_ = false; });
    if (tecleo->convertir < 0 && tecleo->insertar == t) {  // the key as it is
        QCoreApplication::sendEvent(caja, k);
        return true;
    }
    if (tecleo->convertir >= 0) {
        // The separator typed before was a group separator: it becomes one.
        caja->setSelection(tecleo->convertir, 1);
        caja->insert(QString(otroSeparador_));
        caja->end(false);
    }
    caja->insert(tecleo->insertar);
    return true;
}

bool Formulario_pregunta::importeEntero() const { return plataforma::patronEntero(formato_); }

bool Formulario_pregunta::filtrarTexto(QKeyEvent* k) {
    const QString t = k->text();
    if (t.isEmpty() || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7f) return false;
    if (k->matches(QKeySequence::Paste)) return false;  // judged by the box's validator
    // Typing stops at the box's length.
    QLineEdit* caja = Caja_de_texto_texto;
    if (longitudTexto_ > 0 && caja->text().size() - caja->selectedText().size() + t.size() > longitudTexto_) return true;
    const auto admite = plataforma::admiteDeLista(Carac_perm->text());
    if (!admite) return false;
    for (QChar c : t)
        if (!admite(c)) return true;
    return false;
}

bool Formulario_pregunta::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Aceptar();
            return true;
        }
        if (o == Caja_de_texto_importe) return filtrarImporte(k);
        if (o == Caja_de_texto_texto) return filtrarTexto(k);
    } else if (e->type() == QEvent::FocusIn && (o == Caja_de_texto || o == Caja_de_texto_texto)) {
        QPointer<QLineEdit> caja(static_cast<QLineEdit*>(o));
        QTimer::singleShot(0, caja, [caja] {
            if (caja) caja->selectAll();
        });
    }
    return VentanaQuorvel::eventFilter(o, e);
}

void Formulario_pregunta::Aceptar() {
    QString respuesta;
    switch (entrada_) {
    case Entrada::Fecha: {
        const std::optional<QString> fecha = plataforma::respuestaFecha(Caja_de_texto->displayText());
        if (!fecha) {
            avisar(this, windowTitle(), plataforma::kFechaIncorrecta);
            Caja_de_texto->setFocus();
            return;
        }
        respuesta = *fecha;
        break;
    }
    case Entrada::Password: respuesta = Caja_de_texto_password->text(); break;
    case Entrada::Importe: {
        // Read as every number box reads it and shown in the prompt's format, by the one rule
        // the prompt seam also applies to a scripted answer (one separator alone as the prompt
        // was told); a text it refuses is said and nothing is answered. The text the prompt was
        // given is taken whatever its length.
        QString aviso;
        const QString texto = Caja_de_texto_importe->text();
        const std::optional<QString> r = plataforma::respuestaImporte(
            texto, formato_, &aviso, texto == textoDado_ ? 0 : longitudImporte_, separadorSolo_);
        if (!r) {
            avisar(this, windowTitle(), aviso);
            Caja_de_texto_importe->setFocus();
            Caja_de_texto_importe->selectAll();
            return;
        }
        respuesta = *r;
        break;
    }
    case Entrada::Texto: respuesta = Caja_de_texto_texto->text(); break;
    case Entrada::Lista: respuesta = List_box->currentIndex() >= 0 ? List_box->currentText() : QString(); break;
    case Entrada::ListaLibre: respuesta = List_box_libre->currentText(); break;
    }
    List_box->hidePopup();
    List_box_libre->hidePopup();
    Resp->setText(respuesta);
    aceptada_ = true;
    accept();
}

void Formulario_pregunta::cancelar() {
    List_box->hidePopup();
    List_box_libre->hidePopup();
    Resp->setText("|");
    aceptada_ = false;
    reject();
}

void Formulario_pregunta::leerSeparadores() {
    // The decimal separator as the locale writes one half ("0,5").
    const QString medio = QLocale().toString(0.5);
    separador_ = medio.size() > 1 ? medio.at(1) : QChar('.');
    otroSeparador_ = separador_ == u',' ? QChar('.') : QChar(',');
}

QString Formulario_pregunta::respuesta() const { return Resp->text(); }

}  // namespace quorvel

#include "moc_formulario_pregunta.cpp"
