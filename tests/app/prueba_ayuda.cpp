// Every help page the program can open is there: the pages of the main window's "Ayuda" menu and
// toolbar button, and the page of every help control of every window the main window can open
// (its registry of child windows: a new window's page is caught without naming it here). Each
// page opened lies in the program folder laid out by the build, is not empty, is linked from the
// help index, and every page of the help folder shares the one style sheet, loads nothing from
// outside the program folder and links only to files that exist. The README stays a short front door.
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
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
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

}  // namespace

class PruebaAyuda : public QObject, public Interlocutor {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString contexto_;                        // the control being pressed
    QMap<QString, QStringList> abiertas_;     // page (relative to the program folder) -> who opened it
    QStringList fallos_;                      // help controls whose page could not be opened
    QMap<QString, QStringList> porVentana_;   // window -> pages its help controls opened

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

    // Every page of the help folder: Spanish, the one shared style sheet, nothing loaded from
    // outside the program folder, every link to a file that exists there, and reached from the
    // index.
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
