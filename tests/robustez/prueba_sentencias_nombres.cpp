// Every statement the program runs while every command of every registered window and every
// command the main window declares are walked (the statements of its connections, told by the
// engine, and the lists its prompts give the dialog library to read) compares, lists once, groups
// and orders the stored names it reads (the records it orders by their name too) by the name rule
// (clave_nombre), never by the text as stored (what counts as a name and as a comparison:
// sentencias_nombres.h).
#include "abrir_ventana.h"
#include "gestos_ventana.h"
#include "prueba_main.h"
#include "recorrido_ordenes.h"
#include "registro/formulario_registro.h"
#include "sentencias_nombres.h"
#include "shell/mdi.h"
#include "platform/bd.h"
#include "ventanas_programa.h"
#include "ventanas_registro.h"
#include "vigia_modal.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMutex>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

// Every statement told, with the first command that ran it.
class Sentencias {
public:
    Sentencias() {
        establecerObservadorSentencias([this](const QString& sql) {
            QMutexLocker l(&m_);
            if (!vistas_.contains(sql)) vistas_.insert(sql, orden_);
        });
    }
    ~Sentencias() { establecerObservadorSentencias({}); }
    void orden(const QString& id) {
        QMutexLocker l(&m_);
        orden_ = id;
    }
    void anotar(const QString& sql) {
        QMutexLocker l(&m_);
        if (!vistas_.contains(sql)) vistas_.insert(sql, orden_ + " (lista de la pregunta)");
    }
    QHash<QString, QString> vistas() const {
        QMutexLocker l(&m_);
        return vistas_;
    }

private:
    mutable QMutex m_;
    QString orden_ = "al abrir";
    QHash<QString, QString> vistas_;
};

// A list of records that may be left without a choice ("no seleccione nada": a new one).
bool listaConVacio(const Peticion& p) { return p.tipo == "Preguntar_ListBox" && p.datos.value("Vacio").toInt() == 1; }

// The walk's answers; the statement a list prompt gives the dialog library is noted. With
// `sinEleccion`, a list that may be left without a choice is left so (the command's other way).
class ContestadorSentencias : public Contestador {
public:
    explicit ContestadorSentencias(Sentencias& s) : s_(s) {}
    bool sinEleccion = false;
    Respuesta atender(const Peticion& p) override {
        const QString tabla = p.datos.value("Tabla_RS").toString().trimmed();
        if (tabla.startsWith("SELECT", Qt::CaseInsensitive) || tabla.startsWith("WITH", Qt::CaseInsensitive))
            s_.anotar(tabla);
        if (sinEleccion && listaConVacio(p)) {
            pedidas << p;
            return Respuesta::texto_(QString());
        }
        return Contestador::atender(p);
    }

private:
    Sentencias& s_;
};

}  // namespace

