// The sheet editor's commands that add to the composition: the add-product wizard with the
// creation of a product on the way, the pop-up commands of the name cells (open the product,
// replace it, rename or delete a para) and the merge of a base recipe.
#include "editor_ficha.h"

#include "sesion/perfil.h"
#include "consultas_ficha.h"
#include "lectura_ficha.h"
#include "platform/errores.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/reloj_arena.h"
#include "products/catalogo.h"
#include "products/guardado_producto.h"
#include "products/productos.h"
#include "products/proveedores_producto.h"
#include "registro/filas_enlazadas.h"
#include "registro/lista_registros.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

namespace fichas {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace {

QString tituloAnadir(const QString& registro) { return "Añadir producto a la " + registro; }

// The products a line may name, each by its key (two of one name say it; the list's empty first
// item asks for a new product); nothing, after its message, when the file refuses.
std::optional<QList<registro::EntradaLista>> productosParaLinea() {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        return registro::entradasDeGuardadas(bd, "SELECT IDPRODUCTO, PRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0");
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return std::nullopt;
    }
}

// The product picked, read by its key; nothing (after a message titled `titulo`) when the file
// refuses or the product is gone meanwhile.
std::optional<DatosProducto> productoElegido(const QVariant& clave, const QString& titulo) {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        const DatosProducto p = Nombre_Producto(bd, clave.toLongLong());
        if (p.hallado) return p;
        MsgBox("El producto seleccionado ya no existe: se ha eliminado desde otra ventana o desde otro puesto.",
               Icono::Exclamacion, Botones::Aceptar, titulo);
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
    }
    return std::nullopt;
}

// "El producto seleccionado (X) ya se encuentra en la Ficha de Producción dentro de 'P'."
void avisarDuplicado(const QString& registro, const QString& producto, const QString& para) {
    MsgBox("El producto seleccionado (" + producto.trimmed().toUpper() + ") ya se encuentra en la " + registro +
               " dentro de '" + para.trimmed().toUpper() + "'.",
           Icono::Informacion, Botones::Aceptar, tituloAnadir(registro));
}

// The quantity prompt of the wizard: nothing on a cancel, "" on an empty answer.
std::optional<QString> preguntarCantidad(const QString& registro, const QString& producto, const QString& unidad,
                                         bool conNota) {
    QString texto = "A continuación, indique la cantidad del producto '" + producto.toUpper() + "' que necesita:";
    if (conNota) texto += "\r\n\r\n[Nota: La cantidad debe ir expresada en '" + unidad + "']";
    const plataforma::Respuesta r =
        shell::Preguntar_Importe("Paso 2/2 - " + tituloAnadir(registro), texto, plataforma::TipoValor::Cantidad, "0");
    if (r.sinRespuesta()) return std::nullopt;
    return r.texto.trimmed();
}

// Reads with `leer` on the program's database; a refusal of the database is told and gives false.
bool leerParaCrear(const std::function<void(plataforma::ConexionBD&)>& leer) {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        leer(bd);
        return true;
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return false;
    }
}

}  // namespace

// ---- Creating a product ---------------------------------------------------------------------

