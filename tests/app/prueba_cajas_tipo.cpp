// Every number box and every editable number cell of every window the main window can open (its
// registry of child windows, so that a new window's boxes are caught without naming them here) is
// typed values of its kind, and its record saved: the box shows what the file holds right after
// the save and once the record is shown again, the window shows after its save what it shows once
// the record is shown again, and the percentages figured from a sale price (the sheet's "% de Coste
// MP", the carta's "% M.P.") are those figured from the price as it is shown. The rows a grid's
// double click writes through the window's own amount prompts (a yield test's waste and
// applications) are written the same way, after the boxes, and saved. A window that keeps no
// record saves with its own "Guardar" (the settings window, into Fichero.INI) and is opened again.
//
// The values come from the kind of the box (plataforma::reglaValor), as valoresDe says, and a
// separator alone where the box takes it. What the file holds is found by comparing the whole
// file, and Fichero.INI, before and after each save: the kind's reading of the text typed is a new
// value of some column or key. Every box × value ends compared, or refused by the save with its
// message; one whose value is nowhere in the file fails, as does a box the test cannot type into.
// A box out of the user's reach on the record shown is put within it as the user would: each entry
// of the window's lists and each of its check and option buttons is tried in turn (a product's
// family gives its category's figures; "Envasado vacio" the vacuum-packing data). Every window
// says how many boxes it typed and how each box × value ended ("0 cajas" where it has none), and
// names the boxes it left out because the window says they hold a figure no save writes or no
// choice of the user reaches them.
#include "arranque_programa.h"
#include "camino_widget.h"
#include "registro_guardable.h"
#include "cartas/almacen_carta.h"
#include "cartas/costes_carta.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "shell/rejilla.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <memory>

using namespace plataforma;
using shell::MDI;

