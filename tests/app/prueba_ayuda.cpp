// Every help page the program can open is there: the pages of the main window's "Ayuda" menu and
// toolbar button, and the page of every help control of every window the main window can open
// (its registry of child windows: a new window's page is caught without naming it here). Each
// page opened lies in the program folder laid out by the build, is not empty, is linked from the
// help index, and every page of the help folder shares the one style sheet, loads nothing from
// outside the program folder and links only to files that exist. Every name a page sets in bold
// is one the user finds on the window that opens it (or, for a menu path "A > B", in the menus);
// the README stays a short front door.
//
// RESTAURANTE_CAPTURAS=<folder> also saves a picture of each page opened, as a Qt text browser
// shows it (run under a virtual display with QT_QPA_PLATFORM=xcb to see it as on a desktop).
#include "arranque_programa.h"
#include "entorno.h"
#include "prueba_main.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/iconos.h"
#include "platform/programa.h"
#include "queries/formulario_consulta.h"
#include "registro/formulario_registro.h"
#include "shell/comandos.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

using namespace plataforma;
using shell::MDI;

namespace {

const QString kErrorApertura = "Error al intentar ejecutar el fichero";

// Copies a folder and everything under it.
bool copiarCarpeta(const QString& origen, const QString& destino) {
    QDir().mkpath(destino);
    QDirIterator it(origen, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString d = QDir(destino).filePath(QDir(origen).relativeFilePath(f));
        QDir().mkpath(QFileInfo(d).absolutePath());
        if (!QFile::copy(f, d)) return false;
    }
    return true;
}

QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The addresses a page or style sheet names: links, pictures, style sheets, scripts, CSS urls
// and imports.
QStringList referencias(const QString& texto) {
    static const QRegularExpression re(
        R"re((?:\b(?:href|src)\s*=\s*["']([^"']*)["'])|(?:url\(\s*["']?([^"')]*)["']?\s*\))|(?:@import\s+["']([^"']*)["']))re",
        QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        for (int i = 1; i <= 3; ++i)
            if (m.capturedStart(i) >= 0) r << m.captured(i).trimmed();
    }
    return r;
}

// A name as the user reads it, to compare a page's name with a window's: no accelerator "&",
// no markup, one blank between words, small letters, without a closing ":" or "...".
QString normalizar(QString t) {
    if (Qt::mightBeRichText(t)) t = QTextDocumentFragment::fromHtml(t).toPlainText();
    t.replace("&&", "\x01").remove('&').replace('\x01', '&');
    t.replace(QChar(0x00A0), ' ');
    t = t.simplified().toLower();
    static const QRegularExpression cola(R"((?:\s*(?::|\.\.\.|…))+$)");
    return t.remove(cola).trimmed();
}

// The names one window shows: captions, labels, button texts, tips, group titles, tab titles,
// column headings (a grid's heading row or its header), the items of a list of ticks, menu
// entries; and the menus that hang from its buttons, to follow a path "Buscar > Buscar por Nombre".
struct NombresVentana {
    QSet<QString> nombres;  // normalised
    QSet<QString> ayudas;   // tips of icon buttons: a page may name one by its first words
    struct Menu {
        QString texto;  // normalised: the entry's or the button's text or tip
        QList<Menu> entradas;
    };
    QList<Menu> menus;  // every menu entry or button that opens a menu, at any depth

