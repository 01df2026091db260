/*
 * Runs the sheet code against a real database file: how it numbers sheets and steps, finds
 * products, classifications and sheets, reads lines and steps, and costs a stored sheet. A
 * template database with shared data is built once, and init gives every test row its own copy, so
 * a test can empty tables or drop sequences without touching the next. Tests add the rows they
 * need through ejecutar or a ConexionBD on that copy, then call the function under test. The
 * numbering tests take the table set as a pointer, so one body runs on the tables and columns of
 * all three sets. Lookups and composed lines are flattened to text, so one comparison covers
 * content and order.
 */
#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "sheets/consultas_ficha.h"
#include "sheets/lectura_ficha.h"
#include "sheets/tablas_ficha.h"

#include <QFile>
#include <memory>

using namespace plataforma;
using namespace fichas;

// Lets the pointer travel as a column of test data between addColumn and QFETCH. The macro has to
// stand at global scope, hence its place before the namespace.
Q_DECLARE_METATYPE(const fichas::JuegoTablasFicha*)

namespace {

// The three table sets, as test data rows.
void juegos() {
    // QFETCH finds the column by this name and checks the type, so tests using these rows must
    // fetch exactly a const JuegoTablasFicha* called juego.
    QTest::addColumn<const JuegoTablasFicha*>("juego");
    QTest::newRow("fichas de producción") << &kFichasProduccion;
    QTest::newRow("recetas base") << &kRecetasBase;
    QTest::newRow("fichas de banquete") << &kFichasBanquete;
}

// The three texts go in together and the price fills the place left, written with a decimal point
// and no padding: "10|CEBOLLA|kg|1.2". A product that is not found comes out as "0|||0".
QString resumen(const DatosProducto& p) {
    return QString("%1|%2|%3|%4").arg(p.idTexto(), p.nombre, p.unidad).arg(p.precio);
}

// Keeps the order of the list, so a comparison with "1000=ENTRANTES;2000=PESCADOS;3000=POSTRES"
// also checks the sorting by key.
QString clasificaciones(const QList<registro::EntradaLista>& entradas) {
    QStringList r;
    for (const registro::EntradaLista& e : entradas) r << e.clave.toString() + "=" + e.nombre;
    return r.join(';');
}

}  // namespace

// The sheet tables without a window: the three table sets, the numbering of sheets and steps,
// the lookups by key and by name, and the reading of a sheet's lines and steps.
class PruebaTablasFicha : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    EntornoPrueba plantilla_;  // the shared test data, made once and copied for every test
    // Path of the template, set by initTestCase; tests work on the copy in bd_ and must not write
    // here.
    QString bdPlantilla_;
    QString bd_;

    // Works from the path, not from a connection a test holds open. The text may hold several
    // statements separated by semicolons.
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }
    // Opens a connection of its own for the one count, so it sees only what other connections have
    // committed.
    int contar(const QString& sql) {
        ConexionBD bd(bd_);
        return bd.valor(sql).toInt();
    }

