#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QWidget;

// What the product card reaches beyond its own record: the lookup-table editor for product
// families and units (shown modally, the card's two lists reloaded afterwards) and the yield
// test of the product on the card.
namespace productos {

// The family list `Familia` and the unit list `Unidad` of the card: a first blank entry " "
// and the names in Spanish order. The text shown before is kept when an entry equal to it
// (without regard to case) is still there; otherwise the blank entry is shown. A database
// that cannot be read leaves the blank entry alone.
void recargarFamilias(QComboBox* familia);
void recargarUnidades(QComboBox* unidad);

// The lookup-table editor on FAMILIA / UNIDADES; when it closes, `familia` / `unidad` (when
// given) are reloaded. The caller has checked the user's right to modify products.
void Visualizar_familias(QComboBox* familia = nullptr);
void Visualizar_unidades(QComboBox* unidad = nullptr);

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
