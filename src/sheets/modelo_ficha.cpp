/*
 * Keeps the rows of a sheet editor's two grids in memory and works out the column widths for the
 * grid that shows the first. Ingredient lines hang from para headers by position and also carry
 * the para's name, so some operations walk a block and others compare names through `claveNombre`.
 * Each model keeps a count of ticked rows that must change with every tick, untick and removal.
 * Removals in the composition mark rows first and delete them in a later sweep. Costing is a round
 * trip: `entradaCoste` hands the lines out in grid order and `aplicarCoste` writes results back by
 * that same order.
 */
#include "modelo_ficha.h"

#include "platform/formato.h"
#include "platform/nombres.h"

namespace fichas {

// ---- Composition ---------------------------------------------------------------------------

void ModeloComposicion::vaciar() {
    // `notasVaciables_` is left alone: it is a setting of the editor, not content, and so outlives
    // a reload.
    filas_.clear();
    paras_.clear();
    marcadas_ = 0;
}

void ModeloComposicion::cargar(const QList<TramoPara>& tramos, const QString& simbolo) {
    vaciar();
    for (const TramoPara& t : tramos) {
        // A header keeps its para in the name column and leaves the para column empty, while a
        // line has its para in the para column. Code that compares paras must therefore read a
        // different cell for each kind of row.
        FilaComposicion cab;
        cab.cabecera = true;
        cab.celdas[kColNombre] = t.para;
        filas_ << cab;
        paras_ << t.para;
        for (const LineaFicha& l : t.lineas) {
            FilaComposicion f;
            f.celdas[kColMarca] = "0";
            f.celdas[kColIdProducto] = QString::number(l.idProducto);
            f.celdas[kColNombre] = l.nombre;
            f.celdas[kColPara] = l.para;
            f.celdas[kColCantidad] = l.cantidad;
            // Both quantity columns start equal; the scaled one gets its own value when
            // `aplicarCoste` runs.
            f.celdas[kColCantidadEsc] = l.cantidad;
            f.celdas[kColUnidad] = l.unidad;
            f.celdas[kColPrecio] = CosteFicha::textoPrecio(l.precio, simbolo);
            f.celdas[kColObservaciones] = l.observaciones;
            f.celdas[kColPosicion] = QString::number(l.posicion);
            f.precio = l.precio;
            filas_ << f;
        }
    }
}

// Sets the flag, the cell text and the counter together. The early return keeps `marcadas_` exact:
// ticking a ticked row again would otherwise count it twice. The row is not range-checked here, so
// callers pass a valid line.
void ModeloComposicion::escribirMarca(int fila, bool marcada) {
    FilaComposicion& f = filas_[fila];
    if (f.marcada == marcada) return;
    f.marcada = marcada;
    f.celdas[kColMarca] = marcada ? "1" : "0";
    marcadas_ += marcada ? 1 : -1;
}

bool ModeloComposicion::alternarMarca(int fila) {
    if (fila < 0 || fila >= filas_.size() || filas_[fila].cabecera) return false;
    escribirMarca(fila, !filas_[fila].marcada);
    return true;
}

// The header is added even when the para already has one; only the list is kept free of repeats.
// Typing " salsa " gives the header "SALSA" and, if no entry matches, the list entry " salsa ".
int ModeloComposicion::Anadir_para(const QString& paraTecleado) {
    FilaComposicion cab;
    cab.cabecera = true;
    cab.celdas[kColNombre] = plataforma::claveNombre(paraTecleado);
    filas_ << cab;
    const QString clave = plataforma::claveNombre(paraTecleado);
    bool esta = false;
    for (const QString& p : paras_) esta = esta || plataforma::claveNombre(p) == clave;
    if (!esta) paras_ << paraTecleado;
    return int(filas_.size()) - 1;
}

// "salsa" gives "Para salsa", while "PARA salsa" comes back as typed because the prefix test
// ignores case.
QString ModeloComposicion::cabeceraElaboracion(const QString& paraTecleado) {
    // The title column holds 50 characters.
    return (plataforma::claveNombre(paraTecleado).startsWith("PARA ") ? paraTecleado : "Para " + paraTecleado).left(50);
}

void ModeloComposicion::Meter_producto_en_fila(const DatosProducto& producto, const QString& nombre,
                                               const QString& cantidad, const QString& paraTecleado, int fila,
                                               const QString& simbolo) {
    FilaComposicion f;
    f.celdas[kColMarca] = "0";
    f.celdas[kColIdProducto] = producto.idTexto();
    f.celdas[kColNombre] = nombre.toUpper();
    f.celdas[kColPara] = plataforma::claveNombre(paraTecleado);
    // Text that is no quantity becomes "0" here, whereas `confirmarCelda` refuses it and keeps the
    // old cell.
    const QString q = textoCantidad(cantidad).value_or("0");
    f.celdas[kColCantidad] = q;
    f.celdas[kColCantidadEsc] = q;
    f.celdas[kColUnidad] = producto.unidad;
    f.celdas[kColPrecio] = CosteFicha::textoPrecio(producto.precio, simbolo);
    f.precio = producto.precio;
    // A row out of range is pulled to the nearest end: with 5 rows, 9 becomes 5 and the line is
    // appended. Rows from `fila` on move down by one, so row numbers taken before the call no
    // longer hold for them.
    fila = qBound(0, fila, int(filas_.size()));
    filas_.insert(fila, f);
}

void ModeloComposicion::Quitar_si_para_vacio(const QString& para) {
    // A para may stand in more than one block (a merge, a para typed again): each of its headers
    // goes when its own block has no line left shown.
    const QString clave = plataforma::claveNombre(para);
    // Headers are only flagged, not deleted, so the row numbers `Eliminar_para` is walking stay
    // valid.
    for (int cab = 0; cab < filas_.size(); ++cab) {
        if (!filas_[cab].cabecera || plataforma::claveNombre(filas_[cab].texto(kColNombre)) != clave) continue;
        bool conLineas = false;
        // The scan ends at the next header or at the first line still shown, whichever comes
        // first.
        for (int i = cab + 1; i < filas_.size() && !filas_[i].cabecera && !conLineas; ++i)
            conLineas = !filas_[i].quitada;
        if (!conLineas) filas_[cab].quitada = true;
    }
}

// Works in two passes, flagging first and deleting afterwards. With a header and two ticked lines,
// the first line leaves the header in place because the second is still shown; the second then
// flags the header, and the result is 2, since headers are not counted. The para list is not
// changed.
int ModeloComposicion::Eliminar_para() {
    int quitadas = 0;
    for (int i = 0; i < filas_.size(); ++i) {
        if (filas_[i].cabecera || !filas_[i].marcada) continue;
        // The flag must be set before `Quitar_si_para_vacio` looks at the block, or this line
        // would still count as shown and its header would stay.
        filas_[i].quitada = true;
        // Unticking through `escribirMarca` takes the line out of the counter, so the sweep below
        // can delete rows without adjusting it.
        escribirMarca(i, false);
        Quitar_si_para_vacio(filas_[i].texto(kColPara));
        ++quitadas;
    }
    // Going from the end, each deletion shifts only rows already visited.
    for (int i = int(filas_.size()) - 1; i >= 0; --i)
        if (filas_[i].quitada) filas_.removeAt(i);
    return quitadas;
}

// Stops at the next header, so another block of the same para is not ticked; `marcarLineasDePara`
// is the one that reaches them all.
void ModeloComposicion::marcarPara(int cabecera) {
    for (int i = cabecera + 1; i < filas_.size() && !filas_[i].cabecera; ++i) escribirMarca(i, true);
}

void ModeloComposicion::marcarLineasDePara(const QString& para) {
    const QString clave = plataforma::claveNombre(para);
    for (int i = 0; i < filas_.size(); ++i)
        if (!filas_[i].cabecera && plataforma::claveNombre(filas_[i].texto(kColPara)) == clave) escribirMarca(i, true);
}

// An `id` of 0 means "compare by name". With any other value the name is ignored, and an id cell
// that is empty reads as 0 and so cannot match.
bool ModeloComposicion::contieneProducto(const QString& para, const QString& nombre, qint64 id) const {
    const QString p = plataforma::claveNombre(para), n = plataforma::claveNombre(nombre);
    for (const FilaComposicion& f : filas_)
        if (!f.cabecera && !f.quitada && plataforma::claveNombre(f.texto(kColPara)) == p &&
            (id != 0 ? f.texto(kColIdProducto).trimmed().toLongLong() == id : plataforma::claveNombre(f.texto(kColNombre)) == n))
            return true;
    return false;
}

int ModeloComposicion::filaNuevaLinea(const QString& para) const {
    const QString p = plataforma::claveNombre(para);
    // Headers count as well as lines, so a para with only a header at row 4 gives 5, just under
    // it. When the para has several blocks, the last one wins.
    int ultima = -1;
    for (int i = 0; i < filas_.size(); ++i) {
        const FilaComposicion& f = filas_[i];
        if (f.quitada) continue;
        if ((!f.cabecera && plataforma::claveNombre(f.texto(kColPara)) == p) ||
            (f.cabecera && plataforma::claveNombre(f.texto(kColNombre)) == p))
            ultima = i;
    }
    return ultima < 0 ? -1 : ultima + 1;
}

void ModeloComposicion::reemplazarProducto(int fila, const DatosProducto& producto, const QString& nombre,
                                           const QString& cantidad, const QString& simbolo) {
    if (fila < 0 || fila >= filas_.size() || filas_[fila].cabecera) return;
    // Done through `escribirMarca` so that the tick counter follows. The cost cells keep the
    // former product's figures until the next `aplicarCoste`.
    escribirMarca(fila, false);
    FilaComposicion& f = filas_[fila];
    f.celdas[kColIdProducto] = producto.idTexto();
    f.celdas[kColNombre] = nombre.toUpper();
    const QString q = textoCantidad(cantidad).value_or("0");
    f.celdas[kColCantidad] = q;
    f.celdas[kColCantidadEsc] = q;
    f.celdas[kColUnidad] = producto.unidad;
    f.celdas[kColPrecio] = CosteFicha::textoPrecio(producto.precio, simbolo);
    f.celdas[kColObservaciones].clear();
    f.precio = producto.precio;
}

bool ModeloComposicion::renombrarPara(int cabecera, const QString& nuevo) {
    if (cabecera < 0 || cabecera >= filas_.size() || !filas_[cabecera].cabecera) return false;
    const QString n = plataforma::claveNombre(nuevo);
    if (n.isEmpty()) return false;
    // The header being renamed is left out of the comparison, so giving it its own name again is
    // accepted.
    for (int i = 0; i < filas_.size(); ++i)
        if (i != cabecera && filas_[i].cabecera && plataforma::claveNombre(filas_[i].texto(kColNombre)) == n) return false;
    // The old name has to be read before the header is overwritten, because the lines are found by
    // it.
    const QString viejo = plataforma::claveNombre(filas_[cabecera].texto(kColNombre));
    filas_[cabecera].celdas[kColNombre] = n;
    for (FilaComposicion& f : filas_)
        if (!f.cabecera && plataforma::claveNombre(f.texto(kColPara)) == viejo) f.celdas[kColPara] = n;
    return true;
}

// A para in the list whose header has no lines is not present: both the list entry and a shown
// line are required.
bool ModeloComposicion::paraPresente(const QString& para) const {
    const QString p = plataforma::claveNombre(para);
    bool listado = false;
    for (const QString& x : paras_) listado = listado || plataforma::claveNombre(x) == p;
    if (!listado) return false;
    for (const FilaComposicion& f : filas_)
        if (!f.cabecera && !f.quitada && plataforma::claveNombre(f.texto(kColPara)) == p) return true;
    return false;
}

// Matches by name over the whole grid, not by block. The para list keeps its entry, so
// `paraPresente` then depends on whether lines of the para are added again.
void ModeloComposicion::quitarPara(const QString& para) {
    const QString p = plataforma::claveNombre(para);
    for (int i = int(filas_.size()) - 1; i >= 0; --i) {
        const FilaComposicion& f = filas_[i];
        const bool suya = f.cabecera ? plataforma::claveNombre(f.texto(kColNombre)) == p
                                     : plataforma::claveNombre(f.texto(kColPara)) == p;
        if (!suya) continue;
        // The tick has to be read before `removeAt`, as `f` refers to the row about to go.
        if (f.marcada) --marcadas_;
        filas_.removeAt(i);
    }
}

// The line goes to the end of the grid under whatever header stands last, so the para's header has
// to be added beforehand. The quantity is stored as given, without passing through
// `textoCantidad`.
void ModeloComposicion::anadirLineaReceta(const DatosProducto& producto, const QString& para, const QString& cantidad,
                                          const QString& observaciones, int posicion, const QString& simbolo) {
    FilaComposicion f;
    f.celdas[kColMarca] = "0";
    f.celdas[kColIdProducto] = producto.idTexto();
    f.celdas[kColNombre] = producto.nombre;
    f.celdas[kColPara] = para;
    f.celdas[kColCantidad] = cantidad;
    f.celdas[kColCantidadEsc] = cantidad;
    f.celdas[kColUnidad] = producto.unidad;
    f.celdas[kColPrecio] = CosteFicha::textoPrecio(producto.precio, simbolo);
    f.celdas[kColObservaciones] = observaciones;
    f.celdas[kColPosicion] = QString::number(posicion);
    f.precio = producto.precio;
    filas_ << f;
}

namespace {
// Exchanges the cells of two lines, all but the tick; the tick then moves from `de` to `a`.
void intercambiar(FilaComposicion& de, FilaComposicion& a) {
    // Starting at column 1 leaves the tick cell in place for `escribirMarca` to handle. The
    // position cell travels with its line.
    for (int c = kColIdProducto; c < kColumnasComposicion; ++c) std::swap(de.celdas[size_t(c)], a.celdas[size_t(c)]);
    // The numeric price must follow the cells, since `entradaCoste` costs from it and not from the
    // price text.
    std::swap(de.precio, a.precio);
}
}  // namespace

// `mostradas` counts the shown lines since the last header. A ticked line that is the first of
// them cannot rise, and the search goes on below it.
bool ModeloComposicion::Subir_dentro_para() {
    int mostradas = 0;
    for (int i = 0; i < filas_.size(); ++i) {
        const FilaComposicion& f = filas_[i];
        if (f.cabecera) {
            mostradas = 0;
            continue;
        }
        if (f.quitada) continue;
        ++mostradas;
        if (!f.marcada || mostradas <= 1) continue;
        int p = i - 1;
        while (p >= 0 && filas_[p].quitada) --p;
        intercambiar(filas_[i], filas_[p]);
        escribirMarca(p, true);
        escribirMarca(i, false);
        return true;
    }
    return false;
}

bool ModeloComposicion::Bajar_dentro_para() {
    // The bound `i + 1` lets the next row be read without a further check; the last row of the
    // grid could not go down anyway.
    for (int i = 0; i + 1 < filas_.size(); ++i) {
        if (filas_[i].cabecera || !filas_[i].marcada || filas_[i + 1].cabecera) continue;
        int n = i + 1;
        while (n < filas_.size() && filas_[n].quitada) ++n;
        // Only removed rows lie between the ticked line and the end of its block, so there is
        // nothing to change places with.
        if (n >= filas_.size() || filas_[n].cabecera) return false;
        intercambiar(filas_[i], filas_[n]);
        escribirMarca(n, true);
        escribirMarca(i, false);
        return true;
    }
    return false;
}

std::optional<QString> ModeloComposicion::textoCantidad(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QString(plataforma::separadorDecimal()) || t == QString(plataforma::separadorMiles()))
        return QString("0");
    // Read strictly: "12abc" or "-3" pasted is no quantity (never 12 or -3).
    const std::optional<double> v = plataforma::LeerNumeroEstricto(t);
    // Zero passes. Unreadable and negative text give the same empty answer, so callers cannot tell
    // them apart.
    if (!v || *v < 0) return std::nullopt;
    return plataforma::TextoNumero(*v);
}

