/*
 * Checks that LeerDeIni and EscribirEnIni find, replace and add keys in INI files on disk without
 * harming the rest of the file. Most tests lay down raw bytes with escribir, call those two
 * functions on the path it returns, and compare the value read back. Where line ends, encoding or
 * untouched lines matter, the file itself is opened again and its bytes compared. The read
 * counter, lecturasDeIni, runs on across tests, so only differences between two of its values are
 * compared.
 */
#include "platform/ini.h"
#include "prueba_main.h"

#include <QFile>
#include <QTemporaryDir>

using namespace plataforma;

// The folder lives as long as the test object, so the tests share it; what one leaves in
// Fichero.INI stays until the next call of escribir.
class PruebaIni : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Gives back the same path on each call, with the former contents cut off. The file is closed
    // when f goes out of scope, so the bytes are written out before the caller uses the path.
    QString escribir(const QByteArray& contenido) {
        const QString ruta = dir_.filePath("Fichero.INI");
        QFile f(ruta);
        // Without the Text flag, \r\n and \n reach the disk just as the test wrote them.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contenido);
        return ruta;
    }

private slots:
    // Qt Test runs this first and then calls lectura once for each row; the names given to
    // addColumn must match those in QFETCH.
    void lectura_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        const QByteArray base = "[Servidor]\r\nLocalizacion=C:\\datos\\bd.mdb\r\n[General]\r\nMoneda=\r\nNombre_Centro=Escuela\r\n";
        QTest::newRow("exacta") << base << "Servidor" << "Localizacion" << "C:\\datos\\bd.mdb";
        QTest::newRow("seccion en minusculas") << base << "servidor" << "Localizacion" << "C:\\datos\\bd.mdb";
        QTest::newRow("clave en mayusculas") << base << "Servidor" << "LOCALIZACION" << "C:\\datos\\bd.mdb";
        QTest::newRow("valor vacio") << base << "General" << "Moneda" << "";
        // A missing key reads the same as the empty "Moneda=" of the row above: the caller cannot
        // tell them apart.
        QTest::newRow("clave ausente") << base << "General" << "Fondo" << "";
        QTest::newRow("seccion ausente") << base << "Etiquetas_2x7" << "Margen_sup" << "";
        // Nombre_Centro stands only under [General], so the search must not run on past the end of
        // [Servidor].
        QTest::newRow("clave de otra seccion") << base << "Servidor" << "Nombre_Centro" << "";
        const QString largo = QString(300, 'x');
        QTest::newRow("valor largo entero") << QByteArray("[General]\nFondo=" + largo.toUtf8() + "\n") << "General"
                                            << "Fondo" << largo;
        // The literal is cut before the last "a" because a hex escape takes every hex digit that
        // follows: \xf1a would be read as one number, not as ñ and a.
        QTest::newRow("windows-1252") << QByteArray("[General]\r\nMoneda=\x80\r\nNombre_Rte=Caf\xe9 Espa\xf1" "a\r\n")
                                      << "General" << "Nombre_Rte" << QString::fromUtf8("Café España");
        // A lone 0x80 is not valid UTF-8, so the line can only be taken as Windows-1252, where
        // that byte is the euro sign.
        QTest::newRow("euro en 1252") << QByteArray("[General]\r\nMoneda=\x80\r\n") << "General" << "Moneda"
                                      << QString::fromUtf8("€");
        QTest::newRow("utf-8") << QByteArray("[General]\nMoneda=€\n") << "General" << "Moneda" << QString::fromUtf8("€");
        // Blanks go on both sides of the key and of the value: "  Moneda =  $US  " gives "$US".
        QTest::newRow("blancos alrededor") << QByteArray("[General]\n  Moneda =  $US  \n") << "General" << "Moneda"
                                           << "$US";
    }
    void lectura() {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, seccion);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        QCOMPARE(LeerDeIni(seccion, clave, escribir(contenido)), esperado);
    }

    // Qt holds a null string equal to an empty one, so this passes for either.
    void fichero_ausente() { QCOMPARE(LeerDeIni("Servidor", "Localizacion", dir_.filePath("no.ini")), QString("")); }

    void escritura_conserva_lo_demas() {
        // The section and key are in small letters here while the writes below use capitals, so
        // the write has to match them without regard to case.
        const QString ruta = escribir("; comentario\r\n[servidor]\r\nlocalizacion=viejo\r\nOtra=1\r\n\r\n[General]\r\nMoneda=\x80\r\n");
        // Three kinds of write follow: a key that exists, a new key in a section that exists, and
        // a new key in a new section.
        QVERIFY(EscribirEnIni("Servidor", "Localizacion", "/nuevo/bd.mdb", ruta));
        QVERIFY(EscribirEnIni("General", "Nombre_Rte", "Casa Pepe", ruta));
        QVERIFY(EscribirEnIni("Etiquetas_3x8", "Margen_sup", "1,5", ruta));
        QCOMPARE(LeerDeIni("Servidor", "Localizacion", ruta), QString("/nuevo/bd.mdb"));
        QCOMPARE(LeerDeIni("Servidor", "Otra", ruta), QString("1"));
        QCOMPARE(LeerDeIni("General", "Moneda", ruta), QString::fromUtf8("€"));
        QCOMPARE(LeerDeIni("General", "Nombre_Rte", ruta), QString("Casa Pepe"));
        QCOMPARE(LeerDeIni("Etiquetas_3x8", "Margen_sup", ruta), QString("1,5"));
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        // The byte 0x80 may not survive this decoding, which does no harm: only ASCII text is
        // looked for below.
        const QString texto = QString::fromUtf8(f.readAll());
        QVERIFY(texto.startsWith("; comentario"));
        // A count of 1 shows that the old line was replaced; a second "Localizacion" line beside
        // "localizacion" would give 2.
        QCOMPARE(texto.count("localizacion", Qt::CaseInsensitive), 1);
    }

    void escritura_crea_fichero() {
        // No other test uses this name, so the write must create both the file and its section.
        const QString ruta = dir_.filePath("Nuevo.INI");
        QVERIFY(EscribirEnIni("General", "Moneda", "$", ruta));
        QCOMPARE(LeerDeIni("general", "moneda", ruta), QString("$"));
    }

    // UTF-8 with one stray Windows-1252 byte: each line is read on its own.
    void lineas_de_codificacion_mezclada() {
        // The first value and the euro are valid UTF-8, while the lone \xe9 and \xed are
        // Windows-1252. One encoding for the whole file would spoil one or the other: read as
        // 1252, "café" would become "cafÃ©".
        const QByteArray contenido = "[Servidor]\r\nLocalizacion=/datos/caf\xc3\xa9/bd.mdb\r\n[General]\r\n"
                                     "Moneda=\xe2\x82\xac\r\nNombre_Centro=Escuela Jos\xe9 Mar\xed" "a\r\n";
        const QString ruta = escribir(contenido);
        QCOMPARE(LeerDeIni("Servidor", "Localizacion", ruta), QString::fromUtf8("/datos/café/bd.mdb"));
        QCOMPARE(LeerDeIni("General", "Moneda", ruta), QString::fromUtf8("€"));
        QCOMPARE(LeerDeIni("General", "Nombre_Centro", ruta), QString::fromUtf8("Escuela José María"));
        // A write keeps every other line byte for byte.
        QVERIFY(EscribirEnIni("General", "Nombre_Rte", "Casa Ñ", ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The new key goes at the end of its section in UTF-8 (Ñ is C3 91) with the file's own
        // \r\n, and the 1252 bytes of the line before it are not converted.
        QCOMPARE(f.readAll(), contenido + "Nombre_Rte=Casa \xc3\x91\r\n");
        QCOMPARE(LeerDeIni("General", "Nombre_Centro", ruta), QString::fromUtf8("Escuela José María"));
        QCOMPARE(LeerDeIni("General", "Nombre_Rte", ruta), QString::fromUtf8("Casa Ñ"));
    }

    void saltos_de_linea_del_fichero() {
        // This file ends its lines with \n alone, so the added line must not bring in a \r.
        const QString ruta = escribir("[General]\nMoneda=$\n");
        QVERIFY(EscribirEnIni("General", "Fondo", "f.jpg", ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[General]\nMoneda=$\nFondo=f.jpg\n"));
    }

    // The file is read once, and again only when it changes on disk.
    void lectura_unica() {
        const QString ruta = escribir("[General]\nMoneda=$\nNombre_Rte=" + QByteArray(1000000, 'x') + "\n");
        const int antes = lecturasDeIni();
        for (int i = 0; i < 17; ++i) QCOMPARE(LeerDeIni("General", "Moneda", ruta), QString("$"));
        QCOMPARE(lecturasDeIni() - antes, 1);
        QVERIFY(EscribirEnIni("General", "Moneda", "€", ruta));  // its own write needs no read
        QCOMPARE(LeerDeIni("General", "Moneda", ruta), QString::fromUtf8("€"));
        QCOMPARE(lecturasDeIni() - antes, 1);
        // The size changes too, from over a million bytes to about twenty, so noticing the change
        // need not hang on the file's time alone.
        escribir("[General]\nMoneda=£\n");  // changed by another program
        QCOMPARE(LeerDeIni("General", "Moneda", ruta), QString::fromUtf8("£"));
        QCOMPARE(lecturasDeIni() - antes, 2);
        // With the file gone, the "£" read before must not be served from memory.
        QFile::remove(ruta);
        QCOMPARE(LeerDeIni("General", "Moneda", ruta), QString(""));
    }

    // A value, key or section holding a control character would write lines of its own (a
    // section nobody chose): refused, the file byte for byte as it was.
    void caracteres_de_control_rechazados_data() {
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor");
        // Written as it stands, this value would set Clave_maestra in a new section, and the final
        // ";" would turn the leftover text into a comment.
        QTest::newRow("salto de linea en el valor")
            << "Servidor" << "Localizacion" << "x\n[Seguridad]\nClave_maestra=abierto\n;x.mdb";
        QTest::newRow("retorno de carro") << "Servidor" << "Localizacion" << "x\r[Seguridad]";
        QTest::newRow("tabulador") << "General" << "Nombre_Centro" << "a\tb";
        // The null is added as a QChar because a C string literal would end at it.
        QTest::newRow("nulo") << "General" << "Nombre_Centro" << QString("a") + QChar(0) + "b";
        // U+2028, like U+0085 in the next row, breaks a line without being an ASCII control code,
        // so a test for codes below 32 would let both through.
        QTest::newRow("separador de linea") << "General" << "Nombre_Centro" << QString("a") + QChar(0x2028) + "b";
        QTest::newRow("siguiente linea") << "General" << "Nombre_Centro" << QString("a") + QChar(0x85) + "b";
        QTest::newRow("en la clave") << "General" << "Moneda\nOtra" << "x";
        // Between the brackets of a heading this would become "[General]" and "[Seguridad]" on two
        // lines.
        QTest::newRow("en la seccion") << "General]\n[Seguridad" << "Moneda" << "x";
    }
    void caracteres_de_control_rechazados() {
        QFETCH(QString, seccion);
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        const QByteArray antes = "[Servidor]\r\nLocalizacion=/datos/bd.mdb\r\n[General]\r\nMoneda=\xe2\x82\xac\r\n";
        const QString ruta = escribir(antes);
        QVERIFY(!EscribirEnIni(seccion, clave, valor, ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
        QCOMPARE(LeerDeIni("Seguridad", "Clave_maestra", ruta), QString());
        // Letters of every language and the symbols are no control characters.
        QVERIFY(EscribirEnIni("General", "Nombre_Centro", QString::fromUtf8("Cocina «Ñandú» — 1/2 €"), ruta));
        // That this write works on the same path shows that the earlier refusal came from the text
        // and not from a file that cannot be written.
        QCOMPARE(LeerDeIni("General", "Nombre_Centro", ruta), QString::fromUtf8("Cocina «Ñandú» — 1/2 €"));
    }

    void escritura_fallida_se_informa() {
        // The folders no/existe are not there: the write reports failure by its result.
        QVERIFY(!EscribirEnIni("General", "Moneda", "$", dir_.filePath("no/existe/Fichero.INI")));
    }
};

// The .moc file included below holds the meta-object code for the class; it is needed here because
// Q_OBJECT stands in a .cpp file.
PRUEBA_MAIN(PruebaIni)
#include "prueba_ini.moc"
