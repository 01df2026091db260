/*
 * Checks FotoFicha, which manages the photo area of a product card, and comprobarFoto, which
 * classifies the file at a path. init builds a small card from plain labels and a button row,
 * hands them to a FotoFicha, and counts its modificado signals in cambios_. The tests write real,
 * damaged or missing files into the environment's folder, set the path with establecerRuta, and
 * call Verificar_ruta to bring the labels and buttons up to date. Dialogs are answered by a Guion,
 * and an opener that merely records addresses stands in for the desktop.
 */
#include "entorno.h"
#include "guion.h"
#include "platform/ejecutar.h"
#include "products/foto_producto.h"
#include "prueba_main.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <memory>

using namespace plataforma;
using namespace productos;

// The photo of a product: its four states, the choice, the removal and the opening of the file.
class PruebaFotoProducto : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Owns the labels below through the Qt parent chain, so they die with it; the raw pointers are
    // valid from init until cleanup resets the card.
    std::unique_ptr<QWidget> tarjeta_;
    QLabel* ruta_ = nullptr;
    QLabel* foto_ = nullptr;
    QLabel* imageNo_ = nullptr;
    FotoFicha* marco_ = nullptr;
    // Number of modificado signals since init, which is how the tests tell whether an action
    // counts as a change to the card.
    int cambios_ = 0;
    QList<QUrl> abiertas_;

    // Writes a 300 by 200 picture of one colour and returns its path. The format is given apart
    // from the name, so a PNG can be stored under a .jpg name.
    QString foto(const QString& nombre, const char* formato = "JPG") {
        QImage img(300, 200, QImage::Format_RGB32);
        img.fill(QColor(0x40, 0x80, 0xC0));
        const QString ruta = entorno_->ruta(nombre);
        img.save(ruta, formato);
        return ruta;
    }
    // Writes raw bytes to the file, replacing earlier content. The QFile closes when the function
    // returns, so the bytes are on disk before the caller checks the path.
    QString texto(const QString& nombre, const QByteArray& contenido) {
        const QString ruta = entorno_->ruta(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(contenido);
        return ruta;
    }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        // The card's photo area: the path, the picture box and the state label.
        tarjeta_ = std::make_unique<QWidget>();
        auto* capa = new QVBoxLayout(tarjeta_.get());
        foto_ = new QLabel;
        // 2010 / 15 by 1350 / 15 makes a box of 134 by 90 pixels; the size checks further down
        // repeat the same divisions.
        foto_->setFixedSize(2010 / 15, 1350 / 15);
        imageNo_ = new QLabel;
        ruta_ = new QLabel;
        auto* botones = new QHBoxLayout;
        capa->addWidget(foto_);
        capa->addWidget(imageNo_);
        capa->addWidget(ruta_);
        capa->addLayout(botones);
        marco_ = new FotoFicha(ruta_, foto_, imageNo_, botones);
        cambios_ = 0;
        // Connected after construction, so signals sent while FotoFicha is being built would not
        // be counted.
        connect(marco_, &FotoFicha::modificado, marco_, [this] { ++cambios_; });
        abiertas_.clear();
        // Keeps the address and reports success, so no viewer is started during the tests. It
        // captures this, and cleanup therefore replaces it.
        establecerAbridor([this](const QUrl& u) {
            abiertas_ << u;
            return true;
        });
    }
    void cleanup() {
        tarjeta_.reset();
        establecerAbridor({});
    }

    void estados_data() {
        QTest::addColumn<QString>("cual");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("eliminar");
        QTest::addColumn<bool>("mostrar");
        // Removal is offered when something exists at the path, even a damaged file or a folder;
        // showing is offered when the picture could be read. An empty or dead path disables both.
        QTest::newRow("sin ruta") << "vacia" << int(EstadoFoto::Ninguna) << "SIN IMAGEN" << false << false;
        QTest::newRow("fichero borrado") << "falta" << int(EstadoFoto::NoDisponible) << "IMAGEN NO DISPONIBLE" << false << false;
        QTest::newRow("jpg que no es imagen") << "texto" << int(EstadoFoto::Danada) << "IMAGEN DAÑADA" << true << false;
        QTest::newRow("jpg vacío") << "cero" << int(EstadoFoto::Danada) << "IMAGEN DAÑADA" << true << false;
        QTest::newRow("una carpeta") << "carpeta" << int(EstadoFoto::Danada) << "IMAGEN DAÑADA" << true << false;
        QTest::newRow("jpeg") << "jpeg" << int(EstadoFoto::Mostrada) << "" << true << true;
        QTest::newRow("png con nombre jpg") << "png" << int(EstadoFoto::Mostrada) << "" << true << true;
    }
    void estados() {
        QFETCH(QString, cual);
        QFETCH(int, estado);
        QFETCH(QString, rotulo);
        QFETCH(bool, eliminar);
        QFETCH(bool, mostrar);
        // Stays empty for "vacia", which matches none of the branches below.
        QString ruta;
        if (cual == "falta") {
            // Creates a real picture first and then deletes it, so the path is well formed but
            // leads to nothing.
            ruta = foto("borrada.jpg");
            QFile::remove(ruta);
        } else if (cual == "texto") {
            ruta = texto("nota.jpg", "esto no es una foto");
        } else if (cual == "cero") {
            ruta = texto("vacia.jpg", "");
        } else if (cual == "carpeta") {
            ruta = entorno_->ruta("fotos.jpg");
            // A folder whose name ends in .jpg: the path exists, yet it cannot be read as a
            // picture.
            QDir().mkpath(ruta);
        } else if (cual == "jpeg") {
            ruta = foto("merluza.jpg");
        } else if (cual == "png") {
            // The content decides and not the extension: PNG data under a .jpg name must still
            // show.
            ruta = foto("queso.jpg", "PNG");
        }
        // The free function and the widget must agree on the state of the same path.
        QCOMPARE(int(comprobarFoto(ruta)), estado);
        marco_->establecerRuta(ruta);
        QCOMPARE(int(marco_->Verificar_ruta()), estado);
        QCOMPARE(imageNo_->text(), rotulo);
        // The card itself is never shown, so isVisible would be false in every row; isVisibleTo
        // tells whether the box would appear if the card did.
        QCOMPARE(foto_->isVisibleTo(tarjeta_.get()), estado == int(EstadoFoto::Mostrada));
        QCOMPARE(!foto_->pixmap().isNull(), estado == int(EstadoFoto::Mostrada));
        QCOMPARE(marco_->Eliminar_foto()->isEnabled(), eliminar);
        QCOMPARE(marco_->Mostrar_imagen()->isEnabled(), mostrar);
        // Only a damaged picture counts as a change (the show step clears it again).
        QCOMPARE(cambios_, estado == int(EstadoFoto::Danada) ? 1 : 0);
        QCOMPARE(marco_->ruta(), ruta);  // the path stays, whatever its state
        QCOMPARE(ruta_->text(), ruta);
    }

    void la_foto_cabe_en_su_caja() {
        marco_->establecerRuta(foto("grande.jpg"));
        marco_->Verificar_ruta();
        const QSize caja = foto_->size();
        QCOMPARE(caja, QSize(2010 / 15, 1350 / 15));
        // The picture's ratio is 1.5 and the 134 by 90 box is about 1.49, so the width is the
        // limit: at 134 wide the picture is about 89 high.
        const QSize img = foto_->pixmap().size();
        QVERIFY(img.width() <= caja.width() && img.height() <= caja.height());
        QCOMPARE(img.width(), caja.width());  // 3:2 in a box wider than that
    }

    // A camera photo of 48 megapixels shows, read at the size of its box.
    void foto_de_48_megapixeles() {
        const QString ruta = entorno_->crearFoto("camara.jpg", 8000, 6000, QColor(0xC0, 0x60, 0x20));
        marco_->establecerRuta(ruta);
        QCOMPARE(int(marco_->Verificar_ruta()), int(EstadoFoto::Mostrada));
        QCOMPARE(imageNo_->text(), QString());
        const QImage mostrada = foto_->pixmap().toImage();
        // Here the height is the limit: 90 high gives 90 * 8 / 6 = 120 wide, inside the 134 of the
        // box.
        QCOMPARE(mostrada.size(), QSize(1350 / 15 * 8 / 6, 1350 / 15));  // 4:3 in its box
        // JPEG is lossy and the picture is scaled, so the red value may differ from 0xC0 by up to
        // 16.
        QVERIFY(qAbs(QColor(mostrada.pixel(10, 10)).red() - 0xC0) <= 16);
        QCOMPARE(int(comprobarFoto(ruta)), int(EstadoFoto::Mostrada));
        QCOMPARE(cambios_, 0);
    }

    void buscar_foto() {
        const QString anterior = foto("antes.jpg");
        const QString nueva = texto("nueva.jpg", "no es una foto");
        marco_->establecerRuta(anterior);
        marco_->Verificar_ruta();
        Guion g;
        g.responderTexto("abrir_fichero", nueva);
        marco_->Buscar_foto_Click();
        const Peticion p = g.pedidas().value(0);
        QCOMPARE(p.titulo, QString("Indicar la ubicación de la foto del producto"));
        // The dialog is offered the current path as its starting file.
        QCOMPARE(p.datos.value("fichero").toString(), anterior);
        QCOMPARE(p.datos.value("filtro").toString(),
                 QString("Imagen Jpeg *.jpg | *.jpg; *.jpeg |Mapa de bits *.bmp | *.bmp | CompuServe GIF *.gif | *.gif"));
        QCOMPARE(p.datos.value("extension").toString(), QString("*.jpg"));
        QCOMPARE(marco_->ruta(), nueva);
        // The test does not call Verificar_ruta after the choice; Buscar_foto_Click has to check
        // the new file by itself.
        QCOMPARE(marco_->estado(), EstadoFoto::Danada);
        QVERIFY(marco_->Eliminar_foto()->isEnabled());
        QVERIFY(!marco_->Mostrar_imagen()->isEnabled());
        QVERIFY(cambios_ > 0);
    }

    void buscar_foto_cancelado_guarda_la_ruta() {
        const QString anterior = foto("antes.jpg");
        marco_->establecerRuta(anterior);
        marco_->Verificar_ruta();
        Guion g;
        // Builds a cancelled answer that still carries a file name, which a plain cancellation
        // would not let the test set.
        g.responderCon("abrir_fichero", [&](const Peticion&) {
            Respuesta r = Respuesta::cancelar();
            r.texto = anterior;
            return r;
        });
        marco_->Buscar_foto_Click();
        QCOMPARE(marco_->ruta(), anterior);
        QCOMPARE(marco_->estado(), EstadoFoto::Mostrada);
        QCOMPARE(cambios_, 1);  // still counts as a change
    }

    void eliminar_foto() {
        const QString ruta = foto("antes.jpg");
        marco_->establecerRuta(ruta);
        marco_->Verificar_ruta();
        Guion g;
        g.responder("mensaje", Boton::No);
        marco_->Eliminar_foto_Click();
        const Peticion m = g.mensajes().value(0);
        QCOMPARE(m.texto, QString("¿Está seguro de que desea quitar de la Ficha del Producto la foto?"));
        QCOMPARE(m.titulo, QString("Quitar foto de la Ficha del Producto"));
        QCOMPARE(m.icono, Icono::Pregunta);
        // Answering No leaves the path alone and sends no signal; the later Yes empties the path
        // and sends exactly one.
        QCOMPARE(marco_->ruta(), ruta);
        QCOMPARE(cambios_, 0);
        g.responder("mensaje", Boton::Si);
        marco_->Eliminar_foto_Click();
        QCOMPARE(marco_->ruta(), QString());
        QCOMPARE(imageNo_->text(), QString("SIN IMAGEN"));
        QCOMPARE(cambios_, 1);
        QVERIFY(QFile::exists(ruta));  // the file itself is never touched
    }

    void mostrar_imagen() {
        const QString ruta = foto("merluza.jpg");
        marco_->establecerRuta(ruta);
        marco_->Verificar_ruta();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        marco_->Mostrar_imagen_Click();
        const Peticion m = g.mensajes().value(0);
        QCOMPARE(m.texto, "La imagen se encuentra ubicada en '" + ruta + "'");
        QCOMPARE(m.titulo, QString("Foto del producto"));
        // Once the location message is accepted, the file is handed to the opener one time, as a
        // local file address.
        QCOMPARE(abiertas_, QList<QUrl>{QUrl::fromLocalFile(ruta)});
    }

    // A file that stopped being a picture after it was shown is not handed to the desktop.
    void mostrar_imagen_solo_abre_imagenes() {
        const QString ruta = foto("merluza.jpg");
        marco_->establecerRuta(ruta);
        marco_->Verificar_ruta();
        // Overwrites the same file, so marco_ still holds the state Mostrada from the check above
        // while the disk holds a script.
        texto("merluza.jpg", "#!/bin/sh\necho hola\n");
        Guion g;
        // Two answers for two messages: the location first, then the error that replaces the
        // opening.
        g.responder("mensaje", Boton::Aceptar);
        g.responder("mensaje", Boton::Aceptar);
        marco_->Mostrar_imagen_Click();
        QVERIFY(abiertas_.isEmpty());
        QCOMPARE(g.mensajes().size(), 2);
        QCOMPARE(g.mensajes()[1].titulo, QString("Error al intentar ejecutar el fichero"));
        // The click checks the file again and leaves the new state in the widget, not just in the
        // message.
        QCOMPARE(marco_->estado(), EstadoFoto::Danada);
    }
};

PRUEBA_MAIN(PruebaFotoProducto)
#include "prueba_foto_producto.moc"
