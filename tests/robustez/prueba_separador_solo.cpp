// An amount answered as one separator alone ("," or "."), in every amount prompt that a command
// of a record window raises: the prompts whose windows count it as 0 answer it as they answer 0,
// through the library's real window and through a scripted answer alike; every other amount
// prompt says that it is no number and asks again.
#include "../dialogs/conductor.h"
#include "guion.h"
#include "platform/ajustes_usuario.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "recorrido_ordenes.h"
#include "registro/formulario_registro.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

// The amount prompts whose windows count an answer made of one separator alone (the decimal or
// the group separator) as 0: the window that raises it (its name in the main window's registry)
// and the prompt's title.
struct ConCero {
    QString ventana;
    QString titulo;
};
const QList<ConCero> kConCero{
    // A product's supplier prices.
    {"Productos", "Paso 2/2 - Añadir proveedor a la ficha del Producto"},
    {"Productos", "Modificar Precio de venta del Producto"},
    // The supplier's product and wine lists.
    {"Proveedores", "Paso 2/2 - Añadir Producto a la ficha del Proveedor"},
    {"Proveedores", "Paso 3/3 - Añadir Vino a la ficha del Proveedor"},
    {"Proveedores", "Modificar Precio de venta del Producto"},
    {"Proveedores", "Modificar Precio de venta del Vino"},
    // A wine's stock movements, grape varieties and distributors.
    {"vinos", "Paso 2/4 - Añadir movimiento al Almacén"},
    {"vinos", "Paso 4/4 - Añadir movimiento al Almacén"},
    {"vinos", "Paso 2/4 - Modificar movimiento del Almacén"},
    {"vinos", "Paso 4/4 - Modificar movimiento del Almacén"},
    {"vinos", "Varieda de uva"},
    {"vinos", "Paso 2/2 - Añadir distribuidor del Vino"},
    {"vinos", "Modificar Precio de venta del Vino"},
    // The yield test's waste and applications.
    {"Test_rendimiento", "Paso 1/2 - Modificar mermas del Producto"},
    {"Test_rendimiento", "Paso 2/2 - Modificar mermas del Producto"},
    {"Test_rendimiento", "Paso 2/5 - Añadir nueva aplicación"},
    {"Test_rendimiento", "Paso 3/5 - Añadir nueva aplicación"},
    {"Test_rendimiento", "Paso 4/5 - Añadir nueva aplicación"},
    {"Test_rendimiento", "Paso 5/5 - Añadir nueva aplicación"},
    {"Test_rendimiento", "Paso 2/5 - Modificar aplicación"},
    {"Test_rendimiento", "Paso 3/5 - Modificar aplicación"},
    {"Test_rendimiento", "Paso 4/5 - Modificar aplicación"},
    {"Test_rendimiento", "Paso 5/5 - Modificar aplicación"},
    // The portions served, cell by cell and in the quick fill.
    {"Control_raciones", "Control de raciones de la Carta - Nº raciones"},
};

bool conCero(const QString& ventana, const QString& titulo) {
    return std::any_of(kConCero.cbegin(), kConCero.cend(),
                       [&](const ConCero& c) { return c.ventana == ventana && c.titulo == titulo; });
}

// The test data within the walk's reach of every such prompt, for the windows that need it: SQL
// run before the window opens, and the answer to its lists of the database (else the walk's).
struct Preparacion {
    QString ventana;
    QString sql;
    QString eleccion;
};
const QList<Preparacion> kPreparaciones{
    // Every supplier sells wines as well as products, so that the wine list of the one shown is
    // on screen with a row; the wine chosen to add is one none of them sells.
    {"Proveedores",
     "UPDATE PROVEEDORES SET TIPODEPRODUCTO = 'VINOS Y LICORES';"
     "INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) SELECT IDPROVEEDOR, 2, 22.5 FROM PROVEEDORES "
     "WHERE IDPROVEEDOR NOT IN (SELECT IDPROVEEDOR FROM PROVVINO);",
     "MARTÍN CÓDAX"},
    // The wine shown first has a distributor.
    {"vinos", "INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES (4, 3, 9.0);", {}},
};