namespace {

QLineEdit* lineaDe(QWidget* campo) { return lineaDeCampo(campo); }
QString nombre(const QWidget* w) { return nombreCampo(w); }

using pruebas::alAlcance;

// Whether the user reaches box `w` of `ventana` and may type into it.
bool tecleable(const QWidget* w, const QWidget* ventana) { return alAlcance(w, ventana) && w->isEnabled(); }

// The number boxes of a window the user types into: within reach, enabled, not read-only,
// unmasked, outside the grids (whose editors are reached through their cells).
// `fuera` gets the number boxes out of reach (on a tab or in a frame the record or the window
// hides: a production sheet's vacuum-packing data when it is not packed in a vacuum).
QList<QWidget*> cajasNumericas(QWidget* ventana, QList<QWidget*>* fuera = nullptr) {
    QList<QWidget*> r;
    auto numerica = [](QWidget* w) {
        return (shell::opcionesTeclas(w) | shell::opcionesTeclas(lineaDe(w))) & (shell::kNumerico | shell::kSoloDigitos);
    };
    QList<QWidget*> todas;
    for (QLineEdit* l : ventana->findChildren<QLineEdit*>()) {
        if (l->isReadOnly() || !l->inputMask().isEmpty()) continue;
        if (qobject_cast<QComboBox*>(l->parentWidget()) || qobject_cast<QAbstractItemView*>(l->parentWidget()->parentWidget()))
            continue;
        if (numerica(l)) todas << l;
    }
    for (QComboBox* c : ventana->findChildren<QComboBox*>())
        if (c->isEditable() && c->lineEdit() && numerica(c)) todas << c;
    for (QWidget* w : todas) {
        if (tecleable(w, ventana)) r << w;
        else if (fuera) *fuera << w;
    }
    return r;
}

// A box of a figure no save writes (a what-if price, the portions to make).
bool sinGuardar(QWidget* campo) {
    return (shell::opcionesTeclas(campo) | shell::opcionesTeclas(lineaDe(campo))) & shell::kSinGuardar;
}

// The values typed into box `campo`, each one its kind takes and its length lets whole: a whole
// number, one a decimal longer than the kind keeps and at the half (it rounds away from zero), half
// the smallest the kind keeps, the smallest the box takes, one typed with its group separator, the
// largest the box takes (each with the decimals its length leaves, none beyond the 15 significant
// digits a number has). A box of no kind (a number kept as text) takes plain
// numbers. Then a separator alone, where the box takes the key (a save makes of it what it makes:
// refused, nothing or 0, and the box shows that). The figure the box shows goes last, so that
// every save changes what the file holds (`mostrado`: what the box or cell shows; by default the
// box's text).
QStringList valoresDe(QWidget* campo, QString mostrado = QString()) {
    const std::optional<TipoValor> tipo = shell::tipoDeCaja(campo);
    const int opciones = shell::opcionesTeclas(campo) | shell::opcionesTeclas(lineaDe(campo));
    const bool entero = tipo ? reglaValor(*tipo).entero : bool(opciones & shell::kSoloDigitos);
    const int d = tipo ? reglaValor(*tipo).decimales : 2;
    const int largo = shell::longitudLimitada(campo) > 0 ? shell::longitudLimitada(campo) : 9;
    const QString coma(separadorDecimal()), punto(separadorMiles());
    QStringList v;
    // `entera` with the first decimals of `decimales` that its length leaves.
    auto anadir = [&](const QString& entera, const QString& decimales = QString()) {
        const qsizetype cifras = entera.size() - entera.count(punto);
        QString t = entera;
        if (const qsizetype caben = largo - cifras - 1; !entero && caben > 0 && !decimales.isEmpty())
            t += coma + decimales.left(caben);
        if (t.size() - t.count(punto) > largo) return;
        if ((opciones & shell::kSinSeparadores) && t.contains(punto)) return;
        // Each a number of its own as the kind keeps it, and none 0.
        const auto guarda = [&tipo](const QString& x) { return tipo ? valorTipo(*tipo, LeerNumero(x)) : LeerNumero(x); };
        if (guarda(t) == 0) return;
        for (const QString& otro : v)
            if (guarda(otro) == guarda(t)) return;
        v << t;
    };
    anadir("12");
    anadir("1", QString(d, u'5') + "5");
    anadir("0", QString(d, u'0') + "5");
    if (const int caben = std::min(d, largo - 2); caben > 0) anadir("0", QString(caben - 1, u'0') + "1");
    anadir("1" + punto + "234", "5");
    // A number has at most 15 significant digits, whatever its box's length.
    if (entero) anadir(QString(std::min(largo, 15), u'9'));
    else anadir(QString(std::max(1, std::min(largo - d - 1, 15 - d)), u'9'), QString(d, u'9'));
    if (shell::teclaNumerica(coma, QString(), 0, opciones)) v << coma;
    if (mostrado.isEmpty()) mostrado = lineaDe(campo)->text();
    for (int i = 0; i < v.size(); ++i)
        if (!mostrado.trimmed().isEmpty() && !separadorSolo(v[i]) && LeerNumero(mostrado) == LeerNumero(v[i])) {
            v.move(i, v.size() - 1);
            break;
        }
    return v;
}

// The number a save writes for the text `tecleado` of box `campo`: its kind's reading (a box of no
// kind keeps the number typed).
double valorEsperado(const QWidget* campo, const QString& tecleado) {
    const std::optional<TipoValor> tipo = shell::tipoDeCaja(campo);
    return tipo ? valorTipo(*tipo, LeerNumero(tecleado)) : LeerNumero(tecleado);
}

// The whole file: for each column of each table, how many times it holds each value; and each key of
// Fichero.INI, as "Fichero.INI[sección].clave", with its text.
using Instantanea = EntornoPrueba::Valores;

void anadirIni(Instantanea& r) {
    QFile f(shell::rutaFicheroIni());
    if (!f.open(QIODevice::ReadOnly)) return;
    QString seccion;
    for (const QByteArray& bytes : f.readAll().split('\n')) {
        const QString linea = decodificarTextoWindows(bytes).trimmed();
        if (linea.startsWith(u'[') && linea.endsWith(u']')) {
            seccion = linea.mid(1, linea.size() - 2);
        } else if (const qsizetype igual = linea.indexOf(u'='); igual > 0) {
            ++r["Fichero.INI[" + seccion + "]." + linea.left(igual).trimmed()][linea.mid(igual + 1)];
        }
    }
}

Instantanea instantanea() {
    Instantanea r = EntornoPrueba::valoresPorColumna(shell::Ruta_base_datos);
    anadirIni(r);
    return r;
}

bool igual(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

// The new values of the file (those a column holds more times than before), as numbers, by column.
QList<std::pair<QString, double>> valoresNuevos(const Instantanea& antes, const Instantanea& despues) {
    QList<std::pair<QString, double>> r;
    for (auto c = despues.begin(); c != despues.end(); ++c) {
        const QHash<QString, int> previos = antes.value(c.key());
        for (auto v = c.value().begin(); v != c.value().end(); ++v) {
            if (v.value() <= previos.value(v.key())) continue;
            // A real, or a whole number or a text that reads as a number in the locale.
            const std::optional<double> n =
                v.key().startsWith(u'#') ? std::optional<double>(v.key().mid(1).toDouble()) : LeerNumeroEstricto(v.key());
            if (n) r.append({c.key(), *n});
        }
    }
    return r;
}

// Where the save wrote `esperado`: the column of a new value equal to it; empty when none is.
// `cercano` gets the new value nearest to it within a cent, for a failure's message.
QString columnaGuardada(const QList<std::pair<QString, double>>& nuevos, double esperado, QString* cercano) {
    double mejor = 0.01 + 1e-9;
    for (const auto& [columna, valor] : nuevos) {
        if (igual(valor, esperado)) return columna;
        if (std::abs(valor - esperado) < mejor) {
            mejor = std::abs(valor - esperado);
            *cercano = QString("%1 en %2").arg(valor, 0, 'g', 17).arg(columna);
        }
    }
    return QString();
}

// Whether a box's text shows the number `valor`.
bool muestra(const QString& texto, double valor) {
    bool ok = false;
    const double n = LeerNumero(texto.trimmed(), &ok);
    return ok && igual(n, valor);
}

// What a window shows of its record: the text of every line box and list, every cell of every grid.
QStringList foto(QWidget* w) {
    QStringList r;
    for (QLineEdit* l : w->findChildren<QLineEdit*>())
        if (!l->isHidden() && !qobject_cast<QAbstractItemView*>(l->parentWidget()->parentWidget()))
            r << nombre(l) + " = " + l->text();
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (!c->isHidden()) r << nombre(c) + " = " + c->currentText();
    for (QTableWidget* t : w->findChildren<QTableWidget*>())
        for (int f = 0; f < t->rowCount(); ++f)
            for (int c = 0; c < t->columnCount(); ++c)
                if (!t->isColumnHidden(c))
                    r << QString("%1[%2,%3] = %4").arg(nombre(t)).arg(f).arg(c).arg(shell::textoCelda(t, f, c));
    return r;
}

// The number a box or cell shows (an amount with its currency symbol, a percentage with "%");
// nothing when it shows none.
std::optional<double> cifraMostrada(QString t) {
    t = t.trimmed();
    if (t.endsWith(shell::Simbolo_moneda) || t.endsWith(u'%')) t.chop(1);
    return LeerNumeroEstricto(t.trimmed());
}

// Whether two texts of a box show the same: the same text, or the same number (a box keeps the
// text typed when it reads as the number saved: "12" for 12,00).
bool mismoTexto(const QString& a, const QString& b) {
    if (a == b) return true;
    const std::optional<double> x = cifraMostrada(a), y = cifraMostrada(b);
    return x && y && igual(*x, *y);
}

// Whether two lines of pictures show the same (see mismoTexto).
bool mismaLinea(const QString& a, const QString& b) {
    if (a == b) return true;
    const qsizetype i = a.indexOf(" = "), j = b.indexOf(" = ");
    return i >= 0 && a.left(i) == b.left(j) && mismoTexto(a.mid(i + 3), b.mid(j + 3));
}

// A separator alone typed into a box or cell and saved: it shows after the save (`trasGuardar`) what
// it shows once shown again (`otraVez`), and a number a box (`caja`) then shows is what the file
// holds: a new value of the file (`nuevos`), or the number it showed before it was typed (`previo`).
// (A cell may show a figure worked out from what the row stores: a carta line's price from its
// sheet.)
void comprobarSeparadorSolo(const QString& fila, bool caja, const QString& previo, const QString& trasGuardar,
                            const QString& otraVez, const QList<std::pair<QString, double>>& nuevos, QStringList& mal) {
    if (!mismoTexto(trasGuardar, otraVez)) {
        mal << QString("%1: tras guardar muestra '%2' y al volver a mostrarlo '%3'").arg(fila, trasGuardar, otraVez);
        return;
    }
    const std::optional<double> n = cifraMostrada(otraVez), antes = cifraMostrada(previo);
    QString cercano;
    if (caja && n && columnaGuardada(nuevos, *n, &cercano).isEmpty() && !(antes && igual(*antes, *n)))
        mal << QString("%1: muestra '%2', que el fichero no guarda").arg(fila, otraVez);
}

// The lines where two pictures differ (the first six); empty when they show the same.
QString diferencias(const QStringList& a, const QStringList& b) {
    QStringList r;
    for (int i = 0; i < std::max(a.size(), b.size()) && r.size() < 6; ++i)
        if (!mismaLinea(a.value(i), b.value(i))) r << QString("'%1' / '%2'").arg(a.value(i), b.value(i));
    return r.join("; ");
}

// The editor of column `columna` of grid `t`, opened by a click on its first row that opens one
// (`fila` gets the row); nothing when no row does.
QLineEdit* abrirEditor(QTableWidget* t, int columna, int& fila) {
    for (fila = 1; fila < t->rowCount(); ++fila) {
        emit t->cellClicked(fila, columna);
        for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
            if (!e->isHidden() && shell::tipoDeCaja(e)) return e;
    }
    return nullptr;
}

// Types `valor` into `caja` over what it holds and leaves it; the text it then holds.
QString teclearEn(QWidget* caja, const QString& valor) {
    QLineEdit* l = lineaDe(caja);
    l->clear();
    QTest::keyClicks(caja, valor);
    const QString tecleado = l->text();
    QFocusEvent fuera(QEvent::FocusOut);
    QCoreApplication::sendEvent(l, &fuera);
    return tecleado;
}

// Answers the prompts a grid's double click raises as a user going ahead would: each amount
// prompt a value of its kind (the `indice`-th of valoresDe's list for a box of that kind), its own
// default when it refused that value, nothing ("|") when it refused the default too; a text or date
// prompt its default; a list prompt nothing; a message its default or Aceptar; anything else is
// cancelled. Records whether an amount prompt was asked.
class Contestador : public Interlocutor {
public:
    explicit Contestador(int indice) : indice_(indice) { anterior_ = instalarInterlocutor(this); }
    ~Contestador() override { instalarInterlocutor(anterior_); }
    Contestador(const Contestador&) = delete;
    Contestador& operator=(const Contestador&) = delete;

    Respuesta atender(const Peticion& p) override {
        pedidas << p.tipo + ": " + p.titulo;
        if (p.tipo == "mensaje")
            return Respuesta::boton_(p.defecto != Boton::Ninguno ? p.defecto
                                     : p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar ? Boton::Si
                                                                                                        : Boton::Aceptar);
        const QString defecto = p.datos.value("Default").toString();
        if (p.tipo == "Preguntar_Texto" || p.tipo == "Preguntar_Fecha")
            return defecto.isEmpty() && p.tipo == "Preguntar_Texto" ? Respuesta::texto_("PRUEBA") : Respuesta::texto_(defecto);
        if (p.tipo != "Preguntar_Importe") return Respuesta::cancelar();
        importes = true;
        veces_ = p.titulo == ultimo_ ? veces_ + 1 : 0;
        ultimo_ = p.titulo;
        if (veces_ == 1) return Respuesta::texto_(defecto);
        if (veces_ > 1) return Respuesta::cancelar();
        const ReglaValor* regla = reglaValor(p.datos.value("Tipo").toString());
        if (!regla) return Respuesta::cancelar();
        QLineEdit caja;  // a box of the prompt's kind and length
        shell::cajaNumerica(&caja, regla->tipo);
        QStringList v = valoresDe(&caja);
        v.removeIf([](const QString& t) { return separadorSolo(t); });  // the prompts' own test has it
        return Respuesta::texto_(v.value(indice_ % v.size()));
    }

    bool importes = false;
    QStringList pedidas;

private:
    int indice_;
    int veces_ = 0;
    QString ultimo_;
    Interlocutor* anterior_ = nullptr;
};

// A figure a box or cell shows: its kind (none: a number kept as text) and how to read it.
struct Cifra {
    std::optional<TipoValor> tipo;
    std::function<QString()> leer;
};

// How a box × value ended.
enum class Fin { Comparado, Rechazado, Saltado };

// A door of a grid: the row and column whose double click asks the window's amount prompts.
struct Puerta {
    QTableWidget* tabla;
    int fila;
    int columna;
};

}  // namespace

class PruebaCajasTipo : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Answers every message box the program shows between the steps; any other prompt fails.
    std::unique_ptr<Guion> guion_;

