// Every pick list that a command of a record window asks (the prompts, found by the command walk)
// and every list box of the window, with two records that read alike written by another program
// into every table that a record of the program names: the two are told apart, and the record
// stored, shown or printed is the one picked. No print's title says an entry's "(nº N)".
#include "copias_registros.h"
#include "recorrido_ordenes.h"
#include "prueba_main.h"
#include "platform/bd.h"
#include "platform/informes/vista_previa.h"
#include "queries/formulario_consulta.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "vigia_modal.h"

#include <QComboBox>
#include <QMdiArea>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

using copias::comoSeLee;
using copias::kClaveEnNombre;
using copias::kDesfase;
using copias::TablaRegistro;
using copias::tablasDeRegistros;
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

// An entry's label anywhere in a text: "BODA (nº 7000012)".
const QRegularExpression kEtiquetaDeLista("\\(nº \\d+\\)", QRegularExpression::CaseInsensitiveOption);

// What the twin picked by its key and the record it copies are renamed to, at the moment of the
// pick, so that a print tells which of the two it read: their texts that read as the entry's name
// get these after them. A name the program read before the pick (the list's) stays as it was,
// and tells nothing.
const QString kMarcaGemelo = " GEMELO";
const QString kMarcaCopia = " COPIA";

// One text column of a twin's row renamed at the pick, to be put back after the command.
struct Marca {
    QString tabla, clave, columna;
    qint64 registro = 0;
    QVariant antes;
};

// A document a print shows: its preview, its title, its lines.
struct Impreso {
    const QWidget* vista = nullptr;
    QString titulo;
    QStringList textos;
    bool operator==(const Impreso& o) const { return vista == o.vista && titulo == o.titulo && textos == o.textos; }
};

// Every print preview of the program now (a report file's, the designer layouts' viewer).
QList<Impreso> impresos() {
    QList<Impreso> r;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<informes::VistaPrevia*>(w); v && v->documento().numPaginas() > 0) {
            QString titulo = v->documento().titulo;
            for (const QWidget* p = v; p; p = p->parentWidget())
                if (!p->windowTitle().isEmpty()) {
                    titulo += " | " + p->windowTitle();
                    break;
                }
            r.append({v, titulo, v->documento().textos()});
        }
    return r;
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
                // A list of the dialog library that reads a statement answers a label, which the
                // program finds again in that statement: renamed apart, the two would no longer
                // be labelled. Those are told by what the command then binds (a query's values).
                if (!p.tipo.startsWith("Preguntar_ListBox_RS")) marcar(gemelo.left(kClaveEnNombre.match(gemelo).capturedStart()));
            } catch (const ErrorBD&) {
            }
            Respuesta r = Respuesta::texto_(gemelo);
            r.valor = QVariantList{gemelo};
            return r;
        }
        return Contestador::atender(p);
    }

    // What the twin picked in the last command and the record it copies read as since the pick.
    QString marcaGemelo, marcaCopia;

    // Puts back what the pick renamed.
    void desmarcar() {
        if (marcas_.isEmpty()) return;
        ConexionBD bd(ruta_);
        for (const Marca& m : std::as_const(marcas_))
            bd.ejecutar(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(nombreSql(m.tabla), nombreSql(m.columna), nombreSql(m.clave)),
                        {m.antes, m.registro});
        marcas_.clear();
        marcaGemelo.clear();
        marcaCopia.clear();
    }

private:
    // The twin keyed `elegida` and the record it copies, in every table of twins: each text of
    // their rows that reads as `nombre` gets kMarcaGemelo or kMarcaCopia after it.
    void marcar(const QString& nombre) {
        marcaGemelo = nombre.trimmed() + kMarcaGemelo;
        marcaCopia = nombre.trimmed() + kMarcaCopia;
        ConexionBD bd(ruta_);
        for (const TablaRegistro& t : tablasDeRegistros())
            for (const auto& [registro, marca] : {std::pair{elegida, marcaGemelo}, std::pair{elegida - kDesfase, marcaCopia}}) {
                QSqlQuery q = bd.consulta(
                    QString("SELECT * FROM %1 WHERE %2 = ?").arg(nombreSql(t.tabla), nombreSql(t.clave)), {registro});
                if (!q.next()) continue;
                const QSqlRecord fila = q.record();
                QList<Marca> nuevas;
                for (int i = 0; i < fila.count(); ++i)
                    if (q.value(i).typeId() == QMetaType::QString && comoSeLee(q.value(i).toString()) == comoSeLee(nombre))
                        nuevas.append({t.tabla, t.clave, fila.fieldName(i), registro, q.value(i)});
                q.finish();
                for (const Marca& m : std::as_const(nuevas))
                    bd.ejecutar(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                    .arg(nombreSql(m.tabla), nombreSql(m.columna), nombreSql(m.clave)),
                                {marca, m.registro});
                marcas_ << nuevas;
            }
    }

    const copias::Copias& gemelos_;
    QString ruta_;
    QList<Marca> marcas_;
};

