#pragma once
#include "resultado.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace plataforma {
class ConexionBD;
}

// The predefined queries of the six fixed-query windows, as data: for each query its name, the
// values it asks (through the prompt seam), the statement it runs (values bound), its title,
// its report, its grid layout and how each row is filled, and the record window a result
// opens. Tests run a catalogue entry directly with `ejecutarConsulta`.
namespace consultas {

// Values a window keeps between runs (the period and composition answers of the menu and carta
// windows).
struct MemoriaVentana {
    QString fechaInicial, fechaFinal;  // dd/mm/yyyy as answered
    QString nombre;                    // menu or carta chosen in step 1 of the composition query
    QString clasificacion;             // classification chosen in step 2
};

// What a run leaves: the values of the last query (print, export and detail read them) and
// its result.
struct Ejecucion {
    QString consulta;        // the query's name as in the list
    QString sql;             // the statement; its values in `valores`, always bound
    QVariantList valores;
    QString titulo;          // Titulo_consulta
    QString informe;         // Informe_consulta ("Consultas_Productos_3Col.rpt")
    bool detalleVisible = true;
    QString explicacion;     // text under the grid (menu and carta composition)
    bool tablaCorta = false; // the grid leaves room for the explanation
    QString nota;            // the supplier window's unit note; empty: hidden
    ResultadoConsulta resultado;
};

// Where a result row leads.
// Where a result row leads: `Fichas` to a sheet or a base recipe, as its row says; `RecetasBase`
// to the base recipes alone (the recipes' own query), also for a record no longer there.
enum class Destino { Ninguno, Productos, Proveedores, Vinos, Clientes, Menus, Cartas, Fichas, RecetasBase };

struct EntradaCatalogo {
    QString nombre;
    // Asks what the query needs and sets the statement, title, report and the other values of
    // `e`. False when a prompt was cancelled: nothing of `e` may then be kept.
    std::function<bool(Ejecucion& e, MemoriaVentana& m)> preparar;
    // Lays the grid out (`e.resultado.disponer`) and fills it from the statement.
    std::function<void(plataforma::ConexionBD& bd, Ejecucion& e)> rellenar;
    Destino destino = Destino::Ninguno;
    bool explicada = false;  // explains its result under the grid (a cancel clears the explanation)
};

// A fixed-query window: its captions, sizes (twips) and catalogue.
struct Catalogo {
    QString ventana;        // "Cs_Productos"
    QString caption;        // " Consulta de Productos"
    QString tituloMensaje;  // "Consulta de Productos"
    QString palabraCuenta;  // "Nº Resultados: "
    QString ayuda;          // help folder under Ayuda/
    int ancho = 7320;       // window width
    int anchoConsulta = 4815, xEjecutar = 5040, anchoTabla = 7035, anchoEspera = 5880, xCuenta = 4080;
    bool conExplicacion = false;
    bool conUnidad = false;
    QList<EntradaCatalogo> consultas;

    const EntradaCatalogo* buscar(const QString& nombre) const;
    QStringList nombres() const;
};

const Catalogo& catalogoProductos();
const Catalogo& catalogoProveedores();
const Catalogo& catalogoVinos();
const Catalogo& catalogoClientes();
const Catalogo& catalogoMenus();
const Catalogo& catalogoCartas();

// Runs a query on the database at `ruta`: its prompts, then its fill. False when a prompt was
// cancelled (`e` unchanged). Throws plataforma::ErrorBD when the database fails.
// `antesDeRellenar` runs between the prompts and the fill (the window shows its waiting label).
bool ejecutarConsulta(const EntradaCatalogo& entrada, MemoriaVentana& memoria, Ejecucion& e, const QString& ruta,
                      const std::function<void()>& antesDeRellenar = {});

// Helpers of the catalogues.
namespace detalle_catalogo {
// A column list from headers, percentages of `base` (0: hidden) and header/cell alignments.
ColumnaResultado columna(const QString& cabecera, int base, double porcentaje, int alinCabecera = kAlinDefecto,
                         int alinCelda = kAlinDefecto);
// A picker of the dialog library on the program's database: the answer, or nothing on "|".
bool preguntarLista(const QString& titulo, const QString& pregunta, const QString& tablaRS, const QString& campo,
                    QString& respuesta);
// "`columna` holds the name picked": the statement's one value, a name as a list offers it,
// compared as names are (clave_nombre), so that every spelling of that name is found.
QString nombreElegido(const QString& columna);
// Text of a value: "" for Null.
QString texto(const QVariant& v);
using Rellenar = std::function<void(plataforma::ConexionBD& bd, Ejecucion& e)>;
// A query without prompt.
EntradaCatalogo consultaFija(const QString& nombre, const QString& sql, const QString& titulo, const QString& informe,
                             Rellenar rellenar, Destino destino);
// A query that asks one name with a picker ("|" and "" end the run) and selects by it (the
// statement's one value); its title is `titulo`, a blank and the name in capitals between
// apostrophes.
EntradaCatalogo consultaPorNombre(const QString& nombre, const QString& pregunta, const QString& tablaRS,
                                  const QString& campo, const QString& sql, const QString& titulo,
                                  const QString& informe, Rellenar rellenar, Destino destino);
}  // namespace detalle_catalogo

}  // namespace consultas
