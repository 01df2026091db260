#pragma once
// What a statement does with the stored names it reads: every comparison (=, <>, IN, LIKE) of a
// name column with another name, every DISTINCT, GROUP BY and PARTITION BY of one, and every ORDER
// BY of one (the records a statement orders by their name as much as the names it lists once) goes
// through the name rule (clave_nombre, plataforma::sqlClaveNombre), or it compares names by hand.
// Not a comparison of names: whether a name is there at all (= '', <> ''), and an exact identity
// said so (COLLATE BINARY: a record's own key, the entry of a list the program made, a spelling
// preferred among those of one name).
#include <QSet>
#include <QString>
#include <QStringList>

namespace robustez {

// The name columns of the program's schema (upper-case): the text columns of its tables that
// have a declared size of a name (TEXT(n), n of 10 or more; the shorter ones hold codes: a
// sign, a tick, a two-letter mark). A column read from a table the statement names is judged by
// that table's own declaration.
QSet<QString> columnasDeNombre();

// The uses of a name column in `sql` outside the rule, each as "<what> <column>" (e.g.
// "DISTINCT zona", "= TIPODEPRODUCTO", "ORDER BY nombre"); empty when every use goes by it.
QStringList usosFueraDeLaRegla(const QString& sql, const QSet<QString>& columnas);

}  // namespace robustez