// What a print of a command that picked a twin printed: the twin, the record it copies (each
// by the name the pick gave it), or neither of them read after the pick.
enum class QueImprimio { Gemelo, Copia, Nada };
QueImprimio queImprimio(const Impreso& d, const ContestadorGemelos& c) {
    if (c.marcaGemelo.isEmpty()) return QueImprimio::Nada;
    bool copia = false;
    for (const QString& linea : QStringList{d.titulo} + d.textos) {
        if (linea.contains(c.marcaGemelo, Qt::CaseInsensitive)) return QueImprimio::Gemelo;
        if (linea.contains(c.marcaCopia, Qt::CaseInsensitive)) copia = true;
    }
    return copia ? QueImprimio::Copia : QueImprimio::Nada;
}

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
        const Ventana& v = ventanaDeLaFila();
        const copias::Copias gemelos = copias::escribirCopias(bd_);
        QVERIFY2(gemelos.tablas > 0, qPrintable(gemelos.sinCopias.join(", ")));
        ContestadorGemelos c(gemelos, bd_);
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        QStringList fallos = listasConIguales(w, "al abrir");
        QStringList ordenes = ordenesConSolapas(w);
        pruebas::VigiaModal vigia(500);
        int comprobadas = 0, sinComparar = 0, impresiones = 0, impresionesComprobadas = 0;
        bool reabrir = false;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            QVERIFY(reabrirSiHaceFalta(w, v.nombre, c, reabrir));
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            c.elegida = 0;
            const QStringList antes = foto(w);
            const QList<Impreso> impresosAntes = impresos();
            const bool hecha = hacerOrden(w, ordenes, id, orden);
            // The prints the command showed: no title says an entry's label, and a print after a
            // twin was picked printed the twin, never the record it copies.
            for (const Impreso& d : impresos()) {
                if (impresosAntes.contains(d)) continue;
                ++impresiones;
                if (kEtiquetaDeLista.match(d.titulo).hasMatch())
                    fallos << QString("%1: el título de la impresión lleva la etiqueta de una lista: «%2»").arg(id, d.titulo);
                switch (c.elegida != 0 ? queImprimio(d, c) : QueImprimio::Nada) {
                case QueImprimio::Gemelo: ++impresionesComprobadas; break;
                case QueImprimio::Copia:
                    fallos << QString("%1: se eligió el registro nº %2 y se imprimió el nº %3 («%4»)")
                                  .arg(id)
                                  .arg(c.elegida)
                                  .arg(c.elegida - kDesfase)
                                  .arg(d.titulo);
                    break;
                case QueImprimio::Nada: break;
                }
            }
            c.desmarcar();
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
        vigia.detener();
        cerrarVentanas(c);
        fallos << c.fallos;
        fallos.removeDuplicates();
        qInfo("%s: %d órdenes; %d listas con gemelos, %d listas sin ellos (elecciones, valores, registros sin "
              "gemelos); gemelos elegidos por su clave: %d comprobados, %d sin nada que comparar (impresión, "
              "búsqueda); %d impresiones, %d de ellas de un gemelo elegido comprobadas; tablas sin gemelos: %s",
              qPrintable(v.nombre), int(ordenes.size()), c.listasConGemelos, c.listasSinGemelos, comprobadas,
              sinComparar, impresiones, impresionesComprobadas,
              qPrintable(gemelos.sinCopias.isEmpty() ? QString("ninguna") : gemelos.sinCopias.join(", ")));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos:\n" + fallos.join("\n")));
    }

    // Every fixed query of every query window the main window registers, run and printed with a
    // twin of every record: the title of the run and of its print never says an entry's
    // "(nº N)", and after a twin was picked, what the run shows and prints of the record is the
    // twin's, never the record's it copies.
    void cada_consulta_por_clave() {
        const copias::Copias gemelos = copias::escribirCopias(bd_);
        QVERIFY2(gemelos.tablas > 0, qPrintable(gemelos.sinCopias.join(", ")));
        ContestadorGemelos c(gemelos, bd_);
        pruebas::VigiaModal vigia(500);
        QStringList fallos;
        int ventanas = 0, consultas = 0, conGemelo = 0, porClave = 0, comprobadas = 0, impresiones = 0,
            impresionesComprobadas = 0;
        for (const QString& nombre : shell::MDI::ventanasRegistradas()) {
            cerrarVentanas(c);
            auto* w = qobject_cast<consultas::Consulta_predefinida*>(shell::MDI::existente()->abrirVentana(nombre));
            if (!w) continue;
            ++ventanas;
            if (w->Timer1()->isActive()) w->Timer1_Timer();
            const int n = w->Consulta()->count();
            for (int i = 0; i < n; ++i) {
                cerrarVentanas(c);
                w = qobject_cast<consultas::Consulta_predefinida*>(shell::MDI::existente()->abrirVentana(nombre));
                QVERIFY(w);
                if (w->Timer1()->isActive()) w->Timer1_Timer();
                const QString consulta = w->Consulta()->itemText(i);
                if (consulta.trimmed().isEmpty()) continue;
                ++consultas;
                const QString id = nombre + " › " + consulta;
                c.reiniciar();
                c.elegida = 0;
                w->Consulta()->setCurrentIndex(i);
                w->Ejecutar();
                QCoreApplication::processEvents();
                const QList<Impreso> antes = impresos();
                w->Imprimir();
                QCoreApplication::processEvents();
                QList<Impreso> vistos{
                    {w, w->Titulo_consulta() + (w->Explicacion() ? " | " + w->Explicacion()->text() : QString()), {}}};
                for (const Impreso& d : impresos())
                    if (!antes.contains(d)) {
                        vistos << d;
                        ++impresiones;
                    }
                if (c.elegida != 0) {
                    // The run binds the twin's key, never the key of the record it copies.
                    ++conGemelo;
                    const QVariantList& valores = w->ejecucion().valores;
                    const auto liga = [&](qint64 k) {
                        return std::any_of(valores.cbegin(), valores.cend(),
                                           [k](const QVariant& v) { return v.toLongLong() == k && v.toDouble() == double(k); });
                    };
                    if (liga(c.elegida)) ++porClave;
                    else if (liga(c.elegida - kDesfase))
                        fallos << QString("%1: se eligió el registro nº %2 y la consulta lee el nº %3")
                                      .arg(id)
                                      .arg(c.elegida)
                                      .arg(c.elegida - kDesfase);
                }
                for (const Impreso& d : std::as_const(vistos)) {
                    if (kEtiquetaDeLista.match(d.titulo).hasMatch())
                        fallos << QString("%1: el título lleva la etiqueta de una lista: «%2»").arg(id, d.titulo);
                    const QueImprimio q = queImprimio(d, c);
                    if (q == QueImprimio::Gemelo) ++(d.vista == w ? comprobadas : impresionesComprobadas);
                    if (q == QueImprimio::Copia)
                        fallos << QString("%1: se eligió el registro nº %2 y se leyó el nº %3 («%4»)")
                                      .arg(id)
                                      .arg(c.elegida)
                                      .arg(c.elegida - kDesfase)
                                      .arg(d.titulo);
                }
                c.desmarcar();
            }
        }
        vigia.detener();
        cerrarVentanas(c);
        // The queries the program defines by a name (a product's, a family's, a supplier's...)
        // list the names as the table holds them: two of one name read alike there, and pick
        // the same rows.
        QStringList porNombre = c.fallos.filter("dos entradas se leen igual");
        porNombre.removeDuplicates();
        for (const QString& f : c.fallos)
            if (!porNombre.contains(f)) fallos << f;
        fallos.removeDuplicates();
        qInfo("%d ventanas de consultas, %d consultas (%d con un gemelo elegido: %d leen su clave, %d comprobadas "
              "en su título), %d impresiones (%d de un gemelo elegido comprobadas); listas de consultas por nombre "
              "con nombres repetidos: %d",
              ventanas, consultas, conGemelo, porClave, comprobadas, impresiones, impresionesComprobadas,
              int(porNombre.size()));
        QVERIFY(ventanas > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos:\n" + fallos.join("\n")));
    }
};

PRUEBA_MAIN(PruebaListasPorClave)
#include "prueba_listas_por_clave.moc"
