// The tasting-menu and carta query windows' catalogues: one set of queries over a header table
// (Menus, Carta) and its dish lines (menus_fichas, Carta_fichas), with each window's texts.
#include "catalogo.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "shell/dialogos.h"
#include "sheets/consultas_ficha.h"
#include "sheets/tablas_ficha.h"

#include <QHash>
#include <QSqlQuery>

namespace consultas {

using detalle_catalogo::columna;
using detalle_catalogo::preguntarLista;
using detalle_catalogo::texto;

namespace {

// Passed as the base to every columna call of both layouts. The shares given to the visible
// columns add up to 100 (85 + 15 for headers, 80 + 20 for dishes) and the id column takes 0, so a
// new column must take its share from the others.
constexpr int kBaseMenus = 6785;

// What differs between the two windows, so that construirMenus can hold the queries once. A field
// left empty here raises no error: it goes as it stands into a caption, a question or an SQL
// statement.
struct Textos {
    Catalogo ventana;
    // The header's own key is IdMenu in both header tables and is written into the SQL directly;
    // claveLineas is the column of the line table that is matched with it.
    QString tabla, lineas, claveLineas;  // header table, line table, the lines' header key
    QString informe;
    // Used by the queries whose rows are headers (first, second and fourth). The two that list
    // dishes set Destino::Fichas instead, because their ids are sheet ids.
    Destino destino;
    QString cabecera;                    // "NOMBRE DEL MENÚ"
    QString n1, n2, n3, n4, n5;          // query names
    QString titulo1, tituloPeriodo;
    QString fechaIni, fechaFin;          // questions of the period
    QString paso1, pregunta1, paso2, pregunta2;
    // Fragments of the third query's explanation, joined there with the spaces between them, so
    // they carry none at either end.
    QString del, dentroDel, deCualquiera, dentroDeTodos;
    QString titulo4, pregunta4, titulo5;
};

// Needed because the third query filters by the classification written on the line (l.clasif) but
// shows the one of the sheet (f.idclasi_ficha), and the two can differ on the same row.
const QString kColumnaClasif = ". La columna 'Clasif. Plato' es la Clasificación de la Ficha de Producción como tal.";

// The order follows the SELECT of the header queries: id, name, date. rellenarCabeceras rewrites
// the heading of column 1 by its index, so the name has to stay second.
QList<ColumnaResultado> listaCabeceras(const QString& cabecera) {
    return {columna("ID", kBaseMenus, 0), columna(cabecera, kBaseMenus, 85, kAlinDefecto, kAlinIzquierda),
            columna("FECHA", kBaseMenus, 15, kAlinCentroArriba, kAlinCentroArriba)};
}
QList<ColumnaResultado> listaPlatos() {
    return {columna("ID", kBaseMenus, 0), columna("NOMBRE DEL PLATO", kBaseMenus, 80, kAlinDefecto, kAlinIzquierda),
            columna("CLASIF. PLATO", kBaseMenus, 20, kAlinCentroArriba, kAlinIzquierda)};
}

// Rows of (id, name, date); an undated one shows `sinFecha`.
void rellenarCabeceras(plataforma::ConexionBD& bd, Ejecucion& e, const QString& cabecera, const QString& sinFecha,
                       const QString& cabeceraConFilas = QString()) {
    // The columns are laid out before any row is read, so a query without results still shows its
    // headings.
    e.resultado.disponer(listaCabeceras(cabecera));
    QSqlQuery q = bd.consulta(e.sql, e.valores);
    while (plataforma::siguienteFila(q)) {
        // Done inside the loop so that the longer heading appears when there is at least one row;
        // an empty period keeps the plain "NOMBRE DEL MENÚ".
        if (!cabeceraConFilas.isEmpty()) e.resultado.columnas[1].cabecera = cabeceraConFilas;
        // An invalid date stands for an undated header. The caller picks the text: the empty mask
        // "__/__/____" in the first two queries, nothing in the fourth.
        const QDate d = plataforma::FechaDesdeBD(q.value(2));
        e.resultado.anadirFila(
            {texto(q.value(0)), texto(q.value(1)), d.isValid() ? plataforma::FormatoFecha(d) : sinFecha});
    }
}

// Rows of (sheet id, name, classification number): lines whose sheet is gone are left out.
void rellenarPlatos(plataforma::ConexionBD& bd, Ejecucion& e) {
    // Both statements that end here select sheet id, name and classification number in this order,
    // and the loop reads them by position.
    e.resultado.disponer(listaPlatos());
    // A few classifications among thousands of dishes: each name read once.
    QHash<qint64, QString> clasificaciones;
    QSqlQuery q = bd.consulta(e.sql, e.valores);
    while (plataforma::siguienteFila(q)) {
        QString clasificacion;
        const QVariant c = q.value(2);
        // A sheet with a null classification gets an empty cell and no lookup.
        if (!c.isNull()) {
            const qint64 k = c.toLongLong();
            auto it = clasificaciones.find(k);
            if (it == clasificaciones.end())
                it = clasificaciones.insert(k, fichas::Nombre_Clasificacion(bd, fichas::kFichasProduccion, k));
            // Valid on both paths, since `it` points to the entry found or to the one just
            // inserted. The hash lives for a single fill, so a classification renamed between two
            // runs is read again.
            clasificacion = *it;
        }
        e.resultado.anadirFila({texto(q.value(0)), texto(q.value(1)), clasificacion});
    }
}

// The keys of the header rows named `nombre` (as names are compared), as a list of numbers for
// SQL ("0" when none): the query by name covers every menu or carta of that name.
QString idsCabecera(const QString& tabla, const QString& nombre) {
    // Opens its own connection because it is called from a preparar step, which receives the run
    // and the window's memory but no database.
    plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
    // The table name cannot be a bound value, so it goes in through nombreSql; the name searched
    // for is bound. It must pass through claveNombre, the counterpart of sqlMismoNombre, or the
    // two sides of the comparison would not be in the same form.
    QSqlQuery q = bd.consulta(QString("SELECT IdMenu FROM %1 WHERE %2 ORDER BY IdMenu")
                                  .arg(plataforma::nombreSql(tabla), plataforma::sqlMismoNombre("nombre")),
                              {plataforma::claveNombre(nombre)});
    QStringList ids;
    while (plataforma::siguienteFila(q)) ids << QString::number(q.value(0).toLongLong());
    // Keys 3 and 8 give "3, 8", ready for IN (3, 8). With no key the result is "0", so the list is
    // not empty and the caller's condition stays in force instead of widening to all headers.
    return ids.isEmpty() ? QString("0") : ids.join(", ");
}

// Returns true only with a date that can be read, and writes `fecha` only then. The callers turn
// false into the end of the run, so cancelling, leaving the mask blank and typing an impossible
// date all end it alike.
bool preguntarFecha(const QString& titulo, const QString& pregunta, const QString& defecto, QString& fecha) {
    const plataforma::Respuesta r = shell::Preguntar_Fecha(titulo, pregunta, "##/##/####", defecto);
    // "__/__/____" is also the default offered by the first question, so accepting it untouched
    // counts as no answer.
    if (r.cancelada || r.texto == "|" || r.texto == "__/__/____") return false;
    // The second query reads the same text again with LeerFecha to build its bounds, and relies on
    // this check for them to be valid.
    if (!plataforma::LeerFecha(r.texto).isValid()) return false;
    fecha = r.texto;
    return true;
}

// Each query comes in two halves sharing one Ejecucion: preparar asks the user and leaves the
// statement, values and titles in it, and rellenar later runs that statement and adds the rows.
// When preparar returns false there is nothing ready to fill. The queries are appended in the
// order n1 to n5.
Catalogo construirMenus(const Textos& t) {
    // Starts from a copy of the window texts already set by textosMenus or textosCartas; the
    // settings common to both windows are added to it.
    Catalogo k = t.ventana;
    k.palabraCuenta = "Nº de Resultados: ";
    k.conExplicacion = true;
    const QString tabla = plataforma::nombreSql(t.tabla);
    const QString lineas = plataforma::nombreSql(t.lineas);
    const QString claveLineas = plataforma::nombreSql(t.claveLineas);
    // Ends in a space so that ORDER BY or WHERE can follow, and keeps the id, name, date order
    // that rellenarCabeceras expects.
    const QString seleccionCabeceras = QString("SELECT IdMenu, nombre, Fecha FROM %1 ").arg(tabla);

    EntradaCatalogo c1;
    c1.nombre = t.n1;
    // The capture by value matters: `t` refers to a temporary that is gone once the catalogue is
    // built, while these functions stay in it. [=] copies the whole Textos into each of them; a
    // capture by reference would be left dangling.
    c1.preparar = [=](Ejecucion& e, MemoriaVentana&) {
        e.sql = seleccionCabeceras + "ORDER BY Fecha";
        e.titulo = t.titulo1;
        e.informe = t.informe;
        return true;
    };
    c1.rellenar = [=](plataforma::ConexionBD& bd, Ejecucion& e) { rellenarCabeceras(bd, e, t.cabecera, "__/__/____"); };
    c1.destino = t.destino;
    k.consultas << c1;

    EntradaCatalogo c2;
    c2.nombre = t.n2;
    c2.preparar = [=](Ejecucion& e, MemoriaVentana& m) {
        QString ini, fin;
        // The question shows the period as it fills up: first "[ ... ] - [ ... ]", then "[
        // 01/03/2024 ] - [ ... ]" once the first date is known.
        if (!preguntarFecha(t.n2, t.fechaIni + "\r\n\r\n[ ... ] - [ ... ]", "__/__/____", ini)) return false;
        // Remembered before the second question, so the initial date is kept even if the final one
        // is cancelled.
        m.fechaInicial = ini;
        // The initial date is offered as the default of the final one, so accepting it gives a
        // period of one day.
        if (!preguntarFecha(t.n2, t.fechaFin + "\r\n\r\n[ " + ini + " ] - [ ... ]", ini, fin)) return false;
        m.fechaFinal = fin;
        // Both days count; a header without a date belongs to no period.
        e.sql = seleccionCabeceras +
                "WHERE Fecha IS NOT NULL AND Fecha <> '' AND substr(Fecha, 1, 10) >= ? AND substr(Fecha, 1, 10) <= ? "
                "ORDER BY Fecha";
        // Order matters: first value for >=, second for <=, and the fill reads them back by
        // position. The statement compares just the first ten characters of Fecha, so anything
        // stored after the date does not push a header out of the last day. A final date before
        // the initial one matches no row.
        e.valores = {plataforma::FechaBD(plataforma::LeerFecha(ini)), plataforma::FechaBD(plataforma::LeerFecha(fin))};
        e.titulo = t.tituloPeriodo + " - PERIODO [" + ini + "] - [" + fin + "]";
        e.informe = t.informe;
        return true;
    };
    c2.rellenar = [=](plataforma::ConexionBD& bd, Ejecucion& e) {
        // The period is rebuilt from the bound values rather than kept in the lambda, so heading
        // and rows come from the same Ejecucion and cannot show different periods.
        const QString ini = plataforma::FormatoFecha(plataforma::FechaDesdeBD(e.valores.value(0)));
        const QString fin = plataforma::FormatoFecha(plataforma::FechaDesdeBD(e.valores.value(1)));
        rellenarCabeceras(bd, e, t.cabecera, "__/__/____",
                          t.cabecera + " - PERIODO [ " + ini + " ] - [ " + fin + " ]");
    };
    c2.destino = t.destino;
    k.consultas << c2;

    EntradaCatalogo c3;
    c3.nombre = t.n3;
    // Two optional filters. An empty answer to either question is valid and means no filter, while
    // a false from preguntarLista ends the run.
    c3.preparar = [=](Ejecucion& e, MemoriaVentana& m) {
        QString nombre, clasif;
        if (!preguntarLista(t.paso1, t.pregunta1, "SELECT * FROM " + tabla, "NOMBRE", nombre)) return false;
        m.nombre = nombre;
        const bool conNombre = !nombre.trimmed().isEmpty();
        // Keys read from the file, written as numbers.
        const QString ids = conNombre ? idsCabecera(t.tabla, nombre) : QString();
        // Each classification once, however its lines spell it (the query compares it so).
        const QString lista =
            shell::sqlNombresUnaVez(t.lineas, "Clasif", conNombre ? claveLineas + " IN (" + ids + ")" : QString());
        // When a header was chosen, the list offers only the classifications found on its lines;
        // otherwise those of the whole line table.
        if (!preguntarLista(t.paso2, t.pregunta2, lista, "CLASIF", clasif)) return false;
        m.clasificacion = clasif;
        // Trimmed capitals for the explanation. The search itself uses claveNombre(clasif), not
        // these texts.
        const QString M = nombre.trimmed().toUpper(), C = clasif.trimmed().toUpper();
        const bool conClasif = !C.isEmpty();
        QString donde;
        // The statement has a placeholder only when a classification was chosen, so the values
        // start empty and one is added together with its condition. Their number must match the
        // placeholders.
        e.valores.clear();
        // Each condition begins with AND because the statement opens with WHERE 1 = 1. For menus
        // with keys 3 and 8 this part is " AND l.idmenu IN (3, 8)"; with no filter at all `donde`
        // stays empty and the statement is still valid.
        if (conNombre) donde = " AND l." + claveLineas + " IN (" + ids + ")";
        if (conClasif) {
            donde += " AND " + plataforma::sqlMismoNombre("l.clasif");
            e.valores << plataforma::claveNombre(clasif);
        }
        e.sql = "SELECT f.IDFICHA, f.NOMBREFICHA, f.idclasi_ficha FROM " + lineas +
                " AS l JOIN FICHASPRODUCCION AS f ON f.IDFICHA = l.idficha WHERE 1 = 1" + donde +
                " GROUP BY f.IDFICHA ORDER BY min(l.rowid)";
        // One sentence for each combination of the two filters. With a menu and no classification
        // it reads "Platos del Menú 'X' y que aparecen dentro del Menú en cualquier
        // clasificación"; with neither, just "Platos de cualquier Menú".
        QString x;
        if (conNombre && conClasif)
            x = "Platos " + t.del + " '" + M + "' y que aparecen " + t.dentroDel + " en la clasificación '" + C + "'";
        else if (conNombre)
            x = "Platos " + t.del + " '" + M + "' y que aparecen " + t.dentroDel + " en cualquier clasificación";
        else if (conClasif)
            x = "Platos " + t.deCualquiera + " y que aparecen " + t.dentroDeTodos + " en la clasificación '" + C + "'";
        else
            x = "Platos " + t.deCualquiera;
        e.explicacion = x + kColumnaClasif;
        e.tablaCorta = true;
        // The title is the whole explanation in capitals, column note included, so a change to the
        // sentence above changes both.
        e.titulo = e.explicacion.toUpper();
        e.informe = t.informe;
        return true;
    };
    c3.rellenar = rellenarPlatos;
    c3.destino = Destino::Fichas;
    c3.explicada = true;
    k.consultas << c3;

    EntradaCatalogo c4;
    c4.nombre = t.n4;
    c4.preparar = [=](Ejecucion& e, MemoriaVentana&) {
        QString plato;
        // Two sheets of one name are listed with their numbers: the answer names the one chosen.
        const QString condicion = "NOMBREFICHA<>''";
        // The same `condicion` has to go to sqlListaFichas here and to claveListaFichas below: the
        // answer is the text of an entry, and it is resolved against the list that condition
        // describes.
        if (!preguntarLista(t.n4, t.pregunta4, fichas::sqlListaFichas(fichas::kFichasProduccion, condicion),
                            "NOMBREFICHA", plato))
            return false;
        // The sheet of the entry picked, by its key, and its name as stored for the title (never
        // the entry's label "(nº N)"); an entry whose sheet was deleted or renamed meanwhile is said.
        qint64 id = 0;
        {
            // The block ends the connection's life before the message box, so none is held open
            // while the user reads it.
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            id = fichas::claveListaFichas(bd, fichas::kFichasProduccion, condicion, plato);
            // Replaces the entry's label with the stored name. It is skipped for id 0, where there
            // is no sheet to read.
            if (id != 0) plato = bd.valor("SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?", {id}).toString();
        }
        if (id == 0) {
            plataforma::MsgBox("La ficha de producción seleccionada ya no existe: se ha eliminado o cambiado de nombre "
                               "desde otra ventana o desde otro puesto.",
                               plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, t.n4);
            return false;
        }
        // Goes from the dish's lines to their headers. GROUP BY keeps one row for a header that
        // has the dish on several lines, and min(l.rowid) orders the headers by the first of those
        // lines.
        e.sql = QString("SELECT c.IdMenu, c.nombre, c.Fecha FROM %1 AS l JOIN %2 AS c ON c.IdMenu = l.%3 "
                        "WHERE l.idficha = ? GROUP BY c.IdMenu ORDER BY min(l.rowid)")
                    .arg(lineas, tabla, claveLineas);
        e.valores = {id};
        e.titulo = t.titulo4 + " '" + plato.toUpper() + "'";
        e.informe = t.informe;
        return true;
    };
    c4.rellenar = [=](plataforma::ConexionBD& bd, Ejecucion& e) { rellenarCabeceras(bd, e, t.cabecera, QString()); };
    c4.destino = t.destino;
    k.consultas << c4;

    EntradaCatalogo c5;
    c5.nombre = t.n5;
    // With NOT IN, a single null idficha among the lines would make the test unknown and empty the
    // list. Only this window's line table is looked at, so a dish used in cartas but in no menu is
    // still listed in the menus window.
    c5.preparar = [=](Ejecucion& e, MemoriaVentana&) {
        // NOT EXISTS: a line without sheet takes no sheet off the list.
        e.sql = "SELECT IDFICHA, NOMBREFICHA, idclasi_ficha FROM FICHASPRODUCCION AS f WHERE NOMBREFICHA <> '' AND "
                "NOT EXISTS (SELECT 1 FROM " + lineas + " AS l WHERE l.idficha = f.IDFICHA) ORDER BY rowid";
        e.titulo = t.titulo5;
        e.informe = t.informe;
        return true;
    };
    // Shared with the third query, which is why both select the same three columns in the same
    // order.
    c5.rellenar = rellenarPlatos;
    c5.destino = Destino::Fichas;
    k.consultas << c5;
    return k;
}

Textos textosMenus() {
    Textos t;
    t.ventana.ventana = "Cs_Menus";
    t.ventana.caption = " Consulta de Menús de Degustación";
    t.ventana.tituloMensaje = "Consulta de Menús";
    t.ventana.ayuda = "consulta_menus";
    // Bare names, without quoting: construirMenus applies nombreSql to them for its own SQL, but
    // idsCabecera and sqlNombresUnaVez receive them as written here.
    t.tabla = "Menus", t.lineas = "menus_fichas", t.claveLineas = "idmenu";
    t.informe = "Consultas_Menus_2Col.rpt";
    t.destino = Destino::Menus;
    t.cabecera = "NOMBRE DEL MENÚ";
    t.n1 = "Todos los Menús de Degustación";
    // n2 and n4 also serve as titles of the dialogs that their queries open.
    t.n2 = "Menús de Degustación entre dos fechas";
    t.n3 = "Ver Composición de Menús de Degustación";
    t.n4 = "Menús en que aparece un Plato";
    t.n5 = "Platos no usados en la elaboración de menús";
    t.titulo1 = "MENÚS DE DEGUSTACIÓN";
    // Same text as titulo1 but kept apart, because the second query adds " - PERIODO [...] -
    // [...]" to it.
    t.tituloPeriodo = "MENÚS DE DEGUSTACIÓN";
    t.fechaIni = "A continuación, indique la fecha inicial (inclusive) del periodo cuyos Menús de Degustación desea "
                 "consultar:";
    t.fechaFin = "A continuación, indique la fecha final (inclusive) del periodo cuyos Menús de Degustación desea "
                 "consultar:";
    t.paso1 = "Paso 1/2 - Ver Composición de Menús";
    t.pregunta1 = "A continuación, seleccione el Menú cuya composición desea consultar:\r\n\r\n[Si no selecciona ningún "
                  "Menú, se tendrán en cuenta TODOS los Menús]";
    t.paso2 = "Paso 2/2 - Ver Composición de Menús";
    t.pregunta2 = "A continuación, seleccione la Clasificación de los Platos del Menú a consultar:\r\n\r\n[Si no "
                  "selecciona ninguna Clasificación, se tendrán en cuenta TODAS las Clasificaciones]";
    t.del = "del Menú", t.dentroDel = "dentro del Menú", t.deCualquiera = "de cualquier Menú",
    t.dentroDeTodos = "dentro de los Menús";
    t.titulo4 = "MENÚS DE DEGUSTACIÓN EN LOS QUE APARECE EL PLATO";
    t.pregunta4 = "A continuación, seleccione el Plato cuyos menús desea consultar:";
    t.titulo5 = "PLATOS NO USADOS EN LA ELABORACIÓN DE MENÚS DE DEGUSTACIÓN";
    return t;
}

// Must fill the same fields as textosMenus. The header key of Carta is called IdMenu too, which
// lets both windows share the SQL.
Textos textosCartas() {
    Textos t;
    t.ventana.ventana = "Cs_Cartas";
    t.ventana.caption = " Consulta de Cartas";
    t.ventana.tituloMensaje = "Consulta de Cartas";
    t.ventana.ayuda = "consulta_cartas";
    t.tabla = "Carta", t.lineas = "Carta_fichas", t.claveLineas = "IdMenu";
    t.informe = "Consultas_Cartas_2Col.rpt";
    t.destino = Destino::Cartas;
    t.cabecera = "NOMBRE DE LA CARTA";
    t.n1 = "Todas las Cartas";
    t.n2 = "Cartas entre dos fechas";
    t.n3 = "Ver Composición de Cartas";
    t.n4 = "Cartas en que aparece un Plato";
    t.n5 = "Platos no usados en la elaboración de cartas";
    t.titulo1 = "CARTAS DEL RESTAURANTE";
    t.tituloPeriodo = "CARTAS DEL RESTAURANTE";
    t.fechaIni = "A continuación, indique la fecha inicial (inclusive) del periodo cuyos Cartas desea consultar:";
    t.fechaFin = "A continuación, indique la fecha final (inclusive) del periodo cuyos Cartas desea consultar:";
    t.paso1 = "Paso 1/2 - Ver Composición de Cartas";
    t.pregunta1 = "A continuación, seleccione la Carta cuya composición desea consultar:\r\n\r\n[Si no selecciona "
                  "ninguna Carta, se tendrán en cuenta TODAS las Cartas]";
    t.paso2 = "Paso 2/2 - Ver Composición de Cartas";
    t.pregunta2 = "A continuación, seleccione la Clasificación de los Platos de la Carta a consultar:\r\n\r\n[Si no "
                  "selecciona ninguna Clasificación, se tendrán en cuenta TODAS las Clasificaciones]";
    t.del = "de la Carta", t.dentroDel = "dentro de la Carta", t.deCualquiera = "de cualquier Carta",
    t.dentroDeTodos = "dentro de las Cartas";
    t.titulo4 = "CARTAS EN LAS QUE APARECE EL PLATO";
    t.pregunta4 = "A continuación, seleccione el Plato cuyas cartas desea consultar:";
    t.titulo5 = "PLATOS NO USADOS EN LA ELABORACIÓN DE CARTAS";
    return t;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid for
// callers. It is const and shared: what changes from run to run lives in Ejecucion and
// MemoriaVentana.
const Catalogo& catalogoMenus() {
    static const Catalogo k = construirMenus(textosMenus());
    return k;
}

// A separate instance with its own copy of the texts; nothing is shared with the menus catalogue
// once built.
const Catalogo& catalogoCartas() {
    static const Catalogo k = construirMenus(textosCartas());
    return k;
}

}  // namespace consultas
