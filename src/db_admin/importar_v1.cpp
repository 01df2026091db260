/*
 * Builds a new database from the template and fills it with the rows of an old .mdb file, then
 * brings those rows to the current rules. importarV1 drives it: BD_Correcta turns the old table
 * names into a PresenciaV1, pasosCopia turns that into an ordered list of steps, and migrarTabla
 * runs the step of each table. PresenciaV1 is the shared switchboard, since its flags decide both
 * which tables are copied and which missing columns are computed on the way. The copy and the move
 * of the historic menus share one transaction; the ordering of the production sheets then opens
 * the file by its path, and the remaining fix-ups run in a second transaction. The work happens on
 * a provisional file that takes the requested name in the last step.
 */
#include "importar_v1.h"

#include "sesion/claves.h"
#include "copia_filas.h"
#include "herramientas.h"
#include "lector_mdb.h"
#include "orden_para.h"
#include "platform/bd.h"
#include "platform/destino.h"
#include "platform/errores.h"
#include "platform/programa.h"
#include "platform/formato.h"
#include "platform/esquema.h"
#include "sheets/consultas_ficha.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace bdadmin {

using plataforma::ConexionBD;
using plataforma::ErrorBD;

// Sets each flag with |= while going through the names once, so a later table that does not match
// cannot clear a flag already set.
PresenciaV1 BD_Correcta(const QStringList& tablas) {
    PresenciaV1 p;
    int requeridas = 0;
    QStringList vistas;
    for (const QString& t : tablas) {
        // Skipped before the comparisons, so a system table neither sets a flag nor counts as
        // required.
        if (t.left(4).toLower() == "msys") continue;
        auto es = [&](const char* n) { return mismoNombre(t, QString::fromUtf8(n)); };
        // A required name is counted the first time it is seen: vistas remembers it, so a list
        // holding Clientes twice still adds 1, and the total of 5 below means five different
        // tables.
        for (const char* r : {"Carta_fichas", "Clientes", "Productos", "Fichasproduccion", "Fichasproducto"})
            if (es(r) && buscarNombre(vistas, t).isEmpty()) ++requeridas, vistas << t;
        p.almacenVinos |= es("Almacen_vinos");
        p.provvino |= es("PROVVINO");
        p.testRendimiento |= es("Test_rendimiento");
        p.testRendimientoAplicacion |= es("Test_rendimiento_aplicacion");
        p.controlRaciones |= es("Control_raciones");
        p.controlRacionesFichas |= es("Control_raciones_fichas");
        p.clasificacionRB |= es("Clasificacion_RB");
        p.glosario |= es("Glosario");
        p.unidades |= es("Unidades");
        p.familiasProveedores |= es("Familias_proveedores");
        p.usuarios |= es("Usuarios");
    }
    p.requeridas = requeridas == 5;
    return p;
}

// The order matters. Clasificacion goes before Fichasproduccion because migrarTabla looks up
// classification names in the new database to work out RB, and the split comes after both because
// it deletes the base-recipe rows from CLASIFICACION.
QStringList pasosCopia(const PresenciaV1& p) {
    QStringList l{"Material", "Familia", "Productos", "Clasificacion"};
    if (p.clasificacionRB) l << "Clasificacion_RB";
    l << "Fichasproduccion" << "Materiales Restaurante" << "Fichasproducto" << "Clientes" << "Menus" << "Menus_fichas"
      << "Carta" << "Carta_fichas" << "Fichasproelaboraciones" << "Costos" << "Control_cubiertos_nombres"
      << "Control_cubiertos" << "Proveedores" << "Prodpro" << "Bodega" << "Variedaduva" << "Vinos" << "Vinovariedad"
      << "Vino_ficha_SOLV" << "Clasifichasdeproduccion" << "Fichasdeproduccion" << "Relacionalfichasproductos"
      << "Fichaselaboraciones" << "historicos_menus" << "historicos_menusfichas" << "vino_ficha_histo_SOLV";
    if (p.almacenVinos) l << "Almacen_vinos";
    if (p.provvino) l << "Provvino";
    if (p.testRendimiento) l << "Test_rendimiento";
    if (p.testRendimientoAplicacion) l << "Test_rendimiento_aplicacion";
    if (p.controlRaciones) l << "Control_raciones";
    if (p.controlRacionesFichas) l << "Control_raciones_fichas";
    if (p.unidades) l << "Unidades";
    if (p.familiasProveedores) l << "Familias_proveedores";
    if (p.usuarios) l << "Usuarios";
    // The empty step stands for Dividir_Clasificaciones. It is added when the old file has no
    // Clasificacion_RB of its own, for then its base recipes are still mixed into Clasificacion.
    if (!p.clasificacionRB) l << QString();
    if (p.glosario) l << "Glosario";
    return l;
}

