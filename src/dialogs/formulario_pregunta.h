#pragma once
#include "comun.h"
#include "platform/formato.h"

#include <QString>
#include <QVariantList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

// The question window: one question, one of six inputs. The class sets it up (caption, place,
// size, the visible input and its settings), lays it out, fills its list, shows it and reads
// `Resp`; the window filters the keys, validates a date, formats an amount and stores the
// answer when the user accepts.
class Formulario_pregunta : public VentanaQuorvel {
    Q_OBJECT
public:
    enum class Entrada { Fecha, Password, Importe, Texto, Lista, ListaLibre };

    // The window's own place and outer size, in twips.
    static constexpr int kIzquierda = 2730, kArriba = 2010, kAncho = 5040, kAlto = 2100;
    static constexpr int kAltoCaja = 285, kAltoLista = 315;
    static constexpr int kMaxItems = 21;

    explicit Formulario_pregunta(QWidget* padre = nullptr);

    // Place and outer size, in twips; 0 keeps the current value.
    void situar(int posX, int posY, int alto, int ancho);
    int anchoTwips() const { return ancho_; }
    int altoTwips() const { return alto_; }

    // Shows `e` and hides the other five inputs.
    void mostrarEntrada(Entrada e);
    Entrada entrada() const { return entrada_; }

    // Settings of the inputs.
    void ponerMascara(const QString& mascara);           // date box: "##/##/####"
    void ponerFormato(const QString& formato);           // amount box: "#,##0.00"
    void ponerCaracteresPermitidos(const QString& c);    // text box; empty: any
    void ponerLongitud(int longitud);                    // text box; 0: no limit
    void ponerLongitudImporte(int longitud);             // amount box, group separators free; 0: none
    void ponerSeparadorSolo(plataforma::SeparadorSolo s) { separadorSolo_ = s; }  // amount box: a lone separator
    void ponerCaracterPassword(const QString& c);        // password box; empty: in clear
    void ponerTexto(const QString& texto);               // text of the visible box
    void pedirDesplegado(bool si) { desplegar_ = si; }

    // Layout rules 1 and 2 (the input) and 3 to 5 (buttons and question label). The window grows
    // past the given size when its caption or its question would not show whole.
    void disponerEntrada();
    void disponerResto();

    // List filling of the list of items (short fixed lists). Items beyond the 21st, and from the
    // first that cannot be text on, are left out. Returns false when the filling stopped early.
    bool llenarLista(const QVariantList& items);
    // Fills the closed list with the entries of a list of records the program read itself, every
    // one of them in the order given, after an empty item when `conVacio` and there are entries.
    void llenarRegistros(const QStringList& entradas, bool conVacio);
    // Fills the visible list from column `campo` of `tabla` (a table name or a SELECT of the
    // program's own) in the database file `ruta`; `conVacio` puts an empty item first when
    // there are records. False when anything failed (the list keeps what it got).
    bool llenarDesdeBD(const QString& ruta, const QString& tabla, const QString& campo, bool conVacio);
    // `Default` of a list: selects the equal item (List_box) or becomes the text (List_box_libre).
    void aplicarDefault(const QString& defecto);

    // Validates and stores the answer of the visible input and hides the window.
    void Aceptar();

    QString respuesta() const;
    bool aceptada() const { return aceptada_; }

    QLabel* Texto_pregunta;
    QComboBox* List_box_libre;
    QComboBox* List_box;
    QLineEdit* Caja_de_texto_texto;
    QLineEdit* Caja_de_texto_importe;
    QLineEdit* Caja_de_texto_password;
    QLineEdit* Caja_de_texto;
    QPushButton* Btn_Aceptar;
    QPushButton* Btn_Cancelar;
    QLabel* Resp;
    QLabel* Carac_perm;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void activar() override;

private:
    QWidget* visible() const;
    int arribaEntrada() const;  // top of the visible input, twips
    bool filtrarImporte(QKeyEvent* k);
    bool importeEntero() const;  // an amount format without decimals: a whole number
    bool filtrarTexto(QKeyEvent* k);
    void cancelar();
    void leerSeparadores();

    int izq_ = kIzquierda, arr_ = kArriba, ancho_ = kAncho, alto_ = kAlto;
    Entrada entrada_ = Entrada::Texto;
    QString formato_;
    QChar separador_ = ',';
    QChar otroSeparador_ = '.';
    bool tecleando_ = false;     // the amount box is writing a typed key
    QString anteriorImporte_;    // the amount box's text before the change its validator judges
    int inicioImporte_ = -1;     // where that change can begin (cambioDe)
    int longitudTexto_ = 0;      // the text box's length (ponerLongitud; 0: none)
    int longitudImporte_ = 0;    // the amount box's length (ponerLongitudImporte; 0: none)
    plataforma::SeparadorSolo separadorSolo_ = plataforma::SeparadorSolo::NoEsNumero;  // what one separator alone is
    QString textoDado_;          // the amount box's text as the call gave it (Default)
    bool desplegar_ = false;
    bool aceptada_ = false;
};

// The Qt input mask for a masked-edit mask ("##/##/####" → "99/99/9999;_").
QString mascaraQt(const QString& mascara);

}  // namespace quorvel
