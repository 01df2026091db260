/*
 * Checks the pick lists from two sides. One group of tests calls Preguntar_item or
 * Preguntar_item_check while a Guion supplies the answers, then compares the requests and notices
 * it recorded with the result globals left behind. The other group builds the dialog with
 * crearDialogoLista, acts on its widgets and reads the outcome through respuestaDialogoLista.
 * Answers have to be queued before the call or click that asks for them. The globals outlive each
 * test, so init resets the counts and the single results, but not the arrays of names.
 */
#include "guion.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/dialogos_lista.h"
#include "shell/preguntar_item.h"

#include <QComboBox>
#include <algorithm>
#include <QDialog>
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <memory>

using namespace plataforma;
using namespace shell;

namespace {

// Numbers run from 1 and are padded to three digits, so up to 999 the sorted order is also the
// numeric one. Without the zeros "Ficha 10" would sort before "Ficha 2" and the slots checked
// below would hold other names.
QStringList nombres(const QString& prefijo, int n) {
    QStringList r;
    for (int i = 1; i <= n; ++i) r << QString("%1 %2").arg(prefijo).arg(i, 3, 10, QChar('0'));
    return r;
}

// An answer that ticks the items at `indices` of the list offered.
std::function<Respuesta(const Peticion&)> marcar(QList<int> indices) {
    // Captured by copy, because the returned function runs long after `indices` has gone out of
    // scope.
    return [indices](const Peticion&) {
        Respuesta r;
        QVariantList v;
        // The answer is a list of positions, the same shape respuestaDialogoLista gives for the
        // real window.
        for (int i : indices) v << i;
        r.valor = v;
        return r;
    };
}

// Takes the length from the request when it is answered, so one function serves lists of any size.
std::function<Respuesta(const Peticion&)> marcarTodos() {
    return [](const Peticion& p) {
        Respuesta r;
        QVariantList v;
        for (int i = 0; i < p.lista.size(); ++i) v << i;
        r.valor = v;
        return r;
    };
}

}  // namespace

