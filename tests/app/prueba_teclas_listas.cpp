// Every list takes every key of a Spanish keyboard, open or closed. A vowel with an accent comes by
// the dead key: the keyboard's input method composes it and writes it as an input-method event to
// the object it serves (the focus object), never as a key press; a widget that takes no input method
// gets the bare letter. Checked on every free list the dialog library shows (the condition wizards'
// steps that offer one, shown for real) and every editable list of every registered window: closed,
// opened by the program, by F4, Alt+Down or the arrow after Escape, and closed after it was opened,
// a text typed with Home, End and a dead-key accent ends in the box as typed, and Enter keeps it (a
// prompt answers it); the start of an entry typed closed and opened by F4 completes the same, the
// box showing what Enter keeps. The keyed lists of the registered windows (registro::listasConFuente),
// closed and open, find an accented name typed by its first letters, and so do the lists of items
// each window shows (the query windows' visible fields, a sheet's materials) and the tick lists its
// commands to print several records ask (shown for real); in each of these one name is typed at a
// typist's pace (300 ms a key), the dead key in it, where the letters before the accent find
// another entry: the search goes on over the dead key. And in every kind of list (long, short,
// list of items, tick list) Backspace takes back a letter the list refused, the search going on.
#include "camino_widget.h"
#include "programa_con_dialogos.h"
#include "platform/busqueda_lista.h"
#include "platform/dialogo.h"
#include "prueba_main.h"
#include "queries/condiciones.h"
#include "registro/lista_registros.h"
#include "shell/campos.h"
#include "shell/dialogos_lista.h"
#include "shell/globales.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QListView>
#include <QListWidget>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>
#include <optional>
#include <QStyleOptionComboBox>

using namespace plataforma;
using shell::MDI;

namespace {

// A vowel with an accent or a diaeresis: the dead key and the letter write it (ñ has a key).
bool porTeclaMuerta(QChar c) {
    if (c.decompositionTag() != QChar::Canonical) return false;
    const QString d = c.decomposition();
    return d.size() == 2 && QString("aeiouAEIOU").contains(d[0]) && (d[1] == QChar(0x301) || d[1] == QChar(0x308));
}

// The object a keyboard's input method serves: the focus object of the window that holds the
// focus (the offscreen platform may not have told which window that is).
QObject* objetoDelFoco() {
    QWidget* f = QApplication::focusWidget();
    QWindow* v = f ? f->window()->windowHandle() : nullptr;
    return v ? v->focusObject() : QGuiApplication::focusObject();
}

// Whether the focus object takes an input method.
bool tomaMetodoEntrada() {
    QObject* o = objetoDelFoco();
    if (!o) return false;
    QInputMethodQueryEvent q(Qt::ImEnabled);
    QCoreApplication::sendEvent(o, &q);
    return q.value(Qt::ImEnabled).toBool();
}

// Types `texto` as a Spanish keyboard does, into whatever has the focus: a key for each character,
// the dead key and the letter for an accented vowel (the accent being composed, then the letter
// written). `~` stands for Home, `^` for End. `pausaMs`: the time from one key to the next (the
// dead key and its letter two keys), as a typist's pace; none by default.
void teclearEspanol(const QString& texto, int pausaMs = 0) {
    bool primera = true;
    const auto esperar = [&] {
        if (pausaMs > 0 && !primera) QTest::qWait(pausaMs);
        primera = false;
    };
    for (const QChar c : texto) {
        esperar();
        QWidget* foco = QApplication::focusWidget();
        if (!foco) return;
        if (c == u'~' || c == u'^') {
            QTest::keyClick(foco, c == u'~' ? Qt::Key_Home : Qt::Key_End);
        } else if (!porTeclaMuerta(c)) {
            teclear(foco, QString(c));
        } else if (!tomaMetodoEntrada()) {
            teclear(foco, QString(c.decomposition().at(0)));  // the dead key alone writes nothing
        } else {
            const QString acento = c.decomposition().at(1) == QChar(0x301) ? QStringLiteral("´") : QStringLiteral("¨");
            QInputMethodEvent compuesto(acento, {});
            QCoreApplication::sendEvent(objetoDelFoco(), &compuesto);
            esperar();
            QInputMethodEvent escrito;
            escrito.setCommitString(QString(c));
            QCoreApplication::sendEvent(objetoDelFoco(), &escrito);
        }
    }
}

// What is typed into the editable lists, and what the box then holds: "arta", Home, "T", End,
// " café" (the é by the dead key).
const QString kTecleo = QStringLiteral("arta~T^ café");
const QString kEscrito = QStringLiteral("Tarta café");


// Gives `c` the focus in its active window: false when it does not take it. The window system's
// own news (a popup shown and hidden) is heard first.
bool enfocar(QWidget* c) {
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(c->window());
    c->setFocus();
    return QApplication::focusWidget() == c;
}

bool abierta(QComboBox* c) { return c->view()->isVisible(); }
void pulsarEnFoco(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, k, m);
}
void clicEnFlecha(QComboBox* c) {
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    o.subControls = QStyle::SC_All;
    const QRect r = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, c);
    QTest::mouseClick(c, Qt::LeftButton, {}, r.center());
}

