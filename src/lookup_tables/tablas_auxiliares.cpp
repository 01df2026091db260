/*
 * Drives the reading, adding, changing and deleting of lookup-table rows from one list of table
 * definitions, so most differences between tables are data rather than code. A caller finds a
 * definition by key, reads the rows together with their field names and type labels, turns typed
 * answers into values and hands those back to be added or modified. Positions carry meaning
 * throughout: column 0 is the key and column 1 the name. Changes open a transaction before their
 * checks and confirm it as the last database step, so an early return leaves the data as it was.
 * Names are compared through one normalising function, in the program and in the SQL parameters
 * alike.
 */
#include "tablas_auxiliares.h"

#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/formato.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace tablas {
namespace {

using plataforma::ConexionBD;
using plataforma::nombreSql;

// The blanks keep the size out of the first 12 characters, which tipoDeEtiqueta reads as the type.
// They also let a short size stand without leading zeros: with "50" appended, the last three
// characters are " 50", which tamanoDeEtiqueta trims and reads as 50.
const QString kTexto11 = "Texto           ";  // "Texto" and 11 blanks

// What the three classification tables share: their rows are numbered in blocks and named by
// the sheets of their kind (`condicion` tells those rows of the shared table apart).
DefinicionTabla clasificacion(const QString& clave, const QString& tabla, const QString& titulo,
                              const QString& tablaReferencia, const QString& condicion, const QString& mensaje,
                              int bloque) {
    // The first column has width 0, which hides it and also keeps it out of the columns anadir and
    // modificar take from the answers. The message pieces differ in who closes the quote opened
    // before the name: repetidoMod2 begins with the closing quote, while for an add
    // mensajeRepetidoAlta supplies it.
    return {.clave = clave,
            .tabla = tabla,
            .sql = "SELECT * FROM [" + tabla + "] ORDER BY [NUMCLASI]ASC",
            .titulo = titulo,
            .columnas = {{"Id", 0, false, "NUMCLASI", "Autonumérico"},
                         {"Clasificación", 4625, false, "Clasificacion", kTexto11 + "50"}},
            .ayuda = "Para modificar una clasificación, haga doble click sobre ella",
            .prefijoCuenta = "Nº de clasificaciones: ",
            .compruebaNombre = true,
            .nombreEnMayusculas = true,
            .vacio = "La clasificación no puede estar vacia.",
            .tituloVacio = "Nueva Clasificación",
            .repetidoAlta1 = "Ya existe una Clasificación con el nombre '",
            .repetidoAlta2 = "No se ha podido dar de alta la nueva Clasificación.",
            .tituloAlta = "Nueva Clasificación",
            .repetidoMod1 = "Ya existe una Clasificación con el nombre '",
            .repetidoMod2 = "'. Por favor, modifique de nuevo el nombre de la Clasificación.",
            .repetidoMod3 = "No se ha podido modificar la Clasificación.",
            .tituloMod = "Modificar Clasificación",
            .referencia = Referencia::Numero,
            .tablaReferencia = tablaReferencia,
            .campoReferencia = "idclasi_ficha",
            .mensajeReferencia = mensaje,
            .condicionReferencia = condicion,
            .bloque = bloque,
            .paso = bloque};
}

}  // namespace