// The split has an empty name and is left out, which matches the numbering in importarV1. With no
// optional table present there are 31 steps but 30 table copies, so the total is 30.
int totalTablas(const PresenciaV1& p) {
    int n = 0;
    for (const QString& s : pasosCopia(p))
        if (!s.isEmpty()) ++n;
    return n;
}

// Only the first 12 characters after trimming are compared: " Recetas base Salsas " gives true
// with "Salsas" in resto, and "Recetas base" alone gives true with an empty resto. When the answer
// is false, resto is left untouched.
bool esClasificacionRecetaBase(const QString& nombre, QString* resto) {
    const QString t = nombre.trimmed();
    if (t.left(12).toUpper() != "RECETAS BASE") return false;
    if (resto) *resto = t.mid(12).trimmed();
    return true;
}

// The canonical names on the left, put in capitals, also appear among their own forms ("lt." has
// "LT."), so normalizing an already normalized unit gives the same unit. A new canonical name
// needs its own entry in its list for that to hold.
QString unidadNormalizada(const QString& unidad) {
    static const QList<QPair<QString, QStringList>> kFormas{
        {"kg", {"1 K", "1K", "K", "KG", "1KG", "1 K.", "1K."}},
        {"lt.", {"1 L", "1L", "L", "LT", "LT.", "L.", "1L.", "1 L.", "LITRO", "1 LITRO", "1LITRO"}},
        {"bote", {"1 BOT", "1BOT", "1BOT.", "1 BOT.", "BOT", "BOT.", "BOTE", "1 BOTE", "1B", "1 B", "1B.", "B", "1 B."}},
        {"bolsa", {"1 BOL", "1BOL", "1BOL.", "1 BOL.", "BOL", "BOL.", "BOLSA", "1 BOLSA", "1BOLSA"}},
        {"band.", {"1 BAND", "1BAND", "1BAND.", "1 BAND.", "BAND", "BAND.", "BANDEJA", "1 BANDEJA", "1BANDEJA"}},
        {"man.", {"1 MAN", "1MAN", "1MAN.", "1 MAN.", "MAN", "MAN.", "MANOJO", "1M", "1 M", "1M.", "M", "1 M."}},
        {"paq.", {"1 PAQ", "1PAQ", "1PAQ.", "1 PAQ.", "PAQ", "PAQ.", "PAQUETE", "1P", "1 P", "1P.", "P", "1 P."}},
        {"unid.", {"1 UN", "1UN", "1UN.", "1 UN.", "UN", "UN.", "1 UNID", "1UNID", "1UNID.", "1 UNID.", "UNID", "UNID.",
                   "1 U", "1U", "1U.", "1 U.", "U", "U.", "UNIDAD", "1 UNIDAD", "1UNIDAD"}},
        {"caja", {"CAJA", "1 CAJA", "1CAJA", "CAJ.", "1 CAJ.", "1CAJ."}}};
    // The comparison with the forms is exact, so they have to be written the way claveNombre
    // writes a name; a form spelled otherwise would not be found.
    const QString u = plataforma::claveNombre(unidad);
    for (const auto& [nombre, formas] : kFormas)
        if (formas.contains(u)) return nombre;
    return {};
}

