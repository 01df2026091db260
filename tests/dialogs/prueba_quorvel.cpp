// The dialog library, loaded from the program folder as the program loads it, with its real
// windows driven offscreen.
#include "conductor.h"
#include "entorno.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "prueba_main.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

using quorvel::_Class1;

namespace {
// Passed for the placement and size arguments a test has no interest in. The prompts then use
// their own place and width: in the geometry rows 0 and 0 give a window at 182, 134 that is 330
// pixels wide.
const std::int16_t k0 = 0;

// Everything a question window showed, read before the step answers it.
struct Vista {
    // A plain copy of values, with no pointers to widgets, so a test can compare it after the
    // prompt has returned and its window is closed.
    QString titulo;
    QPoint posicion;
    QSize tamano;
    QRect entrada, etiqueta, aceptar;
    QStringList items;
    // Starts at -2 because QComboBox itself reports -1 for "nothing chosen". A test that expects
    // -1 therefore also proves that a combo box was found and read, and a window whose input is a
    // line edit leaves -2 here.
    int elegido = -2;
    QString textoEntrada;
    bool desplegada = false;
};

// Tries the known input names in a fixed order and returns the first one present and not hidden,
// or null when there is none. Being present is not enough, since a hidden input must not be taken
// for the one in use. isVisibleTo(w) asks about the child relative to w, so the result does not
// depend on whether w itself is on screen.
QWidget* entradaVisible(QWidget* w) {
    for (const char* n : {"Caja_de_texto", "Caja_de_texto_password", "Caja_de_texto_importe", "Caja_de_texto_texto",
                          "List_box", "List_box_libre"}) {
        QWidget* e = hijo(w, n);
        if (e && e->isVisibleTo(w)) return e;
    }
    return nullptr;
}

// Copies the window's state in one go. It has to run before the step that accepts or cancels,
// while the input and the list still show what the user would see. Parts that are not found keep
// their defaults: a window with no visible input gives an empty rectangle, no items and elegido at
// -2.
Vista leer(QWidget* w) {
    Vista v;
    v.titulo = w->windowTitle();
    v.posicion = w->pos();
    v.tamano = w->size();
    QWidget* e = entradaVisible(w);
    v.entrada = e ? e->geometry() : QRect();
    if (QWidget* l = hijo(w, "Texto_pregunta")) v.etiqueta = l->geometry();
    if (QWidget* b = hijo(w, "Btn_Aceptar")) v.aceptar = b->geometry();
    // qobject_cast gives null both for a null pointer and for another type, so a missing input
    // falls through both branches without a check of its own.
    if (auto* c = qobject_cast<QComboBox*>(e)) {
        for (int i = 0; i < c->count(); ++i) v.items << c->itemText(i);
        v.elegido = c->currentIndex();
        v.textoEntrada = c->currentText();
        // The popup is a widget apart from the combo box, so whether the list is dropped down is
        // asked of its view and not of the combo box.
        v.desplegada = c->view()->isVisible();
    } else if (auto* l = qobject_cast<QLineEdit*>(e)) {
        v.textoEntrada = l->text();
    }
    return v;
}

}  // namespace

// Each test queues its steps on the conductor first and then calls a prompt, which returns only
// once its window has been answered. The steps run inside that call: they type, read what the
// window shows and press a button. The test then compares the answer, the values its steps saved
// and the messages recorded. Steps queued after the call would come too late. One library object
// and one temporary folder serve the whole run, while the conductor is new for each test and data
// row.
class PruebaQuorvel : public QObject {
    Q_OBJECT
    std::unique_ptr<_Class1> d_;
    // Holds the steps and expected messages still to come, and records the messages seen. It is
    // replaced between tests, so a test must queue as many steps as it opens windows: cleanup()
    // fails on any left over.
    std::unique_ptr<Conductor> c_;
    // Holds the databases the tests build. They stay for the whole run, so the helpers that create
    // them check first whether the file is there, and QTemporaryDir removes the folder when the
    // test object goes.
    QTemporaryDir dir_;

    // A step that reads the window, types into its input and accepts.
    Conductor::Paso escribirYAceptar(const char* caja, const QString& texto, Vista* vista = nullptr) {
        // Captured by value: the step runs after this function has returned, so references to the
        // parameters would dangle. The pointers are copied as they are, so `vista` must outlive
        // the prompt, which a local of the calling test does.
        return [=](QWidget* w) {
            escribir(w, caja, texto);
            // Read after typing and before accepting, so textoEntrada holds what the box made of
            // the keys ("1234.5" typed shows "1234,5") and not the formatted answer.
            if (vista) *vista = leer(w);
            pulsar(w, "Btn_Aceptar");
        };
    }
    // Types `tecleado` at the end of the box, pastes `pegado` there when given (over the whole text
    // when `sobreTodo`), and accepts.
    static Conductor::Paso teclearPegarYAceptar(const char* nombre, const QString& tecleado, const QString& pegado,
                                                bool sobreTodo = false) {
        return [=](QWidget* w) {
            auto* caja = hijo<QLineEdit>(w, nombre);
            // Puts the cursor at the end and drops any selection. If the default text were left
            // selected, the first key would replace it, and rows such as the default "1234567890"
            // followed by "1" would test something else.
            caja->end(false);
            teclear(caja, tecleado);
            if (!pegado.isEmpty()) {
                // With everything selected the paste replaces the box's text; otherwise it goes in
                // at the cursor, after the typed keys, as in "ab" followed by "cde" giving
                // "abcde".
                if (sobreTodo) caja->selectAll();
                QGuiApplication::clipboard()->setText(pegado);
                caja->paste();
                QCoreApplication::processEvents();  // a paste refused is told once it is over
            }
            pulsar(w, "Btn_Aceptar");
            // Still open after its message: the answer was refused.
            if (w->isVisible()) pulsar(w, "Btn_Cancelar");
        };
    }
    // Step for tests that care about how the window looks, or about accepting it untouched. The
    // reading goes first because the button may close the window. `boton` is the object name of
    // the button to press.
    Conductor::Paso leerY(const char* boton, Vista* vista) {
        return [=](QWidget* w) {
            *vista = leer(w);
            pulsar(w, boton);
        };
    }
    // Path of the shared product database, built on the first call. The rows are picked for the
    // list tests: names with accents and mixed case stored out of order, decimal prices, and a
    // table with a NULL between two values.
    QString db() {
        const QString ruta = dir_.filePath("listas.db");
        // Without this check the second call would run CREATE TABLE on tables that already exist.
        // The tests also count on exactly four products being there, however many of them ran
        // before.
        if (!QFileInfo::exists(ruta))
            EntornoPrueba::ejecutarSql(ruta, "CREATE TABLE PRODUCTOS (ID INTEGER, NOMBRE TEXT COLLATE NOCASE, PRECIO REAL);"
                                             "INSERT INTO PRODUCTOS VALUES (1,'nata',1.5),(2,'Árbol',2),(3,'arroz',0.25),"
                                             "(4,'ñame',3);"
                                             "CREATE TABLE CON_NULO (V TEXT);"
                                             "INSERT INTO CON_NULO VALUES ('b'),(NULL),('a');");
        return ruta;
    }

private slots:
    // Loads the library before anything else asks it for a function or an object. When a check
    // fails here Qt Test runs none of the tests, so one clear loader error replaces a failure in
    // each of them.
    void initTestCase() {
        QVERIFY2(bibliotecaQuorvel().load(), qPrintable(bibliotecaQuorvel().errorString()));
        // Lives until the test object is destroyed. Tests share it, so what Ultima_cancelada()
        // says belongs to the latest prompt shown and has to be read before another prompt is
        // called.
        d_ = crearClass1();
        QVERIFY(d_);
    }
    // Qt Test calls this before each test function and again before each data row, so steps left
    // by one row cannot answer the windows of the next. The reset destroys any earlier conductor
    // before the new one is built; a plain assignment would have both alive for a moment.
    void init() {
        c_.reset();
        c_ = std::make_unique<Conductor>();
    }
    // Takes the results out and destroys the conductor before checking them. QVERIFY2 and QCOMPARE
    // return from the function when they fail, so checking first would leave the conductor alive
    // after a failure. The second check catches a window or message that was expected and never
    // came, which the answer alone may not show.
    void cleanup() {
        const bool fallo = c_->fallo();
        const int pendientes = c_->pendientes();
        c_.reset();
        QVERIFY2(!fallo, "una ventana sin paso previsto o que quedó abierta");
        QCOMPARE(pendientes, 0);
    }

    void entradas_de_la_biblioteca() {
        auto crear = funcionQuorvel<QuorvelFnDllGetClassObject>("DllGetClassObject");
        auto descargable = funcionQuorvel<QuorvelFnDllCanUnloadNow>("DllCanUnloadNow");
        QVERIFY(crear && descargable);
        // A non-null marker that is never dereferenced. After the failed call below the pointer
        // must be null, which shows the library clears the caller's pointer on failure instead of
        // leaving it as it was.
        void* o = reinterpret_cast<void*>(1);
        QCOMPARE(crear("{00000000-0000-0000-0000-000000000000}", quorvel::kIID__Class1, &o),
                 quorvel::CLASS_E_CLASSNOTAVAILABLE_);
        QVERIFY(o == nullptr);
        QCOMPARE(crear(quorvel::kCLSID_Class1, "{00000000-0000-0000-0000-000000000000}", &o), quorvel::E_NOINTERFACE_);
        // A null place for the result is answered with an error code and must not be written
        // through.
        QCOMPARE(crear(quorvel::kCLSID_Class1, quorvel::kIID__Class1, nullptr), quorvel::E_POINTER_);
        // Identifiers match without regard to case.
        QCOMPARE(crear(QByteArray(quorvel::kCLSID_Class1).toLower().constData(), quorvel::kIID__Class1, &o),
                 quorvel::S_OK_);
        QVERIFY(o);
        // The caller owns the object handed out. It is deleted before the unload question below,
        // so the object still counted there is the one the test class holds.
        delete static_cast<_Class1*>(o);
        QCOMPARE(descargable(), quorvel::S_FALSE_);  // d_ is alive
    }

