// An amount answered as one separator alone ("," or "."), in every amount prompt that a command
// of a record window raises: the prompts whose windows count it as 0 answer it as they answer 0,
// through the library's real window and through a scripted answer alike; every other amount
// prompt says that it is no number and asks again.
//
// A separator typed into a whole number ("1.500", "1.5", "1,") in every whole-number box, editable
// cell and amount prompt of a record window (found by the kind and key rule of each): either key
// types the decimal separator, so the value is refused with the box's message (or rounded), never
// read with a thousands point (1 500). A second separator, typed or pasted ("2..", "1,5,",
// "12.345.678"), is dropped by the key rule: what is left is taken as the number it is ("2," is
// 2) or refused with the entry's message, never made another number (1 for what cannot be read).
//
// The windows are shared out between the runs of this program (PRUEBA_PARTE of PRUEBA_PARTES;
// variantePrueba); each walks the commands of its windows once for both checks.
#include "../dialogs/conductor.h"
#include "camino_widget.h"
#include "registro_guardable.h"
#include "guion.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "recorrido_ordenes.h"
#include "registro/formulario_registro.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"
#include "vigia_modal.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;

namespace {

// The amount prompts whose windows count an answer made of one separator alone (the decimal or
// the group separator) as 0: the window that raises it (its name in the main window's registry)
// and the prompt's title.
struct ConCero {
    QString ventana;
    QString titulo;
};
const QList<ConCero> kConCero{
    // A product's supplier prices.
    {"Productos", "Paso 2/2 - Añadir proveedor a la ficha del Producto"},
    {"Productos", "Modificar Precio de venta del Producto"},
    // The supplier's product and wine lists.
    {"Proveedores", "Paso 2/2 - Añadir Producto a la ficha del Proveedor"},
    {"Proveedores", "Paso 3/3 - Añadir Vino a la ficha del Proveedor"},
    {"Proveedores", "Modificar Precio de venta del Producto"},
    {"Proveedores", "Modificar Precio de venta del Vino"},
    // A wine's stock movements, grape varieties and distributors.
    {"vinos", "Paso 2/4 - Añadir movimiento al Almacén"},
    {"vinos", "Paso 4/4 - Añadir movimiento al Almacén"},
    {"vinos", "Paso 2/4 - Modificar movimiento del Almacén"},
    {"vinos", "Paso 4/4 - Modificar movimiento del Almacén"},
    {"vinos", "Varieda de uva"},
    {"vinos", "Paso 2/2 - Añadir distribuidor del Vino"},
    {"vinos", "Modificar Precio de venta del Vino"},
    // The yield test's waste and applications.
    {"Test_rendimiento", "Paso 1/2 - Modificar mermas del Producto"},
    {"Test_rendimiento", "Paso 2/2 - Modificar mermas del Producto"},
    {"Test_rendimiento", "Paso 2/5 - Añadir nueva aplicación"},
    {"Test_rendimiento", "Paso 3/5 - Añadir nueva aplicación"},
    {"Test_rendimiento", "Paso 4/5 - Añadir nueva aplicación"},
    {"Test_rendimiento", "Paso 5/5 - Añadir nueva aplicación"},
    {"Test_rendimiento", "Paso 2/5 - Modificar aplicación"},
    {"Test_rendimiento", "Paso 3/5 - Modificar aplicación"},
    {"Test_rendimiento", "Paso 4/5 - Modificar aplicación"},
    {"Test_rendimiento", "Paso 5/5 - Modificar aplicación"},
    // The portions served, cell by cell and in the quick fill.
    {"Control_raciones", "Control de raciones de la Carta - Nº raciones"},
};

bool conCero(const QString& ventana, const QString& titulo) {
    return std::any_of(kConCero.cbegin(), kConCero.cend(),
                       [&](const ConCero& c) { return c.ventana == ventana && c.titulo == titulo; });
}

// The test data within the walk's reach of every such prompt, for the windows that need it: SQL
// run before the window opens, and the answer to its lists of the database (else the walk's).
struct Preparacion {
    QString ventana;
    QString sql;
    QString eleccion;
};
const QList<Preparacion> kPreparaciones{
    // Every supplier sells wines as well as products, so that the wine list of the one shown is
    // on screen with a row; the wine chosen to add is one none of them sells.
    {"Proveedores",
     "UPDATE PROVEEDORES SET TIPODEPRODUCTO = 'VINOS Y LICORES';"
     "INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) SELECT IDPROVEEDOR, 2, 22.5 FROM PROVEEDORES "
     "WHERE IDPROVEEDOR NOT IN (SELECT IDPROVEEDOR FROM PROVVINO);",
     "MARTÍN CÓDAX"},
    // The wine shown first has a distributor.
    {"vinos", "INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES (4, 3, 9.0);", {}},
    // The supplier first in the lists of "Añadir proveedor" and "Añadir distribuidor" is on no
    // product's or wine's card.
    {"Productos", "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (90, 'AAA PRUEBA');", {}},
    {"vinos",
     "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR, TIPODEPRODUCTO) VALUES (90, 'AAA PRUEBA', 'VINOS Y LICORES');",
     {}},
};

// The walk's answers: an amount prompt is given what it offers (or 1), so that a wizard goes on
// to its next step; the rest as the command walk answers.
class ContestadorImportes : public Contestador {
public:
    Respuesta atender(const Peticion& p) override {
        if (p.tipo != "Preguntar_Importe") return Contestador::atender(p);
        pedidas << p;
        if (pedidas.size() > 40) return Respuesta::cancelar();
        const QString defecto = p.datos.value("Default").toString();
        return Respuesta::texto_(defecto.trimmed().isEmpty() ? QString("1") : defecto);
    }
};

// What a prompt answers to 0: the answer every prompt that counts a lone separator as 0 must give.
QString ceroDe(const Peticion& p) { return respuestaImporte("0", p.datos.value("Formato").toString()).value_or("?"); }

// The keys typed into every whole-number entry: a separator by either key, before three digits, one
// or none.
const QStringList kTecleos{"1.500", "2.000", "1.5", "1,", "1."};
// A second separator, typed key by key and pasted whole.
const QStringList kSegundoSeparador{"2..", "1,5,", "12.345.678"};
struct Entrada {
    QString teclas;
    bool pegada = false;
    QString texto() const { return QString("'%1' %2").arg(teclas, pegada ? "pegado" : "tecleado"); }
};
// Every entry tried in a whole-number box, cell or prompt.
QList<Entrada> entradas() {
    QList<Entrada> r;
    for (const QString& t : kTecleos) r << Entrada{t, false};
    for (const QString& t : kSegundoSeparador) r << Entrada{t, false} << Entrada{t, true};
    return r;
}

// The number the key rule leaves of `teclas` in an entry of `largo` characters (0: any): either
// separator key types the decimal separator, a second one is dropped, and so is every key once the
// entry is full: "2.." leaves "2," (2), "1,5," leaves "1,5" (1,5), "12.345.678" leaves "12,34" in
// five characters and "12," in three (12). A whole-number entry takes it when it is whole, and
// nothing else; nothing when the keys hold no second separator.
std::optional<double> valorDeLaRegla(const QString& teclas, int largo = 0) {
    if (teclas.count(QRegularExpression("[.,]")) < 2) return std::nullopt;
    QString t;
    for (QChar c : teclas) {
        if (largo > 0 && t.size() >= largo) break;
        const bool separador = c == u'.' || c == u',';
        if (!separador) t += c;
        else if (!t.contains(separadorDecimal())) t += separadorDecimal();
    }
    return LeerNumero(t);
}

// The number the keys `teclas` give when their separator is read as a thousands point (their
// digits joined: 1 500 for "1.500"); nothing when that is a number the separator read as the
// decimal one rounds to ("1," is 1 either way).
std::optional<double> comoMiles(const QString& teclas) {
    QString cifras = teclas, decimal = teclas;
    cifras.remove(QRegularExpression("[^0-9]"));
    decimal.replace(separadorMiles(), separadorDecimal());
    const double unido = cifras.toDouble(), leido = LeerNumero(decimal);
    if (unido == std::floor(leido) || unido == std::ceil(leido)) return std::nullopt;
    return unido;
}

// The key options of a box (or of the editable list it types for).
int opcionesDe(QWidget* campo) {
    auto* c = qobject_cast<QComboBox*>(campo);
    return shell::opcionesTeclas(campo) | (c && c->lineEdit() ? shell::opcionesTeclas(c->lineEdit()) : 0);
}
QLineEdit* lineaDe(QWidget* campo) {
    if (auto* c = qobject_cast<QComboBox*>(campo)) return c->lineEdit();
    return qobject_cast<QLineEdit*>(campo);
}
// The characters a box takes (its length, given to it or to the line of an editable list).
int largoDe(QWidget* campo) {
    const int largo = shell::longitudLimitada(campo);
    return largo > 0 ? largo : shell::longitudLimitada(lineaDe(campo));
}
// A whole-number entry: the whole-number key rule (as a box of the whole-number kind has it).
bool deEnteros(QWidget* campo) { return opcionesDe(campo) & shell::kSoloDigitos; }
// Whether its key rule types a separator at all (a box of digits only drops it as any other key).
bool tomaSeparador(QWidget* campo) {
    return shell::teclaNumerica(QString(separadorMiles()), "1", 1, opcionesDe(campo)).has_value();
}

using pruebas::alAlcance;

// The columns that hold the number `n` in more rows than they did (`antes`).
QStringList columnasCon(const EntornoPrueba::Valores& antes, const EntornoPrueba::Valores& despues, double n) {
    QStringList r;
    for (auto c = despues.cbegin(); c != despues.cend(); ++c)
        for (auto v = c.value().cbegin(); v != c.value().cend(); ++v) {
            bool ok = false;
            const double x = v.key().startsWith(u'#') ? v.key().mid(1).toDouble(&ok) : v.key().toDouble(&ok);
            if (ok && x == n && v.value() > antes.value(c.key()).value(v.key())) r << c.key();
        }
    return r;
}

// What the keys typed into the whole-number entries of one window ended in.
struct CuentaEnteros {
    int rechazados = 0;   // refused with a message (the box's, the cell's or the prompt's)
    int tomados = 0;      // taken as a number the separator read as the decimal one gives
    int sinSeparador = 0; // entries whose keys drop a separator as any other key (digits only)
    int fuera = 0;        // boxes out of reach (disabled, read-only, on a hidden tab or frame)
    int sinGuardar = 0;   // boxes of a figure no save writes
    QStringList avisos;
    QString texto() const {
        return QString("%1 rechazados con su mensaje, %2 tomados sin leer miles; pasados por alto: %3 que no "
                       "escriben separadores, %4 fuera de alcance, %5 que no se guardan")
            .arg(rechazados)
            .arg(tomados)
            .arg(sinSeparador)
            .arg(fuera)
            .arg(sinGuardar);
    }
};

}  // namespace