// How a list is reached before typing: as it stands (opened by the program, or closed), or after
// Escape closed it: opened again by F4, Alt+Down or its arrow, or left closed after it was opened.
struct Apertura {
    const char* nombre;
    std::function<void(QComboBox*)> abrir;  // null: as it stands
    bool abre;
};
const QList<Apertura> kAperturas{
    {"como se abre", {}, false},
    {"F4", [](QComboBox*) { pulsarEnFoco(Qt::Key_F4); }, true},
    {"Alt+↓", [](QComboBox*) { pulsarEnFoco(Qt::Key_Down, Qt::AltModifier); }, true},
    {"la flecha", [](QComboBox* c) { clicEnFlecha(c); }, true},
    {"cerrada tras abrirla", [](QComboBox*) { pulsarEnFoco(Qt::Key_F4); }, false},
};
// Reaches list `c` as `a` says: false when it did not open or close as asked.
// The list keeps the focus when Escape closes it, as on a desktop (the offscreen platform may leave
// no window active once the popup is gone).
void cerrarConEscape(QComboBox* c) {
    if (!abierta(c)) return;
    pulsarEnFoco(Qt::Key_Escape);
    enfocar(c);
}
bool reabrir(QComboBox* c, const Apertura& a) {
    if (!a.abrir) return true;
    cerrarConEscape(c);
    a.abrir(c);
    QCoreApplication::processEvents();
    if (!a.abre) cerrarConEscape(c);
    return abierta(c) == a.abre;
}

// Extra records with accented names, more than any list's cap: products and clients.
void anadirNombresConAcento(const QString& bd) {
    const QStringList productos{"KÉFIR", "JAMÓN", "LIMÓN", "CAFÉ", "PIÑÓN", "MELÓN", "SALMÓN", "PLÁTANO"};
    const QStringList clases{"CLÁSICO", "PASTEURIZADO", "ECOLÓGICO", "IBÉRICO", "DE ÁVILA"};
    QStringList filas;
    int id = 9000;
    for (const QString& p : productos)
        for (const QString& c : clases) {
            ++id;
            filas << QString("(%1, '%2 %3', 'kg', 1.5, %1)").arg(id).arg(p, c);
        }
    EntornoPrueba::ejecutarSql(
        bd, "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES " +
                filas.join(',') + ";");
    const QStringList nombres{"Jesús", "José", "Inés", "Martín", "Ramón", "Andrés", "Sebastián", "Begoña"};
    const QStringList apellidos{"López", "Alonso Fuentes", "Gómez", "Núñez", "Pérez"};
    filas.clear();
    for (const QString& n : nombres)
        for (const QString& a : apellidos) {
            ++id;
            filas << QString("(%1, '%2', '%3')").arg(id).arg(n, a);
        }
    EntornoPrueba::ejecutarSql(bd, "INSERT INTO CLIENTES (IdClientes, nombre, apellido1) VALUES " + filas.join(',') + ";");
    // Sheets (the tick list of the sheets to print), each accented name beside one that reads as
    // it would without its accent: a list that loses the accent finds the other.
    EntornoPrueba::ejecutarSql(bd, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, "
                                   "idclasi_ficha, RB) VALUES (9101, 1901, 'TARTA DE LIMÓN', 8, 1000, 0), "
                                   "(9102, 1902, 'CREMA DE CALABACÍN', 4, 1000, 0), (9103, 1903, 'PIÑA COLADA', 2, 1000, 0), "
                                   "(9104, 1904, 'TARTA DE LIMON Y NATA', 8, 1000, 0), "
                                   "(9105, 1905, 'CREMA DE CALABACIN FRIA', 4, 1000, 0);");
    // Names whose accent comes after letters that another entry, listed before, begins with: typed
    // at a typist's pace, the search has to go on over the dead key to reach them. Sheets, base
    // recipes and banquet sheets (their tick lists), menus (theirs).
    EntornoPrueba::ejecutarSql(bd, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, "
                                   "idclasi_ficha, RB) VALUES (9106, 1906, 'TÁRTARO DE ATÚN', 2, 1000, 0), "
                                   "(9107, 1907, 'TARTA DE QUESO', 8, 1000, 1), (9108, 1908, 'TÁRTARO DE ATÚN', 2, 1000, 1);");
    EntornoPrueba::ejecutarSql(bd, "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, "
                                   "idclasi_ficha, RB) VALUES (9111, 1911, 'TARTA DE QUESO', 8, 1000, 0), "
                                   "(9112, 1912, 'TÁRTARO DE ATÚN', 2, 1000, 0);");
    EntornoPrueba::ejecutarSql(bd, "INSERT INTO Menus (IdMenu, nombre) VALUES (9201, 'MENU DE CAZA'), (9202, 'MÉDULA Y TRUFA');");
    // Materials of every use and kind (a sheet's lists of materials), the same way.
    filas.clear();
    for (const char* codigo : {"PL", "PC", "PV", "RL", "RC", "RV"})
        for (const char* m : {"Bandeja de cerámica", "Bandeja de ceramica blanca", "Cazo pequeño", "Escurridor de acero",
                              "Cuchara de madera", "Cúter"})
            filas << QString("('%1 %2', '%2')").arg(QString::fromUtf8(m), codigo);
    EntornoPrueba::ejecutarSql(bd, "INSERT INTO Material (Material, Categoria) VALUES " + filas.join(',') + ";");
}

