/*
 * Exercises the composition and elaboration models as flat row lists in which para headers and the
 * rows under them share one index, so tests address a row by its number. The helpers build the
 * input, cargar turns it into rows, and each test then ticks, moves, removes or edits rows and
 * reads them back through fila(), texto() and numMarcadas(). The test class has no fields and each
 * function creates its own objects, so no state passes between tests. Functions ending in _data
 * fill the tables that Qt Test feeds, row by row, to the function of the same name.
 */
#include "prueba_main.h"
#include "sheets/modelo_ficha.h"

using namespace fichas;

namespace {

// posicion doubles as the product id, so ids are unique only inside one para: F1 and B1 both get
// 1. Tests therefore find lines by name or row, not by product id.
LineaFicha linea(const QString& nombre, const QString& para, const QString& cantidad, double precio, int posicion) {
    LineaFicha l;
    l.idProducto = posicion;
    l.nombre = nombre;
    l.para = para;
    l.cantidad = cantidad;
    l.precio = precio;
    l.unidad = "kg";
    l.posicion = posicion;
    return l;
}

// FONDO: f1, f2; BASE: b1, b2, b3.
QList<TramoPara> dosParas() {
    // Once loaded this gives seven rows: FONDO 0, F1 1, F2 2, BASE 3, B1 4, B2 5, B3 6. The
    // literal row numbers in the tests below rely on this layout, so adding a line here shifts
    // them.
    return {{"FONDO", {linea("F1", "FONDO", "1", 2, 1), linea("F2", "FONDO", "2", 3, 2)}},
            {"BASE", {linea("B1", "BASE", "0,5", 4, 1), linea("B2", "BASE", "1", 1, 2), linea("B3", "BASE", "3", 1, 3)}}};
}

// A header keeps its para name in the same column as product names, so the result shows headers
// and lines together in row order.
QStringList nombres(const ModeloComposicion& m) {
    QStringList r;
    for (const FilaComposicion& f : m.filas()) r << f.texto(kColNombre);
    return r;
}

// Returns the first row with that name, header or line, or -1 when there is none. Names looked up
// this way must be unique in the loaded data.
int filaDe(const ModeloComposicion& m, const QString& nombre) {
    for (int i = 0; i < m.numFilas(); ++i)
        if (m.fila(i).texto(kColNombre) == nombre) return i;
    return -1;
}

// The id is reused as the last field, so steps built with rising ids also rise in that field.
PasoFicha paso(qint64 id, const QString& para, const QString& texto) { return {id, para, texto, id}; }

}  // namespace

// The sheet editor's models: ticks, removals, moves, paras, cell commits, costing write-back,
// the elaborations and the visible-columns layouts, without any window.
class PruebaModeloFicha : public QObject {
    Q_OBJECT

private slots:
    // A header's tick cell is empty while an unticked line holds "0", which is how the cell text
    // alone tells the two apart. Prices come out with two decimals and the currency passed to
    // cargar, so 2 becomes "2,00 €".
    void carga_en_tramos() {
        ModeloComposicion m;
        m.cargar(dosParas(), "€");
        QCOMPARE(nombres(m), QStringList({"FONDO", "F1", "F2", "BASE", "B1", "B2", "B3"}));
        QVERIFY(m.fila(0).cabecera);
        QVERIFY(m.fila(0).texto(kColMarca).isEmpty());
        QCOMPARE(m.fila(1).texto(kColMarca), QString("0"));
        QCOMPARE(m.fila(1).texto(kColPrecio), QString("2,00 €"));
        QCOMPARE(m.fila(5).texto(kColPosicion), QString("2"));
        QCOMPARE(m.paras(), QStringList({"FONDO", "BASE"}));
        QCOMPARE(m.numMarcadas(), 0);
    }

