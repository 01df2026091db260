#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/globales.h"
#include "vfs_fallos.h"
#include "ventanas_registro.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QValidator>
#include <functional>
#include <memory>

using namespace plataforma;
using robustez::FallosEscritura;
using Modo = robustez::FallosEscritura::Modo;
using robustez::Ventana;
using robustez::ventanas;

namespace {

// The writes that fail in turn: every one with RESTAURANTE_FALLOS_TODAS set (the long form),
// else the first few and then ever further apart.
int siguienteEscritura(int n) {
    if (n == 0 || qEnvironmentVariableIsSet("RESTAURANTE_FALLOS_TODAS") || n < 4) return n + 1;
    return n + n / 2;
}

// Every row of every table of the file, as one digest.
QByteArray volcado(const QString& ruta) {
    cerrarConexionesLibres();
    ConexionBD bd(ruta);
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList tablas;
    QSqlQuery t = bd.consulta("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (t.next()) tablas << t.value(0).toString();
    for (const QString& tabla : tablas) {
        h.addData(tabla.toUtf8());
        QSqlQuery q = bd.consulta("SELECT * FROM " + nombreSql(tabla) + " ORDER BY rowid");
        while (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) h.addData((q.value(i).toString() + QChar(0x1f)).toUtf8());
            h.addData("\n");
        }
    }
    return h.result();
}

// A text box of the card that takes any text: enabled, editable, without mask or a validator
// of its own (its length aside), holding the record's text (the name box first). A card of
// numbers alone (the cover count) gives its first box holding a number its validator takes
// one more of.
QLineEdit* cajaDeTexto(registro::Formulario_registro* w) {
    QLineEdit* primera = nullptr;
    QLineEdit* numerica = nullptr;
    auto textoLibre = [](const QValidator* v) {
        QString t = "Texto";
        int pos = 0;
        return !v || v->validate(t, pos) == QValidator::Acceptable;
    };
    for (QWidget* c : w->camposDatos()) {
        auto* e = qobject_cast<QLineEdit*>(c);
        if (!e || !e->isEnabled() || e->isReadOnly() || !e->inputMask().isEmpty() || e->text().trimmed().isEmpty() ||
            !e->isVisibleTo(w))
            continue;
        if (!textoLibre(e->validator())) {
            bool numero = false;
            const qint64 v = e->text().trimmed().toLongLong(&numero);
            QString siguiente = QString::number(v + 1);
            int pos = 0;
            if (!numerica && numero && e->validator()->validate(siguiente, pos) == QValidator::Acceptable) numerica = e;
            continue;
        }
        if (e->objectName().compare("nombre", Qt::CaseInsensitive) == 0) return e;
        if (!primera) primera = e;
    }
    return primera ? primera : numerica;
}

// A change typed into the box (the record becomes changed); the text now shown. A number
// becomes the next whole number.
QString teclear(QLineEdit* e) {
    QString t = e->text();
    bool numero = false;
    const double v = plataforma::LeerNumero(t, &numero);
    if (numero) {
        t = QString::number(qint64(v) + 1);
    } else {
        if (e->maxLength() > 0 && t.size() >= e->maxLength()) t.chop(1);
        t += t.endsWith('X') ? 'Y' : 'X';
    }
    e->setText(t);
    emit e->textEdited(t);
    return t;
}

}  // namespace

// A write that fails (an I/O error at any write of a save or a delete, or a full disk) in any
// record window: the window says so in Spanish, keeps what was typed (still marked unsaved) or
// the record it showed, and the file keeps its last committed state.
class PruebaFallosEscritura : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString base_;  // the shared test data, copied for each test
    QString bd_;
    int copia_ = 0;

    std::unique_ptr<registro::Formulario_registro> abrir(const QString& nombre) {
        for (const Ventana& v : ventanas()) {
            if (v.nombre != nombre) continue;
            if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
            return pruebas::abrirPropia(std::unique_ptr<registro::Formulario_registro>(v.crear()));
        }
        return nullptr;
    }

    // The message shown since `antes` tells of the failed write, in Spanish.
    static void comprobarAviso(const Guion& g, int antes, const QString& que) {
        const QList<Peticion> m = g.mensajes();
        QVERIFY2(m.size() > antes, qPrintable(que + ": ningún mensaje"));
        const Peticion& p = m.last();
        QVERIFY2(p.texto.contains("disco") && p.icono == Icono::Exclamacion, qPrintable(que + ": " + p.texto));
        // The engine's own words ("database or disk is full") only in the details.
        QVERIFY2(!contieneTextoBiblioteca(p.texto), qPrintable(que + ": " + p.texto));
        QVERIFY2(contieneTextoBiblioteca(p.detalle), qPrintable(que + ": " + p.detalle));
    }

