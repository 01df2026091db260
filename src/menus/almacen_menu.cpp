/*
 * Checks, stores, reads and deletes a menu kept as one header row plus dish and wine rows that
 * carry its key. A full save goes through guardar, which opens the connection and transaction, and
 * escribir, which settles the key and then replaces both sets of child rows under it. The header
 * checks only return a message, and escribir does not call them, so they have to run before a
 * save. The order numbers given by the child writers are what platos and vinos later sort by.
 */
#include "almacen_menu.h"

#include "consultas_menu.h"
#include "coste_menu.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/nombres.h"
#include "registro/filas_enlazadas.h"
#include "shell/campos.h"

#include <QDate>
#include <QSqlQuery>

namespace menus {

QString AlmacenMenus::mensajeObligatorios() {
    return shell::mensajeObligatorios("Los siguientes campos son obligatorios:",
                                      {"Nombre del Menú", "Fecha", "Precio de Venta (PVP)"});
}

QString AlmacenMenus::mensajeObligatoriosComo() {
    return shell::mensajeObligatorios("Los siguientes campos deben estar rellenados:",
                                      {"Fecha", "Precio de Venta (PVP)"});
}

bool AlmacenMenus::fechaVacia(const QString& texto) { return plataforma::fechaVacia(texto); }

bool AlmacenMenus::fechaValida(const QString& texto) {
    // Only an incorrect date fails here, so an empty one passes; the callers test for emptiness
    // first.
    return plataforma::estadoFecha(texto) != plataforma::EstadoFecha::Incorrecta;
}

namespace {

// A sale price that is only a separator is no price: it counts as empty.
bool precioVacio(const QString& precio) {
    return precio.trimmed().isEmpty() || JugarMenu::separadorSolo(precio);
}

}  // namespace

AlmacenMenus::Aviso AlmacenMenus::comprobarCabecera(const CabeceraMenu& c) {
    // The name is tested in the form escribir would store, so one that comes out empty there is
    // refused here. Missing fields are reported before the date is judged, and an empty date
    // therefore gets the mandatory-fields message.
    if (plataforma::nombreGuardado(c.nombre).isEmpty() || fechaVacia(c.fecha) || precioVacio(c.precio))
        return {mensajeObligatorios(), "Campos obligatorios"};
    if (!fechaValida(c.fecha)) return {"Fecha incorrecta", "Error"};
    return {};
}

AlmacenMenus::Aviso AlmacenMenus::comprobarCabeceraComo(const CabeceraMenu& c) {
    // The name in the header is not looked at, since guardarComo replaces it with the new one.
    if (fechaVacia(c.fecha) || precioVacio(c.precio)) return {mensajeObligatoriosComo(), kTituloGuardarComo};
    if (!fechaValida(c.fecha)) return {"Fecha incorrecta", "Error"};
    return {};
}

bool AlmacenMenus::nombreOcupado(plataforma::ConexionBD& bd, const QString& nombre, qint64 id) {
    // The menu's own row is left out, so saving it again under its current name is no clash.
    return bd.hayFilas("SELECT 1 FROM Menus WHERE " + plataforma::sqlMismoNombre("nombre") + " AND IdMenu <> ? LIMIT 1",
                       {plataforma::claveNombre(nombre), id});
}

namespace {

// The sale price written: the amount the box stands for, in cents, as it shows it.
QVariant precioVenta(const CabeceraMenu& c) {
    // The amount behind the box wins over its text, which is parsed only when no valid amount came
    // with the header.
    if (c.valorPrecio.isValid()) return c.valorPrecio;
    return plataforma::valorAGuardar(c.precio.trimmed(), QString(), QVariant(), plataforma::TipoValor::PrecioVenta);
}

}  // namespace

qint64 AlmacenMenus::escribir(plataforma::ConexionBD& bd, qint64 id, const Menu& m) {
    const CabeceraMenu& c = m.cabecera;
    const QDate fecha = plataforma::LeerFecha(c.fecha.trimmed());
    // Text that gives no valid date is stored as Null and does not stop the write.
    const QVariant fechaBD = fecha.isValid() ? QVariant(plataforma::FechaBD(fecha)) : QVariant();
    // The diners as the box reads them: "2," is 2 and a separator alone 0.
    const QVariant pax =
        c.pax.trimmed().isEmpty() ? QVariant() : QVariant(plataforma::CLng(plataforma::LeerNumero(c.pax.trimmed())));
    const QVariant cliente = registro::claveVigente(bd, "Menus", "idclientes",
                                                    c.idCliente == 0 ? QVariant() : QVariant(c.idCliente), c.cliente);
    // A menu deleted meanwhile by another copy of the program is written again under its key.
    if (id != 0 && bd.hayFilas("SELECT 1 FROM Menus WHERE IdMenu = ?", {id})) {
        bd.ejecutar("UPDATE Menus SET nombre = ?, coste = ?, pax = ?, Fecha = ?, idclientes = ? WHERE IdMenu = ?",
                    {plataforma::nombreGuardado(c.nombre), precioVenta(c), pax, fechaBD, cliente, id});
    } else {
        // Only a new menu takes a fresh key. With id 12 whose row is gone, the insert below uses
        // 12 again. The parameter is reassigned because the child rows and the return value need
        // the final key.
        if (id == 0) id = bd.siguienteId("Menus", "IdMenu");
        bd.ejecutar("INSERT INTO Menus (IdMenu, nombre, coste, pax, Fecha, idclientes) VALUES (?, ?, ?, ?, ?, ?)",
                    {id, plataforma::nombreGuardado(c.nombre), precioVenta(c), pax, fechaBD, cliente});
    }
    // The children come after the header because a new menu has no key until then.
    escribirComposicion(bd, id, m.composicion);
    escribirVinos(bd, id, m.vinos);
    return id;
}

QString AlmacenMenus::mensajeSinRegistro(const QStringList& sinRegistro) {
    return registro::mensajeSinRegistro(sinRegistro, "del menú");
}

void AlmacenMenus::escribirComposicion(plataforma::ConexionBD& bd, qint64 idMenu, const QList<FilaComposicion>& filas) {
    // Rows are deleted and inserted anew, so each dish gets another idmenuficha at every save;
    // keys read earlier through platos do not outlive it.
    bd.ejecutar("DELETE FROM menus_fichas WHERE idmenu = ?", {idMenu});
    QString clasif;
    int orden = 0;
    for (const FilaComposicion& f : filas) {
        if (f.cabecera) {
            clasif = plataforma::claveNombre(f.texto);
            // Dishes under one heading share its number: heading, two dishes, heading, dish gives
            // the dishes 1, 1 and 2. A heading without dishes still uses up a number, and dishes
            // above the first heading get 0 and no classification.
            ++orden;
            continue;
        }
        if (f.quitada) continue;
        // A sheet deleted meanwhile: its dish is not written back as a nameless line.
        if (!registro::registroVigente(bd, "menus_fichas", "idficha", f.idFicha, f.nombre)) continue;
        bool ok = false;
        const double factor = plataforma::LeerNumero(f.factor.trimmed(), &ok);
        // The rising keys keep dishes of equal orden in grid order, as platos sorts by idmenuficha
        // second. A factor that cannot be read is stored as 0.
        bd.ejecutar("INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {bd.siguienteId("menus_fichas", "idmenuficha"), idMenu, f.idFicha, clasif, ok ? factor : 0.0, orden});
    }
}

void AlmacenMenus::escribirVinos(plataforma::ConexionBD& bd, qint64 idMenu, const QList<VinoMenu>& vinos) {
    bd.ejecutar("DELETE FROM vino_ficha_SOLV WHERE idmenu = ?", {idMenu});
    int orden = 0;
    for (const VinoMenu& v : vinos) {
        if (v.quitada) continue;
        if (!registro::registroVigente(bd, "vino_ficha_SOLV", "IDVINO", v.idVino, v.nombre)) continue;
        const qint64 coef = plataforma::CLng(plataforma::LeerNumero(v.coeficiente.trimmed()));
        // The number advances only for wines really written: with the second of three removed, the
        // others get 1 and 2.
        bd.ejecutar("INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (?, ?, ?, ?)",
                    {v.idVino, idMenu, coef, ++orden});
    }
}

qint64 AlmacenMenus::guardar(const QString& ruta, qint64 id, const Menu& m) {
    plataforma::ConexionBD bd(ruta);
    // Declared after the connection, so it is destroyed first, while the connection still exists.
    // If escribir throws, confirmar is never reached.
    plataforma::Transaccion t(bd);
    const qint64 r = escribir(bd, id, m);
    t.confirmar();
    return r;
}

qint64 AlmacenMenus::guardarComo(const QString& ruta, const QString& nuevoNombre, const Menu& m) {
    // The rename is done on a copy, so the caller's menu keeps its name; key 0 then makes guardar
    // create a new menu.
    Menu copia = m;
    copia.cabecera.nombre = plataforma::claveNombre(nuevoNombre);
    return guardar(ruta, 0, copia);
}

bool AlmacenMenus::borrar(plataforma::ConexionBD& bd, qint64 id) {
    // The result depends on the header row alone, yet the child rows are deleted even when that
    // row was already gone, so none stay behind under the key.
    const bool habia = bd.ejecutar("DELETE FROM Menus WHERE IdMenu = ?", {id}) > 0;
    bd.ejecutar("DELETE FROM menus_fichas WHERE idmenu = ?", {id});
    bd.ejecutar("DELETE FROM vino_ficha_SOLV WHERE idmenu = ?", {id});
    return habia;
}

QList<registro::FilasRegistro> AlmacenMenus::filasRegistro() {
    return {{"Menus", "IdMenu"}, {"menus_fichas", "idmenu"}, {"vino_ficha_SOLV", "idmenu"}};
}

QList<PlatoGuardado> AlmacenMenus::platos(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<PlatoGuardado> r;
    QSqlQuery q = bd.consulta("SELECT idmenuficha, idficha, clasif, factorescandallo FROM menus_fichas "
                              "WHERE idmenu = ? ORDER BY orden ASC, idmenuficha ASC",
                              {idMenu});
    while (plataforma::siguienteFila(q))
        r.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toDouble()});
    return r;
}

QList<VinoGuardado> AlmacenMenus::vinos(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<VinoGuardado> r;
    // Wines of equal ORDEN fall back on rowid, which is also returned to identify the row.
    QSqlQuery q = bd.consulta(
        "SELECT IDVINO, COEFICIENTE, rowid FROM vino_ficha_SOLV WHERE idmenu = ? ORDER BY ORDEN ASC, rowid ASC", {idMenu});
    while (plataforma::siguienteFila(q))
        r.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    return r;
}

}  // namespace menus
