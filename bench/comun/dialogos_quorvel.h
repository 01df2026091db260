// The dialog library loaded as the program loads it, for the benchmarks that open its lists:
// its class object and its observer of shown windows. The including program defines
// RUTA_QUORVEL, the library's file.
#pragma once

#include "dialogs/quorvel.h"

#include <benchmark/benchmark.h>

#include <QLibrary>
#include <memory>

namespace bench {

struct DialogosQuorvel {
    std::unique_ptr<quorvel::_Class1> clase;
    QuorvelFnEstablecerObservador observar = nullptr;
    explicit operator bool() const { return bool(clase); }
};

// Loads the library and makes its class object; when it cannot, the benchmark ends with the
// reason and the result is empty.
inline DialogosQuorvel cargarDialogos(benchmark::State& st) {
    static QLibrary lib(QStringLiteral(RUTA_QUORVEL));
    if (!lib.isLoaded()) lib.load();
    auto crear = reinterpret_cast<QuorvelFnDllGetClassObject>(lib.resolve("DllGetClassObject"));
    auto observar = reinterpret_cast<QuorvelFnEstablecerObservador>(lib.resolve("QuorvelEstablecerObservador"));
    void* o = nullptr;
    DialogosQuorvel d;
    if (!crear || !observar || crear(quorvel::kCLSID_Class1, quorvel::kIID__Class1, &o) != quorvel::S_OK_) {
        st.SkipWithError(qPrintable("no se puede cargar la biblioteca de diálogos: " + lib.errorString()));
        return d;
    }
    d.clase.reset(static_cast<quorvel::_Class1*>(o));
    d.observar = observar;
    return d;
}

}  // namespace bench