std::optional<EditorFicha::ProductoCreado> EditorFicha::Crear_nuevo_producto(bool desdeReemplazo) {
    if (!acceso::Permisos_A[acceso::kProductos]) {
        MsgBox("No tiene permiso para crear nuevos productos.", Icono::Informacion, Botones::Aceptar,
               "Añadir nuevo producto");
        return std::nullopt;
    }
    QList<registro::EntradaLista> familias;
    if (!leerParaCrear([&](plataforma::ConexionBD& bd) {
            familias = registro::entradasDeGuardadas(bd, "SELECT NUMFAMILIA, FAMILIA FROM FAMILIA");
        }))
        return std::nullopt;
    const registro::EntradaElegida familia = registro::elegirEntrada(
        "Paso 1/4 - Crear nuevo Producto",
        "A continuación, seleccione la Familia a la cual pertenece el nuevo producto:\r\n\r\n[Si no selecciona nada, "
        "automáticamente se asignará a la familia VARIOS]",
        familias, registro::FormaLista::Cerrada);
    if (familia.respuesta.sinRespuesta()) return std::nullopt;
    // The family by the key of the entry picked: another of the same name is never the block the
    // product is numbered in, and one deleted while the other questions are asked is named. No
    // answer: VARIOS, or, without such a family, none (the block of 0).
    productos::ProductoNuevo nuevo;
    const bool porDefecto = familia.clave.isNull();
    if (porDefecto) {
        nuevo.familia = "VARIOS";
        if (!leerParaCrear([&](plataforma::ConexionBD& bd) {
                const QString numero = productos::Id_Familia(bd, nuevo.familia);
                if (numero != "0") nuevo.claveFamilia = numero.toDouble();
                else nuevo.familia.clear();
            }))
            return std::nullopt;
    } else {
        for (const registro::EntradaLista& e : std::as_const(familias))
            if (e.clave == familia.clave) nuevo.familia = e.nombre;
        nuevo.claveFamilia = familia.clave;
    }

    QString nombre;
    for (;;) {
        const plataforma::Respuesta r = shell::Preguntar_Texto("Paso 2/4 - Crear nuevo Producto",
                                                               "A continuación, introduzca el Nombre del Producto:", 40);
        // The name as every name is stored and compared (plataforma::nombreGuardado): a
        // non-breaking space or an invisible character typed after it makes no second product.
        const QString guardado = plataforma::nombreGuardado(r.texto);
        if (r.sinRespuesta() || guardado.isEmpty()) return std::nullopt;
        bool existe = false;
        if (!leerParaCrear([&](plataforma::ConexionBD& bd) { existe = Producto_existe(bd, guardado); }))
            return std::nullopt;
        if (!existe) {
            nombre = guardado.toUpper();
            break;
        }
        MsgBox("Ya existe un Producto con ese mismo nombre.", Icono::Exclamacion, Botones::Aceptar,
               "Crear nuevo Producto");
    }

    // A unit picked from the table of units, by the key of the entry picked; one typed (the
    // replace command, whose list offers the units the products hold) as typed.
    QString textoUnidad;
    if (desdeReemplazo) {
        const plataforma::Respuesta unidad = shell::Preguntar_ListBox_RS_Libre(
            "Paso 3/4 - Crear nuevo Producto",
            "Seleccione la Unidad en la que se expresa el nuevo Producto o introduzca una nueva Unidad:\r\n\r\n"
            "[Ej: 1K, 1L, 1U, 1Bolsa, 1Caja, ...]\r\n\r\n* Para '1 kilogramo' => 1K    - Para '1 litro' => 1L",
            QString(), shell::sqlNombresUnaVez("PRODUCTOS", "UNIDADES", "NUMPRODUCTO <> 0"), "UNIDADES");
        if (unidad.sinRespuesta() || unidad.texto.trimmed().isEmpty()) return std::nullopt;
        textoUnidad = plataforma::nombreGuardado(unidad.texto).left(10);
    } else {
        QList<registro::EntradaLista> unidades;
        if (!leerParaCrear([&](plataforma::ConexionBD& bd) {
                unidades = registro::entradasDeGuardadas(bd, "SELECT Id, UNIDAD FROM UNIDADES");
            }))
            return std::nullopt;
        const registro::EntradaElegida unidad = registro::elegirEntrada(
            "Paso 3/4 - Crear nuevo Producto", "Seleccione la Unidad en la que se expresa el nuevo Producto:", unidades);
        if (unidad.respuesta.sinRespuesta() || unidad.clave.isNull()) return std::nullopt;
        for (const registro::EntradaLista& e : std::as_const(unidades))
            if (e.clave == unidad.clave) textoUnidad = e.nombre.left(10);
        nuevo.claveUnidad = unidad.clave;
    }
    nuevo.unidad = textoUnidad;

    const QString preguntaPrecio =
        desdeReemplazo ? QString("A continuación, introduzca el Precio medio de Compra:")
                       : "A continuación, introduzca el Precio medio de Compra:\r\n\r\n[ " + textoUnidad + " = ... " +
                             shell::Simbolo_moneda + " ]";
    // A purchase price per unit, asked and kept as every purchase price is: its sub-cent digits
    // kept (0,004 €/g), offered "0,00"; one separator alone is no price.
    const QString precio = productos::preguntarPrecioCompra("Paso 4/4 - Crear nuevo Producto", preguntaPrecio, 0.0,
                                                            plataforma::SeparadorSolo::NoEsNumero);
    if (precio.isEmpty()) return std::nullopt;

    nuevo.nombre = nombre;
    nuevo.precio = plataforma::precioCompra(plataforma::LeerNumero(precio));
    ProductoCreado creado;
    try {
        // A family or a unit deleted meanwhile stops the creation, named (it collects nothing else).
        registro::FilasSinRegistro sinRegistro;
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::Transaccion t(bd);
        const productos::GuardadoProducto::Resultado r = productos::GuardadoProducto::crear(bd, nuevo);
        const qint64 id = r.id;
        const QString unidadGuardada = r.unidad.toString();
        t.confirmar();
        creado.producto = DatosProducto{true, id, nombre, unidadGuardada, nuevo.precio};
        creado.unidad = nuevo.claveUnidad.isNull() ? textoUnidad : unidadGuardada;
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return std::nullopt;
    }
    return creado;
}

