// The program's binding to the dialog library: every prompt kind goes through the prompt seam
// to the real library found in the program folder (or where it registered itself).
#include "sesion/claves.h"
#include "sesion/perfil.h"
#include "shell/sesion_menus.h"
#include "conductor.h"
#include "entorno.h"
#include "guion.h"
#include "platform/ajustes_usuario.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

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
