/*
 * Builds, for several kinds of record, the functions that save one record with a random number of
 * children, count what was stored and look for children without a parent. A save draws its counts,
 * puts them in the record's name and then writes that many child rows, so the name can later be
 * compared with what contarHijos finds. The order of the counts is therefore an agreement between
 * hijos in guardar and the list contarHijos returns. Nothing here begins or commits a transaction
 * itself. The entries are built once, on first use, and looked up by name.
 */
#include "clases_registro.h"

#include "cartas/almacen_carta.h"
#include "menus/almacen_menu.h"
#include "partners/guardado_proveedor.h"
#include "platform/bd.h"
#include "products/guardado_producto.h"
#include "service_control/datos_raciones.h"
#include "sheets/guardado_ficha.h"
#include "sheets/lectura_ficha.h"
#include "sheets/modelo_ficha.h"
#include "sheets/tablas_ficha.h"
#include "wine_cellar/datos_vino.h"

#include <QRegularExpression>
#include <QSqlQuery>

using plataforma::ConexionBD;

namespace robustez {

namespace {

// Both ends are included, and a must not exceed b. When b is the size of a list of keys the result
// may be that size itself, so the loops that use it run while i is below the result and stop at
// the last key.
int entre(std::mt19937& azar, int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); }

// The first `n` keys of a table of the fixture (rows the loop did not write), at least one.
QList<qint64> claves(ConexionBD& bd, const QString& sql, int n) {
    // The query must bring its own ORDER BY, since LIMIT is appended at its end. A table with
    // fewer rows gives a shorter list, and for that reason the callers draw their counts up to the
    // size of this list, not up to n.
    QList<qint64> r;
    QSqlQuery q = bd.consulta(sql + " LIMIT ?", {n});
    while (q.next()) r << q.value(0).toLongLong();
    return r;
}

int contar(ConexionBD& bd, const QString& sql, const QVariantList& v) { return bd.valor(sql, v).toInt(); }

// Text with a decimal comma, different for each index: precio(0) is "2,10" and precio(5) is
// "7,15".
QString precio(int i) { return QString("%1,%2").arg(2 + i).arg(10 + i); }

// ---- Sheets, base recipes, banquet sheets: one entry per table set -------------------------

ClaseRegistro claseFicha(const QString& nombre, const fichas::JuegoTablasFicha& j, const QString& preparacion) {
    ClaseRegistro c;
    c.nombre = nombre;
    c.preparacion = preparacion;
    // The lambdas keep the address of the table set, not a copy, so j must outlive the entry. Pass
    // an object that lives as long as the program, not a temporary.
    const fichas::JuegoTablasFicha* juego = &j;
    c.guardar = [juego](ConexionBD& bd, qint64 n, qint64 existente, std::mt19937& azar) {
        const fichas::JuegoTablasFicha& j = *juego;
        // Products named 'CB %' come from the saves of the producto entry; leaving them out keeps
        // the lines on products the loop did not write.
        const QList<qint64> productos =
            claves(bd, "SELECT IDPRODUCTO FROM PRODUCTOS WHERE PRODUCTO NOT LIKE 'CB %' ORDER BY IDPRODUCTO", 12);
        const QList<qint64> materiales = claves(bd, "SELECT Id FROM Material ORDER BY Id", 4);
        // Lines, steps and materials, in the order contarHijos returns them. A braced list is
        // evaluated from left to right, so the same state of azar on the same tables gives the
        // same three counts.
        const QList<int> hijos{entre(azar, 0, int(productos.size())), entre(azar, 0, 4),
                               entre(azar, 0, int(materiales.size()))};
        const QString nombreFicha = nombreRegistro(n, hijos);
        qint64 id = existente;
        if (id == 0) {
            const qint64 idClasi =
                bd.valor(QString("SELECT NUMCLASI FROM %1 ORDER BY NUMCLASI LIMIT 1").arg(plataforma::nombreSql(j.clasificaciones)))
                    .toLongLong();
            id = fichas::siguienteIdFicha(bd, j);
            // Without a number the save is given up by an exception, thrown before the header or
            // any child row has been written.
            const std::optional<qint64> num = fichas::siguienteNumFicha(bd, j, idClasi);
            if (!num) throw plataforma::ErrorBD("bloque completo");
            fichas::escribirCabeceraFicha(bd, j, id, true,
                                          {{"NOMBREFICHA", nombreFicha}, {"NUMRACIONES", 4},
                                           {"idclasi_ficha", idClasi}, {"NUMFICHA", *num}});
        } else {
            // A rewrite hands over only the name; number, classification and portions are not
            // passed. The new name already tells the counts of the children written below, so both
            // must end up in the same transaction.
            fichas::escribirCabeceraFicha(bd, j, id, false, {{"NOMBREFICHA", nombreFicha}});
        }
        QList<fichas::TramoPara> tramos;
        for (int i = 0; i < hijos[0]; ++i) {
            if (i % 3 == 0) tramos << fichas::TramoPara{QString("PARA %1").arg(i / 3 + 1), {}};
            fichas::LineaFicha l;
            l.idProducto = productos[i];
            l.cantidad = QString::number(i + 1);
            l.para = tramos.last().para;
            // Positions restart at 1 in each section. The size is read before the line is
            // appended, so i = 3 gets position 1 of PARA 2.
            l.posicion = int(tramos.last().lineas.size()) + 1;
            tramos.last().lineas << l;
        }
        fichas::ModeloComposicion composicion;
        composicion.cargar(tramos, "€");
        QList<fichas::PasoFicha> pasos;
        for (int i = 0; i < hijos[1]; ++i) pasos << fichas::PasoFicha{0, QString("Paso %1").arg(i + 1), "Texto", i + 1};
        fichas::ModeloElaboraciones elaboraciones;
        elaboraciones.cargar(pasos);
        QList<fichas::MaterialElegido> elegidos;
        for (int i = 0; i < hijos[2]; ++i) elegidos << fichas::MaterialElegido{materiales[i], i % 2 ? "PR" : "PA"};
        // All three are called even when their list is empty. On a rewrite from 5 steps to none,
        // skipping the call would leave the old steps in place under a name that says 0.
        fichas::Guardar_composicion_ficha(bd, j, id, composicion);
        fichas::Guardar_elaboraciones_ficha(bd, j, id, elaboraciones);
        fichas::Guardar_Materiales(bd, j, id, elegidos);
    };
    // Table sets with banquete 0 are narrowed further by RB, so that kinds sharing a header table
    // do not list each other's records. The % of LIKE stays as it is because no digit follows it.
    c.sqlRegistros = QString("SELECT IDFICHA, NOMBREFICHA FROM %1 WHERE NOMBREFICHA LIKE 'CB %'%2")
                         .arg(plataforma::nombreSql(j.cabecera), j.banquete == 0 ? QString(" AND RB = %1").arg(j.rb) : QString());
    c.contarHijos = [juego](ConexionBD& bd, qint64 id) {
        int lineas = 0;
        // Lines come back grouped by section and are added up: 7 lines stored as 3 + 3 + 1 count
        // as 7 again, the first number of the name.
        for (const fichas::TramoPara& t : fichas::LecturaFicha::composicion(bd, *juego, id)) lineas += int(t.lineas.size());
        return QList<int>{lineas, int(fichas::LecturaFicha::elaboraciones(bd, *juego, id).size()),
                          int(fichas::leerMateriales(bd, *juego, id).size())};
    };
    c.huerfanos = [juego](ConexionBD& bd, qint64 desde) {
        const fichas::JuegoTablasFicha& j = *juego;
        const QString cab = plataforma::nombreSql(j.cabecera);
        // %2 appears twice, and arg puts the link column in both places. Orphans with a key at or
        // below desde are ignored, so the ones a database already had need not raise the result.
        int n = contar(bd,
                       QString("SELECT count(*) FROM %1 WHERE %2 > ? AND %2 NOT IN (SELECT IDFICHA FROM %3)")
                           .arg(plataforma::nombreSql(j.lineas), plataforma::nombreSql(j.colLineaFicha), cab),
                       {desde});
        n += contar(bd,
                    QString("SELECT count(*) FROM %1 WHERE %2 > ? AND %2 NOT IN (SELECT IDFICHA FROM %3)")
                        .arg(plataforma::nombreSql(j.pasos), plataforma::nombreSql(j.colPasoFicha), cab),
                    {desde});
        // The materials of ordinary and banquet sheets lie in one table, so the Banquete condition
        // is needed: without it, the materials of banquet sheet 40 would count as orphans whenever
        // the ordinary header table had no 40.
        n += contar(bd,
                    QString("SELECT count(*) FROM \"Materiales Restaurante\" WHERE Banquete = ? AND Idficha > ? AND "
                            "Idficha NOT IN (SELECT IDFICHA FROM %1)")
                        .arg(cab),
                    {j.banquete, desde});
        return n;
    };
    // max() over an empty table is NULL, which coalesce turns into 0. There is no RB condition
    // here, so kinds sharing a header table also share this maximum.
    c.sqlMaximo = QString("SELECT coalesce(max(IDFICHA), 0) FROM %1").arg(plataforma::nombreSql(j.cabecera));
    return c;
}

// ---- Product with its supplier prices ------------------------------------------------------

ClaseRegistro claseProducto() {
    ClaseRegistro c;
    c.nombre = "producto";
    c.guardar = [](ConexionBD& bd, qint64 n, qint64 existente, std::mt19937& azar) {
        const QList<qint64> proveedores = claves(bd, "SELECT IDPROVEEDOR FROM PROVEEDORES ORDER BY IDPROVEEDOR", 5);
        // The count goes up to the number of suppliers found, 5 at most. Each supplier is used
        // once, so no two price rows of a product name the same one.
        const QList<int> hijos{entre(azar, 0, int(proveedores.size()))};
        productos::FichaProducto f;
        f.nombre = nombreRegistro(n, hijos);
        f.precio = "3,50";
        f.unidad = "kg";
        QSqlQuery familia = bd.consulta("SELECT NUMFAMILIA, FAMILIA FROM FAMILIA ORDER BY NUMFAMILIA LIMIT 1");
        if (familia.next()) {
            f.claveFamilia = familia.value(0);
            f.familia = familia.value(1).toString();
        }
        for (int i = 0; i < hijos[0]; ++i) f.proveedores << productos::PrecioProveedor{proveedores[i], {}, {}, {}, precio(i)};
        // An existente of 0 becomes an empty QVariant, which stands for a new record here; the
        // menu and carta stores are given the 0 itself.
        productos::GuardadoProducto::escribir(bd, f, existente ? QVariant(existente) : QVariant(), f.claveFamilia);
    };
    c.sqlRegistros = "SELECT IDPRODUCTO, PRODUCTO FROM PRODUCTOS WHERE PRODUCTO LIKE 'CB %'";
    c.contarHijos = [](ConexionBD& bd, qint64 id) {
        // The supplier saves fill PRODPRO too. This count matches the name only while they leave
        // the loop's products alone, which claseProveedor sees to in its product query.
        return QList<int>{contar(bd, "SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = ?", {id})};
    };
    c.huerfanos = [](ConexionBD& bd, qint64 desde) {
        return contar(bd, "SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO > ? AND IDPRODUCTO NOT IN (SELECT IDPRODUCTO FROM PRODUCTOS)",
                      {desde});
    };
    c.sqlMaximo = "SELECT coalesce(max(IDPRODUCTO), 0) FROM PRODUCTOS";
    return c;
}

// ---- Tasting menu with its dishes and wines -------------------------------------------------

// The banquet menus live in the same tables, written by the same store: their entry saves menus
// for a client, as a banquet is booked.
ClaseRegistro claseMenu(const QString& nombre, bool banquete) {
    ClaseRegistro c;
    c.nombre = nombre;
    c.guardar = [banquete](ConexionBD& bd, qint64 n, qint64 existente, std::mt19937& azar) {
        const QList<qint64> platos = claves(bd, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY IDFICHA", 6);
        const QList<qint64> vinos = claves(bd, "SELECT Idvino FROM Vinos ORDER BY Idvino", 3);
        const QList<int> hijos{entre(azar, 0, int(platos.size())), entre(azar, 0, int(vinos.size()))};
        menus::Menu m;
        m.cabecera.nombre = nombreRegistro(n, hijos);
        m.cabecera.fecha = "14/12/2026";
        m.cabecera.precio = "45,00";
        m.cabecera.pax = banquete ? "120" : "20";
        if (banquete) m.cabecera.idCliente = bd.valor("SELECT IdClientes FROM CLIENTES WHERE IdClientes > 0 ORDER BY IdClientes LIMIT 1").toLongLong();
        for (int i = 0; i < hijos[0]; ++i) {
            // A heading goes before every second dish, so 5 dishes fill 8 rows of the composition,
            // with headings at i = 0, 2 and 4. The name still says 5, because hijos counts dishes
            // only.
            if (i % 2 == 0) m.composicion << menus::FilaComposicion{true, "ENTRANTES", 0, {}, false};
            m.composicion << menus::FilaComposicion{false, {}, platos[i], "1", false};
        }
        for (int i = 0; i < hijos[1]; ++i) m.vinos << menus::VinoMenu{vinos[i], "1", false};
        menus::AlmacenMenus::escribir(bd, existente, m);
    };
    // No condition separates tasting menus from banquet menus, so both entries list the records of
    // either kind when they work on the same database. Both name their records as dishes/wines, so
    // one comparison fits either.
    c.sqlRegistros = "SELECT IdMenu, nombre FROM Menus WHERE nombre LIKE 'CB %'";
    c.contarHijos = [](ConexionBD& bd, qint64 id) {
        return QList<int>{int(menus::AlmacenMenus::platos(bd, id).size()), int(menus::AlmacenMenus::vinos(bd, id).size())};
    };
    c.huerfanos = [](ConexionBD& bd, qint64 desde) {
        // The total covers dishes and wines together and does not tell which of the two tables
        // holds the orphan.
        return contar(bd, "SELECT count(*) FROM menus_fichas WHERE idmenu > ? AND idmenu NOT IN (SELECT IdMenu FROM Menus)",
                      {desde}) +
               contar(bd, "SELECT count(*) FROM vino_ficha_SOLV WHERE idmenu > ? AND idmenu NOT IN (SELECT IdMenu FROM Menus)",
                      {desde});
    };
    c.sqlMaximo = "SELECT coalesce(max(IdMenu), 0) FROM Menus";
    return c;
}

// ---- Supplier with its product and wine price lists -----------------------------------------

ClaseRegistro claseProveedor() {
    ClaseRegistro c;
    c.nombre = "proveedor";
    c.guardar = [](ConexionBD& bd, qint64 n, qint64 existente, std::mt19937& azar) {
        // A row of PRODPRO belongs to a supplier and to a product at once. Pricing a product named
        // "CB 7 3" here would give it a fourth row while its name still says 3, so the loop's
        // products are left out.
        const QList<qint64> productos =
            claves(bd, "SELECT IDPRODUCTO FROM PRODUCTOS WHERE PRODUCTO NOT LIKE 'CB %' ORDER BY IDPRODUCTO", 8);
        const QList<qint64> vinos = claves(bd, "SELECT Idvino FROM Vinos ORDER BY Idvino", 3);
        const QList<int> hijos{entre(azar, 0, int(productos.size())), entre(azar, 0, int(vinos.size()))};
        socios::FichaProveedor f;
        f.textos["PROVEEDOR"] = nombreRegistro(n, hijos);
        f.textos["poblacion"] = "Ávila";
        for (int i = 0; i < hijos[0]; ++i) f.productos << socios::FilaPrecio{productos[i], {}, "kg", precio(i), false, true};
        for (int i = 0; i < hijos[1]; ++i) f.vinos << socios::FilaPrecio{vinos[i], {}, "0,75 l", precio(i), false, true};
        // Even iterations save with recalcular on and odd ones with it off, so two consecutive
        // iterations go through both settings.
        f.recalcular = n % 2 == 0;
        socios::GuardadoProveedor::escribir(bd, f, existente ? QVariant(existente) : QVariant());
    };
    c.sqlRegistros = "SELECT IDPROVEEDOR, PROVEEDOR FROM PROVEEDORES WHERE PROVEEDOR LIKE 'CB %'";
    c.contarHijos = [](ConexionBD& bd, qint64 id) {
        return QList<int>{contar(bd, "SELECT count(*) FROM PRODPRO WHERE IDPROVEEDOR = ?", {id}),
                          contar(bd, "SELECT count(*) FROM PROVVINO WHERE IDPROVEEDOR = ?", {id})};
    };
    c.huerfanos = [](ConexionBD& bd, qint64 desde) {
        // A price row has two parents. Only a missing supplier is looked for here; a missing
        // product or wine is looked for by the entries of those kinds.
        return contar(bd,
                      "SELECT count(*) FROM PRODPRO WHERE IDPROVEEDOR > ? AND IDPROVEEDOR NOT IN (SELECT IDPROVEEDOR FROM "
                      "PROVEEDORES)",
                      {desde}) +
               contar(bd,
                      "SELECT count(*) FROM PROVVINO WHERE IDPROVEEDOR > ? AND IDPROVEEDOR NOT IN (SELECT IDPROVEEDOR FROM "
                      "PROVEEDORES)",
                      {desde});
    };
    c.sqlMaximo = "SELECT coalesce(max(IDPROVEEDOR), 0) FROM PROVEEDORES";
    return c;
}

// ---- Wine with its movements, grape varieties and distributors ------------------------------

ClaseRegistro claseVino() {
    ClaseRegistro c;
    c.nombre = "vino";
    c.guardar = [](ConexionBD& bd, qint64 n, qint64 existente, std::mt19937& azar) {
        const QList<qint64> uvas = claves(bd, "SELECT iduva FROM variedaduva ORDER BY iduva", 3);
        const QList<qint64> proveedores = claves(bd, "SELECT IDPROVEEDOR FROM PROVEEDORES ORDER BY IDPROVEEDOR", 3);
        // Movements refer to no other table, so their limit is a fixed 6. Varieties and
        // distributors cannot exceed the keys found, 3 at most for each.
        const QList<int> hijos{entre(azar, 0, 6), entre(azar, 0, int(uvas.size())), entre(azar, 0, int(proveedores.size()))};
        vinoteca::FichaVino f;
        f.nombre = nombreRegistro(n, hijos);
        f.volumen = "0,75 l";
        f.anada = "2019";
        f.bodega = " ";
        f.decantacion = "No";
        f.incluirCarta = "Sí";
        f.precioVenta = "30,00";
        f.precioCosto = "12,00";
        // The stock agrees with the movements below: each is a COMPRA of 6, so 4 movements give
        // "24" and none gives "0".
        f.stock = QString::number(hijos[0] * 6);
        // The day is padded to two digits, from "01/11/2026" for i = 0 to "06/11/2026" for i = 5,
        // so each movement has its own date.
        for (int i = 0; i < hijos[0]; ++i)
            f.movimientos << vinoteca::Movimiento{QString("%1/11/2026").arg(i + 1, 2, 10, QChar('0')), "6", "COMPRA",
                                                  precio(i), {}, false};
        // This is integer division: 3 varieties get 33 each, 99 in all. It runs only inside the
        // loop, so a count of 0 does not divide.
        for (int i = 0; i < hijos[1]; ++i) f.variedades << vinoteca::Variedad{uvas[i], {}, 100 / hijos[1], false};
        for (int i = 0; i < hijos[2]; ++i) f.distribuidores << vinoteca::Distribuidor{proveedores[i], {}, {}, {}, precio(i), false};
        vinoteca::GuardadoVino::escribir(bd, f, existente ? QVariant(existente) : QVariant());
    };
    c.sqlRegistros = "SELECT Idvino, nombre FROM Vinos WHERE nombre LIKE 'CB %'";
    c.contarHijos = [](ConexionBD& bd, qint64 id) {
        return QList<int>{contar(bd, "SELECT count(*) FROM Almacen_vinos WHERE ID_VINO = ?", {id}),
                          contar(bd, "SELECT count(*) FROM Vinovariedad WHERE idvino = ?", {id}),
                          contar(bd, "SELECT count(*) FROM PROVVINO WHERE IDVINO = ?", {id})};
    };
    c.huerfanos = [](ConexionBD& bd, qint64 desde) {
        int n = 0;
        // Each query has one placeholder, filled with desde. A further child table of wines needs
        // a query here and also a count in hijos and in contarHijos, at the same position in both.
        for (const char* sql : {"SELECT count(*) FROM Almacen_vinos WHERE ID_VINO > ? AND ID_VINO NOT IN (SELECT Idvino FROM Vinos)",
                                "SELECT count(*) FROM Vinovariedad WHERE idvino > ? AND idvino NOT IN (SELECT Idvino FROM Vinos)",
                                "SELECT count(*) FROM PROVVINO WHERE IDVINO > ? AND IDVINO NOT IN (SELECT Idvino FROM Vinos)"})
            n += contar(bd, sql, {desde});
        return n;
    };
    c.sqlMaximo = "SELECT coalesce(max(Idvino), 0) FROM Vinos";
    return c;
}

// ---- Carta with its dishes ------------------------------------------------------------------

ClaseRegistro claseCarta() {
    ClaseRegistro c;
    c.nombre = "carta";
    c.guardar = [](ConexionBD& bd, qint64 n, qint64 existente, std::mt19937& azar) {
        const QList<qint64> platos = claves(bd, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY IDFICHA", 6);
        const QList<int> hijos{entre(azar, 0, int(platos.size()))};
        cartas::CartaEnPantalla carta;
        carta.nombre = nombreRegistro(n, hijos);
        carta.fecha = "14/12/2026";
        for (int i = 0; i < hijos[0]; ++i) {
            // Headings alternate: i = 0 and 4 give ENTRANTES, i = 2 gives PESCADOS. They come on
            // top of the dishes, so 5 dishes make 8 lines while the name says 5.
            if (i % 2 == 0) carta.lineas << cartas::LineaCarta{true, i % 4 ? "PESCADOS" : "ENTRANTES", 0, {}, {}, false};
            carta.lineas << cartas::LineaCarta{false, {}, platos[i], "1", precio(i), false};
        }
        cartas::AlmacenCartas::escribir(bd, existente, carta);
    };
    c.sqlRegistros = "SELECT IdMenu, nombre FROM Carta WHERE nombre LIKE 'CB %'";
    c.contarHijos = [](ConexionBD& bd, qint64 id) {
        return QList<int>{int(cartas::AlmacenCartas::lineas(bd, id).size())};
    };
    c.huerfanos = [](ConexionBD& bd, qint64 desde) {
        return contar(bd, "SELECT count(*) FROM Carta_fichas WHERE IdMenu > ? AND IdMenu NOT IN (SELECT IdMenu FROM Carta)", {desde});
    };
    c.sqlMaximo = "SELECT coalesce(max(IdMenu), 0) FROM Carta";
    return c;
}

// ---- Portion control with its dish rows and its rows of the print table ---------------------

// The control's name goes in its remarks (it has no name of its own); its counts are those of
// the grid it saves: the dish rows kept, then the rows of the print table.
ClaseRegistro claseControlRaciones() {
    ClaseRegistro c;
    c.nombre = "control_raciones";
    c.guardar = [](ConexionBD& bd, qint64 n, qint64 existente, std::mt19937& azar) {
        // The control is based on a carta the loop did not write, since the carta entry may
        // rewrite its own with other dishes at a later iteration.
        const qint64 idCarta = bd.valor("SELECT IdMenu FROM Carta WHERE nombre NOT LIKE 'CB %' ORDER BY IdMenu LIMIT 1").toLongLong();
        const QString carta = bd.valor("SELECT nombre FROM Carta WHERE IdMenu = ?", {idCarta}).toString();
        const QList<control::LineaCarta> lineas = control::composicionCarta(bd, idCarta);
        QList<control::RejillaRaciones::Especial> especiales;
        // Only sheets with RB 0 and a name that is not blank can become specials; coalesce makes a
        // NULL name count as blank.
        QSqlQuery q = bd.consulta("SELECT IDFICHA, NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA > 0 AND RB = 0 AND "
                                  "trim(coalesce(NOMBREFICHA, '')) <> '' ORDER BY IDFICHA LIMIT 3");
        while (q.next()) especiales << control::RejillaRaciones::Especial{q.value(0).toLongLong(), q.value(1).toString().toUpper(), 2, 1};
        control::RejillaRaciones r;
        // Takes a leading part of the composition, from no rows to all of them, so the last row
        // kept may be a heading without its dishes.
        r.cargarComposicion(lineas.mid(0, entre(azar, 0, int(lineas.size()))));
        r.ponerRaciones({});
        // Headings take no portions. The value is the row index plus one, not a count of dishes:
        // with a heading in row 0, the first dish gets "2".
        for (int i = 0; i < r.size(); ++i)
            if (!r.fila(i).cabecera) r.ponerCelda(i, control::Col_raciones_S1, QString::number(i + 1));
        const int nEspeciales = entre(azar, 0, int(especiales.size()));
        for (int i = 0; i < nEspeciales; ++i) r.anadirEspecial(especiales[i], 0);
        r.Calcular_porcentajes({});
        // Here the counts are not the numbers drawn but what the finished grid reports it will
        // save. They must be read after the specials are added and the percentages calculated; a
        // change to the grid between this line and guardarControl could make the name false.
        const QList<int> hijos{int(r.lineasGuardar().size()), int(r.filasImpresion().size())};
        control::CabeceraControl cab{QDate(2026, 12, 14), "40", nombreRegistro(n, hijos), idCarta, carta};
        control::guardarControl(bd, existente, cab, r);
    };
    c.sqlRegistros = "SELECT Id, Observaciones FROM Control_raciones WHERE Observaciones LIKE 'CB %'";
    c.contarHijos = [](ConexionBD& bd, qint64 id) {
        // The order must stay that of hijos: lineasGuardar corresponds to the first table and
        // filasImpresion to the second.
        return QList<int>{contar(bd, "SELECT count(*) FROM Control_raciones_fichas WHERE Id_control_raciones = ?", {id}),
                          contar(bd, "SELECT count(*) FROM Imprimir_control_raciones WHERE Id_Control = ?", {id})};
    };
    c.huerfanos = [](ConexionBD& bd, qint64 desde) {
        return contar(bd,
                      "SELECT count(*) FROM Control_raciones_fichas WHERE Id_control_raciones > ? AND Id_control_raciones "
                      "NOT IN (SELECT Id FROM Control_raciones)",
                      {desde}) +
               contar(bd,
                      "SELECT count(*) FROM Imprimir_control_raciones WHERE Id_Control > ? AND Id_Control NOT IN (SELECT Id "
                      "FROM Control_raciones)",
                      {desde});
    };
    c.sqlMaximo = "SELECT coalesce(max(Id), 0) FROM Control_raciones";
    return c;
}

}  // namespace

// Being static, the list is built at the first call and lives until the program ends, which
// claseRegistro relies on when it returns a pointer into it.
const QList<ClaseRegistro>& clasesRegistro() {
    static const QList<ClaseRegistro> k{
        claseProducto(),
        claseFicha("ficha", fichas::kFichasProduccion, QString()),
        claseFicha("receta_base", fichas::kRecetasBase, QString()),
        claseFicha("ficha_banquete", fichas::kFichasBanquete, QString()),
        claseMenu("menu", false),
        claseMenu("menu_banquete", true),
        claseCarta(),
        claseControlRaciones(),
        claseProveedor(),
        claseVino(),
    };
    return k;
}

// The comparison is exact, case included, and the first match wins, so a second entry with the
// same nombre would not be reached. An unknown name gives nullptr; the pointer belongs to the list
// and must not be deleted.
const ClaseRegistro* claseRegistro(const QString& nombre) {
    for (const ClaseRegistro& c : clasesRegistro())
        if (c.nombre == nombre) return &c;
    return nullptr;
}

// Iteration 12 with counts 7, 3 and 0 gives "CB 12 7/3/0", and a single count gives "CB 12 7". The
// prefix is the one the LIKE 'CB %' queries search for, and hijosDelNombre must be able to read
// the result.
QString nombreRegistro(qint64 iteracion, const QList<int>& hijos) {
    QStringList partes;
    for (int h : hijos) partes << QString::number(h);
    return QString("CB %1 %2").arg(iteracion).arg(partes.join('/'));
}

// Undoes nombreRegistro: "CB 12 7/3/0" gives 7, 3, 0. The pattern is anchored at both ends, so
// text before or after it yields an empty list, which differs from a record with no children, such
// as "CB 12 0", which yields one 0.
QList<int> hijosDelNombre(const QString& nombre) {
    static const QRegularExpression re("^CB \\d+ ([\\d/]+)$");
    const QRegularExpressionMatch m = re.match(nombre);
    QList<int> r;
    if (!m.hasMatch()) return r;
    for (const QString& p : m.captured(1).split('/')) r << p.toInt();
    return r;
}

// Empty means that no kind is waiting for an entry in clasesRegistro().
QStringList clasesPendientes() { return {}; }

}  // namespace robustez
