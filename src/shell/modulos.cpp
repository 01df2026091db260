#include "modulos.h"

#include "sesion_menus.h"
#include "globales.h"
#include "mdi.h"
#include "platform/destino.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/carpeta_privada.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/esquema.h"
#include "platform/iconos.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "platform/sentencia.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>

#include <optional>

namespace shell {

QString rutaFicheroIni() { return plataforma::rutaPrograma(kFicheroIni); }

QString LeerIni(const QString& seccion, const QString& clave) {
    return plataforma::LeerDeIni(seccion, clave, rutaFicheroIni());
}

bool EscribirEnIni(const QString& seccion, const QString& clave, const QString& valor, QString* error) {
    return plataforma::EscribirEnIni(seccion, clave, valor, rutaFicheroIni(), error);
}

bool Tabla_vacia(const QString& sql, const QVariantList& valores) {
    try {
        plataforma::ConexionBD bd(Ruta_base_datos);
        return !bd.hayFilas(sql, valores);
    } catch (const plataforma::ErrorBD&) {
        return true;
    }
}

bool Formato_BD_correcto(plataforma::ConexionBD& bd) {
    // Every table and saved query of the schema the program is built with, each with the
    // columns the program reads (names without regard to case; extra ones play no part), and
    // nothing that would act on the data behind the program's back.
    try {
        if (!plataforma::faltasEsquema(bd).isEmpty()) return false;
        const plataforma::ObjetosAjenos o = plataforma::objetosAjenos(bd);
        return o.rechazados.isEmpty() && o.faltas.isEmpty();
    } catch (const plataforma::ErrorBD&) {
        // A file that cannot be read as a database counts as one of the wrong format.
        return false;
    }
}

bool Formato_BD_correcto(const QString& ruta) {
    try {
        plataforma::ConexionBD bd(ruta, true);
        return Formato_BD_correcto(bd);
    } catch (const plataforma::ErrorBD&) {
        return false;
    }
}

void aplicarEstadoMenus(EstadoMenus estado) {
    MDI* mdi = MDI::existente();
    if (!mdi) return;
    // control, not found, wrong format, right format: 0 off, 1 on, -1 untouched.
    struct Fila {
        const char* control;
        int estados[3];
    };
    static const Fila kTabla[] = {
        {"menu_vino_bodegas", {0, 0, 1}},     {"menu_tes_e_infusiones", {0, 0, 1}}, {"Menu_productos_test", {0, 0, -1}},
        {"Menu_productos", {-1, -1, 1}},      {"menu_proveedores", {0, 0, 1}},      {"menu_restaurante", {0, 0, 1}},
        {"menu_usuarios", {0, 0, 1}},         {"Menu_consultas", {0, 0, 1}},        {"bdatos", {0, 1, 1}},
        {"compact", {-1, 0, 1}},              {"crear_BD", {-1, 0, 1}},             {"importar_datos", {-1, 1, 1}},
        {"hac_seg", {0, 0, 1}},               {"Camb", {0, 0, 1}},
    };
    const int col = static_cast<int>(estado);
    for (const auto& f : kTabla) {
        const int e = f.estados[col];
        if (e < 0) continue;
        if (QAction* a = mdi->item(QString::fromUtf8(f.control))) a->setEnabled(e == 1);
    }
}

void Deshabilitar_menus() { aplicarEstadoMenus(EstadoMenus::FormatoIncorrecto); }

namespace {
const char* const kTextoFormatoIncorrecto =
    "La Base de Datos a la que está intentado acceder no tiene el formato correspondiente al Trebalu V2.\n\n"
    "Pruebe a importar la información a una base de datos con el formato del Trebalu V2 o recupere la base de "
    "datos de una copia de seguridad.";
using plataforma::kTituloFormatoIncorrecto;
}  // namespace

void avisarFormatoIncorrecto() {
    plataforma::MsgBox(kTextoFormatoIncorrecto, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar,
                       kTituloFormatoIncorrecto);
}

plataforma::ComprobacionBD comprobarConUsuarios(const QString& ruta) {
    using plataforma::ComprobacionBD;
    using plataforma::MotivoErrorBD;
    ComprobacionBD c = plataforma::comprobarBaseDatos(ruta, plataforma::Lectura::Esquema);
    if (!c.correcta()) return c;
    try {
        plataforma::ConexionBD bd(ruta, true);
        // Every row and column, as the log-in reads them.
        plataforma::Sentencia s(bd, "SELECT * FROM USUARIOS");
        while (s.paso()) {
        }
    } catch (const plataforma::ErrorBD& e) {
        const MotivoErrorBD m = plataforma::motivoErrorBD(e);
        if (m == MotivoErrorBD::Danada || m == MotivoErrorBD::NoEsBD || m == MotivoErrorBD::EnUso) {
            c = ComprobacionBD();
            c.estado = m == MotivoErrorBD::EnUso ? ComprobacionBD::EnUso : ComprobacionBD::Danada;
            c.detalle = e.texto();
        }
    }
    return c;
}

QString tituloComprobacion(const plataforma::ComprobacionBD& c) {
    using plataforma::ComprobacionBD;
    switch (c.estado) {
    case ComprobacionBD::Correcta: return {};
    case ComprobacionBD::NoEncontrada: return plataforma::kTituloBaseNoEncontrada;
    case ComprobacionBD::Danada: return plataforma::kTituloBaseDanada;
    case ComprobacionBD::EnUso: return plataforma::kTituloBaseEnUso;
    case ComprobacionBD::SinPermiso: return plataforma::kTituloSinPermisoLectura;
    case ComprobacionBD::EscrituraAMedias: return plataforma::kTituloEscrituraAMedias;
    case ComprobacionBD::NoEsBD:
    case ComprobacionBD::SinTablas:
    case ComprobacionBD::Incorrecta: return kTituloFormatoIncorrecto;
    }
    return kTituloFormatoIncorrecto;
}

void avisarBaseNoValida(const plataforma::ComprobacionBD& c, const QString& ruta) {
    using plataforma::ComprobacionBD;
    QString texto;
    const QString titulo = tituloComprobacion(c);
    switch (c.estado) {
    case ComprobacionBD::Correcta: return;
    case ComprobacionBD::NoEncontrada: texto = plataforma::mensajeBaseNoEncontrada(ruta.isEmpty() ? Ruta_base_datos : ruta); break;
    case ComprobacionBD::Danada:
        // As every step that finds a damaged page tells it.
        texto = plataforma::conDetalle(plataforma::textoBaseDanada(), c.detalle);
        break;
    case ComprobacionBD::EnUso:
        texto = plataforma::conDetalle("La base de datos está en uso por otro programa, que la tiene bloqueada; no se "
                                       "puede comprobar ahora. Cierre ese programa o espere a que termine con ella y "
                                       "vuelva a intentarlo.",
                                       c.detalle);
        break;
    case ComprobacionBD::SinPermiso:
        // Nothing is known of what it holds: no format, no damage, no backup to restore.
        texto = plataforma::mensajeSinPermisoLectura(ruta.isEmpty() ? Ruta_base_datos : ruta);
        break;
    case ComprobacionBD::EscrituraAMedias:
        texto = plataforma::conDetalle(
            "Otro programa dejó a medias una escritura en la Base de Datos a la que está intentando acceder, y no se "
            "ha podido deshacer: para hacerlo, el programa ha de poder escribir en el fichero y en su carpeta.\n\n"
            "Compruebe los permisos del fichero y de su carpeta y vuelva a intentarlo, o recupere la base de datos de "
            "una copia de seguridad.",
            c.detalle);
        break;
    default:
        texto = kTextoFormatoIncorrecto;
        // What would act on the data and what the file lacks are named, so that whoever looks
        // after the file knows why.
        if (!c.rechazados.isEmpty() || c.estado == ComprobacionBD::SinTablas)
            texto += "\n\nLa base de datos " + c.motivo();
        else if (!c.faltas.isEmpty())
            texto += "\n\nA la base de datos " + c.motivo();
        break;
    }
    plataforma::MsgBox(texto, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, titulo);
}

bool avisarBaseEnUso(const plataforma::ErrorBD& e) {
    return plataforma::MsgBox(plataforma::conDetalle("La base de datos ('" + Ruta_base_datos +
                                                         "') está en uso por otro programa, que la tiene bloqueada. "
                                                         "Cierre ese programa o espere a que termine con ella y pulse "
                                                         "Reintentar; pulse Cancelar para salir.",
                                                     e.texto()),
                              plataforma::Icono::Exclamacion, plataforma::Botones::ReintentarCancelar,
                              plataforma::kTituloBaseEnUso, plataforma::Boton::Reintentar) == plataforma::Boton::Reintentar;
}

void nombrarAplicacion() {
    QCoreApplication::setApplicationName("Restaurante");
    QCoreApplication::setOrganizationName(plataforma::kAplicacionAjustes);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0"));
    plataforma::establecerTituloPrograma(Titulo_aplicacion);
    // Every window of the program, the area windows' title bars included, shows its own icon.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(plataforma::icono("Programa"));
}

void Main() {
    // No job writes under the engine's own names of the database in use or of the one the
    // settings name (which another copy of the program may have changed meanwhile).
    plataforma::establecerBasesProtegidas(
        [] { return QStringList{Ruta_base_datos, LeerIni("Servidor", "Localizacion")}; });
    // Run again after another database was chosen: nothing of the last profile lasts on it until
    // somebody logs in to it (or it has no users).
    acceso::Limpiar_perfil();
    // The scratch folders of a run that was killed (a restore stopped half way) go now.
    plataforma::limpiarCarpetasAbandonadas();
    Ruta_base_datos = LeerIni("Servidor", "Localizacion");
    // The settings file itself may be one the program cannot read: it is named with why, never
    // told as a database path it does not hold; the program waits, as for a database not found.
    if (const QString causa = plataforma::errorLecturaIni(rutaFicheroIni()); !causa.isEmpty()) {
        plataforma::MsgBox(causa + "\n\nMientras no se pueda leer, el programa no sabe qué base de datos usar ni lo "
                                   "modifica, para no perder nada de lo que guarda.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, plataforma::kTituloFicheroIni);
        MDI* mdi = MDI::instancia();
        if (!mdi) return;
        mdi->mostrar();
        aplicarEstadoMenus(EstadoMenus::NoEncontrada);
        return;
    }
    // A file in a folder the program may not enter is not missing: the check below tells it.
    if (!plataforma::esFicheroNormal(Ruta_base_datos) &&
        (Ruta_base_datos.trimmed().isEmpty() || !plataforma::sinPermisoLectura(Ruta_base_datos))) {
        plataforma::MsgBox("No se ha encontrado la base de datos en la ubicación especificada ('" + Ruta_base_datos +
                               "') . Por favor, seleccione una nueva ubicación o recupere dicha base de datos de una "
                               "copia de seguridad que tuviese.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar,
                           plataforma::kTituloBaseNoEncontrada);
        MDI* mdi = MDI::instancia();
        if (!mdi) return;
        mdi->mostrar();
        aplicarEstadoMenus(EstadoMenus::NoEncontrada);
        return;
    }
    Password_base_datos = "";
    bool hayUsuarios = false;
    bool legible = true;
    bool releida = false;  // the users read again after the check undid a half-done write
    plataforma::ComprobacionBD comprobacion;
    while (true) {
        legible = true;
        try {
            {
                plataforma::ConexionBD bd(Ruta_base_datos, true);
                hayUsuarios = bd.hayFilas("SELECT 1 FROM USUARIOS");
            }
            // Without users (the administrator's start) the file's schema is checked now; with
            // users the log-in does it.
            if (!hayUsuarios) {
                comprobacion = plataforma::comprobarBaseDatos(Ruta_base_datos, plataforma::Lectura::Esquema);
                if (comprobacion.estado == plataforma::ComprobacionBD::EnUso)
                    throw plataforma::ErrorBD(comprobacion.detalle, QString::number(5 /* SQLITE_BUSY */));
            }
            break;
        } catch (const plataforma::ErrorBD& e) {
            std::optional<plataforma::ErrorBD> enUso;
            if (plataforma::motivoErrorBD(e) == plataforma::MotivoErrorBD::EnUso) {
                enUso = e;
            } else {
                // Not a database of ours, damaged, without USUARIOS, or another program's
                // half-done write on it: the check names why, or undoes that write (no
                // connection of the program does), after which the users are read again.
                legible = false;
                comprobacion = comprobarConUsuarios(Ruta_base_datos);
                if (comprobacion.estado == plataforma::ComprobacionBD::EnUso)
                    enUso = plataforma::ErrorBD(comprobacion.detalle, QString::number(5 /* SQLITE_BUSY */));
                else if (e.codigo() == plataforma::kCodigoEscrituraAMedias && !releida &&
                         comprobacion.estado != plataforma::ComprobacionBD::EscrituraAMedias) {
                    releida = true;
                    continue;
                }
            }
            // A file another program holds locked is not a damaged one: the user may try
            // again once it is free, or leave.
            if (enUso) {
                if (avisarBaseEnUso(*enUso)) continue;
                if (MDI* mdi = MDI::existente()) {  // chosen again from the open program
                    mdi->mostrar();
                    aplicarEstadoMenus(EstadoMenus::NoEncontrada);
                }
                return;
            }
            break;
        }
    }
    if (hayUsuarios) {
        // A file the check refused while the users were read stays refused until a log-in on it
        // passes the log-in's own check.
        if ((!legible || releida) && !comprobacion.correcta()) acceso::rechazarBaseEnUso(Ruta_base_datos);
        acceso::Mostrar_login();
        return;
    }
    MDI* mdi = MDI::instancia();
    if (!mdi) return;
    acceso::Perfil_administrador();
    if (!legible || !comprobacion.correcta()) {
        // The rights last only while the file stays the one found without users, and nothing
        // is written into it, printed or exported from it while it is refused.
        acceso::abrirSesion(Ruta_base_datos, false, true);
        // A file the program may not read is refused by the system itself, as long as that
        // lasts, with its own message; nothing is known against what it holds.
        if (comprobacion.estado != plataforma::ComprobacionBD::SinPermiso) acceso::rechazarBaseEnUso(Ruta_base_datos);
        // The check names why (damaged, its users included, not of the program's format, what it
        // holds of its own); a file whose users cannot be read though it passes is of the wrong
        // format.
        if (comprobacion.correcta())
            avisarFormatoIncorrecto();
        else
            avisarBaseNoValida(comprobacion);
        Deshabilitar_menus();
        mdi->mostrar();
        return;
    }
    acceso::abrirSesion(Ruta_base_datos, true, true);
    mdi->mostrar();
    aplicarEstadoMenus(EstadoMenus::FormatoCorrecto);
}

void Iniciar_de_nuevo() {
    plataforma::cerrarConexionesLibres();
    acceso::Usuario_actual = "";
    Main();
    if (MDI* mdi = MDI::existente()) mdi->escribirPanelUsuario();
}

}  // namespace shell
