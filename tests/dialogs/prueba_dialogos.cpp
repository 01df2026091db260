// The program's binding to the dialog library: every prompt kind goes through the prompt seam
// to the real library found in the program folder (or where it registered itself).
#include "sesion/claves.h"
#include "sesion/perfil.h"
#include "shell/sesion_menus.h"
#include "conductor.h"
#include "entorno.h"
#include "guion.h"
#include "platform/ajustes_usuario.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace plataforma;

namespace {
QString carpetaDeLaBiblioteca() { return QFileInfo(RUTA_QUORVEL).absolutePath(); }

// A step that notes the window and its visible input, then leaves by Cancelar.
struct Visto {
    QString ventana, entrada, titulo;
    QPoint posicion;
    int eco = -1;
};
Conductor::Paso anotarYCancelar(Visto* v) {
    return [v](QWidget* w) {
        v->ventana = w->objectName();
        v->titulo = w->windowTitle();
        v->posicion = w->pos();
        for (QWidget* e : w->findChildren<QWidget*>())
            if (e->isVisibleTo(w) && (qobject_cast<QLineEdit*>(e) || qobject_cast<QComboBox*>(e)) &&
                !qobject_cast<QComboBox*>(e->parentWidget())) {
                v->entrada = e->objectName();
                if (auto* l = qobject_cast<QLineEdit*>(e)) v->eco = l->echoMode();
                break;
            }
        pulsar(w, "Btn_Cancelar");
    };
}
// Answers the prompts of a command as a user at the screen would: the key-change window is the
// library's real one, a message is accepted, a key check is cancelled; records every request.
struct UsuarioEnPantalla : Interlocutor {
    QList<Peticion> pedidas;
    Interlocutor* anterior = instalarInterlocutor(this);
    ~UsuarioEnPantalla() { instalarInterlocutor(anterior); }
    Respuesta atender(const Peticion& p) override {
        pedidas << p;
        if (p.tipo == "Modificar_password") return interlocutorReal()->atender(p);
        if (p.tipo == "Preguntar_Password") return Respuesta::cancelar();
        return Respuesta::boton_(Boton::Aceptar);
    }
    QList<Peticion> de(const QString& tipo) const {
        QList<Peticion> r;
        for (const Peticion& p : pedidas)
            if (p.tipo == tipo) r << p;
        return r;
    }
};
}  // namespace

class PruebaDialogos : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    std::unique_ptr<Guion> guion_;
    std::unique_ptr<Conductor> c_;

    // The script lets each library prompt reach the real handler.
    void dejarPasar(const QString& tipo) {
        guion_->responderCon(tipo, [](const Peticion& p) { return interlocutorReal()->atender(p); });
    }

