#include "abrir_ventana.h"
#include "../dialogs/conductor.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "sesion_prueba.h"
#include "sheets/editor_ficha.h"
#include "sheets/fichas_produccion.h"
#include "sheets/modelo_ficha.h"
#include "sheets/vistas_ficha.h"
#include "shell/campos.h"
#include "shell/configuracion.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "wine_cellar/vinos.h"
#include "service_control/control_cubiertos.h"
#include "glossary_teas/tes_e_infusiones.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <cmath>
#include <functional>
#include <memory>

using namespace plataforma;

// One table of typed and pasted numbers through every kind of entry of the program: the boxes
// of a record window, a grid cell, the dialog library's amount prompt, the settings window's
// label margins, the wine's vintage (also blank, clicked into), a covers cell and the tea's
// grams. Each kind of field gives one result for one input: the number it stores, or a Spanish
// refusal with nothing stored; a paste reads as typing the same keys does.
namespace {

// Typed key by key, pasted from the context menu, or pasted with Ctrl+V.
enum class Via { Tecleado, Pegado, CtrlV };
// The kinds of field: a number (a price, a quantity), a whole number, a label margin (either
// separator key is the decimal one, two decimals at most), a year, a count of covers (digits
// only: a separator typed does not appear) and a number without group separators (the tea's
// grams and minutes: digits and one decimal separator).
enum class Tipo { Numero, Entero, Margen, Anio, Cubiertos, SinMiles };

const QStringList kEntradas{"1.234,5", "1.234", "1.5", "2,5", "-3", "12abc", "1e5", "123456789012",
                            " 7 ", "7\n", "2019", "12345678901234567890"};
// Inputs with a line break are only pasted (a typed Enter moves on).
constexpr int kSoloPegada = 9;
constexpr double R = -1;  // refused: a message, nothing stored
// The long runs of digits: typed, as many as the box takes; pasted, whole when they fit the box,
// and refused (a message, nothing stored) when they do not; more than 15 significant digits are
// refused where the number is taken (no double keeps them).
constexpr double C = -2;

// What each kind of field makes of each input, typed and pasted, in the order of kEntradas.
// Typed, the keys follow the number boxes' rule: either separator key types the decimal
// separator first, a separator after it and three digits turns it into a group separator, a
// whole-number box types either separator key as the decimal separator (and refuses it when
// taken: "1.234" there is never 1 234), and other keys
// (the minus sign, letters) are dropped as they are typed. Pasted, the text stays as it came
// and is read strictly; Ctrl+V pastes as the context menu does.
struct Esperado {
    Tipo tipo;
    Via via;
    QList<double> valores;
};
const QList<Esperado> kEsperado{
    {Tipo::Numero, Via::Tecleado, {1234.5, 1.234, 1.5, 2.5, 3, 12, 15, C, 7, 7, 2019, C}},
    {Tipo::Numero, Via::Pegado, {1234.5, 1.234, 1.5, 2.5, R, R, R, C, 7, 7, 2019, C}},
    {Tipo::Entero, Via::Tecleado, {R, R, R, R, 3, 12, 15, C, 7, 7, 2019, C}},
    {Tipo::Entero, Via::Pegado, {R, R, R, R, R, R, R, C, 7, 7, 2019, C}},
    {Tipo::Margen, Via::Tecleado, {R, R, 1.5, 2.5, 3, 12, 15, R, 7, 7, R, R}},
    {Tipo::Margen, Via::Pegado, {R, R, 1.5, 2.5, R, R, R, R, 7, 7, R, R}},
    {Tipo::Anio, Via::Tecleado, {R, R, R, R, R, R, R, C, R, R, 2019, C}},
    {Tipo::Anio, Via::Pegado, {R, R, R, R, R, R, R, C, R, R, 2019, C}},
    {Tipo::Cubiertos, Via::Tecleado, {12345, 1234, 15, 25, 3, 12, 15, C, 7, 7, 2019, C}},
    {Tipo::Cubiertos, Via::Pegado, {R, R, R, R, R, R, R, C, 7, 7, 2019, C}},
    {Tipo::SinMiles, Via::Tecleado, {1.2345, 1.234, 1.5, 2.5, 3, 12, 15, C, 7, 7, 2019, C}},
    {Tipo::SinMiles, Via::Pegado, {R, 1.234, 1.5, 2.5, R, R, R, C, 7, 7, 2019, C}},
};

double esperado(Tipo t, Via v, int entrada) {
    if (v == Via::CtrlV) v = Via::Pegado;
    for (const Esperado& e : kEsperado)
        if (e.tipo == t && e.via == v) return e.valores[entrada];
    return R;
}

// Types `texto` key by key into `caja`, or pastes it whole, after emptying it; `clic`: the box
// is not emptied, the text goes where a mouse click put the cursor (after what it holds).
void entrar(QWidget* caja, const QString& texto, Via via, bool clic = false) {
    auto* linea = qobject_cast<QLineEdit*>(caja);
    if (auto* c = qobject_cast<QComboBox*>(caja)) linea = c->lineEdit();
    if (clic) {
        linea->deselect();
        linea->end(false);
    }
    if (via == Via::Tecleado) {
        if (!clic) linea->clear();
        QTest::keyClicks(caja, texto);
    } else {
        // The paste takes the place of what the box held, as a user selects it first.
        if (!clic) linea->selectAll();
        QGuiApplication::clipboard()->setText(texto);
        if (via == Via::CtrlV) QTest::keySequence(caja, QKeySequence::Paste);
        else linea->paste();
        QCoreApplication::processEvents();  // a paste refused is told once it is over
    }
}

// What one attempt left: the value stored before and after, and the messages shown;
// `incoherente` says what the window shows that differs from what it stored (a row total).
struct Resultado {
    double antes = 0;
    double despues = 0;
    QStringList avisos;
    QString incoherente;
    QStringList pegados;  // the messages titled as a paste's ("Pegar")
};

// An entry of the program: its kind, the characters its box takes typed and pasted (0: no
// limit) and one attempt.
struct Punto {
    QString nombre;
    Tipo tipo;
    int largo;
    int largoPegado;
    std::function<Resultado(const QString&, Via)> probar;
    // The kind of a number box: what it stores is the number kept to the kind's decimals (a sale
    // price in cents).
    std::optional<TipoValor> tipoValor = std::nullopt;
};

const std::int16_t k0 = 0;

}  // namespace