namespace {

// The bound value goes through claveNombre because the SQL side compares by that key; binding the
// raw text would miss names that differ only in what the key evens out.
bool existeTexto(ConexionBD& bd, const QString& tabla, const QString& columna, const QString& valor) {
    return bd.hayFilas("SELECT 1 FROM " + plataforma::nombreSql(tabla) + " WHERE " +
                           plataforma::sqlMismoNombre(plataforma::nombreSql(columna)),
                       {plataforma::claveNombre(valor)});
}

// Copies one table of the old file into the new database (Migrar_tabla).
// A row read, copied or fixed up.
void contarPaso(ProgresoImportacion* progreso) {
    // Progress is optional throughout the import, so the null test is kept here once for the
    // row-by-row calls.
    if (progreso) progreso->paso();
}

// Reads the whole table into memory, then inserts row by row by column name. Columns that the old
// layout lacks are declared first with fijarColumna, and their values are appended to each row
// further down; the two lists have to stay in step.
void migrarTabla(LectorMdb& origen, ConexionBD& bd, const QString& tabla, const PresenciaV1& p,
                 ProgresoImportacion* progreso, int numero) {
    if (progreso) progreso->tabla(tabla, numero);
    const TablaMdb t = origen.leer(tabla, [progreso] { contarPaso(progreso); });
    // The old database's rows take the place of the template's delivered rows of the same key
    // (its families, its covers names).
    InsercionFilas ins(bd, tabla, t.columnas, true);
    // The template's names are cleared only when the old file brings some. With an empty old table
    // the delivered ones stay.
    if (mismoNombre(tabla, "Control_cubiertos_nombres") && !t.filas.isEmpty())
        bd.ejecutar("DELETE FROM Control_cubiertos_nombres");
    // The absence of Almacen_vinos is the mark of the older layout. importarV1 uses the same mark
    // to decide whether to move the historic menus and to order the production sheets.
    const bool reformar = !p.almacenVinos;
    const bool esFichas = mismoNombre(tabla, "FICHASPRODUCCION");
    const bool esOrden = mismoNombre(tabla, "menus_fichas") || mismoNombre(tabla, "Carta_fichas");
    // The order of these fijarColumna calls (Zanet, RB, Orden, Id) is the order in which the loop
    // appends values. Swapping two of them in one place alone would put a value under the wrong
    // column.
    const bool zanet = reformar && esFichas && ins.fijarColumna("Zanet");
    const bool calcularRB = reformar && esFichas && !p.clasificacionRB && ins.fijarColumna("RB");
    const bool orden = reformar && esOrden && ins.fijarColumna("Orden");
    const int iClasi = ins.indice("idclasi_ficha");
    // The skip rule of the two lookup tables that Template.dll may already fill (exact names).
    QString columnaUnica;
    if (tabla == "Unidades") columnaUnica = "Unidad";
    if (tabla == "Familias_proveedores") columnaUnica = "Familia_proveedor";
    const int iUnica = columnaUnica.isEmpty() ? -1 : ins.indice(columnaUnica);
    // Units and supplier families are told apart by name; their rows get new keys.
    const bool nuevaClave = !columnaUnica.isEmpty() && ins.fijarColumna("Id");
    const int iClave = mismoNombre(tabla, "Usuarios") ? ins.indice("CONTRASEÑA") : -1;
    QHash<qint64, bool> rbPorClasificacion;

    if (progreso) progreso->filas(t.filas.size());
    qint64 n = 0;
    // Each row is taken by value, because the loop replaces the password in it and appends the
    // computed columns.
    for (QVariantList v : t.filas) {
        ++n;
        // Told before the skip test, so a skipped row still moves the bar and the count ends at
        // the total given to filas.
        if (progreso) progreso->fila(n);
        if (iUnica >= 0) {
            const QString valor = v.value(iUnica).toString();
            // An empty name is no name at all: it never counts as already there.
            if (!valor.trimmed().isEmpty() && existeTexto(bd, tabla, columnaUnica, valor)) continue;
        }
        // The key is hashed on its way in, so the text read from the old file is not what gets
        // stored. An empty one stays empty instead of becoming the hash of an empty text.
        if (iClave >= 0 && !v.value(iClave).toString().isEmpty())
            v[iClave] = acceso::hashPasswordUsuario(v.value(iClave).toString());
        if (zanet) v << 1;
        if (calcularRB) {
            // RB comes from the name of the recipe's classification: 1 when it begins with
            // "RECETAS BASE", else 0. A null classification is not looked up.
            const QVariant c = v.value(iClasi);
            const qint64 clasi = c.isNull() ? 0 : c.toLongLong();
            // The answer is kept per classification number, so many recipes under one
            // classification cost a single query.
            auto it = rbPorClasificacion.find(clasi);
            if (it == rbPorClasificacion.end())
                it = rbPorClasificacion.insert(
                    clasi, !c.isNull() && esClasificacionRecetaBase(
                                              fichas::Nombre_Clasificacion(bd, fichas::kFichasProduccion, clasi)));
            v << (it.value() ? 1 : 0);
        }
        // The order is the row's position in the old table: the third row read gets 3. The skip
        // rule above does not apply to these tables, so the numbers have no gaps.
        if (orden) v << n;
        // A null key leaves the numbering to the new database, so an old Id cannot replace a
        // template row that has the same number but another name.
        if (nuevaClave) v << QVariant();
        ins.insertar(v);
    }
}

}  // namespace

