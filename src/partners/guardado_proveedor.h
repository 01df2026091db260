#pragma once
#include "tabla_precios.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include "registro/estado_guardado.h"

namespace plataforma {
class ConexionBD;
}

// Saving a supplier: its PROVEEDORES row, its product and wine prices and, when asked, the
// purchase price of the products whose price was changed, all in the caller's transaction.
namespace socios {

// A column of PROVEEDORES and the card's control that shows it.
struct CampoProveedor {
    const char* columna;
    const char* control;
    int maximo;  // the control's input limit; 0: none
};
// The 16 columns the card shows and writes, in the order they are written.
const QList<CampoProveedor>& camposProveedor();

struct FichaProveedor {
    QMap<QString, QString> textos;  // by column, exactly as typed
    // The family's record, by the key its list keeps with the entry shown or picked
    // (registro/lista_registros.h): the save writes its name as it is now. Null: none, or a
    // family stored that the table does not list (written as shown).
    QVariant claveFamilia;
    QList<FilaPrecio> productos;
    QList<FilaPrecio> vinos;
    bool recalcular = false;        // set the purchase price of the changed products
};

class GuardadoProveedor {
public:
    // Writes the supplier (a new one when `id` is null: a key never given before), its product and
    // wine prices, and the purchase prices when asked. Returns the supplier's key. Throws
    // ErrorBD; the caller's transaction then writes nothing.
    static qint64 escribir(plataforma::ConexionBD& bd, const FichaProveedor& f, const QVariant& id);
    // The products whose price was changed on screen, in grid order.
    static QList<qint64> productosCambiados(const FichaProveedor& f);
    // The rows a supplier is made of (its row, product and wine prices), which a save
    // compares with those shown to find a change saved elsewhere.
    static QList<registro::FilasRegistro> filasRegistro();
};

inline const QString kPreguntaRecalcular =
    "El Precio de uno o varios Productos se ha visto modificado.\n\n¿Desea que se recalculen los precios de compra "
    "de dichos Productos, teniendo en cuenta los precios de otros proveedores?";
inline const QString kTituloRecalcular = "Actualizar Precios de compra";

}  // namespace socios
