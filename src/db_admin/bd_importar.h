#pragma once
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

// The window that imports an edition-1 ("Trebalu V1") database into a new database.
namespace bdadmin {

// Fichero.INI: the edition-1 settings file, whose [Servidor] Base_de_Datos names the old
// database ("Importacion" / "Fichero_ini_V1"); empty: no source is offered.
inline const QString kSeccionImportacion = "Importacion";
inline const QString kClaveFicheroV1 = "Fichero_ini_V1";

class BD_Importar : public QWidget {
    Q_OBJECT
public:
    explicit BD_Importar(QWidget* padre = nullptr);

    QLabel* Ubicacion() const { return ubicacion_; }
    QPushButton* Cambiar_ubicacion_BD() const { return cambiar_; }
    QPushButton* Importar_informacion() const { return importar_; }
    QFrame* Frame1() const { return frame1_; }
    QProgressBar* Proceso_total() const { return total_; }
    QProgressBar* Proceso_parcial() const { return parcial_; }
    QLabel* Label_parcial() const { return labelParcial_; }

    void Cambiar_ubicacion_BD_Click();
    void Importar_informacion_Click();
    void Ayuda_Click();
    // Shows the progress frame (the taller window) or hides it: a step of the import's job.
    void mostrarProgreso(bool si);

private:
    QLabel* ubicacion_ = nullptr;
    QPushButton* cambiar_ = nullptr;
    QPushButton* importar_ = nullptr;
    QToolButton* ayuda_ = nullptr;
    QFrame* frame1_ = nullptr;
    QProgressBar* total_ = nullptr;
    QProgressBar* parcial_ = nullptr;
    QLabel* labelParcial_ = nullptr;
};

// The command `importar_datos`: the open-window rule, then the window.
void importar_datos();
void registrarVentanaBDImportar();

}  // namespace bdadmin
