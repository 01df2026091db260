// Every pick list that a command of a record window asks (the prompts, found by the command walk)
// and every list box of the window, with two records that read alike written by another program
// into every table that a record of the program names: the two are told apart, and the record
// stored or shown is the one picked.
#include "copias_registros.h"
#include "recorrido_ordenes.h"
#include "prueba_main.h"
#include "platform/bd.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"

#include <QComboBox>
#include <QMdiArea>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

using copias::comoSeLee;
using copias::kClaveEnNombre;
using copias::kDesfase;
using copias::vecesEnBase;
using copias::vecesEnVentana;

// The items a pick list shows: those given, or, for a list of the dialog library, the column of
// the statement it reads (with its empty first item), as the library reads them.
QStringList itemsDe(const Peticion& p, const QString& ruta) {
    if (!p.tipo.startsWith("Preguntar_ListBox_RS")) return p.lista;
    QStringList r;
    try {
        ConexionBD bd(ruta, true);
        QSqlQuery q = bd.consulta(p.datos.value("Tabla_RS").toString());
        const QString campo = p.datos.value("Campo").toString();
        while (q.next()) r << q.value(q.record().indexOf(campo)).toString();
    } catch (const ErrorBD&) {
    }
    return r;
}

// The first two items that read alike (blanks and empty items aside); empty when none.
QString iguales(const QStringList& items) {
    QHash<QString, QString> vistos;
    for (const QString& i : items) {
        const QString k = comoSeLee(i);
        if (k.isEmpty()) continue;
        if (vistos.contains(k)) return "'" + vistos.value(k) + "' y '" + i + "'";
        vistos.insert(k, i);
    }
    return QString();
}

// Answers the pick lists as a user going ahead would, choosing a twin where the list offers
// one by its key; checks that no list shows two items that read alike.
class ContestadorGemelos : public Contestador {
public:
    ContestadorGemelos(const copias::Copias& g, QString ruta) : gemelos_(g), ruta_(std::move(ruta)) {}

    QStringList fallos;
    int listasConGemelos = 0;   // lists that offered a record with a twin
    int listasSinGemelos = 0;   // lists of other things (choices, values, records without twins)
    qint64 elegida = 0;         // the twin picked by its key in the last command (0: none)
    int enBaseGemelo = 0, enBaseCopia = 0;  // rows of the file that named it and its copy then

    Respuesta atender(const Peticion& p) override {
        const bool lista = p.tipo.startsWith("Preguntar_ListBox");
        if (!lista) return Contestador::atender(p);
        const QStringList items = itemsDe(p, ruta_);
        bool conGemelo = false;
        QString gemelo;
        for (const QString& i : items) {
            const QRegularExpressionMatch m = kClaveEnNombre.match(i);
            const QString base = m.hasMatch() ? i.left(m.capturedStart()) : i;
            if (!gemelos_.textos.contains(comoSeLee(base))) continue;
            conGemelo = true;
            if (m.hasMatch() && gemelo.isEmpty() && gemelos_.claves.contains(m.captured(1).toLongLong())) gemelo = i;
        }
        (conGemelo ? listasConGemelos : listasSinGemelos) += 1;
        if (const QString d = iguales(items); !d.isEmpty())
            fallos << QString("«%1»: dos entradas se leen igual: %2").arg(p.titulo, d);
        if (!gemelo.isEmpty()) {
            pedidas << p;
            elegida = kClaveEnNombre.match(gemelo).captured(1).toLongLong();
            try {
                enBaseGemelo = vecesEnBase(ruta_, elegida);
                enBaseCopia = vecesEnBase(ruta_, elegida - kDesfase);
            } catch (const ErrorBD&) {
            }
            Respuesta r = Respuesta::texto_(gemelo);
            r.valor = QVariantList{gemelo};
            return r;
        }
        return Contestador::atender(p);
    }

private:
    const copias::Copias& gemelos_;
    QString ruta_;
};