// ---- The add-product wizard -------------------------------------------------------------------

bool EditorFicha::comprobarRaciones() {
    const QString t = texto("num_raciones");
    if (!t.trimmed().isEmpty() && plataforma::LeerNumero(t) != 0) return true;
    MsgBox("Debe indicar el número de raciones que saldrán de la " + textos_.registro + ".", Icono::Exclamacion,
           Botones::Aceptar, tituloAnadir(textos_.registro));
    campo("num_raciones")->setFocus();
    return false;
}

void EditorFicha::Anadir_producto_Click() {
    productos_->Cambiar_valor_de_la_celda();
    const QString para = texto("Paras");
    if (para.trimmed().isEmpty()) {
        MsgBox("Selecciona de la lista para qué quieres el producto o introduce un nuevo 'para'.", Icono::Exclamacion,
               Botones::Aceptar, tituloAnadir(textos_.registro));
        combo("Paras")->setFocus();
        if (combo("Paras")->count() > 0 && isVisible()) combo("Paras")->showPopup();
        return;
    }
    if (!comprobarRaciones()) return;
    for (;;) {
        // The product picked goes on by its key: another of the same name is never the one added.
        const std::optional<QList<registro::EntradaLista>> lista = productosParaLinea();
        if (!lista) return;
        const registro::EntradaElegida elegido = registro::elegirEntrada(
            "Paso 1/2 - Añadir producto a la " + textos_.registro,
            "A continuación, seleccione el producto que desea añadir a la " + textos_.registro + " para '" + para +
                "':\r\n\r\n[Si desea añadir un nuevo Producto, no seleccione nada]",
            *lista);
        if (elegido.respuesta.sinRespuesta()) return;
        const bool nuevo = elegido.clave.isNull();
        if (nuevo && !elegido.respuesta.texto.trimmed().isEmpty()) return;
        DatosProducto producto;
        QString unidad;
        if (nuevo) {
            const std::optional<ProductoCreado> creado = Crear_nuevo_producto();
            if (!creado) return;
            producto = creado->producto;
            unidad = creado->unidad;
        } else {
            const std::optional<DatosProducto> p = productoElegido(elegido.clave, tituloAnadir(textos_.registro));
            if (!p) return;
            producto = *p;
            unidad = producto.unidad;
            if (composicion_.contieneProducto(para, producto.nombre, producto.id)) {
                avisarDuplicado(textos_.registro, producto.nombre, para);
                return;
            }
        }
        const QString nombre = producto.nombre;
        std::optional<QString> cantidad;
        do {
            cantidad = preguntarCantidad(textos_.registro, nombre, unidad, true);
            if (!cantidad) return;  // a product created on the way stays in the catalogue
        } while (cantidad->isEmpty());

        int fila = composicion_.filaNuevaLinea(para);
        if (fila < 0) {
            Anadir_para(para);
            fila = composicion_.numFilas();
        }
        composicion_.Meter_producto_en_fila(producto, nombre, *cantidad, para, fila, shell::Simbolo_moneda);
        productos_->mostrar();
        Calcular_coste_de_la_ficha();
        emit modificado();
        const QString registroPregunta = textos_.banquete ? QString("Ficha de Producción de Banquetes") : textos_.registro;
        if (MsgBox("¿Desea añadir otro producto a la " + registroPregunta + " dentro del para '" + para + "'?",
                   Icono::Pregunta, Botones::SiNo, tituloAnadir(registroPregunta)) != Boton::Si)
            return;
    }
}

