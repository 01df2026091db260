#include "conductor.h"
#include "db_admin/herramientas.h"
#include "entorno.h"
#include "platform/bd.h"
#include "platform/nombres.h"
#include "platform/consulta_preparada.h"
#include "platform/progreso.h"
#include "platform/sentencia.h"
#include "prueba_main.h"

#include <QCollator>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

using namespace plataforma;

namespace {
// What the log says of a write refused outside the gate (the dialog library's copy of the code has
// no warning of its own installed: it logs it), collected while a test listens.
QStringList* g_avisosRegistro = nullptr;
QtMessageHandler g_manejadorAnterior = nullptr;
void registrarAviso(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (g_avisosRegistro && tipo == QtCriticalMsg && texto.startsWith("A write did not pass the session's guard")) {
        *g_avisosRegistro << texto;
        return;
    }
    if (g_manejadorAnterior) g_manejadorAnterior(tipo, contexto, texto);
}

// A write by another program (a raw connection that waits for no lock): true when it went
// through, so nothing of ours held the file.
bool escribeOtroPrograma(const QString& ruta, const char* sql) {
    sqlite3* h = nullptr;
    const bool abierta = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const bool ok = abierta && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}
// The program's order computed by the collator alone (Spanish, case ignored, accents
// significant), then by the case-folded texts: what every comparison must answer.
int referencia(const QString& a, const QString& b) {
    static const QCollator c = [] {
        QCollator x(QLocale(QLocale::Spanish, QLocale::Spain));
        x.setCaseSensitivity(Qt::CaseInsensitive);
        x.setNumericMode(false);
        return x;
    }();
    const int r = c.compare(a, b);
    if (r != 0) return r < 0 ? -1 : 1;
    const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
    return fa < fb ? -1 : (fa == fb ? 0 : 1);
}

int signo(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// Random texts made of the pieces a kitchen's names are made of, and some that no table
// knows; pairs are often near each other (one piece changed, one added), where the order is
// decided late.
QStringList textosAlAzar(int n, quint32 semilla) {
    static const QStringList piezas{"a", "A", "á", "Á", "à", "â", "ä", "b", "c", "C", "ch", "ç", "d", "e", "é", "É",
                                    "ë", "è", "i", "í", "Í", "ï", "l", "ll", "L", "n", "N", "ñ", "Ñ", "o", "ó", "Ó",
                                    "ö", "u", "ú", "ü", "Ü", "y", "ý", "ÿ", "z", "Z", " ", "  ", "-", "_", ",", ".",
                                    "'", "(", ")", "/", "%", "&", "+", "0", "1", "9", "ª", "º", "€", "ß", "æ", "ø",
                                    "\t", "ő", "ĳ", "ſ"};
    QRandomGenerator azar(semilla);
    QStringList r;
    QString anterior;
    for (int i = 0; i < n; ++i) {
        QString t;
        if (!anterior.isEmpty() && azar.bounded(2)) {
            t = anterior;
            const int donde = int(azar.bounded(quint32(t.size() + 1)));
            const QString& pieza = piezas[int(azar.bounded(quint32(piezas.size())))];
            switch (azar.bounded(3)) {
            case 0: t.insert(donde, pieza); break;
            case 1: t.remove(std::min(donde, int(t.size()) - 1), 1); break;
            default: t.replace(std::min(donde, int(t.size()) - 1), 1, pieza); break;  // one letter for another
            }
            t += piezas[int(azar.bounded(quint32(piezas.size())))];
        } else {
            const int largo = int(azar.bounded(7u));
            for (int k = 0; k < largo; ++k) t += piezas[int(azar.bounded(quint32(piezas.size())))];
        }
        r << t;
        anterior = t;
    }
    return r;
}
// Another program holding the file `ruta` in an exclusive transaction, while the program waits
// a second for it and shows a job's window at once; when it goes, the file is let go and the
// program's own settings come back.
class BloqueoAjeno {
public:
    explicit BloqueoAjeno(const QString& ruta) {
        if (sqlite3_open(QFile::encodeName(ruta).constData(), &h) != SQLITE_OK ||
            sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            QTest::qFail("no se ha podido bloquear la base de datos", __FILE__, __LINE__);
        establecerEsperaBloqueo(1000);
        establecerEsperaProgreso(0);
    }
    ~BloqueoAjeno() {
        sqlite3_close_v2(h);
        establecerEsperaBloqueo(5000);
        establecerEsperaProgreso(-1);
        establecerMostradorProgreso({});
    }
    BloqueoAjeno(const BloqueoAjeno&) = delete;
    BloqueoAjeno& operator=(const BloqueoAjeno&) = delete;
    sqlite3* h = nullptr;
};

}  // namespace

// The database layer: Unicode-aware text rules on every connection, bound values, keys and
// transactions.
class PruebaBd : public QObject {
    Q_OBJECT
    EntornoPrueba entorno_;
    QString ruta_;

private slots:
    void initTestCase() {
        ruta_ = entorno_.crearBaseDatosSql(
            "t.mdb",
            "CREATE TABLE T (ID INTEGER PRIMARY KEY, NOMBRE TEXT COLLATE NOCASE);"
            "INSERT INTO T VALUES (1,'ñame'),(2,'Árbol'),(3,'arroz'),(4,'NATA'),(5,'Ñandú'),(6,'50% azúcar'),"
            "(7,'50 azucar'),(8,'o''brien');");
    }

    void texto_sin_mayusculas() {
        ConexionBD bd(ruta_);
        QCOMPARE(bd.valor("SELECT ID FROM T WHERE NOMBRE = ?", {"ÑAME"}).toInt(), 1);
        QCOMPARE(bd.valor("SELECT ID FROM T WHERE NOMBRE = ?", {"árbol"}).toInt(), 2);
        QVERIFY(!bd.hayFilas("SELECT ID FROM T WHERE NOMBRE = ?", {"arbol"}));  // accents count
        QCOMPARE(bd.valor("SELECT upper(NOMBRE) FROM T WHERE ID = 5").toString(), QString("ÑANDÚ"));
        QCOMPARE(bd.valor("SELECT lower(NOMBRE) FROM T WHERE ID = 2").toString(), QString("árbol"));
        QCOMPARE(bd.valor("SELECT upper(NOMBRE) FROM T WHERE ID = 8").toString(), QString("O'BRIEN"));
        QCOMPARE(bd.valor("SELECT lower(NOMBRE) FROM T WHERE ID = 4").toString(), QString("nata"));
        QCOMPARE(bd.valor("SELECT upper(12.5) || lower(NULL) IS NULL").toInt(), 1);
        QCOMPARE(bd.valor("SELECT upper(?)", {QString(300, 'a') + "ñ"}).toString(), QString(300, 'A') + "Ñ");
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM T WHERE NOMBRE LIKE ?", {"ñ%"}).toInt(), 2);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM T WHERE NOMBRE LIKE ?", {"%ANDÚ"}).toInt(), 1);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM T WHERE NOMBRE LIKE ? ESCAPE '\\'", {escaparLike("50%") + "%"}).toInt(), 1);
        QCOMPARE(bd.valor("SELECT ID FROM T WHERE NOMBRE = ?", {"O'BRIEN"}).toInt(), 8);
    }

