// A choice is the same however it is made. Every list of every record window the main window
// registers (its keyed lists, registro::listasConFuente, its editable lists and its fixed ones: a
// sheet's "Idiomas"), with more records in its table than any cap, is chosen by each gesture a
// user has: the arrows, the page keys, Home and End, the wheel, the first letters of an entry typed
// closed or in the open list (an accented vowel by the dead key), F4 or Alt+Down and then Down and
// Enter, or Enter alone. Where the gesture lands, the window (its grids, its page of fields, its
// changed mark: recorrido::foto) is what a click of the mouse on that entry in the open list makes
// of it, and the save stores what that click's save stores (the record's rows read back from the
// file). A gesture that leaves the entry as it was changes nothing, and its save stores the record
// as it was. Every case compares the stored rows: the window opens on a named record its save
// takes as it is, and after each save the record's rows are written back into the file (by
// another connection, never through the window), so that every gesture starts from the record as
// it was.
//
// Each window's lists are shared out in three thirds, and the thirds between the runs of this program
// (PRUEBA_PARTE of PRUEBA_PARTES).
#include "copias_registros.h"
#include "recorrido_ordenes.h"
#include "abrir_ventana.h"
#include "gestos_ventana.h"
#include "camino_widget.h"
#include "prueba_main.h"
#include "platform/bd.h"
#include "registro/estado_guardado.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "shell/campos.h"
#include "shell/mdi.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <functional>

using namespace recorrido;
using pruebas::camino;
using registro::Formulario_registro;

namespace {

// Twins of each record, and records of each table at least: more than any list's cap.
constexpr int kCopias = 22;
constexpr int kMinimo = 30;
// The parts each window's lists are shared out in, between the rows.
constexpr int kTercios = 3;

QWidget* foco() { return QApplication::focusWidget(); }
void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    if (QWidget* f = foco()) QTest::keyClick(f, k, m);
}
bool abierta(const QComboBox* c) { return c->view()->isVisible(); }

