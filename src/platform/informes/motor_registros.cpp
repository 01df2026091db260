// A report's records: its query with the job's selection and order, the job's scratch rows
// joined to them, and the one walk over records and groups that the pages and the subreports
// share.
#include "motor_interno.h"

#include "platform/esquema.h"
#include "platform/nombres.h"
#include "platform/orden_textos.h"
#include "seleccion.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace informes::interno {

namespace {

struct Rangos {
    // For each group level, the first row of each group and where it ends.
    QVector<QVector<int>> fin;   // fin[g][i]: end of the group of level g that holds row i
    QVector<QVector<bool>> abre; // abre[g][i]: row i starts a group of level g
};

bool mismaClave(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    double x = 0, y = 0;
    const bool na = a.typeId() != QMetaType::QString && comoNumero(a, &x);
    const bool nb = b.typeId() != QMetaType::QString && comoNumero(b, &y);
    if (na && nb) return x == y;
    return plataforma::claveNombre(a.toString()) == plataforma::claveNombre(b.toString());
}

// The schema's stored names: for each table (capitals), its columns (capitals) of a name, the
// TEXT(n) columns of 10 characters or more (the shorter ones hold a sign, a tick, a code).
const QHash<QString, QSet<QString>>& nombresEsquema() {
    static const QHash<QString, QSet<QString>> k = [] {
        QHash<QString, QSet<QString>> r;
        for (const plataforma::ObjetoEsquema& o : plataforma::esquemaPrograma()) {
            if (o.vista) continue;
            QSet<QString>& c = r[o.nombre.toUpper()];
            for (const plataforma::ColumnaEsquema& col : o.columnas)
                if (col.longitud >= 10) c.insert(col.nombre.toUpper());
        }
        return r;
    }();
    return k;
}

QString sinComillas(QString t) {
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '[')) t = t.mid(1, t.size() - 2);
    return t.toUpper();
}

// An ORDER BY list with every term that names a stored name (a column, or "Tabla.columna", and
// its direction) put through the name rule (plataforma::sqlOrdenNombre), so that records go in
// the lists' order whatever blank or letters a name was stored with. A column is a name when the
// table that names it declares it one; a column of a table the schema lacks (a saved query, a
// result's own name) when a table of `desde`, or else any table, declares one so. Any other term
// (an expression, a number, a date) stays as written.
QString ordenPorNombres(const QString& orden, const QString& desde) {
    static const QRegularExpression termino(
        R"(^\s*(?:("[^"]+"|\[[^\]]+\]|[\w$]+)\s*\.\s*)?("[^"]+"|\[[^\]]+\]|[\w$]+)(\s+(?:ASC|DESC))?\s*$)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression palabra(R"("[^"]+"|\[[^\]]+\]|[\w$]+)",
                                            QRegularExpression::UseUnicodePropertiesOption);
    const auto& esquema = nombresEsquema();
    QStringList tablas;
    for (auto it = palabra.globalMatch(desde); it.hasNext();)
        if (const QString t = sinComillas(it.next().captured()); esquema.contains(t)) tablas << t;
    const auto esNombre = [&](const QString& tabla, const QString& columna) {
        if (esquema.contains(tabla)) return esquema[tabla].contains(columna);
        for (const QString& t : tablas)
            if (esquema[t].contains(columna)) return true;
        for (const QString& t : tablas)
            if (plataforma::nombreColumna(t, columna).size()) return false;  // a column of its own, not a name
        for (auto t = esquema.cbegin(); t != esquema.cend(); ++t)
            if (t->contains(columna)) return true;
        return false;
    };
    // The terms, split at the commas outside parens and quotes.
    QStringList terminos;
    int nivel = 0;
    QChar comilla;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < orden.size(); ++i) {
        const QChar c = orden[i];
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == '"' || c == '\'') {
            comilla = c;
        } else if (c == '[') {
            comilla = ']';
        } else if (c == '(') {
            ++nivel;
        } else if (c == ')') {
            --nivel;
        } else if (c == ',' && nivel == 0) {
            terminos << orden.mid(inicio, i - inicio);
            inicio = i + 1;
        }
    }
    terminos << orden.mid(inicio);
    for (QString& t : terminos) {
        const QRegularExpressionMatch m = termino.match(t);
        if (!m.hasMatch() || !esNombre(sinComillas(m.captured(1)), sinComillas(m.captured(2)))) continue;
        const QString columna = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1) + "." + m.captured(2);
        t = " " + plataforma::sqlOrdenNombre(columna) + m.captured(3);
    }
    return terminos.join(",").trimmed();
}

