// Fills a new database file, made from the schema, with a kitchen's worth of data for the
// benchmarks and for trying the program at volume:
//
//   make_sample_db SALIDA.mdb [--seed N] [--escala F] [--esquema FICHERO.sql]...
//
// At scale 1: 20 000 products in 40 families, each product named once and filed under the
// family its name belongs to, with 1 to 4 supplier prices each among 300 suppliers (larger
// scales add families, 900 products at most in each); 50 teas, 3 000 sheets and base recipes
// with 8 to 25 ingredient lines (larger scales add classifications, 900 sheets at most in
// each), their steps and materials, 300 menus with dishes and wines, 300 cartas with dishes,
// 2 000 wines with their movements, 5 000 clients, and yield tests, portion and covers
// controls, banquet sheets and a glossary. The same seed and scale give the same file.
// Everything is written in one transaction through prepared statements.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------
// Deterministic random numbers (splitmix64: the same sequence on every platform).
class Azar {
public:
    // The seed becomes the state as it stands, and later draws depend only on how many were taken
    // before. A draw added or removed anywhere in the generator therefore shifts each value taken
    // after it from the same object.
    explicit Azar(std::uint64_t semilla) : estado_(semilla) {}
    // The state only moves on by a fixed addition; the shifts and multiplications work on a copy
    // and never feed back into it. All of it relies on unsigned 64-bit arithmetic wrapping around,
    // which the language defines.
    std::uint64_t siguiente() {
        // The state moves before it is mixed, so the first value already differs from a plain mix
        // of the seed, and a seed of 0 works like the others.
        std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Whole number in [a, b].
    int entre(int a, int b) { return a + int(siguiente() % std::uint64_t(b - a + 1)); }
    // Real number in [a, b).
    double real(double a, double b) { return a + (b - a) * double(siguiente() >> 11) * 0x1.0p-53; }
    // Takes exactly one draw whatever p is, so changing a probability does not shift the rest of
    // the sequence by itself. Since real(0, 1) never reaches 1, p = 1 always holds and p = 0 never
    // does.
    bool probabilidad(double p) { return real(0, 1) < p; }
    // One draw chooses the element, and what comes back is a reference into the list. An entry
    // written twice weighs double: kVolumenes holds "0,75 l" in two of its four places, so about
    // half of the wines get it.
    template <class T, size_t N>
    const T& de(const std::array<T, N>& lista) {
        return lista[siguiente() % N];
    }
    // The vector must not be empty, because the remainder by a size of 0 is undefined. The lists
    // passed here (products, suppliers, production sheets) are filled by earlier steps of
    // Generador, which is one reason why those steps have a fixed order.
    template <class T>
    const T& de(const std::vector<T>& lista) {
        return lista[siguiente() % lista.size()];
    }

private:
    // The whole state of the generator: copying an Azar would make two objects that give the same
    // values from there on. NombresProductos for that reason keeps a reference and not a copy.
    std::uint64_t estado_;
};

double redondear(double x, int decimales) {
    const double f = std::pow(10.0, decimales);
    return std::round(x * f) / f;
}

// Turns the day count into year, month and day by integer arithmetic alone, without time zones or
// the C library's clock. The text form yyyy-mm-dd also sorts in date order. Day 0 gives z =
// 735904, era 5, doe 5419, yoe 14, doy 306, mp 10, and so 2015-01-01.
std::string fecha(int diasDesde2015) {
    // Civil date from a day count (days since 2015-01-01).
    int z = diasDesde2015 + 16436 + 719468;  // 2015-01-01 is day 16436 since 1970-01-01
    // The Gregorian calendar repeats every 400 years, which are 146097 days. Plain division is
    // enough because the callers pass counts from 0 up; a z below zero would need rounding
    // downwards instead.
    const int era = z / 146097;
    const int doe = z - era * 146097;
    // Year within the 400-year block, from 0 to 399. The three corrections take out the leap days
    // already passed, so that dividing by 365 cannot run ahead near the end of a year: for doe
    // 5419 it is (5419 - 3) / 365 = 14.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int y = yoe + era * 400;
    // Day of a year that starts on 1 March. Starting there puts the leap day at the very end, so
    // the month formula below needs no special case for February.
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // From March on, every five months add up to 153 days, which this formula uses to find the
    // month, 0 being March and 11 February. For doy 306 it is 1532 / 153 = 10, January.
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    // January and February close the year that began in March, so in the civil calendar they
    // belong to the following one. Without this step day 0 would come out as 2014-01-01.
    if (m <= 2) ++y;
    char b[32];  // room for any int the format may be given
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

// ---------------------------------------------------------------------------------------
// Thin wrappers over the sqlite3 API.
struct ErrorSql : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns one prepared INSERT and is called like a function, once for each row. The objects are
// locals of Generador's methods, so each statement is finalized when its method ends, before main
// closes the database; SQLite refuses to close a connection that still has statements.
class Sentencia {
public:
    // When preparing fails SQLite leaves st_ null, so nothing is lost although the destructor does
    // not run for an object whose constructor throws. The SQL goes into the message because a
    // mismatch with the schema, such as a missing table or column, shows up here, before any row
    // is bound.
    Sentencia(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw ErrorSql(std::string(sqlite3_errmsg(db)) + " en: " + sql);
    }
    // Finalizing a null statement does nothing, so no check is needed.
    ~Sentencia() { sqlite3_finalize(st_); }
    // Not copyable: two objects with the same handle would finalize it twice.
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    // Binds the values in order, runs once and resets.
    template <class... V>
    void operator()(const V&... valores) {
        // SQLite numbers parameters from 1, hence the increment before each use. The comma fold
        // runs from left to right, so the first value goes to the first placeholder. Pass as many
        // values as the SQL has placeholders: one left out would be stored as NULL, since the
        // bindings are cleared after each run.
        int i = 0;
        (vincular(++i, valores), ...);
        // An INSERT returns no rows, so anything but SQLITE_DONE is a failure, such as a broken
        // constraint. The exception travels up to main, which drops the unfinished file; no row is
        // skipped in silence.
        if (sqlite3_step(st_) != SQLITE_DONE) throw ErrorSql(sqlite3_errmsg(db_));
        // A statement that has run must be reset before it takes new values. Clearing the bindings
        // as well keeps one row's values from reaching the next.
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }

private:
    // The C++ type of the argument picks the overload and with it the SQLite type bound. A size_t
    // fits none of them better than another and does not compile, which is why callers write int(i
    // + 1); a NULL needs a literal nullptr.
    void vincular(int i, int v) { sqlite3_bind_int(st_, i, v); }
    void vincular(int i, long long v) { sqlite3_bind_int64(st_, i, v); }
    void vincular(int i, double v) { sqlite3_bind_double(st_, i, v); }
    // The length is counted in bytes, which is right for UTF-8 text. SQLITE_TRANSIENT makes SQLite
    // take its own copy, so temporaries built in the call can be bound.
    void vincular(int i, const std::string& v) {
        sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    void vincular(int i, const char* v) { sqlite3_bind_text(st_, i, v, -1, SQLITE_TRANSIENT); }
    void vincular(int i, std::nullptr_t) { sqlite3_bind_null(st_, i); }

    // Borrowed from the caller and used only to fetch the text of an error.
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

void ejecutar(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite and must be freed with sqlite3_free, so it is copied
        // before the throw. It can be null, hence the "?".
        std::string texto = error ? error : "?";
        sqlite3_free(error);
        throw ErrorSql(texto);
    }
}

// ---------------------------------------------------------------------------------------
// Word lists for Spanish-looking names.
const std::array<const char*, 120> kIngredientes{
    "TOMATE", "CEBOLLA", "AJO", "PIMIENTO", "CALABACÍN", "BERENJENA", "PUERRO", "ZANAHORIA", "PATATA", "ÑAME",
    "ALCACHOFA", "ESPÁRRAGO", "ESPINACA", "ACELGA", "LECHUGA", "ESCAROLA", "CALABAZA", "REMOLACHA", "NABO",
    "APIO", "HINOJO", "BRÓCOLI", "COLIFLOR", "REPOLLO", "GUISANTE", "HABA", "JUDÍA", "GARBANZO", "LENTEJA",
    "ALUBIA", "ARROZ", "TRIGO", "MAÍZ", "AVENA", "CEBADA", "HARINA", "SÉMOLA", "PASTA", "FIDEO", "QUESO",
    "NATA", "LECHE", "MANTEQUILLA", "YOGUR", "REQUESÓN", "HUEVO", "MERLUZA", "BACALAO", "RAPE", "LUBINA",
    "DORADA", "RODABALLO", "LENGUADO", "BESUGO", "ATÚN", "BONITO", "SARDINA", "BOQUERÓN", "CABALLA", "SALMÓN",
    "GAMBA", "LANGOSTINO", "CIGALA", "BOGAVANTE", "CENTOLLO", "NÉCORA", "MEJILLÓN", "ALMEJA", "BERBERECHO",
    "NAVAJA", "PULPO", "CALAMAR", "SEPIA", "CHIPIRÓN", "SOLOMILLO", "ENTRECOT", "LOMO", "PRESA", "SECRETO",
    "PLUMA", "PALETILLA", "PIERNA", "CARRILLERA", "RABO", "POLLO", "PATO", "CODORNIZ", "PERDIZ", "FAISÁN",
    "CONEJO", "JAMÓN", "CHORIZO", "MORCILLA", "SALCHICHÓN", "LOMO EMBUCHADO", "ACEITE", "VINAGRE", "SAL",
    "PIMIENTA", "PIMENTÓN", "AZAFRÁN", "COMINO", "CANELA", "VAINILLA", "ORÉGANO", "TOMILLO", "ROMERO",
    "LAUREL", "PEREJIL", "CILANTRO", "ALMENDRA", "AVELLANA", "NUEZ", "PIÑÓN", "PISTACHO", "CHOCOLATE",
    "AZÚCAR", "MIEL", "LIMÓN", "NARANJA"};

// Used in two ways: as the origin column, and after " DE " at the end of fresh products' names,
// where productosYProveedores finds it again. The declared size of these arrays must match their
// entries: a shorter list would be filled up with null pointers, and the code builds strings from
// whatever it draws.
const std::array<const char*, 30> kOrigenes{
    "ÁVILA", "SORIA", "NAVARRA", "LA RIOJA", "GALICIA", "ASTURIAS", "CANTABRIA", "EXTREMADURA", "JAÉN",
    "CÓRDOBA", "ALMERÍA", "MURCIA", "VALENCIA", "CASTELLÓN", "TERUEL", "HUESCA", "LEÓN", "BURGOS", "SEGOVIA",
    "CUENCA", "TOLEDO", "CÁDIZ", "HUELVA", "MÁLAGA", "GRANADA", "LUGO", "OURENSE", "ZAMORA", "PALENCIA",
    "LOGROÑO"};


// Written in mixed case for people's names; suppliers and wines pass them through mayusculas. That
// function knows only ASCII and the letters UTF-8 starts with 0xC3, so a surname with other
// letters would stay partly in lower case.
const std::array<const char*, 80> kApellidos{
    "García", "Fernández", "González", "Rodríguez", "López", "Martínez", "Sánchez", "Pérez", "Gómez", "Martín",
    "Jiménez", "Ruiz", "Hernández", "Díaz", "Moreno", "Muñoz", "Álvarez", "Romero", "Alonso", "Gutiérrez",
    "Navarro", "Torres", "Domínguez", "Vázquez", "Ramos", "Gil", "Ramírez", "Serrano", "Blanco", "Molina",
    "Morales", "Suárez", "Ortega", "Delgado", "Castro", "Ortiz", "Rubio", "Marín", "Sanz", "Núñez", "Iglesias",
    "Medina", "Garrido", "Cortés", "Castillo", "Santos", "Lozano", "Guerrero", "Cano", "Prieto", "Méndez",
    "Cruz", "Calvo", "Gallego", "Vidal", "León", "Márquez", "Herrera", "Peña", "Flores", "Cabrera", "Campos",
    "Vega", "Fuentes", "Carrasco", "Díez", "Caballero", "Reyes", "Nieto", "Aguilar", "Pascual", "Santana",
    "Herrero", "Lorenzo", "Montero", "Hidalgo", "Giménez", "Ibáñez", "Ferrer", "Ñíguez"};

const std::array<const char*, 60> kNombres{
    "Antonio", "José", "Manuel", "Francisco", "David", "Juan", "Javier", "Daniel", "Carlos", "Jesús",
    "Alejandro", "Miguel", "Rafael", "Pablo", "Pedro", "Ángel", "Sergio", "Fernando", "Jorge", "Luis",
    "Alberto", "Álvaro", "Adrián", "Diego", "Raúl", "Iván", "Rubén", "Óscar", "Andrés", "Íñigo", "María",
    "Carmen", "Ana", "Isabel", "Laura", "Cristina", "Marta", "Lucía", "Dolores", "Paula", "Elena", "Pilar",
    "Sara", "Raquel", "Rocío", "Beatriz", "Patricia", "Nuria", "Silvia", "Julia", "Irene", "Alba", "Andrea",
    "Begoña", "Sofía", "Ángela", "Inés", "Noemí", "Mónica", "Verónica"};

const std::array<const char*, 24> kCiudades{
    "Madrid", "Barcelona", "Valencia", "Sevilla", "Zaragoza", "Málaga", "Murcia", "Palma de Mallorca", "Bilbao",
    "Alicante", "Córdoba", "Valladolid", "Vigo", "Gijón", "A Coruña", "Granada", "Vitoria-Gasteiz", "Oviedo",
    "Pamplona", "Almería", "San Sebastián", "Burgos", "Santander", "Logroño"};

const std::array<const char*, 14> kTiposProveedor{
    "DISTRIBUCIONES", "COMERCIAL", "HUERTA", "PESCADOS", "CARNES", "LÁCTEOS", "CONGELADOS", "FRUTAS",
    "ULTRAMARINOS", "MAYORISTA", "SUMINISTROS", "EMBUTIDOS", "CONSERVAS", "ALIMENTACIÓN"};
// The empty entry is a choice too: about one food supplier in six gets no company form after its
// name.
const std::array<const char*, 6> kSociedades{"S.L.", "S.A.", "E HIJOS", "HERMANOS", "Y CÍA.", ""};

const std::array<const char*, 14> kFamiliasProveedor{
    "VERDURAS", "FRUTAS", "CARNES", "PESCADOS", "MARISCOS", "LÁCTEOS", "CONGELADOS", "ULTRAMARINOS",
    "PANADERÍA", "EMBUTIDOS", "LIMPIEZA", "MENAJE", "BEBIDAS", "VARIOS"};

const std::array<const char*, 24> kPlatos{
    "Crema de", "Ensalada de", "Guiso de", "Tartar de", "Carpaccio de", "Arroz meloso de", "Croquetas de",
    "Lomo de", "Tarta de", "Sopa de", "Pastel de", "Milhojas de", "Salteado de", "Asado de", "Estofado de",
    "Timbal de", "Terrina de", "Suquet de", "Caldereta de", "Canelones de", "Ñoquis de", "Flan de",
    "Espuma de", "Tosta de"};
const std::array<const char*, 12> kRecetasBase{
    "Fondo oscuro de", "Fondo blanco de", "Salsa de", "Caldo de", "Masa de", "Crema pastelera de",
    "Praliné de", "Sofrito de", "Aceite de", "Reducción de", "Fumet de", "Almíbar de"};
const std::array<const char*, 10> kAcompanantes{
    "con su jugo", "al ajillo", "con verduras de temporada", "a la brasa", "con salsa de ñoras",
    "en texturas", "con aceite de oliva", "al horno", "con crujiente de almendra", "a baja temperatura"};
const std::array<const char*, 8> kPartidas{"Cuarto frío", "Carnes", "Pescados", "Guarniciones", "Salsas",
                                           "Postres", "Panadería", "Entremeses"};
// The order counts. A sheet's line draws one of the first four and stores its position plus 1 as
// `orden`, so the empty name goes with orden 1 and "Guarnición" with 4. The steps of a sheet walk
// the list from the start.
const std::array<const char*, 6> kParas{"", "Masa", "Salsa", "Guarnición", "Relleno", "Decoración"};
// The position of a name fixes its number: the first is 1000, the seventh, "CARNES", is 7000. The
// two large sheets at the end of Generador use 7000 as a literal, so inserting or moving an entry
// here would file them under another classification.
const std::array<const char*, 12> kClasificaciones{
    "ENTRANTES FRÍOS", "ENTRANTES CALIENTES", "SOPAS Y CREMAS", "ARROCES", "PESCADOS", "MARISCOS", "CARNES",
    "AVES Y CAZA", "GUARNICIONES", "POSTRES", "PASTELERÍA", "TAPAS"};
// Numbered right after the dishes' twelve, so "FONDOS" is 13000. fichaDeCincuentaLineas works out
// that same number for its two recipes from the size of the dishes' list.
const std::array<const char*, 6> kClasificacionesRB{"FONDOS", "SALSAS", "MASAS", "CREMAS Y RELLENOS",
                                                    "ACEITES Y ADEREZOS", "BASES DE PASTELERÍA"};
const std::array<const char*, 20> kVariedades{
    "Tempranillo", "Garnacha", "Graciano", "Mazuelo", "Monastrell", "Bobal", "Mencía", "Cabernet Sauvignon",
    "Merlot", "Syrah", "Albariño", "Verdejo", "Godello", "Viura", "Malvasía", "Moscatel", "Palomino",
    "Pedro Ximénez", "Treixadura", "Xarel·lo"};
const std::array<const char*, 10> kPrefijosVino{"VIÑA", "CASTILLO DE", "MARQUÉS DE", "PAGO DE", "SEÑORÍO DE",
                                                "FINCA", "CONDE DE", "VALLE DE", "TORRE DE", "CLOS"};
const std::array<const char*, 8> kClasesVino{"Joven", "Roble", "Crianza", "Reserva", "Gran Reserva", "Blanco",
                                             "Rosado", "Espumoso"};
const std::array<const char*, 12> kDenominaciones{
    "Rioja", "Ribera del Duero", "Priorat", "Rías Baixas", "Rueda", "Toro", "Jumilla", "Somontano",
    "Penedès", "Bierzo", "Jerez", "Navarra"};
const std::array<const char*, 4> kVolumenes{"0,75 l", "0,75 l", "1,5 l", "0,375 l"};
const std::array<const char*, 8> kMenus{"Boda", "Comunión", "Bautizo", "Comida de empresa", "Cena de gala",
                                        "Menú degustación", "Aniversario", "Cumpleaños"};
// Together with the three rooms these give twelve different carta names for each year;
// clientesMenusYCartas counts the year in twelves on that assumption, so another size here needs a
// change there.
const std::array<const char*, 4> kTemporadas{"PRIMAVERA", "VERANO", "OTOÑO", "INVIERNO"};
const std::array<const char*, 3> kSalas{"SALÓN", "TERRAZA", "BARRA"};
const std::array<const char*, 8> kAplicaciones{"Lomos", "Recortes", "Espinas para fumet", "Cocochas", "Piel",
                                               "Huesos para fondo", "Puré", "Guarnición"};

// ---------------------------------------------------------------------------------------
// The product catalogue: every family with the products that belong in it. A product's name
// is one of its family's kinds, a quality fitting that kind of product and, for fresh food,
// often where it comes from; for packed goods, a pack size instead.
struct FamiliaCatalogo {
    // Stored in FAMILIA only from the eighth family on, the earlier ones being already in a new
    // database. Later rounds of the catalogue reuse it with a number behind.
    const char* nombre;
    const char* unidad;
    std::vector<const char*> clases;
    // Points to a list shared between families and is never null, because NombresProductos::llenar
    // reads through it without a check. `envases` below may be null, and that is how fresh food is
    // told apart.
    const std::vector<const char*>* cualidades;
    const std::vector<const char*>* envases;  // packed goods; fresh food (none) is named by its origin
};

// Shared by white and blue fish, so a word added here reaches both. A list's length also decides
// how many draws the shuffling of names takes; since the names have a generator of their own, a
// change here renames products but leaves costs and prices as they were.
const std::vector<const char*> kCualidadesPescado{
    "FRESCO", "CONGELADO", "SALVAJE", "DE LONJA", "LIMPIO", "EN LOMOS", "EN FILETES", "ENTERO", "CALIBRE GRANDE",
    "CALIBRE MEDIO", "PEQUEÑO", "DE PRIMERA"};
const std::vector<const char*> kCualidadesMarisco{
    "FRESCO", "VIVO", "COCIDO", "CONGELADO", "CALIBRE GRANDE", "CALIBRE MEDIO", "PEQUEÑO", "DE LONJA",
    "SALVAJE", "EXTRA", "LIMPIO", "DE PRIMERA"};
const std::vector<const char*> kCualidadesHuerta{
    "FRESCO", "ECOLÓGICO", "EXTRA", "DE TEMPORADA", "PELADO", "TROCEADO", "LIMPIO", "CALIBRE GRANDE",
    "CALIBRE MEDIO", "PEQUEÑO", "CONGELADO", "DE PRIMERA"};
const std::vector<const char*> kCualidadesFruta{
    "FRESCO", "MADURO", "ECOLÓGICO", "EXTRA", "DE TEMPORADA", "CALIBRE GRANDE", "CALIBRE MEDIO", "PEQUEÑO",
    "CONGELADO", "EN ALMÍBAR", "DESHIDRATADO", "DE PRIMERA"};
const std::vector<const char*> kCualidadesCarne{
    "FRESCO", "CONGELADO", "MADURADO", "DESHUESADO", "FILETEADO", "EN PIEZA", "TROCEADO", "DE PRIMERA", "EXTRA",
    "ECOLÓGICO", "MARINADO", "LIMPIO"};
const std::vector<const char*> kCualidadesIberico{
    "DE BELLOTA", "DE CEBO", "DE CEBO DE CAMPO", "FRESCO", "CONGELADO", "EN PIEZA", "FILETEADO", "TROCEADO",
    "EXTRA", "DE PRIMERA", "MARINADO", "ADOBADO"};
const std::vector<const char*> kCualidadesAve{
    "FRESCO", "CONGELADO", "DE CORRAL", "ECOLÓGICO", "ENTERO", "TROCEADO", "DESHUESADO", "FILETEADO", "CAMPERO",
    "EXTRA", "DE PRIMERA", "MARINADO"};
const std::vector<const char*> kCualidadesCaza{
    "FRESCO", "CONGELADO", "SALVAJE", "ENTERO", "TROCEADO", "DESHUESADO", "EN PIEZA", "LIMPIO", "MARINADO",
    "DE PRIMERA", "ESCABECHADO", "EXTRA"};
const std::vector<const char*> kCualidadesQueso{
    "CURADO", "SEMICURADO", "TIERNO", "AÑEJO", "AHUMADO", "RALLADO", "EN LONCHAS", "EN CUÑA", "ARTESANO",
    "DE PRIMERA", "PIEZA ENTERA", "MEDIA PIEZA"};
const std::vector<const char*> kCualidadesSeta{
    "FRESCO", "CONGELADO", "DESHIDRATADO", "LAMINADO", "ENTERO", "EXTRA", "DE PRIMERA", "SILVESTRE",
    "CULTIVADO", "EN CONSERVA", "LIMPIO", "CALIBRE GRANDE"};
const std::vector<const char*> kCualidadesEmbutido{
    "CURADO", "IBÉRICO", "DE BELLOTA", "DE CEBO", "EXTRA", "EN LONCHAS", "PIEZA ENTERA", "ARTESANO", "DULCE",
    "PICANTE", "AHUMADO", "DESHUESADO"};
const std::vector<const char*> kCualidadesLacteo{
    "ECOLÓGICO", "FRESCO", "SIN LACTOSA", "DE VACA", "DE OVEJA", "DE CABRA", "PASTEURIZADO", "EXTRA",
    "DE GRANJA", "CLÁSICO", "ENTERO", "DE PRIMERA"};
const std::vector<const char*> kCualidadesHuevo{
    "CAMPERO", "ECOLÓGICO", "TALLA L", "TALLA M", "TALLA XL", "PASTEURIZADO", "DE CORRAL", "FRESCO",
    "CONGELADO", "EXTRA", "DE PRIMERA", "DE GRANJA"};
// Serves several dry-goods families as well as oils and sugars, so its words have to make sense
// after a rice, a flour and a vinegar alike.
const std::vector<const char*> kCualidadesDespensa{
    "GRANEL", "EXTRA", "ECOLÓGICO", "SELECCIÓN", "PREMIUM", "DE PRIMERA", "BIO", "CLÁSICO", "ARTESANO",
    "FORMATO HOSTELERÍA", "CATEGORÍA EXTRA", "GOURMET"};
const std::vector<const char*> kCualidadesPasta{
    "SECO", "FRESCO", "AL HUEVO", "INTEGRAL", "SIN GLUTEN", "ECOLÓGICO", "DE SÉMOLA", "ARTESANO", "DE COLORES",
    "FORMATO HOSTELERÍA", "PREMIUM", "CLÁSICO"};
const std::vector<const char*> kCualidadesEspecia{
    "MOLIDO", "EN GRANO", "ENTERO", "EN RAMA", "EN POLVO", "ECOLÓGICO", "SELECCIÓN", "PREMIUM", "EXTRA",
    "TOSTADO", "GRANEL", "GOURMET"};
const std::vector<const char*> kCualidadesHierba{
    "FRESCO", "SECO", "DESHIDRATADO", "EN MANOJO", "EN MACETA", "PICADO", "ECOLÓGICO", "CONGELADO", "EXTRA",
    "DE TEMPORADA", "BIO", "SELECCIÓN"};
const std::vector<const char*> kCualidadesFrutoSeco{
    "CRUDO", "TOSTADO", "PELADO", "CON CÁSCARA", "LAMINADO", "MOLIDO", "GRANILLO", "FRITO", "SALADO",
    "ECOLÓGICO", "EXTRA", "SELECCIÓN"};
const std::vector<const char*> kCualidadesElaborado{
    "EXTRA", "SELECCIÓN", "PREMIUM", "FORMATO HOSTELERÍA", "DE PRIMERA", "ARTESANO", "GOURMET", "CLÁSICO",
    "ECOLÓGICO", "CASERO", "TRADICIONAL", "ULTRACONGELADO"};
const std::vector<const char*> kCualidadesPan{
    "PRECOCIDO", "CONGELADO", "FRESCO", "ARTESANO", "DE MASA MADRE", "ECOLÓGICO", "SIN GLUTEN", "MINI",
    "FORMATO HOSTELERÍA", "CLÁSICO", "RÚSTICO", "DEL DÍA"};
const std::vector<const char*> kCualidadesBolleria{
    "DE MANTEQUILLA", "PRECOCIDO", "CONGELADO", "MINI", "ARTESANO", "FRESCO", "CLÁSICO", "RELLENO", "GLASEADO",
    "INTEGRAL", "CASERO", "TRADICIONAL"};
const std::vector<const char*> kCualidadesChocolate{
    "EN GOTAS", "EN TABLETA", "EN BLOQUE", "ECOLÓGICO", "PREMIUM", "DE ORIGEN", "SIN AZÚCAR", "EXTRA",
    "SELECCIÓN", "CLÁSICO", "GOURMET", "FORMATO HOSTELERÍA"};
const std::vector<const char*> kCualidadesBebida{
    "SIN AZÚCAR", "CLÁSICO", "PREMIUM", "ECOLÓGICO", "RETORNABLE", "FORMATO HOSTELERÍA", "LIGERO", "NATURAL",
    "SELECCIÓN", "EXTRA", "ARTESANO", "TRADICIONAL"};
const std::vector<const char*> kCualidadesLicor{
    "RESERVA", "GRAN RESERVA", "AÑEJO", "PREMIUM", "SECO", "DULCE", "CLÁSICO", "DE COCINA", "SELECCIÓN",
    "EXTRA", "ARTESANO", "TRADICIONAL"};
const std::vector<const char*> kCualidadesCafe{
    "EN GRANO", "MOLIDO", "EN CÁPSULAS", "EN MONODOSIS", "TUESTE NATURAL", "TORREFACTO", "MEZCLA",
    "ECOLÓGICO", "PREMIUM", "SELECCIÓN", "COMERCIO JUSTO", "DESCAFEINADO"};
const std::vector<const char*> kCualidadesDesechable{
    "BLANCO", "NEGRO", "KRAFT", "COMPOSTABLE", "RECICLADO", "REFORZADO", "GRANDE", "MEDIANO", "PEQUEÑO",
    "TRANSPARENTE", "DE COLORES", "FORMATO HOSTELERÍA"};

// How packed goods come, by kind.
const std::vector<const char*> kEnvasesSeco{
    "BOLSA DE 250 G", "BOLSA DE 500 G", "BOLSA DE 1 KG", "BOLSA DE 2 KG", "BOLSA DE 5 KG", "PAQUETE DE 500 G",
    "PAQUETE DE 1 KG", "CAJA DE 1 KG", "CAJA DE 2 KG", "CAJA DE 5 KG", "CAJA DE 10 KG", "SACO DE 5 KG",
    "SACO DE 10 KG", "SACO DE 25 KG", "TARRO DE 250 G", "TARRO DE 500 G", "TARRO DE 1 KG", "CUBO DE 5 KG"};
const std::vector<const char*> kEnvasesLiquido{
    "BOTELLA DE 25 CL", "BOTELLA DE 33 CL", "BOTELLA DE 50 CL", "BOTELLA DE 75 CL", "BOTELLA DE 1 L",
    "BOTELLA DE 1,5 L", "BRIK DE 1 L", "BRIK DE 2 L", "GARRAFA DE 2 L", "GARRAFA DE 5 L", "BIDÓN DE 10 L",
    "BIDÓN DE 25 L", "LATA DE 33 CL", "BARRIL DE 30 L", "CAJA DE 6 BOTELLAS", "CAJA DE 12 BOTELLAS",
    "CAJA DE 24 LATAS", "PACK DE 6"};
const std::vector<const char*> kEnvasesConserva{
    "LATA DE 250 G", "LATA DE 500 G", "LATA DE 1 KG", "LATA DE 3 KG", "LATA DE 5 KG", "TARRO DE 250 G",
    "TARRO DE 500 G", "TARRO DE 1 KG", "TARRO DE CRISTAL DE 720 ML", "BOTE DE 400 G", "BOTE DE 800 G",
    "CUBO DE 2 KG", "CUBO DE 5 KG", "BOLSA DE 1 KG", "BOLSA DE 2,5 KG", "CAJA DE 6 LATAS", "CAJA DE 12 LATAS",
    "ESTUCHE DE 3 LATAS"};
const std::vector<const char*> kEnvasesLacteo{
    "BRIK DE 1 L", "BRIK DE 2 L", "BOTELLA DE 1 L", "BOTELLA DE 500 ML", "GARRAFA DE 5 L", "TARRINA DE 125 G",
    "TARRINA DE 250 G", "TARRINA DE 500 G", "BLOQUE DE 1 KG", "BLOQUE DE 5 KG", "CUBO DE 1 KG", "CUBO DE 5 KG",
    "PACK DE 4", "PACK DE 6", "PACK DE 12", "ENVASE DE 2 KG"};
const std::vector<const char*> kEnvasesPieza{
    "CAJA DE 6", "CAJA DE 12", "CAJA DE 24", "CAJA DE 48", "CAJA DE 50", "CAJA DE 100", "CAJA DE 500",
    "CAJA DE 1000", "BOLSA DE 10", "BOLSA DE 25", "BOLSA DE 50", "BOLSA DE 100", "PACK DE 6", "PACK DE 12",
    "PACK DE 24", "BANDEJA DE 12", "BANDEJA DE 30", "FARDO DE 10"};

// The 40 families of the sample: the seven of every new database first, in their numbers.
const std::array<FamiliaCatalogo, 40> kCatalogo{{
    {"QUESOS", "kg", {"QUESO MANCHEGO", "QUESO IDIAZÁBAL", "QUESO DE TETILLA", "QUESO CABRALES", "QUESO TORTA DEL CASAR",
      "QUESO MAHÓN", "QUESO ZAMORANO", "QUESO RONCAL", "QUESO AZUL", "QUESO DE CABRA", "QUESO IBORES", "QUESO PAYOYO"},
     &kCualidadesQueso, nullptr},
    {"SETAS Y HONGOS", "kg", {"BOLETUS", "NÍSCALO", "CHAMPIÑÓN", "SETA DE CARDO", "SHIITAKE", "TRUFA NEGRA",
      "TRUFA BLANCA", "COLMENILLA", "REBOZUELO", "SETA DE OSTRA", "TROMPETA DE LA MUERTE", "SENDERUELA"},
     &kCualidadesSeta, nullptr},
    {"PESCADOS BLANCOS", "kg", {"MERLUZA", "BACALAO", "RAPE", "LUBINA", "DORADA", "RODABALLO", "LENGUADO", "BESUGO",
      "GALLO", "MERO", "CORVINA", "PESCADILLA"},
     &kCualidadesPescado, nullptr},
    {"PESCADO AZUL", "kg", {"ATÚN ROJO", "BONITO DEL NORTE", "SARDINA", "BOQUERÓN", "CABALLA", "SALMÓN", "JUREL",
      "PEZ ESPADA", "ARENQUE", "ANGUILA", "CHICHARRO", "SALMONETE"},
     &kCualidadesPescado, nullptr},
    {"CRUSTACEOS", "kg", {"GAMBA", "LANGOSTINO", "CIGALA", "BOGAVANTE", "CENTOLLO", "NÉCORA", "CARABINERO",
      "QUISQUILLA", "BUEY DE MAR", "LANGOSTA", "PERCEBE", "CANGREJO DE RÍO"},
     &kCualidadesMarisco, nullptr},
    {"MOLUSCOS", "kg", {"MEJILLÓN", "ALMEJA", "BERBERECHO", "NAVAJA", "OSTRA", "VIEIRA", "ZAMBURIÑA", "COQUINA",
      "CHIRLA", "BÍGARO", "LAPA", "OREJA DE MAR"},
     &kCualidadesMarisco, nullptr},
    {"CEFALOPODOS", "kg", {"PULPO", "CALAMAR", "SEPIA", "CHIPIRÓN", "POTA", "PUNTILLA", "CHOCO", "CALAMAR DE POTERA",
      "PULPO DE ROCA", "CHOPITO"},
     &kCualidadesMarisco, nullptr},
    {"VERDURAS Y HORTALIZAS", "kg", {"TOMATE", "CEBOLLA", "AJO", "PIMIENTO", "CALABACÍN", "BERENJENA", "PUERRO",
      "ZANAHORIA", "PATATA", "ALCACHOFA", "ESPÁRRAGO VERDE", "ESPINACA", "ACELGA", "LECHUGA", "BRÓCOLI", "COLIFLOR",
      "CALABAZA", "ÑAME"},
     &kCualidadesHuerta, nullptr},
    {"FRUTAS", "kg", {"MANZANA", "PERA", "NARANJA", "LIMÓN", "FRESA", "PLÁTANO", "MELOCOTÓN", "CEREZA", "UVA",
      "MANGO", "PIÑA", "FRAMBUESA"},
     &kCualidadesFruta, nullptr},
    {"CARNE DE VACUNO", "kg", {"SOLOMILLO DE VACUNO", "ENTRECOT DE VACUNO", "CHULETÓN DE VACUNO", "RABO DE TERNERA",
      "CARRILLERA DE TERNERA", "REDONDO DE TERNERA", "LOMO BAJO DE VACUNO", "AGUJA DE TERNERA", "MORCILLO DE TERNERA",
      "FALDA DE TERNERA", "OSOBUCO DE TERNERA", "BABILLA DE TERNERA"},
     &kCualidadesCarne, nullptr},
    {"CERDO IBÉRICO", "kg", {"PRESA IBÉRICA", "SECRETO IBÉRICO", "PLUMA IBÉRICA", "LAGARTO IBÉRICO",
      "SOLOMILLO IBÉRICO", "CARRILLERA IBÉRICA", "COSTILLA IBÉRICA", "ABANICO IBÉRICO", "PANCETA IBÉRICA",
      "CABEZADA IBÉRICA"},
     &kCualidadesIberico, nullptr},
    {"CORDERO Y CABRITO", "kg", {"PIERNA DE CORDERO", "PALETILLA DE CORDERO", "CHULETILLA DE CORDERO",
      "COSTILLAR DE CORDERO", "LECHAZO", "CUELLO DE CORDERO", "PIERNA DE CABRITO", "PALETILLA DE CABRITO",
      "CABRITO", "CORDERO LECHAL"},
     &kCualidadesCarne, nullptr},
    {"AVES", "kg", {"POLLO", "PECHUGA DE POLLO", "MUSLO DE POLLO", "ALITA DE POLLO", "PATO", "MAGRET DE PATO", "PAVO",
      "PECHUGA DE PAVO", "PINTADA", "CAPÓN", "PULARDA", "CODORNIZ"},
     &kCualidadesAve, nullptr},
    {"CAZA", "kg", {"PERDIZ", "FAISÁN", "CONEJO DE MONTE", "LIEBRE", "CIERVO", "JABALÍ", "CORZO", "PALOMA TORCAZ",
      "BECADA", "GAMO", "ÁNADE REAL", "CODORNIZ DE CAMPO"},
     &kCualidadesCaza, nullptr},
    {"EMBUTIDOS Y CHACINAS", "kg", {"JAMÓN", "CHORIZO", "MORCILLA", "SALCHICHÓN", "LOMO EMBUCHADO", "CECINA",
      "SOBRASADA", "FUET", "LONGANIZA", "BUTIFARRA", "PALETA", "MORCÓN"},
     &kCualidadesEmbutido, nullptr},
    {"LÁCTEOS", "lt.", {"LECHE", "LECHE DESNATADA", "NATA PARA MONTAR", "NATA PARA COCINAR", "MANTEQUILLA",
      "YOGUR NATURAL", "REQUESÓN", "KÉFIR", "CUAJADA", "LECHE SEMIDESNATADA", "MASCARPONE", "CREMA AGRIA"},
     &kCualidadesLacteo, &kEnvasesLacteo},
    {"HUEVOS", "unid.", {"HUEVO DE GALLINA", "HUEVO DE CODORNIZ", "HUEVO DE PATA", "HUEVO DE OCA", "HUEVO LÍQUIDO",
      "YEMA DE HUEVO", "CLARA DE HUEVO", "HUEVO COCIDO", "HUEVO DE AVESTRUZ", "HUEVO DE PAVA", "HUEVO EN POLVO"},
     &kCualidadesHuevo, &kEnvasesPieza},
    {"ARROCES", "kg", {"ARROZ BOMBA", "ARROZ SENIA", "ARROZ BAHÍA", "ARROZ ARBORIO", "ARROZ CARNAROLI",
      "ARROZ BASMATI", "ARROZ JAZMÍN", "ARROZ INTEGRAL", "ARROZ SALVAJE", "ARROZ REDONDO", "ARROZ LARGO",
      "ARROZ VENERE"},
     &kCualidadesDespensa, &kEnvasesSeco},
    {"LEGUMBRES", "kg", {"GARBANZO", "LENTEJA PARDINA", "LENTEJA BELUGA", "ALUBIA BLANCA", "ALUBIA ROJA", "JUDIÓN",
      "FABA ASTURIANA", "GUISANTE SECO", "HABA SECA", "SOJA", "ALUBIA PINTA", "GARBANZO PEDROSILLANO"},
     &kCualidadesDespensa, &kEnvasesSeco},
    {"PASTAS", "kg", {"ESPAGUETI", "MACARRÓN", "TALLARÍN", "FIDEO", "LASAÑA", "CANELÓN", "RAVIOLI", "TORTELLINI",
      "PAPPARDELLE", "FETUCCINE", "PENNE", "FUSILLI"},
     &kCualidadesPasta, &kEnvasesSeco},
    {"HARINAS Y LEVADURAS", "kg", {"HARINA DE TRIGO", "HARINA DE FUERZA", "HARINA DE REPOSTERÍA", "HARINA DE MAÍZ",
      "HARINA DE GARBANZO", "HARINA DE ARROZ", "HARINA DE CENTENO", "SÉMOLA DE TRIGO", "LEVADURA FRESCA",
      "LEVADURA SECA", "LEVADURA QUÍMICA", "ALMIDÓN DE MAÍZ"},
     &kCualidadesDespensa, &kEnvasesSeco},
    {"ACEITES Y VINAGRES", "lt.", {"ACEITE DE OLIVA VIRGEN EXTRA", "ACEITE DE OLIVA SUAVE", "ACEITE DE GIRASOL",
      "ACEITE DE SEMILLAS", "ACEITE DE SÉSAMO", "ACEITE DE NUEZ", "VINAGRE DE JEREZ", "VINAGRE DE MÓDENA",
      "VINAGRE DE VINO", "VINAGRE DE MANZANA", "VINAGRE DE ARROZ", "ACEITE DE COCO"},
     &kCualidadesDespensa, &kEnvasesLiquido},
    {"ESPECIAS", "kg", {"PIMIENTA NEGRA", "PIMIENTA BLANCA", "COMINO", "CANELA", "VAINILLA", "AZAFRÁN",
      "NUEZ MOSCADA", "CLAVO", "CÚRCUMA", "JENGIBRE", "CARDAMOMO", "ANÍS ESTRELLADO"},
     &kCualidadesEspecia, &kEnvasesSeco},
    {"HIERBAS AROMÁTICAS", "kg", {"PEREJIL", "CILANTRO", "ALBAHACA", "TOMILLO", "ROMERO", "LAUREL", "ORÉGANO",
      "HIERBABUENA", "ESTRAGÓN", "ENELDO", "CEBOLLINO", "SALVIA"},
     &kCualidadesHierba, nullptr},
    {"FRUTOS SECOS", "kg", {"ALMENDRA", "AVELLANA", "NUEZ", "PIÑÓN", "PISTACHO", "ANACARDO", "CACAHUETE",
      "NUEZ DE MACADAMIA", "CASTAÑA", "PIPA DE GIRASOL", "PIPA DE CALABAZA", "NUEZ PECÁN"},
     &kCualidadesFrutoSeco, nullptr},
    {"CONSERVAS", "unid.", {"PIMIENTO DEL PIQUILLO", "ESPÁRRAGO BLANCO", "TOMATE TRITURADO", "TOMATE CONCENTRADO",
      "MELVA", "ANCHOA", "VENTRESCA DE BONITO", "SARDINILLA", "MAÍZ DULCE", "GARBANZO COCIDO", "LENTEJA COCIDA",
      "ALCACHOFA EN CONSERVA"},
     &kCualidadesElaborado, &kEnvasesConserva},
    {"CONGELADOS", "kg", {"PATATA PREFRITA", "CROQUETA DE JAMÓN", "CROQUETA DE BACALAO", "EMPANADILLA DE ATÚN",
      "MENESTRA DE VERDURAS", "GUISANTE FINO", "JUDÍA VERDE", "HOJALDRE", "MASA DE PIZZA", "HELADO DE VAINILLA",
      "HELADO DE CHOCOLATE", "SORBETE DE LIMÓN"},
     &kCualidadesElaborado, &kEnvasesSeco},
    {"PANADERÍA", "unid.", {"PAN DE PUEBLO", "BARRA DE PAN", "CHAPATA", "PAN DE MOLDE", "PAN INTEGRAL",
      "PAN DE CENTENO", "PAN DE HAMBURGUESA", "BAGUETTE", "PICOS", "REGAÑÁ", "PAN RALLADO", "PAN DE CRISTAL"},
     &kCualidadesPan, &kEnvasesPieza},
    {"BOLLERÍA", "unid.", {"CRUASÁN", "NAPOLITANA DE CHOCOLATE", "MAGDALENA", "ENSAIMADA", "CARACOLA", "PALMERA",
      "BRIOCHE", "BOLLO SUIZO", "ROSCÓN", "BIZCOCHO", "SOBAO", "ROSQUILLA"},
     &kCualidadesBolleria, &kEnvasesPieza},
    {"CHOCOLATES", "kg", {"CHOCOLATE NEGRO", "CHOCOLATE CON LECHE", "CHOCOLATE BLANCO", "COBERTURA NEGRA",
      "COBERTURA DE LECHE", "COBERTURA BLANCA", "CACAO EN POLVO", "PEPITAS DE CHOCOLATE", "PASTA DE CACAO",
      "MANTECA DE CACAO", "FIDEOS DE CHOCOLATE", "PRALINÉ DE AVELLANA"},
     &kCualidadesChocolate, &kEnvasesSeco},
    {"AZÚCARES Y DULCES", "kg", {"AZÚCAR BLANCO", "AZÚCAR MORENO", "AZÚCAR GLAS", "AZÚCAR INVERTIDO", "MIEL DE FLORES",
      "MIEL DE ROMERO", "GLUCOSA", "ISOMALT", "MERMELADA DE FRESA", "MERMELADA DE NARANJA", "DULCE DE MEMBRILLO",
      "FONDANT"},
     &kCualidadesDespensa, &kEnvasesSeco},
    {"BEBIDAS", "unid.", {"AGUA MINERAL", "AGUA CON GAS", "REFRESCO DE COLA", "REFRESCO DE NARANJA",
      "REFRESCO DE LIMÓN", "TÓNICA", "ZUMO DE NARANJA", "ZUMO DE MANZANA", "ZUMO DE TOMATE", "CERVEZA RUBIA",
      "CERVEZA TOSTADA", "GASEOSA"},
     &kCualidadesBebida, &kEnvasesLiquido},
    {"LICORES", "unid.", {"BRANDY", "COÑAC", "RON", "GINEBRA", "VODKA", "WHISKY", "ANÍS", "ORUJO", "PACHARÁN",
      "LICOR DE HIERBAS", "VERMÚ", "JEREZ FINO"},
     &kCualidadesLicor, &kEnvasesLiquido},
    {"CAFÉS E INFUSIONES", "kg", {"CAFÉ ARÁBICA", "CAFÉ ROBUSTA", "CAFÉ DE COLOMBIA", "CAFÉ DE ETIOPÍA", "CAFÉ DE KENIA",
      "CAFÉ SOLUBLE", "ACHICORIA", "MALTA", "CACAO SOLUBLE", "INFUSIÓN DE FRUTAS", "INFUSIÓN DIGESTIVA",
      "YERBA MATE"},
     &kCualidadesCafe, &kEnvasesSeco},
    {"SALSAS PREPARADAS", "kg", {"MAYONESA", "ALIOLI", "KÉTCHUP", "MOSTAZA", "SALSA BRAVA", "SALSA DE SOJA",
      "SALSA BARBACOA", "SALSA PESTO", "SALSA DE TOMATE", "SALSA BECHAMEL", "SALSA ROMESCO", "SALSA TÁRTARA"},
     &kCualidadesElaborado, &kEnvasesConserva},
    {"ENCURTIDOS", "kg", {"ACEITUNA MANZANILLA", "ACEITUNA GORDAL", "ACEITUNA NEGRA", "PEPINILLO", "ALCAPARRA",
      "ALCAPARRÓN", "BANDERILLA", "GUINDILLA", "CEBOLLITA ENCURTIDA", "BERENJENA DE ALMAGRO", "ALTRAMUZ",
      "PIPARRA"},
     &kCualidadesElaborado, &kEnvasesConserva},
    {"ÑORAS Y PIMENTONES", "kg", {"ÑORA", "PIMIENTO CHORICERO", "PIMENTÓN DULCE", "PIMENTÓN PICANTE",
      "PIMENTÓN AGRIDULCE", "PIMENTÓN DE LA VERA", "CAYENA", "GUINDILLA SECA", "CHILE ANCHO", "CHIPOTLE",
      "PIMIENTO DE ESPELETA", "CARNE DE PIMIENTO CHORICERO"},
     &kCualidadesEspecia, &kEnvasesSeco},
    {"MARISCOS CONGELADOS", "kg", {"GAMBA PELADA CONGELADA", "LANGOSTINO CONGELADO", "MEJILLÓN CONGELADO",
      "ALMEJA CONGELADA", "CALAMAR CONGELADO", "SEPIA CONGELADA", "PULPO CONGELADO", "CIGALA CONGELADA",
      "CARNE DE CANGREJO", "ANILLA DE CALAMAR", "COLA DE RAPE CONGELADA", "VIEIRA CONGELADA"},
     &kCualidadesElaborado, &kEnvasesSeco},
    {"PRODUCTOS ORIENTALES", "kg", {"ALGA NORI", "ALGA WAKAME", "ALGA KOMBU", "MISO", "TOFU", "PASTA DE CURRY",
      "LECHE DE COCO", "FIDEO DE ARROZ", "PAPEL DE ARROZ", "SALSA HOISIN", "VINAGRE DE ARROZ JAPONÉS", "WASABI"},
     &kCualidadesElaborado, &kEnvasesConserva},
    {"DESECHABLES", "unid.", {"SERVILLETA", "MANTEL INDIVIDUAL", "VASO", "PLATO", "CUBIERTO", "BANDEJA",
      "ENVASE PARA LLEVAR", "FILM TRANSPARENTE", "PAPEL DE ALUMINIO", "PAPEL DE HORNO", "GUANTE", "BOLSA"},
     &kCualidadesDesechable, &kEnvasesPieza},
}};

// Upper and lower case for the letters of these lists: ASCII and the Latin-1 letters
// (á é í ó ú ü ñ ...), which UTF-8 writes as 0xC3 followed by one byte.
std::string mayusculas(std::string s) {
    // Walks the bytes, not the characters. In UTF-8 both cases of these letters take two bytes and
    // differ only in the second, so the text is changed in place and keeps its length: "Peña"
    // becomes "PEÑA" by turning C3 B1 into C3 91.
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') {
            s[i] = char(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < s.size()) {
            const auto d = static_cast<unsigned char>(s[i + 1]);
            // 0xB7 after 0xC3 is the division sign, which sits among the lower-case letters and
            // has no upper case. The range stops at 0xBE because the capital of the next letter,
            // ÿ, is not written with 0xC3.
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) s[i + 1] = char(d - 0x20);
            // Skips the second byte, already dealt with as part of the pair.
            ++i;
        }
    }
    return s;
}

// The reverse of mayusculas, used to put the capital ingredients into running text: "PIÑÓN"
// becomes "piñón". Bytes outside the two ranges pass unchanged.
std::string minusculas(std::string s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            s[i] = char(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < s.size()) {
            const auto d = static_cast<unsigned char>(s[i + 1]);
            // Here the odd one out is 0x97, the multiplication sign; 0x9F, the ß, is already lower
            // case and is left outside the range.
            if (d >= 0x80 && d <= 0x9E && d != 0x97) s[i + 1] = char(d + 0x20);
            ++i;
        }
    }
    return s;
}

