/*
 * Runs the supplier grid of a product card: marking suppliers, adding and removing them, changing
 * their prices and working out the product's purchase price from them. The grid is the only store
 * of the list: handlers read it into a FilasProveedores with `filas`, and those that add or remove
 * suppliers change that copy and write the whole of it back with `escribir`. Row 0 of the grid is
 * the heading, so the supplier at position i of the list sits in row i + 1. The list is not
 * written to the database here; `modificado` tells the card that it has something to save. The
 * free functions at the end explain the unit price and open a supplier's own window.
 */
#include "proveedores_ficha.h"

#include "platform/iconos.h"
#include "platform/reloj_arena.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QAction>
#include <QPointer>
#include <QComboBox>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace productos {
namespace {

// Kept inside a function so that it is built on first use, whatever order the program's static
// objects start in. It stays empty until `registrarLocalizadorProveedor` fills it, and
// `Ver_ficha_proveedor` tests for that.
LocalizadorProveedor& localizador() {
    static LocalizadorProveedor l;
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------------------

ProveedoresFicha::ProveedoresFicha(TablaProveedores* tabla, QBoxLayout* botones, QLineEdit* precio, QComboBox* unidad,
                                   QObject* padre)
    : QObject(padre ? padre : static_cast<QObject*>(tabla)), tabla_(tabla), precio_(precio), unidad_(unidad) {
    // `tabla` must not be null: it is used from here on and is also the parent when `padre` is
    // null. `botones`, `precio` and `unidad` may be null, and each use of them checks first.
    shell::prepararMarcas(tabla_, TablaProveedores::kMarca);
    QWidget* dueno = tabla_->parentWidget();
    anadir_ = new QPushButton("Añadir proveedor", dueno);
    anadir_->setObjectName("Añadir_proveedor");
    anadir_->setToolTip("Añadir un Proveedor a la ficha del Producto");
    quitar_ = new QPushButton("Quitar", dueno);
    quitar_->setObjectName("Quitar_proveedor");
    quitar_->setToolTip("Quitar de la ficha del Producto los Proveedores seleccionados");
    calcular_ = new QPushButton("Calcular precio", dueno);
    calcular_->setObjectName("Calcular_precio");
    calcular_->setToolTip("Recalcular el Precio de compra del Producto a partir de los precios de sus Proveedores");
    ayuda_ = new QPushButton(dueno);
    ayuda_->setIcon(plataforma::icono("Ayuda"));
    ayuda_->setObjectName("Ayuda_añadir_receta_base");
    ayuda_->setToolTip("Precio unitario");
    ayuda_->setFixedWidth(28);
    ayudaPrecio_ = new QLabel("Para modificar el Precio de un Proveedor, haga doble click sobre el Precio", dueno);
    ayudaFicha_ = new QLabel("Para ver la ficha de un Proveedor, haga doble click sobre el Nombre", dueno);
    for (QLabel* l : {ayudaPrecio_, ayudaFicha_}) {
        QFont f = l->font();
        // The hints are 1.5 points smaller than the normal font but not below 6: 9 points gives
        // 7.5, while 7 would give 5.5 and is raised to 6. A font sized in pixels reports -1 and so
        // also ends at 6.
        f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1.5));
        l->setFont(f);
        l->setStyleSheet("color: #404040;");
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The buttons in a row, the two hints under them.
    if (botones) {
        auto* columna = new QVBoxLayout;
        columna->setSpacing(2);
        auto* fila = new QHBoxLayout;
        for (QPushButton* b : {anadir_, quitar_, calcular_, ayuda_}) fila->addWidget(b);
        fila->addStretch(1);
        columna->addLayout(fila);
        columna->addWidget(ayudaPrecio_);
        columna->addWidget(ayudaFicha_);
        botones->addLayout(columna, 1);
    }

    plataforma::conectarOrden(tabla_, &QTableWidget::cellClicked, this, &ProveedoresFicha::pulsarTabla);
    plataforma::conectarOrden(tabla_, &QTableWidget::cellDoubleClicked, this, &ProveedoresFicha::dobleClicTabla);
    // An item view receives its mouse events through its viewport, so a filter on the table itself
    // would miss the double-clicks that `eventFilter` looks for.
    tabla_->viewport()->installEventFilter(this);
    plataforma::conectarOrden(anadir_, &QPushButton::clicked, this, &ProveedoresFicha::Anadir_proveedor_Click);
    plataforma::conectarOrden(quitar_, &QPushButton::clicked, this, &ProveedoresFicha::Quitar_proveedor_Click);
    plataforma::conectarOrden(calcular_, &QPushButton::clicked, this, &ProveedoresFicha::Calcular_precio_Click);
    plataforma::conectarOrden(ayuda_, &QPushButton::clicked, this, [] { Ayuda_precio_unitario(); });
    // Whoever fills or empties the grid (the card's show and clear steps), the buttons follow.
    QAbstractItemModel* m = tabla_->model();
    // The slot ignores the signals' arguments and counts afresh each time, so it may run many
    // times during one refill without harm.
    connect(m, &QAbstractItemModel::rowsInserted, this, &ProveedoresFicha::actualizarBotones);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &ProveedoresFicha::actualizarBotones);
    connect(m, &QAbstractItemModel::modelReset, this, &ProveedoresFicha::actualizarBotones);
    connect(m, &QAbstractItemModel::dataChanged, this, &ProveedoresFicha::actualizarBotones);
    actualizarBotones();
}