Rangos calcularRangos(const Definicion& def, const Filas& f) {
    Rangos r;
    const int n = int(f.filas.size());
    const int g = int(def.grupos.size());
    r.fin.resize(g);
    r.abre.resize(g);
    for (int k = 0; k < g; ++k) {
        r.fin[k].resize(n);
        r.abre[k].resize(n);
    }
    for (int i = 0; i < n; ++i) {
        bool cambia = i == 0;
        for (int k = 0; k < g; ++k) {
            if (!cambia) cambia = !mismaClave(f.valor(i, def.grupos[k].campo), f.valor(i - 1, def.grupos[k].campo));
            r.abre[k][i] = cambia;
        }
    }
    for (int k = 0; k < g; ++k) {
        int fin = n;
        for (int i = n - 1; i >= 0; --i) {
            r.fin[k][i] = fin;
            if (r.abre[k][i]) fin = i;
        }
    }
    return r;
}

}  // namespace

Filas Compositor::consultar(const Definicion& def, const Seleccion* sel, const QString& orden, const Ambito& padre,
                            const QList<QVariant>& enlace) {
    QVariantList valores;
    auto valorDe = [&padre](const QString& n) { return padre.parametro(n); };
    const QString campos = sustituirParametros(def.datos.campos, valorDe, valores);
    const QString desde = sustituirParametros(def.datos.desde, valorDe, valores);
    const QString base = "SELECT " + campos + " FROM " + desde;

    // The names of the result columns, to tell a dotted column ("Prodpro.IDPROVEEDOR") from a
    // table and its column.
    auto cacheada = columnas_.constFind(&def);
    if (cacheada == columnas_.constEnd()) {
        QStringList nombres;
        try {
            QSqlQuery q = bd_.consulta(base + " LIMIT 0", valores);
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) nombres << rec.fieldName(i);
        } catch (const plataforma::ErrorBD& e) {
            throw errorDeDatos(def.nombre, e);
        }
        cacheada = columnas_.insert(&def, nombres);
    }
    const QStringList columnas = *cacheada;
    auto resolverCampo = [&columnas](const QString& tabla, const QString& campo) -> QString {
        const QString punteado = tabla + "." + campo;
        for (const QString& c : columnas)
            if (!tabla.isEmpty() && c.compare(punteado, Qt::CaseInsensitive) == 0) return plataforma::nombreSql(c);
        if (tabla.isEmpty()) return plataforma::nombreSql(campo);
        return plataforma::nombreSql(tabla) + "." + plataforma::nombreSql(campo);
    };

    QStringList condiciones;
    if (!def.datos.donde.trimmed().isEmpty()) condiciones << "(" + sustituirParametros(def.datos.donde, valorDe, valores) + ")";
    QString textoFiltro;
    if (sel && !sel->vacia()) {
        textoFiltro = sel->sql(resolverCampo, valores);
        condiciones << "(" + textoFiltro + ")";
    }
    for (int i = 0; i < def.datos.enlace.size(); ++i) {
        condiciones << "(" + def.datos.enlace[i].first + " = ?)";
        valores << enlace.value(i);
    }
    QStringList ordenes;
    for (const auto& g : def.grupos) {
        const QString sentido = g.descendente ? " DESC" : "";
        // Each use of the expression binds its own values.
        const auto expresion = [&] {
            return g.orden.isEmpty() ? resolverCampo(QString(), g.campo) : sustituirParametros(g.orden, valorDe, valores);
        };
        if (!g.nombre) {
            ordenes << ordenPorNombres(expresion(), desde) + sentido;
            continue;
        }
        // Names in the program's letter order; those that are one name by the rule side by side
        // (the key itself breaks the ties of the collation), so that they make one group.
        ordenes << plataforma::sqlClaveNombre(expresion()) + " COLLATE NOCASE" + sentido;
        ordenes << plataforma::sqlClaveNombre(expresion()) + " COLLATE BINARY" + sentido;
    }
    if (!orden.trimmed().isEmpty()) {
        QString o = orden.trimmed();
        QString sentido = " ASC";
        if (o.startsWith('-')) sentido = " DESC";
        if (o.startsWith('-') || o.startsWith('+')) o = o.mid(1).trimmed();
        if (!o.startsWith('{') || !o.endsWith('}'))
            throw ErrorInforme(QString("El campo de orden «%1» del informe «%2» no es válido.").arg(orden, def.nombre));
        o = o.mid(1, o.size() - 2).trimmed();
        const int punto = o.indexOf('.');
        ordenes << ordenPorNombres(
                       punto < 0 ? resolverCampo(QString(), o) : resolverCampo(o.left(punto), o.mid(punto + 1)),
                       desde) +
                       sentido;
    }
    // A record's order by a stored name goes by the name rule, as the groups of names do.
    if (!def.datos.orden.trimmed().isEmpty())
        ordenes << ordenPorNombres(sustituirParametros(def.datos.orden, valorDe, valores), desde);
    QString sql = base;
    if (!condiciones.isEmpty()) sql += " WHERE " + condiciones.join(" AND ");
    if (!ordenes.isEmpty()) sql += " ORDER BY " + ordenes.join(", ");

    Filas f;
    f.columnas = columnas;
    for (int i = 0; i < columnas.size(); ++i) f.indice.insert(columnas[i].toLower(), i);
    try {
        QSqlQuery q = bd_.consulta(sql, valores);
        const int n = int(columnas.size());
        const bool avisar = leyendo_ && alLeer_;
        if (avisar) alLeer_(0);
        while (plataforma::siguienteFila(q)) {
            QVector<QVariant> fila(n);
            for (int i = 0; i < n; ++i) fila[i] = q.value(i);
            f.filas.append(std::move(fila));
            if (avisar && f.filas.size() % kFilasPorAviso == 0) alLeer_(int(f.filas.size()));
        }
    } catch (const plataforma::ErrorBD& e) {
        // Tell which field of the selection the report does not have.
        if (sel)
            for (const auto& c : sel->campos()) {
                try {
                    QVariantList v2;
                    QString b2 = "SELECT " + sustituirParametros(def.datos.campos, valorDe, v2) + " FROM " +
                                 sustituirParametros(def.datos.desde, valorDe, v2);
                    bd_.consulta(b2 + " WHERE " + resolverCampo(c.first, c.second) + " IS NULL LIMIT 0", v2);
                } catch (const plataforma::ErrorBD& falta) {
                    // Only a column the data lacks; the database failing again is told as such.
                    if (plataforma::motivoErrorBD(falta) != plataforma::MotivoErrorBD::Estructura) throw errorDeDatos(def.nombre, e);
                    throw ErrorInforme(QString("La fórmula de selección nombra el campo {%1} que el informe «%2» no tiene.")
                                           .arg(c.first.isEmpty() ? c.second : c.first + "." + c.second, def.nombre));
                }
            }
        throw errorDeDatos(def.nombre, e);
    }
    unir(def, f);
    ordenarUnidas(def, f);
    return f;
}

