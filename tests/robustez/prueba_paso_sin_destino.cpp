// "No" to the unsaved-changes question gives the typed work up, whatever the step then finds. In
// every record window the program registers, on a stored record that was edited and on a new
// record that was typed, every step of the record base (read from its meta-object) is taken
// towards a record that is not there (a key no record has, a query and a condition that select
// nothing; the steps without a target over a query that has no record left), and every entry of
// the window's drop-down search button is answered with a name or a date that matches nothing.
// After "No" the window shows a real record: the one it showed (as stored), or an empty new
// record when there is none; nothing is left marked as changed, the typed text is gone, and a
// "Guardar" afterwards writes nothing of what was declined: every table of the file holds the
// same rows as before the step, the record's child rows included.
#include "recorrido_registro.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/esquema.h"
#include "platform/errores.h"
#include "prueba_main.h"
#include "queries/ventana_condiciones.h"
#include "registro/formulario_registro.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QHash>
#include <QMap>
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

// What the file holds, table by table: every table of the schema (so every table a record
// writes, its own and its child rows'), each as the sorted texts of its rows, every value with
// its kind. The number the engine gives a row of another table (its INTEGER PRIMARY KEY) is left
// out: a save writes a record's child rows anew, under new numbers, and what counts is what they
// hold. The record's own table keeps its keys.
using Contenido = QMap<QString, QStringList>;
Contenido contenido(const QString& ruta, const QString& tablaPropia) {
    Contenido r;
    {
        ConexionBD bd(ruta, true);
        for (const ObjetoEsquema& t : esquemaPrograma()) {
            if (t.vista) continue;
            QStringList claves;
            bool entera = false;
            QSqlQuery i = bd.consulta(QString("PRAGMA table_info(%1)").arg(nombreSql(t.nombre)));
            while (i.next())
                if (i.value("pk").toInt() > 0) {
                    claves << i.value("name").toString();
                    entera = i.value("type").toString().compare("INTEGER", Qt::CaseInsensitive) == 0;
                }
            const QString numero =
                claves.size() == 1 && entera && t.nombre.compare(tablaPropia, Qt::CaseInsensitive) != 0 ? claves.first()
                                                                                                          : QString();
            QStringList filas;
            QSqlQuery q = bd.consulta("SELECT * FROM " + nombreSql(t.nombre));
            while (q.next()) {
                const QSqlRecord campos = q.record();
                QStringList valores;
                for (int c = 0; c < campos.count(); ++c) {
                    if (campos.fieldName(c).compare(numero, Qt::CaseInsensitive) == 0) continue;
                    const QVariant v = q.value(c);
                    valores << (v.isNull() ? QString("NULL") : QString("%1:%2").arg(v.typeName(), v.toString()));
                }
                filas << valores.join(" | ");
            }
            filas.sort();
            r.insert(t.nombre, filas);
        }
    }
    cerrarConexionesLibres();
    return r;
}

