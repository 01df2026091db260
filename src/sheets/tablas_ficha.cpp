/*
 * Describes the table sets a sheet can be stored in and produces the keys and first row of a new
 * sheet. Each set is a constant with table and column names, block size, wording and header
 * fields; the functions take one as a parameter and build their SQL from it, so the same code
 * serves production sheets, base recipes and banquet sheets. A new sheet passes through a fixed
 * sequence: the classification is settled, the next number in its block is found, the id is
 * fetched and the row is inserted. A full block ends that sequence with a message and no row.
 */
#include "tablas_ficha.h"

#include "consultas_ficha.h"

#include "platform/bd.h"
#include "registro/filas_enlazadas.h"

namespace fichas {

using plataforma::nombreSql;

namespace {

using C = CampoCabecera;

// The packing and cooking data of the vacuum-packing tab, stored alike by sheets and banquet
// sheets: the cooking time in `aleman`, the two codes in `prioridad`.
QList<CampoCabecera> camposEnvasado() {
    return {{"CARTA", "Envasado", C::Envasado, true, false, " "},
            {"tecnicas", "Tipobolsa", C::Texto, true, false, " "},
            {"NºRACESCAND", "Ancho_bolsa", C::Entero},
            {"Trebalu", "Alto_bolsa", C::Entero},
            {"cantidad", "Temperatura_cor_prod", C::Entero},
            {"aleman", "Tiempo_coccion", C::Texto, true, false, " "},
            {"prioridad", "", C::Prioridad}};
}

QList<CampoCabecera> camposFichas() {
    // The packing fields added at the end use `aleman` for the cooking time, so this list has no
    // German name. Base recipes lie in the same table but use that column for the name, which is
    // why the two lists can't simply be merged.
    QList<CampoCabecera> r{{"NOMBREFICHA", "nombre", C::Texto, false, true},
                           {"ingles", "Nombre_ingles"},
                           {"frances", "Nombre_frances"},
                           {"italiano", "Nombre_italiano"},
                           {"NUMRACIONES", "num_raciones", C::Raciones},
                           {"TEMPERATURA", "Temperatura"},
                           {"PARTIDA", "Partida"},
                           {"TIPOPLATO", "Tipo_de_plato"},
                           {"ESTACION", "Estacion"},
                           {"PUNTUACIÓNPLATO", "Calificacion"},
                           {"añodiseño", "Año_diseño", C::Entero},
                           {"PRECIOVENTA", "precioventa", C::Precio},
                           {"MISEPLACE", "Preparaciones"},
                           {"PRESENTACION", "Presentacion"},
                           {"explicacion", "Explicacion"},
                           {"OBSERVACIONES", "Observaciones"},
                           {"CAMBIOS", "Cambios"},
                           {"RUTA", "Ruta"}};
    return r << camposEnvasado();
}

// A base recipe: its names (the German one in `aleman`), portions, station, design year,
// remarks and photo; no sale price and no dish data.
QList<CampoCabecera> camposRecetas() {
    return {{"NOMBREFICHA", "nombre", C::Texto, true, true},
            {"ingles", "Nombre_ingles"},
            {"frances", "Nombre_frances"},
            {"italiano", "Nombre_italiano"},
            {"aleman", "Nombre_aleman"},
            {"NUMRACIONES", "num_raciones", C::Raciones},
            {"PARTIDA", "Partida"},
            {"añodiseño", "Año_diseño", C::Entero},
            {"OBSERVACIONES", "Observaciones"},
            {"RUTA", "Ruta"}};
}

// A banquet sheet: no translations, rating, preparations or changes; weight, size and the
// seven mise-en-place texts; a text of blanks counts as empty in most boxes.
QList<CampoCabecera> camposBanquetes() {
    QList<CampoCabecera> r{{"NOMBREFICHA", "nombre", C::Texto, true, true},
                           {"NUMRACIONES", "num_raciones", C::Raciones},
                           {"TEMPERATURA", "Temperatura", C::Texto, true},
                           {"PARTIDA", "Partida", C::Texto, true},
                           {"TIPOPLATO", "Tipo_de_plato", C::Texto, true},
                           {"ESTACION", "Estacion", C::Texto, true},
                           {"PESO", "Peso"},
                           {"MEDIDAS", "Medida"},
                           {"añodiseño", "Año_diseño", C::Entero},
                           {"PVP", "precioventa", C::Precio},
                           {"PRESENTACION", "Presentacion"},
                           {"EXPLICACION", "Explicacion"},
                           {"OBSERVACIONES", "Observaciones"},
                           {"RUTA", "Ruta"}};
    r << camposEnvasado();
    // The first text of each pair is a column name and has to match the table letter for letter,
    // the blank in the first one included.
    static const char* const kMissemplace[7][2] = {
        {"MISEE PLACE1", "Missemplace(0)"},       {"MISEENPLACE2", "Missemplace(1)"},
        {"MISEENPLACE3", "Missemplace(2)"},       {"materialpresentacion", "Missemplace(3)"},
        {"Otrasopciones", "Missemplace(4)"},      {"almacenamiento", "Missemplace(5)"},
        {"transporte", "Missemplace(6)"}};
    for (const auto& m : kMissemplace) r << CampoCabecera{m[0], m[1], C::Texto, true};
    return r;
}

}  // namespace

// The values are matched to the members of JuegoTablasFicha by position, so a member added or
// moved there has to be added or moved in this constant and in the banquet one as well.
const JuegoTablasFicha kFichasProduccion{
    "FICHASPRODUCCION", "PRECIOVENTA", 0,
    "FICHASPRODUCTO", "Id_fichasproducto", "idficha", "IDPRODUCTO", "Cantidad", "Para", "Observacionesdecompra", "orden",
    "FICHASPROELABORACIONES", "IdElaboracion", "idficha", "Paraelaboración", "Elaboración", "orden",
    "CLASIFICACION", 1000,
    0,
    "fichas",
    "Fichas de Producción",
    false,
    camposFichas(),
};

// The production sheets' tables, told apart by RB and classified apart.
const JuegoTablasFicha kRecetasBase = [] {
    // Copies the constant above while the program starts. Constants in one source file are
    // initialised from top to bottom, so this one must stay below kFichasProduccion. Whatever
    // isn't overwritten here, such as the tables, the price column and the block size, remains
    // that of the production sheets.
    JuegoTablasFicha j = kFichasProduccion;
    j.rb = 1;
    j.clasificaciones = "CLASIFICACION_RB";
    j.nombrePlural = "recetas base";
    j.nombreImpresion = "Recetas Base";
    j.camposCabecera = camposRecetas();
    return j;
}();

// Line and step columns differ between the sets in name or spelling and must be taken from the
// set. IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, Zanet and RB are written out in the
// functions below, so the header table of any set needs them under those names.
const JuegoTablasFicha kFichasBanquete{
    "FICHASDEPRODUCCION", "PVP", 0,
    "RELACIONALFICHASPRODUCTOS", "Id_fichasproducto", "IDFICHA", "idproducto", "cantidad", "para",
    "Observacionesdecompra", "Orden",
    "fichaselaboraciones", "IdElaboración", "IDFICHA", "ParaElaboración", "Elaboración", "Orden",
    "clasifichasdeproduccion", 100,
    1,
    "fichas de banquete",
    "Fichas de Producción de banquetes",
    true,
    camposBanquetes(),
};

qint64 Ultimo_Id_Ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) { return bd.ultimoIdDado(j.cabecera, "IDFICHA"); }

