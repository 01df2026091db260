#pragma once
#include "catalogo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// Saving a product: what the card holds, the checks before writing, and the write of the
// product's row and its supplier prices in the caller's transaction.
namespace productos {

// One supplier price of the product, as the card's supplier grid holds it.
struct PrecioProveedor {
    qint64 idProveedor = 0;
    QString proveedor;
    QString contacto;
    QString telefono;
    QString precio;  // as shown, "#,##0.00##"
    QVariant valor{};  // the exact price the text stands for; Null: the text read
};

// The product card's content, as texts exactly as on screen.
struct FichaProducto {
    QString nombre;
    QString precio;
    // What the save writes as the price: the stored price while the box still shows it, the
    // text read once it was changed (shell::valorCaja); Null: `precio` read.
    QVariant valorPrecio;
    QString unidad;
    QString familia;
    // The unit's and the family's records, by the keys their lists keep with the entries shown
    // or picked (registro/lista_registros.h); a save never looks them up again by name. Null:
    // none, or a unit stored that the table of units does not list (written as shown).
    QVariant claveUnidad;
    QVariant claveFamilia;
    // The fixed text columns (procedencia, calidad, conservacion, Temp_recepcion, Tolerancia,
    // Aspecto, Acond_envase, ruta) by column name.
    QMap<QString, QString> textos;
    std::array<bool, 24> temporadas{};
    // The category tab on screen and its boxes by generic column; Ninguna writes no generic
    // column.
    Categoria categoria = Categoria::Ninguna;
    QMap<QString, QString> genericas;
    QList<PrecioProveedor> proveedores;
};

// The fixed text columns of PRODUCTOS that the card writes, in the order they are written.
const QStringList& columnasTextoFijas();

// A product that the sheet editors create on the way (name, family, unit, price), the family
// and the unit by the keys read when they were picked (registro::elegirEntrada).
struct ProductoNuevo {
    QString nombre;         // stored trimmed, in capitals
    QVariant claveFamilia;  // Null: no family (the default family missing), the block of 0
    QString familia;        // the family as picked, which names it
    QVariant claveUnidad;   // Null: a unit typed that the table of units does not list
    QString unidad;         // stored trimmed
    double precio = 0;
};

// A reason not to save, with the message box that tells it.
struct Aviso {
    QString texto;
    QString titulo;
};

class GuardadoProducto {
public:
    // Whether the save gives the product a new NUMPRODUCTO: when it is new, or when its family
    // on screen is another record than the one it was shown with (keys; Null: none).
    static bool renumera(bool nuevo, const QVariant& familia, const QVariant& familiaMostrada);

    // The checks that need no database: the four mandatory fields (name, price, unit, family;
    // the message lists those left empty, in that order), then a price that must be a number.
    static std::optional<Aviso> comprobarCampos(const FichaProducto& f);
    // The check on the database before writing: a family whose block of numbers is full. `familiaMostrada`
    // is the key of the family the product was shown with (Null for a new one, or none).
    static std::optional<Aviso> comprobarBase(plataforma::ConexionBD& bd, const FichaProducto& f,
                                              const QVariant& id, const QVariant& familiaMostrada);

    struct Resultado {
        qint64 id = 0;
        std::optional<qint64> numero;  // the new NUMPRODUCTO, when it was given
        QVariant unidad;               // the UNIDADES written (crear)
    };
    // Writes the product (a new one when `id` is null, or when its row was deleted meanwhile)
    // and rewrites its supplier prices, on `bd`, inside the caller's transaction, which collects
    // what it names (registro::FilasSinRegistro). Throws ErrorBD (nothing to commit) when the
    // family's block is full, or the unit or the family picked was deleted meanwhile
    // (registro::nombreVigente, registro::claveVigente: the product cannot be stored without
    // them), as found inside the transaction.
    static Resultado escribir(plataforma::ConexionBD& bd, const FichaProducto& f, const QVariant& id,
                              const QVariant& familiaMostrada);
    // Writes the product created on the way, inside the caller's transaction, which collects
    // what it names, and returns its key and number. Throws ErrorBD, writing nothing, when the
    // family's block is full or the family or the unit picked was deleted meanwhile (named by
    // registro::claveVigente and registro::nombreVigente).
    static Resultado crear(plataforma::ConexionBD& bd, const ProductoNuevo& p);
    // Rewrites the product's PRODPRO rows from `filas`, inside the caller's transaction.
    static void escribirProveedores(plataforma::ConexionBD& bd, qint64 id, const QList<PrecioProveedor>& filas);
};

inline const QString kPrecioNoValido = "El Precio medio de compra debe ser un número.";

}  // namespace productos
