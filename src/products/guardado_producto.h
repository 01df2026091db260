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
    QVariant valor;  // the exact price the text stands for; Null: the text read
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

// A reason not to save, with the message box that tells it.
struct Aviso {
    QString texto;
    QString titulo;
};

class GuardadoProducto {
public:
    // Whether the save gives the product a new NUMPRODUCTO: when it is new, or when its family
    // on screen differs from the family it was shown with (trimmed, case ignored).
    static bool renumera(bool nuevo, const QString& familia, const QString& familiaMostrada);

    // The checks that need no database: the four mandatory fields (name, price, unit, family;
    // the message lists those left empty, in that order), then a price that must be a number.
    static std::optional<Aviso> comprobarCampos(const FichaProducto& f);
    // The checks on the database before writing: a stored product that another copy of the
    // program deleted meanwhile, and a family whose block of numbers is full.
    static std::optional<Aviso> comprobarBase(plataforma::ConexionBD& bd, const FichaProducto& f,
                                              const QVariant& id, const QString& familiaMostrada);

    struct Resultado {
        qint64 id = 0;
        std::optional<qint64> numero;  // the new NUMPRODUCTO, when it was given
    };
    // Writes the product (a new one when `id` is null) and rewrites its supplier prices, on
    // `bd`, inside the caller's transaction. Throws ErrorBD (nothing to commit) when the row
    // is gone or the family's block is full, as found inside the transaction.
    static Resultado escribir(plataforma::ConexionBD& bd, const FichaProducto& f, const QVariant& id,
                              const QString& familiaMostrada);
    // Rewrites the product's PRODPRO rows from `filas`, inside the caller's transaction.
    static void escribirProveedores(plataforma::ConexionBD& bd, qint64 id, const QList<PrecioProveedor>& filas);
};

inline const QString kProductoDesaparecido =
    "El producto ya no se encuentra en la base de datos: se ha eliminado desde otro puesto mientras se "
    "modificaba, por lo que no se puede guardar.";
inline const QString kPrecioNoValido = "El Precio medio de compra debe ser un número.";

}  // namespace productos
