/*
 * Drives the product window the way a user would, through its buttons, menus, keys and clicks, and
 * checks the result both on screen and in the database. Before a test runs, init builds a database
 * with sample data, points the shell's globals at it and installs a script that fails on an
 * unplanned prompt. Tests that expect messages lay their own script over it and queue the answers
 * before the action that asks. SQL run from the test goes around the window, which is how a second
 * copy of the program is imitated. The free helpers fill in cards and write the large pictures
 * that the last test needs.
 */
#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/ventanas.h"
#include "products/productos.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "products/catalogo.h"
#include "registro/refresco_dependientes.h"
#include "products/tabla_proveedores.h"
#include "prueba_main.h"
#include "shell/globales.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QDataStream>
#include <array>
#include <memory>
#include <vector>

using namespace plataforma;
using productos::Productos;

namespace {

// Expected in two places: on opening the window over an empty table, and after deleting the last
// product.
const QString kVacia = "No hay ningún Producto dado de alta; se comenzará a crear uno nuevo.";

// The product window as the tests drive it: loaded at once, kept when closed.
std::unique_ptr<Productos> abrir() {
    return pruebas::abrirPropia<Productos>();
}

// Chooses a family the way a user does.
void elegirFamilia(Productos& w, const QString& familia) {
    // An exact, case-sensitive match. A missing name fails here, but the check returns from this
    // helper alone, so the calling test still runs its next line.
    const int i = w.Familia()->findText(familia);
    QVERIFY2(i >= 0, qPrintable(familia));
    w.Familia()->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. It is
    // emitted by hand so that the window reacts as to a real pick; without it the tests that
    // expect the tab to change would see no choice.
    emit w.Familia()->activated(i);
}

// Unlike the family, no signal is sent by hand. A unit that is not in the list gives index -1,
// which leaves the box without a selection.
void elegirUnidad(Productos& w, const QString& unidad) { w.Unidad()->setCurrentIndex(w.Unidad()->findText(unidad)); }

// A bitmap of 16 bits a pixel (5-6-5) of one colour: 2 bytes a pixel on disk, 4 in memory once
// read.
void escribirBmp(const QString& ruta, int ancho, int alto, quint16 color565) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Bitmap rows are padded to a multiple of 4 bytes. Three pixels take 6 bytes and become (6 +
    // 3) / 4 * 4 = 8; 8000 pixels take 16000 and need no padding.
    const quint32 fila = quint32((ancho * 2 + 3) / 4 * 4);
    const quint32 datos = fila * quint32(alto);
    // The pixels start after the file header (14 bytes), the information header (40) and the three
    // colour masks (12), so at byte 66.
    const quint32 inicio = 14 + 40 + 12;
    QByteArray cabecera;
    QDataStream d(&cabecera, QIODevice::WriteOnly);
    // Bitmap fields are little-endian, while QDataStream writes big-endian unless told otherwise.
    // This has to be set before the first field goes out.
    d.setByteOrder(QDataStream::LittleEndian);
    d << quint8('B') << quint8('M') << quint32(inicio + datos) << quint32(0) << inicio;
    // Compression 3 says that colour masks follow the header, which 5-6-5 pixels need: without
    // masks, 16-bit pixels are read as 5-5-5. The positive height means rows are stored from the
    // bottom up, which makes no difference here since the rows are identical.
    d << quint32(40) << qint32(ancho) << qint32(alto) << quint16(1) << quint16(16) << quint32(3) << datos
      << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    // The masks go in the order red, green, blue: the top 5 bits, the middle 6 and the low 5.
    d << quint32(0xF800) << quint32(0x07E0) << quint32(0x001F);
    f.write(cabecera);
    QByteArray linea(qsizetype(fila), 0);
    for (int x = 0; x < ancho; ++x) {
        // Low byte first, as in the headers: 0x051F is stored as 1F 05. Padding bytes at the end
        // of the row keep the zero they were created with.
        linea[2 * x] = char(color565 & 0xFF);
        linea[2 * x + 1] = char(color565 >> 8);
    }
    // One row is built and written again for each line, so the 72,000,000 bytes of an 8000 x 4500
    // picture are not held in memory at once.
    for (int y = 0; y < alto; ++y) QCOMPARE(f.write(linea), qint64(fila));
}

// A GIF of one colour (index 1 of a four-colour table), compressed as the format does (LZW,
// the table started again when full): a few kilobytes on disk, 4 bytes a pixel once read.
void escribirGif(const QString& ruta, int ancho, int alto, QRgb color) {
    QByteArray b("GIF89a");
    // GIF stores its 16-bit numbers low byte first: 8000 (0x1F40) becomes 40 1F.
    auto palabra = [&b](int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    palabra(ancho);
    palabra(alto);
    b.append(char(0x81)).append(char(0)).append(char(0));  // a global table of 4 colours
    // The four colours must match the table size announced just above, three bytes apiece, or the
    // reader would take the following blocks for colours. The requested colour is at index 1, the
    // index given to the pixels below.
    for (QRgb c : {qRgb(0, 0, 0), color, qRgb(255, 255, 255), qRgb(0, 0, 0)})
        b.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    // Start of the image block: position 0, 0, then the full size, then a zero flag byte meaning
    // no colour table of its own and no interlacing.
    b.append(char(0x2C));
    palabra(0);
    palabra(0);
    palabra(ancho);
    palabra(alto);
    b.append(char(0));
    // With 2-bit pixels, codes 0 to 3 are the colours, 4 clears the table and 5 ends the data.
    // Codes therefore start at 3 bits, one more than the minimum.
    const int minimo = 2, limpiar = 1 << minimo;
    b.append(char(minimo));
    QByteArray codigos;
    quint32 acumulado = 0;
    int bits = 0;
    int tam = minimo + 1;
    // Packs codes of varying width into bytes, lowest bits first. Code 4 followed by code 1, both
    // of 3 bits, gives 4 + (1 << 3) = 12 in the accumulator. Fewer than 8 bits stay behind after a
    // call and a code has at most 12, so 32 bits are enough. The width is read from tam at the
    // moment of the call, so tam must change after the code is written, not before.
    auto escribir = [&](int codigo) {
        acumulado |= quint32(codigo) << bits;
        bits += tam;
        while (bits >= 8) {
            codigos.append(char(acumulado & 0xFF));
            acumulado >>= 8;
            bits -= 8;
        }
    };
    // Entry [code][pixel] holds the code of that string lengthened by the pixel. Zero can stand
    // for "none yet" because code 0 is a plain colour and is not given to a longer string.
    std::vector<std::array<int, 4>> siguiente(4096);
    auto reiniciar = [&] {
        for (auto& n : siguiente) n.fill(0);
    };
    reiniciar();
    // The stream opens with a clear code so that the reader starts from the same empty table.
    escribir(limpiar);
    // The last code in use, which at the start is the end code, 5. The first string added gets 6.
    int ultimo = limpiar + 1;
    int actual = -1;
    // Widened before multiplying, so that the product is computed in 64 bits.
    const qint64 pixeles = qint64(ancho) * alto;
    for (qint64 i = 0; i < pixeles; ++i) {
        const int valor = 1;
        if (actual < 0) {
            actual = valor;
        } else if (siguiente[size_t(actual)][valor]) {
            // The string read so far plus this pixel is already known, so it grows and nothing is
            // written yet.
            actual = siguiente[size_t(actual)][valor];
        } else {
            // The longest known string is written, then its extension is added. In a picture of
            // one colour, code 1 covers one pixel and adds 6 (two pixels), then 6 is written and
            // adds 7 (three pixels), and so on: a code covers one pixel more than the one before
            // it, which is why the file stays so small.
            escribir(actual);
            siguiente[size_t(actual)][valor] = ++ultimo;
            // The writer is one entry ahead of the reader, so the width grows when code 8 is
            // assigned, not 7: the next code is then the first with 4 bits. Changing it one entry
            // earlier or later would put the reader out of step for the rest of the data.
            if (ultimo >= (1 << tam)) ++tam;
            // Codes may not exceed 12 bits, so the table is dropped at 4095. The clear code must
            // go out at the old width, before tam returns to 3 bits, because the reader still
            // expects that width.
            if (ultimo == 4095) {
                escribir(limpiar);
                reiniciar();
                tam = minimo + 1;
                ultimo = limpiar + 1;
            }
            // The pixel that did not fit the string begins the next one; without this it would be
            // lost.
            actual = valor;
        }
    }
    // The loop writes a string only when it can no longer grow, so the last one is still pending
    // here.
    escribir(actual);
    escribir(limpiar);
    escribir(limpiar + 1);
    // Fewer than 8 bits can be left over; they go out in a final byte filled with zeros.
    if (bits > 0) codigos.append(char(acumulado & 0xFF));
    // GIF splits its compressed data into blocks headed by a one-byte length, hence 255 at most.
    // The last block is simply shorter.
    for (qsizetype i = 0; i < codigos.size(); i += 255) {
        const QByteArray trozo = codigos.mid(i, 255);
        b.append(char(trozo.size())).append(trozo);
    }
    // A block of length zero closes the image data and 0x3B closes the file.
    b.append(char(0)).append(char(0x3B));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

}  // namespace

// The product window on the shared test data: browsing, the card and its tabs, saving with
// its checks and numbering, delete guards, search and lookup, and the refresh of the windows
// that depend on a product corrected in detail mode.
class PruebaProductos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<Guion> sinPreguntas_;  // any prompt that a test did not script fails it
    QString bd_;

    // Writes straight to the test database without telling the window, so that a window already
    // open finds the data changed under it.
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        // Opens a connection of its own for the query, so the checks compare against what is
        // stored and not against what the card shows.
        ConexionBD bd(bd_);
        return bd.valor(sql, v);
    }
    // Counts the whole table, teas included. That is why the sample data gives 16 here while the
    // window's caption says 15.
    int productos() { return valor("SELECT count(*) FROM PRODUCTOS").toInt(); }

