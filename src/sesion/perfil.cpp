#include "perfil.h"

#include "claves.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "platform/sentencia.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace acceso {
namespace {

using plataforma::identidadFichero;
using plataforma::mismoFichero;

// True when the file at `ruta` is in WAL mode: its header's write and read versions (bytes 18
// and 19) are 2.
bool enModoWal(const QString& ruta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char b[2];
    const ssize_t n = ::pread(fd, b, sizeof b, 18);
    ::close(fd);
    return n == ssize_t(sizeof b) && (b[0] == 2 || b[1] == 2);
}

// The session's own connection to the file logged in on without users. Its data version
// (PRAGMA data_version) moves with every commit of any other connection, in either journal
// mode, whatever that commit did to the file's header, size and time: users are looked for
// again only then. It is kept only while the file is in the rollback journal (in WAL mode an
// open connection would keep the file from going back to it).
struct Vigia {
    sqlite3* h = nullptr;
    qint64 version = -1;  // the data version the file was last found without users at; -1 none
    ~Vigia() { cerrar(); }
    void cerrar() {
        if (h) sqlite3_close_v2(h);
        h = nullptr;
        version = -1;
    }
    bool abrir(const QString& ruta) {
        if (h) return true;
        const QByteArray r = QFile::encodeName(ruta);
        for (int modo : {SQLITE_OPEN_READWRITE, SQLITE_OPEN_READONLY}) {
            if (sqlite3_open_v2(r.constData(), &h, modo, nullptr) == SQLITE_OK) break;
            sqlite3_close_v2(h);
            h = nullptr;
        }
        if (!h) return false;
        // A moment only (another copy's commit): the check before a command never waits for
        // another program's lock. A file held now is told by the command itself, which waits for
        // it once (shown as a job) and fails as "in use", and whatever it reads or writes passes
        // the session's guard under the file's lock.
        plataforma::esperarComoElPrograma(h, 100);
        sqlite3_exec(h, "PRAGMA query_only = ON", nullptr, nullptr, nullptr);
        return true;
    }
};
Vigia& vigia() {
    static Vigia v;
    return v;
}

bool hayUsuariosEn(sqlite3* h) {
    plataforma::Sentencia q(h, "SELECT 1 FROM USUARIOS LIMIT 1");
    return q.paso();
}

// The file at `ruta` back in the program's journal mode when it is found in WAL mode (another
// program turned it), as soon as no other program holds it open in that mode.
void devolverAlDiario(const QString& ruta) {
    if (!enModoWal(ruta)) return;
    vigia().cerrar();
    try {
        plataforma::ponerDiarioDelPrograma(ruta);
    } catch (const plataforma::ErrorBD&) {
        // Held by another program: tried again at the next check.
    }
}

EnlaceSesion& enlace() {
    static EnlaceSesion e;
    return e;
}

struct Sesion {
    QString ruta;  // canonical path of the database logged in to; empty: nobody
    QString rutaDada;  // its absolute path as the settings named it (a link stays a link)
    bool herramientas = false;
    IdentidadFichero identidad;  // the file logged in on
    bool sinUsuarios = false;  // begun on a database without users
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

}  // namespace

bool leerClave(const QString& entrada, QString& valor, QString* error) {
    const QString almacen = plataforma::ficheroAjustes(plataforma::kAplicacionAjustes);
    if (const QString causa = plataforma::errorLecturaIni(almacen); !causa.isEmpty()) {
        if (error) *error = causa;
        return false;
    }
    valor = plataforma::LeerAjuste(plataforma::kAplicacionAjustes, kSeccionClaves, entrada).trimmed();
    return true;
}

bool guardarClave(const QString& entrada, const QString& valor, QString* error) {
    return plataforma::GuardarAjuste(plataforma::kAplicacionAjustes, kSeccionClaves, entrada, valor, error);
}

const std::array<ColumnasArea, kNumModulos>& columnasDerechos() {
    static const std::array<ColumnasArea, kNumModulos> kAreas{{
        {"Vinos", "Vinos_Ac", "Vinos_A", "Vinos_M", "Vinos_B", "Vinos_I", "Vinos_Cs",
         {"menu_vinos", "ver_detalle_vino"}, {"consulta_vinos"}},
        {"Bodegas", "Bodegas_Ac", "Bodega_A", "Bodegas_M", "Bodegas_B", "Bodegas_I", "", {"menu_bodega"}, {}},
        {"Productos", "Productos_Ac", "Productos_A", "Productos_M", "Productos_B", "Productos_I", "Productos_Cs",
         {"Menu_productos", "Menu_productos_test", "ver_detalle_producto", "ver_detalle_producto_rb"},
         {"consulta_productos"}},
        {"Test_Rendimiento", "Test_Rendimiento_Ac", "Test_Rendimiento_A", "Test_Rendimiento_M", "Test_Rendimiento_B",
         "Test_Rendimiento_I", "", {"Menu_test_rendimiento"}, {}},
        {"Tes", "Tes_Ac", "Tes_A", "Tes_M", "Tes_B", "Tes_I", "", {"menu_tes_e_infusiones"}, {}},
        {"Proveedores", "Proveedores_Ac", "Proveedores_A", "Proveedores_M", "Proveedores_B", "Proveedores_I",
         "Proveedores_Cs", {"menu_proveedores"}, {"consulta_proveedores"}},
        {"Fichas", "Fichas_Ac", "Fichas_A", "Fichas_M", "Fichas_B", "Fichas_I", "Fichas_Cs",
         {"menu_fichas_de_produccion", "menu_recetas_base", "ver_detalle_ficha", "ver_detalle_ficha_carta"},
         {"consulta_fichas_de_produccion", "consulta_recetas_base"}},
        {"Menus", "Menús_Ac", "Menús_A", "Menús_M", "Menús_B", "Menús_I", "Menús_Cs", {"menu_menus"},
         {"consulta_menus"}},
        {"Cartas", "Cartas_Ac", "Cartas_A", "Cartas_M", "Cartas_B", "Cartas_I", "Cartas_Cs", {"menu_cartas"},
         {"consulta_cartas"}},
        {"Clientes", "Clientes_Ac", "Clientes_A", "Clientes_M", "Clientes_B", "Clientes_I", "Clientes_Cs",
         {"menu_clientes"}, {"consulta_clientes"}},
        {"Cubiertos", "Cubiertos_Ac", "Cubiertos_A", "Cubiertos_M", "Cubiertos_B", "Cubiertos_I", "",
         {"menu_cubiertos"}, {}},
        {"Raciones", "Raciones_Ac", "Raciones_A", "Raciones_M", "Raciones_B", "Raciones_I", "",
         {"menu_control_cartas"}, {}},
        // The print right of Usuarios is not read by the log-in: its flag keeps its value.
        {"Usuarios", "Usuarios_Ac", "Usuarios_A", "Usuarios_M", "Usuarios_B", "", "", {"menu_usuarios"}, {}},
        // Herramientas has the access right alone (see itemsHerramientas).
        {"Herramientas", "Herramientas_Ac", "", "", "", "", "", {}, {}},
    }};
    return kAreas;
}

const QStringList& itemsHerramientas() {
    static const QStringList kItems{"menu_herramientas",         "Toolbar1:Compactar BD", "Toolbar1:Crear Zip",
                                    "Toolbar1:Recuperar Zip",    "Toolbar1:BD en Red",    "Toolbar1:Cambiar impresora",
                                    "Toolbar1:Modificar menús", "Toolbar1:Calculadora"};
    return kItems;
}

bool derechoConcedido(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return false;
    bool ok = false;
    const qlonglong n = valor.toLongLong(&ok);
    return ok && n == 1;
}

void leerClaves() {
    // The main window's load has made sure the store can be read; one that cannot leaves the
    // keys as they were.
    leerClave(kEntradaAcceso, Clave_acceso);
    leerClave(kEntradaModificar, Clave_modificar);
    leerClave(kEntradaEliminar, Clave_eliminar);
}

bool Comprobar_clave(const QString& tipo) {
    TipoClave t;
    if (!tipoClave(tipo, t)) return true;
    const QString esperada = *t.global;
    if (esperada.isEmpty()) return true;
    // While the main window loads, the dialog position is not set yet: the prompt keeps its own.
    int posX = 0;
    qlonglong posY = 0;
    if (!enlace().posicionDialogos || !enlace().posicionDialogos(posX, posY)) posX = 0, posY = 0;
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
            QString causa;
            if (!hash.isEmpty() && guardarClave(t.entrada, hash, &causa)) *t.global = hash;
            else if (!hash.isEmpty())
                plataforma::MsgBox("No se ha podido guardar cifrada la clave en '" +
                                       plataforma::ficheroAjustes(plataforma::kAplicacionAjustes) + "': " + causa +
                                       "\n\nLa clave sigue guardada como estaba.",
                                   plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Comprobación de claves");
        }
        return true;
    }
}