    void marcas_y_cabeceras() {
        ModeloComposicion m;
        m.cargar(dosParas(), "€");
        QVERIFY(!m.alternarMarca(0));  // a para header holds no tick
        QVERIFY(m.alternarMarca(1));
        QVERIFY(m.alternarMarca(4));
        QCOMPARE(m.numMarcadas(), 2);
        QCOMPARE(m.fila(4).texto(kColMarca), QString("1"));
        // The second toggle on the same row clears the tick, so the count falls from 2 to 1 and
        // only F1 stays ticked.
        QVERIFY(m.alternarMarca(4));
        QCOMPARE(m.numMarcadas(), 1);
    }

    // b1, b2 with b2 ticked: up gives b2, b1 with the tick on b2; up again changes nothing.
    void subir_y_bajar_dentro_del_para() {
        ModeloComposicion m;
        m.cargar(dosParas(), "€");
        m.alternarMarca(filaDe(m, "B2"));
        // B2 goes from row 5 to row 4 by changing places with B1. The next attempt finds the BASE
        // header at row 3 and returns false, which is the signal that no row moved.
        QVERIFY(m.Subir_dentro_para());
        QCOMPARE(nombres(m), QStringList({"FONDO", "F1", "F2", "BASE", "B2", "B1", "B3"}));
        QVERIFY(m.fila(4).marcada);
        QVERIFY(!m.fila(5).marcada);
        QCOMPARE(m.numMarcadas(), 1);
        // Every column but the tick travels with the line.
        QCOMPARE(m.fila(4).texto(kColCantidad), QString("1"));
        // The position cell still says "2" although B2 is now the first line of its para: moving a
        // line does not renumber it.
        QCOMPARE(m.fila(4).texto(kColPosicion), QString("2"));
        QCOMPARE(m.fila(4).precio, 1.0);
        QVERIFY(!m.Subir_dentro_para());
        QCOMPARE(nombres(m), QStringList({"FONDO", "F1", "F2", "BASE", "B2", "B1", "B3"}));
        // Down to the end of its para, then no further (the next row is not of its para).
        QVERIFY(m.Bajar_dentro_para());
        QVERIFY(m.Bajar_dentro_para());
        QCOMPARE(nombres(m), QStringList({"FONDO", "F1", "F2", "BASE", "B1", "B3", "B2"}));
        QVERIFY(!m.Bajar_dentro_para());
        // The last line of a para that another para follows stays too.
        m.alternarMarca(filaDe(m, "B2"));
        // The toggle before this one clears B2, leaving F2 as the only ticked line. F2 is at row 2
        // with the BASE header right below it, so a move down would carry it into another para and
        // must be refused.
        m.alternarMarca(filaDe(m, "F2"));
        QVERIFY(!m.Bajar_dentro_para());
    }

    // Removing the only line of a para removes its header; the others keep theirs.
    void quitar_lineas() {
        ModeloComposicion m;
        m.cargar({{"FONDO", {linea("F1", "FONDO", "1", 2, 1)}}, {"BASE", {linea("B1", "BASE", "1", 1, 1), linea("B2", "BASE", "1", 1, 2)}}},
                 "€");
        m.alternarMarca(filaDe(m, "F1"));
        m.alternarMarca(filaDe(m, "B1"));
        // The result counts lines, not rows: F1, B1 and the FONDO header all go, yet it returns 2.
        // BASE keeps its header because B2 is still under it.
        QCOMPARE(m.Eliminar_para(), 2);
        QCOMPARE(nombres(m), QStringList({"BASE", "B2"}));
        QCOMPARE(m.numMarcadas(), 0);
        // Row 1 is now B2, the last line left. Removing it takes the BASE header too and leaves
        // the model with no rows.
        m.alternarMarca(1);
        m.Eliminar_para();
        QCOMPARE(m.numFilas(), 0);
    }

