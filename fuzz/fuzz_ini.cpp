// Fichero.INI: any bytes read as a private-profile file; a key written to it reads back,
// and every other key keeps its value.
#include "comun_fuzz.h"
#include "platform/ajustes_usuario.h"
#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::localeEspanol();
    g_dir = new QTemporaryDir;
    // A write takes a private scratch folder, recorded in the settings folder: the run's own.
    plataforma::establecerCarpetaAjustes(g_dir->filePath("ajustes"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    using namespace plataforma;
    const QString ruta = g_dir->filePath("Fichero.INI");
    fuzz::escribirFichero(ruta, datos, n);
    // The keys the program reads, and a section and key named by the file's own first line.
    const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(n));
    const QString texto = decodificarTextoWindows(bytes);
    const QString primera = texto.section('\n', 0, 0).trimmed();
    const QString seccion = primera.section('=', 0, 0).remove('[').remove(']').trimmed();
    const QString clave = primera.section('=', 1, 1).trimmed();
    const QString antes = LeerDeIni("Datos", "Ruta", ruta);
    (void)LeerDeIni("Moneda", "Simbolo", ruta);
    (void)LeerDeIni(seccion, clave, ruta);
    (void)LeerDeIni("", "", ruta);

    if (!EscribirEnIni("Fuzz", "Valor", "Ñandú 1,5 €", ruta)) fuzz::fallo("no se escribe la clave");
    if (LeerDeIni("Fuzz", "Valor", ruta) != "Ñandú 1,5 €") fuzz::fallo("la clave escrita no se lee", texto.left(300));
    if (LeerDeIni("Datos", "Ruta", ruta) != antes)
        fuzz::fallo("escribir otra clave cambia Datos/Ruta", texto.left(300));
    if (!seccion.isEmpty() && !clave.isEmpty()) (void)EscribirEnIni(seccion, clave, "x", ruta);
    (void)LeerDeIni(seccion, clave, ruta);
    return 0;
}
