// The record window itself asks before it replaces typed work, whoever calls it. Every step of
// the record base that shows another record (or the same one read again, or an empty card) is
// read from the base's meta-object (every method it makes invokable, public and protected, no
// mark of its own needed) and taken in every record window the program registers, on a stored
// record that was edited and on a new record that was typed: the unsaved-changes question comes
// once, first; "Cancelar" keeps the window as it was; "No" drops the typed work and gives up the
// new record; the database file is left as it was either way. A step the walk cannot reach
// still cannot pass the tests unasked: the base's own "show this record" and "start a new
// record" tell a change left unsettled as a broken rule.
#include "recorrido_registro.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <memory>

using namespace plataforma;
using registro::Formulario_registro;
using robustez::Libre;

namespace {

QByteArray huellaFichero(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

shell::MDI* mdi() { return robustez::RecorridoRegistro::mdi(); }

}  // namespace

class PruebaMostrarRegistro : public QObject {
    Q_OBJECT
    // The window of the rows under way is opened once for all its steps (every step starts from
    // its first and last records, whatever the one before left).
    robustez::RecorridoRegistro r_;

private slots:
    void initTestCase() { r_.iniciar(); }
    void cleanup() { r_.trasFila(); }
    void cleanupTestCase() { r_.terminar(); }

    // The record windows the robustness tests go through (robustez::ventanas(), with the rows each
    // needs in the test data) are the ones the program registers with its main window, each made
    // by the test as the window of that name: a record window registered and missing from the
    // list, or listed and no longer registered, fails here.
    void ventanas_de_prueba_son_las_del_registro() {
        QStringList delPrograma = robustez::ventanasDeRegistroDelPrograma(mdi());
        QStringList deLaPrueba;
        for (const robustez::Ventana& v : robustez::ventanas()) {
            const std::unique_ptr<Formulario_registro> w(v.crear());
            QCOMPARE(w->objectName(), v.nombre);
            deLaPrueba << v.nombre;
        }
        delPrograma.sort();
        deLaPrueba.sort();
        QVERIFY(delPrograma.size() > 10);
        QCOMPARE(deLaPrueba, delPrograma);
    }

    void mostrar_registro_pregunta_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QByteArray>("paso");
        const QList<QByteArray> pasos = robustez::pasosDelRegistro();
        QVERIFY(!pasos.isEmpty());
        const QStringList ventanas = robustez::ventanasDeRegistroDelPrograma(mdi());
        QVERIFY(!ventanas.isEmpty());
        for (const QString& ventana : ventanas)
            for (const QByteArray& paso : pasos)
                QTest::newRow(qPrintable(ventana + ": " + QString::fromLatin1(paso))) << ventana << paso;
    }
    void mostrar_registro_pregunta() {
        QFETCH(QString, ventana);
        QFETCH(QByteArray, paso);
        const QMetaObject& mo = Formulario_registro::staticMetaObject;
        const QMetaMethod m = mo.method(mo.indexOfMethod(paso));
        QVERIFY(m.isValid());

        for (const bool nuevo : {false, true}) {
            const QByteArray caso = nuevo ? "registro nuevo" : "registro modificado";
            QPointer<Formulario_registro> w;
            QLineEdit* caja = nullptr;
            QVariant destino;
            {
                Libre preparar;
                if (!r_.abierta || r_.abierta->objectName() != ventana) {
                    r_.cerrarVentanas();
                    r_.abierta = robustez::abrirRegistro(mdi(), ventana);
                }
                w = r_.abierta;
                QVERIFY(w);
                // The step goes to the first record from the last one.
                w->Ir_primer_registro();
                destino = w->Id_registro();
                QVERIFY2(!destino.isNull(), "la ventana no tiene registros");
                w->Ir_ultimo_registro();
                if (nuevo) {
                    w->Nuevo_registro();
                    QVERIFY(w->esNuevo());
                }
                caja = robustez::teclear(w);
                QVERIFY2(caja, "no hay caja en la que teclear");
            }
            const QString tecleado = caja->text();
            const QVariant id = w->Id_registro();
            const Formulario_registro::Estado estado = w->estado();
            const QString titulo = w->Caption();
            const QByteArray fichero = huellaFichero(r_.bd());

            // Takes the step answering `boton`: the one question asked must be the unsaved-changes
            // one, asked once, before anything changes. What went wrong, or nothing.
            const auto responderUnaVez = [&](Boton boton) -> QByteArray {
                Guion g;
                g.responder("mensaje", boton);
                if (!robustez::tomarPaso(w, m, destino)) return caso + ": el paso no se ha podido dar";
                QCoreApplication::processEvents();
                if (g.inesperada()) return caso + ": una pregunta de más";
                if (g.pendientes() != 0) return caso + ": no pregunta antes de cambiar el registro";
                if (g.pedidas().first().texto != registro::kMensajeCambios)
                    return caso + ": pregunta otra cosa: " + g.pedidas().first().texto.toUtf8();
                return {};
            };

            // Cancelar: asked once, and everything stays.
            {
                const QByteArray fallo = responderUnaVez(Boton::Cancelar);
                QVERIFY2(fallo.isEmpty(), fallo.constData());
            }
            QVERIFY2(w, caso + ": la ventana se ha cerrado");
            QVERIFY2(caja->text() == tecleado, caso + ": lo tecleado se ha perdido");
            QVERIFY(w->Registro_modificado());
            QCOMPARE(w->Id_registro(), id);
            QCOMPARE(int(w->estado()), int(estado));
            QCOMPARE(w->Caption(), titulo);

            // No: asked once; the typed work and the new record are given up.
            {
                const QByteArray fallo = responderUnaVez(Boton::No);
                QVERIFY2(fallo.isEmpty(), fallo.constData());
            }
            QVERIFY2(w, caso + ": la ventana se ha cerrado");
            QVERIFY2(!w->Registro_modificado(), caso + ": los cambios siguen pendientes");
            QVERIFY2(caja->text() != tecleado, caso + ": lo tecleado sigue en pantalla");
            QVERIFY2(!(w->esNuevo() && !w->Id_registro().isNull()),
                     caso + ": muestra un registro guardado como si fuera nuevo");
            QVERIFY2(huellaFichero(r_.bd()) == fichero, caso + ": la base de datos ha cambiado");
        }
    }
};

PRUEBA_MAIN(PruebaMostrarRegistro)
#include "prueba_mostrar_registro.moc"
