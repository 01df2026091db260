/*
 * Edits the settings window field by field, presses "Guardar" or closes it, and compares the
 * outcome with Fichero.INI, the shell globals and the messages asked for. The window takes its
 * initial values from those globals, so init sets them, and a test that needs another value
 * changes it before building its Configuracion. The main window is loaded in a single test, the
 * one that checks how saved values reach the globals again. A Guion answers the dialogs, and its
 * answers must be queued before the action that asks.
 */
#include "entorno.h"
#include "guion.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/campos.h"
#include "shell/configuracion.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <memory>

using namespace plataforma;
using shell::Configuracion;
using shell::MDI;

// The settings window: what it shows, what it writes to Fichero.INI and when it refuses.
class PruebaConfiguracion : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;

    QString ini() const { return entorno_->ruta("Fichero.INI"); }
    QString leer(const QString& s, const QString& k) const { return LeerDeIni(s, k, ini()); }
    // The raw bytes of the file, compared before and after, show that a refused save changed
    // nothing at all, which reading single keys would not prove.
    QByteArray contenido() const {
        QFile f(ini());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // The main window loaded on a fresh database, as at start-up with no users.
    void cargarVentanaPrincipal() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        shell::Main();
        QVERIFY(MDI::existente());
    }

private slots:
    void init() {
        MDI::descargar();
        entorno_ = std::make_unique<EntornoPrueba>();
        establecerTerminador([](int) {});
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        shell::Separador_decimal = ",";
        shell::Separador_miles = ".";
        shell::Simbolo_moneda = "€";
        shell::Nombre_del_centro = "Escuela de Hostelería";
        shell::Nombre_restaurante = "El Aula";
        shell::Ruta_fondo.clear();
        // The margins are text in the globals and deliberately uneven: "1,5" has one decimal and
        // the left one is not a number, so the window has to normalise both.
        shell::Margen_sup_2x7 = "1,5";
        shell::Margen_inf_2x7 = "0";
        shell::Margen_izq_2x7 = "no es número";
        shell::Margen_der_2x7 = "2";
        shell::Margen_sup_3x8 = shell::Margen_inf_3x8 = shell::Margen_izq_3x8 = shell::Margen_der_3x8 = "0";
        // Gives the file some content, so the comparisons of bytes before and after do not start
        // from a missing file.
        EscribirEnIni("General", "Moneda", "€", ini());
    }
    void cleanup() { MDI::descargar(); }

    void muestra_los_valores_sin_contar_como_cambio() {
        Configuracion w;
        QCOMPARE(w.windowTitle(), QString(" Configuración"));
        QCOMPARE(w.Nombre_centro_Txt()->text(), QString("Escuela de Hostelería"));
        QCOMPARE(w.Moneda_Txt()->text(), QString("€"));
        QCOMPARE(w.Separador_decimal_Txt()->text(), QString(","));
        // "1,5" is shown with two decimals, as "1,50". Neither this formatting nor filling the
        // fields may count as a change by the user.
        QCOMPARE(w.margen27(Configuracion::kSuperior)->text(), QString("1,50"));
        QCOMPARE(w.margen27(Configuracion::kIzquierdo)->text(), QString("0,00"));  // not a number
        QVERIFY(!w.modificado());
        Guion g;  // closing unchanged asks nothing
        QVERIFY(w.close());
    }

    void moneda_en_blanco_no_escribe_nada_data() {
        QTest::addColumn<QString>("moneda");
        QTest::newRow("vacía") << "";
        QTest::newRow("un blanco") << " ";
    }
    void moneda_en_blanco_no_escribe_nada() {
        QFETCH(QString, moneda);
        Configuracion w;
        const QByteArray antes = contenido();
        // A valid change next to the blank currency: saving is all or nothing, so this name must
        // not reach the file either.
        w.Nombre_centro_Txt()->setText("Otro centro");
        w.Moneda_Txt()->setText(moneda);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w.pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto, QString("Los siguientes datos son obligatorios:\n\n   - Moneda"));
        QCOMPARE(g.mensajes().first().titulo, QString("Campos obligatorios"));
        QCOMPARE(g.mensajes().first().icono, Icono::Exclamacion);
        QCOMPARE(contenido(), antes);
        QVERIFY(w.falloAlGuardar());
        // From the closing prompt the window stays open.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        // Si starts a save that stops at the blank currency again, Aceptar dismisses that second
        // message, and the failed save makes close() return false.
        QVERIFY(!w.close());
    }

    // Blank optional fields are saved with a substitute instead of being refused: names become "-"
    // and margins "0,00". Blanks alone count as empty, as the "  " and " " values show.
    void blancos_se_escriben_como_guion_y_cero() {
        Configuracion w;
        w.Nombre_centro_Txt()->setText("  ");
        w.Nombre_Rte_Txt()->clear();
        w.margen38(Configuracion::kDerecho)->clear();
        w.margen27(Configuracion::kInferior)->setText(" ");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w.pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().first().texto, QString("Información guardada correctamente."));
        QCOMPARE(g.mensajes().first().titulo, QString("Guardar datos"));
        // The substitute also appears in the field, so the window and the file agree after saving.
        QCOMPARE(w.Nombre_centro_Txt()->text(), QString("-"));
        QCOMPARE(leer("General", "Nombre_Centro"), QString("-"));
        QCOMPARE(leer("General", "Nombre_Rte"), QString("-"));
        QCOMPARE(leer("Etiquetas_3x8", "Margen_der"), QString("0,00"));
        QCOMPARE(leer("Etiquetas_2x7", "Margen_inf"), QString("0,00"));
        // This margin was not edited; "1,5" reaches the file in the two-decimal form the window
        // shows.
        QCOMPARE(leer("Etiquetas_2x7", "Margen_sup"), QString("1,50"));
        QCOMPARE(leer("General", "Moneda"), QString("€"));
        QVERIFY(!w.modificado());
    }

    void guardar_sin_cambios_escribe_sin_mensaje() {
        Configuracion w;
        // With the file gone, the values read below can only come from this save, which shows that
        // it writes even when nothing was changed. No message is expected, so no answer is queued.
        QFile::remove(ini());
        Guion g;
        w.pulsarBoton("Guardar");
        QVERIFY(g.pedidas().isEmpty());
        QCOMPARE(leer("General", "Nombre_Rte"), QString("El Aula"));
        QCOMPARE(leer("Etiquetas_3x8", "Margen_sup"), QString("0,00"));
    }

    void escritura_fallida_se_avisa() {
        Configuracion w;
        // The file has to go first, or a folder with the same name could not be created in its
        // place.
        QFile::remove(ini());
        QDir().mkpath(ini());  // a folder where the file should be: it cannot be written
        w.Moneda_Txt()->setText("$");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w.pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().size(), 1);
        QVERIFY(g.mensajes().first().texto.startsWith("No se ha podido guardar la configuración"));
        QCOMPARE(g.mensajes().first().icono, Icono::Exclamacion);
        QVERIFY(w.falloAlGuardar());
        // The change stays pending after the failure, so it is not taken as saved.
        QVERIFY(w.modificado());
    }

    // A picture path (or a name) holding a line break would add lines of its own to Fichero.INI.
    void saltos_de_linea_no_se_escriben() {
        Configuracion w;
        const QByteArray antes = contenido();
        w.Nombre_centro_Txt()->setText("Otro centro");
        // Written as it stands, this text would end the picture's line after "/fotos/x" and start
        // a section [Seguridad] with a key of its own. The save is refused as a whole, so the
        // valid centre name above is not written either.
        w.Imagen_fondo()->setText("/fotos/x\n[Seguridad]\nClave_maestra=abierto\n;x.jpg");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w.pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().size(), 1);
        QVERIFY(g.mensajes().first().texto.startsWith("La configuración no se ha guardado: sus datos no pueden contener "
                                                     "saltos de línea"));
        QCOMPARE(contenido(), antes);
        QVERIFY(w.falloAlGuardar());
    }

    void la_ventana_principal_toma_los_valores_nuevos() {
        cargarVentanaPrincipal();
        Configuracion w;
        w.Moneda_Txt()->setText("$");
        w.Nombre_centro_Txt()->setText("Centro Norte");
        w.margen27(Configuracion::kSuperior)->setText("2,25");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w.pulsarBoton("Guardar");
        shell::Simbolo_moneda = "?";  // whatever happened meanwhile, the next activation reads the file
        // Called directly, without depending on the window receiving focus. The global holds "?"
        // at this point, so the "$" expected next has to come from the file.
        MDI::existente()->activar();
        QCOMPARE(shell::Simbolo_moneda, QString("$"));
        QCOMPARE(shell::Nombre_del_centro, QString("Centro Norte"));
        QCOMPARE(shell::Margen_sup_2x7, QString("2,25"));
    }

    void cerrar_con_cambios_y_no_deja_el_fichero() {
        Configuracion w;
        const QByteArray antes = contenido();
        w.Moneda_Txt()->setText("$");
        Guion g;
        g.responder("mensaje", Boton::Cancelar);
        QVERIFY(!w.close());
        QCOMPARE(g.mensajes().first().texto, QString("La configuración se ha visto modificada.\n\n¿Desea guardar los cambios?"));
        QCOMPARE(g.mensajes().first().titulo, QString(" Configuración"));
        QCOMPARE(g.mensajes().first().botones, Botones::SiNoCancelar);
        // Cancelling kept both the window and its pending change, so the second close() asks
        // again. No then closes it and leaves the file and the globals as they were.
        g.responder("mensaje", Boton::No);
        QVERIFY(w.close());
        QCOMPARE(contenido(), antes);
        QCOMPARE(shell::Simbolo_moneda, QString("€"));
    }

    // A dot is turned into the decimal comma. A second comma is dropped but the digits after it
    // stay, so "1,2,3" gives "1,23". Letters, signs and blanks are dropped, so "a-1 b+2" gives
    // "12".
    void teclas_de_los_margenes_data() {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("queda");
        QTest::newRow("punto es coma") << "1.5" << "1,5";
        QTest::newRow("una sola coma") << "1,2,3" << "1,23";
        QTest::newRow("letras y signos") << "a-1 b+2" << "12";
    }
    void teclas_de_los_margenes() {
        QFETCH(QString, teclas);
        QFETCH(QString, queda);
        Configuracion w;
        QLineEdit* m = w.margen38(Configuracion::kIzquierdo);
        m->clear();
        // Typed key by key, because setText would not send the key events that are being tested.
        QTest::keyClicks(m, teclas);
        QCOMPARE(m->text(), queda);
        // Editing keys must still work in spite of the filter: "1,5" becomes "1,".
        QTest::keyClick(m, Qt::Key_Backspace);
        QCOMPARE(m->text(), queda.chopped(1));
        QVERIFY(w.modificado());
    }

    void cancelar_la_foto_conserva_la_ruta_pero_marca_cambio() {
        const QString foto = entorno_->ruta("mi_fondo.jpg");
        QFile f(foto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Set before the window is built, since it takes the path from this global.
        shell::Ruta_fondo = foto;
        Configuracion w;
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        g.cancelar("abrir_fichero");
        w.Buscar_foto();
        // Index 1 because the message answered with Aceptar comes first and the file dialog
        // second. That dialog has to start from the current picture.
        QCOMPARE(g.pedidas()[1].datos.value("fichero").toString(), foto);
        QCOMPARE(w.Imagen_fondo()->text(), foto);
        QVERIFY(w.modificado());
    }
};

PRUEBA_MAIN(PruebaConfiguracion)
#include "prueba_configuracion.moc"
