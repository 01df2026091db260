#include "lista_registros.h"

#include "filas_enlazadas.h"
#include "platform/bd.h"
#include "platform/busqueda_lista.h"
#include "platform/nombres.h"
#include "platform/sentencia.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace registro {

namespace {

constexpr int kRolClave = Qt::UserRole;
// An entry of elegirEnLista: a record or value the table does not offer, shown for one record.
// Such entries always stand after those of llenarLista, at the end of the list.
constexpr int kRolPropia = Qt::UserRole + 1;
// The record's name as stored, beside the label that may tell it from its twins.
constexpr int kRolNombre = Qt::UserRole + 2;
// The list's property that keeps what elegirEnLista last showed: the name it was given, the key
// of the entry it showed for it, and that entry's text.
constexpr const char* kPropiedadMostrada = "registro_nombreMostrado";

// One key, whatever number type holds it (a key of a REAL column reads as a double).
bool mismaClave(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(a.constData()) == *static_cast<const qlonglong*>(b.constData());
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

// The last reading of each source key, shared by the lists of that key (windows showing the
// same list): one reading serves them all while sigueVigente holds it; it goes with the last of
// its lists.
struct Compartida {
    plataforma::VersionDatos version;
    std::optional<QSet<QString>> tablas;
    QList<EntradaLista> entradas;
    int listas = 0;
};
QHash<QString, Compartida>& compartidas() {
    // Never destroyed: a list may outlive the program's statics (a window kept in one).
    static auto* c = new QHash<QString, Compartida>;
    return *c;
}
void soltarCompartida(const QString& clave) {
    if (clave.isEmpty()) return;
    const auto it = compartidas().find(clave);
    if (it != compartidas().end() && --it->listas <= 0) compartidas().erase(it);
}

// Reads `fuente` through `bd`: its entries, and the tables it read (plataforma::TablasLeidas).
QList<EntradaLista> leerFuente(plataforma::ConexionBD& bd, const FuenteLista& fuente, std::optional<QSet<QString>>& tablas) {
    const plataforma::TablasLeidas leidas(bd);
    QList<EntradaLista> entradas = fuente(bd);
    tablas = leidas.tablas();
    return entradas;
}

// Whether a reading made at `version` of `tablas` still holds at `ahora` (the same file, and
// plataforma::sigueVigente).
bool vigente(const plataforma::VersionDatos& version, const std::optional<QSet<QString>>& tablas,
             const plataforma::VersionDatos& ahora) {
    return version.ruta == ahora.ruta && plataforma::sigueVigente(version, ahora, tablas);
}

// The entries as a pick list offers them (elegirEntrada): without "none", those that would read
// alike told apart, and the names shown.
struct Ofrecidas {
    QList<EntradaLista> entradas;
    QStringList nombres;
    bool guardadas = false;  // made from entries kept by entradasGuardadas
};
// The entries of the pick lists, by their names (entradasGuardadas), and how many times each
// was read. Never destroyed, as compartidas().
struct Guardada {
    plataforma::VersionDatos version;
    std::optional<QSet<QString>> tablas;
    QList<EntradaLista> entradas;
    std::shared_ptr<const Ofrecidas> ofrecidas;  // made at the first pick of these entries
    int lecturas = 0;
};
QHash<QString, Guardada>& guardadas() {
    static auto* g = new QHash<QString, Guardada>;
    return *g;
}

// The entries of a keyed list, with their keys, in one array: filled in one pass (a reset),
// which costs less than the combo's own model built item by item. The list's source and the
// data version of its last fill live here too.
class ModeloLista : public QAbstractListModel {
public:
    struct Fila {
        QString texto;
        QVariant clave;
        bool propia = false;
        QString guardado = {};  // the name as stored; empty where it is the label
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& padre = QModelIndex()) const override {
        return padre.isValid() ? 0 : int(filas_.size());
    }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || i.row() >= filas_.size()) return {};
        const Fila& f = filas_[i.row()];
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole: return f.texto;
        case kRolClave: return f.clave;
        case kRolPropia: return f.propia ? QVariant(true) : QVariant();
        case kRolNombre: return f.guardado.isEmpty() ? f.texto : f.guardado;
        default: return {};
        }
    }
    bool setData(const QModelIndex& i, const QVariant& v, int rol) override {
        if (!i.isValid() || i.row() >= filas_.size()) return false;
        Fila& f = filas_[i.row()];
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole: f.texto = v.toString(); break;
        case kRolClave:
            if (indiceHecho_ && f.clave.isNull()) anotar(i.row(), v);  // an own entry's key, at the end
            else indiceHecho_ = false;
            f.clave = v;
            break;
        case kRolPropia: f.propia = v.toBool(); break;
        case kRolNombre: f.guardado = v.toString(); break;
        default: return false;
        }
        emit dataChanged(i, i, {rol});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        return i.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    bool insertRows(int fila, int n, const QModelIndex& padre = QModelIndex()) override {
        if (padre.isValid() || fila < 0 || fila > filas_.size() || n < 1) return false;
        beginInsertRows(padre, fila, fila + n - 1);
        if (fila < filas_.size()) indiceHecho_ = false;  // rows after it move; keyless rows at the end do not
        filas_.insert(fila, n, Fila{});
        endInsertRows();
        return true;
    }
    bool removeRows(int fila, int n, const QModelIndex& padre = QModelIndex()) override {
        if (padre.isValid() || fila < 0 || n < 1 || fila + n > filas_.size()) return false;
        beginRemoveRows(padre, fila, fila + n - 1);
        if (fila + n < filas_.size()) indiceHecho_ = false;
        else if (indiceHecho_)  // own entries leaving the end: their keys go from the index
            for (int r = fila; r < fila + n; ++r)
                if (const QVariant& k = filas_[r].clave; k.typeId() == QMetaType::LongLong) {
                    const auto it = indice_.constFind(k.toLongLong());
                    if (it != indice_.cend() && it.value() == r) indiceHecho_ = false;
                }
        filas_.remove(fila, n);
        endRemoveRows();
        return true;
    }

    void reemplazar(QList<Fila>&& filas) {
        beginResetModel();
        filas_.swap(filas);
        indiceHecho_ = false;
        endResetModel();
    }
    const QList<Fila>& filas() const { return filas_; }

    // The first row past the blank one keyed `clave`, or -1. `repetida`: the list is searched
    // again and again between two fills (a window showing record after record), so a whole-number
    // key is found through an index of the keys, made at the first such search after a fill; a
    // single search (the one that follows a fill) reads the rows instead, cheaper than making it.
    int buscar(const QVariant& clave, bool repetida) const {
        if (repetida && clave.typeId() == QMetaType::LongLong) {
            if (!indiceHecho_) hacerIndice();
            const auto it = indice_.constFind(*static_cast<const qlonglong*>(clave.constData()));
            if (it != indice_.cend()) return it.value();
            if (soloEnteras_) return -1;
        }
        for (int i = 1; i < filas_.size(); ++i)
            if (mismaClave(filas_[i].clave, clave)) return i;
        return -1;
    }

    ~ModeloLista() override { soltarCompartida(claveFuente); }

    FuenteLista fuente;
    QString claveFuente;  // lists of one source key share their reading (compartidas)
    plataforma::VersionDatos version;  // of the last fill from the source; invalid before it
    std::optional<QSet<QString>> tablas;  // the tables that fill read (nullopt: not known)

