// The pages of a report: bands put on them in turn, a band too tall for what is left of a page
// cut between its items, the page header and footer on each, the page numbers once all are
// known; and the engine's interface.
#include "motor.h"

#include "avance.h"
#include "motor_interno.h"
#include "platform/errores.h"
#include "platform/programa.h"
#include "seleccion.h"

#include <QImageReader>
#include <QMutex>
#include <algorithm>
#include <optional>

namespace informes {

namespace interno {

// ---------------------------------------------------------------------------------------
// Pages.

void Compositor::ponerEnPagina(const Bloque& b, double x, double y) {
    // The blocks come with positions relative to their own corner; a copy of each item is moved to
    // page coordinates, so the caller's block stays as it was. A page must already have been
    // appended, as last() needs one.
    Pagina& p = doc_.paginas.last();
    for (auto el : b.elementos) {
        el.caja.translate(x, y);
        p.elementos << el;
    }
}

void Compositor::cerrarPagina() {
    // Does nothing with no page open, which lets nuevaPagina call it before the first page too.
    if (!paginaAbierta_) return;
    // The footer shows the record last placed on this page, from a copy. It starts altoPie_ above
    // the bottom margin, a height measured once in componer, so the footer's place is the same on
    // every page.
    Ambito a = ambitoPagina_;
    double y = doc_.papel.height() - doc_.margenInf - altoPie_;
    for (const auto& b : def_->piePagina) {
        if (!bandaVisible(b, a)) continue;
        Bloque bl = componerBanda(b, a, ancho_);
        ponerEnPagina(bl, x0_, y);
        y += bl.alto;
    }
    paginaAbierta_ = false;
}

void Compositor::nuevaPagina(const Ambito& a) {
    // The old page is closed before ambitoPagina_ changes, or its footer would show the record
    // that starts the new page.
    cerrarPagina();
    doc_.paginas.append(Pagina());
    if (alPaginar_) alPaginar_(int(doc_.paginas.size()), filasTotales_ > 0 ? double(filaActual_) / filasTotales_ : 0.0);
    paginaAbierta_ = true;
    // Whatever caused this page also settles a break still pending; left set, it would give a
    // second page at the next band.
    saltoPendiente_ = false;
    columna_ = 0;
    ambitoPagina_ = a;
    y_ = doc_.margenSup;
    Ambito ac = a;
    for (const auto& b : def_->cabeceraPagina) {
        if (!bandaVisible(b, ac)) continue;
        Bloque bl = componerBanda(b, ac, ancho_);
        ponerEnPagina(bl, x0_, y_);
        y_ += bl.alto;
    }
    // The top of the content, below the header. Elsewhere a y_ no more than 0.5 past it means that
    // the page holds no content yet, and a break asked for there would leave an empty page.
    yInicioContenido_ = y_;
}

// Takes the block by value because a cut consumes it. There are three cases: it fits along with
// the room the band reserves below; it is kept whole on a new page; or it is cut, possibly over
// several pages.
void Compositor::colocarBloque(Bloque b, const BandaDef& def, const Ambito& a) {
    const bool vacia = y_ <= yInicioContenido_ + 0.5;
    if (saltoPendiente_ || (def.nuevaPaginaAntes && !vacia)) nuevaPagina(a);
    // Set only after the break above, so that the footer of a page just closed still shows the
    // earlier record.
    ambitoPagina_ = a;
    const double reserva = def.reserva;
    if (y_ + b.alto + reserva <= yMax_ + 0.5) {
        ponerEnPagina(b, x0_, y_);
        y_ += b.alto;
    } else if (def.mantenerJunta && b.alto + reserva <= espacioPaginaNueva() && y_ > yInicioContenido_ + 0.5) {
        nuevaPagina(a);
        ponerEnPagina(b, x0_, y_);
        y_ += b.alto;
    } else {
        // Too tall for the page: cut between items, carrying the rest over; a band that asks
        // for room below its start begins on a new page when too little is left.
        if (y_ > yInicioContenido_ + 0.5 && yMax_ - y_ < reserva) nuevaPagina(a);
        while (true) {
            const double libre = yMax_ - y_;
            if (b.alto <= libre + 0.5) {
                ponerEnPagina(b, x0_, y_);
                y_ += b.alto;
                break;
            }
            // The cut starts at the end of the free room and rises to the top of any unsplittable
            // item it would cross. Raising it can make it cross an item already checked, hence the
            // repeated passes: with 1000 free, B at 700 to 950 is clear, A at 900 to 1100 lifts
            // the cut to 900, and the next pass finds B crossed and lifts it to 700.
            double corte = libre;
            bool cambia = true;
            while (cambia) {
                cambia = false;
                for (const auto& el : b.elementos) {
                    if (el.partible) continue;
                    if (el.caja.top() < corte - 0.5 && el.caja.bottom() > corte + 0.5) {
                        corte = el.caja.top();
                        cambia = true;
                    }
                }
            }
            if (corte <= 0.5) {
                // Nothing can go above the cut. On a page with content the whole remainder is
                // tried again on a new one; on an empty page another break would gain nothing and
                // the loop would not end.
                if (y_ > yInicioContenido_ + 0.5) {
                    nuevaPagina(a);
                    continue;
                }
                corte = libre;  // one item taller than a page: it is cut
            }
            Bloque arriba, abajo;
            for (const auto& el : b.elementos) {
                if (el.caja.bottom() <= corte + 0.5) {
                    arriba.elementos << el;
                } else if (el.caja.top() >= corte - 0.5) {
                    Elemento e2 = el;
                    // What lies below the cut is measured from it again: with a cut at 2800, an
                    // item at 3000 goes to 200 in the carried part.
                    e2.caja.translate(0, -corte);
                    abajo.elementos << e2;
                } else if (el.partible) {
                    // A splittable item goes on both pages: a rule from 0 to 5000 cut at 2800
                    // gives 0 to 2800 here and 0 to 2200 on the next.
                    Elemento e1 = el, e2 = el;
                    e1.caja.setBottom(corte);
                    e2.caja.setTop(corte);
                    e2.caja.translate(0, -corte);
                    arriba.elementos << e1;
                    abajo.elementos << e2;
                } else {
                    // Reached only when the cut was forced on an empty page: the item stays in the
                    // upper part and nothing of it is carried over.
                    arriba.elementos << el;
                }
            }
            ponerEnPagina(arriba, x0_, y_);
            b.elementos = abajo.elementos;
            // y_ is not advanced for the upper part, since nuevaPagina sets it again. The
            // remainder goes round the loop and may be cut once more.
            b.alto -= corte;
            nuevaPagina(a);
        }
    }
    // The break is only noted: the page is made when another band comes, so a report that ends
    // here gets no blank last page.
    if (def.nuevaPaginaDespues) saltoPendiente_ = true;
}

void Compositor::colocar(const Bandas& bandas, Ambito& a) {
    for (const auto& b : bandas) {
        if (!bandaVisible(b, a)) continue;
        if (b.columnas > 1 || b.filas > 0) {
            colocarDetalleColumnas(b, a);
            continue;
        }
        // A full-width band goes below a row of cells left half filled, not over it.
        cerrarFilaColumnas();
        // Breaks come before componerBanda so that the header's format hooks run before this
        // band's, and a currency they set already applies to it. The same tests in colocarBloque
        // then find nothing left to do.
        if (saltoPendiente_ && paginaAbierta_) nuevaPagina(a);
        if (b.nuevaPaginaAntes && y_ > yInicioContenido_ + 0.5) nuevaPagina(a);
        Bloque bl = componerBanda(b, a, ancho_);
        colocarBloque(std::move(bl), b, a);
    }
}

void Compositor::cerrarFilaColumnas() {
    if (columna_ > 0) {
        y_ += altoCelda_;
        columna_ = 0;
    }
}

void Compositor::colocarDetalleColumnas(const BandaDef& b, Ambito& a) {
    if (saltoPendiente_) nuevaPagina(a);
    const int n = b.columnas;
    // The gaps lie between cells only: a width of 10000 with 3 columns and a gap of 200 gives
    // cells of 3200, the third from 6800 to 10000.
    const double anchoCelda = (ancho_ - (n - 1) * b.separacion) / n;
    // With a number of rows given, the cells share out the height of a new page; otherwise they
    // are as tall as the band's design.
    altoCelda_ = b.filas > 0 ? espacioPaginaNueva() / b.filas : b.alto;
    // Room is checked only at the start of a row, so the cells of one row stay on the same page.
    if (columna_ == 0 && y_ + altoCelda_ > yMax_ + 0.5) nuevaPagina(a);
    Bloque bl = componerBanda(b, a, anchoCelda);
    // A cell keeps to its place: what does not fit is left out.
    Bloque recortado;
    for (const auto& el : bl.elementos)
        if (el.caja.top() < altoCelda_ - 0.5) recortado.elementos << el;
    ambitoPagina_ = a;
    ponerEnPagina(recortado, x0_ + columna_ * (anchoCelda + b.separacion), y_);
    // y_ moves on only when the row is full; a shorter last row is closed by cerrarFilaColumnas.
    if (++columna_ >= n) {
        columna_ = 0;
        y_ += altoCelda_;
    }
}

Documento Compositor::componer(const Definicion& def) {
    // Only the address is kept, so the definition must outlive the layout.
    def_ = &def;
    ConfiguracionPagina cfg;
    cfg.papel = def.papel;
    cfg.horizontal = def.horizontal;
    cfg.margenSup = def.margenSup;
    cfg.margenInf = def.margenInf;
    cfg.margenIzq = def.margenIzq;
    cfg.margenDer = def.margenDer;
    if (g_.alIniciar) {
        // A start hook that throws does not stop the report; what it had already changed in cfg
        // still counts.
        try {
            g_.alIniciar(cfg);
        } catch (...) {
        }
    }
    doc_.titulo = t_.titulo.isEmpty() ? def.titulo : t_.titulo;
    doc_.papel = cfg.papel;
    doc_.horizontal = cfg.horizontal;
    doc_.margenSup = std::max(0.0, cfg.margenSup);
    doc_.margenInf = std::max(0.0, cfg.margenInf);
    doc_.margenIzq = std::max(0.0, cfg.margenIzq);
    doc_.margenDer = std::max(0.0, cfg.margenDer);
    x0_ = doc_.margenIzq;
    ancho_ = doc_.papel.width() - doc_.margenIzq - doc_.margenDer;
    // At least 360 twips, a quarter of an inch, must be left each way between the margins.
    if (ancho_ < 1440 / 4 || doc_.papel.height() - doc_.margenSup - doc_.margenInf < 1440 / 4)
        throw ErrorInforme(QString("Los márgenes del informe «%1» no dejan sitio en el papel.").arg(def.nombre));

    const Seleccion sel = Seleccion::analizar(t_.seleccion);
    Ambito a;
    a.def = &def;
    a.trabajo = &t_;
    a.moneda = &moneda_;
    leyendo_ = true;
    const Filas filas = consultar(def, &sel, t_.orden, a, {});
    leyendo_ = false;
    sobreTodas(a, filas);

    // The page footer's height, from the first record.
    altoPie_ = 0;
    {
        Ambito ap = a;
        // Measuring composes the bands for real, so the format hook of a named footer band also
        // runs here, before there is any page.
        for (const auto& b : def.piePagina)
            if (bandaVisible(b, ap)) altoPie_ += componerBanda(b, ap, ancho_).alto;
    }
    yMax_ = doc_.papel.height() - doc_.margenInf - altoPie_;
    // The first page is made whatever the query returned, so a report with no records still has
    // its header and footer. The check below has to follow it, as the header's height is known
    // only once it is placed.
    nuevaPagina(a);
    if (yMax_ - yInicioContenido_ < 1440 / 4)
        throw ErrorInforme(QString("Las cabeceras y pies del informe «%1» no dejan sitio en la página.").arg(def.nombre));
    filasTotales_ = int(filas.filas.size());
    Recorrido r;
    r.poner = [this](const Bandas& bandas, Ambito& am) {
        filaActual_ = std::max(0, am.fila);
        colocar(bandas, am);
    };
    r.abreGrupo = [this](const GrupoDef& grupo, Ambito& ag) {
        cerrarFilaColumnas();
        // The first record needs no break, and neither does a page with no content. The row of
        // cells is closed first so that y_ counts it.
        if (grupo.nuevaPagina && ag.fila > 0 && y_ > yInicioContenido_ + 0.5) nuevaPagina(ag);
    };
    r.antesDelPie = [this] {
        cerrarFilaColumnas();
        // Drops a break left by the last band, so that what follows can share its page.
        saltoPendiente_ = false;
    };
    recorrer(def, filas, a, r);
    // Page changes close only the page before, so the last one gets its footer here.
    cerrarPagina();

    // Page numbers, now that the pages are known.
    const QString total = QString::number(doc_.paginas.size());
    for (int i = 0; i < doc_.paginas.size(); ++i) {
        const QString num = QString::number(i + 1);
        for (auto& el : doc_.paginas[i].elementos)
            if (el.tipo == Elemento::Tipo::Texto && el.texto.contains(QChar(1))) {
                // The number goes into text already measured and wrapped; its box is not computed
                // again.
                el.texto.replace(kMarcaPagina, num);
                el.texto.replace(kMarcaPaginas, total);
            }
    }
    return doc_;
}

Definicion definicionParaTrabajo(const TrabajoImpresion& t) {
    QJsonObject json = leerJsonDefinicion(t.informe);
    const QJsonObject variantes = json.value("variantes").toObject();
    if (!variantes.isEmpty()) {
        const Seleccion sel = Seleccion::analizar(t.seleccion);
        // The selection's tables are tried in their order, and the first one with a variant, in
        // any letter case, decides. That variant is merged over the base definition and the others
        // are ignored.
        for (const QString& tabla : sel.tablas())
            for (auto it = variantes.begin(); it != variantes.end(); ++it)
                if (it.key().compare(tabla, Qt::CaseInsensitive) == 0) {
                    json = fundir(json, it.value().toObject());
                    json.remove("variantes");
                    return interpretarDefinicion(t.informe, json);
                }
    }
    return interpretarDefinicion(t.informe, json);
}

}  // namespace interno

namespace {

QHash<QString, Ganchos>& registroGanchos() {
    // Built on first use, so hooks can be registered during static initialisation, whatever the
    // order of the source files.
    static QHash<QString, Ganchos> r;
    return r;
}

QString claveInforme(const QString& informe) {
    // The folder, a .rpt or .json extension and the letter case do not count:
    // "Informes\Ventas.RPT" gives "ventas". Any other ending stays part of the name.
    QString n = informe.trimmed();
    n.replace('\\', '/');
    n = n.mid(n.lastIndexOf('/') + 1);
    if (n.endsWith(".rpt", Qt::CaseInsensitive) || n.endsWith(".json", Qt::CaseInsensitive)) n = n.left(n.lastIndexOf('.'));
    return n.toLower();
}

}  // namespace

void registrarGanchos(const QString& informe, Ganchos g) { registroGanchos().insert(claveInforme(informe), std::move(g)); }

// A name never registered gives empty hooks, which the layout tests before calling.
Ganchos ganchosDe(const QString& informe) { return registroGanchos().value(claveInforme(informe)); }

namespace {

// The largest photo decoded whole: a format that cannot decode at a smaller size (BMP, GIF)
// needs the whole picture in memory, 4 bytes a pixel, before it is scaled down.
constexpr qint64 kPixelesFotoMaximos = 256LL * 1000 * 1000;

// The toolkit refuses to decode a picture above a memory cap (128 MB: some 34 megapixels):
// raised as far as a photo of this size needs, never above kPixelesFotoMaximos.
void permitirFotoGrande(QSize tam) {
    if (!tam.isValid()) return;
    // Widened before multiplying, so that large dimensions cannot overflow an int.
    const qint64 pixeles = qint64(tam.width()) * tam.height();
    if (pixeles > kPixelesFotoMaximos) return;
    // Whole megabytes, rounded up, plus one to spare: 8000 x 6000 pixels take 192,000,000 bytes,
    // which gives 184 + 1 = 185.
    const int megas = int((pixeles * 4 + (1 << 20) - 1) >> 20) + 1;
    static QMutex cerrojo;
    QMutexLocker l(&cerrojo);
    // The limit belongs to the whole process, so the test and the change share a lock. Zero means
    // no limit in Qt, and setting one then would lower it.
    if (QImageReader::allocationLimit() > 0 && QImageReader::allocationLimit() < megas)
        QImageReader::setAllocationLimit(megas);
}

}  // namespace

QImage cargarFoto(const QString& ruta, QSize maximo) {
    try {
        const QString r = ruta.trimmed();
        if (r.isEmpty() || r.contains(QChar(0)) || !plataforma::esFicheroNormal(r)) return {};
        QImageReader lector(r);
        lector.setAutoTransform(true);
        lector.setDecideFormatFromContent(true);
        if (!lector.canRead()) return {};
        const QSize tam = lector.size();
        // Pictures are only ever reduced, in proportion: 4000 x 3000 into 800 x 800 is read as 800
        // x 600, and a smaller one keeps its size.
        if (maximo.isValid() && tam.isValid() && (tam.width() > maximo.width() || tam.height() > maximo.height()))
            lector.setScaledSize(tam.scaled(maximo, Qt::KeepAspectRatio));
        permitirFotoGrande(tam);
        QImage img = lector.read();
        if (img.isNull()) return {};
        return img;
    } catch (...) {
        return {};
    }
}

namespace {

// The job's database checked by the session and held for one read: the print shows one state of
// the file. A file that cannot be read is told as the report's data that cannot be read.
void leerComprobado(std::optional<plataforma::LecturaComprobada>& lectura, plataforma::ConexionBD& bd,
                    const QString& informe) {
    try {
        lectura.emplace(bd);
    } catch (const plataforma::ErrorBD& e) {
        // A session error goes on unchanged so that callers can tell it from unreadable data. The
        // optional belongs to the caller, which keeps the read held after this function returns.
        if (e.codigo() == plataforma::kCodigoErrorSesion) throw;
        throw interno::errorDeDatos(informe, e);
    }
}

}  // namespace

Documento componer(const Definicion& definicion, const TrabajoImpresion& trabajo, const Ganchos& ganchos) {
    // A job: the pages laid out so far are told as they are made.
    const QString titulo = !trabajo.titulo.isEmpty()      ? trabajo.titulo
                           : !definicion.titulo.isEmpty() ? definicion.titulo
                                                          : definicion.nombre;
    // Declared before the compositor, whose callbacks hold a reference to it, so that it is
    // destroyed after it.
    interno::AvanceInforme avance(plataforma::kTituloInformes,
                                  QString("Se está preparando el informe «%1».").arg(titulo));
    try {
        plataforma::ConexionBD bd(trabajo.baseDatos, true);
        std::optional<plataforma::LecturaComprobada> lectura;
        leerComprobado(lectura, bd, definicion.nombre);
        interno::Compositor c(trabajo, ganchos, bd);
        c.alPaginar([&avance](int paginas, double fraccion) { avance.paginas(paginas, fraccion); });
        c.alLeer([&avance](int filas) { avance.filas(filas); });
        return c.componer(definicion);
    } catch (const plataforma::ErrorBD& e) {
        if (e.codigo() == plataforma::kCodigoErrorSesion) throw;  // told as every refused session is
        throw interno::errorDeDatos(definicion.nombre, e, "No se puede leer la base de datos del informe «%1».");
    }
}

Documento componer(const TrabajoImpresion& trabajo) {
    if (trabajo.informe.trimmed().isEmpty()) throw ErrorInforme("No se ha indicado qué informe imprimir.");
    const Definicion def = interno::definicionParaTrabajo(trabajo);
    return componer(def, trabajo, ganchosDe(trabajo.informe));
}

QList<QVariantMap> registros(const TrabajoImpresion& trabajo) {
    const Definicion def = interno::definicionParaTrabajo(trabajo);
    QList<QVariantMap> r;
    try {
        plataforma::ConexionBD bd(trabajo.baseDatos, true);
        std::optional<plataforma::LecturaComprobada> lectura;
        leerComprobado(lectura, bd, def.nombre);
        // Empty hooks: no report code runs, and the rows come as the query gives them.
        interno::Compositor c(trabajo, Ganchos{}, bd);
        const Seleccion sel = Seleccion::analizar(trabajo.seleccion);
        QString moneda = trabajo.moneda;
        interno::Ambito a;
        a.def = &def;
        a.trabajo = &trabajo;
        a.moneda = &moneda;
        const interno::Filas f = c.consultar(def, &sel, trabajo.orden, a, {});
        for (const auto& fila : f.filas) {
            QVariantMap m;
            // The map sorts by column name, so the query's column order is lost, and of two
            // columns with the same name the later value stays.
            for (int i = 0; i < f.columnas.size(); ++i) m.insert(f.columnas[i], fila[i]);
            r << m;
        }
    } catch (const plataforma::ErrorBD& e) {
        if (e.codigo() == plataforma::kCodigoErrorSesion) throw;
        throw interno::errorDeDatos(def.nombre, e, "No se puede leer la base de datos del informe «%1».");
    }
    return r;
}

}  // namespace informes