    void orden_espanol() {
        ConexionBD bd(ruta_);
        QStringList nombres;
        auto q = bd.consulta("SELECT NOMBRE FROM T WHERE ID <= 5 ORDER BY NOMBRE");
        while (q.next()) nombres << q.value(0).toString();
        QCOMPARE(nombres, (QStringList{"Árbol", "arroz", "NATA", "ñame", "Ñandú"}));
    }

    // The statements' key of a name is the program's: every character up to U+3000 (the
    // surrogates aside), alone and among the letters, blanks and signs a name holds at its ends
    // and inside, each read back through SQL and compared with claveNombre.
    void clave_nombre_en_sql_igual_que_en_el_programa() {
        ConexionBD bd(ruta_);
        const QStringList alrededor{"%1", "a%1", "%1b", "  %1 ", "ñ%1Á", "\u00a0%1\u00a0", "x\u200b%1"};
        QStringList textos;
        for (char32_t c = 1; c <= 0x3000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const QString ch = QString::fromUcs4(&c, 1);
            for (const QString& a : alrededor)
                textos << QString(a).arg(ch);
        }
        textos << "" << " " << "\t Ñandú \n" << QString(300, QChar(0xE1)) + "ß";
        plataforma::Transaccion t(bd);
        bd.ejecutar("CREATE TEMP TABLE C (N INTEGER PRIMARY KEY, T TEXT)");
        for (int i = 0; i < textos.size(); ++i) bd.ejecutar("INSERT INTO C VALUES (?, ?)", {i, textos[i]});
        auto q = bd.consulta("SELECT N, clave_nombre(T) FROM C ORDER BY N");
        int leidos = 0, distintos = 0;
        QString primero;
        while (q.next()) {
            const QString& texto = textos[q.value(0).toInt()];
            const QString esperada = claveNombre(texto);
            if (q.value(1).toString() != esperada && distintos++ == 0)
                primero = QString("'%1' (U+%2...): '%3' en SQL, '%4' en el programa")
                              .arg(texto, QString::number(texto.isEmpty() ? 0 : texto.at(0).unicode(), 16),
                                   q.value(1).toString(), esperada);
            ++leidos;
        }
        QCOMPARE(leidos, textos.size());
        QVERIFY2(distintos == 0, qPrintable(QString::number(distintos) + " distintos; el primero " + primero));
    }

    void claves_y_transacciones() {
        const QString ruta = entorno_.crearBaseDatosSql("k.mdb", "CREATE TABLE F (IDFICHA INTEGER PRIMARY KEY, N TEXT);");
        ConexionBD bd(ruta);
        QCOMPARE(bd.siguienteId("F", "IDFICHA"), qint64(1));
        bd.ejecutar("INSERT INTO F VALUES (-1, '')");
        QCOMPARE(bd.siguienteId("F", "IDFICHA"), qint64(1));  // never 0 beside the reserved row
        bd.ejecutar("INSERT INTO F VALUES (7, 'x')");
        QCOMPARE(bd.siguienteId("F", "IDFICHA"), qint64(8));
        {
            Transaccion t(bd);
            bd.ejecutar("INSERT INTO F VALUES (?, ?)", {8, "y"});
            QVERIFY_THROWS_EXCEPTION(ErrorBD, bd.ejecutar("INSERT INTO F VALUES (?, ?)", {8, "z"}));
        }  // not confirmed: rolled back
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM F").toInt(), 2);
        {
            Transaccion t(bd);
            bd.ejecutar("INSERT INTO F VALUES (?, ?)", {8, "y"});
            t.confirmar();
        }
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM F").toInt(), 3);
    }