private:
    void hacerIndice() const {
        indice_.clear();
        indice_.reserve(filas_.size());
        soloEnteras_ = true;
        // From the end, so that of two rows with one key the first is the one kept.
        for (qsizetype i = filas_.size() - 1; i >= 1; --i) anotar(int(i), filas_[i].clave);
        indiceHecho_ = true;
    }
    void anotar(int fila, const QVariant& clave) const {
        if (clave.isNull()) return;
        if (clave.typeId() != QMetaType::LongLong) {
            soloEnteras_ = false;
            return;
        }
        const qlonglong k = *static_cast<const qlonglong*>(clave.constData());
        if (const auto it = indice_.constFind(k); it == indice_.cend() || it.value() > fila) indice_.insert(k, fila);
    }

    QList<Fila> filas_;
    mutable QHash<qlonglong, int> indice_;
    mutable bool indiceHecho_ = false;
    mutable bool soloEnteras_ = true;  // every key a whole number (others are found by reading the rows)
};

ModeloLista* modeloDe(const QComboBox* lista) { return dynamic_cast<ModeloLista*>(lista->model()); }

// The list's own model, put in place of the combo's (whose entries it takes) the first time.
ModeloLista* modeloPropio(QComboBox* lista) {
    if (ModeloLista* m = modeloDe(lista)) return m;
    QList<ModeloLista::Fila> filas;
    for (int i = 0; i < lista->count(); ++i)
        filas << ModeloLista::Fila{lista->itemText(i), lista->itemData(i, kRolClave),
                                   lista->itemData(i, kRolPropia).toBool(), lista->itemData(i, kRolNombre).toString()};
    const int actual = lista->currentIndex();
    auto* m = new ModeloLista(lista);
    m->reemplazar(std::move(filas));
    const QSignalBlocker bloqueo(lista);
    lista->setModel(m);
    lista->setCurrentIndex(actual);
    // Opened, it measures one entry for all and drops down under its box: neither the height
    // of every entry nor the width of the longest is worked out (a second and more for 100 000).
    plataforma::prepararListaLarga(lista);
    return m;
}