    // A new product ready to be saved (family and unit chosen, name and price typed).
    void rellenarNuevo(Productos& w, const QString& nombre, const QString& familia) {
        // The button comes first, since the values typed next belong to the new card. Call this on
        // a window without unsaved changes: otherwise the button asks about them and the script
        // needs an answer for it.
        w.pulsarBoton("Nuevo");
        w.nombre()->setText(nombre);
        // Written with the decimal comma that init sets; it is stored as 2.5.
        w.Preciomediocompra()->setText("2,50");
        elegirUnidad(w, "kg");
        elegirFamilia(w, familia);
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so a test may
    // change or delete data without affecting the next. The globals are set again for the same
    // reason: one test redirects the database path and another takes a right away.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        shell::Ruta_base_datos = bd_;
        shell::Separador_decimal = ",";
        shell::Separador_miles = ".";
        todosLosDerechos();
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // Released here, not left to the next init: assigning a new script there would construct it
    // before the old one was destroyed, and the two would overlap.
    void cleanup() { sinPreguntas_.reset(); }

    // ---- Browsing ------------------------------------------------------------------------

    void tabla_vacia_empieza_un_producto_nuevo() {
        // Redirects the window to an empty database, while bd_ still names the one with data. The
        // helpers that read through bd_ would look in the wrong place, so the check at the end
        // opens its own connection.
        shell::Ruta_base_datos = entorno_->crearBaseDatos("vacia.mdb");
        Guion g;
        // The message appears while the window is opening, so its answer has to be queued before
        // that.
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().titulo, QString("Productos - No hay registros"));
        QCOMPARE(g.mensajes().first().texto, kVacia);
        QCOMPARE(w->Caption(), QString("Productos - Nuevo producto"));
        QVERIFY(w->esNuevo());
        // The first product of the table is 1 / 1 and has IDPRODUCTO 1.
        w->nombre()->setText("LECHE ENTERA");
        w->Preciomediocompra()->setText("0,90");
        elegirUnidad(*w, "lt.");
        elegirFamilia(*w, "QUESOS");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(w->Caption(), QString("Productos - 1 / 1"));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(1));
        ConexionBD bd(shell::Ruta_base_datos);
        // The first number given in the cheese family is 1001, one past the start of its block.
        QCOMPARE(bd.valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 1").toLongLong(), qint64(1001));
    }

