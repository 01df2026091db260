/*
 * Lets the user build conditions on the records of FICHASPRODUCCION, turns them into one SQL
 * statement and fills the result grid. Two variants, production sheets and base recipes, supply
 * fields, columns and texts; the RB value of their `juego` separates their records.
 * asistenteCondicion collects field, comparison and value and passes them to nuevaCondicion; the
 * resulting rows live in ListaCondiciones, whose componer joins them through fragmentoSql for
 * rellenarFichas to run. The comparison captions double as keys: their position in
 * comparacionesTexto or comparacionesNumero picks the operator, so list order matters throughout.
 */
#include "condiciones.h"

#include "partners/consultas.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "products/catalogo.h"
#include "registro/lista_registros.h"
#include "sheets/coste_ficha.h"
#include "sheets/consultas_ficha.h"
#include "sheets/lectura_ficha.h"
#include "shell/dialogos.h"

#include <QHash>
#include <QSqlQuery>

namespace consultas {

namespace {

// The statement's columns, in this order (the grid's `origen` points into it).
const QString kColumnasFichas =
    "IDFICHA, NOMBREFICHA, idclasi_ficha, ESTACION, TIPOPLATO, \"PUNTUACIÓNPLATO\", TEMPERATURA, PARTIDA, MISEPLACE, "
    "PRECIOVENTA, \"añodiseño\"";
// Positions in kColumnasFichas counted from 0: IDFICHA is 0, PRECIOVENTA 9 and the design year 10.
// A column inserted before them shifts these constants and the plain numbers in both `origen`
// lists.
constexpr int kColPvp = 9;
constexpr int kColAno = 10;

// `columna` is the name used in the readable fragment and `sql` the one used in the statement that
// runs. An empty `sql` means that both are the same.
CampoCondicion campo(const QString& caption, const QString& columna, const QString& tipo, const QString& longitud,
                     PreguntaValor p, QString sql = {}) {
    return CampoCondicion{caption, columna, sql.isEmpty() ? columna : sql, tipo, longitud, p};
}

CampoCondicion campoNombre(const QString& caption) {
    return campo(caption, "NOMBREFICHA", "TXT", "150", PreguntaValor::Texto);
}
const CampoCondicion kEstacion = campo("Estación", "ESTACION", "TXT", "50", PreguntaValor::EnUso);
const CampoCondicion kMissemplace = campo("Missemplace", "MISEPLACE", "MEMO", "0", PreguntaValor::Texto);
const CampoCondicion kPvp = campo("PVP", "PRECIOVENTA", "DECIM", "0", PreguntaValor::Importe);
const CampoCondicion kTipoPlato = campo("Tipo de Plato", "TIPOPLATO", "TXT", "50", PreguntaValor::EnUso);
// The upper-case column name is also a marker: fragmentoSql compares against this exact spelling
// to bind the key as a number. Written otherwise, the field would fall into the text comparison,
// because its type is TXT.
const CampoCondicion kClasificacion =
    campo("Clasificación", "IDCLASI_FICHA", "TXT", "0", PreguntaValor::Clasificacion, "idclasi_ficha");
const CampoCondicion kTemperatura = campo("Temperatura", "TEMPERATURA", "TXT", "50", PreguntaValor::EnUso);
const CampoCondicion kAno = campo("Año de diseño", "AÑODISEÑO", "NUM", "0", PreguntaValor::Entero, "añodiseño");
const CampoCondicion kPartida = campo("Partida", "PARTIDA", "TXT", "255", PreguntaValor::EnUso);
// Has no column of its own, since the condition is tested through FICHASPRODUCTO by product key.
CampoCondicion campoProductos(const QString& caption) {
    return campo(caption, QString(), "TXT", "0", PreguntaValor::Producto);
}

ColumnaResultado col(const QString& cabecera, int ancho, int alin = kAlinIzquierda) {
    return ColumnaResultado{cabecera, ancho, kAlinDefecto, alin};
}

// Three lists here run in parallel. `columnas` and `origen` have twelve entries each, while
// `visibles` has eleven because the ID column has no switch, so switch 0 belongs to column 1.
// Adding a column means touching all three at the same place.
VarianteCondiciones crearFichas() {
    VarianteCondiciones v;
    v.ventana = "Cs_Fichas_de_produccion";
    v.caption = " Consulta de Fichas de Producción";
    v.ayuda = "consulta_fichas";
    v.campoBase = "Nombre de la Ficha";
    v.campos = {campoNombre("Nombre de la Ficha"), kEstacion, kMissemplace, kPvp, kTipoPlato, kClasificacion,
                kTemperatura, kAno, kPartida, campoProductos("Productos de la Ficha")};
    v.juego = &fichas::kFichasProduccion;
    v.palabra = "fichas";
    v.preguntaClasificacion = "A continuación, seleccione la Clasificación a la cual pertenece las fichas que desea "
                              "considerar en la condición:";
    v.informe = "Consultas_Fichas.rpt";
    v.titulo = "FICHAS DE PRODUCCIÓN CON LAS SIGUIENTES CONDICIONES";
    v.tituloTodas = "TODAS LAS FICHAS DE PRODUCCIÓN";
    v.textoTodas = "[ Todas las Fichas de Producción ]";
    v.visibles = {"Nombre de la Ficha", "Clasificación", "Estación", "Tipo de Plato", "Calificación", "Temperatura",
                  "Partida", "Missemplace", "PVP", "Año de diseño", "Costo MP"};
    v.columnas = {col("ID", 0, kAlinDefecto), col("NOMBRE DEL PLATO", 6000), col("CLASIFICACIÓN", 3000),
                  col("ESTACIÓN", 1500),      col("TIPO DE PLATO", 2100),    col("CALIFICACIÓN", 1500),
                  col("TEMPERATURA", 1500),   col("PARTIDA", 1500),          col("MISSEMPLACE", 3600),
                  col("PVP", 600),            col("AÑO DISEÑO", 1200, kAlinDefecto), col("COSTO MP", 1200)};
    // Says where each grid column gets its value: a plain number is a position in the statement's
    // columns, and the two kOrigen constants mark values that rellenarFichas works out itself.
    // Column 2, for instance, shows the classification's name instead of the key the statement
    // returns.
    v.origen = {0, 1, kOrigenClasificacion, 3, 4, 5, 6, 7, 8, kColPvp, kColAno, kOrigenCoste};
    v.conCoste = true;
    // Counted from 0, column 10 is AÑO DISEÑO, which leaves COSTO MP, at 11, past this limit.
    v.ultimaImpresa = 10;
    v.anchoOpcionY = 5055;
    return v;
}

// Uses the same statement as the production sheets but shows fewer of its columns, so `origen`
// jumps from the classification to 7 (PARTIDA). The cost is not among its columns.
VarianteCondiciones crearRecetas() {
    VarianteCondiciones v;
    v.ventana = "Cs_Recetas_base";
    v.caption = " Consulta de Recetas base";
    v.ayuda = "consulta_recetas";
    v.campoBase = "Nombre de la Receta";
    v.campos = {campoNombre("Nombre de la Receta"), kMissemplace, kClasificacion, kAno, kPartida,
                campoProductos("Productos de la Receta")};
    v.juego = &fichas::kRecetasBase;
    v.palabra = "recetas";
    v.preguntaClasificacion = "A continuación, seleccione la Clasificación a la cual pertenece las recetas que desea "
                              "considerar en la condición:";
    v.informe = "Consultas_Fichas_RB.rpt";
    v.titulo = "RECETAS BASE CON LAS SIGUIENTES CONDICIONES";
    v.tituloTodas = "TODAS LAS RECETAS BASE";
    v.textoTodas = "[ Todas las Recetas Base ]";
    v.visibles = {"Nombre de la Receta", "Clasificación", "Partida", "Missemplace", "Año de diseño"};
    v.columnas = {col("ID", 0, kAlinDefecto), col("NOMBRE DEL PLATO", 6000), col("CLASIFICACIÓN", 3000),
                  col("PARTIDA", 1500), col("MISSEMPLACE", 3600), col("AÑO DISEÑO", 1200)};
    v.origen = {0, 1, kOrigenClasificacion, 7, 8, kColAno};
    v.ultimaImpresa = 5;
    v.anchoOpcionY = 5055;
    return v;
}

// A number in SQL notation for the readable fragment: 12,50 → 12.5.
QString numeroSql(double d) { return QString::number(d, 'g', 15); }

const QString kCrLf2 = "\r\n\r\n";

}  // namespace

// The pointer leads into `campos`, so it is valid only while the variant lives and that list is
// unchanged. Captions must match exactly; an unknown one gives null.
const CampoCondicion* VarianteCondiciones::campo(const QString& caption) const {
    for (const CampoCondicion& c : campos)
        if (c.caption == caption) return &c;
    return nullptr;
}

const VarianteCondiciones& varianteFichas() {
    static const VarianteCondiciones v = crearFichas();
    return v;
}

const VarianteCondiciones& varianteRecetas() {
    static const VarianteCondiciones v = crearRecetas();
    return v;
}

// The order is fixed by two users: the patterns in nuevaCondicion and the case numbers in
// fragmentoSql. "Comienza por", for example, must stay at 2.
QStringList comparacionesTexto() { return {"Es igual a", "Es distinto de", "Comienza por", "Termina por", "Contiene"}; }

// Must stay in step with the operator lists in nuevaCondicion and fragmentoSql, which hold =, <>,
// <, <=, > and >= at the same positions.
QStringList comparacionesNumero() {
    return {"Es igual a",   "Es distinto de", "Es menor que", "Es menor o igual que",
            "Es mayor que", "Es mayor o igual que"};
}

// An empty list means there is nothing to choose, and the wizard skips step 2 for that field. A
// classification is compared by key, so only equality and its opposite are offered.
QStringList comparacionesDe(const CampoCondicion& c) {
    switch (c.pregunta) {
    case PreguntaValor::Producto: return {};
    case PreguntaValor::Clasificacion: return {"Es igual a", "Es distinto de"};
    default: return c.tipo == "NUM" || c.tipo == "DECIM" ? comparacionesNumero() : comparacionesTexto();
    }
}

// Fills a condition in two forms: `fragmento` is a readable text, while `dato` holds the typed
// value that fragmentoSql later binds. `id` is used only for products and classifications; for
// them `valor` is just the name to display.
Condicion nuevaCondicion(const CampoCondicion& campo, const QString& comparacion, const QString& valor, qint64 id) {
    Condicion c;
    c.campo = campo.caption;
    c.columna = campo.columna;
    c.columnaSql = campo.columnaSql;
    c.tipo = campo.tipo;
    c.longitud = campo.longitud;
    c.comparacion = comparacion;
    c.valor = valor;
    // For a text-only comparison such as "Contiene" this is -1, which does no harm because only
    // the classification and number branches use it. The first two captions are common to both
    // lists, so a classification finds its operator here too.
    const int i = comparacionesNumero().indexOf(comparacion);
    static const QStringList ops{" = ", " <> ", " < ", " <= ", " > ", " >= "};
    if (campo.pregunta == PreguntaValor::Producto) {
        c.dato = id;
        c.fragmento = "[IDFICHA] IN (SELECT IDFICHA FROM [FICHASPRODUCTO] WHERE [IDPRODUCTO]=" + QString::number(id) + ")";
    } else if (campo.pregunta == PreguntaValor::Clasificacion) {
        c.dato = id;
        c.fragmento = "IDCLASI_FICHA" + ops.value(i) + QString::number(id);
    } else if (c.tipo == "NUM" || c.tipo == "DECIM") {
        // For PVP, "Es menor o igual que" and 12,50, `i` is 3 and the fragment reads PRECIOVENTA
        // <= 12.5.
        const double d = plataforma::LeerNumero(valor);
        c.dato = d;
        c.fragmento = c.columna + ops.value(i) + numeroSql(d);
    } else {
        c.dato = valor;
        // Here the wildcard is an asterisk, so "Comienza por" with Ar gives NOMBREFICHA LIKE
        // 'Ar*'. Passing both texts in a single arg call keeps a %1 typed by the user from being
        // replaced in turn.
        static const QStringList forma{"%1 = '%2'", "%1 <> '%2'", "%1 LIKE '%2*'", "%1 LIKE '*%2'", "%1 LIKE '*%2*'"};
        c.fragmento = forma.value(comparacionesTexto().indexOf(comparacion)).arg(c.columna, valor);
    }
    return c;
}

// Returns the condition as SQL with a placeholder and appends its value to `valores`. Placeholders
// are bound by position, so the fragments must enter the statement in the order of these calls.
QString fragmentoSql(const Condicion& c, QVariantList& valores) {
    static const QStringList ops{" = ", " <> ", " < ", " <= ", " > ", " >= "};
    // Has to come first: a product condition has an empty column name, so it is recognised by its
    // comparison.
    if (c.comparacion == kContieneProducto) {
        valores << c.dato.toLongLong();
        return "IDFICHA IN (SELECT IDFICHA FROM FICHASPRODUCTO WHERE IDPRODUCTO = ?)";
    }
    const QString columna = plataforma::nombreSql(c.columnaSql);
    // Tested before the type, because this field is declared as TXT and would otherwise be
    // compared as text.
    if (c.columna == "IDCLASI_FICHA") {
        valores << c.dato.toLongLong();
        return columna + (c.comparacion == "Es distinto de" ? " <> ?" : " = ?");
    }
    if (c.tipo == "NUM" || c.tipo == "DECIM") {
        valores << c.dato.toDouble();
        // A comparison not found in the list falls back to equality.
        return columna + ops.value(comparacionesNumero().indexOf(c.comparacion), " = ") + "?";
    }
    // Text: compared as names are (plataforma::sqlClaveNombre: blanks at the ends and letter case
    // aside, accents kept); LIKE patterns, as typed, escaped so that % _ and \ match literally.
    const QString v = c.dato.toString();
    const QString texto = plataforma::sqlClaveNombre(columna);
    const QString like = " LIKE ? ESCAPE '\\'";
    // Equality passes both sides through sqlClaveNombre so that they are normalised alike. For the
    // patterns only the added % is a wildcard: "Comienza por" with 50% binds 50\%%, which finds
    // texts starting with 50%. Position 0 and unknown comparisons both end in the default.
    switch (comparacionesTexto().indexOf(c.comparacion)) {
    case 1: valores << v; return texto + " <> " + plataforma::sqlClaveNombre("?");
    case 2: valores << plataforma::escaparLike(v) + "%"; return texto + like;
    case 3: valores << "%" + plataforma::escaparLike(v); return texto + like;
    case 4: valores << "%" + plataforma::escaparLike(v) + "%"; return texto + like;
    default: valores << v; return texto + " = " + plataforma::sqlClaveNombre("?");
    }
}

// ---- The list ----------------------------------------------------------------------------------

int ListaCondiciones::anadir(const Condicion& c) {
    Condicion n = c;
    n.marcada = false;
    n.quitada = false;
    filas_.append(n);
    return int(filas_.size()) - 1;
}

// Replaces the condition but keeps the row's own tick, whatever `c` carries. An index out of range
// or a removed row is ignored.
void ListaCondiciones::modificar(int i, const Condicion& c) {
    if (i < 0 || i >= filas_.size() || filas_[i].quitada) return;
    const bool marcada = filas_[i].marcada;
    filas_[i] = c;
    filas_[i].marcada = marcada;
    filas_[i].quitada = false;
}

bool ListaCondiciones::alternarMarca(int i) {
    if (i < 0 || i >= filas_.size() || filas_[i].quitada) return false;
    filas_[i].marcada = !filas_[i].marcada;
    return true;
}

// Only a ticked row is removed, so it can be called for every index in turn and the unticked rows
// stay. Clearing the tick keeps the removed row out of the count of ticked ones.
void ListaCondiciones::quitar(int i) {
    if (i < 0 || i >= filas_.size() || filas_[i].quitada || !filas_[i].marcada) return;
    filas_[i].quitada = true;
    filas_[i].marcada = false;
}

int ListaCondiciones::numMarcadas() const {
    int n = 0;
    for (const Condicion& c : filas_) n += (c.marcada && !c.quitada) ? 1 : 0;
    return n;
}

// Builds the statement, its bound values and a readable summary in one pass over the rows that
// have not been removed. `o` joins them with OR instead of AND.
Composicion ListaCondiciones::componer(bool o) const {
    Composicion q;
    q.sql = "SELECT " + kColumnasFichas + " FROM FICHASPRODUCCION WHERE NOMBREFICHA <> ''";
    const QString union_ = o ? " OR " : " AND ";
    const QString palabra = o ? "o" : "y";
    QStringList partes;
    for (const Condicion& c : filas_) {
        if (c.quitada) continue;
        partes << fragmentoSql(c, q.valores);
        const QString texto = c.campo + " " + c.comparacion + " " + c.valor;
        // Each further row first closes the bracket of the one before, and the last is closed
        // after the loop. Two rows give "[ PVP Es mayor que 10 ] y [ Partida Es igual a Frío ]".
        q.condiciones += q.condiciones.isEmpty() ? "[ " + texto : " ] " + palabra + " [ " + texto;
    }
    q.condiciones += " ]";
    q.filas = int(partes.size());
    // The parentheses are essential with OR: AND binds tighter, so without them a single matching
    // condition could let in records with the wrong RB or no name.
    if (!partes.isEmpty()) q.sql += " AND (" + partes.join(union_) + ")";
    // A sheet whose RB was never set is a production sheet.
    q.sql += " AND IFNULL(RB, 0) = ? ORDER BY " + plataforma::sqlOrdenNombre("NOMBREFICHA") + " ASC";
    // Appended last because its placeholder comes after those of all the conditions.
    q.valores << v_->juego->rb;
    return q;
}

// ---- The wizard --------------------------------------------------------------------------------

namespace {

// The name of the entry keyed `clave` (empty for the blank entry or none).
QString nombreDe(const QList<registro::EntradaLista>& entradas, const QVariant& clave) {
    if (clave.isNull()) return QString();
    for (const registro::EntradaLista& e : entradas)
        if (e.clave == clave) return e.nombre;
    return QString();
}

}  // namespace

// A family's number is taken as the start of its block of product numbers. Family 3000 covers 3000
// to 3000 + kBloqueFamilia - 1, while 0 or a negative number covers 0 to 1000000, that is, no
// choice of family. Products numbered 0 are left out in both cases.
QString tablaProductos(qint64 familia) {
    const qint64 desde = familia > 0 ? familia : 0;
    const qint64 hasta = familia > 0 ? familia + productos::kBloqueFamilia - 1 : 1000000;
    return QString("SELECT IDPRODUCTO, PRODUCTO FROM [PRODUCTOS] WHERE [NUMPRODUCTO]>=%1 AND [NUMPRODUCTO]<=%2 "
                   "AND [NUMPRODUCTO]<>0")
        .arg(desde)
        .arg(hasta);
}

// Asks field, comparison and value in three steps, with `actual` null for a new condition and
// pointing to the row being changed otherwise. Leaving any step gives an empty result; `actual` is
// only read, so the caller's row stays as it was.
std::optional<Condicion> asistenteCondicion(const VarianteCondiciones& v, const Condicion* actual, const QString& ruta) {
    using namespace shell;
    const QString modo = actual ? "Modificar condición" : "Añadir nueva condición";
    const int x = PosX_dialogos, y = int(PosY_dialogos);
    QStringList captions;
    for (const CampoCondicion& c : v.campos) captions << c.caption;

    // Step 1: the field.
    const plataforma::Respuesta r1 =
        Preguntar_ListBox("Paso 1/3 - " + modo, "A continuación, indique el CAMPO a considerar en la condición:",
                          actual ? actual->campo : QString(), x, y, 0, 0, captions);
    if (r1.sinRespuesta() || r1.texto.isEmpty()) return std::nullopt;
    const CampoCondicion* campo = v.campo(r1.texto);
    if (!campo) return std::nullopt;

    // Defaults of a modify: kept only when the field's type is the row's.
    QString defComparacion, defValor;
    // The type is compared, not the field. Going from Estación to Partida, both TXT, keeps the old
    // comparison and value as suggestions; going to PVP, which is DECIM, drops them.
    if (actual && actual->tipo == campo->tipo) {
        defComparacion = actual->comparacion;
        defValor = actual->valor;
    }
    const QStringList comparaciones = comparacionesDe(*campo);
    // Sharing a type is not enough: "Contiene" on Partida is no valid suggestion for
    // Clasificación, also TXT, which offers only two comparisons.
    if (!comparaciones.contains(defComparacion)) defComparacion.clear();

    // Step 2: the comparison.
    QString comparacion = kContieneProducto;
    if (campo->pregunta != PreguntaValor::Producto) {
        const plataforma::Respuesta r2 = Preguntar_ListBox(
            "Paso 2/3 - " + modo,
            "A continuación, indique el OPERADOR LÓGICO a considerar en la condición:" + kCrLf2 + "[" + campo->caption +
                " ... ]",
            defComparacion, x, y, 0, 0, comparaciones);
        if (r2.sinRespuesta() || r2.texto.isEmpty()) return std::nullopt;
        comparacion = r2.texto;
    }

    // Step 3: the value.
    const QString titulo3 = "Paso 3/3 - " + modo;
    const QString pregunta3 = "A continuación, indique el VALOR CON EL QUE COMPARAR a considerar en la condición:" +
                              kCrLf2 + "[" + campo->caption + " " + comparacion + " ... ]";
    plataforma::Respuesta r3;
    switch (campo->pregunta) {
    case PreguntaValor::Texto: r3 = Preguntar_Texto(titulo3, pregunta3, 100, QString(), defValor, x, y); break;
    case PreguntaValor::EnUso:
        // Offers the values already present in the column, without blanks or NULL. The column name
        // goes into the SQL as it stands, so a field asked this way needs a real column name in
        // `columna`.
        r3 = Preguntar_ListBox_RS_Libre(titulo3, pregunta3, defValor,
                                        "SELECT Distinct " + campo->columna + " FROM [FICHASPRODUCCION] WHERE [" +
                                            campo->columna + "]<>''",
                                        campo->columna, x, y);
        break;
    case PreguntaValor::Entero: r3 = Preguntar_Importe(titulo3, pregunta3, plataforma::TipoValor::Entero, defValor, x, y); break;
    case PreguntaValor::Importe: r3 = Preguntar_Importe(titulo3, pregunta3, plataforma::TipoValor::PrecioVenta, defValor, x, y); break;
    case PreguntaValor::Clasificacion: {
        // By the key of the entry picked: another classification of the same name is another.
        QList<registro::EntradaLista> clasificaciones;
        {
            // The inner block destroys the connection before the dialog opens, so none is held
            // while the user decides.
            plataforma::ConexionBD bd(ruta, true);
            clasificaciones = fichas::clasificacionesGuardadas(bd, *v.juego);
        }
        const registro::EntradaElegida r = registro::elegirEntrada(
            titulo3, v.preguntaClasificacion, clasificaciones, registro::FormaLista::Desplegada,
            actual && actual->dato.toLongLong() != 0 ? actual->dato : QVariant());
        if (r.respuesta.sinRespuesta()) return std::nullopt;
        // The empty first item is an answer: it compares with 0.
        return nuevaCondicion(*campo, comparacion, nombreDe(clasificaciones, r.clave), r.clave.toLongLong());
    }
    case PreguntaValor::Producto: {
        // The add wizard speaks of the window's records; the modify wizard always of "fichas".
        const QString palabra = actual ? QString("fichas") : v.palabra;
        // The family and the product by the keys of the entries picked.
        QList<registro::EntradaLista> familias;
        {
            plataforma::ConexionBD bd(ruta, true);
            familias += registro::entradasDe(bd, "SELECT NUMFAMILIA, FAMILIA FROM FAMILIA");
        }
        const registro::EntradaElegida ra = registro::elegirEntrada(
            "Paso 3/3 a - " + modo,
            "A continuación, seleccione la Familia a la cual pertenece el producto cuyas " + palabra +
                " desea considerar en la condición:" + kCrLf2 + "[Si no selecciona nada, se considerarán todas las familias]",
            familias);
        // Cancelling ends the wizard, but accepting without a family does not: the key is then
        // null, `familia` stays 0 and products of all families are listed.
        if (ra.respuesta.sinRespuesta()) return std::nullopt;
        qint64 familia = 0;
        QString final_;
        if (!ra.clave.isNull()) {
            familia = plataforma::CLng(ra.clave.toDouble());
            final_ = kCrLf2 + "[Productos de la familia " + nombreDe(familias, ra.clave) + "]";
        }
        QList<registro::EntradaLista> lista;
        {
            plataforma::ConexionBD bd(ruta, true);
            lista = registro::entradasDe(bd, tablaProductos(familia));
        }
        const registro::EntradaElegida rb = registro::elegirEntrada(
            "Paso 3/3 b - " + modo,
            "A continuación, seleccione el Producto cuyas " + palabra + " desea considerar en la condición:" + final_,
            lista, registro::FormaLista::Desplegada, actual && actual->dato.toLongLong() != 0 ? actual->dato : QVariant());
        // Unlike the family, the product is required, so an empty choice also ends the wizard.
        if (rb.respuesta.sinRespuesta() || rb.clave.isNull()) return std::nullopt;
        return nuevaCondicion(*campo, comparacion, nombreDe(lista, rb.clave), rb.clave.toLongLong());
    }
    }
    // Only text, in-use, whole-number and amount fields get here; the classification and product
    // cases have already returned.
    if (r3.sinRespuesta() || r3.texto.isEmpty()) return std::nullopt;
    if (campo->tipo == "NUM" || campo->tipo == "DECIM") {
        bool ok = false;
        // The number is checked here because nuevaCondicion converts it again without asking
        // whether the conversion worked.
        plataforma::LeerNumero(r3.texto, &ok);
        if (!ok) return std::nullopt;
    }
    return nuevaCondicion(*campo, comparacion, r3.texto);
}

// ---- The result grid ---------------------------------------------------------------------------

QList<ColumnaResultado> columnasVisibles(const VarianteCondiciones& v, const QList<bool>& visibles) {
    QList<ColumnaResultado> cols = v.columnas;
    int suma = 0;
    for (int c = 1; c < cols.size(); ++c) {
        if (!visibles.value(c - 1, true)) cols[c].ancho = 0;
        suma += cols[c].ancho;
    }
    // The shown columns fill the grid's width: the name takes what is left.
    if (suma < kAnchoAjuste && cols.size() > 1) cols[1].ancho += kAnchoAjuste - suma;
    return cols;
}

namespace {

// The raw-material cost of every sheet the statement returns, by key: all their lines in one
// reading, each sheet costed as `costeMateriaPrima` costs it. A sheet without lines is missing
// (its cost is 0).
QHash<qint64, double> costesMateriaPrima(plataforma::ConexionBD& bd, const fichas::JuegoTablasFicha& j,
                                         const Composicion& q) {
    QHash<qint64, double> costes;
    // The whole statement becomes a subquery with the same bound values, so the costs cover the
    // same sheets that the grid will list. Its columns must therefore go on including IDFICHA.
    fichas::LecturaFicha::lineasCoste(bd, j, "SELECT IDFICHA FROM (" + q.sql + ")", q.valores,
                                      [&costes](qint64 id, const QList<fichas::LineaCoste>& lineas) {
                                          costes.insert(id, fichas::CosteFicha::sumaExacta(lineas));
                                      });
    return costes;
}

}  // namespace

// Costs a single sheet with the same sumaExacta as the bulk reading, so that both follow one rule;
// a change to the sum belongs there.
double costeMateriaPrima(plataforma::ConexionBD& bd, const fichas::JuegoTablasFicha& j, qint64 idFicha) {
    return fichas::CosteFicha::sumaExacta(
        fichas::LecturaFicha::lineasCoste(fichas::LecturaFicha::composicion(bd, j, idFicha)));
}

// Runs the composed statement and turns each record into a row of texts, one per entry of
// `origen`. `q` must come from componer, because values are read by their position in
// kColumnasFichas.
ResultadoConsulta rellenarFichas(plataforma::ConexionBD& bd, const VarianteCondiciones& v, const QList<bool>& visibles,
                                 const Composicion& q) {
    ResultadoConsulta r;
    r.disponer(columnasVisibles(v, visibles));
    // Names already looked up, by key: a thousand sheets sharing five classifications need five
    // lookups.
    QHash<qint64, QString> clasificaciones;
    // Thousands of sheets: their lines are read at once, not sheet by sheet.
    const QHash<qint64, double> costes = v.conCoste ? costesMateriaPrima(bd, *v.juego, q) : QHash<qint64, double>();
    const QString patronCoste = QStringLiteral("#,##0.000");
    QSqlQuery s = bd.consulta(q.sql, q.valores);
    while (plataforma::siguienteFila(s)) {
        const qint64 id = s.value(0).toLongLong();
        QStringList fila;
        fila.reserve(v.origen.size());
        for (int c = 0; c < v.origen.size(); ++c) {
            const int o = v.origen[c];
            QString texto;
            if (o == kOrigenCoste) {
                // A sheet missing from the hash has no lines and is shown with cost 0.
                texto = plataforma::Format(costes.value(id, 0.0), patronCoste);
            } else if (o == kOrigenClasificacion) {
                const QVariant n = s.value(2);
                // A NULL classification leaves the cell empty, while a stored 0 is looked up like
                // any other key.
                if (!n.isNull()) {
                    const qint64 k = n.toLongLong();
                    auto it = clasificaciones.find(k);
                    if (it == clasificaciones.end())
                        it = clasificaciones.insert(k, fichas::Nombre_Clasificacion(bd, *v.juego, k));
                    texto = *it;
                }
            } else {
                const QVariant x = s.value(o);
                // NULL is tested first because converting it would give 0, and the grid would show
                // a price or year that was never entered. Key and year go through a whole number,
                // so a year stored as 2015.0 appears as 2015.
                if (x.isNull()) texto.clear();
                else if (o == kColPvp) texto = plataforma::TextoNumero(x.toDouble());
                else if (o == kColAno || o == 0) texto = QString::number(x.toLongLong());
                else texto = x.toString();
            }
            fila << texto;
        }
        r.anadirFila(std::move(fila));
    }
    return r;
}

}  // namespace consultas