    static QWidget* abrir(const QString& nombre) { return abrirVentanaCargada(nombre); }
    static void cerrar(QWidget* w) { cerrarVentanas(w); }

    // The figures a sale price is the base of, as the window and the carta show them, each equal to
    // the one figured from the price as shown; what differs is added to `mal`.
    static void comprobarPorcentajes(QWidget* w, const QString& donde, QStringList& mal) {
        auto caja = [w](const char* n) { return w->findChild<QLineEdit*>(QString::fromUtf8(n)); };
        QLineEdit *pvp = caja("precioventa"), *unitario = caja("Costo_unitario"), *mp = caja("Porcentaje_MP");
        if (pvp && unitario && mp && !unitario->text().isEmpty() && LeerNumero(pvp->text()) != 0) {
            const QString esperado =
                textoValor(TipoValor::Porcentaje, LeerNumero(unitario->text()) / LeerNumero(pvp->text()) * 100);
            if (mp->text() != esperado)
                mal << QString("%1: %2 de Coste MP con PVP %3, no %4").arg(donde, mp->text(), pvp->text(), esperado);
        }
        // Every carta line priced by its sheet's sale price.
        ConexionBD bd(shell::Ruta_base_datos, true);
        QSqlQuery q = bd.consulta("SELECT IdMenu FROM Carta");
        QList<qint64> cartas;
        while (q.next()) cartas << q.value(0).toLongLong();
        for (qint64 id : cartas)
            for (const cartas::LineaCartaCosteada& l : cartas::costearCarta(bd, id).lineas) {
                const double venta = cartas::leerCelda(l.celdas.pvp);
                if (l.guardada.porcen != 0 || venta == 0) continue;
                const double coste = cartas::Costo_ficha(bd, l.guardada.idFicha) * l.guardada.factor;
                const QString esperado = textoValor(TipoValor::PorcentajeFino, coste / venta * 100);
                if (l.celdas.porcentaje != esperado)
                    mal << QString("%1: la carta %2 muestra %3 % M.P. con PVP %4, no %5")
                               .arg(donde)
                               .arg(id)
                               .arg(l.celdas.porcentaje, l.celdas.pvp, esperado);
            }
    }