QVariant claveDe(const QComboBox* lista, int i) { return i < 0 ? QVariant() : lista->itemData(i, kRolClave); }
bool propia(const QComboBox* lista, int i) { return i >= 0 && lista->itemData(i, kRolPropia).toBool(); }

int buscarClave(const QComboBox* lista, const QVariant& clave, bool repetida = true) {
    if (const ModeloLista* m = modeloDe(lista)) return m->buscar(clave, repetida);
    for (int i = 1; i < lista->count(); ++i)
        if (!claveDe(lista, i).isNull() && mismaClave(claveDe(lista, i), clave)) return i;
    return -1;
}

void quitarPropias(QComboBox* lista) {
    for (int i = lista->count() - 1; i >= 1 && propia(lista, i); --i) lista->removeItem(i);
}

int anadirPropia(QComboBox* lista, const QVariant& clave, const QString& nombre) {
    lista->addItem(nombre);
    const int i = lista->count() - 1;
    lista->setItemData(i, clave, kRolClave);
    lista->setItemData(i, true, kRolPropia);
    return i;
}

// The entry of the name `nombre` as names are compared (plataforma::claveNombre): the one that
// shows it as written, else the first whose stored name is that name; -1 for none.
int entradaDeNombre(const QComboBox* lista, const QString& nombre) {
    const int i = lista->findText(nombre, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) return i;
    const QString clave = plataforma::claveNombre(nombre);
    for (int j = 1; j < lista->count(); ++j) {
        const QVariant guardado = lista->itemData(j, kRolNombre);
        if (plataforma::claveNombre(guardado.isValid() ? guardado.toString() : lista->itemText(j)) == clave) return j;
    }
    return -1;
}

// The entry that shows `clave` (or, without one, the name `nombre`); an own entry when the list
// offers neither; the blank entry for nothing.
int entradaPara(QComboBox* lista, const QVariant& clave, const QString& nombre, bool repetida = true) {
    int i = clave.isNull() ? -1 : buscarClave(lista, clave, repetida);
    if (i < 0 && clave.isNull() && !nombre.trimmed().isEmpty()) i = entradaDeNombre(lista, nombre);
    if (i < 0 && !nombre.trimmed().isEmpty()) i = anadirPropia(lista, clave, nombre);
    return std::max(0, i);
}

}  // namespace

namespace {

// The rows of `sql` (its first column the key, its second the name; `valores` bound), read
// through the engine's own statement, in the program's order of names (plataforma::ordenNombres,
// the order records take by their names); `sinBlancos`: those whose
// name is blank left out.
QList<EntradaLista> leerEntradas(plataforma::ConexionBD& bd, const QString& sql, const QVariantList& valores,
                                 bool sinBlancos) {
    plataforma::Sentencia q(bd, sql);
    for (int i = 0; i < valores.size(); ++i) q.enlazar(i + 1, valores[i]);
    QList<EntradaLista> leidas;
    QStringList nombres;
    while (q.paso()) {
        QString nombre = q.texto(1);
        if (sinBlancos && nombre.trimmed().isEmpty()) continue;
        nombres.append(nombre);
        leidas.append(EntradaLista{q.valor(0), std::move(nombre)});
    }
    QList<EntradaLista> r;
    r.reserve(leidas.size());
    for (const int i : plataforma::ordenNombres(nombres)) r.append(std::move(leidas[i]));
    return r;
}

}  // namespace

QList<EntradaLista> registrosDe(plataforma::ConexionBD& bd, const Enlace& p) {
    QList<EntradaLista> r = leerEntradas(bd,
                                         QString("SELECT %1, %2 FROM %3 WHERE %2 <> '' ORDER BY %1")
                                             .arg(plataforma::nombreSql(p.claveRegistro),
                                                  plataforma::nombreSql(p.nombreRegistro),
                                                  plataforma::nombreSql(p.tablaRegistro)),
                                         {}, false);
    distinguirIguales(r);
    return r;
}