// ---------------------------------------------------------------------------------------
struct Cantidades {
    // The quantities at scale 1. escalar overwrites them in place, so it is to be called once on a
    // fresh object; a second call would multiply the scaled values again.
    int productos = 20000, familias = 40, tes = 50, proveedores = 300, fichas = 3000, menus = 300, cartas = 300,
        vinos = 2000, bodegas = 200, clientes = 5000, tests = 400, controles = 500, cubiertos = 730,
        banquetes = 300, glosario = 200, materiales = 40;

    // First scales the independent counts, then derives the numbers of families and
    // classifications from them. The order matters: platos() and recetas() read `fichas`, and the
    // derived numbers must match its final value.
    void escalar(double f) {
        // `familias` is absent because it is derived below, and `materiales` because it stays at
        // 40 at each scale. The floor of 1 keeps later draws such as entre(1, n.cartas) valid in a
        // tiny kitchen: 300 menus at scale 0.001 would round to 0 and become 1.
        for (int* c : {&productos, &tes, &proveedores, &fichas, &menus, &cartas, &vinos, &bodegas, &clientes,
                       &tests, &controles, &cubiertos, &banquetes, &glosario})
            *c = std::max(1, int(std::lround(*c * f)));
        // Below 10 suppliers none has a number divisible by ten, the mark of a wine supplier;
        // productosYProveedores then lets the last one supply the wines as well.
        proveedores = std::max(proveedores, 8);  // room for four distinct prices and the wine suppliers
        // Each round of the catalogue's 40 families holds up to 900 products a family (a block
        // numbers 999, and a kitchen keeps room to add its own): a larger kitchen gets more
        // families, the catalogue's again under a number ("QUESOS 2").
        familias = enRondas(productos, int(kCatalogo.size()), kProductosPorFamilia);
        // The same for the sheets: 900 at most in each classification, more rounds of them
        // past that.
        clasesPlatos = enRondas(platos(), int(kClasificaciones.size()), kFichasPorClasificacion);
        // At scale 10 there are 6 000 base recipes and one round holds 6 x 900 = 5 400, so two
        // rounds are made: 12 classifications. The 24 000 dishes need three rounds of 10 800,
        // which makes 36.
        clasesRecetas = enRondas(recetas(), int(kClasificacionesRB.size()), kFichasPorClasificacion);
        // Banquet sheets: six classifications (100 to 600) of 90 sheets at most, then more of them
        // (700, 800...).
        clasesBanquete = enRondas(banquetes, 6, kFichasPorClaseBanquete);
    }
    // Has to stay below 1000: a product's number is its family times 1000 plus its place in it, so
    // the thousandth product would take a number of the next family.
    static constexpr int kProductosPorFamilia = 900;
    // The same limit for sheets, numbered as classification times 1000 plus a counter. The gap up
    // to 999 also leaves room for the sheets that the last two steps add to classifications
    // already in use.
    static constexpr int kFichasPorClasificacion = 900;
    // Banquet sheets count in hundreds, so at most 99 fit in a classification before the numbers
    // of the next begin.
    static constexpr int kFichasPorClaseBanquete = 90;
    int clasesBanquete = 6;
    // The classes `cuantos` items fill, `porClase` at most in each: whole rounds of `clases`
    // classes, one round at least.
    static int enRondas(int cuantos, int clases, int porClase) {
        // Division rounded up, then back to whole rounds. For 200 000 products in 40 families of
        // 900: a round holds 36 000, (200000 + 35999) / 36000 = 6, so 240 families. Anything up to
        // 36 000 products stays at 40.
        const int porRonda = clases * porClase;
        return clases * std::max(1, (cuantos + porRonda - 1) / porRonda);
    }