private slots:
    void initTestCase() {
        // The library keeps its registration in the default per-user store: point it here.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        establecerCarpetaAjustes(config_.filePath("Restaurante"));
        QVERIFY2(bibliotecaQuorvel().load(), qPrintable(bibliotecaQuorvel().errorString()));
        shell::instalarDialogos();
    }
    void init() {
        establecerCarpetaPrograma(carpetaDeLaBiblioteca());
        shell::Dialogos.reiniciar();
        guion_ = std::make_unique<Guion>();
        c_.reset();
        c_ = std::make_unique<Conductor>();
    }
    void cleanup() {
        const bool fallo = c_->fallo();
        const int pasos = c_->pendientes(), guion = guion_->pendientes();
        c_.reset();
        guion_.reset();
        QVERIFY(!fallo);
        QCOMPARE(pasos, 0);
        QCOMPARE(guion, 0);
    }

    void respuesta_por_la_costura() {
        dejarPasar("Preguntar_Password");
        dejarPasar("Preguntar_Password");
        dejarPasar("Preguntar_Password");
        QPoint posicion;
        c_->luego([&](QWidget* w) {
              posicion = w->pos();
              escribir(w, "Caja_de_texto_password", "abc");
              pulsar(w, "Btn_Aceptar");
          })
            .luego([](QWidget* w) { pulsar(w, "Btn_Cancelar"); })
            .luego([](QWidget* w) {
                escribir(w, "Caja_de_texto_password", "|");
                pulsar(w, "Btn_Aceptar");
            });
        const Respuesta a = shell::Preguntar_Password("Clave", "Clave:");
        QCOMPARE(a.texto, QString("abc"));
        QVERIFY(!a.cancelada);
        QCOMPARE(a.boton, Boton::Aceptar);
        QCOMPARE(posicion, QPoint(shell::PosX_dialogos / 15, 134));  // PosY 0: its own top
        quorvel::_Class1* objeto = shell::Dialogos.objeto();
        QCOMPARE(QFileInfo(shell::Dialogos.ruta()), QFileInfo(RUTA_QUORVEL));

        const Respuesta b = shell::Preguntar_Password("Clave", "Clave:");
        QCOMPARE(b.texto, QString("|"));
        QVERIFY(b.cancelada);
        QCOMPARE(b.boton, Boton::Cancelar);

        const Respuesta c = shell::Preguntar_Password("Clave", "Clave:");
        QCOMPARE(c.texto, QString("|"));  // an accepted "|" is no cancel
        QVERIFY(!c.cancelada);
        QCOMPARE(shell::Dialogos.objeto(), objeto);  // one object for the run
    }

    // The request the key check of the rights profile sends.
    void peticion_de_comprobar_clave() {
        dejarPasar("Preguntar_Password");
        Visto v;
        c_->luego(anotarYCancelar(&v));
        Peticion p;
        p.tipo = "Preguntar_Password";
        p.titulo = "Comprobación de claves";
        p.texto = "Introduzca la clave para poder modificar datos:";
        p.datos = {{"PosX", shell::PosX_dialogos}, {"PosY", qlonglong(shell::PosY_dialogos)}, {"PassChar", "*"}};
        const Respuesta r = preguntar(p);
        QVERIFY(r.cancelada);
        QCOMPARE(v.titulo, QString(" Comprobación de claves"));
        QCOMPARE(v.entrada, QString("Caja_de_texto_password"));
        QCOMPARE(v.eco, int(QLineEdit::Password));
        QCOMPARE(v.posicion, QPoint(300, 134));
    }

    // Changing a program-wide key: one window asks for the current key (checked against the
    // stored hash by the program) and the new one; a wrong key gets the library's own message.
    void cambio_de_clave_una_sola_peticion() {
        GuardarAjuste(kAplicacionAjustes, "Contraseñas", "Acceso al Sistema", acceso::hashClave("Cocina"));
        dejarPasar("Modificar_password");
        QStringList ventanas;
        bool seguiaAbierta = false;
        c_->luego([&](QWidget* w) {
              ventanas << w->objectName();
              escribir(w, "Txt_Clave_actual", "cocina");
              escribir(w, "Txt_Nueva_clave_1", "Sala");
              escribir(w, "Txt_Nueva_clave_2", "Sala");
              pulsar(w, "Btn_Aceptar");
              seguiaAbierta = w->isVisible();
              hijo<QLineEdit>(w, "Txt_Clave_actual")->clear();
              escribir(w, "Txt_Clave_actual", "Cocina");
              pulsar(w, "Btn_Aceptar");
          })
            .aceptarMensaje();
        acceso::Contrasena_acceso();
        QCOMPARE(guion_->pedidas().size(), 1);
        QCOMPARE(guion_->pedidas().first().tipo, QString("Modificar_password"));
        QCOMPARE(ventanas, QStringList{"Formulario_cambio_password"});
        QVERIFY(seguiaAbierta);
        QCOMPARE(c_->mensajes().size(), 1);
        QCOMPARE(c_->mensajes().first().texto, QString("Clave actual incorrecta."));
        QCOMPARE(c_->mensajes().first().titulo, QString(" Clave de acceso al programa"));
        QVERIFY(acceso::claveCoincide(LeerAjuste(kAplicacionAjustes, "Contraseñas", "Acceso al Sistema"), "Sala"));
        BorrarAjuste(kAplicacionAjustes, "Contraseñas", "Acceso al Sistema");
        acceso::Clave_acceso.clear();
    }

    // A key is changed or removed only by a click on "Aceptar": Enter, in any box or on a button,
    // with the new boxes empty or filled, does nothing. A store that cannot be read (another
    // user's file, a pipe in its place) refuses the change naming the file, whatever the user
    // would then press, and leaves the key in memory as it was: the next check still asks for it.
    void clave_solo_con_aceptar_data() {
        QTest::addColumn<QString>("almacen");  // "legible", "sin permiso", "tubería"
        QTest::addColumn<QString>("gesto");    // "Enter" (in `donde`), "Aceptar" or "Cancelar" (a click)
        QTest::addColumn<QString>("donde");
        QTest::addColumn<bool>("nuevas");      // the new boxes hold "Sala" (else empty)
        QTest::addColumn<QString>("queda");    // the key afterwards: "" none
        for (const char* donde : {"Txt_Clave_actual", "Txt_Nueva_clave_1", "Txt_Nueva_clave_2", "Btn_Aceptar"})
            for (const bool nuevas : {false, true})
                QTest::addRow("Enter en %s, nuevas %s", donde, nuevas ? "escritas" : "vacías")
                    << "legible" << "Enter" << donde << nuevas << "Cocina";
        QTest::newRow("clic en Aceptar, nuevas vacías") << "legible" << "Aceptar" << "" << false << "";
        QTest::newRow("clic en Aceptar, nuevas escritas") << "legible" << "Aceptar" << "" << true << "Sala";
        for (const char* almacen : {"sin permiso", "tubería"})
            for (const char* gesto : {"Cancelar", "Aceptar"})
                QTest::addRow("%s, %s", almacen, gesto) << almacen << gesto << "" << true << "Cocina";
    }
    void clave_solo_con_aceptar() {
        QFETCH(QString, almacen);
        QFETCH(QString, gesto);
        QFETCH(QString, donde);
        QFETCH(bool, nuevas);
        QFETCH(QString, queda);
        const QString entrada = acceso::kEntradaModificar;
        static const QString cocina = acceso::hashClave("Cocina");  // a hash takes its time: one for every row
        GuardarAjuste(kAplicacionAjustes, acceso::kSeccionClaves, entrada, cocina);
        acceso::leerClaves();  // as the main window's load reads them
        const QString enMemoria = acceso::Clave_modificar;
        const QString fichero = ficheroAjustes(kAplicacionAjustes);
        const QByteArray guardado = [&] {
            QFile f(fichero);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!guardado.isEmpty());

        // What the user does in the window, if it opens.
        bool seguiaAbierta = true;
        const bool legible = almacen == "legible";
        c_->luego([&](QWidget* w) {
            // The current key, as the user knows it (where the store cannot be read, none is known).
            escribir(w, "Txt_Clave_actual", legible ? "Cocina" : "");
            if (nuevas) {
                escribir(w, "Txt_Nueva_clave_1", "Sala");
                escribir(w, "Txt_Nueva_clave_2", "Sala");
            }
            if (gesto == "Enter") {
                QWidget* destino = hijo(w, qPrintable(donde));
                destino->setFocus();
                QTest::keyClick(destino, Qt::Key_Return);
                QTest::keyClick(destino, Qt::Key_Enter);
                seguiaAbierta = w->isVisible();
                if (seguiaAbierta) QTest::mouseClick(hijo(w, "Btn_Cancelar"), Qt::LeftButton);
            } else {
                QTest::mouseClick(hijo(w, gesto == "Aceptar" ? "Btn_Aceptar" : "Btn_Cancelar"), Qt::LeftButton);
            }
        });
        const QString apartado = fichero + ".aparte";
        if (almacen == "tubería") {
            QVERIFY(QFile::rename(fichero, apartado));
            QVERIFY(::mkfifo(QFile::encodeName(fichero).constData(), 0600) == 0);
        } else if (almacen == "sin permiso") {
            // Another user's file, readable by that user alone.
            QVERIFY(::chown(QFile::encodeName(fichero).constData(), 65534, 65534) == 0);
            QVERIFY(QFile::setPermissions(fichero, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        UsuarioEnPantalla usuario;
        if (almacen == "sin permiso") sinSaltarPermisos([] { acceso::Contrasena_modificar(); });
        else acceso::Contrasena_modificar();
        const QString despues = acceso::Clave_modificar;
        if (almacen == "tubería") {
            QVERIFY(QFile::remove(fichero));
            QVERIFY(QFile::rename(apartado, fichero));
        } else if (almacen == "sin permiso") {
            QVERIFY(::chown(QFile::encodeName(fichero).constData(), ::geteuid(), ::getegid()) == 0);
        }

        if (legible) {
            QCOMPARE(usuario.de("Modificar_password").size(), 1);
            QVERIFY(usuario.de("mensaje").isEmpty());
            QVERIFY(seguiaAbierta);
        } else {
            // Refused before the window: the step for it was never used.
            QCOMPARE(c_->descartarPendientes(), 1);
            QVERIFY(usuario.de("Modificar_password").isEmpty());
            const QList<Peticion> m = usuario.de("mensaje");
            QCOMPARE(m.size(), 1);
            QCOMPARE(m.first().titulo, kTituloFicheroIni);
            QVERIFY2(m.first().texto.contains("'" + fichero + "'"), qPrintable(m.first().texto));
            QFile f(fichero);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), guardado);
        }
        // The key in memory, the store, and the next check of a save.
        const QString almacenada = LeerAjuste(kAplicacionAjustes, acceso::kSeccionClaves, entrada);
        if (queda.isEmpty()) {
            QVERIFY(despues.isEmpty());
            QVERIFY(almacenada.isEmpty());
        } else {
            QCOMPARE(almacenada, despues);
            if (queda == "Cocina") QCOMPARE(despues, enMemoria);
            else QVERIFY(acceso::claveCoincide(despues, queda));
        }
        const int preguntas = int(usuario.de("Preguntar_Password").size());
        QCOMPARE(acceso::Comprobar_clave("M"), queda.isEmpty());  // the prompt is cancelled
        QCOMPARE(int(usuario.de("Preguntar_Password").size()) - preguntas, queda.isEmpty() ? 0 : 1);

        BorrarAjuste(kAplicacionAjustes, acceso::kSeccionClaves, entrada);
        acceso::Clave_modificar.clear();
    }

    void cada_clase_a_su_ventana_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("entrada");
        QTest::newRow("fecha") << "Preguntar_Fecha" << "Formulario_pregunta" << "Caja_de_texto";
        QTest::newRow("password") << "Preguntar_Password" << "Formulario_pregunta" << "Caja_de_texto_password";
        QTest::newRow("importe") << "Preguntar_Importe" << "Formulario_pregunta" << "Caja_de_texto_importe";
        QTest::newRow("clave") << "Modificar_password" << "Formulario_cambio_password" << "Txt_Clave_actual";
        QTest::newRow("impresoras") << "Mostrar_Impresoras" << "Formulario_impresoras" << "Impresoras";
        QTest::newRow("texto") << "Preguntar_Texto" << "Formulario_pregunta" << "Caja_de_texto_texto";
        QTest::newRow("lista") << "Preguntar_ListBox" << "Formulario_pregunta" << "List_box";
        QTest::newRow("columna") << "Preguntar_ListBox_RS" << "Formulario_pregunta" << "List_box";
        QTest::newRow("columna libre") << "Preguntar_ListBox_RS_Libre" << "Formulario_pregunta" << "List_box_libre";
    }
    void cada_clase_a_su_ventana() {
        QFETCH(QString, tipo);
        QFETCH(QString, ventana);
        QFETCH(QString, entrada);
        dejarPasar(tipo);
        Visto v;
        c_->luego(anotarYCancelar(&v));
        Peticion p;
        p.tipo = tipo;
        p.titulo = "Título";
        p.texto = "Pregunta";
        if (tipo == "Preguntar_Importe") {
            // An amount prompt names the kind of its value, with its format and length.
            const ReglaValor& regla = reglaValor(TipoValor::PrecioVenta);
            p.datos = {{"Tipo", regla.nombre}, {"Formato", regla.patron}, {"Longitud", regla.largo}};
        }
        const Respuesta r = preguntar(p);
        QVERIFY(r.cancelada);
        QCOMPARE(r.texto, QString("|"));
        QCOMPARE(v.ventana, ventana);
        QCOMPARE(v.entrada, entrada);
    }

    void argumentos_de_cada_clase() {
        EntornoPrueba entorno;
        establecerCarpetaPrograma(carpetaDeLaBiblioteca());
        establecerCarpetaAjustes(config_.filePath("Restaurante"));
        shell::Ruta_base_datos = entorno.crearBaseDatosSql(
            "b.db", "CREATE TABLE T (N TEXT); INSERT INTO T VALUES ('uno'),('dos');");
        for (const char* t : {"Preguntar_Fecha", "Preguntar_Importe", "Preguntar_Texto", "Preguntar_ListBox",
                              "Preguntar_ListBox_RS", "Preguntar_ListBox_RS_Libre", "Modificar_password"})
            dejarPasar(t);
        QStringList listas;
        c_->luego([](QWidget* w) {
              escribir(w, "Caja_de_texto", "02032024");
              pulsar(w, "Btn_Aceptar");
          })
            .luego([](QWidget* w) {
                escribir(w, "Caja_de_texto_importe", "1234.5");
                pulsar(w, "Btn_Aceptar");
            })
            .luego([](QWidget* w) {
                escribir(w, "Caja_de_texto_texto", "a1b2c3d4");
                pulsar(w, "Btn_Aceptar");
            })
            .luego([&](QWidget* w) {
                auto* l = hijo<QComboBox>(w, "List_box");
                for (int i = 0; i < l->count(); ++i) listas << l->itemText(i);
                pulsar(w, "Btn_Aceptar");
            })
            .luego([&](QWidget* w) {
                auto* l = hijo<QComboBox>(w, "List_box");
                listas << QString::number(l->count()) << l->currentText();
                l->hidePopup();
                pulsar(w, "Btn_Aceptar");
            })
            .luego([&](QWidget* w) {
                auto* l = hijo<QComboBox>(w, "List_box_libre");
                l->hidePopup();
                pulsar(w, "Btn_Aceptar");
            })
            .luego([](QWidget* w) {
                escribir(w, "Txt_Clave_actual", "vieja");
                escribir(w, "Txt_Nueva_clave_1", "nueva");
                escribir(w, "Txt_Nueva_clave_2", "nueva");
                pulsar(w, "Btn_Aceptar");
            });
        QCOMPARE(shell::Preguntar_Fecha("F", "Fecha:").texto, QString("02/03/2024"));
        QCOMPARE(shell::Preguntar_Importe("I", "Importe:", TipoValor::PrecioVenta).texto, QString("1.234,50"));
        QCOMPARE(shell::Preguntar_Texto("T", "Texto:", 3, "abcd").texto, QString("abc"));
        QCOMPARE(shell::Preguntar_ListBox("L", "Elija:", "b", 0, 0, 0, 0, {"b", "a"}).texto, QString("b"));
        QCOMPARE(listas.mid(0, 2), QStringList({"a", "b"}));
        QCOMPARE(shell::Preguntar_ListBox_RS("C", "Elija:", "dos", "T", "N").texto, QString("dos"));
        QCOMPARE(listas.mid(2), QStringList({"3", "dos"}));
        QCOMPARE(shell::Preguntar_ListBox_RS_Libre("C", "Elija:", "tres", "T", "N").texto, QString("tres"));
        QCOMPARE(shell::Modificar_password("Clave", 0, 0, "vieja").texto, QString("nueva"));
        shell::Ruta_base_datos.clear();
    }

    // An amount prompt states what an answer made of one separator alone is: the request records
    // it, the library's window answers it as 0 where it is 0 and refuses it elsewhere, and the
    // seam reads a scripted answer by the same rule.
    void separador_solo_por_la_costura() {
        dejarPasar("Preguntar_Importe");
        dejarPasar("Preguntar_Importe");
        c_->luego([](QWidget* w) {
              escribir(w, "Caja_de_texto_importe", ",");
              pulsar(w, "Btn_Aceptar");
          })
            .luego([](QWidget* w) {
                escribir(w, "Caja_de_texto_importe", ".");
                pulsar(w, "Btn_Aceptar");
                pulsar(w, "Btn_Cancelar");  // the window stayed open after its message
            })
            .aceptarMensaje();
        QCOMPARE(shell::Preguntar_Importe("I", "Importe:", TipoValor::PrecioVenta, SeparadorSolo::EsCero).texto,
                 QString("0,00"));
        QVERIFY(shell::Preguntar_Importe("I", "Importe:", TipoValor::PrecioVenta).cancelada);
        QCOMPARE(c_->mensajes().value(0).texto, QString("',' no es un número válido."));
        QCOMPARE(guion_->pedidas().value(0).datos.value("Separador_solo_es_cero"), QVariant(true));
        QCOMPARE(guion_->pedidas().value(1).datos.value("Separador_solo_es_cero"), QVariant(false));

        guion_->responderTexto("Preguntar_Importe", ".")
            .responderTexto("Preguntar_Importe", ".")
            .responder("mensaje", Boton::Aceptar)
            .cancelar("Preguntar_Importe");
        QCOMPARE(shell::Preguntar_Importe("P", "Peso:", TipoValor::Peso, SeparadorSolo::EsCero).texto, QString("0,000"));
        QVERIFY(shell::Preguntar_Importe("P", "Peso:", TipoValor::Peso).cancelada);
        QCOMPARE(guion_->mensajes().value(0).texto, QString("'.' no es un número válido."));
        QCOMPARE(guion_->mensajes().value(0).titulo, QString(" P"));
    }

    void biblioteca_ausente() {
        QTemporaryDir vacia;
        establecerCarpetaPrograma(vacia.path());
        dejarPasar("Preguntar_Texto");
        guion_->responder("mensaje", Boton::Aceptar);
        const Respuesta r = shell::Preguntar_Texto("T", "Texto:");
        QVERIFY(r.cancelada);
        QCOMPARE(r.texto, QString("|"));
        QCOMPARE(guion_->mensajes().size(), 1);
        const Peticion m = guion_->mensajes().first();
        QCOMPARE(m.texto, QString("No se encuentra la biblioteca de diálogos Quorvel (libQuorvel.so) en la carpeta "
                                  "del programa. Vuelva a instalar el programa."));
        QCOMPARE(m.icono, Icono::Critico);
        QCOMPARE(m.titulo, shell::Titulo_aplicacion);
        QVERIFY(shell::Dialogos.ruta().isEmpty());
    }

    void biblioteca_registrada() {
        QTemporaryDir vacia;
        establecerCarpetaPrograma(vacia.path());
        QCOMPARE(shell::EnlaceDialogos::buscarBiblioteca(), QString());
        QCOMPARE(funcionQuorvel<QuorvelFnDllRegisterServer>("DllRegisterServer")(), quorvel::S_OK_);
        QCOMPARE(shell::EnlaceDialogos::buscarBiblioteca(), QFileInfo(RUTA_QUORVEL).absoluteFilePath());
        // A registration that names no library file of this name is ignored.
        GuardarAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesRuta, "/bin/sh");
        QCOMPARE(shell::EnlaceDialogos::buscarBiblioteca(), QString());
        establecerCarpetaPrograma(carpetaDeLaBiblioteca());
        QCOMPARE(shell::EnlaceDialogos::buscarBiblioteca(), QFileInfo(RUTA_QUORVEL).absoluteFilePath());
        QCOMPARE(funcionQuorvel<QuorvelFnDllUnregisterServer>("DllUnregisterServer")(), quorvel::S_OK_);
        QVERIFY(LeerAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesRuta).isEmpty());
    }
};

PRUEBA_MAIN(PruebaDialogos)
#include "prueba_dialogos.moc"
