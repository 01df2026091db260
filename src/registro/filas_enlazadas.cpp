#include "filas_enlazadas.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/nombres.h"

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

namespace {

// Whether an entry of either list is that of `tabla`.`columna` (names without regard to case).
bool deColumna(const Enlace& e, const QString& tabla, const QString& columna) {
    return e.tabla.compare(tabla, Qt::CaseInsensitive) == 0 && e.columna.compare(columna, Qt::CaseInsensitive) == 0;
}

}  // namespace

const Enlace* enlace(const QString& tabla, const QString& columna) {
    for (const Enlace& e : enlaces())
        if (deColumna(e, tabla, columna)) return &e;
    return nullptr;
}

namespace {

const Enlace& enlaceDe(const QString& tabla, const QString& columna) {
    const Enlace* e = enlace(tabla, columna);
    if (!e) throw std::logic_error(QString("%1.%2 names no record").arg(tabla, columna).toStdString());
    return *e;
}

bool existe(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave) {
    return bd.hayFilas(QString("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                           .arg(plataforma::nombreSql(tabla), plataforma::nombreSql(columna)),
                       {clave});
}

// The save in course, which collects what a writer leaves out; a writer asked outside every
// save is a fault of the program: it is told, and the write stops before it writes anything.
FilasSinRegistro& recogida(const QString& tabla, const QString& columna) {
    if (!gActual) {
        plataforma::avisarReglaRota(QString("%1.%2 written outside a save that names what it leaves out")
                                            .arg(tabla, columna));
        throw plataforma::ErrorBD(kSinRecogida);
    }
    return *gActual;
}

// The line that names a record gone: its name as shown, or, for a row shown without a name (its
// record already gone when it was read), its key.
QString lineaSinRegistro(const QString& etiqueta, const QVariant& clave, const QString& nombre) {
    const QString n = nombre.trimmed().isEmpty() ? "nº " + clave.toString() : nombre.trimmed();
    return "   - " + etiqueta + ": " + n;
}

}  // namespace

bool registroVigente(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave,
                     const QString& nombre) {
    const Enlace& e = enlaceDe(tabla, columna);
    FilasSinRegistro& sinRegistro = recogida(tabla, columna);
    if (e.conservada || existe(bd, e.tablaRegistro, e.claveRegistro, clave)) return true;
    sinRegistro.anotar(lineaSinRegistro(e.etiqueta, clave, nombre), e.de);
    return false;
}

QString mensajeSinRegistro(const QStringList& lineas, const QString& de) {
    return "Las siguientes líneas " + de +
           " se han eliminado desde otra ventana o desde otro puesto y no se han guardado:\n\n" + lineas.join("\n");
}

const QList<Enlace>& punteros() {
    using F = Enlace::Forma;
    static const QList<Enlace> k{
        // A menu without client and a wine without winery are stored: the column is emptied.
        {"Menus", "idclientes", "CLIENTES", "IdClientes", "Cliente", "del menú"},
        {"Vinos", "idbodega", "Bodega", "IdBodega", "Bodega", "del vino", false, false, F::Clave, "nombrebodega"},
        // Mandatory: the save stops until another is chosen.
        {"Control_raciones", "Id_Carta", "Carta", "IdMenu", "Carta", "del control de raciones", false, true},
        {"Test_rendimiento", "Id_producto", "PRODUCTOS", "IDPRODUCTO", "Producto", "del test de rendimiento", false,
         true, F::Clave, "PRODUCTO"},
        {"FICHASPRODUCCION", "idclasi_ficha", "CLASIFICACION", "NUMCLASI", "Clasificación", "de la ficha", false,
         true, F::Clave, "CLASIFICACION"},
        {"FICHASPRODUCCION", "idclasi_ficha", "CLASIFICACION_RB", "NUMCLASI", "Clasificación", "de la receta base",
         false, true, F::Clave, "CLASIFICACION"},
        {"FICHASDEPRODUCCION", "idclasi_ficha", "clasifichasdeproduccion", "NUMCLASI", "Clasificación", "de la ficha",
         false, true, F::Clave, "CLASIFICACION"},
        // Held as a name: a product's unit (mandatory) and a supplier's family.
        {"PRODUCTOS", "UNIDADES", "UNIDADES", "Id", "Unidad de medida", "del producto", false, true, F::Nombre,
         "UNIDAD"},
        {"PROVEEDORES", "TIPODEPRODUCTO", "Familias_proveedores", "Id", "Familia", "del proveedor", false, false,
         F::Nombre, "Familia_proveedor"},
        // Held as a number of the family's block of 1000 (the family's key starts it; mandatory).
        {"PRODUCTOS", "NUMPRODUCTO", "FAMILIA", "NUMFAMILIA", "Familia", "del producto", false, true, F::Bloque,
         "FAMILIA", 1000},
    };
    return k;
}

const Enlace* puntero(const QString& tabla, const QString& columna, const QString& tablaRegistro) {
    for (const Enlace& p : punteros())
        if (deColumna(p, tabla, columna) &&
            (tablaRegistro.isEmpty() || p.tablaRegistro.compare(tablaRegistro, Qt::CaseInsensitive) == 0))
            return &p;
    return nullptr;
}

namespace {

// The entry of `tabla`.`columna` that a writer of the pointer's form asks for (tablaRegistro
// picks one of several); a column without one, of another form, or of several tables asked
// without `tablaRegistro`, is a fault of the program.
const Enlace& punteroDe(const QString& tabla, const QString& columna, const QString& tablaRegistro, bool porNombre) {
    const Enlace* p = puntero(tabla, columna, tablaRegistro);
    if (!p || (p->forma == Enlace::Forma::Nombre) != porNombre)
        throw std::logic_error(QString("%1.%2 names no record this way").arg(tabla, columna).toStdString());
    if (tablaRegistro.isEmpty())
        for (const Enlace& otro : punteros())
            if (&otro != p && deColumna(otro, tabla, columna))
                throw std::logic_error(
                    QString("%1.%2 names records of several tables").arg(tabla, columna).toStdString());
    return *p;
}

// A record gone: an obligatory pointer stops the save naming it; another is emptied and named.
QVariant sinRegistroPropio(FilasSinRegistro& sinRegistro, const Enlace& p, const QVariant& clave,
                           const QString& nombre) {
    const QString linea = lineaSinRegistro(p.etiqueta, clave, nombre);
    if (p.obligatorio)
        throw plataforma::ErrorBD(mensajeRegistroObligatorio(linea, p.de), plataforma::kCodigoErrorGuardado);
    sinRegistro.anotarDato(linea, p.de);
    return QVariant();
}

}  // namespace

QVariant claveVigente(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave,
                      const QString& nombre, const QString& tablaRegistro) {
    const Enlace& p = punteroDe(tabla, columna, tablaRegistro, false);
    FilasSinRegistro& sinRegistro = recogida(tabla, columna);
    if (clave.isNull() && nombre.trimmed().isEmpty()) return QVariant();
    if (!clave.isNull() && existe(bd, p.tablaRegistro, p.claveRegistro, clave)) return clave;
    return sinRegistroPropio(sinRegistro, p, clave, nombre);
}

QVariant nombreVigente(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QVariant& clave,
                       const QString& nombre) {
    const Enlace& p = punteroDe(tabla, columna, QString(), true);
    FilasSinRegistro& sinRegistro = recogida(tabla, columna);
    if (clave.isNull()) return nombre.isEmpty() ? QVariant() : QVariant(nombre);
    using plataforma::nombreSql;
    const QVariant actual = bd.valor(QString("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                         .arg(nombreSql(p.nombreRegistro), nombreSql(p.tablaRegistro),
                                              nombreSql(p.claveRegistro)),
                                     {clave});
    // The record's name as given where it is that name (a spelling stored and left alone).
    if (actual.isValid())
        return plataforma::claveNombre(actual.toString()) == plataforma::claveNombre(nombre) ? QVariant(nombre) : actual;
    return sinRegistroPropio(sinRegistro, p, clave, nombre);
}

QString mensajeSinRegistroPropio(const QStringList& lineas, const QString& de) {
    return "Los siguientes datos " + de +
           " nombraban registros que se han eliminado desde otra ventana o desde otro puesto y se han guardado en "
           "blanco:\n\n" +
           lineas.join("\n");
}

QString mensajeRegistroObligatorio(const QString& linea, const QString& de) {
    return "El siguiente dato " + de +
           " nombra un registro que se ha eliminado desde otra ventana o desde otro puesto, y sin él no se puede "
           "guardar; elija otro:\n\n" +
           linea;
}

FilasSinRegistro::FilasSinRegistro() : exterior_(gActual) { gActual = this; }

FilasSinRegistro::~FilasSinRegistro() {
    gActual = exterior_;
    if (!exterior_) return;
    for (const QString& l : lineas_) exterior_->anotar(l, de_);
    for (const QString& l : datos_) exterior_->anotarDato(l, deDatos_);
}

FilasSinRegistro* FilasSinRegistro::actual() { return gActual; }

void FilasSinRegistro::vaciar() {
    lineas_.clear();
    de_.clear();
    datos_.clear();
    deDatos_.clear();
}

void FilasSinRegistro::anotar(const QString& linea, const QString& de) {
    // A record named by two rows (a dish on two lines, its print row) is named once.
    if (lineas_.contains(linea)) return;
    if (lineas_.isEmpty()) de_ = de;
    lineas_ << linea;
}

void FilasSinRegistro::anotarDato(const QString& linea, const QString& de) {
    if (datos_.contains(linea)) return;
    if (datos_.isEmpty()) deDatos_ = de;
    datos_ << linea;
}

QString FilasSinRegistro::mensaje() const {
    QStringList partes;
    if (!lineas_.isEmpty()) partes << mensajeSinRegistro(lineas_, de_);
    if (!datos_.isEmpty()) partes << mensajeSinRegistroPropio(datos_, deDatos_);
    return partes.join("\n\n");
}

void FilasSinRegistro::avisar(const QString& titulo) const {
    using namespace plataforma;
    if (!vacia()) MsgBox(mensaje(), Icono::Exclamacion, Botones::Aceptar, titulo);
}

}  // namespace registro