class PruebaLecturaNumeros : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<quorvel::_Class1> dialogos_;
    QString bd_;
    QList<Punto> puntos_;

    double numero(const QString& sql) {
        ConexionBD bd(bd_, true);
        QSqlQuery q = bd.consulta(sql);
        return q.next() ? q.value(0).toDouble() : std::nan("");
    }
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    // The wine window's sale price (a number box) or vintage (a year), saved; `blanco`: the
    // vintage not given (the list's blank entry shown) and clicked into.
    Resultado enVino(const QString& control, const QString& columna, const QString& texto, Via via,
                     bool blanco = false) {
        ejecutar(QString("UPDATE Vinos SET precioventa = 77, \"añada\" = %1 WHERE Idvino = 1;").arg(blanco ? "NULL" : "1999"));
        const QString sql = "SELECT " + columna + " FROM Vinos WHERE Idvino = 1";
        Resultado r;
        r.antes = numero(sql);
        auto w = pruebas::abrirPropia<vinoteca::vinos>();
        if (!w->Localizar_vino_id(1)) return r;
        Guion g;
        g.aceptarMensajesSinGuion(true);
        if (blanco && w->campo(control)->property("currentText").toString() != " ") return r;
        entrar(w->campo(control), texto, via, blanco);
        w->Guardar_registro(true);
        for (const Peticion& p : g.mensajes()) {
            r.avisos << p.texto;
            if (p.titulo == kTituloPegar) r.pegados << p.texto;
        }
        r.despues = numero(sql);
        return r;
    }

    // A box of whole numbers as every record window keeps one (a count of guests, a stock; with a
    // length, a bag's width), taken by the check every save runs.
    Resultado enCajaEntera(const QString& texto, Via via, int maximo = 0) {
        QLineEdit caja;
        shell::configurarTeclas(&caja, shell::kSoloDigitos | shell::kEnterTabula);
        if (maximo > 0) shell::limitarLongitud(&caja, maximo);
        Resultado r;
        r.antes = r.despues = std::nan("");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        entrar(&caja, texto, via);
        if (shell::comprobarNumero(&caja, "Guardar datos")) r.despues = LeerNumeroEstricto(caja.text()).value_or(std::nan(""));
        for (const Peticion& p : g.mensajes()) r.avisos << p.texto;
        return r;
    }

    // A covers cell of the covers control, saved; its row total shows what is stored.
    Resultado enCubiertos(const QString& texto, Via via) {
        ejecutar("UPDATE Control_cubiertos SET Tipo_1_A = 77, Tipo_1_B = 0;");
        const QString sql = "SELECT Tipo_1_A FROM Control_cubiertos ORDER BY Fecha DESC, Id LIMIT 1";
        Resultado r;
        r.antes = numero(sql);
        auto w = pruebas::abrirPropia<control::Control_cubiertos>();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        entrar(w->celda(1, 'A'), texto, via);
        w->Sumar();
        const QString total = w->suma(1)->text();
        w->Guardar_registro(true);
        for (const Peticion& p : g.mensajes()) r.avisos << p.texto;
        r.despues = numero(sql);
        if (r.avisos.isEmpty() && total != TextoNumero(r.despues))
            r.incoherente = "el total de la fila muestra " + total;
        return r;
    }

    // The tea window's grams: digits and one decimal separator, judged as every number box.
    Resultado enGramaje(const QString& texto, Via via) {
        auto w = pruebas::abrirPropia<glosario::Tes_e_infusiones>();
        auto* caja = qobject_cast<QLineEdit*>(w->campo("Gramaje"));
        Resultado r;
        r.antes = r.despues = std::nan("");
        if (!caja) return r;
        Guion g;
        g.aceptarMensajesSinGuion(true);
        entrar(caja, texto, via);
        if (shell::comprobarNumero(caja, "Guardar datos")) r.despues = LeerNumeroEstricto(caja->text()).value_or(std::nan(""));
        for (const Peticion& p : g.mensajes()) r.avisos << p.texto;
        return r;
    }

    // A quantity cell of a production sheet's composition grid, taken when the cell is left.
    Resultado enCelda(const QString& texto, Via via) {
        auto w = pruebas::abrirPropia<fichas::Fichas_de_Produccion>();
        fichas::VistaComposicion* v = w->editor()->Productos();
        int fila = -1;
        for (int i = 1; i < v->rowCount() && fila < 0; ++i)
            if (v->item(i, fichas::kColNombre) && !v->item(i, fichas::kColNombre)->text().isEmpty() &&
                v->item(i, fichas::kColCantidad) && !v->item(i, fichas::kColCantidad)->text().isEmpty())
                fila = i;
        Resultado r;
        if (fila < 0) return r;
        auto valor = [&] { return LeerNumeroEstricto(v->item(fila, fichas::kColCantidad)->text()).value_or(std::nan("")); };
        r.antes = valor();
        v->clicCelda(fila, fichas::kColCantidad);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        entrar(v->Txt_Cambiar(), texto, via);
        v->Cambiar_valor_de_la_celda();
        for (const Peticion& p : g.mensajes()) r.avisos << p.texto;
        r.despues = valor();
        return r;
    }

    // The dialog library's amount prompt with `formato`; its answer is what the caller stores.
    Resultado enPregunta(const QString& formato, const QString& texto, Via via) {
        Resultado r;
        r.antes = std::nan("");
        Conductor c;
        c.luego([&](QWidget* w) {
            entrar(hijo(w, "Caja_de_texto_importe"), texto, via);
            pulsar(w, "Btn_Aceptar");
            if (w->isVisible()) pulsar(w, "Btn_Cancelar");  // refused: the user gives up
        });
        c.aceptarMensaje();
        const QString respuesta = dialogos_->Preguntar_Importe("Precio", "Importe:", formato, "", k0, k0, k0, k0);
        for (const MensajeVisto& m : c.mensajes()) r.avisos << m.texto;
        r.despues = respuesta == "|" ? r.antes : LeerNumeroEstricto(respuesta).value_or(std::nan(""));
        return r;
    }

    // A label margin of the settings window, saved: what Fichero.INI holds, what the label print
    // takes and what the window shows again are one reading.
    Resultado enMargen(const QString& texto, Via via) {
        shell::EscribirEnIni("Etiquetas_2x7", "Margen_izq", "0,75");
        shell::MDI::existente()->Leer_parametros_configuracion();
        auto leido = [] {
            const QString ini = shell::LeerIni("Etiquetas_2x7", "Margen_izq");
            const double v = shell::leerMargen(ini).value_or(std::nan(""));
            // The print and the window read the global the main window took from the file.
            if (shell::margenEtiquetaTwips(shell::Margen_izq_2x7) != int(CLng(v * 567.0))) return std::nan("");
            shell::Configuracion otra;
            if (otra.margen27(shell::Configuracion::kIzquierdo)->text() != Format(v, "#,##0.00")) return std::nan("");
            return v;
        };
        Resultado r;
        r.antes = leido();
        shell::Configuracion w;
        Guion g;
        g.aceptarMensajesSinGuion(true);
        entrar(w.margen27(shell::Configuracion::kIzquierdo), texto, via);
        w.Guardar_configuracion();
        for (const Peticion& p : g.mensajes())
            if (p.icono != Icono::Informacion) r.avisos << p.texto;
        r.despues = leido();
        return r;
    }