    // The money boxes of the card show the largest price the card takes whole, sub-cent digits
    // included.
    void importes_mayores_caben() {
        // Measured with the widget's own font instead of a fixed number of pixels, so the check
        // follows the font and style of the machine running it.
        auto w = abrir();
        const QString mayor = productos::mayorPrecio();
        QCOMPARE(mayor, QString("9.999.999,9999"));
        QLineEdit* precio = w->Preciomediocompra();
        precio->setText(mayor);
        const int marco = precio->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, precio);
        // Whole, with some air: a digit's width to spare.
        const QFontMetrics fm = precio->fontMetrics();
        // The room left for text is the width less the frame on both sides and 4 more pixels. It
        // has to hold the largest price and one extra digit.
        QVERIFY(precio->width() - 2 * marco - 2 * 2 >= fm.horizontalAdvance(mayor) + fm.horizontalAdvance(u'0'));
        productos::TablaProveedores* tabla = w->Tabla_Proveedores();
        QVERIFY(tabla);
        // The same amount must also fit the price column of the supplier grid, whose font and
        // margins differ from those of the box.
        QVERIFY(tabla->columnWidth(productos::TablaProveedores::kPrecio) >
                tabla->fontMetrics().horizontalAdvance(mayor) + 2 * 3);
    }

    // A step past either end stays on the record and keeps its caption, with no wrap to the other
    // end and no message. Browsing must not mark the card as changed, or leaving it would start
    // asking to save.
    void anterior_en_el_primero_y_posterior_en_el_ultimo() {
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Productos - 1 / 15"));
        QCOMPARE(w->nombre()->text(), QString("QUESO MANCHEGO"));
        w->pulsarBoton("Anterior");
        QCOMPARE(w->Caption(), QString("Productos - 1 / 15"));
        QCOMPARE(w->nombre()->text(), QString("QUESO MANCHEGO"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->nombre()->text(), QString("QUESO DE CABRA"));
        w->pulsarBoton("Ultimo");
        QCOMPARE(w->Caption(), QString("Productos - 15 / 15"));
        QCOMPARE(w->nombre()->text(), QString("CHOCOLATE 705"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Productos - 15 / 15"));
        QCOMPARE(w->nombre()->text(), QString("CHOCOLATE 705"));
        w->pulsarBoton("Anterior");
        QCOMPARE(w->nombre()->text(), QString("CHOCOLATE 70% CACAO"));
        QVERIFY(!w->Registro_modificado());
    }

    void navegacion_ve_los_cambios_de_otra_copia() {
        auto w = abrir();
        // Number 1003 sorts just behind the two cheeses, so two steps from the first product reach
        // it. The caption's total already counts it at the first step, which shows that the
        // records are read again while browsing.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, NUMPRODUCTO) VALUES (30, 'QUESO AZUL', 'kg', 1003)");
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Productos - 2 / 16"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->nombre()->text(), QString("QUESO AZUL"));
        // The record on screen removed elsewhere: the next step starts from the first.
        ejecutar("DELETE FROM PRODUCTOS WHERE IDPRODUCTO = 30");
        // Counting from the first product, one step forward gives the second, and the total falls
        // back to 15.
        w->pulsarBoton("Posterior");
        QCOMPARE(w->nombre()->text(), QString("QUESO DE CABRA"));
        QCOMPARE(w->Caption(), QString("Productos - 2 / 15"));
    }

    void localizar_por_id_recorre_por_nombre() {
        auto w = abrir();
        // Finding a product by key also switches the browsing order from number to name, so the
        // caption and the following steps refer to that order.
        QVERIFY(w->Localizar_Producto_Id(4));
        QCOMPARE(w->nombre()->text(), QString("MERLUZA"));
        QCOMPARE(w->SQL_registros(), Productos::kSqlNombre);
        QCOMPARE(w->Caption(), QString("Productos - 9 / 15"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->nombre()->text(), QString("NATA PARA MONTAR"));
        w->pulsarBoton("Posterior");
        // Ñ sorts as a letter after N, so NATA comes before ÑAME.
        QCOMPARE(w->nombre()->text(), QString("ÑAME"));
        // A tea is no product of this window, and a missing key shows nothing.
        QVERIFY(!w->Localizar_Producto_Id(13));
        QVERIFY(!w->Localizar_Producto_Id(999));
        // A failed lookup returns false and leaves the product on screen as it was.
        QCOMPARE(w->nombre()->text(), QString("ÑAME"));
    }

    void un_producto_sin_nombre_solo_se_ve_por_nombre() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (30, '', 8005)");
        auto w = abrir();
        // The order by number leaves the unnamed product out, so the total stays at 15 until the
        // lookup by key switches to name order, which includes it.
        QCOMPARE(w->Caption(), QString("Productos - 1 / 15"));
        QVERIFY(w->Localizar_Producto_Id(30));
        QCOMPARE(w->Caption(), QString("Productos - 1 / 16"));  // unnamed first in name order
    }

    // ---- The card --------------------------------------------------------------------------

    void un_crustaceo_muestra_la_pestana_de_pescados() {
        // Number 5001 lies in the crustacean block; the card works out the family from the number.
        // Half-month columns pair with the season buttons: for month m, button 2m - 1 is the first
        // half and 2m the second, so feb1 is button 4 and oct is 19.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO, historia, "
                 "\"2\", feb1) VALUES (30, 'CIGALA', 'kg', 1234.5, 5001, 'Decápodo', 'Vive en fondos', 1)");
        auto w = abrir();
        QVERIFY(w->Localizar_Producto_Id(30));
        QCOMPARE(w->Familia()->currentText(), QString("CRUSTACEOS"));
        QCOMPARE(w->categoriaVisible(), productos::Categoria::Pescados);
        // Of the four category tabs just the fish one, number 4, may be visible, as crustaceans
        // share it. The card still opens on tab 0.
        for (int i = 1; i <= 4; ++i) QCOMPARE(w->Solapas()->isTabVisible(i), i == 4);
        QCOMPARE(w->Solapas()->currentIndex(), 0);
        QCOMPARE(w->texto("Pescados_descripcion"), QString("Decápodo"));
        QCOMPARE(w->texto("Pescados_curiosidades"), QString("Vive en fondos"));
        // The general tab's description uses the same column as the fish tab's, so the text must
        // go to the tab of the product's category and leave the other empty.
        QVERIFY(w->texto("General_descripcion").isEmpty());
        QCOMPARE(w->Preciomediocompra()->text(), QString("1.234,50"));
        QVERIFY(w->Temporada(4)->seleccionada());
        QVERIFY(!w->Temporada(3)->seleccionada());
        QCOMPARE(w->Familia_mostrada(), QString("CRUSTACEOS"));
    }

    // A step leaves the tabs, the seasons and the supplier grid to the record shown (they are
    // not cleared before it): the card is the one a new window shows for that product.
    void cada_paso_deja_la_ficha_de_una_ventana_recien_abierta() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO, \"2\", feb1, "
                 "jul1) VALUES (30, 'CIGALA', 'kg', 12, 5001, 'Vive en fondos', 1, 1)");
        ejecutar("INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (30, 1, 20), (30, 2, 21)");
        // Condenses into a list of strings what a careless step could leave behind from the
        // previous record: caption, category, supplier rows, tab visibility and the 24
        // half-months. Two cards can then be compared in one check.
        auto huella = [](Productos& v) {
            QStringList h{v.Caption(), QString::number(int(v.categoriaVisible())),
                          QString::number(v.Tabla_Proveedores()->filasProveedores())};
            for (int i = 1; i <= 4; ++i) h << QString::number(v.Solapas()->isTabVisible(i));
            for (int i = 1; i <= 24; ++i) h << QString::number(v.Temporada(i)->seleccionada());
            return h;
        };
        auto w = abrir();
        QVERIFY(w->Localizar_Producto_Id(30));
        // The six turns go next, previous, to product 1, previous, next, to product 30. This moves
        // both ways from each of two starting points and also jumps between products with
        // different tabs.
        for (int paso = 0; paso < 6; ++paso) {
            if (paso % 3 == 2) QVERIFY(w->Localizar_Producto_Id(paso < 3 ? 1 : 30));
            else if (paso % 2) w->Ir_registro_anterior();
            else w->Ir_registro_siguiente();
            auto nueva = abrir();
            // The new window also looks the product up by key, so both browse by name and their
            // captions can be compared.
            QVERIFY(nueva->Localizar_Producto_Id(w->Id_registro().toLongLong()));
            QCOMPARE(huella(*w), huella(*nueva));
        }
    }

    void precio_vacio_y_unidad_ajena() {
        auto w = abrir();
        QVERIFY(w->Localizar_Producto_Id(15));
        QCOMPARE(w->Preciomediocompra()->text(), QString("0,00"));
        // ÑORAS carries its unit as 'KG': the unit the list offers as 'kg' (one name, as names
        // are compared), shown as its entry, with no entry of its own.
        QVERIFY(w->Localizar_Producto_Id(9));
        QCOMPARE(w->Unidad()->currentText(), QString("kg"));
        QVERIFY(!registro::claveEnLista(w->Unidad()).isNull());
        QCOMPARE(w->Unidad()->findText("KG", Qt::MatchExactly | Qt::MatchCaseSensitive), -1);
        // A unit the list does not offer: shown and kept as stored.
        ejecutar("UPDATE PRODUCTOS SET UNIDADES = 'FARDO' WHERE IDPRODUCTO = 9");
        // Moves off the product so that the next lookup reads it again, now with the unit changed
        // in the database.
        w->pulsarBoton("Anterior");
        QVERIFY(w->Localizar_Producto_Id(9));
        QCOMPARE(w->Unidad()->currentText(), QString("FARDO"));
        w->pulsarBoton("Guardar");
        // Saving the untouched card must write back the stored unit even though the list does not
        // offer it.
        QCOMPARE(valor("SELECT UNIDADES FROM PRODUCTOS WHERE IDPRODUCTO = 9").toString(), QString("FARDO"));
        w->pulsarBoton("Anterior");
        // The entry added for the odd unit goes away with its product; otherwise it could be
        // chosen for another one.
        QCOMPARE(w->Unidad()->findText("FARDO", Qt::MatchExactly | Qt::MatchCaseSensitive), -1);
        ejecutar("UPDATE PRODUCTOS SET UNIDADES = 'KG' WHERE IDPRODUCTO = 9");
    }

    void listas_en_orden_y_con_entrada_en_blanco() {
        auto w = abrir();
        QStringList familias;
        for (int i = 0; i < w->Familia()->count(); ++i) familias << w->Familia()->itemText(i);
        QCOMPARE(familias.first(), QString(" "));
        // The blank entry plus the 13 families of the sample data.
        QCOMPARE(familias.size(), 14);
        QVERIFY(familias.indexOf("CRUSTACEOS") < familias.indexOf("LÁCTEOS"));
        // ÑORAS must fall between M and P. Ordering by character code would put Ñ after Z.
        QVERIFY(familias.indexOf("MOLUSCOS") < familias.indexOf("ÑORAS Y ESPECIAS"));
        QVERIFY(familias.indexOf("ÑORAS Y ESPECIAS") < familias.indexOf("PESCADO AZUL"));
        auto* sabor = qobject_cast<QComboBox*>(w->campo("Quesos_sabor"));
        QCOMPARE(sabor->count(), 3);
        QCOMPARE(sabor->itemText(2), QString("Fuerte"));
    }

    void elegir_familia_cambia_la_pestana_y_conserva_el_contenido() {
        auto w = abrir();
        QCOMPARE(w->categoriaVisible(), productos::Categoria::Quesos);
        w->escribir("Quesos_descripcion", "Curado en cueva");
        // The text just typed may have marked the card. Clearing the mark makes sure that the
        // check below is answered by the choice of family alone.
        w->establecerModificado(false);
        elegirFamilia(*w, "SETAS Y HONGOS");
        QVERIFY(w->Registro_modificado());
        QVERIFY(!w->Solapas()->isTabVisible(2));
        QVERIFY(w->Solapas()->isTabVisible(3));
        // Changing family hides the cheese tab but does not empty it, so a wrong pick can be
        // undone without typing the text again.
        QCOMPARE(w->texto("Quesos_descripcion"), QString("Curado en cueva"));
        // A new product shows no category tab until its family is chosen.
        Guion g;
        g.responder("mensaje", Boton::No);  // the changes above are dropped
        w->pulsarBoton("Nuevo");
        // With no family there is no category, so the four tabs stay hidden. The headings that the
        // user can rename start with their prompt text, and the family is the blank entry.
        for (int i = 1; i <= 4; ++i) QVERIFY(!w->Solapas()->isTabVisible(i));
        QCOMPARE(w->texto("General_otros_2_titulo"), productos::kEscribaAqui);
        QCOMPARE(w->Familia()->currentText(), QString(" "));
    }

    void quincena_pulsada() {
        auto w = abrir();
        QVERIFY(!w->Temporada(4)->seleccionada());
        // A real click, to go through the button's own mouse handling. It must both select the
        // half-month and mark the card as changed.
        QTest::mouseClick(w->Temporada(4), Qt::LeftButton);
        QVERIFY(w->Temporada(4)->seleccionada());
        QVERIFY(w->Registro_modificado());
        QCOMPARE(w->Temporada(4)->text(), QString("16 - 29"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT feb1 FROM PRODUCTOS WHERE IDPRODUCTO = 1").toInt(), 1);
        // A second click takes the selection off again.
        QTest::mouseClick(w->Temporada(4), Qt::LeftButton);
        QVERIFY(!w->Temporada(4)->seleccionada());
    }

    // ---- Input rules -----------------------------------------------------------------------

    void teclas_del_precio_y_del_nombre() {
        auto w = abrir();
        QLineEdit* precio = w->Preciomediocompra();
        precio->clear();
        QTest::keyClicks(precio, "1.5");
        // The point key is turned into the decimal separator in use, here a comma.
        QCOMPARE(precio->text(), QString("1,5"));
        QTest::keyClicks(precio, ",.a-2");
        // Of the five keys, the second comma, the point, the letter and the minus are refused, and
        // just the 2 gets in.
        QCOMPARE(precio->text(), QString("1,52"));
        QTest::keyClick(precio, Qt::Key_Backspace);
        QCOMPARE(precio->text(), QString("1,5"));
        w->nombre()->clear();
        QTest::keyClicks(w->nombre(), "D'Oro");
        // The name box drops a typed apostrophe. The origin box, checked below, accepts it, so the
        // rule belongs to the field and not to text boxes in general.
        QCOMPARE(w->nombre()->text(), QString("DOro"));
        auto* origen = qobject_cast<QLineEdit*>(w->campo("Procedencia"));
        origen->clear();
        QTest::keyClicks(origen, "L'Alt");
        QCOMPARE(origen->text(), QString("L'Alt"));
    }

    void longitud_al_teclear() {
        auto w = abrir();
        auto* dO = qobject_cast<QComboBox*>(w->campo("Quesos_do"));
        // The limit is 50 characters: with 49 in place, the y fits and the z is refused. Deleting
        // must still work when the box is full.
        dO->setEditText(QString(49, 'x'));
        QTest::keyClicks(dO, "yz");
        QCOMPARE(dO->currentText().size(), 50);
        QTest::keyClick(dO, Qt::Key_Backspace);
        QCOMPARE(dO->currentText().size(), 49);
        // A text set by the program is not cut: a formatted price is longer than its box.
        w->Preciomediocompra()->setText("12.345,67");
        QCOMPARE(w->Preciomediocompra()->text(), QString("12.345,67"));
        // The price is already over the limit for typing, so one more digit is refused and the
        // text keeps its length.
        QTest::keyClick(w->Preciomediocompra(), Qt::Key_1);
        QCOMPARE(w->Preciomediocompra()->text(), QString("12.345,67"));
        auto* aspecto = qobject_cast<QPlainTextEdit*>(w->campo("Aspecto"));
        aspecto->setPlainText(QString(150, 'a'));
        aspecto->moveCursor(QTextCursor::End);
        QTest::keyClicks(aspecto, "b");
        // The same rule holds in a box of several lines: at 150 characters a typed letter is
        // dropped.
        QCOMPARE(aspecto->toPlainText().size(), 150);
    }

    // ---- Saving ---------------------------------------------------------------------------

    void campos_obligatorios() {
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        w->nombre()->setText("PULPO");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        const Peticion p = g.mensajes().first();
        QCOMPARE(p.titulo, QString("Campos obligatorios"));
        QCOMPARE(p.icono, Icono::Exclamacion);
        // The message names the four required fields, not just the missing ones: the name is
        // filled in here and is listed all the same.
        QCOMPARE(p.texto, QString("Los siguientes campos son obligatorios:\n\n   - Nombre del Producto\n"
                                  "   - Precio medio de compra\n   - Unidad de medida\n   - Familia"));
        // A refused save reports failure, adds no row and leaves what was typed on the card to be
        // completed.
        QVERIFY(w->Fallo_al_guardar());
        QCOMPARE(productos(), 16);
        QCOMPARE(w->nombre()->text(), QString("PULPO"));
    }

    // Names are compared without outer blanks and without regard to case, ñ and Ñ included. A
    // tea's name is free to use, because teas are not products of this window, and a longer name
    // that begins alike is a different name.
    void nombre_repetido_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("rechazado");
        QTest::newRow("mayúsculas y blancos") << "  queso manchego " << true;
        QTest::newRow("acentos en minúscula") << "ñame" << true;
        QTest::newRow("el de un té") << "té verde con menta" << false;
        QTest::newRow("otro") << "QUESO MANCHEGO CURADO" << false;
    }
    void nombre_repetido() {
        QFETCH(QString, nombre);
        QFETCH(bool, rechazado);
        auto w = abrir();
        rellenarNuevo(*w, nombre, "QUESOS");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().first().texto,
                 rechazado ? QString("Ya existe otro Producto con el mismo Nombre")
                           : QString("Información guardada correctamente."));
        QCOMPARE(g.mensajes().first().titulo, QString("Guardar datos"));
        // The table grows from 16 to 17 rows just when the name is accepted.
        QCOMPARE(productos(), rechazado ? 16 : 17);
    }

    // The check for repeated names must leave out the product itself, or an unchanged card could
    // not be saved. Saving it gives no message and keeps its number and its three supplier prices.
    void guardar_el_propio_nombre_sin_cambios() {
        auto w = abrir();
        Guion g;
        w->pulsarBoton("Guardar");
        QVERIFY(g.pedidas().isEmpty());
        QVERIFY(!w->Fallo_al_guardar());
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 1").toInt(), 3);
        QCOMPARE(valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 1").toInt(), 1001);
    }

    void nuevo_producto_numerado_en_su_familia() {
        // The numbers 3002 and 3007 leave a gap in the white fish block. The tea, with number 0,
        // affects the next key but not the numbering.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (40, 'TÉ ROJO', 0), "
                 "(30, 'RAPE', 3002), (31, 'LUBINA', 3007)");
        auto w = abrir();
        rellenarNuevo(*w, "DORADA", "PESCADOS BLANCOS");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(w->Id_registro().toLongLong(), qint64(41));  // the tea holds the highest key
        // The new number is one more than the highest in the block, 3007 + 1; the gap from 3003 to
        // 3006 is not filled.
        QCOMPARE(valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 41").toInt(), 3008);
        // The total is the 15 of the sample data, the two fish inserted above and the new one; the
        // tea is not counted.
        QCOMPARE(w->Caption(), QString("Productos - 7 / 18"));
        QVERIFY(!w->esNuevo());
    }

    void bloque_lleno_se_rechaza() {
        // 7999 is the last number of the block that starts at 7000. One more would be 8000,
        // outside the block, so the save is refused and the card stays a new one.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (30, 'PULPO', 7999)");
        auto w = abrir();
        rellenarNuevo(*w, "CALAMAR", "CEFALOPODOS");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().first().texto, productos::mensajeBloqueCompleto("CEFALOPODOS", 7000));
        QCOMPARE(g.mensajes().first().icono, Icono::Exclamacion);
        QCOMPARE(productos(), 17);
        QVERIFY(w->esNuevo());
        QVERIFY(w->Fallo_al_guardar());
    }

    // Every family with another of its name: the list labels the two with their numbers, and the
    // card's category follows the family picked, by its key and the name it is stored under,
    // never the entry's label ("QUESOS (nº 901000)" is a cheese family); so does a product shown.
    void categoria_de_familias_del_mismo_nombre() {
        // Two namesakes of each: more entries than any list's cap.
        ejecutar("INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) SELECT NUMFAMILIA + 900000, FAMILIA FROM FAMILIA;"
                 "INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) SELECT NUMFAMILIA + 900000, FAMILIA FROM FAMILIA "
                 "WHERE NUMFAMILIA >= 900000 AND NUMFAMILIA < 1800000");
        QList<std::pair<qint64, QString>> familias;
        QList<std::pair<qint64, qint64>> productosPorFamilia;
        {
            ConexionBD bd(bd_);
            QSqlQuery q = bd.consulta("SELECT NUMFAMILIA, FAMILIA FROM FAMILIA ORDER BY NUMFAMILIA");
            while (q.next()) familias.append({qint64(q.value(0).toDouble()), q.value(1).toString()});
            QSqlQuery p = bd.consulta("SELECT IDPRODUCTO, NUMPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 "
                                      "AND PRODUCTO <> '' ORDER BY IDPRODUCTO");
            while (p.next()) productosPorFamilia.append({p.value(0).toLongLong(), p.value(1).toLongLong()});
        }
        QVERIFY(familias.size() >= 30);
        auto w = abrir();
        // Mismatches are gathered and reported together at the end, so one run shows which
        // families and products fail instead of stopping at the first.
        QStringList mal;
        int elegidas = 0, mostrados = 0, especiales = 0;
        for (const auto& [clave, nombre] : std::as_const(familias)) {
            const productos::Categoria esperada = productos::categoriaDeFamilia(nombre);
            if (esperada != productos::Categoria::General) ++especiales;
            const QString etiqueta = registro::textoEnLista(w->Familia(), QVariant(clave));
            // Namesakes can be told apart just by the key in the label, so an entry without it is
            // recorded as a mismatch and not picked.
            if (!etiqueta.endsWith(" (nº " + QString::number(clave) + ")")) {
                mal << QString("la familia nº %1 se ofrece como '%2'").arg(clave).arg(etiqueta);
                continue;
            }
            elegirFamilia(*w, etiqueta);
            ++elegidas;
            if (w->categoriaVisible() != esperada)
                mal << QString("'%1' elegida: pestaña %2, no la %3 de '%4'")
                           .arg(etiqueta)
                           .arg(int(w->categoriaVisible()))
                           .arg(int(esperada))
                           .arg(nombre);
        }
        // Picking families has marked the card as changed. Without this, moving to another product
        // would ask whether to save, and there is no script here to answer.
        w->establecerModificado(false);
        for (const auto& [id, numero] : std::as_const(productosPorFamilia)) {
            QVERIFY(w->Localizar_Producto_Id(id));
            ++mostrados;
            // The expected category is worked out from the product number: its block gives the
            // family, and the family's name gives the category.
            const productos::Categoria esperada =
                productos::categoriaDeFamilia(productos::Nombre_Familia(productos::inicioBloque(numero)));
            if (w->categoriaVisible() != esperada)
                mal << QString("el producto nº %1 (familia %2) se muestra en la pestaña %3, no en la %4")
                           .arg(id)
                           .arg(w->Familia()->currentText())
                           .arg(int(w->categoriaVisible()))
                           .arg(int(esperada));
        }
        qInfo("familias elegidas: %d (%d de pestaña propia); productos mostrados: %d", elegidas, especiales, mostrados);
        // Makes sure that the sample includes families with a tab of their own; if they were all
        // general, the comparisons above would prove little.
        QVERIFY(especiales > 0);
        QVERIFY2(mal.isEmpty(), qPrintable(QString::number(mal.size()) + " fallos:\n" + mal.join("\n")));
    }

    void cambio_de_familia_a_quesos() {
        // ARROZ BOMBA (general) with every generic column filled.
        QStringList asignaciones;
        // Each column receives a value made from its own name, so column 9 holds v9 and a later
        // check can tell which column a text came from.
        for (const QString& c : productos::columnasGenericas()) asignaciones << QString("\"%1\" = 'v%1'").arg(c);
        ejecutar("UPDATE PRODUCTOS SET " + asignaciones.join(", ") + " WHERE IDPRODUCTO = 5");
        auto w = abrir();
        QVERIFY(w->Localizar_Producto_Id(5));
        QCOMPARE(w->categoriaVisible(), productos::Categoria::General);
        QCOMPARE(w->texto("General_otros_2_titulo"), QString("v9"));
        elegirFamilia(*w, "QUESOS");
        QCOMPARE(w->categoriaVisible(), productos::Categoria::Quesos);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().first().texto, QString("Información guardada correctamente."));
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT * FROM PRODUCTOS WHERE IDPRODUCTO = 5");
        QVERIFY(q.next());
        // The save writes the columns of the tab now visible. The cheese boxes were empty, as the
        // product was shown as a general one, so its old texts in those columns give way to null.
        for (const auto& c : productos::camposDeCategoria(productos::Categoria::Quesos))
            QVERIFY2(q.record().value(c.columna).isNull(), qPrintable(c.columna));
        // Column 9 has no box on the cheese tab, so the save leaves its value alone.
        QCOMPARE(q.value("9").toString(), QString("v9"));
        QCOMPARE(q.value("NUMPRODUCTO").toInt(), 1003);  // next of the cheese block
        // Ends the read before the window saves through another connection; an open query can hold
        // a lock that blocks the write.
        q.finish();
        // The family change renumbers once: a further save keeps the number.
        w->nombre()->setText("ARROZ BOMBA EXTRA");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(bd.valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 5").toInt(), 1003);
        // And back and forth to the family it was shown with: no new number either.
        elegirFamilia(*w, "VERDURAS Y HORTALIZAS");
        // The family is compared with the one the card was shown with, not with the last pick, so
        // a detour through another family does not count as a change.
        elegirFamilia(*w, "QUESOS");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(bd.valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 5").toInt(), 1003);
    }

    void nuevo_general_guarda_encabezados_y_temporada() {
        auto w = abrir();
        rellenarNuevo(*w, "CALABAZA", "VERDURAS Y HORTALIZAS");
        w->escribir("General_descripcion", "Cucurbitácea");
        w->escribir("General_otros_1", "   ");  // blanks are written as they are
        QTest::mouseClick(w->Temporada(19), Qt::LeftButton);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        const qint64 id = w->Id_registro().toLongLong();
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT * FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id});
        QVERIFY(q.next());
        // The headings were not touched, so the prompt text they start with is what gets stored in
        // columns 6 to 9.
        for (const char* c : {"6", "7", "8", "9"}) QCOMPARE(q.record().value(c).toString(), productos::kEscribaAqui);
        QCOMPARE(q.record().value("historia").toString(), QString("Cucurbitácea"));
        QCOMPARE(q.record().value("2").toString(), QString("   "));
        // A box left empty is stored as null, unlike the one holding three blanks above.
        QVERIFY(q.record().value("1").isNull());
        QCOMPARE(q.record().value("oct").toInt(), 1);
        QCOMPARE(q.record().value("ene").toInt(), 0);
        QVERIFY(q.record().value("3").isNull());  // no visible tab writes it
        QCOMPARE(q.record().value("UNIDADES").toString(), QString("kg"));
        QCOMPARE(q.record().value("preciomediodecompra").toDouble(), 2.5);
    }

    void nombres_con_comillas_llegan_enteros() {
        auto w = abrir();
        // Set by the program, because the name box drops an apostrophe when it is typed. Quotes,
        // semicolon and dashes must arrive in the column as plain text and not act as part of the
        // SQL.
        rellenarNuevo(*w, "QUESO \"D'ORO\"; DROP TABLE PRODUCTOS; --", "QUESOS");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 17").toString(),
                 QString("QUESO \"D'ORO\"; DROP TABLE PRODUCTOS; --"));
        // The same characters must also pass through the search, which ignores case.
        g.responderTexto("Preguntar_ListBox_RS", "queso \"d'oro\"; drop table productos; --");
        w->pulsarMenu("Buscar_nombreproducto");
        QCOMPARE(w->Id_registro().toLongLong(), qint64(17));
    }

    void guardado_fallido_deja_la_base_como_estaba() {
        // Makes the save fail while it stores the supplier prices. The prices are inserted again
        // on saving even when the grid has not changed, so the trigger fires here.
        ejecutar("CREATE TRIGGER falla BEFORE INSERT ON PRODPRO BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END;");
        auto w = abrir();
        w->nombre()->setText("QUESO MANCHEGO VIEJO");
        elegirFamilia(*w, "LÁCTEOS");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        const Peticion p = g.mensajes().first();
        QVERIFY(p.titulo.startsWith("Error Nº "));
        QVERIFY(p.detalle.contains("fallo forzado"));  // the engine's text: in the details
        QVERIFY(w->Fallo_al_guardar());
        QVERIFY(w->Registro_modificado());
        QCOMPARE(w->nombre()->text(), QString("QUESO MANCHEGO VIEJO"));
        // Name, number and the three prices must be as before: product and suppliers are saved as
        // a unit, and a failure in one part undoes the other.
        QCOMPARE(valor("SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 1").toString(), QString("QUESO MANCHEGO"));
        QCOMPARE(valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 1").toInt(), 1001);
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 1").toInt(), 3);
        // Once the fault is gone the same card saves, numbered in its new family.
        ejecutar("DROP TRIGGER falla");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // The failed attempt used up no number: the product now gets the next one in the dairy
        // block.
        QCOMPARE(valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 1").toInt(), 10002);
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 1").toInt(), 3);
    }

    // A product another copy deleted after it was shown, then saved: the record base's question.
    // "Sí" stores the card as a new product (a key of its own, the next number of its family,
    // its suppliers as on screen) and says its new number; "No" drops the card; "Cancelar"
    // keeps it on screen unsaved.
    void producto_borrado_por_otra_copia_data() {
        // The reply travels as an int and is turned back into a button in the test. This avoids
        // registering the button type with Qt's metatype system.
        QTest::addColumn<int>("respuesta");
        QTest::newRow("Sí") << int(Boton::Si);
        QTest::newRow("No") << int(Boton::No);
        QTest::newRow("Cancelar") << int(Boton::Cancelar);
    }
    void producto_borrado_por_otra_copia() {
        QFETCH(int, respuesta);
        auto w = abrir();
        // A product with two supplier prices.
        QVERIFY(w->Localizar_Producto_Id(7));
        // Read before the row is deleted, to compare the family later.
        const int numero = valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 7").toInt();
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 7").toInt(), 2);
        ejecutar("DELETE FROM PRODPRO WHERE IDPRODUCTO = 7; DELETE FROM PRODUCTOS WHERE IDPRODUCTO = 7");
        w->nombre()->setText("CHOCOLATE BLANCO");
        Guion g;
        g.responder("mensaje", Boton(respuesta));
        // "Sí" leads to a second message, the confirmation of the save; the other two replies show
        // nothing more.
        if (respuesta == int(Boton::Si)) g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QVERIFY(!g.inesperada());
        QCOMPARE(g.mensajes().first().texto, registro::kBorradoFuera);
        if (respuesta == int(Boton::Si)) {
            QCOMPARE(g.mensajes().size(), 2);
            QCOMPARE(productos(), 16);
            const qint64 id = w->Id_registro().toLongLong();
            // The lost product's key, 7, is not used again: the new key lies beyond the 16 of the
            // sample data.
            QVERIFY2(id > 16, qPrintable(QString::number(id)));
            QCOMPARE(valor("SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id}).toString(),
                     QString("CHOCOLATE BLANCO"));
            // Numbered in its family, as a new product of it.
            const int nuevo = valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id}).toInt();
            // The thousands identify the family block: 3002 / 1000 and 3008 / 1000 are both 3.
            QCOMPARE(nuevo / 1000, numero / 1000);
            QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS WHERE NUMPRODUCTO = ?", {nuevo}).toInt(), 1);
            QCOMPARE(g.mensajes().last().texto, "Información guardada correctamente.\n\nSe ha guardado como un nuevo "
                                                "producto, con el número " + QString::number(nuevo) + ".");
            QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = ?", {id}).toInt(), 2);
            QVERIFY(!w->Fallo_al_guardar());
            QVERIFY(!w->Registro_modificado());
        } else {
            QCOMPARE(productos(), 15);
            QCOMPARE(g.mensajes().size(), 1);
            QVERIFY(w->Fallo_al_guardar());
            // Both replies count as a failed save, but after "Cancelar" the card is still pending,
            // while after "No" there is nothing left to save.
            QCOMPARE(w->Registro_modificado(), respuesta == int(Boton::Cancelar));
            if (respuesta == int(Boton::Cancelar)) QCOMPARE(w->nombre()->text(), QString("CHOCOLATE BLANCO"));
            else QVERIFY(w->nombre()->text() != "CHOCOLATE BLANCO");
        }
    }

    void la_rejilla_de_proveedores_se_guarda() {
        auto w = abrir();
        productos::TablaProveedores* t = w->Tabla_Proveedores();
        QCOMPARE(t->filasProveedores(), 3);
        QCOMPARE(t->filas().first().proveedor, QString("ÁLVAREZ E HIJOS"));
        QCOMPARE(t->filas().first().precio, QString("12,75"));
        // The price is given as the grid shows it, with the thousands point and the decimal comma,
        // and must be stored as the number 1250.
        t->anadirFilas({{4, "BODEGAS PEÑA", {}, {}, "1.250,00"}});
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT costo FROM PRODPRO WHERE IDPRODUCTO = 1 AND IDPROVEEDOR = 4").toDouble(), 1250.0);
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 1").toInt(), 4);
        // What is saved is the grid as it stands, so emptying it removes the product's stored
        // prices as well. No reply is scripted for these saves, so a message would fail the test.
        t->vaciar();
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 1").toInt(), 0);
    }

    // ---- Delete ----------------------------------------------------------------------------

    void borrado_protegido_data() {
        // Each row names a product used somewhere else and the refusal expected for that use.
        QTest::addColumn<qint64>("producto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("ficha") << qint64(1)
                               << "El producto no se puede eliminar ya que actualmente hay Fichas de Producción / "
                                  "Recetas base asociadas a éste.";
        QTest::newRow("receta base") << qint64(9)
                                     << "El producto no se puede eliminar ya que actualmente hay Fichas de Producción "
                                        "/ Recetas base asociadas a éste.";
        QTest::newRow("test") << qint64(5)
                              << "El producto no se puede eliminar ya que actualmente hay Test de Rendimiento "
                                 "asociados a éste.";
        QTest::newRow("ficha de banquete") << qint64(2)
                                           << "El producto no se puede eliminar ya que actualmente hay Fichas de "
                                              "Producción de banquetes asociadas a éste.";
    }
    void borrado_protegido() {
        QFETCH(qint64, producto);
        QFETCH(QString, mensaje);
        // Product 5 needs a yield test for the row that expects that refusal, so one is added here
        // for whichever row is running.
        ejecutar("INSERT INTO Test_rendimiento (Id, Id_producto) VALUES (10, 5)");
        auto w = abrir();
        QVERIFY(w->Localizar_Producto_Id(producto));
        Guion g;
        // The confirmation comes first and the check for uses after it, so a protected product
        // takes two replies.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().at(0).texto, QString("¿Está seguro de que desea eliminar este registro?"));
        QCOMPARE(g.mensajes().at(1).texto, mensaje);
        QCOMPARE(g.mensajes().at(1).titulo, QString("Eliminar registro"));
        QCOMPARE(g.mensajes().at(1).icono, Icono::Exclamacion);
        QCOMPARE(productos(), 16);
        QCOMPARE(w->Id_registro().toLongLong(), producto);
    }

    void borrar_quita_sus_precios_y_el_siguiente_nuevo_no_los_hereda() {
        // Product 16 is the last in number order. It is given two prices so that there is
        // something to clean up.
        ejecutar("INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (16, 1, 5.0), (16, 5, 5.5)");
        auto w = abrir();
        w->pulsarBoton("Ultimo");
        QCOMPARE(w->Id_registro().toLongLong(), qint64(16));
        Guion g;
        // One reply is enough: a deletion that succeeds shows no message afterwards.
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        QCOMPARE(productos(), 15);
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 16").toInt(), 0);
        // Past the end, the first product takes its place.
        QCOMPARE(w->Caption(), QString("Productos - 1 / 14"));
        QCOMPARE(w->nombre()->text(), QString("QUESO MANCHEGO"));
        rellenarNuevo(*w, "CACAO PURO", "CHOCOLATES Y DULCES");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(w->Id_registro().toLongLong(), qint64(17));  // never the deleted product's key
        // The deleted product's prices are gone, and the new product has none under its own key,
        // so nothing passes from one to the other.
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO IN (16, 17)").toInt(), 0);
        QCOMPARE(w->Tabla_Proveedores()->filasProveedores(), 0);
    }

    void borrar_el_unico_producto() {
        // Removes what could protect the remaining product from deletion, and the teas too, so
        // that product 3 is the single row left.
        ejecutar("DELETE FROM FICHASPRODUCTO; DELETE FROM RELACIONALFICHASPRODUCTOS; DELETE FROM Test_rendimiento; "
                 "DELETE FROM PRODUCTOS WHERE IDPRODUCTO <> 3");
        auto w = abrir();
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        // Deleting the last product ends as opening an empty table does: the same message and then
        // a new card.
        QCOMPARE(g.mensajes().at(1).texto, kVacia);
        QCOMPARE(g.mensajes().at(1).titulo, QString("Productos - No hay registros"));
        QCOMPARE(w->Caption(), QString("Productos - Nuevo producto"));
    }

    // ---- Search ----------------------------------------------------------------------------

    void busqueda_por_nombre() {
        auto w = abrir();
        QVERIFY(w->Localizar_Producto_Id(4));  // browsing by name
        Guion g;
        // Outer blanks and case are ignored when the reply is matched to a name.
        g.responderTexto("Preguntar_ListBox_RS", "  merluza ");
        w->pulsarMenu("Buscar_nombreproducto");
        const Peticion p = g.pedidas().first();
        QCOMPARE(p.titulo, QString("Búsqueda por Nombre del Producto"));
        QCOMPARE(p.texto,
                 QString("Introduzca el nombre del Producto a localizar (basta con introducir las primeras letras):"));
        QCOMPARE(p.datos.value("Campo").toString(), QString("PRODUCTO"));
        QCOMPARE(p.datos.value("Ancho").toInt(), 7500);
        QCOMPARE(p.datos.value("Desplegado").toInt(), 0);
        QCOMPARE(w->nombre()->text(), QString("MERLUZA"));
        QCOMPARE(w->Caption(), QString("Productos - 4 / 15"));  // number order again
        w->pulsarBoton("Posterior");
        QCOMPARE(w->nombre()->text(), QString("ÑAME"));
    }

    void busqueda_sin_resultado_o_cancelada() {
        auto w = abrir();
        Guion g;
        // The reply is compared with the whole name, so MERLU does not find MERLUZA and the
        // product on screen stays.
        g.responderTexto("Preguntar_ListBox_RS", "MERLU").responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_nombreproducto");
        QCOMPARE(g.mensajes().first().texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(g.mensajes().first().titulo, QString("Búsqueda por Nombre del Producto"));
        QCOMPARE(w->nombre()->text(), QString("QUESO MANCHEGO"));
        g.responderTexto("Preguntar_ListBox_RS", "");
        w->pulsarMenu("Buscar_nombreproducto");
        g.cancelar("Preguntar_ListBox_RS");
        w->pulsarMenu("Buscar_nombreproducto");
        // Still one message, the one from the first search: an empty reply and a cancelled prompt
        // end the search in silence.
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.pendientes(), 0);
    }

    // ---- Rights and menus -------------------------------------------------------------------

    void desplegables_sin_permiso_de_modificar() {
        auto w = abrir();
        // Taken away after the window is open, so the right has to be looked up when the menu is
        // used. The change is global; init gives the rights back before the next test.
        acceso::Permisos_M[acceso::kProductos] = false;
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Unidades");
        w->pulsarMenu("Familias");
        QCOMPARE(g.mensajes().at(0).texto,
                 QString("No tiene permiso para modificar Productos y por lo tanto no puede crear, modificar o eliminar "
                         "las Unidades de medida."));
        QCOMPARE(g.mensajes().at(1).titulo, QString("Menús desplegables"));
    }

    void las_familias_se_recargan_tras_editarlas() {
        auto w = abrir();
        Guion g;
        // Runs in place of the table editor: it adds a family as the user would, then hands back
        // the table's name as the reply. The window must load its list again after that.
        g.responderCon("Modif_tabla", [this](const Peticion& p) {
            EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (14000, 'MARISCOS')");
            Respuesta r;
            r.texto = p.datos.value("Tabla_a_modificar").toString();
            return r;
        });
        w->pulsarMenu("Familias");
        QCOMPARE(g.pedidas().first().datos.value("Tabla_a_modificar").toString(), QString("Familia"));
        // Index 0 is the blank entry and -1 means not found, so a real family has to be above 0.
        QVERIFY(w->Familia()->findText("MARISCOS") > 0);
        QCOMPARE(w->Familia()->currentText(), QString("QUESOS"));
        // Filling the list again must neither change the chosen family nor count as a change to
        // the product.
        QVERIFY(!w->Registro_modificado());
    }

    // ---- Detail mode -------------------------------------------------------------------------

    void guardar_en_detalle_refresca_las_ventanas_dependientes() {
        using productos::Dependiente;
        // Stand-ins of the production sheet and the yield test, open, the test with changes.
        QWidget ficha, test;
        // The object name ties an open window to its dependent; the window title becomes the title
        // of the question about its changes.
        ficha.setObjectName("Fichas_de_produccion");
        ficha.setWindowTitle("Fichas de Producción - 1 / 4");
        test.setObjectName("Test_rendimiento");
        test.setWindowTitle("Test de rendimiento - 2 / 3");
        registrarVentana(&ficha);
        registrarVentana(&test);
        QStringList llamadas;
        // The four functions are, in order: whether there are unsaved changes, save, discard, and
        // read again. Those used here write to a local list, which makes the order of the calls
        // visible.
        productos::registrarDependiente(Dependiente::Fichas,
                                        {[] { return false; }, [&] { llamadas << "guardar ficha"; },
                                         [&] { llamadas << "descartar ficha"; }, [&] { llamadas << "releer ficha"; }});
        productos::registrarDependiente(Dependiente::TestRendimiento,
                                        {[] { return true; }, [&] { llamadas << "guardar test"; },
                                         [&] { llamadas << "descartar test"; }, [&] { llamadas << "releer test"; }});
        // A base recipe registered but not open is skipped.
        productos::registrarDependiente(Dependiente::RecetasBase, {{}, {}, {}, [&] { llamadas << "releer receta"; }});

        auto w = std::make_unique<Productos>();
        // The pointer owns the window. Closing it must not delete it as well, and in detail mode a
        // save closes it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        // Shows one product for correction, with the second argument allowing changes. Browsing is
        // switched off, while the drop-down lists can still be edited.
        QVERIFY(w->abrirDetalle(4, true, Productos::kSqlNombre));
        QVERIFY(!w->Timer1()->isActive());
        QVERIFY(!w->boton("Anterior")->isEnabled());
        QVERIFY(w->boton("Desplegables")->isEnabled());
        w->Preciomediocompra()->setText("11,90");
        Guion g;
        // Two replies: the confirmation of the save, then "No" to keeping the changes in the yield
        // test.
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::No);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().at(0).texto, QString("Información guardada correctamente."));
        const Peticion p = g.mensajes().at(1);
        QCOMPARE(p.titulo, QString("Test de rendimiento - 2 / 3"));
        QCOMPARE(p.texto, productos::explicacionDependiente(Dependiente::TestRendimiento) + "\n\n" +
                              productos::preguntaDependiente(Dependiente::TestRendimiento));
        QCOMPARE(p.botones, Botones::SiNo);
        // The sheet has no changes, so it is read again without a question. The test drops its
        // changes before reading again; in the other order, the discard would come after the fresh
        // data. The base recipe does not appear because its window is not open.
        QCOMPARE(llamadas, (QStringList{"releer ficha", "descartar test", "releer test"}));
        QVERIFY(!w->isVisible());
        QCOMPARE(valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = 4").toDouble(), 11.9);
        // The registered functions refer to local variables of this test, so they must be
        // withdrawn before those go out of scope.
        for (Dependiente d : {Dependiente::Fichas, Dependiente::TestRendimiento, Dependiente::RecetasBase})
            productos::quitarDependiente(d);
    }

    void guardar_en_detalle_al_cerrar() {
        QWidget test;
        test.setObjectName("Test_rendimiento");
        registrarVentana(&test);
        int relecturas = 0;
        // With no changes reported, neither save nor discard is called, so they can be left empty.
        productos::registrarDependiente(productos::Dependiente::TestRendimiento,
                                        {[] { return false; }, {}, {}, [&] { ++relecturas; }});
        auto w = std::make_unique<Productos>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QVERIFY(w->abrirDetalle(4, true, Productos::kSqlNombre));
        w->nombre()->setText("MERLUZA DE PINCHO");
        Guion g;
        // Closing with changes asks whether to save; "Sí" then leads to the confirmation. The
        // window must still close.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        QVERIFY(w->close());
        // Exactly one refresh, even though the save and the closing come together here.
        QCOMPARE(relecturas, 1);
        QCOMPARE(valor("SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 4").toString(), QString("MERLUZA DE PINCHO"));
        productos::quitarDependiente(productos::Dependiente::TestRendimiento);
    }

    void detalle_solo_consulta_no_guarda() {
        auto w = std::make_unique<Productos>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // False opens the card for viewing: the save button is disabled, and closing drops a
        // changed text without asking.
        QVERIFY(w->abrirDetalle(7, false, Productos::kSqlNombre));
        QCOMPARE(w->nombre()->text(), QString("NATA PARA MONTAR"));
        QVERIFY(!w->boton("Guardar")->isEnabled());
        w->nombre()->setText("otra");
        Guion g;
        QVERIFY(w->close());
        QVERIFY(g.pedidas().isEmpty());
    }

    // Two copies of the program on one product (two windows, each reading and writing on its
    // own connections, as two copies do): A renames product 1 and saves; B, whose screen was
    // read before, changes its origin and saves. B is asked instead of writing A's name over;
    // "reload" shows the product as A stored it, and B's change typed again keeps A's name.
    void dos_copias_sobre_un_producto() {
        // Both windows must be open before either saves, so that the second holds an outdated
        // reading of the product.
        auto a = abrir();
        auto b = abrir();
        QCOMPARE(a->Id_registro().toLongLong(), qint64(1));
        QCOMPARE(b->Id_registro().toLongLong(), qint64(1));
        auto* origen = qobject_cast<QLineEdit*>(b->campo("Procedencia"));
        QVERIFY(origen);
        Guion g;
        a->nombre()->setText("QUESO MANCHEGO CURADO");
        g.responder("mensaje", Boton::Aceptar);
        a->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        origen->setText("La Mancha");
        // Here "No" means reloading the product instead of overwriting it.
        g.responder("mensaje", Boton::No);
        b->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, registro::kCambiadoFuera);
        QCOMPARE(b->nombre()->text(), QString("QUESO MANCHEGO CURADO"));
        // The reload shows the stored origin again, so the second window's own change is dropped
        // along with its old reading.
        QCOMPARE(origen->text(), QString("Ciudad Real"));
        QCOMPARE(valor("SELECT PRODUCTO || '|' || procedencia FROM PRODUCTOS WHERE IDPRODUCTO = 1").toString(),
                 QString("QUESO MANCHEGO CURADO|Ciudad Real"));
        origen->setText("La Mancha");
        g.responder("mensaje", Boton::Aceptar);
        // After the reload the card matches the database, so this save goes through and keeps the
        // name given by the first window.
        b->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(valor("SELECT PRODUCTO || '|' || procedencia FROM PRODUCTOS WHERE IDPRODUCTO = 1").toString(),
                 QString("QUESO MANCHEGO CURADO|La Mancha"));
        // A change of another copy's supplier prices counts as a change of the product too.
        ejecutar("UPDATE PRODPRO SET costo = costo + 1 WHERE IDPRODUCTO = 1");
        b->nombre()->setText("QUESO MANCHEGO VIEJO");
        g.responder("mensaje", Boton::Cancelar);
        b->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, registro::kCambiadoFuera);
        QCOMPARE(valor("SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = 1").toString(),
                 QString("QUESO MANCHEGO CURADO"));
        // "Cancelar" writes nothing and keeps the typed name on the card.
        QCOMPARE(b->nombre()->text(), QString("QUESO MANCHEGO VIEJO"));
        QCOMPARE(g.pendientes(), 0);
    }

    // Photos of 36 megapixels in the two formats that are read whole before they are scaled
    // (bitmap and GIF) show on the product card, like any other photo.
    void fotos_grandes_bmp_y_gif_data() {
        QTest::addColumn<QString>("formato");
        QTest::newRow("bmp") << "bmp";
        QTest::newRow("gif") << "gif";
    }
    void fotos_grandes_bmp_y_gif() {
        QFETCH(QString, formato);
        const QString ruta = entorno_->ruta("merluza." + formato);
        // In 5-6-5, 0x051F has red 0, green 40 of 63 and blue 31 of 31, which is close to 160 and
        // 255 in 8 bits. At 8000 x 4500 the picture has 36,000,000 pixels and takes 144,000,000
        // bytes once read.
        if (formato == "bmp") escribirBmp(ruta, 8000, 4500, 0x051F);  // (0, 160, 255)
        else escribirGif(ruta, 8000, 4500, qRgb(0, 160, 255));
        // Gives the photo to the whole table, so the product shown on opening has it.
        ejecutar(QString("UPDATE PRODUCTOS SET ruta = '%1'").arg(ruta));
        auto w = abrir();
        QCOMPARE(w->Ruta()->text(), ruta);
        QCOMPARE(w->Image_no()->text(), QString());
        auto* foto = w->findChild<QLabel*>("Foto");
        QVERIFY(foto);
        const QImage mostrada = foto->pixmap().toImage();
        QVERIFY(!mostrada.isNull());
        // The picture must have been scaled down to fit its label.
        QVERIFY(mostrada.width() <= foto->width() && mostrada.height() <= foto->height());
        // The centre avoids effects of scaling at the edges. The margin of 16 allows for green
        // having 6 bits in the bitmap, where 40 of 63 does not convert to exactly 160.
        const QColor c(mostrada.pixel(mostrada.width() / 2, mostrada.height() / 2));
        QVERIFY2(c.red() < 16 && qAbs(c.green() - 160) < 16 && c.blue() > 240, qPrintable(c.name()));
        QFile::remove(ruta);
    }
};

// The test class is declared in a source file, so the code that moc generates for it has to be
// included after the class, at the end.
PRUEBA_MAIN(PruebaProductos)
#include "prueba_productos.moc"
