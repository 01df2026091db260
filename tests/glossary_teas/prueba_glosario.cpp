/*
 * Drives the glossary window through its buttons and menus and checks the caption, the fields, the
 * messages and the rows left in the Glosario table. Answers to the window's questions are queued
 * in a Guion and taken in order, so they have to be queued before the click, or the opening, that
 * asks. The same object records the messages, which the tests then check by position. QtTest runs
 * init and cleanup around every slot, so each test starts from a newly prepared environment, and
 * rows or keys that a test needs are set before the step that reads them.
 */
#include "../lookup_tables/entorno_ventanas.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "glossary_teas/glosario.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/informes/vista_previa.h"
#include "prueba_main.h"
#include "shell/globales.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

using namespace plataforma;
using glosario::Glosario;

namespace {
// The caller owns the window, so it is destroyed when the test slot returns, before cleanup clears
// the environment it ran on.
std::unique_ptr<Glosario> abrir() { return pruebas::abrirPropia<Glosario>(); }
}  // namespace

// The glossary: a term at a time, no rights, the keys, the mandatory fields, duplicates,
// search and prints.
class PruebaGlosario : public QObject {
    Q_OBJECT
    EntornoVentanas e_;
    // Lives from init to cleanup with no answers queued. Tests that expect questions create their
    // own Guion after it.
    std::unique_ptr<Guion> sinPreguntas_;

