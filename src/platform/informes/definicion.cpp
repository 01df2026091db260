/*
 * Turns a report's JSON into the Definicion tree. leerJsonDefinicion finds the file through
 * rutaDefinicion, follows its "hereda" chain and merges the objects with fundir;
 * interpretarDefinicion then works on that merged object alone. It reads the page itself and
 * leaves the rest to interpretarEn, which builds bands and elements and calls itself for each
 * subreport. An AmbitoLectura carries the font and the styles in force down that path, and
 * compilarPlantilla cuts texts and picture paths into pieces. Wrong definitions end in an
 * ErrorInforme, so no half-built Definicion is returned.
 */
#include "definicion.h"

#include "platform/errores.h"
#include "platform/programa.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace informes {
namespace {

// Callers rely on this not returning: the checks that use it have no fallback value after them.
// For a subreport `nombre` is the whole path, as in "Bodega / lineas", so the message tells which
// level is wrong.
[[noreturn]] void malDefinido(const QString& nombre, const QString& motivo) {
    throw ErrorInforme(QString("La definición del informe «%1» no es correcta: %2.").arg(nombre, motivo));
}

// `defecto` is already in twips and is returned unconverted; only the JSON number is in
// millimetres. A value that is not a JSON number, "5" in quotes included, gives the default.
double mm(const QJsonValue& v, double defecto = 0) { return v.isDouble() ? v.toDouble() * kTwipsPorMm : defecto; }

// Besides a colour name or code, a definition may say true for black and false for none (an
// invalid QColor), so an heir can take away a border that its base sets. A name Qt does not know
// gives the default and no error.
QColor color(const QJsonValue& v, const QColor& defecto = QColor()) {
    if (v.isBool()) return v.toBool() ? QColor(Qt::black) : QColor();
    if (!v.isString()) return defecto;
    const QColor c(v.toString());
    return c.isValid() ? c : defecto;
}

// `e` comes in as the font in force and only the keys present change it, so {"negrita": true}
// keeps the family and size around it.
EstiloTexto estiloDe(const QJsonObject& o, EstiloTexto e) {
    if (o.contains("familia")) e.familia = o.value("familia").toString(e.familia);
    if (o.contains("tam")) e.puntos = o.value("tam").toDouble(e.puntos);
    if (o.contains("negrita")) e.negrita = o.value("negrita").toBool();
    if (o.contains("cursiva")) e.cursiva = o.value("cursiva").toBool();
    if (o.contains("subrayada")) e.subrayada = o.value("subrayada").toBool();
    return e;
}

// What the elements being read take from the levels around them: the name for error messages, the
// base font and the named styles.
struct AmbitoLectura {
    QString nombre;
    EstiloTexto fuente;
    QJsonObject estilos;
};

// The element with its named styles applied underneath it.
QJsonObject conEstilos(const QJsonObject& el, const AmbitoLectura& a) {
    QJsonObject r;
    QStringList nombres;
    const QJsonValue est = el.value("estilo");
    if (est.isString())
        nombres << est.toString();
    else if (est.isArray())
        for (const auto& v : est.toArray()) nombres << v.toString();
    // Styles are laid down in the order listed, so with ["a", "b"] a key set by both comes from
    // "b", and the element's own keys win over both. An "estilo" key inside a style is not
    // followed.
    for (const QString& n : nombres) {
        if (!a.estilos.contains(n)) malDefinido(a.nombre, QString("no existe el estilo «%1»").arg(n));
        r = fundir(r, a.estilos.value(n).toObject());
    }
    return fundir(r, el);
}

// Gives one horizontal and one vertical flag joined in an int; a word it does not know counts as
// left or top.
int alineacionDe(const QJsonObject& o) {
    int a = 0;
    const QString h = o.value("alinear").toString("izquierda").toLower();
    if (h == "centro")
        a |= Qt::AlignHCenter;
    else if (h == "derecha")
        a |= Qt::AlignRight;
    else if (h == "justificado")
        a |= Qt::AlignJustify;
    else
        a |= Qt::AlignLeft;
    const QString v = o.value("valinear").toString("arriba").toLower();
    if (v == "centro")
        a |= Qt::AlignVCenter;
    else if (v == "abajo")
        a |= Qt::AlignBottom;
    else
        a |= Qt::AlignTop;
    return a;
}

ElementoDef elementoDe(const QJsonObject& crudo, const AmbitoLectura& a) {
    const QJsonObject o = conEstilos(crudo, a);
    ElementoDef e;
    // The type is looked up after the styles are merged, so a style may supply it. Without one,
    // "ruta" makes a picture, "subinforme" a subreport and anything else a text; a picture that
    // takes its path from "campo" must therefore state its type.
    const QString tipo = o.value("tipo").toString().toLower();
    if (tipo == "linea")
        e.tipo = ElementoDef::Tipo::Linea;
    else if (tipo == "rect")
        e.tipo = ElementoDef::Tipo::Rect;
    else if (tipo == "imagen" || (tipo.isEmpty() && o.contains("ruta")))
        e.tipo = ElementoDef::Tipo::Imagen;
    else if (tipo == "subinforme" || (tipo.isEmpty() && o.contains("subinforme")))
        e.tipo = ElementoDef::Tipo::Subinforme;
    else if (tipo.isEmpty() || tipo == "texto")
        e.tipo = ElementoDef::Tipo::Texto;
    else
        malDefinido(a.nombre, QString("tipo de elemento desconocido «%1»").arg(tipo));
    e.x = mm(o.value("x"));
    e.y = mm(o.value("y"));
    // A width of 0 or below reaches the right edge of the band (less that much).
    e.ancho = mm(o.value("ancho"));
    e.alto = mm(o.value("alto"));
    e.estilo = estiloDe(o, a.fuente);
    e.alineacion = alineacionDe(o);
    e.unaLinea = o.value("una_linea").toBool();
    e.ocultarSiVacio = o.value("ocultar_si_vacio").toBool();
    e.visibleSi = o.value("visible_si").toString();
    e.visibleSiNo = o.value("visible_si_no").toString();
    e.color = color(o.value("color"), Qt::black);
    e.fondo = color(o.value("fondo"));
    e.borde = color(o.value("borde"));
    // The defaults are multiplied by kTwipsPorMm because mm() does not convert them: about 11
    // twips for a text's border and 17 for the other elements.
    e.grosor = mm(o.value("grosor"), e.tipo == ElementoDef::Tipo::Texto ? 0.2 * kTwipsPorMm : 0.3 * kTwipsPorMm);
    e.relleno = mm(o.value("relleno"));
    e.redondeo = mm(o.value("redondeo"));
    e.hastaAbajo = o.value("hasta_abajo").toBool();
    e.ajustarImagen = o.value("proporcional").toBool(true);
    e.subinforme = o.value("subinforme").toString(o.value("nombre").toString());
    if (e.tipo == ElementoDef::Tipo::Texto) {
        QString t = o.value("texto").toString();
        // "campo" and "formato" are shorthand for a one-piece template and replace "texto": campo
        // IMPORTE with formato #,##0.00 becomes {IMPORTE|#,##0.00}. Going through the same
        // compiler, "campo" may also be "@21" or "suma:IMPORTE".
        if (o.contains("campo")) {
            t = "{" + o.value("campo").toString();
            if (o.contains("formato")) t += "|" + o.value("formato").toString();
            t += "}";
        }
        e.texto = compilarPlantilla(t);
        if (!o.contains("ancho")) e.ancho = 0;  // up to the right edge of the band
    } else if (e.tipo == ElementoDef::Tipo::Imagen) {
        QString r = o.value("ruta").toString();
        if (o.contains("campo")) r = "{" + o.value("campo").toString() + "}";
        e.ruta = compilarPlantilla(r);
    } else if (e.tipo == ElementoDef::Tipo::Subinforme) {
        if (e.subinforme.isEmpty()) malDefinido(a.nombre, "un subinforme no tiene nombre");
    } else if (e.tipo == ElementoDef::Tipo::Linea && !o.contains("color")) {
        e.color = Qt::black;
    }
    // A rectangle with neither border nor fill given would draw nothing, so it gets a black
    // border. Stating either key, even as false, turns this default off.
    if (e.tipo == ElementoDef::Tipo::Rect && !o.contains("borde") && !o.contains("fondo")) e.borde = Qt::black;
    return e;
}

Bandas bandasDe(const QJsonValue& v, const AmbitoLectura& a);

BandaDef bandaDe(const QJsonValue& v, const AmbitoLectura& a) {
    BandaDef b;
    // A slot entry that is not an object gives a band with `existe` false, not an error.
    if (!v.isObject()) return b;
    const QJsonObject o = v.toObject();
    b.existe = true;
    b.nombre = o.value("nombre").toString();
    for (const auto& el : o.value("elementos").toArray()) b.elementos.append(elementoDe(el.toObject(), a));
    // Without "alto" the band is as tall as its lowest element reaches: one at y 5 mm and 6 mm
    // high makes it 11 mm, about 624 twips. A stated "alto" wins, even when it is smaller.
    double fondoElementos = 0;
    for (const auto& e : b.elementos) fondoElementos = std::max(fondoElementos, e.y + e.alto);
    b.alto = o.contains("alto") ? mm(o.value("alto")) : fondoElementos;
    b.nuevaPaginaAntes = o.value("nueva_pagina_antes").toBool();
    b.nuevaPaginaDespues = o.value("nueva_pagina_despues").toBool();
    b.mantenerJunta = o.value("mantener_junta").toBool(true);
    // Here the key holds column names, one string or an array of them, while in an element it is a
    // boolean. toArray() of a string is empty, so a single name is not added twice.
    const QJsonValue ocultar = o.value("ocultar_si_vacio");
    if (ocultar.isString()) b.ocultarSiVacio << ocultar.toString();
    for (const auto& v : ocultar.toArray()) b.ocultarSiVacio << v.toString();
    b.reserva = mm(o.value("reserva"));
    b.enBlancoSiVacio = o.value("en_blanco_si_vacio").toString();
    // Kept at 1 or more columns and 0 or more rows, whatever the file says.
    b.columnas = std::max(1, o.value("columnas").toInt(1));
    b.filas = std::max(0, o.value("filas").toInt(0));
    b.separacion = mm(o.value("separacion"));
    b.fondo = color(o.value("fondo"));
    b.borde = color(o.value("borde"));
    return b;
}

// Accepts a lone band object as well as an array; an absent slot gives an empty list, which is how
// interpretarDefinicion tells that there is nothing to print.
Bandas bandasDe(const QJsonValue& v, const AmbitoLectura& a) {
    Bandas r;
    if (v.isArray()) {
        for (const auto& x : v.toArray()) r << bandaDe(x, a);
    } else if (v.isObject()) {
        r << bandaDe(v, a);
    }
    return r;
}

DatosDef datosDe(const QJsonObject& o) {
    DatosDef d;
    d.campos = o.value("campos").toString("*");
    d.desde = o.value("desde").toString();
    d.donde = o.value("donde").toString();
    d.orden = o.value("orden").toString();
    const QJsonObject enlace = o.value("enlace").toObject();
    // QJsonObject goes through its keys in sorted order, so the pairs of "enlace" and "unir" do
    // not keep the order written in the file.
    for (auto it = enlace.begin(); it != enlace.end(); ++it) d.enlace.append({it.key(), it.value().toString()});
    const QJsonObject unir = o.value("unir").toObject();
    for (auto it = unir.begin(); it != unir.end(); ++it) d.unir.append({it.key(), it.value().toString()});
    // "FACTURADO DESC, nombre" gives (FACTURADO, true) and (nombre, false); a column with no
    // second word sorts upwards.
    for (const QString& parte : o.value("orden_unido").toString().split(',', Qt::SkipEmptyParts)) {
        const QStringList p = parte.simplified().split(' ');
        d.ordenUnido.append({p.value(0), p.value(1).compare("DESC", Qt::CaseInsensitive) == 0});
    }
    return d;
}

// `a` is taken by value: the font and styles this level adds reach its own bands and subreports
// but not the caller's or a sibling's. They must be merged before any band is read, since each
// element copies its font and styles as it is built.
void interpretarEn(Definicion& d, const QJsonObject& json, AmbitoLectura a) {
    if (json.contains("fuente")) a.fuente = estiloDe(json.value("fuente").toObject(), a.fuente);
    a.estilos = fundir(a.estilos, json.value("estilos").toObject());
    d.json = json;
    d.titulo = json.value("titulo").toString();
    d.datos = datosDe(json.value("datos").toObject());
    // Checked at every level, so a subreport needs its own "desde" too.
    if (d.datos.desde.trimmed().isEmpty()) malDefinido(a.nombre, "faltan las tablas de los datos (\"desde\")");
    for (const auto& g : json.value("grupos").toArray()) {
        const QJsonObject o = g.toObject();
        GrupoDef gd;
        gd.campo = o.value("campo").toString();
        if (gd.campo.isEmpty()) malDefinido(a.nombre, "un grupo no tiene campo");
        gd.orden = o.value("orden").toString();
        gd.descendente = o.value("descendente").toBool();
        gd.nombre = o.value("nombre").toBool();
        gd.cabecera = bandasDe(o.value("cabecera"), a);
        gd.pie = bandasDe(o.value("pie"), a);
        gd.nuevaPagina = o.value("nueva_pagina").toBool();
        d.grupos.append(gd);
    }
    d.cabeceraInforme = bandasDe(json.value("cabecera_informe"), a);
    d.cabeceraPagina = bandasDe(json.value("cabecera_pagina"), a);
    d.detalle = bandasDe(json.value("detalle"), a);
    d.piePagina = bandasDe(json.value("pie_pagina"), a);
    d.pieInforme = bandasDe(json.value("pie_informe"), a);
    d.sinDatos = bandasDe(json.value("sin_datos"), a);
    d.variantes = json.value("variantes").toObject();
    const QJsonObject subs = json.value("subinformes").toObject();
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        auto s = std::make_shared<Definicion>();
        s->nombre = it.key();
        AmbitoLectura as = a;
        as.nombre = a.nombre + " / " + it.key();
        interpretarEn(*s, it.value().toObject(), as);
        // Stored in lower case to match Definicion::subinforme; two names that differ only in case
        // would share a key, and the later one would replace the earlier.
        d.subinformes.insert(it.key().toLower(), s);
    }
}