bool ModeloComposicion::confirmarCelda(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= filas_.size() || filas_[fila].cabecera) return false;
    QString& celda = filas_[fila].celdas[size_t(columna)];
    if (columna == kColObservaciones) {
        // Only a blank note is replaced; any other is stored as typed, with its outer spaces.
        celda = texto.trimmed().isEmpty() ? (notasVaciables_ ? QString() : QString("0")) : texto;
        return true;
    }
    // Just the quantity and the notes can be edited. The scaled quantity and the costs are not
    // refreshed here, which is why a costing must follow.
    if (columna != kColCantidad) return false;
    const std::optional<QString> q = textoCantidad(texto);
    if (!q) return false;
    celda = *q;
    return true;
}

EntradaCoste ModeloComposicion::entradaCoste(const QString& numRaciones, const QString& precioVenta,
                                             const QString& racionesElaborar, const QString& simbolo) const {
    EntradaCoste e;
    e.numRaciones = numRaciones;
    e.precioVenta = precioVenta;
    e.racionesElaborar = racionesElaborar;
    e.simbolo = simbolo;
    // Removed lines are handed over with their flag instead of being skipped, so the list has one
    // entry per line of the grid, in order.
    for (const FilaComposicion& f : filas_)
        if (!f.cabecera) e.lineas << LineaCoste{f.texto(kColCantidad), f.precio, f.quitada};
    return e;
}

