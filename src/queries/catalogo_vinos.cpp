// The wine query window's catalogue.
#include "catalogo.h"

#include "partners/clientes_datos.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "shell/dialogos.h"
#include "shell/preguntar_item.h"

#include <QSqlQuery>

namespace consultas {

using detalle_catalogo::columna;
using detalle_catalogo::consultaFija;
using detalle_catalogo::consultaPorNombre;
using detalle_catalogo::nombreElegido;
using detalle_catalogo::texto;

namespace {

constexpr int kBaseVinos = 9545;
const QString kInforme = "Consultas_Vinos_4Col.rpt";
// The trailing blank lets a WHERE clause be appended directly. The order of the five columns is a
// contract: rellenarVinos reads them by position, so any statement that replaces this one must
// return the same five in the same order.
const QString kSelectVinos = "SELECT Idvino, nombre, volbotellas, \"añada\", clasificacionvino FROM Vinos ";

// Rows of (id, name, volume, vintage, classification); `unaVez` keeps one row per wine of a
// result in wine order (the wines of a client, served in several menus).
void rellenarVinos(plataforma::ConexionBD& bd, Ejecucion& e, bool unaVez) {
    // The key's column has size 0 and the other four have 50, 10, 10 and 30. The texts given to
    // anadirFila below must follow this same order.
    e.resultado.disponer({columna("ID", kBaseVinos, 0), columna("NOMBRE DEL VINO", kBaseVinos, 50, kAlinDefecto, kAlinIzquierda),
                          columna("VOLUMEN", kBaseVinos, 10, kAlinCentroArriba, kAlinCentroArriba),
                          columna("AÑADA", kBaseVinos, 10, kAlinCentroArriba, kAlinCentroArriba),
                          columna("CLASIFICACIÓN", kBaseVinos, 30, kAlinIzquierda, kAlinIzquierda)});
    QSqlQuery q = bd.consulta(e.sql, e.valores);
    qint64 ultimo = 0;
    // Tells the first row apart from the rest: `ultimo` starts at 0, so without this flag a first
    // wine with key 0 would be taken for a repeat.
    bool hay = false;
    while (plataforma::siguienteFila(q)) {
        const qint64 id = q.value(0).toLongLong();
        // Only the previous row is compared, so repeats must be adjacent. Keys 4, 4, 7 give two
        // rows, but 4, 7, 4 would give three.
        if (unaVez && hay && id == ultimo) continue;
        ultimo = id;
        hay = true;
        const QVariant v = q.value(3);
        const QString anada = texto(v);
        e.resultado.anadirFila({texto(q.value(0)), texto(q.value(1)), texto(q.value(2)),
                                anada.isEmpty() || v.toDouble() == 0 ? QString() : anada, texto(q.value(4))});
    }
}

// Gives rellenarVinos the two-argument form that the catalogue entries take, with repeats kept.
void rellenarTodos(plataforma::ConexionBD& bd, Ejecucion& e) { rellenarVinos(bd, e, false); }

EntradaCatalogo vinos(const QString& nombre, const QString& sql, const QString& titulo) {
    return consultaFija(nombre, sql, titulo, kInforme, rellenarTodos, Destino::Vinos);
}

EntradaCatalogo porNombreVino(const QString& nombre, const QString& pregunta, const QString& tabla, const QString& campo,
                          const QString& sql, const QString& titulo) {
    return consultaPorNombre(nombre, pregunta, tabla, campo, sql, titulo, kInforme, rellenarTodos, Destino::Vinos);
}

// Refers to the outer table by its name, so it fits only a statement that reads FROM Vinos without
// an alias. EXISTS keeps a wine used in three sheets as a single row, which a join would not.
const QString kUsadoVinos = "EXISTS (SELECT 1 FROM vino_ficha_SOLV s WHERE s.IDVINO = Vinos.Idvino)";

Catalogo construirVinos() {
    Catalogo k;
    k.ventana = "Cs_Vinos";
    k.caption = " Consulta de Vinos";
    k.tituloMensaje = "Consulta de Vinos";
    k.palabraCuenta = "Nº Resultados: ";
    k.ayuda = "consulta_vinos";
    k.ancho = 10110;
    k.anchoConsulta = 7575, k.xEjecutar = 7800, k.anchoTabla = 9795, k.anchoEspera = 8640, k.xCuenta = 6840;
    // The test nombre <> '' also drops wines whose name is NULL, since a comparison with NULL is
    // not true in SQL.
    k.consultas << vinos("Todos los Vinos",
                         kSelectVinos + "WHERE nombre <> '' ORDER BY " + plataforma::sqlOrdenNombre("nombre"), "VINOS");
    k.consultas << vinos(
        "Vinos usados en los Menús",
        kSelectVinos + "WHERE nombre <> '' AND " + kUsadoVinos + " ORDER BY " + plataforma::sqlOrdenNombre("nombre"),
        "VINOS USADOS EN LOS MENÚS");
    // Negates the very condition of the previous entry, so the two split the named wines between
    // them with no overlap.
    k.consultas << vinos("Vinos NO usados en los Menús",
                         kSelectVinos + "WHERE nombre <> '' AND NOT " + kUsadoVinos + " ORDER BY " +
                             plataforma::sqlOrdenNombre("nombre"),
                         "VINOS NO USADOS EN LOS MENÚS");
    k.consultas << porNombreVino("Vinos de un determinado tipo",
                                 "A continuación, seleccione la Clasificación cuyos vinos desea consultar:",
                                 shell::sqlNombresUnaVez("Vinos", "clasificacionvino"), "clasificacionvino",
                                 kSelectVinos + "WHERE nombre <> '' AND " + nombreElegido("clasificacionvino") +
                                     " ORDER BY " + plataforma::sqlOrdenNombre("nombre"),
                                 "VINOS DEL TIPO");
    // This source is not Vinos, so kSelectVinos cannot be reused. The column list is repeated in
    // the order that rellenarVinos expects.
    k.consultas << porNombreVino(
        "Vinos de una bodega", "A continuación, seleccione la Bodega cuyos vinos desea consultar:",
        shell::sqlNombresUnaVez("Consulta Bodegas - Vinos", "nombrebodega"), "nombrebodega",
        "SELECT idvino, nombre, volbotellas, \"añada\", clasificacionvino FROM \"Consulta Bodegas - "
        "Vinos\" WHERE nombre <> '' AND " +
            nombreElegido("nombrebodega") + " ORDER BY " + plataforma::sqlOrdenNombre("nombre"),
        "VINOS DE LA BODEGA");
    // The first column's name contains a dot, hence the quotes around the whole of it; without
    // them it would be read as column IDVINO of a table Vinos.
    k.consultas << porNombreVino("Vinos que distruye un Proveedor",
                                 "A continuación, seleccione el Proveedor cuyos vinos desea consultar:",
                                 "SELECT Proveedor FROM [Proveedores] WHERE [Proveedor]<>''", "Proveedor",
                                 "SELECT \"Vinos.IDVINO\", NOMBRE, VOLBOTELLAS, \"añada\", CLASIFICACIONVINO FROM "
                                 "informe_provvino WHERE " +
                                     nombreElegido("PROVEEDOR") + " ORDER BY " + plataforma::sqlOrdenNombre("NOMBRE"),
                                 "VINOS QUE DISTRIBUYE EL PROVEEDOR");

    // Filled in by hand because it filters by the client's key, while the entries above are either
    // fixed or filter by a chosen name.
    EntradaCatalogo c7;
    c7.nombre = "Vinos que ha tomado un Cliente";
    c7.preparar = [](Ejecucion& e, MemoriaVentana&) {
        socios::Preguntar_cliente(
            "A continuación, seleccione el Cliente del cual desea consultar los vinos que ha tomado:",
            "Vinos que ha tomado un Cliente");
        // The dialog's choice is read from shell::Id_elegido and shell::Elemento_elegido. A key of
        // 0 counts as no client, and the function then returns false with `e` untouched.
        if (shell::Id_elegido == 0) return false;
        // The order by IDVINO is needed by the filler, not only for display: it brings the repeats
        // of a wine together so that they can be skipped.
        e.sql = "SELECT IDVINO, NOMBRE, VOLBOTELLAS, \"añada\", CLASIFICACIONVINO FROM \"Consulta Clientes - Vinos\" "
                "WHERE IdClientes = ? ORDER BY IDVINO";
        e.valores = {qint64(shell::Id_elegido)};
        e.titulo = "VINOS QUE HA TOMADO EL CLIENTE '" + shell::Elemento_elegido.trimmed().toUpper() + "'";
        e.informe = kInforme;
        return true;
    };
    // Passes true for `unaVez`, which relies on the order set in the statement above.
    c7.rellenar = [](plataforma::ConexionBD& bd, Ejecucion& e) { rellenarVinos(bd, e, true); };
    c7.destino = Destino::Vinos;
    k.consultas << c7;
    return k;
}

}  // namespace

const Catalogo& catalogoVinos() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The first call must come after this file's constant strings are initialised, and so not from
    // another file's static initialiser.
    static const Catalogo k = construirVinos();
    return k;
}

}  // namespace consultas
