#include "filas_enlazadas.h"

#include "platform/bd.h"
#include "platform/dialogo.h"

#include <stdexcept>

namespace registro {

namespace {

FilasSinRegistro* gActual = nullptr;

}  // namespace

const QList<Enlace>& enlaces() {
    static const QList<Enlace> k{
        // The dishes of menus, cartas and portion controls: production sheets.
        {"menus_fichas", "idficha", "FICHASPRODUCCION", "IDFICHA", "Ficha", "del menú"},
        {"vino_ficha_SOLV", "IDVINO", "Vinos", "Idvino", "Vino", "del menú"},
        {"Carta_fichas", "idficha", "FICHASPRODUCCION", "IDFICHA", "Ficha", "de la carta"},
        {"Control_raciones_fichas", "Id_ficha", "FICHASPRODUCCION", "IDFICHA", "Ficha", "del control de raciones"},
        {"Imprimir_control_raciones", "Id_Ficha", "FICHASPRODUCCION", "IDFICHA", "Ficha", "del control de raciones"},
        // The ingredient lines and kitchen materials of sheets, base recipes and banquet sheets.
        {"FICHASPRODUCTO", "IDPRODUCTO", "PRODUCTOS", "IDPRODUCTO", "Producto", "de la ficha", true},
        {"RELACIONALFICHASPRODUCTOS", "idproducto", "PRODUCTOS", "IDPRODUCTO", "Producto", "de la ficha", true},
        {"Materiales Restaurante", "Idmaterial", "Material", "Id", "Material", "de la ficha"},
        // The suppliers' prices, from either side, and a wine's grape varieties.
        {"PRODPRO", "IDPROVEEDOR", "PROVEEDORES", "IDPROVEEDOR", "Proveedor", "del producto"},
        {"PRODPRO", "IDPRODUCTO", "PRODUCTOS", "IDPRODUCTO", "Producto", "del proveedor"},
        {"PROVVINO", "IDPROVEEDOR", "PROVEEDORES", "IDPROVEEDOR", "Proveedor", "del vino"},
        {"PROVVINO", "IDVINO", "Vinos", "Idvino", "Vino", "del proveedor"},
        {"Vinovariedad", "iduva", "variedaduva", "iduva", "Variedad", "del vino"},
    };
    return k;
}

const Enlace* enlace(const QString& tabla, const QString& columna) {
    for (const Enlace& e : enlaces())
        if (e.tabla.compare(tabla, Qt::CaseInsensitive) == 0 && e.columna.compare(columna, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

namespace {

const Enlace& enlaceDe(const QString& tabla, const QString& columna) {
    const Enlace* e = enlace(tabla, columna);
    if (!e) throw std::logic_error(QString("%1.%2 names no record").arg(tabla, columna).toStdString());
    return *e;
}

bool existe(plataforma::ConexionBD& bd, const Enlace& e, const QVariant& clave) {
    return bd.hayFilas(QString("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                           .arg(plataforma::nombreSql(e.tablaRegistro), plataforma::nombreSql(e.claveRegistro)),
                       {clave});
}

}  // namespace

bool registroExiste(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave) {
    return existe(bd, enlaceDe(tabla, columna), clave);
}

bool registroVigente(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave,
                     const QString& nombre) {
    const Enlace& e = enlaceDe(tabla, columna);
    if (e.conservada || existe(bd, e, clave)) return true;
    // A row shown without a name (its record already gone when it was read) is named by its key.
    const QString n = nombre.trimmed().isEmpty() ? "nº " + clave.toString() : nombre.trimmed();
    if (gActual) gActual->anotar("   - " + e.etiqueta + ": " + n, e.de);
    return false;
}

QString mensajeSinRegistro(const QStringList& lineas, const QString& de) {
    return "Las siguientes líneas " + de +
           " se han eliminado desde otra ventana o desde otro puesto y no se han guardado:\n\n" + lineas.join("\n");
}

FilasSinRegistro::FilasSinRegistro() : exterior_(gActual) { gActual = this; }

FilasSinRegistro::~FilasSinRegistro() {
    gActual = exterior_;
    if (exterior_)
        for (const QString& l : lineas_) exterior_->anotar(l, de_);
}

FilasSinRegistro* FilasSinRegistro::actual() { return gActual; }

void FilasSinRegistro::vaciar() {
    lineas_.clear();
    de_.clear();
}

void FilasSinRegistro::anotar(const QString& linea, const QString& de) {
    // A record named by two rows (a dish on two lines, its print row) is named once.
    if (lineas_.contains(linea)) return;
    if (lineas_.isEmpty()) de_ = de;
    lineas_ << linea;
}

void FilasSinRegistro::avisar(const QString& titulo) const {
    using namespace plataforma;
    if (!vacia()) MsgBox(mensaje(), Icono::Exclamacion, Botones::Aceptar, titulo);
}

}  // namespace registro
