/*
 * Declares the concrete class behind the library's question interface, _Class1. Callers use the
 * public overrides, which return the answer as a string, and then ask Ultima_cancelada whether it
 * was a real answer. Two private helpers hold the steps that several questions share. The form
 * types are only named here, so including this header does not bring in their definitions.
 */
#pragma once
#include "quorvel.h"

namespace quorvel {

// Forward declarations are enough because the private helper takes its Instancia by reference; the
// template itself is defined in class1.cpp, the one place that needs it whole.
class Formulario_pregunta;
template <class F>
class Instancia;

// The library's one class. Each method builds a fresh window, shows it modally over the caller,
// reads the answer and discards the window; only whether the last answer was a cancel stays.
class Class1 final : public _Class1 {
public:
    // Constructor and destructor keep the count that vivos reports, so an object that is never
    // destroyed keeps that count above zero.
    Class1();
    ~Class1() override;

    // Small integers are taken by const reference because an override must match the base
    // signature exactly. An empty Mascara or Default means "not given".
    QString Preguntar_Fecha(const QString& Titulo, const QString& Texto_de_la_Pregunta, const QString& Mascara,
                            const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                            const std::int16_t& Alto, const std::int16_t& Ancho) override;
    QString Preguntar_Password(const QString& Titulo, const QString& Texto_de_la_Pregunta, const QString& Default,
                               const std::int16_t& PosX, const std::int16_t& PosY, const std::int16_t& Alto,
                               const std::int16_t& Ancho, const QString& PassChar) override;
    // Equivalent to Preguntar_Importe_con_opciones with Longitud 0 and Opciones 0.
    QString Preguntar_Importe(const QString& Titulo, const QString& Texto_de_la_Pregunta, const QString& Formato,
                              const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                              const std::int16_t& Alto, const std::int16_t& Ancho) override;
    QString Modificar_password(const QString& Titulo, const std::int16_t& PosX, const std::int16_t& PosY,
                               const QString& Clave_actual) override;
    QString Mostrar_Impresoras(const std::int16_t& PosX, const std::int16_t& PosY) override;
    // Longitud 0, an empty Caracteres_permitidos and an empty Default each leave that setting of
    // the window untouched.
    QString Preguntar_Texto(const QString& Titulo, const QString& Texto_de_la_Pregunta, const std::int16_t& Longitud,
                            const QString& Caracteres_permitidos, const QString& Default, const std::int16_t& PosX,
                            const std::int16_t& PosY, const std::int16_t& Alto, const std::int16_t& Ancho) override;
    // The entries come from Argumento, and the list is not asked to open dropped down.
    QString Preguntar_ListBox(const QString& Titulo, const QString& Texto_de_la_Pregunta, const QString& Default,
                              const std::int16_t& PosX, const std::int16_t& PosY, const std::int16_t& Alto,
                              const std::int16_t& Ancho, const QVariantList& Argumento) override;
    // The default for Desplegado is chosen by the static type of the call: through a _Class1
    // pointer the base declaration's default applies, so the two must be kept equal.
    QString Preguntar_ListBox_RS(const QString& Titulo, const QString& Texto_de_la_Pregunta, const QString& Default,
                                 const QString& Ruta_BD, const QString& Tabla_RS, const QString& Campo,
                                 const QString& Password, const std::int16_t& PosX, const std::int16_t& PosY,
                                 const std::int16_t& Alto, const std::int16_t& Ancho,
                                 const std::int16_t& Desplegado = 0) override;
    QString Preguntar_ListBox_RS_Libre(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                       const QString& Default, const QString& Ruta_BD, const QString& Tabla_RS,
                                       const QString& Campo, const QString& Password, const std::int16_t& PosX,
                                       const std::int16_t& PosY, const std::int16_t& Alto,
                                       const std::int16_t& Ancho, const std::int16_t& Desplegado = 0) override;
    // Refers to the latest question on this object and is false before the first. Read it before
    // asking again, since the next call overwrites it. It is true as well when the window vanished
    // with its parent and the call returned "|".
    bool Ultima_cancelada() const override { return cancelada_; }
    // Comprobar_clave is called while the window is in use, so whatever it captures must stay
    // alive until this method returns.
    QString Modificar_password_comprobada(const QString& Titulo, const std::int16_t& PosX, const std::int16_t& PosY,
                                          const std::function<bool(const QString&)>& Comprobar_clave) override;
    QString Preguntar_Importe_con_longitud(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                           const QString& Formato, const QString& Default, const std::int16_t& PosX,
                                           const std::int16_t& PosY, const std::int16_t& Alto,
                                           const std::int16_t& Ancho, const std::int16_t& Longitud) override;
    // Opciones is a set of bits, of which kSeparadorSoloEsCero is the one examined: with it a lone
    // separator is taken as zero, without it as no number.
    QString Preguntar_Importe_con_opciones(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                           const QString& Formato, const QString& Default, const std::int16_t& PosX,
                                           const std::int16_t& PosY, const std::int16_t& Alto,
                                           const std::int16_t& Ancho, const std::int16_t& Longitud,
                                           const std::int16_t& Opciones) override;
    // Takes its entries ready made in Entradas, with no database access. Vacio and Desplegado are
    // switched on by 1 alone.
    QString Preguntar_ListBox_Registros(const QString& Titulo, const QString& Texto_de_la_Pregunta,
                                        const QString& Default, const std::int16_t& PosX, const std::int16_t& PosY,
                                        const std::int16_t& Alto, const std::int16_t& Ancho,
                                        const QStringList& Entradas, const std::int16_t& Vacio,
                                        const std::int16_t& Desplegado) override;

    // Objects alive in this library (for DllCanUnloadNow).
    static int vivos();

private:
    // Body of both Preguntar_ListBox_RS calls; `libre` selects the free-entry variant.
    QString columna(bool libre, const QString& Titulo, const QString& Texto_de_la_Pregunta, const QString& Default,
                    const QString& Ruta_BD, const QString& Tabla_RS, const QString& Campo, std::int16_t PosX,
                    std::int16_t PosY, std::int16_t Alto, std::int16_t Ancho, std::int16_t Desplegado);
    // Lays out the rest of a prepared question window, shows it and stores the outcome in
    // cancelada_.
    QString terminar(Instancia<Formulario_pregunta>& f);
    // Held per object, so questions asked through another Class1 do not disturb it.
    bool cancelada_ = false;
};

}  // namespace quorvel
