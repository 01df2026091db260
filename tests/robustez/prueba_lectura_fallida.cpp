// A read that fails on the way is never taken for the end of the rows. Every keyed list with a
// source (registro::listasConFuente) of every record window the program registers is found on the
// window itself, and the tables its fill reads are found from the statements it runs; each such
// table is made just big enough to have a middle page, and that page is overwritten. Refilling
// the list then says once that the database is damaged and keeps the list as long as it was,
// never a shorter list without a word; opening the window on the damaged file says it once too,
// not once for each of the window's reads. A prompt's list read from each such table (the dialog
// library's column picker) says it once as well, and offers no list.
#include "pagina_danada.h"
#include "recorrido_registro.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

using namespace plataforma;
using registro::Formulario_registro;
using robustez::agrandar;
using robustez::Crudo;
using robustez::danarPagina;

namespace {

shell::MDI* mdi() { return robustez::RecorridoRegistro::mdi(); }

// Answers every prompt as a user going ahead would and notes the message boxes.
class Anotador : public Interlocutor {
public:
    Anotador() : anterior_(instalarInterlocutor(this)) {}
    ~Anotador() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        if (p.tipo != "mensaje") {
            preguntas << p.tipo;
            return Respuesta::cancelar();
        }
        mensajes << p;
        if (p.defecto != Boton::Ninguno) return Respuesta::boton_(p.defecto);
        const bool pregunta = p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar;
        return Respuesta::boton_(pregunta ? Boton::No : Boton::Aceptar);
    }
    int danadas() const {
        int n = 0;
        for (const Peticion& p : mensajes) n += p.titulo == kTituloBaseDanada && p.texto.startsWith(textoBaseDanada().left(40));
        return n;
    }
    QString todos() const {
        QStringList r;
        for (const Peticion& p : mensajes) r << p.titulo + ": " + p.texto.left(80);
        return r.join(" | ");
    }
    QList<Peticion> mensajes;
    QStringList preguntas;  // the other prompts asked, by kind

private:
    Interlocutor* anterior_;
};

// The statements run on a handle while `paso` runs.
QStringList sentenciasDe(ConexionBD& bd, const std::function<void()>& paso) {
    QStringList sql;
    auto anotar = [](unsigned tipo, void* ctx, void*, void* x) -> int {
        if (tipo == SQLITE_TRACE_STMT && x) static_cast<QStringList*>(ctx)->append(QString::fromUtf8(static_cast<const char*>(x)));
        return 0;
    };
    sqlite3_trace_v2(bd.manejador(), SQLITE_TRACE_STMT, anotar, &sql);
    paso();
    sqlite3_trace_v2(bd.manejador(), 0, nullptr, nullptr);
    return sql;
}

// The tables of `tablas` that the statements read (named after FROM or JOIN).
QSet<QString> tablasLeidas(const QStringList& sentencias, const QStringList& tablas) {
    QSet<QString> r;
    for (const QString& t : tablas) {
        const QRegularExpression leida("\\b(FROM|JOIN)\\s+[\\[\"`]?" + QRegularExpression::escape(t) + "[\\]\"`]?(\\s|$|\\))",
                                       QRegularExpression::CaseInsensitiveOption);
        for (const QString& s : sentencias)
            if (leida.match(s).hasMatch()) r.insert(t);
    }
    return r;
}

// A commit of another program that changes nothing the lists read: the file's user version, kept
// in its first page, one higher. True when it was written.
bool otroProgramaConfirma(const QString& ruta) {
    Crudo otro(ruta);
    const QVariantList v = otro.columna("PRAGMA user_version");
    QString error;
    const bool hecho =
        !v.isEmpty() && otro.ejecutar(QString("PRAGMA user_version = %1").arg(v[0].toLongLong() + 1), &error);
    if (!hecho) qWarning("%s", qPrintable(error));
    return hecho;
}

// One keyed list of a window: its place among the window's keyed lists and what it reads.
struct Lista {
    QString ventana;
    int indice = 0;
    QString nombre;
    QSet<QString> tablas;
};

}  // namespace