QJsonObject leerFichero(const QString& nombre, const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorInforme(QString("No se puede leer la definición del informe «%1».").arg(nombre));
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &e);
    // Text that parses but is an array at the top is refused too, with its own message, since
    // there is then no parser error or position to show.
    if (e.error != QJsonParseError::NoError || !doc.isObject())
        throw ErrorInforme(plataforma::explicarDefinicionDanada(
            nombre, doc.isObject() || e.error != QJsonParseError::NoError
                        ? QString("%1 (posición %2)").arg(e.errorString()).arg(e.offset)
                        : QString("el fichero no contiene un objeto JSON")));
    return doc.object();
}

}  // namespace

// Reads from left to right, gathering literal text until a value begins. "Total:
// {suma:IMPORTE|#,##0.00} {{x}}" gives the literal "Total: ", a Suma of IMPORTE with its format,
// and the literal " {x}".
Plantilla compilarPlantilla(const QString& t) {
    Plantilla p;
    QString literal;
    auto cerrarLiteral = [&] {
        if (!literal.isEmpty()) p.append({PiezaTexto::Tipo::Literal, literal, {}, {}});
        literal.clear();
    };
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Doubled braces must be tested before a value is looked for, or "{{" would open one.
        if (c == '{' && i + 1 < t.size() && t[i + 1] == '{') {
            literal += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < t.size() && t[i + 1] == '}') {
            literal += '}';
            ++i;
            continue;
        }
        // A "{" that is never closed, like a lone "}", stays as ordinary text.
        const int fin = c == '{' ? t.indexOf('}', i + 1) : -1;
        if (fin < 0) {
            literal += c;
            continue;
        }
        cerrarLiteral();
        QString dentro = t.mid(i + 1, fin - i - 1);
        i = fin;
        PiezaTexto pz;
        const int barra = dentro.indexOf('|');
        if (barra >= 0) {
            pz.formato = dentro.mid(barra + 1).trimmed();
            dentro = dentro.left(barra);
        }
        dentro = dentro.trimmed();
        if (dentro.startsWith('@')) {
            pz.tipo = PiezaTexto::Tipo::Formula;
            for (const QString& n : dentro.mid(1).split(',', Qt::SkipEmptyParts)) pz.formulas << n.trimmed().toInt();
        } else if (dentro.startsWith('$')) {
            pz.tipo = PiezaTexto::Tipo::Valor;
            pz.texto = dentro.mid(1).trimmed();
        } else if (dentro.startsWith('#')) {
            pz.tipo = PiezaTexto::Tipo::Especial;
            pz.texto = dentro.mid(1).trimmed().toLower();
        } else if (dentro.startsWith("suma:", Qt::CaseInsensitive)) {
            pz.tipo = PiezaTexto::Tipo::Suma;
            pz.texto = dentro.mid(5).trimmed();
        } else if (dentro.compare("cuenta", Qt::CaseInsensitive) == 0 || dentro.startsWith("cuenta:", Qt::CaseInsensitive)) {
            pz.tipo = PiezaTexto::Tipo::Cuenta;
            // Position 7 is past "cuenta:"; for a bare "cuenta" it lies beyond the end, and mid()
            // then gives an empty column.
            pz.texto = dentro.mid(7).trimmed();
        } else {
            pz.tipo = PiezaTexto::Tipo::Columna;
            pz.texto = dentro;
        }
        p.append(pz);
    }
    cerrarLiteral();
    return p;
}

