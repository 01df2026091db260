#include "apoyo_enlaces.h"
#include "entorno.h"
#include "guion.h"
#include "lookup_tables/tablas_auxiliares.h"
#include "menus/almacen_menu.h"
#include "menus/menus.h"
#include "partners/guardado_proveedor.h"
#include "partners/proveedores.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/esquema.h"
#include "products/guardado_producto.h"
#include "products/productos.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "service_control/datos_raciones.h"
#include "sesion_prueba.h"
#include "sheets/editor_ficha.h"
#include "sheets/fichas_produccion.h"
#include "sheets/guardado_ficha.h"
#include "sheets/tablas_ficha.h"
#include "shell/recarga_listas.h"
#include "ventanas_registro.h"
#include "wine_cellar/bodegas.h"
#include "wine_cellar/datos_vino.h"
#include "wine_cellar/vinos.h"
#include "yield_tests/almacen_rendimiento.h"
#include "yield_tests/test_rendimiento.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using namespace plataforma;
using Forma = registro::Enlace::Forma;

// A column of a record's own row that names another record (a menu's client, a wine's winery
// by key; a product's unit and a supplier's family by name; a product's family by the block its
// number lies in), written by a save after that record was deleted: the column is emptied and
// the save names it; where the record cannot be stored without it (a portion control's carta),
// the save stops, names it and writes nothing. The columns come from the schema and the record
// windows; the writers are the stores the windows use; the windows keep the key they showed or
// the user picked, never looking a record up again by the name a list shows.
namespace {

// One writer of a record's own row: inside the caller's transaction it writes a new record whose
// column names the record keyed `clave` shown as `nombre`, and returns the new record's key.
using Escritor = std::function<qint64(ConexionBD&, qint64 clave, const QString& nombre)>;

Escritor clasificacion(const fichas::JuegoTablasFicha& j) {
    return [&j](ConexionBD& bd, qint64 clave, const QString& nombre) {
        const QVariant idClasi = fichas::clasificacionAGuardar(bd, j, clave, nombre);
        const qint64 id = fichas::siguienteIdFicha(bd, j);
        fichas::escribirCabeceraFicha(bd, j, id, true, {{"NOMBREFICHA", "FICHA"}, {"idclasi_ficha", idClasi}});
        return id;
    };
}

// A product of the card, with a unit and a family of the schema's lists.
productos::FichaProducto producto(ConexionBD& bd) {
    productos::FichaProducto f;
    f.nombre = "PRODUCTO";
    f.precio = "1,00";
    f.unidad = "kg";
    f.claveUnidad = bd.valor("SELECT Id FROM UNIDADES WHERE UNIDAD = 'kg'");
    f.familia = "QUESOS";
    f.claveFamilia = 1000;
    return f;
}

// By "tabla.columna.tablaRegistro" in lower case: every store that writes that column.
QHash<QString, QList<Escritor>> escritores() {
    QHash<QString, QList<Escritor>> r;
    r["Menus.idclientes.CLIENTES"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        menus::Menu m;
        m.cabecera = {"MENÚ", "07/04/2025", "45,50", "", clave, nombre};
        return menus::AlmacenMenus::escribir(bd, 0, m);
    };
    r["Vinos.idbodega.Bodega"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        vinoteca::FichaVino f;
        f.nombre = "VINO";
        f.volumen = "0,75 l";
        f.decantacion = f.incluirCarta = " ";
        f.bodega = nombre;
        f.idBodega = clave;
        return vinoteca::GuardadoVino::escribir(bd, f, QVariant());
    };
    r["Control_raciones.Id_Carta.Carta"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        return control::guardarControl(bd, 0, {QDate(2025, 4, 10), "20", QString(), clave, nombre},
                                       control::RejillaRaciones());
    };
    r["Test_rendimiento.Id_producto.PRODUCTOS"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        rendimiento::CosteoTest m("€");
        m.elegirProducto("kg", 10);
        m.cantidad = "10";
        m.cambiarCantidad();
        return rendimiento::guardarTest(bd, std::nullopt, {clave, QDate(2026, 1, 5), {}, {}, nombre}, m).id;
    };
    // The sheet windows' save, and the bare sheet of the composition windows' wizard.
    r["FICHASPRODUCCION.idclasi_ficha.CLASIFICACION"] << clasificacion(fichas::kFichasProduccion);
    r["FICHASPRODUCCION.idclasi_ficha.CLASIFICACION"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        return fichas::altaFichaBasica(bd, fichas::kFichasProduccion, "FICHA", clave, 0.0, nombre).idFicha;
    };
    r["FICHASPRODUCCION.idclasi_ficha.CLASIFICACION_RB"] << clasificacion(fichas::kRecetasBase);
    r["FICHASDEPRODUCCION.idclasi_ficha.clasifichasdeproduccion"] << clasificacion(fichas::kFichasBanquete);
    // The product window's save, and the product the sheet editors create on the way.
    r["PRODUCTOS.UNIDADES.UNIDADES"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        productos::FichaProducto f = producto(bd);
        f.unidad = nombre;
        f.claveUnidad = clave;
        return productos::GuardadoProducto::escribir(bd, f, QVariant(), QVariant()).id;
    };
    r["PRODUCTOS.UNIDADES.UNIDADES"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        return productos::GuardadoProducto::crear(bd, {"PRODUCTO", 1000, "QUESOS", clave, nombre, 1}).id;
    };
    r["PRODUCTOS.NUMPRODUCTO.FAMILIA"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        productos::FichaProducto f = producto(bd);
        f.familia = nombre;
        f.claveFamilia = clave;
        return productos::GuardadoProducto::escribir(bd, f, QVariant(), QVariant()).id;
    };
    r["PRODUCTOS.NUMPRODUCTO.FAMILIA"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        return productos::GuardadoProducto::crear(bd, {"PRODUCTO", clave, nombre, QVariant(), "kg", 1}).id;
    };
    r["PROVEEDORES.TIPODEPRODUCTO.Familias_proveedores"] << [](ConexionBD& bd, qint64 clave, const QString& nombre) {
        socios::FichaProveedor f;
        f.textos.insert("PROVEEDOR", "PROVEEDOR");
        f.textos.insert("TIPODEPRODUCTO", nombre);
        f.claveFamilia = clave;
        return socios::GuardadoProveedor::escribir(bd, f, QVariant());
    };
    return enMinusculas(r);
}

// The record windows: the table of each one's own row (the first it writes), and the lookup
// tables whose rows each offers in its lists (the lists it has reloaded when such a table
// changes: shell::listasRegistradas), by that own table.
struct Ventanas {
    QSet<QString> propias;
    QHash<QString, QStringList> listas;
};
Ventanas recorrerVentanas() {
    Ventanas r;
    for (const robustez::Ventana& v : robustez::ventanas()) {
        std::unique_ptr<registro::Formulario_registro> w(v.crear());
        const registro::DescripcionRegistro& d = w->descripcion();
        const QString propia = (d.filasRegistro.isEmpty() ? d.tabla : d.filasRegistro.first().tabla).toLower();
        r.propias << propia;
        r.listas[propia] << shell::listasRegistradas(w.get());
    }
    return r;
}

QString casoDe(const registro::Enlace& p) { return p.tabla + "." + p.columna + "." + p.tablaRegistro; }

// The texts of a list in lower case, sorted, each once: two sets compared.
QStringList conjunto(QStringList l) {
    for (QString& t : l) t = t.toLower();
    l.removeDuplicates();
    l.sort();
    return l;
}

}  // namespace

