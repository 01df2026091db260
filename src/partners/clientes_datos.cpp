/*
 * Reads and writes client records, and gathers the tasting menus, dishes and wines tied to them.
 * The column list drives both the SQL of the save and the card, so names and values stay in step.
 * Except for Preguntar_cliente, which opens its own connection and answers through the shell
 * globals, the database functions work on the connection passed in. Key 0 is filtered out of the
 * client lookups, which lets 0 mean "no client" in their results. Two full-name forms exist side
 * by side, and a name must be searched for in the form it was written in.
 */
#include "clientes_datos.h"

#include "menus/consultas_menu.h"

#include "consultas.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "shell/preguntar_item.h"
#include "shell/globales.h"

#include <QHash>
#include <QSqlQuery>

namespace socios {

// Built once, on the first call, and shared afterwards. The column doubles as the key into the map
// of typed texts; titles cannot serve for that, since aquien and aquien1 share one.
const QList<CampoCliente>& camposCliente() {
    static const QList<CampoCliente> k{
        {"nombre", "Nombre", 20},
        {"apellido1", "Primer apellido", 30},
        {"apellido2", "Segundo apellido", 30},
        {"telefono", "Teléfono", 12},
        {"movil", "Tel. Móvil", 12},
        {"email", "Correo electrónico", 50},
        {"gusta", "Platos o productos remarcables", 0},
        {"nogusta", "Platos o productos a rechazar", 0},
        {"alergico", "Alergias", 0},
        {"aquien", "Alguien en concreto", 0},
        {"aquien1", "Alguien en concreto", 0},
        {"coment", "Comentarios y bebidas a remarcar", 0},
        {"ciudad", "Ciudad", 0},
        {"pais", "País", 0},
        {"fax", "Nº Fax", 50},
        {"razoncomercial", "Razón comercial", 50},
    };
    return k;
}

bool GuardadoCliente::duplicado(plataforma::ConexionBD& bd, const QString& nombre, const QString& apellido1,
                                const QString& apellido2, const QVariant& id) {
    using plataforma::claveNombre;
    using plataforma::sqlMismoNombre;
    // Five values are bound: one per name comparison, then the key twice. With a null id the "? IS
    // NULL" test holds and any matching row counts; with id 7, row 7 is left out, so saving a
    // client under its own unchanged name is no duplicate. The coalesce turns a stored Null into
    // an empty text, as Null would never compare equal.
    return bd.hayFilas("SELECT 1 FROM CLIENTES WHERE IdClientes <> 0 AND " + sqlMismoNombre("coalesce(nombre, '')") +
                           " AND " + sqlMismoNombre("coalesce(apellido1, '')") + " AND " +
                           sqlMismoNombre("coalesce(apellido2, '')") + " AND (? IS NULL OR IdClientes <> ?) LIMIT 1",
                       {claveNombre(nombre), claveNombre(apellido1), claveNombre(apellido2), id, id});
}

// Tries an update first and falls back to an insert. It opens no transaction of its own, so
// reading the next key and using it are only as atomic as the caller makes them.
qint64 GuardadoCliente::escribir(plataforma::ConexionBD& bd, const QMap<QString, QString>& textos, const QVariant& id) {
    QStringList nombres;
    QVariantList valores;
    for (const CampoCliente& c : camposCliente()) {
        nombres << plataforma::nombreSql(c.columna);
        // A column missing from the map reads as empty and is therefore written as Null: on an
        // update, a partial map erases the stored fields it leaves out.
        const QString t = textos.value(c.columna);
        valores << (t.isEmpty() ? QVariant() : QVariant(t));
    }
    if (!id.isNull()) {
        QStringList asignaciones;
        for (const QString& n : nombres) asignaciones << n + " = ?";
        // The key goes last in the values because its placeholder is the last one. When no row is
        // touched the client no longer exists, and control falls through to the insert.
        if (bd.ejecutar(QString("UPDATE CLIENTES SET %1 WHERE IdClientes = ?").arg(asignaciones.join(", ")),
                        valores + QVariantList{id}) > 0)
            return id.toLongLong();
    }
    // After that fallback the record has a new key, so the caller must go on with the returned one
    // and not with the id it passed.
    const qint64 clave = bd.siguienteId("CLIENTES", "IdClientes");
    // Here the key comes first, matching the column order: 16 card columns give 17 placeholders.
    bd.ejecutar(QString("INSERT INTO CLIENTES (IdClientes, %1) VALUES (?, %2)")
                    .arg(nombres.join(", "), QStringList(nombres.size(), "?").join(", ")),
                QVariantList{clave} + valores);
    return clave;
}

QString nombreSelector(const QString& nombre, const QString& apellido1, const QString& apellido2) {
    // An empty first field adds no leading blank: "", "Gil", "Mora" gives "Gil Mora". Trimming
    // touches the ends alone, so a blank typed after "Ana" leaves two before "Gil".
    QString r = nombre;
    for (const QString& a : {apellido1, apellido2})
        if (!a.isEmpty()) r += (r.isEmpty() ? QString() : QString(" ")) + a;
    return r.trimmed();
}

QString nombreLocalizar(const QString& nombre, const QString& apellido1, const QString& apellido2) {
    return menus::nombreMostradoCliente(nombre, apellido1, apellido2);
}

qint64 idClientePorNombre(plataforma::ConexionBD& bd, const QString& nombre) {
    QSqlQuery q = bd.consulta(
        "SELECT IdClientes, nombre, apellido1, apellido2 FROM CLIENTES WHERE IdClientes <> 0 "
        "ORDER BY " +
        plataforma::sqlOrdenNombre("nombre") + " ASC");
    // The match is made here and not in SQL because the name compared is the composed one, and
    // both sides must come from the same composition. Reading stops at the first match.
    while (plataforma::siguienteFila(q))
        if (nombreLocalizar(q.value(1).toString(), q.value(2).toString(), q.value(3).toString()) == nombre)
            return q.value(0).toLongLong();
    return 0;
}

void Preguntar_cliente(const QString& pregunta, const QString& titulo) {
    // Two clients of one full name say their numbers, as every list of records does
    // (registro::distinguirIguales): "Ana Gil (nº 3)".
    QList<registro::EntradaLista> clientes;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        QSqlQuery q = bd.consulta(
            "SELECT IdClientes, nombre, apellido1, apellido2 FROM CLIENTES WHERE IdClientes <> 0 "
            "ORDER BY " +
            plataforma::sqlOrdenNombre("nombre") + " ASC, " + plataforma::sqlOrdenNombre("apellido1") + " ASC, " +
            plataforma::sqlOrdenNombre("apellido2") + " ASC");
        while (plataforma::siguienteFila(q)) {
            // A client whose three name fields are blank gets no entry, so it cannot be picked
            // from this list.
            const QString n = nombreSelector(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
            if (!n.isEmpty()) clientes << registro::EntradaLista{q.value(0), n};
        }
    } catch (const plataforma::ErrorBD& e) {
        // An unreadable table: said so, and no client is chosen.
        plataforma::avisarErrorBD(e);
        // Both globals are reset because they may still hold the answer to an earlier question.
        shell::Id_elegido = 0;
        shell::Elemento_elegido.clear();
        return;
    }
    // The plain names are kept by key before distinguirIguales adds numbers to the labels. The key
    // is cut to 32 bits in the same way here, in the list entries and in the final lookup, so the
    // three agree.
    QHash<qint32, QString> nombres;
    for (const registro::EntradaLista& c : std::as_const(clientes)) nombres.insert(qint32(c.clave.toLongLong()), c.nombre);
    registro::distinguirIguales(clientes);
    QList<shell::ElementoLista> elementos;
    for (const registro::EntradaLista& c : std::as_const(clientes))
        elementos << shell::ElementoLista(c.nombre, qint32(c.clave.toLongLong()));
    shell::Preguntar_item(titulo, pregunta, elementos);
    // The client chosen by its key, and its name (never the entry's label) for what names it.
    if (shell::Id_elegido != 0) shell::Elemento_elegido = nombres.value(qint32(shell::Id_elegido));
}

QList<MenuCliente> menusCliente(plataforma::ConexionBD& bd, qint64 idCliente) {
    QList<MenuCliente> r;
    // The rowid settles the order of menus that share a date.
    QSqlQuery q = bd.consulta("SELECT idmenu, nombre, Fecha FROM Menus WHERE idclientes = ? ORDER BY Fecha DESC, rowid",
                              {idCliente});
    while (plataforma::siguienteFila(q)) r << MenuCliente{q.value(0).toLongLong(), q.value(1).toString(),
                                      plataforma::FechaDesdeBD(q.value(2))};
    return r;
}

QList<LineaMenu> platosMenu(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<LineaMenu> r;
    QSqlQuery q = bd.consulta("SELECT idmenuficha, idficha, clasif FROM menus_fichas WHERE idmenu = ? "
                              "ORDER BY orden ASC, idmenuficha ASC",
                              {idMenu});
    bool primera = true;
    QString anterior;
    while (plataforma::siguienteFila(q)) {
        const QVariant clasif = q.value(2);
        // The first classified dish gets a heading whatever its text, as there is no earlier one
        // to compare with. A dish without classification leaves the remembered one alone: Carne,
        // Null, Carne, Postre gives two headings, one before the first dish and one before the
        // last.
        if (!clasif.isNull() && (primera || clasif.toString() != anterior)) {
            LineaMenu c;
            c.cabecera = true;
            c.texto = clasif.toString().toUpper();
            r << c;
            anterior = clasif.toString();
            primera = false;
        }
        LineaMenu p;
        p.idMenuFicha = q.value(0).toLongLong();
        p.idFicha = q.value(1).toLongLong();
        r << p;
    }
    // Dish names are filled in a second pass, one lookup per dish line; headings already carry
    // their text.
    for (LineaMenu& l : r)
        if (!l.cabecera) l.texto = Nombre_Ficha(bd, l.idFicha);
    return r;
}

QList<VinoCliente> vinosCliente(plataforma::ConexionBD& bd, qint64 idCliente) {
    QList<VinoCliente> r;
    // DISTINCT reduces a wine served with several dishes or menus to one row. No order is
    // requested, so callers must not count on one.
    QSqlQuery q = bd.consulta("SELECT DISTINCT idvino FROM vino_ficha_SOLV WHERE idmenu IN "
                              "(SELECT idmenu FROM Menus WHERE idclientes = ?)",
                              {idCliente});
    while (plataforma::siguienteFila(q)) r << VinoCliente{q.value(0).toLongLong(), QString()};
    for (VinoCliente& v : r) v.nombre = Nombre_Vino(bd, v.id);
    return r;
}

}  // namespace socios
