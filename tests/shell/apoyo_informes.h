#pragma once
#include "entorno.h"
#include "platform/informes/motor.h"
#include "platform/informes/trabajo.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <QTest>

#include <algorithm>

// Helpers of the printing tests: the program's report definitions copied into the test's
// program folder, photos, and the rows of datos_disenos.sql.
namespace apoyo {

// Lays out `t` on database `bd` (currency "€") and writes it as the PDF file `pdf`, failing
// the test when none comes out; with RESTAURANTE_VOLCAR_INFORMES set, also into that folder.
inline informes::Documento componerPdf(informes::TrabajoImpresion t, const QString& bd, const QString& pdf) {
    t.baseDatos = bd;
    t.moneda = "€";
    const informes::Documento d = informes::componer(t);
    if (!informes::exportarPdf(d, pdf) || QFileInfo(pdf).size() == 0) QTest::qFail("no PDF", __FILE__, __LINE__);
    const QString carpeta = qEnvironmentVariable("RESTAURANTE_VOLCAR_INFORMES");
    if (!carpeta.isEmpty()) informes::exportarPdf(d, carpeta + "/" + QFileInfo(pdf).fileName());
    return d;
}

// Where a line of text leaves ink on the page: as wide as it is set, placed in its box by its
// alignment (a text wider than its box reaches outside it, as it is drawn), as tall as its font.
inline QRectF tintaTexto(const informes::Elemento& e) {
    const QFontMetricsF fm(e.fuente);
    const double ancho = fm.horizontalAdvance(e.texto);
    double x = e.caja.left();
    if (e.alineacion & Qt::AlignRight) x = e.caja.right() - ancho;
    else if (e.alineacion & Qt::AlignHCenter) x = e.caja.center().x() - ancho / 2;
    return QRectF(x, e.caja.top(), ancho, fm.ascent() + fm.descent());
}

// Every two texts of a page drawn over each other, one line each ("página 1: «0,01 €»
// (PRECIOVENTA) sobre «99.999.999.900,00» (PORC_COSTE)"). Texts that only touch, or meet by a
// twip or less (rounding), are no fault; a blank text leaves no ink.
inline QStringList textosSolapados(const informes::Documento& d) {
    constexpr double kHolgura = 1.0;  // twips
    QStringList r;
    for (int p = 0; p < d.numPaginas(); ++p) {
        QList<std::pair<QRectF, const informes::Elemento*>> textos;
        for (const informes::Elemento& e : d.paginas[p].elementos)
            if (e.tipo == informes::Elemento::Tipo::Texto && !e.texto.trimmed().isEmpty())
                textos.append({tintaTexto(e), &e});
        for (qsizetype i = 0; i < textos.size(); ++i)
            for (qsizetype j = i + 1; j < textos.size(); ++j) {
                const QRectF comun = textos[i].first & textos[j].first;
                if (comun.width() <= kHolgura || comun.height() <= kHolgura) continue;
                r << QString("página %1: «%2» (%3) sobre «%4» (%5)")
                         .arg(p + 1)
                         .arg(textos[i].second->texto, textos[i].second->origen, textos[j].second->texto,
                              textos[j].second->origen);
            }
    }
    return r;
}

// A named value of the job, or "<ninguno>".
inline QString valorNombrado(const informes::TrabajoImpresion& t, const QString& nombre) {
    const informes::ValorNombrado* v = t.buscarValor(nombre);
    return v ? v->valor : QString("<ninguno>");
}

inline void copiarInformes(const QString& carpetaPrograma) {
    const QDir origen(RESTAURANTE_INFORMES);
    QDir().mkpath(carpetaPrograma + "/informes");
    for (const QString& f : origen.entryList({"*.json"}, QDir::Files)) {
        QFile::remove(carpetaPrograma + "/informes/" + f);
        QVERIFY(QFile::copy(origen.filePath(f), carpetaPrograma + "/informes/" + f));
    }
}

inline QString crearFoto(const QString& ruta, const QColor& color, QSize tam = QSize(320, 240)) {
    QImage img(tam, QImage::Format_RGB32);
    img.fill(color);
    for (int y = tam.height() / 3; y < 2 * tam.height() / 3; ++y)
        for (int x = tam.width() / 3; x < 2 * tam.width() / 3; ++x) img.setPixelColor(x, y, color.lighter(160));
    img.save(ruta);
    return ruta;
}

// Adds the printing rows to a database made with the shared test data; every photo path of
// them names `foto`.
inline void cargarDatosDisenos(const QString& bd, const QString& foto) {
    QFile f(RESTAURANTE_DATOS_DISENOS);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString sql = QString::fromUtf8(f.readAll());
    QString sinComillas = foto;
    sinComillas.replace('\'', "''");
    sql.replace(":foto", sinComillas);
    EntornoPrueba::ejecutarSql(bd, sql);
}

}  // namespace apoyo