void Compositor::ordenarUnidas(const Definicion& def, Filas& f) {
    if (def.datos.ordenUnido.isEmpty()) return;
    QList<QPair<int, bool>> claves;
    for (const auto& [columna, descendente] : def.datos.ordenUnido) {
        const int c = f.columna(columna);
        if (c < 0)
            throw ErrorInforme(QString("El informe «%1» se ordena por la columna «%2», que no tiene.").arg(def.nombre, columna));
        claves.append({c, descendente});
    }
    auto comparar = [](const QVariant& a, const QVariant& b) {
        bool na = false, nb = false;
        const double x = a.toDouble(&na), y = b.toDouble(&nb);
        if (na && nb && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
            return x < y ? -1 : (x > y ? 1 : 0);
        return plataforma::compararGenerico(a.toString(), b.toString());
    };
    std::stable_sort(f.filas.begin(), f.filas.end(), [&](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        for (const auto& [c, descendente] : claves) {
            const int r = comparar(a[c], b[c]);
            if (r != 0) return descendente ? r > 0 : r < 0;
        }
        return false;
    });
    f.acumulados.clear();
    f.noNulos.clear();
}

void Compositor::unir(const Definicion& def, Filas& f) {
    for (const auto& [nombre, columna] : def.datos.unir) {
        const int c = f.columna(columna);
        if (c < 0)
            throw ErrorInforme(QString("Las filas «%1» del informe «%2» se unen por la columna «%3», que el informe no tiene.")
                                   .arg(nombre, def.nombre, columna));
        const CalculoFilas calculo = t_.buscarFilas(nombre);
        if (!calculo)
            throw ErrorInforme(
                QString("El informe «%1» necesita las cifras «%2», que quien lo imprime no le ha dado.").arg(def.nombre, nombre));
        FilasUnidas& u = unidas_[nombre.toLower()];
        QStringList faltan;
        QSet<QString> vistas;
        for (const auto& fila : f.filas) {
            const QString k = claveFila(fila[c]);
            if (!u.pedidas.contains(k) && !vistas.contains(k)) {
                vistas.insert(k);
                faltan << k;
            }
        }
        if (!faltan.isEmpty() || !u.leidas) {
            FilasTrabajo nuevas;
            try {
                nuevas = calculo(bd_, faltan);
            } catch (const plataforma::ErrorBD& e) {
                throw ErrorInforme(QString("No se han podido calcular las cifras «%1» del informe «%2».")
                                       .arg(nombre, def.nombre) +
                                   "\n\n" + plataforma::explicarErrorBD(e));
            }
            if (!u.leidas) {
                u.filas.columnas = nuevas.columnas;
                u.leidas = true;
            } else if (nuevas.columnas != u.filas.columnas && !nuevas.filas.isEmpty()) {
                throw ErrorInforme(QString("Las cifras «%1» del informe «%2» cambian de columnas.").arg(nombre, def.nombre));
            }
            for (auto it = nuevas.filas.begin(); it != nuevas.filas.end(); ++it) u.filas.filas.insert(it.key(), it.value());
            for (const QString& k : faltan) u.pedidas.insert(k);
        }
        // The joined columns follow the record's own; one of the same name takes their place.
        QList<int> destino;
        for (const QString& col : u.filas.columnas) {
            int d = f.columna(col);
            if (d < 0) {
                d = int(f.columnas.size());
                f.columnas << col;
                f.indice.insert(col.toLower(), d);
                for (auto& fila : f.filas) fila.append(QVariant());
            }
            destino << d;
        }
        for (auto& fila : f.filas) {
            const auto it = u.filas.filas.constFind(claveFila(fila[c]));
            for (int i = 0; i < destino.size(); ++i)
                fila[destino[i]] = it == u.filas.filas.constEnd() ? QVariant() : it->value(i);
        }
    }
}

void Compositor::recorrer(const Definicion& def, const Filas& filas, Ambito a, const Recorrido& r) {
    const int n = int(filas.filas.size());
    sobreTodas(a, filas);
    r.poner(def.cabeceraInforme, a);
    if (n == 0) r.poner(def.sinDatos, a);
    const Rangos rangos = calcularRangos(def, filas);
    const int g = int(def.grupos.size());
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < g; ++k)
            if (rangos.abre[k][i]) {
                Ambito ag = a;
                ag.fila = i;
                ag.ini = i;
                ag.fin = rangos.fin[k][i];
                if (r.abreGrupo) r.abreGrupo(def.grupos[k], ag);
                r.poner(def.grupos[k].cabecera, ag);
            }
        Ambito ad = a;
        ad.fila = i;
        ad.ini = 0;
        ad.fin = i + 1;
        r.poner(def.detalle, ad);
        for (int k = g - 1; k >= 0; --k)
            if (rangos.fin[k][i] == i + 1) {
                int ini = i;
                while (ini > 0 && !rangos.abre[k][ini]) --ini;
                Ambito ag = a;
                ag.fila = i;
                ag.ini = ini;
                ag.fin = i + 1;
                r.poner(def.grupos[k].pie, ag);
            }
    }
    a.fila = n - 1;
    if (r.antesDelPie) r.antesDelPie();
    r.poner(def.pieInforme, a);
}

