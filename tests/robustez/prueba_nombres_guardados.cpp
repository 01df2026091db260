// A name stored with a blank, a non-breaking space or a zero-width space after it, as an older
// program or another tool may have stored it, in each place of the windows that looks records up
// by a stored name: it is found by the searches that offer it, gives its family's card, and
// "Guardar como" stores a name typed so without it. Stored so in other letters, a family VARIOS
// takes the new product that names no family, a family of the wines' suppliers still gives the
// wine its distributors, the lists of typed values offer a name once, a base recipe's para meets
// the sheet's, and a unit or family left alone is saved back as it was stored.
#include "apoyo_nombres.h"

using namespace nombres;

class PruebaNombresGuardados : public PruebaNombresBase {
    Q_OBJECT

private slots:
    // A name stored with a blank, a non-breaking space or a zero-width space after it (by an older
    // program or the edition-1 import), in each place that looks records up by a stored name:
    // the search lists it as stored and, picked, finds its record; a product of a family so
    // named shows that family's card, shown or picked; "Guardar como" stores the name typed
    // without it.
    void nombre_guardado_con_blanco_al_final_data() {
        columnasCasoYFinal();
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
        }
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
};

PRUEBA_MAIN(PruebaNombresGuardados)
#include "prueba_nombres_guardados.moc"
