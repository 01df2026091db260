// A record's name is stored as every name is (plataforma::nombreGuardado: no blank of any kind at
// its ends, no character that shows nothing), and compared with the stored names the same way:
// in every record window the program registers that says its names are unique
// (DescripcionRegistro::reglaNombre), in the sheets' "Crear nuevo Producto" (reached from
// "Añadir Producto" and from "Modificar Producto") of every window that holds the sheet editor,
// and in the lookup-table editor for every table whose names it checks. A name typed with a
// blank, a non-breaking space (AltGr+Space) or a zero-width space after it is saved without it,
// "X" followed by one is refused where another record holds "X", and "X" where another record
// holds "X" followed by one (stored so by an older program or another tool). And a name stored
// so is found by the searches that offer it, gives its family's card, and "Guardar como" stores
// a name typed so without it. Stored so in other letters, a family VARIOS takes the new product
// that names no family, a query by a name offers it once and finds every record of it, and a
// print grouped by a name gives it one group, in the program's letter order. Stored so, a family
// of the wines' suppliers still gives the wine its distributors, the lists of typed values offer
// a name once, a base recipe's para meets the sheet's, a menu print finds the classification's
// translation, and a unit or family left alone is saved back as it was stored.
#include "cartas/almacen_carta.h"
#include "partners/impresion.h"
#include "platform/informes/definicion.h"
#include "platform/informes/motor.h"
#include "platform/nombres.h"
#include "platform/programa.h"
#include "queries/catalogo.h"
#include "wine_cellar/impresion_vinos.h"
#include "guion.h"
#include "lookup_tables/modif_tabla.h"
#include "menus/almacen_menu.h"
#include "menus/impresion_menu.h"
#include "wine_cellar/vinos.h"
#include "lookup_tables/tablas_auxiliares.h"
#include "platform/bd.h"
#include "platform/esquema.h"
#include "products/productos.h"
#include "prueba_main.h"
#include "recorrido_registro.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "registro_guardable.h"
#include "shell/mdi.h"
#include "sheets/editor_ficha.h"
#include "ventanas_registro.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

using namespace plataforma;
using registro::Formulario_registro;
using robustez::Libre;

namespace {

shell::MDI* mdi() { return robustez::RecorridoRegistro::mdi(); }

// What a user may type after a name without seeing it: a blank, the non-breaking space of
// AltGr+Space, a zero-width space.
struct Final {
    const char* nombre;
    QString texto;
};
const QList<Final>& finales() {
    static const QList<Final> k{{"blanco", " "}, {"blanco duro", QString(QChar(0x00A0))},
                                {"invisible", QString(QChar(0x200B))}};
    return k;
}

// Where a named record is created: a record window, the sheet editor's new product (from
// "Añadir Producto" or from "Modificar Producto"), the lookup-table editor.
enum class Donde { Ventana, ProductoNuevo, ProductoNuevoAlReemplazar, Tabla };

// Answers the prompts of one creation as a user would: `nombre` to the first text prompt that
// asks for the name, a cancel to the next (after a refusal), the first entry of a list of units,
// none of a list of families, 1 to an amount; records the messages (Yes, Accept).
class Creador : public plataforma::Interlocutor {
public:
    explicit Creador(QString nombre, QString pregunta = QString())
        : nombre_(std::move(nombre)), pregunta_(std::move(pregunta)) {
        anterior_ = plataforma::instalarInterlocutor(this);
    }
    ~Creador() override { plataforma::instalarInterlocutor(anterior_); }
    QStringList mensajes;

    plataforma::Respuesta atender(const plataforma::Peticion& p) override {
        using plataforma::Respuesta;
        if (p.tipo == "mensaje") {
            mensajes << p.texto;
            return Respuesta::boton_(p.botones == plataforma::Botones::SiNo ? plataforma::Boton::Si
                                                                            : plataforma::Boton::Aceptar);
        }
        if (p.tipo == "Preguntar_Texto") {
            if (!pregunta_.isEmpty() && !p.texto.contains(pregunta_)) return Respuesta::texto_(QString());
            return nombreDado_++ ? Respuesta::cancelar() : Respuesta::texto_(nombre_);
        }
        if (p.tipo == "Preguntar_ListBox") {
            if (p.titulo.contains("1/4")) return Respuesta::texto_(QString());  // VARIOS
            for (const QString& e : p.lista)
                if (!e.trimmed().isEmpty()) return Respuesta::texto_(e);
        }
        if (p.tipo == "Preguntar_ListBox_RS_Libre") return Respuesta::texto_("KG");
        if (p.tipo == "Preguntar_Importe") return Respuesta::texto_("1");
        return Respuesta::cancelar();
    }

private:
    QString nombre_, pregunta_;
    int nombreDado_ = 0;
    plataforma::Interlocutor* anterior_ = nullptr;
};

// A name as an older file or another tool may store it: in other letters (lower case; capitals
// when it has none) with `final` after it.
QString enOtrasLetras(const QString& nombre, const QString& final) {
    return (nombre != nombre.toLower() ? nombre.toLower() : nombre.toUpper()) + final;
}

const char* const kVarios = "Crear nuevo Producto · VARIOS";
const char* const kUnidad = "Productos · Unidad";
const char* const kSufijo = "Tes_e_infusiones · sufijo";
const char* const kDistribuidor = "vinos · Añadir distribuidor";
const char* const kReemplazo = "Fichas_de_Produccion · Modificar Producto · unidades";
const char* const kRecetaBase = "Fichas_de_Produccion · Añadir receta base · para";
const char* const kUnidadSinTocar = "Productos · Unidad sin tocar";
const char* const kFamiliaSinTocar = "Proveedores · Familia sin tocar";

// The lists of a window that offer the values stored in a column of its table, each name once.
struct ListaDeValores {
    const char* control;
    const char* columna;
};
struct ListasDeVentana {
    const char* ventana;
    const char* tabla;
    const char* clave;
    const char* origen;  // the record copied
    QList<ListaDeValores> listas;
};
const QList<ListasDeVentana>& listasDeValores() {
    static const QList<ListasDeVentana> k{
        {"vinos", "Vinos", "Idvino", "SELECT Idvino FROM Vinos ORDER BY Idvino",
         {{"denominacionorigen", "denominacionorigen"},
          {"zona", "zona"},
          {"Tipodecopa", "Tipodecopa"},
          {"clasificacionvino", "clasificacionvino"}}},
        {"Fichas_de_Produccion", "FICHASPRODUCCION", "IDFICHA",
         "SELECT IDFICHA FROM FICHASPRODUCCION WHERE RB = 0 AND IDFICHA > 0 ORDER BY IDFICHA",
         {{"Temperatura", "TEMPERATURA"}, {"Partida", "PARTIDA"}, {"Tipo_de_plato", "TIPOPLATO"}, {"Estacion", "ESTACION"}}},
    };
    return k;
}

// The menu prints that give a dish's classification in the language asked, from its translation.
const QStringList& impresionesTraducidas() {
    static const QStringList k{"Dsr_Menu", "menu_degust_carta.rpt"};
    return k;
}

// A record copied (everything but its key) with its name, column `columna`, stored in other
// letters; `enlace`: a second table whose row of the record (its column `columnaEnlace` naming
// the record) is copied too and points at the copy. `origen`: the statement that gives the key
// of the record copied (the first of the rows it lists).
struct CopiaNombrada {
    const char* caso;  // the query's name in its catalogue, or the report's file
    const char* tabla;
    const char* clave;
    const char* columna;
    const char* origen;
    const char* enlace = nullptr;
    const char* claveEnlace = nullptr;
    const char* columnaEnlace = nullptr;
};

// The queries that ask for a name a column holds and list the records of that name.
const QList<CopiaNombrada>& consultasPorNombre() {
    static const QList<CopiaNombrada> k{
        {"Vinos de un determinado tipo", "Vinos", "Idvino", "clasificacionvino",
         "SELECT Idvino FROM Vinos WHERE nombre <> '' AND clasificacionvino <> '' ORDER BY Idvino"},
        {"Vinos de una bodega", "Bodega", "IdBodega", "nombrebodega",
         "SELECT b.IdBodega FROM Bodega b JOIN Vinos v ON v.idbodega = b.IdBodega WHERE v.nombre <> '' "
         "AND b.nombrebodega <> '' ORDER BY b.IdBodega, v.Idvino",
         "Vinos", "Idvino", "idbodega"},
        {"Proveedores de una Familia de Productos", "PROVEEDORES", "IDPROVEEDOR", "TIPODEPRODUCTO",
         "SELECT IDPROVEEDOR FROM PROVEEDORES WHERE TIPODEPRODUCTO <> '' ORDER BY IDPROVEEDOR"},
    };
    return k;
}

// The prints grouped by a name a column holds.
const QList<CopiaNombrada>& impresionesPorNombre() {
    static const QList<CopiaNombrada> k{
        {"proveedores.rpt", "PROVEEDORES", "IDPROVEEDOR", "TIPODEPRODUCTO",
         "SELECT IDPROVEEDOR FROM PROVEEDORES WHERE TIPODEPRODUCTO = 'VERDURAS'"},
        {"Carta_vino.rpt", "Vinos", "Idvino", "clasificacionvino",
         "SELECT Idvino FROM Vinos WHERE incluir_carta = '1' AND nombre <> '' AND clasificacionvino <> '' "
         "ORDER BY Idvino"},
        {"Vinos_volumenes_volumen.rpt", "Vinos", "Idvino", "volbotellas",
         "SELECT Idvino FROM Vinos WHERE nombre <> '' AND volbotellas <> '' ORDER BY Idvino"},
    };
    return k;
}

informes::TrabajoImpresion trabajoDe(const QString& informe) {
    if (informe == "proveedores.rpt") return socios::trabajoProveedoresPorFamilia();
    if (informe == "Carta_vino.rpt") return vinoteca::trabajoCartaVinos();
    return vinoteca::trabajoVolumenes(false);
}

}  // namespace