    // The sheets: a fifth of them base recipes, the rest dishes.
    int recetas() const { return fichas / 5; }
    // Taken as the remainder, so both kinds always add up to `fichas`. With fewer than 5 sheets
    // there are no base recipes and at least one dish, which keeps Generador::fichas from being
    // empty when menus and cartas draw from it.
    int platos() const { return fichas - recetas(); }

    // The sheets' classifications: the catalogue's twelve of dishes (NUMCLASI 1000 to 12000) and
    // six of base recipes (13000 to 18000); a kitchen with more sheets than those hold gets
    // further rounds of both under a number ("CARNES 2"), from 19000 on, the dishes' first.
    int clasesPlatos = int(kClasificaciones.size()), clasesRecetas = int(kClasificacionesRB.size());
    // NUMCLASI / 1000 of the k-th (from 0) classification of dishes or of base recipes.
    int clasePlato(int k) const {
        // The first twelve get 1 to 12; later ones must jump over the six numbers of the base
        // recipes. k = 11 gives 12, and k = 12 gives 12 + 6 + 1 + 0 = 19.
        const int base = int(kClasificaciones.size());
        return k < base ? k + 1 : base + int(kClasificacionesRB.size()) + 1 + (k - base);
    }
    // The first six get 13 to 18. Further ones start where the dishes end, so this depends on the
    // final `clasesPlatos`: with 36 of those, the last dish number is 42 and k = 6 gives
    // clasePlato(36) = 43. Dishes and recipes thus share one unbroken run of numbers without
    // meeting.
    int claseReceta(int k) const {
        const int base = int(kClasificacionesRB.size());
        return k < base ? int(kClasificaciones.size()) + 1 + k : clasePlato(clasesPlatos) + (k - base);
    }
    // The first round keeps the bare name, later ones carry their round: k = 13 with 12 in a round
    // gives "ENTRANTES CALIENTES 2". The caller picks the name with the same k modulo porRonda.
    static std::string nombreClase(const char* nombre, int k, int porRonda) {
        return k < porRonda ? std::string(nombre) : std::string(nombre) + " " + std::to_string(k / porRonda + 1);
    }
};

