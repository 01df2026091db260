/*
 * Maintains the catalogue of kitchen materials in the database and shows it in a panel where the
 * user ticks materials and moves them into or out of the sheet's choice. The panel has two halves,
 * one per use, each with three category lists and one list of chosen materials. The list items
 * carry the id and code, and the chosen lists are themselves the record of the choice. They must
 * be filled before the catalogue lists, which leave out whatever is already chosen. Fills and
 * moves run with list signals blocked, so the buttons are refreshed explicitly afterwards.
 */
#include "materiales_ficha.h"

#include "sesion/perfil.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/ordenes.h"
#include "registro/formulario_registro.h"
#include "registro/indice_registros.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/rotulos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <algorithm>

namespace fichas {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace {

// These tables are indexed by the Uso and Categoria values, so their order has to follow those
// enumerations. The letters also appear in the "PR" and "LCV" strings used further down.
const char kLetrasUso[] = {'P', 'R'};
const char kLetrasCategoria[] = {'L', 'C', 'V'};
// Nuevo_material compares the dialog's answer with these names, so the options it offers must be
// spelled exactly the same.
const char* const kNombresCategoria[] = {"Cuchillos", "Calderería", "Varios"};
const char* const kPalabraUso[] = {"Pase", "Preparación"};
const char* const kParaUso[] = {"PA", "PR"};
const QString kDuplicado = "Ya hay otro material con el mismo nombre";

// The id and code travel with the item when it moves from one list to another.
constexpr int kRolId = Qt::UserRole;
constexpr int kRolCodigo = Qt::UserRole + 1;

// Use letter first, category letter second: use 1 with category 0 gives "RL".
QString codigo(int uso, int categoria) {
    return QString(QChar(kLetrasUso[uso])) + QChar(kLetrasCategoria[categoria]);
}

// A name clashes only within the same use and category code, so it may be repeated under another
// one. `propio` is the id left out of the search: the material's own when renaming, 0 when adding.
bool hayDuplicado(plataforma::ConexionBD& bd, const QString& nombre, const QString& codigo, qint64 propio) {
    return bd.hayFilas("SELECT 1 FROM Material WHERE clave_nombre(Categoria) = ? AND " +
                           plataforma::sqlMismoNombre("Material") + " AND Id <> ? LIMIT 1",
                       {codigo.toUpper(), plataforma::claveNombre(nombre), propio});
}

QListWidgetItem* nuevoItem(const QString& nombre, qint64 id, const QString& cod) {
    auto* it = new QListWidgetItem(nombre);
    // Without the selectable flag a row can only be ticked, so the ticks are the one way of
    // marking materials.
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    it->setData(kRolId, id);
    it->setData(kRolCodigo, cod);
    return it;
}

}  // namespace

// ---- Catalogue ------------------------------------------------------------------------------

QList<MaterialCatalogo> leerCatalogoMateriales(plataforma::ConexionBD& bd) {
    QList<MaterialCatalogo> r;
    QSqlQuery q = bd.consulta("SELECT Id, Material, clave_nombre(Categoria) FROM Material");
    while (plataforma::siguienteFila(q)) {
        const QString cod = q.value(2).toString();
        // Rows with any other code are skipped, such as "RX" or a single letter. llenarCatalogo
        // turns both letters into array indexes without checking them again, so this filter is
        // what keeps those indexes in range.
        if (cod.size() != 2 || !QString("PR").contains(cod[0]) || !QString("LCV").contains(cod[1])) continue;
        r << MaterialCatalogo{q.value(0).toLongLong(), q.value(1).toString(), cod};
    }
    // Sorted with the same comparison that insertarOrdenado uses, so a material moved back lands
    // where a fresh fill would put it.
    std::stable_sort(r.begin(), r.end(), [](const MaterialCatalogo& a, const MaterialCatalogo& b) {
        return plataforma::compararTexto(a.nombre, b.nombre) < 0;
    });
    return r;
}

// The name is cleaned before it is tested, so one that cleans down to nothing counts as empty.
// `id` may be null, and is written only when the row has been inserted.
ResultadoMaterial anadirMaterial(plataforma::ConexionBD& bd, const QString& nombre, const QString& cod, qint64* id) {
    const QString n = plataforma::nombreGuardado(nombre);
    if (n.isEmpty()) return ResultadoMaterial::NombreVacio;
    if (hayDuplicado(bd, n, cod, 0)) return ResultadoMaterial::Duplicado;
    bd.ejecutar("INSERT INTO Material (Material, Categoria) VALUES (?, ?)", {n, cod.toUpper()});
    if (id) *id = bd.ultimoIdInsertado();
    return ResultadoMaterial::Hecho;
}

ResultadoMaterial renombrarMaterial(plataforma::ConexionBD& bd, qint64 id, const QString& nombre) {
    const QString n = plataforma::nombreGuardado(nombre);
    if (n.isEmpty()) return ResultadoMaterial::NombreVacio;
    // No valid value here is taken to mean that the material has been deleted in the meantime.
    const QVariant cod = bd.valor("SELECT clave_nombre(Categoria) FROM Material WHERE Id = ?", {id});
    if (!cod.isValid()) return ResultadoMaterial::Desaparecido;
    // The material's own id is left out, so it does not clash with itself when the name is
    // confirmed unchanged.
    if (hayDuplicado(bd, n, cod.toString(), id)) return ResultadoMaterial::Duplicado;
    bd.ejecutar("UPDATE Material SET Material = ? WHERE Id = ?", {n, id});
    return ResultadoMaterial::Hecho;
}

ResultadoMaterial eliminarMaterial(plataforma::ConexionBD& bd, qint64 id) {
    // The number of rows deleted tells whether the material was still there.
    return bd.ejecutar("DELETE FROM Material WHERE Id = ?", {id}) > 0 ? ResultadoMaterial::Hecho
                                                                        : ResultadoMaterial::Desaparecido;
}

int fichasConMaterial(plataforma::ConexionBD& bd, qint64 id) {
    // A sheet is identified by Idficha together with Banquete, and a null Banquete counts as 0.
    // Rows (5, null), (5, 0) and (5, 1) therefore count as two sheets.
    return bd.valor("SELECT count(*) FROM (SELECT DISTINCT Idficha, COALESCE(Banquete, 0) FROM \"Materiales Restaurante\" "
                    "WHERE Idmaterial = ?)",
                    {id})
        .toInt();
}

// ---- Panel ------------------------------------------------------------------------------------

PanelMateriales::PanelMateriales(QWidget* padre) : QWidget(padre) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 6, 6, 6);
    h->setSpacing(10);
    h->addWidget(construirMarco(Pase), 1);
    h->addWidget(construirMarco(Preparacion), 1);
}