    QVariant valor(const QString& sql, const QVariantList& v = {}) { return e_.valor(sql, v); }

private slots:
    void init() {
        e_.preparar();
        // No right governs the glossary.
        for (auto* p : {&acceso::Permisos_A, &acceso::Permisos_M, &acceso::Permisos_B, &acceso::Permisos_I}) p->fill(false);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // QtTest calls this even when a failed check has returned early from the slot, so the release
    // belongs here and not at the end of each test. The order is the reverse of init.
    void cleanup() {
        sinPreguntas_.reset();
        e_.limpiar();
    }

    void tabla_vacia_empieza_un_termino_nuevo() {
        e_.usarBaseDatos(e_.entorno().crearBaseDatos("vacia.mdb"));
        // The message about the empty table appears while the window opens, so the script and its
        // answer must be in place before abrir.
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().titulo, QString("Glosario - No hay registros"));
        QCOMPARE(g.mensajes().first().texto, QString("No hay ningún Término dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(w->Caption(), QString("Glosario - Nuevo término"));
        // Cancelling on an empty table starts a new term again, without the message.
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        // The second message is the question answered with Si. If the empty-table message had been
        // shown again, the count would be three.
        QCOMPARE(g.mensajes().size(), 2);
        QCOMPARE(w->Caption(), QString("Glosario - Nuevo término"));
        // The first term, saved without any right.
        w->Termino()->setText("Brunoise");
        w->Definicion()->setPlainText("Corte en dados pequeños.");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(w->Caption(), QString("Glosario - 1 / 1"));
    }

    void campos_obligatorios_y_terminos_repetidos() {
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Glosario - 1 / 2"));
        // Counted before the two refused saves, so that an insert by either of them would show as
        // a difference at the end.
        const int terminos = valor("SELECT count(*) FROM Glosario").toInt();
        Guion g;
        w->pulsarBoton("Nuevo");
        w->Termino()->setText("Juliana");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // The message names both mandatory fields, although Juliana has been typed and just the
        // definition is empty.
        QCOMPARE(g.mensajes().at(0).texto, QString("Los siguientes campos son obligatorios:\n\n   - Término\n   - Definición"));
        QCOMPARE(g.mensajes().at(0).titulo, QString("Campos obligatorios"));
        QCOMPARE(g.mensajes().at(0).icono, Icono::Exclamacion);
        // Differs from the stored Brunoise in case and by the blanks at both ends, and still has
        // to count as the same term.
        w->Termino()->setText(" brunoise ");
        w->Definicion()->setPlainText("Otra definición.");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().at(1).texto, QString("Ya existe una definición para este Término"));
        QCOMPARE(g.mensajes().at(1).titulo, QString("Guardar datos"));
        QCOMPARE(valor("SELECT count(*) FROM Glosario").toInt(), terminos);
        // A refused save leaves the window on the unsaved new term with the text exactly as typed,
        // blanks included, so the user can correct it.
        QVERIFY(w->esNuevo());
        QCOMPARE(w->Termino()->text(), QString(" brunoise "));
    }

    // The typed term and the stored ones are compared without the blanks at their ends: a stored
    // "Caldo " (an older file) stands in the way of "Caldo", a stored "Caldo" of " caldo"; a new
    // term is stored without them.
    void repetidos_con_blancos() {
        e_.ejecutar("INSERT INTO Glosario (termino, \"definición\") VALUES ('Caldo ', 'Con un blanco detrás.')");
        auto w = abrir();
        Guion g;
        for (const QString& termino : {QString("Caldo"), QString(" caldo")}) {
            w->pulsarBoton("Nuevo");
            w->Termino()->setText(termino);
            w->Definicion()->setPlainText("Líquido de cocción.");
            g.responder("mensaje", Boton::Aceptar);
            w->pulsarBoton("Guardar");
            QCOMPARE(g.mensajes().last().texto, QString("Ya existe una definición para este Término"));
            QCOMPARE(w->Termino()->text(), termino);  // the refused save leaves what was typed
            // Clears the mark of unsaved changes left by the refused save, so the next Nuevo has
            // nothing to ask about. No answer is queued for such a question.
            w->establecerModificado(false);
        }
        // Trimmed and in capitals, the old row 'Caldo ' reads CALDO and is the single match. Had
        // either attempt been stored, the count would be higher.
        QCOMPARE(valor("SELECT count(*) FROM Glosario WHERE upper(trim(termino)) = 'CALDO'").toInt(), 1);
        w->pulsarBoton("Nuevo");
        w->Termino()->setText("Caldo corto ");
        w->Definicion()->setPlainText("Otra.");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        // The brackets make blanks at the ends visible: the old row keeps its own, while 'Caldo
        // corto ' was stored without it. The inner ORDER BY puts the older row first.
        QCOMPARE(valor("SELECT group_concat('[' || termino || ']', ';') FROM (SELECT termino FROM Glosario WHERE "
                       "termino LIKE 'Caldo%' ORDER BY Id)")
                     .toString(),
                 QString("[Caldo ];[Caldo corto]"));
        // After a successful save the field shows the term as stored, not as typed.
        QCOMPARE(w->Termino()->text(), QString("Caldo corto"));
    }

    // With a key set for modifying, leaving a changed record takes two answers: Si to save the
    // changes, then the key. Cancelling the key makes the save fail, and that has to stop the move
    // as well, or the edited text would be lost. So the window stays on record 1 of 2, still
    // marked as modified, and the table is untouched.
    void una_clave_rechazada_al_navegar_conserva_los_cambios() {
        acceso::Clave_modificar = "cocina";
        auto w = abrir();
        w->Definicion()->setPlainText("Definición cambiada.");
        Guion g;
        g.responder("mensaje", Boton::Si).cancelar("Preguntar_Password");
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Glosario - 1 / 2"));
        QCOMPARE(w->Definicion()->toPlainText(), QString("Definición cambiada."));
        QVERIFY(w->Registro_modificado());
        QCOMPARE(valor("SELECT count(*) FROM Glosario WHERE \"definición\" = 'Definición cambiada.'").toInt(), 0);
    }

    void la_busqueda_toma_las_letras_literalmente() {
        // Read as a LIKE pattern, '50%' would match '500 gramos'. The search must report no match
        // while this is the only term beginning with 50.
        e_.ejecutar("INSERT INTO Glosario (termino, \"definición\") VALUES ('500 gramos', 'Medio kilo.')");
        auto w = abrir();
        const QString antes = w->Termino()->text();
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "50%").responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_termino");
        QCOMPARE(g.pedidas().at(0).titulo, QString("Nombre del Término"));
        QCOMPARE(g.pedidas().at(0).datos.value("Campo").toString(), QString("termino"));
        QCOMPARE(g.mensajes().at(0).texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(w->Termino()->text(), antes);
        // Added while the window is open: the next search has to find it without the window being
        // opened again.
        e_.ejecutar("INSERT INTO Glosario (termino, \"definición\") VALUES ('50% cacao', 'Chocolate.')");
        g.responderTexto("Preguntar_ListBox_RS", "50%");
        w->pulsarMenu("Buscar_termino");
        QCOMPARE(w->Termino()->text(), QString("50% cacao"));
        // Cancelling or the empty item changes nothing.
        g.cancelar("Preguntar_ListBox_RS").responderTexto("Preguntar_ListBox_RS", "");
        // The first click takes the cancelled answer and the second the empty text, in the order
        // they were queued.
        w->pulsarMenu("Buscar_termino");
        w->pulsarMenu("Buscar_termino");
        QCOMPARE(w->Termino()->text(), QString("50% cacao"));
    }

    void borrar_el_unico_termino() {
        e_.ejecutar("DELETE FROM Glosario WHERE termino <> 'Brunoise'");
        auto w = abrir();
        Guion g;
        // One click uses both answers: Si confirms the deletion, and Aceptar closes the message
        // shown because the table is now empty.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().at(0).texto, QString("¿Está seguro de que desea eliminar este registro?"));
        QCOMPARE(g.mensajes().at(1).texto, QString("No hay ningún Término dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(w->Caption(), QString("Glosario - Nuevo término"));
        QCOMPARE(valor("SELECT count(*) FROM Glosario").toInt(), 0);
    }

    // Both prints work although init has withdrawn the printing rights. The first holds just the
    // current term, the second the whole glossary.
    void impresiones() {
        auto w = abrir();
        auto* uno = qobject_cast<informes::VistaPrevia*>(w->Imprimir_termino());
        // Handed to the environment before the check, because a failing QVERIFY returns from the
        // slot at once.
        e_.guardar(uno);
        QVERIFY(uno);
        QCOMPARE(uno->windowTitle(), QString("GLOSARIO DE TÉRMINOS"));
        QString texto = uno->documento().textos().join("|");
        QVERIFY(texto.contains("Brunoise"));
        QVERIFY(!texto.contains("Ñoqui"));
        QVERIFY(texto.contains("Escuela de Cocina"));
        auto* todo = qobject_cast<informes::VistaPrevia*>(w->Imprimir_glosario());
        e_.guardar(todo);
        texto = todo->documento().textos().join("|");
        QVERIFY(texto.contains("Brunoise") && texto.contains("Ñoqui"));
        QVERIFY(informes::exportarPdf(todo->documento(), e_.entorno().ruta("glosario.pdf")));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it, at the end of the file.
PRUEBA_MAIN(PruebaGlosario)
#include "prueba_glosario.moc"