// The pick lists: the outcome each mode leaves in the result globals.
class PruebaListas : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The arrays of names keep what
    // the previous test stored, so a test that expects an empty slot can't take that from here.
    void init() {
        Elemento_elegido.clear();
        Explicacion_elegida.clear();
        Id_elegido = 0;
        Num_productos_etiquetas = Num_menus_elegidos = Num_fichas_elegidas = 0;
    }

    void cinco_menus_guardan_los_cuatro_primeros_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("menús") << "Paso 1/1 - Imprimir Menús de Degustación";
        QTest::newRow("banquetes") << "Paso 1/1 - Imprimir Menús de banquetes de Degustación";
    }
    void cinco_menus_guardan_los_cuatro_primeros() {
        QFETCH(QString, caption);
        Guion g;
        // The positions refer to the sorted list the request carries: 0 to 4 tick "Menú A" to
        // "Menú E", and "Menú F" stays out.
        g.responderCon("Preguntar_item_check", marcar({0, 1, 2, 3, 4}));
        g.responder("mensaje", Boton::Aceptar);
        // Given out of order: the list sorts them, and the first four in list order are kept.
        Preguntar_item_check(caption, "Seleccione los menús:",
                             {"Menú E", "Menú B", "Menú A", "Menú D", "Menú C", "Menú F"});
        QCOMPARE(g.pedidas().first().lista,
                 (QStringList{"Menú A", "Menú B", "Menú C", "Menú D", "Menú E", "Menú F"}));
        QCOMPARE(g.pedidas().first().titulo, caption);
        // The count is what was ticked, not what was kept: 5 here with only four names stored, so
        // it is no safe upper bound for indexing Menus_elegidos.
        QCOMPARE(Num_menus_elegidos, 5);
        // Names are stored from slot 1. Comparing up to end() also fixes the size of the container
        // at five slots, the unused 0 plus four names.
        QCOMPARE(QStringList(Menus_elegidos.begin() + 1, Menus_elegidos.end()),
                 (QStringList{"Menú A", "Menú B", "Menú C", "Menú D"}));
        QCOMPARE(g.mensajes().size(), 1);
        const Peticion m = g.mensajes().first();
        QCOMPARE(m.texto, QString("Únicamente se mostrarán los primeros 4 menús seleccionados"));
        // The notice has this one title in both rows, even when the list itself was opened with
        // the "banquetes" caption.
        QCOMPARE(m.titulo, QString("Paso 1/1 - Imprimir Menús de Degustación"));
        QCOMPARE(m.icono, Icono::Informacion);
        QCOMPARE(g.pendientes(), 0);
    }

    void por_encima_de_la_capacidad_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("cual");  // 0 labels, 1 sheets
        QTest::addColumn<bool>("aviso");
        // Labels past the limit are dropped without a notice, while the three sheet captions warn.
        // A notice in this row would fail the size check below.
        QTest::newRow("etiquetas") << "Paso 1/5 - Imprimir etiquetas" << 0 << false;
        QTest::newRow("fichas") << "Paso 1/3 - Imprimir varias Fichas de Producción" << 1 << true;
        QTest::newRow("exportar") << "Exportar Fichas de Producción" << 1 << true;
        QTest::newRow("recetas") << "Paso 1/3 - Imprimir varias Recetas Base" << 1 << true;
    }
    void por_encima_de_la_capacidad() {
        QFETCH(QString, caption);
        QFETCH(int, cual);
        QFETCH(bool, aviso);
        Guion g;
        g.responderCon("Preguntar_item_check", marcarTodos());
        if (aviso) g.responder("mensaje", Boton::Aceptar);
        // One more than the 300 names kept. With all ticked the count is 301, slot 300 holds
        // "Ficha 300" and "Ficha 301" is stored nowhere.
        const QStringList lista = nombres("Ficha", 301);
        Preguntar_item_check(caption, "Seleccione:", lista);
        const int cuenta = cual == 0 ? Num_productos_etiquetas : Num_fichas_elegidas;
        const auto& guardados = cual == 0 ? Productos_etiquetas : Fichas_elegidas;
        QCOMPARE(cuenta, 301);
        QCOMPARE(guardados[1], QString("Ficha 001"));
        QCOMPARE(guardados[300], QString("Ficha 300"));
        QVERIFY(guardados[0].isEmpty());
        QCOMPARE(g.mensajes().size(), aviso ? 1 : 0);
        if (aviso) {
            // The text speaks of "Fichas de Producción" in the "Recetas Base" row too; only the
            // title follows the caption.
            QCOMPARE(g.mensajes().first().texto,
                     QString("Sólo se tendrán en cuenta las primeras 300 Fichas de Producción seleccionadas."));
            QCOMPARE(g.mensajes().first().titulo, caption);
        }
    }

    void seleccion_menor_deja_vacios_los_demas_huecos() {
        Guion g;
        g.responderCon("Preguntar_item_check", marcarTodos());
        // Fills slots 1 to 5 first, so the second, shorter choice has old names to clear away.
        Preguntar_item_check("Paso 1/5 - Imprimir etiquetas", "", nombres("P", 5));
        g.responderCon("Preguntar_item_check", marcar({1}));
        Preguntar_item_check("Paso 1/5 - Imprimir etiquetas", "", nombres("P", 5));
        QCOMPARE(Num_productos_etiquetas, 1);
        // Position 1 in the list is the second name, yet it goes to slot 1: slots follow the order
        // of the ticked items, not their positions in the list.
        QCOMPARE(Productos_etiquetas[1], QString("P 002"));
        QVERIFY(Productos_etiquetas[2].isEmpty());
        QVERIFY(g.mensajes().isEmpty());
    }

    void cancelar_pone_a_cero_todas_las_cuentas_data() {
        QTest::addColumn<int>("como");
        // Two ways out of the list, a cancelled answer and an answer with the Cancelar button,
        // must leave the same result.
        QTest::newRow("Cancelar") << 0;
        QTest::newRow("botón de cierre") << 1;
    }
    void cancelar_pone_a_cero_todas_las_cuentas() {
        QFETCH(int, como);
        // All three counts start above zero because cancelling clears them together, though the
        // caption used below belongs to the menus alone.
        Num_productos_etiquetas = 7;
        Num_menus_elegidos = 2;
        Num_fichas_elegidas = 3;
        Menus_elegidos[1] = "Menú A";
        Guion g;
        if (como == 0) g.cancelar("Preguntar_item_check");
        else g.responder("Preguntar_item_check", Boton::Cancelar);
        Preguntar_item_check("Paso 1/1 - Imprimir Menús de Degustación", "", {"Menú A", "Menú B"});
        QCOMPARE(Num_productos_etiquetas, 0);
        QCOMPARE(Num_menus_elegidos, 0);
        QCOMPARE(Num_fichas_elegidas, 0);
        QCOMPARE(Menus_elegidos[1], QString("Menú A"));  // names stay; nobody reads them
    }

    void otra_caption_no_registra_nada() {
        // Starts at 2 so that both wrong outcomes would show: a reset would give 0, and recording
        // the one ticked item would give 1.
        Num_menus_elegidos = 2;
        Guion g;
        g.responderCon("Preguntar_item_check", marcarTodos());
        Preguntar_item_check("Otra cosa", "", {"Menú A"});
        QCOMPARE(Num_menus_elegidos, 2);
        QVERIFY(g.mensajes().isEmpty());
    }

    void elegir_un_elemento_con_id() {
        Guion g;
        g.responderTexto("Preguntar_item", "Pedro Ruiz");
        // Given with Pedro first and offered with Ana first. If sorting moved the texts without
        // their ids, choosing Pedro would give 4 instead of 27.
        Preguntar_item("Buscar por Nombre del Cliente", "Cliente:",
                       {ElementoLista("Pedro Ruiz", 27), ElementoLista("Ana Gil", 4)});
        QCOMPARE(g.pedidas().first().lista, (QStringList{"Ana Gil", "Pedro Ruiz"}));
        QCOMPARE(Elemento_elegido, QString("Pedro Ruiz"));
        QCOMPARE(Id_elegido, 27);
    }

    // The items in the collation's order, equal texts in the order given, each id with its text.
    void orden_de_los_elementos() {
        // Mixes variants in case and accents, an empty text, a text that begins with another one,
        // and names that first differ at "500 G" against "5 KG".
        const QStringList textos{"PEDRO RUIZ", "ana gil", "Pedro Ruiz", "Ángel Soto", "", "ANA GIL", "pedro ruiz gómez",
                                 "Zoe", "ÑU", "nube", "Ana Gil", "PENNE PREMIUM BOLSA DE 500 G", "PENNE PREMIUM BOLSA DE 5 KG"};
        QList<ElementoLista> elementos;
        // Ids rise with the input position, so they show which of two equal texts came first.
        for (int i = 0; i < textos.size(); ++i) elementos << ElementoLista(textos[i], 100 + i);
        QList<ElementoLista> esperada = elementos;
        // The expected order comes from a stable sort with compararTexto itself. std::sort would
        // not do, as it may swap items that compare equal and their ids would then differ.
        std::stable_sort(esperada.begin(), esperada.end(), [](const ElementoLista& a, const ElementoLista& b) {
            return compararTexto(a.texto, b.texto) < 0;
        });
        const QList<ElementoLista> ordenada = ordenarElementos(elementos);
        QCOMPARE(ordenada.size(), esperada.size());
        for (int i = 0; i < ordenada.size(); ++i) {
            QCOMPARE(ordenada[i].texto, esperada[i].texto);
            QCOMPARE(ordenada[i].id, esperada[i].id);
        }
    }

    void elegir_por_indice_y_el_id_a_la_antigua() {
        Guion g;
        // Answers with a position and no text, the other way of choosing besides responderTexto.
        g.responderCon("Preguntar_item", [](const Peticion&) {
            Respuesta r;
            r.valor = 0;
            return r;
        });
        // No id is given apart: the text carries it at its end, after 162 blanks, and the choice
        // has to yield 27 from there.
        Preguntar_item("Vinos que ha tomado un Cliente", "", {ElementoLista("Luis" + QString(162, ' ') + "27")});
        QCOMPARE(Id_elegido, 27);
    }

    void paso_receta_base_acepta_la_eleccion_vacia() {
        Guion g;
        g.responderTexto("Preguntar_item", "");
        // This mode takes an empty choice as valid: the text ends empty, the id is 1 rather than
        // the 0 a cancel leaves, and no notice appears.
        Preguntar_item(kModoRecetaBase, "", {"Salsas", "Fondos"});
        QCOMPARE(Elemento_elegido, QString());
        QCOMPARE(Id_elegido, 1);
        QVERIFY(g.mensajes().isEmpty());
    }

    void eleccion_vacia_rechazada_sigue_abierta() {
        // Three answers used in order within one call: an empty choice, the button that closes the
        // notice, and a real choice when the list asks again.
        Guion g;
        g.responderTexto("Preguntar_item", "");
        g.responder("mensaje", Boton::Aceptar);
        g.responderTexto("Preguntar_item", "  Manzanilla ");
        Preguntar_item("Nombre del Te o Infusión", "", {"  Manzanilla ", "Poleo"});
        const Peticion aviso = g.mensajes().first();
        QCOMPARE(aviso.texto, QString("Seleccione un elemento de la lista"));
        QCOMPARE(aviso.titulo, QString("Nombre del Te o Infusión"));
        QCOMPARE(aviso.icono, Icono::Exclamacion);
        // This mode trims the chosen text, unlike kModoExplicacion, which keeps the blanks around
        // it.
        QCOMPARE(Elemento_elegido, QString("Manzanilla"));
        QCOMPARE(g.pendientes(), 0);
    }

    void explicacion_sin_recortar() {
        // Seeded so that the cancel has something to clear. The empty choice is refused in this
        // mode as well, so the list is asked twice before the first call returns.
        Explicacion_elegida = "antes";
        Guion g;
        g.responderTexto("Preguntar_item", "");
        g.responder("mensaje", Boton::Aceptar);
        g.cancelar("Preguntar_item");
        Preguntar_item(kModoExplicacion, "", {" Merma por limpieza "});
        QCOMPARE(Explicacion_elegida, QString());
        g.responderTexto("Preguntar_item", " Merma por limpieza ");
        Preguntar_item(kModoExplicacion, "", {" Merma por limpieza "});
        QCOMPARE(Explicacion_elegida, QString(" Merma por limpieza "));
    }

    void cancelar_tras_una_eleccion() {
        Guion g;
        g.responderTexto("Preguntar_item", "Ana");
        Preguntar_item("Menús que ha tomado un Cliente", "", {ElementoLista("Ana", 3)});
        // Set by hand, since this mode doesn't show whether a cancel reaches the explanation: all
        // three single results have to be cleared, whichever the caption uses.
        Explicacion_elegida = "x";
        g.cancelar("Preguntar_item");
        Preguntar_item("Menús que ha tomado un Cliente", "", {ElementoLista("Ana", 3)});
        QCOMPARE(Elemento_elegido, QString());
        QCOMPARE(Explicacion_elegida, QString());
        QCOMPARE(Id_elegido, 0);
    }

    // The tick list sizes its items once, yet a name wider than the list, wherever it stands,
    // can still be scrolled to and is drawn whole.
    void ventana_ticks_alcanza_el_nombre_mas_largo() {
        Peticion p;
        p.tipo = "Preguntar_item_check";
        p.titulo = "Exportar Fichas de Producción";
        const QString larga = QString("ARROZ MELOSO DE BOGAVANTE CON ALCACHOFAS ").repeated(4).trimmed();
        // The long name stands third, so sizing the items by the first one alone would fail here.
        p.lista = QStringList{"Ajo", "Bacalao", larga, "Col"};
        std::unique_ptr<QDialog> d(crearDialogoLista(p));
        d->show();
        // Lets the pending layout run; the viewport, the scroll range and the item rectangles are
        // measured only after it.
        QApplication::processEvents();
        auto* lista = d->findChild<QListWidget*>("Lista");
        const int ancho = lista->fontMetrics().horizontalAdvance(larga);
        // A precondition of the test: if the name fitted in the viewport, the checks below would
        // say nothing about scrolling.
        QVERIFY(ancho > lista->viewport()->width());
        QVERIFY(lista->horizontalScrollBar()->maximum() > 0);
        QVERIFY(lista->visualItemRect(lista->item(2)).width() >= ancho);
        // Equal heights show that the long name stays on one line instead of wrapping.
        QCOMPARE(lista->visualItemRect(lista->item(0)).height(), lista->visualItemRect(lista->item(2)).height());
        d->close();
    }

    // The real windows, driven without a modal loop.
    void ventana_cierre_cuenta_como_cancelar() {
        Peticion p;
        p.tipo = "Preguntar_item_check";
        p.titulo = "Paso 1/5 - Imprimir etiquetas";
        p.lista = QStringList{"A", "B"};
        std::unique_ptr<QDialog> d(crearDialogoLista(p));
        d->show();
        auto* lista = d->findChild<QListWidget*>("Lista");
        // Something is ticked before closing, so the result must be cancelled in spite of a choice
        // being there.
        lista->item(1)->setCheckState(Qt::Checked);
        d->close();
        QVERIFY(respuestaDialogoLista(d.get()).cancelada);
    }

    void ventana_enter_en_la_lista_acepta() {
        Peticion p;
        p.tipo = "Preguntar_item_check";
        p.titulo = "Paso 1/5 - Imprimir etiquetas";
        p.lista = QStringList{"A", "B", "C"};
        std::unique_ptr<QDialog> d(crearDialogoLista(p));
        d->show();
        auto* lista = d->findChild<QListWidget*>("Lista");
        lista->item(0)->setCheckState(Qt::Checked);
        lista->item(2)->setCheckState(Qt::Checked);
        QTest::keyClick(d.get(), Qt::Key_Escape);  // Escape does nothing
        QVERIFY(d->isVisible());
        // The key goes to the list and not to the dialog, since the list has the chance to consume
        // Return before its window sees it.
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(respuestaDialogoLista(d.get()).valor.toList(), (QVariantList{0, 2}));
    }

    void ventana_un_elemento_vacio_avisa_y_sigue() {
        Peticion p;
        p.tipo = "Preguntar_item";
        p.titulo = "Buscar por Nombre del Cliente";
        p.lista = QStringList{"Ana", "Luis"};
        std::unique_ptr<QDialog> d(crearDialogoLista(p));
        d->show();
        // The Guion has to be in place before the click, because pressing Command1 with nothing
        // chosen raises the notice there and then.
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        d->findChild<QPushButton*>("Command1")->click();
        QVERIFY(d->isVisible());
        QCOMPARE(g.mensajes().size(), 1);
        d->findChild<QComboBox*>("Lista")->setCurrentIndex(1);
        d->findChild<QPushButton*>("Command1")->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        const Respuesta r = respuestaDialogoLista(d.get());
        // A single choice comes back both as a position and as its text.
        QCOMPARE(r.valor.toInt(), 1);
        QCOMPARE(r.texto, QString("Luis"));
    }

    // Typing in the pick list searches it, spaces included, whether the list has dropped down
    // (200 ms after opening) or not yet.
    void ventana_buscar_tecleando_data() {
        QTest::addColumn<bool>("desplegada");
        QTest::addColumn<int>("despliegaTras");  // the list drops down after these many keys
        // -1 never equals a key position, so the list stays closed; 0 drops it down before the
        // first key and 4 before the fifth, once "COLI" has been typed.
        QTest::newRow("cerrada") << false << -1;
        QTest::newRow("desplegada") << true << 0;
        QTest::newRow("se despliega mientras se teclea") << true << 4;
    }
    void ventana_buscar_tecleando() {
        QFETCH(bool, desplegada);
        QFETCH(int, despliegaTras);
        std::unique_ptr<QDialog> d(crearDialogoLista(
            {"Preguntar_item", "Nombre del Te o Infusión", {}, Icono::Ninguno, Botones::Aceptar, Boton::Ninguno,
             QStringList{"COLIFLOR AHUMADO", "COLIFLOR PELADO", "MENTA POLEO"}}));
        d->show();
        auto* lista = d->findChild<QComboBox*>("Lista");
        // Both COLIFLOR items match up to the blank and only the P tells them apart, so a lost
        // blank or a search restarted midway would not end on "COLIFLOR PELADO".
        const QString tecleado = "COLIFLOR P";
        // Worked out anew for each key, as the list may drop down between two of them. The cast
        // gives both branches a common pointer type, without which the conditional does not
        // compile.
        auto destino = [lista] { return lista->view()->isVisible() ? lista->view() : static_cast<QWidget*>(lista); };
        for (int i = 0; i < tecleado.size(); ++i) {
            if (i == despliegaTras) lista->showPopup();
            QTest::keyClicks(destino(), tecleado.mid(i, 1));
        }
        QCOMPARE(lista->view()->isVisible(), desplegada);  // the space opened nothing
        QTest::keyClick(destino(), Qt::Key_Return);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(respuestaDialogoLista(d.get()).texto, QString("COLIFLOR PELADO"));
    }

    void ventana_ancha_para_su_titulo() {
        Peticion p;
        p.tipo = "Preguntar_item_check";
        p.titulo = "Paso 1/3 - Imprimir varias Fichas de Producción de banquetes";
        p.lista = QStringList{"A"};
        std::unique_ptr<QDialog> d(crearDialogoLista(p));
        // Measures the title in the title bar's font, made bold, because the dialog's own font
        // could give a smaller width and let a cut title pass.
        QFont letra = QApplication::font("QMdiSubWindowTitleBar");
        letra.setBold(true);
        QVERIFY(d->width() >= QFontMetrics(letra).horizontalAdvance(p.titulo));
        // The buttons and the list follow the right edge.
        auto* aceptar = d->findChild<QPushButton*>("Command1");
        QVERIFY(aceptar->geometry().right() < d->width());
        QVERIFY(d->findChild<QListWidget*>("Lista")->geometry().right() < d->width());
        // The button's left side keeps 7095 - 5880 = 1215 twips from the right edge however much
        // the title widens the window; one pixel is allowed for rounding.
        QVERIFY(qAbs(aceptar->x() - (d->width() - plataforma::twipsAPixeles(7095 - 5880))) <= 1);
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output is included after it; without that
// the meta-object code would be missing at link time.
PRUEBA_MAIN(PruebaListas)
#include "prueba_listas.moc"