// Builds one half of the panel and registers its lists and buttons in the members. Buttons are
// stored under their object name, which ends in "pase" or "prep"; Activar_y_desactivar_botones
// rebuilds those same names to find them.
QWidget* PanelMateriales::construirMarco(Uso u) {
    QGroupBox* g = shell::marcoTitulado(u == Pase ? "Materiales de Pase " : "Materiales de Preparación");
    g->setObjectName(u == Pase ? "Frame1" : "Frame2");
    auto* rejilla = new QGridLayout(g);
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    const QString sufijo = u == Pase ? "pase" : "prep";
    const QString uso = u == Pase ? "Pase" : "Preparacion";
    // Used for object names and therefore without accents, unlike the captions in
    // kNombresCategoria.
    static const char* const kSufijoLista[] = {"Cuchillos", "Caldereria", "Varios"};
    for (int c = 0; c < 3; ++c) {
        auto* etiqueta = new QLabel(QString::fromUtf8(kNombresCategoria[c]));
        etiqueta->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto* l = new QListWidget;
        l->setObjectName("Materiales_" + uso + "_" + kSufijoLista[c]);
        listas_[u][c] = l;
        rejilla->addWidget(etiqueta, c, 0);
        rejilla->addWidget(l, c, 1);
        // Ticking or unticking a row raises itemChanged, which is how the buttons follow the
        // user's marks.
        connect(l, &QListWidget::itemChanged, this, [this, u] { Activar_y_desactivar_botones(u); });
    }
    auto* etiqueta = new QLabel("Elegidos");
    etiqueta->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* elegidos = new QListWidget;
    elegidos->setObjectName("Materiales_" + uso + "_Selecc");
    elegidosLista_[u] = elegidos;
    connect(elegidos, &QListWidget::itemChanged, this, [this, u] { Activar_y_desactivar_botones(u); });
    rejilla->addWidget(etiqueta, 3, 0);
    rejilla->addWidget(elegidos, 3, 1);
    // Spare height is shared 2, 2, 2 and 4, so the chosen list gets as much as two category lists.
    for (int f = 0; f < 3; ++f) rejilla->setRowStretch(f, 2);
    rejilla->setRowStretch(3, 4);
    rejilla->setColumnStretch(1, 1);

    auto boton = [&](const QString& nombre, const QString& texto, const QString& ayuda) {
        auto* b = new QPushButton(texto);
        b->setObjectName(nombre);
        b->setToolTip(ayuda);
        b->setFixedSize(28, 28);
        botones_.insert(nombre, b);
        return b;
    };
    auto* arriba = new QVBoxLayout;
    arriba->setSpacing(4);
    QPushButton* nuevo = boton("Nuevo_material_" + sufijo, "+", "Añadir un nuevo material");
    QPushButton* eliminar = boton("Eliminar_material_" + sufijo, "✕", "Eliminar los materiales seleccionados");
    QPushButton* modificar = boton("Modificar_material_" + sufijo, "✎", "Modificar el material seleccionado");
    QPushButton* bajar = boton("Bajar_material_" + sufijo, "↓", "Aceptar los materiales seleccionados");
    for (QPushButton* b : {nuevo, eliminar, modificar, bajar}) arriba->addWidget(b);
    arriba->addStretch();
    rejilla->addLayout(arriba, 0, 2, 3, 1);
    QPushButton* subir = boton("Subir_material_" + sufijo, "↑", "Descartar los materiales seleccionados");
    rejilla->addWidget(subir, 3, 2, Qt::AlignTop);

    plataforma::conectarOrden(nuevo, &QPushButton::clicked, this, [this, u] { Nuevo_material(u); });
    plataforma::conectarOrden(eliminar, &QPushButton::clicked, this, [this, u] { Eliminar_material(u); });
    plataforma::conectarOrden(modificar, &QPushButton::clicked, this, [this, u] { Modificar_material(u); });
    // The move itself raises no itemChanged, so the buttons are refreshed by hand. `modificado` is
    // emitted from this button and its opposite; cargar and elegir change the lists without
    // announcing it.
    plataforma::conectarOrden(bajar, &QPushButton::clicked, this, [this, u] {
        Pasar_Materiales(u);
        Activar_y_desactivar_botones(u);
        emit modificado();
    });
    plataforma::conectarOrden(subir, &QPushButton::clicked, this, [this, u] {
        Descartar(u);
        Activar_y_desactivar_botones(u);
        emit modificado();
    });
    // Has to come last, as it reads the lists and buttons registered above. With the lists still
    // empty it disables every button of this half except the one that adds a material.
    Activar_y_desactivar_botones(u);
    return g;
}

