#pragma once
#include "registro/formulario_registro.h"

class QLineEdit;
class QPlainTextEdit;

// The glossary: kitchen terms with their definitions, one term at a time. No user right
// governs it; only the program-wide modify and delete keys protect its terms.
namespace glosario {

class Glosario : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Glosario(QWidget* padre = nullptr);

    // The record queries: at load (named terms only, by term) and after a search (every row).
    static const QString kSqlRegistros;
    static const QString kSqlBusqueda;

    QLineEdit* Termino() const { return termino_; }
    QPlainTextEdit* Definicion() const { return definicion_; }

    // The search by term behind "Buscar_termino".
    void Buscar_termino();
    // The two prints (the term on screen as stored, or the whole glossary); each returns the
    // preview window, or nullptr when the print failed.
    QWidget* Imprimir_termino();
    QWidget* Imprimir_glosario();

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    void menuPropio(const QString& clave) override;

private:
    QLineEdit* termino_ = nullptr;
    QPlainTextEdit* definicion_ = nullptr;
};

// Makes the main window's "Glosario" open this window.
void registrarVentanaGlosario();

}  // namespace glosario
