#pragma once
#include "definicion.h"
#include "pagina.h"
#include "trabajo.h"

#include <QImage>
#include <QSize>
#include <QVariant>
#include <functional>

// The report engine: reads the definition of the job's report, runs its query over the job's
// database with the job's selection, and lays the records out once into a page model.
//
//     informes::Documento d = informes::componer(trabajo);   // throws ErrorInforme
//
// A report may carry small C++ hooks (registered under its name) that run when the layout
// starts and whenever one of its named bands is formatted.
namespace informes {

// The page of a layout as it starts, in twips; the start hook may change it.
struct ConfiguracionPagina {
    QSizeF papel;
    bool horizontal = false;
    double margenSup = 0, margenInf = 0, margenIzq = 0, margenDer = 0;
};

// What a format hook sees, and may change, while a named band is formatted for a record.
struct ContextoFormato {
    QString banda;
    std::function<QVariant(const QString& columna)> campo;  // a column of the current record
    std::function<QString(int numero)> formula;             // a formula field of the report
    double desplazamientoY = 0;  // twips of blank space above the band's items (never negative)
    QString moneda;              // currency symbol of money formats, from this band on
};

struct Ganchos {
    std::function<void(ConfiguracionPagina&)> alIniciar;
    std::function<void(ContextoFormato&)> alFormatear;
};

// Hooks of a report, by its name (any case, extension ignored). Registering again replaces.
void registrarGanchos(const QString& informe, Ganchos g);
Ganchos ganchosDe(const QString& informe);

// A photo from a path held by a record: nothing (a null image) when the path is empty, names
// no existing regular file, or the file is no readable picture. Large pictures are read
// scaled down to fit `maximo` (pixels; empty size = as they are).
QImage cargarFoto(const QString& ruta, QSize maximo = QSize());

// Lays out the job with the definition and hooks registered under its report's name. The layout
// is a job the user waits on: it holds the program while it runs and, past the progress window's
// delay, tells how many pages it has laid out (plataforma::AvisoProgreso).
Documento componer(const TrabajoImpresion& trabajo);
Documento componer(const Definicion& definicion, const TrabajoImpresion& trabajo, const Ganchos& ganchos = {});

// Told at each page a layout makes and at each page a PDF or a print writes, while it is set (an
// empty function stops it): the work a print does, for the tests that count it.
void establecerObservadorPaginas(std::function<void()> observador);

// The records the job would print: the main query's rows, each as column → value (for
// checks and tests; no layout is done).
QList<QVariantMap> registros(const TrabajoImpresion& trabajo);

}  // namespace informes
