#include "perfil.h"

#include "claves.h"
#include "inicio_sesion.h"
#include "login.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace acceso {
namespace {

// The identity of the file a path names, links followed: device and inode.
struct Identidad {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    bool valida = false;
    // Not part of the identity: whether the file was written since it was last looked at.
    qint64 modificado = 0;
    qint64 tamano = 0;
    bool mismoContenido(const Identidad& o) const { return modificado == o.modificado && tamano == o.tamano; }
    bool operator==(const Identidad& o) const {
        return valida == o.valida && dispositivo == o.dispositivo && nodo == o.nodo;
    }
};

Identidad identidadDe(const QString& ruta) {
    struct stat st {};
    if (ruta.isEmpty() || ::stat(QFile::encodeName(ruta).constData(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, true, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_size)};
}

struct Sesion {
    QString ruta;  // canonical path of the database logged in to; empty: nobody
    bool herramientas = false;
    Identidad identidad;       // the file logged in on, as it was when last found without users
    bool sinUsuarios = false;  // begun on a database without users
};
Sesion& sesion() {
    static Sesion s;
    return s;
}

QString rutaCanonica(const QString& ruta) {
    const QFileInfo fi(ruta);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// Every flag of the four rights arrays to `si`.
void todosLosDerechos(bool si) {
    for (Permisos* p : {&Permisos_A, &Permisos_I, &Permisos_M, &Permisos_B}) p->fill(si);
}

QString leerClave(const QString& entrada) {
    return plataforma::LeerAjuste(shell::kAplicacionAjustes, kSeccionClaves, entrada).trimmed();
}

// Stores a key (already hashed, or empty for none); failures of the store are ignored, the
// working copy holds the key for the rest of the run.
void guardarClave(const QString& entrada, const QString& valor) {
    plataforma::BorrarAjuste(shell::kAplicacionAjustes, kSeccionClaves, entrada);
    plataforma::GuardarAjuste(shell::kAplicacionAjustes, kSeccionClaves, entrada, valor);
}

struct TipoClave {
    QString* global;
    QString entrada;
    QString pregunta;
};

bool tipoClave(const QString& tipo, TipoClave& t) {
    if (tipo == "A") t = {&Clave_acceso, kEntradaAcceso, "Introduzca la clave de acceso al programa:"};
    else if (tipo == "M") t = {&Clave_modificar, kEntradaModificar, "Introduzca la clave para poder modificar datos:"};
    else if (tipo == "E") t = {&Clave_eliminar, kEntradaEliminar, "Introduzca la clave para poder eliminar datos:"};
    else return false;
    return true;
}

void cambiarClave(QString& global, const QString& entrada, const QString& titulo) {
    global = leerClave(entrada);
    // The store keeps only a hash: the change dialog asks for the current key once and has it
    // checked here, against the hash (or an older clear value; none set, it must be left empty).
    const QString guardada = global;
    const plataforma::ComprobadorClave comprobar = [guardada](const QString& tecleada) {
        return claveCoincide(guardada, tecleada);
    };
    const plataforma::Respuesta r = shell::Modificar_password(titulo, 0, 0, comprobar);
    if (r.cancelada) return;
    const QString nueva = r.texto.trimmed();
    if (nueva == "|") {
        // The answer of a cancelled prompt cannot be a key: it could never be told apart.
        plataforma::MsgBox("El carácter \"|\" no puede usarse como clave. La clave no se ha cambiado.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, titulo);
        return;
    }
    const QString valor = nueva.isEmpty() ? QString() : hashClave(nueva);
    guardarClave(entrada, valor);
    global = valor;
}

}  // namespace

bool derechoConcedido(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return false;
    bool ok = false;
    const qlonglong n = valor.toLongLong(&ok);
    return ok && n == 1;
}

void leerClaves() {
    Clave_acceso = leerClave(kEntradaAcceso);
    Clave_modificar = leerClave(kEntradaModificar);
    Clave_eliminar = leerClave(kEntradaEliminar);
}

bool Comprobar_clave(const QString& tipo) {
    TipoClave t;
    if (!tipoClave(tipo, t)) return true;
    const QString esperada = *t.global;
    if (esperada.isEmpty()) return true;
    // While the main window loads, the dialog position is not set yet: the prompt keeps its own.
    const int posX = shell::MDI::existente() ? shell::PosX_dialogos : 0;
    const qlonglong posY = shell::MDI::existente() ? qlonglong(shell::PosY_dialogos) : 0;
    for (;;) {
        plataforma::Peticion p;
        p.tipo = "Preguntar_Password";
        p.titulo = "Comprobación de claves";
        p.texto = t.pregunta;
        p.datos = {{"PosX", posX}, {"PosY", posY}, {"PassChar", "*"}};
        const plataforma::Respuesta r = plataforma::preguntar(p);
        if (r.cancelada) return false;
        if (!claveCoincide(esperada, r.texto)) continue;
        if (!esHash(esperada)) {
            const QString hash = hashClave(esperada);
            if (!hash.isEmpty()) {
                guardarClave(t.entrada, hash);
                *t.global = hash;
            }
        }
        return true;
    }
}

void Contrasena_acceso() { cambiarClave(Clave_acceso, kEntradaAcceso, "Clave de acceso al programa"); }
void Contrasena_modificar() { cambiarClave(Clave_modificar, kEntradaModificar, "Clave para modificar datos"); }
void Contrasena_eliminar() { cambiarClave(Clave_eliminar, kEntradaEliminar, "Clave para eliminar datos"); }

void Perfil_administrador() {
    todosLosDerechos(true);
    shell::MDI* mdi = shell::MDI::instancia();
    if (!mdi) return;
    // The 25 items of the areas, then what a user's profile or a cancelled log-in may have
    // disabled earlier in the run: inner items, parent menus, the tools and their buttons.
    static const char* const kItems[] = {
        "menu_vinos", "ver_detalle_vino", "consulta_vinos", "menu_bodega", "Menu_productos_test",
        "ver_detalle_producto", "consulta_productos", "Menu_test_rendimiento", "menu_tes_e_infusiones",
        "menu_proveedores", "consulta_proveedores", "menu_restaurante", "ver_detalle_ficha",
        "ver_detalle_ficha_carta", "consulta_fichas_de_produccion", "menu_menus", "consulta_menus", "menu_cartas",
        "consulta_cartas", "menu_clientes", "consulta_clientes", "menu_cubiertos", "menu_control_cartas",
        "menu_usuarios", "menu_herramientas",
        // beyond the 25
        "Menu_productos", "menu_fichas_de_produccion", "menu_recetas_base", "ver_detalle_producto_rb",
        "consulta_recetas_base", "menu_vino_bodegas", "Menu_consultas", "Menu_controles", "bdatos", "compact",
        "crear_BD", "importar_datos", "hac_seg", "Camb", "Cambiar_usuario", "cambimp", "Exportar_fichas",
        "Importar_fichas", "opcion_actualizar_precios", "Menu_configuracion", "calculadora"};
    for (const char* c : kItems)
        if (QAction* a = mdi->item(QString::fromUtf8(c))) a->setEnabled(true);
    for (const QString& c : itemsHerramientas())
        if (QAction* a = mdi->item(c)) a->setEnabled(true);
}

namespace {

bool vigenteEn(const QString& rutaBD) {
    Sesion& s = sesion();
    if (s.ruta.isEmpty()) return true;  // nobody logged in: no rights to lose
    const Identidad ahora = identidadDe(rutaBD);
    if (!ahora.valida) return true;  // no file: every command fails on its own
    if (!(ahora == s.identidad)) return false;
    // Users are looked for only when the file was written since they were last looked for.
    if (!s.sinUsuarios || ahora.mismoContenido(s.identidad)) return true;
    try {
        plataforma::ConexionBD bd(rutaBD, true);
        if (bd.hayFilas("SELECT 1 FROM USUARIOS LIMIT 1")) return false;
        s.identidad = ahora;
        return true;
    } catch (const plataforma::ErrorBD&) {
        return true;  // cannot be read now: the command meets the same failure
    }
}

}  // namespace

void abrirSesion(const QString& rutaBD, bool herramientas, bool sinUsuarios) {
    sesion() = {rutaCanonica(rutaBD), herramientas, identidadDe(rutaBD), sinUsuarios};
}

bool sesionConHerramientas(const QString& rutaBD) {
    const Sesion& s = sesion();
    if (s.ruta.isEmpty() || !s.herramientas || !s.identidad.valida) return false;
    return s.identidad == identidadDe(rutaBD) && vigenteEn(rutaBD);
}

bool sesionVigente() { return vigenteEn(shell::Ruta_base_datos); }

bool comprobarSesion() {
    if (sesionVigente()) return true;
    plataforma::MsgBox("La base de datos en uso ('" + shell::Ruta_base_datos +
                           "') ya no es aquella en la que se inició la sesión: otro programa la ha sustituido, su "
                           "ubicación apunta ahora a otro fichero o se han dado de alta usuarios en ella. Inicie "
                           "sesión de nuevo.",
                       plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Inicio de sesión");
    shell::Iniciar_de_nuevo();
    return false;
}

void cerrarSesion() { sesion() = {}; }

void renovarSesion(const QString& rutaBD) {
    Sesion& s = sesion();
    if (s.ruta.isEmpty()) return;
    s.identidad = identidadDe(rutaBD);
}

void Limpiar_perfil() {
    cerrarSesion();
    todosLosDerechos(false);
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return;
    auto apagar = [mdi](const QString& c) {
        if (QAction* a = mdi->item(c)) a->setEnabled(false);
    };
    for (const ColumnasArea& a : columnasDerechos()) {
        for (const QString& c : a.itemsAcceso) apagar(c);
        for (const QString& c : a.itemsConsulta) apagar(c);
    }
    for (const char* c : {"menu_vino_bodegas", "Menu_consultas", "Menu_productos_test", "Menu_controles",
                          "menu_restaurante"})
        apagar(QString::fromUtf8(c));
    shell::Deshabilitar_menus();
}

void Mostrar_login() {
    static const bool instalada = [] {
        plataforma::registrarManejador("Login", [](const plataforma::Peticion&) {
            Login ventana(shell::MDI::existente());
            const int r = ventana.exec();
            return plataforma::Respuesta::boton_(r == QDialog::Accepted ? plataforma::Boton::Aceptar
                                                                        : plataforma::Boton::Cancelar);
        });
        return true;
    }();
    Q_UNUSED(instalada);
    // Nobody keeps the rights of the last log-in while the window asks who is there.
    Limpiar_perfil();
    plataforma::Peticion p;
    p.tipo = "Login";
    p.titulo = " Inicio de sesión";
    plataforma::preguntar(p);
}

}  // namespace acceso
