// Every pick list of records that a command of a record window asks (found by the command walk),
// with more records in its table than any cap: each record of every table that the program's rows
// name copied by another program until the table holds at least 30 and every record has more
// twins than the dialog library's list of items keeps. Each list offers every record it lists
// with all its twins, and the last entry picked is the record the window shows or the file
// stores. And every keyed list of every record window drops down as wide as its widest entry
// needs, within the screen.
#include "copias_registros.h"
#include "recorrido_ordenes.h"
#include "prueba_main.h"
#include "dialogs/formulario_pregunta.h"
#include "platform/bd.h"
#include "platform/busqueda_lista.h"
#include "queries/condiciones.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "shell/mdi.h"
#include "vigia_modal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

using copias::kClaveEnNombre;
using copias::kDesfase;

// Twins of each record: one more than the dialog library's list of items keeps (21), so that a
// list cut there always leaves out part of a record's twins.
constexpr int kCopias = 22;
// Records of each table, at least.
constexpr int kMinimo = 30;
// The name the walk answers the column pickers with (recorrido::Contestador), and the first key
// of a wine of that name in as many vintages as kMinimo.
const QString kNombreElegido = "A";
constexpr qint64 kVinoAnadas = 900000;
// What makes a name long: two such names read alike only at their ends.
const QString kNombreLargo = "Y VIÑEDOS DE LA RIBERA DEL DUERO HERMANOS FERNÁNDEZ-VILLAVERDE DE ARRIBA";

// The record a twin copies (its key without the copy's number).
qint64 original(qint64 clave) { return clave % kDesfase; }

// The entries a list of the dialog library shows for a request, as the library fills it: a list
// of records every entry, in the order given, after the empty item it asks for; a list of items
// the first ones it keeps (Formulario_pregunta::kMaxItems), in its order of texts.
QStringList mostradas(const Peticion& p) {
    if (p.datos.value("Registros").toBool())
        return (p.datos.value("Vacio").toInt() == 1 && !p.lista.isEmpty() ? QStringList{QString()} : QStringList()) +
               p.lista;
    QStringList r = p.lista.mid(0, quorvel::Formulario_pregunta::kMaxItems);
    ordenarTextos(r);
    return r;
}

// Answers the pick lists of records with the last entry they show and checks that they show
// every record with all its twins; every other prompt as a user going ahead would.
class ContestadorListas : public Contestador {
public:
    explicit ContestadorListas(QString ruta) : ruta_(std::move(ruta)) {}

    QStringList fallos;
    int listas = 0;            // pick lists of records met
    int otras = 0;             // other lists (choices, values, names to search by)
    int entradas = 0;          // entries those lists offered
    qint64 elegida = 0;        // the key of the last entry picked in the command (0: none)
    int enBaseElegida = 0;     // rows of the file that named it then

    Respuesta atender(const Peticion& p) override {
        if (p.tipo != "Preguntar_ListBox") return Contestador::atender(p);
        // The array prompt keeps its first items only: it serves the short fixed lists, never
        // what a table holds.
        if (!p.datos.value("Registros").toBool() && p.lista.size() > quorvel::Formulario_pregunta::kMaxItems)
            fallos << QString("«%1»: %2 entradas dadas a la lista de elementos, que solo muestra %3")
                          .arg(p.titulo)
                          .arg(p.lista.size())
                          .arg(quorvel::Formulario_pregunta::kMaxItems);
        // The twins each record offered: by the record it copies.
        QHash<qint64, QSet<qint64>> porOriginal;
        QString ultima;
        const QStringList lista = mostradas(p);
        for (const QString& i : lista) {
            const QRegularExpressionMatch m = kClaveEnNombre.match(i);
            if (!m.hasMatch()) continue;
            const qint64 k = m.captured(1).toLongLong();
            porOriginal[original(k)].insert(k);
            ultima = i;
        }
        if (porOriginal.isEmpty()) {
            ++otras;
            return Contestador::atender(p);
        }
        ++listas;
        entradas += int(lista.size());
        for (auto it = porOriginal.cbegin(); it != porOriginal.cend(); ++it)
            if (it.value().size() < kCopias + 1)
                fallos << QString("«%1»: ofrece %2 de los registros iguales al nº %3 (al menos %4), %5 entradas en total")
                              .arg(p.titulo)
                              .arg(it.value().size())
                              .arg(it.key())
                              .arg(kCopias + 1)
                              .arg(lista.size());
        // The last entry of the list: the one a cut list would have lost.
        if (lista.last() != ultima)
            fallos << QString("«%1»: la última entrada «%2» no dice su registro").arg(p.titulo, lista.last());
        elegida = kClaveEnNombre.match(ultima).captured(1).toLongLong();
        try {
            enBaseElegida = copias::vecesEnBase(ruta_, elegida);
        } catch (const ErrorBD&) {
        }
        pedidas << p;
        Respuesta r = Respuesta::texto_(ultima);
        r.valor = QVariantList{ultima};
        return r;
    }

private:
    QString ruta_;
};