    // What the boxes × values of one window ended in: compared, refused by the save with its
    // message (each message once), or skipped (a failure, told in `mal`).
    struct Cuenta {
        int cajas = 0;  // boxes and cells typed
        int comparados = 0, rechazados = 0, saltados = 0;
        QStringList sinGuardar;  // boxes of a figure no save writes
        QStringList alcanzadas;  // boxes put within reach by a choice of the user: "caja (elección)"
        QStringList fuera;       // boxes out of reach (disabled, or on a hidden tab or frame) that no choice reaches
        QHash<const QWidget*, QStringList> tomados;  // the values each box's save took
        QStringList avisos;
        void contar(Fin fin, const QString& aviso) {
            (fin == Fin::Comparado ? comparados : fin == Fin::Rechazado ? rechazados : saltados)++;
            if (fin == Fin::Rechazado && !avisos.contains(aviso)) avisos << aviso;
        }
        QString texto() const {
            return QString("%1 comparados, %2 rechazados con su mensaje, %3 saltados").arg(comparados).arg(rechazados).arg(saltados);
        }
        // The boxes left out or reached by a choice, named.
        QString apartes() const {
            QString t;
            if (!alcanzadas.isEmpty())
                t += QString("; %1 a su alcance tras una elección del usuario: %2").arg(alcanzadas.size()).arg(alcanzadas.join(", "));
            if (!sinGuardar.isEmpty())
                t += QString("; %1 cajas de cifras que no se guardan: %2").arg(sinGuardar.size()).arg(sinGuardar.join(", "));
            if (!fuera.isEmpty())
                t += QString("; %1 cajas fuera de alcance, que ninguna elección del usuario alcanza: %2")
                         .arg(fuera.size())
                         .arg(fuera.join(", "));
            return t;
        }
    };

    // The typed work given up: the record shown again as stored.
    static void descartar(registro::Formulario_registro* r) {
        r->establecerModificado(false);
        r->localizarId(r->Id_registro());
    }

    // Saves the record. Fin::Comparado when it was saved; else the work typed is given up and
    // Fin::Rechazado, with `aviso` the message the save gave (Fin::Saltado when it gave none).
    static Fin guardar(registro::Formulario_registro* r, Guion& g, const QString& fila, QString* aviso, QStringList& mal) {
        const int antes = int(g.mensajes().size());
        r->pulsarBoton("Guardar");
        if (g.inesperada()) mal << fila + ": el guardado preguntó algo inesperado";
        if (!r->Fallo_al_guardar()) return Fin::Comparado;
        descartar(r);
        if (g.mensajes().size() > antes) {
            *aviso = g.mensajes().last().texto;
            return Fin::Rechazado;
        }
        mal << fila + ": el guardado no se hizo y no dijo por qué";
        return Fin::Saltado;
    }

    // The record shown again: the window shows what it showed right after the save (`guardado`).
    static void mostrarDeNuevo(registro::Formulario_registro* r, const QStringList& guardado, const QString& fila,
                               QStringList& mal) {
        r->localizarId(r->Id_registro());
        if (const QString d = diferencias(guardado, foto(r)); !d.isEmpty())
            mal << fila + ": tras guardar, la ventana muestra otra cosa que al volver a mostrar el registro: " + d;
    }