// Gives a null pointer for a name that was not registered.
QPushButton* PanelMateriales::boton(const QString& nombre) const { return botones_.value(nombre); }

void PanelMateriales::insertarOrdenado(QListWidget* l, QListWidgetItem* item) {
    int fila = 0;
    while (fila < l->count() && plataforma::compararTexto(l->item(fila)->text(), item->text()) <= 0) ++fila;
    const QSignalBlocker b(l);
    l->insertItem(fila, item);
}

void PanelMateriales::llenarLista(QListWidget* l, const QList<const MaterialCatalogo*>& materiales) {
    // A list that already shows these materials, unticked, is left alone (showing another
    // sheet usually changes few of them).
    bool igual = l->count() == materiales.size();
    // When the sizes differ the loop never starts, so `materiales` is not indexed past its end. A
    // single ticked row makes the lists differ, so a refill also clears the ticks.
    for (int i = 0; igual && i < l->count(); ++i) {
        const QListWidgetItem* it = l->item(i);
        igual = it->data(kRolId).toLongLong() == materiales[i]->id && it->text() == materiales[i]->nombre &&
                it->checkState() == Qt::Unchecked;
    }
    if (igual) return;
    const QSignalBlocker b(l);
    // This deletes the items, so pointers to them held elsewhere, such as those from
    // marcadosCatalogo, are no longer valid.
    l->clear();
    for (const MaterialCatalogo* m : materiales) l->addItem(nuevoItem(m->nombre, m->id, m->codigo));
}

