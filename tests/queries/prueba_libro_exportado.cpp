// The workbook the query export writes, read back whole before it counts (consultas::
// libroIncompleto), and the progress a long export shows.
#include "apoyo_consultas.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "queries/exportacion.h"
#include "sesion_prueba.h"
#include "shell/globales.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <zip.h>

using namespace plataforma;
using namespace consultas;

namespace {

// The parts of a workbook's archive, in its order, each with its bytes.
QList<std::pair<QString, QByteArray>> partesArchivo(const QString& ruta) {
    QList<std::pair<QString, QByteArray>> r;
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &codigo);
    if (!z) return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const QString nombre = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        r << std::pair{nombre, leerZip(ruta, nombre.toUtf8().constData()).toUtf8()};
    }
    zip_discard(z);
    return r;
}

// An archive made anew at `ruta` of these parts, in this order: sound as an archive whatever the
// parts hold.
bool rehacerArchivo(const QString& ruta, const QList<std::pair<QString, QByteArray>>& partes) {
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) return false;
    for (const auto& [nombre, datos] : partes) {
        zip_source_t* s = zip_source_buffer(z, datos.constData(), zip_uint64_t(datos.size()), 0);
        const zip_int64_t i = s ? zip_file_add(z, nombre.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        // Stored as they are: many archives are made, and how a part is packed is not looked at.
        if (i < 0 || zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0) < 0) {
            if (s && i < 0) zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

}  // namespace

class PruebaLibroExportado : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;

    // A row of libro_entero_o_rechazado: a text of `largo` characters in a cell of the results,
    // or in the title.
    void textoLargo(int largo, bool enTitulo) {
        // Words with accents: more bytes than characters, the length counted in characters.
        QString texto;
        while (texto.size() < largo) texto += "Añada crème brûlée ";
        texto.truncate(largo);
        ResultadoConsulta r;
        r.disponer({{"", 0}, {"PRODUCTO", 1500}, {"OBSERVACIONES", 2500}, {"PRECIO", 900}});
        constexpr int kFila = 17;  // the row that holds the long text, counted from 0
        for (int i = 0; i < 30; ++i)
            r.anadirFila({QString::number(i), QString("Producto %1").arg(i), i == kFila && !enTitulo ? texto : "-",
                          QString("%1,50").arg(i)});
        const HojaExportacion h{enTitulo ? texto : QString("PRODUCTOS")};
        const QString ruta = e_->ruta(QString("largo-%1-%2.xlsx").arg(largo).arg(enTitulo));
        Guion g;
        g.responderTexto("guardar_fichero", ruta).responderCon("mensaje", [](const Peticion& p) {
            return Respuesta::boton_(p.botones == Botones::SiNo ? Boton::No : Boton::Aceptar);
        });
        const QString escrito = exportarResultado(nullptr, r, h);
        QCOMPARE(g.mensajes().size(), 1);
        const Peticion dicho = g.mensajes().first();
        const QString celda = enTitulo ? "A1" : QString("B%1").arg(kFila + 4);
        if (dicho.texto.contains("correctamente")) {
            // Written: the workbook holds the text whole, where it belongs.
            QCOMPARE(escrito, ruta);
            const QMap<QString, Celda> celdas = celdasLibro(ruta);
            QVERIFY2(celdas.value(celda).texto == texto,
                     qPrintable(QString("\"correctamente\" y la celda %1 tiene %2 caracteres de %3")
                                    .arg(celda)
                                    .arg(celdas.value(celda).texto.size())
                                    .arg(largo)));
            QCOMPARE(libroIncompleto(ruta, 3 + r.numFilas()), QString());
            QVERIFY2(largo <= 32767, "un libro con una celda que Excel no admite");
            return;
        }
        // Refused, naming the cell, its length and the limit; no file.
        QVERIFY(escrito.isEmpty());
        QVERIFY(!QFile::exists(ruta));
        QCOMPARE(dicho.icono, Icono::Critico);
        QString principal;
        separarDetalle(dicho.texto, &principal, nullptr);
        const QString esperado = enTitulo ? QString("el título (celda A1)")
                                          : QString("la celda %1 (fila %2 de los resultados, columna 'OBSERVACIONES')")
                                                .arg(celda)
                                                .arg(kFila + 1);
        QVERIFY2(principal.contains(esperado + " tiene " + FormatoEntero(largo) + " caracteres") &&
                     principal.contains("admite 32.767 como máximo"),
                 qPrintable(principal));
        QVERIFY2(largo > 32767, qPrintable("un texto que cabe rechazado: " + principal));
    }

private slots:
    void initTestCase() {
        e_ = std::make_unique<EntornoPrueba>();
        shell::Ruta_base_datos = e_->crearBaseDatos();
        todosLosDerechos();
    }
    void cleanupTestCase() {
        cerrarConexionesLibres();
        e_.reset();
    }

    // A workbook is written whole or refused, never "correctamente" over a cell it lacks.
    //
    // A cell's text at the spreadsheet's limit (32.767 characters) and past it, in the results and
    // in the title, exported as the user exports it: the workbook holds the text whole, or the
    // export is refused naming the cell (its place, its row and column, its length and the
    // limit) and no file is made.
    //
    // The export's read back takes a workbook only whole. Each part of the archive the export
    // wrote, its bytes cut at many points before its end (after every ">", where a cut part still
    // ends as a document does, and at points between), the archive made anew around it, is
    // refused; so are a sheet one row short and an archive without one of its parts. The whole
    // workbook, made anew the same way, passes.
    void libro_entero_o_rechazado_data() {
        QTest::addColumn<int>("largo");  // the long text's characters; 0: the workbooks cut
        QTest::addColumn<bool>("titulo");  // in the title, not in a cell of the results
        QTest::newRow("libros cortados") << 0 << false;
        for (int largo : {32767, 32768, 40000}) QTest::addRow("celda de %d caracteres", largo) << largo << false;
        QTest::newRow("título de 40000 caracteres") << 40000 << true;
    }

    void libro_entero_o_rechazado() {
        QFETCH(int, largo);
        QFETCH(bool, titulo);
        if (largo > 0) return textoLargo(largo, titulo);
        ResultadoConsulta r;
        r.disponer({{"", 0}, {"PRODUCTO", 1500}, {"UNIDAD", 800}, {"PRECIO", 900}});
        for (int i = 0; i < 40; ++i)
            r.anadirFila({QString::number(i), QString("Ñoquis & \"salsa\" <%1>").arg(i), "kg", QString("%1,50 €").arg(i)});
        const int filas = 3 + r.numFilas();
        const QString ruta = e_->ruta("entero.xlsx");
        QString error;
        QVERIFY2(escribirLibro(ruta, r, {"PRODUCTOS"}, &error), qPrintable(error));
        const QList<std::pair<QString, QByteArray>> partes = partesArchivo(ruta);
        QVERIFY(partes.size() >= 9);
        const QString rehecho = e_->ruta("rehecho.xlsx");
        QVERIFY(rehacerArchivo(rehecho, partes));
        QCOMPARE(libroIncompleto(rehecho, filas), QString());

        int casos = 0;
        QStringList aceptados;
        const auto juzgar = [&](const QString& caso, const QList<std::pair<QString, QByteArray>>& cambiadas) {
            ++casos;
            if (!rehacerArchivo(rehecho, cambiadas)) QTest::qFail("el archivo no se rehace", __FILE__, __LINE__);
            if (libroIncompleto(rehecho, filas).isEmpty()) aceptados << caso;
        };
        for (qsizetype p = 0; p < partes.size(); ++p) {
            const QByteArray& datos = partes[p].second;
            // A cut at or before the last ">" loses the end of the document.
            const qsizetype fin = datos.lastIndexOf('>');
            QVERIFY2(fin > 0, qPrintable(partes[p].first));
            for (qsizetype corte = 0; corte <= fin; ++corte) {
                if (corte % 37 != 0 && datos.at(corte - 1) != '>' && fin - corte > 8) continue;
                QList<std::pair<QString, QByteArray>> cambiadas = partes;
                cambiadas[p].second = datos.left(corte);
                juzgar(QString("%1 cortada en %2 de %3 bytes").arg(partes[p].first).arg(corte).arg(datos.size()),
                       cambiadas);
            }
            QList<std::pair<QString, QByteArray>> sinParte = partes;
            sinParte.removeAt(p);
            juzgar("sin " + partes[p].first, sinParte);
        }
        // The sheet without its last row, whole as a document.
        QList<std::pair<QString, QByteArray>> sinFila = partes;
        for (auto& [nombre, datos] : sinFila)
            if (nombre == "xl/worksheets/sheet1.xml") {
                const qsizetype desde = datos.lastIndexOf("<row "), hasta = datos.lastIndexOf("</row>");
                QVERIFY(desde > 0 && hasta > desde);
                datos.remove(desde, hasta + 6 - desde);
            }
        juzgar("la hoja sin su última fila", sinFila);
        qInfo("%d libros cortados, %d aceptados", casos, int(aceptados.size()));
        QVERIFY(casos > 1000);
        QVERIFY2(aceptados.isEmpty(),
                 qPrintable(QString("%1 de %2 aceptados: ").arg(aceptados.size()).arg(casos) + aceptados.mid(0, 12).join("; ")));
    }

    // A long export shows how far it is from its start to its end, the window gone before the box
    // that tells the outcome: the bar moves while the cells are written and while the workbook is
    // read back.
    void exportacion_larga_muestra_su_avance() {
        ResultadoConsulta r;
        r.disponer({{"", 0}, {"PRODUCTO", 1500}, {"UNIDAD", 800}, {"PRECIO", 900}});
        for (int i = 0; i < 30000; ++i)
            r.anadirFila({QString::number(i), QString("Producto %1").arg(i), "kg", QString("%1,50").arg(i % 700)});
        QList<double> avance;
        QStringList titulos;
        int preguntasAlAcabar = -1;
        Guion g;
        establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
            avance << f;
            titulos << titulo + ": " + texto;
            if (f == 1.0) preguntasAlAcabar = int(g.pedidas().size());
        });
        const QString ruta = e_->ruta("largo.xlsx");
        g.responderTexto("guardar_fichero", ruta).responder("mensaje", Boton::No);
        const QString escrito = exportarResultado(nullptr, r, {"PRODUCTOS"});
        establecerMostradorProgreso({});
        QCOMPARE(escrito, ruta);
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.pedidas().last().texto.startsWith("Resultados exportados correctamente"));
        QCOMPARE(libroIncompleto(ruta, 3 + r.numFilas()), QString());
        QVERIFY(avance.size() > 4);
        QCOMPARE(avance.first(), 0.0);
        QCOMPARE(avance.last(), 1.0);
        QCOMPARE(avance.count(1.0), 1);
        QVERIFY(std::is_sorted(avance.cbegin(), avance.cend()));
        QCOMPARE(preguntasAlAcabar, 1);  // the file's name only
        titulos.removeDuplicates();
        QCOMPARE(titulos, QStringList{kTituloExportar + ": " + kTextoProgresoExportar});
        // While the cells are written, and while the workbook is read back.
        const auto entre = [&avance](double a, double b) {
            return std::count_if(avance.cbegin(), avance.cend(), [=](double f) { return f > a && f < b; });
        };
        QVERIFY2(entre(0.0, 0.3) >= 3 && entre(0.7, 1.0) >= 2,
                 qPrintable(QString::number(avance.size()) + " avances"));
    }

};

PRUEBA_MAIN(PruebaLibroExportado)
#include "prueba_libro_exportado.moc"