void ModeloComposicion::aplicarCoste(const ResultadoCoste& r) {
    // Made for the sheet's own portions, the scaled quantity is the quantity: column 5 shows
    // column 4's text (a merged base-recipe line keeps its "#,##0.000" in both).
    double elaborar = 0;
    // For a sheet of 10 portions, "10" to make copies column 4 into column 5, while "20" takes the
    // scaled text. Text that cannot be read as a number also takes the scaled text.
    const bool sinEscala = CosteFicha::leerNumero(r.racionesElaborar, &elaborar) && elaborar == r.raciones;
    // `k` advances on lines only: with header, line, header, line, results 0 and 1 go to rows 1
    // and 3. Rows must not be added, removed or moved between `entradaCoste` and this call, or
    // costs land on other lines. Lines beyond the last result are left as they were.
    int k = 0;
    for (FilaComposicion& f : filas_) {
        if (f.cabecera || k >= r.lineas.size()) continue;
        const LineaCosteada& l = r.lineas[k++];
        f.celdas[kColCantidad] = l.cantidad;
        f.celdas[kColCantidadEsc] = sinEscala ? l.cantidad : l.cantidadEsc;
        f.celdas[kColPrecio] = l.precio;
        f.celdas[kColCoste] = l.coste;
        f.celdas[kColCosteEsc] = l.costeEsc;
    }
}