void PanelMateriales::llenarCatalogo(const QList<MaterialCatalogo>& catalogo) {
    // Ids from both halves go into one set: a material chosen in either half disappears from the
    // catalogue lists.
    QSet<qint64> elegidosIds;
    for (int u = 0; u < 2; ++u)
        for (int i = 0; i < elegidosLista_[u]->count(); ++i)
            elegidosIds.insert(elegidosLista_[u]->item(i)->data(kRolId).toLongLong());
    // Holds pointers into `catalogo`, which must stay unchanged until the lists are filled.
    std::array<std::array<QList<const MaterialCatalogo*>, 3>, 2> porLista;
    for (const MaterialCatalogo& m : catalogo) {
        if (elegidosIds.contains(m.id)) continue;
        // The code gives the indexes: "RV" goes to half 1, list 2.
        porLista[m.codigo[0] == 'P' ? 0 : 1][int(QString("LCV").indexOf(m.codigo[1]))] << &m;  // in name order
    }
    for (int u = 0; u < 2; ++u)
        for (int c = 0; c < 3; ++c) llenarLista(listas_[u][c], porLista[u][c]);
    Activar_y_desactivar_botones(Pase);
    Activar_y_desactivar_botones(Preparacion);
}

// Shows a sheet's materials. The outer loop runs over the catalogue, which gives name order and
// leaves out chosen ids that the catalogue does not hold.
void PanelMateriales::cargar(plataforma::ConexionBD& bd, const QList<MaterialElegido>& elegidos) {
    const QList<MaterialCatalogo>& catalogo = catalogoActual(bd);
    std::array<QList<const MaterialCatalogo*>, 2> porUso;
    for (const MaterialCatalogo& m : catalogo)  // name order
        for (const MaterialElegido& e : elegidos)
            if (e.id == m.id) {
                // Whatever is not "PA", in any case of letters, is placed under preparation.
                const int u = e.para.compare("PA", Qt::CaseInsensitive) == 0 ? 0 : 1;
                // A material repeated in `elegidos` for the same use is shown once.
                if (!porUso[u].contains(&m)) porUso[u] << &m;
            }
    // The chosen lists go first because llenarCatalogo reads them to know what to leave out.
    for (int u = 0; u < 2; ++u) llenarLista(elegidosLista_[u], porUso[u]);
    llenarCatalogo(catalogo);
}

void PanelMateriales::vaciarElegidos() {
    // The catalogue lists are not touched; materials removed here come back to them at the next
    // fill.
    for (QListWidget* l : elegidosLista_) llenarLista(l, {});
}

// Returns a reference to the cached member, which a later call may replace, so it should be used
// at once and not kept.
const QList<MaterialCatalogo>& PanelMateriales::catalogoActual(plataforma::ConexionBD& bd) {
    // Read again only when the file has changed since (any write moves its change counter).
    plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
    const std::optional<quint64> version = registro::versionFichero(bd);
    // The path is compared too, since the counter of one file says nothing about another. Without
    // a version the catalogue is read on every call.
    if (!version || !versionCatalogo_ || *version != *versionCatalogo_ || rutaCatalogo_ != bd.ruta()) {
        catalogo_ = leerCatalogoMateriales(bd);
        versionCatalogo_ = version;
        rutaCatalogo_ = bd.ruta();
    }
    return catalogo_;
}

void PanelMateriales::recargarCatalogo(plataforma::ConexionBD& bd) { llenarCatalogo(catalogoActual(bd)); }

// The lists are refilled only after the reading has succeeded, so a database error is reported and
// leaves them as they were.
void PanelMateriales::Cargar_materiales() {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        recargarCatalogo(bd);
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
    }
}

// The chosen lists are the source, whether or not their rows are ticked: first those for "PA",
// then those for "PR", each in list order.
QList<MaterialElegido> PanelMateriales::materialesElegidos() const {
    QList<MaterialElegido> r;
    for (int u = 0; u < 2; ++u)
        for (int i = 0; i < elegidosLista_[u]->count(); ++i)
            r << MaterialElegido{elegidosLista_[u]->item(i)->data(kRolId).toLongLong(), QString::fromLatin1(kParaUso[u]),
                                 elegidosLista_[u]->item(i)->text()};
    return r;
}

// Adds materials to the present choice by ticking them in the catalogue lists and moving them as
// the button does. A material already chosen, or listed in the other half, is not found and is
// passed over.
void PanelMateriales::elegir(const QList<MaterialElegido>& materiales) {
    for (int u = 0; u < 2; ++u) {
        for (QListWidget* l : listas_[u]) {
            const QSignalBlocker b(l);
            for (int i = 0; i < l->count(); ++i) {
                const qint64 id = l->item(i)->data(kRolId).toLongLong();
                for (const MaterialElegido& m : materiales)
                    if (m.id == id && m.para.compare(QLatin1String(kParaUso[u]), Qt::CaseInsensitive) == 0)
                        l->item(i)->setCheckState(Qt::Checked);
            }
        }
        // Moves every ticked row of this half, including any the user had ticked before the call.
        Pasar_Materiales(Uso(u));
        Activar_y_desactivar_botones(Uso(u));
    }
}

