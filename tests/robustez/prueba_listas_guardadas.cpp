// The keyed lists and the pick lists of records between two reads of their tables.
//
// - Every keyed list of every record window the main window registers (registro::listasConFuente)
//   runs under Qt's model tester while the window shows record after record, another program adds
//   records to every table the program's rows name, the window comes back to the front and
//   refills them, and entries of their own come and go.
// - Every pick list of records (the prompt seam's lists with "Registros") that a command of a
//   registered window raises, found by walking the commands every registered window declares and
//   every gesture found on its tabs (tests/common/gestos_ventana.h, gestos::Recorrido), keeps its
//   entries until its tables change, whatever the program says of it: asked again with nothing
//   changed, it offers the same entries and no statement between the step before it and the pick
//   reads any of the tables its first reading read (counted by the engine's trace on every
//   connection); after another program's copies it reads them again and still offers every
//   entry it offered (those that offer the copies counted).
// - A product created in the sheet window's "Añadir producto" (the program's own save to the
//   products) is offered by the next pick; the program's save of the sheet (other tables) reads
//   nothing.
//
// The registered windows are shared out between the runs of this program (PRUEBA_PARTE of
// PRUEBA_PARTES).
#include "abrir_ventana.h"
#include "copias_registros.h"
#include "gestos_ventana.h"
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
#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

shell::MDI* mdi() { return shell::MDI::existente(); }

// The statements that began running on every connection opened while the trace is installed
// (sqlite3_auto_extension), by their text.
QStringList& sentencias() {
    static QStringList s;
    return s;
}
int anotarSentencia(unsigned tipo, void*, void* p, void*) {
    if (tipo != SQLITE_TRACE_STMT) return 0;
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p))) sentencias() << QString::fromUtf8(sql);
    return 0;
}
int trazarConexion(sqlite3* h, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, anotarSentencia, nullptr);
    return SQLITE_OK;
}
// Every connection opened from now on traced (those kept open before are closed).
void trazarSentencias() {
    cerrarConexionesLibres();
    sentencias().clear();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(trazarConexion));
}

