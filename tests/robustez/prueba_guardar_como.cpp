// "Guardar como" whose copy cannot be shown. Every record window that declares a "Guardar como"
// command (found among its declared commands) saves a copy of its first record, and right after
// the copy's save, before the window reads it back, another program gets in the way: it damages
// a middle page and the last page (where the copy's rows went) of each table the record's child
// rows are kept in, deletes the copy, or holds the file locked. The command tells it in one
// message and the window is left on a whole record: the one it showed, as it showed it, or the
// copy, its grids as long as the original's; with changes typed and not saved when asked, the
// typed card stays where the copy cannot be shown. The user then types the card again as they saw it,
// saves, and closes the window answering "Sí": every record's child rows in the file are as they
// were (counted for every table of the window's own description of a record, after one plain save
// first, so that what a save makes of the rows, a material listed twice kept once, is the state
// compared).
#include "recorrido_ordenes.h"
#include "pagina_danada.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ordenes.h"
#include "prueba_main.h"
#include "registro/estado_guardado.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"
#include "vfs_fallos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <sqlite3.h>

using namespace plataforma;
using namespace recorrido;
using registro::Formulario_registro;
using robustez::FallosEscritura;

namespace {

// Answers as Contestador does, but names (or dates) the copy as no record is.
class ContestadorCopia : public Contestador {
public:
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "mensaje" && p.texto == registro::kMensajeCambios && descartar) {
            pedidas << p;
            return Respuesta::boton_(Boton::No);
        }
        if (p.tipo == "Preguntar_Texto" && !cerrando) {
            pedidas << p;
            ++copias;
            return Respuesta::texto_(QStringLiteral("Copia guardada %1").arg(++dadas));
        }
        if (p.tipo == "Preguntar_Fecha" && !cerrando) {
            pedidas << p;
            ++copias;
            return Respuesta::texto_(QDate(2001, 1, 1).addDays(++dadas).toString("dd/MM/yyyy"));
        }
        return Contestador::atender(p);
    }
    int copias = 0;
    bool descartar = false;  // the changes on screen are not saved ("No")
    // Names and dates never given before in the run (menus and banquet menus share a table).
    static inline int dadas = 0;
};

