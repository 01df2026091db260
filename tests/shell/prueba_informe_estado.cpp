// A print and a query read one state of the file: the one the session's check found. Another
// program commits while they read (its commit made the moment one of their statements starts, on
// a connection of its own, as another copy of the program would); what they show is what they
// would have shown without it, and a user committed that way asks for the log-in at the next
// command.
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/informes/vista_previa.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "queries/catalogo.h"
#include "sesion/perfil.h"
#include "shell/globales.h"
#include "shell/inicio_sesion.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <cstring>
#include <sqlite3.h>
#include <thread>

using namespace plataforma;

namespace {

// Sheets with their products, and a report that lists each sheet and, below it, its products.
const char* kDatos = R"SQL(
INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (1, 'Calabaza', 1001), (2, 'Nata', 1002),
  (3, 'Queso crema', 1003);
INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, RB) VALUES (1, 1001, 'Crema de calabaza', 0),
  (2, 1002, 'Tarta de queso', 0), (3, 1003, 'Natillas', 0);
INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad) VALUES (1, 1, 2), (1, 2, 0.5), (2, 3, 1), (2, 2, 0.2),
  (3, 2, 1);
)SQL";

const char* kInforme = R"J({
  "datos": {"campos": "IDFICHA, NOMBREFICHA", "desde": "FICHASPRODUCCION", "donde": "IDFICHA > 0", "orden": "IDFICHA"},
  "detalle": {"elementos": [{"campo": "NOMBREFICHA", "x": 0, "y": 0, "ancho": 150, "alto": 6},
                            {"subinforme": "Productos.rpt", "x": 5, "y": 7, "ancho": 140}]},
  "subinformes": {"Productos.rpt": {
      "datos": {"campos": "PRODUCTOS.PRODUCTO",
                "desde": "FICHASPRODUCTO LEFT JOIN PRODUCTOS ON PRODUCTOS.IDPRODUCTO = FICHASPRODUCTO.IDPRODUCTO",
                "orden": "FICHASPRODUCTO.Id_fichasproducto", "enlace": {"FICHASPRODUCTO.idficha": "IDFICHA"}},
      "detalle": {"elementos": [{"campo": "PRODUCTO", "x": 0, "y": 0, "ancho": 60, "alto": 5}]}}}
})J";

// What the other program commits: the names a print or a query shows change (the product the
// query asks for keeps its own).
const char* kCambio = "UPDATE PRODUCTOS SET PRODUCTO = PRODUCTO || ' (otro)' WHERE PRODUCTO <> 'Nata';"
                      "UPDATE FICHASPRODUCCION SET NOMBREFICHA = NOMBREFICHA || ' (otro)';";

// The other program's commit, made when the n-th statement after the session's check (the one
// that reads USUARIOS) starts on the same connection: from a thread with a connection of its own
// that waits for the file as long as another connection holds it, given a moment to finish
// before that statement goes on.
struct Intromision {
    QString ruta;
    QByteArray sql;
    int enLaSentencia = 1;
    sqlite3* conexion = nullptr;  // the connection that made the check
    int cuenta = 0;
    std::atomic<bool> lanzada{false};
    std::atomic<bool> hecha{false};
    std::atomic<int> rc{SQLITE_OK};
    std::thread hilo;

    void lanzar() {
        lanzada = true;
        hilo = std::thread([this] {
            sqlite3* h = nullptr;
            int r = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(h, 20000);
            if (r == SQLITE_OK) r = sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
            sqlite3_close(h);
            rc = r;
            hecha = true;
        });
        for (int i = 0; i < 40 && !hecha; ++i) QThread::msleep(10);
    }
    void esperar() {
        if (hilo.joinable()) hilo.join();
    }
};
Intromision* g_intromision = nullptr;

int traza(unsigned tipo, void*, void* p, void*) {
    Intromision* i = g_intromision;
    if (tipo != SQLITE_TRACE_STMT || !i || i->lanzada) return 0;
    auto* s = static_cast<sqlite3_stmt*>(p);
    sqlite3* h = sqlite3_db_handle(s);
    if (!i->conexion) {
        const char* sql = sqlite3_sql(s);
        if (sql && std::strstr(sql, "USUARIOS")) i->conexion = h;
        return 0;
    }
    if (h == i->conexion && ++i->cuenta == i->enLaSentencia) i->lanzar();
    return 0;
}

// Every connection opened in this test program is traced.
int trazarConexion(sqlite3* h, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, traza, nullptr);
    return SQLITE_OK;
}

Respuesta cancelarInicio(const Peticion&) {
    acceso::InicioSesion::cancelar();
    return Respuesta::boton_(Boton::Cancelar);
}

}  // namespace

