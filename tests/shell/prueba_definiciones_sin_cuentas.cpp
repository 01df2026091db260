#include "apoyo_informes.h"
#include "platform/bd.h"
#include "platform/esquema.h"
#include "platform/formato.h"
#include "platform/informes/definicion.h"
#include "prueba_main.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

// The report definitions lay figures out; they work out no money. A cost, a total, a price or a
// percentage that a window shows reaches a printout from the code that fills that window, as
// the job's scratch rows: no definition multiplies, divides or adds up a price, a cost or an
// amount (totals included: a total is the sum of the rows printed, worked out with them).
namespace {

// A column that holds money or a share of it.
const QRegularExpression kDinero("preciomediodecompra|precio|costo|coste|pvp|importe|porc|facturado|ganancia",
                                 QRegularExpression::CaseInsensitiveOption);

struct Pieza {
    enum Tipo { Nombre, Clave, Cuenta, Separador, Otro } tipo;
    QString texto;
};

// The pieces of an SQL text: names (quoted or not), keywords, the operators * and / of a sum,
// separators. Texts in single quotes are left out; "T.*" and "COUNT(*)" are no sums.
QList<Pieza> piezas(const QString& sql) {
    static const QSet<QString> claves{"AS",   "FROM", "WHERE", "AND",   "OR",    "WHEN", "THEN", "ELSE", "END",
                                      "ON",   "SELECT", "JOIN", "CASE", "GROUP", "ORDER", "BY", "LEFT", "INNER",
                                      "HAVING", "LIMIT", "UNION"};
    QList<Pieza> r;
    for (int i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == '\'') {
            const int j = sql.indexOf('\'', i + 1);
            i = j < 0 ? int(sql.size()) : j + 1;
        } else if (c == '"' || c == '[') {
            const int j = sql.indexOf(c == '"' ? QChar('"') : QChar(']'), i + 1);
            r.append({Pieza::Nombre, sql.mid(i + 1, (j < 0 ? int(sql.size()) : j) - i - 1)});
            i = j < 0 ? int(sql.size()) : j + 1;
        } else if (c.isLetter() || c == '_') {
            int j = i;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
            const QString w = sql.mid(i, j - i);
            r.append({claves.contains(w.toUpper()) ? Pieza::Clave : Pieza::Nombre, w});
            i = j;
        } else if (c == '*' || c == '/') {
            const bool todas = c == '*' && !r.isEmpty() && r.last().tipo == Pieza::Otro &&
                               (r.last().texto == "." || r.last().texto == "(");
            r.append({todas ? Pieza::Otro : Pieza::Cuenta, QString(c)});
            ++i;
        } else if (c == ',') {
            r.append({Pieza::Separador, ","});
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else {
            r.append({Pieza::Otro, QString(c)});
            ++i;
        }
    }
    return r;
}

// The operands of each * and / of `sql` (a name, dotted or not, a call, a parenthesised
// expression) that name money: the sums that multiply or divide money.
QStringList cuentasConDinero(const QString& sql) {
    const QList<Pieza> p = piezas(sql);
    const int n = int(p.size());
    auto es = [&](int k, const char* t) { return k >= 0 && k < n && p[k].tipo == Pieza::Otro && p[k].texto == t; };
    // From an opening parenthesis to its closing one, and back.
    auto cierre = [&](int k) {
        for (int nivel = 0; k < n; ++k) {
            if (es(k, "(")) ++nivel;
            if (es(k, ")") && --nivel == 0) return k;
        }
        return n - 1;
    };
    auto apertura = [&](int k) {
        for (int nivel = 0; k >= 0; --k) {
            if (es(k, ")")) ++nivel;
            if (es(k, "(") && --nivel == 0) return k;
        }
        return 0;
    };
    auto conDinero = [&](int desde, int hasta) {
        for (int k = std::max(desde, 0); k <= std::min(hasta, n - 1); ++k)
            if (p[k].tipo == Pieza::Nombre && p[k].texto.contains(kDinero)) return true;
        return false;
    };
    QStringList r;
    for (int i = 0; i < n; ++i) {
        if (p[i].tipo != Pieza::Cuenta) continue;
        // The left operand: a name (with its table), or a call or parenthesised expression.
        int a = i - 1;
        if (es(a, ")")) {
            a = apertura(a);
            if (a > 0 && p[a - 1].tipo == Pieza::Nombre) --a;
        } else {
            while (a >= 2 && es(a - 1, ".") && p[a - 2].tipo == Pieza::Nombre) a -= 2;
        }
        // The right operand, after a sign.
        int b = i + 1;
        while (es(b, "-") || es(b, "+")) ++b;
        if (es(b, "(")) {
            b = cierre(b);
        } else if (b < n && p[b].tipo == Pieza::Nombre) {
            while (es(b + 1, ".") && b + 2 < n && p[b + 2].tipo == Pieza::Nombre) b += 2;
            if (es(b + 1, "(")) b = cierre(b + 1);
        }
        if (conDinero(a, i - 1) || conDinero(i + 1, b)) {
            QStringList texto;
            for (int k = std::max(a, 0); k <= std::min(b, n - 1); ++k) texto << p[k].texto;
            r << texto.join(' ');
        }
    }
    return r;
}

// The sums and means of money in an SQL text: SUM, TOTAL or AVG over an argument that names money.
QStringList sumasDeDinero(const QString& sql) {
    const QList<Pieza> p = piezas(sql);
    QStringList r;
    for (int i = 0; i + 1 < p.size(); ++i) {
        if (p[i].tipo != Pieza::Nombre || p[i + 1].texto != "(") continue;
        const QString f = p[i].texto.toUpper();
        if (f != "SUM" && f != "TOTAL" && f != "AVG") continue;
        QStringList texto{p[i].texto};
        bool dinero = false;
        for (int k = i + 1, nivel = 0; k < p.size(); ++k) {
            texto << p[k].texto;
            if (p[k].tipo == Pieza::Otro && p[k].texto == "(") ++nivel;
            if (p[k].tipo == Pieza::Otro && p[k].texto == ")" && --nivel == 0) break;
            if (p[k].tipo == Pieza::Nombre && p[k].texto.contains(kDinero)) dinero = true;
        }
        if (dinero) r << texto.join(' ');
    }
    return r;
}

// The totals of money a template adds itself: {suma:COLUMNA} of a column that names money.
QStringList sumasDePlantilla(const QString& texto) {
    static const QRegularExpression suma("\\{suma:([^}|]+)");
    QStringList r;
    auto it = suma.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1).contains(kDinero)) r << m.captured(0);
    }
    return r;
}