// Types `texto` as a Spanish keyboard does into the widget with the focus: a vowel with an accent
// by the dead key (the input method composes it and writes it to the focus object), the rest key
// by key.
void teclear(const QString& texto) {
    for (const QChar c : texto) {
        QWidget* f = foco();
        if (!f) return;
        const QString d = c.decomposition();
        if (c.decompositionTag() == QChar::Canonical && d.size() == 2 && QString("aeiouAEIOU").contains(d[0])) {
            QObject* objeto = f->window()->windowHandle() ? f->window()->windowHandle()->focusObject() : f;
            QInputMethodEvent compuesto(d[1] == QChar(0x301) ? QStringLiteral("´") : QStringLiteral("¨"), {});
            QCoreApplication::sendEvent(objeto, &compuesto);
            QInputMethodEvent escrito;
            escrito.setCommitString(QString(c));
            QCoreApplication::sendEvent(objeto, &escrito);
        } else {
            QTest::sendKeyEvent(QTest::KeyAction::Click, f, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Opens the list with the focus (F4 or Alt+Down).
void abrir(bool alt) {
    tecla(alt ? Qt::Key_Down : Qt::Key_F4, alt ? Qt::AltModifier : Qt::NoModifier);
    QCoreApplication::processEvents();
}
// Enter in the open list, if it is still open.
void intro(QComboBox* c) {
    if (abierta(c)) tecla(Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A gesture: what it does to the list; `objetivo` is the start of an entry to type.
struct Gesto {
    const char* nombre;
    bool enEditables;  // made on the editable lists too
    std::function<void(QComboBox*, const QString& objetivo)> hacer;
};
const QList<Gesto> kGestos{
    {"↓", true, [](QComboBox*, const QString&) { tecla(Qt::Key_Down); }},
    {"↑", true, [](QComboBox*, const QString&) { tecla(Qt::Key_Up); }},
    {"Av Pág", true, [](QComboBox*, const QString&) { tecla(Qt::Key_PageDown); }},
    {"Re Pág", true, [](QComboBox*, const QString&) { tecla(Qt::Key_PageUp); }},
    {"Inicio", true, [](QComboBox*, const QString&) { tecla(Qt::Key_Home); }},
    {"Fin", true, [](QComboBox*, const QString&) { tecla(Qt::Key_End); }},
    {"rueda", true,
     [](QComboBox* c, const QString&) {
         const QPointF p = QRectF(c->rect()).center();
         QWheelEvent e(p, c->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(c, &e);
     }},
    {"letras", true,
     [](QComboBox* c, const QString& o) {
         teclear(o);
         if (c->isEditable()) tecla(Qt::Key_Return);
     }},
    {"F4, letras, Intro", true,
     [](QComboBox* c, const QString& o) {
         abrir(false);
         teclear(o);
         intro(c);
     }},
    {"F4, ↓, Intro", true,
     [](QComboBox* c, const QString&) {
         abrir(false);
         tecla(Qt::Key_Down);
         intro(c);
     }},
    {"Alt+↓, ↓, Intro", false,
     [](QComboBox* c, const QString&) {
         abrir(true);
         tecla(Qt::Key_Down);
         intro(c);
     }},
    {"F4, Intro", true,
     [](QComboBox* c, const QString&) {
         abrir(false);
         intro(c);
     }},
};


// The entry of `c` to type, by the shortest start of its text that finds it first (case aside)
// taken to the end of its word: one other than `actual`, two thirds down the list, its start with
// an accented vowel or an ñ where some entry has one. The start, or empty when none serves.
QString inicioDe(const QComboBox* c, int actual, int* fila) {
    auto primera = [c](const QString& inicio) {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(inicio, Qt::CaseInsensitive)) return i;
        return -1;
    };
    QList<int> candidatas;
    for (int i = 0; i < c->count(); ++i)
        if (i != actual && !c->itemText(i).trimmed().isEmpty() && c->itemText(i) != c->itemText(actual) &&
            primera(c->itemText(i)) == i)
            candidatas << i;
    if (candidatas.isEmpty()) return {};
    int elegida = candidatas.at(candidatas.size() * 2 / 3);
    for (int i : candidatas)
        if (c->itemText(i).contains(QRegularExpression("[ÁÉÍÓÚáéíóúÑñ]"))) {
            elegida = i;
            break;
        }
    const QString t = c->itemText(elegida);
    *fila = elegida;
    for (qsizetype n = 1; n <= t.size(); ++n)
        if (primera(t.left(n)) == elegida) {
            // Past its first accented vowel or ñ, where it has one.
            // Past its first accented vowel or ñ, where it has one, to the end of that word, as a
            // user types a word ("Inglés").
            const qsizetype acento = t.indexOf(QRegularExpression("[ÁÉÍÓÚáéíóúÑñ]"));
            qsizetype fin = std::max(n, acento + 1);
            while (fin < t.size() && t[fin].isLetter()) ++fin;
            return t.left(fin);
        }
    return t;
}

}  // namespace

class PruebaEleccionGestos : public PruebaOrdenes {
    Q_OBJECT

    // The window opened anew from the main window's registry (the last one closed, its changes
    // dropped), on the record the walk chose, with list `lista` shown and holding the focus, its
    // picture then in `antes`.
    QComboBox* reabrir(Contestador& c, QPointer<Formulario_registro>& w, const QString& ventana, const QString& lista,
                       QStringList* antes = nullptr) {
        cerrarVentanas(c);
        w = qobject_cast<Formulario_registro*>(pruebas::abrirRegistrada(ventana));
        if (!w) return nullptr;
        if (!registro_.isNull() && w->Id_registro() != registro_ && !w->localizarId(registro_)) return nullptr;
        w->show();
        QApplication::setActiveWindow(w->window());
        QComboBox* l = nullptr;
        for (QComboBox* b : w->findChildren<QComboBox*>())
            if (camino(b, w) == lista) l = b;
        if (!l || !pruebas::mostrarEnSuPagina(l, w)) return nullptr;
        l->setFocus(Qt::TabFocusReason);  // as the user reaches it: an editable list's text selected
        QCoreApplication::processEvents();
        if (antes) *antes = foto(w);
        return l;
    }

    // The list `lista` of `w`, or null.
    static QComboBox* listaEn(Formulario_registro* w, const QString& lista) {
        if (w)
            for (QComboBox* b : w->findChildren<QComboBox*>())
                if (camino(b, w) == lista) return b;
        return nullptr;
    }
    // A click of the mouse on entry `i` of the open list of `lista` (the reference), through the
    // one walk (gestos::Recorrido), on the window opened anew as reabrir opens it.
    gestos::Resultado conElRaton(Contestador& c, QPointer<Formulario_registro>& w, const QString& ventana,
                                 const QString& lista, int i) {
        gestos::Recorrido r({QString("elegir:%1:%2").arg(lista).arg(i)}, nullptr, [&]() -> QWidget* {
            reabrir(c, w, ventana, lista);
            return w;
        });
        r.emergentes = false;
        r.solo.clear();
        r.siguiente();
        return r.resultado();
    }

    // The rows that make the record `registro_` of `w` (its own row, then the rows of its parts),
    // copied whole into a file of their own (`foto_`), and written back from there into the
    // working file by another connection: the record as it was, whatever a save made of it.
    QString foto_;
    QList<registro::FilasRegistro> filas_;
    QString dondeFilas(int i) const {
        const registro::FilasRegistro& f = filas_[i];
        QString w = QString("%1 = %2").arg(plataforma::nombreSql(f.columna), registro_.toString());
        if (registro_.typeId() == QMetaType::QString) w = QString("%1 = '%2'").arg(plataforma::nombreSql(f.columna),
                                                                                 registro_.toString().replace("'", "''"));
        if (!f.condicion.isEmpty()) w += " AND (" + f.condicion + ")";
        return w;
    }
    void filasDe(Formulario_registro* w) {
        filas_ = w->descripcion().filasRegistro;
        if (filas_.isEmpty()) filas_ << registro::FilasRegistro{w->descripcion().tabla, w->descripcion().columnaClave};
    }
    void tomarFilas() {
        plataforma::cerrarConexionesLibres();
        QFile::remove(foto_);
        QString sql = QString("ATTACH '%1' AS foto;").arg(foto_);
        for (int i = 0; i < filas_.size(); ++i)
            sql += QString("CREATE TABLE foto.f%1 AS SELECT * FROM main.%2 WHERE %3;")
                       .arg(i)
                       .arg(plataforma::nombreSql(filas_[i].tabla), dondeFilas(i));
        EntornoPrueba::ejecutarSql(bd_, sql + "DETACH foto;");
    }
    void reponerFilas(Contestador& c) {
        cerrarVentanas(c);
        plataforma::cerrarConexionesLibres();
        QString sql = QString("ATTACH '%1' AS foto; BEGIN;").arg(foto_);
        for (int i = int(filas_.size()) - 1; i >= 0; --i)
            sql += QString("DELETE FROM main.%1 WHERE %2;").arg(plataforma::nombreSql(filas_[i].tabla), dondeFilas(i));
        for (int i = 0; i < filas_.size(); ++i)
            sql += QString("INSERT INTO main.%1 SELECT * FROM foto.f%2;").arg(plataforma::nombreSql(filas_[i].tabla)).arg(i);
        EntornoPrueba::ejecutarSql(bd_, sql + "COMMIT; DETACH foto;");
    }

    // The record as stored: the window saved, and the rows that make its record read back (its own
    // row, then the rows of its parts without their own keys, which each save gives anew). Empty
    // when the save failed.
    // Columns each save gives anew (a number in its family's block): found by saving one choice
    // twice, and left out of what is compared.
    QSet<QString> inestables_;
    QVariant registro_;  // the record the window shows as the walk begins

    QString rechazo_;  // what the last save that failed said

    QStringList guardado(QPointer<Formulario_registro>& w, const Contestador* c = nullptr) {
        if (!w || !w->Guardar_registro(true) || w->Fallo_al_guardar()) {
            const QList<plataforma::Peticion> m = c ? c->mensajes() : QList<plataforma::Peticion>();
            rechazo_ = m.isEmpty() ? QString("sin mensaje") : m.last().texto.left(70);
            return {};
        }
        rechazo_.clear();
        return leidas(w->Id_registro());
    }
    // The record's rows as the file holds them (its parts' own keys, and the columns each save
    // gives anew, left out).
    QStringList leidas(const QVariant& id) {
        QStringList r;
        plataforma::ConexionBD bd(bd_, true);
        for (int i = 0; i < filas_.size(); ++i) {
            const registro::FilasRegistro& f = filas_[i];
            QStringList claves;  // a part's own key, and its pointer to the record (the record's key)
            if (i > 0) {
                claves << f.columna;
                QSqlQuery t = bd.consulta(QString("SELECT name, pk FROM pragma_table_info(?)"), {f.tabla});
                while (t.next())
                    if (t.value(1).toInt() > 0) claves << t.value(0).toString();
            }
            QString sql = QString("SELECT * FROM %1 WHERE %2 = ?").arg(plataforma::nombreSql(f.tabla), plataforma::nombreSql(f.columna));
            if (!f.condicion.isEmpty()) sql += " AND (" + f.condicion + ")";
            QSqlQuery q = bd.consulta(sql + " ORDER BY rowid", {id});
            while (q.next()) {
                QStringList valores;
                const QSqlRecord registro = q.record();
                for (int c = 0; c < registro.count(); ++c) {
                    const QString campo = f.tabla + "." + registro.fieldName(c);
                    if (!claves.contains(registro.fieldName(c), Qt::CaseInsensitive) && !inestables_.contains(campo))
                        valores << registro.fieldName(c) + ":" + registro.value(c).toString();
                }
                r << f.tabla + " " + valores.join('|');
            }
        }
        return r;
    }

    // The columns ("TABLA.columna") whose values differ between two readings of the same rows.
    static QSet<QString> columnasDistintas(const QStringList& a, const QStringList& b) {
        QSet<QString> r;
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            const QString tabla = a[i].section(' ', 0, 0);
            const QStringList x = a[i].section(' ', 1).split('|'), y = b[i].section(' ', 1).split('|');
            for (qsizetype k = 0; k < std::min(x.size(), y.size()); ++k)
                if (x[k] != y[k]) r.insert(tabla + "." + x[k].section(':', 0, 0));
        }
        return r;
    }
    // A row read by guardado without the columns found to be given anew.
    QString sinColumnas(const QString& fila) const {
        const QString tabla = fila.section(' ', 0, 0);
        QStringList valores;
        for (const QString& v : fila.section(' ', 1).split('|'))
            if (!inestables_.contains(tabla + "." + v.section(':', 0, 0))) valores << v;
        return tabla + " " + valores.join('|');
    }

private slots:
    // A row for each third of each registered window's lists (one window, "Productos", has ten),
    // the rows shared out between the runs.
    void eleccion_igual_por_cualquier_gesto_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<int>("tercio");
        const int parte = variantePrueba("PRUEBA_PARTE").toInt(), partes = variantePrueba("PRUEBA_PARTES").toInt();
        const QStringList todas = shell::MDI::ventanasRegistradas();
        QVERIFY(todas.size() > 20);
        for (int i = 0; i < todas.size(); ++i)
            for (int tercio = 0; tercio < kTercios; ++tercio)
                if ((kTercios * i + tercio) % partes == parte - 1)
                    QTest::addRow("%s %d/%d", qPrintable(todas[i]), tercio + 1, kTercios) << todas[i] << tercio;
    }
    void eleccion_igual_por_cualquier_gesto() {
        QFETCH(QString, ventana);
        QFETCH(int, tercio);
        copias::escribirCopias(bd_, kCopias, kMinimo);
        QApplication::setDoubleClickInterval(50);
        inestables_.clear();
        registro_.clear();
        foto_ = QFileInfo(bd_).absolutePath() + "/foto_registro.db";
        Contestador c;
        QPointer<Formulario_registro> w = qobject_cast<Formulario_registro*>(pruebas::abrirRegistrada(ventana));
        if (!w) {
            cerrarVentanas(c);
            QSKIP("no es una ventana de registros: no guarda lo que se elige en ella");
        }
        const QString nombre = w->objectName();
        // The window's own records keep names of their own (the copies renamed), so that the
        // record shown can be saved: the copies of the records its lists offer stay twins.
        if (const registro::DescripcionRegistro& d = w->descripcion(); !d.columnaNombre.isEmpty()) {
            EntornoPrueba::ejecutarSql(bd_, QString("UPDATE %1 SET %2 = %2 || ' ' || %3 WHERE %3 >= %4")
                                                .arg(plataforma::nombreSql(d.tabla), plataforma::nombreSql(d.columnaNombre),
                                                     plataforma::nombreSql(d.columnaClave))
                                                .arg(copias::kDesfase));
            cerrarVentanas(c);
            w = qobject_cast<Formulario_registro*>(pruebas::abrirRegistrada(ventana));
            QVERIFY(w);
        }
        // The record the walk works on: the first of the window's order with a name that its
        // save takes as it is (a yield test of a product that is gone is refused; so is a record
        // with no name).
        filasDe(w);
        QStringList probados;
        const registro::DescripcionRegistro& desc = w->descripcion();
        const auto sinGemelos = [&](const QVariant& id) {
            // The copies of this record (its twins, keyed id + j × kDesfase) another program made:
            // a window that checks its names in its own save (a wine) refuses a record with
            // twins. The copies of every other record stay, more than any list's cap.
            bool entero = false;
            const qint64 k = id.toLongLong(&entero);
            if (!entero) return false;
            EntornoPrueba::ejecutarSql(bd_, QString("DELETE FROM %1 WHERE %2 <> %3 AND %2 >= 0 AND (%2 - %5) / %4 * %4 = %2 - %5")
                                                .arg(plataforma::nombreSql(desc.tabla), plataforma::nombreSql(desc.columnaClave))
                                                .arg(k)
                                                .arg(copias::kDesfase)
                                                .arg(k % copias::kDesfase));
            return true;
        };
        for (int i = 0; i < 40 && w && registro_.isNull(); ++i) {
            const QVariant id = w->Id_registro();
            const registro::DescripcionRegistro& d = w->descripcion();
            QString nombreRegistro;
            if (!id.isNull() && !d.columnaNombre.isEmpty()) {
                plataforma::ConexionBD bd(bd_, true);
                nombreRegistro = bd.valor(QString("SELECT %1 FROM %2 WHERE %3 = ?")
                                              .arg(plataforma::nombreSql(d.columnaNombre), plataforma::nombreSql(d.tabla),
                                                   plataforma::nombreSql(d.columnaClave)),
                                          {id})
                                     .toString();
            }
            if (!id.isNull() && (d.columnaNombre.isEmpty() || !nombreRegistro.trimmed().isEmpty())) {
                c.reiniciar();
                if (!guardado(w, &c).isEmpty()) {
                    registro_ = id;
                    break;
                }
                if (rechazo_.contains("mismo nombre", Qt::CaseInsensitive) && sinGemelos(id)) {
                    c.reiniciar();
                    if (!guardado(w, &c).isEmpty()) {
                        registro_ = id;
                        break;
                    }
                }
                probados << QString("%1 (%2)").arg(id.toString(), rechazo_.simplified());
            } else {
                probados << QString("%1 (sin nombre)").arg(id.toString());
            }
            if (!w) break;
            const QVariant antes = w->Id_registro();
            w->Ir_registro_siguiente();
            if (w && w->Id_registro() == antes) break;
        }
        QVERIFY2(!registro_.isNull(), qPrintable("ningún registro con nombre se guarda tal cual: " + probados.join(", ")));
        tomarFilas();
        const QStringList original = leidas(registro_);
        QVERIFY(!original.isEmpty());
        w->show();
        // The lists: every one the window shows that takes a choice (its entries not numbers typed).
        QStringList listas, pasadas, fallos;
        for (QComboBox* l : w->findChildren<QComboBox*>()) {
            const QString n = camino(l, w);
            if (l->isEditable() && (shell::opcionesTeclas(l) & (shell::kNumerico | shell::kSoloDigitos))) {
                pasadas << n + ": caja de números";
                continue;
            }
            if (!pruebas::mostrarEnSuPagina(l, w)) pasadas << n + ": oculta o desactivada";
            else if (l->count() < 2) pasadas << n + ": menos de dos entradas";
            else listas << n;
        }
        // This row's third of them (the others are the other rows').
        QStringList otros;
        for (qsizetype i = listas.size() - 1; i >= 0; --i)
            if (i % kTercios != tercio) otros << listas.takeAt(i);
        int casos = 0, sinCambio = 0, guardados = 0, rechazados = 0;
        for (const QString& n : listas) {
            QStringList antes;
            QComboBox* l = reabrir(c, w, ventana, n, &antes);
            QVERIFY2(l, qPrintable(n));
            const int actual = l->currentIndex();
            int filaObjetivo = -1;
            const QString objetivo = inicioDe(l, actual, &filaObjetivo);
            const int entradas = l->count();
            const bool editable = l->isEditable();
            bool inestablesVistos = false;
            for (const Gesto& g : kGestos) {
                if (editable && !g.enEditables) continue;
                const bool conLetras = QString(g.nombre).contains("letras");
                if (conLetras && objetivo.isEmpty()) {
                    pasadas << QString("%1, %2: ninguna entrada se halla por su inicio").arg(n, g.nombre);
                    continue;
                }
                l = reabrir(c, w, ventana, n, &antes);
                if (!l) {
                    fallos << QString("%1, %2: la lista no se halla al abrir la ventana de nuevo").arg(n, g.nombre);
                    continue;
                }
                ++casos;
                const QString textoInicial = l->currentText();
                if (l->currentIndex() != actual) {
                    fallos << QString("%1, %2: el registro repuesto muestra '%3'").arg(n, g.nombre, textoInicial);
                    continue;
                }
                g.hacer(l, objetivo);
                if (abierta(l)) {
                    fallos << QString("%1, %2: la lista queda abierta").arg(n, g.nombre);
                    l->hidePopup();
                }
                QCoreApplication::processEvents();
                const QString llegada = l->currentText();
                const QStringList despues = foto(w);
                if (conLetras && llegada != l->itemText(filaObjetivo))
                    fallos << QString("%1, %2 '%3': elige '%4', no '%5'").arg(n, g.nombre, objetivo, llegada, l->itemText(filaObjetivo));
                if (llegada == textoInicial) {
                    ++sinCambio;
                    if (despues != antes)
                        fallos << QString("%1, %2: la entrada no cambia y la ventana sí: %3")
                                      .arg(n, g.nombre, diferencias(antes, despues));
                    // Its save stores the record as it was.
                    const QStringList almacenado = guardado(w, &c);
                    reponerFilas(c);
                    if (almacenado.isEmpty())
                        fallos << QString("%1, %2: sin cambio de entrada, no se guarda (%3)").arg(n, g.nombre, rechazo_);
                    else if (almacenado != leidas(registro_))
                        fallos << QString("%1, %2: sin cambio de entrada, guarda otra cosa: %3")
                                      .arg(n, g.nombre, diferencias(leidas(registro_), almacenado));
                    else
                        ++guardados;
                    continue;
                }
                // The click on the same entry, from the record as it was.
                const int i = l->findText(llegada, Qt::MatchExactly);
                const gestos::Resultado clic =
                    i < 0 ? gestos::Resultado{false, "no está en la lista"} : conElRaton(c, w, ventana, n, i);
                QComboBox* r = clic.hecho ? listaEn(w, n) : nullptr;
                if (!r || r->currentText() != llegada) {
                    fallos << QString("%1, %2: '%3' no se elige con el ratón (%4)")
                                  .arg(n, g.nombre, llegada,
                                       !clic.hecho ? clic.motivo : "queda en '" + (r ? r->currentText() : QString()) + "'");
                    continue;
                }
                const QStringList trasClic = foto(w);
                if (despues != trasClic) {
                    fallos << QString("%1, %2 → '%3': la ventana no queda como con el ratón: %4")
                                  .arg(n, g.nombre, llegada, diferencias(trasClic, despues));
                    continue;
                }
                // What each saves, each from the record as it was.
                QStringList guardadoClic = guardado(w, &c);
                const QString rechazoClic = rechazo_;
                reponerFilas(c);
                if (!guardadoClic.isEmpty() && !inestablesVistos) {
                    // The same click saved again: what differs is given anew by each save.
                    inestablesVistos = true;
                    if (conElRaton(c, w, ventana, n, i).hecho) {
                        const QSet<QString> antesInestables = inestables_;
                        const QStringList otra = guardado(w);
                        reponerFilas(c);
                        inestables_ = columnasDistintas(guardadoClic, otra) + antesInestables;
                        if (inestables_ != antesInestables) {
                            qInfo("%s «%s»: columnas que cada guardado da de nuevo: %s", qPrintable(nombre),
                                  qPrintable(n), qPrintable(QStringList(inestables_.begin(), inestables_.end()).join(", ")));
                            // The first save read again without them.
                            QStringList sin;
                            for (const QString& fila : guardadoClic) sin << sinColumnas(fila);
                            guardadoClic = sin;
                        }
                    }
                }
                l = reabrir(c, w, ventana, n);
                if (!l) continue;
                g.hacer(l, objetivo);
                if (l->currentText() != llegada) {
                    fallos << QString("%1, %2: del registro repuesto lleva a '%3', no a '%4'")
                                  .arg(n, g.nombre, l->currentText(), llegada);
                    reponerFilas(c);
                    continue;
                }
                const QStringList almacenado = guardado(w, &c);
                const QString rechazoGesto = rechazo_;
                reponerFilas(c);
                if (guardadoClic.isEmpty() && almacenado.isEmpty()) {
                    // Refused both ways: by the same message.
                    if (rechazoClic != rechazoGesto)
                        fallos << QString("%1, %2 → '%3': el ratón no se guarda (%4) y el gesto tampoco, con otro mensaje (%5)")
                                      .arg(n, g.nombre, llegada, rechazoClic, rechazoGesto);
                    else
                        ++rechazados;
                } else if (almacenado != guardadoClic) {
                    fallos << QString("%1, %2 → '%3': no se guarda lo que guarda el ratón: %4")
                                  .arg(n, g.nombre, llegada, diferencias(guardadoClic, almacenado));
                } else {
                    ++guardados;
                }
            }
            qInfo("%s «%s»: %d entradas, inicio tecleado '%s'", qPrintable(nombre), qPrintable(n), entradas,
                  qPrintable(objetivo));
        }
        cerrarVentanas(c);
        qInfo("%s (tercio %d, registro %s): %d listas (%d en los otros tercios), %d casos (%d sin cambio de entrada), %d "
              "comparan lo guardado (%d guardados iguales, %d rechazados con el mismo mensaje), %d no; listas y gestos "
              "pasados por alto: %s",
              qPrintable(nombre), tercio + 1, qPrintable(registro_.toString()), int(listas.size()), int(otros.size()),
              casos, sinCambio, guardados + rechazados, guardados, rechazados, casos - guardados - rechazados,
              qPrintable(pasadas.isEmpty() ? QString("ninguna") : pasadas.join("; ")));
        // Every case compared what was stored, or failed saying why.
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos:\n" + fallos.join("\n")));
        QCOMPARE(guardados + rechazados, casos);
    }
};

PRUEBA_MAIN(PruebaEleccionGestos)
#include "prueba_eleccion_gestos.moc"
