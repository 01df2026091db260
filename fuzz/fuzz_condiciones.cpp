// The condition-query composer: any sequence of rows (fields, comparisons, typed values, ids),
// added, modified, ticked and removed, composes a statement whose values are all bound, and
// that statement runs on a database of the program's schema.
#include "comun_fuzz.h"
#include "entorno.h"
#include "platform/bd.h"
#include "queries/condiciones.h"

#include <QCoreApplication>

namespace {
// Made once and used by every input; the inputs only query this database, so it need not be built
// again for each.
EntornoPrueba* g_entorno = nullptr;
QString g_ruta;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);
    fuzz::localeEspanol();
    g_entorno = new EntornoPrueba;
    g_ruta = g_entorno->crearBaseDatosConDatos();
    return 0;
}

// The first byte picks the variant (odd: recipes). Each step then takes an operation and a row; op
// % 4 is 0 add, 1 modify, 2 tick, 3 remove, so 5 modifies. Adding and modifying also read field,
// comparison, id and a text up to a NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    using namespace consultas;
    fuzz::Lector l(datos, n);
    const VarianteCondiciones& v = (l.byte() & 1) ? varianteRecetas() : varianteFichas();
    ListaCondiciones lista(v);
    for (int paso = 0; paso < 12 && !l.fin(); ++paso) {
        const uint8_t op = l.byte();
        const int fila = l.byte();
        if (op % 4 == 2) {
            // The row may lie past the end of the list, or the list may be empty: the list has to
            // cope with both.
            lista.alternarMarca(fila % 8);
            continue;
        }
        if (op % 4 == 3) {
            lista.quitar(fila % 8);
            continue;
        }
        const CampoCondicion& campo = v.campos.at(l.byte() % v.campos.size());
        QStringList comparaciones = comparacionesDe(campo);
        // Keeps the modulo below from dividing by zero.
        if (comparaciones.isEmpty()) comparaciones << kContieneProducto;
        const QString comparacion = comparaciones.at(l.byte() % comparaciones.size());
        // Ids run from -1 to 254, so negative and unknown ones are tried too.
        const qint64 id = qint64(l.byte()) - 1;
        const QString valor = l.texto();
        const Condicion c = nuevaCondicion(campo, comparacion, valor, id);
        if (op % 4 == 0) lista.anadir(c);
        else lista.modificar(fila % 8, c);
    }
    const Composicion q = lista.componer(l.byte() & 1);
    // Counts every question mark in the text, so a typed one copied into the SQL instead of bound
    // also shows up here.
    if (int(q.sql.count('?')) != q.valores.size()) fuzz::fallo("marcas y valores no casan", q.sql);
    try {
        plataforma::ConexionBD bd(g_ruta, true);
        (void)rellenarFichas(bd, v, QList<bool>(v.visibles.size(), true), q);
    } catch (const plataforma::ErrorBD& e) {
        fuzz::fallo("la consulta compuesta no se ejecuta", QString::fromUtf8(e.what()) + " :: " + q.sql);
    }
    return 0;
}