// Every SQL text of a definition, at any depth (subreports, variants, groups), with where it is.
void textosSql(const QJsonValue& v, const QString& ruta, QList<std::pair<QString, QString>>& salida) {
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString r = ruta + "/" + it.key();
            if (it.key() == "datos" && it.value().isObject()) {
                const QJsonObject d = it.value().toObject();
                for (const char* k : {"campos", "desde", "donde", "orden"})
                    if (d.value(k).isString()) salida.append({r + "/" + k, d.value(k).toString()});
                for (const QString& k : d.value("enlace").toObject().keys()) salida.append({r + "/enlace", k});
            } else if (it.key() == "orden" && it.value().isString()) {
                salida.append({r, it.value().toString()});  // a group's order
            } else {
                textosSql(it.value(), r, salida);
            }
        }
    } else if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i) textosSql(a[i], ruta + "[" + QString::number(i) + "]", salida);
    }
}

QStringList definiciones() {
    return QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files, QDir::Name);
}

QByteArray leer(const QString& nombre) {
    QFile f(QDir(RESTAURANTE_INFORMES).filePath(nombre));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The result columns of a definition's query (upper-cased) that show a purchase-price column of
// the schema as it is stored (plataforma::esPrecioCompra), or in its place a default when it is
// empty (COALESCE or IFNULL of the column and a constant): the engine itself follows each one
// through aliases, subqueries and views back to the table column it comes from. Named values
// and formula fields stand as NULL.
QStringList columnasDePrecioCompra(sqlite3* h, const informes::DatosDef& datos, QString* error) {
    static const QRegularExpression parametro(":@?\\w+");
    static const QRegularExpression porDefecto("\\b(?:COALESCE|IFNULL)\\s*\\(\\s*([\\w.\"]+)\\s*,[^()]*\\)",
                                               QRegularExpression::CaseInsensitiveOption);
    QString sql = "SELECT " + datos.campos + " FROM " + datos.desde;
    sql.replace(parametro, "NULL");
    sql.replace(porDefecto, "\\1");
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        return {};
    }
    QStringList r;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const char* tabla = sqlite3_column_table_name(s, i);
        const char* columna = sqlite3_column_origin_name(s, i);
        if (tabla && columna && plataforma::esPrecioCompra(QString::fromUtf8(tabla), QString::fromUtf8(columna)))
            r << QString::fromUtf8(sqlite3_column_name(s, i)).toUpper();
    }
    sqlite3_finalize(s);
    return r;
}