// The walk's answers: an amount prompt is given what it offers (or 1), so that a wizard goes on
// to its next step; the rest as the command walk answers.
class ContestadorImportes : public Contestador {
public:
    Respuesta atender(const Peticion& p) override {
        if (p.tipo != "Preguntar_Importe") return Contestador::atender(p);
        pedidas << p;
        if (pedidas.size() > 40) return Respuesta::cancelar();
        const QString defecto = p.datos.value("Default").toString();
        return Respuesta::texto_(defecto.trimmed().isEmpty() ? QString("1") : defecto);
    }
};

// What a prompt answers to 0: the answer every prompt that counts a lone separator as 0 must give.
QString ceroDe(const Peticion& p) { return respuestaImporte("0", p.datos.value("Formato").toString()).value_or("?"); }

}  // namespace

class PruebaSeparadorSolo : public PruebaOrdenes {
    Q_OBJECT

    // Every command of record window `v`, found on the window (the rows of a grid after the
    // walk's first ones too, where a double click on that column asked an amount): the amount
    // prompts met, once per title.
    QList<Peticion> recorrer(const Ventana& v) {
        QList<Peticion> r;
        ContestadorImportes c;
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        for (const Preparacion& p : kPreparaciones) {
            if (p.ventana != v.nombre) continue;
            EntornoPrueba::ejecutarSql(bd_, p.sql);
            c.eleccion = p.eleccion;
        }
        QPointer<Formulario_registro> w = abrir(v.nombre);
        if (!w) return r;
        QStringList ordenes = ordenesConSolapas(w);
        QSet<QString> ampliadas;
        // A window of the program that a command shows modally would wait for a user.
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        vigia.start(500);
        bool reabrir = false;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            if (reabrir || !w) {
                cerrarVentanas(c);
                w = abrir(v.nombre);
                if (!w) break;
                reabrir = false;
            }
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            const QStringList antes = foto(w);
            QStringList emergentes;
            const bool hecha = ejecutar(w, orden, &emergentes);
            anadirEmergentes(ordenes, id, emergentes);
            QCoreApplication::processEvents();
            cerrarMenus();
            bool importe = false;
            for (const Peticion& p : c.pedidas) {
                if (p.tipo != "Preguntar_Importe") continue;
                importe = true;
                if (std::none_of(r.cbegin(), r.cend(), [&p](const Peticion& q) { return q.titulo == p.titulo; }))
                    r << p;
            }
            // A double click on a grid's cell that asked an amount: the same column of the rows
            // below asks too, perhaps something else (an application after the waste).
            static const QRegularExpression kDoble("^doble:(.+):2:(\\d+)$");
            const QRegularExpressionMatch m = kDoble.match(orden);
            if (importe && m.hasMatch() && !ampliadas.contains(m.captured(1))) {
                ampliadas.insert(m.captured(1));
                const QString solapa = id.startsWith("en:") ? id.left(id.indexOf('|') + 1) : QString();
                for (int f = 3; f < 16; ++f)
                    ordenes << solapa + QString("doble:%1:%2:%3").arg(m.captured(1)).arg(f).arg(m.captured(2));
            }
            if (!hecha) continue;
            if (!w || foto(w) != antes || shell::MDI::existente()->area()->subWindowList().size() > 1) reabrir = true;
        }
        vigia.stop();
        cerrarVentanas(c);
        return r;
    }

    // `p` answered `respuesta` through the seam by a script: what the program is given, and the
    // messages the seam raised (the prompt then asked again, and was cancelled).
    static Respuesta porGuion(const Peticion& p, const QString& respuesta, QStringList* avisos) {
        Guion g;
        g.responderTexto("Preguntar_Importe", respuesta);
        g.responderCon("mensaje", [](const Peticion&) { return Respuesta::boton_(Boton::Aceptar); });
        g.cancelar("Preguntar_Importe");
        const Respuesta r = preguntar(p);
        for (const Peticion& m : g.mensajes()) *avisos << m.titulo + ": " + m.texto;
        return r;
    }
    // `p` through the program's own handler to the library's window, `teclas` typed into its
    // amount box over what it offers, then Aceptar (and Cancelar when the window stays open after
    // its message): what the program is given, and the messages the window showed.
    // RESTAURANTE_CAPTURAS=<folder> saves a picture of the window with the keys typed.
    static Respuesta porVentana(const Peticion& p, const QString& teclas, QStringList* avisos, bool* fallo) {
        Conductor c;
        c.luego([&teclas, &p](QWidget* w) {
             auto* caja = hijo<QLineEdit>(w, "Caja_de_texto_importe");
             caja->selectAll();
             teclear(caja, teclas);
             if (const QString capturas = qEnvironmentVariable("RESTAURANTE_CAPTURAS"); !capturas.isEmpty()) {
                 QDir().mkpath(capturas);
                 QString nombre = p.titulo + " " + (teclas == "," ? "coma" : "punto");
                 nombre.replace(QRegularExpression("[^\\w -]", QRegularExpression::UseUnicodePropertiesOption), "_");
                 w->grab().save(QDir(capturas).filePath(nombre + ".png"));
             }
             pulsar(w, "Btn_Aceptar");
             if (w->isVisible()) pulsar(w, "Btn_Cancelar");
         }).aceptarMensaje();
        const Respuesta r = interlocutorReal()->atender(p);
        for (const MensajeVisto& m : c.mensajes()) *avisos << m.titulo + ": " + m.texto;
        *fallo = c.fallo();
        return r;
    }