// The condition wizard of a query window: its first step answered with the field `campo`, its
// second with the first comparison; the pick lists of records as ContestadorListas answers them.
class ContestadorCondicion : public ContestadorListas {
public:
    ContestadorCondicion(QString ruta, QString campo) : ContestadorListas(std::move(ruta)), campo_(std::move(campo)) {}
    Respuesta atender(const Peticion& p) override {
        // A field compared only by equality goes from its first step to its value.
        if (p.tipo == "Preguntar_ListBox" && paso_ == 1 && !p.lista.filter(kClaveEnNombre).isEmpty()) paso_ = 2;
        if (p.tipo == "Preguntar_ListBox" && paso_ < 2) {
            pedidas << p;
            if (paso_++ == 0) return Respuesta::texto_(campo_);
            for (const QString& c : p.lista)
                if (!c.isEmpty()) return Respuesta::texto_(c);
        }
        const Respuesta r = ContestadorListas::atender(p);
        // The product's family, checked, is answered with its empty item (every family), so that
        // the product list that follows offers every product.
        if (p.titulo.contains(kPasoFamilia) && elegida != 0) {
            elegida = 0;
            return Respuesta::texto_(QString());
        }
        return r;
    }
    static constexpr const char* kPasoFamilia = "Paso 3/3 a";

private:
    QString campo_;
    int paso_ = 0;
};

}  // namespace