class PruebaLecturaFallida : public QObject {
    Q_OBJECT
    robustez::RecorridoRegistro r_;
    // The tables the lists read, made big enough by the first test, and their middle pages.
    QHash<QString, qint64> medias_;

private slots:
    void initTestCase() { r_.iniciar(); }
    void cleanupTestCase() { r_.terminar(); }

    void lectura_fallida_no_acorta_la_lista() {
        const QString ruta = r_.bd();
        const QStringList ventanas = robustez::ventanasDeRegistroDelPrograma(mdi());
        QVERIFY(ventanas.size() > 10);
        QStringList tablas;
        {
            ConexionBD bd(ruta, true);
            tablas = bd.tablas();
        }

        // The keyed lists of every record window, and the tables each fill reads.
        QList<Lista> listas;
        QSet<QString> leidas;
        for (const QString& v : ventanas) {
            {
                Anotador a;
                Formulario_registro* w = robustez::abrirRegistro(mdi(), v);
                QVERIFY2(w, qPrintable(v));
                const QList<QComboBox*> suyas = registro::listasConFuente(w);
                for (int i = 0; i < suyas.size(); ++i) {
                    // Another program's commit first: a reading shared with a list of another window
                    // (the clients of both menu windows) holds no more, so the list reads its own
                    // tables here.
                    QVERIFY(otroProgramaConfirma(ruta));
                    ConexionBD bd(ruta, true);
                    const QStringList sql = sentenciasDe(bd, [&] { registro::cargarLista(suyas[i], bd); });
                    Lista l{v, i, suyas[i]->objectName(), tablasLeidas(sql, tablas)};
                    QVERIFY2(!l.tablas.isEmpty(), qPrintable(v + " " + l.nombre + ": no lee ninguna tabla: " + sql.join(" ; ")));
                    leidas += l.tablas;
                    listas << l;
                }
                QVERIFY2(a.mensajes.isEmpty(), qPrintable(v + ": " + a.todos()));
            }
            r_.cerrarVentanas();
        }
        QVERIFY(!listas.isEmpty());

        // Each table read made just big enough to have a middle page.
        cerrarConexionesLibres();
        QHash<QString, qint64> medias;
        QStringList sinPagina;
        {
            Crudo c(ruta);
            for (const QString& t : std::as_const(leidas)) {
                QString error;
                if (!agrandar(c, t, &error)) {
                    sinPagina << t + " (" + error + ")";
                    continue;
                }
                const QList<qint64> hojas = c.hojas(t);
                medias.insert(t, hojas.at(hojas.size() / 2));
            }
        }
        QVERIFY2(sinPagina.isEmpty(), qPrintable(sinPagina.join(", ")));
        medias_ = medias;

        int comprobadas = 0, pasadas = 0, ventanasDichas = 0;
        QStringList fallos;
        QSet<QString> conListas;
        for (const Lista& l : std::as_const(listas)) conListas.insert(l.ventana);
        for (const QString& v : ventanas) {
            if (!conListas.contains(v)) continue;
            QPointer<Formulario_registro> w;
            {
                Anotador a;
                w = robustez::abrirRegistro(mdi(), v);
                QVERIFY2(w && a.mensajes.isEmpty(), qPrintable(v + ": " + a.todos()));
            }
            const QList<QComboBox*> suyas = registro::listasConFuente(w);
            // The tables of this window's lists, each damaged in its middle page.
            QHash<qint64, QByteArray> guardadas;
            for (const Lista& l : std::as_const(listas))
                if (l.ventana == v)
                    for (const QString& t : l.tablas)
                        if (!guardadas.contains(medias.value(t))) guardadas.insert(medias.value(t), danarPagina(ruta, medias.value(t)));
            // And a commit of another program after the damage (it writes the file's first page
            // only): a reading the lists share is read again, and meets the damaged page.
            QVERIFY(otroProgramaConfirma(ruta));
            cerrarConexionesLibres();
            for (const Lista& l : std::as_const(listas)) {
                if (l.ventana != v) continue;
                QComboBox* c = suyas.value(l.indice);
                if (!c) {
                    fallos << v + " " + l.nombre + ": la lista ya no está";
                    continue;
                }
                const int antes = c->count();
                Anotador a;
                const bool hecha = ejecutarAvisandoErrores([&] {
                    ConexionBD bd(ruta, true);
                    registro::cargarLista(c, bd);
                });
                ++comprobadas;
                const QString quien = v + " " + l.nombre + " (" + QStringList(l.tablas.values()).join(", ") + ")";
                if (hecha) fallos << quien + QString(": se llena sin error con %1 entradas de %2").arg(c->count()).arg(antes);
                if (c->count() < antes) fallos << quien + QString(": la lista se acorta de %1 a %2").arg(antes).arg(c->count());
                if (a.danadas() != 1 || a.mensajes.size() != 1)
                    fallos << quien + QString(": dice %1 veces que está dañada (%2)").arg(a.danadas()).arg(a.todos());
            }
            r_.cerrarVentanas();
            // Opened on the damaged file: said once, however many of its reads meet the page.
            {
                Anotador a;
                w = robustez::abrirRegistro(mdi(), v);
                ++ventanasDichas;
                if (a.danadas() != 1)
                    fallos << v + QString(": al abrirla dice %1 veces que está dañada (%2)").arg(a.danadas()).arg(a.todos());
            }
            {
                Anotador a;
                r_.cerrarVentanas();
            }
            for (auto it = guardadas.cbegin(); it != guardadas.cend(); ++it)
                QVERIFY(robustez::reponerPagina(ruta, it.key(), it.value()));
            cerrarConexionesLibres();
        }
        for (const QString& v : ventanas) pasadas += conListas.contains(v) ? 0 : 1;
        for (const QString& f : std::as_const(fallos)) qInfo("%s", qPrintable(f));
        qInfo("%d listas comprobadas en %d ventanas (%d tablas con su página del medio dañada), %d fallos; %d ventanas "
              "sin lista con origen pasadas por alto",
              comprobadas, ventanasDichas, int(medias.size()), int(fallos.size()), pasadas);
        QVERIFY2(fallos.isEmpty(), qPrintable(QString("%1 fallos (arriba)").arg(fallos.size())));
    }

