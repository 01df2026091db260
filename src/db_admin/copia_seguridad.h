#pragma once
#include <QString>
#include <QStringList>

// Backups of the database file as a zip archive holding it as its one entry, and their
// restore into the database's folder.
namespace bdadmin {

struct ResultadoCopia {
    enum Estado { Correcto, NoEncontrada, Fallo } estado = Fallo;
    QString detalle;  // what failed, for the message
};

// Writes at `rutaZip` a zip archive whose one entry, named by the database's base name, is a
// consistent copy of the database at `rutaBD` (what other connections have not committed is
// left out). The archive is written beside `rutaZip` and renamed into place: a failure leaves
// an earlier file of that name as it was.
ResultadoCopia crearCopiaSeguridad(const QString& rutaBD, const QString& rutaZip);

struct ResultadoRecuperacion {
    enum Estado {
        Correcto,
        ArchivoNoValido,    // not a zip archive, or one without files
        EntradaNoPermitida, // an absolute name, "..", a drive letter, a link or a journal file
        FormatoIncorrecto,  // the file replacing the working database is not one of ours
        EnUso,              // the working database is held by another connection
        Fallo               // reading or writing failed
    } estado = Fallo;
    QString detalle;
    bool bdActualReemplazada = false;  // the working database was one of the files restored
    QStringList ficheros;              // the paths written
};

// Extracts every file of the archive into `carpeta`, each under its base name, through a
// temporary file renamed into place; nothing is written unless every entry is acceptable and
// was read whole. A file that would replace `rutaBD` must be a database of the current format,
// and is put in place only while no other connection holds the database.
ResultadoRecuperacion recuperarCopiaSeguridad(const QString& rutaZip, const QString& carpeta, const QString& rutaBD);

// The commands of the main window (`hac_seg`, `rec_seg`) and the restore's own steps.
void Crear_copia_seguridad();
void Recuperar_Base_de_Datos();
void Unzip(const QString& zip, const QString& carpeta);

}  // namespace bdadmin