// ---- Pop-up commands of the name cells --------------------------------------------------------

void EditorFicha::mostrarMenuFila(int fila) {
    if (fila < 0 || fila >= composicion_.numFilas()) return;
    filaMenu_ = fila;
    shell::MDI* mdi = shell::MDI::existente();
    QMenu* menu = mdi ? mdi->menuEmergente(composicion_.fila(fila).cabecera ? textos_.menuPara : textos_.menuLinea)
                      : nullptr;
    if (menu) menu->popup(QCursor::pos());
}

void EditorFicha::ver_detalle_producto(int fila) {
    if (fila < 0 || fila >= composicion_.numFilas() || composicion_.fila(fila).cabecera) return;
    const QString clave = composicion_.fila(fila).texto(kColIdProducto).trimmed();
    if (clave.isEmpty()) return;
    // The product window opens only for a user who may reach it.
    if (shell::MDI* mdi = shell::MDI::existente())
        if (QAction* it = mdi->item("Menu_productos"); it && !it->isEnabled()) {
            MsgBox("No tiene permiso para acceder al módulo de Productos.", Icono::Informacion, Botones::Aceptar,
                   "Ver detalle del Producto");
            return;
        }
    plataforma::RelojArena espera;
    productos::Productos::Ver_detalle_producto(clave.toLongLong(), true);
}

void EditorFicha::cambiar_producto(int fila) {
    if (fila < 0 || fila >= composicion_.numFilas() || composicion_.fila(fila).cabecera) return;
    productos_->Cambiar_valor_de_la_celda();
    // The new line is costed by the sheet's portions, as the wizard's lines are.
    if (!comprobarRaciones()) return;
    const QString para = plataforma::claveNombre(composicion_.fila(fila).texto(kColPara));
    const std::optional<QList<registro::EntradaLista>> lista = productosParaLinea();
    if (!lista) return;
    const registro::EntradaElegida elegido = registro::elegirEntrada(
        "Modificar Producto",
        "A continuación, seleccione el producto que desea añadir a la " + textos_.registro + ":\r\n\r\n[Si desea añadir un "
        "nuevo Producto, no seleccione nada]",
        *lista);
    if (elegido.respuesta.sinRespuesta()) return;
    if (elegido.clave.isNull() && !elegido.respuesta.texto.trimmed().isEmpty()) return;
    DatosProducto producto;
    QString nombre;
    if (elegido.clave.isNull()) {
        // Creating a product needs the right to add products, as in the wizard.
        const std::optional<ProductoCreado> creado = Crear_nuevo_producto(true);
        if (!creado) return;
        producto = creado->producto;
        nombre = producto.nombre;
    } else {
        const std::optional<DatosProducto> p = productoElegido(elegido.clave, "Modificar Producto");
        if (!p) return;
        producto = *p;
        nombre = producto.nombre;
    }
    std::optional<QString> cantidad;
    do {
        cantidad = preguntarCantidad(textos_.registro, nombre, producto.unidad, true);
        if (!cantidad) return;
    } while (cantidad->isEmpty());
    if (composicion_.contieneProducto(para, nombre, producto.id)) {
        avisarDuplicado(textos_.registro, nombre, para);
        return;
    }
    composicion_.reemplazarProducto(fila, producto, nombre, *cantidad, shell::Simbolo_moneda);
    productos_->mostrar();
    Activar_y_desactivar_botones();
    Calcular_coste_de_la_ficha();
    emit modificado();
}