// The eight lookup tables, as data (made at the first use, not at every program's start).
const QList<DefinicionTabla>& definiciones() {
    // Being static, the list lives until the program ends, so the pointers definicion() hands out
    // stay valid. In each entry the key column must come first and the name second, because the
    // name checks and the storing work by position. Some keys ("Familia", "Unidades",
    // "Familia_proveedor" and the three classifications) are also compared literally further down,
    // so renaming one here means changing it there too. An entry that sets no `referencia`, such
    // as Tipos_Movimientos, keeps Ninguna and its rows are deleted without a usage check.
    static const QList<DefinicionTabla> kDefiniciones{
        {.clave = "variedaduva",
         .tabla = "variedaduva",
         .sql = "SELECT * FROM [variedaduva] ORDER BY " + plataforma::sqlOrdenNombre("[variedad]") + " ASC",
         .titulo = "Variedades de Uva",
         .columnas = {{"Id", 0, false, "iduva", "Autonumérico"},
                      {"Variedad de Uva", 4625, false, "variedad", kTexto11 + "50"}},
         .ayuda = "Para modificar una variedad de uva, haga doble click sobre ella",
         .prefijoCuenta = "Nº de variedades de uva: ",
         .referencia = Referencia::Numero,
         .tablaReferencia = "Vinovariedad",
         .campoReferencia = "iduva",
         .mensajeReferencia =
             "La variedad de uva no se puede eliminar ya que actualmente hay Vinos asociados a ésta."},
        {.clave = "Tipos_Movimientos",
         .tabla = "Tipos_Movimientos",
         .sql = "SELECT * FROM [Tipos_Movimientos] ORDER BY " + plataforma::sqlOrdenNombre("[Tipo]") + " ASC",
         .titulo = "Tipos de movimientos del Almacén",
         .columnas = {{"ID", 0, false, "Id", "Autonumérico"},
                      {"Motivo del movimiento", 3931, false, "Tipo", kTexto11 + "25"},
                      {"Signo", 694, true, "Signo", kTexto11 + "1"}},
         .ayuda = "Para modificar un tipo de movimiento, haga doble click sobre él",
         .prefijoCuenta = "Nº de tipos de movimiento: "},
        {.clave = "Familia",
         .tabla = "FAMILIA",
         .sql = "SELECT * FROM [FAMILIA] ORDER BY " + plataforma::sqlOrdenNombre("[FAMILIA]") + " ASC",
         .titulo = "Familias",
         .columnas = {{"NUMFAMILIA", 0, false, "NUMFAMILIA", "Doble"},
                      {"Familia", 4625, false, "Familia", kTexto11 + "50"}},
         .ayuda = "Para modificar una familia, haga doble click sobre ella",
         .prefijoCuenta = "Nº de familias: ",
         .compruebaNombre = true,
         .nombreEnMayusculas = true,
         .vacio = "La familia no puede estar vacia.",
         .tituloVacio = "Nueva Familia",
         .repetidoAlta1 = "Ya existe una Familia con el nombre '",
         .repetidoAlta2 = "No se ha podido dar de alta la nueva Familia.",
         .tituloAlta = "Nueva Familia",
         .repetidoMod1 = "Ya existe una Familia con el nombre '",
         .repetidoMod2 = "'. Por favor, modifique de nuevo el nombre de la Familia.",
         .repetidoMod3 = "No se ha podido modificar la Familia.",
         .tituloMod = "Modificar Familia",
         .referencia = Referencia::Numero,
         .tablaReferencia = "PRODUCTOS",
         .campoReferencia = "numproducto",
         .mensajeReferencia =
             "La familia de productos no se puede eliminar ya que actualmente hay Productos asociados a ésta.",
         .bloque = 1000,
         .paso = 1000},
        {.clave = "Unidades",
         .tabla = "UNIDADES",
         .sql = "SELECT * FROM [UNIDADES] ORDER BY " + plataforma::sqlOrdenNombre("[UNIDAD]") + " ASC",
         .titulo = "Unidades",
         .columnas = {{"ID", 0, false, "Id", "Autonumérico"},
                      {"Unidad", 1619, false, "Unidad", kTexto11 + "10"},
                      {"Descripción", 3006, false, "Descripcion", kTexto11 + "25"}},
         .ayuda = "Para modificar una unidad de medida, haga doble click sobre ella",
         .prefijoCuenta = "Nº de unidades de medida: ",
         .compruebaNombre = true,
         .vacio = "La unidad de medida no puede estar vacia.",
         .tituloVacio = "Nueva Unidad de Medida",
         .repetidoAlta1 = "Ya existe la Unidad de medida '",
         .repetidoAlta2 = "No se ha podido dar de alta la nueva Unidad de medida.",
         .tituloAlta = "Nueva Unidad de medida",
         .repetidoMod1 = "Ya existe la Unidad de medida '",
         .repetidoMod2 = "'. Por favor, modifique de nuevo el nombre de la Unidad de medida.",
         .repetidoMod3 = "No se ha podido modificar la Unidad de medida.",
         .tituloMod = "Modificar Unidad de medida",
         .referencia = Referencia::Nombre,
         .tablaReferencia = "PRODUCTOS",
         .campoReferencia = "unidades",
         .mensajeReferencia =
             "La unidad de medida no se puede eliminar ya que actualmente hay Productos con esta unidad."},
        {.clave = "Familia_proveedor",
         .tabla = "Familias_proveedores",
         .sql = "SELECT * FROM [Familias_proveedores] ORDER BY " + plataforma::sqlOrdenNombre("[Familia_proveedor]") +
                " ASC",
         .titulo = "Familias de Proveedores",
         .columnas = {{"ID", 0, false, "Id", "Autonumérico"},
                      {"Familia", 4625, false, "Familia_proveedor", kTexto11 + "40"}},
         .ayuda = "Para modificar una familia de proveedores, haga doble click sobre ella",
         .prefijoCuenta = "Nº de familias de proveedores: ",
         .compruebaNombre = true,
         .vacio = "La familia de proveedores no puede estar vacia.",
         .tituloVacio = "Nueva Familia de Proveedores",
         .repetidoAlta1 = "Ya existe la Familia de proveedores '",
         .repetidoAlta2 = "No se ha podido dar de alta la nueva Familia de Proveedores.",
         .tituloAlta = "Nueva Familia de Proveedores",
         .repetidoMod1 = "Ya existe la Familia de Proveedores '",
         .repetidoMod2 = "'. Por favor, modifique de nuevo el nombre de la Familia de Proveedores.",
         .repetidoMod3 = "No se ha podido modificar la Familia de Proveedores.",
         .tituloMod = "Modificar Familia de Proveedores",
         .referencia = Referencia::Nombre,
         .tablaReferencia = "PROVEEDORES",
         .campoReferencia = "TIPODEPRODUCTO",
         .mensajeReferencia =
             "La familia de proveedores no se puede eliminar ya que actualmente hay Proveedores con esta familia."},
        clasificacion("Clasificaciones", "CLASIFICACION", "Clasificaciones de Fichas de Producción", "FICHASPRODUCCION",
                      "COALESCE(RB, 0) = 0",
                      "La clasificación de fichas de producción no se puede eliminar ya que actualmente hay Fichas de "
                      "Producción asociadas a ésta.",
                      1000),
        clasificacion("Clasificaciones_RB", "CLASIFICACION_RB", "Clasificaciones de Recetas base", "FICHASPRODUCCION",
                      "COALESCE(RB, 0) <> 0",
                      "La clasificación de recetas base no se puede eliminar ya que actualmente hay Recetas Base "
                      "asociadas a ésta.",
                      1000),
        clasificacion("Clasificaciones_B", "clasifichasdeproduccion",
                      "Clasificaciones de Fichas de Producción de banquetes", "FICHASDEPRODUCCION",
                      "COALESCE(RB, 0) = 0",
                      "La clasificación de fichas de producción de banquetes no se puede eliminar ya que actualmente "
                      "hay Fichas de Producción de Banquetes asociadas a ésta.",
                      100),
    };
    return kDefiniciones;
}