    // Every write passes the session's guard once, after BEGIN IMMEDIATE holds the file (a
    // transaction) or for its own run (a statement outside a transaction); a write that does not
    // (in a read transaction, in a transaction begun by hand, on the engine's handle around the
    // statement seam) is refused, nothing of it reaches the file, and it is told (a failure in
    // every test).
    void escritura_fuera_de_la_puerta_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("pasa");
        QTest::newRow("transaccion") << "transaccion" << true;
        QTest::newRow("sentencia suelta") << "suelta" << true;
        QTest::newRow("en una lectura") << "lectura" << false;
        QTest::newRow("transaccion a mano") << "a mano" << false;
        QTest::newRow("sentencia cruda en una lectura") << "sentencia" << false;
        QTest::newRow("consulta preparada en una lectura") << "preparada" << false;
        QTest::newRow("manejador crudo") << "crudo" << false;
        QTest::newRow("QSqlQuery sobre la conexion") << "qsql" << false;
        QTest::newRow("QSqlQuery en una transaccion a mano") << "qsql a mano" << false;
        // A database tool's raw handle: through its own statement runner or a Transaccion on it
        // the write passes the guard; run on the handle around them it is refused.
        QTest::newRow("herramienta por su puerta") << "herramienta" << true;
        QTest::newRow("herramienta en una transaccion") << "herramienta transaccion" << true;
        QTest::newRow("manejador crudo de una herramienta") << "herramienta cruda" << false;
        // The dialog library only reads: a write statement handed to its list is refused.
        QTest::newRow("conexion de la biblioteca de dialogos") << "biblioteca" << false;
        // VACUUM rewrites the file: through the seam it asks the guard as any write, around it
        // it is refused (it commits without the commit hook).
        QTest::newRow("VACUUM por la puerta") << "vacuum" << true;
        QTest::newRow("VACUUM crudo") << "vacuum crudo" << false;
        QTest::newRow("VACUUM por QSqlQuery") << "vacuum qsql" << false;
        // The engine's copy interface writes the whole file through the destination's handle:
        // into a handle of the program it asks the guard as any write (the program's own copy),
        // and called on the engine directly it is refused.
        QTest::newRow("copia por la puerta") << "copia" << true;
        QTest::newRow("copia cruda en una conexion") << "copia en conexion" << false;
        QTest::newRow("copia cruda en una herramienta") << "copia en herramienta" << false;
    }
    void escritura_fuera_de_la_puerta() {
        QFETCH(QString, modo);
        QFETCH(bool, pasa);
        const QString ruta = entorno_.crearBaseDatosSql("puerta.mdb", "CREATE TABLE F (ID INTEGER PRIMARY KEY, N TEXT);");
        QStringList avisos;
        establecerAvisoEscrituraSinPuerta([&avisos](const QString& sql) { avisos << sql; });
        QList<bool> enTransaccion;  // each time the guard was asked: whether a transaction held the file
        establecerGuardaBD([&enTransaccion](const QString&, sqlite3* h) {
            enTransaccion << (sqlite3_get_autocommit(h) == 0);
            return QString();
        });
        const QString alta = "INSERT INTO F (ID, N) VALUES (1, 'x')";
        // The dialog library's copy of the code tells its refusals in the log.
        g_avisosRegistro = &avisos;
        g_manejadorAnterior = qInstallMessageHandler(registrarAviso);
        bool fallo = false;
        try {
            ConexionBD bd(ruta);
            if (modo == "transaccion") {
                Transaccion t(bd);
                bd.ejecutar(alta);
                bd.ejecutar("UPDATE F SET N = 'y'");
                t.confirmar();
            } else if (modo == "suelta") {
                bd.ejecutar(alta);
            } else if (modo == "lectura" || modo == "a mano" || modo == "sentencia" || modo == "preparada") {
                bd.ejecutar(modo == "a mano" ? "BEGIN IMMEDIATE" : "BEGIN");
                bd.valor("SELECT COUNT(*) FROM F");
                if (modo == "sentencia") {
                    Sentencia q(bd, alta);
                    q.paso();
                } else if (modo == "preparada") {
                    ConsultaPreparada q(bd, alta);
                    q.siguiente();
                } else {
                    bd.ejecutar(alta);
                }
                bd.ejecutar("COMMIT");
            } else if (modo == "crudo") {
                fallo = sqlite3_exec(bd.manejador(), alta.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK;
            } else if (modo.startsWith("qsql")) {
                QSqlQuery q(bd.db());
                const bool aMano = modo.endsWith("a mano");
                fallo = (aMano && !q.exec("BEGIN")) || !q.exec(alta) || (aMano && !q.exec("COMMIT"));
            } else if (modo.startsWith("herramienta")) {
                bdadmin::Manejador m(ruta, SQLITE_OPEN_READWRITE);
                QVERIFY(m.ok());
                if (modo == "herramienta") {
                    fallo = !m.ejecutar(alta);
                } else if (modo == "herramienta transaccion") {
                    Transaccion t(m);
                    fallo = !m.ejecutar(alta) || !m.ejecutar("UPDATE F SET N = 'y'");
                    t.confirmar();
                } else {
                    fallo = sqlite3_exec(m.h(), alta.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK;
                }
            } else if (modo == "biblioteca") {
                // The list reads the statement it is given; the library tells no failure of it.
                fallo = true;
                QVERIFY2(bibliotecaQuorvel().load(), qPrintable(bibliotecaQuorvel().errorString()));
                std::unique_ptr<quorvel::_Class1> d = crearClass1();
                QVERIFY(d);
                Conductor c;
                const auto aceptar = [](QWidget* w) {
                    if (auto* m = qobject_cast<QMessageBox*>(w)) m->button(QMessageBox::Ok)->click();
                    else if (QPushButton* b = hijo<QPushButton>(w, "Btn_Aceptar")) b->click();
                    else w->close();
                };
                c.luego(aceptar).luego(aceptar);
                const std::int16_t k0 = 0;
                d->Preguntar_ListBox_RS("C", "P", "", ruta,
                                        "WITH c AS (SELECT 1) INSERT INTO F (ID, N) SELECT 1, 'x' FROM c", "N", "", k0,
                                        k0, k0, k0, k0);
            } else if (modo == "vacuum") {
                bd.ejecutar(alta);
                bd.ejecutar("VACUUM");
            } else if (modo == "vacuum crudo") {
                fallo = sqlite3_exec(bd.manejador(), "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK;
            } else if (modo == "vacuum qsql") {
                QSqlQuery q(bd.db());
                fallo = !q.exec("VACUUM");
            } else if (modo.startsWith("copia")) {
                // Another database holding the row, read by a handle of its own.
                const QString otra = entorno_.crearBaseDatosSql("fuente.mdb", "CREATE TABLE F (ID INTEGER PRIMARY KEY, N TEXT);"
                                                                              "INSERT INTO F VALUES (1, 'x');");
                sqlite3* fuente = nullptr;
                QCOMPARE(sqlite3_open_v2(QFile::encodeName(otra).constData(), &fuente, SQLITE_OPEN_READONLY, nullptr),
                         SQLITE_OK);
                bdadmin::Manejador m(ruta, SQLITE_OPEN_READWRITE);
                QVERIFY(m.ok());
                if (modo == "copia") {
                    QString error;
                    fallo = !copiarConElMotor(m, fuente, &error);
                } else {
                    sqlite3* destino = modo == "copia en conexion" ? bd.manejador() : m.h();
                    sqlite3_backup* b = sqlite3_backup_init(destino, "main", fuente, "main");
                    fallo = !b;
                    if (b) fallo = sqlite3_backup_step(b, -1) != SQLITE_DONE;
                    if (b) sqlite3_backup_finish(b);
                }
                sqlite3_close(fuente);
            }
        } catch (const ErrorBD&) {
            fallo = true;
        }
        qInstallMessageHandler(g_manejadorAnterior);
        g_avisosRegistro = nullptr;
        establecerGuardaBD({});
        establecerAvisoEscrituraSinPuerta({});
        vigilarEscriturasSinPuerta();
        cerrarConexionesLibres();
        QCOMPARE(fallo, !pasa);
        QCOMPARE(avisos.isEmpty(), pasa);
        ConexionBD bd(ruta, true);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM F").toInt(), pasa ? 1 : 0);
        // Asked once per write: a transaction's when it holds the file, a statement's before it.
        if (modo == "transaccion" || modo == "herramienta transaccion") QCOMPARE(enTransaccion, QList<bool>{true});
        if (modo == "suelta" || modo == "herramienta" || modo == "copia") QCOMPARE(enTransaccion, QList<bool>{false});
        if (modo == "vacuum") QCOMPARE(enTransaccion, (QList<bool>{false, false}));
    }

    // A new key is one above the highest the table has ever given: a deleted record's key is
    // never given again, whether the table was made with AUTOINCREMENT (the engine's sequence)
    // or without it (a file of an older edition: the first key given writes the sequence).
    void claves_nunca_dadas_dos_veces_data() {
        QTest::addColumn<QString>("esquema");
        QTest::addColumn<qint64>("primera");  // the key after rows 1..3 of which 3 was deleted
        QTest::newRow("con secuencia") << "CREATE TABLE F (ID INTEGER PRIMARY KEY AUTOINCREMENT, N TEXT);" << qint64(4);
        // Without any AUTOINCREMENT table the file has no sequence: the highest present counts.
        QTest::newRow("sin secuencias en el fichero") << "CREATE TABLE F (ID INTEGER PRIMARY KEY, N TEXT);" << qint64(3);
        QTest::newRow("tabla sin secuencia en un fichero con secuencias")
            << "CREATE TABLE F (ID INTEGER PRIMARY KEY, N TEXT);"
               "CREATE TABLE OTRA (ID INTEGER PRIMARY KEY AUTOINCREMENT);"
            << qint64(4);
    }
    void claves_nunca_dadas_dos_veces() {
        QFETCH(QString, esquema);
        QFETCH(qint64, primera);
        const QString ruta = entorno_.crearBaseDatosSql("s.mdb", esquema);
        ConexionBD bd(ruta);
        for (int i = 1; i <= 3; ++i) {
            Transaccion t(bd);
            bd.ejecutar("INSERT INTO F VALUES (?, 'x')", {bd.siguienteId("F", "ID")});
            t.confirmar();
        }
        bd.ejecutar("DELETE FROM F WHERE ID = 3");
        QCOMPARE(bd.siguienteId("F", "ID"), primera);
        QCOMPARE(bd.siguienteId("F", "ID"), primera);  // read outside a transaction: nothing given
        // From the first key given on, the sequence (where the file has one) remembers it.
        {
            Transaccion t(bd);
            bd.ejecutar("INSERT INTO F VALUES (?, 'y')", {bd.siguienteId("F", "ID")});
            t.confirmar();
        }
        bd.ejecutar("DELETE FROM F WHERE ID >= 2");
        const bool conSecuencia = bd.hayFilas("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'");
        QCOMPARE(bd.ultimoIdDado("F", "ID"), conSecuencia ? primera : qint64(1));
        QCOMPARE(bd.siguienteId("F", "ID"), conSecuencia ? primera + 1 : qint64(2));
        // A key given inside a transaction that rolls back is taken back with it.
        const qint64 antes = bd.ultimoIdDado("F", "ID");
        {
            Transaccion t(bd);
            bd.siguienteId("F", "ID");
        }
        QCOMPARE(bd.ultimoIdDado("F", "ID"), antes);
    }

    // Keys present above the sequence (a file restored or imported from an older edition)
    // count, and so do the columns where such a key outlives its record on purpose; reserved
    // keys at or below 0 never make the next key 0.
    void claves_presentes_y_referencias() {
        const QString ruta = entorno_.crearBaseDatosSql(
            "r.mdb", "CREATE TABLE F (ID INTEGER PRIMARY KEY AUTOINCREMENT, N TEXT);"
                     "CREATE TABLE USOS (ID_F INTEGER);");
        ConexionBD bd(ruta);
        bd.ejecutar("INSERT INTO F VALUES (-1, '')");
        QCOMPARE(bd.ultimoIdDado("F", "ID"), qint64(-1));
        {
            Transaccion t(bd);
            QCOMPARE(bd.siguienteId("F", "ID"), qint64(1));
        }
        bd.ejecutar("INSERT INTO F VALUES (40, 'importada')");
        bd.ejecutar("UPDATE sqlite_sequence SET seq = 12 WHERE name = 'F'");  // the sequence is behind
        QCOMPARE(bd.ultimoIdDado("F", "ID"), qint64(40));
        bd.ejecutar("INSERT INTO USOS VALUES (90)");
        QCOMPARE(bd.ultimoIdDado("F", "ID", {{"USOS", "ID_F"}}), qint64(90));
        bd.ejecutar("DELETE FROM F WHERE ID = 40");
        QCOMPARE(bd.ultimoIdDado("F", "ID"), qint64(12));
        Transaccion t(bd);
        QCOMPARE(bd.siguienteId("F", "ID", 1, {{"USOS", "ID_F"}}), qint64(91));
        t.confirmar();
    }

    // The fast comparison of common characters agrees with the collator, in C++ and in SQL,
    // and the sort of long lists keeps equal texts in their order.
    void orden_de_pares_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        for (const auto& [a, b] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ña", "nb"}, {"Ñu", "nz"}, {"áb", "ac"}, {"ab", "ác"}, {"a-b", "a b"}, {"a,b", "a-b"}, {"1a", "a"},
                 {"ª", "a"}, {"º", "o"}, {"€", "e"}, {"ll", "lz"}, {"ch", "cz"}, {"o", "ö"}, {"ö", "p"}, {"ß", "ss"},
                 {"æ", "ae"}, {"", "a"}, {"a", "a "}, {"Té", "te"}, {"té", "TE"}, {"(a", "a"}, {"50%", "50 "}})
            QTest::newRow(a + QByteArray(" / ") + b) << QString::fromUtf8(a) << QString::fromUtf8(b);
    }
    void orden_de_pares() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QCOMPARE(signo(compararTexto(a, b)), referencia(a, b));
        QCOMPARE(signo(compararTexto(b, a)), referencia(b, a));
    }

    // Texts alike in their first 16 characters and beyond, prefixes of one another, the same
    // but for case or accents, and with characters the fast path does not know.
    void orden_de_textos_largos() {
        QStringList lista{"PENNE PREMIUM BOLSA DE 500 G", "penne premium bolsa de 500 g", "PENNE PREMIUM BOLSA DE 5 KG",
                          "PENNE PREMIUM BOLSA", "PENNE PREMIUM BOLSA DE 500 G.", "Penne prémium bolsa de 500 g",
                          "PENNE PREMIUM BOLSAS", "PENNE PREMIUM BO", "PENNE PREMIUM B", "PENNE PREMIUM BOLS",
                          "PENNE PREMIUM BOLSA DE 500 G日", "ÑAME DE CANARIAS EN CAJA DE 10 KG",
                          "NATA PARA MONTAR 35 % BRIK DE 1 L", "ARBOL", "árbol", "", "PENNE PREMIUM BOLSA DE 500 G"};
        QStringList esperada = lista;
        std::stable_sort(esperada.begin(), esperada.end(), [](const QString& a, const QString& b) { return referencia(a, b) < 0; });
        ordenarTextos(lista);
        QCOMPARE(lista, esperada);
    }

    void orden_igual_que_el_cotejador() {
        const QStringList textos = textosAlAzar(20000, 2024);
        for (int i = 1; i < textos.size(); ++i) {
            const QString& a = textos[i - 1];
            const QString& b = textos[i % 2 ? i : (i * 7919) % textos.size()];  // near or unrelated
            QVERIFY2(signo(compararTexto(a, b)) == referencia(a, b), qPrintable("'" + a + "' / '" + b + "'"));
            QVERIFY2(signo(compararTexto(b, a)) == referencia(b, a), qPrintable("'" + b + "' / '" + a + "'"));
        }
        const QStringList lista = textos.mid(0, 3000);
        QStringList esperada = lista;
        std::stable_sort(esperada.begin(), esperada.end(), [](const QString& a, const QString& b) { return referencia(a, b) < 0; });
        QStringList ordenada = lista;
        ordenarTextos(ordenada);
        QCOMPARE(ordenada, esperada);

        const QString ruta = entorno_.crearBaseDatosSql("o.mdb", "CREATE TABLE O (N TEXT COLLATE NOCASE);");
        ConexionBD bd(ruta);
        {
            Transaccion t(bd);
            for (const QString& x : lista) bd.ejecutar("INSERT INTO O VALUES (?)", {x});
            t.confirmar();
        }
        QStringList leida;
        QSqlQuery q = bd.consulta("SELECT N FROM O ORDER BY N");
        while (q.next()) leida << q.value(0).toString();
        QCOMPARE(leida.size(), lista.size());
        for (int i = 1; i < leida.size(); ++i)
            QVERIFY2(referencia(leida[i - 1], leida[i]) <= 0, qPrintable("'" + leida[i - 1] + "' / '" + leida[i] + "'"));
    }

    // Each operation sees the file its path names at that moment, however it came there,
    // and leaves nothing locked behind it.
    void cada_operacion_ve_el_fichero_actual() {
        const QString ruta = entorno_.crearBaseDatosSql("v.mdb", "CREATE TABLE V (N TEXT); INSERT INTO V VALUES ('uno');");
        const QString otro = entorno_.crearBaseDatosSql("otro.mdb", "CREATE TABLE V (N TEXT); INSERT INTO V VALUES ('dos');");
        QCOMPARE(ConexionBD(ruta).valor("SELECT N FROM V").toString(), QString("uno"));
        // Another program writes.
        QVERIFY(escribeOtroPrograma(ruta, "UPDATE V SET N = 'tres'"));
        QCOMPARE(ConexionBD(ruta).valor("SELECT N FROM V").toString(), QString("tres"));
        // The file is replaced by another one (a restored copy).
        QVERIFY(QFile::remove(ruta));
        QVERIFY(QFile::copy(otro, ruta));
        QCOMPARE(ConexionBD(ruta).valor("SELECT N FROM V").toString(), QString("dos"));
        // The file is overwritten in place, keeping its inode.
        QFile origen(entorno_.crearBaseDatosSql("cuatro.mdb", "CREATE TABLE V (N TEXT); INSERT INTO V VALUES ('cuatro');"));
        QVERIFY(origen.open(QIODevice::ReadOnly));
        QFile destino(ruta);
        QVERIFY(destino.open(QIODevice::ReadWrite | QIODevice::Truncate));
        destino.write(origen.readAll());
        destino.close();
        QCOMPARE(ConexionBD(ruta).valor("SELECT N FROM V").toString(), QString("cuatro"));
        // The file is gone.
        QVERIFY(QFile::remove(ruta));
        QVERIFY_THROWS_EXCEPTION(ErrorBD, ConexionBD{ruta});
    }

    void nada_queda_bloqueado_entre_operaciones() {
        const QString ruta = entorno_.crearBaseDatosSql("b.mdb", "CREATE TABLE B (N INTEGER); INSERT INTO B VALUES (1),(2);");
        {
            ConexionBD bd(ruta);
            bd.ejecutar("BEGIN IMMEDIATE");  // the file held, never released by hand
            QVERIFY(!escribeOtroPrograma(ruta, "INSERT INTO B VALUES (9)"));
        }
        QVERIFY(escribeOtroPrograma(ruta, "INSERT INTO B VALUES (4)"));
        {
            QSqlQuery q;
            {
                ConexionBD bd(ruta);
                q = bd.consulta("SELECT N FROM B");
                QVERIFY(q.next());  // a reading left half-way, its query kept beyond the operation
            }
            QVERIFY(escribeOtroPrograma(ruta, "INSERT INTO B VALUES (5)"));
        }
        ConexionBD bd(ruta);
        QCOMPARE(bd.valor("SELECT group_concat(N) FROM B").toString(), QString("1,2,4,5"));
    }

    // A wait for another program's lock is a job: past a moment its window says what the program
    // waits for, no window that was on screen takes a click, and nothing may prepare a statement on
    // the handle that waits (the engine forbids it); the window and the hold go with the wait,
    // whether it ends at its limit ("en uso") or as the lock is let go (the statement goes on).
    void espera_de_un_bloqueo_es_un_trabajo_data() {
        QTest::addColumn<bool>("soltar");
        QTest::addColumn<bool>("escribe");  // the other program has written in its transaction (a journal)
        QTest::newRow("hasta el límite") << false << false;
        QTest::newRow("soltado durante la espera") << true << false;
        QTest::newRow("con su escritura, hasta el límite") << false << true;
        QTest::newRow("con su escritura, soltado") << true << true;
    }
    void espera_de_un_bloqueo_es_un_trabajo() {
        QFETCH(bool, soltar);
        QFETCH(bool, escribe);
        const QString ruta = entorno_.crearBaseDatosSql(QString("espera%1%2.mdb").arg(soltar).arg(escribe),
                                                        "CREATE TABLE E (N INTEGER); INSERT INTO E VALUES (7);");
        cerrarConexionesLibres();
        QPushButton otra("Otra ventana");
        otra.show();
        int pulsada = 0;
        connect(&otra, &QPushButton::clicked, [&pulsada] { ++pulsada; });
        const BloqueoAjeno bloqueo(ruta);
        if (QTest::currentTestFailed()) return;
        sqlite3* ajeno = bloqueo.h;
        if (escribe) QCOMPARE(sqlite3_exec(ajeno, "UPDATE E SET N = 7", nullptr, nullptr, nullptr), SQLITE_OK);
        // The handle that waits, opened before (the statement on it is refused during its wait), or,
        // after the other program's write, opened by the operation as every operation opens its file.
        std::optional<ConexionBD> bd;
        if (!escribe) bd.emplace(ruta);
        QStringList textos;
        QString rechazo;
        int esperas = 0;
        establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
            mostrarVentanaProgreso(titulo, texto, f);
            esperas += f == 0;
            QWidget* v = ventanaProgreso();
            if (f >= 1 || !v || !v->isVisible() || !textos.isEmpty()) return;
            textos << titulo << texto;
            QTest::mouseClick(&otra, Qt::LeftButton);
            try {
                if (bd) bd->valor("SELECT count(*) FROM E");
            } catch (const ErrorBD& e) {
                rechazo = e.texto();
            }
            if (soltar) sqlite3_exec(ajeno, "COMMIT", nullptr, nullptr, nullptr);
        });
        QVariant valor;
        QString error;
        try {
            valor = bd ? bd->valor("SELECT N FROM E") : ConexionBD(ruta).valor("SELECT N FROM E");
        } catch (const ErrorBD& e) {
            error = explicarErrorBD(e);
        }
        QCOMPARE(textos.value(0), QString("Base de datos en uso"));
        QCOMPARE(esperas, 1);  // one wait, then the message
        QVERIFY2(textos.value(1).contains("Otro programa está usando la base de datos"), qPrintable(textos.value(1)));
        QCOMPARE(pulsada, 0);
        if (bd) QVERIFY2(rechazo.contains("en uso"), qPrintable(rechazo));
        if (soltar) {
            QCOMPARE(valor.toInt(), 7);
        } else {
            QVERIFY2(error.contains("en uso por otro programa"), qPrintable(error));
        }
        // The wait over: its window gone, the program takes input again.
        QVERIFY(!ventanaProgreso());
        QTest::mouseClick(&otra, Qt::LeftButton);
        QCOMPARE(pulsada, 1);
        bd.reset();
    }

    // A wait for another program's lock within a job shows in the job's window: its text, and a
    // bar that follows its seconds as the text counts them; the job's bar comes back when it ends.
    void espera_dentro_de_un_trabajo() {
        const QString ruta = entorno_.crearBaseDatosSql("espera_trabajo.mdb", "CREATE TABLE E (N INTEGER);");
        cerrarConexionesLibres();
        const BloqueoAjeno bloqueo(ruta);
        if (QTest::currentTestFailed()) return;
        QList<int> barra;  // the bar at each step of the wait
        int trabajo = -1;   // the bar at the job's step after the wait
        establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
            mostrarVentanaProgreso(titulo, texto, f);
            const QWidget* v = ventanaProgreso();
            const auto* b = v ? v->findChild<QProgressBar*>() : nullptr;
            if (!b) return;
            if (titulo == "Base de datos en uso" && f < 1) barra << b->value();
            if (titulo == "Trabajo" && !barra.isEmpty()) trabajo = b->value();
        });
        {
            AvisoProgreso aviso("Trabajo", "Primer paso");
            aviso.avanzar(0.1);
            QString error;
            try {
                ConexionBD(ruta).valor("SELECT count(*) FROM E");
            } catch (const ErrorBD& e) {
                error = e.texto();
            }
            QVERIFY(!error.isEmpty());
            aviso.avanzar(0.2, "Segundo paso");
        }
        QVERIFY(barra.size() > 2);
        QVERIFY2(std::is_sorted(barra.cbegin(), barra.cend()) && barra.last() > barra.first(),
                 qPrintable(QString("la barra de la espera: %1").arg([&] {
                     QStringList l;
                     for (int n : std::as_const(barra)) l << QString::number(n);
                     return l.join(", ");
                 }())));
        QCOMPARE(trabajo, 200);
    }

    // A raw handle of the program's own waits as the program does even after a later setting of its
    // wait was refused by the engine (a statement of the handle under way): a job, never a sleep
    // that reads no events.
    void espera_de_un_manejador_propio_tras_un_rechazo() {
        const QString ruta = entorno_.crearBaseDatosSql("espera_propia.mdb",
                                                        "CREATE TABLE E (N INTEGER); INSERT INTO E VALUES (1),(2);");
        cerrarConexionesLibres();
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(ruta).constData(), &h), SQLITE_OK);
        const auto cerrar = qScopeGuard([h] { sqlite3_close_v2(h); });
        esperarComoElPrograma(h, 400);
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(h, "SELECT N FROM E", -1, &s, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        esperarComoElPrograma(h, 400);  // the engine refuses it while the statement runs
        sqlite3_finalize(s);
        const BloqueoAjeno bloqueo(ruta);
        if (QTest::currentTestFailed()) return;
        QStringList titulos;
        establecerMostradorProgreso([&titulos](const QString& titulo, const QString& texto, double f) {
            mostrarVentanaProgreso(titulo, texto, f);
            titulos << titulo;
        });
        const int empezadas = esperasEmpezadas();
        QCOMPARE(sqlite3_exec(h, "SELECT count(*) FROM E", nullptr, nullptr, nullptr), SQLITE_BUSY);
        QCOMPARE(esperasEmpezadas() - empezadas, 1);
        QVERIFY(titulos.contains("Base de datos en uso"));
    }

    // A statement kept prepared between operations gives what a query gives, holds nothing
    // between runs, and follows the file its path names (a new handle, a new statement).
    void consulta_preparada() {
        const QString ruta = entorno_.crearBaseDatosSql(
            "p.mdb", "CREATE TABLE P (K INTEGER, N TEXT COLLATE NOCASE, R REAL, B BLOB);"
                     "INSERT INTO P VALUES (1,'ñame',1.5,NULL),(1,'Árbol',NULL,x'0102'),(1,NULL,2,NULL),(2,'x',3,NULL);");
        const QString otro = entorno_.crearBaseDatosSql("p2.mdb", "CREATE TABLE P (K INTEGER, N TEXT, R REAL, B BLOB);"
                                                                 "INSERT INTO P VALUES (1,'otro',7,NULL);");
        const QString sql = "SELECT K, N, R, B FROM P WHERE K = ? ORDER BY N";
        auto leer = [&](qint64 k) {
            ConexionBD bd(ruta);
            QStringList filas, esperadas;
            {
                ConsultaPreparada q(bd, sql);
                q.enlazar(1, k);
                while (q.siguiente()) {
                    QStringList f;
                    for (int c = 0; c < 4; ++c)
                        f << QString("%1:%2:%3").arg(q.valor(c).typeName()).arg(q.valor(c).isNull()).arg(q.valor(c).toString());
                    filas << f.join('|');
                }
            }
            QSqlQuery r = bd.consulta(sql, {k});
            while (r.next()) {
                QStringList f;
                for (int c = 0; c < 4; ++c)
                    f << QString("%1:%2:%3").arg(r.value(c).typeName()).arg(r.value(c).isNull()).arg(r.value(c).toString());
                esperadas << f.join('|');
            }
            [&] { QCOMPARE(filas, esperadas); }();
            return filas.size();
        };
        QCOMPARE(leer(1), 3);
        QCOMPARE(leer(2), 1);
        // A run left half-way holds no lock once it is over.
        {
            ConexionBD bd(ruta);
            ConsultaPreparada q(bd, sql);
            q.enlazar(1, 1);
            QVERIFY(q.siguiente());
            // The same text while the kept statement is in use: a statement of its own.
            ConsultaPreparada q2(bd, sql);
            q2.enlazar(1, 2);
            QVERIFY(q2.siguiente());
            QCOMPARE(q2.valor(1).toString(), QString("x"));
            QVERIFY(!q2.siguiente());
            QVERIFY(q.valor(1).isNull());  // nulls first
            QVERIFY(q.siguiente());
            QCOMPARE(q.valor(1).toString(), QString("Árbol"));
        }
        QVERIFY(escribeOtroPrograma(ruta, "INSERT INTO P VALUES (2,'y',4,NULL)"));
        QCOMPARE(leer(2), 2);
        // The file replaced: the statement reads the new one.
        QVERIFY(QFile::remove(ruta));
        QVERIFY(QFile::copy(otro, ruta));
        QCOMPARE(leer(1), 1);
        {
            ConexionBD bd(ruta);
            ConsultaPreparada q(bd, sql);
            q.enlazar(1, 1);
            QVERIFY(q.siguiente());
            QCOMPARE(q.valor(1).toString(), QString("otro"));
        }
        // A text that cannot be prepared fails as any query does.
        ConexionBD bd(ruta);
        QVERIFY_THROWS_EXCEPTION(ErrorBD, ConsultaPreparada(bd, QString("SELECT * FROM NO_EXISTE")));
    }

    // A read-only operation never writes, whatever handle serves it; writing works again after.
    void solo_lectura() {
        const QString ruta = entorno_.crearBaseDatosSql("l.mdb", "CREATE TABLE L (N INTEGER);");
        ConexionBD(ruta).ejecutar("INSERT INTO L VALUES (1)");
        {
            ConexionBD bd(ruta, true);
            QCOMPARE(bd.valor("SELECT COUNT(*) FROM L").toInt(), 1);
            QVERIFY_THROWS_EXCEPTION(ErrorBD, bd.ejecutar("INSERT INTO L VALUES (2)"));
        }
        ConexionBD(ruta).ejecutar("INSERT INTO L VALUES (3)");
        QCOMPARE(ConexionBD(ruta, true).valor("SELECT group_concat(N) FROM L").toString(), QString("1,3"));
    }

    void fichero_ausente_o_ajeno() {
        QVERIFY_THROWS_EXCEPTION(ErrorBD, ConexionBD(entorno_.ruta("no-existe.mdb")));
        QVERIFY(!QFile::exists(entorno_.ruta("no-existe.mdb")));  // never created by opening
        QFile f(entorno_.ruta("texto.mdb"));
        f.open(QIODevice::WriteOnly);
        f.write("esto no es una base de datos, es una nota de cocina cualquiera.............");
        f.close();
        bool fallo = false;
        try {
            ConexionBD bd(entorno_.ruta("texto.mdb"));
            bd.tablas();
        } catch (const ErrorBD&) {
            fallo = true;
        }
        QVERIFY(fallo);
    }
};

PRUEBA_MAIN(PruebaBd)
#include "prueba_bd.moc"
