/*
 * Keeps a single viewer filling the window edge to edge; mostrar() hands that same viewer the
 * report and then retitles the window.
 */
#include "mostrar_dsr.h"

#include "platform/informes/vista_previa.h"
#include "platform/ventanas.h"

#include <QVBoxLayout>

namespace shell {

Mostrar_DSR::Mostrar_DSR(QWidget* padre) : QWidget(padre) {
    setObjectName("Mostrar_DSR");
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    visor_ = new informes::VistaPrevia(this);
    visor_->setObjectName("CRViewer1");
    capa->addWidget(visor_);
    resize(900, 640);
    plataforma::registrarVentana(this);
}

void Mostrar_DSR::mostrar(const informes::Documento& d, const QString& titulo) {
    visor_->mostrar(d);
    setWindowTitle(titulo);
}

// With no window loaded under that name, or one of another class, the cast gives nullptr, so
// callers test the result.
Mostrar_DSR* Mostrar_DSR::cargada() { return qobject_cast<Mostrar_DSR*>(plataforma::ventanaCargada("Mostrar_DSR")); }

}  // namespace shell

#include "moc_mostrar_dsr.cpp"