// Moves each ticked item to the list that `a` returns for it. The index advances only past items
// that stay, since taking one out brings the next into its place: with rows 0 and 1 ticked, both
// are taken at index 0.
void PanelMateriales::moverMarcados(QListWidget* de, const std::function<QListWidget*(QListWidgetItem*)>& a) {
    for (int i = 0; i < de->count();) {
        if (de->item(i)->checkState() != Qt::Checked) {
            ++i;
            continue;
        }
        QListWidgetItem* it;
        {
            const QSignalBlocker b(de);
            // takeItem gives up ownership of the item; insertarOrdenado hands it to the
            // destination list.
            it = de->takeItem(i);
        }
        // Unticked while it belongs to no list, so no itemChanged is raised and it arrives
        // unmarked.
        it->setCheckState(Qt::Unchecked);
        insertarOrdenado(a(it), it);
    }
}

void PanelMateriales::Pasar_Materiales(Uso u) {
    // All three categories end up in the one chosen list; the code kept in each item is what lets
    // Descartar sort them out again.
    for (QListWidget* l : listas_[u]) moverMarcados(l, [this, u](QListWidgetItem*) { return elegidosLista_[u]; });
}

void PanelMateriales::Descartar(Uso u) {
    // Back to the catalogue list of its category.
    moverMarcados(elegidosLista_[u], [this, u](QListWidgetItem* it) {
        // The last letter of the code names the category: "PV" gives 2. The clamp sends an unknown
        // letter, found at -1, to the first list.
        const int c = int(QString("LCV").indexOf(it->data(kRolCodigo).toString().right(1)));
        return listas_[u][std::clamp(c, 0, 2)];
    });
}

// The items still belong to their lists, so the result is good only until those lists are
// refilled. The category goes along for the wording of the dialogs.
QList<QPair<QListWidgetItem*, PanelMateriales::Categoria>> PanelMateriales::marcadosCatalogo(Uso u) const {
    QList<QPair<QListWidgetItem*, Categoria>> r;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < listas_[u][c]->count(); ++i)
            if (listas_[u][c]->item(i)->checkState() == Qt::Checked) r << qMakePair(listas_[u][c]->item(i), Categoria(c));
    return r;
}

// Three buttons depend on ticks in the catalogue lists, and the one that discards on ticks in the
// chosen list. The button that adds is left alone, as it needs no mark.
void PanelMateriales::Activar_y_desactivar_botones(Uso u) {
    const QString sufijo = u == Pase ? "pase" : "prep";
    const bool catalogo = !marcadosCatalogo(u).isEmpty();
    bool elegido = false;
    for (int i = 0; i < elegidosLista_[u]->count(); ++i)
        elegido = elegido || elegidosLista_[u]->item(i)->checkState() == Qt::Checked;
    for (const char* b : {"Eliminar_material_", "Modificar_material_", "Bajar_material_"})
        if (QPushButton* p = botones_.value(b + sufijo)) p->setEnabled(catalogo);
    if (QPushButton* p = botones_.value("Subir_material_" + sufijo)) p->setEnabled(elegido);
}

bool PanelMateriales::permitido(char derecho, const QString& titulo) const {
    // With no permission function set, everything is allowed.
    if (!permiso_ || permiso_(derecho)) return true;
    MsgBox(derecho == 'B' ? registro::kSinPermisoEliminar : registro::kSinPermisoModificar, Icono::Informacion,
           Botones::Aceptar, titulo);
    return false;
}

