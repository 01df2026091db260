#include "inicio_sesion.h"

#include "sesion/claves.h"
#include "sesion_menus.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/esquema.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace acceso {

namespace {

const QString kSqlUsuarios =
    "SELECT rowid AS fila_usuario, * FROM USUARIOS ORDER BY " + plataforma::sqlOrdenNombre("NOMBRE") + " ASC, rowid";

// The user's row: the first, in name order, whose name matches without regard to case.
// Returns false when there is none.
bool buscarUsuario(QSqlQuery& q, const QString& usuario) {
    const QString buscado = usuario.toUpper();
    while (plataforma::siguienteFila(q))
        if (q.value("NOMBRE").toString().toUpper() == buscado) return true;
    return false;
}

void habilitar(shell::MDI* mdi, const QString& control, bool si) {
    if (!mdi) return;
    if (QAction* a = mdi->item(control)) a->setEnabled(si);
}

bool habilitado(shell::MDI* mdi, const QString& control) {
    QAction* a = mdi ? mdi->item(control) : nullptr;
    return a && a->isEnabled();
}

// True when the users of the database in use can be read (whoever they are).
bool usuariosLegibles() {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        bd.hayFilas("SELECT 1 FROM USUARIOS LIMIT 1");
        return true;
    } catch (const plataforma::ErrorBD&) {
        return false;
    }
}

// A log-in refused, or on a file the check refuses, leaves the database in the program's journal
// mode as every other step does: a file another program turned to WAL mode is one file again,
// nothing beside it. One that another program holds open in that mode stays so until the next
// check.
void devolverAlDiario() {
    try {
        plataforma::ponerDiarioDelPrograma(shell::Ruta_base_datos);
    } catch (const plataforma::ErrorBD&) {
    }
}

}  // namespace

bool InicioSesion::Usuario_correcto(const QString& usuario, const QString& contrasena, bool* enClaro) {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        QSqlQuery q = bd.consulta(kSqlUsuarios);
        if (!buscarUsuario(q, usuario)) return false;
        const QVariant guardada = q.value(QString::fromUtf8("CONTRASEÑA"));
        if (guardada.isNull()) return contrasena.isEmpty();
        const QString texto = guardada.toString();
        if (!passwordUsuarioCoincide(texto, contrasena)) return false;
        if (esHash(texto)) return true;
        if (enClaro) {
            *enClaro = true;
            return true;
        }
        // A password from an older version, kept in clear: from now on only its hash.
        const QString hash = hashPasswordUsuario(contrasena);
        const QVariant fila = q.value("fila_usuario");
        q.finish();
        if (!hash.isEmpty()) {
            try {
                bd.ejecutar(QString::fromUtf8("UPDATE USUARIOS SET \"CONTRASEÑA\" = ? WHERE rowid = ?"), {hash, fila});
            } catch (const plataforma::ErrorBD&) {
                // A read-only or locked file: the clear value stays until the next log-in.
            }
        }
        return true;
    } catch (const plataforma::ErrorBD&) {
        // A file that cannot be read, or without USUARIOS: nobody can be found in it.
        return false;
    }
}

