#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/esquema.h"
#include "products/catalogo.h"
#include "products/productos.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/campos.h"
#include "shell/globales.h"
#include "ventanas_registro.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <memory>

using namespace plataforma;

namespace {

// The boxes of a window the user types text into: enabled, editable one-line boxes without an
// input mask (dates) and not for numbers alone, and editable lists. Multi-line boxes hold memos,
// which have no size.
QList<QWidget*> cajasDeTexto(QWidget* w) {
    QList<QWidget*> r;
    for (QLineEdit* l : w->findChildren<QLineEdit*>()) {
        // Hidden: the grids' cell editors, for numbers and memos.
        if (l->isReadOnly() || !l->inputMask().isEmpty() || l->isHidden()) continue;
        if (qobject_cast<QComboBox*>(l->parentWidget()) || qobject_cast<QAbstractSpinBox*>(l->parentWidget())) continue;
        const int teclas = l->property("opcionesTeclas").toInt();
        if (teclas & (shell::kNumerico | shell::kSoloDigitos)) continue;
        if (l->validator()) {
            QString letras = "Texto";
            int pos = 0;
            if (l->validator()->validate(letras, pos) == QValidator::Invalid) continue;  // a number box
        }
        r << l;
    }
    // An editable list that takes a number (the wine's vintage) is a number box.
    for (QComboBox* c : w->findChildren<QComboBox*>()) {
        const int teclas = shell::opcionesTeclas(c) | shell::opcionesTeclas(c->lineEdit());
        if (c->isEditable() && !(teclas & (shell::kNumerico | shell::kSoloDigitos))) r << c;
    }
    return r;
}

// Boxes of memo columns (TEXT without a size), which take any length: window/box.
const QSet<QString> kMemos{"Productos/Quesos_tipo_leche", "Productos/Quesos_sabor", "Productos/Quesos_textura",
                           "Clientes/ciudad", "Clientes/pais"};

QString nombre(const QWidget* w) {
    QString n = w->objectName();
    for (const QWidget* p = w->parentWidget(); p && n.isEmpty(); p = p->parentWidget()) n = p->objectName() + "/?";
    return n;
}

// The record window `ventana`, loaded (its messages accepted by the caller's script).
std::unique_ptr<registro::Formulario_registro> abrir(const QString& ventana) {
    std::unique_ptr<registro::Formulario_registro> w;
    for (const robustez::Ventana& v : robustez::ventanas())
        if (v.nombre == ventana) w.reset(v.crear());
    return pruebas::abrirPropia(std::move(w));
}

// Answers every prompt as a user who goes ahead would, with 10 000 characters to every text
// prompt, cut where the prompt stops typing (its length; none when it has none), as the dialog
// library and the input box do. Records what was asked.
class TextosLargos : public Interlocutor {
public:
    TextosLargos() { anterior_ = instalarInterlocutor(this); }
    ~TextosLargos() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        pedidas << p;
        if (pedidas.size() > 30) return Respuesta::cancelar();
        if (p.tipo == "mensaje")
            return Respuesta::boton_(p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar ? Boton::Si
                                                                                                      : Boton::Aceptar);
        if (p.tipo == "Preguntar_Texto" || p.tipo == "InputBox") {
            const int longitud = p.datos.value(p.tipo == "InputBox" ? "longitud" : "Longitud").toInt();
            const QString largo(10000, QChar(u'ñ'));
            return Respuesta::texto_(longitud > 0 ? largo.left(longitud) : largo);
        }
        if (p.tipo == "Preguntar_Fecha") return Respuesta::texto_("01/02/2025");
        if (p.tipo == "Preguntar_Importe") return Respuesta::texto_("1");
        return Respuesta::cancelar();
    }
    QList<Peticion> pedidas;

private:
    Interlocutor* anterior_ = nullptr;
};

}  // namespace

using robustez::textosDemasiadoLargos;
using robustez::textosMasLargos;

