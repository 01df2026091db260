/*
 * Stores a carta as one row of Carta plus one Carta_fichas row for each dish kept. The window
 * calls a check first and then escribir inside its own transaction, while guardar and guardarComo
 * open the transaction themselves. Each save deletes the carta's dishes and inserts them again
 * from the grid lines, so the dish keys change with it. Reading goes the other way, through lineas
 * for display and fichas for costing. Transferir_PVP stands apart and writes to the production
 * sheets.
 */
#include "almacen_carta.h"

#include "menus/almacen_menu.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "registro/filas_enlazadas.h"
#include "shell/campos.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>

namespace cartas {

// Missing fields are reported before a malformed date, so the user gets one message at a time; an
// empty Aviso means the carta may be written.
AlmacenCartas::Aviso AlmacenCartas::comprobar(const CartaEnPantalla& c) {
    if (c.nombre.trimmed().isEmpty() || menus::AlmacenMenus::fechaVacia(c.fecha))
        return {shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Nombre de la Carta", "Fecha"}),
                "Campos obligatorios"};
    if (!menus::AlmacenMenus::fechaValida(c.fecha)) return {"Fecha incorrecta", "Error"};
    return {};
}

// The name on screen is not checked, because the copy gets its name from the save-as question.
AlmacenCartas::Aviso AlmacenCartas::comprobarComo(const CartaEnPantalla& c) {
    if (menus::AlmacenMenus::fechaVacia(c.fecha))
        return {shell::mensajeObligatorios("Los siguientes campos deben estar rellenados:", {"Fecha"}), kTituloGuardarComo};
    if (!menus::AlmacenMenus::fechaValida(c.fecha)) return {"Fecha incorrecta", "Error"};
    return {};
}

// If the highest key given so far is 7 and a control still names carta 9, the new carta gets 10.
qint64 AlmacenCartas::nuevaClave(plataforma::ConexionBD& bd) {
    // The portion controls keep the key of a deleted carta: no new carta may take it.
    return bd.siguienteId("Carta", "IdMenu", 1, {{"Control_raciones", "Id_Carta"}});
}

// Passing id 0 compares against every stored carta, since keys start at 1.
bool AlmacenCartas::nombreOcupado(plataforma::ConexionBD& bd, const QString& nombre, qint64 id) {
    return bd.hayFilas("SELECT 1 FROM Carta WHERE " + plataforma::sqlMismoNombre("nombre") + " AND IdMenu <> ? LIMIT 1",
                       {plataforma::claveNombre(nombre), id});
}

qint64 AlmacenCartas::escribir(plataforma::ConexionBD& bd, qint64 id, const CartaEnPantalla& c) {
    const QDate fecha = plataforma::LeerFecha(c.fecha.trimmed());
    // A date that cannot be read is stored as NULL; the checks before a save are what keep it from
    // getting this far.
    const QVariant fechaBD = fecha.isValid() ? QVariant(plataforma::FechaBD(fecha)) : QVariant();
    // Stored trimmed: "BODA " and "BODA" are one name.
    const QVariant nombre = c.nombre.isEmpty() ? QVariant() : QVariant(c.nombre.trimmed());
    // A carta deleted meanwhile by another copy of the program is written again under its key.
    if (id != 0 && bd.hayFilas("SELECT 1 FROM Carta WHERE IdMenu = ?", {id})) {
        bd.ejecutar("UPDATE Carta SET nombre = ?, Fecha = ? WHERE IdMenu = ?", {nombre, fechaBD, id});
    } else {
        if (id == 0) id = nuevaClave(bd);
        bd.ejecutar("INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (?, ?, ?)", {id, nombre, fechaBD});
    }
    // The dishes need the final key, so they are written after a new carta has received it.
    escribirComposicion(bd, id, c.lineas);
    return id;
}

// Headings are not stored as rows: each raises the place number and names the dishes below it.
// ENTRANTES with two dishes and POSTRES with one store places 1, 1 and 2. Dishes sharing a place
// keep their grid order through their rising keys.
void AlmacenCartas::escribirComposicion(plataforma::ConexionBD& bd, qint64 idMenu, const QList<LineaCarta>& lineas) {
    bd.ejecutar("DELETE FROM Carta_fichas WHERE IdMenu = ?", {idMenu});
    QString clasif;
    int orden = 0;
    for (const LineaCarta& l : lineas) {
        if (l.cabecera) {
            clasif = l.texto.toUpper();
            ++orden;
            continue;
        }
        if (l.quitada) continue;
        // A sheet deleted meanwhile: its dish is not written back as a nameless line.
        if (!registro::registroVigente(bd, "Carta_fichas", "idficha", l.idFicha, l.nombre)) continue;
        bool ok = false;
        // Text that is not a number stores 0 instead of stopping the save.
        const double factor = plataforma::LeerNumero(l.factor.trimmed(), &ok);
        bool okP = false;
        const double porcen = plataforma::LeerNumero(l.porcentaje.trimmed(), &okP);
        bd.ejecutar("INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {bd.siguienteId("Carta_fichas", "IdMenuficha"), idMenu, l.idFicha, clasif, ok ? factor : 0.0, okP ? porcen : 0.0, orden});
    }
}

qint64 AlmacenCartas::guardar(const QString& ruta, qint64 id, const CartaEnPantalla& c) {
    plataforma::ConexionBD bd(ruta);
    plataforma::Transaccion t(bd);
    const qint64 r = escribir(bd, id, c);
    t.confirmar();
    return r;
}

qint64 AlmacenCartas::guardarComo(const QString& ruta, const QString& nuevoNombre, const CartaEnPantalla& c) {
    plataforma::ConexionBD bd(ruta);
    plataforma::Transaccion t(bd);
    CartaEnPantalla copia = c;
    copia.nombre = plataforma::claveNombre(nuevoNombre);
    // Checked inside the transaction that writes, so the name cannot be taken in between.
    // Returning here leaves without confirming, and nothing is stored.
    if (nombreOcupado(bd, copia.nombre, 0)) return 0;
    const qint64 r = escribir(bd, 0, copia);
    t.confirmar();
    return r;
}

// The dishes are removed even when the header row is already gone, so none stay behind; the result
// speaks of the header alone.
bool AlmacenCartas::borrar(plataforma::ConexionBD& bd, qint64 id) {
    const bool habia = bd.ejecutar("DELETE FROM Carta WHERE IdMenu = ?", {id}) > 0;
    bd.ejecutar("DELETE FROM Carta_fichas WHERE IdMenu = ?", {id});
    return habia;
}

QList<registro::FilasRegistro> AlmacenCartas::filasRegistro() {
    return {{"Carta", "IdMenu"}, {"Carta_fichas", "IdMenu"}};
}

QList<LineaGuardada> AlmacenCartas::lineas(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<LineaGuardada> r;
    // Place first and key second give back the order in which escribirComposicion wrote the lines.
    QSqlQuery q = bd.consulta("SELECT IdMenuficha, idficha, clasif, factorescandallo, Porcen, orden FROM Carta_fichas "
                              "WHERE IdMenu = ? ORDER BY orden ASC, IdMenuficha ASC",
                              {idMenu});
    while (plataforma::siguienteFila(q))
        r.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toDouble(),
                  q.value(4).toDouble(), q.value(5).toInt()});
    return r;
}

QList<qint64> AlmacenCartas::fichas(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<qint64> r;
    QSqlQuery q = bd.consulta("SELECT idficha FROM Carta_fichas WHERE IdMenu = ? ORDER BY rowid", {idMenu});
    while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
    return r;
}

int Transferir_PVP(const QString& ruta, const QList<PrecioFicha>& precios) {
    plataforma::ConexionBD bd(ruta);
    plataforma::Transaccion t(bd);
    int n = 0;
    // COALESCE makes a NULL name count as empty, so such a sheet is skipped. The count adds up the
    // rows really changed and can be smaller than the list.
    for (const PrecioFicha& p : precios)
        n += bd.ejecutar("UPDATE FICHASPRODUCCION SET PRECIOVENTA = ? WHERE IDFICHA = ? AND COALESCE(NOMBREFICHA, '') <> ''",
                         {p.pvp, p.idFicha});
    t.confirmar();
    return n;
}

}  // namespace cartas
