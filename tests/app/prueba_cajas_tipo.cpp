// Every number box and every editable number cell of every window the main window can open (its
// registry of child windows, so that a new window's boxes are caught without naming them here) is
// typed each value of a table, as far as its length lets it, and its record saved: the box shows
// what the file holds right after the save and once the record is shown again, and the
// percentages figured from a sale price (the sheet's "% de Coste MP", the carta's "% M.P.") are
// those figured from the price as it is shown.
//
// What the file holds is found by comparing the whole file before and after each save: the value
// a save wrote for the box is the one new value within a cent of the number typed. A box whose save
// writes nothing (a what-if price) or refuses the text (a decimal in a box of whole numbers, with
// its message) has nothing to show.
#include "arranque_programa.h"
#include "cartas/almacen_carta.h"
#include "cartas/costes_carta.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <memory>

using namespace plataforma;
using shell::MDI;

namespace {

// Typed into every box and cell, each as far as the box's length lets it.
const QStringList kValores{"14,555", "0,005", "12,34567", "0,00004", "9.999.999,9999"};

QLineEdit* lineaDe(QWidget* campo) { return lineaDeCampo(campo); }

// The number boxes of a window the user types into: enabled, not read-only, unmasked, outside the
// grids (whose editors are reached through their cells).
QList<QWidget*> cajasNumericas(QWidget* ventana) {
    QList<QWidget*> r;
    auto numerica = [](QWidget* w) {
        return (shell::opcionesTeclas(w) | shell::opcionesTeclas(lineaDe(w))) & (shell::kNumerico | shell::kSoloDigitos);
    };
    for (QLineEdit* l : ventana->findChildren<QLineEdit*>()) {
        if (l->isHidden() || l->isReadOnly() || !l->isEnabled() || !l->inputMask().isEmpty()) continue;
        if (qobject_cast<QComboBox*>(l->parentWidget()) || qobject_cast<QAbstractItemView*>(l->parentWidget()->parentWidget()))
            continue;
        if (numerica(l)) r << l;
    }
    for (QComboBox* c : ventana->findChildren<QComboBox*>())
        if (c->isEditable() && c->lineEdit() && !c->isHidden() && c->isEnabled() && numerica(c)) r << c;
    return r;
}

// The whole file: for each column of each table, how many times it holds each value.
using Instantanea = QHash<QString, QHash<QString, int>>;

Instantanea instantanea() {
    Instantanea r;
    ConexionBD bd(shell::Ruta_base_datos, true);
    QStringList tablas;
    QSqlQuery t = bd.consulta("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    while (t.next()) tablas << t.value(0).toString();
    for (const QString& tabla : tablas) {
        QSqlQuery q = bd.consulta("SELECT * FROM \"" + tabla + "\"");
        while (q.next()) {
            const QSqlRecord f = q.record();
            for (int c = 0; c < f.count(); ++c) {
                const QVariant v = f.value(c);
                if (v.isNull()) continue;
                // A real as its exact digits, marked; anything else as its text.
                const QString clave =
                    v.typeId() == QMetaType::Double ? "#" + QString::number(v.toDouble(), 'g', 17) : v.toString();
                ++r[tabla + "." + f.fieldName(c)][clave];
            }
        }
    }
    return r;
}

// What a save wrote for a box into which `tecleado` was typed: the new value of the file nearest to
// it, within a cent (a value kept to fewer decimals than were typed is still the box's); `donde`
// names its column.
std::optional<double> valorGuardado(const Instantanea& antes, const Instantanea& despues, double tecleado,
                                    QString* donde) {
    std::optional<double> mejor;
    for (auto c = despues.begin(); c != despues.end(); ++c) {
        const QHash<QString, int> previos = antes.value(c.key());
        for (auto v = c.value().begin(); v != c.value().end(); ++v) {
            if (v.value() <= previos.value(v.key())) continue;
            // A real, or a whole number or a text that reads as a number in the locale.
            const std::optional<double> n =
                v.key().startsWith(u'#') ? std::optional<double>(v.key().mid(1).toDouble()) : LeerNumeroEstricto(v.key());
            if (!n) continue;
            const double x = *n;
            if (std::abs(x - tecleado) > 0.01 + 1e-9) continue;
            if (mejor && std::abs(x - tecleado) >= std::abs(*mejor - tecleado)) continue;
            mejor = x;
            *donde = c.key();
        }
    }
    return mejor;
}

// Whether a box's text shows the number `valor`.
bool muestra(const QString& texto, double valor) {
    bool ok = false;
    const double n = LeerNumero(texto.trimmed(), &ok);
    return ok && std::abs(n - valor) <= 1e-9 * std::max(1.0, std::abs(valor));
}

// Whether a box into which `tecleado` was typed shows what the file holds, `valor`. A 0 is what
// several windows store for "none" and show in their own way (a blank vintage, a carta line priced
// by its sheet): the box then shows 0, a blank or anything but another number typed.
bool muestraGuardado(const QString& texto, double valor, double tecleado) {
    if (valor == 0)
        return texto.trimmed().isEmpty() || muestra(texto, 0) || (tecleado != 0 && !muestra(texto, tecleado));
    return muestra(texto, valor);
}

QString nombre(const QWidget* w) { return nombreCampo(w); }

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

    // Types `valor` with `teclear` (into a box, or a cell's editor that `teclear` opens), saves the
    // record and shows it again; `leer` reads what the box or cell shows. False when nothing was
    // written for the box (refused, or a figure no save writes): nothing to compare.
    static bool probar(registro::Formulario_registro* r, const QString& donde, const QString& valor,
                       const std::function<QString(const QString&)>& teclear, const std::function<QString()>& leer,
                       QStringList& mal) {
        const Instantanea antes = instantanea();
        const QString tecleado = teclear(valor);
        if (tecleado.trimmed().isEmpty()) return false;
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            r->pulsarBoton("Guardar");
            if (g.inesperada()) mal << donde + ": el guardado preguntó algo inesperado";
        }
        if (r->Fallo_al_guardar()) {
            // Refused with its message: nothing was written, and the stored record is shown again.
            r->establecerModificado(false);
            r->localizarId(r->Id_registro());
            return false;
        }
        const QString trasGuardar = leer();
        QString columna;
        const std::optional<double> v = valorGuardado(antes, instantanea(), LeerNumero(tecleado), &columna);
        if (!v) return false;
        const QString fila = QString("%1: %2 tecleado (%3)").arg(donde, valor, tecleado);
        const double numero = LeerNumero(tecleado);
        if (!muestraGuardado(trasGuardar, *v, numero))
            mal << QString("%1 guarda %2 en %3 y muestra '%4' tras guardar").arg(fila).arg(*v, 0, 'g', 17).arg(columna, trasGuardar);
        comprobarPorcentajes(r, fila + " tras guardar", mal);
        r->localizarId(r->Id_registro());
        const QString trasMostrar = leer();
        if (!muestraGuardado(trasMostrar, *v, numero))
            mal << QString("%1 guarda %2 en %3 y muestra '%4' al volver a mostrarlo").arg(fila).arg(*v, 0, 'g', 17).arg(columna, trasMostrar);
        comprobarPorcentajes(r, fila + " al volver a mostrarlo", mal);
        return true;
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
    // Each number box and editable number cell of the window's record, each value of the table.
    void caja_muestra_lo_que_guarda() {
        QFETCH(QString, ventana);
        QElapsedTimer reloj;
        reloj.start();
        QWidget* w = abrir(ventana);
        QVERIFY2(w, qPrintable(ventana));
        auto* r = qobject_cast<registro::Formulario_registro*>(w);
        // A window that keeps no record (settings, queries) saves no box into the file; a window
        // on an empty table has no record to show again.
        if (!r || r->esNuevo()) {
            cerrar(w);
            return;
        }
        // The first record whose save goes through as it stands (a record naming a product that no
        // longer exists cannot be saved without a new one).
        bool guardable = false;
        for (int i = 0; i < 5 && !guardable; ++i) {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            r->pulsarBoton("Guardar");
            guardable = !r->Fallo_al_guardar();
            r->establecerModificado(false);
            if (!guardable) r->Ir_registro_siguiente();
        }
        QVERIFY2(guardable, qPrintable(ventana + ": ningún registro se guarda tal como se muestra"));
        QStringList mal;
        int cajas = 0, guardadas = 0;
        for (QWidget* campo : cajasNumericas(w)) {
            ++cajas;
            QLineEdit* l = lineaDe(campo);
            const QString donde = ventana + "/" + nombre(campo);
            for (const QString& valor : kValores) {
                const auto teclear = [campo, l](const QString& v) {
                    l->clear();
                    QTest::keyClicks(campo, v);
                    QFocusEvent fuera(QEvent::FocusOut);
                    QCoreApplication::sendEvent(l, &fuera);
                    return l->text();
                };
                if (probar(r, donde, valor, teclear, [l] { return l->text(); }, mal)) ++guardadas;
            }
        }
        // The cells: each editable number column of each grid, in its first row that opens the
        // editor.
        for (QTableWidget* t : w->findChildren<QTableWidget*>()) {
            for (int columna : shell::columnasNumericas(t)) {
                ++cajas;
                const QString donde = QString("%1/%2[%3]").arg(ventana, nombre(t)).arg(columna);
                int fila = 0;
                const auto teclear = [t, columna, &fila](const QString& v) {
                    QLineEdit* editor = nullptr;
                    for (fila = 1; fila < t->rowCount() && !editor; ++fila) {
                        emit t->cellClicked(fila, columna);
                        for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
                            if (!e->isHidden() && shell::tipoDeCaja(e)) editor = e;
                    }
                    --fila;
                    if (!editor) return QString();
                    editor->clear();
                    QTest::keyClicks(editor, v);
                    const QString tecleado = editor->text();
                    QFocusEvent fuera(QEvent::FocusOut);
                    QCoreApplication::sendEvent(editor, &fuera);
                    return tecleado;
                };
                for (const QString& valor : kValores) {
                    if (probar(r, donde, valor, teclear, [t, columna, &fila] { return shell::textoCelda(t, fila, columna); },
                               mal))
                        ++guardadas;
                }
            }
        }
        cerrar(w);
        if (cajas > 0)
            qInfo().noquote() << ventana << ":" << cajas << "cajas y columnas numéricas," << guardadas << "valores guardados en"
                              << reloj.elapsed() << "ms";
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaCajasTipo)
#include "prueba_cajas_tipo.moc"
