/*
 * Maps a product family to a category, a category to the generic columns and boxes of its tab, and
 * a family to its block of product numbers. It also finds, lists and deletes products. The tables
 * are local statics built on first use and returned by const reference, so callers may keep the
 * reference but cannot change the contents. The numbering functions build on one another: the
 * highest number in use leads to the next one. The overloads without a connection open the
 * program's database and pass the work to those that take one.
 */
#include "catalogo.h"

#include "registro/formulario_registro.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/nombres.h"
#include "shell/globales.h"

#include <QSqlQuery>

namespace productos {

Categoria categoriaDeFamilia(const QString& nombre) {
    // By the family's name as stored: blanks at its ends and invisible characters are no part of
    // it ("QUESOS " is the cheeses); its letters are compared as they are.
    const QString familia = plataforma::nombreGuardado(nombre);
    if (familia == "QUESOS") return Categoria::Quesos;
    if (familia == "SETAS Y HONGOS") return Categoria::Setas;
    if (familia == "PESCADOS BLANCOS" || familia == "PESCADO AZUL" || familia == "CRUSTACEOS" ||
        familia == "MOLUSCOS" || familia == "CEFALOPODOS")
        return Categoria::Pescados;
    // The empty name and a differently cased "Quesos" end here too, so Categoria::Ninguna is never
    // returned.
    return Categoria::General;
}

// The categories share the same columns but put different things in them: "hidratos" goes to
// Quesos_do, while Quesos_contenido_hidratos is stored in "comestible". Changing a pair makes text
// already stored appear in another box, so the saved rows must be converted along with it.
const QList<CampoGenerico>& camposDeCategoria(Categoria c) {
    // Four columns here hold the headings of other boxes: "6" that of "2" (otros_1), "9" that of
    // "1" (otros_2), "7" that of "cientifico" (otros_3) and "8" that of "morfologia" (otros_4).
    // Heading and content must move together.
    static const QList<CampoGenerico> kGeneral{
        {"historia", "General_descripcion"},
        {"morfologia", "General_otros_4"},
        {"presentacion", "General_presentacion_mercado"},
        {"cientifico", "General_otros_3"},
        {"calorias", "General_calorias"},
        {"proteinas", "General_contenido_proteico"},
        {"grasas", "General_contenido_grasas"},
        {"comestible", "General_parte_comestible"},
        {"1", "General_otros_2"},
        {"2", "General_otros_1"},
        {"6", "General_otros_1_titulo"},
        {"7", "General_otros_3_titulo"},
        {"8", "General_otros_4_titulo"},
        {"9", "General_otros_2_titulo"},
    };
    // The cheeses use every generic column except "9".
    static const QList<CampoGenerico> kQuesos{
        {"historia", "Quesos_descripcion"},
        {"morfologia", "Quesos_historia"},
        {"presentacion", "Quesos_proceso_fabricacion"},
        {"cientifico", "Quesos_tipo_leche"},
        {"calorias", "Quesos_calorias"},
        {"proteinas", "Quesos_contenido_proteico"},
        {"grasas", "Quesos_contenido_grasas"},
        {"comestible", "Quesos_contenido_hidratos"},
        {"1", "Quesos_sabor"},
        {"2", "Quesos_textura"},
        {"3", "Quesos_tipo_pasta"},
        {"4", "Quesos_peso"},
        {"hidratos", "Quesos_do"},
        {"5", "Quesos_uso_leche"},
        {"6", "Quesos_curacion"},
        {"7", "Quesos_region"},
        {"8", "Quesos_maridaje_vino"},
    };
    // "proteinas", "grasas" and "comestible" hold names here, so code that treats those columns as
    // quantities must look at the category first. "morfologia" and "calorias" have no box in this
    // tab.
    static const QList<CampoGenerico> kSetas{
        {"historia", "Setas_descripcion"},
        {"presentacion", "Setas_etimologia"},
        {"cientifico", "Setas_comestibilidad"},
        {"proteinas", "Setas_nombre_cientifico"},
        {"grasas", "Setas_nombre_catalan"},
        {"comestible", "Setas_nombre_vasco"},
        {"1", "Setas_habitat"},
        {"2", "Setas_observaciones"},
    };
    static const QList<CampoGenerico> kPescados{
        {"historia", "Pescados_descripcion"},
        {"morfologia", "Pescados_morfologia"},
        {"presentacion", "Pescados_presentacion_mercado"},
        {"cientifico", "Pescados_orden_cientifico"},
        {"calorias", "Pescados_calorias"},
        {"proteinas", "Pescados_contenido_proteico"},
        {"grasas", "Pescados_contenido_grasas"},
        {"comestible", "Pescados_parte_comestible"},
        {"1", "Pescados_especies_alternativas"},
        {"2", "Pescados_curiosidades"},
    };
    // The function returns a reference, so the empty result needs a list that outlives the call.
    static const QList<CampoGenerico> kNinguno;
    switch (c) {
    case Categoria::General: return kGeneral;
    case Categoria::Quesos: return kQuesos;
    case Categoria::Setas: return kSetas;
    case Categoria::Pescados: return kPescados;
    // With no default label, a compiler can warn when a new Categoria has no case.
    case Categoria::Ninguna: break;
    }
    return kNinguno;
}

// The four category tables use no column outside this list, and a new one must be added here as
// well. Names such as "1" have to be quoted as identifiers in SQL, where a bare 1 is a number.
const QStringList& columnasGenericas() {
    static const QStringList k{"historia", "morfologia", "presentacion", "cientifico", "calorias", "proteinas",
                               "grasas",   "comestible", "1",            "2",          "3",        "4",
                               "hidratos", "5",          "6",            "7",          "8",        "9"};
    return k;
}

// The index is twice the 0-based month, plus one for its second half: "feb1" is 2 * 1 + 1 = 3.
// rangoQuincena takes the same index, so the order here must not change.
const std::array<QString, 24>& columnasTemporada() {
    static const std::array<QString, 24> k{"ene", "ene1", "feb", "feb1", "mar", "mar1", "abr", "abr1",
                                           "may", "may1", "jun", "jun1", "jul", "jul1", "ago", "ago1",
                                           "sep", "sep1", "oct", "oct1", "nov", "nov1", "dic", "dic1"};
    return k;
}

// i must be between 0 and 23, since i / 2 indexes the twelve month ends. For i = 7, the odd half
// of month 7 / 2 = 3 (April), the result is "16 - 30". February ends on 29 whatever the year.
QString rangoQuincena(int i) {
    if (i % 2 == 0) return "1 - 15";
    static const int kFinMes[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return QString("16 - %1").arg(kFinMes[i / 2]);
}

// Each control name also appears in the cheese table of camposDeCategoria, so renaming a box means
// changing both.
const QList<Sugerencias>& sugerenciasQuesos() {
    static const QList<Sugerencias> k{
        {"Quesos_tipo_leche", {"Cruda", "Pasteurizada"}},
        {"Quesos_uso_leche",
         {"Leche de Vaca", "Leche de Oveja", "Leche de Cabra", "Mezcla de leche de Oveja, de Cabra y de Vaca"}},
        {"Quesos_sabor", {"Suave", "Medio", "Fuerte"}},
        {"Quesos_textura", {"Blando", "Cremoso", "Medio", "Duro"}},
        {"Quesos_tipo_pasta", {"Dura", "Blanda", "Semiblanda", "Semi-dura"}},
        {"Quesos_curacion", {"Fresco", "Tierno", "semi_curado", "Curado"}},
        {"Quesos_do",
         {"Arzua-Ulloa", "Cabrales", "Cantabria", "Idiazabal", "La Serena", "Mahón", "Manchego", "Roncal", "Tetilla",
          "Zamorano"}},
        {"Quesos_region",
         {"Andalucia", "Asturias", "C. Valenciana", "Cantabria", "Castilla-León", "Castilla-La Mancha", "Cataluña",
          "Extremadura", "Galicia", "Islas Baleares", "Murcia", "Navarra", "País Vasco"}},
    };
    return k;
}

// ---- Numbering ------------------------------------------------------------------------------

qint64 Ultimo_Id_Producto(plataforma::ConexionBD& bd) { return bd.ultimoIdDado("PRODUCTOS", "IDPRODUCTO"); }

// familia must be the first number of a block: 3000 searches 3000 to 3999, while 3005 would reach
// into the next family's numbers. The test against 0 matters for the block that starts at 0, where
// the teas would otherwise count.
qint64 Ultimo_Num_Producto(plataforma::ConexionBD& bd, qint64 familia) {
    const QVariant v = bd.valor("SELECT max(NUMPRODUCTO) FROM PRODUCTOS WHERE NUMPRODUCTO >= ? AND NUMPRODUCTO < ? "
                                "AND NUMPRODUCTO <> 0",
                                {familia, familia + kBloqueFamilia});
    // max() over no rows gives NULL, so an unused block returns its own start and the next number
    // becomes F + 1.
    return v.isNull() ? familia : plataforma::CLng(v.toDouble());
}

QString Id_Familia(plataforma::ConexionBD& bd, const QString& nombre) {
    // NUMFAMILIA is a real number in the file (3000.0): shown as a whole number.
    const QVariant v = bd.valor("SELECT NUMFAMILIA FROM FAMILIA WHERE " + plataforma::sqlMismoNombre("FAMILIA") +
                                    " ORDER BY rowid LIMIT 1",
                                {plataforma::claveNombre(nombre)});
    // A family without a number gives the same "0" as a name that is not found.
    if (!v.isValid() || v.isNull()) return "0";
    return QString::number(plataforma::CLng(v.toDouble()));
}

QString Nombre_Familia(plataforma::ConexionBD& bd, qint64 numero) {
    // Any number of the block will do: 3007 is first lowered to 3000, the value NUMFAMILIA holds.
    QSqlQuery q = bd.consulta("SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA = ? ORDER BY rowid LIMIT 1",
                              {inicioBloque(numero)});
    if (plataforma::siguienteFila(q)) return q.value(0).toString();
    return bd.hayFilas("SELECT 1 FROM FAMILIA LIMIT 1") ? QString(" ") : QString();
}

// Opens a connection for this one call. Code that already holds one, above all inside a
// transaction, should use the overload that takes it, so that its reads and writes go through the
// same connection.
qint64 Ultimo_Id_Producto() {
    plataforma::ConexionBD bd(shell::Ruta_base_datos);
    return Ultimo_Id_Producto(bd);
}

qint64 Ultimo_Num_Producto(qint64 familia) {
    plataforma::ConexionBD bd(shell::Ruta_base_datos);
    return Ultimo_Num_Producto(bd, familia);
}

QString Id_Familia(const QString& nombre) {
    plataforma::ConexionBD bd(shell::Ruta_base_datos);
    return Id_Familia(bd, nombre);
}

QString Nombre_Familia(qint64 numero) {
    plataforma::ConexionBD bd(shell::Ruta_base_datos);
    return Nombre_Familia(bd, numero);
}

// Integer division drops the remainder: 3999 / 1000 is 3, which gives 3000.
qint64 inicioBloque(qint64 numero) { return (numero / kBloqueFamilia) * kBloqueFamilia; }

// Continues from the highest number and does not fill gaps: with 3001 and 3005 in use the next is
// 3006. With 3999 in use, n is 4000 and the result is empty. Nothing is reserved, so the number
// should be read in the transaction that stores the product.
std::optional<qint64> siguienteNumero(plataforma::ConexionBD& bd, qint64 familia) {
    const qint64 n = Ultimo_Num_Producto(bd, familia) + 1;
    if (n >= familia + kBloqueFamilia) return std::nullopt;
    return n;
}

// inicio is the start of the block, not a product number: 3000 gives "del 3001 al 3999".
QString mensajeBloqueCompleto(const QString& familia, qint64 inicio) {
    return QString("La familia '%1' no admite más productos: los números del %2 al %3, reservados para sus "
                   "productos, ya están todos ocupados.")
        .arg(familia.trimmed())
        .arg(inicio + 1)
        .arg(inicio + kBloqueFamilia - 1);
}

// ---- Lookups ----------------------------------------------------------------------------------

// The named products of the window (teas and rows without a name left out). An empty name
// is the empty text: compared byte by byte, which is what the case-blind rule says of it too.
const char* const kProductosConNombre = "PRODUCTO <> '' COLLATE BINARY AND NUMPRODUCTO <> 0";

// When several products share the name, the lowest NUMPRODUCTO wins, then the lowest IDPRODUCTO.
// An empty name finds nothing, because unnamed rows are filtered out.
std::optional<qint64> buscarPorNombre(plataforma::ConexionBD& bd, const QString& nombre) {
    const QVariant v = bd.valor(QString("SELECT IDPRODUCTO FROM PRODUCTOS WHERE %1 AND %2 "
                                        "ORDER BY NUMPRODUCTO, IDPRODUCTO LIMIT 1")
                                    .arg(kProductosConNombre, plataforma::sqlMismoNombre("PRODUCTO")),
                                {plataforma::claveNombre(nombre)});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

namespace {
// Takes the first column of each row as a key and keeps the query's order. No values are bound, so
// sql must be built from constants only, never from typed text.
QList<qint64> leerClaves(plataforma::ConexionBD& bd, const QString& sql) {
    QList<qint64> r;
    QSqlQuery q = bd.consulta(sql);
    q.setForwardOnly(true);
    while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
    return r;
}
}  // namespace

// Uses the same filter and order as buscarPorNombre, so a key found there is in this list.
QList<qint64> clavesPorNumero(plataforma::ConexionBD& bd) {
    return leerClaves(bd, QString("SELECT IDPRODUCTO FROM PRODUCTOS WHERE %1 ORDER BY NUMPRODUCTO, IDPRODUCTO")
                              .arg(kProductosConNombre));
}

// Unnamed products are included, so a key from this list may be absent from clavesPorNumero.
// IDPRODUCTO settles ties and keeps equal names in a fixed order.
QList<qint64> clavesPorNombre(plataforma::ConexionBD& bd) {
    return leerClaves(bd, "SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY " +
                              plataforma::sqlOrdenNombre("PRODUCTO") + ", IDPRODUCTO");
}

// ---- Delete ------------------------------------------------------------------------------------

std::optional<QString> motivoNoBorrable(plataforma::ConexionBD& bd, qint64 id) {
    // One place that may use the product: the table, its column with the product's key, and the
    // message shown when a row is found.
    struct Guardia {
        const char* fuente;
        const char* columna;
        const char* mensaje;
    };
    // The order decides which message appears when several guards hold. A new table that refers to
    // products needs an entry here, or its rows would not prevent the deletion.
    static const Guardia kGuardias[] = {
        {"FICHASPRODUCTO", "idproducto",
         "El producto no se puede eliminar ya que actualmente hay Fichas de Producción / Recetas base asociadas a "
         "éste."},
        {"Test_rendimiento_productos", "Id_producto",
         "El producto no se puede eliminar ya que actualmente hay Test de Rendimiento asociados a éste."},
        {"RELACIONALFICHASPRODUCTOS", "idproducto",
         "El producto no se puede eliminar ya que actualmente hay Fichas de Producción de banquetes asociadas a "
         "éste."},
    };
    for (const Guardia& g : kGuardias)
        if (registro::Registro_relacionado(bd, id, g.fuente, g.columna)) return QString::fromUtf8(g.mensaje);
    return std::nullopt;
}

// These are the two tables borrarProducto empties for a product; a further dependent table belongs
// in both places.
QList<registro::FilasRegistro> filasRegistroProducto() { return {{"PRODUCTOS", "IDPRODUCTO"}, {"PRODPRO", "IDPRODUCTO"}}; }

// Does not consult motivoNoBorrable, so the caller must ask it first. The price rows go before the
// product, so that none is left pointing to a missing one.
void borrarProducto(plataforma::ConexionBD& bd, qint64 id) {
    bd.ejecutar("DELETE FROM PRODPRO WHERE IDPRODUCTO = ?", {id});
    bd.ejecutar("DELETE FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id});
}

}  // namespace productos