// The name of family `f` (1, 2, ...): the catalogue's, followed by its round from the second
// round on.
std::string nombreFamilia(int f) {
    // Families count from 1 and the catalogue from 0, hence the subtraction before both the
    // remainder and the division: family 40 is still the last of the first round, and 41 is
    // "QUESOS 2".
    const size_t tipo = size_t(f - 1) % kCatalogo.size();
    const int ronda = (f - 1) / int(kCatalogo.size()) + 1;
    std::string nombre = kCatalogo[tipo].nombre;
    if (ronda > 1) nombre += " " + std::to_string(ronda);
    return nombre;
}

// Hands out product names, each once, fitting the family: for each kind of family, every
// combination of kind and quality, then the same with an origin or a pack, in an order drawn
// from the seed. A name is never given twice (in the rare case that all are used, the next
// round adds a number).
class NombresProductos {
public:
    // Keeps a reference to the generator, which must outlive this object. There is one reserve for
    // each catalogue family, not for each numbered one: "QUESOS" and "QUESOS 2" draw from the same
    // supply and so cannot repeat each other.
    explicit NombresProductos(Azar& azar) : azar_(azar), reservas_(kCatalogo.size()) {}

    // Hands out the reserve's names in order, refilling it when it runs out. A new reserve is
    // empty, so the first request fills it too. The loop ends because each refill puts a higher
    // number behind its names, and sooner or later one is new.
    std::string siguiente(int familia) {
        Reserva& r = reservas_[size_t(familia - 1) % kCatalogo.size()];
        const FamiliaCatalogo& c = kCatalogo[size_t(familia - 1) % kCatalogo.size()];
        while (true) {
            if (r.siguiente >= r.nombres.size()) llenar(r, c);
            std::string nombre = r.nombres[r.siguiente++];
            // From the second filling on the combinations are the same as before, and only this
            // number makes them different.
            if (r.vuelta > 1) nombre += " " + std::to_string(r.vuelta);
            // Two families may form the same text from different kinds and qualities. The set
            // spans them all: insert reports whether the name was new, and a taken one is dropped
            // and the next tried.
            if (usados_.insert(nombre).second) return nombre;
        }
    }

private:
    // Names ready to hand out, the place of the next one, and how many times the list has been
    // filled; 0 means never yet.
    struct Reserva {
        std::vector<std::string> nombres;
        size_t siguiente = 0;
        int vuelta = 0;
    };

