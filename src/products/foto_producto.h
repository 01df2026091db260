#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;

// The photo of a product: the path of its picture file (stored in PRODUCTOS.ruta), the picture
// or a state text, and the buttons to choose, remove and open the photo. The picture file itself is never copied,
// moved or deleted; it is opened only when it is an existing picture file.
namespace productos {

enum class EstadoFoto {
    Ninguna,       // no path: "SIN IMAGEN"
    NoDisponible,  // no file at the path: "IMAGEN NO DISPONIBLE"
    Danada,        // something there, but no readable picture: "IMAGEN DAÑADA"
    Mostrada,      // the picture is shown
};

// The state text of `Image_no` ("" when the picture is shown).
QString textoEstadoFoto(EstadoFoto e);

// The state of the photo at `ruta`; when it is shown, the picture is left in `imagen`, decoded
// no larger than `marco` (its aspect kept; kMarcoFotoPorDefecto when no frame is given). Only an
// existing regular file whose content is a picture counts as one, whatever its size.
inline constexpr QSize kMarcoFotoPorDefecto{1600, 1600};
EstadoFoto comprobarFoto(const QString& ruta, QImage* imagen = nullptr, QSize marco = QSize());

// The dialog filter and title of the photo choice.
inline const QString kFiltroFotos =
    "Imagen Jpeg *.jpg | *.jpg; *.jpeg |Mapa de bits *.bmp | *.bmp | CompuServe GIF *.gif | *.gif";
inline const QString kTituloBuscarFoto = "Indicar la ubicación de la foto del producto";

// The texts of one photo frame; the defaults are the product card's.
struct TextosFoto {
    QString sufijo;  // added to the buttons' names ("_terminado")
    QString tituloBuscar = kTituloBuscarFoto;
    QString ayudaBuscar = kTituloBuscarFoto;
    QString ayudaEliminar = "Quitar la foto de la Ficha del Producto";
    QString ayudaMostrar = "Abrir la foto con el programa asociado a las imágenes";
    QString preguntaEliminar = "¿Está seguro de que desea quitar de la Ficha del Producto la foto?";
    QString tituloEliminar = "Quitar foto de la Ficha del Producto";
    QString tituloMostrar = "Foto del producto";
};

// The photo area of the card: the path label `Ruta` (its text is the path), the picture
// `Foto`, the state label `Image_no` and the buttons `Buscar_foto`, `Eliminar_foto` and
// `Mostrar_imagen`, which this object makes and puts in `botones`.
class FotoFicha : public QObject {
    Q_OBJECT
public:
    FotoFicha(QLabel* ruta, QLabel* foto, QLabel* imageNo, QBoxLayout* botones, QObject* padre = nullptr,
              TextosFoto textos = {});

    QString ruta() const;
    // Sets the path without checking it (the card's show and clear steps then call
    // `Verificar_ruta`).
    void establecerRuta(const QString& ruta);

    // Sets the state from the path: picture or state text, and the two buttons. A damaged
    // picture marks the product as changed (`modificado`); the show step clears that again.
    EstadoFoto Verificar_ruta();
    EstadoFoto estado() const { return estado_; }

    QPushButton* Buscar_foto() const { return buscar_; }
    QPushButton* Eliminar_foto() const { return eliminar_; }
    QPushButton* Mostrar_imagen() const { return mostrar_; }

    void Buscar_foto_Click();
    void Eliminar_foto_Click();
    void Mostrar_imagen_Click();

signals:
    void modificado();

private:
    void ponerEstado(EstadoFoto e, const QImage& imagen = QImage());

    TextosFoto textos_;
    QLabel* ruta_;
    QLabel* foto_;
    QLabel* imageNo_;
    QPushButton* buscar_;
    QPushButton* eliminar_;
    QPushButton* mostrar_;
    EstadoFoto estado_ = EstadoFoto::Ninguna;
};

}  // namespace productos