namespace {

// Null and empty text come out alike, so callers can test for a missing name with isEmpty() alone.
QString textoDe(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The values of a row as they are stored: the name of a table whose names are checked as every
// stored name is (plataforma::nombreGuardado), in capitals with `mayusculas` (a modify of a
// table that keeps its names so).
QList<QVariant> comoSeGuarda(const DefinicionTabla& d, QList<QVariant> v, bool mayusculas) {
    // A missing or Null name is passed through untouched, so that the caller's own check can
    // refuse it. The list is taken by value, which leaves the caller's answers as they were typed.
    if (v.size() < 2 || v[1].isNull()) return v;
    // Capitals take precedence over the plain stored form. A table with neither setting, such as
    // the grape varieties, keeps the name exactly as it was given.
    if (mayusculas) v[1] = normalizar(v[1].toString());
    else if (d.compruebaNombre) v[1] = plataforma::nombreGuardado(v[1].toString());
    return v;
}

// value() gives a default CampoRejilla when the list is too short, so these two return an empty
// name instead of reading out of range.
QString campoClave(const QList<CampoRejilla>& campos) { return campos.value(0).nombre; }
QString campoNombre(const QList<CampoRejilla>& campos) { return campos.value(1).nombre; }

// True when another row (key other than `clave`; null: any row) has the name `nombre`.
bool nombreRepetido(ConexionBD& bd, const DefinicionTabla& d, const QList<CampoRejilla>& campos,
                    const QString& nombre, const QVariant& clave) {
    // Both sides go through normalizar, so the comparison is made here row by row and not in the
    // SQL. It reads the whole table, up to the first match.
    const QString buscado = normalizar(nombre);
    QSqlQuery q = bd.consulta(QString("SELECT %1, %2 FROM %3")
                                  .arg(nombreSql(campoClave(campos)), nombreSql(campoNombre(campos)), nombreSql(d.tabla)));
    while (plataforma::siguienteFila(q)) {
        // On a modify the row's own name must not count as a repeat, otherwise saving it unchanged
        // would be refused. Keys are compared as doubles because some tables hold whole-number
        // keys and FAMILIA a double one.
        if (!clave.isNull() && q.value(0).toDouble() == clave.toDouble()) continue;
        if (normalizar(textoDe(q.value(1))) == buscado) return true;
    }
    return false;
}

// Opens no transaction of its own, so the update belongs to whichever one the caller has open. The
// result is the count given by the UPDATE.
int llevarNombre(ConexionBD& bd, const QString& tabla, const QString& campo, const QString& antiguo,
                 const QString& nuevo) {
    if (normalizar(antiguo).isEmpty()) return 0;  // an unnamed row names nothing
    // The order of the values follows the statement: the new name fills the SET placeholder, and
    // the normalised old name the one inside the sqlMismoNombre condition.
    return bd.ejecutar(QString("UPDATE %1 SET %2 = ? WHERE %3").arg(nombreSql(tabla), nombreSql(campo),
                                                                    plataforma::sqlMismoNombre(nombreSql(campo))),
                       {nuevo, normalizar(antiguo)});
}

}  // namespace

const DefinicionTabla* definicion(const QString& clave) {
    // The loop variable must stay a reference: its address is returned, and a copy would be gone
    // once the loop ends.
    for (const DefinicionTabla& d : definiciones())
        if (d.clave == clave) return &d;
    return nullptr;
}

QString etiquetaTipo(const QString& tipoDeclarado) {
    // Case and outer blanks are dropped first, so " varchar( 40 )" gives the same label as
    // "TEXT(40)". A type outside the list, or an empty one for a column the table definition
    // lacks, ends as "- - -", which valorDeRespuesta handles as plain text.
    const QString t = tipoDeclarado.trimmed().toUpper();
    static const QRegularExpression texto(R"(^(?:TEXT|VARCHAR|CHAR|NVARCHAR)\s*\(\s*(\d+)\s*\)$)");
    const QRegularExpressionMatch m = texto.match(t);
    // Must be tried before the plain "TEXT" test: a text with a length is a sized text, one
    // without is a Memo. The size is padded to three digits, 40 becoming "040", because
    // tamanoDeEtiqueta reads exactly the last three characters.
    if (m.hasMatch()) return kTexto11 + QString("%1").arg(m.captured(1).toInt(), 3, 10, QChar('0'));
    if (t == "TEXT" || t == "MEMO") return "Memo";
    if (t == "INTEGER" || t == "LONG") return "Autonumérico";
    if (t == "REAL" || t == "DOUBLE" || t == "FLOAT") return "Doble";
    if (t == "SINGLE") return "Simple";
    if (t == "SMALLINT") return "Entero";
    if (t == "TINYINT" || t == "BYTE") return "Byte";
    if (t == "BOOLEAN" || t == "BIT") return "Sí/No";
    if (t == "CURRENCY" || t == "MONEY") return "Moneda";
    if (t == "DATE" || t == "DATETIME") return "Fecha/Hora";
    return "- - -";
}

// Twelve characters are just enough for the longest label, "Autonumérico"; a longer label would be
// cut and match no type in valorDeRespuesta.
QString tipoDeEtiqueta(const QString& etiqueta) { return etiqueta.left(12).trimmed(); }
// Meaningful for text labels only: "Doble" leaves "ble", which is no number and gives 0.
int tamanoDeEtiqueta(const QString& etiqueta) { return etiqueta.right(3).trimmed().toInt(); }

// The repeat check, the delete check, the renames and the messages all depend on this one form, so
// a change here alters which names count as the same everywhere at once.
QString normalizar(const QString& nombre) { return plataforma::claveNombre(nombre); }

bool familiaEspecial(const QString& nombre) {
    static const QStringList kEspeciales{"QUESOS",    "SETAS Y HONGOS", "PESCADOS BLANCOS", "PESCADO AZUL",
                                         "CRUSTACEOS", "MOLUSCOS",       "CEFALOPODOS"};
    // Only the case is evened out: "Quesos" is found, "QUESOS " with a trailing blank is not.
    return kEspeciales.contains(nombre.toUpper());
}

Contenido leer(ConexionBD& bd, const DefinicionTabla& d, const QString& sql) {
    Contenido c;
    // An empty `sql` falls back to the definition's own record source. Either way the query has to
    // select the key first and the name second, since the fields are later used by position.
    QSqlQuery q = bd.consulta(sql.isEmpty() ? d.sql : sql);
    while (plataforma::siguienteFila(q)) {
        const QSqlRecord r = q.record();
        QStringList fila;
        for (int i = 0; i < r.count(); ++i) fila << textoDe(r.value(i));
        c.filas << fila;
    }
    // With no rows the fields come from the definition, so the grid still has headings and types
    // to ask a first row with. The search prefix stays empty in this case.
    if (c.filas.isEmpty()) {
        for (const ColumnaRejilla& col : d.columnas) c.campos << CampoRejilla{col.campoVacia, col.etiquetaVacia};
        return c;
    }
    // The declared type of each column, from the table's own definition.
    QHash<QString, QString> tipos;
    QSqlQuery info = bd.consulta(QString("PRAGMA table_info(%1)").arg(nombreSql(d.tabla)));
    while (plataforma::siguienteFila(info)) tipos.insert(info.value(1).toString().toLower(), info.value(2).toString());
    // The query has already run past its last row, so this record serves for the field names only,
    // not for values.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        const QString nombre = r.fieldName(i);
        c.campos << CampoRejilla{nombre, etiquetaTipo(tipos.value(nombre.toLower()))};
        if (i == 0) c.prefijoBusqueda = "[" + nombre + "]=";
    }
    return c;
}

