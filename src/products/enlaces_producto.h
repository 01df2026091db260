#pragma once
#include <QString>
#include <functional>

class QWidget;

// The yield test of the product on the card: opened at its first test, or offered for creation.
namespace productos {

// The yield-test window positioned on the first test of a product, or given a new test for
// it. The yield-test window registers these when it is built; until then the window of that
// name is only opened.
struct EnlaceTestRendimiento {
    // Shows the first test of product `nombre` (cargar_listas, then Localizar_Producto).
    std::function<void(QWidget* ventana, const QString& nombre)> localizar;
    // Starts a new test for product `nombre` (cargar_listas, nuevo_Click, and the product
    // name into `Producto_por_defecto` and the product list).
    std::function<void(QWidget* ventana, const QString& nombre)> nuevo;
};
void registrarEnlaceTest(EnlaceTestRendimiento enlace);

// True when a yield test exists whose product name, trimmed and lower-cased, equals `nombre`
// trimmed and lower-cased. Throws plataforma::ErrorBD.
bool hayTestRendimiento(const QString& rutaBD, const QString& nombre);

// The yield-test link of the card for the product named `nombre` (the text of the card's name
// box): its first test, or, when it has none, the offer to create one. The caller has checked
// the user's right to yield tests. Returns the yield-test window, or nullptr.
QWidget* Visualizar_Test(const QString& nombre);

}  // namespace productos
