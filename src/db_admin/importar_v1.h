#pragma once
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace plataforma {
class ConexionBD;
}

// The import of an edition-1 ("Trebalu V1") database into a new database of the current
// format: a copy of the delivered Template.dll into which every table of the old file is copied
// by column name, then brought to the current rules. The old file is read through libmdb and
// never written; the database the program works on is not touched (every step takes its paths
// as arguments).
namespace bdadmin {

// What the old file holds, by the names of its tables (system tables "MSys..." left out, case
// ignored).
struct PresenciaV1 {
    bool requeridas = false;  // Carta_fichas, Clientes, Productos, Fichasproduccion, Fichasproducto
    bool almacenVinos = false, provvino = false, testRendimiento = false, testRendimientoAplicacion = false,
         controlRaciones = false, controlRacionesFichas = false, clasificacionRB = false, glosario = false,
         unidades = false, familiasProveedores = false;
    bool usuarios = false;
};
PresenciaV1 BD_Correcta(const QStringList& tablas);

// The steps of the copy in order: table names as passed, and "" for the split of base-recipe
// classifications.
QStringList pasosCopia(const PresenciaV1& p);
// The maximum of the total progress: one per table copy.
int totalTablas(const PresenciaV1& p);

// Progress of an import (the window shows it). Every row the import reads, copies or fixes up is
// told, so that whoever shows the progress can go on reading the program's events throughout.
class ProgresoImportacion {
public:
    virtual ~ProgresoImportacion() = default;
    virtual void tabla(const QString& nombre, int numero) = 0;  // a table copy begins (numero from 1)
    virtual void filas(qint64 total) = 0;                     // rows of that table
    virtual void fila(qint64 n) = 0;                          // row n copied (or skipped)
    // A fix-up of the copied data begins (it moves no bar of the window): `texto` says which.
    virtual void ajuste(const QString& texto) { (void)texto; }
    // A unit of work that moves no bar: a row read from the old file, or one a fix-up goes through.
    virtual void paso() {}
};

// The first 12 characters of a classification name, trimmed, in any case, are "RECETAS BASE":
// the classification of base recipes; `resto` gets the name after them, trimmed.
bool esClasificacionRecetaBase(const QString& nombre, QString* resto = nullptr);

// The product unit a written form stands for ("1 K" → "kg"), or empty when none.
QString unidadNormalizada(const QString& unidad);

// Imports the edition-1 database `origen` into the new file `destino` (which must not exist),
// made from `plantilla` (Template.dll), with the permissions `permisos` (those of the working
// database). The new file must hold the program's schema (plataforma::faltasEsquema) when it is
// made and when the import ends. The file is made in a private scratch folder beside `destino` and
// takes that name when whole (plataforma::ponerNombreNuevo). False with `error` on failure (the
// cause named about `destino`: its folder missing or not writable, its disk read-only or full):
// then no file is left at `destino`.
bool importarV1(const QString& origen, const QString& destino, const QString& plantilla, ProgresoImportacion* progreso,
                QString* error,
                QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// The fix-ups, on a database already filled (used by importarV1; each inside the caller's
// transaction). Each row they go through is told to `progreso` (ProgresoImportacion::paso) when
// one is given.
void Dividir_Clasificaciones(plataforma::ConexionBD& bd, ProgresoImportacion* progreso = nullptr);
void Pasar_Hco_menus_a_Menus(plataforma::ConexionBD& bd, ProgresoImportacion* progreso = nullptr);
void Traspasar_unidades_productos(plataforma::ConexionBD& bd, ProgresoImportacion* progreso = nullptr);
// The purchase prices per unit brought in (plataforma::columnasPrecioCompra) kept to four
// decimals.
void Redondear_precios_compra(plataforma::ConexionBD& bd, ProgresoImportacion* progreso = nullptr);
void Traspasar_familias_proveedores(plataforma::ConexionBD& bd, ProgresoImportacion* progreso = nullptr);
void Arreglar_paras_FP_RB(plataforma::ConexionBD& bd);
// Every table keyed by one number records its highest key as the key it has given (the engine's
// table of sequences), as the program's own additions do: the families and classifications
// brought in (numbered by hand, no AUTOINCREMENT) never give a deleted number again.
void Fijar_secuencias(plataforma::ConexionBD& bd);

}  // namespace bdadmin