void InicioSesion::Ver_perfiles_usuario(const QString& usuario) {
    QVariantMap fila;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        QSqlQuery q = bd.consulta(kSqlUsuarios);
        if (!buscarUsuario(q, usuario)) return;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) fila.insert(r.fieldName(i).toLower(), q.value(i));
    } catch (const plataforma::ErrorBD&) {
        return;
    }
    auto leer = [&fila](const char* columna) { return derechoConcedido(fila.value(QString::fromUtf8(columna).toLower())); };

    shell::MDI* mdi = shell::MDI::existente();
    const auto& areas = columnasDerechos();
    for (int i = 0; i < kHerramientas; ++i) {
        const ColumnasArea& a = areas[i];
        const bool acceso = leer(a.acceso);
        for (const QString& item : a.itemsAcceso) habilitar(mdi, item, acceso);
        Permisos_A[i] = leer(a.anadir);
        Permisos_M[i] = leer(a.modificar);
        Permisos_B[i] = leer(a.eliminar);
        if (*a.imprimir) Permisos_I[i] = leer(a.imprimir);
        if (*a.consulta) {
            const bool consulta = leer(a.consulta);
            for (const QString& item : a.itemsConsulta) habilitar(mdi, item, consulta);
        }
    }
    const bool herramientas = leer(areas[kHerramientas].acceso);
    for (const QString& item : itemsHerramientas()) habilitar(mdi, item, herramientas);
    abrirSesion(shell::Ruta_base_datos, herramientas);
    // Reachable only through their menu, which the right above switches.
    for (const char* item : {"bdatos", "compact", "crear_BD", "importar_datos", "hac_seg", "Camb", "Cambiar_usuario",
                             "cambimp", "Exportar_fichas", "Importar_fichas", "opcion_actualizar_precios",
                             "Menu_configuracion", "calculadora"})
        habilitar(mdi, QString::fromUtf8(item), true);

    // A parent menu is usable when one of its items is.
    struct Padre {
        const char* menu;
        QStringList hijos;
    };
    static const Padre kPadres[] = {
        {"menu_vino_bodegas", {"menu_vinos", "menu_bodega"}},
        {"Menu_consultas",
         {"consulta_vinos", "consulta_productos", "consulta_proveedores", "consulta_fichas_de_produccion",
          "consulta_menus", "consulta_cartas", "consulta_clientes"}},
        {"Menu_productos_test", {"Menu_productos", "Menu_test_rendimiento"}},
        {"Menu_controles", {"menu_cubiertos", "menu_control_cartas"}},
        {"menu_restaurante",
         {"menu_recetas_base", "menu_fichas_de_produccion", "menu_menus", "menu_cartas", "menu_clientes",
          "menu_cubiertos", "menu_control_cartas"}},
    };
    for (const Padre& p : kPadres) {
        bool alguno = false;
        for (const QString& h : p.hijos) alguno = alguno || habilitado(mdi, h);
        habilitar(mdi, QString::fromUtf8(p.menu), alguno);
    }
}

