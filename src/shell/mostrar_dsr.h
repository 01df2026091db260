#pragma once
#include <QWidget>

namespace informes {
class VistaPrevia;
struct Documento;
}

// The viewer window of the designer layouts: a child window of the main window holding the
// viewer CRViewer1, which fills it and shows the last report handed to it.
namespace shell {

class Mostrar_DSR : public QWidget {
    Q_OBJECT
public:
    explicit Mostrar_DSR(QWidget* padre = nullptr);

    informes::VistaPrevia* CRViewer1() const { return visor_; }
    void mostrar(const informes::Documento& d, const QString& titulo);

    // The loaded viewer window, or nullptr.
    static Mostrar_DSR* cargada();

private:
    informes::VistaPrevia* visor_;
};

}  // namespace shell
