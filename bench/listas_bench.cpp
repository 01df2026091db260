// The pick lists the program offers over the tables that grow with the kitchen (products,
// sheets and base recipes, suppliers, clients, wines, menus, cartas), each filled and shown as
// the window that asks it does, beside the raw SQLite reading of the same names in the same
// order (the program's Spanish NOCASE order registered on the raw connection), named like it
// and ending in /crudo.
//
// Two kinds of list:
// - the dialog library's list (Preguntar_ListBox_RS): the library reads the column of the
//   window's query, sorts it and shows it; the observer closes the dialog as soon as it is on
//   screen;
// - the program's own lists (Preguntar_item, Preguntar_item_check): the window's own reading
//   (the same function the menu item runs), then the real dialog, shown once and closed.
// Before timing, each benchmark checks that its list holds the names of its raw reading, in
// the same order.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/dialogos_quorvel.h"
#include "comun/main_qt.h"
#include "partners/clientes_datos.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "registro/lista_registros.h"
#include "shell/dialogos_lista.h"
#include "shell/preguntar_item.h"
#include "sheets/fichas_produccion.h"
#include "sheets/impresion_fichas.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QRegularExpression>
#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <memory>
#include <optional>

namespace {

// ---- The set-up ----------------------------------------------------------------------------

// With RESTAURANTE_CAPTURAS naming a folder, the checking showing of each list leaves there a
// picture of the dialog (and of its dropped-down list), named after the benchmark.
QString g_nombreCaptura;

void capturar(QWidget* ventana) {
    const QString carpeta = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
    if (carpeta.isEmpty() || g_nombreCaptura.isEmpty()) return;
    const QString base = carpeta + "/" + QString(g_nombreCaptura).replace('/', '_');
    ventana->grab().save(base + ".png");
    for (auto* c : ventana->findChildren<QComboBox*>())
        if (c->view()->isVisible()) c->view()->window()->grab().save(base + "_desplegada.png");
}

// The dialog library's object that answers the pick lists of records (registro::elegirEntrada),
// while a benchmark of one runs.
quorvel::_Class1* g_registros = nullptr;

// The copy of the sample; the program's own lists are answered by their real dialogs, shown
// once and closed, and so are the pick lists of records while g_registros is set (every other
// prompt counts as unexpected).
struct Entorno : bench::CopiaMuestra {
    Entorno() : CopiaMuestra("listas.mdb") {}

    plataforma::Respuesta atender(const plataforma::Peticion& p) override {
        if (g_registros && p.tipo == "Preguntar_ListBox" && p.datos.value("Registros").toBool())
            return plataforma::Respuesta::texto_(g_registros->Preguntar_ListBox_Registros(
                p.titulo, p.texto, p.datos.value("Default").toString(), 0, 0, 0, 0, p.lista,
                std::int16_t(p.datos.value("Vacio").toInt()), std::int16_t(p.datos.value("Desplegado").toInt())));
        if (p.tipo != "Preguntar_item" && p.tipo != "Preguntar_item_check") return CopiaMuestra::atender(p);
        std::unique_ptr<QDialog> d(shell::crearDialogoLista(p));
        d->show();
        QApplication::processEvents();
        if (captura) {
            *captura = textosDe(d.get());
            capturar(d.get());
        }
        d->close();
        return plataforma::Respuesta::cancelar();
    }

    // The texts a shown list holds (its combo or its list of ticks).
    static QStringList textosDe(QWidget* ventana) {
        QStringList r;
        if (auto* l = ventana->findChild<QListWidget*>()) {
            for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
            return r;
        }
        for (auto* c : ventana->findChildren<QComboBox*>()) {
            if (!c->isVisible()) continue;
            for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
            return r;
        }
        return r;
    }

