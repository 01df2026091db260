#pragma once
#include "platform/dialogo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QComboBox;
class QWidget;

namespace plataforma {
class ConexionBD;
}

// The drop-down list through which a record window shows and picks the record that a pointer
// of its own row names (registro::punteros(): a wine's winery, a sheet's classification, a
// product's unit and family, a supplier's family, a yield test's product, a menu's client, a
// portion control's carta). Each entry carries its record's key, and
// the window's save passes the key of the entry shown (claveEnLista) to claveVigente or
// nombreVigente: a record is never looked up again from the name the list shows, so two
// records of one name stay two and a record renamed meanwhile keeps its pointer. Filled again
// (a lookup table edited, the window activated), the list keeps the entry shown: under its
// new name when it was renamed, and as it was, with its key, when its record was deleted
// meanwhile, so that the save names it instead of dropping it without a word.
//
// A list holds its entries in one model of its own, filled in one pass. A list given its source
// (enlazarFuente) keeps up with the records it lists: the record-window base refills it, when
// its window comes back to the front, if its own tables may have changed since its last fill
// (ponerAlDia).
//
//     registro::enlazarFuente(lista, [](plataforma::ConexionBD& bd) {
//         return registro::registrosDe(bd, *registro::puntero("Vinos", "idbodega")); });
//     registro::cargarLista(lista, bd);
//     registro::elegirEnLista(lista, fila.value("idbodega"), nombreBodega);
//     ... registro::claveVigente(bd, "Vinos", "idbodega", registro::claveEnLista(lista), lista->currentText());
namespace registro {

struct Enlace;

// One record a list offers: its key and the name shown; `guardado`, the record's name as stored
// where the entry shows more than it (a twin's "(nº N)", a vintage), empty where it shows it.
struct EntradaLista {
    QVariant clave;
    QString nombre;
    QString guardado = {};
};

// The records of the table that `p` names, with a name (neither Null nor empty), in the
// program's order of names (plataforma::ordenNombres); two of one name by key, each saying it
// (distinguirIguales). Throws plataforma::ErrorBD.
QList<EntradaLista> registrosDe(plataforma::ConexionBD& bd, const Enlace& p);

// The records that the program's own `sql` reads (its first column the key, its second the name;
// `valores` bound), those with a name, in the program's order of names; two of one name by key.
// Throws plataforma::ErrorBD.
QList<EntradaLista> entradasDe(plataforma::ConexionBD& bd, const QString& sql, const QVariantList& valores = {});

// The entries a pick list of records offers (elegirEntrada), read by `fuente` through `bd` and
// kept under `clave` (the list's own name: "productos", "proveedores", ...) until the tables
// they were read from may have changed, as the window lists are (cargarLista,
// plataforma::sigueVigente): another file, another program's commit, or a commit of the program
// that wrote one of those tables reads them again; anything else gives the entries kept, read
// nothing. Twenty products added to a sheet read the catalogue once. Throws plataforma::ErrorBD
// (nothing is kept).
using FuenteLista = std::function<QList<EntradaLista>(plataforma::ConexionBD& bd)>;
QList<EntradaLista> entradasGuardadas(plataforma::ConexionBD& bd, const QString& clave, const FuenteLista& fuente);

// The entries of the program's own `sql` (entradasDe), kept under the query's text and its
// values (entradasGuardadas). Throws plataforma::ErrorBD.
QList<EntradaLista> entradasDeGuardadas(plataforma::ConexionBD& bd, const QString& sql, const QVariantList& valores = {});

// How many times the entries kept under `clave` (entradasGuardadas) were read from a file; with
// no `clave`, the entries of every pick list.
int lecturasGuardadas(const QString& clave = QString());

// Entries that would read alike (as names are compared: plataforma::claveNombre) say what tells
// them apart: the distinctive text each is given (`distintivos`, in the entries' order: a wine's
// vintage) when it sets the entry apart from the others of its name, else its key, "(nº 7)":
// "0,75 l (2016)", "Ana Gil (nº 3)". An entry alone under its name keeps it as it is; one told
// apart keeps its name as stored in `guardado`.
void distinguirIguales(QList<EntradaLista>& entradas, const QStringList& distintivos = {});

// What a pick list of records answered: the prompt's answer, and the key of the entry picked
// (null when nothing was picked, the prompt was cancelled or the answer is none of its entries).
struct EntradaElegida {
    plataforma::Respuesta respuesta;
    QVariant clave;
};
// How a pick list of records opens, as the dialog library's column picker it stands for was
// asked: dropped down or closed (always with an empty first item: no record).
enum class FormaLista { Desplegada, Cerrada };

// A pick list of records (the dialog library's list of records, through the prompt seam) at the
// dialogs' place: offers every entry of `entradas` in their order, however many, and answers
// the key of the entry picked, so that the record picked is the one that goes on, whatever else
// shares its name. Entries that would read alike are told apart first (distinguirIguales).
// Entries with a null key and no name ("none") are given as the list's one empty first item; its
// answer is empty, its key null. `defecto`: the key of the entry offered first;
// `ancho`: the prompt's width in twips (0 keeps the window's own).
EntradaElegida elegirEntrada(const QString& titulo, const QString& pregunta, const QList<EntradaLista>& entradas,
                             FormaLista forma = FormaLista::Desplegada, const QVariant& defecto = {}, int ancho = 0);

// Fills `lista` with the blank entry " " (no record) and `entradas` in their order, in one pass
// into the list's own model, and shows the entry it showed before (above). The list's signals
// are blocked meanwhile.
void llenarLista(QComboBox* lista, const QList<EntradaLista>& entradas);

// Where a list's entries come from (FuenteLista, above): the records it offers, read through
// `bd`. Throws plataforma::ErrorBD.

// Gives `lista` its source. Nothing is read until cargarLista. Lists given one `clave` (the same
// source in several windows: the clients of "Menús" and "Menús de banquetes") share one reading.
void enlazarFuente(QComboBox* lista, FuenteLista fuente, const QString& clave = QString());

// Fills `lista` from its source through `bd` (llenarLista), and records the version of the
// file's data it was read at (plataforma::VersionDatos) and the tables the source read
// (plataforma::TablasLeidas). A list of a `clave` whose last reading, by any list of that key,
// still holds (plataforma::sigueVigente) takes it without reading. Throws plataforma::ErrorBD
// (the list stays as it was).
void cargarLista(QComboBox* lista, plataforma::ConexionBD& bd);

// The lists under `ventana` with a source that were filled at least once.
QList<QComboBox*> listasConFuente(const QWidget* ventana);

// Refills through `bd` every list of listasConFuente(ventana) whose own tables may have changed
// since its last fill (plataforma::sigueVigente: another file, another program's commit, or a
// commit of the program that wrote one of the tables the list read), and only those: a file
// unchanged, or changed by the program elsewhere, reads nothing. The number of lists refilled.
// Throws plataforma::ErrorBD.
int ponerAlDia(const QWidget* ventana, plataforma::ConexionBD& bd);

// Shows the record keyed `clave` or, with a null key, the entry named `nombre` exactly. With a
// key, `nombre` is the name the record has now: its entry, filled under an older name (the
// record renamed since, in its window or by another copy), takes it. A record or name the list
// does not offer (a record deleted meanwhile, a value stored that the table does not list) is
// shown by `nombre` with `clave` in an entry of its own, which the next showing or filling
// drops unless it is still shown; a blank `nombre` with a key the list does not offer shows the
// blank entry.
void elegirEnLista(QComboBox* lista, const QVariant& clave, const QString& nombre);

// The text of the entry that offers the record keyed `clave`; empty when the list offers none.
QString textoEnLista(const QComboBox* lista, const QVariant& clave);

// The key of the entry shown: null for the blank entry and for a value no record holds.
QVariant claveEnLista(const QComboBox* lista);

// The name as stored of the entry shown, never the label that tells twins apart ("QUESOS" of
// "QUESOS (nº 1000)"): the list's model keeps it beside the label and the key. Empty for the
// blank entry; for an entry of elegirEnLista, the name it was given.
QString nombreEnLista(const QComboBox* lista);

// Drops the entries of elegirEnLista and shows the blank entry.
void vaciarLista(QComboBox* lista);

// What a save writes for a name a record holds as a pointer (a product's unit, a supplier's
// family): while the list still shows the entry elegirEnLista showed for the name it was given
// (nothing else was picked since), that name exactly as it was stored: a field left alone is
// written back as it was ("KG" stays "KG" where the list offers "kg"). Otherwise the text of the
// entry shown. Either with the entry's key, which the save resolves (registro::nombreVigente): a
// record gone meanwhile is emptied and named, one renamed takes its new name.
struct NombreAGuardar {
    QVariant clave;
    QString nombre;
    bool sinTocar = false;  // the entry shown for the stored name, left alone
};
NombreAGuardar nombreAGuardar(const QComboBox* lista);

}  // namespace registro
