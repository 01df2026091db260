#pragma once
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

// The yield test of the product on the card: opened at its first test, or offered for creation.
namespace productos {

// The yield-test window positioned on the first test of a product, or given a new test for
// it. The yield-test window registers these when it is built; until then the window of that
// name is only opened.
// The product travels by its key (`id`; null for a product not stored yet) with the name the
// card shows (`nombre`), which only the messages and labels use.
struct EnlaceTestRendimiento {
    // Shows the first test of product `id` (cargar_listas, then Localizar_Producto).
    std::function<void(QWidget* ventana, const QVariant& id, const QString& nombre)> localizar;
    // Starts a new test for product `id` (cargar_listas, nuevo_Click, and the product into
    // `Producto_por_defecto` and the product list).
    std::function<void(QWidget* ventana, const QVariant& id, const QString& nombre)> nuevo;
};
void registrarEnlaceTest(EnlaceTestRendimiento enlace);

// True when a yield test of the product keyed `id` exists (never for a null key). Throws
// plataforma::ErrorBD.
bool hayTestRendimiento(const QString& rutaBD, const QVariant& id);

// The yield-test link of the card for the product keyed `id`, named `nombre` on the card (the
// text of its name box): its first test, or, when it has none, the offer to create one. Another
// product of the same name is never the one opened. The caller has checked the user's right to
// yield tests. Returns the yield-test window, or nullptr.
QWidget* Visualizar_Test(const QVariant& id, const QString& nombre);

}  // namespace productos