    void anadir(const QString& t) {
        const QString n = normalizar(t);
        if (!n.isEmpty()) nombres << n;
    }
    void anadirAyuda(const QString& t) {
        const QString n = normalizar(t);
        if (!n.isEmpty()) ayudas << n;
    }
    static bool coincide(const QString& nombre, const QString& texto, bool ayuda) {
        return texto == nombre || (ayuda && texto.startsWith(nombre + ' '));
    }
    bool contiene(const QString& nombre) const {
        if (nombres.contains(nombre)) return true;
        for (const QString& a : ayudas)
            if (coincide(nombre, a, true)) return true;
        return false;
    }
    // The entries of a menu that shows, as a tree.
    static QList<Menu> entradasDe(QMenu* m) {
        QList<Menu> r;
        if (!m) return r;
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            r << Menu{normalizar(a->text()), entradasDe(a->menu())};
        }
        return r;
    }
    void anadirMenu(const QString& texto, QMenu* m) {
        Menu raiz{normalizar(texto), entradasDe(m)};
        anadir(texto);
        std::function<void(const Menu&)> todos = [&](const Menu& x) {
            menus << x;
            for (const Menu& e : x.entradas) {
                anadir(e.texto);
                if (!e.entradas.isEmpty()) todos(e);
            }
        };
        todos(raiz);
    }
    // A path "A > B > C": A opens a menu (an entry or a button of these names) holding B, and so on.
    bool contieneRuta(const QStringList& partes) const {
        QList<Menu> actuales;
        for (const Menu& m : menus)
            if (coincide(partes.first(), m.texto, ayudas.contains(m.texto))) actuales << m;
        for (int i = 1; i < partes.size() && !actuales.isEmpty(); ++i) {
            QList<Menu> siguientes;
            for (const Menu& m : actuales)
                for (const Menu& e : m.entradas)
                    if (e.texto == partes[i]) siguientes << e;
            actuales = siguientes;
        }
        return !actuales.isEmpty();
    }

    // Everything `w` holds, shown or hidden (a tab or a button shows in some states only).
    static NombresVentana de(QWidget* w) {
        NombresVentana r;
        // The caption, also without what follows its name ("Vinos - 3 / 120").
        r.anadir(w->windowTitle());
        r.anadir(w->windowTitle().section(" - ", 0, 0));
        QList<QWidget*> todos = w->findChildren<QWidget*>();
        todos << w;
        for (QWidget* h : todos) {
            if (!h->toolTip().isEmpty()) r.anadirAyuda(h->toolTip());
            if (auto* l = qobject_cast<QLabel*>(h)) r.anadir(l->text());
            if (auto* g = qobject_cast<QGroupBox*>(h)) r.anadir(g->title());
            if (auto* t = qobject_cast<QTabBar*>(h))
                for (int i = 0; i < t->count(); ++i) {
                    r.anadir(t->tabText(i));
                    r.anadirAyuda(t->tabToolTip(i));
                }
            if (auto* b = qobject_cast<QAbstractButton*>(h)) {
                r.anadir(b->text());
                QMenu* menu = nullptr;
                if (auto* p = qobject_cast<QPushButton*>(b)) menu = p->menu();
                if (auto* tb = qobject_cast<QToolButton*>(b))
                    menu = tb->defaultAction() ? tb->defaultAction()->menu() : tb->menu();
                if (menu) {
                    r.anadirMenu(b->text().isEmpty() ? b->toolTip() : b->text(), menu);
                    if (b->text().isEmpty()) r.anadirAyuda(b->toolTip());
                }
            }
            if (auto* v = qobject_cast<QTableView*>(h); v && v->model()) {
                QAbstractItemModel* m = v->model();
                // A grid of the program has no header of its own: its first row that shows is its
                // heading.
                int cabecera = 0;
                while (cabecera < m->rowCount() && v->isRowHidden(cabecera)) ++cabecera;
                for (int c = 0; c < m->columnCount(); ++c) {
                    if (!v->horizontalHeader()->isHidden())
                        r.anadir(m->headerData(c, Qt::Horizontal).toString());
                    if (qobject_cast<QTableWidget*>(v) && cabecera < m->rowCount())
                        r.anadir(m->index(cabecera, c).data().toString());
                }
            }
            // A list of ticks reads as a column of check boxes.
            if (auto* l = qobject_cast<QListWidget*>(h))
                for (int i = 0; i < l->count(); ++i)
                    if (l->item(i)->flags() & Qt::ItemIsUserCheckable) r.anadir(l->item(i)->text());
            if (auto* t = qobject_cast<QTreeWidget*>(h); t && !t->header()->isHidden())
                for (int c = 0; c < t->columnCount(); ++c) r.anadir(t->headerItem()->text(c));
        }
        // A toolbar's action is an icon button: its text is its tip. The entries of menus are
        // read from the buttons and the menu bar that open them, as far as they show.
        for (QAction* a : w->findChildren<QAction*>()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            for (QObject* o : a->associatedObjects())
                if (qobject_cast<QToolBar*>(o)) {
                    r.anadirAyuda(a->text());
                    r.anadirAyuda(a->toolTip());
                }
        }
        // The pop-up menus a window shows over its grids.
        for (QMenu* m : w->findChildren<QMenu*>())
            if (m->menuAction()->associatedObjects().isEmpty()) r.anadirMenu(m->title(), m);
        if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->menuBar())
            for (QAction* a : mw->menuBar()->actions())
                if (a->isVisible() && !a->isSeparator()) r.anadirMenu(a->text(), a->menu());
        return r;
    }
    void unir(const NombresVentana& o) {
        nombres.unite(o.nombres);
        ayudas.unite(o.ayudas);
        menus << o.menus;
    }
};

