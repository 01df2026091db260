#include "impresion_consulta.h"

#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "platform/sentencia.h"
#include "shell/globales.h"
#include "shell/informe.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace consultas {

namespace {

constexpr int kColumnasRdos = 10;
// The part of a print's bar each of the two writes of its rows takes.
constexpr double kParteEscritura = 0.15;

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
// Writes the rows into a new database at `ruta`, each told to `avance`; false with why (the
// engine's text explained for that file: a full scratch folder is named) in `causa`.
bool escribirCopia(const QString& ruta, const QList<QVariantList>& filas, QString* causa,
                   const std::function<void(int hechas)>& avance) {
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
        int hechas = 0;
        for (const QVariantList& f : filas) {
            avance(++hechas);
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
    auto mensaje = [](const QString& texto) -> std::function<void()> {
        return [texto] { MsgBox(texto, plataforma::Icono::Critico, plataforma::Botones::Aceptar, kTituloImprimir); };
    };
    QString titulo = t.titulo ? *t.titulo : QString();
    titulo.replace('\'', '"');
    informes::TrabajoImpresion trabajo(t.informe, titulo);
    trabajo.valor("Titulo", titulo);
    const int ultima = t.condiciones && t.ultimaColumna >= 0 ? t.ultimaColumna : r.numColumnas() - 1;
    for (int n = 1; n <= std::min(ultima, kColumnasRdos); ++n)
        if (t.condiciones || r.visible(n)) trabajo.valor(QString("CABECERA_%1").arg(n), r.columnas[n].cabecera);
    if (t.condiciones) trabajo.valor("Condiciones", t.textoCondiciones.trimmed());
    trabajo.valor("nombre_centro", shell::Nombre_del_centro);
    trabajo.valor("nombre_rte", shell::Nombre_restaurante);

    // One job from the click to the report's last page: the rows written, their scratch copy, the
    // report laid out (a job of its own within it). What went wrong is told once it has ended;
    // the preview opens then.
    std::optional<informes::Documento> doc;
    std::function<void()> avisar;
    {
        plataforma::AvisoProgreso aviso(kTituloImprimir, kTextoProgresoImprimir);
        avisar = [&]() -> std::function<void()> {
            const QList<QVariantList> filas = filasRdos(r, t);
            const int total = int(filas.size());
            // The rows are written twice (the shared table, the scratch copy), each a part of the
            // bar; the layout, which takes longer, fills the rest.
            auto avance = [&aviso, total](int hechas, int vez) {
                if (hechas % 256 != 0 && hechas != total) return;
                aviso.avanzar((vez + (total > 0 ? double(hechas) / total : 1.0)) * kParteEscritura,
                              kTextoProgresoImprimir + "\n" +
                                  QString("Fila %1 de %2").arg(plataforma::Format(hechas, "#,##0"),
                                                               plataforma::Format(total, "#,##0")));
            };
            try {
                plataforma::ConexionBD bd(shell::Ruta_base_datos);
                plataforma::Transaccion tr(bd);
                bd.ejecutar("DELETE FROM Rdos_consultas");
                const QString ins = insertRdos();
                int hechas = 0;
                for (const QVariantList& f : filas) {
                    bd.ejecutar(ins, f);
                    avance(++hechas, 0);
                }
                tr.confirmar();
            } catch (const plataforma::ErrorBD& e) {
                return [e] { plataforma::avisarErrorBD(e); };
            }
            // The report reads a scratch copy: a scratch folder that cannot be made is named, never
            // the database.
            if (const QString sinCarpeta = plataforma::errorCarpetaTemporal(); !sinCarpeta.isEmpty())
                return mensaje("No se ha podido preparar el informe de la consulta: " + plataforma::enLinea(sinCarpeta));
            plataforma::FicheroTemporal copia(".mdb");
            QString causa;
            if (!escribirCopia(copia.ruta(), filas, &causa, [&](int hechas) { avance(hechas, 1); }))
                return mensaje("No se ha podido preparar el informe de la consulta: " + plataforma::enLinea(causa));
            if (t.titulo) *t.titulo = titulo;
            trabajo.baseDatos = copia.ruta();
            std::function<void()> fallo;
            aviso.anidarHasta(1.0);  // the layout tells its pages in the rest of the bar
            doc = shell::prepararInforme(trabajo, &fallo);
            return fallo;
        }();
    }
    if (avisar) {
        avisar();
        return nullptr;
    }
    return shell::mostrarInforme(trabajo, *doc);
}

}  // namespace consultas