// Whether a field's format shows a purchase price with its sub-cent digits, as the windows do:
// "precio" (with the currency symbol) or a number pattern from which 0,004, 2,3456 and
// 9.999.999,9999 read back whole. "moneda", a pattern in cents and no format at all do not.
bool guardaDecimales(const QString& formato) {
    const QString f = formato.trimmed().toLower();
    if (f.startsWith("precio")) return true;
    if (f.isEmpty() || f.startsWith("moneda") || (!f.contains('#') && !f.contains('0'))) return false;
    for (double v : {0.004, 2.3456, 9999999.9999})
        if (plataforma::LeerNumero(plataforma::Format(v, formato)) != v) return false;
    return true;
}

// Every text field of a definition (its subreports included) laid over a purchase-price column,
// as "informe/subinforme {COLUMNA|formato}"; those whose format loses the sub-cent digits go to
// `faltas`, and a query the engine cannot read too.
void camposDePrecio(sqlite3* h, const informes::Definicion& d, const QString& donde, QStringList& campos,
                    QStringList& faltas) {
    QStringList precios;
    if (!d.datos.desde.trimmed().isEmpty()) {
        QString error;
        precios = columnasDePrecioCompra(h, d.datos, &error);
        if (!error.isEmpty()) faltas << donde + ": " + error;
    }
    QList<const informes::Bandas*> bandas{&d.cabeceraInforme, &d.cabeceraPagina, &d.detalle,
                                          &d.piePagina,       &d.pieInforme,     &d.sinDatos};
    for (const informes::GrupoDef& g : d.grupos) bandas << &g.cabecera << &g.pie;
    for (const informes::Bandas* b : bandas)
        for (const informes::BandaDef& banda : *b)
            for (const informes::ElementoDef& e : banda.elementos)
                for (const informes::PiezaTexto& p : e.texto) {
                    if (p.tipo != informes::PiezaTexto::Tipo::Columna || !precios.contains(p.texto.toUpper())) continue;
                    const QString campo = donde + " {" + p.texto + "|" + p.formato + "}";
                    campos << campo;
                    if (!guardaDecimales(p.formato)) faltas << campo;
                }
    for (auto it = d.subinformes.begin(); it != d.subinformes.end(); ++it)
        camposDePrecio(h, *it.value(), donde + "/" + it.key(), campos, faltas);
}

}  // namespace