void EditorFicha::fichas_modificar_nombre_para(int fila) {
    if (fila < 0 || fila >= composicion_.numFilas() || !composicion_.fila(fila).cabecera) return;
    productos_->Cambiar_valor_de_la_celda();
    const QString viejo = composicion_.fila(fila).texto(kColNombre);
    for (;;) {
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            "Modificar el Para", "A continuación, introduzca el nuevo texto del 'Para':", 50, QString(), viejo);
        if (r.sinRespuesta() || r.texto.trimmed().isEmpty()) return;
        if (composicion_.renombrarPara(fila, r.texto)) {
            elaboracionesModelo_.renombrarParaComposicion(viejo, r.texto);
            productos_->mostrar();
            elaboraciones_->mostrar();
            emit modificado();
            return;
        }
        MsgBox("Ya existe ese mismo 'Para' en la " + textos_.registro + ".", Icono::Informacion, Botones::Aceptar,
               "Modificar el Para");
    }
}

void EditorFicha::fichas_eliminar_para(int fila) {
    if (fila < 0 || fila >= composicion_.numFilas() || !composicion_.fila(fila).cabecera) return;
    productos_->Cambiar_valor_de_la_celda();
    const QString para = composicion_.fila(fila).texto(kColNombre);
    if (MsgBox("¿Está seguro de que desea eliminar de la " + textos_.registro + " el Para '" + para + "' ?",
               Icono::Pregunta, Botones::SiNo, "Eliminar el Para") != Boton::Si)
        return;
    // Only that para's rows go: lines ticked in other paras stay, ticked.
    const QString clave = plataforma::claveNombre(para);
    QList<int> otras;
    int quitadasAntes = 0;
    for (int i = 0; i < composicion_.numFilas(); ++i) {
        const FilaComposicion& f = composicion_.fila(i);
        const bool delPara = plataforma::claveNombre(f.cabecera ? f.texto(kColNombre) : f.texto(kColPara)) == clave;
        if (delPara) ++quitadasAntes;
        else if (f.marcada) {
            otras << i - quitadasAntes;
            composicion_.alternarMarca(i);
        }
    }
    composicion_.marcarLineasDePara(para);
    // A header whose lines are all gone already goes as well.
    composicion_.Quitar_si_para_vacio(para);
    composicion_.Eliminar_para();
    for (int i : otras) composicion_.alternarMarca(i);
    productos_->mostrar();
    Activar_y_desactivar_botones();
    Calcular_coste_de_la_ficha();
    emit modificado();
}

// ---- A command that fails part-way ------------------------------------------------------------

EditorFicha::Instantanea EditorFicha::instantanea() const {
    Instantanea r{composicion_, elaboracionesModelo_, {}, {}};
    const QComboBox* c = combo("Paras");
    for (int i = 0; i < c->count(); ++i) r.paras << c->itemText(i);
    r.paraTecleado = c->currentText();
    return r;
}

void EditorFicha::restaurar(const Instantanea& antes) {
    composicion_ = antes.composicion;
    elaboracionesModelo_ = antes.elaboraciones;
    {
        QComboBox* c = combo("Paras");
        const QSignalBlocker b(c);
        c->clear();
        c->addItems(antes.paras);
        c->setEditText(antes.paraTecleado);
    }
    productos_->mostrar();
    elaboraciones_->mostrar();
    Calcular_coste_de_la_ficha();
    Activar_y_desactivar_botones();
    Activar_y_desactivar_botones_elaboraciones();
}

