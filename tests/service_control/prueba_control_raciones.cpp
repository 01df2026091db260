#include "sesion/perfil.h"
#include "../lookup_tables/entorno_ventanas.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "registro/enlace_control_raciones.h"
#include "service_control/control_raciones.h"
#include "service_control/datos_raciones.h"
#include "service_control/impresion_control.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace plataforma;
using control::Control_raciones;

namespace {

// Cartas 2 (two groups), 3 (another carta with the same dish) and 4 (POSTRES only, its second
// dish's sheet gone); controls of carta 2 on 10/04 and 20/04/2025 and of carta 3 on 12/04/2025.
const char* kDatos = R"(
INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, RB, idclasi_ficha) VALUES
    (20, 'Croquetas caseras', 0, 1000), (21, 'Flan de huevo', 0, 3000), (22, 'Natillas', 0, 3000),
    (23, 'Sorbete de limón', 0, 3000), (24, 'Tarta de queso', 0, 3000);
INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES
    (2, 'CARTA DE PRIMAVERA', '2025-03-01'), (3, 'CARTA DE GRUPOS', '2025-02-01'), (4, 'CARTA DE POSTRES', '2025-01-01');
INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, orden) VALUES
    (10, 2, 20, 'Entrantes', 1), (11, 2, 21, 'Postres', 2), (12, 2, 22, 'Postres', 3),
    (13, 3, 20, 'Entrantes', 1),
    (14, 4, 21, 'POSTRES', 1), (15, 4, 99, 'POSTRES', 2), (16, 4, 22, 'POSTRES', 3);
INSERT INTO Control_raciones (Id, Fecha, Num_comensales, Id_Carta, Num_raciones_S1, Num_raciones_S2) VALUES
    (10, '2025-04-10', 20, 2, 5, 1), (11, '2025-04-20', 30, 2, 2, 2), (12, '2025-04-12', 10, 3, 7, 0);
INSERT INTO Control_raciones_fichas (Id_control_raciones, Id_ficha, Raciones_S1, Raciones_S2, Para) VALUES
    (10, 20, 5, 1, 'Entrantes'), (11, 20, 2, 2, 'Entrantes'), (12, 20, 7, 0, 'Entrantes');
)";

std::unique_ptr<Control_raciones> abrir() { return pruebas::abrirPropia<Control_raciones>(); }

}  // namespace

// The portion control window: the grid, the running totals, the day's specials, the save and
// delete in one transaction, the links with the carta window and the prints.
class PruebaControlRaciones : public QObject {
    Q_OBJECT
    EntornoVentanas e_;
    std::unique_ptr<Guion> sinPreguntas_;

    QVariant valor(const QString& sql, const QVariantList& v = {}) { return e_.valor(sql, v); }
    QString volcado(const QString& tabla) {
        ConexionBD bd(e_.bd());
        QSqlQuery q = bd.consulta("SELECT * FROM " + tabla + " ORDER BY rowid");
        QStringList filas;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
            filas << c.join('|');
        }
        return filas.join('\n');
    }
    // The key of the first carta named `carta` in the file (0 for none).
    qint64 idCarta(const QString& carta) {
        ConexionBD bd(e_.bd());
        return bd.valor("SELECT IdMenu FROM Carta WHERE nombre = ? ORDER BY IdMenu LIMIT 1", {carta}).toLongLong();
    }
    // A new control of carta `carta` dated `fecha`.
    void nuevoControl(Control_raciones* w, const QString& carta, const QString& fecha) {
        w->pulsarBoton("Nuevo");
        w->Fecha()->setText(fecha);
        w->elegirCartaId(idCarta(carta));
    }
    void raciones(Guion& g, Control_raciones* w, const QString& ficha, const QString& s1, const QString& s2) {
        const int f = w->filaDe(ficha);
        QVERIFY(f >= 0);
        g.responderTexto("Preguntar_Importe", s1).responderTexto("Preguntar_Importe", s2);
        w->entrarRaciones(f, control::Col_raciones_S1);
        w->entrarRaciones(f, control::Col_raciones_S2);
    }
    // Adds special `nombre` of classification `clasif` through the two-step prompt.
    void anadirEspecial(Guion& g, Control_raciones* w, const QString& clasif, const QString& nombre) {
        g.responderTexto("Preguntar_ListBox", clasif).responderTexto("Preguntar_ListBox_RS", nombre);
        w->Anadir_plato_dia_Click();
    }