namespace {

const QString kTextoAjustes = "Ajustando los datos importados";

}  // namespace

// Moves base-recipe classifications to their own table under the same NUMCLASI: 7 "Recetas base
// Salsas" becomes 7 "Salsas" in CLASIFICACION_RB. The recipes copied earlier keep their
// classification number, so it must not change here.
void Dividir_Clasificaciones(ConexionBD& bd, ProgresoImportacion* progreso) {
    QSqlQuery q = bd.consulta("SELECT rowid, NUMCLASI, CLASIFICACION FROM CLASIFICACION");
    QList<QVariantList> mover;
    while (plataforma::siguienteFila(q)) {
        contarPaso(progreso);
        QString resto;
        if (!q.value(2).toString().isEmpty() && esClasificacionRecetaBase(q.value(2).toString(), &resto))
            mover << QVariantList{q.value(0), q.value(1), resto};
    }
    // The changes wait until the reading has ended, because deleting from CLASIFICACION while a
    // query is still stepping through it could upset which rows that query returns.
    for (const QVariantList& m : mover) {
        contarPaso(progreso);
        bd.ejecutar("INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (?, ?)",
                    {valorCopiado(m[1]), valorCopiado(m[2])});
        bd.ejecutar("DELETE FROM CLASIFICACION WHERE rowid = ?", {m[0]});
    }
}

// Turns each historic menu into an ordinary one with a new IdMenu and copies its dishes under that
// number, since the old number may already belong to a row of Menus. Both historic tables end
// empty, so a second run would move nothing.
void Pasar_Hco_menus_a_Menus(ConexionBD& bd, ProgresoImportacion* progreso) {
    QSqlQuery q = bd.consulta("SELECT IdMenu, nombre, coste, pax, Fecha, idclientes FROM Historicos_menus ORDER BY rowid");
    QList<QVariantList> menus;
    while (plataforma::siguienteFila(q)) {
        contarPaso(progreso);
        menus << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    }
    for (const QVariantList& m : menus) {
        contarPaso(progreso);
        QVariant cliente = valorCopiado(m[5]);
        // A client that is no longer in CLIENTES becomes null, so the menu is kept without
        // pointing to a missing row. CLIENTES must therefore be filled before this runs.
        if (!cliente.isNull() && !bd.hayFilas("SELECT 1 FROM CLIENTES WHERE IDCLIENTES = ?", {cliente})) cliente = QVariant();
        // Asked anew for each menu, after the previous one has been inserted, so that two menus do
        // not get the same number.
        const qint64 idMenu = bd.siguienteId("Menus", "IdMenu");
        bd.ejecutar("INSERT INTO Menus (IdMenu, nombre, coste, pax, Fecha, idclientes) VALUES (?, ?, ?, ?, ?, ?)",
                    {idMenu, valorCopiado(m[1]), valorCopiado(m[2]), valorCopiado(m[3]), valorCopiado(m[4]), cliente});
        // A menu without a number cannot have dishes matched to it: it is moved alone.
        if (m[0].isNull()) continue;
        QSqlQuery p = bd.consulta(
            "SELECT idficha, clasif, factorescandallo, orden FROM Historicos_menusfichas WHERE idmenu = ? ORDER BY rowid",
            {m[0]});
        QList<QVariantList> platos;
        while (plataforma::siguienteFila(p)) platos << QVariantList{p.value(0), p.value(1), p.value(2), p.value(3)};
        for (const QVariantList& pl : platos) {
            contarPaso(progreso);
            bd.ejecutar("INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) "
                        "VALUES (?, ?, ?, ?, ?, ?)",
                        {bd.siguienteId("menus_fichas", "idmenuficha"), idMenu, valorCopiado(pl[0]), valorCopiado(pl[1]),
                         valorCopiado(pl[2]), valorCopiado(pl[3])});
        }
    }
    bd.ejecutar("DELETE FROM Historicos_menus");
    bd.ejecutar("DELETE FROM Historicos_menusfichas");
}

