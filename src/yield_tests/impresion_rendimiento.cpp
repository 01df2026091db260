/*
 * Prepares the print job of one stored yield test. The job carries a record selection, two
 * formulas and two row suppliers: callbacks that get a connection and a list of keys, load each
 * test through mostrado and read its figures off the resulting CosteoTest. Both suppliers format
 * nothing themselves beyond the two totals of the applications, so the paper follows the model's
 * cells.
 */
#include "impresion_rendimiento.h"

#include "almacen_rendimiento.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "shell/globales.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace rendimiento {

namespace {

// The stored test as its window shows it, with its applications' keys in row order.
struct TestMostrado {
    bool hallado = false;
    CosteoTest m;
    QList<qint64> aplicaciones;
};

// An Id without a row comes back with hallado false, an empty model and no keys, so a caller may
// test the flag or just loop over nothing.
TestMostrado mostrado(plataforma::ConexionBD& bd, qint64 id, const QString& simbolo) {
    TestMostrado t{false, CosteoTest(simbolo), {}};
    QSqlQuery q = bd.consulta("SELECT * FROM Test_rendimiento WHERE Id = ?", {id});
    if (!plataforma::siguienteFila(q)) return t;
    t.hallado = true;
    mostrarTestGuardado(bd, q.record(), t.m, &t.aplicaciones);
    return t;
}

// Both ends count: columns 3 to 6 give four values.
QVariantList celdas(const CosteoTest& m, int fila, int desde, int hasta) {
    QVariantList r;
    for (int c = desde; c <= hasta; ++c) r << m.celda(fila, c);
    return r;
}

}  // namespace

informes::TrabajoImpresion trabajoTest(qint64 idTest) {
    informes::TrabajoImpresion t("Dsr_Test_rendimiento", "Test de Rendimiento");
    t.seleccion = "{Test_rendimiento.Id}=" + QString::number(idTest);
    t.formula(1, shell::Nombre_restaurante).formula(2, shell::Nombre_del_centro);
    // A local copy for the callbacks to capture by value, as they can run after this function has
    // returned.
    const QString simbolo = shell::Simbolo_moneda;
    t.filas("TEST_CIFRAS", [simbolo](plataforma::ConexionBD& bd, const QStringList& claves) {
        informes::FilasTrabajo f;
        f.columnas = QStringList{"PRECIO"};
        for (const char* fila : {"BRUTO_", "MERMA_", "NETO_"})
            for (const char* c : {"CANT", "PORC", "COSTE_UNIDAD", "COSTE"}) f.columnas << QString(fila) + c;
        // The names must stay in the order the values are pushed below: 1 price, 3 rows of 4 cells
        // and 2 totals, 15 in all.
        f.columnas << "APLICACIONES_PORC" << "APLICACIONES_COSTE";
        for (const QString& k : claves) {
            const TestMostrado x = mostrado(bd, k.toLongLong(), simbolo);
            if (!x.hallado) continue;
            QVariantList v{x.m.precio};
            for (int fila : {kFilaBruto, kFilaMermas, kFilaNeto}) v << celdas(x.m, fila, 3, 6);
            // The applications' shares and costs as their rows show them, added up.
            double porcentaje = 0, coste = 0;
            for (int a = kPrimeraAplicacion; a < x.m.filas(); ++a) {
                porcentaje += x.m.importeEn(a, 4);
                coste += x.m.importeEn(a, 6);
            }
            v << textoPorcentaje(porcentaje) << textoMoneda(coste, simbolo);
            f.poner(k, v);
        }
        return f;
    });
    t.filas("TEST_APLICACIONES", [simbolo](plataforma::ConexionBD& bd, const QStringList& claves) {
        // Each application's test shown whole, as its grid shows it.
        informes::FilasTrabajo f;
        f.columnas = QStringList{"NOMBRE", "CANT", "PORC", "COSTE_UNIDAD", "COSTE", "PESO_RACION", "RACIONES", "COSTE_RACION"};
        QList<qint64> tests;
        for (const QString& k : claves) {
            const QVariant id = bd.valor("SELECT Id_test FROM Test_rendimiento_aplicacion WHERE Id = ?", {k.toLongLong()});
            // The keys are of applications, and several can share a test; each test is loaded
            // once.
            if (id.isValid() && !tests.contains(id.toLongLong())) tests << id.toLongLong();
        }
        for (qint64 id : tests) {
            const TestMostrado x = mostrado(bd, id, simbolo);
            // Pairs key i with row kPrimeraAplicacion + i, which holds because the keys come in
            // row order.
            for (int i = 0; i < x.aplicaciones.size(); ++i)
                f.poner(x.aplicaciones[i], celdas(x.m, kPrimeraAplicacion + i, 2, 9));
        }
        return f;
    });
    return t;
}

}  // namespace rendimiento
