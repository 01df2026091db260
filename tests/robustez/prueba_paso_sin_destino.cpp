// "No" to the unsaved-changes question gives the typed work up, whatever the step then finds. In
// every record window the program registers, on a stored record that was edited and on a new
// record that was typed, every step of the record base (read from its meta-object) is taken
// towards a record that is not there (a key no record has, a query and a condition that select
// nothing; the steps without a target over a query that has no record left), and every entry of
// the window's drop-down search button is answered with a name or a date that matches nothing.
// After "No" the window shows a real record: the one it showed (as stored), or an empty new
// record when there is none; nothing is left marked as changed, the typed text is gone, and a
// "Guardar" afterwards writes nothing of what was declined.
#include "recorrido_registro.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

using namespace plataforma;
using registro::Formulario_registro;
using robustez::Libre;

namespace {

// A name and a date that no record of the test data has.
const QString kNombreSinRegistro = "ZZZ SIN REGISTRO";
const QString kFechaSinRegistro = "01/01/1901";

// Answers the unsaved-changes question with "No", the first prompt of each kind with a name or
// a date that matches nothing (a prompt asked again is cancelled), and every other message as a
// user who confirms nothing would (Aceptar, No). Records what was asked.
class SinDestino : public Interlocutor {
public:
    SinDestino() { anterior_ = instalarInterlocutor(this); }
    ~SinDestino() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        pedidas << p;
        if (p.tipo == "mensaje") {
            if (p.texto == registro::kMensajeCambios) return Respuesta::boton_(Boton::No);
            return Respuesta::boton_(p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar ? Boton::No
                                                                                                    : Boton::Aceptar);
        }
        if (respondidas_.contains(p.tipo)) return Respuesta::cancelar();
        respondidas_ << p.tipo;
        return Respuesta::texto_(p.tipo == "Preguntar_Fecha" ? kFechaSinRegistro : kNombreSinRegistro);
    }
    int preguntasCambios() const {
        int n = 0;
        for (const Peticion& p : pedidas) n += p.tipo == "mensaje" && p.texto == registro::kMensajeCambios;
        return n;
    }
    QList<Peticion> pedidas;

private:
    Interlocutor* anterior_ = nullptr;
    QStringList respondidas_;
};

shell::MDI* mdi() { return robustez::RecorridoRegistro::mdi(); }

// Every row of `tabla`, in key order: what a save wrote into the record's own table.
QByteArray contenidoTabla(const QString& ruta, const QString& tabla, const QString& clave) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    {
        ConexionBD bd(ruta, true);
        QSqlQuery q = bd.consulta(QString("SELECT * FROM %1 ORDER BY %2").arg(nombreSql(tabla), nombreSql(clave)));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i) h.addData(q.value(i).toString().toUtf8() + '\x1f');
    }
    cerrarConexionesLibres();
    return h.result();
}

bool existeRegistro(const QString& ruta, const registro::DescripcionRegistro& d, const QVariant& id) {
    bool hay = false;
    {
        ConexionBD bd(ruta, true);
        hay = bd.hayFilas(QString("SELECT 1 FROM %1 WHERE %2 = ?").arg(nombreSql(d.tabla), nombreSql(d.columnaClave)),
                          {id});
    }
    cerrarConexionesLibres();
    return hay;
}

// A key that no record of `d` has.
qint64 claveAusente(const QString& ruta, const registro::DescripcionRegistro& d) {
    qint64 mayor = 0;
    {
        ConexionBD bd(ruta, true);
        mayor = bd.valor(QString("SELECT max(%1) FROM %2").arg(nombreSql(d.columnaClave), nombreSql(d.tabla)))
                    .toLongLong();
    }
    cerrarConexionesLibres();
    return mayor + 1000;
}

}  // namespace

class PruebaPasoSinDestino : public QObject {
    Q_OBJECT
    // The window of the rows under way is opened once for all its ways (each starts from its
    // first record, whatever the one before left).
    robustez::RecorridoRegistro r_;
    // Opens `ventana` and saves, unchanged, the records a step can end on (the first, the next and
    // the last): a record of the test data is then as the program writes it, so that a later save
    // of it writes the same row again.
    Formulario_registro* abrirYGuardarComoEsta(const QString& ventana) {
        Libre libre;
        Formulario_registro* w = robustez::abrirRegistro(mdi(), ventana);
        if (!w) return nullptr;
        for (const char* paso : {"Primero", "Posterior", "Ultimo"}) {
            w->pulsarBoton(paso);
            w->pulsarBoton("Guardar");
        }
        return w;
    }

private slots:
    void initTestCase() { r_.iniciar(); }
    void cleanup() { r_.trasFila(); }
    void cleanupTestCase() { r_.terminar(); }

