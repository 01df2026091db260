#include "entorno.h"
#include "platform/bd.h"
#include "products/catalogo.h"
#include "products/guardado_producto.h"
#include "registro/indice_registros.h"
#include "prueba_main.h"
#include "shell/globales.h"

#include <memory>

using namespace plataforma;
using namespace productos;

// The catalogue's rules without the window: numbering by family blocks, the family of a
// number, the category tabs, the delete guards, the save's checks and the key order kept in
// memory.
class PruebaCatalogo : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        shell::Ruta_base_datos = bd_;
    }

    void primer_id_de_una_tabla_vacia() {
        // Emptied, the table still remembers the keys it gave; a table that never gave one
        // starts at 1.
        ejecutar("DELETE FROM PRODUCTOS");
        ConexionBD bd(bd_);
        QCOMPARE(Ultimo_Id_Producto(bd) + 1, qint64(17));
        ejecutar("DELETE FROM sqlite_sequence WHERE name = 'PRODUCTOS'");
        QCOMPARE(Ultimo_Id_Producto(bd) + 1, qint64(1));
    }

    void un_te_con_el_id_mas_alto_cuenta() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (40, 'TÉ ROJO', 0)");
        ConexionBD bd(bd_);
        QCOMPARE(Ultimo_Id_Producto(bd) + 1, qint64(41));
    }

    void siguiente_numero_de_una_familia() {
        // 3001 is MERLUZA; 3002 and 3007 are added; 3003 to 3006 stay free.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (30, 'RAPE', 3002), "
                 "(31, 'LUBINA', 3007)");
        ConexionBD bd(bd_);
        QCOMPARE(Ultimo_Num_Producto(bd, 3000), qint64(3007));
        QCOMPARE(siguienteNumero(bd, 3000).value(), qint64(3008));
        // An unused block starts at F + 1; a tea never counts.
        QCOMPARE(siguienteNumero(bd, 7000).value(), qint64(7001));
        QCOMPARE(siguienteNumero(bd, 0).value(), qint64(1));
    }

    void un_bloque_lleno_no_da_numero() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (30, 'ÚLTIMO PULPO', 7999)");
        ConexionBD bd(bd_);
        QVERIFY(!siguienteNumero(bd, 7000));
        QCOMPARE(mensajeBloqueCompleto("CEFALOPODOS", 7000),
                 QString("La familia 'CEFALOPODOS' no admite más productos: los números del 7001 al 7999, reservados "
                         "para sus productos, ya están todos ocupados."));
    }

    void nombre_de_la_familia_de_un_numero_data() {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("familia");
        QTest::newRow("1999") << qint64(1999) << "QUESOS";
        QTest::newRow("2000") << qint64(2000) << "SETAS Y HONGOS";
        QTest::newRow("2500") << qint64(2500) << "SETAS Y HONGOS";
        QTest::newRow("sin familia") << qint64(99001) << " ";
    }
    void nombre_de_la_familia_de_un_numero() {
        QFETCH(qint64, numero);
        QFETCH(QString, familia);
        ConexionBD bd(bd_);
        QCOMPARE(Nombre_Familia(bd, numero), familia);
    }

    void nombre_de_familia_sin_familias() {
        ejecutar("DELETE FROM FAMILIA");
        ConexionBD bd(bd_);
        QCOMPARE(Nombre_Familia(bd, 1001), QString());
    }

    void numero_de_una_familia_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("numero");
        QTest::newRow("mayúsculas") << "QUESOS" << "1000";
        QTest::newRow("minúsculas") << "quesos" << "1000";
        QTest::newRow("acentos") << "lácteos" << "10000";
        // As names are compared: the blanks at the ends are no part of the name.
        QTest::newRow("blanco delante") << " QUESOS" << "1000";
        QTest::newRow("blanco detrás") << "QUESOS " << "1000";
        QTest::newRow("blanco duro detrás") << QString("quesos\u00A0") << "1000";
        QTest::newRow("desconocida") << "VARIOS" << "0";
    }
    void numero_de_una_familia() {
        // NUMFAMILIA is a real column: 1000.0 comes back as the whole number "1000".
        QFETCH(QString, nombre);
        QFETCH(QString, numero);
        ConexionBD bd(bd_);
        QCOMPARE(Id_Familia(bd, nombre), numero);
    }

    void pestana_de_una_familia_data() {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<int>("pestana");
        QTest::newRow("quesos") << "QUESOS" << 2;
        QTest::newRow("quesos en minúsculas") << "quesos" << 1;
        // A family's name is its stored name: blanks of any kind at its ends and characters that
        // show nothing are no part of it; its letters' case is.
        QTest::newRow("quesos con blanco delante") << " QUESOS" << 2;
        QTest::newRow("quesos con blanco detrás") << "QUESOS " << 2;
        QTest::newRow("quesos con blanco duro") << QString("QUESOS\u00A0") << 2;
        QTest::newRow("quesos con carácter invisible") << QString("QUESOS\u200B") << 2;
        QTest::newRow("setas") << "SETAS Y HONGOS" << 3;
        for (const char* f : {"PESCADOS BLANCOS", "PESCADO AZUL", "CRUSTACEOS", "MOLUSCOS", "CEFALOPODOS"})
            QTest::newRow(f) << f << 4;
        QTest::newRow("otra") << "VERDURAS Y HORTALIZAS" << 1;
        QTest::newRow("en blanco") << " " << 1;
    }
    void pestana_de_una_familia() {
        QFETCH(QString, familia);
        QFETCH(int, pestana);
        QCOMPARE(int(categoriaDeFamilia(familia)), pestana);
    }

    void columnas_de_cada_pestana() {
        QCOMPARE(camposDeCategoria(Categoria::General).size(), 14);
        QCOMPARE(camposDeCategoria(Categoria::Quesos).size(), 17);
        QCOMPARE(camposDeCategoria(Categoria::Setas).size(), 8);
        QCOMPARE(camposDeCategoria(Categoria::Pescados).size(), 10);
        QVERIFY(camposDeCategoria(Categoria::Ninguna).isEmpty());
        // The cheese tab writes every generic column but the general tab's second heading.
        QStringList quesos;
        for (const auto& c : camposDeCategoria(Categoria::Quesos)) quesos << c.columna;
        for (const QString& c : columnasGenericas()) QCOMPARE(quesos.contains(c), c != "9");
    }

    void quincenas() {
        QCOMPARE(rangoQuincena(0), QString("1 - 15"));
        QCOMPARE(rangoQuincena(3), QString("16 - 29"));
        QCOMPARE(rangoQuincena(7), QString("16 - 30"));
        QCOMPARE(rangoQuincena(23), QString("16 - 31"));
        QCOMPARE(columnasTemporada()[3], QString("feb1"));
    }

    void guardias_de_borrado_data() {
        QTest::addColumn<qint64>("producto");
        QTest::addColumn<QString>("motivo");
        const QString fichas = "El producto no se puede eliminar ya que actualmente hay Fichas de Producción / Recetas "
                               "base asociadas a éste.";
        QTest::newRow("ficha") << qint64(1) << fichas;
        QTest::newRow("receta base") << qint64(9) << fichas;
        QTest::newRow("test") << qint64(5)
                              << "El producto no se puede eliminar ya que actualmente hay Test de Rendimiento "
                                 "asociados a éste.";
        QTest::newRow("ficha de banquete") << qint64(2)
                                           << "El producto no se puede eliminar ya que actualmente hay Fichas de "
                                              "Producción de banquetes asociadas a éste.";
        QTest::newRow("libre") << qint64(16) << QString();
    }
    void guardias_de_borrado() {
        QFETCH(qint64, producto);
        QFETCH(QString, motivo);
        ejecutar("INSERT INTO Test_rendimiento (Id, Id_producto) VALUES (10, 5)");
        ConexionBD bd(bd_);
        QCOMPARE(motivoNoBorrable(bd, producto).value_or(QString()), motivo);
    }

    void borrar_quita_los_precios_de_proveedores() {
        ConexionBD bd(bd_);
        {
            Transaccion t(bd);
            borrarProducto(bd, 1);
            t.confirmar();
        }
        QCOMPARE(bd.valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 1").toInt(), 0);
        QCOMPARE(bd.valor("SELECT count(*) FROM PRODUCTOS WHERE IDPRODUCTO = 1").toInt(), 0);
    }

    void buscar_por_nombre_entero() {
        ejecutar("UPDATE PRODUCTOS SET PRODUCTO = '  Merluza  ' WHERE IDPRODUCTO = 4");
        ConexionBD bd(bd_);
        QCOMPARE(buscarPorNombre(bd, "MERLUZA").value_or(0), qint64(4));
        QCOMPARE(buscarPorNombre(bd, " ñame").value_or(0), qint64(8));
        QVERIFY(!buscarPorNombre(bd, "MERLU"));                // whole names only
        QVERIFY(!buscarPorNombre(bd, "té verde con menta"));   // teas are not products here
        QVERIFY(!buscarPorNombre(bd, "%"));
    }

    void orden_por_nombre_en_espanol() {
        ConexionBD bd(bd_);
        const QList<qint64> claves = clavesPorNombre(bd);
        QCOMPARE(claves.size(), 15);  // every product but the tea
        QVERIFY(!claves.contains(13));
        // Aceite, AJO, ÁRBOL DEL PAN, ARROZ BOMBA ... ÑAME, ÑORAS ...
        QCOMPARE(claves.mid(0, 4), (QList<qint64>{12, 11, 6, 5}));
        QCOMPARE(claves.indexOf(8) + 1, claves.indexOf(9));
        QVERIFY(claves.indexOf(7) < claves.indexOf(8));  // NATA < ÑAME
    }

    // All four mandatory fields are named whichever of them is empty.
    void campos_obligatorios_que_faltan() {
        FichaProducto f;
        f.nombre = "PULPO";
        f.unidad = " ";  // the blank entry of the list
        auto aviso = GuardadoProducto::comprobarCampos(f);
        QVERIFY(aviso);
        QCOMPARE(aviso->titulo, QString("Campos obligatorios"));
        QCOMPARE(aviso->texto, QString("Los siguientes campos son obligatorios:\n\n   - Nombre del Producto\n"
                                       "   - Precio medio de compra\n   - Unidad de medida\n   - Familia"));
        f = FichaProducto();
        aviso = GuardadoProducto::comprobarCampos(f);
        QCOMPARE(aviso->texto, QString("Los siguientes campos son obligatorios:\n\n   - Nombre del Producto\n"
                                       "   - Precio medio de compra\n   - Unidad de medida\n   - Familia"));
    }

    void un_precio_que_no_es_numero() {
        FichaProducto f;
        f.nombre = "PULPO";
        f.unidad = "kg";
        f.familia = "CEFALOPODOS";
        f.precio = ",";
        QCOMPARE(GuardadoProducto::comprobarCampos(f).value().texto, kPrecioNoValido);
        f.precio = "1.234,5";
        QVERIFY(!GuardadoProducto::comprobarCampos(f));
    }

    // The families compare by their keys (the lists keep them): a family renamed meanwhile is
    // the same family; a key read from the REAL column is the same as a whole number.
    void renumera_solo_con_otra_familia() {
        QVERIFY(GuardadoProducto::renumera(true, 2000, QVariant()));
        QVERIFY(GuardadoProducto::renumera(true, 2000, 2000));
        QVERIFY(!GuardadoProducto::renumera(false, 2000.0, qint64(2000)));
        QVERIFY(GuardadoProducto::renumera(false, 7000, 2000));
        QVERIFY(GuardadoProducto::renumera(false, 2000, QVariant()));
        QVERIFY(!GuardadoProducto::renumera(false, QVariant(), QVariant()));
    }

    void indice_se_lee_solo_cuando_cambia_el_fichero() {
        registro::IndiceRegistros indice([](ConexionBD& bd) { return clavesPorNumero(bd); });
        {
            ConexionBD bd(bd_);
            plataforma::LecturaComprobada l(bd, plataforma::GuardaLectura::Omitir);
            QVERIFY(registro::versionFichero(bd).has_value());
            indice.actualizar(bd);
        }
        QCOMPARE(indice.total(), 15);
        QCOMPARE(indice.posicion(1), 0);
        QCOMPARE(indice.posicion(13), -1);  // the tea
        {
            ConexionBD bd(bd_);
            plataforma::LecturaComprobada l(bd, plataforma::GuardaLectura::Omitir);
            indice.actualizar(bd);
        }
        QCOMPARE(indice.lecturas(), 1);
        // Another copy of the program adds a product: the next step sees it.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (30, 'QUESO AZUL', 1000)");
        {
            ConexionBD bd(bd_);
            plataforma::LecturaComprobada l(bd, plataforma::GuardaLectura::Omitir);
            indice.actualizar(bd);
        }
        QCOMPARE(indice.lecturas(), 2);
        QCOMPARE(indice.total(), 16);
        QCOMPARE(indice.clave(0), qint64(30));
    }

    void en_modo_wal_el_indice_se_lee_cada_vez() {
        // A file in write-ahead-log mode does not count its changes in the header.
        ejecutar("PRAGMA journal_mode=WAL");
        registro::IndiceRegistros indice([](ConexionBD& bd) { return clavesPorNumero(bd); });
        for (int i = 0; i < 2; ++i) {
            ConexionBD bd(bd_);
            plataforma::LecturaComprobada l(bd, plataforma::GuardaLectura::Omitir);
            QVERIFY(!registro::versionFichero(bd));
            indice.actualizar(bd);
        }
        QCOMPARE(indice.lecturas(), 2);
    }
};

PRUEBA_MAIN(PruebaCatalogo)
#include "prueba_catalogo.moc"
