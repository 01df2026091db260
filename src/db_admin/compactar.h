#pragma once
#include <QDialog>
#include <QString>

#include "sesion/perfil.h"

class QLabel;
class QPushButton;

// Compacting the database file: a fresh copy written beside it, checked, and renamed over it.
namespace bdadmin {

struct ResultadoCompactacion {
    bool correcto = false;
    qint64 tamanoInicial = 0;
    qint64 tamanoFinal = 0;
    QString detalle;  // what failed
    bool rechazoSesion = false;  // the session's guard refused it: `detalle` is its message
    bool danada = false;  // a damaged page: `detalle` is plataforma::textoBaseDanada (in lower case)
    acceso::IdentidadFichero puesta;  // the compacted file that took the database's place
};

// Rewrites the database at `ruta` into a compact file beside it (VACUUM INTO), checks the new
// file's integrity and renames it over the old one. Other connections may read meanwhile but
// not write; the session's guard is asked once the file is held. On failure the file at `ruta`
// is left untouched and no scratch file stays.
ResultadoCompactacion compactarBaseDatos(const QString& ruta);

// A size in bytes with the locale's thousands separator ("1.234.567"; 0 as "0").
QString formatoTamano(qint64 bytes);

// The window of the command `compact`: sizes before and after, and the button that starts.
class CompactarBD : public QDialog {
    Q_OBJECT
public:
    explicit CompactarBD(const QString& rutaBD, QWidget* padre = nullptr);

    QLabel* Inicial() const { return inicial_; }
    QLabel* Final() const { return final_; }
    QLabel* Ahorro() const { return ahorro_; }
    QLabel* Titulo() const { return titulo_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    QPushButton* Command3() const { return command3_; }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // Opens the window for the database in use (not modal).
    static CompactarBD* mostrar();

private:
    void estadoTitulo(const QString& texto, bool trabajando);
    void vaciarTamanos();

    QString ruta_;
    qint64 iniciopaso_ = 0;
    QLabel* inicial_ = nullptr;
    QLabel* final_ = nullptr;
    QLabel* ahorro_ = nullptr;
    QLabel* titulo_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
};

// The command `compact`: the open-window rule, then the window.
void Compactar();

}  // namespace bdadmin
