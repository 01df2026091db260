// The files the engine reads beside a database (its journal, its write-ahead log and that log's
// shared memory) and the jobs that write a file under a name: every job that writes a file the
// user names (and the restore and the compaction, which write the working database's), run as the
// user runs it, with what another database's engine left beside that name, and with the engine's
// own names of the program's databases as the name. The jobs are found by running every command
// of the main window, of every window it registers and of every print preview they open.
#include "abrir_ventana.h"
#include "apoyo_copias.h"
#include "db_admin/bd_importar.h"
#include "db_admin/comandos_bd.h"
#include "db_admin/compactar.h"
#include "escritor_jet.h"
#include "gestos_ventana.h"
#include "platform/ejecutar.h"
#include "platform/destino.h"
#include "platform/ini.h"
#include "sesion/perfil.h"
#include "platform/informes/pagina.h"
#include "platform/informes/vista_previa.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "queries/formulario_consulta.h"
#include "shell/comandos.h"
#include "shell/inicio_sesion.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"
#include "yield_tests/test_rendimiento.h"

#include <QApplication>
#include <QMap>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <csignal>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plataforma;
using shell::MDI;

namespace {

const QStringList kSufijos{"-journal", "-wal", "-shm"};

// The engine's files that lie beside the name `ruta`.
QStringList restosJunto(const QString& ruta) {
    QStringList r;
    for (const QString& s : kSufijos)
        if (QFileInfo::exists(ruta + s)) r << QFileInfo(ruta + s).fileName();
    return r;
}

// Runs `sql` on the file at `ruta` through a raw connection of the engine (another program).
void otroPrograma(sqlite3* h, const char* sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &msg);
    const QString texto = msg ? QString::fromUtf8(msg) : QString();
    sqlite3_free(msg);
    QVERIFY2(rc == SQLITE_OK, qPrintable(texto));
}

// What the file at `ruta` holds as another program of the engine opens it (playing whatever lies
// beside it): its tables, the result of the engine's integrity check and the rows of `tabla`.
struct Contenido {
    QStringList tablas;
    QString integridad;
    int filas = -1;
};
Contenido abrirComoOtroPrograma(const QString& ruta, const QString& tabla) {
    Contenido c;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        auto leer = [h](const QString& sql, QStringList* todas) {
            sqlite3_stmt* s = nullptr;
            QString primera;
            if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK) {
                while (sqlite3_step(s) == SQLITE_ROW) {
                    const QString v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                    if (primera.isNull()) primera = v;
                    if (todas) *todas << v;
                }
            } else {
                primera = "error: " + QString::fromUtf8(sqlite3_errmsg(h));
            }
            sqlite3_finalize(s);
            return primera;
        };
        leer("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", &c.tablas);
        c.integridad = leer("PRAGMA integrity_check", nullptr);
        bool ok = false;
        const int n = leer("SELECT COUNT(*) FROM \"" + tabla + "\"", nullptr).toInt(&ok);
        c.filas = ok ? n : -1;
    }
    sqlite3_close(h);
    return c;
}

// What another database's engine leaves behind, made once per row in `carpeta`: the files and the
// suffix each takes beside a name.
//  - "diario": the hot journal of a process killed in the middle of a write (a real second process
//    of the engine, escrituraMatada): played into whatever file it lies beside, it turns it into
//    that database.
//  - "wal": the write-ahead log of a database in WAL mode and its shared memory, taken while its
//    program had them open: whatever file it lies beside is read through it.
QList<QPair<QString, QString>> restosDeOtraBase(EntornoPrueba& e, const QString& tipo) {
    QList<QPair<QString, QString>> r;
    if (tipo == "diario") {
        const QString otra = e.crearBaseDatosSql("ajena_diario.db", "CREATE TABLE AJENA (X TEXT);"
                                                                   "INSERT INTO AJENA VALUES ('de otro'), ('clave ajena');");
        escrituraMatada(otra, "CREATE TABLE AJENA2 (Y); UPDATE AJENA SET X = X || '!'");
        if (QTest::currentTestFailed()) return r;
        r << qMakePair(otra + "-journal", QString("-journal"));
    } else if (tipo == "wal") {
        const QString otra = e.crearBaseDatosSql("ajena_wal.db", "CREATE TABLE PREVIA (Z);");
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(otra).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        otroPrograma(h, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE AJENA (X TEXT);"
                        "INSERT INTO AJENA VALUES ('de otro'), ('clave ajena');");
        const QString copias = e.ruta("copias_wal");
        QDir().mkpath(copias);
        for (const QString s : {"-wal", "-shm"}) {
            const QString copia = copias + "/ajena" + s;
            QFile::copy(otra + s, copia);
            r << qMakePair(copia, s);
        }
        sqlite3_close(h);
    }
    return r;
}

void plantar(const QList<QPair<QString, QString>>& restos, const QString& junto) {
    for (const auto& [fichero, sufijo] : restos) {
        QFile::remove(junto + sufijo);
        QVERIFY(QFile::copy(fichero, junto + sufijo));
    }
}

