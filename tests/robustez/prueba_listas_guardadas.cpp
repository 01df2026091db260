// The keyed lists and the pick lists of records between two reads of their tables.
//
// - Every keyed list of every record window (registro::listasConFuente, found on the windows the
//   registry opens) runs under Qt's model tester while the window shows record after record,
//   another program adds records to every table the program's rows name, the window comes back to
//   the front and refills them, and entries of their own come and go.
// - Every pick list of records that a command of a record window asks (found by the command
//   walk) keeps its entries until its table changes: asked again with nothing changed, it offers
//   the same entries and reads nothing; after another program's commit, it reads its table again
//   and offers the records added.
// - A product created in the sheet window's "Añadir producto" (the program's own save to the
//   products) is offered by the next pick; the program's save of the sheet (other tables) reads
//   nothing.
#include "copias_registros.h"
#include "prueba_main.h"
#include "recorrido_ordenes.h"
#include "platform/bd.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "sheets/editor_ficha.h"
#include "sheets/fichas_produccion.h"
#include "shell/mdi.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

// A pick list of records asked: its title, what it offered, and how many times the pick lists'
// entries had been read when it was asked.
struct Pick {
    QString titulo;
    QStringList lista;
    int lecturas = 0;
    bool guardada = false;  // its entries kept between two picks (the request's "Guardadas")
};

// Answers as the walk's answerer does, but cancels every pick list of records, after noting it:
// the command ends there, having read and offered its entries.
class ContestadorPicks : public Contestador {
public:
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "Preguntar_ListBox" && p.datos.value("Registros").toBool()) {
            pedidas << p;
            picks << Pick{p.titulo, p.lista, registro::lecturasGuardadas(), p.datos.value("Guardadas").toBool()};
            return Respuesta::cancelar();
        }
        return Contestador::atender(p);
    }
    QList<Pick> picks;
};

// An entry as its record is named: without the " (nº N)" its twins make it say.
QString sinClave(const QString& e) {
    const QRegularExpressionMatch m = copias::kClaveEnNombre.match(e);
    return m.hasMatch() ? e.left(m.capturedStart()) : e;
}

// The entries of `lista` that `antes` does not hold, twins told by their keys aside (a record
// that gained a twin says its key).
QStringList nuevas(const QStringList& lista, const QStringList& antes) {
    QHash<QString, int> viejas;
    for (const QString& e : antes) ++viejas[sinClave(e)];
    QStringList r;
    for (const QString& e : lista)
        if (int& n = viejas[sinClave(e)]; n > 0) --n;
        else r << e;
    return r;
}

}  // namespace