    // Types `valor` with `teclear` (into a box, or a cell's editor that `teclear` opens), saves the
    // record and shows it again. `cifras` read what the box or cell shows, and, for a cell, what the
    // other editable number cells of its row show (a carta line's PVP typed is stored as the
    // percentage it gives): one of them, after the typing, is what the file holds.
    static Fin probar(registro::Formulario_registro* r, const QString& donde, const QString& valor,
                      const std::function<QString(const QString&)>& teclear, const QList<Cifra>& cifras,
                      QStringList& mal, QString* aviso) {
        const Instantanea antes = instantanea();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        const QString previo = cifras[0].leer();
        const qsizetype mensajes = g.mensajes().size();
        const QString tecleado = teclear(valor);
        const QString fila = QString("%1: %2 tecleado (%3)").arg(donde, valor, tecleado);
        if (tecleado.trimmed().isEmpty()) {
            mal << fila + ": no se pudo teclear";
            descartar(r);
            return Fin::Saltado;
        }
        // A cell that refuses what was typed as it is left (a whole number with a separator) says
        // so and keeps what it showed: nothing of the value reaches the save. (A message that
        // leaves the value typed in place is a question of the window, and the save goes on.)
        if (g.mensajes().size() > mensajes && cifras[0].leer() == previo && previo != tecleado) {
            *aviso = g.mensajes().last().texto;
            descartar(r);
            return Fin::Rechazado;
        }
        // What each figure stands for once typed: the kind's reading of its text; for the figure
        // typed, also the number typed, where a box keeps every digit its length takes (a sheet's
        // quantity cell). A separator alone stands for what the save makes of it.
        const bool solo = separadorSolo(tecleado);
        QList<std::pair<int, double>> esperados;
        for (int i = 0; i < cifras.size() && !solo; ++i) {
            const QString texto = i == 0 ? tecleado : cifras[i].leer();
            if (texto.trimmed().isEmpty()) continue;
            const double n = LeerNumero(texto);
            esperados.append({i, cifras[i].tipo ? valorTipo(*cifras[i].tipo, n) : n});
            if (i == 0) esperados.append({i, n});
        }
        if (const Fin fin = guardar(r, g, fila, aviso, mal); fin != Fin::Comparado) return fin;
        QStringList trasGuardar;
        for (const Cifra& c : cifras) trasGuardar << c.leer();
        const QStringList fotoGuardado = foto(r);
        const QList<std::pair<QString, double>> nuevos = valoresNuevos(antes, instantanea());
        if (solo) {
            comprobarPorcentajes(r, fila + " tras guardar", mal);
            mostrarDeNuevo(r, fotoGuardado, fila, mal);
            comprobarSeparadorSolo(fila, cifras.size() == 1, previo, trasGuardar.value(0), cifras[0].leer(), nuevos, mal);
            return Fin::Comparado;
        }
        QString columna, cercano;
        int cifra = 0;
        double esperado = esperados.value(0).second;
        for (const auto& [i, n] : esperados) {
            QString otro;
            columna = columnaGuardada(nuevos, n, i == 0 && cercano.isEmpty() ? &cercano : &otro);
            cifra = i;
            esperado = n;
            if (!columna.isEmpty()) break;
        }
        comprobarPorcentajes(r, fila + " tras guardar", mal);
        mostrarDeNuevo(r, fotoGuardado, fila, mal);
        comprobarPorcentajes(r, fila + " al volver a mostrarlo", mal);
        if (columna.isEmpty()) {
            mal << QString("%1: el fichero no guarda %2 (%3)")
                       .arg(fila)
                       .arg(esperados.value(0).second, 0, 'g', 17)
                       .arg(cercano.isEmpty() ? QString("ningún valor nuevo a menos de un céntimo") : "guarda " + cercano);
            return Fin::Saltado;
        }
        for (const auto& [cuando, texto] :
             {std::pair{"tras guardar", trasGuardar.value(cifra)}, {"al volver a mostrarlo", cifras[cifra].leer()}})
            if (!muestra(texto, esperado))
                mal << QString("%1 guarda %2 en %3 y muestra '%4' %5")
                           .arg(fila)
                           .arg(esperado, 0, 'g', 17)
                           .arg(columna, texto, cuando);
        return Fin::Comparado;
    }

    // Each value of its kind typed into box `campo` (once `alcanzar` has put it within the user's
    // reach) and saved. A figure no save writes (a what-if price, the portions to make), as its box
    // says, is left out.
    static void probarCaja(registro::Formulario_registro* r, const QString& donde, QWidget* campo,
                           const std::function<void()>& alcanzar, Cuenta& n, QStringList& mal) {
        if (sinGuardar(campo)) {
            n.sinGuardar << nombre(campo);
            return;
        }
        ++n.cajas;
        for (const QString& valor : valoresDe(campo)) {
            QString aviso;
            const Fin fin = probar(r, donde, valor,
                                   [campo, &alcanzar](const QString& v) {
                                       alcanzar();
                                       return teclearEn(campo, v);
                                   },
                                   {{shell::tipoDeCaja(campo), [campo] { return lineaDe(campo)->text(); }}}, mal, &aviso);
            n.contar(fin, aviso);
            if (fin == Fin::Comparado && !separadorSolo(valor)) n.tomados[campo] << valor;
        }
    }

    // Each number box of the window within reach, each value of its kind; `fuera` gets those out
    // of reach on the record shown.
    static void probarCajas(registro::Formulario_registro* r, const QString& ventana, Cuenta& n, QStringList& mal,
                            QList<QWidget*>* fuera) {
        for (QWidget* campo : cajasNumericas(r, fuera)) probarCaja(r, ventana + "/" + nombre(campo), campo, [] {}, n, mal);
    }

    // A choice of the user on the record shown: an entry of a list that cannot be typed into
    // (`indice`), or a click on a check or option button (`indice` -1).
    struct Eleccion {
        QPointer<QWidget> control;
        int indice = -1;
        QString texto() const {
            const auto* c = qobject_cast<const QComboBox*>(control.data());
            return c ? QString("%1 = '%2'").arg(nombre(c), c->itemText(indice)) : "clic en " + nombre(control.data());
        }
    };
    static void elegir(const Eleccion& e) {
        if (auto* c = qobject_cast<QComboBox*>(e.control.data())) {
            c->setCurrentIndex(e.indice);
            emit c->activated(e.indice);
        } else if (auto* b = qobject_cast<QAbstractButton*>(e.control.data())) {
            b->click();
        }
        QCoreApplication::processEvents();
    }

