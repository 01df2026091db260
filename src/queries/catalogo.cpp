/*
 * Runs a catalogue entry in two stages and builds the common kinds of entry. The entry's preparar
 * asks the user and records statement, values and titles in an Ejecucion; its rellenar then reads
 * the database from that record. Both work on a copy, which replaces the caller's record only when
 * everything has succeeded.
 */
#include "catalogo.h"

#include "platform/bd.h"
#include "platform/nombres.h"
#include "shell/dialogos.h"

namespace consultas {

// Matches the exact name and returns the first hit. The pointer leads into the list `consultas`,
// so it must not be kept across a change to that list.
const EntradaCatalogo* Catalogo::buscar(const QString& nombre) const {
    for (const EntradaCatalogo& c : consultas)
        if (c.nombre == nombre) return &c;
    return nullptr;
}

QStringList Catalogo::nombres() const {
    QStringList r;
    for (const EntradaCatalogo& c : consultas) r << c.nombre;
    return r;
}

// The fields reset here are those an entry may leave unset, so nothing of the previous query shows
// through. `memoria` is passed on directly, not copied: what preparar stores there remains even
// after a cancel.
bool ejecutarConsulta(const EntradaCatalogo& entrada, MemoriaVentana& memoria, Ejecucion& e, const QString& ruta,
                      const std::function<void()>& antesDeRellenar) {
    Ejecucion nueva = e;
    nueva.consulta = entrada.nombre;
    nueva.valores.clear();
    nueva.nota.clear();
    nueva.explicacion.clear();
    nueva.tablaCorta = false;
    nueva.detalleVisible = true;
    if (!entrada.preparar(nueva, memoria)) return false;
    if (antesDeRellenar) antesDeRellenar();
    // Opened only after the prompts, so this connection is not held while the user is answering.
    plataforma::ConexionBD bd(ruta, true);
    // Checked and read in one read transaction, after the last prompt: the result is one state
    // of the file.
    const plataforma::LecturaComprobada lectura(bd);
    entrada.rellenar(bd, nueva);
    // Last on purpose: an exception from the fill skips this line and leaves the previous result
    // in `e`.
    e = std::move(nueva);
    return true;
}

namespace detalle_catalogo {

ColumnaResultado columna(const QString& cabecera, int base, double porcentaje, int alinCabecera, int alinCelda) {
    return ColumnaResultado{cabecera, porcentaje > 0 ? anchoPorcentaje(base, porcentaje) : 0, alinCabecera, alinCelda};
}

// `respuesta` is written only on success. An empty answer still counts as success, so a caller
// that needs a name tests for it.
bool preguntarLista(const QString& titulo, const QString& pregunta, const QString& tablaRS, const QString& campo,
                    QString& respuesta) {
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(titulo, pregunta, QString(), tablaRS, campo);
    if (r.cancelada || r.texto == "|") return false;
    respuesta = r.texto;
    return true;
}

// Column and bound value go through the same key expression; wrapping just one would compare a key
// with a raw name.
QString nombreElegido(const QString& columna) {
    return plataforma::sqlClaveNombre(columna) + " = " + plataforma::sqlClaveNombre("?");
}

QString texto(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }

EntradaCatalogo consultaFija(const QString& nombre, const QString& sql, const QString& titulo, const QString& informe,
                             Rellenar rellenar, Destino destino) {
    EntradaCatalogo c;
    c.nombre = nombre;
    // Captures copies, because the entry outlives the arguments of this call.
    c.preparar = [sql, titulo, informe](Ejecucion& e, MemoriaVentana&) {
        e.sql = sql;
        e.titulo = titulo;
        e.informe = informe;
        return true;
    };
    c.rellenar = std::move(rellenar);
    c.destino = destino;
    return c;
}

EntradaCatalogo consultaPorNombre(const QString& nombre, const QString& pregunta, const QString& tablaRS,
                                  const QString& campo, const QString& sql, const QString& titulo,
                                  const QString& informe, Rellenar rellenar, Destino destino) {
    EntradaCatalogo c;
    c.nombre = nombre;
    c.preparar = [=](Ejecucion& e, MemoriaVentana&) {
        QString r;
        // Leaves before `e` is touched. Past this point the name is bound as answered and only the
        // title uses capitals: "Vinos de" and "Rioja" give "Vinos de 'RIOJA'".
        if (!preguntarLista(nombre, pregunta, tablaRS, campo, r) || r.isEmpty()) return false;
        e.sql = sql;
        e.valores = {r};
        e.titulo = titulo + " '" + r.toUpper() + "'";
        e.informe = informe;
        return true;
    };
    c.rellenar = std::move(rellenar);
    c.destino = destino;
    return c;
}

}  // namespace detalle_catalogo

}  // namespace consultas
