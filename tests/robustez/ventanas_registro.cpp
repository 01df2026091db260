/*
 * Drives the program's record windows for the tests and measures the texts left in the database.
 * Windows come from a fixed table of factories or by name through the main window. Steps are
 * listed as signatures from the record base's meta-object, and one is taken by making up its
 * arguments from parameter types and names. Closing can raise questions, so an answerer must be
 * installed before the closing helper runs. The text measurements work as a pair, one taken before
 * the work and one after.
 */
#include "ventanas_registro.h"

#include "access/usuarios.h"
#include "banquets/fichas_banquetes.h"
#include "banquets/menus_banquetes.h"
#include "base_recipes/recetas_base.h"
#include "cartas/cartas.h"
#include "glossary_teas/glosario.h"
#include "glossary_teas/tes_e_infusiones.h"
#include "menus/menus.h"
#include "platform/bd.h"
#include "platform/esquema.h"
#include "registro/formulario_registro.h"
#include "partners/clientes.h"
#include "partners/proveedores.h"
#include "products/productos.h"
#include "shell/mdi.h"
#include "service_control/control_cubiertos.h"
#include "service_control/control_raciones.h"
#include "sheets/fichas_produccion.h"
#include "wine_cellar/bodegas.h"
#include "wine_cellar/vinos.h"
#include "yield_tests/test_rendimiento.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGenericArgument>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

namespace robustez {

const QList<Ventana>& ventanas() {
    static const QList<Ventana> k{
        {"Productos", [] { return new productos::Productos; }, {}},
        {"Fichas_de_Produccion", [] { return new fichas::Fichas_de_Produccion; }, {}},
        {"Recetas_Base", [] { return new recetas::Recetas_Base; }, {}},
        {"Test_rendimiento", [] { return new rendimiento::Test_rendimiento; }, "DELETE FROM Test_rendimiento WHERE Id = 2"},
        {"Menus", [] { return new menus::Menus; }, {}},
        {"Proveedores", [] { return new socios::Proveedores; },
         "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (90, 'ZUMOS SIN PRECIOS')"},
        {"Clientes", [] { return new socios::Clientes; }, {}},
        {"vinos", [] { return new vinoteca::vinos; }, {}},
        {"Bodega", [] { return new vinoteca::Bodegas; }, {}},
        {"Glosario", [] { return new glosario::Glosario; }, {}},
        {"Tes_e_infusiones", [] { return new glosario::Tes_e_infusiones; }, {}},
        {"Usuarios", [] { return new acceso::Usuarios; }, {}},
        {"Cartas", [] { return new cartas::Cartas; }, {}},
        {"Control_raciones", [] { return new control::Control_raciones; }, {}},
        {"Control_cubiertos", [] { return new control::Control_cubiertos; }, {}},
        {"Fichas_de_Produccion_banquetes", [] { return new banquetes::Fichas_de_Produccion_banquetes; }, {}},
        {"Menus_banquetes", [] { return new banquetes::Menus_banquetes; }, {}},
    };
    return k;
}

// Visibility is asked relative to `w`, so a box counts even while the window itself is not shown,
// but not when something inside the window hides it.
QLineEdit* teclear(registro::Formulario_registro* w) {
    for (QWidget* c : w->camposDatos()) {
        auto* l = qobject_cast<QLineEdit*>(c);
        if (!l || !l->isVisibleTo(w) || !l->isEnabled() || l->isReadOnly()) continue;
        const QString antes = l->text();
        if (l->inputMask().isEmpty()) {
            // Typed at the start, so a figure keeps its value once the box shows it in its
            // kind's format (a "7" after the last decimal would be rounded away).
            l->home(false);
            QTest::keyClicks(l, "7");
        } else {
            // A masked box (a date) is typed over from its start.
            l->setCursorPosition(0);
            // The digit must differ from the one already there, or the text would stay the same
            // and the box be passed over: a text starting with "15" gets a 2, one starting with
            // "25" a 1.
            QTest::keyClicks(l, l->text().startsWith('1') ? "2" : "1");
        }
        if (l->text() != antes && w->Registro_modificado()) return l;
    }
    return nullptr;
}

// What the installation returns is put back on destruction, so nested instances must end in the
// reverse order of their making.
Libre::Libre() { anterior_ = plataforma::instalarInterlocutor(this); }
Libre::~Libre() { plataforma::instalarInterlocutor(anterior_); }

plataforma::Respuesta Libre::atender(const plataforma::Peticion& p) {
    using plataforma::Boton;
    using plataforma::Botones;
    using plataforma::Respuesta;
    if (p.tipo != "mensaje") return Respuesta::cancelar();
    // Checked before the buttons are looked at, since a question offering Yes would otherwise be
    // answered with it below.
    if (p.texto == registro::kMensajeCambios) return Respuesta::boton_(Boton::No);
    return Respuesta::boton_(p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar ? Boton::Si
                                                                                            : Boton::Aceptar);
}

QStringList ventanasDeRegistroDelPrograma(shell::MDI* principal) {
    Libre libre;
    QStringList r;
    for (const QString& nombre : shell::MDI::ventanasRegistradas()) {
        // A window of another kind casts to null and is left out, yet still gets closed. The name
        // is read before closing, which may destroy `w`.
        if (auto* w = qobject_cast<registro::Formulario_registro*>(principal->abrirVentana(nombre)))
            r << w->objectName();
        cerrarVentanasAbiertas(principal);
    }
    return r;
}

registro::Formulario_registro* abrirRegistro(shell::MDI* principal, const QString& nombre) {
    auto* w = qobject_cast<registro::Formulario_registro*>(principal->abrirVentana(nombre));
    if (w) w->Timer1_Timer();
    QCoreApplication::processEvents();
    return w;
}

QList<QByteArray> pasosDelRegistro() {
    QList<QByteArray> r;
    const QMetaObject& mo = registro::Formulario_registro::staticMetaObject;
    // Starting at methodOffset leaves out what the base inherits, such as QWidget's own slots. For
    // default arguments moc adds shorter clones of a method, which the Cloned flag tells apart.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() != QMetaMethod::Signal && !(m.attributes() & QMetaMethod::Cloned))
            r << m.methodSignature();
    }
    return r;
}

