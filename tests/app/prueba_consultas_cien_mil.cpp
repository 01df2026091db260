// Every query window of the program at 100 000 results. On the shared test data each query
// window runs every query that asks nothing; the rows of the one that lists most are copied (in
// the table of the record window its rows open, under new keys) until it lists 100 000 or more,
// and run again, the window then shows no text cut and no label drawn over another (its count
// beside its hint among the rest).
//
// RESTAURANTE_CAPTURAS=<folder> also saves a picture of each window at 100 000 results.
#include "arranque_programa.h"
#include "entorno.h"
#include "prueba_main.h"
#include "revisor.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "queries/formulario_consulta.h"
#include "queries/ventana_condiciones.h"
#include "registro/formulario_registro.h"
#include "shell/globales.h"
#include "shell/mdi.h"

#include <QComboBox>
#include <QDir>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace plataforma;

namespace {

constexpr int kResultados = 100000;
// A copy's key: its record's key plus this times the copy's number.
constexpr qint64 kDesfase = 7000000;

// The query of a window that lists most, and where its rows lead.
struct Mayor {
    QString ventana;
    int indice = -1;  // in the window's list of queries; -1 the condition window's run
    QString consulta;
    int resultados = -1;
    QStringList claves;
    QString tabla, columnaClave;
};

}  // namespace

class PruebaConsultasCienMil : public QObject, public Interlocutor {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    int preguntas_ = 0;  // prompts answered with a cancel

public:
    // Every message accepted (No where it asks), every prompt cancelled.
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "mensaje")
            return Respuesta::boton_(p.botones == Botones::Aceptar ? Boton::Aceptar
                                     : p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar
                                         ? Boton::No
                                         : Boton::Cancelar);
        ++preguntas_;
        return Respuesta::cancelar();
    }

private:
    // Runs query `indice` of the query window `f` (the condition window's own run at -1): false
    // when it stopped at a prompt.
    bool ejecutar(consultas::Formulario_consulta* f, int indice) {
        const int antes = preguntas_;
        if (auto* c = qobject_cast<consultas::Ventana_condiciones*>(f)) {
            c->Ejecutar_consulta();
        } else if (auto* p = qobject_cast<consultas::Consulta_predefinida*>(f)) {
            p->Consulta()->setCurrentIndex(indice);
            p->Ejecutar();
        }
        QCoreApplication::processEvents();
        return preguntas_ == antes && f->Tabla()->isVisible();
    }

    static consultas::Formulario_consulta* abrirConsulta(const QString& nombre) {
        auto* f = qobject_cast<consultas::Formulario_consulta*>(shell::MDI::existente()->abrirVentana(nombre));
        if (f && f->Timer1()->isActive()) f->Timer1_Timer();
        QCoreApplication::processEvents();
        return f;
    }