// Another program working on a database named `ruta` in WAL mode, which somebody deleted meanwhile:
// its log and the log's shared memory stay beside the name, held open (a second process of the
// engine, ended with the object).
class OtroProgramaEnWal {
public:
    explicit OtroProgramaEnWal(const QString& ruta) {
        int tubo[2];
        if (::pipe(tubo) != 0) return;
        hijo_ = ::fork();
        if (hijo_ == 0) {
            ::alarm(60);
            sqlite3* h = nullptr;
            sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            sqlite3_exec(h, "PRAGMA journal_mode = WAL; CREATE TABLE AJENA (X TEXT); INSERT INTO AJENA VALUES ('de otro');",
                         nullptr, nullptr, nullptr);
            const char listo = 'x';
            if (::write(tubo[1], &listo, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        ::close(tubo[1]);
        char c = 0;
        const bool listo = hijo_ > 0 && ::read(tubo[0], &c, 1) == 1;
        ::close(tubo[0]);
        [&] { QVERIFY(listo); }();
        QFile::remove(ruta);
    }
    ~OtroProgramaEnWal() {
        if (hijo_ <= 0) return;
        ::kill(hijo_, SIGKILL);
        ::waitpid(hijo_, nullptr, 0);
    }
    OtroProgramaEnWal(const OtroProgramaEnWal&) = delete;
    OtroProgramaEnWal& operator=(const OtroProgramaEnWal&) = delete;

private:
    pid_t hijo_ = -1;
};

// An edition-1 database: the five tables the import requires and every table it copies, one
// product.
QString crearV1(const QString& ruta) {
    const jet::Columna nada{"Nada", jet::Tipo::Largo};
    QList<jet::Tabla> t;
    t << jet::Tabla{"PRODUCTOS",
                    {{"IDPRODUCTO", jet::Tipo::Largo}, {"PRODUCTO", jet::Tipo::Texto}, {"NUMPRODUCTO", jet::Tipo::Largo}},
                    {{1, "Arroz", 1001}}};
    for (const char* n : {"MATERIAL", "FAMILIA", "clasificacion", "Fichasproduccion", "Materiales Restaurante",
                          "FICHASPRODUCTO", "Clientes", "Menus", "Menus_fichas", "Carta", "Carta_fichas",
                          "Fichasproelaboraciones", "Costos", "Control_cubiertos_nombres", "Control_cubiertos",
                          "Proveedores", "Prodpro", "Bodega", "Variedaduva", "Vinos", "Vinovariedad", "Vino_ficha_SOLV",
                          "Clasifichasdeproduccion", "Fichasdeproduccion", "Relacionalfichasproductos",
                          "Fichaselaboraciones", "HISTORICOS_MENUS", "historicos_menusfichas", "vino_ficha_histo_SOLV"})
        t << jet::Tabla{n, {nada}, {}};
    QString error;
    [&] { QVERIFY2(jet::escribir(ruta, t, &error), qPrintable(error)); }();
    return ruta;
}

// Every job that writes a file under a name: the user's (the commands of the main window, of the
// windows it registers and of the print previews, found by running them: a query's export, a
// report's PDF, its print to a file, the edition-1 import) and the working database's (the
// restore, the compaction).
struct Trabajo {
    const char* nombre;
    const char* orden;    // the command of the main window that runs it ("" for a window's own)
    const char* fichero;  // the file it writes, in the folder "salida"; empty: the working database
    const char* tabla;    // a database it writes: the table whose rows say what it holds (else "")
    int filas = 0;        // its rows
    const char* dialogos = "";  // a window's own: the titles of the dialogs its commands ask ("a|b")
};
const QList<Trabajo>& trabajos() {
    static const QList<Trabajo> t{
        {"copia de seguridad", "hac_seg", "copia.zip", "", 0},
        {"nueva base de datos", "crear_BD", "Nueva.mdb", "PRODUCTOS", 3},
        {"exportar fichas", "Exportar_fichas", "fichas.par", "FICHASPRODUCCION", 1},
        {"exportar consulta", "", "clientes.xlsx", "", 0, "Exportar resultados de la consulta"},
        {"exportar pdf", "", "informe.pdf", "", 0, "Exportar a PDF"},
        {"imprimir en fichero", "", "impreso.pdf", "", 0, "Imprimir"},
        {"impresora en fichero", "cambimp", "impresora.pdf", "", 0},
        {"importar datos", "", "Importada.mdb", "PRODUCTOS", 1,
         "Indicar la ubicación de la Base de Datos a importar|Indicar Base de Datos de destino"},
        {"recuperar copia", "rec_seg", "", "PRODUCTOS", 3},
        {"compactar", "compact", "", "PRODUCTOS", 3},
    };
    return t;
}

// The dialogs that name a file no job writes under that name: "Base de Datos en red" names the
// database the program works on, which it only opens (a name that is not one, ".mdb-journal"
// among them, is refused for its extension).
const QStringList kSinEscritura{"Indicar la ubicación de la Base de Datos"};

// A user who goes ahead with every command: each message answered with its default (Sí,
// Aceptar), a pick list with its first item ticked, a dialog that can name a file to write (a
// file dialog, the print dialog, the printer's set-up) noted by its title and cancelled, the
// log-in and every other question cancelled. While windows are closed (`cerrando`), a question
// is answered No: nothing typed is saved.
class UsuarioQueSigue : public Interlocutor {
public:
    UsuarioQueSigue() : anterior_(instalarInterlocutor(this)) {}
    ~UsuarioQueSigue() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "guardar_fichero" || p.tipo == "ubicacion_fichero" || p.tipo == "imprimir" ||
            p.tipo == "impresora") {
            ficheros << p.titulo;
            return Respuesta::cancelar();
        }
        if (p.tipo == "mensaje") {
            const bool pregunta = p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar;
            if (cerrando && pregunta) return Respuesta::boton_(Boton::No);
            return Respuesta::boton_(p.defecto != Boton::Ninguno ? p.defecto : pregunta ? Boton::Si : Boton::Aceptar);
        }
        if (p.tipo == "Preguntar_item_check" && !p.lista.isEmpty()) {
            Respuesta r;
            r.valor = QVariantList{0};
            return r;
        }
        if (p.tipo == "Login") acceso::InicioSesion::cancelar();
        return Respuesta::cancelar();
    }
    QStringList ficheros;  // the titles of the dialogs that asked for a file to write
    bool cerrando = false;

private:
    Interlocutor* anterior_;
};

// What a walk over the gestures of windows found: for each gesture that asked for a file to
// write (where it lies), the titles of the dialogs it asked; how many gestures it made and print
// previews it walked, and what it passed over (gestos::Pasadas, by reason); and what it could
// not walk (a declared command without a gesture it knows, a gesture it does not know how to make).
struct Recorrido {
    QMap<QString, QStringList> preguntan;
    int hechas = 0, vistas = 0;
    gestos::Pasadas pasadas;
    QStringList fallos;
};

// The links whose way passes through a folder reached by a link (a relative link, a chain): a
// link that holds the file's absolute path is the case of the file's own name to every job here,
// which takes the file such a link names before anything else.
QList<TipoEnlace> enlacesConCarpeta() {
    QList<TipoEnlace> r;
    for (const TipoEnlace& e : tiposEnlace())
        if (e.enlace != Enlace::Absoluto) r << e;
    return r;
}

const Trabajo* trabajo(const QString& nombre) {
    for (const Trabajo& t : trabajos())
        if (nombre == t.nombre) return &t;
    return nullptr;
}

// The program folder's own files as the build lays it out (PROGRAMA_DIR): each file of the folder
// itself, and, for each of its subfolders, the first file (in name order) of each kind of file it
// holds (by extension), each by its path inside the folder. The database the build's settings
// name is a database of the program, ruled as such: it is left out and named in `fuera`.
QStringList ficherosDelPrograma(QStringList* fuera) {
    const QDir carpeta(PROGRAMA_DIR);
    const QString base = QFileInfo(LeerDeIni("Servidor", "Localizacion", carpeta.filePath("Fichero.INI"))).fileName();
    QStringList r;
    for (const QFileInfo& f : carpeta.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (f.isFile()) {
            if (f.fileName() == base) *fuera << f.fileName() + " (la base de datos que nombra su configuración)";
            else r << f.fileName();
            continue;
        }
        QStringList clases;
        QDirIterator it(f.absoluteFilePath(), QDir::Files, QDirIterator::Subdirectories);
        QStringList dentro;
        while (it.hasNext()) dentro << carpeta.relativeFilePath(it.next());
        dentro.sort();
        for (const QString& d : dentro)
            if (const QString clase = QFileInfo(d).suffix().toLower(); !clases.contains(clase)) {
                clases << clase;
                r << d;
            }
    }
    return r;
}

}  // namespace

