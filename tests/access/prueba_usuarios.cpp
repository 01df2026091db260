/*
 * Drives the users' window as a person would, through its buttons, menu, boxes and rights grid,
 * and checks the result both in the window and in the USUARIOS table. Each test gets a new
 * database and full rights, then withdraws what it wants refused. A Guion object holds the answers
 * to the prompts, which must be queued before the action that asks, and records what was asked so
 * that texts, titles and order can be compared. The window loads its first record when opened, so
 * rows are inserted beforehand. The last tests run the window inside the started program.
 */
#include "abrir_ventana.h"
#include "sesion/claves.h"
#include "access/matriz_permisos.h"
#include "sesion/perfil.h"
#include "access/rejilla_permisos.h"
#include "access/usuarios.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/inicio_sesion.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "shell/ventanas_comunes.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "vigia_modal.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

using namespace plataforma;
using acceso::RejillaPermisos;
using acceso::Usuarios;

namespace {

const QString kGuardado =
    "Información guardada correctamente.\n\nLos permisos harán efecto la próxima vez que inicie la aplicación con "
    "este usuario.";
const QString kCambios = "El registro se ha visto modificado.\n\n¿Desea guardar los cambios?";

using Celdas = QList<QStringList>;
// Takes a copy of the grid's texts without row 0 and column 0, so that entry [0][0] is cell (1,
// 1). The heading row and column are included, and a change in a heading would therefore count as
// a difference too.
Celdas celdas(const RejillaPermisos* r) {
    Celdas c;
    for (int f = 1; f < RejillaPermisos::kFilas; ++f) {
        QStringList fila;
        for (int k = 1; k < RejillaPermisos::kColumnas; ++k) fila << r->texto(f, k);
        c << fila;
    }
    return c;
}
// Adds back the 1 that celdas took off, so the points read as the grid numbers its cells. They
// come out row by row, from left to right, and an expected list has to be written in that order.
// Both copies must have the same size.
QList<QPoint> diferencias(const Celdas& a, const Celdas& b) {
    QList<QPoint> d;
    for (int f = 0; f < a.size(); ++f)
        for (int k = 0; k < a[f].size(); ++k)
            if (a[f][k] != b[f][k]) d << QPoint(k + 1, f + 1);  // (column, row) in grid numbering
    return d;
}

}  // namespace

// The user window on its rights grid: loading, new, save, delete, search, navigation, closing.
class PruebaUsuarios : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    // Writes straight into the table, without the window's checks. Vinos_Ac is 1 so that a test
    // can revoke it with one press on cell (2, 2) and look for a 0 in the row.
    void insertar(const QString& nombre, const QVariant& contrasena = QVariant()) {
        ConexionBD bd(bd_);
        bd.ejecutar("INSERT INTO USUARIOS (NOMBRE, \"CONTRASEÑA\", Vinos_Ac) VALUES (?, ?, 1)", {nombre, contrasena});
    }
    // Counted through a connection of its own, so the tests see what was stored and not what the
    // window believes.
    int filas() {
        ConexionBD bd(bd_);
        return bd.valor("SELECT count(*) FROM USUARIOS").toInt();
    }
    // Gives an empty record when no such user exists; the tests use isEmpty() on it to prove that
    // a row is missing or was renamed.
    QSqlRecord fila(const QString& nombre) {
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT * FROM USUARIOS WHERE NOMBRE = ?", {nombre});
        return q.next() ? q.record() : QSqlRecord();
    }
    // The window after its first load; the caller scripts the prompts of the load.
    std::unique_ptr<Usuarios> abrir() {
        return pruebas::abrirPropia<Usuarios>();
    }
    // The rows go in out of order on purpose. The window shows them by name, Ana, Luis, Marta, and
    // opens on Ana as 1 / 3; the captions expected by the tests rest on that order.
    std::unique_ptr<Usuarios> abrirConTres() {
        insertar("Marta");
        insertar("Ana");
        insertar("Luis");
        return abrir();
    }