    // For each box of `fuera`, the first choice of the user that puts it within reach: every
    // entry of every list that cannot be typed into (but a blank one, which chooses nothing) and
    // every check and option button within reach, tried one at a time on the record shown (each
    // answered as a user going ahead would, then given up). A box no choice reaches is left out.
    static QHash<QWidget*, Eleccion> elecciones(registro::Formulario_registro* r, const QList<QWidget*>& fuera) {
        QHash<QWidget*, Eleccion> halladas;
        if (fuera.isEmpty()) return halladas;
        QList<Eleccion> posibles;
        for (QComboBox* c : r->findChildren<QComboBox*>())
            if (!c->isEditable() && tecleable(c, r))
                for (int i = 0; i < c->count(); ++i)
                    if (i != c->currentIndex() && !c->itemText(i).trimmed().isEmpty()) posibles.append({c, i});
        for (QAbstractButton* b : r->findChildren<QAbstractButton*>())
            if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && tecleable(b, r)) posibles.append({b, -1});
        for (const Eleccion& e : posibles) {
            if (halladas.size() == fuera.size()) break;
            if (!e.control) continue;
            {
                Contestador contestador(0);
                elegir(e);
            }
            for (QWidget* w : fuera)
                if (!halladas.contains(w) && tecleable(w, r)) halladas.insert(w, e);
            cerrarOtras(r);
            descartar(r);
        }
        return halladas;
    }

    // The boxes out of reach on the record shown: each put within reach by the user's choice
    // that reaches it, before each value is typed, and tested as the others.
    static void probarCajasAlcanzadas(registro::Formulario_registro* r, const QString& ventana, const QList<QWidget*>& fuera,
                                      Cuenta& n, QStringList& mal) {
        QList<QWidget*> guardadas;  // those of a figure a save writes
        for (QWidget* campo : fuera) {
            if (sinGuardar(campo)) n.sinGuardar << nombre(campo);
            else guardadas << campo;
        }
        const QHash<QWidget*, Eleccion> halladas = elecciones(r, guardadas);
        for (QWidget* campo : guardadas) {
            if (!halladas.contains(campo)) {
                n.fuera << nombre(campo);
                continue;
            }
            const Eleccion e = halladas.value(campo);
            n.alcanzadas << QString("%1 (%2)").arg(nombre(campo), e.texto());
            probarCaja(r, QString("%1/%2 tras %3").arg(ventana, nombre(campo), e.texto()), campo,
                       [r, campo, e] {
                           if (!tecleable(campo, r)) elegir(e);
                       },
                       n, mal);
        }
    }

    // Each editable number column of each grid, in its first row that opens the editor, each value
    // of its kind.
    static void probarCeldas(registro::Formulario_registro* r, const QString& ventana, Cuenta& n, QStringList& mal) {
        for (QTableWidget* t : r->findChildren<QTableWidget*>()) {
            if (!alAlcance(t, r)) continue;
            for (int columna : shell::columnasNumericas(t)) {
                const QString donde = QString("%1/%2[%3]").arg(ventana, nombre(t)).arg(columna);
                ++n.cajas;
                int fila = 0;
                QLineEdit* editor = abrirEditor(t, columna, fila);
                if (!editor) {
                    mal << donde + ": ninguna fila abre el editor de la columna";
                    n.contar(Fin::Saltado, QString());
                    continue;
                }
                const std::optional<TipoValor> tipo = shell::tipoDeCaja(editor);
                const QStringList valores = valoresDe(editor, shell::textoCelda(t, fila, columna));
                QFocusEvent fuera(QEvent::FocusOut);
                QCoreApplication::sendEvent(editor, &fuera);
                descartar(r);
                const auto teclear = [t, columna, &fila](const QString& v) {
                    QLineEdit* e = abrirEditor(t, columna, fila);
                    return e ? teclearEn(e, v) : QString();
                };
                // The cell, then the other editable number cells of its row.
                QList<Cifra> cifras{{tipo, [t, columna, &fila] { return shell::textoCelda(t, fila, columna); }}};
                for (int otra : shell::columnasNumericas(t)) {
                    if (otra == columna) continue;
                    QLineEdit e;
                    shell::editorDeColumna(&e, t, otra);
                    cifras.append({shell::tipoDeCaja(&e), [t, otra, &fila] { return shell::textoCelda(t, fila, otra); }});
                }
                for (const QString& valor : valores) {
                    QString aviso;
                    n.contar(probar(r, donde, valor, teclear, cifras, mal, &aviso), aviso);
                }
            }
        }
    }

    // Whether a double click on cell (`f`, `c`) of grid `t` asks the window's amount prompts, and
    // opens no other window; `primera` gets the first prompt it asks. What it leaves is given up.
    static bool abrePreguntas(registro::Formulario_registro* r, QTableWidget* t, int f, int c, QString* primera) {
        const QStringList antes = foto(r);
        const qsizetype abiertas = MDI::existente()->area()->subWindowList().size();
        bool importes = false;
        {
            Contestador contestador(0);
            emit t->cellDoubleClicked(f, c);
            *primera = contestador.pedidas.value(0);
            importes = contestador.importes;
        }
        const bool otraVentana = MDI::existente()->area()->subWindowList().size() > abiertas;
        if (otraVentana) cerrarOtras(r);
        if (r->Registro_modificado() || foto(r) != antes) descartar(r);
        return importes && !otraVentana;
    }

    // The doors of the window's grids: for each grid, the first cell of a figure whose double click
    // asks the window's amount prompts, for each first prompt asked (a yield test's waste row and
    // its first application row). The first rows of a grid show its kinds of row.
    static QList<Puerta> puertas(registro::Formulario_registro* r) {
        QList<Puerta> encontradas;
        for (QTableWidget* t : r->findChildren<QTableWidget*>()) {
            if (!alAlcance(t, r)) continue;
            QStringList primeras;
            for (int f = 0; f < std::min(t->rowCount(), 20); ++f) {
                for (int c = 0; c < t->columnCount(); ++c) {
                    const QString texto = shell::textoCelda(t, f, c).remove(shell::Simbolo_moneda).remove(u'%');
                    if (t->isColumnHidden(c) || !LeerNumeroEstricto(texto)) continue;
                    QString primera;
                    if (!abrePreguntas(r, t, f, c, &primera)) continue;
                    if (!primeras.contains(primera)) {
                        primeras << primera;
                        encontradas.append({t, f, c});
                    }
                    break;
                }
            }
        }
        return encontradas;
    }

    // Closes every window but `r`.
    static void cerrarOtras(QWidget* r) {
        for (QMdiSubWindow* s : MDI::existente()->area()->subWindowList()) {
            if (s->widget() == r) continue;
            if (auto* otro = qobject_cast<registro::Formulario_registro*>(s->widget())) otro->establecerModificado(false);
            s->close();
        }
        QCoreApplication::processEvents();
    }

    // A door with value `indice` of each kind: the window's number boxes typed first (as a user
    // types them before the rows; each with a value its save took, `tomados`), then the double
    // click answered, then the save; the window shows after the save what it shows once the record
    // is shown again.
    static Fin probarPuerta(registro::Formulario_registro* r, const QString& donde, const Puerta& p, int indice,
                            const QHash<const QWidget*, QStringList>& tomados, QStringList& mal, QString* aviso) {
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QStringList tecleados;
        for (auto c = tomados.begin(); c != tomados.end(); ++c) {
            auto* caja = const_cast<QWidget*>(c.key());
            tecleados << nombre(caja) + " " + teclearEn(caja, c.value().value(indice % c.value().size()));
        }
        const QString fila = QString("%1 (%2)").arg(donde, tecleados.join(", "));
        {
            Contestador contestador(indice);
            emit p.tabla->cellDoubleClicked(p.fila, p.columna);
            if (!contestador.importes) {
                mal << fila + ": el doble clic ya no pregunta importes";
                descartar(r);
                return Fin::Saltado;
            }
        }
        if (const Fin fin = guardar(r, g, fila, aviso, mal); fin != Fin::Comparado) return fin;
        mostrarDeNuevo(r, foto(r), fila, mal);
        return Fin::Comparado;
    }

    // The editable number cells of a window's grids.
    static qsizetype celdasNumericas(QWidget* w) {
        qsizetype n = 0;
        for (QTableWidget* t : w->findChildren<QTableWidget*>()) n += shell::columnasNumericas(t).size();
        return n;
    }

    // Closes every window, a question about unsaved changes answered "No": what was typed is given up.
    static void cerrarSinGuardar(QWidget* w) {
        Guion g;
        g.responderCon("mensaje", [](const Peticion& p) {
            return Respuesta::boton_(p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar ? Boton::No
                                                                                                    : Boton::Aceptar);
        });
        g.aceptarMensajesSinGuion(true);
        cerrar(w);
    }

    // Window `ventana` shown again as at the program's start: closed with nothing saved, Fichero.INI
    // read again by the main window, and opened.
    static QWidget* abrirDeNuevo(QWidget* w, const QString& ventana) {
        cerrarSinGuardar(w);
        MDI::existente()->Leer_parametros_configuracion();
        return abrir(ventana);
    }

    // A window that keeps no record (the settings, a query, a database tool): each number box within
    // reach, each value of its kind, typed and saved with the window's "Guardar" (the settings
    // window writes Fichero.INI); the file holds the box's reading of what was typed, the box shows
    // it after the save and once the window is opened again, and the window then shows what it
    // showed after the save. Its boxes are found again by their order in the window opened anew.
    static void probarSinRegistro(QWidget* w, const QString& ventana, Cuenta& n, QStringList& mal) {
        QList<QWidget*> fuera;
        const QList<QWidget*> cajas = cajasNumericas(w, &fuera);
        for (QWidget* c : fuera) n.fuera << nombre(c);
        if (const qsizetype celdas = celdasNumericas(w))
            mal << QString("%1: %2 celdas de cifras en una ventana sin registro, que nadie teclea").arg(ventana).arg(celdas);
        for (qsizetype i = 0; i < cajas.size(); ++i) {
            QWidget* campo = cajasNumericas(w).value(i);  // the window may have been opened anew
            if (sinGuardar(campo)) {
                n.sinGuardar << nombre(campo);
                continue;
            }
            ++n.cajas;
            for (const QString& valor : valoresDe(campo)) {
                QString aviso;
                n.contar(probarValorSinRegistro(w, ventana, i, valor, mal, &aviso), aviso);
            }
        }
        cerrarSinGuardar(w);
    }
    static Fin probarValorSinRegistro(QWidget*& w, const QString& ventana, qsizetype i, const QString& valor, QStringList& mal,
                                 QString* aviso) {
        QWidget* campo = cajasNumericas(w).value(i);
        const QString donde = ventana + "/" + nombre(campo);
        auto* guardar = w->findChild<QAction*>("Guardar");
        if (!guardar) {
            mal << donde + ": la ventana no tiene orden «Guardar» que guarde sus cajas";
            return Fin::Saltado;
        }
        const Instantanea antes = instantanea();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        const QString previo = lineaDe(campo)->text();
        const QString tecleado = teclearEn(campo, valor);
        const QString fila = QString("%1: %2 tecleado (%3)").arg(donde, valor, tecleado);
        if (tecleado.trimmed().isEmpty()) {
            mal << fila + ": no se pudo teclear";
            w = abrirDeNuevo(w, ventana);
            return Fin::Saltado;
        }
        const qsizetype mensajes = g.mensajes().size();
        guardar->trigger();
        QCoreApplication::processEvents();
        if (g.inesperada()) mal << fila + ": el guardado preguntó algo inesperado";
        const Instantanea despues = instantanea();
        if (despues == antes) {
            w = abrirDeNuevo(w, ventana);
            if (g.mensajes().size() > mensajes) {
                *aviso = g.mensajes().last().texto;
                return Fin::Rechazado;
            }
            mal << fila + ": el guardado no cambió nada y no dijo por qué";
            return Fin::Saltado;
        }
        const QString trasGuardar = lineaDe(campo)->text();
        const QStringList fotoGuardado = foto(w);
        const std::optional<double> esperado =
            separadorSolo(tecleado) ? std::nullopt : std::optional<double>(valorEsperado(campo, tecleado));
        w = abrirDeNuevo(w, ventana);
        if (const QString d = diferencias(fotoGuardado, foto(w)); !d.isEmpty())
            mal << fila + ": tras guardar, la ventana muestra otra cosa que al abrirla de nuevo: " + d;
        const QString otraVez = lineaDe(cajasNumericas(w).value(i))->text();
        const QList<std::pair<QString, double>> nuevos = valoresNuevos(antes, despues);
        if (!esperado) {
            comprobarSeparadorSolo(fila, true, previo, trasGuardar, otraVez, nuevos, mal);
            return Fin::Comparado;
        }
        QString cercano;
        const QString columna = columnaGuardada(nuevos, *esperado, &cercano);
        if (columna.isEmpty()) {
            mal << QString("%1: el fichero no guarda %2 (%3)")
                       .arg(fila)
                       .arg(*esperado, 0, 'g', 17)
                       .arg(cercano.isEmpty() ? QString("ningún valor nuevo a menos de un céntimo") : "guarda " + cercano);
            return Fin::Saltado;
        }
        for (const auto& [cuando, texto] : {std::pair{"tras guardar", trasGuardar}, {"al abrirla de nuevo", otraVez}})
            if (!muestra(texto, *esperado))
                mal << QString("%1 guarda %2 en %3 y muestra '%4' %5").arg(fila).arg(*esperado, 0, 'g', 17).arg(columna, texto, cuando);
        return Fin::Comparado;
    }

