#pragma once
// Records that read alike, written by another program into every table whose records the
// program's rows name (registro::enlaces() and punteros()): each record copied under new keys
// (its key plus a multiple of kDesfase), every other column as it was. Lists then offer twins,
// which say their keys ("ALBAHACA (nº 7000012)"), and a list of one such table holds more
// records than any cap.
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace copias {

// A copy's key: its record's key plus this times the copy's number (a family's stays the first
// of a block of 1000).
constexpr qint64 kDesfase = 7000000;

// How a text reads in a list: blanks around and case aside.
QString comoSeLee(const QString& t);

// " (nº 7000012)" at the end of an entry: the key its twins make it say.
extern const QRegularExpression kClaveEnNombre;

// A record table that other records name: its key column.
struct TablaRegistro {
    QString tabla;
    QString clave;
};
// The tables whose records the program's rows name (registro::enlaces() and punteros()).
QList<TablaRegistro> tablasDeRegistros();

// What the copies are.
struct Copias {
    QSet<qint64> claves;       // the copies' keys
    QSet<QString> textos;      // every text of a copied record, as it reads
    QStringList sinCopias;     // tables where no copy could be written, with the reason
    QHash<QString, int> registros;  // each table's records now, by table
    int tablas = 0;
};

// Another program copies every record of every such table `veces` times, or more where the
// table would hold fewer than `minimo` records: copy j of the record keyed k is keyed
// k + j × kDesfase (records keyed from 0 up; a row of the program's own keyed -1 stays alone).
Copias escribirCopias(const QString& ruta, int veces = 1, int minimo = 0);

// How many rows of the file name `clave` in a column that names a record by its key.
int vecesEnBase(const QString& ruta, qint64 clave);
// How many cells of a window's picture (recorrido::foto) hold `clave` exactly.
int vecesEnVentana(const QStringList& foto, qint64 clave);

}  // namespace copias