qint64 Ultimo_Num_Ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi) {
    // A classification owns the numbers from its own id up to, but not including, id plus block.
    // With id 2000 and a block of 1000 the search covers 2000 to 2999.
    const QVariant v = bd.valor(
        QString("SELECT max(NUMFICHA) FROM %1 WHERE NUMFICHA >= ? AND NUMFICHA < ?").arg(nombreSql(j.cabecera)),
        {idClasi, idClasi + j.bloque});
    // max() over no rows gives NULL. The classification id then stands in as the last number,
    // which makes the first sheet id + 1.
    return v.isNull() ? idClasi : v.toLongLong();
}

qint64 Ultimo_Id_Elab(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) { return bd.ultimoIdDado(j.pasos, j.colPasoId); }

qint64 siguienteIdFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) {
    // Production sheets and base recipes name the same table and column here, so their ids come
    // from one common run.
    return bd.siguienteId(j.cabecera, "IDFICHA", 1);
}

std::optional<qint64> siguienteNumFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi) {
    // Goes on from the highest number, so gaps below it are not filled: with 2001 and 2003 in use
    // the next is 2004.
    const qint64 n = Ultimo_Num_Ficha(bd, j, idClasi) + 1;
    // The upper limit already lies outside the block. After 2999 in a block of 1000 the next would
    // be 3000, so there is no number to give.
    if (n >= idClasi + j.bloque) return std::nullopt;
    return n;
}

