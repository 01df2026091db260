// Saves records of one kind in a loop, each save in its own write transaction through the store
// classes the record windows use, until it is killed:
//
//   guardar_en_bucle RUTA.mdb CLASE SEMILLA
//
// Half of the saves write a new record; the other half rewrite a record the loop wrote before
// (its header and all its child rows); past 50 records, every save is a rewrite. It prints
// "listo" once the first record is saved, so that whoever kills it knows the loop is running.
#include "clases_registro.h"
#include "platform/bd.h"
#include "registro/filas_enlazadas.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlQuery>
#include <cstdio>
#include <random>

constexpr int kMaximo = 50;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    if (argc < 4) {
        std::fprintf(stderr, "uso: guardar_en_bucle RUTA.mdb CLASE SEMILLA\n");
        return 2;
    }
    const QString ruta = QString::fromLocal8Bit(argv[1]);
    const robustez::ClaseRegistro* clase = robustez::claseRegistro(QString::fromLocal8Bit(argv[2]));
    if (!clase) {
        std::fprintf(stderr, "clase desconocida: %s\n", argv[2]);
        return 2;
    }
    const unsigned semilla = unsigned(QByteArray(argv[3]).toUInt());
    std::mt19937 azar(semilla);
    // Record names stay unique across runs: each run counts from its own block.
    qint64 n = qint64(semilla) * 1000000;
    bool avisado = false;
    for (;;) {
        try {
            plataforma::ConexionBD bd(ruta);
            qint64 existente = 0;
            QSqlQuery q = bd.consulta(clase->sqlRegistros);
            QList<qint64> ids;
            while (q.next()) ids << q.value(0).toLongLong();
            q.finish();
            // At most kMaximo records (numbering blocks stay far from full): then only rewrites.
            if (!ids.isEmpty() && (ids.size() >= kMaximo || azar() % 2))
                existente = ids[int(azar() % unsigned(ids.size()))];
            registro::FilasSinRegistro recogida;  // as a save does
            plataforma::Transaccion t(bd);
            clase->guardar(bd, ++n, existente, azar);
            t.confirmar();
        } catch (const plataforma::ErrorBD& e) {
            std::fprintf(stderr, "error: %s\n", qPrintable(e.texto()));
            return 1;
        }
        if (!avisado) {
            std::printf("listo\n");
            std::fflush(stdout);
            avisado = true;
        }
    }
}