// ---- Elaborations --------------------------------------------------------------------------

void ModeloElaboraciones::vaciar() {
    filas_.clear();
    marcadas_ = 0;
}

// Step k, counted from 0, takes rows 2k and 2k + 1, both with the stored key. The step row also
// keeps the para as loaded, which the renames of headers do not touch.
void ModeloElaboraciones::cargar(const QList<PasoFicha>& pasos) {
    vaciar();
    for (const PasoFicha& p : pasos) {
        FilaElaboracion cab;
        cab.cabecera = true;
        cab.id = QString::number(p.id);
        cab.texto = p.para;
        FilaElaboracion paso;
        paso.id = cab.id;
        paso.texto = p.texto;
        paso.para = p.para;
        filas_ << cab << paso;
    }
}

bool ModeloElaboraciones::alternarMarca(int fila) {
    if (fila < 0 || fila >= filas_.size() || filas_[fila].cabecera) return false;
    filas_[fila].marcada = !filas_[fila].marcada;
    marcadas_ += filas_[fila].marcada ? 1 : -1;
    return true;
}

int ModeloElaboraciones::anadirPar(const QString& cabecera) {
    FilaElaboracion cab;
    cab.cabecera = true;
    cab.texto = cabecera;
    // The key stays empty on both rows, which marks the pair as not yet stored. The header is the
    // row just before the one returned.
    filas_ << cab << FilaElaboracion{};
    return int(filas_.size()) - 1;
}