    // The lists a prompt reads from a table (the dialog library's column pickers), on each table
    // the keyed lists read, its middle page damaged: the damaged database is told once and no
    // list is offered, never a shorter one.
    void lista_de_una_pregunta_no_se_acorta() {
        if (medias_.isEmpty()) QSKIP("the first test made no table big enough");
        const QString ruta = r_.bd();
        QStringList fallos;
        for (auto it = medias_.cbegin(); it != medias_.cend(); ++it) {
            QString campo;
            {
                Crudo c(ruta);
                campo = c.columna("SELECT name FROM pragma_table_info(?1) ORDER BY cid", it.key()).value(0).toString();
            }
            const QByteArray antes = danarPagina(ruta, it.value());
            cerrarConexionesLibres();
            Anotador a;
            ejecutarOrdenDelUsuario([&] { shell::Preguntar_ListBox_RS("Prueba", "Elija", QString(), "[" + it.key() + "]", campo); });
            if (a.danadas() != 1 || a.mensajes.size() != 1)
                fallos << it.key() + QString(": dice %1 veces que está dañada (%2)").arg(a.danadas()).arg(a.todos());
            if (!a.preguntas.isEmpty()) fallos << it.key() + ": ofrece la lista: " + a.preguntas.join(", ");
            QVERIFY(robustez::reponerPagina(ruta, it.value(), antes));
            cerrarConexionesLibres();
        }
        for (const QString& f : std::as_const(fallos)) qInfo("%s", qPrintable(f));
        qInfo("%d tablas con su página del medio dañada leídas por una pregunta, %d fallos", int(medias_.size()),
              int(fallos.size()));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString("%1 fallos (arriba)").arg(fallos.size())));
    }
};

PRUEBA_MAIN(PruebaLecturaFallida)
#include "prueba_lectura_fallida.moc"