class PruebaDefinicionesSinCuentas : public QObject {
    Q_OBJECT

private slots:
    // The check itself, on a table of SQL texts.
    void reconoce_las_cuentas_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("cuenta");
        QTest::newRow("linea") << "l.Cantidad * p.preciomediodecompra AS COSTE" << true;
        QTest::newRow("subconsulta") << "(SELECT TOTAL(l6.Cantidad * p6.preciomediodecompra) FROM X) AS T" << true;
        QTest::newRow("entre parentesis") << "round(COALESCE(Costos.Costo, 0) * COALESCE(f.factor, 0), 2) AS L" << true;
        QTest::newRow("division") << "(SELECT TOTAL(l.c) FROM L WHERE l.p = p.preciomediodecompra) / NULLIF(F.NUMRACIONES, 0)"
                                  << true;
        QTest::newRow("entre comillas") << "a.peso * a.\"Aplicación_coste\" AS T" << true;
        QTest::newRow("porcentaje") << "100.0 * x / NULLIF(F.PRECIOVENTA, 0) AS P" << true;
        QTest::newRow("sin dinero") << "(PRODUCTOS.NUMPRODUCTO / 1000) * 1000 AS BLOQUE, PRODUCTOS.preciomediodecompra"
                                    << false;
        QTest::newRow("todas las columnas") << "Costos.*, COUNT(*) AS N" << false;
        QTest::newRow("texto") << "'coste * 2' AS NOTA" << false;
        QTest::newRow("solo columnas") << "PRODPRO.costo AS COSTO, PRODUCTOS.preciomediodecompra AS PRECIO" << false;
        QTest::newRow("junto a otra cuenta") << "x.peso * 2, CASE WHEN a.coste > 0 THEN 1 END" << false;
        QTest::newRow("con signo") << "SUM(-a.Cantidad * COALESCE(a.Precio_venta, 0))" << true;
        QTest::newRow("suma de importes") << "SUM(P.IMPORTE) AS T" << true;
        QTest::newRow("total de costes") << "TOTAL(Costos.Costo)" << true;
        QTest::newRow("media de precios") << "AVG(p.preciomediodecompra)" << true;
        QTest::newRow("suma de botellas") << "-SUM(a.Cantidad) AS VENDIDAS" << false;
        QTest::newRow("plantilla de importes") << "{suma:IMPORTE|#,##0.00} {$moneda}" << true;
        QTest::newRow("plantilla de botellas") << "{suma:VENDIDAS|#,##0}" << false;
    }
    void reconoce_las_cuentas() {
        QFETCH(QString, sql);
        QFETCH(bool, cuenta);
        QCOMPARE(!(cuentasConDinero(sql) + sumasDeDinero(sql) + sumasDePlantilla(sql)).isEmpty(), cuenta);
    }

    // No definition computes a figure that a window shows: no expression of its own multiplies,
    // divides or adds up money, in any SQL text at any depth, and no template adds up a column of
    // money. The amounts and totals of every print come as the job's scratch rows.
    void ninguna_definicion_cuenta_dinero() {
        const QStringList nombres = definiciones();
        QVERIFY(nombres.size() > 50);
        QStringList faltas;
        for (const QString& n : nombres) {
            QJsonParseError error;
            const QByteArray bytes = leer(n);
            const QJsonDocument d = QJsonDocument::fromJson(bytes, &error);
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(n + ": " + error.errorString()));
            QList<std::pair<QString, QString>> textos;
            textosSql(d.object(), QString(), textos);
            for (const auto& [ruta, sql] : textos)
                for (const QString& c : cuentasConDinero(sql) + sumasDeDinero(sql)) faltas << n + " " + ruta + ": " + c;
            for (const QString& c : sumasDePlantilla(QString::fromUtf8(bytes))) faltas << n + ": " + c;
        }
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join('\n')));
    }

    // The check of a field's format.
    void guarda_decimales_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("guarda");
        QTest::newRow("precio") << "precio" << true;
        QTest::newRow("precio con símbolo") << "precio@16" << true;
        QTest::newRow("hasta cuatro decimales") << plataforma::kPatronPrecioUnitario << true;
        QTest::newRow("cuatro decimales") << "#,##0.0000" << true;
        QTest::newRow("céntimos") << "#,##0.00" << false;
        QTest::newRow("tres decimales") << "#,##0.00#" << false;
        QTest::newRow("moneda") << "moneda" << false;
        QTest::newRow("moneda con símbolo") << "moneda@10" << false;
        QTest::newRow("sin formato") << "" << false;
    }
    void guarda_decimales() {
        QFETCH(QString, formato);
        QFETCH(bool, guarda);
        QCOMPARE(guardaDecimales(formato), guarda);
    }

    // Every field of every definition (subreports and variants included) that shows a
    // purchase-price column of the schema, found by following each query's columns back to their
    // tables, shows it with its sub-cent digits: a supplier's 0,004 € never prints "0,00 €".
    void campos_de_precio_de_compra_en_informes() {
        EntornoPrueba entorno;
        apoyo::copiarInformes(entorno.carpeta());
        plataforma::ConexionBD bd(entorno.crearBaseDatos());
        sqlite3* h = bd.manejador();
        QStringList campos, faltas;
        int vistas = 0;
        for (const QString& fichero : definiciones()) {
            if (fichero.startsWith('_')) continue;  // shared parts, inherited by the others
            const QString nombre = fichero.chopped(5);
            QJsonObject json;
            try {
                json = informes::leerJsonDefinicion(nombre);
                camposDePrecio(h, informes::interpretarDefinicion(nombre, json), nombre, campos, faltas);
                const QJsonObject variantes = json.value("variantes").toObject();
                for (auto it = variantes.begin(); it != variantes.end(); ++it) {
                    QJsonObject v = informes::fundir(json, it.value().toObject());
                    v.remove("variantes");
                    camposDePrecio(h, informes::interpretarDefinicion(nombre, v), nombre + "[" + it.key() + "]",
                                   campos, faltas);
                }
            } catch (const std::exception& e) {
                faltas << nombre + ": " + QString::fromUtf8(e.what());
            }
            ++vistas;
        }
        QVERIFY(vistas > 50);
        // The walk sees the prices it must: the products' and the suppliers', the wines' and the
        // cellar movements'.
        QVERIFY2(campos.size() >= 8, qPrintable(campos.join('\n')));
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join('\n')));
    }

    // Anywhere in a definition's text: no * or / next to the average purchase price or a cost
    // price, whatever the exceptions above.
    void ningun_precio_junto_a_una_cuenta() {
        const QRegularExpression antes("[*/][\\s(]*[\\w.\"]*(preciomediodecompra|costo)",
                                       QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression despues("(preciomediodecompra|costo)[\\w\"]*[\\s)]*[*/]",
                                         QRegularExpression::CaseInsensitiveOption);
        QStringList faltas;
        for (const QString& n : definiciones()) {
            const QString texto = QString::fromUtf8(leer(n));
            for (const QRegularExpression* r : {&antes, &despues}) {
                auto it = r->globalMatch(texto);
                while (it.hasNext()) faltas << n + ": " + it.next().captured(0);
            }
        }
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join('\n')));
    }
};

PRUEBA_MAIN(PruebaDefinicionesSinCuentas)
#include "prueba_definiciones_sin_cuentas.moc"