class PruebaSentenciasNombres : public PruebaOrdenes {
    Q_OBJECT

private slots:
    // The checker itself, on statements of each kind: what goes by the rule, and what does not.
    void lectura_de_sentencias_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("usos");
        const QStringList nada;
        QTest::newRow("lista única") << "SELECT DISTINCT zona FROM Vinos WHERE zona <> '' AND zona <> ?" << QStringList{"DISTINCT ZONA", "<> ZONA"};
        QTest::newRow("lista por la regla")
            << "SELECT min(\"zona\") AS \"zona\" FROM \"Vinos\" WHERE clave_nombre(\"zona\") <> '' GROUP BY "
               "clave_nombre(\"zona\")"
            << nada;
        QTest::newRow("familia") << "SELECT IDPROVEEDOR, PROVEEDOR FROM PROVEEDORES WHERE TIPODEPRODUCTO = 'VINOS Y LICORES'"
                                 << QStringList{"= TIPODEPRODUCTO"};
        QTest::newRow("familia por la regla")
            << "SELECT IDPROVEEDOR, PROVEEDOR FROM PROVEEDORES WHERE clave_nombre(TIPODEPRODUCTO) = ?" << nada;
        QTest::newRow("traducción") << "SELECT (SELECT cm.ingles FROM clasif_menus AS cm WHERE cm.clasif = "
                                       "menus_fichas.clasif LIMIT 1) FROM menus_fichas"
                                    << QStringList{"= CLASIF"};
        QTest::newRow("en una llamada") << "SELECT 1 FROM Vinos WHERE upper(trim(nombre)) LIKE ?" << QStringList{"LIKE NOMBRE"};
        QTest::newRow("asignación") << "UPDATE PRODUCTOS SET UNIDADES = ?, PRODUCTO = UNIDADES WHERE IDPRODUCTO = ?" << nada;
        QTest::newRow("orden y grupo") << "SELECT Para, count(*) FROM FICHASPRODUCTO GROUP BY Para ORDER BY Para"
                                       << QStringList{"GROUP BY PARA", "ORDER BY PARA"};
        QTest::newRow("orden por la regla") << "SELECT Para FROM FICHASPRODUCTO ORDER BY clave_nombre(Para) COLLATE NOCASE"
                                            << nada;
        QTest::newRow("por clave") << "SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO IN (1, 2) AND PRODUCTO IS NOT NULL"
                                   << nada;
        QTest::newRow("tabla con nombre de columna") << "SELECT nombre FROM Carta WHERE IdMenu = ?" << nada;
        QTest::newRow("código de otra tabla")
            << "SELECT r.Idmaterial FROM \"Materiales Restaurante\" AS r WHERE r.Para = 'PA' ORDER BY r.Para" << nada;
        QTest::newRow("el para de una línea") << "SELECT l.Id_fichasproducto FROM FICHASPRODUCTO AS l WHERE l.Para = ?"
                                           << QStringList{"= PARA"};
        QTest::newRow("identidad exacta") << "SELECT * FROM USUARIOS WHERE NOMBRE = ? COLLATE BINARY" << nada;
        QTest::newRow("registros por su nombre") << "SELECT IdMenu FROM Carta ORDER BY nombre ASC, IdMenu"
                                          << QStringList{"ORDER BY NOMBRE"};
        QTest::newRow("registros por la regla")
            << "SELECT IdMenu FROM Carta ORDER BY clave_nombre(nombre) ASC, IdMenu" << nada;
        QTest::newRow("lista única ordenada") << "SELECT DISTINCT clasif FROM menus_fichas ORDER BY clasif"
                                              << QStringList{"DISTINCT CLASIF", "ORDER BY CLASIF"};
    }
    void lectura_de_sentencias() {
        QFETCH(QString, sql);
        QFETCH(QStringList, usos);
        const QSet<QString> columnas = robustez::columnasDeNombre();
        for (const char* c : {"ZONA", "TIPODEPRODUCTO", "CLASIF", "NOMBRE", "PARA", "UNIDADES", "PRODUCTO"})
            QVERIFY2(columnas.contains(c), c);
        QCOMPARE(robustez::usosFueraDeLaRegla(sql, columnas), usos);
    }

    // Every command of the window, as the walk reaches it: every statement run on the program's
    // connections and every list a prompt reads goes by the name rule where it compares, lists
    // once, groups or orders a name column of the schema.
    void ninguna_sentencia_compara_nombres_a_mano_data() { filasVentanas(); }
    void ninguna_sentencia_compara_nombres_a_mano() {
        const Ventana& v = ventanaDeLaFila();
        Sentencias s;
        ContestadorSentencias c(s);
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        QStringList ordenes = ordenesConSolapas(w);
        pruebas::VigiaModal vigia(500);
        bool reabrir = false;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            QVERIFY(reabrirSiHaceFalta(w, v.nombre, c, reabrir));
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            s.orden(id);
            const QStringList antes = foto(w);
            const bool hecha = hacerOrden(w, ordenes, id, orden);
            if (!hecha) continue;
            if (haCambiado(w, antes)) reabrir = true;
            // A command that offered a list that may be left without a choice, once more that way.
            if (std::none_of(c.pedidas.cbegin(), c.pedidas.cend(), listaConVacio)) continue;
            cerrarVentanas(c);
            w = abrir(v.nombre);
            QVERIFY(w);
            elegirSolapa(w, id);
            s.orden(id + " (sin elegir)");
            c.sinEleccion = true;
            QStringList otras;
            ejecutar(w, orden, &otras);
            c.sinEleccion = false;
            QCoreApplication::processEvents();
            cerrarMenus();
            reabrir = true;
        }
        vigia.detener();
        s.orden("al cerrar");
        cerrarVentanas(c);
        juzgar(v.nombre, int(ordenes.size()), s);
    }

    // The same for every other window the main window registers (the queries, the lookup tables,
    // the settings...): every gesture of the commands it declares and every one found on it.
    void ninguna_sentencia_compara_nombres_a_mano_en_otras_ventanas_data() {
        QTest::addColumn<QString>("ventana");
        QSet<QString> deRegistro;
        for (const Ventana& v : ventanas()) deRegistro.insert(v.nombre.toUpper());
        for (const QString& n : shell::MDI::ventanasRegistradas())
            if (!deRegistro.contains(n.toUpper())) QTest::newRow(qPrintable(n)) << n;
    }
    void ninguna_sentencia_compara_nombres_a_mano_en_otras_ventanas() {
        QFETCH(QString, ventana);
        Sentencias s;
        ContestadorSentencias c(s);
        const auto abrirla = [&]() -> QWidget* {
            cerrarVentanas(c);
            return pruebas::abrirRegistrada(ventana);
        };
        QPointer<QWidget> w = abrirla();
        QVERIFY2(w, "la ventana no se abre");
        QStringList sinGesto;
        gestos::Pasadas pasadas;
        pruebas::VigiaModal vigia(500);
        gestos::Recorrido paso(gestos::deLaVentana(w, sinGesto, pasadas), w, abrirla);
        while (paso.quedan()) {
            s.orden(paso.proximo());
            c.reiniciar();
            paso.siguiente();
            if (!paso.ventana() || mdi()->area()->subWindowList().size() > 1) paso.reabrir();
        }
        vigia.detener();
        s.orden("al cerrar");
        cerrarVentanas(c);
        juzgar(ventana, paso.hechos(), s);
    }

    // The main window's own commands, as it declares them (its menus and toolbar: the tools, the
    // query windows, the prints of lists, the session's commands), each made once, and every
    // gesture of a window one of them opens that is not one of the registered windows walked above.
    void ninguna_sentencia_compara_nombres_a_mano_en_la_ventana_principal() {
        // The windows the rows above walk; then the database tools, as the program's start
        // registers them (with the windows of their own they open).
        QSet<QString> registradas;
        for (const QString& n : shell::MDI::ventanasRegistradas()) registradas.insert(n.toLower());
        programa::registrarComandos(mdi());
        Sentencias s;
        ContestadorSentencias c(s);
        pruebas::VigiaModal vigia(500);
        int ordenes = 0, gestosHechos = 0;
        QStringList recorridas;
        const QStringList comandos = mdi()->comandos();
        QVERIFY(!comandos.isEmpty());
        for (const QString& orden : comandos) {
            if (orden == "fin" || orden == "Toolbar1:End") continue;  // the program's end (menu entry, toolbar key)
            const auto hacer = [&]() -> QWidget* {
                cerrarVentanas(c);
                s.orden(orden);
                mdi()->ejecutarComando(orden);
                QCoreApplication::processEvents();
                QMdiSubWindow* sub = mdi() ? mdi()->area()->activeSubWindow() : nullptr;
                return pruebas::cargarYa(sub ? sub->widget() : nullptr);
            };
            QPointer<QWidget> w = hacer();
            ++ordenes;
            QVERIFY2(mdi(), qPrintable(orden + ": la ventana principal se ha cerrado"));
            if (!w || registradas.contains(w->objectName().toLower()) || recorridas.contains(w->objectName())) continue;
            recorridas << w->objectName();
            QStringList sinGesto;
            gestos::Pasadas pasadas;
            gestos::Recorrido paso(gestos::deLaVentana(w, sinGesto, pasadas), w, hacer);
            while (paso.quedan()) {
                s.orden(orden + " › " + paso.proximo());
                c.reiniciar();
                paso.siguiente();
                if (!paso.ventana() || mdi()->area()->subWindowList().size() > 1) paso.reabrir();
            }
            gestosHechos += paso.hechos();
        }
        vigia.detener();
        s.orden("al cerrar");
        cerrarVentanas(c);
        qInfo("ventanas abiertas por las órdenes y recorridas: %s (%d gestos)",
              qPrintable(recorridas.isEmpty() ? QString("ninguna") : recorridas.join(", ")), gestosHechos);
        juzgar("ventana principal", ordenes, s);
    }

private:
    static shell::MDI* mdi() { return shell::MDI::existente(); }

    // Every statement told: none compares names by hand.
    static void juzgar(const QString& ventana, int ordenes, const Sentencias& s) {
        const QSet<QString> columnas = robustez::columnasDeNombre();
        const QHash<QString, QString> vistas = s.vistas();
        QStringList mal;
        for (auto it = vistas.cbegin(); it != vistas.cend(); ++it) {
            const QStringList usos = robustez::usosFueraDeLaRegla(it.key(), columnas);
            if (!usos.isEmpty())
                mal << QString("%1 [%2]: %3").arg(usos.join(", "), it.value(), it.key().simplified());
        }
        mal.sort();
        qInfo("%s: %d órdenes, %d sentencias distintas", qPrintable(ventana), ordenes, int(vistas.size()));
        QVERIFY2(mal.isEmpty(), qPrintable(QString::number(mal.size()) + " sentencias comparan nombres a mano:\n" +
                                           mal.join("\n")));
    }
};

PRUEBA_MAIN(PruebaSentenciasNombres)
#include "prueba_sentencias_nombres.moc"