// The tables and saved queries a statement reads (upper-case): those named after FROM or JOIN
// in a SELECT or WITH. None for any other statement.
QSet<QString> tablasLeidas(const QString& sql) {
    static const QRegularExpression kInicio("^\\s*(SELECT|WITH)\\b", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kTabla("\\b(?:FROM|JOIN)\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|[\\w\\x{80}-\\x{ffff}]+)",
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    QSet<QString> r;
    if (!kInicio.match(sql).hasMatch()) return r;
    for (auto it = kTabla.globalMatch(sql); it.hasNext();) {
        QString t = it.next().captured(1);
        if (t.startsWith('[') || t.startsWith('"')) t = t.mid(1, t.size() - 2);
        t = t.toUpper();
        if (!t.startsWith("PRAGMA_") && !t.startsWith("SQLITE_") && t != "SELECT") r.insert(t);
    }
    return r;
}

// A pick list of records asked: its title, what it offered, and the statements run between the
// prompt before it (or the gesture's start) and it: its own reading.
struct Pick {
    QString titulo;
    QStringList lista;
    QStringList lecturas;
    bool guardada = false;  // what the program says of it (the request's "Guardadas")
};

// Answers as the walk's answerer does, but cancels every pick list of records, after noting it:
// the command ends there, having read and offered its entries. A column picker of the database
// (the step before a pick of a wine's bottles) is answered with the first value it offers, as a
// user picks an entry of it.
class ContestadorPicks : public Contestador {
public:
    explicit ContestadorPicks(const QString& bd) : bd_(bd) {}
    Respuesta atender(const Peticion& p) override {
        const QStringList desde = sentencias().mid(marca_);
        Respuesta r = Respuesta::cancelar();
        if (p.tipo == "Preguntar_ListBox" && p.datos.value("Registros").toBool()) {
            pedidas << p;
            picks << Pick{p.titulo, p.lista, desde, p.datos.value("Guardadas").toBool()};
        } else if (p.tipo.startsWith("Preguntar_ListBox_RS")) {
            pedidas << p;
            r = Respuesta::texto_(primeraDeLaColumna(p));
        } else {
            r = Contestador::atender(p);
        }
        marca_ = int(sentencias().size());  // what the answer itself read is not the next step's
        return r;
    }
    // The statements counted from now (a gesture's start).
    void empezar() {
        reiniciar();
        picks.clear();
        marca_ = int(sentencias().size());
    }
    QList<Pick> picks;

private:
    QString primeraDeLaColumna(const Peticion& p) const {
        const QString t = p.datos.value("Tabla_RS").toString().trimmed();
        const QString campo = p.datos.value("Campo").toString();
        QString sql;
        if (QRegularExpression("^(SELECT|WITH|\\()", QRegularExpression::CaseInsensitiveOption).match(t).hasMatch())
            sql = "SELECT * FROM (" + t + ")";
        else
            sql = "SELECT * FROM " + nombreSql(t.startsWith('[') ? t.mid(1, t.size() - 2) : t);
        ConexionBD bd(bd_, true);
        QSqlQuery q = bd.consulta(sql);
        while (q.next())
            if (const QString v = q.value(campo).toString(); !v.trimmed().isEmpty()) return v;
        return "a";
    }
    QString bd_;
    int marca_ = 0;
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

// The statements of `lecturas` that read one of `tablas`.
QStringList leen(const QStringList& lecturas, const QSet<QString>& tablas) {
    QStringList r;
    for (const QString& s : lecturas)
        if (tablasLeidas(s).intersects(tablas)) r << s.simplified().left(160);
    return r;
}

}  // namespace

class PruebaListasGuardadas : public PruebaOrdenes {
    Q_OBJECT

    // The registered windows of this run's part.
    static void filasRegistradas() {
        QTest::addColumn<QString>("ventana");
        const QStringList todas = shell::MDI::ventanasRegistradas();
        QVERIFY(todas.size() > 20);
        filasDeEstaParte(todas);
    }
    // The window registered as `nombre`, alone, opened anew and loaded.
    QPointer<QWidget> abrirSola(Contestador& c, const QString& nombre) {
        cerrarVentanas(c);
        return pruebas::abrirRegistrada(nombre);
    }

private slots:
    void modelos_bajo_el_comprobador_data() { filasRegistradas(); }
    void modelos_bajo_el_comprobador() {
        QFETCH(QString, ventana);
        Contestador c;
        QPointer<QWidget> abierta = abrirSola(c, ventana);
        QVERIFY2(abierta, "la ventana no se abre");
        QPointer<Formulario_registro> w = qobject_cast<Formulario_registro*>(abierta.data());
        const QList<QComboBox*> listas = registro::listasConFuente(abierta);
        if (listas.isEmpty()) QSKIP("la ventana no tiene listas con clave");
        QVERIFY2(w, "una ventana que no es de registro tiene listas con clave: la prueba no sabe recorrer sus registros");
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
        qInfo("%s: %d listas con clave bajo el comprobador, %d rellenadas", qPrintable(ventana), int(listas.size()),
              rellenadas);
    }

    void eleccion_guardada_hasta_que_cambia_su_tabla_data() { filasRegistradas(); }
    void eleccion_guardada_hasta_que_cambia_su_tabla() {
        QFETCH(QString, ventana);
        trazarSentencias();
        ContestadorPicks c(bd_);
        QPointer<QWidget> w = abrirSola(c, ventana);
        QVERIFY2(w, "la ventana no se abre");
        const auto abridor = [&]() -> QWidget* {
            w = abrirSola(c, ventana);
            return w;
        };
        // The commands the window declares and every other gesture found on its tabs (a grid's
        // cells, the pop-up entries they open), each made through the one walk: those that raise
        // a pick list of records, each pick once (by its title), with the first gesture
        // that raises it.
        QStringList sinGesto, fallos;
        gestos::Pasadas pasadas;
        QStringList ids;
        {
            Contestador d;
            ids = gestos::deLaVentana(w, sinGesto, pasadas);
        }
        for (const QString& o : std::as_const(sinGesto))
            fallos << "la orden declarada «" + o + "» no tiene un gesto que la prueba sepa hacer";
        QList<QPair<QString, QString>> conPick;  // gesture, title of its pick
        QSet<QString> titulos;
        gestos::Recorrido r(ids, w, abridor);
        while (r.quedan()) {
            if (!w || mdi()->area()->subWindowList().size() != 1) r.reabrir();
            r.siguiente([&](QWidget*, const QString&) { c.empezar(); });
            if (r.resultado().desconocido()) fallos << r.gesto() + ": la prueba no sabe hacer el gesto";
            if (!r.resultado().hecho || c.picks.isEmpty()) continue;
            const QString titulo = c.picks.first().titulo;
            if (titulos.contains(titulo)) continue;
            titulos.insert(titulo);
            conPick.append({r.gesto(), titulo});
        }
        // Each pick's gesture made again on the window opened anew; the pick it raises first.
        const auto correr = [&](const QString& gesto) -> std::optional<Pick> {
            gestos::Recorrido otra({gesto}, nullptr, abridor);
            otra.emergentes = false;
            otra.solo.clear();
            otra.siguiente([&](QWidget*, const QString&) { c.empezar(); });
            if (!otra.resultado().hecho || c.picks.isEmpty()) return std::nullopt;
            return c.picks.first();
        };
        // Nothing the program keeps still holds: another program's commit.
        const auto otroPrograma = [&] {
            EntornoPrueba::ejecutarSql(bd_, "INSERT INTO UNIDADES (UNIDAD) VALUES ('otro programa');"
                                            "DELETE FROM UNIDADES WHERE UNIDAD = 'otro programa'");
        };
        // Each pick read once (after another program's commit, which leaves nothing kept): the
        // tables its reading reads. Then asked again: the same entries, none of those tables read.
        struct Hallado {
            QString gesto, titulo;
            QSet<QString> tablas;
            QStringList primera;
            bool guardada = false;
        };
        QList<Hallado> hallados;
        QMap<QString, QStringList> porTabla;  // the picks by the tables they read
        int iguales = 0, sinLeer = 0, noDichas = 0;
        for (const auto& [gesto, titulo] : std::as_const(conPick)) {
            otroPrograma();
            const std::optional<Pick> a = correr(gesto);
            const std::optional<Pick> b = a ? correr(gesto) : std::nullopt;
            if (!a || !b) {
                fallos << gesto + ": ya no pide su lista de registros";
                continue;
            }
            Hallado h{gesto, titulo, {}, b->lista, a->guardada};
            for (const QString& s : a->lecturas) h.tablas.unite(tablasLeidas(s));
            QStringList nombres(h.tablas.cbegin(), h.tablas.cend());
            nombres.sort();
            porTabla[nombres.join("+")] << titulo;
            if (h.tablas.isEmpty())
                fallos << QString("%1 («%2»): tras la escritura de otro programa no lee nada").arg(gesto, titulo);
            if (b->lista != a->lista) fallos << QString("%1 («%2»): sin cambios, ofrece otras entradas").arg(gesto, titulo);
            else ++iguales;
            if (const QStringList leidas = leen(b->lecturas, h.tablas); !leidas.isEmpty())
                fallos << QString("%1 («%2»): sin cambios, lee otra vez %3 (%4)")
                              .arg(gesto, titulo)
                              .arg(leidas.size())
                              .arg(leidas.join(" | "));
            else ++sinLeer;
            if (!b->guardada) ++noDichas;
            hallados << h;
        }
        // After another program's copies: every entry it offered is still offered, and its
        // tables read again.
        const copias::Copias copiadas = copias::escribirCopias(bd_, 1);
        QVERIFY2(copiadas.tablas > 0, qPrintable(copiadas.sinCopias.join(", ")));
        int releidas = 0, vacias = 0;
        QSet<QString> releidasYa;
        for (const Hallado& h : std::as_const(hallados)) {
            const std::optional<Pick> d = correr(h.gesto);
            if (!d) {
                fallos << h.gesto + ": tras las copias ya no pide su lista de registros";
                continue;
            }
            if (const QStringList faltan = nuevas(h.primera, d->lista); !faltan.isEmpty())
                fallos << h.gesto + ": tras las copias le faltan " + faltan.mid(0, 3).join(", ");
            // Read again by the first command that offers them (commands that offer the same
            // list share its entries).
            const QString lista = h.primera.join('\n');
            if (!releidasYa.contains(lista) && leen(d->lecturas, h.tablas).isEmpty())
                fallos << QString("%1 («%2»): tras la escritura de otro programa no lee su tabla").arg(h.gesto, h.titulo);
            releidasYa.insert(lista);
            // The records copied are offered; a pick of values the copies repeat (a wine's
            // vintages) offers none, counted.
            if (nuevas(d->lista, h.primera).isEmpty()) ++vacias;
            else ++releidas;
        }
        QStringList grupos;
        for (auto it = porTabla.cbegin(); it != porTabla.cend(); ++it)
            grupos << QString("%1: %2").arg(it.key().isEmpty() ? QString("(ninguna)") : it.key(), it.value().join(" | "));
        qInfo("%s: %d gestos hechos (no hechos: %s; fuera de alcance al abrir: %s); %d piden una lista de registros, por "
              "tablas: %s; %d ofrecen lo mismo al repetirlos, %d sin leer sus tablas (%d sin que el programa diga que "
              "las guarda), %d leen y ofrecen las copias, %d no ofrecen nada nuevo tras ellas",
              qPrintable(ventana), r.hechos(), qPrintable(gestos::resumen(r.noHechos())), qPrintable(gestos::resumen(pasadas)),
              int(hallados.size()), qPrintable(grupos.isEmpty() ? QString("ninguna") : grupos.join("; ")), iguales, sinLeer,
              noDichas, releidas, vacias);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(trazarConexion));
        for (const QString& f : std::as_const(fallos)) qWarning("%s", qPrintable(ventana + " " + f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " listas fallan (arriba)"));
    }

    // The product the wizard creates is offered by the next pick; saving the sheet reads nothing.
    void producto_nuevo_en_la_siguiente_eleccion() {
        if (variantePrueba("PRUEBA_PARTE") != "1") QSKIP("la corre la parte 1");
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
