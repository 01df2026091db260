#pragma once
#include "registro/formulario_registro.h"

#include <QHash>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The teas and infusions: each tea is a product row numbered 0 whose stored name ends in
// "TEINF" (the product window and the product lists leave these rows out). The window shows
// one tea at a time, with its fixed lists of units, varieties and origins, and prints one tea's
// sheet or all of them. Its rights are those of the area Tes.
namespace glosario {

class Tes_e_infusiones : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Tes_e_infusiones(QWidget* padre = nullptr);

    static const QString kSqlRegistros;
    static const QString kSufijo;  // "TEINF"

    // The stored name of a tea typed as `nombre`, and the name shown for a stored one.
    static QString nombreAlmacenado(const QString& nombre) { return nombre + kSufijo; }
    static QString nombreMostrado(const QString& almacenado);

    // A field by its control name ("nombre", "unidad", "preciocosto", "Maridaje", ...).
    QWidget* campo(const QString& control) const { return campos_.value(control); }
    QString texto(const QString& control) const;
    void escribir(const QString& control, const QString& texto);
    QLineEdit* nombre() const { return nombre_; }

    void cargar_listas() override;
    // The search by name behind "Buscar_nombre".
    void Buscar_nombre();
    // The prints; each returns the preview window, or nullptr when nothing was printed.
    QWidget* imprimir_te_o_infusion();
    QWidget* imprimir_todas_fichas();

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    void menuPropio(const QString& clave) override;

private:
    QLineEdit* linea(const QString& control, int maximo, int opciones);
    QComboBox* lista(const QString& control, int maximo);
    QPlainTextEdit* multilinea(const QString& control, int maximo);
    bool puedeImprimir();

    QHash<QString, QWidget*> campos_;
    QLineEdit* nombre_ = nullptr;
};

// Makes the main window's "Tes e Infusiones" open this window.
void registrarVentanaTes();

}  // namespace glosario