bool InicioSesion::esAccesoMaestro(const QString& nombre, const QString& contrasena) {
    if (!nombre.isEmpty() || contrasena.isEmpty()) return false;
    const QString guardada = shell::LeerIni("Seguridad", "Clave_maestra").trimmed();
    if (guardada.isEmpty()) return false;  // no master password set: the master log-in is off
    if (!claveCoincide(guardada, contrasena)) return false;
    if (!esHash(guardada)) {
        const QString hash = hashClave(contrasena);
        // Stored again as a hash; when the file cannot take it, the key stays as it was and the
        // user is told why.
        QString causa;
        if (!hash.isEmpty() && !shell::EscribirEnIni("Seguridad", "Clave_maestra", hash, &causa))
            plataforma::MsgBox("No se ha podido guardar cifrada la clave maestra en '" + shell::rutaFicheroIni() +
                                   "': " + causa + "\n\nLa clave maestra sigue guardada como estaba.",
                               plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Clave maestra");
    }
    return true;
}

InicioSesion::Resultado InicioSesion::aceptar(const QString& nombre, const QString& contrasena,
                                              const std::function<void()>& cerrar) {
    auto cerrarVentana = [&cerrar] {
        if (cerrar) cerrar();
    };
    // A file that is not of the program's format is told (its cause named), the log-in closes
    // and the main window shows with the data menus disabled.
    auto formatoIncorrecto = [&cerrarVentana](const plataforma::ComprobacionBD& comprobacion) {
        // Refused (a file another program holds was not looked at): put back in the rollback
        // journal if another program turned it to WAL, and nothing is written into it, printed or
        // exported from it until a log-in on it passes the check.
        if (comprobacion.estado != plataforma::ComprobacionBD::EnUso) {
            devolverAlDiario();
            rechazarBaseEnUso(shell::Ruta_base_datos);
        }
        shell::avisarBaseNoValida(comprobacion);
        shell::MDI* mdi = shell::MDI::instancia();
        if (!mdi) {
            cerrarVentana();
            return Resultado::Terminado;
        }
        shell::Deshabilitar_menus();
        cerrarVentana();
        mdi->mostrar();
        return Resultado::FormatoIncorrecto;
    };
    // Nothing is written into the file before it has passed the check of its schema (a trigger
    // of its own would run at the first write).
    bool enClaro = false;
    bool correcto = Usuario_correcto(nombre, contrasena, &enClaro);
    // No user could be looked for in a file whose users cannot be read (one without tables, of 0
    // bytes, not a database, damaged, or with another program's half-done write on it): the
    // check names why, or undoes that write (no connection of the program does), after which the
    // user is looked for again.
    std::optional<plataforma::ComprobacionBD> previa;
    if (!correcto && !usuariosLegibles()) {
        previa = shell::comprobarConUsuarios(shell::Ruta_base_datos);
        if (previa->correcta()) correcto = Usuario_correcto(nombre, contrasena, &enClaro);
    }
    if (correcto) {
        // A check just made (and passed) stands: only the users were read since.
        const plataforma::ComprobacionBD comprobacion =
            previa ? *previa : plataforma::comprobarBaseDatos(shell::Ruta_base_datos, plataforma::Lectura::Esquema);
        if (comprobacion.correcta()) {
            Usuario_actual = nombre.toUpper();
            // The main window is loaded now, while the log-in is still open (with its own
            // access key check at the first start).
            shell::MDI* mdi = shell::MDI::instancia();
            if (!mdi) {
                cerrarVentana();
                return Resultado::Terminado;
            }
            Ver_perfiles_usuario(Usuario_actual);
            // A password kept in clear becomes a hash now, once the session on the file that
            // passed the check is open (a file refused before is no longer).
            if (enClaro) Usuario_correcto(nombre, contrasena);
            cerrarVentana();
            mdi->mostrar();
            return Resultado::Usuario;
        }
        return formatoIncorrecto(comprobacion);
    }
    if (!esAccesoMaestro(nombre, contrasena)) {
        // The cause of users that cannot be read is told, not a wrong name or password.
        if (previa) {
            if (previa->estado == plataforma::ComprobacionBD::EnUso) {
                shell::avisarBaseNoValida(*previa);
                return Resultado::Incorrecto;
            }
            if (!previa->correcta() && previa->estado != plataforma::ComprobacionBD::NoEncontrada)
                return formatoIncorrecto(*previa);
        }
        devolverAlDiario();
        plataforma::MsgBox(kMensajeAccesoIncorrecto, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar,
                           "Inicio de sesión");
        return Resultado::Incorrecto;
    }
    Usuario_actual = "Administrador";
    cerrarVentana();
    Perfil_administrador();
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return Resultado::Terminado;
    // The check may put a file in write-ahead mode back to the rollback journal, which moves the
    // file's change counter: the session is opened on the file as the check leaves it.
    // Its users are read too: a damaged page of theirs is told as the users' log-in tells it.
    const plataforma::ComprobacionBD comprobacion = shell::comprobarConUsuarios(shell::Ruta_base_datos);
    if (!comprobacion.correcta() && comprobacion.estado != plataforma::ComprobacionBD::EnUso) devolverAlDiario();
    abrirSesion(shell::Ruta_base_datos, true);
    if (!comprobacion.correcta()) {
        // The master log-in too: nothing is written into a refused file, printed or exported
        // from it, until a log-in on it passes the check.
        if (comprobacion.estado != plataforma::ComprobacionBD::EnUso) rechazarBaseEnUso(shell::Ruta_base_datos);
        shell::avisarBaseNoValida(comprobacion);
        shell::Deshabilitar_menus();
    }
    mdi->mostrar();
    return Resultado::Maestro;
}

void InicioSesion::cancelar() {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return;  // at start-up: the program ends with the window
    shell::Deshabilitar_menus();
    for (const char* c : {"Camb", "Cambiar_usuario"}) habilitar(mdi, QString::fromUtf8(c), true);
    for (const char* c : {"cambimp", "Exportar_fichas", "Importar_fichas", "opcion_actualizar_precios",
                          "Menu_configuracion", "calculadora", "Toolbar1:Compactar BD", "Toolbar1:Crear Zip",
                          "Toolbar1:Cambiar impresora", "Toolbar1:Modificar menús", "Toolbar1:Calculadora"})
        habilitar(mdi, QString::fromUtf8(c), false);
    for (const char* c : {"Toolbar1:Recuperar Zip", "Toolbar1:BD en Red"}) habilitar(mdi, QString::fromUtf8(c), true);
}

void Cambiar_usuario() {
    shell::Ruta_base_datos = shell::LeerIni("Servidor", "Localizacion");
    bool hayUsuarios = false;
    auto leerUsuarios = [&hayUsuarios] {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        hayUsuarios = bd.hayFilas("SELECT 1 FROM USUARIOS");
    };
    try {
        try {
            leerUsuarios();
        } catch (const plataforma::ErrorBD& e) {
            // Another program's half-done write on the file, which refuses it: the start-up's check
            // undoes it (no connection of the program does) and judges the file, then the log-in
            // is asked when it has users, as after a command of the session that finds one.
            if (e.codigo() != plataforma::kCodigoEscrituraAMedias) throw;
            shell::Iniciar_de_nuevo();
            return;
        }
    } catch (const plataforma::ErrorBD& e) {
        // The working database is now the one Fichero.INI names, which nobody has logged in to:
        // no rights are left, and the menus are those of a cancelled log-in, from which the
        // change of user is asked again.
        Limpiar_perfil();
        InicioSesion::cancelar();
        // Nobody is logged in now: the status bar names no user.
        if (shell::MDI* mdi = shell::MDI::existente()) mdi->escribirPanelUsuario();
        // Why, as the check names it at the start-up and the log-in.
        using plataforma::ComprobacionBD;
        const ComprobacionBD::Estado estado = plataforma::motivoErrorBD(e) == plataforma::MotivoErrorBD::EnUso
                                                  ? ComprobacionBD::EnUso
                                                  : shell::comprobarConUsuarios(shell::Ruta_base_datos).estado;
        if (estado == ComprobacionBD::Danada) {
            // As every step that finds a damaged page tells it: its advice is a backup, since no
            // new try mends it.
            plataforma::MsgBox(plataforma::conDetalle(plataforma::textoBaseDanada(), e.texto()),
                               plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar,
                               plataforma::kTituloBaseDanada);
            return;
        }
        QString causa = "no se ha podido abrir";
        // Titled by the kind of problem, as wherever it is told; a failure of no known kind by the command.
        ComprobacionBD comprobada;
        comprobada.estado = estado;
        QString titulo = shell::tituloComprobacion(comprobada);
        if (titulo.isEmpty() || titulo == plataforma::kTituloBaseNoEncontrada) titulo = "Cambiar de Usuario";
        if (estado == ComprobacionBD::EnUso) causa = "está en uso por otro programa, que la tiene bloqueada";
        else if (estado == ComprobacionBD::EscrituraAMedias)
            causa = "tiene a medias una escritura de otro programa, que no se ha podido deshacer";
        else if (estado == ComprobacionBD::SinPermiso)
            causa = "no se puede abrir: no tiene permiso para leer el fichero";
        plataforma::MsgBox(plataforma::conDetalle("La base de datos ('" + shell::Ruta_base_datos + "') " + causa +
                                                      ": no es posible cambiar de usuario ahora. La sesión anterior "
                                                      "queda cerrada, sin permisos; vuelva a usar «Cambiar de "
                                                      "Usuario» cuando la base de datos esté disponible.",
                                                  e.texto()),
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, titulo);
        return;
    }
    if (!hayUsuarios) {
        plataforma::MsgBox(
            "No hay ningún usuario dado de alta. Se está utilizando la aplicación con el perfil de Administrador.",
            plataforma::Icono::Informacion, plataforma::Botones::Aceptar, "Cambiar de Usuario");
        if (shell::MDI* mdi = shell::MDI::existente()) mdi->escribirPanel(2, "Trebalu - Usuario: Administrador");
        return;
    }
    Mostrar_login();
}

}  // namespace acceso
