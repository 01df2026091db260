#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// The tables behind a costed sheet, and the numbering of new sheets and steps.
//
// Production sheets, base recipes and banquet sheets are one kind of record kept in three
// table sets. Every reader, writer, numbering function and editor class of a sheet takes a
// `JuegoTablasFicha` and names tables and columns only through it; values always reach SQL
// bound. A difference between the three kinds is a field of the set, never a copy of code.
//
//   plataforma::ConexionBD bd(ruta);
//   plataforma::Transaccion t(bd);
//   const fichas::AltaFicha alta = fichas::altaFichaBasica(bd, fichas::kFichasProduccion, nombre, 2000, 12.5);
//   if (!alta) { aviso(alta.error); return; }   // nothing was written
//   ... t.confirmar();
//
// The product numbering (IDPRODUCTO, and NUMPRODUCTO in the family's block of 1000, teas
// included in the key and left out of the number) is the catalogue's: productos::
// Ultimo_Id_Producto, Ultimo_Num_Producto, siguienteNumero and Id_Familia (products/catalogo.h).
namespace fichas {

// One column of a sheet's header row and the editor field that shows it and stores it back.
// A kind of sheet reads and writes exactly the columns of its list: a base recipe, which has
// no sale price or dish data, never shows a sheet's.
struct CampoCabecera {
    enum Clase {
        Texto,      // the text as typed
        Entero,     // a whole number, rounded half to even
        Raciones,   // the portions, as the save's rule takes them (EditorFicha::racionesGuardables)
        Precio,     // the sale price: shown "#,##0.00", stored as a number
        Envasado,   // CARTA: stored "SI" / "NO" shown "Sí" / "No"
        Prioridad,  // the cooling (Enfriamiento) and cooking (Tipo_coccion) codes, "SIDI" ... "NANA"
    };
    QString columna;
    QString control;            // the editor's field; none for `Prioridad`, which fills two
    Clase clase = Texto;
    bool blancosVacio = false;  // a text of blanks stores Null (an empty field always does)
    bool recortado = false;     // stored trimmed
    QString siVacio = {};       // shown for a Null column (" " on a list of fixed choices)
};

struct JuegoTablasFicha {
    // Header table: one row per sheet, keyed by IDFICHA, shown in NUMFICHA order inside its
    // classification, named by NOMBREFICHA, with NUMRACIONES portions and a sale price.
    QString cabecera;
    QString colPrecioVenta;  // PRECIOVENTA, or PVP on banquet sheets
    int rb = 0;              // the value of RB its rows keep: 1 marks the base recipes

    // Ingredient lines, read in orden, Id_fichasproducto order.
    QString lineas;
    QString colLineaId;       // Id_fichasproducto (numbered by the engine)
    QString colLineaFicha;    // the sheet's IDFICHA
    QString colLineaProducto; // IDPRODUCTO
    QString colLineaCantidad; // quantity for NUMRACIONES portions
    QString colLineaPara;     // the para (section) of the line
    QString colLineaObservaciones;
    QString colLineaOrden;    // ordinal of the line's para in the sheet

    // Elaboration steps, one row per para, read in orden.
    QString pasos;
    QString colPasoId;     // IdElaboracion, IdElaboración on banquet sheets
    QString colPasoFicha;
    QString colPasoPara;
    QString colPasoTexto;
    QString colPasoOrden;

    // Classifications: NUMCLASI starts a block of `bloque` sheet numbers (NUMCLASI + 1 to
    // NUMCLASI + bloque - 1).
    QString clasificaciones;
    qint64 bloque = 1000;

    // The value of "Materiales Restaurante".Banquete that marks this set's materials.
    int banquete = 0;

    // "fichas", "recetas base", "fichas de banquete": the records, in messages.
    QString nombrePlural;

    // The prints (sheets/impresion_fichas.h): "Fichas de Producción" or "Fichas de Producción
    // de banquetes" in their captions, questions and titles.
    QString nombreImpresion;
    // The landscape sheet of the chosen-sheets and listing prints is also given the restaurant
    // (field 9) and the centre (field 10).
    bool nombresEnApaisada = false;