Bloque Compositor::componerFilas(const Definicion& def, const Filas& filas, Ambito a, double ancho) {
    Bloque total;
    Recorrido r;
    r.poner = [&](const Bandas& bandas, Ambito& am) {
        for (const auto& b : bandas) {
            if (!bandaVisible(b, am)) continue;
            Bloque bl = componerBanda(b, am, ancho);
            for (auto el : bl.elementos) {
                el.caja.translate(0, total.alto);
                total.elementos << el;
            }
            total.tieneMarcas = total.tieneMarcas || bl.tieneMarcas;
            total.alto += bl.alto;
        }
    };
    recorrer(def, filas, a, r);
    return total;
}

Bloque Compositor::componerSubinforme(const Definicion& sub, const QString& nombre, const Ambito& padre, double ancho) {
    QList<QVariant> enlace;
    for (const auto& en : sub.datos.enlace) {
        if (padre.filas && padre.filas->columna(en.second) < 0)
            throw ErrorInforme(QString("El subinforme «%1» se enlaza con la columna «%2», que el informe «%3» no tiene.")
                                   .arg(nombre, en.second, padre.def->nombre));
        enlace << padre.columna(en.second);
    }
    Ambito a;
    a.def = &sub;
    a.trabajo = &t_;
    a.sub = t_.buscarSubinforme(nombre);
    static const TrabajoSubinforme kVacio;
    if (!a.sub) a.sub = &kVacio;
    a.moneda = padre.moneda;
    const Filas filas = consultar(sub, nullptr, QString(), a, enlace);
    return componerFilas(sub, filas, a, ancho);
}

}  // namespace informes::interno