// The names a page sets in bold, as written (tags inside removed, entities read).
QStringList nombresEnNegrita(const QString& pagina) {
    static const QRegularExpression negrita(R"(<b(?:\s[^>]*)?>(.*?)</b>)",
                                            QRegularExpression::DotMatchesEverythingOption |
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    for (auto it = negrita.globalMatch(pagina); it.hasNext();)
        r << QTextDocumentFragment::fromHtml(it.next().captured(1)).toPlainText().simplified();
    return r;
}

}  // namespace

class PruebaAyuda : public QObject, public Interlocutor {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString contexto_;                        // the control being pressed
    QMap<QString, QStringList> abiertas_;     // page (relative to the program folder) -> who opened it
    QStringList fallos_;                      // help controls whose page could not be opened
    QMap<QString, QStringList> porVentana_;   // window -> pages its help controls opened
    QMap<QString, NombresVentana> nombres_;   // window ("Principal": the main window) -> its names

    static MDI* mdi() { return MDI::existente(); }

    // A page as a browser shows it, saved as a picture when pictures are asked for.
    static void capturar(const QUrl& url, QString nombre) {
        const QString carpeta = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
        if (carpeta.isEmpty()) return;
        QDir().mkpath(carpeta);
        QTextBrowser pagina;
        pagina.setWindowTitle(nombre);
        pagina.resize(900, 760);
        pagina.setSource(url);
        pagina.show();
        QCoreApplication::processEvents();
        nombre.replace('/', '_');
        pagina.grab().save(QDir(carpeta).filePath(nombre.replace(".htm", ".png")));
    }

    // Presses every help control of a window: toolbar keys "Ayuda", and buttons named "Ayuda..."
    // or carrying the help icon or a help tip (some of them explain with a message instead).
    void pulsarAyudas(QWidget* w, const QString& nombre) {
        const qint64 icono = plataforma::icono("Ayuda").cacheKey();
        for (QAction* a : w->findChildren<QAction*>()) {
            if (a->objectName() != "Ayuda" && !a->objectName().endsWith(":Ayuda")) continue;
            contexto_ = nombre + " › " + a->objectName();
            a->trigger();
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            const bool deAyuda = b->objectName().startsWith("Ayuda") || b->icon().cacheKey() == icono ||
                                 b->toolTip().contains("ayuda", Qt::CaseInsensitive);
            // A toolbar's button runs its action, pressed above.
            auto* herramienta = qobject_cast<QToolButton*>(b);
            if (!deAyuda || !b->isEnabled() || (herramienta && herramienta->defaultAction())) continue;
            contexto_ = nombre + " › " + b->objectName();
            b->click();
        }
        QCoreApplication::processEvents();
        contexto_.clear();
    }

public:
    // Every message answered (Aceptar, No, Cancelar); a failed opening is remembered with the
    // control that asked for it; every other prompt cancelled.
    Respuesta atender(const Peticion& p) override {
        if (p.tipo != "mensaje") return Respuesta::cancelar();
        if (p.titulo == kErrorApertura) fallos_ << contexto_ + ": " + p.texto;
        return Respuesta::boton_(p.botones == Botones::Aceptar                                        ? Boton::Aceptar
                                 : p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar ? Boton::No
                                                                                                     : Boton::Cancelar);
    }

private slots:
    void initTestCase() {
        shell::nombrarAplicacion();
        entorno_ = std::make_unique<EntornoPrueba>();
        // The help folder as the build laid it out beside the program.
        QVERIFY(copiarCarpeta(QStringLiteral(RUTA_AYUDA), entorno_->ruta("Ayuda")));
        establecerCarpetaPrograma(entorno_->carpeta());
        const QString bd = entorno_->crearBaseDatosConDatos();
        EntornoPrueba::ejecutarSql(bd, "DELETE FROM USUARIOS");  // the administrator: every right
        entorno_->apuntarBaseDatos(bd);
        establecerMedidorPantalla([] { return QSize(1366, 768); });
        establecerTerminador([](int) {});
        const QString carpeta = QDir(entorno_->carpeta()).canonicalPath();
        establecerAbridor([this, carpeta](const QUrl& url) {
            const QString ruta = QFileInfo(url.toLocalFile()).canonicalFilePath();
            const QString relativa = QDir(carpeta).relativeFilePath(ruta);
            if (url.isLocalFile() && relativa.startsWith("Ayuda/")) {
                if (!abiertas_.contains(relativa)) capturar(url, relativa);
                abiertas_[relativa] << contexto_;
                porVentana_[contexto_.section(" › ", 0, 0)] << relativa;
            }
            return true;
        });
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
        QVERIFY(arrancarPrograma(this));
    }
    void cleanupTestCase() {
        instalarInterlocutor(interlocutorReal());
        MDI::descargar();
    }

