// A record window's list of names to search by offers them in the order its records step through
// by name: a name stored with a blank or a non-breaking space before it takes its place among the
// others, and the spellings of one name (capitals, a blank after it) come before the name with an
// accent. Checked on every registered record window with a name whose search asks for a name
// from a list and then steps through its records by that name: records of its first record
// copied under such names, the list shown for real by the dialog library, the window's records
// walked from the first to the last.
#include "programa_con_dialogos.h"
#include "platform/bd.h"
#include "platform/nombres.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/globales.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>

using namespace plataforma;
using registro::Formulario_registro;
using shell::MDI;

namespace {

// Names that read apart from how they are stored: a blank, a non-breaking space before the name;
// one name in capitals and in small letters, a non-breaking space or a blank after each, beside
// the name with an accent.
const QStringList& nombresCopiados() {
    static const QStringList k{QStringLiteral(" ZQ HUERTA"), QStringLiteral("\u00A0ZQ NATA"),
                               QStringLiteral("ZQ PASO\u00A0"), QStringLiteral("zq paso "),
                               QStringLiteral("ZQ PASÓ")};
    return k;
}

// How a name reads in a failure: its invisible characters named.
QString visible(QString t) { return "«" + t.replace(QChar(0x00A0), "[nbsp]") + "»"; }

// The names in `orden` (as keys: claveNombre) that `otro` holds too, in their order.
QStringList comunes(const QStringList& orden, const QStringList& otro) {
    QStringList r;
    for (const QString& n : orden)
        if (otro.contains(n)) r << n;
    return r;
}

// Whether `sql` steps through the records by the name rule on `columna` first.
bool ordenaPorNombre(const QString& sql, const QString& columna) {
    const QRegularExpression orden("ORDER\\s+BY\\s+clave_nombre\\(\\s*\\[?" + QRegularExpression::escape(columna) +
                                       "\\]?\\s*\\)",
                                   QRegularExpression::CaseInsensitiveOption);
    return orden.match(sql).hasMatch();
}

}  // namespace

class PruebaOrdenBusqueda : public QObject, public Interlocutor {
    Q_OBJECT
    ProgramaConDialogos programa_;
    // Answers the column picker a search asks; none: cancelled.
    std::function<Respuesta(const Peticion&)> lista_;

    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "mensaje") return ProgramaConDialogos::contestarMensaje(p);
        if (p.tipo == "Preguntar_ListBox_RS" && lista_) return lista_(p);
        return Respuesta::cancelar();
    }

    // The entries the dialog library's list shows for the column picker `p`, shown for real.
    QStringList entradasMostradas(const Peticion& p) {
        QStringList r;
        Conductor c;
        c.luego([&](QWidget* w) {
            auto* lista = hijo<QComboBox>(w, "List_box");
            for (int i = 0; lista && i < lista->count(); ++i) r << lista->itemText(i);
            pulsar(w, "Btn_Cancelar");
        });
        programa_.dialogos->Preguntar_ListBox_RS(
            p.titulo, p.texto, QString(), p.datos.value("Ruta_BD", shell::Ruta_base_datos).toString(),
            p.datos.value("Tabla_RS").toString(), p.datos.value("Campo").toString(),
            p.datos.value("Password", shell::Password_base_datos).toString(), 0, 0, 0, 0,
            std::int16_t(p.datos.value("Desplegado").toInt()));
        return r;
    }

