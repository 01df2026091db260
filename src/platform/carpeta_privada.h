#pragma once
#include <QString>
#include <functional>

// Scratch folders that nothing outlives. A run makes its folder with a name nobody can guess,
// readable by its owner alone, and records it (with a secret token) in the per-user settings
// folder before anything is written into it; the folder holds a marker with that token, locked
// while the run lives. A run that ends removes its folder and its record; one that was killed
// leaves both, and the next start (or the next restore) removes the folder by its record: only
// a real folder of the same owner whose marker holds the recorded token and whose lock nobody
// holds. The record itself is locked from before it is seen until the run ends: another copy's
// start never takes a folder still being made (no marker yet) for one a killed run left.
// Nothing is ever looked for by a name pattern.
namespace plataforma {

class CarpetaPrivada {
public:
    // Makes the folder inside `padre` (which must exist). Check ok() / error().
    explicit CarpetaPrivada(const QString& padre);
    ~CarpetaPrivada();  // removes the folder with everything it holds, then its record
    CarpetaPrivada(const CarpetaPrivada&) = delete;
    CarpetaPrivada& operator=(const CarpetaPrivada&) = delete;

    bool ok() const { return marcador_ >= 0; }
    QString error() const { return error_; }
    QString ruta() const { return ruta_; }
    // A path inside the folder.
    QString fichero(const QString& nombre) const { return ruta_ + "/" + nombre; }
    // The marker file (whoever empties the folder leaves it).
    QString marcador() const { return fichero(".restaurante-temporal"); }

private:
    QString ruta_;
    QString registro_;
    QString error_;
    int marcador_ = -1;  // the locked marker's descriptor
    int registroBloqueado_ = -1;  // the locked record's descriptor
};

// Removes the folders recorded by runs that are over (killed ones); a folder whose run still
// lives, in this process or another, is left alone. Returns how many were removed.
int limpiarCarpetasAbandonadas();

// The folder of the records (inside the per-user settings folder).
QString carpetaRegistroTemporales();

// Tests only: called by limpiarCarpetasAbandonadas with the folder's path after the folder has
// been checked and before it is removed (to swap something in between).
void establecerObservadorLimpieza(std::function<void(const QString& ruta)> f);

}  // namespace plataforma
