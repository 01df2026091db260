// Scrolled boxes keep their whole frame on a screen scaled by a fractional factor: the viewport,
// rounded to whole device pixels, must not paint over the frame's bottom or right line.
#include "platform/tipografia.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>

class PruebaMarcos : public QObject {
    Q_OBJECT
private slots:
    void bordesEnteros_data();
    void bordesEnteros();
};

void PruebaMarcos::bordesEnteros_data() {
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QRect>("sitio");
    // Geometries of the wine window's boxes (notes, other grapes, distributors) and a few more.
    for (const char* clase : {"texto", "rejilla"}) {
        QTest::newRow(qPrintable(QString(clase) + " 8,208 177x155")) << clase << QRect(8, 208, 177, 155);
        QTest::newRow(qPrintable(QString(clase) + " 192,320 249x43")) << clase << QRect(192, 320, 249, 43);
        QTest::newRow(qPrintable(QString(clase) + " 8,444 561x87")) << clase << QRect(8, 444, 561, 87);
        QTest::newRow(qPrintable(QString(clase) + " 201,209 177x157")) << clase << QRect(201, 209, 177, 157);
    }
}

void PruebaMarcos::bordesEnteros() {
    QFETCH(QString, clase);
    QFETCH(QRect, sitio);
    QWidget padre;
    padre.resize(640, 560);
    QWidget* caja = clase == "texto" ? static_cast<QWidget*>(new QPlainTextEdit(&padre))
                                         : static_cast<QWidget*>(new QTableWidget(0, 1, &padre));
    caja->setGeometry(sitio);
    padre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&padre));
    const QImage imagen = padre.grab().toImage();
    const qreal escala = imagen.devicePixelRatio();
    QCOMPARE(escala, 1.25);
    // From a point of the box's empty inside, near its bottom, outwards to just past the box's edge:
    // past the white inside there must be the frame's line, not only the window's background
    // showing through where the line was painted over.
    const QRgb fondo = caja->palette().base().color().rgb();
    const QRgb ventana = padre.palette().window().color().rgb();
    const QPoint medio = (QPointF(sitio.center().x(), sitio.bottom() - 6) * escala).toPoint();
    QCOMPARE(imagen.pixel(medio), fondo);
    const QRect fuera = QRectF(QPointF(sitio.topLeft()) * escala, QSizeF(sitio.size()) * escala).toAlignedRect()
                            .adjusted(-1, -1, 1, 1);
    const auto hayLinea = [&](QPoint paso) {
        for (QPoint p = medio; fuera.contains(p); p += paso)
            if (imagen.pixel(p) != fondo && imagen.pixel(p) != ventana) return true;
        return false;
    };
    for (const QPoint paso : {QPoint(0, 1), QPoint(1, 0), QPoint(0, -1), QPoint(-1, 0)})
        QVERIFY2(hayLinea(paso), qPrintable(QString("frame line lost towards (%1,%2)").arg(paso.x()).arg(paso.y())));
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_SCALE_FACTOR", "1.25");
    QApplication app(argc, argv);
    plataforma::establecerFuentePrograma();
    PruebaMarcos prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "prueba_marcos.moc"