Q_DECLARE_METATYPE(Enlace)

class PruebaDiarioSobrante : public PruebaCopias {
    Q_OBJECT

    QString zip_;  // a backup of the working database (the restore's)
    QString v1_;   // an edition-1 database (the import's)
    // The file dialog of a new database or of an import's target may ask again (a name that
    // exists): the second time it is cancelled.
    bool otraVez_ = false;

    // Sets up what `t` needs and opens the program on the working database, by its own name or
    // through a link of kind `enlace` (the file stays at `bd_`).
    void preparar(const Trabajo& t, Enlace enlace = Enlace::Ninguno) {
        QDir(e_->carpeta()).mkpath("salida");
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA) VALUES "
                                        "(1, 1, 'Tarta de queso');"
                                        "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (5, 'Luis');");
        // The templates of the exchange file and of the edition-1 import, as the build makes them.
        EntornoPrueba::ejecutarSql(e_->crearBaseDatos("Export.dll"), "DELETE FROM FICHASPRODUCCION;");
        e_->crearBaseDatos("Template.dll");
        if (QString(t.nombre) == "importar datos") v1_ = crearV1(e_->ruta("Trebalu.mdb"));
        if (QString(t.nombre) == "recuperar copia") zip_ = copiaActual();
        cerrarConexionesLibres();
        QString nombre = bd_;
        if (enlace != Enlace::Ninguno) {
            nombre = e_->ruta("enlace/Restaurante.mdb");
            enlazar(enlace, nombre, bd_);
            if (QTest::currentTestFailed()) return;
        }
        abrirProgramaConHerramientas(*e_, nombre);
        programa::registrarComandos(MDI::existente());
    }

    // The job `t` as the user runs it, its file named `destino`: the messages it showed. `durante`
    // runs while it works (the compaction's check of its new file; a print, before its dialog).
    QList<Peticion> ejecutar(const Trabajo& t, const QString& destino, const std::function<void()>& durante = {}) {
        const QString nombre = t.nombre;
        MDI* mdi = MDI::existente();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        if (nombre == "copia de seguridad") {
            g.responderTexto("guardar_fichero", destino);
            mdi->ejecutarComando("hac_seg");
        } else if (nombre == "nueva base de datos") {
            g.responderTexto("ubicacion_fichero", destino);
            if (otraVez_) g.cancelar("ubicacion_fichero");
            mdi->ejecutarComando("crear_BD");
        } else if (nombre == "exportar fichas") {
            g.responderCon("Preguntar_item_check", [](const Peticion&) {
                Respuesta r;
                r.valor = QVariantList{0};
                return r;
            });
            g.responderTexto("ubicacion_fichero", destino);
            if (otraVez_) g.cancelar("ubicacion_fichero");
            mdi->ejecutarComando("Exportar_fichas");
        } else if (nombre == "exportar consulta") {
            mdi->ejecutarComando("consulta_clientes");
            auto* w = qobject_cast<consultas::Consulta_predefinida*>(mdi->primeraVentanaHija());
            [&] { QVERIFY(w); }();
            if (!w) return {};
            w->Consulta()->setCurrentText("Todos los Clientes");
            w->Ejecutar();
            g.responderTexto("guardar_fichero", destino).responder("mensaje", Boton::No);
            w->Exportar_Xls();
        } else if (nombre == "exportar pdf") {
            informes::Documento d;
            d.titulo = "Listado";
            informes::Elemento texto;
            texto.caja = QRectF(1000, 1000, 4000, 300);
            texto.texto = "Listado de prueba";
            d.paginas << informes::Pagina{{texto}};
            informes::VistaPrevia v;
            v.mostrar(d);
            g.responderTexto("guardar_fichero", destino);
            v.exportarPdf();
        } else if (nombre == "imprimir en fichero" || nombre == "impresora en fichero") {
            // A query's result printed from its preview: the print dialog names the file (its
            // "print to file"), or the program's printer was set to print to it beforehand.
            ponerInformes();
            auto aFichero = [destino](QPrinter* impresora) {
                impresora->setOutputFormat(QPrinter::PdfFormat);
                impresora->setOutputFileName(destino);
            };
            if (nombre == "impresora en fichero") {
                g.responderCon("impresora", [&](const Peticion&) {
                    aFichero(&shell::impresoraPrograma());
                    return Respuesta::boton_(Boton::Aceptar);
                });
                mdi->ejecutarComando("cambimp");
            }
            mdi->ejecutarComando("consulta_clientes");
            auto* w = qobject_cast<consultas::Consulta_predefinida*>(pruebas::cargarYa(mdi->primeraVentanaHija()));
            [&] { QVERIFY(w); }();
            if (!w) return {};
            w->Consulta()->setCurrentText("Todos los Clientes");
            w->Ejecutar();
            w->Imprimir();
            auto* v = mdi->findChild<informes::VistaPrevia*>("Informe");
            [&] { QVERIFY2(v, qPrintable(textos(g.mensajes()))); }();
            if (!v) return {};
            g.responderCon("imprimir", [&](const Peticion& p) {
                if (nombre == "imprimir en fichero")
                    aFichero(reinterpret_cast<QPrinter*>(p.datos.value("impresora").value<quintptr>()));
                return Respuesta::boton_(Boton::Aceptar);
            });
            if (durante) durante();  // the query's print wrote its rows: the print itself follows
            v->imprimir();
            shell::impresoraPrograma().setOutputFileName({});  // the next print goes to the printer again
        } else if (nombre == "importar datos") {
            mdi->ejecutarComando("importar_datos");
            auto* w = mdi->findChild<bdadmin::BD_Importar*>("BD_Importar");
            [&] { QVERIFY(w); }();
            if (!w) return {};
            g.responderTexto("ubicacion_fichero", v1_);
            w->Cambiar_ubicacion_BD_Click();
            g.responderTexto("ubicacion_fichero", destino);
            if (otraVez_) g.cancelar("ubicacion_fichero");
            w->Importar_informacion_Click();
        } else if (nombre == "recuperar copia") {
            g.responderTexto("abrir_fichero", zip_);
            mdi->ejecutarComando("rec_seg");
        } else if (nombre == "compactar") {
            bool hecho = false;
            establecerMostradorProgreso([&](const QString&, const QString&, double) {
                if (!hecho && durante) durante();
                hecho = true;
            });
            mdi->ejecutarComando("compact");
            bdadmin::CompactarBD* w = nullptr;
            for (QWidget* x : QApplication::allWidgets())
                if (auto* c = qobject_cast<bdadmin::CompactarBD*>(x)) w = c;
            [&] { QVERIFY(w); }();
            if (w) {
                w->Command1()->click();
                w->close();
            }
            establecerMostradorProgreso({});
        }
        QCoreApplication::processEvents();
        if (MDI* m = MDI::existente()) m->area()->closeAllSubWindows();
        [&] {
            const bool repetible = otraVez_ && (nombre == "nueva base de datos" || nombre == "importar datos" ||
                                                nombre == "exportar fichas");
            QVERIFY2(g.pendientes() == 0 || (repetible && g.pendientes() == 1), qPrintable(QString::number(g.pendientes())));
            QVERIFY(!g.inesperada());
        }();
        cerrarConexionesLibres();
        return g.mensajes();
    }

    // The program's report definitions in its folder: the prints read them.
    void ponerInformes() {
        QDir(e_->carpeta()).mkpath("informes");
        for (const QString& f : QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files))
            QFile::copy(QDir(RESTAURANTE_INFORMES).filePath(f), e_->ruta("informes/" + f));
    }

    // Closes every window the commands left open but `queda`: the main window's child windows and
    // the dialogs and previews outside it; nothing typed is saved.
    static void cerrarVentanas(QWidget* queda = nullptr) {
        UsuarioQueSigue u;
        u.cerrando = true;
        MDI* mdi = MDI::existente();
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != mdi && w->isVisible() && (!queda || w != queda->window())) w->close();
        if (mdi)
            for (QMdiSubWindow* s : mdi->area()->subWindowList())
                if (!queda || s->widget() != queda) s->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cerrarConexionesLibres();
    }

    // The registered window `nombre`, opened from the main window and loaded.
    static QWidget* abrirVentana(const QString& nombre) {
        UsuarioQueSigue u;
        return pruebas::abrirRegistrada(nombre);
    }

    // Every gesture of the window `w` (those of the commands it declares, then every other one
    // found on its tabs, with the pop-up entries they open: gestos::deLaVentana), one after the
    // other on the window as the gestures before left it (opened anew by `abrir` once one closed
    // it; a print preview is walked as it is): the dialogs each asked, counted in `r`, named
    // "<donde> <gesture>". With `vistas`, the gestures of every print preview a gesture opened
    // are walked too, and whatever else it opened is closed.
    static void recorrerOrdenes(QWidget* w, const QString& donde, Recorrido& r, const std::function<QWidget*()>& abrir,
                                bool vistas) {
        QPointer<QWidget> v = w;
        QStringList sinGesto, ids;
        {
            UsuarioQueSigue u;
            ids = gestos::deLaVentana(w, sinGesto, r.pasadas);
        }
        for (const QString& o : sinGesto) r.fallos << donde + ": la orden declarada «" + o + "» no tiene gesto";
        for (int n = 0; n < ids.size(); ++n) {
            const QString id = ids[n];
            if (!v && abrir) {
                cerrarVentanas();
                v = abrir();
            }
            if (!v) {
                ++r.pasadas["su ventana ya no está"];
                continue;
            }
            QStringList ficheros;
            gestos::Resultado e;
            {
                UsuarioQueSigue u;
                QString g = id;
                e = gestos::elegirSolapa(v, g) ? gestos::ejecutar(v, g) : gestos::Resultado{false, "su solapa no está"};
                QCoreApplication::processEvents();
                gestos::anadirEmergentes(ids, id);
                gestos::cerrarMenus();
                ficheros = u.ficheros;
            }
            if (!ficheros.isEmpty()) r.preguntan[donde + " " + id] = ficheros;
            if (e.desconocido()) r.fallos << donde + " " + id + ": la prueba no sabe hacer el gesto";
            if (!e.hecho) {
                ++r.pasadas[e.motivo];
                continue;
            }
            ++r.hechas;
            if (!vistas) continue;
            recorrerVistas(donde + " " + id, r);
            cerrarVentanas(v);
        }
    }

    // Every command of the print previews on screen.
    static void recorrerVistas(const QString& donde, Recorrido& r) {
        QList<QPointer<informes::VistaPrevia>> abiertas;
        for (QWidget* x : QApplication::allWidgets())
            if (auto* v = qobject_cast<informes::VistaPrevia*>(x); v && v->isVisible()) abiertas << v;
        for (const QPointer<informes::VistaPrevia>& v : abiertas) {
            if (!v) continue;
            ++r.vistas;
            recorrerOrdenes(v, donde + " › vista previa", r, {}, false);
        }
    }

    static QString textos(const QList<Peticion>& mensajes) {
        QStringList t;
        for (const Peticion& m : mensajes) t << m.texto;
        return t.join(" | ");
    }