private slots:
    // Every amount prompt the window's commands raise: answered "," and ".", typed into the
    // library's real window and given as a scripted answer. Where the prompt's window counts one
    // separator alone as 0 (the table above), each answer is what 0 gives ("0,00" for a price,
    // "0,000" for a weight) and nothing is said; anywhere else the window says it is no number,
    // and stays open. A prompt of the table that no command of its window raises fails too.
    void separador_solo_es_cero_data() { filasVentanas(); }
    void separador_solo_es_cero() {
        QFETCH(int, fila);
        const Ventana& v = ventanas()[fila];
        QVERIFY2(bibliotecaQuorvel().load(), qPrintable(bibliotecaQuorvel().errorString()));
        shell::instalarDialogos();
        const QList<Peticion> encontradas = recorrer(v);
        // The library's window is the one the program registered: the library loaded here, whose
        // windows the conductor drives.
        GuardarAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesRuta,
                      QFileInfo(RUTA_QUORVEL).absoluteFilePath());
        shell::Dialogos.reiniciar();
        QStringList mal, vistas;
        for (const Peticion& p : encontradas) {
            const bool cero = conCero(v.nombre, p.titulo);
            vistas << QString("%1 (%2)%3").arg(p.titulo, p.datos.value("Tipo").toString(), cero ? ": 0" : "");
            for (const QString& separador : {QString(","), QString(".")}) {
                QStringList avisos;
                bool fallo = false;
                const Respuesta guion = porGuion(p, separador, &avisos);
                const Respuesta ventana = porVentana(p, separador, &avisos, &fallo);
                if (fallo) mal << p.titulo + ": la ventana de la biblioteca no se comporta como se esperaba";
                if (cero && (guion.cancelada || guion.texto != ceroDe(p) || ventana.cancelada ||
                             ventana.texto != ceroDe(p) || !avisos.isEmpty()))
                    mal << QString("%1: '%2' da '%3' por guion y '%4' en la ventana (0 da '%5') %6")
                               .arg(p.titulo, separador, guion.texto, ventana.texto, ceroDe(p), avisos.join(" / "));
                if (!cero && (!guion.cancelada || !ventana.cancelada ||
                              avisos.filter(" no es un número válido.").size() != 2))
                    mal << QString("%1: '%2' no se rechaza: '%3' por guion y '%4' en la ventana %5")
                               .arg(p.titulo, separador, guion.texto, ventana.texto, avisos.join(" / "));
            }
        }
        for (const ConCero& c : kConCero)
            if (c.ventana == v.nombre &&
                std::none_of(encontradas.cbegin(), encontradas.cend(), [&c](const Peticion& p) { return p.titulo == c.titulo; }))
                mal << "ninguna orden pregunta '" + c.titulo + "'";
        qInfo().noquote() << v.nombre + ", preguntas de importe:" + (vistas.isEmpty() ? " ninguna" : "\n  " + vistas.join("\n  "));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // Every window of the table is one the walk goes through.
    void ventanas_de_la_tabla_recorridas() {
        for (const ConCero& c : kConCero)
            QVERIFY2(std::any_of(ventanas().cbegin(), ventanas().cend(), [&c](const Ventana& v) { return v.nombre == c.ventana; }),
                     qPrintable(c.ventana));
    }
};

PRUEBA_MAIN(PruebaSeparadorSolo)
#include "prueba_separador_solo.moc"