QList<EntradaLista> entradasDe(plataforma::ConexionBD& bd, const QString& sql, const QVariantList& valores) {
    return leerEntradas(bd, sql, valores, true);
}

QList<EntradaLista> entradasGuardadas(plataforma::ConexionBD& bd, const QString& clave, const FuenteLista& fuente) {
    // Read before the records: a commit in between shows as a change at the next look.
    const plataforma::VersionDatos version = bd.versionDatos();
    if (const auto it = guardadas().find(clave); it != guardadas().end() && vigente(it->version, it->tablas, version)) {
        it->version = version;
        return it->entradas;
    }
    std::optional<QSet<QString>> tablas;
    QList<EntradaLista> entradas = leerFuente(bd, fuente, tablas);
    Guardada& g = guardadas()[clave];
    g.version = version;
    g.tablas = std::move(tablas);
    g.entradas = entradas;
    g.ofrecidas.reset();
    ++g.lecturas;
    return entradas;
}

QList<EntradaLista> entradasDeGuardadas(plataforma::ConexionBD& bd, const QString& sql, const QVariantList& valores) {
    QString clave = sql;
    for (const QVariant& v : valores) clave += QChar(0) + v.toString();
    return entradasGuardadas(bd, clave, [&](plataforma::ConexionBD& b) { return entradasDe(b, sql, valores); });
}

int lecturasGuardadas(const QString& clave) {
    if (!clave.isEmpty()) return guardadas().value(clave).lecturas;
    int n = 0;
    for (const Guardada& g : std::as_const(guardadas())) n += g.lecturas;
    return n;
}

void distinguirIguales(QList<EntradaLista>& entradas, const QStringList& distintivos) {
    // The entries that read as another: each name's hash beside its entry, sorted, so that only
    // the entries of one hash are compared (a table of 100 000 names costs more than the sort).
    const qsizetype n = entradas.size();
    QStringList claves;
    claves.reserve(n);
    std::vector<std::pair<size_t, int>> hashes;
    hashes.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        claves << plataforma::claveNombre(entradas[i].nombre);
        hashes.emplace_back(qHash(claves.last()), int(i));
    }
    std::sort(hashes.begin(), hashes.end());
    QList<QList<int>> repetidas;  // the entries of each name that more than one entry reads as
    for (size_t a = 0; a < hashes.size();) {
        size_t b = a + 1;
        while (b < hashes.size() && hashes[b].first == hashes[a].first) ++b;
        // Entries a..b share a hash: grouped by their names, in the entries' order.
        for (size_t i = a; i < b; ++i) {
            if (hashes[i].second < 0) continue;
            QList<int> iguales{hashes[i].second};
            for (size_t j = i + 1; j < b; ++j)
                if (hashes[j].second >= 0 && claves[hashes[j].second] == claves[hashes[i].second]) {
                    iguales << hashes[j].second;
                    hashes[j].second = -1;
                }
            if (iguales.size() > 1) repetidas << iguales;
        }
        a = b;
    }
    for (const QList<int>& iguales : std::as_const(repetidas)) {
        QHash<QString, int> veces;
        for (const int i : iguales) ++veces[distintivos.value(i).trimmed().toUpper()];
        for (const int i : iguales) {
            const QString d = distintivos.value(i).trimmed();
            if (entradas[i].guardado.isEmpty()) entradas[i].guardado = entradas[i].nombre;
            entradas[i].nombre += !d.isEmpty() && veces.value(d.toUpper()) == 1
                                      ? " (" + d + ")"
                                      : " (nº " + entradas[i].clave.toString() + ")";
        }
    }
}