private slots:
    void initTestCase() {
        entorno_ = std::make_unique<EntornoPrueba>();
        QVERIFY(arrancarProgramaConDatos(*entorno_, this));
    }
    void cleanupTestCase() {
        instalarInterlocutor(interlocutorReal());
        shell::MDI::descargar();
    }

    void cuenta_y_aviso_a_cien_mil() {
        // Each query window of the registry, and in it the query that asks nothing and lists
        // most; the queries that ask are cancelled at their prompt, and counted.
        QList<Mayor> mayores;
        int otras = 0, preguntadas = 0;
        for (const QString& nombre : shell::MDI::ventanasRegistradas()) {
            QWidget* w = shell::MDI::existente()->abrirVentana(nombre);
            auto* f = qobject_cast<consultas::Formulario_consulta*>(w);
            if (!f) {
                ++otras;
                cerrarVentanas(w);
                continue;
            }
            if (f->Timer1()->isActive()) f->Timer1_Timer();
            Mayor m;
            m.ventana = nombre;
            auto* p = qobject_cast<consultas::Consulta_predefinida*>(f);
            for (int i = p ? 0 : -1; i < (p ? p->Consulta()->count() : 0); ++i) {
                if (!ejecutar(f, i)) {
                    ++preguntadas;
                    continue;
                }
                const consultas::ResultadoConsulta& r = f->ejecucion().resultado;
                if (r.numFilas() <= m.resultados) continue;
                m.indice = i;
                m.consulta = p ? p->Consulta()->itemText(i) : QString("todas");
                m.resultados = r.numFilas();
                m.claves.clear();
                for (int k = 0; k < r.numFilas(); ++k) m.claves << r.clave(k);
            }
            QVERIFY2(m.resultados > 0, qPrintable(nombre + ": ninguna consulta sin pregunta da resultados"));
            // Where its rows lead: the record window the first one opens tells the table.
            QVERIFY(ejecutar(f, m.indice));
            auto* r = qobject_cast<registro::Formulario_registro*>(f->abrirFila(1));
            QVERIFY2(r, qPrintable(nombre + " › " + m.consulta + ": su primera fila no abre una ventana de registro"));
            m.tabla = r->descripcion().tabla;
            m.columnaClave = r->descripcion().columnaClave;
            cerrarVentanas(r);
            mayores << m;
        }
        qInfo("%d ventanas de consulta (%d ventanas más), %d consultas se quedan en su pregunta",
              int(mayores.size()), otras, preguntadas);
        QVERIFY(mayores.size() >= 8);

        // The rows each lists, copied until it lists 100 000 (a copy keyed from its record's key
        // plus a multiple of kDesfase, every other column as it was; two windows that list one
        // table copy under keys of their own).
        for (int lote = 0; lote < mayores.size(); ++lote) {
            const Mayor& m = mayores[lote];
            QStringList claves;
            for (const QString& c : m.claves) {
                bool numero = false;
                claves << QString::number(c.toLongLong(&numero));
                QVERIFY2(numero, qPrintable(m.ventana + ": clave " + c));
            }
            QStringList columnas, valores;
            {
                ConexionBD bd(shell::Ruta_base_datos, true);
                QSqlQuery info = bd.consulta("SELECT name FROM pragma_table_info(?)", {m.tabla});
                while (info.next()) {
                    const QString c = info.value(0).toString();
                    columnas << nombreSql(c);
                    valores << (c.compare(m.columnaClave, Qt::CaseInsensitive) == 0
                                    ? QString("%1 + (copia.j + %2) * %3").arg(nombreSql(c)).arg(qint64(lote) * kResultados).arg(kDesfase)
                                    : nombreSql(c));
                }
            }
            QVERIFY2(!columnas.isEmpty(), qPrintable(m.tabla));
            const int veces = (kResultados + m.resultados - 1) / m.resultados - 1;
            EntornoPrueba::ejecutarSql(
                shell::Ruta_base_datos,
                QString("WITH RECURSIVE copia(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM copia WHERE j < %1) "
                        "INSERT INTO %2 (%3) SELECT %4 FROM %2, copia WHERE %5 IN (%6)")
                    .arg(veces)
                    .arg(nombreSql(m.tabla), columnas.join(", "), valores.join(", "), nombreSql(m.columnaClave),
                         claves.join(", ")));
        }

        // Each run again, at 100 000 results or more, and looked at.
        QStringList defectos;
        const QString capturas = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
        for (const Mayor& m : std::as_const(mayores)) {
            consultas::Formulario_consulta* f = abrirConsulta(m.ventana);
            QVERIFY(f);
            QVERIFY2(ejecutar(f, m.indice), qPrintable(m.ventana + " › " + m.consulta));
            QVERIFY2(f->ejecucion().resultado.numFilas() >= kResultados,
                     qPrintable(QString("%1 › %2: %3 resultados")
                                    .arg(m.ventana, m.consulta)
                                    .arg(f->ejecucion().resultado.numFilas())));
            auto* marco = qobject_cast<QMdiSubWindow*>(f->parentWidget());
            QVERIFY(marco);
            const QString nombre = f->windowTitle().trimmed() + " - " + m.consulta;
            // The grid's texts are those of the shared data, looked at by the window test.
            defectos += revisor::defectos(marco, nombre, false);
            if (!capturas.isEmpty() && QDir().mkpath(capturas))
                marco->grab().save(QDir(capturas).filePath(
                    QString(nombre).replace(QRegularExpression("[^\\w]+", QRegularExpression::UseUnicodePropertiesOption),
                                            "_") +
                    ".png"));
            cerrarVentanas(f);
        }
        for (const QString& d : defectos) qWarning().noquote() << d;
        QVERIFY2(defectos.isEmpty(), qPrintable(QString("%1 defectos (arriba)").arg(defectos.size())));
    }
};

PRUEBA_MAIN(PruebaConsultasCienMil)

#include "prueba_consultas_cien_mil.moc"