    // Registers and unregisters the library with the settings redirected to a temporary folder, so
    // the user's own configuration is not written. The environment variable and the platform
    // layer's folder are both pointed there before the first call into the library.
    void registro() {
        QTemporaryDir config;
        // Kept so the variable can be put back at the end: the environment belongs to the whole
        // process, and tests that run later would otherwise point at a folder already deleted.
        const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        plataforma::establecerCarpetaAjustes(config.filePath("Restaurante"));
        // Hides the window-reading function of the same name within this test. It reads the
        // registered path anew on each call, so the same lambda serves to check that registering
        // wrote it and that unregistering took it away.
        auto leer = [] {
            return plataforma::LeerAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesRuta);
        };
        QCOMPARE(funcionQuorvel<QuorvelFnDllRegisterServer>("DllRegisterServer")(), quorvel::S_OK_);
        // Compared as an absolute path: the entry must find the library whatever the current
        // folder is.
        QCOMPARE(leer(), QFileInfo(RUTA_QUORVEL).absoluteFilePath());
        QCOMPARE(plataforma::LeerAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesProgID),
                 QString("Quorvel.Class1"));
        QCOMPARE(funcionQuorvel<QuorvelFnDllUnregisterServer>("DllUnregisterServer")(), quorvel::S_OK_);
        QVERIFY(leer().isEmpty());
        // qgetenv returns an empty array both for an unset variable and for one set to nothing, so
        // both end up unset. For XDG_CONFIG_HOME the two mean the same, the default folder.
        if (antes.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", antes);
    }

    // --- Date ---------------------------------------------------------------------------
    void fecha_data() {
        // The rows tell apart two kinds of bad date: text of the right shape that names no real
        // day (31/02, month 13) and text that leaves the mask unfilled ("01/02/20").
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("respuesta");  // empty: refused with "Fecha incorrecta."
        QTest::newRow("válida") << "01/02/2024" << "01/02/2024";
        // The slashes belong to the mask, so eight digits typed in a row fill the places around
        // them: "15032024" gives "15/03/2024".
        QTest::newRow("solo cifras") << "15032024" << "15/03/2024";
        QTest::newRow("31 de febrero") << "31/02/2024" << "";
        QTest::newRow("mes 13") << "01/13/2024" << "";
        QTest::newRow("incompleta") << "01/02/20" << "";
        QTest::newRow("sin tocar") << "" << "";
    }
    // One body for accepted and refused dates, chosen by whether `respuesta` is empty. A refused
    // date must show one warning and leave the window open, with the focus back in the box and no
    // answer stored; only the cancel that follows ends the prompt.
    void fecha() {
        QFETCH(QString, tecleado);
        QFETCH(QString, respuesta);
        // Starts as false so that a step that never ran fails the check below instead of passing
        // by default.
        bool abiertaTrasAviso = false;
        QWidget* foco = nullptr;
        if (!respuesta.isEmpty()) {
            c_->luego(escribirYAceptar("Caja_de_texto", tecleado));
        } else {
            // Capturing by reference works here because the step runs during the prompt call
            // further down, while these locals are still alive.
            c_->luego([&](QWidget* w) {
                escribir(w, "Caja_de_texto", tecleado);
                pulsar(w, "Btn_Aceptar");  // the message box comes and is answered inside
                // Checked between the message and the cancel, the only moment that shows the
                // refusal left the window open. resp(w) must already be "|" here, so the refused
                // text has not been kept as an answer.
                abiertaTrasAviso = w->isVisible() && resp(w) == "|";
                foco = w->focusWidget();
                QVERIFY(foco == hijo(w, "Caja_de_texto"));
                pulsar(w, "Btn_Cancelar");
            });
            // Queued after the step, because the message comes up while that step is still inside
            // its press of Aceptar.
            c_->aceptarMensaje();
        }
        const QString r = d_->Preguntar_Fecha("Fecha de alta", "Fecha:", "##/##/####", "", k0, k0, k0, k0);
        if (!respuesta.isEmpty()) {
            QCOMPARE(r, respuesta);
            QVERIFY(!d_->Ultima_cancelada());
            QVERIFY(c_->mensajes().isEmpty());
        } else {
            QVERIFY(abiertaTrasAviso);
            // The "|" comes from the cancel that closed the window, not from the wrong date, which
            // is why Ultima_cancelada() must be true as well.
            QCOMPARE(r, QString("|"));
            QVERIFY(d_->Ultima_cancelada());
            QCOMPARE(c_->mensajes().size(), 1);
            QCOMPARE(c_->mensajes()[0].texto, QString("Fecha incorrecta."));
            // The message carries the caption of its window, which is the title given to the
            // prompt with one blank in front.
            QCOMPARE(c_->mensajes()[0].titulo, QString(" Fecha de alta"));
            QCOMPARE(c_->mensajes()[0].icono, QMessageBox::Warning);
        }
    }
    // Accepting without touching the box returns the initial date, and the box shows it in the
    // same form as the answer.
    void fecha_con_valor_inicial() {
        Vista v;
        c_->luego(leerY("Btn_Aceptar", &v));
        QCOMPARE(d_->Preguntar_Fecha("F", "Fecha:", "##/##/####", "15/03/2024", k0, k0, k0, k0), QString("15/03/2024"));
        QCOMPARE(v.textoEntrada, QString("15/03/2024"));
    }

    // --- Amount -------------------------------------------------------------------------
    void importe_data() {
        // `mostrado` is what the box holds after the keys, `respuesta` what the prompt returns
        // once the format is applied. Keeping both tells a fault in the key rule from one in the
        // formatting.
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("punto como coma") << "1234.5" << "#,##0.00" << "1234,5" << "1.234,50";
        QTest::newRow("coma") << "1234,5" << "#,##0.00" << "1234,5" << "1.234,50";
        // Only one digit stands between the two separators, so the first cannot be a group
        // separator and the second key is dropped: "12,3,4" leaves "12,34" in the box. Compare
        // "1.234,5" further down, where three digits stand between them.
        QTest::newRow("segunda coma") << "12,3,4" << "#,##0.00" << "12,34" << "12,34";
        QTest::newRow("segundo punto") << "12.3.4" << "#,##0.000" << "12,34" << "12,340";
        // Signs, letters, the exponent letter and blanks are dropped as they are typed, so "-5+a7b
        // e" leaves "57". A negative amount cannot be typed at all.
        QTest::newRow("signos y letras") << "-5+a7b e" << "#,##0.00" << "57" << "57,00";
        QTest::newRow("vacío") << "" << "#,##0.00" << "" << "";
        QTest::newRow("sin formato") << "1234.5" << "" << "1234,5" << "1234,5";
        // The box keeps the five decimals typed; only the answer is cut to the four of its format,
        // with the last 5 rounded up: 0,12345 becomes 0,1235.
        QTest::newRow("cuatro decimales") << "0,12345" << "#,##0.0000" << "0,12345" << "0,1235";
        // Typed as in every number box: a separator followed by three digits and another
        // separator was a group separator.
        QTest::newRow("grupos y coma") << "1.234,5" << "#,##0.00" << "1.234,5" << "1.234,50";
        // Each point is settled by what follows it. The first is followed by three digits and
        // another separator, so it groups; the second then keeps its three digits as a group too,
        // and the value is one and a half million.
        QTest::newRow("millones") << "1.500.000" << "#,##0.00" << "1.500.000" << "1.500.000,00";
        QTest::newRow("entero") << "1500" << "#,##" << "1500" << "1.500";
        // Rounded to the format, halves away from zero: a format too narrow loses digits.
        QTest::newRow("milésimas a céntimos") << "0,004" << "#,##0.00" << "0,004" << "0,00";
        QTest::newRow("medio céntimo") << "0,005" << "#,##0.00" << "0,005" << "0,01";
        // The last two places are optional in this format, so 0,004 keeps its third decimal and
        // gets no fourth. Under the two-decimal format above, the same keys answer 0,00.
        QTest::newRow("precio de compra") << "0,004" << "#,##0.00##" << "0,004" << "0,004";
        // A format made only of # places prints no digit for zero, so a typed 0 is answered with
        // an empty text and still counts as accepted.
        QTest::newRow("cero entero") << "0" << "#,##" << "0" << "";
    }
    void importe() {
        QFETCH(QString, tecleado);
        QFETCH(QString, formato);
        QFETCH(QString, mostrado);
        QFETCH(QString, respuesta);
        Vista v;
        // The view is read between typing and accepting, which is how `mostrado` can be compared
        // with the raw text of the box.
        c_->luego(escribirYAceptar("Caja_de_texto_importe", tecleado, &v));
        QCOMPARE(d_->Preguntar_Importe("Precio", "Importe:", formato, "", k0, k0, k0, k0), respuesta);
        QCOMPARE(v.textoEntrada, mostrado);
        QVERIFY(!d_->Ultima_cancelada());
        // The rule the prompt seam applies to a scripted answer gives the same text.
        QCOMPARE(plataforma::respuestaImporte(mostrado, formato).value_or("|"), respuesta);
    }
    // An answer made of one separator alone, typed with either key or pasted: where the prompt
    // is told so (kSeparadorSoloEsCero) it is answered as 0 is, in the prompt's format; otherwise
    // the window says it is no number and stays open. The rule the prompt seam applies to a
    // scripted answer gives the same.
    void importe_separador_solo_data() {
        // `cero` says whether the prompt is given the option that reads a separator alone as 0.
        // The formats vary because the answer must look like a 0 formatted by each of them: 0,00
        // for prices, 0,000 for weights, nothing for whole numbers.
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("cero");
        QTest::addColumn<QString>("respuesta");  // "|": refused with `aviso`, then cancelled
        QTest::addColumn<QString>("aviso");
        QTest::newRow("coma, precio") << "," << "" << "#,##0.00" << true << "0,00" << "";
        QTest::newRow("punto, precio") << "." << "" << "#,##0.00" << true << "0,00" << "";
        QTest::newRow("coma, precio de compra") << "," << "" << "#,##0.00##" << true << "0,00" << "";
        QTest::newRow("punto, peso") << "." << "" << "#,##0.000" << true << "0,000" << "";
        QTest::newRow("coma, raciones") << "," << "" << "#,##0.0" << true << "0,0" << "";
        QTest::newRow("coma pegada") << "" << "," << "#,##0.00" << true << "0,00" << "";
        // The blanks around the point go before the paste is read, so " . " is still one separator
        // alone.
        QTest::newRow("punto pegado") << "" << " . " << "#,##0.00" << true << "0,00" << "";
        // A whole number answers 0 as its format shows it: empty.
        QTest::newRow("coma, entero") << "," << "" << "#,##" << true << "" << "";
        QTest::newRow("punto, entero") << "." << "" << "#,##" << true << "" << "";
        QTest::newRow("coma, sin la regla") << "," << "" << "#,##0.00" << false << "|" << "',' no es un número válido.";
        // The message names ',' although a point was typed: the box turns the point into the
        // decimal comma, and the message quotes the box.
        QTest::newRow("punto, sin la regla") << "." << "" << "#,##0.00" << false << "|"
                                             << "',' no es un número válido.";
        QTest::newRow("punto, entero sin la regla") << "." << "" << "#,##" << false << "|"
                                                    << "',' no es un número válido.";
        // Only one separator alone: a number with a separator is read as it always is.
        QTest::newRow("coma y cifra") << ",5" << "" << "#,##0.00" << true << "0,50" << "";
    }
    // Runs the same input twice, first through the window and then through
    // plataforma::respuestaImporte, and expects the same answer and the same warning from both. A
    // change to one rule without the other fails here.
    void importe_separador_solo() {
        QFETCH(QString, tecleado);
        QFETCH(QString, pegado);
        QFETCH(QString, formato);
        QFETCH(bool, cero);
        QFETCH(QString, respuesta);
        QFETCH(QString, aviso);
        QString enCaja;
        bool abiertaTrasAviso = false;
        c_->luego([&](QWidget* w) {
            auto* caja = hijo<QLineEdit>(w, "Caja_de_texto_importe");
            teclear(caja, tecleado);
            if (!pegado.isEmpty()) {
                QGuiApplication::clipboard()->setText(pegado);
                caja->paste();
                // Lets the events posted by the paste run before the box is read.
                QCoreApplication::processEvents();
            }
            // Copied before accepting because the later call to respuestaImporte needs the text
            // exactly as the window had it.
            enCaja = caja->text();
            pulsar(w, "Btn_Aceptar");
            if (!aviso.isEmpty()) {
                // A press of Aceptar that was refused must leave the window open with "|" as its
                // answer; it is then cancelled so that the prompt can return.
                abiertaTrasAviso = w->isVisible() && resp(w) == "|";
                pulsar(w, "Btn_Cancelar");
            }
        });
        if (!aviso.isEmpty()) c_->aceptarMensaje();
        // The option is passed as a number in the prompt's last argument, where 0 asks for none of
        // this behaviour.
        const std::int16_t opciones = cero ? quorvel::kSeparadorSoloEsCero : 0;
        // The 7 before the options is the length limit, and respuestaImporte below gets the same 7
        // so that both apply the same limit.
        QCOMPARE(d_->Preguntar_Importe_con_opciones("Precio", "Importe:", formato, "", k0, k0, k0, k0, 7, opciones),
                 respuesta);
        QCOMPARE(d_->Ultima_cancelada(), !aviso.isEmpty());
        QString leido;
        // `leido` receives the reason for a refusal. It must be the text the window showed in its
        // message, and stay empty when the answer is taken.
        const std::optional<QString> r = plataforma::respuestaImporte(
            enCaja, formato, &leido, 7, cero ? plataforma::SeparadorSolo::EsCero : plataforma::SeparadorSolo::NoEsNumero);
        QCOMPARE(r.value_or("|"), respuesta);
        QCOMPARE(leido, aviso);
        if (aviso.isEmpty()) {
            QVERIFY(c_->mensajes().isEmpty());
        } else {
            QVERIFY(abiertaTrasAviso);
            QCOMPARE(c_->mensajes().size(), 1);
            QCOMPARE(c_->mensajes()[0].texto, aviso);
            QCOMPARE(c_->mensajes()[0].titulo, QString(" Precio"));
        }
    }
    // The amount prompt without options is the prompt that refuses one separator alone.
    void importe_sin_opciones_no_toma_el_separador() {
        // The message comes up inside the press of Aceptar and is accepted by the queued
        // aceptarMensaje(); the press of Cancelar then closes the window, which is still open.
        c_->luego([](QWidget* w) {
              escribir(w, "Caja_de_texto_importe", ",");
              pulsar(w, "Btn_Aceptar");
              pulsar(w, "Btn_Cancelar");
          })
            .aceptarMensaje();
        QCOMPARE(d_->Preguntar_Importe_con_longitud("Precio", "Importe:", "#,##0.00", "", k0, k0, k0, k0, 7), QString("|"));
        // value(0) gives an empty entry when no message was recorded, so a missing message shows
        // up as a failed comparison instead of an index out of range.
        QCOMPARE(c_->mensajes().value(0).texto, QString("',' no es un número válido."));
    }

    // Pasted text is typed key by key by the amount box's own key rule, as in the program's
    // number boxes: a paste reads as typing the same keys does ("7.5" gives 7,5). What typing would
    // drop (a letter, the minus sign) is refused at the paste, whole and told (title "Pegar"); a
    // text the box holds but cannot answer is said at Aceptar (the prompt stays open).
    void importe_pegado_data() {
        // Rows with an empty `enCajaQuiere` are refused at the paste; the others get into the box,
        // and those with an `aviso` are refused at Aceptar. Which of the two happened decides the
        // title of the message and how the step goes on.
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("enCajaQuiere");  // the box after the paste
        QTest::addColumn<QString>("respuesta");     // empty: refused with `aviso`
        QTest::addColumn<QString>("aviso");
        QTest::newRow("grupos y coma") << "1.234,5" << "#,##0.00" << "1.234,5" << "1.234,50" << "";
        // No second separator follows, so the point stays the decimal one: "1.234" becomes 1,234
        // and is answered as 1,23. The row above differs only in its ending ",5", and that is
        // enough to make the same point a group separator.
        QTest::newRow("punto y tres cifras") << "1.234" << "#,##0.00" << "1,234" << "1,23" << "";
        QTest::newRow("punto suelto") << "7.5" << "#,##0.00" << "7,5" << "7,50" << "";
        QTest::newRow("blancos alrededor") << " 7\n" << "#,##0.00" << "7" << "7,00" << "";
        QTest::newRow("letras") << "12a" << "#,##0.00" << "" << ""
                                << plataforma::kPegadoNoValido.arg("12a");
        QTest::newRow("negativo") << "-3" << "#,##0.00" << "" << "" << plataforma::kPegadoNoValido.arg("-3");
        QTest::newRow("entero con decimales") << "2,5" << "#,##" << "2,5" << ""
                                              << "'2,5' no es un número entero. Este campo sólo admite números enteros.";
        // In a whole number either separator key is the decimal one: never a thousands point.
        QTest::newRow("entero agrupado") << "1.234" << "#,##" << "1,234" << ""
                                         << "'1,234' no es un número entero. Este campo sólo admite números enteros.";
        // The box takes all twenty digits; the limit of 15 is applied to the number when it is
        // accepted.
        QTest::newRow("veinte cifras") << "12345678901234567890" << "#,##" << "12345678901234567890" << ""
                                       << "'12345678901234567890' tiene demasiadas cifras: un número admite 15 como máximo.";
    }
    void importe_pegado() {
        QFETCH(QString, pegado);
        QFETCH(QString, formato);
        QFETCH(QString, enCajaQuiere);
        QFETCH(QString, respuesta);
        QFETCH(QString, aviso);
        QString enCaja;
        bool abiertaTrasAviso = false;
        // Pastes first and then looks at the box to learn which way the row went. The message of a
        // refused paste has already come and been answered by the time the events have run.
        c_->luego([&](QWidget* w) {
            auto* caja = hijo<QLineEdit>(w, "Caja_de_texto_importe");
            QGuiApplication::clipboard()->setText(pegado);
            caja->paste();
            QCoreApplication::processEvents();  // a paste refused is told once it is over
            enCaja = caja->text();
            // An empty box means the paste was refused whole, leaving nothing to accept, so the
            // step leaves by Cancelar.
            if (enCaja.isEmpty()) {
                pulsar(w, "Btn_Cancelar");
                return;
            }
            pulsar(w, "Btn_Aceptar");
            if (!aviso.isEmpty()) {
                abiertaTrasAviso = w->isVisible() && resp(w) == "|";
                pulsar(w, "Btn_Cancelar");
            }
        });
        // One message is expected whichever way the text is refused, at the paste or at Aceptar,
        // so a single line covers both kinds of row.
        if (!aviso.isEmpty()) c_->aceptarMensaje();
        const QString r = d_->Preguntar_Importe("Precio", "Importe:", formato, "", k0, k0, k0, k0);
        QCOMPARE(enCaja, enCajaQuiere);
        if (aviso.isEmpty()) {
            QCOMPARE(r, respuesta);
            QVERIFY(c_->mensajes().isEmpty());
        } else {
            // Rows refused at the paste never pressed Aceptar, so they have nothing to show about
            // the window staying open after it.
            if (!enCajaQuiere.isEmpty()) QVERIFY(abiertaTrasAviso);
            QCOMPARE(r, QString("|"));
            QCOMPARE(c_->mensajes().size(), 1);
            QCOMPARE(c_->mensajes()[0].texto, aviso);
            QCOMPARE(c_->mensajes()[0].icono, QMessageBox::Warning);
            // The title tells the two refusals apart: the one at the paste has its own title,
            // whatever the prompt is called.
            if (enCajaQuiere.isEmpty()) QCOMPARE(c_->mensajes()[0].titulo, plataforma::kTituloPegar);
        }
    }

    // An amount of a kind takes as many characters as the kind's box, its group separators not
    // counted: typing stops there, a longer paste is refused whole with one message, and so is a
    // longer answer, unless it is the default the prompt was given, which is taken as it stands.
    void importe_con_longitud_data() {
        // The prompts of these rows have a limit of 9 characters and a whole-number format, so the
        // points in the answers are put in by the format and do not use up the limit.
        QTest::addColumn<QString>("defecto");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("aviso");
        // Far over the limit on purpose: the message has to name the limit and not quote the
        // pasted text, and the length check in the test would catch a quote.
        const QString cifras(10000, u'9');
        // Typing stops at the ninth digit: of "12345678901" the box keeps 123456789, and the last
        // two keys are dropped without a message.
        QTest::newRow("tecleado de más") << "" << "12345678901" << "" << "123.456.789" << "";
        // A separator typed into a whole number is the decimal one, never a group separator: the
        // prompt says so and stays open.
        QTest::newRow("punto tecleado") << "" << "1.234" << "" << "|"
                                        << "'1,234' no es un número entero. Este campo sólo admite números enteros.";
        QTest::newRow("pegado que cabe") << "" << "" << "123456789" << "123.456.789" << "";
        QTest::newRow("10 000 cifras pegadas") << "" << "" << cifras << "" << plataforma::kNumeroNoCabe.arg(9);
        // Ten digits pass a limit of nine because they are the value the prompt was given. The
        // next row adds a key at the end: it must be dropped, leaving the default as it was and
        // still accepted.
        QTest::newRow("valor dado más largo") << "1234567890" << "" << "" << "1.234.567.890" << "";
        QTest::newRow("valor dado más largo, una cifra más") << "1234567890" << "1" << "" << "1.234.567.890" << "";
    }
    void importe_con_longitud() {
        QFETCH(QString, defecto);
        QFETCH(QString, tecleado);
        QFETCH(QString, pegado);
        QFETCH(QString, respuesta);
        QFETCH(QString, aviso);
        // Pastes replace the whole text here, so the limit is measured against the pasted text
        // alone. When the answer is refused at Aceptar the same step then cancels, which gives the
        // "|" of the row with the typed point.
        c_->luego(teclearPegarYAceptar("Caja_de_texto_importe", tecleado, pegado, true));
        if (!aviso.isEmpty()) c_->aceptarMensaje();
        // The 9 is the limit that the rows and the message with arg(9) are built on; they have to
        // change together.
        QCOMPARE(d_->Preguntar_Importe_con_longitud("Unidades", "Unidades:", "#,##", defecto, k0, k0, k0, k0, 9),
                 respuesta);
        if (!aviso.isEmpty()) {
            QCOMPARE(c_->mensajes().size(), 1);
            QCOMPARE(c_->mensajes()[0].texto, aviso);
            QVERIFY(c_->mensajes()[0].texto.size() < 120);  // never the digits themselves
        }
    }

    // --- Text ---------------------------------------------------------------------------
    void texto_data() {
        // A `longitud` of 0 sets no limit, as the rows with 0 show by returning longer texts
        // whole. `permitidos` lists the characters the box accepts.
        QTest::addColumn<QString>("permitidos");
        QTest::addColumn<int>("longitud");
        QTest::addColumn<QString>("defecto");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("aviso");  // what a refused paste says (title "Pegar")
        // Has no accented vowels and no straight apostrophe, though it does have the two accent
        // marks and ñ. The rows below depend on that: "D'Or Menú" typed comes out as "DOr Men",
        // and the same characters pasted are refused.
        const QString nombre = "abcdefghijklmnñopqrstuvwxyzABCDEFGHIJKLMNÑOPQRSTUVWXYZ ,.;:-´`1234567890!%&/()=?¿+";
        QTest::newRow("cifras") << "0123456789" << 0 << "" << "12ab34" << "" << "1234" << "";
        // A paste reads as its keys typed: what typing would drop inside it would make another
        // text, so the paste is refused whole and told; blanks and line breaks around it go.
        QTest::newRow("cifras, pegado con letras")
            << "0123456789" << 0 << "" << "12" << "3a4" << "12"
            << "El texto pegado lleva un carácter que este campo no admite (a); no se ha pegado nada.";
        // Names the refused characters, parted by blanks, and uses the plural; the row above has a
        // single one and the singular.
        QTest::newRow("cifras, pegado con punto y signo")
            << "0123456789" << 0 << "" << "" << "-1.234" << ""
            << "El texto pegado lleva caracteres que este campo no admite (- .); no se ha pegado nada.";
        // Three blanks and line-break characters surround the digits. Counted as they are they
        // would pass the limit of 5, so this also shows they are removed before the length is
        // measured: "12" and " 34\r\n" make "1234".
        QTest::newRow("cifras, pegado con blancos y salto") << "0123456789" << 5 << "" << "12" << " 34\r\n" << "1234" << "";
        // Nothing is left once the line break is gone, so the paste changes nothing and, unlike a
        // refused one, gives no message.
        QTest::newRow("cifras, pegado un salto") << "0123456789" << 5 << "" << "12" << "\n" << "12" << "";
        QTest::newRow("cifras, pegado bueno") << "0123456789" << 0 << "" << "12" << "34" << "1234" << "";
        // A blank is an allowed character in this list, so the ones around the 7 stay and only the
        // line break goes. In the digits rows the same blanks are removed.
        QTest::newRow("nombre, blancos alrededor") << nombre << 50 << "" << "" << " 7 \n" << " 7 " << "";
        QTest::newRow("nombre, apóstrofo pegado")
            << nombre << 50 << "" << "" << "D'Or" << ""
            << "El texto pegado lleva un carácter que este campo no admite ('); no se ha pegado nada.";
        QTest::newRow("nombre, vocal con tilde pegada")
            << nombre << 50 << "" << "" << "Menú de Otoño" << ""
            << "El texto pegado lleva un carácter que este campo no admite (ú); no se ha pegado nada.";
        QTest::newRow("nombre, tecleado") << nombre << 50 << "" << "D'Or Menú" << "" << "DOr Men" << "";
        QTest::newRow("cualquiera") << "" << 0 << "" << "Hola, ñandú 'x'!" << "" << "Hola, ñandú 'x'!" << "";
        QTest::newRow("longitud") << "" << 5 << "" << "abcdefgh" << "" << "abcde" << "";
        // A paste that does not fit is refused whole, with one message (title "Pegar").
        QTest::newRow("longitud, pegado de más") << "" << 5 << "" << "ab" << "cdefgh" << "ab"
                                                 << plataforma::kTextoNoCabe.arg(5);
        // With a limit of one the message says "1 carácter" in the singular, so it is written out
        // here instead of being built from the general text.
        QTest::newRow("longitud de uno, pegado de más") << "" << 1 << "" << "" << "ab" << ""
                                                        << "El texto pegado no cabe en este campo, que admite como "
                                                           "máximo 1 carácter; no se ha pegado nada.";
        QTest::newRow("longitud, pegado que cabe") << "" << 5 << "" << "ab" << "cde" << "abcde" << "";
        // The allowed characters are matched by exact case: "ABC" is dropped and "abc" stays.
        QTest::newRow("mayúsculas cuentan") << "abc" << 0 << "" << "ABCabc" << "" << "abc" << "";
        // The limit also applies to the default: "abcdef" with a limit of 3 is answered as "abc"
        // when accepted untouched.
        QTest::newRow("valor inicial recortado") << "" << 3 << "abcdef" << "" << "" << "abc" << "";
        // An accepted "|" is the same text a cancelled prompt returns. A caller can tell them
        // apart only by Ultima_cancelada(), which the test checks to be false for this row too.
        QTest::newRow("una barra aceptada") << "" << 0 << "" << "|" << "" << "|" << "";
    }
    void texto() {
        QFETCH(QString, permitidos);
        QFETCH(int, longitud);
        QFETCH(QString, defecto);
        QFETCH(QString, tecleado);
        QFETCH(QString, pegado);
        QFETCH(QString, respuesta);
        QFETCH(QString, aviso);
        // Here the paste goes in after the typed text and not over it, so the rows can check that
        // a refused paste leaves the typed part alone, as in "12" staying "12".
        c_->luego(teclearPegarYAceptar("Caja_de_texto_texto", tecleado, pegado));
        if (!aviso.isEmpty()) c_->aceptarMensaje();
        QCOMPARE(d_->Preguntar_Texto("Nombre", "Nombre:", std::int16_t(longitud), permitidos, defecto, k0, k0, k0, k0),
                 respuesta);
        QVERIFY(!d_->Ultima_cancelada());  // also for an accepted "|"
        if (!aviso.isEmpty()) {
            QCOMPARE(c_->mensajes().size(), 1);
            QCOMPARE(c_->mensajes()[0].titulo, plataforma::kTituloPegar);
            QCOMPARE(c_->mensajes()[0].texto, aviso);
        }
    }
    // Backspace and Enter are keys without a letter from the allowed list, so this shows that the
    // filter on characters does not stop them.
    void texto_retroceso_e_intro() {
        c_->luego([](QWidget* w) {
            auto* caja = hijo<QLineEdit>(w, "Caja_de_texto_texto");
            teclear(caja, "123");
            QTest::keyClick(caja, Qt::Key_Backspace);
            QTest::keyClick(caja, Qt::Key_Return);  // Enter accepts
        });
        QCOMPARE(d_->Preguntar_Texto("T", "Código:", 0, "0123456789", "", k0, k0, k0, k0), QString("12"));
    }

    void alt_a_acepta() {
        c_->luego([](QWidget* w) {
            escribir(w, "Caja_de_texto_texto", "sal");
            w->activateWindow();
            // Sent to the window and not to the box, so that it is looked up as a shortcut. The
            // answer "sal" shows both that Alt+A accepted and that no "a" ended up in the text.
            QTest::keyClick(w->windowHandle(), Qt::Key_A, Qt::AltModifier);
        });
        QCOMPARE(d_->Preguntar_Texto("T", "Ingrediente:", 0, "", "", k0, k0, k0, k0), QString("sal"));
    }

    // --- Password -----------------------------------------------------------------------
    void password_data() {
        // The echo mode travels as an int so that the column needs no registered type for the
        // enum.
        QTest::addColumn<QString>("passChar");
        QTest::addColumn<int>("eco");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("asterisco") << "*" << int(QLineEdit::Password) << "*****";
        QTest::newRow("otro carácter") << "#" << int(QLineEdit::Password) << "#####";
        QTest::newRow("en claro") << "" << int(QLineEdit::Normal) << "decde";
    }
    void password() {
        QFETCH(QString, passChar);
        QFETCH(int, eco);
        QFETCH(QString, mostrado);
        // No echo mode has the value -1, so a step that did not run cannot match any row.
        int echo = -1;
        QString visto;
        c_->luego([&](QWidget* w) {
            auto* caja = hijo<QLineEdit>(w, "Caja_de_texto_password");
            teclear(caja, "de");  // the initial text is selected: typing replaces it
            teclear(caja, "cde");
            echo = caja->echoMode();
            // displayText() is what the box paints, so it shows which masking character is in use;
            // text() would give the typed letters in all three rows.
            visto = caja->displayText();
            QTest::keyClick(caja, Qt::Key_Enter);
        });
        // The five letters "decde" also show that the initial "abc" was replaced and not added to.
        // The step accepts with the keypad's Enter, where the text test uses the main one.
        QCOMPARE(d_->Preguntar_Password("Clave", "Clave:", "abc", k0, k0, k0, k0, passChar), QString("decde"));
        QCOMPARE(echo, eco);
        QCOMPARE(visto, mostrado);
    }

    // --- Leaving without accepting ------------------------------------------------------
    void cancelar_data() {
        QTest::addColumn<QString>("salida");
        QTest::newRow("Cancelar") << "Cancelar";
        QTest::newRow("cuadro de cierre") << "cierre";
        QTest::newRow("Alt+C") << "Alt+C";
    }
    void cancelar() {
        QFETCH(QString, salida);
        // The three ways out have to behave alike, so the rest of the test does not know which one
        // it is using.
        auto salir = [salida](QWidget* w) {
            if (salida == "Cancelar") pulsar(w, "Btn_Cancelar");
            else if (salida == "cierre") w->close();
            else {
                w->activateWindow();
                QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::AltModifier);  // through the shortcut map
            }
        };
        // Every kind of window: escape does nothing, then the way out answers "|".
        bool seguiaAbierta = true;
        auto paso = [&](QWidget* w) {
            // Escape goes to the input when there is one, where the user's keys would go, and to
            // the window otherwise.
            QTest::keyClick(entradaVisible(w) ? entradaVisible(w) : w, Qt::Key_Escape);
            // Gathers the result over all the windows: once one of them has closed on Escape it
            // stays false.
            seguiaAbierta = seguiaAbierta && w->isVisible();
            salir(w);
        };
        // One step for each of the six prompts below. Adding or removing a prompt means changing
        // this count, or cleanup() fails on a window with no step or a step with no window.
        for (int i = 0; i < 6; ++i) c_->luego(paso);
        QCOMPARE(d_->Preguntar_Fecha("T", "P", "##/##/####", "", k0, k0, k0, k0), QString("|"));
        QVERIFY(d_->Ultima_cancelada());
        QCOMPARE(d_->Preguntar_Password("T", "P", "x", k0, k0, k0, k0, "*"), QString("|"));
        QVERIFY(d_->Ultima_cancelada());
        // An initial value must not leak into the answer of a cancelled prompt: with "5" in the
        // box the result is still "|".
        QCOMPARE(d_->Preguntar_Importe("T", "P", "#,##0.00", "5", k0, k0, k0, k0), QString("|"));
        QCOMPARE(d_->Preguntar_Texto("T", "P", 0, "", "x", k0, k0, k0, k0), QString("|"));
        QCOMPARE(d_->Preguntar_ListBox("T", "P", "a", k0, k0, k0, k0, {"a", "b"}), QString("|"));
        QCOMPARE(d_->Preguntar_ListBox_RS_Libre("T", "P", "x", db(), "PRODUCTOS", "NOMBRE", "", k0, k0, k0, k0, k0),
                 QString("|"));
        QVERIFY(d_->Ultima_cancelada());
        QVERIFY(seguiaAbierta);
    }

    // --- Place and size -----------------------------------------------------------------
    void geometria_data() {
        // Positions and widths are passed in twips, 15 to a pixel, while the expected values are
        // in pixels. The default place 2730, 2010 is 182, 134, and the client area of 4950 × 1695
        // is 330 × 113.
        QTest::addColumn<QString>("clase");
        QTest::addColumn<int>("posX");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QRect>("entrada");
        QTest::addColumn<QRect>("etiqueta");
        QTest::addColumn<QPoint>("posicion");
        QTest::addColumn<QSize>("tamano");
        // Own place 2730, 2010 and outer size 5040 × 2100 twips (client 4950 × 1695).
        QTest::newRow("fecha") << "fecha" << 0 << 0 << QRect(8, 89, 316, 19) << QRect(8, 8, 235, 65) << QPoint(182, 134)
                               << QSize(330, 113);
        QTest::newRow("texto") << "texto" << 0 << 0 << QRect(8, 89, 316, 19) << QRect(8, 8, 235, 88) << QPoint(182, 134)
                               << QSize(330, 113);
        QTest::newRow("lista") << "lista" << 0 << 0 << QRect(8, 87, 316, 21) << QRect(8, 8, 235, 88) << QPoint(182, 134)
                               << QSize(330, 113);
        // A left of 4500 twips is pixel 300. The width of 9000 is the outer one; less the 90 twips
        // of the borders it leaves 8910, or 594 pixels, and the input grows with it: 580 is 594
        // less the same 14 pixels as 316 is 330 less 14.
        QTest::newRow("ancha") << "lista" << 4500 << 9000 << QRect(8, 87, 580, 21) << QRect(8, 8, 499, 88)
                               << QPoint(300, 134) << QSize(594, 113);
    }
    void geometria() {
        QFETCH(QString, clase);
        QFETCH(int, posX);
        QFETCH(int, ancho);
        QFETCH(QRect, entrada);
        QFETCH(QRect, etiqueta);
        QFETCH(QPoint, posicion);
        QFETCH(QSize, tamano);
        Vista v;
        c_->luego(leerY("Btn_Cancelar", &v));
        // The prompts take 16-bit numbers, so a row's values must stay within 32767 twips.
        const std::int16_t x = std::int16_t(posX), w = std::int16_t(ancho);
        if (clase == "fecha") d_->Preguntar_Fecha("Título", "P", "##/##/####", "", x, k0, k0, w);
        else if (clase == "texto") d_->Preguntar_Texto("Título", "P", 0, "", "", x, k0, k0, w);
        else d_->Preguntar_ListBox("Título", "P", "", x, k0, k0, w, {});
        QCOMPARE(v.titulo, QString(" Título"));
        QCOMPARE(v.posicion, posicion);
        QCOMPARE(v.tamano, tamano);
        QCOMPARE(v.entrada, entrada);
        QCOMPARE(v.etiqueta, etiqueta);
        // The button keeps its distance from the right edge. With the default width it starts at
        // (5040 - 975 - 240) / 15 = 255, and with 9000 at 519. The max stands for the window's own
        // width, used when the row gives 0.
        QCOMPARE(v.aceptar.left(), (std::max(ancho, 5040) - 975 - 240) / 15);
    }
    void titulo_vacio() {
        Vista v;
        c_->luego(leerY("Btn_Cancelar", &v));
        d_->Preguntar_Texto("", "P", 0, "", "", k0, k0, k0, k0);
        QCOMPARE(v.titulo, QString(" "));
    }

    // --- Lists --------------------------------------------------------------------------
    void lista_de_25() {
        QVariantList items;
        // Given in descending order so that sorting has something to do, and with two digits so
        // that the order of the text is also the order of the numbers.
        for (int i = 25; i >= 1; --i) items << QString("Elemento %1").arg(i, 2, 10, QChar('0'));  // 25 … 01
        Vista v;
        c_->luego([&](QWidget* w) {
            v = leer(w);
            // Index 2 counts in the sorted list: 05, 06, 07. That is why the answer expected below
            // is "Elemento 07".
            hijo<QComboBox>(w, "List_box")->setCurrentIndex(2);
            pulsar(w, "Btn_Aceptar");
        });
        const QString r = d_->Preguntar_ListBox("L", "Elija:", "", k0, k0, k0, k0, items);
        // The first 21 arguments (25 down to 05), sorted; nothing chosen at first.
        QCOMPARE(v.items.size(), 21);
        QCOMPARE(v.items.first(), QString("Elemento 05"));
        QCOMPARE(v.items.last(), QString("Elemento 25"));
        QCOMPARE(v.elegido, -1);
        QVERIFY(!v.desplegada);
        QCOMPARE(r, QString("Elemento 07"));
    }
    // A list of records shows every entry, in the order given (more than the list of items
    // keeps), after the empty item when asked, dropped down when asked, as wide as its widest
    // entry needs within the screen; the answer is the entry chosen.
    void lista_de_registros_entera_data() {
        // Both columns are passed on to the prompt as numbers. They are independent of each other:
        // the first adds an empty entry at the top, the second opens the list with the window.
        QTest::addColumn<int>("vacio");
        QTest::addColumn<int>("desplegado");
        QTest::newRow("vacío, desplegada") << 1 << 1;
        QTest::newRow("vacío, cerrada") << 1 << 0;
        QTest::newRow("sin vacío, cerrada") << 0 << 0;
    }
    void lista_de_registros_entera() {
        QFETCH(int, vacio);
        QFETCH(int, desplegado);
        QStringList entradas;
        // Sixty names and the long one make 61 entries, well past the 21 that the list of loose
        // items keeps. The long name also sets how wide the popup has to be.
        for (int i = 1; i <= 60; ++i) entradas << QString("Bodega %1").arg(i, 2, 10, QChar('0'));
        entradas << "BODEGAS Y VIÑEDOS DE LA RIBERA DEL DUERO HERMANOS FERNÁNDEZ-VILLAVERDE DE ARRIBA (nº 61)";
        Vista v;
        int visible = 0, necesario = 0, ancho = 0, pantalla = 0;
        c_->luego([&](QWidget* w) {
            v = leer(w);
            auto* lista = hijo<QComboBox>(w, "List_box");
            // Opened by the step because the widths can only be measured on a popup that is
            // showing, and in two of the rows the prompt leaves it closed. The view has been read
            // before this, so `desplegada` still tells what the prompt did.
            lista->showPopup();
            QCoreApplication::processEvents();
            // The viewport is the part left for text once a scroll bar and the frame have taken
            // theirs; the popup window's own width is taken apart, to compare with the screen.
            visible = lista->view()->viewport()->width();
            ancho = lista->view()->window()->width();
            pantalla = lista->screen()->availableGeometry().width();
            // Width of the longest entry in the view's own font plus the margin an item view
            // leaves on both sides of its text.
            necesario = QFontMetrics(lista->view()->font()).horizontalAdvance(entradas.last()) +
                        2 * (lista->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista->view()) + 1);
            lista->hidePopup();
            lista->setCurrentIndex(lista->count() - 1);
            pulsar(w, "Btn_Aceptar");
        });
        const QString r = d_->Preguntar_ListBox_Registros("L", "Elija:", "", k0, k0, k0, k0, entradas, std::int16_t(vacio),
                                                          std::int16_t(desplegado));
        // The empty entry goes in front of the names and the names keep the order given. Even then
        // nothing is chosen at first: the index is -1 and not 0.
        QCOMPARE(v.items, (vacio == 1 ? QStringList{QString()} : QStringList()) + entradas);
        QCOMPARE(v.elegido, -1);
        QCOMPARE(v.desplegada, desplegado == 1);
        // An entry may be cut off only when the popup already takes the whole width of the screen.
        QVERIFY2(visible >= necesario || ancho == pantalla,
                 qPrintable(QString("%1 px de ancho útil, %2 necesarios").arg(visible).arg(necesario)));
        QVERIFY(ancho <= pantalla);
        QCOMPARE(r, entradas.last());
    }
    // The names of a list of records stay in memory after its pick only while the pick's source
    // holds them: once the source has let them go (read anew after another copy's commit), the
    // next list of records leaves nothing of them held.
    void lista_de_registros_soltada() {
        // Works through Qt's implicit sharing. A copied QString points at the same data as its
        // source, and isDetached() is true only when nobody else holds that data, so this one
        // string shows whether the library still keeps the first list.
        QString testigo;  // shares the text of one name of the first list
        {
            QStringList antes;
            for (int i = 0; i < 5000; ++i) antes << QString("Producto %1").arg(i);
            testigo = antes.first();
            // Both ways of filling the list are tried, with and without the empty entry, since
            // either of them could keep hold of the names.
            for (const int vacio : {0, 1}) {
                c_->luego([](QWidget* w) { pulsar(w, "Btn_Cancelar"); });
                d_->Preguntar_ListBox_Registros("L", "Elija:", "", k0, k0, k0, k0, antes, std::int16_t(vacio), 0);
            }
            // The control for the final check: while `antes` is alive the text must be shared. If
            // it were not, the last line would pass whatever the library kept.
            QVERIFY(!testigo.isDetached());
        }
        QStringList despues;
        for (int i = 0; i < 5000; ++i) despues << QString("Producto nuevo %1").arg(i);
        c_->luego([](QWidget* w) { pulsar(w, "Btn_Cancelar"); });
        // Showing another list is what must make the library drop the first. By now `antes` has
        // gone out of scope, so apart from the witness only the library could still hold its
        // names.
        d_->Preguntar_ListBox_Registros("L", "Elija:", "", k0, k0, k0, k0, despues, 0, 0);
        // Deferred deletes wait for an event loop to run them. Sent by hand here, they destroy the
        // closed windows, whose lists could otherwise still share the text.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the windows shown are gone
        QVERIFY(testigo.isDetached());
    }
    void lista_valor_inicial_data() {
        QTest::addColumn<QString>("defecto");
        QTest::addColumn<int>("elegido");
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("presente") << "Bruto" << 1 << "Bruto";
        // A default that is not among the items chooses nothing, and accepting then gives an empty
        // answer instead of the default.
        QTest::newRow("ausente") << "Otro" << -1 << "";
        QTest::newRow("vacío") << "" << -1 << "";
    }
    void lista_valor_inicial() {
        QFETCH(QString, defecto);
        QFETCH(int, elegido);
        QFETCH(QString, respuesta);
        Vista v;
        c_->luego(leerY("Btn_Aceptar", &v));
        QCOMPARE(d_->Preguntar_ListBox("L", "P", defecto, k0, k0, k0, k0, {"Neto", "Bruto", "Añada"}), respuesta);
        // The list sorts what it is given, so "Bruto", second of the arguments, is at index 1 only
        // because "Añada" goes before it and "Neto" after.
        QCOMPARE(v.items, QStringList({"Añada", "Bruto", "Neto"}));
        QCOMPARE(v.elegido, elegido);
    }
    // A null argument ends the list: "a" comes after it and is never shown.
    void lista_se_detiene_en_un_nulo() {
        Vista v;
        c_->luego(leerY("Btn_Aceptar", &v));
        d_->Preguntar_ListBox("L", "P", "", k0, k0, k0, k0, {"b", QVariant(), "a"});
        QCOMPARE(v.items, QStringList({"b"}));
    }
    void lista_vacia() {
        Vista v;
        c_->luego(leerY("Btn_Aceptar", &v));
        // Accepting with nothing to choose gives an empty text and not "|", and it does not count
        // as cancelled.
        QCOMPARE(d_->Preguntar_ListBox("L", "P", "", k0, k0, k0, k0, {}), QString(""));
        QVERIFY(v.items.isEmpty());
        QVERIFY(!d_->Ultima_cancelada());
    }

    void columnas_data() {
        // `libre` picks between the plain list and the one whose text can be edited. `tabla` can
        // be a table name or a whole SELECT, and `campo` is the column listed.
        QTest::addColumn<bool>("libre");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("defecto");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("respuesta");
        // Order by language: Á sorts with A, ñ right after n, and case is ignored. By character
        // code the result would be arroz, nata, Árbol, ñame.
        const QStringList orden{"Árbol", "arroz", "nata", "ñame"};
        QTest::newRow("tabla") << false << "PRODUCTOS" << "NOMBRE" << "arroz" << (QStringList{""} + orden) << "arroz";
        // The column is found although its case differs, "Nombre" for NOMBRE. The empty entry
        // comes first here as it does for a table, while the free list has none.
        QTest::newRow("consulta") << false << "SELECT NOMBRE FROM PRODUCTOS WHERE ID > 2" << "Nombre" << ""
                                  << QStringList{"", "arroz", "ñame"} << "";
        // With no rows the list is entirely empty, without the blank entry that other results get.
        QTest::newRow("consulta sin filas") << false << "SELECT NOMBRE FROM PRODUCTOS WHERE ID > 99" << "NOMBRE" << ""
                                            << QStringList{} << "";
        // Numbers are listed with a decimal comma, and the default has to be given in that form,
        // "1,5", to be found in the list.
        QTest::newRow("números") << false << "PRODUCTOS" << "PRECIO" << "1,5"
                                 << QStringList{"", "0,25", "1,5", "2", "3"} << "1,5";
        QTest::newRow("valor inicial ausente") << false << "PRODUCTOS" << "NOMBRE" << "pan" << (QStringList{""} + orden)
                                               << "";
        QTest::newRow("fichero ausente") << false << "PRODUCTOS" << "NOMBRE" << "" << QStringList{} << "";
        QTest::newRow("campo ausente") << false << "PRODUCTOS" << "NADA" << "" << QStringList{""} << "";
        // The rows hold b, NULL, a. Reading ends at the NULL, so only b is listed after the empty
        // entry.
        QTest::newRow("se detiene en un nulo") << false << "CON_NULO" << "V" << "" << QStringList{"", "b"} << "";
        QTest::newRow("libre") << true << "PRODUCTOS" << "NOMBRE" << "nata" << orden << "nata";
        // Here a default that is not in the list stays as the text of the box and is the answer.
        // The plain list with the same "pan" answers an empty text.
        QTest::newRow("libre, otro texto") << true << "PRODUCTOS" << "NOMBRE" << "pan" << orden << "pan";
        QTest::newRow("libre, fichero ausente") << true << "PRODUCTOS" << "NOMBRE" << "pan" << QStringList{} << "";
    }
    void columnas() {
        QFETCH(bool, libre);
        QFETCH(QString, tabla);
        QFETCH(QString, campo);
        QFETCH(QString, defecto);
        QFETCH(QStringList, items);
        QFETCH(QString, respuesta);
        // The row's name decides which file is used: only a name with both "fichero" and "ausente"
        // gets the path that does not exist. "campo ausente" and "valor inicial ausente" use the
        // real database, so renaming a row can change what it tests.
        const QString ruta = QString(QTest::currentDataTag()).contains("ausente") && QString(QTest::currentDataTag()).contains("fichero")
                                 ? dir_.filePath("no_existe.db")
                                 : db();
        Vista v;
        c_->luego(leerY("Btn_Aceptar", &v));
        const QString r = libre ? d_->Preguntar_ListBox_RS_Libre("C", "P", defecto, ruta, tabla, campo, "", k0, k0, k0, k0, 1)
                                : d_->Preguntar_ListBox_RS("C", "P", defecto, ruta, tabla, campo, "", k0, k0, k0, k0, 1);
        QCOMPARE(v.items, items);
        QCOMPARE(r, respuesta);
        if (!items.isEmpty()) QVERIFY(v.desplegada);  // Desplegado 1
        // SQLite creates a missing file when it is opened for writing, so a prompt over a wrong
        // path could leave an empty database behind.
        QVERIFY(!QFileInfo::exists(dir_.filePath("no_existe.db")));
    }
    void columna_libre_tecleada() {
        c_->luego([](QWidget* w) {
            auto* lista = hijo<QComboBox>(w, "List_box_libre");
            lista->hidePopup();
            // The keys go to the line edit inside the combo box. "Ñoquis" is not in the table, so
            // getting it back shows that free text is returned as typed.
            teclear(lista->lineEdit(), "Ñoquis");
            QTest::keyClick(lista->lineEdit(), Qt::Key_Return);
        });
        QCOMPARE(d_->Preguntar_ListBox_RS_Libre("C", "P", "", db(), "PRODUCTOS", "NOMBRE", "", k0, k0, k0, k0, 0),
                 QString("Ñoquis"));
    }
    // Typing in a closed list: a space is part of the search, and never opens the list.
    void buscar_tecleando_data() {
        QTest::addColumn<int>("desplegado");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("respuesta");
        // The product search asks with the list closed, the family prompt with it dropped down.
        QTest::newRow("nombre del producto") << 0 << "COLIFLOR P" << "COLIFLOR PELADO";
        QTest::newRow("familia") << 1 << "COLIFLOR P" << "COLIFLOR PELADO";
        // Case is ignored, and of the two names that begin with "COLIFLOR " the next letter picks:
        // "a" gives AHUMADO, "P" gives PELADO.
        QTest::newRow("minúsculas") << 0 << "coliflor a" << "COLIFLOR AHUMADO";
        // No entry begins with "COLIFLOR X", so that key changes nothing and the choice stays on
        // the first match for what came before, COLIFLOR AHUMADO.
        QTest::newRow("letra sin salida") << 0 << "COLIFLOR X" << "COLIFLOR AHUMADO";
        // Backspace takes back the letter refused, not the one before it ("\b" is Backspace).
        QTest::newRow("retroceso tras letra sin salida") << 0 << "COLIFLOR X\bP" << "COLIFLOR PELADO";
        QTest::newRow("retroceso tras letra sin salida, desplegada") << 1 << "COLIFLOR X\bP" << "COLIFLOR PELADO";
    }
    void buscar_tecleando() {
        QFETCH(int, desplegado);
        QFETCH(QString, tecleado);
        QFETCH(QString, respuesta);
        // A file of its own, with names that share long beginnings. The search has to get past the
        // blank: COL LOMBARDA and COLIFLORES both match the first letters and drop out later.
        const QString ruta = dir_.filePath("coliflor.db");
        if (!QFileInfo::exists(ruta))
            EntornoPrueba::ejecutarSql(ruta, "CREATE TABLE P (NOMBRE TEXT COLLATE NOCASE);"
                                             "INSERT INTO P VALUES ('COLIFLOR PELADO'),('COL LOMBARDA'),"
                                             "('COLIFLOR AHUMADO'),('CEBOLLA'),('COLIFLORES');");
        // The second flag starts as true so that, in the rows with a closed list, a step that
        // never reached the space fails instead of passing.
        bool abiertaAlPrincipio = false, abiertaTrasElEspacio = true;
        c_->luego([&](QWidget* w) {
            auto* lista = hijo<QComboBox>(w, "List_box");
            abiertaAlPrincipio = lista->view()->isVisible();
            // The keys go where the user's would: to the open list, or to the list box.
            auto destino = [lista] { return lista->view()->isVisible() ? lista->view() : static_cast<QWidget*>(lista); };
            // Position of the first blank in the keys. The state of the list is noted right after
            // that key, since in a combo box a space would normally open the popup.
            const int espacio = int(tecleado.indexOf(' '));
            for (int i = 0; i < tecleado.size(); ++i) {
                // One key at a time, with the target asked for anew before each: if a key opened
                // or closed the list, the next one must go where the focus would be.
                teclear(destino(), tecleado.mid(i, 1));
                if (i == espacio) abiertaTrasElEspacio = lista->view()->isVisible();
            }
            // A single Return has to be enough in both states, choosing the entry and accepting
            // the window; the step sends nothing else.
            QTest::keyClick(destino(), Qt::Key_Return);
        });
        const std::int16_t d = std::int16_t(desplegado);
        QCOMPARE(d_->Preguntar_ListBox_RS("Buscar", "Nombre:", "", ruta, "P", "NOMBRE", "", k0, k0, k0, k0, d),
                 respuesta);
        QCOMPARE(abiertaAlPrincipio, desplegado == 1);
        QCOMPARE(abiertaTrasElEspacio, desplegado == 1);
    }

    // Every prompt shows its whole question and its whole caption, however long: the window
    // grows (or the text wraps) rather than hide any of it.
    void textos_largos_enteros_data() {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("pregunta");
        const QString calcular =
            "Seleccione el criterio por el que desea calcular el Precio de compra del Producto:\n\n"
            "* Nota: Para realizar el cálculo, no se tendrá en cuenta ningún método de cálculo por históricos "
            "(FIFO, LILO, FILO, LIFO, ...)";
        const QString precio = "A continuación, introduzca el precio al que vende el proveedor "
                               "'DISTRIBUCIONES HOSTELERAS DEL MEDITERRÁNEO Y LEVANTE':\n\n[ Kilogramo (kg.) = ... € ]";
        const QString buscar =
            "Introduzca el nombre del Producto a localizar (basta con introducir las primeras letras):";
        const QString largo = "Recalcular Precio de compra del Producto de la ficha de producción";
        // Crosses every kind of prompt with a long question and with a long caption, so that a
        // layout change in one kind of window cannot pass because another was measured.
        for (const char* clase : {"fecha", "password", "importe", "texto", "lista", "columna", "libre"}) {
            QTest::newRow(QByteArray(clase) + " calcular") << clase << "Recalcular Precio de compra del Producto"
                                                           << calcular;
            QTest::newRow(QByteArray(clase) + " título largo") << clase << largo << buscar;
        }
        QTest::newRow("importe precio") << "importe" << "Modificar precio" << precio;
        QTest::newRow("columna ancha") << "columna" << "Búsqueda por Nombre del Producto" << buscar;
    }
    void textos_largos_enteros() {
        QFETCH(QString, clase);
        QFETCH(QString, titulo);
        QFETCH(QString, pregunta);
        QRect cliente, etiqueta, entrada;
        int altoNecesario = 0, anchoCliente = 0;
        // The sizes are taken inside the step, once the window has been laid out and before it
        // closes, and are checked after the prompt returns.
        c_->luego([&](QWidget* w) {
            auto* l = hijo<QLabel>(w, "Texto_pregunta");
            cliente = w->rect();
            // Width of the client area. The caption check at the end adds 6 pixels for the
            // borders, which is the 90 twips between the outer 5040 and the client 4950, because
            // the title bar spans the outer width.
            anchoCliente = w->width();
            etiqueta = l->geometry();
            // Height the wrapped text needs at the width the label really has. Comparing it with
            // the label's height shows whether any line is cut off.
            altoNecesario = l->heightForWidth(l->width());
            entrada = entradaVisible(w)->geometry();
            pulsar(w, "Btn_Cancelar");
        });
        // Only the kind "columna" is given a width, 7500 twips; the others use their own and have
        // to grow by themselves.
        const std::int16_t ancho = clase == "columna" ? 7500 : 0;
        if (clase == "fecha") d_->Preguntar_Fecha(titulo, pregunta, "##/##/####", "", k0, k0, k0, k0);
        else if (clase == "password") d_->Preguntar_Password(titulo, pregunta, "", k0, k0, k0, k0, "*");
        else if (clase == "importe") d_->Preguntar_Importe(titulo, pregunta, "#,##0.00", "", k0, k0, k0, k0);
        else if (clase == "texto") d_->Preguntar_Texto(titulo, pregunta, 0, "", "", k0, k0, k0, k0);
        else if (clase == "lista") d_->Preguntar_ListBox(titulo, pregunta, "", k0, k0, k0, k0, {"Precio medio"});
        else if (clase == "columna")
            d_->Preguntar_ListBox_RS(titulo, pregunta, "", db(), "PRODUCTOS", "NOMBRE", "", k0, k0, k0, ancho, k0);
        else d_->Preguntar_ListBox_RS_Libre(titulo, pregunta, "", db(), "PRODUCTOS", "NOMBRE", "", k0, k0, k0, k0, k0);
        // The label holds its whole text, lies inside the window and ends above the input.
        QVERIFY2(altoNecesario <= etiqueta.height(), qPrintable(QString("%1 > %2").arg(altoNecesario).arg(etiqueta.height())));
        QVERIFY(cliente.contains(etiqueta));
        // Measured from the text and not from the bottom of the label, whose box may be taller
        // than its text and reach down as far as the input.
        QVERIFY2(etiqueta.top() + altoNecesario <= entrada.top(),
                 qPrintable(QString("%1 > %2").arg(etiqueta.top() + altoNecesario).arg(entrada.top())));
        QVERIFY(cliente.contains(entrada));
        // Wide enough for the caption (" " + title) in the title bar.
        QVERIFY(anchoCliente + 6 >= QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(" " + titulo));
    }

    void ventanas_fijas_muestran_sus_textos() {
        // The key-change and printer windows: every label shows whole.
        auto comprobar = [](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>()) {
                // Hidden and empty labels show nothing, so their size does not matter.
                if (!l->isVisibleTo(w) || l->text().isEmpty()) continue;
                // A wrapping label needs the height of its text at its real width; a label of one
                // line needs its size hint. For the same reason the width check below excuses
                // labels that wrap.
                const int alto = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
                QVERIFY2(alto <= l->height(), qPrintable(l->objectName()));
                QVERIFY2(l->sizeHint().width() <= l->width() || l->wordWrap(), qPrintable(l->objectName()));
                // A label's own geometry is relative to its parent, which may be a frame inside
                // the window, so its corner is mapped to the window before the comparison.
                QVERIFY(w->rect().contains(QRect(l->mapTo(w, QPoint(0, 0)), l->size())));
            }
        };
        // The steps are taken in the order of the two calls below: first the key change, then the
        // printers.
        c_->luego([&](QWidget* w) {
              comprobar(w);
              pulsar(w, "Btn_Cancelar");
          })
            .luego([&](QWidget* w) {
                comprobar(w);
                pulsar(w, "Btn_Cancelar");
            });
        d_->Modificar_password("Clave para modificar datos", k0, k0, "");
        d_->Mostrar_Impresoras(k0, k0);
    }

    // Leaves out the last argument in the second call. The list must come up closed, so the 1 of
    // the first call is not remembered and the default is not to drop down.
    void segunda_pregunta_sin_desplegar() {
        Vista a, b;
        c_->luego(leerY("Btn_Cancelar", &a)).luego(leerY("Btn_Cancelar", &b));
        d_->Preguntar_ListBox_RS("C", "P", "", db(), "PRODUCTOS", "NOMBRE", "", k0, k0, k0, k0, 1);
        d_->Preguntar_ListBox_RS("C", "P", "", db(), "PRODUCTOS", "NOMBRE", "", k0, k0, k0, k0);
        QVERIFY(a.desplegada);
        QVERIFY(!b.desplegada);
    }
    void conexion_del_programa_intacta() {
        // The program's open connections and the library's own never share a name, whatever
        // each side has opened before.
        std::vector<std::unique_ptr<plataforma::ConexionBD>> propias;
        // Qt keeps database connections by name for the whole process, and adding one under a name
        // in use replaces the old one. Sixty open at once make a clash likely if the library
        // numbered its own in a similar way.
        for (int i = 0; i < 60; ++i) propias.push_back(std::make_unique<plataforma::ConexionBD>(db()));
        Vista v;
        c_->luego(leerY("Btn_Aceptar", &v));
        d_->Preguntar_ListBox_RS("C", "P", "", db(), "PRODUCTOS", "NOMBRE", "", k0, k0, k0, k0, 0);
        QCOMPARE(v.items.size(), 5);
        // Each connection has to answer still after the library has opened and closed its own; a
        // replaced one would not return the 4. The list itself has 5 entries, the four names and
        // the empty one.
        for (auto& c : propias) QCOMPARE(c->valor("SELECT COUNT(*) FROM PRODUCTOS").toInt(), 4);
    }

    // --- Key change ---------------------------------------------------------------------
    void cambio_de_clave_data() {
        QTest::addColumn<QString>("actual");
        // Attempts are made one after another in the same window. In the rows without Enter each
        // one but the last must be refused, so there is one message fewer than attempts.
        QTest::addColumn<QStringList>("intentos");  // "actual;nueva1;nueva2" per attempt
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<QString>("respuesta");
        // Each attempt sent by Enter in each box and on each button, which changes nothing: the
        // window stays open, without a message, and is then cancelled.
        QTest::addColumn<bool>("conEnter");
        const QString malActual = "Clave actual incorrecta.";
        const QString malNueva =
            "Nueva clave incorrecta. Verifique que la nueva clave introducida es la misma en ambos campos.";
        QTest::newRow("directo") << "Secreta" << QStringList{"Secreta;nueva;nueva"} << QStringList{} << "nueva" << false;
        // The current key is compared exactly: case counts here, and a blank at the end counts in
        // the next row. Both are refused with the same message and corrected in the second
        // attempt.
        QTest::newRow("mayúsculas") << "Secreta" << QStringList{"secreta;n;n", "Secreta;n;n"} << QStringList{malActual}
                                    << "n" << false;
        QTest::newRow("blanco final") << "Secreta" << QStringList{"Secreta ;n;n", "Secreta;n;n"}
                                      << QStringList{malActual} << "n" << false;
        QTest::newRow("nuevas distintas") << "Secreta" << QStringList{"Secreta;uno;dos", "Secreta;uno;uno"}
                                          << QStringList{malNueva} << "uno" << false;
        QTest::newRow("sin clave actual") << "" << QStringList{"x;a;a", ";a;a"} << QStringList{malActual} << "a" << false;
        QTest::newRow("nueva vacía") << "" << QStringList{";;"} << QStringList{} << "" << false;
        // A new key of "|" is accepted and returned as it is, so the answer looks like a cancel
        // and only Ultima_cancelada() tells it apart.
        QTest::newRow("nueva barra") << "" << QStringList{";|;|"} << QStringList{} << "|" << false;
        QTest::newRow("Enter no acepta") << "Secreta" << QStringList{"Secreta;nueva;nueva"} << QStringList{} << "|"
                                         << true;
        QTest::newRow("Enter con nuevas vacías") << "Secreta" << QStringList{"Secreta;;"} << QStringList{} << "|"
                                                 << true;
        QTest::newRow("Enter con nuevas distintas") << "Secreta" << QStringList{"Secreta;uno;dos"} << QStringList{}
                                                    << "|" << true;
        QTest::newRow("Enter con clave actual mal") << "" << QStringList{"x;a;a"} << QStringList{} << "|" << true;
    }
    void cambio_de_clave() {
        QFETCH(QString, actual);
        QFETCH(QStringList, intentos);
        QFETCH(QStringList, mensajes);
        QFETCH(QString, respuesta);
        QFETCH(bool, conEnter);
        Vista v;
        bool sigueAbierta = true;
        c_->luego([&](QWidget* w) {
            v = leer(w);
            for (const QString& intento : intentos) {
                // The last part takes all that remains after the second semicolon, so only the
                // third field of an attempt could itself contain one.
                const QString a = intento.section(';', 0, 0), n1 = intento.section(';', 1, 1),
                              n2 = intento.section(';', 2);
                for (auto [caja, texto] : {std::pair{"Txt_Clave_actual", a}, std::pair{"Txt_Nueva_clave_1", n1},
                                           std::pair{"Txt_Nueva_clave_2", n2}}) {
                    // After a refusal the boxes may still hold the previous attempt, and escribir
                    // would then add to it or not depending on the selection.
                    hijo<QLineEdit>(w, caja)->clear();
                    escribir(w, caja, texto);
                }
                if (!conEnter) {
                    pulsar(w, "Btn_Aceptar");
                    continue;
                }
                // Enter is tried on the buttons as well as in the boxes. A focused button often
                // reacts to it, and here not even Cancelar may.
                for (const char* donde :
                     {"Txt_Clave_actual", "Txt_Nueva_clave_1", "Txt_Nueva_clave_2", "Btn_Aceptar", "Btn_Cancelar"}) {
                    QWidget* destino = hijo(w, donde);
                    // Focus first, so that the key arrives as it would from the user and any
                    // default-button handling takes part.
                    destino->setFocus();
                    QTest::keyClick(destino, Qt::Key_Return);
                    QTest::keyClick(destino, Qt::Key_Enter);
                    sigueAbierta = sigueAbierta && w->isVisible();
                }
            }
            // Still open only in the rows with Enter, as in the others the last attempt has been
            // accepted and has closed the window.
            if (w->isVisible()) pulsar(w, "Btn_Cancelar");
        });
        // One acceptance for each message expected. A missing message leaves one pending, which
        // cleanup() reports, and one too many has nothing to answer it.
        for (int i = 0; i < mensajes.size(); ++i) c_->aceptarMensaje();
        QCOMPARE(d_->Modificar_password("Cambiar clave", k0, k0, actual), respuesta);
        // In this table the rows with Enter are exactly those that end by cancelling, so the same
        // flag serves as the expected value.
        QCOMPARE(d_->Ultima_cancelada(), conEnter);
        QVERIFY(sigueAbierta);
        QCOMPARE(v.titulo, QString(" Cambiar clave"));
        QCOMPARE(v.posicion, QPoint(236, 195));  // 3540, 2925 twips
        QStringList vistos;
        for (const auto& m : c_->mensajes()) {
            vistos << m.texto;
            QCOMPARE(m.titulo, QString(" Cambiar clave"));
            QCOMPARE(m.icono, QMessageBox::Warning);
        }
        QCOMPARE(vistos, mensajes);
    }
    void cambio_de_clave_cancelado() {
        Vista v;
        bool escapeNoCierra = false;
        c_->luego([&](QWidget* w) {
            v = leer(w);
            escribir(w, "Txt_Clave_actual", "x");
            QTest::keyClick(hijo(w, "Txt_Clave_actual"), Qt::Key_Escape);
            QTest::keyClick(hijo(w, "Txt_Clave_actual"), Qt::Key_Return);  // Enter does nothing either
            escapeNoCierra = w->isVisible();
            // Closes by the window's own close and not by the button; the answer has to be "|" all
            // the same, although the box holds text.
            w->close();
        });
        QCOMPARE(d_->Modificar_password("C", 1500, 3000, ""), QString("|"));
        QVERIFY(d_->Ultima_cancelada());
        QVERIFY(escapeNoCierra);
        // The place given is in twips: 1500 / 15 = 100 and 3000 / 15 = 200.
        QCOMPARE(v.posicion, QPoint(100, 200));
    }

    // --- Printers -----------------------------------------------------------------------
    void impresoras() {
        // Replaces the printer list the library offers, so the test does not depend on the
        // printers of the machine. The locals passed by pointer stay alive through the call that
        // uses them.
        auto poner = funcionQuorvel<QuorvelFnEstablecerImpresoras>("QuorvelEstablecerImpresoras");
        const QStringList tres{"Cocina", "Oficina", "Sala"};
        const QString predeterminada = "Oficina";
        poner(&tres, &predeterminada);
        Vista v;
        QStringList items;
        int elegida = -1;
        bool focoEnAceptar = false;
        c_->luego([&](QWidget* w) {
            // Read by hand because the combo box of this window is called "Impresoras", a name
            // entradaVisible() does not look for.
            v.titulo = w->windowTitle();
            v.posicion = w->pos();
            auto* lista = hijo<QComboBox>(w, "Impresoras");
            for (int i = 0; i < lista->count(); ++i) items << lista->itemText(i);
            elegida = lista->currentIndex();
            QTest::keyClick(lista, Qt::Key_Return);  // Enter moves to Aceptar
            // Checked between the two presses: the first Enter may only move the focus, and the
            // window must still be open after it.
            focoEnAceptar = w->focusWidget() == hijo(w, "Btn_Aceptar") && w->isVisible();
            QTest::keyClick(hijo(w, "Btn_Aceptar"), Qt::Key_Return);  // a second Enter presses it
        });
        const QString r = d_->Mostrar_Impresoras(k0, k0);
        // Put back before the comparisons, which return on failure and would leave the replaced
        // list in place for the tests that follow.
        poner(nullptr, nullptr);
        // The answer is the position of the printer in the list, as text, and not its name:
        // "Oficina" is at index 1.
        QCOMPARE(r, QString("1"));
        QCOMPARE(items, tres);
        QCOMPARE(elegida, 1);
        QVERIFY(focoEnAceptar);
        QCOMPARE(v.titulo, QString("Selección de impresora"));
        // Centred, 1000 twips above the middle (outer size 3315 × 2355 twips: 221 × 157 px).
        const QSize p = QGuiApplication::primaryScreen()->size();
        // The position is worked out in whole pixels, with 1000 / 15 cut to 66. On a screen of
        // 1024 × 768 it gives 401 and 305 - 66 = 239. A screen smaller than the window gives 0 and
        // not a negative place.
        QCOMPARE(v.posicion, QPoint(std::max(0, (p.width() - 221) / 2), std::max(0, (p.height() - 157) / 2 - 66)));
    }
    void impresoras_sin_predeterminada_y_sin_ninguna() {
        auto poner = funcionQuorvel<QuorvelFnEstablecerImpresoras>("QuorvelEstablecerImpresoras");
        const QStringList dos{"A", "B"};
        // With no default printer the first of the list comes up chosen, so accepting at once
        // answers "0".
        poner(&dos, nullptr);
        int elegida = -1;
        c_->luego([&](QWidget* w) {
            elegida = hijo<QComboBox>(w, "Impresoras")->currentIndex();
            pulsar(w, "Btn_Aceptar");
        });
        QCOMPARE(d_->Mostrar_Impresoras(k0, k0), QString("0"));
        QCOMPARE(elegida, 0);

        const QStringList ninguna;
        // With an empty list Aceptar has nothing to return: it shows a message and keeps the
        // window open, and only Cancelar gets out of it.
        poner(&ninguna, nullptr);
        bool abierta = false;
        c_->luego([&](QWidget* w) {
              pulsar(w, "Btn_Aceptar");
              abierta = w->isVisible();
              pulsar(w, "Btn_Cancelar");
          }).aceptarMensaje();
        QCOMPARE(d_->Mostrar_Impresoras(k0, k0), QString("|"));
        poner(nullptr, nullptr);
        QVERIFY(abierta);
        QCOMPARE(c_->mensajes().size(), 1);
        QCOMPARE(c_->mensajes()[0].texto, QString("Seleccione una impresora."));
        // This message has a fixed title without the leading blank, unlike those of the question
        // windows.
        QCOMPARE(c_->mensajes()[0].titulo, QString("Impresoras"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the code moc generates for it has to be
// included here, after the definition; without it the program would not link.
PRUEBA_MAIN(PruebaQuorvel)
#include "prueba_quorvel.moc"