// Every text box of every record window stops at a length (its column's size), however the text
// comes in: a paste of 10 000 characters leaves at most the column's size.
class PruebaLongitudCampos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;

    // A database of the test data named `fichero`, made ready for `ventana` (its preparation run).
    QString baseParaVentana(const QString& ventana, const QString& fichero) {
        const QString ruta = entorno_->crearBaseDatosConDatos(fichero);
        for (const robustez::Ventana& v : robustez::ventanas())
            if (v.nombre == ventana && !v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(ruta, v.preparacion);
        return ruta;
    }

private slots:
    void initTestCase() {
        entorno_ = std::make_unique<EntornoPrueba>();
        shell::Ruta_base_datos = entorno_->crearBaseDatosConDatos();
        for (auto* p : {&acceso::Permisos_A, &acceso::Permisos_M, &acceso::Permisos_B, &acceso::Permisos_I}) p->fill(true);
    }
    void cleanupTestCase() {
        cerrarConexionesLibres();
        entorno_.reset();
    }

    void cajas_limitadas_data() {
        QTest::addColumn<QString>("ventana");
        for (const robustez::Ventana& v : robustez::ventanas()) QTest::newRow(qPrintable(v.nombre)) << v.nombre;
    }
    void cajas_limitadas() {
        QFETCH(QString, ventana);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        auto w = abrir(ventana);
        QVERIFY(w);
        w->Nuevo_registro();
        QStringList sinLimite;
        for (QWidget* c : cajasDeTexto(w.get())) {
            if (kMemos.contains(w->objectName() + "/" + c->objectName())) continue;
            const int limite = shell::longitudLimitada(c);
            if (limite <= 0 || limite > 255) sinLimite << nombre(c) + QString(" (%1)").arg(limite);
        }
        QVERIFY2(sinLimite.isEmpty(), qPrintable("sin límite: " + sinLimite.join(", ")));
        w->close();
    }

    // The product card: each box of a generic column of each category stops at its column's size or
    // before (the numbers of the nutrition boxes).
    void producto_por_columnas() {
        Guion g;
        g.aceptarMensajesSinGuion(true);
        productos::Productos w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.Timer1_Timer();
        QStringList distintas;
        for (auto c : {productos::Categoria::General, productos::Categoria::Quesos, productos::Categoria::Setas,
                       productos::Categoria::Pescados})
            for (const productos::CampoGenerico& campo : productos::camposDeCategoria(c)) {
                const int tamano = longitudColumna("PRODUCTOS", campo.columna);
                QWidget* caja = w.findChild<QWidget*>(campo.control);
                QVERIFY2(caja, qPrintable(campo.control));
                const int limite = shell::longitudLimitada(caja);
                if (tamano > 0 && (limite <= 0 || limite > tamano))
                    distintas << QString("%1 (%2: %3, %4)")
                                     .arg(campo.control, campo.columna)
                                     .arg(limite)
                                     .arg(tamano);
            }
        QVERIFY2(distintas.isEmpty(), qPrintable(distintas.join(", ")));
        w.close();
    }

    // Every text box, editable list and multi-line box of the window's first record, pasted into
    // with 10 000 characters and typed into beyond that: each keeps at most its limit, and the
    // record saved then holds no text longer than its column's size (the password hashes, longer
    // than the column of the clear passwords they replaced, were so before the save).
    void pegar_y_guardar_data() {
        QTest::addColumn<QString>("ventana");
        for (const robustez::Ventana& v : robustez::ventanas()) QTest::newRow(qPrintable(v.nombre)) << v.nombre;
    }
    void pegar_y_guardar() {
        QFETCH(QString, ventana);
        const QString anterior = shell::Ruta_base_datos;
        shell::Ruta_base_datos = baseParaVentana(ventana, ventana + "_pegar.mdb");
        const QHash<QString, int> antes = textosMasLargos(shell::Ruta_base_datos);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        auto w = abrir(ventana);
        QVERIFY(w);
        w->show();
        QStringList largas;
        for (QPlainTextEdit* p : w->findChildren<QPlainTextEdit*>()) {
            if (!p->isVisibleTo(w.get()) || !p->isEnabled() || p->isReadOnly()) continue;
            p->setFocus();
            p->selectAll();
            QApplication::clipboard()->setText(QString(10000, QChar(u'ñ')));
            p->paste();
            QTest::keyClicks(p, "abc");
            const int limite = shell::longitudLimitada(p);
            if (limite > 0 && p->toPlainText().size() > limite)
                largas << QString("%1 (%2 > %3)").arg(nombre(p)).arg(p->toPlainText().size()).arg(limite);
        }
        for (QWidget* c : cajasDeTexto(w.get())) {
            if (kMemos.contains(w->objectName() + "/" + c->objectName())) continue;
            auto* combo = qobject_cast<QComboBox*>(c);
            QLineEdit* l = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(c);
            if (!l || !c->isVisibleTo(w.get()) || !c->isEnabled()) continue;
            const int limite = shell::longitudLimitada(c);
            l->setFocus();
            l->selectAll();
            QApplication::clipboard()->setText(QString(10000, QChar(u'ñ')));
            l->paste();
            QTest::keyClicks(l, "abc");
            if (l->text().size() > limite) largas << QString("%1 (%2 > %3)").arg(nombre(c)).arg(l->text().size()).arg(limite);
        }
        QVERIFY2(largas.isEmpty(), qPrintable("más largas que su límite: " + largas.join(", ")));
        const bool guardado = w->Guardar_registro(true);
        QStringList dichos;
        for (const Peticion& m : g.mensajes()) dichos << m.texto.left(200);
        QVERIFY2(guardado, qPrintable("no se guarda: " + dichos.join(" / ")));
        w->close();
        w.reset();
        // Nothing stored is longer than its column.
        const QStringList guardadas = textosDemasiadoLargos(antes, textosMasLargos(shell::Ruta_base_datos));
        shell::Ruta_base_datos = anterior;
        QVERIFY2(guardadas.isEmpty(), qPrintable("guardado más largo que su columna: " + guardadas.join(", ")));
    }

    // The save-as command of every record window that has one, answered with 10 000 characters
    // wherever it asks a text: the copy it stores holds no text longer than its column.
    void guardar_como_data() {
        QTest::addColumn<QString>("ventana");
        int filas = 0;
        for (const robustez::Ventana& v : robustez::ventanas()) {
            const std::unique_ptr<registro::Formulario_registro> w(v.crear());
            if (!w->boton("Guardar_como")) continue;
            QTest::newRow(qPrintable(v.nombre)) << v.nombre;
            ++filas;
        }
        QVERIFY(filas >= 7);
    }
    void guardar_como() {
        QFETCH(QString, ventana);
        const QString anterior = shell::Ruta_base_datos;
        shell::Ruta_base_datos = baseParaVentana(ventana, ventana + "_como.mdb");
        const QHash<QString, int> antes = textosMasLargos(shell::Ruta_base_datos);
        int textos = 0;
        {
            TextosLargos t;
            auto w = abrir(ventana);
            QVERIFY(w);
            QAction* como = w->boton("Guardar_como");
            QVERIFY(como);
            w->show();
            t.pedidas.clear();
            como->trigger();
            QCoreApplication::processEvents();
            for (const Peticion& p : t.pedidas) textos += p.tipo == "Preguntar_Texto" || p.tipo == "InputBox";
            w->close();
        }
        const QHash<QString, int> despues = textosMasLargos(shell::Ruta_base_datos);
        bool copiada = false;  // the copy's name is the longest text of its column now
        for (auto it = despues.cbegin(); it != despues.cend(); ++it)
            if (it.value() > antes.value(it.key())) copiada = true;
        const QStringList guardadas = textosDemasiadoLargos(antes, despues);
        shell::Ruta_base_datos = anterior;
        QVERIFY2(guardadas.isEmpty(), qPrintable("guardado más largo que su columna: " + guardadas.join(", ")));
        // A yield test is copied under a new date; the others ask the copy's name.
        if (ventana != "Test_rendimiento") {
            QVERIFY2(textos > 0, "no pregunta ningún nombre");
            QVERIFY2(copiada, "no guarda la copia");
        }
    }

    // The boxes the names go in, pasted into: the product name takes 150 characters, the menu
    // name 50, as their columns; a longer paste is refused whole, with one message.
    void nombres_pegados_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::newRow("producto") << "Productos" << "nombre" << "PRODUCTOS" << "PRODUCTO";
        QTest::newRow("menú") << "Menus" << "nombre" << "Menus" << "nombre";
        QTest::newRow("carta") << "Cartas" << "nombre" << "Carta" << "nombre";
        QTest::newRow("ficha") << "Fichas_de_Produccion" << "nombre" << "FICHASPRODUCCION" << "NOMBREFICHA";
        QTest::newRow("usuario") << "Usuarios" << "nombre" << "USUARIOS" << "NOMBRE";
    }
    void nombres_pegados() {
        QFETCH(QString, ventana);
        QFETCH(QString, caja);
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        auto w = abrir(ventana);
        QVERIFY(w);
        auto* l = w->findChild<QLineEdit*>(caja);
        QVERIFY2(l, qPrintable(caja));
        w->show();
        l->setFocus();
        l->selectAll();
        const QString antes = l->text();
        const qsizetype mensajes = g.mensajes().size();
        QApplication::clipboard()->setText(QString(10000, QChar(u'ñ')));
        l->paste();
        QCoreApplication::processEvents();  // a paste refused is told once it is over
        QCOMPARE(l->text(), antes);
        QCOMPARE(g.mensajes().size(), mensajes + 1);
        const int tamano = longitudColumna(tabla, columna);
        QVERIFY(tamano > 0);
        QCOMPARE(g.mensajes().last().texto, kTextoNoCabe.arg(tamano));
        l->selectAll();
        QApplication::clipboard()->setText(QString(tamano, QChar(u'ñ')));
        l->paste();
        QCOMPARE(l->text().size(), qsizetype(tamano));
        w->close();
    }
};

PRUEBA_MAIN(PruebaLongitudCampos)
#include "prueba_longitud_campos.moc"
