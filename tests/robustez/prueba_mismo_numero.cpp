// Every command of every record window reads a whole-number box as the window's save does: a
// number the save refuses ("1.500" typed shows "1,500", never 1 500) is refused by the command
// with the save's message, and the command writes no other number into the box.
#include "prueba_main.h"
#include "recorrido_ordenes.h"
#include "registro/formulario_registro.h"
#include "registro_guardable.h"
#include "shell/campos.h"
#include "shell/mdi.h"
#include "platform/formato.h"
#include "ventanas_registro.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

// The whole-number boxes of the window the user can type into and a save writes, by name (a box
// of a grid's editor or of a list is not one of them).
QStringList cajasDeEnteros(Formulario_registro* w) {
    QStringList r;
    for (QLineEdit* l : w->findChildren<QLineEdit*>()) {
        if (l->objectName().isEmpty() || qobject_cast<QComboBox*>(l->parentWidget()) ||
            qobject_cast<QAbstractItemView*>(l->parentWidget()->parentWidget()))
            continue;
        const std::optional<TipoValor> tipo = shell::tipoDeCaja(l);
        if (!tipo || !reglaValor(*tipo).entero || (shell::opcionesTeclas(l) & shell::kSinGuardar)) continue;
        if (!l->isEnabled() || l->isReadOnly() || !l->isVisibleTo(w)) continue;
        r << l->objectName();
    }
    return r;
}

// Types "1.500" into the box, as the user does: the box shows what its keys made of it.
QString teclearMil(QLineEdit* l) {
    l->setFocus();
    l->selectAll();
    QTest::keyClicks(l, "1.500");
    return l->text();
}

QStringList textos(const QList<Peticion>& mensajes) {
    QStringList r;
    for (const Peticion& p : mensajes) r << p.texto;
    return r;
}

}  // namespace

class PruebaMismoNumero : public PruebaOrdenes {
    Q_OBJECT

private slots:
    // Each whole-number box of the window holds "1.500" as typed; the save refuses it. Then each
    // command of the window runs on that box: one that leaves the record on screen and puts
    // another number in the box (a stock moved from 2 instead of refusing "1,500") without the
    // save's message read the box by a reader of its own.
    void mismo_numero_en_cada_orden_data() { filasVentanas(); }
    void mismo_numero_en_cada_orden() {
        const Ventana& v = ventanaDeLaFila();
        Contestador c;
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        const auto prepararVentana = [&]() -> bool {
            if (!w || w->esNuevo()) return true;
            return pruebas::irARegistroGuardable(w);
        };
        QVERIFY2(prepararVentana(), qPrintable(v.nombre + ": ningún registro se guarda tal como se muestra"));
        const QStringList cajas = cajasDeEnteros(w);
        QStringList mal;
        int ordenesVistas = 0, rechazadas = 0, sinLeer = 0, sinSeparador = 0;
        for (const QString& nombre : cajas) {
            // What the save says of the box.
            auto* caja = w->findChild<QLineEdit*>(nombre);
            QVERIFY(caja);
            const QString original = caja->text();
            const QString tecleado = teclearMil(caja);
            // A box of digits only drops the separator key: "1500" is the number it holds.
            if (!numeroNoValido(tecleado, true)) {
                ++sinSeparador;
                caja->setText(original);
                continue;
            }
            c.reiniciar();
            w->pulsarBoton("Guardar");
            const QStringList delGuardado = textos(c.mensajes());
            if (!w->Fallo_al_guardar() || delGuardado.isEmpty()) {
                mal << QString("%1/%2: '%3' se guarda").arg(v.nombre, nombre, tecleado);
                continue;
            }
            QStringList ordenes = ordenesConSolapas(w);
            bool reabrir = false;
            for (int i = 0; i < ordenes.size(); ++i) {
                const QString id = ordenes[i];
                const bool reabierta = reabrir || !w;
                QVERIFY(reabrirSiHaceFalta(w, v.nombre, c, reabrir));
                if (reabierta) QVERIFY(prepararVentana());
                const QString orden = elegirSolapa(w, id);
                caja = w->findChild<QLineEdit*>(nombre);
                QVERIFY(caja);
                const QString antes = caja->text();
                if (!caja->isVisible() || !caja->isEnabled() || caja->isReadOnly()) continue;
                teclearMil(caja);
                const QVariant registro = w->Id_registro();
                const bool nuevo = w->esNuevo();
                c.reiniciar();
                const bool hecha = hacerOrden(w, ordenes, id, orden);
                if (!hecha) continue;
                ++ordenesVistas;
                const QStringList dichos = textos(c.mensajes());
                const bool avisada = std::any_of(dichos.cbegin(), dichos.cend(),
                                                 [&](const QString& t) { return delGuardado.contains(t); });
                if (avisada) ++rechazadas;
                const QPointer<QLineEdit> despues = w ? w->findChild<QLineEdit*>(nombre) : nullptr;
                if (w && despues && w->Id_registro() == registro && w->esNuevo() == nuevo && !avisada &&
                    despues->text() != tecleado && despues->text() != antes && despues->text() != original) {
                    mal << QString("%1/%2: %3 deja '%4' en vez de '%5' sin el aviso del guardado")
                               .arg(v.nombre, nombre, id, despues->text(), tecleado);
                } else if (!avisada) {
                    ++sinLeer;
                }
                // A command that left the record, or opened another window, is followed by the
                // window opened anew.
                reabrir = !w || w->Id_registro() != registro || w->esNuevo() != nuevo ||
                          shell::MDI::existente()->area()->subWindowList().size() > 1;
            }
        }
        cerrarVentanas(c);
        qInfo("%s: %d cajas de enteros (%d sin tecla de separador), %d órdenes ejecutadas (%d rechazan el número "
              "como el guardado, %d no lo leen)",
              qPrintable(v.nombre), int(cajas.size()), sinSeparador, ordenesVistas, rechazadas, sinLeer);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaMismoNumero)
#include "prueba_mismo_numero.moc"
