#include "impresion_consulta.h"

#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "platform/sentencia.h"
#include "shell/globales.h"
#include "shell/informe.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace consultas {

namespace {

constexpr int kColumnasRdos = 10;

QString insertRdos() {
    QStringList c, p;
    for (int i = 1; i <= kColumnasRdos; ++i) {
        c << QString("Columna_%1").arg(i);
        p << "?";
    }
    return QString("INSERT INTO Rdos_consultas (%1) VALUES (%2)").arg(c.join(", "), p.join(", "));
}

// A private copy of the rows for the layout: the report reads exactly the rows this print
// wrote, whatever another copy of the program writes to the shared table meanwhile.
// Writes the rows into a new database at `ruta`; false with why (the engine's text explained for
// that file: a full scratch folder is named) in `causa`.
bool escribirCopia(const QString& ruta, const QList<QVariantList>& filas, QString* causa) {
    plataforma::ManejadorBD h(ruta, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    auto fallo = [&](const QString& texto) {
        *causa = plataforma::explicarFallo("no se ha podido escribir su copia de trabajo.", texto, ruta);
        return false;
    };
    if (!h.ok()) return fallo(h.error());
    QStringList cols;
    for (int i = 1; i <= kColumnasRdos; ++i) cols << QString("Columna_%1 TEXT").arg(i);
    try {
        plataforma::Transaccion t(h);
        if (!h.ejecutar("CREATE TABLE Rdos_consultas (" + cols.join(", ") + ")")) return fallo(h.error());
        plataforma::Sentencia ins(h.h(), insertRdos());
        for (const QVariantList& f : filas) {
            ins.reiniciar();
            for (int i = 0; i < kColumnasRdos; ++i) {
                const QVariant& v = f.at(i);
                ins.enlazar(i + 1, v.isNull() ? QVariant() : QVariant(v.toString()));
            }
            ins.paso();
        }
        t.confirmar();
    } catch (const plataforma::ErrorBD& e) {
        return fallo(e.texto());
    }
    return true;
}

}  // namespace

QList<QVariantList> filasRdos(const ResultadoConsulta& r, const TrabajoConsulta& t) {
    const int ultima = t.ultimaColumna < 0 ? r.numColumnas() - 1 : std::min(t.ultimaColumna, r.numColumnas() - 1);
    QList<QVariantList> filas;
    for (int f = 0; f < r.numFilas(); ++f) {
        QVariantList v;
        for (int i = 0; i < kColumnasRdos; ++i) v << QVariant(QMetaType(QMetaType::QString));
        for (int n = 1; n <= std::min(ultima, kColumnasRdos); ++n) {
            if (!r.visible(n)) {
                if (t.condiciones) v[n - 1] = QString("-");
                continue;
            }
            const QString texto = r.celda(f, n).trimmed();
            if (!texto.isEmpty()) v[n - 1] = texto;
        }
        filas << v;
    }
    return filas;
}

QWidget* imprimirResultado(const ResultadoConsulta& r, const TrabajoConsulta& t) {
    using plataforma::MsgBox;
    const QList<QVariantList> filas = filasRdos(r, t);
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::Transaccion tr(bd);
        bd.ejecutar("DELETE FROM Rdos_consultas");
        const QString ins = insertRdos();
        for (const QVariantList& f : filas) bd.ejecutar(ins, f);
        tr.confirmar();
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return nullptr;
    }
    // The report reads a scratch copy: a scratch folder that cannot be made is named, never the
    // database.
    if (const QString sinCarpeta = plataforma::errorCarpetaTemporal(); !sinCarpeta.isEmpty()) {
        MsgBox("No se ha podido preparar el informe de la consulta: " + plataforma::enLinea(sinCarpeta),
               plataforma::Icono::Critico, plataforma::Botones::Aceptar, kTituloImprimir);
        return nullptr;
    }
    plataforma::FicheroTemporal copia(".mdb");
    QString causa;
    if (!escribirCopia(copia.ruta(), filas, &causa)) {
        MsgBox("No se ha podido preparar el informe de la consulta: " + plataforma::enLinea(causa),
               plataforma::Icono::Critico, plataforma::Botones::Aceptar, kTituloImprimir);
        return nullptr;
    }

    QString titulo = t.titulo ? *t.titulo : QString();
    titulo.replace('\'', '"');
    if (t.titulo) *t.titulo = titulo;
    informes::TrabajoImpresion trabajo(t.informe, titulo);
    trabajo.baseDatos = copia.ruta();
    trabajo.valor("Titulo", titulo);
    const int ultima = t.condiciones && t.ultimaColumna >= 0 ? t.ultimaColumna : r.numColumnas() - 1;
    for (int n = 1; n <= std::min(ultima, kColumnasRdos); ++n)
        if (t.condiciones || r.visible(n)) trabajo.valor(QString("CABECERA_%1").arg(n), r.columnas[n].cabecera);
    if (t.condiciones) trabajo.valor("Condiciones", t.textoCondiciones.trimmed());
    trabajo.valor("nombre_centro", shell::Nombre_del_centro);
    trabajo.valor("nombre_rte", shell::Nombre_restaurante);
    return shell::Lanzar_informe(trabajo);
}

}  // namespace consultas