// The toolbar command "Guardar como" among the window's declared commands, if it has one.
QAction* ordenGuardarComo(Formulario_registro* w) {
    for (const OrdenDeclarada& o : ordenesDeclaradas(w))
        if (auto* a = qobject_cast<QAction*>(o.emisor.data()); a && a->objectName().compare("Guardar_como", Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// The rows of every grid and list of the window.
QStringList filasRejillas(Formulario_registro* w) {
    QStringList r;
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (v->model() && !qobject_cast<QComboBox*>(v->parentWidget()))
            r << v->objectName() + "=" + QString::number(v->model()->rowCount(v->rootIndex()));
    return r;
}

// The child rows each record holds, by table: "tabla|clave" -> rows, for every table the record
// is made of after its own row (the window's own description of what a record is made of).
QMap<QString, qint64> filasHijas(const QString& ruta, const registro::DescripcionRegistro& d) {
    QMap<QString, qint64> r;
    ConexionBD bd(ruta);
    for (qsizetype i = 1; i < d.filasRegistro.size(); ++i) {
        const registro::FilasRegistro& f = d.filasRegistro[i];
        QSqlQuery q = bd.consulta(QString("SELECT %1, COUNT(*) FROM %2%3 GROUP BY %1")
                                      .arg(nombreSql(f.columna), nombreSql(f.tabla),
                                           f.condicion.isEmpty() ? QString() : " WHERE " + f.condicion));
        while (q.next()) r.insert(f.tabla + "|" + q.value(0).toString(), q.value(1).toLongLong());
    }
    return r;
}

// The file's change counter moved on, as any other program's commit moves it: the program's
// connections read the file again rather than keep the pages they hold.
void contarCambio(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(24)) return;
    QByteArray c = f.read(4);
    quint32 n = (quint32(quint8(c[0])) << 24 | quint32(quint8(c[1])) << 16 | quint32(quint8(c[2])) << 8 | quint8(c[3])) + 1;
    for (int i = 3; i >= 0; --i, n >>= 8) c[i] = char(n & 0xFF);
    f.seek(24);
    f.write(c);
}

// The boxes and lists of the card with what they show.
QList<std::pair<QPointer<QWidget>, QString>> cajas(Formulario_registro* w) {
    QList<std::pair<QPointer<QWidget>, QString>> r;
    for (QLineEdit* l : w->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(l->parentWidget()) && l->isEnabled() && !l->isReadOnly()) r.append({l, l->text()});
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (c->isEnabled()) r.append({c, c->currentText()});
    return r;
}

// The user types again what the card showed.
void reescribir(const QList<std::pair<QPointer<QWidget>, QString>>& vistas) {
    for (const auto& [x, texto] : vistas) {
        if (auto* l = qobject_cast<QLineEdit*>(x.data()); l && l->text() != texto) {
            l->setText(texto);
        } else if (auto* c = qobject_cast<QComboBox*>(x.data()); c && c->currentText() != texto) {
            const int i = c->findText(texto);
            if (i >= 0) c->setCurrentIndex(i);
            else if (c->isEditable()) c->setEditText(texto);
        }
    }
}

}  // namespace

class PruebaGuardarComo : public PruebaOrdenes {
    Q_OBJECT

private slots:
    void guardar_como_sin_perder_filas_data() {
        QTest::addColumn<QString>("suceso");
        QTest::addColumn<bool>("tecleado");  // typed on the card first, and not saved when asked
        for (const char* s : {"página dañada", "copia borrada", "base bloqueada"}) QTest::newRow(s) << QString(s) << false;
        QTest::newRow("página dañada, cambios sin guardar") << QString("página dañada") << true;
    }

    void guardar_como_sin_perder_filas() {
        QFETCH(QString, suceso);
        QFETCH(bool, tecleado);
        QStringList fallos;
        int conGuardarComo = 0;
        for (const Ventana& v : ventanas()) {
            if (!v.preparacion.isEmpty()) EntornoPrueba::ejecutarSql(bd_, v.preparacion);
            ContestadorCopia c;
            QPointer<Formulario_registro> w = abrir(v.nombre);
            QVERIFY2(w, qPrintable(v.nombre));
            QAction* como = ordenGuardarComo(w);
            if (!como) {
                cerrarVentanas(c);
                continue;
            }
            ++conGuardarComo;
            const registro::DescripcionRegistro d = w->descripcion();
            QVERIFY2(d.filasRegistro.size() > 1, qPrintable(v.nombre + ": sin filas hijas que contar"));
            // The tables of the record's rows made big enough to have a middle page to damage.
            QList<std::pair<qint64, QByteArray>> danadas;
            if (suceso == "página dañada") {
                cerrarConexionesLibres();
                robustez::Crudo crudo(bd_);
                for (qsizetype i = 1; i < d.filasRegistro.size(); ++i) {
                    QString error;
                    QVERIFY2(robustez::agrandar(crudo, d.filasRegistro[i].tabla, &error), qPrintable(error));
                }
                cerrarVentanas(c);
                w = abrir(v.nombre);
                QVERIFY(w);
                como = ordenGuardarComo(w);
            }
            // The record saved once as it is shown: what a save makes of its rows (a material
            // listed twice is one tick) is the state every later save keeps.
            robustez::teclear(w);
            w->pulsarBoton("Guardar");
            QCoreApplication::processEvents();
            QVERIFY2(!w->Registro_modificado(), qPrintable(v.nombre + ": el registro no se guarda"));
            c.reiniciar();
            const QMap<QString, qint64> antes = filasHijas(bd_, d);
            const QVariant original = w->Id_registro();
            const auto vistas = cajas(w);
            if (tecleado) QVERIFY2(robustez::teclear(w), qPrintable(v.nombre + ": no se puede teclear"));
            const QStringList fotoAntes = foto(w);
            const QStringList rejillasAntes = filasRejillas(w);
            QVERIFY(!original.isNull());

            // Another program, as soon as the copy is saved (the program waiting only 20 ms for a
            // lock while it holds the file).
            const EsperaCorta espera;
            sqlite3* bloqueo = nullptr;
            const QString ruta = bd_;
            FallosEscritura::trasEscritura([&] {
                if (suceso == "página dañada") {
                    // A middle page and the last one (where the copy's rows went) of each table.
                    QList<qint64> paginas;
                    {
                        robustez::Crudo crudo(ruta);
                        for (qsizetype i = 1; i < d.filasRegistro.size(); ++i) {
                            const QList<qint64> hojas = crudo.hojas(d.filasRegistro[i].tabla);
                            if (hojas.size() > 2) paginas << hojas.at(hojas.size() / 2) << hojas.last();
                        }
                    }
                    for (qint64 m : std::as_const(paginas)) danadas.append({m, robustez::danarPagina(ruta, m)});
                    contarCambio(ruta);
                } else if (suceso == "copia borrada") {
                    robustez::Crudo crudo(ruta);
                    const QVariant copia = crudo.columna(QString("SELECT MAX(%1) FROM %2")
                                                             .arg(nombreSql(d.columnaClave), nombreSql(d.tabla)))
                                               .value(0);
                    QString error;
                    for (const registro::FilasRegistro& f : d.filasRegistro)
                        crudo.ejecutar(QString("DELETE FROM %1 WHERE %2 = %3")
                                           .arg(nombreSql(f.tabla), nombreSql(f.columna), QString::number(copia.toLongLong())),
                                       &error);
                } else if (sqlite3_open(QFile::encodeName(ruta).constData(), &bloqueo) != SQLITE_OK ||
                           sqlite3_exec(bloqueo, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
                    sqlite3_close(bloqueo);
                    bloqueo = nullptr;
                }
            });
            c.reiniciar();
            c.descartar = tecleado;
            como->trigger();
            QCoreApplication::processEvents();
            c.descartar = false;
            FallosEscritura::trasEscritura(nullptr);
            const QString quien = v.nombre + " (" + suceso + ")";
            // Put right again, nothing of the program holding it.
            const bool bloqueada = bloqueo != nullptr;
            if (bloqueo) {
                sqlite3_exec(bloqueo, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(bloqueo);
                bloqueo = nullptr;
            }
            if (suceso == "base bloqueada" && !bloqueada) fallos << quien + ": no se ha podido bloquear la base";
            if (!danadas.isEmpty()) {
                cerrarConexionesLibres();
                for (const auto& [p, bytes] : std::as_const(danadas)) QVERIFY(robustez::reponerPagina(ruta, p, bytes));
                contarCambio(ruta);
            }
            if (c.copias == 0) {
                fallos << quien + ": no pide el nombre de la copia";
                cerrarVentanas(c);
                continue;
            }
            int mensajes = 0;
            QStringList textos;
            for (const Peticion& m : c.mensajes()) {
                if (m.texto == registro::kMensajeCambios) continue;
                ++mensajes;
                textos << m.titulo + ": " + m.texto.left(90).replace('\n', ' ');
            }
            if (mensajes != 1) fallos << quien + QString(": %1 mensajes: ").arg(mensajes) + textos.join(" | ");
            if (!w) {
                fallos << quien + ": la ventana se ha cerrado";
                continue;
            }
            const bool enOriginal = mismaClave(w->Id_registro(), original);
            // A whole record: the one shown, as it was, or the copy, its grids as the original's.
            if (enOriginal) {
                if (foto(w) != fotoAntes)
                    fallos << quien + ": la ventana no muestra el registro como estaba:\n" + diferencias(fotoAntes, foto(w));
            } else if (w->Id_registro().isNull() || w->esNuevo() || filasRejillas(w) != rejillasAntes) {
                fallos << quien + QString(": la ventana muestra el registro «%1» (%2), rejillas %3 en vez de %4")
                                      .arg(w->Id_registro().toString(), w->esNuevo() ? "nuevo" : "guardado",
                                           filasRejillas(w).join(' '), rejillasAntes.join(' '));
            }
            // The user types the card as it was, saves, and closes answering "Sí".
            reescribir(vistas);
            robustez::teclear(w);
            c.reiniciar();
            w->pulsarBoton("Guardar");
            QCoreApplication::processEvents();
            robustez::teclear(w);
            if (QWidget* marco = w->parentWidget()) marco->close();
            QCoreApplication::processEvents();
            cerrarVentanas(c);
            const QMap<QString, qint64> despues = filasHijas(bd_, d);
            int cambiadas = 0;
            for (auto it = antes.constBegin(); it != antes.constEnd(); ++it)
                if (despues.value(it.key(), 0) != it.value()) {
                    if (++cambiadas <= 5)
                        fallos << quien + QString(": %1 tenía %2 filas y tiene %3").arg(it.key()).arg(it.value()).arg(despues.value(it.key(), 0));
                }
            if (cambiadas > 5) fallos << quien + QString(": %1 registros con filas cambiadas en total").arg(cambiadas);
            qInfo("%s: queda en %s; %s; %d registros con filas hijas contados, %d cambiados", qPrintable(quien),
                  enOriginal ? "el registro que mostraba" : "la copia", qPrintable(textos.join(" | ")), int(antes.size()),
                  cambiadas);
        }
        for (const QString& f : std::as_const(fallos)) qWarning("%s", qPrintable(f));
        QVERIFY2(conGuardarComo >= 3, "menos ventanas con «Guardar como» de las que el programa tiene");
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos (arriba)"));
    }

private:
    static bool mismaClave(const QVariant& a, const QVariant& b) { return !a.isNull() && a.toString() == b.toString(); }
};

PRUEBA_MAIN(PruebaGuardarComo)
#include "prueba_guardar_como.moc"