// Goes through the columns named by columnasPrecioCompra, so a price column added there is rounded
// here with no change to this code.
void Redondear_precios_compra(ConexionBD& bd, ProgresoImportacion* progreso) {
    // The old file keeps its prices as single-precision numbers (0,80 read back as 0,80000001):
    // a purchase price per unit is kept with four decimals.
    for (const plataforma::ColumnaTabla& p : plataforma::columnasPrecioCompra()) {
        // The typeof test leaves out nulls, whole numbers and texts, which have no decimals to
        // round or are not numbers. The table and column names are put into the text because SQL
        // cannot bind them as parameters.
        QSqlQuery q = bd.consulta(QString("SELECT rowid, %1 FROM %2 WHERE typeof(%1) = 'real'").arg(p.columna, p.tabla));
        QList<QPair<QVariant, double>> cambios;
        while (plataforma::siguienteFila(q)) {
            contarPaso(progreso);
            const double v = q.value(1).toDouble();
            const double r = plataforma::precioCompra(v);
            // Rows whose price is already round are not written again.
            if (r != v) cambios.append({q.value(0), r});
        }
        for (const auto& [fila, r] : cambios) {
            contarPaso(progreso);
            // The placeholders are the other way round from the query above: here %1 is the table
            // and %2 the column.
            bd.ejecutar(QString("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(p.tabla, p.columna), {r, fila});
        }
    }
}

// Rewrites the known spellings first and then adds to UNIDADES the units that products use and the
// table lacks. In that order "1 K" and "KG" both become "kg" and give one unit; the other way
// round each spelling would be added. UNIDADES must already hold the old file's units.
void Traspasar_unidades_productos(ConexionBD& bd, ProgresoImportacion* progreso) {
    QSqlQuery q = bd.consulta("SELECT rowid, UNIDADES FROM PRODUCTOS WHERE UNIDADES IS NOT NULL");
    QList<QPair<QVariant, QString>> cambios;
    while (plataforma::siguienteFila(q)) {
        contarPaso(progreso);
        const QString u = unidadNormalizada(q.value(1).toString());
        // An unknown unit gives an empty text and is left as written; it is then added below as a
        // unit of its own.
        if (!u.isEmpty() && u != q.value(1).toString()) cambios.append({q.value(0), u});
    }
    for (const auto& [fila, u] : cambios) {
        contarPaso(progreso);
        bd.ejecutar("UPDATE PRODUCTOS SET UNIDADES = ? WHERE rowid = ?", {u, fila});
    }
    QSqlQuery d = bd.consulta("SELECT DISTINCT UNIDADES FROM PRODUCTOS WHERE UNIDADES <> ''");
    QStringList unidades;
    while (plataforma::siguienteFila(d)) {
        contarPaso(progreso);
        unidades << d.value(0).toString();
    }
    for (const QString& u : unidades) {
        contarPaso(progreso);
        // The table is asked again before each insertion, so of two spellings that count as the
        // same name only the first is added.
        if (!u.trimmed().isEmpty() && !existeTexto(bd, "UNIDADES", "UNIDAD", u))
            bd.ejecutar("INSERT INTO UNIDADES (UNIDAD, DESCRIPCION) VALUES (?, ?)", {u, u});
    }
}

// Adds the product types that suppliers use and the family table lacks. It needs PROVEEDORES and
// the old families copied first, or families would be added that the copy was about to bring.
void Traspasar_familias_proveedores(ConexionBD& bd, ProgresoImportacion* progreso) {
    QSqlQuery d = bd.consulta("SELECT DISTINCT TIPODEPRODUCTO FROM PROVEEDORES WHERE TIPODEPRODUCTO <> ''");
    QStringList familias;
    while (plataforma::siguienteFila(d)) {
        contarPaso(progreso);
        familias << d.value(0).toString();
    }
    for (const QString& f : familias) {
        contarPaso(progreso);
        if (!f.trimmed().isEmpty() && !existeTexto(bd, "Familias_proveedores", "Familia_proveedor", f))
            bd.ejecutar("INSERT INTO Familias_proveedores (Familia_proveedor) VALUES (?)", {f});
    }
    // The wine family the cellar needs, once.
    if (!existeTexto(bd, "Familias_proveedores", "Familia_proveedor", "VINOS Y LICORES"))
        bd.ejecutar("INSERT INTO Familias_proveedores (Familia_proveedor) VALUES ('VINOS Y LICORES')");
}

// SQLite's trim removes spaces at both ends, so a value made only of spaces becomes empty. The
// conditions leave nulls and already trimmed values unwritten.
void Arreglar_paras_FP_RB(ConexionBD& bd) {
    bd.ejecutar("UPDATE FICHASPRODUCTO SET Para = trim(Para) WHERE Para <> '' AND Para <> trim(Para)");
    bd.ejecutar("UPDATE FICHASPROELABORACIONES SET \"Paraelaboración\" = trim(\"Paraelaboración\") "
                "WHERE \"Paraelaboración\" <> '' AND \"Paraelaboración\" <> trim(\"Paraelaboración\")");
}

// Has to run after the last insertion, because a row added later could get a key above the
// recorded one.
void Fijar_secuencias(ConexionBD& bd) {
    QStringList tablas;
    {
        // The names are collected and the query closed before the loop starts, so it is not open
        // on the schema table while sequences are written. The engine's own tables, whose names
        // start with the seven characters "sqlite_", are left out.
        QSqlQuery q = bd.consulta("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'");
        while (plataforma::siguienteFila(q)) tablas << q.value(0).toString();
    }
    for (const QString& tabla : tablas) {
        QStringList claves;
        QSqlQuery c = bd.consulta("SELECT name, upper(type) FROM pragma_table_info(?) WHERE pk > 0", {tabla});
        // A key column of another type adds an empty name instead of nothing, so it still counts:
        // a key of one INTEGER and one TEXT column gives two entries and is not mistaken for a
        // single numeric key.
        while (plataforma::siguienteFila(c))
            if (c.value(1).toString() == "INTEGER" || c.value(1).toString() == "REAL") claves << c.value(0).toString();
            else claves << QString();
        if (claves.size() == 1 && !claves.first().isEmpty()) bd.fijarSecuencia(tabla, claves.first());
    }
}

// A false return comes with a message in error, when given. The old file and destino are checked
// before anything is created.
bool importarV1(const QString& origen, const QString& destino, const QString& plantilla, ProgresoImportacion* progreso,
                QString* error, QFileDevice::Permissions permisos) {
    // Idle connections are closed before leaving, so that none keeps the provisional file open
    // when escritura goes out of scope.
    auto fallo = [&](const QString& t) {
        plataforma::cerrarConexionesLibres();
        if (error) *error = t;
        return false;
    };
    LectorMdb lector(origen);
    if (!lector.ok()) {
        if (error) *error = lector.error();
        return false;
    }
    const PresenciaV1 p = BD_Correcta(lector.tablas());
    if (QFileInfo::exists(destino)) {
        if (error) *error = QString("El archivo '%1' ya existe.").arg(destino);
        return false;
    }
    // Never a name the engine reads as part of a database of the program, nor one of the program's
    // files; what the engine left beside the name goes first (or the import is refused, naming it).
    // The new database is made in a private scratch folder beside its place (one a killed run left
    // goes at the next start) and takes its name only when it is complete, as a new database does:
    // a folder that does not exist or cannot be written, a read-only or a full disk is told by its
    // cause, about the file the user chose.
    plataforma::EscrituraConNombre escritura(destino);
    if (!escritura.ok()) return fallo(escritura.error());
    QString causa;
    if (!plataforma::esFicheroNormal(plantilla))
        return fallo(QString("no se encuentra la plantilla de la base de datos '%1'.").arg(plantilla));
    const QString nueva = escritura.provisional();
    {
        // The template is read as the engine reads it (another program's half-done write on it
        // undone, what its write-ahead log holds copied with it), never by its bytes: into a
        // scratch file of the program, closed and one file, which is then copied into place, where
        // a disk that takes no more is told by the system's cause.
        if (const QString sinCarpeta = plataforma::errorCarpetaTemporal(); !sinCarpeta.isEmpty())
            return fallo(plataforma::enLinea(sinCarpeta));
        // Lives only in this block: the scratch copy is gone before the import begins.
        const plataforma::FicheroTemporal leida(".Mdb");
        if (!copiarComoElMotor(plantilla, leida.ruta(), QString("la plantilla '%1'").arg(plantilla), &causa))
            return fallo(causa);
        if (!plataforma::copiarFicheroNuevo(leida.ruta(), nueva, &causa)) return fallo(plataforma::enLinea(causa));
    }
    // Set before any old row is written, so the imported data, user keys among it, does not lie in
    // the file under other permissions.
    QFile::setPermissions(nueva, permisos);
    // The new database must be one the program can work on: as the template made it, checked
    // whole as every file that may become the working database is (before anything is written
    // into it, so that nothing of its own acts on the rows the import writes), and its schema
    // again as the import leaves it.
    auto noValida = [&](plataforma::Lectura lectura) {
        const plataforma::ComprobacionBD c = plataforma::comprobarBaseDatos(nueva, lectura);
        plataforma::cerrarConexionesLibres();
        // True means not valid, with the message already stored by fallo, so the caller has only
        // to return false.
        if (c.correcta()) return false;
        fallo(QString("La base de datos hecha con la plantilla '%1' no es válida: %2").arg(plantilla, c.motivo()));
        return true;
    };
    try {
        if (noValida(plataforma::Lectura::Entera)) return false;
        {
            // The inner block ends the transaction and lets the connection go before the next
            // step, which opens the same file by its path and must find the copied rows committed.
            ConexionBD bd(nueva);
            plataforma::Transaccion t(bd);
            int numero = 0;
            for (const QString& paso : pasosCopia(p)) {
                // The split does not advance numero, so the last table copied carries the number
                // that totalTablas gives.
                if (paso.isEmpty()) Dividir_Clasificaciones(bd, progreso);
                else migrarTabla(lector, bd, paso, p, progreso, ++numero);
            }
            if (progreso) progreso->ajuste(kTextoAjustes);
            if (!p.almacenVinos) Pasar_Hco_menus_a_Menus(bd, progreso);
            t.confirmar();
        }
        if (!p.almacenVinos) Mirar_orden_fichas_produccion(nueva, [progreso] { contarPaso(progreso); });
        {
            ConexionBD bd(nueva);
            plataforma::Transaccion t(bd);
            Traspasar_unidades_productos(bd, progreso);
            Redondear_precios_compra(bd, progreso);
            Traspasar_familias_proveedores(bd, progreso);
            Arreglar_paras_FP_RB(bd);
            // Last of the fix-ups, so the units and families just added count towards the highest
            // keys.
            Fijar_secuencias(bd);
            t.confirmar();
        }
        if (noValida(plataforma::Lectura::Esquema)) return false;
    } catch (const ErrorBD& e) {
        return fallo(plataforma::explicarErrorBD(e));
    }
    // Done before the file gets its final name, so no idle connection still holds it under the
    // provisional one.
    plataforma::cerrarConexionesLibres();
    if (!escritura.nombrar(false, &causa)) return fallo(plataforma::enLinea(causa));
    return true;
}

}  // namespace bdadmin