namespace {

// The path of the database in use: the shell's, or the one the session began on.
QString rutaEnUso() { return enlace().rutaEnUso ? enlace().rutaEnUso() : sesion().rutaDada; }

void iniciarDeNuevo() {
    if (enlace().iniciarDeNuevo) enlace().iniciarDeNuevo();
}

// What became of the file logged in on, seen through the path `rutaBD` (and, inside a write
// transaction on it, through its connection `bd`, which holds the file).
enum class Cambio { Ninguno, Sustituida, ConUsuarios, EscrituraAMedias };

// Whether the file at `rutaBD` holds users, seen through the session's own connection: read
// only when another connection committed since it was last found without users.
Cambio usuariosSegunVigia(const QString& rutaBD) {
    Vigia& v = vigia();
    if (!v.abrir(rutaBD)) {
        plataforma::ConexionBD lectura(rutaBD, true);
        return hayUsuariosEn(lectura.manejador()) ? Cambio::ConUsuarios : Cambio::Ninguno;
    }
    const bool wal = enModoWal(rutaBD);
    Cambio c = Cambio::Ninguno;
    try {
        // The version and the users of one state of the file.
        if (sqlite3_exec(v.h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw plataforma::ErrorBD(QString::fromUtf8(sqlite3_errmsg(v.h)));
        plataforma::Sentencia q(v.h, "PRAGMA data_version");
        const qint64 version = q.paso() ? q.entero(0) : -1;
        if (version < 0 || version != v.version) {
            if (hayUsuariosEn(v.h)) {
                c = Cambio::ConUsuarios;
                v.version = -1;
            } else {
                v.version = version;
            }
        }
    } catch (const plataforma::ErrorBD&) {
        sqlite3_exec(v.h, "ROLLBACK", nullptr, nullptr, nullptr);
        v.cerrar();
        throw;
    }
    sqlite3_exec(v.h, "ROLLBACK", nullptr, nullptr, nullptr);
    if (wal) v.cerrar();
    return c;
}

// The database refused by a check (rechazarBaseEnUso): the path the program named it by,
// absolute, and the file it named then, links followed; both empty while none is.
struct Rechazo {
    QString absoluta;
    QString canonica;
};
Rechazo& rechazo() {
    static Rechazo r;
    return r;
}

// True when `ruta` names the file the path `absoluta` names now, or the file `canonica` it named
// before (plataforma::mismoFichero: a link, a second hard link, the same path).
bool nombra(const QString& ruta, const QString& absoluta, const QString& canonica) {
    return mismoFichero(ruta, absoluta) || mismoFichero(ruta, canonica);
}

Cambio cambioEn(const QString& rutaBD, sqlite3* h = nullptr) {
    Sesion& s = sesion();
    if (s.ruta.isEmpty()) return Cambio::Ninguno;  // nobody logged in: no rights to lose
    const IdentidadFichero ahora = identidadFichero(rutaBD);
    if (!ahora.existe) return Cambio::Ninguno;  // no file: every command fails on its own
    if (!(ahora == s.identidad)) return Cambio::Sustituida;
    // Another program's half-done write on it: no connection of the program undoes it, the check
    // of the start-up does, before it judges the file again; until a log-in on it passes that
    // check, the file is refused.
    if (!h && plataforma::escrituraAMedias(rutaBD)) {
        rechazarBaseEnUso(rutaBD);
        return Cambio::EscrituraAMedias;
    }
    // Outside an operation that holds the file, a file another program turned to WAL mode goes
    // back to the rollback journal.
    if (!h) devolverAlDiario(rutaBD);
    if (!s.sinUsuarios) return Cambio::Ninguno;
    try {
        if (h) return hayUsuariosEn(h) ? Cambio::ConUsuarios : Cambio::Ninguno;
        return usuariosSegunVigia(rutaBD);
    } catch (const plataforma::ErrorBD&) {
        return Cambio::Ninguno;  // cannot be read now: the command meets the same failure
    }
}

// What follows a change of the file logged in on: the program starts on the file again at the end
// of the command, with the log-in the user makes when the file holds users, by itself otherwise;
// when the file cannot be read now, which is not known.
enum class Inicio { ConUsuario, PorSiMismo, SegunElFichero };
// Which, for the file at `rutaBD` (read through `h`, the connection that holds it, when given).
Inicio inicioEn(const QString& rutaBD, sqlite3* h) {
    try {
        if (h) return hayUsuariosEn(h) ? Inicio::ConUsuario : Inicio::PorSiMismo;
        // Another program's half-done write: only the start-up's check reads it.
        if (plataforma::escrituraAMedias(rutaBD)) return Inicio::SegunElFichero;
        plataforma::ConexionBD lectura(rutaBD, true);
        return hayUsuariosEn(lectura.manejador()) ? Inicio::ConUsuario : Inicio::PorSiMismo;
    } catch (const plataforma::ErrorBD&) {
        return Inicio::SegunElFichero;
    }
}

// The message of a change `c` of the file logged in on, ending with what follows it for what the
// file at `rutaBD` holds now (read through `h` when given).
QString mensajeCambio(Cambio c, const QString& rutaBD, sqlite3* h = nullptr) {
    if (c == Cambio::ConUsuarios)
        return "La base de datos en uso ('" + rutaBD +
               "') tiene ahora usuarios dados de alta: desde ahora solo se trabaja en ella tras iniciar sesión "
               "con uno de ellos. Inicie sesión.";
    QString sigue;
    switch (inicioEn(rutaBD, h)) {
    case Inicio::ConUsuario: sigue = " Inicie sesión de nuevo."; break;
    case Inicio::PorSiMismo:
        sigue = " La operación no se ha hecho: el programa vuelve a empezar en ella por sí mismo, como al abrirse; "
                "después, repítala.";
        break;
    case Inicio::SegunElFichero:
        sigue = " La operación no se ha hecho: el programa vuelve a empezar en ella como al abrirse (con el inicio de "
                "sesión, si tiene usuarios dados de alta); después, repítala.";
        break;
    }
    if (c == Cambio::EscrituraAMedias)
        return "Otro programa dejó a medias una escritura en la base de datos en uso ('" + rutaBD +
               "'): el programa la comprueba de nuevo, lo que deshace esa escritura, antes de seguir trabajando en "
               "ella." + sigue;
    return "La base de datos en uso ('" + rutaBD +
           "') ya no es aquella en la que se inició la sesión: otro programa la ha sustituido o su ubicación "
           "apunta ahora a otro fichero." + sigue;
}

// True when the connection's file is the database in use: the file logged in on, or whatever
// the path of the session names now (another file restored or linked in its place).
bool esLaBaseEnUso(const QString& ruta) {
    const Sesion& s = sesion();
    return identidadFichero(ruta) == s.identidad || nombra(ruta, s.rutaDada, s.ruta);
}

// Start-up again on the database in use (the log-in when it has users), once the command that
// found the change has told it; asked once however many writes were refused meanwhile.
void pedirInicioSesion() {
    Sesion& s = sesion();
    if (s.reinicioPedido) return;
    s.reinicioPedido = true;
    plataforma::despuesDeLaOrden([] {
        sesion().reinicioPedido = false;
        if (cambioEn(rutaEnUso()) != Cambio::Ninguno) iniciarDeNuevo();
    });
}

QString mensajeRechazo(const QString& rutaBD) {
    return "La base de datos en uso ('" + rutaBD +
           "') no ha pasado la comprobación del programa: no se escribe en ella ni se imprime o exporta nada de "
           "ella hasta que se inicie sesión en una base de datos que la pase. Recupere la base de datos de una "
           "copia de seguridad o elija otra.";
}

// True when `ruta` names the database in use: the path the shell names it by now (the same
// path, or the same file), or the file of the session.
bool nombraLaBaseEnUso(const QString& ruta) {
    const QFileInfo enUso(rutaEnUso());
    if (!enUso.filePath().isEmpty() && nombra(ruta, enUso.absoluteFilePath(), enUso.canonicalFilePath())) return true;
    return !sesion().ruta.isEmpty() && esLaBaseEnUso(ruta);
}

// The guard of every write and every print or export of the database in use.
QString guardaSesion(const QString& ruta, sqlite3* h) {
    // A refused database, whoever logged in to it and whatever its users table holds.
    if (baseRechazada(ruta)) return mensajeRechazo(ruta);
    const Sesion& s = sesion();
    if (s.ruta.isEmpty() || !esLaBaseEnUso(ruta)) return {};
    const Cambio c = cambioEn(ruta, h);
    if (c == Cambio::Ninguno) return {};
    pedirInicioSesion();
    return mensajeCambio(c, ruta, h);
}

bool vigenteEn(const QString& rutaBD) { return cambioEn(rutaBD) == Cambio::Ninguno; }

// The session's guard, its check of every command and its ear for the connections refused for a
// half-done write, installed once.
void instalarGuarda() {
    static const bool guarda = [] {
        plataforma::establecerGuardaBD(guardaSesion);
        // Every command of the user looks first as well.
        plataforma::establecerComprobacionOrden(comprobarSesion);
        plataforma::establecerAvisoEscrituraAMedias([](const QString& ruta) {
            if (nombraLaBaseEnUso(ruta)) rechazarBaseEnUso(rutaEnUso().isEmpty() ? ruta : rutaEnUso());
        });
        return true;
    }();
    Q_UNUSED(guarda);
}

}  // namespace

void enlazarSesion(EnlaceSesion e) {
    enlace() = std::move(e);
    instalarGuarda();
}

void rechazarBaseEnUso(const QString& rutaBD) {
    if (rutaBD.isEmpty()) return;
    instalarGuarda();
    const QFileInfo fi(rutaBD);
    rechazo() = {fi.absoluteFilePath(), fi.canonicalFilePath()};
}

bool baseRechazada(const QString& rutaBD) {
    const Rechazo& r = rechazo();
    return !r.absoluta.isEmpty() && !rutaBD.isEmpty() && nombra(rutaBD, r.absoluta, r.canonica);
}

void abrirSesion(const QString& rutaBD, bool herramientas, bool sinUsuarios) {
    instalarGuarda();
    // A log-in: whatever was refused before is judged by the check that preceded it.
    rechazo() = {};
    Sin_usuario = false;
    const bool pedido = sesion().reinicioPedido;
    vigia().cerrar();
    sesion() = {rutaCanonica(rutaBD), QFileInfo(rutaBD).absoluteFilePath(), herramientas, identidadFichero(rutaBD),
                sinUsuarios, pedido};
    // Without users, what the file holds now: a user committed since it was found without any is
    // found at the next check.
    if (sinUsuarios) cambioEn(rutaBD);
}

bool sesionConHerramientas(const QString& rutaBD) {
    const Sesion& s = sesion();
    if (s.ruta.isEmpty() || !s.herramientas || !s.identidad.existe) return false;
    return s.identidad == identidadFichero(rutaBD) && vigenteEn(rutaBD);
}

bool sesionVigente() { return vigenteEn(rutaEnUso()); }

bool comprobarSesion() {
    const Cambio c = cambioEn(rutaEnUso());
    if (c == Cambio::Ninguno) return true;
    plataforma::MsgBox(mensajeCambio(c, rutaEnUso()), plataforma::Icono::Exclamacion,
                       plataforma::Botones::Aceptar, "Inicio de sesión");
    iniciarDeNuevo();
    // A file that has users since it was found without any is still the file the command was
    // given on: once somebody logged in on it, the command goes on under the rights of that
    // log-in (the next save in "Usuarios" after its first user). A file replaced, or left half
    // written, is not: the command is not run.
    return c == Cambio::ConUsuarios && !sesion().ruta.isEmpty() && cambioEn(rutaEnUso()) == Cambio::Ninguno;
}

void cerrarSesion() {
    const bool pedido = sesion().reinicioPedido;
    vigia().cerrar();
    sesion() = {};
    sesion().reinicioPedido = pedido;
}

void renovarSesion(const QString& rutaBD, const IdentidadFichero& puesta) {
    Sesion& s = sesion();
    if (s.ruta.isEmpty()) return;
    // Only on the file this copy put: whatever took its place since is not logged in on.
    const IdentidadFichero ahora = identidadFichero(rutaBD);
    if (!puesta.existe || !(ahora == puesta)) return;
    s.identidad = ahora;
    vigia().cerrar();
    if (s.sinUsuarios) cambioEn(rutaBD);
}

}  // namespace acceso