QVariant siguienteNumero(ConexionBD& bd, const DefinicionTabla& d) {
    // Numbers in blocks, past the highest the table has ever given: inside the add's
    // transaction the number is recorded too, so a deleted block's number is never given again.
    if (d.clave == "Clasificaciones" || d.clave == "Clasificaciones_RB") {
        // The two tables share one series of numbers, since sheets and base recipes keep their
        // classification in the same field of the same table. If the last numbers are 3000 and
        // 5000, the next one is 5000 + 1000 = 6000, whichever table gets the row.
        const qint64 ultimo =
            std::max(bd.ultimoIdDado("CLASIFICACION", "NUMCLASI"), bd.ultimoIdDado("CLASIFICACION_RB", "NUMCLASI"));
        return bd.siguienteId(d.tabla, "NUMCLASI", ultimo + 1000);
    }
    // The step equals the block width of 100 that the delete check uses for this table, so
    // neighbouring blocks do not overlap.
    if (d.clave == "Clasificaciones_B")
        return bd.siguienteId(d.tabla, "NUMCLASI", bd.ultimoIdDado(d.tabla, "NUMCLASI") + 100);
    // Handed back as a double, the type FAMILIA's key is labelled with, though it is counted in
    // whole numbers.
    if (d.clave == "Familia")
        return double(bd.siguienteId(d.tabla, "NUMFAMILIA", bd.ultimoIdDado(d.tabla, "NUMFAMILIA") + 1000));
    // Null tells anadir to leave the key out of the INSERT, so the database assigns it.
    return QVariant();
}

