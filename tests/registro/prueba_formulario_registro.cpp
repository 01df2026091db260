#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "registro/formulario_registro.h"
#include "prueba_main.h"
#include "shell/campos.h"
#include "shell/globales.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QSqlRecord>
#include <memory>

using namespace plataforma;
using registro::BotonBarra;
using registro::Formulario_registro;

namespace {

// A small record window over a table of names: just what a window of the pattern fills in.
class Fichero : public Formulario_registro {
public:
    QLineEdit* nombre = nullptr;
    QStringList menus;  // drop-down entries that reached the window

    static registro::DescripcionRegistro descripcion() {
        registro::DescripcionRegistro d;
        d.nombre = "Fichero";
        d.titulo = "Fichero";
        d.tituloNuevo = "Fichero - Nueva ficha";
        d.mensajeVacia = "No hay ninguna Ficha dada de alta; se comenzará a crear una nueva.";
        d.modulo = acceso::kProductos;
        d.ayuda = "Ayuda/fichero/index.htm";
        d.sqlRegistros = "SELECT * FROM T ORDER BY NOMBRE";
        d.tabla = "T";
        d.columnaClave = "ID";
        d.reglaNombre = registro::ReglaNombre::Unico;
        d.columnaNombre = "NOMBRE";
        d.mensajeDuplicado = "Ya existe otra Ficha con el mismo Nombre";
        d.botones = registro::botonesEdicion();
        BotonBarra desplegables = BotonBarra::desplegable("Desplegables", "Modificar menús desplegables",
                                                          {{"Unidades", "Unidades"}, {"Familias", "Familias"}});
        desplegables.fijoEnNuevo = true;
        desplegables.activoEnDetalle = true;
        d.botones << BotonBarra::desplegable("Buscar", "Buscar registro", {{"Buscar_nombre", "Buscar por Nombre"}})
                  << desplegables << BotonBarra::separador();
        d.botones << registro::botonesNavegacion();
        return d;
    }

    Fichero() : Formulario_registro(descripcion()) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        nombre = new QLineEdit(this);
        colocar(nombre, 120, 600, 4000, 300);
        registrarCampo(nombre, shell::kEnterTabula | shell::kSinApostrofo);
        registrarNombre(nombre);
    }

protected:
    void limpiar_pantalla() override { nombre->clear(); }
    void mostrar_datos(ConexionBD&, const QSqlRecord& fila) override { nombre->setText(fila.value("NOMBRE").toString()); }
    QWidget* primerCampo() const override { return nombre; }
    bool validarGuardado() override {
        if (!nombre->text().trimmed().isEmpty()) return true;
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Nombre"}), Icono::Exclamacion,
               Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    QString nombreTecleado() const override { return nombre->text(); }
    QVariant escribirRegistro(ConexionBD& bd, const QVariant& id) override {
        // A record deleted meanwhile is stored again as a new one.
        if (!id.isNull() && bd.ejecutar("UPDATE T SET NOMBRE = ? WHERE ID = ?", {nombre->text(), id}) > 0) return id;
        const qint64 nuevo = bd.siguienteId("T", "ID");
        bd.ejecutar("INSERT INTO T (ID, NOMBRE) VALUES (?, ?)", {nuevo, nombre->text()});
        return nuevo;
    }
    void menuPropio(const QString& clave) override { menus << clave; }
};

}  // namespace

namespace registro {
// The base's own "show this record" and "start a new record", reached without the question that
// every step asks first: what a new door that forgot it would do.
struct AccesoPruebas {
    static void mostrar(Formulario_registro& f, const QVariant& id) { f.mostrarClave(id, QString(), {}); }
    static void empezarNuevo(Formulario_registro& f) { f.empezarNuevo(); }
};
}  // namespace registro

