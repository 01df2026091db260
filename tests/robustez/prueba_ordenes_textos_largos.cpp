// Every command of every record window with every text prompt answered with a text too long:
// nothing stored is longer than its column.
#include "recorrido_ordenes.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"
#include "vigia_modal.h"

#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

class PruebaTextosLargos : public PruebaOrdenes {
    Q_OBJECT

private slots:
    // Every command of the window, with the database free and every text prompt answered with
    // 10 000 characters (cut where the prompt stops typing): nothing stored is longer than its
    // column. A modal window that does not go through the prompt seam is closed and named.
    void cada_orden_con_textos_largos_data() { filasVentanas(); }
    void cada_orden_con_textos_largos() {
        const Ventana& v = ventanaDeLaFila();
        const QHash<QString, int> antes = robustez::textosMasLargos(bd_);
        Contestador c;
        QPointer<Formulario_registro> w = abrir(v.nombre);
        QVERIFY(w);
        QStringList ordenes = ordenesConSolapas(w);
        pruebas::VigiaModal vigia(500);
        int textos = 0;
        bool reabrir = false;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            QVERIFY(reabrirSiHaceFalta(w, v.nombre, c, reabrir));
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            c.largos = true;
            const QStringList antesOrden = foto(w);
            const bool hecha = hacerOrden(w, ordenes, id, orden);
            for (const Peticion& p : c.pedidas) textos += p.tipo == "Preguntar_Texto" || p.tipo == "InputBox";
            if (!hecha) continue;
            if (haCambiado(w, antesOrden)) reabrir = true;
        }
        vigia.detener();
        cerrarVentanas(c);
        const QStringList largas = robustez::textosDemasiadoLargos(antes, robustez::textosMasLargos(bd_));
        qInfo("%s: %d órdenes, %d preguntas de texto", qPrintable(v.nombre), int(ordenes.size()), textos);
        QVERIFY2(vigia.cerradas().isEmpty(), qPrintable("ventanas modales fuera del guion: " + vigia.cerradas().join(", ")));
        QVERIFY2(largas.isEmpty(), qPrintable("guardado más largo que su columna: " + largas.join(", ")));
    }
};

PRUEBA_MAIN(PruebaTextosLargos)
#include "prueba_ordenes_textos_largos.moc"