class PruebaNombres : public QObject {
    Q_OBJECT
    robustez::RecorridoRegistro r_;
    QStringList probadas_, pasadas_;

    // The record window registered as `nombre`, alone on the main window (the others closed),
    // kept as the walk's open window.
    Formulario_registro* abrirSola(const QString& nombre) {
        Libre preparar;
        r_.cerrarVentanas();
        r_.abierta = robustez::abrirRegistro(mdi(), nombre);
        return r_.abierta;
    }

    // Types `nombre` into the first name box (the other name boxes, when given, take `otros`)
    // and saves: whether it was saved, and the messages shown.
    static bool guardar(Formulario_registro* w, const QString& nombre, QStringList* mensajes) {
        const QList<QLineEdit*> cajas = w->cajasDeNombre();
        cajas.first()->setText(nombre);
        w->establecerModificado(true);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        w->pulsarBoton("Guardar");
        for (const Peticion& p : g.mensajes()) *mensajes << p.texto;
        const bool guardado = !w->Fallo_al_guardar();
        w->establecerModificado(false);
        return guardado;
    }

    // The text columns of the stored row `id` of `tabla` that hold `marca` (letter case aside),
    // with what they hold.
    QMap<QString, QString> columnasCon(const QString& tabla, const QString& clave, const QVariant& id,
                                       const QString& marca) {
        QMap<QString, QString> r;
        ConexionBD bd(r_.bd(), true);
        QSqlQuery q = bd.consulta("SELECT * FROM " + nombreSql(tabla) + " WHERE " + nombreSql(clave) + " = ?", {id});
        if (!q.next()) return r;
        const QSqlRecord fila = q.record();
        for (int i = 0; i < fila.count(); ++i) {
            const QString v = q.value(i).toString();
            if (v.contains(marca, Qt::CaseInsensitive)) r.insert(fila.fieldName(i), v);
        }
        return r;
    }

private slots:
    void initTestCase() {
        r_.iniciar();
        // The program's report definitions, in the program folder the prints read.
        const QString carpeta = plataforma::rutaPrograma("informes");
        QDir().mkpath(carpeta);
        for (const QString& f : QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files)) {
            QFile::remove(carpeta + "/" + f);
            QVERIFY(QFile::copy(QDir(RESTAURANTE_INFORMES).filePath(f), carpeta + "/" + f));
        }
    }
    void cleanup() { r_.trasFila(); }
    void cleanupTestCase() {
        qInfo().noquote() << QString("Ventanas con nombre único probadas (%1): %2").arg(probadas_.size()).arg(probadas_.join(", "));
        qInfo().noquote() << QString("Ventanas sin nombre único, pasadas por alto (%1): %2")
                                 .arg(pasadas_.size())
                                 .arg(pasadas_.join(", "));
        r_.terminar();
    }

    // One row for each place that creates a named record, with each thing typed after the name:
    // the registered record windows, the windows that hold the sheet editor (found on the windows
    // themselves), the lookup tables whose names the editor checks (its table definitions).
    void nombre_con_blanco_al_final_data() {
        QTest::addColumn<int>("donde");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("final");
        QStringList ventanas, conEditor;
        {
            Libre libre;
            for (const QString& v : robustez::ventanasDeRegistroDelPrograma(mdi())) {
                ventanas << v;
                r_.cerrarVentanas();
                Formulario_registro* w = robustez::abrirRegistro(mdi(), v);
                if (w && w->findChild<fichas::EditorFicha*>()) conEditor << v;
            }
            r_.cerrarVentanas();
        }
        QVERIFY(!ventanas.isEmpty());
        QVERIFY(!conEditor.isEmpty());
        QStringList tablas;
        for (const tablas::DefinicionTabla& t : tablas::definiciones())
            if (t.compruebaNombre) tablas << t.clave;
        QVERIFY(!tablas.isEmpty());
        qInfo("%d ventanas de registro, %d con el editor de fichas, %d tablas auxiliares con nombre único",
              int(ventanas.size()), int(conEditor.size()), int(tablas.size()));
        for (const Final& f : finales()) {
            for (const QString& v : ventanas)
                QTest::addRow("%s · %s", qPrintable(v), f.nombre) << int(Donde::Ventana) << v << f.texto;
            for (const QString& v : conEditor) {
                QTest::addRow("%s · Añadir Producto · Crear nuevo Producto · %s", qPrintable(v), f.nombre)
                    << int(Donde::ProductoNuevo) << v << f.texto;
                QTest::addRow("%s · Modificar Producto · Crear nuevo Producto · %s", qPrintable(v), f.nombre)
                    << int(Donde::ProductoNuevoAlReemplazar) << v << f.texto;
            }
            for (const QString& t : tablas)
                QTest::addRow("tabla %s · %s", qPrintable(t), f.nombre) << int(Donde::Tabla) << t << f.texto;
        }
    }
    void nombre_con_blanco_al_final() {
        QFETCH(int, donde);
        QFETCH(QString, nombre);
        QFETCH(QString, final);
        if (Donde(donde) == Donde::Tabla) return tablaAuxiliar(nombre, final);
        const QString ventana = nombre;
        QPointer<Formulario_registro> w;
        w = abrirSola(ventana);
        QVERIFY(w);
        if (Donde(donde) != Donde::Ventana)
            return productoNuevo(w, Donde(donde) == Donde::ProductoNuevoAlReemplazar, final);
        const registro::DescripcionRegistro& d = w->descripcion();
        // Every window says whether its names are unique; one that does keeps a box for the name.
        QVERIFY2(d.reglaNombre != registro::ReglaNombre::SinDeclarar, "la ventana no dice si sus nombres son únicos");
        if (d.reglaNombre != registro::ReglaNombre::Unico) {
            QVERIFY2(d.columnaNombre.isEmpty(), "la ventana compara nombres pero dice que pueden repetirse");
            if (!pasadas_.contains(ventana)) pasadas_ << ventana;
            QSKIP("la ventana no exige un nombre único");
        }
        QVERIFY2(!w->cajasDeNombre().isEmpty(), "la ventana exige un nombre único pero no dice en qué caja se escribe");
        if (!probadas_.contains(ventana)) probadas_ << ventana;
        {
            Libre preparar;
            w->Ir_primer_registro();
        }
        QVERIFY2(pruebas::irARegistroGuardable(w), "ningún registro se guarda tal como se muestra");
        const QString marca = "ZZ PRUEBA " + QString::number(qHash(ventana + final) % 1000);
        const QString otro = "ZZ OTRO " + QString::number(qHash(ventana + final) % 1000);
        QStringList mensajes;

        // A name typed with `final` after it: saved, shown and stored without it.
        QVERIFY2(guardar(w, marca + final, &mensajes), qPrintable("no se guarda: " + mensajes.join(" / ")));
        QCOMPARE(w->cajasDeNombre().first()->text(), marca);
        const QMap<QString, QString> columnas = columnasCon(d.tabla, d.columnaClave, w->Id_registro(), marca);
        QVERIFY2(!columnas.isEmpty(), "el nombre guardado no está en la fila del registro");
        for (auto it = columnas.cbegin(); it != columnas.cend(); ++it)
            QVERIFY2(!it.value().contains(marca + final, Qt::CaseInsensitive),
                     qPrintable(QString("%1 guarda '%2'").arg(it.key(), visible(it.value()))));

        // The record takes another name; a copy of its row (all it holds besides its key, so
        // that whatever else the rule compares is the same) bears the name tried.
        mensajes.clear();
        QVERIFY2(guardar(w, otro, &mensajes), qPrintable("no se guarda: " + mensajes.join(" / ")));
        const QVariant idA = w->Id_registro();
        const QStringList todas = [&] {
            QStringList c;
            ConexionBD bd(r_.bd(), true);
            QSqlRecord rec = bd.consulta("SELECT * FROM " + nombreSql(d.tabla) + " LIMIT 0").record();
            for (int i = 0; i < rec.count(); ++i) c << rec.fieldName(i);
            return c;
        }();
        const bool claveEsNombre = std::any_of(columnas.keyBegin(), columnas.keyEnd(), [&d](const QString& c) {
            return c.compare(d.columnaClave, Qt::CaseInsensitive) == 0;
        });
        QStringList destino, origen;
        QVariantList valores;
        for (const QString& c : todas) {
            destino << nombreSql(c);
            if (columnas.contains(c)) {
                origen << "replace(" + nombreSql(c) + ", ?, ?)";
                valores << otro << marca;
            } else if (c.compare(d.columnaClave, Qt::CaseInsensitive) == 0) {
                origen << "(SELECT max(" + nombreSql(c) + ") + 1 FROM " + nombreSql(d.tabla) + ")";
            } else {
                origen << nombreSql(c);
            }
        }
        valores << idA;
        QVariant copia;
        {
            ConexionBD bd(r_.bd());
            bd.ejecutar("INSERT INTO " + nombreSql(d.tabla) + " (" + destino.join(", ") + ") SELECT " + origen.join(", ") +
                            " FROM " + nombreSql(d.tabla) + " WHERE " + nombreSql(d.columnaClave) + " = ?",
                        valores);
            copia = claveEsNombre ? QVariant(marca)
                                  : bd.valor("SELECT max(" + nombreSql(d.columnaClave) + ") FROM " + nombreSql(d.tabla));
        }

        // "X" + final where another record holds "X", and "X" where another holds "X" + final:
        // refused.
        QStringList mal;
        const auto rechazado = [&](const QString& tecleado, const QString& guardado) {
            QStringList m;
            if (guardar(w, tecleado, &m))
                mal << QString("'%1' se guarda donde otro registro se llama '%2'").arg(visible(tecleado), visible(guardado));
            else if (m.filter("Ya existe").isEmpty())
                mal << QString("'%1' se rechaza sin decir que el nombre existe: %2").arg(visible(tecleado), m.join(" / "));
        };
        rechazado(marca + final, marca);
        {
            ConexionBD bd(r_.bd());
            for (auto it = columnas.cbegin(); it != columnas.cend(); ++it)
                bd.ejecutar("UPDATE " + nombreSql(d.tabla) + " SET " + nombreSql(it.key()) + " = replace(" +
                                nombreSql(it.key()) + ", ?, ?) WHERE " + nombreSql(d.columnaClave) + " = ?",
                            {marca, marca + final, copia});
        }
        rechazado(marca, marca + final);
        {
            ConexionBD bd(r_.bd());
            bd.ejecutar("DELETE FROM " + nombreSql(d.tabla) + " WHERE " + nombreSql(d.columnaClave) + " = ?",
                        {claveEsNombre ? QVariant(marca + final) : copia});
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // A name stored with a blank, a non-breaking space or a zero-width space after it (by an older
    // program or the edition-1 import), in each place that looks records up by a stored name:
    // the search lists it as stored and, picked, finds its record; a product of a family so
    // named shows that family's card, shown or picked; "Guardar como" stores the name typed
    // without it.
    void nombre_guardado_con_blanco_al_final_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("final");
        for (const Final& f : finales()) {
            for (const char* caso : {"Fichas_de_Produccion", "Proveedores", "Control_raciones", "Productos",
                                     "Guardar como Menú", "Guardar como Carta"})
                QTest::addRow("%s · %s", caso, f.nombre) << QString(caso) << f.texto;
            QTest::addRow("Crear nuevo Producto · VARIOS · %s", f.nombre) << QString(kVarios) << f.texto;
            QTest::addRow("Productos · Unidad · %s", f.nombre) << QString(kUnidad) << f.texto;
            QTest::addRow("Tes_e_infusiones · sufijo · %s", f.nombre) << QString(kSufijo) << f.texto;
            for (const char* caso : {kDistribuidor, kReemplazo, kRecetaBase, kUnidadSinTocar, kFamiliaSinTocar})
                QTest::addRow("%s · %s", caso, f.nombre) << QString(caso) << f.texto;
            for (const ListasDeVentana& l : listasDeValores())
                QTest::addRow("%s · listas · %s", l.ventana, f.nombre) << QString(l.ventana) + " · listas" << f.texto;
            for (const QString& i : impresionesTraducidas())
                QTest::addRow("impresión «%s» · traducción · %s", qPrintable(i), f.nombre)
                    << "traducción " + i << f.texto;
            for (const CopiaNombrada& c : consultasPorNombre())
                QTest::addRow("consulta «%s» · %s", c.caso, f.nombre) << QString(c.caso) << f.texto;
        }
        // A print takes every spelling at once: one group for all.
        for (const CopiaNombrada& c : impresionesPorNombre())
            QTest::addRow("impresión «%s»", c.caso) << QString(c.caso) << QString();
    }
    void nombre_guardado_con_blanco_al_final() {
        QFETCH(QString, caso);
        QFETCH(QString, final);
        const QString marca = "ZZ BUSCADO " + QString::number(qHash(caso + final) % 1000);
        if (caso.startsWith("Guardar como")) return guardarComo(caso.endsWith("Menú"), marca, final);
        if (caso == "Productos") return fichaDeFamilia(final);
        if (caso == kVarios) return productoEnVarios(final);
        if (caso == kUnidad) return unidadDelProducto(final);
        if (caso == kSufijo) return teConSufijo(final);
        if (caso == kDistribuidor) return distribuidorDeVinos(final);
        if (caso == kReemplazo) return unidadesAlReemplazar(final);
        if (caso == kRecetaBase) return paraDeRecetaBase(final);
        if (caso == kUnidadSinTocar) return nombreSinTocar(false, final);
        if (caso == kFamiliaSinTocar) return nombreSinTocar(true, final);
        for (const ListasDeVentana& l : listasDeValores())
            if (caso == QString(l.ventana) + " · listas") return listasDeLaVentana(l, final);
        if (caso.startsWith("traducción ")) return traduccionEnMenu(caso.mid(11), final);
        for (const CopiaNombrada& c : consultasPorNombre())
            if (caso == c.caso) return consultaPorNombre(c, final);
        for (const CopiaNombrada& c : impresionesPorNombre())
            if (caso == c.caso) return impresionPorNombre(c);
        // The search of the window, its menu key, and how the name it looks for is stored: in a
        // column of the window's own row, or of the carta the row names.
        struct Busqueda {
            const char* menu;
            const char* marcar;
            const char* leer;
        };
        static const QHash<QString, Busqueda> kBusquedas{
            {"Fichas_de_Produccion",
             {"Buscar_ficha_nombre", "UPDATE %1 SET NOMBREFICHA = ? WHERE %2 = ?", "SELECT NOMBREFICHA FROM %1 WHERE %2 = ?"}},
            {"Proveedores",
             {"Buscar_PROVEEDOR_Familia", "UPDATE %1 SET TIPODEPRODUCTO = ? WHERE %2 = ?",
              "SELECT TIPODEPRODUCTO FROM %1 WHERE %2 = ?"}},
            {"Control_raciones",
             {"Buscar_nombre_carta", "UPDATE Carta SET nombre = ? WHERE IdMenu = (SELECT Id_Carta FROM %1 WHERE %2 = ?)",
              "SELECT c.nombre FROM Carta c JOIN %1 r ON r.Id_Carta = c.IdMenu WHERE r.%2 = ?"}},
        };
        const Busqueda b = kBusquedas.value(caso);
        QPointer<Formulario_registro> w;
        w = abrirSola(caso);
        QVERIFY(w);
        const registro::DescripcionRegistro& d = w->descripcion();
        const QString marcar = QString(b.marcar).arg(nombreSql(d.tabla), nombreSql(d.columnaClave));
        const QString leer = QString(b.leer).arg(nombreSql(d.tabla), nombreSql(d.columnaClave));
        // The last record takes the name; the search starts from the first.
        QVariant buscado;
        {
            Libre preparar;
            w->Ir_ultimo_registro();
            buscado = w->Id_registro();
            ConexionBD bd(r_.bd());
            QVERIFY(bd.ejecutar(marcar, {marca + final, buscado}) == 1);
            w->Ir_primer_registro();
        }
        QVERIFY(!buscado.isNull());
        Guion g;
        g.aceptarMensajesSinGuion(true);
        // The column picker lists the name as the file holds it.
        g.responderTexto("Preguntar_ListBox_RS", marca + final);
        w->pulsarMenu(b.menu);
        QStringList mensajes;
        for (const Peticion& p : g.mensajes()) mensajes << p.texto;
        QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(" / ")));
        ConexionBD bd(r_.bd(), true);
        QCOMPARE(visible(bd.valor(leer, {w->Id_registro()}).toString()), visible(marca + final));
    }

    // A record whose name is stored with a blank or a non-breaking space before it takes its
    // place among the others: renamed "Zzzz…" so stored, the first record of a window in its order
    // by name goes last, and so does its line in a print of the records by name.
    void nombre_guardado_con_blanco_delante_en_su_lugar_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("delante");
        const struct {
            const char* caso;
            const char* columna;
        } casos[] = {{"Bodega", "nombrebodega"},
                     {"Proveedores", "PROVEEDOR"},
                     {"vinos", "nombre"},
                     {"Bodega.rpt", "nombrebodega"}};
        for (const Final& f : finales().mid(0, 2))
            for (const auto& c : casos)
                QTest::addRow("%s · %s", c.caso, f.nombre) << QString(c.caso) << QString(c.columna) << f.texto;
    }
    void nombre_guardado_con_blanco_delante_en_su_lugar() {
        QFETCH(QString, caso);
        QFETCH(QString, columna);
        QFETCH(QString, delante);
        const QString nombre = delante + "Zzzz en su lugar";
        const bool impresion = caso.endsWith(".rpt");
        QPointer<Formulario_registro> w = impresion ? nullptr : abrirSola(caso);
        QVERIFY(impresion || w);
        const QString tabla = impresion ? "Bodega" : w->descripcion().tabla;
        const QString clave = impresion ? "IdBodega" : w->descripcion().columnaClave;
        const QString renombrar =
            "UPDATE " + nombreSql(tabla) + " SET " + nombreSql(columna) + " = ? WHERE " + nombreSql(clave) + " = ?";
        // The first record by name takes the name; put back as it was after.
        QVariant id, antes;
        {
            Libre preparar;
            ConexionBD bd(r_.bd());
            if (impresion) {
                id = bd.valor("SELECT IdBodega FROM Bodega WHERE clave_nombre(nombrebodega) <> '' LIMIT 1");
            } else {
                w->Ir_primer_registro();
                id = w->Id_registro();
            }
            QVERIFY(!id.isNull());
            antes = bd.valor("SELECT " + nombreSql(columna) + " FROM " + nombreSql(tabla) + " WHERE " +
                                 nombreSql(clave) + " = ?",
                             {id});
            QVERIFY(bd.ejecutar(renombrar, {nombre, id}) == 1);
        }
        const auto deshacer = qScopeGuard([&] { ConexionBD(r_.bd()).ejecutar(renombrar, {antes, id}); });
        if (impresion) {
            informes::TrabajoImpresion tr = vinoteca::trabajoBodegas();
            tr.baseDatos = r_.bd();
            const informes::Documento d = informes::componer(tr);
            QStringList lineas;
            for (const informes::Elemento& e : d.elementosDe(columna)) lineas << claveNombre(e.texto);
            QVERIFY(lineas.size() > 1);
            QCOMPARE(lineas.indexOf(claveNombre(nombre)), lineas.size() - 1);
            return;
        }
        Libre recorrer;
        w->Ir_primer_registro();
        QVERIFY2(w->Id_registro().toLongLong() != id.toLongLong(), "el nombre con un blanco delante va el primero");
        w->Ir_ultimo_registro();
        QCOMPARE(w->Id_registro().toLongLong(), id.toLongLong());
    }