private slots:
    void initTestCase() {
        QVERIFY2(bibliotecaQuorvel().load(), qPrintable(bibliotecaQuorvel().errorString()));
        dialogos_ = crearClass1();
        QVERIFY(dialogos_);
        entorno_ = std::make_unique<EntornoPrueba>();
        establecerTerminador([](int) {});
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos("inicio.mdb"));
        {
            Guion g;
            shell::Main();
        }
        QVERIFY(shell::MDI::existente());
        bd_ = entorno_->crearBaseDatosConDatos();
        prepararSesionPrueba(bd_);

        puntos_ = {
            {"caja de precio", Tipo::Numero, 10, 10, [this](const QString& t, Via v) { return enVino("precioventa", "precioventa", t, v); },
             TipoValor::PrecioVenta},
            {"celda de cantidad", Tipo::Numero, 7, 7, [this](const QString& t, Via v) { return enCelda(t, v); }},
            {"pregunta de importe", Tipo::Numero, 0, 0, [this](const QString& t, Via v) { return enPregunta("#,##0.0000", t, v); }},
            {"pregunta de entero", Tipo::Entero, 0, 0, [this](const QString& t, Via v) { return enPregunta("#,##", t, v); }},
            {"caja de entero", Tipo::Entero, 0, 0, [this](const QString& t, Via v) { return enCajaEntera(t, v); }},
            {"caja de entero de 5", Tipo::Entero, 5, 5, [this](const QString& t, Via v) { return enCajaEntera(t, v, 5); }},
            {"margen de etiquetas", Tipo::Margen, 5, 5, [this](const QString& t, Via v) { return enMargen(t, v); }},
            {"añada", Tipo::Anio, 4, 4, [this](const QString& t, Via v) { return enVino("añada", "\"añada\"", t, v); }},
            {"añada en blanco", Tipo::Anio, 4, 4,
             [this](const QString& t, Via v) { return enVino("añada", "\"añada\"", t, v, true); }},
            {"celda de cubiertos", Tipo::Cubiertos, 9, 9, [this](const QString& t, Via v) { return enCubiertos(t, v); }},
            {"gramaje del té", Tipo::SinMiles, 50, 50, [this](const QString& t, Via v) { return enGramaje(t, v); }},
        };
    }
    void cleanupTestCase() {
        shell::MDI::descargar();
        establecerMedidorPantalla({});
    }

    void lectura_data() {
        QTest::addColumn<int>("punto");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<int>("via");
        for (int p = 0; p < puntos_.size(); ++p)
            for (int v : {int(Via::Tecleado), int(Via::Pegado), int(Via::CtrlV)})
                for (int e = 0; e < kEntradas.size(); ++e) {
                    if (e == kSoloPegada && v == int(Via::Tecleado)) continue;
                    QTest::addRow("%s, %s: %s", qPrintable(puntos_[p].nombre),
                                  v == int(Via::Tecleado) ? "tecleado" : v == int(Via::Pegado) ? "pegado" : "Ctrl+V",
                                  qPrintable(QString(kEntradas[e]).replace('\n', "\\n")))
                        << p << e << v;
                }
    }
    void lectura() {
        QFETCH(int, punto);
        QFETCH(int, entrada);
        QFETCH(int, via);
        const Punto& p = puntos_[punto];
        const QString texto = kEntradas[entrada];
        double quiere = esperado(p.tipo, Via(via), entrada);
        const int largo = Via(via) == Via::Tecleado ? p.largo : p.largoPegado;
        if (quiere == C && Via(via) != Via::Tecleado && largo > 0 && texto.size() > largo) quiere = R;
        if (quiere == C) {
            const QString guardado = largo > 0 ? texto.left(largo) : texto;
            quiere = guardado.size() > 15 ? R : guardado.toDouble();
        }
        if (quiere != R && p.tipoValor) quiere = valorTipo(*p.tipoValor, quiere);
        const Resultado r = p.probar(texto, Via(via));
        const QString donde = p.nombre + ": '" + texto + "'";
        QVERIFY2(r.incoherente.isEmpty(), qPrintable(donde + ": " + r.incoherente));
        // Keys typed are no paste: nothing typed is told as one.
        if (Via(via) == Via::Tecleado)
            QVERIFY2(r.pegados.isEmpty(), qPrintable(donde + " tecleado avisa como pegado: " + r.pegados.join(" / ")));
        if (quiere == R) {
            QVERIFY2(!r.avisos.isEmpty(), qPrintable(donde + " se rechaza sin decir por qué"));
            for (const QString& a : r.avisos) QVERIFY2(!a.trimmed().isEmpty(), qPrintable(donde));
            QVERIFY2(r.despues == r.antes || (std::isnan(r.despues) && std::isnan(r.antes)),
                     qPrintable(donde + QString(" guardó %1").arg(r.despues, 0, 'g', 15)));
        } else {
            QVERIFY2(r.avisos.isEmpty(), qPrintable(donde + " avisó: " + r.avisos.join(" / ")));
            QVERIFY2(r.despues == quiere, qPrintable(donde + QString(" guardó %1, no %2")
                                                                 .arg(r.despues, 0, 'g', 15)
                                                                 .arg(quiere, 0, 'g', 15)));
        }
    }
};

PRUEBA_MAIN(PruebaLecturaNumeros)
#include "prueba_lectura_numeros.moc"
