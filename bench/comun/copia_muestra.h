#pragma once
// The set-up shared by the benchmarks of the windows: a private copy of the sample database
// (`rutaMuestra()`) as
// the program's database, a program folder and settings store of its own, every right, and a
// prompt seam that counts and cancels any prompt (a prompt during a benchmark is a fault of
// the set-up).
#include "sesion/perfil.h"
#include "crudo.h"
#include "muestra.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "shell/globales.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace bench {

class CopiaMuestra : public plataforma::Interlocutor {
public:
    explicit CopiaMuestra(const QString& nombre) {
        ruta = carpeta.filePath(nombre);
        QFile::copy(rutaMuestra(), ruta);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        plataforma::establecerCarpetaPrograma(carpeta.path());
        plataforma::establecerCarpetaAjustes(carpeta.filePath("ajustes"));
        shell::Ruta_base_datos = ruta;
        shell::Separador_decimal = ",";
        shell::Separador_miles = ".";
        for (auto* p : {&acceso::Permisos_A, &acceso::Permisos_M, &acceso::Permisos_B, &acceso::Permisos_I})
            p->fill(true);
        plataforma::instalarInterlocutor(this);
    }

    plataforma::Respuesta atender(const plataforma::Peticion& p) override {
        ultima = p.tipo + " " + p.titulo + ": " + p.texto;
        ++pedidas;
        return plataforma::Respuesta::cancelar();
    }
    // True, with the benchmark marked failed, when a prompt was asked since the last call.
    bool preguntado(benchmark::State& st) {
        if (!pedidas) return false;
        st.SkipWithError(qPrintable("pregunta inesperada: " + ultima));
        pedidas = 0;
        return true;
    }

    QTemporaryDir carpeta;
    QString ruta;
    int pedidas = 0;
    QString ultima;
};

// A raw connection to the copy, with the program's text rules, so that both sides of a
// comparison compare and sort alike.
struct ConexionCruda : crudo::Conexion {
    explicit ConexionCruda(const QString& ruta, bool soloLectura = true)
        : crudo::Conexion(ruta.toStdString().c_str(), soloLectura) {
        plataforma::registrarFuncionesTexto(h());
    }
};

// The raw reading of a list or query: the statement stepped through every row on such a
// connection, its row count in the counter "filas".
inline void leerCrudoEnBucle(benchmark::State& st, const QString& ruta, const char* sql) {
    ConexionCruda c(ruta);
    int filas = 0;
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), sql);
        benchmark::DoNotOptimize(filas = s.leerTodo());
    }
    st.counters["filas"] = filas;
}

}  // namespace bench