// ---- Adding a base recipe ---------------------------------------------------------------------

void EditorFicha::Anadir_receta_base_Click() {
    productos_->Cambiar_valor_de_la_celda();
    if (texto("num_raciones").trimmed().isEmpty()) {
        MsgBox("Para poder añadir una Receta base es necesario que primero rellene el campo 'número de raciones'.",
               Icono::Informacion, Botones::Aceptar, "Añadir Receta base");
        campo("num_raciones")->setFocus();
        return;
    }
    // The portions are read as the save reads them: a number it refuses ("4,5", "1,500") is told
    // with its message, and nothing is merged.
    if (!racionesGuardables()) {
        avisarRaciones();
        return;
    }
    QList<shell::ElementoLista> clasificaciones{shell::ElementoLista(QString(" "))};
    QList<QPair<QString, qint64>> filas;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        if (!bd.hayFilas("SELECT 1 FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 1 LIMIT 1")) {
            MsgBox("No hay ninguna Receta Base dada de alta.", Icono::Informacion, Botones::Aceptar,
                   "Añadir receta base");
            return;
        }
        QSqlQuery q = bd.consulta("SELECT CLASIFICACION, NUMCLASI FROM CLASIFICACION_RB");
        while (plataforma::siguienteFila(q)) {
            filas << qMakePair(q.value(0).toString(), q.value(1).toLongLong());
            if (!q.value(0).toString().isEmpty()) clasificaciones << shell::ElementoLista(q.value(0).toString());
        }
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return;
    }
    // Preguntar_RB
    shell::Preguntar_item(shell::kModoRecetaBase,
                          "Seleccione la clasificación dentro de la cual se encuentra la receta base que desea "
                          "añadir:\r\n\r\n[Nota: Si no selecciona ninguna se tendrán en cuenta todas las "
                          "clasificaciones]",
                          clasificaciones);
    if (shell::Id_elegido == 0) return;
    // The classification filter: keys read from the table, written as numbers.
    QStringList numeros;
    const QString elegida = plataforma::claveNombre(shell::Elemento_elegido);
    for (const auto& [nombre, numero] : filas)
        if (elegida.isEmpty() || plataforma::claveNombre(nombre) == elegida) numeros << QString::number(numero);
    const QString condicion = "RB = 1 AND NOMBREFICHA <> '' AND " +
                              (numeros.isEmpty() ? QString("0") : "idclasi_ficha IN (" + numeros.join(", ") + ")");
    // Two recipes of one name are listed with their numbers: the answer names the one chosen.
    const QString sql = sqlListaFichas(kRecetasBase, condicion);
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        "Paso 2/2 - Añadir receta base",
        "A continuación, seleccione la receta base que desea añadir a la " + textos_.registro + ":", QString(), sql,
        "NOMBREFICHA", shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 7500, 1);
    if (r.sinRespuesta() || r.texto.isEmpty()) return;
    // The merge reads the recipe between its questions: a database that fails part-way leaves
    // the grids as they were before the command.
    const Instantanea antes = instantanea();
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        // The recipe of the entry picked, by its key; its name as stored, never the entry's label.
        const qint64 id = claveListaFichas(bd, kRecetasBase, condicion, r.texto);
        QSqlQuery q = bd.consulta("SELECT NOMBREFICHA, COALESCE(NUMRACIONES, 0) FROM FICHASPRODUCCION WHERE IDFICHA = ?",
                                  {id});
        if (id == 0 || !plataforma::siguienteFila(q)) {
            MsgBox("La receta base seleccionada ya no existe: se ha eliminado o cambiado de nombre desde otra ventana "
                   "o desde otro puesto.",
                   Icono::Exclamacion, Botones::Aceptar, "Añadir receta base");
            return;
        }
        const QString nombreReceta = q.value(0).toString();
        const qint64 raciones = q.value(1).toLongLong();
        q.finish();
        // Without its portions the recipe cannot be scaled: nothing is copied.
        if (raciones <= 0) {
            MsgBox("La receta base '" + nombreReceta.trimmed() +
                       "' no tiene indicado su número de raciones, por lo que no se puede añadir a la " +
                       textos_.registro + ". Indique primero el número de raciones en la receta base.",
                   Icono::Exclamacion, Botones::Aceptar, "Añadir receta base");
            return;
        }
        Anadir_receta(bd, id, raciones);
    } catch (const plataforma::ErrorBD& e) {
        restaurar(antes);
        plataforma::avisarErrorBD(e);
    }
}