bool ProveedoresFicha::eventFilter(QObject* objeto, QEvent* e) {
    // A double-click where there is no cell (an empty grid) still counts as an edit.
    if (objeto == tabla_->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // The event's position is in viewport coordinates, which is what `indexAt` expects.
        // Double-clicks on a cell are left to `dobleClicTabla`, since `cellDoubleClicked` is only
        // emitted for a valid cell; handling them here too would announce a change twice, or after
        // a cancelled price.
        if (!tabla_->indexAt(m->position().toPoint()).isValid()) emit modificado();
    }
    // The event is passed on rather than consumed, so the table still gives it the normal
    // treatment.
    return QObject::eventFilter(objeto, e);
}

// Builds a fresh copy from the cells, starting at row 1 to skip the heading. Changes made to the
// copy don't reach the grid until `escribir` is called with it.
FilasProveedores ProveedoresFicha::filas() const {
    auto texto = [this](int f, int c) { return shell::textoCelda(tabla_, f, c); };
    QList<FilaProveedor> r;
    for (int f = 1; f < tabla_->rowCount(); ++f) {
        FilaProveedor p;
        p.marcada = texto(f, TablaProveedores::kMarca) == "1";
        p.idProveedor = texto(f, TablaProveedores::kIdProveedor).toLongLong();
        p.proveedor = texto(f, TablaProveedores::kProveedor);
        p.contacto = texto(f, TablaProveedores::kContacto);
        p.telefono = texto(f, TablaProveedores::kTelefono);
        p.precio = texto(f, TablaProveedores::kPrecio);
        // The price is read twice: `precio` is the text shown and `valor` the value the cell
        // carries. Both are needed, because `cambiarPrecio` offers the old price from the pair.
        p.valor = shell::valorCelda(tabla_->item(f, TablaProveedores::kPrecio));
        r << p;
    }
    FilasProveedores filas;
    filas.establecer(r);
    return filas;
}

// Replaces the whole grid with the list. Painting is held back meanwhile so that the emptied grid
// doesn't flicker before it is filled again.
void ProveedoresFicha::escribir(const FilasProveedores& filas) {
    tabla_->setUpdatesEnabled(false);
    tabla_->vaciar();
    tabla_->anadirFilas(filas.preciosProveedores());
    // The marks are put back one by one after the rows exist, at i + 1 because of the heading: the
    // list's first supplier is in row 1.
    for (int i = 0; i < filas.size(); ++i)
        if (filas.fila(i).marcada) shell::marcar(tabla_, i + 1, TablaProveedores::kMarca, true);
    tabla_->setUpdatesEnabled(true);
    actualizarBotones();
}

