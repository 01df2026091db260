#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Opens a file, folder, help page, picture or address with the desktop's own program.
namespace plataforma {

// Result codes as the original shell gave them: above 32 is success.
enum CodigoEjecucion : int {
    kSinMemoria = 8, kFicheroNoEncontrado = 2, kRutaNoEncontrada = 3, kAccesoDenegado = 5,
    kSinAsociacion = 31, kExito = 33
};

// The desktop opener; tests replace it. Returns true when the desktop took the request.
using Abridor = std::function<bool(const QUrl&)>;
void establecerAbridor(Abridor a);

// Opens `ruta` ("mailto:" and "http(s):" addresses too) and reports a failure with its message.
// Returns the shell-style result code.
int Ejecutar_fichero(QWidget* propietario, const QString& ruta, const QString& verbo = "Open");
void Mostrar_error_ejecucion(int codigo);
// Hands an address ("mailto:...") to the desktop and reports nothing: true when it was taken.
bool abrirDireccion(const QString& direccion);

}  // namespace plataforma