bool ModeloElaboraciones::Ya_existe_para_en_elab(const QString& nuevoPara, int excluida) const {
    const QString clave = plataforma::claveNombre(nuevoPara);
    for (int i = 0; i < filas_.size(); ++i)
        if (i != excluida && filas_[i].cabecera && plataforma::claveNombre(filas_[i].texto) == clave) return true;
    return false;
}

bool ModeloElaboraciones::renombrarPara(int fila, const QString& respuesta) {
    const QString nuevo = respuesta.trimmed();
    if (fila < 0 || fila >= filas_.size() || !filas_[fila].cabecera || nuevo.isEmpty() || nuevo == "|") return false;
    // Passing `fila` leaves the header itself out of the search, so "Salsa" can become "SALSA".
    if (Ya_existe_para_en_elab(nuevo, fila)) return false;
    filas_[fila].texto = nuevo;
    return true;
}

bool ModeloElaboraciones::confirmarTexto(int fila, const QString& texto) {
    if (fila < 0 || fila >= filas_.size() || filas_[fila].cabecera) return false;
    filas_[fila].texto = texto.trimmed().isEmpty() ? (pasosVaciables_ ? QString() : QString("0")) : texto;
    return true;
}

int ModeloElaboraciones::quitarMarcadas() {
    int quitadas = 0;
    // The index advances only past rows that stay. With rows header 0, step 1, header 2, step 3
    // and step 1 ticked, removing step 1 and then header 0 brings the old header 2 to row 0, and
    // `i` drops to 0 to visit it.
    for (int i = 0; i < filas_.size();) {
        if (filas_[i].cabecera || !filas_[i].marcada) {
            ++i;
            continue;
        }
        filas_.removeAt(i);
        if (i > 0 && filas_[i - 1].cabecera) {
            filas_.removeAt(i - 1);
            --i;
        }
        // The row was deleted without being unticked, so the counter is lowered by hand.
        --marcadas_;
        ++quitadas;
    }
    return quitadas;
}