private slots:
    // The jobs of the test are those of the program: every command, run by a user who goes ahead,
    // that asks for a file to write (a file dialog, the print dialog, the printer's set-up) asks
    // what one of the jobs asks, and each job is asked for. The commands are those of the main
    // window (but the end of the program), those found on each window it registers (run one after
    // the other on the window, opened anew when one closed it) and those of every print preview
    // any of them opened. `RESTAURANTE_LISTAR=1` lists the commands that asked, and what.
    void los_trabajos_son_los_del_programa() {
        preparar(trabajos().first());
        ponerInformes();
        programa::registrarVentanas();  // the query windows themselves, not the tools' stand-in
        rendimiento::Test_rendimiento::mostrarModal() = [](QWidget*) {};  // its help windows, not shown
        establecerAbridor([](const QUrl&) { return true; });
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
        MDI* mdi = MDI::existente();
        mdi->show();  // as the user sees it: the mouse's gestures reach the cells shown
        Recorrido r;
        for (const QString& orden : mdi->comandos()) {
            if (orden == "fin") continue;
            {
                UsuarioQueSigue u;
                mdi->ejecutarComando(orden);
                QCoreApplication::processEvents();
                if (!u.ficheros.isEmpty()) r.preguntan[orden] = u.ficheros;
            }
            ++r.hechas;
            recorrerVistas(orden, r);
            cerrarVentanas();
            QVERIFY2(MDI::existente(), qPrintable(orden));
        }
        const int principal = r.hechas;
        QStringList sinAbrir;
        const QStringList ventanas = MDI::ventanasRegistradas();
        for (const QString& nombre : ventanas) {
            const auto abrir = [nombre] { return abrirVentana(nombre); };
            QWidget* w = abrir();
            if (!w) sinAbrir << nombre;
            else recorrerOrdenes(w, nombre, r, abrir, true);
            cerrarVentanas();
            QVERIFY2(MDI::existente(), qPrintable(nombre));
        }
        qInfo("%d órdenes de la ventana principal; %d ventanas registradas, %d gestos hechos en ellas y en %d vistas "
              "previas; pasados por alto: %s",
              principal, int(ventanas.size()), r.hechas - principal, r.vistas, qPrintable(gestos::resumen(r.pasadas)));
        if (qEnvironmentVariableIsSet("RESTAURANTE_LISTAR"))
            for (auto it = r.preguntan.cbegin(); it != r.preguntan.cend(); ++it)
                qInfo("%s: %s", qPrintable(it.key()), qPrintable(it.value().join(", ")));
        QVERIFY2(sinAbrir.isEmpty(), qPrintable("Ventanas que no se abren: " + sinAbrir.join(", ")));
        QVERIFY2(r.fallos.isEmpty(), qPrintable(r.fallos.join("\n")));
        QVERIFY(r.vistas > 0);

        QStringList titulos = kSinEscritura, pedidos, sinTrabajo;
        for (const Trabajo& t : trabajos()) {
            titulos << r.preguntan.value(t.orden) << QString(t.dialogos).split('|', Qt::SkipEmptyParts);
            if (*t.orden && *t.fichero)
                QVERIFY2(r.preguntan.contains(t.orden), qPrintable(QString(t.orden) + " no ha pedido fichero: " +
                                                                    QStringList(r.preguntan.keys()).join(", ")));
        }
        for (auto it = r.preguntan.cbegin(); it != r.preguntan.cend(); ++it)
            for (const QString& titulo : it.value()) {
                pedidos << titulo;
                if (!titulos.contains(titulo)) sinTrabajo << it.key() + " (" + titulo + ")";
            }
        QVERIFY2(sinTrabajo.isEmpty(), qPrintable("Órdenes que escriben un fichero sin su fila: " + sinTrabajo.join(", ")));
        QStringList sinOrden;
        for (const Trabajo& t : trabajos())
            if (*t.dialogos && !pedidos.contains(QString(t.dialogos).section('|', 0, 0))) sinOrden << t.nombre;
        for (const QString& titulo : kSinEscritura)
            if (!pedidos.contains(titulo)) sinOrden << titulo;
        QVERIFY2(sinOrden.isEmpty(), qPrintable("Ninguna orden pide el fichero de: " + sinOrden.join(", ")));
    }

    // Each job, with what another database's engine left beside the name its file takes (a hot
    // journal, a write-ahead log and its shared memory): the new file is what the job made (opened
    // again by another program of the engine, it holds the job's rows and nothing of the other
    // database) and nothing of the other database is left beside it; or, when another program
    // holds them open, the job refuses and names the file. And each job that writes a file the user
    // names refuses the engine's own names of the program's databases: the database in use's
    // journal, its write-ahead log reached through a link to its folder, and the shared memory of
    // the database the settings name; a print to a file refuses the database in use itself. The
    // database is as it was before the job wrote (a query's print writes its rows first).
    void diario_sobrante_en_destino_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<Enlace>("enlace");  // how the program reaches the working database
        for (const Trabajo& t : trabajos()) {
            for (const char* resto : {"diario", "wal", "en uso"}) {
                // The compaction holds the database while it puts the new file in its place: nobody
                // else can hold what lies beside it.
                if (QString(t.nombre) == "compactar" && QString(resto) == "en uso") continue;
                QTest::addRow("%s, %s", t.nombre, resto) << t.nombre << resto << Enlace::Ninguno;
                // The jobs that write the working database, reached through a link: what lies
                // beside the file it points at (where the engine looks) goes.
                if (QString(t.fichero).isEmpty())
                    for (const TipoEnlace& e : enlacesConCarpeta())
                        QTest::addRow("%s, %s, %s", t.nombre, resto, e.nombre) << t.nombre << resto << e.enlace;
            }
        }
        for (const Trabajo& t : trabajos()) {
            // The working database's own name, and a workbook's name, which always ends in ".xlsx"
            // (the extension is added to the name the user gives): no other name reaches them.
            if (QString(t.fichero).isEmpty() || QString(t.nombre) == "exportar consulta") continue;
            for (const char* nombre : {"diario de la base en uso", "wal por un enlace a su carpeta",
                                       "memoria de la base de la configuracion"})
                QTest::addRow("%s, nombre del motor: %s", t.nombre, nombre) << t.nombre << nombre << Enlace::Ninguno;
            // The journal of the database in use reached through a link lies beside the file the
            // link points at.
            for (const TipoEnlace& e : enlacesConCarpeta())
                QTest::addRow("%s, nombre del motor: diario de la base en uso, %s", t.nombre, e.nombre)
                    << t.nombre << "diario de la base en uso" << e.enlace;
            // And the working database's own name for a print to a file, whose dialog asks only
            // whether to replace the file there.
            if (QString(t.nombre).startsWith("imprimir") || QString(t.nombre).startsWith("impresora"))
                QTest::addRow("%s, la base en uso", t.nombre) << t.nombre << "la base en uso" << Enlace::Ninguno;
        }
    }
    void diario_sobrante_en_destino() {
        QFETCH(QString, trabajo);
        QFETCH(QString, caso);
        QFETCH(Enlace, enlace);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        preparar(*t, enlace);
        if (QTest::currentTestFailed()) return;
        const QString destino = QString(t->fichero).isEmpty() ? bd_ : e_->ruta(QString("salida/") + t->fichero);
        QByteArray antes = leerFichero(bd_);
        const auto antesDeEscribir = [&] { antes = leerFichero(bd_); };

        if (caso.startsWith("diario de") || caso.startsWith("wal por") || caso.startsWith("memoria de")) {
            QString nombre = bd_ + "-journal";
            if (caso.startsWith("wal por")) {
                QVERIFY(QFile::link(e_->ruta("datos"), e_->ruta("atajo")));
                nombre = e_->ruta("atajo/Restaurante.mdb-wal");
            } else if (caso.startsWith("memoria de")) {
                // The settings name another database (another copy of the program chose it).
                QDir(e_->carpeta()).mkpath("otra");
                const QString otra = e_->crearBaseDatos("otra/Restaurante.mdb");
                EscribirEnIni("Servidor", "Localizacion", otra, shell::rutaFicheroIni());
                nombre = otra + "-shm";
            }
            const QList<Peticion> m = ejecutar(*t, nombre, antesDeEscribir);
            QVERIFY2(textos(m).contains("es el que el motor de la base de datos da a sus propios ficheros"),
                     qPrintable(textos(m)));
            QVERIFY(!QFileInfo::exists(nombre));
            QCOMPARE(leerFichero(bd_), antes);
            return;
        }
        if (caso == "la base en uso") {
            const QList<Peticion> m = ejecutar(*t, bd_, antesDeEscribir);
            QVERIFY2(textos(m).contains("es la propia base de datos en uso"), qPrintable(textos(m)));
            QCOMPARE(leerFichero(bd_), antes);
            return;
        }

        if (caso == "en uso") {
            std::optional<OtroProgramaEnWal> otro;
            if (trabajo == "recuperar copia") QVERIFY(QFile::remove(bd_));
            otro.emplace(destino);
            if (QTest::currentTestFailed()) return;
            QCOMPARE(restosJunto(destino), (QStringList{QFileInfo(destino).fileName() + "-wal",
                                                        QFileInfo(destino).fileName() + "-shm"}));
            const QList<Peticion> m = ejecutar(*t, destino);
            QVERIFY2(textos(m).contains(destino + "-shm") && textos(m).contains("otro programa lo tiene abierto"),
                     qPrintable(textos(m)));
            QVERIFY(!QFileInfo::exists(destino));
            return;
        }

        const QList<QPair<QString, QString>> restos = restosDeOtraBase(*e_, caso);
        if (QTest::currentTestFailed()) return;
        {
            // What was left is real: beside a copy of a database it turns it into the other one.
            const QString testigo = e_->copiarBaseDatos(bd_, "testigo.mdb");
            plantar(restos, testigo);
            QVERIFY(abrirComoOtroPrograma(testigo, "AJENA").tablas.contains("AJENA"));
        }
        if (trabajo == "recuperar copia") {
            // The working database is gone, its name with what another database left beside it.
            QVERIFY(QFile::remove(bd_));
            plantar(restos, destino);
        } else if (trabajo != "compactar") {
            plantar(restos, destino);
        }
        // The compaction's new file takes the name while what another database left lies beside
        // it (put there while the new file is checked).
        const QList<Peticion> m = ejecutar(*t, destino, [&] { plantar(restos, destino); });
        for (const Peticion& p : m)
            QVERIFY2(!p.texto.startsWith("No se ha podido") && !p.texto.contains("no se ha podido"),
                     qPrintable(textos(m)));
        QVERIFY2(restosJunto(destino).isEmpty(), qPrintable(restosJunto(destino).join(", ") + " | " + textos(m)));
        QVERIFY(QFileInfo(destino).isFile());
        if (QString(t->tabla).isEmpty()) {
            // A file that is no database: the job's own, whole.
            const QByteArray cabecera = leerFichero(destino).left(4);
            QVERIFY2(cabecera == (QString(t->fichero).endsWith(".pdf") ? QByteArray("%PDF") : QByteArray("PK\x03\x04")),
                     qPrintable(cabecera.toHex()));
            return;
        }
        const Contenido c = abrirComoOtroPrograma(destino, t->tabla);
        QVERIFY2(!c.tablas.contains("AJENA") && !c.tablas.contains("AJENA2"), qPrintable(c.tablas.join(", ")));
        QCOMPARE(c.integridad, QString("ok"));
        QVERIFY2(c.tablas.contains(t->tabla, Qt::CaseInsensitive), qPrintable(c.tablas.join(", ")));
        QCOMPARE(c.filas, t->filas);
    }

    // Each job that writes a file the user names, with one of the program folder's own files as
    // the name (each file the build lays in the folder, and a file of each kind in each of its
    // subfolders: the settings, the templates, the executable, the dialog library, the picture, a
    // report definition, a help page...): the job refuses it, naming it, and writes nothing there.
    // A job that always gives the name its own extension never reaches the file: its row says so
    // and is passed over (counted among the skipped).
    void ficheros_del_programa_no_son_destino_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("fichero");  // inside the program folder
        QStringList fuera;
        const QStringList propios = ficherosDelPrograma(&fuera);
        QVERIFY2(propios.size() > 5, qPrintable(propios.join(", ")));
        int trabajosConNombre = 0;
        for (const Trabajo& t : trabajos()) {
            if (QString(t.fichero).isEmpty()) continue;
            ++trabajosConNombre;
            for (const QString& f : propios) QTest::addRow("%s, %s", t.nombre, qPrintable(f)) << t.nombre << f;
        }
        qInfo("%d trabajos × %d ficheros del programa (%s); fuera: %s", trabajosConNombre, int(propios.size()),
              qPrintable(propios.join(", ")), qPrintable(fuera.join(", ")));
    }
    void ficheros_del_programa_no_son_destino() {
        QFETCH(QString, trabajo);
        QFETCH(QString, fichero);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        // The file in the test's program folder: the test's own (its settings, the templates
        // preparar made) or the build's copy.
        const QString destino = e_->ruta(fichero);
        if (!QFileInfo::exists(destino)) {
            QDir().mkpath(QFileInfo(destino).absolutePath());
            QVERIFY(QFile::copy(QDir(PROGRAMA_DIR).filePath(fichero), destino));
        }
        const QByteArray antes = leerFichero(destino);
        const QStringList vecinos = QDir(QFileInfo(destino).absolutePath()).entryList(QDir::Files);
        otraVez_ = true;
        const QList<Peticion> m = ejecutar(*t, destino);
        otraVez_ = false;
        QVERIFY2(leerFichero(destino) == antes, qPrintable("escrito: " + textos(m)));
        const QString nombre = QFileInfo(destino).fileName();
        // A job whose dialog takes no name that exists asks for another one.
        if (textos(m).contains("ya existe", Qt::CaseInsensitive))
            QSKIP("el trabajo no acepta ningún nombre que ya exista: pide otro");
        if (!textos(m).contains("'" + nombre + "'") && !textos(m).contains(nombre + "'")) {
            // Written under the name with the job's extension added, beside it.
            QStringList nuevos;
            for (const QString& f : QDir(QFileInfo(destino).absolutePath()).entryList(QDir::Files))
                if (!vecinos.contains(f) && f.startsWith(nombre + ".")) nuevos << f;
            QVERIFY2(!nuevos.isEmpty(), qPrintable("no lo nombra: " + textos(m)));
            QSKIP(qPrintable("el trabajo pone su extensión al nombre: escribió " + nuevos.join(", ")));
        }
        QVERIFY2(textos(m).contains("es uno de los del propio programa"), qPrintable(textos(m)));
    }

    // The one answer to "is this name the working database": the target rule (which refuses it as
    // a job's target) and the refusal of a database the program's check turned down (which keeps
    // every write and print off it) agree for every name of the file: its own, each kind of link,
    // a second hard link; and neither takes a copy of it for it.
    void un_fichero_una_respuesta_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<Enlace>("enlace");
        QTest::addColumn<bool>("mismo");
        QTest::newRow("su propio nombre") << "propio" << Enlace::Ninguno << true;
        for (const TipoEnlace& e : tiposEnlace()) QTest::newRow(e.nombre) << "enlace" << e.enlace << true;
        QTest::newRow("segundo enlace duro") << "duro" << Enlace::Ninguno << true;
        QTest::newRow("una copia") << "copia" << Enlace::Ninguno << false;
    }
    void un_fichero_una_respuesta() {
        QFETCH(QString, nombre);
        QFETCH(Enlace, enlace);
        QFETCH(bool, mismo);
        abrirProgramaConHerramientas(*e_, bd_);
        QString otro = bd_;
        if (nombre == "enlace") {
            otro = e_->ruta("enlace/Restaurante.mdb");
            enlazar(enlace, otro, bd_);
            if (QTest::currentTestFailed()) return;
        } else if (nombre == "duro") {
            otro = e_->ruta("Segundo.mdb");
            QCOMPARE(::link(QFile::encodeName(bd_).constData(), QFile::encodeName(otro).constData()), 0);
        } else if (nombre == "copia") {
            otro = e_->copiarBaseDatos(bd_, "Copia.mdb");
        }
        QCOMPARE(mismoFichero(otro, bd_), mismo);
        QCOMPARE(destinoReservado(otro).contains("es la propia base de datos en uso"), mismo);
        acceso::rechazarBaseEnUso(shell::Ruta_base_datos);
        QCOMPARE(acceso::baseRechazada(otro), mismo);
        QVERIFY(acceso::baseRechazada(bd_));
    }
};

PRUEBA_MAIN(PruebaDiarioSobrante)
#include "prueba_diario_sobrante.moc"
