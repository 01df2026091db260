/*
 * Checks the window for teas and infusions against the table it shares with the products: a tea is
 * a PRODUCTOS row with NUMPRODUCTO 0 whose name is stored with the ending TEINF. The tests act
 * through the window's buttons, menus and fields, then read the table with SQL, where the ending
 * and the real column names can be seen. Questions are answered from a Guion, in the order queued,
 * so each answer must be waiting before the step that asks. Rows and rights that matter at opening
 * are set before abrir.
 */
#include "../lookup_tables/entorno_ventanas.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "glossary_teas/tes_e_infusiones.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/informes/vista_previa.h"
#include "products/productos.h"
#include "prueba_main.h"
#include "shell/campos.h"
#include "shell/globales.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

using namespace plataforma;
using glosario::Tes_e_infusiones;

namespace {
// Each call gives a separate window owned by the test, which closes it by leaving the slot.
std::unique_ptr<Tes_e_infusiones> abrir() { return pruebas::abrirPropia<Tes_e_infusiones>(); }
}  // namespace

// Teas and infusions: tea rows of the product table, their names, keys, lists, rights and
// prints.
class PruebaTes : public QObject {
    Q_OBJECT
    EntornoVentanas e_;
    // Held without answers for the whole test. The messages a test expects are scripted in a Guion
    // of its own.
    std::unique_ptr<Guion> sinPreguntas_;

    void ejecutar(const QString& sql) { e_.ejecutar(sql); }
    QVariant valor(const QString& sql, const QVariantList& v = {}) { return e_.valor(sql, v); }
    // Starts a new tea and types its name.
    void nuevo(Tes_e_infusiones& w, const QString& nombre) {
        // With unsaved changes in the window this click asks about them first, so a caller in that
        // state must queue an answer or clear the mark beforehand.
        w.pulsarBoton("Nuevo");
        w.nombre()->setText(nombre);
    }

private slots:
    // Unlike the glossary, this window obeys the access rights. Tests of a refusal withdraw the
    // right themselves, after this has run.
    void init() {
        e_.preparar();
        sinPreguntas_ = std::make_unique<Guion>();
    }
    void cleanup() {
        sinPreguntas_.reset();
        e_.limpiar();
    }