// ---- Visible columns -----------------------------------------------------------------------

const QStringList& itemsColumnasVisibles() {
    // The position of each text is the index of its tick in `MarcasColumnas`, so the order cannot
    // change on its own.
    static const QStringList k{"Ingredientes",          "Cantidades",           "Unidades", "Precios unitarios",
                               "Coste de Ingredientes", "Observaciones de Compra", "Escandallo"};
    return k;
}

namespace {
// The optional columns of items 1 to 5, and their widths.
constexpr int kColumnaItem[6] = {kColNombre, kColCantidad, kColUnidad, kColPrecio, kColCoste, kColObservaciones};
// Entry 0 is 0 because the name column has no fixed width: it takes what the others leave.
constexpr int kAnchoItem[6] = {0, 720, 500, 900, 900, 2620};

// Columns not set here, such as the product id, the para and the position, stay at 0 and so are
// hidden. The name column is left for the caller to fill.
AnchosComposicion anchosBase(const MarcasColumnas& m) {
    AnchosComposicion a;
    a.anchos[kColMarca] = 300;
    for (int i = 1; i <= 5; ++i) a.anchos[size_t(kColumnaItem[i])] = m[size_t(i)] ? kAnchoItem[i] : 0;
    a.anchos[kColCantidadEsc] = m[6] ? 720 : 0;
    a.anchos[kColCosteEsc] = m[6] ? 900 : 0;
    a.tituloEscandallo = m[6] ? "Escand." : "";
    return a;
}
}  // namespace

AnchosComposicion Preparar_tabla_fichas(const MarcasColumnas& m) {
    AnchosComposicion a = anchosBase(m);
    // The name column takes over the width of every hidden column, so while it is shown the total
    // stays 11500. With the initial ticks it is 3940 + 1620 = 5560, and 300 + 5560 + 5640 is
    // 11500. The 1620 is the 720 and 900 of the two "Escandallo" columns.
    int ancho = 3940;
    for (int i = 1; i <= 5; ++i)
        if (!m[size_t(i)]) ancho += kAnchoItem[i];
    if (!m[6]) ancho += 1620;
    a.anchos[kColNombre] = m[0] ? ancho : 0;
    return a;
}