    // A line whose name equals another para's name is no header of it.
    void quitar_si_para_vacio_busca_solo_cabeceras() {
        ModeloComposicion m;
        // Rows are SALSA 0, the product BASE 1, the header BASE 2 and X 3. When X goes, a search
        // by name alone would stop at row 1 and delete the product instead of the emptied header
        // at row 2.
        m.cargar({{"SALSA", {linea("BASE", "SALSA", "1", 1, 1)}}, {"BASE", {linea("X", "BASE", "1", 1, 1)}}}, "€");
        m.alternarMarca(filaDe(m, "X"));
        m.Eliminar_para();
        QCOMPARE(nombres(m), QStringList({"SALSA", "BASE"}));
        QVERIFY(!m.fila(1).cabecera);
    }

    void marcar_para() {
        ModeloComposicion m;
        m.cargar(dosParas(), "€");
        // Row 3 is the BASE header. Passing it ticks the three lines below, not the header itself,
        // so the removal that follows empties the para and its header goes as well.
        m.marcarPara(3);
        QCOMPARE(m.numMarcadas(), 3);
        m.Eliminar_para();
        QCOMPARE(nombres(m), QStringList({"FONDO", "F1", "F2"}));
    }

    void anadir_para_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("cabecera");
        QTest::addColumn<QString>("elaboracion");
        // The step header is "Para " plus the text exactly as typed, hence the double blank and
        // the trailing one. The composition header is trimmed and put in capitals instead.
        QTest::newRow("espacios") << " guarnición " << "GUARNICIÓN" << "Para  guarnición ";
        QTest::newRow("ya dice para") << "Para el fondo" << "PARA EL FONDO" << "Para el fondo";
        QTest::newRow("en minúsculas") << "para la salsa" << "PARA LA SALSA" << "para la salsa";
        // The prefix is left out only when the text already starts with "para" and a blank, in any
        // case. "Paraguayo" has no blank after those four letters, so it still gets one.
        QTest::newRow("sin blanco tras para") << "Paraguayo" << "PARAGUAYO" << "Para Paraguayo";
    }
    void anadir_para() {
        QFETCH(QString, tecleado);
        QFETCH(QString, cabecera);
        QFETCH(QString, elaboracion);
        ModeloComposicion m;
        const int f = m.Anadir_para(tecleado);
        QCOMPARE(m.fila(f).texto(kColNombre), cabecera);
        // The para list keeps the text as typed, blanks included, while the header row shows the
        // trimmed capitals. Duplicates must therefore be compared without regard to case or outer
        // blanks, which the second Anadir_para below checks.
        QCOMPARE(m.paras(), QStringList({tecleado}));
        QCOMPARE(ModeloComposicion::cabeceraElaboracion(tecleado), elaboracion);
        m.Anadir_para(tecleado.toUpper().trimmed());  // the same para again: the list keeps one entry
        QCOMPARE(m.paras().size(), 1);
    }

    void meter_producto() {
        ModeloComposicion m;
        m.Anadir_para("salsa");
        DatosProducto p;
        p.hallado = true;
        p.id = 7;
        p.unidad = "l";
        p.precio = 1.5;
        // Row 1 is the first row under the header just added. Name and para are stored in
        // capitals, the para without its outer blanks, and "0,50" loses its trailing zero. The
        // position cell stays empty, unlike that of a line loaded by cargar.
        m.Meter_producto_en_fila(p, "Nata", "0,50", " salsa ", 1, "€");
        const FilaComposicion& f = m.fila(1);
        QCOMPARE(f.texto(kColMarca), QString("0"));
        QCOMPARE(f.texto(kColIdProducto), QString("7"));
        QCOMPARE(f.texto(kColNombre), QString("NATA"));
        QCOMPARE(f.texto(kColPara), QString("SALSA"));
        QCOMPARE(f.texto(kColCantidad), QString("0,5"));
        QCOMPARE(f.texto(kColPrecio), QString("1,50 €"));
        QVERIFY(f.texto(kColPosicion).isEmpty());
    }

    void confirmar_cantidad_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("celda");
        QTest::newRow("ceros de más") << "3,50" << "3,5";
        QTest::newRow("ceros delante") << "007" << "7";
        QTest::newRow("vacío") << "" << "0";
        QTest::newRow("blancos") << "   " << "0";
        QTest::newRow("coma sola") << "," << "0";
        QTest::newRow("punto solo") << "." << "0";
        // The "1" expected in this row and the next three is the quantity the line is loaded with,
        // so it shows that the typed text was refused. Blank text or a lone separator is not
        // refused but becomes "0".
        QTest::newRow("pegado no numérico") << "dos" << "1";  // the cell keeps its value
        QTest::newRow("pegado con letras") << "x2" << "1";
        QTest::newRow("pegado con letras detrás") << "12abc" << "1";
        QTest::newRow("pegado negativo") << "-3" << "1";
        // The dot is taken as a thousands separator and dropped, and the comma is the decimal
        // mark, so 1.234,5 is stored as 1234,5.
        QTest::newRow("pegado con miles") << "1.234,5" << "1234,5";
    }
    void confirmar_cantidad() {
        QFETCH(QString, tecleado);
        QFETCH(QString, celda);
        ModeloComposicion m;
        m.cargar({{"A", {linea("X", "A", "1", 1, 1)}}}, "€");
        m.confirmarCelda(1, kColCantidad, tecleado);
        QCOMPARE(m.fila(1).texto(kColCantidad), celda);
    }

    // A cleared note is "0" on a production sheet and stays empty on a base recipe; a cleared
    // quantity is "0" on both.
    void confirmar_observacion_data() {
        QTest::addColumn<bool>("vaciables");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("celda");
        for (const bool receta : {false, true}) {
            const char* k = receta ? "receta" : "ficha";
            // The cast keeps the stored type equal to the int declared in addColumn, since Qt Test
            // requires each value to match its column's type. The comma and zero in "2,50" must
            // survive, because notes do not go through the number clean-up that quantities get.
            QTest::addRow("%s: nota", k) << receta << int(kColObservaciones) << "Fresco, 2,50" << "Fresco, 2,50";
            QTest::addRow("%s: nota con blancos", k) << receta << int(kColObservaciones) << " al gusto " << " al gusto ";
            QTest::addRow("%s: nota en blanco", k) << receta << int(kColObservaciones) << " " << (receta ? "" : "0");
            QTest::addRow("%s: nota vacía", k) << receta << int(kColObservaciones) << "" << (receta ? "" : "0");
            QTest::addRow("%s: cantidad vacía", k) << receta << int(kColCantidad) << "" << "0";
            QTest::addRow("%s: cantidad en blanco", k) << receta << int(kColCantidad) << "  " << "0";
        }
    }
    void confirmar_observacion() {
        QFETCH(bool, vaciables);
        QFETCH(int, columna);
        QFETCH(QString, tecleado);
        QFETCH(QString, celda);
        ModeloComposicion m;
        m.establecerNotasVaciables(vaciables);
        m.cargar({{"A", {linea("X", "A", "1", 1, 1)}}}, "€");
        QVERIFY(m.confirmarCelda(1, columna, tecleado));
        QCOMPARE(m.fila(1).texto(columna), celda);
        QVERIFY(!m.confirmarCelda(0, kColCantidad, "2"));  // a header has no cells to edit
    }

    // The costing reads the lines (removed ones apart) and writes its cells back.
    void coste() {
        ModeloComposicion m;
        m.cargar(dosParas(), "€");
        // The costing works on the input taken from the model, and the model's own cells change
        // only when aplicarCoste is called. F1 costs 1 x 2 = 2,00 and B1 costs 0,5 x 4 = 2,00;
        // header rows get no cost.
        const ResultadoCoste r = CosteFicha::calcular(m.entradaCoste("2", "20", "4", "€"));
        m.aplicarCoste(r);
        QCOMPARE(r.costoFicha, QString("14,00"));  // 2 + 6 + 2 + 1 + 3
        QCOMPARE(m.fila(1).texto(kColCoste), QString("2,00 €"));
        QCOMPARE(m.fila(1).texto(kColCantidadEsc), QString("2"));
        QCOMPARE(m.fila(4).texto(kColCoste), QString("2,00 €"));
        QVERIFY(m.fila(0).texto(kColCoste).isEmpty());
    }

    // ---- Elaborations ------------------------------------------------------------------------

    void elaboraciones_cargar_y_quitar() {
        ModeloElaboraciones e;
        // Each step takes two rows, its header on an even row and its text on the odd row after
        // it, so three steps give six rows. The third step has an empty para and still gets a
        // header row, at row 4.
        e.cargar({paso(1, "FONDO", "Tostar"), paso(2, "FONDO", "Reducir"), paso(3, "", "Emplatar")});
        QCOMPARE(e.numFilas(), 6);
        QVERIFY(e.fila(0).cabecera);
        QCOMPARE(e.fila(1).texto, QString("Tostar"));
        QCOMPARE(e.fila(1).para, QString("FONDO"));
        QVERIFY(e.fila(4).texto.isEmpty());
        // Only the text row can be ticked: row 2 is a header and is refused, row 3 is its step.
        // Removing the ticked step takes its header along, so six rows become four and "Emplatar"
        // moves from row 5 to row 3.
        QVERIFY(!e.alternarMarca(2));
        QVERIFY(e.alternarMarca(3));
        QCOMPARE(e.quitarMarcadas(), 1);
        QCOMPARE(e.numFilas(), 4);
        QCOMPARE(e.fila(1).texto, QString("Tostar"));
        QCOMPARE(e.fila(3).texto, QString("Emplatar"));
        QCOMPARE(e.numMarcadas(), 0);
        e.alternarMarca(1);
        e.alternarMarca(3);
        e.quitarMarcadas();
        QCOMPARE(e.numFilas(), 0);
    }

    void ya_existe_para() {
        ModeloElaboraciones e;
        QVERIFY(!e.Ya_existe_para_en_elab("SALSA"));
        e.anadirPar("SALSA");
        e.anadirPar("Para FONDO");
        QVERIFY(e.Ya_existe_para_en_elab("  salsa "));
        // Whole header texts are compared, without regard to case and outer blanks. "Para FONDO"
        // is therefore a different name from "FONDO".
        QVERIFY(!e.Ya_existe_para_en_elab("FONDO"));
        QVERIFY(!e.Ya_existe_para_en_elab("SALSA", 0));  // its own row left out
        e.confirmarTexto(1, "FONDO");
        QVERIFY(!e.Ya_existe_para_en_elab("FONDO"));  // a step text is never a header
    }

    void renombrar_para() {
        ModeloElaboraciones e;
        e.anadirPar("FONDO");
        e.anadirPar("Salsa");
        // Row 2 is the header of the second pair. " fondo " matches the first header once trimmed
        // and with case ignored, so the rename is refused and the old text stays.
        QVERIFY(!e.renombrarPara(2, " fondo "));
        QCOMPARE(e.fila(2).texto, QString("Salsa"));
        QVERIFY(e.renombrarPara(2, " salsa "));  // its own name in another case
        QCOMPARE(e.fila(2).texto, QString("salsa"));
        QVERIFY(!e.renombrarPara(2, "  "));
        // A lone bar is refused just as a blank name is.
        QVERIFY(!e.renombrarPara(2, "|"));
        QVERIFY(!e.renombrarPara(1, "X"));  // a step row
    }

    // A cleared step is "0" on a production sheet and stays empty on a base recipe.
    void texto_de_paso_data() {
        QTest::addColumn<bool>("vaciables");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("texto");
        for (const bool receta : {false, true}) {
            const char* k = receta ? "receta" : "ficha";
            QTest::addRow("%s: dos líneas", k) << receta << "Línea 1\nLínea 2" << "Línea 1\nLínea 2";
            QTest::addRow("%s: en blanco", k) << receta << " " << (receta ? "" : "0");
            QTest::addRow("%s: saltos solos", k) << receta << "\n\n" << (receta ? "" : "0");
            QTest::addRow("%s: vacío", k) << receta << "" << (receta ? "" : "0");
        }
    }
    void texto_de_paso() {
        QFETCH(bool, vaciables);
        QFETCH(QString, tecleado);
        QFETCH(QString, texto);
        ModeloElaboraciones e;
        e.establecerPasosVaciables(vaciables);
        // anadirPar returns the row of the step text, not that of the header, so the header is at
        // f - 1. That row can go straight to confirmarTexto.
        const int f = e.anadirPar("  ");
        QCOMPARE(f, 1);
        QCOMPARE(e.fila(0).texto, QString("  "));  // as typed
        // Text is written first so that a later "" or "0" proves that the step was cleared, not
        // that it was left untouched.
        QVERIFY(e.confirmarTexto(f, "Dorar"));
        QVERIFY(e.confirmarTexto(f, tecleado));
        QCOMPARE(e.fila(f).texto, texto);
        QVERIFY(!e.confirmarTexto(0, "X"));  // a header is renamed, not edited
    }

    // ---- Visible columns -----------------------------------------------------------------------

    void columnas_visibles_data() {
        QTest::addColumn<QList<bool>>("marcas");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<int>("nombreEscandallo");
        QTest::addColumn<QString>("titulo");
        // The name column takes whatever the others leave. Hiding the notes gives it their 2620:
        // 5560 + 2620 = 8180. With only the name shown it gets 11500 - 300 = 11200, the 300 being
        // the tick column.
        QTest::newRow("iniciales") << QList<bool>{1, 1, 1, 1, 1, 1, 0} << 5560 << 5760 << "";
        QTest::newRow("sin observaciones") << QList<bool>{1, 1, 1, 1, 1, 0, 0} << 8180 << 8380 << "";
        QTest::newRow("todas") << QList<bool>{1, 1, 1, 1, 1, 1, 1} << 3940 << 4140 << "Escand.";
        QTest::newRow("solo ingredientes") << QList<bool>{1, 0, 0, 0, 0, 0, 0} << 11200 << 11200 << "";
        // With the fourth flag off, the name gains 900 over the row with all flags on (3940 to
        // 4840), and the costing layout no longer adds its extra 200 to the name.
        QTest::newRow("sin precios ni escandallo") << QList<bool>{1, 1, 1, 0, 1, 1, 1} << 4840 << 4840 << "Escand.";
    }
    void columnas_visibles() {
        QFETCH(QList<bool>, marcas);
        QFETCH(int, nombre);
        QFETCH(int, nombreEscandallo);
        QFETCH(QString, titulo);
        MarcasColumnas m{};
        for (int i = 0; i < 7; ++i) m[size_t(i)] = marcas[i];
        const AnchosComposicion a = Preparar_tabla_fichas(m);
        QCOMPARE(a.anchos[kColNombre], nombre);
        QCOMPARE(a.anchos[kColMarca], 300);
        QCOMPARE(a.anchos[kColObservaciones], m[5] ? 2620 : 0);
        QCOMPARE(a.anchos[kColCantidadEsc], m[6] ? 720 : 0);
        QCOMPARE(a.tituloEscandallo, titulo);
        // Preparar_tabla_fichas always fills 11500 twips.
        int total = 0;
        for (int w : a.anchos) total += w;
        QCOMPARE(total, 11500);
        const DisposicionEscandallo d = disposicionEscandallo(m);
        QCOMPARE(d.columnas.anchos[kColNombre], nombreEscandallo);
        // Showing the costing shortens the grid by 680 and raises the costs by the same amount, so
        // the gap between them stays at 570: 5320 - 4750 and 6000 - 5430.
        QCOMPARE(d.altoRejilla, m[6] ? 4750 : 5430);
        QCOMPARE(d.arribaCostes, m[6] ? 5320 : 6000);
        QCOMPARE(d.arribaEscandallo, m[6] ? 5920 : 10000);
        QCOMPARE(d.escandalloVisible, m[6]);
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included at
// the end, after the class.
PRUEBA_MAIN(PruebaModeloFicha)
#include "prueba_modelo_ficha.moc"
