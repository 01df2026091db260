#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

#include "registro/estado_guardado.h"

namespace plataforma {
class ConexionBD;
}

// The product catalogue's rules that need no window: the category a family selects and the
// generic columns each category uses, the season columns, and the numbering of products in
// blocks of 1000 per family. Every value reaches SQL as a bound value.
namespace productos {

// The category tab of the product card (its index in the tab strip).
enum class Categoria { Ninguna = 0, General = 1, Quesos = 2, Setas = 3, Pescados = 4 };

// The tab of a family, by its name as stored (plataforma::nombreGuardado: blanks at its ends do
// not count, its letters' case does): "QUESOS" the cheeses, "SETAS Y HONGOS" the mushrooms, the
// five fish and seafood families the fish, any other name (the blank entry too) the general tab.
Categoria categoriaDeFamilia(const QString& familia);

// One generic column and the box of a category tab that shows and writes it.
struct CampoGenerico {
    QString columna;
    QString control;
};
// The generic columns that a category's tab shows and writes, in the order of the table.
const QList<CampoGenerico>& camposDeCategoria(Categoria c);
// Every generic column of the table.
const QStringList& columnasGenericas();

// The 24 season columns: ene, ene1, feb, feb1, ... dic, dic1 (label i shows column i - 1).
const std::array<QString, 24>& columnasTemporada();
// The day range of fortnight i (0-based): "1 - 15", "16 - 31", "16 - 29" for February...
QString rangoQuincena(int i);

// The suggestions of the eight cheese combo boxes, by control name, in their order.
struct Sugerencias {
    QString control;
    QStringList valores;
};
const QList<Sugerencias>& sugerenciasQuesos();

// The default heading of the general tab's free fields.
inline const QString kEscribaAqui = "Escriba aquí ...";

// ---- Numbering ------------------------------------------------------------------------------

// Width of a family's block of product numbers; its first number F is never given.
inline constexpr qint64 kBloqueFamilia = 1000;

// Highest IDPRODUCTO the table has ever given (teas included; ConexionBD::ultimoIdDado); 0 when
// none. A new product's key is ConexionBD::siguienteId, read in the transaction that stores it.
qint64 Ultimo_Id_Producto(plataforma::ConexionBD& bd);
// Highest NUMPRODUCTO in F .. F + 999 (0 excluded); F itself when the block is unused.
qint64 Ultimo_Num_Producto(plataforma::ConexionBD& bd, qint64 familia);
// NUMFAMILIA, as a whole number in text, of the first family (table order) whose name is
// `nombre` as names are compared (plataforma::claveNombre); "0" when none.
QString Id_Familia(plataforma::ConexionBD& bd, const QString& nombre);
// FAMILIA of the family whose NUMFAMILIA starts the block of product number `numero`;
// " " when no family has that number, "" when the family table is empty.
QString Nombre_Familia(plataforma::ConexionBD& bd, qint64 numero);
// The same on the program's database (Ruta_base_datos), for other windows.
qint64 Ultimo_Id_Producto();
qint64 Ultimo_Num_Producto(qint64 familia);
QString Id_Familia(const QString& nombre);
QString Nombre_Familia(qint64 numero);

// The first number of the block that holds `numero` (1999 → 1000, 2000 → 2000).
qint64 inicioBloque(qint64 numero);
// The number the next product of family F gets, or none when its block is full (F + 999 in
// use): a product is never numbered outside its family's block.
std::optional<qint64> siguienteNumero(plataforma::ConexionBD& bd, qint64 familia);
// "La familia ... no admite más productos ..." for a full block.
QString mensajeBloqueCompleto(const QString& familia, qint64 inicio);

// ---- Lookups ----------------------------------------------------------------------------------

// The first product of the number order (teas and unnamed rows excluded) whose name, trimmed
// and in small letters, equals `nombre` trimmed and in small letters.
std::optional<qint64> buscarPorNombre(plataforma::ConexionBD& bd, const QString& nombre);

// The keys of the product window's two record queries, in order: by number (named products),
// and by name (every product but the teas, unnamed ones first).
QList<qint64> clavesPorNumero(plataforma::ConexionBD& bd);
QList<qint64> clavesPorNombre(plataforma::ConexionBD& bd);

// ---- Delete ------------------------------------------------------------------------------------

// Why a product cannot be deleted (the message of the first guard that holds), or nothing.
// A product stays while a production sheet or base recipe, a yield test or a banquet sheet
// uses it.
std::optional<QString> motivoNoBorrable(plataforma::ConexionBD& bd, qint64 id);
// Deletes the product and its supplier prices, inside the caller's transaction.
void borrarProducto(plataforma::ConexionBD& bd, qint64 id);
// The rows a product is made of (its row and supplier prices), which a save compares with
// those shown to find a change saved elsewhere.
QList<registro::FilasRegistro> filasRegistroProducto();

}  // namespace productos
