#include "consultas_menu.h"

#include "platform/bd.h"
#include "platform/consulta_preparada.h"
#include "platform/esquema.h"
#include "platform/orden_textos.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace menus {

namespace {

QString nombreDe(plataforma::ConexionBD& bd, const QString& tabla, const QString& columna, const QString& clave,
                 qint64 id) {
    QSqlQuery q = bd.consulta(QString("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1").arg(columna, tabla, clave), {id});
    if (plataforma::siguienteFila(q)) return q.value(0).toString();
    return bd.hayFilas(QString("SELECT 1 FROM %1 LIMIT 1").arg(tabla)) ? QString(" ") : QString();
}

LocalizadorCliente& localizador() {
    static LocalizadorCliente l;
    return l;
}

}  // namespace

QString Nombre_Ficha(plataforma::ConexionBD& bd, qint64 id) {
    return nombreDe(bd, "FICHASPRODUCCION", "NOMBREFICHA", "IDFICHA", id);
}

QString Nombre_Vino(plataforma::ConexionBD& bd, qint64 id, DatosVino* datos) {
    QSqlQuery q = bd.consulta("SELECT nombre, preciocosto, volbotellas FROM Vinos WHERE Idvino = ? LIMIT 1", {id});
    DatosVino d;
    QString nombre;
    if (plataforma::siguienteFila(q)) {
        nombre = q.value(0).toString();
        d.precio = q.value(1).toDouble();
        const QString v = q.value(2).toString();
        d.volumen = v.isEmpty() ? QString("-") : v;
    } else {
        nombre = bd.hayFilas("SELECT 1 FROM Vinos LIMIT 1") ? QString(" ") : QString();
    }
    if (datos) *datos = d;
    return nombre;
}

QList<registro::EntradaLista> botellasDelVino(plataforma::ConexionBD& bd, const QString& nombre, bool soloBodega,
                                              bool conVolumen) {
    QString sql = "SELECT Idvino, volbotellas, \"añada\" FROM Vinos WHERE upper(trim(nombre)) = ?";
    if (soloBodega) sql += " AND corcho = 0";
    if (conVolumen) sql += " AND volbotellas <> ''";
    QSqlQuery q = bd.consulta(sql + " ORDER BY volbotellas, Idvino", {nombre.trimmed().toUpper()});
    QList<registro::EntradaLista> r;
    QStringList anadas;
    while (plataforma::siguienteFila(q)) {
        r << registro::EntradaLista{q.value(0), q.value(1).toString()};
        anadas << q.value(2).toString();
    }
    registro::distinguirIguales(r, anadas);
    return r;
}

QString nombreMostradoCliente(const QString& nombre, const QString& apellido1, const QString& apellido2) {
    QString r = nombre.trimmed();
    for (const QString& a : {apellido1, apellido2})
        if (!a.isEmpty()) r = (r + " " + a).trimmed();
    return r;
}

QString Nombre_Cliente(plataforma::ConexionBD& bd, qint64 id) {
    if (id == 0) return " ";
    QSqlQuery q = bd.consulta("SELECT nombre, apellido1, apellido2 FROM CLIENTES WHERE IDCLIENTES = ? LIMIT 1", {id});
    if (!plataforma::siguienteFila(q)) return " ";
    const QString r = nombreMostradoCliente(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return r.isEmpty() ? QString(" ") : r;
}

QList<QPair<qint64, QString>> clientesMenu(plataforma::ConexionBD& bd) {
    QList<QPair<qint64, QString>> r;
    QSqlQuery q = bd.consulta("SELECT IDCLIENTES, nombre, apellido1, apellido2 FROM CLIENTES WHERE IDCLIENTES <> 0 "
                              "ORDER BY rowid");
    while (plataforma::siguienteFila(q))
        r.append({q.value(0).toLongLong(),
                  nombreMostradoCliente(q.value(1).toString(), q.value(2).toString(), q.value(3).toString())});
    // Clients of one name say their keys.
    QHash<QString, int> veces;
    for (const auto& e : std::as_const(r)) ++veces[e.second.toUpper()];
    for (auto& e : r)
        if (veces.value(e.second.toUpper()) > 1) e.second = nombreClienteNumerado(e.second, e.first);
    // The program's order of texts, each name's sort key computed once.
    QStringList nombres;
    nombres.reserve(r.size());
    for (const auto& e : std::as_const(r)) nombres << e.second;
    QList<QPair<qint64, QString>> ordenados;
    ordenados.reserve(r.size());
    for (const int i : plataforma::ordenTextos(nombres)) ordenados << r[i];
    return ordenados;
}

QString nombreClienteNumerado(const QString& nombre, qint64 id) { return nombre + " (nº " + QString::number(id) + ")"; }

QString Valor_tabla(plataforma::ConexionBD& bd, const QString& tabla, const QString& campo, const QString& tipo,
                    const QString& valor, const QString& devolver) {
    // The tables this lookup serves; their columns are those of the program's schema, so a name
    // that is not one of them never reaches the SQL text.
    static const QStringList kTablas = {"FICHASPRODUCCION", "PRODUCTOS", "Vinos", "CLIENTES", "Menus",
                                        "menus_fichas", "vino_ficha_SOLV", "Carta", "Carta_fichas",
                                        "CLASIFICACION", "CLASIFICACION_RB", "PROVEEDORES", "FAMILIAS", "Costos"};
    if (valor.trimmed().isEmpty()) return QString();
    QString t;
    for (const QString& x : kTablas)
        if (x.compare(tabla, Qt::CaseInsensitive) == 0) t = x;
    if (t.isEmpty() || (tipo != "N" && tipo != "T")) return QString();
    // Their columns as the program's schema spells them (every file the program works on holds it).
    const QString c = plataforma::nombreColumna(t, campo), d = plataforma::nombreColumna(t, devolver);
    if (c.isEmpty() || d.isEmpty()) return QString();
    QVariant buscado;
    QString condicion = plataforma::nombreSql(c);
    if (tipo == "N") {
        bool ok = false;
        buscado = valor.trimmed().toDouble(&ok);
        if (!ok) return QString();
    } else {
        buscado = valor.trimmed().toLower();
        condicion = "trim(lower(" + condicion + "))";
    }
    // A statement kept with the connection: the orders look up every line's product and supplier.
    plataforma::ConsultaPreparada q(bd, QString("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 ASC LIMIT 1")
                                            .arg(plataforma::nombreSql(d), plataforma::nombreSql(t), condicion,
                                                 plataforma::nombreSql(c)));
    q.enlazar(1, buscado);
    if (!q.siguiente()) return QString();
    const QVariant v = q.valor(0);
    return v.isNull() ? QString() : v.toString();
}

qint64 Ultimo_Id(plataforma::ConexionBD& bd) { return bd.ultimoIdDado("menus_fichas", "idmenuficha"); }

qint64 Ultimo_Id_Menu(plataforma::ConexionBD& bd) { return bd.ultimoIdDado("Menus", "IdMenu"); }

void registrarLocalizadorCliente(LocalizadorCliente l) { localizador() = std::move(l); }

void Ver_cliente(qint64 id) {
    if (localizador()) localizador()(id);
}

}  // namespace menus