QVariant valorDeRespuesta(const QString& etiqueta, const QString& texto) {
    // What Null means depends on the caller: anadir omits the column, while modificar writes the
    // Null and so clears the field.
    if (texto.isEmpty()) return QVariant();
    const QString tipo = tipoDeEtiqueta(etiqueta);
    // Only the exact text "Sí" counts as yes; any other non-empty answer becomes 0.
    if (tipo == "Sí/No") return texto == "Sí" ? 1 : 0;
    if (tipo == "Byte" || tipo == "Entero" || tipo == "Simple" || tipo == "Doble" || tipo == "Moneda" ||
        tipo == "Autonumérico") {
        bool ok = false;
        const double v = plataforma::LeerNumero(texto, &ok);
        // An answer that cannot be read as a number is passed on as typed, not as 0 or Null, so
        // callers cannot assume a numeric value for a numeric column. Dates below behave the same
        // way.
        return ok ? QVariant(v) : QVariant(texto);
    }
    if (tipo == "Fecha/Hora") {
        const QDate f = plataforma::LeerFecha(texto);
        return f.isValid() ? QVariant(plataforma::FechaBD(f)) : QVariant(texto);
    }
    return texto;
}

Resultado anadir(ConexionBD& bd, const DefinicionTabla& d, const QList<CampoRejilla>& campos,
                 const QList<QVariant>& tecleados, QVariant* numero) {
    // Opened before the name check, so that the check, the new number and the INSERT belong to one
    // unit. Both refusals return without confirming, which undoes it.
    plataforma::Transaccion t(bd);
    // Passes false even for the tables that keep capitals: a new name is stored in its plain saved
    // form and is put in capitals only when the row is modified. The repeat check ignores the
    // difference, because it compares normalised names.
    const QList<QVariant> valores = comoSeGuarda(d, tecleados, false);
    if (d.compruebaNombre) {
        const QString nombre = textoDe(valores.value(1));
        if (nombre.isEmpty()) return Resultado::NombreVacio;
        if (nombreRepetido(bd, d, campos, nombre, QVariant())) return Resultado::NombreRepetido;
    }
    QStringList columnas, marcas;
    QVariantList datos;
    for (int i = 0; i < campos.size() && i < d.columnas.size(); ++i) {
        // Unanswered columns are left out so that the table's own defaults apply. Since value()
        // gives Null past the end, a short list of answers is also skipped here before valores[i]
        // is read.
        if (d.columnas[i].anchoTwips == 0 || valores.value(i).isNull()) continue;
        columnas << nombreSql(campos[i].nombre);
        marcas << "?";
        datos << valores[i];
    }
    // Taken after the name checks, so a refused name asks for no number.
    const QVariant n = siguienteNumero(bd, d);
    if (!n.isNull()) {
        columnas << nombreSql(campoClave(campos));
        marcas << "?";
        datos << n;
    }
    // Happens when nothing was answered and the database assigns the key, as with a wine movement
    // type left blank. An INSERT with empty column and value lists is not valid SQL, hence the
    // separate form.
    if (columnas.isEmpty())
        bd.ejecutar(QString("INSERT INTO %1 DEFAULT VALUES").arg(nombreSql(d.tabla)));
    else
        bd.ejecutar(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(nombreSql(d.tabla), columnas.join(", "), marcas.join(", ")),
                    datos);
    t.confirmar();
    // Set only after the change is confirmed, so a refusal leaves the caller's variable alone. It
    // is Null for tables whose key the database assigns.
    if (numero) *numero = n;
    return Resultado::Hecho;
}