void EditorFicha::Anadir_receta(plataforma::ConexionBD& bd, qint64 idReceta, qint64 racionesReceta) {
    productos_->Cambiar_valor_de_la_celda();
    Espera espera;
    espera.emplace();
    // M1: the scale from the recipe's portions to the sheet's.
    const qint64 p = racionesGuardables().value_or(0);
    const double factor = (p != 0 && racionesReceta != 0) ? double(p) / double(racionesReceta) : 0.0;

    // M2: the lines, para group by para group.
    bool copiado = false;
    if (!fundirLineasReceta(bd, idReceta, factor, espera, &copiado)) {
        // Stopped: what was copied stays, costed, and the sheet counts as changed.
        productos_->mostrar();
        Calcular_coste_de_la_ficha();
        Activar_y_desactivar_botones();
        espera.reset();
        if (copiado) emit modificado();
        return;
    }
    listarParas();
    productos_->mostrar();
    // M3: the costs (the scaled column follows the portions to make, as for any line).
    Calcular_coste_de_la_ficha();
    Activar_y_desactivar_botones();

    // M4: the steps.
    if (!fundirPasosReceta(bd, idReceta, espera)) {
        elaboraciones_->mostrar();
        Activar_y_desactivar_botones_elaboraciones();
        espera.reset();
        emit modificado();
        return;
    }
    // The marks serve this merge only.
    elaboracionesModelo_.borrarMarcas();
    elaboraciones_->mostrar();
    Activar_y_desactivar_botones_elaboraciones();

    // M5: the materials (a material already chosen is not added twice).
    materiales_->elegir(leerMateriales(bd, kRecetasBase, idReceta));
    espera.reset();
    emit modificado();
}

bool EditorFicha::paraEnComposicion(const QString& para) const {
    const QString clave = plataforma::claveNombre(para);
    for (const FilaComposicion& fila : composicion_.filas()) {
        if (fila.quitada) continue;
        const QString p = fila.cabecera ? fila.texto(kColNombre) : fila.texto(kColPara);
        if (plataforma::claveNombre(p) == clave) return true;
    }
    const QStringList& paras = composicion_.paras();
    return std::any_of(paras.cbegin(), paras.cend(), [&clave](const QString& p) { return plataforma::claveNombre(p) == clave; });
}

std::optional<QString> EditorFicha::nombreParaLibre(Espera& espera, const QString& para, const QString& donde,
                                                    const std::function<bool(const QString&)>& ocupado) {
    QString nombre = para;
    while (ocupado(nombre)) {
        espera.reset();
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            "Añadir receta base a la " + textos_.registro,
            "Ya existe el para '" + nombre + "' en " + donde + " de la " + textos_.registro +
                "; introduzca un nuevo nombre para el 'Para' de la Receta Base:",
            50, QString(), nombre.trimmed().toUpper());
        espera.emplace();
        if (r.sinRespuesta() || r.texto.trimmed().isEmpty()) return std::nullopt;
        nombre = r.texto;
    }
    return nombre;
}

bool EditorFicha::reemplazarConReceta(Espera& espera, const QString& texto) {
    espera.reset();
    const Boton b = MsgBox(texto, Icono::Pregunta, Botones::SiNo, QString("Añadir receta base a la " + textos_.registro));
    espera.emplace();
    return b == Boton::Si;
}