    void paso_sin_destino_tras_no_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QByteArray>("paso");     // a step of the record base, by signature
        QTest::addColumn<QString>("busqueda");  // or an entry of the search button
        const QList<QByteArray> pasos = robustez::pasosDelRegistro();
        QVERIFY(!pasos.isEmpty());
        const QStringList ventanas = robustez::ventanasDeRegistroDelPrograma(mdi());
        QVERIFY(!ventanas.isEmpty());
        int busquedas = 0;
        for (const QString& ventana : ventanas) {
            for (const QByteArray& paso : pasos)
                QTest::newRow(qPrintable(ventana + ": " + QString::fromLatin1(paso))) << ventana << paso << QString();
            QStringList entradas;
            {
                Libre libre;
                if (Formulario_registro* w = robustez::abrirRegistro(mdi(), ventana))
                    entradas = robustez::entradasDeBusqueda(w);
                robustez::cerrarVentanasAbiertas(mdi());
            }
            busquedas += int(entradas.size());
            for (const QString& e : entradas)
                QTest::newRow(qPrintable(ventana + ": " + e)) << ventana << QByteArray() << e;
        }
        QVERIFY(busquedas > 0);
    }
    void paso_sin_destino_tras_no() {
        QFETCH(QString, ventana);
        QFETCH(QByteArray, paso);
        QFETCH(QString, busqueda);
        const QMetaObject& mo = Formulario_registro::staticMetaObject;
        const QMetaMethod m = paso.isEmpty() ? QMetaMethod() : mo.method(mo.indexOfMethod(paso));
        QVERIFY(paso.isEmpty() || m.isValid());

        for (const bool nuevo : {false, true}) {
            const QByteArray caso = nuevo ? "registro nuevo" : "registro modificado";
            QPointer<Formulario_registro> w;
            QLineEdit* caja = nullptr;
            QVariant original;
            QHash<QLineEdit*, QString> textosOriginal;
            {
                Libre preparar;
                if (!r_.abierta || r_.abierta->objectName() != ventana) {
                    r_.cerrarVentanas();
                    r_.abierta = abrirYGuardarComoEsta(ventana);
                }
                w = r_.abierta;
                QVERIFY(w);
                w->establecerSQL(w->descripcion().sqlRegistros);
                w->Ir_primer_registro();
                original = w->Id_registro();
                QVERIFY2(!original.isNull(), "la ventana no tiene registros");
                for (QWidget* c : w->camposDatos())
                    if (auto* l = qobject_cast<QLineEdit*>(c)) textosOriginal.insert(l, l->text());
                if (nuevo) {
                    w->Nuevo_registro();
                    QVERIFY(w->esNuevo());
                }
                caja = robustez::teclear(w);
                QVERIFY2(caja, "no hay caja en la que teclear");
            }
            const registro::DescripcionRegistro& d = w->descripcion();
            const QString tecleado = caja->text();
            const QByteArray tabla = contenidoTabla(r_.bd(), d.tabla, d.columnaClave);

            {
                SinDestino g;
                if (!busqueda.isEmpty()) {
                    w->pulsarMenu(busqueda);
                } else {
                    // A step without a target finds nothing once the query has no record left.
                    if (m.parameterCount() == 0)
                        w->establecerSQL(QString("SELECT * FROM %1 WHERE %2 IS NULL")
                                             .arg(nombreSql(d.tabla), nombreSql(d.columnaClave)));
                    QVERIFY2(robustez::tomarPaso(w, m, claveAusente(r_.bd(), d), true),
                             caso + ": el paso no se ha podido dar");
                }
                QCoreApplication::processEvents();
                QVERIFY2(w, caso + ": la ventana se ha cerrado");
                QVERIFY2(g.preguntasCambios() == 1, caso + ": la pregunta de los cambios no se hace una vez");
                QVERIFY2(g.pedidas.first().texto == registro::kMensajeCambios,
                         caso + ": pregunta antes otra cosa: " + g.pedidas.first().texto.toUtf8());
            }

            // A real record, with nothing of what was declined.
            QVERIFY2(!w->Registro_modificado(), caso + ": sigue marcado como modificado");
            QVERIFY2(caja->text() != tecleado, caso + ": lo tecleado sigue en pantalla");
            if (w->esNuevo()) {
                QVERIFY2(w->Id_registro().isNull(), caso + ": un registro nuevo con clave");
                QCOMPARE(w->Caption(), d.tituloNuevo);
                continue;  // an empty new record: nothing of the declined work to save
            }
            QVERIFY2(!w->Id_registro().isNull(), caso + ": sin registro y fuera del estado de registro nuevo");
            QVERIFY2(existeRegistro(r_.bd(), d, w->Id_registro()), caso + ": muestra un registro que no existe");
            QVERIFY2(w->Caption() != d.tituloNuevo, caso + ": con el título de un registro nuevo");
            if (w->Id_registro() == original)
                QVERIFY2(caja->text() == textosOriginal.value(caja),
                         caso + ": no muestra el registro como está guardado");

            // "Guardar" writes the record as stored: nothing of the declined work.
            {
                SinDestino g;
                w->pulsarBoton("Guardar");
                QCoreApplication::processEvents();
                QVERIFY2(w, caso + ": la ventana se ha cerrado al guardar");
                QVERIFY2(g.preguntasCambios() == 0, caso + ": guardar pregunta por cambios");
            }
            QVERIFY2(contenidoTabla(r_.bd(), d.tabla, d.columnaClave) == tabla,
                     caso + ": guardar ha escrito lo descartado");
            QVERIFY2(!w->Registro_modificado(), caso + ": guardar deja cambios pendientes");
        }
    }
};

PRUEBA_MAIN(PruebaPasoSinDestino)
#include "prueba_paso_sin_destino.moc"