private slots:
    void init() {
        // Each test works on a database made afresh: nobody has logged in to it yet.
        acceso::cerrarSesion();
        e_.preparar();
        e_.ejecutar(kDatos);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    void cleanup() {
        sinPreguntas_.reset();
        e_.limpiar();
    }

    void tabla_vacia_empieza_un_control_nuevo() {
        e_.usarBaseDatos(e_.entorno().crearBaseDatos("vacia.mdb"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto,
                 QString("No hay ningún Control de raciones dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(w->Caption(), QString("Control de raciones de la Carta - Nuevo control de raciones"));
        QCOMPARE(w->Fecha()->text(), plataforma::FormatoFecha(QDate::currentDate()));
        QCOMPARE(w->Carta()->currentText(), QString(" "));
    }

    // Browsing follows the record query's order (newest first, then carta, diners, key), from the
    // first to the last and back, and sees a control written by another copy at its place.
    void la_navegacion_sigue_el_orden_de_la_consulta() {
        auto w = abrir();
        auto orden = [this] {
            QList<qint64> ids;
            ConexionBD bd(e_.bd());
            QSqlQuery q = bd.consulta("SELECT Id FROM Control_raciones ORDER BY Fecha DESC, Id_Carta, Num_comensales, Id");
            while (q.next()) ids << q.value(0).toLongLong();
            return ids;
        };
        auto recorrer = [&w] {
            QList<qint64> ids;
            w->Ir_primer_registro();
            for (;;) {
                ids << w->Id_control_actual();
                if (w->Caption().endsWith(QString("%1 / %1").arg(w->Num_registros()))) break;
                w->Ir_registro_siguiente();
            }
            return ids;
        };
        QCOMPARE(recorrer(), orden());
        QList<qint64> atras;
        w->Ir_ultimo_registro();
        for (int i = 0; i < orden().size(); ++i) {
            atras.prepend(w->Id_control_actual());
            w->Ir_registro_anterior();
        }
        QCOMPARE(atras, orden());
        e_.ejecutar("INSERT INTO Control_raciones (Id, Fecha, Num_comensales, Id_Carta) VALUES (40, '2025-04-15', 5, 3)");
        QCOMPARE(recorrer(), orden());
        QVERIFY(orden().contains(40));
    }

    void el_control_mostrado_y_el_total_acumulado() {
        auto w = abrir();
        // Newest first: the control of 20/04/2025.
        QCOMPARE(w->Caption(), QString("Control de raciones de la Carta - 1 / 7"));
        QCOMPARE(w->Fecha()->text(), QString("20/04/2025"));
        QCOMPARE(w->Carta()->currentText(), QString("CARTA DE PRIMAVERA"));
        const int b = w->filaDe("Croquetas caseras");
        QCOMPARE(w->celda(b, control::Col_raciones_S1), QString("2"));
        QCOMPARE(w->celda(b, control::Col_total), QString("10"));  // 5 + 1 of 10/04, 2 + 2 of its own
        QCOMPARE(w->celda(b - 1, control::Col_ficha), QString("ENTRANTES"));
        QVERIFY(!w->Registro_modificado());

        Guion g;
        nuevoControl(w.get(), "CARTA DE PRIMAVERA", "15/04/2025");
        QCOMPARE(w->Caption(), QString("Control de raciones de la Carta - Nuevo control de raciones"));
        raciones(g, w.get(), "Croquetas caseras", "1", "3");
        // 10/04 counts, 20/04 is later, and carta 3's 12/04 is another carta.
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_total), QString("10"));
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_porc_S1), QString("100,00 %"));
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_total), QString("10"));
        const qint64 id = w->Id_control_actual();
        QVERIFY(id > 0);
        QCOMPARE(valor("SELECT Num_raciones_S1 || '/' || Num_raciones_S2 FROM Control_raciones WHERE Id = ?", {id}).toString(),
                 QString("1.0/3.0"));
        // Shown again, it leaves out its own stored rows.
        w->pulsarBoton("Primero");
        QVERIFY(w->localizarId(id));
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_total), QString("10"));
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_raciones_S2), QString("3"));
    }

    void guardar_sin_fecha_y_un_fallo_a_mitad_no_escriben_nada() {
        auto w = abrir();
        Guion g;
        nuevoControl(w.get(), "CARTA DE PRIMAVERA", "");
        w->Fecha()->clear();
        const QString antes = volcado("Control_raciones") + volcado("Control_raciones_fichas");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto,
                 QString("Los siguientes campos son obligatorios:\n\n   - Fecha\n   - Nombre de la Carta"));
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        // An incomplete date is refused too.
        w->Fecha()->setText("12/04/20");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Fecha incorrecta"));
        QCOMPARE(volcado("Control_raciones") + volcado("Control_raciones_fichas"), antes);
        QVERIFY(w->esNuevo());

        // A save that fails after the dish rows were rewritten leaves the three tables as they were.
        // The new control typed on screen is asked about first, and dropped.
        g.responder("mensaje", Boton::No);
        w->Localizar_Carta_Id(2);  // CARTA DE PRIMAVERA, by its key
        QCOMPARE(g.mensajes().last().texto, registro::kMensajeCambios);
        QCOMPARE(w->Fecha()->text(), QString("10/04/2025"));
        raciones(g, w.get(), "Croquetas caseras", "9", "9");
        e_.ejecutar("CREATE TRIGGER falla BEFORE INSERT ON Imprimir_control_raciones BEGIN SELECT RAISE(ABORT, 'forzado'); END;");
        const QString tablas =
            volcado("Control_raciones") + volcado("Control_raciones_fichas") + volcado("Imprimir_control_raciones");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QVERIFY(g.mensajes().last().titulo.startsWith("Error Nº"));
        for (const auto& m : g.mensajes()) QVERIFY(m.texto != "Información guardada correctamente.");
        QCOMPARE(volcado("Control_raciones") + volcado("Control_raciones_fichas") + volcado("Imprimir_control_raciones"),
                 tablas);
        QVERIFY(w->Registro_modificado());
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_raciones_S1), QString("9"));
    }

    void platos_del_dia_filas_de_impresion_y_borrado() {
        auto w = abrir();
        Guion g;
        nuevoControl(w.get(), "CARTA DE POSTRES", "16/04/2025");
        QCOMPARE(w->celda(w->filaDe(" "), control::Col_id_ficha), QString("99"));  // the sheet is gone
        raciones(g, w.get(), "Flan de huevo", "1", "0");
        raciones(g, w.get(), "Natillas", "2", "0");
        anadirEspecial(g, w.get(), "POSTRES", "Sorbete de limón");
        // The second step lists the classification's sheets, never a base recipe.
        const auto pedidas = g.pedidas();
        QVERIFY(pedidas.at(pedidas.size() - 2).lista.contains("POSTRES"));
        QVERIFY(pedidas.last().datos.value("Tabla_RS").toString().contains("[RB]=False AND IDCLASI_FICHA=3000"));
        anadirEspecial(g, w.get(), "", "Tarta de queso");
        QVERIFY(g.pedidas().last().datos.value("Tabla_RS").toString().contains("[RB]=False ORDER BY"));
        // An empty choice adds nothing; the same special twice is refused.
        anadirEspecial(g, w.get(), "", "");
        g.responderTexto("Preguntar_ListBox", "POSTRES")
            .responderTexto("Preguntar_ListBox_RS", "Sorbete de limón")
            .responder("mensaje", Boton::Aceptar);
        w->Anadir_plato_dia_Click();
        QCOMPARE(g.mensajes().last().texto,
                 QString("El Plato del día (SORBETE DE LIMÓN) ya se encuentra en el Control de raciones dentro 'PLATOS DEL DÍA'."));
        QCOMPARE(g.mensajes().last().titulo, QString("Añadir Plato del día al Control"));
        QCOMPARE(w->rejilla().size(), 7);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        const qint64 id = w->Id_control_actual();
        QSqlQuery q;
        ConexionBD bd(e_.bd());
        q = bd.consulta("SELECT Orden_para, Orden_ficha, Porc_rac_S1, Clasificacion FROM Imprimir_control_raciones "
                        "WHERE Id_Control = ? ORDER BY Orden_para, Orden_ficha",
                        {id});
        QStringList filas;
        while (q.next()) filas << q.value(0).toString() + "," + q.value(1).toString();
        QCOMPARE(filas, (QStringList{"1,1", "1,3", "2,1", "2,2"}));
        QCOMPARE(valor("SELECT Porc_rac_S1 FROM Imprimir_control_raciones WHERE Id_Control = ? AND Id_Ficha = 22", {id})
                     .toDouble(),
                 66.67);
        QCOMPARE(valor("SELECT count(*) FROM Control_raciones_fichas WHERE Id_control_raciones = ?", {id}).toInt(), 4);
        QCOMPARE(valor("SELECT Carta || '/' || Id_Carta FROM Imprimir_control_raciones WHERE Id_Control = ? LIMIT 1", {id})
                     .toString(),
                 QString("CARTA DE POSTRES/4"));
        // Shown again: the stored specials come back after the carta's dishes.
        QVERIFY(w->localizarId(id));
        QCOMPARE(w->celda(5, control::Col_ficha), QString("Sorbete de limón"));
        // A delete takes the dish rows and the print rows with it.
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        for (const char* sql : {"SELECT count(*) FROM Control_raciones WHERE Id = ?",
                                "SELECT count(*) FROM Control_raciones_fichas WHERE Id_control_raciones = ?",
                                "SELECT count(*) FROM Imprimir_control_raciones WHERE Id_Control = ?"})
            QCOMPARE(valor(sql, {id}).toInt(), 0);
        ConexionBD lectura(e_.bd(), true);
        QCOMPARE(control::Ficha_id(lectura, "natillas"), qint64(22));
        QCOMPARE(control::Ficha_id(lectura, "SALSA DE ÑORAS"), qint64(0));  // a base recipe
    }

    void quitar_especiales_y_activar_la_ventana() {
        auto w = abrir();
        Guion g;
        nuevoControl(w.get(), "CARTA DE PRIMAVERA", "15/04/2025");
        anadirEspecial(g, w.get(), "", "Sorbete de limón");
        const int s = w->filaDe("Sorbete de limón");
        QCOMPARE(w->celda(s - 1, control::Col_ficha), control::kPlatosDelDia);
        w->Seleccionar_Fila(w->filaDe("Croquetas caseras"));
        QVERIFY(!w->Quitar_plato_del_dia()->isEnabled());
        w->Seleccionar_Fila(s);
        QVERIFY(w->Quitar_plato_del_dia()->isEnabled());
        g.responder("mensaje", Boton::Si);
        w->Quitar_plato_del_dia_Click();
        QCOMPARE(g.mensajes().last().texto,
                 QString("¿Está seguro de que desea quitar del Control de raciones el Plato del día 'SORBETE DE LIMÓN'?"));
        QCOMPARE(w->rejilla().size(), 5);  // the group heading left with it
        QVERIFY(!w->Quitar_plato_del_dia()->isEnabled());

        // Activation keeps the typed portions and the flag, and lists a carta added meanwhile.
        raciones(g, w.get(), "Croquetas caseras", "4", "1");
        w->establecerModificado(true);
        e_.ejecutar("INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (9, 'CARTA NUEVA', '2025-05-01')");
        QEvent activar(QEvent::WindowActivate);
        QApplication::sendEvent(w.get(), &activar);
        QCOMPARE(w->Carta()->itemText(1), QString("CARTA NUEVA"));
        QCOMPARE(w->Carta()->currentText(), QString("CARTA DE PRIMAVERA"));
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_raciones_S1), QString("4"));
        QVERIFY(w->Registro_modificado());
        // A blank date: the running totals are the screen's portions.
        w->Fecha()->clear();
        w->Calcular_porcentajes();
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_total), QString("5"));
    }

    void modo_sumar_y_relleno_rapido() {
        auto w = abrir();
        Guion g;
        nuevoControl(w.get(), "CARTA DE PRIMAVERA", "15/04/2025");
        w->Sumar_valores_Click();
        QVERIFY(w->Modo_sumar());
        g.responderTexto("Preguntar_Importe", "2").responderTexto("Preguntar_Importe", "1,5");
        w->entrarRaciones(w->filaDe("Natillas"), control::Col_raciones_S1);
        w->entrarRaciones(w->filaDe("Natillas"), control::Col_raciones_S1);
        QCOMPARE(w->celda(w->filaDe("Natillas"), control::Col_raciones_S1), QString("3,5"));
        QCOMPARE(g.pedidas().last().datos.value("Default").toString(), QString("0"));
        QVERIFY(g.pedidas().last().texto.endsWith("' a añadir al Primer servicio:"));
        // One separator alone is 0 portions: added it changes nothing, put in place it is 0.
        g.responderTexto("Preguntar_Importe", ",");
        w->entrarRaciones(w->filaDe("Natillas"), control::Col_raciones_S1);
        QCOMPARE(w->celda(w->filaDe("Natillas"), control::Col_raciones_S1), QString("3,5"));
        w->Sustituir_valores_Click();
        g.responderTexto("Preguntar_Importe", ".");
        w->entrarRaciones(w->filaDe("Natillas"), control::Col_raciones_S1);
        QCOMPARE(w->celda(w->filaDe("Natillas"), control::Col_raciones_S1), QString("0"));
        QVERIFY(g.mensajes().isEmpty());
        // Quick fill of the second service, cancelled at the second dish.
        g.responderTexto("Preguntar_ListBox", "Segundo servicio")
            .responderTexto("Preguntar_Importe", "7")
            .cancelar("Preguntar_Importe");
        w->Rellenar_num_raciones_Click();
        QCOMPARE(w->celda(w->filaDe("Croquetas caseras"), control::Col_raciones_S2), QString("7"));
        QCOMPARE(w->celda(w->filaDe("Flan de huevo"), control::Col_raciones_S2), QString("0"));
        QVERIFY(w->Registro_modificado());
        // Without a carta the quick fill asks for one.
        w->elegirCartaId(0);
        g.responder("mensaje", Boton::Aceptar);
        w->Rellenar_num_raciones_Click();
        QCOMPARE(g.mensajes().last().texto, QString("Primero debe seleccionar una carta"));
    }

    void enlaces_con_la_ventana_de_cartas() {
        control::registrarVentanaControlRaciones();
        const cartas::EnlaceControlRaciones& e = cartas::enlaceControlRaciones();
        QVERIFY(e.Localizar_Carta && e.nuevo_Click && e.cargar_listas && e.fijarCartaYFecha);
        auto w = std::make_unique<Control_raciones>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        e.detenerPrimeraCarga(w.get());
        e.cargar_listas(w.get());
        e.desactivarBotones(w.get(), 7);
        e.Localizar_Carta(w.get(), 2);  // CARTA DE PRIMAVERA, by its key
        QCOMPARE(w->Fecha()->text(), QString("10/04/2025"));  // oldest first
        QCOMPARE(w->Caption(), QString("Control de raciones de la Carta - 1 / 2"));
        QVERIFY(!w->boton("Guardar")->isEnabled() && !w->boton("Buscar")->isEnabled());
        QVERIFY(w->boton("Posterior")->isEnabled());
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Fecha()->text(), QString("20/04/2025"));
        // Two cartas of one name (imported data): each shows its own controls.
        e_.ejecutar("INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (8, 'CARTA DE PRIMAVERA', '2025-06-01');"
                    "INSERT INTO Control_raciones (Id, Fecha, Num_comensales, Id_Carta) VALUES (20, '2025-06-02', 5, 8)");
        e.Localizar_Carta(w.get(), 8);
        QCOMPARE(w->Caption(), QString("Control de raciones de la Carta - 1 / 1"));
        QCOMPARE(w->Fecha()->text(), QString("02/06/2025"));
        e.Localizar_Carta(w.get(), 2);
        QCOMPARE(w->Caption(), QString("Control de raciones de la Carta - 1 / 2"));
        // A new control for a carta: unsaved changes are settled first.
        w->pax()->setText("12");
        Guion g;
        g.responder("mensaje", Boton::No);
        e.cargar_listas(w.get());
        e.nuevo_Click(w.get());
        e.fijarCartaYFecha(w.get(), 4, "01/05/2025");  // CARTA DE POSTRES
        QCOMPARE(g.mensajes().size(), 1);
        QVERIFY(w->esNuevo());
        QCOMPARE(w->Carta()->currentText(), QString("CARTA DE POSTRES"));
        QCOMPARE(w->Fecha()->text(), QString("01/05/2025"));
        QVERIFY(w->filaDe("Natillas") >= 0);
    }

    // Two cartas of one name (imported data): the list holds both, each item with its key and
    // told apart by its number (a name of one carta is shown alone); a
    // new control for the second is built from the second's dishes and saved with its key; a
    // control of the second shows the second chosen, and "Ver datos de la Carta" passes its key.
    void dos_cartas_de_un_nombre() {
        e_.ejecutar("INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (8, 'CARTA DE PRIMAVERA', '2025-06-01');"
                    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, orden) VALUES "
                    "(30, 8, 23, 'Postres', 1), (31, 8, 24, 'Postres', 2);"
                    "INSERT INTO Control_raciones (Id, Fecha, Num_comensales, Id_Carta) VALUES (20, '2025-06-02', 5, 8)");
        control::registrarVentanaControlRaciones();
        const cartas::EnlaceControlRaciones& e = cartas::enlaceControlRaciones();
        auto w = abrir();
        QCOMPARE(w->Carta()->itemText(1), QString("CARTA DE PRIMAVERA (nº 8)"));  // the newer first
        QCOMPARE(w->Carta()->itemData(1).toLongLong(), qint64(8));
        QCOMPARE(w->Carta()->itemText(2), QString("CARTA DE PRIMAVERA (nº 2)"));
        QCOMPARE(w->Carta()->itemData(2).toLongLong(), qint64(2));
        QCOMPARE(w->Carta()->itemText(3), QString("CARTA DE GRUPOS"));
        // A new control for carta 8, as the carta window starts it.
        auto guardados = std::make_unique<Guion>();
        guardados->aceptarMensajesSinGuion(true);  // "Información guardada correctamente."
        e.nuevo_Click(w.get());
        e.fijarCartaYFecha(w.get(), 8, "03/06/2025");
        QCOMPARE(w->Id_carta(), qint64(8));
        QVERIFY(w->filaDe("Sorbete de limón") >= 0 && w->filaDe("Tarta de queso") >= 0);
        QCOMPARE(w->filaDe("Croquetas caseras"), -1);
        w->pax()->setText("9");
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT Id_Carta FROM Control_raciones WHERE Fecha = '2025-06-03'").toLongLong(), qint64(8));
        // And for carta 2 of the same name.
        e.nuevo_Click(w.get());
        e.fijarCartaYFecha(w.get(), 2, "04/06/2025");
        QCOMPARE(w->Id_carta(), qint64(2));
        QVERIFY(w->filaDe("Croquetas caseras") >= 0);
        w->pax()->setText("9");
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT Id_Carta FROM Control_raciones WHERE Fecha = '2025-06-04'").toLongLong(), qint64(2));
        guardados.reset();
        // Browsing the controls of carta 8: the list shows carta 8, the grid its dishes.
        e.Localizar_Carta(w.get(), 8);
        QCOMPARE(w->Fecha()->text(), QString("02/06/2025"));
        QCOMPARE(w->Carta()->currentData().toLongLong(), qint64(8));
        QCOMPARE(w->Id_carta(), qint64(8));
        QVERIFY(w->filaDe("Tarta de queso") >= 0);
        // The list refreshed on activation keeps carta 8 chosen.
        w->ponerListasAlDia();
        QCOMPARE(w->Carta()->currentData().toLongLong(), qint64(8));
        // "Ver datos de la Carta" hands over carta 8.
        QList<qint64> pasadas;
        cartas::EnlaceCartas f;
        f.Localizar_Carta = [&](QWidget*, qint64 id) {
            pasadas << id;
            return true;
        };
        cartas::registrarEnlaceCartas(f);
        e_.ejecutar("DELETE FROM USUARIOS");
        e_.entorno().apuntarBaseDatos(e_.bd());
        plataforma::establecerTerminador([](int) {});
        plataforma::establecerMedidorPantalla([] { return QSize(1280, 800); });
        shell::MDI::registrarVentana("Cartas", "Cartas", [] { return new QWidget; });
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            shell::Main();
        }
        w->Command1_Click();
        QCOMPARE(pasadas, QList<qint64>{8});
        cartas::registrarEnlaceCartas({});
        // Two sheets of one name as day's specials: the list names each with its number, and the
        // item chosen adds that sheet; the other one is no repeat.
        e_.ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, RB, idclasi_ficha) VALUES "
                    "(25, 3025, 'Natillas', 0, 3000); UPDATE FICHASPRODUCCION SET NUMFICHA = 3022 WHERE IDFICHA = 22");
        {
            Guion d;
            QStringList ofrecidas;
            d.responderTexto("Preguntar_ListBox", "").responderCon("Preguntar_ListBox_RS", [&](const Peticion& p) {
                ConexionBD c(e_.bd(), true);
                QSqlQuery q = c.consulta(p.datos.value("Tabla_RS").toString());
                while (q.next()) ofrecidas << q.value(p.datos.value("Campo").toString()).toString();
                return Respuesta::texto_("Natillas (nº 3025)");
            });
            w->Anadir_plato_dia_Click();
            QVERIFY(ofrecidas.contains("Natillas (nº 3022)") && ofrecidas.contains("Natillas (nº 3025)"));
            anadirEspecial(d, w.get(), "", "Natillas (nº 3022)");
            QCOMPARE(d.pendientes(), 0);
            QVERIFY(d.mensajes().isEmpty());
        }
        QStringList claves;
        for (int f = 0; f < w->rejilla().size(); ++f)
            if (w->rejilla().fila(f).especial()) claves << w->rejilla().fila(f)[control::Col_id_ficha];
        QCOMPARE(claves, QStringList({"25", "22"}));
        QCOMPARE(w->celda(w->filaDe("Natillas", control::kPlatosDelDia), control::Col_ficha), QString("Natillas"));

        // A search by name: the controls of the cartas of that name (the first of carta 2 first).
        Guion g;
        g.responder("mensaje", Boton::No);  // the specials added are left unsaved
        g.responderTexto("Preguntar_ListBox_RS", "carta de primavera");
        w->pulsarMenu("Buscar_nombre_carta");
        QCOMPARE(w->Fecha()->text(), QString("10/04/2025"));
        QCOMPARE(g.pendientes(), 0);
    }

    // The carta window's "Ver control de raciones" onto a window entering a new control: the
    // unsaved changes are asked about, the new control is left, and the carta's first control
    // shows with the navigation on (the browse-only link keeps "Guardar" off).
    void enlace_sobre_un_control_nuevo() {
        control::registrarVentanaControlRaciones();
        const cartas::EnlaceControlRaciones& e = cartas::enlaceControlRaciones();
        auto w = abrir();
        const int controles = valor("SELECT count(*) FROM Control_raciones").toInt();
        nuevoControl(w.get(), "CARTA DE GRUPOS", "05/05/2025");
        w->pax()->setText("8");
        QVERIFY(w->esNuevo());
        Guion g;
        g.responder("mensaje", Boton::No);
        // The calls of the carta window, in its order: it settles the changes first.
        QVERIFY(w->cederRegistro());
        e.detenerPrimeraCarga(w.get());
        e.cargar_listas(w.get());
        e.desactivarBotones(w.get(), 7);
        e.Localizar_Carta(w.get(), 2);  // CARTA DE PRIMAVERA
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto, registro::kMensajeCambios);
        QVERIFY(!w->esNuevo());
        QCOMPARE(w->Caption(), QString("Control de raciones de la Carta - 1 / 2"));
        QCOMPARE(w->Fecha()->text(), QString("10/04/2025"));
        QCOMPARE(w->Carta()->currentText(), QString("CARTA DE PRIMAVERA"));
        for (const char* k : {"Primero", "Anterior", "Posterior", "Ultimo"}) QVERIFY2(w->boton(k)->isEnabled(), k);
        QVERIFY(!w->boton("Guardar")->isEnabled());
        QVERIFY(!w->boton("Nuevo")->isEnabled());
        QCOMPARE(w->boton("Borrar")->toolTip(), QString("Borrar registro"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Fecha()->text(), QString("20/04/2025"));
        QCOMPARE(valor("SELECT count(*) FROM Control_raciones").toInt(), controles);  // the new one was not saved
    }

    // "Ver datos de la Carta": the carta window opened by name at the control's carta, through
    // its hooks (fakes here), or the missing right said.
    void ver_datos_de_la_carta() {
        e_.ejecutar("DELETE FROM USUARIOS");
        e_.entorno().apuntarBaseDatos(e_.bd());
        plataforma::establecerTerminador([](int) {});
        plataforma::establecerMedidorPantalla([] { return QSize(1280, 800); });
        control::registrarVentanaControlRaciones();
        shell::MDI::registrarVentana("Cartas", "Cartas", [] { return new QWidget; });
        QStringList llamadas;
        cartas::EnlaceCartas f;
        f.detenerPrimeraCarga = [&](QWidget*) { llamadas << "detener"; };
        f.cargar_listas = [&](QWidget*) { llamadas << "listas"; };
        f.desactivarBotones = [&](QWidget*, int n) { llamadas << QString("botones %1").arg(n); };
        f.Localizar_Carta = [&](QWidget* w, qint64 id) {
            llamadas << w->objectName() + " " + QString::number(id);
            return true;
        };
        cartas::registrarEnlaceCartas(f);
        shell::Main();
        shell::MDI* mdi = shell::MDI::existente();
        QVERIFY(mdi);
        auto* w = qobject_cast<Control_raciones*>(mdi->abrirVentana("Control_raciones"));
        QVERIFY(w);
        w->Timer1_Timer();
        w->Command1_Click();
        QCOMPARE(llamadas, (QStringList{"detener", "listas", "botones 20", "Cartas 2"}));  // CARTA DE PRIMAVERA, by its key
        mdi->item("menu_cartas")->setEnabled(false);
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            w->Command1_Click();
            QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para acceder al módulo de Cartas."));
            QCOMPARE(g.mensajes().last().titulo, QString("Ver detalle"));
        }
        QCOMPARE(llamadas.size(), 4);
        cartas::registrarEnlaceCartas({});
        shell::MDI::descargar();
    }

    void busquedas() {
        auto w = abrir();
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "CARTA DE GRUPOS");
        w->pulsarMenu("Buscar_nombre_carta");
        QCOMPARE(w->Fecha()->text(), QString("12/04/2025"));
        g.responderTexto("Preguntar_Fecha", "10/04/2025");
        w->pulsarMenu("Buscar_fecha_control");
        QCOMPARE(w->Carta()->currentText(), QString("CARTA DE PRIMAVERA"));
        g.responderTexto("Preguntar_ListBox_RS", "CARTA DE GRUPOS")
            .responderTexto("Preguntar_Fecha", "10/04/2025")
            .responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_nombre_carta_fecha_control");
        QCOMPARE(g.mensajes().last().texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(g.mensajes().last().titulo, QString("Paso 2/2 - Controles de raciones por nombre y fecha"));
        QCOMPARE(w->Fecha()->text(), QString("10/04/2025"));
    }

    void impresiones() {
        auto w = abrir();
        Guion g;
        nuevoControl(w.get(), "CARTA DE PRIMAVERA", "15/11/2024");
        raciones(g, w.get(), "Croquetas caseras", "3", "1");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        const qint64 id = w->Id_control_actual();
        const QString carpeta = e_.entorno().carpeta();

        auto actual = control::trabajoControlActual(id);
        QCOMPARE(actual.titulo, QString("Control de raciones de la carta"));
        QString texto = apoyo::componerPdf(actual, e_.bd(), carpeta + "/actual.pdf").textos().join("|");
        QVERIFY(texto.contains("Croquetas caseras") && texto.contains("CARTA DE PRIMAVERA"));

        // The period: the end prompt proposes the start.
        g.responderTexto("Preguntar_Fecha", "01/11/2024").responderTexto("Preguntar_Fecha", "30/11/2024");
        const auto periodo = control::Imprimir_control_entre_fechas();
        QVERIFY(periodo);
        QCOMPARE(g.pedidas().last().datos.value("Default").toString(), QString("01/11/2024"));
        QCOMPARE(periodo->titulo, QString("Control de raciones entre fechas - [01/11/2024] - [30/11/2024]"));
        texto = apoyo::componerPdf(*periodo, e_.bd(), carpeta + "/periodo.pdf").textos().join("|");
        QVERIFY(texto.contains("Croquetas caseras"));
        QVERIFY(!texto.contains("Ñoquis"));  // the fixture's controls of 2024-10 stay out

        g.responderTexto("Preguntar_ListBox_RS", "CARTA DE GRUPOS")
            .responderTexto("Preguntar_Fecha", "01/11/2024")
            .responderTexto("Preguntar_Fecha", "30/11/2024");
        const auto carta = control::Imprimir_control_carta();
        QVERIFY(carta);
        QCOMPARE(carta->titulo, periodo->titulo);
        QCOMPARE(apoyo::valorNombrado(*carta, "Carta"), QString("CARTA DE GRUPOS"));
        texto = apoyo::componerPdf(*carta, e_.bd(), carpeta + "/carta.pdf").textos().join("|");
        QVERIFY(!texto.contains("Croquetas caseras"));
        // Cancelling asks nothing more.
        g.cancelar("Preguntar_Fecha");
        QVERIFY(!control::Imprimir_control_entre_fechas());
        // Without the print right the menu says so.
        acceso::Permisos_I[acceso::kRaciones] = false;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Imprimir_control_actual");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes."));
    }

    // With RESTAURANTE_CAPTURAS naming a folder: a picture of the window with two groups and
    // the day's specials, as the user sees it.
    void captura() {
        const QString carpeta = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
        if (carpeta.isEmpty()) QSKIP("RESTAURANTE_CAPTURAS no definida");
        auto w = abrir();
        Guion g;
        nuevoControl(w.get(), "CARTA DE PRIMAVERA", "15/04/2025");
        raciones(g, w.get(), "Croquetas caseras", "12", "8");
        raciones(g, w.get(), "Flan de huevo", "4", "6");
        raciones(g, w.get(), "Natillas", "7", "3");
        anadirEspecial(g, w.get(), "", "Sorbete de limón");
        anadirEspecial(g, w.get(), "", "Tarta de queso");
        raciones(g, w.get(), "Tarta de queso", "3", "2");
        w->Seleccionar_Fila(w->filaDe("Sorbete de limón"));
        w->pax()->setText("45");
        w->Observaciones()->setPlainText("Terraza abierta.");
        w->show();
        QApplication::processEvents();
        QVERIFY(w->grab().save(carpeta + "/control_raciones.png"));
    }
};

PRUEBA_MAIN(PruebaControlRaciones)
#include "prueba_control_raciones.moc"
