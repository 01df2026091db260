/*
 * Seeds a small carta once, then builds print jobs from it and inspects either the job itself
 * (report name, title, named values) or the texts of the document laid out from it. The seeded
 * sheets, line order and currency symbol are shared by the cases, so a change to them moves
 * expectations in several places. Where a report needs prepared data, such as costs or the portion
 * sheet's rows, the case writes it to the database before laying the report out.
 */
#include "../shell/apoyo_informes.h"
#include "cartas/almacen_carta.h"
#include "cartas/control_cartas.h"
#include "cartas/impresion_carta.h"
#include "entorno.h"
#include "menus/servicio_menu.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "shell/globales.h"

#include <QSqlQuery>
#include <memory>

using namespace cartas;
using namespace plataforma;

// The carta's print jobs and the new report definitions: the order of the kitchen and room
// reports (no sheet column written), the dessert test, the portion sheet's model and every new
// definition laid out to PDF.
class PruebaImpresionCarta : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // The path is kept rather than an open connection: the cases open their own on it, and the
    // report layout is handed the same path.
    QString bd_;

private slots:
    // One database for every case: each reads its own carta or writes scratch tables only.
    void initTestCase() {
        // The environment comes first, since its folder receives the report definitions and its
        // database is the one the cases use.
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos("Informes.mdb");
        EntornoPrueba::ejecutarSql(
            bd_,
            "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, Trebalu, RB) VALUES "
            "(31, 1031, 'ARROZ NEGRO', 4, 14, 7, 0), (44, 1044, 'CREMA CATALANA', 2, 6, 9, 0);"
            "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES (31, 1, 2, '', 1), "
            "(44, 1, 1, '', 1);"
            "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (7, 'VERANO 2025', '2025-06-01');"
            "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
            "(101, 7, 31, 'ARROCES', 1, 30, 1), (102, 7, 44, 'POSTRES', 1, 0, 2), (103, 7, 31, 'POSTRES', 2, 0, 2)");
        shell::Nombre_del_centro = "Escuela";
        shell::Nombre_restaurante = "El Fogón";
        shell::Simbolo_moneda = "€";
    }

    void orden_de_cocina_y_sala() {
        ConexionBD bd(bd_);
        QCOMPARE(ordenImpresion(bd, 7), (QList<qint64>{44, 31}));
        const informes::TrabajoImpresion c = trabajoInformeCocina(7);
        QCOMPARE(c.informe, QString("Trebalu Solvar_cocina_mas.rpt"));
        QCOMPARE(apoyo::valorNombrado(c, "Num_menu"), QString("7"));
        const informes::Documento k = apoyo::componerPdf(c, bd_, entorno_->carpeta() + "/cocina.pdf");
        const informes::Documento s = apoyo::componerPdf(trabajoInformeSala(7), bd_, entorno_->carpeta() + "/sala.pdf");
        for (const informes::Documento* d : {&k, &s}) {
            const QStringList t = d->textos();
            const int crema = t.indexOf("CREMA CATALANA");
            const int arroz = t.indexOf("ARROZ NEGRO");
            // A text that is not found has index -1, which would pass the order check below if the
            // missing one were CREMA CATALANA.
            QVERIFY(crema >= 0 && arroz >= 0);
            QVERIFY2(crema < arroz, "the sheet of the later last line goes after");
        }
        QVERIFY(k.contiene("INFORME DE COCINA"));
        QVERIFY(s.contiene("INFORME DE SALA"));
        // Both sheets still hold their seeded values, 7 for 31 and 9 for 44, so neither report
        // stored its print order there. The inner ORDER BY fixes the order in which the values are
        // joined.
        QCOMPARE(bd.valor("SELECT group_concat(Trebalu) FROM (SELECT Trebalu FROM FICHASPRODUCCION WHERE IDFICHA IN "
                          "(31, 44) ORDER BY IDFICHA)")
                     .toString(),
                 QString("7,9"));
    }

    void postres() {
        QVERIFY(!hayPostres({"ARROCES", "CARNES"}));
        // The match ignores case and surrounding spaces, so a classification typed by hand as "
        // postres " still counts.
        QVERIFY(hayPostres({"ARROCES", " postres "}));
        QCOMPARE(kSinPostres, QString("No hay ninguna clasificación que sea 'Postres'.\n\nPara poder imprimir la carta "
                                      "de postres es necesario tener alguna Ficha de Producción dentro de la "
                                      "clasificación 'Postres'."));
    }

    void definiciones_en_pdf() {
        {
            // Costs are calculated for the carta's sheets before any report is laid out, on a
            // connection whose scope ends here.
            ConexionBD bd(bd_);
            menus::Calcular_Costos(bd, AlmacenCartas::fichas(bd, 7));
        }
        const informes::Documento carta =
            apoyo::componerPdf(trabajoCarta(7, "ESP", "Cocina de mar", "Temporada 2025"), bd_, entorno_->carpeta() + "/c.pdf");
        for (const char* t : {"VERANO 2025", "Cocina de mar", "Temporada 2025", "ARROCES", "ARROZ NEGRO", "POSTRES"})
            QVERIFY2(carta.contiene(QString::fromUtf8(t)), t);
        const informes::Documento costos =
            apoyo::componerPdf(trabajoCartaCostos(7), bd_, entorno_->carpeta() + "/costos.pdf");
        for (const char* t : {"CARTA CON COSTOS", "VERANO 2025", "CREMA CATALANA", "El Fogón"})
            QVERIFY2(costos.contiene(QString::fromUtf8(t)), t);
        const informes::Documento postres = apoyo::componerPdf(trabajoCartaPostres(7, 6.5, "Ana", "Dulce"), bd_,
                                                               entorno_->carpeta() + "/postres.pdf");
        for (const char* t : {"CREMA CATALANA", "6,50 €", "Chef de Pastelería: Ana", "Dulce"})
            QVERIFY2(postres.contiene(QString::fromUtf8(t)), t);
        // Sheet 31 has a dessert line as well as a rice line, so its name may appear once; twice
        // would mean the ARROCES line got in too.
        QVERIFY(!postres.contiene("ARROZ NEGRO") || postres.textos().count("ARROZ NEGRO") == 1);
        const informes::Documento pedido = apoyo::componerPdf(trabajoPedidoCarta(7, 4), bd_, entorno_->carpeta() + "/p.pdf");
        for (const char* t : {"PEDIDO DE LA CARTA", "VERANO 2025 · 4 personas"})
            QVERIFY2(pedido.contiene(QString::fromUtf8(t)), t);
        {
            ConexionBD bd(bd_);
            // The job below receives just the carta's name; the rows it prints are the ones left
            // in the database here, with the portions already formatted as text.
            prepararControl(bd, {{"ARROZ NEGRO", "25.000", "**"}, {"CREMA CATALANA", "0", "*"}});
        }
        const informes::Documento control =
            apoyo::componerPdf(trabajoControlCarta("VERANO 2025"), bd_, entorno_->carpeta() + "/control.pdf");
        for (const char* t : {"CONTROL DE LA CARTA \"VERANO 2025\"", "FICHAS DE PRODUCCIÓN", "Nº RACIONES", "PRIORIDAD",
                              "ARROZ NEGRO", "25.000", "**"})
            QVERIFY2(control.contiene(QString::fromUtf8(t)), t);
    }

    void trabajos() {
        // Quotes of both kinds must reach the report's named value unchanged, neither doubled nor
        // cut short.
        const informes::TrabajoImpresion c = trabajoCarta(7, "ING", "Sabor ' y \"mar\"", "dos");
        QCOMPARE(c.informe, QString("cartaSolvar.rpt"));
        QCOMPARE(c.titulo, QString("Carta del Restaurante"));
        QCOMPARE(apoyo::valorNombrado(c, "Slogan"), QString("Sabor ' y \"mar\""));
        QCOMPARE(apoyo::valorNombrado(c, "idioma"), QString("ING"));
        const informes::TrabajoImpresion p = trabajoPedidoAgrupado(7, "Carta 'x'");
        QCOMPARE(p.informe, QString("Pedido_proveedor.rpt"));
        QCOMPARE(p.titulo, QString("Pedido de la Carta según Proveedor"));
        QCOMPARE(apoyo::valorNombrado(p, "menu"), QString("Carta 'x'"));
        // The symbol comes from the global set in initTestCase, not from an argument of the job.
        QCOMPARE(trabajoClasificacionCostos({3}).formulas.value(23), QString("€"));
        QCOMPARE(trabajoMiseEnPlaceCarta(true, {3}).titulo, QString("PREPARACION DE LAS FICHAS DE LA CARTA"));
        QCOMPARE(trabajoFichasCarta({3}).titulo, QString("Fichas de Producción de la Carta"));
        QCOMPARE(trabajoControlCarta("-").titulo, QString("CONTROL DE LA CARTA \"-\""));
    }

    void hoja_de_raciones() {
        // Carta 8 has lines but no row in Carta, which is enough for the portion sheet's rows. Its
        // own ids and number leave the lines of carta 7 as they were.
        EntornoPrueba::ejecutarSql(
            bd_, "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
                 "(201, 8, 31, 'B', 1, 0, 1), (202, 8, 44, 'C', 1, 0, 2), (203, 8, 31, 'C', 1, 0, 2), "
                 "(204, 8, 44, 'B', 1, 0, 3)");
        ConexionBD bd(bd_);
        QStringList r;
        for (const FilaControl& f : filasControl(bd, 8)) r << (f.clasificacion ? f.texto : "dish");
        // A heading row is added whenever the classification differs from the line before, not
        // once per classification: the lines run B, C, C, B, so B gets a second heading.
        QCOMPARE(r, QStringList({"B", "dish", "C", "dish", "dish", "B", "dish"}));
        QCOMPARE(textoRaciones(25000), QString("25.000"));
        QCOMPARE(textoRaciones(0), QString("0"));
        QCOMPARE(textoRaciones(1234), QString("1.234"));
        QString p = "**";
        for (int i = 0; i < 3; ++i) p = siguientePrioridad(p);
        QCOMPARE(p, QString("*"));
        // A text that is not one of the priorities comes back as it is, instead of being forced
        // into the cycle.
        QCOMPARE(siguientePrioridad("x"), QString("x"));
    }
};

PRUEBA_MAIN(PruebaImpresionCarta)
#include "prueba_impresion_carta.moc"