// The pointer belongs to the map's shared_ptr, so it must not be deleted or kept longer than the
// definitions that hold it. Copies of a Definicion share their subreports.
const Definicion* Definicion::subinforme(const QString& n) const {
    const auto it = subinformes.constFind(n.toLower());
    return it == subinformes.constEnd() ? nullptr : it->get();
}

QString rutaDefinicion(const QString& informe) {
    QString n = informe.trimmed();
    // Backslashes are turned first so that one search strips folders written either way. Only .rpt
    // and .json are cut off, so a name with another dot in it stays whole.
    n.replace('\\', '/');
    n = n.mid(n.lastIndexOf('/') + 1);
    if (n.endsWith(".rpt", Qt::CaseInsensitive) || n.endsWith(".json", Qt::CaseInsensitive))
        n = n.left(n.lastIndexOf('.'));
    if (n.isEmpty()) return {};
    const QString carpeta = plataforma::rutaPrograma("informes");
    const QString ruta = plataforma::buscarSinMayusculas(carpeta, n + ".json");
    return plataforma::esFicheroNormal(ruta) ? ruta : QString();
}

// Works on a copy and goes down only where both sides hold an object. Arrays are not joined: an
// heir that gives "elementos" must list them all. A null in `encima` also replaces the value below
// it.
QJsonObject fundir(const QJsonObject& base, const QJsonObject& encima) {
    QJsonObject r = base;
    for (auto it = encima.begin(); it != encima.end(); ++it) {
        // A link or a join is replaced whole: the columns it joins go together.
        if (it.value().isObject() && r.value(it.key()).isObject() && it.key() != "enlace" && it.key() != "unir")
            r.insert(it.key(), fundir(r.value(it.key()).toObject(), it.value().toObject()));
        else
            r.insert(it.key(), it.value());
    }
    return r;
}

