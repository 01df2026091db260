#pragma once
#include <QString>
#include <stdexcept>

namespace plataforma {

// A file that could not be read or written (a copy, a log, an archive, a workbook). `texto`
// is the message ready to show: what happened first, in Spanish, the system's text below.
// Apart from the rest of the error handling (errores.h) so that the program's own files
// (programa.h), which the error handling reads, can throw it without depending on it.
class ErrorFichero : public std::runtime_error {
public:
    explicit ErrorFichero(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    QString texto() const { return texto_; }

private:
    QString texto_;
};

}  // namespace plataforma