// The shortest start of `nombre` that goes past its first accented vowel after the first letter
// and that the list finds as `nombre` (its first entry that begins with it); empty when `nombre`
// has no such vowel.
QString inicioConAcento(const QStringList& textos, const QString& nombre) {
    qsizetype i = 1;
    while (i < nombre.size() && !porTeclaMuerta(nombre[i]) && nombre[i].toLower() != u'ñ') ++i;
    if (i >= nombre.size()) return {};
    for (qsizetype n = i + 1; n <= nombre.size(); ++n) {
        const QString inicio = nombre.left(n);
        for (const QString& t : textos)
            if (t.startsWith(inicio, Qt::CaseInsensitive)) {
                if (t == nombre) return inicio;
                break;
            }
    }
    return nombre;
}
QStringList textosDe(const QComboBox* c) {
    QStringList r;
    for (int f = 0; f < c->count(); ++f) r << c->itemText(f);
    return r;
}
QStringList textosDe(const QAbstractItemView* v) {
    QStringList r;
    const QAbstractItemModel* m = v->model();
    for (int f = 0; m && f < m->rowCount(v->rootIndex()); ++f) r << m->index(f, 0, v->rootIndex()).data().toString();
    return r;
}
// Up to three texts of `textos` with an accent or an ñ past their first letter (the first, the
// middle, the last such).
QStringList conAcento(const QStringList& textos) {
    QStringList r;
    for (const QString& t : textos)
        if (!inicioConAcento(textos, t).isEmpty()) r << t;
    if (r.isEmpty()) return r;
    const QStringList tres{r.first(), r.at(r.size() / 2), r.last()};
    return QStringList(QSet<QString>(tres.begin(), tres.end()).values());
}

// A typist's pace: three or four keys a second.
constexpr int kRitmoMs = 300;

// The start of a name of `textos` to type at a typist's pace: the name's first vowel with a dead-key
// accent comes past its first letter, and the letters before it find another entry (the list's
// first that begins with them), so that only a search that goes on over the dead key finds the
// name; the start is the shortest past that vowel that finds the name, and one more character.
// Of those names, the one with the shortest start; empty when none. `nombre`: that name.
QString inicioAlRitmo(const QStringList& textos, QString& nombre) {
    const auto primeraQueEmpieza = [&](const QString& inicio) {
        for (const QString& t : textos)
            if (t.startsWith(inicio, Qt::CaseInsensitive)) return t;
        return QString();
    };
    QString mejor;
    for (const QString& t : textos) {
        qsizetype i = 1;
        while (i < t.size() && !porTeclaMuerta(t[i])) ++i;
        if (i >= t.size() || primeraQueEmpieza(t.left(i)) == t) continue;
        qsizetype n = i + 1;
        while (n < t.size() && primeraQueEmpieza(t.left(n)) != t) ++n;
        if (primeraQueEmpieza(t.left(n)) != t) continue;
        const QString inicio = t.left(std::min(n + 1, t.size()));
        if (mejor.isEmpty() || inicio.size() < mejor.size()) {
            mejor = inicio;
            nombre = t;
        }
    }
    return mejor;
}

// ---- Backspace

// The entry a list stands on: a list's entry, a list of items' current item.
QString entradaDe(QWidget* l) {
    if (auto* c = qobject_cast<QComboBox*>(l)) return c->currentText();
    return static_cast<QAbstractItemView*>(l)->currentIndex().data().toString();
}
QStringList textosDeLista(QWidget* l) {
    if (auto* c = qobject_cast<QComboBox*>(l)) return textosDe(c);
    return textosDe(static_cast<QAbstractItemView*>(l));
}

// What list `l` stands on after `teclas` typed from its first entry, with no search under way
// (neither the program's nor Qt's); "\b" is a Backspace.
QString trasTeclearUnaVez(QWidget* l, const QString& teclas) {
    l->clearFocus();  // the focus leaving the list ends its search
    auto* c = qobject_cast<QComboBox*>(l);
    QAbstractItemView* v = c ? c->view() : static_cast<QAbstractItemView*>(l);
    v->keyboardSearch(QString());  // and Qt's: an empty search starts it anew
    if (c) c->setCurrentIndex(0);
    else v->setCurrentIndex(v->model()->index(0, 0, v->rootIndex()));
    if (!enfocar(l)) return QStringLiteral("(no toma el foco)");
    for (const QChar t : teclas) {
        if (t == u'\b') QTest::keyClick(l, Qt::Key_Backspace);
        else teclear(l, QString(t));
    }
    return entradaDe(l);
}
// The same, typed again when a busy machine took longer than the search's pause over the keys
// (the search may then have started anew between two of them); none when it did each time.
std::optional<QString> trasTeclear(QWidget* l, const QString& teclas) {
    for (int intento = 0; intento < 3; ++intento) {
        QElapsedTimer reloj;
        reloj.start();
        const QString r = trasTeclearUnaVez(l, teclas);
        if (reloj.elapsed() < kPausaBusquedaMs) return r;
    }
    return std::nullopt;
}

// A case of Backspace for a list of `textos`: the start of an entry, a letter no entry has after
// that start (refused), and the entry's next letter, which finds another entry than the start
// alone (the first that begins with each, as a search from the first entry finds it): the
// refused letter taken back, only the next letter reaches that entry.
struct CasoRetroceso {
    QString inicio;
    QChar rechazada;
    QChar siguiente;
};
std::optional<CasoRetroceso> casoRetroceso(const QStringList& textos) {
    const auto primera = [&](const QString& inicio) {
        for (qsizetype i = 0; i < textos.size(); ++i)
            if (textos[i].startsWith(inicio, Qt::CaseInsensitive)) return i;
        return qsizetype(-1);
    };
    for (const QString& t : textos) {
        if (t.isEmpty() || !t.at(0).isLetterOrNumber()) continue;
        for (qsizetype n = 1; n < t.size(); ++n) {
            const QString inicio = t.left(n);
            const QChar siguiente = t.at(n);
            if (!siguiente.isLetterOrNumber() || primera(inicio) == primera(inicio + siguiente)) continue;
            for (const QChar rechazada : QStringLiteral("qzxkwjy"))
                if (rechazada != siguiente.toLower() && primera(inicio + rechazada) < 0)
                    return CasoRetroceso{inicio, rechazada, siguiente};
        }
    }
    return std::nullopt;
}

