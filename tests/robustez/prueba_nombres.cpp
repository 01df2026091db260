// A record's name is stored without the blanks at its ends, and compared with the stored names
// the same way: in every record window the program registers whose save refuses a second record
// of one name (the windows with name boxes, registro::Formulario_registro::cajasDeNombre), a
// name typed with a blank after it is saved without it, "X " is refused where another record
// holds "X", and "X" where another record holds "X " (stored so by an older program).
#include "guion.h"
#include "platform/bd.h"
#include "platform/esquema.h"
#include "prueba_main.h"
#include "recorrido_registro.h"
#include "registro/formulario_registro.h"
#include "registro_guardable.h"
#include "shell/mdi.h"
#include "ventanas_registro.h"

#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

using namespace plataforma;
using registro::Formulario_registro;
using robustez::Libre;

namespace {

shell::MDI* mdi() { return robustez::RecorridoRegistro::mdi(); }

}  // namespace

class PruebaNombres : public QObject {
    Q_OBJECT
    robustez::RecorridoRegistro r_;
    QStringList probadas_, pasadas_;

    // Types `nombre` into the first name box (the other name boxes, when given, take `otros`)
    // and saves: whether it was saved, and the messages shown.
    static bool guardar(Formulario_registro* w, const QString& nombre, QStringList* mensajes) {
        const QList<QLineEdit*> cajas = w->cajasDeNombre();
        cajas.first()->setText(nombre);
        w->establecerModificado(true);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        w->pulsarBoton("Guardar");
        for (const Peticion& p : g.mensajes()) *mensajes << p.texto;
        const bool guardado = !w->Fallo_al_guardar();
        w->establecerModificado(false);
        return guardado;
    }

    // The text columns of the stored row `id` of `tabla` that hold `marca` (letter case aside),
    // with what they hold.
    QMap<QString, QString> columnasCon(const QString& tabla, const QString& clave, const QVariant& id,
                                       const QString& marca) {
        QMap<QString, QString> r;
        ConexionBD bd(r_.bd(), true);
        QSqlQuery q = bd.consulta("SELECT * FROM " + nombreSql(tabla) + " WHERE " + nombreSql(clave) + " = ?", {id});
        if (!q.next()) return r;
        const QSqlRecord fila = q.record();
        for (int i = 0; i < fila.count(); ++i) {
            const QString v = q.value(i).toString();
            if (v.contains(marca, Qt::CaseInsensitive)) r.insert(fila.fieldName(i), v);
        }
        return r;
    }

private slots:
    void initTestCase() { r_.iniciar(); }
    void cleanup() { r_.trasFila(); }
    void cleanupTestCase() {
        qInfo().noquote() << QString("Ventanas con nombre único probadas (%1): %2").arg(probadas_.size()).arg(probadas_.join(", "));
        qInfo().noquote() << QString("Ventanas sin nombre único, pasadas por alto (%1): %2")
                                 .arg(pasadas_.size())
                                 .arg(pasadas_.join(", "));
        r_.terminar();
    }

    void nombre_con_blanco_al_final_data() {
        QTest::addColumn<QString>("ventana");
        const QStringList ventanas = robustez::ventanasDeRegistroDelPrograma(mdi());
        QVERIFY(!ventanas.isEmpty());
        for (const QString& v : ventanas) QTest::newRow(qPrintable(v)) << v;
    }
    void nombre_con_blanco_al_final() {
        QFETCH(QString, ventana);
        QPointer<Formulario_registro> w;
        {
            Libre preparar;
            r_.cerrarVentanas();
            r_.abierta = robustez::abrirRegistro(mdi(), ventana);
            w = r_.abierta;
        }
        QVERIFY(w);
        const registro::DescripcionRegistro& d = w->descripcion();
        if (w->cajasDeNombre().isEmpty()) {
            // A window whose uniqueness rule names a column keeps a box for that name.
            QVERIFY2(d.columnaNombre.isEmpty(), "la ventana compara nombres pero no dice en qué caja se escriben");
            pasadas_ << ventana;
            QSKIP("la ventana no exige un nombre único");
        }
        probadas_ << ventana;
        {
            Libre preparar;
            w->Ir_primer_registro();
        }
        QVERIFY2(pruebas::irARegistroGuardable(w), "ningún registro se guarda tal como se muestra");
        const QString marca = "ZZ PRUEBA " + QString::number(qHash(ventana) % 1000);
        const QString otro = "ZZ OTRO " + QString::number(qHash(ventana) % 1000);
        QStringList mensajes;

        // A name typed with a blank after it: saved, shown and stored without it.
        QVERIFY2(guardar(w, marca + " ", &mensajes), qPrintable("no se guarda: " + mensajes.join(" / ")));
        QCOMPARE(w->cajasDeNombre().first()->text(), marca);
        const QMap<QString, QString> columnas = columnasCon(d.tabla, d.columnaClave, w->Id_registro(), marca);
        QVERIFY2(!columnas.isEmpty(), "el nombre guardado no está en la fila del registro");
        for (auto it = columnas.cbegin(); it != columnas.cend(); ++it)
            QVERIFY2(!it.value().contains(marca + " ", Qt::CaseInsensitive),
                     qPrintable(QString("%1 guarda '%2'").arg(it.key(), it.value())));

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

        // "X " where another record holds "X", and "X" where another holds "X ": refused.
        QStringList mal;
        const auto rechazado = [&](const QString& tecleado, const QString& guardado) {
            QStringList m;
            if (guardar(w, tecleado, &m))
                mal << QString("'%1' se guarda donde otro registro se llama '%2'").arg(tecleado, guardado);
            else if (m.filter("Ya existe").isEmpty())
                mal << QString("'%1' se rechaza sin decir que el nombre existe: %2").arg(tecleado, m.join(" / "));
        };
        rechazado(marca + " ", marca);
        {
            ConexionBD bd(r_.bd());
            for (auto it = columnas.cbegin(); it != columnas.cend(); ++it)
                bd.ejecutar("UPDATE " + nombreSql(d.tabla) + " SET " + nombreSql(it.key()) + " = replace(" +
                                nombreSql(it.key()) + ", ?, ?) WHERE " + nombreSql(d.columnaClave) + " = ?",
                            {marca, marca + " ", copia});
        }
        rechazado(marca, marca + " ");
        {
            ConexionBD bd(r_.bd());
            bd.ejecutar("DELETE FROM " + nombreSql(d.tabla) + " WHERE " + nombreSql(d.columnaClave) + " = ?",
                        {claveEsNombre ? QVariant(marca + " ") : copia});
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaNombres)
#include "prueba_nombres.moc"
