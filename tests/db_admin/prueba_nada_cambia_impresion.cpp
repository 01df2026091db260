// The print of a long list is a job like any other: laid out, written as PDF, printed to a file
// (from the print dialog, or by the program's printer set to print to one), it shows how far it
// has got (its pages) and holds the program. Each print of "Todos los Productos" of the products'
// query window, on 20 000 products, is run as the user runs it, then again with each gesture of
// the user while its window shows (nada_cambia.h): its messages and what it left (the preview's
// pages, the file) are those of the undisturbed run, no window opens or closes, and nothing given
// during it is carried out after it. The prints, each with half of the gestures, are shared out
// between the runs of the program (PRUEBA_PARTE of PRUEBA_PARTES).
#include "nada_cambia.h"
#include "abrir_ventana.h"
#include "platform/ejecutar.h"
#include "platform/informes/vista_previa.h"
#include "prueba_main.h"
#include "queries/formulario_consulta.h"
#include "shell/comandos.h"
#include "shell/mdi.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

using namespace plataforma;
using shell::MDI;

namespace {

constexpr int kProductos = 20000;

// The previews of the main window, the last one opened last.
QList<informes::VistaPrevia*> vistas() {
    QList<informes::VistaPrevia*> r;
    if (MDI* m = MDI::existente())
        for (QMdiSubWindow* s : m->area()->subWindowList())
            if (auto* v = qobject_cast<informes::VistaPrevia*>(s->widget())) r << v;
    return r;
}

// The pages a preview shows: how many, and what they say.
QString paginasDe(const informes::VistaPrevia* v) {
    if (!v) return "(ninguna vista previa)";
    const QByteArray textos = v->documento().textos().join('\n').toUtf8();
    return QString("%1 páginas: %2")
        .arg(v->documento().numPaginas())
        .arg(QString::fromLatin1(QCryptographicHash::hash(textos, QCryptographicHash::Sha1).toHex()));
}

}  // namespace

class PruebaNadaCambiaImpresion : public PruebaNadaCambia {
    Q_OBJECT

    // The gestures, in two halves (by name).
    static QMap<QString, QList<nada_cambia::Gesto>> mitades() {
        using nada_cambia::Gesto;
        return {{"Escape y cierre", {Gesto::Escape, Gesto::Cierre}}, {"clic y tecla", {Gesto::Clic, Gesto::Tecla}}};
    }

    // The products' query window with "Todos los Productos" run on kProductos products.
    consultas::Consulta_predefinida* abrirLista() {
        const Trabajo* t = trabajo("imprimir en fichero");
        [&] { QVERIFY(t); }();
        if (!t) return nullptr;
        preparar(*t);
        if (QTest::currentTestFailed()) return nullptr;
        ponerInformes();
        EntornoPrueba::ejecutarSql(bd_, QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                "INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra) "
                                                "SELECT 100000 + i, 100000 + i, 'Producto ' || printf('%05d', (i * 7919) % 20011), "
                                                "'kg', i % 97 + 0.25 FROM n;")
                                            .arg(kProductos));
        cerrarConexionesLibres();
        MDI* mdi = MDI::existente();
        mdi->show();  // as the user sees it: the mouse reaches its toolbar
        establecerAbridor([](const QUrl&) { return true; });
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
        // The products' query window itself, where the tools' tests keep a window of their own.
        consultas::registrarVentanasConsulta();
        mdi->ejecutarComando("consulta_productos");
        QWidget* ventana = pruebas::cargarYa(mdi->primeraVentanaHija());
        auto* w = qobject_cast<consultas::Consulta_predefinida*>(ventana);
        if (!w && ventana) w = ventana->findChild<consultas::Consulta_predefinida*>();
        [&] { QVERIFY2(w, qPrintable(nada_cambia::ventanasAbiertas().join(", "))); }();
        if (!w) return nullptr;
        w->Consulta()->setCurrentText("Todos los Productos");
        w->Ejecutar();
        return w;
    }

private slots:
    void nada_cambia_mientras_dura_una_impresion_data() {
        QTest::addColumn<QString>("fila");
        // Each print with half of the gestures, so that no run of the program nears its time limit.
        QStringList filas;
        for (const char* impresion : {"vista previa", "exportar pdf", "imprimir en fichero", "impresora en fichero"})
            for (const QString& mitad : mitades().keys()) filas << QString(impresion) + ", " + mitad;
        filasDeEstaParte(filas);
    }
    void nada_cambia_mientras_dura_una_impresion() {
        QFETCH(QString, fila);
        const QString impresion = fila.section(", ", 0, 0);
        const QList<nada_cambia::Gesto> gestos = mitades().value(fila.section(", ", 1));
        QVERIFY(!gestos.isEmpty());
        const QPointer<consultas::Consulta_predefinida> w = abrirLista();
        if (!w) return;
        const QString destino = e_->ruta("salida/lista.pdf");
        nada_cambia::Corrida c;
        if (impresion == "vista previa") {
            // The query's print: its rows written, the report laid out, the preview opened.
            c.ejecutar = [w] {
                Guion g;
                g.aceptarMensajesSinGuion(true);
                if (w) w->Imprimir();
                return g.mensajes();
            };
            c.resultado = [] {
                const QList<informes::VistaPrevia*> v = vistas();
                const QString r = paginasDe(v.value(v.size() - 1));
                // Each run opens its own preview.
                for (informes::VistaPrevia* p : v) p->parentWidget()->close();
                return r;
            };
        } else {
            // The preview the query's print opened, printed or written from it.
            {
                Guion g;
                g.aceptarMensajesSinGuion(true);
                w->Imprimir();
            }
            const QPointer<informes::VistaPrevia> v = vistas().value(0);
            QVERIFY2(v, "la vista previa no se abre");
            qInfo("%s", qPrintable(paginasDe(v)));
            if (impresion == "impresora en fichero") {
                shell::impresoraPrograma().setOutputFormat(QPrinter::PdfFormat);
                shell::impresoraPrograma().setOutputFileName(destino);
            }
            c.ejecutar = [v, impresion, destino] {
                QFile::remove(destino);
                Guion g;
                g.aceptarMensajesSinGuion(true);
                if (!v) return g.mensajes();
                if (impresion == "exportar pdf") {
                    g.responderTexto("guardar_fichero", destino);
                    v->exportarPdf();
                } else {
                    g.responderCon("imprimir", [&](const Peticion& p) {
                        if (impresion == "imprimir en fichero") {
                            auto* impresora = reinterpret_cast<QPrinter*>(p.datos.value("impresora").value<quintptr>());
                            impresora->setOutputFormat(QPrinter::PdfFormat);
                            impresora->setOutputFileName(destino);
                        }
                        return Respuesta::boton_(Boton::Aceptar);
                    });
                    v->imprimir();
                }
                return g.mensajes();
            };
            c.resultado = [destino] { return nada_cambia::resultadoDe(destino); };
        }
        comprobarNadaCambia(impresion, c, true, gestos);
        shell::impresoraPrograma().setOutputFileName({});  // the next print goes to the printer again
    }
};

PRUEBA_MAIN(PruebaNadaCambiaImpresion)
#include "prueba_nada_cambia_impresion.moc"