void EditorFicha::anadirLineaReceta(plataforma::ConexionBD& bd, const LineaFicha& l, const QString& para,
                                    int posicion, double factor) {
    // The product's name, unit and price as stored, and the line's own product key, even when
    // that product no longer exists.
    DatosProducto producto = Nombre_Producto(bd, l.idProducto);
    producto.id = l.idProducto;
    const QString cantidad =
        plataforma::textoValor(plataforma::TipoValor::Peso, plataforma::LeerNumero(l.cantidad) * factor);
    composicion_.anadirLineaReceta(producto, para, cantidad, l.observaciones, posicion, shell::Simbolo_moneda);
}

bool EditorFicha::fundirLineasReceta(plataforma::ConexionBD& bd, qint64 idReceta, double factor, Espera& espera,
                                     bool* copiado) {
    QSet<QString> decididos;  // paras already asked about in this merge (as names are compared)
    for (const TramoPara& t : LecturaFicha::composicion(bd, kRecetasBase, idReceta)) {
        QString para = t.para;
        if (textos_.banquete) {
            // A banquet sheet renames a clashing para of the recipe: a new name, asked until it
            // is free; a cancel or an empty name ends the copy where it is.
            const std::optional<QString> libre = nombreParaLibre(
                espera, plataforma::claveNombre(t.para), "la composición", [this](const QString& n) { return paraEnComposicion(n); });
            if (!libre) return false;
            para = *libre;
        } else {
            bool tomar = true;
            if (!decididos.contains(plataforma::claveNombre(para)) && composicion_.paraPresente(para)) {
                tomar = reemplazarConReceta(
                    espera, "Ya existe el para '" + para + "' en la composición de la " + textos_.registro +
                                ".\r\n\r\n¿Desea cambiar la composición actual de dicho para por la composición "
                                "existente en la Receta Base?");
                if (tomar) composicion_.quitarPara(para);
                elaboracionesModelo_.marcarCabeceras(para, tomar ? "C" : "N");
            }
            decididos << plataforma::claveNombre(para);
            if (!tomar) continue;
        }
        composicion_.Anadir_para(para);
        int posicion = 0;
        for (const LineaFicha& l : t.lineas) anadirLineaReceta(bd, l, para, ++posicion, factor);
        *copiado = true;
    }
    return true;
}

bool EditorFicha::fundirPasosReceta(plataforma::ConexionBD& bd, qint64 idReceta, Espera& espera) {
    for (const PasoFicha& paso : LecturaFicha::elaboraciones(bd, kRecetasBase, idReceta)) {
        const QString id = QString::number(paso.id);
        if (textos_.banquete) {
            const std::optional<QString> para =
                nombreParaLibre(espera, paso.para, "las elaboraciones",
                                [this](const QString& n) { return elaboracionesModelo_.buscarCabecera(n) >= 0; });
            if (!para) return false;
            const int fila = elaboracionesModelo_.anadirParReceta(id, *para);
            elaboracionesModelo_.escribirPaso(fila, id, paso.texto, *para);
            continue;
        }
        const int cab = elaboracionesModelo_.buscarCabecera(paso.para);
        if (cab < 0) {
            const int fila = elaboracionesModelo_.anadirParReceta(id, paso.para);
            elaboracionesModelo_.escribirPaso(fila, id, paso.texto, paso.para);
            continue;
        }
        const QString marca = elaboracionesModelo_.fila(cab).marca;
        if (marca == "N") continue;
        if (marca != "C" &&
            !reemplazarConReceta(espera, "Ya existe el para '" + paso.para.trimmed().toUpper() +
                                             "' en las elaboraciones de la " + textos_.registro +
                                             ".\r\n\r\n¿Desea cambiar la elaboración actual de dicho para por la "
                                             "elaboración existente en la Receta Base?"))
            continue;
        if (cab + 1 < elaboracionesModelo_.numFilas())
            elaboracionesModelo_.escribirPaso(cab + 1, id, paso.texto, paso.para);
    }
    return true;
}

}  // namespace fichas