    void sin_tes_empieza_uno_nuevo() {
        // Removes the teas and leaves the ordinary products, so the window has to count teas and
        // not rows of the table.
        ejecutar("DELETE FROM PRODUCTOS WHERE NUMPRODUCTO = 0");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.mensajes().first().titulo, QString("Tes e Infusiones - No hay registros"));
        QCOMPARE(g.mensajes().first().texto,
                 QString("No hay ningún Te o Infusión dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(w->Caption(), QString("Tes e Infusiones - Nuevo te / infusión"));
        // A new tea starts with a single blank as its unit, not with an empty text.
        QCOMPARE(w->texto("unidad"), QString(" "));
        QVERIFY(!w->boton("Imprimir")->isEnabled());
    }

    void un_te_se_guarda_como_producto_numero_cero() {
        // The maximum is taken over products and teas together, because both draw their keys from
        // the same column.
        const qint64 mayor = valor("SELECT max(IDPRODUCTO) FROM PRODUCTOS").toLongLong();
        auto w = abrir();
        Guion g;
        nuevo(*w, "Manzanilla");
        QCOMPARE(w->Caption(), QString("Tes e Infusiones - Nuevo te / infusión"));
        w->escribir("variedad", "Infusiones de hoja");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(w->Id_registro().toLongLong(), mayor + 1);
        ConexionBD bd(e_.bd());
        // The typed name and the ending are joined without a separator: Manzanilla becomes
        // ManzanillaTEINF.
        QCOMPARE(bd.valor("SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?", {mayor + 1}).toString(),
                 QString("ManzanillaTEINF"));
        QCOMPARE(bd.valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?", {mayor + 1}).toInt(), 0);
        // The window's variedad field is kept in the conservacion column.
        QCOMPARE(bd.valor("SELECT conservacion FROM PRODUCTOS WHERE IDPRODUCTO = ?", {mayor + 1}).toString(),
                 QString("Infusiones de hoja"));
        // No product list offers it.
        for (const QString& sql : {productos::Productos::kSqlNumero, productos::Productos::kSqlNombre})
            QCOMPARE(bd.valor("SELECT count(*) FROM (" + sql + ") WHERE PRODUCTO LIKE 'Manzanilla%'").toInt(), 0);
        // The ending exists just in the table. After the save the window still shows the plain
        // name.
        QCOMPARE(w->nombre()->text(), QString("Manzanilla"));
        // The same name again, typed differently, is refused; a product of that name would not be.
        nuevo(*w, "manzanilla ");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otro Te o Infusión con el mismo Nombre"));
        QCOMPARE(g.mensajes().last().titulo, QString("Guardar datos"));
        QVERIFY(w->esNuevo());
        // A key above every product and tea.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (812, 'MANZANILLA', 9005)");
        g.responder("mensaje", Boton::No);  // the refused tea's changes are dropped
        nuevo(*w, "Poleo");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // The largest key is now 812, so the new tea gets 812 + 1 = 813, even though row 812 is a
        // product and not a tea.
        QCOMPARE(w->Id_registro().toLongLong(), qint64(813));
    }

    void el_precio_acepta_el_punto_como_coma() {
        auto w = abrir();
        nuevo(*w, "Rooibos");
        auto* precio = qobject_cast<QLineEdit*>(w->campo("preciocosto"));
        // The field is emptied first, so the keys that follow make up its whole text.
        precio->clear();
        precio->setFocus();
        // Key events go through the field's handling of typed input, where the point turns into a
        // comma.
        QTest::keyClicks(precio, "2.5");
        QCOMPARE(precio->text(), QString("2,5"));
        // With one comma already present, a second one is dropped, and so is the letter. The text
        // stays 2,5.
        QTest::keyClicks(precio, ",x");
        QCOMPARE(precio->text(), QString("2,5"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // The column holds the number 2.5. The comma belongs to the window's display.
        QCOMPARE(valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE PRODUCTO = 'RooibosTEINF'").toDouble(), 2.5);
        QCOMPARE(w->texto("preciocosto"), QString("2,5"));
    }

    // The typed name and the stored ones are compared without the blanks at their ends: a tea
    // stored as " Caldo" (by an older program) stands in the way of "Caldo" and of " caldo "; a
    // new tea is stored without them.
    void repetidos_con_blancos() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (900, ' CaldoTEINF', 0)");
        auto w = abrir();
        Guion g;
        for (const QString& nombre : {QString("Caldo"), QString(" caldo ")}) {
            nuevo(*w, nombre);
            g.responder("mensaje", Boton::Aceptar);
            w->pulsarBoton("Guardar");
            QCOMPARE(g.mensajes().last().texto, QString("Ya existe otro Te o Infusión con el mismo Nombre"));
            QVERIFY(w->esNuevo());
            // Without this the next round's Nuevo would ask about the refused tea's changes, and
            // no answer is queued for that.
            w->establecerModificado(false);
        }
        // Here trim works on the whole stored text, so ' CaldoTEINF' becomes CALDOTEINF. The one
        // match is the older row, which shows that Caldo was not added.
        QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS WHERE NUMPRODUCTO = 0 AND upper(trim(PRODUCTO)) = 'CALDOTEINF'").toInt(), 1);
        nuevo(*w, "Caldo corto ");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        // The blank is removed before the ending is joined on. Otherwise the row would read 'Caldo
        // corto TEINF', with the blank caught inside the name.
        QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS WHERE PRODUCTO = 'Caldo cortoTEINF'").toInt(), 1);
    }

    // A price pasted as "12abc" (or "-3") is refused, never stored as 12; nothing is written.
    void precio_pegado_no_valido() {
        auto w = abrir();
        const int productos = valor("SELECT count(*) FROM PRODUCTOS").toInt();
        for (const char* texto : {"12abc", "-3"}) {
            // The second round begins with the refused tea of the first still in the window.
            // Clearing the mark lets Nuevo go ahead without a question.
            w->establecerModificado(false);
            nuevo(*w, "Tila");
            // setText skips the handling of single keys, as a paste can, so the text reaches the
            // check made on saving.
            qobject_cast<QLineEdit*>(w->campo("preciocosto"))->setText(texto);
            // A new script for each round, so the count of one message below refers to this save
            // alone.
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            w->pulsarBoton("Guardar");
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes().first().texto, QString("El precio de costo no es un número válido."));
            // The failure is also kept as a state of the window, apart from the message shown to
            // the user.
            QVERIFY(w->Fallo_al_guardar());
            QVERIFY(w->esNuevo());
            QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS").toInt(), productos);
        }
    }

    // Texts that look like numbers must come back unchanged: '12' does not become 12,00. The row
    // also shows which columns lie behind the fields: historia for propiedades, presentacion for
    // Caracteristicas and \"8\" for Maridaje. A NULL note appears as an empty text and a price
    // that was not given as 0,00.
    void las_notas_se_muestran_como_se_guardaron() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO, historia, presentacion, \"8\") "
                 "VALUES (30, 'AaaTEINF', 0, '12', '1234,5', NULL)");
        auto w = abrir();
        QCOMPARE(w->nombre()->text(), QString("Aaa"));
        QCOMPARE(w->texto("propiedades"), QString("12"));
        QCOMPARE(w->texto("Caracteristicas"), QString("1234,5"));
        QCOMPARE(w->texto("Maridaje"), QString(""));
        QCOMPARE(w->texto("preciocosto"), QString("0,00"));
        Guion g;
        w->pulsarBoton("Guardar");  // unchanged: no message
        QVERIFY(g.mensajes().isEmpty());
        // Saving an unchanged tea must not replace the NULL with the empty text shown in the
        // field.
        QVERIFY(valor("SELECT \"8\" FROM PRODUCTOS WHERE IDPRODUCTO = 30").isNull());
        QCOMPARE(valor("SELECT historia FROM PRODUCTOS WHERE IDPRODUCTO = 30").toString(), QString("12"));
        QCOMPARE(valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = 30").toDouble(), 0.0);
        // Fields stop at their column's size.
        auto* maridaje = qobject_cast<QPlainTextEdit*>(w->campo("Maridaje"));
        // The limit holds for text set from code too: of 200 letters, the first 150 stay.
        maridaje->setPlainText(QString(200, 'a'));
        QCOMPARE(maridaje->toPlainText().size(), 150);
        QCOMPARE(shell::longitudLimitada(w->campo("unidad")), 10);
        QCOMPARE(shell::longitudLimitada(w->nombre()), 45);
    }

    // Saving a new tea depends on the right to modify, although it would add a row. Nuevo and
    // typing still work without that right, and the refusal comes on Guardar, before anything is
    // written.
    void guardar_un_te_nuevo_pide_el_permiso_de_modificar() {
        acceso::Permisos_M[acceso::kTes] = false;
        auto w = abrir();
        Guion g;
        nuevo(*w, "Menta");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para modificar registros."));
        QCOMPARE(g.mensajes().last().titulo, QString("Modificar registro"));
        QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS WHERE PRODUCTO = 'MentaTEINF'").toInt(), 0);
    }

    void busqueda_e_impresiones() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO, UNIDADES, preciomediodecompra) VALUES "
                 "(30, 'Rooibos canelaTEINF', 0, '1 K', 12), (31, 'Té rojoTEINF', 0, '1 bolsa', 3.5)");
        auto w = abrir();
        Guion g;
        // The choices offered and the answer are both plain names, without the stored ending.
        g.responderTexto("Preguntar_item", "Rooibos canela");
        w->pulsarMenu("Buscar_nombre");
        QVERIFY(g.pedidas().at(0).lista.contains("Rooibos canela"));
        QCOMPARE(g.pedidas().at(0).titulo, QString("Nombre del Te o Infusión"));
        QCOMPARE(w->nombre()->text(), QString("Rooibos canela"));
        // Prints the tea the window is on, so this relies on the search above having moved to
        // Rooibos canela.
        auto* una = qobject_cast<informes::VistaPrevia*>(w->imprimir_te_o_infusion());
        e_.guardar(una);
        QVERIFY(una);
        QCOMPARE(una->windowTitle(), QString("Ficha del Te o Infusión"));
        QString texto = una->documento().textos().join("|");
        QVERIFY(texto.contains("Rooibos canela"));
        QVERIFY(!texto.contains("Té rojo"));
        auto* todas = qobject_cast<informes::VistaPrevia*>(w->imprimir_todas_fichas());
        e_.guardar(todas);
        texto = todas->documento().textos().join("|");
        QVERIFY(texto.contains("Rooibos canela") && texto.contains("Té rojo"));
        // The ending must not show in the sheets either. Both inserted teas carry it in the table.
        QVERIFY(!texto.contains("TEINF"));
        QVERIFY(informes::exportarPdf(todas->documento(), e_.entorno().ruta("tes.pdf")));
        // Withdrawn while the window is open, after two successful prints: the right is checked at
        // each print and not just at opening. The refused call returns a null pointer.
        acceso::Permisos_I[acceso::kTes] = false;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->imprimir_todas_fichas());
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes."));
    }
};

// The moc output included below needs the full class declaration, so it has to come after the
// class.
PRUEBA_MAIN(PruebaTes)
#include "prueba_tes_e_infusiones.moc"