// List `l` given the start of an entry, a letter it refuses, Backspace and the entry's next
// letter: stands where the start and that letter typed alone leave it. What went wrong; empty
// when right, or `sinCaso` when the list offers no such case.
QString retrocesoEn(QWidget* l, bool& sinCaso) {
    const std::optional<CasoRetroceso> caso = casoRetroceso(textosDeLista(l));
    sinCaso = !caso;
    if (!caso) return QString();
    const std::optional<QString> esperada = trasTeclear(l, caso->inicio + caso->siguiente);
    const std::optional<QString> soloInicio = trasTeclear(l, caso->inicio);
    // The case asks nothing of Backspace here, or the machine never typed it within the pause.
    if (!esperada || !soloInicio || soloInicio == esperada) {
        sinCaso = true;
        return QString();
    }
    const QString tecleado = caso->inicio + caso->rechazada + u'\b' + caso->siguiente;
    const std::optional<QString> elegida = trasTeclear(l, tecleado);
    if (!elegida || elegida == esperada) return QString();
    return QString("'%1', %2 rechazada, ⌫, '%3': se queda en '%4' en vez de '%5'")
        .arg(caso->inicio, caso->rechazada, caso->siguiente, *elegida, *esperada);
}

}  // namespace

class PruebaTeclasListas : public QObject, public Interlocutor {
    Q_OBJECT
    ProgramaConDialogos programa_;
    QList<Peticion> libres_;  // the free lists the condition wizards offer
    QList<Peticion> marcas_;  // the tick lists a window's command asked
    bool enAsistente_ = false;
    int paso_ = 0;
    QString campo_;

    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "mensaje") return ProgramaConDialogos::contestarMensaje(p);
        if (enAsistente_ && p.tipo == "Preguntar_ListBox") {
            if (paso_++ == 0) return Respuesta::texto_(campo_);
            for (const QString& c : p.lista)
                if (!c.isEmpty()) return Respuesta::texto_(c);
        }
        if (enAsistente_ && p.tipo == "Preguntar_ListBox_RS_Libre") libres_ << p;
        if (p.tipo == "Preguntar_item_check") marcas_ << p;
        return Respuesta::cancelar();
    }

    // The free lists of every condition wizard's steps (each field, its first comparison), once each.
    void recogerListasLibres() {
        QSet<QString> vistas;
        enAsistente_ = true;
        for (const consultas::VarianteCondiciones* v : {&consultas::varianteFichas(), &consultas::varianteRecetas()})
            for (const consultas::CampoCondicion& campo : v->campos) {
                paso_ = 0;
                campo_ = campo.caption;
                const qsizetype antes = libres_.size();
                consultas::asistenteCondicion(*v, nullptr, shell::Ruta_base_datos);
                for (qsizetype i = libres_.size() - 1; i >= antes; --i) {
                    const Peticion& p = libres_[i];
                    const QString clave = p.datos.value("Tabla_RS").toString() + "|" + p.datos.value("Campo").toString();
                    if (vistas.contains(clave)) libres_.removeAt(i);
                    else vistas.insert(clave);
                }
            }
        enAsistente_ = false;
    }

    // Whether the free list `p` offers no value (shown for real, then cancelled).
    bool vacia(const Peticion& p) {
        int n = -1;
        Conductor c;
        c.luego([&](QWidget* w) {
            n = hijo<QComboBox>(w, "List_box_libre")->count();
            pulsar(w, "Btn_Cancelar");
        });
        preguntarLibre(p);
        return n == 0;
    }
    QString preguntarLibre(const Peticion& p) {
        return programa_.dialogos->Preguntar_ListBox_RS_Libre(
            p.titulo, p.texto, QString(), p.datos.value("Ruta_BD", shell::Ruta_base_datos).toString(),
            p.datos.value("Tabla_RS").toString(), p.datos.value("Campo").toString(),
            p.datos.value("Password", shell::Password_base_datos).toString(), 0, 0, 0, 0,
            std::int16_t(p.datos.value("Desplegado").toInt()));
    }

    // The free list `p` shown for real, reached as `a` says, typed into and answered by Enter:
    // what went wrong.
    QString enListaLibre(const Peticion& p, const Apertura& a) {
        QString mal;
        Conductor c;
        c.luego([&](QWidget* w) {
            auto* lista = hijo<QComboBox>(w, "List_box_libre");
            // The prompt is the active window, as on a desktop (the offscreen platform may not
            // have made it so yet); an open list already holds the keyboard.
            if (!QApplication::activePopupWidget()) QApplication::setActiveWindow(w);
            if (!reabrir(lista, a)) mal = "no se abre o cierra como se pide";
            teclearEspanol(kTecleo);
            pulsarEnFoco(Qt::Key_Return);
            if (w->isVisible()) {
                mal = "Intro no responde";
                pulsar(w, "Btn_Cancelar");
            }
        });
        const QString r = preguntarLibre(p);
        if (c.fallo()) mal += " ventana inesperada";
        if (r != kEscrito) mal += QString(" responde '%1'").arg(r);
        return mal.trimmed();
    }

    // The editable list `c` of a window, emptied, reached as `a` says and typed into; Enter closes
    // it when open: what went wrong.
    static QString enListaEditable(QComboBox* c, const Apertura& a) {
        if (abierta(c)) c->hidePopup();
        c->lineEdit()->clear();
        if (!enfocar(c)) return "no toma el foco";
        QStringList mal;
        if (!reabrir(c, a)) mal << "no se abre o cierra como se pide";
        teclearEspanol(kTecleo);
        const QString escrito = c->lineEdit()->text();
        if (abierta(c)) {
            pulsarEnFoco(Qt::Key_Return);
            if (abierta(c)) mal << "Intro no la cierra";
            c->hidePopup();
        }
        const QString esperado = shell::opcionesTeclas(c) & shell::kMayusculas ? kEscrito.toUpper() : kEscrito;
        if (escrito != esperado) mal << QString("escribe '%1'").arg(escrito);
        else if (c->lineEdit()->text() != esperado) mal << QString("Intro deja '%1'").arg(c->lineEdit()->text());
        return mal.join(", ");
    }

    // The keyed list `c`, closed and opened by F4, given the start of `nombre` with its accent:
    // what went wrong.
    static QString enListaConClave(QComboBox* c, const QString& inicio, const QString& nombre, bool abrir) {
        if (abierta(c)) c->hidePopup();
        if (!enfocar(c)) return "no toma el foco";
        pulsarEnFoco(Qt::Key_Home);  // a new search
        if (abrir) pulsarEnFoco(Qt::Key_F4);
        if (abierta(c) != abrir) return "no se abre o cierra como se pide";
        teclearEspanol(inicio);
        // In the open list the letters move the entry it stands on, and Enter picks it.
        QString mal;
        if (abierta(c)) {
            if (const QString enVista = c->view()->currentIndex().data().toString(); enVista != nombre)
                mal = QString("la lista abierta se coloca en '%1'; ").arg(enVista);
            pulsarEnFoco(Qt::Key_Return);
            if (abierta(c)) c->hidePopup();
        }
        const QString elegida = c->currentText();
        return elegida == nombre && mal.isEmpty() ? QString() : mal + QString("elige '%1'").arg(elegida);
    }

    // The editable list `c` given the start of `entrada` closed and then opened by F4, each time
    // ended by Enter: what its box showed and what Enter kept, the same both ways (the box showing
    // the entry completed, which Enter keeps).
    static QString completaIgual(QComboBox* c, const QString& entrada) {
        const QString inicio = entrada.left(3);
        auto escribir = [&](bool abrir) -> QPair<QString, QString> {
            if (abierta(c)) c->hidePopup();
            c->lineEdit()->clear();
            if (!enfocar(c)) return {};
            if (abrir) pulsarEnFoco(Qt::Key_F4);
            teclearEspanol(inicio);
            const QString caja = c->lineEdit()->text();
            pulsarEnFoco(Qt::Key_Return);
            if (abierta(c)) c->hidePopup();
            return {caja, c->lineEdit()->text()};
        };
        const auto cerrada = escribir(false);
        const auto abiertaPorF4 = escribir(true);
        QStringList mal;
        if (cerrada != abiertaPorF4)
            mal << QString("'%1' cerrada muestra '%2' y guarda '%3'; abierta muestra '%4' y guarda '%5'")
                       .arg(inicio, cerrada.first, cerrada.second, abiertaPorF4.first, abiertaPorF4.second);
        if (cerrada.first.compare(cerrada.second, Qt::CaseInsensitive) != 0)
            mal << QString("'%1' muestra '%2' e Intro guarda '%3'").arg(inicio, cerrada.first, cerrada.second);
        return mal.join("; ");
    }

    // The list of items `v`, with no item current, given the start of `nombre` with its accent (or
    // ñ): what went wrong.
    static QString enListaDeElementos(QAbstractItemView* v, const QString& inicio, const QString& nombre,
                                      int pausaMs = 0) {
        if (!enfocar(v)) return "no toma el foco";
        v->keyboardSearch(QString());  // a new search (Qt's own: an empty search starts it anew)
        v->setCurrentIndex(QModelIndex());
        teclearEspanol(inicio, pausaMs);
        const QString elegida = v->currentIndex().data().toString();
        return elegida == nombre ? QString() : QString("se coloca en '%1'").arg(elegida);
    }
    // The lists of items under `w`, not a list's own open list.
    static QList<QAbstractItemView*> listasDeElementos(QWidget* w) {
        QList<QAbstractItemView*> r;
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (qobject_cast<QListView*>(v) &&
                !qobject_cast<QComboBox*>(v->parentWidget() ? v->parentWidget()->parentWidget() : nullptr))
                r << v;
        return r;
    }
    // The tick lists that the commands of `w` to print several records ask (shell::crearDialogoLista
    // makes each as its prompt shows it); `pasadas` counts the commands disabled.
    QList<Peticion> listasDeMarcas(QWidget* w, int& pasadas) {
        marcas_.clear();
        static const QRegularExpression kVarios("^Imprimir_vari[oa]s", QRegularExpression::CaseInsensitiveOption);
        for (QAction* a : w->findChildren<QAction*>())
            if (kVarios.match(a->objectName()).hasMatch()) {
                if (a->isEnabled()) a->trigger();
                else ++pasadas;
            }
        return marcas_;
    }

    // Every list of items under `w` (not a list's own open list) with accented texts, each given
    // up to three of them by their first letters: the cases and what went wrong.
    static void enListasDeElementos(QWidget* w, const QString& donde, int& listas, int& nombres, int& casos,
                                    int& pasadas, QStringList& mal) {
        for (QAbstractItemView* v : listasDeElementos(w)) {
            if (!pruebas::mostrarEnSuPagina(v, w)) {
                ++pasadas;
                continue;
            }
            const QStringList textos = textosDe(v);
            const QStringList elegidos = conAcento(textos);
            if (elegidos.isEmpty()) {
                ++pasadas;
                continue;
            }
            ++listas;
            qInfo().noquote() << QString("%1: lista de elementos «%2», %3 elementos, %4 con acento")
                                     .arg(donde, nombreCampo(v))
                                     .arg(textos.size())
                                     .arg(elegidos.size());
            for (const QString& n : elegidos) {
                ++nombres;
                ++casos;
                const QString inicio = inicioConAcento(textos, n);
                if (const QString m = enListaDeElementos(v, inicio, n); !m.isEmpty())
                    mal << QString("%1, lista de elementos «%2» (%3), '%4': %5")
                               .arg(donde, nombreCampo(v))
                               .arg(textos.size())
                               .arg(inicio, m);
            }
            // And one name typed at a typist's pace, over its dead key: the list, whose search
            // pauses as every list's, takes the whole start as one search.
            QString nombre;
            const QString inicio = inicioAlRitmo(textos, nombre);
            qInfo().noquote() << QString("%1: lista de elementos «%2», a %3 ms por tecla: %4")
                                     .arg(donde, nombreCampo(v))
                                     .arg(kRitmoMs)
                                     .arg(inicio.isEmpty() ? QString("ningún nombre") : "'" + inicio + "'");
            if (inicio.isEmpty()) {
                ++pasadas;
                continue;
            }
            ++casos;
            if (const QString m = enListaDeElementos(v, inicio, nombre, kRitmoMs); !m.isEmpty())
                mal << QString("%1, lista de elementos «%2» (%3), '%4' a %5 ms por tecla: %6")
                           .arg(donde, nombreCampo(v))
                           .arg(textos.size())
                           .arg(inicio)
                           .arg(kRitmoMs)
                           .arg(m);
        }
    }

    // Backspace in each of `listas` under `w` that takes it (shown in its page, enabled, not
    // editable, two entries or more): `probadas` counts by kind those that offered a case, `mal`
    // what went wrong.
    static void retrocesoEnListas(const QList<QWidget*>& listas, QWidget* w, const QString& donde,
                                  QMap<QString, int>& probadas, QStringList& mal) {
        for (QWidget* l : listas) {
            auto* c = qobject_cast<QComboBox*>(l);
            const QString clase = !c ? QString("lista de elementos")
                                  : c->property("buscarAlTeclear").toBool() ? QString("lista larga")
                                                                            : QString("lista corta");
            if ((c && c->isEditable()) || !l->isEnabled() || !pruebas::mostrarEnSuPagina(l, w) ||
                textosDeLista(l).size() < 2)
                continue;
            bool sinCaso = false;
            const QString m = retrocesoEn(l, sinCaso);
            if (sinCaso) continue;
            ++probadas[clase];
            if (!m.isEmpty()) mal << QString("%1, %2 «%3»: %4").arg(donde, clase, nombreCampo(l), m);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY2(programa_.arrancar(this), qPrintable(bibliotecaQuorvel().errorString()));
        anadirNombresConAcento(shell::Ruta_base_datos);
        recogerListasLibres();
    }
    void cleanupTestCase() { programa_.terminar(); }

    // The dead key is a key of the search: typed slowly, a second from the letter before it to the
    // dead key and a second from it to its letter (more than the pause from letter to letter), the
    // search goes on, "Cút" finds "Cúter" after "Cuchara", in each kind of list that searches:
    // a list of items and a closed list searched by Qt, a long list searched by the program.
    void tecla_muerta_cuenta_para_la_pausa_data() {
        QTest::addColumn<int>("clase");
        QTest::newRow("lista de elementos") << 0;
        QTest::newRow("lista cerrada") << 1;
        QTest::newRow("lista larga") << 2;
    }
    void tecla_muerta_cuenta_para_la_pausa() {
        QFETCH(int, clase);
        const QStringList textos{"Bandeja", "Cazo", "Cuchara de madera", "Cúter", "Escurridor"};
        QWidget ventana;
        auto* capa = new QVBoxLayout(&ventana);
        QWidget* lista = nullptr;
        if (clase == 0) {
            auto* l = new QListWidget;
            l->addItems(textos);
            lista = l;
        } else {
            auto* c = new QComboBox;
            if (clase == 2) plataforma::prepararListaLarga(c);
            c->addItems(textos);
            lista = c;
        }
        capa->addWidget(lista);
        ventana.show();
        QVERIFY(enfocar(lista));
        const int tecla = 1000;  // from the letter to the dead key, and from it to its letter
        QVERIFY(tecla < kPausaBusquedaMs && 2 * tecla > kPausaBusquedaMs);
        // The gaps the keys really had are judged, not those asked for: each is measured from
        // before one key is given to after the next has been taken (at least the gap the list
        // saw). A busy machine may stretch one past the pause; the name is then typed again, and
        // only a typing whose every gap stayed under the pause is judged.
        QStringList estiradas;
        for (int intento = 0; intento < 3; ++intento) {
            if (intento > 0) {
                if (clase == 0) static_cast<QListWidget*>(lista)->setCurrentRow(0);
                else static_cast<QComboBox*>(lista)->setCurrentIndex(0);
                QTest::qWait(kPausaBusquedaMs + 100);  // the last search is over
            }
            QElapsedTimer desdeLetra, desdeAcento, desdeU;
            desdeLetra.start();
            teclear(lista, "C");
            QTest::qWait(tecla);
            desdeAcento.start();
            // The dead key as Qt's compose input method (a Spanish keyboard) leaves it: the press
            // taken, no text shown, only the release delivered.
            QKeyEvent acento(QEvent::KeyRelease, Qt::Key_Dead_Acute, Qt::NoModifier);
            QCoreApplication::sendEvent(objetoDelFoco(), &acento);
            const qint64 hastaAcento = desdeLetra.elapsed();
            QTest::qWait(tecla);
            desdeU.start();
            QInputMethodEvent letra;
            letra.setCommitString(QStringLiteral("ú"));
            QCoreApplication::sendEvent(objetoDelFoco(), &letra);
            const qint64 hastaU = desdeAcento.elapsed();
            teclear(lista, "t");
            const qint64 hastaT = desdeU.elapsed();
            const qint64 mayor = std::max({hastaAcento, hastaU, hastaT});
            if (mayor >= kPausaBusquedaMs) {
                estiradas << QString("%1/%2/%3 ms").arg(hastaAcento).arg(hastaU).arg(hastaT);
                continue;
            }
            const QString elegida = clase == 0 ? static_cast<QListWidget*>(lista)->currentItem()->text()
                                               : static_cast<QComboBox*>(lista)->currentText();
            QCOMPARE(elegida, QString("Cúter"));
            return;
        }
        QSKIP(qPrintable("la máquina ha separado las teclas más que la pausa de la búsqueda en cada intento (" +
                         estiradas.join(", ") + "): no se puede juzgar"));
    }

    // Backspace that takes back a letter Qt's search found goes back to the entry the search stood
    // on before it, chosen as Qt's search chooses (a closed list activated, a list of items' current
    // item changed), and Qt's search goes on from the letters left: "bo" finds "Bote", "l" "Bolsa",
    // Backspace "Bote" again, and "l" "Bolsa" again.
    void retroceso_elige_como_qt_data() {
        QTest::addColumn<QString>("clase");
        QTest::newRow("lista cerrada") << QString("cerrada");
        QTest::newRow("lista desplegada") << QString("desplegada");
        QTest::newRow("lista de elementos") << QString("elementos");
        QTest::newRow("lista de marcas") << QString("marcas");
    }
    void retroceso_elige_como_qt() {
        QFETCH(QString, clase);
        QWidget ventana;
        auto* capa = new QVBoxLayout(&ventana);
        const QStringList textos{"Caja", "Bote", "Bolsa"};
        QWidget* lista = nullptr;
        QComboBox* desplegable = nullptr;
        std::unique_ptr<QSignalSpy> elegidas;
        if (clase == "cerrada" || clase == "desplegada") {
            desplegable = new QComboBox;
            desplegable->addItems(textos);
            lista = desplegable;
        } else {
            auto* l = new QListWidget;
            l->addItems(textos);
            if (clase == "marcas")
                for (int i = 0; i < l->count(); ++i) {
                    l->item(i)->setFlags(l->item(i)->flags() | Qt::ItemIsUserCheckable);
                    l->item(i)->setCheckState(Qt::Unchecked);
                }
            l->setCurrentRow(0);
            elegidas = std::make_unique<QSignalSpy>(l, &QListWidget::currentRowChanged);
            lista = l;
        }
        capa->addWidget(lista);
        ventana.show();
        QVERIFY(enfocar(lista));
        // A closed list is activated by what Qt's search finds; an open one's popup highlights it.
        if (clase == "cerrada") elegidas = std::make_unique<QSignalSpy>(desplegable, &QComboBox::activated);
        if (clase == "desplegada") {
            desplegable->showPopup();
            QTRY_VERIFY(abierta(desplegable));
            lista = desplegable->view();
            elegidas = std::make_unique<QSignalSpy>(desplegable, &QComboBox::highlighted);
        }
        teclear(lista, "bol");
        QTest::keyClick(lista, Qt::Key_Backspace);
        teclear(lista, "l");
        QList<int> filas;
        for (const QList<QVariant>& s : std::as_const(*elegidas)) filas << s.at(0).toInt();
        QCOMPARE(filas, (QList<int>{1, 2, 1, 2}));
        QCOMPARE(entradaDe(lista), QString("Bolsa"));
        if (desplegable) desplegable->hidePopup();
    }

    // After a letter a list refuses, Backspace takes it back and the next letter goes on with the
    // search, in every kind of list: long lists (searched by the program), short lists and lists
    // of items (searched by Qt) of every registered window, and the tick lists its commands to
    // print several records ask. Each list is given the start of an entry, a refused letter,
    // Backspace and the entry's next letter, and must stand where the start and that letter alone
    // leave it (another entry than the start alone finds).
    void retroceso_en_toda_lista() {
        QMap<QString, int> probadas;
        QStringList mal;
        for (const QString& ventana : MDI::ventanasRegistradas()) {
            QWidget* w = ProgramaConDialogos::abrir(ventana);
            QVERIFY2(w, qPrintable(ventana));
            QApplication::setActiveWindow(w->window());
            QList<QWidget*> listas;
            for (QComboBox* c : w->findChildren<QComboBox*>()) listas << c;
            for (QAbstractItemView* v : listasDeElementos(w)) listas << v;
            retrocesoEnListas(listas, w, ventana, probadas, mal);
            int pasadas = 0;
            for (const Peticion& p : listasDeMarcas(w, pasadas)) {
                std::unique_ptr<QDialog> d(shell::crearDialogoLista(p));
                d->show();
                QApplication::setActiveWindow(d.get());
                QList<QWidget*> marcas;
                for (QAbstractItemView* v : listasDeElementos(d.get())) marcas << v;
                QMap<QString, int> deMarcas;
                retrocesoEnListas(marcas, d.get(), ventana + " / " + p.titulo, deMarcas, mal);
                probadas["lista de marcas"] += deMarcas.value("lista de elementos");
            }
            cerrarVentanas(w);
        }
        QStringList resumen;
        for (auto it = probadas.cbegin(); it != probadas.cend(); ++it) resumen << QString("%1: %2").arg(it.key()).arg(it.value());
        qInfo().noquote() << "Listas probadas por clase:" << resumen.join(", ");
        for (const char* clase : {"lista larga", "lista corta", "lista de elementos", "lista de marcas"})
            QVERIFY2(probadas.value(clase) > 0, qPrintable(QString("ninguna %1 probada").arg(clase)));
        for (const QString& m : std::as_const(mal)) qWarning().noquote() << m;  // each whole
        QVERIFY2(mal.isEmpty(), qPrintable(QString("%1 listas no toman Backspace tras una letra rechazada:\n%2")
                                               .arg(mal.size())
                                               .arg(mal.join('\n'))));
    }

    void lista_admite_teclas_con_acento_data() {
        QTest::addColumn<QString>("ventana");
        QTest::newRow("listas libres de la biblioteca") << QString();
        const QStringList ventanas = MDI::ventanasRegistradas();
        QVERIFY(ventanas.size() > 20);
        for (const QString& v : ventanas) QTest::newRow(qPrintable(v)) << v;
    }
    // Every free list of the dialog library, every editable list of the window, each reached every
    // way, takes "arta", Home, "T", End, " café" (é by the dead key) as "Tarta café"; every keyed
    // list of the window, closed and open, finds up to three accented names by their first letters.
    void lista_admite_teclas_con_acento() {
        QFETCH(QString, ventana);
        QStringList mal;
        int casos = 0, pasadas = 0, listas = 0, nombres = 0;
        if (ventana.isEmpty()) {
            QVERIFY2(!libres_.isEmpty(), "ningún asistente ofrece una lista libre");
            for (const Peticion& p : libres_) {
                ++listas;
                for (const Apertura& a : kAperturas) {
                    // An empty list does not open: typed into closed only, the rest counted.
                    if (a.abre && p.datos.value("Desplegado").toInt() == 1 && vacia(p)) {
                        ++pasadas;
                        continue;
                    }
                    ++casos;
                    if (const QString m = enListaLibre(p, a); !m.isEmpty())
                        mal << QString("%1 [%2], %3: %4").arg(p.titulo, p.datos.value("Campo").toString(), a.nombre, m);
                }
            }
        } else {
            QWidget* w = ProgramaConDialogos::abrir(ventana);
            QVERIFY2(w, qPrintable(ventana));
            QApplication::setActiveWindow(w->window());
            for (QComboBox* c : w->findChildren<QComboBox*>()) {
                if (!c->isEditable() || !c->lineEdit()) continue;
                // A list on another tab is typed into once its tab is chosen; one the window hides
                // or disables is passed over, counted.
                if (!pruebas::mostrarEnSuPagina(c, w)) {
                    ++pasadas;
                    continue;
                }
                // A number box takes no letters: passed over, counted.
                if (shell::opcionesTeclas(c) & (shell::kNumerico | shell::kSoloDigitos)) {
                    ++pasadas;
                    continue;
                }
                ++listas;
                for (const Apertura& a : kAperturas) {
                    if (a.abre && c->count() == 0) {  // an empty list does not open
                        ++pasadas;
                        continue;
                    }
                    ++casos;
                    if (const QString m = enListaEditable(c, a); !m.isEmpty())
                        mal << QString("%1, %2: %3").arg(nombreCampo(c), a.nombre, m);
                }
                // The start of its first entry of three letters or more completes the same open
                // and closed.
                QString entrada;
                for (const QString& t : textosDe(c))
                    if (t.trimmed().size() >= 3 && !t.contains(u'~') && !t.contains(u'^')) {
                        entrada = t;
                        break;
                    }
                if (entrada.isEmpty()) {
                    ++pasadas;
                } else {
                    ++casos;
                    if (const QString m = completaIgual(c, entrada); !m.isEmpty())
                        mal << QString("%1, completa: %2").arg(nombreCampo(c), m);
                }
            }
            for (QComboBox* c : registro::listasConFuente(w)) {
                if (!pruebas::mostrarEnSuPagina(c, w)) {
                    ++pasadas;
                    continue;
                }
                const QStringList textos = textosDe(c);
                const QStringList elegidos = conAcento(textos);
                if (elegidos.isEmpty()) {
                    ++pasadas;
                    continue;
                }
                for (const QString& n : elegidos) {
                    ++nombres;
                    const QString inicio = inicioConAcento(textos, n);
                    for (const bool abrir : {false, true}) {
                        ++casos;
                        if (const QString m = enListaConClave(c, inicio, n, abrir); !m.isEmpty())
                            mal << QString("%1 (%2 nombres), '%3' %4: %5")
                                       .arg(nombreCampo(c))
                                       .arg(c->count())
                                       .arg(inicio, abrir ? "abierta" : "cerrada", m);
                    }
                }
            }
            enListasDeElementos(w, ventana, listas, nombres, casos, pasadas, mal);
            // The tick lists its commands to print several records ask, shown for real.
            for (const Peticion& p : listasDeMarcas(w, pasadas)) {
                std::unique_ptr<QDialog> d(shell::crearDialogoLista(p));
                d->show();
                QApplication::setActiveWindow(d.get());
                enListasDeElementos(d.get(), ventana + " / " + p.titulo, listas, nombres, casos, pasadas, mal);
            }
            cerrarVentanas(w);
        }
        qInfo().noquote() << QString("%1: %2 listas, %3 nombres con acento, %4 casos, %5 pasadas por alto")
                                 .arg(ventana.isEmpty() ? QString("biblioteca") : ventana)
                                 .arg(listas)
                                 .arg(nombres)
                                 .arg(casos)
                                 .arg(pasadas);
        if (!mal.isEmpty()) mal.prepend(QString("%1 de %2 casos:").arg(mal.size()).arg(casos));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaTeclasListas)
#include "prueba_teclas_listas.moc"
