// The entry points of libQuorvel.so.
#include "class1.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "quorvel.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace quorvel {
// Defined in comun.cpp and declared by hand here: a changed parameter type must be changed in
// both, or the names no longer link.
void establecerObservador(QuorvelObservador o, void* contexto);
void establecerImpresoras(const QStringList* nombres, const QString* predeterminada);
}  // namespace quorvel

namespace {

bool mismoId(const char* a, const char* b) { return a && QString::fromLatin1(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The library only reads the program's database (its lists): from the moment it is loaded, every
// connection of its copy of the database code opens read-only and refuses a statement that writes.
const bool kSoloLectura = [] {
    // The constant serves only for its initializer, which runs while the library loads, ahead of
    // the entry points below.
    plataforma::soloLecturaEnEstaCopia();
    return true;
}();

// The absolute path of this library file.
QString rutaBiblioteca() {
    Dl_info info{};
    // dladdr finds the loaded file that holds this function's address, so the path is the
    // library's and not that of the program using it; 0 means no match.
    if (dladdr(reinterpret_cast<void*>(&rutaBiblioteca), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

}  // namespace

extern "C" {

// Creates the object directly, without a class factory: iid names the interface wanted of Class1
// itself. The output is nulled before the ids are checked, so a refused id leaves null there; a
// null id matches nothing.
Q_DECL_EXPORT std::int32_t DllGetClassObject(const char* clsid, const char* iid, void** objeto) {
    if (!objeto) return quorvel::E_POINTER_;
    *objeto = nullptr;
    if (!mismoId(clsid, quorvel::kCLSID_Class1)) return quorvel::CLASS_E_CLASSNOTAVAILABLE_;
    if (!mismoId(iid, quorvel::kIID__Class1)) return quorvel::E_NOINTERFACE_;
    *objeto = static_cast<quorvel::_Class1*>(new quorvel::Class1);
    return quorvel::S_OK_;
}

Q_DECL_EXPORT std::int32_t DllCanUnloadNow() { return quorvel::Class1::vivos() == 0 ? quorvel::S_OK_ : quorvel::S_FALSE_; }

Q_DECL_EXPORT std::int32_t DllRegisterServer() {
    const QString ruta = rutaBiblioteca();
    if (ruta.isEmpty()) return quorvel::SELFREG_E_CLASS_;
    using namespace quorvel;
    // The chain stops at the first setting that fails, and those already written stay.
    const bool bien =
        plataforma::GuardarAjuste(kAjustesAplicacion, kAjustesSeccion, kAjustesRuta, ruta) &&
        plataforma::GuardarAjuste(kAjustesAplicacion, kAjustesSeccion, kAjustesProgID, QLatin1String(kProgID)) &&
        plataforma::GuardarAjuste(kAjustesAplicacion, kAjustesSeccion, "TypeLib", QLatin1String(kLIBID_Quorvel)) &&
        plataforma::GuardarAjuste(kAjustesAplicacion, kAjustesSeccion, "Version",
                                  QString("%1.%2").arg(kVersionMayor).arg(kVersionMenor));
    return bien ? S_OK_ : SELFREG_E_CLASS_;
}

Q_DECL_EXPORT std::int32_t DllUnregisterServer() {
    using namespace quorvel;
    // The same four keys DllRegisterServer writes; a key added there belongs here too.
    for (const QString& clave : {kAjustesRuta, kAjustesProgID, QStringLiteral("TypeLib"), QStringLiteral("Version")})
        plataforma::BorrarAjuste(kAjustesAplicacion, kAjustesSeccion, clave);
    return S_OK_;
}

Q_DECL_EXPORT void QuorvelEstablecerObservador(QuorvelObservador observador, void* contexto) {
    quorvel::establecerObservador(observador, contexto);
}

// Qt objects cross a C entry point here, so the caller must be built with a compatible Qt.
Q_DECL_EXPORT void QuorvelEstablecerImpresoras(const QStringList* nombres, const QString* predeterminada) {
    quorvel::establecerImpresoras(nombres, predeterminada);
}

}  // extern "C"