// The tables whose rows differ between two readings, each with a row it lost and one it gained.
QString cambiosEntre(const Contenido& antes, const Contenido& despues) {
    QStringList r;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        const QStringList ahora = despues.value(it.key());
        if (ahora == it.value()) continue;
        // A row whose copies are fewer, and one whose copies are more.
        QMap<QString, int> cuenta;
        for (const QString& f : it.value()) ++cuenta[f];
        for (const QString& f : ahora) --cuenta[f];
        QString perdida, ganada;
        for (auto c = cuenta.cbegin(); c != cuenta.cend(); ++c) {
            if (c.value() > 0) perdida = c.key();
            if (c.value() < 0) ganada = c.key();
        }
        r << QString("%1 (%2 → %3 filas; antes: «%4»; después: «%5»)")
                 .arg(it.key())
                 .arg(it.value().size())
                 .arg(ahora.size())
                 .arg(perdida.left(200), ganada.left(200));
    }
    return r.join("; ");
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
            const Contenido antes = contenido(r_.bd(), d.tabla);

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
            const Contenido despues = contenido(r_.bd(), d.tabla);
            QVERIFY2(despues == antes, caso + ": guardar ha escrito lo descartado: " + cambiosEntre(antes, despues).toUtf8());
            QVERIFY2(!w->Registro_modificado(), caso + ": guardar deja cambios pendientes");
        }
    }

    // A record another window asks for and this one does not find is told as the window's own
    // search tells a name it does not find: the same message under the same title, its question's.
    // The window's first search entry is answered with a name (or date) no record has; then the window is
    // opened afresh, as another window opens it, at a key no record has: by the detail
    // (abrirDetalle) and by a look-up whose failure the caller tells (noMostradoParaOtraVentana).
    void detalle_ausente_con_el_titulo_de_su_busqueda_data() {
        QTest::addColumn<QString>("ventana");
        const QStringList ventanas = robustez::ventanasDeRegistroDelPrograma(mdi());
        QVERIFY(ventanas.size() > 10);
        for (const QString& v : ventanas) QTest::newRow(qPrintable(v)) << v;
    }
    void detalle_ausente_con_el_titulo_de_su_busqueda() {
        QFETCH(QString, ventana);
        r_.cerrarVentanas();
        const auto titulosNoEncontrado = [](const QList<Peticion>& pedidas) {
            QStringList r;
            for (const Peticion& p : pedidas)
                if (p.tipo == "mensaje" && p.texto == registro::kNoEncontrado) r << p.titulo;
            return r;
        };
        QString titulo;
        qint64 ausente = 0;
        {
            QPointer<Formulario_registro> w;
            {
                Libre libre;
                w = robustez::abrirRegistro(mdi(), ventana);
            }
            QVERIFY(w);
            ausente = claveAusente(r_.bd(), w->descripcion());
            const QStringList entradas = robustez::entradasDeBusqueda(w);
            QVERIFY2(!entradas.isEmpty(), "la ventana no tiene búsqueda");
            SinDestino g;
            w->pulsarMenu(entradas.first());
            // The search's question and its "not found" share a title; a search that picks from a
            // list of what there is (a client, a tea) finds what it offers, and is told by its
            // question's title.
            for (const Peticion& p : std::as_const(g.pedidas))
                if (p.tipo != "mensaje") {
                    titulo = p.titulo;
                    break;
                }
            QVERIFY2(!titulo.isEmpty(), qPrintable(entradas.first() + ": no pregunta nada"));
            for (const QString& t : titulosNoEncontrado(g.pedidas)) QCOMPARE(t, titulo);
        }
        r_.cerrarVentanas();
        for (const bool detalle : {true, false}) {
            const QString caso = detalle ? "detalle" : "localizar";
            auto* w = qobject_cast<Formulario_registro*>(mdi()->abrirVentana(ventana));
            QVERIFY(w);
            SinDestino g;
            if (detalle) {
                QVERIFY(!w->abrirDetalle(ausente, false));
            } else {
                w->detenerPrimeraCarga();
                const int errores = erroresAvisados();
                QVERIFY(!w->localizarId(ausente));
                w->noMostradoParaOtraVentana(errores);
            }
            QCoreApplication::processEvents();
            const QStringList titulos = titulosNoEncontrado(g.pedidas);
            QVERIFY2(titulos.size() == 1, qPrintable(caso + QString(": %1 avisos").arg(titulos.size())));
            QVERIFY2(titulos.first() == titulo,
                     qPrintable(caso + ": titulado «" + titulos.first() + "», su búsqueda «" + titulo + "»"));
            r_.cerrarVentanas();
        }
    }

    // A result of a condition query whose record was deleted after the query ran is told as the
    // record's own window tells a record it does not find: under that window's search title (a
    // base recipe's from "Consulta de Recetas base", never the production sheets'). The title is
    // the one of the window the row opened while its record was there.
    void resultado_ausente_con_el_titulo_de_su_ventana_data() {
        QTest::addColumn<QString>("consulta");
        int vistas = 0;
        for (const shell::VentanaDelMenu& m : shell::ventanasDelMenu()) {
            if (!m.consulta) continue;
            Libre libre;
            if (qobject_cast<consultas::Ventana_condiciones*>(shell::abrirVentanaDelMenu(m)))
                QTest::newRow(qPrintable(m.ventana)) << m.control;
            ++vistas;
        }
        r_.cerrarVentanas();
        QVERIFY(vistas > 5);
    }
    void resultado_ausente_con_el_titulo_de_su_ventana() {
        QFETCH(QString, consulta);
        r_.cerrarVentanas();
        const shell::VentanaDelMenu* entrada = nullptr;
        for (const shell::VentanaDelMenu& m : shell::ventanasDelMenu())
            if (m.control == consulta) entrada = &m;
        QVERIFY(entrada);
        consultas::Ventana_condiciones* w = nullptr;
        {
            Libre libre;
            w = qobject_cast<consultas::Ventana_condiciones*>(shell::abrirVentanaDelMenu(*entrada));
            QVERIFY(w);
            w->Ejecutar_consulta();  // no condition: every record
        }
        QVERIFY(w->ejecucion().resultado.numFilas() > 0);
        const qint64 id = w->ejecucion().resultado.clave(0).toLongLong();
        QString titulo;
        {
            SinDestino g;
            auto* r = qobject_cast<Formulario_registro*>(w->abrirFila(1));
            QVERIFY(r);
            QCOMPARE(r->Id_registro().toLongLong(), id);
            titulo = r->descripcion().tituloBusqueda;
            QWidget* marco = r->parentWidget() ? r->parentWidget() : r;
            marco->close();
            QCoreApplication::processEvents();
        }
        QVERIFY(!titulo.isEmpty());
        // The record goes, as another program would delete it; it is put back afterwards.
        ConexionBD bd(r_.bd());
        QSqlQuery q = bd.consulta("SELECT * FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id});
        QVERIFY(q.next());
        const QSqlRecord fila = q.record();
        q.finish();
        bd.ejecutar("DELETE FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id});
        QStringList titulos;
        {
            SinDestino g;
            QVERIFY(!w->abrirFila(1));
            QCoreApplication::processEvents();
            for (const Peticion& p : std::as_const(g.pedidas))
                if (p.tipo == "mensaje" && p.texto == registro::kNoEncontrado) titulos << p.titulo;
        }
        QStringList columnas, marcas;
        QVariantList valores;
        for (int i = 0; i < fila.count(); ++i) {
            columnas << '"' + fila.fieldName(i) + '"';
            marcas << "?";
            valores << fila.value(i);
        }
        bd.ejecutar("INSERT INTO FICHASPRODUCCION (" + columnas.join(',') + ") VALUES (" + marcas.join(',') + ")",
                    valores);
        r_.cerrarVentanas();
        QCOMPARE(titulos, QStringList{titulo});
    }
};

PRUEBA_MAIN(PruebaPasoSinDestino)
#include "prueba_paso_sin_destino.moc"