qint64 siguienteIdElab(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) {
    return bd.siguienteId(j.pasos, j.colPasoId, 1);
}

QString mensajeBloqueCompleto(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi) {
    QString nombre = Nombre_Clasificacion(bd, j, idClasi).trimmed();
    // A classification with a blank name, or none, is shown by its number, so the message never
    // has empty quotes.
    if (nombre.isEmpty()) nombre = QString::number(idClasi);
    // The range named starts at id + 1, because the id itself is never handed out as a sheet
    // number: 2001 to 2999 for id 2000 and a block of 1000.
    return QString("La clasificación '%1' no admite más %2: los números del %3 al %4, reservados para ellas, ya "
                   "están todos ocupados.")
        .arg(nombre, j.nombrePlural)
        .arg(idClasi + 1)
        .arg(idClasi + j.bloque - 1);
}

AltaFicha clavesNuevaFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi) {
    AltaFicha r;
    // The number comes first because it is the step that can fail. On a full block the result
    // carries the error text and the id is not asked for. The number is only read, not reserved;
    // it is in use once the row is inserted.
    const std::optional<qint64> num = siguienteNumFicha(bd, j, idClasi);
    if (!num) {
        r.error = mensajeBloqueCompleto(bd, j, idClasi);
        return r;
    }
    r.numFicha = *num;
    r.idFicha = siguienteIdFicha(bd, j);
    return r;
}

QVariant clasificacionAGuardar(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QVariant& clave,
                               const QString& nombre) {
    // The classification table comes from the set, so a base recipe goes by CLASIFICACION_RB
    // although its header row lies in the production table.
    return registro::claveVigente(bd, j.cabecera, "idclasi_ficha", clave, nombre, j.clasificaciones);
}

AltaFicha altaFichaBasica(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& nombre,
                          const QVariant& clasificacionElegida, const QVariant& precioVenta,
                          const QString& clasificacion) {
    // toLongLong() turns a value without a number into 0, so such a sheet takes its number from
    // the block that starts at 0.
    const qint64 idClasi = clasificacionAGuardar(bd, j, clasificacionElegida, clasificacion).toLongLong();
    AltaFicha r = clavesNuevaFicha(bd, j, idClasi);
    // Leaves before the INSERT, so a full block writes nothing and the caller finds the message in
    // the result.
    if (!r) return r;
    // Only the table and price column are put into the text, as names can't be bound; the values
    // are bound. A missing price is stored as a NULL of type double rather than 0, and RB marks
    // which of the two sets sharing the production table the row belongs to.
    bd.ejecutar(QString("INSERT INTO %1 (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, %2, Zanet, RB) "
                        "VALUES (?, ?, ?, ?, ?, 1, ?)")
                    .arg(nombreSql(j.cabecera), nombreSql(j.colPrecioVenta)),
                {r.idFicha, r.numFicha, nombre, idClasi,
                 precioVenta.isValid() ? precioVenta : QVariant(QMetaType(QMetaType::Double)), j.rb});
    return r;
}

}  // namespace fichas
