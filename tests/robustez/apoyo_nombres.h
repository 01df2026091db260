#pragma once
// What the tests of the name rule share: the things typed after a name without seeing them, the
// places that look records up by a stored name, and the walk's fixture (every registered record
// window on a copy of the test data, the program's report definitions beside it), with the
// steps they all take: open a window alone, type and save a name, copy a record under another
// spelling of its name.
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

namespace nombres {

using namespace plataforma;
using registro::Formulario_registro;
using robustez::Libre;

inline shell::MDI* mdi() { return robustez::RecorridoRegistro::mdi(); }

// What a user may type after a name without seeing it: a blank, the non-breaking space of
// AltGr+Space, a zero-width space.
struct Final {
    const char* nombre;
    QString texto;
};
inline const QList<Final>& finales() {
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
inline QString enOtrasLetras(const QString& nombre, const QString& final) {
    return (nombre != nombre.toLower() ? nombre.toLower() : nombre.toUpper()) + final;
}

inline constexpr const char* kVarios = "Crear nuevo Producto · VARIOS";
inline constexpr const char* kUnidad = "Productos · Unidad";
inline constexpr const char* kSufijo = "Tes_e_infusiones · sufijo";
inline constexpr const char* kDistribuidor = "vinos · Añadir distribuidor";
inline constexpr const char* kReemplazo = "Fichas_de_Produccion · Modificar Producto · unidades";
inline constexpr const char* kRecetaBase = "Fichas_de_Produccion · Añadir receta base · para";
inline constexpr const char* kUnidadSinTocar = "Productos · Unidad sin tocar";
inline constexpr const char* kFamiliaSinTocar = "Proveedores · Familia sin tocar";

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
inline const QList<ListasDeVentana>& listasDeValores() {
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
inline const QStringList& impresionesTraducidas() {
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
inline const QList<CopiaNombrada>& consultasPorNombre() {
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
inline const QList<CopiaNombrada>& impresionesPorNombre() {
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

inline informes::TrabajoImpresion trabajoDe(const QString& informe) {
    if (informe == "proveedores.rpt") return socios::trabajoProveedoresPorFamilia();
    if (informe == "Carta_vino.rpt") return vinoteca::trabajoCartaVinos();
    return vinoteca::trabajoVolumenes(false);
}

// The fixture: the program on a copy of the test data, each row undone after it.
class PruebaNombresBase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { iniciar(); }
    void cleanup() { r_.trasFila(); }
    void cleanupTestCase() { r_.terminar(); }

protected:
    robustez::RecorridoRegistro r_;

    // The columns of the rows of the stored names' tests: the case, and what follows the name.
    static void columnasCasoYFinal() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("final");
    }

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

    void iniciar() {
        r_.iniciar();
        // The program's report definitions, in the program folder the prints read.
        const QString carpeta = plataforma::rutaPrograma("informes");
        QDir().mkpath(carpeta);
        for (const QString& f : QDir(RESTAURANTE_INFORMES).entryList({"*.json"}, QDir::Files)) {
            QFile::remove(carpeta + "/" + f);
            QVERIFY(QFile::copy(QDir(RESTAURANTE_INFORMES).filePath(f), carpeta + "/" + f));
        }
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
};

}  // namespace nombres