class PruebaListasEnteras : public PruebaOrdenes {
    Q_OBJECT

private slots:
    // Every command of the window, with every record table holding more records than any cap:
    // every pick list of records it asks offers each of them, and the last entry picked is the
    // record the window shows or the file stores afterwards, never another of its name.
    void lista_con_todos_los_registros_data() { filasVentanas(); }
    void lista_con_todos_los_registros() {
        const Ventana& v = ventanaDeLaFila();
        const copias::Copias copiadas = copias::escribirCopias(bd_, kCopias, kMinimo);
        QVERIFY2(copiadas.tablas > 0, qPrintable(copiadas.sinCopias.join(", ")));
        for (auto it = copiadas.registros.cbegin(); it != copiadas.registros.cend(); ++it)
            QVERIFY2(it.value() == 0 || it.value() >= kMinimo, qPrintable(it.key()));
        // Values of one record read from a table are as many: a wine of more vintages than any
        // cap, under the name the walk answers the column pickers with.
        {
            QStringList vinos;
            for (int a = 0; a < kMinimo; ++a)
                vinos << QString("(%1, '%2', %3, '0,75 l', 0)").arg(kVinoAnadas + a).arg(kNombreElegido).arg(1981 + a);
            EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Vinos (Idvino, nombre, \"añada\", volbotellas, corcho) VALUES " +
                                                vinos.join(", ") + ";");
        }
        ContestadorListas c(bd_);
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        QStringList ordenes = ordenesConSolapas(w);
        pruebas::VigiaModal vigia(500);
        QStringList fallos;
        int comprobadas = 0, sinComparar = 0;
        bool reabrir = false;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            QVERIFY(reabrirSiHaceFalta(w, v.nombre, c, reabrir));
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            c.elegida = 0;
            const QStringList antes = foto(w);
            const bool hecha = hacerOrden(w, ordenes, id, orden);
            if (!hecha) continue;
            const QStringList despues = w ? foto(w) : QStringList();
            if (c.elegida != 0) {
                // The record picked, or another of its name: which one the window or the file took.
                const qint64 k = c.elegida;
                if (copias::vecesEnVentana(despues, k) > copias::vecesEnVentana(antes, k) ||
                    copias::vecesEnBase(bd_, k) > c.enBaseElegida) {
                    ++comprobadas;
                } else {
                    qint64 otra = 0;
                    for (qint64 j = 0; j <= kCopias + kMinimo && otra == 0; ++j) {
                        const qint64 o = original(k) + j * kDesfase;
                        if (o != k && copias::vecesEnVentana(despues, o) > copias::vecesEnVentana(antes, o)) otra = o;
                    }
                    if (otra != 0) fallos << QString("%1: se eligió el registro nº %2 y se tomó el nº %3").arg(id).arg(k).arg(otra);
                    else ++sinComparar;  // a print or a search: nothing shown or stored names a record
                }
            }
            if (!w || despues != antes || shell::MDI::existente()->area()->subWindowList().size() > 1) reabrir = true;
        }
        vigia.detener();
        cerrarVentanas(c);
        fallos << c.fallos;
        fallos.removeDuplicates();
        qInfo("%s: %d órdenes; %d listas de registros con %d entradas, %d listas de otras cosas; última entrada "
              "elegida: %d comprobadas, %d sin nada que comparar (impresión, búsqueda); tablas sin copias: %s",
              qPrintable(v.nombre), int(ordenes.size()), c.listas, c.entradas, c.otras, comprobadas, sinComparar,
              qPrintable(copiadas.sinCopias.isEmpty() ? QString("ninguna") : copiadas.sinCopias.join(", ")));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos:\n" + fallos.join("\n")));
    }

    // The condition wizard of the query windows, for every field: the pick lists of records it
    // asks (a classification, a family, a product) offer every record, and the last one picked
    // is the record the condition compares with.
    void lista_con_todos_los_registros_en_condiciones() {
        copias::escribirCopias(bd_, kCopias, kMinimo);
        QStringList fallos;
        int campos = 0, listas = 0, comprobadas = 0;
        for (const consultas::VarianteCondiciones* v : {&consultas::varianteFichas(), &consultas::varianteRecetas()}) {
            for (const consultas::CampoCondicion& campo : v->campos) {
                ++campos;
                ContestadorCondicion c(bd_, campo.caption);
                const std::optional<consultas::Condicion> condicion = consultas::asistenteCondicion(*v, nullptr, bd_);
                fallos << c.fallos;
                listas += c.listas;
                if (c.elegida == 0) continue;
                if (!condicion || condicion->dato.toLongLong() != c.elegida)
                    fallos << QString("%1: se eligió el registro nº %2 y la condición compara con %3")
                                  .arg(campo.caption)
                                  .arg(c.elegida)
                                  .arg(condicion ? condicion->dato.toString() : QString("nada"));
                else
                    ++comprobadas;
            }
        }
        qInfo("%d campos de condición; %d listas de registros; última entrada elegida comprobada en %d", campos,
              listas, comprobadas);
        QVERIFY(listas > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos:\n" + fallos.join("\n")));
    }

    // Every keyed list of the window, its widest entry a long name: dropped down, the list is as
    // wide as that entry needs (the entry, the margins its view leaves, the scroll bar), or as
    // wide as the screen.
    void lista_desplegada_tan_ancha_como_su_entrada_data() { filasVentanas(); }
    void lista_desplegada_tan_ancha_como_su_entrada() {
        const Ventana& v = ventanaDeLaFila();
        copias::escribirCopias(bd_);
        // A twin of each record a keyed list offers takes a long name.
        for (const registro::Enlace& e : registro::punteros()) {
            if (e.nombreRegistro.isEmpty()) continue;
            EntornoPrueba::ejecutarSql(
                bd_, QString("UPDATE %1 SET %2 = %2 || ' %5' WHERE %3 = (SELECT min(%3) FROM %1 WHERE %3 >= %4)")
                         .arg(nombreSql(e.tablaRegistro), nombreSql(e.nombreRegistro), nombreSql(e.claveRegistro))
                         .arg(kDesfase)
                         .arg(kNombreLargo));
        }
        Contestador c;
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        w->show();
        QCoreApplication::processEvents();
        QStringList fallos;
        int listas = 0;
        for (QComboBox* lista : registro::listasConFuente(w)) {
            if (!lista->isVisibleTo(w) || lista->count() < 2) continue;
            ++listas;
            const QFontMetrics fm(lista->view()->font());
            int mas = 0;
            QString larga;
            for (int i = 0; i < lista->count(); ++i)
                if (const int a = fm.horizontalAdvance(lista->itemText(i)); a > mas) {
                    mas = a;
                    larga = lista->itemText(i);
                }
            lista->showPopup();
            QCoreApplication::processEvents();
            QWidget* desplegada = lista->view()->window();
            const int pantalla = lista->screen()->availableGeometry().width();
            const int margen = 2 * (lista->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista->view()) + 1);
            const int visible = lista->view()->viewport()->width();
            if (visible < mas + margen && desplegada->width() < pantalla)
                fallos << QString("«%1»: desplegada mide %2 px de ancho útil; «%3» necesita %4")
                              .arg(lista->objectName())
                              .arg(visible)
                              .arg(larga)
                              .arg(mas + margen);
            if (desplegada->width() > pantalla)
                fallos << QString("«%1»: desplegada mide %2 px, más que la pantalla (%3)")
                              .arg(lista->objectName())
                              .arg(desplegada->width())
                              .arg(pantalla);
            // With RESTAURANTE_CAPTURAS naming a folder, a picture of the window with its list dropped.
            if (const QString carpeta = qEnvironmentVariable("RESTAURANTE_CAPTURAS"); !carpeta.isEmpty()) {
                const QString base = carpeta + "/" + v.nombre + "_" + lista->objectName();
                w->window()->grab().save(base + ".png");
                desplegada->grab().save(base + "_desplegada.png");
            }
            lista->hidePopup();
        }
        cerrarVentanas(c);
        qInfo("%s: %d listas por clave desplegadas", qPrintable(v.nombre), listas);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join("\n")));
    }
};

PRUEBA_MAIN(PruebaListasEnteras)
#include "prueba_listas_enteras.moc"
