#include "perfil.h"

#include "claves.h"
#include "inicio_sesion.h"
#include "login.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace acceso {
namespace {

// The identity of the file a path names, links followed: device and inode.
struct Identidad {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    bool valida = false;
    bool operator==(const Identidad& o) const {
        return valida == o.valida && dispositivo == o.dispositivo && nodo == o.nodo;
    }
};

Identidad identidadDe(const QString& ruta) {
    struct stat st {};
    if (ruta.isEmpty() || ::stat(QFile::encodeName(ruta).constData(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, true};
}

// The engine's change counter of the file at `ruta` (its header, bytes 24 to 27): every commit
// of any program changes it, whatever it does to the file's size and time. -1 when unreadable.
qint64 contadorCambios(const QString& ruta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    unsigned char b[4];
    const ssize_t n = ::pread(fd, b, sizeof b, 24);
    ::close(fd);
    if (n != ssize_t(sizeof b)) return -1;
    return qint64(b[0]) << 24 | qint64(b[1]) << 16 | qint64(b[2]) << 8 | qint64(b[3]);
}

struct Sesion {
    QString ruta;  // canonical path of the database logged in to; empty: nobody
    QString rutaDada;  // its absolute path as the settings named it (a link stays a link)
    bool herramientas = false;
    Identidad identidad;       // the file logged in on
    bool sinUsuarios = false;  // begun on a database without users
    qint64 contador = -1;      // its change counter when last found without users
    bool reinicioPedido = false;  // the log-in is asked for at the end of the command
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

bool hayDerechos() {
    for (const Permisos* p : {&Permisos_A, &Permisos_I, &Permisos_M, &Permisos_B})
        for (bool b : *p)
            if (b) return true;
    return false;
}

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

// What became of the file logged in on, seen through the path `rutaBD` (and, inside a write
// transaction on it, through its connection `bd`, which holds the file).
enum class Cambio { Ninguno, Sustituida, ConUsuarios };

bool hayUsuariosEn(plataforma::ConexionBD& bd) { return bd.hayFilas("SELECT 1 FROM USUARIOS LIMIT 1"); }

Cambio cambioEn(const QString& rutaBD, plataforma::ConexionBD* bd = nullptr) {
    Sesion& s = sesion();
    if (s.ruta.isEmpty()) return Cambio::Ninguno;  // nobody logged in: no rights to lose
    const Identidad ahora = identidadDe(rutaBD);
    if (!ahora.valida) return Cambio::Ninguno;  // no file: every command fails on its own
    if (!(ahora == s.identidad)) return Cambio::Sustituida;
    if (!s.sinUsuarios) return Cambio::Ninguno;
    try {
        if (bd) return hayUsuariosEn(*bd) ? Cambio::ConUsuarios : Cambio::Ninguno;
        // Users are looked for only when a commit (of any program) changed the file since they
        // were last looked for.
        const qint64 contador = contadorCambios(rutaBD);
        if (contador >= 0 && contador == s.contador) return Cambio::Ninguno;
        plataforma::ConexionBD lectura(rutaBD, true);
        if (hayUsuariosEn(lectura)) return Cambio::ConUsuarios;
        s.contador = contador;
        return Cambio::Ninguno;
    } catch (const plataforma::ErrorBD&) {
        return Cambio::Ninguno;  // cannot be read now: the command meets the same failure
    }
}

QString mensajeCambio(Cambio c, const QString& rutaBD) {
    if (c == Cambio::ConUsuarios)
        return "La base de datos en uso ('" + rutaBD +
               "') tiene ahora usuarios dados de alta: desde ahora solo se trabaja en ella tras iniciar sesión "
               "con uno de ellos. Inicie sesión.";
    return "La base de datos en uso ('" + rutaBD +
           "') ya no es aquella en la que se inició la sesión: otro programa la ha sustituido o su ubicación "
           "apunta ahora a otro fichero. Inicie sesión de nuevo.";
}

// True when the connection's file is the database in use: the file logged in on, or whatever
// the path of the session names now (another file restored or linked in its place).
bool esLaBaseEnUso(const QString& ruta) {
    const Sesion& s = sesion();
    if (identidadDe(ruta) == s.identidad) return true;
    const QFileInfo fi(ruta);
    if (fi.absoluteFilePath() == s.rutaDada) return true;
    const QString canonica = fi.canonicalFilePath();
    return !canonica.isEmpty() && (canonica == s.ruta || canonica == QFileInfo(s.rutaDada).canonicalFilePath());
}

// Start-up again on the database in use (the log-in when it has users), once the command that
// found the change has told it; asked once however many writes were refused meanwhile.
void pedirInicioSesion() {
    Sesion& s = sesion();
    if (s.reinicioPedido) return;
    s.reinicioPedido = true;
    plataforma::despuesDeLaOrden([] {
        sesion().reinicioPedido = false;
        if (cambioEn(shell::Ruta_base_datos) != Cambio::Ninguno) shell::Iniciar_de_nuevo();
    });
}

// The guard of every write and every print or export of the database in use.
QString guardaSesion(plataforma::ConexionBD& bd) {
    const Sesion& s = sesion();
    if (s.ruta.isEmpty() || !esLaBaseEnUso(bd.ruta())) return {};
    const Cambio c = cambioEn(bd.ruta(), &bd);
    if (c == Cambio::Ninguno) return {};
    pedirInicioSesion();
    return mensajeCambio(c, bd.ruta());
}

bool vigenteEn(const QString& rutaBD) { return cambioEn(rutaBD) == Cambio::Ninguno; }

}  // namespace

void abrirSesion(const QString& rutaBD, bool herramientas, bool sinUsuarios) {
    static const bool guarda = [] {
        plataforma::establecerGuardaBD(guardaSesion);
        return true;
    }();
    Q_UNUSED(guarda);
    const bool pedido = sesion().reinicioPedido;
    sesion() = {rutaCanonica(rutaBD), QFileInfo(rutaBD).absoluteFilePath(), herramientas, identidadDe(rutaBD),
                sinUsuarios, sinUsuarios ? contadorCambios(rutaBD) : -1, pedido};
}

bool sesionConHerramientas(const QString& rutaBD) {
    const Sesion& s = sesion();
    if (s.ruta.isEmpty() || !s.herramientas || !s.identidad.valida) return false;
    return s.identidad == identidadDe(rutaBD) && vigenteEn(rutaBD);
}

bool sesionVigente() { return vigenteEn(shell::Ruta_base_datos); }

bool comprobarSesion() {
    const Cambio c = cambioEn(shell::Ruta_base_datos);
    if (c == Cambio::Ninguno) return true;
    plataforma::MsgBox(mensajeCambio(c, shell::Ruta_base_datos), plataforma::Icono::Exclamacion,
                       plataforma::Botones::Aceptar, "Inicio de sesión");
    shell::Iniciar_de_nuevo();
    return false;
}

void cerrarSesion() {
    const bool pedido = sesion().reinicioPedido;
    sesion() = {};
    sesion().reinicioPedido = pedido;
}

void renovarSesion(const QString& rutaBD) {
    Sesion& s = sesion();
    if (s.ruta.isEmpty()) return;
    s.identidad = identidadDe(rutaBD);
    if (s.sinUsuarios) s.contador = contadorCambios(rutaBD);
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
