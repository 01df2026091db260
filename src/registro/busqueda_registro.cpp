#include "formulario_registro.h"

#include "indice_registros.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

// The record window's navigation, its look-ups of one record (its own, and those another window
// asks for) and its searches.
namespace registro {

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace {

// The record query of a step, open on the step's connection: its rows can be walked both ways
// and counted, as the window's steps need.
class Recorrido {
public:
    Recorrido(plataforma::ConexionBD& bd, const QString& sql, const QVariantList& valores) : bd_(bd), q_(bd_.db()) {
        q_.setForwardOnly(false);
        if (!q_.prepare(sql)) throw plataforma::ErrorBD(q_.lastError().text(), q_.lastError().nativeErrorCode());
        for (int i = 0; i < valores.size(); ++i) q_.bindValue(i, valores[i]);
        if (!q_.exec()) throw plataforma::ErrorBD(q_.lastError().text(), q_.lastError().nativeErrorCode());
        // A step that fails on the way (a damaged page) is no end of the rows: never a shorter walk.
        if (q_.last()) total_ = q_.at() + 1;
        if (q_.lastError().isValid())
            throw plataforma::ErrorBD(q_.lastError().text(), q_.lastError().nativeErrorCode());
    }
    ~Recorrido() { q_.finish(); }

    plataforma::ConexionBD& bd() { return bd_; }
    int total() const { return total_; }
    bool vacio() const { return total_ == 0; }
    bool irA(int i) { return i >= 0 && i < total_ && q_.seek(i); }
    int posicion() const { return q_.at(); }
    QSqlRecord fila() const { return q_.record(); }
    // Position of the first row whose `columna` holds `clave`, or -1.
    int buscar(const QString& columna, const std::function<bool(const QVariant&)>& es) {
        if (!q_.first()) return -1;
        do {
            if (es(q_.value(columna))) return q_.at();
        } while (plataforma::siguienteFila(q_));
        return -1;
    }

private:
    plataforma::ConexionBD& bd_;
    QSqlQuery q_;
    int total_ = 0;
};

}  // namespace

void Formulario_registro::noMostradoParaOtraVentana(int erroresAntes) {
    if (plataforma::erroresAvisados() == erroresAntes) plataforma::avisarFallo(kNoEncontrado, d_.tituloBusqueda);
    if (!id_.isNull() || estado_ == Estado::Nuevo) return;  // it still shows what it showed
    *modificado_ = false;
    cerrarMarco();
}

// ---------------------------------------------------------------------------------------------
// Navigation, lookup and search

Formulario_registro::Situacion Formulario_registro::situar(plataforma::ConexionBD& bd, Paso paso,
                                                           const QVariant& clave) {
    Situacion s;
    Recorrido r(bd, sql_, valores_);
    if (r.vacio()) return s;
    int i = 0;
    if (paso != Paso::Primero && paso != Paso::Ultimo) {
        i = r.buscar(d_.columnaClave, [this, &clave](const QVariant& v) { return mismaClave(v, clave); });
        if (i < 0) {
            if (paso == Paso::Actual) return s;
            i = 0;  // a record no longer in the query (removed by another copy): from the first
        }
    }
    switch (paso) {
    case Paso::Actual: break;
    case Paso::Primero: i = 0; break;
    case Paso::Anterior: i = std::max(0, i - 1); break;
    case Paso::Siguiente: i = std::min(r.total() - 1, i + 1); break;
    case Paso::Ultimo: i = r.total() - 1; break;
    }
    r.irA(i);
    s.hallada = true;
    s.fila = r.fila();
    s.posicion = i;
    s.total = r.total();
    return s;
}

Formulario_registro::Situacion Formulario_registro::situarPorIndice(plataforma::ConexionBD& bd, Paso paso,
                                                                     const QVariant& clave, IndiceRegistros& indice,
                                                                     const QString& sqlFila) {
    plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
    indice.actualizar(bd);
    Situacion s;
    const int total = indice.total();
    if (total == 0) return s;
    int i = 0;
    if (paso != Paso::Primero && paso != Paso::Ultimo) {
        bool ok = false;
        const qint64 k = clave.toLongLong(&ok);
        i = ok ? indice.posicion(k) : -1;
        if (i < 0) {
            if (paso == Paso::Actual) return s;
            i = 0;  // no longer in the query (another copy removed it): from the first
        }
    }
    switch (paso) {
    case Paso::Actual: break;
    case Paso::Primero: i = 0; break;
    case Paso::Anterior: i = std::max(0, i - 1); break;
    case Paso::Siguiente: i = std::min(total - 1, i + 1); break;
    case Paso::Ultimo: i = total - 1; break;
    }
    // Only the row shown is read, through the engine's own handle.
    std::optional<QSqlRecord> fila = leerFilaPorClave(bd, sqlFila, indice.clave(i));
    if (!fila) {
        indice.invalidar();
        return s;
    }
    s.hallada = true;
    s.fila = std::move(*fila);
    s.posicion = i;
    s.total = total;
    return s;
}

void Formulario_registro::mover(Movimiento m) {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        // One state of the file from the first read to the last: a database held by another
        // program fails the step before anything on screen changes.
        plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
        Paso paso = Paso::Primero;
        switch (m) {
        case Movimiento::Primero: paso = Paso::Primero; break;
        case Movimiento::Anterior: paso = Paso::Anterior; break;
        case Movimiento::Siguiente: paso = Paso::Siguiente; break;
        case Movimiento::Ultimo: paso = Paso::Ultimo; break;
        }
        const Situacion s = situar(bd, paso, id_);
        // The screen is cleared once the step knows where it goes: a read that fails (the file
        // in use, say) leaves the record on screen as it was.
        if (s.hallada) {
            mostrarRegistro(bd, s);  // one shown halfway is cleared there
            return;
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    // No record is left in the query (another copy removed them): as on an empty table, unless
    // a new record is already being entered.
    if (!esNuevo()) mostrarTrasPerderRegistro(QVariant(), true);
}

void Formulario_registro::Ir_primer_registro() {
    if (cederRegistro(true)) mover(Movimiento::Primero);
}
void Formulario_registro::Ir_registro_anterior() {
    if (cederRegistro(true)) mover(Movimiento::Anterior);
}
void Formulario_registro::Ir_registro_siguiente() {
    if (cederRegistro(true)) mover(Movimiento::Siguiente);
}
void Formulario_registro::Ir_ultimo_registro() {
    if (cederRegistro(true)) mover(Movimiento::Ultimo);
}

bool Formulario_registro::localizarId(const QVariant& id, const QString& sql, const QVariantList& valores) {
    if (!cederRegistro()) return false;
    if (mostrarClave(id, sql, valores)) return true;
    sinDestino();
    return false;
}

void Formulario_registro::sinDestino() {
    // What the screen holds now was settled (given up, or saved) in the command under way, or
    // put there by the caller since (lists filled again): the record is shown as stored.
    if (*modificado_ && cedido_) descartarCambios();
}

bool Formulario_registro::mostrarClave(const QVariant& id, const QString& sql, const QVariantList& valores) {
    plataforma::RelojArena espera;
    if (!sql.isEmpty()) establecerSQL(sql, valores);
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
        const Situacion s = situar(bd, Paso::Actual, id);
        if (!s.hallada) return false;
        mostrarRegistro(bd, s);
        return true;
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
}

bool Formulario_registro::abrirDetalle(const QVariant& id, bool conEdicion, const QString& sql,
                                       const QVariantList& valores) {
    if (!cederRegistro()) return false;
    timer_->stop();
    const bool nueva = cargaPendiente_;
    if (cargaPendiente_) {
        cargaPendiente_ = false;
        QApplication::restoreOverrideCursor();
    }
    const Estado antes = estado_;
    const QString sqlAntes = sql_;
    const QVariantList valoresAntes = valores_;
    bool mostrado = false;
    bool ausente = false;
    {
        plataforma::RelojArena espera;
        try {
            // The record, the lists and its showing from one state of the file: a database that
            // another program holds fails here, once. Nothing on screen changes before the
            // record is known to be there.
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
            if (!sql.isEmpty()) establecerSQL(sql, valores);
            Situacion s = situar(bd, Paso::Actual, id);
            // A window that keeps its own query (a search) and lacks the record: the window's
            // whole query, which holds every record it shows.
            if (!s.hallada && sql.isEmpty() && sql_ != d_.sqlRegistros) {
                establecerSQL(d_.sqlRegistros);
                s = situar(bd, Paso::Actual, id);
            }
            if (s.hallada) {
                const bool modificado = !nueva && *modificado_;  // a window not loaded yet shows nothing typed
                cargar_listas();
                *modificado_ = modificado;  // filling the lists is nothing the user typed
                aplicarEstado(conEdicion ? Estado::DetalleEdicion : Estado::DetalleConsulta);
                mostrado = true;
                mostrarRegistro(bd, s);
                return true;
            }
            ausente = true;
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
        }
    }
    // The record is not there (another program deleted it): told once, like a failed read, with
    // the file closed.
    if (ausente) plataforma::avisarFallo(kNoEncontrado, d_.tituloBusqueda);
    // No such record, or the database failed (and said so): the window keeps what it showed,
    // and one opened for this alone, which shows nothing, closes without asking about changes
    // it never had.
    establecerSQL(sqlAntes, valoresAntes);
    if (nueva) {
        plataforma::ejecutarAvisandoErrores([this] { limpiar_pantalla(); });
        *modificado_ = false;
        cerrarMarco();
    } else if (mostrado) {
        // Shown halfway: the window goes back to the record it showed, read again.
        aplicarEstado(antes);
        descartarCambios();
    } else {
        sinDestino();
    }
    return false;
}

bool Formulario_registro::buscarRegistro(const QString& sql, const QString& condicion, const QVariantList& valores,
                                         const QString& tituloAviso) {
    if (!cederRegistro()) return false;
    plataforma::RelojArena espera;
    if (!sql.isEmpty()) establecerSQL(sql);
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
        Recorrido r(bd, sql_, valores_);
        QList<QVariant> claves;
        {
            QSqlQuery q = r.bd().consulta(QString("SELECT %1 FROM %2 WHERE %3")
                                              .arg(plataforma::nombreSql(d_.columnaClave),
                                                   plataforma::nombreSql(d_.tabla), condicion),
                                          valores);
            while (plataforma::siguienteFila(q)) claves << q.value(0);
        }
        const int i = r.vacio() ? -1 : r.buscar(d_.columnaClave, [this, &claves](const QVariant& v) {
            for (const QVariant& c : claves)
                if (mismaClave(v, c)) return true;
            return false;
        });
        if (i >= 0) {
            r.irA(i);
            mostrarRegistro(r.bd(), Situacion{true, r.fila(), i, r.total()});
            return true;
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    espera.liberar();
    sinDestino();
    MsgBox(kNoEncontrado, Icono::Exclamacion, Botones::Aceptar, tituloAviso);
    return false;
}

bool Formulario_registro::mostrarPrimero(const QString& sql, const QVariantList& valores, const QString& avisoVacia,
                                         const QString& tituloAviso) {
    if (!cederRegistro()) return false;
    plataforma::RelojArena espera;
    const QString sqlAntes = sql_;
    const QVariantList valoresAntes = valores_;
    if (!sql.isEmpty()) establecerSQL(sql, valores);
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        plataforma::LecturaComprobada lectura(bd, plataforma::GuardaLectura::Omitir);
        const Situacion s = situar(bd, Paso::Primero, QVariant());
        if (s.hallada) {
            mostrarRegistro(bd, s);
            return true;
        }
    } catch (const plataforma::ErrorBD& e) {
        establecerSQL(sqlAntes, valoresAntes);
        avisarErrorBD(e);
        return false;
    }
    establecerSQL(sqlAntes, valoresAntes);
    espera.liberar();
    sinDestino();
    if (!avisoVacia.isEmpty()) MsgBox(avisoVacia, Icono::Exclamacion, Botones::Aceptar, tituloAviso);
    return false;
}

}  // namespace registro