// Removing needs at least one marked row. Calculating needs at least one supplier, which means
// more than one row, as the heading counts as one.
void ProveedoresFicha::actualizarBotones() {
    quitar_->setEnabled(shell::numMarcadas(tabla_, TablaProveedores::kMarca) > 0);
    calcular_->setEnabled(tabla_->rowCount() > 1);
}

// The unit line that ends both price questions, so that the user sees which unit the price is for.
// With "kg" chosen and "€" as the currency it reads "[ kg = ... € ]".
QString ProveedoresFicha::lineaUnidad() const {
    const QString unidad = unidad_ ? unidad_->currentText() : QString();
    return "[ " + unidad + " = ... " + shell::Simbolo_moneda + " ]";
}

void ProveedoresFicha::Seleccionar_Fila(int fila) {
    if (!shell::alternarMarca(tabla_, fila, TablaProveedores::kMarca)) return;  // the heading row is not a supplier
    tabla_->setCurrentCell(fila, TablaProveedores::kMarca);
    actualizarBotones();
}

void ProveedoresFicha::pulsarTabla(int fila, int columna) {
    if (columna == TablaProveedores::kMarca) Seleccionar_Fila(fila);
}

// A double-click on a supplier's name opens its window and one on a price asks for a new price.
// Apart from a price, or a supplier window that reported an error, every double-click on a cell
// ends by announcing a change, even when nothing was edited.
void ProveedoresFicha::dobleClicTabla(int fila, int columna) {
    const FilasProveedores actuales = filas();
    // Valid rows run from 1 to the number of suppliers: with three suppliers, rows 1 to 3 pass and
    // the heading, row 0, doesn't.
    if (!actuales.isEmpty() && fila >= 1 && fila <= actuales.size()) {
        if (columna == TablaProveedores::kProveedor) {
            tabla_->setCurrentCell(fila, TablaProveedores::kIdProveedor);
            const qint64 id = actuales.fila(fila - 1).idProveedor;
            // The count of reported errors is compared before and after the call, so an error
            // shown while opening the window is noticed without relying on the returned pointer.
            const int errores = plataforma::erroresAvisados();
            if (id != 0) Ver_ficha_proveedor(id);
            if (plataforma::erroresAvisados() != errores) return;  // not shown: the card stays as it was
        } else if (columna == TablaProveedores::kPrecio) {
            cambiarPrecio(fila);
            return;  // the price change tells for itself whether anything changed
        }
    }
    emit modificado();
}

// `fila` is a grid row that the caller has already checked, hence the - 1 to reach the list. An
// empty answer leaves the cell untouched and announces nothing.
void ProveedoresFicha::cambiarPrecio(int fila) {
    const FilaProveedor f = filas().fila(fila - 1);
    const QString pregunta = "A continuación, introduzca el precio al que vende el proveedor '" +
                             f.proveedor.trimmed().toUpper() + "':\n\n" + lineaUnidad();
    // An answer made of one separator alone is a price of 0.
    const QString precio = preguntarPrecioCompra(kTituloModificarPrecio, pregunta,
                                                 plataforma::valorPrecio(f.precio, f.valor).toDouble(),
                                                 plataforma::SeparadorSolo::EsCero);
    if (precio.isEmpty()) return;
    // The text typed and the number read from it are stored together, since `filas` later reads
    // both from this cell.
    if (QTableWidgetItem* it = tabla_->item(fila, TablaProveedores::kPrecio))
        shell::cambiarValor(it, precio, plataforma::LeerNumero(precio));
    emit modificado();
}