private slots:
    void initTestCase() { QVERIFY2(programa_.arrancar(this), qPrintable(bibliotecaQuorvel().errorString())); }
    void cleanupTestCase() { programa_.terminar(); }

    // One row for each registered record window.
    void lista_de_busqueda_en_el_orden_de_los_registros_data() {
        QTest::addColumn<QString>("ventana");
        for (const QString& v : MDI::ventanasRegistradas()) {
            QWidget* w = ProgramaConDialogos::abrir(v);
            if (qobject_cast<Formulario_registro*>(w)) QTest::newRow(qPrintable(v)) << v;
            cerrarVentanas(w);
        }
    }
    void lista_de_busqueda_en_el_orden_de_los_registros() {
        QFETCH(QString, ventana);
        auto* w = qobject_cast<Formulario_registro*>(ProgramaConDialogos::abrir(ventana));
        QVERIFY(w);
        const auto cerrar = qScopeGuard([&] { cerrarVentanas(w); });
        const registro::DescripcionRegistro& d = w->descripcion();
        const QVariant origen = w->Id_registro();
        if (origen.isNull()) QSKIP("la ventana no tiene registros");

        // The window's search entry that asks for a name of a column of its table from a list
        // (the first such): its column.
        QString busqueda, clave, columna;
        const QString bd = shell::Ruta_base_datos;
        QStringList columnas;
        {
            ConexionBD b(bd, true);
            if (b.valor("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE", {d.tabla}).toString() != "table")
                QSKIP("los registros de la ventana son una vista: no se copian");
            QSqlQuery q = b.consulta("PRAGMA table_info(" + nombreSql(d.tabla) + ")");
            while (siguienteFila(q)) columnas << q.value(1).toString();
        }
        for (const registro::BotonBarra& boton : d.botones) {
            if (boton.clave != "Buscar") continue;
            for (const registro::EntradaMenu& e : boton.entradas) {
                if (e.texto == "-" || !busqueda.isEmpty()) continue;
                lista_ = [&](const Peticion& p) {
                    const QString campo = p.datos.value("Campo").toString();
                    if (busqueda.isEmpty() && columnas.contains(campo, Qt::CaseInsensitive) &&
                        campo.compare(d.columnaClave, Qt::CaseInsensitive) != 0) {
                        busqueda = e.texto;
                        clave = e.clave;
                        columna = campo;
                    }
                    return Respuesta::cancelar();
                };
                w->pulsarMenu(e.clave);
                lista_ = nullptr;
            }
        }
        if (busqueda.isEmpty()) QSKIP("ninguna búsqueda pide de una lista un nombre de los registros");

        // Copies of the record shown, under the names that read apart from how they are stored.
        QList<qint64> copias;
        const auto borrar = qScopeGuard([&] {
            ConexionBD b(bd);
            for (qint64 k : copias)
                b.ejecutar("DELETE FROM " + nombreSql(d.tabla) + " WHERE " + nombreSql(d.columnaClave) + " = ?", {k});
        });
        try {
            ConexionBD b(bd);
            QStringList copiadas;
            for (const QString& c : std::as_const(columnas))
                if (c.compare(d.columnaClave, Qt::CaseInsensitive) != 0) copiadas << nombreSql(c);
            const QString lista = copiadas.join(", ");
            for (const QString& nombre : nombresCopiados()) {
                b.ejecutar("INSERT INTO " + nombreSql(d.tabla) + " (" + lista + ") SELECT " + lista + " FROM " +
                               nombreSql(d.tabla) + " WHERE " + nombreSql(d.columnaClave) + " = ?",
                           {origen});
                const qint64 k = b.valor("SELECT max(" + nombreSql(d.columnaClave) + ") FROM " + nombreSql(d.tabla)).toLongLong();
                copias << k;
                b.ejecutar("UPDATE " + nombreSql(d.tabla) + " SET " + nombreSql(columna) + " = ? WHERE " +
                               nombreSql(d.columnaClave) + " = ?",
                           {nombre, k});
            }
        } catch (const ErrorBD& e) {
            QFAIL(qPrintable("las copias no se escriben: " + e.texto()));
        }

        // The search again, its list as the dialog library shows it, answered with the first
        // copy's name.
        QStringList mostradas;
        lista_ = [&](const Peticion& p) {
            if (p.datos.value("Campo").toString() != columna || !mostradas.isEmpty()) return Respuesta::cancelar();
            mostradas = entradasMostradas(p);
            return Respuesta::texto_(nombreGuardado(nombresCopiados().first()));
        };
        w->pulsarMenu(clave);
        lista_ = nullptr;
        QVERIFY2(!mostradas.isEmpty(), qPrintable("«" + busqueda + "» no muestra su lista"));
        if (!ordenaPorNombre(w->SQL_registros(), columna))
            QSKIP(qPrintable(QString("tras «%1» los registros no van por %2: %3").arg(busqueda, columna, w->SQL_registros())));

        // The records from the first to the last, by the names they are stored under.
        QStringList pasos;
        {
            ConexionBD b(bd, true);
            const QString leer = "SELECT " + nombreSql(columna) + " FROM " + nombreSql(d.tabla) + " WHERE " +
                                 nombreSql(d.columnaClave) + " = ?";
            w->Ir_primer_registro();
            QVariant antes;
            while (!w->Id_registro().isNull() && w->Id_registro() != antes) {
                const QString clave = claveNombre(b.valor(leer, {w->Id_registro()}).toString());
                if (!clave.isEmpty() && (pasos.isEmpty() || pasos.last() != clave)) pasos << clave;
                antes = w->Id_registro();
                w->Ir_registro_siguiente();
            }
        }
        QStringList lista;
        for (const QString& m : std::as_const(mostradas))
            if (!claveNombre(m).isEmpty()) lista << claveNombre(m);
        for (const QString& n : nombresCopiados()) {
            QVERIFY2(pasos.contains(claveNombre(n)), qPrintable(visible(n) + " no está entre los registros"));
            QVERIFY2(lista.contains(claveNombre(n)), qPrintable(visible(n) + " no está en la lista de «" + busqueda + "»"));
        }
        const QStringList porPasos = comunes(pasos, lista);
        const QStringList porLista = comunes(lista, pasos);
        qInfo().noquote() << QString("%1, «%2»: %3 nombres en el mismo orden").arg(ventana, busqueda).arg(porPasos.size());
        if (porPasos != porLista) {
            // The copies' names, where the list puts them and where the records go.
            QStringList enLista, enPasos;
            for (const QString& m : std::as_const(mostradas))
                if (claveNombre(m).startsWith("ZQ "))
                    enLista << QString("%1 (%2.º de %3)").arg(visible(m)).arg(porLista.indexOf(claveNombre(m)) + 1).arg(porLista.size());
            for (qsizetype i = 0; i < porPasos.size(); ++i)
                if (porPasos[i].startsWith("ZQ ")) enPasos << QString("%1 (%2.º)").arg(porPasos[i]).arg(i + 1);
            QFAIL(qPrintable(QString("«%1» no ofrece los nombres en el orden de los registros: la lista pone %2; "
                                     "los registros van %3")
                                 .arg(busqueda, enLista.join(", "), enPasos.join(", "))));
        }
    }
};

PRUEBA_MAIN(PruebaOrdenBusqueda)
#include "prueba_orden_busqueda.moc"
