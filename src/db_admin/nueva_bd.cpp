#include "nueva_bd.h"

#include "herramientas.h"
#include "platform/bd.h"
#include "platform/destino.h"
#include "platform/dialogo.h"
#include "platform/progreso.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <iterator>

namespace bdadmin {

namespace {
const QString kTituloNuevaBd = "Crear nueva Base de Datos";

// The rows removed from the copy, in order: the nine tables of the season, then what belonged
// to the sheets and menus removed (the banquet sheets' materials are marked and stay). A table
// without a condition loses every row.
struct Borrado {
    const char* tabla;
    const char* condicion;
};
const Borrado kBorrados[] = {
    {"FICHASPRODUCCION", "IDFICHA <> -1"},
    {"CLIENTES", "idclientes <> 0"},
    {"MENUS", nullptr},
    {"MENUS_FICHAS", nullptr},
    {"CARTA", nullptr},
    {"CARTA_FICHAS", nullptr},
    {"CONTROL_CUBIERTOS", nullptr},
    {"CONTROL_RACIONES", nullptr},
    {"CONTROL_RACIONES_FICHAS", nullptr},
    {"FICHASPRODUCTO", "idficha IS NULL OR idficha NOT IN (SELECT IDFICHA FROM FICHASPRODUCCION)"},
    {"FICHASPROELABORACIONES", "idficha IS NULL OR idficha NOT IN (SELECT IDFICHA FROM FICHASPRODUCCION)"},
    {"\"Materiales Restaurante\"",
     "IFNULL(Banquete, 0) = 0 AND (Idficha IS NULL OR Idficha NOT IN (SELECT IDFICHA FROM FICHASPRODUCCION))"},
    {"vino_ficha_SOLV", "idmenu IS NULL OR idmenu NOT IN (SELECT IdMenu FROM MENUS)"},
};

// The statements that remove a table's rows. Row by row, every index of a large table is
// rewritten entry by entry, in an order that grows dearer than the file; so the rows that stay
// (a few: the reserved ones, the banquet sheets' materials) are set aside, the table is emptied
// whole, which the engine does page by page, and they are put back with their keys. The table's
// key sequence is kept: no key removed is given again.
QStringList sentencias(const Borrado& b) {
    const QString tabla = QString::fromUtf8(b.tabla);
    if (!b.condicion) return {"DELETE FROM " + tabla};
    const QString condicion = QString::fromUtf8(b.condicion);
    return {"CREATE TEMP TABLE quedan AS SELECT * FROM " + tabla + " WHERE NOT COALESCE((" + condicion + "), 0)",
            "DELETE FROM " + tabla, "INSERT INTO " + tabla + " SELECT * FROM temp.quedan", "DROP TABLE temp.quedan"};
}
}  // namespace

bool crearNuevaBaseDatos(const QString& origen, const QString& destino, QString* error) {
    auto fallo = [&](const QString& e) {
        if (error) *error = e;
        return false;
    };
    const QFileInfo fd(destino);
    if (fd.exists()) return fallo(QString("ya existe un fichero '%1'.").arg(destino));
    // What the engine left beside the name goes (or the job is refused) before the copy. The copy
    // is made and cleared in a private scratch folder beside the target (one a killed run left
    // goes at the next start), and takes the target's name only when it is complete.
    plataforma::EscrituraConNombre escritura(destino, {{origen}});
    if (!escritura.ok()) return fallo(escritura.error());
    // The copy takes the first half of the progress, the deletions the second.
    plataforma::AvisoProgreso aviso(kTituloNuevaBd,
                                    "Se está creando la nueva Base de Datos.\nEspere unos instantes, por favor.");
    const QString provisional = escritura.provisional();
    QString e;
    if (!copiarBaseDatos(origen, provisional, &e, [&aviso](double f) { aviso.avanzar(f / 2); })) return fallo(e);
    {
        // The copy is the program's own until it is renamed into place: nobody else opens it, and
        // on failure it goes whole. So it keeps no rollback journal while it is cleared.
        Manejador bd(provisional, SQLITE_OPEN_READWRITE);
        auto falloBD = [&](const QString& texto) {
            return fallo(plataforma::enLinea(plataforma::explicarFallo("no se ha podido vaciar la copia.", texto,
                                                                       fd.absolutePath())));
        };
        if (!bd.ok()) return falloBD(bd.error());
        if (!bd.ejecutar("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF")) return falloBD(bd.error());
        try {
            plataforma::Transaccion t(bd);
            const int n = int(std::size(kBorrados));
            for (int i = 0; i < n; ++i) {
                for (const QString& sql : sentencias(kBorrados[i]))
                    if (!bd.ejecutar(sql)) return falloBD(bd.error());
                aviso.avanzar(0.5 + 0.5 * (i + 1) / n);
            }
            t.confirmar();
        } catch (const plataforma::ErrorBD& e) {
            return falloBD(e.texto());
        }
        if (!bd.ejecutar("PRAGMA journal_mode = DELETE")) return falloBD(bd.error());
    }
    // The users and their password hashes come along: the database's own permissions.
    QFile::setPermissions(provisional, permisosDeLaBaseDatos(origen));
    // A rename that never replaces: a file that appeared meanwhile is not overwritten.
    QString causa;
    if (!escritura.nombrar(false, &causa)) return fallo(plataforma::enLinea(causa));
    return true;
}

void Crear_BD() {
    using namespace plataforma;
    if (MsgBox("Mediante esta opción se creará una nueva Base de Datos semejante a la que actualmente se está usando, "
               "la cual únicamente contendrá información de Productos, Tes e Infusiones, Proveedores, Glosario de "
               "términos, Vinos y Bodegas. Las información de las Fichas de Producción y Recetas Base, Clientes, Menús, "
               "Cartas, Controles de cubiertos y Controles de raciones no se copiará.\n\n"
               "¿Está seguro de que desea crear la nueva Base de Datos?",
               Icono::Pregunta, Botones::SiNo, kTituloNuevaBd) != Boton::Si)
        return;
    MsgBox("A continuación indique la ubicación y el nombre de la Base de Datos que desea crear.", Icono::Informacion,
           Botones::Aceptar, kTituloNuevaBd);
    const QString origen = shell::Ruta_base_datos;
    QString nombre;
    for (;;) {
        Peticion p;
        p.tipo = "ubicacion_fichero";
        p.titulo = kTituloNuevaBd;
        p.datos = {{"fichero", QFileInfo(origen).absolutePath() + "/"}, {"filtro", "Bases de datos (*.Mdb) | *.Mdb"}};
        const Respuesta r = preguntar(p);
        nombre = r.cancelada ? QString() : r.texto.trimmed();
        if (nombre.isEmpty() || nombre == "|") return;
        if (!rutaAceptable(nombre)) return;
        if (!QFileInfo::exists(nombre)) break;
        MsgBox("Ya existe un fichero con ese nombre. Por favor, indique otro nombre.", Icono::Exclamacion,
               Botones::Aceptar, kTituloNuevaBd);
    }
    RelojArena reloj;
    QString error;
    const bool ok = crearNuevaBaseDatos(origen, nombre, &error);
    reloj.liberar();
    if (!ok) {
        MsgBox("No se ha podido crear la nueva Base de Datos: " + enLinea(error) + "\n\nNo se ha creado el fichero '" +
                   nombre + "'.",
               Icono::Exclamacion, Botones::Aceptar, kTituloNuevaBd);
        return;
    }
    MsgBox("Base de Datos creada con éxito.\n\nSi desea comenzar a usar esta Base de Datos, pulse en la opción "
           "'Herramientas \\ Base de Datos en Red' y seleccione el fichero que acaba de crearse.",
           Icono::Informacion, Botones::Aceptar, kTituloNuevaBd);
}

}  // namespace bdadmin