    // The header columns the editor shows and the save writes, the name first; besides them
    // every kind keeps idclasi_ficha, NUMFICHA and Zanet, which the window handles itself.
    QList<CampoCabecera> camposCabecera;
};

// FICHASPRODUCCION (RB 0), FICHASPRODUCTO, FICHASPROELABORACIONES, CLASIFICACION, blocks of 1000.
extern const JuegoTablasFicha kFichasProduccion;
// The same tables with RB 1, classified in CLASIFICACION_RB.
extern const JuegoTablasFicha kRecetasBase;
// FICHASDEPRODUCCION (sale price PVP), RELACIONALFICHASPRODUCTOS, fichaselaboraciones,
// clasifichasdeproduccion, blocks of 100, materials marked Banquete 1. Keyed apart from the
// production sheets: the same IDFICHA can name one of each.
extern const JuegoTablasFicha kFichasBanquete;

// ---- Numbering ------------------------------------------------------------------------------
//
// The highest values, as the lookups of the sheet windows report them:
//   Ultimo_Id_Ficha: highest IDFICHA the header table has ever given (both RB values;
//     ConexionBD::ultimoIdDado), 0 when none;
//   Ultimo_Num_Ficha: highest NUMFICHA stored in [idClasi, idClasi + bloque), idClasi when none
//     (the block test looks at NUMFICHA alone, whatever RB says);
//   Ultimo_Id_Elab: highest step key the steps table has ever given, 0 when none.
qint64 Ultimo_Id_Ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j);
qint64 Ultimo_Num_Ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi);
qint64 Ultimo_Id_Elab(plataforma::ConexionBD& bd, const JuegoTablasFicha& j);

// The keys of new rows. Call them inside the write transaction that inserts the rows, so
// that two copies of the program sharing the file never hand out the same key.
// IDFICHA: one above the highest ever given (ConexionBD::siguienteId), never below 1 (a file
// holding only the reserved row -1 gives 1).
qint64 siguienteIdFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j);
// NUMFICHA of a sheet entering classification idClasi: highest in its block + 1, idClasi + 1
// for an empty block; none when the block's last number is in use (a sheet is never numbered
// in the next classification's block).
std::optional<qint64> siguienteNumFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi);
// The key of a new step: one above the highest the steps table has ever given, asked again for
// every row.
qint64 siguienteIdElab(plataforma::ConexionBD& bd, const JuegoTablasFicha& j);
// "La clasificación 'POSTRES' no admite más fichas: ..." for a full block.
QString mensajeBloqueCompleto(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi);

// The keys given to a new sheet, or why none could be given (then nothing was written).
struct AltaFicha {
    qint64 idFicha = 0;
    qint64 numFicha = 0;
    QString error;
    explicit operator bool() const { return error.isEmpty(); }
};
// The classification key a header row of the set is written with: `clave`, the key the window
// kept for the classification it shows as `nombre`; Null for none. Throws plataforma::ErrorBD
// naming it when that classification is gone (deleted meanwhile, or a name no classification
// holds: registro::claveVigente), so that nothing is written.
QVariant clasificacionAGuardar(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QVariant& clave,
                               const QString& nombre);

// The keys a new sheet of classification idClasi would get, without writing.
AltaFicha clavesNuevaFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi);
// Writes a bare new sheet (the dish that a menu, a carta or a replace-dish command creates by
// name): NOMBREFICHA, idclasi_ficha, NUMFICHA, the sale price (a null QVariant leaves it
// empty), Zanet 1 and the set's RB. Inside the caller's write transaction, which collects what
// it names: the classification is the one keyed `clasificacionElegida`, picked as `clasificacion`; one
// deleted meanwhile throws plataforma::ErrorBD naming it (registro::claveVigente), and nothing
// is written.
AltaFicha altaFichaBasica(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& nombre,
                          const QVariant& clasificacionElegida, const QVariant& precioVenta = {},
                          const QString& clasificacion = QString());

}  // namespace fichas
