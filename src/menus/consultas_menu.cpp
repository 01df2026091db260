#include "consultas_menu.h"

#include "platform/bd.h"
#include "platform/consulta_preparada.h"
#include "platform/esquema.h"
#include "platform/nombres.h"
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
    // Kept, as every pick's entries, until the wines may have changed.
    const QString clave =
        QString("botellas%1%2\n").arg(int(soloBodega)).arg(int(conVolumen)) + plataforma::claveNombre(nombre);
    return registro::entradasGuardadas(bd, clave, [&](plataforma::ConexionBD& b) {
        QString sql = "SELECT Idvino, volbotellas, \"añada\" FROM Vinos WHERE " + plataforma::sqlMismoNombre("nombre");
        if (soloBodega) sql += " AND corcho = 0";
        if (conVolumen) sql += " AND volbotellas <> ''";
        QSqlQuery q = b.consulta(sql + " ORDER BY " + plataforma::sqlOrdenNombre("volbotellas") + ", Idvino",
                                 {plataforma::claveNombre(nombre)});
        QList<registro::EntradaLista> r;
        QStringList anadas;
        while (plataforma::siguienteFila(q)) {
            r << registro::EntradaLista{q.value(0), q.value(1).toString()};
            anadas << q.value(2).toString();
        }
        registro::distinguirIguales(r, anadas);
        return r;
    });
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
    // The name as nombreMostradoCliente makes it, put together by the engine: two columns read
    // instead of four (a large kitchen's clients are read whole at every fill of the list). The
    // engine trims spaces only; a name that holds any other blank (a tab, a no-break space: a
    // paste leaves them) is made again from its parts as everywhere else.
    QList<QPair<qint64, QString>> r;
    QStringList nombres;
    QList<qsizetype> otrosBlancos;
    QSqlQuery q = bd.consulta(
        "SELECT IDCLIENTES, trim(trim(trim(COALESCE(nombre, '')) || ' ' || COALESCE(apellido1, '')) || ' ' || "
        "COALESCE(apellido2, '')) FROM CLIENTES WHERE IDCLIENTES <> 0 ORDER BY rowid");
    while (plataforma::siguienteFila(q)) {
        r.append({q.value(0).toLongLong(), q.value(1).toString()});
        const QString& nombre = r.last().second;
        if (std::any_of(nombre.cbegin(), nombre.cend(), [](QChar c) { return c != u' ' && c.isSpace(); }))
            otrosBlancos << r.size() - 1;
        nombres << nombre;
    }
    for (const qsizetype i : std::as_const(otrosBlancos)) {
        QSqlQuery p = bd.consulta("SELECT nombre, apellido1, apellido2 FROM CLIENTES WHERE IDCLIENTES = ?", {r[i].first});
        if (!plataforma::siguienteFila(p)) continue;
        r[i].second = nombres[i] = nombreMostradoCliente(p.value(0).toString(), p.value(1).toString(), p.value(2).toString());
    }
    // The program's order of names, each name's sort key computed once. Names of one key compare
    // equal there, so the clients of one name lie side by side.
    const std::vector<int> orden = plataforma::ordenNombres(nombres);
    QList<QPair<qint64, QString>> ordenados;
    ordenados.reserve(r.size());
    for (const int i : orden) ordenados << r[i];
    // Clients of one name say their keys, and are ordered among themselves by what they then read.
    for (qsizetype i = 0; i < ordenados.size();) {
        qsizetype fin = i + 1;
        while (fin < ordenados.size() &&
               plataforma::claveNombre(ordenados[fin].second) == plataforma::claveNombre(ordenados[i].second))
            ++fin;
        if (fin - i > 1) {
            QStringList numerados;
            for (qsizetype k = i; k < fin; ++k) {
                ordenados[k].second = nombreClienteNumerado(ordenados[k].second, ordenados[k].first);
                numerados << ordenados[k].second;
            }
            const QList<QPair<qint64, QString>> grupo = ordenados.mid(i, fin - i);
            qsizetype k = i;
            for (const int j : plataforma::ordenTextos(numerados)) ordenados[k++] = grupo[j];
        }
        i = fin;
    }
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
    QString orden = condicion;
    if (tipo == "N") {
        bool ok = false;
        buscado = valor.trimmed().toDouble(&ok);
        if (!ok) return QString();
    } else {
        buscado = plataforma::claveNombre(valor);
        condicion = plataforma::sqlClaveNombre(condicion);
        orden = plataforma::sqlOrdenNombre(orden);
    }
    // A statement kept with the connection: the orders look up every line's product and supplier.
    plataforma::ConsultaPreparada q(bd, QString("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 ASC LIMIT 1")
                                            .arg(plataforma::nombreSql(d), plataforma::nombreSql(t), condicion, orden));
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