DisposicionEscandallo disposicionEscandallo(const MarcasColumnas& m) {
    DisposicionEscandallo d;
    d.columnas = anchosBase(m);
    d.escandalloVisible = m[6];
    // The grid loses 680 in height when the extra columns show and the cost frame rises by the
    // same 680, which keeps the gap of 570 between them.
    d.altoRejilla = m[6] ? 4750 : 5430;
    d.arribaCostes = m[6] ? 5320 : 6000;
    d.arribaEscandallo = m[6] ? 5920 : 10000;
    // "Precios unitarios" adds 700 here, not the 900 its column is wide.
    constexpr int kSuma[6] = {0, 720, 500, 700, 900, 2620};
    // The two starting widths differ by the 1620 of the "Escandallo" columns. With that item
    // unticked and only "Precios unitarios" hidden, the column measures 5760 + 700 = 6460.
    int ancho = m[6] ? 4140 : 5760;
    for (int i = 1; i <= 5; ++i)
        if (!m[size_t(i)]) ancho += kSuma[i];
    d.columnas.anchos[kColNombre] = ancho;
    return d;
}

}  // namespace fichas

namespace fichas {

namespace {
// The composition para that an elaboration header stands for: its text, less a leading "PARA ".
QString paraDeCabecera(const QString& texto) {
    // "Para salsa" gives "SALSA", and so does "salsa". The second trim drops extra spaces after
    // the prefix.
    const QString t = plataforma::claveNombre(texto);
    return t.startsWith("PARA ") ? t.mid(5).trimmed() : t;
}
}  // namespace

void ModeloElaboraciones::renombrarParaComposicion(const QString& viejo, const QString& nuevo) {
    const QString v = plataforma::claveNombre(viejo), n = plataforma::claveNombre(nuevo);
    for (FilaElaboracion& f : filas_) {
        if (!f.cabecera) continue;
        const QString t = plataforma::claveNombre(f.texto);
        // The whole text is compared first, so a para whose own name begins with "PARA " is
        // replaced entirely. Otherwise the first five characters are kept as typed: renaming
        // "salsa" to "fondo" turns "Para salsa" into "Para FONDO".
        if (t == v) f.texto = n;
        else if (paraDeCabecera(t) == v) f.texto = f.texto.trimmed().left(5) + n;
    }
}

// Compares the whole header text, so "salsa" does not find "Para salsa", unlike in
// `marcarCabeceras`.
int ModeloElaboraciones::buscarCabecera(const QString& para) const {
    const QString p = plataforma::claveNombre(para);
    for (int i = 0; i < filas_.size(); ++i)
        if (filas_[i].cabecera && plataforma::claveNombre(filas_[i].texto) == p) return i;
    return -1;
}

void ModeloElaboraciones::marcarCabeceras(const QString& para, const QString& marca) {
    const QString p = plataforma::claveNombre(para);
    for (FilaElaboracion& f : filas_)
        if (f.cabecera && (plataforma::claveNombre(f.texto) == p || plataforma::claveNombre(f.texto) == "PARA " + p ||
                           paraDeCabecera(f.texto) == p))
            f.marca = marca;
}

void ModeloElaboraciones::borrarMarcas() {
    for (FilaElaboracion& f : filas_) f.marca.clear();
}

void ModeloElaboraciones::escribirPaso(int fila, const QString& id, const QVariant& texto, const QString& para) {
    if (fila < 0 || fila >= filas_.size()) return;
    FilaElaboracion& f = filas_[fila];
    // The row is about to hold another step, so its tick is dropped and the counter lowered with
    // it.
    if (f.marcada) {
        f.marcada = false;
        --marcadas_;
    }
    // Only this row gets the key; the header above it keeps its own, which `anadirParReceta` sets
    // for new pairs.
    f.id = id;
    if (!texto.isNull() && !texto.toString().isEmpty()) f.texto = texto.toString();
    f.para = para;
}

// Gives the key to the header alone. The step row stays empty until `escribirPaso` is called with
// the row returned.
int ModeloElaboraciones::anadirParReceta(const QString& id, const QString& cabecera) {
    const int paso = anadirPar(cabecera);
    filas_[paso - 1].id = id;
    return paso;
}

}  // namespace fichas
