// A record's name is stored as every name is (plataforma::nombreGuardado: no blank of any kind at
// its ends, no character that shows nothing), and compared with the stored names the same way:
// in every record window the program registers that says its names are unique
// (DescripcionRegistro::reglaNombre), in the sheets' "Crear nuevo Producto" (reached from
// "Añadir Producto" and from "Modificar Producto") of every window that holds the sheet editor,
// and in the lookup-table editor for every table whose names it checks. A name typed with a
// blank, a non-breaking space (AltGr+Space) or a zero-width space after it is saved without it,
// "X" followed by one is refused where another record holds "X", and "X" where another record
// holds "X" followed by one (stored so by an older program or another tool). A name stored with
// a blank before it takes its place among the others, on the window and in a print.
// (Names stored so, as the program's lookups meet them: prueba_nombres_guardados and
// prueba_nombres_impresiones.)
#include "apoyo_nombres.h"

using namespace nombres;

class PruebaNombres : public PruebaNombresBase {
    Q_OBJECT
    QStringList probadas_, pasadas_;

private slots:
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
