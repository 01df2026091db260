#pragma once
#include "registro/formulario_registro.h"

#include <QHash>

class QLineEdit;
class QToolButton;

// The winery window (`Bodega`, named apart from its table): one winery at a time with its
// name, town, province, address, telephone, fax, e-mail and web address; a button that writes
// to the winery and one that opens its web page; the wineries report; and `Localizar_Bodega`,
// through which the wine window shows the winery of a wine.
namespace vinoteca {

class Bodegas : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Bodegas(QWidget* padre = nullptr);

    static const QString kSqlCarga;   // wineries with a name, by name
    static const QString kSqlNombre;  // after a search or a lookup: every winery, by name

    QLineEdit* campo(const QString& control) const { return campos_.value(control); }
    QString texto(const QString& control) const;
    QToolButton* Escribir_email() const { return email_; }
    QToolButton* Ver_url() const { return url_; }

    // Shows the winery whose name, trimmed, equals `nombre` trimmed, without regard to case
    // (after asking about unsaved changes). Otherwise "No se ha encontrado ningún registro
    // coincidente." and the card as it was; false.
    bool Localizar_Bodega(const QString& nombre);
    // The wine window's winery button: the winery of that key, browse-only. Otherwise "No se ha
    // encontrado ningún registro coincidente." (or the database's message) and the card as it
    // was; false, and a window opened for it alone has closed (abrirDetalle).
    bool verDetalle(const QVariant& id);
    void Buscar_nombre();
    void Escribir_email_Click();
    void Ver_url_Click();
    // The address the web button opens for `texto`: http and https addresses as they are, an
    // address without scheme under "http://"; empty for any other scheme.
    static QString direccionWeb(const QString& texto);
    // The address the e-mail button writes to: `texto` trimmed when it is one plain address
    // (name@domain, letters, digits and . _ + - ' in the name, a dotted domain); empty for
    // anything else (several addresses, "?" or "&" with mail headers or attachments, a scheme).
    static QString direccionCorreo(const QString& texto);

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    bool validarGuardado() override;
    QString nombreTecleado() const override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    bool guardiasBorrado(plataforma::ConexionBD& bd) override;
    void borrarFila(plataforma::ConexionBD& bd, const QVariant& id) override;
    void menuPropio(const QString& clave) override;

private:
    void construir();
    // The key of the winery whose name, trimmed, equals `nombre` trimmed without regard to case.
    QVariant idPorNombre(const QString& nombre);
    QHash<QString, QLineEdit*> campos_;
    QToolButton* email_ = nullptr;
    QToolButton* url_ = nullptr;
};

}  // namespace vinoteca