void ProveedoresFicha::Anadir_proveedor_Click() {
    // The suppliers by their keys: two of one name say it, and the one picked is the one added.
    QList<registro::EntradaLista> proveedores;
    // The connection lives only inside this block, so it is gone before the dialog starts waiting
    // for the user.
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        proveedores = registro::entradasDeGuardadas(bd, "SELECT IDPROVEEDOR, PROVEEDOR FROM PROVEEDORES");
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return;
    }
    const registro::EntradaElegida eleccion = registro::elegirEntrada(kTituloAnadir1, kPreguntaAnadir1, proveedores);
    // A null key means that the answer matches no supplier in the list, so there is nothing to
    // add.
    if (eleccion.respuesta.sinRespuesta() || eleccion.clave.isNull()) return;
    const qint64 idProveedor = eleccion.clave.toLongLong();
    // The name comes from the entry with the chosen key; the answer's own text serves only if no
    // entry matches.
    QString nombre = eleccion.respuesta.texto;
    for (const registro::EntradaLista& e : std::as_const(proveedores))
        if (e.clave == eleccion.clave) nombre = e.nombre;
    const QString clave = nombre.trimmed().toUpper();
    FilasProveedores actuales = filas();
    // The same supplier twice, by its key: another of the same name is another supplier.
    if (actuales.indiceDe(idProveedor) >= 0) {
        MsgBox("El Proveedor seleccionado (" + clave + ") ya se encuentra en la ficha del Producto.", Icono::Informacion,
               Botones::Aceptar, kTituloDuplicado);
        return;
    }
    // A blank price box gets "0,00" first (which marks the product as changed on its own).
    if (precio_ && precio_->text().trimmed().isEmpty()) precio_->setText("0,00");
    const QString pregunta = "A continuación, introduzca el precio al que vende el proveedor:\n\n" + lineaUnidad();
    // The product's current purchase price is offered as the starting answer, or 0 when the card
    // has no price box.
    const QString precio = preguntarPrecioCompra(kTituloAnadir2, pregunta,
                                                 precio_ ? shell::valorCaja(precio_).toDouble() : 0.0,
                                                 plataforma::SeparadorSolo::EsCero);
    if (precio.isEmpty()) return;

    // The supplier is read again by key after the questions, because the first query brought only
    // key and name and the row also needs contact and telephone.
    ProveedorEncontrado p;
    try {
        plataforma::RelojArena reloj;
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        p = Proveedor_de_clave(bd, idProveedor);
    } catch (const plataforma::ErrorBD& e) {
        MsgBox("No se ha podido leer el Proveedor seleccionado.\n\n" + plataforma::explicarErrorBD(e), Icono::Exclamacion, Botones::Aceptar,
               kTituloDuplicado);
        return;
    }
    if (p.id == 0) return;  // deleted meanwhile
    FilaProveedor f;
    f.idProveedor = p.id;
    f.proveedor = p.nombre;
    f.contacto = p.contacto;
    f.telefono = p.telefono;
    f.precio = precio;
    f.valor = plataforma::LeerNumero(precio);
    // The position returned counts from 0, so the new supplier is selected one row lower in the
    // grid: position 2 is row 3.
    const int fila = actuales.anadir(f);
    escribir(actuales);
    tabla_->setCurrentCell(fila + 1, TablaProveedores::kProveedor);
    emit modificado();
}

// Any answer other than yes leaves the grid alone. The marked suppliers leave the copy first, then
// the grid is rewritten from it, which also disables the button as no marks remain.
void ProveedoresFicha::Quitar_proveedor_Click() {
    if (MsgBox("¿Está seguro de que desea quitar de la ficha del Producto los Proveedores seleccionados?\n\n"
               "[Los cambios no se harán efectivos hasta que no guarde el Producto]",
               Icono::Pregunta, Botones::SiNo, kTituloQuitar) != Boton::Si)
        return;
    FilasProveedores actuales = filas();
    actuales.quitarMarcadas();
    escribir(actuales);
    emit modificado();
}