private slots:
    void initTestCase() {
        Guion::exigirTextoEnEspanol(true);
        entorno_ = std::make_unique<EntornoPrueba>();
        base_ = entorno_->crearBaseDatosConDatos("base.mdb");
        shell::Separador_decimal = ",";
        shell::Separador_miles = ".";
        shell::Simbolo_moneda = "€";
        todosLosDerechos();
    }
    void init() {
        bd_ = entorno_->ruta(QString("copia%1.mdb").arg(++copia_));
        QVERIFY(QFile::copy(base_, bd_));
        shell::Ruta_base_datos = bd_;
        FallosEscritura::instalar();
    }
    void cleanup() {
        FallosEscritura::desarmar();
        plataforma::cerrarConexionesLibres();
    }
    void cleanupTestCase() { entorno_.reset(); }

    void guardar_data() {
        QTest::addColumn<QString>("ventana");
        for (const Ventana& v : ventanas()) QTest::newRow(qPrintable(v.nombre)) << v.nombre;
    }

    // Every write of the save fails in turn, then a full disk; the last try saves.
    void guardar() {
        QFETCH(QString, ventana);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        auto w = abrir(ventana);
        QVERIFY(w && !w->esNuevo());
        QLineEdit* caja = cajaDeTexto(w.get());
        QVERIFY2(caja, "sin caja de texto");
        const QString tecleado = teclear(caja);
        QVERIFY(w->Registro_modificado());
        const QByteArray antes = volcado(bd_);
        int fallos = 0;
        bool guardado = false;
        for (int n = 0; n < 1000 && !guardado; n = siguienteEscritura(n)) {
            const int mensajes = int(g.mensajes().size());
            // The first try: a full disk; then the n-th write fails.
            FallosEscritura::armar(n == 0 ? 1 : n, n == 0 ? Modo::DiscoLleno : Modo::ErrorES);
            w->pulsarBoton("Guardar");
            const bool fallo = FallosEscritura::disparado();
            FallosEscritura::desarmar();
            const QString que = QString("%1, escritura %2").arg(ventana).arg(n);
            if (!fallo) {
                if (w->Registro_modificado()) {
                    for (const Peticion& p : g.mensajes()) qWarning("%s", qPrintable(p.titulo + ": " + p.texto));
                }
                QVERIFY2(!w->Registro_modificado(), qPrintable(que));
                guardado = true;
                break;
            }
            ++fallos;
            comprobarAviso(g, mensajes, que);
            QVERIFY2(w->Registro_modificado(), qPrintable(que));
            QCOMPARE(caja->text(), tecleado);
            QVERIFY2(volcado(bd_) == antes, qPrintable(que + ": el fichero ha cambiado"));
        }
        QVERIFY(guardado);
        QVERIFY(volcado(bd_) != antes);
        qInfo("%s: %d guardados fallidos (sus escrituras 1, 2, 3...), luego guardado", qPrintable(ventana), fallos);
    }

    void borrar_data() { guardar_data(); }

    // Every write of the delete fails in turn, then a full disk; the last try deletes. A record
    // that the window refuses to delete (it is in use) gives way to the one before it.
    void borrar() {
        QFETCH(QString, ventana);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        auto w = abrir(ventana);
        QVERIFY(w && !w->esNuevo());
        w->pulsarBoton("Ultimo");
        int fallos = 0;
        bool borrado = false;
        int cambios = 0;
        for (int n = 0; n < 1000 && !borrado; n = siguienteEscritura(n)) {
            const QVariant id = w->Id_registro();
            const QByteArray antes = volcado(bd_);
            const int mensajes = int(g.mensajes().size());
            FallosEscritura::armar(n == 0 ? 1 : n, n == 0 ? Modo::DiscoLleno : Modo::ErrorES);
            w->pulsarBoton("Borrar");
            const bool fallo = FallosEscritura::disparado();
            FallosEscritura::desarmar();
            const QString que = QString("%1, escritura %2").arg(ventana).arg(n);
            if (!fallo) {
                if (volcado(bd_) != antes) {
                    borrado = true;
                    break;
                }
                // Refused (in use): the record before it.
                w->pulsarBoton("Anterior");
                QVERIFY2(w->Id_registro() != id && ++cambios < 20, qPrintable(que + ": ningún registro se puede borrar"));
                n = -1;  // the next try is n = 0 again
                continue;
            }
            ++fallos;
            comprobarAviso(g, mensajes, que);
            QCOMPARE(w->Id_registro(), id);
            QVERIFY2(volcado(bd_) == antes, qPrintable(que + ": el fichero ha cambiado"));
        }
        QVERIFY(borrado);
        QVERIFY(fallos > 0);
        qInfo("%s: %d borrados fallidos, luego borrado", qPrintable(ventana), fallos);
    }
};

PRUEBA_MAIN(PruebaFallosEscritura)
#include "prueba_fallos_escritura.moc"
