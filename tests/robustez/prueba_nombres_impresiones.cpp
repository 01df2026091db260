// A name stored with a blank, a non-breaking space or a zero-width space after it and in other
// letters, as an older program or another tool may have stored it, met by the queries and the
// prints: a query by a name offers it once and finds every record of it, a print grouped by a
// name gives it one group, in the program's letter order, and a menu print finds the
// classification's translation.
#include "apoyo_nombres.h"

using namespace nombres;

class PruebaNombresImpresiones : public PruebaNombresBase {
    Q_OBJECT

private slots:
    // One row for each query by a name and each menu print that translates, with each thing
    // typed after the name; one for each print grouped by a name (it takes every spelling at once).
    void nombre_guardado_con_blanco_al_final_data() {
        columnasCasoYFinal();
        for (const Final& f : finales()) {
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
        if (caso.startsWith("traducción ")) return traduccionEnMenu(caso.mid(11), final);
        for (const CopiaNombrada& c : consultasPorNombre())
            if (caso == c.caso) return consultaPorNombre(c, final);
        for (const CopiaNombrada& c : impresionesPorNombre())
            if (caso == c.caso) return impresionPorNombre(c);
        QFAIL(qPrintable("caso sin prueba: " + caso));
    }

private:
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
};

PRUEBA_MAIN(PruebaNombresImpresiones)
#include "prueba_nombres_impresiones.moc"