// The record-window frame itself: rights on every way to save, detail mode, the toolbar
// states, and records that another copy of the program removed.
class PruebaFormularioRegistro : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    int filas() {
        ConexionBD bd(bd_);
        return bd.valor("SELECT count(*) FROM T").toInt();
    }
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }
    std::unique_ptr<Fichero> abrir() {
        auto w = std::make_unique<Fichero>();
        w->Timer1_Timer();
        return w;
    }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosSql("fichero.db",
                                          "CREATE TABLE T (ID INTEGER PRIMARY KEY, NOMBRE TEXT COLLATE NOCASE);"
                                          "INSERT INTO T VALUES (1, 'Arroz'), (2, 'Nata'), (3, 'Ñame');");
        shell::Ruta_base_datos = bd_;
        todosLosDerechos();
    }

    void carga_y_estado_nuevo() {
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Fichero - 1 / 3"));
        QCOMPARE(w->Id_registro().toInt(), 1);
        QAction* desplegables = w->boton("Desplegables");
        desplegables->setEnabled(false);
        w->pulsarBoton("Nuevo");
        QCOMPARE(w->Caption(), QString("Fichero - Nueva ficha"));
        QVERIFY(!desplegables->isEnabled());  // kept as it was
        QVERIFY(!w->boton("Buscar")->isEnabled());
        QVERIFY(w->boton("Guardar")->isEnabled());
        desplegables->setEnabled(true);
        w->pulsarBoton("Nuevo");  // disabled in this state, but pressed anyway: nothing to ask
        QVERIFY(desplegables->isEnabled());
    }

    void nuevo_sin_permiso_de_anadir() {
        auto w = abrir();
        acceso::Permisos_A[acceso::kProductos] = false;
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Nuevo");
        QCOMPARE(g.mensajes().first().texto, QString("No tiene permiso para añadir nuevos registros."));
        QCOMPARE(g.mensajes().first().titulo, QString("Añadir nuevo registro"));
        QCOMPARE(w->Caption(), QString("Fichero - 1 / 3"));
    }

    void nuevo_con_guardado_fallido_no_empieza() {
        auto w = abrir();
        w->nombre->setText("");
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Nuevo");
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        QCOMPARE(w->Caption(), QString("Fichero - 1 / 3"));
        QVERIFY(w->Registro_modificado());
    }

    void nuevo_con_si_guarda_y_confirma() {
        auto w = abrir();
        w->nombre->setText("Arroz bomba");
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Nuevo");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(w->Caption(), QString("Fichero - Nueva ficha"));
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), QString("Arroz bomba"));
    }

    void nombre_repetido_sin_mayusculas_ni_blancos() {
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        w->nombre->setText("  ñAME ");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().first().texto, QString("Ya existe otra Ficha con el mismo Nombre"));
        QCOMPARE(filas(), 3);
        QVERIFY(w->esNuevo());
    }

    void guardar_el_propio_nombre_no_es_repetido() {
        auto w = abrir();
        Guion g;
        w->pulsarBoton("Guardar");  // nothing changed: rewritten without a message
        QVERIFY(g.pedidas().isEmpty());
        QVERIFY(!w->Fallo_al_guardar());
    }

    void cerrar_un_nuevo_pide_el_permiso_de_anadir() {
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        w->nombre->setText("Trufa");
        acceso::Permisos_A[acceso::kProductos] = false;
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->close());
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para añadir nuevos registros."));
        QCOMPARE(filas(), 3);
        // With the add right and without the modify right, the new record is saved.
        acceso::Permisos_A[acceso::kProductos] = true;
        acceso::Permisos_M[acceso::kProductos] = false;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        QVERIFY(w->close());
        QCOMPARE(filas(), 4);
    }

    void detalle_solo_consulta() {
        auto w = std::make_unique<Fichero>();
        QVERIFY(w->abrirDetalle(3, false));
        QVERIFY(!w->Timer1()->isActive());
        QCOMPARE(w->Caption(), QString("Fichero - 3 / 3"));
        QCOMPARE(w->nombre->text(), QString("Ñame"));
        for (const char* k : {"Nuevo", "Guardar", "Borrar", "Buscar", "Desplegables", "Primero", "Ultimo"})
            QVERIFY2(!w->boton(k)->isEnabled(), k);
        QVERIFY(w->boton("Ayuda")->isEnabled());
        w->nombre->setText("cambiado");
        Guion g;
        QVERIFY(w->close());  // no prompt: nothing can be saved here
        QVERIFY(g.pedidas().isEmpty());
    }

    void detalle_con_edicion_guarda_y_cierra() {
        auto w = std::make_unique<Fichero>();
        w->show();
        QVERIFY(w->abrirDetalle(2, true));
        QVERIFY(w->boton("Desplegables")->isEnabled());
        QVERIFY(!w->boton("Anterior")->isEnabled());
        QCOMPARE(w->boton("Borrar")->toolTip(), QString("Cancelar modificaciones y mostrar los datos originales"));
        w->nombre->setText("Nata montada");
        Guion g;
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");  // cancel the corrections
        QCOMPARE(g.mensajes().first().texto,
                 QString("¿Desea rechazar las modificaciones que hubiese realizado y volver a los datos originales?"));
        QCOMPARE(w->nombre->text(), QString("Nata"));
        w->nombre->setText("Nata montada");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QVERIFY(!w->isVisible());
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT NOMBRE FROM T WHERE ID = 2").toString(), QString("Nata montada"));
    }

    void detalle_inexistente_deja_la_pantalla() {
        auto w = abrir();
        QVERIFY(!w->localizarId(99, "SELECT * FROM T ORDER BY ID DESC"));
        QCOMPARE(w->nombre->text(), QString("Arroz"));
        w->pulsarBoton("Anterior");  // browses in the order of the lookup's query now
        QCOMPARE(w->nombre->text(), QString("Nata"));
        QCOMPARE(w->Caption(), QString("Fichero - 2 / 3"));
    }

    // Showing another record or starting a new one with typed work nobody was asked about is a
    // broken rule, told once (and in every other test a failure); after the question it is not.
    void cambios_sin_resolver_son_un_fallo_data() {
        QTest::addColumn<bool>("nuevo");
        QTest::newRow("muestra otro registro") << false;
        QTest::newRow("empieza un registro nuevo") << true;
    }
    void cambios_sin_resolver_son_un_fallo() {
        QFETCH(bool, nuevo);
        auto w = abrir();
        w->nombre->setText("Arroz con leche");
        QStringList rotas;
        const AvisoReglaRota anterior = establecerAvisoReglaRota([&rotas](const QString& r) { rotas << r; });
        if (nuevo) registro::AccesoPruebas::empezarNuevo(*w);
        else registro::AccesoPruebas::mostrar(*w, 2);
        QCOMPARE(rotas.size(), 1);
        QVERIFY2(rotas.first().contains("Fichero"), qPrintable(rotas.first()));
        // Through the step, answered: nothing broken.
        rotas.clear();
        w->nombre->setText("Arroz negro");
        {
            Guion g;
            g.responder("mensaje", Boton::No);
            if (nuevo) w->Nuevo_registro();
            else QVERIFY(w->localizarId(3));
            QCOMPARE(g.pendientes(), 0);
        }
        establecerAvisoReglaRota(anterior);
        QVERIFY2(rotas.isEmpty(), qPrintable(rotas.join('\n')));
        QCOMPARE(w->esNuevo(), nuevo);
    }

    // "Cancelar" of the corrections of a record another copy removed meanwhile: there is nothing
    // to go back to; the window, opened for that record, says so and closes.
    void cancelar_correcciones_de_un_registro_borrado() {
        auto w = std::make_unique<Fichero>();
        w->show();
        QVERIFY(w->abrirDetalle(2, true));
        w->nombre->setText("Nata montada");
        ejecutar("DELETE FROM T WHERE ID = 2");
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().last().texto, QString("El registro ya no se encuentra en la base de datos."));
        QVERIFY(!w->isVisible());
        QVERIFY(!w->Registro_modificado());
        QCOMPARE(filas(), 2);
    }

    void borrado_por_otra_copia() {
        auto w = abrir();
        w->pulsarBoton("Posterior");
        ejecutar("DELETE FROM T WHERE ID = 2");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().first().texto, QString("El registro ya no se encuentra en la base de datos."));
        QCOMPARE(filas(), 2);
        // Navigation from a record no longer there starts from the first.
        w->pulsarBoton("Posterior");
        QCOMPARE(w->nombre->text(), QString("Ñame"));
    }

    // A save finds that the stored record was changed elsewhere after it was shown (another
    // window, another copy of the program on the file): it asks, and only the user's answer
    // decides what is dropped. Yes overwrites, No shows the stored record, Cancel goes back
    // to the screen with nothing written.
    void cambio_guardado_en_otra_parte_data() {
        QTest::addColumn<Boton>("respuesta");
        QTest::addColumn<QString>("pantalla");  // the name box afterwards
        QTest::addColumn<QString>("guardado");  // the stored name afterwards
        QTest::addColumn<bool>("modificado");
        QTest::newRow("sobrescribir") << Boton::Si << "Nata montada" << "Nata montada" << false;
        QTest::newRow("recargar") << Boton::No << "Nata líquida" << "Nata líquida" << false;
        QTest::newRow("volver") << Boton::Cancelar << "Nata montada" << "Nata líquida" << true;
    }
    void cambio_guardado_en_otra_parte() {
        QFETCH(Boton, respuesta);
        QFETCH(QString, pantalla);
        QFETCH(QString, guardado);
        QFETCH(bool, modificado);
        auto w = abrir();
        w->pulsarBoton("Posterior");
        ejecutar("UPDATE T SET NOMBRE = 'Nata líquida' WHERE ID = 2");
        w->nombre->setText("Nata montada");
        Guion g;
        g.responder("mensaje", respuesta);
        if (respuesta == Boton::Si) g.responder("mensaje", Boton::Aceptar);  // saved
        QCOMPARE(w->Guardar_registro(), respuesta == Boton::Si);
        QCOMPARE(g.mensajes().first().texto, registro::kCambiadoFuera);
        QCOMPARE(g.mensajes().first().titulo, QString("Guardar datos"));
        QCOMPARE(g.mensajes().first().botones, Botones::SiNoCancelar);
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(w->nombre->text(), pantalla);
        QCOMPARE(w->Registro_modificado(), modificado);
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT NOMBRE FROM T WHERE ID = 2").toString(), guardado);
        QCOMPARE(filas(), 3);
        // Whatever the answer, the next save compares with what the window now stands on.
        if (respuesta != Boton::Cancelar) {
            w->nombre->setText("Nata fresca");
            g.responder("mensaje", Boton::Aceptar);
            QVERIFY(w->Guardar_registro());
            QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        }
    }

    // Saving twice in a row, or a record nobody else touched, asks nothing; a change made
    // elsewhere after the question and before the overwrite is asked about again.
    void sin_cambios_fuera_no_pregunta() {
        auto w = abrir();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        w->nombre->setText("Arroz largo");
        QVERIFY(w->Guardar_registro());
        w->nombre->setText("Arroz redondo");
        QVERIFY(w->Guardar_registro());
        QCOMPARE(g.mensajes().size(), 2);
        for (const auto& m : g.mensajes()) QCOMPARE(m.texto, QString("Información guardada correctamente."));
        // A new record is written without comparing anything.
        w->pulsarBoton("Nuevo");
        w->nombre->setText("Sal");
        QVERIFY(w->Guardar_registro());
        QCOMPARE(g.mensajes().size(), 3);
        // The question, then another change before the answer: asked once more.
        ejecutar("UPDATE T SET NOMBRE = 'Sal gorda' WHERE ID = 4");
        w->nombre->setText("Sal fina");
        g.aceptarMensajesSinGuion(false);
        g.responderCon("mensaje", [this](const Peticion&) {
            ejecutar("UPDATE T SET NOMBRE = 'Sal marina' WHERE ID = 4");
            return Respuesta::boton_(Boton::Si);
        });
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        QVERIFY(w->Guardar_registro());
        QCOMPARE(g.mensajes().size(), 6);
        QCOMPARE(g.mensajes()[3].texto, registro::kCambiadoFuera);
        QCOMPARE(g.mensajes()[4].texto, registro::kCambiadoFuera);
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT NOMBRE FROM T WHERE ID = 4").toString(), QString("Sal fina"));
    }

    // A record deleted elsewhere after it was shown: the save says so; Yes stores it again,
    // No drops the screen and shows the first record.
    void borrado_en_otra_parte_al_guardar() {
        auto w = abrir();
        w->pulsarBoton("Ultimo");  // Ñame
        ejecutar("DELETE FROM T WHERE ID = 3");
        w->nombre->setText("Ñame morado");
        Guion g;
        g.responder("mensaje", Boton::No);
        QVERIFY(!w->Guardar_registro());
        QCOMPARE(g.mensajes().first().texto, registro::kBorradoFuera);
        QCOMPARE(w->nombre->text(), QString("Arroz"));
        QCOMPARE(filas(), 2);
        w->pulsarBoton("Ultimo");  // Nata
        ejecutar("DELETE FROM T WHERE ID = 2");
        w->nombre->setText("Nata agria");
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        QVERIFY(w->Guardar_registro());
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT count(*) FROM T WHERE NOMBRE = 'Nata agria'").toInt(), 1);
    }

    // The stored state covers every row the description names, and leaves out the columns it
    // says are scratch.
    void estado_guardado_de_varias_tablas() {
        ejecutar("CREATE TABLE H (ID_T INTEGER, X TEXT, CUENTA INTEGER);"
                 "INSERT INTO H VALUES (1, 'a', 0), (1, 'b', 0), (2, 'c', 0);");
        ConexionBD bd(bd_);
        const QList<registro::FilasRegistro> filas{{"T", "ID", QString(), {}},
                                                    {"H", "ID_T", "X <> 'z'", {"CUENTA"}}};
        const QByteArray antes = registro::huellaRegistro(bd, filas, 1);
        QVERIFY(!antes.isEmpty());
        QCOMPARE(registro::huellaRegistro(bd, filas, 1), antes);
        bd.ejecutar("UPDATE H SET CUENTA = 7");                   // scratch: not compared
        bd.ejecutar("INSERT INTO H VALUES (1, 'z', 0)");           // outside the condition
        bd.ejecutar("UPDATE H SET X = 'c2' WHERE ID_T = 2");       // another record
        QCOMPARE(registro::huellaRegistro(bd, filas, 1), antes);
        bd.ejecutar("UPDATE H SET X = NULL WHERE X = 'b'");
        const QByteArray nulo = registro::huellaRegistro(bd, filas, 1);
        QVERIFY(nulo != antes);
        bd.ejecutar("UPDATE H SET X = '' WHERE X IS NULL");        // empty is not null
        QVERIFY(registro::huellaRegistro(bd, filas, 1) != nulo);
        bd.ejecutar("DELETE FROM H WHERE X = ''");
        QVERIFY(registro::huellaRegistro(bd, filas, 1) != antes);
        bd.ejecutar("DELETE FROM T WHERE ID = 1");
        QVERIFY(registro::huellaRegistro(bd, filas, 1).isEmpty());
    }

    void guardia_de_borrado() {
        ejecutar("CREATE TABLE USOS (ID_T INTEGER); INSERT INTO USOS VALUES (3);");
        ConexionBD bd(bd_);
        QVERIFY(registro::Registro_relacionado(bd, 3, "USOS", "ID_T"));
        QVERIFY(!registro::Registro_relacionado(bd, 1, "USOS", "ID_T"));
    }

    void menu_pregunta_antes_de_actuar() {
        auto w = abrir();
        Guion g;
        w->pulsarBoton("Buscar");  // the face of a drop-down does nothing
        QVERIFY(g.pedidas().isEmpty() && w->menus.isEmpty());
        w->nombre->setText("Arroz largo");
        g.responder("mensaje", Boton::Cancelar);
        w->pulsarMenu("Familias");
        QVERIFY(w->menus.isEmpty());
        g.responder("mensaje", Boton::No);
        w->pulsarMenu("Familias");
        QCOMPARE(w->menus, QStringList{"Familias"});
    }

    void base_de_datos_ausente() {
        shell::Ruta_base_datos = entorno_->ruta("no_existe.db");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        // Titled as every place titles a database that is not there.
        QCOMPARE(g.mensajes().first().titulo, plataforma::kTituloBaseNoEncontrada);
        QCOMPARE(g.pendientes(), 0);
    }

    // A read-only file: the user is told so in Spanish (the engine's text below), the edit stays
    // on screen and the file is left byte for byte.
    void guardar_en_base_de_solo_lectura() {
        auto w = abrir();
        w->nombre->setText("Arroz bomba");
        QFile f(bd_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray antes = f.readAll();
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(g.mensajes().size(), 1);
        const Peticion m = g.mensajes().first();
        QVERIFY2(m.texto.startsWith("La base de datos es de solo lectura: no se puede guardar ningún cambio en ella."),
                 qPrintable(m.texto));
        // The engine's own words in the message box's details, not in its text.
        QVERIFY(!m.texto.contains("attempt to write a readonly database"));
        QVERIFY2(m.detalle.startsWith("attempt to write a readonly database"), qPrintable(m.detalle));
        QVERIFY(w->Fallo_al_guardar());
        QCOMPARE(w->nombre->text(), QString("Arroz bomba"));
        QVERIFY(w->Registro_modificado());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    // The message names what happened for each kind of failure.
    void explicacion_de_los_fallos_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("comienzo");
        QTest::newRow("en uso") << "5" << "La base de datos está en uso por otro programa";
        QTest::newRow("bloqueada") << "6" << "La base de datos está en uso por otro programa";
        QTest::newRow("solo lectura") << "8" << "La base de datos es de solo lectura";
        QTest::newRow("extendido") << "264" << "La base de datos es de solo lectura";
        QTest::newRow("disco lleno") << "13" << "El disco donde está la base de datos está lleno";
        QTest::newRow("error de disco") << "10" << "El disco donde está la base de datos ha dado un error";
        QTest::newRow("dañada") << "11" << "La base de datos está dañada";
        QTest::newRow("no es una base") << "26" << "El fichero no es una base de datos del programa";
        QTest::newRow("regla de un disparador") << "1811" << "La base de datos ha rechazado el cambio";
        QTest::newRow("no se abre") << "14" << "No se ha podido abrir la base de datos";
        // Any other failure of the engine: a general sentence, never the engine's text alone.
        QTest::newRow("otro") << "1" << "La base de datos ha dado un error y la operación no se ha completado.";
    }
    void explicacion_de_los_fallos() {
        QFETCH(QString, codigo);
        QFETCH(QString, comienzo);
        const QString t = explicarErrorBD(ErrorBD("texto del motor", codigo));
        QVERIFY2(t.startsWith(comienzo), qPrintable(t));
        QString principal, detalle;
        separarDetalle(t, &principal, &detalle);
        QVERIFY(principal.startsWith(comienzo));
        QCOMPARE(detalle, QString("texto del motor"));
    }

    void apostrofo_y_enter_en_el_nombre() {
        auto w = abrir();
        w->nombre->clear();
        QTest::keyClicks(w->nombre, "O'Neill");
        QCOMPARE(w->nombre->text(), QString("ONeill"));
        QVERIFY(w->Registro_modificado());
    }

    // Enabled and disabled toolbar buttons tell apart at a glance: in colour, or grey and faded.
    void botones_activos_e_inactivos_se_distinguen() {
        auto w = abrir();
        auto color = [](const QImage& img) {
            int vivos = 0, opacos = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.alpha() > 200) ++opacos;
                    if (c.alpha() > 100 && c.hsvSaturation() > 90) ++vivos;
                }
            return std::pair{vivos, opacos};
        };
        for (const char* clave : {"Nuevo", "Guardar", "Borrar", "Primero", "Anterior", "Posterior", "Ultimo", "Ayuda"}) {
            QAction* a = w->boton(clave);
            QVERIFY2(a, clave);
            const QImage activo = a->icon().pixmap(20, QIcon::Normal).toImage();
            const QImage inactivo = a->icon().pixmap(20, QIcon::Disabled).toImage();
            const auto [vivosActivo, opacosActivo] = color(activo);
            const auto [vivosInactivo, opacosInactivo] = color(inactivo);
            QVERIFY2(vivosActivo >= 20, clave);  // a coloured glyph
            QCOMPARE(vivosInactivo, 0);           // grey
            QCOMPARE(opacosInactivo, 0);          // and faded
            QVERIFY2(opacosActivo >= 40, clave);
        }
        // In the browse state "Nuevo" is enabled and shows in colour.
        QVERIFY(w->boton("Nuevo")->isEnabled());
    }
};

PRUEBA_MAIN(PruebaFormularioRegistro)
#include "prueba_formulario_registro.moc"