private slots:
    void initTestCase() {
        shell::nombrarAplicacion();
        entorno_ = std::make_unique<EntornoPrueba>();
        establecerCarpetaPrograma(entorno_->carpeta());
        const QString bd = entorno_->crearBaseDatosConDatos();
        // The administrator (every right); every carta line priced by its sheet's sale price.
        EntornoPrueba::ejecutarSql(bd, "DELETE FROM USUARIOS; UPDATE Carta_fichas SET Porcen = 0;");
        entorno_->apuntarBaseDatos(bd);
        establecerMedidorPantalla([] { return QSize(1366, 768); });
        establecerTerminador([](int) {});
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
        guion_ = std::make_unique<Guion>();
        guion_->aceptarMensajesSinGuion(true);
        QVERIFY(arrancarPrograma(guion_.get()));
    }
    void cleanupTestCase() {
        MDI::descargar();
        guion_.reset();
    }

    void caja_muestra_lo_que_guarda_data() { filasPorVentana(); }
    // Each number box and editable number cell of the window's record, each value of its kind; each
    // door of its grids with each value.
    void caja_muestra_lo_que_guarda() {
        QFETCH(QString, ventana);
        QElapsedTimer reloj;
        reloj.start();
        QWidget* w = abrir(ventana);
        QVERIFY2(w, qPrintable(ventana));
        auto* r = qobject_cast<registro::Formulario_registro*>(w);
        QStringList mal;
        Cuenta cajas, filas;
        QList<Puerta> encontradas;
        if (!r) {
            // A window that keeps no record (the settings, a query, a database tool).
            probarSinRegistro(w, ventana, cajas, mal);
        } else if (r->esNuevo()) {
            // A window on an empty table has no record to show again: a box or cell there is one
            // the test cannot type.
            QList<QWidget*> fuera;
            const qsizetype n = cajasNumericas(r, &fuera).size() + fuera.size() + celdasNumericas(r);
            if (n > 0) mal << QString("%1: sin registros que mostrar, %2 cajas y celdas sin teclear").arg(ventana).arg(n);
            cerrar(w);
        } else {
            QVERIFY2(pruebas::irARegistroGuardable(r),
                     qPrintable(ventana + ": ningún registro se guarda tal como se muestra"));
            QList<QWidget*> fuera;
            probarCajas(r, ventana, cajas, mal, &fuera);
            probarCeldas(r, ventana, cajas, mal);
            encontradas = puertas(r);
            for (const Puerta& p : encontradas) {
                const QString donde = QString("%1/%2[%3] doble clic").arg(ventana, nombre(p.tabla)).arg(p.fila);
                for (int i = 0; i < 5; ++i) {
                    QString aviso;
                    filas.contar(probarPuerta(r, donde, p, i, cajas.tomados, mal, &aviso), aviso);
                }
            }
            probarCajasAlcanzadas(r, ventana, fuera, cajas, mal);
            cerrar(w);
        }
        qInfo().noquote() << QString("%1: %2 cajas y celdas × valores: %3%4 | filas de sus preguntas (%5 puertas) × "
                                     "valores: %6 | %7 ms")
                                 .arg(ventana)
                                 .arg(cajas.cajas)
                                 .arg(cajas.texto(), cajas.apartes())
                                 .arg(encontradas.size())
                                 .arg(filas.texto())
                                 .arg(reloj.elapsed());
        for (QString a : cajas.avisos + filas.avisos) qInfo().noquote() << "   rechazado:" << a.replace('\n', ' ');
        for (const QString& m : mal) qWarning().noquote() << m;
        QVERIFY2(mal.isEmpty(), qPrintable(QString("%1 fallos (arriba)").arg(mal.size())));
    }
};

PRUEBA_MAIN(PruebaCajasTipo)
#include "prueba_cajas_tipo.moc"