QJsonObject leerJsonDefinicion(const QString& informe) {
    QJsonObject json;
    QString actual = informe;
    QStringList vistos;
    QList<QJsonObject> cadena;
    while (true) {
        const QString ruta = rutaDefinicion(actual);
        if (ruta.isEmpty())
            throw ErrorInforme(QString("No se encuentra el informe «%1» en la carpeta de informes del programa.")
                                   .arg(actual.trimmed()));
        // The resolved path is compared, not the name as written, so "Bodega" and "Bodega.rpt"
        // count as one file. Without this a circle of "hereda" would loop for ever.
        if (vistos.contains(ruta)) malDefinido(informe, "hereda de sí mismo");
        vistos << ruta;
        QJsonObject o = leerFichero(actual, ruta);
        const QString base = o.value("hereda").toString();
        o.remove("hereda");
        // Each base goes in front of its heir, so the merge below starts at the farthest ancestor
        // and the report asked for has the last word. "hereda" is removed first and does not reach
        // the merged object.
        cadena.prepend(o);
        if (base.isEmpty()) break;
        actual = base;
    }
    for (const auto& o : cadena) json = fundir(json, o);
    return json;
}

Definicion interpretarDefinicion(const QString& nombre, const QJsonObject& json) {
    Definicion d;
    d.nombre = nombre;
    AmbitoLectura a;
    a.nombre = nombre;
    // The page is read here and not in interpretarEn, so a "pagina" inside a subreport has no
    // effect and its paper and margins stay at the struct's defaults.
    const QJsonObject pag = json.value("pagina").toObject();
    const QJsonValue tam = pag.value("tamano");
    QSizeF papel(210, 297);
    // Two numbers are width and height in millimetres; an entry that is not a number counts as 0
    // and is refused below. With no size at all the paper is A4.
    if (tam.isArray() && tam.toArray().size() == 2) {
        papel = QSizeF(tam.toArray().at(0).toDouble(), tam.toArray().at(1).toDouble());
    } else {
        const QString t = tam.toString("A4").toUpper();
        if (t == "A5")
            papel = QSizeF(148, 210);
        else if (t == "A3")
            papel = QSizeF(297, 420);
        else if (t == "CARTA")
            papel = QSizeF(215.9, 279.4);
        else if (t != "A4")
            malDefinido(nombre, QString("tamaño de papel desconocido «%1»").arg(tam.toString()));
    }
    if (papel.width() <= 0 || papel.height() <= 0) malDefinido(nombre, "el papel no tiene medidas");
    d.horizontal = pag.value("orientacion").toString().toLower() == "horizontal";
    // The sides are swapped without looking at which is longer, so sizes are given upright: A5
    // becomes 210 × 148 mm.
    if (d.horizontal) papel.transpose();
    // Whole twips, as a printer driver would take them (A4: 11906 × 16838).
    d.papel = QSizeF(std::round(papel.width() * kTwipsPorMm), std::round(papel.height() * kTwipsPorMm));
    const QJsonValue m = pag.value("margenes");
    // One number sets all four margins; an object changes only the sides it names, and the others
    // keep the default of 567 twips, about 10 mm.
    if (m.isDouble()) {
        d.margenSup = d.margenInf = d.margenIzq = d.margenDer = mm(m);
    } else if (m.isObject()) {
        const QJsonObject mo = m.toObject();
        d.margenSup = mm(mo.value("sup"), d.margenSup);
        d.margenInf = mm(mo.value("inf"), d.margenInf);
        d.margenIzq = mm(mo.value("izq"), d.margenIzq);
        d.margenDer = mm(mo.value("der"), d.margenDer);
    }
    interpretarEn(d, json, a);
    // Asked only of the main report, once its bands are read: a detail or a report header is
    // enough.
    if (d.detalle.isEmpty() && d.cabeceraInforme.isEmpty()) malDefinido(nombre, "no tiene ninguna banda que imprimir");
    return d;
}

}  // namespace informes