class PruebaInformeEstado : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    // The answers to the job's prompts: the query asks for the product.
    static void responderPreguntas(const QString& trabajo, Guion& g) {
        if (trabajo == "consulta") g.responderTexto("Preguntar_ListBox_RS", "Nata");
    }
    // What the job shows: the print's texts, or the query's rows.
    QStringList ejecutar(const QString& trabajo) {
        cerrarConexionesLibres();  // a connection of its own, traced
        QStringList r;
        if (trabajo == "informe") {
            auto* v = qobject_cast<informes::VistaPrevia*>(
                shell::Lanzar_informe(informes::TrabajoImpresion("Estado.rpt", "ESTADO")));
            return v ? v->documento().textos() : QStringList{"<sin informe>"};
        }
        const consultas::EntradaCatalogo* c = consultas::catalogoProductos().buscar("Platos en que aparece un Producto");
        if (!c) return {"<sin consulta>"};
        consultas::MemoriaVentana m;
        consultas::Ejecucion e;
        if (!consultas::ejecutarConsulta(*c, m, e, bd_)) return {"<cancelada>"};
        for (int f = 0; f < e.resultado.numFilas(); ++f) r << e.resultado.celda(f, 1);
        return r;
    }
    QStringList ejecutarGuionado(const QString& trabajo) {
        Guion g;
        responderPreguntas(trabajo, g);
        const QStringList r = ejecutar(trabajo);
        if (g.pendientes() != 0) return {"<sin preguntar>"};
        return r;
    }

private slots:
    void initTestCase() {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(trazarConexion));
    }
    void init() {
        shell::MDI::descargar();
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(bd_, kDatos);
        QDir().mkpath(entorno_->ruta("informes"));
        QFile f(entorno_->ruta("informes/Estado.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kInforme);
        f.close();
        // The administrator's start on the file, without users.
        entorno_->apuntarBaseDatos(bd_);
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        Guion g;
        g.aceptarMensajesSinGuion(true);
        shell::Main();
        QVERIFY(shell::MDI::existente());
        QCOMPARE(shell::Ruta_base_datos, bd_);
    }
    void cleanup() {
        g_intromision = nullptr;
        shell::MDI::descargar();
        establecerMedidorPantalla({});
        entorno_.reset();
    }

    void informe_lee_un_solo_estado_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<int>("enLaSentencia");
        QTest::addColumn<bool>("usuario");
        // The print reads its sheets first, then each sheet's products; the query looks the
        // product up, then reads its sheets.
        QTest::newRow("informe, entre dos lecturas") << "informe" << 3 << false;
        QTest::newRow("informe, un usuario entre la comprobacion y la lectura") << "informe" << 1 << true;
        QTest::newRow("consulta, entre dos lecturas") << "consulta" << 2 << false;
        QTest::newRow("consulta, un usuario entre la comprobacion y la lectura") << "consulta" << 1 << true;
    }
    void informe_lee_un_solo_estado() {
        QFETCH(QString, trabajo);
        QFETCH(int, enLaSentencia);
        QFETCH(bool, usuario);
        const QStringList antes = ejecutarGuionado(trabajo);
        QVERIFY2(antes.size() >= 3, qPrintable(antes.join(" | ")));

        Intromision intromision;
        intromision.ruta = bd_;
        intromision.sql = QByteArray("BEGIN IMMEDIATE;") + kCambio +
                          (usuario ? "INSERT INTO USUARIOS (NOMBRE) VALUES ('ANA');" : "") + "COMMIT;";
        intromision.enLaSentencia = enLaSentencia;
        g_intromision = &intromision;
        const QStringList durante = ejecutarGuionado(trabajo);
        g_intromision = nullptr;
        intromision.esperar();
        QVERIFY(intromision.lanzada);
        QCOMPARE(intromision.rc.load(), SQLITE_OK);
        // What the job showed is the state it checked, whatever was committed meanwhile.
        QCOMPARE(durante, antes);

        if (!usuario) {
            // The commit did change what the job shows.
            const QStringList despues = ejecutarGuionado(trabajo);
            QVERIFY2(despues != antes && despues.join(" ").contains("(otro)"), qPrintable(despues.join(" | ")));
            return;
        }
        // The user committed is seen by the next command: the log-in is asked, nothing is shown.
        Guion g;
        g.aceptarMensajesSinGuion(true);
        responderPreguntas(trabajo, g);
        g.responderCon("Login", cancelarInicio);
        QStringList siguiente;
        ejecutarAvisandoErrores([&] { siguiente = ejecutar(trabajo); });
        QCoreApplication::processEvents();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY2(!siguiente.join(" ").contains("(otro)"), qPrintable(siguiente.join(" | ")));
        bool avisado = false;
        for (const Peticion& p : g.mensajes()) avisado = avisado || p.titulo == "Inicio de sesión";
        QVERIFY(avisado);
    }
};

PRUEBA_MAIN(PruebaInformeEstado)
#include "prueba_informe_estado.moc"