class PruebaListasGuardadas : public PruebaOrdenes {
    Q_OBJECT

private slots:
    void modelos_bajo_el_comprobador_data() { filasVentanas(); }
    void modelos_bajo_el_comprobador() {
        QFETCH(int, fila);
        const Ventana& v = ventanas()[fila];
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        Contestador c;
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        const QList<QComboBox*> listas = registro::listasConFuente(w);
        if (listas.isEmpty()) QSKIP("la ventana no tiene listas con clave");
        std::vector<std::unique_ptr<QAbstractItemModelTester>> comprobadores;
        for (QComboBox* l : listas)
            comprobadores.push_back(std::make_unique<QAbstractItemModelTester>(
                l->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
        // Record after record: each list shows the entry of its record.
        for (int i = 0; i < 3 && w; ++i) w->Ir_registro_siguiente();
        QVERIFY(w);
        // Another program adds records to every table the rows name; back at the front, the
        // window refills the lists whose tables changed.
        const copias::Copias copiadas = copias::escribirCopias(bd_, 1);
        QVERIFY2(copiadas.tablas > 0, qPrintable(copiadas.sinCopias.join(", ")));
        const int rellenadas = w->ponerListasAlDia();
        QCOMPARE(rellenadas, int(listas.size()));
        for (QComboBox* l : listas) {
            QVERIFY2(l->count() > 1, qPrintable(l->objectName()));
            // A record the list does not offer, shown in an entry of its own; then one it offers,
            // renamed meanwhile; then none.
            registro::elegirEnLista(l, QVariant(qlonglong(987654321)), "REGISTRO AJENO");
            QCOMPARE(l->currentText(), QString("REGISTRO AJENO"));
            const QVariant clave = l->itemData(1, Qt::UserRole);
            registro::elegirEnLista(l, clave, l->itemText(1) + " RENOMBRADO");
            QCOMPARE(registro::claveEnLista(l), clave);
            registro::vaciarLista(l);
            QCOMPARE(registro::claveEnLista(l), QVariant());
        }
        for (int i = 0; i < 2 && w; ++i) w->Ir_registro_siguiente();
        QVERIFY(w);
        qInfo("%s: %d listas con clave bajo el comprobador, %d rellenadas", qPrintable(v.nombre), int(listas.size()),
              rellenadas);
    }

    void eleccion_guardada_hasta_que_cambia_su_tabla_data() { filasVentanas(); }
    void eleccion_guardada_hasta_que_cambia_su_tabla() {
        QFETCH(int, fila);
        const Ventana& v = ventanas()[fila];
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        ContestadorPicks c;
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        // The commands that ask a pick list of records: each once, by the title of its pick.
        QStringList ordenes = ordenesConSolapas(w);
        QStringList conPick;
        QSet<QString> titulos;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            if (!w || shell::MDI::existente()->area()->subWindowList().size() > 1) {
                cerrarVentanas(c);
                w = abrir(v.nombre);
                QVERIFY(w);
            }
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            c.picks.clear();
            QStringList emergentes;
            ejecutar(w, orden, &emergentes);
            anadirEmergentes(ordenes, id, emergentes);
            QCoreApplication::processEvents();
            cerrarMenus();
            if (!c.picks.isEmpty() && !titulos.contains(c.picks.first().titulo)) {
                titulos.insert(c.picks.first().titulo);
                conPick << id;
            }
        }
        if (conPick.isEmpty()) QSKIP("ninguna orden de la ventana pide una lista de registros");
        // Each such command run again: the same entries, nothing read. `despues`: after the
        // copies written by another program, every entry it offered and more, its table read.
        QStringList fallos;
        int iguales = 0, releidas = 0;
        const auto correr = [&](const QString& id) -> std::optional<Pick> {
            cerrarVentanas(c);
            w = abrir(v.nombre);
            if (!w) return std::nullopt;
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            c.picks.clear();
            const int antes = registro::lecturasGuardadas();
            QStringList emergentes;
            ejecutar(w, orden, &emergentes);
            QCoreApplication::processEvents();
            cerrarMenus();
            if (c.picks.isEmpty()) return std::nullopt;
            Pick p = c.picks.first();
            p.lecturas -= antes;
            return p;
        };
        QHash<QString, QStringList> primeras;
        QSet<QString> guardadas;  // the commands whose pick offers entries kept between two picks
        for (const QString& id : conPick) {
            const std::optional<Pick> a = correr(id);
            const std::optional<Pick> b = correr(id);
            if (!a || !b) {
                fallos << id + ": ya no pide su lista de registros";
                continue;
            }
            if (b->lista != a->lista) fallos << id + ": sin cambios, ofrece otras entradas";
            else ++iguales;
            primeras[id] = b->lista;
            if (!a->guardada) continue;
            guardadas.insert(id);
            if (!b->guardada) fallos << id + ": sin cambios, no ofrece las entradas guardadas";
            if (b->lecturas != 0) fallos << QString("%1 («%2»): sin cambios, lee %3 veces").arg(id, b->titulo).arg(b->lecturas);
        }
        const copias::Copias copiadas = copias::escribirCopias(bd_, 1);
        QVERIFY2(copiadas.tablas > 0, qPrintable(copiadas.sinCopias.join(", ")));
        QSet<QString> releidasYa;
        for (const QString& id : conPick) {
            if (!primeras.contains(id)) continue;
            const std::optional<Pick> d = correr(id);
            if (!d) {
                fallos << id + ": tras las copias ya no pide su lista de registros";
                continue;
            }
            // Every entry it offered is still offered (a record that gained a twin says its key).
            if (const QStringList faltan = nuevas(primeras[id], d->lista); !faltan.isEmpty())
                fallos << id + ": tras las copias le faltan " + faltan.mid(0, 3).join(", ");
            if (!guardadas.contains(id)) continue;
            // Kept entries are read again (by the first command that offers them: commands that
            // offer the same list share its entries), and offer the records copied.
            const QString lista = primeras[id].join('\n');
            if (!releidasYa.contains(lista) && d->lecturas < 1)
                fallos << QString("%1 («%2»): tras la escritura de otro programa no lee su tabla").arg(id, d->titulo);
            releidasYa.insert(lista);
            if (nuevas(d->lista, primeras[id]).isEmpty())
                fallos << QString("%1 («%2»): no ofrece los registros copiados").arg(id, d->titulo);
            else ++releidas;
        }
        qInfo("%s: %d órdenes piden una lista de registros (%s), %d de entradas guardadas; %d ofrecen lo mismo al "
              "repetirlas, %d leen y ofrecen las copias",
              qPrintable(v.nombre), int(conPick.size()), qPrintable(QStringList(titulos.cbegin(), titulos.cend()).join(" | ")),
              int(guardadas.size()), iguales, releidas);
        for (const QString& f : fallos) qWarning("%s", qPrintable(v.nombre + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " listas fallan (arriba)"));
    }

    // The product the wizard creates is offered by the next pick; saving the sheet reads nothing.
    void producto_nuevo_en_la_siguiente_eleccion() {
        Contestador c;
        auto* w = qobject_cast<fichas::Fichas_de_Produccion*>(abrir("Fichas_de_Produccion"));
        QVERIFY(w);
        fichas::EditorFicha* e = w->editor();
        // A kitchen's catalogue: the products of the test data many times over.
        EntornoPrueba::ejecutarSql(
            bd_,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO PRODUCTOS (PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) "
            "SELECT 'PRODUCTO DE PRUEBA ' || i, 'kg', 1, 900000 + i FROM n");
        e->combo("Paras")->setEditText("GUARNICIÓN");
        e->escribir("num_raciones", "4");
        const QString kNuevo = "ZANAHORIA MORADA";
        QStringList ofrecidas;
        int lecturas = 0;
        const auto elegir = [&](const QString& respuesta) {
            class Anadir : public Contestador {
            public:
                QString respuesta, nuevo;
                QStringList lista;
                int picks = 0, nombres = 0;
                // The product's pick answered once (then cancelled), the new product's name once;
                // no other product is added.
                Respuesta atender(const Peticion& p) override {
                    if (p.tipo == "Preguntar_ListBox" && p.datos.value("Registros").toBool() &&
                        p.titulo.startsWith("Paso 1/2")) {
                        pedidas << p;
                        if (++picks > 1) return Respuesta::cancelar();
                        lista = p.lista;
                        return respuesta.isNull() ? Respuesta::cancelar() : Respuesta::texto_(respuesta);
                    }
                    if (p.tipo == "mensaje" && p.texto.startsWith("¿Desea añadir otro producto")) {
                        pedidas << p;
                        return Respuesta::boton_(Boton::No);
                    }
                    if (p.tipo == "Preguntar_Texto") {
                        pedidas << p;
                        return ++nombres > 1 ? Respuesta::cancelar() : Respuesta::texto_(nuevo);
                    }
                    return Contestador::atender(p);
                }
            } a;
            a.respuesta = respuesta;
            a.nuevo = kNuevo;
            const int antes = registro::lecturasGuardadas();
            e->Anadir_producto_Click();
            lecturas = registro::lecturasGuardadas() - antes;
            ofrecidas = a.lista;
        };
        elegir(QString());
        QVERIFY2(ofrecidas.size() > 3000, qPrintable(QString::number(ofrecidas.size())));
        QVERIFY(!ofrecidas.contains(kNuevo));
        elegir(QString());
        QCOMPARE(lecturas, 0);
        // No product picked: the wizard creates one, saved by the program.
        elegir(QString(""));
        {
            ConexionBD bd(bd_, true);
            QCOMPARE(bd.valor("SELECT count(*) FROM PRODUCTOS WHERE PRODUCTO = ?", {kNuevo}).toInt(), 1);
        }
        elegir(QString());
        QVERIFY2(lecturas >= 1, "la elección no lee los productos tras crear uno");
        QVERIFY2(ofrecidas.contains(kNuevo), "la elección no ofrece el producto creado");
        // The sheet saved (its own tables): the products are not read again.
        w->Guardar_registro();
        QVERIFY(!w->Fallo_al_guardar());
        e->combo("Paras")->setEditText("GUARNICIÓN");
        elegir(QString());
        QCOMPARE(lecturas, 0);
        QVERIFY(ofrecidas.contains(kNuevo));
    }
};

PRUEBA_MAIN(PruebaListasGuardadas)
#include "prueba_listas_guardadas.moc"