    // The main window: every entry of the "Ayuda" menu and the toolbar's help button.
    void ayuda_de_la_ventana_principal() {
        QAction* menu = mdi()->item("ayuda");
        QVERIFY(menu && menu->menu());
        QList<QAction*> entradas;
        std::function<void(QMenu*)> recoger = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->isSeparator()) continue;
                if (a->menu()) recoger(a->menu());
                else entradas << a;
            }
        };
        recoger(menu->menu());
        nombres_["Principal"] = NombresVentana::de(mdi());
        QSet<QWidget*> antes;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible()) antes.insert(t);
        for (QAction* a : entradas) {
            contexto_ = "Principal › " + a->text().remove('&');
            a->trigger();
        }
        // What an entry opened that is not a page (the about box) is closed.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && !antes.contains(t) && !qobject_cast<QMenu*>(t)) t->close();
        QCoreApplication::processEvents();
        // The contents and a guide for each of the three tasks, at least.
        QVERIFY2(porVentana_.value("Principal").size() >= 4, qPrintable(porVentana_.value("Principal").join(", ")));
        contexto_ = "Principal › Toolbar1:Ayuda";
        mdi()->item("Toolbar1:Ayuda")->trigger();
        contexto_.clear();
        QVERIFY(abiertas_.contains("Ayuda/index.htm"));
        QVERIFY2(fallos_.isEmpty(), qPrintable(fallos_.join('\n')));
    }

    // Every window the main window can open: each of its help controls.
    void ayuda_de_cada_ventana() {
        const QStringList ventanas = MDI::ventanasRegistradas();
        QVERIFY(ventanas.size() > 20);
        for (const QString& nombre : ventanas) {
            QWidget* w = mdi()->abrirVentana(nombre);
            QVERIFY2(w, qPrintable(nombre));
            if (auto* r = qobject_cast<registro::Formulario_registro*>(w); r && r->Timer1()->isActive()) r->Timer1_Timer();
            if (auto* c = qobject_cast<consultas::Formulario_consulta*>(w); c && c->Timer1()->isActive()) c->Timer1_Timer();
            QCoreApplication::processEvents();
            nombres_[w->objectName()] = NombresVentana::de(w);
            pulsarAyudas(w, w->objectName());
            for (QMdiSubWindow* s : mdi()->area()->subWindowList()) s->close();
            QCoreApplication::processEvents();
        }
        QVERIFY2(fallos_.isEmpty(), qPrintable("Ayuda que no se abre:\n" + fallos_.join('\n')));
        qInfo().noquote() << abiertas_.size() << "páginas abiertas desde" << porVentana_.size() << "ventanas:"
                          << abiertas_.keys().join(", ");
        // The windows with a page of their own: record, query and settings windows, the
        // database tools.
        QVERIFY2(porVentana_.size() > 25, qPrintable(porVentana_.keys().join(", ")));
    }

    // Each page opened: under Ayuda/, not empty, linked from the index.
    void cada_pagina_abierta_esta_en_el_indice() {
        QVERIFY(abiertas_.size() > 25);
        const QString carpeta = entorno_->ruta("Ayuda");
        QSet<QString> enlazadas;
        for (const QString& ref : referencias(leer(QDir(carpeta).filePath("index.htm")))) {
            const QString r = QUrl(ref).path();
            if (r.isEmpty()) continue;
            enlazadas << QDir::cleanPath("Ayuda/" + r);
        }
        QStringList faltan;
        for (auto it = abiertas_.cbegin(); it != abiertas_.cend(); ++it) {
            const QString& pagina = it.key();
            QVERIFY2(pagina.endsWith("/index.htm"), qPrintable(pagina));
            QVERIFY2(leer(entorno_->ruta(pagina)).contains("<h1>"), qPrintable(pagina + ": vacía"));
            if (pagina != "Ayuda/index.htm" && !enlazadas.contains(pagina))
                faltan << pagina + " (" + it.value().join(", ") + ")";
        }
        QVERIFY2(faltan.isEmpty(), qPrintable("Sin enlace en Ayuda/index.htm:\n" + faltan.join('\n')));
    }

    // Each name a page sets in bold is one the user finds: a caption, label, button, tip, group
    // title, column heading, tab title or menu entry of a window that opens the page, or of the
    // main window, always in view; "A > B" is a path through their menus. A page that no window
    // opens but the main window (the index, the guides, the common page) names what is on the
    // windows of the pages it links to or is linked from.
    void cada_pagina_nombra_lo_que_muestra_su_ventana() {
        QVERIFY(nombres_.contains("Principal"));
        const QDir carpeta(entorno_->ruta("Ayuda"));
        QMap<QString, QSet<QString>> abridores;  // page -> windows whose help opened it
        for (auto it = porVentana_.cbegin(); it != porVentana_.cend(); ++it)
            if (it.key() != "Principal")
                for (const QString& pagina : it.value()) abridores[pagina] << it.key();
        QMap<QString, QString> textos;
        QMap<QString, QSet<QString>> vecinas;  // page -> pages it links to or is linked from
        QDirIterator it(carpeta.path(), {"*.htm"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            const QString pagina = "Ayuda/" + carpeta.relativeFilePath(ruta);
            textos[pagina] = leer(ruta);
            for (const QString& ref : referencias(textos[pagina])) {
                const QUrl url(ref);
                if (!url.scheme().isEmpty() || url.path().isEmpty()) continue;
                const QString destino = QDir::cleanPath(QFileInfo(pagina).path() + '/' + url.path());
                vecinas[pagina] << destino;
                vecinas[destino] << pagina;
            }
        }
        QStringList defectos;
        int comprobados = 0;
        for (auto p = textos.cbegin(); p != textos.cend(); ++p) {
            QSet<QString> ventanas = abridores.value(p.key());
            if (ventanas.isEmpty())
                for (const QString& v : vecinas.value(p.key())) ventanas.unite(abridores.value(v));
            NombresVentana permitidos = nombres_.value("Principal");
            for (const QString& v : ventanas) permitidos.unir(nombres_.value(v));
            for (const QString& nombre : nombresEnNegrita(p.value())) {
                QStringList partes;
                for (const QString& parte : nombre.split(" > ")) partes << normalizar(parte);
                ++comprobados;
                if (partes.size() > 1 ? permitidos.contieneRuta(partes) : permitidos.contiene(partes.first()))
                    continue;
                QStringList quien(ventanas.cbegin(), ventanas.cend());
                quien.sort();
                defectos << p.key() + ": «" + nombre + "» no está en " +
                                (quien.isEmpty() ? "la ventana principal" : quien.join(", "));
            }
        }
        QVERIFY(comprobados > 100);
        for (const QString& d : defectos) qWarning().noquote() << d;
        QVERIFY2(defectos.isEmpty(),
                 qPrintable(QString::number(defectos.size()) + " nombres que no se encuentran (arriba)"));
    }

    // Every page of the help folder: Spanish, titled by its heading, the one shared style sheet,
    // nothing loaded from outside the program folder, every link to a file that exists there, and
    // reached from the index.
    void cada_pagina_enlaza_dentro_de_la_carpeta() {
        const QDir carpeta(entorno_->ruta("Ayuda"));
        const QString raiz = carpeta.canonicalPath();
        QStringList defectos;
        QStringList paginas;
        QDirIterator it(carpeta.path(), {"*.htm", "*.html", "*.css"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) paginas << it.next();
        QVERIFY(paginas.size() > 25);
        QSet<QString> alcanzadas;
        for (const QString& ref : referencias(leer(carpeta.filePath("index.htm"))))
            alcanzadas << QFileInfo(carpeta.filePath(QUrl(ref).path())).canonicalFilePath();
        for (const QString& p : paginas) {
            const QString texto = leer(p);
            const QString nombre = carpeta.relativeFilePath(p);
            const bool html = !p.endsWith(".css");
            if (html) {
                if (!texto.contains(R"(<html lang="es">)")) defectos << nombre + ": no declara el español";
                // The title: the page's heading and the help's name, once.
                static const QRegularExpression titulo("<title>(.*)</title>"), cabecera("<h1>(.*)</h1>");
                const QString h1 = cabecera.match(texto).captured(1);
                const QString esperado =
                    nombre == "index.htm" ? QString("Ayuda de Trebalu") : h1 + " - Ayuda de Trebalu";
                const QString leido = titulo.match(texto).captured(1);
                if (leido != esperado) defectos << nombre + ": título «" + leido + "», no «" + esperado + "»";
                if (texto.contains("<style", Qt::CaseInsensitive)) defectos << nombre + ": estilo propio";
                if (texto.contains("<script", Qt::CaseInsensitive)) defectos << nombre + ": programa incrustado";
            }
            bool hojaComun = !html;
            for (const QString& ref : referencias(texto)) {
                const QUrl url(ref);
                if (!url.scheme().isEmpty() || ref.startsWith("//") || ref.startsWith('/')) {
                    defectos << nombre + ": «" + ref + "» fuera de la carpeta del programa";
                    continue;
                }
                if (url.path().isEmpty()) continue;  // "#seccion" on the same page
                const QString destino =
                    QFileInfo(QFileInfo(p).absoluteDir().filePath(url.path())).canonicalFilePath();
                if (destino.isEmpty() || !destino.startsWith(raiz + '/')) {
                    defectos << nombre + ": «" + ref + "» no lleva a ningún fichero de la ayuda";
                    continue;
                }
                if (destino == raiz + "/estilo.css") hojaComun = true;
            }
            if (!hojaComun) defectos << nombre + ": no usa la hoja de estilo común (estilo.css)";
            if (html && nombre != "index.htm" && !alcanzadas.contains(QFileInfo(p).canonicalFilePath()))
                defectos << nombre + ": sin enlace desde index.htm";
        }
        QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join('\n')));
    }

    // The README is a front door: short, naming the program as it names itself, and every file
    // it links to exists (the benchmarks' and the developers' pages among them).
    void readme_breve() {
        const QString ruta = QStringLiteral(RUTA_README);
        const QString texto = leer(ruta);
        QVERIFY(!texto.isEmpty());
        QVERIFY2(texto.count('\n') < 200, qPrintable(QString::number(texto.count('\n'))));
        QVERIFY(texto.contains("Trebalu"));
        static const QRegularExpression enlace(R"(\]\(([^)#\s]+)(?:#[^)]*)?\))");
        QStringList enlazados;
        for (auto it = enlace.globalMatch(texto); it.hasNext();) {
            const QString destino = it.next().captured(1);
            enlazados << destino;
            QVERIFY2(QFileInfo::exists(QFileInfo(ruta).absoluteDir().filePath(destino)), qPrintable(destino));
        }
        QVERIFY(enlazados.contains("bench/README.md"));
        QVERIFY(enlazados.contains("docs/desarrollo.md"));
    }
};

PRUEBA_MAIN(PruebaAyuda)

#include "prueba_ayuda.moc"
