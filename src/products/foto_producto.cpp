/*
 * Shows one picture file, named by the text of a path label, and offers buttons to choose, drop or
 * open it. That label is the only store of the path, so a new path must be set there before it is
 * checked. Verificar_ruta classifies the file and hands the result to ponerEstado, which keeps the
 * state text, the picture and the buttons in step. The constructor starts in the no-picture state
 * without reading the label, so a caller that fills in a path must call Verificar_ruta afterwards.
 */
#include "foto_producto.h"

#include "platform/errores.h"
#include "platform/ordenes.h"
#include "platform/reloj_arena.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/informes/motor.h"
#include "platform/programa.h"
#include "shell/mdi.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace productos {

QString textoEstadoFoto(EstadoFoto e) {
    switch (e) {
    case EstadoFoto::Ninguna: return "SIN IMAGEN";
    case EstadoFoto::NoDisponible: return "IMAGEN NO DISPONIBLE";
    case EstadoFoto::Danada: return "IMAGEN DAÑADA";
    case EstadoFoto::Mostrada: return QString();
    }
    // Reached only by a value outside the enum; with no default case, the compiler can warn when a
    // new state lacks its text.
    return QString();
}

EstadoFoto comprobarFoto(const QString& ruta, QImage* imagen, QSize marco) {
    if (ruta.isEmpty()) return EstadoFoto::Ninguna;
    const QFileInfo fi(ruta);
    // exists() follows links, so a link whose target is gone fails it; isSymLink() lets such a
    // link go on to the regular-file test instead of counting as absent.
    if (!fi.exists() && !fi.isSymLink()) return EstadoFoto::NoDisponible;
    // Something is there: only a regular file holding a readable picture is shown. The picture
    // is decoded at the size it is shown at (a camera's 50 megapixels never reach memory whole).
    if (!plataforma::esFicheroNormal(ruta)) return EstadoFoto::Danada;
    // A caller that wants only the state gets a 64x64 decode, enough to prove the picture readable
    // at little cost.
    if (!marco.isValid() || marco.isEmpty()) marco = imagen ? kMarcoFotoPorDefecto : QSize(64, 64);
    const QImage img = informes::cargarFoto(ruta, marco);
    if (img.isNull()) return EstadoFoto::Danada;
    if (imagen) *imagen = img;
    return EstadoFoto::Mostrada;
}

// `foto` must not be null: its parent widget becomes the buttons' parent, and without `padre` the
// label itself owns this object.
FotoFicha::FotoFicha(QLabel* ruta, QLabel* foto, QLabel* imageNo, QBoxLayout* botones, QObject* padre,
                     TextosFoto textos)
    : QObject(padre ? padre : static_cast<QObject*>(foto)), textos_(std::move(textos)), ruta_(ruta), foto_(foto),
      imageNo_(imageNo) {
    QWidget* dueno = foto_->parentWidget();
    buscar_ = new QPushButton("Buscar", dueno);
    buscar_->setObjectName("Buscar_foto" + textos_.sufijo);
    buscar_->setToolTip(textos_.ayudaBuscar);
    eliminar_ = new QPushButton("Quitar", dueno);
    eliminar_->setObjectName("Eliminar_foto" + textos_.sufijo);
    eliminar_->setToolTip(textos_.ayudaEliminar);
    mostrar_ = new QPushButton("Ver", dueno);
    mostrar_->setObjectName("Mostrar_imagen" + textos_.sufijo);
    mostrar_->setToolTip(textos_.ayudaMostrar);
    if (botones) {
        for (QPushButton* b : {buscar_, eliminar_, mostrar_}) botones->addWidget(b);
    }
    plataforma::conectarOrden(buscar_, &QPushButton::clicked, this, &FotoFicha::Buscar_foto_Click);
    plataforma::conectarOrden(eliminar_, &QPushButton::clicked, this, &FotoFicha::Eliminar_foto_Click);
    plataforma::conectarOrden(mostrar_, &QPushButton::clicked, this, &FotoFicha::Mostrar_imagen_Click);
    ponerEstado(EstadoFoto::Ninguna);
}

QString FotoFicha::ruta() const { return ruta_->text(); }

void FotoFicha::establecerRuta(const QString& ruta) { ruta_->setText(ruta); }

void FotoFicha::ponerEstado(EstadoFoto e, const QImage& imagen) {
    estado_ = e;
    imageNo_->setText(textoEstadoFoto(e));
    if (e == EstadoFoto::Mostrada) {
        // Fits the picture inside the label: for a 400x300 label, 1600x800 becomes 400x200, and a
        // small 100x100 grows to 300x300.
        foto_->setPixmap(QPixmap::fromImage(
            imagen.scaled(foto_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        foto_->show();
    } else {
        foto_->clear();
        foto_->hide();
    }
    // A damaged file can still be removed from the card but not opened.
    eliminar_->setEnabled(e == EstadoFoto::Mostrada || e == EstadoFoto::Danada);
    mostrar_->setEnabled(e == EstadoFoto::Mostrada);
}

EstadoFoto FotoFicha::Verificar_ruta() {
    plataforma::RelojArena reloj;
    QImage imagen;
    const EstadoFoto e = comprobarFoto(ruta(), &imagen, foto_->size() * foto_->devicePixelRatioF());
    ponerEstado(e, imagen);
    // Emitted after ponerEstado, so a slot that asks estado() gets the new state. The button
    // handlers emit it again, so slots must bear a repeat.
    if (e == EstadoFoto::Danada) emit modificado();
    return e;
}

void FotoFicha::Buscar_foto_Click() {
    plataforma::Peticion p;
    p.tipo = "abrir_fichero";
    p.titulo = textos_.tituloBuscar;
    p.datos = {{"fichero", ruta()}, {"filtro", kFiltroFotos}, {"extension", "*.jpg"}};
    const plataforma::Respuesta r = plataforma::preguntar(p);
    // A cancelled dialog leaves the file name it was given.
    if (!r.cancelada && !r.texto.isEmpty()) establecerRuta(r.texto);
    Verificar_ruta();
    emit modificado();
}

void FotoFicha::Eliminar_foto_Click() {
    if (MsgBox(textos_.preguntaEliminar, Icono::Pregunta, Botones::SiNo, textos_.tituloEliminar) != Boton::Si)
        return;
    // The label is emptied first because Verificar_ruta reads the path from it.
    establecerRuta(QString());
    Verificar_ruta();
    emit modificado();
}

void FotoFicha::Mostrar_imagen_Click() {
    const QString r = ruta();
    MsgBox("La imagen se encuentra ubicada en '" + r + "'", Icono::Informacion, Botones::Aceptar, textos_.tituloMostrar);
    if (r.isEmpty()) return;
    // Only an existing picture file is handed to the desktop; the file may have changed
    // since it was shown.
    // Only the picture types the photo dialog offers are handed to the desktop, whatever a
    // file of another kind holds.
    static const QStringList kTipos{"jpg", "jpeg", "bmp", "gif"};
    // The suffix is what follows the last dot, so "a.b.JPG" passes and "a.png" is refused even if
    // its content is a readable picture. On refusal the card is verified again, so its state and
    // buttons match the disk before the error appears.
    if (!kTipos.contains(QFileInfo(r).suffix(), Qt::CaseInsensitive) || comprobarFoto(r) != EstadoFoto::Mostrada) {
        Verificar_ruta();
        plataforma::Mostrar_error_ejecucion(plataforma::kFicheroNoEncontrado);
        return;
    }
    plataforma::Ejecutar_fichero(shell::MDI::existente(), r, "Open");
}

}  // namespace productos

#include "moc_foto_producto.cpp"