// The list boxes of the window whose entries read alike.
QStringList listasConIguales(QWidget* w, const QString& donde) {
    QStringList r;
    for (QComboBox* c : w->findChildren<QComboBox*>()) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        if (const QString d = iguales(items); !d.isEmpty())
            r << QString("lista «%1» (%2): dos entradas se leen igual: %3").arg(c->objectName(), donde, d);
    }
    return r;
}

}  // namespace

class PruebaListasPorClave : public PruebaOrdenes {
    Q_OBJECT

private slots:
    // Every command of the window with a twin of every record: every pick list it asks and
    // every list box of the window tells the two apart, and a twin picked by its key is the
    // record the window shows or the file stores afterwards, never the record it copies.
    void cada_lista_por_clave_data() { filasVentanas(); }
    void cada_lista_por_clave() {
        QFETCH(int, fila);
        const Ventana& v = ventanas()[fila];
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        const copias::Copias gemelos = copias::escribirCopias(bd_);
        QVERIFY2(gemelos.tablas > 0, qPrintable(gemelos.sinCopias.join(", ")));
        ContestadorGemelos c(gemelos, bd_);
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        QStringList fallos = listasConIguales(w, "al abrir");
        QStringList ordenes = ordenesConSolapas(w);
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        vigia.start(500);
        int comprobadas = 0, sinComparar = 0;
        bool reabrir = false;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            if (reabrir || !w) {
                cerrarVentanas(c);
                w = abrir(v.nombre);
                QVERIFY(w);
                reabrir = false;
            }
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            c.elegida = 0;
            const QStringList antes = foto(w);
            QStringList emergentes;
            const bool hecha = ejecutar(w, orden, &emergentes);
            anadirEmergentes(ordenes, id, emergentes);
            QCoreApplication::processEvents();
            cerrarMenus();
            if (!hecha) continue;
            const QStringList despues = w ? foto(w) : QStringList();
            if (c.elegida != 0) {
                // The twin picked, or the record it copies: which one the window or the file took.
                const qint64 copia = c.elegida - kDesfase;
                const int gemeloAntes = vecesEnVentana(antes, c.elegida), copiaAntes = vecesEnVentana(antes, copia);
                const int gemeloDespues = vecesEnVentana(despues, c.elegida), copiaDespues = vecesEnVentana(despues, copia);
                if (gemeloDespues > gemeloAntes || vecesEnBase(bd_, c.elegida) > c.enBaseGemelo) {
                    ++comprobadas;
                } else if (copiaDespues > copiaAntes || vecesEnBase(bd_, copia) > c.enBaseCopia) {
                    fallos << QString("%1: se eligió el registro nº %2 y se tomó el nº %3").arg(id).arg(c.elegida).arg(copia);
                } else {
                    ++sinComparar;  // a print or a search: nothing shown or stored names a record
                }
            }
            if (w) fallos << listasConIguales(w, id);
            if (!w || despues != antes || shell::MDI::existente()->area()->subWindowList().size() > 1) reabrir = true;
        }
        vigia.stop();
        cerrarVentanas(c);
        fallos << c.fallos;
        fallos.removeDuplicates();
        qInfo("%s: %d órdenes; %d listas con gemelos, %d listas sin ellos (elecciones, valores, registros sin "
              "gemelos); gemelos elegidos por su clave: %d comprobados, %d sin nada que comparar (impresión, "
              "búsqueda); tablas sin gemelos: %s",
              qPrintable(v.nombre), int(ordenes.size()), c.listasConGemelos, c.listasSinGemelos, comprobadas,
              sinComparar, qPrintable(gemelos.sinCopias.isEmpty() ? QString("ninguna") : gemelos.sinCopias.join(", ")));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos:\n" + fallos.join("\n")));
    }
};

PRUEBA_MAIN(PruebaListasPorClave)
#include "prueba_listas_por_clave.moc"