void PanelMateriales::Nuevo_material(Uso u) {
    if (!permitido('M', "Añadir nuevo material")) return;
    const QString palabra = QString::fromUtf8(kPalabraUso[u]);
    const plataforma::Respuesta tipo = shell::Preguntar_ListBox(
        "Paso 1/2 - Añadir Material de " + palabra, "A continuación, seleccione el Tipo de material:", QString(),
        shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, {"Cuchillos", "Calderería", "Varios"});
    // An answer of "|" is treated like a cancelled dialog, here and in the name dialogs.
    if (tipo.cancelada || tipo.texto.isEmpty() || tipo.texto == "|") return;
    int c = -1;
    for (int i = 0; i < 3; ++i)
        if (tipo.texto == QString::fromUtf8(kNombresCategoria[i])) c = i;
    // An answer that matches no category ends the command before anything is written.
    if (c < 0) return;
    const plataforma::Respuesta nombre = shell::Preguntar_Texto(
        "Paso 2/2 - Añadir Material de " + palabra, "Introduzca a continuación el nombre del material a añadir:", 50);
    if (nombre.cancelada || nombre.texto == "|" || nombre.texto.trimmed().isEmpty()) return;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::Transaccion t(bd);
        if (anadirMaterial(bd, nombre.texto, codigo(u, c)) == ResultadoMaterial::Duplicado)
            MsgBox(kDuplicado, Icono::Exclamacion, Botones::Aceptar, "Añadir nuevo material");
        t.confirmar();
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
    }
    // Runs after a failed insert too; the catalogue is read again only if the file has changed.
    Cargar_materiales();
}

void PanelMateriales::Modificar_material(Uso u) {
    const QString palabra = QString::fromUtf8(kPalabraUso[u]);
    const auto marcados = marcadosCatalogo(u);
    // Permission is asked once for the whole set of marked materials, and not at all when nothing
    // is marked.
    if (!marcados.isEmpty() && !permitido('M', "Modificar material")) return;
    for (const auto& [item, c] : marcados) {
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            "Modificar Material de " + palabra + " - " + QString::fromUtf8(kNombresCategoria[c]),
            "Introduzca a continuación el nombre del material a modificar:", 50, QString(), item->text());
        // Cancelling one name skips only that material; the dialog for the next one still appears.
        if (r.cancelada || r.texto == "|" || r.texto.trimmed().isEmpty()) continue;
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            plataforma::Transaccion t(bd);
            const ResultadoMaterial res = renombrarMaterial(bd, item->data(kRolId).toLongLong(), r.texto);
            // Confirmed before the messages, so the transaction does not wait for the user to
            // close them.
            t.confirmar();
            if (res == ResultadoMaterial::Duplicado)
                MsgBox(kDuplicado, Icono::Exclamacion, Botones::Aceptar, "Modificar material");
            else if (res == ResultadoMaterial::Desaparecido)
                MsgBox("El material '" + item->text() + "' ya no se encuentra en la base de datos.",
                       Icono::Exclamacion, Botones::Aceptar, "Modificar material");
        } catch (const plataforma::ErrorBD& e) {
            plataforma::avisarErrorBD(e);
        }
    }
    // Must stay outside the loop: refilling the lists deletes the items that `marcados` points to.
    Cargar_materiales();
}

void PanelMateriales::Eliminar_material(Uso u) {
    const QString palabra = QString::fromUtf8(kPalabraUso[u]);
    const auto marcados = marcadosCatalogo(u);
    // The key is asked for only once the permission has been granted, and neither is asked when no
    // permission function is set.
    if (!marcados.isEmpty() && permiso_ && (!permitido('B', "Eliminar Material") || !acceso::Comprobar_clave("E")))
        return;
    for (const auto& [item, c] : marcados) {
        // The question says how many sheets use the material, which lose it.
        int enUso = 0;
        // The count only enriches the question, so if it cannot be read `enUso` stays 0 and the
        // question is put without it.
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            enUso = fichasConMaterial(bd, item->data(kRolId).toLongLong());
        } catch (const plataforma::ErrorBD&) {
        }
        QString pregunta = "¿Está seguro de que desea eliminar de forma permanente el material '" + item->text() +
                           "' (material de " + palabra + " - " + QString::fromUtf8(kNombresCategoria[c]) +
                           ") de la base de datos?";
        // The wording agrees in number: 1 gives "emplea 1 ficha", 3 gives "emplean 3 fichas".
        if (enUso > 0)
            pregunta += QString("\r\n\r\n[Actualmente lo emplea%1 %2 ficha%3]")
                            .arg(enUso == 1 ? "" : "n")
                            .arg(enUso)
                            .arg(enUso == 1 ? "" : "s");
        if (MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, "Eliminar Material") != Boton::Si) continue;
        // Each material has its own transaction, so an error in one does not undo those already
        // deleted.
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            plataforma::Transaccion t(bd);
            eliminarMaterial(bd, item->data(kRolId).toLongLong());
            t.confirmar();
        } catch (const plataforma::ErrorBD& e) {
            plataforma::avisarErrorBD(e);
        }
    }
    Activar_y_desactivar_botones(u);
    Cargar_materiales();
}

}  // namespace fichas

#include "moc_materiales_ficha.cpp"