namespace {

std::shared_ptr<Ofrecidas> ofrecer(const QList<EntradaLista>& entradas) {
    auto o = std::make_shared<Ofrecidas>();
    // "None" is the list's own empty item, never an entry of its own.
    o->entradas.reserve(entradas.size());
    for (const EntradaLista& e : entradas)
        if (!e.clave.isNull() || !e.nombre.isEmpty()) o->entradas << e;
    distinguirIguales(o->entradas);
    o->nombres.reserve(o->entradas.size());
    for (const EntradaLista& e : std::as_const(o->entradas)) o->nombres << e.nombre;
    return o;
}

// The entries as offered: for entries kept by entradasGuardadas (the very list it gave, its
// data shared and so unchanged), those made at their first pick; for others, made now.
std::shared_ptr<const Ofrecidas> ofrecidasPara(const QList<EntradaLista>& entradas) {
    for (Guardada& g : guardadas()) {
        if (g.entradas.constData() != entradas.constData() || g.entradas.size() != entradas.size() || entradas.isEmpty())
            continue;
        if (!g.ofrecidas) {
            std::shared_ptr<Ofrecidas> o = ofrecer(g.entradas);
            o->guardadas = true;
            g.ofrecidas = std::move(o);
        }
        return g.ofrecidas;
    }
    return ofrecer(entradas);
}

}  // namespace

EntradaElegida elegirEntrada(const QString& titulo, const QString& pregunta, const QList<EntradaLista>& entradas,
                             FormaLista forma, const QVariant& defecto, int ancho) {
    const std::shared_ptr<const Ofrecidas> ofrecidas = ofrecidasPara(entradas);
    const QList<EntradaLista>& lista = ofrecidas->entradas;
    const QStringList& nombres = ofrecidas->nombres;
    QString primera;
    for (qsizetype i = 0; !defecto.isNull() && primera.isEmpty() && i < lista.size(); ++i)
        if (mismaClave(lista[i].clave, defecto)) primera = nombres[i];
    EntradaElegida r;
    r.respuesta = shell::Preguntar_ListBox_Registros(titulo, pregunta, primera, shell::PosX_dialogos,
                                                     int(shell::PosY_dialogos), 0, ancho, nombres,
                                                     true, forma == FormaLista::Desplegada, ofrecidas->guardadas);
    if (r.respuesta.sinRespuesta() || r.respuesta.texto.isEmpty()) return r;
    qsizetype i = nombres.indexOf(r.respuesta.texto);
    // An answer typed rather than picked: the entry that reads as it (blanks and case aside; one at
    // most, as entries that would read alike were told apart).
    const QString leida = plataforma::claveNombre(r.respuesta.texto);
    for (qsizetype k = 0; i < 0 && !leida.isEmpty() && k < nombres.size(); ++k)
        if (plataforma::claveNombre(nombres[k]) == leida) i = k;
    if (i >= 0) r.clave = lista[i].clave;
    return r;
}

void llenarLista(QComboBox* lista, const QList<EntradaLista>& entradas) {
    const int antes = lista->currentIndex();
    const QVariant clave = claveDe(lista, antes);
    const QString nombre = antes < 0 ? QString() : lista->itemText(antes);
    const bool suya = propia(lista, antes);
    const QSignalBlocker bloqueo(lista);
    ModeloLista* m = modeloPropio(lista);
    QList<ModeloLista::Fila> filas;
    filas.reserve(entradas.size() + 1);
    filas.append(ModeloLista::Fila{QStringLiteral(" "), QVariant(), false});
    for (const EntradaLista& e : entradas) filas.append(ModeloLista::Fila{e.nombre, e.clave, false, e.guardado});
    m->reemplazar(std::move(filas));
    // A value no record holds stays as it was; a record, under its name now or, gone, as shown.
    if (suya && clave.isNull()) lista->setCurrentIndex(anadirPropia(lista, QVariant(), nombre));
    else lista->setCurrentIndex(entradaPara(lista, clave, nombre, false));
}

void enlazarFuente(QComboBox* lista, FuenteLista fuente, const QString& clave) {
    ModeloLista* m = modeloPropio(lista);
    m->fuente = std::move(fuente);
    if (m->claveFuente == clave) return;
    soltarCompartida(m->claveFuente);
    m->claveFuente = clave;
    if (!clave.isEmpty()) ++compartidas()[clave].listas;
}

void cargarLista(QComboBox* lista, plataforma::ConexionBD& bd) {
    ModeloLista* m = modeloPropio(lista);
    if (!m->fuente) return;
    // Read before the records: a commit in between shows as a change at the next look.
    const plataforma::VersionDatos version = bd.versionDatos();
    Compartida* c = m->claveFuente.isEmpty() ? nullptr : &compartidas()[m->claveFuente];
    if (c && vigente(c->version, c->tablas, version)) {
        c->version = version;  // another list's reading, still what the file holds
    } else {
        std::optional<QSet<QString>> tablas;
        QList<EntradaLista> entradas = leerFuente(bd, m->fuente, tablas);
        if (!c) {
            llenarLista(lista, entradas);
            m->version = version;
            m->tablas = std::move(tablas);
            return;
        }
        c->version = version;
        c->tablas = std::move(tablas);
        c->entradas = std::move(entradas);
    }
    llenarLista(lista, c->entradas);
    m->version = version;
    m->tablas = c->tablas;
}