class PruebaPunterosPropios : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> plantilla_;  // one database made from the schema, copied by each case
    QString origen_;
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    void nuevaBase() {
        cerrarConexionesLibres();
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->copiarBaseDatos(origen_);
        QVERIFY(!bd_.isEmpty());
        prepararSesionPrueba(bd_);
    }
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        ConexionBD bd(bd_);
        return bd.valor(sql, v);
    }
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    // The columns of the record windows' own rows that hold another record's key, from the
    // schema: a column that bears the name of another table's key, or is indexed (the schema
    // indexes only key columns and display numbers) and named as a key ("Id...").
    static QStringList clavesHalladas(const ClavesEsquema& esquema, const Ventanas& v) {
        QStringList r;
        for (const ObjetoEsquema& t : esquemaPrograma()) {
            if (t.vista || !v.propias.contains(t.nombre.toLower())) continue;
            for (const ColumnaEsquema& c : t.columnas) {
                if (esquema.esClave(t.nombre, c.nombre)) continue;
                if (esquema.nombreDeClaveAjena(t.nombre, c.nombre) ||
                    (esquema.indexada(t.nombre, c.nombre) && c.nombre.startsWith("id", Qt::CaseInsensitive)))
                    r << (t.nombre + "." + c.nombre).toLower();
            }
        }
        return r;
    }

    // Each entry of the program's list (of the pointers held by key, or of those held by name or
    // block) through each store that writes its column.
    void comprobarEscritores(const ClavesEsquema& esquema, const QStringList& halladas, bool porNombre) {
        const QHash<QString, QList<Escritor>> escribir = escritores();
        for (const registro::Enlace& p : registro::punteros()) {
            if ((p.forma != Forma::Clave) != porNombre) continue;
            QVERIFY2(halladas.contains((p.tabla + "." + p.columna).toLower()), qPrintable(casoDe(p)));
            QVERIFY2(esquema.esClave(p.tablaRegistro, p.claveRegistro), qPrintable(casoDe(p)));
            const QList<Escritor> lista = escribir.value(casoDe(p).toLower());
            QVERIFY2(!lista.isEmpty(), qPrintable("Ningún caso escribe " + casoDe(p)));
            for (const Escritor& escritor : lista) {
                comprobarEscritor(esquema, p, escritor);
                if (QTest::currentTestFailed()) return;
            }
        }
    }

    // The living record is written (its key, the name it has now, or a number of its block),
    // nothing named; after its deletion the column is emptied and named, or the save stops
    // naming it and writes nothing.
    void comprobarEscritor(const ClavesEsquema& esquema, const registro::Enlace& p, const Escritor& escritor) {
        const QString clavePropia = *esquema.claves.value(p.tabla.toLower()).cbegin();
        const QString leer = QString("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(nombreSql(p.columna), nombreSql(p.tabla), nombreSql(clavePropia));
        const QString contar = QString("SELECT count(*) FROM %1").arg(nombreSql(p.tabla));
        nuevaBase();
        // The living record (in place of any of that key), under another name than the one the
        // window showed (renamed since).
        ejecutar(p.nombreRegistro.isEmpty()
                     ? QString("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                           .arg(nombreSql(p.tablaRegistro), nombreSql(p.claveRegistro))
                           .arg(kVivo)
                     : QString("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (%4, '%5')")
                           .arg(nombreSql(p.tablaRegistro), nombreSql(p.claveRegistro), nombreSql(p.nombreRegistro))
                           .arg(kVivo)
                           .arg(kNombreVivo));
        {
            registro::FilasSinRegistro sinRegistro;
            qint64 id = 0;
            {
                ConexionBD bd(bd_);
                Transaccion t(bd);
                id = escritor(bd, kVivo, "NOMBRE ANTERIOR");
                t.confirmar();
            }
            const QVariant v = valor(leer, {id});
            if (p.forma == Forma::Nombre) QCOMPARE(v.toString(), kNombreVivo);
            else if (p.forma == Forma::Bloque)
                QVERIFY2(v.toLongLong() > kVivo && v.toLongLong() < kVivo + p.bloque,
                         qPrintable(casoDe(p) + ": " + v.toString()));
            else QVERIFY2(v.toLongLong() == kVivo, qPrintable(casoDe(p)));
            QVERIFY2(sinRegistro.vacia(), qPrintable(casoDe(p) + ": " + sinRegistro.mensaje()));
        }
        // The deleted one.
        const int antes = valor(contar).toInt();
        const QString linea = "   - " + p.etiqueta + ": " + kNombreBorrado;
        registro::FilasSinRegistro sinRegistro;
        std::optional<ErrorBD> error;
        qint64 id = 0;
        try {
            ConexionBD bd(bd_);
            Transaccion t(bd);
            id = escritor(bd, kBorrado, kNombreBorrado);
            t.confirmar();
        } catch (const ErrorBD& e) {
            error = e;
        }
        if (p.obligatorio) {
            QVERIFY2(error, qPrintable(casoDe(p) + ": guardado sin " + p.etiqueta));
            QCOMPARE(error->texto(), registro::mensajeRegistroObligatorio(linea, p.de));
            QCOMPARE(error->codigo(), kCodigoErrorGuardado);
            QVERIFY2(valor(contar).toInt() == antes, qPrintable(casoDe(p) + ": se ha escrito algo"));
            QVERIFY(sinRegistro.vacia());
            return;
        }
        QVERIFY2(!error, qPrintable(casoDe(p) + ": " + (error ? error->texto() : QString())));
        QVERIFY2(valor(leer, {id}).isNull(), qPrintable(casoDe(p) + ": " + valor(leer, {id}).toString()));
        QCOMPARE(sinRegistro.datos(), QStringList{linea});
        QVERIFY(sinRegistro.lineas().isEmpty());
        QCOMPARE(sinRegistro.mensaje(), registro::mensajeSinRegistroPropio({linea}, p.de));
    }

    // ---- The windows, as the user meets them -------------------------------------------------

    // A record window loaded as on opening (an empty table starts a new record, saying so).
    template <class V>
    std::unique_ptr<V> abrir() {
        auto w = std::make_unique<V>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        w->Timer1_Timer();
        return w;
    }
    static void teclear(QWidget* caja, const QString& texto) { qobject_cast<QLineEdit*>(caja)->setText(texto); }
    // "Guardar", answered by `g`: the texts of the messages it showed.
    template <class V>
    static QStringList guardar(V& w, Guion& g) {
        w.pulsarBoton("Guardar");
        QStringList r;
        if (g.pendientes() != 0 || g.inesperada()) r << "(guion sin terminar)";
        for (const Peticion& m : g.mensajes()) r << m.texto;
        return r;
    }
    // A row of a lookup table deleted in its editor, which reloads the lists when it closes.
    void borrarEnTablaAuxiliar(const QString& clave, const QVariant& id, const QString& nombre) {
        {
            ConexionBD bd(bd_);
            QCOMPARE(int(tablas::eliminar(bd, *tablas::definicion(clave), id, nombre)), int(tablas::Resultado::Hecho));
        }
        shell::Recargar_listas_dependientes(clave);
    }

    // A wine's winery renamed by another copy while the wine is on screen: the wine keeps it.
    void bodegaRenombradaEnOtroPuesto() {
        ejecutar("INSERT INTO Bodega (IdBodega, nombrebodega) VALUES (1, 'LA RIOJA ALTA');"
                 "INSERT INTO Vinos (Idvino, nombre, volbotellas, idbodega, numbotellas) VALUES "
                 "(1, 'VIÑA ARDANZA', '0,75 l', 1, 0)");
        auto w = abrir<vinoteca::vinos>();
        QCOMPARE(w->texto("Nom_Bodega"), QString("LA RIOJA ALTA"));
        ejecutar("UPDATE Bodega SET nombrebodega = 'LA RIOJA ALTA S.A.' WHERE IdBodega = 1");
        teclear(w->campo("nombre"), "VIÑA ARDANZA RESERVA");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(guardar(*w, g), QStringList{"Información guardada correctamente."});
        QCOMPARE(valor("SELECT idbodega FROM Vinos WHERE Idvino = 1").toInt(), 1);
        // Activated again, the window shows it under its new name; nothing changed.
        w->Cargar_bodegas();
        QCOMPARE(w->texto("Nom_Bodega"), QString("LA RIOJA ALTA S.A."));
        QVERIFY(!w->Registro_modificado());
    }

    // Two wineries of one name: the wine keeps its own, and the entry picked is the one saved.
    void dosBodegasDeUnNombre() {
        ejecutar("INSERT INTO Bodega (IdBodega, nombrebodega) VALUES (1, 'MUGA'), (2, 'MUGA');"
                 "INSERT INTO Vinos (Idvino, nombre, volbotellas, idbodega, numbotellas) VALUES "
                 "(1, 'TORRE MUGA', '0,75 l', 2, 0)");
        auto w = abrir<vinoteca::vinos>();
        teclear(w->campo("nombre"), "TORRE MUGA 2019");
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QCOMPARE(guardar(*w, g), QStringList{"Información guardada correctamente."});
        }
        QCOMPARE(valor("SELECT idbodega FROM Vinos WHERE Idvino = 1").toInt(), 2);
        auto* lista = qobject_cast<QComboBox*>(w->campo("Nom_Bodega"));
        QCOMPARE(lista->count(), 3);  // the blank entry and both
        const int otra = lista->currentIndex() == 1 ? 2 : 1;
        lista->setCurrentIndex(otra);
        QVERIFY(w->Registro_modificado());
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QCOMPARE(guardar(*w, g), QStringList{"Información guardada correctamente."});
        }
        QCOMPARE(valor("SELECT idbodega FROM Vinos WHERE Idvino = 1").toInt(), 1);
        QCOMPARE(lista->currentIndex(), otra);
    }

    // A winery deleted in the program's own "Bodegas" while a wine shows it: the wine's next
    // save names it.
    void bodegaBorradaEnBodegas() {
        ejecutar("INSERT INTO Bodega (IdBodega, nombrebodega) VALUES (1, 'VEGA SICILIA');"
                 "INSERT INTO Vinos (Idvino, nombre, volbotellas, idbodega, numbotellas) VALUES "
                 "(1, 'VALBUENA', '0,75 l', 1, 0)");
        auto w = abrir<vinoteca::vinos>();
        auto b = abrir<vinoteca::Bodegas>();
        {
            Guion g;
            g.responder("mensaje", Boton::Si)           // sure?
                .responder("mensaje", Boton::Si)        // wines have it
                .responder("mensaje", Boton::Aceptar);  // none left: a new one
            b->pulsarBoton("Borrar");
            QCOMPARE(g.pendientes(), 0);
        }
        QCOMPARE(valor("SELECT count(*) FROM Bodega").toInt(), 0);
        // The wine window activated: the winery still shown, with its key, for the save to name.
        w->Cargar_bodegas();
        QCOMPARE(w->texto("Nom_Bodega"), QString("VEGA SICILIA"));
        QVERIFY(!w->Registro_modificado());
        teclear(w->campo("nombre"), "VALBUENA 5º AÑO");
        Guion g;
        g.responder("mensaje", Boton::Si)  // changed elsewhere (the winery's wines lost it): saved again
            .responder("mensaje", Boton::Aceptar)
            .responder("mensaje", Boton::Aceptar);
        QCOMPARE(guardar(*w, g),
                 QStringList({registro::kCambiadoFuera,
                              registro::mensajeSinRegistroPropio({"   - Bodega: VEGA SICILIA"}, "del vino"),
                              "Información guardada correctamente."}));
        QCOMPARE(g.mensajes()[1].titulo, QString("Guardar datos"));
        QVERIFY(valor("SELECT idbodega FROM Vinos WHERE Idvino = 1").isNull());
        QCOMPARE(valor("SELECT nombre FROM Vinos WHERE Idvino = 1").toString(), QString("VALBUENA 5º AÑO"));
        QCOMPARE(w->texto("Nom_Bodega"), QString(" "));
    }

    // The composition windows' new sheet: its classification deleted while the name is asked
    // (by another copy: the question is modal) is named, nothing is written, and another
    // classification is asked for.
    void clasificacionBorradaEnElAsistente() {
        ejecutar("INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (3000, 'POSTRES')");
        auto w = abrir<menus::Menus>();
        w->Clasificaciones()->setCurrentText("POSTRES");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "")    // among every classification
            .responderTexto("Preguntar_ListBox_RS", "")  // no sheet: a new one
            .responderTexto("Preguntar_ListBox", "POSTRES")
            .responderCon("Preguntar_Texto",
                          [this](const Peticion&) {
                              ejecutar("DELETE FROM CLASIFICACION WHERE NUMCLASI = 3000");
                              return Respuesta::texto_("TARTA FINA");
                          })
            .responder("mensaje", Boton::Aceptar)
            .cancelar("Preguntar_ListBox");  // another classification: none
        w->Anadir_fichas_Click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m.size(), 1);
        QCOMPARE(m[0].texto, registro::mensajeRegistroObligatorio("   - Clasificación: POSTRES", "de la ficha"));
        QCOMPARE(m[0].titulo, QString("Guardar datos"));  // as every save stopped for a record gone
        QCOMPARE(g.pedidas().last().titulo, QString("Paso 1/2 - Crear nueva Ficha"));
        QCOMPARE(valor("SELECT count(*) FROM FICHASPRODUCCION WHERE NOMBREFICHA = 'TARTA FINA'").toInt(), 0);
    }

    // A new product's unit or family deleted in its lookup table (whose editor reloads the lists
    // when it closes), or by another copy, before the save: the save stops, naming it.
    void productoSinUnidadOFamilia() {
        ejecutar("INSERT INTO UNIDADES (Id, UNIDAD, DESCRIPCION) VALUES (50, 'lata', 'Lata'), (51, 'tarro', 'Tarro');"
                 "INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (14000, 'CONSERVAS'), (15000, 'ESCABECHES')");
        auto w = abrir<productos::Productos>();
        QVERIFY(w->esNuevo());
        w->escribir("nombre", "ATÚN CLARO");
        w->escribir("Preciomediocompra", "3,50");
        struct Caso {
            QString unidad, familia;
            std::function<void()> borrar;
            QString linea;
        };
        const QList<Caso> casos{
            {"lata", "PESCADO AZUL", [this] { borrarEnTablaAuxiliar("Unidades", 50, "lata"); },
             "   - Unidad de medida: lata"},
            {"tarro", "PESCADO AZUL", [this] { ejecutar("DELETE FROM UNIDADES WHERE Id = 51"); },
             "   - Unidad de medida: tarro"},
            {"kg", "CONSERVAS", [this] { borrarEnTablaAuxiliar("Familia", 14000, "CONSERVAS"); },
             "   - Familia: CONSERVAS"},
            {"kg", "ESCABECHES", [this] { ejecutar("DELETE FROM FAMILIA WHERE NUMFAMILIA = 15000"); },
             "   - Familia: ESCABECHES"},
        };
        for (const Caso& c : casos) {
            w->escribir("Unidad", c.unidad);
            w->escribir("Familia", c.familia);
            c.borrar();
            QCOMPARE(w->texto("Unidad"), c.unidad);
            QCOMPARE(w->texto("Familia"), c.familia);
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QCOMPARE(guardar(*w, g), QStringList{registro::mensajeRegistroObligatorio(c.linea, "del producto")});
            QCOMPARE(g.mensajes()[0].titulo, QString("Guardar datos"));
            QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS WHERE PRODUCTO = 'ATÚN CLARO'").toInt(), 0);
            QVERIFY(w->esNuevo());
        }
        // A unit and a family the lists still hold: stored, numbered in the family's block.
        w->escribir("Unidad", "kg");
        w->escribir("Familia", "PESCADO AZUL");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(guardar(*w, g), QStringList{"Información guardada correctamente."});
        QCOMPARE(valor("SELECT UNIDADES || ' ' || NUMPRODUCTO FROM PRODUCTOS WHERE PRODUCTO = 'ATÚN CLARO'").toString(),
                 QString("kg 4001"));
    }

    // The sheet editors' new product: its family deleted while its name is asked is named, and
    // no product is numbered in another block.
    void familiaBorradaEnElAsistenteDeProductos() {
        ejecutar("INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (14000, 'CONSERVAS')");
        auto w = abrir<fichas::Fichas_de_Produccion>();
        fichas::EditorFicha* e = w->editor();
        e->combo("Paras")->setEditText("SALSA");
        e->escribir("num_raciones", "4");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "")  // no product: a new one
            .responderTexto("Preguntar_ListBox", "CONSERVAS")
            .responderCon("Preguntar_Texto",
                          [this](const Peticion&) {
                              ejecutar("DELETE FROM FAMILIA WHERE NUMFAMILIA = 14000");
                              return Respuesta::texto_("atún claro");
                          })
            .responderTexto("Preguntar_ListBox", "kg")
            .responderTexto("Preguntar_Importe", "3,50")
            .responder("mensaje", Boton::Aceptar);
        e->Anadir_producto_Click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m.size(), 1);
        QCOMPARE(m[0].texto, registro::mensajeRegistroObligatorio("   - Familia: CONSERVAS", "del producto"));
        QCOMPARE(m[0].titulo, QString("Guardar datos"));  // as every save stopped for a record gone
        QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS WHERE PRODUCTO = 'ATÚN CLARO'").toInt(), 0);
    }

    // A supplier's family deleted in its lookup table before the save: emptied and named. One
    // renamed meanwhile by another copy: stored under its new name.
    void familiaDeProveedor() {
        ejecutar("INSERT INTO Familias_proveedores (Id, Familia_proveedor) VALUES (20, 'CONSERVEROS'), (21, 'LONJA')");
        auto w = abrir<socios::Proveedores>();
        QVERIFY(w->esNuevo());
        w->escribir("PROVEEDOR", "CONSERVAS DEL NORTE");
        w->escribir("Familia", "CONSERVEROS");
        borrarEnTablaAuxiliar("Familia_proveedor", 20, "CONSERVEROS");
        QCOMPARE(w->texto("Familia"), QString("CONSERVEROS"));
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
            QCOMPARE(guardar(*w, g),
                     QStringList({registro::mensajeSinRegistroPropio({"   - Familia: CONSERVEROS"}, "del proveedor"),
                                  "Información guardada correctamente."}));
        }
        const QString familia = "SELECT TIPODEPRODUCTO FROM PROVEEDORES WHERE PROVEEDOR = 'CONSERVAS DEL NORTE'";
        QVERIFY(valor(familia).isNull());
        QCOMPARE(w->texto("Familia"), QString(" "));
        w->escribir("Familia", "LONJA");
        ejecutar("UPDATE Familias_proveedores SET Familia_proveedor = 'LONJA DE BURELA' WHERE Id = 21");
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QCOMPARE(guardar(*w, g), QStringList{"Información guardada correctamente."});
        }
        QCOMPARE(valor(familia).toString(), QString("LONJA DE BURELA"));
    }

