#pragma once
// A database file with a damaged middle page, as a disk that lost one leaves it: the tables made
// just big enough to have a middle page (their rows copied as new records), and that page
// overwritten with its header kept. For the tests that read through a damaged page.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

struct sqlite3;

namespace robustez {

// A raw handle on the file with the program's text functions (its NOCASE among them), as the
// program orders the rows it writes.
class Crudo {
public:
    explicit Crudo(const QString& ruta);
    ~Crudo();
    Crudo(const Crudo&) = delete;
    Crudo& operator=(const Crudo&) = delete;
    bool ejecutar(const QString& sql, QString* error);
    // The first column of the rows of `sql`, with `valor` bound to its parameter when given.
    QVariantList columna(const QString& sql, const QString& valor = QString());
    // The leaf pages of the table's own b-tree, in the tree's order.
    QList<qint64> hojas(const QString& tabla);

private:
    sqlite3* h_ = nullptr;
};

// The table's rows copied again and again, each copy a new record (a new key; its unique texts
// numbered), until the table's own b-tree has at least three leaf pages. False (with `error`)
// when a copy fails or the table has no row to copy.
bool agrandar(Crudo& c, const QString& tabla, QString* error);

// The file's page `pagina` (from 1) overwritten in the middle, its header kept. Gives the bytes
// it held.
QByteArray danarPagina(const QString& ruta, qint64 pagina);
// Puts back the bytes danarPagina gave.
bool reponerPagina(const QString& ruta, qint64 pagina, const QByteArray& bytes);
// The whole file made `bytes` in place (the same file, as another program's writes leave it: a
// session on it goes on). False when it cannot be written whole.
bool ponerContenido(const QString& ruta, const QByteArray& bytes);

}  // namespace robustez