private:
    // A product of a family named "QUESOS" with `final` after it, a twin of QUESOS in the list:
    // the cheese card when the product is shown, and when that family is picked in the list.
    void fichaDeFamilia(const QString& final) {
        // A block of its own for each row (the rows share one file): above every other.
        qint64 bloque = 0, producto = 0;
        {
            ConexionBD bd(r_.bd());
            bloque = bd.valor("SELECT max(NUMFAMILIA) FROM FAMILIA").toLongLong() + 1000;
            bd.ejecutar("INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (?, ?)", {bloque, "QUESOS" + final});
            producto = bd.valor("SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY IDPRODUCTO LIMIT 1")
                           .toLongLong();
            QVERIFY(producto > 0);
            bd.ejecutar("UPDATE PRODUCTOS SET NUMPRODUCTO = ? WHERE IDPRODUCTO = ?", {bloque + 1, producto});
        }
        QPointer<productos::Productos> w;
        w = qobject_cast<productos::Productos*>(abrirSola("Productos"));
        QVERIFY(w);
        QStringList mal;
        QVERIFY(w->Localizar_Producto_Id(producto));
        if (w->categoriaVisible() != productos::Categoria::Quesos)
            mal << QString("mostrado en «%1»: ficha %2").arg(visible(w->Familia()->currentText())).arg(int(w->categoriaVisible()));
        // Another family first, then the twin, picked as the mouse picks.
        QComboBox* lista = w->Familia();
        const auto elegir = [lista](int i) {
            lista->setCurrentIndex(i);
            emit lista->activated(i);
        };
        elegir(lista->findText("VERDURAS Y HORTALIZAS"));
        QCOMPARE(w->categoriaVisible(), productos::Categoria::General);
        const int gemela = lista->findText(registro::textoEnLista(lista, bloque));
        QVERIFY(gemela > 0);
        elegir(gemela);
        if (w->categoriaVisible() != productos::Categoria::Quesos)
            mal << QString("elegida «%1»: ficha %2").arg(visible(lista->itemText(gemela))).arg(int(w->categoriaVisible()));
        w->establecerModificado(false);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // "Guardar como" of a menu or a carta, the name typed with `final` after it: stored as every
    // name, in capitals.
    void guardarComo(bool menu, const QString& marca, const QString& final) {
        qint64 id = 0;
        registro::FilasSinRegistro sinRegistro;  // as the window's command holds it
        if (menu) {
            menus::Menu m;
            m.cabecera = {"Original", "07/04/2025", "45,50", "", 0};
            id = menus::AlmacenMenus::guardarComo(r_.bd(), marca.toLower() + final, m);
        } else {
            cartas::CartaEnPantalla c;
            c.fecha = "01/06/2025";
            id = cartas::AlmacenCartas::guardarComo(r_.bd(), marca.toLower() + final, c);
        }
        QVERIFY(id > 0);
        ConexionBD bd(r_.bd());
        const QString guardado =
            bd.valor(menu ? "SELECT nombre FROM Menus WHERE IdMenu = ?" : "SELECT nombre FROM Carta WHERE IdMenu = ?", {id})
                .toString();
        bd.ejecutar(menu ? "DELETE FROM Menus WHERE IdMenu = ?" : "DELETE FROM Carta WHERE IdMenu = ?", {id});
        QCOMPARE(visible(guardado), marca);
    }

    // Copies row `id` of `tabla` (all but its key `clave`, which is one above the highest) with
    // `cambios` written over it; the new key.
    qint64 copiarFila(const QString& tabla, const QString& clave, const QVariant& id, const QVariantMap& cambios) {
        ConexionBD bd(r_.bd());
        QStringList destino, origen;
        QVariantList valores;
        const QSqlRecord rec = bd.consulta("SELECT * FROM " + nombreSql(tabla) + " LIMIT 0").record();
        for (int i = 0; i < rec.count(); ++i) {
            const QString c = rec.fieldName(i);
            destino << nombreSql(c);
            if (c.compare(clave, Qt::CaseInsensitive) == 0) {
                origen << "(SELECT max(" + nombreSql(c) + ") + 1 FROM " + nombreSql(tabla) + ")";
            } else if (const auto it = std::find_if(cambios.keyBegin(), cambios.keyEnd(),
                                                    [&c](const QString& k) { return k.compare(c, Qt::CaseInsensitive) == 0; });
                       it != cambios.keyEnd()) {
                origen << "?";
                valores << cambios.value(*it);
            } else {
                origen << nombreSql(c);
            }
        }
        valores << id;
        bd.ejecutar("INSERT INTO " + nombreSql(tabla) + " (" + destino.join(", ") + ") SELECT " + origen.join(", ") +
                        " FROM " + nombreSql(tabla) + " WHERE " + nombreSql(clave) + " = ?",
                    valores);
        return bd.valor("SELECT max(" + nombreSql(clave) + ") FROM " + nombreSql(tabla)).toLongLong();
    }

    void borrarFila(const QString& tabla, const QString& clave, qint64 id) {
        ConexionBD bd(r_.bd());
        bd.ejecutar("DELETE FROM " + nombreSql(tabla) + " WHERE " + nombreSql(clave) + " = ?", {id});
    }

    // The record of `c` copied with its name in other letters and `final` after it (and its row
    // of the linked table, pointing at the copy): the name stored, its copy's spelling, and the
    // keys of the records of the name (the one copied and the copy; those of the linked table
    // when there is one). Undone by deshacerCopia.
    struct Copiado {
        QString nombre, otro;
        qint64 origen = 0, copia = 0, enlaceOrigen = 0, enlaceCopia = 0;
        QList<qint64> registros() const {
            return enlaceOrigen ? QList<qint64>{enlaceOrigen, enlaceCopia} : QList<qint64>{origen, copia};
        }
    };
    Copiado copiarConNombre(const CopiaNombrada& c, const QString& final) {
        Copiado r;
        {
            ConexionBD bd(r_.bd(), true);
            r.origen = bd.valor(QString(c.origen) + " LIMIT 1").toLongLong();
            r.nombre = bd.valor(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(nombreSql(c.columna), nombreSql(c.tabla), nombreSql(c.clave)),
                                {r.origen})
                           .toString();
        }
        r.otro = enOtrasLetras(r.nombre, final);
        r.copia = copiarFila(c.tabla, c.clave, r.origen, {{c.columna, r.otro}});
        if (c.enlace) {
            ConexionBD bd(r_.bd(), true);
            r.enlaceOrigen = bd.valor(QString("SELECT %1 FROM %2 WHERE %3 = ? AND nombre <> '' ORDER BY %1 LIMIT 1")
                                          .arg(nombreSql(c.claveEnlace), nombreSql(c.enlace), nombreSql(c.columnaEnlace)),
                                      {r.origen})
                                 .toLongLong();
        }
        if (c.enlace) r.enlaceCopia = copiarFila(c.enlace, c.claveEnlace, r.enlaceOrigen, {{c.columnaEnlace, r.copia}});
        return r;
    }
    void deshacerCopia(const CopiaNombrada& c, const Copiado& r) {
        if (c.enlace && r.enlaceCopia) borrarFila(c.enlace, c.claveEnlace, r.enlaceCopia);
        if (r.copia) borrarFila(c.tabla, c.clave, r.copia);
    }

    // A family VARIOS stored in other letters with `final` after it: "Crear nuevo Producto" with
    // no family picked numbers the product in its block.
    void productoEnVarios(const QString& final) {
        qint64 bloque = 0;
        {
            ConexionBD bd(r_.bd());
            bloque = (bd.valor("SELECT max(NUMFAMILIA) FROM FAMILIA").toLongLong() / 1000 + 1) * 1000;
            bd.ejecutar("INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (?, ?)", {bloque, enOtrasLetras("VARIOS", final)});
        }
        const auto quitarFamilia = qScopeGuard([&] {
            ConexionBD bd(r_.bd());
            bd.ejecutar("DELETE FROM FAMILIA WHERE NUMFAMILIA = ?", {bloque});
        });
        QPointer<Formulario_registro> w;
        w = abrirSola("Fichas_de_Produccion");
        QVERIFY(w);
        auto* editor = w->findChild<fichas::EditorFicha*>();
        QVERIFY(editor);
        Creador c("ZZ EN VARIOS " + QString::number(qHash(final) % 1000));
        const auto creado = editor->Crear_nuevo_producto(false);
        QVERIFY2(creado, qPrintable(c.mensajes.join(" / ")));
        ConexionBD bd(r_.bd());
        const qint64 numero = bd.valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?", {creado->producto.id}).toLongLong();
        bd.ejecutar("DELETE FROM PRODUCTOS WHERE IDPRODUCTO = ?", {creado->producto.id});
        QVERIFY2(numero > bloque && numero < bloque + 1000,
                 qPrintable(QString("el producto lleva el nº %1, fuera de la familia «%2» (%3)")
                                .arg(numero)
                                .arg(visible(enOtrasLetras("VARIOS", final)))
                                .arg(bloque)));
    }

    // A product whose unit is stored in other letters with `final` after it: the window shows
    // the entry of that unit in the list of units, not one of its own.
    void unidadDelProducto(const QString& final) {
        qint64 producto = 0;
        QString unidad, antes;
        {
            ConexionBD bd(r_.bd());
            unidad = bd.valor("SELECT UNIDAD FROM UNIDADES WHERE UNIDAD <> '' ORDER BY rowid LIMIT 1").toString();
            QVERIFY(!unidad.isEmpty());
            producto = bd.valor("SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY IDPRODUCTO LIMIT 1")
                           .toLongLong();
            antes = bd.valor("SELECT UNIDADES FROM PRODUCTOS WHERE IDPRODUCTO = ?", {producto}).toString();
            bd.ejecutar("UPDATE PRODUCTOS SET UNIDADES = ? WHERE IDPRODUCTO = ?", {enOtrasLetras(unidad, final), producto});
        }
        const auto volver = qScopeGuard([&] {
            ConexionBD bd(r_.bd());
            bd.ejecutar("UPDATE PRODUCTOS SET UNIDADES = ? WHERE IDPRODUCTO = ?", {antes, producto});
        });
        QPointer<productos::Productos> w;
        w = qobject_cast<productos::Productos*>(abrirSola("Productos"));
        QVERIFY(w);
        QVERIFY(w->Localizar_Producto_Id(producto));
        QComboBox* lista = w->Unidad();
        QStringList entradas;
        for (int i = 0; i < lista->count(); ++i) entradas << "«" + visible(lista->itemText(i)) + "»";
        QVERIFY2(!registro::claveEnLista(lista).isNull(),
                 qPrintable(QString("«%1» se muestra como «%2», fuera de la lista de unidades: %3")
                                .arg(visible(enOtrasLetras(unidad, final)), visible(lista->currentText()), entradas.join(", "))));
        QCOMPARE(lista->currentText(), unidad);
        w->establecerModificado(false);
    }

    // A tea whose stored name (the name and the window's suffix) is in other letters with `final`
    // after it: another tea typed with that name is refused as a name that exists.
    void teConSufijo(const QString& final) {
        QPointer<Formulario_registro> w;
        w = abrirSola("Tes_e_infusiones");
        QVERIFY(w);
        const registro::DescripcionRegistro& d = w->descripcion();
        QVERIFY(!d.sufijoNombre.isEmpty());
        {
            Libre preparar;
            w->Ir_primer_registro();
        }
        QVERIFY2(pruebas::irARegistroGuardable(w), "ningún registro se guarda tal como se muestra");
        const QString nombre = "ZZ TÉ " + QString::number(qHash(final) % 1000);
        const qint64 otro = copiarFila(d.tabla, d.columnaClave, w->Id_registro(),
                                       {{d.columnaNombre, enOtrasLetras(nombre + d.sufijoNombre, final)}});
        const auto quitar = qScopeGuard([&] { borrarFila(d.tabla, d.columnaClave, otro); });
        QStringList mensajes;
        const bool guardado = guardar(w, nombre, &mensajes);
        QVERIFY2(!guardado, qPrintable(QString("«%1» se guarda donde otro té se guarda como «%2»")
                                           .arg(nombre, visible(enOtrasLetras(nombre + d.sufijoNombre, final)))));
        QVERIFY2(!mensajes.filter("Ya existe").isEmpty(), qPrintable(mensajes.join(" / ")));
    }

    // A query that asks for a name and lists its records, with one record's name stored in other
    // letters with `final` after it: the prompt offers the name once, and the entry gives both.
    void consultaPorNombre(const CopiaNombrada& c, const QString& final) {
        const consultas::EntradaCatalogo* entrada = nullptr;
        for (const consultas::Catalogo* k : {&consultas::catalogoProductos(), &consultas::catalogoProveedores(),
                                             &consultas::catalogoVinos(), &consultas::catalogoClientes(),
                                             &consultas::catalogoMenus(), &consultas::catalogoCartas()})
            if (!entrada) entrada = k->buscar(c.caso);
        QVERIFY(entrada);
        const Copiado copia = copiarConNombre(c, final);
        const auto deshacer = qScopeGuard([&] { deshacerCopia(c, copia); });
        QStringList ofrecidas;
        Guion g;
        g.responderCon("Preguntar_ListBox_RS", [&](const Peticion& p) {
            ConexionBD bd(r_.bd(), true);
            QSqlQuery q = bd.consulta(p.datos.value("Tabla_RS").toString());
            const QString campo = p.datos.value("Campo").toString();
            while (q.next()) {
                const QString e = q.value(q.record().indexOf(campo)).toString();
                if (claveNombre(e) == claveNombre(copia.nombre)) ofrecidas << e;
            }
            return ofrecidas.isEmpty() ? Respuesta::cancelar() : Respuesta::texto_(ofrecidas.first());
        });
        consultas::MemoriaVentana memoria;
        consultas::Ejecucion e;
        QVERIFY(consultas::ejecutarConsulta(*entrada, memoria, e, r_.bd()));
        QStringList visibles;
        for (const QString& o : std::as_const(ofrecidas)) visibles << "«" + visible(o) + "»";
        QVERIFY2(ofrecidas.size() == 1, qPrintable(QString("la lista ofrece %1 entradas de «%2»: %3")
                                                        .arg(ofrecidas.size())
                                                        .arg(copia.nombre, visibles.join(", "))));
        QList<qint64> halladas;
        for (int i = 0; i < e.resultado.numFilas(); ++i) halladas << e.resultado.clave(i).toLongLong();
        for (qint64 id : copia.registros())
            QVERIFY2(halladas.contains(id), qPrintable(QString("«%1» no da el registro nº %2 (da %3 filas)")
                                                           .arg(visible(ofrecidas.first()))
                                                           .arg(id)
                                                           .arg(halladas.size())));
    }

    // A print grouped by a name, with copies of a record bearing its name in other letters with
    // each thing typed after it, and another copy named with an accented capital first: one
    // group of that name, headed by one of its stored spellings, and the groups in the
    // program's letter order. The group's column is the one its definition says is a name.
    void impresionPorNombre(const CopiaNombrada& c) {
        informes::TrabajoImpresion t = trabajoDe(c.caso);
        QCOMPARE(t.informe, QString(c.caso));
        const informes::Definicion def = informes::interpretarDefinicion(t.informe, informes::leerJsonDefinicion(t.informe));
        QString campo;
        for (const informes::GrupoDef& gr : def.grupos)
            if (gr.nombre) campo = gr.campo;
        QVERIFY2(!campo.isEmpty(), "el informe no agrupa por un nombre");
        QList<Copiado> copias;
        qint64 acentuado = 0;
        const auto deshacer = qScopeGuard([&] {
            for (const Copiado& k : std::as_const(copias)) deshacerCopia(c, k);
            if (acentuado) borrarFila(c.tabla, c.clave, acentuado);
        });
        QStringList guardados;
        for (const Final& f : finales()) {
            copias << copiarConNombre(c, f.texto);
            guardados << copias.last().otro;
        }
        const QString nombre = copias.first().nombre;
        guardados << nombre;
        // The lists put a name with an accented capital first among the A's.
        acentuado = copiarFila(c.tabla, c.clave, copias.first().origen, {{c.columna, QString("ÁNFORA")}});
        t.baseDatos = r_.bd();
        const informes::Documento d = informes::componer(t);
        QStringList cabeceras;
        for (const informes::Elemento& e : d.elementosDe(campo)) cabeceras << e.texto;
        QVERIFY(!cabeceras.isEmpty());
        QStringList mal;
        const QString clave = claveNombre(nombre);
        QStringList todas;
        for (const QString& h : std::as_const(cabeceras)) todas << "«" + visible(h) + "»";
        int delMismo = 0;
        for (const QString& h : std::as_const(cabeceras)) {
            if (!claveNombre(h).endsWith(clave)) continue;
            ++delMismo;
            if (std::none_of(guardados.cbegin(), guardados.cend(), [&h](const QString& g) { return h.endsWith(g); }))
                mal << QString("«%1» no es como se guarda el nombre").arg(visible(h));
        }
        if (delMismo != 1) mal << QString("%1 grupos de «%2»").arg(delMismo).arg(nombre);
        for (qsizetype i = 1; i < cabeceras.size(); ++i)
            if (compararTexto(claveNombre(cabeceras[i - 1]), claveNombre(cabeceras[i])) > 0)
                mal << QString("«%1» antes que «%2»").arg(visible(cabeceras[i - 1]), visible(cabeceras[i]));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n') + "\ngrupos: " + todas.join(", ")));
    }

    // A supplier of the wines' family stored in other letters with `final` before and after it:
    // the wine window's "Añadir distribuidor" offers it.
    void distribuidorDeVinos(const QString& final) {
        qint64 origen = 0;
        {
            ConexionBD bd(r_.bd(), true);
            origen = bd.valor("SELECT IDPROVEEDOR FROM PROVEEDORES ORDER BY IDPROVEEDOR LIMIT 1").toLongLong();
        }
        QVERIFY(origen > 0);
        const QString nombre = "ZZ DISTRIBUIDOR " + QString::number(qHash(final) % 1000);
        const QString familia = final + enOtrasLetras("VINOS Y LICORES", final);
        const qint64 copia =
            copiarFila("PROVEEDORES", "IDPROVEEDOR", origen, {{"TIPODEPRODUCTO", familia}, {"PROVEEDOR", nombre}});
        const auto quitar = qScopeGuard([&] { borrarFila("PROVEEDORES", "IDPROVEEDOR", copia); });
        QPointer<vinoteca::vinos> w;
        w = qobject_cast<vinoteca::vinos*>(abrirSola("vinos"));
        QVERIFY(w);
        {
            Libre preparar;
            w->Ir_primer_registro();
        }
        QStringList ofrecidos;
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            g.responderCon("Preguntar_ListBox", [&](const Peticion& p) {
                ofrecidos = p.lista;
                return Respuesta::cancelar();
            });
            w->Anadir_distribuidor_Click();
        }
        w->establecerModificado(false);
        QVERIFY2(ofrecidos.contains(nombre), qPrintable(QString("«%1», de la familia «%2», no se ofrece: %3")
                                                            .arg(nombre, visible(familia), ofrecidos.join(", "))));
    }

    // Two records of the window's table with a value stored in each of its lists' columns, one
    // as typed and one in other letters with `final` after it: each list offers that name once,
    // as a name is stored.
    void listasDeLaVentana(const ListasDeVentana& l, const QString& final) {
        qint64 origen = 0;
        {
            ConexionBD bd(r_.bd(), true);
            origen = bd.valor(QString(l.origen) + " LIMIT 1").toLongLong();
        }
        QVERIFY(origen > 0);
        const QString valor = "Zz Valor " + QString::number(qHash(final) % 1000);
        QVariantMap uno, otro;
        for (const ListaDeValores& v : l.listas) {
            uno.insert(v.columna, valor);
            otro.insert(v.columna, enOtrasLetras(valor, final));
        }
        const qint64 a = copiarFila(l.tabla, l.clave, origen, uno);
        const qint64 b = copiarFila(l.tabla, l.clave, origen, otro);
        const auto quitar = qScopeGuard([&] {
            borrarFila(l.tabla, l.clave, b);
            borrarFila(l.tabla, l.clave, a);
        });
        QPointer<Formulario_registro> w;
        w = abrirSola(l.ventana);
        QVERIFY(w);
        QStringList mal;
        for (const ListaDeValores& v : l.listas) {
            auto* lista = w->findChild<QComboBox*>(v.control);
            QVERIFY2(lista, v.control);
            QStringList del;
            for (int i = 0; i < lista->count(); ++i)
                if (claveNombre(lista->itemText(i)) == claveNombre(valor)) del << "«" + visible(lista->itemText(i)) + "»";
            if (del.size() != 1 || (del.first() != "«" + valor + "»" && del.first() != "«" + enOtrasLetras(valor, QString()) + "»"))
                mal << QString("%1 ofrece %2").arg(v.control, del.join(", "));
        }
        w->establecerModificado(false);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // "Modificar Producto" of the sheet editor creates a product with a unit of those the
    // products hold, one stored as typed and one in other letters with `final` after it: the
    // list offers it once.
    void unidadesAlReemplazar(const QString& final) {
        qint64 producto = 0;
        {
            ConexionBD bd(r_.bd(), true);
            producto = bd.valor("SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY IDPRODUCTO LIMIT 1")
                           .toLongLong();
        }
        const QString unidad = "Zz" + QString::number(qHash(final) % 1000);
        const qint64 a = copiarFila("PRODUCTOS", "IDPRODUCTO", producto, {{"UNIDADES", unidad}, {"PRODUCTO", "ZZ U1 " + unidad}});
        const qint64 b = copiarFila("PRODUCTOS", "IDPRODUCTO", producto,
                                    {{"UNIDADES", enOtrasLetras(unidad, final)}, {"PRODUCTO", "ZZ U2 " + unidad}});
        const auto quitar = qScopeGuard([&] {
            borrarFila("PRODUCTOS", "IDPRODUCTO", b);
            borrarFila("PRODUCTOS", "IDPRODUCTO", a);
        });
        QPointer<Formulario_registro> w;
        w = abrirSola("Fichas_de_Produccion");
        QVERIFY(w);
        auto* editor = w->findChild<fichas::EditorFicha*>();
        QVERIFY(editor);
        // The name, then the list of units: what it offers, read as the dialog library reads it.
        class Ofertas : public Creador {
        public:
            using Creador::Creador;
            QStringList unidades;
            QString base;
            Respuesta atender(const Peticion& p) override {
                if (p.tipo != "Preguntar_ListBox_RS_Libre") return Creador::atender(p);
                ConexionBD bd(base, true);
                QSqlQuery q = bd.consulta(p.datos.value("Tabla_RS").toString());
                const QString campo = p.datos.value("Campo").toString();
                while (q.next()) unidades << q.value(q.record().indexOf(campo)).toString();
                return Respuesta::cancelar();
            }
        } c("ZZ PRODUCTO NUEVO " + unidad);
        c.base = r_.bd();
        QVERIFY(!editor->Crear_nuevo_producto(true));
        QStringList del;
        for (const QString& u : std::as_const(c.unidades))
            if (claveNombre(u) == claveNombre(unidad)) del << "«" + visible(u) + "»";
        w->establecerModificado(false);
        QVERIFY2(del.size() == 1, qPrintable(QString("la lista de unidades ofrece %1").arg(del.join(", "))));
    }

    // A base recipe whose para is stored as a para of the sheet in other letters with `final`
    // after it: "Añadir receta base" finds the sheet's para (one question whether to replace it),
    // and the sheet then holds one group of that para, its lines and steps under it.
    void paraDeRecetaBase(const QString& final) {
        QString para, receta;
        qint64 ficha = 0, idReceta = 0;
        {
            ConexionBD bd(r_.bd(), true);
            const QVariantList f = [&] {
                QSqlQuery q = bd.consulta("SELECT l.idficha, l.Para FROM FICHASPRODUCTO l JOIN FICHASPRODUCCION f ON "
                                          "f.IDFICHA = l.idficha WHERE f.RB = 0 AND l.Para <> '' AND f.NUMRACIONES > 0 "
                                          "ORDER BY l.idficha, l.Para LIMIT 1");
                return q.next() ? QVariantList{q.value(0), q.value(1)} : QVariantList{};
            }();
            QVERIFY(!f.isEmpty());
            ficha = f[0].toLongLong();
            para = f[1].toString();
            idReceta = bd.valor("SELECT l.idficha FROM FICHASPRODUCTO l JOIN FICHASPRODUCCION f ON f.IDFICHA = l.idficha "
                                "WHERE f.RB = 1 AND f.NUMRACIONES > 0 ORDER BY l.idficha LIMIT 1")
                           .toLongLong();
            QVERIFY(idReceta > 0);
            receta = bd.valor("SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?", {idReceta}).toString();
        }
        const QString guardado = enOtrasLetras(para, final);
        // The recipe's lines and steps under that para.
        QStringList antes, pasos;
        {
            ConexionBD bd(r_.bd());
            QSqlQuery q = bd.consulta("SELECT Id_fichasproducto, Para FROM FICHASPRODUCTO WHERE idficha = ?", {idReceta});
            while (q.next()) antes << q.value(0).toString() + "|" + q.value(1).toString();
            q.finish();
            QSqlQuery p = bd.consulta("SELECT IdElaboracion, \"Paraelaboración\" FROM FICHASPROELABORACIONES "
                                      "WHERE idficha = ?",
                                      {idReceta});
            while (p.next()) pasos << p.value(0).toString() + "|" + p.value(1).toString();
            p.finish();
            bd.ejecutar("UPDATE FICHASPRODUCTO SET Para = ? WHERE idficha = ?", {guardado, idReceta});
            bd.ejecutar("UPDATE FICHASPROELABORACIONES SET \"Paraelaboración\" = ? WHERE idficha = ?", {guardado, idReceta});
        }
        const auto volver = qScopeGuard([&] {
            ConexionBD bd(r_.bd());
            for (const QString& a : std::as_const(antes))
                bd.ejecutar("UPDATE FICHASPRODUCTO SET Para = ? WHERE Id_fichasproducto = ?",
                            {a.section('|', 1), a.section('|', 0, 0)});
            for (const QString& a : std::as_const(pasos))
                bd.ejecutar("UPDATE FICHASPROELABORACIONES SET \"Paraelaboración\" = ? WHERE IdElaboracion = ?",
                            {a.section('|', 1), a.section('|', 0, 0)});
        });
        QPointer<Formulario_registro> w;
        w = abrirSola("Fichas_de_Produccion");
        QVERIFY(w);
        {
            Libre preparar;
            QVERIFY(w->localizarId(ficha));
        }
        auto* editor = w->findChild<fichas::EditorFicha*>();
        QVERIFY(editor);
        class Respuestas : public plataforma::Interlocutor {
        public:
            explicit Respuestas(QString receta) : receta_(std::move(receta)) { anterior_ = instalarInterlocutor(this); }
            ~Respuestas() override { instalarInterlocutor(anterior_); }
            QStringList mensajes;
            Respuesta atender(const Peticion& p) override {
                if (p.tipo == "mensaje") {
                    mensajes << p.texto;
                    return Respuesta::boton_(p.botones == Botones::SiNo ? Boton::Si : Boton::Aceptar);
                }
                if (p.tipo == "Preguntar_item") return Respuesta::texto_(QString());
                if (p.tipo == "Preguntar_ListBox_RS") return Respuesta::texto_(receta_);
                return Respuesta::cancelar();
            }

        private:
            QString receta_;
            Interlocutor* anterior_ = nullptr;
        } r(receta);
        editor->Anadir_receta_base_Click();
        QStringList mal;
        const QString clave = claveNombre(para);
        if (r.mensajes.filter("Ya existe el para").size() != 1)
            mal << QString("preguntas: %1").arg(r.mensajes.join(" / "));
        const fichas::ModeloComposicion& c = editor->composicion();
        int cabeceras = 0;
        QStringList lineas;
        for (int i = 0; i < c.numFilas(); ++i) {
            const fichas::FilaComposicion& f = c.fila(i);
            if (f.quitada) continue;
            if (f.cabecera && claveNombre(f.texto(fichas::kColNombre)) == clave) ++cabeceras;
            if (!f.cabecera && claveNombre(f.texto(fichas::kColPara)) == clave && f.texto(fichas::kColPara) != clave)
                lineas << "«" + visible(f.texto(fichas::kColPara)) + "»";
        }
        if (cabeceras != 1) mal << QString("%1 grupos de «%2» en la composición").arg(cabeceras).arg(para);
        const fichas::ModeloElaboraciones& e = editor->elaboraciones();
        QStringList enPasos;
        for (int i = 0; i < e.numFilas(); ++i) {
            const QString t = claveNombre(e.fila(i).texto);
            if (e.fila(i).cabecera && (t == clave || t == "PARA " + clave)) enPasos << "«" + visible(e.fila(i).texto) + "»";
        }
        if (enPasos.size() != 1) mal << QString("elaboraciones: %1").arg(enPasos.join(", "));
        if (!lineas.isEmpty()) mal << QString("líneas con el para %1").arg(lineas.join(", "));
        w->establecerModificado(false);
        QVERIFY2(mal.isEmpty(), qPrintable(QString("«%1» en la receta base, «%2» en la ficha:\n")
                                               .arg(visible(guardado), para) +
                                           mal.join('\n')));
    }

    // A product's unit or a supplier's family stored in other letters with `final` after it, the
    // record saved with only another field changed: the name is written back as it was stored.
    void nombreSinTocar(bool proveedor, const QString& final) {
        const QString tabla = proveedor ? "PROVEEDORES" : "PRODUCTOS";
        const QString clave = proveedor ? "IDPROVEEDOR" : "IDPRODUCTO";
        const QString columna = proveedor ? "TIPODEPRODUCTO" : "UNIDADES";
        qint64 id = 0;
        QString guardado, antes;
        {
            ConexionBD bd(r_.bd());
            const QString nombre =
                proveedor ? bd.valor("SELECT Familia_proveedor FROM Familias_proveedores WHERE Familia_proveedor <> '' "
                                     "ORDER BY Id LIMIT 1")
                                .toString()
                          : bd.valor("SELECT UNIDAD FROM UNIDADES WHERE UNIDAD <> '' ORDER BY Id LIMIT 1").toString();
            QVERIFY(!nombre.isEmpty());
            guardado = enOtrasLetras(nombre, final);
            id = bd.valor(proveedor ? "SELECT IDPROVEEDOR FROM PROVEEDORES ORDER BY IDPROVEEDOR LIMIT 1"
                                    : "SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY IDPRODUCTO LIMIT 1")
                     .toLongLong();
            antes = bd.valor(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(columna, tabla, clave), {id}).toString();
            bd.ejecutar(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(tabla, columna, clave), {guardado, id});
        }
        const auto volver = qScopeGuard([&] {
            ConexionBD bd(r_.bd());
            bd.ejecutar(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(tabla, columna, clave), {antes, id});
        });
        QPointer<Formulario_registro> w;
        w = abrirSola(proveedor ? "Proveedores" : "Productos");
        QVERIFY(w);
        {
            Libre preparar;
            QVERIFY(w->localizarId(id));
        }
        // Another field changed, as the user types it.
        auto* producto = qobject_cast<productos::Productos*>(w);
        QLineEdit* caja = proveedor ? w->findChild<QLineEdit*>("telefono") : producto ? producto->Preciomediocompra() : nullptr;
        QVERIFY(caja);
        caja->setText(proveedor ? "900000000" : "3,25");
        w->establecerModificado(true);
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            w->pulsarBoton("Guardar");
        }
        QVERIFY(!w->Fallo_al_guardar());
        ConexionBD bd(r_.bd(), true);
        const QString escrito = bd.valor(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(columna, tabla, clave), {id}).toString();
        QCOMPARE(visible(escrito), visible(guardado));
    }

    // A menu's dish whose classification is stored in other letters with `final` after it, its
    // translation stored as typed: the menu printed in English gives the translation.
    void traduccionEnMenu(const QString& informe, const QString& final) {
        qint64 menu = 0, linea = 0;
        QString antes;
        const QString clasif = "Zz Entrantes " + QString::number(qHash(final) % 1000);
        const QString traducida = "ZZ STARTERS " + QString::number(qHash(final) % 1000);
        {
            ConexionBD bd(r_.bd());
            const QVariantList fila = [&] {
                QSqlQuery q = bd.consulta("SELECT idmenu, idmenuficha, clasif FROM menus_fichas ORDER BY idmenuficha LIMIT 1");
                return q.next() ? QVariantList{q.value(0), q.value(1), q.value(2)} : QVariantList{};
            }();
            QVERIFY(!fila.isEmpty());
            menu = fila[0].toLongLong();
            linea = fila[1].toLongLong();
            antes = fila[2].toString();
            bd.ejecutar("UPDATE menus_fichas SET clasif = ? WHERE idmenuficha = ?", {enOtrasLetras(clasif, final), linea});
            bd.ejecutar("INSERT INTO clasif_menus (clasif, ingles, frances, italiano) VALUES (?, ?, ?, ?)",
                        {clasif, traducida, traducida, traducida});
        }
        const auto volver = qScopeGuard([&] {
            ConexionBD bd(r_.bd());
            bd.ejecutar("UPDATE menus_fichas SET clasif = ? WHERE idmenuficha = ?", {antes, linea});
            bd.ejecutar("DELETE FROM clasif_menus WHERE clasif = ?", {clasif});
        });
        informes::TrabajoImpresion t = informe == "Dsr_Menu" ? menus::trabajoMenu(menu, "ING", "Chef", "Lema")
                                                             : menus::trabajoMenuCarta(menu, "ING", "Lema", "Lema");
        t.baseDatos = r_.bd();
        const informes::Documento d = informes::componer(t);
        QVERIFY2(d.contiene(traducida), qPrintable(QString("«%1» no se traduce: %2")
                                                       .arg(visible(enOtrasLetras(clasif, final)), d.textos().join(" / "))));
    }

    // A text with what does not show said by its code: "QUESO<U+00A0>".
    static QString visible(const QString& t) {
        QString r;
        for (QChar c : t) {
            const bool oculto = (c.isSpace() && c != ' ') || c.category() == QChar::Other_Format;
            r += oculto ? QString("<U+%1>").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0'))
                        : QString(c);
        }
        return r;
    }

    // The sheet editor's new product (the wizard's, or the replace command's), named as an existing
    // product with `final` after it: refused with its message; named anew with `final` after it:
    // stored without it.
    void productoNuevo(Formulario_registro* w, bool alReemplazar, const QString& final) {
        auto* editor = w->findChild<fichas::EditorFicha*>();
        QVERIFY(editor);
        const auto productos = [&] {
            ConexionBD bd(r_.bd(), true);
            return bd.valor("SELECT count(*) FROM PRODUCTOS").toInt();
        };
        QString existente;
        {
            ConexionBD bd(r_.bd(), true);
            existente = bd.valor("SELECT PRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 AND PRODUCTO <> '' "
                                 "ORDER BY IDPRODUCTO LIMIT 1")
                            .toString();
        }
        QVERIFY(!existente.isEmpty());
        QStringList mal;
        const int antes = productos();
        {
            Creador c(existente + final);
            const auto creado = editor->Crear_nuevo_producto(alReemplazar);
            if (creado || productos() != antes)
                mal << QString("'%1' crea otro producto donde ya hay uno llamado '%2'")
                           .arg(visible(existente + final), existente);
            else if (c.mensajes.filter("Ya existe").isEmpty())
                mal << QString("'%1' se rechaza sin decir que el nombre existe: %2")
                           .arg(visible(existente + final), c.mensajes.join(" / "));
        }
        const QString nuevo = "ZZ PRODUCTO " + QString::number(qHash(final) % 1000) + (alReemplazar ? " R" : " A");
        {
            Creador c(nuevo + final);
            const auto creado = editor->Crear_nuevo_producto(alReemplazar);
            if (!creado) {
                mal << QString("'%1' no se crea: %2").arg(visible(nuevo + final), c.mensajes.join(" / "));
            } else {
                ConexionBD bd(r_.bd());
                const QString guardado =
                    bd.valor("SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?", {creado->producto.id}).toString();
                if (guardado != nuevo.toUpper())
                    mal << QString("'%1' se guarda como '%2'").arg(visible(nuevo + final), visible(guardado));
                bd.ejecutar("DELETE FROM PRODUCTOS WHERE IDPRODUCTO = ?", {creado->producto.id});
            }
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // The lookup-table editor's "Nuevo" on table `clave`, with an existing name followed by
    // `final`: refused saying the name exists; a new name followed by `final`: stored without it.
    void tablaAuxiliar(const QString& clave, const QString& final) {
        const tablas::DefinicionTabla* d = tablas::definicion(clave);
        QVERIFY(d);
        tablas::Modif_tabla editor(clave, d->sql, d->titulo);
        editor.Timer1_Timer();
        const QString columna = editor.campos().value(1).nombre;
        const QString titulo = d->columnas.value(1).titulo;
        QVERIFY(!columna.isEmpty());
        const auto filas = [&] {
            ConexionBD bd(r_.bd(), true);
            return bd.valor("SELECT count(*) FROM " + nombreSql(d->tabla)).toInt();
        };
        QString existente;
        {
            ConexionBD bd(r_.bd(), true);
            existente = bd.valor("SELECT " + nombreSql(columna) + " FROM " + nombreSql(d->tabla) + " WHERE " +
                                 nombreSql(columna) + " <> '' LIMIT 1")
                            .toString();
        }
        if (existente.isEmpty()) {
            ConexionBD bd(r_.bd());
            existente = "ZZ EXISTENTE";
            bd.ejecutar("INSERT INTO " + nombreSql(d->tabla) + " (" + nombreSql(columna) + ") VALUES (?)", {existente});
            editor.Rellenar_Tabla();
        }
        QStringList mal;
        const int antes = filas();
        {
            Creador c(existente + final, "'" + titulo + "'");
            editor.Nuevo();
            if (filas() != antes)
                mal << QString("'%1' se guarda donde ya hay '%2'").arg(visible(existente + final), existente);
            else if (c.mensajes.filter("Ya existe").isEmpty())
                mal << QString("'%1' se rechaza sin decir que el nombre existe: %2")
                           .arg(visible(existente + final), c.mensajes.join(" / "));
        }
        const QString nuevo = "ZZ" + QString::number(qHash(final) % 1000);  // the shortest name column: 10
        {
            Creador c(nuevo + final, "'" + titulo + "'");
            editor.Nuevo();
            ConexionBD bd(r_.bd());
            const QStringList guardados = [&] {
                QStringList r;
                QSqlQuery q = bd.consulta("SELECT " + nombreSql(columna) + " FROM " + nombreSql(d->tabla) + " WHERE " +
                                          nombreSql(columna) + " LIKE ?",
                                          {nuevo + "%"});
                while (q.next()) r << q.value(0).toString();
                return r;
            }();
            if (guardados != QStringList{nuevo})
                mal << QString("'%1' se guarda como %2 (%3)")
                           .arg(visible(nuevo + final), visible(guardados.join(", ")), c.mensajes.join(" / "));
            bd.ejecutar("DELETE FROM " + nombreSql(d->tabla) + " WHERE " + nombreSql(columna) + " LIKE ?", {nuevo + "%"});
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaNombres)
#include "prueba_nombres.moc"