    // Fisher-Yates shuffle of the part from `desde` to the end; what lies before it stays put.
    // Each step swaps the last open place with one of those still open, itself included, so every
    // order can come out. Parts of one element or none take no draws.
    void barajar(std::vector<std::string>& v, size_t desde) {
        for (size_t i = v.size(); i > desde + 1; --i) std::swap(v[i - 1], v[desde + azar_.siguiente() % (i - desde)]);
    }

    // The white fish, with 12 kinds and 12 qualities, give 144 short names and 144 x 30 = 4 320
    // with an origin, 4 464 in all. At scale 1 the family needs 500. At scale 10 its six rounds
    // ask for 5 000, so the reserve is filled a second time and names ending in " 2" appear.
    void llenar(Reserva& r, const FamiliaCatalogo& c) {
        r.nombres.clear();
        r.siguiente = 0;
        ++r.vuelta;
        // Every kind with every quality, the short names. They are shuffled on their own and
        // handed out first, so a small kitchen holds none of the longer ones.
        for (const char* clase : c.clases)
            for (const char* cualidad : *c.cualidades) r.nombres.push_back(std::string(clase) + " " + cualidad);
        barajar(r.nombres, 0);
        // The count is taken before the list grows: a loop up to size() would go on extending the
        // names it had just added and never end.
        const size_t sencillos = r.nombres.size();
        for (size_t i = 0; i < sencillos; ++i) {
            if (!c.envases) {
                for (const char* o : kOrigenes) r.nombres.push_back(r.nombres[i] + " DE " + o);
            } else {
                for (const char* e : *c.envases) r.nombres.push_back(r.nombres[i] + " " + e);
            }
        }
        // Only the long names are shuffled here; starting at 0 would mix them with the short ones.
        barajar(r.nombres, sencillos);
    }

    // The generator lent by the caller; refills draw from it whenever they happen, in the order
    // the families ask.
    Azar& azar_;
    std::vector<Reserva> reservas_;
    // Every name given so far, across families and rounds. It only grows and lives as long as the
    // object, one run of the generator.
    std::set<std::string> usados_;
};

// Writes the tables step by step over a connection it does not own. The steps feed each other:
// productosYProveedores fills `productos` and `proveedoresVino`, fichasYRecetas draws on the first
// and fills `fichas`, and the later ones draw from all three. They share one `azar`, so an extra
// draw in one step changes the data of those after it. main initializes the members by position,
// in this order.
struct Generador {
    sqlite3* db;
    Azar azar;
    Cantidades n;

    // The price is kept beside the key so that controles can work out the cost of a yield test
    // without reading the table. Teas are left out, and so never turn up as a line in a sheet.
    std::vector<std::pair<int, double>> productos;  // (IDPRODUCTO, price) of the non-tea products
    // Never empty after productosYProveedores, which puts a supplier in if no other qualifies;
    // bodega draws from it without checking.
    std::vector<int> proveedoresVino;
    std::vector<int> fichas;  // production sheets (RB 0), for menus and cartas

    // Fills the small tables that the rest refers to by number. The numbers are not handed on but
    // computed again later from the same functions of `n`, so a change of numbering belongs in
    // Cantidades and not here.
    void lookups() {
        Sentencia familia(db, "INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (?, ?)");
        // The first seven come with every new database.
        for (int f = 8; f <= n.familias; ++f) familia(double(f * 1000), nombreFamilia(f));
        Sentencia famProv(db, "INSERT INTO Familias_proveedores (Familia_proveedor) VALUES (?)");
        for (const char* f : kFamiliasProveedor) famProv(f);
        Sentencia clasi(db, "INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (?, ?)");
        const int porRonda = int(kClasificaciones.size()), porRondaRB = int(kClasificacionesRB.size());
        // k runs without gaps but the numbers do not: after 12000 comes 19000, because clasePlato
        // leaves out those of the base recipes. The name repeats with each round, hence the
        // remainder.
        for (int k = 0; k < n.clasesPlatos; ++k)
            clasi(n.clasePlato(k) * 1000, Cantidades::nombreClase(kClasificaciones[size_t(k % porRonda)], k, porRonda));
        Sentencia clasiRB(db, "INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (?, ?)");
        for (int k = 0; k < n.clasesRecetas; ++k)
            clasiRB(n.claseReceta(k) * 1000,
                    Cantidades::nombreClase(kClasificacionesRB[size_t(k % porRondaRB)], k, porRondaRB));
        Sentencia clasiB(db, "INSERT INTO clasifichasdeproduccion (NUMCLASI, CLASIFICACION) VALUES (?, ?)");
        // Takes every second name of the dishes' twelve, positions 0, 2, 4, 6, 8 and 10, to give
        // six. The seventh classification starts again as "ENTRANTES FRÍOS 2" under 700.
        for (int i = 1; i <= n.clasesBanquete; ++i)
            clasiB(i * 100, Cantidades::nombreClase(kClasificaciones[size_t((i - 1) % 6) * 2], i - 1, 6));
        Sentencia uva(db, "INSERT INTO variedaduva (iduva, variedad) VALUES (?, ?)");
        // The keys run from 1 to the size of the list, the range from which bodega draws the
        // grapes of a wine.
        for (size_t i = 0; i < kVariedades.size(); ++i) uva(int(i + 1), kVariedades[i]);
        Sentencia material(db, "INSERT INTO Material (Id, Material, Categoria) VALUES (?, ?, ?)");
        // The two arrays go in step: position c gives both the category and the object. The first
        // three and the last three form two groups, and fichasYRecetas tells them apart by the key
        // alone, so the order and the length of six must be kept.
        static const std::array<const char*, 6> categorias{"PL", "PC", "PV", "RL", "RC", "RV"};
        static const std::array<const char*, 6> objetos{"Plato", "Cubierto", "Copa", "Cazuela", "Cuchara",
                                                        "Vaso"};
        for (int i = 1; i <= n.materiales; ++i) {
            // Cycles through the six kinds, so material 1 and material 7 are of the same one. The
            // size in the name comes from the key and makes each name different.
            const size_t c = size_t(i - 1) % categorias.size();
            material(i, std::string(objetos[c]) + " " + std::to_string(10 + i) + " cm", categorias[c]);
        }
    }