private slots:
    void initTestCase() {
        plantilla_ = std::make_unique<EntornoPrueba>();
        origen_ = plantilla_->crearBaseDatos("plantilla.mdb");
        cerrarConexionesLibres();
    }
    void init() { nuevaBase(); }
    void cleanup() {
        cerrarConexionesLibres();
        entorno_.reset();
    }

    // A keyed list shown record after record finds each key through its index, and the index
    // follows what changes the rows: an entry of its own added for a record the list does not
    // offer and taken away again, a refill in another order, keys that are not whole numbers,
    // and two entries of one key (the first is the one shown).
    void lista_encuentra_cada_clave() {
        QComboBox lista;
        const auto entradas = [](const QList<QVariant>& claves) {
            QList<registro::EntradaLista> r;
            for (const QVariant& c : claves) r << registro::EntradaLista{c, "Registro " + c.toString()};
            return r;
        };
        const auto muestra = [&lista](const QVariant& clave, const QString& nombre) {
            registro::elegirEnLista(&lista, clave, nombre);
            return lista.currentText();
        };
        registro::llenarLista(&lista, entradas({qlonglong(1), qlonglong(2), qlonglong(3), qlonglong(3)}));
        QCOMPARE(muestra(qlonglong(3), "Registro 3"), QString("Registro 3"));
        QCOMPARE(lista.currentIndex(), 3);
        QCOMPARE(muestra(qlonglong(99), "Otro"), QString("Otro"));
        QCOMPARE(lista.count(), 6);
        QCOMPARE(muestra(qlonglong(99), "Otro"), QString("Otro"));
        QCOMPARE(lista.count(), 6);
        QCOMPARE(muestra(qlonglong(2), "Registro 2"), QString("Registro 2"));
        QCOMPARE(lista.count(), 5);
        QCOMPARE(registro::claveEnLista(&lista).toLongLong(), qlonglong(2));
        registro::llenarLista(&lista, entradas({qlonglong(3), qlonglong(2), 7.0, qlonglong(1)}));
        QCOMPARE(registro::claveEnLista(&lista).toLongLong(), qlonglong(2));
        QCOMPARE(muestra(qlonglong(1), "Registro 1"), QString("Registro 1"));
        QCOMPARE(lista.currentIndex(), 4);
        QCOMPARE(muestra(qlonglong(7), "Registro 7"), QString("Registro 7"));
        QCOMPARE(lista.currentIndex(), 3);
        QCOMPARE(lista.count(), 5);
    }

    // Pointers held as a key. The columns, from the schema and the record windows, are exactly
    // those of the program's list, and each store writes them by the rule; the windows keep
    // the key they showed or the user picked.
    void puntero_propio_a_registro_borrado_data() {
        QTest::addColumn<QString>("caso");
        for (const char* c : {"columnas del esquema", "bodega renombrada en otro puesto", "dos bodegas de un nombre",
                              "bodega borrada en Bodegas", "clasificación borrada en el asistente de fichas"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void puntero_propio_a_registro_borrado() {
        QFETCH(QString, caso);
        if (caso == "bodega renombrada en otro puesto") return bodegaRenombradaEnOtroPuesto();
        if (caso == "dos bodegas de un nombre") return dosBodegasDeUnNombre();
        if (caso == "bodega borrada en Bodegas") return bodegaBorradaEnBodegas();
        if (caso == "clasificación borrada en el asistente de fichas") return clasificacionBorradaEnElAsistente();
        const ClavesEsquema esquema = ClavesEsquema::leer(bd_);
        const QStringList halladas = conjunto(clavesHalladas(esquema, recorrerVentanas()));
        QStringList lista;
        for (const registro::Enlace& p : registro::punteros())
            if (p.forma == Forma::Clave) lista << p.tabla + "." + p.columna;
        QCOMPARE(halladas, conjunto(lista));
        comprobarEscritores(esquema, halladas, false);
    }

    // Pointers held as a name (a product's unit, a supplier's family) or as a number of a block
    // (a product's family). The columns: for each lookup table whose rows a record window offers
    // in a list, the column of that window's own row which the lookup editor's delete check finds
    // using a row (by its name, or by a number of its block), of that type in the schema; exactly
    // those of the program's list. Each store writes the name the record has now, or a number of
    // its block, by the rule; the windows keep the key they showed or the user picked.
    void puntero_por_nombre_a_registro_borrado_data() {
        QTest::addColumn<QString>("caso");
        for (const char* c : {"columnas del esquema", "unidad y familia del producto",
                              "familia borrada en el asistente de productos", "familia del proveedor"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void puntero_por_nombre_a_registro_borrado() {
        QFETCH(QString, caso);
        if (caso == "unidad y familia del producto") return productoSinUnidadOFamilia();
        if (caso == "familia borrada en el asistente de productos") return familiaBorradaEnElAsistenteDeProductos();
        if (caso == "familia del proveedor") return familiaDeProveedor();
        const ClavesEsquema esquema = ClavesEsquema::leer(bd_);
        const Ventanas ventanas = recorrerVentanas();
        const QStringList claves = conjunto(clavesHalladas(esquema, ventanas));
        QStringList halladas, fallos, pasadas;
        for (auto it = ventanas.listas.cbegin(); it != ventanas.listas.cend(); ++it)
            for (const QString& lista : it.value()) {
                const tablas::DefinicionTabla* d = tablas::definicion(lista);
                if (!d) {
                    fallos << "una lista sin tabla auxiliar: " + lista;
                    continue;
                }
                // Rows that no record uses, or another record's rows (a wine's grape varieties).
                const QString caso = it.key() + ": " + lista;
                if (d->referencia == tablas::Referencia::Ninguna) {
                    pasadas << caso + " (ningún registro usa sus filas)";
                    continue;
                }
                if (d->tablaReferencia.compare(it.key(), Qt::CaseInsensitive) != 0) {
                    pasadas << caso + " (la usan las filas de " + d->tablaReferencia + ")";
                    continue;
                }
                const QString columna = (d->tablaReferencia + "." + d->campoReferencia).toLower();
                if (claves.contains(columna)) {  // held as a key (a sheet's classification)
                    pasadas << caso + " (por clave: " + columna + ")";
                    continue;
                }
                const QString tipo = esquema.tipo(d->tablaReferencia, d->campoReferencia);
                const bool porNombre = d->referencia == tablas::Referencia::Nombre;
                const bool numero = !tipo.isEmpty() && !tipo.startsWith("TEXT");
                if (porNombre ? !tipo.startsWith("TEXT") : (d->bloque <= 0 || !numero))
                    fallos << columna + " (" + tipo + ")";
                halladas << columna + "." + d->tabla + (porNombre ? " por nombre" : " por bloque");
            }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(", ")));
        // The lookups passed over, each with why: exactly these. A list a window adds is either
        // a pointer of the window's own row, checked below, or one more line here.
        qInfo().noquote() << QString("%1 listas por nombre o bloque; %2 pasadas por alto:\n  %3")
                                 .arg(halladas.size())
                                 .arg(pasadas.size())
                                 .arg(conjunto(pasadas).join("\n  "));
        const QStringList esperadas{
            // The sheets' classifications, held as keys: the schema's part of this test.
            "fichasproduccion: clasificaciones (por clave: fichasproduccion.idclasi_ficha)",
            "fichasproduccion: clasificaciones_rb (por clave: fichasproduccion.idclasi_ficha)",
            "fichasdeproduccion: clasificaciones_b (por clave: fichasdeproduccion.idclasi_ficha)",
            // The kinds of wine movement name no record; the grape varieties are a wine's child rows.
            "vinos: tipos_movimientos (ningún registro usa sus filas)",
            "vinos: variedaduva (la usan las filas de vinovariedad)",
        };
        QCOMPARE(conjunto(pasadas).join(" | "), conjunto(esperadas).join(" | "));
        QStringList lista;
        for (const registro::Enlace& p : registro::punteros())
            if (p.forma != Forma::Clave)
                lista << casoDe(p) + (p.forma == Forma::Nombre ? " por nombre" : " por bloque");
        QCOMPARE(conjunto(halladas), conjunto(lista));
        QStringList columnas;
        for (const QString& h : halladas) columnas << h.section('.', 0, 1);
        comprobarEscritores(esquema, conjunto(columnas), true);
    }

    // As the user meets it: in "Menús" a client is chosen and not saved, the client is deleted
    // (no stored menu names him), then the menu is changed and saved: the menu is stored without
    // client, the save says so before its confirmation, and the window shows what was stored.
    void menu_con_cliente_borrado() {
        EntornoPrueba::ejecutarSql(
            bd_, "INSERT INTO CLIENTES (IdClientes, nombre, apellido1) VALUES (1, 'Ana', 'Ruiz'), (2, 'Luis', NULL);"
                 "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax, idclientes) VALUES "
                 "(1, 'MENÚ OTOÑO', '2025-04-07', 45.5, 20, 1);");
        menus::Menus w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.Timer1_Timer();
        QCOMPARE(w.Id_registro().toLongLong(), qint64(1));
        auto* cliente = w.findChild<QComboBox*>("Cliente");
        QVERIFY(cliente);
        QCOMPARE(cliente->currentText(), QString("Ana Ruiz"));
        cliente->setCurrentIndex(cliente->findText("Luis"));
        QVERIFY(w.Registro_modificado());
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM CLIENTES WHERE IdClientes = 2");
        // The window activated again (as after deleting him in "Clientes"): still shown, for the
        // save to name him.
        QCOMPARE(w.ponerListasAlDia(), 1);
        QCOMPARE(cliente->currentText(), QString("Luis"));
        auto* nombre = w.findChild<QLineEdit*>("nombre");
        QVERIFY(nombre);
        nombre->setText("MENÚ OTOÑO 2");
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w.pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].texto, registro::mensajeSinRegistroPropio({"   - Cliente: Luis"}, "del menú"));
        QCOMPARE(m[0].titulo, QString("Guardar datos"));
        QCOMPARE(m[1].texto, QString("Información guardada correctamente."));
        QVERIFY(valor("SELECT idclientes FROM Menus WHERE IdMenu = 1").isNull());
        QCOMPARE(valor("SELECT nombre FROM Menus WHERE IdMenu = 1").toString(), QString("MENÚ OTOÑO 2"));
        QCOMPARE(cliente->currentText(), QString(" "));
        QVERIFY(!w.Registro_modificado());
    }

    // A yield test's product renamed while the test window is open, in "Productos" or by another
    // copy: the next visit shows its new name and the test saves with it; the list's entry of a
    // product renamed since it was filled picks that product.
    void producto_del_test_renombrado_data() {
        QTest::addColumn<bool>("enProductos");
        QTest::newRow("en Productos") << true;
        QTest::newRow("en otro puesto") << false;
    }
    void producto_del_test_renombrado() {
        QFETCH(bool, enProductos);
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
                 "(1, 'POLLO', 'kg', 5, 1001), (2, 'PAVO', 'kg', 7, 1002);"
                 "INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant) VALUES "
                 "(1, 1, '2026-01-05', 2), (2, 2, '2026-01-06', 3)");
        auto t = abrir<rendimiento::Test_rendimiento>();
        QComboBox* lista = t->Producto();
        if (enProductos) {
            auto p = abrir<productos::Productos>();
            QCOMPARE(p->Id_registro().toInt(), 1);
            p->escribir("nombre", "POLLO DE CORRAL");
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QCOMPARE(guardar(*p, g), QStringList{"Información guardada correctamente."});
        } else {
            ejecutar("UPDATE PRODUCTOS SET PRODUCTO = 'POLLO DE CORRAL' WHERE IDPRODUCTO = 1");
        }
        QCOMPARE(lista->currentText(), QString("PAVO"));
        t->pulsarBoton("Posterior");
        QCOMPARE(t->Id_registro().toInt(), 1);
        QCOMPARE(lista->currentText(), QString("POLLO DE CORRAL"));
        QCOMPARE(lista->findText("POLLO"), -1);
        t->Cantidad()->setText("4");
        const QString test1 =
            "SELECT Id_producto || '|' || printf('%g', Peso_bruto_cant) FROM Test_rendimiento WHERE Id = 1";
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QCOMPARE(guardar(*t, g), QStringList{"Información guardada correctamente."});
        }
        QCOMPARE(valor(test1).toString(), QString("1|4"));
        ejecutar("UPDATE PRODUCTOS SET PRODUCTO = 'PAVO REAL' WHERE IDPRODUCTO = 2");
        lista->setCurrentIndex(lista->findText("PAVO"));  // picked, as the user picks it
        emit lista->activated(lista->currentIndex());
        QCOMPARE(lista->currentText(), QString("PAVO REAL"));
        QCOMPARE(t->Unidad()->text(), QString("kg"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(guardar(*t, g), QStringList{"Información guardada correctamente."});
        QCOMPARE(valor(test1).toString(), QString("2|4"));
    }

    // A writer of rows that name another record, asked while no save collects what it leaves
    // out, is a fault of the program: it is told (which fails any test) and writes nothing.
    void sin_recogida_es_un_fallo_data() {
        QTest::addColumn<bool>("propia");
        QTest::newRow("fila hija") << false;
        QTest::newRow("columna propia") << true;
    }
    void sin_recogida_es_un_fallo() {
        QFETCH(bool, propia);
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (1, 'Ana');"
                                        "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA) VALUES (1, 'SOPA');");
        QStringList fallos;
        const AvisoReglaRota anterior = establecerAvisoReglaRota([&fallos](const QString& t) { fallos << t; });
        QString error;
        try {
            ConexionBD bd(bd_);
            Transaccion t(bd);
            menus::Menu m;
            m.cabecera = {"MENÚ", "07/04/2025", "45,50", "", 1, "Ana"};
            m.composicion = {{true, "SOPAS"}, {false, {}, 1, "1", false, "SOPA"}};
            if (propia) menus::AlmacenMenus::escribir(bd, 0, m);
            else menus::AlmacenMenus::escribirComposicion(bd, 1, m.composicion);
            t.confirmar();
        } catch (const ErrorBD& e) {
            error = e.texto();
        }
        establecerAvisoReglaRota(anterior);
        QCOMPARE(error, registro::kSinRecogida);
        QCOMPARE(fallos.size(), 1);
        QCOMPARE(valor("SELECT count(*) FROM Menus").toInt(), 0);
        QCOMPARE(valor("SELECT count(*) FROM menus_fichas").toInt(), 0);
        // Inside a save it writes.
        registro::FilasSinRegistro sinRegistro;
        {
            ConexionBD bd(bd_);
            Transaccion t(bd);
            menus::Menu m;
            m.cabecera = {"MENÚ", "07/04/2025", "45,50", "", 1, "Ana"};
            menus::AlmacenMenus::escribir(bd, 0, m);
            t.confirmar();
        }
        QCOMPARE(valor("SELECT idclientes FROM Menus").toInt(), 1);
        QVERIFY(sinRegistro.vacia());
    }
};

PRUEBA_MAIN(PruebaPunterosPropios)
#include "prueba_punteros_propios.moc"