private slots:
    void initTestCase() { bdPlantilla_ = plantilla_.crearBaseDatosConDatos(); }

    // Qt Test calls this before every test function and again for each data row, so rows of one
    // test do not share changes either.
    void init() {
        // A new environment gives a new place for the copy; QFile::copy refuses to overwrite a
        // file that already exists.
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->ruta("Restaurante.mdb");
        QVERIFY(QFile::copy(bdPlantilla_, bd_));
        // A copy can take over the permissions of its source, and the tests write to this one, so
        // the owner's read and write are set explicitly.
        QFile::setPermissions(bd_, QFile::ReadOwner | QFile::WriteOwner);
    }

    // ---- Numbering ------------------------------------------------------------------------

    void siguiente_numero_del_bloque_data() { juegos(); }
    // The number comes from the highest one in use inside the classification's block. With x =
    // 5000 the block runs from 5000 to 5999, and the classification itself holds 5000.
    void siguiente_numero_del_bloque() {
        QFETCH(const JuegoTablasFicha*, juego);
        const JuegoTablasFicha& j = *juego;
        const qint64 x = j.bloque * 5;  // 5000, or 500 for the banquet sheets
        ConexionBD bd(bd_);
        bd.ejecutar(QString("INSERT INTO %1 (NUMCLASI, CLASIFICACION) VALUES (?, 'GUISOS')").arg(j.clasificaciones), {x});
        // A block without sheets answers with the classification's own number, so the first sheet
        // gets x + 1, here 5001.
        QCOMPARE(Ultimo_Num_Ficha(bd, j, x), x);
        QCOMPARE(siguienteNumFicha(bd, j, x).value(), x + 1);
        // For a block of 1000 these are sheets 5002, 5010 and 6000. The first two leave gaps on
        // purpose, and the third must not count for classification 5000.
        bd.ejecutar(QString("INSERT INTO %1 (IDFICHA, NUMFICHA, NOMBREFICHA, RB) VALUES (50, ?, 'A', ?), "
                            "(51, ?, 'B', ?), (52, ?, 'C', 0)")
                        .arg(j.cabecera),
                    {x + 2, j.rb, x + 10, j.rb, x + j.bloque});  // the last one opens the next block
        QCOMPARE(Ultimo_Num_Ficha(bd, j, x), x + 10);
        // The next number follows the highest, 5010, and gives 5011; the free numbers 5001 and
        // 5003 to 5009 are not filled.
        QCOMPARE(siguienteNumFicha(bd, j, x).value(), x + 11);
    }

    void solo_la_fila_reservada_da_la_clave_1_data() { juegos(); }
    // The row with key -1 must not disturb the numbering: the last key is then reported as -1, yet
    // the next key is still 1.
    void solo_la_fila_reservada_da_la_clave_1() {
        QFETCH(const JuegoTablasFicha*, juego);
        // A table that never gave a key (emptied, and its sequence with it).
        ejecutar(QString("DELETE FROM %1; DELETE FROM sqlite_sequence WHERE name = '%1'").arg(juego->cabecera));
        ConexionBD bd(bd_);
        QCOMPARE(Ultimo_Id_Ficha(bd, *juego), qint64(0));
        QCOMPARE(siguienteIdFicha(bd, *juego), qint64(1));
        bd.ejecutar(QString("INSERT INTO %1 (IDFICHA, NOMBREFICHA, Zanet, RB) VALUES (-1, '', 1, 0)").arg(juego->cabecera));
        QCOMPARE(Ultimo_Id_Ficha(bd, *juego), qint64(-1));
        // Adding one to the last key would give 0 here, so the next key has to be held at 1 or
        // above.
        QCOMPARE(siguienteIdFicha(bd, *juego), qint64(1));
        // The classification the sheet is filed under (a bare sheet names a stored one).
        bd.ejecutar(QString("INSERT OR IGNORE INTO %1 (NUMCLASI, CLASIFICACION) VALUES (?, 'PRIMERAS')")
                        .arg(juego->clasificaciones),
                    {juego->bloque});
        registro::FilasSinRegistro recogida;  // as the wizard's save does
        Transaccion t(bd);
        const AltaFicha alta = altaFichaBasica(bd, *juego, "PRIMERA", juego->bloque);
        QVERIFY(alta);
        QCOMPARE(alta.idFicha, qint64(1));
        // With the header table emptied no number is taken, so the first sheet gets the one right
        // after the classification's: 1001, or 101 for banquets.
        QCOMPARE(alta.numFicha, juego->bloque + 1);
        t.confirmar();
    }

    void un_bloque_lleno_no_escribe_nada_data() { juegos(); }
    // One sheet on the last number is enough to fill a block, since numbering goes on from the
    // highest. The refusal must come back as an error text with nothing written, not spill into
    // the next block.
    void un_bloque_lleno_no_escribe_nada() {
        QFETCH(const JuegoTablasFicha*, juego);
        const JuegoTablasFicha& j = *juego;
        const qint64 x = j.bloque * 5;
        ejecutar(QString("INSERT INTO %1 (NUMCLASI, CLASIFICACION) VALUES (%2, 'GUISOS')").arg(j.clasificaciones).arg(x));
        // For a block of 1000 this is number 5999; the next would be 6000, which belongs to the
        // following classification.
        ejecutar(QString("INSERT INTO %1 (IDFICHA, NUMFICHA, NOMBREFICHA, RB) VALUES (60, %2, 'LA ÚLTIMA', %3)")
                     .arg(j.cabecera)
                     .arg(x + j.bloque - 1)
                     .arg(j.rb));
        const QString cuenta = QString("SELECT COUNT(*) FROM %1").arg(j.cabecera);
        const int antes = contar(cuenta);
        {
            // The braces end the transaction and the connection before contar opens its own to
            // count the rows.
            ConexionBD bd(bd_);
            QVERIFY(!siguienteNumFicha(bd, j, x));
            registro::FilasSinRegistro recogida;
            Transaccion t(bd);
            const AltaFicha alta = altaFichaBasica(bd, j, "OTRA MÁS", x, 9.5);
            QVERIFY(!alta);
            QCOMPARE(alta.error, QString("La clasificación 'GUISOS' no admite más %1: los números del %2 al %3, "
                                         "reservados para ellas, ya están todos ocupados.")
                                     .arg(j.nombrePlural)
                                     .arg(x + 1)
                                     .arg(x + j.bloque - 1));
            // Committing after the refusal is deliberate: a rollback would hide a row that
            // altaFichaBasica had written before giving up.
            t.confirmar();
        }
        QCOMPARE(contar(cuenta), antes);
        // Nothing may sit at 6000 or beyond, or 600 for banquets, where a number past the block
        // would have landed.
        QCOMPARE(contar(QString("SELECT COUNT(*) FROM %1 WHERE NUMFICHA >= %2").arg(j.cabecera).arg(x + j.bloque)), 0);
    }

    void alta_de_una_ficha_basica_data() { juegos(); }
    void alta_de_una_ficha_basica() {
        QFETCH(const JuegoTablasFicha*, juego);
        const JuegoTablasFicha& j = *juego;
        // ENTRANTES (1000, holding 1001), SALSAS Y FONDOS (4000, holding 4001), APERITIVOS (100, holding 101).
        const qint64 clasi = &j == &kRecetasBase ? 4000 : j.bloque;
        ConexionBD bd(bd_);
        // Taken before the insert, as the key the new sheet is expected to get.
        const qint64 id = Ultimo_Id_Ficha(bd, j) + 1;
        registro::FilasSinRegistro recogida;
        Transaccion t(bd);
        // The apostrophe in the name checks that it reaches the database as a value and does not
        // end an SQL string early.
        const AltaFicha alta = altaFichaBasica(bd, j, "L'ALIOLI DE LA CASA", clasi, 12.5);
        QVERIFY2(alta, qPrintable(alta.error));
        t.confirmar();
        QCOMPARE(alta.idFicha, id);
        // The classification already holds one sheet, on clasi + 1, so the new one takes the
        // number after it: 1002, 4002 or 102.
        QCOMPARE(alta.numFicha, clasi + 2);
        // The sale price column has a different name from set to set, so it comes from the table
        // set, like the table's own name.
        QSqlQuery q = bd.consulta(QString("SELECT NOMBREFICHA, NUMFICHA, idclasi_ficha, %1, Zanet, RB FROM %2 "
                                          "WHERE IDFICHA = ?")
                                      .arg(j.colPrecioVenta, j.cabecera),
                                  {alta.idFicha});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("L'ALIOLI DE LA CASA"));
        QCOMPARE(q.value(1).toLongLong(), alta.numFicha);
        QCOMPARE(q.value(2).toLongLong(), clasi);
        QCOMPARE(q.value(3).toDouble(), 12.5);
        QCOMPARE(q.value(4).toInt(), 1);
        // Sheets and base recipes are told apart by this column, so the new row must carry the
        // value of its own set.
        QCOMPARE(q.value(5).toInt(), j.rb);
        // Found again as the program's pick lists find what was picked.
        QCOMPARE(claveListaFichas(bd, j, "NOMBREFICHA<>''", "L'ALIOLI DE LA CASA"), alta.idFicha);
    }

    void claves_de_los_pasos_data() {
        juegos();
    }
    void claves_de_los_pasos() {
        QFETCH(const JuegoTablasFicha*, juego);
        ConexionBD bd(bd_);
        // The shared data holds steps 1 to 4 of the sheets and 1 of the banquet sheet.
        const qint64 ultimo = juego == &kFichasBanquete ? 1 : 4;
        QCOMPARE(Ultimo_Id_Elab(bd, *juego), ultimo);
        QCOMPARE(siguienteIdElab(bd, *juego), ultimo + 1);
        // Emptied, the table still remembers the keys it gave; one that never gave any starts at 1.
        bd.ejecutar(QString("DELETE FROM %1").arg(nombreSql(juego->pasos)));
        QCOMPARE(Ultimo_Id_Elab(bd, *juego), ultimo);
        QCOMPARE(siguienteIdElab(bd, *juego), ultimo + 1);
        // Here the table name is a value compared with the stored one, so it is bound as it
        // stands; in the DELETE above it is an identifier and goes through nombreSql.
        bd.ejecutar("DELETE FROM sqlite_sequence WHERE name = ?", {juego->pasos});
        QCOMPARE(Ultimo_Id_Elab(bd, *juego), qint64(0));
        QCOMPARE(siguienteIdElab(bd, *juego), qint64(1));
    }

    // ---- Lookups ----------------------------------------------------------------------------

    void consultas_data() {
        // Functions with different argument and result types share one table by passing both as
        // text; this column picks the branch in consultas().
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<QString>("esperado");
        // Products: key|name|unit|price.
        QTest::newRow("existe, sin blancos ni mayúsculas") << "Producto_existe" << "  cebolla " << "true";
        QTest::newRow("Id_producto como se comparan los nombres") << "Id_producto" << "  cebolla " << "10|CEBOLLA|kg|1.2";
        QTest::newRow("Id_producto sin mayúsculas") << "Id_producto" << "cebolla" << "10|CEBOLLA|kg|1.2";
        QTest::newRow("apóstrofo por nombre") << "Id_producto" << "L'ALIOLI" << "20|L'ALIOLI|kg|5.5";
        QTest::newRow("apóstrofo existe") << "Producto_existe" << " l'alioli" << "true";
        // QString::trimmed would take off the no-break space but not U+200B, which Unicode does
        // not class as a space, so the name comparison has to drop it separately.
        QTest::newRow("existe, con un blanco duro y uno invisible") << "Producto_existe" << "cebolla\u00A0\u200B" << "true";
        QTest::newRow("existe, con el salto de línea de un pegado") << "Producto_existe" << "\tcebolla\n" << "true";
        QTest::newRow("nombre por clave") << "Nombre_Producto" << "1" << "1|QUESO MANCHEGO|kg|12.5";
        QTest::newRow("sin precio") << "Nombre_Producto" << "15" << "15|PIMIENTA NEGRA|kg|0";
        // Key 13, the tea, gives the same empty summary as key 999, which is gone; the lookups by
        // name treat the tea as absent too.
        QTest::newRow("té por clave") << "Nombre_Producto" << "13" << "0|||0";
        QTest::newRow("producto borrado") << "Nombre_Producto" << "999" << "0|||0";
        QTest::newRow("té por nombre") << "Id_producto" << "TÉ VERDE CON MENTATEINF" << "0|||0";
        QTest::newRow("té no existe") << "Producto_existe" << "té verde con mentateinf" << "false";
        QTest::newRow("no existe") << "Producto_existe" << "TOMATE" << "false";
        // Classifications.
        QTest::newRow("clasificación") << "Nombre_Clasificacion" << "2000" << "PESCADOS";
        // A key not stored gives a single blank, so the expected text must keep exactly that one
        // character.
        QTest::newRow("clasificación que no hay") << "Nombre_Clasificacion" << "2500" << " ";
        // The classifications a pick list offers, by key (clasificacionesGuardadas, as the pick lists read them): key=name;...
        QTest::newRow("clasificaciones por clave") << "clasificacionesGuardadas" << "" << "1000=ENTRANTES;2000=PESCADOS;3000=POSTRES";
        QTest::newRow("clasificación de recetas base") << "Nombre_Clasificacion_RB" << "4000" << "SALSAS Y FONDOS";
        QTest::newRow("recetas base no ven las de fichas") << "clasificacionesGuardadas_RB" << "" << "4000=SALSAS Y FONDOS";
        QTest::newRow("clasificación de banquetes") << "Nombre_Clasificacion_banquete" << "100" << "APERITIVOS";
        // Sheets and base recipes by the entry picked in the program's pick lists of sheets
        // (claveListaFichas, the condition "NOMBREFICHA<>''"): the key of the entry, 0 for none.
        // A sheet and a base recipe of one name are listed with their numbers.
        QTest::newRow("receta base") << "claveListaFichas" << "SALSA DE ÑORAS" << "3";
        QTest::newRow("ficha sin raciones") << "claveListaFichas" << "ÁRBOL DE CHOCOLATE" << "5";
        QTest::newRow("receta que no existe") << "claveListaFichas" << "SOPA" << "0";
        // Pick list entries are matched exactly: a trailing blank finds nothing, while
        // Producto_existe ignores blanks around the name.
        QTest::newRow("receta sin recortar") << "claveListaFichas" << "SALSA DE ÑORAS " << "0";
        QTest::newRow("otra forma de escribirla no es una entrada") << "claveListaFichas" << "salsa de ñoras" << "0";
        // The base recipe added in consultas() differs from this sheet's name only in case, and
        // that counts as sharing it: both are listed with their number in brackets.
        QTest::newRow("la ficha de un nombre compartido") << "claveListaFichas" << "MERLUZA EN SALSA VERDE (nº 2001)" << "2";
        QTest::newRow("la receta base de un nombre compartido") << "claveListaFichas" << "Merluza en salsa verde (nº 4002)"
                                                                  << "7";
        // Once a name is shared the bare name is no longer an entry, so it gives 0 instead of
        // choosing one of the two.
        QTest::newRow("un nombre compartido sin su número") << "claveListaFichas" << "MERLUZA EN SALSA VERDE" << "0";
        QTest::newRow("ficha de banquete") << "claveListaFichas_banquete" << "CANAPÉS DE SALMÓN" << "1";
    }
    void consultas() {
        QFETCH(QString, consulta);
        QFETCH(QString, argumento);
        QFETCH(QString, esperado);
        // The doubled apostrophe is SQL's way to write one inside a string; the stored name is
        // L'ALIOLI.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
                 "(20, 'L''ALIOLI', 'kg', 5.5, 12002)");
        // A base recipe with the name of sheet 2, written otherwise.
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, idclasi_ficha, RB) "
                 "VALUES (7, 4002, 'Merluza en salsa verde', 2, 4000, 1)");
        ConexionBD bd(bd_);
        QString r;
        // The endings _RB and _banquete belong to the test data only: they choose the table set,
        // not another function. A name that matches no branch ends in QFAIL, so a mistyped row
        // cannot pass.
        if (consulta == "Producto_existe")
            r = Producto_existe(bd, argumento) ? "true" : "false";
        else if (consulta == "Id_producto")
            r = resumen(Id_producto(bd, argumento));
        else if (consulta == "Nombre_Producto")
            r = resumen(Nombre_Producto(bd, argumento.toLongLong()));
        else if (consulta == "Nombre_Clasificacion")
            r = Nombre_Clasificacion(bd, kFichasProduccion, argumento.toLongLong());
        else if (consulta == "Nombre_Clasificacion_RB")
            r = Nombre_Clasificacion(bd, kRecetasBase, argumento.toLongLong());
        else if (consulta == "Nombre_Clasificacion_banquete")
            r = Nombre_Clasificacion(bd, kFichasBanquete, argumento.toLongLong());
        else if (consulta == "clasificacionesGuardadas")
            r = clasificaciones(clasificacionesGuardadas(bd, kFichasProduccion));
        else if (consulta == "clasificacionesGuardadas_RB")
            r = clasificaciones(clasificacionesGuardadas(bd, kRecetasBase));
        else if (consulta == "claveListaFichas")
            r = QString::number(claveListaFichas(bd, kFichasProduccion, "NOMBREFICHA<>''", argumento));
        else if (consulta == "claveListaFichas_banquete")
            r = QString::number(claveListaFichas(bd, kFichasBanquete, "NOMBREFICHA<>''", argumento));
        else
            QFAIL("consulta desconocida");
        QCOMPARE(r, esperado);
    }

    void clasificaciones_vacias() {
        ejecutar("DELETE FROM CLASIFICACION");
        ConexionBD bd(bd_);
        QCOMPARE(Nombre_Clasificacion(bd, kFichasProduccion, 2000), QString(""));
        QVERIFY(clasificacionesGuardadas(bd, kFichasProduccion).isEmpty());
    }

    // ---- Reading ----------------------------------------------------------------------------

    // Lines stored (product, para, orden) and the runs read: para: product/position ...
    void los_paras_se_leen_en_tramos_data() {
        QTest::addColumn<QString>("lineas");
        QTest::addColumn<QString>("tramos");
        // A para used in two places gives two runs, not one merged group, and positions start
        // again at 1 in each.
        QTest::newRow("un para en dos sitios")
            << "(1, 'FONDO', 1), (2, 'GUARNICIÓN', 2), (3, 'GUARNICIÓN', 2), (4, 'FONDO', 3), (5, 'FONDO', 3)"
            << "FONDO: 1/1 | GUARNICIÓN: 2/1 3/2 | FONDO: 4/1 5/2";
        // Both lines show the para as SALSA but stay two runs, each starting at position 1: runs
        // are split on the stored wording, before it is trimmed and put in capitals.
        QTest::newRow("solo cambian las mayúsculas")
            << "(1, ' Salsa ', 1), (2, 'SALSA', 1)" << "SALSA: 1/1 | SALSA: 2/1";
        // The lines of B with orden 2 are stored around those of A, yet A comes first: orden
        // decides before the order of storage.
        QTest::newRow("por orden, y en el mismo orden como se guardaron")
            << "(3, 'B', 2), (1, 'A', 1), (2, 'A', 1), (4, 'B', 2)" << "A: 1/1 2/2 | B: 3/1 4/2";
        QTest::newRow("sin para") << "(1, NULL, 0), (2, '', 0)" << ": 1/1 2/2";
    }
    void los_paras_se_leen_en_tramos() {
        QFETCH(QString, lineas);
        QFETCH(QString, tramos);
        QString valores = lineas;
        // Puts sheet number 4 at the front of every row, so "(1, 'A', 1)" becomes "(4, 1, 'A',
        // 1)". It replaces every opening bracket, so a para in the test data must not contain one.
        valores.replace("(", "(4, ");
        ejecutar("INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Para, orden) VALUES " + valores);
        ConexionBD bd(bd_);
        QStringList leidos;
        for (const TramoPara& t : LecturaFicha::composicion(bd, kFichasProduccion, 4)) {
            QStringList l;
            for (const LineaFicha& linea : t.lineas) {
                // Each line carries the para in the form its run shows, not as it was stored.
                QCOMPARE(linea.para, t.para);
                l << QString("%1/%2").arg(linea.idProducto).arg(linea.posicion);
            }
            leidos << t.para + ": " + l.join(' ');
        }
        QCOMPARE(leidos.join(" | "), tramos);
    }

    // Sheet 1 of the shared data: a tea, a product without price, a gone product and a line
    // without quantity, in two paras stored out of order.
    void lineas_con_su_producto() {
        ConexionBD bd(bd_);
        const QList<TramoPara> t = LecturaFicha::composicion(bd, kFichasProduccion, 1);
        // The size is checked first because a failed QCOMPARE leaves the test, which keeps t[0]
        // and t[1] within the list.
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].para, QString("MASA"));
        QCOMPARE(t[1].para, QString("SALSA"));
        QStringList masa, salsa;
        for (const LineaFicha& l : t[0].lineas)
            masa << QString("%1 %2 %3 %4 %5").arg(l.nombre, l.cantidad, l.unidad).arg(l.precio).arg(l.observaciones);
        for (const LineaFicha& l : t[1].lineas)
            salsa << QString("%1 %2 %3 %4").arg(l.nombre, l.cantidad, l.unidad).arg(l.precio);
        // The third entry is a line whose product cannot be shown: name, unit and remarks are
        // blank and the price is 0, but it keeps its quantity and its place. The onion, stored
        // without quantity, reads as 0. Quantities are text with a decimal comma, prices are
        // numbers.
        QCOMPARE(masa, (QStringList{"QUESO MANCHEGO 0,2 kg 12.5 Curado", "ÑAME 0,5 kg 3.9 ", " 1  0 ",
                                    "CEBOLLA 0 kg 1.2 "}));
        QCOMPARE(salsa, (QStringList{"NATA PARA MONTAR 0,25 lt. 4.1", " 1  0", "PIMIENTA NEGRA 0,01 kg 0"}));
        // Sheet 4 has no lines in the shared data, which is why the test of the runs can add its
        // own to it and compare the whole result.
        QCOMPARE(LecturaFicha::composicion(bd, kFichasProduccion, 4).size(), 0);
    }

    void pasos_en_orden_y_por_clave() {
        // Stored as 12, 11, 10 with orden 1, 1 and 2. The column names with accents are quoted as
        // identifiers.
        ejecutar("INSERT INTO FICHASPROELABORACIONES (IdElaboracion, \"Paraelaboración\", \"Elaboración\", idficha, "
                 "orden) VALUES (12, ' Fondo ', 'Segundo', 4, 1), (11, NULL, NULL, 4, 1), (10, 'Final', 'Último', 4, 2)");
        ConexionBD bd(bd_);
        const QList<PasoFicha> p = LecturaFicha::elaboraciones(bd, kFichasProduccion, 4);
        QCOMPARE(p.size(), 3);
        // Steps with the same orden go by key, so 11 comes before 12 although it was stored later;
        // 10 comes last because orden counts before the key.
        QCOMPARE(p[0].id, qint64(11));
        QCOMPARE(p[0].para, QString(""));
        QCOMPARE(p[0].texto, QString(""));
        // A step's para loses the blanks around it but keeps its case, unlike the para of a line,
        // which is read in capitals.
        QCOMPARE(p[1].para, QString("Fondo"));
        QCOMPARE(p[1].texto, QString("Segundo"));
        QCOMPARE(p[2].id, qint64(10));
    }

    void una_ficha_de_banquete() {
        ConexionBD bd(bd_);
        const QList<TramoPara> t = LecturaFicha::composicion(bd, kFichasBanquete, 1);
        QCOMPARE(t.size(), 1);
        QCOMPARE(t[0].para, QString(""));
        QCOMPARE(t[0].lineas[0].nombre, QString("QUESO DE CABRA"));
        QCOMPARE(t[0].lineas[0].cantidad, QString("0,5"));
        const QList<PasoFicha> p = LecturaFicha::elaboraciones(bd, kFichasBanquete, 1);
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].texto, QString("Montar los canapés."));
        const FichaCosteada f = costearFichaGuardada(bd, kFichasBanquete, 1, "€");
        // The costs come back as text ready to show, with a decimal comma and two decimals, so
        // they are compared as strings.
        QCOMPARE(f.coste.costoFicha, QString("4,90"));
        QCOMPARE(f.coste.costoUnitario, QString("0,10"));
        QCOMPARE(f.coste.porcentajeMP, QString("3,33"));
    }

    // A stored sheet costed as its window shows it on load.
    void coste_de_una_ficha_guardada() {
        ConexionBD bd(bd_);
        const FichaCosteada f = costearFichaGuardada(bd, kFichasProduccion, 1, "€");
        QVERIFY(f.cabecera.hallada);
        // The costing has one flat list for the whole sheet: the four lines of MASA and the three
        // of SALSA, those that cost nothing included.
        QCOMPARE(f.coste.lineas.size(), 7);
        // 0,2 × 12,50 + 0,5 × 3,90 + 0,25 × 4,10 (1,025 shown 1,03); the rest cost nothing.
        QCOMPARE(f.coste.costoFicha, QString("5,48"));
        QCOMPARE(f.coste.costoUnitario, QString("1,37"));
        QCOMPARE(f.coste.porcentajeMP, QString("9,45"));
        // The total shown adds rounded amounts, 2,50 + 1,95 + 1,03 = 5,48, while this field keeps
        // the unrounded sum, 5.475.
        QCOMPARE(f.coste.sumaExacta, 0.2 * 12.5 + 0.5 * 3.9 + 0.25 * 4.1);
        QVERIFY(!f.coste.numRacionesReescrito);
        // Without portions the sheet is costed for one.
        const FichaCosteada sin = costearFichaGuardada(bd, kFichasProduccion, 5, "€");
        QCOMPARE(sin.coste.costoFicha, QString("2,40"));
        QCOMPARE(sin.coste.costoUnitario, QString("2,40"));
        // The flag tells that the costing put in a number of portions; the header read from the
        // database still has none, as the next check shows.
        QVERIFY(sin.coste.numRacionesReescrito);
        QVERIFY(sin.cabecera.numRaciones.isNull());
        // A sheet that does not exist.
        const FichaCosteada nada = costearFichaGuardada(bd, kFichasProduccion, 404, "€");
        // A missing sheet is no error: callers must look at hallada, since the costing still gives
        // a normal-looking total of 0,00.
        QVERIFY(!nada.cabecera.hallada);
        QCOMPARE(nada.coste.costoFicha, QString("0,00"));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp:
// without it the class's meta-object code would be missing at link time.
PRUEBA_MAIN(PruebaTablasFicha)
#include "prueba_tablas_ficha.moc"
