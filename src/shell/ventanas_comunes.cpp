#include "ventanas_comunes.h"

#include "configuracion.h"
#include "campos.h"
#include "preguntar_item.h"

#include "platform/dialogo.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

namespace shell {
namespace {

// The input box: a question and a line of text; Cancel gives the empty text.
plataforma::Respuesta cajaTexto(const plataforma::Peticion& p) {
    QInputDialog caja(QApplication::activeWindow());
    caja.setWindowTitle(p.titulo);
    caja.setLabelText(p.texto);
    caja.setInputMode(QInputDialog::TextInput);
    caja.setTextValue(p.datos.value("defecto").toString());
    // A paste reads as the keys typed; datos "longitud": the most characters the text takes (the
    // size of the column it is for).
    if (auto* linea = caja.findChild<QLineEdit*>()) {
        configurarTeclas(linea, kTeclasNormales);
        limitarLongitud(linea, p.datos.value("longitud").toInt());
    }
    const bool ok = caja.exec() == QDialog::Accepted;
    const QString t = caja.textValue();
    if (!ok) {
        plataforma::Respuesta r = plataforma::Respuesta::cancelar();
        r.texto.clear();
        return r;
    }
    return plataforma::Respuesta::texto_(t);
}

// The open-file dialog: datos "fichero" (the preset name, kept on cancel), "filtro".
plataforma::Respuesta abrirFichero(const plataforma::Peticion& p) {
    const QString preset = p.datos.value("fichero").toString();
    const QString elegido = QFileDialog::getOpenFileName(QApplication::activeWindow(), p.titulo, preset,
                                                         plataforma::filtroDeFicheros(p.datos.value("filtro").toString()));
    if (elegido.isEmpty()) {
        plataforma::Respuesta r = plataforma::Respuesta::cancelar();
        r.texto = preset;
        return r;
    }
    return plataforma::Respuesta::texto_(QFileInfo(elegido).absoluteFilePath());
}

}  // namespace

void iniciarVentanasComunes() {
    registrarListas();
    plataforma::registrarManejador("InputBox", cajaTexto);
    plataforma::registrarManejador("abrir_fichero", abrirFichero);
    registrarConfiguracion();
}

}  // namespace shell
