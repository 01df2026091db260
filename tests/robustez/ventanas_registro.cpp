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
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

namespace robustez {

const QList<Ventana>& ventanas() {
    static const QList<Ventana> k{
        {"productos", [] { return new productos::Productos; }, {}},
        {"fichas", [] { return new fichas::Fichas_de_Produccion; }, {}},
        {"recetas_base", [] { return new recetas::Recetas_Base; }, {}},
        {"test_rendimiento", [] { return new rendimiento::Test_rendimiento; }, "DELETE FROM Test_rendimiento WHERE Id = 2"},
        {"menus", [] { return new menus::Menus; }, {}},
        {"proveedores", [] { return new socios::Proveedores; },
         "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (90, 'ZUMOS SIN PRECIOS')"},
        {"clientes", [] { return new socios::Clientes; }, {}},
        {"vinos", [] { return new vinoteca::vinos; }, {}},
        {"bodegas", [] { return new vinoteca::Bodegas; }, {}},
        {"glosario", [] { return new glosario::Glosario; }, {}},
        {"tes", [] { return new glosario::Tes_e_infusiones; }, {}},
        {"usuarios", [] { return new acceso::Usuarios; }, {}},
        {"cartas", [] { return new cartas::Cartas; }, {}},
        {"control_raciones", [] { return new control::Control_raciones; }, {}},
        {"control_cubiertos", [] { return new control::Control_cubiertos; }, {}},
        {"fichas_banquetes", [] { return new banquetes::Fichas_de_Produccion_banquetes; }, {}},
        {"menus_banquetes", [] { return new banquetes::Menus_banquetes; }, {}},
    };
    return k;
}

QLineEdit* teclear(registro::Formulario_registro* w) {
    for (QWidget* c : w->camposDatos()) {
        auto* l = qobject_cast<QLineEdit*>(c);
        if (!l || !l->isVisibleTo(w) || !l->isEnabled() || l->isReadOnly()) continue;
        const QString antes = l->text();
        if (l->inputMask().isEmpty()) {
            l->end(false);
            QTest::keyClicks(l, "7");
        } else {
            // A masked box (a date) is typed over from its start.
            l->setCursorPosition(0);
            QTest::keyClicks(l, l->text().startsWith('1') ? "2" : "1");
        }
        if (l->text() != antes && w->Registro_modificado()) return l;
    }
    return nullptr;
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
        if (it.value() > tamano && it.value() > antes.value(it.key()))
            r << QString("%1 (%2 > %3)").arg(it.key()).arg(it.value()).arg(tamano);
    }
    r.sort();
    return r;
}

void cerrarVentanasAbiertas(shell::MDI* principal) {
    for (QMdiSubWindow* s : principal->area()->subWindowList()) {
        s->close();
        if (s->widget()) delete s;
    }
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t != principal && t->isVisible() && !qobject_cast<QMenu*>(t)) t->close();
    QCoreApplication::processEvents();
}

}  // namespace robustez