private slots:
    // The rights and the two passwords are globals that outlive a test, so they are set again each
    // time: everything granted and no password asked.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        shell::Ruta_base_datos = bd_;
        acceso::Permisos_A.fill(true);
        acceso::Permisos_M.fill(true);
        acceso::Permisos_B.fill(true);
        acceso::Permisos_I.fill(true);
        acceso::Clave_modificar.clear();
        acceso::Clave_eliminar.clear();
    }

    void tabla_vacia_empieza_un_usuario_nuevo() {
        Guion g;
        // Queued before the window opens, because the message about the empty table comes up
        // during the first load.
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto, QString("No hay ningún Usuario dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(g.mensajes().first().titulo, QString("Usuarios - No hay registros"));
        QCOMPARE(g.mensajes().first().icono, Icono::Informacion);
        QCOMPARE(w->Caption(), QString("Usuarios - Nuevo usuario"));
        QVERIFY(w->esNuevo());
        // The ticks a new user starts with do not count as a change, so leaving the window
        // untouched has nothing to protect.
        QVERIFY(!w->Registro_modificado());
        for (const char* k : {"Nuevo", "Imprimir", "Buscar", "Primero", "Anterior", "Posterior", "Ultimo"})
            QVERIFY2(!w->boton(k)->isEnabled(), k);
        // Borrar stays enabled while a user is being created because it then cancels the
        // operation, as its tooltip says.
        for (const char* k : {"Guardar", "Borrar", "Ayuda"}) QVERIFY2(w->boton(k)->isEnabled(), k);
        QCOMPARE(w->boton("Borrar")->toolTip(), QString("Cancelar operación"));
        // Headings are skipped by starting at 2. The 72 ticks and 12 cells that do not apply add
        // up to 84: 14 areas by 6 actions. Seven of the 12 are in the Consultas column, since just
        // seven areas have a query right.
        int ticks = 0, na = 0;
        for (int f = 2; f < RejillaPermisos::kFilas; ++f)
            for (int c = 2; c < RejillaPermisos::kColumnas; ++c) {
                ticks += w->Permisos()->texto(f, c) == "1";
                na += w->Permisos()->texto(f, c) == "N/A";
            }
        QCOMPARE(ticks, 72);
        QCOMPARE(na, 12);
    }

    void usuario_nuevo_con_todos_los_permisos_y_sin_contrasena() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        w->nombre()->setText("Ana");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        const Peticion m = g.mensajes().last();
        QCOMPARE(m.texto, kGuardado);
        QVERIFY(m.texto.endsWith(
            "Los permisos harán efecto la próxima vez que inicie la aplicación con este usuario."));
        QCOMPARE(m.titulo, QString("Guardar datos"));
        const QSqlRecord r = fila("Ana");
        QVERIFY(!r.isEmpty());
        // Counts the rights in the stored row, not in the grid. A null entry in columnas means
        // that the area has no column for that action.
        int concedidos = 0;
        for (const auto& a : acceso::kAreasPermisos)
            for (const char* c : a.columnas)
                if (c) concedidos += r.value(QString::fromUtf8(c)).toInt() == 1;
        QCOMPARE(concedidos, 72);
        // The print right of Usuarios is stored as 0 and not left Null, although the user was
        // created with all the permissions there are to grant.
        QCOMPARE(r.value("Usuarios_I").toInt(), 0);
        QVERIFY(!r.value("Usuarios_I").isNull());
        // Empty password boxes leave Null in the column, not the hash of an empty text.
        QVERIFY(r.value("CONTRASEÑA").isNull());
        QCOMPARE(w->Caption(), QString("Usuarios - 1 / 1"));
        QCOMPARE(w->estado(), registro::Formulario_registro::Estado::Navegar);
        QVERIFY(w->boton("Primero")->isEnabled());
        QCOMPARE(w->boton("Borrar")->toolTip(), QString("Borrar registro"));
        QVERIFY(!w->Registro_modificado());
    }

    void contrasena_guardada_como_hash_y_nunca_mostrada() {
        insertar("Ana");
        auto w = abrir();
        w->Contrasena()->setText("Secreto");
        w->Contrasena_conf()->setText("Secreto");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        const QString guardada = fila("Ana").value("CONTRASEÑA").toString();
        QVERIFY(acceso::esHash(guardada));
        QVERIFY(!guardada.contains("Secreto"));
        // The password was typed as Secreto: the comparison with the stored hash ignores case.
        QVERIFY(acceso::passwordUsuarioCoincide(guardada, "secreto"));
        QVERIFY(w->Contrasena()->text().isEmpty());
        // Shown again: empty boxes; saved again with them empty: the password stays.
        w->Ir_primer_registro();
        QVERIFY(w->Contrasena()->text().isEmpty() && w->Contrasena_conf()->text().isEmpty());
        // A right is changed along with the empty boxes. Finding Vinos_Ac at 0 afterwards proves
        // that the row really was written, so the unchanged hash means the password was kept and
        // not that nothing was saved.
        w->Permisos()->pulsar(2, 2);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(fila("Ana").value("CONTRASEÑA").toString(), guardada);
        QCOMPARE(fila("Ana").value("Vinos_Ac").toInt(), 0);
    }

    // A name of blanks counts as missing. The confirmation must match letter by letter, so clave
    // and CLAVE differ even though the log-in ignores case. The repeated name is compared without
    // outer blanks and without case: " MARTA " collides with marta.
    void guardado_rechazado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("contrasena");
        QTest::addColumn<QString>("confirmacion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("nombre en blanco") << "   " << "" << "" << "Los siguientes campos son obligatorios:\n\n   - Nombre"
                                          << "Campos obligatorios";
        QTest::newRow("confirmación distinta")
            << "Pedro" << "clave" << "CLAVE"
            << "Verifique que ha introducido la misma contraseña en la confirmación de contraseña."
            << "Validación de contraseña";
        QTest::newRow("nombre repetido") << " MARTA " << "" << "" << "Ya existe otro Usuario con el mismo Nombre"
                                         << "Guardar datos";
    }
    // One user exists beforehand, so the window opens without a message and the name can collide.
    // After each refusal the table still has one row and the window keeps the new user as
    // modified, ready to be corrected.
    void guardado_rechazado() {
        QFETCH(QString, nombre);
        QFETCH(QString, contrasena);
        QFETCH(QString, confirmacion);
        QFETCH(QString, texto);
        QFETCH(QString, titulo);
        insertar("marta");
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        w->nombre()->setText(nombre);
        w->Contrasena()->setText(contrasena);
        w->Contrasena_conf()->setText(confirmacion);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto, texto);
        QCOMPARE(g.mensajes().first().titulo, titulo);
        QCOMPARE(g.mensajes().first().icono, Icono::Exclamacion);
        QCOMPARE(filas(), 1);
        QVERIFY(w->Fallo_al_guardar());
        QVERIFY(w->Registro_modificado());
        QCOMPARE(w->Caption(), QString("Usuarios - Nuevo usuario"));
    }

    // The name is what identifies a record, so a rename must find the row by its old name and then
    // adopt the new one as Id_registro. Two rows before and after show that no copy was made. Zoe
    // sorts after Luis, so the caption moves from the first place to 2 / 2. The stored password
    // goes along, as its boxes were left empty.
    void renombrar_edita_la_misma_fila() {
        insertar("Ana", acceso::hashPasswordUsuario("x"));
        insertar("Luis");
        auto w = abrir();
        w->nombre()->setText("Zoe");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(filas(), 2);
        QVERIFY(fila("Ana").isEmpty());
        QVERIFY(!fila("Zoe").value("CONTRASEÑA").isNull());
        QCOMPARE(w->Caption(), QString("Usuarios - 2 / 2"));
        QCOMPARE(w->Id_registro().toString(), QString("Zoe"));
    }

    void doble_clic_en_consultas_cambia_sus_siete_celdas() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        RejillaPermisos* r = w->Permisos();
        const Celdas antes = celdas(r);
        // Row 1 holds the column headings; a double-click on one switches its whole column.
        r->dobleClic(1, 7);
        const QList<QPoint> d = diferencias(antes, celdas(r));
        // Points are (column, row). The rows missing between 2 and 15, such as 3 for Bodegas, have
        // no query right and keep N/A.
        QCOMPARE(d, (QList<QPoint>{{7, 2}, {7, 4}, {7, 7}, {7, 8}, {7, 9}, {7, 10}, {7, 11}}));
        for (const QPoint& p : d) QCOMPARE(r->texto(p.y(), p.x()), QString("0"));
        QVERIFY(w->Registro_modificado());
        r->dobleClic(1, 7);  // the second grants them again
        QCOMPARE(celdas(r), antes);
    }

    // Tries each way of changing cells in bulk, by row, by the corner and by column, plus a direct
    // write, and checks that the cells marked N/A at the start still say so.
    void no_aplica_nunca_cambia() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        RejillaPermisos* r = w->Permisos();
        QList<QPoint> na;
        for (int f = 2; f < RejillaPermisos::kFilas; ++f)
            for (int c = 2; c < RejillaPermisos::kColumnas; ++c)
                if (r->texto(f, c) == "N/A") na << QPoint(c, f);
        QCOMPARE(na.size(), 12);
        r->pulsar(15, 4);  // Herramientas / Modificar
        // The press alone is enough to mark the record as modified.
        QVERIFY(w->Registro_modificado());
        r->dobleClic(15, 1);
        r->dobleClic(1, 1);
        r->dobleClic(1, 6);
        // Bodegas has no query right, so a direct write must leave its N/A as well.
        r->Escribir_Permiso("Bodegas", "Cs", true);
        for (const QPoint& p : na) QCOMPARE(r->texto(p.y(), p.x()), QString("N/A"));
        QCOMPARE(r->texto(15, 2), QString("0"));  // its row revoked, then the whole grid
        QVERIFY(!r->Leer_Permiso("Usuarios", "I"));
    }

    // Every heading remembers by itself whether its next double-click revokes or grants. Vinos is
    // revoked and its marker turns; the corner's has not turned, so it revokes everything; Vinos
    // then grants its own row, and Bodegas stays revoked. A marker shared between headings would
    // give another result at the second or third step.
    void marcadores_independientes() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        RejillaPermisos* r = w->Permisos();
        r->dobleClic(2, 1);  // Vinos: revoke
        QVERIFY(!r->Leer_Permiso("Vinos", "Ac"));
        r->dobleClic(1, 1);  // the corner's marker is still "1": revoke all
        for (const auto& a : acceso::kAreasPermisos)
            for (const char* k : acceso::kClavesAccion) QVERIFY(!r->Leer_Permiso(a.clave, k));
        r->dobleClic(2, 1);  // Vinos again: grant
        QVERIFY(r->Leer_Permiso("Vinos", "Cs") && !r->Leer_Permiso("Bodegas", "Ac"));
    }

    void raton_un_clic_y_un_doble_clic() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        // The window is shown so that the grid is laid out and the centres worked out below fall
        // inside the cells.
        w->show();
        RejillaPermisos* r = w->Permisos();
        auto centro = [r](int f, int c) { return r->visualRect(r->model()->index(f, c)).center(); };
        // A double-click as the desktop delivers it: press, release, press, double-click, release.
        auto dobleClic = [r](QPoint p) {
            QTest::mousePress(r->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(r->viewport(), Qt::LeftButton, {}, p);
            QTest::mousePress(r->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(r->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(r->viewport(), Qt::LeftButton, {}, p);
        };
        QTest::mouseClick(r->viewport(), Qt::LeftButton, {}, centro(4, 3));
        QCOMPARE(r->texto(4, 3), QString("0"));
        dobleClic(centro(5, 3));
        // Both presses and the double-click event reach the same cell; if each of them toggled,
        // the tick would come back.
        QCOMPARE(r->texto(5, 3), QString("0"));  // one toggle, not two
        const Celdas antes = celdas(r);
        dobleClic(centro(9, 1));  // Menús
        // Menús has all six actions, so a double-click on its heading changes six cells.
        QCOMPARE(diferencias(antes, celdas(r)).size(), 6);
    }

    // Going past either end stays on the last or the first record instead of wrapping round.
    void navegacion_data() {
        QTest::addColumn<QStringList>("teclas");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("primero") << QStringList{} << "Usuarios - 1 / 3" << "Ana";
        QTest::newRow("siguiente") << QStringList{"Posterior"} << "Usuarios - 2 / 3" << "Luis";
        QTest::newRow("último") << QStringList{"Ultimo"} << "Usuarios - 3 / 3" << "Marta";
        QTest::newRow("pasado el final") << QStringList{"Ultimo", "Posterior"} << "Usuarios - 3 / 3" << "Marta";
        QTest::newRow("antes del principio") << QStringList{"Anterior"} << "Usuarios - 1 / 3" << "Ana";
        QTest::newRow("vuelta") << QStringList{"Ultimo", "Anterior", "Primero", "Posterior"} << "Usuarios - 2 / 3"
                                << "Luis";
    }
    // No answers are queued: moving between unmodified records must not ask anything, and the
    // check on the prompts at the end proves it.
    void navegacion() {
        QFETCH(QStringList, teclas);
        QFETCH(QString, caption);
        QFETCH(QString, nombre);
        auto w = abrirConTres();
        Guion g;
        for (const QString& t : teclas) w->pulsarBoton(t);
        QCOMPARE(w->Caption(), caption);
        QCOMPARE(w->nombre()->text(), nombre);
        QVERIFY(!w->Registro_modificado());
        QVERIFY(g.pedidas().isEmpty());
    }

    // Answers travel as int in the data table and are turned back into Boton in the test.
    void navegar_con_cambios_data() {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("guardado");
        QTest::newRow("sí: guarda sin mensaje y sigue") << int(Boton::Si) << "Usuarios - 2 / 3" << true;
        QTest::newRow("no: sigue sin guardar") << int(Boton::No) << "Usuarios - 2 / 3" << false;
        QTest::newRow("cancelar: se queda") << int(Boton::Cancelar) << "Usuarios - 1 / 3" << false;
    }
    void navegar_con_cambios() {
        QFETCH(int, respuesta);
        QFETCH(QString, caption);
        QFETCH(bool, guardado);
        auto w = abrirConTres();
        // The cell held 1 from the insert, so a single press makes it 0, and the stored value
        // tells later whether the change was saved.
        w->Permisos()->pulsar(2, 2);  // Ana loses Vinos / Acceso
        Guion g;
        g.responder("mensaje", Boton(respuesta));
        w->pulsarBoton("Posterior");
        // One prompt in all: after Yes the save is silent, unlike a save made with the Guardar
        // button.
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.mensajes().first().texto, kCambios);
        QCOMPARE(g.mensajes().first().titulo, QString("Usuarios - 1 / 3"));
        QCOMPARE(g.mensajes().first().botones, Botones::SiNoCancelar);
        QCOMPARE(w->Caption(), caption);
        QCOMPARE(fila("Ana").value("Vinos_Ac").toInt(), guardado ? 0 : 1);
    }

    // Without the right to modify there is no choice to offer: one message, the move goes ahead
    // and the edit is dropped. The right is withdrawn with the window already open, so it has to
    // be read when the user moves on.
    void navegar_sin_permiso_de_modificar_avisa_y_pierde_los_cambios() {
        auto w = abrirConTres();
        acceso::Permisos_M[acceso::kUsuarios] = false;
        w->nombre()->setText("Ana María");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Posterior");
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.mensajes().first().texto,
                 QString("El registro se ha visto modificado pero usted no tiene permiso para modificar registros, por "
                         "lo que no se guardarán los cambios realizados."));
        QCOMPARE(g.mensajes().first().titulo, QString("Modificar registro"));
        QCOMPARE(w->nombre()->text(), QString("Luis"));
        // Ana's row still exists under its old name, so the rename was not stored.
        QVERIFY(!fila("Ana").isEmpty());
    }

    void guardado_fallido_al_navegar_conserva_los_cambios() {
        auto w = abrirConTres();
        w->nombre()->setText(" ");
        Guion g;
        // The first answer goes to the question about saving, the second to the message on the
        // required name.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Ultimo");
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        QCOMPARE(w->Caption(), QString("Usuarios - 1 / 3"));
        QVERIFY(w->Registro_modificado());  // still protected by the prompt
        QCOMPARE(w->nombre()->text(), QString(" "));
    }

    // Cancelling the password prompt must be treated like any other failed save: the window stays
    // on the record, still modified, and the row keeps its 1.
    void clave_rechazada_es_un_guardado_fallido() {
        auto w = abrirConTres();
        acceso::Clave_modificar = "llave";
        w->Permisos()->pulsar(2, 2);
        Guion g;
        g.responder("mensaje", Boton::Si).cancelar("Preguntar_Password");
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Usuarios - 1 / 3"));
        QVERIFY(w->Fallo_al_guardar());
        QVERIFY(w->Registro_modificado());
        QCOMPARE(fila("Ana").value("Vinos_Ac").toInt(), 1);
        // Nothing left in the queue means that both the question and the password prompt did
        // appear.
        QCOMPARE(g.pendientes(), 0);
    }

    // A new user needs the right to add and an existing one the right to modify. In each row the
    // other right has the opposite value, so a check of the wrong one would be noticed.
    void permisos_al_guardar_data() {
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<bool>("anadir");
        QTest::addColumn<bool>("modificar");
        QTest::addColumn<QString>("rechazo");  // empty: saved
        QTest::newRow("nuevo con añadir") << true << true << false << "";
        QTest::newRow("nuevo sin añadir") << true << false << true << "No tiene permiso para añadir nuevos registros.";
        QTest::newRow("existente con modificar") << false << false << true << "";
        QTest::newRow("existente sin modificar") << false << true << false << "No tiene permiso para modificar registros.";
    }
    void permisos_al_guardar() {
        QFETCH(bool, nuevo);
        QFETCH(bool, anadir);
        QFETCH(bool, modificar);
        QFETCH(QString, rechazo);
        insertar("Ana");
        auto w = abrir();
        if (nuevo) w->pulsarBoton("Nuevo");
        w->nombre()->setText("Bea");
        // Set after the window is open and, for a new user, after Nuevo was pressed, so that the
        // refusal comes from the save and not from an earlier step.
        acceso::Permisos_A[acceso::kUsuarios] = anadir;
        acceso::Permisos_M[acceso::kUsuarios] = modificar;
        // Every way to save asks the same right: the button, and Yes on closing.
        for (int via = 0; via < 2; ++via) {
            Guion g;
            // Messages are accepted without being queued because the two ways ask a different
            // number of them.
            g.aceptarMensajesSinGuion(true);
            // The comma runs the button and yields false, since pressing Guardar does not close
            // the window; on the second turn the value is what close() returns.
            const bool cerrada = via == 0 ? (w->pulsarBoton("Guardar"), false) : w->close();
            const QStringList textos = [&g] {
                QStringList t;
                for (const auto& m : g.mensajes()) t << m.texto;
                return t;
            }();
            if (rechazo.isEmpty()) {
                QCOMPARE(textos.last(), kGuardado);
                QVERIFY(!fila("Bea").isEmpty());
                // After a successful save nothing modified is left for the second way to save, so
                // the loop ends here. A refusal leaves the window open and modified, and the
                // second way is then tried on it.
                break;
            }
            QVERIFY(textos.contains(rechazo));
            QVERIFY(!cerrada);
            QVERIFY(fila("Bea").isEmpty());
        }
    }

    // The search takes the beginning of the name, without outer blanks or case. A percent sign is
    // looked for as itself; taken as a wildcard it would match Ana. The apostrophe must end in a
    // plain not found and not in an error of the query.
    void buscar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nombre");  // empty: not found
        QTest::newRow("primeras letras") << "lu" << "Luis";
        QTest::newRow("mayúsculas y blancos") << "  MAR " << "Marta";
        QTest::newRow("comodín literal") << "%" << "";
        QTest::newRow("apóstrofo") << "o'b" << "";
    }
    void buscar() {
        QFETCH(QString, texto);
        QFETCH(QString, nombre);
        auto w = abrirConTres();
        Guion g;
        g.responderTexto("InputBox", texto);
        // A failed search tells so in a message, which needs its own answer.
        if (nombre.isEmpty()) g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_nombre");
        const Peticion p = g.pedidas().first();
        QCOMPARE(p.titulo, QString("Nombre"));
        QCOMPARE(p.texto,
                 QString("Introduzca el Nombre del Usuario a localizar (basta con introducir las primeras letras):"));
        if (nombre.isEmpty()) {
            QCOMPARE(g.mensajes().first().texto, QString("No se ha encontrado ningún registro coincidente."));
            QCOMPARE(g.mensajes().first().titulo, QString("Nombre"));
            QCOMPARE(w->nombre()->text(), QString("Ana"));
        } else {
            QCOMPARE(w->nombre()->text(), nombre);
        }
        QCOMPARE(g.pendientes(), 0);
    }

    // Starts from the last record, so that a jump to the first would show. Cancelling the box and
    // accepting it empty must both leave the window where it is; an empty text would otherwise be
    // the beginning of every name.
    void buscar_cancelado_no_cambia_nada() {
        auto w = abrirConTres();
        w->pulsarBoton("Ultimo");
        Guion g;
        g.cancelar("InputBox");
        w->pulsarMenu("Buscar_nombre");
        QCOMPARE(w->Caption(), QString("Usuarios - 3 / 3"));
        g.responderTexto("InputBox", "");
        w->pulsarMenu("Buscar_nombre");
        QCOMPARE(w->Caption(), QString("Usuarios - 3 / 3"));
    }

    // The answer of the input box that "Buscar" by name asks is what the box holds when the user
    // accepts it: tabs and line breaks as the box turns them in a paste, a text longer than the
    // box refused with the box's own message and asked again. The real box, shown and given the
    // text, and a script answering the same prompt give the same.
    void respuesta_como_la_caja_de_entrada_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("respuesta");  // empty: refused as too long
        QTest::newRow("tabulador dentro") << "Ana\tMaría" << "Ana María";
        // The line break at the start and the tab at the end disappear, and the pair \r\n inside
        // becomes a single space.
        QTest::newRow("saltos de línea") << "\nLu\r\nis\t" << "Lu is";
        QTest::newRow("diez mil caracteres") << QString(10000, QChar(u'a')) << "";
    }
    void respuesta_como_la_caja_de_entrada() {
        QFETCH(QString, texto);
        QFETCH(QString, respuesta);
        shell::iniciarVentanasComunes();  // the program's real input box
        auto w = abrirConTres();
        Peticion p;  // the prompt as the search asks it
        {
            Guion g;
            // The search is cancelled at once; it is run just to get hold of its prompt, which is
            // then given to the real box and to the script.
            g.cancelar("InputBox");
            w->pulsarMenu("Buscar_nombre");
            QCOMPARE(g.pedidas().size(), 1);
            p = g.pedidas().first();
        }
        const int largo = p.datos.value("longitud").toInt();
        QVERIFY(largo > 0);
        // Guards the data table: the row with no expected answer has to be the one that exceeds
        // the limit. If the prompt's limit changed, this line would fail before the comparison
        // did.
        QCOMPARE(texto.size() > largo, respuesta.isEmpty());
        const QString aviso = respuesta.isEmpty() ? kTextoNoCabe.arg(largo) : QString();

        // The real box: the text pasted into it, and what it then holds accepted.
        QString enCaja;
        QList<Peticion> avisosCaja;
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            pruebas::VigiaModal guardia(5000, true);  // a box still open after five seconds is closed
            // Registered beforehand, because the call that shows the box does not return until the
            // box is closed; the steps below run while it is open.
            guardia.alAparecer<QInputDialog>([&](QInputDialog* d) {
                auto* caja = d->findChild<QLineEdit*>();
                QGuiApplication::clipboard()->setText(texto);
                caja->paste();
                QCoreApplication::processEvents();  // a paste refused is told once it is over
                d->accept();
            });
            // The real box is called directly, so the script does not answer the prompt itself,
            // but the message about a text that is too long still goes through the script and is
            // recorded.
            enCaja = interlocutorReal()->atender(p).texto;
            avisosCaja = g.mensajes();
        }
        QCOMPARE(avisosCaja.size(), aviso.isEmpty() ? 0 : 1);
        // A refused paste leaves the box empty, so accepting it gives the empty text that stands
        // in the data row.
        QCOMPARE(enCaja, respuesta);

        // A script's answer to the same prompt.
        Guion g;
        g.responderTexto("InputBox", texto);
        // After the refusal the prompt is asked again; cancelling that second time ends the
        // exchange.
        if (!aviso.isEmpty()) g.responder("mensaje", Boton::Aceptar).cancelar("InputBox");
        const Respuesta r = preguntar(p);
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        if (aviso.isEmpty()) {
            QCOMPARE(r.texto, respuesta);
            QVERIFY(g.mensajes().isEmpty());
        } else {
            QVERIFY(r.cancelada);
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes().first().texto, aviso);
            QCOMPARE(g.mensajes().first().titulo, avisosCaja.first().titulo);
            QCOMPARE(avisosCaja.first().texto, aviso);
        }
    }

    // The order is Ana, Luis, Marta. Deleting Luis shows Marta, who is now 2 of 2; deleting Marta
    // leaves nobody after her, and the window goes back to Ana, 1 of 2.
    void borrar_data() {
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<QString>("muestra");
        QTest::addColumn<QString>("caption");
        QTest::newRow("el de en medio: el siguiente") << "Posterior" << "Marta" << "Usuarios - 2 / 2";
        QTest::newRow("el último: el primero") << "Ultimo" << "Ana" << "Usuarios - 1 / 2";
    }
    void borrar() {
        QFETCH(QString, tecla);
        QFETCH(QString, muestra);
        QFETCH(QString, caption);
        auto w = abrirConTres();
        w->pulsarBoton(tecla);
        // The name is read before deleting, because afterwards the box shows another record.
        const QString borrado = w->nombre()->text();
        Guion g;
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().first().texto, QString("¿Está seguro de que desea eliminar este registro?"));
        QCOMPARE(g.mensajes().first().titulo, QString("Eliminar registro"));
        QCOMPARE(g.mensajes().first().icono, Icono::Pregunta);
        QVERIFY(fila(borrado).isEmpty());
        QCOMPARE(filas(), 2);
        QCOMPARE(w->nombre()->text(), muestra);
        QCOMPARE(w->Caption(), caption);
    }

    void borrar_el_unico_pasa_a_nuevo() {
        insertar("Ana");
        auto w = abrir();
        Guion g;
        // Yes to the deletion, then Accept for the message that the table is now empty.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(filas(), 0);
        QCOMPARE(g.mensajes().last().texto, QString("No hay ningún Usuario dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(g.mensajes().last().titulo, QString("Usuarios - No hay registros"));
        QCOMPARE(w->Caption(), QString("Usuarios - Nuevo usuario"));
        // Cancelling that new user on the empty table starts another, without the message.
        g.responder("mensaje", Boton::Si);
        // The same button now cancels the new user. With no rows to go back to, the window starts
        // another new one.
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().last().texto, QString("¿Desea cancelar la operación y salir sin guardar los datos?"));
        QCOMPARE(w->Caption(), QString("Usuarios - Nuevo usuario"));
        QCOMPARE(g.pendientes(), 0);
    }

    // Two barriers in turn: first the right to delete, then the password. The right is given back
    // before the second attempt, so that what stops it is the cancelled prompt. The three rows
    // remain after both.
    void borrar_sin_permiso_o_sin_clave() {
        auto w = abrirConTres();
        acceso::Permisos_B[acceso::kUsuarios] = false;
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().first().texto, QString("No tiene permiso para eliminar registros."));
        QCOMPARE(g.mensajes().first().titulo, QString("Eliminar registro"));
        acceso::Permisos_B[acceso::kUsuarios] = true;
        acceso::Clave_eliminar = "llave";
        g.cancelar("Preguntar_Password");
        w->pulsarBoton("Borrar");
        QCOMPARE(filas(), 3);
        // Proves that the password was asked for; without this check, a Borrar that did nothing
        // would pass as well.
        QCOMPARE(g.pendientes(), 0);
    }

    // The window was on Marta before Nuevo, yet cancelling goes to the first record and not back
    // to her. The confirmation is asked although nothing was typed.
    void cancelar_nuevo_vuelve_al_primero() {
        auto w = abrirConTres();
        w->pulsarBoton("Ultimo");
        Guion g;
        w->pulsarBoton("Nuevo");
        QCOMPARE(w->Caption(), QString("Usuarios - Nuevo usuario"));
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        QCOMPARE(w->Caption(), QString("Usuarios - 1 / 3"));
        QCOMPARE(w->estado(), registro::Formulario_registro::Estado::Navegar);
        QVERIFY(w->boton("Nuevo")->isEnabled());
    }

    // With no changes the button asks nothing. With a modified record it puts the same question as
    // moving away does, but the save that follows is reported in a message.
    void imprimir_solo_ofrece_guardar() {
        auto w = abrirConTres();
        Guion g;
        w->pulsarBoton("Imprimir");
        QVERIFY(g.pedidas().isEmpty());
        w->nombre()->setText("Anabel");
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Imprimir");
        QCOMPARE(g.mensajes().first().texto, kCambios);
        QCOMPARE(g.mensajes().last().texto, kGuardado);
        QVERIFY(!fila("Anabel").isEmpty());
    }

    // The program started on the test's database, as a user starts it, with the users' window
    // registered: its main window, or null.
    shell::MDI* arrancarPrograma() {
        // The database, the terminator, the screen size and the window's registration all come
        // before Main, which takes them as it finds them.
        entorno_->apuntarBaseDatos(bd_);
        establecerTerminador([](int) {});
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        acceso::registrarVentanaUsuarios();
        shell::Main();
        return shell::MDI::existente();
    }

    void se_abre_desde_la_ventana_principal() {
        shell::MDI* mdi = arrancarPrograma();
        QVERIFY(mdi);
        // Inserted after the start: the program came up on a table without users, and the window
        // then has one to show.
        insertar("Ana");
        auto* w = qobject_cast<Usuarios*>(mdi->abrirVentana("Usuarios"));
        QVERIFY(w);
        QVERIFY(Formulario_cargado("usuarios"));
        QCOMPARE(mdi->abrirVentana("Usuarios"), w);  // one instance
        // The first load is run by hand instead of waiting for the timer.
        w->Timer1_Timer();
        QCOMPARE(w->Caption(), QString("Usuarios - 1 / 1"));
        w->nombre()->setText("Ana Mar");
        // Inside the main window the frame is what the user closes; the question about changes
        // must still come up and be able to stop it.
        auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(marco);
        {
            Guion g;
            g.responder("mensaje", Boton::Cancelar);
            marco->close();
            QCOMPARE(g.mensajes().first().texto, kCambios);
        }
        QCOMPARE(mdi->ventanasHijas(), 1);
        {
            Guion g;
            g.responder("mensaje", Boton::No);
            marco->close();
        }
        // A closed frame is deleted later, from the event queue. No event loop is running here, so
        // the pending deletions are carried out by hand before counting the child windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(mdi->ventanasHijas(), 0);
        shell::MDI::descargar();
    }

    // The first user saved on a file that had none: the next command of the window asks for the
    // log-in (the file has users now), and after the log-in the command goes on: the save is made
    // and told.
    void guardar_tras_el_primer_usuario_sigue_tras_iniciar_sesion() {
        shell::MDI* mdi = arrancarPrograma();
        QVERIFY(mdi);
        Usuarios* w = nullptr;
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);  // no user yet: a new one starts
            w = qobject_cast<Usuarios*>(mdi->abrirVentana("Usuarios"));
            QVERIFY(w);
            w->Timer1_Timer();
            QVERIFY(w->esNuevo());
            w->nombre()->setText("ANA");
            g.responder("mensaje", Boton::Aceptar);
            w->pulsarBoton("Guardar");
            QCOMPARE(g.mensajes().last().texto, kGuardado);
        }
        QCOMPARE(filas(), 1);
        // The second command changes the password of the user just created, so the log-in on the
        // way must neither lose the text of the boxes nor end the save.
        w->Contrasena()->setText("Secreto");
        w->Contrasena_conf()->setText("Secreto");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);  // the file has users now
        // The scripted answer makes a real log-in. The password is empty because the first save
        // left none stored; Secreto is still waiting in the boxes.
        g.responderCon("Login", [](const Peticion&) {
            acceso::InicioSesion::aceptar("ana", "");
            return Respuesta::boton_(Boton::Aceptar);
        });
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        QStringList tipos;
        for (const Peticion& p : g.pedidas()) tipos << p.tipo;
        // The order matters: the notice that there are users now, the log-in, and then the message
        // of the resumed save.
        QCOMPARE(tipos, (QStringList{"mensaje", "Login", "mensaje"}));
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
        QCOMPARE(g.pedidas().last().texto, kGuardado);
        QVERIFY(acceso::passwordUsuarioCoincide(fila("ANA").value("CONTRASEÑA").toString(), "Secreto"));
        QVERIFY(!w->Registro_modificado());
        w->establecerModificado(false);
        shell::MDI::descargar();
    }

    // Closes the same window three times with an empty name: Cancel keeps it open, Yes keeps it
    // open because the save fails, and No closes it and drops the edit. Ana's row must come out
    // unchanged.
    void cerrar_con_cambios() {
        auto w = abrirConTres();
        w->nombre()->setText("");
        Guion g;
        g.responder("mensaje", Boton::Cancelar);
        QVERIFY(!w->close());
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->close());  // the empty name stops the save: the window stays
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        g.responder("mensaje", Boton::No);
        QVERIFY(w->close());
        QVERIFY(!fila("Ana").isEmpty());
    }
};

PRUEBA_MAIN(PruebaUsuarios)
#include "prueba_usuarios.moc"