// Works on all the suppliers in the grid, marked or not. Nothing is written if the dialog is
// cancelled or its text matches no criterion.
void ProveedoresFicha::Calcular_precio_Click() {
    const FilasProveedores actuales = filas();
    if (actuales.isEmpty()) return;
    const QString pregunta =
        "Seleccione el criterio por el que desea calcular el Precio de compra del Producto:\n\n"
        "* Nota: Para realizar el cálculo, no se tendrá en cuenta ningún método de cálculo por históricos "
        "(FIFO, LILO, FILO, LIFO, ...)";
    const plataforma::Respuesta r =
        shell::Preguntar_ListBox(kTituloCalcular, pregunta, kPrecioMedio, shell::PosX_dialogos, int(shell::PosY_dialogos),
                                 0, 0, {kPrecioMedio, kPrecioMaximo, kPrecioMinimo});
    if (r.cancelada || r.texto == "|") return;
    const std::optional<CriterioPrecio> criterio = criterioDeTexto(r.texto);
    if (!criterio || !precio_) return;
    // Kept to four decimals, and shown with them; the box writes that price when saved.
    shell::mostrarValor(precio_, plataforma::precioCompra(productos::Calcular_precio(actuales.precios(), *criterio)),
                        "0,00");
}

// ---------------------------------------------------------------------------------------

void Ayuda_precio_unitario() {
    MsgBox("El precio unitario que introduzca debe estar relacionado con la unidad en que se mide el producto.\n\n"
           "* Ejemplo #1: En caso de que el producto sea 'Aceite de girasol / 5 litros', y la unidad de medida "
           "seleccionada sea el litro (lt.), el precio unitario será lo que cueste 1 litro de 'Aceite de girasol', "
           "independientemente de que éste venga en botellas de 5 litros.\n\n"
           "* Ejemplo #2: En caso de que el producto sea 'Sal maldon / paquete de 250 gr.', y la unidad de medida "
           "seleccionada sea el kilogramo (kg), el precio unitario será lo que cueste 1 kilogramo de 'Sal maldon / "
           "paquete de 250 gr.', independientemente de que éste venga en paquetes de 250 gramos.",
           Icono::Informacion, Botones::Aceptar, "Precio unitario");
}

// Replaces any earlier locator. Registering an empty one brings back the `abrirDetalle` route of
// `Ver_ficha_proveedor`.
void registrarLocalizadorProveedor(LocalizadorProveedor l) { localizador() = std::move(l); }

// Opens the suppliers window at one supplier. Returns null when there is no main window, when the
// suppliers menu entry is missing or disabled (the user is told), or when the window or the
// supplier can't be shown.
QWidget* Ver_ficha_proveedor(qint64 idProveedor) {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    QAction* derecho = mdi->item("menu_proveedores");
    if (!derecho || !derecho->isEnabled()) {
        MsgBox(kSinPermisoProveedores, Icono::Informacion, Botones::Aceptar, "Ver detalle");
        return nullptr;
    }
    plataforma::RelojArena reloj;
    // A QPointer turns null by itself if the window is destroyed while the supplier is being
    // looked up, so the caller never gets a dangling pointer.
    QPointer<QWidget> w = mdi->abrirVentana("Proveedores");
    if (!w) return nullptr;
    // A registered locator takes precedence; otherwise the window is asked directly, provided that
    // it is a record form. A window of another kind is returned as it opened.
    if (localizador()) {
        if (!localizador()(w, idProveedor)) return nullptr;
    } else if (auto* registro = qobject_cast<registro::Formulario_registro*>(w.data())) {
        if (!registro->abrirDetalle(idProveedor, false)) return nullptr;
    }
    return w;
}

}  // namespace productos

#include "moc_proveedores_ficha.cpp"
