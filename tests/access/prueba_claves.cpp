/*
 * Tests the three keys that guard entering the program, changing data and deleting data. A key
 * lives both in the user settings and in a global of acceso, and the tests work on the two:
 * guardar() writes the setting, leerClaves() loads the globals, and the check or the change then
 * runs against a Guion that answers the windows it asks for. The answers have to be queued before
 * the call, because the call does not return until it has them. The globals outlive a test, so
 * init() empties them along with giving a new environment.
 */
#include "sesion/claves.h"
#include "sesion/perfil.h"
#include "shell/sesion_menus.h"
#include "entorno.h"
#include "guion.h"
#include "platform/ajustes_usuario.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>

using namespace plataforma;

namespace {
// A missing or emptied entry compares equal to QString(), since Qt holds null and empty strings
// equal; the tests below rely on that to say "no key stored".
QString guardada(const QString& entrada) { return LeerAjuste(kAplicacionAjustes, "Contraseñas", entrada); }
void guardar(const QString& entrada, const QString& valor) { GuardarAjuste(kAplicacionAjustes, "Contraseñas", entrada, valor); }
}  // namespace

// The three program-wide keys: the check, their storage as hashes and their change.
class PruebaClaves : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;

private slots:
    void init() {
        // Qt Test runs init() before each test function and each data row. The main window goes
        // first, so that none built on the previous environment is left when that one is replaced.
        shell::MDI::descargar();
        entorno_ = std::make_unique<EntornoPrueba>();
        // These are globals of the process: a key loaded by one test would otherwise still be
        // asked for in the next, and sin_clave_no_pregunta would fail.
        acceso::Clave_acceso.clear();
        acceso::Clave_modificar.clear();
        acceso::Clave_eliminar.clear();
    }
    void cleanup() { shell::MDI::descargar(); }

    void sin_clave_no_pregunta() {
        Guion g;
        // "X" names none of the three keys and passes as well; the empty list of requests shows
        // that the four calls returned without a prompt.
        for (const char* t : {"A", "M", "E", "X"}) QVERIFY(acceso::Comprobar_clave(t));
        QVERIFY(g.pedidas().isEmpty());
    }

    // Qt Test pairs this with the function of the same name without "_data" and runs that once per
    // row. Here a row ties the letter of a key to its settings entry and its prompt.
    void pregunta_hasta_acertar_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("pregunta");
        QTest::newRow("A") << "A" << "Acceso al Sistema" << "Introduzca la clave de acceso al programa:";
        QTest::newRow("M") << "M" << "Modificar datos" << "Introduzca la clave para poder modificar datos:";
        QTest::newRow("E") << "E" << "Eliminar datos" << "Introduzca la clave para poder eliminar datos:";
    }
    void pregunta_hasta_acertar() {
        QFETCH(QString, tipo);
        QFETCH(QString, entrada);
        QFETCH(QString, pregunta);
        guardar(entrada, acceso::hashClave("Cocina"));
        // Has to follow the write above, as it takes the keys from the settings.
        acceso::leerClaves();
        Guion g;
        // Used in this order: the other case, a trailing blank and an empty text are refused, and
        // the exact "Cocina" ends the loop. That makes the four requests counted below.
        g.responderTexto("Preguntar_Password", "cocina")
            .responderTexto("Preguntar_Password", "Cocina ")
            .responderTexto("Preguntar_Password", "")
            .responderTexto("Preguntar_Password", "Cocina");
        QVERIFY(acceso::Comprobar_clave(tipo));
        QCOMPARE(g.pedidas().size(), 4);  // wrong answers bring the prompt back, with no message
        for (const Peticion& p : g.pedidas()) {
            QCOMPARE(p.tipo, QString("Preguntar_Password"));
            QCOMPARE(p.titulo, QString("Comprobación de claves"));
            QCOMPARE(p.texto, pregunta);
            QCOMPARE(p.datos.value("PassChar").toString(), QString("*"));
        }
    }

    void cancelar_rechaza() {
        guardar("Modificar datos", acceso::hashClave("x"));
        acceso::leerClaves();
        Guion g;
        // The wrong "y" brings the prompt back; the cancel is what ends the loop, with false.
        g.responderTexto("Preguntar_Password", "y").cancelar("Preguntar_Password");
        QVERIFY(!acceso::Comprobar_clave("M"));
    }

    void cancelar_nunca_coincide() {
        // A key stored as "|" by an older version: cancelling the prompt is still a refusal.
        guardar("Eliminar datos", "|");
        acceso::leerClaves();
        Guion g;
        // The reply is a cancel, not the text "|", so a true result would mean that leaving the
        // prompt had been taken for the stored key.
        g.cancelar("Preguntar_Password");
        QVERIFY(!acceso::Comprobar_clave("E"));
    }

    void clave_en_claro_se_guarda_como_hash() {
        guardar("Modificar datos", "  vieja ");
        acceso::leerClaves();
        Guion g;
        // The first answer meets the clear text, whose surrounding blanks do not count, and its
        // success puts the hash in both the setting and the global. The second is checked against
        // that hash, which shows that the converted key still opens with "vieja".
        g.responderTexto("Preguntar_Password", "vieja").responderTexto("Preguntar_Password", "vieja");
        QVERIFY(acceso::Comprobar_clave("M"));
        QVERIFY(acceso::esHash(guardada("Modificar datos")));
        QCOMPARE(acceso::Clave_modificar, guardada("Modificar datos"));
        QVERIFY(!guardada("Modificar datos").contains("vieja"));
        QVERIFY(acceso::Comprobar_clave("M"));
    }

    void cambio_sin_clave_previa() {
        Guion g;
        g.responderTexto("Modificar_password", "  nueva ");
        acceso::Contrasena_modificar();
        const Peticion& p = g.pedidas().first();
        QCOMPARE(p.titulo, QString("Clave para modificar datos"));
        QCOMPARE(p.datos.value("Clave_actual").toString(), QString());
        QCOMPARE(p.datos.value("PosX").toInt(), 0);
        QCOMPARE(p.datos.value("PosY").toInt(), 0);
        // Kept as a hash, and asked for from now on, in the same run.
        QVERIFY(acceso::esHash(guardada("Modificar datos")));
        QVERIFY(acceso::claveCoincide(guardada("Modificar datos"), "nueva"));
        // Blanks are taken off when a key is set, not when it is asked for: "  nueva " was kept as
        // "nueva", so " nueva" is refused and the second answer passes. No pending answers means
        // that both were used.
        g.responderTexto("Preguntar_Password", " nueva").responderTexto("Preguntar_Password", "nueva");
        QVERIFY(acceso::Comprobar_clave("M"));
        QCOMPARE(g.pendientes(), 0);
    }

    void cambio_con_clave_actual() {
        guardar("Eliminar datos", acceso::hashClave("antigua"));
        // The global is left empty while the setting holds a key: the change has to go by the
        // stored value, without the test calling leerClaves().
        acceso::Clave_eliminar.clear();
        Guion g;
        plataforma::ComprobadorClave comprobar;
        // Keeps a copy of the check that the dialog receives, so that it can be tried once the
        // change is over.
        g.responderCon("Modificar_password", [&](const Peticion& p) {
            comprobar = p.datos.value("Comprobar_clave").value<plataforma::ComprobadorClave>();
            return Respuesta::texto_("otra");
        });
        acceso::Contrasena_eliminar();
        // One request only: the change dialog asks for the current key itself.
        QCOMPARE(g.pedidas().size(), 1);
        const Peticion& p = g.pedidas().first();
        QCOMPARE(p.tipo, QString("Modificar_password"));
        QCOMPARE(p.titulo, QString("Clave para eliminar datos"));
        QVERIFY(!p.datos.contains("Clave_actual"));  // the key never leaves its hash
        // The check handed to the dialog: exact, against the stored hash.
        QVERIFY(comprobar);
        // By now the stored key is "otra", yet the check still goes by the hash of "antigua" that
        // it was made with.
        QVERIFY(comprobar("antigua"));
        for (const char* mal : {"Antigua", "antigua ", "", "|"}) QVERIFY(!comprobar(mal));
        QVERIFY(acceso::claveCoincide(guardada("Eliminar datos"), "otra"));
        QCOMPARE(acceso::Clave_eliminar, guardada("Eliminar datos"));
    }

    void comprobacion_sin_clave_y_con_clave_en_claro() {
        // No key: the current-key box must be left empty. An older clear key is compared
        // without its surrounding spaces.
        QList<plataforma::ComprobadorClave> vistas;
        Guion g;
        // Both changes are cancelled; they serve to collect the check built with no key stored and
        // the one built over a clear key.
        for (int i = 0; i < 2; ++i)
            g.responderCon("Modificar_password", [&](const Peticion& p) {
                vistas << p.datos.value("Comprobar_clave").value<plataforma::ComprobadorClave>();
                return Respuesta::cancelar();
            });
        acceso::Contrasena_modificar();
        guardar("Modificar datos", "  vieja ");
        acceso::Contrasena_modificar();
        QCOMPARE(vistas.size(), 2);
        QVERIFY(vistas[0](""));
        QVERIFY(!vistas[0]("x"));
        QVERIFY(vistas[1]("vieja"));
        // The stored text loses its blanks, the typed one does not: "  vieja " is compared as
        // "vieja", so typing it with the blanks fails.
        QVERIFY(!vistas[1]("  vieja "));
        QCOMPARE(guardada("Modificar datos"), QString("  vieja "));  // cancelled: untouched
    }

    void cambio_cancelado_no_toca_nada() {
        const QString hash = acceso::hashClave("a");
        guardar("Acceso al Sistema", hash);
        // Differs from the setting on purpose: the comparison at the end shows that the change
        // reloads the global even when it is cancelled.
        acceso::Clave_acceso = "otra cosa";
        Guion g;
        g.cancelar("Modificar_password");
        acceso::Contrasena_acceso();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(guardada("Acceso al Sistema"), hash);
        QCOMPARE(acceso::Clave_acceso, hash);  // the global holds the stored value
    }

    void barra_no_acepta_como_clave() {
        Guion g;
        // The blanks go before the test for the bar, so " | " counts as "|" and is refused with a
        // message.
        g.responderTexto("Modificar_password", " | ").responder("mensaje", Boton::Aceptar);
        acceso::Contrasena_acceso();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto,
                 QString("El carácter \"|\" no puede usarse como clave. La clave no se ha cambiado."));
        QCOMPARE(guardada("Acceso al Sistema"), QString());
        QVERIFY(acceso::Comprobar_clave("A"));  // still no key
    }

    void clave_vacia_desactiva_la_comprobacion() {
        guardar("Modificar datos", acceso::hashClave("k"));
        Guion g;
        // An accepted empty text removes the key, unlike a cancel, which leaves it as it was.
        g.responderTexto("Modificar_password", "");
        acceso::Contrasena_modificar();
        QCOMPARE(guardada("Modificar datos"), QString());
        QVERIFY(acceso::Comprobar_clave("M"));
        QCOMPARE(g.pendientes(), 0);
    }

    void desde_la_barra_de_herramientas() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        // Fixes the screen size before the main window is built, so the result does not depend on
        // the machine running the test.
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        Guion g;
        shell::Main();
        QVERIFY(shell::MDI::existente());
        // Both answers are of the same type and are used in order: "uno" goes to the first button
        // triggered, "dos" to the second.
        g.responderTexto("Modificar_password", "uno").responderTexto("Modificar_password", "dos");
        shell::MDI::existente()->item("Toolbar1:Modificar")->trigger();
        QCOMPARE(g.pedidas().last().titulo, QString("Clave para modificar datos"));
        shell::MDI::existente()->item("Toolbar1:Eliminar")->trigger();
        QCOMPARE(g.pedidas().last().titulo, QString("Clave para eliminar datos"));
        QVERIFY(acceso::claveCoincide(guardada("Modificar datos"), "uno"));
        QVERIFY(acceso::claveCoincide(guardada("Eliminar datos"), "dos"));
        QCOMPARE(g.pendientes(), 0);
        // The face of the drop-down does nothing.
        shell::MDI::existente()->item("Toolbar1:Contraseñas")->trigger();
        // Two requests in all also means that start-up itself asked nothing.
        QCOMPARE(g.pedidas().size(), 2);
    }
};

PRUEBA_MAIN(PruebaClaves)
#include "prueba_claves.moc"