QList<QComboBox*> listasConFuente(const QWidget* ventana) {
    QList<QComboBox*> r;
    for (QComboBox* c : ventana->findChildren<QComboBox*>())
        if (const ModeloLista* m = modeloDe(c); m && m->fuente && m->version.valida()) r << c;
    return r;
}

int ponerAlDia(const QWidget* ventana, plataforma::ConexionBD& bd) {
    const QList<QComboBox*> listas = listasConFuente(ventana);
    if (listas.isEmpty()) return 0;
    const plataforma::VersionDatos ahora = bd.versionDatos();
    int n = 0;
    for (QComboBox* c : listas) {
        ModeloLista* m = modeloDe(c);
        // Only a commit that may have written what the list read reads it again.
        if (plataforma::sigueVigente(m->version, ahora, m->tablas)) {
            m->version = ahora;
            continue;
        }
        cargarLista(c, bd);
        ++n;
    }
    return n;
}

void elegirEnLista(QComboBox* lista, const QVariant& clave, const QString& nombre) {
    // The entry shown for the name given: a save of the field left alone writes that name back.
    const auto recordar = qScopeGuard([lista, nombre] {
        const int i = lista->currentIndex();
        lista->setProperty(kPropiedadMostrada, QVariantList{nombre, claveDe(lista, i), i < 0 ? QString() : lista->itemText(i)});
    });
    const int antes = lista->currentIndex();
    const QVariant claveAntes = claveDe(lista, antes);
    const QString nombreAntes = antes < 0 ? QString() : lista->itemText(antes);
    int i = 0;
    {
        const QSignalBlocker bloqueo(lista);
        quitarPropias(lista);
        lista->setCurrentIndex(-1);
        i = entradaPara(lista, clave, nombre);
        // A record renamed since the list was filled: its entry takes the name it has now.
        // An entry that says its key beside the name (a twin: distinguirIguales) keeps saying it.
        if (i > 0 && !clave.isNull() && !propia(lista, i) && !nombre.trimmed().isEmpty() && lista->itemText(i) != nombre &&
            lista->itemText(i) != nombre + " (nº " + clave.toString() + ")") {
            lista->setItemText(i, nombre);
            lista->setItemData(i, nombre, kRolNombre);
        }
        // Shown as before: nothing changed, nothing to tell.
        if (mismaClave(claveDe(lista, i), claveAntes) && lista->itemText(i) == nombreAntes) {
            lista->setCurrentIndex(i);
            return;
        }
    }
    lista->setCurrentIndex(i);
}

QString textoEnLista(const QComboBox* lista, const QVariant& clave) {
    const int i = clave.isNull() ? -1 : buscarClave(lista, clave);
    return i < 0 ? QString() : lista->itemText(i);
}

QVariant claveEnLista(const QComboBox* lista) { return claveDe(lista, lista->currentIndex()); }

QString nombreEnLista(const QComboBox* lista) {
    const int i = lista->currentIndex();
    if (i <= 0) return {};
    const QVariant guardado = lista->itemData(i, kRolNombre);
    return guardado.isValid() ? guardado.toString() : lista->itemText(i);
}

void vaciarLista(QComboBox* lista) {
    const QSignalBlocker bloqueo(lista);
    quitarPropias(lista);
    lista->setCurrentIndex(lista->count() > 0 ? 0 : -1);
    lista->setProperty(kPropiedadMostrada, QVariant());
}

NombreAGuardar nombreAGuardar(const QComboBox* lista) {
    const int i = lista->currentIndex();
    const QVariant clave = claveDe(lista, i);
    const QString texto = i < 0 ? QString() : lista->itemText(i);
    const QVariantList mostrada = lista->property(kPropiedadMostrada).toList();
    // The same entry: by its key, or, for one without a key, by its text.
    if (mostrada.size() == 3 && mismaClave(mostrada[1], clave) &&
        (!clave.isNull() || mostrada[2].toString() == texto))
        return {clave, mostrada[0].toString(), true};
    return {clave, texto, false};
}

}  // namespace registro