    std::optional<QStringList>* captura = nullptr;
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// The raw reading: every name of `sql` (one column), read as a program reads text.
QStringList leerCrudo(const char* sql) {
    bench::ConexionCruda c(entorno().ruta);
    crudo::Sentencia s(c.h(), sql);
    QStringList r;
    while (s.paso()) {
        const auto* t = static_cast<const char16_t*>(sqlite3_column_text16(s.s(), 0));
        r << QString::fromUtf16(t, sqlite3_column_bytes16(s.s(), 0) / 2);
    }
    return r;
}

// True when the list shows the raw names in the same order (names equal but for case, which
// the order does not tell apart, may stand either way). A name that several records share may show
// the record's number after it, "Ana Gil (nº 3)", where the raw read has the name alone.
bool mismaLista(benchmark::State& st, const QStringList& lista, const QStringList& crudo) {
    if (lista.size() != crudo.size()) {
        st.SkipWithError(qPrintable(QString("la lista tiene %1 nombres, la lectura cruda %2").arg(lista.size()).arg(crudo.size())));
        return false;
    }
    static const QRegularExpression kNumero(QStringLiteral(" \\(nº \\d+\\)$"));
    for (int i = 0; i < lista.size(); ++i)
        if (plataforma::compararTexto(lista[i], crudo[i]) != 0 &&
            plataforma::compararTexto(QString(lista[i]).remove(kNumero), crudo[i]) != 0) {
            st.SkipWithError(qPrintable(QString("nombre %1 distinto: '%2' / '%3'").arg(i).arg(lista[i], crudo[i])));
            return false;
        }
    return true;
}

void medirCrudo(benchmark::State& st, const char* sql) { bench::leerCrudoEnBucle(st, entorno().ruta, sql); }

// ---- The dialog library's lists ------------------------------------------------------------

// The first letter typed into a pick list of records on screen (its type-ahead search): the
// letter, its time, and whether the entry it reached begins with it.
struct PrimeraLetra {
    QChar letra;
    qint64 ns = -1;
    bool hallada = false;
};

struct Observado {
    std::optional<QStringList>* captura = nullptr;
    PrimeraLetra* letra = nullptr;
};

// Types the letter into the list where the user types it: the dropped list, or the list closed.
void teclearPrimeraLetra(QWidget* ventana, PrimeraLetra& l) {
    auto* lista = ventana->findChild<QComboBox*>("List_box");
    if (!lista || lista->count() == 0) return;
    if (l.letra.isNull()) l.letra = lista->itemText(lista->count() - 1).at(0);
    const bool abierta = lista->view()->isVisible();
    QObject* destino = abierta ? static_cast<QObject*>(lista->view()) : lista;
    QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(l.letra));
    QElapsedTimer reloj;
    reloj.start();
    QApplication::sendEvent(destino, &k);
    l.ns = reloj.nsecsElapsed();
    const QString elegida = abierta ? lista->view()->currentIndex().data().toString() : lista->currentText();
    l.hallada = elegida.startsWith(l.letra, Qt::CaseInsensitive);
}

void cerrarAlMostrar(QWidget* ventana, void* contexto) {
    auto* o = static_cast<Observado*>(contexto);
    if (o->captura) {
        *o->captura = Entorno::textosDe(ventana);
        capturar(ventana);
    }
    if (o->letra) teclearPrimeraLetra(ventana, *o->letra);
    ventana->close();
}

// A list of the library as a window asks it: its query and column, free text or not, dropped
// down or not; and the raw reading of the same names.
struct ListaRS {
    QString tabla;
    QString campo;
    bool libre;
    int desplegado;
    const char* crudo;
};

void listaRS(benchmark::State& st, const char* nombre, const ListaRS& l) {
    entorno();
    st.counters["filas"] = 0;
    const bench::DialogosQuorvel biblioteca = bench::cargarDialogos(st);
    if (!biblioteca) return;
    quorvel::_Class1* const dialogos = biblioteca.clase.get();
    const auto observar = biblioteca.observar;
    const auto preguntar = [&] {
        return l.libre ? dialogos->Preguntar_ListBox_RS_Libre("Lista", "Seleccione:", QString(), entorno().ruta, l.tabla,
                                                              l.campo, QString(), 0, 0, 0, 7500, std::int16_t(l.desplegado))
                       : dialogos->Preguntar_ListBox_RS("Lista", "Seleccione:", QString(), entorno().ruta, l.tabla,
                                                        l.campo, QString(), 0, 0, 0, 7500, std::int16_t(l.desplegado));
    };
    Observado obs;
    std::optional<QStringList> vista;
    obs.captura = &vista;
    observar(&cerrarAlMostrar, &obs);
    g_nombreCaptura = QString::fromUtf8(nombre);
    preguntar();
    obs.captura = nullptr;
    QStringList esperada = leerCrudo(l.crudo);
    if (!l.libre && !esperada.isEmpty()) esperada.prepend(QString());  // the empty choice first
    if (!vista) st.SkipWithError("la lista no se mostró");
    else if (mismaLista(st, *vista, esperada)) {
        for (auto _ : st) benchmark::DoNotOptimize(preguntar());
        st.counters["filas"] = double(vista->size());
    }
    observar(nullptr, nullptr);
    entorno().preguntado(st);
}

#define LISTA_RS(id, nombre, ...)                                                                   \
    void BM_##id(benchmark::State& st) { listaRS(st, nombre, ListaRS{__VA_ARGS__}); }                 \
    BENCHMARK(BM_##id)->Name(nombre)->Unit(benchmark::kMillisecond);                                   \
    void BM_##id##_crudo(benchmark::State& st) { medirCrudo(st, ListaRS{__VA_ARGS__}.crudo); }       \
    BENCHMARK(BM_##id##_crudo)->Name(nombre "/crudo")->Unit(benchmark::kMillisecond);

// A product for a sheet's line ("Añadir producto"), the products of a supplier's price list
// and of a condition: every product row, the name column.
LISTA_RS(Productos_elegir, "listas/productos/elegir", "SELECT * FROM PRODUCTOS WHERE NUMPRODUCTO <> 0", "PRODUCTO",
         false, 0, "SELECT PRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY PRODUCTO")
// "Buscar por Nombre de la Ficha" in the production sheets (dropped down).
LISTA_RS(Fichas_buscar, "listas/fichas/buscar", "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0",
         "NOMBREFICHA", false, 1,
         "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 ORDER BY NOMBREFICHA")
// A sheet added to a menu or a carta, from every classification.
LISTA_RS(Fichas_anadir, "listas/fichas/anadir_a_menu",
         "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA<>'' AND [RB]=False ORDER BY [NOMBREFICHA]ASC",
         "NOMBREFICHA", false, 0,
         "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA<>'' AND RB=0 ORDER BY NOMBREFICHA")
// "Buscar por Nombre de la Receta base" (dropped down).
LISTA_RS(Recetas_buscar, "listas/recetas_base/buscar",
         "SELECT * FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 1", "NOMBREFICHA", false, 1,
         "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 1 ORDER BY NOMBREFICHA")
// "Buscar por Nombre del Proveedor".
LISTA_RS(Proveedores_buscar, "listas/proveedores/buscar", "SELECT * FROM [Proveedores] WHERE [Proveedor] <>''",
         "Proveedor", false, 0, "SELECT PROVEEDOR FROM PROVEEDORES WHERE PROVEEDOR <> '' ORDER BY PROVEEDOR")
// A supplier added to a product's price list.
LISTA_RS(Proveedores_anadir, "listas/proveedores/anadir_a_producto", "SELECT * FROM PROVEEDORES", "PROVEEDOR", false,
         0, "SELECT PROVEEDOR FROM PROVEEDORES ORDER BY PROVEEDOR")
// "Buscar por Razón comercial" of the clients.
LISTA_RS(Clientes_razon, "listas/clientes/buscar_razon",
         "SELECT * FROM [Clientes] WHERE [razoncomercial] <>'' AND [idclientes]<>0", "razoncomercial", false, 0,
         "SELECT razoncomercial FROM CLIENTES WHERE razoncomercial <> '' AND idclientes <> 0 ORDER BY razoncomercial")
// "Buscar por Nombre del Vino" (each name once).
LISTA_RS(Vinos_buscar, "listas/vinos/buscar", "SELECT Distinct nombre FROM [Vinos] WHERE [nombre] <>''", "nombre",
         false, 0, "SELECT DISTINCT nombre FROM Vinos WHERE nombre <> '' ORDER BY nombre")
// "Buscar por Nombre del Menú" (dropped down).
LISTA_RS(Menus_buscar, "listas/menus/buscar", "SELECT * FROM [Menus] WHERE [nombre] <>''", "nombre", false, 1,
         "SELECT nombre FROM Menus WHERE nombre <> '' ORDER BY nombre")
// "Buscar por Nombre de la Carta" (dropped down).
LISTA_RS(Cartas_buscar, "listas/cartas/buscar", "SELECT * FROM [Carta] WHERE [nombre] <>''", "nombre", false, 1,
         "SELECT nombre FROM Carta WHERE nombre <> '' ORDER BY nombre")
// A new product's unit in a sheet (free text over the units the products use).
LISTA_RS(Unidades_libre, "listas/productos/unidades_libre",
         "SELECT DISTINCT UNIDADES FROM PRODUCTOS WHERE UNIDADES <> '' AND NUMPRODUCTO <> 0", "UNIDADES", true, 0,
         "SELECT DISTINCT UNIDADES FROM PRODUCTOS WHERE UNIDADES <> '' AND NUMPRODUCTO <> 0 ORDER BY UNIDADES")

// ---- The program's own lists ----------------------------------------------------------------

template <class F>
void listaPropia(benchmark::State& st, const char* nombre, F preguntar, const char* sqlCrudo) {
    Entorno& e = entorno();
    st.counters["filas"] = 0;
    std::optional<QStringList> vista;
    e.captura = &vista;
    g_nombreCaptura = QString::fromUtf8(nombre);
    preguntar();
    e.captura = nullptr;
    if (!vista) st.SkipWithError("la lista no se mostró");
    else if (mismaLista(st, *vista, leerCrudo(sqlCrudo))) {
        for (auto _ : st) preguntar();
        st.counters["filas"] = double(vista->size());
    }
    e.preguntado(st);
}

// The client's full name as the list writes it: name and surnames, one space between those
// given.
#define NOMBRE_CLIENTE                                                                                                 \
    "SELECT trim(CASE WHEN a2 <> '' THEN (CASE WHEN m <> '' THEN m || ' ' ELSE '' END) || a2 ELSE m END) AS n "       \
    "FROM (SELECT CASE WHEN a1 <> '' THEN (CASE WHEN nom <> '' THEN nom || ' ' ELSE '' END) || a1 ELSE nom END AS m, " \
    "a2 FROM (SELECT coalesce(nombre, '') AS nom, coalesce(apellido1, '') AS a1, coalesce(apellido2, '') AS a2 "       \
    "FROM CLIENTES WHERE IdClientes <> 0)) WHERE n <> '' ORDER BY n COLLATE NOCASE"

// "Buscar por Nombre del Cliente": every client's full name.
void BM_Clientes_nombre(benchmark::State& st) {
    listaPropia(
        st, "listas/clientes/buscar_nombre",
        [] { socios::Preguntar_cliente("Seleccione el cliente:", "Buscar por Nombre del Cliente"); }, NOMBRE_CLIENTE);
}
BENCHMARK(BM_Clientes_nombre)->Name("listas/clientes/buscar_nombre")->Unit(benchmark::kMillisecond);
void BM_Clientes_nombre_crudo(benchmark::State& st) { medirCrudo(st, NOMBRE_CLIENTE); }
BENCHMARK(BM_Clientes_nombre_crudo)->Name("listas/clientes/buscar_nombre/crudo")->Unit(benchmark::kMillisecond);

// "Imprimir varias Fichas de Producción": every production sheet, to tick.
// Two sheets of one name are labelled with their numbers, as the list shows them.
#define FICHA_CON_NUMERO                                                                                   \
    "CASE WHEN COUNT(*) OVER (PARTITION BY upper(trim(NOMBREFICHA))) > 1 "                                 \
    "THEN NOMBREFICHA || ' (nº ' || COALESCE(NUMFICHA, IDFICHA) || ')' ELSE NOMBREFICHA END"
const char* const kFichasCrudo = "SELECT " FICHA_CON_NUMERO
                                 " FROM FICHASPRODUCCION WHERE RB = 0 AND IDFICHA <> -1 AND NOMBREFICHA <> '' "
                                 "ORDER BY 1 COLLATE NOCASE, IDFICHA";
void BM_Fichas_varias(benchmark::State& st) {
    listaPropia(
        st, "listas/fichas/varias",
        [] {
            fichas::Preguntar_fichas("Seleccione las Fichas de Producción a imprimir:",
                                     "Paso 1/3 - Imprimir varias Fichas de Producción");
        },
        kFichasCrudo);
}
BENCHMARK(BM_Fichas_varias)->Name("listas/fichas/varias")->Unit(benchmark::kMillisecond);
void BM_Fichas_varias_crudo(benchmark::State& st) { medirCrudo(st, kFichasCrudo); }
BENCHMARK(BM_Fichas_varias_crudo)->Name("listas/fichas/varias/crudo")->Unit(benchmark::kMillisecond);

// The same with the base recipes (every sheet of the file).
const char* const kFichasRbCrudo =
    "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' ORDER BY NOMBREFICHA";
void BM_Fichas_varias_rb(benchmark::State& st) {
    listaPropia(
        st, "listas/fichas/varias_con_recetas",
        [] {
            fichas::Preguntar_fichas_RB("Seleccione las Fichas a imprimir:",
                                        "Paso 1/3 - Imprimir varias Fichas de Producción");
        },
        kFichasRbCrudo);
}
BENCHMARK(BM_Fichas_varias_rb)->Name("listas/fichas/varias_con_recetas")->Unit(benchmark::kMillisecond);
void BM_Fichas_varias_rb_crudo(benchmark::State& st) { medirCrudo(st, kFichasRbCrudo); }
BENCHMARK(BM_Fichas_varias_rb_crudo)->Name("listas/fichas/varias_con_recetas/crudo")->Unit(benchmark::kMillisecond);

// "Imprimir varios Menús": every menu, read in key order as the window reads them, to tick.
const char* const kMenusCrudo = "SELECT nombre FROM Menus WHERE COALESCE(nombre, '') <> '' ORDER BY nombre";
void BM_Menus_varios(benchmark::State& st) {
    listaPropia(
        st, "listas/menus/varios",
        [] {
            QStringList nombres;
            {
                plataforma::ConexionBD bd(entorno().ruta, true);
                QSqlQuery q = bd.consulta("SELECT nombre FROM Menus WHERE COALESCE(nombre, '') <> '' ORDER BY IdMenu");
                while (q.next()) nombres << q.value(0).toString();
            }
            shell::Preguntar_item_check("Paso 1/1 - Imprimir Menús de Degustación",
                                        "Seleccione los Menús de Degustación a imprimir:", nombres);
        },
        kMenusCrudo);
}
BENCHMARK(BM_Menus_varios)->Name("listas/menus/varios")->Unit(benchmark::kMillisecond);
void BM_Menus_varios_crudo(benchmark::State& st) { medirCrudo(st, kMenusCrudo); }
BENCHMARK(BM_Menus_varios_crudo)->Name("listas/menus/varios/crudo")->Unit(benchmark::kMillisecond);

// ---- The keyed lists ------------------------------------------------------------------------

// The keyed list as a window fills it again (registro::llenarLista: every entry with its
// record's key, the entry shown kept by its key), beside the plain fill of the same texts into
// a plain combo (`QComboBox::addItems`, `/qt_addItems`). The texts are the sample's product
// names in their order, numbered again past the last one ("NAME (2)") up to `n` entries; the
// key of each is its place.
QList<registro::EntradaLista> entradasClave(int n) {
    static QStringList nombres;
    if (nombres.isEmpty()) nombres = leerCrudo("SELECT PRODUCTO FROM PRODUCTOS WHERE PRODUCTO <> '' ORDER BY PRODUCTO");
    QList<registro::EntradaLista> r;
    r.reserve(n);
    for (int i = 0; i < n && !nombres.isEmpty(); ++i) {
        const QString& nombre = nombres[i % nombres.size()];
        r.append({QVariant(qint64(i + 1)), i < nombres.size() ? nombre : QString("%1 (%2)").arg(nombre).arg(i / nombres.size() + 1)});
    }
    return r;
}

void BM_Lista_con_clave(benchmark::State& st, int n) {
    entorno();
    const QList<registro::EntradaLista> entradas = entradasClave(n);
    QComboBox lista;
    registro::llenarLista(&lista, entradas);
    registro::elegirEnLista(&lista, entradas[entradas.size() / 2].clave, entradas[entradas.size() / 2].nombre);
    for (auto _ : st) registro::llenarLista(&lista, entradas);
    if (registro::claveEnLista(&lista) != entradas[entradas.size() / 2].clave || lista.count() != entradas.size() + 1)
        st.SkipWithError("la lista no muestra la entrada de antes");
    st.counters["filas"] = double(lista.count());
}

void BM_Lista_con_clave_qt(benchmark::State& st, int n) {
    entorno();
    const QList<registro::EntradaLista> entradas = entradasClave(n);
    QStringList textos;
    for (const registro::EntradaLista& e : entradas) textos << e.nombre;
    QComboBox lista;
    const auto llenar = [&] {
        const QSignalBlocker bloqueo(&lista);
        const int antes = lista.currentIndex();
        lista.clear();
        lista.addItem(" ");
        lista.addItems(textos);
        lista.setCurrentIndex(antes);
    };
    llenar();
    lista.setCurrentIndex(int(textos.size() / 2) + 1);
    for (auto _ : st) llenar();
    st.counters["filas"] = double(lista.count());
}

// A pick list of records at `n` products ("Añadir producto" of a sheet, at a kitchen of n
// products): registro::elegirEntrada with every entry, through the prompt seam, on the dialog
// library's list of records, dropped down; the observer closes it as soon as it is on screen
// (its drop-down, which measures its widest entry, included). It must open within 0,3 s at
// 100 000 products, as the long keyed lists do.
void BM_Elegir_registro(benchmark::State& st, int n) {
    entorno();
    st.counters["filas"] = 0;
    const bench::DialogosQuorvel biblioteca = bench::cargarDialogos(st);
    if (!biblioteca) return;
    const QList<registro::EntradaLista> entradas = entradasClave(n);
    Observado obs;
    std::optional<QStringList> vista;
    obs.captura = &vista;
    biblioteca.observar(&cerrarAlMostrar, &obs);
    g_registros = biblioteca.clase.get();
    g_nombreCaptura = QStringLiteral("listas_con_clave_elegir");
    const auto preguntar = [&] {
        return registro::elegirEntrada("Paso 1/2 - Añadir producto a la Ficha de Producción",
                                       "A continuación, seleccione el producto que desea añadir:", entradas);
    };
    preguntar();
    obs.captura = nullptr;
    if (!vista || vista->size() != entradas.size() + 1 || !vista->first().isEmpty())
        st.SkipWithError(qPrintable(QString("la lista muestra %1 entradas de %2 y la vacía")
                                        .arg(vista ? vista->size() : 0)
                                        .arg(entradas.size())));
    else {
        for (auto _ : st) benchmark::DoNotOptimize(preguntar());
        st.counters["filas"] = double(vista->size());
    }
    g_registros = nullptr;
    biblioteca.observar(nullptr, nullptr);
    entorno().preguntado(st);
}

// ---- The whole keyed pick ---------------------------------------------------------------------

// "Añadir producto" of the production-sheet window on a copy of the sample grown to `n` products
// (the sample's products again under new names and numbers, "NAME 2", up to `n`), as the user
// makes it: the button clicked, the catalogue read (registro::entradasGuardadas), the pick list
// of records built, shown and dropped down (its widest entry measured); the observer closes it as
// soon as it is on screen, and the command ends there. Each round of `/primera` follows another
// program's commit to PRODUCTOS, made untimed, so that the catalogue is read again; each round of
// `/segunda` opens the list again with nothing changed, and reads nothing. Before timing, the
// list is checked to hold every product and the empty first item; the counter
// `primera_del_proceso_ms` is that first opening in the process (cold font and style caches).
// Both must open within 0,3 s at 100 000 products. `/segunda/primera_letra` times only the first
// letter typed into the list of each round of `/segunda` (the first letter of the list's last
// entry, in the dropped list; typed at the untimed first pick too), a pick repeated with nothing
// changed: its type-ahead index, kept with the names the pick keeps, is not made again.
QString copiaConProductos(int n) {
    static QHash<int, QString> hechas;
    if (hechas.contains(n)) return hechas.value(n);
    const QString ruta = entorno().carpeta.filePath(QString("productos_%1.mdb").arg(n));
    QFile::copy(entorno().ruta, ruta);
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    bench::ConexionCruda c(ruta, false);
    const auto contar = [&] {
        crudo::Sentencia s(c.h(), "SELECT COUNT(*) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0");
        return s.paso() ? int(s.entero(0)) : 0;
    };
    const int base = contar();
    c.ejecutar("BEGIN");
    for (int vez = 2; base > 0 && contar() < n; ++vez) {
        crudo::Sentencia s(c.h(),
                           "INSERT INTO PRODUCTOS (PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) "
                           "SELECT PRODUCTO || ' ' || ?1, UNIDADES, preciomediodecompra, NUMPRODUCTO + ?1 * 1000000 "
                           "FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 AND NUMPRODUCTO < 1000000 ORDER BY IDPRODUCTO LIMIT ?2");
        s.entero(1, vez).entero(2, n - contar());
        s.paso();
    }
    c.ejecutar("COMMIT");
    hechas.insert(n, ruta);
    return ruta;
}

void BM_Anadir_producto(benchmark::State& st, int n, bool tablaCambiada, bool primeraLetra) {
    entorno();
    st.counters["filas"] = 0;
    const bench::DialogosQuorvel biblioteca = bench::cargarDialogos(st);
    if (!biblioteca) return;
    const QString antes = shell::Ruta_base_datos;
    shell::Ruta_base_datos = copiaConProductos(n);
    int productos = 0;
    {
        bench::ConexionCruda c(shell::Ruta_base_datos);
        crudo::Sentencia s(c.h(), "SELECT COUNT(*) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 AND PRODUCTO <> ''");
        if (s.paso()) productos = int(s.entero(0));
    }
    {
        auto w = std::make_unique<fichas::Fichas_de_Produccion>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1160, 760);
        w->show();
        w->Timer1_Timer();
        QApplication::processEvents();
        auto* paras = w->findChild<QComboBox*>("Paras");
        auto* raciones = w->findChild<QLineEdit*>("num_raciones");
        auto* anadir = w->findChild<QPushButton*>(QString::fromUtf8("Añadir_producto"));
        if (!paras || !raciones || !anadir) {
            st.SkipWithError("la ventana de fichas no tiene su orden «Añadir producto»");
        } else {
            paras->setEditText("GUARNICIÓN");
            if (raciones->text().trimmed().isEmpty() || raciones->text().trimmed() == "0") raciones->setText("4");
            Observado obs;
            std::optional<QStringList> vista;
            obs.captura = &vista;
            // The first letter is typed at the first pick too, untimed: each timed one repeats it.
            PrimeraLetra letra;
            if (primeraLetra) obs.letra = &letra;
            biblioteca.observar(&cerrarAlMostrar, &obs);
            g_registros = biblioteca.clase.get();
            g_nombreCaptura = QStringLiteral("listas_con_clave_anadir_producto");
            // Another program changes a product's price: the catalogue may have changed.
            bench::ConexionCruda otro(shell::Ruta_base_datos, false);
            static int vuelta = 0;
            const auto cambiarTabla = [&] {
                crudo::Sentencia s(otro.h(), "UPDATE PRODUCTOS SET preciomediodecompra = ?1 WHERE IDPRODUCTO = "
                                             "(SELECT MIN(IDPRODUCTO) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0)");
                s.real(1, 1.0 + (++vuelta % 7));
                s.paso();
            };
            const QString clave = "SELECT IDPRODUCTO, PRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0";
            cambiarTabla();
            QElapsedTimer reloj;
            reloj.start();
            anadir->click();
            const double primera = double(reloj.nsecsElapsed()) / 1e6;
            obs.captura = nullptr;
            if (!vista || vista->size() != productos + 1 || !vista->first().isEmpty()) {
                st.SkipWithError(qPrintable(QString("la lista muestra %1 entradas de %2 y la vacía")
                                                .arg(vista ? vista->size() : 0)
                                                .arg(productos)));
            } else {
                const int leidas = registro::lecturasGuardadas(clave);
                int rondas = 0;
                for (auto _ : st) {
                    if (tablaCambiada) {
                        st.PauseTiming();
                        cambiarTabla();
                        st.ResumeTiming();
                    }
                    letra.ns = -1;
                    anadir->click();
                    ++rondas;
                    if (primeraLetra) {
                        if (letra.ns < 0 || !letra.hallada) {
                            st.SkipWithError(qPrintable(QString("la letra «%1» no halla su entrada").arg(letra.letra)));
                            break;
                        }
                        st.SetIterationTime(double(letra.ns) / 1e9);
                    }
                }
                obs.letra = nullptr;
                const int lecturas = registro::lecturasGuardadas(clave) - leidas;
                if (lecturas != (tablaCambiada ? rondas : 0))
                    st.SkipWithError(qPrintable(QString("%1 lecturas del catálogo en %2 aperturas").arg(lecturas).arg(rondas)));
                st.counters["filas"] = double(vista->size());
                // Every benchmark of the program reports the same counters (the CSV output takes
                // its columns from the first): the reads and the run's first click go in the label.
                st.SetLabel(QString("lecturas=%1 primera_del_proceso_ms=%2").arg(lecturas).arg(primera, 0, 'f', 1).toStdString());
            }
            g_registros = nullptr;
            biblioteca.observar(nullptr, nullptr);
        }
        w->hide();
    }
    QApplication::processEvents();
    shell::Ruta_base_datos = antes;
    entorno().preguntado(st);
}

void registrarListasConClave() {
    for (const bool cambiada : {true, false}) {
        const std::string nombre = std::string("listas/con_clave/anadir_producto/100000/") + (cambiada ? "primera" : "segunda");
        benchmark::RegisterBenchmark(nombre.c_str(), BM_Anadir_producto, 100000, cambiada, false)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("listas/con_clave/anadir_producto/100000/segunda/primera_letra", BM_Anadir_producto,
                                 100000, false, true)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    for (const int n : {20000, 100000}) {
        const std::string nombre = "listas/con_clave/" + std::to_string(n);
        benchmark::RegisterBenchmark(nombre.c_str(), BM_Lista_con_clave, n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((nombre + "/qt_addItems").c_str(), BM_Lista_con_clave_qt, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("listas/con_clave/elegir/" + std::to_string(n)).c_str(), BM_Elegir_registro, n)
            ->Unit(benchmark::kMillisecond);
    }
}
const bool g_listasConClave = (registrarListasConClave(), true);

}  // namespace