class PruebaSeparadorSolo : public PruebaOrdenes {
    Q_OBJECT

    // Every command of record window `v`, found on the window (the rows of a grid after the
    // walk's first ones too, where a double click on that column asked an amount): the amount
    // prompts met, once per title.
    // `preparada`: the window's own test data is in the file already.
    QList<Peticion> recorrer(const Ventana& v, bool preparada) {
        QList<Peticion> r;
        ContestadorImportes c;
        if (!preparada && !v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        for (const Preparacion& p : kPreparaciones) {
            if (p.ventana != v.nombre) continue;
            EntornoPrueba::ejecutarSql(bd_, p.sql);
            c.eleccion = p.eleccion;
        }
        QPointer<Formulario_registro> w = abrir(v.nombre);
        if (!w) return r;
        QStringList ordenes = ordenesConSolapas(w);
        QSet<QString> ampliadas;
        // A window of the program that a command shows modally would wait for a user.
        pruebas::VigiaModal vigia(500);
        bool reabrir = false;
        for (int i = 0; i < ordenes.size(); ++i) {
            const QString id = ordenes[i];
            if (!reabrirSiHaceFalta(w, v.nombre, c, reabrir)) break;
            const QString orden = elegirSolapa(w, id);
            c.reiniciar();
            const QStringList antes = foto(w);
            const bool hecha = hacerOrden(w, ordenes, id, orden);
            bool importe = false;
            for (const Peticion& p : c.pedidas) {
                if (p.tipo != "Preguntar_Importe") continue;
                importe = true;
                if (std::none_of(r.cbegin(), r.cend(), [&p](const Peticion& q) { return q.titulo == p.titulo; }))
                    r << p;
            }
            // A double click on a grid's cell that asked an amount: the same column of the rows
            // below asks too, perhaps something else (an application after the waste).
            static const QRegularExpression kDoble("^doble:(.+):2:(\\d+)$");
            const QRegularExpressionMatch m = kDoble.match(orden);
            if (importe && m.hasMatch() && !ampliadas.contains(m.captured(1))) {
                ampliadas.insert(m.captured(1));
                const QString solapa = id.startsWith("en:") ? id.left(id.indexOf('|') + 1) : QString();
                for (int f = 3; f < 16; ++f)
                    ordenes << solapa + QString("doble:%1:%2:%3").arg(m.captured(1)).arg(f).arg(m.captured(2));
            }
            if (!hecha) continue;
            if (haCambiado(w, antes)) reabrir = true;
        }
        vigia.detener();
        cerrarVentanas(c);
        return r;
    }

    // The amount prompts of window `v` (recorrer), walked once in a run of the test program: the
    // first test function that needs them walks the window.
    QList<Peticion> preguntasDe(const Ventana& v, bool preparada = false) {
        static QHash<QString, QList<Peticion>> vistas;
        if (!vistas.contains(v.nombre)) vistas.insert(v.nombre, recorrer(v, preparada));
        return vistas.value(v.nombre);
    }

    // The typed work given up: the record shown again as stored.
    static void descartar(Formulario_registro* r) {
        r->establecerModificado(false);
        r->localizarId(r->Id_registro());
    }

    // Entry `e` typed key by key or pasted into a whole-number entry by `entrar` (a box, or a
    // cell's editor it opens; false when it cannot), which leaves it, then the record saved:
    // refused with a message (by the entry as it is left, or by the save), or taken; never stored
    // as the number the keys give read with a thousands point. Keys with a second separator are
    // taken only as the number the key rule leaves of them, when it is whole, which the entry
    // then shows (`mostrado`, after the save).
    // With `tipo` (a box, read by its kind's reader before the save): a text the reader takes is
    // saved as the number it reads typed plainly is, both taken or both refused.
    static void probarEntero(Formulario_registro* r, const QString& donde, const Entrada& e, int largo,
                             const std::function<bool(const Entrada&)>& entrar, const std::function<QString()>& mostrado,
                             CuentaEnteros& n, QStringList& mal, std::optional<TipoValor> tipo = std::nullopt) {
        const EntornoPrueba::Valores antes = EntornoPrueba::valoresPorColumna(shell::Ruta_base_datos);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        if (!entrar(e)) {
            mal << donde + ": no se pudo teclear";
            descartar(r);
            return;
        }
        const QString escrito = mostrado();
        const qsizetype antesDeGuardar = g.mensajes().size();
        r->pulsarBoton("Guardar");
        const bool guardado = !r->Fallo_al_guardar();
        const QList<Peticion> avisos = g.mensajes();
        // What the save said of the entry (a paste refused is told before it).
        const auto rechazo = [](const QList<Peticion>& m, qsizetype desde) {
            for (qsizetype i = desde; i < m.size(); ++i)
                if (m[i].icono != Icono::Informacion) return m[i].texto;
            return QString();
        };
        const QString rechazoGuardado = guardado ? QString() : rechazo(avisos, antesDeGuardar);
        const QString fila = QString("%1: %2").arg(donde, e.texto());
        if (g.inesperada()) mal << fila + ": el guardado preguntó algo inesperado";
        // Keys with a second separator are held to what the entry shows after the save, below.
        const std::optional<double> regla = valorDeLaRegla(e.teclas, largo);
        if (const std::optional<double> miles = comoMiles(e.teclas); miles && !regla)
            if (const QStringList c = columnasCon(antes, EntornoPrueba::valoresPorColumna(shell::Ruta_base_datos), *miles); !c.isEmpty())
                mal << QString("%1 se guarda como %2 en %3").arg(fila).arg(*miles).arg(c.join(", "));
        // Refused: the entry or the save said why (not the save's word that all went well).
        const auto aviso =
            std::find_if(avisos.cbegin(), avisos.cend(), [](const Peticion& m) { return m.icono != Icono::Informacion; });
        if (aviso != avisos.cend()) {
            ++n.rechazados;
            if (!n.avisos.contains(aviso->texto)) n.avisos << aviso->texto;
        } else if (guardado) {
            ++n.tomados;
            if (regla && (*regla != std::floor(*regla) || LeerNumero(mostrado()) != *regla))
                mal << QString("%1 se guarda sin aviso y queda '%2' (la regla de teclas deja %3)")
                           .arg(fila, mostrado(), TextoNumero(*regla));
        } else {
            mal << fila + ": el guardado no se hizo y no dijo por qué";
        }
        if (const std::optional<QVariant> leido = tipo ? leerValor(*tipo, escrito) : std::nullopt;
            leido && !leido->isNull()) {
            descartar(r);
            Guion otra;
            otra.aceptarMensajesSinGuion(true);
            const QString llano = QString::number(leido->toLongLong());
            if (entrar(Entrada{llano, false})) {
                const qsizetype desde = otra.mensajes().size();
                r->pulsarBoton("Guardar");
                const QString rechazoLlano = r->Fallo_al_guardar() ? rechazo(otra.mensajes(), desde) : QString();
                if (rechazoGuardado.isEmpty() != rechazoLlano.isEmpty())
                    mal << QString("%1: '%2' se lee %3 en la caja, pero el guardado %4 y el de '%3' %5")
                               .arg(donde, escrito, llano,
                                    rechazoGuardado.isEmpty() ? QString("lo toma") : "lo rechaza (" + rechazoGuardado + ")",
                                    rechazoLlano.isEmpty() ? QString("se toma") : "se rechaza (" + rechazoLlano + ")");
            }
        }
        descartar(r);
    }

    // `e` into line box `l`: its keys typed after emptying it, or pasted over all it holds (a paste
    // refused is told once it is over); then the box is left.
    static void entrarEn(QWidget* destino, QLineEdit* l, const Entrada& e) {
        if (e.pegada) {
            l->selectAll();
            QGuiApplication::clipboard()->setText(e.teclas);
            l->paste();
            QCoreApplication::processEvents();
        } else {
            l->clear();
            QTest::keyClicks(destino, e.teclas);
        }
        QFocusEvent fuera(QEvent::FocusOut);
        QCoreApplication::sendEvent(l, &fuera);
    }

    // The whole-number boxes of the window's record (line boxes and editable lists, outside the
    // grids), each with every value of kTecleos.
    static void probarCajas(Formulario_registro* r, const QString& ventana, CuentaEnteros& n, QStringList& mal) {
        QList<QWidget*> cajas;
        for (QLineEdit* l : r->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(l->parentWidget()) &&
                !qobject_cast<QAbstractItemView*>(l->parentWidget()->parentWidget()) && deEnteros(l))
                cajas << l;
        for (QComboBox* c : r->findChildren<QComboBox*>())
            if (c->isEditable() && c->lineEdit() && deEnteros(c)) cajas << c;
        for (QWidget* campo : cajas) {
            if (!alAlcance(campo, r) || !campo->isEnabled() || lineaDe(campo)->isReadOnly()) {
                ++n.fuera;
                continue;
            }
            if (!tomaSeparador(campo)) {
                ++n.sinSeparador;
                continue;
            }
            if (opcionesDe(campo) & shell::kSinGuardar) {
                ++n.sinGuardar;
                continue;
            }
            for (const Entrada& e : entradas())
                probarEntero(
                    r, ventana + "/" + campo->objectName(), e, largoDe(campo),
                    [campo](const Entrada& x) {
                        entrarEn(campo, lineaDe(campo), x);
                        return true;
                    },
                    [campo] { return lineaDe(campo)->text(); }, n, mal, shell::tipoDeCaja(campo));
        }
    }

    // The editor of column `columna` of grid `t`, opened by a click on its first row that opens
    // one (`fila`); nothing when no row does.
    static QLineEdit* abrirEditor(QTableWidget* t, int columna, int* fila) {
        for (*fila = 1; *fila < t->rowCount(); ++*fila) {
            emit t->cellClicked(*fila, columna);
            for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
                if (!e->isHidden() && shell::tipoDeCaja(e)) return e;
        }
        return nullptr;
    }

    // The editable whole-number columns of the window's grids (as each grid names them), each in
    // the first row that opens its editor, with every value of kTecleos.
    static void probarCeldas(Formulario_registro* r, const QString& ventana, CuentaEnteros& n, QStringList& mal) {
        for (QTableWidget* t : r->findChildren<QTableWidget*>()) {
            for (int columna : shell::columnasNumericas(t)) {
                QLineEdit editor;
                shell::editorDeColumna(&editor, t, columna);
                if (!deEnteros(&editor)) continue;
                if (!alAlcance(t, r)) {
                    ++n.fuera;
                    continue;
                }
                if (!tomaSeparador(&editor)) {
                    ++n.sinSeparador;
                    continue;
                }
                const QString donde = QString("%1/%2[%3]").arg(ventana, t->objectName()).arg(columna);
                auto fila = std::make_shared<int>(0);
                for (const Entrada& e : entradas())
                    probarEntero(
                        r, donde, e, shell::longitudLimitada(&editor),
                        [t, columna, fila](const Entrada& x) {
                            QLineEdit* editor = abrirEditor(t, columna, fila.get());
                            if (!editor) return false;
                            entrarEn(editor, editor, x);
                            return true;
                        },
                        [t, columna, fila] {
                            const QTableWidgetItem* celda = t->item(*fila, columna);
                            return celda ? celda->text() : QString();
                        },
                        n, mal);
            }
        }
    }

    // `p` answered `respuesta` through the seam by a script: what the program is given, and the
    // messages the seam raised (the prompt then asked again, and was cancelled).
    static Respuesta porGuion(const Peticion& p, const QString& respuesta, QStringList* avisos) {
        Guion g;
        g.responderTexto("Preguntar_Importe", respuesta);
        g.responderCon("mensaje", [](const Peticion&) { return Respuesta::boton_(Boton::Aceptar); });
        g.cancelar("Preguntar_Importe");
        const Respuesta r = preguntar(p);
        for (const Peticion& m : g.mensajes()) *avisos << m.titulo + ": " + m.texto;
        return r;
    }
    // `p` through the program's own handler to the library's window, `teclas` typed into its
    // amount box over what it offers (or pasted over it, `pegar`: a paste refused is told at once),
    // then Aceptar (and Cancelar when the window stays open after its message): what the program
    // is given, and the messages the window showed.
    // RESTAURANTE_CAPTURAS=<folder> saves a picture of the window with the keys typed.
    static Respuesta porVentana(const Peticion& p, const QString& teclas, QStringList* avisos, bool* fallo,
                                bool pegar = false) {
        Conductor c;
        c.luego([&teclas, &p, pegar](QWidget* w) {
             auto* caja = hijo<QLineEdit>(w, "Caja_de_texto_importe");
             caja->selectAll();
             if (pegar) {
                 QGuiApplication::clipboard()->setText(teclas);
                 caja->paste();
                 QCoreApplication::processEvents();
             } else {
                 teclear(caja, teclas);
             }
             if (const QString capturas = qEnvironmentVariable("RESTAURANTE_CAPTURAS"); !capturas.isEmpty()) {
                 QDir().mkpath(capturas);
                 QString nombre = p.titulo + " " + (teclas == "," ? "coma" : teclas == "." ? "punto" : teclas);
                 nombre.replace(QRegularExpression("[^\\w -]", QRegularExpression::UseUnicodePropertiesOption), "_");
                 w->grab().save(QDir(capturas).filePath(nombre + ".png"));
             }
             pulsar(w, "Btn_Aceptar");
             if (w->isVisible()) pulsar(w, "Btn_Cancelar");
         }).aceptarMensaje();
        const Respuesta r = interlocutorReal()->atender(p);
        for (const MensajeVisto& m : c.mensajes()) *avisos << m.titulo + ": " + m.texto;
        *fallo = c.fallo();
        return r;
    }

private slots:
    // Every amount prompt the window's commands raise: answered "," and ".", typed into the
    // library's real window and given as a scripted answer. Where the prompt's window counts one
    // separator alone as 0 (the table above), each answer is what 0 gives ("0,00" for a price,
    // "0,000" for a weight) and nothing is said; anywhere else the window says it is no number,
    // and stays open. A prompt of the table that no command of its window raises fails too.
    void separador_solo_es_cero_data() { filasVentanas(variantePrueba("PRUEBA_PARTE").toInt(), variantePrueba("PRUEBA_PARTES").toInt()); }
    void separador_solo_es_cero() {
        QFETCH(int, fila);
        const Ventana& v = ventanas()[fila];
        QVERIFY2(bibliotecaQuorvel().load(), qPrintable(bibliotecaQuorvel().errorString()));
        shell::instalarDialogos();
        const QList<Peticion> encontradas = preguntasDe(v);
        // The library's window is the one the program registered: the library loaded here, whose
        // windows the conductor drives.
        GuardarAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesRuta,
                      QFileInfo(RUTA_QUORVEL).absoluteFilePath());
        shell::Dialogos.reiniciar();
        QStringList mal, vistas;
        for (const Peticion& p : encontradas) {
            const bool cero = conCero(v.nombre, p.titulo);
            vistas << QString("%1 (%2)%3").arg(p.titulo, p.datos.value("Tipo").toString(), cero ? ": 0" : "");
            for (const QString& separador : {QString(","), QString(".")}) {
                QStringList avisos;
                bool fallo = false;
                const Respuesta guion = porGuion(p, separador, &avisos);
                const Respuesta ventana = porVentana(p, separador, &avisos, &fallo);
                if (fallo) mal << p.titulo + ": la ventana de la biblioteca no se comporta como se esperaba";
                if (cero && (guion.cancelada || guion.texto != ceroDe(p) || ventana.cancelada ||
                             ventana.texto != ceroDe(p) || !avisos.isEmpty()))
                    mal << QString("%1: '%2' da '%3' por guion y '%4' en la ventana (0 da '%5') %6")
                               .arg(p.titulo, separador, guion.texto, ventana.texto, ceroDe(p), avisos.join(" / "));
                if (!cero && (!guion.cancelada || !ventana.cancelada ||
                              avisos.filter(" no es un número válido.").size() != 2))
                    mal << QString("%1: '%2' no se rechaza: '%3' por guion y '%4' en la ventana %5")
                               .arg(p.titulo, separador, guion.texto, ventana.texto, avisos.join(" / "));
            }
        }
        for (const ConCero& c : kConCero)
            if (c.ventana == v.nombre &&
                std::none_of(encontradas.cbegin(), encontradas.cend(), [&c](const Peticion& p) { return p.titulo == c.titulo; }))
                mal << "ninguna orden pregunta '" + c.titulo + "'";
        qInfo().noquote() << v.nombre + ", preguntas de importe:" + (vistas.isEmpty() ? " ninguna" : "\n  " + vistas.join("\n  "));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // Every whole-number box, editable cell and amount prompt of the window (a box or cell by its
    // key rule, which its kind gives it; a prompt by its format, found by running every command of
    // the window), each with a separator typed key by key among digits: refused with its message,
    // or taken as the separator read as the decimal one gives, never as a thousands point ("1.500"
    // is never 1 500). The prompts are typed into the library's real window. Entries whose keys drop
    // a separator as any other key (digits only), and those out of the user's reach, are counted.
    void separador_en_caja_de_enteros_data() { filasVentanas(variantePrueba("PRUEBA_PARTE").toInt(), variantePrueba("PRUEBA_PARTES").toInt()); }
    void separador_en_caja_de_enteros() {
        QFETCH(int, fila);
        const Ventana& v = ventanas()[fila];
        QVERIFY2(bibliotecaQuorvel().load(), qPrintable(bibliotecaQuorvel().errorString()));
        shell::instalarDialogos();
        QStringList mal;
        CuentaEnteros cajas, celdas, preguntas;
        if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
        Contestador c;
        if (QPointer<Formulario_registro> r = abrir(v.nombre); r && !r->esNuevo()) {
            QVERIFY2(pruebas::irARegistroGuardable(r),
                     qPrintable(v.nombre + ": ningún registro se guarda tal como se muestra"));
            probarCajas(r, v.nombre, cajas, mal);
            probarCeldas(r, v.nombre, celdas, mal);
        }
        cerrarVentanas(c);
        const QList<Peticion> encontradas = preguntasDe(v, true);
        GuardarAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesRuta,
                      QFileInfo(RUTA_QUORVEL).absoluteFilePath());
        shell::Dialogos.reiniciar();
        for (const Peticion& p : encontradas) {
            if (!patronEntero(p.datos.value("Formato").toString())) continue;
            for (const Entrada& e : entradas()) {
                QStringList avisos;
                bool fallo = false;
                const Respuesta r = porVentana(p, e.teclas, &avisos, &fallo, e.pegada);
                const QString fila = QString("%1: %2").arg(p.titulo, e.texto());
                if (fallo) mal << fila + ": la ventana de la biblioteca no se comporta como se esperaba";
                const std::optional<double> miles = comoMiles(e.teclas);
                const std::optional<double> regla = valorDeLaRegla(e.teclas, p.datos.value("Longitud").toInt());
                if (!r.cancelada && miles && miles != regla && LeerNumero(r.texto) == *miles)
                    mal << QString("%1 se responde '%2'").arg(fila, r.texto);
                if (!avisos.isEmpty()) {
                    ++preguntas.rechazados;
                    if (!preguntas.avisos.contains(avisos.first())) preguntas.avisos << avisos.first();
                } else if (!r.cancelada) {
                    ++preguntas.tomados;
                    if (regla && (*regla != std::floor(*regla) || LeerNumero(r.texto) != *regla))
                        mal << QString("%1 se responde '%2' sin aviso (la regla de teclas deja %3)")
                                   .arg(fila, r.texto, TextoNumero(*regla));
                } else {
                    mal << fila + ": la pregunta se cancela sin decir por qué";
                }
            }
        }
        qInfo().noquote() << QString("%1:\n  cajas: %2\n  celdas: %3\n  preguntas: %4")
                                 .arg(v.nombre, cajas.texto(), celdas.texto(), preguntas.texto());
        for (const QString& a : cajas.avisos + celdas.avisos + preguntas.avisos)
            qInfo().noquote() << "   rechazado:" << QString(a).replace('\n', ' ');
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // Every window of the table is one the walk goes through.
    void ventanas_de_la_tabla_recorridas() {
        for (const ConCero& c : kConCero)
            QVERIFY2(std::any_of(ventanas().cbegin(), ventanas().cend(), [&c](const Ventana& v) { return v.nombre == c.ventana; }),
                     qPrintable(c.ventana));
    }
};

PRUEBA_MAIN(PruebaSeparadorSolo)
#include "prueba_separador_solo.moc"