    // Suppliers come first because the prices refer to them, then the products with their prices,
    // and the teas last. Fills `proveedoresVino` and `productos` on the way.
    void productosYProveedores() {
        Sentencia proveedor(db,
                            "INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR, Telefono, "
                            "Personadecontacto, Movil, \"E-MAIL\", DIRECCION, poblacion, tipodepago) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        std::vector<int> proveedoresComida;
        for (int i = 1; i <= n.proveedores; ++i) {
            // Every tenth supplier sells wine: 30 of the 300 at scale 1. They go into a list
            // apart, so the kitchen's products get prices only from the other 270.
            const bool vino = i % 10 == 0;
            const std::string apellido = azar.de(kApellidos);
            std::string nombre = vino ? "BODEGAS Y LICORES " + mayusculas(apellido)
                                      : std::string(azar.de(kTiposProveedor)) + " " + mayusculas(apellido);
            // The company form is drawn before `vino` is tested, so a wine supplier uses up that
            // draw without showing it.
            if (const std::string sociedad = azar.de(kSociedades); !vino && !sociedad.empty()) nombre += " " + sociedad;
            const std::string familia = vino ? "VINOS Y LICORES" : azar.de(kFamiliasProveedor);
            // Adding 10000000 keeps the drawn part at eight digits, and with the leading figure
            // each number has nine.
            proveedor(i, familia, nombre, "9" + std::to_string(10000000 + azar.entre(0, 89999999)),
                      std::string(azar.de(kNombres)) + " " + azar.de(kApellidos),
                      "6" + std::to_string(10000000 + azar.entre(0, 89999999)),
                      "pedidos" + std::to_string(i) + "@proveedor.es",
                      "Calle " + std::string(azar.de(kApellidos)) + ", " + std::to_string(azar.entre(1, 120)),
                      azar.de(kCiudades), azar.probabilidad(0.5) ? "Transferencia a 30 días" : "Contado");
            (vino ? proveedoresVino : proveedoresComida).push_back(i);
        }
        // Happens with 8 or 9 suppliers. The one chosen is also in the food list, so it then
        // appears in both.
        if (proveedoresVino.empty()) proveedoresVino.push_back(n.proveedores);

        Sentencia producto(db,
                           "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, "
                           "NUMPRODUCTO, procedencia, conservacion, ene, feb, mar, abr, may, jun, jul, ago, sep, "
                           "oct, nov, dic) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Sentencia precio(db, "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo, formato) VALUES (?, ?, ?, ?)");
        // Runs on through products and teas, so the keys have no gaps: products from 1 to
        // n.productos, teas after them.
        int id = 0;
        // Shares the products out evenly and gives one more to each of the first `resto` families.
        // At scale 10: 200 000 / 240 = 833 with 80 left over, so families 1 to 80 hold 834
        // products and the others 833.
        const int porFamilia = n.productos / n.familias, resto = n.productos % n.familias;
        // Costs the main sequence exactly one draw, however many the shuffles take. It has to be
        // declared before `nombres`, which keeps a reference to it.
        Azar azarNombres(azar.siguiente());  // names drawn apart, so that prices keep their own sequence
        NombresProductos nombres(azarNombres);
        for (int f = 1; f <= n.familias; ++f) {
            const int enFamilia = porFamilia + (f <= resto ? 1 : 0);
            // Later rounds share the catalogue entry of the first, so "QUESOS 2" has the unit of
            // "QUESOS". nombres.siguiente uses the same remainder, which keeps name and unit
            // together.
            const FamiliaCatalogo& catalogo = kCatalogo[size_t(f - 1) % kCatalogo.size()];
            for (int k = 1; k <= enFamilia; ++k) {
                ++id;
                const std::string nombre = nombres.siguiente(f);
                const double coste = redondear(azar.real(0.3, 60.0), 2);
                // One mark for each month, January first, set with a chance of 0.6 independently
                // of the others; a product may have none or all twelve.
                std::array<int, 12> meses{};
                for (int& m : meses) m = azar.probabilidad(0.6) ? 1 : 0;
                // A product named by its origin comes from there.
                std::string procedencia = azar.de(kOrigenes);
                // The origin was drawn above in any case, and a name that carries one overrides
                // it: "MERLUZA FRESCO DE LUGO" is stored with LUGO. The " DE " in the comparison
                // asks for the exact ending that llenar writes, not just the place's name.
                for (const char* o : kOrigenes)
                    if (nombre.ends_with(std::string(" DE ") + o)) procedencia = o;
                // The number joins family and place: the fifth product of family 3 is 3005. The
                // twelve months are written out one by one because each value answers to one
                // placeholder.
                producto(id, nombre, catalogo.unidad, coste, f * 1000 + k, procedencia,
                         "Cámara a 4 ºC", meses[0], meses[1], meses[2], meses[3], meses[4], meses[5], meses[6],
                         meses[7], meses[8], meses[9], meses[10], meses[11]);
                // Only the average cost is kept, not the supplier prices below, so costs worked
                // out later from this list start from that average.
                productos.emplace_back(id, coste);
                const int cuantos = azar.entre(1, 4);
                std::set<int> elegidos;
                // Draws again until there are enough different suppliers. The limit by the size of
                // the list matters: with fewer suppliers than asked for, the set could never reach
                // the number and the loop would not end.
                while (int(elegidos.size()) < std::min<int>(cuantos, int(proveedoresComida.size())))
                    elegidos.insert(azar.de(proveedoresComida));
                // A set is walked in ascending order, so the rows follow the supplier's key and
                // not the order of the draws. Each price lies within 15 % of the cost: for 10.00,
                // from 8.50 to 11.50.
                for (int p : elegidos)
                    precio(id, p, redondear(coste * azar.real(0.85, 1.15), 2),
                           azar.probabilidad(0.3) ? "Caja de " + std::to_string(azar.entre(2, 20)) + " unidades"
                                                  : std::string());
            }
        }
        static const std::array<const char*, 10> tes{"TÉ VERDE", "TÉ NEGRO", "TÉ ROJO", "TÉ BLANCO", "MANZANILLA",
                                                     "POLEO MENTA", "TILA", "ROOIBOS", "HIERBALUISA", "TÉ CHAI"};
        // The ten names repeat with a number from 1: tea 11 is "TÉ VERDE 2" before its ending.
        // Teas have product number 0, outside the families, and no month marked.
        for (int t = 1; t <= n.tes; ++t) {
            ++id;
            // A tea row stores its name followed by "TEINF", as the teas window writes it.
            producto(id,
                     std::string(tes[size_t(t - 1) % tes.size()]) + " " + std::to_string((t - 1) / 10 + 1) + "TEINF",
                     "unid.", redondear(azar.real(0.05, 0.6), 2), 0, azar.de(kOrigenes), "Lugar seco", 0, 0, 0, 0,
                     0, 0, 0, 0, 0, 0, 0, 0);
        }
    }

    // Writes dishes and base recipes to the same table, with their lines, steps and materials.
    // Keys 1 to n.platos() are dishes and the rest recipes: 2 400 and 600 at scale 1. The lines
    // need `productos` already filled.
    void fichasYRecetas() {
        Sentencia ficha(db,
                        "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, ESTACION, NUMRACIONES, "
                        "MISEPLACE, PRESENTACION, PRECIOVENTA, TIPOPLATO, PARTIDA, idclasi_ficha, \"añodiseño\", "
                        "TEMPERATURA, Zanet, RB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)");
        Sentencia linea(db,
                        "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, "
                        "orden) VALUES (?, ?, ?, ?, ?, ?)");
        Sentencia paso(db,
                       "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, \"Paraelaboración\", \"Elaboración\", "
                       "idficha, orden) VALUES (?, ?, ?, ?, ?)");
        Sentencia material(db,
                           "INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) "
                           "VALUES (?, ?, ?, 0)");
        const int platos = n.platos();
        // One counter for each classification, indexed by its number; place 0 stays free. The size
        // is enough because the numbers of both kinds together run from 1 to clasesPlatos +
        // clasesRecetas without gaps.
        std::vector<int> siguienteNum(size_t(n.clasesPlatos + n.clasesRecetas + 1), 0);
        int idPaso = 0;
        for (int id = 1; id <= n.fichas; ++id) {
            const bool rb = id > platos;
            // Consecutive keys go to consecutive classifications, so the sheets spread evenly and
            // none passes the 900 for which the number of rounds was worked out.
            const int clase = rb ? n.claseReceta(id % n.clasesRecetas) : n.clasePlato(id % n.clasesPlatos);
            // The counter goes up before use, so numbers start at 1: sheet 1 falls in
            // classification 2 and gets 2001, and sheet 12 falls in classification 1 and gets
            // 1001.
            const int numficha = clase * 1000 + (++siguienteNum[size_t(clase)]);
            const std::string principal = minusculas(kIngredientes[azar.siguiente() % kIngredientes.size()]);
            // Only the list that applies is drawn from. A dish then takes one more draw for its
            // ending, so the two kinds use different amounts of the sequence.
            std::string nombre = std::string(rb ? azar.de(kRecetasBase) : azar.de(kPlatos)) + " " + principal;
            if (!rb) nombre += std::string(" ") + azar.de(kAcompanantes);
            // A base recipe is stored with a sale price of 0, no dish type and RB 1. The
            // classification is written as its full number, the same as in the table lookups
            // filled for its kind.
            ficha(id, numficha, nombre, azar.de(kTemporadas), azar.entre(1, 20),
                  "Preparar la mise en place de " + principal, "Presentar en plato llano.",
                  rb ? 0.0 : redondear(azar.real(6, 45), 2), rb ? "" : "Principal", azar.de(kPartidas), clase * 1000,
                  azar.entre(2005, 2024), azar.probabilidad(0.5) ? "Caliente" : "Frío", rb ? 1 : 0);
            // Base recipes stay out, so menus, cartas and portion controls hold only dishes.
            if (!rb) fichas.push_back(id);
            const int lineas = azar.entre(8, 25);
            for (int l = 0; l < lineas; ++l) {
                // Lines with the same para share the same `orden`, which gives the place of the
                // group and not of the line. The lines are not written group by group, so whoever
                // reads them has to sort.
                const int para = azar.entre(0, 3);
                linea(id, azar.de(productos).first, redondear(azar.real(0.005, 1.2), 3), kParas[size_t(para)],
                      azar.probabilidad(0.1) ? "Comprar el día antes" : "", para + 1);
            }
            const int pasos = azar.entre(1, 5);
            // The step's key is counted across all sheets, while `orden` starts again at 1 in
            // each. With five steps at most, the paras used here do not repeat within a sheet.
            for (int p = 0; p < pasos; ++p)
                paso(++idPaso, kParas[size_t(p % kParas.size())],
                     "Paso " + std::to_string(p + 1) + ": trabajar el " + principal + " y reservar.", id, p + 1);
            const int materiales = azar.entre(2, 6);
            for (int m = 0; m < materiales; ++m) {
                const int idm = azar.entre(1, n.materiales);
                // Materials 1 to 3 of each six belong to the first group of categories made in
                // lookups, the others to the second; the same remainder is used in both places.
                material(id, idm, ((idm - 1) % 6) < 3 ? "PA" : "PR");
            }
        }
    }

    // The banquet sheets have tables and numbering of their own, apart from those of the
    // restaurant. They draw their lines from `productos`, as the other sheets do.
    void banquetes() {
        Sentencia ficha(db,
                        "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, "
                        "NUMRACIONES, PVP, Zanet, RB) VALUES (?, ?, ?, ?, ?, ?, 0, 0)");
        Sentencia linea(db,
                        "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) "
                        "VALUES (?, ?, ?, ?, ?)");
        std::vector<int> siguiente(size_t(n.clasesBanquete + 1), 0);
        for (int id = 1; id <= n.banquetes; ++id) {
            // Rotates through the classifications: with six, sheet 1 goes to the second and sheet
            // 6 to the first.
            const int clase = 1 + id % n.clasesBanquete;
            // Counts from 1 within each hundred: the first sheet of classification 2 is 201 and
            // the next 202. The limit of 90 for each classification keeps the numbers clear of the
            // following hundred.
            ficha(id, clase * 100 + 1 + siguiente[size_t(clase)]++, clase * 100,
                  std::string(azar.de(kPlatos)) + " " + minusculas(kIngredientes[azar.siguiente() % kIngredientes.size()]),
                  azar.entre(20, 300), redondear(azar.real(2, 20), 2));
            const int lineas = azar.entre(3, 12);
            for (int l = 0; l < lineas; ++l)
                linea(id, azar.de(productos).first, redondear(azar.real(0.1, 10), 3), "", l + 1);
        }
    }

    // Writes the cellars and then the wines, each with its movements, grapes and suppliers. The
    // cellars come first because each wine names one; the suppliers were made by
    // productosYProveedores.
    void bodega() {
        Sentencia bodega(db,
                         "INSERT INTO Bodega (IdBodega, nombrebodega, pueblo, ciudad, telefono, www) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= n.bodegas; ++i)
            bodega(i, "Bodegas " + std::string(azar.de(kApellidos)) + " " + std::to_string(i), azar.de(kOrigenes),
                   azar.de(kCiudades), "94" + std::to_string(1000000 + azar.entre(0, 8999999)),
                   "www.bodega" + std::to_string(i) + ".es");
        Sentencia vino(db,
                       "INSERT INTO Vinos (Idvino, nombre, \"añada\", volbotellas, denominacionorigen, zona, "
                       "valorminimo, preciocosto, precioventa, numbotellas, idbodega, Tipodecopa, "
                       "clasificacionvino, corcho, incluir_carta) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)");
        Sentencia variedad(db, "INSERT INTO Vinovariedad (idvino, iduva, tantoporciento) VALUES (?, ?, ?)");
        Sentencia distribuidor(db, "INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES (?, ?, ?)");
        Sentencia movimiento(db,
                             "INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, "
                             "Precio_venta) VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= n.vinos; ++i) {
            const double coste = redondear(azar.real(3, 90), 2);
            const std::string clase = azar.de(kClasesVino);
            // Stock built up by the loop below. Each movement changes it and the list together, so
            // the sum of the quantities written is exactly the stock stored with the wine.
            int existencias = 0;
            // Movements first, so that the stock column agrees with them.
            const int movimientos = azar.entre(2, 12);
            int dia = azar.entre(0, 2500);
            std::vector<std::tuple<std::string, int, std::string>> lista;
            for (int m = 0; m < movimientos; ++m) {
                // At least one day passes between movements, so the dates of a wine rise strictly
                // and no two fall on the same day.
                dia += azar.entre(1, 60);
                // The first movement is a purchase, and so is any that finds no stock. The
                // conditions are tested in order, so the chance of 0.3 takes a draw only when the
                // first two do not hold.
                if (m == 0 || existencias == 0 || azar.probabilidad(0.3)) {
                    const int c = azar.entre(6, 48);
                    existencias += c;
                    lista.emplace_back(fecha(dia), c, "Compra");
                } else {
                    // Never takes out more than there is, so the stock cannot go below zero. With
                    // 10 bottles: a sale of 6 leaves 4, a draw of 5 is cut to 4 and leaves 0, and
                    // the next movement has to be a purchase.
                    const int c = std::min(existencias, azar.entre(1, 6));
                    existencias -= c;
                    lista.emplace_back(fecha(dia), -c, azar.probabilidad(0.9) ? "Venta" : "Rotura");
                }
            }
            // The class follows the name only when it is not a colour or sparkling: "VIÑA GARCÍA
            // CRIANZA", but just "VIÑA GARCÍA" for a white. The wine is written before its
            // movements, which had to be held in `lista` until the stock was known.
            vino(i, std::string(azar.de(kPrefijosVino)) + " " + mayusculas(azar.de(kApellidos)) +
                        (clase == "Blanco" || clase == "Rosado" || clase == "Espumoso" ? "" : " " + mayusculas(clase)),
                 azar.entre(2005, 2023), azar.de(kVolumenes), azar.de(kDenominaciones), azar.de(kOrigenes),
                 redondear(coste * 0.9, 2), coste, redondear(coste * azar.real(2.0, 3.5), 2), existencias,
                 azar.entre(1, n.bodegas), "Copa " + clase, clase, azar.probabilidad(0.7) ? "1" : "0");
            // The sign of the quantity decides the price: stock coming in carries the cost and a
            // sale price of 0, stock going out the reverse, with three times the cost.
            for (const auto& [f, c, motivo] : lista)
                movimiento(i, f, c, motivo, c > 0 ? coste : 0.0, c > 0 ? 0.0 : redondear(coste * 3, 2));
            const int uvas = azar.entre(1, 3);
            int queda = 100;
            std::set<int> usadas;
            for (int u = 0; u < uvas; ++u) {
                const int iduva = azar.entre(1, int(kVariedades.size()));
                // A grape drawn twice for the same wine is skipped, so a wine may end up with
                // fewer grapes than `uvas`.
                if (!usadas.insert(iduva).second) continue;
                // The upper limit leaves at least 1 for each grape still to come. With three
                // grapes the first can take at most 100 - 2 = 98, and the last turn takes whatever
                // is left.
                const int parte = u == uvas - 1 ? queda : azar.entre(1, queda - (uvas - u - 1));
                queda -= parte;
                variedad(i, iduva, parte);
            }
            const int distribuidores = azar.entre(1, 2);
            std::set<int> elegidos;
            // The set drops a repeated supplier, so two draws may give a single row.
            for (int d = 0; d < distribuidores; ++d) elegidos.insert(azar.de(proveedoresVino));
            for (int p : elegidos) distribuidor(p, i, redondear(coste * azar.real(0.9, 1.1), 2));
        }
    }

    // Clients come before the menus that name them, and the dishes of menus and cartas come from
    // `fichas`, so fichasYRecetas must have run.
    void clientesMenusYCartas() {
        Sentencia cliente(db,
                          "INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2, ciudad, pais, telefono, "
                          "movil, email, alergico, gusta) VALUES (?, ?, ?, ?, ?, 'España', ?, ?, ?, ?, ?)");
        for (int i = 1; i <= n.clientes; ++i)
            cliente(i, azar.de(kNombres), azar.de(kApellidos), azar.de(kApellidos), azar.de(kCiudades),
                    "9" + std::to_string(10000000 + azar.entre(0, 89999999)),
                    "6" + std::to_string(10000000 + azar.entre(0, 89999999)),
                    "cliente" + std::to_string(i) + "@correo.es",
                    azar.probabilidad(0.1) ? minusculas(kIngredientes[azar.siguiente() % kIngredientes.size()]) : "",
                    azar.probabilidad(0.3) ? "Mesa junto a la ventana" : "");

        Sentencia menu(db,
                       "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax, idclientes, especial) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)");
        Sentencia plato(db,
                        "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) "
                        "VALUES (?, ?, ?, ?, ?, ?)");
        Sentencia vinoMenu(db, "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (?, ?, ?, ?)");
        int idPlato = 0;
        for (int i = 1; i <= n.menus; ++i) {
            // Drawn for every menu, even for the four in ten or so that end up without a client.
            const int idCliente = azar.entre(1, n.clientes);
            const bool conCliente = azar.probabilidad(0.6);
            const std::string nombre = std::string(azar.de(kMenus)) + " " + azar.de(kApellidos);
            const std::string f = fecha(azar.entre(0, 3650));
            // Two calls because the type decides what is bound: an int and a nullptr cannot be the
            // two halves of one conditional expression. A menu without a client stores NULL there
            // and is never marked special.
            if (conCliente)
                menu(i, nombre, f, redondear(azar.real(25, 120), 2), azar.entre(2, 250), idCliente,
                     azar.probabilidad(0.2) ? "1" : "0");
            else
                menu(i, nombre, f, redondear(azar.real(25, 120), 2), azar.entre(2, 250), nullptr, "0");
            const int platos = azar.entre(4, 9);
            // The dishes take the classifications in order, starting at the first, and not the one
            // their own sheet is filed under. The row's key is counted across all menus.
            for (int p = 0; p < platos; ++p)
                plato(++idPlato, i, azar.de(fichas), kClasificaciones[size_t(p) % kClasificaciones.size()],
                      redondear(azar.real(0.5, 3), 2), p + 1);
            const int vinos = azar.entre(1, 4);
            for (int v = 0; v < vinos; ++v) vinoMenu(azar.entre(1, n.vinos), i, azar.entre(1, 3), v + 1);
        }

        Sentencia carta(db, "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (?, ?, ?)");
        Sentencia platoCarta(db,
                             "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, "
                             "Porcen, orden) VALUES (?, ?, ?, ?, ?, ?, ?)");
        int idPlatoCarta = 0;
        for (int i = 1; i <= n.cartas; ++i) {
            // Twelve cartas fill a year: the season changes with each one and the room every four.
            // Carta 1 is PRIMAVERA 2000 - SALÓN, carta 5 PRIMAVERA 2000 - TERRAZA, and carta 13
            // starts 2001 in the SALÓN again, so no name repeats. The date is drawn apart and need
            // not agree with the name.
            const int anio = 2000 + (i - 1) / 12;
            carta(i,
                  "CARTA DE " + std::string(kTemporadas[size_t(i - 1) % 4]) + " " + std::to_string(anio) + " - " +
                      kSalas[size_t((i - 1) / 4) % 3],
                  fecha(azar.entre(0, 3650)));
            const int platos = azar.entre(10, 30);
            // From 10 to 30 dishes over twelve classifications: the thirteenth goes back to the
            // first, so longer cartas have several dishes in each.
            for (int p = 0; p < platos; ++p)
                platoCarta(++idPlatoCarta, i, azar.de(fichas), kClasificaciones[size_t(p) % kClasificaciones.size()],
                           1.0, azar.probabilidad(0.5) ? double(azar.entre(20, 40)) : 0.0, p + 1);
        }
    }

    // Writes the yield tests, the portion controls, the covers by day and the glossary. It needs
    // `productos`, with their prices, and `fichas`.
    void controles() {
        Sentencia test(db,
                       "INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant, Peso_perdida_cant, "
                       "Peso_perdida_porc, Raciones, Peso_medio, Coste_raciones, Ruta_producto, "
                       "Ruta_producto_terminado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '')");
        Sentencia aplicacion(db,
                             "INSERT INTO Test_rendimiento_aplicacion (Id_test, Nombre_aplicacion, Aplicacion_peso, "
                             "\"Aplicación_porc\", \"Aplicación_coste\", Orden) VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= n.tests; ++i) {
            // A reference to the stored pair; `productos` no longer changes at this point, so it
            // stays valid through the loop.
            const auto& [idp, precio] = azar.de(productos);
            const double bruto = redondear(azar.real(1, 20), 3);
            const double perdida = redondear(bruto * azar.real(0.05, 0.5), 3);
            const double raciones = double(azar.entre(2, 60));
            // The derived columns follow from gross weight, loss, portions and price. With 10
            // gross, 2 lost, 20 portions and a price of 5: the loss is 20 %, the mean weight 8 /
            // 20 = 0.4 and a portion costs 10 x 5 / 20 = 2.5, since the loss is paid for as well.
            // `raciones` is a double, so nothing is divided as integers.
            test(i, idp, fecha(azar.entre(0, 3650)), bruto, perdida, redondear(perdida * 100 / bruto, 2), raciones,
                 redondear((bruto - perdida) / raciones, 3), redondear(bruto * precio / raciones, 2));
            const int usos = azar.entre(2, 5);
            for (int u = 0; u < usos; ++u) {
                // The usable weight is split equally. In the example above with four uses, each
                // gets 2, which is 20 % of the gross weight and costs 10; shares and loss together
                // make 100 % except for rounding.
                const double peso = redondear((bruto - perdida) / usos, 3);
                aplicacion(i, kAplicaciones[size_t(u) % kAplicaciones.size()], peso,
                           redondear(peso * 100 / bruto, 2), redondear(peso * precio, 2), u + 1);
            }
        }

        Sentencia control(db,
                          "INSERT INTO Control_raciones (Id, Fecha, Num_comensales, Id_Carta, Num_raciones_S1, "
                          "Num_raciones_S2) VALUES (?, ?, ?, ?, ?, ?)");
        Sentencia plato(db,
                        "INSERT INTO Control_raciones_fichas (Id_control_raciones, Id_ficha, Raciones_S1, "
                        "Raciones_S2, Para) VALUES (?, ?, ?, ?, ?)");
        for (int i = 1; i <= n.controles; ++i) {
            const int platos = azar.entre(5, 15);
            // Portions are drawn before anything is written, because the control's own row carries
            // their totals and goes in ahead of its dishes.
            std::vector<std::pair<int, int>> raciones;
            int s1 = 0, s2 = 0;
            for (int p = 0; p < platos; ++p) {
                raciones.emplace_back(azar.entre(0, 20), azar.entre(0, 20));
                s1 += raciones.back().first;
                s2 += raciones.back().second;
            }
            // One control a day, from 2015-01-02 on, with totals that match the rows written next.
            control(i, fecha(i), azar.entre(10, 120), azar.entre(1, n.cartas), double(s1), double(s2));
            // Every fifth dish goes under "PLATOS DEL DÍA"; the others keep the classification of
            // their position.
            for (int p = 0; p < platos; ++p)
                plato(i, azar.de(fichas), double(raciones[size_t(p)].first), double(raciones[size_t(p)].second),
                      p % 5 == 4 ? "PLATOS DEL DÍA" : kClasificaciones[size_t(p) % kClasificaciones.size()]);
        }

        Sentencia cubiertos(db,
                            "INSERT INTO Control_cubiertos (Fecha, Tipo_1_A, Tipo_2_A, Tipo_3_A, Tipo_4_A, "
                            "Tipo_5_A, Tipo_6_A, Tipo_1_B, Tipo_2_B, Tipo_3_B, Tipo_4_B, Tipo_5_B, Tipo_6_B) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // One row for each day without gaps or repeats. The 730 of scale 1 run from 2015-01-01 to
        // 2016-12-30, since 2016 is a leap year.
        for (int d = 0; d < n.cubiertos; ++d)
            cubiertos(fecha(d), azar.entre(0, 80), azar.entre(0, 40), azar.entre(0, 20), azar.entre(0, 10),
                      azar.entre(0, 10), azar.entre(0, 4), azar.entre(0, 80), azar.entre(0, 40), azar.entre(0, 20),
                      azar.entre(0, 10), azar.entre(0, 10), azar.entre(0, 4));

        Sentencia termino(db, "INSERT INTO Glosario (termino, \"definición\") VALUES (?, ?)");
        // The number in the term keeps entries apart once the list of dishes starts again.
        for (int i = 1; i <= n.glosario; ++i)
            termino(std::string(kPlatos[size_t(i) % kPlatos.size()]) + " " + std::to_string(i),
                    "Técnica de cocina número " + std::to_string(i) + ".");
    }

    // The sheet of the costing benchmark (bench/fichas_bench.cpp): two base recipes of 25 lines
    // in three paras each, and a production sheet holding the 50 lines of both, as adding the
    // two recipes to a sheet leaves it. Written last, so that the rest of the file does not
    // depend on it.
    long long escalar(const std::string& sql) {
        // Reads one whole number. No row gives 0, and so does max() over no rows: it returns a
        // NULL, which SQLite reads as 0. The callers count on that to start numbering in an empty
        // range.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw ErrorSql(sqlite3_errmsg(db));
        const long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return v;
    }

    // Draws both recipes in memory first, because their lines are written twice: once in each
    // recipe and once more in the sheet that joins them. New keys and numbers continue from the
    // highest in the tables.
    void fichaDeCincuentaLineas() {
        Sentencia ficha(db,
                        "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, "
                        "idclasi_ficha, PARTIDA, Zanet, RB) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)");
        Sentencia linea(db,
                        "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, "
                        "orden) VALUES (?, ?, ?, ?, '', ?)");
        Sentencia paso(db,
                       "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, \"Paraelaboración\", \"Elaboración\", "
                       "idficha, orden) VALUES (?, ?, ?, ?, ?)");
        struct Linea {
            int producto;
            double cantidad;
            int para;
        };
        static const std::array<const char*, 6> paras{"HUESOS", "VERDURAS", "REDUCCIÓN", "SOFRITO", "ÑORAS", "ACABADO"};
        std::array<std::vector<Linea>, 2> recetas;
        // Shared by both recipes, so the joined sheet has 50 different products whenever the
        // catalogue has that many.
        std::set<int> usados;
        for (int r = 0; r < 2; ++r)
            while (recetas[size_t(r)].size() < 25) {
                const int producto = azar.de(productos).first;
                // A product already used is drawn again, but only while some remain unused. In a
                // catalogue of fewer than 50 products the second condition lets repeats through;
                // without it the loop would never end.
                if (!usados.insert(producto).second && usados.size() < productos.size()) continue;
                const int k = int(recetas[size_t(r)].size());
                // Splits the 25 lines into three consecutive groups: k from 0 to 8 gives 0, 9 to
                // 16 gives 1 and 17 to 24 gives 2. The first recipe uses paras 0 to 2 and the
                // second 3 to 5.
                recetas[size_t(r)].push_back({producto, redondear(azar.real(0.005, 1.5), 3), r * 3 + k * 3 / 25});
            }
        long long id = escalar("SELECT max(IDFICHA) FROM FICHASPRODUCCION");
        long long idPaso = escalar("SELECT max(IdElaboracion) FROM FICHASPROELABORACIONES");
        // The next free number of a classification. At scale 1 the dishes reach 7200, so the sheet
        // gets 7201; with none there the query gives 0, the classification itself wins and the
        // result is 7001. It reads the table at each call, so the second recipe already counts the
        // first.
        auto numero = [&](int clase) {
            return std::max<long long>(escalar("SELECT max(NUMFICHA) FROM FICHASPRODUCCION WHERE NUMFICHA >= " +
                                                  std::to_string(clase) + " AND NUMFICHA < " +
                                                  std::to_string(clase + 1000)),
                                          clase) + 1;
        };
        // 13000 and 7000: the first classification of base recipes and the seventh of dishes, both
        // made by lookups at any scale.
        const int claseRB = int(kClasificaciones.size() + 1) * 1000, claseFicha = 7000;
        const std::array<const char*, 2> nombres{"Fondo oscuro de la casa", "Salsa de ñoras de la casa"};
        for (int r = 0; r < 2; ++r) {
            ficha(++id, numero(claseRB), nombres[size_t(r)], 10, 0.0, claseRB, "Salsas", 1);
            // Within a recipe the order starts at 1, so the three groups of the second recipe have
            // their offset of 3 taken off.
            for (const Linea& l : recetas[size_t(r)])
                linea(id, l.producto, l.cantidad, paras[size_t(l.para)], l.para - r * 3 + 1);
            paso(++idPaso, paras[size_t(r * 3)], "Tostar, cubrir y reducir.", id, 1);
        }
        ficha(++id, numero(claseFicha), "Carrillera estofada con fondo y salsa de la casa", 10, 24.5, claseFicha,
              "Carnes", 0);
        // In the sheet the groups keep running, 1 to 6: the recipes stay one behind the other.
        // "ÑORAS", index 4, has order 2 in its recipe and 5 here.
        for (int r = 0; r < 2; ++r)
            for (const Linea& l : recetas[size_t(r)]) linea(id, l.producto, l.cantidad, paras[size_t(l.para)], l.para + 1);
        paso(++idPaso, "CARRILLERA", "Estofar la carrillera en el fondo y napar con la salsa.", id, 1);
    }

    // The largest sheet (the costing and print benchmarks): 300 lines, the first of them the
    // lines of whole base recipes of the sample (the first ones by key, each its own run, as
    // adding them to a sheet leaves it), the rest lines of its own. Written after the 50-line
    // sheet, so that nothing before it changes.
    void fichaDeTrescientasLineas() {
        constexpr int kLineas = 300, kDeRecetas = 220;
        long long id = escalar("SELECT max(IDFICHA) FROM FICHASPRODUCCION") + 1;
        long long idPaso = escalar("SELECT max(IdElaboracion) FROM FICHASPROELABORACIONES");
        const int claseFicha = 7000;
        // The same rule as `numero` above, for the dishes' classification 7000: one more than the
        // highest in use, or 7001 if there is none.
        const long long num = std::max<long long>(escalar("SELECT max(NUMFICHA) FROM FICHASPRODUCCION WHERE NUMFICHA "
                                                          ">= 7000 AND NUMFICHA < 8000"),
                                                  claseFicha) + 1;
        Sentencia ficha(db,
                        "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, "
                        "idclasi_ficha, PARTIDA, MISEPLACE, PRESENTACION, Zanet, RB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)");
        ficha(id, num, "Cocido completo de la casa con sus recetas base", 40, 32.0, claseFicha, "Carnes",
              "Preparar los fondos y las guarniciones la víspera.", "Servir en tres vuelcos.");
        // Whole recipes in key order while they fit.
        sqlite3_stmt* st = nullptr;
        // Uses the SQLite calls directly because Sentencia runs statements that return no rows.
        // The join gives each recipe with its number of lines, in key order.
        if (sqlite3_prepare_v2(db,
                               "SELECT f.IDFICHA, COUNT(*) FROM FICHASPRODUCCION AS f JOIN FICHASPRODUCTO AS l ON "
                               "l.idficha = f.IDFICHA WHERE f.RB = 1 GROUP BY f.IDFICHA ORDER BY f.IDFICHA",
                               -1, &st, nullptr) != SQLITE_OK)
            throw ErrorSql(sqlite3_errmsg(db));
        std::vector<long long> recetas;
        int lineas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int n = sqlite3_column_int(st, 1);
            // Stops at the first recipe that does not fit, without looking for a shorter one
            // further on: with 210 lines taken, one of 18 would make 228, so the copy ends at 210.
            if (lineas + n > kDeRecetas) break;
            recetas.push_back(sqlite3_column_int64(st, 0));
            lineas += n;
        }
        // The reading ends before the copying starts, since `copiar` inserts into the very table
        // this query reads.
        sqlite3_finalize(st);
        // The parameters are, in order, the new sheet, the place of the recipe and the recipe to
        // copy. Inner groups keep their names but all the lines of a recipe get one single
        // `orden`; the ORDER BY makes the copies go in as the recipe had them.
        Sentencia copiar(db,
                         "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, orden) "
                         "SELECT ?, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, ? FROM FICHASPRODUCTO "
                         "WHERE idficha = ? ORDER BY orden, Id_fichasproducto");
        for (size_t r = 0; r < recetas.size(); ++r) copiar(id, int(r) + 1, recetas[r]);
        Sentencia linea(db,
                        "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, "
                        "orden) VALUES (?, ?, ?, ?, '', ?)");
        static const std::array<const char*, 3> propios{"CARNES DEL COCIDO", "VERDURAS DEL COCIDO", "ACABADO"};
        // `k` counts only the sheet's own lines, while `lineas` goes on from the copied ones, so
        // the total is 300 however many the recipes gave.
        for (int k = 0; lineas < kLineas; ++k, ++lineas) {
            // Divides by 81: k from 0 to 26 gives 0, 27 to 53 gives 1 and 54 to 80 gives 2. When
            // the recipes fall well short of 220 there are more than 81 own lines and the quotient
            // reaches 3, so it is cut to the last of the three names.
            const int para = k * 3 / (kLineas - kDeRecetas + 1);
            linea(id, azar.de(productos).first, redondear(azar.real(0.005, 1.5), 3), propios[size_t(std::min(para, 2))],
                  int(recetas.size()) + 1 + std::min(para, 2));
        }
        Sentencia paso(db,
                       "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, \"Paraelaboración\", \"Elaboración\", "
                       "idficha, orden) VALUES (?, ?, ?, ?, ?)");
        // One step for each of the sheet's own groups; those of the copied recipes are not brought
        // along.
        for (int p = 0; p < 3; ++p)
            paso(++idPaso, propios[size_t(p)], "Paso " + std::to_string(p + 1) + ": cocer, desgrasar y reservar.", id,
                 p + 1);
    }
};

// Scales beyond it are refused: the kitchens the benchmarks are meant for end there (scale 10:
// 200 000 products, 30 000 sheets, a file of about 135 MB written in one transaction).
constexpr double kEscalaMaxima = 10;

// Ends the program: with 0 and the long text on standard output when help was asked for, otherwise
// with 2 and just the usage line on standard error. It is called only while reading the arguments,
// before there is a file to tidy up, since exit does not unwind main.
[[noreturn]] void uso(bool ayuda = false) {
    std::fprintf(ayuda ? stdout : stderr,
                 "uso: make_sample_db SALIDA.mdb [--seed N] [--escala F] [--esquema FICHERO.sql]...\n");
    if (ayuda)
        std::printf("  --seed N     semilla (1 por omisión): la misma semilla y escala dan el mismo fichero\n"
                    "  --escala F   tamaño de la cocina, de más de 0 a %g: 1 da 20 000 productos, 3 000 fichas,\n"
                    "               2 000 vinos y 5 000 clientes; 5 da 100 000 productos y 15 000 fichas\n"
                    "  --esquema    ficheros SQL del esquema (los de data/ por omisión)\n",
                    kEscalaMaxima);
    std::exit(ayuda ? 0 : 2);
}

// Reads the whole file as bytes, so the UTF-8 of the schema arrives unchanged. A file that cannot
// be opened throws, and main then drops the database it had begun.
std::string leerFichero(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f) throw std::runtime_error("no se puede leer " + ruta);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

// Reads the arguments, builds the database in a temporary file and only then gives it its name.
// Returns 0 when done, 2 for wrong arguments and 1 when the work itself fails.
int main(int argc, char** argv) {
    std::string salida;
    std::uint64_t semilla = 1;
    double escala = 1.0;
    std::vector<std::string> esquema;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves `i` with it, so the loop does not read the
        // value again as an option. An option at the end of the line without its value ends in the
        // usage text.
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) uso();
            return argv[++i];
        };
        try {
            if (a == "--help" || a == "-h")
                uso(true);
            else if (a == "--seed")
                semilla = std::stoull(valor());
            else if (a == "--escala")
                escala = std::stod(valor());
            else if (a == "--esquema")
                esquema.push_back(valor());
            else if (!a.empty() && a[0] == '-')
                uso();
            else if (salida.empty())
                salida = a;
            else
                uso();
        } catch (const std::logic_error&) {
            // stoull and stod report text that is no number, or one out of range, with exceptions
            // derived from logic_error; both end in the usage text.
            uso();
        }
    }
    // Written as a negation so that a NaN, which stod accepts as text, is refused too: `escala <=
    // 0` would be false for it.
    if (salida.empty() || !(escala > 0)) uso();
    if (escala > kEscalaMaxima) {
        std::fprintf(stderr, "make_sample_db: la escala máxima es %g\n", kEscalaMaxima);
        return 2;
    }
    // Files given with --esquema replace the default list, they do not add to it. That list comes
    // from the build as one text with the paths separated by bars, and empty pieces are skipped.
    // The files run in the order given.
    if (esquema.empty()) {
        std::stringstream ss(ESQUEMA_POR_DEFECTO);
        for (std::string f; std::getline(ss, f, '|');)
            if (!f.empty()) esquema.push_back(f);
    }

    Cantidades n;
    n.escalar(escala);

    const auto inicio = std::chrono::steady_clock::now();
    const fs::path destino = salida;
    // Kept next to the destination, so the final rename stays within one file system. Until then
    // an existing file of that name is not touched, and a run that fails leaves it as it was.
    const fs::path temporal = salida + ".nuevo";
    std::error_code ec;
    // Clears what an interrupted run may have left: opening it again would find the old tables
    // there. The error code is ignored because usually there is nothing to delete.
    fs::remove(temporal, ec);
    // Declared outside the try so that the catch can close it.
    sqlite3* db = nullptr;
    try {
        if (sqlite3_open(temporal.c_str(), &db) != SQLITE_OK) throw ErrorSql("no se puede crear " + temporal.string());
        ejecutar(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN");
        // The schema runs inside the transaction already open, so its files must not hold a BEGIN
        // or COMMIT of their own.
        for (const std::string& f : esquema) ejecutar(db, leerFichero(f));
        // Receives a copy of `n`, already scaled; nothing changes it afterwards, so the summary at
        // the end prints the same quantities.
        Generador g{db, Azar(semilla), n, {}, {}, {}};
        g.lookups();
        g.productosYProveedores();
        g.fichasYRecetas();
        g.banquetes();
        g.bodega();
        g.clientesMenusYCartas();
        g.controles();
        // These two go last and in this order: they read the highest keys and numbers in the
        // tables, and the second may take the recipes of the first among those it copies.
        g.fichaDeCincuentaLineas();
        g.fichaDeTrescientasLineas();
        ejecutar(db, "COMMIT");
        sqlite3_close(db);
        // Set to null so that the catch does not close it again if the rename throws.
        db = nullptr;
        fs::rename(temporal, destino);
    } catch (const std::exception& e) {
        // Closing first undoes the open transaction and releases the file, which on some systems
        // could not be deleted while open. sqlite3_open may leave a handle even when it fails, and
        // that one is closed here too.
        if (db) sqlite3_close(db);
        fs::remove(temporal, ec);
        std::fprintf(stderr, "make_sample_db: %s\n", e.what());
        return 1;
    }
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // The figures are the quantities asked for: the four sheets added by the last two steps are
    // not in the count, and teas are shown apart from products.
    std::printf("%s: %d productos, %d tés, %d proveedores, %d fichas, %d menús, %d cartas, %d vinos, %d clientes "
                "(semilla %llu, escala %g, %.2f s)\n",
                salida.c_str(), n.productos, n.tes, n.proveedores, n.fichas, n.menus, n.cartas, n.vinos, n.clientes,
                static_cast<unsigned long long>(semilla), escala, segundos);
    return 0;
}