bool tomarPaso(registro::Formulario_registro* w, const QMetaMethod& m, const QVariant& destino, bool ausente) {
    const registro::DescripcionRegistro& d = w->descripcion();
    const QString clave = plataforma::nombreSql(d.columnaClave);
    const QString ninguno = QString("SELECT * FROM %1 WHERE %2 IS NULL").arg(plataforma::nombreSql(d.tabla), clave);
    QList<QVariant> valores;
    // For a stored record `condicion` becomes "key = ?" and the list carries the one value for its
    // mark; for an absent one it is "key IS NULL" with an empty list, so marks and values agree in
    // number. A parameter of a type not handled here ends the attempt before the step is invoked.
    for (int i = 0; i < m.parameterCount(); ++i) {
        const int tipo = m.parameterMetaType(i).id();
        const QByteArray nombre = m.parameterNames().at(i);
        if (tipo == QMetaType::QVariant) valores << QVariant::fromValue(destino);
        else if (tipo == QMetaType::Bool) valores << QVariant(true);
        else if (tipo == QMetaType::QVariantList) valores << QVariant(ausente ? QVariantList{} : QVariantList{destino});
        else if (tipo == QMetaType::QString && nombre == "condicion")
            valores << QVariant(ausente ? clave + " IS NULL" : clave + " = ?");
        else if (tipo == QMetaType::QString && nombre == "sql" && ausente)
            valores << QVariant(ninguno);
        else if (tipo == QMetaType::QString) valores << QVariant(QString());
        else return false;
    }
    QGenericArgument a[10];
    // Each argument points into `valores`, so the list must stay unchanged until invoke returns.
    // The slots left unfilled have no name, which marks the end of the arguments.
    for (int i = 0; i < valores.size(); ++i)
        a[i] = QGenericArgument(m.parameterMetaType(i).name(), valores[i].constData());
    return m.invoke(w, Qt::DirectConnection, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
}

QStringList entradasDeBusqueda(const registro::Formulario_registro* w) {
    QStringList r;
    for (const registro::BotonBarra& b : w->descripcion().botones)
        if (b.clave == "Buscar")
            for (const registro::EntradaMenu& e : b.entradas)
                if (e.texto != "-") r << e.clave;
    return r;
}

QHash<QString, int> textosMasLargos(const QString& ruta) {
    using namespace plataforma;
    QHash<QString, int> r;
    {
        ConexionBD bd(ruta, true);
        for (const ObjetoEsquema& t : esquemaPrograma()) {
            if (t.vista) continue;
            for (const ColumnaEsquema& col : t.columnas) {
                if (col.longitud <= 0) continue;
                // length counts characters of a text, not bytes. A table with no rows, or a column
                // with only nulls, gives NULL and gets no entry.
                const QVariant n =
                    bd.valor(QString("SELECT max(length(%1)) FROM %2").arg(nombreSql(col.nombre), nombreSql(t.nombre)));
                if (!n.isNull()) r.insert(t.nombre + "." + col.nombre, n.toInt());
            }
        }
    }
    cerrarConexionesLibres();
    return r;
}

QStringList textosDemasiadoLargos(const QHash<QString, int>& antes, const QHash<QString, int>& despues) {
    QStringList r;
    for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
        const int tamano = plataforma::longitudColumna(it.key().section('.', 0, 0), it.key().section('.', 1));
        // A column missing from `antes` counts as 0. With a size of 50 and a longest text of 60
        // now, an earlier 60 is let pass, while an earlier 55 is reported as "(60 > 50)".
        if (it.value() > tamano && it.value() > antes.value(it.key()))
            r << QString("%1 (%2 > %3)").arg(it.key()).arg(it.value()).arg(tamano);
    }
    r.sort();
    return r;
}

void cerrarVentanasAbiertas(shell::MDI* principal) {
    for (QMdiSubWindow* s : principal->area()->subWindowList()) {
        s->close();
        // A subwindow that still holds its widget after close is deleted along with it, so one
        // that was only hidden or refused to close does not stay. The loop runs over its own list,
        // which the deletion does not disturb.
        if (s->widget()) delete s;
    }
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t != principal && t->isVisible() && !qobject_cast<QMenu*>(t)) t->close();
    QCoreApplication::processEvents();
}

}  // namespace robustez