Resultado modificar(ConexionBD& bd, const DefinicionTabla& d, const QList<CampoRejilla>& campos,
                    const QVariant& clave, const QList<QVariant>& valores, const QString& antiguo,
                    QStringList* almacenada) {
    plataforma::Transaccion t(bd);
    QSqlQuery q = bd.consulta(QString("SELECT * FROM %1 WHERE %2 = ?").arg(nombreSql(d.tabla), nombreSql(campoClave(campos))),
                              {clave});
    // The row may have been deleted since the grid was filled. `almacenada` is then left
    // untouched.
    if (!plataforma::siguienteFila(q)) return Resultado::NoEncontrado;
    // Filled before the name checks, so the stored values are available on a refusal as well as on
    // success. Values are fetched by field name, which puts them in the order of `campos` whatever
    // the order of the table's columns.
    if (almacenada) {
        almacenada->clear();
        for (const CampoRejilla& c : campos) almacenada->append(textoDe(q.value(c.nombre)));
    }
    // Ends the read on this table before the same table is updated.
    q.finish();
    const QList<QVariant> v = comoSeGuarda(d, valores, d.nombreEnMayusculas);
    const QString nombre = textoDe(v.value(1));
    if (d.compruebaNombre) {
        if (plataforma::nombreGuardado(nombre).isEmpty()) return Resultado::NombreVacio;
        // Passing the key excludes the row itself, so changing only the capitals of its name is
        // accepted.
        if (nombreRepetido(bd, d, campos, nombre, clave)) return Resultado::NombreRepetido;
    }
    QStringList asignaciones;
    QVariantList datos;
    for (int i = 0; i < campos.size() && i < d.columnas.size(); ++i) {
        // Unlike anadir, this skips only the hidden key and writes Null values too; otherwise a
        // field could not be emptied.
        if (d.columnas[i].anchoTwips == 0) continue;
        asignaciones << nombreSql(campos[i].nombre) + " = ?";
        datos << v.value(i);
    }
    // The key goes last because its placeholder, in the WHERE, comes after those of the SET list.
    datos << clave;
    bd.ejecutar(QString("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(nombreSql(d.tabla), asignaciones.join(", "), nombreSql(campoClave(campos))),
                datos);
    // Products and suppliers hold the name itself, not a key, so the copies must change in the
    // same transaction or they would point to a name that no longer exists. They receive the
    // normalised form, while the lookup row keeps its saved form; the delete check still matches
    // them because it compares names normalised. `antiguo` comes from the caller and must be the
    // name the row had before.
    if (d.clave == "Unidades") Modificar_unidad(bd, antiguo, normalizar(nombre));
    else if (d.clave == "Familia_proveedor") Modificar_familia(bd, antiguo, normalizar(nombre));
    t.confirmar();
    return Resultado::Hecho;
}

bool referenciado(ConexionBD& bd, const DefinicionTabla& d, const QVariant& clave, const QString& nombre) {
    switch (d.referencia) {
    case Referencia::Ninguna: return false;
    // Used where other tables store the name as text, as products do with their unit.
    case Referencia::Nombre:
        return bd.hayFilas(QString("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                               .arg(nombreSql(d.tablaReferencia),
                                    plataforma::sqlMismoNombre(nombreSql(d.campoReferencia))),
                           {normalizar(nombre)});
    case Referencia::Numero: {
        QString sql;
        QVariantList v;
        // A row with a block stands for a range of numbers, lower end included and upper end
        // excluded. Family 3000 with a block of 1000 is in use if a product has a number from 3000
        // up to, but not including, 4000.
        if (d.bloque > 0) {
            sql = QString("SELECT 1 FROM %1 WHERE %2 >= ? AND %2 < ?")
                      .arg(nombreSql(d.tablaReferencia), nombreSql(d.campoReferencia));
            v = {clave.toDouble(), clave.toDouble() + d.bloque};
        } else {
            // Without a block the other table stores the key itself, as with the grape varieties.
            sql = QString("SELECT 1 FROM %1 WHERE %2 = ?").arg(nombreSql(d.tablaReferencia), nombreSql(d.campoReferencia));
            v = {clave};
        }
        // Separates sheets from base recipes, which share a table: a Null RB counts as 0, hence as
        // a sheet. The text is joined to the SQL unbound, so it has to remain a constant of the
        // definitions.
        if (!d.condicionReferencia.isEmpty()) sql += " AND " + d.condicionReferencia;
        return bd.hayFilas(sql + " LIMIT 1", v);
    }
    }
    return false;
}

Resultado eliminar(ConexionBD& bd, const DefinicionTabla& d, const QVariant& clave, const QString& nombre) {
    // A quick refusal on the name the caller shows, before the database is touched. That name may
    // be out of date, so the test is repeated below on the stored one.
    if (d.clave == "Familia" && familiaEspecial(nombre)) return Resultado::Especial;
    const QString campo = d.columnas.value(0).campoVacia;
    QString nombreCampo;
    {
        // The key column as the table names it.
        QSqlQuery info = bd.consulta(QString("PRAGMA table_info(%1)").arg(nombreSql(d.tabla)));
        if (plataforma::siguienteFila(info)) nombreCampo = info.value(1).toString();
    }
    if (nombreCampo.isEmpty()) nombreCampo = campo;
    plataforma::Transaccion t(bd);
    QSqlQuery q = bd.consulta(QString("SELECT * FROM %1 WHERE %2 = ?").arg(nombreSql(d.tabla), nombreSql(nombreCampo)),
                              {clave});
    if (!plataforma::siguienteFila(q)) return Resultado::NoEncontrado;
    // From here on the checks use the stored name, not the caller's, so a row renamed in the
    // meantime is judged by its present name.
    const QString almacenado = textoDe(q.value(1));
    q.finish();
    if (d.clave == "Familia" && familiaEspecial(almacenado)) return Resultado::Especial;
    // Checked inside the transaction that deletes, so the answer and the deletion go together.
    if (referenciado(bd, d, clave, almacenado)) return Resultado::Referenciado;
    const int borradas = bd.ejecutar(
        QString("DELETE FROM %1 WHERE %2 = ?").arg(nombreSql(d.tabla), nombreSql(nombreCampo)), {clave});
    if (borradas != 1) return Resultado::NoEncontrado;  // rolled back: nothing else goes in its place
    t.confirmar();
    return Resultado::Hecho;
}

int Modificar_unidad(ConexionBD& bd, const QString& antiguo, const QString& nuevo) {
    // Matches the table and field the "Unidades" definition gives for its delete check; the two
    // must be kept in step, and likewise for the supplier families below.
    return llevarNombre(bd, "PRODUCTOS", "UNIDADES", antiguo, nuevo);
}

int Modificar_familia(ConexionBD& bd, const QString& antiguo, const QString& nuevo) {
    return llevarNombre(bd, "PROVEEDORES", "TIPODEPRODUCTO", antiguo, nuevo);
}

std::optional<Rango> Buscar_Rango_Productos(ConexionBD& bd, qint64 numFamilia) {
    // Looks the family up instead of computing from the argument, so a family that has been
    // deleted gives no range.
    const QVariant n = bd.valor("SELECT NUMFAMILIA FROM FAMILIA WHERE NUMFAMILIA = ?", {numFamilia});
    if (!n.isValid() || n.isNull()) return std::nullopt;
    Rango r;
    r.inicio = plataforma::CLng(n.toDouble());
    // Both ends are included here: 3000 gives 3000 to 3999, the same numbers as the delete check's
    // block of 1000.
    r.fin = r.inicio + 999;
    return r;
}

QString mensajeRepetidoAlta(const DefinicionTabla& d, const QString& nombre) {
    // The name appears in its normalised form, the one that was found repeated, which may differ
    // from what was typed. The closing quote is added here.
    return d.repetidoAlta1 + normalizar(nombre) + "'.\n\n" + d.repetidoAlta2;
}

QString mensajeRepetidoModificacion(const DefinicionTabla& d, const QString& nombre) {
    // No quote is added here, since repetidoMod2 already starts with it.
    return d.repetidoMod1 + normalizar(nombre) + d.repetidoMod2 + "\n\n" + d.repetidoMod3;
}

}  // namespace tablas
